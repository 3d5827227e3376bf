// The render's views, cameras, LOD tables and frame: the view list keeps indices and drawing
// order, views keep their cameras by priority, and a render's Update runs the draw database's
// frame only once start-up has finished, the render is open and prims are installed.
#include "engine/foundation/linkreftab.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/drawinfo.h"
#include "engine/render/postfilter.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/staticshadow.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that counts the draw database's calls; Draw answers bit 0 as often as asked.
class SCountingView : public ZOldViewBase {
public:
    using ZOldViewBase::ZOldViewBase;
    // Each override below only records its step, so a frame leaves a readable trace instead of
    // drawing anything. The steps of every counting view land in one list, which is why their
    // order can be compared as a whole.
    void GetVisible() override { Note("visible"); }
    void Update() override { Note("update"); }
    void BeginDraw(ZOldDrawSortListBase*) override { Note("begin"); }
    int Draw() override
    {
        Note("draw");
        // The post-decrement makes a count of n give n + 1 passes: with 2 the answers are 1, 1, 0,
        // so Draw is called three times. The counter ends at -1 and keeps answering 0 until a test
        // sets it again.
        return m_iMorePasses-- > 0 ? 1 : 0;
    }
    void EndDraw() override { Note("end"); }
    void CreatePostfilter() override
    {
        // A second call keeps the filter that is already there, so pointers to it stay good.
        if (!m_pPostfilter)
            m_pPostfilter = new ZPostFilter();
    }
    void Note(const char* what) { m_Calls.push_back(std::to_string(Id()) + ":" + what); }

    // Static, so the views and SCountingDraw::HandleShadows append to the same sequence. It also
    // outlives each test, so a test must clear it before the calls it wants to compare.
    static inline std::vector<std::string> m_Calls;
    int m_iMorePasses = 0;
};

class SCountingDraw : public ZOldDrawBase {
public:
    // CreateView gets its views from here, which makes every view of a SCountingRender a
    // SCountingView.
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SCountingView(render, this, index, id);
    }
    // The entry carries no view id because the database makes this call, not a view.
    void HandleShadows() override { SCountingView::m_Calls.push_back("shadows"); }
};

class SCountingRender : public kvntest::TestRender {
public:
    SCountingRender()
    {
        // The base constructor has already made a draw database. It is swapped here, before a
        // caller can create a view, because each view is given a pointer to the database that made
        // it.
        delete m_pDrawBase;
        m_pDrawBase = new SCountingDraw();
    }
    // The unchecked cast holds only because SCountingDraw::NewView makes the views. An unknown id
    // stays null, and id 0 means the first view in drawing order.
    SCountingView* View(uint32_t id) { return static_cast<SCountingView*>(FindView(id)); }
};

TEST(RenderViewList, RemovingAViewKeepsTheOthersAndFreesItsIndex)
{
    kvntest::TestSysInterface system;
    SCountingRender render;
    ZRenderDrawBase* draw = render.GetDrawBase();
    ZRenderViewBase* a = render.CreateView(4, 1);
    ZRenderViewBase* b = render.CreateView(5, 1);
    ZRenderViewBase* c = render.CreateView(6, 1);
    EXPECT_EQ(a->Index(), 0u);
    EXPECT_EQ(b->Index(), 1u);
    EXPECT_EQ(c->Index(), 2u);
    EXPECT_FALSE(draw->IsValid()) << "a new view invalidates the draw database";
    EXPECT_EQ(render.FindView(0), a) << "view 0 is the first ordered view whatever its id";
    EXPECT_EQ(render.FindView(5), b);
    EXPECT_EQ(render.FindView(7), nullptr);

    // After this, place and index no longer agree: c moves up to place 1 in the order but keeps
    // index 2, leaving index 1 free for the next view.
    EXPECT_TRUE(render.RemoveView(b));
    EXPECT_EQ(draw->ViewCount(), 2u);
    EXPECT_EQ(render.GetViewByIndex(0), a);
    EXPECT_EQ(render.GetViewByIndex(1), c);
    EXPECT_EQ(a->Index(), 0u);
    EXPECT_EQ(c->Index(), 2u);
    ZRenderViewBase* d = render.CreateView(8, 1);
    EXPECT_EQ(d->Index(), 1u) << "the lowest free index";
    EXPECT_EQ(render.GetViewByIndex(2), d) << "and the end of the order";
    EXPECT_EQ(render.GetViewByIndex(-1), nullptr);
    EXPECT_EQ(render.GetViewByIndex(3), nullptr);
    // Entry 0 of the list holds the number of views, here a, c and d.
    EXPECT_EQ(draw->GetViewList()[0], 3u);

    // A view that is not in the list: false, the list unchanged, the database flushed.
    SCountingView stranger(&render, static_cast<ZOldDrawBase*>(draw), 9, 9);
    // Marks the database invalid on purpose, so that the valid state seen after the failed removal
    // can only come from RemoveView itself.
    draw->Invalidate();
    EXPECT_FALSE(render.RemoveView(&stranger));
    EXPECT_TRUE(draw->IsValid());
    EXPECT_EQ(draw->ViewCount(), 3u);

    // A view made for target 0 draws before those of target 1.
    ZRenderViewBase* whole = render.CreateView(10, 0);
    // Created last, yet first in the order: the target decides the place before the order of
    // creation does.
    EXPECT_EQ(render.GetViewByIndex(0), whole);
    EXPECT_TRUE(whole->WholeTarget());
    EXPECT_FALSE(a->WholeTarget());
}

TEST(RenderViewList, EndBeforeInitDoesNothingAndEndAfterInitDestroysTheViews)
{
    kvntest::TestSysInterface system;
    SCountingRender render;
    ZRenderDrawBase* draw = render.GetDrawBase();
    render.CreateView(1, 1);
    draw->End();
    EXPECT_EQ(draw->ViewCount(), 1u) << "never initialised: nothing happens";
    // Init also reaches views made earlier, so view 1 is initialised although it was created
    // first. Views made from now on are initialised as they are created.
    draw->Init();
    EXPECT_TRUE(static_cast<ZOldViewBase*>(render.FindView(1))->IsInitialised());
    EXPECT_TRUE(static_cast<ZOldViewBase*>(render.CreateView(2, 1))->IsInitialised()) << "made after Init";
    draw->End();
    EXPECT_FALSE(draw->IsInitialised());
    EXPECT_EQ(draw->ViewCount(), 0u);
    EXPECT_EQ(render.FindView(0), nullptr);
}

TEST(RenderViewListDeathTest, A33rdViewIsFatal)
{
    kvntest::TestSysInterface system;
    SCountingRender render;
    for (uint32_t i = 0; i < 32; ++i)
        render.CreateView(i + 1, 1);
    // The 32 views above fill the list. The fatal call runs in a child process, so this process
    // carries on with its list unchanged.
    EXPECT_DEATH(render.CreateView(33, 1), "a 33rd view");
}

TEST(RenderView, ViewportSurfaceAndStatistics)
{
    kvntest::TestSysInterface system;
    SCountingRender render;
    // The size must be set before the view is created, since a new view takes its viewport from
    // it.
    render.SetSize(640, 480);
    ZRenderViewBase* view = render.CreateView(3, 1);
    EXPECT_EQ(view->Viewport()[2], 640u);
    EXPECT_EQ(view->Viewport()[3], 480u);
    // Left, top, right and bottom, not a size: the width is 110 - 10 = 100 and the height 220 - 20
    // = 200.
    const uint32_t rect[4] = {10, 20, 110, 220};
    view->SetViewport(rect);
    EXPECT_EQ(view->Viewport()[0], 10u);
    EXPECT_EQ(view->GetPostfilter(), nullptr) << "no post filter until enabled";
    view->Init();
    view->EnablePostfilter();
    ASSERT_NE(view->GetPostfilter(), nullptr);
    // The same rectangle is set again because no post filter existed the first time to receive it.
    view->SetViewport(rect);
    EXPECT_EQ(view->GetPostfilter()->m_alViewport[2], 100u) << "the post filter gets x, y, width, height";
    EXPECT_EQ(view->GetPostfilter()->m_alViewport[3], 200u);
    EXPECT_DEATH(view->CreateSurface(1), "a second draw surface");

    view->m_alStats[0] = 5;
    view->m_alStats[3] = 6;
    view->m_alStats[1] = 99;
    ZOldDrawInfo info;
    view->GetDrawInfo(&info);
    // The second call separates three behaviours: 10 would mean the statistics were not zeroed, 0
    // that the figures were overwritten, and 5 that 0 was added to what was there.
    view->GetDrawInfo(&info);
    EXPECT_EQ(info.m_alViewFigures[0], 5u) << "reported once, then zeroed";
    EXPECT_EQ(info.m_alViewFigures[1], 6u);
    // Statistic 1 held 99 and is zeroed as well, although the figures checked above come from
    // statistics 0 and 3.
    EXPECT_EQ(view->m_alStats[1], 0u);
    EXPECT_EQ(view->GetCamera(-1), nullptr);
    EXPECT_EQ(view->GetCamera(0), nullptr);
}

// A render target's LOD tables from the option "LevelOfDetail".
struct SLodCase {
    const char* option;   // null: absent
    // Entry of the 256-entry table, so 0 to 255; higher entries stand for greater distances.
    int index;
    uint8_t geomLevel;
};

class RenderLod : public ::testing::TestWithParam<SLodCase> {};

TEST_P(RenderLod, GeometryTableRow)
{
    kvntest::TestSysInterface system;
    // The option has to be in place before the render is constructed, because the tables are read
    // straight after construction.
    if (GetParam().option)
        system.SetOption("LevelOfDetail", GetParam().option);
    kvntest::TestRender render;
    EXPECT_EQ(render.m_anGeomLOD[GetParam().index], GetParam().geomLevel);
    system.RemoveOption("LevelOfDetail");
}

// "5" and "-1" must give level 1 at entry 3, the same as no option at all. Entries 2 and 3, and 5
// and 6, sit on either side of a step from level 0 to 1, so a shift by one bucket shows up.
INSTANTIATE_TEST_SUITE_P(Options, RenderLod,
                         ::testing::Values(SLodCase{nullptr, 2, 0}, SLodCase{nullptr, 3, 1}, SLodCase{"5", 3, 1},
                                           SLodCase{"-1", 3, 1}, SLodCase{"1", 255, 7}, SLodCase{"0", 0, 1},
                                           SLodCase{"0", 1, 2}, SLodCase{"0", 128, 7}, SLodCase{"2", 5, 0},
                                           SLodCase{"2", 6, 1}));

TEST(RenderLodTables, CharacterTableAndRowsAsGiven)
{
    kvntest::TestSysInterface system;
    kvntest::TestRender render;
    EXPECT_EQ(render.m_anCharacterLOD[255], 6) << "row 4 capped at 6";
    EXPECT_EQ(render.m_anCharacterLOD[2], 0);
    EXPECT_EQ(render.m_anCharacterLOD[3], 1) << "bucket 4 is above 3";
    // Left uninitialised, so the checks on entry 255 depend on SetLOD filling the table to its
    // end.
    uint8_t table[256];
    render.SetLOD(table, 3, 7);
    EXPECT_EQ(table[255], 0) << "row 3 reaches 100,000 at level 0";
    render.SetLOD(table, 1, 8);
    // The last entry is one below the third argument, 8, which counts levels starting from 0.
    EXPECT_EQ(table[255], 7);
}

// "DisableCharacterLOD" keeps characters at level 0 at every distance; 0 or text leaves the
// table as it is.
TEST(RenderLodTables, DisableCharacterLODFlattensTheCharacterTable)
{
    const struct {
        const char* option;
        uint8_t far;
    } cases[] = {{"1", 0}, {"7", 0}, {"0", 6}, {"no", 6}, {"", 6}};
    for (const auto& c : cases) {
        kvntest::TestSysInterface system;
        system.SetOption("DisableCharacterLOD", c.option);
        kvntest::TestRender render;
        EXPECT_EQ(render.m_anCharacterLOD[255], c.far) << "\"" << c.option << "\"";
        // The expected near level follows from the far one: a flattened table (far 0) has 0 at
        // entry 3, while an untouched one (far 6) has 1 there.
        EXPECT_EQ(render.m_anCharacterLOD[3], c.far ? 1 : 0) << "\"" << c.option << "\"";
        EXPECT_EQ(render.m_anGeomLOD[255], 7) << "scenery keeps its levels";
        system.RemoveOption("DisableCharacterLOD");
    }
}

// Cameras of a render need a scene: their refs name them.
class RenderCameras : public kvntest::GeomTest {
protected:
    ZCAMERA* Camera(const char* name)
    {
        // The cast relies on kClass being the class asked for. The name matters too, since
        // "MouseCamera" is refused by the render's list.
        return static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
    }
};

TEST_F(RenderCameras, ListedOnceByPriorityAndView0MadeFromTheList)
{
    SCountingRender render;
    ZCAMERA* a = Camera("A");
    ZCAMERA* b = Camera("B");
    ZCAMERA* mouse = Camera("MouseCamera");
    render.AddCamera(b, 0, 5.0f);
    render.AddCamera(a, 0, 2.0f);
    render.AddCamera(a, 0, 3.0f);
    render.AddCamera(mouse, 0, 1.0f);
    EXPECT_EQ(a->m_iPriority, 3) << "the priority field is set both times";
    EXPECT_EQ(a->m_afScreenSize[0], 512.0f) << "a listed camera is attached to the render";
    EXPECT_EQ(a->m_afScreenSize[1], 448.0f);
    EXPECT_EQ(mouse->m_afScreenSize[0], 0.0f);
    EXPECT_EQ(render.GetCameraList()->Count(), 2) << "listed once, the mouse camera never";
    EXPECT_EQ(render.GetCamera(0), a);
    EXPECT_EQ(render.GetCamera(1), b);
    EXPECT_EQ(render.GetCamera(2), nullptr);
    EXPECT_TRUE(render.ChkCamera(b));
    EXPECT_FALSE(render.ChkCamera(mouse));
    EXPECT_EQ(render.FindView(0), nullptr) << "no view before the draw database is initialised";

    // Must be set before AllocateDrawBuffers, which reads it. A value under 100 is replaced by
    // 10000, while exactly 100 is accepted, as the second allocation below shows.
    m_pDb->GetSceneCom()->SetVal("StaticShadowSampleHeightLimit", 50.0f, eCOMTypeFloat);
    render.AllocateDrawBuffers();
    SCountingView* view = render.View(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Id(), 0u);
    EXPECT_EQ(view->ViewCameraCount(), 2);
    EXPECT_EQ(view->ViewCamera(0), a) << "added in the camera list's order";
    EXPECT_EQ(view->ViewCamera(1), b);
    EXPECT_NE(view->GetPostfilter(), nullptr) << "view 0 has its post filter";
    EXPECT_EQ(view->Viewport()[2], 512u);
    EXPECT_EQ(g_fStaticShadowSampleHeightLimit, 10000.0f) << "50 is below 100";
    m_pDb->GetSceneCom()->SetVal("StaticShadowSampleHeightLimit", 100.0f, eCOMTypeFloat);
    render.AllocateDrawBuffers();
    EXPECT_EQ(g_fStaticShadowSampleHeightLimit, 100.0f);
    EXPECT_NE(render.GetDrawBase()->FindPostFilterForCamera(a), nullptr);

    // A camera added now goes to the view straight away; removal takes it out of both.
    ZCAMERA* c = Camera("C");
    // Priority 4 lies between a's 3 and b's 5, so the render's list would put c second. The view
    // ignores that number and puts it third.
    render.AddCamera(c, 0, 4.0f);
    EXPECT_EQ(render.View(0)->ViewCamera(2), c) << "equal list priority: after those already there";
    render.RemoveCamera(c, 0);
    EXPECT_FALSE(render.ChkCamera(c));
    EXPECT_EQ(render.View(0)->ViewCameraCount(), 2);

    // A camera that is gone is dropped from the list when asked for.
    b->Delete();
    // The lookup itself finds that b is gone and drops it, so the count is only read afterwards.
    EXPECT_EQ(render.GetCamera(1), nullptr);
    EXPECT_EQ(render.GetCameraList()->Count(), 1);
    render.RemoveCameras();
    EXPECT_EQ(render.GetCameraList()->Count(), 0);
    render.View(0)->RemoveCameras();
    render.FreeDrawBuffers();
}

// A scene object may make its own view (the display's 666, the menus') before the draw database
// starts: the listed cameras still get a view 0 of their own, drawn before that view, and the
// early view keeps only its own camera.
TEST_F(RenderCameras, AViewMadeBeforeTheStartDoesNotTakeTheListedCameras)
{
    SCountingRender render;
    ZCAMERA* game = Camera("Game");
    ZCAMERA* hud = Camera("Hud");
    render.AddCamera(game, 0, 0.0f);
    ZRenderViewBase* early = render.CreateView(666, 1);
    ASSERT_NE(early, nullptr);
    // Goes straight to the view and not into the render's list, so view 0 has no claim on it.
    early->AddCamera(hud);
    render.AllocateDrawBuffers();
    ZRenderViewBase* main = render.FindView(0);
    ASSERT_NE(main, nullptr);
    // FindView(0) returns the first view whatever its id, so without this check view 666 could
    // pass for view 0.
    EXPECT_EQ(main->Id(), 0u) << "view 0 is drawn first";
    EXPECT_NE(main, early);
    EXPECT_TRUE(main->IsCameraInView(game));
    EXPECT_FALSE(early->IsCameraInView(game));
    EXPECT_TRUE(early->IsCameraInView(hud));
    EXPECT_EQ(render.FindView(666), early);
    main->RemoveCameras();
    early->RemoveCameras();
    render.FreeDrawBuffers();
}

// A view orders its cameras by their own list priority (ascending, equal ones in the order
// they came), not by the priority the render's camera list sorts them with.
TEST_F(RenderCameras, ViewsOrderCamerasByTheirListPriority)
{
    SCountingRender render;
    // Started while the camera list is empty, so the cameras reach view 0 one by one through
    // AddCamera rather than being copied from the list.
    render.AllocateDrawBuffers();
    ZCAMERA* first = Camera("First");
    ZCAMERA* second = Camera("Second");
    ZCAMERA* third = Camera("Third");
    // The two keys are made to disagree: list priorities 2, 1, 2 give second, first, third, while
    // the render's 1, 9, 0 give third, first, second.
    first->m_lCameraListPrio = 2;
    second->m_lCameraListPrio = 1;
    third->m_lCameraListPrio = 2;
    render.AddCamera(first, 0, 1.0f);
    render.AddCamera(second, 0, 9.0f);
    render.AddCamera(third, 0, 0.0f);
    SCountingView* view = render.View(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->ViewCameraCount(), 3);
    EXPECT_EQ(view->ViewCamera(0), second);
    EXPECT_EQ(view->ViewCamera(1), first);
    EXPECT_EQ(view->ViewCamera(2), third) << "equal list priority: the order they came in";
    EXPECT_EQ(render.GetCamera(0), third) << "the render's list sorts by the priority it was given";
    // Moves third from 0 to 5, between first at 1 and second at 9.
    render.SetCameraPrio(third, 5.0f);
    EXPECT_EQ(render.GetCamera(0), first);
    EXPECT_EQ(render.GetCamera(1), third) << "a new priority re-sorts the list";
    EXPECT_EQ(render.GetCamera(2), second);
    EXPECT_EQ(view->ViewCamera(2), third) << "the view keeps its order";

    // The base view keeps plain cameras by the same key.
    ZRenderViewBase plain(&render, render.GetDrawBase(), 31, 31);
    plain.AddCamera(first);
    plain.AddCamera(second);
    EXPECT_EQ(plain.GetCamera(0), second);
    EXPECT_EQ(plain.GetCamera(1), first);
    plain.RemoveCamera(first);
    plain.RemoveCamera(second);
    view->RemoveCameras();
    render.FreeDrawBuffers();
}

// One frame of a render: nothing before start-up, while closed or without prims; otherwise the
// frame number rises, each view runs visible, update, begin, the draw passes (the shadows after
// the first) and end, then the flip.
TEST(RenderFrame, UpdateRunsTheDrawDatabaseFrameAndFlips)
{
    kvntest::TestSysInterface system;
    ZRenderBaseDll module;
    g_pRenderDll = &module;
    SCountingRender render;
    render.AllocateDrawBuffers();
    render.CreateView(7, 1);
    render.Update();
    EXPECT_EQ(render.m_iFlips, 0) << "start-up has not finished";
    system.m_bStarted = true;
    render.Update();
    EXPECT_EQ(render.m_iFlips, 0) << "no prims installed";
    unsigned char prims[16] = {};
    module.m_pPrimBuffer = prims;
    // Taken after the two refused updates, so the rise by one belongs to the next Update alone.
    const uint32_t frame = system.m_lFrameCount;
    SCountingView::m_Calls.clear();
    render.View(7)->m_iMorePasses = 2;
    render.Update();
    EXPECT_EQ(render.m_iFlips, 1);
    EXPECT_EQ(system.m_lFrameCount, frame + 1);
    EXPECT_TRUE(render.GetDrawBase()->IsValid()) << "the first frame flushed the new view's invalidation";
    // Two further passes give three draws, and the shadows come once, after the first.
    const std::vector<std::string> expected = {"7:visible", "7:update", "7:begin", "7:draw", "shadows",
                                               "7:draw",    "7:draw",   "7:end"};
    EXPECT_EQ(SCountingView::m_Calls, expected);

    // Views that keep asking for passes are cut off after 16.
    SCountingView::m_Calls.clear();
    // Replaces the -1 left by the previous frame; 1000 is far beyond the limit, so only the
    // cut-off can end the passes.
    render.View(7)->m_iMorePasses = 1000;
    render.Update();
    int draws = 0;
    for (const std::string& c : SCountingView::m_Calls)
        draws += c == "7:draw";
    EXPECT_EQ(draws, 16);

    render.m_bFlipSuppressed = 1;
    render.Update();
    // Still 2, from the two full frames before: the suppressed one adds no flip.
    EXPECT_EQ(render.m_iFlips, 2);
    render.Close();
    EXPECT_FALSE(render.IsOpen());
    EXPECT_EQ(render.FindView(7), nullptr) << "closing removes the render's views";
    // The buffer and the module are both locals, so the pointers to them are cleared before they
    // go out of scope.
    module.m_pPrimBuffer = nullptr;
    g_pRenderDll = nullptr;
}

}  // namespace
