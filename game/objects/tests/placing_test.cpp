// Bomb and item spots, object movers, use points and interest points: the lever above 60, the
// suitcase only in the left hand, the left hand winning a place-item, "itemplaced" to the
// listeners, movers without waypoints or speed, a zero-length leg passed over, use points moved
// in their area by two draws, and interest points' check frames, need threshold and perception.
#include "game/objects/interestpoint.h"
#include "game/objects/objectmover.h"
#include "game/objects/placebomb.h"
#include "game/objects/placeitemtopos.h"
#include "game/objects/usepoint.h"

#include "engine/actors/entitytracker.h"
#include "engine/events/action.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geomcontrol.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace placingtest {

// Keeps the "itemplaced" records and other message ids its geom is told.
struct SPlacedWatch : ZBaseConRout {
    // Sorts what the geom is told into two lists. A placement message carrying a record goes to
    // Placed(); everything else, including a placement message with null data, leaves only its id
    // in Others().
    int Command(unsigned short id, void* data) override
    {
        if (id == ZPlaceBomb::kMsgItemPlaced && data) {
            // The record is copied out at once, so the list does not depend on how long the sender
            // keeps the memory behind data.
            SItemPlaced record;
            std::memcpy(&record, data, sizeof record);
            Placed().push_back(record);
        } else {
            Others().push_back(id);
        }
        return 0;
    }
    // The lists are function-local statics, so the tests can read them without a pointer to the
    // routine. They are shared by every watch in the process and outlive a test, which is why
    // SetUp clears both.
    static std::vector<SItemPlaced>& Placed()
    {
        static std::vector<SItemPlaced> s;
        return s;
    }
    static std::vector<unsigned short>& Others()
    {
        static std::vector<unsigned short> s;
        return s;
    }
};
// Registers the routine during static initialisation, so that AddEvent("ZGEOM_KvnPlacedWatch")
// finds it by name in the tests.
const ZRoutineRegistration<SPlacedWatch> s_Watch("ZGEOM_KvnPlacedWatch", "KvnPlacedWatch", "ZGEOM", 32);

class Placing : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        SPlacedWatch::Placed().clear();
        SPlacedWatch::Others().clear();
        // Points take their m_iInstanceIndex from this static counter and the index shifts their
        // check frames. Without the reset, the expected frames would depend on which tests ran
        // earlier in the process.
        ZInterestPoint::s_iNumberOfInstances = 0;
    }
    // The order matters: the game data lets go of the player before the scene that holds him is
    // deleted, and the scene goes before the tracker.
    void TearDown() override
    {
        m_Game.m_pTesker = nullptr;
        DeleteScene();
        // A test that reaches its end has deleted the tracker and nulled the pointer itself; this
        // branch is for one that an ASSERT ended early.
        if (m_pDb->m_pEntityTracker) {
            delete m_pDb->m_pEntityTracker;
            m_pDb->m_pEntityTracker = nullptr;
        }
        // Only cleared, not deleted: the mesh belongs to a unique_ptr inside the test.
        m_pDb->m_pPathFinder = nullptr;
        TK3ActorTest::TearDown();
        ZItem::NukeIt();
    }
    // Makes the player known to the game data both by pointer and by ref. With no player the ref
    // becomes 0 and null is returned, so callers assert on the result.
    ZTesker3* Hero()
    {
        ZTesker3* hero = Player();
        m_Game.m_pTesker = hero;
        m_Game.m_rTesker = hero ? hero->GetRef() : 0;
        return hero;
    }
    // Adds a routine under default status 0 and then marks it running by hand. The tests can thus
    // fill in its fields first and call Init, Init2 or PostInit themselves. T must be the class
    // registered under the name, since the cast is unchecked.
    template <class T>
    T* Routine(ZGEOM* host, const char* name)
    {
        ZEventBase::m_DefaultStatus = 0;
        auto* routine = static_cast<T*>(host->AddEvent(name));
        // The default status is a static shared by all routines, so it is put back to 5 before
        // anything else is added, even when AddEvent returned null.
        ZEventBase::m_DefaultStatus = 5;
        if (routine)
            routine->m_eStatus = ZEventBase::eStatusRunning;
        return routine;
    }
    // Makes a new template from the class key and one item from it. Two calls therefore give items
    // of different templates, even for the same key. The type is used only for container templates
    // and ignored for others.
    ZItem* ItemOf(unsigned key, const char* name, ETK3ItemType type = NoType)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, key, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        if (t->IsA<ZTK3ItemTemplateContainer>())
            static_cast<ZTK3ItemTemplateContainer*>(t)->m_eTK3ItemType = type;
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    ZTK3Actor* Guard(const char* name) { return Actor<ZTK3Actor>(name); }
    // Moves a geom and runs the moved-geom update at once, as no engine frame runs between the
    // steps of a test to do it.
    static void PlaceAt(ZGEOM* geom, float x, float y, float z)
    {
        const float at[3] = {x, y, z};
        geom->SetWorldPosition(at);
        EngineGeomControl.UpdateMovedGeoms();
    }
};

TEST_F(Placing, TheLeverIsPulledOnlyForATargetMoreThanSixtyAbove)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestGeom* spot = Object(m_pRoot, "Spot");
    auto* bomb = Routine<ZPlaceBomb>(spot, "ZGEOM_PlaceBomb");
    ASSERT_NE(bomb, nullptr);
    float p[3] = {};
    hero->GetRootPoint(p);
    static int s_Lever;
    // UseLever needs a non-null animation pointer here, and the address of an int gives one. There
    // is no Animation::Header behind it, so nothing may read through it.
    bomb->m_pLeverAnim = reinterpret_cast<Animation::Header*>(&s_Lever);
    ZGEOM* target = nullptr;
    // The limit itself is tested: 61 must answer true and exactly 60 false, so the comparison is a
    // strict one.
    for (const float above : {61.0f, 60.0f}) {
        target = (
            m_pRoot->CreateGeom(above > 60.0f ? "T61" : "T60", ZSTDOBJ::m_OldClassInfo.m_lKey, false));
        PlaceAt(target, p[0], p[1] + above, p[2]);
        float t[3] = {};
        target->GetRootPoint(t);
        // Confirms that the two root points really are the wanted height apart before the answer
        // is judged.
        ASSERT_NEAR(t[1] - p[1], above, 1e-3f);
        EXPECT_EQ(bomb->UseLever(hero, target), above > 60.0f) << above;
    }
    bomb->m_pLeverAnim = nullptr;
    // At 200 the target is far over the limit, so only the missing animation can cause the
    // refusal.
    target = m_pRoot->CreateGeom("High", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    PlaceAt(target, p[0], p[1] + 200.0f, p[2]);
    EXPECT_FALSE(bomb->UseLever(hero, target)) << "no lever animation, no lever";
}

TEST_F(Placing, ASuitcaseSpotTakesOnlyABriefcaseInTheLeftHand)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestGeom* spot = Object(m_pRoot, "Spot");
    kvntest::STestGeom* listener = Object(m_pRoot, "Listener");
    listener->AddEvent("ZGEOM_KvnPlacedWatch");
    auto* place = Routine<ZPlaceBomb>(spot, "ZGEOM_PlaceBomb");
    // Type, target and listeners are set before Init2 and PostInit run; the action checked below
    // is expected once both have been called.
    place->m_eType = PLACEITEMTYPE_SUITCASE;
    place->m_rTarget = Object(m_pRoot, "Target")->GetRef();
    place->m_Listeners.Add(listener->GetRef());
    place->m_Listeners.Add(0x4321);  // gone: skipped
    place->Init2();
    place->PostInit();
    ASSERT_NE(place->m_pAction, nullptr);
    EXPECT_EQ(place->m_pAction->m_eType, AT_PLACEBOMB);
    EXPECT_EQ(place->m_pAction->m_iPriority, 100);
    // Both items are containers of the same class and differ only in their item type, so refusing
    // the bag shows that the type is compared and not just the class.
    ZItem* briefcase = ItemOf(ZTK3ItemTemplateContainer::m_OldClassInfo.m_lKey, "Case", Container_Briefcase_01);
    ZItem* bag = ItemOf(ZTK3ItemTemplateContainer::m_OldClassInfo.m_lKey, "Bag", NoType);
    ASSERT_TRUE(briefcase && briefcase->IsA<ZTK3ItemContainer>() && bag);
    EXPECT_FALSE(place->CanPlace()) << "empty hands";
    hero->GetRHand()->AttachItem(hero, briefcase->GetRef());
    ASSERT_EQ(hero->GetRHandItem(), briefcase);
    EXPECT_FALSE(place->CanPlace()) << "right hand";
    // Attaching ref 0 empties the hand. The right hand has to be free before the briefcase is
    // tried in the left.
    hero->GetRHand()->AttachItem(hero, 0);
    hero->GetLHand()->AttachItem(hero, bag->GetRef());
    EXPECT_FALSE(place->CanPlace()) << "another container";
    hero->GetLHand()->AttachItem(hero, briefcase->GetRef());
    ASSERT_EQ(hero->GetLHandItem(), briefcase);
    EXPECT_TRUE(place->CanPlace());
    place->m_bEnabled = false;
    EXPECT_FALSE(place->CanPlace()) << "disabled";
    place->m_bEnabled = true;
    // CanPlace also finds the item that the order will place, so it is asked again after the
    // refusal above and right before the command is sent.
    ASSERT_TRUE(place->CanPlace());
    spot->SendCommand(ZPlaceBomb::s_msgPlaceBomb.Id(), nullptr, nullptr);
    // One record for two listed refs: the live listener was told once, and the ref that leads
    // nowhere did not stop the round.
    ASSERT_EQ(SPlacedWatch::Placed().size(), 1u);
    EXPECT_EQ(SPlacedWatch::Placed()[0].m_rItem, briefcase->GetRef());
    EXPECT_EQ(SPlacedWatch::Placed()[0].m_rHost, spot->GetRef());
    // A used bomb spot hides its action, forgets the item and leaves the hand empty. The
    // ShowPlaceBombAction message further down is what brings the action back.
    EXPECT_TRUE(place->m_pAction->IsHidden());
    EXPECT_EQ(place->m_pItem, nullptr);
    EXPECT_EQ(hero->GetLHandItem(), nullptr);
    // Without its item now the request is dropped; the detonation order reaches the listener.
    spot->SendCommand(ZPlaceBomb::s_msgPlaceBomb.Id(), nullptr, nullptr);
    EXPECT_EQ(SPlacedWatch::Placed().size(), 1u);
    spot->SendCommand(ZPlaceBomb::m_msgExplodeBomb.Id(), nullptr, nullptr);
    // The whole list is compared, so apart from the placement record this is the only message the
    // listener has received in the test.
    EXPECT_EQ(SPlacedWatch::Others(), std::vector<unsigned short>{ZPlaceBomb::s_msgActivate.Id()});
    spot->SendCommand(m_pDb->RegisterZMsg("ShowPlaceBombAction", 0, nullptr, 0), nullptr, nullptr);
    EXPECT_FALSE(place->m_pAction->IsHidden());
}

TEST_F(Placing, WithBothHandsHoldingTheTemplateTheLeftItemIsPlaced)
{
    ZTesker3* hero = Hero();
    kvntest::STestGeom* spot = Object(m_pRoot, "Shelf");
    kvntest::STestGeom* listener = Object(m_pRoot, "Listener");
    listener->AddEvent("ZGEOM_KvnPlacedWatch");
    ZItem* right = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Vase");
    // The second item is made from the first one's template. Another ItemOf call would create a
    // new template, and the spot would then match only one of the two hands.
    ZItem* left = right->GetItemTemplate()->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_TRUE(hero && right && left);
    auto* place = Routine<ZPlaceItemToPos>(spot, "ZGEOM_PlaceItemToPos");
    // The spot is given a template and no particular item, so whatever the player holds of that
    // template will do.
    place->m_rItemTemplate = right->GetItemTemplate()->GetRef();
    place->m_Listeners.Add(listener->GetRef());
    place->Init2();
    place->PostInit();
    ASSERT_NE(place->m_pAction, nullptr);
    EXPECT_EQ(place->m_pAction->m_eType, AT_PLACEITEMTOPOS);
    EXPECT_FALSE(place->CanPlace());
    hero->GetRHand()->AttachItem(hero, right->GetRef());
    hero->GetLHand()->AttachItem(hero, left->GetRef());
    EXPECT_TRUE(place->CanPlace());
    spot->SendCommand(ZPlaceItemToPos::s_msgPlaceItemToPos.Id(), nullptr, nullptr);
    // The placement runs as the player's next action (without an animation it places at once).
    hero->ActionQueue()->Update();
    ASSERT_EQ(SPlacedWatch::Placed().size(), 1u);
    EXPECT_EQ(SPlacedWatch::Placed()[0].m_rItem, left->GetRef());
    EXPECT_EQ(hero->GetLHandItem(), nullptr);
    // The right hand is untouched: one order places one item, though both hands hold a match.
    EXPECT_EQ(hero->GetRHandItem(), right);
    EXPECT_FALSE(place->m_pAction->IsHidden()) << "the spot keeps its action";
    // The template spot does not hold on to the placed item: the next use places the item then
    // in hand, and a placed item deleted meanwhile is never touched.
    EXPECT_EQ(place->m_pItem, nullptr);
    // The item placed first is deleted before the second order, so a pointer kept to it would now
    // dangle.
    left->Delete();
    spot->SendCommand(ZPlaceItemToPos::s_msgPlaceItemToPos.Id(), nullptr, nullptr);
    hero->ActionQueue()->Update();
    ASSERT_EQ(SPlacedWatch::Placed().size(), 2u);
    // With the left hand empty the search falls to the right hand, so the second record names the
    // other item.
    EXPECT_EQ(SPlacedWatch::Placed()[1].m_rItem, right->GetRef());
    EXPECT_EQ(hero->GetRHandItem(), nullptr);
}

TEST_F(Placing, AnItemSpotLooksItsItemUpAndABombSpotDropsAnItemGoneSinceItWasFound)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestGeom* listener = Object(m_pRoot, "Listener");
    listener->AddEvent("ZGEOM_KvnPlacedWatch");
    // A spot for one given item: once that item is gone the request is dropped.
    kvntest::STestGeom* shelf = Object(m_pRoot, "Shelf");
    ZItem* vase = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Vase");
    ASSERT_NE(vase, nullptr);
    auto* place = Routine<ZPlaceItemToPos>(shelf, "ZGEOM_PlaceItemToPos");
    // Here the spot is tied to one item by its ref, which Init2 turns into m_pItem.
    place->m_rItem = vase->GetRef();
    place->m_Listeners.Add(listener->GetRef());
    place->Init2();
    ASSERT_EQ(place->m_pItem, vase);
    // From here the pointer found by Init2 is stale. The order must look the ref up again, find
    // nothing, place nothing and clear m_pItem.
    vase->Delete();
    shelf->SendCommand(ZPlaceItemToPos::s_msgPlaceItemToPos.Id(), nullptr, nullptr);
    EXPECT_TRUE(SPlacedWatch::Placed().empty());
    EXPECT_EQ(place->m_pItem, nullptr);

    // A bomb spot found the briefcase, which is deleted before the order to place it comes.
    kvntest::STestGeom* spot = Object(m_pRoot, "Spot");
    auto* bomb = Routine<ZPlaceBomb>(spot, "ZGEOM_PlaceBomb");
    bomb->m_eType = PLACEITEMTYPE_SUITCASE;
    bomb->m_rTarget = Object(m_pRoot, "Target")->GetRef();
    bomb->m_Listeners.Add(listener->GetRef());
    bomb->Init2();
    ZItem* briefcase = ItemOf(ZTK3ItemTemplateContainer::m_OldClassInfo.m_lKey, "Case", Container_Briefcase_01);
    ASSERT_NE(briefcase, nullptr);
    hero->GetLHand()->AttachItem(hero, briefcase->GetRef());
    // This call makes the bomb spot find the briefcase; the steps below take it from the hand and
    // delete it before the order arrives.
    ASSERT_TRUE(bomb->CanPlace());
    hero->GetLHand()->AttachItem(hero, 0);
    briefcase->Delete();
    spot->SendCommand(ZPlaceBomb::s_msgPlaceBomb.Id(), nullptr, nullptr);
    // The same listener serves both spots, so the empty list covers the shelf's order as well as
    // this one.
    EXPECT_TRUE(SPlacedWatch::Placed().empty());
}

TEST_F(Placing, MoversNeedWaypointsAndSpeedAndPassOverLegsOfNoLength)
{
    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    kvntest::STestGeom* receiver = Object(m_pRoot, "Truck");
    receiver->AddEvent("ZGEOM_KvnPlacedWatch");
    auto* mover = Routine<ZObjectMover>(crate, "ZGEOM_ObjectMover");
    ASSERT_NE(mover, nullptr);
    mover->Init();
    mover->m_fSpeed = 100.0f;
    // No waypoints: the order is ignored.
    crate->SendCommand(mover->m_msgActivate, nullptr, nullptr);
    EXPECT_FALSE(mover->m_bMoving);
    kvntest::STestGeom* here = Object(m_pRoot, "Here");      // where the crate stands: no length
    kvntest::STestGeom* there = Object(m_pRoot, "There");
    PlaceAt(there, 300.0f, 0.0f, 0.0f);
    mover->m_Waypoints.Add(here->GetRef());
    mover->m_Waypoints.Add(there->GetRef());
    mover->m_rReceiver = receiver->GetRef();
    // Init ran while the waypoint list was still empty, so the flag is set by hand once the list
    // is filled.
    mover->m_bHasWaypoints = true;
    // Having waypoints is not enough: until the activate message arrives, frames must neither move
    // the crate nor report an arrival.
    for (int i = 0; i < 5; ++i)
        mover->FrameUpdate();
    EXPECT_FALSE(mover->m_bArrived) << "no journey yet, no arrival";
    crate->SendCommand(mover->m_msgActivate, nullptr, nullptr);
    ASSERT_TRUE(mover->m_bMoving);
    // The start skips the waypoint the crate already stands on and aims at the second. A leg of
    // length zero has no direction to derive a velocity from.
    EXPECT_EQ(mover->m_rCurrentWaypoint, there->GetRef());
    EXPECT_FLOAT_EQ(mover->m_vVelocity[0], 100.0f);
    m_pSys->m_fActualTimeDelta = 1.0f / 30.0f;
    // 300 units at 100 a second and 1/30 s a frame take about 90 frames. The bound of 200 ends the
    // loop if the mover never stops.
    for (int i = 0; i < 200 && mover->m_bMoving; ++i)
        mover->FrameUpdate();
    // One frame more than the motion needed, so the checks below also show that the receiver is
    // not told a second time.
    mover->FrameUpdate();
    EXPECT_FALSE(mover->m_bMoving);
    EXPECT_TRUE(mover->m_bArrived);
    float at[3];
    crate->GetWorldPosition(at);
    // The crate may stop up to one frame's travel from the waypoint, 100/30 or about 3.33 units,
    // plus a little for rounding.
    EXPECT_NEAR(at[0], 300.0f, 100.0f / 30.0f + 1e-3f);
    EXPECT_EQ(std::count(SPlacedWatch::Others().begin(), SPlacedWatch::Others().end(), mover->m_msgAddItemToInventory), 1);

    // Speed 0 never arrives.
    kvntest::STestGeom* slow = Object(m_pRoot, "Slow");
    auto* still = Routine<ZObjectMover>(slow, "ZGEOM_ObjectMover");
    still->Init();
    still->m_Waypoints.Add(there->GetRef());
    still->m_bHasWaypoints = true;
    // m_fSpeed is left as the routine has it. The order is still accepted, so the mover counts as
    // moving but gets no nearer to its waypoint.
    slow->SendCommand(still->m_msgActivate, nullptr, nullptr);
    for (int i = 0; i < 300; ++i)
        still->FrameUpdate();
    EXPECT_TRUE(still->m_bMoving);
    EXPECT_FALSE(still->m_bArrived);
}

TEST_F(Placing, RelocateDrawsXThenZAndKeepsTheAreasHeight)
{
    auto* use = static_cast<ZUsePoint*>(m_pRoot->CreateGeom("Bench", ZUsePoint::m_OldClassInfo.m_lKey, false));
    kvntest::STestGeom* area = Object(m_pRoot, "Park");
    // With this size around its centre the area reaches 100 either way in x and 50 in z. Placed at
    // (1000, 40, -500) it spans x 900 to 1100 and z -550 to -450.
    const float cen[3] = {0.0f, 0.0f, 0.0f}, size[3] = {200.0f, 50.0f, 100.0f};
    area->m_pBaseGeom->SetCen(cen);
    area->m_pBaseGeom->SetSize(size);
    PlaceAt(area, 1000.0f, 40.0f, -500.0f);
    use->m_rArea = area->GetRef();
    // Seeds the generator, reads the two numbers it will give, then seeds it again so that
    // Relocate draws the same two. An extra draw before them, or z drawn first, would put the
    // bench elsewhere.
    m_pSys->SRand(77, nullptr, 0);
    const float r1 = m_pSys->FRand(nullptr, 0);
    const float r2 = m_pSys->FRand(nullptr, 0);
    m_pSys->SRand(77, nullptr, 0);
    use->Relocate();
    float at[3];
    use->GetWorldPosition(at);
    // The draw runs from the low edge: 0.25 would give 1000 - 100 + 50 = 950.
    EXPECT_NEAR(at[0], 1000.0f - 100.0f + r1 * 200.0f, 1e-3f);
    // The height is the area's own position; its size of 50 in y plays no part.
    EXPECT_NEAR(at[1], 40.0f, 1e-4f);
    EXPECT_NEAR(at[2], -500.0f - 50.0f + r2 * 100.0f, 1e-3f);
    // Without an area it stays where it is.
    use->m_rArea = 0;
    use->Relocate();
    float again[3];
    use->GetWorldPosition(again);
    // Compared exactly and not within a tolerance, since a use point without an area must not be
    // moved at all.
    EXPECT_EQ(std::vector<float>(again, again + 3), std::vector<float>(at, at + 3));
}

// The use-point natives act on use points only; any other geom is left alone and answers 0.
TEST_F(Placing, UsePointNativesLockReweighAndMove)
{
    auto* use = static_cast<ZUsePoint*>(m_pRoot->CreateGeom("Bench", ZUsePoint::m_OldClassInfo.m_lKey, false));
    kvntest::STestGeom* other = Object(m_pRoot, "Lamp");
    const uint32_t ref = uint32_t(use->GetRef());
    ScriptAdapter_Zusepoint__Lock(ref);
    EXPECT_EQ(use->m_bLocked, 1);
    EXPECT_EQ(ScriptAdapter_Zusepoint__Islocked(ref), 1);
    ScriptAdapter_Zusepoint__Unlock(ref);
    EXPECT_EQ(ScriptAdapter_Zusepoint__Islocked(ref), 0);
    ScriptAdapter_Zusepoint__Changeprobability(ref, 0.25f);
    EXPECT_EQ(use->m_fProbability, 0.25f);
    // The lamp is a live geom of another class, so the native has to check the class before it
    // writes the lock. The ref 0x7777 below leads to no geom and must answer 0 as well.
    ScriptAdapter_Zusepoint__Lock(uint32_t(other->GetRef()));
    EXPECT_EQ(ScriptAdapter_Zusepoint__Islocked(uint32_t(other->GetRef())), 0);
    EXPECT_EQ(ScriptAdapter_Zusepoint__Islocked(0x7777), 0);
    kvntest::STestGeom* area = Object(m_pRoot, "Park");
    const float size[3] = {10.0f, 10.0f, 10.0f};
    area->m_pBaseGeom->SetSize(size);
    PlaceAt(area, 500.0f, 25.0f, 0.0f);
    use->m_rArea = area->GetRef();
    ScriptAdapter_Zusepoint__Relocate(ref);
    float at[3];
    use->GetWorldPosition(at);
    // The generator is not seeded here, so any place in the area is accepted: it is 10 wide, which
    // gives 5 to either side.
    EXPECT_NEAR(at[0], 500.0f, 5.0f);
    EXPECT_EQ(at[1], 25.0f);
}

TEST_F(Placing, InterestPointsCheckOnTheirFramesAndDrawNeedsAboveNinety)
{
    kvntest::STestGeom* fridge = Object(m_pRoot, "Fridge");
    // This point exists only to take index 0, so that the one under test gets index 1.
    auto* first = Routine<ZInterestPoint>(Object(m_pRoot, "Other"), "ZGEOM_InterestPoint");
    first->Init();
    auto* point = Routine<ZInterestPoint>(fridge, "ZGEOM_InterestPoint");
    point->Init();
    ASSERT_EQ(point->m_iInstanceIndex, 1u);
    point->m_iCheckInterval = 4;
    std::vector<uint32_t> frames;
    for (uint32_t f = 0; f < 12; ++f)
        if (point->IsCheckFrame(f))
            frames.push_back(f);
    // The index shifts the check frames: with interval 4 and index 1 they are those where frame +
    // 1 divides by 4, so 3, 7 and 11. Points with the same interval thus check on different
    // frames.
    EXPECT_EQ(frames, (std::vector<uint32_t>{3, 7, 11}));
    // Interval 0 means that the point never checks; it must not be used as a divisor.
    point->m_iCheckInterval = 0;
    EXPECT_FALSE(point->IsCheckFrame(0));
    EXPECT_FALSE(point->IsCheckFrame(5));

    // On the corridor's mesh, two hungry actors near the fridge.
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("corridor");
    m_pDb->m_pPathFinder = nav.get();
    m_pDb->m_pEntityTracker = new ZEntityTracker(nav.get());
    PlaceAt(fridge, 100.0f, 0.0f, 100.0f);
    point->m_fRadius = 200.0f;
    point->m_eInterestType = DRINK;
    point->m_eInterestLevel = IL_Strange;
    point->m_iCheckInterval = 1;
    // Init ran before the fridge was moved and before the mesh was set, so the point's place on
    // the mesh has to be worked out again.
    point->UpdateMapLocation();
    std::vector<ZTK3Actor*> actors;
    // Need 2 is the one that DRINK answers. The two values lie at the limit and just over it: 90
    // is left alone, 90.5 draws the actor.
    for (const float need : {90.0f, 90.5f}) {
        ZTK3Actor* a = Guard(need > 90.0f ? "thirsty" : "fine");
        ASSERT_NE(a, nullptr);
        a->SetNeed(2, need);
        a->m_EntityNode.m_lType = m_pDb->m_pEntityTracker->m_alMetaIds[0];
        // The cast to ZGEOM* comes before the one to an integer, because the address of the base
        // part may differ from that of the whole actor.
        a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(static_cast<ZGEOM*>(a));
        nav->RemoveNode(&a->m_EntityNode);
        // At x 150 the actor stands 50 from the fridge, well within the radius of 200.
        nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, 150.0f, 0.0f, 100.0f));
        actors.push_back(a);
    }
    // Empties the message record, so that what is read after the frame comes from the point alone.
    Messages();
    point->FrameUpdate();
    EXPECT_EQ(actors[0]->GetNeed(2), 90.0f);
    EXPECT_EQ(actors[1]->GetNeed(2), 0.0f);
    const std::vector<std::string> sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    // Cuts the line at its second space, leaving the actor's name and the message name without the
    // data.
    EXPECT_EQ(sent[0].substr(0, sent[0].find(' ', sent[0].find(' ') + 1)), "thirsty perception");
    // Switched off it draws nobody.
    actors[1]->SetNeed(2, 95.0f);
    fridge->SendCommand(ZInterestPoint::s_msgDeactivate.Id(), nullptr, nullptr);
    point->FrameUpdate();
    EXPECT_EQ(actors[1]->GetNeed(2), 95.0f);
    // The actors leave the tracker alone once it is gone with the mesh.
    for (ZTK3Actor* a : actors)
        nav->RemoveNode(&a->m_EntityNode);
    // The tracker was built on the mesh, so it goes while nav still owns it. The pointers are
    // nulled so that TearDown finds nothing left to delete.
    delete m_pDb->m_pEntityTracker;
    m_pDb->m_pEntityTracker = nullptr;
    m_pDb->m_pPathFinder = nullptr;
}

// The perception a needy actor gets names the point's kind by its interest type and carries the
// interest level in the object-kind word, the point's place, its host and the game time.
TEST_F(Placing, AnInterestPointsPerceptionCarriesItsKindLevelPlaceAndHost)
{
    kvntest::STestGeom* fridge = Object(m_pRoot, "Fridge");
    auto* point = Routine<ZInterestPoint>(fridge, "ZGEOM_InterestPoint");
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("corridor");
    m_pDb->m_pPathFinder = nav.get();
    m_pDb->m_pEntityTracker = new ZEntityTracker(nav.get());
    PlaceAt(fridge, 100.0f, 0.0f, 100.0f);
    // Init comes after the mesh is set and the fridge placed, so no separate UpdateMapLocation
    // call is needed here.
    point->Init();
    point->m_fRadius = 200.0f;
    point->m_iCheckInterval = 1;
    ZTK3Actor* a = Guard("needy");
    ASSERT_NE(a, nullptr);
    a->m_EntityNode.m_lType = m_pDb->m_pEntityTracker->m_alMetaIds[0];
    a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(static_cast<ZGEOM*>(a));
    nav->RemoveNode(&a->m_EntityNode);
    nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, 150.0f, 0.0f, 100.0f));
    // Each row gives a type and level, the need that type answers and the kind expected in the
    // record.
    struct SCase {
        eInterestType type;
        eInterestLevel level;
        int need;
        uint32_t kind;
    } cases[] = {
        {FOOD, IL_Neutral, 1, 40},
        {DRINK, IL_Interesting, 2, 41},
        {TOILET, IL_Strange, 3, 42},
        {INTERESTING, IL_Suspicious, 4, 39},
    };
    for (const SCase& c : cases) {
        point->m_eInterestType = c.type;
        point->m_eInterestLevel = c.level;
        // Only the row's need is over the limit. The others stay at 50, so a point answering the
        // wrong need would send nothing.
        for (int need = 1; need <= 4; ++need)
            a->SetNeed(need, need == c.need ? 95.0f : 50.0f);
        Messages();
        point->FrameUpdate();
        const std::vector<std::string> sent = Messages();
        ASSERT_EQ(sent.size(), 1u) << c.type;
        ASSERT_EQ(sent[0].rfind("needy perception ", 0), 0u) << sent[0];
        const std::string hex = sent[0].substr(std::strlen("needy perception "));
        // The logged data is hex with two digits a byte, so the text must be twice the record's
        // size before it is decoded.
        ASSERT_EQ(hex.size(), 2 * sizeof(ZTK3Actor::SPerception)) << hex;
        uint8_t bytes[sizeof(ZTK3Actor::SPerception)];
        // Turns each pair of digits back into a byte, "0a" becoming 10 for instance, in the order
        // the record had in memory.
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        ZTK3Actor::SPerception record;
        std::memcpy(&record, bytes, sizeof record);
        EXPECT_EQ(record.m_lKind, c.kind) << c.type;
        EXPECT_EQ(record.m_lObjectKind, uint32_t(c.level)) << c.type;
        EXPECT_EQ(record.m_rSource, uint32_t(fridge->GetRef())) << c.type;
        // This is the fridge's position and not the actor's, whose x is 150.
        EXPECT_EQ(record.m_vPos[0], 100.0f);
        EXPECT_EQ(record.m_vPos[1], 0.0f);
        EXPECT_EQ(record.m_vPos[2], 100.0f);
        EXPECT_GT(record.m_fDistance, 0.0f);
        EXPECT_LT(record.m_fDistance, 200.0f);
        EXPECT_EQ(record.m_rObject, 0u);
        EXPECT_EQ(record.m_lExtra, 0u);
        // The clock counts 1024 units to the second, so 2048 would be sent as 2.0.
        EXPECT_EQ(record.m_fGameTime, float(m_pSys->m_FrameTime.secs) / 1024.0f);
        // Only the answered need is stilled.
        for (int need = 1; need <= 4; ++need)
            EXPECT_EQ(a->GetNeed(need), need == c.need ? 0.0f : 50.0f) << c.type << " need " << need;
    }
    nav->RemoveNode(&a->m_EntityNode);
    delete m_pDb->m_pEntityTracker;
    m_pDb->m_pEntityTracker = nullptr;
    m_pDb->m_pPathFinder = nullptr;
}

// Below probability 1 the point draws one number from the system generator on every frame it is
// on, check frame or not, and a draw above the probability ends the frame; at 1 it draws none,
// and switched off it draws nothing.
TEST_F(Placing, AnInterestPointDrawsOnceAFrameBelowProbabilityOneAndNeverAtOne)
{
    kvntest::STestGeom* fridge = Object(m_pRoot, "Fridge");
    auto* point = Routine<ZInterestPoint>(fridge, "ZGEOM_InterestPoint");
    point->Init();
    // With index 0 the check frames are the multiples of 4, which the frame numbers below rely on.
    ASSERT_EQ(point->m_iInstanceIndex, 0u);
    point->m_iCheckInterval = 4;
    const unsigned kSeed = 4242;
    m_pSys->SRand(kSeed, nullptr, 0);
    // After the loop r[n] is the number the generator gives once n others have been drawn from
    // this seed.
    std::vector<float> r;
    for (int i = 0; i < 8; ++i)
        r.push_back(m_pSys->FRand(nullptr, 0));
    // The next number the generator gives after `frames` frames of the point from the seed.
    auto nextAfter = [&](float probability, uint32_t firstFrame, int frames) {
        // Seeds again, runs the frames and returns the next number. Its place in r tells how many
        // draws the point made: r[3] means three, r[0] none.
        point->m_fProbability = probability;
        m_pSys->SRand(kSeed, nullptr, 0);
        for (int f = 0; f < frames; ++f) {
            m_pSys->m_lFrameCount = firstFrame + uint32_t(f);
            point->FrameUpdate();
        }
        return m_pSys->FRand(nullptr, 0);
    };
    EXPECT_EQ(nextAfter(0.5f, 1, 3), r[3]) << "frames 1, 2, 3 are no check frames and draw";
    EXPECT_EQ(nextAfter(0.5f, 1, 4), r[4]) << "check frame 4 draws too";
    EXPECT_EQ(nextAfter(1.0f, 1, 4), r[0]);
    // A probability above 1 behaves like 1 and leaves the generator alone.
    EXPECT_EQ(nextAfter(2.0f, 1, 4), r[0]);
    point->m_eStartActivated = eStartActivated_False;
    EXPECT_EQ(nextAfter(0.5f, 1, 4), r[0]);
    // Switched on again, as the checks below need the point to run.
    point->m_eStartActivated = eStartActivated_True;

    // On a check frame with a needy actor in reach: a draw just above the probability ends the
    // frame before anyone is looked for; a draw at it goes on.
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("corridor");
    m_pDb->m_pPathFinder = nav.get();
    m_pDb->m_pEntityTracker = new ZEntityTracker(nav.get());
    PlaceAt(fridge, 100.0f, 0.0f, 100.0f);
    point->UpdateMapLocation();
    point->m_fRadius = 200.0f;
    ZTK3Actor* a = Guard("hungry");
    ASSERT_NE(a, nullptr);
    a->m_EntityNode.m_lType = m_pDb->m_pEntityTracker->m_alMetaIds[0];
    a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(static_cast<ZGEOM*>(a));
    nav->RemoveNode(&a->m_EntityNode);
    nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, 150.0f, 0.0f, 100.0f));
    // The interest type is left at its default, and the last check shows that it answers need 1.
    a->SetNeed(1, 95.0f);
    // The probability is the largest float below the first draw, so that draw is just above it and
    // the need stays at 95. Frame 0 is a check frame for index 0, so only the draw can stop the
    // point.
    nextAfter(std::nextafter(r[0], 0.0f), 0, 1);
    EXPECT_EQ(a->GetNeed(1), 95.0f);
    // Now the probability equals the draw. Only a draw above it ends the frame, so the actor is
    // found and the need falls to 0.
    nextAfter(r[0], 0, 1);
    EXPECT_EQ(a->GetNeed(1), 0.0f);
    nav->RemoveNode(&a->m_EntityNode);
    delete m_pDb->m_pEntityTracker;
    m_pDb->m_pEntityTracker = nullptr;
    m_pDb->m_pPathFinder = nullptr;
}

}  // namespace placingtest
