// ZStandardMenuFactory: the toolkit's menu factory. It turns the standard element types and the
// window types "Standard" and "Component" into objects; list and table data come from the game's
// factory.
#pragma once

#include "game/gui/xmlmenu/menuelements.h"

class ZStandardMenuFactory : public IMenuFactoryInterface {
public:
    static constexpr int kElementTypes = 25;
    static constexpr int kWindowTypes = 2;
    // The type names it knows, in the order they are compared (exactly, case included).
    static const char* const kElementTypeNames[kElementTypes];
    static const char* const kWindowTypeNames[kWindowTypes];

    ZListDataInterface* GetListDataInterface(const char*) override { return nullptr; }
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    ZGUIBase* WindowFactory(const char* type, ZMenuElements* elements) override;
    IGUIElement* GUIElementFactory(const char* type) override;
};
