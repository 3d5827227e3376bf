// 200 people of the human class left idle for 1,000 frames under the engine's scheduler (at home,
// facing their direction, the relaxed stand again and again; the animation look-ups answered
// with an id, every other native running its real body on a plain geom), against 200 threads of
// the test module that call an empty function and sleep 0, under a scheduler of their own.
// "ratio" is the crowd's frames over the reference frames; "us/person-frame" the crowd's time
// per person and frame; "worst run/budget" the costliest single run of a person after the
// starts, on the test clock, against the run's budget.
#include "bench/benchgeomscene.h"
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
#include <vector>

namespace {

constexpr int kCrowdPeople = 200;
constexpr int kCrowdFrames = 1000;
constexpr int32_t kCrowdTicks = 34;

const ScriptInterface* s_pCrowdAnimRow = nullptr;
uint32_t CrowdAnswerAnims(const ScriptInterface* row, ScriptCall* call)
{
    if (row != s_pCrowdAnimRow) {
        if (s_pCrowdAnimRow || std::strcmp(row->m_pName, "Zlink__Getanim") != 0)
            return 0;
        s_pCrowdAnimRow = row;
    }
    call->m_lWordResult = 17;
    return 1;
}

struct SHumanCrowdScene : SBenchGeomScene {
    SHumanCrowdScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        // The clock that measures the runs replaces the scene's.
        m_pClock = new kvntest::RunBudgetClock();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(32u << 20);
        g_pScriptCallHook = &CrowdAnswerAnims;
        Alllevels_Human_Initialize();
        for (int i = 0; i < kCrowdPeople; ++i) {
            m_Crowd.push_back(Make(&m_CrowdScheduler, "alllevels_human", "Person"));
            m_Reference.push_back(Make(&m_ReferenceScheduler, "kvlib_callsleeper", "Sleeper"));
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

    ZScriptC* Make(ZScheduledUpdate* scheduler, const char* cls, const char* name)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_eStatus = ZEventBase::eStatusRunning;
        script->m_pClass = ZScriptC::FindScript(cls);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        scheduler->m_RunLists[0].Insert(script->m_pScheduled);
        return script;
    }

    void Frames(ZScheduledUpdate* scheduler, int n)
    {
        ZScheduledUpdate::s_pScheduler = scheduler;
        for (int f = 0; f < n; ++f) {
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
};

void BM_ScriptHumanCrowd(benchmark::State& state)
{
    static SHumanCrowdScene s_Scene;
    kvnbench::TimeAgainstReference(state, s_Scene, double(kCrowdFrames) * kCrowdPeople, "person-frame");
    state.counters["us/person-frame"] = state.counters["ns/person-frame"] / 1000.0;
    // The worst run of the measured frames (the reference's sleepers run far below it).
    state.counters["worst run/budget"] =
        double(s_Scene.m_pClock->m_lWorst) / double(kvntest::RunBudgetClock::kRunBudget);
}
BENCHMARK(BM_ScriptHumanCrowd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
