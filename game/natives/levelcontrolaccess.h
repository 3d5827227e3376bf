// What the level-control natives reach through the game data: the game's own game data, its
// current level control (of a mission's class when asked for one) and its player.
#pragma once

#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"

class ZTesker3;

inline ZTK3GameData* LevelNativesGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

inline ZTK3LevelControl* LevelNativesControl()
{
    ZTK3GameData* data = LevelNativesGameData();
    return data ? data->GetLevelControl() : nullptr;
}

// The level control when it is of the mission's class T, else null.
template <class T>
T* LevelNativesMission()
{
    return dynamic_cast<T*>(LevelNativesControl());
}

inline ZTesker3* LevelNativesPlayer()
{
    ZTK3GameData* data = LevelNativesGameData();
    return data ? data->m_pTesker : nullptr;
}
