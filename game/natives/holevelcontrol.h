// Natives of the script class Holevelcontrol: the hideout level control's item checks (0 unless
// the game data's level control is the hideout's) and the timed subtitle (needs only the
// on-screen display).
#pragma once

#include "engine/foundation/reftypes.h"

int Holevelcontrol__Hideoutcheckitem(REF item);
int Holevelcontrol__Checkcustomweaponstate(REF item);
// "<text> <seconds, two decimals> seconds" as a hint line.
void Holevelcontrol__Showhappysubtitle(const char* text, float seconds);
