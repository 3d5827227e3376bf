// The game actor in cars, rooms and on furniture: the check delay of the car test and the box's
// faces, riding as the car's child one frame after entering, the light switch a dark room asks
// for (none when one is on or the actor is not subscribed), a broken light told once, and the
// seats: a sofa approached from the front, a bar chair from the left, a pulled-in chair refused
// again, an approach side outside the table refused.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/humanboid.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/furniture.h"
#include "game/objects/lightswitch.h"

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

// The inner rooms of any box: the one room the test gives.
class SOneRoom : public ZCollisionBase {
public:
    unsigned GetInnerRoomsLst(ZROOM** first, ZROOM** last, const float*, const float*, const float*, bool) override
    {
        if (!m_pRoom || first >= last)
            return 0;
        *first = m_pRoom;
        return 1;
    }
    ZROOM* m_pRoom = nullptr;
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

}  // namespace
