// A key pressed on the X server (by xdotool, through the XTEST extension) into a focused SDL
// window reaches the keyboard device through SDL's own keyboard state, and its event switches
// prompts to the keyboard.
#include "host/hostalloc.h"
#include "host/input/inputseam.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/sysinputsdl.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class KeyboardWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SDL_getenv("DISPLAY"))
            GTEST_SKIP() << "no X server";
        if (kvntest::RunProcess({"xdotool", "version"}).exitCode != 0)
            GTEST_SKIP() << "xdotool is not installed";
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("kelvane keyboard test", 320, 240, 0);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        m_lXWindow = SDL_GetNumberProperty(SDL_GetWindowProperties(m_pWindow), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0);
        ASSERT_NE(m_lXWindow, 0);
        SettingsDefaults(Settings());
        InputSeamReset();
    }
    void TearDown() override
    {
        if (m_pInput) {
            SysInput::instance = nullptr;
            HostDelete(m_pInput);
        }
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Xdotool(std::initializer_list<std::string> args)
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args);
        kvntest::SProcessResult r = kvntest::RunProcess(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0;
    }
    // Pumps events through the input router until the condition holds (at most two seconds).
    template <class F>
    bool PumpUntil(F condition)
    {
        for (int i = 0; i < 200; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                InputHandleEvent(e);
            if (condition())
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    // Focuses the window and presses or lets go of E on the server until SDL sees it. Other
    // tests' windows on the same server may take the focus meanwhile, so it tries a few times.
    bool SetKeyE(bool down)
    {
        const std::string id = std::to_string(m_lXWindow);
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!Xdotool({"windowfocus", "--sync", id}) ||
                !PumpUntil([&] { return SDL_GetKeyboardFocus() == m_pWindow; }) ||
                !Xdotool({down ? "keydown" : "keyup", "e"}))
                continue;
            if (PumpUntil([down] {
                    int n = 0;
                    return SDL_GetKeyboardState(&n)[SDL_SCANCODE_E] == down;
                }))
                return true;
        }
        return false;
    }

    kvntest::TestSysInterface m_System;
    SDL_Window* m_pWindow = nullptr;
    long long m_lXWindow = 0;
    ZSysInputSDL* m_pInput = nullptr;
};

TEST_F(KeyboardWindow, AKeyPressedOnTheServerReachesTheKeyboardDevice)
{
    m_pInput = HostNew<ZSysInputSDL>();
    SysInput::instance = m_pInput;
    m_System.m_bGamepadActive = 1;
    SDL_ShowWindow(m_pWindow);
    ASSERT_TRUE(SetKeyE(true)) << "the key never reached the focused window";
    m_System.m_SystemTime.secs += 34;
    m_pInput->Update();
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_E), 1);
    EXPECT_EQ(m_System.m_bGamepadActive, 0);  // the key-down event switched to the keyboard
    EXPECT_TRUE(InputActionHeld(6));          // E is cross's default key

    ASSERT_TRUE(SetKeyE(false));
    m_System.m_SystemTime.secs += 34;
    m_pInput->Update();
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_E), 0);
}

}  // namespace

namespace {

// Without a window manager the X server never confirms full screen, so this checks only that the
// toggle key is taken before anything else sees it.
TEST_F(KeyboardWindow, TheFullscreenKeyGoesNoFurther)
{
    m_pInput = HostNew<ZSysInputSDL>();
    SysInput::instance = m_pInput;
    m_System.m_bGamepadActive = 1;
    SDL_ShowWindow(m_pWindow);
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_F11;  // the default key of "fullscreen"
    key.key.down = true;
    key.key.windowID = SDL_GetWindowID(m_pWindow);
    InputHandleEvent(key);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);
    key.key.scancode = SDL_SCANCODE_F10;
    InputHandleEvent(key);
    EXPECT_EQ(m_System.m_bGamepadActive, 0);
}

}  // namespace
