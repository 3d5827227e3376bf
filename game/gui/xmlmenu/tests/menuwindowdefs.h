// Menu definitions made in a test: standard windows added by name, with the kind of layer they
// open on, so that a GUI system finds them without reading a menu file.
#pragma once

#include "engine/scene/gamedata.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/standardwindow.h"

#include <string>
#include <vector>

namespace kvntest {

class SMenuWindowDefs : public ZMenuElements {
public:
    void ReadXML() override {}
    void WindowClosed(const char* name) override { m_Closed.push_back(name); }
    ZStandardWindow* Add(const char* name, bool dialog = false, bool trc = false, int priority = 0)
    {
        auto* window = new ZStandardWindow();
        window->SetName(name);
        window->m_bDialog = dialog;
        window->m_bTRC = trc;
        window->m_iTRCPriority = priority;
        window->m_pDefinitions = this;
        AddGUIBase(window, GUIBASE_Window);
        return window;
    }
    std::vector<std::string> m_Closed;
};

// Makes definitions the game data's menu definitions for a scope (with a game data of its own
// when the test has none), so that the GUI system they hold is the game's.
class SGameMenus {
public:
    explicit SGameMenus(ZMenuElements* definitions)
    {
        m_pOldGameData = g_pGameData;
        if (!g_pGameData)
            g_pGameData = &m_GameData;
        m_pOld = g_pGameData->m_pMenuElements;
        g_pGameData->m_pMenuElements = definitions;
    }
    ~SGameMenus()
    {
        g_pGameData->m_pMenuElements = m_pOld;
        g_pGameData = m_pOldGameData;
    }
    SGameMenus(const SGameMenus&) = delete;
    SGameMenus& operator=(const SGameMenus&) = delete;

private:
    class SGameData : public ZGameData {
    public:
        int GetAmmoEnumId(const char*) override { return 0; }
    };
    SGameData m_GameData;
    ZGameData* m_pOldGameData = nullptr;
    ZMenuElements* m_pOld = nullptr;
};

}  // namespace kvntest
