// The Zcar natives through their adapters on the kit's VehicleScene: speed settings and braking,
// a temporary stop that is a stop at once, routes taken with and without the jump to their
// start, seats outside the car's list, the rider left at the car's origin, and the player run
// over by a standing car.
#include "engine/actors/actor.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zcar.h"
#include "engine/objects/zshape.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/tesker3.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace scriptcarnativestest {

class ScriptCarNatives : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ASSERT_TRUE(OpenKitScene("vehiclescene.py'", "VehicleScene", "prims.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        m_pCar = Find<ZCar>("CarGroup\\Car");
        m_pRoad = Find<ZSHAPE>("Road");
        ASSERT_TRUE(m_pCar && m_pRoad);
        m_lCar = uint32_t(m_pCar->GetRef());
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 41.0f / 1024.0f;
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_lTicks += 41;
            m_System.SetTime(m_lTicks);
            m_pCar->ClassFrameUpdate();
        }
    }
    // On the road's start, driving to its end at the multiplier's speed.
    void Drive(float multiplier)
    {
        ScriptAdapter_Zcar__Setpath(m_lCar, uint32_t(m_pRoad->GetRef()), true);
        ScriptAdapter_Zcar__Setspeedmultiplier(m_lCar, multiplier);
        float end[3];
        ScriptAdapter_Zcar__Getpathendpoint(end, m_lCar);
        ScriptAdapter_Zcar__Moveto(m_lCar, end, true);
    }

    kvntest::SCrowdGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
    ZCar* m_pCar = nullptr;
    ZSHAPE* m_pRoad = nullptr;
    uint32_t m_lCar = 0;
    int32_t m_lTicks = 1024;
};

TEST_F(ScriptCarNatives, SpeedsBrakingAndStops)
{
    PathMover& mover = m_pCar->m_PathMover;
    ScriptAdapter_Zcar__Setspeedmultiplier(m_lCar, 0.5f);
    EXPECT_EQ(mover.m_fDefaultSpd, 600.0f);
    EXPECT_EQ(mover.m_fDefaultTurnSpd, 250.0f);
    EXPECT_EQ(mover.m_fDefaultAcc, 250.0f);
    EXPECT_EQ(mover.m_fDefaultDecc, 600.0f);

    Drive(0.5f);
    Frames(40);
    const float v = mover.Spd();
    ASSERT_GT(v, 100.0f);
    // Stop(t) brakes with v² / (2t); a stop already running ignores a gentler one.
    ScriptAdapter_Zcar__Stop(m_lCar, 2.0f);
    EXPECT_FLOAT_EQ(mover.m_fAcc, -v * v / 4.0f);
    EXPECT_EQ(mover.m_fTargetSpd, 0.0f);
    EXPECT_TRUE(mover.m_bTempStop);
    ScriptAdapter_Zcar__Stop(m_lCar, 8.0f);
    EXPECT_FLOAT_EQ(mover.m_fAcc, -v * v / 4.0f);
    // A temporary stop with any float is Stop(0): at once.
    for (float t : {0.0f, 1.0f / 8192.0f, 5.0f, -3.0f}) {
        SCOPED_TRACE(t);
        mover.m_bTempStop = false;
        ScriptAdapter_Zcar__Tempstop(m_lCar, t);
        const float acc = mover.m_fAcc;
        EXPECT_EQ(acc, -1e38f);
        mover.m_bTempStop = false;
        ScriptAdapter_Zcar__Stop(m_lCar, 0.0f);
        EXPECT_EQ(mover.m_fAcc, acc);
    }
    Frames(2);
    EXPECT_EQ(mover.Spd(), 0.0f);
    // Going on: the default speed again.
    ScriptAdapter_Zcar__Continue_(m_lCar);
    EXPECT_FALSE(mover.m_bTempStop);
    EXPECT_EQ(mover.m_fTargetSpd, 600.0f);
    Frames(20);
    EXPECT_GT(mover.Spd(), 0.0f);

    // With every default 0, a stopped car that goes on stands.
    ScriptAdapter_Zcar__Stop(m_lCar, 0.0f);
    Frames(2);
    ScriptAdapter_Zcar__Setspeedmultiplier(m_lCar, 0.0f);
    ScriptAdapter_Zcar__Continue_(m_lCar);
    float before[3];
    std::memcpy(before, mover.Pos(), sizeof before);
    Frames(30);
    EXPECT_EQ(mover.Spd(), 0.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(mover.Pos()[k], before[k]) << k;
}

TEST_F(ScriptCarNatives, RoutesWithAndWithoutTheJump)
{
    float m0[9], p0[3];
    m_pCar->GetRootTM(m0, p0);
    // Without the jump the car keeps its place; the route is the road's.
    ScriptAdapter_Zcar__Setpath(m_lCar, uint32_t(m_pRoad->GetRef()), false);
    EXPECT_NE(dynamic_cast<SplinePathFinder*>(m_pCar->m_pPathFinder), nullptr);
    float m[9], p[3];
    m_pCar->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p[k], p0[k]) << k;
    float start[3], end[3];
    ScriptAdapter_Zcar__Getpathstartpoint(start, m_lCar);
    ScriptAdapter_Zcar__Getpathendpoint(end, m_lCar);
    EXPECT_NEAR(start[2], 0.0f, 1e-3f);
    EXPECT_NEAR(end[0], 800.0f, 1e-3f);
    EXPECT_NEAR(end[2], 3500.0f, 1e-3f);
    // Moved off, then with the jump: on the route's first point, facing along it (+z).
    const float away[3] = {-500.0f, 0.0f, 900.0f}, side[3] = {1.0f, 0.0f, 0.0f};
    ScriptAdapter_Zcar__Setcarposdir(m_lCar, away, side);
    m_pCar->GetRootTM(m, p);
    EXPECT_GT(std::hypot(p[0] - start[0], p[2] - start[2]), 400.0f);
    ScriptAdapter_Zcar__Setpath(m_lCar, uint32_t(m_pRoad->GetRef()), true);
    float front[3];
    std::memcpy(front, m_pCar->m_PathMover.Pos(), sizeof front);
    EXPECT_NEAR(front[0], start[0], 1e-2f);
    EXPECT_NEAR(front[2], start[2], 1e-2f);
    m_pCar->GetRootTM(m, p);
    EXPECT_NEAR(std::fabs(m[2]), 1.0f, 1e-3f);   // the forward row along z
    // A path REF that does not resolve keeps the route.
    PathFinderIF* finder = m_pCar->m_pPathFinder;
    ScriptAdapter_Zcar__Setpath(m_lCar, 0, true);
    EXPECT_EQ(m_pCar->m_pPathFinder, finder);
    // Names inside the car's group, and REFs that are no car.
    EXPECT_EQ(ScriptAdapter_Zcar__Getposobj(m_lCar, "Car"), uint32_t(m_lCar));
    EXPECT_EQ(ScriptAdapter_Zcar__Getposobj(m_lCar, "NoSuchThing"), 0u);
    float out[3] = {7, 7, 7};
    ScriptAdapter_Zcar__Getpathendpoint(out, uint32_t(m_pRoad->GetRef()));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
}

TEST_F(ScriptCarNatives, SeatsOutsideTheListChangeNothing)
{
    auto* rider = Find<ZActor>("RiderGroup\\Rider");
    ASSERT_NE(rider, nullptr);
    const uint32_t who = uint32_t(rider->GetRef());
    float m0[9], p0[3];
    rider->GetActorRootTM(m0, p0);
    ASSERT_NE(m_pCar->m_pBoneModify, nullptr);
    for (int seat : {-1, m_pCar->NumSeats(), 255}) {
        SCOPED_TRACE(seat);
        ScriptAdapter_Zcar__Attachactortoseat(m_lCar, who, seat);
        EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 0);
        EXPECT_FALSE(rider->IsAttached());
    }
    ScriptAdapter_Zcar__Attachactortoseat(m_lCar, who, 2);
    ASSERT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 1);
    for (int seat : {-1, m_pCar->NumSeats(), 255}) {
        SCOPED_TRACE(seat);
        ScriptAdapter_Zcar__Detachactorfromseat(m_lCar, who, seat);
        EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 1);
    }
    // A REF that is no actor is not taken off.
    ScriptAdapter_Zcar__Detachactorfromseat(m_lCar, m_lCar, 2);
    EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 1);
    ScriptAdapter_Zcar__Detachactorfromseat(m_lCar, who, 2);
    EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 0);
    float cm[9], cp[3], m[9], p[3];
    m_pCar->GetRootTM(cm, cp);
    rider->GetActorRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], cp[k], 1e-3f) << k;
    // Turned like the car.
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], cm[k], 1e-4f) << k;
}

TEST_F(ScriptCarNatives, TargetSpeedFactorsAccelerateTowardsTheTarget)
{
    PathMover& mover = m_pCar->m_PathMover;
    Drive(1.0f);
    Frames(40);
    const float v = mover.Spd();
    ASSERT_GT(v, 300.0f);
    // Below the current speed: the target is the default speed times the factor, and the
    // acceleration the default one times its factor, braking.
    ScriptAdapter_Zcar__Settargetspeedmultiplier(m_lCar, 0.25f, 2.0f);
    EXPECT_EQ(mover.m_fTargetSpd, 300.0f);
    EXPECT_EQ(mover.m_fAcc, -1000.0f);
    // Above it: speeding up, whatever the factor's sign.
    ScriptAdapter_Zcar__Settargetspeedmultiplier(m_lCar, 1.0f, -0.5f);
    EXPECT_EQ(mover.m_fTargetSpd, 1200.0f);
    EXPECT_EQ(mover.m_fAcc, 250.0f);
    // A REF that is no vehicle changes nothing.
    ScriptAdapter_Zcar__Settargetspeedmultiplier(uint32_t(m_pRoad->GetRef()), 0.0f, 0.0f);
    EXPECT_EQ(mover.m_fTargetSpd, 1200.0f);
}

TEST_F(ScriptCarNatives, AStandingCarRunsThePlayerOver)
{
    auto* hero = static_cast<ZTesker3*>(m_pDb->m_pRoot->CreateGeom("Hero", ZTesker3::kClass, false));
    ASSERT_NE(hero, nullptr);
    m_GameData.m_apPlayers[0] = hero;
    ASSERT_EQ(m_pCar->m_PathMover.Spd(), 0.0f);
    ScriptAdapter_Zcar__Hittesker(uint32_t(m_pRoad->GetRef()));
    EXPECT_FALSE(hero->m_bDead);
    ScriptAdapter_Zcar__Hittesker(m_lCar);
    EXPECT_TRUE(hero->m_bDead);
    EXPECT_EQ(m_pCar->m_PathMover.m_fAcc, -1e38f);
    m_GameData.m_apPlayers[0] = nullptr;
}

}  // namespace scriptcarnativestest
