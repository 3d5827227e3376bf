// The finger rules' helpers that tests and the frame step share with the gesture code.
#pragma once

#include "host/input/touchcore.h"

// The weapon-panel zone of the Vesprin HUD, in window units of the core's viewport.
bool InWeaponPanel(float x, float y);
// Turns a finger's horizontal travel into inventory-wheel steps of 38 J.
void SpinInventoryWheel(SFingerTrack* finger, float dx, float J);
