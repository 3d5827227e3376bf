// The PC text test on a small scene: the statistics list parsed entry by entry and bounded,
// exactly the open objectives completed, then the mission, on frame 300 only.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "game/campaign/campaignrecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// A level control whose objectives 1 to 8 are given by the test, noting what is completed.
class SPcTextLevel : public ZTK3LevelControl {
public:
    // An objective exists while it is in either set: with 1, 2 and 5 open and 3 done, 4 and 6 to 8
    // do not exist.
    bool ObjectiveExists(int index, bool) override { return m_Open.count(index) || m_Done.count(index); }
    bool IsObjectiveCompleted(int index) override { return m_Done.count(index) != 0; }
    // The index joins m_Done but also stays in m_Open, so from then on IsObjectiveCompleted is
    // what tells a finished objective from an open one.
    void CompleteObjective(int index, bool tickOff) override
    {
        m_Calls.push_back("objective " + std::to_string(index) + (tickOff ? " ticked" : ""));
        m_Done.insert(index);
    }
    void MissionCompleted2() override { m_Calls.push_back("mission"); }
    std::set<int> m_Open, m_Done;
    std::vector<std::string> m_Calls;
};

class PcTextSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcTextSelfTest() : SelfTestScene("KELVANE_PCTEXT_TEST", "news", "pctext test: ") {}
    void SetUp() override
    {
        SelfTestScene::SetUp();
        // The counters are static and outlive the fixture, so they are kept here and put back in
        // TearDown.
        m_Stats = ZTK3LevelControl::m_stats;
        // Set after the base SetUp, so that this level control is the one the game holds and the
        // completions land in m_Calls.
        m_Game.m_pLevelControl = &*m_Text;
    }
    void TearDown() override
    {
        ZTK3LevelControl::m_stats = m_Stats;
        hosttest::SetEnv("KELVANE_PCTEXT_STATS", nullptr);
        SelfTestScene::TearDown();
    }
    STestLevelControl<SPcTextLevel> m_Text;
    sStatStruct m_Stats{};
};

TEST_F(PcTextSelfTest, TheStatisticsListRaisesKnownCountersAndTheOpenObjectivesAreCompleted)
{
    const std::string longName(80, 'x');
    // Names match whatever their case, Witness is no short form of Witnesses, Witnesses without an
    // equals sign logs nothing, and CleanKills with nothing after the sign adds 0. The 80 letters
    // of longName are logged cut to 63.
    hosttest::SetEnv("KELVANE_PCTEXT_STATS",
                     ("witnesses=3,Witness=1,Witnesses,BODIESFOUND=2,bodiesHidden=-1," + longName + "=5,CleanKills=")
                         .c_str());
    m_Text->m_Open = {1, 2, 5};
    m_Text->m_Done = {3};
    // The starting values are unsigned, so hidden - 1 wraps to 4294967295 when the counter starts
    // at 0.
    const uint32_t witnesses = ZTK3LevelControl::m_stats.witnesses, found = ZTK3LevelControl::m_stats.bodies_found,
                   hidden = ZTK3LevelControl::m_stats.bodies_hidden, clean = ZTK3LevelControl::m_stats.clean_kills;
    ASSERT_TRUE(g_pEngineData && g_pEngineData->m_pScene);
    // A copy, since the mission loads another scene on frame 300; the name and the level number
    // are needed at the end to go back.
    const std::string scene = g_pEngineData->m_pScene->Name() ? g_pEngineData->m_pScene->Name() : "";
    const int level = m_Game.m_LevelLinking.GetCurrentLevelNum();
    m_Game.m_LevelLinking.SetCurrentLevel("M04");
    EXPECT_TRUE(RunFrames(299).empty());
    const std::vector<std::string> expected = {
        "completing M04, then M04/M04_news",
        "witnesses += 3",
        "no counter Witness",
        "BODIESFOUND += 2",
        "bodiesHidden += -1",
        "no counter " + longName.substr(0, 63),
        "CleanKills += 0",
    };
    EXPECT_EQ(RunFrames(1), expected);
    EXPECT_EQ(ZTK3LevelControl::m_stats.witnesses, witnesses + 3);
    EXPECT_EQ(ZTK3LevelControl::m_stats.bodies_found, found + 2);
    EXPECT_EQ(ZTK3LevelControl::m_stats.bodies_hidden, hidden - 1);
    EXPECT_EQ(ZTK3LevelControl::m_stats.clean_kills, clean);
    // Objective 3 is already done and 4 does not exist, so neither is called, and the mission
    // comes after the last objective.
    const std::vector<std::string> calls = {"objective 1 ticked", "objective 2 ticked", "objective 5 ticked", "mission"};
    EXPECT_EQ(m_Text->m_Calls, calls);
    EXPECT_STREQ(g_pEngineData->m_pScene->Name(), "M04\\M04_news") << "the scene keeps its own separator";
    EXPECT_TRUE(RunFrames(300).empty()) << "frame 300 only";
    g_pEngineData->m_pScene->Load(scene.c_str());
    m_Game.m_LevelLinking.SetCurrentLevel(level);
    EXPECT_EQ(m_Text->m_Calls.size(), calls.size());
}

}  // namespace
}  // namespace kvntest
