// The start phase of the keyed animation events: none, a draw of the event's own, or one draw
// shared by every sibling under the same parent group.
#pragma once

#include <cstdint>

class ZGEOM;

enum EEventPhase : int32_t { kPhaseNeutral = 0, kPhaseRandom = 1, kPhaseSiblingSharedRandom = 2 };

// A fraction in [0, 1): 0 for the neutral phase (and any unknown value), FRand for the random
// phase; for the sibling-shared phase a Rand is drawn and kept, the generator is seeded with the
// parent group's ref, FRand is drawn, and the generator is seeded again with the kept value.
float EventPhaseDraw(ZGEOM* geom, int32_t phase);
