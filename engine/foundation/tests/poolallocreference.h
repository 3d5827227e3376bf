// The pool allocator as it was before its free-block table was indexed: first fit by a scan of
// the table, kept unchanged so that replay tests can check that pools still hand out the same
// chunks for the same calls. It registers in a table of its own.
#pragma once

#include <cstdint>

#include <cstdint>

class ZPoolAllocatorReference {
public:
    static constexpr int kMaxPools = 32;

    struct __attribute__((packed)) ZBlockHeader {
        uint32_t m_lSize;
        uint8_t* m_pAddress;
    };
    static_assert(sizeof(ZBlockHeader) == 12);

    ZPoolAllocatorReference(void* buffer, uint32_t size, const char* name, int flag = 0);
    ~ZPoolAllocatorReference();
    ZPoolAllocatorReference(const ZPoolAllocatorReference&) = delete;
    ZPoolAllocatorReference& operator=(const ZPoolAllocatorReference&) = delete;

    // A payload of at least `size` bytes, 8-byte aligned when the buffer is; null (and one line
    // on the standard error stream) when no free block fits.
    void* Alloc(uint32_t size);
    void Free(void* p);
    // Empties the pool (a null buffer or zero size keeps the current one).
    void Reset(void* buffer, uint32_t size, int flag = 0);

    static void ResetAll();
    static void CheckAllPools();
    void CheckPool() {}
    void ReportHighWaterMark() const;
    static void ReportHighWaterMarks();

    // Table operations.
    ZBlockHeader* FindBestBlock(uint32_t size);
    void ShrinkBlock(ZBlockHeader* header, uint32_t size);
    void AddBlock(uint8_t* start, uint32_t size);
    void ExpandBlockRight(ZBlockHeader* header, uint32_t size);
    void ExpandBlockLeft(ZBlockHeader* header, uint32_t size);
    void RemoveBlock(ZBlockHeader* header);
    void SortBlockHeaders();
    static int BlockHeaderSort(const void* a, const void* b);

    // Inspection.
    bool Contains(const void* p) const { return p >= m_pStart && p < m_pStart + m_lSize; }
    uint32_t BlockCount() const;
    ZBlockHeader* Topmost() const;
    ZBlockHeader* TableEnd() const { return reinterpret_cast<ZBlockHeader*>(m_pStart + m_lSize); }
    const char* Name() const { return m_pName ? m_pName : "?"; }

    static ZPoolAllocatorReference* s_PoolAllocators[kMaxPools];
    static uint8_t s_iNumPoolAllocators;

    uint32_t m_lUsed = 0;
    uint32_t m_lPeak = 0;
    const char* m_pName;
    uint8_t* m_pStart = nullptr;
    uint32_t m_lSize = 0;
    ZBlockHeader* m_pTableBottom = nullptr;

private:
    void Empty();
    // The free block that ends at the table bottom, or null.
    ZBlockHeader* BlockTouchingTable() const;
};
