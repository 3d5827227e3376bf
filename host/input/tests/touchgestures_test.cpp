// The finger rules as pure functions of the core state and event times: hit testing, the stick
// zone, taps and drags on buttons, swipes, the menu tap and the multi-finger gesture.
#include "host/input/touchcorestate.h"
#include "host/input/touchgestures.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class TouchGestures : public testing::Test {
protected:
    void SetUp() override
    {
        SettingsDefaults(Settings());
        TouchControlsCoreSetGamepadConnected(false);
        TouchControlsCoreSetExternalInput(false);
        TouchControlsSetHapticCallback(nullptr);
        TouchControlsCoreReset();
        m_View = {1280, 720, 0, 0, 0, 0};
    }
    void TearDown() override
    {
        TouchControlsCoreReset();
        SettingsDefaults(Settings());
    }

    void Step(int mode, float dt = 1.0f / 60)
    {
        m_Context.m_eMode = mode;
        TouchControlsCoreStepFrame(m_View, m_Context, dt, nullptr);
    }
    float J() const { return SDL_max(s_Touch.m_fLayoutScale, 0.75f); }
    int Queued(int pad) const { return s_Touch.m_aPulses[pad].m_lQueued; }
    const SFingerTrack* Finger(uint64_t id) const
    {
        for (const SFingerTrack& f : s_Touch.m_aFingers)
            if (f.m_bActive && f.m_uFingerId == id)
                return &f;
        return nullptr;
    }
    int Role(uint64_t id) const
    {
        const SFingerTrack* f = Finger(id);
        return f ? f->m_eRole : -1;
    }
    // A control's centre.
    void Centre(int id, float* x, float* y) const
    {
        const STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
        *x = b.m_bRound ? b.m_fX : b.m_fX + b.m_fWidth / 2;
        *y = b.m_bRound ? b.m_fY : b.m_fY + b.m_fHeight / 2;
    }
    void SetRound(int id, float x, float y, float r)
    {
        STouchButtonRectSDL& b = s_Touch.m_aButtons[id];
        b = {uint32_t(id), 1, 1, 1, 0, 0, x, y, r, r, 1.0f, nullptr};
    }
    void ClearButtons()
    {
        for (STouchButtonRectSDL& b : s_Touch.m_aButtons)
            b.m_bVisible = 0;
    }

    STouchViewportSDL m_View{};
    STouchContextSDL m_Context{};
};

TEST_F(TouchGestures, NearestCentreWinsWithinTheSlop)
{
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    const float j = J();
    SetRound(TOUCH_RELOAD, 400, 400, 40);
    SetRound(TOUCH_DROP, 470, 400, 40);
    // Inside RELOAD's disc (x 438) but nearer DROP's centre.
    EXPECT_TRUE(TouchControlsCoreFingerDown(1, 438, 400, 0));
    EXPECT_EQ(Finger(1)->m_lButton, TOUCH_DROP);
    EXPECT_EQ(Queued(PAD_TRIANGLE), 1);
    EXPECT_EQ(Queued(PAD_RIGHT2), 0);
    // Equal distance keeps the lower id.
    EXPECT_TRUE(TouchControlsCoreFingerDown(2, 435, 400, 0));
    EXPECT_EQ(Finger(2)->m_lButton, TOUCH_RELOAD);
    // The slop reaches 6 J beyond the rim and no further.
    EXPECT_TRUE(TouchControlsCoreFingerDown(3, 400, 400 - 40 - 6 * j + 0.5f, 0));
    EXPECT_EQ(Finger(3)->m_lButton, TOUCH_RELOAD);
    EXPECT_TRUE(TouchControlsCoreFingerDown(4, 400, 400 - 40 - 6 * j - 0.5f, 0));
    EXPECT_EQ(Finger(4)->m_lButton, -1);
    // A control at alpha 0.01 is not hit.
    s_Touch.m_aButtons[TOUCH_RELOAD].m_fAlpha = 0.01f;
    EXPECT_TRUE(TouchControlsCoreFingerDown(5, 400, 400, 0));
    EXPECT_EQ(Finger(5)->m_lButton, -1);
}

TEST_F(TouchGestures, StickZoneFloatingAndFixed)
{
    m_View.m_fSafeTop = 20;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    const float j = J();
    // Left 45 % but above the safe top + 44 J line: look.
    EXPECT_TRUE(TouchControlsCoreFingerDown(1, 200, 20 + 44 * j - 1, 0));
    EXPECT_EQ(Role(1), FINGER_LOOK);
    TouchControlsCoreFingerUp(1, 200, 20 + 44 * j - 1, false, 10);
    // Right of 45 %: look.
    EXPECT_TRUE(TouchControlsCoreFingerDown(2, 0.45f * 1280 + 1, 500, 0));
    EXPECT_EQ(Role(2), FINGER_LOOK);
    TouchControlsCoreFingerUp(2, 0.45f * 1280 + 1, 500, false, 10);
    // Floating: the stick goes down where the finger is, clamped into its box.
    EXPECT_TRUE(TouchControlsCoreFingerDown(3, 300, 400, 0));
    EXPECT_EQ(Role(3), FINGER_MOVE);
    EXPECT_TRUE(s_Touch.m_MoveStick.m_bActive);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fCentreX, 300);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fCentreY, 400);
    // A second finger in the zone does not take the stick.
    EXPECT_TRUE(TouchControlsCoreFingerDown(4, 320, 420, 0));
    EXPECT_EQ(Role(4), FINGER_LOOK);
    TouchControlsCoreFingerMotion(3, 300 + 500, 400, 500, 0, 20);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fMagnitude, 1.0f);
    TouchControlsCoreFingerUp(3, 800, 400, false, 30);
    EXPECT_FALSE(s_Touch.m_MoveStick.m_bActive);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fMagnitude, 0);
    TouchControlsCoreFingerUp(4, 320, 420, false, 30);
    // Near the left edge the floating centre is clamped to max(safe left, 10 J) + 0.65 r.
    EXPECT_TRUE(TouchControlsCoreFingerDown(5, 2, 400, 0));
    EXPECT_EQ(Role(5), FINGER_MOVE);
    EXPECT_NEAR(s_Touch.m_MoveStick.m_fCentreX, 10 * j + 0.65f * s_Touch.m_MoveStick.m_fRadius, 1e-3);
    TouchControlsCoreFingerUp(5, 2, 400, false, 10);

    // Fixed stick: 1.4 radii from the base takes it, 1.5 radii is a look finger.
    Settings()->m_bTouchFloatingStick = false;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    const STouchStickStateSDL& stick = s_Touch.m_MoveStick;
    const float r = stick.m_fRadius;
    EXPECT_TRUE(TouchControlsCoreFingerDown(6, stick.m_fBaseX, stick.m_fBaseY - 1.5f * r, 0));
    EXPECT_EQ(Role(6), FINGER_LOOK);
    TouchControlsCoreFingerUp(6, 0, 0, false, 10);
    EXPECT_TRUE(TouchControlsCoreFingerDown(7, stick.m_fBaseX, stick.m_fBaseY - 1.4f * r, 0));
    EXPECT_EQ(Role(7), FINGER_MOVE);
    EXPECT_FLOAT_EQ(stick.m_fCentreX, stick.m_fBaseX);
    EXPECT_FLOAT_EQ(stick.m_fCentreY, stick.m_fBaseY);
}

TEST_F(TouchGestures, LeftHandedZonesAreMeasuredFromTheRight)
{
    Settings()->m_bTouchLeftHanded = true;
    m_Context.m_bVesprinHud = 1;
    m_Context.m_bActionOffered = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    EXPECT_TRUE(TouchControlsCoreFingerDown(1, 1280 - 200, 400, 0));
    EXPECT_EQ(Role(1), FINGER_MOVE);
    TouchControlsCoreFingerUp(1, 1280 - 200, 400, false, 10);
    // A quick tap on the left (the far side from the stick) acts.
    EXPECT_TRUE(TouchControlsCoreFingerDown(2, 200, 300, 0));
    EXPECT_EQ(Role(2), FINGER_LOOK);
    TouchControlsCoreFingerUp(2, 201, 300, false, 100);
    EXPECT_EQ(Queued(PAD_CROSS), 1);
}

TEST_F(TouchGestures, ActionTapAndDrag)
{
    Step(TOUCH_MODE_GAMEPLAY);
    float x, y;
    Centre(TOUCH_ACTION, &x, &y);
    // Held 169 ms: one cross pulse on release, besides the held cross.
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, x, y, 1000));
    EXPECT_EQ(Finger(1)->m_lButton, TOUCH_ACTION);
    bool buttons[16] = {};
    float axes[4] = {};
    TouchControlsCoreSample(buttons, axes, nullptr, nullptr);
    EXPECT_TRUE(buttons[PAD_CROSS]);
    TouchControlsCoreFingerUp(1, x, y, false, 1169);
    EXPECT_EQ(Queued(PAD_CROSS), 1);
    // Held 170 ms: only the hold.
    s_Touch.m_aPulses[PAD_CROSS] = {};
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, x, y, 2000));
    TouchControlsCoreFingerUp(2, x, y, false, 2170);
    EXPECT_EQ(Queued(PAD_CROSS), 0);
    // A cancelled quick tap does not pulse either.
    ASSERT_TRUE(TouchControlsCoreFingerDown(3, x, y, 3000));
    TouchControlsCoreFingerUp(3, x, y, true, 3010);
    EXPECT_EQ(Queued(PAD_CROSS), 0);

    // Dragged down 56 J after 200 ms: two down pulses, no cross on release.
    const float j = J();
    ASSERT_TRUE(TouchControlsCoreFingerDown(4, x, y, 4000));
    EXPECT_TRUE(TouchControlsCoreFingerMotion(4, x, y + 10, 0, 10, 4100));
    EXPECT_EQ(Queued(PAD_DOWN), 0);      // within the quick period the drag does not count
    EXPECT_TRUE(TouchControlsCoreFingerMotion(4, x, y + 10 + 56 * j, 0, 56 * j, 4200));
    EXPECT_EQ(Queued(PAD_DOWN), 2);
    EXPECT_EQ(Queued(PAD_UP), 0);
    TouchControlsCoreFingerUp(4, x, y + 66 * j, false, 4250);
    EXPECT_EQ(Queued(PAD_CROSS), 0);
}

TEST_F(TouchGestures, InstinctTapToggles)
{
    m_Context.m_bInstinctMod = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    float x, y;
    Centre(TOUCH_INSTINCT, &x, &y);
    ASSERT_TRUE(s_Touch.m_aButtons[TOUCH_INSTINCT].m_bVisible);
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, x, y, 0));
    EXPECT_TRUE(s_Touch.m_bInstinctHeld);
    TouchControlsCoreFingerUp(1, x, y, false, 219);
    EXPECT_FALSE(s_Touch.m_bInstinctHeld);
    EXPECT_TRUE(s_Touch.m_bInstinctLatch);
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, x, y, 1000));
    TouchControlsCoreFingerUp(1, x, y, false, 1100);
    EXPECT_FALSE(s_Touch.m_bInstinctLatch);
    TouchControlsCoreFingerDown(1, x, y, 2000);
    TouchControlsCoreFingerUp(1, x, y, false, 2100);
    ASSERT_TRUE(s_Touch.m_bInstinctLatch);
    // A long hold turns the latch off.
    TouchControlsCoreFingerDown(1, x, y, 3000);
    TouchControlsCoreFingerUp(1, x, y, false, 3220);
    EXPECT_FALSE(s_Touch.m_bInstinctLatch);
}

TEST_F(TouchGestures, SwipesStepByTheirUnit)
{
    // Menu: 34 J right and 20 J down pulses right only and keeps the 20 J.
    Step(TOUCH_MODE_MENU);
    ClearButtons();
    const float j = J();
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 600, 300, 0));
    EXPECT_EQ(Role(1), FINGER_MENU_TAP);
    TouchControlsCoreFingerMotion(1, 600 + 34 * j, 300 + 20 * j, 34 * j, 20 * j, 50);
    EXPECT_EQ(Queued(PAD_RIGHT), 1);
    EXPECT_EQ(Queued(PAD_DOWN), 0);
    EXPECT_FLOAT_EQ(Finger(1)->m_fAccumX, 0);
    EXPECT_FLOAT_EQ(Finger(1)->m_fAccumY, 20 * j);
    EXPECT_TRUE(Finger(1)->m_bSwiped);
    // A swiped finger does not tap on release.
    STouchMenuTapSDL tap{};
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    TouchControlsCoreFingerUp(1, 600 + 34 * j, 300 + 20 * j, false, 100);
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_FALSE(tap.m_bPending);

    struct SCase {
        int mode;
        float dx, dy;
        int pad;
        int count;
    } const cases[] = {
        {TOUCH_MODE_LIST, 0, 57, PAD_DOWN, 2},  // 28 J steps
        {TOUCH_MODE_LIST, 0, -29, PAD_UP, 1},
        {TOUCH_MODE_WHEEL, 81, 0, PAD_RIGHT, 2}, // 40 J steps
        {TOUCH_MODE_WHEEL, -39, 0, PAD_LEFT, 0},
    };
    for (const SCase& c : cases) {
        TouchControlsCoreReset();
        Step(c.mode);
        ClearButtons();
        const float u = J();
        ASSERT_TRUE(TouchControlsCoreFingerDown(9, 600, 300, 0));
        EXPECT_EQ(Role(9), FINGER_SWIPE);
        TouchControlsCoreFingerMotion(9, 600 + c.dx * u, 300 + c.dy * u, c.dx * u, c.dy * u, 10);
        EXPECT_EQ(Queued(c.pad), c.count) << c.mode << " " << c.dx << " " << c.dy;
        EXPECT_EQ(Finger(9)->m_bSwiped, c.count > 0);
    }
}

TEST_F(TouchGestures, MenuTapsAndCancel)
{
    Step(TOUCH_MODE_MENU);
    ClearButtons();
    STouchMenuTapSDL tap{};
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 500, 200, 0));
    EXPECT_TRUE(s_Touch.m_aRipples[0].m_bActive);
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_TRUE(tap.m_bPending);
    EXPECT_TRUE(tap.m_bDown);
    TouchControlsCoreFingerUp(1, 505, 203, false, 80);
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_TRUE(tap.m_bPending);
    EXPECT_FALSE(tap.m_bDown);
    EXPECT_FLOAT_EQ(tap.m_fX, 505);
    // Cancelled: the touch-down is reported, the completed tap never.
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, 500, 200, 200));
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_TRUE(tap.m_bDown);
    TouchControlsCoreFingerUp(2, 500, 200, true, 230);
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_FALSE(tap.m_bPending);
    // On a title screen a tap pulses cross instead.
    m_Context.m_bTitleScreen = 1;
    Step(TOUCH_MODE_MENU);
    ClearButtons();
    ASSERT_TRUE(TouchControlsCoreFingerDown(3, 500, 200, 300));
    TouchControlsCoreFingerUp(3, 500, 200, false, 330);
    EXPECT_EQ(Queued(PAD_CROSS), 1);
    TouchControlsCoreStepFrame(m_View, m_Context, 0, &tap);
    EXPECT_FALSE(tap.m_bPending);
    // Ripples go round four slots (three were used above).
    for (int i = 0; i < 5; ++i) {
        TouchControlsCoreFingerDown(10 + i, float(i), 0, 400);
        TouchControlsCoreFingerUp(10 + i, float(i), 0, true, 410);
    }
    EXPECT_FLOAT_EQ(s_Touch.m_aRipples[3].m_fX, 4);
    EXPECT_FLOAT_EQ(s_Touch.m_aRipples[2].m_fX, 3);
    EXPECT_EQ(s_Touch.m_lNextRipple, 0);
}

TEST_F(TouchGestures, MultiFingerGesture)
{
    m_Context.m_bVesprinHud = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    // The first finger takes the stick, the second looks, the third turns all three into the
    // gesture and undoes the stick.
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 200, 500, 1000));
    ASSERT_EQ(Role(1), FINGER_MOVE);
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, 900, 300, 1100));
    ASSERT_TRUE(TouchControlsCoreFingerDown(3, 1000, 300, 1250));
    EXPECT_EQ(Role(1), FINGER_GESTURE);
    EXPECT_EQ(Role(2), FINGER_GESTURE);
    EXPECT_EQ(Role(3), FINGER_GESTURE);
    EXPECT_FALSE(s_Touch.m_MoveStick.m_bActive);
    // A fourth finger joining later is part of it.
    ASSERT_TRUE(TouchControlsCoreFingerDown(4, 1100, 300, 1400));
    EXPECT_EQ(Role(4), FINGER_GESTURE);
    for (uint64_t id = 1; id <= 3; ++id)
        TouchControlsCoreFingerUp(id, 0, 0, false, 1500);
    EXPECT_EQ(Queued(PAD_START), 0);
    TouchControlsCoreFingerUp(4, 1100, 300, false, 1650);  // within 400 ms of 1250
    EXPECT_EQ(Queued(PAD_START), 1);

    // Lifted too late: nothing.
    s_Touch.m_aPulses[PAD_START] = {};
    TouchControlsCoreFingerDown(1, 900, 300, 5000);
    TouchControlsCoreFingerDown(2, 1000, 300, 5100);
    TouchControlsCoreFingerDown(3, 1100, 300, 5200);
    for (uint64_t id = 1; id <= 3; ++id)
        TouchControlsCoreFingerUp(id, 0, 0, false, 5601);
    EXPECT_EQ(Queued(PAD_START), 0);

    // A fourth finger outside the 250 ms window is not a gesture.
    TouchControlsCoreFingerDown(1, 900, 300, 7000);
    TouchControlsCoreFingerDown(2, 1000, 300, 7100);
    TouchControlsCoreFingerDown(3, 1100, 300, 7251);
    EXPECT_EQ(Role(3), FINGER_LOOK);
    for (uint64_t id = 1; id <= 3; ++id)
        TouchControlsCoreFingerUp(id, 0, 0, true, 7300);

    // Swiped by more than 8 % of the height: start at once, not again on the lift.
    TouchControlsCoreFingerDown(1, 900, 300, 9000);
    TouchControlsCoreFingerDown(2, 1000, 300, 9010);
    TouchControlsCoreFingerDown(3, 1100, 300, 9020);
    const float d = 0.08f * 720 * 3 + 3;  // mean of one moved finger over three
    TouchControlsCoreFingerMotion(1, 900, 300 + d - 6, 0, d - 6, 9050);
    EXPECT_EQ(Queued(PAD_START), 0);
    TouchControlsCoreFingerMotion(1, 900, 300 + d, 0, 6, 9060);
    EXPECT_EQ(Queued(PAD_START), 1);
    for (uint64_t id = 1; id <= 3; ++id)
        TouchControlsCoreFingerUp(id, 0, 0, false, 9100);
    EXPECT_EQ(Queued(PAD_START), 1);

    // Classic gameplay has no gesture.
    m_Context.m_bVesprinHud = 0;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    TouchControlsCoreFingerDown(1, 900, 300, 11000);
    TouchControlsCoreFingerDown(2, 1000, 300, 11010);
    TouchControlsCoreFingerDown(3, 1100, 300, 11020);
    EXPECT_EQ(Role(3), FINGER_LOOK);
}

TEST_F(TouchGestures, PinchAndMapFingers)
{
    // Scope view: a second finger beside a look finger pinches in 28 J steps.
    m_Context.m_bScope = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    const float j = J();
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 700, 300, 0));
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, 800, 300, 0));
    EXPECT_EQ(Role(2), FINGER_PINCH);
    EXPECT_FLOAT_EQ(s_Touch.m_fPinchDistance, 100);
    TouchControlsCoreFingerMotion(2, 800 + 29 * j, 300, 29 * j, 0, 10);
    EXPECT_EQ(Queued(PAD_UP), 1);
    // The look partner moving closer pinches back.
    TouchControlsCoreFingerMotion(1, 700 + 40 * j, 300, 40 * j, 0, 20);
    EXPECT_EQ(Queued(PAD_DOWN), 1);
    EXPECT_NEAR(s_Touch.m_fPinchAccum, -11 * j, 1e-3);
    TouchControlsCoreFingerUp(2, 0, 0, false, 30);
    EXPECT_FLOAT_EQ(s_Touch.m_fPinchAccum, 0);
    TouchControlsCoreFingerUp(1, 0, 0, false, 30);

    // Map: the first finger pans, the second pinches the zoom axis, a third is kept but idle.
    TouchControlsCoreReset();
    Step(TOUCH_MODE_MAP);
    ClearButtons();
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 600, 300, 0));
    EXPECT_EQ(Role(1), FINGER_LOOK);
    TouchControlsCoreFingerMotion(1, 590, 300, -10, 0, 5);
    EXPECT_FLOAT_EQ(s_Touch.m_fPanAccumX, 10);
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, 700, 300, 10));
    EXPECT_EQ(Role(2), FINGER_PINCH);
    ASSERT_TRUE(TouchControlsCoreFingerDown(3, 800, 300, 20));
    EXPECT_EQ(Role(3), FINGER_NONE);
    TouchControlsCoreFingerMotion(3, 900, 400, 100, 100, 30);
    EXPECT_FLOAT_EQ(s_Touch.m_fPinchAccum, 0);
    TouchControlsCoreFingerMotion(2, 800, 300, 100, 0, 40);
    EXPECT_FLOAT_EQ(s_Touch.m_fPinchAccum, 100);
    EXPECT_EQ(Queued(PAD_UP), 0);
    EXPECT_TRUE(TouchControlsCoreFingerUp(3, 0, 0, false, 50));
    EXPECT_FALSE(TouchControlsCoreFingerUp(3, 0, 0, false, 50));
}

TEST_F(TouchGestures, WeaponPanelAndWheelSpin)
{
    m_Context.m_bVesprinHud = 1;
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    // 16:9: the panel's top is 0.795 h, 0.158 h tall, within 0.21 h of the centre.
    EXPECT_TRUE(InWeaponPanel(640, 0.8f * 720));
    EXPECT_FALSE(InWeaponPanel(640 + 0.22f * 720, 0.8f * 720));
    EXPECT_FALSE(InWeaponPanel(640, 0.79f * 720));
    const float j = J();
    ASSERT_TRUE(TouchControlsCoreFingerDown(1, 640, 600, 0));
    EXPECT_EQ(Role(1), FINGER_WEAPON_PANEL);
    TouchControlsCoreFingerUp(1, 640, 600, false, 100);
    EXPECT_EQ(Queued(PAD_SQUARE), 1);
    // Armed after 350 ms, then travel spins the wheel in 38 J steps and the release is silent.
    ASSERT_TRUE(TouchControlsCoreFingerDown(2, 640, 600, 1000));
    TouchControlsCoreFingerMotion(2, 640 - 77 * j, 600, -77 * j, 0, 1350);
    EXPECT_TRUE(Finger(2)->m_bDragged);
    EXPECT_EQ(Queued(PAD_LEFT), 2);
    TouchControlsCoreFingerUp(2, 0, 600, false, 1400);
    EXPECT_EQ(Queued(PAD_SQUARE), 1);
}

// The touch table: what a touch on each control queues, holds and sends as haptics.
TEST_F(TouchGestures, TouchEffectOfEveryControl)
{
    static int s_iHaptic;
    struct SRow {
        int id;
        int mode;
        std::vector<int> pulses;
        int haptic;
        std::vector<int> held; // pad controls on while the finger stays down
    };
    const SRow rows[] = {
        {0, 1, {}, 2, {PAD_RIGHT1}},
        {1, 1, {}, 2, {PAD_RIGHT1}},
        {2, 1, {}, 1, {PAD_CROSS}},
        {3, 1, {}, 1, {PAD_CIRCLE}},
        {4, 1, {}, 1, {PAD_SQUARE}},
        {5, 1, {}, 1, {PAD_SQUARE}},
        {6, 1, {PAD_RIGHT2}, 1, {}},
        {7, 1, {PAD_TRIANGLE}, 1, {}},
        {8, 1, {}, 1, {PAD_LEFTSTICK}},
        {9, 1, {}, 1, {PAD_LEFT1}},
        {10, 1, {}, 1, {}},
        {11, 1, {PAD_RIGHTSTICK}, 1, {}},
        {12, 1, {PAD_UP}, 0, {}},
        {13, 1, {PAD_DOWN}, 0, {}},
        {14, 1, {PAD_LEFT2}, 1, {}},
        {15, 1, {PAD_SELECT}, 1, {}},
        {16, 1, {PAD_START}, 1, {}},
        {17, 2, {PAD_LEFT}, 0, {}},
        {18, 2, {PAD_RIGHT}, 0, {}},
        {19, 2, {}, 2, {}},
        {20, 3, {PAD_UP}, 0, {}},
        {21, 3, {PAD_DOWN}, 0, {}},
        {22, 3, {}, 2, {}},
        {24, 4, {PAD_LEFT2}, 1, {}},
        {25, 4, {PAD_SQUARE}, 1, {}},
        {26, 4, {PAD_CROSS}, 1, {}},
        {27, 4, {PAD_LEFT}, 0, {}},
        {28, 4, {PAD_RIGHT}, 0, {}},
        {29, 4, {}, 0, {}},
        {30, 4, {}, 0, {}},
        {31, 5, {PAD_UP}, 0, {}},
        {32, 5, {PAD_DOWN}, 0, {}},
        {33, 5, {PAD_LEFT}, 0, {}},
        {34, 5, {PAD_RIGHT}, 0, {}},
        {35, 5, {PAD_CROSS}, 1, {}},
        {36, 5, {PAD_TRIANGLE}, 1, {}},
        {37, 5, {PAD_LEFT1}, 0, {}},
        {38, 5, {PAD_RIGHT1}, 0, {}},
        {39, 6, {PAD_UP}, 0, {}},
        {40, 6, {PAD_DOWN}, 0, {}},
        {41, 6, {PAD_CROSS}, 1, {}},
        {42, 7, {PAD_CROSS, PAD_START}, 1, {}},
        {43, 8, {PAD_START}, 1, {}},
    };
    TouchControlsSetHapticCallback([](int level) { s_iHaptic = level; });
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "control " << row.id);
        TouchControlsCoreReset();
        Step(row.mode);
        ClearButtons();
        SetRound(row.id, 600, 400, 30);
        s_iHaptic = -1;
        ASSERT_TRUE(TouchControlsCoreFingerDown(1, 600, 400, 0));
        EXPECT_EQ(Finger(1)->m_eRole, FINGER_BUTTON);
        EXPECT_EQ(Finger(1)->m_lButton, row.id);
        EXPECT_EQ(s_iHaptic, row.haptic);
        for (int pad = 0; pad < kTouchPadControls; ++pad) {
            const bool pulsed = std::find(row.pulses.begin(), row.pulses.end(), pad) != row.pulses.end();
            EXPECT_EQ(Queued(pad), pulsed ? 1 : 0) << "pad " << pad;
        }
        bool buttons[16] = {};
        float axes[4] = {};
        TouchControlsCoreSample(buttons, axes, nullptr, nullptr);
        for (int pad = 0; pad < kTouchPadControls; ++pad) {
            const bool held = std::find(row.held.begin(), row.held.end(), pad) != row.held.end();
            EXPECT_EQ(buttons[pad], held) << "pad " << pad;
        }
    }
    TouchControlsSetHapticCallback(nullptr);

    // The effects that are not pad controls: instinct held, the items hold ended by EQUIP / CLOSE,
    // the reported cross cleared by SELECT, and the map's zoom axis while "+" or "-" is held.
    TouchControlsCoreReset();
    Step(TOUCH_MODE_GAMEPLAY);
    ClearButtons();
    SetRound(TOUCH_INSTINCT, 600, 400, 30);
    TouchControlsCoreFingerDown(1, 600, 400, 0);
    EXPECT_TRUE(s_Touch.m_bInstinctHeld);
    TouchControlsCoreReset();
    s_Touch.m_bItemsHold = s_Touch.m_bItemsReleaseDue = 1;
    Step(TOUCH_MODE_WHEEL);
    ClearButtons();
    SetRound(TOUCH_WHEEL_CLOSE, 600, 400, 30);
    TouchControlsCoreFingerDown(1, 600, 400, 0);
    EXPECT_FALSE(s_Touch.m_bItemsHold);
    EXPECT_FALSE(s_Touch.m_bItemsReleaseDue);
    TouchControlsCoreReset();
    m_Context.m_bMenuBit7 = 1;
    Step(TOUCH_MODE_LIST);
    m_Context.m_bMenuBit7 = 0;
    EXPECT_TRUE(s_Touch.m_bCrossReported);
    ClearButtons();
    SetRound(TOUCH_LIST_SELECT, 600, 400, 30);
    TouchControlsCoreFingerDown(1, 600, 400, 0);
    EXPECT_FALSE(s_Touch.m_bCrossReported);
    for (const auto& zoom : {std::pair{TOUCH_MAP_ZOOM_IN, 1.0f}, std::pair{TOUCH_MAP_ZOOM_OUT, -1.0f}}) {
        TouchControlsCoreReset();
        Step(TOUCH_MODE_MAP);
        ClearButtons();
        SetRound(zoom.first, 600, 400, 30);
        TouchControlsCoreFingerDown(1, 600, 400, 0);
        Step(TOUCH_MODE_MAP);
        EXPECT_FLOAT_EQ(s_Touch.m_fZoomAxis, zoom.second);
    }
}

TEST_F(TouchGestures, SlotsAndModes)
{
    // Mode 0 takes nothing; an eleventh finger is not taken; unknown ids are not tracked.
    Step(TOUCH_MODE_NONE);
    EXPECT_FALSE(TouchControlsCoreFingerDown(1, 10, 10, 0));
    Step(TOUCH_MODE_NEWS);
    ClearButtons();
    for (uint64_t id = 1; id <= 10; ++id)
        EXPECT_TRUE(TouchControlsCoreFingerDown(id, 10, 10, 0)) << id;
    EXPECT_FALSE(TouchControlsCoreFingerDown(11, 10, 10, 0));
    EXPECT_FALSE(TouchControlsCoreFingerMotion(11, 10, 10, 0, 0, 0));
    EXPECT_FALSE(TouchControlsCoreFingerUp(11, 10, 10, false, 0));
    // A finger going down clears the external-input flag.
    TouchControlsCoreReset();
    s_Touch.m_bExternalInput = 1;
    Step(TOUCH_MODE_MOVIE);
    ClearButtons();
    EXPECT_TRUE(TouchControlsCoreFingerDown(1, 10, 10, 0));
    EXPECT_FALSE(s_Touch.m_bExternalInput);
    EXPECT_EQ(Role(1), FINGER_SKIP_TAP);
    EXPECT_FLOAT_EQ(s_Touch.m_fSkipHint, 3.5f);
    // Death: the death sequence aims, a dead player taps.
    m_Context.m_bDeathSequence = 1;
    Step(TOUCH_MODE_DEATH);
    ClearButtons();
    TouchControlsCoreFingerDown(2, 10, 10, 0);
    EXPECT_EQ(Role(2), FINGER_LOOK);
    // The touch effects of a few controls.
    Step(TOUCH_MODE_MOVIE);
    s_Touch.m_fSkipHint = 2;
    Step(TOUCH_MODE_MOVIE);
    float x, y;
    Centre(TOUCH_MOVIE_SKIP, &x, &y);
    ASSERT_TRUE(s_Touch.m_aButtons[TOUCH_MOVIE_SKIP].m_bVisible);
    TouchControlsCoreFingerDown(3, x, y, 0);
    EXPECT_EQ(Queued(PAD_CROSS), 1);
    EXPECT_EQ(Queued(PAD_START), 1);
    EXPECT_FLOAT_EQ(s_Touch.m_fSkipHint, 0);
}

} // namespace
