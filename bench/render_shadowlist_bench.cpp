// The shadow pass's work for one light: ProcessLight over a light whose list holds 20 casters
// (boned IK bodies) and 127 receivers, against a plain loop of the same geometric calls (for
// each caster its bottom, top and far points, and for each receiver the quad taken into the
// receiver's box frame with Shadow_Calc and tested with the two triangle-box overlaps). Reports
// ratio_vs_loop (ours / the loop; the list's bookkeeping is what the ratio adds) and both costs
// per caster-receiver pair.
#include "engine/actors/iklnkobj.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/shadowlist.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "tests/support/testlightstore.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One light yields 20 x 127 = 2,540 caster-receiver pairs, and 200 repeats make 508,000 pairs per
// benchmark iteration. The per-pair counters divide by these same constants, so a changed count
// carries through to them.
constexpr int kCasters = 20;
constexpr int kReceivers = 127;
constexpr int kRepeats = 200;

// Answers two bones for every prim, matching the ZBoneModifyBase(2) that the scene gives each
// caster. The two numbers must change together.
class SBoneStore : public ZPrimControlBase {
public:
    int GetNrBones(uint32_t) override { return 2; }
};

// Owns the whole engine set-up for the measurement. The default member initialisers run before the
// constructor body, so the system interface and the database already exist when the body starts to
// fill them in.
struct SScene {
    SScene()
    {
        EngineGeomControl.m_bEnabled = false;
        // The scene needs 149 geoms (root, light, 20 casters, 127 receivers), well under the 400
        // direct slots asked for here.
        m_pBuffer = new ZGeomBuffer(400 * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pStore = kvntest::NewRunTimeLightStore(400, 4096);
        m_pDb->m_pLightTable = m_pStore;
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        m_Module.m_pPrimControl = new SBoneStore();
        g_pRenderDll = &m_Module;
        m_Render.Attach();
        m_pDraw = m_Render.Draw();
        m_pDraw->Init();
        m_pDraw->Flush();

        // Prim records: a light (omni, range 3,000) and a strip prim for everything else.
        PrimHandlesClear();
        // m_aLightPrim has no initialiser, unlike m_aMeshPrim, so it must be zeroed before its few
        // fields are written.
        std::memset(m_aLightPrim, 0, sizeof m_aLightPrim);
        m_aLightPrim[12] = 1;
        // The third value is the reciprocal of the second, so a new range has to change both.
        const float range[3] = {0.0f, 3000.0f, 1.0f / 3000.0f};
        std::memcpy(m_aLightPrim + 32, range, sizeof range);
        // Handle 1 is the light's prim and handle 2 is shared by casters and receivers. The tables
        // keep raw pointers into this object, so the scene must stay where it was built; the
        // destructor clears them again.
        g_apPrimHandleToPointerTable[1] = m_aLightPrim;
        g_alPrimHandleToSizeTable[1] = sizeof m_aLightPrim;
        g_apPrimHandleToPointerTable[2] = m_aMeshPrim;
        g_alPrimHandleToSizeTable[2] = sizeof m_aMeshPrim;

        m_pLight = m_pRoot->CreateGeom("L", ZOMNILIGHT::m_OldClassInfo.m_lKey, false)->m_pBaseGeom;
        const float lightAt[3] = {0, 800, 0};
        m_pLight->SetPos(lightAt);
        m_pLight->m_lPrim = 1;
        m_pLight->m_lControl |= ZBaseGeom::kControlCastShadow;
        // The light is registered before either loop below runs, because Connect asks it for its
        // ListId().
        m_pLight->m_lLightWord |= m_pStore->AddRuntimeMember(m_pLight);
        m_pDraw->OnLightNotify(m_pLight);

        // Casters stand in a 5 x 4 grid, 120 apart. Caster 7, for example, is column 2, row 1, at
        // x = 0, z = -60. Sizes are half extents, so a height of 90 centred at y = 90 reaches from
        // 0 to 180, well below the light at 800.
        for (int c = 0; c < kCasters; ++c) {
            auto* link = static_cast<ZLNKOBJ*>(m_pRoot->CreateGeom("C", ZIKLNKOBJ::m_OldClassInfo.m_lKey, false));
            ZBaseGeom* r = link->m_pBaseGeom;
            const float at[3] = {float(c % 5) * 120.0f - 240.0f, 90, float(c / 5) * 120.0f - 180.0f};
            const float size[3] = {20, 90, 20};
            r->SetPos(at);
            r->SetSize(size);
            r->m_lPrim = 2;
            r->m_lControl |= ZBaseGeom::kControlCastShadow;
            // Held through unique_ptr so that the raw pointer stored in the render record on the
            // next lines stays valid when the vector grows.
            m_Modifiers.emplace_back(new ZBoneModifyBase(2));
            m_Modifiers.back()->m_fCameraDistance = 300;
            LnkObjRender(link)->m_pBoneModifier = m_Modifiers.back().get();
            m_Links.push_back(link);
            m_pDraw->OnGeomNotify(r);
            Connect(r);
            m_Casters.push_back(r);
        }
        // Slabs of half width 40 set 80 apart touch edge to edge, 16 to a row. The 127 make seven
        // full rows and one of 15: the last, k = 126, is column 14, row 7, at x = 480, z = 240.
        for (int k = 0; k < kReceivers; ++k) {
            ZBaseGeom* r = m_pRoot->CreateGeom("R", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->m_pBaseGeom;
            const float at[3] = {float(k % 16) * 80.0f - 640.0f, 0, float(k / 16) * 80.0f - 320.0f};
            const float size[3] = {40, 5, 40};
            r->SetPos(at);
            r->SetSize(size);
            r->m_lPrim = 2;
            r->m_lControl |= ZBaseGeom::kControlReceiveShadow;
            m_pDraw->OnGeomNotify(r);
            Connect(r);
            m_Receivers.push_back(r);
        }
    }
    // Order matters here. The links are forgotten while they and their modifiers still exist, and
    // the root goes before the buffer its record was allocated from. Both global tables that point
    // into this object are reset before its members are destroyed.
    ~SScene()
    {
        for (ZLNKOBJ* link : m_Links)
            LnkObjRenderForget(link);
        // Everything leaves, as the views would, before the draw database's end flushes it.
        for (uint32_t id = 1; id < ZOldDrawBase::kDrawIds; ++id) {
            ZOldDrawResource* e = m_pDraw->GetDrawIdEntry(id);
            if (e && e->InUse())
                m_pDraw->Leave(e);
        }
        m_pDraw->End();
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        m_pDb->m_pLightTable = nullptr;
        delete m_pStore;
        PrimHandlesClear();
        g_pRenderDll = nullptr;
        delete m_pDb;
        delete m_pSys;
    }
    // Casters and receivers join the same list, the light's own. Their cast or receive bits are
    // set before this call.
    void Connect(ZBaseGeom* r)
    {
        r->m_lLightWord |= m_pStore->AddRuntimeMember(r);
        m_pStore->ConnectToList(m_pLight->ListId(), r);
    }

    kvntest::TestSysInterface* m_pSys = new kvntest::TestSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    CListUser* m_pStore = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZRenderBaseDll m_Module;
    kvntest::TestRender m_Render;
    ZOldDrawBase* m_pDraw = nullptr;
    ZBaseGeom* m_pLight = nullptr;
    alignas(16) unsigned char m_aLightPrim[96];
    alignas(16) unsigned char m_aMeshPrim[96] = {};
    std::vector<std::unique_ptr<ZBoneModifyBase>> m_Modifiers;
    // Non-owning, like the two vectors below: the geoms belong to the tree under m_pRoot. The
    // links are kept so the destructor can forget them.
    std::vector<ZLNKOBJ*> m_Links;
    std::vector<ZBaseGeom*> m_Casters;
    std::vector<ZBaseGeom*> m_Receivers;
};

// The geometric work of one light without the list: the same calls, counted hits.
uint32_t PlainLoop(const SScene& s)
{
    // GetRootPoint converts in place, so the light's local origin becomes its position in root
    // space.
    float lightPos[3] = {0, 0, 0};
    s.m_pLight->GetRootPoint(lightPos);
    uint32_t hits = 0;
    for (ZBaseGeom* caster : s.m_Casters) {
        // The caster is reduced to the vertical axis of its box, and its width plays no part. A
        // half height of 90 gives end points 180 apart.
        float bottom[3] = {caster->m_Cen[0], caster->m_Cen[1] - caster->m_Size[1], caster->m_Cen[2]};
        float top[3] = {caster->m_Cen[0], caster->m_Cen[1] + caster->m_Size[1], caster->m_Cen[2]};
        caster->GetRootPoint(bottom);
        caster->GetRootPoint(top);
        float farBottom[3] = {bottom[0] - lightPos[0], bottom[1] - lightPos[1], bottom[2] - lightPos[2]};
        float farTop[3] = {top[0] - lightPos[0], top[1] - lightPos[1], top[2] - lightPos[2]};
        vnorm(farBottom);
        vnorm(farTop);
        // Each far point lies 1,000 units beyond its caster point on the ray from the light. With
        // the light at (0, 800, 0), a bottom point at (0, 0, -60) has the direction (0, -0.997,
        // -0.075) and lands near (0, -997, -135).
        for (int k = 0; k < 3; ++k) {
            farBottom[k] = bottom[k] + 1000.0f * farBottom[k];
            farTop[k] = top[k] + 1000.0f * farTop[k];
        }
        for (ZBaseGeom* receiver : s.m_Receivers) {
            // Refilled for every receiver, because Shadow_Calc rewrites the quad into that
            // receiver's frame. The corners go round the outline (bottom, top, far top, far
            // bottom); another order would make the quad cross itself.
            float quad[12];
            std::memcpy(quad, bottom, 12);
            std::memcpy(quad + 3, top, 12);
            std::memcpy(quad + 6, farTop, 12);
            std::memcpy(quad + 9, farBottom, 12);
            ZMatrix frame;
            receiver->GetRootTM(frame.m_Mat, frame.m_Pos);
            Shadow_Calc(quad, reinterpret_cast<const float*>(&frame), receiver->m_Cen);
            // The box is widened by a fifth, so half extents of 40, 5, 40 are tested as 48, 6, 48,
            // and a quad passing just outside the real box still counts.
            const float half[3] = {1.2f * receiver->m_Size[0], 1.2f * receiver->m_Size[1],
                                   1.2f * receiver->m_Size[2]};
            hits += ShadowQuadOverlapsBox(quad, half) ? 1 : 0;
        }
    }
    return hits;
}

void BM_ShadowProcessLightVsLoop(benchmark::State& state)
{
    SScene scene;
    double ours = 0, reference = 0;
    uint32_t registered = 0, hits = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            // Construction, Init and Compile fall inside the timed span, so their cost is charged
            // to the list. Every repeat builds over the same scratchpad area, and the last result
            // stays there for the read-back below.
            ZShadowListBuild build(scene.m_pDraw);
            build.Init(g_Scratchpad, ZShadowListBuild::kArea);
            build.ProcessLight(scene.m_pStore, scene.m_pLight);
            build.Compile();
            benchmark::DoNotOptimize(g_Scratchpad[0]);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRepeats; ++i)
            benchmark::DoNotOptimize(hits = PlainLoop(scene));
        auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(a);
        ours += a;
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    // Reads back the lists of the last build, untimed, as a check that the pass registered
    // something.
    ZShadowListUser user;
    user.Init(g_Scratchpad);
    if (user.GetNumSets() == 1) {
        const SShadowSetHeader* set = user.GetSetHeader();
        const uint32_t casters = set->m_lCasters;
        for (uint32_t c = 0; c < casters; ++c) {
            const uint32_t n = user.GetCasterHeader()->m_lReceivers;
            // The result is dropped but the call is needed: GetCasterHeader takes no index, so the
            // reader gets to the next caster by stepping over this one's receivers.
            user.GetReceiverBase(n);
            registered += n;
        }
    }
    // An iteration of 1 ms, for example, comes to 1e6 ns / 508,000, about 2 ns per pair.
    const double pairs = double(state.iterations()) * kRepeats * kCasters * kReceivers;
    state.counters["ns_per_pair"] = ours / pairs * 1e9;
    state.counters["loop_ns_per_pair"] = reference / pairs * 1e9;
    state.counters["ratio_vs_loop"] = ours / reference;
    // This and loop_hits describe a single pass over the light, not a sum over repeats, so they
    // can be compared directly.
    state.counters["receivers_listed"] = registered;
    state.counters["loop_hits"] = hits;
}
BENCHMARK(BM_ShadowProcessLightVsLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
