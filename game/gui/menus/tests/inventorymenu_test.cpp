// The inventory menu over a real player: the ring built from what he holds and carries, and what
// closing the menu makes him use.
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/portweapons.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/menus/inventorymenu.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/objects/inventory.h"
#include "engine/objects/itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvntest {

// A player that notes what he is asked to use instead of queueing the actions.
class SInventoryHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C9;  // a class number no other test uses

    void UseItem(ZItem* item) override { m_Used.push_back(item); }
    using ZTesker3::UseItem;
    std::vector<ZItem*> m_Used;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SInventoryHero, kvntest::SInventoryHero::kClass, "ZTesker3")

namespace kvntest {
namespace {

const bool s_bInventoryHeroRegistered = ZRegisterGeomClass<SInventoryHero>();

std::vector<int>& InventorySounds()
{
    static std::vector<int> s_Sounds;
    return s_Sounds;
}

class InventoryMenuTest : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<SInventoryHero>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        m_Game.m_pTesker = m_pHero;
        InventorySounds().clear();
        m_Game.m_pAudioOSD = &m_Sounds;
        MenuSetAudioObserver([](int index) { InventorySounds().push_back(index); }, nullptr);
    }
    void TearDown() override
    {
        MenuSetAudioObserver(nullptr, nullptr);
        m_Game.m_pAudioOSD = nullptr;
        if (m_pHero)
            m_pHero->m_pCameraController = nullptr;
        m_Game.m_pTesker = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    template <class T>
    ZItem* Carried(const char* kind)
    {
        ZItem* item = Loose<T>(kind);
        return item ? m_pHero->AddItemToInventory(item->GetRef()) : nullptr;
    }
    // The GUI the weapon keys need, with what the keys last chose forgotten.
    ZGui* HotKeyGui()
    {
        PortWeaponQuickKeyReset();
        return static_cast<ZGui*>(m_pRoot->CreateGeom("Gui", ZGui::kClass, false));
    }
    // An item lying in the scene, carried by nobody.
    template <class T>
    ZItem* Loose(const char* kind)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(kind, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    bool InInventory(ZItem* item)
    {
        for (ETK3ItemType kind : {ETK3ItemType(300), ZTK3ItemTool::GetTK3Type(item)})
            if (m_pHero->GetItemInInventory(kind) == item)
                return true;
        return false;
    }

    SInventoryHero* m_pHero = nullptr;
    ZSDOwner m_Sounds;
};

TEST_F(InventoryMenuTest, TheRingTakesTheHeldPistolAndTheCarriedItemsAndClosingUsesTheFrontOne)
{
    ZItem* pistol = Carried<ZTK3ItemTemplateWeapon>("Custom_Pistol");
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Custom_SniperRifle");
    ZItem* wire = Carried<ZTK3ItemTemplate>("CC_FiberWire_01");
    ZItem* glasses = Carried<ZTK3ItemTemplate>("Equip_Binoculars_01");
    ASSERT_TRUE(pistol && rifle && wire && glasses);
    m_pHero->ForceRHandItem(pistol, true);
    ASSERT_EQ(m_pHero->GetRHandItem(), pistol);

    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    std::vector<ZItem*> order;
    std::vector<int> kinds;
    for (int i = 0; i < menu.m_Ring.Count(); ++i) {
        order.push_back(menu.m_Ring.Entry(i).m_pItem);
        kinds.push_back(menu.m_Ring.Entry(i).m_eEntryKind);
    }
    EXPECT_EQ(order, (std::vector<ZItem*>{pistol, nullptr, rifle, glasses, wire}));
    EXPECT_EQ(kinds, (std::vector<int>{ZTK3InventoryRing::kHeld, ZTK3InventoryRing::kCancel, ZTK3InventoryRing::kHold,
                                       ZTK3InventoryRing::kUse, ZTK3InventoryRing::kHold}));

    // The held pistol in front: closing puts it away.
    menu.CloseInventoryMenu();
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{nullptr}));
    // Cancel in front: a sound and nothing used.
    menu.m_Ring.m_iSelected = 1;
    menu.CloseInventoryMenu();
    EXPECT_EQ(m_pHero->m_Used.size(), 1u);
    EXPECT_EQ(InventorySounds(), std::vector<int>{8});
    // The binoculars: used.
    menu.m_Ring.m_iSelected = 3;
    menu.CloseInventoryMenu();
    EXPECT_EQ(m_pHero->m_Used.back(), glasses);
    // A cancel request changes nothing whatever is in front, once.
    menu.m_bCancelRequested = true;
    menu.CloseInventoryMenu();
    EXPECT_EQ(m_pHero->m_Used.size(), 2u);
    EXPECT_FALSE(menu.m_bCancelRequested);

    // A cancel request on an empty ring does not outlive that closing.
    ZTK3InventoryMenu empty;
    empty.m_bCancelRequested = true;
    empty.CloseInventoryMenu();
    EXPECT_FALSE(empty.m_bCancelRequested);
}

TEST_F(InventoryMenuTest, HolsterPutsAwayAndDrawsTheRememberedKindAgain)
{
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Custom_SniperRifle");
    ZItem* wire = Carried<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(rifle && wire);
    ZTK3InventoryMenu menu;
    m_pHero->ForceRHandItem(rifle, true);
    ASSERT_TRUE(rifle->SetState(IS_SHOW, nullptr));
    ASSERT_EQ(rifle->GetState(), IS_SHOW);
    menu.Holster();
    EXPECT_EQ(rifle->GetState(), ITEMSTATE(1));  // holstered
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, 4);
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{nullptr}));
    m_pHero->ForceRHandItem(nullptr, true);
    menu.Holster();
    EXPECT_EQ(m_pHero->m_Used.back(), rifle);
    // A remembered kind no longer carried falls back to the fibre wire.
    menu.m_Ring.m_iRememberedKind = 77;
    menu.Holster();
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, ZTK3InventoryRing::kFiberWire);
    EXPECT_EQ(m_pHero->m_Used.back(), wire);
}

TEST_F(InventoryMenuTest, HolsterDoesNothingWhileTheMovementBlocksTheHands)
{
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Custom_SniperRifle");
    ASSERT_NE(rifle, nullptr);
    ZTK3InventoryMenu menu;
    // Guides, ladders, pipes, walls and the other movements that keep the hands busy.
    int checked = 0;
    for (unsigned id : {10u, 11u, 12u, 13u, 14u, 15u, 17u, 18u, 23u}) {
        m_pHero->SetActiveMovement(id);
        if (!m_pHero->GetActiveMovement())
            continue;
        ++checked;
        m_pHero->ForceRHandItem(rifle, true);
        menu.Holster();
        m_pHero->ForceRHandItem(nullptr, true);
        menu.Holster();
        EXPECT_TRUE(m_pHero->m_Used.empty()) << "movement " << id;
    }
    EXPECT_GE(checked, 5);
    // Walking again: the key holsters.
    m_pHero->SetActiveMovement(0);
    m_pHero->ForceRHandItem(rifle, true);
    menu.Holster();
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{nullptr}));
}

TEST_F(InventoryMenuTest, TheGuiManagersHolsterKeyAndCloseRequestReachTheMenu)
{
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Custom_SniperRifle");
    ASSERT_NE(rifle, nullptr);
    m_pHero->ForceRHandItem(rifle, true);
    ZGuiWorld& world = GuiGameWorld();
    world.Holster();
    EXPECT_TRUE(m_pHero->m_Used.empty()) << "no inventory menu, no holstering";
    ZTK3InventoryMenu menu;
    world.Holster();
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{nullptr}));
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, 4);
    EXPECT_FALSE(world.InventoryCloseRequest());
    world.SetInventoryCloseRequest();
    EXPECT_TRUE(menu.m_bCancelRequested);
    EXPECT_TRUE(world.InventoryCloseRequest());
    menu.CloseInventoryMenu();
    EXPECT_FALSE(world.InventoryCloseRequest()) << "the request ends with the closing";
}

TEST_F(InventoryMenuTest, OnlyAContainerHoldingSomethingOffersToUnpack)
{
    ZItem* box = Loose<ZTK3ItemTemplateContainer>("Container_Briefcase_01");
    ZItem* wire = Loose<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(box && wire);
    auto* container = dynamic_cast<ZItemContainer*>(box);
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(ContainerHolds(box));
    // The test's items have no model to be put in place by; the wire goes on the list directly.
    ASSERT_NE(container->GetContainedItems(), nullptr);
    container->GetContainedItems()->AddUnique(wire->GetRef());
    EXPECT_TRUE(ContainerHolds(box));
    EXPECT_FALSE(ContainerHolds(wire)) << "not a container";
    EXPECT_FALSE(ContainerHolds(nullptr));
}

TEST_F(InventoryMenuTest, ARememberedCoinWhoseSlotNowHoldsAnotherItemIsNotGivenBack)
{
    // A coin ref carries no generation: after the coin is deleted its slot may hold any item.
    // Here the remembered refs name a loose coin and a loose fibre wire standing in for that.
    ZItem* coin = Loose<ZTK3ItemTemplate>("Item_Coin_01");
    ZItem* wire = Loose<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(coin && wire);
    ZTK3InventoryMenu menu;
    menu.m_Ring.m_arCoins[0] = wire->GetRef();
    menu.m_Ring.m_arCoins[1] = coin->GetRef();
    menu.m_Ring.m_iCoinIndex = ZTK3InventoryRing::kMaxCoins - 1;
    menu.AddCoin();
    EXPECT_FALSE(InInventory(wire));
    menu.AddCoin();
    EXPECT_TRUE(InInventory(coin));
}

// The desktop weapon keys: each category's key goes through the carried types of its category in
// inventory order, front-selecting each in the inventory menu; 5 is the binoculars, 6 the coin.
TEST_F(InventoryMenuTest, TheCategoryKeysCycleTheCarriedTypesInInventoryOrder)
{
    ZItem* browning = Carried<ZTK3ItemTemplateWeapon>("Gun_Browning_01");
    ZItem* bat = Carried<ZTK3ItemTemplateWeapon>("CC_BaseballBat_01");
    ZItem* eagle = Carried<ZTK3ItemTemplateWeapon>("Gun_DesertEagle_01");
    ZItem* glasses = Carried<ZTK3ItemTemplate>("Equip_Binoculars_01");
    ASSERT_TRUE(browning && bat && eagle && glasses);
    SSettingsSDL* settings = Settings();
    const bool before = settings->m_bWeaponHotkeys;
    auto* gui = HotKeyGui();
    ASSERT_NE(gui, nullptr);
    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    int types[kPortMaxCategoryTypes];
    ASSERT_EQ(TypesOfCategory(m_pHero, 1, types), 2);
    EXPECT_EQ(types[0], 10);
    EXPECT_EQ(types[1], 11);

    settings->m_bWeaponHotkeys = false;
    PortWeaponQuickKey(1);
    EXPECT_TRUE(m_pHero->m_Used.empty()) << "the keys are off";
    settings->m_bWeaponHotkeys = true;
    for (int press = 0; press < 3; ++press)
        PortWeaponQuickKey(1);
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{browning, eagle, browning})) << "two types alternate";
    EXPECT_EQ(menu.m_Ring.Front()->m_pItem, browning) << "selected in the inventory menu";
    m_pHero->m_Used.clear();
    PortWeaponQuickKey(0);
    PortWeaponQuickKey(0);
    PortWeaponQuickKey(5);
    PortWeaponQuickKey(2);   // no submachine gun
    PortWeaponQuickKey(7);   // no key
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{bat, bat, glasses})) << "one type is used each time";
    settings->m_bWeaponHotkeys = before;
    gui->Delete();
}

// Two items of one type list their type twice; the key still reaches the other type.
TEST_F(InventoryMenuTest, TheCategoryKeyGetsPastATypeCarriedTwice)
{
    ZItem* browning = Carried<ZTK3ItemTemplateWeapon>("Gun_Browning_01");
    ZItem* second = Carried<ZTK3ItemTemplateWeapon>("Gun_Browning_01");
    ZItem* eagle = Carried<ZTK3ItemTemplateWeapon>("Gun_DesertEagle_01");
    ASSERT_TRUE(browning && second && eagle);
    SSettingsSDL* settings = Settings();
    const bool before = settings->m_bWeaponHotkeys;
    settings->m_bWeaponHotkeys = true;
    auto* gui = HotKeyGui();
    ASSERT_NE(gui, nullptr);
    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    int types[kPortMaxCategoryTypes];
    ASSERT_EQ(TypesOfCategory(m_pHero, 1, types), 3);
    EXPECT_EQ(std::vector<int>(types, types + 3), (std::vector<int>{10, 10, 11}));
    std::vector<int> chosen;
    for (int press = 0; press < 3; ++press) {
        m_pHero->m_Used.clear();
        PortWeaponQuickKey(1);
        ASSERT_EQ(m_pHero->m_Used.size(), 1u) << press;
        chosen.push_back(int(ZTK3ItemTool::GetTK3Type(m_pHero->m_Used[0])));
    }
    EXPECT_EQ(chosen, (std::vector<int>{10, 11, 10}));
    settings->m_bWeaponHotkeys = before;
    gui->Delete();
}

}  // namespace
}  // namespace kvntest
