// The weapon-upgrade rules over upgrade graphs handed to them by a test double of the upgrade
// control: the graphs of tests/fixtures/campaign/upgradegraphs.py against its model, then the
// cases the rules single out.
#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TK3ItemTest;

// Lists the upgrades a test gives it, for the pistol only, and counts the asks.
class SUpgradeControlDouble : public ZTK3WeaponUpgradeControl {
public:
    using ZTK3WeaponUpgradeControl::ZTK3WeaponUpgradeControl;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008E9;  // a class number no other test uses
    void GetUpgradeList(EWeaponTypes weapon, REFTAB* out) override
    {
        // The ask is noted before the weapon is looked at, so a request for a weapon that gets
        // nothing is recorded too. For anything but the pistol `out` is left as it came in. The
        // refs go out in the order of m_List, which the tests fill by hand.
        m_Asked.push_back(weapon);
        if (weapon == ePistol)
            for (REF ref : m_List)
                out->Add(ref);
    }
    std::vector<REF> m_List;
    std::vector<int> m_Asked;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SUpgradeControlDouble, SUpgradeControlDouble::kClass, "ZTK3WeaponUpgradeControl")

namespace {

// The registration runs as the initializer of a constant at namespace scope, before main starts
// any test, so that CreateGeom in SetUp already knows kClass. The value itself is not read again.
const bool s_bRegistered = ZRegisterGeomClass<SUpgradeControlDouble>();

// The fixture keeps three things apart: geoms made by Upgrade and KindGeom, the refs the control
// offers, and the campaign entries holding the bought and equipped bits. A test makes the geoms,
// puts their refs into m_pControl->m_List, sets the entries, and then calls m_Utils.Clear, which
// takes the list over. An upgrade added to m_List later is not seen until the next Clear.
class WeaponUpgradeRules : public kvntest::TK3ItemTest {
protected:
    // The base set-up comes first because the control is created below m_pRoot. The static_cast
    // has no check behind it and relies on kClass being registered to this double.
    void SetUp() override
    {
        kvntest::TK3ItemTest::SetUp();
        m_GameData.m_LevelLinking.Init(1, "Agent", true);
        m_pControl = static_cast<SUpgradeControlDouble*>(m_pRoot->CreateGeom("Control", SUpgradeControlDouble::kClass, false));
    }
    // Makes an upgrade but does not offer it: the caller must still push its ref into
    // m_pControl->m_List. All of them share one name, so the tests tell them apart by pointer, ref
    // or kind.
    ZTK3WeaponUpgrade* Upgrade(int kind, int tier)
    {
        auto* u = static_cast<ZTK3WeaponUpgrade*>(m_pRoot->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false));
        u->m_eType = kind;
        u->m_eTier = EUpgradeTier(tier);
        m_Made.push_back(u);
        return u;
    }
    // A geom that only carries a kind number. Requirement and exclusion lists accept it in place
    // of the upgrade's own ref, so a list can also name a kind for which no upgrade was made, such
    // as 200 further down.
    REF KindGeom(int kind)
    {
        auto* g = static_cast<ZTK3WeaponUpgradeGeom*>(m_pRoot->CreateGeom("Kind", ZTK3WeaponUpgradeGeom::kClass, false));
        g->m_eType = kind;
        m_Made.push_back(g);
        return g->GetRef();
    }
    // Ends one graph so that the next starts empty. The control's refs are dropped together with
    // the geoms they point to. m_Utils is not touched here, so it must get a Clear before it is
    // asked anything again.
    void Forget()
    {
        for (ZGEOM* geom : m_Made)
            ZGEOM::Delete(geom);
        m_Made.clear();
        m_pControl->m_List.clear();
    }
    // An item type's entry, replaced (or removed with `exists` false).
    void SetEntry(ETK3ItemType type, bool exists, uint64_t available, uint64_t equipped)
    {
        ZLevelLinking& campaign = m_GameData.m_LevelLinking;
        // The old entry goes first in both cases, so with `exists` false the weapon is left
        // without an entry, which the rules treat differently from an entry with empty masks.
        campaign.RemoveAvailableItem(type);
        if (!exists)
            return;
        sSuitcaseItem item{};
        item.item_type = type;
        item.upgrades_available = available;
        item.upgrade_mask = equipped;
        // In a void helper a failed ASSERT returns from the helper only; the test is marked as
        // failed but runs on.
        ASSERT_TRUE(campaign.AddAvailableItem(item, true));
    }
    void SetPistol(bool exists, uint64_t available, uint64_t equipped) { SetEntry(Custom_Pistol, exists, available, equipped); }
    sSuitcaseItem Item(ETK3ItemType type)
    {
        // The record starts zeroed, so a field that GetAvailableItem does not write reads as 0.
        sSuitcaseItem item{};
        m_GameData.m_LevelLinking.GetAvailableItem(type, item);
        return item;
    }
    sSuitcaseItem Pistol() { return Item(Custom_Pistol); }
    // The first price belongs to tier 1: after {100, 300} a tier 2 upgrade costs 300. Tiers past
    // the end of the list keep their former price, and the number of prices is not checked against
    // the array, so a caller must not pass more than there are tiers.
    void SetPrices(std::initializer_list<int> prices)
    {
        int tier = 0;
        for (int price : prices)
            m_GameData.m_pMoneySystem->m_Prices.UpgradePrices[tier++] = price;
    }

    SUpgradeControlDouble* m_pControl = nullptr;
    std::vector<ZGEOM*> m_Made;
    // Bound while the fixture is constructed, after the base that holds m_GameData and before
    // SetUp. It would dangle if the game data replaced its utils object later.
    ZWeaponUpgradeUtils& m_Utils = *m_GameData.m_pWeaponUpgradeUtils;
};

// The script prints each graph as a "graph" header, `count` upgrade rows, then "q" lines
// (questions) and "op" lines (changes) up to "end". The test builds the same graph in the engine
// and compares each answer with the model's. The operations of one graph build on each other, so
// the order of the lines matters.
TEST_F(WeaponUpgradeRules, RandomGraphsAgreeWithTheModel)
{
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/upgradegraphs.py"), "150", "139"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    // These counts are checked after the loop, so that a script which stopped producing the
    // interesting cases would fail the test instead of passing it with nothing compared.
    int graphs = 0, costly = 0, dependents = 0, changes = 0, otherItem = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        ASSERT_EQ(tag, "graph") << line;
        int count, item, pistolExists, smgExists, money;
        uint64_t pistolAvailable, pistolEquipped, smgAvailable, smgEquipped;
        int prices[5];
        in >> count >> item >> pistolExists >> pistolAvailable >> pistolEquipped >> smgExists >> smgAvailable >>
            smgEquipped >> prices[0] >> prices[1] >> prices[2] >> prices[3] >> prices[4] >> money;
        // A failed read leaves the stream failed for the reads after it, so one check covers the
        // whole header.
        ASSERT_TRUE(in) << line;
        SCOPED_TRACE("graph " + std::to_string(graphs) + ": " + line);
        SetEntry(Custom_Pistol, pistolExists != 0, pistolAvailable, pistolEquipped);
        SetEntry(Custom_SubMachineGun, smgExists != 0, smgAvailable, smgEquipped);
        otherItem += item != Custom_Pistol;
        m_GameData.m_LevelLinking.Active().money = money;
        SetPrices({prices[0], prices[1], prices[2], prices[3], prices[4]});
        // The upgrades first, then their lists, which may name any of them.
        std::vector<std::string> rows;
        std::map<int, ZTK3WeaponUpgrade*> byKind;
        // `i < count` is tested before getline; the other way round, the first question line would
        // be read and lost once the last row was done.
        for (int i = 0; i < count && std::getline(lines, line); ++i) {
            std::istringstream u(line);
            int kind, tier;
            u >> tag >> kind >> tier;
            ZTK3WeaponUpgrade* upgrade = Upgrade(kind, tier);
            byKind.emplace(kind, upgrade);
            m_pControl->m_List.push_back(upgrade->GetRef());
            rows.push_back(line);
        }
        // Second pass over the same rows, now that every ref exists. Kind and tier are read again
        // only to reach the lists behind them, and row i belongs to m_List[i] because both were
        // filled in the same step.
        for (size_t i = 0; i < rows.size(); ++i) {
            std::istringstream u(rows[i]);
            int kind, tier, n;
            u >> tag >> kind >> tier;
            auto* upgrade = static_cast<ZTK3WeaponUpgrade*>(ZGEOM::RefToPtr(m_pControl->m_List[i]));
            // Each row holds the requirements first and then the exclusions, each list led by its
            // length.
            for (REFTAB* list : {&upgrade->m_RequiredUpgrades, &upgrade->m_ExcludedUpgrades}) {
                u >> n;
                for (int j = 0; j < n; ++j) {
                    std::string named;
                    u >> named;
                    const int k = std::stoi(named.substr(1));
                    // A name is one letter and a kind number. "u12" adds the ref of the upgrade of
                    // kind 12 itself, while any other letter before 12 adds a fresh kind geom.
                    // `at` throws if a "u" name has no upgrade in this graph.
                    list->Add(named[0] == 'u' ? byKind.at(k)->GetRef() : KindGeom(k));
                }
            }
            ASSERT_TRUE(u) << rows[i];
        }
        // Clear follows the filling of both the offer list and the requirement lists. It is always
        // the pistol, even when the operations below go to the submachine gun, because the control
        // double offers upgrades for the pistol alone.
        m_Utils.Clear(Custom_Pistol);
        ASSERT_EQ(m_Utils.GetUpgradeCount(), count);
        while (std::getline(lines, line) && line != "end") {
            std::istringstream q(line);
            q >> tag;
            int kind;
            // On an "op" line this read meets a letter and fails. That does no harm, because the
            // branch for operations reads the line again from its start with a stream of its own.
            q >> kind;
            if (tag == "q") {
                int cost, state, affordable, n;
                q >> cost >> state >> affordable >> n;
                // A negative count is taken as 0, since its conversion to size_t would ask for an
                // enormous vector.
                std::vector<int> deps(size_t(n < 0 ? 0 : n));
                for (int& d : deps)
                    q >> d;
                std::string rest;
                std::getline(q, rest);
                // The cost text stands behind the bar and may hold a space, as in "1500 (400)", so
                // the rest of the line is taken whole. Without a bar, find gives npos, npos + 1
                // wraps to 0 and the whole rest is used.
                const std::string text = rest.substr(rest.find('|') + 1);
                // A line with nothing left after its numbers makes getline fail at the end of the
                // input, and eof() lets that case through.
                ASSERT_TRUE(q || q.eof()) << line;
                ASSERT_EQ(m_Utils.GetTotalUpgradeCost(kind), cost) << line;
                ASSERT_EQ(m_Utils.GetUpgradeState(kind), state) << line;
                ASSERT_EQ(m_Utils.IsAffordable(kind), affordable != 0) << line;
                SUpgradeList list;
                m_Utils.GetNotBoughtDependentUpgrades(kind, list);
                // The vectors are compared element by element, so the order in which the
                // dependents are found is part of the rule.
                ASSERT_EQ(std::vector<int>(list.m_aTypes, list.m_aTypes + list.m_nCount), deps) << line;
                char costText[32];
                m_Utils.CreateCostString(costText, sizeof costText, kind);
                ASSERT_EQ(std::string(costText), text) << line;
                costly += cost != 0;
                dependents += n > 0;
            } else {
                ASSERT_EQ(tag, "op") << line;
                // "op" lines carry the operation letter before the kind.
                std::istringstream o(line);
                std::string op;
                uint64_t want[4];
                // The four expected masks are the pistol's available and equipped bits, then the
                // submachine gun's. Both weapons are compared after each operation, so a bit
                // written to the wrong entry shows up. "E" enables, "Q" equips and any other
                // letter unequips.
                o >> tag >> op >> kind >> want[0] >> want[1] >> want[2] >> want[3];
                const sSuitcaseItem before = Item(Custom_Pistol), beforeSmg = Item(Custom_SubMachineGun);
                if (op == "E")
                    m_Utils.EnableUpgrade(ETK3ItemType(item), kind);
                else if (op == "Q")
                    m_Utils.EquipUpgrade(ETK3ItemType(item), kind);
                else
                    m_Utils.UnequipUpgrade(ETK3ItemType(item), kind);
                const sSuitcaseItem after = Item(Custom_Pistol), afterSmg = Item(Custom_SubMachineGun);
                ASSERT_EQ(after.upgrades_available, want[0]) << line;
                ASSERT_EQ(after.upgrade_mask, want[1]) << line;
                ASSERT_EQ(afterSmg.upgrades_available, want[2]) << line;
                ASSERT_EQ(afterSmg.upgrade_mask, want[3]) << line;
                // Adds at most 1 per operation, however many of the four masks it changed.
                changes += before.upgrades_available != after.upgrades_available || before.upgrade_mask != after.upgrade_mask ||
                           beforeSmg.upgrades_available != afterSmg.upgrades_available ||
                           beforeSmg.upgrade_mask != afterSmg.upgrade_mask;
            }
        }
        Forget();
        ++graphs;
    }
    EXPECT_EQ(graphs, 150);
    EXPECT_GT(otherItem, 30) << "graphs operating on another weapon than the listed one";
    EXPECT_GT(costly, 375);
    EXPECT_GT(dependents, 110);
    EXPECT_GT(changes, 375);
}

// Buying an upgrade whose requirement is bought costs its own price: one number; otherwise the
// total with the own price in brackets. A requirement reached twice (a diamond) counts once.
TEST_F(WeaponUpgradeRules, CostsCountEachUpgradeOnce)
{
    SetPrices({100, 200, 400, 800, 1600});
    ZTK3WeaponUpgrade* scope = Upgrade(UT_ScopeType2, UPGRADE_TIER3);
    ZTK3WeaponUpgrade* rail = Upgrade(UT_RailMount, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* barrel = Upgrade(UT_CarbonBarrel, UPGRADE_TIER2);
    ZTK3WeaponUpgrade* grip = Upgrade(UT_PistolGrip, UPGRADE_TIER4);
    scope->m_RequiredUpgrades.Add(rail->GetRef());
    scope->m_RequiredUpgrades.Add(barrel->GetRef());
    rail->m_RequiredUpgrades.Add(grip->GetRef());
    // The grip is reached once through its ref and once through a kind geom, so counting it once
    // needs a comparison by kind or by resolved upgrade; comparing refs would count 800 twice.
    barrel->m_RequiredUpgrades.Add(KindGeom(UT_PistolGrip));
    for (ZTK3WeaponUpgrade* u : {scope, rail, barrel, grip})
        m_pControl->m_List.push_back(u->GetRef());
    SetPistol(true, 0, 0);
    m_Utils.Clear(Custom_Pistol);
    EXPECT_EQ(m_Utils.GetTotalUpgradeCost(UT_ScopeType2), 400 + 100 + 200 + 800) << "the grip once";
    char text[32];
    m_Utils.CreateCostString(text, sizeof text, UT_ScopeType2);
    EXPECT_STREQ(text, "1500 (400)");
    SUpgradeList deps;
    // The walk goes deep first: the rail, then the grip the rail requires, then the barrel, whose
    // own way to the grip adds nothing new.
    m_Utils.GetNotBoughtDependentUpgrades(UT_ScopeType2, deps);
    EXPECT_EQ(std::vector<int>(deps.m_aTypes, deps.m_aTypes + deps.m_nCount),
              (std::vector<int>{UT_RailMount, UT_PistolGrip, UT_CarbonBarrel}));
    // The grip stays unbought here. Its 800 still does not enter the price, because a bought
    // requirement ends the walk and what lies below the rail and the barrel is not looked at.
    SetPistol(true, uint64_t(1) << UT_RailMount | uint64_t(1) << UT_CarbonBarrel, 0);
    EXPECT_EQ(m_Utils.GetTotalUpgradeCost(UT_ScopeType2), 400);
    m_Utils.CreateCostString(text, sizeof text, UT_ScopeType2);
    EXPECT_STREQ(text, "400") << "requirements met: one number";
    // Buying takes the money, and only the money.
    m_GameData.m_LevelLinking.Active().money = 1000;
    EXPECT_TRUE(m_Utils.IsAffordable(UT_ScopeType2));
    m_Utils.Buy(UT_ScopeType2);
    EXPECT_EQ(m_GameData.m_LevelLinking.GetMoney(), 600);
    EXPECT_EQ(m_Utils.GetUpgradeState(UT_ScopeType2), 0) << "enabling is the caller's step";
    m_Utils.EnableUpgrade(Custom_Pistol, UT_ScopeType2);
    EXPECT_EQ(m_Utils.GetUpgradeState(UT_ScopeType2), 2);
    // A kind the weapon does not list costs nothing and changes nothing.
    EXPECT_EQ(m_Utils.GetTotalUpgradeCost(UT_Silencer1), 0);
    EXPECT_EQ(m_Utils.GetUpgradeTier(UT_Silencer1), 0);
    const sSuitcaseItem before = Pistol();
    m_Utils.EnableUpgrade(Custom_Pistol, UT_Silencer1);
    m_Utils.EquipUpgrade(Custom_Pistol, UT_Silencer1);
    EXPECT_EQ(Pistol().upgrades_available, before.upgrades_available);
    EXPECT_EQ(Pistol().upgrade_mask, before.upgrade_mask);
}

// Equipping takes off what the upgrade excludes and everything that requires it.
TEST_F(WeaponUpgradeRules, EquippingRemovesTheExcludedAndTheirDependents)
{
    ZTK3WeaponUpgrade* silencer = Upgrade(UT_Silencer1, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* loud = Upgrade(UT_Silencer2, UPGRADE_TIER2);
    ZTK3WeaponUpgrade* laser = Upgrade(UT_LaserSight, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* slide = Upgrade(UT_LongSlide, UPGRADE_TIER1);
    laser->m_RequiredUpgrades.Add(silencer->GetRef());
    // With the laser requiring the silencer and the slide requiring the laser, taking off the
    // silencer has to reach the slide over two steps.
    slide->m_RequiredUpgrades.Add(KindGeom(UT_LaserSight));
    loud->m_ExcludedUpgrades.Add(KindGeom(UT_Silencer1));
    loud->m_RequiredUpgrades.Add(KindGeom(200));
    for (ZTK3WeaponUpgrade* u : {silencer, loud, laser, slide})
        m_pControl->m_List.push_back(u->GetRef());
    const uint64_t bits = uint64_t(1) << UT_Silencer1 | uint64_t(1) << UT_LaserSight | uint64_t(1) << UT_LongSlide;
    // Bit 63 belongs to no listed upgrade. It is set in both masks to show that equipping clears
    // the bits it has a reason to clear and leaves foreign ones alone.
    SetPistol(true, bits | uint64_t(1) << UT_Silencer2 | uint64_t(1) << 63, bits | uint64_t(1) << 63);
    m_Utils.Clear(Custom_Pistol);
    m_Utils.EquipUpgrade(Custom_Pistol, UT_Silencer2);
    EXPECT_EQ(Pistol().upgrade_mask, uint64_t(1) << UT_Silencer2 | uint64_t(1) << 63) << "kind 200 is ignored";
    EXPECT_TRUE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_Pistol, UT_Silencer2));
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_Pistol, UT_LaserSight));
    EXPECT_TRUE(ZWeaponUpgradeUtils::IsEnabled(Custom_Pistol, UT_LaserSight)) << "still bought";
    // Kinds 64 and -1 have no bit in a 64-bit mask, and shifting by them would be undefined in
    // C++, so they have to be answered before any shift.
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_Pistol, 64));
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsEnabled(Custom_Pistol, -1));
    m_GameData.m_LevelLinking.RemoveAvailableItem(Custom_ShotGun);
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsEnabled(Custom_ShotGun, UT_Silencer2)) << "no entry";
    // Equipping the slide equips what it requires, in turn.
    m_Utils.EquipUpgrade(Custom_Pistol, UT_LongSlide);
    // The slide brings back the laser, and the laser brings back the silencer. The second silencer
    // stays on as well, since an exclusion works one way: it excludes the first, but the first
    // does not exclude it.
    EXPECT_EQ(Pistol().upgrade_mask, bits | uint64_t(1) << UT_Silencer2 | uint64_t(1) << 63);
}

// An exclusion met further down takes off an upgrade equipped earlier in the same call; a later
// requirement puts it back on: A requires B, C and D; C excludes B; D requires B.
TEST_F(WeaponUpgradeRules, ARequirementTakenOffOnTheWayIsPutBackOn)
{
    ZTK3WeaponUpgrade* a = Upgrade(UT_FullAuto, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* b = Upgrade(UT_RapidFire, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* c = Upgrade(UT_BiPod, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* d = Upgrade(UT_Buttstock, UPGRADE_TIER1);
    // The order of A's requirements carries the case: D must be handled after C, or nothing would
    // ask for B again once C has removed it.
    for (ZTK3WeaponUpgrade* r : {b, c, d})
        a->m_RequiredUpgrades.Add(r->GetRef());
    c->m_ExcludedUpgrades.Add(b->GetRef());
    d->m_RequiredUpgrades.Add(b->GetRef());
    for (ZTK3WeaponUpgrade* u : {a, b, c, d})
        m_pControl->m_List.push_back(u->GetRef());
    SetPistol(true, 0, 0);
    m_Utils.Clear(Custom_Pistol);
    // The equipped set goes from {A} to {A, B}; C removes B, and A falls with it because it
    // requires B; D then brings B back, leaving {B, C, D}. Nothing in the walk requires A, so A
    // stays off although it is the upgrade that was asked for.
    m_Utils.EquipUpgrade(Custom_Pistol, UT_FullAuto);
    EXPECT_EQ(Pistol().upgrade_mask, uint64_t(1) << UT_RapidFire | uint64_t(1) << UT_BiPod | uint64_t(1) << UT_Buttstock)
        << "C took B and A off, D put B back";
}

// Requirement cycles: bought for another weapon than the current one (whose entry is missing),
// so the requirements never count as met; equipped through a second upgrade that excludes the
// first; two upgrades that require and exclude each other, which would take each other off and
// on for ever; an upgrade requiring itself.
TEST_F(WeaponUpgradeRules, CyclesEnd)
{
    ZTK3WeaponUpgrade* a = Upgrade(UT_FullAuto, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* b = Upgrade(UT_RapidFire, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* c = Upgrade(UT_BiPod, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* x = Upgrade(UT_ScopeType1, UPGRADE_TIER1);
    ZTK3WeaponUpgrade* y = Upgrade(UT_ScopeType2, UPGRADE_TIER1);
    a->m_RequiredUpgrades.Add(b->GetRef());
    b->m_RequiredUpgrades.Add(a->GetRef());
    b->m_ExcludedUpgrades.Add(a->GetRef());
    c->m_RequiredUpgrades.Add(c->GetRef());
    x->m_RequiredUpgrades.Add(y->GetRef());
    x->m_ExcludedUpgrades.Add(y->GetRef());
    y->m_RequiredUpgrades.Add(x->GetRef());
    y->m_ExcludedUpgrades.Add(x->GetRef());
    for (ZTK3WeaponUpgrade* u : {a, b, c, x, y})
        m_pControl->m_List.push_back(u->GetRef());
    // One price is enough, because all upgrades of this test are of tier 1.
    SetPrices({50});
    SetPistol(true, 0, 0);
    m_Utils.Clear(Custom_Pistol);
    // Removed after Clear, so the pistol is still the current weapon but has no entry. A bought
    // requirement can therefore never end the walk round A and B, and the walk has to stop by
    // itself.
    m_GameData.m_LevelLinking.RemoveAvailableItem(Custom_Pistol);
    SetEntry(Custom_SubMachineGun, true, 0, 0);
    m_Utils.EnableUpgrade(Custom_SubMachineGun, UT_FullAuto);
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrades_available, uint64_t(1) << UT_FullAuto | uint64_t(1) << UT_RapidFire);
    EXPECT_EQ(m_Utils.GetTotalUpgradeCost(UT_FullAuto), 100) << "each once";
    m_Utils.EquipUpgrade(Custom_SubMachineGun, UT_FullAuto);
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrade_mask, uint64_t(1) << UT_FullAuto | uint64_t(1) << UT_RapidFire)
        << "rapid fire took full auto off, and required it back on";
    m_Utils.EquipUpgrade(Custom_SubMachineGun, UT_BiPod);
    m_Utils.UnequipUpgrade(Custom_SubMachineGun, UT_BiPod);
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrade_mask, uint64_t(1) << UT_FullAuto | uint64_t(1) << UT_RapidFire);
    // Empties both masks, so that full auto and rapid fire from the steps above do not appear in
    // the scopes' result.
    SetEntry(Custom_SubMachineGun, true, 0, 0);
    m_Utils.EquipUpgrade(Custom_SubMachineGun, UT_ScopeType1);
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrade_mask, uint64_t(1) << UT_ScopeType1)
        << "stopped where the second scope came round again with the same set";
    SUpgradeList deps;
    m_Utils.GetNotBoughtDependentUpgrades(UT_BiPod, deps);
    EXPECT_EQ(deps.m_nCount, 0) << "itself is not its own dependent";
    // An upgrade requiring itself on a weapon whose equipped set is the "no mask chosen" value
    // plus its own bit: taking the bit off leaves that value, which the record does not store.
    SetEntry(Custom_SubMachineGun, true, 0, sSuitcaseItem::kNoUpgradeMask);
    ZTK3WeaponUpgrade* clip = Upgrade(60, UPGRADE_TIER1);
    clip->m_RequiredUpgrades.Add(clip->GetRef());
    m_pControl->m_List.push_back(clip->GetRef());
    // The list is taken over at Clear, so kind 60, added after the first one, needs another.
    m_Utils.Clear(Custom_Pistol);
    m_Utils.EquipUpgrade(Custom_SubMachineGun, 60);
    m_Utils.UnequipUpgrade(Custom_SubMachineGun, 60);
    // Unequipping would leave exactly kNoUpgradeMask, which is not stored, so the entry keeps its
    // last stored value and bit 60 is still set after the call.
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrade_mask, sSuitcaseItem::kNoUpgradeMask | uint64_t(1) << 60);
}

// Requirements count as met by the current weapon's entry, while the bits go to the item's.
TEST_F(WeaponUpgradeRules, RequirementsAreCheckedOnTheCurrentWeapon)
{
    ZTK3WeaponUpgrade* a = Upgrade(UT_ScopeType3, UPGRADE_TIER2);
    ZTK3WeaponUpgrade* b = Upgrade(UT_RailMount, UPGRADE_TIER1);
    a->m_RequiredUpgrades.Add(b->GetRef());
    m_pControl->m_List = {a->GetRef(), b->GetRef()};
    SetPrices({100, 300});
    SetPistol(true, uint64_t(1) << UT_RailMount, 0);
    SetEntry(Custom_SubMachineGun, true, 0, 0);
    m_Utils.Clear(Custom_Pistol);
    EXPECT_EQ(m_Utils.GetTotalUpgradeCost(UT_ScopeType3), 300) << "the pistol has the rail";
    m_Utils.EnableUpgrade(Custom_SubMachineGun, UT_ScopeType3);
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrades_available, uint64_t(1) << UT_ScopeType3)
        << "the rail counts as bought: the pistol has it";
    EXPECT_EQ(Pistol().upgrades_available, uint64_t(1) << UT_RailMount);
    SetPistol(true, 0, 0);
    m_Utils.EnableUpgrade(Custom_SubMachineGun, UT_ScopeType3);
    // The scope was already bought for the submachine gun, yet enabling it again still walks its
    // requirements. With the rail gone from the pistol, the rail's bit is now added to the
    // submachine gun.
    EXPECT_EQ(Item(Custom_SubMachineGun).upgrades_available, uint64_t(1) << UT_ScopeType3 | uint64_t(1) << UT_RailMount);
    EXPECT_EQ(Pistol().upgrades_available, 0u);
}

// A campaign whose available items fill the list still keeps what is bought and equipped for a
// weapon already in it; a new item is refused.
TEST_F(WeaponUpgradeRules, AFullItemListStillTakesTheUpgrades)
{
    ZTK3WeaponUpgrade* scope = Upgrade(UT_ScopeType1, UPGRADE_TIER1);
    m_pControl->m_List.push_back(scope->GetRef());
    SetPistol(true, 0, 0);
    ZLevelLinking& campaign = m_GameData.m_LevelLinking;
    sSuitcaseItem filler{};
    // The filler types start at 100 to stay clear of the weapon types, which also leaves 99 unused
    // for the refused entry below. The pistol was added before the list filled up.
    for (int type = 100; campaign.Active().num_available_items < ZLevelLinking::kSuitcaseItems; ++type) {
        filler.item_type = type;
        ASSERT_TRUE(campaign.AddAvailableItem(filler, true));
    }
    filler.item_type = 99;
    EXPECT_FALSE(campaign.AddAvailableItem(filler, true)) << "no room for a new entry";
    m_Utils.Clear(Custom_Pistol);
    m_Utils.EnableUpgrade(Custom_Pistol, UT_ScopeType1);
    m_Utils.EquipUpgrade(Custom_Pistol, UT_ScopeType1);
    EXPECT_EQ(Pistol().upgrades_available, uint64_t(1) << UT_ScopeType1);
    EXPECT_EQ(Pistol().upgrade_mask, uint64_t(1) << UT_ScopeType1);
    // The count has not moved, so both calls changed the pistol's entry in place.
    EXPECT_EQ(campaign.Active().num_available_items, ZLevelLinking::kSuitcaseItems);
}

TEST_F(WeaponUpgradeRules, ClearListsACustomWeaponAndKeepsTheWeaponOtherwise)
{
    ZTK3WeaponUpgrade* bolt = Upgrade(UT_BoltAction, UPGRADE_TIER1);
    m_pControl->m_List.push_back(bolt->GetRef());
    m_Utils.Clear(Custom_Pistol);
    EXPECT_EQ(m_Utils.m_eCurrentWeapon, Custom_Pistol);
    EXPECT_EQ(m_Utils.GetUpgradeCount(), 1);
    EXPECT_EQ(m_Utils.m_lOfferedMask, uint64_t(1) << UT_BoltAction);
    EXPECT_EQ(m_Utils.GetUpgrade(UT_BoltAction), bolt);
    EXPECT_EQ(m_Utils.GetAbsUpgrade(Custom_Pistol, 0), bolt);
    EXPECT_EQ(m_Utils.GetAbsUpgrade(Custom_Pistol, 1), nullptr);
    EXPECT_EQ(m_Utils.GetAbsUpgrade(Custom_Pistol_PICKUP, 0), nullptr);
    m_Utils.Clear(Custom_Pistol_PICKUP);
    EXPECT_EQ(m_Utils.GetUpgradeCount(), 0);
    EXPECT_EQ(m_Utils.m_lOfferedMask, 0u) << "nothing listed, nothing offered";
    EXPECT_EQ(m_Utils.m_eCurrentWeapon, Custom_Pistol) << "Clear(3) keeps the previous weapon";
    m_Utils.Clear(Custom_ShotGun);
    EXPECT_EQ(m_Utils.m_eCurrentWeapon, Custom_ShotGun);
    // One ask for each Clear of a custom weapon. The pickup type did not reach the control,
    // neither through Clear nor through GetAbsUpgrade.
    EXPECT_EQ(m_pControl->m_Asked, (std::vector<int>{ePistol, eShotgun}));
}

TEST_F(WeaponUpgradeRules, TablesOfNamesCategoriesAndWeapons)
{
    const struct {
        int kind, category;
        const char* name;
    } kinds[] = {{0, 4, "Dummy"},        {1, 3, "AmmoACP"},     {7, 0, "AmmoLowVelocity"}, {8, 2, "Magazine"},
                 {10, 0, "Silencer2"},   {11, 1, "LaserSight"}, {17, 2, "BeltFeeding"},     {25, 4, "DefaultNoScope"},
                 {31, 0, "Suitcase"},    {33, 4, "DefaultGrip"}, {40, 3, "PistolGrip"},     {46, 2, "ClipX4"},
                 {47, 4, "None"},        {48, 4, nullptr},      {-1, 4, nullptr}};
    for (const auto& k : kinds) {
        EXPECT_EQ(ZWeaponUpgradeUtils::GetUpgradeCatagory(k.kind), k.category) << k.kind;
        const char* name = ZWeaponUpgradeUtils::UpgradeTypeToName(k.kind);
        // Kinds outside 0 to 47 have no name. Both sides turn a null into the same text, so null
        // matches null and a null against a real name fails.
        EXPECT_STREQ(name ? name : "(null)", k.name ? k.name : "(null)") << k.kind;
    }
    // Pairs of item type and expected weapon type. 5 is the answer for item types that stand for
    // no custom weapon, here 0, 3 and 8.
    const int weapons[][2] = {{2, 1}, {3, 5}, {4, 0}, {5, 3}, {6, 2}, {7, 4}, {0, 5}, {8, 5}};
    for (const auto& w : weapons)
        EXPECT_EQ(ZWeaponUpgradeUtils::ItemTypeToWeaponType(ETK3ItemType(w[0])), w[1]) << w[0];
}

// The walk over the equipped kinds leaves the cursor on the last found and the last value past
// the end; a weapon without entry leaves the last value, after a restart has reset the cursor.
TEST_F(WeaponUpgradeRules, TheEquippedKindsAreWalkedInOrder)
{
    // Besides three kinds that should be found, bits 0, 47 and 60 are set just outside the walked
    // range of 1 to 46.
    SetPistol(true, 0, uint64_t(1) << UT_ClipX4 | uint64_t(1) << UT_Silencer1 | uint64_t(1) << UT_AmmoACP |
                           uint64_t(1) << 0 | uint64_t(1) << 47 | uint64_t(1) << 60);
    std::vector<int> walked;
    EUpgradeType u = UT_Dummy;
    for (bool first = true; m_Utils.GetNextEnabledUpgrade(Custom_Pistol, u, first); first = false) {
        walked.push_back(u);
        EXPECT_EQ(m_Utils.m_lEnabledCursor, u);
        EXPECT_EQ(m_Utils.m_lLastEnabled, u);
    }
    EXPECT_EQ(walked, (std::vector<int>{UT_AmmoACP, UT_Silencer1, UT_ClipX4})) << "kinds 0 and 47 on are not walked";
    EXPECT_EQ(m_Utils.m_lEnabledCursor, UT_ClipX4);
    EXPECT_EQ(m_Utils.m_lLastEnabled, 47) << "cursor 46 + 1";
    m_Utils.m_lEnabledCursor = 50;
    EXPECT_FALSE(m_Utils.GetNextEnabledUpgrade(Custom_Pistol, u, false));
    EXPECT_EQ(m_Utils.m_lLastEnabled, 51) << "the cursor + 1 once that is 48 or more";
    // 10 and 33 are marks: a value still in place afterwards shows that the call did not write
    // that field.
    m_Utils.m_lEnabledCursor = 10;
    m_Utils.m_lLastEnabled = 33;
    m_GameData.m_LevelLinking.RemoveAvailableItem(Custom_ShotGun);
    EXPECT_FALSE(m_Utils.GetNextEnabledUpgrade(Custom_ShotGun, u, false)) << "no entry";
    EXPECT_EQ(m_Utils.m_lEnabledCursor, 10);
    EXPECT_EQ(m_Utils.m_lLastEnabled, 33);
    EXPECT_FALSE(m_Utils.GetNextEnabledUpgrade(Custom_ShotGun, u, true)) << "no entry";
    EXPECT_EQ(m_Utils.m_lEnabledCursor, 0) << "the restart comes first";
    EXPECT_EQ(m_Utils.m_lLastEnabled, 33);
    // The restart puts the cursor at 0 and the search begins one above it, so the set bit 0 is
    // passed over and kind 1 is the first found.
    ASSERT_TRUE(m_Utils.GetNextEnabledUpgrade(Custom_Pistol, u, true));
    EXPECT_EQ(u, UT_AmmoACP);
}

}  // namespace
