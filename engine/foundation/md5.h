// MD5 message digest (RFC 1321): a running engine fed in pieces and the 16-byte digest.
#pragma once

// The 16-byte digest, bytes in RFC 1321 output order (A, B, C, D, each little-endian).
struct MD5_t {
    unsigned char m_aBytes[16];

    void reset();
};

// The running state. Call reset before each message; final does not reset.
class MD5Engine_t {
public:
    MD5Engine_t() { reset(); }

    void reset();
    void update(unsigned char* data, unsigned int length);
    void final(MD5_t& digest);
    void transform(unsigned char* block);

    static void encode(unsigned char* dst, const unsigned int* src, unsigned int length);
    static void decode(unsigned int* dst, const unsigned char* src, unsigned int length);

private:
    unsigned int m_aState[4];   // chaining words A, B, C, D
    unsigned int m_aCount[2];   // message length in bits, low word first
    unsigned char m_aBuffer[64];
};
