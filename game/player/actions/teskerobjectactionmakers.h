// The factory rows of the object, device, phone, agent, bomb, balcony and case actions: each
// made from its id with its constructor's defaults (the starters fill the rest).
#pragma once

#include <cstdint>

class ZLnkAction;
class ZTesker3;

using FTeskerObjectActionMaker = ZLnkAction* (*)(ZTesker3& player, uint32_t id);
// Fills their rows of the game-id table (indexed by id minus 0x10000001, `size` rows).
void TeskerObjectActionMakers(FTeskerObjectActionMaker* table, uint32_t size);
