// The chamber, weapon-hiding and suitcase actions on a player: chambering half way through the
// chamber animation, an empty hand ending quietly, the pick-up segment by height, a container
// someone owns left shut, and the suitcase let go at its callback.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/handactions.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeractionchamberitem.h"
#include "game/player/actions/teskeritemactions.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvntest {
namespace {

class TeskerItemActions : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        SAnimEntry chamber;
        // With 21 frames the half-way point falls on a whole frame, (21 - 1) x 0.5 = 10, which the
        // chamber test can hit exactly.
        chamber.m_iFrames = 21;
        SAnimEntry pickup;
        // Frames 0 to 228, so the last pick-up segment, 181 to 228, ends on the animation's final
        // frame.
        pickup.m_iFrames = 229;
        // The order fixes the indices used by the tests: At(0) is the chamber animation and At(1)
        // the pick-up.
        m_Db.Build({chamber, pickup});
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    template <class T>
    T* Template(const char* name, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        t->m_eItemSize = size;
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        // IS_EXTRA2 joins the usual three states because a weapon is put in that state while it is
        // being chambered, and the chamber test reads it back.
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW | IS_EXTRA2;
        state->Init();
        return t;
    }
    // The cast is unchecked: T has to match the kind of item the given template creates, as the
    // callers' pairs of weapon with weapon template and container with container template do.
    template <class T = ZItem>
    T* Item(ZItemTemplate* from)
    {
        return static_cast<T*>(from->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
    // The ground child decides how the weapon is chambered. With a linked "Ground01" the action
    // plays the chamber animation and waits for its callback; without one it chambers inside
    // Execute. Returns null if the template made no item.
    ZTK3ItemWeapon* Pistol(bool linkedGround)
    {
        auto* gun = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01"));
        if (gun && linkedGround)
            gun->CreateGeom("Ground01", STestLink::kClass, false);
        // An empty magazine is never chambered.
        if (gun)
            gun->SetProjectilesInMagazine(5);
        return gun;
    }
    // Turns the name into its message id and looks for that id among the commands the player
    // received. These tests never empty that list, so a check that a message was not sent has to
    // come before the step that sends it.
    bool Heard(const char* message)
    {
        const unsigned short id = g_pEngineData->RegisterZMsg(message, 0, nullptr, 0);
        return std::count(m_pHero->m_Commands.begin(), m_pHero->m_Commands.end(), id) > 0;
    }
    // A container without a list of contents counts as not holding the item.
    static bool Holds(ZItemContainer* container, ZItem* item)
    {
        REFTAB* items = container->GetContainedItems();
        return items && items->Exists(REF(item->GetRef()));
    }
    // The player's layer that plays `anim`, or null.
    Animation::ActiveAnimation* Playing(Animation::Header* anim)
    {
        // Matches by the header's address and returns a pointer into the player's own layers, so a
        // test that writes Frame through it moves the real animation.
        for (auto& layer : m_pHero->m_AnimModel.m_aLayers)
            if (layer.header == anim)
                return &layer;
        return nullptr;
    }

    STestTesker* m_pHero = nullptr;
    SAnimDatabase m_Db;
    SAnimNames m_Names;
};

TEST_F(TeskerItemActions, AWeaponWithALinkedGroundIsChamberedHalfWayThroughItsAnimation)
{
    ZTK3ItemWeapon* gun = Pistol(true);
    m_pHero->ForceRHandItem(gun, true);
    m_pHero->m_RHandWeaponInfo.m_pChamberAnim = m_Db.At(0);
    ASSERT_TRUE(m_pHero->AddAction(kHandChamberRight, gun->GetRef()));
    m_pHero->ActionQueue()->Update();
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), uint32_t(kHandChamberRight));
    EXPECT_STREQ(m_pHero->GetCurrentLnkAction()->Name(), "ZTeskerActionChamberItem");
    Animation::ActiveAnimation* layer = Playing(m_Db.At(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(gun->GetState(), IS_EXTRA2);
    // (21 - 1) x 0.5: nothing at frame 9.5, chambered at 10.
    layer->Frame = 9.5f;
    // The callbacks are driven by hand, without running any time, so the test decides the exact
    // frame at which they are looked at.
    layer->UpdateCallBacks();
    EXPECT_FALSE(gun->GetBulletInChamber());
    EXPECT_FALSE(Heard("ChamberDone"));
    // The bound is inclusive: the callback fires at frame 10 itself and need not be passed.
    layer->Frame = 10.0f;
    layer->UpdateCallBacks();
    EXPECT_TRUE(gun->GetBulletInChamber());
    EXPECT_TRUE(Heard("ChamberDone"));
    // The callback also ends the action; no further queue update is needed for the player to be
    // free again.
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
}

TEST_F(TeskerItemActions, AnEmptyHandEndsAtTheFirstUpdateAndAPlainGroundChambersAtOnce)
{
    auto* chamber = static_cast<ZTeskerActionChamberItem*>(m_pHero->CreateLnkAction(kHandChamberLeft));
    ASSERT_NE(chamber, nullptr);
    EXPECT_EQ(chamber->m_pHand, m_pHero->GetLHand());
    EXPECT_TRUE(chamber->SupportsLoadSave());
    // Execute accepts an empty hand, and it is the first Update that returns false and ends the
    // action, without sending the message.
    EXPECT_TRUE(chamber->Execute());
    EXPECT_FALSE(chamber->Update());
    EXPECT_FALSE(Heard("ChamberDone"));
    delete chamber;

    // Not a game weapon: refused.
    ZItem* thing = Item(Template<ZTK3ItemTemplate>("Food_BottleChampagne_01"));
    m_pHero->ForceRHandItem(thing, true);
    chamber = static_cast<ZTeskerActionChamberItem*>(m_pHero->CreateLnkAction(kHandChamberRight));
    EXPECT_FALSE(chamber->Execute());
    EXPECT_FALSE(Heard("ChamberDone"));
    delete chamber;

    // A ground that is no link object: chambered at once, without an animation.
    ZTK3ItemWeapon* gun = Pistol(false);
    m_pHero->ForceRHandItem(gun, true);
    // An animation is supplied even though none should play, so its absence below comes from the
    // plain ground and not from a missing animation.
    m_pHero->m_RHandWeaponInfo.m_pChamberAnim = m_Db.At(0);
    chamber = static_cast<ZTeskerActionChamberItem*>(m_pHero->CreateLnkAction(kHandChamberRight));
    // False is no failure here: the work is done within Execute and nothing is left to wait for.
    // The refused bottle above returns the same false, so the chamber and the message tell the two
    // cases apart.
    EXPECT_FALSE(chamber->Execute());
    EXPECT_TRUE(gun->GetBulletInChamber());
    EXPECT_TRUE(Heard("ChamberDone"));
    EXPECT_EQ(Playing(m_Db.At(0)), nullptr);
    delete chamber;
}

TEST_F(TeskerItemActions, HidingPicksTheSegmentByHeightAndLeavesAnOwnedContainerShut)
{
    // The rows sit on both sides of each limit. A limit belongs to the lower segment: 81 gives
    // frames 0 to 31, while 80 already gives 46 to 76. The same holds at 50, 20 and -60, and
    // everything from -60 down shares the last segment.
    const struct {
        float height, start, end;
    } rows[] = {{81, 0, 31}, {80, 46, 76}, {51, 46, 76}, {50, 91, 121}, {21, 91, 121},
                {20, 136, 166}, {-59, 136, 166}, {-60, 181, 228}, {-200, 181, 228}};
    for (const auto& r : rows) {
        // No row expects -1, so an output that SegmentFor leaves unwritten is caught.
        float start = -1, end = -1;
        ZTeskerActionHideWeapon::SegmentFor(r.height, start, end);
        EXPECT_EQ(start, r.start) << r.height;
        EXPECT_EQ(end, r.end) << r.height;
    }

    auto* briefcase = Item<ZTK3ItemContainer>(Template<ZTK3ItemTemplateContainer>("Container_Briefcase_01", ITEMSIZE_LARGE));
    ZTK3ItemWeapon* gun = Pistol(false);
    ASSERT_TRUE(briefcase && gun);
    m_pHero->ForceRHandItem(briefcase, true);
    ZGEOM* owner = m_pRoot->CreateGeom("Owner", STestGeom::kClass, false);
    // Has to follow ForceRHandItem, which makes the player the owner. The briefcase is now in his
    // hand but owned by another geom, and that alone must keep it shut.
    briefcase->SetItemOwner(owner->GetRef(), nullptr, false, true);
    ZTeskerActionHideWeapon owned(m_pHero, briefcase, gun, m_Db.At(1));
    EXPECT_FALSE(owned.CallBack());
    EXPECT_FALSE(Holds(briefcase, gun));
    EXPECT_EQ(m_pHero->GetRHandItem(), briefcase);

    // Started by the player: the pick-up animation plays, and the weapon goes in at its callback.
    // A case in the player's own hand has the player as its owner, as any held item does.
    briefcase->SetItemOwner(m_pHero->GetRef(), nullptr, false, true);
    m_pHero->ForceRHandItem(briefcase, true);
    ASSERT_EQ(briefcase->GetItemOwner(), m_pHero);
    // Maps the pick-up name to entry 1. The player's names are recalculated right after, before
    // the action starts, so that it can find the animation.
    m_Names.Install(m_pHero, {{"/PickPut/Right", 1}});
    m_pHero->CalcAnimRemapNames();
    ASSERT_TRUE(m_pHero->StartActionHideWeapon(gun));
    m_pHero->ActionQueue()->Update();
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionHideWeapon::kId);
    EXPECT_NE(Playing(m_Db.At(1)), nullptr);
    // Called directly instead of playing the animation up to its callback frame. The weapon goes
    // in at this call, and the briefcase stays in the hand.
    EXPECT_FALSE(m_pHero->GetCurrentLnkAction()->CallBack());
    EXPECT_TRUE(Holds(briefcase, gun));
    EXPECT_EQ(m_pHero->GetRHandItem(), briefcase);
}

TEST_F(TeskerItemActions, ABriefcaseJustTakenInHandTakesTheWeapon)
{
    auto* briefcase = Item<ZTK3ItemContainer>(Template<ZTK3ItemTemplateContainer>("Container_Briefcase_01", ITEMSIZE_LARGE));
    ZTK3ItemWeapon* gun = Pistol(false);
    ASSERT_TRUE(briefcase && gun);
    m_pHero->ForceRHandItem(briefcase, true);
    // Taking the briefcase in hand is enough to make the player its owner; SetItemOwner is not
    // called in this test. The hide action then accepts it.
    ASSERT_EQ(briefcase->GetItemOwner(), m_pHero);
    ZTeskerActionHideWeapon hide(m_pHero, briefcase, gun, m_Db.At(1));
    EXPECT_FALSE(hide.CallBack());
    EXPECT_TRUE(Holds(briefcase, gun));
    EXPECT_EQ(m_pHero->GetRHandItem(), briefcase);
}

TEST_F(TeskerItemActions, TheSuitcaseIsLetGoAndHiddenAtItsCallBack)
{
    auto* suitcase = Item<ZTK3ItemContainer>(Template<ZTK3ItemTemplateContainer>("Container_SuitcaseSniper_01", ITEMSIZE_LARGE));
    m_pHero->ForceRHandItem(suitcase, true);
    ZTeskerActionSuitcase action(m_pHero, suitcase, m_Db.At(0), true);
    // True means that the action goes on while its animation plays. Letting go and hiding are left
    // to the callback.
    ASSERT_TRUE(action.Execute());
    EXPECT_NE(Playing(m_Db.At(0)), nullptr);
    EXPECT_FALSE(action.CallBack());
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    // The suitcase is hidden, not deleted: it has left the hand but still exists and reports its
    // state.
    EXPECT_EQ(suitcase->GetState(), IS_HIDE);
}

}  // namespace
}  // namespace kvntest
