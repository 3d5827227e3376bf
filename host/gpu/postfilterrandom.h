// The post filter's random sources: the noise random value, the 23-bit shift generator of the
// console's vector unit and the 64 x 64 noise texture generator.
#pragma once

#include <cstdint>

// s + rotl(s, s mod 32) + 0x36CA3F71; the new value.
uint32_t PostNoiseRand(uint32_t* state);
// One step of the 23-bit shift generator: x << 1 fed with bit 4 XOR bit 22.
inline uint32_t PostShiftStep(uint32_t x)
{
    return ((x << 1) & 0x7FFFFFu) | (((x >> 4) ^ (x >> 22)) & 1u);
}
// The float whose bits are 0x3F800000 | bits (a number in [1, 2) for 23-bit input).
float PostShiftValue(uint32_t bits);
// Advances the 64-bit state and writes 4096 bytes of noise.
void PostNoiseTexture(uint64_t* state, uint8_t* bytes);
