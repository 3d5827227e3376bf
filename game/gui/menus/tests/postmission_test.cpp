// The post-mission elements over the game's own campaign record and money and notoriety rules:
// money texts, the notoriety bar, the bribes' exclusion and preview, the breakdown's sums and
// statistics and the gauges.
#include "game/gui/menus/tests/menuflowtest.h"

#include "game/campaign/campaignrecord.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/notorietysystem.h"
#include "game/gui/menus/postmission.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuelements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Commas are set in threes from the right. The minus goes before the dollar sign and is dropped
// for zero, and empty digits leave the bare "$".
TEST(PostMissionMoney, DollarTexts)
{
    struct SRow {
        const char* m_pDigits;
        bool m_bNegative;
        const char* m_pText;
    } rows[] = {
        {"1234567", true, "-$1,234,567"}, {"0", true, "$0"},         {"999", false, "$999"},
        {"1000", false, "$1,000"},        {"100000", true, "-$100,000"}, {"", false, "$"},
    };
    for (const SRow& row : rows)
        EXPECT_STREQ(FormatDollar(row.m_pDigits, row.m_bNegative).c_str(), row.m_pText) << row.m_pDigits;
    // The number gives only the size and the flag gives the sign, so INT32_MIN with false shows no
    // minus. Its size, 2,147,483,648, does not fit a signed 32-bit int and has to be formed in a
    // wider or unsigned type.
    EXPECT_STREQ(FormatDollar(-2500, true).c_str(), "-$2,500");
    EXPECT_STREQ(FormatDollar(INT32_MIN, false).c_str(), "$2,147,483,648");
    // Only the digits at the end of the text are grouped and whatever stands before them is kept.
    // In the third text the 345 is too short for a comma.
    EXPECT_STREQ(GroupTrailingAmount("$1234567").c_str(), "$1,234,567");
    EXPECT_STREQ(GroupTrailingAmount("Price 1000").c_str(), "Price 1,000");
    EXPECT_STREQ(GroupTrailingAmount("12 of 345").c_str(), "12 of 345");
    // A long text is cut, not overrun.
    EXPECT_EQ(FormatDollar(std::string(300, '9').c_str(), false).length(), 1u + 63u + 20u);
}

// The full bar is 87 wide and widths are rounded down: 50 gives 43.5, so 43, and 1 gives 0. A
// notoriety of zero gives -1 instead, which keeps it apart from the smallest real value.
TEST(PostMissionMoney, NotorietyBarWidths)
{
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(50), 43);
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(100), 87);
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(1), 0);
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(0), -1);
    // Out of range (a record is outside data): never wider than the full bar.
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(150), 87);
    // The value has to be limited before it is scaled, as INT32_MAX times 87 would overflow an
    // int.
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(INT32_MAX), 87);
    EXPECT_EQ(ZGuiNoterietyIndicator::BarWidth(-20), -1);
}

// Gives the game's money and notoriety rules fixed prices and modifiers, each different from the
// others, so that a sum in a test tells which entries went into it.
class PostMission : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        m_pMoney = m_pGame->m_pMoneySystem;
        m_pRules = m_pGame->m_pNotorietySystem;
        ASSERT_TRUE(m_pMoney && m_pRules);
        // The whole price table is cleared first; prices not set below are 0 and add nothing to
        // any sum.
        m_pMoney->m_Prices = sPricesStruct{};
        sPricesStruct& p = m_pMoney->m_Prices;
        p.InnocentDamageControl = 1000;
        p.PoliceDamageControl = 3000;
        p.RetrieveWeapons = 50000;
        p.ReplacementSuit = 7000;
        p.BribeInnocent = 20000;
        p.BribePolice = 40000;
        p.NewIdentity = 90000;
        // The modifiers are added to the notoriety, so a bribe that lowers it has a negative one:
        // 50 with -10 gives 40.
        m_pRules->m_Modifiers.BribeInnocent = -10;
        m_pRules->m_Modifiers.BribePolice = -25;
        m_pRules->m_Modifiers.NewIdentity = -60;
    }
    // Asks a bare block for the text of one row. The id alone chooses the row, and no setup or
    // window is needed.
    std::string Breakdown(const char* id, const sStatStruct& s)
    {
        ZMissionBreakDown block;
        block.m_ID = id;
        zstring out;
        block.TextOf(s, out);
        return out.c_str();
    }
    // Registers a new element under a name with the game's menu elements, which is how the bribe
    // code finds the toggles and the bar. The element is handed over there and is not deleted by
    // the tests.
    template <class T>
    T* AddElement(const char* name)
    {
        T* element = new T();
        SDL_strlcpy(element->m_szName, name, sizeof element->m_szName);
        element->m_pElements = m_pGame->m_pMenuElements;
        m_pGame->m_pMenuElements->AddGUIBase(element, ZMenuElements::GUIBASE_Element);
        return element;
    }

    ZMoneySystem* m_pMoney = nullptr;
    ZNotorietySystem* m_pRules = nullptr;
};

TEST_F(PostMission, ExpensesCountAtMostTwentyOfEach)
{
    sStatStruct s{};
    s.innocents_killed = 25;
    // 25 innocents are charged as 20, at 1000 each.
    EXPECT_EQ(ZMissionBreakDown::GetExpenses(s, m_pMoney), 20 * 1000);
    s.policemen_killed = 3;
    s.custom_weapons_left_on_level = 2;
    s.suit_left_on_level = 1;
    // 20 innocents at 1000, 3 policemen at 3000, 2 weapons at 50000 and one suit at 7000 make
    // 136000. The row shows this as a plain negative number without dollar sign or commas, and
    // zero without a minus.
    EXPECT_EQ(ZMissionBreakDown::GetExpenses(s, m_pMoney), 20000 + 9000 + 100000 + 7000);
    EXPECT_EQ(Breakdown("Expenses", s), "-136000");
    EXPECT_EQ(Breakdown("Expenses", sStatStruct{}), "0");
}

TEST_F(PostMission, BreakdownTexts)
{
    sStatStruct s{};
    s.shots_fired = 4;
    s.shots_hit = 3;
    EXPECT_EQ(Breakdown("Accuracy", s), "75.00%");
    // Without a shot fired there is nothing to divide by, and the row shows zero.
    EXPECT_EQ(Breakdown("Accuracy", sStatStruct{}), "0.00%");
    // Ticks of 1/1024 s.
    s.time = (3600u + 2u * 60u + 3u) * 1024u + 1023u;
    EXPECT_EQ(Breakdown("LevelTime", s), "01:02:03");
    // 3,600,000 ticks / 1024 = 3515 whole seconds, which is 58 minutes and 35 seconds.
    s.time = 3600u * 1000u;  // an hour counted in milliseconds is less than an hour of ticks
    EXPECT_EQ(Breakdown("Time", s), "00:58:35");
    s.targets_killed = 1;
    s.enemies_killed = 2;
    s.innocents_killed = 3;
    s.policemen_killed = 4;
    EXPECT_EQ(Breakdown("txtTotalKills", s), "10");
    s.bodies_found = 2;
    s.target_bodies_found = 1;
    EXPECT_EQ(Breakdown("txtBodiesFound", s), "3");
    s.money = 123456;
    EXPECT_EQ(Breakdown("TotalPayment", s), "$123,456");
    EXPECT_EQ(Breakdown("Gross", s), "600000");
    // Without a money system the money rows keep "FIXME", the gross among them.
    {
        // The pointer is taken away for these rows only and put back after them, as the fixture
        // shares this money system with the rest of the game.
        ZMoneySystem* kept = m_pGame->m_pMoneySystem;
        m_pGame->m_pMoneySystem = nullptr;
        for (const char* row : {"Gross", "PrimaryTargets", "RatingBonus", "DamageControl"})
            EXPECT_EQ(Breakdown(row, s), "FIXME") << row;
        m_pGame->m_pMoneySystem = kept;
    }
    EXPECT_EQ(Breakdown("Objective2", s), "FIXME");
    EXPECT_EQ(Breakdown("Unheard", s), "FIXME");
    // This row reads the campaign record and not the statistics it is given, so the record is what
    // has to change here.
    Linking().IncNotoriety(30);
    EXPECT_EQ(Breakdown("NotorietyValue", s), "30/100");
    EXPECT_EQ(ZMissionBreakDown::ObjectiveOf("Objective2"), 2);
    EXPECT_EQ(ZMissionBreakDown::ObjectiveOf("ObjectiveText3"), 3);
    // 0 stands for an id that names no objective row; the number 4 is already outside the range.
    EXPECT_EQ(ZMissionBreakDown::ObjectiveOf("Objective4"), 0);
}

// The primary targets' money: the payment with the expenses added back and the rating bonus
// taken off; a payment stored as 0 (the expenses outweighed the rewards) shows the objectives'
// money itself rather than the bonus less the expenses. Level 1 (M01) has objectives 1 and 2.
TEST_F(PostMission, ThePrimaryTargetsRowShowsTheObjectivesMoney)
{
    UseTexts("{'M01': {'MissionObjectives': {'1': {'Type': {'text': 'T'}}, '2': {'Type': {'text': 'T'}}}}}");
    m_pMoney->m_Prices.ObjectiveRewards[1][0] = 30000;
    m_pMoney->m_Prices.ObjectiveRewards[1][1] = 5000;
    // A reward is set for an objective that M01 lacks, so that counting it by mistake would show
    // as 700 too much.
    m_pMoney->m_Prices.ObjectiveRewards[1][2] = 700;
    sStatStruct s{};
    s.current_level = 1;
    s.innocents_killed = 4;
    s.suit_left_on_level = 1;
    // 4 innocents at 1000 and one suit at 7000 make 11000.
    const int expenses = m_pMoney->CalculateExpenses(&s);
    const int bonus = 150000;  // ratings 0 and 0
    ASSERT_EQ(expenses, 11000);
    // First row: 200000 + 11000 - 150000 = 61000. The rows with money 0 add up rewards by the flag
    // bits, the lowest bit for objective 1: 0x03 gives 30000 + 5000 = 35000, and in 0x07 the third
    // bit adds nothing.
    const struct {
        uint32_t money;
        unsigned completed;
        const char* shown;
        const char* why;
    } cases[] = {
        {200000, 0x01, "$61,000", "the sum, not the objectives' money"},
        {0, 0x01, "$30,000", "objective 1's reward"},
        {0, 0x03, "$35,000", "objectives 1 and 2"},
        {0, 0x07, "$35,000", "M01 has no objective 3: its reward does not count"},
        {0, 0x04, "$0", "only an objective the level lacks"},
    };
    for (const auto& c : cases) {
        s.money = c.money;
        // Which objectives are done comes from the briefing control, not from the statistics, so
        // it has to be set beside s.money before the row is asked for.
        m_pGame->m_BriefingControl.m_lObjectiveCompletedFlags = uint8_t(c.completed);
        const std::string shown = Breakdown("PrimaryTargets", s);
        EXPECT_EQ(shown, c.shown) << c.money << " " << c.completed << ": " << c.why;
        // For a stored 0 the other formula would give 150000 - 11000 = 139000, so the text must
        // not be that. The row that rightly shows "$0" is left out.
        if (c.money == 0 && std::strcmp(c.shown, "$0") != 0) {
            EXPECT_NE(shown, FormatDollar(bonus - expenses, false).c_str()) << "the bonus less the expenses";
            EXPECT_NE(shown, "$0");
        }
    }
}

// A gauge compares the level's value with its own position m_iPos. At the same step, 35 giving 3,
// it shows the frame; at 40, which gives 4, position 3 shows the graphic of its kind instead.
TEST_F(PostMission, GaugesFollowTheLevelValue)
{
    ZLevelPerformanceNoise noise;
    noise.m_iPos = 3;
    EXPECT_EQ(noise.LevelValue(35), 3);
    EXPECT_STREQ(noise.GraphicFor(noise.LevelValue(35)), "LevelPerformance_IndicatorFrame*");
    EXPECT_EQ(noise.LevelValue(40), 4);
    EXPECT_STREQ(noise.GraphicFor(noise.LevelValue(40)), "LevelPerformance_IndicatorBlood*");
    ZLevelPerformanceViolence violence;
    violence.m_iPos = 0;
    EXPECT_STREQ(violence.GraphicFor(1), "LevelPerformance_IndicatorViolence*");
}

TEST_F(PostMission, BribesExcludeEachOtherAndPreviewTheNotoriety)
{
    auto* civi = AddElement<ZGuiToggleBribesCivi>("BribesCivi");
    auto* police = AddElement<ZGuiToggleBribesPolice>("BribesPolice");
    auto* identity = AddElement<ZGuiToggleBribesIdentity>("BribesIdentity");
    auto* bar = AddElement<ZGuiNoterietyIndicator>("NoterietyIndicator");
    // With an upper bound of 1 a toggle has just the values 0 and 1, so one second select chooses
    // it and the next wraps back.
    for (ZGuiToggleBribes* toggle : {static_cast<ZGuiToggleBribes*>(civi), static_cast<ZGuiToggleBribes*>(police),
                                     static_cast<ZGuiToggleBribes*>(identity)})
        toggle->m_iUpperBound = 1;
    Linking().IncNotoriety(50);

    // Only the second select chooses.
    civi->Click(ZW_SELECT, 0, nullptr);
    EXPECT_FALSE(civi->Chosen());
    civi->Click(ZW_SELECT2, 0, nullptr);
    ASSERT_TRUE(civi->Chosen());
    // The exclusion and the preview are checked after OptionChanged: the other two toggles go
    // inactive while the chosen one stays active, so that it can still be taken back.
    civi->OptionChanged();
    EXPECT_FALSE(police->m_bActive);
    EXPECT_FALSE(identity->m_bActive);
    EXPECT_TRUE(civi->m_bActive);
    // The preview is 50 - 10; the campaign keeps 50.
    EXPECT_EQ(bar->m_iShownWidth, ZGuiNoterietyIndicator::BarWidth(40));
    EXPECT_EQ(Linking().GetNotoriety(), 50);

    // A notoriety out of range in the record is previewed within the bar and kept as it was.
    for (const int stored : {150, -30}) {
        // Written straight into the record, as a loaded one could be, so that the value really is
        // out of range when the preview runs.
        Linking().Active().notoriety = stored;
        UpdateIndicator(m_pGame->m_pMenuElements);
        EXPECT_EQ(Linking().GetNotoriety(), stored);
        EXPECT_LE(bar->m_iShownWidth, 87) << stored;
    }
    Linking().Active().notoriety = 50;

    civi->Click(ZW_SELECT2, 0, nullptr);  // wraps back to 0
    ASSERT_FALSE(civi->Chosen());
    civi->OptionChanged();
    EXPECT_TRUE(police->m_bActive);
    EXPECT_TRUE(identity->m_bActive);
    EXPECT_EQ(bar->m_iShownWidth, ZGuiNoterietyIndicator::BarWidth(50));

    // An inactive police bribe does not count; the identity always does.
    police->m_iLocalValue = 1;
    police->m_bActive = false;
    identity->m_iLocalValue = 1;
    bool c, p, i;
    ChosenBribes(m_pGame->m_pMenuElements, c, p, i);
    EXPECT_FALSE(c);
    EXPECT_FALSE(p);
    EXPECT_TRUE(i);

    // Buying the identity: notoriety and money change and the statistics say which bribe.
    Linking().IncMoney(100000);
    const int money = Linking().GetMoney();
    ZBribesNavigator::ApplyBribes(c, p, i);
    // 50 - 60 would be -10; the notoriety stops at 0.
    EXPECT_EQ(Linking().GetNotoriety(), 0);
    EXPECT_EQ(Linking().GetMoney(), money - 90000);
    // The copy goes back as the statistics of its level (0 here).
    sStatStruct s{};
    ASSERT_TRUE(Linking().GetStatistics(0, s));
    EXPECT_EQ(s.bribes_bought, 3u);
    EXPECT_EQ(s.total_notoriety, 0u);
}

// The preview is tried with no bar or toggles registered and with no menu elements at all. Then
// one toggle works alone, and its OptionChanged has to do without the two others and the bar.
TEST_F(PostMission, MissingBribeElementsAreSkipped)
{
    UpdateIndicator(m_pGame->m_pMenuElements);
    UpdateIndicator(nullptr);
    auto* civi = AddElement<ZGuiToggleBribesCivi>("BribesCivi");
    civi->m_iUpperBound = 1;
    civi->m_iLocalValue = 1;
    civi->OptionChanged();
    civi->FocusUpdate();
    EXPECT_TRUE(civi->Chosen());
}

TEST_F(PostMission, GenericPriceTexts)
{
    ZTextBlockGeneric block;
    block.m_ID = "BribePolice";
    block.SetText();
    EXPECT_STREQ(block.m_Shown.c_str(), "$40,000");
    block.m_ID = "LoginStatus";
    block.SetText();
    EXPECT_STREQ(block.m_Shown.c_str(), "...");
    block.m_ID = "Other";
    block.SetText();
    EXPECT_STREQ(block.m_Shown.c_str(), "UNKNOWN");
    ZPostMissionTextBlock account;
    account.m_ID = "AccountBalance";
    // Adding the difference brings the balance to exactly 1234567, whatever the profile started
    // with.
    Linking().IncMoney(1234567 - Linking().GetMoney());
    account.SetText();
    EXPECT_STREQ(account.m_Shown.c_str(), "$1,234,567");
}

}  // namespace
