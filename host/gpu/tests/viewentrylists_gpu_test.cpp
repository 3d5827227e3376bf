// The post filter's sort lists drawn through the desktop view on Mesa's software Vulkan: a
// first-person entry shows over a nearer wall (the picture pushed back behind it first), but not
// while the death sequence runs; a bloom entry brightens the picture it is not otherwise drawn
// in; a z-blur entry writes alpha only. Quads are strip prims written by the scene kit.
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/postfiltersdl.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/gpu/viewentrylists.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace viewentrylisttest {

// Flat kind-0 quads of 200 x 200 units (top left at the geom's position): "wall" red, "gun"
// green, "glow" white; as handle-table blocks (u32 handle, u32 size, bytes).
struct SListPrims {
    std::string blocks;
    std::map<std::string, uint32_t> names;
};

const SListPrims& Prims()
{
    static SListPrims prims = [] {
        SListPrims p;
        TempDir dir;
        const std::string program = R"(
import struct, sys
sys.path.insert(0, sys.argv[1])
import consoleprims as C
c = C.Cases()
def quad(name, colour):
    lengths = c.add(bytes([4]))
    b1 = C.stream_block((0, 0, 0, 0), [(0, 0, 0, 0), (1, 0, 0, 0), (-1, 1, 0, 0), (1, 0, 0, 0)])
    table = c.add(C.descriptor(len(b1) // 16, 0, 1, 4, lengths, 200.0))
    c.names[name] = c.add(C.record(0, s1=c.add(b1), table=table, count=1, strips=1, colour_word=colour))
quad('wall', 0x800000ff)
quad('gun', 0x8000ff00)
quad('glow', 0x80ffffff)
out = bytearray()
for h, (data, count, extra) in enumerate(c.p.blocks):
    if h:
        out += struct.pack('<II', h, len(data)) + data
open(sys.argv[2], 'wb').write(out)
for name, h in c.names.items():
    print(name, h)
)";
        SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "blocks.bin"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "blocks.bin", &p.blocks);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            p.names[name] = handle;
        return p;
    }();
    return prims;
}

// One quad of the view: its draw and view entries.
struct SQuad {
    ZGeomDrawEntry m_Geom;
    ZGeomViewEntry m_GeomView;
    ZPrimDrawEntry m_Prim;
    ZPrimInstDrawEntry m_Instance;
    ZPrimInstViewEntry m_View;
};

class ViewEntryListsGpu : public OldViewGpuTest {
protected:
    void SetUp() override
    {
        OldViewGpuTest::SetUp();
        Settings()->m_lVersion = 0;
        MeshCacheClear(s_Gpu.m_pDevice);
        const std::string& b = Prims().blocks;
        for (size_t at = 0; at + 8 <= b.size();) {
            uint32_t handle = 0, size = 0;
            std::memcpy(&handle, b.data() + at, 4);
            std::memcpy(&size, b.data() + at + 4, 4);
            m_Storage.emplace_back(new unsigned char[size + 16]());
            std::memcpy(m_Storage.back().get(), b.data() + at + 8, size);
            g_apPrimHandleToPointerTable[handle] = m_Storage.back().get();
            g_alPrimHandleToSizeTable[handle] = size;
            at += 8 + size;
        }
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        m_pCamera->m_lClearType = 0;
        m_pCamera->m_lBackColor = 0;
        m_CameraDraw.m_pCamera = m_pCamera;
        m_Camera.m_pDrawEntry = &m_CameraDraw;
        const int32_t scissor[4] = {0, 511, 0, 447};
        std::memcpy(m_Camera.m_alScissor, scissor, sizeof scissor);
        // World units are GS pixels and world z is the depth (nearer is larger).
        for (float* m : {m_Camera.m_Projection, m_Camera.m_ViewProjection}) {
            m[0] = m[5] = m[10] = m[15] = 1.0f;
            m[12] = 1792.0f;
            m[13] = 1824.0f;
        }
        mreset(m_Camera.m_Mat);
        m_pFilter = std::make_unique<ZPostFilterSDL>();
        m_pFilter->SetViewport(0, 0, 512, 448);
    }
    void TearDown() override
    {
        m_pFilter.reset();
        DrawListReset(&s_DrawList);
        MeshCacheClear(s_Gpu.m_pDevice);
        if (m_pView)
            m_pView->SortList().m_lCount = 0;
        OldViewGpuTest::TearDown();
    }

    // The quad `name` with its top left at (x, y) and depth z.
    SQuad* Quad(const char* name, float x, float y, float z)
    {
        m_Quads.push_back(std::make_unique<SQuad>());
        SQuad* q = m_Quads.back().get();
        mreset(q->m_Geom.m_Mat);
        q->m_Geom.m_Pos[0] = x;
        q->m_Geom.m_Pos[1] = y;
        q->m_Geom.m_Pos[2] = z;
        q->m_GeomView.m_pDrawEntry = &q->m_Geom;
        q->m_GeomView.m_pCamera = &m_Camera;
        q->m_Prim.m_pPrim = reinterpret_cast<SPrims*>(PrimBlock(Prims().names.at(name)));
        q->m_Instance.m_pPrimEntry = &q->m_Prim;
        q->m_View.m_pOwner = &q->m_GeomView;
        q->m_View.m_pDrawEntry = &q->m_Instance;
        return q;
    }
    // A sort list of the camera's strip entries.
    template <class L>
    static void Fill(L& list, std::initializer_list<SQuad*> quads)
    {
        list.m_lCount = 0;
        for (SQuad* q : quads) {
            SDrawSortEntry& e = list.m_aEntries[list.m_lCount++];
            e.m_pEntry = &q->m_View;
            e.m_lKey = (1u << 28) | (15u << 24);
        }
    }
    // The main list drawn, then the post filter's frame as the view's post-filter entry runs it.
    SPicture Run()
    {
        m_pView->BeginDraw(nullptr);
        while (m_pView->Draw()) {
        }
        m_pFilter->Update(m_pView);
        m_pView->EndDraw();
        return Frame();
    }

    ZCAMERA* m_pCamera = nullptr;
    ZCameraDrawEntry m_CameraDraw;
    ZCameraViewEntrySDL m_Camera;
    std::unique_ptr<ZPostFilterSDL> m_pFilter;
    std::vector<std::unique_ptr<SQuad>> m_Quads;
};

const uint8_t kRed[4] = {127, 0, 0, 0};
const uint8_t kGreen[4] = {0, 127, 0, 0};

TEST_F(ViewEntryListsGpu, AFirstPersonEntryShowsOverANearerWall)
{
    SQuad* wall = Quad("wall", 100, 100, 0.8f);
    SQuad* gun = Quad("gun", 200, 150, 0.2f);
    Fill(m_pView->SortList(), {wall});
    Fill(m_pFilter->m_FirstPersonList, {gun});
    const SPicture p = Run();
    ASSERT_FALSE(p.pixels.empty());
    const char* keep = SDL_getenv("KELVANE_ENTRY_LISTS_PNG");
    if (keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);
    EXPECT_TRUE(PixelNear(p.At(250, 200), kGreen, 2, false)) << "the gun over the wall";
    EXPECT_TRUE(PixelNear(p.At(150, 150), kRed, 2, false)) << "the wall beside it";
    EXPECT_TRUE(PixelNear(p.At(350, 320), kGreen, 2, false)) << "the gun beside the wall";
    EXPECT_EQ(m_pView->m_pDrawingList, nullptr) << "back on the view's own list";
    EXPECT_EQ(m_pView->m_lCursor, m_pView->SortList().m_lCount);
}

TEST_F(ViewEntryListsGpu, TheDeathSequenceLeavesThePictureInFrontOfTheFirstPersonEntries)
{
    SQuad* wall = Quad("wall", 100, 100, 0.8f);
    SQuad* gun = Quad("gun", 200, 150, 0.2f);
    Fill(m_pView->SortList(), {wall});
    Fill(m_pFilter->m_FirstPersonList, {gun});
    m_pFilter->m_bFirstPerson = 1;
    const SPicture p = Run();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_TRUE(PixelNear(p.At(250, 200), kRed, 2, false)) << "the wall stays in front";
    EXPECT_TRUE(PixelNear(p.At(350, 320), kGreen, 2, false));
}

TEST_F(ViewEntryListsGpu, ABloomEntryBrightensThePicture)
{
    // The glow is in the bloom list only: without it drawn there, bloom adds black.
    SQuad* glow = Quad("glow", 156, 124, 0.5f);
    Fill(m_pView->SortList(), {});
    Fill(m_pFilter->m_BloomList, {glow});
    m_pFilter->m_fBloomAmount = 1.0f;
    m_pFilter->m_fBloomBlur = 0.5f;
    const SPicture p = Run();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t* centre = p.At(256, 224);
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 60) << int(centre[0]);
    const uint8_t* far = p.At(20, 20);
    EXPECT_LT(int(far[0]) + far[1] + far[2], int(centre[0]) + centre[1] + centre[2]);
}

TEST_F(ViewEntryListsGpu, ZBlurEntriesWriteAlphaOnly)
{
    SQuad* wall = Quad("wall", 100, 100, 0.8f);
    SQuad* blur = Quad("gun", 200, 150, 0.9f);
    Fill(m_pView->SortList(), {wall});
    Fill(m_pFilter->m_DepthBlurList, {blur});
    const SPicture p = Run();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_TRUE(PixelNear(p.At(250, 200), kRed, 2, false)) << "no colour from the z-blur entry";
    EXPECT_EQ(s_DrawList.m_bColorMaskOverride, 0) << "the override is lifted after the list";
}

TEST_F(ViewEntryListsGpu, OnlyDesktopViewsDrawAList)
{
    ZOldDrawSortList<256> list;
    EXPECT_FALSE(ViewDrawSortList(nullptr, &list));
    EXPECT_FALSE(ViewDrawSortList(m_pView, &list)) << "empty";
    SQuad* gun = Quad("gun", 200, 150, 0.2f);
    Fill(list, {gun});
    EXPECT_TRUE(ViewDrawSortList(m_pView, &list));
    EXPECT_EQ(s_DrawList.m_lCallCount, 2u) << "the camera's clear and the quad";
}

}  // namespace viewentrylisttest
}  // namespace kvntest
