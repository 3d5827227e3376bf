#include "engine/render/splashstrips.h"

#include <cstring>

namespace {

// Walks the strips that lie wholly inside the data: their number and the random words they need.
void WalkStrips(const uint8_t* data, uint32_t size, uint32_t& stripsInside, uint64_t& words)
{
    stripsInside = 0;
    words = 0;
    if (!data || size < 8)
        return;
    uint32_t strips;
    std::memcpy(&strips, data + 4, 4);
    uint64_t at = kSplashStripsAt;
    for (uint32_t s = 0; s < strips; ++s) {
        if (at + 4 > size)
            break;
        uint16_t n;
        std::memcpy(&n, data + at, 2);
        const uint8_t m = data[at + 2];
        const uint64_t bytes = 32 + ((3ull * n + 6ull * m + 15) & ~uint64_t(15));
        if (at + bytes > size)
            break;   // a strip cut by the end of the data is not used
        words += (3ull * n + 3) & ~uint64_t(3);
        ++stripsInside;
        at += bytes;
    }
}

}  // namespace

uint32_t SplashStripCount(const uint8_t* data, uint32_t size)
{
    uint32_t strips;
    uint64_t words;
    WalkStrips(data, size, strips, words);
    return strips;
}

uint32_t SplashRandomWordCount(const uint8_t* data, uint32_t size)
{
    uint32_t strips;
    uint64_t words;
    WalkStrips(data, size, strips, words);
    return words > 0x3FFFFFFF ? 0 : uint32_t(words);
}

void SplashRandomFill(uint32_t* words, uint32_t count, uint32_t& seed)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t r = seed & 31;
        const uint32_t rotated = r ? (seed << r) | (seed >> (32 - r)) : seed;
        seed = seed + 0x36CA3F71u + rotated;
        words[i] = seed;
    }
}
