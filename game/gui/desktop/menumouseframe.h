// The menu mouse over the XML menus: the pointer focuses the control it moves onto, the left
// button selects, the right button goes back, the wheel scrolls, and a named test window opens
// at a set menu-mouse frame. The in-game map's share lives in game/gui/menumouse.cpp.
#pragma once

#include <cstdint>

class ZWINDOWS;

// One menu-mouse frame for the menus (run by MenuMouseFrame after the map's share); while the
// map takes the mouse, last frame's presses are released and only the position, the held
// buttons and the wheel are kept for the queries.
void MenuMouseMenusFrame(bool wheelUp, bool wheelDown, bool mapTarget);
// The last pointer position in menu space, only while the menu mouse is active and holds one.
bool MenuMousePosition(float* x, float* y);
int MenuMouseWheel();
bool MenuMouseLeftHeld();
bool MenuMouseMiddleHeld();
uint32_t MenuMouseFrameCount();
// The pointer was moved to (x, y) in menu space: that is the stored position now, so the move
// does not count as the mouse moving in the next frame.
void MenuMouseMenusWarped(float x, float y);
// Forgets the pending presses, the window manager they went to, the position and the wheel.
void MenuMouseMenusReset();
// True while the menu mouse has hidden the system cursor.
bool MenuMouseCursorHidden();
