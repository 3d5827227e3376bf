// The newspaper screen's view and commands without a scene: where it opens, the limits of zoom
// and pan under random input, the sounds of a move, the mouse-button zoom steps reaching the
// view, the scene "continue" loads, the level number the texts see and command 5 then 100.
#include "game/gui/newspaper/statisticstest.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

namespace {

// Routines live in storage their owner gives them.
template <class T>
class SNewsHolder {
public:
    SNewsHolder() : m_pObject(new (m_aStorage) T) {}
    ~SNewsHolder() { m_pObject->~T(); }
    T& operator*() { return *m_pObject; }
    T* operator->() { return m_pObject; }
    void reset() {}

private:
    alignas(T) unsigned char m_aStorage[sizeof(T)];
    T* m_pObject;
};

float s_aNewsInput[3];

void NewsTestInput(float out[3])
{
    out[0] = s_aNewsInput[0];
    out[1] = s_aNewsInput[1];
    out[2] = s_aNewsInput[2];
}

class NewspaperScreen : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pNews = std::make_unique<SNewsHolder<ZStatisticsTest>>();
        News().m_vFixedScreen[0] = 640.0f;
        News().m_vFixedScreen[1] = 448.0f;
        News().m_fFixedStep = 1.0f / 30.0f;
        News().m_pfnInput = NewsTestInput;
        s_aNewsInput[0] = s_aNewsInput[1] = s_aNewsInput[2] = 0.0f;
    }
    void TearDown() override
    {
        m_pNews.reset();
        GeomTest::TearDown();
    }
    void Open()
    {
        float view[3];
        ZStatisticsTest::OpenView(640.0f, 448.0f, view);
        News().SetZoomPan(view, false);
    }

    // A page group with one object on it, named as the screen's page.
    void AddPage()
    {
        m_pPage = Group(m_pRoot, "NewsPage");
        m_pPageObject = Object(m_pPage, "NewsColumn");
        News().m_rPage.m_rRef = m_pPage->GetRef();
    }
    // The page's rows (and its object's) are as long as the view's zoom and it sits at
    // ((x, y) - (w, h) / 2) * zoom.
    void ExpectPageMatchesView(const char* where)
    {
        const float* v = News().m_vView;
        for (ZGEOM* geom : {static_cast<ZGEOM*>(m_pPage), static_cast<ZGEOM*>(m_pPageObject)}) {
            float m[9];
            geom->GetMat(m);
            // Rows are stored z (0-2), y (3-5), x (6-8): x and y as long as the zoom, z unchanged.
            for (int row : {6, 3, 0})
                EXPECT_NEAR(std::sqrt(m[row] * m[row] + m[row + 1] * m[row + 1] + m[row + 2] * m[row + 2]),
                            row ? v[2] : 1.0f, 1e-4f)
                    << where << ", row at " << row << " of " << geom->GetName();
        }
        float pos[3];
        m_pPage->GetPos(pos);
        EXPECT_NEAR(pos[0], (v[0] - 320.0f) * v[2], 1e-2f) << where;
        EXPECT_NEAR(pos[1], (v[1] - 224.0f) * v[2], 1e-2f) << where;
    }

    std::unique_ptr<SNewsHolder<ZStatisticsTest>> m_pNews;
    ZStatisticsTest& News() { return **m_pNews; }
    ZGROUP* m_pPage = nullptr;
    ZGEOM* m_pPageObject = nullptr;
};

TEST_F(NewspaperScreen, OpensAtTheLowestZoomCentred)
{
    float view[3];
    ZStatisticsTest::OpenView(640.0f, 448.0f, view);
    EXPECT_NEAR(view[2], 448.0f / 648.0f, 1e-6f);
    EXPECT_NEAR(view[2], 0.6914f, 1e-4f);
    EXPECT_NEAR(view[0], 197.5f, 0.05f);
    EXPECT_FLOAT_EQ(view[1], 224.0f);
    // The open view is inside the limits: clamping leaves it.
    float clamped[3] = {view[0], view[1], view[2]};
    News().ZoomPanClamp(clamped);
    EXPECT_FLOAT_EQ(clamped[2], view[2]);
    EXPECT_FLOAT_EQ(clamped[0], view[0]);
}

TEST_F(NewspaperScreen, RandomInputStaysWithinTheLimits)
{
    AddPage();
    Open();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> stick(-1.0f, 1.0f);
    std::uniform_real_distribution<float> step(0.0f, 0.1f);
    const float w = 640.0f, h = 448.0f;
    for (int i = 0; i < 10000; ++i) {
        for (float& v : s_aNewsInput)
            v = stick(random) * (i % 97 == 0 ? 1000.0f : 1.0f);
        News().m_fFixedStep = step(random);
        if (i % 13 == 0)
            News().OnKeyDown(137);
        if (i % 17 == 0)
            News().OnKeyUp(136);
        if (i % 23 == 0) {  // two steps of one button in one frame
            News().OnKeyUp(136);
            News().OnKeyUp(136);
        }
        if (i % 31 == 0) {
            News().OnKeyDown(137);
            News().OnKeyDown(137);
        }
        News().ControlMoveSmooth();
        ExpectPageMatchesView(("frame " + std::to_string(i)).c_str());
        if (HasFailure())
            break;
        const float* v = News().m_vView;
        ASSERT_GE(v[2], h / (h + 200.0f)) << i;
        ASSERT_LE(v[2], 1.3f) << i;
        ASSERT_GE(v[0], w - 1240.0f) << i;
        ASSERT_LE(v[0], w - 180.0f) << i;
        ASSERT_GE(v[1], h - 1730.0f) << i;
        ASSERT_LE(v[1], h - 50.0f) << i;
    }
}

TEST_F(NewspaperScreen, NoInputMovesNothingAndPlaysNothingAfterTheFirstFrame)
{
    Open();
    const int opened = News().m_iSoundCount;
    EXPECT_GT(opened, 0);  // the view was set from the initial (0, 0, 1)
    News().ControlMoveSmooth();  // the first frame ends the opening's zoom and pan
    const int first = News().m_iSoundCount;
    const float before[3] = {News().m_vView[0], News().m_vView[1], News().m_vView[2]};
    for (int i = 0; i < 100; ++i)
        News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iSoundCount, first);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(News().m_vView[i], before[i]);
}

TEST_F(NewspaperScreen, ZoomAndPanSoundsPlayOncePerMovement)
{
    Open();
    News().ControlMoveSmooth();
    const int start = News().m_iSoundCount;
    s_aNewsInput[2] = 1.0f;  // zoom in for ten frames: sound 6 once
    for (int i = 0; i < 10; ++i)
        News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iSoundCount, start + 1);
    EXPECT_EQ(News().m_iLastSound, 6);
    s_aNewsInput[2] = 0.0f;  // stopping plays 4
    News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iLastSound, 4);
    s_aNewsInput[0] = 0.5f;  // panning plays 10 once, stopping 4
    News().ControlMoveSmooth();
    News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iLastSound, 10);
    s_aNewsInput[0] = 0.0f;
    News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iLastSound, 4);
    EXPECT_EQ(News().m_iSoundCount, start + 4);
}

TEST_F(NewspaperScreen, MouseZoomStepsReachTheViewOnTheNextFrame)
{
    Open();
    News().ControlMoveSmooth();
    const float low = News().m_vView[2];
    // The left button's release zooms in one step; the next frame applies it.
    EXPECT_TRUE(News().OnKeyDown(136));
    EXPECT_TRUE(News().OnKeyUp(136));
    EXPECT_EQ(News().m_iTargetPending, 1);
    News().ControlMoveSmooth();
    EXPECT_EQ(News().m_iTargetPending, 0);
    EXPECT_NEAR(News().m_vView[2], low * 1.15f, 1e-5f);
    // The right button zooms out; at the lowest zoom there is nothing to do.
    EXPECT_TRUE(News().OnKeyDown(137));
    News().ControlMoveSmooth();
    EXPECT_NEAR(News().m_vView[2], low, 1e-5f);
    News().OnKeyDown(137);
    News().ControlMoveSmooth();
    EXPECT_FLOAT_EQ(News().m_vView[2], low);
    EXPECT_TRUE(News().OnKeyDown(137));
    EXPECT_EQ(News().m_iTargetPending, 0);
    // Zoom in stops at 1.3.
    for (int i = 0; i < 10; ++i) {
        News().OnKeyUp(136);
        News().ControlMoveSmooth();
    }
    EXPECT_FLOAT_EQ(News().m_vView[2], 1.3f);
    EXPECT_FALSE(News().OnKeyUp(5));
}

// Two steps of a button in one frame, the second one at a limit: the page is scaled to the zoom
// the view ends at.
TEST_F(NewspaperScreen, MouseZoomStepsAtALimitScaleThePage)
{
    struct SRow {
        float m_fStart;
        uint32_t m_uButton;
        bool m_bUp;
        float m_fEnd;
    } rows[] = {
        {1.2f, 136, true, 1.3f},
        {0.75f, 137, false, 448.0f / 648.0f},
        {1.0f, 136, true, 1.3f},  // 1.15, then 1.3225 clamped
    };
    AddPage();
    for (const SRow& row : rows) {
        Open();
        const float start[3] = {News().m_vView[0], News().m_vView[1], row.m_fStart};
        News().SetZoomPan(start, true);
        News().ControlMoveSmooth();
        ExpectPageMatchesView("start");
        for (int i = 0; i < 2; ++i)
            row.m_bUp ? News().OnKeyUp(row.m_uButton) : News().OnKeyDown(row.m_uButton);
        News().ControlMoveSmooth();
        EXPECT_NEAR(News().m_vView[2], row.m_fEnd, 1e-5f) << row.m_fStart;
        ExpectPageMatchesView(("from " + std::to_string(row.m_fStart)).c_str());
        News().ControlMoveSmooth();
        ExpectPageMatchesView(("a frame later from " + std::to_string(row.m_fStart)).c_str());
        EXPECT_EQ(News().m_iTargetPending, 0);
    }
}

TEST_F(NewspaperScreen, ContinueSceneAndLevelNumbers)
{
    EXPECT_STREQ(ZStatisticsTest::ContinueScene(nullptr, "M00"), "m00/m00_albino");
    EXPECT_STREQ(ZStatisticsTest::ContinueScene("demo", "M00"), "m00/postdemomovie");
    EXPECT_STREQ(ZStatisticsTest::ContinueScene("Retail", "M05"), "saveandcontinue");
    EXPECT_STREQ(ZStatisticsTest::ContinueScene(nullptr, nullptr), "saveandcontinue");
    EXPECT_EQ(ZStatisticsTest::CurrentLevelNumber(0), 0);
    int m05 = -1;
    for (int i = 0; i < 20; ++i)
        if (const char* name = ZLevelLinking::LevelNumToName(i); name && std::strcmp(name, "M05") == 0)
            m05 = i;
    ASSERT_GE(m05, 0);
    EXPECT_EQ(ZStatisticsTest::CurrentLevelNumber(m05), 5);
    EXPECT_EQ(ZStatisticsTest::CurrentLevelNumber(-1), 0);
    EXPECT_EQ(ZStatisticsTest::CurrentLevelNumber(400), 0);
}

// Command 5 changes the statistics' level; the text follows only when it is made again.
// Records what the texts see as "CurrentLevel" and "currentlevel", each found as the one comparison whose passage runs (an assignment without a name fails there; a
// skipped one is not looked at). Several or none give -2.
class SCountingNews : public ZStatisticsTest {
public:
    void GenerateTexts() override
    {
        ++m_iGenerated;
        m_iSeenLevel = m_iSeenNumber = -1;
        for (int n = 0; n <= 20; ++n) {
            const std::string tail = std::to_string(n) + "}{set = 0}{endif}";
            if (!GenerateText(nullptr, ("{if CurrentLevel equal " + tail).c_str()))
                m_iSeenLevel = m_iSeenLevel == -1 ? n : -2;
            if (!GenerateText(nullptr, ("{if currentlevel equal " + tail).c_str()))
                m_iSeenNumber = m_iSeenNumber == -1 ? n : -2;
        }
    }
    void ShowPage(int page) override { m_iPage = page; }
    int m_iGenerated = 0;
    int m_iPage = 0;
    int m_iSeenLevel = -1;
    int m_iSeenNumber = -1;
};

TEST_F(NewspaperScreen, CommandFiveThenHundredChangesTheTexts)
{
    // The texts' "currentlevel" (in any case: the variable comes before the statistics value of
    // the same name) is the number in the level's name: level 2 is "M03", level 5 "M06".
    SNewsHolder<SCountingNews> holder;
    SCountingNews& news = *holder;
    news.m_Stats.current_level = 2;
    news.GenerateTexts();
    EXPECT_EQ(news.m_iSeenLevel, 3);
    EXPECT_EQ(news.m_iSeenNumber, 3);
    EXPECT_FALSE(news.OnCommand(5));
    EXPECT_EQ(news.m_Stats.current_level, 5u);
    EXPECT_EQ(news.m_iPage, 5);
    EXPECT_EQ(news.m_iGenerated, 1);  // a page change alone does not expand the texts
    EXPECT_EQ(news.m_iSeenNumber, 3);
    news.OnCommand(100);
    EXPECT_EQ(news.m_iGenerated, 2);
    EXPECT_EQ(news.m_iSeenLevel, 6);
    EXPECT_EQ(news.m_iSeenNumber, 6);
    news.OnCommand(13);
    EXPECT_EQ(news.m_Stats.current_level, 5u);
}

}  // namespace
