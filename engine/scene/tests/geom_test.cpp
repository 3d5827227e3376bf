/*
 * Exercises scene objects from initialisation to deletion: display flags, events attached by name
 * or through class calls, duplication, and angles between objects. Hooks of objects and routines
 * write to one shared log, STestGeom::Log(), so a test clears it before the step whose calls it
 * wants to see. DoInit is steered by the static ZGEOM::m_PreferedStatus, which must be set before
 * the call. Once an event may have been deleted, it is looked up through its ref in the event
 * buffer, never through the old pointer.
 */
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <string>
#include <vector>

namespace kvntest {
namespace {

using SceneGeom = GeomTest;

TEST_F(SceneGeom, DoInitRaisesTheStageStepByStep)
{
    ZGEOM::m_PreferedStatus = 2;
    STestGeom* x = Object(m_pRoot, "X");
    EXPECT_TRUE(x->DoInit());
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"X:ClassInit", "X:ClassInit2"}));
    STestGeom::Log().clear();
    // The second raise continues from stage 2, so only PostClassInit is logged and the two earlier
    // hooks do not run again.
    ZGEOM::m_PreferedStatus = 4;
    EXPECT_TRUE(x->DoInit());
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"X:PostClassInit"}));
    EXPECT_EQ(x->m_nInitStage, 4);

    // A hook that deletes its object ends the walk with false.
    ZGEOM::m_PreferedStatus = 5;
    STestGeom* y = Object(m_pRoot, "Y");
    y->m_bDeleteIn = "ClassInit";
    STestGeom::Log().clear();
    // After false the pointer y is dead, so the check below looks for the object by name under the
    // root.
    EXPECT_FALSE(y->DoInit());
    EXPECT_TRUE(STestGeom::Log().empty());
    EXPECT_EQ(m_pRoot->FindGeom("Y"), nullptr);
}

TEST_F(SceneGeom, DisplayFlags)
{
    STestGeom* x = Object(m_pRoot, "X");
    x->Select(true);
    // Selecting brings 0x08 together with 0x01. Further down, the base class's bound gives 0x04
    // and freezing gives 0x10, again with 0x01 set.
    EXPECT_EQ(x->m_GeomControl, 0x09);
    x->Display(false);
    EXPECT_EQ(x->m_GeomControl, 0x09) << "a selected object stays displayed";
    x->Select(false);
    x->Display(false);
    EXPECT_EQ(x->m_GeomControl, 0x00);
    // The qualified call bypasses virtual dispatch and reaches the base version, which sets 0x04.
    // The plain call further down reaches the override and gives 0x09, the same value as Select.
    x->ZGEOM::DispBound(true);
    EXPECT_EQ(x->m_GeomControl, 0x05);
    x->ZGEOM::DispBound(false);
    x->Freeze(true);
    EXPECT_EQ(x->m_GeomControl, 0x11);
    // A standard object shows its bound by selecting itself.
    x->Freeze(false);
    x->DispBound(true);
    EXPECT_EQ(x->m_GeomControl, 0x09);
    x->DispBound(false);
    EXPECT_EQ(x->m_GeomControl, 0x00);
}

TEST_F(SceneGeom, EventsByName)
{
    STestGeom* x = Object(m_pRoot, "X");
    // An unknown routine name gives null and leaves the object without events.
    EXPECT_EQ(x->AddEvent("NoSuchRoutine"), nullptr);
    EXPECT_FALSE(x->ChkEvents());
    ZEventBase* e = x->AddEvent("ZGEOM_GeomTestRoutine");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_pGeom, x);
    EXPECT_EQ(e->m_eStatus, 5);
    // The event was added by its full name and is found by its short one, whatever the case. The
    // routine factory's own Find, by contrast, compares names exactly.
    EXPECT_EQ(x->FindEvent("geomtestroutine"), e);
    EXPECT_EQ(x->FindEvent("GEOMTESTROUTINE"), e);
    EXPECT_EQ(x->FindEvent("Other"), nullptr);

    // Commands reach the object's ClassCommand and every running event.
    x->SendCommand(12, nullptr, nullptr);
    // The object's own handler comes first, then its events.
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"X:ClassCommand(12)", "routine0:Command(12)"}));
    STestGeom* bare = Object(m_pRoot, "Bare");
    STestGeom::Log().clear();
    // This overload sends to the object named by the ref, not to x, so neither x nor its routine
    // logs anything.
    x->SendCommand(bare->GetRef(), 3, nullptr);
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"Bare:ClassCommand(3)"}));

    // Taken before FreeEvent, which destroys the event and leaves e dangling.
    const uint32_t ref = e->m_rEvent;
    x->FreeEvent("GeomTestRoutine");
    EXPECT_EQ(ZEventBuffer::m_Instance->ConvEventRefToPtr(ref), nullptr);
    EXPECT_FALSE(x->ChkEvents());

    // An object's events go with it.
    ZEventBase* f = x->AddEvent("GeomTestRoutine");
    const uint32_t fref = f->m_rEvent;
    x->Delete();
    EXPECT_EQ(ZEventBuffer::m_Instance->ConvEventRefToPtr(fref), nullptr);
}

TEST_F(SceneGeom, ClassCallEvents)
{
    STestGeom* x = Object(m_pRoot, "X");
    x->EnableClassCall(0x18);
    // Enabling the same kinds again reuses the existing call event, so the list still holds one
    // entry.
    x->EnableClassCall(0x18);
    ASSERT_EQ(x->m_pExData->m_EventList.Count(), 1u);
    ZEventBase* call = ZEventBuffer::m_Instance->ConvEventRefToPtr(x->m_pExData->m_EventList.GetValueNr(0));
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->m_bClassCall);
    EXPECT_EQ(call->m_lEventFlags, 0x18u);
    x->SetClassTimerInterval(2.5f);
    EXPECT_EQ(call->m_fTimeInterval, 2.5f);
    STestGeom::Log().clear();
    x->SendCommand(4, nullptr, nullptr);
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"X:ClassCommand(4)"})) << "never delivered to the call";
    const uint32_t ref = call->m_rEvent;
    x->DisableClassCall(0x10);
    EXPECT_EQ(ZEventBuffer::m_Instance->ConvEventRefToPtr(ref), nullptr) << "deleted, time updates too";
    EXPECT_FALSE(x->ChkEvents());
}

TEST_F(SceneGeom, DuplicatesCopyEventsAndRefuseOtherClasses)
{
    ZGROUP* g = Group(m_pRoot, "G");
    STestGeom* x = Object(g, "X");
    auto* e = static_cast<STestRoutine*>(x->AddEvent("GeomTestRoutine"));
    // A value that a newly created routine would not be expected to hold shows that the copy takes
    // over the routine's data, not just its type.
    e->m_iValue = 42;
    x->CameraMessages(true);
    ZGEOM* copy = x->Duplicate(g, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "X");
    auto* ce = static_cast<STestRoutine*>(copy->FindEvent("GeomTestRoutine"));
    ASSERT_NE(ce, nullptr);
    EXPECT_NE(ce, e);
    EXPECT_EQ(ce->m_iValue, 42);
    // The copied event must point at the new object, or it would go on acting on the original.
    EXPECT_EQ(ce->m_pGeom, copy);

    // A group and a standard object are not of each other's class.
    EXPECT_FALSE(g->DuplicateData(x));
    EXPECT_TRUE(x->DuplicateData(copy));
    EXPECT_EQ(m_pRoot->Duplicate(g, nullptr, false), nullptr) << "the root has no parent group";
}

TEST_F(SceneGeom, AnglesAndDistances)
{
    STestGeom* x = Object(m_pRoot, "X");
    STestGeom* ahead = Object(m_pRoot, "Ahead");
    const float front[3] = {0, 0, -10};
    ahead->m_pBaseGeom->SetPos(front);
    // Seen from the origin, -z is straight ahead at 0 degrees, +x lies at -90 and -x at +90.
    EXPECT_NEAR(x->GetAngleToObject(ahead), 0.0f, 0.1f);
    STestGeom* right = Object(m_pRoot, "Right");
    const float side[3] = {10, 0, 0};
    right->m_pBaseGeom->SetPos(side);
    EXPECT_NEAR(x->GetAngleToObject(right), -90.0f, 0.1f);
    const float left[3] = {-10, 5, 0};
    // GetAngleToPos overwrites its argument, hence the copy. Height is left out before
    // normalising: (-10, 5, 0) has a horizontal length of 10, so x becomes -1. Counting the height
    // would give about -0.894.
    float p[3] = {left[0], left[1], left[2]};
    EXPECT_NEAR(x->GetAngleToPos(p), 90.0f, 0.1f);
    EXPECT_NEAR(p[0], -1.0f, 1e-6f) << "the point becomes the horizontal direction";
    // The result for a stale ref is the same 0 as for an object straight ahead, so the angle alone
    // cannot tell the two apart.
    EXPECT_EQ(x->GetAngleToObject(0xFFFFul), 0.0f) << "a stale ref";
    EXPECT_NEAR(x->GetDistanceToObject(right), 10.0f, 1e-4f);
    // This compares facing, not position: the object stands at -90 degrees but is not rotated, so
    // the answer is 0.
    EXPECT_NEAR(x->GetAngleToGeomDir(right->GetRef()), 0.0f, 0.1f);
}

}  // namespace
}  // namespace kvntest
