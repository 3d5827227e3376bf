// The packed strips of a room's rain-splash triangle data: the strip count at byte 4, the
// strips from byte 0x210, each a 16-bit vertex count n, an 8-bit second count m and a material
// byte, taking 32 + ((3n + 6m + 15) rounded down to 16) bytes. Only strips that lie wholly
// inside the data are read.
#pragma once

#include <cstdint>

constexpr uint32_t kSplashStripsAt = 0x210;
constexpr uint32_t kSplashSeedStart = 0x12FFA58A;

// The strips that lie wholly inside the data.
uint32_t SplashStripCount(const uint8_t* data, uint32_t size);
// The random words the strips need: (3n + 3) rounded down to 4, summed over the strips.
uint32_t SplashRandomWordCount(const uint8_t* data, uint32_t size);
// Fills words from the shared seed, which goes on from call to call.
void SplashRandomFill(uint32_t* words, uint32_t count, uint32_t& seed);
