// Input scripts: parsing and bounds, replay tick by tick through the game controller, and a
// whole program run that replays a script file.
#include "host/frametimingstate.h"
#include "host/hostalloc.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/inputprompts.h"
#include "host/input/sysinputsdl.h"
#include "host/input/inputscript.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/mousedevicesdl.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/sysinterfacesdl.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace inputtest;

namespace {

std::vector<SInputScriptEntrySDL> Parse(const std::string& text)
{
    std::vector<SInputScriptEntrySDL> entries(SInputScriptSDL::kMaxEntries);
    entries.resize(size_t(InputScriptParse(text.data(), text.size(), entries.data(), int(entries.size()))));
    return entries;
}

TEST(InputScriptParse, LinesResolveToTheirFields)
{
    const struct {
        const char* line;
        int kept;
        int padButton, padAxis, mode, key, mouseButtons, motion, position, wheel;
        float value;
        unsigned start, end, period, duty;
    } cases[] = {
        {"100 160 cross", 1, 6, -1, 0, 0, 0, 0, 0, 0, 1.0f, 100, 160, 0, 0},
        {"0 1000 CROSS 1 30 5", 1, 6, -1, 0, 0, 0, 0, 0, 0, 1.0f, 0, 1000, 30, 5},
        {"50 80 leftx -1", 1, -1, 0, 0, 0, 0, 0, 0, 0, -1.0f, 50, 80, 0, 0},
        {"0 1 RightY 0.25", 1, -1, 3, 0, 0, 0, 0, 0, 0, 0.25f, 0, 1, 0, 0},
        {"0 1 pad", 1, -1, -1, 2, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 keyboard", 1, -1, -1, 1, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 left", 1, 15, -1, 0, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 a", 1, -1, -1, 0, SDL_SCANCODE_A, 0, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 Escape", 1, -1, -1, 0, SDL_SCANCODE_ESCAPE, 0, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 mouseleft", 1, -1, -1, 0, 0, 1, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 mouseright", 1, -1, -1, 0, 0, 4, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 mousemiddle", 1, -1, -1, 0, 0, 2, 0, 0, 0, 1.0f, 0, 1, 0, 0},
        {"0 1 mousex 5", 1, -1, -1, 0, 0, 0, 1, 0, 0, 5.0f, 0, 1, 0, 0},
        {"0 1 mousey -5", 1, -1, -1, 0, 0, 0, 2, 0, 0, -5.0f, 0, 1, 0, 0},
        {"0 1 mouseposx 320", 1, -1, -1, 0, 0, 0, 0, 1, 0, 320.0f, 0, 1, 0, 0},
        {"0 1 mouseposy 200", 1, -1, -1, 0, 0, 0, 0, 2, 0, 200.0f, 0, 1, 0, 0},
        {"0 1 mousewheel 3", 1, -1, -1, 0, 0, 0, 0, 0, 1, 3.0f, 0, 1, 0, 0},
    };
    // Comments, short lines, unknown names and values that are not finite numbers are dropped.
    for (const char* dropped : {"# 0 1 cross", "0 1", "0 1 nosuchcontrol", "x 1 cross", "0 1 cross nan",
                                "0 1 leftx inf", "", "\n\n"})
        EXPECT_EQ(Parse(dropped).size(), 0u) << dropped;
    for (const auto& c : cases) {
        const std::vector<SInputScriptEntrySDL> e = Parse(c.line);
        ASSERT_EQ(int(e.size()), c.kept) << c.line;
        if (!c.kept)
            continue;
        EXPECT_EQ(e[0].m_iPadButton, c.padButton) << c.line;
        EXPECT_EQ(e[0].m_iPadAxis, c.padAxis) << c.line;
        EXPECT_EQ(e[0].m_iDeviceMode, c.mode) << c.line;
        EXPECT_EQ(e[0].m_iKey, c.key) << c.line;
        EXPECT_EQ(e[0].m_iMouseButtons, c.mouseButtons) << c.line;
        EXPECT_EQ(e[0].m_iMouseMotionAxis, c.motion) << c.line;
        EXPECT_EQ(e[0].m_iMousePositionAxis, c.position) << c.line;
        EXPECT_EQ(e[0].m_bWheel, c.wheel) << c.line;
        EXPECT_EQ(e[0].m_fValue, c.value) << c.line;
        EXPECT_EQ(e[0].m_lStart, c.start) << c.line;
        EXPECT_EQ(e[0].m_lEnd, c.end) << c.line;
        EXPECT_EQ(e[0].m_lPeriod, c.period) << c.line;
        EXPECT_EQ(e[0].m_lDuty, c.duty) << c.line;
    }
}

TEST(InputScriptParse, KeepsAtMost128EntriesAndCutsNamesAt31Characters)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += std::to_string(i) + " " + std::to_string(i + 1) + (i % 2 ? " cross\r\n" : " bogus\n");
    EXPECT_EQ(Parse(text).size(), 100u);
    text.clear();
    for (int i = 0; i < 200; ++i)
        text += "0 1 square\n";
    const std::vector<SInputScriptEntrySDL> full = Parse(text);
    EXPECT_EQ(full.size(), 128u);
    // A name of 40 characters is read as its first 31, and the rest of the line as the value.
    const std::string longName = "0 1 " + std::string(31, 'q') + "cross";
    EXPECT_EQ(Parse(longName).size(), 0u);
    // No terminator needed; a line may hold bytes that are not text.
    const char raw[] = {'0', ' ', '3', ' ', 'u', 'p', '\0', 'x', '\n', '1', ' ', '2', ' ', 'd', 'o', 'w', 'n'};
    std::vector<SInputScriptEntrySDL> two(4);
    EXPECT_EQ(InputScriptParse(raw, sizeof raw, two.data(), 4), 2);
    EXPECT_EQ(two[0].m_iPadButton, 12);
    EXPECT_EQ(two[1].m_iPadButton, 14);
}

// A key-down (Return) or a left button press from the keyboard or mouse `which`.
SDL_Event InputScriptTestPress(SDL_EventType type, uint32_t which)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_EVENT_KEY_DOWN) {
        event.key.which = which;
        event.key.scancode = SDL_SCANCODE_RETURN;
        event.key.down = true;
    } else {
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = true;
    }
    return event;
}

class InputScriptReplay : public DesktopInputTest {
protected:
    // A deterministic run that plays a script: only the script's input counts. The file is named
    // only; Script() gives the lines.
    void BeginScriptOnly()
    {
        hosttest::SetEnv("KELVANE_INPUT_SCRIPT", "script.txt");
        hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
        g_FrameTiming.m_lDeterministic = -1;
        ASSERT_TRUE(InputScriptOnly());
        MakeInput();
    }
    void EndScriptOnly()
    {
        hosttest::SetEnv("KELVANE_INPUT_SCRIPT", nullptr);
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        g_FrameTiming.m_lDeterministic = -1;
    }

    // Control `control` of the game controller over ticks 0 .. n-1, one update per tick.
    std::string Run(int n, int control)
    {
        std::string s;
        for (int t = 0; t < n; ++t) {
            UpdateAt(m_lNow + 34);
            s += char('0' + m_pInput->m_pGameControl->DigitalState(control));
        }
        return s;
    }
};

TEST_F(InputScriptReplay, EntriesFireOnTheirTicksExactly)
{
    MakeInput();
    Script("100 160 cross\n");
    const std::string cross = Run(200, 6);
    EXPECT_EQ(cross, std::string(100, '0') + std::string(60, '1') + std::string(40, '0'));
    EXPECT_EQ(InputScriptTick(), 200u);

    Script("0 1000 cross 1 30 5\n");
    std::string expected;
    for (int t = 0; t < 95; ++t)
        expected += t % 30 < 5 ? '1' : '0';
    EXPECT_EQ(Run(95, 22), expected);

    Script("0 1000 cross 1 30\n");
    EXPECT_EQ(Run(60, 6), std::string(60, '0'));
}

TEST_F(InputScriptReplay, AnEngineRestartContinuesTheSameTimeline)
{
    MakeInput();
    Script("3 5 cross\n");
    EXPECT_EQ(Run(3, 6), "000");
    // The input system of the next engine run: the script neither reloads nor starts over.
    SysInput::instance = nullptr;
    HostDelete(m_pInput);
    MakeInput();
    EXPECT_EQ(InputScriptTick(), 3u);
    EXPECT_EQ(InputScript().m_iCount, 1);
    EXPECT_EQ(Run(4, 6), "1100");
    EXPECT_EQ(InputScriptTick(), 7u);
}

TEST_F(InputScriptReplay, KeysPadButtonsAxesAndDeviceModes)
{
    MakeInput();
    Script("0 2 a\n0 2 left\n0 1 pad\n1 2 keyboard\n0 2 lefty -0.75\n");
    UpdateAt(10034);
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_A), 1);
    EXPECT_TRUE(InputScriptKeyDown(SDL_SCANCODE_A));
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(15), 1);   // the d-pad's left
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_LEFT), 0);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);
    EXPECT_FALSE(InputKeyboardPrompts());
    EXPECT_LT(m_pInput->m_pGameControl->AnalogState(1), -0.6f);
    UpdateAt(10068);
    EXPECT_EQ(m_System.m_bGamepadActive, 0);
    EXPECT_TRUE(InputKeyboardPrompts());
    UpdateAt(10102);
    EXPECT_EQ(m_pInput->m_pKeyboard->DigitalState(SDL_SCANCODE_A), 0);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(15), 0);
}

// A scripted key also takes the event path: a key-down at its first tick with the modifiers the
// script holds then, never a repeat, and a key-up when it ends. A deterministic run lets these
// through and still drops a real keyboard's.
TEST_F(InputScriptReplay, KeysGoingDownAndUpAreAlsoKeyEvents)
{
    ASSERT_NO_FATAL_FAILURE(BeginScriptOnly());
    Script("0 4 lshift\n1 3 f1\n1 2 rctrl\n3 4 a\n");
    const std::vector<std::string> expected = {"0 down 225 mod 1", "1 down 58 mod 129", "1 down 228 mod 129",
                                               "2 up 228 mod 1",   "3 down 4 mod 1",    "3 up 58 mod 1",
                                               "4 up 4 mod 0",     "4 up 225 mod 0"};
    // Keycodes as SDL's key events carry them: the unshifted key, whatever modifier is held.
    const std::vector<SDL_Keycode> keycodes = {SDLK_LSHIFT, SDLK_F1, SDLK_RCTRL, SDLK_RCTRL,
                                               SDLK_A,      SDLK_F1, SDLK_A,     SDLK_LSHIFT};
    std::vector<SDL_Keycode> seenKeys;
    std::vector<std::string> seen;
    for (int tick = 0; tick < 6; ++tick) {
        UpdateAt(m_lNow + 34);
        SDL_Event event;
        while (InputScriptTakeEvent(&event)) {
            EXPECT_FALSE(event.key.repeat);
            EXPECT_EQ(event.key.which, kInputScriptKeyboard);
            EXPECT_FALSE(InputScriptDropsEvent(event));
            seenKeys.push_back(event.key.key);
            seen.push_back(std::to_string(tick) + (event.type == SDL_EVENT_KEY_DOWN ? " down " : " up ") +
                           std::to_string(int(event.key.scancode)) + " mod " + std::to_string(int(event.key.mod)));
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seenKeys, keycodes);
    EXPECT_TRUE(InputScriptDropsEvent(InputScriptTestPress(SDL_EVENT_KEY_DOWN, 1)));
    EndScriptOnly();
}

// A pad-mode script keeps its mode when its own keys and buttons take the event path; a real key
// or mouse button switches.
TEST_F(InputScriptReplay, TheScriptsOwnKeyEventsNeverSwitchTheDeviceMode)
{
    const struct {
        SDL_EventType type;
        uint32_t which;
        int gamepadAfter;
    } rows[] = {{SDL_EVENT_KEY_DOWN, kInputScriptKeyboard, 1},
                {SDL_EVENT_KEY_DOWN, 1, 0},
                {SDL_EVENT_MOUSE_BUTTON_DOWN, kInputScriptMouse, 1},
                {SDL_EVENT_MOUSE_BUTTON_DOWN, 1, 0}};
    MakeInput();
    for (const auto& row : rows) {
        Script("0 1000 pad\n");
        UpdateAt(m_lNow + 34);
        ASSERT_EQ(m_System.m_bGamepadActive, 1);
        InputHandleEvent(InputScriptTestPress(row.type, row.which));
        EXPECT_EQ(m_System.m_bGamepadActive, row.gamepadAfter) << row.type << " " << row.which;
    }
}

// The scripted pointer takes the event path too: a motion at every tick that sets the position,
// then a press or release for every button that changed, at the position, so that a click lands
// where the script points. A deterministic run lets these through and still drops a real mouse's.
TEST_F(InputScriptReplay, PositionsAndButtonsAreAlsoMouseEvents)
{
    ASSERT_NO_FATAL_FAILURE(BeginScriptOnly());
    SDL_Event event;
    while (InputScriptTakeEvent(&event)) {
    }
    Script("0 3 mouseposx 320\n0 3 mouseposy 200\n1 3 mouseleft\n2 4 mouseright\n1 2 mousewheel 1\n"
           "1 2 mousex 5\n4 5 mouseposx 10\n");
    const std::vector<std::string> expected = {"0 motion 320,200 held 0", "1 motion 320,200 held 1",
                                               "1 down 1 at 320,200",     "2 motion 320,200 held 5",
                                               "2 down 3 at 320,200",     "3 up 1 at 320,200",
                                               "4 motion 10,200 held 0",  "4 up 3 at 10,200"};
    std::vector<std::string> seen;
    for (int tick = 0; tick < 6; ++tick) {
        UpdateAt(m_lNow + 34);
        while (InputScriptTakeEvent(&event)) {
            EXPECT_TRUE(InputScriptEventIsOwn(event)) << event.type;
            EXPECT_FALSE(InputScriptDropsEvent(event));
            const std::string at = std::to_string(tick) + " ";
            if (event.type == SDL_EVENT_MOUSE_MOTION) {
                seen.push_back(at + "motion " + std::to_string(int(event.motion.x)) + "," +
                               std::to_string(int(event.motion.y)) + " held " + std::to_string(int(event.motion.state)));
            } else {
                ASSERT_TRUE(event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP);
                EXPECT_EQ(event.button.down, event.type == SDL_EVENT_MOUSE_BUTTON_DOWN);
                seen.push_back(at + (event.button.down ? "down " : "up ") + std::to_string(int(event.button.button)) +
                               " at " + std::to_string(int(event.button.x)) + "," + std::to_string(int(event.button.y)));
            }
        }
    }
    EXPECT_EQ(seen, expected);
    const SDL_Event real = InputScriptTestPress(SDL_EVENT_MOUSE_BUTTON_DOWN, 1);
    EXPECT_FALSE(InputScriptEventIsOwn(real));
    EXPECT_TRUE(InputScriptDropsEvent(real));
    EndScriptOnly();
}

// Key events the main loop has not taken: more than the queue holds are dropped with a log line,
// and those still waiting when an engine run ends never reach the next run.
TEST_F(InputScriptReplay, AFullQueueLogsWhatItDropsAndARunsEndDropsWhatWaits)
{
    MakeInput();
    std::string lines;
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
        lines += std::string("0 1 ") + key + "\n";
    Script(lines.c_str());
    hosttest::LogCapture log;
    UpdateAt(m_lNow + 34);   // ten downs
    UpdateAt(m_lNow + 34);   // ten ups, of which six fit
    EXPECT_EQ(log.Count("input script: 4 events dropped at tick 1, 10 wait already"), 1) << log.All();
    SDL_Event event;
    ASSERT_TRUE(InputScriptTakeEvent(&event));
    EXPECT_EQ(event.type, SDL_EVENT_KEY_DOWN);
    {
        std::optional<ZSysInterfaceSDL> run;
        run.emplace(0);
    }
    EXPECT_FALSE(InputScriptTakeEvent(&event));
    g_pSysInterface = &m_System;
}

TEST_F(InputScriptReplay, MouseButtonsMotionPositionAndWheel)
{
    FakeWorld().m_pFocus = FakeWindow();
    MakeInput();
    m_pInput->BeginFrame();  // captures the window
    Script("0 1 mouseleft\n0 1 mousex 7\n0 1 mouseposx 320\n0 1 mouseposy 200\n0 1 mousewheel 2\n");
    UpdateAt(10034);
    EXPECT_EQ(InputScriptMouseButtons(), 1);
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_TRUE(InputScriptMousePosition(&x, &y));
    EXPECT_EQ(x, 320.0f);
    EXPECT_EQ(y, 200.0f);
    m_pInput->BeginFrame();
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(0), 1);
    EXPECT_EQ(m_pInput->m_pMouse->AnalogMotion(0), 7.0f);
    EXPECT_EQ(m_pInput->m_pMouse->DigitalState(5), 1);  // the first of two wheel steps
    UpdateAt(10068);
    EXPECT_EQ(InputScriptMouseButtons(), 0);
    EXPECT_TRUE(InputScriptMousePosition(&x, &y));  // the position stays
}

// A whole run: the program replays the file named by --input-script.
TEST(InputScriptProgram, APlayRunReplaysTheScriptFile)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult install = kvntest::RunKitInstall({"install", dir / "pc"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    const std::string script = dir / "input.txt";
    std::ofstream(script) << "# cross held for a minute of ticks\n100 160 cross\n";
    const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_TRACE_INPUT_SCRIPT", "1"}},
                                 {"KELVANE_INPUT_SCRIPT", "KELVANE_PROMPTS"},
                                 120};
    kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitScene/KitScene", {"--deterministic", "--frames", "200", "--input-script", script}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("input script " + script + ": 1 lines"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("input script: tick 100, line 1 starts"), std::string::npos) << r.err;

    // A missing file: one line with SDL's reason, and the run goes on.
    r = kvntest::PlayKitScene(dir, dir / "pc", "KitScene/KitScene",
                              {"--deterministic", "--frames", "5", "--input-script", dir / "missing.txt"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("input script " + (dir / "missing.txt") + ": .+")))
        << r.err;
}

}  // namespace
