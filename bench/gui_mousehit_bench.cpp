// The window manager's mouse hit test: SetMousePos over 300 window objects in nested groups
// (10 windows of 3 panels of 10 objects, each a 20 x 12 quad, the panels moved within their
// windows) looked through one camera, against a flat loop over the same boxes in screen pixels
// (the nearest box holding the point wins) in the same iteration. 64 mouse positions per
// iteration, a third of them on no box. Reported: ns per position for both and their ratio.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "game/gui/toolkit/guiwindows.h"
#include "tests/support/testsysinterface.h"

#include <array>
#include <cstdio>
#include <cmath>
#include <vector>

namespace {

constexpr int kWindows = 10, kPanels = 3, kObjects = 10;
constexpr int kPositions = 64;

struct SBox {
    float x, y, halfW, halfH, z;
    unsigned long ref;
};

struct SMouseScene : SBenchGeomScene {
    SMouseScene() : SBenchGeomScene(2048, 1u << 22, 0x28000, 1u << 20)
    {
        m_pWindows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
        auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Camera", ZCAMERA::kClass, false));
        camera->SetCameraRoot(m_pWindows->GetRef());
        m_pWindows->AddCamera(camera);
        auto* pointer = static_cast<ZWINOBJ*>(m_pRoot->CreateGeom("Pointer", ZWINOBJ::kClass, false));
        m_pWindows->m_rPointer = pointer->GetRef();
        m_Quad = SSpriteArrayElementUV{{0, 0, 0}, 0, 1, 0, 1, 20, 12, 0xFFFFFFFF};
        m_Array = SSpriteArray{1, 0, &m_Quad, 0, 0};
        for (int w = 0; w < kWindows; ++w) {
            auto* window = static_cast<ZWINGROUP*>(m_pWindows->CreateGeom("w", ZWINGROUP::kClass, false));
            const float wp[3] = {float(40 * (w % 5)), float(200 * (w / 5)), 0.0f};
            window->SetPos(wp);
            for (int p = 0; p < kPanels; ++p) {
                auto* panel = static_cast<ZWINGROUP*>(window->CreateGeom("p", ZWINGROUP::kClass, false));
                const float pp[3] = {float(8 * p), float(60 * p), 0.0f};
                panel->SetPos(pp);
                for (int o = 0; o < kObjects; ++o) {
                    auto* obj = static_cast<ZWINOBJ*>(panel->CreateGeom("o", ZWINOBJ::kClass, false));
                    obj->m_nFlags |= ZWINOBJ::kFlagStaticSprites;
                    obj->m_pElements = &m_Quad;
                    obj->m_nElements = 1;
                    obj->m_pSpriteArrays = &m_Array;
                    obj->m_pPrimList = &m_Prim;
                    obj->m_nSpriteArrays = 1;
                    obj->SetType(1);
                    obj->SetAlignment(0);
                    obj->RecalcMaxMin();
                    const float z = float((w * 7 + p * 3 + o) % 11);
                    obj->SetPos(float(4 * o), float(5 * o), z);
                    // The same box in screen pixels for the flat loop.
                    m_Boxes.push_back({wp[0] + pp[0] + 4.0f * o, wp[1] + pp[1] + 5.0f * o, 10.0f, 6.0f, z + 6.0f,
                                       obj->GetRef()});
                }
            }
        }
        for (int i = 0; i < kPositions; ++i)
            m_Positions.push_back({float((i * 37) % 512), float((i * 53) % 448)});
        // Both answer the same object for every position.
        Ours();
        Reference();
        if (m_lSum != m_lRefSum)
            std::fprintf(stderr, "gui_mousehit: the hit test and the flat loop disagree\n");
    }
    void Ours()
    {
        for (auto& p : m_Positions)
            m_lSum += m_pWindows->SetMousePos(p.data());
        benchmark::DoNotOptimize(m_lSum);
    }
    void Reference()
    {
        for (auto& p : m_Positions) {
            unsigned long hit = 0;
            float depth = 1e38f;
            for (const SBox& b : m_Boxes) {
                if (std::fabs(p[0] - b.x) < b.halfW && std::fabs(p[1] - b.y) < b.halfH && b.z < depth) {
                    depth = b.z;
                    hit = b.ref;
                }
            }
            m_lRefSum += hit;
        }
        benchmark::DoNotOptimize(m_lRefSum);
    }

    ZWINDOWS* m_pWindows;
    SSpriteArrayElementUV m_Quad;
    SSpriteArray m_Array;
    uint32_t m_Prim = 0;
    std::vector<SBox> m_Boxes;
    std::vector<std::array<float, 2>> m_Positions;
    unsigned long m_lSum = 0, m_lRefSum = 0;
};

SMouseScene& Scene()
{
    static SMouseScene* s_pScene = new SMouseScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiSetMousePos(benchmark::State& state)
{
    SMouseScene& scene = Scene();
    kvnbench::TimeAgainstReference(state, scene, kPositions, "position");
}
BENCHMARK(BM_GuiSetMousePos)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
