// One frame of the on-screen display (its frame update, then drawing the HUD into a draw buffer
// that counts the sprite arrays it is handed) against drawing the same six sprite arrays directly,
// in the same iteration. 64 frames per iteration. The reference does per frame what a direct
// draw of those arrays needs: each element's size and vertex colours set, its HUD point taken to
// camera space, and the array handed to the buffer through its virtual call; the buffer's
// pointer and the arrays pass through DoNotOptimize and memory is clobbered every frame, so the
// compiler can neither resolve the calls nor fold the frames. Neither side draws text objects
// (the benchmark's scene has no line geoms).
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
        // The reference draws with the display's own scale and origin.
        m_fScaleX = m_pOsd->m_fScaleX;
        m_fScaleY = m_pOsd->m_fScaleY;
        m_afOrigin[0] = m_pOsd->m_afOrigin[0];
        m_afOrigin[1] = m_pOsd->m_afOrigin[1];
    }
    // Not inlined, so that instruction counts (callgrind) can tell the two sides apart.
    __attribute__((noinline)) void Ours()
    {
        for (int i = 0; i < kFrames; ++i) {
            m_pOsd->ClassFrameUpdate();
            m_pOsd->DrawBufferViewUpdate(&m_Buffer, &m_Space);
        }
        benchmark::DoNotOptimize(m_Buffer.m_lSum);
    }
    // The six arrays of a frame drawn directly: sized, coloured, placed and handed over.
    __attribute__((noinline)) void Reference()
    {
        static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        static const float kHud[6][2] = {{61, 389}, {86, 389}, {382.5f, 35.5f}, {10, 20}, {404, 349}, {240, 208}};
        ZDrawBuffer* buffer = &m_Buffer;
        for (int i = 0; i < kFrames; ++i) {
            benchmark::DoNotOptimize(buffer);
            benchmark::DoNotOptimize(m_aArrays);
            for (int s = 0; s < 6; ++s) {
                SSpriteArrayElementRaw& e = m_aElements[s];
                e.VerticesAlignLeftBottom();
                e.m_fScaleX = m_fScaleX * 8.0f;
                e.m_fScaleY = m_fScaleY * 38.0f * m_fFraction;
                for (uint32_t& colour : e.m_alColour)
                    colour = m_lColour;
                const float p[3] = {kHud[s][0] * m_fScaleX + m_afOrigin[0], kHud[s][1] * -m_fScaleY + m_afOrigin[1],
                                    10.0f};
                m_aArrays[s].m_lCount = 1;
                m_aArrays[s].m_pElements = &e;
                buffer->DrawSpriteArray(100 + s, reinterpret_cast<uint32_t*>(&m_aArrays[s]), kIdentity, p, 11, false, 0);
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(m_Buffer.m_lSum);
    }

    ZOSD* m_pOsd = nullptr;
    SCountingDrawBuffer m_Buffer;
    ZCameraSpace m_Space;
    SSpriteArrayElementRaw m_aElements[6] = {};
    SSpriteArray m_aArrays[6] = {};
    float m_fScaleX = 1.0f, m_fScaleY = 1.0f, m_fFraction = 0.6f;
    float m_afOrigin[2] = {};
    uint32_t m_lColour = 0xffe9c616u;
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
