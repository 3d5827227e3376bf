// The touch core's single state record and the operations its parts share.
#pragma once

#include "host/input/touchcore.h"

extern STouchCoreState s_Touch;

bool IsButtonHeldByFinger(int id);
// The first active finger with the role, or null.
SFingerTrack* FindFingerByRole(int role);
void UpdateStickFromFinger(STouchStickStateSDL* stick, float x, float y);
// Puts the stick back at rest on its base.
void TouchReleaseStick(STouchStickStateSDL* stick);
// Queues one press of a pad control, at most six.
void TouchPulse(int padControl);
// Sends a haptic request when haptics are on and a callback is set.
void TouchHaptic(int level);
