/*
 * Hands out zeroed blocks straight from the C heap, while the stored direction plays no part in
 * where they land.
 */
#include "engine/foundation/allocatorbase.h"

#include <cstdlib>

int ZAllocatorSystem::SetAllocDirection(int direction)
{
    int previous = m_lDirection;
    m_lDirection = direction;
    return previous;
}

// Neither block bound is written when nullptr is returned.
void* ZAllocatorSystem::Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    if (size == 0)
        return nullptr;
    void* p = std::calloc(1, size);
    if (!p)
        return nullptr;
    blockStart = static_cast<uint8_t*>(p);
    blockEnd = blockStart + size;
    return p;
}

bool ZAllocatorSystem::Free(void* p)
{
    std::free(p);
    return true;
}
