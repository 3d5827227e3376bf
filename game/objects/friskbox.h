// ZFriskBox: a box across a passage whose guards let the player through, turn him back or frisk
// him; it keeps its verdicts per disguise.
// Stand-in: it keeps only the verdicts (a denial count and a granted flag per disguise) and
// answers "FriskAccessDenied"; its box tests, guards, frisks, suitcases, protected door, frame
// update and saved state are not here yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZFriskBox : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    int ClassCommand(unsigned short id, void* data) override;

    // The verdict entry of a disguise, made (count 0, not granted) when absent; null when no
    // room could be had. Word 1 of an entry is the denial count, word 2 the granted flag.
    REF* AccessEntry(REF disguise);
    // One more denial for the player's disguise: the count raised by one (1 for a new entry), not
    // granted. Returns the new count; 0 when the geom is no player or wears no disguise.
    int32_t CountDenial(unsigned long player);

    REFTAB m_AccessList{16, 2};

    static constexpr unsigned kClass = 0x200446;
};
