// The game camera the HUD follows (compass heading, crosshair centre): the last camera of the
// render module's camera list that is marked as a main camera; null when there is none.
#pragma once

class ZCAMERA;

ZCAMERA* OsdGameCamera();
