// Menu definitions made in a test: standard windows added by name, with the kind of layer they
// open on, so that a GUI system finds them without reading a menu file.
#pragma once

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geombuffer.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "tests/support/testsysinterface.h"

#include <memory>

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

// The GUI system of the game data's menu definitions, an event in event memory: made in the
// running test scene, or in a bare scene of its own when the test has none.
class SMenuSystem {
public:
    explicit SMenuSystem(ZMenuElements* definitions)
    {
        if (!g_pEngineData || !ZEventBuffer::m_Instance) {
            m_pSys = std::make_unique<TestSysInterface>();
            m_pDb = std::make_unique<ZEngineDataBase>("menus");
            m_pBuffer = std::make_unique<ZGeomBuffer>(16 * ZGeomBuffer::kDirectSlotBytes, 1u << 16, 1u << 12, 1u << 16);
            m_pDb->m_pGeomBuffer = m_pBuffer.get();
        }
        m_pGame = std::make_unique<SGameMenus>(definitions);
        m_pSystem = ZEventBuffer::m_Instance->NewEvent<ZXMLGUISystem>(definitions);
    }
    ~SMenuSystem()
    {
        ZEventBase::Delete(m_pSystem);
        m_pGame.reset();
        if (m_pDb)
            m_pDb->m_pGeomBuffer = nullptr;
        m_pBuffer.reset();
        m_pDb.reset();
        m_pSys.reset();
    }
    SMenuSystem(const SMenuSystem&) = delete;
    SMenuSystem& operator=(const SMenuSystem&) = delete;
    ZXMLGUISystem* Get() const { return m_pSystem; }
    ZXMLGUISystem* operator->() const { return m_pSystem; }

private:
    std::unique_ptr<TestSysInterface> m_pSys;
    std::unique_ptr<ZEngineDataBase> m_pDb;
    std::unique_ptr<ZGeomBuffer> m_pBuffer;
    std::unique_ptr<SGameMenus> m_pGame;
    ZXMLGUISystem* m_pSystem = nullptr;
};

}  // namespace kvntest
