// The navigators, the window actions and the text entry elements, read from a menu text and run
// in a menu scene by the GUI system: focus hand-overs, window changes on a press or a timer,
// typed names and the on-screen keyboard.
#include "engine/foundation/globalcom.h"
#include "game/gui/desktop/menuhiddencoli.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/navigator.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/tests/menuscene.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowactions.h"
#include "host/input/sysinput.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/settings.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

namespace kvntest {
namespace {

// Elements of Main differ in one attribute at a time, so a test can blame a result on it: Mover
// and Still, for instance, part only in MoveFocus. The times are picked to be crossed by a few
// Frame calls, and Splash and OtherButton lead to the same window, so the top window's name tells
// whether a timer fired.
const char* const kWindows = R"(
<ColorSetDefinition Name="Default" />
<Window Name="Main">
  <GuiElement Type="OpenWindow" Name="ToOptions" Text="%Options" Window="Options" />
  <GuiElement Type="OpenWindow" Name="Mover" Text="%Mover" MoveButton="Down" MoveFocus="Shy" />
  <GuiElement Type="OpenWindow" Name="Still" Text="%Still" MoveButton="Down" />
  <GuiElement Type="OpenWindow" Name="Unlinked" Text="%Unlinked" Link="False" />
  <GuiElement Type="OpenWindow" Name="Shy" Text="%Shy" TakeFocus="False" />
  <GuiElement Type="OpenWindow" Name="Back" Text="%Back" Window="Main" RollBack="True" />
  <GuiElement Type="OpenWindow" Name="StartOnly" Text="%Start" Window="Options" ActivateButton="Start" />
  <GuiElement Type="QuitGame" Name="Quit" Text="%Quit" />
</Window>
<Window Name="Options">
  <GuiElement Type="CloseWindowOptions" Name="Done" Text="%Done" />
  <GuiElement Type="CloseWindow" Name="Close" Text="%Close" />
</Window>
<Window Name="Splash">
  <GuiElement Type="OpenWindowTimer" Name="Timer" Window="Options" Time="2" />
</Window>
<Window Name="OtherButton">
  <GuiElement Type="OpenWindowTimer" Name="Circle" Window="Options" Time="0.1" ActivateButton="Circle" />
</Window>
<Window Name="Unattended">
  <GuiElement Type="CloseTestWindowTimeout" Name="Timeout" Text="%Wait" Timeout="3" />
</Window>
)";

class MenuNavigators : public MenuScene {
protected:
    // The base scene comes first, because m_pSys and the menu reader are used right after it. The
    // gamepad flag is up only while the text is read.
    void SetUp() override
    {
        MenuScene::SetUp();
        m_pSys->m_bGamepadActive = 1;   // the activate buttons are read for the gamepad
        ReadMenu(kWindows);
        // Lowered again, so a test begins under keyboard prompts and raises the flag itself where
        // it wants the other kind. The activate button found while reading stays in the element.
        m_pSys->m_bGamepadActive = 0;
    }
    // A test may have pointed SysInput::instance at an object on its own stack, which is gone by
    // now, so the pointer is cleared before the base class takes the scene down. DisableMenuTimers
    // sits in a global store and would otherwise reach the timers of later tests.
    void TearDown() override
    {
        SysInput::instance = nullptr;
        g_GlobalCom.RemoveVal("DisableMenuTimers", 0);
        MenuScene::TearDown();
    }
    // Uses the found element without a check, so the name must be one from the menu text. A null
    // button is passed on as it is.
    ZBUTTON* Button(const char* name) { return Element<ZNavigator>(name)->m_pButton; }
    // With no window open the result is "", which equals none of the window names, so a comparison
    // fails instead of reading through null.
    const char* Top() const
    {
        const IWindowInterface* top = m_pSystem->GetTopWindow();
        return top ? top->GetName() : "";
    }
};

TEST_F(MenuNavigators, FocusMovesOnTheMoveButtonAndLinkAndTakeFocusDecide)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    ASSERT_NE(Button("Mover"), nullptr);
    EXPECT_EQ(Text(Button("Mover")), "Mover");   // "%" texts show without lookup
    m_pWindows->SetFocusedControl(Button("Mover"));
    Press(ZW_DOWN);
    EXPECT_EQ(Focused(), Button("Shy"));   // asked, so a TakeFocus "False" button takes it
    // Without MoveFocus the move button does nothing.
    m_pWindows->SetFocusedControl(Button("Still"));
    Press(ZW_DOWN);
    EXPECT_EQ(Focused(), Button("Still"));

    // The argument tells whether the focus is asked for. Link "False" refuses even then, TakeFocus
    // "False" refuses only when it is false, and an ordinary element such as Mover takes the focus
    // unasked. Mover is the last to accept, so its button has the focus at the end.
    EXPECT_FALSE(Element<ZNavigator>("Unlinked")->SetFocus(true));
    EXPECT_FALSE(Element<ZNavigator>("Shy")->SetFocus(false));
    EXPECT_TRUE(Element<ZNavigator>("Shy")->SetFocus(true));
    EXPECT_TRUE(Element<ZNavigator>("Mover")->SetFocus(false));
    EXPECT_EQ(Focused(), Button("Mover"));
}

TEST_F(MenuNavigators, WindowsOpenRollBackAndClose)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    m_pWindows->SetFocusedControl(Button("ToOptions"));
    Press(ZW_SELECT);
    EXPECT_STREQ(Top(), "Options");
    // Two open windows: Options was laid over Main and did not replace it, which is what lets the
    // close button below bring Main back.
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 2);
    // "CloseWindowOptions" is a close button.
    ASSERT_NE(dynamic_cast<ZCloseWindow*>(Element<IGUIElement>("Done")), nullptr);
    m_pWindows->SetFocusedControl(Button("Done"));
    Press(ZW_SELECT);
    EXPECT_STREQ(Top(), "Main");
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);

    // Roll back without PushWindow: back to Main, nothing pushed.
    ASSERT_TRUE(m_pSystem->OpenWindow("Options", true, false));
    // Runs the action on the element itself, without focus or key. Main and Options are open at
    // this point, so Main on top with a count of 1 means that Options was closed; a pushed second
    // Main would have left more than one.
    Element<ZOpenWindow>("Back")->Execute();
    EXPECT_STREQ(Top(), "Main");
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
}

TEST_F(MenuNavigators, StartElementsTakeSelectUnderKeyboardPrompts)
{
    inputtest::TestSysInput input;   // the keyboard prompts want an input system
    SysInput::instance = &input;
    // The button's name becomes ZW_START at reading time, which relies on the gamepad flag that
    // SetUp raises around ReadMenu.
    ASSERT_EQ(Element<ZNavigator>("StartOnly")->m_iActivateButton, ZW_START);
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    m_pSys->m_bGamepadActive = 1;   // gamepad prompts: select is not Start
    // The refused click has to come first: once a click succeeds, Options covers Main and the
    // check for Main could no longer hold.
    Element<ZOpenWindow>("StartOnly")->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_STREQ(Top(), "Main");
    m_pSys->m_bGamepadActive = 0;
    Element<ZOpenWindow>("StartOnly")->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_STREQ(Top(), "Options");
}

TEST_F(MenuNavigators, TimersFireAfterTheirTimeOnlyForTheirButton)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Splash", true, false));
    Frame(1.0f);
    Frame(1.0f);   // exactly 2 s: not yet past
    EXPECT_STREQ(Top(), "Splash");
    // Brings the sum to 2.034 s, past the Time of 2.
    Frame(0.034f);
    EXPECT_STREQ(Top(), "Options");
    // A timer has nothing to select, so it turns the focus down even when asked with true.
    EXPECT_FALSE(Element<ZOpenWindowTimer>("Timer")->SetFocus(true));

    // With another activate button a timer never fires.
    ASSERT_TRUE(m_pSystem->OpenWindow("OtherButton", true, true));
    // Ten seconds are a hundred times the Time of 0.1, so the wait cannot be what holds this timer
    // back.
    for (int i = 0; i < 10; ++i)
        Frame(1.0f);
    EXPECT_STREQ(Top(), "OtherButton");

    // DisableMenuTimers: on the first frame.
    ASSERT_TRUE(m_pSystem->OpenWindow("Splash", true, true));
    m_pSys->SetOption("DisableMenuTimers", "1");
    // A frame of 0 s adds nothing to the count, so Options comes up through the option and not
    // through the 2 s. The option is set after the window opened, so the timer has to read it
    // while running.
    Frame(0.0f);
    EXPECT_STREQ(Top(), "Options");
}

TEST_F(MenuNavigators, TestWindowClosesUnattendedAndOtherKeysAreSilent)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    // Opened with false as the last argument, the window lies over Main, which is the one to
    // reappear when the time is up.
    ASSERT_TRUE(m_pSystem->OpenWindow("Unattended", true, false));
    // Other keys close nothing; they silence the button sound in the scene's value store.
    CGlobalCom* before = g_pGlobalCom;
    // The sound flag is kept in whichever store g_pGlobalCom points to. The test lends it the
    // global one and puts the former pointer back before any frame runs.
    g_pGlobalCom = &g_GlobalCom;
    // Cleared first, so that a set flag afterwards can only come from the click.
    ControlSetButtonSoundOff(false);
    Element<ZCloseTestWindowTimeout>("Timeout")->Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_TRUE(ControlButtonSoundOff());
    // Cleared once more, because g_GlobalCom lives on after this test.
    ControlSetButtonSoundOff(false);
    g_pGlobalCom = before;
    EXPECT_STREQ(Top(), "Unattended");
    Frame(2.0f);
    EXPECT_STREQ(Top(), "Unattended");
    // 2.0 s stayed below the Timeout of 3; 3.5 s is past it, and the window goes without a key.
    Frame(1.5f);
    EXPECT_STREQ(Top(), "Main");
    // The count goes back to zero with the closing, so a later opening does not start with 3.5 s
    // already spent.
    EXPECT_FLOAT_EQ(Element<ZCloseTestWindowTimeout>("Timeout")->m_fElapsed, 0.0f);
}

TEST_F(MenuNavigators, AReopenedTestWindowCountsAfresh)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    ASSERT_TRUE(m_pSystem->OpenWindow("Unattended", true, false));
    // Stops half a second short of the Timeout, so that the window is closed by the press and not
    // by the time.
    Frame(2.5f);
    ASSERT_STREQ(Top(), "Unattended");
    m_pWindows->SetFocusedControl(Button("Timeout"));
    Press(ZW_SELECT);
    ASSERT_STREQ(Top(), "Main");
    ASSERT_TRUE(m_pSystem->OpenWindow("Unattended", true, false));
    // Had the earlier 2.5 s been kept, the sum would be 3.5 and the window would close here.
    // Counted afresh it is 1.0, and the next frame takes it to 3.1, past the limit.
    Frame(1.0f);
    EXPECT_STREQ(Top(), "Unattended");
    Frame(2.1f);
    EXPECT_STREQ(Top(), "Main");
}

TEST_F(MenuNavigators, QuitGameSetsTheQuitRequest)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    m_pWindows->SetFocusedControl(Button("Quit"));
    // A key other than select leaves the request alone, which also shows that the flag was clear
    // before the press that sets it.
    Press(ZW_DOWN);
    EXPECT_FALSE(m_pSys->m_bQuit);
    Press(ZW_SELECT);
    EXPECT_TRUE(m_pSys->m_bQuit);
}

TEST_F(MenuNavigators, HiddenHitListFollowsTheAttributeAndThePcMouseSetting)
{
    ZNavigator a, b;
    const char* on[] = {"MouseColiOnHiddenObjects", "True", nullptr};
    const char* off[] = {"MouseColiOnHiddenObjects", "False", nullptr};
    // The settings are shared by the whole test program, so the value found here is put back once
    // the checks on it are done.
    const bool pcMouse = Settings()->m_bPcMouse;
    Settings()->m_bPcMouse = true;
    a.readParams(on, &m_Defs);
    // Read a second time on purpose: a is entered once, and the count with b is 2, not 3.
    a.readParams(on, &m_Defs);
    b.readParams(on, &m_Defs);
    EXPECT_EQ(PortMouseColiOnHiddenCount(), 2);
    // Reading the attribute as "False" takes out this one element and leaves b listed.
    a.readParams(off, &m_Defs);
    EXPECT_FALSE(PortElementMouseColiOnHidden(&a));
    EXPECT_TRUE(PortElementMouseColiOnHidden(&b));
    Settings()->m_bPcMouse = false;
    // With the mouse setting off, even "True" does not keep b on the list.
    b.readParams(on, &m_Defs);
    EXPECT_FALSE(PortAnyMouseColiOnHidden());
    Settings()->m_bPcMouse = pcMouse;
    // A full list takes no more.
    std::vector<ZNavigator> many(70);
    // Elements are entered by address, so the vector has its full size from the start; growing it
    // would move them.
    for (ZNavigator& n : many)
        PortAddMouseColiOnHidden(&n);
    // The list holds 64, so the last 6 of the 70 are turned away, and their destruction finds
    // nothing to take out.
    EXPECT_EQ(PortMouseColiOnHiddenCount(), 64);
    many.clear();   // each leaves the list as it goes
    // a and b are still alive here, so zero also means that neither of them is left on the list.
    EXPECT_EQ(PortMouseColiOnHiddenCount(), 0);
}

// ---------------------------------------------------------------------------------------------

const char* const kEntry = R"(
<ColorSetDefinition Name="Default" />
<Window Name="Entry">
  <GuiElement Type="ZGuiEdit" Name="Short" TextLimit="3" Cursor="EditCursor" />
  <GuiElement Type="ZGuiEdit" Name="Secret" Password="True" Cursor="EditCursor" />
  <GuiElement Type="ZGuiEdit" Name="Narrow" PixelLimit="30" Cursor="EditCursor" />
  <GuiElement Type="ZGuiEdit" Name="Listed" UseCharList="True" />
  <GuiElement Type="ZGuiEdit" Name="Named" InfoText="%Name" Shadow="True" />
  <GuiElement Type="ZGuiEdit" Name="Huge" TextLimit="1000" />
</Window>
<Window Name="Keys">
  <GuiElement Type="ZGUIVirtualKeyboard" Name="Keyboard" TextLimit="4" />
  <GuiElement Type="OpenWindow" Name="Other" Text="%Other" />
</Window>
)";

class SDoneEdit : public ZGUIEdit {
public:
    // Counts the call and does not pass it on to the base class, so the test sees how often the
    // edit reports that it is finished.
    void Done() override { ++m_iDone; }
    int m_iDone = 0;
};

class MenuTextEntry : public MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        // Listens only while the menu is read, when the complaint about a too large TextLimit is
        // made. The lines are copied to m_Logged because the capture ends with this function.
        ScriptLogCapture capture;
        ReadMenu(kEntry);
        for (const auto& line : capture.m_Lines)
            m_Logged += line.second + "\n";
        ASSERT_TRUE(m_pSystem->OpenWindow("Entry", true, false));
    }
    // Walks the text as unsigned char: a Latin-1 letter such as 0xE9 must arrive as key 233, where
    // a signed char would make it negative.
    void Type(const char* name, const std::string& text)
    {
        for (unsigned char c : text)
            Element<ZGUIEdit>(name)->Click(c, 0, m_pSystem);
    }
    // What the button displays, as opposed to GetText, which gives what the edit keeps; stars,
    // UTF-8 and the cut tail make the two differ.
    std::string Shown(const char* name) { return Text(Element<ZGUIEdit>(name)->m_pButton); }
    std::string m_Logged;
};

TEST_F(MenuTextEntry, EditsTakeTheirLimitNoLeadingSpaceAndShowStars)
{
    Type("Short", "abcd");
    EXPECT_STREQ(Element<ZGUIEdit>("Short")->GetText().c_str(), "abc");
    // This key takes off the last character, so "abc" becomes "ab", and the display follows.
    Element<ZGUIEdit>("Short")->Click(12, 0, m_pSystem);
    EXPECT_STREQ(Element<ZGUIEdit>("Short")->GetText().c_str(), "ab");
    EXPECT_EQ(Shown("Short"), "ab");

    // Six keys leave three characters: both spaces and the '^' are refused, and one star stands
    // for each character kept.
    Type("Secret", " a b!^");
    EXPECT_STREQ(Element<ZGUIEdit>("Secret")->GetText().c_str(), "ab!");   // a space never, in a password
    EXPECT_EQ(Shown("Secret"), "***");
    Type("Narrow", " ab ");
    EXPECT_STREQ(Element<ZGUIEdit>("Narrow")->GetText().c_str(), "ab ");   // only a leading space is refused

    // The character list: Latin-1 letters yes, '.' and '~' no.
    Type("Listed", std::string("\xe9.~Z") + "\xdf");
    // Kept as one byte per letter. The display turns 0xE9 into C3 A9 and 0xDF into C3 9F.
    EXPECT_STREQ(Element<ZGUIEdit>("Listed")->GetText().c_str(), "\xe9Z\xdf");
    EXPECT_EQ(Shown("Listed"), "\xc3\xa9Z\xc3\x9f");   // shown as UTF-8
}

TEST_F(MenuTextEntry, ANarrowEditShowsTheTailOfItsText)
{
    // 'a' advances 10 pixels: a tail of three reaches the limit of 30.
    Element<ZGUIEdit>("Narrow")->m_iLength = 0;
    Element<ZGUIEdit>("Narrow")->m_szText[0] = '\0';
    Type("Narrow", "aaaaaa");
    EXPECT_EQ(Shown("Narrow"), "aaa");
    // The kerned pair "ab" is narrower: a tail of three no longer reaches 30.
    Type("Narrow", "b");
    // The pixel limit cuts the display and not the text: seven characters are kept. The tail grows
    // from the end until its width reaches the limit, so it may come out a little wider than 30.
    EXPECT_STREQ(Element<ZGUIEdit>("Narrow")->GetText().c_str(), "aaaaaab");
    EXPECT_EQ(Shown("Narrow"), "aaab");
}

TEST_F(MenuTextEntry, TextLimitIsCappedAtTheBufferAndDoneComesOnce)
{
    EXPECT_EQ(Element<ZGUIEdit>("Huge")->m_iTextLimit, 255);
    EXPECT_NE(m_Logged.find("menu: Huge: TextLimit 1000 is more than the 255 characters an edit keeps"), std::string::npos)
        << m_Logged;
    // Of 300 keys the last 45 are refused.
    Type("Huge", std::string(300, 'a'));
    EXPECT_EQ(Element<ZGUIEdit>("Huge")->GetText().size(), 255u);

    // Made by hand, since the menu text cannot name this type. It needs an id from m_Defs and its
    // own Setup before there is a button to take the focus.
    auto* edit = new SDoneEdit();
    edit->m_iId = m_Defs.AddGUIBase(edit, ZMenuElements::GUIBASE_Element);
    float at[2] = {0.0f, 0.0f};
    edit->Setup(at, Resources(), m_pLayer);
    ASSERT_NE(edit->m_pButton, nullptr);
    EXPECT_TRUE(edit->SetFocus(false));
    ASSERT_EQ(m_pSystem->GetElementInFocus(), edit);
    // The first update notices the focus. Neither may call Done, as the edit still has it.
    edit->Update(false);
    edit->Update(false);
    EXPECT_TRUE(edit->m_bFocused);
    EXPECT_EQ(edit->m_iDone, 0);
    m_pWindows->SetFocusedControl(Element<ZGUIEdit>("Short")->m_pButton);
    // Done belongs to the change from focused to not focused, so the second update without the
    // focus must not repeat it.
    edit->Update(false);
    edit->Update(false);
    EXPECT_EQ(edit->m_iDone, 1);
    // No window set this edit up, so none will release it; the test gives back what its Setup
    // took.
    edit->ReleaseResources(Resources());
}

TEST_F(MenuTextEntry, ANameTypedAfterItsLabelHasItsShadow)
{
    Type("Named", "ab");
    ZGUIEdit* edit = Element<ZGUIEdit>("Named");
    ASSERT_NE(edit->m_apLines[0], nullptr);
    // With an InfoText the button keeps the label, and the typed name goes to a line of its own.
    // The shadow is then looked for one unit to the right of that line.
    EXPECT_EQ(Text(edit->m_pButton), "Name");
    EXPECT_STREQ(edit->m_apLines[0]->GetText(), "ab");
    EXPECT_EQ(ShadowTextAt(edit->m_pButton, edit->m_apLines[0]->m_pBaseGeom->m_Pos[0] + 1.0f), "ab");
}

TEST_F(MenuTextEntry, TheKeyboardWalksItsGridAndSpecialKeys)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Keys", true, false));
    ZGUIVirtualKeyboard* keys = Element<ZGUIVirtualKeyboard>("Keyboard");
    ASSERT_NE(keys->m_pGroup, nullptr);
    EXPECT_EQ(m_pSystem->Layer(ZXMLGUISystem::LAYER_Windows).m_lRecieveAllCount, 1u);
    // Every key reaches it through the receive-all list, whatever has the focus.
    keys->m_iRow = 5;
    // Column 9 is the last of its row. Right leads from there to the special keys, entered at
    // Delete, and right again to column 0 of the same row.
    keys->m_iColumn = 9;
    m_pSystem->OnKeyPress(ZW_RIGHT);
    EXPECT_TRUE(keys->m_bSpecial);
    EXPECT_EQ(keys->m_iSpecialKey, ZGUIVirtualKeyboard::KEY_Delete);
    m_pSystem->OnKeyPress(ZW_RIGHT);
    EXPECT_FALSE(keys->m_bSpecial);
    EXPECT_EQ(keys->m_iColumn, 0);
    EXPECT_EQ(keys->m_iRow, 5);

    // Space is ignored while nothing is typed.
    keys->Click(ZW_LEFT, 0, m_pSystem);
    keys->Click(ZW_UP, 0, m_pSystem);   // delete -> space
    ASSERT_EQ(keys->m_iSpecialKey, ZGUIVirtualKeyboard::KEY_Space);
    keys->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(keys->m_iChars, 0);

    // Capitals, then row 1, column 0: "A"; wrapping rows up from 0 reaches 7.
    keys->Click(ZW_UP, 0, m_pSystem);
    keys->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_TRUE(keys->m_bCaps);
    keys->Click(ZW_RIGHT, 0, m_pSystem);   // caps key: rows 0 and 1, row 2 becomes 0
    EXPECT_EQ(keys->m_iRow, 0);
    // From row 0 to row 1, whose first capital is "A".
    keys->Click(ZW_DOWN, 0, m_pSystem);
    keys->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_STREQ(keys->GetText().c_str(), "A");
    // Row 1 to 0, then round to 7, so the grid has eight rows.
    keys->Click(ZW_UP, 0, m_pSystem);
    keys->Click(ZW_UP, 0, m_pSystem);
    EXPECT_EQ(keys->m_iRow, 7);
    keys->Click(ZW_SELECT, 0, m_pSystem);   // row 7, column 0 of the capitals: U+00D3
    // The keyboard keeps its text as UTF-8, unlike the edits: U+00D3 is stored as C3 93, and
    // m_iChars counts it as one character.
    EXPECT_STREQ(keys->GetText().c_str(), "A\xc3\x93");
    ZLINEOBJ* line = IGUIElement::GetFirstLineObj(keys->m_pText);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetText(), "A\xc3\x93");
    // Two characters are there already, so only two of these five presses are taken.
    for (int i = 0; i < 5; ++i)
        keys->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(keys->m_iChars, 4);   // TextLimit
    m_pSystem->CloseWindow(false);
    // Closing has to take the keyboard off the receive-all list, or keys would go on reaching an
    // element whose group is gone. The element itself outlives its window.
    EXPECT_EQ(m_pSystem->Layer(ZXMLGUISystem::LAYER_Windows).m_lRecieveAllCount, 0u);
    EXPECT_EQ(keys->m_pGroup, nullptr);
}

}  // namespace
}  // namespace kvntest
