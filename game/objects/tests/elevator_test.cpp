// The property lists of the car, its queue, the button, panel, target and shaft and the keycard
// reader carry the streams the scene kit's tables give them. Elevator cars: a car registers with the game data at Init2 and is found by the horizontal
// distance within at least 1000 units; it answers its vertical movement, its hatch and its bound,
// whose box reaches over the roof of a car with a hatch.
#include "game/objects/elevator.h"
#include "game/objects/elevatorpanel.h"
#include "game/objects/keycardreader.h"
#include "game/objects/zelevatorbound.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class ElevatorCars : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        g_pGameData = &m_Data;
    }
    void TearDown() override
    {
        DeleteScene();
        g_pGameData = nullptr;
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // A car group at the origin with a hatch on its roof and its routine raised.
    ZGROUP* Car(const char* name)
    {
        ZGROUP* car = Group(m_pRoot, name);
        Object(car, "Hatch");
        m_pHouse = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
        return car;
    }
    unsigned short Message(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }

    ZTK3GameData m_Data;
    CElevatorHouse* m_pHouse = nullptr;
};

}  // namespace

TEST_F(ElevatorCars, ACarRegistersAndIsFoundByItsHorizontalDistance)
{
    ZGROUP* car = Car("Car");
    ASSERT_NE(m_pHouse, nullptr);
    EXPECT_EQ(m_pHouse->GetEventPriority(), 2);
    kvntest::STestGeom* above = Object(m_pRoot, "Above");
    const float high[3] = {300, 1500, 0};
    above->SetPos(high);
    // 1500 higher up but 300 to the side: the car is found, even with a smaller radius.
    EXPECT_EQ(m_Data.FindClosestElevator(above->GetRef(), 10.0f), car->GetRef());
    const float far[3] = {1000, 0, 0};
    above->SetPos(far);
    EXPECT_EQ(m_Data.FindClosestElevator(above->GetRef(), 1000.0f), 0u);
    EXPECT_EQ(m_Data.FindClosestElevator(above->GetRef(), 1001.0f), car->GetRef());
}

TEST_F(ElevatorCars, ACarAnswersItsMovementAndItsHatch)
{
    ZGROUP* car = Car("Car");
    ASSERT_NE(m_pHouse, nullptr);
    m_pHouse->FrameUpdate();
    const float up[3] = {0, 12, 0};
    car->SetPos(up);
    m_pHouse->FrameUpdate();
    float delta = 0.0f;
    m_pRoot->SendCommand(car, Message("RequestDeltaY"), &delta);
    EXPECT_FLOAT_EQ(delta, 12.0f);
    uint64_t hatch = 0;
    m_pRoot->SendCommand(car, Message("GetHatchGeom"), &hatch);
    ASSERT_NE(hatch, 0u);
    EXPECT_STREQ(ZGEOM::RefToPtr(static_cast<unsigned long>(hatch))->GetName(), "Hatch");
    ZGEOM* bound = car;
    m_pRoot->SendCommand(car, Message("GETELEVBOUND"), &bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(ElevatorCars, TheBoundReachesOverTheRoofAndMarksTheHatchRegion)
{
    for (const bool withHatch : {true, false}) {
        ZGROUP* car = Group(m_pRoot, "Car");
        if (withHatch)
            Object(Group(car, "Roof"), "RoofHatch");
        auto* bound = static_cast<ZELEVATORBOUND*>(car->CreateGeom("Bound", ZELEVATORBOUND::kClass, false));
        ASSERT_NE(bound, nullptr);
        m_pHouse = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
        EXPECT_EQ(bound->GetBoundTreeType(), -1);
        // Without a mesh the standard box is 50 each way about the origin.
        bound->CalcCenSize();
        float cen[3], size[3];
        bound->m_pBaseGeom->GetCen(cen);
        bound->m_pBaseGeom->GetSize(size);
        EXPECT_FLOAT_EQ(cen[1], withHatch ? 50.0f : 0.0f);
        EXPECT_FLOAT_EQ(size[1], withHatch ? 100.0f : 50.0f);
        EXPECT_FLOAT_EQ(size[0], 50.0f);
        EXPECT_FLOAT_EQ(bound->m_vHatchHalfSize[1], withHatch ? 50.0f : 0.0f);
        EXPECT_FLOAT_EQ(bound->m_vHatchHalfSize[0], withHatch ? 50.0f : 0.0f);
        EXPECT_FLOAT_EQ(bound->m_vHatchCentre[1], withHatch ? 150.0f : 0.0f);
        ZGEOM* answer = nullptr;
        m_pRoot->SendCommand(car, Message("GETELEVBOUND"), &answer);
        EXPECT_EQ(answer, bound);
        car->Delete();
    }
}

TEST(ElevatorLists, EveryEntryIsInTheStreamsTheKitWritesItIn)
{
    // By stream kind: 1 scene, 2 save, 3 both.
    const auto kinds = [](const RTP::ZPropertyInfo& info) {
        std::string out;
        for (const RTP::ZPropertyBase* p = info.m_pFirst; p; p = p->m_pNext)
            out += char('0' + p->m_lMask);
        return out;
    };
    const std::string ours = kinds(CElevatorHouse::Info) + " " + kinds(CRequestElevatorManager::Info) + " " +
                             kinds(CElevatorButton::Info) + " " + kinds(CElevatorPanel::Info) + " " +
                             kinds(CElevatorTarget::Info) + " " + kinds(CElevatorShaft::Info) + " " +
                             kinds(CKeycardReader::Info) + "\n";
    kvntest::SProcessResult kit = kvntest::RunPython(
        {"-c", "import sys; sys.path.insert(0, sys.argv[1]); import scenekit as s; "
               "print(' '.join(''.join({'scene': '1', 'save': '2', 'both': '3'}[e[2]] for e in t) for t in ("
               "s.ELEVATOR_HOUSE_ENTRIES, s.ELEVATOR_QUEUE_ENTRIES, s.ELEVATOR_BUTTON_ENTRIES, s.ELEVATOR_PANEL_ENTRIES, "
               "s.ELEVATOR_TARGET_ENTRIES, s.ELEVATOR_SHAFT_ENTRIES, s.KEYCARD_READER_ENTRIES)))",
         kvntest::FixturePath("scenekit")});
    ASSERT_EQ(kit.exitCode, 0) << kit.err;
    EXPECT_EQ(ours, kit.out);
}
