// Scroll areas: the camera made on the first show, joining and leaving the render module's list
// and the window manager's cameras, gone with the area; the viewport cut to the screen; the
// offset in whole units; the scrollbar shown only for long content and only its own messages.
#include "game/gui/toolkit/scrollarea.h"
#include "game/gui/toolkit/scrollbar.h"
#include "game/gui/toolkit/tests/controltestsupport.h"

#include "engine/objects/zcamera.h"
#include "engine/render/render.h"

namespace {

// Each test starts with an area 80 wide and 60 high at (100, 50) that has not been shown yet. Its
// content is one quad of 80 x 200 centred on (40, 100), so 140 units of it do not fit; that is the
// whole way there is to scroll.
class ScrollAreas : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pMain = Make<ZCAMERA>(m_pRoot, "WindowsCamera");
        ZWINDOWS::SetMainCamera(*m_pWindows, ZGEOMREF(m_pMain->GetRef()));
        m_pArea = Make<ZScrollArea>(m_pOwner, "Area");
        const float at[3] = {100, 50, 0};
        m_pArea->SetPos(at);
        m_pContent = Make<ZWINOBJ>(m_pArea, "Content");
        Quads(m_pContent, {{40, 100, 80, 200}});
        m_pArea->RecalcMaxMin();
        m_pBar = Make<ZScrollbar>(m_pOwner, "Bar");
        m_pBar->SetBarSize(100);
        m_pArea->m_rScrollbar = m_pBar->GetRef();
        m_pArea->ClassInit();
        m_pArea->ClassInit2();
        const float size[2] = {80, 60};
        m_pArea->SetDimensions(size);
    }
    // Both lookups go by ref, not by pointer, so they can still be asked once the camera has been
    // deleted.
    bool InRender(unsigned long ref) { return m_pRender->GetCameraList()->Find(REF(ref)) != nullptr; }
    bool InWindows(unsigned long ref) { return m_pWindows->m_Cameras.Exists(REF(ref)); }
    // Reads the object's own hidden bit only; a hidden parent is not taken into account.
    static bool Shown(ZGEOM* g) { return !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); }

    ZCAMERA* m_pMain = nullptr;
    ZScrollArea* m_pArea = nullptr;
    ZWINOBJ* m_pContent = nullptr;
    ZScrollbar* m_pBar = nullptr;
};

TEST_F(ScrollAreas, TheCameraJoinsWhileShownAndGoesWithTheArea)
{
    EXPECT_EQ(m_pArea->Camera(), nullptr) << "no camera before the first show";
    EXPECT_FALSE(Shown(m_pBar)) << "no camera, no scrollbar";
    m_pArea->Hide(false);
    ZCAMERA* camera = m_pArea->Camera();
    ASSERT_NE(camera, nullptr);
    const unsigned long ref = camera->GetRef();
    EXPECT_STREQ(camera->GetName(), "Area_Camera");
    // The camera hangs under the root, not under the area, so it does not go as a child when the
    // area is deleted. The checks after Delete() make sure that it goes all the same.
    EXPECT_EQ(camera->ParentGroup(), m_pRoot);
    EXPECT_EQ(camera->m_iPriority, 3000);
    EXPECT_TRUE(camera->m_lFlags & 0x8000u);
    EXPECT_EQ(camera->GetCameraRoot(), m_pArea);
    EXPECT_TRUE(InRender(ref));
    EXPECT_TRUE(InWindows(ref));
    EXPECT_FALSE(Shown(m_pArea)) << "the window's camera never draws the area's group";
    m_pArea->Hide(true);
    EXPECT_FALSE(InRender(ref));
    EXPECT_FALSE(InWindows(ref));
    EXPECT_EQ(m_pArea->Camera(), camera) << "the camera stays while the area lives";
    m_pArea->Hide(false);
    EXPECT_TRUE(InRender(ref));
    m_pArea->SetCameraPri(2000);
    EXPECT_EQ(camera->m_iPriority, 2000);
    // A change of priority must not lose the camera's place among the rendered ones.
    EXPECT_TRUE(InRender(ref));
    m_pArea->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr);
    EXPECT_FALSE(InRender(ref));
    EXPECT_FALSE(InWindows(ref));
}

TEST_F(ScrollAreas, TheViewportIsCutToTheScreen)
{
    m_pArea->Hide(false);
    float vp[4];
    m_pArea->Camera()->GetViewport(vp);
    // Screen 512 x 448, UI scale 0.8: x = 100 / 512, y = (448 - 50 - 60 - 1) / 448.
    EXPECT_FLOAT_EQ(vp[0], 100.0f / 512.0f);
    // Viewport y runs up from the bottom of the screen, so the area's lower edge gives it: 448 -
    // 50 - 60 - 1 = 337.
    EXPECT_FLOAT_EQ(vp[1], 337.0f / 448.0f);
    // Of the two extents only the width takes the UI scale: 80 * 0.8 = 64 of 512, or 0.125.
    EXPECT_FLOAT_EQ(vp[2], 80.0f * 0.8f / 512.0f);
    EXPECT_FLOAT_EQ(vp[3], 60.0f / 448.0f);
    // At the right and bottom edges the viewport ends at the screen's edge.
    const float at[3] = {480, 420, 0};
    m_pArea->SetPos(at);
    m_pArea->SetWidth(80);
    m_pArea->Camera()->GetViewport(vp);
    EXPECT_FLOAT_EQ(vp[0], 480.0f / 512.0f);
    // 480 + 64 would reach 544, so the width is cut to the 32 units left before 512.
    EXPECT_FLOAT_EQ(vp[0] + vp[2], 1.0f);
    // 448 - 420 - 60 - 1 = -33 is held at 0, while the height keeps its 60 units.
    EXPECT_FLOAT_EQ(vp[1], 0.0f);
    EXPECT_FLOAT_EQ(vp[3], 60.0f / 448.0f);
}

TEST_F(ScrollAreas, ScrollingInWholeUnitsWithItsOwnScrollbar)
{
    m_pArea->Hide(false);
    ZCAMERA* camera = m_pArea->Camera();
    EXPECT_EQ(m_pArea->GetContentHeight(), 200);
    EXPECT_TRUE(Shown(m_pBar)) << "content of 200 in an area of 60";
    // A fraction goes up to the next whole unit (10.2 gives 11), a target above the top gives 0,
    // and a whole number stays as it is.
    const std::pair<float, float> cases[] = {{10.2f, 11.0f}, {-0.5f, 0.0f}, {35.0f, 35.0f}};
    for (auto [to, got] : cases) {
        m_pArea->ScrollToAbs(to, true);
        EXPECT_EQ(m_pArea->m_fOffset, got) << to;
        float m[9], p[3], own[9], ownPos[3];
        camera->m_pBaseGeom->GetRootTM(m, p);
        m_pArea->m_pBaseGeom->GetRootTM(own, ownPos);
        // Scrolling moves the camera and not the content: in root coordinates it stands the offset
        // further down than the area.
        EXPECT_FLOAT_EQ(p[1], ownPos[1] + got) << to;
        // The bar's position is the offset as a share of the hidden height, 200 - 60 = 140; an
        // offset of 35 gives 0.25.
        EXPECT_FLOAT_EQ(m_pBar->GetPosition(), got / 140.0f) << to;
    }
    // Its own scrollbar scrolls it; another bar's message is not for it.
    auto* other = Make<ZScrollbar>(m_pOwner, "Other");
    EXPECT_FALSE(m_pArea->OnScrollbarChange(uint32_t(other->GetRef()), 1.0f));
    EXPECT_EQ(m_pArea->m_fOffset, 35.0f);
    EXPECT_TRUE(m_pArea->OnScrollbarChange(uint32_t(m_pBar->GetRef()), 0.5f));
    // The way back from the bar: 0.5 of 140 is 70.
    EXPECT_EQ(m_pArea->m_fOffset, 70.0f);
    EXPECT_EQ(m_pBar->m_rOwner, m_pArea->GetRef());
    // The offset survives hiding; short content hides the scrollbar.
    m_pArea->Hide(true);
    m_pArea->Hide(false);
    EXPECT_EQ(m_pArea->m_fOffset, 70.0f);
    // At 300 the area is higher than its content of 200, so nothing is left to scroll.
    m_pArea->SetHeight(300);
    EXPECT_FALSE(Shown(m_pBar));
}

}  // namespace
