#include "game/gui/desktop/menuinput.h"

#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/menumouse.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/settings.h"

// The menu mouse: the frame counter and the wheel step first, then the frame over the map or
// the menus. The text input lives in menutextinput.cpp.

bool MenuMouseWanted()
{
    const SSettingsSDL* settings = Settings();
    if (!settings || !settings->m_bMenuMouse || MenuInputSeam().m_pfnOverlayOpen())
        return false;
    if (CIngameMap::PortMapMouseWindows())
        return true;
    const ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    return gui && gui->OpenWindowCount() > 0 && gui->GetSystem();
}

void MenuMouseFrame(bool wheelUp, bool wheelDown)
{
    MenuMouseMapFrame(wheelUp, wheelDown);
    ZWINDOWS* map = CIngameMap::PortMapMouseWindows();
    MenuMouseMenusFrame(wheelUp, wheelDown, map, map && CIngameMap::PortMapMouseInside());
}
