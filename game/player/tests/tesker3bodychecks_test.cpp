// Dragging a body and taking its clothes: only a dead or knocked-out actor whose action is
// offered, not a second body, not another copy of the worn disguise, and not through a wall;
// and where a dragged body can go: a body container by its kind, a railing ahead.
#include "engine/events/action.h"
#include "engine/events/actiontype.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zgroup.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/objects/bodycontainer.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/tk3action.h"

#include <gtest/gtest.h>

namespace {

// Moves the geom itself, not the group it lies in.
void PutLid(ZGEOM* geom, float x, float y, float z)
{
    // The matrix is read back so that SetRootTM can be given the geom's own orientation together
    // with the new root-space position; just the position changes.
    float m[9], p[3];
    geom->GetRootTM(m, p);
    const float at[3] = {x, y, z};
    geom->SetRootTM(m, at);
    EngineGeomControl.UpdateMovedGeoms();
}

// Each test starts with a victim 80 along negative z, the direction the container test below
// treats as ahead of the player, and with a drag and a clothes action that both sit on that
// victim. A test then varies one condition at a time and asks Offered.
class TeskerBodyChecks : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pVictim = Make<ZTK3Actor>(3, "victim");
        ASSERT_NE(m_pVictim, nullptr);
        Place(m_pVictim, 0.0f, 0.0f, -80.0f);
        m_pSuit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Porter", ActorClassIds::kTK3TkAs, false));
        ASSERT_TRUE(m_pSuit && m_pSuit->IsA<ZTK3TkAs>());
        // The victim wears this suit by reference, so a test can make the player wear the very
        // same one by pointing m_pCurrentOutfit at m_pSuit.
        m_pVictim->m_rTeskerAs = m_pSuit->GetRef();
        m_pDrag = ZAction::AddAction(m_pVictim, "drag", "drag", AT_DRAG, 0, m_pVictim->GetRef(), 1, 0);
        m_pClothes = ZAction::AddAction(m_pVictim, "clothes", "clothes", AT_CLOTHES, 0, m_pVictim->GetRef(), 1, 0);
        ASSERT_TRUE(m_pDrag && m_pClothes);
        ASSERT_EQ(m_pDrag->m_pGeom, m_pVictim);
    }
    // The type's action on the victim with its offer flag set or cleared.
    bool Offered(EActionType type, bool flag)
    {
        const uint32_t bit =
            type == AT_DRAG ? ZTK3Actor::kFlagDragOffered : ZTK3Actor::kFlagPickupClothesOffered;
        // Just the bit of the asked type changes; the victim's other flags, the other action's
        // offer among them, keep their values.
        m_pVictim->m_lMFlagsLoadSaveMask =
            flag ? (m_pVictim->m_lMFlagsLoadSaveMask | bit) : (m_pVictim->m_lMFlagsLoadSaveMask & ~bit);
        ZAction* action = type == AT_DRAG ? m_pDrag : m_pClothes;
        return action && m_pHero->CanOperateObject(action);
    }
    ZTesker3* m_pHero = nullptr;
    ZTK3Actor* m_pVictim = nullptr;
    ZTK3TkAs* m_pSuit = nullptr;
    ZAction* m_pDrag = nullptr;
    ZAction* m_pClothes = nullptr;
};

TEST_F(TeskerBodyChecks, OnlyADownedActorWhoseActionIsOfferedCanBeDraggedOrUndressed)
{
    struct Row {
        int state;
        bool flag;
        bool offered;
    };
    // The awake and sleeping rows have the offer flag set, so their refusal comes from the state
    // alone. The two dead rows differ in the flag alone.
    const Row rows[] = {
        {ZActor::ACTORSTATE_AWAKE, true, false},       {ZActor::ACTORSTATE_SLEEPING, true, false},
        {ZActor::ACTORSTATE_DEAD, false, false},       {ZActor::ACTORSTATE_DEAD, true, true},
        {ZActor::ACTORSTATE_UNCONSCIOUS, true, true},
    };
    for (EActionType type : {AT_DRAG, AT_CLOTHES})
        for (const Row& r : rows) {
            m_pVictim->m_ActorState = int8_t(r.state);
            EXPECT_EQ(Offered(type, r.flag), r.offered) << type << " state " << r.state << " flag " << r.flag;
        }
    // Not a second body, and not the disguise the player already wears.
    m_pVictim->m_ActorState = ZActor::ACTORSTATE_DEAD;
    // The victim is dead and Offered sets the flag, so dragging is the one thing left that can
    // refuse, and it refuses the clothes too.
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    EXPECT_FALSE(Offered(AT_DRAG, true));
    EXPECT_FALSE(Offered(AT_CLOTHES, true));
    // Cleared before the outfit check, or the refusal there would prove nothing about the outfit.
    m_pHero->m_lStatus &= ~uint32_t(ZPlayer::kStatusDragging);
    m_pHero->m_pCurrentOutfit = m_pSuit;
    EXPECT_FALSE(Offered(AT_CLOTHES, true));
    EXPECT_TRUE(Offered(AT_DRAG, true));
    // More than 200 above him: out.
    Place(m_pVictim, 0.0f, 260.0f, -20.0f);
    // He lies 20 away across the floor but 260 up, so the height is what refuses him.
    EXPECT_FALSE(Offered(AT_DRAG, true));
}

TEST_F(TeskerBodyChecks, AWallBetweenHidesABodyBeyondArmsLength)
{
    kvntest::SItemWallScope wall;
    // Axis 2 is z: the plane at -40 lies halfway to the victim at -80. The first call runs with
    // the wall off, as the control for the second.
    wall.m_Wall.m_iAxis = 2;
    wall.m_Wall.m_fWall = -40.0f;
    m_pVictim->m_ActorState = ZActor::ACTORSTATE_DEAD;
    EXPECT_TRUE(Offered(AT_DRAG, true));
    wall.m_Wall.m_bWall = true;
    EXPECT_FALSE(Offered(AT_DRAG, true));
    // Nothing here clears the list between the two calls, so the bound covers the lines of both.
    EXPECT_GE(wall.m_Wall.m_Tests.size(), 2u);
    // Within 50 across the floor no line is asked.
    Place(m_pVictim, 0.0f, 0.0f, -30.0f);
    EXPECT_TRUE(Offered(AT_DRAG, true));
    // Beyond 120: out even without a wall.
    wall.m_Wall.m_bWall = false;
    Place(m_pVictim, 0.0f, 0.0f, -200.0f);
    EXPECT_FALSE(Offered(AT_DRAG, true));
}

TEST_F(TeskerBodyChecks, ADraggedBodyGoesIntoAContainerByItsKindOrOverARailingAhead)
{
    ZGEOM* crate = m_pRoot->CreateGeom("crate", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(crate, nullptr);
    // The default status is a static member and outlives this test. It is 0 while AddEvent runs
    // and set to 5 before the assert, which could leave the function early.
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* routine = crate->AddEvent("ZGEOM_BodyContainer");
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(routine, nullptr);
    auto* container = dynamic_cast<CBodyContainer*>(routine);
    ASSERT_NE(container, nullptr);
    // The routine is added with the ZGEOM_ prefix but found without it.
    ASSERT_EQ(crate->FindEvent("BodyContainer"), routine);
    ZAction* dispose = ZAction::AddAction(crate, "dispose", "dispose", AT_BODYCONTAINER, 0, crate->GetRef(), 1, 0);
    ASSERT_NE(dispose, nullptr);
    // The container is offered only by its lid: an opening one's lid within 100 ahead of him.
    ZGEOM* lid = m_pRoot->CreateGeom("lid", kvntest::STestGeom::kClass, false);
    ASSERT_NE(lid, nullptr);
    container->m_eState = STATE_OPENING;
    // The state is already opening here, so the lid still to be set is what holds the offer back.
    EXPECT_FALSE(m_pHero->CanOperateObject(dispose));
    container->m_pLid = lid;
    float hm[9], hc[3];
    // The lid is placed relative to the player's own centre, so height and sideways offset are
    // zero: 60 ahead is offered, 60 behind is not, and 160 ahead is past the limit of 100.
    m_pHero->GetRootCenter(hm, hc);
    PutLid(lid, hc[0], hc[1], hc[2] - 60.0f);
    EXPECT_TRUE(m_pHero->CanOperateObject(dispose));
    PutLid(lid, hc[0], hc[1], hc[2] + 60.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(dispose));
    PutLid(lid, hc[0], hc[1], hc[2] - 160.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(dispose));
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    struct Row {
        eBCType type;
        eBCState state;
        int32_t kind;
    };
    // The type picks the kind and the state decides whether there is one: the dumpster gives its
    // kind when open and none when closed or closing.
    const Row rows[] = {
        {BC_CRATE, STATE_OPEN, eActionDisposeBody56},         {BC_DUMPSTER, STATE_OPEN, eActionDisposeBody55},
        {BC_GARBAGETRUCK, STATE_OPENING, eActionDisposeBody57}, {BC_DUMPSTER, STATE_CLOSE, eActionNone},
        {BC_DUMPSTER, STATE_CLOSING, eActionNone},
    };
    for (const Row& r : rows) {
        container->m_eType = r.type;
        container->m_eState = r.state;
        // The qualified name calls this base's Update directly, without virtual dispatch. It is
        // handed the action itself, and the kinds are expected although the lid still stands 160
        // ahead, where CanOperateObject refused.
        m_pHero->ZTK3ActionControl::Update(dispose);
        // Update may settle on some other action here, so the check is just that the result lies
        // outside the range 55 to 57. The first closed row follows one that left kind 57, so a
        // stale value would fail.
        if (r.kind == eActionNone)
            EXPECT_TRUE(m_pHero->m_eCurrentAction < eActionDisposeBody55 ||
                        m_pHero->m_eCurrentAction > eActionDisposeBody57)
                << r.type << " " << r.state;
        else
            EXPECT_EQ(m_pHero->m_eCurrentAction, r.kind) << r.type << " " << r.state;
    }
    // Nothing near but a railing 50 ahead of him.
    ZGEOM* rail = m_pRoot->CreateGeom("BalconyRail", kvntest::STestGeom::kClass, false);
    ASSERT_NE(rail, nullptr);
    kvntest::SItemWallScope wall;
    wall.m_Wall.m_iAxis = 2;
    wall.m_Wall.m_fWall = -50.0f;
    // The wall reports the rail's base geom as what the line hit, which makes this wall a railing.
    wall.m_Wall.m_pRecord = rail->m_pBaseGeom;
    m_pHero->ZTK3ActionControl::Update(nullptr);
    EXPECT_NE(m_pHero->m_eCurrentAction, eActionThrowOverRail);
    // Between the two updates just the wall is switched on, so the throw comes from the line
    // meeting the rail.
    wall.m_Wall.m_bWall = true;
    m_pHero->ZTK3ActionControl::Update(nullptr);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionThrowOverRail);
    m_pHero->m_lStatus &= ~uint32_t(ZPlayer::kStatusDragging);
    // The rail is still ahead, so this shows that the throw also needs a dragged body.
    m_pHero->ZTK3ActionControl::Update(nullptr);
    EXPECT_NE(m_pHero->m_eCurrentAction, eActionThrowOverRail);
}

}  // namespace
