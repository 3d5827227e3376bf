// The cheat switches that mods and level controls share with the game code. For now only the
// invisibility switch; the cheat table that mods read and write is not here yet.
#pragma once

#include <cstdint>

// Not 0: the visibility service treats the player as unseen.
extern int32_t g_lInvisible;
