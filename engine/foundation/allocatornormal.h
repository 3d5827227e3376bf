// The game heap allocator: the memory component's allocator over one block (the game heap),
// by means of the binned heap ZMalloc. Only one is meaningful at a time: every construction
// rebuilds the one heap object in place.
#pragma once

#include "engine/foundation/allocatorbase.h"

#include <cstdint>

class ZMalloc;

class ZAllocatorNormal : public ZAllocatorBase {
public:
    // Zero-fills the block and makes it one free chunk.
    ZAllocatorNormal(void* start, uint32_t size);

    int SetAllocDirection(int direction) override;
    void* Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd) override;
    // False for pointers outside the block.
    bool Free(void* p) override;
    bool Shrink(void* p, size_t newSize) override;
    // Zero-fills the whole block and makes it free again.
    void Reset() override;
    // Block bytes minus bytes in use (chunk headers count as used).
    uint32_t GetFreeTotal() override;
    // The largest free chunk, its 16-byte header included.
    uint32_t GetLargestBlock() override;
    bool ReturnNullOnAllocFail() override { return false; }

    // A further block for the heap; Free and Shrink still recognise only the first one.
    void AddTemporaryBlock(void* start, uint32_t size);

    bool Owns(const void* p) const { return p >= m_pStart && p < m_pStart + m_lSize; }
    ZMalloc* Heap() const { return m_pHeap; }

    uint8_t* m_pStart;
    uint32_t m_lSize;
    ZMalloc* m_pHeap;

private:
    // Zero-fills the block and gives it to the heap as one free chunk.
    void ClearAndAdd();
};
