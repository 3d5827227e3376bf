#include "game/campaign/gamedatainput.h"

#include <cstring>

// The game data holds no player, in-game GUI or on-screen display yet: there is never a game
// state to report and no aim time to stamp.

bool GameDataInputState(SGameInputStateSDL* state)
{
    if (state)
        std::memset(state, 0, sizeof *state);
    return false;
}

void GameDataStampAimStart() {}
