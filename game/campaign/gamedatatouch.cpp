#include "game/campaign/gamedatatouch.h"

#include <cstring>

// The game data holds no player, in-game GUI or on-screen display yet: nothing to report.
bool GameDataTouchState(STouchGameStateSDL* state)
{
    if (state)
        std::memset(state, 0, sizeof *state);
    return false;
}
