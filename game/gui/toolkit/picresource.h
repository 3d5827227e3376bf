// A picture resource (the renderer prim a picture shows): E quads as type-5 sprite elements,
// then A sprite arrays, each with its prim id and a record (element count, a second word, index
// of the first element). Read in place after every count and index is checked.
#pragma once

#include "engine/render/primcontrol.h"

#include <cstdint>

struct SPicArrayRecord {
    uint32_t m_lCount;
    uint32_t m_lSecond;
    uint32_t m_lFirst;
};
static_assert(sizeof(SPicArrayRecord) == 12, "an array record is 12 bytes");

struct SPicResource {
    SSpriteArrayElementUV* m_pElements = nullptr;
    uint32_t m_lElements = 0;
    uint32_t* m_pPrims = nullptr;
    const SPicArrayRecord* m_pArrays = nullptr;
    uint32_t m_lArrays = 0;
};

// False, logging one line, for a resource whose parts or array ranges leave the block (or a
// block that is not 4-byte aligned).
bool PicResourceRead(void* block, uint32_t size, SPicResource* out);
