// The menus' text input with built SDL events: Return once, Backspace repeating, at most 64
// events a frame, code points above 255 left out, and a typed name kept across the swap between
// the keyboard and the gamepad name entry unless the entry came fresh from the profile menu.
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumousescene.h"
#include "game/gui/desktop/menutextinput.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/tests/menuscene.h"
#include "host/hostalloc.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/sysinputsdl.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kNameEntry = R"(
<ColorSetDefinition Name="Default" />
<Window Name="ProfileMenu">
  <GuiElement Type="OpenWindow" Name="ToEntry" Text="%Entry" />
</Window>
<Window Name="EnterProfileNameMenu">
  <GuiElement Type="ZGuiEdit" Name="EnterProfileName" TextLimit="16" Cursor="EditCursor" />
  <GuiElement Type="OpenWindow" Name="Accept" Text="%Accept" />
</Window>
<Window Name="EnterProfileNamePadMenu">
  <GuiElement Type="ZGUIVirtualKeyboard" Name="PadKeys" TextLimit="16" />
</Window>
<Window Name="EmptyProfileNameMenu">
  <GuiElement Type="OpenWindow" Name="Ok" Text="%Ok" />
</Window>
)";

std::vector<std::string>* s_pTextInputCalls = nullptr;
bool s_bOverlayKeyboard = false;

bool FakeTextInput(bool on)
{
    if (s_pTextInputCalls)
        s_pTextInputCalls->push_back(on ? "start" : "stop");
    return true;
}
bool FakeOverlayKeyboard() { return s_bOverlayKeyboard; }
bool FakeOverlayClosed() { return false; }

SDL_Event Key(SDL_Scancode code, bool repeat = false)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.scancode = code;
    e.key.down = true;
    e.key.repeat = repeat;
    return e;
}

SDL_Event TextEvent(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = utf8;
    return e;
}

class MenuTextInput : public kvntest::MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        ReadMenu(kNameEntry);
        s_pTextInputCalls = &m_Calls;
        s_bOverlayKeyboard = false;
        MenuInputSeam().m_pfnTextInput = FakeTextInput;
        MenuInputSeam().m_pfnOverlayWantsKeyboard = FakeOverlayKeyboard;
        MenuInputSeam().m_pfnOverlayOpen = FakeOverlayClosed;
        m_pSys->m_bGamepadActive = 0;
    }
    void TearDown() override
    {
        MenuMouseSceneUnload();
        MenuInputSeamReset();
        s_pTextInputCalls = nullptr;
        MenuScene::TearDown();
    }
    // Opens a window as the menus do: the request runs with the next GUI frame.
    void Open(const char* name)
    {
        ASSERT_TRUE(m_pSystem->OpenWindow(name, true, false));
    }
    std::string Top() const
    {
        const IWindowInterface* top = m_pSystem->GetTopWindow();
        return top ? top->GetName() : "";
    }
    ZGUIEdit* Edit() { return Element<ZGUIEdit>("EnterProfileName"); }
    ZGUIVirtualKeyboard* Keys() { return Element<ZGUIVirtualKeyboard>("PadKeys"); }
    bool Send(const SDL_Event& e) { return MenuTextInputHandleEvent(e); }
    void TypeText(const char* utf8) { EXPECT_TRUE(Send(TextEvent(utf8))); }
    std::vector<std::string> m_Calls;
};

TEST_F(MenuTextInput, NothingIsTakenWithoutANameEntryOrWhileTheOverlayWantsTheKeyboard)
{
    Open("ProfileMenu");
    EXPECT_FALSE(MenuTextInputActive());
    EXPECT_FALSE(Send(TextEvent("a")));
    EXPECT_FALSE(Send(Key(SDL_SCANCODE_RETURN)));
    Open("EnterProfileNameMenu");
    EXPECT_TRUE(MenuTextInputActive());
    s_bOverlayKeyboard = true;
    EXPECT_FALSE(MenuTextInputActive());
    EXPECT_FALSE(Send(TextEvent("a")));
    uint32_t queued[4];
    EXPECT_EQ(MenuTextInputQueued(queued, 4), 0);
}

TEST_F(MenuTextInput, TypedTextFillsTheEditAndBackspaceRepeatsButEnterDoesNot)
{
    Open("EnterProfileNameMenu");
    ASSERT_EQ(ActiveProfileEdit(nullptr), Edit());
    TypeText("abcd\xc3\xa9\xe2\x82\xac");   // e-acute is 0xE9, the euro sign is above 255
    EXPECT_FALSE(Send(Key(SDL_SCANCODE_A)));
    uint32_t typed[8];
    ASSERT_EQ(MenuTextInputQueued(typed, 8), 6);
    EXPECT_EQ(typed[4], 0xE9u);
    EXPECT_EQ(typed[5], 0x20ACu);
    Edit()->m_bUseCharList = true;   // takes e-acute
    MenuTextInputFrame();
    EXPECT_STREQ(Edit()->m_szText, "abcd\xe9");
    EXPECT_EQ(m_Calls, std::vector<std::string>({"start"}));

    // Backspace, held: the first press and two repeats each delete.
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_BACKSPACE)));
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_BACKSPACE, true)));
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_BACKSPACE, true)));
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_BACKSPACE, true)));
    MenuTextInputFrame();
    EXPECT_STREQ(Edit()->m_szText, "a");

    // Return, held: the repeat is not taken, so one confirmation; the text after it waits.
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_KP_ENTER)));
    EXPECT_FALSE(Send(Key(SDL_SCANCODE_RETURN, true)));
    TypeText("z");
    uint32_t queued[4];
    ASSERT_EQ(MenuTextInputQueued(queued, 4), 2);
    EXPECT_EQ(queued[0], kMenuTextEnter);
    EXPECT_EQ(queued[1], uint32_t('z'));
    MenuTextInputFrame();
    EXPECT_STREQ(Edit()->m_szText, "a");   // the queue ends at the enter and is emptied
    EXPECT_EQ(MenuTextInputQueued(queued, 4), 0);
}

TEST_F(MenuTextInput, AnEmptyNameOpensTheEmptyNameWindow)
{
    Open("EnterProfileNameMenu");
    MenuTextInputFrame();
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_RETURN)));
    MenuTextInputFrame();
    Frame(0.0f);
    EXPECT_EQ(Top(), "EmptyProfileNameMenu");
    // The entry gone, text input stops.
    MenuTextInputFrame();
    EXPECT_EQ(m_Calls, std::vector<std::string>({"start", "stop"}));
}

TEST_F(MenuTextInput, SixtyFiveEventsKeepSixtyFour)
{
    Open("EnterProfileNameMenu");
    std::string many(65, 'x');
    TypeText(many.c_str());
    EXPECT_TRUE(Send(Key(SDL_SCANCODE_BACKSPACE)));   // dropped, still taken
    uint32_t queued[80];
    EXPECT_EQ(MenuTextInputQueued(queued, 80), 64);
    EXPECT_EQ(queued[63], uint32_t('x'));
}

// Return taken by the name entry through the input system's event path: a real keyboard's switches
// a pad-mode player to keyboard prompts, the input script's own key events leave the mode alone.
TEST_F(MenuTextInput, AScriptedReturnKeepsThePadModeARealOneSwitchesIt)
{
    SettingsDefaults(Settings());
    inputtest::InstallFakeSeam();
    inputtest::ResetInputState();
    ZSysInputSDL* input = HostNew<ZSysInputSDL>();
    SysInput::instance = input;
    Open("EnterProfileNameMenu");
    const struct {
        SDL_KeyboardID which;
        int gamepadAfter;
    } rows[] = {{kInputScriptKeyboard, 1}, {1, 0}};
    for (const auto& row : rows) {
        m_pSys->m_bGamepadActive = 1;
        SDL_Event key = Key(SDL_SCANCODE_RETURN);
        key.key.which = row.which;
        InputHandleEvent(key);
        EXPECT_EQ(m_pSys->m_bGamepadActive, row.gamepadAfter) << row.which;
    }
    uint32_t queued[4];
    EXPECT_EQ(MenuTextInputQueued(queued, 4), 2) << "the entry took both";
    SysInput::instance = nullptr;
    HostDelete(input);
    inputtest::ResetInputState();
    InputSeamReset();
    SettingsDefaults(Settings());
}

TEST_F(MenuTextInput, TheNameSurvivesTheSwapToThePadEntryAndBack)
{
    Open("EnterProfileNameMenu");
    TypeText("Kai");
    MenuTextInputFrame();
    ASSERT_STREQ(Edit()->m_szText, "Kai");

    // A gamepad button: the pad entry opens and its keyboard gets the name.
    m_pSys->m_bGamepadActive = 1;
    MenuTextInputFrame();
    Frame(0.0f);
    ASSERT_EQ(Top(), "EnterProfileNamePadMenu");
    ASSERT_EQ(ActiveVirtualKeyboard(nullptr), Keys());
    EXPECT_FALSE(MenuTextInputActive());   // the pad types on it itself
    EXPECT_STREQ(Keys()->GetText().c_str(), "Kai");

    // On the pad keyboard: one more letter, then a key of the keyboard again.
    Keys()->m_iChars = 0;
    for (char c : std::string("Kaia"))
        Keys()->AddChar(uint8_t(c));
    m_pSys->m_bGamepadActive = 0;
    EXPECT_TRUE(MenuTextInputActive());
    MenuTextInputFrame();
    Frame(0.0f);
    ASSERT_EQ(Top(), "EnterProfileNameMenu");
    MenuTextInputFrame();
    EXPECT_STREQ(Edit()->m_szText, "Kaia");
}

TEST_F(MenuTextInput, AnEntryFreshFromTheProfileMenuStartsEmpty)
{
    Open("ProfileMenu");
    MenuTextInputFrame();
    Open("EnterProfileNameMenu");
    Edit()->Click('x', 0, m_pSystem);   // left over from an earlier visit
    MenuTextInputFrame();
    EXPECT_STREQ(Edit()->m_szText, "");
    TypeText("Rin");
    MenuTextInputFrame();
    ASSERT_STREQ(Edit()->m_szText, "Rin");

    // Fresh from the profile menu, the swap carries nothing over.
    Open("ProfileMenu");
    MenuTextInputFrame();
    Open("EnterProfileNameMenu");
    m_pSys->m_bGamepadActive = 1;
    MenuTextInputFrame();
    Frame(0.0f);
    ASSERT_EQ(Top(), "EnterProfileNamePadMenu");
    EXPECT_STREQ(Keys()->GetText().c_str(), "");
}

}  // namespace
