// The weapon prim tables as a damaged or hand-made scene's static buffer would hold them: the
// three counted lists are read through the game data, which the scene load asks twice.
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponprimtables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    SWeaponPrimTables tables;
    const bool ok = WeaponPrimTablesRead(data, size, tables);
    // The lists and their counts never come to more than the block holds.
    size_t bytes = 0;
    for (SWeaponPrimTable& table : tables.m_aTables) {
        if (table.m_Words.size() % SWeaponPrimTable::kEntryWords != 0 || (!ok && table.Count() != 0))
            std::abort();
        bytes += 4 + 4 * table.m_Words.size();
        volatile unsigned sum = 0;
        for (int i = 0; i < table.Count(); ++i)
            sum = sum + table.Entries()[3 * i + 2];
    }
    if (ok && bytes > size)
        std::abort();
    // Unaligned, as the header's offset may leave the block.
    if (size > 1)
        WeaponPrimTablesRead(data + 1, size - 1, tables);
    return 0;
}
