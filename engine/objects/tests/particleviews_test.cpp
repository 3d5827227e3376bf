// Particles and weather through the desktop view's camera update: the view hands each object
// its camera space, mirror views draw no particles nor weather (and take no weather view
// header), a weather box goes out relative to the camera in camera axes, and a cube grid culls
// its sub-boxes by the view's clip planes brought into its own frame, with the near and far
// planes moved to the weather box's near and far distances.
#include "engine/objects/particlecontroller.h"
#include "engine/objects/particletemplate.h"
#include "engine/objects/weatherbox.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zcubegridparticles.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/olddrawsdl.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace kvntest;

namespace {

// The desktop view, handing out an extended entry for every sprite array and keeping what it
// was given (the desktop view gives none yet).
class SSpriteView : public ZOldViewSDL {
public:
    using ZOldViewSDL::ZOldViewSDL;
    ZPrimInstViewEntry* ExtendPrimInstanceNotify(int32_t id, uint8_t kind, bool forList) override
    {
        if (forList && GetDrawBuffer()->m_nListIndex != 15)
            return nullptr;
        SCall& call = m_Calls.emplace_back();
        call.id = id;
        call.kind = kind;
        call.forList = forList;
        call.entry.m_pMatrix = &call.matrix;
        return &call.entry;
    }
    struct SCall {
        int32_t id = 0;
        uint8_t kind = 0;
        bool forList = false;
        ZPrimInstViewEntry entry;
        ZMatrix matrix{};
        const uint32_t* Array() const { return static_cast<const uint32_t*>(entry.m_pNext); }
    };
    std::deque<SCall> m_Calls;
};

class SSpriteDraw : public ZOldDrawSDL {
public:
    ZRenderViewBase* NewView(ZRender* render, uint32_t index, uint32_t id) override
    {
        return new SSpriteView(render, this, index, id);
    }
};

class ParticleViews : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pSdl = new SSpriteDraw();
        m_pSdl->Init();
        m_pSdl->Flush();
        m_pCounting = m_pRender->m_pDrawBase;
        m_pRender->m_pDrawBase = m_pSdl;
        m_pView = static_cast<SSpriteView*>(m_pSdl->CreateView(m_pRender, 1, 0));
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        m_pCamera->m_lFlags |= ZCAMERA::kDisableGates;
        m_pCamera->SetCam6ClipPlanes(1.2f, 5.0f, 1000.0f, 640, 480, 1.0f);
        Look();
    }
    void TearDown() override
    {
        for (ZGEOM* g : m_Always)
            m_pCamera->RemoveAlwaysDrawGeom(g);
        for (uint32_t v = 0; v < m_pSdl->ViewCount(); ++v)
            static_cast<ZOldViewBase*>(m_pSdl->GetViewByIndex(int(v)))->Flush();
        for (uint32_t id = 1; id < ZOldDrawBase::kDrawIds; ++id) {
            ZOldDrawResource* e = m_pSdl->GetDrawIdEntry(id);
            if (e && e->InUse())
                m_pSdl->Leave(e);
        }
        m_pSdl->End();
        m_pRender->m_pDrawBase = m_pCounting;
        delete m_pSdl;
        DrawSceneTest::TearDown();
    }
    // At (-100, 0, 0) looking along world +x: camera x is world -z.
    void Look()
    {
        const float rows[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
        const float at[3] = {-100, 0, 0};
        SetMatPos(m_pCamera, rows, at);
    }
    void Always(ZGEOM* geom)
    {
        m_pCamera->AddAlwaysDrawGeom(geom);
        m_Always.push_back(geom);
    }
    // One camera update of the view in a new frame; answers the sprite arrays it queued.
    std::deque<SSpriteView::SCall> Update()
    {
        ++m_pSys->m_lFrameCount;
        m_pView->m_Calls.clear();
        m_pView->UpdateCamera(m_pCamera);
        return m_pView->m_Calls;
    }
    // The same frame's hook pass again, for the camera seen in a mirror (its x axis and planes
    // turned round, as a mirror list hands it to the view).
    std::deque<SSpriteView::SCall> MirrorPass()
    {
        ZCameraSpace space;
        space = *m_pCamera;
        space.FlipXForMatrixAndPlanes();
        EXPECT_TRUE(space.IsMirror());
        m_pView->m_Calls.clear();
        m_pView->DrawBufferViewUpdates(&space);
        return m_pView->m_Calls;
    }
    bool Filled(ZGEOM* geom)
    {
        auto* entry = static_cast<const ZGeomViewEntry*>(m_pView->GetViewEntry(geom->m_pBaseGeom->m_nDrawId));
        return entry && (entry->m_nFlags & kViewFlagFilledBuffer);
    }
    ZParticleBox* Box(const char* name, float farDistance)
    {
        auto* b = static_cast<ZParticleBox*>(m_pRoot->CreateGeom(name, ZParticleBox::kClass, false));
        b->m_lPrim = 4;
        b->m_lParticleCount = 8;
        b->m_fFarDistance = farDistance;
        b->ClassInit();
        return b;
    }
    // Forty sub-boxes of half size 10 in a row along the grid's x, 20 apart from its origin.
    ZCubeGridParticles* Grid(ZParticleBox* box)
    {
        auto* g = static_cast<ZCubeGridParticles*>(m_pRoot->CreateGeom("Streets", ZCubeGridParticles::kClass, false));
        std::vector<ZCubeGrid::ZSubBox> row(40);
        for (size_t i = 0; i < row.size(); ++i) {
            ZCubeGrid::MakeDefaultSubBox(row[i]);
            for (auto& c : row[i].m_aCorners)
                for (float& v : c)
                    v *= 0.1f;
            row[i].m_iNumber = uint16_t(i + 1);
            row[i].m_vOrigin[0] = 20.0f * float(i);
        }
        std::vector<unsigned char> data(32 + row.size() * sizeof(ZCubeGrid::ZSubBox), 0);
        data[0] = 1;
        std::memcpy(data.data() + 32, row.data(), row.size() * sizeof(ZCubeGrid::ZSubBox));
        ZRawData raw;
        raw.m_pData = data.data();
        raw.m_lSize = uint32_t(data.size());
        g->SetSubBoxes(raw);
        g->m_rParticleBox = box->GetRef();
        g->ClassInit();
        return g;
    }

    SSpriteDraw* m_pSdl = nullptr;
    ZRenderDrawBase* m_pCounting = nullptr;
    SSpriteView* m_pView = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    std::vector<ZGEOM*> m_Always;
};

TEST_F(ParticleViews, MirrorViewsDrawNeitherParticlesNorWeather)
{
    auto* controller =
        static_cast<ZParticleController*>(m_pRoot->CreateGeom("Particles", ZParticleController::kClass, false));
    controller->ClassInit();
    auto* t = static_cast<ZParticleTemplate*>(m_pRoot->CreateGeom("Glow", ZParticleTemplate::kClass, false));
    t->m_fLifeTime = 5.0f;
    t->m_lPrim = 5;
    t->ClassInit();
    t->ClassInit2();
    const float p[3] = {0, 0, 0}, v[3] = {0, 1, 0};
    controller->CreateParticle(t->m_lControllerIndex, p, v, TIMETYPE(0));
    controller->DrawUpdate();
    ZParticleBox* rain = Box("Rain", 500.0f);
    Always(controller);
    Always(rain);

    for (int frame = 0; frame < 2; ++frame) {
        const auto calls = Update();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(Filled(controller));
        EXPECT_TRUE(Filled(rain));
        EXPECT_EQ(calls[0].id, 5);
        EXPECT_EQ(calls[0].kind, 7);
        EXPECT_EQ(calls[1].id, 4);
        EXPECT_EQ(calls[1].kind, 9);
        EXPECT_TRUE(calls[1].forList);
        EXPECT_EQ(calls[1].Array(), reinterpret_cast<const uint32_t*>(&rain->m_aViewHeaders[0]));
        EXPECT_EQ(rain->m_iViewCount, 1);
        EXPECT_TRUE(MirrorPass().empty());
        EXPECT_FALSE(Filled(controller));
        EXPECT_FALSE(Filled(rain));
        EXPECT_EQ(rain->m_iViewCount, 1) << "a mirror view takes no weather header";
    }
}

TEST_F(ParticleViews, AWeatherBoxIsPlacedRelativeToTheCameraInCameraAxes)
{
    ZParticleBox* rain = Box("Rain", 500.0f);
    const float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float at[3] = {200, 30, 50};
    SetMatPos(rain, rows, at);
    Always(rain);
    const auto calls = Update();
    ASSERT_EQ(calls.size(), 1u);
    const ZMatrix& m = calls[0].matrix;
    // World (200, 30, 50) lies (300, 30, 50) from the camera: x along world -z, y up, z along world +x.
    EXPECT_FLOAT_EQ(m.m_Pos[0], -50.0f);
    EXPECT_FLOAT_EQ(m.m_Pos[1], 30.0f);
    EXPECT_FLOAT_EQ(m.m_Pos[2], 300.0f);
    // The box's x axis (world +x) is the camera's z axis: stored rows run z, y, x.
    const float x[3] = {m.m_Mat[6], m.m_Mat[7], m.m_Mat[8]};
    EXPECT_FLOAT_EQ(x[0], 0.0f);
    EXPECT_FLOAT_EQ(x[2], 1.0f);
    EXPECT_FLOAT_EQ(m.m_Mat[0], -1.0f) << "the box's z axis is the camera's -x";
}

TEST_F(ParticleViews, ACubeGridCullsBySubBoxAgainstTheViewsPlanesAtTheBoxsDistances)
{
    // The camera's own far plane lies at 1000 (all forty sub-boxes); the box's far distance
    // decides: sub-box i reaches 100 + 20 i - 10 from the camera.
    struct SCase {
        float farDistance;
        uint32_t drawn;
    };
    // The flip queue belongs to the desktop render: with the test render in the system's list
    // the box's flip step is only noted.
    auto* renders = m_pSys->m_pRenderList;
    m_pSys->m_pRenderList = nullptr;
    for (const SCase& c : {SCase{500.0f, 21}, SCase{300.0f, 11}, SCase{2000.0f, 40}}) {
        ZParticleBox* box = Box("Drops", c.farDistance);
        ZCubeGridParticles* grid = Grid(box);
        ASSERT_EQ(grid->m_lNumBoxes, 40u);
        Always(grid);
        const auto calls = Update();
        uint32_t drawn = 0;
        for (const auto& call : calls) {
            EXPECT_EQ(call.kind, 9);
            drawn += reinterpret_cast<const SWeatherSpriteArray*>(call.Array())->m_lNumBoxes;
        }
        EXPECT_EQ(drawn, c.drawn) << c.farDistance;
        EXPECT_EQ(calls.size(), (c.drawn + 31) / 32) << "batches of 32";
        EXPECT_TRUE(Filled(grid));
        // The planes in the grid's frame: the far one faces along the grid's x at the box's
        // distance from the camera, the near one at 10.
        ASSERT_EQ(grid->m_ClipPlanes.m_lCount, 6u);
        bool sawFar = false, sawNear = false;
        for (uint32_t k = 0; k < grid->m_ClipPlanes.m_lCount; ++k) {
            const float* plane = grid->m_ClipPlanes.m_aPlanes[k];
            if (plane[0] > 0.999f) {
                sawFar = true;
                EXPECT_NEAR(plane[3], 100.0f - c.farDistance, 1e-3f);
            } else if (plane[0] < -0.999f) {
                sawNear = true;
                EXPECT_NEAR(plane[3], -100.0f + 10.0f, 1e-3f);
            }
        }
        EXPECT_TRUE(sawFar && sawNear);
        // A mirror view draws none of it, but the box still moves at the flip.
        box->m_lFlipFrame = 0;
        EXPECT_TRUE(MirrorPass().empty());
        EXPECT_FALSE(Filled(grid));
        EXPECT_EQ(box->m_lFlipFrame, m_pSys->m_lFrameCount);
        m_pCamera->RemoveAlwaysDrawGeom(grid);
        m_Always.pop_back();
        grid->Delete();
        box->Delete();
    }
    m_pSys->m_pRenderList = renders;
}

}  // namespace
