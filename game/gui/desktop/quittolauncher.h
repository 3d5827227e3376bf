// The desktop menus' own element kinds that the rewritten menu files use and the element
// factories do not make: "QuitToLauncher", a button that ends the game session and returns to the
// launcher.
#pragma once

#include "game/gui/xmlmenu/navigator.h"

class ZMenuElements;

class ZQuitToLauncher : public ZNavigator {
public:
    // Adds the element to the menu elements' list: its id and the "Default" colour set.
    void Register(ZMenuElements* elements);
    // Everything the quit button does, and for its activate button the return to the launcher.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

// The desktop kind for a GuiElement type the factories did not know ("QuitToLauncher", or
// "CheckBox" for a ZPortCheckBox), registered; null for others.
IGUIElement* PortCreateMenuElement(const char* type, ZMenuElements* elements);
