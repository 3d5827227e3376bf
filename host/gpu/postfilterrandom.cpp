/*
 * The generators keep their state in the caller's variables, so a sequence depends on nothing but
 * the seed and the number of calls. The noise texture mixes its 64-bit state once, stores the
 * result as the next call's seed, then runs 512 more mixing steps and writes the pair after each
 * one.
 */
#include "host/gpu/postfilterrandom.h"

#include <cstring>

uint32_t PostNoiseRand(uint32_t* state)
{
    const uint32_t s = *state;
    const uint32_t r = s & 31u;
    // A rotation by 0 is handled apart, because its right shift by 32 would be undefined for a
    // 32-bit value.
    const uint32_t rotated = r ? (s << r) | (s >> (32 - r)) : s;
    *state = s + rotated + 0x36CA3F71u;
    return *state;
}

float PostShiftValue(uint32_t bits)
{
    // Bits 0x400000 give 0x3FC00000, which is 1.5; input above 23 bits would reach the exponent.
    const uint32_t word = 0x3F800000u | bits;
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

namespace {

// One mixing step of a pair; `u` gets the carried high half.
void PostNoiseMix(uint32_t* low, uint32_t* high, uint32_t* carry)
{
    const uint32_t l = *low;
    const uint32_t h = *high;
    const uint32_t t = l * 0x10001u + (h >> 16);
    const uint32_t u = (h >> 16) + h;
    const uint32_t nl = (t & 0xFFFF0000u) | ((t + (u >> 16)) & 0xFFFFu);
    *low = nl;
    *high = ((h & 0xFFFFu) | (u << 16)) + nl;
    *carry = u;
}

// Low byte first, whatever the host's byte order.
void PostPutWord(uint8_t* out, uint32_t w)
{
    out[0] = uint8_t(w);
    out[1] = uint8_t(w >> 8);
    out[2] = uint8_t(w >> 16);
    out[3] = uint8_t(w >> 24);
}

}  // namespace

void PostNoiseTexture(uint64_t* state, uint8_t* bytes)
{
    uint32_t lo = uint32_t(*state);
    uint32_t hi = uint32_t(*state >> 32);
    uint32_t a = lo;
    uint32_t h = hi;
    uint32_t u = 0;
    PostNoiseMix(&a, &h, &u);
    uint32_t l = a + 0x01020304u;
    h = ((hi & 0xFFFFu) | (u << 16)) + 0x04030201u + a;
    *state = (uint64_t(h) << 32) | l;
    for (int i = 0; i < 512; ++i) {
        PostNoiseMix(&l, &h, &u);
        PostPutWord(bytes + i * 8, l);
        PostPutWord(bytes + i * 8 + 4, h);
    }
}
