// The touch core as a pure function of its state, the frame's context and time: the frame step's
// clamps and mode changes, pad pulses, the stick, the sample, hand-over and the back key.
#include "host/input/touchcorestate.h"
#include "host/settings.h"
#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The core keeps its state in the global s_Touch and takes options from the global settings, so
// the fixture puts both back around each test. A test usually enters a mode with Step, writes
// fingers or accumulators straight into s_Touch, steps again and reads the pad result with Sample.
// The first step matters because a mode change can drop fingers and latches that were set before
// it.
class TouchCore : public testing::Test {
protected:
    void SetUp() override
    {
        SettingsDefaults(Settings());
        // Forced support, the gamepad flag and the haptic callback survive TouchControlsCoreReset,
        // so they have to be cleared one by one.
        TouchControlsCoreSetForceSupported(-1);
        TouchControlsCoreSetGamepadConnected(false);
        TouchControlsCoreSetExternalInput(false);
        TouchControlsSetHapticCallback(nullptr);
        TouchControlsCoreReset();
        // A 1280 by 720 view. The height of 720 is the divisor in the look, pan and pinch numbers
        // worked out in the tests below.
        m_View = {1280, 720, 0, 0, 0, 0};
    }
    void TearDown() override
    {
        // Forced support outlives a reset: the input tests that follow must not find touch on.
        TouchControlsCoreSetForceSupported(-1);
        // The callback and the gamepad flag outlive a reset as well.
        TouchControlsSetHapticCallback(nullptr);
        TouchControlsCoreSetGamepadConnected(false);
        TouchControlsCoreReset();
        SettingsDefaults(Settings());
    }

    void Step(int mode, float dt = 1.0f / 60, STouchMenuTapSDL* tap = nullptr)
    {
        // Just the mode is replaced. Other context fields keep what the test last wrote, so a flag
        // such as m_bScope stays in force for later steps until it is cleared.
        m_Context.m_eMode = mode;
        TouchControlsCoreStepFrame(m_View, m_Context, dt, tap);
    }

    // Puts a finger straight into a slot, as the gesture code would.
    SFingerTrack* Hold(int slot, int role, int button = -1)
    {
        // The slot is cleared and refilled in place, and the returned pointer refers to s_Touch
        // itself. A test can therefore keep it across steps to see whether the core released the
        // finger.
        SFingerTrack& f = s_Touch.m_aFingers[slot];
        f = {};
        f.m_bActive = 1;
        // Ids differ by slot, for example 103 for slot 3.
        f.m_uFingerId = uint64_t(slot + 100);
        f.m_eRole = role;
        f.m_lButton = button;
        return &f;
    }

    // Buttons and axes start empty because the core adds to what it is given. The two flags start
    // true so that a test can tell a written false from an untouched value.
    struct SSample {
        bool buttons[16] = {};
        float axes[4] = {};
        bool directLook = true;
        bool instinct = true;
    };
    // Sampling does not use up a press: BackKey samples twice after one step and finds both
    // buttons down. Time moves on in Step.
    SSample Sample()
    {
        SSample s;
        TouchControlsCoreSample(s.buttons, s.axes, &s.directLook, &s.instinct);
        return s;
    }

    STouchViewportSDL m_View{};
    STouchContextSDL m_Context{};
};

TEST_F(TouchCore, LayoutNamesAndContextRecord)
{
    const char* const names[] = {"Fire", "Extra fire", "Action", "Pick up", "Holster", "Items", "Reload", "Drop",
                                 "Throw", "Sneak", "Instinct", "Camera", "Zoom in", "Zoom out", "Map", "Briefing",
                                 "Pause"};
    // The loop runs to kTouchLayoutControls, not to the length of the list, so a new control needs
    // its name added here in the same position.
    for (int i = 0; i < kTouchLayoutControls; ++i)
        EXPECT_STREQ(s_apszLayoutNames[i], names[i]) << i;
    // Fixed numbers for three ids: an id inserted ahead of one of them would shift it and show up
    // here.
    EXPECT_EQ(TOUCH_DEATH_CONTINUE, 43u);
    EXPECT_EQ(TOUCH_MAP_ZOOM_IN, 29u);
    EXPECT_EQ(TOUCH_MENU_R1, 38u);
}

TEST_F(TouchCore, FrameTimeIsClamped)
{
    // The throw charge grows by dt / 0.7 while THROW is held.
    const struct {
        // A step counts for at most 0.1 s, so 0.5 s charges 0.1 / 0.7, about 0.143. Negative and
        // NaN times count as 0, and 0.05 s passes unchanged.
        float dt;
        float charge;
    } cases[] = {{0.5f, 0.1f / 0.7f}, {-1.0f, 0.0f}, {0.05f, 0.05f / 0.7f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        TouchControlsCoreReset();
        // Enters gameplay before the finger is placed, with a time of 0 so that nothing is charged
        // yet.
        Step(TOUCH_MODE_GAMEPLAY, 0);
        Hold(0, FINGER_BUTTON, TOUCH_THROW);
        Step(TOUCH_MODE_GAMEPLAY, c.dt);
        EXPECT_NEAR(s_Touch.m_fThrowCharge, c.charge, 1e-6f) << c.dt;
        EXPECT_NEAR(s_Touch.m_aFingers[0].m_fHeld, c.charge * 0.7f, 1e-6f) << c.dt;
    }
}

TEST_F(TouchCore, PulsesQueueSixAndReadTwoOnTwoOff)
{
    Step(TOUCH_MODE_GAMEPLAY);
    // Seven presses go in but the queue holds six; the last one is dropped.
    for (int i = 0; i < 7; ++i)
        TouchPulse(PAD_RIGHT2);
    EXPECT_EQ(s_Touch.m_aPulses[PAD_RIGHT2].m_lQueued, 6);
    std::string pattern;
    // A press takes four steps, two down and two up, so 20 steps cover five presses and the loop
    // after this one covers the sixth.
    for (int i = 0; i < 20; ++i) {
        Step(TOUCH_MODE_GAMEPLAY);
        pattern += Sample().buttons[PAD_RIGHT2] ? '1' : '0';
    }
    // Six presses of two steps, with two released steps between presses.
    EXPECT_EQ(pattern, "11001100110011001100");
    for (int i = 0; i < 4; ++i) {
        Step(TOUCH_MODE_GAMEPLAY);
        pattern += Sample().buttons[PAD_RIGHT2] ? '1' : '0';
    }
    EXPECT_EQ(pattern.substr(20), "1100") << "the sixth press, then nothing";
    // A 25th step stays released, which shows that the seventh press was not kept elsewhere.
    Step(TOUCH_MODE_GAMEPLAY);
    EXPECT_FALSE(Sample().buttons[PAD_RIGHT2]);
}

TEST_F(TouchCore, StickDeadZoneAndRim)
{
    STouchStickStateSDL stick{};
    stick.m_fCentreX = 100;
    stick.m_fCentreY = 200;
    stick.m_fRadius = 50;
    const struct {
        // The magnitude is ((distance / radius - 0.08) / 0.92) to the power 1.25. At 25 of 50 that
        // is (0.42 / 0.92) ^ 1.25, about 0.375. The knob follows the finger even inside the dead
        // zone. For 300, 400 the distance is 500, so the direction 0.6, 0.8 times the radius 50
        // puts the knob at 30, 40.
        float dx, dy, magnitude, knobDx, knobDy;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {4, 0, 0, 4, 0},                                     // exactly 8 %: dead
        {0, -4.5f, std::pow(0.01f / 0.92f, 1.25f), 0, -4.5f}, // just past the dead zone
        {25, 0, std::pow(0.42f / 0.92f, 1.25f), 25, 0},
        {300, 400, 1, 30, 40}, // beyond the rim: the knob sits on it
    };
    for (const auto& c : cases) {
        UpdateStickFromFinger(&stick, 100 + c.dx, 200 + c.dy);
        EXPECT_NEAR(stick.m_fMagnitude, c.magnitude, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR(stick.m_fKnobX, 100 + c.knobDx, 1e-4f);
        EXPECT_NEAR(stick.m_fKnobY, 200 + c.knobDy, 1e-4f);
        const float length = std::hypot(c.dx, c.dy);
        // The value is the finger's direction scaled by the magnitude. A centred finger has no
        // direction, and the expected value would divide by zero.
        if (length > 0) {
            EXPECT_NEAR(stick.m_fValueX, c.magnitude * c.dx / length, 1e-5f);
            EXPECT_NEAR(stick.m_fValueY, c.magnitude * c.dy / length, 1e-5f);
        }
    }
    stick.m_fRadius = 0; // treated as 1
    // With a radius of 1 the finger at distance 10 is beyond the rim, so the knob stops at 100 + 1
    // and the magnitude is full.
    UpdateStickFromFinger(&stick, 110, 200);
    EXPECT_FLOAT_EQ(stick.m_fKnobX, 101);
    EXPECT_FLOAT_EQ(stick.m_fMagnitude, 1);
}

TEST_F(TouchCore, MenuSwitchKeepsActionButDropsFire)
{
    Step(TOUCH_MODE_GAMEPLAY);
    Hold(0, FINGER_BUTTON, TOUCH_ACTION);
    Hold(1, FINGER_BUTTON, TOUCH_FIRE);
    SFingerTrack* panel = Hold(2, FINGER_WEAPON_PANEL);
    // This panel differs from the other in m_bDragged alone. The single 1/60 s step that follows
    // is too short to arm it, as WeaponPanelArmsAfterItsHoldWithHaptics shows.
    SFingerTrack* unarmed = Hold(3, FINGER_WEAPON_PANEL);
    panel->m_bDragged = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    SSample s = Sample();
    EXPECT_TRUE(s.buttons[PAD_CROSS]);
    EXPECT_TRUE(s.buttons[PAD_RIGHT1]);
    EXPECT_TRUE(s.buttons[PAD_SQUARE]) << "an armed weapon panel holds square";
    // Going from gameplay to a list keeps the action finger and the armed panel, and drops the
    // fire finger and the unarmed panel.
    Step(TOUCH_MODE_LIST);
    s = Sample();
    EXPECT_TRUE(s.buttons[PAD_CROSS]);
    EXPECT_FALSE(s.buttons[PAD_RIGHT1]);
    EXPECT_TRUE(s_Touch.m_aFingers[0].m_bActive);
    EXPECT_FALSE(s_Touch.m_aFingers[1].m_bActive);
    EXPECT_TRUE(panel->m_bActive);
    EXPECT_FALSE(unarmed->m_bActive);
    // Any other change drops the button fingers too.
    Step(TOUCH_MODE_MENU);
    EXPECT_FALSE(s_Touch.m_aFingers[0].m_bActive);
    EXPECT_FALSE(Sample().buttons[PAD_CROSS]);
}

TEST_F(TouchCore, LookFingerSurvivesIntoTheDeathSequenceOnly)
{
    for (const bool sequence : {true, false}) {
        TouchControlsCoreReset();
        Step(TOUCH_MODE_GAMEPLAY);
        Hold(0, FINGER_LOOK);
        Hold(1, FINGER_MOVE);
        // Set before the step, because the mode change that decides which fingers stay happens
        // inside it. The move finger is dropped either way.
        m_Context.m_bDeathSequence = sequence ? 1 : 0;
        Step(TOUCH_MODE_DEATH);
        EXPECT_EQ(s_Touch.m_aFingers[0].m_bActive, sequence ? 1 : 0);
        EXPECT_FALSE(s_Touch.m_aFingers[1].m_bActive);
        // The context belongs to the fixture and is not cleared by the core's reset, so the flag
        // would otherwise reach the next round.
        m_Context.m_bDeathSequence = 0;
    }
}

TEST_F(TouchCore, ItemsHold)
{
    // Without the wheel the hold ends past 0.65 s.
    Step(TOUCH_MODE_GAMEPLAY);
    s_Touch.m_bItemsHold = 1;
    int frames = 0;
    // Six steps reach 0.6 s and the seventh 0.7 s, which is past the limit. The bound of 100 keeps
    // a hold that fails to end from looping forever.
    while (s_Touch.m_bItemsHold && frames < 100) {
        EXPECT_TRUE(Sample().buttons[PAD_SQUARE]);
        Step(TOUCH_MODE_GAMEPLAY, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 7);
    EXPECT_FALSE(Sample().buttons[PAD_SQUARE]);

    // The wheel keeps it until the back key, or until the wheel closes.
    s_Touch.m_bItemsHold = 1;
    s_Touch.m_fItemsHoldTime = 0;
    Step(TOUCH_MODE_WHEEL);
    // 40 steps of 0.05 s make 2 s, well beyond the 0.65 s that ends the hold without the wheel.
    for (int i = 0; i < 40; ++i)
        Step(TOUCH_MODE_WHEEL, 0.05f);
    EXPECT_TRUE(Sample().buttons[PAD_SQUARE]);
    // The back key lets go at once; no step is needed before the next sample.
    TouchControlsCoreBackButton();
    EXPECT_FALSE(Sample().buttons[PAD_SQUARE]);

    s_Touch.m_bItemsHold = 1;
    Step(TOUCH_MODE_WHEEL);
    Step(TOUCH_MODE_GAMEPLAY);
    EXPECT_FALSE(s_Touch.m_bItemsHold);
}

TEST_F(TouchCore, GamepadTakesOverOnlyInAuto)
{
    // Support is forced on so that the result depends on the setting and the gamepad, not on the
    // machine running the test.
    TouchControlsCoreSetForceSupported(1);
    for (const int setting : {int(TOUCH_AUTO), int(TOUCH_ON)}) {
        Settings()->m_eTouchControls = setting;
        // Has to be cleared by hand, since the reset below keeps the flag from the previous round.
        TouchControlsCoreSetGamepadConnected(false);
        TouchControlsCoreReset();
        Step(TOUCH_MODE_GAMEPLAY);
        s_Touch.m_MoveStick.m_fRadius = 50;
        SFingerTrack* move = Hold(0, FINGER_MOVE);
        Hold(1, FINGER_BUTTON, TOUCH_ACTION);
        s_Touch.m_MoveStick.m_bActive = 1;
        s_Touch.m_MoveStick.m_fCentreX = s_Touch.m_MoveStick.m_fCentreY = 0;
        // The finger is 60 from the centre with a radius of 50, so the stick is at its rim and the
        // x axis reads 1.
        UpdateStickFromFinger(&s_Touch.m_MoveStick, 60, 0);
        s_Touch.m_bSneakLatch = 1;
        TouchPulse(PAD_START);
        Step(TOUCH_MODE_GAMEPLAY);
        EXPECT_TRUE(TouchControlsCoreActive(false));
        // No step runs between connecting and sampling, so the hand-over must already show in this
        // sample. In auto the finger, latch, queued press and stick are all let go; with the
        // setting on they all keep working.
        TouchControlsCoreSetGamepadConnected(true);
        const SSample s = Sample();
        const bool released = setting == TOUCH_AUTO;
        EXPECT_EQ(TouchControlsCoreActive(false), !released);
        EXPECT_EQ(s.buttons[PAD_CROSS], !released);
        EXPECT_EQ(s.buttons[PAD_LEFT1], !released);
        EXPECT_EQ(s.buttons[PAD_START], !released);
        EXPECT_EQ(s.axes[0], released ? 0.0f : 1.0f);
        EXPECT_EQ(move->m_bActive, released ? 0 : 1);
        EXPECT_EQ(move->m_lButton, -1);
    }
    // Disconnecting brings "auto" back; keyboard input hides the controls again.
    Settings()->m_eTouchControls = TOUCH_AUTO;
    TouchControlsCoreSetGamepadConnected(false);
    EXPECT_TRUE(TouchControlsCoreActive(false));
    EXPECT_FALSE(TouchControlsCoreActive(true)) << "the debug overlay suppresses them";
    TouchControlsCoreSetExternalInput(true);
    EXPECT_FALSE(TouchControlsCoreActive(false));
    TouchControlsCoreSetExternalInput(false);
    Settings()->m_eTouchControls = TOUCH_OFF;
    EXPECT_FALSE(TouchControlsCoreActive(false));
}

TEST_F(TouchCore, SupportFollowsTheSwitch)
{
    // Unset, empty and "0" mean no support; the other two values turn it on.
    const struct {
        const char* value;
        bool supported;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        if (c.value)
            SDL_setenv_unsafe("KELVANE_TOUCH_CONTROLS", c.value, 1);
        else
            SDL_unsetenv_unsafe("KELVANE_TOUCH_CONTROLS");
        // Must follow each change of the variable, so that the new value is looked up and not a
        // remembered one.
        EnvSwitchForget();
        EXPECT_EQ(TouchControlsCoreSupported(), c.supported) << (c.value ? c.value : "(unset)");
        // The override wins over the variable in both directions, and -1 hands the decision back
        // to it.
        TouchControlsCoreSetForceSupported(c.supported ? 0 : 1);
        EXPECT_EQ(TouchControlsCoreSupported(), !c.supported);
        TouchControlsCoreSetForceSupported(-1);
    }
    SDL_unsetenv_unsafe("KELVANE_TOUCH_CONTROLS");
    EnvSwitchForget();
}

TEST_F(TouchCore, MapZoomAndPan)
{
    Step(TOUCH_MODE_MAP);
    Hold(0, FINGER_BUTTON, TOUCH_MAP_ZOOM_IN);
    Hold(1, FINGER_BUTTON, TOUCH_MAP_ZOOM_OUT);
    // Pan is limited to 2.5 either way: -720 / 720 × 16 would be -16.
    s_Touch.m_fPanAccumX = 36;   // 36 / 720 × 16 = 0.8
    s_Touch.m_fPanAccumY = -720; // clamped to -2.5
    Step(TOUCH_MODE_MAP);
    SSample s = Sample();
    // With both zoom buttons held, zooming in wins. Once that finger is gone the other one gives
    // -1.
    EXPECT_FLOAT_EQ(s.axes[1], 1);
    EXPECT_FLOAT_EQ(s.axes[2], 0.8f);
    EXPECT_FLOAT_EQ(s.axes[3], -2.5f);
    s_Touch.m_aFingers[0].m_bActive = 0;
    Step(TOUCH_MODE_MAP);
    EXPECT_FLOAT_EQ(Sample().axes[1], -1);
    s_Touch.m_aFingers[1].m_bActive = 0;
    s_Touch.m_fPinchAccum = 20; // 20 / 720 × 18 = 0.5, then used up
    // Both buttons are up, so axis 1 now comes from the pinch alone.
    Step(TOUCH_MODE_MAP);
    EXPECT_FLOAT_EQ(Sample().axes[1], 0.5f);
    Step(TOUCH_MODE_MAP);
    EXPECT_FLOAT_EQ(Sample().axes[1], 0);
}

TEST_F(TouchCore, SampleAddsOnlyWhereLarger)
{
    // Mode 0 adds nothing even with presses queued.
    Step(TOUCH_MODE_NONE);
    // The queued press must not come through in mode 0, and the sample must write false over both
    // flags, which start out true.
    TouchPulse(PAD_CROSS);
    Step(TOUCH_MODE_NONE);
    SSample s = Sample();
    EXPECT_FALSE(s.buttons[PAD_CROSS]);
    EXPECT_FALSE(s.directLook);
    EXPECT_FALSE(s.instinct);

    Step(TOUCH_MODE_GAMEPLAY);
    s_Touch.m_MoveStick = {};
    s_Touch.m_MoveStick.m_bActive = 1;
    s_Touch.m_MoveStick.m_fValueX = 0.5f;
    s_Touch.m_MoveStick.m_fValueY = -0.5f;
    s_Touch.m_bInstinctLatch = 1;
    s_Touch.m_fLookAccumX = 72; // 72 / 720 × 28 = 2.8
    Step(TOUCH_MODE_GAMEPLAY);
    bool buttons[16] = {};
    buttons[PAD_SELECT] = true;
    // Values as another device might have left them. Touch replaces an axis where its own value is
    // larger in size, whatever the sign: 0.5 loses to 0.7, -0.5 beats -0.2, and 2.8 loses to -3.0.
    float axes[4] = {0.7f, -0.2f, -3.0f, 0};
    bool direct = false, instinct = false;
    TouchControlsCoreSample(buttons, axes, &direct, &instinct);
    EXPECT_TRUE(buttons[PAD_SELECT]) << "touch never clears";
    EXPECT_FLOAT_EQ(axes[0], 0.7f);
    EXPECT_FLOAT_EQ(axes[1], -0.5f);
    EXPECT_FLOAT_EQ(axes[2], -3.0f);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(instinct);
    // Both flag pointers may be null.
    TouchControlsCoreSample(buttons, axes, nullptr, nullptr);

    // The look factors by view, and the inverted y.
    const struct {
        int view; // 0 third person, 1 first person, 2 scope, 3 binocular
        bool invert;
        // An accumulator of 72 is 0.1 of the view height. In third person the factors are 28 for x
        // and 20 for y, giving 2.8 and 2.0; in the other views they are 14 and 18. Inverting
        // changes the sign of y alone.
        float x, y;
    } looks[] = {{0, false, 2.8f, 2.0f}, {1, false, 1.4f, 1.8f}, {2, true, 1.4f, -1.8f}, {3, false, 1.4f, 1.8f}};
    for (const auto& l : looks) {
        m_Context.m_bFirstPerson = l.view == 1;
        m_Context.m_bScope = l.view == 2;
        m_Context.m_bBinocular = l.view == 3;
        Settings()->m_bInvertTouchLookY = l.invert;
        s_Touch.m_fLookAccumX = 72;
        s_Touch.m_fLookAccumY = 72;
        Step(TOUCH_MODE_GAMEPLAY);
        EXPECT_NEAR(s_Touch.m_fLookOutX, l.x, 1e-5f) << l.view;
        EXPECT_NEAR(s_Touch.m_fLookOutY, l.y, 1e-5f) << l.view;
        Step(TOUCH_MODE_GAMEPLAY);
        EXPECT_FALSE(s_Touch.m_bLookOutActive) << "the accumulator is used once";
    }
}

TEST_F(TouchCore, StickLookFollowsAFireFinger)
{
    Settings()->m_bTouchStickLook = true;
    Step(TOUCH_MODE_GAMEPLAY);
    s_Touch.m_MoveStick.m_fRadius = 50;
    // The fire finger is pulled 100 to the right of where it went down, and that pull drives the
    // look stick to its full value on x.
    SFingerTrack* fire = Hold(0, FINGER_BUTTON, TOUCH_FIRE);
    fire->m_fStartX = 900;
    fire->m_fStartY = 400;
    fire->m_fX = 1000;
    fire->m_fY = 400;
    Step(TOUCH_MODE_GAMEPLAY);
    EXPECT_TRUE(s_Touch.m_LookStick.m_bShown);
    EXPECT_FLOAT_EQ(s_Touch.m_fLookOutX, 1);
    bool buttons[16] = {};
    float axes[4] = {};
    bool direct = true;
    TouchControlsCoreSample(buttons, axes, &direct, nullptr);
    EXPECT_FALSE(direct) << "a stick look is not a direct look";
    EXPECT_FLOAT_EQ(axes[2], 1);
    // A pinch finger turns the look stick off even though the fire finger is still down.
    Hold(1, FINGER_PINCH);
    Step(TOUCH_MODE_GAMEPLAY);
    EXPECT_FALSE(s_Touch.m_LookStick.m_bShown);
    EXPECT_FALSE(s_Touch.m_bLookOutActive);
}

TEST_F(TouchCore, BackKey)
{
    const struct {
        int mode;
        int pad;
    } pulses[] = {{TOUCH_MODE_GAMEPLAY, PAD_START}, {TOUCH_MODE_DEATH, PAD_START}, {TOUCH_MODE_MAP, PAD_LEFT2},
                  {TOUCH_MODE_MENU, PAD_TRIANGLE}, {TOUCH_MODE_NEWS, PAD_CROSS}};
    for (const auto& p : pulses) {
        TouchControlsCoreReset();
        Step(p.mode);
        TouchControlsCoreBackButton();
        // The back key queues a press, so a step has to run before the sample can show it. The
        // inner loop then requires that one button and no other.
        Step(p.mode);
        const SSample s = Sample();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(s.buttons[k], k == p.pad) << p.mode << " " << k;
    }
    // A movie: the first press shows the hint, a second within 3.5 s skips.
    TouchControlsCoreReset();
    Step(TOUCH_MODE_MOVIE);
    TouchControlsCoreBackButton();
    EXPECT_FLOAT_EQ(s_Touch.m_fSkipHint, 3.5f);
    // 34 steps of 0.1 s leave 0.1 s of the 3.5 s hint, which is still in time for a second press.
    // The hint is already fading by then, at an alpha of 0.2.
    for (int i = 0; i < 34; ++i)
        Step(TOUCH_MODE_MOVIE, 0.1f);
    EXPECT_FALSE(Sample().buttons[PAD_CROSS]);
    STouchRenderSnapshotSDL snapshot;
    TouchControlsCoreGetSnapshot(&snapshot);
    EXPECT_NEAR(snapshot.m_fSkipHintAlpha, 0.2f, 1e-4f);
    TouchControlsCoreBackButton();
    Step(TOUCH_MODE_MOVIE);
    EXPECT_TRUE(Sample().buttons[PAD_CROSS]);
    EXPECT_TRUE(Sample().buttons[PAD_START]);
    EXPECT_EQ(s_Touch.m_fSkipHint, 0);
    // Past the hint the next press only shows it again.
    TouchControlsCoreReset();
    Step(TOUCH_MODE_MOVIE);
    TouchControlsCoreBackButton();
    // 36 steps make 3.6 s, just past the hint, so the next press counts as a first one again.
    for (int i = 0; i < 36; ++i)
        Step(TOUCH_MODE_MOVIE, 0.1f);
    TouchControlsCoreBackButton();
    Step(TOUCH_MODE_MOVIE);
    EXPECT_FALSE(Sample().buttons[PAD_START]);
}

TEST_F(TouchCore, ModeChangesClearLatches)
{
    const struct {
        int to;
        // Tells whether the sneak latch survives the change. The instinct latch and the stick are
        // cleared in each of these modes.
        bool sneak;
    } cases[] = {{TOUCH_MODE_WHEEL, true}, {TOUCH_MODE_MENU, true}, {TOUCH_MODE_NEWS, true},
                 {TOUCH_MODE_NONE, false}, {TOUCH_MODE_MOVIE, false}, {TOUCH_MODE_DEATH, false}};
    for (const auto& c : cases) {
        TouchControlsCoreReset();
        Step(TOUCH_MODE_GAMEPLAY);
        s_Touch.m_bSneakLatch = s_Touch.m_bInstinctLatch = s_Touch.m_bInstinctHeld = 1;
        s_Touch.m_MoveStick.m_bActive = 1;
        // Base and knob start apart, so the test can see the knob return to its base. The skip
        // hint is cleared on entering a movie and kept otherwise.
        s_Touch.m_MoveStick.m_fBaseX = 7;
        s_Touch.m_MoveStick.m_fKnobX = 70;
        s_Touch.m_fSkipHint = 2;
        Step(c.to);
        EXPECT_EQ(s_Touch.m_bSneakLatch, c.sneak ? 1 : 0) << c.to;
        EXPECT_FALSE(s_Touch.m_bInstinctLatch);
        EXPECT_FALSE(s_Touch.m_bInstinctHeld);
        EXPECT_FALSE(s_Touch.m_MoveStick.m_bActive);
        EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fKnobX, s_Touch.m_MoveStick.m_fBaseX);
        EXPECT_EQ(s_Touch.m_fSkipHint > 0, c.to != TOUCH_MODE_MOVIE);
    }
}

TEST_F(TouchCore, StepMovesPressAnimationRipplesAndTaps)
{
    Step(TOUCH_MODE_MENU);
    Hold(0, FINGER_BUTTON, TOUCH_MENU_SELECT);
    Step(TOUCH_MODE_MENU, 0.02f);
    // A press grows by 22 per second: 0.02 s gives 0.44, and the following 0.1 s would overshoot,
    // so it stops at 1.
    EXPECT_NEAR(s_Touch.m_afPress[TOUCH_MENU_SELECT], 0.44f, 1e-5f);
    Step(TOUCH_MODE_MENU, 0.1f);
    EXPECT_FLOAT_EQ(s_Touch.m_afPress[TOUCH_MENU_SELECT], 1);
    s_Touch.m_aFingers[0].m_bActive = 0;
    // A release falls by 12 per second, so 0.05 s takes 0.6 off the full 1.
    Step(TOUCH_MODE_MENU, 0.05f);
    EXPECT_NEAR(s_Touch.m_afPress[TOUCH_MENU_SELECT], 0.4f, 1e-5f);

    // The ripple starts at 0.3 s. It is still alive at 0.34 and gone at 0.36.
    s_Touch.m_aRipples[1] = {1, 5, 6, 0.3f};
    // The tap waits in the state until a step with a tap record collects it, and the collection
    // clears it.
    s_Touch.m_MenuTap = {1, 1, 40, 50};
    STouchMenuTapSDL tap{};
    Step(TOUCH_MODE_MENU, 0.04f, &tap);
    EXPECT_TRUE(s_Touch.m_aRipples[1].m_bActive);
    EXPECT_EQ(tap.m_bPending, 1);
    EXPECT_EQ(tap.m_bDown, 1);
    EXPECT_FLOAT_EQ(tap.m_fY, 50);
    Step(TOUCH_MODE_MENU, 0.02f, &tap);
    EXPECT_FALSE(s_Touch.m_aRipples[1].m_bActive);
    EXPECT_EQ(tap.m_bPending, 0) << "a tap is handed out once";
}

// The callback is a plain function pointer with no room for context, so the level goes through
// this global. -1 means that no call was made.
int s_lastHaptic = -1;
void RecordHaptic(int level)
{
    s_lastHaptic = level;
}

TEST_F(TouchCore, WeaponPanelArmsAfterItsHoldWithHaptics)
{
    for (const bool haptics : {true, false}) {
        TouchControlsCoreReset();
        Settings()->m_bTouchHaptics = haptics;
        // The callback is installed in both rounds, so its silence in the second one comes from
        // the setting. The panel must arm all the same.
        TouchControlsSetHapticCallback(RecordHaptic);
        s_lastHaptic = -1;
        Step(TOUCH_MODE_GAMEPLAY);
        SFingerTrack* panel = Hold(0, FINGER_WEAPON_PANEL);
        // Three steps reach 0.3 s, which is not enough; the fourth arms the panel and starts
        // holding square.
        for (int i = 0; i < 3; ++i)
            Step(TOUCH_MODE_GAMEPLAY, 0.1f);
        EXPECT_FALSE(panel->m_bDragged);
        EXPECT_FALSE(Sample().buttons[PAD_SQUARE]);
        Step(TOUCH_MODE_GAMEPLAY, 0.1f);
        EXPECT_TRUE(panel->m_bDragged);
        EXPECT_TRUE(Sample().buttons[PAD_SQUARE]);
        EXPECT_EQ(s_lastHaptic, haptics ? 1 : -1);
    }
}

TEST_F(TouchCore, ResetKeepsOverrideGamepadAndCallback)
{
    TouchControlsCoreSetForceSupported(1);
    TouchControlsSetHapticCallback(RecordHaptic);
    TouchControlsCoreSetGamepadConnected(true);
    Step(TOUCH_MODE_GAMEPLAY);
    // Slot 3 gets a button number so that a stale one would be noticed. After the reset it must
    // read -1 and not 0, because 0 is the id of a real button.
    Hold(3, FINGER_LOOK, 5);
    s_Touch.m_bSneakLatch = 1;
    TouchControlsCoreReset();
    EXPECT_EQ(s_Touch.m_lForceSupported, 1);
    EXPECT_EQ(s_Touch.m_bGamepadConnected, 1);
    EXPECT_EQ(s_Touch.m_pfnHaptic, &RecordHaptic);
    EXPECT_EQ(s_Touch.m_bSneakLatch, 0);
    for (int i = 0; i < kTouchButtonCount; ++i)
        EXPECT_EQ(s_Touch.m_aButtons[i].m_uId, uint32_t(i));
    for (const SFingerTrack& f : s_Touch.m_aFingers) {
        EXPECT_FALSE(f.m_bActive);
        EXPECT_EQ(f.m_lButton, -1);
    }
}

} // namespace
