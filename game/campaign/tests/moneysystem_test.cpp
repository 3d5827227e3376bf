// The money rules on small "Money.xml" texts over levels whose objective texts have gaps, a
// seventh objective or none, and against the model in tests/fixtures/campaign/rulesmodel.py.
#include "engine/foundation/globalcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3briefingcontrol.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads short "Money" XML texts into a ZMoneySystem and checks the rewards, tiers, upgrade prices
// and expenses it works out from them. The text table decides which objectives a level has, the
// briefing control holds the completed ones, and the linking holds the difficulty and the money
// earned; the other counts come in the statistics record handed to each call. Prices persist from
// one load to the next, which some tests rely on and the model comparison undoes by resetting the
// record. That comparison replays generated cases from a Python script and expects the same
// numbers.
class MoneyRules : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the lines below already use g_pEngineData.
        GeomTest::SetUp();
        const kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("campaign/rulesmodel.py"), "texts", kvntest::FixturePath("scenekit")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<unsigned char> table;
        // Two hex digits make one byte, so "1f0a" gives 0x1F and 0x0A. The bound i + 1 < size
        // leaves out an unpaired last character, such as a closing newline.
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            table.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        ASSERT_TRUE(m_Texts.SetTable(table.data(), uint32_t(table.size())));
        // The previous pointer is kept for TearDown. m_Texts dies with the fixture, so the engine
        // data must not go on pointing at it after the test.
        m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
        m_pOldStore = g_pGlobalCom;
        // Cleared before Init, so the linking is initialised, and the test runs, without a global
        // store.
        g_pGlobalCom = nullptr;
        m_Linking.Init(1, "Agent", true);
    }
    void TearDown() override
    {
        g_pEngineData->m_pResources = m_pOldTexts;
        g_pGlobalCom = m_pOldStore;
        GeomTest::TearDown();
    }
    // False does not mean that m_Money is unchanged: entries read before a fault stay stored.
    bool Load(const std::string& text) { return m_Money.LoadSettingsText(text.data(), text.size()); }
    // Statistics of a level with the given objectives completed (bit k - 1 for objective k).
    sStatStruct Mission(int level, unsigned completed)
    {
        // The completed flags go into the briefing control, not into the returned record. The
        // latest call therefore decides what CalculateObjectiveMoney sees, and two records cannot
        // carry different flags side by side. 0x21 sets bits 0 and 5, that is objectives 1 and 6.
        m_Briefing.m_lObjectiveCompletedFlags = uint8_t(completed);
        sStatStruct s{};
        s.current_level = uint32_t(level);
        return s;
    }

    ResourceCollection m_Texts;
    ResourceCollection* m_pOldTexts = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
    // Declared before m_Briefing and m_Money, which take its address: members are built in this
    // order and destroyed in reverse, so the linking outlives both.
    ZLevelLinking m_Linking;
    ZTK3BriefingControl m_Briefing{&m_Linking};
    ZMoneySystem m_Money{&m_Linking, &m_Briefing};
};

// Level 1 (M01) has objectives 1, 2 and 4; level 3 (M04) has 1 to 7; level 6 (M02) has no
// objective 1; level 2 (M03) none.
constexpr const char* kRewards = R"(<?xml version="1.0"?>
<Money>
  <!-- rewards of M01 and M04 -->
  <Level name="M01"/>
  <Objective number="1" reward="1000"/> <Objective number="2" reward="200"/>
  <Objective number="3" reward="30"/> <Objective number="4" reward="4"/>
  <Level name="m04"/>
  <Objective number="1" reward="10"/> <Objective number="6" reward="60"/>
  <Objective number="7" reward="7000"/> <Objective number="0" reward="9"/>
  <Level name="M05"/> <Objective number="1" reward="5"/>
  <Level name="M07"/> <Objective number="1" reward="70000"/>
  <Objective number="2" reward="80000"/>
  <Level name="M02"/> <Objective number="2" reward="50"/>
  <Tier number="1" value="0"/>
  <Tier value="0"/> <UpgradePrice value="123"/>
  <Tier number="6" value="5"/>
</Money>)";

// Levels are given by index, which differs from the number in the name: index 3 is M04 and index 6
// is M02. The cases -1 and 13 lie just outside the table's 13 levels.
TEST_F(MoneyRules, ObjectivesPayUpToTheFirstOneTheLevelLacks)
{
    ASSERT_TRUE(Load(kRewards));
    // On level 1, 0x0F completes objectives 1 to 4, but the walk ends at the missing objective 3,
    // so 1000 + 200 = 1200 is paid and the 4 for objective 4 is not. On level 3, 0x7F completes
    // all seven; only 1 and 6 have a stored reward, so 10 + 60 = 70.
    const struct {
        int level;
        unsigned completed;
        int money;
        const char* why;
    } cases[] = {
        {1, 0x0F, 1200, "objective 3 missing: 1 and 2 pay although 4 is completed"},
        {1, 0x08, 0, "only objective 4 completed, behind the gap"},
        {1, 0x02, 200, ""},
        {3, 0x21, 70, "objectives 1 and 6"},
        {3, 0x40, 0, "a completed objective 7 pays nothing"},
        {3, 0x7F, 70, "nor beside the others: no objective 8, no reward of another level"},
        {6, 0x03, 0, "no objective 1: nothing"},
        {2, 0x01, 0, "no objectives at all"},
        {4, 0x01, 5, "M05 has objective 1"},
        {13, 0x01, 0, "no level 13"},
        {-1, 0x01, 0, "nor any other"},
    };
    for (const auto& c : cases) {
        const sStatStruct s = Mission(c.level, c.completed);
        EXPECT_EQ(m_Money.CalculateObjectiveMoney(&s), c.money) << c.level << " " << c.completed << ": " << c.why;
    }
    // The unknown level "M07" selected none: its objectives landed nowhere.
    for (int level = 0; level < sPricesStruct::kLevels; ++level)
        for (int k = 0; k < sPricesStruct::kObjectives; ++k)
            EXPECT_LT(m_Money.m_Prices.ObjectiveRewards[level][k], 70000) << level << " " << k;
    // The text selects this level as "m04" in lower case, so the 10 arrives only if case is
    // ignored.
    EXPECT_EQ(m_Money.m_Prices.ObjectiveRewards[3][0], 10) << "level names compare as the level table does";
    // "UpgradePrice" with no tier selected and an out-of-range "Tier" change nothing.
    for (int tier = 0; tier < sPricesStruct::kTiers; ++tier)
        EXPECT_EQ(m_Money.UpgradePrice(tier), 0) << tier;
}

// The loader works in document order and remembers a selected tier; an UpgradePrice goes to
// whichever tier is selected when it is read.
TEST_F(MoneyRules, UpgradePricesNeedATierFirst)
{
    // 111 comes before any tier and is lost. 250.9 goes to tier 2; tier 9 is out of range and
    // leaves tier 2 selected, so 260 overwrites it. Tier 3 stores its threshold, but the tier
    // without a number then clears the selection, and 999 lands nowhere.
    ASSERT_TRUE(Load(R"(<Money><UpgradePrice value="111"/>
        <Tier number="2" value="5000"/><UpgradePrice value="250.9"/>
        <Tier number="9" value="1"/><UpgradePrice value="260"/>
        <Tier number="3" value="90000"/><Tier value="1"/><UpgradePrice value="999"/></Money>)"));
    // UpgradePrice takes an index from 0, so index 1 is the tier the XML calls number 2.
    EXPECT_EQ(m_Money.UpgradePrice(0), 0) << "before any tier";
    EXPECT_EQ(m_Money.UpgradePrice(1), 260) << "cut, then an ignored tier keeps tier 2 selected";
    EXPECT_EQ(m_Money.UpgradePrice(2), 0) << "a tier without number selects none";
    EXPECT_EQ(m_Money.m_Prices.TierThresholds[1], 5000);
    EXPECT_EQ(m_Money.m_Prices.TierThresholds[2], 90000);
    // An index outside the five tiers gives 0. INT_MIN and INT_MAX would expose a range check that
    // does arithmetic on the index.
    for (int bad : {-1, 5, INT_MIN, INT_MAX})
        EXPECT_EQ(m_Money.UpgradePrice(bad), 0) << bad;
}

TEST_F(MoneyRules, TheTierFollowsTheMoneyEarnedComparedUnsigned)
{
    ASSERT_TRUE(Load(R"(<Money><Tier number="1" value="999999"/><Tier number="2" value="1000"/>
        <Tier number="3" value="5000"/><Tier number="4" value="20000"/><Tier number="5" value="60000"/></Money>)"));
    // The answer is an index from 0. 4999 has reached tier 2's 1000 but not tier 3's 5000, so it
    // gives 1; exactly 5000 gives 2. Tier 1's 999999 stands far above the rest to show that it
    // plays no part.
    const struct {
        uint32_t earned;
        int tier;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {4999, 1}, {5000, 2}, {19999, 2}, {20000, 3}, {60000, 4}, {900000, 4}};
    for (const auto& c : cases) {
        // One level's record carries the whole sum; nothing is passed to GetCurrentTier, which
        // reads the linking.
        m_Linking.Active().stats[2].money = c.earned;
        EXPECT_EQ(m_Money.GetCurrentTier(), c.tier) << c.earned << " (tier 1's threshold is not used)";
    }
    // A negative threshold is a large unsigned one: nothing reaches it.
    ASSERT_TRUE(Load(R"(<Money><Tier number="3" value="-1"/></Money>)"));
    // The second load replaced only tier 3's threshold, so 1000, 20000 and 60000 still apply.
    // 4000000 exceeds all three, yet the answer is 1: the search ends at the first threshold not
    // reached, here -1 read as 4294967295, and never gets to tiers 4 and 5.
    m_Linking.Active().stats[2].money = 4000000;
    EXPECT_EQ(m_Money.GetCurrentTier(), 1);
}

TEST_F(MoneyRules, ExpensesAreChargedAboveRookieWithAtMostTwentyKills)
{
    ASSERT_TRUE(Load(R"(<Money><InnocentDamageControl value="1000"/><PoliceDamageControl value="3000.75"/>
        <RetrieveWeapons value="20000"/><ReplacementSuit value="15000"/></Money>)"));
    sStatStruct s{};
    // Above the limit of 20 on purpose, so that the charge shows whether the limit was applied.
    s.innocents_killed = 25;
    s.policemen_killed = 2;
    s.custom_weapons_left_on_level = 2;
    s.suit_left_on_level = 1;
    m_Linking.SetDifficulty(0);
    EXPECT_EQ(m_Money.CalculateExpenses(&s), 0) << "rookie, innocents killed or not";
    EXPECT_EQ(m_Money.CalculateDamageControlExpense(&s), 0);
    EXPECT_EQ(m_Money.CalculateRetrieveWeaponsExpense(&s), 0);
    EXPECT_EQ(m_Money.CalculateReplacemenSuitExpense(&s), 0);
    // The difficulty is read from the linking at each calculation, so the same record that cost
    // nothing above is charged from here on.
    m_Linking.SetDifficulty(2);
    // The police price 3000.75 was cut to 3000 when loaded, so the sum is 20000 + 6000 = 26000.
    EXPECT_EQ(m_Money.CalculateDamageControlExpense(&s), 20 * 1000 + 2 * 3000) << "25 innocents charged as 20";
    EXPECT_EQ(m_Money.CalculateRetrieveWeaponsExpense(&s), 40000);
    EXPECT_EQ(m_Money.CalculateReplacemenSuitExpense(&s), 15000);
    EXPECT_EQ(m_Money.CalculateExpenses(&s), 26000 + 40000 + 15000);
    // Large counts and prices sum in 64 bits and stop at the int32 ends.
    s.custom_weapons_left_on_level = 4000000000u;
    // 4000000000 fits the unsigned count but would be negative as an int32. Times 20000 it is
    // 8e13, which 64 bits hold, and the result is then limited to 2147483647.
    EXPECT_EQ(m_Money.CalculateRetrieveWeaponsExpense(&s), INT_MAX);
    EXPECT_EQ(m_Money.CalculateExpenses(&s), INT_MAX);
    ASSERT_TRUE(Load(R"(<Money><RetrieveWeapons value="-1e300"/></Money>)"));
    EXPECT_EQ(m_Money.CalculateRetrieveWeaponsExpense(&s), INT_MIN);
    // The weapons cost is limited to INT_MIN by itself before the other two are added. Limiting
    // only the final total would give INT_MIN here, without the 41000. The damage and suit prices
    // come from the first load, as the second names neither.
    EXPECT_EQ(m_Money.CalculateExpenses(&s), INT_MIN + 26000 + 15000);
}

TEST_F(MoneyRules, ALoadOverwritesOnlyWhatItNames)
{
    const sPricesStruct zero{};
    // Compares raw bytes, so every word of a new price record has to be zero.
    EXPECT_EQ(std::memcmp(&m_Money.m_Prices, &zero, sizeof zero), 0) << "zero at first";
    ASSERT_TRUE(Load(R"(<Money><ExtraBriefing value="5000"/><NewIdentity value="75000"/>
        <Level name="M01"/><Objective number="1" reward="100"/></Money>)"));
    // NewIdentity is replaced, BribePolice without a value is stored as 0, and the unknown name is
    // skipped without making the load fail. ExtraBriefing and the objective reward keep the
    // numbers of the first load.
    ASSERT_TRUE(Load(R"(<Money><NewIdentity value="80000"/><BribePolice/><Unknown value="1"/></Money>)"));
    EXPECT_EQ(m_Money.m_Prices.ExtraBriefing, 5000);
    EXPECT_EQ(m_Money.m_Prices.NewIdentity, 80000);
    EXPECT_EQ(m_Money.m_Prices.BribePolice, 0) << "a missing value is 0";
    EXPECT_EQ(m_Money.m_Prices.ObjectiveRewards[1][0], 100);
    // A broken text keeps what it read before the fault.
    EXPECT_FALSE(Load(R"(<Money><AdditionalInfo value="12"/> text <PlaceSMG value="3"/></Money>)"));
    // Values are stored while the text is being parsed and are not rolled back: 12 stands before
    // the stray word and stays, while PlaceSMG stands behind it and is never reached.
    EXPECT_EQ(m_Money.m_Prices.AdditionalInfo, 12);
    EXPECT_EQ(m_Money.m_Prices.PlaceSMG, 0);
    EXPECT_FALSE(m_Money.LoadSettings()) << "no system file object, no file";
    EXPECT_EQ(m_Money.m_Prices.NewIdentity, 80000);
}

// Each named price lands in its own word of the record: the names and their places as the rule
// file's readers expect them, read back whole.
TEST_F(MoneyRules, EveryPriceNameFillsItsWord)
{
    // The order here is the order of the words in sPricesStruct, because entry i is looked up at
    // word kFirst + i. Moving a field or a name alone breaks the test.
    const char* const names[] = {"ExtraBriefing",    "AdditionalInfo",      "PlaceClothbundle",      "PlaceHandgun",
                                 "PlaceSilencedHandgun", "PlaceSMG",        "PlaceExtraSyringes",    "DisablingAlarms",
                                 "GuardsNotFrisking", "RetrieveWeapons",     "ReplacementSuit",       "InnocentDamageControl",
                                 "PoliceDamageControl", "RetrieveVideotapes", "BribeInnocent",        "BribePolice",
                                 "NewIdentity"};
    constexpr int kFirst = 88;  // after 13 x 6 rewards, 5 thresholds and 5 upgrade prices
    std::string text = "<Money>";
    // Starts at zero, so a word that nothing in the text names must come back as 0; a price stored
    // in the wrong place then fails at two words.
    int32_t want[sizeof(sPricesStruct) / 4] = {};
    for (int i = 0; i < 17; ++i) {
        text += std::string("<") + names[i] + " value=\"" + std::to_string(1001 + i) + "\"/>";
        want[kFirst + i] = 1001 + i;
    }
    text += "<Level name=\"M13\"/><Objective number=\"6\" reward=\"66\"/>";
    text += "<Tier number=\"5\" value=\"555\"/><UpgradePrice value=\"5555\"/></Money>";
    // These three are the last elements of their arrays: level 13, objective 6 is word 77, the
    // fifth threshold is word 82 and the fifth upgrade price is word 87, right before kFirst. A
    // wrong array size or stride would move them.
    want[12 * 6 + 5] = 66;
    want[78 + 4] = 555;
    want[83 + 4] = 5555;
    ASSERT_TRUE(Load(text));
    int32_t got[sizeof(sPricesStruct) / 4];
    std::memcpy(got, &m_Money.m_Prices, sizeof got);
    for (int i = 0; i < int(sizeof got / 4); ++i)
        EXPECT_EQ(got[i], want[i]) << "word " << i << (i >= kFirst ? std::string(" ") + names[i - kFirst] : "");
}

// 2,000 random price files, statistics and difficulties against the model.
TEST_F(MoneyRules, AgreesWithTheModel)
{
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/rulesmodel.py"), "money", "2000", "139"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string head, xml;
    int cases = 0, paid = 0, charged = 0;
    // The script prints each case as two lines, first the inputs with the expected results, then
    // the XML on a single line. Output that breaks off ends the loop quietly; the check of the
    // case count catches that.
    while (std::getline(lines, head) && std::getline(lines, xml)) {
        std::istringstream in(head);
        int d, level, objective, expenses, damage, retrieve, suit;
        unsigned completed;
        uint32_t innocents, police, weapons, suits;
        ASSERT_TRUE(in >> d >> level >> completed >> innocents >> police >> weapons >> suits >> objective >> expenses >>
                    damage >> retrieve >> suit)
            << head;
        // Adds the inputs and the XML to a failure message, enough to repeat that case by hand.
        SCOPED_TRACE(head + "\n" + xml);
        // Loads only overwrite what they name, so without this reset prices of the previous case
        // would leak into this one.
        m_Money.m_Prices = sPricesStruct{};
        ASSERT_TRUE(Load(xml));
        m_Linking.SetDifficulty(d);
        sStatStruct s = Mission(level, completed);
        s.innocents_killed = innocents;
        s.policemen_killed = police;
        s.custom_weapons_left_on_level = weapons;
        s.suit_left_on_level = suits;
        ASSERT_EQ(m_Money.CalculateObjectiveMoney(&s), objective);
        ASSERT_EQ(m_Money.CalculateDamageControlExpense(&s), damage);
        ASSERT_EQ(m_Money.CalculateRetrieveWeaponsExpense(&s), retrieve);
        ASSERT_EQ(m_Money.CalculateReplacemenSuitExpense(&s), suit);
        ASSERT_EQ(m_Money.CalculateExpenses(&s), expenses);
        ++cases;
        // Counts the cases with a non-zero result, so that agreement on zeros alone cannot pass
        // the test.
        paid += objective != 0;
        charged += expenses != 0;
    }
    EXPECT_EQ(cases, 2000);
    EXPECT_GT(paid, 400) << "cases that pay nothing prove little";
    EXPECT_GT(charged, 400);
}

}  // namespace
