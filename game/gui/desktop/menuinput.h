// What the menus take of the mouse and of text input, as the input system asks each frame and
// for each event.
#pragma once

#include <SDL3/SDL_events.h>

// True when the menu-mouse option is on, the debug overlay is closed and a menu, the map or a
// 3D menu wants the mouse.
bool MenuMouseWanted();
// The per-frame menu mouse (hover, clicks, wheel, drags), told whether wheel steps are pending.
void MenuMouseFrame(bool wheelUp, bool wheelDown);
// True while a profile-name edit or the virtual keyboard takes text.
bool MenuTextInputActive();
// The per-frame text input.
void MenuTextInputFrame();
// True when the active text edit consumed the event.
bool MenuTextInputHandleEvent(const SDL_Event& event);
