// ZMallocSimple: the script heap. A flat table of free ranges over blocks that the owner
// supplies, best fit with a small-waste shortcut. The table of ranges lies right behind the
// object, so an instance is made with room for it (ZMallocSimpleWithTable). Behind the table
// its slots are indexed by length (ordered) and by start and end address (hashed), so each call
// finds the range a scan of the table in order would pick without scanning; records change only
// through the heap's calls.
#pragma once

#include "engine/foundation/zmallocsimpleaddresses.h"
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
    struct SViews {
        ZMallocSimpleIndex m_BySize;
        ZMallocSimpleAddresses m_ByStart;
        ZMallocSimpleAddresses m_ByEnd;
        // Ranges whose length is not a multiple of 8: while there are none, a block length that
        // is a multiple of 8 fits within 8 bytes only a range of exactly its length.
        uint32_t m_lOddLengths;
        uint32_t m_lPad;
    };
    // Called by the owner of the storage, whose SViews lies right behind the table: `nodes`
    // holds capacity nodes, `bits` the length buckets' slot bits, `cells` two runs of
    // `cellCount` cells.
    void InitIndex(ZMallocSimpleIndex::SNode* nodes, uint64_t* bits, ZMallocSimpleAddresses::SCell* cells,
                   uint32_t cellCount);

private:
    SViews& Views() { return *reinterpret_cast<SViews*>(Links() + m_lCapacity); }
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
                      sizeof(ZMallocSimple) + sizeof m_Table + sizeof m_Views + sizeof m_aNodes + sizeof m_aBits +
                          sizeof m_aCells);
        InitIndex(m_aNodes, m_aBits, &m_aCells[0][0], kCells);
    }

private:
    static constexpr uint32_t kCells = ZMallocSimpleAddresses::CellsFor(Capacity);
    SFreeLink m_Table[Capacity];
    SViews m_Views;
    ZMallocSimpleIndex::SNode m_aNodes[Capacity];
    uint64_t m_aBits[ZMallocSimpleIndex::kBuckets * ZMallocSimpleIndex::WordsFor(Capacity)];
    ZMallocSimpleAddresses::SCell m_aCells[2][kCells];
};

// The script engine's heap for the memory of compiled script modules.
extern ZMallocSimpleWithTable<2048> g_ScriptAllocator;
