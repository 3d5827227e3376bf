// The cheat switches that mods and level controls share with the game code (god mode and the
// infinite clip live with the player and the weapons).
#pragma once

#include <cstdint>

// Not 0: the visibility service treats the player as unseen.
extern int32_t g_lInvisible;
// The engine's infinite-ammo switch (the level control's syringe counts read it).
extern bool g_bInfiniteAmmo;
