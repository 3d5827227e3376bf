// A key pressed on the X server (by xdotool, through the XTEST extension) into a focused SDL
// window reaches the keyboard device through SDL's own keyboard state, and its event switches
// prompts to the keyboard. The keys go to whichever window the server focuses, so the window
// here stands on an X server of its own: on the one the other tests share, a key could reach
// another test's window (a launcher capture, a kit run) and change what it shows.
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
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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
        ASSERT_TRUE(StartOwnServer()) << "Xvfb did not start";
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
        if (m_iServer > 0) {
            kill(m_iServer, SIGTERM);
            waitpid(m_iServer, nullptr, 0);
        }
    }
    // Xvfb on the first free display, which it writes to the pipe once it takes connections;
    // DISPLAY names it for SDL and for xdotool (a changed environment: this test runs in a process
    // of its own).
    bool StartOwnServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        m_iServer = fork();
        if (m_iServer == 0) {
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        size_t got = 0;
        while (m_iServer > 0 && got + 1 < sizeof(number)) {
            const ssize_t n = read(fds[0], number + got, 1);
            if (n <= 0 || number[got] == '\n')
                break;
            got += size_t(n);
        }
        close(fds[0]);
        number[got] = '\0';
        if (m_iServer <= 0 || got == 0)
            return false;
        const std::string display = std::string(":") + number;
        setenv("DISPLAY", display.c_str(), 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "DISPLAY", display.c_str(), true);
        return true;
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

    // Focuses the window and presses or lets go of E on the server until SDL sees it (a few tries:
    // the focus is the server's to give).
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
    pid_t m_iServer = -1;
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
