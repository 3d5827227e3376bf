// One frame of the on-screen display (its frame update, then drawing the HUD into a draw buffer
// that counts the sprite arrays it is handed) against handing the same six sprite arrays to the
// same draw buffer directly, in the same iteration. 64 frames per iteration. The reference is
// a lower bound the compiler can resolve statically: six calls on a buffer of known type.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/hud/osd.h"

#include <cstdio>

namespace {

constexpr int kFrames = 64;

class SCountingDrawBuffer : public ZDrawBuffer {
public:
    SCountingDrawBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    int GetSizeX() override { return 640; }
    int GetSizeY() override { return 480; }
    float PixelAspectXY() override { return 1.0f; }
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* array, const float* rotation, const float* position,
                                        uint8_t priority, bool, uint32_t) override
    {
        m_lSum += uint32_t(id) + array[0] + uint32_t(rotation[0] + position[0]) + priority;
        ++m_lCalls;
        return nullptr;
    }
    uint64_t m_lCalls = 0;
    uint32_t m_lSum = 0;
};

struct SOsdScene : SBenchGeomScene {
    SOsdScene() : SBenchGeomScene(64, 1u << 20, 1u << 16, 1u << 18)
    {
        m_pOsd = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
        for (int k = 0; k < kHudSpriteKinds; ++k)
            m_pOsd->m_aSpriteKinds[k] = {uint32_t(100 + k), 64, 64};
        m_pOsd->SetCrosshair(1);
        m_pOsd->m_fShownSuspicion = 40.0f;
        m_pOsd->m_fSuspicion = 60.0f;
        m_pOsd->SetTension(3);
        m_pOsd->SetSecOverlay(10, 20, 200, 160);
        m_pOsd->m_iItemPicture = 2;
        Ours();
        if (m_Buffer.m_lCalls != uint64_t(kFrames) * 6)
            std::fprintf(stderr, "gui_osdframe: %llu sprite arrays in %d frames, not 6 a frame\n",
                         static_cast<unsigned long long>(m_Buffer.m_lCalls), kFrames);
        for (int i = 0; i < 6; ++i) {
            m_aElements[i] = m_pOsd->m_aElements[i % ZOSD::kSprites];
            m_aArrays[i] = {1, 0, &m_aElements[i], 0, 0};
        }
    }
    void Ours()
    {
        for (int i = 0; i < kFrames; ++i) {
            m_pOsd->ClassFrameUpdate();
            m_pOsd->DrawBufferViewUpdate(&m_Buffer, &m_Space);
        }
        benchmark::DoNotOptimize(m_Buffer.m_lSum);
    }
    // The six arrays of a frame handed over directly, each at its camera-space point.
    void Reference()
    {
        static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < kFrames; ++i) {
            for (int s = 0; s < 6; ++s) {
                const float p[3] = {float(s) * 0.01f, 0.5f, 10.0f};
                m_Buffer.DrawSpriteArray(100 + s, reinterpret_cast<uint32_t*>(&m_aArrays[s]), kIdentity, p, 11,
                                         false, 0);
            }
        }
        benchmark::DoNotOptimize(m_Buffer.m_lSum);
    }

    ZOSD* m_pOsd = nullptr;
    SCountingDrawBuffer m_Buffer;
    ZCameraSpace m_Space;
    SSpriteArrayElementRaw m_aElements[6] = {};
    SSpriteArray m_aArrays[6] = {};
};

SOsdScene& Scene()
{
    static SOsdScene* s_pScene = new SOsdScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiOsdFrame(benchmark::State& state)
{
    SOsdScene& scene = Scene();
    kvnbench::TimeAgainstReference(state, scene, kFrames, "frame");
}
BENCHMARK(BM_GuiOsdFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
