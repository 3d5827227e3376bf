// CMemPool: an array of equal items with a stack of free item indices. The last item given back
// is the next one handed out. At most 65,536 items (indices are 16-bit).
#pragma once

#include <cstddef>
#include <cstdint>

class CMemPool {
public:
    static constexpr uint32_t kMaxItems = 65536;

    CMemPool() = default;
    ~CMemPool();
    CMemPool(const CMemPool&) = delete;
    CMemPool& operator=(const CMemPool&) = delete;

    // Storage and index stack in one block of the pool's own.
    void Init(uint32_t itemSize, uint32_t count, uint32_t alignment);
    // The caller's storage (count items of the rounded stride); only the stack is allocated.
    void Init(uint32_t itemSize, uint32_t count, void* storage, uint32_t alignment);
    void InitAllocTable();
    void* Alloc();
    void* Alloc(int& index);
    void DeAlloc(void* item);
    void DeInit();

    uint32_t Stride() const { return m_lStride; }
    uint32_t InUse() const { return m_lInUse; }

    uint8_t* m_pItems = nullptr;
    uint16_t* m_pStack = nullptr;
    uint32_t m_lCount = 0;
    uint32_t m_lStride = 0;
    uint32_t m_lInUse = 0;
    uint32_t m_lOwned = 0;

private:
    void SetUp(uint32_t itemSize, uint32_t count, uint32_t alignment);
};
