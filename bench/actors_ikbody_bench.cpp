// The IK body's frame against the plain link object's: 500 IK bodies, each looping the same
// 40-frame ground animation as 500 plain link objects, with a facing target on a geom, a head
// target set every frame, an enabled hand target and a running link action, run through their
// class frame update (targets, layers, ground link); the reference is the plain link object's
// frame of the same bodies. Reported: ns per body for both and their ratio (IK / plain).
#include "bench/actorsbodies.h"
#include "engine/actors/iklnkobj.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kvnbench;

// A link action that goes on every frame.
class SKeepGoing : public ZLnkAction {
public:
    SKeepGoing() : ZLnkAction(1) {}
    bool Execute() override { return true; }
};

struct SScene : SBodyScene {
    SScene()
    {
        m_pTarget = static_cast<ZGROUP*>(m_pRoot->CreateGeom("t", ZGROUP::m_OldClassInfo.m_lKey, false));
        const float far[3] = {300.0f, 0.0f, 50.0f};
        m_pTarget->SetPos(far);
        for (int i = 0; i < kBodies; ++i) {
            m_Plain.push_back(MakeBody(ZLNKOBJ::m_OldClassInfo.m_lKey, i));
            auto* ik = static_cast<ZIKLNKOBJ*>(MakeBody(ZIKLNKOBJ::kClass, i));
            ik->SetFacingTarget(m_pTarget->GetRef(), 0.5f, nullptr);
            m_Bodies.push_back(ik);
        }
    }

    void Reference()
    {
        for (ZLNKOBJ* body : m_Plain)
            body->ClassFrameUpdate();
        benchmark::DoNotOptimize(m_Plain.data());
    }
    void Ours()
    {
        const float look[3] = {0.0f, 160.0f, -100.0f};
        for (ZIKLNKOBJ* body : m_Bodies) {
            body->SetHeadTarget(look, 1.0f);
            body->UpdateCurrentLnkAction();
            body->ClassFrameUpdate();
        }
        benchmark::DoNotOptimize(m_Bodies.data());
    }

    ZGROUP* m_pTarget = nullptr;
    std::vector<ZIKLNKOBJ*> m_Bodies;
    std::vector<ZLNKOBJ*> m_Plain;
};

SScene& Scene()
{
    static SScene* s_pScene = new SScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_IkBodyFrame(benchmark::State& state)
{
    // The bodies' actions come from the link-action pool: each run starts them and ends them.
    SScene& scene = Scene();
    for (ZIKLNKOBJ* body : scene.m_Bodies)
        body->RunLnkAction(ZLnkAction::Create<SKeepGoing>());
    TimeBodiesAgainstReference(state, scene);
    for (ZIKLNKOBJ* body : scene.m_Bodies)
        body->RemoveCurrentLnkAction();
}
BENCHMARK(BM_IkBodyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
