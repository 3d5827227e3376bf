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
// Where the limit of 3x stands (Release, callgrind collecting only inside the timed calls,
// instructions over all rounds; the figures before the heap's trace and free-check hooks, the
// red-zone switch and the converter's import table were tested inline, in brackets). The engine's
// path is SchedUpdate's entry and its loop around every function run with its cycle-counter reads,
// less the functions it runs (these civilians are resumed directly, without the scheduler's lists).
// "idle" 161.9M against 6.3M (25.5x; 165.0M, 26.0x): each civilian frame is one resume of the
// civilian in the place idle's wait for its stand to end (it tests the end and waits a frame),
// 600,000 resumes running 655,080 functions; the engine's path is 117.2M, 195 a resume, against the
// replay's 10.6 a civilian frame (0.1 native of 133): the one resume a frame the wait asks for
// bounds the idle at (6.3M + 117.2M) / 6.3M = 19.5x. Above it (parts counted before these cuts):
// the wait's own test (20.3M with its natives, 34 a resume), the frame loop of the bench 11.0M and
// the stands' ends delivered, 2.6M. "every animation missing" 2,030M against 432M (4.70x; 2,088M,
// 4.84x): 600,000 resumes, each one pass of the place idle (the walk-or-stay test, the turn to the
// place's direction, the stand by tension with the idle behaviour and the segment it plays, each
// found missing, then a frame's wait), 9 function runs and 10 natives a resume; the replay is 720 a
// resume (72 a native); the engine's path 727M, 1,212 a resume, bounds it at 2.68x. The rest, 871M
// (1,452 a resume), is what those steps cost: the functions' own code 306M (510 a resume), their
// three callee buffers taken, zeroed and given back 263M (146 a buffer), the runtime's calls,
// returns and time-out checks 222M (370), the natives' adapters 172M (29 a native), the recording
// of each call 36M, the bench's frame 16M. "perception" 44.9M against 7.3M (6.11x; 71.1M against
// 14.1M, 5.04x, when the first round also made the scene and the replay answered as a living scene,
// not as the recorded calls were answered): the reaction's 51 natives; the reaction is the
// dispatch, a change into PerceptionReactionState with its exit and enter functions,
// ReactToPerceivedEvent's rules, the change back and the idle's start (the idle behaviour, the
// stand by tension, the turn) run again; 8,000 resumes, engine's path 15.2M (1,894 a resume), which
// alone bounds it at (7.3M + 15.2M) / 7.3M = 3.06x, so the limit of 3x cannot hold for it. Above
// the bound: the callee buffers 7.9M, the runtime's calls, returns, transitions and time-out checks
// 6.5M, the functions' own code 6.4M, the adapters 2.9M.
//
// "lock-pick rounds" and "trespass warning": 50 civilians each, over 1,000 frames of 1/60 s, run as
// the scheduler runs them (only when their waits are over), every move arriving the frame after it
// was asked for. The rounds 27.4M against 2.9M (9.48x; 27.8M, 9.62x): 30,205 resumes running 62,181
// functions, 0.89 natives a resume; engine's path 9.3M, 309 a resume, bound 4.23x, so the limit of
// 3x cannot hold for them. The trespass warning 23.8M against 3.65M (6.52x; 24.1M, 6.61x): 10,916
// resumes running 36,199 functions, 3.2 natives a resume; engine's path 5.4M, 492 a resume, bound
// 2.47x. Above the bound (14.8M): the bench's frame 8.9M (54 a civilian frame: the clips' ends and
// the arrivals looked for and delivered, the wakes tested), the functions' own code 3.2M (both
// loops turn to the player on every pass, each 0.2 s, each 0.25 s), the callee buffers 1.4M, the
// adapters 1.0M and the runtime's calls and returns 0.8M.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCivilians = 200;
constexpr int kIdleFrames = 1000;

constexpr int kStandFrames = 90;  // 3 s at 30 frames a second

using SCvRecorded = const ScriptInterface*;
std::vector<SCvRecorded>* s_pRecording = nullptr;

// The natives a living idle needs answered; the others answer 0. In the threat loops the player
// also stands in sight, picking the door kCvBenchDoor (its status 1: closed, neither open nor
// broken) or trespassing, 50 from where he was seen, 100 from that door and kThreatDistance from
// each civilian.
enum ECvBenchAnswer : uint8_t {
    kCvAnswerZero,
    kCvAnswerTime,
    kCvAnswerAnim,
    kCvAnswerHandle,
    kCvAnswerYes,
    kCvAnswerDoor,
    kCvAnswerToPosition,
    kCvAnswerBetween,
    kCvAnswerToObject
};
bool s_bLiving = true;      // false: every native answers 0
bool s_bThreat = false;     // the player is seen picking the door or trespassing
float s_fBenchNow = 0.0f;   // the level's clock
uint32_t s_lBenchHandle = 0;
constexpr uint32_t kCvBenchDoor = 0x4343;
// Within 300 of a trespass warner: it stands tense and watches him, the loop's every pass.
constexpr float kThreatDistance = 250.0f;

ECvBenchAnswer CvBenchKind(const ScriptInterface* row)
{
    static std::unordered_map<const ScriptInterface*, ECvBenchAnswer> s_Kinds;
    auto it = s_Kinds.find(row);
    if (it != s_Kinds.end())
        return it->second;
    const char* n = row->m_pName ? row->m_pName : "";
    static const std::pair<const char*, ECvBenchAnswer> kThreatRows[] = {
        {"Ztk3Actor__Isteskervisible", kCvAnswerYes},          {"Silevelcontrol__Isteskerlockpicking", kCvAnswerYes},
        {"Silevelcontrol__Isteskertrespassing", kCvAnswerYes}, {"Scene__Getdoorstatus", kCvAnswerYes},
        {"Silevelcontrol__Getdoorpickedbytk", kCvAnswerDoor},  {"Zgeom__Getdistancetopos", kCvAnswerToPosition},
        {"Scene__Getdistancebetweenobjects", kCvAnswerBetween}, {"Zgeom__Getdistancetoobject", kCvAnswerToObject},
        {"Zactor__Movetolocationq", kCvAnswerYes}, {"Zactor__Movetoposq", kCvAnswerYes}};
    const ECvBenchAnswer kind = !std::strcmp(n, "Engine__Gettime")           ? kCvAnswerTime
                                : !std::strcmp(n, "Zlink__Getanim")          ? kCvAnswerAnim
                                : !std::strncmp(n, "Zlink__Playanim", 15)    ? kCvAnswerHandle
                                                                             : kCvAnswerZero;
    if (kind == kCvAnswerZero) {
        for (const auto& r : kThreatRows) {
            if (!std::strcmp(n, r.first)) {
                s_Kinds.emplace(row, r.second);
                return r.second;
            }
        }
    }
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
    case kCvAnswerYes: call->m_lWordResult = s_bThreat ? 1 : 0; break;
    case kCvAnswerDoor: call->m_lWordResult = s_bThreat ? kCvBenchDoor : 0; break;
    case kCvAnswerToPosition: call->m_fFloatResult = s_bThreat ? 50.0f : 0.0f; break;
    case kCvAnswerBetween: call->m_fFloatResult = s_bThreat ? 100.0f : 0.0f; break;
    case kCvAnswerToObject: call->m_fFloatResult = s_bThreat ? kThreatDistance : 0.0f; break;
    default: break;
    }
    return 1;
}

struct SCivilianScene : SBenchGeomScene {
    ~SCivilianScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SCivilianScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &CvBenchAnswer;
        for (int i = 0; i < kCivilians; ++i)
            m_apCivilians.push_back(NewCivilian());
    }

    // A civilian started and past its root state into its idle.
    ZScriptC* NewCivilian()
    {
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
        return script;
    }

    // One frame of `step` s: the clock runs on, the stands that began 3 s ago end, every civilian
    // of `all` runs.
    void Frame(const std::vector<ZScriptC*>& all, float step)
    {
        s_fBenchNow += step;
        ++m_iFrame;
        // Without animations only a stand begun before (at the start-up) is ended.
        kvnbench::ScriptBenchEndAnimations(all, m_iFrame, s_bLiving ? kStandFrames : 1,
                                           [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim; });
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    void Frame() { Frame(m_apCivilians, 1.0f / 30.0f); }
    // As Frame, but a civilian runs only once its wait is over, as the scheduler wakes it (its
    // time in `wake`, in the scheduler's 1/1024 s), or when a message made it runnable.
    void PacedFrame(const std::vector<ZScriptC*>& all, std::vector<int64_t>& wake, float step)
    {
        s_fBenchNow += step;
        ++m_iFrame;
        const auto now = static_cast<int64_t>(s_fBenchNow * 1024.0f);
        // The waited animation and the idle's segment both last 3 s.
        kvnbench::ScriptBenchEndAnimations(all, m_iFrame, kStandFrames,
                                           [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim; });
        kvnbench::ScriptBenchEndAnimations(all, m_iFrame, kStandFrames,
                                           [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hIdleAnim; });
        // A move asked for last frame has arrived.
        for (ZScriptC* c : all) {
            if (PcVars(c->m_pInfo->m_pRoot)->m_lPathStatus == 0)
                c->Command(kScriptMsg_pathfinished, nullptr);
        }
        for (size_t i = 0; i < all.size(); ++i) {
            ZScheduledEvent* thread = all[i]->m_pScheduled;
            if (thread->m_tSleep != 0 && now < wake[i])
                continue;
            all[i]->SchedUpdate();
            ++m_iPacedRuns;
            const int32_t sleep = thread->m_tSleep;
            // A wait for the next frame ends at the next frame; a stopped or ended one never.
            if (sleep > 0)
                wake[i] = now + sleep;
            else if (sleep == 0 || sleep == ZScheduledEvent::kNextFrame)
                wake[i] = now;
            else
                wake[i] = INT64_MAX;
        }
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
    int64_t m_iPacedRuns = 0;  // the civilians' runs in paced frames
};

SCivilianScene& Scene()
{
    SCivilianScene& s_Scene = kvnbench::BenchScene<SCivilianScene>();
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
    // Answered as the recorded calls were: every native 0.
    [[gnu::noinline]] void Reference()
    {
        s_bLiving = false;
        Scene().Replay(m_Calls);
        s_bLiving = true;
    }
    std::vector<SCvRecorded> m_Calls;
};

// 50 fresh civilians a round, each seeing the player at the suspicious level: picking the door
// (all of them in the lock-pick rounds) or trespassing (each a trespass warner: the token is given
// to each in turn, as though each were the module's only warner). Their start is made before the
// timing; what is timed is the 1,000 frames of 1/60 s that follow.
constexpr int kThreatCivilians = 50;
constexpr int kThreatFrames = 1000;

struct SThreatLoop {
    void Prepare()
    {
        s_bLiving = true;
        s_bThreat = true;
        // The last round's batch ends: its threads (a warner's fork too) go back to the pool,
        // their memory to the heap.
        for (ZScriptC* c : m_apBatch)
            kvnbench::DeleteEventAndThreads(c);
        m_apBatch.clear();
        PerceptionRecord r{};
        r.m_lKind = m_bLockpicking ? SeenTesker : SeenInUnallowedZone;
        r.m_lLevel = Suspicious;
        r.m_rSource = m_bLockpicking ? 0x4242 : 0;
        r.m_lReason = m_bLockpicking ? ReasonLockpicking : ReasonUnallowedZone;
        r.m_lSuit = 6;
        for (int i = 0; i < kThreatCivilians; ++i) {
            ZScriptC* c = Scene().NewCivilian();
            _ScriptState* root = c->m_pInfo->m_pRoot;
            if (!m_bLockpicking) {
                CvVars(root)->m_nCivilianFlags |= kCvWarnsTrespassers;
                CivilianInUse()->m_Statics.savedTrespassWarner = 0;
            }
            SPerceptionconverterVars* pc = PcVars(root);
            pc->m_StoredPerception = r;
            SPcRecordArgs args{&pc->m_StoredPerception};
            PcCallSlot<PcReactToSuspiciousPerception>(root, args);
            for (int n = 0; n < 2; ++n)
                c->SchedUpdate();
            m_apBatch.push_back(c);
        }
        m_Wake.assign(m_apBatch.size(), 0);
    }
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_pRecording = &m_Calls;
        m_iRunsBefore = Scene().m_iPacedRuns;
        for (int f = 0; f < kThreatFrames; ++f)
            Scene().PacedFrame(m_apBatch, m_Wake, 1.0f / 60.0f);
        s_pRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { Scene().Replay(m_Calls); }
    // How many of the batch are in `state` now.
    int In(const _STATECONTROLLER* state) const
    {
        int n = 0;
        for (ZScriptC* c : m_apBatch)
            n += c->m_pInfo->m_pRoot->m_pCurrent == state ? 1 : 0;
        return n;
    }
    std::vector<ZScriptC*> m_apBatch;
    std::vector<int64_t> m_Wake;
    int64_t m_iRunsBefore = 0;
    std::vector<SCvRecorded> m_Calls;
    bool m_bLockpicking = true;
};

// Times `frames` frames of `civilians` civilians against their replay, with the natives a frame.
template <class TLoop>
void CvTimeFrames(benchmark::State& state, TLoop& loop, int civilians, int frames, size_t calls)
{
    loop.m_Calls.reserve(calls);
    Scene();
    kvnbench::TimeAgainstReference(state, loop, double(civilians) * frames, "civilian frame");
    state.counters["natives/frame"] = double(loop.m_Calls.size()) / (double(civilians) * frames);
}

void BM_ScriptCivilianThreat(benchmark::State& state, bool lockpicking)
{
    SThreatLoop& s_Loop = kvnbench::BenchScene<SThreatLoop>();
    s_Loop.m_bLockpicking = lockpicking;
    CvTimeFrames(state, s_Loop, kThreatCivilians, kThreatFrames, 4u << 20);
    // The runs of one civilian over the last round's frames: how often its waits ended.
    state.counters["runs/civilian"] = double(Scene().m_iPacedRuns - s_Loop.m_iRunsBefore) / kThreatCivilians;
    // Where the last batch ended: still in its loop's state, or hiding.
    state.counters["in loop at end"] =
        s_Loop.In(CvState(lockpicking ? kCv_WarnAboutLockpickingState : kCv_ProtectDoorState));
    state.counters["hiding at end"] = s_Loop.In(HmState(kHm_HideFromThreatState));
    s_bThreat = false;
}

void CivilianIdle(benchmark::State& state, bool living)
{
    SIdle& s_Idle = kvnbench::BenchScene<SIdle>();
    s_Idle.m_bLiving = living;
    CvTimeFrames(state, s_Idle, kCivilians, kIdleFrames, 8u << 20);
    s_bLiving = true;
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
    SPerception& s_Perception = kvnbench::BenchScene<SPerception>();
    Scene();  // the scene and its 200 civilians are made before the timing, not in the first round
    kvnbench::TimeAgainstReference(state, s_Perception, kCivilians, "perception");
    state.counters["natives/perception"] = double(s_Perception.m_Calls.size()) / kCivilians;
}
BENCHMARK(BM_ScriptCivilianPerception)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The lock-pick rounds: the rounds of 3.5 s, the fourth ending in hiding at 14 s of the 16.7. The
// trespass warning: the tense watch of a player within 300, a pass every 0.25 s, and the
// warnings at 0 and 10 s.
BENCHMARK_CAPTURE(BM_ScriptCivilianThreat, LockpickRounds, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScriptCivilianThreat, TrespassWarning, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
