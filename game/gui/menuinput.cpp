#include "game/gui/menuinput.h"

// No menu is drawn yet: menus never want the mouse and no text edit is ever active.

bool MenuMouseWanted()
{
    return false;
}

void MenuMouseFrame(bool /*wheelUp*/, bool /*wheelDown*/) {}

bool MenuTextInputActive()
{
    return false;
}

void MenuTextInputFrame() {}

bool MenuTextInputHandleEvent(const SDL_Event& /*event*/)
{
    return false;
}
