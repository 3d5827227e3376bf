// The desktop keyboard, mouse and game-controller devices read through the input seam: key,
// mouse and pad names, remapped and native keys, menu text input, video-skip suppression, the
// wheel steps, keys against the stick, the inactivity callback and the gamepad-or-keyboard
// decision.
#include "host/frametimingstate.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/gameplaykeys.h"
#include "host/input/inputscript.h"
#include "host/input/inputshared.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/mousedevicesdl.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace inputtest;

namespace {

// Names and numbers are what bindings are stored and looked up by, so both are pinned here. Device
// 0 is the pad, 1 the mouse and 2 the keyboard.
TEST_F(DesktopInputTest, DeviceNamesNumbersAndControlNames)
{
    MakeInput();
    EXPECT_EQ(m_pInput->GetDevice(0), static_cast<ZInputDevice*>(m_pInput->m_pGameControl));
    EXPECT_EQ(m_pInput->GetDevice(1), static_cast<ZInputDevice*>(m_pInput->m_pMouse));
    EXPECT_EQ(m_pInput->GetDevice(2), static_cast<ZInputDevice*>(m_pInput->m_pKeyboard));
    EXPECT_STREQ(m_pInput->m_pGameControl->GetName(), "PS2GameController");
    EXPECT_STREQ(m_pInput->m_pMouse->GetName(), "SDLMouse");
    EXPECT_STREQ(m_pInput->m_pKeyboard->GetName(), "SDLKeyboard");
    EXPECT_EQ(m_pInput->DeviceType(0), SysInput::eGameController);
    EXPECT_EQ(m_pInput->DeviceType(1), SysInput::eMouse);
    EXPECT_EQ(m_pInput->DeviceType(2), SysInput::eKeyboard);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalCount(), 16);
    EXPECT_EQ(m_pInput->m_pGameControl->AnalogCount(), 4);
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalCount(), 512);
    EXPECT_EQ(m_pInput->m_pMouse->DigitalCount(), 7);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogCount(), 3);
    EXPECT_TRUE(m_pInput->IsControllerConnected(0));
    EXPECT_TRUE(m_pInput->IsControllerConnected(2));
    EXPECT_FALSE(m_pInput->IsControllerConnected(3));

    // Keyboard numbers are SDL scancodes, so "a" is 4 and "1" is 30. Several names may share a
    // control, such as "esc" and "escape". Lookup is case sensitive, so "A" gives -1, just like
    // "f13", which has no name.
    const struct {
        int device;
        const char* name;
        int control;
    } digital[] = {
        {2, "a", 4}, {2, "z", 29}, {2, "1", 30}, {2, "9", 38}, {2, "0", 39}, {2, "f1", 58}, {2, "f12", 69},
        {2, "num1", 89}, {2, "num9", 97}, {2, "num0", 98}, {2, "space", 44}, {2, "spc", 44}, {2, "esc", 41},
        {2, "escape", 41}, {2, "return", 40}, {2, "enter", 40}, {2, "tab", 43}, {2, "backspace", 42},
        {2, "lctrl", 224}, {2, "rctrl", 228}, {2, "lshift", 225}, {2, "rshift", 229}, {2, "lalt", 226},
        {2, "ralt", 230}, {2, "up", 82}, {2, "down", 81}, {2, "left", 80}, {2, "right", 79}, {2, "pause", 72},
        {2, "insert", 73}, {2, "delete", 76}, {2, "home", 74}, {2, "end", 77}, {2, "pgup", 75}, {2, "pgdn", 78},
        {2, "numenter", 88}, {2, "capslock", 57}, {2, "f13", -1}, {2, "A", -1},
        {1, "left", 0}, {1, "right", 1}, {1, "middle", 2}, {1, "mb4", 3}, {1, "mb5", 4}, {1, "wheelup", 5},
        {1, "wheeldown", 6}, {1, "wheeldn", 6},
        {0, "left2", 0}, {0, "right2", 1}, {0, "left1", 2}, {0, "right1", 3}, {0, "triangle", 4},
        {0, "circle", 5}, {0, "cross", 6}, {0, "square", 7}, {0, "select", 8}, {0, "leftstick", 9},
        {0, "rightstick", 10}, {0, "start", 11}, {0, "up", 12}, {0, "right", 13}, {0, "down", 14},
        {0, "left", 15},
    };
    for (const auto& d : digital)
        EXPECT_EQ(m_pInput->GetDevice(d.device)->DigitalId(d.name), d.control) << d.device << " " << d.name;
    const struct {
        int device;
        const char* name;
        int control;
    } analog[] = {{1, "x", 0}, {1, "y", 1}, {1, "z", 2}, {1, "wheel", 2},
                  {0, "leftx", 0}, {0, "lefty", 1}, {0, "rightx", 2}, {0, "righty", 3}};
    for (const auto& a : analog)
        EXPECT_EQ(m_pInput->GetDevice(a.device)->AnalogId(a.name), a.control) << a.name;
    // The pad's controls 16 to 31 repeat the names of 0 to 15 as a second set: 22 is 16 + 6 and
    // reads cross, 31 is 16 + 15 and reads left.
    EXPECT_STREQ(m_pInput->m_pGameControl->DigitalName(22), "cross");
    EXPECT_STREQ(m_pInput->m_pGameControl->DigitalName(31), "left");
}

TEST_F(DesktopInputTest, ARemappedKeyNeverReachesTheKeyboardButPressesItsPadButton)
{
    // Set before MakeInput, so the devices are created with the changed binding in place. Row 6 is
    // the action for cross.
    Settings()->m_alKeys[6][0] = SDL_SCANCODE_K;  // cross on K instead of E
    MakeInput();
    Key(SDL_SCANCODE_K, true);
    UpdateAt(10034);
    // The key must be hidden from the keyboard device as well as from its any-key flag, or K would
    // do its own job in the game on top of pressing cross.
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_K), 0);
    EXPECT_EQ(m_pInput->m_pKeyboard->m_bAnyKeyDown, 0);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(6), 1);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(22), 1);  // not a key of the player's own block
    EXPECT_TRUE(InputIsRemappedKey(SDL_SCANCODE_K));
    // The old key is free again: E is no longer bound to cross, so it does not count as remapped.
    EXPECT_FALSE(InputIsRemappedKey(SDL_SCANCODE_E));
}

TEST_F(DesktopInputTest, ANativeKeyBoundToCrossPressesOnlyTheFirstSet)
{
    // Registering E tells the input code that the game itself reads this key. The key then stays
    // visible on the keyboard and presses cross in the first set (6), but not in the second (22),
    // unlike the remapped K above.
    InputRegisterGameplayKey(SDL_SCANCODE_E);
    MakeInput();
    Key(SDL_SCANCODE_E, true);
    UpdateAt(10034);
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_E), 1);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(6), 1);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(22), 0);
}

TEST_F(DesktopInputTest, TextInputLetsOnlyTheArrowsAndEscapeThrough)
{
    MakeInput();
    FakeWorld().m_bTextInput = true;
    const struct {
        int scancode;
        int expected;
    } keys[] = {{SDL_SCANCODE_A, 0},     {SDL_SCANCODE_RETURN, 0}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_RIGHT, 1},
                {SDL_SCANCODE_LEFT, 1},  {SDL_SCANCODE_DOWN, 1},   {SDL_SCANCODE_UP, 1},     {SDL_SCANCODE_HOME, 0}};
    // The keys go down together, so one update shows that the filter works key by key and does not
    // shut out the whole keyboard.
    for (const auto& k : keys)
        Key(k.scancode, true);
    UpdateAt(10034);
    for (const auto& k : keys)
        EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(k.scancode), k.expected) << k.scancode;
    // The overlay taking the keyboard silences everything.
    FakeWorld().m_bOverlayKeyboard = true;
    UpdateAt(10068);
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_UP), 0);
    EXPECT_EQ(m_pInput->m_pKeyboard->m_bAnyKeyDown, 0);
}

TEST_F(DesktopInputTest, AfterAVideoSkipEscapeAndCrossStayUpUntilLetGo)
{
    MakeInput();
    FakeWorld().m_pFocus = FakeWindow();
    // The end tick is exclusive: the first line holds cross on ticks 0 to 2 and the second on 6
    // and 7. In between it is up long enough to count as let go.
    Script("0 3 cross\n6 8 cross\n");
    Key(SDL_SCANCODE_ESCAPE, true);
    UpdateAt(10034);  // tick 0
    ASSERT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_ESCAPE), 1);
    ASSERT_EQ(m_pInput->m_pGameControl->DigitalState(22), 1);
    EXPECT_TRUE(InputVideoSkipKey());
    // Takes effect on the current state at once, without another update, and on both sets of pad
    // buttons. Otherwise the press that skipped the video would also act on what follows.
    InputConsumeVideoSkipKey();
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_ESCAPE), 0);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(6), 0);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(22), 0);

    std::vector<int> escape;
    std::vector<int> cross;
    for (int tick = 1; tick < 9; ++tick) {
        // Escape stays down on ticks 1 to 3, is up on 4 and 5 and is pressed again from 6 on. The
        // held part must read 0 and the new press 1, starting with the sixth entry of the list.
        Key(SDL_SCANCODE_ESCAPE, tick < 4 || tick > 5);
        UpdateAt(10034 + 34 * tick);
        escape.push_back(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_ESCAPE));
        // Adds both sets, so 2 means that cross is down in each of them and 1 would show that they
        // disagree.
        cross.push_back(m_pInput->m_pGameControl->DigitalState(6) + m_pInput->m_pGameControl->DigitalState(22));
    }
    EXPECT_EQ(escape, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(cross, (std::vector<int>{0, 0, 0, 0, 0, 2, 2, 0}));
}

TEST_F(DesktopInputTest, WheelNotchesBecomePressReleasePairsOfAtMostEightSteps)
{
    FakeWorld().m_pFocus = FakeWindow();
    MakeInput();
    // Samples the wheel-up button once per frame and writes each result as a digit, so a run of
    // presses and releases can be compared as one string.
    auto samples = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            m_pInput->BeginFrame();
            s += char('0' + m_pInput->m_pMouse->DigitalState(5));
        }
        return s;
    };
    m_pInput->BeginFrame();  // the first sample captures the window
    for (int i = 0; i < 3; ++i)
        Wheel(1.0f);
    // A notch has no duration, so each becomes one frame down and one frame up. Three notches need
    // six frames, and the seventh is idle.
    EXPECT_EQ(samples(7), "1010100");
    // Twelve notches arrive, but no more than eight may wait. Eight pairs take 16 frames, so the
    // 20 samples are enough to show a ninth press if there were one.
    for (int i = 0; i < 12; ++i)
        Wheel(3.0f);  // clamped to one notch each
    const std::string twelve = samples(20);
    EXPECT_EQ(std::count(twelve.begin(), twelve.end(), '1'), 8) << twelve;
    // Part notches add up: 0.4 and 0.8 give no step, 1.2 gives one and leaves 0.2 for later.
    Wheel(0.4f);
    EXPECT_EQ(samples(1), "0");
    Wheel(0.4f);
    EXPECT_EQ(samples(1), "0");
    Wheel(0.4f);
    EXPECT_EQ(samples(2), "10");
    // Downwards (the 0.2 left over from above is used up first), and the wheel axis follows.
    Wheel(-1.0f);
    // From the remaining 0.2 the first notch down reaches -0.8 and gives no step. This one reaches
    // -1.8, which gives a single step down.
    Wheel(-1.0f);
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(6), 1);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(2), -1.0f);
    // Without a captured window pending steps are dropped.
    Wheel(1.0f);
    Wheel(1.0f);
    // Losing the focus ends the capture, and steps still waiting are thrown away instead of being
    // played when the window comes back.
    FakeWorld().m_pFocus = nullptr;
    EXPECT_EQ(samples(3), "000");
}

TEST_F(DesktopInputTest, HugeScriptWheelAmountsAndOutOfRangeValuesStayInBounds)
{
    FakeWorld().m_pFocus = FakeWindow();
    MakeInput();
    m_pInput->BeginFrame();  // captures the window
    ZMouseDeviceSDL* mouse = m_pInput->m_pMouse;
    // AddWheel is called directly here, without the one-notch clamp that Wheel showed above, so
    // 2.5 gives two steps. Huge amounts stop at eight, while infinities and NaN give none. The
    // remainder must stay below 1, or it would poison later notches.
    const struct {
        float amount;
        int up, down;
    } wheel[] = {{1e30f, 8, 0}, {-3e38f, 0, 8}, {2.5f, 2, 0}, {-2.5f, 0, 2},
                 {INFINITY, 0, 0}, {-INFINITY, 0, 0}, {NAN, 0, 0}};
    for (const auto& w : wheel) {
        // Cleared for each row, so that the remainder and waiting steps of one amount do not count
        // towards the next.
        mouse->m_fWheelAccum = 0.0f;
        mouse->m_iWheelUpPending = mouse->m_iWheelDownPending = 0;
        mouse->AddWheel(w.amount);
        EXPECT_EQ(mouse->m_iWheelUpPending, w.up) << w.amount;
        EXPECT_EQ(mouse->m_iWheelDownPending, w.down) << w.amount;
        EXPECT_TRUE(std::fabs(mouse->m_fWheelAccum) < 1.0f) << w.amount;
    }

    ZGameControlDeviceSDL* pad = m_pInput->m_pGameControl;
    // The rows build on each other, because setting one motor leaves the other alone: the low
    // motor keeps 0.25 from the fourth row to the end. Amounts are clamped to 0 to 1, NaN becomes
    // 0, and motor 2 does not exist and changes nothing.
    const struct {
        int motor;
        float amount, low, high;
    } rumble[] = {{0, NAN, 0.0f, 0.0f}, {0, -1.0f, 0.0f, 0.0f}, {0, 2.0f, 1.0f, 0.0f}, {0, 0.25f, 0.25f, 0.0f},
                  {1, NAN, 0.25f, 0.0f}, {1, 1.0f, 0.25f, 1.0f}, {2, 0.75f, 0.25f, 1.0f}};
    for (const auto& r : rumble) {
        pad->RumbleSetPitch(r.motor, r.amount);
        EXPECT_EQ(pad->m_fRumbleLow, r.low) << r.motor << " " << r.amount;
        EXPECT_EQ(pad->m_fRumbleHigh, r.high) << r.motor << " " << r.amount;
    }

    // A pad left alone for longer than the counter holds stays at its largest value.
    UpdateAt(m_lNow + 34);
    // Ten short of the largest value, so adding the 34 of the next update would overflow the
    // signed counter and make the pad look freshly used.
    pad->m_iInactiveTime = INT32_MAX - 10;
    UpdateAt(m_lNow + 34);
    EXPECT_EQ(pad->m_iInactiveTime, INT32_MAX);
}

TEST_F(DesktopInputTest, MouseMotionIsScaledAndCaptureRefusalIsReported)
{
    FakeWorld().m_pFocus = FakeWindow();
    Settings()->m_fMouseSensitivity = 2.0f;
    Settings()->m_bInvertMouseY = true;
    MakeInput();
    // The sensitivity of 2 and this scale of 0.5 cancel out, so 3 is expected to stay 3. The 4
    // changes its sign because the vertical axis is inverted.
    InputSetLookScale(0.5f);
    // This frame captures the window. Motion is fed in afterwards, since it counts for the game
    // once the capture is in place.
    m_pInput->BeginFrame();
    FakeWorld().m_afMouseMotion[0] = 3.0f;
    FakeWorld().m_afMouseMotion[1] = 4.0f;
    FakeWorld().m_lMouseButtons = SDL_BUTTON_LMASK;
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(0), 3.0f);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(1), -4.0f);
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(0), 1);
    EXPECT_EQ(m_pInput->m_pMouse->m_bActivity, 1);

    // Refused relative mode: nothing captured, only the right button counts.
    m_pInput->m_pMouse->SetCaptured(nullptr);
    // The capture was released on the line above, so the next frame has to ask for it again and is
    // turned down.
    FakeWorld().m_bRelativeRefused = true;
    FakeWorld().m_lMouseButtons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    FakeWorld().m_afMouseMotion[0] = 5.0f;
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->m_pCaptured, nullptr);
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(0), 0);
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(1), 1);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(0), 0.0f);
}

TEST_F(DesktopInputTest, ARefusedRelativeModeIsLoggedOncePerWindowNotEveryFrame)
{
    FakeWorld().m_pFocus = FakeWindow();
    FakeWorld().m_bRelativeRefused = true;
    MakeInput();
    // Created after the input system, so the counts cover the frames below.
    hosttest::LogCapture log;
    // Five frames run with the mode refused, yet there must be one message and not five.
    for (int i = 0; i < 5; ++i)
        m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->m_pCaptured, nullptr);
    EXPECT_EQ(log.Count("mouse: relative mode unavailable: "), 1) << log.All();
    // Once a capture has worked, a later refusal is news again.
    FakeWorld().m_bRelativeRefused = false;
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->m_pCaptured, FakeWindow());
    // Releases the window by hand, so that the next frame must try to capture again and meets the
    // new refusal. Two frames follow, and the total rises by one, from 1 to 2.
    m_pInput->m_pMouse->SetCaptured(nullptr);
    FakeWorld().m_bRelativeRefused = true;
    m_pInput->BeginFrame();
    m_pInput->BeginFrame();
    EXPECT_EQ(log.Count("mouse: relative mode unavailable: "), 2) << log.All();
}

TEST_F(DesktopInputTest, MenusWantingTheMouseGetItsMotionWhileNothingIsCaptured)
{
    FakeWorld().m_pFocus = FakeWindow();
    MakeInput();
    m_pInput->BeginFrame();
    // The test needs a real change from captured to free, so it stops here if the capture did not
    // happen.
    ASSERT_NE(m_pInput->m_pMouse->m_pCaptured, nullptr);
    FakeWorld().m_bMenuMouse = true;
    FakeWorld().m_afMouseMotion[0] = 3.0f;
    FakeWorld().m_afMouseMotion[1] = -4.0f;
    FakeWorld().m_lMouseButtons = SDL_BUTTON_LMASK;
    // Starts at 1 so that the zeros checked below prove that InputMenuMouseMotion wrote them.
    float x = 1.0f;
    float y = 1.0f;
    // The frame that releases the capture gives the menus nothing yet.
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->m_pCaptured, nullptr);
    InputMenuMouseMotion(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // Then the menus get the motion (and the script's), the game none of it.
    Script("0 1 mousex 2\n");
    UpdateAt(m_lNow + 34);
    FakeWorld().m_afMouseMotion[0] = 3.0f;
    FakeWorld().m_afMouseMotion[1] = -4.0f;
    m_pInput->BeginFrame();
    InputMenuMouseMotion(&x, &y);
    // The mouse's 3 and the script's 2 are added for the menus. The vertical -4 arrives unchanged,
    // as the script moves x alone.
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, -4.0f);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(0), 2.0f);  // only the script's motion reaches the game
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(0), 0);     // only the right button counts uncaptured
    // The overlay open: the menus get nothing either.
    FakeWorld().m_bOverlayOpen = true;
    FakeWorld().m_afMouseMotion[0] = 3.0f;
    m_pInput->BeginFrame();
    InputMenuMouseMotion(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(DesktopInputTest, EachAxisTakesTheLargerOfKeysAndStick)
{
    // Without a dead zone the script's stick values arrive unscaled and can be compared directly.
    Settings()->m_fDeadZone = 0.0f;
    Settings()->m_alKeys[17][0] = SDL_SCANCODE_L;  // move right on a remapped key
    Settings()->m_alKeys[21][0] = SDL_SCANCODE_J;  // look right
    MakeInput();
    InputSetLookScale(0.5f);
    // The larger absolute value wins and keeps its sign; the two are not added. A stick at -0.8
    // beats the look key at 0.5, but 0.3 does not. For movement the key counts as a full 1, so it
    // also wins against -1. A key of 0 means that none is held.
    const struct {
        const char* script;
        int axis;
        int key;
        float expected;
    } cases[] = {
        {"0 1 leftx -0.5", 0, SDL_SCANCODE_L, 1.0f},
        {"0 1 leftx -1", 0, SDL_SCANCODE_L, 1.0f},    // a tie goes to the keys
        {"0 1 leftx 0.25", 0, 0, 0.25f},
        {"0 1 rightx -0.8", 2, SDL_SCANCODE_J, -0.8f},  // the look key is scaled to 0.5
        {"0 1 rightx 0.3", 2, SDL_SCANCODE_J, 0.5f},
    };
    for (const auto& c : cases) {
        Script(c.script);
        // Sets both keys on each pass, which also releases the one that the previous case held.
        Key(SDL_SCANCODE_L, c.key == SDL_SCANCODE_L);
        Key(SDL_SCANCODE_J, c.key == SDL_SCANCODE_J);
        UpdateAt(m_lNow + 34);
        EXPECT_FLOAT_EQ(m_pInput->m_pGameControl->AnalogState(c.axis), c.expected) << c.script;
    }
}

TEST_F(DesktopInputTest, InactivityCallbackFiresAfterTheTimeOutAndInputResetsIt)
{
    // Static, so that the lambda can count without a capture and can be passed as a plain
    // callback. It is zeroed here because a static keeps its value if the test is repeated in one
    // process.
    static int s_iCalls;
    s_iCalls = 0;
    MakeInput();
    auto callback = [] { ++s_iCalls; };
    // A missing callback or a time-out of 0 is refused, and the return value says so.
    EXPECT_FALSE(m_pInput->SetTimeoutCallback(nullptr, 100));
    EXPECT_FALSE(m_pInput->SetTimeoutCallback(callback, 0));
    EXPECT_TRUE(m_pInput->SetTimeoutCallback(callback, 100));
    // The inactive time goes 34, 68, 102, 136. It passes 100 on the third update, and the callback
    // is called on the fourth.
    for (int i = 1; i <= 4; ++i)
        UpdateAt(10000 + 34 * i);
    EXPECT_EQ(m_pInput->m_pGameControl->m_iInactiveTime, 136);
    EXPECT_EQ(s_iCalls, 1);  // on the update after the inactive time passed 100
    Key(SDL_SCANCODE_Q, true);
    UpdateAt(m_lNow + 34);
    EXPECT_EQ(m_pInput->m_pGameControl->m_iInactiveTime, 0);
    EXPECT_EQ(m_System.m_LastInputTime.secs, m_lNow);
    Key(SDL_SCANCODE_Q, false);
    m_pInput->UnSetTimeoutCallback();
    // Another 204 ms without input is more than twice the time-out, so a callback that was still
    // set would show up in the count.
    for (int i = 0; i < 6; ++i)
        UpdateAt(m_lNow + 34);
    EXPECT_EQ(s_iCalls, 2);  // the update that saw Q still counted the old time-out once
}

TEST_F(DesktopInputTest, KeysSwitchToKeyboardUnlessTheStickMovesAndPadsSwitchBack)
{
    MakeInput();
    m_System.m_bGamepadActive = 1;
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_Q;
    key.key.down = true;
    // The left stick held (by the script): a key does not switch.
    Script("0 1 leftx 1");
    // The script moves the stick for one tick, so the update at 10068 finds it at rest without a
    // further call.
    UpdateAt(10034);
    InputHandleEvent(key);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);
    UpdateAt(10068);  // the stick rests again
    key.key.repeat = true;
    // Auto-repeat events come from a key that is already down. If they counted, a key held while
    // the player picks up the pad would keep switching back.
    InputHandleEvent(key);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);  // repeats do not count
    key.key.repeat = false;
    InputHandleEvent(key);
    EXPECT_EQ(m_System.m_bGamepadActive, 0);
    // In the frame decision, a right stick beyond 0.08 switches back; mouse motion switches away.
    Script("0 1 rightx 0.5");
    UpdateAt(10102);
    m_pInput->BeginFrame();
    EXPECT_EQ(m_System.m_bGamepadActive, 1);
    FakeWorld().m_pFocus = FakeWindow();
    // Captures the window first, so that the motion set on the next line is counted as the
    // player's.
    m_pInput->BeginFrame();
    FakeWorld().m_afMouseMotion[0] = 2.0f;
    m_pInput->BeginFrame();
    EXPECT_EQ(m_System.m_bGamepadActive, 0);
}

// A deterministic run that plays an input script hears the script alone: pointer motion on the
// (shared) display, a held key, a key press and a wheel notch neither reach the devices nor switch
// the control scheme away from the pad, and the script's right stick still turns. The same run
// without the deterministic switch takes them, as a player's run does.
TEST_F(DesktopInputTest, AScriptedDeterministicRunLeavesTheRealDevicesOut)
{
    // Puts the environment and the timing state back when the test scope ends, however it ends, so
    // later tests do not run as scripted ones.
    struct SEnvBack {
        ~SEnvBack()
        {
            hosttest::SetEnv("KELVANE_INPUT_SCRIPT", nullptr);
            hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
            g_FrameTiming.m_lDeterministic = -1;
        }
    } back;
    for (const bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic ? "deterministic" : "real time");
        // The first pass starts with no input system. The second finds the one made by the first
        // and replaces it by running the fixture's own functions.
        if (m_pInput) {  // a fresh input system on the fake seam
            TearDown();
            SetUp();
        }
        hosttest::SetEnv("KELVANE_INPUT_SCRIPT", "pad.txt");  // named only: Script() gives the lines
        hosttest::SetEnv("KELVANE_DETERMINISTIC", deterministic ? "1" : nullptr);
        // Written after the variables have changed, so that InputScriptOnly answers from the new
        // environment and not from what the previous pass found.
        g_FrameTiming.m_lDeterministic = -1;
        EXPECT_EQ(InputScriptOnly(), deterministic);
        // Clears motion, buttons and keys that the previous pass left in the fake world, before
        // the new devices see it.
        FakeWorld() = {};
        FakeWorld().m_pFocus = FakeWindow();
        MakeInput();
        m_System.m_bGamepadActive = 1;
        Script("0 100 rightx 0.5");
        UpdateAt(10034);
        m_pInput->BeginFrame();  // captures the window
        FakeWorld().m_afMouseMotion[0] = 6.0f;
        FakeWorld().m_lMouseButtons = SDL_BUTTON_LMASK;
        Key(SDL_SCANCODE_Q, true);
        UpdateAt(10068);
        m_pInput->BeginFrame();
        // Compares two truth values, as what counts is whether motion came through and not its
        // scaled size.
        EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(0) != 0.0f, !deterministic);
        EXPECT_EQ(m_pInput->m_pMouse->DigitalState(0), deterministic ? 0 : 1);
        EXPECT_EQ(m_pInput->m_pKeyboard->m_bAnyKeyDown, deterministic ? 0 : 1);
        EXPECT_EQ(m_System.m_bGamepadActive, deterministic ? 1 : 0);
        // Holds in both passes: the script's stick turns the view with or without the real
        // devices.
        EXPECT_GT(m_pInput->m_pGameControl->AnalogState(2), 0.0f);

        // The frame decision above may have switched to the keyboard, so the pad is made active
        // again before the event path is checked on its own.
        m_System.m_bGamepadActive = 1;
        FakeWorld().m_afMouseMotion[0] = 0.0f;
        Key(SDL_SCANCODE_Q, false);
        SDL_Event key{};
        key.type = SDL_EVENT_KEY_DOWN;
        key.key.scancode = SDL_SCANCODE_E;
        key.key.down = true;
        InputHandleEvent(key);
        EXPECT_EQ(m_System.m_bGamepadActive, deterministic ? 1 : 0);
        EXPECT_EQ(InputScriptDropsEvent(key), deterministic);
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        // A quit event is let through in both passes, so a scripted run can still be closed.
        EXPECT_FALSE(InputScriptDropsEvent(quit));
        // The wheel arrives as steps inside the mouse device, a path separate from motion and
        // keys, so it gets its own check.
        Wheel(1.0f);
        m_pInput->BeginFrame();
        EXPECT_EQ(m_pInput->m_pMouse->DigitalState(5), deterministic ? 0 : 1);
    }
}

TEST_F(DesktopInputTest, ActionHeldReadsKeysOfActionsZeroToTwentyNineOnly)
{
    MakeInput();
    FakeWorld().m_pFocus = FakeWindow();
    Key(SDL_SCANCODE_E, true);          // cross
    Key(SDL_SCANCODE_F11, true);        // fullscreen
    // E is bound to action 6 and F11 to 29, the last one that may be read. Numbers outside 0 to
    // 29, negative ones included, must answer not held instead of reading beyond the keys.
    const struct {
        int action;
        bool held;
    } cases[] = {{6, true}, {29, true}, {5, false}, {30, false}, {-1, false}, {-24, false}, {1000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(InputActionHeld(c.action), c.held) << c.action;
    // The keys are still physically down here and when the focus goes below; in both cases they
    // must not count for the game.
    FakeWorld().m_bOverlayKeyboard = true;
    EXPECT_FALSE(InputActionHeld(6));
    FakeWorld().m_bOverlayKeyboard = false;
    FakeWorld().m_pFocus = nullptr;
    EXPECT_FALSE(InputActionHeld(6));
    Script("0 5 e");
    UpdateAt(10034);
    EXPECT_TRUE(InputActionHeld(6));  // the script's keys count without focus
}

}  // namespace
