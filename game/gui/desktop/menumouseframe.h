// The menu mouse over the XML menus: the pointer focuses the control it moves onto, the left
// button selects, the right button goes back, the wheel scrolls, and a named test window opens
// at a set menu-mouse frame. While the in-game map takes the mouse its window manager is the
// target: the left button's press and release, select on a control, the right button.
#pragma once

#include <cstdint>

class ZWINDOWS;

// One menu-mouse frame (run by MenuMouseFrame after the frame counter and wheel step). With
// `mapWindows` (the map's window manager while it takes the mouse) the map is the target and
// `mapInside` says the pointer is inside the map area, where the map handles it: no hover, no
// select, the system cursor hidden. Else the menus' window manager is the target.
void MenuMouseMenusFrame(bool wheelUp, bool wheelDown, ZWINDOWS* mapWindows, bool mapInside);
// The last pointer position in menu space, only while the menu mouse is active and holds one.
bool MenuMousePosition(float* x, float* y);
int MenuMouseWheel();
bool MenuMouseLeftHeld();
bool MenuMouseMiddleHeld();
uint32_t MenuMouseFrameCount();
// The pointer was moved to (x, y) in menu space: that is the stored position now, so the move
// does not count as the mouse moving in the next frame.
void MenuMouseMenusWarped(float x, float y);
// Forgets the pending presses, the window managers they went to, the position and the wheel.
void MenuMouseMenusReset();
// True while the menu mouse has hidden the system cursor.
bool MenuMouseCursorHidden();
