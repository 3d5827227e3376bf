// The command line's menu in the front end: the window the alias names opens on top of the
// first menu once the game has been ready for four frames, once. In a mission the in-game GUI
// hears of it first: the pause menu and the briefing pause the scene, the inventory does not,
// the options open over the pause menu, and the map opens only where a map is.
#include "host/cli.h"

#include "engine/scene/enginedatabase.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/gui.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace {

class HostCliMenu : public ::testing::Test {
protected:
    void TearDown() override { Parse({}); }
    static bool Parse(std::vector<std::string> args) { return hosttest::ParseCli(std::move(args)); }
    hosttest::SettingsSandbox m_Sandbox;
};

TEST_F(HostCliMenu, FrontEndMenuOpensOverTheFirstMenuOnce)
{
    ASSERT_TRUE(Parse({"--menu", "Options"}));
    kvntest::SMenuWindowDefs menus;
    menus.Add("MainMenu");
    menus.Add("OptionsMenu");
    kvntest::SMenuSystem gui(&menus);
    kvntest::ScriptLogCapture log;
    for (int frame = 0; frame < 6; ++frame)
        CliMenuFrame();
    EXPECT_EQ(gui->OpenWindowCount(), 0) << "waits for the first menu";
    ASSERT_TRUE(gui->ActivateMenu("MainMenu", true));
    CliMenuFrame();
    ASSERT_EQ(gui->OpenWindowCount(), 2);
    EXPECT_STREQ(gui->GetTopWindow()->GetName(), "OptionsMenu");
    CliMenuFrame();
    EXPECT_EQ(gui->OpenWindowCount(), 2);
    int opened = 0;
    for (const auto& line : log.m_Lines)
        opened += line.second == "cli: opened front-end menu \"OptionsMenu\"";
    EXPECT_EQ(opened, 1);

    // Four ready frames pass first; a raw window name is activated.
    ASSERT_TRUE(Parse({"--menu", "OptionsMenu"}));
    gui->CloseWindow(true);
    ASSERT_TRUE(gui->ActivateMenu("MainMenu", true));
    for (int frame = 0; frame < 4; ++frame)
        CliMenuFrame();
    EXPECT_EQ(gui->OpenWindowCount(), 1);
    CliMenuFrame();
    EXPECT_EQ(gui->OpenWindowCount(), 2);
}

// A window the front end does not have opens nothing: no "opened" line, one failure line, the
// stack as it was, and no second try on later frames.
TEST_F(HostCliMenu, AMenuTheFrontEndLacksReportsOneFailureAndOpensNothing)
{
    for (const char* name : {"Bogus", "pause"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Parse({"--menu", name}));
        kvntest::SMenuWindowDefs menus;
        menus.Add("MainMenu");
        kvntest::SMenuSystem gui(&menus);
        kvntest::ScriptLogCapture log;
        ASSERT_TRUE(gui->ActivateMenu("MainMenu", true));
        for (int frame = 0; frame < 8; ++frame)
            CliMenuFrame();
        ASSERT_EQ(gui->OpenWindowCount(), 1);
        EXPECT_STREQ(gui->GetTopWindow()->GetName(), "MainMenu");
        int opened = 0, failed = 0;
        for (const auto& line : log.m_Lines) {
            opened += line.second.rfind("cli: opened", 0) == 0;
            failed += line.second.rfind("cli: front-end menu", 0) == 0;
        }
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(failed, 1);
    }
}

// A mission's game data: not the front end.
class SMissionData : public ZGameData {
public:
    bool IsFrontEnd() const override { return false; }
    int GetAmmoEnumId(const char*) override { return 0; }
};

TEST_F(HostCliMenu, InAMissionTheGuiHearsOfTheMenuAndThePauseKindsPauseTheScene)
{
    const struct {
        const char* m_pszName;
        uint16_t m_sState;
        bool m_bPaused;
        int m_iWindows;
        const char* m_pszTop;
    } kCases[] = {
        {"pause", ZGui::kIngameMenu, true, 1, "IngameMenu"},
        {"inventory", ZGui::kInventoryMenu, false, 1, "InventoryMenu"},
        {"briefing", ZGui::kBriefing, true, 1, "MissionBriefing"},
        {"save", ZGui::kIngameMenu, true, 2, "SaveGameMenu"},
        {"map", 0, false, 0, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_pszName);
        ASSERT_TRUE(Parse({"--menu", c.m_pszName}));
        SMissionData mission;
        ZGameData* previous = g_pGameData;
        g_pGameData = &mission;
        {
            kvntest::SMenuWindowDefs menus;
            for (const char* w : {"IngameMenu", "MissionBriefing", "SaveGameMenu"})
                menus.Add(w);
            // The inventory's window runs the scene on, as the game's does.
            menus.Add("InventoryMenu")->m_bPauseEngine = false;
            kvntest::SMenuSystem gui(&menus);
            g_pEngineData->m_bPaused = false;
            std::optional<ZGui> ingame(std::in_place);
            kvntest::ScriptLogCapture log;
            for (int frame = 0; frame < 4; ++frame)
                CliMenuFrame();
            EXPECT_EQ(gui->OpenWindowCount(), 0) << "four ready frames pass first";
            CliMenuFrame();
            CliMenuFrame();
            EXPECT_EQ(ingame->m_sUIState, c.m_sState);
            EXPECT_EQ(g_pEngineData->m_bPaused, c.m_bPaused);
            ASSERT_EQ(gui->OpenWindowCount(), c.m_iWindows);
            if (c.m_pszTop)
                EXPECT_STREQ(gui->GetTopWindow()->GetName(), c.m_pszTop);
            int opened = 0;
            for (const auto& line : log.m_Lines)
                opened += line.second.rfind("cli: opened in-game menu", 0) == 0;
            EXPECT_EQ(opened, c.m_pszTop ? 1 : 0);
            g_pEngineData->m_bPaused = false;
            ingame.reset();
        }
        g_pGameData = previous;
    }
}

// A window the mission's menus lack: the GUI hears of the close again, so the HUD, the sounds
// and the scene are not left waiting on a menu that never opened.
TEST_F(HostCliMenu, AnInGameMenuThatDoesNotOpenLeavesTheGameRunning)
{
    for (const char* name : {"pause", "briefing", "inventory"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Parse({"--menu", name}));
        SMissionData mission;
        ZGameData* previous = g_pGameData;
        g_pGameData = &mission;
        {
            kvntest::SMenuWindowDefs menus;
            menus.Add("SomethingElse");
            kvntest::SMenuSystem gui(&menus);
            g_pEngineData->m_bPaused = false;
            std::optional<ZGui> ingame(std::in_place);
            kvntest::ScriptLogCapture log;
            for (int frame = 0; frame < 6; ++frame)
                CliMenuFrame();
            EXPECT_EQ(gui->OpenWindowCount(), 0);
            EXPECT_EQ(ingame->m_sUIState, 0u);
            EXPECT_TRUE(ingame->MenusClosed());
            EXPECT_FALSE(g_pEngineData->m_bPaused);
            int failed = 0;
            for (const auto& line : log.m_Lines)
                failed += line.second.rfind("cli: in-game menu", 0) == 0;
            EXPECT_EQ(failed, 1);
            g_pEngineData->m_bPaused = false;
            ingame.reset();
        }
        g_pGameData = previous;
    }
}

}  // namespace
