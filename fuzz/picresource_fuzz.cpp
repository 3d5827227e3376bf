// The picture resource reader on arbitrary blocks, read from an exact-size, 4-byte aligned
// copy: whatever it accepts lies inside the block, and every array's elements lie among the
// quads.
#include "game/gui/toolkit/picresource.h"

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    std::vector<uint32_t> words((size + 3) / 4);
    if (size)
        std::memcpy(words.data(), data, size);
    auto* block = reinterpret_cast<uint8_t*>(words.data());
    SPicResource res;
    if (!PicResourceRead(size ? block : nullptr, uint32_t(size), &res))
        return 0;
    const uint8_t* end = block + size;
    if (reinterpret_cast<uint8_t*>(res.m_pElements + res.m_lElements) > end ||
        reinterpret_cast<uint8_t*>(res.m_pPrims + res.m_lArrays) > end ||
        reinterpret_cast<const uint8_t*>(res.m_pArrays + res.m_lArrays) > end)
        std::abort();
    uint64_t sum = 0;
    for (uint32_t i = 0; i < res.m_lArrays; ++i) {
        const SPicArrayRecord& r = res.m_pArrays[i];
        if (uint64_t(r.m_lFirst) + r.m_lCount > res.m_lElements)
            std::abort();
        for (uint32_t k = 0; k < r.m_lCount; ++k)
            sum += res.m_pElements[r.m_lFirst + k].m_lColor;
    }
    return int(sum & 0);
}
