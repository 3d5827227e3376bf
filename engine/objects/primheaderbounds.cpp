#include "engine/objects/primheaderbounds.h"

#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"

#include <cstring>

bool ReadPrimHeaderBounds(const uint8_t* header, uint32_t size, uint32_t at, float* centre, float* half)
{
    if (!header || at > size || size - at < 24)
        return false;
    std::memcpy(centre, header + at, 12);
    std::memcpy(half, header + at + 12, 12);
    return true;
}

bool ReadPrimHandleBounds(uint32_t prim, uint32_t at, float* centre, float* half)
{
    if (prim == 0 || !ZPrimControlBase::Instance())
        return false;
    uint32_t size = 0;
    const unsigned char* block = PrimBlock(prim, &size);
    return ReadPrimHeaderBounds(block, size, at, centre, half);
}
