#include "game/gui/desktop/menuinput.h"

#include "game/gui/map/ingamemap.h"
#include "game/gui/menumouse.h"

// The menus take no mouse yet; the in-game map does while it is open on the desktop. The text
// input lives in menutextinput.cpp.

bool MenuMouseWanted()
{
    return CIngameMap::PortMapMouseWindows() != nullptr;
}

void MenuMouseFrame(bool wheelUp, bool wheelDown)
{
    MenuMouseMapFrame(wheelUp, wheelDown);
}

