#include "engine/foundation/zhash.h"

namespace {

unsigned RotateLeft(unsigned x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

}  // namespace

void StrToI64(const char* text, unsigned& h1, unsigned& h2)
{
    h1 = 0;
    h2 = 0;
    for (const char* p = text; *p; ++p) {
        unsigned c = static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
        h1 = RotateLeft(h1 ^ c, 8);
        h2 = RotateLeft(h2 ^ c, 9);
    }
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
