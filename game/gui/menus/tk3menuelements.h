// ZTK3MenuElements: the game's menu definitions, made with the game data. It reads the menu files
// of each scene, puts the game's factory before the standard one and owns the option set the
// option elements bind to.
#pragma once

#include "game/gui/xmlmenu/menuelements.h"

class ZTK3Options;

// The game's menu factory. None of the game's element kinds, list data or windows exist yet, so
// it answers null to everything.
class ZTK3MenuFactory : public IMenuFactoryInterface {
public:
    ZListDataInterface* GetListDataInterface(const char*) override { return nullptr; }
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    ZGUIBase* WindowFactory(const char*, ZMenuElements*) override { return nullptr; }
    IGUIElement* GUIElementFactory(const char*) override { return nullptr; }
};

class ZTK3MenuElements : public ZMenuElements {
public:
    ZTK3MenuElements();
    ~ZTK3MenuElements() override;

    // Reads "default.xml" for every scene (the scenes' own menu files are not chosen yet), after
    // releasing the definitions of the scene before.
    void ReadXML() override;
    // A closed menu window tells the in-game GUI manager that its menu closed.
    void WindowClosed(const char* name) override;
    // The base's Init, then the option set's.
    void Init() override;
    ZDefaultOptions* GetOptionsInterface() override;

    ZTK3MenuFactory* m_pFactory = nullptr;
    ZTK3Options* m_pOptions = nullptr;
};
