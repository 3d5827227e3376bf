// The player using what he carries: the drop decision and its refusals, items slipping from the
// hands and put away at once, and bringing one item into use (drawing, health items, binoculars).
#include "engine/actors/handactions.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/carriedlist.h"
#include "game/player/tests/teskertestsupport.h"
#include "engine/events/action.h"
#include "host/settings.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

// A player whose link actions are test actions but for the item-taking ones (the hand model
// hands its item to those), so the queue shows what was queued.
class SUseHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    // The macro in the class, KVN_GEOM_CLASS_DEFINE below and the ZRegisterGeomClass call belong
    // together; a further test class needs its own set and its own class number.
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008F9;  // a class number no other test uses

    ZLnkAction* CreateLnkAction(uint32_t id) override
    {
        // These four ids go to the real factory. Any other id becomes an STeskerTestAction, so a
        // test can read what was queued without the real action being built.
        if (id == kHandPickupLeft || id == kHandPickupRight || id == kHandGetLeft || id == kHandGetRight)
            return ZTesker3::CreateLnkAction(id);
        return ZLnkAction::Create<STeskerTestAction>(id, nullptr);
    }
    // Notes the item, then lets the real drop run, so hands and ownership change as they do in
    // play. An item appears here once per call, which is how the slip test counts drops.
    void PerformDrop(ZItem* item, bool physics, bool extra) override
    {
        m_Dropped.push_back(item);
        ZTesker3::PerformDrop(item, physics, extra);
    }
    // Pointers in call order, not owned. The fixture's Clear() does not empty this list, so it
    // grows for the whole test.
    std::vector<ZItem*> m_Dropped;
};

}  // namespace kvntest

// Stands outside the namespace and therefore spells the class in full; the string names the base
// class.
KVN_GEOM_CLASS_DEFINE(kvntest::SUseHero, kvntest::SUseHero::kClass, "ZTesker3")

namespace kvntest {
namespace {

// The bool exists to make the registration run during static initialisation, before gtest starts
// the tests, so SetUp() can already create the hero.
const bool s_bUseHeroRegistered = ZRegisterGeomClass<SUseHero>();

// Shared ground for the tests: a registered hero as player 0, helpers that make items, and
// Queued() and Clear() to read and reset what a use or drop left behind. Items from the helpers
// start in no hand; each test places them itself.
class TeskerItemUse : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<SUseHero>();
        // A failed ASSERT here makes gtest skip the test body but still run TearDown(), which is
        // why TearDown() checks the hero for null.
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
    }
    void TearDown() override
    {
        // The binoculars test points the hero at a camera on its own stack. If that test leaves
        // early through an ASSERT, its own reset is skipped and the pointer would dangle, so it is
        // cleared before the base class tears the hero's world down.
        if (m_pHero)
            m_pHero->m_pCameraController = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    // Makes an item from the plain item template. The kind string picks what the item is; hands
    // and size are those of the template, one-handed and small unless the test says otherwise.
    ZItem* Thing(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Template<ZTK3ItemTemplate>(kind, hands, size)->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    // The same as Thing(), but from the weapon template.
    ZItem* Weapon(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Template<ZTK3ItemTemplateWeapon>(kind, hands, size)
            ->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    // Action ids in queue order, front first. The queue pointer is tested in the loop condition,
    // so a hero without a queue gives an empty list as well.
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> ids;
        ZLnkActionQueue* queue = m_pHero->ActionQueue();
        for (int i = 0; queue && i < queue->Count(); ++i)
            ids.push_back(queue->Entry(i)->m_lActionId);
        return ids;
    }
    // Brings queue and hands back to empty between the cases of one test. Health, inventory,
    // m_bUseItemLocked and m_Dropped stay as they are, so a test that changes those resets them
    // itself.
    void Clear()
    {
        m_pHero->RemoveAllActions();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(nullptr, true);
        // A raised flag changes later answers: HideRHItemFast() returns true with nothing held,
        // and SlipLeftHandItem() keeps the item. Left set, it would leak into the next case.
        m_pHero->m_bRHandEmptied = m_pHero->m_bLHandEmptied = false;
    }

    SUseHero* m_pHero = nullptr;
};

// (hand, item) -> what the drop decision queued.
TEST_F(TeskerItemUse, DropQueuesTheHandsDropAndNeverLetsTheWireTheTriggerOrTheBinocularsGo)
{
    // Each row gives the item, the hand that holds it, the whole queue expected and the return
    // value of ControlDrop(). For example, the bottle in the left hand must answer true and leave
    // exactly {9}, while the pistol in the right leaves {10}.
    const struct {
        const char* kind;
        bool left;
        ITEMSIZE size;
        std::vector<uint32_t> queued;
        bool answer;
    } cases[] = {
        {"CC_FiberWire_01", false, ITEMSIZE_SMALL, {}, false},
        {"Equip_BombRemote_01", false, ITEMSIZE_SMALL, {}, false},
        {"Equip_Binoculars_01", false, ITEMSIZE_SMALL, {}, false},
        {"Gun_HKusp_01", false, ITEMSIZE_SMALL, {10}, true},
        {"Food_BottleChampagne_01", true, ITEMSIZE_SMALL, {9}, true},
        // A briefcase in the left hand is set down with its own action.
        {"Container_Briefcase_01", true, ITEMSIZE_LARGE, {0x10000022}, true},
    };
    for (const auto& c : cases) {
        // Without this, the action queued by the previous row would still be waiting and show up
        // in this row's list.
        Clear();
        ZItem* item = Thing(c.kind, IH_ONEHANDED, c.size);
        if (c.left)
            m_pHero->ForceLHandItem(item, true);
        else
            m_pHero->ForceRHandItem(item, true);
        EXPECT_EQ(m_pHero->ControlDrop(item), c.answer) << c.kind;
        EXPECT_EQ(Queued(), c.queued) << c.kind;
        // Asked again while it waits: nothing more.
        m_pHero->ControlDrop(item);
        // The whole list is compared, so a repeated request that queued a second drop, {10, 10}
        // for the pistol, would fail.
        m_pHero->ControlDrop(item);
        EXPECT_EQ(Queued(), c.queued) << c.kind << " again";
    }
    // An item in neither hand is not dropped.
    Clear();
    EXPECT_FALSE(m_pHero->ControlDrop(Thing("Food_BottleChampagne_01")));
    EXPECT_TRUE(Queued().empty());
}

TEST_F(TeskerItemUse, ALargeItemCannotBePutAwayAtOnceAndASmallOneIsHiddenWithTheHudsNote)
{
    ZItem* rifle = Weapon("Rifle_M4_01", IH_TWOHANDED, ITEMSIZE_LARGE);
    m_pHero->ForceRHandItem(rifle, true);
    EXPECT_FALSE(m_pHero->HideRHItemFast());
    EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
    // The left hand is empty and its emptied flag is down, so the answer is false. The last check
    // of this test shows the other case: an empty hand with the flag up answers true.
    EXPECT_FALSE(m_pHero->HideLHItemFast()) << "an empty hand";
    Clear();
    ZItem* pistol = Weapon("Gun_HKusp_01");
    m_pHero->ForceRHandItem(pistol, true);
    EXPECT_TRUE(m_pHero->HideRHItemFast());
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_TRUE(m_pHero->m_bRHandEmptied);
    // The HUD receives the item's type number, not the item.
    EXPECT_EQ(m_pHud->m_iHolsteredKind, ZTK3Inventory::GetItemType(pistol));
    // Emptied this frame: true again without anything to do.
    EXPECT_TRUE(m_pHero->HideRHItemFast());
}

TEST_F(TeskerItemUse, ASlippingItemFallsOnceAndNotWhileTheHandIsEmptied)
{
    ZItem* bottle = Thing("Food_BottleChampagne_01", IH_TWOHANDED, ITEMSIZE_LARGE);
    m_pHero->ForceLHandItem(bottle, true);
    // Raised by hand to stand for a hand emptied this frame; the bottle must stay where it is.
    m_pHero->m_bLHandEmptied = true;
    m_pHero->SlipLeftHandItem(false);
    EXPECT_EQ(m_pHero->GetLHandItem(), bottle);
    // No frame passes in this test, so the flag has to be lowered by hand before the slip can
    // happen.
    m_pHero->m_bLHandEmptied = false;
    m_pHero->SlipLeftHandItem(false);
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    EXPECT_EQ(m_pHero->m_Dropped, std::vector<ZItem*>{bottle});
    // The hand is empty now; the call must not reach PerformDrop() again, so the count stays at
    // one.
    m_pHero->SlipLeftHandItem(false);
    EXPECT_EQ(m_pHero->m_Dropped.size(), 1u);
    EXPECT_EQ(bottle->GetItemOwner(), nullptr);
}

TEST_F(TeskerItemUse, UsingNothingWithASmallRightHandItemQueuesThePutAwayOnly)
{
    m_pHero->ForceRHandItem(Weapon("Gun_HKusp_01"), true);
    // Ref 0 means no item: the request only clears the right hand, which queues 6.
    EXPECT_TRUE(m_pHero->ControlUseOneAlone(0));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{6});
    // Item actions are waiting: nothing more.
    EXPECT_FALSE(m_pHero->ControlUseOneAlone(0));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{6});
}

TEST_F(TeskerItemUse, UsingAnItemDrawsItAfterMakingWayAndTheGuidanceSystemIsRefused)
{
    // Action 8 draws the new item and comes last; whatever makes way for it stands in front. An
    // empty hand gives {8}, a held pistol {6, 8}, and a held rifle {11, 8} or {10, 8} depending on
    // the hands the new item needs.
    const struct {
        const char* held;
        ITEMHANDS heldHands;
        ITEMSIZE heldSize;
        ITEMHANDS usedHands;
        std::vector<uint32_t> queued;
    } cases[] = {
        {nullptr, IH_ONEHANDED, ITEMSIZE_SMALL, IH_ONEHANDED, {8}},
        {"Gun_HKusp_01", IH_ONEHANDED, ITEMSIZE_SMALL, IH_ONEHANDED, {6, 8}},
        // A large two-handed weapon moves to the free left hand for a one-handed item.
        {"Rifle_M4_01", IH_TWOHANDED, ITEMSIZE_LARGE, IH_ONEHANDED, {11, 8}},
        // ... and is dropped for a two-handed one.
        {"Rifle_M4_01", IH_TWOHANDED, ITEMSIZE_LARGE, IH_TWOHANDED, {10, 8}},
    };
    for (const auto& c : cases) {
        Clear();
        if (c.held)
            m_pHero->ForceRHandItem(Weapon(c.held, c.heldHands, c.heldSize), true);
        ZItem* used = Weapon("Gun_Beretta_01", c.usedHands, ITEMSIZE_SMALL);
        EXPECT_TRUE(m_pHero->ControlUseOneAlone(used->GetRef())) << (c.held ? c.held : "empty");
        EXPECT_EQ(Queued(), c.queued) << (c.held ? c.held : "empty") << " " << int(c.usedHands);
    }
    Clear();
    ZItem* guidance = Thing("Food_BottleChampagne_01");
    // The name is set on the item's geom after creation; its kind is still that of the bottle.
    guidance->m_pBaseGeom->SetName("GuidanceSystem");
    EXPECT_FALSE(m_pHero->ControlUseOneAlone(guidance->GetRef()));
    EXPECT_TRUE(Queued().empty());
    // While the lock is set even a pistol, which is otherwise drawn, is refused. Clear() does not
    // touch the lock, so it is lowered again here.
    m_pHero->m_bUseItemLocked = true;
    EXPECT_FALSE(m_pHero->ControlUseOneAlone(Weapon("Gun_HKusp_01")->GetRef()));
    m_pHero->m_bUseItemLocked = false;
    EXPECT_TRUE(Queued().empty());
}

TEST_F(TeskerItemUse, PainkillersGiveHalfTheMaximumAndAdrenalineAQuarterAndBothAreUsedUp)
{
    m_pHero->m_fMaxHealth = 100.0f;
    m_pHero->m_fHealth = 30.0f;
    m_pHero->m_fAdrenaline = 0.0f;
    ZItem* pills = Thing("Equip_PainKillers_01");
    uint64_t ref = pills->GetRef();
    // The message carries a pointer to the 64-bit ref, hence the local variable. The inventory
    // check that follows makes sure the later "used up" check means something.
    m_pHero->SendCommand(m_pHero, ZItem::m_msgAddItemToInventory.Id(), &ref);
    ASSERT_TRUE(m_pHero->IsItemInInventory(pills->GetRef()));
    EXPECT_TRUE(m_pHero->ControlUseOneAlone(pills->GetRef()));
    // 30 + 100 / 2 = 80, below the maximum, so no upper limit plays a part.
    EXPECT_FLOAT_EQ(m_pHero->m_fHealth, 80.0f);
    EXPECT_FLOAT_EQ(m_pHero->m_fAdrenaline, 0.0f);
    EXPECT_FALSE(m_pHero->IsItemInInventory(pills->GetRef()));
    // Health items act at once; nothing is drawn into a hand.
    EXPECT_TRUE(Queued().empty());

    // Back to 30, so that the quarter gives 30 + 25 = 55. Starting from 80 it would come to 105,
    // above the maximum.
    m_pHero->m_fHealth = 30.0f;
    ZItem* shot = Thing("Equip_Adrenaline_01");
    ref = shot->GetRef();
    m_pHero->SendCommand(m_pHero, ZItem::m_msgAddItemToInventory.Id(), &ref);
    EXPECT_TRUE(m_pHero->ControlUseOneAlone(shot->GetRef()));
    EXPECT_FLOAT_EQ(m_pHero->m_fHealth, 55.0f);
    EXPECT_FLOAT_EQ(m_pHero->m_fAdrenaline, 25.0f);
    EXPECT_FALSE(m_pHero->IsItemInInventory(shot->GetRef()));
}

// The level hears of each item taken into use, a health item's too, and of none that is refused.
TEST_F(TeskerItemUse, TheLevelHearsOfEveryItemTakenIntoUseAndNoneRefused)
{
    STestLevelControl<SRecordingLevelControl> levelHolder;
    SRecordingLevelControl& level = *levelHolder;
    // The level control is a local of this test, so the game's pointer must be set back to null
    // before the test ends.
    m_Game.m_pLevelControl = &level;
    ZItem* gun = Weapon("Gun_Beretta_01");
    ZItem* pills = Thing("Equip_PainKillers_01");
    ZItem* guidance = Thing("Food_BottleChampagne_01");
    guidance->m_pBaseGeom->SetName("GuidanceSystem");
    uint64_t ref = pills->GetRef();
    m_pHero->SendCommand(m_pHero, ZItem::m_msgAddItemToInventory.Id(), &ref);
    // The names are copied before use, because the pills are used up along the way and the
    // expected strings are built after that.
    const std::string gunName = gun->GetName(), pillsName = pills->GetName();
    m_pHero->UseItem(gun);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{8}));
    // Removes the waiting draw of the gun, since waiting item actions can cause the next request
    // to be refused.
    Clear();
    m_pHero->UseItem(pills);
    m_pHero->UseItem(guidance);
    m_pHero->UseItem(nullptr);
    m_pHero->m_bUseItemLocked = true;
    m_pHero->UseItem(gun);
    m_pHero->m_bUseItemLocked = false;
    // Five calls, two entries: the guidance system, the null item and the locked gun add nothing.
    // The comparison also fixes the order, gun before pills.
    EXPECT_EQ(level.Take(), (std::vector<std::string>{"TeskerUseItem(" + gunName + ")", "TeskerUseItem(" + pillsName + ")"}));
    m_Game.m_pLevelControl = nullptr;
}

TEST_F(TeskerItemUse, TheBinocularsAreRaisedOnlyInTheBaseMove)
{
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    ZItem* binoculars = Thing("Equip_Binoculars_01");
    uint64_t ref = binoculars->GetRef();
    m_pHero->SendCommand(m_pHero, ZItem::m_msgAddItemToInventory.Id(), &ref);
    m_pHero->SetActiveMovement(ZTesker3::kMoveStand);
    m_pHero->ControlUseOneAlone(binoculars->GetRef());
    EXPECT_NE(camera.GetCameraMode(), ZTesker3::kCameraModeBinoculars);
    m_pHero->SetActiveMovement(ZTesker3::kMovePrimary);
    // Makes sure the movement change took hold; otherwise a failure below could not be told from a
    // wrong move.
    ASSERT_EQ(m_pHero->MovementId(), ZTesker3::kMovePrimary);
    m_pHero->ControlUseOneAlone(binoculars->GetRef());
    EXPECT_EQ(camera.GetCameraMode(), ZTesker3::kCameraModeBinoculars);
    // The queue was not cleared between the two requests, so this covers the refused one as well
    // as the raising.
    EXPECT_TRUE(Queued().empty()) << "nothing is drawn";
    m_pHero->m_pCameraController = nullptr;
}

}  // namespace
TEST_F(TeskerItemUse, TheTapeIsDrawnOnlyWithoutTheDesktopFixesAndKeysNever)
{
    ZItem* tape = Thing("Item_VHSCassette_01");
    ZItem* key = Thing("Item_KeyCard_01");
    ASSERT_NE(tape, nullptr);
    ASSERT_NE(Settings(), nullptr);
    // The setting is shared beyond this test, so its value is kept and put back. The ASSERTs stand
    // before the first change, and an EXPECT does not return, so the restoring line is reached.
    const bool before = Settings()->m_bPcFixes;
    Settings()->m_bPcFixes = true;
    EXPECT_FALSE(m_pHero->CanPullOutFromInventory(tape));
    Settings()->m_bPcFixes = false;
    EXPECT_TRUE(m_pHero->CanPullOutFromInventory(tape));
    // Asked while the setting is off, the state in which the tape is allowed, so the refusal is
    // not owed to the desktop fixes.
    EXPECT_FALSE(m_pHero->CanPullOutFromInventory(key));
    Settings()->m_bPcFixes = before;
}

TEST_F(TeskerItemUse, ASecondKnifeWithoutMagazinesIsNotOfferedForPickingUp)
{
    // Both knives come from one template, so they share the same type number and the same lack of
    // magazines.
    auto* knives = Template<ZTK3ItemTemplateWeapon>("CC_Knife_Kitchen_01", IH_ONEHANDED, ITEMSIZE_SMALL);
    knives->m_bCanHaveMagazines = false;
    ZItem* carried = knives->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ZItem* lying = knives->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ASSERT_TRUE(carried && lying);
    {
        float m[9], p[3];
        // Read first to keep the knife's rotation; only the position is replaced, and p is not
        // used further.
        lying->GetRootTM(m, p);
        const float at[3] = {0.0f, 0.0f, -50.0f};
        lying->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    ZAction* pick = ZAction::AddAction(lying, "knife", "knife", AT_PICKUP, 0, lying->GetRef(), 1, 0);
    ASSERT_NE(pick, nullptr);
    // The control case: within reach and with no knife carried, the pickup is offered.
    EXPECT_TRUE(m_pHero->CanOperateObject(pick));
    // Puts the ref straight into the carried list, without the inventory message, so the test can
    // take it out again just as directly.
    kvntest::CarriedList(m_pHero).Add(carried->GetRef());
    ASSERT_EQ(ZTK3Inventory::GetItemType(lying), 42);
    // Confirms that a lookup by type finds the carried knife, so the refusal that follows comes
    // with a real duplicate in the inventory.
    ASSERT_EQ(m_pHero->GetItemInInventory(ETK3ItemType(42)), carried);
    EXPECT_FALSE(m_pHero->CanOperateObject(pick));
    // Out of reach behind the player it is not offered either way.
    kvntest::CarriedList(m_pHero).Remove(carried->GetRef());
    {
        float m[9], p[3];
        lying->GetRootTM(m, p);
        // The carried knife has been removed, so the position alone, at z 200 where -50 was
        // accepted, accounts for the refusal.
        const float at[3] = {0.0f, 0.0f, 200.0f};
        lying->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    EXPECT_FALSE(m_pHero->CanOperateObject(pick));

    // Bombs are carried by the number: a second bomb without magazines is still offered, while a
    // second bomb trigger, a weapon that is no bomb, is not.
    for (const char* kind : {"Equip_Bomb_01", "Equip_BombRemote_01"}) {
        const bool bomb = std::string(kind) == "Equip_Bomb_01";
        // The two templates are different classes; the cast to their common base gives both arms
        // of the conditional one type.
        ZItemTemplateWeapon* t =
            bomb ? static_cast<ZItemTemplateWeapon*>(Template<ZTK3ItemTemplateBomb>(kind, IH_ONEHANDED, ITEMSIZE_SMALL))
                 : Template<ZTK3ItemTemplateWeapon>(kind, IH_ONEHANDED, ITEMSIZE_SMALL);
        t->m_bCanHaveMagazines = false;
        ZItem* have = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        ZItem* second = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        ASSERT_TRUE(have && second) << kind;
        // Checks that each template built the expected class, since the expected answer below
        // rests on bomb or no bomb.
        ASSERT_EQ(second->IsA<ZTK3ItemBomb>(), bomb) << kind;
        float m[9], p[3];
        second->GetRootTM(m, p);
        const float at[3] = {0.0f, 0.0f, -50.0f};
        second->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
        ZAction* take = ZAction::AddAction(second, kind, kind, AT_PICKUP, 0, second->GetRef(), 1, 0);
        ASSERT_NE(take, nullptr);
        kvntest::CarriedList(m_pHero).Add(have->GetRef());
        // The expected answer is the flag itself: true for the bomb, false for the trigger, with
        // one of the same kind carried in both rounds.
        EXPECT_EQ(m_pHero->CanOperateObject(take), bomb) << kind;
        // Leaves the carried list without this item, so the next round starts with only its own
        // duplicate added.
        kvntest::CarriedList(m_pHero).Remove(have->GetRef());
    }
}

}  // namespace kvntest
