// ZMallocSimple: the script heap. A flat table of free ranges over blocks that the owner
// supplies, best fit with a small-waste shortcut. The table of ranges lies right behind the
// object, so an instance is made with room for it (ZMallocSimpleWithTable).
#pragma once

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
};
static_assert(sizeof(ZMallocSimple) % alignof(ZMallocSimple::SFreeLink) == 0);

template <uint32_t Capacity>
class ZMallocSimpleWithTable : public ZMallocSimple {
public:
    explicit ZMallocSimpleWithTable(uint32_t headerSize) : ZMallocSimple(Capacity, headerSize)
    {
        static_assert(sizeof(ZMallocSimpleWithTable) == sizeof(ZMallocSimple) + sizeof m_Table);
    }

private:
    SFreeLink m_Table[Capacity];
};

// The script engine's heap for the memory of compiled script modules.
extern ZMallocSimpleWithTable<2048> g_ScriptAllocator;
