// The key configuration menu on the game's menus with the test pad, mouse and keyboard and a
// real action map: the capture ignores the control that opened it until pressed again, binds
// the next one to the row and the profile, gives it up from rows of the same context (not from
// rows of the same desktop action, not across contexts, never to or from row 28), and the
// default button clears every override.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/menumouse.h"
#include "game/gui/menus/buttonconfig.h"
#include "game/gui/toolkit/wininput.h"
#include "host/input/tests/actiontestsupport.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <string>
#include <vector>

namespace {

constexpr int kKeyboard = 2;   // the test devices: pad 0, mouse 1, keyboard 2
constexpr int kMouse = 1;
constexpr int kKeyE = 8, kKeyH = 11, kKeyQ = 20;

class KeyConfiguration : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        {
            inputtest::NoStaticTexts none;
            Action::Initialize();
        }
        ASSERT_TRUE(Action::instance->AddBindings(
            "Run=|tap(kb,e) tap(kb,q);UseAction=tap(kb,u);Holster=tap(kb,h);InventoryMenuOpen=tap(kb,i);"
            "ZW_DOWN=tap(kb,down);ZW_CANCEL=tap(kb,x);FireWeapon=tap(ms,left);"));
        AddWindow("NewButtonMenu", false);
        m_bPcMouse = Settings()->m_bPcMouse;
        Settings()->m_bPcMouse = true;
        m_List.SetWindow("NewButtonMenu");
        m_List.Setup();
        for (auto& pair : Linking().m_Profile.button_config)
            pair = {-1, -1};
    }
    void TearDown() override
    {
        Settings()->m_bPcMouse = m_bPcMouse;
        Action::Free();
        MenuFlow::TearDown();
    }
    // Opens the capture for a row (after a pause, so the capture starts anew).
    void Open(int row)
    {
        m_List.Click(row);
        ASSERT_EQ(Stack().back(), "NewButtonMenu");
        for (int i = 0; i < 3; ++i)
            MenuMouseMapFrame(false, false);
    }
    void Frame()
    {
        m_Capture.Update(false);
        MenuMouseMapFrame(false, false);
    }
    bool Capturing() { return !Stack().empty() && Stack().back() == "NewButtonMenu"; }
    // Binds a key to a row: the capture opens, the key goes down and up.
    void Bind(int row, int key)
    {
        Open(row);
        Frame();
        inputtest::Press(m_Input.m_pKeyboard, key, true, ++m_lNow);
        Frame();
        inputtest::Press(m_Input.m_pKeyboard, key, false, ++m_lNow);
        EXPECT_FALSE(Capturing()) << "row " << row;
    }
    std::string Text(int row)
    {
        m_List.Setup();
        zstring text;
        m_List.GetText(row, 1, text);
        return text.c_str();
    }
    sProfileHeader::sButton Pair(int row) { return Linking().m_Profile.button_config[row]; }

    inputtest::StandardInput m_Input;
    ZButtonConfigurationList m_List;
    ZNewButton m_Capture;
    bool m_bPcMouse = false;
    int32_t m_lNow = 10000;
};

TEST_F(KeyConfiguration, TheClickingButtonWaitsUntilPressedAgain)
{
    EXPECT_EQ(Text(6), "mouse left");
    EXPECT_EQ(Text(4), "e");
    inputtest::Press(m_Input.m_pMouse, 0, true, ++m_lNow);
    Open(9);   // UseAction, opened by the left button still held
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(Capturing()) << "the held button is not taken";
    inputtest::Press(m_Input.m_pMouse, 0, false, ++m_lNow);
    Frame();
    EXPECT_TRUE(Capturing());
    SDL_setenv_unsafe("KELVANE_TRACE_PCMOUSE", "1", 1);
    HudLayoutReset();
    std::vector<std::string> traced;
    {
        kvntest::ScriptLogCapture log;
        inputtest::Press(m_Input.m_pMouse, 0, true, ++m_lNow);
        Frame();
        for (const auto& line : log.m_Lines)
            if (line.second.rfind("pc mouse: keyboard configuration:", 0) == 0)
                traced.push_back(line.second);
    }
    SDL_unsetenv_unsafe("KELVANE_TRACE_PCMOUSE");
    HudLayoutReset();
    EXPECT_FALSE(Capturing()) << "pressed again: taken";
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].rfind("pc mouse: keyboard configuration: UseAction gets device 1 control 0 (input script tick ", 0), 0u)
        << traced[0];
    EXPECT_EQ(traced[1], "pc mouse: keyboard configuration: FireWeapon gives up device 1 control 0 to UseAction");
    EXPECT_EQ(Pair(9).device, kMouse);
    EXPECT_EQ(Pair(9).control_id, 0);
    EXPECT_EQ(Text(9), "mouse left");
    // FireWeapon (ingame, another desktop action) gave the button up.
    EXPECT_EQ(Pair(6).device, -2 - kMouse);
    EXPECT_EQ(Pair(6).control_id, 0);
    EXPECT_EQ(Text(6), "");
}

TEST_F(KeyConfiguration, ConflictsFollowContextAndDesktopAction)
{
    // An ingame conflict moves the key: Run falls back to its other key.
    Bind(9, kKeyE);
    EXPECT_EQ(Text(9), "e");
    EXPECT_EQ(Text(4), "q");
    EXPECT_EQ(Pair(4).device, -2 - kKeyboard);
    EXPECT_EQ(Pair(4).control_id, kKeyE);

    // Holster and InventoryMenuOpen are one desktop action: both keep h.
    Bind(15, kKeyH);
    EXPECT_EQ(Text(15), "h");
    EXPECT_EQ(Text(14), "h");
    EXPECT_EQ(Pair(14).device, -1);

    // Row 28 takes from nobody, and nobody takes from it; a menu row never takes from ingame.
    Bind(28, kKeyQ);
    EXPECT_EQ(Text(4), "q");
    EXPECT_EQ(Text(28), "q");
    Bind(23, kKeyQ);
    EXPECT_EQ(Text(4), "q");
    EXPECT_EQ(Text(28), "q");
    EXPECT_EQ(Text(23), "q");
    EXPECT_EQ(Pair(28).device, kKeyboard);
    EXPECT_EQ(Pair(23).device, kKeyboard);

    // Without pc_mouse nothing is given up.
    Settings()->m_bPcMouse = false;
    Bind(0, kKeyH);
    EXPECT_EQ(Text(14), "h");
    EXPECT_EQ(Pair(14).device, -1);

    // Defaults clear every override and give-up of the profile.
    ZDefaultButton defaults;
    defaults.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_TRUE(m_List.m_bChanged);
    for (int row = 0; row < ZButtonConfigurationList::kRows; ++row) {
        EXPECT_EQ(Pair(row).device, -1) << row;
        EXPECT_EQ(Pair(row).control_id, -1) << row;
    }
    // ... and the action map is back to its own bindings.
    EXPECT_EQ(Text(9), "u");
    EXPECT_EQ(Text(4), "e");
}

TEST_F(KeyConfiguration, ACaptureWhoseListIsGoneBindsNothing)
{
    {
        ZButtonConfigurationList gone;
        gone.SetWindow("NewButtonMenu");
        gone.Click(3);
        EXPECT_EQ(ZButtonConfigurationList::s_pCurrent, &gone);
    }
    EXPECT_EQ(ZButtonConfigurationList::s_pCurrent, nullptr) << "the list went with the menus";
    ASSERT_TRUE(Capturing());
    for (int i = 0; i < 3; ++i)
        MenuMouseMapFrame(false, false);
    Frame();
    inputtest::Press(m_Input.m_pKeyboard, kKeyQ, true, ++m_lNow);
    Frame();
    EXPECT_FALSE(Capturing()) << "the window closes";
    for (int row = 0; row < ZButtonConfigurationList::kRows; ++row)
        EXPECT_EQ(Pair(row).device, -1) << "row " << row << " untouched";
}

}  // namespace
