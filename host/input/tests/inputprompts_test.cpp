// Button prompts: key, mouse and pad labels, the choice between keyboard and pad prompts, the
// user's keys behind pad buttons, and the label tables.
#include "host/input/actionmanager.h"
#include "host/input/gameplaykeys.h"
#include "host/input/inputprompts.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace inputtest;

namespace {

// The manager is made with the program's default texts, so tests can ask for actions such as
// ReloadWeapon without binding them. Each test starts on keyboard prompts because no gamepad is
// marked active.
class InputPrompts : public DesktopInputTest {
protected:
    void SetUp() override
    {
        DesktopInputTest::SetUp();
        MakeInput();
        Action::Initialize();
        m_System.m_bGamepadActive = 0;
    }
    void TearDown() override
    {
        Action::Free();
        DesktopInputTest::TearDown();
    }
    // Lets EXPECT_EQ compare the characters and not the pointers, and gives a null label a text of
    // its own that can be expected.
    static std::string Text(const char* s) { return s ? s : "(null)"; }
};

TEST_F(InputPrompts, KeyAndMouseLabelsOfActions)
{
    // PromptCross and ZW_PromptCross have the same binding and differ only in the prefix, which
    // changes the choice of key further down.
    ASSERT_TRUE(Action::instance->AddBindings("PromptCross=hold(gc,cross);PromptWheel=hold(ms,wheeldn);"
                                              "ZW_PromptCross=hold(gc,cross);PromptNothing=hold(gc,leftx);"));
    // These two come straight from the default texts, tap(kb,r) and hold(ms,left).
    EXPECT_EQ(Text(InputPromptKeyText("ReloadWeapon")), "[R]");
    EXPECT_EQ(Text(InputPromptKeyText("FireWeapon")), "[LEFT CLICK]");
    EXPECT_EQ(Text(InputPromptKeyText("PromptWheel")), "[WHEEL DOWN]");
    EXPECT_EQ(Text(InputPromptLabel("ReloadWeapon")), "[R]");
    EXPECT_EQ(Text(InputPromptKeyText(nullptr)), "(null)");

    // An action bound only to the pad's cross shows the user's key of action 6, preferring a
    // key that is not one of the player's own.
    Settings()->m_alKeys[6][0] = SDL_SCANCODE_F7;
    Settings()->m_alKeys[6][1] = SDL_SCANCODE_F8;
    EXPECT_EQ(Text(InputPromptKeyText("PromptCross")), "[F7]");
    InputRegisterGameplayKey(SDL_SCANCODE_F7);
    // F7 is now one of the player's own keys, so the second slot is preferred.
    EXPECT_EQ(Text(InputPromptKeyText("PromptCross")), "[F8]");
    EXPECT_EQ(Text(InputPromptKeyText("ZW_PromptCross")), "[F7]");  // ZW_ actions take the first key
    InputRegisterGameplayKey(SDL_SCANCODE_F8);
    // With both keys taken by the player there is no better choice, and the first slot wins again.
    EXPECT_EQ(Text(InputPromptKeyText("PromptCross")), "[F7]");
    // Zero means no key, so the second slot is used for both actions, even though F8 is registered
    // as the player's.
    Settings()->m_alKeys[6][0] = 0;
    EXPECT_EQ(Text(InputPromptKeyText("PromptCross")), "[F8]");
    EXPECT_EQ(Text(InputPromptKeyText("ZW_PromptCross")), "[F8]");
    // A pad button name the manager does not know: the first key of its action, else the second.
    EXPECT_EQ(Text(InputPromptKeyText("cross")), "[F8]");
    EXPECT_EQ(Text(InputPromptKeyText("triangle")), "[G]");
    EXPECT_EQ(Text(InputPromptKeyText("square")), "(null)");  // no key
    EXPECT_EQ(Text(InputPromptKeyText("nosuchthing")), "(null)");

    // On the gamepad there are no key prompts.
    m_System.m_bGamepadActive = 1;
    // The bindings have not changed; the active gamepad alone turns the key prompts off.
    EXPECT_FALSE(InputKeyboardPrompts());
    EXPECT_EQ(Text(InputPromptKeyText("ReloadWeapon")), "(null)");
}

TEST_F(InputPrompts, PadLabelsFollowTheButtonStyle)
{
    m_System.m_bGamepadActive = 1;
    ASSERT_TRUE(Action::instance->AddBindings("PromptCross=hold(gc,cross);"));
    // The name comes from the binding and is asked for before any button style is set.
    EXPECT_EQ(Text(InputPromptPadName("PromptCross")), "cross");
    Settings()->m_eButtonIcons = ICONS_PLAYSTATION;
    EXPECT_EQ(Text(InputPromptPadLabel("cross")), "(null)");  // the game's own text names it
    EXPECT_EQ(Text(InputPromptLabel("PromptCross")), "(null)");
    Settings()->m_eButtonIcons = ICONS_AUTO;                   // no gamepad open: PlayStation
    EXPECT_EQ(Text(InputPromptPadLabel("cross")), "(null)");
    Settings()->m_eButtonIcons = ICONS_XBOX;
    // The last two rows show that upper and lower case do not matter and that an unknown name
    // gives null.
    const struct {
        const char* name;
        const char* label;
    } xbox[] = {{"cross", "[A]"},    {"circle", "[B]"},  {"square", "[X]"},    {"triangle", "[Y]"},
                {"left2", "[LT]"},   {"right2", "[RT]"}, {"left1", "[LB]"},    {"right1", "[RB]"},
                {"select", "[BACK]"}, {"start", "[START]"}, {"leftstick", "[LS]"}, {"rightstick", "[RS]"},
                {"up", "[UP]"},      {"left", "[LEFT]"}, {"CROSS", "[A]"},     {"nope", "(null)"}};
    for (const auto& x : xbox)
        EXPECT_EQ(Text(InputPromptPadLabel(x.name)), x.label) << x.name;
    EXPECT_EQ(Text(InputPromptLabel("PromptCross")), "[A]");
    // The label follows the user's pad mapping: -1 is no button, and 40 lies beyond the 28 that
    // have an entry, so neither has a label.
    Settings()->m_alPad[6] = -1;
    EXPECT_EQ(Text(InputPromptPadLabel("cross")), "(null)");
    Settings()->m_alPad[6] = 40;
    EXPECT_EQ(Text(InputPromptPadLabel("cross")), "(null)");
}

TEST_F(InputPrompts, LabelTables)
{
    // Keys that do the same job share a label: both Enter keys (40 and 88) and the left and right
    // Ctrl, Shift and Alt. Below 1 and from 512, the size of SDL's scancode range, there is none.
    const struct {
        int scancode;
        const char* label;
    } keys[] = {{40, "ENTER"}, {88, "ENTER"}, {41, "ESC"}, {42, "BACKSPACE"}, {43, "TAB"}, {44, "SPACE"},
                {79, "RIGHT"}, {80, "LEFT"}, {81, "DOWN"}, {82, "UP"}, {224, "CTRL"}, {228, "CTRL"},
                {225, "SHIFT"}, {229, "SHIFT"}, {226, "ALT"}, {230, "ALT"}, {SDL_SCANCODE_R, "R"},
                {SDL_SCANCODE_F12, "F12"}, {SDL_SCANCODE_KP_PLUS, "KEYPAD +"}, {0, nullptr}, {-3, nullptr},
                {512, nullptr}};
    for (const auto& k : keys)
        EXPECT_EQ(Text(KeyPrompt(k.scancode)), Text(k.label)) << k.scancode;
    // The index is SDL's gamepad button number from 0 to 25, followed by the two triggers as 26
    // and 27. Null marks buttons without a label, such as the guide button at 5.
    const char* ps[28] = {"CROSS", "CIRCLE", "SQUARE", "TRIANGLE", "SELECT", nullptr, "START", "L3", "R3", "L1",
                          "R1", "UP", "DOWN", "LEFT", "RIGHT", nullptr, nullptr, nullptr, nullptr, nullptr,
                          "TOUCHPAD", nullptr, nullptr, nullptr, nullptr, nullptr, "L2", "R2"};
    for (int v = 0; v < 28; ++v)
        EXPECT_EQ(Text(PlayStationLabel(v)), Text(ps[v])) << v;
    // One step outside the table on either side must give null and not read past it.
    EXPECT_EQ(PlayStationLabel(-1), nullptr);
    EXPECT_EQ(PlayStationLabel(28), nullptr);
    EXPECT_EQ(ButtonLabel(SDL_GAMEPAD_TYPE_XBOX360, -1), nullptr);
    EXPECT_EQ(ButtonLabel(SDL_GAMEPAD_TYPE_XBOX360, 28), nullptr);
    EXPECT_EQ(ButtonLabel(SDL_GAMEPAD_TYPE_XBOX360, 5), nullptr);   // the guide button
    EXPECT_EQ(Text(ButtonLabel(SDL_GAMEPAD_TYPE_PS4, 0)), "(null)");  // SDL calls it CROSS there

    // Several kinds may share a button, as 1 and 21 do with circle. The labels here come without
    // brackets.
    const struct {
        int kind;
        const char* playstation;
        const char* xbox;
    } modern[] = {{1, "CIRCLE", "B"}, {21, "CIRCLE", "B"}, {7, "SQUARE", "X"}, {42, "SQUARE", "X"},
                  {10, "R1", "RB"},   {12, "DOWN", "DOWN"}, {14, "UP", "UP"},   {17, "TRIANGLE", "Y"},
                  {3, "CROSS", "A"}};
    for (const auto& m : modern) {
        Settings()->m_eButtonIcons = ICONS_PLAYSTATION;
        EXPECT_EQ(Text(InputModernActionButton(m.kind)), m.playstation) << m.kind;
        Settings()->m_eButtonIcons = ICONS_XBOX;
        EXPECT_EQ(Text(InputModernActionButton(m.kind)), m.xbox) << m.kind;
    }
    // 30 is outside the 28 labelled buttons, so kind 3, which goes through the mapping of cross,
    // has no label to show in either style.
    Settings()->m_alPad[6] = 30;
    EXPECT_EQ(Text(InputModernActionButton(3)), "A");  // fallback letter
    Settings()->m_eButtonIcons = ICONS_PLAYSTATION;
    EXPECT_EQ(Text(InputModernActionButton(3)), "A");
}

TEST_F(InputPrompts, PromptsAreCutAt31Characters)
{
    const char* saved = SDL_GetScancodeName(SDL_SCANCODE_F9);
    // Static because SDL keeps the pointer it is given and does not copy the name.
    static const char kLong[] = "a very long name given to a key by its keyboard layout";
    ASSERT_TRUE(SDL_SetScancodeName(SDL_SCANCODE_F9, kLong));
    Settings()->m_alKeys[4][0] = SDL_SCANCODE_F9;
    // Copied into a string before the key gets its old name back.
    const std::string prompt = Text(InputPromptKeyText("triangle"));
    SDL_SetScancodeName(SDL_SCANCODE_F9, saved);
    EXPECT_EQ(prompt.size(), 31u);
    // The limit counts the opening bracket, so 30 characters of the name remain and the closing
    // bracket is lost.
    EXPECT_EQ(prompt, "[A VERY LONG NAME GIVEN TO A KE");
}

TEST_F(InputPrompts, KeyboardOverrideFromTheEnvironment)
{
    // The environment outranks the active gamepad, and the value is accepted with a capital
    // letter.
    setenv("KELVANE_PROMPTS", "Keyboard", 1);
    m_System.m_bGamepadActive = 1;
    EXPECT_TRUE(InputKeyboardPrompts());
    EXPECT_EQ(Text(InputPromptKeyText("ReloadWeapon")), "[R]");
}

TEST_F(InputPrompts, PadOverrideFromTheEnvironment)
{
    // The other direction: pad prompts are forced although no gamepad is active, so key texts are
    // null.
    setenv("KELVANE_PROMPTS", "1", 1);
    m_System.m_bGamepadActive = 0;
    EXPECT_FALSE(InputKeyboardPrompts());
    EXPECT_EQ(Text(InputPromptKeyText("ReloadWeapon")), "(null)");
}

}  // namespace
