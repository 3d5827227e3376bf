// Allocation of 32-bit offset ranges inside memory that the owner keeps. The allocator never
// touches that memory; it only decides where each piece goes. Free ranges are kept unordered in
// a table of links; adjacent ranges are merged when a range is freed.
#pragma once

#include <cstdint>

class REFTAB;

class ZOffsetAlloc {
public:
    static constexpr uint32_t kNoRoom = 0xFFFFFFFFu;

    struct ZLink {
        uint32_t m_lOffset;
        uint32_t m_lSize;
    };

    // One free range [start, end). The table of `capacity` links is the caller's when given,
    // otherwise it is allocated here.
    ZOffsetAlloc(uint32_t start, uint32_t end, uint32_t capacity, ZLink* table = nullptr);
    virtual ~ZOffsetAlloc();
    ZOffsetAlloc(const ZOffsetAlloc&) = delete;
    ZOffsetAlloc& operator=(const ZOffsetAlloc&) = delete;

    void Reset(uint32_t start, uint32_t end);
    // Lowest-waste range, cut from its bottom; kNoRoom when nothing fits. The flag is unused.
    uint32_t Alloc(uint32_t size, int flag = 0);
    // Cut from the top of the highest range that fits; kNoRoom when nothing fits.
    uint32_t AllocHi(uint32_t size);
    void Free(uint32_t offset, uint32_t size);
    void AddFreeSpace(uint32_t offset, uint32_t size);
    void CopyLastToCurrent(ZLink* link);
    uint32_t GetLargestFreeBlock() const;
    // Adds every range to the table: offset and size as two entries when the table's entries
    // are one word, otherwise one entry whose ref is the size and whose first extra word is the
    // offset.
    void GetFreeList(REFTAB* table) const;

    ZLink* m_pLinks;
    uint32_t m_lCount;
    uint32_t m_lCapacity;
    bool m_bExternalTable;

private:
    // Appends a range; when the table is full the range cannot be recorded and is reported.
    void Append(uint32_t offset, uint32_t size);
};
