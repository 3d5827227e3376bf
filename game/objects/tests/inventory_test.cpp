// The inventory routine on a small scene: ammunition merged and other items listed as often as
// given, the vest that becomes armour, take actions with their ranks and localized texts (and
// one set only for two notices), giving the level's items, the found flag and handing
// everything to a geom without inventory.
#include "game/objects/inventory.h"

#include "engine/actors/player.h"
#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/proptemplate.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace inventorytest {

// Keeps the messages its geom is told with their pointer-sized payloads.
struct SPayloadWatch : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        Log().emplace_back(id, reinterpret_cast<uintptr_t>(data));
        return 0;
    }
    static std::vector<std::pair<unsigned short, uintptr_t>>& Log()
    {
        static std::vector<std::pair<unsigned short, uintptr_t>> s_Log;
        return s_Log;
    }
};
const ZRoutineRegistration<SPayloadWatch> s_Watch("ZGEOM_KvnInvPayloadWatch", "KvnInvPayloadWatch", "ZGEOM", 32);

// Keeps what a selection display is told: the item ref of an entry or exit, and the payload
// pointer of a forwarded active-hand message as it came.
struct SSelectionWatch : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        uint64_t ref = 0;
        const bool entry = id == CInventory::m_msgAddToInventorySelection.Id() ||
                           id == CInventory::m_msgRemoveFromInventorySelection.Id();
        if (entry && data)
            std::memcpy(&ref, data, sizeof(unsigned long));
        if (entry || id == CInventory::m_msgInventorySetActiveLeft.Id() ||
            id == CInventory::m_msgInventorySetActiveRight.Id())
            Log().emplace_back(id, entry ? uintptr_t(ref) : reinterpret_cast<uintptr_t>(data));
        return 0;
    }
    static std::vector<std::pair<unsigned short, uintptr_t>>& Log()
    {
        static std::vector<std::pair<unsigned short, uintptr_t>> s_Log;
        return s_Log;
    }
};
const ZRoutineRegistration<SSelectionWatch> s_Selection("ZGEOM_KvnInvSelectionWatch", "KvnInvSelectionWatch", "ZGEOM",
                                                        32);

class Inventory : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        SPayloadWatch::Log().clear();
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        DeleteScene();
        delete ZActionController::m_pDeleteActions;
        ZActionController::m_pDeleteActions = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
        ZItem::NukeIt();
        SPayloadWatch::Log().clear();
    }
    CInventory* InventoryOn(ZGEOM* host)
    {
        return static_cast<CInventory*>(host->AddEvent("ZGEOM_Inventory"));
    }
    ZItemTemplate* Template(ZGROUP* parent, const char* name, unsigned key, ITEMHANDS hands = IH_ONEHANDED)
    {
        auto* t = static_cast<ZItemTemplate*>(parent->CreateGeom(name, key, false));
        if (t) {
            t->m_pBaseGeom->MakeInactive();
            t->SetItemHands(hands);
        }
        return t;
    }
    ZItemTemplate* Plain(const char* name, ITEMHANDS hands = IH_ONEHANDED)
    {
        return Template(m_pRoot, name, ZItemTemplate::m_OldClassInfo.m_lKey, hands);
    }
    ZItemTemplateAmmo* Ammo(ZGROUP* parent, const char* name, int perMagazine)
    {
        auto* t = static_cast<ZItemTemplateAmmo*>(Template(parent, name, ZItemTemplateAmmo::m_OldClassInfo.m_lKey));
        if (t)
            t->m_lProjectilesPerMagazine = perMagazine;
        return t;
    }
    ZItem* Make(ZItemTemplate* t) { return t->CreateItem(m_pRoot, CInventory::kItemTag, false, false); }
    static unsigned long Ref(const void* geom) { return static_cast<const ZGEOM*>(geom)->GetRef(); }
    void Texts(const std::string& tree)
    {
        kvntest::TempDir dir;
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree + "))";
        const kvntest::SProcessResult r =
            kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
        ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), uint32_t(data.size())));
    }
    // The take actions on offer, "priority text" each, in the order they were made.
    static std::vector<std::string> Offers(CInventory* inventory)
    {
        std::vector<std::string> out;
        for (int i = 0; i < inventory->m_TakeActions.Count(); ++i) {
            auto* action = dynamic_cast<ZAction*>(
                RTP::EventFromRef(static_cast<unsigned long>(inventory->m_TakeActions.GetRefNr(i))));
            if (action)
                out.push_back(std::to_string(action->m_iPriority) + " " +
                              (action->m_strText.GetText() ? action->m_strText.GetText() : ""));
        }
        return out;
    }
    // Actions on the geom once the action controller has carried out the deletions asked of it.
    static int ActionsOn(ZGEOM* geom)
    {
        if (ZActionController* controller = ZActionController::GetCurrentController(false))
            controller->FrameUpdate();
        ZEventBase* events[64];
        const unsigned n = geom->CollectEvents(events, 64);
        int count = 0;
        for (unsigned i = 0; i < n; ++i)
            if (dynamic_cast<ZAction*>(events[i]) && events[i]->m_eStatus < ZEventBase::eStatusEnding)
                ++count;
        return count;
    }
};

TEST_F(Inventory, AmmunitionMergesAndOtherItemsAreListedAsOftenAsGiven)
{
    kvntest::STestGeom* guard = Object(m_pRoot, "Guard");
    CInventory* inventory = InventoryOn(guard);
    ASSERT_NE(inventory, nullptr);
    ZItemTemplateAmmo* rounds = Ammo(m_pRoot, "Ammo9mm", 12);
    ASSERT_NE(rounds, nullptr);
    const int live = g_DebugLiveItems;
    ZItem* first = inventory->AddItem(Ref(rounds));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsA<ZItemAmmo>());
    EXPECT_EQ(g_DebugLiveItems, live + 1);
    // The second gift's rounds go to the held item; the new item goes.
    EXPECT_EQ(inventory->AddItem(Ref(rounds)), first);
    EXPECT_EQ(g_DebugLiveItems, live + 1);
    EXPECT_EQ(static_cast<ZItemAmmo*>(first)->GetNrProjectiles(), 24);
    EXPECT_EQ(inventory->m_Items.Count(), 1);
    // The held ammunition given again by ref keeps its rounds and is listed once.
    EXPECT_EQ(inventory->AddItem(Ref(first)), first);
    EXPECT_EQ(static_cast<ZItemAmmo*>(first)->GetNrProjectiles(), 24);
    EXPECT_EQ(inventory->m_Items.Count(), 1);

    ZItem* key = Make(Plain("Key"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(inventory->AddItem(Ref(key)), key);
    EXPECT_EQ(inventory->AddItem(Ref(key)), key);
    EXPECT_EQ(inventory->m_Items.Count(), 3);
    EXPECT_EQ(key->GetItemOwner(), guard);
    // Nothing that is no item or template, nor an item without template, enters.
    EXPECT_EQ(inventory->AddItem(Ref(Object(m_pRoot, "Stone"))), nullptr);
    EXPECT_EQ(inventory->AddItem(0x7777), nullptr);
    EXPECT_EQ(inventory->m_Items.Count(), 3);
    EXPECT_EQ(inventory->IsItemTypeInInventory("KEY"), Ref(key));
    EXPECT_EQ(inventory->IsItemTypeInInventory("Lockpick"), 0u);
    // The found flag: 1 for a held item, 0 on an empty list (whatever it held before).
    CInventory::SIsItemInInventory query{Ref(key), 0};
    guard->SendCommand(CInventory::m_msgIsItemInInventory.Id(), &query, nullptr);
    EXPECT_EQ(query.m_bFound, 1);
    inventory->RemoveAll();
    EXPECT_EQ(inventory->m_Items.Count(), 0);
    EXPECT_EQ(g_DebugLiveItems, live);
    query.m_bFound = 1;
    guard->SendCommand(CInventory::m_msgIsItemInInventory.Id(), &query, nullptr);
    EXPECT_EQ(query.m_bFound, 0);
}

// The selection display connected by ref hears every item that enters the list (ammunition that
// merges into a held item does not enter) and every one that leaves, and gets the active-hand
// messages passed on as they came; disconnected, or gone, it hears nothing.
TEST_F(Inventory, AConnectedSelectionDisplayHearsEntriesExitsAndTheActiveHands)
{
    kvntest::STestGeom* hero = Object(m_pRoot, "Hero");
    kvntest::STestGeom* display = Object(m_pRoot, "Selection");
    display->AddEvent("ZGEOM_KvnInvSelectionWatch");
    CInventory* inventory = InventoryOn(hero);
    ASSERT_NE(inventory, nullptr);
    SSelectionWatch::Log().clear();
    uint64_t displayRef = Ref(display);
    hero->SendCommand(CInventory::m_msgConnectCUI.Id(), &displayRef, nullptr);
    EXPECT_EQ(inventory->m_rCUI, Ref(display));
    ZItem* key = Make(Plain("Key"));
    ZItemTemplateAmmo* rounds = Ammo(m_pRoot, "Ammo9mm", 12);
    ASSERT_TRUE(key && rounds);
    uint64_t keyRef = Ref(key);
    hero->SendCommand(CInventory::m_msgAddItemToInventory.Id(), &keyRef, nullptr);
    inventory->AddItem(Ref(rounds));
    inventory->AddItem(Ref(rounds));
    int hand = 7;
    hero->SendCommand(CInventory::m_msgInventorySetActiveLeft.Id(), &hand, nullptr);
    hero->SendCommand(CInventory::m_msgInventorySetActiveRight.Id(), nullptr, nullptr);
    hero->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &keyRef, nullptr);
    const std::vector<std::pair<unsigned short, uintptr_t>> told = {
        {CInventory::m_msgAddToInventorySelection.Id(), Ref(key)},
        {CInventory::m_msgInventorySetActiveLeft.Id(), reinterpret_cast<uintptr_t>(&hand)},
        {CInventory::m_msgInventorySetActiveRight.Id(), 0},
        {CInventory::m_msgRemoveFromInventorySelection.Id(), Ref(key)},
    };
    EXPECT_EQ(SSelectionWatch::Log(), told);
    // Disconnected it hears nothing more; nor does a display that is gone.
    hero->SendCommand(CInventory::m_msgDisconnectCUI.Id(), nullptr, nullptr);
    EXPECT_EQ(inventory->m_rCUI, 0u);
    hero->SendCommand(CInventory::m_msgAddItemToInventory.Id(), &keyRef, nullptr);
    hero->SendCommand(CInventory::m_msgInventorySetActiveLeft.Id(), &hand, nullptr);
    EXPECT_EQ(SSelectionWatch::Log(), told);
    hero->SendCommand(CInventory::m_msgConnectCUI.Id(), &displayRef, nullptr);
    display->Delete();
    hero->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &keyRef, nullptr);
    hero->SendCommand(CInventory::m_msgInventorySetActiveRight.Id(), &hand, nullptr);
    EXPECT_EQ(SSelectionWatch::Log(), told);
    EXPECT_EQ(inventory->m_Items.Count(), 1) << "the rounds stay";
    SSelectionWatch::Log().clear();
}

TEST_F(Inventory, TheVestBecomesArmourAndNeverEntersTheList)
{
    ZGEOM* hero = m_pRoot->CreateGeom("Hero", ZPlayer::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(hero && hero->IsA<ZPlayer>());
    hero->AddEvent("ZGEOM_KvnInvPayloadWatch");
    CInventory* inventory = InventoryOn(hero);
    ASSERT_NE(inventory, nullptr);
    kvntest::STestGeom* display = Object(m_pRoot, "ArmorDisplay");
    display->Hide(true);
    m_pDb->GetSceneCom()->SetVal("rArmorDisplay", int(Ref(display)), eCOMTypeLong);
    ZItem* vest = Make(Plain("kevlarvest"));
    ASSERT_NE(vest, nullptr);
    const unsigned long vestRef = Ref(vest);
    SPayloadWatch::Log().clear();
    EXPECT_EQ(inventory->AddItem(vestRef), nullptr);
    EXPECT_EQ(ZGEOM::RefToPtr(vestRef), nullptr) << "the vest is deleted";
    EXPECT_EQ(inventory->m_Items.Count(), 0);
    EXPECT_FALSE(display->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    const unsigned short armour = m_pDb->RegisterZMsg("MSG_SETARMORPOINTS", 0, nullptr, 0);
    bool told = false;
    for (const auto& [id, data] : SPayloadWatch::Log())
        told = told || (id == armour && data == 50);
    EXPECT_TRUE(told);
    // On anyone else it is an item like others.
    kvntest::STestGeom* guard = Object(m_pRoot, "Guard");
    CInventory* other = InventoryOn(guard);
    ZItem* second = Make(Plain("KevlarVest"));
    EXPECT_EQ(other->AddItem(Ref(second)), second);
}

TEST_F(Inventory, TakeActionsRankTheHeldItemsAndASecondNoticeOffersOneSet)
{
    Texts("{'AllLevels': {'Actions': {'Pickup': {'text': 'Take %s (100%)'}}}, "
          "'Items': {'ShortNames': {'Key': {'text': 'the key'}, 'Gun': {'text': 'a %d gun'}}}}");
    kvntest::STestGeom* body = Object(m_pRoot, "Body");
    CInventory* inventory = InventoryOn(body);
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(ZActionController::GetCurrentController(true), nullptr);
    ZItem* key = Make(Plain("Key"));
    ZItem* note = Make(Plain("Note", IH_NONE));
    auto* locked = static_cast<ZTK3Item*>(Make(Template(m_pRoot, "Badge", ZTK3ItemTemplate::m_OldClassInfo.m_lKey)));
    ZItem* gun = Make(Plain("Gun"));
    ZItem* coin = Make(Plain("Coin"));
    ASSERT_TRUE(key && note && locked && gun && coin);
    ASSERT_TRUE(locked->IsA<ZTK3Item>());
    locked->m_bPickupLocked = true;
    for (ZItem* item : {key, note, static_cast<ZItem*>(locked), gun, coin})
        inventory->AddItem(Ref(item));
    const std::vector<std::string> offered = {"100 Take the key (100%)", "90 Take a %d gun (100%)",
                                              "80 Take Coin (100%)"};
    body->SendCommand(CInventory::kMsgOwnerUnconscious, nullptr, nullptr);
    EXPECT_EQ(Offers(inventory), offered);
    EXPECT_EQ(ActionsOn(body), 3);
    // Unconscious, then dead: still one set.
    body->SendCommand(CInventory::kMsgOwnerDied, nullptr, nullptr);
    EXPECT_EQ(Offers(inventory), offered);
    EXPECT_EQ(ActionsOn(body), 3);
    // A taken item takes its offer with it.
    inventory->RemoveItem(Ref(gun));
    EXPECT_EQ(Offers(inventory), (std::vector<std::string>{"100 Take the key (100%)", "80 Take Coin (100%)"}));
    body->SendCommand(CInventory::kMsgOwnerAwake, nullptr, nullptr);
    EXPECT_TRUE(inventory->m_TakeActions.Count() == 0);
    EXPECT_EQ(ActionsOn(body), 0);
    EXPECT_EQ(key->GetItemOwner(), body);
}

TEST_F(Inventory, GivingTheLevelsItemsFillsTheAmmunition)
{
    ZGROUP* items = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Items", ZGROUP::m_OldClassInfo.m_lKey, false));
    ZGROUP* weapons = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Weapons", ZGROUP::m_OldClassInfo.m_lKey, false));
    ZGROUP* nested = static_cast<ZGROUP*>(items->CreateGeom("Grenades", ZGROUP::m_OldClassInfo.m_lKey, false));
    Ammo(nested, "Molotov", 1);
    Ammo(nested, "FragGrenade", 2);
    Ammo(weapons, "Ammo9mm", 15);
    Template(items, "Lockpick", ZItemTemplate::m_OldClassInfo.m_lKey);
    m_pDb->GetSceneCom()->SetVal("ItemsGroup", int(Ref(items)), eCOMTypeLong);
    m_pDb->GetSceneCom()->SetVal("WeaponsGroup", int(Ref(weapons)), eCOMTypeLong);
    // Listed in the groups' child order (the items group first, its nested group walked in place).
    auto rounds = [](CInventory* inventory) {
        std::vector<std::string> out;
        for (int i = 0; i < inventory->m_Items.Count(); ++i) {
            ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(inventory->m_Items.GetRefNr(i)));
            if (geom && geom->IsA<ZItemAmmo>())
                out.push_back(std::string(geom->GetName()) + "=" +
                              std::to_string(static_cast<ZItemAmmo*>(geom)->GetNrProjectiles()));
            else if (geom)
                out.push_back(geom->GetName());
        }
        return out;
    };
    kvntest::STestGeom* hero = Object(m_pRoot, "Hero");
    CInventory* all = InventoryOn(hero);
    hero->SendCommand(CInventory::kMsgGiveAllItems, nullptr, nullptr);
    EXPECT_EQ(rounds(all), (std::vector<std::string>{"Lockpick", "FragGrenade=999", "Molotov=999", "Ammo9mm=999"}));
    // Given again, nothing is added twice.
    hero->SendCommand(CInventory::kMsgGiveAllItems, nullptr, nullptr);
    EXPECT_EQ(all->m_Items.Count(), 4);

    kvntest::STestGeom* guard = Object(m_pRoot, "Guard");
    CInventory* some = InventoryOn(guard);
    guard->SendCommand(CInventory::m_msgGiveItem.Id(), const_cast<char*>("molotov"), nullptr);
    guard->SendCommand(CInventory::m_msgGiveItem.Id(), const_cast<char*>("Ammo9mm"), nullptr);
    guard->SendCommand(CInventory::m_msgGiveItem.Id(), const_cast<char*>("NoSuchThing"), nullptr);
    guard->SendCommand(CInventory::m_msgGiveItem.Id(), const_cast<char*>("FRAGGRENADE"), nullptr);
    EXPECT_EQ(rounds(some), (std::vector<std::string>{"Molotov=6", "Ammo9mm=200", "FragGrenade=6"}));
}

TEST_F(Inventory, TransferMovesEverythingToAGeomWithoutInventory)
{
    kvntest::STestGeom* body = Object(m_pRoot, "Body");
    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    CInventory* inventory = InventoryOn(body);
    ZItem* key = Make(Plain("Key"));
    ZItem* map = Make(Plain("Map"));
    inventory->AddItem(Ref(key));
    inventory->AddItem(Ref(map));
    inventory->m_Items.Add(0x5555);  // a stale entry is dropped on the way
    ASSERT_EQ(crate->FindEvent("Inventory"), nullptr);
    CInventory* target = inventory->TransferInventoryTo(crate);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(crate->FindEvent("Inventory"), target);
    EXPECT_EQ(inventory->m_Items.Count(), 0);
    ASSERT_EQ(target->m_Items.Count(), 2);
    EXPECT_EQ(target->m_Items.GetRefNr(0), Ref(key));
    EXPECT_EQ(target->m_Items.GetRefNr(1), Ref(map));
    EXPECT_EQ(key->GetItemOwner(), crate);
    EXPECT_EQ(inventory->TransferInventoryTo(nullptr), nullptr);
    // To itself nothing moves and nothing is lost.
    EXPECT_EQ(target->TransferInventoryTo(crate), target);
    EXPECT_EQ(target->m_Items.Count(), 2);
}

// A damaged save can list an item by another spelling of its ref (here the direct ref of its
// record's slot, pointing inside it): the ref still finds the item, and the transfer must still
// empty the list (it looped on such an entry for ever).
TEST_F(Inventory, AnItemListedByAnotherSpellingOfItsRefIsTransferredOnce)
{
    kvntest::STestGeom* body = Object(m_pRoot, "Body");
    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    CInventory* inventory = InventoryOn(body);
    ZItem* key = Make(Plain("Key"));
    const unsigned slot = static_cast<unsigned>((Ref(key) - 1) % ZGeomBuffer::m_Instance->m_nSlots);
    const unsigned long inside = ZGeomBuffer::kDirectRefBit | (slot * ZGeomBuffer::kDirectSlotBytes + 1);
    ASSERT_NE(inside, Ref(key));
    ASSERT_EQ(ZGEOM::RefToPtr(inside), key);
    inventory->m_Items.Add(inside);
    CInventory* target = inventory->TransferInventoryTo(crate);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(inventory->m_Items.Count(), 0);
    ASSERT_EQ(target->m_Items.Count(), 1);
    EXPECT_EQ(target->m_Items.GetRefNr(0), Ref(key));
    EXPECT_EQ(key->GetItemOwner(), crate);
}

}  // namespace inventorytest
