// The car's panel and call buttons: one action per floor from the highest down after the door's,
// their priorities and floor messages, none for the door of a food lift, no second action where
// one exists; the door entry only while the car stands; a call button's car at this floor.
#include "game/objects/elevator.h"
#include "game/objects/elevatorpanel.h"

#include "engine/foundation/proptemplate.h"
#include "engine/events/action.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for one car, its panel and its call buttons. Car() has to run before Panel(), because
// the panel's host is created inside m_pCar and the panel is given that car's ref.
class ElevatorPanels : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // Set before a test builds anything, since a car registers with the game data in its
        // Init2.
        g_pGameData = &m_Data;
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        // The scene goes first, while g_pGameData still points at m_Data; the pointer is then
        // cleared because m_Data dies with the fixture.
        DeleteScene();
        g_pGameData = nullptr;
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // Looks a message up by name; the tests rely on the same name giving the same number, whether
    // it is sent as a command or compared with an action's m_msgMessage.
    unsigned short Message(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    // The door is a plain object under the root; the car knows it only by the ref in m_Doors. With
    // withDoor false that list stays empty, which is what takes the door entry off a normal car's
    // panel.
    CElevatorHouse* Car(EElevatorType type, bool withDoor)
    {
        m_pCar = Group(m_pRoot, "Car");
        auto* house = static_cast<CElevatorHouse*>(m_pCar->AddEvent("ZGEOM_ElevatorHouse"));
        house->m_eElevatorType = type;
        house->m_msgMoveTo = Message("CallCar");
        if (withDoor)
            house->m_Doors.Add(Object(m_pRoot, "Door")->GetRef());
        return house;
    }
    // The name identifies the geometry, while the text goes into the routine's m_sName and is what
    // the panel shows as the action's name.
    ZGEOM* Floor(const char* name, float y, const char* text)
    {
        ZGEOM* target = Object(m_pRoot, name);
        const float at[3] = {0, y, 0};
        target->SetPos(at);
        auto* routine = static_cast<CElevatorTarget*>(target->AddEvent("ElevatorTarget"));
        routine->m_sName = text;
        return target;
    }
    // A panel in the car serving the floors at 0, 300 and 600 (listed from the lowest).
    CElevatorPanel* Panel()
    {
        auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Floors", ZLIST::m_OldClassInfo.m_lKey, false));
        m_pFloors[0] = Floor("F0", 0.0f, "Floor0");
        m_pFloors[1] = Floor("F300", 300.0f, "Floor300");
        m_pFloors[2] = Floor("F600", 600.0f, "Floor600");
        for (ZGEOM* floor : m_pFloors)
            list->AddGeom(floor);
        // A fourth floor, higher than the others but with an empty text. The expected lists have
        // no entry for it, so it must neither get an action nor shift the numbering of the named
        // floors.
        list->AddGeom(Floor("Nameless", 900.0f, ""));
        m_pHost = Object(m_pCar, "Panel");
        auto* panel = static_cast<CElevatorPanel*>(m_pHost->AddEvent("ElevatorPanel"));
        panel->m_rElevator = m_pCar->GetRef();
        panel->m_msgMoveTo = Message("CallCar");
        panel->m_pTargets = list;
        // The elevator, message and floor list are filled in only after AddEvent, so both steps
        // are called by hand here, once the fields they work from are set.
        panel->Init2();
        panel->InitTargets();
        return panel;
    }
    // Keeps the order in which the host returns its events, as the panel test compares the actions
    // with its expected lists by index. The cast relies on the event name "Action" alone.
    std::vector<ZAction*> Actions() const
    {
        std::vector<ZAction*> out;
        ZEventBase* events[64];
        const unsigned n = m_pHost->CollectEvents(events, 64);
        for (unsigned i = 0; i < n; ++i)
            if (const char* name = events[i]->EventName(); name && std::string(name) == "Action")
                out.push_back(static_cast<ZAction*>(events[i]));
        return out;
    }
    ZTK3GameData m_Data;
    ZGROUP* m_pCar = nullptr;
    ZGEOM* m_pHost = nullptr;
    // Lowest floor first, the reverse of the panel's order: entry 000 belongs to m_pFloors[2].
    ZGEOM* m_pFloors[3] = {};
};

// Priorities fall by 5 from 100 in the order of the entries. With a door entry at 100, Floor600
// gets 95; without one it gets 100 itself. The number in the floor messages ignores the door:
// Floor600 is 000 in each case.
TEST_F(ElevatorPanels, APanelOffersTheDoorThenTheFloorsFromTheHighest)
{
    struct SCase {
        EElevatorType type;
        bool door;
        std::vector<std::string> names;
        std::vector<int> priorities;
        std::vector<std::string> messages;
    };
    for (const SCase& c : {SCase{E_NORMAL, true, {"AllLevels/Actions/OpenDoor", "Floor600", "Floor300", "Floor0"},
                                 {100, 95, 90, 85},
                                 {"OPENELEVATORDOOR", "ElevatorPanelActivate000", "ElevatorPanelActivate001",
                                  "ElevatorPanelActivate002"}},
                           SCase{E_FOODELEVATOR, true, {"Floor600", "Floor300", "Floor0"}, {100, 95, 90},
                                 {"ElevatorPanelActivate000", "ElevatorPanelActivate001", "ElevatorPanelActivate002"}},
                           SCase{E_NORMAL, false, {"Floor600", "Floor300", "Floor0"}, {100, 95, 90},
                                 {"ElevatorPanelActivate000", "ElevatorPanelActivate001", "ElevatorPanelActivate002"}}}) {
        Car(c.type, c.door);
        CElevatorPanel* panel = Panel();
        // m_nFloors counts the door entry too: 4 for the normal car with a door, 3 for the other
        // two cases.
        ASSERT_EQ(panel->m_nFloors, int(c.names.size()));
        const std::vector<ZAction*> actions = Actions();
        ASSERT_EQ(actions.size(), c.names.size());
        for (size_t i = 0; i < actions.size(); ++i) {
            EXPECT_STREQ(actions[i]->m_strName.GetText(), c.names[i].c_str()) << i;
            EXPECT_EQ(actions[i]->m_iPriority, c.priorities[i]) << i;
            EXPECT_EQ(actions[i]->m_eType, AT_ELEVATORBUTTON);
            EXPECT_EQ(actions[i]->m_msgMessage, Message(c.messages[i].c_str())) << i;
        }
        // Built again, the actions it finds on its host are not added twice.
        panel->InitTargets();
        EXPECT_EQ(Actions().size(), c.names.size());
        DeleteScene();
        m_pRoot = nullptr;
        // The base class versions are called by name, so g_pGameData stays on m_Data between
        // cases. The closing SetUp also leaves the fixture's own TearDown a live setup after the
        // last case.
        GeomTest::TearDown();
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
}

TEST_F(ElevatorPanels, AFloorEntryCallsTheCarAndTheDoorEntryOnlyWhileItStands)
{
    CElevatorHouse* house = Car(E_NORMAL, true);
    CElevatorPanel* panel = Panel();
    // The car holds the ref of the panel's host geometry, not of the panel routine.
    EXPECT_EQ(static_cast<unsigned long>(house->m_rPanel), m_pHost->GetRef());
    // Counted from the top, 000 is 600 and 001 is 300, the middle floor.
    panel->Command(Message("ElevatorPanelActivate001"), nullptr);
    EXPECT_EQ(house->m_Requests.m_TeskerRequest.m_rTarget, m_pFloors[1]->GetRef());
    // Clears the request so that the next check can only see one made by the door entry.
    house->m_Requests.RemoveTeskerRequest();
    // Standing 20 above the floor at 300: the door entry asks for that floor.
    const float at[3] = {0, 320, 0};
    m_pCar->SetPos(at);
    // Set directly because no frame runs here: a vertical movement of 4 makes the car count as
    // moving, and the door entry then places no request.
    house->m_fDeltaY = 4.0f;
    panel->Command(Message("OPENELEVATORDOOR"), nullptr);
    EXPECT_FALSE(house->m_Requests.IsTeskerRequestPresent());
    house->m_fDeltaY = 0.0f;
    // At 320 the car is 20 from the floor at 300, 280 from 600 and 320 from 0, so the request
    // names the floor at 300.
    panel->Command(Message("OPENELEVATORDOOR"), nullptr);
    EXPECT_EQ(house->m_Requests.m_TeskerRequest.m_rTarget, m_pFloors[1]->GetRef());
    // The car hides the action of the floor it stands at.
    SFloorActionQuery query{m_pFloors[2]->GetRef(), 0};
    // The query carries the floor's ref in and the action's ref out.
    panel->Command(Message("GETACTIONFORFLOOR"), &query);
    ZAction* action = dynamic_cast<ZAction*>(RTP::EventFromRef(static_cast<unsigned long>(query.m_rAction)));
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->m_strName.GetText(), "Floor600");
}

TEST_F(ElevatorPanels, AButtonCallsTheCarAndTellsWhetherItIsAtThisFloor)
{
    CElevatorHouse* house = Car(E_NORMAL, true);
    ZGEOM* landing = Floor("Landing", 300.0f, "Landing");
    ZGEOM* host = Object(m_pRoot, "Button");
    auto* button = static_cast<CElevatorButton*>(host->AddEvent("ElevatorButton"));
    ASSERT_NE(button->m_pAction, nullptr);
    EXPECT_EQ(button->m_pAction->m_iPriority, 100);
    EXPECT_EQ(button->m_pAction->m_msgMessage, Message("PushButton"));
    button->m_msgMoveTo = Message("CallCar");
    button->m_rTarget = landing->GetRef();
    // The button already has its message and target, but no car ref, so the push places no
    // request.
    button->Command(Message("PushButton"), nullptr);
    EXPECT_FALSE(house->m_Requests.IsTeskerRequestPresent());  // no car registered yet
    house->m_Buttons.Add(host->GetRef());
    // Init2 hands the car's ref to the buttons in m_Buttons, so the button must be on that list
    // before the call.
    house->Init2();
    EXPECT_EQ(static_cast<unsigned long>(button->m_rElevator), m_pCar->GetRef());
    button->Command(Message("PushButton"), nullptr);
    EXPECT_EQ(house->m_Requests.m_TeskerRequest.m_rTarget, landing->GetRef());
    // The landing is at 300. At 271 and 329 the car is 29 away and counts as here; at 270 it is 30
    // away and no longer does.
    for (const float y : {271.0f, 329.0f, 270.0f}) {
        const float at[3] = {0, y, 0};
        m_pCar->SetPos(at);
        SElevatorInfo info{};
        info.m_eState = ES_NOTINIT;
        host->SendCommand(host, Message("RequestElevatorInfo"), &info);
        EXPECT_EQ(info.m_bAtThisFloor, y == 270.0f ? 0 : 1) << y;
        EXPECT_EQ(info.m_rElevator, m_pCar->GetRef());
        // The answer points at the car's own door list, not at a copy.
        EXPECT_EQ(info.m_pDoors, &house->m_Doors);
    }
    // A reader takes the button over: its action hides; a second reader is ignored.
    button->Command(Message("MSG_REGISTERKEYCARDREADER"), reinterpret_cast<void*>(uintptr_t(77)));
    // The pointer argument carries the reader's ref as a number, not an address. The ref still
    // being 77 afterwards shows that the second call replaced nothing.
    button->Command(Message("MSG_REGISTERKEYCARDREADER"), reinterpret_cast<void*>(uintptr_t(78)));
    EXPECT_TRUE(button->m_pAction->IsHidden());
    EXPECT_EQ(static_cast<uint64_t>(button->m_rKeycardReader), 77u);
}

}  // namespace
