// ZTK3GameStats: the game's statistics object. Its intensity is the HUD's tension, which the
// game data keeps.
#pragma once

#include "engine/scene/gamestats.h"

class ZTK3GameData;

class ZTK3GameStats : public ZGameStats {
public:
    explicit ZTK3GameStats(const ZTK3GameData* game) : m_pGame(game) {}
    // The tension (0 to 100), truncated.
    int GetIntensity() const override;

private:
    const ZTK3GameData* m_pGame;
};
