#include "engine/foundation/zhash.h"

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
    const signed char* p = reinterpret_cast<const signed char*>(text);
    unsigned a = 0;
    unsigned b = 0;
    auto step = [&a, &b](int value) {
        unsigned c = static_cast<unsigned>(value);
        a = RotateLeft(a ^ c, 8);
        b = RotateLeft(b ^ c, 9);
    };
    // Each byte is read only after the one before it was not the terminator.
    for (;; p += 4) {
        int c0 = p[0];
        if (!c0)
            break;
        int c1 = p[1];
        if (!c1) {
            step(c0);
            break;
        }
        int c2 = p[2];
        if (!c2) {
            step(c0);
            step(c1);
            break;
        }
        int c3 = p[3];
        if (!c3) {
            step(c0);
            step(c1);
            step(c2);
            break;
        }
        unsigned u0 = static_cast<unsigned>(c0);
        unsigned u1 = static_cast<unsigned>(c1);
        unsigned u2 = static_cast<unsigned>(c2);
        unsigned u3 = static_cast<unsigned>(c3);
        a = a ^ u0 ^ RotateLeft(u1, 24) ^ RotateLeft(u2, 16) ^ RotateLeft(u3, 8);
        b = RotateLeft(b ^ u0, 4) ^ RotateLeft(u1, 27) ^ RotateLeft(u2, 18) ^ RotateLeft(u3, 9);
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
