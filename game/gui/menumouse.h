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
// Moves the pointer to (x, y) in menu space; that becomes the menus' stored position.
void MenuMouseWarp(float x, float y);
// One menu-mouse frame for the map (run by MenuMouseFrame): the frame counter, the wheel step
// and the map's mouse buttons.
void MenuMouseMapFrame(bool wheelUp, bool wheelDown);
// Forgets the wheel and the held buttons.
void MenuMouseMapReset();
