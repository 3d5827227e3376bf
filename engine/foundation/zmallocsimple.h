// ZMallocSimple: the script heap. A flat table of free ranges over blocks that the owner
// supplies, best fit with a small-waste shortcut. The table of ranges lies right behind the
// object, so an instance is made with room for it (ZMallocSimpleWithTable). Behind the table
// three ordered views of its slots (by length, by start, by end) find the range a scan of the
// table in order would pick without scanning; records change only through the heap's calls.
#pragma once

#include "engine/foundation/zmallocsimpleindex.h"

#include <cstddef>
#include <cstdint>

class ZMallocSimple {
public:
    struct SFreeLink {
        uint8_t* m_pStart;
        uint32_t m_lLength;
    };

    // `headerSize` is also the alignment of every block (a power of two).
    ZMallocSimple(uint32_t capacity, uint32_t headerSize);
    ZMallocSimple(const ZMallocSimple&) = delete;
    ZMallocSimple& operator=(const ZMallocSimple&) = delete;

    // Appends the range when the table has room; otherwise it is dropped.
    void AddBlock(void* start, uint32_t length);
    // Forgets every range and the total added; block memory is not touched.
    void Reset();
    // The caller's pointer (block start + header size) or null; blockStart/blockEnd receive the
    // block's bounds.
    void* Alloc(uint32_t size, uint8_t*& blockStart, uint8_t*& blockEnd);
    void Free(void* p);
    // The block's stored length minus the header size.
    uint32_t AllocSize(const void* p) const;
    SFreeLink* AllocFreeLink();
    void FreeFreeLink(SFreeLink* link);

    uint32_t Count() const { return m_lCount; }
    uint32_t TotalAdded() const { return m_lTotal; }
    SFreeLink* Links() { return reinterpret_cast<SFreeLink*>(this + 1); }
    const SFreeLink* Links() const { return reinterpret_cast<const SFreeLink*>(this + 1); }

    uint32_t m_lCount = 0;
    uint32_t m_lTotal = 0;
    uint32_t m_lHeaderSize;
    uint32_t m_lCapacity;

protected:
    enum : uint32_t { kBySize, kByStart, kByEnd, kViews };
    // Called by the owner of the storage once the views lie behind the table: `nodes` holds
    // kViews runs of capacity nodes.
    void InitIndex(ZMallocSimpleIndex::SNode* nodes);

private:
    ZMallocSimpleIndex* Views() { return reinterpret_cast<ZMallocSimpleIndex*>(Links() + m_lCapacity); }
    uint32_t AppendRange(uint8_t* start, uint32_t length);
    void RemoveRange(uint32_t slot);
    void SetRange(uint32_t slot, uint8_t* start, uint32_t length);
    uint32_t BestFit(uint32_t length);
};
static_assert(sizeof(ZMallocSimple) % alignof(ZMallocSimple::SFreeLink) == 0);

template <uint32_t Capacity>
class ZMallocSimpleWithTable : public ZMallocSimple {
public:
    explicit ZMallocSimpleWithTable(uint32_t headerSize) : ZMallocSimple(Capacity, headerSize)
    {
        static_assert(sizeof(ZMallocSimpleWithTable) ==
                      sizeof(ZMallocSimple) + sizeof m_Table + sizeof m_aViews + sizeof m_aNodes);
        InitIndex(&m_aNodes[0][0]);
    }

private:
    SFreeLink m_Table[Capacity];
    ZMallocSimpleIndex m_aViews[kViews];
    ZMallocSimpleIndex::SNode m_aNodes[kViews][Capacity];
};

// The script engine's heap for the memory of compiled script modules.
extern ZMallocSimpleWithTable<2048> g_ScriptAllocator;
