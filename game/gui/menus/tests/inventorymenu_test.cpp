// The inventory menu over a real player: the ring built from what he holds and carries, and what
// closing the menu makes him use.
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zcamera.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/wininput.h"
#include "game/player/items/tk3itemweapon.h"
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
#include "game/player/items/tk3upgradetype.h"
#include "game/player/tests/teskertestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "host/settings.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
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

// A weapon still firing as the menu closes stops firing, whatever the front entry does.
TEST_F(InventoryMenuTest, ClosingStopsAWeaponStillFiring)
{
    ZItem* pistol = Carried<ZTK3ItemTemplateWeapon>("Custom_Pistol");
    ASSERT_NE(pistol, nullptr);
    m_pHero->ForceRHandItem(pistol, true);
    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "put away");
        ASSERT_TRUE(pistol->SetState(IS_ACTIVATE, nullptr));
        m_pHero->m_lFlags = uint16_t(m_pHero->m_lFlags | ZTK3WeaponsControl::kFireHeld);
        ASSERT_TRUE(m_pHero->IsFiringWeapon());
        menu.m_bCancelRequested = cancel;
        menu.CloseInventoryMenu();
        EXPECT_FALSE(m_pHero->IsFiringWeapon());
        EXPECT_EQ(pistol->GetState(), IS_NORMAL);
    }
    m_pHero->ForceRHandItem(nullptr, true);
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
    // No kind remembered: the empty hands stay empty.
    menu.m_Ring.m_iRememberedKind = 0;
    const size_t used = m_pHero->m_Used.size();
    menu.Holster();
    EXPECT_EQ(m_pHero->m_Used.size(), used);
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, 0);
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

// The GUI manager closing the inventory menu tells the level control through the game's world.
TEST_F(InventoryMenuTest, ClosingTheInventoryMenuTellsTheLevel)
{
    STestLevelControl<SRecordingLevelControl> levelHolder;
    SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZGui gui;
    gui.MenuOpened(true, ZGui::kMenuInventory);
    EXPECT_TRUE(level.Take().empty()) << "opening says nothing";
    gui.MenuOpened(false, ZGui::kMenuInventory);
    EXPECT_EQ(level.Take(), std::vector<std::string>{"OnTeskerCloseInventory"});
    gui.MenuOpened(false, ZGui::kMenuIngame);
    EXPECT_TRUE(level.Take().empty());
    m_Game.m_pLevelControl = nullptr;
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


// The item view: a copy of each entry's item in the scene's item-view group, turned -55 degrees
// about the vertical axis, on its ring place with its centre of geometry; the camera switched off
// at the first opening and on, placed and aimed, by the first frame; two turns to the right move
// every copy to its place two entries on; closing deletes the copies.
TEST_F(InventoryMenuTest, TheItemViewStandsACopyOfEachItemOnTheRingForItsCamera)
{
    ZItem* browning = Carried<ZTK3ItemTemplateWeapon>("Gun_Browning_01");
    ZItem* eagle = Carried<ZTK3ItemTemplateWeapon>("Gun_DesertEagle_01");
    ZItem* wire = Carried<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(browning && eagle && wire);
    auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("ItemView", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(group, nullptr);
    auto* camera = static_cast<ZCAMERA*>(group->CreateGeom("ItemCam", ZCAMERA::kClass, false));
    ASSERT_NE(camera, nullptr);
    SetGuiSceneGeom("ItemViewGroup", group);
    SetGuiSceneGeom("ItemViewCamera", camera);
    camera->ActivateCam();

    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    EXPECT_FALSE(camera->IsActive()) << "switched off at the first opening";
    ZTK3InventoryRing& ring = menu.m_Ring;
    // The weapons at the front, the cancel entry after them (nothing held: it follows the first
    // item of the remembered kind, the wire), the wire at the back and in front.
    ASSERT_EQ(ring.Count(), 4);
    EXPECT_EQ(ring.Entry(2).m_eEntryKind, ZTK3InventoryRing::kCancel);
    EXPECT_EQ(ring.Front()->m_pItem, wire);
    float turned[9];
    mrotaxis(-55.0f, 0.0f, 1.0f, 0.0f, turned);
    const float radius = 17.0f * 4.0f + 10.0f;
    // Each entry at j places from the front: a = 2 pi j / 4 + pi / 2.
    auto expectPlaces = [&](const char* when) {
        for (int j = 0; j < ring.Count(); ++j) {
            const ZTK3InventoryRing::sInventoryEntry& entry = ring.Entry((ring.m_iSelected + j) % ring.Count());
            SCOPED_TRACE(std::string(when) + ", entry " + std::to_string(j) + " from the front");
            if (entry.m_eEntryKind == ZTK3InventoryRing::kCancel) {
                EXPECT_EQ(entry.m_pGeom, nullptr) << "the cancel entry has no geom";
                continue;
            }
            ASSERT_NE(entry.m_pGeom, nullptr);
            EXPECT_EQ(entry.m_pGeom->ParentGroup(), group);
            ASSERT_TRUE(entry.m_pGeom->IsA<ZItem>());
            EXPECT_EQ(static_cast<ZItem*>(entry.m_pGeom)->GetItemTemplate(), entry.m_pItem->GetItemTemplate());
            EXPECT_NE(entry.m_pGeom, entry.m_pItem) << "a copy, not the carried item";
            const float a = 6.28318531f / 4.0f * float(j) + 1.57079633f;
            const float want[3] = {0.6f * radius * std::cos(a), 0.0f, -(2.0f * radius + 2.0f * radius * std::sin(-a))};
            float at[3];
            entry.m_pGeom->GetPos(at);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(at[k] + entry.m_vCentre[k], want[k], 1e-3f) << k;
        }
    };
    expectPlaces("opened");
    for (int j = 0; j < 4; ++j) {
        const ZTK3InventoryRing::sInventoryEntry& entry = ring.Entry(j);
        if (!entry.m_pGeom || &entry == ring.Front())
            continue;
        float m[9];
        entry.m_pGeom->GetMatrix(m);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], turned[k], 1e-5f) << "entry " << j << ", element " << k;
    }

    // The first frame: the camera on at (0, 50, 140), looking along (0, -55, -140), 50 degrees.
    menu.m_bActive = true;
    menu.Update(false);
    EXPECT_TRUE(camera->IsActive());
    float at[3], aim[9];
    camera->GetPos(at);
    EXPECT_NEAR(at[0], 0.0f, 1e-4f);
    EXPECT_NEAR(at[1], 50.0f, 1e-4f);
    EXPECT_NEAR(at[2], 140.0f, 1e-4f);
    camera->GetMatrix(aim);
    // Its forward axis along the look, its side axis level (x of the scene turned about); a
    // matrix keeps its z row first and its x row last.
    const float* forward = aim;
    const float* side = aim + 6;
    const float length = std::sqrt(55.0f * 55.0f + 140.0f * 140.0f);
    EXPECT_NEAR(forward[0], 0.0f, 1e-4f);
    EXPECT_NEAR(forward[1], -55.0f / length, 1e-4f);
    EXPECT_NEAR(forward[2], -140.0f / length, 1e-4f);
    EXPECT_NEAR(side[0], -1.0f, 1e-4f);
    EXPECT_NEAR(side[1], 0.0f, 1e-4f);
    EXPECT_NEAR(camera->GetFOV(), 50.0f, 1e-3f);

    // Two turns to the right, the second queued behind the first; the frames run the spins out.
    menu.m_bInputGuard = false;
    const int front = ring.m_iSelected;
    menu.Click(ZW_RIGHT, 0, nullptr);
    menu.Click(ZW_RIGHT, 0, nullptr);
    EXPECT_EQ(ring.m_iSelected, (front + 2) % 4);
    for (int frame = 0; frame < 300 && (ring.m_bSpinning || ring.m_iPendingSteps != 0); ++frame) {
        g_pSysInterface->m_SystemTime.secs += 34;  // a 30th of a second
        menu.Update(false);
    }
    EXPECT_FALSE(ring.m_bSpinning);
    EXPECT_EQ(ring.m_iPendingSteps, 0);
    expectPlaces("turned twice");

    // At rest the front copy turns about the vertical axis by the seconds that pass, in radians:
    // half a second in two frames turns it half a radian from its placed orientation.
    ZGEOM* frontCopy = ring.Front()->m_pGeom;
    ASSERT_NE(frontCopy, nullptr);
    float placed[9];
    frontCopy->GetMatrix(placed);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(placed[k], turned[k], 1e-5f) << "the new front starts from its placed orientation, element " << k;
    for (int frame = 0; frame < 2; ++frame) {
        g_pSysInterface->m_SystemTime.secs += 256;  // a quarter of a second
        menu.Update(false);
    }
    float spun[9];
    frontCopy->GetMatrix(spun);
    // The turn between the two: its y row (the middle one) unchanged, its angle from the trace of
    // placed^T x spun, 1 + 2 cos(angle).
    float trace = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            trace += placed[r * 3 + c] * spun[r * 3 + c];
    for (int k = 3; k < 6; ++k)
        EXPECT_NEAR(spun[k], placed[k], 1e-5f) << "about the vertical axis, element " << k;
    EXPECT_NEAR(std::acos(std::fmin(1.0f, (trace - 1.0f) / 2.0f)), 0.5f, 1e-3f);
    for (int j = 0; j < ring.Count(); ++j) {
        const ZTK3InventoryRing::sInventoryEntry& entry = ring.Entry(j);
        if (!entry.m_pGeom || &entry == ring.Front())
            continue;
        float m[9];
        entry.m_pGeom->GetMatrix(m);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], turned[k], 1e-5f) << "only the front turns: entry " << j << ", element " << k;
    }

    std::vector<unsigned long> copies;
    for (int j = 0; j < ring.Count(); ++j)
        if (ring.Entry(j).m_pGeom)
            copies.push_back(ring.Entry(j).m_pGeom->GetRef());
    EXPECT_EQ(copies.size(), 3u);
    menu.CloseItemView();
    EXPECT_FALSE(camera->IsActive());
    EXPECT_EQ(ring.Count(), 0);
    for (unsigned long ref : copies)
        EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr) << "the copies are deleted";
    EXPECT_TRUE(InInventory(browning) && InInventory(eagle) && InInventory(wire)) << "the carried items stay";
    RemoveGuiSceneGeom("ItemViewGroup");
    RemoveGuiSceneGeom("ItemViewCamera");
}

// The pistol pair: in the hands two pistols made from the pair, in the inventory the pair's own
// item. The ring holds the pair's item as the held one, its rounds count both pistols, and the
// holster key remembers the pair's kind.
TEST_F(InventoryMenuTest, WithThePistolPairInHandTheRingHoldsThePairAndCountsBothPistols)
{
    ZItem* pair = Carried<ZTK3ItemTemplateWeapon>("Custom_Pistol_PICKUP");
    ZItem* right = Loose<ZTK3ItemTemplateWeapon>("Custom_Pistol");
    ZItem* left = Loose<ZTK3ItemTemplateWeapon>("Custom_Pistol");
    ZItem* wire = Carried<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(pair && right && left && wire);
    ASSERT_TRUE(pair->IsA<ZTK3ItemWeapon>() && right->IsA<ZTK3ItemWeapon>() && left->IsA<ZTK3ItemWeapon>());
    static_cast<ZTK3ItemWeapon*>(pair)->SetProjectilesInMagazine(2);
    static_cast<ZTK3ItemWeapon*>(right)->SetProjectilesInMagazine(5);
    static_cast<ZTK3ItemWeapon*>(left)->SetProjectilesInMagazine(4);
    m_pHero->m_pDualWeaponsMaster = static_cast<ZTK3ItemWeapon*>(pair);
    m_pHero->ForceRHandItem(right, true);
    m_pHero->ForceLHandItem(left, true);

    ZTK3InventoryMenu menu;
    menu.InitInventoryList();
    const ZTK3InventoryRing::sInventoryEntry* front = menu.m_Ring.Front();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->m_pItem, pair);
    EXPECT_EQ(front->m_eEntryKind, ZTK3InventoryRing::kHeld);
    EXPECT_EQ(front->m_eItemType, 3);
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, 3);
    int held = 0;
    for (int i = 0; i < menu.m_Ring.Count(); ++i)
        held += menu.m_Ring.Entry(i).m_pItem == pair ? 1 : 0;
    EXPECT_EQ(held, 1) << "the pair's item is on the ring once";
    menu.UpdateItemInfo();
    EXPECT_STREQ(menu.m_aRows[2].c_str(), "11") << "the pair's own rounds and both pistols'";

    menu.m_Ring.m_iRememberedKind = ZTK3InventoryRing::kFiberWire;
    menu.Holster();
    EXPECT_EQ(menu.m_Ring.m_iRememberedKind, 3) << "the pair's kind, not a hand pistol's";
    EXPECT_EQ(m_pHero->m_Used, (std::vector<ZItem*>{nullptr}));
    m_pHero->m_pDualWeaponsMaster = nullptr;
    m_pHero->ForceLHandItem(nullptr, true);
    m_pHero->ForceRHandItem(nullptr, true);
}

// The panel's rows 2 to 8 of a shooting weapon and none for other items.
TEST_F(InventoryMenuTest, AShootingWeaponShowsItsFiguresAndOtherItemsNone)
{
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Rifle_M14_01");
    ZItem* wire = Carried<ZTK3ItemTemplate>("CC_FiberWire_01");
    ASSERT_TRUE(rifle && wire);
    static_cast<ZTK3ItemWeapon*>(rifle)->SetProjectilesInMagazine(7);
    zstring rows[ZTK3InventoryMenu::kRows];
    InventoryWeaponRows(rows, rifle, int(ZTK3ItemTool::GetTK3Type(rifle)), 0);
    EXPECT_STREQ(rows[2].c_str(), "7") << "no ammunition carried: the magazine's";
    EXPECT_STREQ(rows[4].c_str(), "") << "no ammunition kind, no capacity";
    InventoryWeaponRows(rows, rifle, int(ZTK3ItemTool::GetTK3Type(rifle)), 3);
    EXPECT_STREQ(rows[2].c_str(), "10") << "a second weapon's rounds join";
    InventoryWeaponRows(rows, wire, int(ZTK3ItemTool::GetTK3Type(wire)), 0);
    for (int row = 2; row < ZTK3InventoryMenu::kRows; ++row)
        EXPECT_STREQ(rows[row].c_str(), "") << row;
}

// The figures read from the item's texts and its template: the calibre, length and weight under
// "AllLevels/Items/<kind>", concealable for a small template, two hands for a two-handed
// template or the pistol pair's kind.
TEST_F(InventoryMenuTest, AShootingWeaponsFiguresComeFromItsTextsAndTemplate)
{
    ZItem* rifle = Carried<ZTK3ItemTemplateWeapon>("Rifle_M14_01");
    ASSERT_NE(rifle, nullptr);
    ZItemTemplate* from = rifle->GetItemTemplate();
    ASSERT_NE(from, nullptr);
    const int kind = int(ZTK3ItemTool::GetTK3Type(rifle));
    const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(kind));
    ASSERT_NE(name, nullptr);
    kvntest::TempDir dir;
    const std::string tree = std::string("{'AllLevels': {'Interface': {'Yes': {'text': 'Y'}, 'No': {'text': 'N'}}, "
                                         "'Items': {'") + name + "': {'Caliber': {'text': '7.62'}, "
                                         "'Length': {'text': '112 cm'}, 'Weight': {'text': '4 kg'}}, "
                                         "'Custom_Pistol': {'Caliber': {'text': '9 mm'}, 'AmmoMagnum': {'text': '.357'}, "
                                         "'AmmoLowVelocity': {'text': 'subsonic'}}}}}";
    const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                               "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree + "))";
    const kvntest::SProcessResult made =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ResourceCollection texts;
    ASSERT_TRUE(texts.SetTable(data.data(), uint32_t(data.size())));
    ResourceCollection* old = g_pEngineData->m_pResources;
    g_pEngineData->m_pResources = &texts;

    const struct {
        ITEMSIZE size;
        ITEMHANDS hands;
        int kind;
        const char* concealable;
        const char* twoHanded;
    } cases[] = {
        {ITEMSIZE_SMALL, IH_ONEHANDED, kind, "Y", "N"},
        {ITEMSIZE_LARGE, IH_TWOHANDED, kind, "N", "Y"},
        {ITEMSIZE_LARGE, IH_ONEHANDED, 3, "N", "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << int(c.size) << ", hands " << int(c.hands) << ", kind " << c.kind);
        from->m_eItemSize = c.size;
        from->SetItemHands(c.hands);
        zstring rows[ZTK3InventoryMenu::kRows];
        InventoryWeaponRows(rows, rifle, c.kind, 0);
        if (c.kind == kind) {
            EXPECT_STREQ(rows[3].c_str(), "7.62");
            EXPECT_STREQ(rows[5].c_str(), "112 cm");
            EXPECT_STREQ(rows[6].c_str(), "4 kg");
        }
        EXPECT_STREQ(rows[7].c_str(), c.concealable);
        EXPECT_STREQ(rows[8].c_str(), c.twoHanded);
    }

    // A custom weapon names the field of its first enabled ammunition upgrade, not its calibre.
    sSuitcaseItem custom{};
    custom.item_type = 2;
    custom.upgrade_mask = (uint64_t(1) << UT_AmmoMagnum) | (uint64_t(1) << UT_AmmoLowVelocity) | (uint64_t(1) << UT_Magazine);
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(custom, true));
    zstring rows[ZTK3InventoryMenu::kRows];
    InventoryWeaponRows(rows, rifle, 2, 0);
    EXPECT_STREQ(rows[3].c_str(), ".357");
    g_pEngineData->m_pResources = old;
}

}  // namespace
}  // namespace kvntest
