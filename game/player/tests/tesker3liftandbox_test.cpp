// The lift's hatch and the utility box as context actions: the rules that offer climbing the
// hatch, strangling the standing victim from under it and wrecking a box (each condition failing
// alone), the three starts (their fields, hands and refusals), and one run per kind in which the
// context control offers it, the use input starts it and the action plays to its end.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/actors/handactions.h"
#include "engine/animphys/collisionbase.h"
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeractionclimbhatch.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tk3action.h"
#include "game/player/tk3inputcontrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Checks three context actions of the player, first by asking CanOperateObject, then by calling
// the StartAction methods, and at last by running whole frames. The fixture stands him in a lift
// car under a hatch, registers actions on nearby objects and swaps the global collision module for
// a plain list of bodies, so a box search finds just those a test listed. Places are measured from
// his root centre as taken in SetUp. The refusal tables put the scene right before a case and then
// spoil one condition. The ids in the action queue, in order, show what a start did.
constexpr int kLiftStandingPrim = 7;
constexpr int kLiftCrouchedPrim = 8;
// A bone index, while kLiftStandingPrim is a prim index: the two sevens have nothing to do with
// each other and can change apart.
constexpr int kLiftVictimBone = 7;

// A collision module whose box query answers the listed bodies whose root lies in the box.
class SLiftBodies : public ZCollisionBase {
public:
    // Turns the offset from the box centre to each listed root into the box's own axes and
    // compares it with the half sizes. A body counts by its root point alone, not by its extent.
    // The remaining arguments are ignored, so filtering by kind or state is left to the caller.
    unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int, const float* matrix, const float* centre,
                           const float* half, unsigned, bool, bool, bool) override
    {
        ++m_iQueries;
        unsigned n = 0;
        for (ZGEOM* body : m_Bodies) {
            float m[9], p[3];
            body->GetRootTM(m, p);
            // The rows of the matrix are the box's axes, so each dot product below gives the
            // distance along one of them. With kLiftUnturned, row 0 is (0, 0, 1) and z comes out
            // as d[2], while row 2 is (1, 0, 0) and x comes out as d[0].
            const float d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
            // Rows z, y, x against half sizes x, y, z.
            const float z = d[0] * matrix[0] + d[1] * matrix[1] + d[2] * matrix[2];
            const float y = d[0] * matrix[3] + d[1] * matrix[4] + d[2] * matrix[5];
            const float x = d[0] * matrix[6] + d[1] * matrix[7] + d[2] * matrix[8];
            // A root exactly on a face is still inside. The last condition keeps the write within
            // the caller's array: once it is full, further hits are dropped and not counted.
            if (std::fabs(x) <= half[0] && std::fabs(y) <= half[1] && std::fabs(z) <= half[2] && first + n < last)
                first[n++] = body->m_pBaseGeom;
        }
        return n;
    }
    std::vector<ZGEOM*> m_Bodies;
    int m_iQueries = 0;
};

// Sets the whole root transform, so an earlier turn is lost with the earlier place. The moved
// geoms are updated at once, which lets a test ask a rule straight after the call.
void LiftPlaceAt(ZGEOM* geom, const float* matrix, float x, float y, float z)
{
    const float at[3] = {x, y, z};
    geom->SetRootTM(matrix, at);
    EngineGeomControl.UpdateMovedGeoms();
}

// The rows are z, y, x, so the first three numbers are the z row. A body looks against its z row:
// unturned it faces -z, the way the hero faces in these tests, which is why "ahead" is a negative
// z.
const float kLiftUnturned[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
// Turned half round: its z row points along -z.
const float kLiftTurned[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
// A quarter round: its z row points along +x.
const float kLiftQuarter[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};

// Shared scene of the lift tests. The body list, the near table, the car and the hatch live as
// long as one test, and the hero and a global pointer refer to two of them until TearDown takes
// those pointers back.
class TeskerLiftActions : public TeskerObjectTest {
protected:
    // The base's SetUp comes first, since the hero, the prims and the root group used here belong
    // to the base class. The hatch can be placed only after his centre has been read.
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        // Bodies whose eighth bone stands 150 (standing) or 100 (crouched) over their root.
        for (const int prim : {kLiftStandingPrim, kLiftCrouchedPrim}) {
            SBonedPrim& body = m_pPrims->m_Prims[prim];
            const float o[3] = {}, neck[3] = {0.0f, prim == kLiftStandingPrim ? 150.0f : 100.0f, 0.0f};
            body.Add(0, 0, "root", o);
            // Bones 1 to 6 are fillers at the origin; they are needed so that the neck gets index
            // 7. Only its height tells a standing body from a crouched one.
            for (int bone = 1; bone < kLiftVictimBone; ++bone)
                body.Add(0, uint8_t(bone), "part", o);
            body.Add(0, uint8_t(kLiftVictimBone), "neck", neck);
        }
        // The number is the animation's length in frames. The frame test at the end repeats 40, 50
        // and 227 in its table, so the two places must change together.
        Anims({{"/Climb/Wall230_Up", 40, {}}, {"/Die/Die_Elevator", 50, {}}, {"/Hero_Generic/BreakSatBox", 227, {}}});
        // The module is a global pointer, so the one in place is kept and put back in TearDown.
        m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Bodies;
        // The hero gets a pointer to the fixture's own table; what ActionOn adds there is at once
        // among his near items.
        m_pHero->m_pNearItems = &m_Near;
        float m[9];
        // Read once. Later places stay measured from where he stood here, even after an action has
        // moved him.
        m_pHero->GetRootCenter(m, m_vCentre);
        // The lift car around him, its hatch 100 over his centre and 20 ahead.
        m_pCar = Group(m_pRoot, "Car");
        const float carSize[3] = {100.0f, 120.0f, 100.0f};
        m_pCar->m_pBaseGeom->SetSize(carSize);
        m_pHatch = Object(m_pCar, "Hatch");
        // The 40 across and along are the hatch's part of the climb's limits: with 30 more they
        // give 70, which the tests probe at 69 and 71.
        const float hatchSize[3] = {40.0f, 5.0f, 40.0f};
        m_pHatch->m_pBaseGeom->SetSize(hatchSize);
        PlaceHatch(0.0f, 100.0f, -20.0f);
        // The rules for climbing and for the lift strangle refuse him without this ref, and the
        // strangle's start takes its lift from it.
        m_pHero->m_rElevator = m_pCar->GetRef();
    }
    // Takes back the pointers into the fixture and empties the queue while the hero still exists,
    // before the base ends the scene. The hero is checked because this also runs after a SetUp
    // that failed early.
    void TearDown() override
    {
        if (m_pHero) {
            m_pHero->m_pNearItems = nullptr;
            if (m_pHero->ActionQueue())
                m_pHero->ActionQueue()->RemoveAllActions();
        }
        // m_Bodies dies with the fixture, so the global pointer must not outlive it.
        ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        TeskerObjectTest::TearDown();
    }
    // The hatch at (dx, dy, dz) from his root centre.
    void PlaceHatch(float dx, float dy, float dz)
    {
        // The turn is always reset to unturned. His forward is -z, so a dz of -20 is 20 ahead of
        // him and a dz of 20 is behind him.
        LiftPlaceAt(m_pHatch, kLiftUnturned, m_vCentre[0] + dx, m_vCentre[1] + dy, m_vCentre[2] + dz);
    }
    // Registers the action under the geom's own name and enters the geom, not the action, in the
    // near table. A failed registration is reported but does not stop the test, and the result is
    // then null.
    ZAction* ActionOn(ZGEOM* geom, EActionType type)
    {
        ZAction* action = ZAction::AddAction(geom, geom->GetName(), geom->GetName(), type, 0, geom->GetRef(), 1, 0);
        EXPECT_NE(action, nullptr);
        if (action)
            action->m_lFlags = 0;
        m_Near.Add(geom->GetRef());
        return action;
    }
    // An awake actor in the car, standing (head 150 over its root) or crouched (100), at (x, z)
    // from his root centre on the car's floor.
    ZTK3Actor* Victim(bool standing, float dx, float dz)
    {
        // The prim alone decides whether he stands, by the height of its neck bone; state, lift
        // and floor are the same for both kinds.
        auto* actor = Make<ZTK3Actor>(standing ? kLiftStandingPrim : kLiftCrouchedPrim, standing ? "standing" : "crouched");
        if (!actor)
            return nullptr;
        // The strangle rule asks for both: a victim who is awake and who has a lift of his own.
        // The table of refusals takes each away in turn.
        actor->SetActorState(ZActor::ACTORSTATE_AWAKE);
        actor->m_rInElevator = m_pCar->GetRef();
        float m[9], root[3];
        // Only the height is taken from the hero's root, so that both stand on one floor; x and z
        // are counted from his centre.
        m_pHero->GetRootMatPos(m, root);
        LiftPlaceAt(actor, kLiftUnturned, m_vCentre[0] + dx, root[1], m_vCentre[2] + dz);
        // Without this entry the box query would not find him. The query answers in the order of
        // the list, so the order in which a test makes its victims matters.
        m_Bodies.m_Bodies.push_back(actor);
        return actor;
    }
    // Makes a template of the kind and one item from it under the root. The item is in nobody's
    // hands yet; a test attaches it by its ref.
    ZItem* Weapon(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Template<ZTK3ItemTemplateWeapon>(kind, hands, size)->CreateItem(m_pRoot, CInventory::kItemTag, false,
                                                                              false);
    }
    // The same for a kind that is no weapon. Hands and size matter here, because the climb decides
    // by them whether an item is put away or slips.
    ZItem* Thing(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Template<ZTK3ItemTemplate>(kind, hands, size)->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    // The ids in the order in which they will run. No queue at all reads the same as an empty one.
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> ids;
        ZLnkActionQueue* q = m_pHero->ActionQueue();
        for (int i = 0; q && i < q->Count(); ++i)
            ids.push_back(q->Entry(i)->m_lActionId);
        return ids;
    }
    // Checks neither the queue nor the index, so compare Queued() first and stop the test if it
    // does not match.
    ZLnkAction* Entry(int i) const { return m_pHero->ActionQueue()->Entry(i); }
    // Keeps the hero occupied with an action long enough to outlast a test row. An ASSERT that
    // fails in here leaves only this method, not the test that called it.
    void Busy()
    {
        auto* busy = ZLnkAction::Create<STeskerTestAction>(0x7F20u, &m_Log);
        busy->m_iUpdates = 1000;
        ASSERT_TRUE(m_pHero->RunLnkAction(busy));
        // Queued is not yet running: it takes one update to make the action the current one.
        m_pHero->ActionQueue()->Update();
        ASSERT_NE(m_pHero->CurrentLnkActionId(), 0u);
    }
    // Puts hands and queue back between table rows, which share one hero. It leaves the status
    // flags, the dual weapon master and the attachers' hold alone; a test that changes those must
    // restore them itself.
    void Empty()
    {
        if (m_pHero->ActionQueue())
            m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->AttachLHandItem(0);
        m_pHero->AttachRHandItem(0);
        m_pHero->m_bLHandEmptied = m_pHero->m_bRHandEmptied = false;
    }

    SLiftBodies m_Bodies;
    ZCollisionBase* m_pPrevCollision = nullptr;
    REFTAB m_Near{8, 0};
    float m_vCentre[3] = {};
    ZGROUP* m_pCar = nullptr;
    ZGEOM* m_pHatch = nullptr;
};

// The hatch must be over his centre, and he must be in a lift and within 70 of it on both axes:
// the hatch's 40 and 30 more.
TEST_F(TeskerLiftActions, TheHatchIsOfferedInTheLiftUnderItWithinItsSizeAndThirtyMore)
{
    ZAction* climb = ActionOn(m_pHatch, AT_CLIMBHATCH);
    EXPECT_TRUE(m_pHero->CanOperateObject(climb));
    struct SCase {
        const char* what;
        float dx, dy, dz;
        bool inLift;
        bool offered;
    };
    // Across is the hatch's x (40 + 30), along its z (40 + 30).
    const SCase cases[] = {
        {"at the edge across", 69.0f, 100.0f, 0.0f, true, true},
        {"beyond it across", 71.0f, 100.0f, 0.0f, true, false},
        {"at the edge along", 0.0f, 100.0f, -69.0f, true, true},
        {"beyond it along", 0.0f, 100.0f, 71.0f, true, false},
        {"level with his centre", 0.0f, 0.0f, -20.0f, true, false},
        {"below him", 0.0f, -50.0f, -20.0f, true, false},
        {"in no lift", 0.0f, 100.0f, -20.0f, false, false},
    };
    // Each row sets both the place and the lift, so no row depends on the one before it.
    for (const SCase& c : cases) {
        PlaceHatch(c.dx, c.dy, c.dz);
        m_pHero->m_rElevator = c.inLift ? m_pCar->GetRef() : 0;
        EXPECT_EQ(m_pHero->CanOperateObject(climb), c.offered) << c.what;
    }
}

// Starts from a scene in which everything fits, then breaks one condition at a time. The rule also
// leaves the victim it found in m_pElevatorStrangleVictim, so that pointer is checked along with
// the answer.
TEST_F(TeskerLiftActions, TheLiftStrangleFindsTheStandingVictimAndEachConditionAloneRefusesIt)
{
    ZAction* strangle = ActionOn(m_pHatch, AT_STRANGELINELEVATOR);
    ZItem* wire = Weapon("CC_FiberWire_01");
    ZItem* pistol = Weapon("Gun_HKusp_01");
    // Made first, so the box query names him first. A rule that took the first hit without looking
    // at the height would pick him.
    ZTK3Actor* crouched = Victim(false, 30.0f, -40.0f);
    ZTK3Actor* victim = Victim(true, 0.0f, -40.0f);
    ASSERT_TRUE(wire && pistol && crouched && victim);
    // Undoes each change the cases below make. A new case that touches something else, such as the
    // left hand or the list of bodies, needs a line here too.
    const auto reset = [&] {
        m_pHero->AttachRHandItem(wire->GetRef());
        m_pHero->m_rElevator = m_pCar->GetRef();
        PlaceHatch(0.0f, 100.0f, -20.0f);
        victim->SetActorState(ZActor::ACTORSTATE_AWAKE);
        victim->m_rInElevator = m_pCar->GetRef();
        float m[9], root[3];
        // Only the height is kept from his present place; x and z go back to 40 ahead of the hero.
        victim->GetRootTM(m, root);
        LiftPlaceAt(victim, kLiftUnturned, m_vCentre[0], root[1], m_vCentre[2] - 40.0f);
    };
    reset();
    EXPECT_TRUE(m_pHero->CanOperateObject(strangle));
    EXPECT_EQ(m_pHero->m_pElevatorStrangleVictim, victim) << "the crouched one is passed over";
    struct SCase {
        const char* what;
        std::function<void()> change;
    };
    // Two rows need their numbers. At 150 up and 20 ahead the hatch is sqrt(22500 + 400) = 151.3
    // away. For 61 degrees it moves 20 * tan(61) = 36.1 aside, which is still only 108 away, so
    // the angle alone refuses it. The angle is measured flat: 100 up and 20 ahead would be far
    // steeper than 61.
    const SCase cases[] = {
        {"a pistol, not the wire", [&] { m_pHero->AttachRHandItem(pistol->GetRef()); }},
        {"empty hands", [&] { m_pHero->AttachRHandItem(0); }},
        {"in no lift", [&] { m_pHero->m_rElevator = 0; }},
        {"the hatch below his centre", [&] { PlaceHatch(0.0f, -10.0f, -20.0f); }},
        {"the hatch 151 away", [&] { PlaceHatch(0.0f, 150.0f, -20.0f); }},
        {"the hatch behind him", [&] { PlaceHatch(0.0f, 100.0f, 20.0f); }},
        {"the hatch 61 degrees aside", [&] { PlaceHatch(20.0f * std::tan(61.0f * 3.14159265f / 180.0f), 100.0f, -20.0f); }},
        {"the victim knocked out", [&] { victim->SetActorState(ZActor::ACTORSTATE_UNCONSCIOUS); }},
        {"the victim in no lift", [&] { victim->m_rInElevator = 0; }},
        {"the victim outside the box", [&] {
             // The box goes with the hatch, which is 20 ahead: 71 beyond it puts him at -91, just
             // past the 40 + 30.
             float m[9], root[3];
             victim->GetRootTM(m, root);
             LiftPlaceAt(victim, kLiftUnturned, m_vCentre[0], root[1], m_vCentre[2] - 20.0f - 71.0f);
         }},
    };
    // The rule is asked once before the change as well. That proves the reset was complete, so a
    // refusal can only come from the change, and it leaves a victim set for the last check to find
    // cleared.
    for (const SCase& c : cases) {
        reset();
        ASSERT_TRUE(m_pHero->CanOperateObject(strangle)) << c.what;
        c.change();
        EXPECT_FALSE(m_pHero->CanOperateObject(strangle)) << c.what;
        EXPECT_EQ(m_pHero->m_pElevatorStrangleVictim, nullptr) << c.what << ": cleared by every test";
    }
    // Edges that still hold: 149 away, 59 degrees aside.
    const SCase holding[] = {
        {"the hatch 149 away", [&] {
             // sqrt(100 * 100 + 110.3 * 110.3) is 148.9. The victim has to move along, for at his
             // usual 40 ahead he would be 70.3 from the hatch and no longer under it.
             PlaceHatch(0.0f, 100.0f, -110.3f);
             float m[9], root[3];
             victim->GetRootTM(m, root);
             LiftPlaceAt(victim, kLiftUnturned, m_vCentre[0], root[1], m_vCentre[2] - 110.0f);
         }},
        {"the hatch 59 degrees aside", [&] { PlaceHatch(20.0f * std::tan(59.0f * 3.14159265f / 180.0f), 100.0f, -20.0f); }},
    };
    for (const SCase& c : holding) {
        reset();
        c.change();
        EXPECT_TRUE(m_pHero->CanOperateObject(strangle)) << c.what;
    }
    // Only the crouched actor left: nobody to strangle.
    reset();
    // He is 30 aside and 20 beyond the hatch, in the same lift, awake and on the same floor, so
    // nothing but his height speaks against him.
    m_Bodies.m_Bodies = {crouched};
    EXPECT_FALSE(m_pHero->CanOperateObject(strangle));
}

// Reach is measured flat, and two directions count: the box must show him its face, and he must be
// looking towards it.
TEST_F(TeskerLiftActions, TheUtilityBoxIsOfferedBeforeItsFaceWithin110AndInFront)
{
    ZGEOM* box = Object(m_pRoot, "UtilBox");
    ZAction* wreck = ActionOn(box, AT_BREAKUTILBOX);
    // Its face looks at him: the box 80 ahead, its z row pointing away from him, 50 over his centre.
    const auto reset = [&] { LiftPlaceAt(box, kLiftTurned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 80.0f); };
    reset();
    EXPECT_TRUE(m_pHero->CanOperateObject(wreck));
    struct SCase {
        const char* what;
        std::function<void()> change;
        bool offered;
    };
    // At 109 ahead and 50 up the straight distance is already 119.9, and 400 up is offered too, so
    // height plays no part. In the last row the box is unturned and behind him: its face is right
    // and only his own heading refuses it.
    const SCase cases[] = {
        {"109 away", [&] { LiftPlaceAt(box, kLiftTurned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 109.0f); }, true},
        {"111 away", [&] { LiftPlaceAt(box, kLiftTurned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 111.0f); }, false},
        {"far above still in reach", [&] { LiftPlaceAt(box, kLiftTurned, m_vCentre[0], m_vCentre[1] + 400.0f, m_vCentre[2] - 80.0f); },
         true},
        {"its back to him", [&] { LiftPlaceAt(box, kLiftUnturned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 80.0f); },
         false},
        {"its side to him", [&] { LiftPlaceAt(box, kLiftQuarter, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 80.0f); },
         false},
        {"behind him, its face to him",
         [&] { LiftPlaceAt(box, kLiftUnturned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] + 80.0f); }, false},
    };
    for (const SCase& c : cases) {
        reset();
        c.change();
        EXPECT_EQ(m_pHero->CanOperateObject(wreck), c.offered) << c.what;
    }
}

// The three starts share their opening checks, so one table drives them all: start is the proper
// call, startWithout the same call with a null target, and fields looks into the queued action.
TEST_F(TeskerLiftActions, TheStartsFillTheirActionsAndRefuseInThePrologueOrder)
{
    ZGEOM* box = Object(m_pRoot, "UtilBox");
    ZTK3Actor* victim = Victim(true, 0.0f, -40.0f);
    ASSERT_NE(victim, nullptr);
    struct SRow {
        const char* what;
        uint32_t id;
        std::function<bool()> start;
        std::function<bool()> startWithout;
        std::function<void(ZLnkAction*)> fields;
    };
    const SRow rows[] = {
        {"climb hatch", ZTeskerActionClimbHatch::kId, [&] { return m_pHero->StartActionClimbHatch(m_pHatch); },
         [&] { return m_pHero->StartActionClimbHatch(nullptr); },
         [&](ZLnkAction* a) {
             auto* climb = dynamic_cast<ZTeskerActionClimbHatch*>(a);
             ASSERT_NE(climb, nullptr);
             EXPECT_EQ(climb->m_pHatch, m_pHatch);
             EXPECT_EQ(climb->m_pClimbAnim, Named("/Climb/Wall230_Up"));
         }},
        {"strangle in the lift", ZTeskerStartStrangleInElev::kId,
         [&] { return m_pHero->StartActionStrangleInElevator(m_pHatch, victim); },
         [&] { return m_pHero->StartActionStrangleInElevator(m_pHatch, nullptr); },
         [&](ZLnkAction* a) {
             auto* strangle = dynamic_cast<ZTeskerStartStrangleInElev*>(a);
             ASSERT_NE(strangle, nullptr);
             EXPECT_EQ(strangle->m_pAnim, Named("/Die/Die_Elevator"));
             EXPECT_EQ(strangle->m_rVictim.m_rRef, victim->GetRef());
             EXPECT_EQ(strangle->m_rElevator.m_rRef, m_pCar->GetRef()) << "the lift he stands in";
         }},
        {"break utility box", ZTeskerBreakUtilBox::kId, [&] { return m_pHero->StartActionBreakUtilBox(box); },
         [&] { return m_pHero->StartActionBreakUtilBox(nullptr); },
         [&](ZLnkAction* a) {
             auto* wreck = dynamic_cast<ZTeskerBreakUtilBox*>(a);
             ASSERT_NE(wreck, nullptr);
             EXPECT_EQ(wreck->m_pAnim, Named("/Hero_Generic/BreakSatBox"));
             EXPECT_EQ(wreck->m_pBox, box);
         }},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        Empty();
        // Another action running: refused before the flags are touched.
        Busy();
        // The value is a marker: a start that refuses must leave it as it was, while one that goes
        // through wipes it.
        m_pHero->m_lStatus = 0x5u;
        EXPECT_FALSE(row.start());
        EXPECT_EQ(m_pHero->m_lStatus, 0x5u);
        EXPECT_EQ(Queued().size(), 1u);
        // The running action has to go first, or the null target would be refused for the wrong
        // reason.
        Empty();
        EXPECT_FALSE(row.startWithout());
        EXPECT_TRUE(Queued().empty());
        // The flags keep only the drag bit, which the start clears by letting the body go.
        m_pHero->m_lStatus = ZPlayer::kStatusDragging | 0x5u;
        // The drag bit is masked out of the check below, which therefore speaks for the other bits
        // only. The hands are empty, so nothing but the action itself is queued and it is entry 0.
        ASSERT_TRUE(row.start());
        EXPECT_EQ(m_pHero->m_lStatus & ~uint32_t(ZPlayer::kStatusDragging), 0u);
        ASSERT_EQ(Queued(), std::vector<uint32_t>{row.id});
        row.fields(Entry(0));
        // Used again before it began: the queued id is refused, nothing more queued.
        m_pHero->m_lStatus = 0x5u;
        // There was no update since the first start, so the action is waiting and not yet current.
        // The id in the queue is enough to refuse a second one.
        EXPECT_FALSE(row.start());
        EXPECT_EQ(m_pHero->m_lStatus, 0x5u);
        EXPECT_EQ(Queued(), std::vector<uint32_t>{row.id});
    }
}

// What happens to the hands depends on hand, size and grip. An item put away goes through the
// queue, one that slips is gone as soon as the start returns, and a dual pair stays.
TEST_F(TeskerLiftActions, TheClimbKeepsDualPistolsAndPutsASmallLeftItemAwayForTheClimb)
{
    ZItem* pistol = Weapon("Gun_HKusp_01");
    ZItem* torch = Thing("Torch");
    ZItem* crate = Thing("Crate", IH_TWOHANDED, ITEMSIZE_LARGE);
    ZItem* plank = Thing("Plank", IH_TWOHANDED, ITEMSIZE_SMALL);
    ASSERT_TRUE(pistol && torch && crate && plank);
    struct SCase {
        const char* what;
        ZItem* left;
        ZItem* right;
        std::vector<uint32_t> queued;
        ZItem* leftAfter;
        ZItem* rightAfter;
    };
    const uint32_t climb = ZTeskerActionClimbHatch::kId;
    // The last two columns are read before the queue has run. So a left pistol is still in his
    // hand although kHandPutLeft is queued, while the plank, which slips, is already gone.
    const SCase cases[] = {
        {"a small pistol left: away for the climb, drawn again after", pistol, nullptr,
         {kHandPutLeft, climb, kHandGetLeft}, pistol, nullptr},
        {"a small one-handed thing left: the same", torch, nullptr, {kHandPutLeft, climb, kHandGetLeft}, torch, nullptr},
        {"a two-handed thing left slips", plank, nullptr, {climb}, nullptr, nullptr},
        {"a two-handed thing right slips", nullptr, crate, {climb}, nullptr, nullptr},
        {"a pistol right stays", nullptr, pistol, {climb}, nullptr, pistol},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        if (c.left)
            m_pHero->AttachLHandItem(c.left->GetRef());
        if (c.right)
            m_pHero->AttachRHandItem(c.right->GetRef());
        ASSERT_TRUE(m_pHero->StartActionClimbHatch(m_pHatch));
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(m_pHero->GetLHandItem(), c.leftAfter);
        EXPECT_EQ(m_pHero->GetRHandItem(), c.rightAfter);
        // Put away, climb, draw: the last entry must remember the item, since by then the hand is
        // empty.
        if (c.queued.size() == 3) {
            auto* draw = dynamic_cast<ZActionGetItem*>(Entry(2));
            ASSERT_NE(draw, nullptr);
            EXPECT_EQ(draw->m_pItem, c.left) << "the same item drawn again";
        }
        EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 0);
    }
    // Dual pistols stay in the hands; their attachers hold still.
    ZItem* second = Weapon("Custom_Pistol");
    ZItem* first = Weapon("Custom_Pistol");
    ASSERT_TRUE(first && second);
    Empty();
    m_pHero->AttachRHandItem(first->GetRef());
    m_pHero->AttachLHandItem(second->GetRef());
    // Two pistols in the hands are not enough; the master, here the right one, makes them a pair.
    // The cast holds because Weapon makes its items from a weapon template.
    m_pHero->m_pDualWeaponsMaster = static_cast<ZTK3ItemWeapon*>(first);
    ASSERT_TRUE(m_pHero->StartActionClimbHatch(m_pHatch));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{climb});
    EXPECT_EQ(m_pHero->GetRHandItem(), first);
    EXPECT_EQ(m_pHero->GetLHandItem(), second);
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 1);
    // A climb that cannot begin (no climb animation) ends at once, and the attachers move again.
    Empty();
    // The master is still set, as Empty does not touch it, so the two count as a pair again.
    m_pHero->AttachRHandItem(first->GetRef());
    m_pHero->AttachLHandItem(second->GetRef());
    const int slot = ZTesker3::AnimSlot(ZTeskerActionClimbHatch::kClimb);
    Animation::Header* climbAnim = m_pHero->m_apAnims[slot];
    // The start does not look at the animation: it still succeeds and holds the attachers. The
    // lack shows only at the update, and the climb's end must then release them.
    m_pHero->m_apAnims[slot] = nullptr;
    ASSERT_TRUE(m_pHero->StartActionClimbHatch(m_pHatch));
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 1);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 0) << "given back by the climb's end";
    // The slot goes back to its animation, and the two fields that Empty leaves alone are cleared
    // by hand.
    m_pHero->m_apAnims[slot] = climbAnim;
    Empty();
    m_pHero->m_pDualWeaponsMaster = nullptr;
    m_pHero->m_DontAnimateAttachers = 0;
}

// Both hands must be free before the box action, right first and then left, and the start queues
// nothing if either cannot be emptied.
TEST_F(TeskerLiftActions, TheBoxEmptiesBothHandsFirstAndStopsWhenOneCannot)
{
    ZGEOM* box = Object(m_pRoot, "UtilBox");
    ZItem* pistol = Weapon("Gun_HKusp_01");
    ZItem* torch = Thing("Torch");
    ASSERT_TRUE(box && pistol && torch);
    Empty();
    m_pHero->AttachRHandItem(pistol->GetRef());
    m_pHero->AttachLHandItem(torch->GetRef());
    ASSERT_TRUE(m_pHero->StartActionBreakUtilBox(box));
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{kHandPutRight, kHandPutLeft, ZTeskerBreakUtilBox::kId}));
    // A right hand that is already being dropped cannot be emptied again: nothing is started.
    Empty();
    // The pistol from the first half still exists; Empty only took it out of his hand.
    m_pHero->AttachRHandItem(pistol->GetRef());
    ASSERT_TRUE(m_pHero->QueueHandAction(kHandDropRight, 0));
    // Nothing has been updated, so the drop is still pending. The queue must hold the drop alone,
    // with neither a put nor the box action left behind by the refused start.
    EXPECT_FALSE(m_pHero->StartActionBreakUtilBox(box));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{kHandDropRight});
}

// The frame's context step presses the use input while `s_pLiftUseHero` is set.
ZTesker3* s_pLiftUseHero = nullptr;
// A plain function that reaches the hero through a file-wide pointer, because the trace hook is
// handed no more than the name of the step.
void PressUseForTheLift(const char* step)
{
    if (s_pLiftUseHero && std::strcmp(step, "ContextAction") == 0)
        s_pLiftUseHero->m_aContextActions[ZTK3InputControl::kUseAction] = 1;
}

// Nothing is started by hand here: the action's own frame update, the context control and the use
// input have to work together over real frames.
TEST_F(TeskerLiftActions, EachKindIsOfferedUsedAndPlayedToItsEndThroughTheFrame)
{
    // Without the display the use input performs the context action itself.
    delete m_pHud;
    // Both pointers are cleared along with the deleted display, so nothing later uses or deletes
    // it again.
    m_pHud = nullptr;
    m_pOsd = nullptr;
    ASSERT_EQ(ZOSD::Instance(), nullptr);
    ZItem* wire = Weapon("CC_FiberWire_01");
    ZTK3Actor* victim = Victim(true, 0.0f, -40.0f);
    ZGEOM* box = Object(m_pRoot, "UtilBox");
    ASSERT_TRUE(wire && victim && box);
    // The frame finds the lift he stands in among the level's lifts.
    m_Game.AddElevator(m_pCar->GetRef());
    struct SRun {
        const char* what;
        std::function<ZAction*()> prep;
        int32_t kind;
        uint32_t id;
        int animFrames;
        std::function<void()> ended;
    };
    // kind is what the context control must show, id what the queue must hold, and ended checks
    // what the action leaves behind. The prep steps run one by one in the loop, not when the table
    // is built.
    const SRun runs[] = {
        {"strangle in the lift",
         [&] {
             // Facing him (with his back to him the wire's hold would offer the shield).
             float m[9], root[3];
             victim->GetRootTM(m, root);
             LiftPlaceAt(victim, kLiftTurned, root[0], root[1], root[2]);
             m_pHero->AttachRHandItem(wire->GetRef());
             // Cleared beforehand, so finding the bit set afterwards proves that this run set it.
             victim->m_Mask1 &= ~ZActor::kMaskProbe;
             return ActionOn(m_pHatch, AT_STRANGELINELEVATOR);
         },
         eActionStrangleInElevator, ZTeskerStartStrangleInElev::kId, 50,
         [&] { EXPECT_NE(victim->m_Mask1 & ZActor::kMaskProbe, 0u) << "the victim's own strangle began"; }},
        {"break the utility box",
         [&] {
             LiftPlaceAt(box, kLiftTurned, m_vCentre[0], m_vCentre[1] + 50.0f, m_vCentre[2] - 80.0f);
             return ActionOn(box, AT_BREAKUTILBOX);
         },
         eActionBreakUtilBox, ZTeskerBreakUtilBox::kId, 227,
         [&] { EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnTeskerBreakUtilBox"}); }},
        {"climb the hatch", [&] { return ActionOn(m_pHatch, AT_CLIMBHATCH); }, eActionClimbHatch,
         ZTeskerActionClimbHatch::kId, 40, [&] { EXPECT_FALSE(m_pHero->m_bClimbingHatch); }},
    };
    s_pLiftUseHero = m_pHero;
    for (const SRun& run : runs) {
        SCOPED_TRACE(run.what);
        // Each from where he first stood (the actions move him).
        Place(m_pHero, 0.0f, 0.0f, 0.0f, kLiftUnturned);
        // The last run's object must leave the near table before prep adds the new one, or both
        // would be in reach.
        m_Near.Clear();
        ZAction* action = run.prep();
        ASSERT_NE(action, nullptr);
        bool offered = false, started = false, ended = false;
        int current = 0;
        // The limit only stops an action that never ends. The longest animation takes 226 * 30 /
        // 25 = 271 frames, so 400 leaves room for the start.
        for (int frame = 0; frame < 400 && !ended; ++frame) {
            Step();
            // The action object's own frame: in reach or not, by the player's rules.
            action->FrameUpdate(m_pHero);
            // The press is wanted until the action is queued and not after, or the input would go
            // on asking for an action while this one plays.
            ZTesker3::s_pFrameStepTrace = started ? nullptr : PressUseForTheLift;
            m_pHero->ClassFrameUpdate();
            // The input is taken back after the frame, so one press lasts for one frame.
            m_pHero->m_aContextActions[ZTK3InputControl::kUseAction] = 0;
            if (!started) {
                // Offered on the frame the use input performs it (the object's range follows
                // the player's state of the frame before, so it may take a frame).
                started = m_pHero->CheckActionQueueForId(run.id);
                if (started)
                    offered = m_pHero->m_eCurrentAction == run.kind;
                // Frames 0 to 2 may pass without a start; by frame 3 it must have happened.
                ASSERT_TRUE(started || frame < 3) << "kind " << m_pHero->m_eCurrentAction;
            } else {
                ended = !m_pHero->CheckActionQueueForId(run.id);
            }
            // Adds one for each frame in which the action is the current one, so frames spent
            // waiting in the queue do not count.
            current += m_pHero->CurrentLnkActionId() == run.id;
        }
        ZTesker3::s_pFrameStepTrace = nullptr;
        EXPECT_TRUE(offered);
        EXPECT_TRUE(ended);
        // Current for its animation's length (25 frames a second, the game's 30).
        EXPECT_NEAR(current, float(run.animFrames - 1) * 30.0f / 25.0f, 2.0f);
        EXPECT_EQ(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u) << "controls back";
        run.ended();
        // The hatch carries the strangle action from the first run and gets the climb action in
        // the third, so the used one is hidden. The wire leaves his hand for the same reason: the
        // next run should start clean.
        action->Hide();
        m_pHero->AttachRHandItem(0);
        m_pHero->StopAllAnims(false);
    }
    // Both outlive the loop: the hook's hero is a file-wide pointer, and the lift was entered in
    // the game's list by this test.
    s_pLiftUseHero = nullptr;
    m_Game.RemoveElevator(m_pCar->GetRef());
}

}  // namespace
}  // namespace kvntest
