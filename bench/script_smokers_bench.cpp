// 100 civilians of the KVLIB module smoking at smoking points over 1,000 frames of 1/30 s, against
// their own native calls. Each civilian follows a path whose only waypoint is its own smoking
// point (5 puffs, pauses of 2 to 4 s, a cigarette source of its own), so it walks there, smokes,
// throws the cigarette away and starts over; they run under the scene's scheduler with a moving
// clock, so sleeps last their time. A hook answers every native: a walk ends the next frame with
// pathnotify and pathfinished, a clip that waits ends the next frame with its lnkanimend, every
// source gives a cigarette and an emitter, draws come from an LCG. The hook records each call's
// row; the reference replays the recorded rows through the dispatcher, each with a cleared
// record, answered by the same hook without recording. "ratio" is the smokers over the replay:
// what the scripts cost on top of the calls they make. "puffs/round" and "cigarettes/round" show
// that the run covers the puff cycle and not only the walk.
//
// Where the limit of 2x stands (Release, callgrind collecting only inside the timed calls,
// instructions over three rounds of 100 smokers x 1,000 frames, 678 cigarettes): the smokers 39.2M,
// the replay 3.68M, 10.66x (44.6M and 12.12x before the frame check, the check scopes, the trace
// switches and the frame lookup were made inline, class names were folded without a library call,
// the message area's allocator was made only for a delivery that takes a block, and the sleep
// list's sorted insertion could start at the entry the last one placed). A cigarette makes 59
// native calls and its steps wait at least 13 times: the path's walk to the point and the use's own
// walk (each until the next frame's arrival), the turn, and per puff the clip (until its
// lnkanimend) and the pause. The threads are resumed 9,454 times (13.9 a cigarette: once a wait)
// and run 56,683 functions, six a resume. The engine's path around them (the scheduler's pass over
// its lists, each resume's entry, event call and filing, and SchedUpdate's loop around every
// function run and alien call, less the functions it runs) is 17.6M, 1,865 a resume: with no step's
// own code that alone bounds the ratio at (3.68M + 17.6M) / 3.68M = 5.79x, so the limit of 2x
// cannot hold. Above the bound is the steps' own code: the classes' functions 18.8M with the
// natives they call (the path follower's walk, its search for its own and the use point's scripts
// by class name, the alien calls' set-up, the records cleared) and the world's frame, which
// delivers the walks' and clips' ends through the scripts' handlers, 2.7M. Before the scheduler
// kept a thread that waits for the next frame out of its run lists until that frame, a waiting
// thread ran again and again until its budget was spent: 108x.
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
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kSmokers = 100;
constexpr int kSmokeFrames = 1000;
constexpr float kSmokeFrame = 1.0f / 30.0f;
constexpr uint32_t kFollowerBit = 0x100000u;
constexpr uint32_t kFirstSource = 20000u;
constexpr uint32_t kFirstCigarette = 21000u;
constexpr uint32_t kFirstEmitter = 22000u;
constexpr uint32_t kSmokeTesker = 29999u;

enum ESmokeBenchAnswer : uint8_t {
    kSbaZero,
    kSbaOne,
    kSbaRandom,
    kSbaTime,
    kSbaAnim,
    kSbaPlaySegment,
    kSbaMove,
    kSbaController,
    kSbaNextWaypoint,
    kSbaCigarette,
    kSbaHide,
    kSbaHitPoints,
    kSbaTesker,
};

struct SSmokeBenchWorld {
    std::vector<const ScriptInterface*>* m_pRecording = nullptr;
    std::unordered_map<const ScriptInterface*, ESmokeBenchAnswer> m_Kinds;
    std::unordered_map<uint32_t, uint32_t> m_PointOf;       // civilian geom -> its point's geom
    std::vector<std::pair<uint32_t, uint32_t>> m_ClipEnds;  // (geom, handle) of last frame's clips
    std::vector<uint32_t> m_Arrivals;                       // geoms whose walk ends next frame
    uint32_t m_lLcg = 4321;
    uint32_t m_lHandles = 0;
    float m_fNow = 0.0f;
    uint64_t m_lPuffs = 0;
    uint64_t m_lCigarettes = 0;
};
SSmokeBenchWorld s_SmokeWorld;

ESmokeBenchAnswer SmokeBenchKind(const ScriptInterface* row)
{
    static const std::pair<const char*, ESmokeBenchAnswer> kRows[] = {
        {"Engine__Random", kSbaRandom},
        {"Engine__Gettime", kSbaTime},
        {"Zlink__Getanim", kSbaAnim},
        {"Zlink__Playanimsegment", kSbaPlaySegment},
        {"Zactor__Movetolocationq", kSbaMove},
        {"Zactor__Movetoposq", kSbaMove},
        {"Zgeom__Getcontroller", kSbaController},
        {"Scene__Objecthascontroller", kSbaOne},
        {"Pathfollower__Ispathfollowervalid", kSbaOne},
        {"Pathfollower__Getusewalk", kSbaOne},
        {"Pathfollower__Getnextwaypoint", kSbaNextWaypoint},
        {"Cigs__Getcig", kSbaCigarette},
        {"Item__Setowner", kSbaOne},
        {"Item__Attachrhand", kSbaOne},
        {"Item__Attachlhand", kSbaOne},
        {"Zgeom__Hide", kSbaHide},
        {"Ztk3Actor__Gethitpoints", kSbaHitPoints},
        {"Silevelcontrol__Gettesker", kSbaTesker},
    };
    return kvnbench::ScriptRowKind(s_SmokeWorld.m_Kinds, row, kRows, kSbaZero);
}

uint32_t SmokeBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    SSmokeBenchWorld& w = s_SmokeWorld;
    if (w.m_pRecording)
        w.m_pRecording->push_back(row);
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    uint64_t result = 0;
    float value = 0.0f;
    switch (SmokeBenchKind(row)) {
    case kSbaOne: result = 1; break;
    case kSbaRandom: value = kvnbench::ScriptBenchDraw(w.m_lLcg); break;
    case kSbaTime: value = w.m_fNow; break;
    case kSbaAnim: result = 1 + (word(1) & 15u); break;
    case kSbaPlaySegment:
        result = ++w.m_lHandles;
        if (!(word(2) & 4u) && w.m_pRecording)
            w.m_ClipEnds.push_back({word(0), static_cast<uint32_t>(result)});
        break;
    case kSbaMove:
        result = 1;
        if (w.m_pRecording)
            w.m_Arrivals.push_back(word(0));
        break;
    case kSbaController: result = word(0) | kFollowerBit; break;
    case kSbaNextWaypoint: {
        auto it = w.m_PointOf.find(word(0) & ~kFollowerBit);
        result = it != w.m_PointOf.end() ? it->second : 0;
        break;
    }
    case kSbaCigarette:
        // The source's own cigarette, its emitter written through the second argument.
        result = word(0) - kFirstSource + kFirstCigarette;
        if (auto* emitter = reinterpret_cast<uint32_t*>(call->m_aWords[1]))
            *emitter = word(0) - kFirstSource + kFirstEmitter;
        if (w.m_pRecording)
            ++w.m_lCigarettes;
        break;
    case kSbaHide:
        if (w.m_pRecording && word(0) >= kFirstEmitter && word(1) == 0)
            ++w.m_lPuffs;
        break;
    case kSbaHitPoints: value = 40.0f; break;
    case kSbaTesker: result = kSmokeTesker; break;
    default: break;
    }
    call->m_lWordResult = result;
    call->m_fFloatResult = value;
    return 1;
}

// The property blocks as the scene hands them: a civilian's (the human's 14 bytes, gender, the
// flag byte, all 0) and a smoking point's (puffs, source, pause range, right hand, hold off).
std::vector<uint8_t> SmokerBenchProps()
{
    return std::vector<uint8_t>(19, 0);
}

std::vector<uint8_t> SmokingPointBenchProps(uint32_t source)
{
    std::vector<uint8_t> b;
    const auto put = [&b](const void* v, size_t n) { kvnbench::ScriptBenchPut(b, v, n); };
    const int32_t puffs = 5, range = 3;
    const uint8_t right = 1, holdOff = 0;
    put(&puffs, 4);
    put(&source, 4);
    put(&range, 4);
    put(&right, 1);
    put(&holdOff, 1);
    return b;
}

struct SSmokeScene : SBenchGeomScene {
    ~SSmokeScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SSmokeScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &SmokeBenchAnswer;
        m_pScheduler = m_pDb->GetEventScheduler();
        const std::vector<uint8_t> civilian = SmokerBenchProps();
        for (int i = 0; i < kSmokers; ++i) {
            const std::vector<uint8_t> point = SmokingPointBenchProps(kFirstSource + static_cast<uint32_t>(i));
            ZScriptC* p = Start("SmokePoint", "alllevels_useable_useable_smoking", point);
            ZScriptC* c = Start("Smoker", "alllevels_civilian", civilian);
            s_SmokeWorld.m_PointOf.emplace(c->m_pInfo->m_pRoot->m_rGeom, p->m_pInfo->m_pRoot->m_rGeom);
            m_ByGeom.emplace(c->m_pInfo->m_pRoot->m_rGeom, c);
            m_apSmokers.push_back(c);
        }
        // The smokers start, walk to their points and take their first puffs outside the timing.
        std::vector<const ScriptInterface*> warmUp;
        s_SmokeWorld.m_pRecording = &warmUp;
        for (int f = 0; f < 300; ++f)
            Frame();
        s_SmokeWorld.m_pRecording = nullptr;
    }

    ZScriptC* Start(const char* name, const char* cls, const std::vector<uint8_t>& props)
    {
        return kvnbench::ScriptBenchStart(m_pScheduler, m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false), cls,
                                          props);
    }

    // One frame: the clock moves on, last frame's walks and clips end, the scheduler runs what is
    // due.
    void Frame()
    {
        SSmokeBenchWorld& w = s_SmokeWorld;
        kvnbench::ScriptBenchFrame(*this, w.m_fNow, kSmokeFrame, w.m_Arrivals, w.m_ClipEnds,
                                   [this](uint32_t geom) { return Live(geom); });
    }
    ZScriptC* Live(uint32_t geom) const { return kvnbench::ScriptBenchLive(m_ByGeom, geom); }

    ZScheduledUpdate* m_pScheduler = nullptr;
    std::unordered_map<uint32_t, ZScriptC*> m_ByGeom;
    std::vector<ZScriptC*> m_apSmokers;
};

SSmokeScene& SmokeScene()
{
    SSmokeScene& s_Scene = kvnbench::BenchScene<SSmokeScene>();
    return s_Scene;
}

struct SSmokersAtPoints {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        SSmokeBenchWorld& w = s_SmokeWorld;
        const uint64_t puffs = w.m_lPuffs, cigarettes = w.m_lCigarettes;
        w.m_pRecording = &m_Calls;
        for (int f = 0; f < kSmokeFrames; ++f)
            SmokeScene().Frame();
        w.m_pRecording = nullptr;
        m_lPuffs += w.m_lPuffs - puffs;
        m_lCigarettes += w.m_lCigarettes - cigarettes;
        ++m_lRounds;
    }
    [[gnu::noinline]] void Reference()
    {
        // The replay draws and numbers clips as the run did: what it changes is put back after it.
        kvnbench::ScriptBenchReplayKeeping(m_Calls, s_SmokeWorld.m_lLcg, s_SmokeWorld.m_lHandles);
    }
    std::vector<const ScriptInterface*> m_Calls;
    uint64_t m_lPuffs = 0;
    uint64_t m_lCigarettes = 0;
    uint64_t m_lRounds = 0;
};

void BM_ScriptSmokersAtPoints(benchmark::State& state)
{
    SSmokersAtPoints& s_Smokers = kvnbench::BenchScene<SSmokersAtPoints>();
    SmokeScene();
    s_Smokers.m_Calls.reserve(1u << 20);
    kvnbench::TimeAgainstReference(state, s_Smokers, double(kSmokers) * kSmokeFrames, "smoker frame");
    state.counters["natives/frame"] = double(s_Smokers.m_Calls.size()) / (double(kSmokers) * kSmokeFrames);
    state.counters["puffs/round"] = double(s_Smokers.m_lPuffs) / double(s_Smokers.m_lRounds);
    state.counters["cigarettes/round"] = double(s_Smokers.m_lCigarettes) / double(s_Smokers.m_lRounds);
}
BENCHMARK(BM_ScriptSmokersAtPoints)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
