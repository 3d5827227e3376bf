#include "host/mods/moddifficulty.h"

#include "game/campaign/difficultysettings.h"

void PortModApplyDifficulty(sDifficultySettings& /*record*/) {}
