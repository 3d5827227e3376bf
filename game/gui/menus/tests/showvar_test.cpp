// The game-value text block over the game's own campaign record, weapon-upgrade utilities and
// menu store: each kind's text from fixed money and texts, the grouping of the amount, the
// name patterns and the re-set only on a change.
#include "game/gui/menus/tests/menuflowtest.h"

#include "game/campaign/moneysystem.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/menus/showvar.h"
#include "game/gui/menus/tk3menufactory.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/items/tk3itemtool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fixes the campaign money and the interface and item texts, so that the expected strings in the
// tests follow from known input. A test asks for a text through Shown, which also leaves the
// block's watched value in last.
class ShowVarFlow : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        const std::string pistol = ZTK3ItemTool::GetTK3ItemName(Custom_Pistol);
        const std::string rifle = ZTK3ItemTool::GetTK3ItemName(Custom_SniperRifle);
        // Takes the first kind that counts as a large weapon and stops there, since the loop runs
        // only while m_iLarge is negative. The sniper rifle is skipped because it gives no warning
        // in the NonConcealable text, which this weapon is needed for.
        for (int kind = 0; kind < 200 && m_iLarge < 0; ++kind)
            if (kind != Custom_SniperRifle && ZTK3ItemTool::GetItemCategory(ETK3ItemType(kind)) == eCatLargeWeapon)
                m_iLarge = kind;
        // Stops here when no kind was found, as -1 would otherwise be cast to an item type just
        // below; a fatal failure in SetUp also keeps the test body from running.
        ASSERT_GE(m_iLarge, 0);
        const std::string large = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(m_iLarge));
        // The item keys come from GetTK3ItemName, so they follow the game's own names. UpgradeName
        // and Shortname differ for the same weapon (Silverballer and SB), which shows which of the
        // two a block has read.
        UseTexts("{'AllLevels': {'Interface': {'AvailableFunds': {'text': 'Funds: %d'}, "
                 "'Dollars': {'text': '$%d'}, 'WeaponUpgrades': {'text': 'Upgrades for %s'}, "
                 "'Dialog': {'NonConcealableWeaponDialog': {'text': 'The %s shows.'}}}, "
                 "'Items': {'" + large + "': {'Longname': {'text': 'Big Gun'}}, '" + pistol + "': {'UpgradeName': {'text': 'Silverballer'}, "
                 "'Shortname': {'text': 'SB'}}, '" + rifle + "': {'UpgradeName': {'text': 'W2000'}, "
                 "'Shortname': {'text': 'W2K'}}}}}");
        // IncMoney adds to the balance, so the difference to the wanted amount is passed; this
        // gives 1234567 whatever the campaign started with.
        Linking().IncMoney(1234567 - Linking().GetMoney());
    }
    // Uses a new block for each call, so no text or value carries over from the one before. The
    // value is saved to last and the text returned as a std::string because the block is gone
    // after the return.
    std::string Shown(const char* text)
    {
        ZShowVar block;
        block.m_Text = text;
        block.SetText();
        last = block.m_iLastValue;
        return block.m_Shown.c_str();
    }
    // Belongs to the latest Shown call only, so it has to be read after that call and before the
    // next.
    int last = 0;
    // The -1 means not found yet and is what keeps the search in SetUp going.
    int m_iLarge = -1;
};

TEST_F(ShowVarFlow, KindsAndTheirTexts)
{
    ZTK3GameData& game = *m_pGame;
    ASSERT_TRUE(game.m_pWeaponUpgradeUtils && ZTK3MenuElements::Instance());
    // The two sources hold different weapons, so the WeaponUpgrades and weapondetails rows can't
    // pass by reading each other's.
    game.m_pWeaponUpgradeUtils->m_eCurrentWeapon = Custom_Pistol;
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = Custom_SniperRifle;
    // The names are matched without regard to case. The money names also accept a longer text, as
    // in teskermoneyBig, while WeaponDetailsX gives nothing. An empty text can still come with a
    // value: CostIntel records the price although it shows nothing.
    struct SRow {
        const char* m_pText;
        const char* m_pShown;
        int m_iValue;
    } rows[] = {
        // Money is formatted by the installation's text; only the briefing's is grouped.
        {"TeskerMoney", "Funds: 1234567", 1234567},
        {"teskermoneyBig", "Funds: 1234567", 1234567},
        {"BriefingMoneySmall", "$1,234,567", 1234567},
        {"WeaponUpgrades", "Upgrades for Silverballer", int(Custom_Pistol)},
        {"weapondetails", "W2K", int(Custom_SniperRifle)},
        // Whole names: a longer text is no match.
        {"WeaponDetailsX", "", 0},
        {"CostIntel", "", ZShowVar::kIntelPrice},  // no hint sub-window open
        {"NonConcealable", "", 0},                  // an empty suitcase
        {"CorruptWarning", "", 0},                  // no profile list reports damage
        {"Anything", "", 0},
    };
    for (const SRow& row : rows) {
        EXPECT_EQ(Shown(row.m_pText), row.m_pShown) << row.m_pText;
        EXPECT_EQ(last, row.m_iValue) << row.m_pText;
    }
}

// The amounts sit on both sides of the first comma (999 and 1000) and go up to 2000000000, which
// still fits a 32-bit signed int and needs three commas.
TEST_F(ShowVarFlow, BriefingMoneyGroupingEdges)
{
    struct SRow {
        int m_iMoney;
        const char* m_pShown;
    } rows[] = {{0, "$0"}, {999, "$999"}, {1000, "$1,000"}, {100000, "$100,000"}, {2000000000, "$2,000,000,000"}};
    for (const SRow& row : rows) {
        Linking().IncMoney(row.m_iMoney - Linking().GetMoney());
        // Checks the balance first, so that a wrong text below can only come from the formatting.
        ASSERT_EQ(Linking().GetMoney(), row.m_iMoney);
        EXPECT_EQ(Shown("BriefingMoney*"), row.m_pShown) << row.m_iMoney;
    }
}

TEST_F(ShowVarFlow, UpdateSetsAgainOnlyOnAChange)
{
    ZShowVar block;
    block.m_Text = "TeskerMoney";
    block.SetText();
    EXPECT_STREQ(block.m_Shown.c_str(), "Funds: 1234567");
    // A text shown by someone else stays while the money is the same.
    block.m_Shown = "kept";
    // The marker text makes a re-set visible: had Update formatted the unchanged amount again,
    // "kept" would be gone. After 567 is taken off, the value differs from m_iLastValue and the
    // text becomes 1234000.
    block.Update(false);
    EXPECT_STREQ(block.m_Shown.c_str(), "kept");
    Linking().IncMoney(-567);
    block.Update(false);
    EXPECT_STREQ(block.m_Shown.c_str(), "Funds: 1234000");
    EXPECT_EQ(block.m_iLastValue, 1234000);

    ZShowVar detail;
    detail.m_Text = "WeaponDetails";
    // The same check for a kind that watches a weapon type instead of an amount: the pistol gives
    // SB, and only the switch to the rifle brings W2K.
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = Custom_Pistol;
    detail.SetText();
    EXPECT_STREQ(detail.m_Shown.c_str(), "SB");
    detail.m_Shown = "kept";
    detail.Update(false);
    EXPECT_STREQ(detail.m_Shown.c_str(), "kept");
    ZTK3MenuElements::Instance()->m_iDetailWeaponType = Custom_SniperRifle;
    detail.Update(false);
    EXPECT_STREQ(detail.m_Shown.c_str(), "W2K");

    // Kinds without a watched value never set again.
    ZShowVar other;
    other.m_Text = "CorruptWarning";
    other.m_Shown = "kept";
    other.Update(false);
    EXPECT_STREQ(other.m_Shown.c_str(), "kept");
}

TEST(ShowVarNames, HintNumberAndKinds)
{
    // The number is the first run of digits, so Hint12a4 stops at the letter and gives 12. No
    // digits or a null name give 0, and eleven nines are held at 999999999 instead of overflowing.
    EXPECT_EQ(ZShowVar::HintNumber("Hint3"), 3);
    EXPECT_EQ(ZShowVar::HintNumber("Hint12a4"), 12);
    EXPECT_EQ(ZShowVar::HintNumber("Hint"), 0);
    EXPECT_EQ(ZShowVar::HintNumber(nullptr), 0);
    EXPECT_EQ(ZShowVar::HintNumber("H99999999999"), 999999999);
    EXPECT_EQ(ZShowVar::KindOf("costintel7"), ZShowVar::kCostIntel);
    EXPECT_EQ(ZShowVar::KindOf("EQUIPDIALOG"), ZShowVar::kEquipDialog);
    EXPECT_EQ(ZShowVar::KindOf("EquipDialog2"), ZShowVar::kNone);
    EXPECT_EQ(ZShowVar::KindOf(""), ZShowVar::kNone);
    ZTK3MenuFactory factory;
    std::unique_ptr<IGUIElement> element(factory.GUIElementFactory("ShowVar"));
    // A dynamic_cast of null is null, so this also fails when the factory doesn't know the name.
    EXPECT_NE(dynamic_cast<ZShowVar*>(element.get()), nullptr);
}

}  // namespace

namespace {

TEST_F(ShowVarFlow, IntelPriceUntilTheHintIsBought)
{
    zstring out;
    ZShowVar::IntelPriceText("Hint2", out);
    EXPECT_STREQ(out.c_str(), "$3,500");
    // The same string is reused on purpose: the call has to clear the "$3,500" left by the one
    // before, not merely leave the output alone.
    ZShowVar::IntelPriceText(nullptr, out);
    EXPECT_STREQ(out.c_str(), "");
    // Hint 2 is the number in "Hint2"; buying it takes away that price only, and Hint3 keeps its
    // own.
    Linking().BuyIntel(2);
    ZShowVar::IntelPriceText("Hint2", out);
    EXPECT_STREQ(out.c_str(), "");
    ZShowVar::IntelPriceText("Hint3", out);
    EXPECT_STREQ(out.c_str(), "$3,500");
}

TEST_F(ShowVarFlow, NonConcealableNamesTheFirstLargeWeaponButTheSniperRifle)
{
    // The sniper rifle packs apart; it alone warns of nothing.
    Linking().ClearSuitcase();
    Linking().AddDefaultAvailableWeapons();
    Linking().PutItemInSuitcase(Custom_SniperRifle);
    EXPECT_EQ(Shown("NonConcealable"), "");
    // The rifle is still packed ahead of this weapon, so the text has to pass over it to reach the
    // large one. Asserting the packing keeps a refused item from looking like a missing warning.
    ASSERT_TRUE(Linking().PutItemInSuitcase(m_iLarge)) << m_iLarge;
    EXPECT_EQ(Shown("NonConcealable"), "The Big Gun shows.");
    Linking().ClearSuitcase();
    EXPECT_EQ(Shown("NonConcealable"), "");
}

// The equip dialog names the upgrade and the ones it needs that are not bought, in a sentence,
// and the total price; with the requirements bought the list is empty.
TEST_F(ShowVarFlow, EquipDialogListsTheRequiredUpgradesNotBoughtAndTheTotal)
{
    const std::string pistol = ZTK3ItemTool::GetTK3ItemName(Custom_Pistol);
    const auto upgradeName = [](int kind) { return std::string(ZWeaponUpgradeUtils::UpgradeTypeToName(kind)); };
    UseTexts("{'AllLevels': {'Interface': {'EquipUpgrade': {'text': 'Equip the %s with'}, 'and': {'text': 'and'}, "
             "'TotalUpgradePrice': {'text': 'Total $%s'}}, 'Upgrades': {'" + pistol + "': {"
             "'" + upgradeName(UT_ScopeType2) + "': {'Name': {'text': 'Scope'}}, "
             "'" + upgradeName(UT_RailMount) + "': {'Name': {'text': 'Rail'}}, "
             "'" + upgradeName(UT_CarbonBarrel) + "': {'Name': {'text': 'Barrel'}}, "
             "'" + upgradeName(UT_PistolGrip) + "': {'Name': {'text': 'Grip'}}}}}}");
    // Builds by hand the tree the dialog reads: the control, the pistol's list in its slot, and
    // the upgrades inside the list. The control must be the one Get() returns for the utilities to
    // find it.
    auto* control = static_cast<ZTK3WeaponUpgradeControl*>(
        m_pRoot->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false));
    auto* list = static_cast<ZTK3WeaponUpgradeWeapon*>(control->CreateGeom("Pistol", ZTK3WeaponUpgradeWeapon::kClass, false));
    control->m_apWeapons[ePistol] = list;
    ASSERT_EQ(ZTK3WeaponUpgradeControl::Get(), control);
    std::vector<ZTK3WeaponUpgrade*> made;
    // The order fixes the indices used below: 0 scope, 1 rail, 2 barrel, 3 grip.
    for (auto [kind, tier] : {std::pair{UT_ScopeType2, UPGRADE_TIER3}, {UT_RailMount, UPGRADE_TIER1},
                              {UT_CarbonBarrel, UPGRADE_TIER2}, {UT_PistolGrip, UPGRADE_TIER1}}) {
        auto* upgrade = static_cast<ZTK3WeaponUpgrade*>(list->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false));
        upgrade->m_eType = kind;
        upgrade->m_eTier = EUpgradeTier(tier);
        made.push_back(upgrade);
    }
    // The scope needs the rail and the barrel; the rail needs the grip.
    made[0]->m_RequiredUpgrades.Add(made[1]->GetRef());
    made[0]->m_RequiredUpgrades.Add(made[2]->GetRef());
    made[1]->m_RequiredUpgrades.Add(made[3]->GetRef());
    int tier = 0;
    // One price per tier, lowest first: the rail and the grip cost 100 each, the barrel 200 and
    // the scope 400.
    for (int price : {100, 200, 400, 800, 1600})
        m_pGame->m_pMoneySystem->m_Prices.UpgradePrices[tier++] = price;
    sSuitcaseItem item{};
    item.item_type = Custom_Pistol;
    Linking().RemoveAvailableItem(Custom_Pistol);
    ASSERT_TRUE(Linking().AddAvailableItem(item, true));

    ZWeaponUpgradeUtils& utils = *m_pGame->m_pWeaponUpgradeUtils;
    utils.Clear(Custom_Pistol);
    // Requirements are followed in depth, so the grip comes right after the rail that needs it and
    // before the barrel. The scope's total is 400 + 100 + 100 + 200 = 800, with its own price in
    // brackets. In the last case the grip is unbought but neither listed nor charged, because the
    // rail that needs it is bought.
    struct SCase {
        int upgrade;
        // One bit per upgrade type, at the position of its number; the 1 is widened to 64 bits
        // before the shift so that high types fit.
        uint64_t bought;
        const char* shown;
    } cases[] = {
        {UT_ScopeType2, 0, "Equip the Scope with Rail, Grip and Barrel.\nTotal $800 (400)"},
        {UT_RailMount, 0, "Equip the Rail with Grip.\nTotal $200 (100)"},
        {UT_ScopeType2, uint64_t(1) << UT_RailMount | uint64_t(1) << UT_CarbonBarrel, "Equip the Scope with.\nTotal $400"},
    };
    for (const SCase& c : cases) {
        // The bought upgrades are part of the item's record, so each case replaces the record
        // before it names the pending upgrade.
        Linking().RemoveAvailableItem(Custom_Pistol);
        item.upgrades_available = c.bought;
        ASSERT_TRUE(Linking().AddAvailableItem(item, true));
        utils.Clear(Custom_Pistol);
        utils.m_iPendingUpgrade = c.upgrade;
        EXPECT_EQ(Shown("EquipDialog"), c.shown) << c.upgrade << " " << c.bought;
    }
    ZGEOM::Delete(control);
}

}  // namespace

