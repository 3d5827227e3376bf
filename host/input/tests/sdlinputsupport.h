// Shared set-up of the desktop input tests: a system object whose game time the test sets, the
// default settings, and the input seam replaced by a keyboard, mouse, overlay, menus, mod
// options and game state the test controls. The desktop input system is made on demand.
#pragma once

#include "game/campaign/gamedatainput.h"
#include "host/input/inputseam.h"
#include "host/input/sysinputsdl.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_joystick.h>

#include <gtest/gtest.h>

namespace inputtest {

// What the replaced seam answers.
struct SFakeInputWorld {
    bool m_abKeys[512] = {};
    float m_afMouseMotion[2] = {};
    SDL_MouseButtonFlags m_lMouseButtons = 0;
    SDL_Window* m_pFocus = nullptr;
    bool m_bRelativeRefused = false;
    bool m_bOverlayOpen = false;
    bool m_bOverlayKeyboard = false;
    bool m_bTextInput = false;
    bool m_bMenuMouse = false;
    bool m_bModern = false;
    bool m_bGyro = false;
    bool m_bGame = false;
    SGameInputStateSDL m_Game = {};
};

// The world the seam reads while a DesktopInputTest runs.
SFakeInputWorld& FakeWorld();
// A focus window that is never dereferenced.
SDL_Window* FakeWindow();
// Installs the fake seam; puts everything back when destroyed.
void InstallFakeSeam();
// Clears the shared input state: script, modern layout, suppression, look scale.
void ResetInputState();

// A virtual gamepad of SDL with every button and axis, opened as a joystick so that a test can
// press its buttons (SDL_SetJoystickVirtualButton). Needs SDL's gamepad subsystem.
struct SVirtualPad {
    SDL_JoystickID m_lId = 0;
    SDL_Joystick* m_pJoystick = nullptr;
};
// The description of such a pad, for a test that adds ids, sensors or callbacks before attaching.
SDL_VirtualJoystickDesc VirtualPadDesc(const char* name);
bool AttachVirtualPad(const SDL_VirtualJoystickDesc& desc, SVirtualPad* pad);
bool AttachVirtualPad(const char* name, SVirtualPad* pad);
// Closes and detaches the pad (nothing for one already gone); false when SDL refuses to detach.
bool DetachVirtualPad(SVirtualPad* pad);
// SDL's pending events (a pad added, its buttons) through the input router.
void PumpThroughRouter();

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the input system (the constructor reads the settings and opens a listed gamepad).
    void MakeInput();
    // Sets the game time, then runs the registry update.
    void UpdateAt(int32_t now);
    // A mouse-wheel event through the router.
    void Wheel(float amount);
    void Key(int scancode, bool down) { FakeWorld().m_abKeys[scancode] = down; }
    // Installs script lines (as text) at the start of the timeline.
    void Script(const char* text);

    ZSysInputSDL* m_pInput = nullptr;
    kvntest::TestSysInterface m_System;
    int32_t m_lNow = 10000;
};

}  // namespace inputtest
