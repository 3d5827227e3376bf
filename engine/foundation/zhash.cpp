#include "engine/foundation/zhash.h"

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
