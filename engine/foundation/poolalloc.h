// Pools: small, short-lived engine objects served from fixed static buffers instead of the game
// heap, all emptied at once when a scene is unloaded.
//
// A pool keeps its free-block table inside its own buffer, at the top end: the topmost entry
// (the last 12 bytes) describes the lowest free block, and the table grows downward into the
// free block that ends at the table bottom. An allocation is an 8-byte header (the payload
// size) followed by the payload. Every pool registers itself in a table of at most 32 pools.
//
// Allocation is first fit by address. The sizes of the lowest 64 entries, where first fit finds
// nearly every block, are copied beside the table (in the pool object, not in the buffer) and
// compared all at once, without a branch per entry; the table itself is scanned only beyond them.
// The neighbours of a freed chunk and the place of a new entry are found by binary search of the
// sorted table.
#pragma once

#include <cstdint>

class ZPoolAllocator {
public:
    static constexpr int kMaxPools = 32;

    struct __attribute__((packed)) ZBlockHeader {
        uint32_t m_lSize;
        uint8_t* m_pAddress;
    };
    static_assert(sizeof(ZBlockHeader) == 12);

    ZPoolAllocator(void* buffer, uint32_t size, const char* name, int flag = 0);
    ~ZPoolAllocator();
    ZPoolAllocator(const ZPoolAllocator&) = delete;
    ZPoolAllocator& operator=(const ZPoolAllocator&) = delete;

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
    // Sorts the table by address, highest at the table bottom. First fit compares a copy of the
    // lowest entries' sizes kept by the table operations; after writing entries or the table
    // bottom by hand, call this (or Reset) before the next allocation.
    void SortBlockHeaders();
    static int BlockHeaderSort(const void* a, const void* b);

    // Inspection.
    bool Contains(const void* p) const { return p >= m_pStart && p < m_pStart + m_lSize; }
    uint32_t BlockCount() const;
    ZBlockHeader* Topmost() const;
    ZBlockHeader* TableEnd() const { return reinterpret_cast<ZBlockHeader*>(m_pStart + m_lSize); }
    const char* Name() const { return m_pName ? m_pName : "?"; }

    static ZPoolAllocator* s_PoolAllocators[kMaxPools];
    static uint8_t s_iNumPoolAllocators;

    uint32_t m_lUsed = 0;
    uint32_t m_lPeak = 0;
    const char* m_pName;
    uint8_t* m_pStart = nullptr;
    uint32_t m_lSize = 0;
    ZBlockHeader* m_pTableBottom = nullptr;

private:
    static constexpr uint32_t kMirrored = 64;

    void Empty();
    // The entry's place from the top of the table: 0 for the lowest block.
    uint32_t RankOf(const ZBlockHeader* header) const { return static_cast<uint32_t>(TableEnd() - 1 - header); }
    // Keep the copy of the lowest sizes in step with the table: an entry changed in place, an
    // entry inserted at a rank (the table already holds it), an entry removed from a rank.
    void MirrorSet(const ZBlockHeader* header);
    void MirrorInsert(uint32_t rank);
    void MirrorErase(uint32_t rank);
    // Takes the whole copy from the table.
    void MirrorRebuild();
    // The free block that ends at the table bottom, or null.
    ZBlockHeader* BlockTouchingTable() const;
    // The first entry from the table bottom whose block starts below `address` (TableEnd() when
    // none does): the entries before it start at or above the address.
    ZBlockHeader* FirstBelow(const uint8_t* address) const;

    // The sizes of the lowest entries by rank, with the top bit flipped so that signed compares
    // order them; 0 (flipped) where there is no entry. The places beyond kMirrored take what a
    // move pushes out of the copy and mean nothing.
    alignas(16) int32_t m_lMirror[2 * kMirrored];
};
