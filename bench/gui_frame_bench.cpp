// Frame rebuilds: a nine-piece frame whose outer size alternates between two sizes (each call
// rebuilds: the old geometry goes, nine quads are placed and grouped by texture), against
// CreateWinFaces alone on nine ready quads of the same three textures with the same prim list
// and array allocations, in the same iteration. 64 rebuilds per iteration.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/winfaces.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <cstdio>

namespace {

constexpr int kRebuilds = 64;

// A prim store whose prims are their texture ids and whose sprite arrays are numbers.
class SBenchPrims : public ZPrimControlBase {
public:
    uint16_t GetPrimTextureId(uint32_t prim, const char*) override { return uint16_t(prim); }
    uint32_t CreateSpriteArray(uint16_t, uint32_t, uint8_t, bool) override { return ++m_lMade; }
    uint32_t m_lMade = 0;
};

struct SFrameScene : SBenchGeomScene {
    SFrameScene() : SBenchGeomScene(64, 1u << 20, 1u << 16, 1u << 18)
    {
        m_Render.Attach();
        m_Render.Draw()->SetMemorySize(0x40000);
        m_Render.Draw()->InitAllocation();
        m_Module.m_pPrimControl = &m_Prims;
        g_pRenderDll = &m_Module;
        // The frame sits in the window manager, as frames do.
        m_pWindows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
        m_pFrame = static_cast<ZFRAME*>(m_pWindows->CreateGeom("Frame", ZFRAME::kClass, false));
        for (int i = 0; i < 3; ++i) {
            m_apPieces[i] = static_cast<ZWINOBJ*>(m_pRoot->CreateGeom("Piece", ZWINOBJ::kClass, false));
            m_apPieces[i]->m_pBaseGeom->m_lPrim = uint32_t(i + 1);
        }
        for (int i = 0; i < ZFRAME::kPieces; ++i)
            m_pFrame->m_arPieces[i] = m_apPieces[i < 4 ? 0 : i < 8 ? 1 : 2]->GetRef();
        m_pFrame->PostClassInit();
        Ours();
        for (uint32_t i = 0; i < 9; ++i)
            m_aQuads[i] = m_pFrame->m_pElements[i];
        if (m_pFrame->m_nElements != 9 || m_pFrame->m_nSpriteArrays != 3)
            std::fprintf(stderr, "gui_frame: the frame has %d quads in %d arrays, not nine in three\n",
                         m_pFrame->m_nElements, m_pFrame->m_nSpriteArrays);
    }
    void Ours()
    {
        for (int i = 0; i < kRebuilds; ++i)
            m_pFrame->SetOuterSize(i & 1 ? 100 : 120, 60);
        benchmark::DoNotOptimize(m_pFrame->m_pElements);
    }
    // The grouping alone: nine placed quads handed to CreateWinFaces with fresh lists.
    void Reference()
    {
        for (int i = 0; i < kRebuilds; ++i) {
            SSpriteArrayElementUV* elements = ZPrimControlBase::AllocSpriteArrayUV(9);
            for (uint32_t q = 0; q < 9; ++q)
                elements[q] = m_aQuads[q];
            STextureRef refs[9];
            for (uint32_t q = 0; q < 9; ++q)
                refs[q] = {q < 4 ? 1u : q < 8 ? 2u : 3u, q};
            uint32_t* prims = nullptr;
            SSpriteArray* arrays = nullptr;
            const uint32_t groups = CreateWinFaces(refs, elements, prims, arrays, 9, 0x16C010, nullptr, nullptr);
            benchmark::DoNotOptimize(arrays);
            ZPrimControlBase::FreePrimList(prims, groups);
            ZPrimControlBase::FreeSpriteArrays(arrays, groups);
            ZPrimControlBase::FreeSpriteArrayUV(elements, 9);
        }
    }

    kvntest::TestRender m_Render;
    ZRenderBaseDll m_Module;
    SBenchPrims m_Prims;
    ZWINDOWS* m_pWindows;
    ZFRAME* m_pFrame;
    ZWINOBJ* m_apPieces[3];
    SSpriteArrayElementUV m_aQuads[9];
};

SFrameScene& Scene()
{
    static SFrameScene* s_pScene = new SFrameScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiFrameRebuild(benchmark::State& state)
{
    SFrameScene& scene = Scene();
    kvnbench::TimeAgainstReference(state, scene, kRebuilds, "rebuild");
}
BENCHMARK(BM_GuiFrameRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
