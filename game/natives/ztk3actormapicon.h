// Natives of the script class Ztk3Actor for the actor's icon on the in-game map: added (forced or
// as the difficulty allows), changed with the character type, removed. Without an in-game map
// the map's steps do nothing.
#pragma once

#include "engine/foundation/reftypes.h"

void Ztk3Actor__Initmapicon(REF actor);
void Ztk3Actor__Forceshowmapicon(REF actor);
// Stores the type; an icon the actor has becomes its dead icon (the flag set, or the actor dead)
// or its normal one. No icon is added.
void Ztk3Actor__Changemapiconandcharactertype(REF actor, int type, int dead);
// The icon of the REF goes, whether or not the REF still names a geom.
void Ztk3Actor__Removefrommap(REF actor);
