// The camera's own window for the room walk: the four screen corners taken back into camera
// space give its four planes through the eye and, at the far distance, the corner points the
// exit test compares against.
#pragma once

#include "engine/render/renderexit.h"

class ZCameraSpace;

// wide: the corners lie at x = ±2/3 of the picture in place of ±1/2.
void CalcCameraExit(float (*outCorners)[3], SRenderExit* outExit, const ZCameraSpace& space, bool wide);
