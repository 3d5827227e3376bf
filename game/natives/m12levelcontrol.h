// Natives of the script class M12Levelcontrol: the M12 level control's high noon, remote
// bombs, hint and object move; nothing (0) unless the game data's level control is of that
// mission's class. Disableteskercontrols and Teskerfallforward need only the player.
#pragma once

#include "engine/foundation/reftypes.h"

void M12Levelcontrol__Sionhighnoon();
void M12Levelcontrol__Siafterhighnoon();
int M12Levelcontrol__Sihighnoonactive();
int M12Levelcontrol__Sihighnoonsilenced();
int M12Levelcontrol__Isweaponremotebomb(REF item);
void M12Levelcontrol__Displaybombhint();
// Ignored while a move runs.
void M12Levelcontrol__Moveobject(REF object, REF from, REF to, float speed, float delay);
void M12Levelcontrol__Disableteskercontrols(int off);
// The player's "/_Special/Pushed_By_Bomb" animation as a play-animation action.
void M12Levelcontrol__Teskerfallforward();
