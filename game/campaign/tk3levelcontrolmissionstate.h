// What the missions' level controls ask of the running game: the player, the game clock in
// ticks (1/1024 s), the frame's game time, a draw of the system's random numbers and whether a
// given music is playing.
#pragma once

#include "engine/foundation/sysinterface.h"
#include "engine/sound/musiccontroller.h"
#include "game/campaign/tk3gamedata.h"

#include <cstdint>

namespace LevelMission {

inline class ZTesker3* Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

inline int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

inline float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

inline float RandomUnit()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

inline bool MusicPlays(const ZMusicController& music, int id)
{
    return music.m_bMusicPlaying && music.GetCurrentMusic() == id;
}

inline float Tension()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_fTension : 0.0f;
}

}  // namespace LevelMission
