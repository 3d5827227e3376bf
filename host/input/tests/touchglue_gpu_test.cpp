// The touch glue on a real SDL window: finger events pushed through SDL's queue move the stick
// and the pad, the back key, hand-back in "auto", the mouse test and menu clicks.
#include "engine/foundation/envswitch.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/inputseam.h"
#include "host/input/touchcontrols.h"
#include "host/input/touchcorestate.h"
#include "host/input/touchglue.h"
#include "host/input/touchsceneunload.h"
#include "host/settings.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_video.h>

#include <gtest/gtest.h>

namespace {

// Written by the tests and read by the glue through FakeGameView. It is file-level state that
// outlives a fixture, so SetUp clears it before it fills it in again.
STouchGameViewSDL s_View;
bool s_bOverlay = false;

// Stands in for the game's own view hook. The copy is shallow: m_pszSceneName and m_pXmlGui still
// point at the test's objects, which must stay alive while the glue runs frames.
void FakeGameView(STouchGameViewSDL* view)
{
    *view = s_View;
}

bool FakeOverlay()
{
    return s_bOverlay;
}

// The glue's fixture over any test base (the menu taps need a scene of GUI objects).
template <class Base>
class TouchGlueOn : public Base {
protected:
    // A skip or a failed ASSERT returns from here at once, and gtest still calls TearDown
    // afterwards. TearDown therefore has to cope with a missing window and with video that was
    // never started.
    void SetUp() override
    {
        Base::SetUp();
        if (!SDL_getenv("DISPLAY"))
            GTEST_SKIP() << "no X server";
        // SDL picks its video driver during initialisation, so the hint has to be set before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("kelvane touch test", 800, 600, 0);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        SettingsDefaults(Settings());
        SDL_setenv_unsafe("KELVANE_TOUCH_CONTROLS", "1", 1);
        SDL_unsetenv_unsafe("KELVANE_TOUCH_MOUSE_TEST");
        // Follows the changes to the environment, as it does wherever this file sets or clears a
        // KELVANE_ variable. Keep the pair together, or a switch looked up earlier may still
        // answer with its old value.
        EnvSwitchForget();
        InputSeamReset();
        InputSeam().m_pfnTouchGameView = FakeGameView;
        InputSeam().m_pfnOverlayOpen = FakeOverlay;
        s_bOverlay = false;
        // Describes a running scene with a GUI and a player, which the glue turns into
        // TOUCH_MODE_GAMEPLAY. A test that needs another mode changes this view before its first
        // frame.
        s_View = {};
        s_View.m_bSystem = s_View.m_bEngineData = s_View.m_bGameData = s_View.m_bSceneRunning = true;
        s_View.m_pszSceneName = "m01";
        s_View.m_bGameState = true;
        s_View.m_Game.m_bGui = s_View.m_Game.m_bPlayer = true;
        TouchControlsCoreSetForceSupported(-1);
        TouchControlsCoreSetGamepadConnected(false);
        TouchControlsCoreSetExternalInput(false);
        TouchControlsReset();
        // Creating the window can queue events of its own. They are thrown away here so that a
        // test starts with an empty queue.
        DrainEvents();
    }
    // Undoes SetUp in reverse: glue state first, then environment, hooks and settings, then the
    // window, which has to go before the video subsystem. The base fixture comes last.
    void TearDown() override
    {
        TouchControlsReset();
        SDL_unsetenv_unsafe("KELVANE_TOUCH_CONTROLS");
        SDL_unsetenv_unsafe("KELVANE_TOUCH_MOUSE_TEST");
        EnvSwitchForget();
        InputSeamReset();
        SettingsDefaults(Settings());
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Base::TearDown();
    }

    // Discards whatever is waiting without showing it to the glue.
    void DrainEvents()
    {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    // Pushes one event through SDL's queue and hands what comes out to the glue; true when the
    // glue consumed the pushed event.
    bool Through(const SDL_Event& pushed)
    {
        DrainEvents();
        // SDL_PushEvent takes a non-const pointer and may fill in fields such as the timestamp, so
        // it gets a copy and the caller's event stays as it was.
        SDL_Event copy = pushed;
        EXPECT_TRUE(SDL_PushEvent(&copy)) << SDL_GetError();
        bool consumed = false;
        SDL_Event e;
        // Events of other types, such as window notices that arrive meanwhile, are dropped and
        // cannot affect the result.
        while (SDL_PollEvent(&e))
            if (e.type == pushed.type)
                consumed = TouchControlsHandleEvent(e, m_pWindow) || consumed;
        return consumed;
    }
    // Takes positions and deltas in window pixels and divides them by the 800 x 600 size from
    // SetUp, because SDL reports touches as fractions of the window. For example x = 400 is sent
    // as 0.5 and dx = 200 as 0.25. A change of window size must be made here too.
    bool Finger(SDL_EventType type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchID = 1;
        e.tfinger.fingerID = id;
        e.tfinger.x = x / 800;
        e.tfinger.y = y / 600;
        e.tfinger.dx = dx / 800;
        e.tfinger.dy = dy / 600;
        e.tfinger.windowID = SDL_GetWindowID(m_pWindow);
        return Through(e);
    }
    // Sends presses, never releases. The scancode is a plain int so that a test can pass a bare
    // number.
    bool Key(int scancode, bool repeat)
    {
        SDL_Event e{};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.scancode = SDL_Scancode(scancode);
        e.key.down = true;
        e.key.repeat = repeat;
        e.key.windowID = SDL_GetWindowID(m_pWindow);
        return Through(e);
    }
    // Motion and button data live in different members of the SDL_Event union, so the type decides
    // which one is filled. Unlike finger events, mouse events carry window pixels and need no
    // scaling.
    bool Mouse(SDL_EventType type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_EVENT_MOUSE_MOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.windowID = SDL_GetWindowID(m_pWindow);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(m_pWindow);
        }
        return Through(e);
    }

    // Stays null when SetUp stops early; TearDown tests it before destroying the window.
    SDL_Window* m_pWindow = nullptr;
};

using TouchGlue = TouchGlueOn<::testing::Test>;
using TouchMenuTap = TouchGlueOn<kvntest::GeomTest>;

TEST_F(TouchGlue, FingersMoveTheStickAndThePad)
{
    Settings()->m_eTouchControls = TOUCH_ON;
    ASSERT_TRUE(TouchControlsActive());
    // The first frame reads the window size and computes the layout. The stick's base is
    // meaningful only after it, so the test reads the position from s_Touch rather than fixing
    // numbers.
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_FLOAT_EQ(s_Touch.m_Viewport.m_fWidth, 800);
    EXPECT_FLOAT_EQ(s_Touch.m_Viewport.m_fHeight, 600);
    ASSERT_EQ(s_Touch.m_Context.m_eMode, TOUCH_MODE_GAMEPLAY);
    const float bx = s_Touch.m_MoveStick.m_fBaseX, by = s_Touch.m_MoveStick.m_fBaseY;
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 7, bx, by));
    EXPECT_TRUE(s_Touch.m_MoveStick.m_bActive);
    // 200 pixels is well beyond the stick's radius, which is 50 * 1.45 = 72.5 at its largest with
    // a touch scale of 1, so the x axis reads exactly full deflection.
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_MOTION, 7, bx + 200, by, 200, 0));
    TouchControlsBeginFrame(m_pWindow);
    bool buttons[16] = {};
    float axes[4] = {};
    TouchControlsApply(buttons, axes);
    EXPECT_FLOAT_EQ(axes[0], 1.0f);
    EXPECT_FLOAT_EQ(axes[1], 0.0f);
    // The release comes far from the last position and still frees the stick: the finger is
    // matched by its id, not by where it lifts.
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_UP, 7, 400, 400));
    EXPECT_FALSE(s_Touch.m_MoveStick.m_bActive);
    // An unknown finger is not consumed; neither is anything while the overlay is open.
    EXPECT_FALSE(Finger(SDL_EVENT_FINGER_MOTION, 99, 10, 10));
    s_bOverlay = true;
    EXPECT_FALSE(Finger(SDL_EVENT_FINGER_DOWN, 8, 200, 400));
    s_bOverlay = false;
    // Without the switch nothing is taken and nothing is stepped.
    SDL_unsetenv_unsafe("KELVANE_TOUCH_CONTROLS");
    EnvSwitchForget();
    EXPECT_FALSE(TouchControlsActive());
    EXPECT_FALSE(Finger(SDL_EVENT_FINGER_DOWN, 9, 200, 400));
    float none[4] = {};
    bool noButtons[16] = {};
    TouchControlsApply(noButtons, none);
    EXPECT_FALSE(TouchControlsDirectLookActive());
}

TEST_F(TouchGlue, BackKeyOnlyWhileActive)
{
    Settings()->m_eTouchControls = TOUCH_ON;
    TouchControlsBeginFrame(m_pWindow);
    // A fresh press is consumed and queues one PAD_START pulse. The auto-repeat below is refused
    // and leaves the count at 1, so holding the key does not pile up presses.
    EXPECT_TRUE(Key(282, false));
    EXPECT_EQ(s_Touch.m_aPulses[PAD_START].m_lQueued, 1);
    EXPECT_FALSE(Key(282, true));
    EXPECT_EQ(s_Touch.m_aPulses[PAD_START].m_lQueued, 1);
    EXPECT_FALSE(Key(SDL_SCANCODE_A, false));
    Settings()->m_eTouchControls = TOUCH_OFF;
    EXPECT_FALSE(Key(282, false));
}

TEST_F(TouchGlue, AutoComesBackOnTheFirstTouch)
{
    Settings()->m_eTouchControls = TOUCH_AUTO;
    TouchControlsBeginFrame(m_pWindow);
    ASSERT_TRUE(TouchControlsActive());
    // Input from another device puts the controls to sleep in TOUCH_AUTO. The next finger down
    // both wakes them and is consumed, so the waking touch is not lost.
    TouchControlsNotifyExternalInput();
    EXPECT_FALSE(TouchControlsActive());
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 3, 600, 200));
    EXPECT_TRUE(TouchControlsActive());
    // Lifts the finger so that the gamepad check below starts with no touch held.
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_UP, 3, 600, 200));
    // A gamepad keeps them away.
    TouchControlsNotifyGamepadConnected(true);
    EXPECT_FALSE(Finger(SDL_EVENT_FINGER_DOWN, 4, 600, 200));
    TouchControlsNotifyGamepadConnected(false);
}

TEST_F(TouchGlue, MouseTestIsFingerOne)
{
    SDL_setenv_unsafe("KELVANE_TOUCH_MOUSE_TEST", "1", 1);
    EnvSwitchForget();
    Settings()->m_eTouchControls = TOUCH_ON;
    TouchControlsBeginFrame(m_pWindow);
    const float bx = s_Touch.m_MoveStick.m_fBaseX, by = s_Touch.m_MoveStick.m_fBaseY;
    EXPECT_TRUE(Mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, bx, by));
    ASSERT_NE(FindFingerByRole(FINGER_MOVE), nullptr);
    EXPECT_EQ(FindFingerByRole(FINGER_MOVE)->m_uFingerId, 1u);
    // Window y grows downwards, so moving 200 pixels up drives the stick's y value towards -1.
    EXPECT_TRUE(Mouse(SDL_EVENT_MOUSE_MOTION, bx, by - 200));
    EXPECT_LT(s_Touch.m_MoveStick.m_fValueY, -0.9f);
    EXPECT_TRUE(Mouse(SDL_EVENT_MOUSE_BUTTON_UP, bx, by - 200));
    EXPECT_EQ(FindFingerByRole(FINGER_MOVE), nullptr);
    // With the button up there is no simulated finger, so plain mouse movement is left for others.
    EXPECT_FALSE(Mouse(SDL_EVENT_MOUSE_MOTION, bx, by));
}

TEST_F(TouchMenuTap, MenuTapClicksAControl)
{
    Settings()->m_eTouchControls = TOUCH_ON;
    kvntest::SMenuWindowDefs menus;
    menus.Add("PauseMenu");
    kvntest::SMenuSystem gui(&menus);
    gui->OpenWindow("PauseMenu", true, false);
    // An open menu in the view is what moves the mode from gameplay to TOUCH_MODE_MENU, asserted
    // after the next frame.
    s_View.m_pXmlGui = gui.Get();
    // A manager looked through by one camera; a full-screen background and, inside a control,
    // a label around the logical point under the tap.
    auto* windows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Camera", ZCAMERA::kClass, false));
    camera->SetCameraRoot(windows->GetRef());
    windows->AddCamera(camera);
    gui->SetWindow(static_cast<ZWINDOW*>(windows->CreateGeom("Menu", ZWINDOW::kClass, false)));
    auto* panel = static_cast<ZWINGROUP*>(windows->CreateGeom("Panel", ZWINGROUP::kClass, false));
    auto* button = static_cast<ZCONTROL*>(panel->CreateGeom("Button", ZCONTROL::kClass, false));
    auto* backdrop = static_cast<ZWINOBJ*>(panel->CreateGeom("Backdrop", ZWINOBJ::kClass, false));
    auto* label = static_cast<ZWINOBJ*>(button->CreateGeom("Label", ZWINOBJ::kClass, false));
    float lx = 0, ly = 0;
    // The tap is given in window pixels but GUI objects are placed in logical units. Converting
    // (400, 300) lets the label be centred exactly under the finger.
    ASSERT_TRUE(GpuWindowToLogical(m_pWindow, 400, 300, &lx, &ly));
    // The 2000-unit quad covers the tap points used below; the 20-unit one surrounds just the
    // first. The objects keep pointers into these local arrays.
    SSpriteArrayElementUV quads[2] = {{{0, 0, 0}, 0, 1, 0, 1, 2000, 2000, 0}, {{0, 0, 0}, 0, 1, 0, 1, 20, 20, 0}};
    SSpriteArray arrays[2] = {{1, 0, &quads[0], 0, 0}, {1, 0, &quads[1], 0, 0}};
    uint32_t prims[2] = {};
    ZWINOBJ* objects[2] = {backdrop, label};
    for (int i = 0; i < 2; ++i) {
        ZWINOBJ* o = objects[i];
        o->m_nFlags |= ZWINOBJ::kFlagStaticSprites;
        o->m_pElements = &quads[i];
        o->m_nElements = 1;
        o->m_pSpriteArrays = &arrays[i];
        o->m_pPrimList = &prims[i];
        o->m_nSpriteArrays = 1;
        o->SetType(1);
        o->SetAlignment(0);
        // Comes after the sprites, type and alignment are set, so that the bounds are worked out
        // from the finished object.
        o->RecalcMaxMin();
    }
    backdrop->SetType(0x80);
    label->SetPos(lx, ly, 0.0f);
    // True when the queue holds exactly this one entry. It empties the queue whatever the outcome,
    // so the next check counts from zero.
    auto queued = [&](uint32_t entry) {
        const bool ok = windows->QueuedInputs() == 1 && windows->m_alQueue[0] == entry;
        windows->m_iQueued = 0;
        return ok;
    };

    TouchControlsBeginFrame(m_pWindow);
    ASSERT_EQ(s_Touch.m_Context.m_eMode, TOUCH_MODE_MENU);
    // The touch going down focuses the control without a click.
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 5, 400, 300));
    ASSERT_NE(FindFingerByRole(FINGER_MENU_TAP), nullptr);
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_EQ(windows->GetFocusedControl(), button);
    EXPECT_EQ(windows->QueuedInputs(), 0);
    // The completed tap presses, the next frame releases.
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_UP, 5, 401, 301));
    TouchControlsBeginFrame(m_pWindow);
    // The press has 127 in the low 16 bits and 512 in the high ones, 33554559 in all. The release
    // a frame later is 127 alone.
    EXPECT_TRUE(queued(127u + (512u << 16)));
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_TRUE(queued(127u));
    // A cancelled touch never clicks; a tap outside every control only ripples (the background
    // under it is never hit).
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 6, 400, 300));
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_CANCELED, 6, 400, 300));
    TouchControlsBeginFrame(m_pWindow);
    // Runs a second frame because a click spans two, press then release; an empty queue after both
    // rules out either half.
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_EQ(windows->QueuedInputs(), 0);
    // 100 pixels to the side lies outside the label's quad but still over the backdrop.
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 7, 500, 300));
    ASSERT_NE(FindFingerByRole(FINGER_MENU_TAP), nullptr);
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_UP, 7, 500, 300));
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_EQ(windows->QueuedInputs(), 0);
    // A scene change forgets a pressed click without releasing it.
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 8, 400, 300));
    ASSERT_TRUE(Finger(SDL_EVENT_FINGER_UP, 8, 400, 300));
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_TRUE(queued(127u + (512u << 16)));
    TouchControlsSceneUnload();
    // Without the unload this frame would queue the release, as it did after the first tap.
    TouchControlsBeginFrame(m_pWindow);
    EXPECT_EQ(windows->QueuedInputs(), 0);
}

TEST_F(TouchGlue, DirectLookAndTheInstinctBinding)
{
    Settings()->m_eTouchControls = TOUCH_ON;
    s_View.m_bInstinctMod = true;
    TouchControlsBeginFrame(m_pWindow);
    const STouchButtonRectSDL instinct = s_Touch.m_aButtons[TOUCH_INSTINCT];
    ASSERT_TRUE(instinct.m_bVisible);
    // For a round button m_fX and m_fY are the centre, so finger 1 lands in the middle and keeps
    // holding it while finger 2 drags to look.
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 1, instinct.m_fX, instinct.m_fY));
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_DOWN, 2, 700, 150));
    EXPECT_TRUE(Finger(SDL_EVENT_FINGER_MOTION, 2, 730, 150, 30, 0));
    TouchControlsBeginFrame(m_pWindow);
    bool buttons[16] = {};
    float axes[4] = {};
    TouchControlsApply(buttons, axes);
    EXPECT_GT(axes[2], 0.0f);
    EXPECT_TRUE(TouchControlsDirectLookActive());
    EXPECT_TRUE(TouchControlsModBindingHeld("kelvane.instinct", "instinct"));
    // The binding name is case-sensitive, the mod id has to match as well, and a null id answers
    // false.
    EXPECT_FALSE(TouchControlsModBindingHeld("kelvane.instinct", "Instinct"));
    EXPECT_FALSE(TouchControlsModBindingHeld("other.mod", "instinct"));
    EXPECT_FALSE(TouchControlsModBindingHeld(nullptr, "instinct"));
    // The stick-look setting makes the look a stick, not a direct look.
    Settings()->m_bTouchStickLook = true;
    // Both fingers are still down. The new setting is seen after another frame and another Apply.
    TouchControlsBeginFrame(m_pWindow);
    TouchControlsApply(buttons, axes);
    EXPECT_FALSE(TouchControlsDirectLookActive());
}

} // namespace
