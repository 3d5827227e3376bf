// Checks every level module's tests make of its classes: a least form against its base and own
// property codes, and the kit's table of a class's properties (tests/fixtures/missionprops.py)
// against the class's own list.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kvntest {

// The kinds (the low three bits of each code) of a class's properties, one per property.
std::vector<int> MissionPropertyKinds(const _SCRIPTCREATOR* c);

// A least form stands on `base` (none for a root class): its property list is the base's with
// `own` after it, its own part starts at the base's size rounded up to a word and has room for
// `own`, its root state is a level below the base's and shares the base's function table.
void ExpectMissionLeastForm(const SMissionLeastForm& f, const _SCRIPTCREATOR* base, const std::vector<uint16_t>& own);

// For each named class, the kit's property table (missionprops.py NAME) lists the kinds of the
// class's own properties.
void ExpectKitPropertyTables(const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>>& classes);

}  // namespace kvntest
