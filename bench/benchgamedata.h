// The game data a benchmark's scene holds, made the process's while the benchmark runs: the
// pointer goes back to what it was before the benchmark (and its scene, whose construction may
// set it) began, so that no later benchmark (whose scene release destroys the game data it finds)
// meets a scene's member as its own. Made before the scene is asked for, then Use.
#pragma once

#include "engine/scene/gamedata.h"

namespace kvnbench {

class SGameDataFor {
public:
    SGameDataFor() : m_pBefore(g_pGameData) {}
    void Use(ZGameData* data) { g_pGameData = data; }
    ~SGameDataFor() { g_pGameData = m_pBefore; }
    SGameDataFor(const SGameDataFor&) = delete;
    SGameDataFor& operator=(const SGameDataFor&) = delete;

private:
    ZGameData* m_pBefore;
};

}  // namespace kvnbench
