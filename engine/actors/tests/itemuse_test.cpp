// Item use on a body with hands: the item messages and the default decisions (pick-up reach,
// containers into the left hand, taking an item out, dropping), and queued plans that the
// one-action dispatcher refuses without keeping their memory.
#include "engine/actors/tests/handactionstestsupport.h"

#include "engine/foundation/ccom.h"
#include "engine/objects/itemcontainer.h"

#include <gtest/gtest.h>

namespace itemusetest {

class ItemUse : public handtest::HandTest {
protected:
    void SetUp() override
    {
        HandTest::SetUp();
        ASSERT_NE(m_pBody, nullptr);
    }
    // "MSG_CANPICKUPITEM" for the item: the "lGrey" written back (-1 when none).
    int CanPickup(ZItem* item)
    {
        CCom store;
        store.SetVal("rItem", int(item->GetRef()));
        m_pBody->ClassCommand(ZLNKWHANDS::m_msgCanPickupItem.Id(), &store);
        int grey = -1;
        store.GetVal("lGrey", &grey);
        return grey;
    }
    ZItemContainer* Case(const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(
            m_pRoot->CreateGeom(name, ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = IH_ONEHANDED;
        t->CreateGeom("PosBox_Hand", kvntest::STestGeom::kClass, false);
        ZItem* item = t->CreateItem(m_pRoot, 'ITEM', false, false);
        return item && item->IsA<ZItemContainer>() ? static_cast<ZItemContainer*>(item) : nullptr;
    }
};

// The pelvis stands at (0, 100, 0).
TEST_F(ItemUse, CanPickupAnswersWithinEightyAcrossAndTwoHundredUp)
{
    const struct {
        float x, y, z;
        int grey;
    } cases[] = {
        {30.0f, 60.0f, 40.0f, 0},     // 50 across: near enough
        {79.0f, 100.0f, 0.0f, 0},
        {80.0f, 100.0f, 0.0f, 1},     // 80 across: not near; the base decision takes nothing
        {0.0f, 299.0f, 0.0f, 0},
        {0.0f, 300.0f, 0.0f, 1},      // 200 up: out of reach
        {0.0f, -100.0f, 0.0f, 1},     // 200 down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        ZItem* item = Item("Apple");
        Place(item, c.x, c.y, c.z);
        EXPECT_EQ(CanPickup(item), c.grey);
        EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    }
    // An item that no hand can hold is not answered.
    ZItem* statue = Item("Statue", IH_NONE);
    EXPECT_EQ(CanPickup(statue), -1);
}

TEST_F(ItemUse, OnlyContainersArePickedUpByTheBaseDecisionIntoTheLeftHand)
{
    ZItem* apple = Item("Apple");
    Place(apple, 120.0f, 80.0f, 0.0f);
    m_pBody->PickupItem(apple);
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);

    ZItemContainer* suitcase = Case("Suitcase");
    ASSERT_NE(suitcase, nullptr);
    Place(suitcase, 120.0f, 80.0f, 0.0f);
    m_pBody->PickupItem(suitcase);
    ASSERT_NE(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(m_pBody->CurrentLnkActionId(), kHandPickupLeft);
    // While a pick-up runs nothing else is decided.
    EXPECT_EQ(m_pBody->ControlPickup(suitcase), 0);
    m_pBody->CallBackLnkActionTarget();
    EXPECT_EQ(m_pBody->GetLHandItem(), suitcase);

    // A second container: the small one in the left hand is put away first (at once, without an
    // animation).
    ZItemContainer* bag = Case("Bag");
    Place(bag, -120.0f, 80.0f, 0.0f);
    EXPECT_EQ(m_pBody->ControlPickup(bag), 1);
    EXPECT_EQ(m_pBody->GetLHandItem(), nullptr);
    EXPECT_TRUE(Hidden(suitcase));
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(ItemUse, DropTakesTheLeftItemTheRightItemOrWithNoItemTheRightHand)
{
    ZItem* left = Item("Book");
    ZItem* right = Item("Cup");
    ZItem* elsewhere = Item("Pen");
    const struct {
        ZItem* asked;
        bool leftGone, rightGone;
    } cases[] = {{elsewhere, false, false}, {left, true, false}, {right, false, true}, {nullptr, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked->GetName() : "null");
        m_pBody->AttachLHandItem(left->GetRef());
        m_pBody->AttachRHandItem(right->GetRef());
        m_pBody->DropItem(c.asked);
        EXPECT_EQ(m_pBody->GetLHandItem() == nullptr, c.leftGone);
        EXPECT_EQ(m_pBody->GetRHandItem() == nullptr, c.rightGone);
        if (c.rightGone)
            EXPECT_EQ(right->ParentGroup(), m_pBody->ParentGroup());
    }
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(ItemUse, UsingAnItemTakesItIntoTheRightHand)
{
    ZItem* pistol = Item("Pistol");
    ZItem* apple = Item("Apple");
    ZItem* crate = Item("Crate", IH_TWOHANDED, ITEMSIZE_LARGE);
    // Empty hands: taken out at once.
    m_pBody->UseItem(pistol, 0);
    EXPECT_EQ(m_pBody->GetRHandItem(), pistol);
    // Held in the left hand: the hands swap.
    m_pBody->AttachRHandItem(0);
    m_pBody->AttachLHandItem(apple->GetRef());
    m_pBody->UseItem(apple, 0);
    EXPECT_EQ(m_pBody->GetRHandItem(), apple);
    EXPECT_EQ(m_pBody->GetLHandItem(), nullptr);
    // A large two-handed item in the right hand is dropped, then the new one is taken.
    m_pBody->AttachRHandItem(crate->GetRef());
    m_pBody->UseItem(pistol, 0);
    EXPECT_EQ(m_pBody->GetRHandItem(), pistol);
    EXPECT_EQ(crate->ParentGroup(), m_pBody->ParentGroup());
    // Using nothing puts the small right-hand item away.
    m_pBody->UseItem(nullptr, 0);
    EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
    EXPECT_TRUE(Hidden(pistol));
    EXPECT_EQ(PoolInUse(), 0u);
}

// Each plan queues several actions; the one-action dispatcher runs the first and frees the rest.
TEST_F(ItemUse, QueuedPlansLeaveThePoolAsItWas)
{
    kvntest::SAnimDatabase db;
    kvntest::SAnimEntry pick;
    pick.m_iFrames = 181;
    db.Build({pick});
    kvntest::SAnimNames names;
    names.Install(m_pBody, {{"/PickPut/Left", 0}, {"/PickPut/Right", 0}});
    m_pBody->CalcAnimRemapNames();
    ZItem* held = Item("Cup");
    // The pick-up each plan leaves running (plan 5 first puts the cup away, at once without an
    // animation).
    const uint32_t running[8] = {0, kHandPickupLeft, kHandPickupRight, kHandPickupLeft, kHandPickupLeft,
                                 kHandPickupRight, kHandPickupRight, kHandPickupRight};
    for (int plan = 1; plan <= 7; ++plan) {
        SCOPED_TRACE(plan);
        m_pBody->AttachRHandItem(held->GetRef());
        ZItem* item = Item("Apple");
        Place(item, 30.0f, 80.0f, 0.0f);
        m_pBody->RunPickupPlan(item, plan, true);
        // The first pick-up runs (its animation keeps it); the rest were refused and freed.
        ASSERT_NE(m_pBody->GetCurrentLnkAction(), nullptr);
        EXPECT_EQ(m_pBody->CurrentLnkActionId(), running[plan]);
        m_pBody->RemoveCurrentLnkAction();
        EXPECT_EQ(PoolInUse(), 0u);
        m_pBody->AttachRHandItem(0);
    }
}

TEST_F(ItemUse, ReloadNeedsCarriedRoundsChamberDoesNot)
{
    ZItemTemplateAmmo* rounds = Ammo(8);
    ZItemTemplateWeapon* t = WeaponTemplate("Pistol", WT_PISTOL, rounds);
    auto* gun = static_cast<ZItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(gun, nullptr);
    gun->SetAmmoTemplate(rounds);
    gun->SetProjectilesInMagazine(2);
    m_pBody->AttachRHandItem(gun->GetRef());
    m_pBody->m_iAmmo = 0;
    m_pBody->Reload(gun);
    EXPECT_FALSE(m_pBody->Heard("Reload"));
    m_pBody->m_iAmmo = 20;
    CCom store;
    store.SetVal("rItem", int(gun->GetRef()));
    m_pBody->ClassCommand(ZLNKWHANDS::m_msgReloadWeapon.Id(), &store);
    EXPECT_TRUE(m_pBody->Heard("Reload"));
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 8);
    EXPECT_EQ(m_pBody->m_iAmmo, 14);

    // Chambering needs no rounds in store.
    m_pBody->m_iAmmo = 0;
    gun->m_bBulletInChamber = false;
    m_pBody->Chamber(gun);
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_TRUE(gun->GetBulletInChamber());

    // The animation-free reload moves rounds at once.
    gun->SetProjectilesInMagazine(5);
    m_pBody->m_iAmmo = 2;
    m_pBody->ReloadItem(gun);
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 7);
    EXPECT_EQ(m_pBody->m_iAmmo, 0);
    EXPECT_EQ(PoolInUse(), 0u);
}

}  // namespace itemusetest
