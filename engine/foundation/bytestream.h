// Plain byte streams (IInputStream, IOutputStream), the byte-order aware pair that the packed
// serializer uses (ZInputStreamBase, ZOutputStreamBase), and the buffered adaptors between the
// two (ZInputStream with a 16,384-byte buffer, ZOutputStream with a 4,096-byte buffer).
//
// Byte-order reversal: the k-th byte of the stream corresponds to byte (k XOR mask) of the
// memory buffer. mask = size - 1 reverses one number of 2, 4 or 8 bytes; mask = 3 over an
// array of 4-byte numbers reverses each of them. The length must be a multiple of mask + 1.
#pragma once

// Reads bytes. Read returns the bytes delivered: fewer than n at the end of the data, 0 at
// the end, -1 when the data is damaged (a CRC frame that does not check).
class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual long Read(void* dst, unsigned long n) = 0;
};

class IOutputStream {
public:
    virtual ~IOutputStream() = default;
    virtual void Write(const void* src, unsigned long n) = 0;
};

class ZInputStreamBase {
public:
    virtual ~ZInputStreamBase() = default;
    virtual unsigned ReadRaw(char* dst, unsigned n) = 0;
    virtual unsigned ReadChangeEndianness(char* dst, unsigned n, unsigned mask) = 0;

    // One number of `size` bytes (1, 2, 4 or 8) in the stream's byte order; true when all of
    // its bytes were delivered.
    bool ReadNumber(void* dst, unsigned size);
    // `count` numbers of 4 bytes each in the stream's byte order.
    bool ReadNumbers32(void* dst, unsigned count);

    unsigned char m_bReverse = 0;   // 1: numbers are stored in the other byte order
};

class ZOutputStreamBase {
public:
    virtual ~ZOutputStreamBase() = default;
    virtual void WriteRaw(const char* src, unsigned n) = 0;
    virtual void WriteChangeEndianness(const char* src, unsigned n, unsigned mask) = 0;

    void WriteNumber(const void* src, unsigned size);
    void WriteNumbers32(const void* src, unsigned count);

    unsigned char m_bReverse = 0;
};

// Reads n bytes into a new[] block of n + 1 bytes (the extra byte is 0), growing the block
// only as the bytes arrive, so that a damaged size cannot make a large allocation by itself.
// Null (nothing kept) when the stream ends first.
char* ByteStreamReadBlock(ZInputStreamBase& in, unsigned n);

// Traps when a reversal mask does not fit the length (a caller's error, never data's).
void ByteStreamCheckMask(unsigned n, unsigned mask);

// A ZInputStreamBase over a plain input stream, read through a 16,384-byte buffer. A source
// that reports damage (-1) ends the data like a count of 0.
class ZInputStream : public ZInputStreamBase {
public:
    static constexpr unsigned kBufferSize = 16384;

    explicit ZInputStream(IInputStream& source, bool reverse = false);

    unsigned ReadRaw(char* dst, unsigned n) override;
    unsigned ReadChangeEndianness(char* dst, unsigned n, unsigned mask) override;
    // Refills the buffer; false when the source delivered nothing.
    bool ReadNextBlock();

private:
    IInputStream* m_pSource;
    unsigned m_lPosition = 0;
    unsigned m_lFill = 0;
    char m_aBuffer[kBufferSize];
};

// A ZOutputStreamBase over a plain output stream with a 4,096-byte buffer; writes of 1,024
// bytes or more go straight to the target after the buffer. The destructor flushes.
class ZOutputStream : public ZOutputStreamBase {
public:
    static constexpr unsigned kBufferSize = 4096;
    static constexpr unsigned kDirectWrite = 1024;

    explicit ZOutputStream(IOutputStream& target, bool reverse = false);
    ~ZOutputStream() override;

    void WriteRaw(const char* src, unsigned n) override;
    void WriteChangeEndianness(const char* src, unsigned n, unsigned mask) override;
    void FlushBuffer();

private:
    IOutputStream* m_pTarget;
    unsigned m_lCount = 0;
    char m_aBuffer[kBufferSize];
};
