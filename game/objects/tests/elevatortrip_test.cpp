// Elevator trips: the car's speed profile against a numpy oracle at three frame rates, the food
// lift, the order of queued requests, the waits at a floor and a request for the floor the car
// stands at; and the standing cells handed out inside the car, where the navigation reaches.
#include "game/objects/elevator.h"
#include "game/objects/doorrecords.h"

#include "game/actors/tests/tk3actortestsupport.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/scene/messageresolver.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using kvntest::STestTesker;

// A car door held open by a body in its way: it stays open whatever it is told, and counts the
// requests to close.
class SHeldDoor : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        if (id == g_pEngineData->RegisterZMsg("doorclose", 0, nullptr, 0))
            ++m_iCloseRequests;
        else if (id == g_pEngineData->RegisterZMsg("DoorStatus", 0, nullptr, 0) && data)
            *static_cast<int32_t*>(data) = DS_OPEN;
        return 0;
    }
    int m_iCloseRequests = 0;
};
const ZRoutineRegistration<SHeldDoor> s_HeldDoor("ZGEOM_TestHeldDoor", "TestHeldDoor", "ZGEOM", 32);

class ElevatorTrips : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        DeleteScene();
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    unsigned short Message(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    // A car group at the origin, half size (x, 100, z), its routine raised, trips asked by "CallCar".
    CElevatorHouse* Car(float speed, int slowDown, float halfX = 100.0f, float halfZ = 100.0f)
    {
        m_pCar = Group(m_pRoot, "Car");
        const float cen[3] = {0, 100, 0}, size[3] = {halfX, 100, halfZ};
        m_pCar->m_pBaseGeom->SetCen(cen);
        m_pCar->m_pBaseGeom->SetSize(size);
        auto* house = static_cast<CElevatorHouse*>(m_pCar->AddEvent("ZGEOM_ElevatorHouse"));
        house->m_fSpeed = speed;
        house->m_iSlowDownDistance = slowDown;
        house->m_msgMoveTo = Message("CallCar");
        return house;
    }
    ZGEOM* Target(const char* name, float y)
    {
        ZGEOM* target = Object(m_pRoot, name);
        const float at[3] = {0, y, 0};
        target->SetPos(at);
        return target;
    }
    float Height() const
    {
        float p[3];
        m_pCar->GetPos(p);
        return p[1];
    }
    void Frame(CElevatorHouse* house, float seconds)
    {
        m_dTime += seconds;
        m_pSys->m_FrameTime.secs = int32_t(m_dTime * 1024.0);
        m_pSys->m_fDeltaFrameTime = seconds;
        house->FrameUpdate();
    }
    // Frames until the car leaves its waiting state (at most `limit`); their number.
    int UntilState(CElevatorHouse* house, float seconds, EELEVATORSTATE state, int limit)
    {
        int n = 0;
        while (house->m_eState != state && n < limit) {
            Frame(house, seconds);
            ++n;
        }
        return n;
    }
    double m_dTime = 1.0;
    ZGROUP* m_pCar = nullptr;
};

TEST_F(ElevatorTrips, ATripFollowsTheSpeedsOfTheOracleAndLandsExactlyAtEveryFrameRate)
{
    // Factor 2, slow-down 300, 1000 units up: 200 units a second, then 60, then exactly on 1000.
    int arrivalFrames30 = 0;
    for (const int fps : {30, 60, 144}) {
        auto r = kvntest::RunPython({kvntest::FixturePath("elevator_trip_oracle.py"), std::to_string(fps), "2", "300",
                                     "0", "1000"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        double arrival = 0.0;
        lines >> arrival;
        std::vector<double> oracle;
        for (double h; lines >> h;)
            oracle.push_back(h);
        ASSERT_NEAR(arrival, 8.5, 1e-6);
        CElevatorHouse* house = Car(2.0f, 300);
        ZGEOM* top = Target("Top", 1000.0f);
        house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(top->GetRef())));
        const float dt = 1.0f / float(fps);
        ASSERT_LT(UntilState(house, dt, ES_MOVING_UP, 4 * fps), 4 * fps);
        int frames = 0;
        float last = Height();
        while (house->m_eState == ES_MOVING_UP && frames < 20 * fps) {
            Frame(house, dt);
            const float h = Height();
            const float speed = (h - last) / dt;
            if (house->m_eState == ES_MOVING_UP) {
                // Full speed far away, 30 % within the last 300 units.
                EXPECT_NEAR(speed, last < 700.0f ? 200.0f : 60.0f, 0.05f) << fps << " fps at " << last;
            }
            ASSERT_LT(size_t(frames), oracle.size());
            EXPECT_NEAR(h, oracle[frames], 200.0 / fps + 1e-2) << fps << " fps, frame " << frames;
            last = h;
            ++frames;
        }
        EXPECT_EQ(house->m_eState, ES_ARRIVED);
        EXPECT_EQ(Height(), 1000.0f) << fps;
        // The landing takes the last slow step early: at most two frames before the oracle.
        EXPECT_NEAR(frames * dt, arrival, 2 * dt + 1e-4) << fps;
        if (fps == 30)
            arrivalFrames30 = frames;
        else
            EXPECT_NEAR(frames * dt, arrivalFrames30 / 30.0, 1.0 / 30.0 + 1e-4) << fps;
        // The doors (none) are open at once: the car stands.
        Frame(house, dt);
        EXPECT_EQ(house->m_eState, ES_STOPPED);
        m_pCar->Delete();
    }
}

TEST_F(ElevatorTrips, AFoodLiftKeepsItsSpeedAndLeavesAtOnce)
{
    CElevatorHouse* normal = Car(5.0f, 0);
    normal->Init();
    EXPECT_FLOAT_EQ(normal->m_fSpeed, 3.0f);
    m_pCar->Delete();
    CElevatorHouse* food = Car(5.0f, 0);
    food->m_eElevatorType = E_FOODELEVATOR;
    food->Init();
    EXPECT_FLOAT_EQ(food->m_fSpeed, 5.0f);
    ZGEOM* top = Target("Top", 600.0f);
    food->Command(food->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(top->GetRef())));
    Frame(food, 1.0f / 30.0f);
    EXPECT_EQ(food->m_eState, ES_WAITING);
    Frame(food, 1.0f / 30.0f);
    EXPECT_EQ(food->m_eState, ES_MOVING_UP);  // no wait at the floor
    Frame(food, 1.0f / 30.0f);
    EXPECT_NEAR(Height(), 500.0f / 30.0f, 1e-3f);
}

TEST_F(ElevatorTrips, AGuardIsServedBeforeThePlayerAndHisStopWaitsFiveSeconds)
{
    STestTesker* hero = Player();
    ZTK3Actor* guard = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(hero && guard);
    CElevatorHouse* house = Car(3.0f, 0);
    ZGEOM* low = Target("Low", 300.0f);
    ZGEOM* high = Target("High", 600.0f);
    guard->m_UseElevatorInfo.eAEState = 1;
    house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(high->GetRef())));
    SActorElevatorRequest request{low->GetRef(), guard->GetRef()};
    house->Command(Message("ActorRequestElevator"), &request);
    EXPECT_EQ(house->m_Requests.m_ActorRequests[0].m_iKind, 1);
    EXPECT_EQ(house->m_Requests.m_TeskerRequest.m_iKind, 0);
    const float dt = 1.0f / 30.0f;
    Frame(house, dt);
    EXPECT_EQ(house->m_CurRequest.m_rActor, guard->GetRef());
    // Stopped 0 s ago with the 2 s wait: the guard's trip leaves after 2 s.
    const int waited = UntilState(house, dt, ES_MOVING_UP, 300);
    EXPECT_NEAR(waited * dt, 2.0f, 2 * dt);
    UntilState(house, dt, ES_STOPPED, 600);
    EXPECT_EQ(Height(), 300.0f);
    Frame(house, dt);  // stopped at the guard's floor: his state moves on, the doors wait 5 s
    EXPECT_EQ(guard->m_UseElevatorInfo.eAEState, 2u);
    EXPECT_FLOAT_EQ(house->m_fDoorWaitTime, 5.0f);
    EXPECT_EQ(house->m_CurRequest.m_rActor, hero->GetRef());
    EXPECT_EQ(house->m_eState, ES_WAITING);
    const int held = UntilState(house, dt, ES_MOVING_UP, 600);
    EXPECT_NEAR(held * dt, 5.0f, 2 * dt);
    UntilState(house, dt, ES_STOPPED, 600);
    EXPECT_EQ(Height(), 600.0f);
    // The player's next trip leaves as soon as nobody enters or leaves.
    house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(low->GetRef())));
    Frame(house, dt);
    EXPECT_FLOAT_EQ(house->m_fDoorWaitTime, 2.0f);
    Frame(house, dt);
    EXPECT_EQ(house->m_eState, ES_MOVING_DOWN);
}

TEST_F(ElevatorTrips, ARequestForTheCurrentFloorOpensTheDoorsWithoutATrip)
{
    CElevatorHouse* house = Car(1.0f, 0);
    ZGEOM* here = Target("Here", 5.0f);
    house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(here->GetRef())));
    Frame(house, 1.0f / 30.0f);
    EXPECT_EQ(house->m_eState, ES_ARRIVED);
    Frame(house, 1.0f / 30.0f);
    EXPECT_EQ(house->m_eState, ES_STOPPED);
    EXPECT_EQ(Height(), 0.0f);
}

TEST_F(ElevatorTrips, ACarDoorHeldOpenNeverReportsClosedAndTheCarNeverLeaves)
{
    CElevatorHouse* house = Car(3.0f, 0);
    ZGEOM* leaf = Object(m_pCar, "CarDoor");
    auto* held = static_cast<SHeldDoor*>(leaf->AddEvent("TestHeldDoor"));
    ASSERT_NE(held, nullptr);
    house->m_Doors.Add(leaf->GetRef());
    house->CreateLinkDoors();
    EXPECT_EQ(static_cast<unsigned long>(house->m_rCarDoor), leaf->GetRef());
    ZGEOM* top = Target("Top", 600.0f);
    house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(top->GetRef())));
    for (int i = 0; i < 300; ++i)
        Frame(house, 1.0f / 30.0f);
    EXPECT_EQ(house->m_eState, ES_WAITING);
    EXPECT_FALSE(house->DoorsClosed());
    EXPECT_EQ(Height(), 0.0f);
    EXPECT_GT(held->m_iCloseRequests, 200);  // asked again every frame after the 2 s wait
}

TEST_F(ElevatorTrips, ThePivotDeltaIsTheFloorBelowThePivot)
{
    // A floor at the given height, or none (a height below -1000).
    struct SFloor : ZCollisionBase {
        int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask,
                         bool, bool) override
        {
            m_lMask = mask;
            if (m_fFloor < -1000.0f || m_fFloor > start[1] || m_fFloor < start[1] + dir[1])
                return 0;
            hit.m_vHit[0] = start[0];
            hit.m_vHit[1] = m_fFloor;
            hit.m_vHit[2] = start[2];
            return 1;
        }
        float m_fFloor = 0.0f;
        unsigned m_lMask = 0;
    } floor;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &floor;
    for (const auto& [at, expected] : {std::pair{12.0f, 12.0f}, std::pair{-20.0f, 0.0f}, std::pair{-2000.0f, 5.0f}}) {
        floor.m_fFloor = at;
        CElevatorHouse* house = Car(1.0f, 0);
        EXPECT_FLOAT_EQ(house->m_fPivotDelta, expected) << at;
        EXPECT_EQ(floor.m_lMask, 0x20u);
        float answer = -7.0f;
        house->Command(Message("GETPIVOTDELTA"), &answer);
        EXPECT_FLOAT_EQ(answer, expected);
        m_pCar->Delete();
    }
    ZCollisionBase::s_pCollisionBase = before;
}

TEST_F(ElevatorTrips, TheQueueHoldsFiftyActorsAndTheLastTakesTheFirstsPlace)
{
    CRequestElevatorManager queue;
    std::vector<ZTK3Actor*> guards;
    char name[16];
    for (int i = 0; i < 51; ++i) {
        std::snprintf(name, sizeof name, "g%d", i);
        guards.push_back(Actor<ZTK3Actor>(name));
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(queue.PlaceActorRequest(guards[i], 7));
    EXPECT_FALSE(queue.PlaceActorRequest(guards[50], 7));
    EXPECT_TRUE(queue.PlaceActorRequest(guards[3], 9));  // a known actor only changes its target
    EXPECT_EQ(queue.m_ActorRequests.m_iCount, 50);
    EXPECT_EQ(queue.m_ActorRequests[3].m_rTarget, 9u);
    sRequest next;
    ASSERT_TRUE(queue.GetNextActorRequest(next));
    EXPECT_EQ(next.m_rActor, guards[0]->GetRef());
    EXPECT_EQ(queue.m_ActorRequests[0].m_rActor, guards[49]->GetRef());
    EXPECT_EQ(CRequestElevatorManager::DecideDirection(nullptr), 0);
}

TEST_F(ElevatorTrips, CellsFillTheCarAndAreHandedOutUntilFull)
{
    CElevatorHouse* house = Car(1.0f, 0, 290.0f, 170.0f);
    ZGEOM* hatch = Object(m_pCar, "Hatch_01");
    const float roof[3] = {-170.0f, 200.0f, -50.0f};
    hatch->SetPos(roof);
    house->InitCells();
    ASSERT_EQ(house->m_Cells.m_iCount, 8);
    const float xs[4] = {180, 60, -60, -180}, zs[2] = {60, -60};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(house->m_Cells[i].m_vPos[0], xs[i / 2]) << i;
        EXPECT_EQ(house->m_Cells[i].m_vPos[2], zs[i % 2]) << i;
    }
    EXPECT_EQ(house->m_iHatchCell, 7);
    uint64_t found = 0;
    house->Command(Message("GetHatchGeom"), &found);
    EXPECT_EQ(found, hatch->GetRef());
    const float up[3] = {0, 300, 0};
    m_pCar->SetPos(up);
    // The hatch cell first, then in order; each reserved until freed.
    std::vector<int> handed;
    SCellRequest cell{};
    for (int i = 0; i < 9; ++i) {
        house->Command(Message("REQCELL"), &cell);
        handed.push_back(cell.m_iCell);
    }
    EXPECT_EQ(handed, (std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6, -1}));
    EXPECT_TRUE(house->ActorsEnteringExitingElevator());
    house->Command(Message("UNRESERVECELL"), reinterpret_cast<void*>(uintptr_t(2)));
    house->Command(Message("UNRESERVECELL"), reinterpret_cast<void*>(uintptr_t(99)));
    house->Command(Message("REQCELL"), &cell);
    EXPECT_EQ(cell.m_iCell, 2);
    EXPECT_EQ(cell.m_vPosition[0], 60.0f);
    EXPECT_EQ(cell.m_vPosition[1], 300.0f);
    EXPECT_EQ(cell.m_vPosition[2], 60.0f);
}

TEST_F(ElevatorTrips, ACarWhoseSizeIsNoPlainNumberHasNoCells)
{
    for (const float bad : {std::nanf(""), 2.0e6f, -2.0e6f}) {
        CElevatorHouse* house = Car(1.0f, 0, bad, 170.0f);
        house->InitCells();
        EXPECT_EQ(house->m_Cells.m_iCount, 0) << bad;
        m_pCar->Delete();
    }
    // A narrow car of plain numbers still has its one column of cells at x 0.
    CElevatorHouse* narrow = Car(1.0f, 0, 100.0f, 170.0f);
    narrow->InitCells();
    EXPECT_EQ(narrow->m_Cells.m_iCount, 2);
}

TEST_F(ElevatorTrips, OnlyCellsTheNavigationReachesAreKept)
{
    // The grid's floor is x 0 .. 800, z 0 .. 600; a car at x 700 reaches past it with its cells at
    // x 880, which go; the last cell takes each gone one's place.
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    m_pDb->m_pPathFinder = nav.get();
    CElevatorHouse* house = Car(1.0f, 0, 290.0f, 170.0f);
    const float at[3] = {700, 0, 300};
    m_pCar->SetPos(at);
    house->InitCells();
    m_pDb->m_pPathFinder = nullptr;
    std::vector<std::pair<float, float>> cells;
    for (int i = 0; i < house->m_Cells.m_iCount; ++i)
        cells.emplace_back(house->m_Cells[i].m_vPos[0], house->m_Cells[i].m_vPos[2]);
    const std::vector<std::pair<float, float>> kept = {{-180, -60}, {-180, 60}, {60, 60}, {60, -60}, {-60, 60}, {-60, -60}};
    EXPECT_EQ(cells, kept);
}

}  // namespace
