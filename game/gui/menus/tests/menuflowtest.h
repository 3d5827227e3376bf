// The game's menus in a test scene with the game's own game data: a real XML GUI system over
// the game's menu store, a fresh campaign record, a save device, the windows the tests open, the
// scene request the menus left and the scene's text resources from a .loc tree.
#pragma once

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scene.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/mainmenu.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/menus/tk3openmenu.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtype.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a complete menu stack of its own, driven without a running game. SetUp points the
// engine's globals at this test's objects, fills the menu store with windows and builds the menu
// system over that store. A test then opens a menu through OpenMenu and reads the outcome through
// Stack and Requested. TearDown takes things down in reverse, because the menu system works on the
// store of the game data.
class MenuFlow : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pOldGlobal = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        // This object outlives the fixture, so it is cleared here and again in TearDown to keep
        // one test's values out of the next.
        g_GlobalCom.Clear();
        m_pGame = std::make_unique<ZTK3GameData>();
        // m_pGame owns the object and the global only borrows it, so TearDown must null the global
        // once the object is gone.
        g_pGameData = m_pGame.get();
        m_pGame->m_LevelLinking.Init(1, "", true);
        m_pGame->m_pSaveDevice = new ZTK3SavePS2(m_pGame.get());
        // The count is static and would otherwise carry over from an earlier test.
        ZTK3SaveBase::s_iNumOfSaves = 0;
        for (const char* name : {"MainMenu", "KitFirst", "LoadGameFailedMenu", "PressStartMenu", "OptionsMenu",
                                 "DifficultySelectMenu", "SelectMissionMenu", "Warning", "Limit", "Saves"})
            AddWindow(name, false);
        AddWindow("Trc", true);
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_pMenus = std::make_unique<kvntest::SMenuSystem>(m_pGame->m_pMenuElements);
        m_pSystem = m_pMenus->Get();
        m_pSystem->SetWindow(Make<ZWINDOW>(m_pWindows, "Menu"));
    }
    void TearDown() override
    {
        // The menu system goes before m_pGame, since it was built over that object's menu store.
        m_pMenus.reset();
        // m_Texts dies with the fixture, so the engine must get its own collection back while it
        // still exists.
        if (g_pEngineData && m_pOldTexts)
            g_pEngineData->m_pResources = m_pOldTexts;
        m_pGame.reset();
        g_pGameData = nullptr;
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldGlobal;
        kvntest::GuiTest::TearDown();
    }
    // The name given here is what Stack later reports. The window takes its definitions from the
    // same store it is registered in.
    void AddWindow(const char* name, bool trc)
    {
        auto* window = new ZStandardWindow();
        window->SetName(name);
        window->m_bTRC = trc;
        window->m_pDefinitions = m_pGame->m_pMenuElements;
        m_pGame->m_pMenuElements->AddGUIBase(window, ZMenuElements::GUIBASE_Window);
    }
    ZTK3OpenMenu* OpenMenu(const char* menu)
    {
        // The static default status is zero only while the group and event are created.
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = 0;
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Opener", ZGROUP::m_OldClassInfo.m_lKey, false));
        auto* event = dynamic_cast<ZTK3OpenMenu*>(group->AddEvent("ZTK3OpenMenu"));
        // Restored before the null check, so that the early return cannot leave the changed status
        // behind for other events.
        ZEventBase::m_DefaultStatus = status;
        if (!event)
            return nullptr;
        // The name has to be set before DoInit, so that the event already has it when it
        // initialises.
        event->SetMenuName(menu);
        return static_cast<ZTK3OpenMenu*>(ZEventBase::DoInit(event));
    }
    // Names run from index 0 upwards, and no open window gives an empty vector, so a test can
    // compare the whole stack at once.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_pSystem->OpenWindowCount(); ++i)
            out.push_back(m_pSystem->WindowAt(i)->GetName());
        return out;
    }
    // Texts of the given tree as the scene's text resources.
    void UseTexts(const std::string& tree)
    {
        // The tree is pasted in as source text, so it must be a valid Python expression. With
        // "-c", sys.argv[1] is the first argument after the script, here the scenekit folder, and
        // sys.argv[2] is the output file.
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree + "))";
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "t.loc"});
        // A failed ASSERT leaves only this helper, not the calling test, and the engine then keeps
        // the texts it had.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "t.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), uint32_t(data.size())));
        // A second tree replaces the first; the scene's own texts come back at the end.
        if (!m_pOldTexts)
            m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
    }
    static bool Updating(const ZEventBase* e) { return (e->m_lEventFlags & ZEventBase::kFrameUpdate) != 0; }
    // An empty string means that the scene has nothing to do. Otherwise the scene's name comes
    // back with forward slashes, so "A\B" reads "A/B".
    std::string Requested() const
    {
        if (m_pDb->m_pScene->GetToDo() == ZScene::eNothing)
            return std::string();
        // The scene keeps its name with backslashes.
        std::string name = m_pDb->m_pScene->Name();
        for (char& c : name)
            c = c == '\\' ? '/' : c;
        return name;
    }
    ZLevelLinking& Linking() { return m_pGame->m_LevelLinking; }

    CGlobalCom* m_pOldGlobal = nullptr;
    // Declared before m_pMenus, so that implicit destruction also removes the menu system first.
    std::unique_ptr<ZTK3GameData> m_pGame;
    std::unique_ptr<kvntest::SMenuSystem> m_pMenus;
    // Borrowed from m_pMenus and invalid once that is reset.
    ZXMLGUISystem* m_pSystem = nullptr;
    ZWINDOWS* m_pWindows = nullptr;
    kvntest::TempDir m_Dir;
    ResourceCollection m_Texts;
    // Null until UseTexts first swaps the texts, which is how TearDown knows whether there is
    // anything to restore.
    ResourceCollection* m_pOldTexts = nullptr;
};

}  // namespace
