// The script heap as it was before its free-range table was indexed: every call scans the table
// in order. Kept unchanged so that replay tests can check that the heap still picks the same
// ranges and keeps the same table for the same calls.
#pragma once

#include "engine/foundation/zmallocsimple.h"

#include <cstdint>
#include <vector>

class ZMallocSimpleReference {
public:
    using SFreeLink = ZMallocSimple::SFreeLink;

    ZMallocSimpleReference(uint32_t capacity, uint32_t headerSize);

    void AddBlock(void* start, uint32_t length);
    void* Alloc(uint32_t size, uint8_t*& blockStart, uint8_t*& blockEnd);
    void Free(void* p);
    uint32_t AllocSize(const void* p) const;

    uint32_t Count() const { return m_lCount; }
    uint32_t TotalAdded() const { return m_lTotal; }
    const SFreeLink* Links() const { return m_Table.data(); }

private:
    SFreeLink* AllocFreeLink();
    void FreeFreeLink(SFreeLink* link);
    SFreeLink* Links() { return m_Table.data(); }

    uint32_t m_lCount = 0;
    uint32_t m_lTotal = 0;
    uint32_t m_lHeaderSize;
    uint32_t m_lCapacity;
    std::vector<SFreeLink> m_Table;
};
