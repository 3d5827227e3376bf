// The allocator interface of the memory component, and the allocator over the C library heap.
#pragma once

#include <cstddef>
#include <cstdint>

class ZAllocatorBase {
public:
    virtual ~ZAllocatorBase() = default;
    // 0 takes memory from the low end of the chosen free space, 1 from the high end. Returns the
    // previous direction.
    virtual int SetAllocDirection(int direction) = 0;
    // The user pointer or null; blockStart/blockEnd receive the bounds of the block taken,
    // header included.
    virtual void* Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd) = 0;
    // True when the pointer is this allocator's and was released.
    virtual bool Free(void* p) = 0;
    // Gives back the tail of a block; true when the pointer is this allocator's.
    virtual bool Shrink(void* p, size_t newSize) = 0;
    // Forgets every allocation.
    virtual void Reset() = 0;
    virtual uint32_t GetFreeTotal() = 0;
    virtual uint32_t GetLargestBlock() = 0;
    // False when a failed Alloc must stop the program.
    virtual bool ReturnNullOnAllocFail() = 0;
};

// Zero-filled memory from the C library. Selected by KELVANE_SYSTEM_HEAP.
class ZAllocatorSystem : public ZAllocatorBase {
public:
    int SetAllocDirection(int direction) override;
    void* Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd) override;
    bool Free(void* p) override;
    bool Shrink(void*, size_t) override { return true; }
    void Reset() override {}
    uint32_t GetFreeTotal() override { return 2147483647u; }
    uint32_t GetLargestBlock() override { return 2147483647u; }
    bool ReturnNullOnAllocFail() override { return false; }

    int32_t m_lDirection = 0;
};
