// The credits roll against a numpy model of its rows (tests/fixtures/creditsoracle.py), its end
// and its clock; the text slider's scrolling; the level list and the clean-up statistics over the
// game's own campaign record.
#include "game/gui/menus/tests/menuflowtest.h"

#include "game/campaign/campaignrecord.h"
#include "game/campaign/moneysystem.h"
#include "game/gui/menus/credits.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/menus/tests/menutextpools.h"
#include "game/gui/toolkit/wininput.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A roll over these lines with 13 rows, 20 units apart below y = 100.
void FillCredits(ZTextLines& element, const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    element.m_Formatted = text.c_str();
    element.m_iTotal = CreditsLineTable(element.m_Formatted.c_str(), element.m_aLines, ZTextLines::kMaxLines, nullptr);
    element.m_iVisible = 13;
    element.m_fLineDistance = 20.0f;
    element.m_vPos[0] = 320.0f;
    element.m_vPos[1] = 100.0f;
}

const std::vector<std::string> kCreditLines = {"*Directed by", "Ann Example", "", "*Music", "Bo Sample",
                                               "Cy Sample",    "",            "*Thanks", "Everyone", "You"};

TEST(CreditsRoll, RowsMatchTheModelAtZeroFourAndSixPointThreeSeconds)
{
    // Driven frame by frame at 30 Hz (real time: the multiplier divides the frame time).
    SCreditsRow captured[3][13];
    const float times[3] = {0.0f, 4.0f, 6.3f};
    ZTextCredits credits;
    FillCredits(credits, kCreditLines);
    credits.m_fScroll = -4.0f;
    credits.Step(0.0f, 1.0f);
    for (int k = 0; k < 13; ++k)
        captured[0][k] = credits.m_aRows[k];
    // The roll's time advances in steps of 1/30 s with a time multiplier of 0.5 (frame times of
    // 1/60 s are real thirtieths).
    int frame = 0;
    for (int t = 1; t < 3; ++t) {
        const int until = static_cast<int>(times[t] * 30.0f + 0.5f);
        for (; frame < until; ++frame)
            credits.Step(1.0f / 60.0f, 0.5f);
        for (int k = 0; k < 13; ++k)
            captured[t][k] = credits.m_aRows[k];
    }
    std::string lines;
    for (size_t i = 0; i < kCreditLines.size(); ++i)
        lines += std::string(i ? "," : "") + "\"" + kCreditLines[i] + "\"";
    kvntest::SProcessOptions options;
    // The model's clock is the roll's: 6.3 s are 189 frames of 1/30 s.
    options.input = "{\"times\": [0, " + std::to_string(120.0f / 30.0f) + ", " + std::to_string(189.0f / 30.0f) +
                    "], \"lines\": [" + lines + "], \"visible\": 13, \"y\": 100, \"distance\": 20}";
    const kvntest::SProcessResult model = kvntest::RunPython({kvntest::FixturePath("creditsoracle.py")}, options);
    ASSERT_EQ(model.exitCode, 0) << model.err;
    std::istringstream in(model.out);
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 13; ++k) {
            int line, grey, colour, y;
            ASSERT_TRUE(in >> line >> grey >> colour >> y) << t << " " << k;
            const SCreditsRow& row = captured[t][k];
            EXPECT_EQ(row.m_iLine, line) << "t " << times[t] << " row " << k;
            if (line >= 0)
                EXPECT_EQ(row.m_iGrey, grey) << "t " << times[t] << " row " << k;
            EXPECT_NEAR(row.m_iColour, colour, 1) << "t " << times[t] << " row " << k;
            EXPECT_EQ(row.m_iY, y) << "t " << times[t] << " row " << k;
        }
}

// On the desktop HUD the rows are placed in pixels. Worked by hand: a 2x area (512 units on
// 1024 x 896 pixels) scales the text by half and centres the roll on x 512 with its top at
// 64 + 155; a 16:9 area (683 units on 1920 x 1080) has its centre 207 pixels further right and
// its top at 156 + 155; a menu scale of one half doubles the text scale and shifts everything by
// -(256, 224).
TEST(CreditsRoll, OnTheDesktopHudTheRowsArePlacedInPixels)
{
    struct SCase {
        float w, pw, ph, mx, my;
        float sx, sy, ox, oy, offx, offy;
        float x, y;  // a row 400 wide, 30 below the top
    };
    const SCase cases[] = {
        {512.0f, 1024.0f, 896.0f, 0.0f, 0.0f, 0.5f, 0.5f, 512.0f, 219.0f, 0.0f, 0.0f, 56.0f, 124.5f},
        {683.0f, 1920.0f, 1080.0f, 0.0f, 0.0f, 683.0f / 1920.0f, 448.0f / 1080.0f, 719.0f, 311.0f, 0.0f, 0.0f,
         std::trunc(719.0f - 200.0f * 1920.0f / 683.0f) * 683.0f / 1920.0f, 341.0f * 448.0f / 1080.0f},
        {512.0f, 1024.0f, 896.0f, 0.5f, 0.5f, 1.0f, 1.0f, 512.0f, 219.0f, -256.0f, -224.0f, 312.0f - 256.0f,
         249.0f - 224.0f},
        // One factor of the menu scale missing: no menu scale.
        {512.0f, 1024.0f, 896.0f, 0.5f, 0.0f, 0.5f, 0.5f, 512.0f, 219.0f, 0.0f, 0.0f, 56.0f, 124.5f},
    };
    for (const SCase& c : cases) {
        const SCreditsHudPlacement p = CreditsHudPlacement(c.w, c.pw, c.ph, c.mx, c.my);
        EXPECT_FLOAT_EQ(p.m_vScale[0], c.sx) << c.pw;
        EXPECT_FLOAT_EQ(p.m_vScale[1], c.sy) << c.pw;
        EXPECT_EQ(p.m_vOrigin[0], c.ox) << c.pw;
        EXPECT_EQ(p.m_vOrigin[1], c.oy) << c.pw;
        EXPECT_EQ(p.m_vOffset[0], c.offx) << c.pw;
        EXPECT_EQ(p.m_vOffset[1], c.offy) << c.pw;
        float pos[3] = {-1.0f, -1.0f, -1.0f};
        CreditsHudRowPos(p, 200.0f, 30.0f, pos);
        EXPECT_NEAR(pos[0], c.x, 1e-3f) << c.pw;
        EXPECT_NEAR(pos[1], c.y, 1e-3f) << c.pw;
        EXPECT_EQ(pos[2], 0.0f);
    }
}

TEST(CreditsRoll, TenLinesInThirteenRowsAndTheGreys)
{
    SCreditsLine table[16];
    std::string text;
    for (const std::string& line : kCreditLines)
        text += line + "\n";
    const int total = CreditsLineTable(text.c_str(), table, 16, nullptr);
    ASSERT_EQ(total, 10);
    SCreditsRow rows[13];
    CreditsRows(0.0f, 1.0f, total, 13, 100.0f, 20.0f, text.c_str(), table, rows);
    for (int k = 0; k < 13; ++k) {
        const bool blank = k >= 10 || kCreditLines[size_t(k)].empty();
        EXPECT_EQ(rows[k].m_iLine, blank ? -1 : k) << k;
        if (!blank)
            EXPECT_EQ(rows[k].m_iGrey, kCreditLines[size_t(k)][0] == '*' ? 176 : 246) << k;
    }
    EXPECT_EQ(rows[0].m_iColour, 176);  // the first row at full brightness before any scroll
}

TEST(CreditsRoll, LinesPastFiveHundredAreDropped)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "line\n";
    std::vector<SCreditsLine> table(500);
    bool dropped = false;
    EXPECT_EQ(CreditsLineTable(text.c_str(), table.data(), 500, &dropped), 500);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(CreditsLineTable("a\nb", table.data(), 500, &dropped), 2);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(CreditsLineTable("", table.data(), 500, &dropped), 0);
}

// Runs a front-end roll to its end at a time multiplier (the game's frame time is the real one
// times the multiplier); the real time from its start, and when the last line had passed.
float RollToTheEnd(ZTextCredits& credits, float multiplier, float* passed)
{
    const float dt = 1.0f / 30.0f;
    float t = 0.0f;
    *passed = -1.0f;  // when the last line has passed (n > total + 1)
    while (credits.Step(dt * multiplier, multiplier) && t < 30.0f) {
        t += dt;
        if (*passed < 0.0f && credits.m_iEndAlpha < 255)
            *passed = t;
    }
    return t;
}

TEST(CreditsRoll, FrontEndCreditsCloseTwoSecondsAfterTheLastLine)
{
    const float dt = 1.0f / 30.0f;
    // Real seconds at any time multiplier, the end's fade included.
    for (const float multiplier : {1.0f, 0.5f, 2.0f}) {
        ZTextCredits credits;
        FillCredits(credits, kCreditLines);
        credits.m_bFrontEndCredits = true;
        credits.m_fScroll = -4.0f;
        float passed;
        const float t = RollToTheEnd(credits, multiplier, &passed);
        EXPECT_EQ(credits.m_iEnded, 2) << multiplier;
        ASSERT_GT(passed, 0.0f) << multiplier;
        // 4 s wait (begun at the first frame), 12 lines at 2 a second, then 2 s of fading.
        // (passed is the second frame of the fade, the first with an alpha below 255.)
        EXPECT_GE(passed, 10.0f - dt) << multiplier;
        EXPECT_LE(passed, 10.0f + 4.0f * dt) << multiplier;
        EXPECT_NEAR(t - passed + dt, 2.0f, 1.5f * dt) << multiplier;
        // Finished: the end does not run again.
        EXPECT_FALSE(credits.Step(dt * multiplier, multiplier));
    }
}

TEST(CreditsRoll, FinishedCreditsRollAgainWhenTheirWindowOpensAgain)
{
    ZTextCredits credits;
    FillCredits(credits, kCreditLines);
    credits.m_bFrontEndCredits = true;
    credits.m_fScroll = -4.0f;
    float passed;
    RollToTheEnd(credits, 1.0f, &passed);
    ASSERT_EQ(credits.m_iEnded, 2);
    // Opened again (no window system: always opening); the text is found again.
    const float position[2] = {320.0f, 100.0f};
    credits.Setup(position, nullptr, nullptr);
    EXPECT_EQ(credits.m_iEnded, 0);
    FillCredits(credits, kCreditLines);
    // Waiting: line 0 in the first row, one line distance below the element.
    credits.Step(1.0f, 1.0f);
    EXPECT_EQ(credits.m_aRows[0].m_iLine, 0);
    EXPECT_EQ(credits.m_aRows[0].m_iY, 120);
    // Scrolling: 3.25 s after the wait, 6.5 lines have gone.
    for (int i = 0; i < 3; ++i)
        credits.Step(1.0f, 1.0f);
    credits.Step(3.25f, 1.0f);
    EXPECT_EQ(credits.m_aRows[0].m_iLine, -1);  // line 6 is empty
    EXPECT_EQ(credits.m_aRows[1].m_iLine, 7);
    EXPECT_EQ(credits.m_aRows[1].m_iY, 100 + 30);  // (1 + 1 - 0.5) line distances below
    // And it ends again.
    RollToTheEnd(credits, 1.0f, &passed);
    EXPECT_EQ(credits.m_iEnded, 2);
}

TEST(CreditsRoll, SetupGivesTheSizeOfItsThirteenLines)
{
    ZTextCredits credits;
    credits.m_fWidth = 400.0f;
    credits.m_iLineSpace = 20;
    const float position[2] = {320.0f, 100.0f};
    const ZGUIElementLink link = credits.Setup(position, nullptr, nullptr);
    EXPECT_FLOAT_EQ(link.m_fWidth, 400.0f);
    EXPECT_FLOAT_EQ(link.m_fHeight, 260.0f);
    EXPECT_FALSE(link.m_bHasControl);
}

TEST(CreditsRoll, StoppedClockStopsTheRollAndTheButtonsRestartTheWait)
{
    ZTextCredits credits;
    FillCredits(credits, kCreditLines);
    credits.m_fScroll = 1.0f;
    credits.m_bStarted = true;
    credits.Step(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(credits.m_fScroll, 1.0f);
    credits.Step(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(credits.m_fScroll, 1.25f);
    credits.m_fScroll = -1.0f;
    credits.Click(ZW_UP, 0, nullptr);
    credits.Step(0.1f, 1.0f);
    EXPECT_FLOAT_EQ(credits.m_fScroll, -4.0f);  // the wait begins again
    credits.Click(ZW_DOWN, 0, nullptr);
    EXPECT_TRUE(credits.m_bStarted);
}

TEST(TextSlider, PagesShowTheLastLinesThenBlankRows)
{
    ZTextSlider slider;
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back("line " + std::to_string(i));
    FillCredits(slider, lines);
    slider.m_iVisible = 8;
    EXPECT_FALSE(slider.ScrollDown(true));  // 8
    EXPECT_TRUE(slider.ScrollDown(true));   // 16: past 20 - 8
    EXPECT_EQ(slider.m_aiShown[0], 16);
    EXPECT_EQ(slider.m_aiShown[3], 19);
    EXPECT_EQ(slider.m_aiShown[4], -1);
    EXPECT_EQ(slider.m_aiShown[7], -1);
    EXPECT_FALSE(slider.ScrollUp(true));
    EXPECT_TRUE(slider.ScrollUp(true));
    EXPECT_EQ(slider.m_iFirstLine, 0);
    for (int i = 0; i < 30; ++i)
        slider.Click(ZW_DOWN, 0, nullptr);
    EXPECT_EQ(slider.m_iFirstLine, 12);
    EXPECT_TRUE(slider.ScrollDown(false));
    EXPECT_STREQ(slider.GetTextLine(19).c_str(), "line 19");
    EXPECT_STREQ(slider.GetTextLine(20).c_str(), "");
}

class MenuTextSlider : public MenuFlow {};

// A slider's rows stand where the toolkit draws a line of the element's alignment placed at the
// element's x: a centred row centred on it, a left one starting there, a right one ending there
// (the toolkit moves a line by its alignment about its own position). Placed at x - Width / 2,
// a centred row stood half the wrap width left of the element. The element's window stands off
// the screen's corner, as a centred window does; the rows are placed within it.
TEST_F(MenuTextSlider, RowsStandAtTheElementsXInItsAlignment)
{
    UseTexts("{'AllLevels': {'Interface': {'KitSlider': {'text': 'aaaa aaaa\\nab\\naaaaaaa'}}}}");
    kvntest::SMenuTextPools pools;
    pools.Make(m_pRoot);
    ZWINGROUP* window = pools.Child<ZWINGROUP>(m_pRoot, "Window");
    const float corner[3] = {56.0f, 64.0f, 0.0f};
    window->SetPos(corner);
    enum { kRight = 0, kLeft = 1, kCentre = 2 };
    for (const int alignment : {kCentre, kLeft, kRight}) {
        ZTextSlider slider;
        const char* attributes[] = {"Text", "KitSlider", "Width", "200", "LineSpace", "20", "LineCount", "3", nullptr};
        slider.readParams(attributes, m_pGame->m_pMenuElements);
        slider.m_eAlignment = alignment;
        const float at[2] = {150.0f, 30.0f};
        slider.Setup(at, &pools.m_Resources, window);
        ASSERT_EQ(slider.m_iTotal, 3) << alignment;
        for (int row = 0; row < 3; ++row) {
            ZWINGROUP* group = slider.m_apGroups[row];
            ASSERT_NE(group, nullptr) << alignment << " row " << row;
            float centre[3], size[3], pos[3];
            group->CalcRealCenSize(centre, size);
            group->GetPos(pos);
            ASSERT_GT(size[0], 2.0f) << alignment << " row " << row << ": a row shows its line";
            const float edge = alignment == kCentre ? centre[0] : alignment == kLeft ? centre[0] - size[0]
                                                                                      : centre[0] + size[0];
            // Within the toolkit's whole-unit rounding and the shadow line one unit right.
            EXPECT_NEAR(pos[0] + edge, 150.0f, 1.5f) << alignment << " row " << row;
            EXPECT_EQ(pos[1], 30.0f + 20.0f * float(row)) << alignment << " row " << row;
        }
        slider.ReleaseResources(&pools.m_Resources);
    }
}

class MenuListData : public MenuFlow {};

TEST_F(MenuListData, LevelListRowsFollowTheCompletedLevels)
{
    EXPECT_EQ(ZLevelList::RowsFor(13), 14);
    EXPECT_EQ(ZLevelList::RowsFor(0), 2);
    ZLevelList list;
    list.Setup();
    EXPECT_EQ(list.GetNumOfElements(), 2);
    zstring text;
    list.GetText(0, 0, text);
    EXPECT_STREQ(text.c_str(), "Hideout");
}

TEST_F(MenuListData, CleanUpCountsAtMostTwentyInBothColumns)
{
    ZTK3GameData& game = *m_pGame;
    game.m_pMoneySystem->m_Prices.InnocentDamageControl = 1500;
    game.m_pMoneySystem->m_Prices.ReplacementSuit = 8000;
    sStatStruct s{};
    s.innocents_killed = 25;
    s.suit_left_on_level = 1;
    Linking().SetLastCompletedLevelStats(s);
    ZOnlineLevelStats stats;
    zstring text;
    stats.GetText(0, 0, text);
    EXPECT_STREQ(text.c_str(), "20 CIVILIANS CLEANED UP");
    stats.GetText(0, 1, text);
    EXPECT_STREQ(text.c_str(), "30000");
    stats.GetText(3, 0, text);
    EXPECT_STREQ(text.c_str(), "SUIT RETRIEVAL");
    stats.GetText(3, 1, text);
    EXPECT_STREQ(text.c_str(), "8000");
    EXPECT_EQ(stats.GetNumOfElements(), 4);
}

}  // namespace
