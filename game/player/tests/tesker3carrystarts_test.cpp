// The starts of the body, shield, carrying, placing and pouring actions: one row per start with the
// action it makes, the fields it gives it, what it does with the hands, and its refusals
// (while another action runs, without its object, and the start prologue's flags).
#include "game/player/actions/teskeractionclosecombathit.h"
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/handactions.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zgroup.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/clothbundle.h"
#include "game/objects/objectclassids.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/actions/teskercarryactions.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tk3action.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tk3weaponscontrol.h"
#include "game/objects/inventory.h"
#include "engine/objects/itemstate.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A level control that notes the disguises used.
class SStartsLevel : public ZTK3LevelControl {
public:
    void DisguiseUsed(unsigned long ref) override { m_Used.push_back(ref); }
    std::vector<unsigned long> m_Used;
};

// One that lets nobody be disarmed.
class SNoDisarmLevel : public SStartsLevel {
public:
    bool OnTeskerMayDisarmTarget(ZTK3Actor*) override { return false; }
};

constexpr uint32_t kStartsBodyPrim = 7;
constexpr uint32_t kStartsBusyId = 0x7F10;

const char* const kStartsAnims[] = {
    "/Hero_Generic/PutDown_Suitcase", "/PickPut/PickUp_Suitcase_Ground", "/PickPut/PickUp_Suitcase_From_Right",
    "/PickPut/PickUp_Box",            "/PickPut/PickUp_Box_75",          "/PickPut/PutDown_Box",
    "/_Special/Crate_From_Elevator",  "/_Special/Crate_To_Elevator",     "/_Special/Burger_Plate_Up",
    "/_Special/Burger_Plade_Down",    "/Human_Shield/Grab",              "/Human_Shield/KnockOut",
    "/Movement/Ambient/ChangeClothes", "/_Special/Barbecue",
    "/CloseCombat/UB_TightenKnife",   "/CloseCombat/Stab_01",            "/CloseCombat/Stab_02",
    "/CloseCombat/Push",              "/CloseCombat/Front_Hit_Combo",    "/CloseCombat/Pacify_Front_01",
    "/CloseCombat/Pacify_Front_Take_Gun01", "/CloseCombat/UB_Pacify_Front_Take_Gun",
};

class TeskerStarts : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& body = m_pPrims->m_Prims[kStartsBodyPrim];
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        m_Game.m_pLevelControl = &m_Level;
        // One animation of its own for every name, so a wrong choice shows.
        std::vector<kvntest::SAnimEntry> entries;
        std::vector<std::pair<std::string, int>> names;
        for (const char* name : kStartsAnims) {
            kvntest::SAnimEntry e;
            e.m_iFrames = 20 + int(entries.size());
            names.emplace_back(name, int(entries.size()));
            entries.push_back(e);
        }
        m_Db.Build(entries);
        m_Names.Install(m_pHero, names);
        m_pHero->GetAnims();
    }
    void TearDown() override
    {
        if (m_pHero && m_pHero->ActionQueue())
            m_pHero->ActionQueue()->RemoveAllActions();
        TeskerTest::TearDown();
        ZItem::NukeIt();
    }
    Animation::Header* A(const char* name) { return m_pHero->Anim(name); }
    ZItem* ItemAt(const char* name, float y, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        t->m_eItemSize = size;
        ZItem* item = t->CreateItem(m_pRoot, 'ITEM', false, false);
        float m[9], p[3];
        item->GetRootTM(m, p);
        p[0] = 0.0f;
        p[1] = y;
        p[2] = -40.0f;
        item->SetRootTM(m, p);
        return item;
    }
    ZTK3Actor* Actor(const char* name)
    {
        auto* actor = Make<ZTK3Actor>(kStartsBodyPrim, name);
        if (actor)
            actor->SetActorState(1);
        return actor;
    }
    // The last action the queue holds, or null.
    ZLnkAction* Last() const
    {
        ZLnkActionQueue* q = m_pHero->ActionQueue();
        return q && q->Count() ? q->Entry(q->Count() - 1) : nullptr;
    }
    int Count() const { return m_pHero->ActionQueue() ? m_pHero->ActionQueue()->Count() : 0; }
    // The ids of the queued actions, first to last.
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < Count(); ++i)
            ids.push_back(m_pHero->ActionQueue()->Entry(i)->m_lActionId);
        return ids;
    }
    // An item of a bare template (a weapon's when `weapon`): two-handed when large.
    ZItem* HandItem(const char* name, bool weapon, ITEMSIZE size)
    {
        auto* t = weapon ? static_cast<ZItemTemplate*>(static_cast<ZTK3ItemTemplateWeapon*>(
                               m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false)))
                         : static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(size == ITEMSIZE_LARGE ? IH_TWOHANDED : IH_ONEHANDED);
        t->m_eItemSize = size;
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    // The queue holds the hand actions `before`, then the pour of `bottle` over `device` with its
    // animation, then the put-away of the right hand.
    // A bottle's action (pouring a fluid, or poisoning from it when `poison`) between the hand
    // actions `before` and the bottle's put-away.
    void ExpectPour(ZItem* bottle, ZGEOM* device, std::vector<uint32_t> before, bool poison = false)
    {
        ZLnkActionQueue* q = m_pHero->ActionQueue();
        ASSERT_NE(q, nullptr);
        std::vector<uint32_t> ids;
        for (int i = 0; i < q->Count(); ++i)
            ids.push_back(q->Entry(i)->m_lActionId);
        std::vector<uint32_t> want = before;
        want.push_back(poison ? ZTeskerActionPoisonBottle::kId : ZTeskerActionPourFluidOverDevice::kId);
        want.push_back(kHandPutRight);
        ASSERT_EQ(ids, want) << "hand actions around the pour";
        if (poison) {
            auto* pour = dynamic_cast<ZTeskerActionPoisonBottle*>(q->Entry(int(before.size())));
            ASSERT_NE(pour, nullptr);
            EXPECT_EQ(pour->m_pAnim, A("/_Special/Poison_Martini"));
            EXPECT_EQ(pour->m_pTarget, device);
            return;
        }
        auto* pour = static_cast<ZTeskerActionPourFluidOverDevice*>(q->Entry(int(before.size())));
        EXPECT_EQ(pour->m_pAnim, A("/_Special/Barbecue"));
        EXPECT_EQ(pour->m_pDevice, device);
        EXPECT_EQ(pour->m_pFluid, bottle);
    }
    // Another action running: every start that waits for it refuses.
    void Busy()
    {
        auto* busy = ZLnkAction::Create<kvntest::STeskerTestAction>(kStartsBusyId, &m_Log);
        busy->m_iUpdates = 1000;
        ASSERT_TRUE(m_pHero->RunLnkAction(busy));
        m_pHero->ActionQueue()->Update();
        ASSERT_NE(m_pHero->CurrentLnkActionId(), 0u);
    }

    kvntest::STestTesker* m_pHero = nullptr;
    kvntest::STestLevelControl<SStartsLevel> m_LevelHolder;
    SStartsLevel& m_Level = *m_LevelHolder;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(TeskerStarts, EachStartMakesItsActionWithItsFieldsAndRefusesAsItsRowSays)
{
    ZItem* suitcase = ItemAt("Suitcase", 0.0f);
    ZItem* lowBox = ItemAt("LowBox", 50.0f);
    ZItem* highBox = ItemAt("HighBox", 60.0f);
    ZItem* tray = ItemAt("Tray", 80.0f);
    ZItem* loose = ItemAt("Loose", 80.0f);
    ZGROUP* lift = Group(m_pRoot, "Lift");
    ZGEOM* spot = Object(m_pRoot, "Spot");
    ZTK3Actor* victim = Actor("victim");
    ZTK3Actor* body = Actor("body");
    auto* outfit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Chef", ActorClassIds::kTK3TkAs, false));
    auto* bundle = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Bundle", ObjectClassIds::kClothBundle, false));
    ASSERT_TRUE(suitcase && lowBox && highBox && tray && loose && lift && spot && victim && body && outfit && bundle);
    ZTK3TkAs* bundleOutfit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Waiter", ActorClassIds::kTK3TkAs, false));
    bundle->m_rTkAs = ZGEOMREF(bundleOutfit->GetRef());

    struct SRow {
        const char* what;
        std::function<void()> prep;           // hands and state before the start
        std::function<bool()> start;          // the start as its caller makes it
        std::function<bool()> startWithout;   // the same start without its object (null: none)
        bool prologue;                        // keeps only the drag bit
        bool waits;                           // refuses while another action runs
        const char* made;                     // the action's class name (null: checked by id)
        std::function<void(ZLnkAction*)> fields;
    };
    auto carry = [](ZLnkAction* a) { return static_cast<ZTeskerCarryAction*>(a); };
    const std::vector<SRow> rows = {
        {"put down suitcase", [&] { m_pHero->AttachLHandItem(suitcase->GetRef()); },
         [&] { return m_pHero->StartActionPutDownSuitcase(suitcase); }, nullptr, true, true, "ZTeskerPutDownSuitcase",
         [&](ZLnkAction* a) { EXPECT_EQ(carry(a)->m_pAnim, A("/Hero_Generic/PutDown_Suitcase")); }},
        {"pick up suitcase", nullptr, [&] { return m_pHero->StartActionPickupSuitcase(suitcase); },
         [&] { return m_pHero->StartActionPickupSuitcase(nullptr); }, true, true, "ZTeskerPickupSuitcase",
         [&](ZLnkAction* a) {
             auto* pick = static_cast<ZTeskerPickupSuitcase*>(a);
             EXPECT_EQ(pick->m_pAnim, A("/PickPut/PickUp_Suitcase_Ground"));
             EXPECT_EQ(pick->m_pAnimB, A("/PickPut/PickUp_Suitcase_From_Right"));
             EXPECT_EQ(pick->m_pItem, suitcase);
         }},
        {"pick up box 60 up", nullptr, [&] { return m_pHero->StartActionPickUpBox(highBox); },
         [&] { return m_pHero->StartActionPickUpBox(nullptr); }, true, true, "ZTeskerPickupBox",
         [&](ZLnkAction* a) {
             EXPECT_EQ(carry(a)->m_pAnim, A("/PickPut/PickUp_Box_75"));
             EXPECT_EQ(carry(a)->m_pItem, highBox);
         }},
        {"pick up box 50 up", nullptr, [&] { return m_pHero->StartActionPickUpBox(lowBox); }, nullptr, true, true,
         "ZTeskerPickupBox",
         [&](ZLnkAction* a) {
             EXPECT_EQ(carry(a)->m_pAnim, A("/PickPut/PickUp_Box"));
             EXPECT_EQ(carry(a)->m_pItem, lowBox);
         }},
        {"put down box", nullptr, [&] { return m_pHero->StartActionPutDownBox(); }, nullptr, true, true,
         "ZTeskerPutDownBox", [&](ZLnkAction* a) { EXPECT_EQ(carry(a)->m_pAnim, A("/PickPut/PutDown_Box")); }},
        {"box from lift", nullptr, [&] { return m_pHero->StartActionBoxFromElevator(lowBox, lift); },
         [&] { return m_pHero->StartActionBoxFromElevator(lowBox, nullptr); }, true, true, "ZTeskerBoxFromElevator",
         [&](ZLnkAction* a) {
             auto* from = static_cast<ZTeskerBoxFromElevator*>(a);
             EXPECT_EQ(from->m_pAnim, A("/_Special/Crate_From_Elevator"));
             EXPECT_EQ(from->m_pItem, lowBox);
             EXPECT_EQ(from->m_pElevator, lift);
         }},
        {"box to lift", nullptr, [&] { return m_pHero->StartActionBoxToElevator(lift); },
         [&] { return m_pHero->StartActionBoxToElevator(nullptr); }, true, true, "ZTeskerBoxToElevator",
         [&](ZLnkAction* a) {
             auto* to = static_cast<ZTeskerBoxToElevator*>(a);
             EXPECT_EQ(to->m_pAnim, A("/_Special/Crate_To_Elevator"));
             EXPECT_EQ(to->m_pElevator, lift);
         }},
        {"pick up burgers", nullptr, [&] { return m_pHero->StartActionPickUpBurgers(tray); },
         [&] { return m_pHero->StartActionPickUpBurgers(nullptr); }, true, true, nullptr,
         [&](ZLnkAction* a) {
             EXPECT_EQ(a->m_lActionId, ZTeskerPickupBurgers::kId);
             EXPECT_EQ(carry(a)->m_pAnim, A("/_Special/Burger_Plate_Up"));
             EXPECT_EQ(carry(a)->m_pItem, tray);
         }},
        {"set burgers on a plate", [&] { m_pHero->AttachLHandItem(tray->GetRef()); },
         [&] { return m_pHero->StartActionPlacePlate(spot); }, [&] { return m_pHero->StartActionPlacePlate(nullptr); },
         true, true, nullptr,
         [&](ZLnkAction* a) {
             EXPECT_EQ(a->m_lActionId, ZTeskerPutDownBurgers::kId);
             EXPECT_EQ(carry(a)->m_pAnim, A("/_Special/Burger_Plade_Down"));
             EXPECT_EQ(static_cast<ZTeskerPutDownBurgers*>(a)->m_pSpot, spot);
         }},
        {"place at a spot, item in no hand", nullptr, [&] { return m_pHero->StartActionPlaceItemToPos(spot, loose, true); },
         [&] { return m_pHero->StartActionPlaceItemToPos(nullptr, loose, true); }, false, false,
         "ZTeskerActionPlaceItemToPos",
         [&](ZLnkAction* a) {
             auto* place = static_cast<ZTeskerActionPlaceItemToPos*>(a);
             EXPECT_EQ(place->m_pItem, loose);
             EXPECT_EQ(place->m_pTarget, spot);
             EXPECT_TRUE(place->m_bEnablePickup);
             EXPECT_TRUE(m_pHero->CheckActionQueueForId(kHandGetRight)) << "drawn into the right hand first";
         }},
        {"pour, bottle in no hand", nullptr, [&] { return m_pHero->StartActionPourFluidOverDevice(loose, spot); }, nullptr,
         false, true, nullptr, [&](ZLnkAction*) { ExpectPour(loose, spot, {kHandGetRight}); }},
        {"pour, bottle in the right hand", [&] { m_pHero->AttachRHandItem(loose->GetRef()); },
         [&] { return m_pHero->StartActionPourFluidOverDevice(loose, spot); }, nullptr, false, true, nullptr,
         [&](ZLnkAction*) { ExpectPour(loose, spot, {}); }},
        {"pour, another small item in the right hand", [&] { m_pHero->AttachRHandItem(tray->GetRef()); },
         [&] { return m_pHero->StartActionPourFluidOverDevice(loose, spot); }, nullptr, false, true, nullptr,
         [&](ZLnkAction*) { ExpectPour(loose, spot, {kHandPutRight, kHandGetRight}); }},
        {"poison, bottle in no hand", nullptr, [&] { return m_pHero->StartActionPoisonBottle(loose, spot); }, nullptr,
         false, true, nullptr, [&](ZLnkAction*) { ExpectPour(loose, spot, {kHandGetRight}, true); }},
        {"poison, another small item in the right hand", [&] { m_pHero->AttachRHandItem(tray->GetRef()); },
         [&] { return m_pHero->StartActionPoisonBottle(loose, spot); }, nullptr, false, true, nullptr,
         [&](ZLnkAction*) { ExpectPour(loose, spot, {kHandPutRight, kHandGetRight}, true); }},
        {"human shield, small item in the left hand", [&] { m_pHero->AttachLHandItem(loose->GetRef()); },
         [&] { return m_pHero->StartActionHumanShield(victim); },
         [&] { return m_pHero->StartActionHumanShield(nullptr); }, false, true, "ZTeskerActionHumanShield",
         [&](ZLnkAction* a) {
             auto* grab = static_cast<ZTeskerActionHumanShield*>(a);
             EXPECT_EQ(grab->m_pGrabAnim, A("/Human_Shield/Grab"));
             EXPECT_EQ(grab->Victim(), victim);
             EXPECT_EQ(grab->m_pPlayer, m_pHero);
             EXPECT_EQ(m_pHero->GetLHandItem(), nullptr) << "put away at once";
         }},
        {"human shield release",
         [&] {
             m_pHero->m_pHumanShieldVictim = victim;
             m_pHero->ZTK3WeaponsControl::m_lFlags |= ZTK3WeaponsControl::kHumanShieldAimModeActive;
         },
         [&] { return m_pHero->StartActionHumanShieldRelease(); }, nullptr, false, true,
         "ZTeskerActionHumanShieldRelease",
         [&](ZLnkAction* a) {
             auto* release = static_cast<ZTeskerActionHumanShieldRelease*>(a);
             EXPECT_EQ(release->m_pReleaseAnim, A("/Human_Shield/KnockOut"));
             EXPECT_EQ(release->Victim(), victim);
             EXPECT_EQ(m_pHero->ZTK3WeaponsControl::m_lFlags & ZTK3WeaponsControl::kHumanShieldAimModeActive, 0);
             m_pHero->m_pHumanShieldVictim = nullptr;
         }},
        {"change clothes from a body", nullptr, [&] { return m_pHero->ActionChangeUsingBody(outfit, body); },
         [&] { return m_pHero->ActionChangeUsingBody(outfit, nullptr); }, false, true,
         "ZTeskerActionChangeClothesFromBody",
         [&](ZLnkAction* a) {
             auto* change = static_cast<ZTeskerActionChangeClothes*>(a);
             EXPECT_EQ(change->m_pAnim, A("/Movement/Ambient/ChangeClothes"));
             EXPECT_EQ(change->m_rBody.m_rRef, body->GetRef());
             EXPECT_EQ(change->m_rDisguise.m_rRef, outfit->GetRef());
             ASSERT_FALSE(m_Level.m_Used.empty());
             EXPECT_EQ(m_Level.m_Used.back(), outfit->GetRef());
         }},
        {"change clothes from a bundle", nullptr, [&] { return m_pHero->ActionChangeUsingClothbundle(bundle); },
         [&] { return m_pHero->ActionChangeUsingClothbundle(nullptr); }, false, true,
         "ZTeskerActionChangeClothesFromBundle",
         [&](ZLnkAction* a) {
             auto* change = static_cast<ZTeskerActionChangeClothes*>(a);
             EXPECT_EQ(change->m_pAnim, A("/Movement/Ambient/ChangeClothes"));
             EXPECT_EQ(change->m_rBody.m_rRef, bundle->GetRef());
             EXPECT_EQ(change->m_rBundleDisguise.m_rRef, bundleOutfit->GetRef());
             ASSERT_FALSE(m_Level.m_Used.empty());
             EXPECT_EQ(m_Level.m_Used.back(), bundleOutfit->GetRef());
         }},
    };

    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->AttachLHandItem(0);
        m_pHero->AttachRHandItem(0);
        m_pHero->m_bLHandEmptied = m_pHero->m_bRHandEmptied = false;
        m_Level.m_Used.clear();
        if (row.waits) {
            Busy();
            if (row.prep)
                row.prep();
            EXPECT_FALSE(row.start()) << "another action runs";
            EXPECT_EQ(Count(), 1);
            EXPECT_TRUE(m_Level.m_Used.empty());
            m_pHero->ActionQueue()->RemoveAllActions();
        }
        if (row.startWithout) {
            EXPECT_FALSE(row.startWithout());
            EXPECT_EQ(Count(), 0);
        }
        if (row.prep)
            row.prep();
        m_pHero->m_lStatus = 0x5u;
        ASSERT_TRUE(row.start());
        if (row.prologue)
            EXPECT_EQ(m_pHero->m_lStatus, 0u) << "flags reduced to the drag bit";
        ZLnkAction* made = Last();
        ASSERT_NE(made, nullptr);
        if (row.made)
            EXPECT_STREQ(made->Name(), row.made);
        row.fields(made);
    }
}

// The knife's stabs take turns: "/CloseCombat/Stab_02" first, then "Stab_01", then 02 again;
// the counter turns on every call, also on one refused while another action runs.
// Picking a lock with a rifle in the right hand and nothing in the left: the rifle goes into the
// left hand (swap 11) before the pick and comes back (11 again) when the pick ends; a pistol is
// put away (6) and nothing follows the pick.
TEST_F(TeskerStarts, PickingALockSwapsARifleAwayAndBackAndPutsAPistolAway)
{
    ZItem* rifle = HandItem("Rifle_Lock", true, ITEMSIZE_LARGE);
    ZItem* pistol = HandItem("Gun_Lock", true, ITEMSIZE_SMALL);
    ZGEOM* door = m_pRoot->CreateGeom("lockdoor", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(rifle && pistol && door && rifle->IsA<ZItemWeapon>());
    const struct {
        ZItem* held;
        std::vector<uint32_t> before, after;
        bool pending;
    } rows[] = {{rifle, {kHandSwap, ZTesker3::kActionPickLock}, {kHandSwap}, true},
                {pistol, {kHandPutRight, ZTesker3::kActionPickLock}, {}, false}};
    for (const auto& r : rows) {
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->ForceLHandItem(nullptr, true);
        m_pHero->ForceRHandItem(r.held, true);
        EXPECT_TRUE(m_pHero->PickLockInitialize(door));
        EXPECT_EQ(Queued(), r.before) << r.pending;
        EXPECT_EQ(m_pHero->m_bSwapItemsPending, r.pending);
        // The pick ends with the hands as the queued hand action left them.
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(r.pending ? r.held : nullptr, true);
        m_pHero->PickLockEnd();
        EXPECT_EQ(Queued(), r.after) << r.pending;
        EXPECT_FALSE(m_pHero->m_bSwapItemsPending);
        m_pHero->ForceLHandItem(nullptr, true);
    }
}

// Swiping a key card: the right hand makes way unless it holds the card (a rifle is swapped into
// the left hand and back when the swipe ends, a pistol put away), then the swipe with the card
// and the reader; nothing while another action runs.
TEST_F(TeskerStarts, SwipingAKeyCardEmptiesTheRightHandAndSwapsARifleBack)
{
    ZItem* rifle = HandItem("Rifle_Card", true, ITEMSIZE_LARGE);
    ZItem* pistol = HandItem("Gun_Card", true, ITEMSIZE_SMALL);
    ZItem* card = HandItem("Item_KeyCard_01", false, ITEMSIZE_SMALL);
    ZGEOM* reader = m_pRoot->CreateGeom("cardreader", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(rifle && pistol && card && reader);
    constexpr uint32_t kSwipe = 0x1000000F;
    const struct {
        ZItem* held;
        std::vector<uint32_t> before;
        bool pending;
    } rows[] = {{rifle, {kHandSwap, kSwipe}, true}, {pistol, {kHandPutRight, kSwipe}, false},
                {card, {kSwipe}, false}, {nullptr, {kSwipe}, false}};
    for (const auto& r : rows) {
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->ForceLHandItem(nullptr, true);
        m_pHero->ForceRHandItem(r.held, true);
        m_pHero->m_bSwapItemsPending = !r.pending;
        m_pHero->StartActionUseKeyCard(card, reader, true);
        EXPECT_EQ(Queued(), r.before) << (r.held ? r.held->GetName() : "empty");
        EXPECT_EQ(m_pHero->m_bSwapItemsPending, r.pending) << (r.held ? r.held->GetName() : "empty");
    }
    // The swipe's end brings the rifle back into the right hand.
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->ForceRHandItem(nullptr, true);
    m_pHero->ForceLHandItem(rifle, true);
    m_pHero->m_bSwapItemsPending = true;
    m_pHero->LinkActionEnd();
    EXPECT_EQ(Queued(), std::vector<uint32_t>{kHandSwap});
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->ForceLHandItem(nullptr, true);
}

// Unlocking a door with a key: the right hand makes way; a weapon swapped into the left hand is
// swapped back after the unlock, a pistol put away stays away.
TEST_F(TeskerStarts, UnlockingADoorSwapsARifleAwayAndBackAfterwards)
{
    ZItem* rifle = HandItem("Rifle_Unlock", true, ITEMSIZE_LARGE);
    ZItem* pistol = HandItem("Gun_Unlock", true, ITEMSIZE_SMALL);
    ZGEOM* door = m_pRoot->CreateGeom("keydoor", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(rifle && pistol && door);
    constexpr uint32_t kUnlock = 0x1000002A;
    const struct {
        ZItem* held;
        std::vector<uint32_t> ids;
    } rows[] = {{rifle, {kHandSwap, kUnlock, kHandSwap}}, {pistol, {kHandPutRight, kUnlock}}, {nullptr, {kUnlock}}};
    for (const auto& r : rows) {
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->ForceLHandItem(nullptr, true);
        m_pHero->ForceRHandItem(r.held, true);
        EXPECT_TRUE(m_pHero->StartActionUnlockDoor(door));
        EXPECT_EQ(Queued(), r.ids) << (r.held ? r.held->GetName() : "empty");
    }
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->ForceRHandItem(nullptr, true);
}

TEST_F(TeskerStarts, TheKnifesStabsTakeTurnsBeginningWithTheSecond)
{
    std::vector<Animation::Header*> stabs;
    for (int use = 0; use < 3; ++use) {
        ASSERT_TRUE(m_pHero->StartActionCloseCombatKnife()) << use;
        auto* hit = dynamic_cast<ZTeskerActionCloseCombatHit*>(Last());
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetChargeHitTightenAnim(), A("/CloseCombat/UB_TightenKnife"));
        stabs.push_back(hit->GetChargeHitAnim());
        m_pHero->ActionQueue()->RemoveAllActions();
    }
    EXPECT_EQ(stabs, (std::vector<Animation::Header*>{A("/CloseCombat/Stab_02"), A("/CloseCombat/Stab_01"),
                                                      A("/CloseCombat/Stab_02")}));
    ASSERT_NE(A("/CloseCombat/Stab_01"), A("/CloseCombat/Stab_02"));
    Busy();
    EXPECT_FALSE(m_pHero->StartActionCloseCombatKnife());
    EXPECT_EQ(m_pHero->m_iKnifeStabCounter, 0) << "the refused call took Stab_01's turn";
}

// The computer: nothing while another action runs; the left hand makes way first, then the
// right; when the left cannot, nothing more happens; a dragged body stays dragged (no prologue).
TEST_F(TeskerStarts, UsingAComputerEmptiesTheLeftHandFirstAndStopsWhenAHandCannot)
{
    ZGEOM* computer = m_pRoot->CreateGeom("Laptop", kvntest::STestGeom::kClass, false);
    ZItem* left = HandItem("Book_Left", false, ITEMSIZE_SMALL);
    ZItem* right = HandItem("Cup_Right", false, ITEMSIZE_SMALL);
    ASSERT_TRUE(computer && left && right);
    Busy();
    EXPECT_FALSE(m_pHero->StartActionUseComputer(computer, true));
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->AttachLHandItem(left->GetRef());
    m_pHero->AttachRHandItem(right->GetRef());
    m_pHero->m_lStatus = ZPlayer::kStatusDragging | 0x5u;
    ASSERT_TRUE(m_pHero->StartActionUseComputer(computer, true));
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{kHandPutLeft, kHandPutRight, ZTeskerUseComputer::kId}));
    EXPECT_EQ(m_pHero->m_lStatus, ZPlayer::kStatusDragging | 0x5u) << "the body stays, the flags too";
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->m_lStatus = 0;
    // The left hand already being dropped: it cannot make way, and the right is not asked.
    m_pHero->m_bLHandEmptied = m_pHero->m_bRHandEmptied = false;
    ASSERT_TRUE(m_pHero->AddAction(kHandDropLeft, 0));
    const std::vector<uint32_t> before = Queued();
    EXPECT_FALSE(m_pHero->StartActionUseComputer(computer, true));
    EXPECT_EQ(Queued(), before);
}

// A push lets a small left-hand item go at once (put away, hidden), not by a put-away action.
TEST_F(TeskerStarts, APushPutsASmallLeftHandItemAwayAtOnce)
{
    ZTK3Actor* target = Actor("pushed");
    ZItem* left = HandItem("Book_Push", false, ITEMSIZE_SMALL);
    ASSERT_TRUE(target && left);
    const float at[3] = {0.0f, 0.0f, -80.0f};
    target->SetPos(at);
    m_pHero->AttachLHandItem(left->GetRef());
    ASSERT_TRUE(m_pHero->StartActionPushActor(target, true, 0, false));
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr) << "gone from the hand at once";
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{ZTeskerActionPushActor::kId}));
}

// A bomb carried in the inventory is drawn into the right hand for the placing; a rifle held
// there steps into the left hand and comes back afterwards, a pistol is put away.
TEST_F(TeskerStarts, PlacingABombFromTheInventoryDrawsItIntoTheRightHand)
{
    ZItem* bomb = HandItem("Equip_Bomb_Placed", true, ITEMSIZE_SMALL);
    ZItem* rifle = HandItem("Rifle_Bomb", true, ITEMSIZE_LARGE);
    ZItem* pistol = HandItem("Gun_Bomb", true, ITEMSIZE_SMALL);
    ZGEOM* spot = m_pRoot->CreateGeom("BombSpot", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(bomb && rifle && pistol && spot);
    const struct {
        ZItem* held;
        std::vector<uint32_t> queued;
        bool pending;
    } rows[] = {
        {nullptr, {kHandGetRight, ZTeskerActionPlaceBomb::kId}, false},
        {rifle, {kHandSwap, kHandGetRight, ZTeskerActionPlaceBomb::kId}, true},
        {pistol, {kHandPutRight, kHandGetRight, ZTeskerActionPlaceBomb::kId}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.held ? row.held->GetName() : "empty");
        m_pHero->ActionQueue()->RemoveAllActions();
        m_pHero->AttachLHandItem(0);
        m_pHero->AttachRHandItem(row.held ? row.held->GetRef() : 0);
        m_pHero->m_bLHandEmptied = m_pHero->m_bRHandEmptied = false;
        ASSERT_TRUE(m_pHero->StartActionPlaceBomb(spot, spot, bomb, A("/CloseCombat/Push"), 10, true, false));
        EXPECT_EQ(Queued(), row.queued);
        EXPECT_EQ(m_pHero->m_bSwapItemsPending, row.pending);
    }
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->AttachRHandItem(0);
}

// The trip-wire bomb is set where the aim line meets the surface, turned to its normal, and may
// be picked up again; the bomb remembers the spot the player stands at.
TEST_F(TeskerStarts, ATripwireBombIsPlacedWhereTheAimLineMeetsTheSurface)
{
    ZItem* bomb = HandItem("Equip_Tripwire", true, ITEMSIZE_SMALL);
    ZGEOM* spot = m_pRoot->CreateGeom("TripSpot", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(bomb && spot);
    m_pHero->AttachRHandItem(bomb->GetRef());
    m_pHero->m_pPlaceBombGeom = spot;
    ZTK3SegmentedLineColi* line = m_pHero->AimLine();
    ASSERT_NE(line, nullptr);
    const float hit[3] = {12.0f, 30.0f, -55.0f}, normal[3] = {0.0f, 0.0f, 2.0f};
    std::memcpy(line->m_vHit, hit, sizeof hit);
    std::memcpy(line->m_vNormal, normal, sizeof normal);
    Busy();
    EXPECT_FALSE(m_pHero->StartActionPlaceTripwireBomb(static_cast<ZItemWeapon*>(bomb)));
    m_pHero->ActionQueue()->RemoveAllActions();
    ASSERT_TRUE(m_pHero->StartActionPlaceTripwireBomb(static_cast<ZItemWeapon*>(bomb)));
    auto* place = dynamic_cast<ZTeskerActionPlaceItemToPos*>(Last());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_pItem, bomb);
    EXPECT_TRUE(place->m_bUseStored);
    EXPECT_TRUE(place->m_bEnablePickup);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(place->m_vStored[k], hit[k]) << k;
        EXPECT_NEAR(place->m_mStored[k], normal[k] / 2.0f, 1e-6f) << "the z row (stored first) is the normal " << k;
    }
    m_pHero->m_pPlaceBombGeom = nullptr;
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->AttachRHandItem(0);
}

// What a caller waiting on the current action hears: the body, hatch, packing, balcony and
// suitcase actions run on; a lock pick is taken off and counts as ended; any other has ended;
// the fibre wire is tight while its strangle is the current action.
TEST_F(TeskerStarts, TheCurrentActionsEndAsItsKindSaysAndALockPickIsTakenOff)
{
    EXPECT_TRUE(m_pHero->IsCurrentLnkActionTerminated()) << "none";
    EXPECT_FALSE(m_pHero->ZTesker3::IsFiberwireTightened());
    const struct {
        uint32_t id;
        bool terminated, removed, tight;
    } rows[] = {
        {0x10000009, false, false, false}, {0x10000014, false, false, false}, {0x1000001A, false, false, false},
        {0x1000001B, false, false, false}, {0x10000022, false, false, false}, {0x10000044, false, false, false},
        {0x10000005, true, true, false},   {0x10000007, true, false, true},   {kStartsBusyId, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        m_pHero->ActionQueue()->RemoveAllActions();
        auto* action = ZLnkAction::Create<kvntest::STeskerTestAction>(row.id, &m_Log);
        action->m_iUpdates = 1000;
        ASSERT_TRUE(m_pHero->RunLnkAction(action));
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), row.id);
        EXPECT_EQ(m_pHero->ZTesker3::IsFiberwireTightened(), row.tight);
        EXPECT_EQ(m_pHero->IsCurrentLnkActionTerminated(), row.terminated);
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), row.removed ? 0u : row.id);
    }
    m_pHero->ActionQueue()->RemoveAllActions();
}

// The sword makes no action of its own: its start only empties the left hand and lets a dragged
// body go, and does nothing while another action runs.
TEST_F(TeskerStarts, TheSwordsStartEmptiesTheLeftHandAndLetsABodyGo)
{
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Gun_Sword", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->SetItemHands(IH_ONEHANDED);
    t->m_eItemSize = ITEMSIZE_SMALL;
    ZItem* pistol = t->CreateItem(m_pRoot, 'ITEM', false, false);
    auto* body = Make<ZTK3Actor>(3, "swordbody");
    ASSERT_TRUE(pistol && body);
    body->SetActorState(ZActor::ACTORSTATE_DEAD);
    m_pHero->ForceLHandItem(pistol, true);
    m_pHero->DragBody(body);
    ASSERT_EQ(m_pHero->DraggedBodyRef(), body->GetRef());
    EXPECT_TRUE(m_pHero->StartActionCloseCombatSword());
    EXPECT_EQ(m_pHero->DraggedBodyRef(), 0u);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(m_pHero->ActionQueue()->Entry(0)->m_lActionId, kHandPutLeft);
    m_pHero->ActionQueue()->RemoveAllActions();
    Busy();
    EXPECT_FALSE(m_pHero->StartActionCloseCombatSword());
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->ForceLHandItem(nullptr, true);
}

// The context control's "put into the lift" kind, used, starts the box-to-lift action on the lift
// the action sits on (the control performs it itself: nothing is left to the object's own run).
TEST_F(TeskerStarts, UsingThePutIntoTheLiftKindStartsTheBoxToLiftAction)
{
    ZGROUP* lift = Group(m_pRoot, "Lift");
    ASSERT_NE(lift, nullptr);
    m_pHero->m_eCurrentAction = eActionPutItemElevator;
    m_pHero->m_pCurrentGeom = lift;
    EXPECT_TRUE(m_pHero->ActOnCurrentAction());
    auto* to = dynamic_cast<ZTeskerBoxToElevator*>(Last());
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->m_pElevator, lift);
    EXPECT_EQ(Count(), 1);
}

// The push start: refused for an actor that cannot be interrupted or behind a wall (the line
// from 50 above the player's root to the actor's); from the front an armed actor is disarmed,
// an unarmed one stunned once and pushed with the hit combo after; from elsewhere a push.
TEST_F(TeskerStarts, APushFromTheFrontDisarmsAnArmedActorStunsAnUnarmedOneOnceAndOtherwisePushes)
{
    // The player's set by name where his fixed table has no entry.
    const auto Named = [this](const char* name) {
        Animation::Header* anim = A(name);
        return anim ? anim : m_pHero->LookupAnim(name);
    };
    ASSERT_NE(Named("/CloseCombat/Push"), nullptr);
    ZTK3Actor* target = Actor("target");
    ASSERT_NE(target, nullptr);
    const float at[3] = {0.0f, 0.0f, -80.0f};
    target->SetPos(at);
    target->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagInterruptable;
    EXPECT_FALSE(m_pHero->StartActionPushActor(target, true, 0, false)) << "not interruptible";
    target->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagInterruptable;
    {
        kvntest::SItemWallScope wall;
        wall.m_Wall.m_bWall = true;
        wall.m_Wall.m_iAxis = 2;
        wall.m_Wall.m_fWall = -40.0f;
        EXPECT_FALSE(m_pHero->StartActionPushActor(target, true, 0, false)) << "a wall between";
        ASSERT_EQ(wall.m_Wall.m_Tests.size(), 1u);
        float own[3] = {};
        m_pHero->GetRootPoint(own);
        EXPECT_FLOAT_EQ(wall.m_Wall.m_Tests[0].m_vStart[1], own[1] + 50.0f);
        EXPECT_FLOAT_EQ(wall.m_Wall.m_Tests[0].m_vStart[1] + wall.m_Wall.m_Tests[0].m_vDir[1], 0.0f);
    }
    EXPECT_EQ(Count(), 0);
    struct SRow {
        int mode;
        bool pushOnly;
        uint32_t id;
        const char* anim;
    } rows[] = {
        {0, true, ZTeskerActionPushActor::kId, "/CloseCombat/Push"},
        {2, false, ZTeskerActionCloseCombatStunTarget::kId, "/CloseCombat/Pacify_Front_01"},
        {2, false, ZTeskerActionPushActor::kId, "/CloseCombat/Front_Hit_Combo"},  // the same actor again
        {2, true, ZTeskerActionPushActor::kId, "/CloseCombat/Push"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.anim);
        m_pHero->StartActionPushActor(target, row.pushOnly, row.mode, false);
        ZLnkAction* action = Last();
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->m_lActionId, row.id);
        if (row.id == ZTeskerActionPushActor::kId) {
            auto* push = static_cast<ZTeskerActionPushActor*>(action);
            EXPECT_EQ(push->Target(), target);
            EXPECT_EQ(push->m_pAnim, Named(row.anim));
        } else {
            auto* stun = static_cast<ZTeskerActionCloseCombatStunTarget*>(action);
            EXPECT_EQ(stun->Target(), target);
            EXPECT_EQ(stun->m_pPlayerAnim, Named(row.anim));
            EXPECT_STREQ(stun->m_pAfterHurtAnim, "/CloseCombat/Pacify_Ambient_01");
            EXPECT_EQ(m_pHero->m_pLastCloseCombatTarget, target);
        }
        m_pHero->ActionQueue()->RemoveAllActions();
    }
    // Armed: the gun is taken, whoever was handled last.
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("GunTemplate", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->m_eTK3ItemType = Custom_Pistol;
    t->SetItemHands(IH_ONEHANDED);
    ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
    auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
    state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    state->Init();
    auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    ASSERT_NE(gun, nullptr);
    target->ForceRHandItem(gun, true);
    ASSERT_EQ(target->GetRHandWeapon(), gun);
    m_pHero->StartActionPushActor(target, false, 2, false);
    auto* disarm = dynamic_cast<ZTeskerActionCloseCombatDisarmTarget*>(Last());
    ASSERT_NE(disarm, nullptr);
    EXPECT_EQ(disarm->Target(), target);
    EXPECT_EQ(disarm->m_pPlayerAnim, Named("/CloseCombat/Pacify_Front_Take_Gun01"));
    EXPECT_EQ(disarm->m_pFallbackAnim, Named("/CloseCombat/UB_Pacify_Front_Take_Gun"));
    m_pHero->ActionQueue()->RemoveAllActions();
    // A fibre wire in his hand is put away at once for the disarm, not after it.
    auto* wires = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("WireTemplate", ZTK3ItemTemplateWeapon::kClass, false));
    wires->m_pBaseGeom->MakeInactive();
    wires->m_eTK3ItemType = CC_FiberWire_01;
    wires->SetItemHands(IH_ONEHANDED);
    ZGEOM* wireModel = wires->CreateGeom("Model", kvntest::STestGeom::kClass, false);
    auto* wireState = static_cast<ZItemState*>(wireModel->AddEvent("ItemState"));
    wireState->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    wireState->Init();
    ZItem* wire = wires->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ASSERT_NE(wire, nullptr);
    m_pHero->ForceRHandItem(wire, true);
    m_pHero->m_bRHandEmptied = false;
    m_pHero->StartActionPushActor(target, false, 2, false);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Last()->m_lActionId, ZTeskerActionCloseCombatDisarmTarget::kId);
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    m_pHero->ActionQueue()->RemoveAllActions();
    m_pHero->ForceRHandItem(nullptr, true);
    // The level control may forbid it: then a push with the combo (the stun is spent on him).
    kvntest::STestLevelControl<SNoDisarmLevel> noDisarm;
    m_Game.m_pLevelControl = &*noDisarm;
    m_pHero->StartActionPushActor(target, false, 2, false);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->m_lActionId, ZTeskerActionPushActor::kId);
    m_pHero->ActionQueue()->RemoveAllActions();
    m_Game.m_pLevelControl = &m_Level;
    target->ForceRHandItem(nullptr, true);
}

}  // namespace
