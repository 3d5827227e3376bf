// The link object's frame: UpdateAnimationsAndGroundLink and the move of the parent group for 500
// bodies, each looping a 40-frame ground animation (uncompressed ground keys), against a
// reference that only composes the same ground deltas: per body it samples the same track at
// the same frame, forms R^-1 o G and carries a plain matrix and position by it. Reported: ns per
// body for both and their ratio (ours / reference).
#include "bench/actorsbodies.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace kvnbench;

struct SScene : SBodyScene {
    SScene()
    {
        for (int i = 0; i < kBodies; ++i) {
            m_Bodies.push_back(MakeBody(ZLNKOBJ::m_OldClassInfo.m_lKey, i));
            m_Ref.push_back({});
        }
    }

    // The reference: the same track at the same frames, composed and applied to a plain pose.
    struct SRefBody {
        float frame = 0.0f;
        float refQ[4] = {0, 0, 0, 1}, refP[3] = {};
        float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    };
    void Reference()
    {
        const Animation::Header* h = m_Manager.m_pEntries;
        const float end = float(kFrames - 1);
        for (SRefBody& r : m_Ref) {
            r.frame += kStep * 25.0f;
            if (r.frame > end)
                r.frame -= end;
            float q[4], p[3];
            h->GetGround(&m_Manager, r.frame, q, p, false);
            float inv[4], dq[4], d[3], dp[3];
            qneg(inv, r.refQ);
            qmul(dq, inv, q);
            for (int i = 0; i < 3; ++i)
                d[i] = p[i] - r.refP[i];
            qtran(dp, inv, d);
            std::memcpy(r.refQ, q, sizeof q);
            std::memcpy(r.refP, p, sizeof p);
            float dm[9], moved[3], turned[9];
            quattomat(dm, dq);
            vmmul(moved, dp, r.mat);
            for (int i = 0; i < 3; ++i)
                r.pos[i] += moved[i];
            mmmul(turned, dm, r.mat);
            std::memcpy(r.mat, turned, sizeof turned);
        }
        benchmark::DoNotOptimize(m_Ref.data());
    }
    void Ours()
    {
        for (ZLNKOBJ* body : m_Bodies)
            body->ClassFrameUpdate();
        benchmark::DoNotOptimize(m_Bodies.data());
    }

    std::vector<ZLNKOBJ*> m_Bodies;
    std::vector<SRefBody> m_Ref;
};

SScene& Scene()
{
    static SScene* s_pScene = new SScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GroundLinkFrame(benchmark::State& state)
{
    TimeBodiesAgainstReference(state, Scene());
}
BENCHMARK(BM_GroundLinkFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
