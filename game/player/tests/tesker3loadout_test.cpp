// The mission loadout: the magazines and rounds a carried weapon brings by its suitcase bits, and
// the campaign's suitcase turned into what the player carries at a fresh mission start.
#include "engine/objects/itemstate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3upgradetype.h"
#include "game/player/tesker3loadout.h"
#include "game/player/tests/teskertestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {
namespace {

// Checks the loadout at two levels: the sums for magazines and rounds on their own, and then a
// whole mission start. The scene tests make item templates, pack the campaign's suitcase and
// create the player last, because his creation is what runs the loadout. What they look at
// afterwards is his hands, his inventory and, in the hideout, the weapon storage. The last test
// leaves the loadout and asks the hideout's level control how it displays an owned pistol. Upgrade
// masks are built from 64-bit values, since the bits in use lie above 31.
constexpr uint64_t Bit(int n) { return uint64_t(1) << n; }

// (kind, dual pair, bits, magazine size) -> magazines, rounds.
TEST(TeskerLoadoutAmmo, MagazinesAndRoundsFollowTheKindAndTheHighestExtraMagazineBit)
{
    using namespace TeskerLoadout;
    // The rows show a base per kind and an addition per bit. A pistol has 4 magazines and bit 44
    // makes them 5; bit 46 makes the pair's 4 into 7, with bit 44 adding nothing more. Rounds are
    // magazines times size, 7 * 9 = 63, except for a sniper rifle with bit 37: one magazine of 10
    // then gives 5, and four give 29, not 40.
    const struct {
        int kind;
        bool dual;
        uint64_t bits;
        int magazine;
        int magazines;
        int rounds;
    } cases[] = {
        {Custom_ShotGun, false, Bit(44) | Bit(45), 8, 4, 32},  // bit 45 wins over bit 44
        {Custom_SniperRifle, false, Bit(37), 10, 1, 5},
        {Custom_SniperRifle, false, Bit(37) | Bit(46), 10, 4, 29},
        {Custom_SniperRifle, false, Bit(46), 10, 4, 40},  // without its upgrade: whole magazines
        {Custom_Pistol, false, 0, 9, 4, 36},
        {Custom_Pistol, false, Bit(44), 9, 5, 45},
        {Custom_Pistol_PICKUP, true, Bit(46) | Bit(44), 9, 7, 63},
        {Custom_SubMachineGun, false, 0, 30, 1, 30},
        {Custom_AssaultRifle, false, Bit(45), 30, 3, 90},
    };
    // Rounds needs the magazine size as well, while Magazines does not. Kind and bits go into the
    // message, as the rows have no names.
    for (const auto& c : cases) {
        EXPECT_EQ(Magazines(c.kind, c.dual, c.bits), c.magazines) << c.kind << " " << c.bits;
        EXPECT_EQ(Rounds(c.kind, c.dual, c.bits, c.magazine), c.rounds) << c.kind << " " << c.bits;
    }
}

// Scene for the mission start. It does not create the hero: a test must first have its templates
// and suitcase ready.
class TeskerLoadoutScene : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pWeapons = Group(m_pRoot, "Weapons");
        // The group is entered in the scene's values as a ref under this name, and TearDown takes
        // it out again.
        g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(m_pWeapons->GetRef()), eCOMTypeRef);
        m_Game.m_pLevelControl = &m_Level;
        m_Game.m_LevelLinking.ClearSuitcase();
    }
    void TearDown() override
    {
        // Reset here and not in the test that sets it, so it is also cleared when that test stops
        // early. This and the scene value need the engine data, so they come before the base's
        // TearDown.
        if (g_pEngineData)
            g_pEngineData->m_bRestoringGame = false;
        if (g_pEngineData)
            g_pEngineData->GetSceneCom()->RemoveVal("WeaponsGroup", 0);
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    template <class T>
    void Template(const char* kind, ITEMSIZE size)
    {
        // The geom is named after the kind, and the tests find it again by that name. The cast
        // relies on T::kClass creating a T.
        auto* t = static_cast<T*>(m_pWeapons->CreateGeom(kind, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        // Grip follows size: a large item takes two hands, any other one.
        t->SetItemHands(size == ITEMSIZE_LARGE ? IH_TWOHANDED : IH_ONEHANDED);
        t->m_eItemSize = size;
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        // The states are set before Init. The hideout test later switches an item between normal
        // and hidden, which needs both of these bits.
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
    }
    // Packs an entry as the premission screen does.
    void Pack(int kind, int count = 1)
    {
        // The entry starts zeroed and without upgrades. It has to be available before it can be
        // put in the suitcase, as the second call names only the kind. A test that wants upgrades
        // reads the entry back and changes its mask.
        sSuitcaseItem entry{};
        entry.item_type = kind;
        entry.num_ammo = count;
        entry.upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
        entry.in_suitcase = 1;
        ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(entry, true));
        ASSERT_TRUE(m_Game.m_LevelLinking.PutItemInSuitcase(kind));
    }
    // Counts the entries of the inventory list, so three coins give 3. It needs the hero, and a
    // hero without a list carries 0.
    int Carried(int kind)
    {
        int n = 0;
        REFTAB* list = m_pHero->InventoryList();
        for (int i = 0; list && i < list->Count(); ++i)
            n += ZTK3Inventory::GetItemType(ZGEOM::RefToPtr(list->GetRefNr(i))) == kind;
        return n;
    }

    ZGROUP* m_pWeapons = nullptr;
    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    // Refers into the holder above it, so it must stay declared after it: members are initialised
    // in that order.
    ZTK3LevelControl& m_Level = *m_LevelHolder;
    ZTesker3* m_pHero = nullptr;
};

TEST_F(TeskerLoadoutScene, TheFirstLargeWeaponIsInTheRightHandAndTheRestAreCarried)
{
    Template<ZTK3ItemTemplateWeapon>("Rifle_M14_01", ITEMSIZE_LARGE);
    Template<ZTK3ItemTemplateWeapon>("Rifle_SG552_01", ITEMSIZE_LARGE);
    Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01", ITEMSIZE_SMALL);
    Template<ZTK3ItemTemplate>("Item_Coin_01", ITEMSIZE_SMALL);
    Pack(Gun_HKusp_01);
    Pack(Rifle_M14_01);
    Pack(Item_Coin_01, 3);
    Pack(Rifle_SG552_01);
    // The pistol was packed first but is small, so the walk passes it and the M14, the next entry,
    // is the first large one.
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    ZItem* right = m_pHero->GetRHandItem();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(ZTK3Inventory::GetItemType(right), Rifle_M14_01) << "the first large one of the walk";
    EXPECT_EQ(m_pHero->m_pGetItemNote, right);
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    EXPECT_EQ(Carried(Rifle_SG552_01), 1) << "the second stays carried";
    EXPECT_EQ(Carried(Gun_HKusp_01), 1);
    EXPECT_EQ(Carried(Item_Coin_01), 3) << "an item comes as often as its entry counts";
}

TEST_F(TeskerLoadoutScene, AnEntryOfNoKindIsSkippedAndTheWalkGoesOn)
{
    Template<ZTK3ItemTemplateWeapon>("Rifle_M14_01", ITEMSIZE_LARGE);
    // One kind lies just past the last valid number and one below zero, the two ways out of range.
    // They are added directly with in_suitcase already set, and before the rifle, so a walk that
    // stopped at them would leave the hand empty.
    sSuitcaseItem stray{};
    stray.item_type = NumTK3ItemTypes;
    stray.in_suitcase = 1;
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(stray, true));
    sSuitcaseItem negative = stray;
    negative.item_type = -4;
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(negative, true));
    Pack(Rifle_M14_01);
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    ASSERT_NE(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(ZTK3Inventory::GetItemType(m_pHero->GetRHandItem()), Rifle_M14_01);
}

// A hand-edited profile may give an entry any count: the loadout brings at most the entry limit,
// says so once, and a count at the limit is not cut.
TEST_F(TeskerLoadoutScene, AHugeEntryCountIsCutToTheLimitWithOneLine)
{
    Template<ZTK3ItemTemplate>("Equip_PainKillers_01", ITEMSIZE_SMALL);
    Template<ZTK3ItemTemplate>("Item_Coin_01", ITEMSIZE_SMALL);
    // Two counts on either side of the rule: one well over the limit and one exactly on it.
    Pack(Equip_PainKillers_01, 2 * TeskerLoadout::kMaxEntryCount + 1);
    Pack(Item_Coin_01, TeskerLoadout::kMaxEntryCount);
    // The capture must exist before the hero, since the line is written while he is created.
    kvntest::ScriptLogCapture log;
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    EXPECT_EQ(Carried(Equip_PainKillers_01), TeskerLoadout::kMaxEntryCount);
    EXPECT_EQ(Carried(Item_Coin_01), TeskerLoadout::kMaxEntryCount);
    int lines = 0;
    // Counting the lines tells two things: the cut is not reported once per item, and the coins at
    // the limit are not reported at all.
    for (const auto& l : log.m_Lines)
        lines += l.second.find("cut to") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(TeskerLoadoutScene, ALoadedSavedGameDoesNotRunTheLoadout)
{
    Template<ZTK3ItemTemplateWeapon>("Rifle_M14_01", ITEMSIZE_LARGE);
    Pack(Rifle_M14_01);
    // Must be set before the hero is created, for that is when the loadout looks at it. The
    // suitcase is packed all the same, so the empty hand is due to this flag alone.
    g_pEngineData->m_bRestoringGame = true;
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(Carried(Rifle_M14_01), 0);
}

// With a storage in the level, large weapons go there and not into the right hand or the
// inventory. The small pistol between the two rifles shows that the choice is made for each entry.
TEST_F(TeskerLoadoutScene, TheHideoutsStorageTakesEveryLargeWeaponAndTheHandsStayEmpty)
{
    ZGEOM* cabinet = m_pRoot->CreateGeom("Cabinet", STestGeom::kClass, false);
    const int status = ZEventBase::m_DefaultStatus;
    // The default status is global, so it is changed for this one event and put back right after.
    // The event is then initialised by hand once its box type is set.
    ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
    auto* storage = dynamic_cast<ZTeskerWeaponStorage*>(cabinet->AddEvent("ZTeskerWeaponStorage"));
    ZEventBase::m_DefaultStatus = status;
    ASSERT_NE(storage, nullptr);
    storage->m_eBoxType = ZTeskerWeaponStorage::NORMAL;
    ZEventBase::DoInit(storage);
    // The storage has to be known to the level before the hero appears, or the loadout would have
    // nowhere to put the rifles.
    ASSERT_TRUE(m_Level.TeskerWeaponStorageExists(true));

    Template<ZTK3ItemTemplateWeapon>("Rifle_M14_01", ITEMSIZE_LARGE);
    Template<ZTK3ItemTemplateWeapon>("Rifle_SG552_01", ITEMSIZE_LARGE);
    Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01", ITEMSIZE_SMALL);
    Pack(Rifle_M14_01);
    Pack(Gun_HKusp_01);
    Pack(Rifle_SG552_01);
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    EXPECT_EQ(Carried(Rifle_M14_01), 0);
    EXPECT_EQ(Carried(Rifle_SG552_01), 0);
    EXPECT_EQ(Carried(Gun_HKusp_01), 1) << "a small weapon stays carried";
    EXPECT_EQ(storage->NrOfWeapons(), 2);
}

// A custom weapon's fitted upgrades are listed through the campaign's enabled walk and its
// magazines counted by its bits; a sniper rifle goes into its case in the left hand.
TEST_F(TeskerLoadoutScene, CustomWeaponsTakeTheirFittedUpgradesAndMagazinesAndTheRifleItsCase)
{
    auto* shells = static_cast<ZTK3ItemTemplateAmmo*>(m_pWeapons->CreateGeom("Ammo_Custom_ShotGun_01", ZTK3ItemTemplateAmmo::kClass, false));
    shells->m_pBaseGeom->MakeInactive();
    // Different sizes, 8 here and 6 for the rifle, keep the two totals apart in the checks below.
    shells->m_lProjectilesPerMagazine = 8;
    auto* rounds = static_cast<ZTK3ItemTemplateAmmo*>(m_pWeapons->CreateGeom("Ammo_Custom_Sniper_01", ZTK3ItemTemplateAmmo::kClass, false));
    rounds->m_pBaseGeom->MakeInactive();
    rounds->m_lProjectilesPerMagazine = 6;
    Template<ZTK3ItemWeaponCustomTemplate>("Custom_ShotGun", ITEMSIZE_SMALL);
    Template<ZTK3ItemWeaponCustomTemplate>("Custom_SniperRifle", ITEMSIZE_LARGE);
    Template<ZTK3ItemTemplateContainer>("Container_SuitcaseSniper_01", ITEMSIZE_LARGE);
    for (auto [kind, ammo] : {std::pair{"Custom_ShotGun", shells}, std::pair{"Custom_SniperRifle", rounds}}) {
        auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(m_pWeapons->FindGeom(kind));
        ASSERT_NE(t, nullptr) << kind;
        // The ammo and the magazine flag are set before DoInit, which each template gets only
        // after they are complete.
        t->m_AmmoTemplates.Add(REF(ammo->GetRef()));
        t->m_CustomData.m_nFlags |= ZTK3ItemWeaponCustomTemplate::kCanHaveMagazines;
        t->DoInit();
    }
    Pack(Custom_ShotGun);
    Pack(Custom_SniperRifle);
    sSuitcaseItem shotgun{}, rifle{};
    // Reads the packed entry back, changes only its mask and stores it again, so its place in the
    // suitcase and its count stay as Pack made them.
    ASSERT_GE(m_Game.m_LevelLinking.GetAvailableItem(Custom_ShotGun, shotgun), 0);
    shotgun.upgrade_mask = Bit(UT_Silencer1) | Bit(UT_ClipX2) | Bit(UT_ClipX3);
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(shotgun, true));
    ASSERT_GE(m_Game.m_LevelLinking.GetAvailableItem(Custom_SniperRifle, rifle), 0);
    rifle.upgrade_mask = Bit(UT_BoltAction) | Bit(UT_ClipX4);
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(rifle, true));

    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    auto* gun = dynamic_cast<ZTK3ItemWeaponCustom*>(m_pHero->GetItemInInventory(Custom_ShotGun));
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->IsUpgradeInList(UT_Silencer1));
    EXPECT_TRUE(gun->IsUpgradeInList(UT_ClipX3));
    EXPECT_FALSE(gun->IsUpgradeInList(UT_LaserSight)) << "not fitted";
    // A shotgun starts with two magazines, so it ends with four of 8, which is 32, as in the first
    // row of the table above.
    EXPECT_EQ(m_pHero->GetAmmoFor(gun), 4 * 8) << "two magazines and two more: bit 45 wins over bit 44";

    ZItem* held = m_pHero->GetLHandItem();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(ZTK3Inventory::GetItemType(held), Container_SuitcaseSniper_01);
    auto* sniper = dynamic_cast<ZTK3ItemWeaponCustom*>(m_pHero->GetItemInInventory(Custom_SniperRifle));
    ASSERT_NE(sniper, nullptr);
    // The hero holds the case and the case owns the rifle, yet GetItemInInventory still finds it
    // through him.
    EXPECT_EQ(sniper->GetItemOwner(), held) << "packed in its case";
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr) << "a packed rifle is no large weapon for the right hand";
    // That is 29, the same total the table expects for a magazine size of 10: with its upgrade the
    // rifle's rounds do not grow with the magazine.
    EXPECT_EQ(m_pHero->GetAmmoFor(sniper), 4 * 6 + 5);
}

// The hideout shows the custom pistol bought with "DualAction" as the pistol pair: 15 units below
// it, with the rounds of two magazines, the single pistol hidden; without the upgrade it keeps its
// own look, and a kind the campaign does not own loses its upgrades.
TEST_F(TeskerLoadoutScene, TheHideoutShowsThePistolPairForTheDualUpgrade)
{
    auto* rounds = static_cast<ZTK3ItemTemplateAmmo*>(m_pWeapons->CreateGeom("Ammo_Custom_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
    rounds->m_pBaseGeom->MakeInactive();
    rounds->m_lProjectilesPerMagazine = 9;
    // The pair is a kind of its own, so it needs its own template. Both kinds share one ammo
    // template of 9 rounds.
    for (const char* kind : {"Custom_Pistol", "Custom_Pistol_PICKUP"}) {
        Template<ZTK3ItemWeaponCustomTemplate>(kind, ITEMSIZE_SMALL);
        auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(m_pWeapons->FindGeom(kind));
        ASSERT_NE(t, nullptr) << kind;
        t->m_AmmoTemplates.Add(REF(rounds->GetRef()));
        t->DoInit();
    }
    // The suitcase is empty, so he starts with no pistol, and the check further down that he
    // carries no pair means something.
    m_pHero = Hero<ZTesker3>();
    ASSERT_NE(m_pHero, nullptr);
    m_Game.m_pTesker = m_pHero;
    auto* pistolTemplate = static_cast<ZTK3ItemWeaponCustomTemplate*>(m_pWeapons->FindGeom("Custom_Pistol"));
    auto* shown = dynamic_cast<ZTK3ItemWeaponCustom*>(pistolTemplate->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    ASSERT_NE(shown, nullptr);
    const float at[3] = {40.0f, 100.0f, -20.0f};
    shown->SetPos(at);
    kvntest::STestLevelControl<ZTK3LevelControlHideout> holder;
    ZTK3LevelControlHideout& hideout = *holder;

    // Makes sure the campaign does not own the kind, whatever came before, so the first answer
    // must be false.
    m_Game.m_LevelLinking.RemoveAvailableItem(Custom_Pistol);
    EXPECT_FALSE(hideout.CheckCustomWeaponState(shown->GetRef())) << "not owned";
    sSuitcaseItem entry{};
    entry.item_type = Custom_Pistol;
    // Owned but without a single upgrade: the answer is true and the look does not change.
    entry.upgrade_mask = 0;
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(entry, true));
    EXPECT_TRUE(hideout.CheckCustomWeaponState(shown->GetRef()));
    EXPECT_EQ(shown->m_eState, IS_NORMAL) << "no upgrade: the single pistol stays";

    entry.upgrade_mask = Bit(UT_DualAction);
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(entry, true));
    EXPECT_TRUE(hideout.CheckCustomWeaponState(shown->GetRef()));
    EXPECT_EQ(shown->m_eState, IS_HIDE) << "the pair is shown instead";
    // The check above has hidden the pistol already. It is shown again so that the direct call has
    // to hide it itself.
    shown->SetState(IS_NORMAL, nullptr);
    ZItem* pair = hideout.ReplaceCustomPistolWithDualShit(shown, entry);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(ZTK3Inventory::GetItemType(pair), Custom_Pistol_PICKUP);
    EXPECT_EQ(pair->GetItemOwner(), nullptr) << "nobody carries the display";
    EXPECT_EQ(Carried(Custom_Pistol_PICKUP), 0);
    float m[9], p[3];
    pair->GetMainItemRootTM(m, p);
    EXPECT_NEAR(p[0], at[0], 1e-4f);
    // The pistol lies at a height of 100, so the pair is expected at 85, with x and z unchanged.
    EXPECT_NEAR(p[1], at[1] - 15.0f, 1e-4f);
    EXPECT_NEAR(p[2], at[2], 1e-4f);
    // Two magazines of 9, one for each pistol of the pair.
    EXPECT_EQ(static_cast<ZTK3ItemWeapon*>(pair)->GetProjectilesInMagazine(), 18);
    EXPECT_EQ(shown->m_eState, IS_HIDE);
    // The game must not keep the hero's pointer once the scene is torn down.
    m_Game.m_pTesker = nullptr;
}

}  // namespace
}  // namespace kvntest
