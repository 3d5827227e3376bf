// The elevator kit scene: the car, its panel and its button read their level data and find each
// other; a trip called by the button closes the doors, lands on 600 and opens them there; a save
// made mid-trip restores the trip, which lands the same.
#include "game/objects/door.h"
#include "game/objects/elevator.h"
#include "game/objects/elevatorpanel.h"
#include "game/objects/keycardreader.h"

#include "engine/events/action.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

class ElevatorScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("elevatorscene.py'", "ElevatorScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        m_System.m_FrameTime.secs = 1024;
    }
    CElevatorHouse* House()
    {
        ZGEOM* car = m_pDb->m_pRoot->FindGeom("Shaft\\Car");
        return car ? static_cast<CElevatorHouse*>(car->FindEvent("ElevatorHouse")) : nullptr;
    }
    CDoorBase* Door(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        return geom ? static_cast<CDoorBase*>(geom->FindEvent("SingleDoor")) : nullptr;
    }
    unsigned long Ref(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        return geom ? geom->GetRef() : 0;
    }
    float Height()
    {
        float p[3] = {};
        m_pDb->m_pRoot->FindGeom("Shaft\\Car")->GetPos(p);
        return p[1];
    }
    // Frames of 1/30 s for the car and the shaft's doors, until the car is in `state`.
    int Until(EELEVATORSTATE state, int limit)
    {
        int n = 0;
        for (; n < limit && House()->m_eState != state; ++n) {
            m_System.m_FrameTime.secs += 34;
            m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
            House()->FrameUpdate();
            for (const char* path : {"Shaft\\Car\\CarDoor", "Shaft\\Door0", "Shaft\\Door600"})
                if (CDoorBase* door = Door(path))
                    door->FrameUpdate();
        }
        return n;
    }
};

TEST_F(ElevatorScene, TheCarReadsItsLevelDataAndFindsItsDoors)
{
    CElevatorHouse* house = House();
    ASSERT_NE(house, nullptr);
    EXPECT_FLOAT_EQ(house->m_fSpeed, 2.0f);
    EXPECT_EQ(house->m_iSlowDownDistance, 300);
    EXPECT_EQ(house->m_Doors.Count(), 3);
    EXPECT_EQ(house->m_msgMoveTo, g_pEngineData->RegisterZMsg("CallCar", 0, nullptr, 0));
    EXPECT_EQ(house->m_msgStop, g_pEngineData->RegisterZMsg("StopCar", 0, nullptr, 0));
    EXPECT_EQ(house->m_eElevatorType, E_NORMAL);
    EXPECT_EQ(static_cast<unsigned long>(house->m_rCarDoor), Ref("Shaft\\Car\\CarDoor"));
    EXPECT_EQ(static_cast<unsigned long>(Door("Shaft\\Door0")->m_rLinkedDoor), Ref("Shaft\\Car\\CarDoor"));
    EXPECT_TRUE(house->DoorsClosed());
    // The shaft's room names its car.
    unsigned long shaftCar = 0;
    ZGEOM* shaft = m_pDb->m_pRoot->FindGeom("Shaft");
    ASSERT_NE(shaft->FindEvent("ElevatorShaft"), nullptr);
    shaft->SendCommand(shaft, g_pEngineData->RegisterZMsg("GETELEVATORHOUSE", 0, nullptr, 0), &shaftCar);
    EXPECT_EQ(shaftCar, Ref("Shaft\\Car"));
    // The panel took its floors from the list, the roof first, after the door entry; the button
    // knows its car.
    ZGEOM* panelHost = m_pDb->m_pRoot->FindGeom("Shaft\\Car\\Panel");
    ASSERT_NE(panelHost, nullptr);
    auto* panel = static_cast<CElevatorPanel*>(panelHost->FindEvent("ElevatorPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->m_nFloors, 3);
    EXPECT_EQ(panel->m_aFloors[0].m_rTarget, 0u);
    EXPECT_EQ(panel->m_aFloors[1].m_rTarget, Ref("Shaft\\Floor600"));
    EXPECT_EQ(panel->m_aFloors[2].m_rTarget, Ref("Shaft\\Floor0"));
    EXPECT_EQ(static_cast<unsigned long>(house->m_rPanel), panelHost->GetRef());
    ZGEOM* buttonHost = m_pDb->m_pRoot->FindGeom("Shaft\\Button600");
    auto* button = static_cast<CElevatorButton*>(buttonHost->FindEvent("ElevatorButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<unsigned long>(button->m_rElevator), Ref("Shaft\\Car"));
    EXPECT_EQ(static_cast<unsigned long>(button->m_rTarget), Ref("Shaft\\Floor600"));
    // The button's reader took it over and offers its own action while the car is elsewhere.
    auto* reader = static_cast<CKeycardReader*>(buttonHost->FindEvent("KeycardReader"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(static_cast<unsigned long>(button->m_rKeycardReader), buttonHost->GetRef());
    EXPECT_EQ(reader->m_eControlledObjectType, eElevator);
    EXPECT_EQ(reader->m_msgOperate, g_pEngineData->RegisterZMsg("PushButton", 0, nullptr, 0));
    ASSERT_NE(reader->m_pAction, nullptr);
    EXPECT_FALSE(reader->m_pAction->IsHidden());
    ASSERT_NE(button->m_pAction, nullptr);
    EXPECT_TRUE(button->m_pAction->IsHidden());
}

TEST_F(ElevatorScene, AButtonsTripLandsOnTheUpperFloorAndAMidTripSaveRestoresIt)
{
    CElevatorHouse* house = House();
    ASSERT_NE(house, nullptr);
    ZGEOM* button = m_pDb->m_pRoot->FindGeom("Shaft\\Button600");
    ASSERT_NE(button, nullptr);
    button->SendCommand(button, g_pEngineData->RegisterZMsg("PushButton", 0, nullptr, 0), nullptr);
    ASSERT_LT(Until(ES_MOVING_UP, 200), 200);
    Until(ES_ARRIVED, 60);  // two seconds of travel at full speed
    ASSERT_EQ(house->m_eState, ES_MOVING_UP);
    const float mid = Height();
    ASSERT_GT(mid, 100.0f);
    ASSERT_LT(mid, 600.0f);

    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    house = House();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->m_eState, ES_MOVING_UP);
    EXPECT_FLOAT_EQ(Height(), mid);
    EXPECT_EQ(static_cast<unsigned long>(house->m_rTarget), Ref("Shaft\\Floor600"));
    EXPECT_FLOAT_EQ(house->m_vTargetPos[1], 600.0f);
    EXPECT_NE(house->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);

    Until(ES_STOPPED, 600);
    EXPECT_EQ(house->m_eState, ES_STOPPED);
    EXPECT_EQ(Height(), 600.0f);
    // The upper landing door opened with the car door; the lower one stayed closed.
    EXPECT_NE(Door("Shaft\\Door600")->m_eDoorState, DS_CLOSED);
    EXPECT_EQ(Door("Shaft\\Door0")->m_eDoorState, DS_CLOSED);
}

}  // namespace
