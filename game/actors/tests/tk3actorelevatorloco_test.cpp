// The elevator programs through one round trip on a car that answers like the game's cars: the
// request and the wait (asked again after 10 s), no free cell (back to waiting), walking into the
// cell, the destination floor, the arrival and walking out, the record cleared; nothing taken up
// while a saved game is restored.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlocomotion.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zstdobj.h"
#include "game/objects/elevatorrecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A car: answers the floor of a position (its height + 1000), a cell while one is free, and
// notes what it is told.
class SFakeCar : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003D4;
    int ClassCommand(unsigned short id, void* data) override
    {
        auto is = [&](const char* name) { return id == g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); };
        if (is("RequestFloorDef") && data) {
            auto* q = static_cast<SFloorDefQuery*>(data);
            q->m_rTarget = uint64_t(1000 + int(q->m_vPosition[1]));
            m_Log.push_back("RequestFloorDef");
        } else if (is("ActorRequestElevator") && data) {
            SActorElevatorRequest r;
            std::memcpy(&r, data, sizeof r);
            m_Log.push_back("ActorRequestElevator " + std::to_string(r.m_rTarget));
        } else if (is("GetHatchGeom") && data) {
            const uint64_t none = 0;
            std::memcpy(data, &none, sizeof none);
        } else if (is("REQCELL") && data) {
            auto* cell = static_cast<SCellRequest*>(data);
            cell->m_iCell = m_bFree ? 2 : -1;
            const float at[3] = {10.0f, 0.0f, 0.0f};
            std::memcpy(cell->m_vPosition, at, sizeof at);
            m_Log.push_back(m_bFree ? "REQCELL 2" : "REQCELL none");
        } else if (is("UNRESERVECELL")) {
            m_Log.push_back("UNRESERVECELL " + std::to_string(reinterpret_cast<uintptr_t>(data)));
        }
        return ZSTDOBJ::ClassCommand(id, data);
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        out.swap(m_Log);
        return out;
    }
    std::vector<std::string> m_Log;
    bool m_bFree = true;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SFakeCar, kvntest::SFakeCar::kClass, "ZSTDOBJ")

namespace {

using Strings = std::vector<std::string>;
const bool s_bFakeCarRegistered = ZRegisterGeomClass<kvntest::SFakeCar>();

class TK3ElevatorLoco : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pCar = static_cast<kvntest::SFakeCar*>(m_pRoot->CreateGeom("Car", kvntest::SFakeCar::kClass, false));
        ASSERT_TRUE(m_pCar);
        m_Game.AddElevator(m_pCar->GetRef());
        m_pActor = Actor<ZTK3Actor>("guard");
        // The path: up to the car (-50), into it (0), out (50) and on (300).
        m_pActor->m_Path = PF4::ZPath(m_aBuffer, 8);
        for (float x : {-300.0f, -50.0f, 0.0f, 50.0f, 300.0f}) {
            const float at[3] = {x, 0.0f, 0.0f};
            m_pActor->m_Path.AddVertex(at);
        }
        m_pActor->m_ProgramQue[0] = {0, 1, 0, 0};
        m_pActor->m_ProgramQue[1] = {1, 1, 7, 8};
        m_pActor->m_ProgramQue[2] = {2, 2, 9, 6};
        m_pActor->m_ProgramQue[3] = {3, 3, 8, 9};
        m_pActor->m_ProgramQue[4] = {3, 4, 0, 0};
        m_pActor->m_ProgramQue[5] = {0, 0, 5, -1};
        m_pActor->m_iProgramQueSize = 6;
        m_pActor->m_iQuePos = 0;
        Place(m_pActor, -60, 0, 0);
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    void Remaining(float d)
    {
        ZHumanBoid* boid = m_pActor->m_pBoid;
        boid->m_eState = ZBoid::BOID_ACTIVE;
        const float target[3] = {-50.0f, 0.0f, 0.0f};
        std::memcpy(boid->m_CurrentTarget.m_vPos, target, sizeof target);
        boid->m_CurrentTarget.m_fRemaining = 0.0f;
        boid->m_Tracker[0] = boid->m_kPosition[0] = -50.0f - d;
        boid->m_Tracker[2] = boid->m_kPosition[2] = 0.0f;
    }
    sUseElevatorInfo& Info() { return m_pActor->m_UseElevatorInfo; }

    kvntest::SFakeCar* m_pCar = nullptr;
    ZTK3Actor* m_pActor = nullptr;
    PF4::ZDataRef m_aBuffer[8];
    Locomotion::ZEnterElevator m_Enter;
    Locomotion::ZTravelInElevator m_Travel;
    Locomotion::ZExitElevator m_Exit;
};

TEST_F(TK3ElevatorLoco, ARoundTripGoesThroughTheStatesAndClearsTheRecord)
{
    // Walking up: control within 40 of the car's path node.
    Remaining(60.0f);
    EXPECT_FALSE(m_Enter.TakeControl(m_pActor, false));
    Remaining(39.0f);
    ASSERT_TRUE(m_Enter.TakeControl(m_pActor, false));
    EXPECT_EQ(Info().eAEState, 1u);
    EXPECT_EQ(Info().rElevator, m_pCar->GetRef());
    EXPECT_EQ(Info().rFrom, 1000u);
    EXPECT_EQ(Info().nCellIdx, -1);
    EXPECT_FLOAT_EQ(Info().vLinkEndPos[0], 25.0f) << "half the segment beyond the car's node without a hatch";
    EXPECT_EQ(m_pCar->Log(), (Strings{"RequestFloorDef", "ActorRequestElevator 1000"}));
    m_pActor->m_iQuePos = 1;

    // Waiting: the request is made again once 10 s (10240 ticks) have passed since a cell was asked.
    Info().eAEState = 2;  // the car has come
    m_pCar->m_bFree = false;
    m_Enter.UpdatePosition(m_pActor, 0.05f);
    EXPECT_EQ(Info().eAEState, 1u) << "no free cell: back to waiting";
    EXPECT_EQ(m_pCar->Log(), Strings{"REQCELL none"});
    const int32_t asked = Info().tRequest.secs;
    EXPECT_NE(asked, 0);
    Step(10240);
    m_Enter.UpdatePosition(m_pActor, 0.05f);
    EXPECT_TRUE(m_pCar->Log().empty()) << "not before 10 s";
    Step(1);
    m_Enter.UpdatePosition(m_pActor, 0.05f);
    EXPECT_EQ(m_pCar->Log(), (Strings{"RequestFloorDef", "ActorRequestElevator 1000"}));
    EXPECT_EQ(Info().tRequest.secs, 0);

    // Let in: a cell is reserved and walked to; within 30 of it the actor is inside.
    Info().eAEState = 2;
    m_pCar->m_bFree = true;
    m_Enter.UpdatePosition(m_pActor, 0.05f);
    EXPECT_EQ(m_pCar->Log(), Strings{"REQCELL 2"});
    EXPECT_EQ(Info().nCellIdx, 2);
    EXPECT_TRUE(Info().bMoving);
    EXPECT_EQ(Info().eAEState, 2u);
    EXPECT_FALSE(m_Enter.ReleaseControl(m_pActor, false));
    Place(m_pActor, -19.0f, 0, 0);
    m_Enter.UpdatePosition(m_pActor, 0.05f);
    EXPECT_EQ(Info().eAEState, 3u) << "29 from the cell";
    EXPECT_EQ(Info().nCellIdx, -1);
    EXPECT_FALSE(Info().bMoving);
    EXPECT_EQ(m_pCar->Log(), Strings{"UNRESERVECELL 2"});
    EXPECT_TRUE(m_Enter.ReleaseControl(m_pActor, false));

    // Riding: the floor of the exit node is asked for; the car says when it has arrived.
    m_pActor->m_iQuePos = 2;
    m_pActor->m_pBoid->m_eState = ZBoid::BOID_ACTIVE;
    ASSERT_TRUE(m_Travel.TakeControl(m_pActor, true));
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_ANIMATED) << "the car carries the body, not the path";
    EXPECT_EQ(m_pCar->Log(), (Strings{"RequestFloorDef", "ActorRequestElevator 1000"}));
    EXPECT_FLOAT_EQ(Info().vLinkEndPos[0], 50.0f);
    EXPECT_FALSE(m_Travel.ReleaseControl(m_pActor, false));
    EXPECT_FALSE(m_Travel.Interruptable(m_pActor));
    Info().eAEState = 4;
    EXPECT_TRUE(m_Travel.ReleaseControl(m_pActor, false));
    EXPECT_EQ(m_pActor->m_iQuePos, 2) << "the exit entry follows at once";

    // Leaving: out to the node after the exit, then the record is cleared.
    m_pActor->m_pBoid->m_eState = ZBoid::BOID_ACTIVE;
    ASSERT_TRUE(m_Exit.TakeControl(m_pActor, true));
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_ANIMATED) << "walked out by the state itself";
    EXPECT_EQ(Info().eAEState, 4u);
    EXPECT_FLOAT_EQ(Info().vLinkEndPos[0], 50.0f);
    EXPECT_FALSE(m_Exit.ReleaseControl(m_pActor, false));
    m_Exit.UpdatePosition(m_pActor, 0.05f);
    EXPECT_TRUE(Info().bMoving);
    Place(m_pActor, 41.0f, 0, 0);
    m_Exit.UpdatePosition(m_pActor, 0.05f);
    EXPECT_EQ(Info().eAEState, 0u);
    EXPECT_EQ(Info().rElevator, 0u);
    float m[9], p[3];
    m_pActor->GetActorRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 50.0f) << "placed on the target";
    EXPECT_TRUE(m_Exit.ReleaseControl(m_pActor, false));
}

TEST_F(TK3ElevatorLoco, NothingIsTakenUpWhileASavedGameIsRestoredAndPushesMayBreakIn)
{
    Remaining(10.0f);
    g_pEngineData->m_bRestoringGame = true;
    EXPECT_FALSE(m_Enter.TakeControl(m_pActor, true));
    Info().eAEState = 3;
    EXPECT_FALSE(m_Travel.TakeControl(m_pActor, true));
    EXPECT_FALSE(m_Exit.TakeControl(m_pActor, true));
    g_pEngineData->m_bRestoringGame = false;
    EXPECT_TRUE(m_pCar->Log().empty());

    // In state 2 (walking in) only a push or a strangling breaks in.
    Info().eAEState = 2;
    EXPECT_FALSE(m_Enter.Interruptable(m_pActor));
    m_pActor->CreateActionDispatcher();
    ASSERT_TRUE(m_pActor->RunLnkAction(m_pActor->CreateLnkAction(0x2000000A)));
    EXPECT_TRUE(m_Enter.Interruptable(m_pActor));
    m_pActor->RemoveCurrentLnkAction();
    EXPECT_FALSE(m_Enter.Interruptable(m_pActor));
    Info().eAEState = 1;
    EXPECT_TRUE(m_Enter.Breakable(m_pActor));
    Info().eAEState = 4;
    EXPECT_FALSE(m_Exit.Interruptable(m_pActor));
    Info().eAEState = 3;
    EXPECT_TRUE(m_Exit.Interruptable(m_pActor));
}

// Walking out: an exit point the boid cannot reach straight (off the navigation mesh, in the gap
// between the car and the landing's mesh, which starts at x = 0) is pushed on along the way out
// by 0 to 14 units, one a try, and the first reachable point is taken; none within 14 leaves it.
// The actor stands in the car at x = -50 (off the mesh), its boid on the landing's edge.
TEST_F(TK3ElevatorLoco, AnUnreachableExitIsPushedOnByUpToFourteenUnits)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    m_pDb->m_pPathFinder = nav.get();
    ZHumanBoid* boid = m_pActor->m_pBoid;
    boid->m_pPathFinder = nav.get();
    const float edge[3] = {1.0f, 0.0f, 100.0f};
    ASSERT_TRUE(boid->TeleportPositionBoidOnly(edge));
    Place(m_pActor, -50.0f, 0.0f, 100.0f);
    const struct {
        float exitX;   // the exit point's x (z 100)
        float takenX;  // the point walked to
    } cases[] = {{50.0f, 50.0f},     // reachable: kept
                 {-5.5f, 0.5f},      // +6
                 {-13.5f, 0.5f},     // +14, the last try
                 {-14.5f, -14.5f}};  // none reachable: kept
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitX);
        Info() = sUseElevatorInfo();
        Info().eAEState = 4;
        Info().vLinkEndPos[0] = c.exitX;
        Info().vLinkEndPos[1] = 0.0f;
        Info().vLinkEndPos[2] = 100.0f;
        Locomotion::ZExitElevator::MoveActorOutElevator(m_pActor, 1.0f / 60.0f);
        EXPECT_NEAR(Info().vLinkEndPos[0], c.takenX, 1e-4f);
        EXPECT_NEAR(Info().vLinkEndPos[2], 100.0f, 1e-4f);
        EXPECT_TRUE(Info().bMoving) << "more than 10 off: it walks on";
        EXPECT_EQ(Info().eAEState, 4);
    }
    nav->RemoveNode(&m_pActor->m_EntityNode);
    boid->m_pPathFinder = nullptr;
    m_pDb->m_pPathFinder = nullptr;
}

// Into or out of a car the boid is set on the way between the mesh point and the actor: where a
// wall of the mesh (the grid's edges at x = 0 and z = 0, 600) stands between them, 0.7 of the
// free way from the mesh point; on a clear way it stays. The way runs level towards the actor's
// x and z: his height is no coordinate of it.
TEST_F(TK3ElevatorLoco, TheBoidIsSetShortOfAWallOnTheWayToTheActor)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    m_pDb->m_pPathFinder = nav.get();
    ZHumanBoid* boid = m_pActor->m_pBoid;
    boid->m_pPathFinder = nav.get();
    const float start[3] = {500.0f, 0.0f, 500.0f};
    const struct {
        float target[3], root[3];
        float free;  // the level way from the mesh point to the wall; 0: no wall
    } cases[] = {
        {{100, 0, 100}, {-100, 40, 100}, 100.1f},  // the wall at x = 0 (the probe starts 0.1 back)
        {{100, 0, 100}, {100, 0, 400}, 0.0f},      // clear
        {{100, 0, 500}, {100, 300, 700}, 100.1f},  // the wall at z = 600
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root[2]);
        ASSERT_TRUE(boid->TeleportPositionBoidOnly(start));
        Place(m_pActor, c.root[0], c.root[1], c.root[2]);
        float target[3] = {c.target[0], c.target[1], c.target[2]};
        TeleportActorBoidFromToElevator(target, m_pActor);
        float want[3] = {start[0], start[1], start[2]};
        if (c.free > 0.0f) {
            const float d[3] = {c.root[0] - c.target[0], c.root[1] - c.target[1], c.root[2] - c.target[2]};
            const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int k = 0; k < 3; ++k)
                want[k] = c.target[k] + d[k] * 0.7f * c.free / dist;
        }
        EXPECT_NEAR(boid->m_kPosition[0], want[0], 0.2f);
        EXPECT_NEAR(boid->m_kPosition[2], want[2], 0.2f);
    }
    nav->RemoveNode(&m_pActor->m_EntityNode);
    boid->m_pPathFinder = nullptr;
    m_pDb->m_pPathFinder = nullptr;
}

TEST_F(TK3ElevatorLoco, TheWayOutOfACarIsLevelAndAHundredBeyondTheActor)
{
    const struct {
        float root[3], car[3], target[3];
    } cases[] = {
        {{30, 0, 0}, {0, 0, 0}, {130, 0, 0}},
        {{30, 0, 0}, {0, -100, 0}, {130, 0, 0}},  // the car's root 100 below its floor
        {{0, 50, -40}, {0, 150, 0}, {0, 50, -140}},
        {{0, 10, 0}, {0, -100, 0}, {0, 10, 0}},  // right above the car's root: nowhere to go
    };
    for (const auto& c : cases) {
        float target[3];
        ElevatorLeavingPoint(c.root, c.car, target);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(target[i]));
            EXPECT_NEAR(target[i], c.target[i], 1e-3f) << c.root[0] << " " << c.car[1] << " " << i;
        }
    }
}

}  // namespace
