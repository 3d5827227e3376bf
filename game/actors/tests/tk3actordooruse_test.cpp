// An actor's door program and door use on a real single door: the door its path's link names,
// "PathClosedDoor" for an actor that may not open a closed door, the ping to the door at most
// once a second, waiting behind another user, the open-door animation (mirrored for a door
// hinged on the left), taking control within the opening distance, and the frame's pings while
// the door lies ahead or just behind and forgetting it once passed.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlocomotion.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "game/objects/door.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvntest {

// An actor that notes the message ids it is sent.
class SDoorActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003D3;
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Heard.push_back(id);
        return ZTK3Actor::ClassCommand(id, data);
    }
    int Count(unsigned short id) const
    {
        int n = 0;
        for (unsigned short h : m_Heard)
            n += h == id;
        return n;
    }
    std::vector<unsigned short> m_Heard;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SDoorActor, kvntest::SDoorActor::kClass, "ZTK3Actor")

namespace {

using kvntest::SDoorActor;
using Locomotion::ZUseDoor;

const bool s_bDoorActorRegistered = ZRegisterGeomClass<SDoorActor>();

class TK3DoorUse : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ZUseDoor::ResetLevelAnswer();
        m_pNav = kvntest::NavRuntimeOf("twograph");
        // The leaf: 2 thick, 200 high, 90 wide, hinged at (300, 0, 0); its axis (the normal) +x.
        m_pLeaf = Object(m_pRoot, "Door");
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f}, at[3] = {300.0f, 0.0f, 0.0f};
        m_pLeaf->m_pBaseGeom->SetCen(cen);
        m_pLeaf->m_pBaseGeom->SetSize(size);
        m_pLeaf->SetPos(at);
        m_pDoor = static_cast<CDoorBase*>(m_pLeaf->AddEvent("SingleDoor"));
        ASSERT_TRUE(m_pDoor);
        // Door object 3 of the block is the leaf.
        unsigned remap[3] = {0, 0, unsigned(m_pLeaf->GetRef())};
        m_pNav->RemapDoorRefs(remap, 4);
        for (int i = 0; i < m_pNav->Count(7); ++i)
            if (m_pNav->Link(i).m_lDoorRef == remap[2] && m_iLink < 0)
                m_iLink = i;
        ASSERT_GE(m_iLink, 0);
    }
    void TearDown() override
    {
        ZMoveSets::StaticReset();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // An actor at x walking along +x towards the door's link, its boid `remaining` from the
    // end of its run (the door), at `speed`.
    SDoorActor* Walker(const char* name, float x)
    {
        auto* actor = Actor<SDoorActor>(name);
        const float m[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};  // facing +x
        Place(actor, x, 0, 50, m);
        actor->m_Path = PF4::ZPath(m_aBuffer[m_nWalkers % 8], 4);
        ++m_nWalkers;
        actor->m_Path.m_pInterface = m_pNav.get();
        const float from[3] = {x, 0.0f, 50.0f};
        actor->m_Path.AddVertex(from);
        actor->m_Path.AddRef(PF4::ZDataRef::Make(PF4::ZDataRef::LINK, unsigned(m_iLink), 600.0f, 50.0f));
        actor->m_ProgramQue[0] = {0, 0, 0, 0};
        actor->m_ProgramQue[1] = {1, 1, 6, 7};
        actor->m_ProgramQue[2] = {1, 1, 0, 0};
        actor->m_ProgramQue[3] = {0, 0, 5, -1};
        actor->m_iProgramQueSize = 4;
        actor->m_iQuePos = 0;
        actor->m_fMoveSetSpeed = 170.0f;
        return actor;
    }
    // `tracker` (when not negative) puts the body's tracker elsewhere than the boid, and
    // `beyond` puts the boid's target that far short of the door with the rest of the way as
    // the target's remaining distance.
    static void Approach(ZTK3Actor* actor, float remaining, float speed, float tracker = -1.0f, float beyond = 0.0f)
    {
        ZHumanBoid* boid = actor->m_pBoid;
        boid->m_eState = ZBoid::BOID_ACTIVE;
        boid->m_fSpeed = speed;
        const float target[3] = {300.0f - beyond, 0.0f, 50.0f};
        std::memcpy(boid->m_CurrentTarget.m_vPos, target, sizeof target);
        boid->m_CurrentTarget.m_fRemaining = beyond;
        boid->m_kPosition[0] = 300.0f - remaining;
        boid->m_Tracker[0] = 300.0f - (tracker < 0.0f ? remaining : tracker);
        boid->m_Tracker[2] = boid->m_kPosition[2] = 50.0f;
    }
    unsigned short Id(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    // The game clock in ticks.
    int32_t Now() const { return int32_t(m_pSys->m_FrameTime.secs); }
    int Users() const
    {
        int n = 0;
        for (const SNearbyUser& u : m_pDoor->m_aUsers)
            n += u.m_rActor != 0;
        return n;
    }
    const SNearbyUser* UserOf(ZGEOM* actor) const
    {
        for (const SNearbyUser& u : m_pDoor->m_aUsers)
            if (u.m_rActor == actor->GetRef())
                return &u;
        return nullptr;
    }

    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    ZGEOM* m_pLeaf = nullptr;
    CDoorBase* m_pDoor = nullptr;
    int m_iLink = -1;
    PF4::ZDataRef m_aBuffer[8][4];
    int m_nWalkers = 0;
    ZUseDoor m_Program;
};

TEST_F(TK3DoorUse, AnActorThatMayNotOpenStopsAtAClosedDoorAndHearsPathClosedDoor)
{
    // The limit is the boid's own distance (not the body's tracker): 100, or 250 from a speed
    // of 200 on.
    const struct {
        float speed, remaining, tracker, beyond;
        bool stops;
    } cases[] = {{170.0f, 100.0f, -1.0f, 0.0f, true},  {170.0f, 101.0f, -1.0f, 0.0f, false},
                 {250.0f, 250.0f, -1.0f, 0.0f, true},  {250.0f, 251.0f, -1.0f, 0.0f, false},
                 {170.0f, 100.0f, 160.0f, 0.0f, true}, {170.0f, 101.0f, 90.0f, 0.0f, false},
                 {170.0f, 100.0f, 160.0f, 30.0f, true}, {170.0f, 101.0f, 90.0f, 30.0f, false},
                 {199.0f, 200.0f, -1.0f, 0.0f, false}, {200.0f, 200.0f, -1.0f, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " " << c.remaining << " tracker " << c.tracker << " beyond "
                                          << c.beyond);
        SDoorActor* guard = Walker("guard", 0.0f);
        guard->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagCanOpenDoors;
        Approach(guard, c.remaining, c.speed, c.tracker, c.beyond);
        ASSERT_NEAR(guard->m_pBoid->BoidRemaining(), c.remaining, 1e-3f);
        if (c.tracker >= 0.0f)
            ASSERT_NEAR(guard->m_pBoid->Remaining(), c.tracker, 1e-3f) << "the body's distance differs";
        EXPECT_FALSE(m_Program.TakeControl(guard, false));
        EXPECT_EQ(guard->m_CurrentDoorGeom, m_pLeaf) << "the link's door";
        EXPECT_EQ(guard->Count(ZUseDoor::m_msgPathClosedDoor.Id()), c.stops ? 1 : 0);
        EXPECT_EQ((guard->m_Mask1 & ZActor::kMaskCancelWhenPossible) != 0, c.stops);
        EXPECT_EQ(m_pDoor->m_eDoorState, DS_CLOSED);
        guard->Delete();
    }
    // At an open door it walks on.
    ASSERT_TRUE(m_pDoor->RequestOpen(nullptr));
    SDoorActor* guard = Walker("guard", 0.0f);
    guard->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagCanOpenDoors;
    Approach(guard, 50.0f, 170.0f);
    m_Program.TakeControl(guard, false);
    EXPECT_EQ(guard->Count(ZUseDoor::m_msgPathClosedDoor.Id()), 0);
}

TEST_F(TK3DoorUse, TheActorPingsOnceASecondOpensTheDoorAndTakesControlCloseToIt)
{
    SDoorActor* guard = Walker("guard", 0.0f);
    guard->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
    // Far off (more than three times its move speed): no ping yet.
    Approach(guard, 600.0f, 170.0f);
    EXPECT_FALSE(m_Program.TakeControl(guard, false));
    EXPECT_EQ(Users(), 0);
    Approach(guard, 500.0f, 170.0f);
    EXPECT_FALSE(m_Program.TakeControl(guard, false));
    ASSERT_NE(UserOf(guard), nullptr) << "registered within 3 x 170";
    const int32_t first = UserOf(guard)->m_tTime;
    EXPECT_FALSE(UserOf(guard)->m_bKeepDoorOpen);
    EXPECT_TRUE(UserOf(guard)->m_bDirection) << "walking along the door's normal";
    Step(512);
    Approach(guard, 300.0f, 170.0f);
    EXPECT_FALSE(m_Program.TakeControl(guard, false));
    EXPECT_EQ(UserOf(guard)->m_tTime, first) << "two pings within a second send one";
    EXPECT_EQ(m_pDoor->m_eDoorState, DS_CLOSED);
    Step(600);
    Approach(guard, 86.0f, 170.0f);  // just beyond 0.5 x speed: the door stays shut
    EXPECT_FALSE(m_Program.TakeControl(guard, false));
    EXPECT_EQ(m_pDoor->m_eDoorState, DS_CLOSED);
    EXPECT_FALSE(guard->m_lDoorLoadSaveMask & ZUseDoor::kInControl);
    Approach(guard, 84.0f, 170.0f);  // within 0.5 x speed: "dooropen"
    EXPECT_TRUE(m_Program.TakeControl(guard, false));
    EXPECT_NE(UserOf(guard)->m_tTime, first);
    EXPECT_EQ(m_pDoor->m_eDoorState, DS_OPENING);
    EXPECT_TRUE(guard->m_lDoorLoadSaveMask & ZUseDoor::kInControl);
    EXPECT_FALSE(m_Program.TakeControl(guard, true)) << "once in control, never again for this door";

    // `force` takes control at once, wherever the actor is.
    SDoorActor* other = Walker("other", 0.0f);
    Approach(other, 1000.0f, 170.0f);
    EXPECT_FALSE(m_Program.TakeControl(other, false));
    EXPECT_TRUE(m_Program.TakeControl(other, true));
}

TEST_F(TK3DoorUse, TheFartherOfTwoActorsAtASingleDoorPausesAtMostTenSeconds)
{
    SDoorActor* near = Walker("near", 200.0f);
    SDoorActor* far = Walker("far", 150.0f);
    Approach(near, 100.0f, 170.0f);
    near->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
    m_Program.TakeControl(near, false);
    ASSERT_NE(UserOf(near), nullptr);
    Approach(far, 200.0f, 170.0f);
    far->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
    m_Program.TakeControl(far, false);
    EXPECT_NEAR(far->m_pBoid->m_fPauseMovementAtDistance, 170.0f * 0.3f, 1e-4f) << "the farther one waits";
    EXPECT_LT(near->m_pBoid->m_fPauseMovementAtDistance, 0.0f);
    int frames = 0;
    while (far->m_pBoid->m_fPauseMovementAtDistance >= 0.0f && frames < 400) {
        Step(64);
        m_Program.TakeControl(near, false);  // the near one keeps pinging, standing in the way
        m_Program.TakeControl(far, false);
        ++frames;
    }
    EXPECT_LT(far->m_pBoid->m_fPauseMovementAtDistance, 0.0f) << "pausing ends";
    EXPECT_NEAR(far->m_HasPausedSecs, 10.0f, 0.07f) << "after ten seconds";
}

TEST_F(TK3DoorUse, TheOpenDoorAnimationIsMirroredForALeftHingedDoorOnly)
{
    kvntest::SAnimDatabase db;
    db.Build({{20, 0x10}, {20, 0x10}, {20, 0x10}, {20, 0x10}});
    Locomotion::ZSet set;
    ZMoveSets::m_pSets = &set;
    ZMoveSets::m_iSize = 1;
    SDoorActor* guard = Walker("guard", 0.0f);
    kvntest::SAnimNames names;
    names.Install(guard, {{"/UpperBody/Open_Door", 0}, {"/UpperBody/UB_Open_2_Door", 1},
                          {"/UpperBody/UB_Open_Door_Run", 2}, {"/UpperBody/UB_Open_2_Door_Run", 3}});
    const char* const doorAnims[4] = {"/UpperBody/Open_Door", "/UpperBody/UB_Open_2_Door",
                                      "/UpperBody/UB_Open_Door_Run", "/UpperBody/UB_Open_2_Door_Run"};
    for (int i = 0; i < 4; ++i)
        set.m_DoorAnims[i] = guard->GetAnimVariationHandle(doorAnims[i]);
    guard->m_MoveSetNr = 0;
    guard->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
    Approach(guard, 100.0f, 170.0f);  // within 0.6 x speed, beyond 0.5 x speed
    EXPECT_FALSE(m_Program.TakeControl(guard, false));
    EXPECT_EQ(guard->m_pScriptUBAnimToPlay, db.At(0)) << "the walking single-door animation";
    EXPECT_TRUE(guard->m_lDoorLoadSaveMask & ZUseDoor::kOpenAnimStarted);
    EXPECT_FALSE(ZUseDoor::IsLeftHingeDoor(guard)) << "crossing along the normal";
    // Running, a second actor at a door taken for a double door that is already open: no
    // animation, but the request counts as made.
    SDoorActor* runner = Walker("runner", 0.0f);
    names.Install(runner, {{"/UpperBody/Open_Door", 0}, {"/UpperBody/UB_Open_2_Door", 1},
                           {"/UpperBody/UB_Open_Door_Run", 2}, {"/UpperBody/UB_Open_2_Door_Run", 3}});
    runner->m_MoveSetNr = 0;
    runner->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
    Approach(runner, 1000.0f, 250.0f);
    m_Program.TakeControl(runner, false);
    ASSERT_EQ(runner->m_CurrentDoorGeom, m_pLeaf);
    runner->m_lDoorLoadSaveMask |= ZUseDoor::kMultiDoor;
    ASSERT_TRUE(m_pDoor->RequestOpen(nullptr));
    Approach(runner, 240.0f, 250.0f);  // running: the animation distance is 0.6 x 250
    m_Program.TakeControl(runner, false);
    EXPECT_FALSE(runner->m_lDoorLoadSaveMask & ZUseDoor::kOpenAnimStarted) << "beyond 0.6 x 250";
    Approach(runner, 140.0f, 250.0f);
    m_Program.TakeControl(runner, false);
    EXPECT_TRUE(runner->m_lDoorLoadSaveMask & ZUseDoor::kOpenAnimStarted);
    EXPECT_EQ(runner->m_pScriptUBAnimToPlay, nullptr) << "an open double door needs no animation";
    // Crossing against the normal the door is hinged on the left; a double door never is.
    guard->m_DoorNormal[0] = -1.0f;
    EXPECT_TRUE(ZUseDoor::IsLeftHingeDoor(guard));
    guard->m_lDoorLoadSaveMask |= ZUseDoor::kMultiDoor;
    EXPECT_FALSE(ZUseDoor::IsLeftHingeDoor(guard));
}

// An open double door straight ahead is entered by the direct path: between 20 and
// min(2 x speed, 300) from it, at most one query each half second, the actor registers with
// "keep the door open" and takes control at once, far beyond the opening distance and without an
// open-door animation. Not for a door walked at from the side (|dot| < 0.7), a closed door, a
// single door, within half a second of the last query, nor closer than 20 or farther than
// 2 x speed; the boid must stand on the navigation mesh with a free line to the link's node.
TEST_F(TK3DoorUse, AnOpenDoubleDoorStraightAheadIsEnteredByTheDirectPath)
{
    kvntest::SAnimDatabase db;
    db.Build({{20, 0x10}, {20, 0x10}, {20, 0x10}, {20, 0x10}});
    Locomotion::ZSet set;
    ZMoveSets::m_pSets = &set;
    ZMoveSets::m_iSize = 1;
    const struct {
        const char* what;
        float x, z;       // where the actor stands (the link's node is at (600, 100))
        float remaining;  // its boid's remaining distance
        bool open, multi, recent;
        bool direct;
    } cases[] = {{"straight ahead", 0.0f, 50.0f, 250.0f, true, true, false, true},
                 {"from the side", 590.0f, 380.0f, 250.0f, true, true, false, false},
                 {"closed", 0.0f, 50.0f, 250.0f, false, true, false, false},
                 {"a single door", 0.0f, 50.0f, 250.0f, true, false, false, false},
                 {"asked within half a second", 0.0f, 50.0f, 250.0f, true, true, true, false},
                 {"beyond 2 x speed", 0.0f, 50.0f, 345.0f, true, true, false, false},
                 {"closer than 20", 0.0f, 50.0f, 19.0f, true, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open)
            ASSERT_TRUE(m_pDoor->RequestOpen(nullptr));
        else
            m_pDoor->ForceCloseDoorFast();
        SDoorActor* guard = Walker("guard", c.x);
        const float m[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
        Place(guard, c.x, 0.0f, c.z, m);
        kvntest::SAnimNames names;
        names.Install(guard, {{"/UpperBody/Open_Door", 0}, {"/UpperBody/UB_Open_2_Door", 1},
                              {"/UpperBody/UB_Open_Door_Run", 2}, {"/UpperBody/UB_Open_2_Door_Run", 3}});
        set.m_DoorAnims[1] = guard->GetAnimVariationHandle("/UpperBody/UB_Open_2_Door");
        guard->m_MoveSetNr = 0;
        guard->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagCanOpenDoors;
        ZHumanBoid* boid = guard->m_pBoid;
        boid->m_pPathFinder = m_pNav.get();
        const float at[3] = {c.x, 0.0f, c.z};
        ASSERT_TRUE(boid->TeleportPosition(at));
        // Registered first, far off.
        Approach(guard, 400.0f, 170.0f);
        EXPECT_FALSE(m_Program.TakeControl(guard, false));
        ASSERT_EQ(guard->m_CurrentDoorGeom, m_pLeaf);
        ASSERT_NE(UserOf(guard), nullptr);
        if (c.multi)
            guard->m_lDoorLoadSaveMask |= ZUseDoor::kMultiDoor;
        Step(600);
        guard->m_LastDirectPathQuery = c.recent ? Now() - 300 : 0;
        Approach(guard, c.remaining, 170.0f);
        boid->m_fSpeedMultiplier = 1.0f;
        const int32_t before = guard->m_LastDirectPathQuery;
        const bool taken = m_Program.TakeControl(guard, false);
        EXPECT_EQ(taken, c.direct || c.remaining < 20.0f);
        ASSERT_NE(UserOf(guard), nullptr);
        EXPECT_EQ(UserOf(guard)->m_bKeepDoorOpen, c.direct);
        if (c.direct) {
            EXPECT_TRUE(guard->m_lDoorLoadSaveMask & ZUseDoor::kInControl);
            EXPECT_EQ(guard->m_LastDoorPing, Now()) << "the direct path pings anew";
            EXPECT_EQ(guard->m_pScriptUBAnimToPlay, nullptr) << "no open-door animation";
        }
        // The query time moves only when a query was made.
        const bool asked = c.open && c.multi && !c.recent && c.remaining >= 20.0f && c.remaining <= 300.0f &&
                           c.remaining <= 2.0f * boid->GetSpeed();
        EXPECT_EQ(guard->m_LastDirectPathQuery != before, asked);
        m_pNav->RemoveNode(&guard->m_EntityNode);
        boid->m_pPathFinder = nullptr;
        guard->Delete();
    }
}

TEST_F(TK3DoorUse, TheFramePingsWhileTheDoorIsAheadOrJustBehindAndForgetsItAfter)
{
    const struct {
        float dx;  // the actor's place from the door's link vertex, facing +x
        bool pinged;
    } cases[] = {{40.0f, true}, {60.0f, false}, {-301.0f, false}, {-299.0f, true}};
    const float facing[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        SDoorActor* guard = Walker("guard", 0.0f);
        float t[3];
        guard->m_Path.GetPosition(1, t);
        Place(guard, t[0] + c.dx, t[1], t[2], facing);
        guard->m_iQuePos = 2;  // past the door: the run after it starts at the link vertex
        guard->m_CurrentDoorGeom = m_pLeaf;
        guard->m_lDoorLoadSaveMask = ZUseDoor::kInControl;
        guard->m_LastDoorPing = 1;
        Step(64);  // a second since that ping
        guard->UpdateDoorUse();
        EXPECT_EQ(UserOf(guard) != nullptr, c.pinged);
        if (c.pinged) {
            EXPECT_TRUE(UserOf(guard)->m_bKeepDoorOpen);
            EXPECT_EQ(guard->m_CurrentDoorGeom, m_pLeaf);
            const int32_t first = UserOf(guard)->m_tTime;
            Step(1000);
            guard->UpdateDoorUse();
            EXPECT_EQ(UserOf(guard)->m_tTime, first) << "within the second";
            Step(30);
            guard->UpdateDoorUse();
            EXPECT_NE(UserOf(guard)->m_tTime, first);
            guard->ResetDoorUse();
        }
        EXPECT_EQ(UserOf(guard), nullptr) << "forgotten: unregistered";
        EXPECT_EQ(guard->m_CurrentDoorGeom, nullptr);
        EXPECT_EQ(guard->m_lDoorLoadSaveMask, 0x20) << "only the unknown status stays";
        guard->Delete();
    }
}

}  // namespace

// The player hides behind the door in use when close to its face: a leaf within its own local x
// extent and 100 along z, a door group within its z extent and 200 along x; the hiding point is
// the corner of the door's box on the player's side.
TEST_F(TK3DoorUse, ThePlayerHidesCloseBehindTheDoorInUse)
{
    auto* actor = Actor<SDoorActor>("guard");
    ASSERT_TRUE(actor);
    unsigned long ref = 77;
    float out[3] = {};
    EXPECT_FALSE(actor->IsTeskerHidingBehindNextDoor(ref, out)) << "no door in use";
    ZGEOM* group = Group(m_pRoot, "DoorGroup");
    const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f}, at[3] = {300.0f, 0.0f, 0.0f};
    group->m_pBaseGeom->SetCen(cen);
    group->m_pBaseGeom->SetSize(size);
    group->SetPos(at);
    kvntest::STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    // The door's centre is (300, 100, 45); its half sizes x 1, z 45.
    const struct {
        bool isGroup;
        float x, z;
        bool hides;
        float outX, outZ;
    } cases[] = {
        {false, 300.5f, 100.0f, true, 301.0f, 90.0f}, {false, 299.5f, 0.0f, true, 299.0f, 0.0f},
        {false, 302.0f, 45.0f, false, 0, 0},          {false, 300.5f, 146.0f, false, 0, 0},
        {true, 450.0f, 60.0f, true, 301.0f, 90.0f},   {true, 150.0f, 30.0f, true, 299.0f, 0.0f},
        {true, 501.0f, 60.0f, false, 0, 0},           {true, 450.0f, 91.0f, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z) + (c.isGroup ? " group" : " leaf"));
        actor->m_CurrentDoorGeom = c.isGroup ? group : m_pLeaf;
        const float p[3] = {c.x, 0.0f, c.z};
        hero->SetPos(p);
        out[0] = out[1] = out[2] = -1.0f;
        ASSERT_EQ(actor->IsTeskerHidingBehindNextDoor(ref, out), c.hides);
        if (c.hides) {
            EXPECT_NEAR(out[0], c.outX, 1e-3f);
            EXPECT_NEAR(out[1], 100.0f, 1e-3f);
            EXPECT_NEAR(out[2], c.outZ, 1e-3f);
        }
    }
    EXPECT_EQ(ref, 77u) << "the ref is not written";
    actor->m_CurrentDoorGeom = nullptr;
}
