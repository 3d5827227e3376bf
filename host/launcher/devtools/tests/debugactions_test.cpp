/*
 * Drives the debug overlay's action queue and its environment-variable test scripts without a
 * window, judging them by the status lines they log. A test sets its variables, starts the
 * overlay, then calls DebugUiApplyPending repeatedly; each call is one safe point, and so one step
 * of a script. The fixture's Steps records which step produced which status. Tracing has to be on
 * for this, since the scripts and the log lines both depend on it.
 */
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The host without a window: initialised, no context; the engine is absent, so every action
// leaves a status naming what it could not do.
class DebugActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values inherited from the shell would start a script in a test that expects none.
        for (const char* name : {"KELVANE_DEBUG_SCENE_TEST", "KELVANE_DEBUG_SCENE_TEST_FRAMES", "KELVANE_DEBUG_STATE_TEST",
                                 "KELVANE_DEBUG_ITEM_TEST", "KELVANE_DEBUG_WEAPON_TEST", "KELVANE_DEBUG_UI"})
            hosttest::SetEnv(name, nullptr);
        hosttest::SetEnv("KELVANE_DEBUG_UI_TRACE", "1");
    }
    void TearDown() override
    {
        // Some tests have already shut down by now, so this can be a second shutdown in a row.
        DebugUiShutdown();
        hosttest::SetEnv("KELVANE_DEBUG_UI_TRACE", nullptr);
        hosttest::SetEnv("KELVANE_DEBUG_SCENE_TEST", nullptr);
    }
    hosttest::SettingsSandbox m_Sandbox;   // the state actions look in its save folder
    static void Start() { DebugUiInitialize(nullptr, nullptr, SDL_GPU_TEXTUREFORMAT_INVALID); }
    // The "debug ui:" status lines a number of safe points leave, with the step they came at.
    static std::vector<std::string> Steps(int steps, hosttest::LogCapture& log)
    {
        std::vector<std::string> out;
        for (int n = 0; n < steps; ++n) {
            // Emptied before each safe point, so a captured line belongs to step n alone.
            log.Clear();
            DebugUiApplyPending();
            for (const std::string& line : log.lines())
                if (line.rfind("debug ui: ", 0) == 0)
                    out.push_back(std::to_string(n) + " " + line.substr(10));
        }
        return out;
    }
};

TEST_F(DebugActions, SeventeenActionsInOneFrameLoseTheFirstAndRunTheRestInOrder)
{
    Start();
    for (int i = 0; i < 17; ++i)
        DebugUiQueueDeleteState(("s" + std::to_string(i)).c_str());
    // Queuing alone does not move the serial; the one safe point below raises it by one for the
    // whole batch of sixteen.
    EXPECT_EQ(DebugUiActionSerial(), 0u);
    hosttest::LogCapture log;
    DebugUiApplyPending();
    std::vector<std::string> expected;
    for (int i = 1; i < 17; ++i)
        expected.push_back("debug ui: no state s" + std::to_string(i) + " to delete");
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(DebugUiActionSerial(), 1u);
    DebugUiApplyPending();
    EXPECT_EQ(DebugUiActionSerial(), 1u) << "an empty queue leaves the serial";
}

TEST_F(DebugActions, TheSceneTestLoadsItsListInTurnFromStepSixty)
{
    hosttest::SetEnv("KELVANE_DEBUG_SCENE_TEST", "A,B");
    Start();
    hosttest::LogCapture log;
    // Steps count from 0, so 61 safe points are the fewest that reach step 60.
    EXPECT_EQ(Steps(61, log), (std::vector<std::string>{"60 no engine to load a scene into"}));
    DebugUiShutdown();
    // With an engine the requests name their scenes: the list comes round again after its end.
    kvntest::TestSysInterface sys;
    // Declared after the system interface, so the engine is destroyed first.
    ZEngineDataBase engine("test");
    Start();
    // Requests come 600 steps apart: 60, 660, 1260. The third wraps the two-name list back to A.
    EXPECT_EQ(Steps(1261, log),
              (std::vector<std::string>{"60 loading scene A", "660 loading scene B", "1260 loading scene A"}));
    EXPECT_STREQ(engine.m_pScene->Name(), "A");
}

TEST_F(DebugActions, TheStateTestSavesAtSixtyAndLoadsAtOneHundredEighty)
{
    // A plain name saves at 60 and loads at 180, once; "load:" skips the save and loads at 60;
    // "cycle" starts over 600 steps later, so its second save falls at 660 and its next load would
    // lie beyond the 700 steps run.
    struct {
        const char* value;
        std::vector<std::string> steps;
    } const cases[] = {
        {"a", {"60 there is no loaded scene to save", "180 no readable save state with that name"}},
        {"load:a", {"60 no readable save state with that name"}},
        {"cycle", {"60 there is no loaded scene to save", "180 no readable save state with that name",
                   "660 there is no loaded scene to save"}},
        {"bad/name", {"60 use a name of letters, digits, '_', '-' or '.'",
                      "180 no readable save state with that name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        hosttest::SetEnv("KELVANE_DEBUG_STATE_TEST", c.value);
        Start();
        hosttest::LogCapture log;
        EXPECT_EQ(Steps(700, log), c.steps);
        DebugUiShutdown();
    }
    // TearDown does not clear this variable.
    hosttest::SetEnv("KELVANE_DEBUG_STATE_TEST", nullptr);
}

TEST_F(DebugActions, WithoutTracingNoTestRunsAndNothingIsLogged)
{
    hosttest::SetEnv("KELVANE_DEBUG_UI_TRACE", nullptr);
    hosttest::SetEnv("KELVANE_DEBUG_SCENE_TEST", "A");
    Start();
    hosttest::LogCapture log;
    EXPECT_TRUE(Steps(100, log).empty());
    DebugUiQueueAction(eDebugActionGiveDefaultWeapons, nullptr);
    // An unknown action number leaves the status of the action before it standing.
    DebugUiQueueAction(99, "ignored");
    DebugUiApplyPending();
    EXPECT_STREQ(DebugUiStatus(), "no game data yet");
    EXPECT_EQ(log.Count("debug ui:"), 0);
    DebugUiShutdown();
    DebugUiQueueLoadScene("A");
    DebugUiApplyPending();
    EXPECT_STREQ(DebugUiStatus(), "no game data yet") << "no safe point before the host starts";
}

}  // namespace
