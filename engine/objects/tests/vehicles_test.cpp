// Vehicles on a test skeleton (a body, four consecutive wheel bones, four seats): movers that
// arrive, brake for bends and stop on request, the car model's placement, loads and lean, the
// boat's pose, the car calls of level scripts and a save taken mid-drive.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/carcalls.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zcar.h"
#include "engine/objects/zshape.h"
#include "engine/scene/tests/propstreamsupport.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kHalfPi = 1.5707963f;

// The fixture for vehicle tests. Nothing moves by itself: a skeleton is put into the prim table, a
// vehicle is made on it, and each call of Frame then advances the clock and that one vehicle.
// Vehicle expects the skeleton of its prim to exist already; Car adds it when it is absent.
class Vehicles : public kvntest::LinkTest {
protected:
    // Wheels of radius 30 at x +-80, z +-150; a body box of half size (100, 50, 200).
    void Skeleton(uint32_t prim, bool lowerCase, int extraWheels = 0)
    {
        kvntest::SBonedPrim& p = m_pPrims->m_Prims[prim];
        const float origin[3] = {0, 0, 0}, bodyHalf[3] = {100, 50, 200}, wheelHalf[3] = {10, 30, 30};
        // The second argument is the bone index the tests expect back: root 0, body 1, wheels 2 to
        // 5, seats 6 to 9, extra wheels from 10 on.
        p.Add(0, 0, "root", origin);
        p.Add(0, 1, "BODY", origin, bodyHalf);
        const char* wheels[4] = {"WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT", "WHEEL_BACK_LEFT", "WHEEL_BACK_RIGHT"};
        // These places give the numbers checked later: 80 + 80 = 160 between left and right
        // wheels, 150 from the root to the front axle. Height equals radius, so the wheels touch y
        // = 0.
        const float at[4][3] = {{-80, 30, 150}, {80, 30, 150}, {-80, 30, -150}, {80, 30, -150}};
        for (int w = 0; w < 4; ++w) {
            std::string name = wheels[w];
            // Only the wheel names are lowered. BODY and the seats keep their capitals, so a
            // lower-case skeleton still offers an exact "BODY".
            if (lowerCase)
                for (char& c : name)
                    c = char(std::tolower(c));
            p.Add(1, uint8_t(2 + w), name.c_str(), at[w], wheelHalf);
        }
        const char* seats[4] = {"SEAT_FRONT_LEFT", "SEAT_FRONT_RIGHT", "SEAT_BACK_LEFT", "SEAT_BACK_RIGHT"};
        for (int s = 0; s < 4; ++s)
            p.Add(1, uint8_t(6 + s), seats[s], origin);
        for (int e = 0; e < extraWheels; ++e)
            p.Add(1, uint8_t(10 + e), "WHEEL_BACK_LEFT_2", origin, wheelHalf);
    }
    // The prim is set before ClassInit so that the bones are in place when the class sets itself
    // up. Each vehicle gets a group of its own, named after it, because a test may hold several
    // vehicles.
    template <class T>
    T* Vehicle(uint32_t prim, const char* name = "car")
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        auto* v = static_cast<T*>(group->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
        v->m_pBaseGeom->SetPrim(prim);
        v->ClassInit();
        v->m_nInitStage = 5;
        return v;
    }
    ZCar* Car(uint32_t prim = 1, bool lowerCase = false, const char* name = "car")
    {
        // A prim that already exists is shared: a second car on prim 1 uses the first one's bones,
        // and lowerCase then has no effect.
        if (!m_pPrims->Find(prim))
            Skeleton(prim, lowerCase);
        return Vehicle<ZCar>(prim, name);
    }
    // One frame of 0.04 s on the game clock.
    void Frame(ZVehicle* v)
    {
        // The clock counts 1024 ticks a second, so 41 ticks are 0.04004 s. Clock and frame delta
        // are moved together, as vehicle code depends on both; setting one without the other would
        // make the parts of a vehicle disagree about the time passed.
        m_lTicks += 41;
        m_pSys->SetTime(m_lTicks);
        m_pSys->m_fDeltaFrameTime = 41.0f / 1024.0f;
        v->ClassFrameUpdate();
    }
    // Height is left out, so a car bobbing on its dampers does not count as having travelled.
    static float Dist2D(const float* a, const float* b)
    {
        return std::hypot(a[0] - b[0], a[2] - b[2]);
    }

    // Starts at one second and is advanced by Frame alone, except where the save test steps it
    // back to give two cars the same frame.
    int32_t m_lTicks = 1024;
};

TEST_F(Vehicles, CarsFindTheirBonesSeatsAndAStraightPath)
{
    ZCar* car = Car(1, true);
    EXPECT_EQ(car->m_Bones.m_aIndex[ZCarMoveModelIF::eWheelFrontLeft], 2);
    EXPECT_EQ(car->m_Bones.m_aIndex[ZCarMoveModelIF::eWheelBackRight], 5);
    EXPECT_EQ(car->m_Bones.m_iWheels, 4);
    EXPECT_EQ(car->m_Bones.m_aIndex[ZCarMoveModelIF::eSeatBackRight], 9);
    ASSERT_NE(car->SeatIndices(), nullptr);
    // Entry 1 is the front right seat, and seats start at bone 6: 6 + 1 = 7.
    EXPECT_EQ(car->SeatIndices()[1], 7);
    EXPECT_EQ(car->Mass(), 1000.0f);
    EXPECT_NE(dynamic_cast<StraitLinePathFinder*>(car->m_pPathFinder), nullptr);
    EXPECT_EQ(car->m_CarModel.m_iFrontWheelDistance, 150);
    EXPECT_FLOAT_EQ(car->m_CarModel.m_fLeftRightWheelDistX, 160.0f);
    EXPECT_EQ(car->m_CarModel.m_Dampers.size(), 4u);
    // The damper order matters to the load test below: 0 is front right, 1 front left, and 2 and 3
    // are at the back.
    EXPECT_EQ(car->m_CarModel.m_Dampers[0].m_iBoneWheelID, 3);   // front right first

    // A boat needs the exact names.
    Skeleton(2, true);
    ZBoat* boat = Vehicle<ZBoat>(2, "boat");
    EXPECT_EQ(boat->m_Bones.m_aIndex[ZBoatMoveModelIF::eBody], 1);
    EXPECT_EQ(boat->NumSeats(), 6);

    // More than eight wheel-named bones: eight are listed.
    Skeleton(3, false, 5);
    ZCar* many = Vehicle<ZCar>(3, "many");
    // The skeleton has 4 + 5 = 9 bones with wheel names, one more than the list takes.
    EXPECT_EQ(many->m_Bones.m_iWheels, 8);
}

TEST_F(Vehicles, AnUnpathedCarDrivesStraightAndArrivesOnce)
{
    ZCar* car = Car();
    const unsigned long ref = car->GetRef();
    const float start[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
    car->m_CarModel.InitDirPos(dir, start);
    float m[9], p[3];
    car->GetGroupRootTM(m, p);
    EXPECT_FLOAT_EQ(p[2], -150.0f);   // the point given is the front axle
    const float target[3] = {0, 0, 600};
    // The model and the mover keep separate positions. InitDirPos placed the model; without this
    // the drive would not be tied to the same start.
    car->m_PathMover.InitPos(start);
    ASSERT_TRUE(CarCalls::Zcar__Moveto(ref, target, true));
    EXPECT_TRUE(car->m_CarModel.m_bMoveWithPath);
    int frames = 0;
    // The frame limit, 2000 x 0.04 = 80 s of driving, turns a car that never arrives into a failed
    // check instead of an endless loop.
    while (car->m_PathMover.m_eMoveState != PathMover::eIdle && frames < 2000) {
        Frame(car);
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_TRUE(car->m_PathMover.m_bReachedDest);
    // Arrival means coming within 15 of the target, not standing exactly on it, so the position is
    // checked with that margin.
    EXPECT_LE(Dist2D(car->m_PathMover.Pos(), target), 15.0f);
    EXPECT_FALSE(car->m_CarModel.m_bMoveWithPath);   // "PATHFINISHED" reached the vehicle
    EXPECT_EQ(car->m_PathMover.m_nPathFinishedMsg, car->m_nPathFinishedMsg);
    car->GetGroupRootTM(m, p);
    EXPECT_NEAR(p[0], 0.0f, 1e-3f);
    // The first three matrix elements are the forward axis, so m[2] is its z part: 1 would be
    // exactly along +z.
    EXPECT_GT(m[2], 0.99f);   // facing +z
}

TEST_F(Vehicles, MoversArriveBrakeForBendsAndStop)
{
    // A target 10 away: arrived from within MoveTo, nothing moves.
    StraitLinePathFinder line;
    PathMover mover;
    mover.PathFinder(&line);
    const float origin[3] = {0, 0, 0}, near[3] = {10, 0, 0};
    mover.InitPos(origin);
    mover.MoveTo(near, true);
    EXPECT_EQ(mover.m_eMoveState, PathMover::eIdle);
    EXPECT_TRUE(mover.m_bReachedDest);
    EXPECT_EQ(mover.Spd(), 0.0f);
    EXPECT_EQ(mover.Pos()[0], 0.0f);

    // Stop(0) during TempStop(40) stops at once; TempStop(40) then keeps it.
    mover.m_fSpd = 100.0f;
    mover.TempStop(40.0f);
    // Braking over a distance d from speed v takes v * v / (2 * d): 100 * 100 / 80 = 125, negative
    // because it slows the mover.
    EXPECT_FLOAT_EQ(mover.Acc(), -125.0f);
    mover.Stop(0.0f);
    // A distance of zero would divide by zero in that formula; a huge finite deceleration stands
    // for "at once" instead.
    EXPECT_EQ(mover.Acc(), -1e38f);
    mover.TempStop(40.0f);
    // The gentler request, worth -125, must not weaken the harder stop already in force.
    EXPECT_EQ(mover.Acc(), -1e38f);
    mover.Continue_();
    EXPECT_FALSE(mover.m_bTempStop);
    EXPECT_EQ(mover.m_eMoveState, PathMover::eMoving);

    // A bend ahead: speed 120 brakes to the turn speed 50, then picks up again.
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(
        *spline, kvntest::SplineData({{0, 0, 0}, {600, 0, 0}, {600, 0, 600}, {600, 0, 2000}}, ZEditorSpline::eOpen)));
    ZEditorSplinePathFinder bend;
    bend.SetSpline(spline);
    PathMover driver;
    driver.PathFinder(&bend);
    // The first value is the cruising speed. The turn speed is one of the three values of 50, so
    // the slowest reading below can be compared with 50.
    driver.SetMoveParams(120.0f, 50.0f, 50.0f, 50.0f);
    // Speed and target speed are both set, so the mover enters the path at full speed and has to
    // brake for the corner at (600, 0, 0).
    driver.m_fSpd = driver.m_fTargetSpd = 120.0f;   // already at speed
    float end[3];
    bend.SplineEnd(end);
    driver.MoveTo(end, true);
    float slowest = 1e9f, fastestAfter = 0.0f;
    bool sawBend = false;
    // The mover is stepped on its own here, without a vehicle, so the frame delta is set and the
    // game clock stays still.
    m_pSys->m_fDeltaFrameTime = 0.04f;
    for (int i = 0; i < 3000 && driver.m_eMoveState == PathMover::eMoving; ++i) {
        driver.FrameUpdate();
        sawBend = sawBend || driver.m_eTurnState == PathMover::eInBend;
        slowest = std::min(slowest, driver.Spd());
        // Speeds are collected only after the mover has slowed to 50. Otherwise the 120 it starts
        // with would satisfy the check for picking up speed again.
        if (slowest <= 50.0f)
            fastestAfter = std::max(fastestAfter, driver.Spd());
    }
    EXPECT_TRUE(sawBend);
    // This covers the whole drive: the speed reaches the turn speed exactly and goes below it
    // neither in the bend nor on the way to the end.
    EXPECT_FLOAT_EQ(slowest, 50.0f);
    EXPECT_GT(fastestAfter, 100.0f);
}

TEST_F(Vehicles, ASplinePathDrivenBackwardsArrives)
{
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(*spline, kvntest::SplineData({{0, 0, 0}, {1000, 0, 0}}, ZEditorSpline::eOpen)));
    StraitLinePathFinder back;
    PathMover mover;
    mover.PathFinder(&back);
    const float from[3] = {500, 0, 0}, to[3] = {0, 0, 0};
    mover.InitPos(from);
    mover.MoveTo(to, true);
    // The target lies at a smaller x than the start, so the heading must already point along -x
    // when MoveTo returns, before the first frame.
    EXPECT_LT(mover.Dir()[0], 0.0f);
    m_pSys->m_fDeltaFrameTime = 0.04f;
    for (int i = 0; i < 3000 && mover.m_eMoveState != PathMover::eIdle; ++i)
        mover.FrameUpdate();
    EXPECT_TRUE(mover.m_bReachedDest);
    EXPECT_LE(mover.Pos()[0], 15.0f);
}

TEST_F(Vehicles, LoadsAndLeanOfTheCarBody)
{
    ZCar* car = Car();
    OrgCarMoveModel& model = car->m_CarModel;
    model.m_bMoveWithPath = true;
    car->m_PathMover.m_fSpd = 100.0f;
    // Stop(0) leaves an acceleration of -1e38, which shows whether the load taken from it is
    // limited.
    car->m_PathMover.Stop(0.0f);   // braking as hard as it gets
    model.UpdateAccelAndTurn();
    // The factor is 1 without extra load. Even this extreme braking adds no more than 20 to the
    // front, 1 + 20 = 21, and leaves the back at 1.
    EXPECT_FLOAT_EQ(model.m_Dampers[0].m_fGravityFactor, 21.0f);
    EXPECT_FLOAT_EQ(model.m_Dampers[2].m_fGravityFactor, 1.0f);
    // A fast turn adds up to 3 on one side.
    model.m_fTurnAngleSpd = 100.0f;
    car->m_PathMover.m_fAcc = 0.0f;
    model.UpdateAccelAndTurn();
    EXPECT_FLOAT_EQ(model.m_Dampers[1].m_fGravityFactor, 4.0f);   // front left
    // Front right was at 21 a moment ago. Being back at 1 shows that each call works the factors
    // out afresh instead of adding to the last ones.
    EXPECT_FLOAT_EQ(model.m_Dampers[0].m_fGravityFactor, 1.0f);

    // A steep slope: the lean is held to 45 degrees and reached step by step.
    m_pSys->m_fDeltaFrameTime = 0.04f;
    // The back wheels are 1000 above the front ones over a wheel base of 300, a slope of about 73
    // degrees, well past the 45 allowed.
    const float heights[4] = {0, 0, 1000, 1000};
    // One step is at most 60 degrees a second x 0.04 s = 2.4 degrees, so 45 degrees take 19
    // rounds; the rest show that the angle then holds.
    for (int round = 0; round < 100; ++round) {
        for (int d = 0; d < 4; ++d)
            model.m_Dampers[size_t(d)].m_Body.m_fPos = heights[d];
        const float before = model.m_fTiltAngle[0];
        model.CalcRollAndTilt();
        EXPECT_LE(std::fabs(model.m_fTiltAngle[0] - before), 1.0471973f * 0.04f + 1e-6f);
        EXPECT_LE(std::fabs(model.m_fTiltAngle[0]), 0.78539807f);
        EXPECT_LE(std::fabs(model.m_fRollAngle[0]), 0.78539807f);
    }
    EXPECT_FLOAT_EQ(model.m_fTiltAngle[0], 0.78539807f);
    // A skeleton without wheel base leans nowhere.
    model.m_fFrontBackWheelDistZ = 0.0f;
    model.CalcRollAndTilt();
    // Element 0 is the angle seen moving step by step above, so the immediate answer for a missing
    // wheel base is read from element 1.
    EXPECT_EQ(model.m_fTiltAngle[1], 0.0f);
}

TEST_F(Vehicles, DrawnCarsStepTheirDampersAndRollTheirWheels)
{
    ZCar* car = Car();
    // The flag is set by hand because nothing is rendered here, and the dampers and wheels under
    // test belong to cars in view.
    car->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    const float start[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, target[3] = {0, 0, 2000};
    car->m_CarModel.InitDirPos(dir, start);
    car->m_PathMover.InitPos(start);
    car->m_PathMover.MoveTo(target, true);
    std::vector<ZBoneQuat> local(size_t(car->NumActiveBones()));
    for (ZBoneQuat& b : local) {
        // All zeros with a last component of 1 is the quaternion of no rotation, a neutral pose
        // for the pass to work on.
        b = {};
        b.m_Quat[3] = 1.0f;
    }
    car->RunLocalBonePass(local.data());   // first pass: the old wheel positions
    // Read after the first pass, which has no earlier wheel positions to measure from, so that the
    // difference below covers the 60 driven frames alone.
    const float startAngle = car->m_CarModel.m_fWheelRotAngle[0];
    float travelled = 0.0f;
    float last[3];
    std::memcpy(last, car->m_PathMover.Pos(), sizeof last);
    for (int i = 0; i < 60; ++i) {
        Frame(car);
        travelled += Dist2D(car->m_PathMover.Pos(), last);
        std::memcpy(last, car->m_PathMover.Pos(), sizeof last);
        car->RunLocalBonePass(local.data());
        // The pointer must be cleared after each pass: the bones belong to the caller, and a kept
        // pointer would dangle once the buffer is gone.
        EXPECT_EQ(car->m_pLocalBones, nullptr);
    }
    // The model keeps this time in seconds, so it is multiplied by 1024 to compare with the clock;
    // one tick is allowed for rounding.
    EXPECT_LE(car->m_CarModel.m_fPreUpdateTime * 1024.0f, float(m_lTicks) + 1.0f);
    EXPECT_TRUE(std::isfinite(car->m_CarModel.m_vPos[1]));
    // Straight ahead: the wheels turned distance / radius (radius 30), no steering.
    const float expected = travelled / 30.0f;
    EXPECT_NEAR(car->m_CarModel.m_fWheelRotAngle[0] - startAngle, expected, expected * 0.01f);
    EXPECT_NEAR(car->m_CarModel.m_fSteerAngle, 0.0f, 0.021f);
    EXPECT_FALSE(car->m_CarModel.m_bReversing);
}

TEST_F(Vehicles, BoatsFollowThePathPoseAndNeverLean)
{
    Skeleton(2, false);
    ZBoat* boat = Vehicle<ZBoat>(2, "boat");
    // A 3-4-5 triangle: the target is 500 away in the direction (0.6, 0, 0.8).
    const float start[3] = {0, 0, 0}, target[3] = {300, 0, 400};
    boat->m_PathMover.InitPos(start);
    boat->m_PathMover.MoveTo(target, true);
    for (int i = 0; i < 20; ++i) {
        Frame(boat);
        float m[9], p[3];
        boat->GetGroupRootTM(m, p);
        // The boat's root lies on the mover's position itself. A front axle offset like the car's
        // 150 would show here as an error of 150 x 0.6 = 90.
        EXPECT_NEAR(p[0], boat->m_PathMover.Pos()[0], 1e-3f);
        EXPECT_NEAR(m[1], 0.0f, 1e-6f);   // the forward axis stays level
        EXPECT_NEAR(m[4], 1.0f, 1e-6f);   // up stays up
    }
}

TEST_F(Vehicles, CarCallsByTable)
{
    m_pRoot->MakeDynamicContainer(true);
    ZCar* car = Car();
    const unsigned long ref = car->GetRef();
    // Setpath picks the finder by the geom's kind; a null path changes nothing.
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(*spline, kvntest::SplineData({{0, 0, 0}, {0, 0, 900}}, ZEditorSpline::eOpen)));
    auto* shape = static_cast<ZSHAPE*>(m_pRoot->CreateGeom("Shape", ZSHAPE::m_OldClassInfo.m_lKey, false));
    ZGEOM* other = Object(m_pRoot, "other");
    EXPECT_FALSE(CarCalls::Zcar__Setpath(ref, 0, false));
    EXPECT_NE(dynamic_cast<StraitLinePathFinder*>(car->m_pPathFinder), nullptr);
    ASSERT_TRUE(CarCalls::Zcar__Setpath(ref, shape->GetRef(), false));
    EXPECT_NE(dynamic_cast<SplinePathFinder*>(car->m_pPathFinder), nullptr);
    // Each change of path may replace the finder object, so the mover must be given the new one or
    // it would go on using the old.
    EXPECT_EQ(car->m_PathMover.PathFinder(), car->m_pPathFinder);
    ASSERT_TRUE(CarCalls::Zcar__Setpath(ref, other->GetRef(), false));
    EXPECT_NE(dynamic_cast<StraitLinePathFinder*>(car->m_pPathFinder), nullptr);
    ASSERT_TRUE(CarCalls::Zcar__Setpath(ref, spline->GetRef(), true));
    EXPECT_NE(dynamic_cast<ZEditorSplinePathFinder*>(car->m_pPathFinder), nullptr);
    float m[9], p[3];
    car->GetGroupRootTM(m, p);
    EXPECT_NEAR(p[2], -150.0f, 1e-3f);   // snapped: the front axle on the path start
    float end[3];
    ASSERT_TRUE(CarCalls::Zcar__Getpathendpoint(ref, end));
    EXPECT_EQ(end[2], 900.0f);

    // Drive, then Tempstop halts at once whatever distance it is given.
    ASSERT_TRUE(CarCalls::Zcar__Setspeedmultiplier(ref, 0.1f));
    // A multiplier of 0.1 giving 120 puts the unscaled default speed at 1200.
    EXPECT_FLOAT_EQ(car->m_PathMover.m_fDefaultSpd, 120.0f);
    ASSERT_TRUE(CarCalls::Zcar__Moveto(ref, end, true));
    for (int i = 0; i < 40; ++i)
        Frame(car);
    // Without real speed the halt checked next would prove nothing.
    ASSERT_GT(car->m_PathMover.Spd(), 50.0f);
    // Braking over 500 from at most 120 would take off about 14 a second, not even 1 in a frame. A
    // speed of 0 after one frame therefore shows that the distance is not used.
    ASSERT_TRUE(CarCalls::Zcar__Tempstop(ref, 500.0f));
    Frame(car);
    EXPECT_EQ(car->m_PathMover.Spd(), 0.0f);
    ASSERT_TRUE(CarCalls::Zcar__Continue_(ref));
    for (int i = 0; i < 40; ++i)
        Frame(car);
    // Stop(car, 50) comes to rest within 50.
    const float speed = car->m_PathMover.Spd();
    ASSERT_GT(speed, 50.0f);
    const float before = car->m_PathMover.Pos()[2];
    ASSERT_TRUE(CarCalls::Zcar__Stop(ref, 50.0f));
    // Even braking over 50 lasts 2 * 50 / speed seconds, so under 2 s for a speed above 50; 100
    // frames give 4 s.
    for (int i = 0; i < 100 && car->m_PathMover.Spd() > 0.0f; ++i)
        Frame(car);
    EXPECT_EQ(car->m_PathMover.Spd(), 0.0f);
    // Within 50 and the half frame the position step takes before the speed step.
    EXPECT_LE(car->m_PathMover.Pos()[2] - before, 50.0f + speed * 0.04f * 0.5f + 0.5f);

    // Seats: a bad seat is refused; an actor-like object rides on a seat bone.
    ZGEOM* rider = Object(m_pRoot, "rider");
    // The skeleton has four seats, numbered 0 to 3, so 4 and -1 are the nearest values outside on
    // either side.
    EXPECT_FALSE(CarCalls::Zcar__Attachactortoseat(ref, rider->GetRef(), 4));
    EXPECT_FALSE(CarCalls::Zcar__Attachactortoseat(ref, rider->GetRef(), -1));
    // A group the car itself is in cannot ride on it (the tree would hold a loop).
    EXPECT_FALSE(CarCalls::Zcar__Attachactortoseat(ref, m_pRoot->GetRef(), 0));
    EXPECT_FALSE(CarCalls::Zcar__Attachactortoseat(ref, car->ParentGroup()->GetRef(), 0));
    EXPECT_TRUE(CarCalls::Zcar__Attachactortoseat(ref, rider->GetRef(), 0));
    ASSERT_NE(car->m_pBoneModify, nullptr);
    // Exactly one: the four refused calls above must not have left an attachment behind.
    EXPECT_EQ(car->m_pBoneModify->m_iAttachments, 1);
    // Only an actor is taken off a seat (the native script tests detach one).
    EXPECT_FALSE(CarCalls::Zcar__Detachactorfromseat(ref, rider->GetRef(), 0));
    EXPECT_EQ(car->m_pBoneModify->m_iAttachments, 1);
    // Calls on what is not a car.
    EXPECT_FALSE(CarCalls::Zcar__Tempstop(other->GetRef(), 0.0f));
    EXPECT_FALSE(CarCalls::Zcar__Moveto(0, end, true));
    EXPECT_TRUE(CarCalls::Zcar__Hittesker(ref));
}

TEST_F(Vehicles, AnEditorSplineTurnedInTheWorldGivesWorldEndsAndHeading)
{
    m_pRoot->MakeDynamicContainer(true);
    ZCar* car = Car();
    const unsigned long ref = car->GetRef();
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(*spline, kvntest::SplineData({{0, 0, 0}, {0, 0, 900}}, ZEditorSpline::eOpen)));
    // The spline's own +z runs along the world's +x, from (100, 0, 50).
    float turn[9];
    const float along[3] = {1, 0, 0}, at[3] = {100, 0, 50};
    createmat(turn, along, nullptr);
    spline->m_pBaseGeom->SetRootTM(turn, at);

    ASSERT_TRUE(CarCalls::Zcar__Setpath(ref, spline->GetRef(), true));
    auto* finder = dynamic_cast<ZEditorSplinePathFinder*>(car->m_pPathFinder);
    ASSERT_NE(finder, nullptr);
    float start[3], end[3];
    ASSERT_TRUE(CarCalls::Zcar__Getpathstartpoint(ref, start));
    ASSERT_TRUE(CarCalls::Zcar__Getpathendpoint(ref, end));
    // The spline's end, 900 along its own z, lands at x = 100 + 900 = 1000 while the world's z
    // stays 50.
    const float wantStart[3] = {100, 0, 50}, wantEnd[3] = {1000, 0, 50};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(start[k], wantStart[k], 1e-3f) << k;
        EXPECT_NEAR(end[k], wantEnd[k], 1e-3f) << k;
        EXPECT_NEAR(finder->m_vDir[k], along[k], 1e-5f) << k;
    }
    EXPECT_FALSE(finder->Turning());   // a straight path does not turn at its start
    // Snapped facing along the path: the front axle on its start, the root 150 behind it.
    float m[9], p[3];
    car->GetGroupRootTM(m, p);
    EXPECT_NEAR(p[0], -50.0f, 1e-3f);
    EXPECT_NEAR(p[2], 50.0f, 1e-3f);

    ASSERT_TRUE(CarCalls::Zcar__Setspeedmultiplier(ref, 0.1f));
    ASSERT_TRUE(CarCalls::Zcar__Moveto(ref, end, true));
    EXPECT_EQ(car->m_PathMover.m_eTurnState, PathMover::eLookAhead);
    int frames = 0;
    for (; frames < 1000 && car->m_PathMover.m_eMoveState != PathMover::eIdle; ++frames)
        Frame(car);
    EXPECT_LT(frames, 1000);
    EXPECT_LE(car->m_PathMover.m_fDistToDest, 15.0f);
    EXPECT_NEAR(car->m_PathMover.Pos()[2], 50.0f, 1e-2f);   // along the world's +x
    // The mover may stop 15 short of the end at x = 1000, so 950 leaves room and still proves that
    // nearly all of the 900 was driven.
    EXPECT_GT(car->m_PathMover.Pos()[0], 950.0f);
}

TEST_F(Vehicles, ASaveTakenMidDriveResumes)
{
    ZCar* car = Car(1, false, "car");
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("S", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(
        *spline, kvntest::SplineData({{0, 0, 0}, {0, 0, 500}, {300, 0, 900}}, ZEditorSpline::eOpen)));
    ASSERT_TRUE(CarCalls::Zcar__Setpath(car->GetRef(), spline->GetRef(), true));
    float end[3];
    car->m_pPathFinder->SplineEnd(end);
    car->m_PathMover.MoveTo(end, true);
    // 30 frames are 1.2 s, which leaves the car under way when it is saved.
    for (int i = 0; i < 30; ++i)
        Frame(car);
    const std::string saved = kvntest::WritePropertyStream(
        ISerializerStream::CONTENT_SAVEGAME, [&](ISerializerStream& out) { car->LoadSave(out, true); });
    ZCar* copy = Car(1, false, "copy");
    // The copy is given the same path before loading, so that the load can set up the matching
    // kind of finder for it.
    copy->m_rPath = car->m_rPath;
    ASSERT_TRUE(kvntest::ReadPropertyStream(saved, [&](ZPackedInput& in) { copy->LoadSave(in, false); }));
    EXPECT_NE(dynamic_cast<ZEditorSplinePathFinder*>(copy->m_pPathFinder), nullptr);
    // The copy's mover must point to the copy's own finder. A pointer into the saved car would
    // break when that car is deleted.
    EXPECT_EQ(copy->m_PathMover.PathFinder(), copy->m_pPathFinder);
    EXPECT_EQ(copy->m_PathMover.Spd(), car->m_PathMover.Spd());
    EXPECT_EQ(copy->m_PathMover.m_eMoveState, car->m_PathMover.m_eMoveState);
    EXPECT_EQ(copy->m_CarModel.m_bMoveWithPath, car->m_CarModel.m_bMoveWithPath);
    Frame(car);
    // Frame moved the clock on for the first car. Stepping back lets the copy run its frame at the
    // very same tick, so the two positions can be compared.
    m_lTicks -= 41;
    Frame(copy);
    EXPECT_NEAR(copy->m_PathMover.Pos()[2], car->m_PathMover.Pos()[2], 1e-2f);
}

}  // namespace
