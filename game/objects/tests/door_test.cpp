// Doors answer "DoorStatus" with their state, through the script row that asks it; an object
// without a door routine leaves the answer at -1.
#include "game/objects/door.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

namespace {

// Asks through the generated script adapter, so each check covers the path from object reference
// to the door's answer.
class DoorRoutines : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // The adapter takes objects as 32-bit references, not pointers.
    static uint32_t Ref(const ZGEOM* g) { return uint32_t(g->GetRef()); }
};

TEST_F(DoorRoutines, ADoorAnswersItsStateAndOtherObjectsStaySilent)
{
    ZGEOM* single = Object(m_pRoot, "FrontDoor");
    auto* door = static_cast<CDoorBase*>(single->AddEvent("SingleDoor"));
    ASSERT_NE(door, nullptr);
    ZGROUP* gate = Group(m_pRoot, "Gate");
    // The second door routine sits on a group, where the first sits on a plain object; both must
    // answer alike.
    auto* multi = static_cast<CDoorBase*>(gate->AddEvent("MultiDoor"));
    ASSERT_NE(multi, nullptr);
    ZGEOM* wall = Object(m_pRoot, "Wall");

    // A new door is closed.
    EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(single)), DS_CLOSED);
    EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(gate)), DS_CLOSED);
    // States are written straight into the fields, so no door has to move and each answer must
    // come from the current value.
    for (EDoorState state : {DS_OPEN, DS_OPENING, DS_CLOSING, DS_WAITCLOSE, DS_SHOTBOUNCE}) {
        door->m_eDoorState = state;
        multi->m_eDoorState = state;
        EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(single)), state);
        EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(gate)), state);
    }
    // The wall exists but has no door routine to fill in an answer, while reference 0 names no
    // object; both give -1.
    EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(wall)), -1);
    EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(0), -1);
    // The routine is found again under the name it was added with.
    EXPECT_STREQ(single->FindEvent("SingleDoor")->EventName(), "SingleDoor");
}

}  // namespace
