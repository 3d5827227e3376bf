// The scene-effects test's position hold, walk and position log on a player in a fake scene.
#include "engine/scene/zroom.h"
#include "game/player/tesker3.h"
#include "host/gpu/staticshadowsample.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/launcher/selftests/tests/selftesttestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>



namespace kvntest {
namespace {

class ScenefxSelfTest : public SelfTestScene<ZTesker3> {
protected:
    ScenefxSelfTest() : SelfTestScene("KELVANE_SCENEFX_TEST", "none", "scenefx test: ") {}
    void TearDown() override
    {
        for (const char* v : {"KELVANE_SCENEFX_AT", "KELVANE_SCENEFX_WALK", "KELVANE_SCENEFX_LOG"})
            hosttest::SetEnv(v, nullptr);
        g_lCaptureBurst = 0;
        SelfTestScene::TearDown();
    }
    std::vector<float> Root()
    {
        float m[9];
        float p[3];
        m_pHero->GetRootTM(m, p);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ScenefxSelfTest, ThreeNumbersHoldThePlayerOnFrames60To90Only)
{
    hosttest::SetEnv("KELVANE_SCENEFX_AT", "100,0,200");
    EXPECT_TRUE(RunFrames(59).empty());
    EXPECT_EQ(Root(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(RunFrames(1), (std::vector<std::string>{"moving Vestro to (100 0 200)"}));
    EXPECT_EQ(Root()[0], 100.0f);
    EXPECT_EQ(Root()[2], 200.0f);
    // After 90 the hold ends: a move elsewhere stays.
    RunFrames(30);
    const float away[3] = {-50, 0, -50};
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    SelfTestPlacePlayer(m_pHero, away, m);
    EXPECT_TRUE(RunFrames(50).empty());
    EXPECT_EQ(Root()[0], -50.0f);
}

TEST_F(ScenefxSelfTest, AWalkMovesFrom100AndLogsAndCapturesAtEachInterval)
{
    struct Row {
        const char* walk;
        std::vector<std::string> lines;
        float lastX;
    };
    const Row rows[] = {
        {"2,1,50,10",
         {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (12 0 21)", "walk frame 110, Vestro at (32 0 31)",
          "walk frame 120, Vestro at (52 0 41)", "walk frame 130, Vestro at (72 0 51)",
          "walk frame 140, Vestro at (92 0 61)"},
         10.0f + 2.0f * 50},
        // An interval below 1 logs every frame; three fields are no walk.
        {"1,0,3,0.5",
         {"moving Vestro to (10 0 20)", "walk frame 100, Vestro at (11 0 20)", "walk frame 101, Vestro at (12 0 20)",
          "walk frame 102, Vestro at (13 0 20)"},
         13.0f},
        {"1,0,3", {"moving Vestro to (10 0 20)"}, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.walk);
        SelfTestsReset();
        hosttest::SetEnv("KELVANE_SCENEFX_AT", "10,0,20");
        hosttest::SetEnv("KELVANE_SCENEFX_WALK", row.walk);
        EXPECT_EQ(RunFrames(99).size(), 1u);
        std::vector<std::string> lines = {"moving Vestro to (10 0 20)"};
        std::vector<std::string> walk = RunFrames(100);
        lines.insert(lines.end(), walk.begin(), walk.end());
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(Root()[0], row.lastX);
    }
}

TEST_F(ScenefxSelfTest, TheWalkRequestsOneCaptureOnItsLoggedFrames)
{
    hosttest::SetEnv("KELVANE_SCENEFX_AT", "0,0,0");
    hosttest::SetEnv("KELVANE_SCENEFX_WALK", "1,1,50,10");
    RunFrames(99);
    g_lCaptureBurst = 0;
    RunFrames(1);
    EXPECT_EQ(g_lCaptureBurst, 1);
    g_lCaptureBurst = 0;
    RunFrames(9);
    EXPECT_EQ(g_lCaptureBurst, 0);
}

TEST_F(ScenefxSelfTest, ThePositionLineEvery100FramesWithoutACamera)
{
    hosttest::SetEnv("KELVANE_SCENEFX_LOG", "");
    EXPECT_EQ(RunFrames(250), (std::vector<std::string>{"frame 100 Vestro at (0 0 0), camera yaw 0.00 pitch 0.00",
                                                         "frame 200 Vestro at (0 0 0), camera yaw 0.00 pitch 0.00"}));
}

TEST_F(ScenefxSelfTest, TheShadowDumpReadsTheSwitchAfreshAndKeepsToTheRoomData)
{
    // Five blocks announced, two in the data: one without a grid, one with a 3 x 2 grid of four set
    // cells and no projection record. A second room has no data.
    std::vector<unsigned char> data(8 + 2 * sizeof(ZStaticShadowSample) + 5);
    const uint32_t header[2] = {5, 0};
    std::memcpy(data.data(), header, sizeof(header));
    ZStaticShadowSample blocks[2] = {{{0, 0, 0}, {10, 10, 10}, 0, {}, 0x02, 9},
                                     {{0, 0, 0}, {100, 50, 100}, 72, {}, 0x08, 200}};
    std::memcpy(data.data() + 8, blocks, sizeof(blocks));
    const unsigned char grid[5] = {3, 0, 2, 0, 0x2B};
    std::memcpy(data.data() + 72, grid, sizeof(grid));
    auto* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("Yard", ZROOM::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(room, nullptr);
    room->m_StaticShadowSamples.m_pData = data.data();
    room->m_StaticShadowSamples.m_lSize = uint32_t(data.size());
    m_pRoot->CreateGeom("Cellar", ZROOM::m_OldClassInfo.m_lKey, false);
    EXPECT_TRUE(RunFrames(5).empty());
    hosttest::SetEnv("KELVANE_SCENEFX_TEST", "shadowdata");
    EXPECT_EQ(RunFrames(10),
              (std::vector<std::string>{
                  "  block 1 flags 08 alpha 200, box (0 0 0) to (100 50 100), grid 3 x 2 (4 set), no projection",
                  "room Yard, 77 bytes of sample data, 5 blocks, grid at 0, flags 02:1 08:1",
                  "2 rooms, 1 with static shadow sample data, block flags 02:1 08:1"}));
    room->m_StaticShadowSamples = ZRawData{};
}

}  // namespace
}  // namespace kvntest
