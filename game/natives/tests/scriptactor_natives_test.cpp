// The Zactor natives through their adapters: actors of the kit's CrowdScene taken into and out of
// a moving group, turned, asked for a path when the frame's path budget is spent and switched
// through their states, masks and look-at; the player and a plain prop asked whether they are
// dead; and the path request's move entry, which turns from 2 to 1 below 65 of remaining way, on
// an actor whose path answer the test gives (the kit move set KitWalker loaded for it).
#include "engine/actors/humanboid.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/actors/tests/locomotiontestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace scriptactornativestest {

// An actor whose path request answers what the test says, leaving the given way to go.
class SAnsweringActor : public kvntest::STestActor {
public:
    using kvntest::STestActor::STestActor;
    KVN_GEOM_CLASS_IDENTITY()
    int MoveToPosition(const float*, const float* direction) override
    {
        ++m_iRequests;
        m_bEndDirection = direction != nullptr;
        if (m_iAnswer == 2 && m_pBoid) {
            m_pBoid->m_eState = ZHumanBoid::BOID_IDLE;
            m_pBoid->m_PathRemaining = m_fRemaining;
        }
        return m_iAnswer;
    }
    int m_iAnswer = 2;
    float m_fRemaining = 0.0f;
    int m_iRequests = 0;
    bool m_bEndDirection = false;
    static constexpr unsigned kClass = 0x2007AB;  // a class number no other test uses
};

}  // namespace scriptactornativestest

KVN_GEOM_CLASS_DEFINE(scriptactornativestest::SAnsweringActor, scriptactornativestest::SAnsweringActor::kClass, "ZActor")

namespace scriptactornativestest {

const bool s_bAnsweringActorRegistered = ZRegisterGeomClass<SAnsweringActor>();

class ScriptActorEntry : public kvntest::LocomotionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LocomotionTest::SetUp());
        m_pAnswering = Actor<SAnsweringActor>("answering");
        ASSERT_NE(m_pAnswering, nullptr);
        m_pActor = m_pAnswering;
        ASSERT_NO_FATAL_FAILURE(LoadKitMoveSet());
    }
    SAnsweringActor* m_pAnswering = nullptr;
};

TEST_F(ScriptActorEntry, EntryTwoTurnsToOneBelow65OfRemainingWay)
{
    const uint32_t ref = uint32_t(m_pAnswering->GetRef());
    const float goal[3] = {100.0f, 0.0f, 0.0f};
    struct SCase {
        float remaining;
        int entry;
        int want;
    };
    const SCase cases[] = {{64.9f, 2, 1}, {65.0f, 2, 2}, {500.0f, 2, 2}, {10.0f, 0, 0}, {10.0f, 1, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remaining << " entry " << c.entry);
        m_pAnswering->m_fRemaining = c.remaining;
        m_pAnswering->m_MoveSetNr = -1;
        ASSERT_EQ(ScriptAdapter_Zactor__Movetoposq(ref, goal, 1.5f, 0, c.entry), 2);
        EXPECT_EQ(m_pAnswering->m_PreferredState, c.want);
        EXPECT_EQ(m_pAnswering->m_MoveSetNr, 0);
        EXPECT_EQ(m_pAnswering->m_fMoveSpeedMultiplier, 1.5f);
        EXPECT_FALSE(m_pAnswering->m_bEndDirection);
    }
    // A request not taken this frame: its answer, and no speed or set change.
    m_pAnswering->m_iAnswer = 0;
    m_pAnswering->m_MoveSetNr = -1;
    EXPECT_EQ(ScriptAdapter_Zactor__Movetoposq(ref, goal, 3.0f, 0, 2), 0);
    EXPECT_EQ(m_pAnswering->m_fMoveSpeedMultiplier, 1.5f);
    EXPECT_EQ(m_pAnswering->m_MoveSetNr, -1);
    // Towards a geom: the actor arrives facing along it; a location that does not resolve asks
    // nothing and answers 1, as does a REF that is no actor.
    m_pAnswering->m_iAnswer = 2;
    const int before = m_pAnswering->m_iRequests;
    EXPECT_EQ(ScriptAdapter_Zactor__Movetolocationq(ref, uint32_t(m_pRoot->GetRef()), 1.0f, 0, 1), 2);
    EXPECT_TRUE(m_pAnswering->m_bEndDirection);
    EXPECT_EQ(ScriptAdapter_Zactor__Movetolocationq(ref, 0, 1.0f, 0, 1), 1);
    EXPECT_EQ(ScriptAdapter_Zactor__Movetoposq(0, goal, 1.0f, 0, 1), 1);
    EXPECT_EQ(m_pAnswering->m_iRequests, before + 1);
}

class ScriptActorKit : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CrowdKitSceneTest::SetUp());
        m_pActor = Find<ZActor>("Street\\Crowd11Group\\Crowd11");
        ASSERT_NE(m_pActor, nullptr);
        m_lRef = uint32_t(m_pActor->GetRef());
    }
    ZGEOM* Make(ZGROUP* parent, const char* name, unsigned key)
    {
        ZGEOM* g = parent->CreateGeom(name, key, false);
        EXPECT_NE(g, nullptr) << name;
        return g;
    }
    ZActor* m_pActor = nullptr;
    uint32_t m_lRef = 0;
};

TEST_F(ScriptActorKit, IntoAndOutOfAMovingGroupKeepingTheWorldPlace)
{
    auto* street = Find<ZGROUP>("Street");
    auto* train = static_cast<ZGROUP*>(Make(street, "Train", ZGROUP::m_OldClassInfo.m_lKey));
    ZGEOM* seat = Make(train, "Seat", ZSTDOBJ::m_OldClassInfo.m_lKey);
    ASSERT_TRUE(train && seat);
    float turn[9];
    const float along[3] = {1.0f, 0.0f, 0.0f}, trainAt[3] = {250.0f, 0.0f, 300.0f}, seatAt[3] = {20.0f, 5.0f, -10.0f};
    createmat(turn, along, nullptr);
    train->m_pBaseGeom->SetRootTM(turn, trainAt);
    float identity[9];
    mreset(identity);
    seat->SetMatPos(identity, seatAt);
    ZGEOM* own = m_pActor->ParentGroup();

    ScriptAdapter_Zactor__Placeactorinmovinggroup(m_lRef, uint32_t(train->GetRef()), uint32_t(seat->GetRef()));
    EXPECT_EQ(own->ParentGroup(), train);
    EXPECT_EQ(m_pActor->m_Mask1 & ZActor::kMaskProbe, 0u);
    float seatWorld[3] = {0.0f, 0.0f, 0.0f}, at[3];
    seat->GetRootPoint(seatWorld);
    m_pActor->GetWorldPosition(at);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at[k], seatWorld[k], 1e-3f) << k;
    // The group carries the actor along.
    const float moved[3] = {400.0f, 0.0f, 340.0f};
    train->m_pBaseGeom->SetRootTM(turn, moved);
    float carried[3], m[9];
    m_pActor->GetRootTM(m, carried);
    EXPECT_NEAR(carried[0] - at[0], 150.0f, 1e-3f);
    EXPECT_NEAR(carried[2] - at[2], 40.0f, 1e-3f);

    ScriptAdapter_Zactor__Removeactorfrommovinggroup(m_lRef, uint32_t(train->GetRef()));
    EXPECT_EQ(own->ParentGroup(), street);
    EXPECT_NE(m_pActor->m_Mask1 & ZActor::kMaskProbe, 0u);
    float after[3], m2[9];
    m_pActor->GetRootTM(m2, after);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k], carried[k], 1e-4f) << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m2[k], m[k], 1e-4f) << k;
    // The train moving on leaves the actor where it is.
    train->m_pBaseGeom->SetRootTM(turn, trainAt);
    m_pActor->GetRootTM(m2, after);
    EXPECT_NEAR(after[0], carried[0], 1e-4f);
    // A group REF that is no group changes nothing.
    ScriptAdapter_Zactor__Placeactorinmovinggroup(m_lRef, uint32_t(seat->GetRef()), uint32_t(seat->GetRef()));
    EXPECT_EQ(own->ParentGroup(), street);
}

// The script's way of seating an actor in a moving group (its boid off, then placed at the seat)
// and the group driven on frame by frame, beside an idle walker standing at the seat: on screen
// and off, the body stays at the seat, its boid on the body and out of the crowd, and neither the
// walker nor the body is pushed. A save image taken after the move restores the body's place in
// the turned group to the bit, and the body goes on travelling with the group.
TEST_F(ScriptActorKit, ASeatedActorTravelsWithItsMovingGroup)
{
    auto* street = Find<ZGROUP>("Street");
    auto* train = static_cast<ZGROUP*>(Make(street, "Train", ZGROUP::m_OldClassInfo.m_lKey));
    ZGEOM* seat = Make(train, "Seat", ZSTDOBJ::m_OldClassInfo.m_lKey);
    auto* walker = Find<ZActor>("Street\\Crowd12Group\\Crowd12");
    ASSERT_TRUE(train && seat && walker);
    float turn[9], identity[9], heading = 0.0f;
    auto face = [&]() {
        const float along[3] = {std::sin(heading), 0.0f, std::cos(heading)};
        createmat(turn, along, nullptr);
    };
    face();
    mreset(identity);
    const float seatAt[3] = {20.0f, 0.0f, -10.0f};
    train->MakeDynamic(true);
    seat->SetMatPos(identity, seatAt);
    float trainAt[3] = {250.0f, 0.0f, 300.0f};
    train->m_pBaseGeom->SetRootTM(turn, trainAt);
    float seatWorld[3] = {0.0f, 0.0f, 0.0f};
    seat->GetRootPoint(seatWorld);
    // The walker stands 10 from the seat, well inside the push range.
    const float walkerAt[3] = {seatWorld[0] + 10.0f, 0.0f, seatWorld[2]};
    walker->MoveToMatPos(identity, walkerAt);
    for (ZActor* a : {m_pActor, walker}) {
        a->m_pBoid->m_eState = ZBoid::BOID_IDLE;
        a->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    }
    ScriptAdapter_Zactor__Inactivateboid(m_lRef);
    ScriptAdapter_Zactor__Placeactorinmovinggroup(m_lRef, uint32_t(train->GetRef()), uint32_t(seat->GetRef()));
    ZGEOM* own = m_pActor->ParentGroup();

    int32_t ticks = 1024;
    // The group driven along x by `step` and turned by `swing` radians a frame.
    auto frames = [&](int n, float step, float swing) {
        for (int i = 0; i < n; ++i) {
            ticks += 34;
            m_System.SetTime(ticks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            trainAt[0] += step;
            heading += swing;
            face();
            train->m_pBaseGeom->SetRootTM(turn, trainAt);
            m_GameData.PreFrameUpdate();
            m_pActor->ClassFrameUpdate();
            walker->ClassFrameUpdate();
            EngineGeomControl.UpdateMovedGeoms();
        }
    };
    auto expectAtSeat = [&](const char* when) {
        SCOPED_TRACE(when);
        float at[3], local[3], want[3] = {0.0f, 0.0f, 0.0f};
        seat->GetRootPoint(want);
        m_pActor->GetActorWorldPosition(at);
        own->m_pBaseGeom->GetPos(local);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(at[k], want[k], 1e-3f) << k;
            EXPECT_NEAR(local[k], seatAt[k], 1e-3f) << k;
            EXPECT_NEAR(m_pActor->m_pBoid->m_Tracker[k], at[k], 1e-3f) << k;
            EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[k], at[k], 1e-3f) << k;
        }
        EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_INACTIVE);
        float stands[3];
        walker->GetActorWorldPosition(stands);
        EXPECT_NEAR(stands[0], walkerAt[0], 1e-3f);
        EXPECT_NEAR(stands[2], walkerAt[2], 1e-3f);
    };
    // On screen the first frames pass by the walker; off screen most frames are skipped slices.
    for (int i = 0; i < 4; ++i) {
        frames(1, 3.0f, 0.0f);
        expectAtSeat("on screen");
    }
    frames(20, 5.0f, 0.05f);
    expectAtSeat("on screen, past the walker, turning");
    m_pActor->m_pBaseGeom->m_lControl &= ~ZBaseGeom::kControlInView;
    frames(40, 5.0f, -0.05f);
    expectAtSeat("off screen, turning");

    float saved[3], seatMatrix[9], seatPosition[3];
    m_pActor->GetActorWorldPosition(saved);
    own->GetMatPos(seatMatrix, seatPosition);
    const float savedTrain[3] = {trainAt[0], trainAt[1], trainAt[2]}, savedHeading = heading;
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    frames(10, 5.0f, 0.1f);
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    float restored[3];
    m_pActor->GetActorWorldPosition(restored);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(restored[k], saved[k], 1e-3f) << k;
    EXPECT_EQ(own->ParentGroup(), train);
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_INACTIVE);
    // The seat's place in the turned group comes back as saved, to the bit.
    float loadedMatrix[9], loadedPosition[3];
    own->GetMatPos(loadedMatrix, loadedPosition);
    EXPECT_EQ(std::memcmp(loadedMatrix, seatMatrix, sizeof seatMatrix), 0);
    EXPECT_EQ(std::memcmp(loadedPosition, seatPosition, sizeof seatPosition), 0);
    std::copy(savedTrain, savedTrain + 3, trainAt);
    heading = savedHeading;
    frames(10, 5.0f, 0.05f);
    expectAtSeat("after the load");
}

// An actor in a moving group that walks a path of its own (into or out of an elevator's car) is
// not carried: its boid stays active and its lead point runs ahead along the path, not put back
// on the body each frame. With the path given up it is carried again, its boid held out of the
// crowd on the body.
TEST_F(ScriptActorKit, OneWalkingAPathInAMovingGroupFollowsItsBoid)
{
    auto* street = Find<ZGROUP>("Street");
    auto* car = static_cast<ZGROUP*>(Make(street, "Car", ZGROUP::m_OldClassInfo.m_lKey));
    ZGEOM* spot = Make(car, "Spot", ZSTDOBJ::m_OldClassInfo.m_lKey);
    ASSERT_TRUE(car && spot);
    float identity[9], start[3];
    mreset(identity);
    m_pActor->GetActorWorldPosition(start);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    car->MakeDynamic(true);
    spot->SetMatPos(identity, origin);
    car->m_pBaseGeom->SetRootTM(identity, start);
    m_pActor->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    ScriptAdapter_Zactor__Placeactorinmovinggroup(m_lRef, uint32_t(car->GetRef()), uint32_t(spot->GetRef()));
    ASSERT_EQ(m_pActor->ParentGroup()->ParentGroup(), car);

    int32_t ticks = 1024;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ticks += 34;
            m_System.SetTime(ticks);
            m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
            m_GameData.PreFrameUpdate();
            m_pActor->ClassFrameUpdate();
            EngineGeomControl.UpdateMovedGeoms();
        }
    };
    const float goal[3] = {400.0f, 0.0f, 560.0f};
    ZActor::cyclesUsed = 0;
    ASSERT_EQ(ScriptAdapter_Zactor__Movetoposq(m_lRef, goal, 1.0f, 0, 2), 2);
    auto toGoal = [&]() {
        const float* lead = m_pActor->m_pBoid->m_kPosition;
        return std::hypot(goal[0] - lead[0], goal[2] - lead[2]);
    };
    const float before = toGoal();
    int walking = 0;
    for (int i = 0; i < 30 && m_pActor->HasPath(); ++i, ++walking) {
        frames(1);
        EXPECT_NE(m_pActor->m_pBoid->m_eState, ZBoid::BOID_INACTIVE) << "frame " << i;
    }
    ASSERT_GT(walking, 10);
    EXPECT_LT(toGoal(), before - 20.0f);
    ScriptAdapter_Zactor__Stoppath(m_lRef);
    frames(1);
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_INACTIVE);
    float at[3];
    m_pActor->GetActorWorldPosition(at);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(m_pActor->m_pBoid->m_kPosition[k], at[k]) << k;
}

TEST_F(ScriptActorKit, TurnsAboutTheVerticalAxisInPlace)
{
    float m0[9], p0[3];
    m_pActor->GetActorRootTM(m0, p0);
    ScriptAdapter_Zactor__Turnactor(m_lRef, 360.0f);
    float m[9], p[3];
    m_pActor->GetActorRootTM(m, p);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], m0[k], 1e-4f) << k;
    ScriptAdapter_Zactor__Turnactor(m_lRef, 90.0f);
    m_pActor->GetActorRootTM(m, p);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], p0[k], 1e-3f) << k;
        EXPECT_NEAR(m[3 + k], m0[3 + k], 1e-4f) << "up " << k;   // the up row stays
    }
    // The forward row turned a quarter about y.
    EXPECT_NEAR(m[0] * m0[0] + m[1] * m0[1] + m[2] * m0[2], 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(m[0] * m0[2] - m[2] * m0[0]), 1.0f, 1e-4f);
    ScriptAdapter_Zactor__Turnactor(m_lRef, -90.0f);
    m_pActor->GetActorRootTM(m, p);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], m0[k], 1e-4f) << k;
}

TEST_F(ScriptActorKit, PathRequestsOverTheFramesBudgetAreNotTaken)
{
    const float goal[3] = {400.0f, 0.0f, 560.0f};
    ZActor::cyclesUsedFrame = m_System.m_lFrameCount;
    ZActor::cyclesUsed = ~0ull >> 1;
    m_pActor->m_fMoveSpeedMultiplier = 1.0f;
    const int8_t set = m_pActor->m_MoveSetNr;
    EXPECT_EQ(ScriptAdapter_Zactor__Movetoposq(m_lRef, goal, 2.0f, 0, 2), 0);
    EXPECT_EQ(m_pActor->m_fMoveSpeedMultiplier, 1.0f);
    EXPECT_EQ(m_pActor->m_MoveSetNr, set);
    EXPECT_FALSE(m_pActor->HasPath());
    // The next frame's budget takes it.
    ZActor::cyclesUsed = 0;
    EXPECT_EQ(ScriptAdapter_Zactor__Movetoposq(m_lRef, goal, 2.0f, 0, 2), 2);
    EXPECT_TRUE(m_pActor->HasPath());
    EXPECT_EQ(m_pActor->m_fMoveSpeedMultiplier, 2.0f);
    ScriptAdapter_Zactor__Stoppath(m_lRef);
    EXPECT_FALSE(m_pActor->HasPath());
}

TEST_F(ScriptActorKit, StatesMasksAndLookAt)
{
    struct SBit {
        void (*set)(uint32_t, int);
        uint32_t bit;
    };
    const SBit bits[] = {{&ScriptAdapter_Zactor__Dontstop, ZActor::kMaskDoNotStop},
                         {&ScriptAdapter_Zactor__Setupdateposition, ZActor::kMaskPositionUpdates},
                         {&ScriptAdapter_Zactor__Enablelookat, ZActor::kMaskLookAt}};
    for (const SBit& b : bits) {
        // Flags are the low 8 bits of the word: 0x100 is false, 0x180 true.
        b.set(m_lRef, 0x180);
        EXPECT_NE(m_pActor->m_Mask1 & b.bit, 0u);
        b.set(m_lRef, 0x100);
        EXPECT_EQ(m_pActor->m_Mask1 & b.bit, 0u);
    }
    EXPECT_EQ(ScriptAdapter_Zactor__Islookatenabled(m_lRef), 0);
    EXPECT_EQ(ScriptAdapter_Zactor__Islookatenabled(0), 1);
    ScriptAdapter_Zactor__Lockmovement(m_lRef);
    ScriptAdapter_Zactor__Ignorereservations(m_lRef);
    EXPECT_EQ(m_pActor->m_Mask1 & (ZActor::kMaskLocked | ZActor::kMaskIgnoreReservations),
              ZActor::kMaskLocked | ZActor::kMaskIgnoreReservations);
    ScriptAdapter_Zactor__Unlockmovement(m_lRef);
    ScriptAdapter_Zactor__Usereservations(m_lRef);
    EXPECT_EQ(m_pActor->m_Mask1 & (ZActor::kMaskLocked | ZActor::kMaskIgnoreReservations), 0u);
    ScriptAdapter_Zactor__Setscriptpaused(m_lRef, true);
    EXPECT_EQ(m_pActor->m_Mask2 & ZActor::kMask2ScriptPaused, ZActor::kMask2ScriptPaused);
    ScriptAdapter_Zactor__Setscriptpaused(m_lRef, false);
    EXPECT_EQ(m_pActor->m_Mask2 & ZActor::kMask2ScriptPaused, 0);

    ScriptAdapter_Zactor__Lookat(m_lRef, 12345u);
    EXPECT_EQ(ScriptAdapter_Zactor__Getlookat(m_lRef), 12345u);
    ScriptAdapter_Zactor__Lookat(m_lRef, 0);
    EXPECT_EQ(ScriptAdapter_Zactor__Getlookat(m_lRef), 0u);

    struct SState {
        void (*set)(uint32_t);
        int state;
    };
    const SState states[] = {{&ScriptAdapter_Zactor__Setunconscious, 2},
                             {&ScriptAdapter_Zactor__Setsleeping, 3},
                             {&ScriptAdapter_Zactor__Setdead, 0},
                             {&ScriptAdapter_Zactor__Setawake, 1}};
    for (const SState& s : states) {
        s.set(m_lRef);
        EXPECT_EQ(ScriptAdapter_Zactor__Getactorstate(m_lRef), s.state);
        EXPECT_EQ(ScriptAdapter_Zactor__Isdead(m_lRef), s.state == 0 ? 1 : 0);
        EXPECT_EQ(ScriptAdapter_Zactor__Isunconscious(m_lRef), s.state == 2 ? 1 : 0);
        EXPECT_EQ(ScriptAdapter_Zactor__Isawake(m_lRef), s.state == 1 ? 1 : 0);
    }

    ScriptAdapter_Zactor__Setfootwearmaterial(m_lRef, 17);
    EXPECT_EQ(m_pActor->m_iFootwearMaterial, 17);
    EXPECT_EQ(ScriptAdapter_Zactor__Getvariant(m_lRef), 0);
    ScriptAdapter_Zactor__Setvariant(m_lRef, 3);
    EXPECT_EQ(ScriptAdapter_Zactor__Getvariant(m_lRef), 3);
    EXPECT_EQ(ScriptAdapter_Zactor__Getvariant(0), -1);
    ScriptAdapter_Zactor__Inactivateboid(m_lRef);
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZHumanBoid::BOID_INACTIVE);
    // The second word is the actor; the first is not read.
    EXPECT_EQ(ScriptAdapter_Zactor__Isragdollactive(m_lRef, 0), 0);
    EXPECT_EQ(ScriptAdapter_Zactor__Getactorspeed(m_lRef, 0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Zactor__Getactorspeed(0, m_lRef), m_pActor->GetBoidSpeed());
    // Only game characters open doors.
    ScriptAdapter_Zactor__Setcanopendoors(m_lRef, true);
    auto* street = Find<ZGROUP>("Street");
    auto* guard = static_cast<ZTK3Actor*>(street->CreateGeom("Guard", ZTK3Actor::kClass, false));
    ASSERT_NE(guard, nullptr);
    const uint32_t others = guard->m_lMFlagsLoadSaveMask & ~ZTK3Actor::kFlagCanOpenDoors;
    ScriptAdapter_Zactor__Setcanopendoors(uint32_t(guard->GetRef()), true);
    EXPECT_EQ(guard->m_lMFlagsLoadSaveMask, others | ZTK3Actor::kFlagCanOpenDoors);
    ScriptAdapter_Zactor__Setcanopendoors(uint32_t(guard->GetRef()), false);
    EXPECT_EQ(guard->m_lMFlagsLoadSaveMask, others);
}

TEST_F(ScriptActorKit, CopiesToAGeomAndReachesForItWithEitherHand)
{
    auto* street = Find<ZGROUP>("Street");
    ZGEOM* mark = Make(street, "Mark", ZSTDOBJ::m_OldClassInfo.m_lKey);
    auto* hero = static_cast<ZTesker3*>(street->CreateGeom("Hero", ZTesker3::kClass, false));
    ASSERT_TRUE(mark && hero);
    float turn[9];
    const float along[3] = {0.6f, 0.0f, 0.8f}, at[3] = {120.0f, 0.0f, -40.0f};
    createmat(turn, along, nullptr);
    mark->m_pBaseGeom->SetRootTM(turn, at);
    const uint32_t markRef = uint32_t(mark->GetRef());

    // Placed at the geom, turned like it; a target that does not resolve moves nothing.
    ScriptAdapter_Zactor__Copytoref(m_lRef, markRef);
    float m[9], p[3], want[9], wantAt[3];
    mark->GetRootTM(want, wantAt);
    m_pActor->GetRootTM(m, p);
    EXPECT_NEAR(p[0], wantAt[0], 1e-3f);
    EXPECT_NEAR(p[2], wantAt[2], 1e-3f);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], want[k], 1e-4f) << k;
    ScriptAdapter_Zactor__Copytoref(m_lRef, 0);
    float m2[9], p2[3];
    m_pActor->GetRootTM(m2, p2);
    EXPECT_EQ(p2[0], p[0]);
    EXPECT_EQ(p2[2], p[2]);

    // Hand 0 is the left, any other the right; the player has hands too. The target is the
    // geom's position only, reached over the given time.
    float where[3];
    mark->GetWorldPosition(where);
    ScriptAdapter_Zactor__Sethandtarget(m_lRef, 0, markRef, 0.5f);
    ZLNKWHANDS* body = m_pActor;
    EXPECT_TRUE(body->m_LeftHand.IsEnabled());
    EXPECT_FALSE(body->m_RightHand.IsEnabled());
    ASSERT_NE(body->m_LeftHand.Pos(), nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(body->m_LeftHand.Pos()[k], where[k], 1e-3f) << k;
    EXPECT_EQ(body->m_LeftHand.Mat(), nullptr);
    EXPECT_EQ(body->m_LeftHand.m_fTime, 0.5f);
    ScriptAdapter_Zactor__Sethandtarget(uint32_t(hero->GetRef()), 7, markRef, 0.0f);
    EXPECT_TRUE(hero->m_RightHand.IsEnabled());
    EXPECT_FALSE(hero->m_LeftHand.IsEnabled());
    // A target or a body that does not resolve reaches for nothing.
    ScriptAdapter_Zactor__Sethandtarget(m_lRef, 1, 0, 0.0f);
    ScriptAdapter_Zactor__Sethandtarget(markRef, 1, markRef, 0.0f);
    EXPECT_FALSE(body->m_RightHand.IsEnabled());
}

TEST_F(ScriptActorKit, DeathIsAnsweredForThePlayerButNotForAProp)
{
    auto* street = Find<ZGROUP>("Street");
    auto* hero = static_cast<ZTesker3*>(street->CreateGeom("Hero", ZTesker3::kClass, false));
    ZGEOM* prop = street->CreateGeom("Crate", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(hero && prop);
    const uint32_t heroRef = uint32_t(hero->GetRef());
    EXPECT_EQ(ScriptAdapter_Zactor__Isdead(heroRef), 0);
    hero->m_bDead = true;
    EXPECT_EQ(ScriptAdapter_Zactor__Isdead(heroRef), 1);
    EXPECT_EQ(ScriptAdapter_Zactor__Isdead(uint32_t(prop->GetRef())), 0);
    // The other state rows take actors only.
    EXPECT_EQ(ScriptAdapter_Zactor__Getactorstate(heroRef), 0);
    EXPECT_EQ(ScriptAdapter_Zactor__Isawake(heroRef), 0);
}

}  // namespace scriptactornativestest
