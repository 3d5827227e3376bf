// The level control the player tells of what he does with items, or null without one.
#pragma once

#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

inline ZTK3LevelControl* TeskerLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}
