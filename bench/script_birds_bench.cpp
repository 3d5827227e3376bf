// 200 birds of the KVLIB module over 1,000 frames of 1/30 s, as in a level, against their own
// native calls. The birds import real properties (a flight area, a shared list of 40 perches and
// 8 ground boxes, flocking, watching for the player) and run under the scene's scheduler with a
// moving clock: sleeps last their time and the watcher threads they fork get their turns. A hook
// answers every native: animations exist, and one that does not loop ends at the start of the
// next frame with its lnkanimend; the distance to a landing spot or flight position shrinks by 60
// units a question down to 200 (so birds glide below 400 and touch down at 250), and starts again
// far out for the next approach; the player comes within 350 of a tenth of the birds in turn for a
// second every 10 s (driving perched ones off); draws come from an LCG. The hook records each
// call's row; the reference replays the recorded rows through the dispatcher, each with a cleared
// record, answered by the same hook without recording. "ratio" is the birds over the replay:
// what the scripts cost on top of the calls they make. "touchdowns/round", "most landed" (birds on
// the ground at once, sampled each second), "left ground/round" and "threads" (the birds' threads, watchers included) show that the run
// covers the ground states and not only the flight.
//
// Where the limit of 2x stands (Release, callgrind collecting only inside the timed calls,
// instructions over three rounds of 200 birds x 1,000 frames): the birds 300.2M, the replay
// 44.6M, 6.73x (343.6M and 7.70x before the frame check, the check scopes, the trace switches and
// the frame lookup were made inline, the message area's allocator was made only for a delivery
// that takes a block, and the sleep list's sorted insertion could start at the entry the last one
// placed: 45,022 insertions walked 120 entries each, 24M). The birds' threads (watchers included)
// are resumed 126,456 times and run 470,221 functions: every resume is a wait the classes' steps
// ask for (the flight's 0.1-s polls of the distance, a clip's end, the watcher's polls, the states'
// sleeps). The engine's path around them (the scheduler's pass over its lists, each resume's
// entry, event call and filing into the run or sleep lists, and SchedUpdate's loop around every
// function run, less the functions it runs) is 162.7M, 1,287 a resume: with no step's own code
// that alone bounds the ratio at (44.6M + 162.7M) / 44.6M = 4.65x, so the limit of 2x cannot
// hold. Above the bound is the steps' own code: the classes' functions 97.1M with the natives they
// call, and the world's frame, which delivers the clips' ends through the scripts' handlers,
// 40.4M.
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
#include "scripts/library/animals/bird.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kBirds = 200;
constexpr int kFrames = 1000;
constexpr float kBirdFrame = 1.0f / 30.0f;
constexpr uint32_t kBirdArea = 9001;
constexpr uint32_t kBirdSpotList = 9002;
constexpr uint32_t kFirstPerch = 9100;
constexpr uint32_t kPerches = 40;
constexpr uint32_t kFirstBox = 9200;
constexpr uint32_t kBoxes = 8;
constexpr uint32_t kBirdTesker = 9999;

enum EBirdBenchAnswer : uint8_t {
    kBbaZero,
    kBbaRandom,
    kBbaTime,
    kBbaAnim,
    kBbaPlaySegment,
    kBbaPlayOnto,
    kBbaSpotDistance,
    kBbaPlayerDistance,
    kBbaPlayerToSpot,
    kBbaIsBox,
    kBbaRndRef,
    kBbaCount,
    kBbaRef,
    kBbaContains,
    kBbaAdd,
    kBbaRemove,
    kBbaTesker,
};

struct SBirdBenchWorld {
    std::vector<const ScriptInterface*>* m_pRecording = nullptr;
    std::unordered_map<const ScriptInterface*, EBirdBenchAnswer> m_Kinds;
    std::unordered_map<uint32_t, float> m_SpotDistance;  // by bird geom
    std::vector<uint32_t> m_Spots;                       // the shared list
    std::vector<std::pair<uint32_t, uint32_t>> m_Ends;   // (geom, handle) of last frame's clips
    uint32_t m_lLcg = 12345;
    uint32_t m_lHandles = 0;
    uint32_t m_lPicks = 0;
    int m_iFrame = 0;
    float m_fNow = 0.0f;
    uint64_t m_lTouchdowns = 0;
};
SBirdBenchWorld s_BirdWorld;

EBirdBenchAnswer BirdBenchKind(const ScriptInterface* row)
{
    static const std::pair<const char*, EBirdBenchAnswer> kRows[] = {
        {"Engine__Random", kBbaRandom},
        {"Engine__Gettime", kBbaTime},
        {"Zlink__Getanim", kBbaAnim},
        {"Zlink__Playanimsegment", kBbaPlaySegment},
        {"Zlink__Playaniminterpolated", kBbaPlayOnto},
        {"Scene__Getdistbetweenobjectandpos", kBbaSpotDistance},
        {"Zgeom__Getdistancetoobject", kBbaPlayerDistance},
        {"Zgeom__Getdistancetopos", kBbaPlayerToSpot},
        {"Scene__Isbox", kBbaIsBox},
        {"Zlist__Getrndref", kBbaRndRef},
        {"Zlist__Getcount", kBbaCount},
        {"Zlist__Getref", kBbaRef},
        {"Zlist__Contains", kBbaContains},
        {"Zlist__Add", kBbaAdd},
        {"Zlist__Remove", kBbaRemove},
        {"Silevelcontrol__Gettesker", kBbaTesker},
    };
    return kvnbench::ScriptRowKind(s_BirdWorld.m_Kinds, row, kRows, kBbaZero);
}

bool BirdBenchIsBox(uint32_t spot)
{
    return spot >= kFirstBox && spot < kFirstBox + kBoxes;
}

// Every tenth bird in turn has the player within 350 for the first second of every 10 s.
float BirdBenchPlayerDistance(uint32_t geom)
{
    const int window = s_BirdWorld.m_iFrame / 300;
    const bool near = s_BirdWorld.m_iFrame % 300 < 30 && static_cast<int>(geom % 10) == window % 10;
    return near ? 300.0f : 2500.0f;
}

uint32_t BirdBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    SBirdBenchWorld& w = s_BirdWorld;
    if (w.m_pRecording)
        w.m_pRecording->push_back(row);
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    uint64_t result = 0;
    float value = 0.0f;
    switch (BirdBenchKind(row)) {
    case kBbaRandom: value = kvnbench::ScriptBenchDraw(w.m_lLcg); break;
    case kBbaTime: value = w.m_fNow; break;
    case kBbaAnim: result = 1 + (word(1) & 15u); break;
    case kBbaPlaySegment:
    case kBbaPlayOnto: {
        result = ++w.m_lHandles;
        const uint32_t flags = word(BirdBenchKind(row) == kBbaPlaySegment ? 2 : 4);
        if (!(flags & 4u) && w.m_pRecording)
            w.m_Ends.push_back({word(0), static_cast<uint32_t>(result)});
        break;
    }
    case kBbaSpotDistance: {
        auto [it, fresh] = w.m_SpotDistance.emplace(word(0), 1500.0f);
        value = it->second;
        if (value <= 250.0f) {
            it->second = 1500.0f;  // this approach has ended: the next starts far out
            ++w.m_lTouchdowns;
        } else {
            it->second = std::max(200.0f, value - 60.0f);
        }
        break;
    }
    case kBbaPlayerDistance: value = BirdBenchPlayerDistance(word(0)); break;
    case kBbaPlayerToSpot: value = 2500.0f; break;
    case kBbaIsBox: result = BirdBenchIsBox(word(0)) ? 1 : 0; break;
    case kBbaRndRef:
        result = w.m_Spots.empty() ? 0 : w.m_Spots[(w.m_lPicks++ * 7u) % w.m_Spots.size()];
        break;
    case kBbaCount: result = w.m_Spots.size(); break;
    case kBbaRef: result = word(1) < w.m_Spots.size() ? w.m_Spots[word(1)] : 0; break;
    case kBbaContains:
        result = std::find(w.m_Spots.begin(), w.m_Spots.end(), word(1)) != w.m_Spots.end() ? 1 : 0;
        break;
    case kBbaAdd:
        if (word(0) == kBirdSpotList && word(1))
            w.m_Spots.push_back(word(1));
        break;
    case kBbaRemove:
        if (word(0) == kBirdSpotList)
            w.m_Spots.erase(std::remove(w.m_Spots.begin(), w.m_Spots.end(), word(1)), w.m_Spots.end());
        break;
    case kBbaTesker: result = kBirdTesker; break;
    default: break;
    }
    call->m_lWordResult = result;
    call->m_fFloatResult = value;
    return 1;
}

// The 42 property bytes of a bird, in the order the class imports them.
std::vector<uint8_t> BirdBenchProps()
{
    std::vector<uint8_t> b;
    const auto put = [&b](const void* v, size_t n) { kvnbench::ScriptBenchPut(b, v, n); };
    const uint32_t area = kBirdArea, reserved = 0, spots = kBirdSpotList, none = 0;
    const uint8_t yes = 1;
    const float minSpeed = 100.0f, maxSpeed = 300.0f, maxForce = 40.0f;
    put(&area, 4);
    put(&reserved, 4);
    put(&spots, 4);
    put(&yes, 1);  // flocks
    put(&minSpeed, 4);
    put(&maxSpeed, 4);
    put(&maxForce, 4);
    put(&yes, 1);  // watches for the player
    for (int i = 0; i < 4; ++i)
        put(&none, 4);  // call and flight sounds, reserved, shot list
    return b;
}

struct SBirdScene : SBenchGeomScene {
    ~SBirdScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SBirdScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &BirdBenchAnswer;
        for (uint32_t i = 0; i < kPerches; ++i)
            s_BirdWorld.m_Spots.push_back(kFirstPerch + i);
        for (uint32_t i = 0; i < kBoxes; ++i)
            s_BirdWorld.m_Spots.push_back(kFirstBox + i);
        m_pScheduler = m_pDb->GetEventScheduler();
        const std::vector<uint8_t> props = BirdBenchProps();
        for (int i = 0; i < kBirds; ++i) {
            ZGEOM* geom = m_pRoot->CreateGeom("Bird", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            ZScriptC* script = kvnbench::ScriptBenchStart(m_pScheduler, geom, "alllevels_bird", props);
            m_ByGeom.emplace(static_cast<uint32_t>(geom->GetRef()), script);
            m_apBirds.push_back(script);
        }
        // The birds take off and spread over their states outside the timing.
        std::vector<const ScriptInterface*> warmUp;
        s_BirdWorld.m_pRecording = &warmUp;
        for (int f = 0; f < 300; ++f)
            Frame();
        s_BirdWorld.m_pRecording = nullptr;
    }

    // One frame: the clock moves on, last frame's clips end, the scheduler runs what is due.
    void Frame()
    {
        SBirdBenchWorld& w = s_BirdWorld;
        ++w.m_iFrame;
        w.m_fNow += kBirdFrame;
        m_pSystem->SetTime(static_cast<int32_t>(w.m_fNow * 1024.0f + 0.5f));
        m_pSystem->m_fDeltaFrameTime = kBirdFrame;
        std::vector<std::pair<uint32_t, uint32_t>> ends;
        ends.swap(w.m_Ends);
        for (auto& [geom, handle] : ends) {
            auto it = m_ByGeom.find(geom);
            if (it != m_ByGeom.end() && it->second->m_pInfo) {
                int32_t id = static_cast<int32_t>(handle);
                it->second->Command(kScriptMsg_lnkanimend, &id);
            }
        }
        m_pDb->ScheduledUpdate();
    }
    // Samples which birds are on the ground: the count, and how many of those seen there at the
    // last sample have left since.
    void SampleGround(int& landed, uint64_t& left)
    {
        if (m_aOnGround.empty()) {
            m_aOnGround.assign(m_apBirds.size(), false);
            for (int st : {kBird_LandedState, kBird_LandedWatchState, kBird_StandingIdleState})
                m_apGround.push_back(BirdState(static_cast<EBirdState>(st)));
        }
        landed = 0;
        for (size_t i = 0; i < m_apBirds.size(); ++i) {
            const _STATECONTROLLER* c = m_apBirds[i]->m_pInfo ? m_apBirds[i]->m_pInfo->m_pRoot->m_pCurrent : nullptr;
            const bool ground = std::find(m_apGround.begin(), m_apGround.end(), c) != m_apGround.end();
            left += m_aOnGround[i] && !ground ? 1 : 0;
            landed += ground ? 1 : 0;
            m_aOnGround[i] = ground;
        }
    }
    int Threads() const
    {
        int n = 0;
        for (ZScriptC* s : m_apBirds)
            n += s->GetNrThreads();
        return n;
    }

    ZScheduledUpdate* m_pScheduler = nullptr;
    std::unordered_map<uint32_t, ZScriptC*> m_ByGeom;
    std::vector<ZScriptC*> m_apBirds;
    std::vector<bool> m_aOnGround;
    std::vector<const _STATECONTROLLER*> m_apGround;
};

SBirdScene& BirdScene()
{
    SBirdScene& s_Scene = kvnbench::BenchScene<SBirdScene>();
    return s_Scene;
}

struct SBirdsInLevel {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_BirdWorld.m_pRecording = &m_Calls;
        const uint64_t touchdowns = s_BirdWorld.m_lTouchdowns;
        for (int f = 0; f < kFrames; ++f) {
            BirdScene().Frame();
            if (f % 30 == 0) {
                int landed = 0;
                BirdScene().SampleGround(landed, m_lLeft);
                m_iMaxLanded = std::max(m_iMaxLanded, landed);
            }
        }
        s_BirdWorld.m_pRecording = nullptr;
        m_lTouchdowns += s_BirdWorld.m_lTouchdowns - touchdowns;
        ++m_lRounds;
    }
    [[gnu::noinline]] void Reference()
    {
        // The replay asks the same questions: what the answers change is put back after it.
        SBirdBenchWorld& w = s_BirdWorld;
        const std::vector<uint32_t> spots = w.m_Spots;
        const std::unordered_map<uint32_t, float> distances = w.m_SpotDistance;
        const uint32_t lcg = w.m_lLcg, handles = w.m_lHandles, picks = w.m_lPicks;
        const uint64_t touchdowns = w.m_lTouchdowns;
        kvnbench::ScriptBenchReplay(m_Calls);
        w.m_Spots = spots;
        w.m_SpotDistance = distances;
        w.m_lLcg = lcg, w.m_lHandles = handles, w.m_lPicks = picks, w.m_lTouchdowns = touchdowns;
    }
    std::vector<const ScriptInterface*> m_Calls;
    uint64_t m_lTouchdowns = 0;
    uint64_t m_lRounds = 0;
    uint64_t m_lLeft = 0;
    int m_iMaxLanded = 0;
};

void BM_ScriptBirdsInLevel(benchmark::State& state)
{
    SBirdsInLevel& s_Birds = kvnbench::BenchScene<SBirdsInLevel>();
    BirdScene();
    s_Birds.m_Calls.reserve(4u << 20);
    kvnbench::TimeAgainstReference(state, s_Birds, double(kBirds) * kFrames, "bird frame");
    state.counters["natives/frame"] = double(s_Birds.m_Calls.size()) / (double(kBirds) * kFrames);
    state.counters["touchdowns/round"] = double(s_Birds.m_lTouchdowns) / double(s_Birds.m_lRounds);
    state.counters["most landed"] = s_Birds.m_iMaxLanded;
    state.counters["left ground/round"] = double(s_Birds.m_lLeft) / double(s_Birds.m_lRounds);
    state.counters["threads"] = BirdScene().Threads();
}
BENCHMARK(BM_ScriptBirdsInLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
