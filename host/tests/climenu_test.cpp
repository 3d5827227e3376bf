// The command line's menu in the front end: the window the alias names opens on top of the
// first menu once the game has been ready for four frames, once.
#include "host/cli.h"

#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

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

}  // namespace
