// The self-test harness and the model close-ups on a small scene of fake game data, a player,
// a level control and game actors: the switch read once and case-sensitive, the in-play gate
// restarting the schedule, the close-up order list and its wrap, and the safe point running
// the tests whether the overlay is open or not.
#include "host/launcher/selftests/selftestharness.h"

#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class SelfTestHarness : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        kvntest::TK3ActorTest::SetUp();
        hosttest::SetEnv("KELVANE_MODELS_TEST", "closeup");
        SelfTestsReset();
        m_Game.m_pLevelControl = &*m_Level;
        Player();
        Place(m_pPlayer, 0, 0, 0);
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        hosttest::SetEnv("KELVANE_MODELS_TEST", nullptr);
        SelfTestsReset();
        kvntest::TK3ActorTest::TearDown();
    }
    // The "models test: " lines of `frames` frames, each prefixed with the call's number (from 1).
    static std::vector<std::string> RunFrames(int frames, int first = 1)
    {
        hosttest::LogCapture log;
        std::vector<std::string> out;
        for (int n = 0; n < frames; ++n) {
            log.Clear();
            ModelsTestFrame();
            for (const std::string& line : log.lines())
                if (line.rfind("models test: ", 0) == 0)
                    out.push_back(std::to_string(first + n) + " " + line.substr(13));
        }
        return out;
    }
    ZTK3Actor* ActorAt(const char* name, float x, float z)
    {
        ZTK3Actor* actor = Actor<ZTK3Actor>(name);
        Place(actor, x, 0, z);
        return actor;
    }
    kvntest::STestLevelControl<ZTK3LevelControl> m_Level;
};

TEST_F(SelfTestHarness, TheSwitchIsReadOnceAndComparedExactly)
{
    ActorAt("near", 50, 0);
    const struct {
        const char* value;
        bool runs;
    } cases[] = {{"closeup", true}, {"Closeup", false}, {"closeup ", false}, {"", false}};
    for (const auto& c : cases) {
        SelfTestsReset();
        hosttest::SetEnv("KELVANE_MODELS_TEST", c.value);
        ModelsTestFrame();
        hosttest::SetEnv("KELVANE_MODELS_TEST", c.runs ? "" : "closeup");   // later changes do not count
        EXPECT_EQ(RunFrames(299, 2).size(), c.runs ? 1u : 0u) << '"' << c.value << '"';
    }
}

TEST_F(SelfTestHarness, TheFirstCloseupComesOnFrame300ThenEvery200AndAGateFailureRestarts)
{
    ActorAt("near", 50, 0);
    const std::vector<std::string> expected = {
        "300 step 1 at frame 300: Vestro behind actor near (prim 3) at (50 0 0)",
        "500 step 2 at frame 500: Vestro behind actor near (prim 3) at (50 0 0)"};
    EXPECT_EQ(RunFrames(500), expected);
    // Controls taken away on frame 250 of a new schedule: nothing until 300 frames after they
    // come back, and the step count starts again.
    SelfTestsReset();
    EXPECT_TRUE(RunFrames(249).empty());
    m_pPlayer->DisableControls(0);
    EXPECT_TRUE(RunFrames(10).empty());
    m_pPlayer->EnableControls();
    const std::vector<std::string> again = {"300 step 1 at frame 300: Vestro behind actor near (prim 3) at (50 0 0)"};
    EXPECT_EQ(RunFrames(300), again);
    // Each piece the gate looks at stops the schedule the same way.
    m_Game.m_pLevelControl = nullptr;
    EXPECT_TRUE(RunFrames(1).empty());
    m_Game.m_pLevelControl = &*m_Level;
    EXPECT_TRUE(RunFrames(299).empty());
    EXPECT_EQ(RunFrames(1, 300), again);
}

TEST_F(SelfTestHarness, ThePlayerLandsBehindTheActorTurnedTowardsIt)
{
    ZTK3Actor* actor = ActorAt("guard", 200, -40);
    m_pPlayer->m_fCenterHeight = 90.0f;
    Closeup(m_pPlayer, 300);
    float m[9], p[3], a[9], ap[3];
    m_pPlayer->GetRootTM(m, p);
    actor->GetRootTM(a, ap);
    // The identity (rows z, y, x) has R6 = 1, R8 = 0: 100 back along x, turned half round.
    const float at[3] = {100, 0, -40};
    const float turned[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], at[i], 1e-3f) << i;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(m[i], turned[i], 1e-5f) << i;
        EXPECT_EQ(m_pPlayer->m_OverrideMatrix[i], turned[i]) << i;
    }
    EXPECT_TRUE(m_pPlayer->m_bPositionOverride);
    EXPECT_EQ(m_pPlayer->m_vOverridePosition[1], 90.0f) << "the centre above the ground point";
    // An actor lying on its back (no horizontal facing) is not a place to stand behind.
    const float flat[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1e-4f};
    Place(actor, 200, 0, -40, flat);
    SelfTestsReset();
    m_pPlayer->m_bPositionOverride = false;
    hosttest::LogCapture log;
    Closeup(m_pPlayer, 300);
    EXPECT_FALSE(m_pPlayer->m_bPositionOverride);
    EXPECT_EQ(log.Count("models test: "), 0);
}

TEST_F(SelfTestHarness, SeventyActorsMakeAnOrderOf64ThatWrapsAndSkipsOneThatLeft)
{
    std::map<std::string, ZTK3Actor*> actors;
    for (int i = 0; i < 70; ++i) {
        const std::string name = "a" + std::to_string(i);
        actors[name] = ActorAt(name.c_str(), float(1000 - 10 * i), 0);
    }
    // Each step's actor and its x (its distance from the player, who is put back at 0 each time).
    hosttest::LogCapture log;
    std::vector<std::string> names;
    std::vector<int> xs;
    for (int step = 0; step < 66; ++step) {
        log.Clear();
        Closeup(m_pPlayer, 300);
        ASSERT_EQ(log.lines().size(), 1u) << step;
        const std::string& line = log.lines()[0];
        const size_t at = line.find("actor ") + 6;
        names.push_back(line.substr(at, line.find(' ', at) - at));
        xs.push_back(std::stoi(line.substr(line.rfind('(') + 1)));
        Place(m_pPlayer, 0, 0, 0);
    }
    EXPECT_NE(log.lines()[0].find("step 66 at frame 300"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 64).size(), 64u) << "64 of the 70, each once";
    for (int i = 1; i < 64; ++i)
        EXPECT_LT(xs[i - 1], xs[i]) << "nearest first, step " << i + 1;
    EXPECT_EQ(names[64], names[0]) << "step 65 wraps round";
    EXPECT_EQ(names[65], names[1]);
    // The actor of step 67 leaves the scene: its turn passes without a line, the count moves on.
    actors[names[2]]->Delete();
    log.Clear();
    Closeup(m_pPlayer, 300);
    EXPECT_EQ(log.Count("models test: "), 0);
    Closeup(m_pPlayer, 300);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("step 68 at frame 300: Vestro behind actor " + names[3] + " "), std::string::npos)
        << log.lines()[0];
}

TEST_F(SelfTestHarness, TheSafePointRunsTheTestsWhetherTheOverlayIsOpenOrNot)
{
    ActorAt("near", 50, 0);
    hosttest::SettingsSandbox sandbox;   // the save-state poll looks in its save folder
    DebugUiInitialize(nullptr, nullptr, SDL_GPU_TEXTUREFORMAT_INVALID);
    hosttest::LogCapture log;
    for (int frame = 1; frame <= 500; ++frame) {
        DebugUiSetOpen(frame < 400);
        DebugUiApplyPending();
    }
    DebugUiShutdown();
    EXPECT_EQ(log.Count("models test: step 1 at frame 300"), 1);
    EXPECT_EQ(log.Count("models test: step 2 at frame 500"), 1);
}

}  // namespace
