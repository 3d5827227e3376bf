// The factory rows of the body, human-shield, carrying and placement actions: each made with its
// constructor's defaults (the starters fill the victim, the item or the spot).
#pragma once

#include "game/player/actions/teskerobjectactionmakers.h"

// Fills their rows of the game-id table (indexed by id minus 0x10000001, `size` rows).
void TeskerBodyCarryActionMakers(FTeskerObjectActionMaker* table, uint32_t size);
