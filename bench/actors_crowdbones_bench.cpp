// The crowd's shared bone sets for 800 drawn walkers: each asks its controller for the set of its
// state, mode and variant, and the flip computes each drawn set once (8 variants x 2 modes of a
// nine-bone, 30-frame walk). Measured against interpolating every walker's own bone set at the
// same frame, in the same iteration; the sets are checked equal before timing. Reported: ns per
// walker for both and their ratio (ours / per-walker interpolation).
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "game/actors/hflowanim.h"
#include "tests/support/rawbonesblock.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWalkers = 800;

struct SBonesScene : SBenchGeomScene {
    SBonesScene() : SBenchGeomScene(64, 1u << 20, 0x28000, 1u << 20)
    {
        m_pSystem->SRand(107, __FILE__, __LINE__);
        std::vector<int16_t> keys;
        for (int f = 0; f < 30; ++f)
            for (int b = 0; b < 9; ++b)
                keys.insert(keys.end(), {int16_t(f * 7 + b), int16_t(b * 11), int16_t(f), int16_t(1000 * (f % 5)),
                                         int16_t(900 * b), int16_t(-300 * f % 7000), 30000});
        m_Block = kvntest::RawBonesBlock({kvntest::RawTrack("Walk", 30, 9, 1, 1.0f / 30.0f, 90.0f, keys),
                                          kvntest::RawTrack("Drunk_Walk", 30, 9, 1, 1.0f / 30.0f, 60.0f, keys)});
        m_pControl = new ZAnimBufferControler(nullptr, reinterpret_cast<const uint8_t*>(m_Block.data()), &m_Pool);
        m_pControl->Init(g_M06AnimSubsetLists);
        m_pControl->Update(0.37f);
        for (int i = 0; i < kWalkers; ++i)
            m_aHistory[i] = {0, ZHFlowState::WALK, uint8_t(i & 7), Mode(i)};
        m_Own.resize(size_t(kWalkers) * kHFlowBoneSetFloats);
    }
    static uint8_t Mode(int i) { return uint8_t((i / 8) % 3 == 2 ? 2 : 0); }
    void Ours()
    {
        m_pControl->ResetBones();
        m_Pool.Reset();
        for (int i = 0; i < kWalkers; ++i)
            m_apDrawn[i] = m_pControl->GetBones(ZHFlowState::WALK, Mode(i), i & 7, &m_aHistory[i]);
        m_pControl->UpdateBones(++m_lFrame);
    }
    void Reference()
    {
        for (int i = 0; i < kWalkers; ++i) {
            const ZAnimBufferControler::ZAnimBuffer::ZAnimMode* m = m_pControl->Mode(ZHFlowState::WALK, Mode(i), i & 7);
            m_pControl->m_Header.GetAnim(m->m_pActive->m_nAnim)
                .CalculateInterpolatedBones(&m_Own[size_t(i) * kHFlowBoneSetFloats],
                                            m->GetActiveFrameNumber(m_pControl->m_Header));
        }
        benchmark::DoNotOptimize(m_Own.data());
    }
    bool Same()
    {
        Ours();
        Reference();
        for (int i = 0; i < kWalkers; ++i)
            if (std::memcmp(m_apDrawn[i], &m_Own[size_t(i) * kHFlowBoneSetFloats], 4 * kHFlowBoneSetFloats) != 0)
                return false;
        return true;
    }

    std::string m_Block;
    ZBonesAlloc m_Pool;
    ZAnimBufferControler* m_pControl = nullptr;
    ZHFlow::ZAnimHistory m_aHistory[kWalkers];
    const float* m_apDrawn[kWalkers] = {};
    std::vector<float> m_Own;
    uint32_t m_lFrame = 0;
};

void BM_CrowdSharedBones(benchmark::State& state)
{
    static SBonesScene* s_pScene = new SBonesScene();
    if (!s_pScene->Same()) {
        state.SkipWithError("the shared sets differ from the walkers' own");
        return;
    }
    kvnbench::TimeAgainstReference(state, *s_pScene, double(kWalkers), "walker");
}
BENCHMARK(BM_CrowdSharedBones)->UseManualTime();

}  // namespace
