/*
 * Computes MD5 digests over data that may arrive in pieces of any length. The engine carries a
 * four-word state, a count of message bits and a 64-byte buffer for an incomplete block; update
 * feeds full blocks to transform, and final pads the message through update before writing the
 * state out.
 */
#include "engine/foundation/md5.h"

#include <cstring>

namespace {

// The count n must lie between 1 and 31, since a shift by 32 is undefined; the shift table stays
// within 4 to 23.
inline unsigned int RotateLeft(unsigned int x, int n) { return (x << n) | (x >> (32 - n)); }
inline unsigned int F(unsigned int x, unsigned int y, unsigned int z) { return (x & y) | (~x & z); }
inline unsigned int G(unsigned int x, unsigned int y, unsigned int z) { return (x & z) | (y & ~z); }
inline unsigned int H(unsigned int x, unsigned int y, unsigned int z) { return x ^ y ^ z; }
inline unsigned int I(unsigned int x, unsigned int y, unsigned int z) { return y ^ (x | ~z); }

// Per-step shift amounts and the sine table constants, in step order.
const int s_aShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

const unsigned int s_aSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

}  // namespace

void MD5_t::reset()
{
    std::memset(m_aBytes, 0, sizeof m_aBytes);
}

void MD5Engine_t::reset()
{
    // Needed before another message, because final leaves the state and the count as they are.
    m_aState[0] = 0x67452301;
    m_aState[1] = 0xefcdab89;
    m_aState[2] = 0x98badcfe;
    m_aState[3] = 0x10325476;
    m_aCount[0] = 0;
    m_aCount[1] = 0;
    std::memset(m_aBuffer, 0, sizeof m_aBuffer);
}

void MD5Engine_t::update(unsigned char* data, unsigned int length)
{
    unsigned int index = (m_aCount[0] >> 3) & 0x3F;
    unsigned int bitsLow = length << 3;
    m_aCount[0] += bitsLow;
    // The bit count spans two words. A sum smaller than the amount added means that the low word
    // wrapped, and length >> 29 supplies the bits lost in the shift by 3.
    if (m_aCount[0] < bitsLow) {
        m_aCount[1]++;
    }
    m_aCount[1] += length >> 29;

    unsigned int room = 64 - index;
    unsigned int i = 0;
    // With 60 bytes buffered and 70 arriving, 4 complete the buffer, bytes 4 to 67 are hashed
    // straight from the input, and the last 2 go to the start of the buffer.
    if (length >= room) {
        std::memcpy(&m_aBuffer[index], data, room);
        transform(m_aBuffer);
        for (i = room; i + 63 < length; i += 64) {
            transform(&data[i]);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(&m_aBuffer[index], &data[i], length - i);
    }
}

void MD5Engine_t::final(MD5_t& digest)
{
    static unsigned char s_aPadding[64] = {0x80};
    unsigned char bits[8];
    // The length is saved before padding, because update counts the padding bytes too.
    encode(bits, m_aCount, 8);
    unsigned int index = (m_aCount[0] >> 3) & 0x3F;
    // Padding always adds at least one byte and stops 8 short of a block end, leaving room for the
    // length. An index of 55 gives 1 byte, 56 gives 64, the whole table, and 60 gives 60.
    unsigned int padLength = (index < 56) ? (56 - index) : (120 - index);
    update(s_aPadding, padLength);
    update(bits, 8);
    encode(digest.m_aBytes, m_aState, 16);
}

void MD5Engine_t::transform(unsigned char* block)
{
    unsigned int x[16];
    decode(x, block, 64);
    unsigned int a = m_aState[0], b = m_aState[1], c = m_aState[2], d = m_aState[3];
    for (int step = 0; step < 64; ++step) {
        unsigned int f;
        int k;
        switch (step >> 4) {
        case 0: f = F(b, c, d); k = step; break;
        // Each round visits the 16 words in its own order; step 17, for example, takes word (5 *
        // 17 + 1) & 15 = 6.
        case 1: f = G(b, c, d); k = (5 * step + 1) & 15; break;
        case 2: f = H(b, c, d); k = (3 * step + 5) & 15; break;
        default: f = I(b, c, d); k = (7 * step) & 15; break;
        }
        unsigned int next = b + RotateLeft(a + f + x[k] + s_aSine[step], s_aShift[step]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_aState[0] += a;
    m_aState[1] += b;
    m_aState[2] += c;
    m_aState[3] += d;
}

void MD5Engine_t::encode(unsigned char* dst, const unsigned int* src, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        dst[j] = static_cast<unsigned char>(src[i]);
        dst[j + 1] = static_cast<unsigned char>(src[i] >> 8);
        dst[j + 2] = static_cast<unsigned char>(src[i] >> 16);
        dst[j + 3] = static_cast<unsigned char>(src[i] >> 24);
    }
}

void MD5Engine_t::decode(unsigned int* dst, const unsigned char* src, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        dst[i] = static_cast<unsigned int>(src[j]) | (static_cast<unsigned int>(src[j + 1]) << 8) |
                 (static_cast<unsigned int>(src[j + 2]) << 16) | (static_cast<unsigned int>(src[j + 3]) << 24);
    }
}
