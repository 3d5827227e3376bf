// The font block reader on arbitrary blocks, read from an exact-size, 4-byte aligned copy at
// both screen widths: whatever variant it accepts lies inside the block, and every look-up
// answers a record of it (or the first or the space's).
#include "game/gui/toolkit/fontblock.h"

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
    if (size > (1u << 20))
        return 0;
    std::vector<uint32_t> words((size + 3) / 4);
    if (size)
        std::memcpy(words.data(), data, size);
    const auto* block = reinterpret_cast<const uint8_t*>(words.data());
    for (unsigned width : {512u, 640u}) {
        SFontVariant v;
        if (!FontBlockVariant(size ? block : nullptr, uint32_t(size), width, &v))
            continue;
        const auto* end = block + size;
        if (reinterpret_cast<const uint8_t*>(v.m_pChars + v.m_lChars) > end ||
            reinterpret_cast<const uint8_t*>(v.m_pKerning + v.m_lKerning) > end)
            std::abort();
        for (uint32_t code : {0u, 32u, 65u, 0xE005u, 0xFFFFFFFFu}) {
            const SFontCharInfo* c = FontBlockFindChar(v, code);
            if (c && (c < v.m_pChars || c >= v.m_pChars + v.m_lChars || c->m_lCode != code))
                std::abort();
            (void)FontBlockKerning(v, code, 65u);
        }
    }
    return 0;
}
