// A car's saved state: a busy car reads back what it saved, and what no car can hold (requests
// naming a gone target or an unknown kind, a hatch cell past the cells, an unknown state) is
// dropped with one line each.
#include "game/objects/elevator.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ElevatorSave : public kvntest::SavedRecordTest {
protected:
    CElevatorHouse* Car()
    {
        ZGROUP* car = Group(m_pRoot, "Car");
        const float size[3] = {290, 100, 170};
        car->m_pBaseGeom->SetSize(size);
        return static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
    }
    // Written with tags only.
    static std::string Save(ZSerializable& object)
    {
        return kvntest::SaveRecord("Event", object, ISerializerStream::CONTENT_SAVEGAME, ISerializerStream::TYPE_TAGS);
    }
};

TEST_F(ElevatorSave, ABusyCarReadsBackWhatItSaved)
{
    CElevatorHouse* car = Car();
    ZGEOM* floor = Object(m_pRoot, "Floor");
    ZGEOM* guard = Object(m_pRoot, "Guard");
    car->m_eState = ES_MOVING_DOWN;
    car->m_rTarget = floor->GetRef();
    car->m_vTargetPos[1] = -300.0f;
    ASSERT_TRUE(car->m_Requests.PlaceActorRequest(guard, floor->GetRef()));
    car->m_Requests.PlaceTeskerRequest(floor->GetRef());
    car->m_Cells[2].m_bReserved = 1;
    car->m_iHatchCell = 5;
    car->m_fDoorWaitTime = 5.0f;
    car->m_tStopped = 4096;
    const std::string first = Save(*car);
    const ZGEOMREF savedHouse = car->m_Requests.m_rHouse;
    CElevatorHouse* copy = Car();
    Load(first, *copy);
    // The queue belongs to the car that read it; otherwise the same bytes again.
    EXPECT_EQ(static_cast<uint64_t>(copy->m_Requests.m_rHouse), copy->m_pGeom->GetRef());
    copy->m_Requests.m_rHouse = savedHouse;
    EXPECT_EQ(Save(*copy), first);
    EXPECT_EQ(copy->m_eState, ES_MOVING_DOWN);
    EXPECT_EQ(copy->m_Requests.m_ActorRequests.m_iCount, 1);
    EXPECT_EQ(copy->m_Requests.m_ActorRequests[0].m_rActor, guard->GetRef());
    EXPECT_EQ(copy->m_Requests.m_TeskerRequest.m_rTarget, floor->GetRef());
    EXPECT_EQ(copy->m_Cells.m_iCount, 8);
    EXPECT_EQ(copy->m_Cells[2].m_bReserved, 1);
    EXPECT_EQ(copy->m_iHatchCell, 5);
    EXPECT_NE(copy->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

TEST_F(ElevatorSave, WhatNoCarCanHoldIsDroppedWithOneLine)
{
    CElevatorHouse* car = Car();
    ZGEOM* floor = Object(m_pRoot, "Floor");
    ZGEOM* gone = Object(m_pRoot, "Gone");
    const uint64_t goneRef = gone->GetRef();
    ZGEOM* guards[3] = {Object(m_pRoot, "G0"), Object(m_pRoot, "G1"), Object(m_pRoot, "G2")};
    for (ZGEOM* guard : guards)
        ASSERT_TRUE(car->m_Requests.PlaceActorRequest(guard, floor->GetRef()));
    car->m_Requests.m_ActorRequests[0].m_rTarget = goneRef;
    car->m_Requests.m_ActorRequests[2].m_iKind = 7;
    car->m_Requests.PlaceTeskerRequest(goneRef);
    car->m_iHatchCell = 8;
    car->m_eState = EELEVATORSTATE(9);
    gone->Delete();
    const std::string bytes = Save(*car);
    kvntest::ScriptLogCapture log;
    CElevatorHouse* copy = Car();
    Load(bytes, *copy);
    EXPECT_EQ(copy->m_Requests.m_ActorRequests.m_iCount, 1);
    EXPECT_EQ(copy->m_Requests.m_ActorRequests[0].m_rActor, guards[1]->GetRef());
    EXPECT_FALSE(copy->m_Requests.IsTeskerRequestPresent());
    EXPECT_EQ(copy->m_iHatchCell, -1);
    EXPECT_EQ(copy->m_eState, ES_STOPPED);
    int lines = 0;
    for (const auto& line : log.m_Lines)
        lines += line.second.rfind("elevators: Car: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 3) << (log.m_Lines.empty() ? "" : log.m_Lines[0].second);
}

// A scene's car whose type names no kind of car (as read from its level data) is a normal car,
// held to a normal car's speed.
TEST_F(ElevatorSave, AnUnknownTypeIsANormalCar)
{
    CElevatorHouse* car = Car();
    car->m_eElevatorType = EElevatorType(36);
    car->m_fSpeed = 350.0f;
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SCENEPROPERTIES,
                             false);
        writer.End();
    }
    ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
    ZPackedInput scene(in, nullptr);
    kvntest::ScriptLogCapture log;
    car->PostLoad(scene);
    EXPECT_EQ(car->m_eElevatorType, E_NORMAL);
    EXPECT_FLOAT_EQ(car->m_fSpeed, 3.0f);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0].second, "elevators: Car: type 36 unknown, a normal car");
}

}  // namespace
