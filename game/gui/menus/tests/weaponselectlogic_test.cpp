// The suitcase packing of the weapon selector on a real campaign record: limits per category,
// the oldest packed item leaving a full category, unpacking by a second click, and kinds of no
// category or an unknown one left alone.
#include "game/gui/menus/weaponselectlogic.h"
#include "game/gui/menus/weaponselector.h"
#include "game/gui/toolkit/wininput.h"

#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class WeaponSelectPacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        m_Linking.Init(1, "packer", true);
        m_Linking.ClearSuitcase();
        for (int kind : {10, 11, 33, 53, 58, 199, 38, 60, 100})
            ASSERT_TRUE(m_Linking.AddAvailableItemOfType(kind, true)) << kind;
        m_Logic.m_pLevelLinking = &m_Linking;
    }
    void TearDown() override
    {
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldStore;
    }
    std::vector<int> Packed()
    {
        std::vector<int> kinds;
        sSuitcaseItem item{};
        for (bool more = m_Linking.GetFirstSuitcaseItem(item, true, false); more;
             more = m_Linking.GetNextSuitcaseItem(item, false))
            kinds.push_back(item.item_type);
        return kinds;
    }
    bool IsPacked(int kind)
    {
        sSuitcaseItem item{};
        return m_Linking.GetSuitcaseItem(kind, item);
    }

    CGlobalCom* m_pOldStore = nullptr;
    ZLevelLinking m_Linking;
    ZWeaponSelectLogic m_Logic;
};

TEST_F(WeaponSelectPacking, FullCategoriesGiveUpTheOldestAndASecondClickUnpacks)
{
    // Syringes hold two: the third unpacks the one packed longest ago.
    m_Logic.WeaponClicked(ETK3ItemType(53));
    m_Logic.WeaponClicked(ETK3ItemType(58));
    m_Logic.WeaponClicked(ETK3ItemType(199));
    EXPECT_FALSE(IsPacked(53));
    EXPECT_TRUE(IsPacked(58));
    EXPECT_TRUE(IsPacked(199));
    EXPECT_EQ(m_Logic.m_aHistory[5][0], 199);
    EXPECT_EQ(m_Logic.m_aHistory[5][1], 58);
    // And a fourth the next oldest, 58.
    m_Logic.WeaponClicked(ETK3ItemType(53));
    EXPECT_FALSE(IsPacked(58));
    EXPECT_TRUE(IsPacked(199) && IsPacked(53));

    // Pistols hold one: a second pistol swaps, and a third swaps again (the history of a
    // one-item category keeps only the packed one).
    m_Logic.WeaponClicked(ETK3ItemType(10));
    m_Logic.WeaponClicked(ETK3ItemType(11));
    EXPECT_FALSE(IsPacked(10));
    EXPECT_TRUE(IsPacked(11));
    m_Logic.WeaponClicked(ETK3ItemType(10));
    EXPECT_TRUE(IsPacked(10));
    EXPECT_FALSE(IsPacked(11));
    EXPECT_EQ(m_Logic.m_aHistory[0][0], 10);
    EXPECT_EQ(m_Logic.m_aHistory[0][1], 0);

    // A click on a packed item unpacks it and takes it out of the history.
    m_Logic.WeaponClicked(ETK3ItemType(199));
    EXPECT_FALSE(IsPacked(199));
    EXPECT_EQ(m_Logic.m_aHistory[5][0], 53);
    EXPECT_EQ(m_Logic.m_aHistory[5][1], 0);
    EXPECT_EQ(Packed(), (std::vector<int>{10, 53}));
}

TEST_F(WeaponSelectPacking, DefaultHistoryFollowsTheSuitcaseAndOddKindsAreIgnored)
{
    // Packed before the selector came up, standard equipment (38) included; the suitcase lists
    // them in the order of the available items (53 before 58), whatever order they were packed in.
    for (int kind : {58, 38, 53})
        ASSERT_TRUE(m_Linking.PutItemInSuitcase(kind));
    m_Logic.CreateDefaultHistory();
    EXPECT_EQ(m_Logic.m_aHistory[5][0], 58) << "listed last, so the newest";
    EXPECT_EQ(m_Logic.m_aHistory[5][1], 53);
    EXPECT_EQ(m_Logic.m_aHistory[6][0], 0) << "the fibre wire is standard equipment";
    m_Logic.WeaponClicked(ETK3ItemType(199));
    EXPECT_FALSE(IsPacked(53));
    EXPECT_TRUE(IsPacked(58) && IsPacked(199));

    // Category 8 (100) is never packed; unknown categories cannot reach the histories.
    m_Logic.WeaponClicked(ETK3ItemType(100));
    EXPECT_FALSE(IsPacked(100));
    const std::vector<int> packed = Packed();
    std::vector<int> before;
    for (const auto& history : m_Logic.m_aHistory)
        before.insert(before.end(), history, history + ZWeaponSelectLogic::kHistory);
    m_Logic.AddToHistory(7, ETK3ItemType(33));
    m_Logic.AddToHistory(-1, ETK3ItemType(33));
    m_Logic.RemoveLastItemInHistory(9);
    std::vector<int> after;
    for (const auto& history : m_Logic.m_aHistory)
        after.insert(after.end(), history, history + ZWeaponSelectLogic::kHistory);
    EXPECT_EQ(after, before) << "no history changed";
    EXPECT_EQ(Packed(), packed);
    EXPECT_EQ(m_Logic.NumOfCategoryInInventory(5), 2);
}

}  // namespace

namespace {

class WeaponSelectRows : public WeaponSelectPacking {
protected:
    std::vector<int> Rows()
    {
        std::vector<int> out;
        for (int i = 0; i < m_Selector.m_iRows; ++i)
            out.push_back(m_Selector.m_aRows[i].m_eContent == ZWeaponSelector::ROW_Item ? int(m_Selector.m_aRows[i].m_eKind)
                                                                                         : -1 - int(m_Selector.m_aRows[i].m_eContent));
        return out;
    }
    void Only(std::initializer_list<int> kinds)
    {
        for (int k = 0; k < 400; ++k)
            m_Linking.RemoveAvailableItem(k);
        for (int kind : kinds)
            ASSERT_TRUE(m_Linking.AddAvailableItemOfType(kind, true));
    }
    ZWeaponSelector m_Selector;
};

// -1 is the header "Costum", -2 "Standard".
TEST_F(WeaponSelectRows, HeadersFollowWhatTheCampaignOffers)
{
    m_Selector.m_Logic.m_pLevelLinking = &m_Linking;
    Only({10, 2, 38, 3, 33, 174});
    m_Selector.Open();
    EXPECT_EQ(Rows(), (std::vector<int>{-1, 2, -2, 10, 33})) << "the pick-up pistol dropped, equipment never listed";
    Only({10, 33});
    m_Selector.GetAvailableItems();
    EXPECT_EQ(Rows(), (std::vector<int>{-2, 10, 33}));
    Only({2, 5, 1});
    m_Selector.GetAvailableItems();
    EXPECT_EQ(Rows(), (std::vector<int>{-1, 2, 5})) << "no trailing header";
    // A click on an item button packs it; ids are the kinds.
    m_Selector.Click(ZW_SELECT, 5, nullptr);
    EXPECT_TRUE(IsPacked(5));
    m_Selector.Click(ZW_SELECT, 5, nullptr);
    EXPECT_FALSE(IsPacked(5));
}

TEST_F(WeaponSelectRows, ScrollingStopsAtTheLastTenRows)
{
    m_Selector.m_Logic.m_pLevelLinking = &m_Linking;
    Only({10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 33, 34});   // 13 rows with the header
    m_Selector.Open();
    ASSERT_EQ(m_Selector.m_iRows, 13);
    m_Selector.m_iFocusPos = 2;
    m_Selector.Click(ZW_DOWN, 0, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 0) << "down inside the list moves the focus only";
    m_Selector.m_iFocusPos = 0;
    m_Selector.Click(ZW_DOWN, 0, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 1) << "down on the last row scrolls";
    m_Selector.m_iFocusPos = 2;
    for (int i = 0; i < 5; ++i)
        m_Selector.Click(ZW_MWHEELDOWN, 0, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 3) << "the wheel scrolls from anywhere, up to the last ten rows";
    m_Selector.Click(ZW_SELECT, ZWeaponSelector::kArrowDown, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 3);
    m_Selector.Click(ZW_UP, 0, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 3);
    m_Selector.m_iFocusPos = 1;
    m_Selector.Click(ZW_UP, 0, nullptr);
    m_Selector.Click(ZW_SELECT, ZWeaponSelector::kArrowUp, nullptr);
    m_Selector.Click(ZW_MWHEELUP, 0, nullptr);
    m_Selector.Click(ZW_MWHEELUP, 0, nullptr);
    EXPECT_EQ(m_Selector.m_iScroll, 0);

    // Reopened with fewer rows, the list does not stay scrolled past its end.
    for (int i = 0; i < 3; ++i)
        m_Selector.Click(ZW_MWHEELDOWN, 0, nullptr);
    ASSERT_EQ(m_Selector.m_iScroll, 3);
    Only({10, 11});
    m_Selector.Open();
    EXPECT_EQ(m_Selector.m_iScroll, 0);
}

}  // namespace
