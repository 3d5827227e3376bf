#include "engine/foundation/zhash.h"

#include <cstring>

namespace {

unsigned RotateLeft(unsigned x, unsigned n)
{
    return (x << n) | (x >> ((32 - n) & 31));
}

}  // namespace

void StrToI64(const char* text, unsigned& h1, unsigned& h2)
{
    // Per byte c (a signed value): h1 = rotl(h1 ^ c, 8), h2 = rotl(h2 ^ c, 9). Four such steps
    // unrolled: h1 ^ c0 ^ rotl(c1, 24) ^ rotl(c2, 16) ^ rotl(c3, 8) and rotl(h2 ^ c0, 4) ^
    // rotl(c1, 27) ^ rotl(c2, 18) ^ rotl(c3, 9) (rotl by 32 and 36 being rotl by 0 and 4), so
    // the chain from one step to the next is one rotation per four bytes.
    const size_t n = std::strlen(text);
    const signed char* p = reinterpret_cast<const signed char*>(text);
    unsigned a = 0;
    unsigned b = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        unsigned c0 = static_cast<unsigned>(static_cast<int>(p[i]));
        unsigned c1 = static_cast<unsigned>(static_cast<int>(p[i + 1]));
        unsigned c2 = static_cast<unsigned>(static_cast<int>(p[i + 2]));
        unsigned c3 = static_cast<unsigned>(static_cast<int>(p[i + 3]));
        a = a ^ c0 ^ RotateLeft(c1, 24) ^ RotateLeft(c2, 16) ^ RotateLeft(c3, 8);
        b = RotateLeft(b ^ c0, 4) ^ RotateLeft(c1, 27) ^ RotateLeft(c2, 18) ^ RotateLeft(c3, 9);
    }
    for (; i < n; ++i) {
        unsigned c = static_cast<unsigned>(static_cast<int>(p[i]));
        a = RotateLeft(a ^ c, 8);
        b = RotateLeft(b ^ c, 9);
    }
    h1 = a;
    h2 = b;
}

ZHashBase::ZHashBase(unsigned n)
{
    unsigned wanted = n < 32 ? 32 : n;
    // 2^k with k the integer part of log2(wanted + 1), doubled once when still below wanted.
    unsigned k = 0;
    while (k < 31 && (2ull << k) <= static_cast<unsigned long long>(wanted) + 1)
        ++k;
    unsigned slots = 1u << k;
    if (slots < wanted && k < 31)
        slots <<= 1;
    m_uInitSlots = slots;
}

ZHashBase::~ZHashBase()
{
    delete[] m_pBitmap;
}
