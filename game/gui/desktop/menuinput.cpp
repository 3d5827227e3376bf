#include "game/gui/desktop/menuinput.h"

#include "game/gui/map/ingamemap.h"
#include "game/gui/menumouse.h"

// The menus take no mouse yet; the in-game map does while it is open on the desktop. No text
// edit is ever active.

bool MenuMouseWanted()
{
    return CIngameMap::PortMapMouseWindows() != nullptr;
}

void MenuMouseFrame(bool wheelUp, bool wheelDown)
{
    MenuMouseMapFrame(wheelUp, wheelDown);
}

bool MenuTextInputActive()
{
    return false;
}

void MenuTextInputFrame() {}

bool MenuTextInputHandleEvent(const SDL_Event& /*event*/)
{
    return false;
}
