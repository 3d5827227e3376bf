// A guard's round trip in a real car: the car lets him in when it stands at his floor (state 2),
// hands him a cell, carries him as its child to the floor of his path's exit and tells him of the
// arrival (state 4); he walks out there and the car forgets him.
#include "game/objects/elevator.h"
#include "game/objects/elevatorpanel.h"
#include "game/objects/elevatorrecords.h"

#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlocomotion.h"
#include "engine/actors/humanboid.h"
#include "engine/scene/messageresolver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ElevatorRide : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The car: a group at the low floor, half size (100, 100, 170), two cells at x 0.
        m_pCar = Group(m_pRoot, "Car");
        const float cen[3] = {0, 100, 0}, size[3] = {100, 100, 170};
        m_pCar->m_pBaseGeom->SetCen(cen);
        m_pCar->m_pBaseGeom->SetSize(size);
        m_pHouse = static_cast<CElevatorHouse*>(m_pCar->AddEvent("ZGEOM_ElevatorHouse"));
        m_pHouse->m_fSpeed = 3.0f;
        m_pHouse->m_msgMoveTo = m_pDb->RegisterZMsg("CallCar", 0, nullptr, 0);
        m_pHouse->InitCells();
        // The floors the car serves, known through its panel: 0 and 600.
        m_pLow = Floor("Low", 0.0f);
        m_pHigh = Floor("High", 600.0f);
        ZGEOM* host = Object(m_pCar, "Panel");
        auto* panel = static_cast<CElevatorPanel*>(host->AddEvent("ElevatorPanel"));
        panel->m_rElevator = m_pCar->GetRef();
        panel->AddFloor(1.0, m_pHigh->GetRef(), "High");
        panel->AddFloor(2.0, m_pLow->GetRef(), "Low");
        m_pHouse->Command(m_pDb->RegisterZMsg("REGISTERPANEL", 0, nullptr, 0),
                          reinterpret_cast<void*>(uintptr_t(host->GetRef())));
        m_Game.AddElevator(m_pCar->GetRef());

        // The guard's path: up to the car (-150), into it (0), out at the high floor (150) and on.
        m_pActor = Actor<ZTK3Actor>("guard");
        m_pActor->SetMore2(ZTK3Actor::kMore2ElevatorTracking, true);
        m_pActor->m_Path = PF4::ZPath(m_aBuffer, 8);
        const float path[5][3] = {{-300, 0, 0}, {-150, 0, 0}, {0, 0, 0}, {150, 600, 0}, {300, 600, 0}};
        for (const auto& at : path)
            m_pActor->m_Path.AddVertex(at);
        m_pActor->m_ProgramQue[0] = {0, 1, 0, 0};
        m_pActor->m_ProgramQue[1] = {1, 1, 7, 8};
        m_pActor->m_ProgramQue[2] = {2, 2, 9, 6};
        m_pActor->m_ProgramQue[3] = {3, 3, 8, 9};
        m_pActor->m_ProgramQue[4] = {3, 4, 0, 0};
        m_pActor->m_iProgramQueSize = 5;
        m_pActor->m_iQuePos = 1;
        Place(m_pActor, -160, 0, 0);
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    ZGEOM* Floor(const char* name, float y)
    {
        ZGEOM* floor = Object(m_pRoot, name);
        const float at[3] = {0, y, 0};
        floor->SetPos(at);
        return floor;
    }
    // One frame of 1/32 s: the car, then the guard's car check and the running program.
    void Frame(Locomotion::ZState& program)
    {
        Step(32);
        m_pHouse->FrameUpdate();
        m_pActor->UpdateElevatorState(true);
        m_pActor->UpdateAttachDetachElevator();
        program.UpdatePosition(m_pActor, 1.0f / 32.0f);
        EngineGeomControl.UpdateMovedGeoms();
    }
    void Root(float* p) const
    {
        float m[9];
        m_pActor->GetActorRootTM(m, p);
    }
    sUseElevatorInfo& Info() { return m_pActor->m_UseElevatorInfo; }

    ZGROUP* m_pCar = nullptr;
    CElevatorHouse* m_pHouse = nullptr;
    ZGEOM* m_pLow = nullptr;
    ZGEOM* m_pHigh = nullptr;
    ZTK3Actor* m_pActor = nullptr;
    PF4::ZDataRef m_aBuffer[8];
    Locomotion::ZEnterElevator m_Enter;
    Locomotion::ZTravelInElevator m_Travel;
    Locomotion::ZExitElevator m_Exit;
};

TEST_F(ElevatorRide, TheCarLetsTheGuardInCarriesHimUpAndTellsHimHeHasArrived)
{
    // The request: the guard's own floor, found by the car's panel.
    ASSERT_TRUE(m_Enter.TakeControl(m_pActor, true));
    EXPECT_EQ(Info().eAEState, 1u);
    EXPECT_EQ(Info().rElevator, m_pCar->GetRef());
    EXPECT_EQ(Info().rFrom, m_pLow->GetRef());
    EXPECT_EQ(m_pHouse->m_Requests.m_ActorRequests.m_iCount, 1);

    // The car stands at his floor: it opens and lets him in; he is given a cell and walks to it.
    int frames = 0;
    while (Info().eAEState == 1 && frames < 100) {
        Frame(m_Enter);
        ++frames;
    }
    ASSERT_EQ(Info().eAEState, 2u) << "the car never let him in";
    EXPECT_EQ(m_pHouse->m_eState, ES_STOPPED);
    frames = 0;
    while (Info().eAEState == 2 && frames < 200) {
        Frame(m_Enter);
        ++frames;
    }
    ASSERT_EQ(Info().eAEState, 3u) << "never inside his cell";
    EXPECT_TRUE(m_Enter.ReleaseControl(m_pActor, false));
    EXPECT_FALSE(m_pHouse->ActorsEnteringExitingElevator()) << "the cell is given back";
    float root[3];
    Root(root);
    EXPECT_LT(std::hypot(root[0] - Info().vLinkEndPos[0], root[2] - Info().vLinkEndPos[2]), 30.0f);
    // The cell he stands in is his: the next one asking gets the other.
    SCellRequest other{};
    m_pHouse->Command(m_pDb->RegisterZMsg("REQCELL", 0, nullptr, 0), &other);
    EXPECT_EQ(other.m_iCell, 1) << "a cell with a guard standing in it is not free";
    m_pHouse->Command(m_pDb->RegisterZMsg("UNRESERVECELL", 0, nullptr, 0), reinterpret_cast<void*>(uintptr_t(1)));

    // Riding: he asks for the floor of his exit; the car takes him there as its child.
    m_pActor->m_iQuePos = 2;
    ASSERT_TRUE(m_Travel.TakeControl(m_pActor, true));
    EXPECT_EQ(Info().rFrom, m_pHigh->GetRef());
    frames = 0;
    while (Info().eAEState == 3 && frames < 32 * 30) {
        Frame(m_Travel);
        ++frames;
        if (m_pHouse->m_eState == ES_MOVING_UP) {
            EXPECT_EQ(m_pActor->m_rInElevator, m_pCar->GetRef());
            ASSERT_EQ(m_pActor->ParentGroup()->ParentGroup(), m_pCar) << "riding as the car's child";
            Root(root);
            ASSERT_NEAR(root[1], m_pHouse->CarHeight() + m_pHouse->m_fPivotDelta, 1e-3f) << "on the car's floor";
        }
    }
    ASSERT_EQ(Info().eAEState, 4u) << "the car never told him of the arrival";
    EXPECT_FLOAT_EQ(m_pHouse->CarHeight(), 600.0f);
    Root(root);
    EXPECT_NEAR(root[1], 600.0f + m_pHouse->m_fPivotDelta, 1e-3f) << "carried up with the car";
    ASSERT_TRUE(m_Travel.ReleaseControl(m_pActor, false));
    EXPECT_EQ(m_pActor->m_iQuePos, 2);

    // Leaving: he walks out to the node after the exit; the car waits while he does.
    m_pActor->m_iQuePos = 3;
    ASSERT_TRUE(m_Exit.TakeControl(m_pActor, true));
    bool heldForHim = false;
    frames = 0;
    while (Info().eAEState == 4 && frames < 200) {
        Frame(m_Exit);
        heldForHim = heldForHim || (Info().bMoving && m_pHouse->ActorsEnteringExitingElevator());
        ++frames;
    }
    EXPECT_TRUE(heldForHim) << "the car must see him walking out";
    EXPECT_EQ(Info().eAEState, 0u);
    EXPECT_EQ(Info().rElevator, 0u);
    EXPECT_TRUE(m_Exit.ReleaseControl(m_pActor, false));
    Root(root);
    EXPECT_FLOAT_EQ(root[0], 150.0f) << "placed on the node after the exit";
    EXPECT_NEAR(root[1], 600.0f, 1e-3f);
    Frame(m_Exit);
    EXPECT_EQ(m_pActor->m_rInElevator, 0u);
    EXPECT_NE(m_pActor->ParentGroup()->ParentGroup(), m_pCar) << "no longer the car's child";
}

TEST_F(ElevatorRide, ACellIsTakenByWhereTheRiderStandsInTheCarNotInHisOwnGroup)
{
    // The car away from the origin; the guard stands in its second cell (car point 0, -60).
    const float away[3] = {1000, 0, 400};
    m_pCar->SetPos(away);
    EngineGeomControl.UpdateMovedGeoms();
    Place(m_pActor, 1000, 0, 340);
    m_pActor->UpdateElevatorState(true);
    m_pActor->UpdateAttachDetachElevator();
    EngineGeomControl.UpdateMovedGeoms();
    ASSERT_EQ(m_pActor->ParentGroup()->ParentGroup(), m_pCar);
    SCellRequest cell{};
    m_pHouse->Command(m_pDb->RegisterZMsg("REQCELL", 0, nullptr, 0), &cell);
    EXPECT_EQ(cell.m_iCell, 0) << "his cell is taken";
    EXPECT_FLOAT_EQ(cell.m_vPosition[0], 1000.0f);
    EXPECT_FLOAT_EQ(cell.m_vPosition[2], 460.0f);
}

}  // namespace
