// Guards of the KVLIB module answering a trespasser, against their own native calls: one guard
// takes the answer (the warnings, then the threat every round) and 19 shadow him, over 1,000
// frames of 1/30 s with the player staying in the zone, seen, 350 away. Each guard runs once a
// frame; a move arrives and a clip ends at the next frame. Every native is answered by a hook
// that records its row; the reference replays the recorded calls through the dispatcher (each
// with a cleared record, as an adapter builds it), answered by the same hook without recording.
// "ratio" is the guards over the replay: what the scripts cost on top of the calls they make.
//
// Where the limit of 3x stands (Release, callgrind collecting only inside the timed calls,
// instructions over three rounds): 141.7M against 49.0M (2.89x; 154.9M and 3.16x before the frame
// check, the check scopes, the trace switches and the frame lookup were made inline and the
// message area's allocator was made only for a delivery that takes a block), 2.4k against 0.8k a
// guard frame for its 7.9 natives; the answering hook both sides share is about 30M of each.
// 60,000 resumes (one a guard frame) run 90,757 functions; the engine's path (SchedUpdate's entry
// and its loop around every function run, less the functions it runs) is 88.1M, 1,469 a resume,
// so the steps bound the ratio at (49.0M + 88.1M) / 49.0M = 2.80x. Wall time on the shared machine
// swung between 1.8x and 3.8x over runs: the instruction counts are the figure to go by.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "scripts/library/guard/guard.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kGtGuards = 20;  // the responder and 19 shadows
constexpr int kGtFrames = 1000;
constexpr float kGtFrame = 1.0f / 30.0f;
// The player's last sighting: in a zone he may not enter.
constexpr uint32_t kGtSeenInZone = 1u << 27;

enum EGtAnswer : uint8_t { kGtZero, kGtOne, kGtTime, kGtRandom, kGtPlay, kGtMove, kGtDistance, kGtTesker, kGtController, kGtWeapon };
// The quarters' geom and controller the guards are registered with.
constexpr uint32_t kGtQuarters = 0x7000;
constexpr uint32_t kGtQuarterController = 0x7001;
// Every guard's weapon in hand.
constexpr uint32_t kGtWeaponRef = 0x7100;

struct SGtWorld {
    std::unordered_map<const ScriptInterface*, EGtAnswer> m_Kinds;
    std::vector<const ScriptInterface*>* m_pRecording = nullptr;
    std::vector<uint32_t> m_Arrivals;
    std::vector<std::pair<uint32_t, uint32_t>> m_ClipEnds;
    float m_fNow = 0.0f;
    uint32_t m_lLcg = 169;
    uint32_t m_lHandles = 0;
    uint32_t m_rTesker = 0;
};
SGtWorld s_GtWorld;

EGtAnswer GtKind(const ScriptInterface* row)
{
    static const std::pair<const char*, EGtAnswer> kRows[] = {
        {"Engine__Gettime", kGtTime},
        {"Engine__Random", kGtRandom},
        {"Zlink__Getanim", kGtOne},
        {"Zlink__Playanimsegment", kGtPlay},
        {"Zactor__Movetolocationq", kGtMove},
        {"Zactor__Movetoposq", kGtMove},
        {"Silevelcontrol__Isteskertrespassing", kGtOne},
        {"Ztk3Actor__Isteskervisible", kGtOne},
        {"Ztk3Actor__Currentweaponcanbeholstered", kGtOne},
        {"Ztk3Actor__Ownsownweapon", kGtOne},
        {"Zgeom__Getdistancetoobject", kGtDistance},
        {"Scene__Getdistancebetweenobjects", kGtDistance},
        {"Silevelcontrol__Gettesker", kGtTesker},
        {"Zgeom__Getcontroller", kGtController},
        {"Ztk3Actor__Getweapon", kGtWeapon},
    };
    return kvnbench::ScriptRowKind(s_GtWorld.m_Kinds, row, kRows, kGtZero);
}

uint32_t GtAnswer(const ScriptInterface* row, ScriptCall* call)
{
    SGtWorld& w = s_GtWorld;
    if (w.m_pRecording)
        w.m_pRecording->push_back(row);
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    uint64_t result = 0;
    float value = 0.0f;
    switch (GtKind(row)) {
    case kGtOne: result = 1; break;
    case kGtTime: value = w.m_fNow; break;
    case kGtRandom: value = kvnbench::ScriptBenchDraw(w.m_lLcg); break;
    case kGtPlay:
        result = ++w.m_lHandles;
        if (!(word(2) & 4u))
            w.m_ClipEnds.push_back({word(0), static_cast<uint32_t>(result)});
        break;
    case kGtMove:
        result = 1;
        w.m_Arrivals.push_back(word(0));
        break;
    case kGtDistance: value = 350.0f; break;
    case kGtTesker: result = w.m_rTesker; break;
    case kGtController: result = word(0) == kGtQuarters ? kGtQuarterController : 0; break;
    case kGtWeapon: result = kGtWeaponRef; break;
    default: break;
    }
    call->m_lWordResult = result;
    call->m_fFloatResult = value;
    return 1;
}

struct SGtScene : SBenchGeomScene {
    ~SGtScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SGtScene() : SBenchGeomScene(256, 1u << 20, 0x8000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(8u << 20);
        g_pScriptCallHook = &GtAnswer;
        s_GtWorld.m_rTesker = static_cast<uint32_t>(m_pRoot->CreateGeom("Player", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        // Template 500, the quarters (not used for tasks).
        const std::vector<uint8_t> props = kvnbench::ScriptBenchGuardProps(500, kGtQuarters, 0);
        for (int i = 0; i < kGtGuards; ++i) {
            ZScriptC* g = kvnbench::ScriptBenchCreate(m_pRoot->CreateGeom("Guard", ZSTDOBJ::m_OldClassInfo.m_lKey, false),
                                                      "alllevels_guard", props);
            m_ByGeom.emplace(g->m_pInfo->m_pRoot->m_rGeom, g);
            m_apGuards.push_back(g);
        }
        // The guards start and settle at their places outside the timing; then every one sees the
        // player in the zone, and the first takes the answer.
        std::vector<const ScriptInterface*> warmUp;
        s_GtWorld.m_pRecording = &warmUp;
        for (int f = 0; f < 60; ++f)
            Frame();
        PcStatics().m_rTesker = s_GtWorld.m_rTesker;
        PerceptionRecord r{};
        r.m_lKind = SeenInUnallowedZone;
        r.m_lLevel = Suspicious;
        r.m_rSource = s_GtWorld.m_rTesker;
        r.m_lReason = ReasonUnallowedZone;
        r.m_lSuit = 12;
        r.m_fTime = s_GtWorld.m_fNow;
        for (ZScriptC* g : m_apGuards) {
            SPerceptionconverterVars* pc = PcVars(g->m_pInfo->m_pRoot);
            pc->m_lLastTeskerFlags = kGtSeenInZone;
            pc->m_StoredPerception = r;
            SPcRecordArgs args{&pc->m_StoredPerception};
            PcCallSlot<PcReactToSuspiciousPerception>(g->m_pInfo->m_pRoot, args);
        }
        s_GtWorld.m_pRecording = nullptr;
    }

    // One frame: the clock moves on, last frame's moves arrive and clips end, every guard runs
    // (its own run, not the scheduler's walk over the level's events).
    void Frame()
    {
        SGtWorld& w = s_GtWorld;
        w.m_fNow += kGtFrame;
        m_pSystem->SetTime(static_cast<int32_t>(w.m_fNow * 1024.0f + 0.5f));
        m_pSystem->m_fDeltaFrameTime = kGtFrame;
        kvnbench::ScriptBenchDeliverEnds(w.m_Arrivals, w.m_ClipEnds, [this](uint32_t geom) { return Live(geom); });
        for (ZScriptC* g : m_apGuards)
            g->SchedUpdate();
    }
    ZScriptC* Live(uint32_t geom) const
    {
        auto it = m_ByGeom.find(geom);
        return it != m_ByGeom.end() && it->second->m_pInfo ? it->second : nullptr;
    }

    std::unordered_map<uint32_t, ZScriptC*> m_ByGeom;
    std::vector<ZScriptC*> m_apGuards;
};

SGtScene& GtScene()
{
    SGtScene& s_Scene = kvnbench::BenchScene<SGtScene>();
    return s_Scene;
}

struct SGtTrespass {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_GtWorld.m_pRecording = &m_Calls;
        for (int f = 0; f < kGtFrames; ++f)
            GtScene().Frame();
        s_GtWorld.m_pRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { kvnbench::ScriptBenchReplay(m_Calls); }
    std::vector<const ScriptInterface*> m_Calls;
};
void BM_ScriptGuardTrespassResponderAndShadows(benchmark::State& state)
{
    SGtTrespass& s_Trespass = kvnbench::BenchScene<SGtTrespass>();
    s_Trespass.m_Calls.reserve(4u << 20);
    GtScene();
    kvnbench::TimeAgainstReference(state, s_Trespass, double(kGtGuards) * kGtFrames, "guard frame");
    state.counters["natives/frame"] = double(s_Trespass.m_Calls.size()) / (double(kGtGuards) * kGtFrames);
    // The answer is held by one of the guards all along.
    state.counters["responder held"] = GuardInUse()->m_Statics.savedTrespassResponder != 0 ? 1.0 : 0.0;
}
BENCHMARK(BM_ScriptGuardTrespassResponderAndShadows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
