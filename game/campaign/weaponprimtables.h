// The scene's weapon primitive tables: the block of 32-bit words the scene loader finds in the
// static buffer (the objects header names its offset). Three lists follow one another, each a
// count and then that many entries of three words (prim handle, hash A, hash B): every weapon
// prim of the scene, the prims in use, the big prims. The scene loader's prim purge reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SWeaponPrimTable {
    static constexpr size_t kEntryWords = 3;
    // Three words per entry; empty when the count was 0.
    std::vector<unsigned> m_Words;
    unsigned* Entries() { return m_Words.empty() ? nullptr : m_Words.data(); }
    int Count() const { return static_cast<int>(m_Words.size() / kEntryWords); }
};

// The total, used and big prim tables, in the block's order.
struct SWeaponPrimTables {
    enum { kTotal, kUsed, kBig, kTables };
    SWeaponPrimTable m_aTables[kTables];
    void Clear()
    {
        for (SWeaponPrimTable& table : m_aTables)
            table.m_Words.clear();
    }
};

// Reads the three lists from the `size` bytes at `block` (little-endian words, no alignment
// needed). A count that runs past the block leaves all three tables empty and is logged once;
// false then. Bytes after the third list are not read.
bool WeaponPrimTablesRead(const unsigned char* block, size_t size, SWeaponPrimTables& tables);
