// The menu mouse as the menus and the in-game map read it: the frame counter of the menu-mouse
// frames, the pointer on the screen, the wheel step of the frame, and moving the pointer.
#pragma once

#include <cstdint>

// The number of menu-mouse frames run so far.
uint32_t MenuMouseFrameNumber();
// The pointer in window pixels; false when there is none.
bool MenuMousePosition(float* xy);
// The wheel step of the current menu-mouse frame: +1 up, -1 down, 0 none.
int MenuMouseWheelStep();
// Moves the pointer to (x, y) in menu space in the window with mouse focus, else keyboard focus
// (none: the pointer stays); either way that becomes the menus' stored position.
void MenuMouseWarp(float x, float y);
// The start of a menu-mouse frame (run by MenuMouseFrame before the menus' share): the frame
// counter and the wheel step.
void MenuMouseMapFrame(bool wheelUp, bool wheelDown);
// Forgets the wheel step and the window taking the buttons (a scene change).
void MenuMouseMapReset();
// A window that takes mouse buttons as they are (the key capture) ran in this menu-mouse frame.
// Until a frame passes without it, the right button does not also go back in the menus: the
// press the window takes must not close it (or the menu behind it) in the same frame.
void MenuMouseButtonsTaken();
bool MenuMouseButtonsTakenNow();
