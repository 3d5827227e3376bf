// The GUI object under a point, as the mouse and the touch controls find it.
#pragma once

class ZCAMERA;
class ZWINDOWS;
class ZWINGROUP;
struct SMouseColi;

// The ref of the window object under a point of the 2-D screen, through the manager's
// cameras (the earliest camera in the list that hits anything wins); 0 for none.
unsigned long PortMouseHit(ZWINDOWS* windows, const float pos[2]);
// The same walk with the menu camera scale taken from `scale` (the program passes
// PortPcMenuCameraScale; tests pass their own).
using PortMouseHitScaleFn = bool (*)(const ZCAMERA* camera, float* sx, float* sy);
unsigned long PortMouseHitScaled(ZWINDOWS* windows, const float pos[2], PortMouseHitScaleFn scale);
// The group walk of the hit test that also looks at the hidden pieces of controls whose
// elements are on the hidden-object hit list.
void PortGroupMouseColi(ZWINGROUP* group, SMouseColi* coli, const float pos[3], const float mat[9]);
