// A module's least forms filled at attach in the order of its list.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstddef>

// Each of `n` least forms filled (MissionLeastUse) in their order, bases before the classes
// derived from them; each starts as the nearest base that is not itself a least form does.
void MissionLeastUseAll(SMissionLeastForm* forms, size_t n);
