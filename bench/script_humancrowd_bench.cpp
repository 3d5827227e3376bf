// 200 people of the human class left idle for 1,000 frames under the engine's scheduler (at home,
// facing their direction, the relaxed stand again and again; the animation look-ups answered
// with an id, the plays with a handle whose end comes 3 s later, every other native running its
// real body on a plain geom), against 200 threads of
// the test module that call an empty function and sleep 0, under a scheduler of their own.
// "ratio" is the crowd's frames over the reference frames; "us/person-frame" the crowd's time
// per person and frame; "worst run/budget" the costliest single run of a person after the
// starts, on the test clock, against the run's budget.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "scripts/library/human/human.h"
#include "tests/support/runbudgetclock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCrowdPeople = 200;
constexpr int kCrowdFrames = 1000;
constexpr int32_t kCrowdTicks = 34;

constexpr int kCrowdAnimFrames = 90;  // 3 s at 30 frames a second

enum EHcBenchAnswer : uint8_t { kHcAnswerBody, kHcAnswerAnim, kHcAnswerHandle };
constexpr std::pair<const char*, EHcBenchAnswer> kHcBenchRows[] = {
    {"Zlink__Getanim", kHcAnswerAnim},
    {"Zlink__Playanimsegment", kHcAnswerHandle},
    {"Zlink__Playaniminterpolated", kHcAnswerHandle},
};
uint32_t s_lHcBenchHandle = 0;

// The animation rows are answered (an id, a new handle); every other row runs its real body.
uint32_t HcBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EHcBenchAnswer> s_Kinds;
    switch (kvnbench::ScriptRowKind(s_Kinds, row, kHcBenchRows, kHcAnswerBody)) {
    case kHcAnswerAnim: call->m_lWordResult = 17; return 1;
    case kHcAnswerHandle: call->m_lWordResult = ++s_lHcBenchHandle; return 1;
    default: return 0;
    }
}

struct SHumanCrowdScene : SBenchGeomScene {
    ~SHumanCrowdScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SHumanCrowdScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        // The clock that measures the runs replaces the scene's.
        m_pClock = new kvntest::RunBudgetClock();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(32u << 20);
        g_pScriptCallHook = &HcBenchAnswer;
        Alllevels_Human_Initialize();
        for (int i = 0; i < kCrowdPeople; ++i) {
            m_Crowd.push_back(kvnbench::ScriptBenchStart(&m_CrowdScheduler, Geom("Person"), "alllevels_human", {}));
            m_Reference.push_back(
                kvnbench::ScriptBenchStart(&m_ReferenceScheduler, Geom("Sleeper"), "kvlib_callsleeper", {}));
        }
        // Everyone started: the crowd's starts resolve the class's animations over a few frames.
        Frames(&m_CrowdScheduler, 10);
        Frames(&m_ReferenceScheduler, 10);
        // A new instance keeps running after a sleep 0 until its first state change: the
        // reference threads run one call, return and sleep 0 a run.
        for (ZScriptC* s : m_Reference)
            s->m_pInfo->m_pRoot->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kKeepRunning);
        m_pClock->m_lWorst = 0;
    }

    ZGEOM* Geom(const char* name) { return m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false); }

    // Frames of one scheduler; the crowd's animations end 3 s after they began.
    void Frames(ZScheduledUpdate* scheduler, int n)
    {
        ZScheduledUpdate::s_pScheduler = scheduler;
        for (int f = 0; f < n; ++f) {
            if (scheduler == &m_CrowdScheduler)
                kvnbench::ScriptBenchEndAnimations(m_Crowd, ++m_iCrowdFrame, kCrowdAnimFrames, [](ZScriptC* s) {
                    return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim;
                });
            m_iTicks += kCrowdTicks;
            m_pClock->SetTime(m_iTicks);
            m_pClock->m_fDeltaFrameTime = float(kCrowdTicks) / 1024.0f;
            scheduler->ScheduleEvents();
        }
    }

    [[gnu::noinline]] void Ours() { Frames(&m_CrowdScheduler, kCrowdFrames); }
    [[gnu::noinline]] void Reference() { Frames(&m_ReferenceScheduler, kCrowdFrames); }

    kvntest::RunBudgetClock* m_pClock = nullptr;
    ZScheduledUpdate m_CrowdScheduler;
    ZScheduledUpdate m_ReferenceScheduler;
    std::vector<ZScriptC*> m_Crowd;
    std::vector<ZScriptC*> m_Reference;
    int32_t m_iTicks = 10 * 1024;
    int m_iCrowdFrame = 0;
};

void BM_ScriptHumanCrowd(benchmark::State& state)
{
    SHumanCrowdScene& s_Scene = kvnbench::BenchScene<SHumanCrowdScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, double(kCrowdFrames) * kCrowdPeople, "person-frame");
    state.counters["us/person-frame"] = state.counters["ns/person-frame"] / 1000.0;
    // The worst run of the measured frames (the reference's sleepers run far below it).
    state.counters["worst run/budget"] =
        double(s_Scene.m_pClock->m_lWorst) / double(kvntest::RunBudgetClock::kRunBudget);
}
BENCHMARK(BM_ScriptHumanCrowd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
