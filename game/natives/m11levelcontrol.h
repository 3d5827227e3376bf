// Natives of the script class M11Levelcontrol: the M11 level control's collision checks, knife,
// projector, water box, karaoke clock and crowd update; nothing (0) unless the game data's level
// control is of that mission's class. Usecomputer and Operateprojector need only the player.
#pragma once

#include "engine/foundation/reftypes.h"

// The item and the game actor into the first of three free check slots (not with distance 0).
void M11Levelcontrol__Additemforcolicheck(REF item, REF actor, float distance);
void M11Levelcontrol__Removeitemforcolicheck(REF item);
void M11Levelcontrol__Activatecoliforactor(REF actor);
void M11Levelcontrol__Deactivatecoliforactor(REF actor);
void M11Levelcontrol__Setarranger(REF actor);
void M11Levelcontrol__Setangel(REF actor);
void M11Levelcontrol__Usecomputer(REF computer, int fullAnim);
void M11Levelcontrol__Throwknife(REF knife);
// The use-switch action of kind 43 on the projector.
void M11Levelcontrol__Operateprojector(REF projector);
void M11Levelcontrol__Startprojector(int on);
void M11Levelcontrol__Removefromwaterbox(REF geom);
// Game seconds since the karaoke started; 0.0 before.
float M11Levelcontrol__Karoketimeplayed();
void M11Levelcontrol__Disablecrowdframeupdate(int off);
