// The menu element under a point, as the mouse and the touch controls find it.
#pragma once

class ZGUIELEMENT;
class ZWINDOWS;

// The element under a point in menu coordinates, or null.
ZGUIELEMENT* PortMouseHit(ZWINDOWS* windows, const float pos[2]);
