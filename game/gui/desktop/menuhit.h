// The GUI object under a point, as the mouse and the touch controls find it.
#pragma once

class ZWINDOWS;

// The ref of the window object under a point of the 2-D screen, through the manager's
// cameras; 0 for none.
unsigned long PortMouseHit(ZWINDOWS* windows, const float pos[2]);
