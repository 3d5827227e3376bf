#include "game/gui/desktop/menumousescene.h"

#include "game/gui/map/ingamemap.h"
#include "game/gui/menumouse.h"

// The map's mouse state and the menu mouse's wheel and buttons.
void MenuMouseSceneUnload()
{
    CIngameMap::PortMapMouseReset();
    MenuMouseMapReset();
}
