// The game actor in cars, rooms and on furniture: the check delay of the car test and the box's
// faces, riding as the car's child one frame after entering, the light switch a dark room asks
// for (none when one is on or the actor is not subscribed), a broken light told once, and the
// seats: a sofa approached from the front, a bar chair from the left, a pulled-in chair refused
// again, an approach side outside the table refused; sitting down with an animation that ends on
// the seat or at once, the bed and the side it is lain on from, the ground probe's hit handed to
// the level control under a wheel-chair lock, and the starts of the scripted actions clearing
// the way.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/humanboid.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"
#include "game/natives/ztk3actorfurniture.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/campaign/tk3levelcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/furniture.h"
#include "game/objects/lightswitch.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvntest {

// A car whose floor lies 25 above its root and whose cabin is 7 above its rest.
class SFloorCar : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003D6;
    int ClassCommand(unsigned short id, void* data) override
    {
        auto is = [&](const char* name) { return id == g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); };
        const float floor = 25.0f, delta = 7.0f;
        if (is("GETPIVOTDELTA") && data)
            std::memcpy(data, &floor, sizeof floor);
        else if (is("RequestDeltaY") && data)
            std::memcpy(data, &delta, sizeof delta);
        return ZSTDOBJ::ClassCommand(id, data);
    }
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SFloorCar, kvntest::SFloorCar::kClass, "ZSTDOBJ")

namespace {

const bool s_bFloorCarRegistered = ZRegisterGeomClass<kvntest::SFloorCar>();

// The inner rooms of any box: the one room the test gives; a line meets the record the test
// names at the fraction it gives (none without one), and the last line asked is kept.
class SOneRoom : public ZCollisionBase {
public:
    unsigned GetInnerRoomsLst(ZROOM** first, ZROOM** last, const float*, const float*, const float*, bool) override
    {
        if (!m_pRoom || first >= last)
            return 0;
        *first = m_pRoom;
        return 1;
    }
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool dynamic) override
    {
        for (int i = 0; i < 3; ++i) {
            m_vStart[i] = start[i];
            m_vDir[i] = dir[i];
        }
        m_lMask = mask;
        m_bDynamic = dynamic;
        if (!m_pHit)
            return 0;
        hit.m_pRecord = m_pHit;
        hit.m_fFraction = m_fHitAt;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + dir[i] * m_fHitAt;
        return 1;
    }
    ZROOM* m_pRoom = nullptr;
    ZBaseGeom* m_pHit = nullptr;
    float m_fHitAt = 1.0f;
    float m_vStart[3] = {}, m_vDir[3] = {};
    unsigned m_lMask = 0;
    bool m_bDynamic = true;
};

class TK3ActorRooms : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pActor = Actor<ZTK3Actor>("guard");
        ASSERT_TRUE(m_pActor);
        m_pActor->CreateActionDispatcher();
        m_pRoom = static_cast<ZROOM*>(m_pRoot->CreateGeom("Room", ZROOM::m_OldClassInfo.m_lKey, false));
        ASSERT_TRUE(m_pRoom);
        m_pBefore = ZCollisionBase::s_pCollisionBase;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    ZLightSwitch* Switch(const char* name, float x, bool on)
    {
        ZGEOM* geom = Object(m_pRoot, name);
        const float at[3] = {x, 100.0f, 0.0f};
        geom->SetPos(at);
        auto* light = static_cast<ZLightSwitch*>(geom->AddEvent("LightSwitch"));
        light->m_bOn = on;
        m_pRoom->m_LightSwitches.Add(geom->GetRef());
        return light;
    }
    ZFurniture* Seat(const char* name, EFurnitureType type, float x)
    {
        ZGEOM* geom = Object(m_pRoot, name);
        const float at[3] = {x, 0.0f, 0.0f};
        geom->SetPos(at);
        auto* seat = static_cast<ZFurniture*>(geom->AddEvent("Furniture"));
        seat->m_eType = type;
        m_pRoom->m_Furniture.Add(geom->GetRef());
        return seat;
    }

    ZTK3Actor* m_pActor = nullptr;
    ZROOM* m_pRoom = nullptr;
    ZCollisionBase* m_pBefore = nullptr;
};

TEST_F(TK3ActorRooms, TheCarCheckWaitsItsDelayAndTheBoxFacesAreInside)
{
    ZGEOM* car = Group(m_pRoot, "Car");
    const float half[3] = {40.0f, 60.0f, 40.0f};
    car->m_pBaseGeom->SetSize(half);
    m_Game.AddElevator(car->GetRef());
    m_pActor->SetMore2(ZTK3Actor::kMore2ElevatorTracking, true);
    Place(m_pActor, 500.0f, 0.0f, 0.0f);
    // Delay 10, frames of 3/128 s: the fourth frame checks (and sets the delay anew).
    m_pActor->m_iElevatorCheckDelay = 10;
    Step(24);  // 24/1024 s = 3/128 s
    const int expected[3] = {7, 4, 1};
    for (int frame = 0; frame < 3; ++frame) {
        m_pActor->UpdateElevatorState(false);
        EXPECT_EQ(m_pActor->m_iElevatorCheckDelay, expected[frame]) << frame;
    }
    m_pActor->UpdateElevatorState(false);
    const float h = 500.0f - std::sqrt(40.0f * 40.0f + 40.0f * 40.0f);
    EXPECT_EQ(m_pActor->m_iElevatorCheckDelay, int(h * 0.32f)) << "checked: the delay from the distance";
    m_pActor->m_iElevatorCheckDelay = 200;
    m_pActor->UpdateElevatorState(true);
    EXPECT_EQ(m_pActor->m_iElevatorCheckDelay, int(h * 0.32f)) << "force checks at once";

    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, c[3] = {0, 60, 0};
    const float edge[3] = {40.0f, 0.0f, 0.0f}, past[3] = {40.01f, 0.0f, 0.0f};
    EXPECT_TRUE(ZTK3Actor::InsideCarBox(edge, half, m, c)) << "|D.x| = S.x is inside";
    EXPECT_FALSE(ZTK3Actor::InsideCarBox(past, half, m, c));

    // Inside: riding as the car's child from the next frame; out again: back under the old
    // parent one frame later.
    ZGEOM* group = m_pActor->ParentGroup();
    ZGEOM* before = group->ParentGroup();
    m_pActor->m_UseElevatorInfo.eAEState = 2;
    Place(m_pActor, 10.0f, 0.0f, 0.0f);
    m_pActor->UpdateElevatorState(true);
    EXPECT_EQ(m_pActor->m_rInElevator, car->GetRef());
    EXPECT_TRUE(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagAttachElevator);
    EXPECT_EQ(m_pActor->m_UseElevatorInfo.eAEState, 2u) << "let in by the car: the boid stays";
    EXPECT_EQ(group->ParentGroup(), before) << "not yet";
    m_pActor->UpdateAttachDetachElevator();
    EXPECT_EQ(group->ParentGroup(), car);
    EXPECT_FALSE(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagAttachElevator);
    float rm[9], rp[3];
    m_pActor->GetActorRootTM(rm, rp);
    EXPECT_NEAR(rp[0], 10.0f, 1e-3f) << "the world place kept";
    m_pActor->m_UseElevatorInfo.eAEState = 4;
    Place(m_pActor, 300.0f, 0.0f, 0.0f);
    m_pActor->UpdateElevatorState(true);
    EXPECT_EQ(m_pActor->m_rInElevator, 0u);
    EXPECT_EQ(m_pActor->m_UseElevatorInfo.eAEState, 4u) << "arrived: left as it is";
    m_pActor->UpdateAttachDetachElevator();
    EXPECT_EQ(group->ParentGroup(), before);
    m_pActor->GetActorRootTM(rm, rp);
    EXPECT_NEAR(rp[0], 300.0f, 1e-3f);
}

// Over a car's box the ground probe puts the feet on the car's floor, a body that does not stand
// 10 higher; off the box, without a car or with probing off the car changes nothing. Riding in a
// car whose program is under way, the boid goes along.
TEST_F(TK3ActorRooms, TheGroundProbeKeepsTheFeetOnTheCarFloor)
{
    auto* car = static_cast<kvntest::SFloorCar*>(m_pRoot->CreateGeom("Car", kvntest::SFloorCar::kClass, false));
    ASSERT_TRUE(car);
    const float half[3] = {40.0f, 60.0f, 40.0f};
    car->m_pBaseGeom->SetSize(half);
    const float carAt[3] = {1000.0f, 200.0f, 0.0f};
    car->SetPos(carAt);
    Place(m_pActor, 5000.0f, 0.0f, 0.0f);  // far from the car: the state's own check lets it be
    EXPECT_EQ(m_pActor->GetElevatorDeltaY(), 0.0f) << "riding none";
    m_pActor->m_Mask1 |= ZActor::kMaskProbe;
    auto probe = [&](float x, float y) {
        float p[3] = {x, y, 0.0f};
        m_pActor->ShootIntoGround(p, true, false);
        return p[1];
    };
    const float kNoGround = 333.0f;  // no collision world: the engine's probe leaves the height
    EXPECT_EQ(probe(1010.0f, kNoGround), kNoGround) << "no car";

    m_pActor->m_rInElevator = car->GetRef();
    EXPECT_EQ(m_pActor->GetElevatorDeltaY(), 7.0f);
    const struct {
        float x;
        int state;
        float y;
    } cases[] = {
        {1010.0f, ZActor::ACTORSTATE_AWAKE, 225.0f},
        {1010.0f, ZActor::ACTORSTATE_DEAD, 235.0f},
        {1000.0f - 39.9f, ZActor::ACTORSTATE_AWAKE, 225.0f},
        {1040.0f, ZActor::ACTORSTATE_AWAKE, kNoGround},  // |dx| = S.x is off the floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " state " + std::to_string(c.state));
        m_pActor->m_ActorState = ZActor::ACTORSTATE(c.state);
        EXPECT_EQ(probe(c.x, kNoGround), c.y);
    }
    m_pActor->m_ActorState = ZActor::ACTORSTATE_AWAKE;
    // Called but not yet in: the car of the program counts from the walk in to the walk out.
    m_pActor->m_rInElevator = 0;
    m_pActor->m_UseElevatorInfo.rElevator = car->GetRef();
    for (uint32_t state : {1u, 2u, 3u, 4u}) {
        m_pActor->m_UseElevatorInfo.eAEState = state;
        EXPECT_EQ(probe(1010.0f, kNoGround), state == 1 ? kNoGround : 225.0f) << state;
    }
    m_pActor->m_Mask1 &= ~ZActor::kMaskProbe;
    EXPECT_EQ(probe(1010.0f, kNoGround), kNoGround) << "not probing";

    ASSERT_NE(m_pActor->m_pBoid, nullptr);
    {
        m_pActor->m_Mask1 |= ZActor::kMaskProbe;
        m_pActor->m_rInElevator = car->GetRef();
        m_pActor->m_UseElevatorInfo.eAEState = 3;
        float p[3] = {1010.0f, kNoGround, 5.0f};
        m_pActor->ShootIntoGround(p, true, false);
        EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[0], 1010.0f, 1e-3f);
        EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[1], 225.0f, 1e-3f);
        EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[2], 5.0f, 1e-3f);
    }
    m_pActor->m_rInElevator = 0;
    m_pActor->m_UseElevatorInfo = sUseElevatorInfo();
}

TEST_F(TK3ActorRooms, ADarkRoomAsksForTheNearestSwitchUnlessOneIsOnOrTheActorIsNotSubscribed)
{
    m_pRoom->m_lLightState = 0;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    ZLightSwitch* far = Switch("FarSwitch", 300.0f, false);
    ZLightSwitch* near = Switch("NearSwitch", 100.0f, false);
    Messages();
    m_pActor->OnRoomChange(m_pRoom);
    std::vector<std::string> heard = Messages();
    ASSERT_EQ(heard.size(), 1u) << "an empty subscription counts every actor";
    EXPECT_EQ(heard[0].rfind("guard togglelightswitchonenterroom", 0), 0u);
    // The nearest switch of the actor's own room.
    ZGEOM* owner = m_pActor->m_pBaseGeom->GetOwnerRoom();
    ASSERT_TRUE(owner && owner->IsA<ZROOM>());
    EXPECT_EQ(m_pActor->FindLightSwitch(), 0u) << "no switch listed";
    static_cast<ZROOM*>(owner)->m_LightSwitches.Add(far->m_pGeom->GetRef());
    static_cast<ZROOM*>(owner)->m_LightSwitches.Add(near->m_pGeom->GetRef());
    EXPECT_EQ(m_pActor->FindLightSwitch(), near->m_pGeom->GetRef());

    near->m_bOn = true;
    m_pActor->OnRoomChange(m_pRoom);
    EXPECT_TRUE(Messages().empty()) << "one of the two is on";
    near->m_bOn = false;
    far->m_SubscribedActors.Add(m_pRoot->GetRef());
    m_pActor->OnRoomChange(m_pRoom);
    EXPECT_TRUE(Messages().empty()) << "not subscribed to one";
    far->m_SubscribedActors.Add(m_pActor->GetRef());

    m_pRoom->m_lLightState = ZROOM::kLightBroken;
    m_pActor->OnRoomChange(m_pRoom);
    heard = Messages();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("guard lightbroken", 0), 0u);
    m_pActor->OnRoomChange(m_pRoom);
    EXPECT_TRUE(Messages().empty()) << "told once per room";
    m_pRoom->m_lLightState = ZROOM::kLightOn;
    m_pActor->OnRoomChange(m_pRoom);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TK3ActorRooms, SeatsAreApproachedByTheirSideAndAPulledInChairIsNotPulledInAgain)
{
    SOneRoom rooms;
    rooms.m_pRoom = m_pRoom;
    ZCollisionBase::s_pCollisionBase = &rooms;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    const struct {
        EFurnitureType type;
        int side;
        bool bar;
        float point[3];  // the approach point, the seat at x 100 unturned
    } cases[] = {{SOFA_2PERS, 2, false, {100.0f - 35.0f, 0.0f, -75.0f}},
                 {BARCHAIR, 3, true, {100.0f - 75.0f, 0.0f, 0.0f}},
                 {CHAIR, 2, false, {175.0f, 0.0f, 0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        m_pRoom->m_Furniture.Clear();
        ZFurniture* seat = Seat("Seat", c.type, 100.0f);
        float position[3], facing[3];
        bool bar = !c.bar;
        ASSERT_TRUE(m_pActor->FindSitDownGeom(position, facing, bar, c.side, 0));
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(m_pActor->m_pFurniture, seat->m_pGeom);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(position[i], c.point[i], 1e-3f) << i;
        m_pActor->SitUp();
        EXPECT_EQ(m_pActor->m_pFurniture, nullptr);
        EXPECT_FALSE(seat->IsOccupied());
    }
    // A side outside the table's four rows is refused.
    float position[3], facing[3];
    bool bar = false;
    EXPECT_FALSE(m_pActor->FindSitDownGeom(position, facing, bar, 4, 0));
    EXPECT_FALSE(m_pActor->FindSitDownGeom(position, facing, bar, -1, 0));

    // A moveable chair: pulled in once, not again; pushed back it goes home at the end.
    m_pRoom->m_Furniture.Clear();
    kvntest::SAnimDatabase db;
    db.Build({{20}});
    ZFurniture* chair = Seat("Chair", MOVEABLECHAIR, 60.0f);
    ASSERT_TRUE(m_pActor->FindSitDownGeom(position, facing, bar, 0, 0));
    EXPECT_TRUE(m_pActor->StartActionMoveChairIfApplicable(db.At(0), false));
    EXPECT_TRUE(chair->m_Bits.m_bPulledIn);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0x20000010u);
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_FALSE(m_pActor->StartActionMoveChairIfApplicable(db.At(0), false)) << "pulled in already";
    EXPECT_TRUE(m_pActor->StartActionMoveChairIfApplicable(db.At(0), true));
    EXPECT_FALSE(chair->m_Bits.m_bPulledIn);
    m_pActor->RemoveCurrentLnkAction();
}

// Sitting down: with the animation (its id word back, the probe off, the ground animation's
// destination the seat's point and rotation on its last frame), without one (0), and at once
// (the actor put on the seat, locked, 0 back).
TEST_F(TK3ActorRooms, SittingDownEndsOnTheSeatWithTheAnimationOrAtOnce)
{
    SOneRoom rooms;
    rooms.m_pRoom = m_pRoom;
    ZCollisionBase::s_pCollisionBase = &rooms;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    // A quarter turn about y (rows z, y, x): forward along world +x.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    ZFurniture* chair = Seat("Chair", CHAIR, 120.0f);
    const float chairAt[3] = {120.0f, 0.0f, 40.0f};
    chair->m_pGeom->SetRootTM(turned, chairAt);
    float position[3], facing[3];
    bool bar = false;
    ASSERT_TRUE(m_pActor->FindSitDownGeom(position, facing, bar, 0, 0));
    kvntest::SAnimEntry sit;
    sit.m_iFrames = 30;
    sit.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
    sit.m_Ground = {{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}};
    kvntest::SAnimDatabase db;
    db.Build({sit});

    m_pActor->m_Mask1 |= ZActor::kMaskProbe;
    EXPECT_EQ(m_pActor->SitDown(nullptr, false), 0) << "no animation, no sitting";
    EXPECT_FALSE(m_pActor->m_Mask1 & ZActor::kMaskProbe);
    m_pActor->m_Mask1 |= ZActor::kMaskProbe;
    const int id = m_pActor->SitDown(db.At(0), true);
    EXPECT_FALSE(m_pActor->m_Mask1 & ZActor::kMaskProbe);
    Animation::ActiveAnimation* ground = m_pActor->GetGroundAnimation();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->header, db.At(0));
    EXPECT_EQ(id, ground->SequenceId);
    float m[9], p[3];
    ASSERT_TRUE(m_pActor->GetActiveAnimDestination(m, p));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], m_pActor->m_vFurniturePos[i], 1e-3f) << i;
    // The seat's rotation is built from the chair's first axis.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m[i], turned[i], 1e-4f) << i;

    m_pActor->StopAllAnims(false);
    m_pActor->m_Mask1 &= ~ZActor::kMaskLocked;
    m_pActor->m_Mask1 |= ZActor::kMaskProbe;
    EXPECT_EQ(m_pActor->SitDownInstant(db.At(0), false), 0);
    EXPECT_TRUE(m_pActor->m_Mask1 & ZActor::kMaskLocked);
    EXPECT_FALSE(m_pActor->m_Mask1 & ZActor::kMaskProbe);
    float rootMat[9], root[3];
    m_pActor->GetActorRootTM(rootMat, root);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(root[i], m_pActor->m_vFurniturePos[i], 1e-3f) << i;
        EXPECT_NEAR(rootMat[i], turned[i], 1e-4f) << i;
    }
    m_pActor->SitUp();
}

// The bed: the nearest free one within 400 (not a chair, not an occupied bed, not one farther
// off); the actor stands beside it on the line of its x axis, at the depth the line 40
// above its floor meets the bed (75 beyond the hit), or half its size and 110 beyond its middle
// when that line meets nothing of the bed; it faces the bed and lies 80 further in, turned away
// from it; the other side mirrors all three.
TEST_F(TK3ActorRooms, TheBedIsLainOnFromTheSideItsDepthGives)
{
    SOneRoom rooms;
    rooms.m_pRoom = m_pRoom;
    ZCollisionBase::s_pCollisionBase = &rooms;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    float position[3], facing[3];
    EXPECT_FALSE(m_pActor->FindLieDownGeom(position, facing, true)) << "no bed";
    Seat("Chair", CHAIR, 50.0f);
    ZFurniture* far = Seat("FarBed", BED, 450.0f);
    EXPECT_FALSE(m_pActor->FindLieDownGeom(position, facing, true)) << "a chair, and a bed beyond 400";
    EXPECT_FALSE(far->IsOccupied());

    // The bed at (300, 0, 100) turned a quarter about y (rows z, y, x: its forward +x, its own x
    // axis -z), its box 100 x 30 x 50 half sizes about a centre 30 up and 20 along its own x.
    ZFurniture* bed = Seat("Bed", BED, 300.0f);
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float bedAt[3] = {300.0f, 0.0f, 100.0f};
    bed->m_pGeom->SetRootTM(turned, bedAt);
    const float cen[3] = {20.0f, 30.0f, 0.0f}, size[3] = {100.0f, 30.0f, 50.0f};
    bed->m_pGeom->m_pBaseGeom->SetCen(cen);
    bed->m_pGeom->m_pBaseGeom->SetSize(size);
    // Its middle at the floor, in the world: (300, 0, 100) + 20 along its x axis.
    const float middle[3] = {300.0f, 0.0f, 80.0f}, axis[3] = {0.0f, 0.0f, -1.0f};
    const struct {
        bool fromLeft;
        ZBaseGeom* hit;
        float at;     // the hit's fraction along the 100-long line
        float depth;  // u: the standing point along the axis
    } cases[] = {{true, nullptr, 1.0f, -0.5f * 100.0f - 110.0f},
                 {true, bed->m_pGeom->m_pBaseGeom, 0.25f, -75.0f - 75.0f},
                 {false, bed->m_pGeom->m_pBaseGeom, 0.6f, -75.0f - 40.0f},
                 {true, far->m_pGeom->m_pBaseGeom, 0.25f, -160.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        rooms.m_pHit = c.hit;
        rooms.m_fHitAt = c.at;
        ASSERT_TRUE(m_pActor->FindLieDownGeom(position, facing, c.fromLeft));
        EXPECT_EQ(m_pActor->m_pFurniture, bed->m_pGeom);
        EXPECT_TRUE(bed->IsOccupied());
        // The depth line: from the bed's side, 40 up, to its middle, 40 up; the world's static
        // query of mask 32.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rooms.m_vStart[i], middle[i] + 100.0f * axis[i] + (i == 1 ? 40.0f : 0.0f), 1e-3f) << i;
            EXPECT_NEAR(rooms.m_vStart[i] + rooms.m_vDir[i], middle[i] + (i == 1 ? 40.0f : 0.0f), 1e-3f) << i;
        }
        EXPECT_EQ(rooms.m_lMask, 32u);
        EXPECT_FALSE(rooms.m_bDynamic);
        const float side = c.fromLeft ? 1.0f : -1.0f;
        float lie[3] = {};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(position[i], middle[i] + side * c.depth * axis[i], 1e-3f) << i;
            EXPECT_NEAR(facing[i], -side * axis[i], 1e-4f) << i;
            lie[i] = middle[i] + side * (c.depth + 80.0f) * axis[i];
            EXPECT_NEAR(m_pActor->m_vFurniturePos[i], lie[i], 1e-3f) << i;
        }
        // Lying turned away from the bed: the rotation's forward (its z row) is the facing
        // negated.
        float m[9];
        quattomat(m, m_pActor->m_qFurnitureRot);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m[i], side * axis[i], 1e-4f) << i;
        m_pActor->SitUp();
        EXPECT_FALSE(bed->IsOccupied());
    }
    // Taken, the bed is not found again.
    rooms.m_pHit = nullptr;
    ASSERT_TRUE(m_pActor->FindLieDownGeom(position, facing, true));
    ZTK3Actor* other = Actor<ZTK3Actor>("other");
    Place(other, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(other->FindLieDownGeom(position, facing, true));
    // Lying down plays the class-wide "/Ambient_02/Sleep_SitDown", which this actor has not got.
    EXPECT_EQ(m_pActor->LieDown(false), 0);
    m_pActor->SitUp();
}

// The ground probe's hit reaches the level control only while a wheel-chair lock holds the
// actor; the control keeps the triangle in the world and its normal (none for a triangle
// without area), and ignores a hit without a record.
TEST_F(TK3ActorRooms, TheGroundProbeHitGoesToTheLevelControlUnderAWheelChairLock)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZGEOM* floor = Object(m_pRoot, "Floor");
    const float floorAt[3] = {10.0f, 2.0f, -5.0f};
    floor->SetPos(floorAt);
    SExtendedImpactInfo hit;
    hit.m_pRecord = floor->m_pBaseGeom;
    const float triangle[9] = {0, 0, 0, 0, 0, 2, 3, 0, 0};
    std::memcpy(hit.m_Triangle, triangle, sizeof triangle);
    float p[4][3];
    m_pActor->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagWheelChair;
    m_pActor->ShootIntoGroundCallback(hit);
    level.GetShootIntoGroundData(p[0], p[1], p[2], p[3]);
    EXPECT_EQ(p[3][1], 1.0f) << "no lock, nothing handed on: the normal is still the starting (0, 1, 0)";
    EXPECT_EQ(vlen(p[0]), 0.0f);
    m_pActor->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWheelChair;
    m_pActor->ShootIntoGroundCallback(hit);
    level.GetShootIntoGroundData(p[0], p[1], p[2], p[3]);
    const float world[3][3] = {{10, 2, -5}, {10, 2, -3}, {13, 2, -5}};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[k][i], world[k][i], 1e-4f) << k << " " << i;
    // (p2 - p0) x (p1 - p0) = (3, 0, 0) x (0, 0, 2) = (0, -6, 0), normalised.
    EXPECT_NEAR(p[3][0], 0.0f, 1e-6f);
    EXPECT_NEAR(p[3][1], -1.0f, 1e-6f);
    EXPECT_NEAR(p[3][2], 0.0f, 1e-6f);
    // A triangle without area keeps the normal before; a hit without a record changes nothing.
    const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    std::memcpy(hit.m_Triangle, line, sizeof line);
    level.SetShootIntoGroundData(&hit);
    level.GetShootIntoGroundData(p[0], p[1], p[2], p[3]);
    EXPECT_EQ(p[3][0], 0.0f);
    EXPECT_EQ(p[3][1], -1.0f);
    EXPECT_EQ(p[3][2], 0.0f);
    EXPECT_NEAR(p[2][0], 12.0f, 1e-4f) << "the corners are the new triangle's";
    hit.m_pRecord = nullptr;
    std::memcpy(hit.m_Triangle, triangle, sizeof triangle);
    level.SetShootIntoGroundData(&hit);
    level.GetShootIntoGroundData(p[0], p[1], p[2], p[3]);
    EXPECT_NEAR(p[2][0], 12.0f, 1e-4f) << "the last taken hit stays";
    m_Game.m_pLevelControl = nullptr;
    m_pActor->ShootIntoGroundCallback(hit);  // no level control: nothing happens
}

// The starts of the scripted actions end the running link action and the look-at; the strangled
// actor's script hears "enterstranglestate". The actions themselves are not made yet.
TEST_F(TK3ActorRooms, TheScriptedActionStartsClearTheWay)
{
    kvntest::SAnimDatabase db;
    db.Build({{20}});
    ZGEOM* box = Object(m_pRoot, "UtilBox");
    ZFurniture* chair = Seat("Chair", MOVEABLECHAIR, 60.0f);
    const auto busy = [&] {
        chair->m_Bits.m_bPulledIn = false;
        m_pActor->m_pFurniture = chair->m_pGeom;
        ASSERT_TRUE(m_pActor->StartActionMoveChairIfApplicable(db.At(0), false));
        ASSERT_EQ(m_pActor->CurrentLnkActionId(), uint32_t(kTK3ActionMoveChair));
        m_pActor->LookAt(box->GetRef());
    };
    busy();
    m_pActor->StartActionRepairUtilBox(nullptr);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), uint32_t(kTK3ActionMoveChair)) << "no box, nothing";
    m_pActor->StartActionRepairUtilBox(box);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pActor->m_rHeadTarget, 0u);

    busy();
    ZTK3Actor* warden = Actor<ZTK3Actor>("warden");
    m_pActor->StartActionCIARemoved(nullptr, box, box, box, box, box, nullptr);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), uint32_t(kTK3ActionMoveChair)) << "no warden, nothing";
    m_pActor->StartActionCIARemoved(warden, box, box, box, box, box, nullptr);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pActor->m_rHeadTarget, 0u);

    busy();
    Messages();
    m_pActor->m_Mask1 |= ZActor::kMaskProbe;
    m_pActor->StartActorStrangulatedInElevator(box);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pActor->m_rHeadTarget, 0u);
    const std::vector<std::string> heard = Messages();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("guard enterstranglestate", 0), 0u) << heard[0];
    EXPECT_TRUE(m_pActor->m_Mask1 & ZActor::kMaskProbe) << "without the action the probe is left as it is";
}

// The natives of sitting and lying forward to the actor: the seat's approach point, facing and
// bar-chair word written only when one is found; the animation by its variation handle (an
// unknown handle sits nothing); lying down plays the class-wide "/Ambient_02/Sleep_SitDown".
TEST_F(TK3ActorRooms, TheSitAndLieNativesForwardToTheActor)
{
    SOneRoom rooms;
    rooms.m_pRoom = m_pRoom;
    ZCollisionBase::s_pCollisionBase = &rooms;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 30;
    kvntest::SAnimDatabase db;
    db.Build({entry, entry});
    kvntest::SAnimNames names;
    names.Install(m_pActor, {{"/Sit/Chair", 0}, {"/Ambient_02/Sleep_SitDown", 1}});
    ZTK3Actor::StaticReset();
    m_pActor->CalcAnimRemapNames();
    ZAnimVariationHandle sit;
    ASSERT_TRUE(m_pActor->GetAnimVariationHandle(sit, "/Sit/Chair"));
    const REF ref = REF(m_pActor->GetRef());

    float position[3] = {7, 7, 7}, facing[3] = {7, 7, 7};
    int32_t bar = 7;
    EXPECT_EQ(Ztk3Actor__Findsitdowngeom(ref, position, facing, &bar, 0, 0), 0) << "no seat";
    EXPECT_EQ(Ztk3Actor__Findsitdowngeom(0, position, facing, &bar, 0, 0), 0);
    EXPECT_EQ(position[0], 7.0f);
    EXPECT_EQ(bar, 7);
    Seat("Bar", BARCHAIR, 100.0f);
    ASSERT_EQ(Ztk3Actor__Findsitdowngeom(ref, position, facing, &bar, 0, 0), 1);
    EXPECT_EQ(bar, 1);
    EXPECT_NEAR(position[0], 25.0f, 1e-3f) << "a bar chair from the left";
    EXPECT_EQ(Ztk3Actor__Sitdown(ref, int16_t(0x7ff0), 0), 0) << "an unknown variation";
    const int id = Ztk3Actor__Sitdown(ref, sit.m_iHandle, 1);
    EXPECT_NE(id, 0);
    EXPECT_EQ(Ztk3Actor__Sitdown(0, sit.m_iHandle, 1), 0);
    m_pActor->StopAllAnims(false);
    EXPECT_EQ(Ztk3Actor__Sitdowninstant(ref, sit.m_iHandle, 0), 0);
    EXPECT_TRUE(m_pActor->m_Mask1 & ZActor::kMaskLocked);
    m_pActor->SitUp();

    m_pRoom->m_Furniture.Clear();
    EXPECT_EQ(Ztk3Actor__Findliedowngeom(ref, position, facing, 1), 0) << "no bed";
    Seat("Bed", BED, 200.0f);
    ASSERT_EQ(Ztk3Actor__Findliedowngeom(ref, position, facing, 1), 1);
    EXPECT_NEAR(vdist(position, m_pActor->m_vFurniturePos), 80.0f, 1e-3f) << "80 short of where it lies";
    EXPECT_NE(Ztk3Actor__Liedown(ref, 0), 0);
    EXPECT_EQ(Ztk3Actor__Liedown(0, 0), 0);
    EXPECT_EQ(Ztk3Actor__Findliedowngeom(0, position, facing, 1), 0);
    m_pActor->StopAllAnims(false);
    m_pActor->SitUp();
}

// The chair, get-up and light-switch natives reach the actor's own operations: the chair is
// pulled in only when it is out (the plain form moves it whatever its state), getting up gives
// the seat back, the nearest listed switch of the room; a REF that names no game actor does
// nothing and gives 0.
TEST_F(TK3ActorRooms, TheChairGetUpAndSwitchNativesForwardToTheActor)
{
    SOneRoom rooms;
    rooms.m_pRoom = m_pRoom;
    ZCollisionBase::s_pCollisionBase = &rooms;
    Place(m_pActor, 0.0f, 0.0f, 0.0f);
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 20;
    kvntest::SAnimDatabase db;
    db.Build({entry});
    kvntest::SAnimNames names;
    names.Install(m_pActor, {{"/Sit/SitPullChair", 0}});
    ZTK3Actor::StaticReset();
    m_pActor->CalcAnimRemapNames();
    ZAnimVariationHandle pull;
    ASSERT_TRUE(m_pActor->GetAnimVariationHandle(pull, "/Sit/SitPullChair"));
    const REF ref = REF(m_pActor->GetRef());

    ZFurniture* chair = Seat("Chair", MOVEABLECHAIR, 60.0f);
    float position[3], facing[3];
    bool bar = false;
    ASSERT_TRUE(m_pActor->FindSitDownGeom(position, facing, bar, 0, 0));
    EXPECT_EQ(Ztk3Actor__Movechairifapplicable(0, pull.m_iHandle, 0), 0);
    EXPECT_FALSE(chair->m_Bits.m_bPulledIn);
    EXPECT_EQ(Ztk3Actor__Movechairifapplicable(ref, pull.m_iHandle, 0), 1);
    EXPECT_TRUE(chair->m_Bits.m_bPulledIn);
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0x20000010u);
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_EQ(Ztk3Actor__Movechairifapplicable(ref, pull.m_iHandle, 0), 0) << "pulled in already";
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    Ztk3Actor__Movechair(0, pull.m_iHandle, 1);
    EXPECT_TRUE(chair->m_Bits.m_bPulledIn);
    Ztk3Actor__Movechair(ref, pull.m_iHandle, 1);
    EXPECT_FALSE(chair->m_Bits.m_bPulledIn) << "pushed back";
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), 0x20000010u);
    m_pActor->RemoveCurrentLnkAction();
    Ztk3Actor__Movechair(ref, pull.m_iHandle, 0);
    EXPECT_TRUE(chair->m_Bits.m_bPulledIn) << "the plain form does not ask";
    m_pActor->RemoveCurrentLnkAction();

    // A pulled-in chair counts as taken: its users alone show getting up.
    const int users = chair->m_nUsers;
    ASSERT_GT(users, 0);
    Ztk3Actor__Situp(0);
    EXPECT_EQ(chair->m_nUsers, users);
    Ztk3Actor__Situp(ref);
    EXPECT_EQ(m_pActor->m_pFurniture, nullptr);
    EXPECT_EQ(chair->m_nUsers, users - 1);

    ZLightSwitch* far = Switch("FarSwitch", 300.0f, false);
    ZLightSwitch* near = Switch("NearSwitch", 100.0f, false);
    ZGEOM* owner = m_pActor->m_pBaseGeom->GetOwnerRoom();
    ASSERT_TRUE(owner && owner->IsA<ZROOM>());
    EXPECT_EQ(Ztk3Actor__Findlightswitch(ref), 0u) << "no switch listed";
    static_cast<ZROOM*>(owner)->m_LightSwitches.Add(far->m_pGeom->GetRef());
    static_cast<ZROOM*>(owner)->m_LightSwitches.Add(near->m_pGeom->GetRef());
    EXPECT_EQ(Ztk3Actor__Findlightswitch(ref), REF(near->m_pGeom->GetRef()));
    EXPECT_EQ(Ztk3Actor__Findlightswitch(0), 0u);
    EXPECT_EQ(Ztk3Actor__Findlightswitch(REF(chair->m_pGeom->GetRef())), 0u) << "no actor";
}

}  // namespace
