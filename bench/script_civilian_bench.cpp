// Civilians of the KVLIB module against their own native calls. "idle": 200 civilians idling at
// their places over 1,000 frames of 1/30 s, as in a level: the clock runs, animations exist and
// each stand lasts until its end message comes, 3 s after it began (the ends spread over the
// civilians). "idle, every animation missing": the same with every native answering 0, so each
// pass finds its stand missing and waits a frame (the degenerate case). "perception": one
// strange perception each, through the converter's dispatch, PerceptionReactionState and
// ReactToPerceivedEvent back to the idle. Every native is answered by a hook that records its
// row; the reference replays the recorded calls through the dispatcher (each with a cleared
// record, as an adapter builds it), answered by the same hook without recording. "ratio" is the
// civilians over the replay: what the scripts cost on top of the calls they make.
//
// Where the limit of 3x stands (Release, callgrind, instructions over three rounds): "idle"
// 254.4M against 8.0M (32x): each civilian frame is one resume of the civilian in the place idle's
// wait for its stand to end (it tests the end and waits a frame), 398 instructions (the run's
// entry and filing 156, the frame check 88, the check scope 22, the thread and frame lookups 15,
// the trace and mod hooks 18, the wait's own test 32), against the replay's 13 (0.1 native of
// 133 a frame): the one resume a frame the wait asks for bounds the idle at 30x, and the wait's
// own test alone is 2.4x. "every animation missing" 4,018M against 600M (6.7x). "perception"
// 135.0M against 17.7M over 2,000 perceptions (7.6x): 67.5k against 8.9k for the reaction's 51
// natives; the reaction is the dispatch, a change into PerceptionReactionState with its exit and
// enter functions, ReactToPerceivedEvent's rules, the change back and the idle's start (the idle
// behaviour, the stand by tension, the turn) run again; the heap's allocation and freeing of the
// frames, callee buffers and transition records those calls and changes take is 25.8k of it
// (38%), and without any of it the rest is still 4.7x.
#include "bench/benchgeomscene.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civilian.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCivilians = 200;
constexpr int kIdleFrames = 1000;

constexpr int kStandFrames = 90;  // 3 s at 30 frames a second

using SCvRecorded = const ScriptInterface*;
std::vector<SCvRecorded>* s_pRecording = nullptr;

// The natives a living idle needs answered; the others answer 0.
enum ECvBenchAnswer : uint8_t { kCvAnswerZero, kCvAnswerTime, kCvAnswerAnim, kCvAnswerHandle };
bool s_bLiving = true;      // false: every native answers 0
float s_fBenchNow = 0.0f;   // the level's clock
uint32_t s_lBenchHandle = 0;

ECvBenchAnswer CvBenchKind(const ScriptInterface* row)
{
    static std::unordered_map<const ScriptInterface*, ECvBenchAnswer> s_Kinds;
    auto it = s_Kinds.find(row);
    if (it != s_Kinds.end())
        return it->second;
    const char* n = row->m_pName ? row->m_pName : "";
    const ECvBenchAnswer kind = !std::strcmp(n, "Engine__Gettime")           ? kCvAnswerTime
                                : !std::strcmp(n, "Zlink__Getanim")          ? kCvAnswerAnim
                                : !std::strncmp(n, "Zlink__Playanim", 15)    ? kCvAnswerHandle
                                                                             : kCvAnswerZero;
    s_Kinds.emplace(row, kind);
    return kind;
}

// While a recording is on, the call is kept.
uint32_t CvBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    if (s_pRecording)
        s_pRecording->push_back(row);
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    if (!s_bLiving)
        return 1;
    switch (CvBenchKind(row)) {
    case kCvAnswerTime: call->m_fFloatResult = s_fBenchNow; break;
    case kCvAnswerAnim: call->m_lWordResult = 1; break;
    case kCvAnswerHandle: call->m_lWordResult = ++s_lBenchHandle; break;
    default: break;
    }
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

    // One frame: the clock runs on, the stands that began 3 s ago end, every civilian runs.
    void Frame()
    {
        s_fBenchNow += 1.0f / 30.0f;
        ++m_iFrame;
        // Without animations only a stand begun before (at the start-up) is ended.
        kvnbench::ScriptBenchEndAnimations(m_apCivilians, m_iFrame, s_bLiving ? kStandFrames : 1,
                                           [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim; });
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
    int m_iFrame = 0;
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
        s_bLiving = m_bLiving;
        s_pRecording = &m_Calls;
        for (int f = 0; f < kIdleFrames; ++f)
            Scene().Frame();
        s_pRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { Scene().Replay(m_Calls); }
    std::vector<SCvRecorded> m_Calls;
    bool m_bLiving = true;
};

struct SPerception {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_bLiving = false;  // as every native answers 0: the reaction runs through without waits
        s_pRecording = &m_Calls;
        Scene().Perceive();
        s_pRecording = nullptr;
        s_bLiving = true;
    }
    [[gnu::noinline]] void Reference() { Scene().Replay(m_Calls); }
    std::vector<SCvRecorded> m_Calls;
};

void CivilianIdle(benchmark::State& state, bool living)
{
    static SIdle s_Idle;
    s_Idle.m_bLiving = living;
    s_Idle.m_Calls.reserve(8u << 20);
    Scene();
    kvnbench::TimeAgainstReference(state, s_Idle, double(kCivilians) * kIdleFrames, "civilian frame");
    s_bLiving = true;
    state.counters["natives/frame"] = double(s_Idle.m_Calls.size()) / (double(kCivilians) * kIdleFrames);
}
// The degenerate case runs first: after it the living idle finds its stands again.
void BM_ScriptCivilianIdleEveryAnimationMissing(benchmark::State& state)
{
    CivilianIdle(state, false);
}
BENCHMARK(BM_ScriptCivilianIdleEveryAnimationMissing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptCivilianIdle(benchmark::State& state)
{
    CivilianIdle(state, true);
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
