// Mission M04's warden wheeling the agent out: the script messages of the whole sequence in
// order against the golden file tk3wardenremoves.trace (doors, in the traced script-message
// form), the places of the two stages, the event camera moving to its second point and going at
// the end, and the bed following the agent at height -500.
// To write the golden anew after a deliberate change, run with KELVANE_UPDATE_TRACE=1.
#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/gui/hud/osd.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string& GoldenPath()
{
    static const std::string path = kvntest::SourceDir() + "/game/actors/tests/tk3wardenremoves.trace";
    return path;
}

class TK3WardenRemoves : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pAgent = Actor<ZTK3Actor>("agent");
        m_pWarden = Actor<ZTK3Actor>("warden");
        ASSERT_TRUE(m_pAgent && m_pWarden);
        m_pAgent->CreateActionDispatcher();
        std::vector<kvntest::SAnimEntry> entries(4);
        const int frames[4] = {111, 128, 111, 200};
        for (int i = 0; i < 4; ++i)
            entries[i].m_iFrames = frames[i];
        m_Db.Build(entries);
        m_Names.Install(m_pAgent, {{"/_Special/RemoveCIA_01", 0},
                                   {"/_Special/RemoveCIA_02", 1},
                                   {"/_Special/CIA_Removed", 2},
                                   {"/_Special/CIA_Removed_02", 3}});
        ZTK3CameraEventCameraClass::StaticReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;  // the inset needs more than 24 frames a second
    }
    void TearDown() override
    {
        if (m_pAgent)
            m_pAgent->RemoveCurrentLnkAction();
        ZTK3CameraEventCameraClass::StaticReset();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    std::vector<std::string> Told()
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.find(" lnkanimend") == std::string::npos)
                out.push_back(m);
        return out;
    }
    static void ExpectAt(ZGEOM* geom, float x, float y, float z, const char* what)
    {
        float m[9], p[3];
        geom->GetRootTM(m, p);
        EXPECT_NEAR(p[0], x, 1e-2f) << what;
        EXPECT_NEAR(p[1], y, 1e-2f) << what;
        EXPECT_NEAR(p[2], z, 1e-2f) << what;
    }

    ZTK3Actor* m_pAgent = nullptr;
    ZTK3Actor* m_pWarden = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(TK3WardenRemoves, TheM04SequenceTellsItsDoorsInOrder)
{
    ZGEOM* bed = Group(m_pRoot, "Bed");
    ZGEOM* cell = Group(m_pRoot, "CellDoor");
    ZGEOM* lift = Group(m_pRoot, "ElevatorDoor");
    ZGEOM* cam1 = Group(m_pRoot, "EvCamPos1");
    ZGEOM* cam2 = Group(m_pRoot, "EvCamPos2");
    std::vector<std::string> got;
    auto note = [&](const std::string& step) {
        got.push_back("[" + step + "]");
        for (const std::string& m : Told())
            got.push_back(m);
    };
    Messages();
    m_pAgent->StartActionCIARemoved(m_pWarden, bed, cell, lift, cam1, cam2, nullptr);
    auto* removal = dynamic_cast<ZTK3WardenRemovesCIAAgent*>(m_pAgent->GetCurrentLnkAction());
    ASSERT_NE(removal, nullptr);
    note("start");
    EXPECT_EQ(removal->m_nCounter, 1);
    ASSERT_NE(ZOSD::Instance(), nullptr);
    EXPECT_EQ(ZOSD::Instance()->m_nInfos, 1) << "the info shown once, with the camera";
    EXPECT_STREQ(ZOSD::Instance()->LastInfo(), "M04/Info/AgentOutOfCell");
    ExpectAt(m_pWarden, -6217.0f, -500.0f, -2252.0f, "warden at 1");
    ExpectAt(m_pAgent, -6341.0f, -500.0f, -2136.0f, "agent at 1");
    ASSERT_NE(removal->m_nEvCamId, -1);
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopGeom(), cam1->GetRef());
    EXPECT_TRUE(bed->m_pBaseGeom->GetControl() & ZBaseGeom::kControlDynamic);

    m_pSys->m_fDeltaFrameTime = 0.1f;
    ASSERT_TRUE(m_pAgent->UpdateCurrentLnkAction());
    float m[9], p[3], head[9], at[3];
    bed->GetRootTM(m, p);
    ASSERT_TRUE(m_pAgent->GetBoneMatPos(head, at, 1));
    EXPECT_NEAR(p[0], at[0], 1e-2f);
    EXPECT_NEAR(p[1], -500.0f, 1e-3f) << "the bed's height";
    EXPECT_NEAR(p[2], at[2], 1e-2f);

    m_pAgent->CallBackLnkActionTarget();  // frame 110
    note("frame 110");
    EXPECT_EQ(removal->m_nCounter, 2);
    ExpectAt(m_pWarden, -6700.0f, -500.0f, -2433.0f, "warden at 2");
    ExpectAt(m_pAgent, -6645.0f, -500.0f, -2382.0f, "agent at 2");
    m_pAgent->CallBackLnkActionTarget();  // frame 12 of the second
    note("frame 12");
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopGeom(), cam2->GetRef()) << "the camera's second point";
    m_pAgent->CallBackLnkActionTarget();  // frame 72
    note("frame 72");
    EXPECT_EQ(removal->m_nCounter, 4);
    m_pAgent->CallBackLnkActionTarget();  // frame 199
    note("frame 199");
    EXPECT_EQ(m_pAgent->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(ZTK3CameraEventCameraClass::Count(), 0) << "the event camera went";

    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        std::ofstream out(GoldenPath());
        out << "# The M04 warden sequence's script messages (game/actors/tests/tk3actorwardenremoves_test.cpp).\n"
               "# Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : got)
            out << line << "\n";
        return;
    }
    std::ifstream in(GoldenPath());
    ASSERT_TRUE(in) << GoldenPath();
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    EXPECT_EQ(got, golden);
}

// Every animation of the agent stopped in the first stage (as a locomotion restart does): its
// always-callback at 110 fires once and starts the second stage, whose animation takes the freed
// layer, keeps its three callbacks and plays on to frame 12 (the camera's second point). The
// ended animation is reported once.
TEST_F(TK3WardenRemoves, StoppingTheFirstStagesAnimationStartsTheSecondOnceAndItPlaysOn)
{
    ZGEOM* bed = Group(m_pRoot, "Bed");
    ZGEOM* cam1 = Group(m_pRoot, "EvCamPos1");
    ZGEOM* cam2 = Group(m_pRoot, "EvCamPos2");
    m_pAgent->StartActionCIARemoved(m_pWarden, bed, nullptr, nullptr, cam1, cam2, nullptr);
    auto* removal = dynamic_cast<ZTK3WardenRemovesCIAAgent*>(m_pAgent->GetCurrentLnkAction());
    ASSERT_NE(removal, nullptr);
    Messages();
    m_pAgent->StopAllAnims(false);
    int ended = 0;
    for (const std::string& m : Messages())
        ended += m.rfind("agent lnkanimend", 0) == 0;
    EXPECT_EQ(ended, 1) << "the first animation's end, once";
    EXPECT_EQ(removal->m_nCounter, 2);
    const Animation::ActiveAnimation* second = nullptr;
    for (const Animation::ActiveAnimation& layer : m_pAgent->m_AnimModel.m_aLayers)
        if ((layer.Mode & 7) != 0 && layer.header == removal->m_pCIAAnim2)
            second = &layer;
    ASSERT_NE(second, nullptr) << "the second animation plays";
    EXPECT_EQ(second->CallBackCount(), 3) << "frames 12, 72 and 199";
    m_pAgent->UpdateAnimationsAndGroundLink(0.5f);  // frame 12.5
    EXPECT_EQ(removal->m_nCounter, 3);
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopGeom(), cam2->GetRef());
    EXPECT_EQ(m_pAgent->GetCurrentLnkAction(), removal);
}

// The navigation obstacle lies on the bed as the bed lies: its half-size grown by 30 along the
// bed's own x and z, wherever the bed is turned. A bed long in z blocks the way along its z row
// and leaves it free along its x row.
TEST_F(TK3WardenRemoves, TheObstacleLiesAlongTheBed)
{
    ZGEOM* bed = Group(m_pRoot, "Bed");
    const float half[3] = {10.0f, 5.0f, 100.0f};
    bed->m_pBaseGeom->SetSizeSimple(half);
    PF4::ZDynamicObstacle obstacle;
    m_pAgent->StartActionCIARemoved(m_pWarden, bed, nullptr, nullptr, nullptr, nullptr, &obstacle);
    ASSERT_NE(m_pAgent->GetCurrentLnkAction(), nullptr);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    ASSERT_TRUE(m_pAgent->UpdateCurrentLnkAction());  // the bed at the agent, turned 105 degrees
    float m[9], p[3];
    bed->GetRootTM(m, p);
    const float ex[3] = {1.0f, 0.0f, 0.0f}, ez[3] = {0.0f, 0.0f, 1.0f};
    float xRow[3], zRow[3];
    vmmul(xRow, ex, m);
    vmmul(zRow, ez, m);
    const auto along = [&](const float* row, float d) {
        static float q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = p[k] + row[k] * d;
        return q;
    };
    EXPECT_TRUE(obstacle.IsInside(p));
    EXPECT_TRUE(obstacle.IsInside(along(zRow, 125.0f))) << "100 + 30 along the bed";
    EXPECT_TRUE(obstacle.IsInside(along(zRow, -125.0f)));
    EXPECT_FALSE(obstacle.IsInside(along(zRow, 135.0f)));
    EXPECT_TRUE(obstacle.IsInside(along(xRow, 35.0f))) << "10 + 30 across it";
    EXPECT_FALSE(obstacle.IsInside(along(xRow, 45.0f)));
    EXPECT_FALSE(obstacle.IsInside(along(xRow, -125.0f)));
}

// On the navigation the obstacle goes with the bed: from the grid, where the level control put
// it around the bed, to the agent's place off the grid, where nothing files it; a walker at the
// bed's old place meets nothing. Without an obstacle of its own the sequence moves the M04 level
// control's (a loaded game gives it none).
TEST_F(TK3WardenRemoves, TheObstacleLeavesTheBedsOldPlaceOnTheNavigation)
{
    auto nav = kvntest::NavRuntimeOf("grid");
    g_pEngineData->m_pPathFinder = nav.get();
    const float old[3] = {100.0f, 0.0f, 100.0f};
    ZGEOM* bed = Group(m_pRoot, "Bed");
    Place(bed, old[0], old[1], old[2]);
    const float half[3] = {30.0f, 10.0f, 30.0f};
    PF4::ZDynamicObstacle obstacle(half, 1);
    nav->AddObstacle(&obstacle, old);
    const auto foundAtOld = [&] {
        PF4::ZLocation at;
        PF4::ZDynamicObstacle* found[4];
        return nav->MapLocation(old, at) && nav->FindObstacles(at, found, 4) == 1 && found[0] == &obstacle;
    };
    ASSERT_TRUE(foundAtOld());

    kvntest::STestLevelControl<ZTK3LevelControlM04> levelHolder;
    levelHolder->m_pObstacle = &obstacle;
    m_Game.m_pLevelControl = &*levelHolder;
    m_pAgent->StartActionCIARemoved(m_pWarden, bed, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    ASSERT_TRUE(m_pAgent->UpdateCurrentLnkAction());
    float m[9], p[3];
    bed->GetRootTM(m, p);
    EXPECT_NEAR(obstacle.m_Location.m_vPos[0], p[0], 1e-2f) << "the level control's obstacle is at the bed";
    EXPECT_NEAR(obstacle.m_Location.m_vPos[2], p[2], 1e-2f);
    EXPECT_FALSE(foundAtOld()) << "the bed's old place is free";
    EXPECT_EQ(obstacle.m_iEntries, 0) << "off the grid nothing files it";

    m_pAgent->RemoveCurrentLnkAction();
    levelHolder->m_pObstacle = nullptr;
    m_Game.m_pLevelControl = nullptr;
    nav->RemoveObstacle(&obstacle);
    g_pEngineData->m_pPathFinder = nullptr;
}

// Each stage's facings are (0, 0, -1) turned about the vertical and negated: a facing of a degrees
// lies level, a degrees off +z, and all four turn the same way round; each boid stands with its
// body. The bed lies turned 105
// degrees about the vertical (its trace 1 + 2 cos 105). At the end the level control's geom hears
// "StartSplineMoving".
TEST_F(TK3WardenRemoves, TheStagesFacingsTheBedsTurnAndTheSplineAtTheEnd)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    kvntest::STestGeom* levelGeom = Object(m_pRoot, "LevelGeom");
    level.m_pGeom = levelGeom;
    m_Game.m_pLevelControl = &level;
    ZGEOM* bed = Group(m_pRoot, "Bed");
    m_pAgent->StartActionCIARemoved(m_pWarden, bed, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_pAgent->GetCurrentLnkAction(), nullptr);
    constexpr float kDegree = 3.14159265f / 180.0f;
    float way = 0.0f;
    const auto facing = [&](ZGEOM* geom, float degrees, const char* what) {
        float m[9], p[3];
        geom->GetRootTM(m, p);
        EXPECT_NEAR(m[1], 0.0f, 1e-5f) << what;
        EXPECT_NEAR(m[2], std::cos(degrees * kDegree), 1e-4f) << what;
        EXPECT_NEAR(std::fabs(m[0]), std::sin(degrees * kDegree), 1e-4f) << what;
        if (way == 0.0f)
            way = m[0];
        EXPECT_GT(way * m[0], 0.0f) << what << ": the same way round";
        // The boid stands where the body is put.
        const ZHumanBoid* boid = static_cast<ZTK3Actor*>(geom)->m_pBoid;
        ASSERT_NE(boid, nullptr) << what;
        EXPECT_NEAR(boid->m_kPosition[0], p[0], 1e-2f) << what;
        EXPECT_NEAR(boid->m_kPosition[2], p[2], 1e-2f) << what;
        EXPECT_NEAR(boid->m_Tracker[0], p[0], 1e-2f) << what;
    };
    facing(m_pWarden, 135.0f, "warden at 1");
    facing(m_pAgent, 140.0f, "agent at 1");
    m_pSys->m_fDeltaFrameTime = 0.1f;
    ASSERT_TRUE(m_pAgent->UpdateCurrentLnkAction());
    float m[9], p[3];
    bed->GetRootTM(m, p);
    EXPECT_NEAR(m[4], 1.0f, 1e-5f) << "turned about the vertical only";
    // Rows are stored z, y, x: the x row's x, the y row's y and the z row's z.
    EXPECT_NEAR(m[6] + m[4] + m[2], 1.0f + 2.0f * std::cos(105.0f * kDegree), 1e-4f);

    m_pAgent->CallBackLnkActionTarget();  // frame 110
    facing(m_pWarden, 43.0f, "warden at 2");
    facing(m_pAgent, 49.0f, "agent at 2");
    const std::string spline =
        "LevelGeom:ClassCommand(" + std::to_string(g_pEngineData->RegisterZMsg("StartSplineMoving", 0, nullptr, 0)) + ")";
    const auto heard = [&] {
        int n = 0;
        for (const std::string& line : kvntest::STestGeom::Log())
            n += line == spline;
        return n;
    };
    kvntest::STestGeom::Log().clear();
    m_pAgent->CallBackLnkActionTarget();  // frame 12
    m_pAgent->CallBackLnkActionTarget();  // frame 72
    EXPECT_EQ(heard(), 0);
    m_pAgent->CallBackLnkActionTarget();  // frame 199
    EXPECT_EQ(m_pAgent->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(heard(), 1);
    m_Game.m_pLevelControl = nullptr;
}

// Without doors or camera points the sequence still runs, skipping what needs them.
TEST_F(TK3WardenRemoves, WithoutDoorsOrCamerasTheStepsAreSkipped)
{
    Messages();
    m_pAgent->StartActionCIARemoved(m_pWarden, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    auto* removal = dynamic_cast<ZTK3WardenRemovesCIAAgent*>(m_pAgent->GetCurrentLnkAction());
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->m_nEvCamId, -1);
    ASSERT_NE(ZOSD::Instance(), nullptr);
    EXPECT_EQ(ZOSD::Instance()->m_nInfos, 0) << "no info without the camera point";
    for (int i = 0; i < 4; ++i)
        m_pAgent->CallBackLnkActionTarget();
    EXPECT_EQ(m_pAgent->GetCurrentLnkAction(), nullptr);
    EXPECT_TRUE(Told().empty());
}

}  // namespace
