// The kit's VehicleScene loaded by the scene loader: a car with four wheel bones drives the
// S-shaped road over the floor, the draw database's bone pass rolling its drawn wheels on the
// straight part, braking for the bends and stopping once at the end; a save image taken
// mid-drive restores the finder, speed and place; the boat sails the same road level; the older
// shape follower measures the road's bends; a rider taken off its seat stands at the car's
// origin with its boid.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/objects/carcalls.h"
#include "engine/objects/movealongpath.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zcar.h"
#include "engine/objects/zshape.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using kvntest::TestDrawBase;

constexpr float kPi = 3.14159265f;

class KitVehicles : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("vehiclescene.py'", "VehicleScene", "prims.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        std::istringstream lines(m_Files.extra);
        std::string name;
        uint32_t handle = 0;
        std::map<std::string, uint32_t> prims;
        while (lines >> name >> handle)
            prims[name] = handle;
        ASSERT_EQ(prims.size(), 5u);
        // Every object took its kit prim from its "Prim" property; the shape built its curves
        // and the vehicles their bone tables at load.
        for (const char* object : {"Road", "Floor", "CarGroup\\Car", "BoatGroup\\Boat", "RiderGroup\\Rider"}) {
            ZGEOM* geom = m_pDb->m_pRoot->FindGeom(object);
            ASSERT_NE(geom, nullptr) << object;
            const char* name = std::strrchr(object, '\\');
            EXPECT_EQ(geom->m_pBaseGeom->m_lPrim, prims[name ? name + 1 : object]) << object;
        }
        m_pRoad = Find<ZSHAPE>("Road");
        ASSERT_NE(m_pRoad, nullptr);
        m_pCar = Find<ZCar>("CarGroup\\Car");
        ASSERT_NE(m_pCar, nullptr);
        m_pBoat = Find<ZBoat>("BoatGroup\\Boat");
        ASSERT_NE(m_pBoat, nullptr);
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 41.0f / 1024.0f;
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }
    // One frame of 41/1024 s on the game clock.
    void Frame(ZVehicle* v)
    {
        m_lTicks += 41;
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 41.0f / 1024.0f;
        v->ClassFrameUpdate();
    }
    // Puts the car on the road's start and sends it to the road's end.
    void Start(float end[3])
    {
        ASSERT_TRUE(CarCalls::Zcar__Setpath(m_pCar->GetRef(), m_pRoad->GetRef(), true));
        ASSERT_NE(dynamic_cast<SplinePathFinder*>(m_pCar->m_pPathFinder), nullptr);
        m_pCar->m_pPathFinder->SplineEnd(end);
        ASSERT_TRUE(CarCalls::Zcar__Moveto(m_pCar->GetRef(), end, true));
    }

    ZSHAPE* m_pRoad = nullptr;
    ZCar* m_pCar = nullptr;
    ZBoat* m_pBoat = nullptr;
    int32_t m_lTicks = 1024;
};

TEST_F(KitVehicles, TheCarDrivesTheRoadBrakesForTheBendsAndStopsOnce)
{
    EXPECT_EQ(m_pCar->m_Bones.m_iWheels, 4);
    EXPECT_FLOAT_EQ(m_pCar->m_CarModel.m_fLeftRightWheelDistX, 160.0f);
    EXPECT_EQ(m_pCar->SeatBone(3), 9);
    m_pCar->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    float end[3];
    Start(end);
    EXPECT_FLOAT_EQ(end[0], 800.0f);
    EXPECT_FLOAT_EQ(end[2], 3500.0f);

    // The draw database draws the car: its bone pass steers and rolls the wheels.
    TestDrawBase* draw = m_Render.Draw();
    ZGeomDrawEntry* drawn = draw->OnGeomNotify(m_pCar->m_pBaseGeom);
    ASSERT_NE(drawn, nullptr);
    // The car leaves the draw database before the scene ends, however the test ends.
    const std::unique_ptr<ZGeomDrawEntry, std::function<void(ZGeomDrawEntry*)>> leave(drawn, [draw](ZGeomDrawEntry* e) {
        draw->FreePrimInstances(e);
        draw->Leave(e);
    });
    ASSERT_EQ(drawn->m_nBones, m_pCar->NumActiveBones());
    draw->UpdateMovingMatrices();
    const auto* bones = static_cast<const ZBone*>(drawn->Bones());
    const float startAngle = m_pCar->m_CarModel.m_fWheelRotAngle[0];
    float straight = 0.0f, straightAngle = 0.0f, last[3], top = 0.0f, slowest = 1e9f, after = 0.0f;
    std::memcpy(last, m_pCar->m_PathMover.Pos(), sizeof last);
    bool bend = false;
    int finished = 0, frames = 0;
    bool moving = m_pCar->m_CarModel.m_bMoveWithPath;
    for (; frames < 4000 && m_pCar->m_PathMover.m_eMoveState != PathMover::eIdle; ++frames) {
        Frame(m_pCar);
        draw->UpdateMovingMatrices();
        const float* pos = m_pCar->m_PathMover.Pos();
        const float step = std::hypot(pos[0] - last[0], pos[2] - last[2]);
        // The straight part, well before the first bend is seen ahead.
        if (pos[2] < 900.0f) {
            straight += step;
            straightAngle = m_pCar->m_CarModel.m_fWheelRotAngle[0] - startAngle;
            // The drawn back left wheel (no steering) is turned by its roll angle about its
            // axle and stays where the skeleton puts it.
            const ZBone& wheel = bones[4];
            const float trace = wheel.m_Mat[2] + wheel.m_Mat[4] + wheel.m_Mat[6];   // rows stored z, y, x
            const float turned = std::acos(std::clamp((trace - 1.0f) / 2.0f, -1.0f, 1.0f));
            const float rolled = std::fabs(std::remainder(m_pCar->m_CarModel.m_fWheelRotAngle[2], 2.0f * kPi));
            ASSERT_NEAR(turned, rolled, 5e-3f) << frames;
            ASSERT_NEAR(wheel.m_Pos[0], -80.0f, 1e-3f);
            ASSERT_NEAR(wheel.m_Pos[1], 30.0f, 1e-3f);
            ASSERT_NEAR(wheel.m_Pos[2], -150.0f, 1e-3f);
        }
        std::memcpy(last, pos, sizeof last);
        const float speed = m_pCar->m_PathMover.Spd();
        bend = bend || m_pCar->m_PathMover.m_eTurnState == PathMover::eInBend;
        if (pos[2] < 1500.0f)
            top = std::max(top, speed);
        else if (pos[2] < 2500.0f)
            slowest = std::min(slowest, speed);
        else if (speed > 0.0f)
            after = std::max(after, speed);
        if (moving && !m_pCar->m_CarModel.m_bMoveWithPath)
            ++finished;
        moving = m_pCar->m_CarModel.m_bMoveWithPath;
    }
    ASSERT_LT(frames, 4000);
    // The bones views exist only inside the bone passes.
    EXPECT_EQ(m_pCar->m_pLocalBones, nullptr);
    EXPECT_EQ(m_pCar->m_pGlobalBones, nullptr);
    // A few more frames: it stays where it stopped and nothing arrives again.
    for (int i = 0; i < 20; ++i) {
        Frame(m_pCar);
        if (moving && !m_pCar->m_CarModel.m_bMoveWithPath)
            ++finished;
        moving = m_pCar->m_CarModel.m_bMoveWithPath;
    }
    EXPECT_EQ(finished, 1);   // "PATHFINISHED" reached the car once
    EXPECT_TRUE(m_pCar->m_PathMover.m_bReachedDest);
    EXPECT_EQ(m_pCar->m_PathMover.Spd(), 0.0f);
    // Within 15 of the end along the road as the finder measures it (curve lengths are sums of
    // chords at step 0.1, a little short of the true length).
    EXPECT_LE(m_pCar->m_PathMover.m_fDistToDest, 15.0f);
    EXPECT_LE(std::hypot(m_pCar->m_PathMover.Pos()[0] - end[0], m_pCar->m_PathMover.Pos()[2] - end[2]), 16.0f);

    ASSERT_GT(straight, 500.0f);
    EXPECT_NEAR(straightAngle, straight / 30.0f, straight / 30.0f * 0.01f);   // radius 30

    EXPECT_TRUE(bend);
    EXPECT_LT(slowest, top);
    EXPECT_GT(after, slowest);
    float m[9], p[3];
    m_pCar->GetGroupRootTM(m, p);
    EXPECT_TRUE(std::isfinite(p[1]));
}

TEST_F(KitVehicles, ASaveImageTakenMidDriveRestores)
{
    float end[3];
    Start(end);
    for (int i = 0; i < 30; ++i)
        Frame(m_pCar);
    const float speed = m_pCar->m_PathMover.Spd();
    ASSERT_GT(speed, 0.0f);
    float pos[3];
    std::memcpy(pos, m_pCar->m_PathMover.Pos(), sizeof pos);
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    const int32_t savedTicks = m_lTicks;

    for (int i = 0; i < 25; ++i)
        Frame(m_pCar);
    ASSERT_GT(m_pCar->m_PathMover.Pos()[2], pos[2] + 1.0f);

    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    ZCar* car = Find<ZCar>("CarGroup\\Car");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(dynamic_cast<SplinePathFinder*>(car->m_pPathFinder), nullptr);
    EXPECT_EQ(car->m_PathMover.PathFinder(), car->m_pPathFinder);
    EXPECT_EQ(car->m_PathMover.Spd(), speed);
    EXPECT_EQ(car->m_PathMover.m_eMoveState, PathMover::eMoving);
    EXPECT_TRUE(car->m_CarModel.m_bMoveWithPath);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(car->m_PathMover.Pos()[i], pos[i]) << i;

    // It drives on from there and arrives.
    m_lTicks = savedTicks;
    int frames = 0;
    for (; frames < 4000 && car->m_PathMover.m_eMoveState != PathMover::eIdle; ++frames)
        Frame(car);
    EXPECT_LT(frames, 4000);
    EXPECT_LE(car->m_PathMover.m_fDistToDest, 15.0f);
}

TEST_F(KitVehicles, TheCarDrivesTheRoadBackwardsAndArrives)
{
    // On the road without snapping, the finder stands at the road's end; the car is put there
    // facing back along it and sent to the start: toward falling curve times.
    ASSERT_TRUE(CarCalls::Zcar__Setpath(m_pCar->GetRef(), m_pRoad->GetRef(), false));
    float start[3], end[3];
    ASSERT_TRUE(CarCalls::Zcar__Getpathstartpoint(m_pCar->GetRef(), start));
    ASSERT_TRUE(CarCalls::Zcar__Getpathendpoint(m_pCar->GetRef(), end));
    const float back[3] = {0, 0, -1};
    m_pCar->m_CarModel.InitDirPos(back, end);
    ASSERT_TRUE(CarCalls::Zcar__Moveto(m_pCar->GetRef(), start, true));
    EXPECT_EQ(m_pCar->m_pPathFinder->m_fDirFactor, -1.0f);
    EXPECT_NEAR(m_pCar->m_pPathFinder->m_vDir[2], -1.0f, 1e-4f);
    int frames = 0, finished = 0;
    bool moving = m_pCar->m_CarModel.m_bMoveWithPath;
    float lastPct = m_pCar->m_pPathFinder->m_fPctPos;
    for (; frames < 4000 && m_pCar->m_PathMover.m_eMoveState != PathMover::eIdle; ++frames) {
        Frame(m_pCar);
        ASSERT_LE(m_pCar->m_pPathFinder->m_fPctPos, lastPct) << frames;
        lastPct = m_pCar->m_pPathFinder->m_fPctPos;
        if (moving && !m_pCar->m_CarModel.m_bMoveWithPath)
            ++finished;
        moving = m_pCar->m_CarModel.m_bMoveWithPath;
    }
    ASSERT_LT(frames, 4000);
    EXPECT_EQ(finished, 1);
    EXPECT_LE(m_pCar->m_PathMover.m_fDistToDest, 15.0f);
    EXPECT_LE(std::hypot(m_pCar->m_PathMover.Pos()[0] - start[0], m_pCar->m_PathMover.Pos()[2] - start[2]), 16.0f);
    float m[9], p[3];
    m_pCar->GetGroupRootTM(m, p);
    EXPECT_LT(m[2], -0.99f);   // facing -z on the road's first straight
}

TEST_F(KitVehicles, TheBoatSailsTheRoadLevel)
{
    ZBoat* boat = m_pBoat;
    EXPECT_EQ(boat->m_Bones.m_aIndex[ZBoatMoveModelIF::eBody], 1);
    EXPECT_EQ(boat->SeatBone(5), 7);
    ASSERT_TRUE(CarCalls::Zcar__Setpath(boat->GetRef(), m_pRoad->GetRef(), true));
    float end[3];
    boat->m_pPathFinder->SplineEnd(end);
    boat->m_PathMover.MoveTo(end, true);
    for (int i = 0; i < 400 && boat->m_PathMover.m_eMoveState != PathMover::eIdle; ++i) {
        Frame(boat);
        float m[9], p[3];
        boat->GetGroupRootTM(m, p);
        EXPECT_NEAR(p[0], boat->m_PathMover.Pos()[0], 1e-3f);
        EXPECT_NEAR(m[1], 0.0f, 1e-5f);   // the forward axis stays level
        EXPECT_NEAR(m[4], 1.0f, 1e-5f);   // up stays up
    }
    EXPECT_GT(boat->m_PathMover.Pos()[2], 1500.0f);
}

TEST_F(KitVehicles, TheOlderShapeFollowerMeasuresTheRoadsBends)
{
    CMoveAlongPath follower;
    follower.SetShape(m_pRoad);
    const float length = follower.m_fLength;
    ASSERT_GT(length, 3500.0f);
    float dir[3];
    follower.GetDir(dir, -1.0f);   // clamped to the start, heading +z
    EXPECT_NEAR(dir[2], 1.0f, 1e-6f);
    follower.m_fDirFactor = -1.0f;
    follower.GetDir(dir, 2.0f);   // clamped to the end, reversed
    EXPECT_NEAR(dir[2], -1.0f, 1e-6f);
    EXPECT_NEAR(dir[0], 0.0f, 1e-6f);

    // The bend is the road's middle curve (times 1/3 to 2/3); halfway it heads along
    // 0.75 (p3 + p2 - p1 - p0) = 0.75 (1600, 0, 1000), turned toward +x from +z, then back.
    const float bend = std::atan2(1600.0f, 1000.0f);
    struct Case {
        float t, d, factor, angle;
    };
    for (const Case& c : {Case{0.1f, 100.0f, 1.0f, 0.0f}, Case{1.0f / 3.0f, length / 6.0f, 1.0f, bend},
                          Case{0.5f, length / 6.0f, 1.0f, -bend}, Case{0.5f, length / 6.0f, -1.0f, -bend},
                          Case{0.5f, 0.0f, 1.0f, 0.0f}}) {
        follower.m_fDirFactor = c.factor;
        EXPECT_NEAR(follower.CalcTurnAngle(c.t, c.d), c.angle, 1e-3f) << c.t << " " << c.d << " " << c.factor;
    }

    // Turn states: a bend over 45 degrees within the look-ahead, waiting, in the bend, done.
    follower.m_fDirFactor = 1.0f;
    follower.m_fTime = 0.25f;
    follower.m_fSpeed = 1.0f;
    follower.m_fLookAheadTime = 0.05f * length;   // not far enough to see the bend
    follower.UpdateTurnState();
    EXPECT_EQ(follower.m_eTurnState, CMoveAlongPath::eLookAhead);
    follower.m_fLookAheadTime = 0.25f * length;   // to the bend's middle
    const std::vector<std::pair<float, uint32_t>> steps = {
        {0.25f, CMoveAlongPath::eBendAhead}, {0.25f, CMoveAlongPath::eWaitForBend},
        {0.25f, CMoveAlongPath::eWaitForBend}, {0.4f, CMoveAlongPath::eInBend},
        {0.45f, CMoveAlongPath::eInBend}, {0.9f, CMoveAlongPath::eBendDone},
        {0.9f, CMoveAlongPath::eLookAhead}};
    for (const auto& [time, state] : steps) {
        follower.m_fTime = time;
        follower.UpdateTurnState();
        EXPECT_EQ(follower.m_eTurnState, state) << time;
    }
    EXPECT_FALSE(follower.Turning());
    follower.SetShape(nullptr);
    EXPECT_EQ(follower.CalcTurnAngle(0.5f, 100.0f), 0.0f);
}

TEST_F(KitVehicles, ARiderTakenOffItsSeatStandsAtTheCarsOriginWithItsBoid)
{
    auto* rider = Find<ZActor>("RiderGroup\\Rider");
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(rider->m_pBoid, nullptr);
    const unsigned long car = m_pCar->GetRef();
    const int seat = 1;   // front right
    ASSERT_TRUE(CarCalls::Zcar__Attachactortoseat(car, rider->GetRef(), seat));
    ASSERT_NE(m_pCar->m_pBoneModify, nullptr);
    EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 1);
    EXPECT_TRUE(rider->IsAttached());

    // Into the bend, so the seat is away from the car's start and turned.
    float end[3];
    Start(end);
    for (int i = 0; i < 4000 && m_pCar->m_PathMover.Pos()[2] < 2000.0f; ++i)
        Frame(m_pCar);
    float seatMat[9], seatPos[3];
    ASSERT_TRUE(m_pCar->GetBoneMatPos(seatMat, seatPos, m_pCar->SeatBone(seat)));
    ASSERT_GT(seatPos[2], 1500.0f);
    ASSERT_GT(std::fabs(seatMat[0]), 0.1f);   // the forward row is turned off the z axis

    EXPECT_FALSE(CarCalls::Zcar__Detachactorfromseat(car, rider->GetRef(), 4));
    EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 1);
    ASSERT_TRUE(CarCalls::Zcar__Detachactorfromseat(car, rider->GetRef(), seat));
    EXPECT_EQ(m_pCar->m_pBoneModify->m_iAttachments, 0);
    EXPECT_FALSE(rider->IsAttached());
    EXPECT_TRUE(rider->ParentGroup()->m_pBaseGeom->m_lControl & ZBaseGeom::kControlAutoRoom);
    // The actor stands at the car's own origin, turned as the car (not on the seat), and its
    // boid and tracker are there.
    float carMat[9], carPos[3];
    m_pCar->GetRootTM(carMat, carPos);
    ASSERT_GT(std::hypot(carPos[0] - seatPos[0], carPos[2] - seatPos[2]), 10.0f);
    float m[9], p[3];
    rider->GetActorRootTM(m, p);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], carPos[k], 1e-3f) << k;
        EXPECT_EQ(rider->m_pBoid->m_kPosition[k], carPos[k]) << k;
        EXPECT_EQ(rider->m_pBoid->m_Tracker[k], carPos[k]) << k;
    }
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], carMat[k], 1e-5f) << k;
}

}  // namespace
