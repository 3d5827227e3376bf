/*
 * Copies three counted lists out of a byte block, checking each count against the bytes left
 * before sizing a table.
 */
#include "game/campaign/weaponprimtables.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>

bool WeaponPrimTablesRead(const unsigned char* block, size_t size, SWeaponPrimTables& tables)
{
    tables.Clear();
    // A null block then fails at the first count.
    if (!block)
        size = 0;
    size_t at = 0;
    for (SWeaponPrimTable& table : tables.m_aTables) {
        if (size - at < 4) {
            tables.Clear();
            SDL_Log("game data: the weapon prim tables end before their counts; no weapon prims");
            return false;
        }
        const uint64_t count = ReadLE32(block + at);
        at += 4;
        const uint64_t words = count * SWeaponPrimTable::kEntryWords;
        // Dividing the remainder avoids overflow. With 28 bytes left 7 words fit, so 2 entries (6
        // words) pass and 3 (9 words) fail.
        if (words > (size - at) / 4) {
            tables.Clear();
            SDL_Log("game data: a weapon prim table of %llu entries runs past the static buffer; no weapon prims",
                    static_cast<unsigned long long>(count));
            return false;
        }
        table.m_Words.resize(static_cast<size_t>(words));
        for (size_t i = 0; i < words; ++i, at += 4)
            table.m_Words[i] = ReadLE32(block + at);
    }
    return true;
}
