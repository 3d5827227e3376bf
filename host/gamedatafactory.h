// The game-data factory: the host's hook through which the scene database makes the game's data
// object when a scene starts loading and deletes it again when the scene's memory is freed, at
// an engine restart and when the game ends.
#pragma once

class ZGameDataFactory {
public:
    // Makes the game's data object (ZTK3GameData) and stores it in g_pGameData.
    virtual void CreateGameData();
    // Deletes the game data object and clears g_pGameData.
    virtual void DestroyGameData();
};

// The factory, set at program load; without one, game data is whatever its maker stored.
extern ZGameDataFactory* g_pGameDataFactory;
