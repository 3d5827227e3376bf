// 20 dogs and 20 poodles of the KVLIB module idling over 1,000 frames of 1/30 s, as in a level,
// against their own native calls. The dogs have home and food waypoints and no guard area; each
// poodle has an owner within its leash of 3 and a droppings list. They run under the scene's
// scheduler with a moving clock, so sleeps last their time. A hook answers every native: no need
// is pressing, so each lives its idle; animations exist and a clip that waits ends the next
// frame with its lnkanimend, a walk ends the next frame with pathnotify and pathfinished, the
// owner stands 100 away, draws come from an LCG. The hook records each call's row; the reference
// replays the recorded rows through the dispatcher, each with a cleared record, answered by the
// same hook without recording. "ratio" is the animals over the replay: what the scripts cost on
// top of the calls they make. "clips/round" and "walks/round" show that the run covers the idle
// cycles (the dogs' stands, sits and lies, the poodles' idle bands and their walks within the
// leash) and not only waiting.
//
// Where the limit of 2x stands (Release, callgrind collecting only inside the timed calls,
// instructions over three rounds of 40 animals x 1,000 frames): the animals 224.2M, the replay
// 42.4M, 5.29x (246.5M and 5.82x before the frame check, the check scopes, the trace switches and
// the frame lookup were made inline, the message area's allocator was made only for a delivery
// that takes a block and the sleep list's sorted insertion could start at the entry the last one
// placed). The animals' threads are resumed 77,161 times and run 411,934 functions:
// every resume is a wait the classes' steps ask for (a clip's end, a walk's arrival, a sleep of the
// idles). The engine's path around them (the scheduler's pass over its lists, each resume's entry,
// event call and filing, and SchedUpdate's loop around every function run, less the functions it
// runs) is 103.8M, 1,346 a resume: with no step's own code that alone bounds the ratio at
// (42.4M + 103.8M) / 42.4M = 3.45x, so the limit of 2x cannot hold. Above the bound is the steps'
// own code: the classes' functions 94.9M with the natives they call (the replay's work, the
// adapters and their record clears among it) and the world's frame, which delivers the clips' and
// walks' ends through the scripts' handlers, 25.5M.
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

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kDogBenchDogs = 20;
constexpr int kDogBenchPoodles = 20;
constexpr int kDogBenchFrames = 1000;
constexpr float kDogBenchFrame = 1.0f / 30.0f;
constexpr uint32_t kDogBenchHome = 9301;
constexpr uint32_t kDogBenchBowl = 9302;
constexpr uint32_t kDogBenchDroppings = 9303;
constexpr uint32_t kDogBenchSpot = 9304;
constexpr uint32_t kDogBenchTesker = 9999;

enum EDogBenchAnswer : uint8_t {
    kDbaZero,
    kDbaRandom,
    kDbaTime,
    kDbaAnim,
    kDbaPlaySegment,
    kDbaPlayOnto,
    kDbaMove,
    kDbaOwnerDistance,
    kDbaCount,
    kDbaRef,
    kDbaTesker,
};

struct SDogBenchWorld {
    std::vector<const ScriptInterface*>* m_pRecording = nullptr;
    std::unordered_map<const ScriptInterface*, EDogBenchAnswer> m_Kinds;
    std::vector<uint32_t> m_Arrivals;                       // geoms whose walk ends next frame
    std::vector<std::pair<uint32_t, uint32_t>> m_ClipEnds;  // (geom, handle) of last frame's clips
    uint32_t m_lOwner = 0;
    uint32_t m_lLcg = 12345;
    uint32_t m_lHandles = 0;
    float m_fNow = 0.0f;
    uint64_t m_lClips = 0;
    uint64_t m_lWalks = 0;
};
SDogBenchWorld s_DogWorld;

EDogBenchAnswer DogBenchKind(const ScriptInterface* row)
{
    static const std::pair<const char*, EDogBenchAnswer> kRows[] = {
        {"Engine__Random", kDbaRandom},
        {"Engine__Gettime", kDbaTime},
        {"Zlink__Getanim", kDbaAnim},
        {"Zlink__Playanimsegment", kDbaPlaySegment},
        {"Zlink__Playaniminterpolated", kDbaPlayOnto},
        {"Zactor__Movetolocationq", kDbaMove},
        {"Zactor__Movetoposq", kDbaMove},
        {"Zgeom__Getdistancetoobject", kDbaOwnerDistance},
        {"Zlist__Getcount", kDbaCount},
        {"Zlist__Getref", kDbaRef},
        {"Silevelcontrol__Gettesker", kDbaTesker},
    };
    return kvnbench::ScriptRowKind(s_DogWorld.m_Kinds, row, kRows, kDbaZero);
}

uint32_t DogBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    SDogBenchWorld& w = s_DogWorld;
    if (w.m_pRecording)
        w.m_pRecording->push_back(row);
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    uint64_t result = 0;
    float value = 0.0f;
    const EDogBenchAnswer kind = DogBenchKind(row);
    switch (kind) {
    case kDbaRandom: value = kvnbench::ScriptBenchDraw(w.m_lLcg); break;
    case kDbaTime: value = w.m_fNow; break;
    case kDbaAnim: result = 1 + (word(1) & 15u); break;
    case kDbaPlaySegment:
    case kDbaPlayOnto: {
        result = ++w.m_lHandles;
        const uint32_t flags = word(kind == kDbaPlaySegment ? 2 : 4);
        if (!(flags & 4u) && w.m_pRecording) {
            w.m_ClipEnds.push_back({word(0), static_cast<uint32_t>(result)});
            ++w.m_lClips;
        }
        break;
    }
    case kDbaMove:
        result = 1;
        if (w.m_pRecording) {
            w.m_Arrivals.push_back(word(0));
            ++w.m_lWalks;
        }
        break;
    case kDbaOwnerDistance: value = 100.0f; break;
    case kDbaCount: result = word(0) == kDogBenchDroppings ? 2 : 0; break;
    case kDbaRef: result = word(0) == kDogBenchDroppings ? 9310 + word(1) : 0; break;
    case kDbaTesker: result = kDogBenchTesker; break;
    default: break;
    }
    call->m_lWordResult = result;
    call->m_fFloatResult = value;
    return 1;
}

// The property blocks as the scene hands them: the base's ten bytes (two flags, character type,
// no place), then a dog's home, food, no guard area, no door, no attack, barks when idle; a
// poodle's owner, leash, investigating, droppings list and spot.
std::vector<uint8_t> DogBenchProps()
{
    std::vector<uint8_t> b(10, 0);
    const uint32_t words[4] = {kDogBenchHome, kDogBenchBowl, 0, 0};
    for (uint32_t v : words)
        kvnbench::ScriptBenchPut(b, &v, 4);
    b.push_back(0);
    b.push_back(0);
    return b;
}

std::vector<uint8_t> PoodleBenchProps(uint32_t owner)
{
    std::vector<uint8_t> b(10, 0);
    const int32_t leash = 3;
    const uint8_t investigates = 1;
    kvnbench::ScriptBenchPut(b, &owner, 4);
    kvnbench::ScriptBenchPut(b, &leash, 4);
    kvnbench::ScriptBenchPut(b, &investigates, 1);
    kvnbench::ScriptBenchPut(b, &kDogBenchDroppings, 4);
    kvnbench::ScriptBenchPut(b, &kDogBenchSpot, 4);
    return b;
}

struct SDogScene : SBenchGeomScene {
    ~SDogScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SDogScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &DogBenchAnswer;
        m_pScheduler = m_pDb->GetEventScheduler();
        ZGEOM* owner = m_pRoot->CreateGeom("Owner", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const std::vector<uint8_t> dog = DogBenchProps();
        const std::vector<uint8_t> poodle = PoodleBenchProps(static_cast<uint32_t>(owner->GetRef()));
        for (int i = 0; i < kDogBenchDogs + kDogBenchPoodles; ++i) {
            const bool isDog = i < kDogBenchDogs;
            ZGEOM* geom = m_pRoot->CreateGeom(isDog ? "Dog" : "Poodle", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            ZScriptC* s = kvnbench::ScriptBenchStart(m_pScheduler, geom, isDog ? "alllevels_dog" : "alllevels_poodle",
                                                     isDog ? dog : poodle);
            m_ByGeom.emplace(static_cast<uint32_t>(geom->GetRef()), s);
        }
        // The animals start and spread over their idles outside the timing.
        std::vector<const ScriptInterface*> warmUp;
        s_DogWorld.m_pRecording = &warmUp;
        for (int f = 0; f < 300; ++f)
            Frame();
        s_DogWorld.m_pRecording = nullptr;
    }

    // One frame: the clock moves on, last frame's walks and clips end, the scheduler runs what is
    // due.
    void Frame()
    {
        SDogBenchWorld& w = s_DogWorld;
        kvnbench::ScriptBenchFrame(*this, w.m_fNow, kDogBenchFrame, w.m_Arrivals, w.m_ClipEnds,
                                   [this](uint32_t geom) { return Live(geom); });
    }
    ZScriptC* Live(uint32_t geom) const { return kvnbench::ScriptBenchLive(m_ByGeom, geom); }

    ZScheduledUpdate* m_pScheduler = nullptr;
    std::unordered_map<uint32_t, ZScriptC*> m_ByGeom;
};

SDogScene& DogScene()
{
    SDogScene& s_Scene = kvnbench::BenchScene<SDogScene>();
    return s_Scene;
}

struct SDogsIdling {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        SDogBenchWorld& w = s_DogWorld;
        const uint64_t clips = w.m_lClips, walks = w.m_lWalks;
        w.m_pRecording = &m_Calls;
        for (int f = 0; f < kDogBenchFrames; ++f)
            DogScene().Frame();
        w.m_pRecording = nullptr;
        m_lClips += w.m_lClips - clips;
        m_lWalks += w.m_lWalks - walks;
        ++m_lRounds;
    }
    [[gnu::noinline]] void Reference()
    {
        // The replay draws and numbers clips as the run did: what it changes is put back after it.
        kvnbench::ScriptBenchReplayKeeping(m_Calls, s_DogWorld.m_lLcg, s_DogWorld.m_lHandles);
    }
    std::vector<const ScriptInterface*> m_Calls;
    uint64_t m_lClips = 0;
    uint64_t m_lWalks = 0;
    uint64_t m_lRounds = 0;
};

void BM_ScriptDogsIdling(benchmark::State& state)
{
    SDogsIdling& s_Dogs = kvnbench::BenchScene<SDogsIdling>();
    DogScene();
    s_Dogs.m_Calls.reserve(1u << 20);
    const double animalFrames = double(kDogBenchDogs + kDogBenchPoodles) * kDogBenchFrames;
    kvnbench::TimeAgainstReference(state, s_Dogs, animalFrames, "animal frame");
    state.counters["natives/frame"] = double(s_Dogs.m_Calls.size()) / animalFrames;
    state.counters["clips/round"] = double(s_Dogs.m_lClips) / double(s_Dogs.m_lRounds);
    state.counters["walks/round"] = double(s_Dogs.m_lWalks) / double(s_Dogs.m_lRounds);
}
BENCHMARK(BM_ScriptDogsIdling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
