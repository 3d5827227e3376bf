// The scheduled runs of a frame over 500 script instances of the test module's protocol class
// whose every run resumes a nested call, returns twice and calls again down to a sleep 0, against
// the same runs over 500 idle script threads (their run function only sleeps 0). "ratio" is the
// working frame over the idle one; the counter gives nanoseconds per run.
#include "bench/benchteardown.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "scripts/kvtest/scriptprotomodule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using ScriptBenchClock = std::chrono::steady_clock;
constexpr int kScriptBenchInstances = 500;
constexpr uint32_t kScriptBenchHeapBytes = 4u << 20;

struct SScriptBenchScene {
    SScriptBenchScene()
    {
        m_pSystem = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pEvents = new ZEventBuffer(4u << 20);
        ScriptEngine::AttachSceneScripts("KVTEST");
        // KVTEST's heap holds a few test instances; a thousand need a larger one (its
        // Initialize functions keep nothing on the heap, so the heap can be made anew here).
        ScriptHeapCreate(kScriptBenchHeapBytes);
        KvProto::Reset();
        // The programs are read at each run: the working half calls, the idle half sleeps.
        m_Working = Make(KvProto::kCall);
        m_Idle = Make(KvProto::kSleep);
        Frame(m_Working, KvProto::kCall);
        Frame(m_Idle, KvProto::kSleep);
    }
    ~SScriptBenchScene()
    {
        kvnbench::DeleteEventsAndThreads(m_pEvents);
        kvnbench::DetachScripts();
        delete m_pEvents;
        delete m_pDb;
        delete m_pSystem;
    }

    static std::vector<ZScriptC*> Make(KvProto::EOp op)
    {
        std::vector<ZScriptC*> out;
        for (int i = 0; i < kScriptBenchInstances; ++i) {
            auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
            script->m_pClass = &KvProto::g_Class;
            script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, 0);
            script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
            script->Init2();
            out.push_back(script);
        }
        (void)op;
        return out;
    }

    static void Frame(std::vector<ZScriptC*>& scripts, KvProto::EOp op)
    {
        KvProto::g_aSteps[0] = {op, 0.0f, nullptr, 0};
        KvProto::g_aSteps[1] = {KvProto::kRepeat, 0.0f, nullptr, 0};
        KvProto::g_iSteps = 2;
        for (ZScriptC* s : scripts)
            s->SchedUpdate();
        KvProto::g_iNotes = 0;
    }

    // Kept apart (not inlined) so that a profile tells the two halves.
    [[gnu::noinline]] static void WorkingFrame(std::vector<ZScriptC*>& scripts) { Frame(scripts, KvProto::kCall); }
    [[gnu::noinline]] static void IdleFrame(std::vector<ZScriptC*>& scripts) { Frame(scripts, KvProto::kSleep); }

    kvntest::TestSysInterface* m_pSystem = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
    ZEventBuffer* m_pEvents = nullptr;
    std::vector<ZScriptC*> m_Working;
    std::vector<ZScriptC*> m_Idle;
};

void BM_ScriptRuntimeFrame(benchmark::State& state)
{
    SScriptBenchScene scene;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = ScriptBenchClock::now();
        SScriptBenchScene::WorkingFrame(scene.m_Working);
        double t = std::chrono::duration<double>(ScriptBenchClock::now() - start).count();
        state.SetIterationTime(t);
        ours += t;
        start = ScriptBenchClock::now();
        SScriptBenchScene::IdleFrame(scene.m_Idle);
        reference += std::chrono::duration<double>(ScriptBenchClock::now() - start).count();
    }
    state.counters["ratio"] = ours / reference;
    state.counters["ns_per_run"] = ours * 1e9 / (static_cast<double>(state.iterations()) * kScriptBenchInstances);
}
BENCHMARK(BM_ScriptRuntimeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
