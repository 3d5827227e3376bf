// Natives of the script class Silevelcontrol that ask about the player: the game data's player
// character (a ZTesker3), 0 while there is none.
#pragma once

#include "engine/foundation/reftypes.h"

// The player's REF; 0 without game data or player.
REF Silevelcontrol__Gettesker();
