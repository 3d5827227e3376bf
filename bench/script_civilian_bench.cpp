// Civilians of the KVLIB module against their own native calls. "idle": 200 civilians idling at
// their places over 1,000 frames; "perception": one strange perception each, through the
// converter's dispatch, PerceptionReactionState and ReactToPerceivedEvent back to the idle. Every
// native is answered by a hook that records its row; the reference replays the recorded calls
// through the dispatcher (each with a cleared record, as an adapter builds it), answered by the
// same hook without recording. "ratio" is
// the civilians over the replay: what the scripts cost on top of the calls they make.
#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "scripts/library/civilian/civilian.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCivilians = 200;
constexpr int kIdleFrames = 1000;

using SCvRecorded = const ScriptInterface*;
std::vector<SCvRecorded>* s_pRecording = nullptr;

// Every native answers 0 (no path follower, at its place, every animation missing); while a
// recording is on, the call is kept.
uint32_t CvBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    if (s_pRecording)
        s_pRecording->push_back(row);
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    return 1;
}

struct SCivilianScene : SBenchGeomScene {
    SCivilianScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &CvBenchAnswer;
        for (int i = 0; i < kCivilians; ++i) {
            ZGEOM* geom = m_pRoot->CreateGeom("Civilian", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
            geom->AttachEvent(*script);
            script->m_pClass = ZScriptC::FindScript("alllevels_civilian");
            script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
            script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
            script->Init2();
            for (int n = 0; n < 30 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
                script->SchedUpdate();
            for (int n = 0; n < 3; ++n)
                script->SchedUpdate();
            m_apCivilians.push_back(script);
        }
    }

    void Frame()
    {
        for (ZScriptC* s : m_apCivilians)
            s->SchedUpdate();
    }
    void Perceive()
    {
        PerceptionRecord r{};
        r.m_lKind = SeenSuspiciousMovement;
        r.m_lLevel = Strange;
        r.m_rSource = 0x4242;
        for (ZScriptC* s : m_apCivilians) {
            SPerceptionconverterVars* pc = PcVars(s->m_pInfo->m_pRoot);
            pc->m_StoredPerception = r;
            SPcRecordArgs args{&pc->m_StoredPerception};
            PcCallSlot<PcReactToStrangePerception>(s->m_pInfo->m_pRoot, args);
            for (int n = 0; n < 4; ++n)
                s->SchedUpdate();
        }
    }
    void Replay(const std::vector<SCvRecorded>& calls)
    {
        ScriptCall call;
        for (SCvRecorded row : calls) {
            ScriptCallClear(call);
            ScriptDispatch(row, &call);
        }
    }

    std::vector<ZScriptC*> m_apCivilians;
};

SCivilianScene& Scene()
{
    static SCivilianScene s_Scene;
    return s_Scene;
}

struct SIdle {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_pRecording = &m_Calls;
        for (int f = 0; f < kIdleFrames; ++f)
            Scene().Frame();
        s_pRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { Scene().Replay(m_Calls); }
    std::vector<SCvRecorded> m_Calls;
};

struct SPerception {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_pRecording = &m_Calls;
        Scene().Perceive();
        s_pRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { Scene().Replay(m_Calls); }
    std::vector<SCvRecorded> m_Calls;
};

void BM_ScriptCivilianIdle(benchmark::State& state)
{
    static SIdle s_Idle;
    s_Idle.m_Calls.reserve(8u << 20);
    kvnbench::TimeAgainstReference(state, s_Idle, double(kCivilians) * kIdleFrames, "civilian frame");
    state.counters["natives/frame"] = double(s_Idle.m_Calls.size()) / (double(kCivilians) * kIdleFrames);
}
BENCHMARK(BM_ScriptCivilianIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptCivilianPerception(benchmark::State& state)
{
    static SPerception s_Perception;
    kvnbench::TimeAgainstReference(state, s_Perception, kCivilians, "perception");
    state.counters["natives/perception"] = double(s_Perception.m_Calls.size()) / kCivilians;
}
BENCHMARK(BM_ScriptCivilianPerception)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
