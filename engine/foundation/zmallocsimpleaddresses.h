// The script heap's free ranges by one of their addresses (start or end): an open-addressing
// table of (address, slot) pairs with linear probing over storage the owner supplies, at most
// half full. Equal addresses may repeat (empty ranges); a look-up walks the whole probe run, so
// it finds the lowest matching slot exactly.
#pragma once

#include <cstdint>

class ZMallocSimpleAddresses {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct SCell {
        uint64_t m_Address;
        uint32_t m_lSlot;  // kNone: empty
        uint32_t m_lPad;
    };

    // The cell count for a table of `capacity` slots: a power of two of at least twice it.
    static constexpr uint32_t CellsFor(uint32_t capacity)
    {
        uint32_t cells = 8;
        while (cells < 2 * capacity)
            cells *= 2;
        return cells;
    }

    void Attach(SCell* cells, uint32_t cellCount);
    void Clear();
    void Insert(uint64_t address, uint32_t slot);
    void Erase(uint64_t address, uint32_t slot);
    // The lowest slot above `after` (kNone: any) recorded at `address`, or kNone.
    uint32_t FindAbove(uint64_t address, uint32_t after) const;

private:
    uint32_t Home(uint64_t address) const
    {
        return static_cast<uint32_t>((address * 0x9E3779B97F4A7C15ull) >> m_lShift);
    }

    SCell* m_pCells = nullptr;
    uint32_t m_lMask = 0;
    uint32_t m_lShift = 63;  // 64 - log2(cell count): the product's top bits pick the cell
};
