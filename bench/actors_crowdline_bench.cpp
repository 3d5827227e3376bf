// 10,000 line tests (shots) through a crowd of 512 people drawn this frame, one on every other
// cell of a 32 x 32 map with random headings, each with a body and a hand box: the crowd's walk
// along the segment's cells. Measured against testing every instance's boxes and keeping the
// nearest hit, in the same iteration; both answers (the instance and its fraction) are checked
// equal for every segment before timing. The segments end before the boxes of their last cell,
// which the walk leaves out. Reported: ns per line test for both and their ratio (ours /
// every instance).
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/reftab.h"
#include "engine/render/renderbasedll.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowboxprims.h"
#include "tests/support/flowblock.h"
#include "tests/support/rawbonesblock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// SLineScene builds the crowd from blocks made in memory, places its people on a checkerboard,
// runs one visible pass so that they have bones, and then draws the random segments. Ours and
// Reference answer the same segments into two arrays, which Same compares before the pair is
// handed to the timing helper. A null m_pCrowd is the sign that construction failed, so it has to
// be tested before any of the three is called. The render module is installed globally just for
// the length of each of these steps, through SRender.
constexpr int kSide = 32;
constexpr int kLines = 10000;

struct SLineScene : SBenchGeomScene {
    // The render module whose primitive control gives the boxes, while the crowd is asked.
    struct SRender {
        // The old pointer is saved before the global is replaced, and the destructor restores it
        // on every way out of the scope, including the constructor's early returns.
        explicit SRender(ZRenderBaseDll& render) : m_pPrevious(g_pRenderDll) { g_pRenderDll = &render; }
        ~SRender() { g_pRenderDll = m_pPrevious; }
        ZRenderBaseDll* m_pPrevious;
    };

    SLineScene() : SBenchGeomScene(64, 1u << 20, 0x28000, 1u << 20)
    {
        m_pSystem->SRand(1072, __FILE__, __LINE__);
        m_Render.m_pPrimControl = new kvntest::SBoxPrims;
        SRender render(m_Render);
        m_Static = kvntest::FlowBlock(kSide, kSide, [](uint32_t, uint32_t) { return 0x05003333u; });
        // Padding comes before the offset is taken, so the bone block starts on a multiple of four
        // bytes: a flow block of 4,098 bytes would put it at 4,100.
        while (m_Static.size() % 4)
            m_Static.push_back('\0');
        const int32_t bones = int32_t(m_Static.size());
        for (const char* name : {"Walk", "Walk02", "walk_wave_left", "Drunk_Walk"})
            m_Tracks.push_back(kvntest::RawTrack(name, 2, 3));
        m_Tracks.push_back(kvntest::RawTrack("Die_Forward", 2, 3, 0));
        m_Static += kvntest::RawBonesBlock(m_Tracks);
        // The database gets a bare pointer into the string, so this waits until both blocks are
        // appended; growing m_Static later could move its bytes and leave the pointer dangling.
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(&m_Static[0]);
        m_pDb->m_lStaticSize = uint32_t(m_Static.size());
        auto* boxed = static_cast<ZHFlowLnkObj*>(m_pRoot->CreateGeom("Boxed", ZHFlowLnkObj::kClass, false));
        m_pCrowd = static_cast<ZHFlow*>(m_pRoot->CreateGeom("Crowd", ZHFlow::kClass, false));
        if (!boxed || !m_pCrowd) {
            std::fprintf(stderr, "actors_crowdline: the crowd or its template was not made\n");
            m_pCrowd = nullptr;
            return;
        }
        boxed->SetRawBonesDataOffset(bones);
        boxed->m_pBaseGeom->SetPrim(7);
        m_pCrowd->m_fMapSizeX = m_pCrowd->m_fMapSizeY = float(kSide);
        m_pCrowd->SetInstanceCount(kSide * kSide / 2);
        m_pCrowd->SetFlowDataOffset(0);
        REFTAB32 list;
        list.Add(boxed->GetRef());
        m_pCrowd->SetInstanceObjects(list);
        // Map size, instance count, flow offset and template are all set before the two init
        // calls. The result is tested afterwards, since the placement and the hit counts below
        // rely on all 512 instances.
        m_pCrowd->ClassInit();
        m_pCrowd->ClassInit2();
        if (!m_pCrowd->Active() || m_pCrowd->m_lInstanceCount != kSide * kSide / 2) {
            std::fprintf(stderr, "actors_crowdline: the crowd stayed inert or short\n");
            m_pCrowd = nullptr;
            return;
        }
        std::mt19937 rng(1072);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
            // Instances take every other cell, with odd rows shifted by one: i = 17 gives 34, so
            // row 1 and column 2 + 1 = 3. No two share a cell, and the largest column is 30 + 1 =
            // 31.
            const int y = int(2 * i) / kSide, x = int(2 * i) % kSide + (y & 1);
            f.m_vPos[0] = float(x) + 0.5f;
            f.m_vPos[1] = float(y) + 0.5f;
            f.m_vPos[2] = 0.0f;
            // Going through uint16_t keeps the float conversion in range; the upper half then
            // becomes negative, so a draw of 0.75 gives 49151 and a heading of -16385.
            f.m_nHeading = int16_t(uint16_t(u(rng) * 65535.0f));
            f.m_eState = ZHFlowState::WALK;
        }
        // The lookup map is refreshed after the positions are overwritten, as it would otherwise
        // still describe where the instances stood before.
        m_pCrowd->UpdateLookupMap();
        ++m_pSystem->m_lFrameCount;
        m_pCrowd->VisibleUpdateBegin();
        // The records are thrown away; the pass is run for what it leaves in the crowd, between
        // the begin and end calls and ahead of UpdateBones.
        for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
            SFlowBoneInstance record{};
            m_pCrowd->m_apStates[ZHFlowState::WALK]->VisibleUpdate(*m_pCrowd, m_pCrowd->m_pInstances[i], record);
        }
        m_pCrowd->VisibleUpdateEnd();
        m_pCrowd->UpdateBones();
        // Segments across the map, the larger axis ending 0 to 0.15 into its cell.
        const float half = float(kSide) / 2.0f;
        for (int n = 0; n < kLines; ++n) {
            const bool alongX = u(rng) < 0.5f;
            const float a = 0.5f + u(rng) * float(kSide - 1);
            float b = a;
            // Whole cells are drawn until one starts at least 1 away from a. The end is then moved
            // just inside the edge the segment crosses: from a = 10.2 with a draw of 0.4, cell 20
            // ends at 20.06 and cell 4 at 4.94.
            while (std::fabs(b - a) < 1.0f)
                b = std::floor(u(rng) * float(kSide));
            b += b > a ? u(rng) * 0.15f : 1.0f - u(rng) * 0.15f;
            const float m0 = 0.5f + u(rng) * float(kSide - 1);
            // The sideways shift is at most the length along the main axis, so that axis stays the
            // larger one. As m0 is already within the limits, clamping can only shorten the shift.
            const float m1 = std::clamp(m0 + (u(rng) * 2.0f - 1.0f) * std::fabs(b - a), 0.5f, float(kSide) - 0.5f);
            const float p[2] = {alongX ? a : m0, alongX ? m0 : a}, q[2] = {alongX ? b : m1, alongX ? m1 : b};
            // Cells are 100 units wide with the map centred on the origin, so 20.06 becomes (20.06
            // - 16) * 100 = 406. Heights run from 10 to 190.
            m_Lines.push_back({{(p[0] - half) * 100.0f, (p[1] - half) * 100.0f, 10.0f + u(rng) * 180.0f},
                               {(q[0] - half) * 100.0f, (q[1] - half) * 100.0f, 10.0f + u(rng) * 180.0f}});
        }
        m_Ours.resize(kLines);
        m_Theirs.resize(kLines);
    }
    void Ours()
    {
        SRender render(m_Render);
        for (int n = 0; n < kLines; ++n) {
            // The fraction is reset for each pass, so that a hit from the previous one does not
            // carry over into this call.
            m_Ours[n].m_fFraction = 1.0f;
            m_Ours[n].m_pHit = m_pCrowd->LineColi(&m_Ours[n].m_fFraction, m_Lines[n].m_vStart, m_Lines[n].m_vEnd);
        }
        benchmark::DoNotOptimize(m_Ours.data());
    }
    void Reference()
    {
        SRender render(m_Render);
        for (int n = 0; n < kLines; ++n) {
            const float* s = m_Lines[n].m_vStart;
            const float* e = m_Lines[n].m_vEnd;
            SAnswer best{1.0f, nullptr};
            for (uint32_t i = 0; i < m_pCrowd->m_lInstanceCount; ++i) {
                ZHFlow::ZFlowInstance& f = m_pCrowd->m_pInstances[i];
                // A fresh zeroed record per instance keeps the previous person's bones from being
                // tested again when this one supplies none.
                SFlowBoneInstance record{};
                m_pCrowd->m_apStates[f.m_eState]->VisibleUpdate(*m_pCrowd, f, record);
                if (!record.m_pBones)
                    continue;
                float ls[3], le[3];
                for (int k = 0; k < 3; ++k) {
                    ls[k] = le[k] = 0.0f;
                    // Dot products with the axes turn the offset from the person into local
                    // coordinates. For k = 0 the row is 2, entries 6 to 8, which is the x axis; k
                    // = 2 uses entries 0 to 2, the z axis.
                    for (int j = 0; j < 3; ++j) {
                        // The matrix's rows are the z, y and x axes (the engine's order).
                        ls[k] += (s[j] - record.m_vPos[j]) * record.m_mMatrix[3 * (2 - k) + j];
                        le[k] += (e[j] - record.m_vPos[j]) * record.m_mMatrix[3 * (2 - k) + j];
                    }
                }
                // Moving and turning both ends alike keeps fractions along the segment unchanged,
                // so t can be compared between people. Only a value below 1 counts as a hit, and
                // the earlier instance keeps a tie.
                const float t = m_pCrowd->FlowInstanceLineColi(ls, le, f, record.m_pBones);
                if (t < best.m_fFraction)
                    best = {t, &f};
            }
            m_Theirs[n] = best;
        }
        benchmark::DoNotOptimize(m_Theirs.data());
    }
    // Hits, or -1 when an answer differs.
    int Same()
    {
        Ours();
        Reference();
        int hits = 0;
        for (int n = 0; n < kLines; ++n) {
            // The instance has to match exactly, while the fraction may differ by 1e-5 to allow
            // for rounding along two different routes.
            if (m_Ours[n].m_pHit != m_Theirs[n].m_pHit ||
                std::fabs(m_Ours[n].m_fFraction - m_Theirs[n].m_fFraction) > 1e-5f)
                return -1;
            hits += m_Ours[n].m_pHit != nullptr;
        }
        return hits;
    }

    struct SLine {
        float m_vStart[3], m_vEnd[3];
    };
    // A miss is a fraction of 1 with a null pointer; a hit points into the crowd's own instance
    // array and does not own it.
    struct SAnswer {
        float m_fFraction;
        ZHFlow::ZFlowInstance* m_pHit;
    };
    ZRenderBaseDll m_Render;
    std::vector<kvntest::SRawTrack> m_Tracks;
    std::string m_Static;
    ZHFlow* m_pCrowd = nullptr;
    std::vector<SLine> m_Lines;
    std::vector<SAnswer> m_Ours, m_Theirs;
};

void BM_CrowdLineTests(benchmark::State& state)
{
    // The library may call this function several times, so the scene is built once and kept for
    // the rest of the run.
    static SLineScene* s_pScene = new SLineScene();
    if (!s_pScene->m_pCrowd) {
        state.SkipWithError("the crowd was not made");
        return;
    }
    const int hits = s_pScene->Same();
    // One comparison catches both failures, as -1 is also below 2,500. The minimum keeps the
    // timing from being mostly about segments that hit nobody.
    if (hits < kLines / 4) {
        state.SkipWithError(hits < 0 ? "the walk and every instance answer differently" : "too few hits");
        return;
    }
    kvnbench::TimeAgainstReference(state, *s_pScene, double(kLines), "line");
    state.counters["hits"] = hits;
}
BENCHMARK(BM_CrowdLineTests)->UseManualTime();

}  // namespace
