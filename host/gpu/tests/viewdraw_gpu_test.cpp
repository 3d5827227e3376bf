// The desktop view's draw pass on the GPU: each camera's area is cleared once a frame by its
// type, a no-clear camera is never filled, and a break entry splits the sorted entries into two
// passes. The picture is read back from Mesa's software Vulkan.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "engine/render/primhandles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kvntest::PixelNear;
using kvntest::SPicture;
using kvntest::STestGeom;

// Kind 7 has no drawing routine: such entries only make their camera clear.
constexpr uint32_t kPlainKind = 7;

class ViewDrawGpu : public kvntest::OldViewGpuTest {
protected:
    // The tests count the draws of the default camera's post-filter entry: no edge smoothing or
    // occlusion passes after it, whatever the settings record held before the suite.
    static void SetUpTestSuite()
    {
        OldViewGpuTest::SetUpTestSuite();
        Settings()->m_eAntiAliasing = AA_OFF;
        Settings()->m_lAmbientOcclusion = 0;
    }
    void TearDown() override
    {
        if (m_pView)
            m_pView->SortList().m_lCount = 0;
        CloseView();
        m_Cameras.clear();
        DrawSceneTest::TearDown();
    }

    // A camera of the view's camera order, type, background and scissor (x0, x1, y0, y1).
    struct SCamera {
        ZCameraDrawEntry m_Draw;
        ZCameraViewEntrySDL m_Entry;
        ZGeomViewEntry m_Geom;
        ZPrimInstViewEntry m_Instance;
        ZCAMERA* m_pCamera = nullptr;
        uint32_t m_lOrder = 1;
    };
    SCamera* Camera(uint32_t order, int32_t type, uint32_t back, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    {
        auto c = std::make_unique<SCamera>();
        c->m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        c->m_pCamera->m_lClearType = type;
        c->m_pCamera->m_lBackColor = back;
        c->m_Draw.m_pCamera = c->m_pCamera;
        c->m_Entry.m_pDrawEntry = &c->m_Draw;
        const int32_t scissor[4] = {x0, x1, y0, y1};
        std::memcpy(c->m_Entry.m_alScissor, scissor, sizeof scissor);
        c->m_Geom.m_pCamera = &c->m_Entry;
        c->m_Instance.m_pOwner = &c->m_Geom;
        c->m_lOrder = order;
        m_Cameras.push_back(std::move(c));
        return m_Cameras.back().get();
    }
    // The view's sorted entries: one per (camera, kind), a null camera making a break entry,
    // with the view's resident entries at their keys' places.
    void Entries(std::initializer_list<std::pair<SCamera*, uint32_t>> entries)
    {
        ZOldDrawSortList<4096>& list = m_pView->SortList();
        list.m_lCount = 0;
        const SDrawSortEntry* resident = m_pView->AlwaysDrawEntries();
        uint32_t r = 0;
        for (const auto& [camera, kind] : entries) {
            const uint32_t key = (camera ? camera->m_lOrder << 28 : 0xf0000000u) | (15u << 24) | kind;
            while (r < m_pView->AlwaysDrawCount() && resident[r].m_lKey <= key)
                list.m_aEntries[list.m_lCount++] = resident[r++];
            SDrawSortEntry& e = list.m_aEntries[list.m_lCount++];
            e.m_pEntry = camera ? &camera->m_Instance : nullptr;
            e.m_lKey = key;
        }
        while (r < m_pView->AlwaysDrawCount())
            list.m_aEntries[list.m_lCount++] = resident[r++];
        m_pView->BeginDraw(nullptr);
    }
    // Draw passes as the draw database runs them: again while the view asks for another.
    int Passes()
    {
        int passes = 1;
        while (m_pView->Draw() && passes < 8)
            ++passes;
        return passes;
    }

    std::vector<std::unique_ptr<SCamera>> m_Cameras;
};

const uint8_t kGreen[4] = {0, 255, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 255};

TEST_F(ViewDrawGpu, EntriesOfOneCameraClearItOnceAFrame)
{
    SCamera* cam = Camera(1, 0, 0x00ff00, 0, 511, 0, 447);
    Entries({{cam, kPlainKind}, {cam, kPlainKind}, {cam, kPlainKind}});
    EXPECT_EQ(m_pView->Draw(), 0);
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u) << "one fill";
    // Drawn again in the same frame (a later pass): the camera is not cleared twice.
    m_pView->BeginDraw(nullptr);
    EXPECT_EQ(m_pView->Draw(), 0);
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_TRUE(PixelNear(p.At(10, 10), kGreen));
    EXPECT_TRUE(PixelNear(p.At(500, 440), kGreen));
}

TEST_F(ViewDrawGpu, ACameraClearedBeforeInTheFrameStillScissorsItsEntries)
{
    SCamera* left = Camera(1, 0, 0x00ff00, 0, 255, 0, 447);
    Entries({{left, kPlainKind}, {nullptr, 15}, {left, kPlainKind}});
    EXPECT_EQ(m_pView->Draw(), 1);
    // Between the passes the shadows may leave the scissor elsewhere.
    DrawListSetScissor(&s_DrawList, 0, 0, 512, 448);
    EXPECT_EQ(m_pView->Draw(), 0);
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u) << "cleared once";
    EXPECT_EQ(std::vector<int32_t>(s_DrawList.m_alScissor, s_DrawList.m_alScissor + 4),
              (std::vector<int32_t>{0, 0, 256, 448}))
        << "the second pass draws inside the camera";
}

TEST_F(ViewDrawGpu, ATypeFiveCameraClearsDepthOnlyAndANoClearCameraIsNeverFilled)
{
    // Something drawn before: red over the whole picture.
    DrawListFillRect(&s_DrawList, 0, 0, 512, 448, 0xff0000, true, true, 0x80);
    const uint32_t before = s_DrawList.m_lCallCount;

    SCamera* depth = Camera(1, 5, 0x00ff00, 0, 255, 0, 447);
    SCamera* none = Camera(2, 0, 0x0000ff, 256, 511, 0, 447);
    none->m_pCamera->m_lFlags |= ZCAMERA::kNoClear;
    Entries({{depth, kPlainKind}, {none, kPlainKind}, {none, kPlainKind}});
    EXPECT_EQ(m_pView->Draw(), 0);
    EXPECT_EQ(s_DrawList.m_lCallCount, before + 1) << "the depth fill only";
    EXPECT_EQ(s_DrawList.m_pCalls[before].m_State.colorMask, 0) << "colour off";
    EXPECT_EQ(s_DrawList.m_pCalls[before].m_State.depthWrite, 1) << "depth on";
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t red255[4] = {255, 0, 0, 255};
    EXPECT_TRUE(PixelNear(p.At(100, 200), red255)) << "the depth-only camera keeps the colour";
    EXPECT_TRUE(PixelNear(p.At(400, 200), red255)) << "the no-clear camera is not filled";
}

TEST_F(ViewDrawGpu, ABreakEntryGivesTwoPasses)
{
    SCamera* left = Camera(1, 0, 0x00ff00, 0, 511, 0, 447);
    SCamera* right = Camera(2, 0, 0x0000ff, 256, 511, 0, 447);
    Entries({{left, kPlainKind}, {nullptr, 15}, {right, kPlainKind}});
    EXPECT_EQ(m_pView->Draw(), 1) << "entries remain behind the break";
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u) << "only the first camera so far";
    EXPECT_EQ(m_pView->Draw(), 0);
    EXPECT_EQ(s_DrawList.m_lCallCount, 2u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_TRUE(PixelNear(p.At(100, 200), kGreen));
    EXPECT_TRUE(PixelNear(p.At(400, 200), kBlue));

    // A break as the last entry ends the pass.
    Entries({{left, kPlainKind}, {nullptr, 15}});
    EXPECT_EQ(m_pView->Draw(), 0);
}

TEST_F(ViewDrawGpu, TheDefaultCameraShowsItsBackgroundWithNothingOfItsOwnToDraw)
{
    // The default camera (order 1, green, whole picture) sees nothing; a second camera (order 2,
    // blue, left half) has an entry. The default camera is cleared at its post-filter entry,
    // before the second camera draws, and once however many passes the frame has.
    SCamera* main = Camera(1, 0, 0x00ff00, 0, 511, 0, 447);
    main->m_Entry.m_nListPosition = 1;
    SCamera* left = Camera(2, 0, 0x0000ff, 0, 255, 0, 447);
    const int32_t saved = Settings()->m_lShadowDetail;
    Settings()->m_lShadowDetail = 2;
    m_pView->SetMainCameraEntry(&main->m_Entry);
    Settings()->m_lShadowDetail = saved;
    ASSERT_EQ(m_pView->AlwaysDrawCount(), 2u) << "with shadows: the break entry and the post-filter entry";
    EXPECT_EQ(m_pView->AlwaysDrawEntries()[0].m_lKey, 0x1f73ffffu);
    EXPECT_EQ(m_pView->AlwaysDrawEntries()[1].m_lKey, 0x1f9bfffdu);
    Entries({});
    EXPECT_EQ(Passes(), 2) << "the shadow break splits the frame";
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u) << "an empty list still clears the default camera";
    Entries({{left, kPlainKind}, {nullptr, 15}});
    EXPECT_EQ(Passes(), 2);
    EXPECT_EQ(s_DrawList.m_lCallCount, 2u) << "the default camera was cleared this frame already";
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_TRUE(PixelNear(p.At(100, 200), kBlue)) << "the later camera draws over the default one";
    EXPECT_TRUE(PixelNear(p.At(400, 200), kGreen));

    // In a fresh frame, entries of the default camera itself clear it once, at the first one.
    DrawListReset(&s_DrawList);
    ++main->m_Entry.m_lLastClearFrame;
    ++left->m_Entry.m_lLastClearFrame;
    Entries({{main, kPlainKind}, {left, kPlainKind}});
    Passes();
    EXPECT_EQ(s_DrawList.m_lCallCount, 2u);
}

TEST_F(ViewDrawGpu, ResidentEntriesFollowTheShadowSettingAndTheDefaultCamerasPlace)
{
    const int32_t saved = Settings()->m_lShadowDetail;
    SCamera* main = Camera(3, 0, 0x00ff00, 0, 511, 0, 447);
    main->m_Entry.m_nListPosition = 3;
    Settings()->m_lShadowDetail = 0;
    m_pView->SetMainCameraEntry(&main->m_Entry);
    ASSERT_EQ(m_pView->AlwaysDrawCount(), 1u) << "no shadows: no break entry";
    EXPECT_EQ(m_pView->AlwaysDrawEntries()[0].m_lKey, 0x3f9bfffdu);
    ASSERT_NE(g_pSysInterface, nullptr);
    EXPECT_EQ(g_pSysInterface->m_lShadowDetail, 0);
    Entries({});
    EXPECT_EQ(Passes(), 1);
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u);

    // The camera moves up the list: the keys follow at the next refresh, still in the sort list
    // once each.
    Settings()->m_lShadowDetail = 2;
    main->m_Entry.m_nListPosition = 1;
    m_pView->RefreshAlwaysDraw();
    ASSERT_EQ(m_pView->AlwaysDrawCount(), 2u);
    EXPECT_EQ(m_pView->AlwaysDrawEntries()[1].m_lKey, 0x1f9bfffdu);
    const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
    ASSERT_EQ(sorted.m_lCount, 2u) << "the old entry left the sort list";
    EXPECT_EQ(sorted.m_aEntries[0].m_lKey, 0x1f73ffffu);
    EXPECT_EQ(sorted.m_aEntries[1].m_lKey, 0x1f9bfffdu);

    // Without a default camera the break entry sorts first and the post-filter entry is gone.
    m_pView->SetMainCameraEntry(nullptr);
    ASSERT_EQ(m_pView->AlwaysDrawCount(), 1u);
    EXPECT_EQ(m_pView->AlwaysDrawEntries()[0].m_lKey, 15u);
    Settings()->m_lShadowDetail = saved;
}

// A square strip prim of four vertices (x, y from -10 to 10, z 0), written from the record
// layout: the record, its descriptor, strip lengths and two delta streams in the handle table.
class ViewStripGpu : public ViewDrawGpu {
protected:
    uint32_t Square()
    {
        const int8_t positions[4][4] = {{-10, -10, 0, 0}, {20, 0, 0, 0}, {-20, 20, 0, 0}, {20, 0, 0, 0}};
        const int8_t uvs[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {-1, 1, 0, 0}, {1, 0, 0, 0}};
        const std::vector<uint8_t> s1 = Stream(positions, 4), s2 = Stream(uvs, 4);
        const uint32_t lengths = Block({4});
        std::vector<uint8_t> table(28, 0);
        table[0] = uint8_t(s1.size() / 16);
        table[1] = uint8_t(s2.size() / 16);
        table[2] = 1;
        table[3] = 4;
        const float scale = 1.0f;
        std::memcpy(table.data() + 4, &lengths, 4);
        std::memcpy(table.data() + 8, &scale, 4);
        const uint32_t hs1 = Block(s1), hs2 = Block(s2), ht = Block(table);
        std::vector<uint8_t> r(72, 0);
        r[12] = 0xFF;
        const uint32_t colour = 0x80808080u;
        const uint16_t strips = 1;
        std::memcpy(r.data() + 20, &colour, 4);
        std::memcpy(r.data() + 28, &strips, 2);
        std::memcpy(r.data() + 32, &hs1, 4);
        std::memcpy(r.data() + 56, &hs2, 4);
        std::memcpy(r.data() + 60, &ht, 4);
        r[67] = 1;
        std::memcpy(r.data() + 68, &scale, 4);
        return Block(r);
    }
};

TEST_F(ViewStripGpu, AStripPrimAheadOfTheCameraFillsItsProjectedSquare)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    STestGeom* square = Plain("Square", Square());
    const float ahead[3] = {0, 0, 100};
    square->m_pBaseGeom->SetPos(ahead);
    m_pView->AddCamera(camera);
    ++m_pSys->m_lFrameCount;
    m_pSdl->Update(m_pRender);
    ASSERT_GE(m_pView->SortList().m_lCount, 1u) << "the square's sort entry";
    EXPECT_GE(s_DrawList.m_lCallCount, 2u) << "the clear and the square";
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());

    // Pinhole projection: the camera's horizontal field of view spans the viewport's 512
    // console units; the square is 20 units wide at depth 100; x to the right, y upwards.
    const SGpuViewSDL& v = GpuView();
    float ax = 1, ay = 1;
    m_pRender->PixelAspectXY(&ax, &ay);
    const float halfX = 256.0f * (10.0f / 100.0f) / std::tan(camera->m_fFOV / 2.0f), halfY = halfX * ay / ax;
    const float left = (256.0f - halfX - v.m_fLeft) * v.m_fScaleX, right = (256.0f + halfX - v.m_fLeft) * v.m_fScaleX;
    const float top = (224.0f - halfY) * v.m_fScaleY, bottom = (224.0f + halfY) * v.m_fScaleY;
    const uint8_t back[4] = {0x20, 0x40, 0x60, 255};
    // Untextured, the general program passes the vertex colour (128 / 255) times the colour
    // uniform, 0x80 x level 128 / 32768 = 0.5.
    const uint8_t grey[4] = {0x40, 0x40, 0x40, 255};
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < p.height; y += 3) {
        for (uint32_t x = 0; x < p.width; x += 3) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const bool in = fx > left + 2 && fx < right - 2 && fy > top + 2 && fy < bottom - 2;
            const bool out = fx < left - 2 || fx > right + 2 || fy < top - 2 || fy > bottom + 2;
            if (in) {
                ++inside;
                ASSERT_TRUE(PixelNear(p.At(x, y), grey, 3)) << x << "," << y;
            } else if (out) {
                ++outside;
                ASSERT_TRUE(PixelNear(p.At(x, y), back, 2)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

}  // namespace
