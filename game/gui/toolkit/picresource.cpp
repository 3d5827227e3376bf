/*
 * Walks a picture block from front to back, checking that each part ends inside it before the next
 * part's offset is used, and then fills the result with pointers into the block itself.
 */
#include "game/gui/toolkit/picresource.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

bool PicResourceBad(const char* what)
{
    SDL_Log("gui: a picture resource is damaged (%s); the picture shows nothing", what);
    return false;
}

}  // namespace

bool PicResourceRead(void* block, uint32_t size, SPicResource* out)
{
    *out = SPicResource{};
    auto* b = static_cast<uint8_t*>(block);
    if (!b || size < 4)
        return PicResourceBad("no quad count");
    if (reinterpret_cast<uintptr_t>(b) % 4)
        return PicResourceBad("misaligned");
    uint16_t quads;
    std::memcpy(&quads, b, 2);
    // For 2 quads and 1 array the array count sits at 4 + 80 = 84, the prim ids at 88 and the
    // records at 92, so the block needs at least 104 bytes.
    const uint64_t arraysAt = 4 + 40ull * quads;
    if (arraysAt + 4 > size)
        return PicResourceBad("quads");
    uint16_t count;
    std::memcpy(&count, b + arraysAt, 2);
    const uint64_t primsAt = arraysAt + 4;
    const uint64_t recordsAt = primsAt + 4ull * count;
    if (recordsAt + 12ull * count > size)
        return PicResourceBad("arrays");
    const auto* records = reinterpret_cast<const SPicArrayRecord*>(b + recordsAt);
    for (uint32_t i = 0; i < count; ++i) {
        // The first test keeps the subtraction from wrapping below zero. With 10 quads, a first of
        // 8 and a count of 3 fails, as only 2 are left.
        if (records[i].m_lFirst > quads || records[i].m_lCount > quads - records[i].m_lFirst)
            return PicResourceBad("array range");
    }
    // Nothing is copied, so the block must outlive the result.
    out->m_pElements = reinterpret_cast<SSpriteArrayElementUV*>(b + 4);
    out->m_lElements = quads;
    out->m_pPrims = reinterpret_cast<uint32_t*>(b + primsAt);
    out->m_pArrays = records;
    out->m_lArrays = count;
    return true;
}
