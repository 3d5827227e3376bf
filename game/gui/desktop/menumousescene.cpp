#include "game/gui/desktop/menumousescene.h"

#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/desktop/menutextinput.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/menumouse.h"

// The text queue, the map's mouse state and the menu mouse's wheel and buttons.
void MenuMouseSceneUnload()
{
    MenuMouseMenusReset();
    MenuTextInputReset();
    CIngameMap::PortMapMouseReset();
    MenuMouseMapReset();
}
