// ZTK3MenuElements: the game's menu definitions, made with the game data. It reads the menu files
// of each scene, puts the game's factory before the standard one, reaches the scene's save device
// and owns the option set the option elements bind to.
#pragma once

#include "game/gui/menus/tk3menufactory.h"
#include "game/gui/xmlmenu/menuelements.h"

class ZTK3Options;
class ZTK3SaveBase;

class ZTK3MenuElements : public ZMenuElements {
public:
    ZTK3MenuElements();
    ~ZTK3MenuElements() override;

    // Releases the definitions of the scene before and reads the menu files of the running scene.
    void ReadXML() override;
    // A closed menu window tells the in-game GUI manager that its menu closed.
    void WindowClosed(const char* name) override;
    // The base's Init, then the option set's.
    void Init() override;
    ZDefaultOptions* GetOptionsInterface() override;
    // The controller that sent a user event, as the scene's window manager says; 0 without one.
    int GetActivatedBy(int event) override;

    // The menu files read for a scene name, null-terminated, "default.xml" first.
    static const char* const* FilesForScene(const char* scene);
    // The save device of the scene (the game data makes it when the scene starts); null before.
    ZTK3SaveBase* SaveDevice() const;
    // The game data's menu store when it is the game's, else null.
    static ZTK3MenuElements* Instance();

    ZTK3MenuFactory* m_pFactory = nullptr;
    ZTK3Options* m_pOptions = nullptr;
    // The item kind the weapon-detail view shows, and its reset request.
    int m_iDetailWeaponType = 0;
    int m_bResetDetailView = 0;
};
