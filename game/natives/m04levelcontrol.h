// Natives of the script class M04Levelcontrol: the M04 level control's globe lid, the player's
// talk with the agent and his disguises, each 0 or 1; 0 unless the game data's level control is
// of that mission's class.
#pragma once

#include "engine/foundation/reftypes.h"

int M04Levelcontrol__Isglobeopen();
int M04Levelcontrol__Didtktalktoagent();
int M04Levelcontrol__Istkastesker();
int M04Levelcontrol__Istkasbodyguard();
int M04Levelcontrol__Istkaspatient();
int M04Levelcontrol__Istkasguard();
int M04Levelcontrol__Istkaswarden();
int M04Levelcontrol__Istkastherapist();
