// The desktop view's prim textures and resident entries: a normal-mapped prim (kind 6) counts
// its two extra textures in and out with itself, even without a main texture (other kinds leave
// the words alone); the resident entries follow the main camera and go when its entry goes.
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "host/gpu/olddrawsdl.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kvntest;

namespace {

// A desktop view whose camera update registers what the test says instead of walking rooms.
class SReachingViewSDL : public ZOldViewSDL {
public:
    using ZOldViewSDL::ZOldViewSDL;
    void UpdateCamera(ZCAMERA* /*camera*/) override
    {
        if (m_Reach)
            m_Reach(this);
    }
    std::function<void(ZOldViewBase*)> m_Reach;
};

class SReachingDrawSDL : public ZOldDrawSDL {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SReachingViewSDL(render, this, index, id);
    }
};

// A render module that knows a few textures by id, standing in for the fixture's while it lives.
class STextureModule : public ZRenderBaseDll {
public:
    explicit STextureModule(ZRenderBaseDll* fixture) : m_pFixture(fixture)
    {
        m_pPrimControl = fixture->m_pPrimControl;
        g_pRenderDll = this;
    }
    ~STextureModule() override
    {
        m_pPrimControl = nullptr;
        g_pRenderDll = m_pFixture;
    }
    ZTextureBase* GetTexture(unsigned id) override { return id < 32 ? m_apTextures[id] : nullptr; }
    ZTextureBase* m_apTextures[32] = {};
    ZRenderBaseDll* m_pFixture;
};

class ViewFrameSDL : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pSdl = new SReachingDrawSDL();
        m_pSdl->Init();
        m_pSdl->Flush();
        m_pCounting = m_pRender->m_pDrawBase;
        m_pRender->m_pDrawBase = m_pSdl;
        m_pView = static_cast<SReachingViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 0));
    }
    void TearDown() override
    {
        m_pView->m_Reach = nullptr;
        m_pView->Flush();
        m_pSdl->End();
        m_pRender->m_pDrawBase = m_pCounting;
        delete m_pSdl;
        DrawSceneTest::TearDown();
    }
    void Frame()
    {
        m_pView->GetVisible();
        m_pView->Update();
        m_pSdl->EndFrame();
        ++m_pSys->m_lFrameCount;
    }

    SReachingDrawSDL* m_pSdl = nullptr;
    ZRenderDrawBase* m_pCounting = nullptr;
    SReachingViewSDL* m_pView = nullptr;
};

TEST_F(ViewFrameSDL, ANormalMappedPrimCountsItsExtraTexturesInAndOut)
{
    STextureModule module(m_pModule);
    ZTextureBase textures[16];
    for (unsigned id = 10; id < 16; ++id) {
        module.m_apTextures[id] = &textures[id];
        textures[id].m_nTextureNumber = uint16_t(id);
    }
    // Kind 6 with main texture 10 and extras 11 and 12; kind 6 without a main texture but with
    // extra 13; a kind-0 strip whose words 92 and 94 happen to hold 14 and 15.
    const uint32_t full = Prim(6), bare = Prim(6), plain = Prim(0);
    SetField(full, 4, uint16_t(10));
    SetField(full, 92, uint16_t(11));
    SetField(full, 94, uint16_t(2048 + 12));   // the high range names the same textures
    SetField(bare, 94, uint16_t(13));
    SetField(plain, 92, uint16_t(14));
    SetField(plain, 94, uint16_t(15));
    STestGeom* a = Plain("A", full);
    STestGeom* b = Plain("B", bare);
    STestGeom* c = Plain("C", plain);
    bool reach = true;
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kActive;
    m_pView->AddCamera(camera);
    m_pView->m_Reach = [&](ZOldViewBase* view) {
        if (!reach)
            return;
        for (STestGeom* g : {a, b, c})
            view->OnGeomNotify(view->CurrentCameraEntry(), g->m_pBaseGeom, false);
    };
    auto entry = [&](unsigned id) {
        return textures[id].m_nDrawId ? static_cast<ZTextureViewEntry*>(m_pView->GetViewEntry(textures[id].m_nDrawId))
                                      : nullptr;
    };
    Frame();
    for (unsigned id : {10u, 11u, 12u, 13u}) {
        SCOPED_TRACE(id);
        ZTextureViewEntry* e = entry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->InUse());
        EXPECT_EQ(e->m_lUsers, 1u);
        EXPECT_TRUE(e->m_pDrawEntry->InUse());
    }
    EXPECT_EQ(entry(14), nullptr) << "only kind 6 has extra textures";
    EXPECT_EQ(entry(15), nullptr);

    reach = false;
    Frame();
    for (unsigned id : {10u, 11u, 12u, 13u}) {
        SCOPED_TRACE(id);
        ZTextureViewEntry* e = entry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->InUse()) << "left with the prim";
        EXPECT_EQ(e->m_lUsers, 0u);
    }
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(m_pView->HeldTextureEntries(), 0) << "all freed";
}

}  // namespace

namespace {

TEST_F(ViewFrameSDL, ResidentEntriesFollowTheMainCameraAndNeverOutliveItsEntry)
{
    const int32_t saved = Settings()->m_lShadowDetail;
    Settings()->m_lShadowDetail = 2;
    auto camera = [&](const char* name, int32_t priority) {
        auto* c = static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
        c->m_lCameraListPrio = priority;
        c->m_lFlags |= ZCAMERA::kActive | ZOldViewBase::kMainCameraCandidate;
        return c;
    };
    ZCAMERA* first = camera("First", 10);
    ZCAMERA* second = camera("Second", 5);
    m_pView->AddCamera(first);
    m_pView->AddCamera(second);
    Frame();
    ASSERT_NE(m_pView->MainCameraEntry(), nullptr);
    EXPECT_EQ(m_pView->MainCameraEntry(), m_pView->CameraEntry(0));
    auto keys = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < m_pView->SortList().m_lCount; ++i)
            out.push_back(m_pView->SortList().m_aEntries[i].m_lKey);
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<uint32_t>{0x1f73ffffu, 0x1f9bfffdu}));
    EXPECT_EQ(m_pView->ResidentGeom()->m_pCamera, m_pView->CameraEntry(0));

    // The main camera goes: its entry leaves at once, and the resident entries with it; the next
    // frame makes them for the camera that is main now.
    ZCAMERA* main = m_pView->ViewCamera(0);
    ZCAMERA* other = m_pView->ViewCamera(1);
    ASSERT_TRUE((main == first && other == second) || (main == second && other == first));
    m_pView->RemoveCamera(main);
    EXPECT_EQ(m_pView->ResidentGeom()->m_pCamera, nullptr);
    EXPECT_TRUE(keys().empty());
    Frame();
    ASSERT_NE(m_pView->MainCameraEntry(), nullptr);
    EXPECT_EQ(m_pView->ResidentGeom()->m_pCamera, m_pView->MainCameraEntry());
    EXPECT_EQ(keys(), (std::vector<uint32_t>{0x1f73ffffu, 0x1f9bfffdu})) << "the other camera is first now";

    // No main camera at all: the break entry alone, first of all.
    m_pView->RemoveCamera(other);
    Frame();
    EXPECT_EQ(keys(), (std::vector<uint32_t>{15u}));
    Settings()->m_lShadowDetail = saved;
}

TEST_F(ViewFrameSDL, TheDebugCameraPlacesTheDefaultCameraNotTheFirstOne)
{
    auto camera = [&](const char* name, int32_t priority, uint32_t flags) {
        auto* c = static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
        c->m_lCameraListPrio = priority;
        c->m_lFlags |= ZCAMERA::kActive | flags;
        return c;
    };
    // A picture camera listed before the default camera, which is not a main candidate.
    ZCAMERA* overlay = camera("Overlay", 5, 0);
    ZCAMERA* main = camera("Main", 10, ZOldViewBase::kMainCameraCandidate);
    m_pView->AddCamera(overlay);
    m_pView->AddCamera(main);
    Frame();
    ASSERT_EQ(m_pView->ViewCamera(0), overlay);
    ASSERT_NE(m_pView->MainCameraEntry(), nullptr);
    float before[9], beforePos[3];
    overlay->m_pBaseGeom->GetRootTM(before, beforePos);

    const float values[6] = {0, 0, 500, 0, 1, 500};
    m_pSdl->PlaceDebugCamera(values);
    float m[9], p[3];
    main->m_pBaseGeom->GetRootTM(m, p);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0, 0, 500}));
    // Its z row (stored first) looks along y.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(m[2], 0.0f, 1e-6f);
    float after[9], afterPos[3];
    overlay->m_pBaseGeom->GetRootTM(after, afterPos);
    EXPECT_EQ(std::vector<float>(after, after + 9), std::vector<float>(before, before + 9));
    EXPECT_EQ(std::vector<float>(afterPos, afterPos + 3), std::vector<float>(beforePos, beforePos + 3));
}

}  // namespace
