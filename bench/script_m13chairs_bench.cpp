// 50 wheelchairs of the M13 module pathing and turning for 1,000 frames under the engine's
// scheduler: each is sent a walk command, follows its path (a frame's wait a frame) until the
// bench ends the path 60 frames later, is turned 90 degrees on its own script as the man in it
// turns it (0.01-s steps at 90 degrees a second), and is sent on again once the turn is done; the
// chairs start a frame apart. Every native is answered: the path requests as taken, the game time
// from the clock, the rest with 0. Against 50 threads of the test module that call an empty
// function and sleep 0, under a scheduler of their own (bench/scriptsleeperbench.h: one run of
// each thread a frame). The two scenes need their own modules attached, so each iteration builds
// one, runs it and takes it down, then the other. "ratio" is the chairs' frames over those
// reference frames (allowed: 2); "paths" and "turns" the ones done a chair; "runs/chair-frame"
// the chairs' script runs a frame, "turn calls/chair-frame" their turn natives a frame.
//
// Measured in the test build (Debug, the bench itself unsanitised at -O0, machine shared with
// other builds, load 13 to 16), four runs: ratio 0.84, 0.90, 0.77 and 0.99 (5.4 to 14.6 us per
// chair-frame against 6.4 to 15.0 us per reference thread-run, as the load went), within the 2x
// allowed; 10.4 paths and 10 turns a chair, 0.98 script runs and 0.32 turn natives a
// chair-frame. A frame (34 ticks) is longer than a turn's 0.01-s step, so a turning chair runs
// one step a frame, its turn the angle at the rate times the frame's time; a walking chair's
// frame is one test of its path status and a frame's wait.
#include "bench/scriptnativebench.h"
#include "bench/scriptsleeperbench.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m13/m13module.h"
#include "scripts/missions/missionframe.h"
#include "tests/support/scripthandlerqueue.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kChairs = 50;
constexpr int kFrames = 1000;
constexpr int kPathFrames = 60;
constexpr float kTurn = 90.0f;
constexpr int32_t kTicks = kvnbench::SScriptSleeperScene::kTicks;

struct SChairWorld {
    float m_fNow = 0.0f;
    std::unordered_map<uint32_t, float> m_Turned;  // chair geom -> degrees turned in its turn
    uint64_t m_lTurnCalls = 0;
};
SChairWorld s_Chairs;

enum EChairAnswer : uint8_t { kChairZero, kChairTaken, kChairTime, kChairTurnCall };
constexpr std::pair<const char*, EChairAnswer> kChairRows[] = {
    {"Zactor__Movetolocationq", kChairTaken},
    {"Zactor__Movetoposq", kChairTaken},
    {"Engine__Gettime", kChairTime},
    {"Zactor__Turnactor", kChairTurnCall},
};

uint32_t ChairAnswer(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EChairAnswer> s_Kinds;
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    switch (kvnbench::ScriptRowKind(s_Kinds, row, kChairRows, kChairZero)) {
    case kChairTaken: call->m_lWordResult = 2; break;
    case kChairTime: call->m_fFloatResult = s_Chairs.m_fNow; break;
    case kChairTurnCall:
        s_Chairs.m_Turned[static_cast<uint32_t>(call->m_aWords[0])] += std::fabs(call->m_afFloats[0]);
        ++s_Chairs.m_lTurnCalls;
        break;
    default: break;
    }
    return 1;
}

// Where a chair is in its round: waiting for its first walk, walking (the path ends at frame
// `m_iUntil`) or turning (until its turn natives add up to the angle).
enum EChairPhase : uint8_t { kChairWaiting, kChairWalking, kChairTurning };
struct SChairRound {
    ZScriptC* m_pScript = nullptr;
    uint32_t m_rGeom = 0;
    EChairPhase m_ePhase = kChairWaiting;
    int m_iUntil = 0;
};

struct SChairScene : kvnbench::SScriptSleeperScene {
    SChairScene() : SScriptSleeperScene(&ChairAnswer)
    {
        s_Chairs = {};
        ScriptEngine::AttachSceneScripts("M13.ps2");
        const _SCRIPTCREATOR* base = &M13::Library().m_Basefunc.m_Class;
        size_t n = 0;
        while (base->m_pProperties && (base->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        m_rGoal = static_cast<uint32_t>(Geom("Goal")->GetRef());
        for (int i = 0; i < kChairs; ++i) {
            ZGEOM* geom = Geom("Chair");
            std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(base->m_pProperties, n)), 0);
            const uint32_t refs[2] = {static_cast<uint32_t>(Geom("Man")->GetRef()),
                                      static_cast<uint32_t>(Geom("HitBox")->GetRef())};
            kvnbench::ScriptBenchPut(props, refs, sizeof refs);
            SChairRound round;
            round.m_pScript = kvnbench::ScriptBenchStart(&m_Scheduler, geom, "m13_wheelchair", props);
            round.m_rGeom = static_cast<uint32_t>(geom->GetRef());
            // Started a frame apart: the first walk after the settling frames below.
            round.m_iUntil = 10 + i;
            m_Rounds.push_back(round);
        }
        Frames(10);
        m_lPaths = m_lTurns = 0;
        m_lRunsBefore = m_pClock->m_lRuns;
        s_Chairs.m_lTurnCalls = 0;
    }

    // The chair's turn queued on its own thread as the man's alien call runs it.
    static void Turn(ZScriptC* s)
    {
        _ScriptState* root = s->m_pInfo->m_pRoot;
        kvntest::ScriptQueueAsHandler(root, [root] {
            KvHandlerArgs<M13::SChairTurnArgs> call(
                KvFunctionOf<M13::SChairTurnArgs>{&M13::g_Wheelchair.m_TurnActorByAngle});
            call.Locals() = {kTurn, 0, 0.0f, 0.0f, 0.0f, 0.0f};
            call.Queue(root);
        });
    }

    // Each chair's round moves on: a path that has run its frames ends and the turn starts; a
    // turn that is done (or the first wait) sends the chair on its next walk. The game time the
    // natives answer is the frame's.
    void BeforeFrame() override
    {
        s_Chairs.m_fNow = float(m_iTicks + kTicks) / 1024.0f;
        for (SChairRound& r : m_Rounds) {
            const bool walk = (r.m_ePhase == kChairWaiting && m_iFrame >= r.m_iUntil) ||
                              (r.m_ePhase == kChairTurning && s_Chairs.m_Turned[r.m_rGeom] >= kTurn - 1e-3f);
            if (r.m_ePhase == kChairWalking && m_iFrame >= r.m_iUntil) {
                r.m_pScript->Command(kScriptMsg_pathnotify, nullptr);
                r.m_pScript->Command(kScriptMsg_pathfinished, nullptr);
                ++m_lPaths;
                r.m_ePhase = kChairTurning;
                s_Chairs.m_Turned[r.m_rGeom] = 0.0f;
                Turn(r.m_pScript);
            } else if (walk) {
                if (r.m_ePhase == kChairTurning)
                    ++m_lTurns;
                uint32_t goal = m_rGoal;
                r.m_pScript->Command(kScriptMsg_walktorefcommand, &goal);
                r.m_ePhase = kChairWalking;
                r.m_iUntil = m_iFrame + kPathFrames;
            }
        }
    }

    std::vector<SChairRound> m_Rounds;
    uint32_t m_rGoal = 0;
    uint64_t m_lPaths = 0, m_lTurns = 0, m_lRunsBefore = 0;
};

void BM_ScriptM13Chairs(benchmark::State& state)
{
    double ours = 0.0, reference = 0.0, paths = 0.0, turns = 0.0, runs = 0.0, turnCalls = 0.0;
    for (auto _ : state) {
        double a = 0.0;
        {
            SChairScene chairs;
            a = chairs.TimedFrames(kFrames);
            paths += double(chairs.m_lPaths);
            turns += double(chairs.m_lTurns);
            runs += double(chairs.m_pClock->m_lRuns - chairs.m_lRunsBefore);
            turnCalls += double(s_Chairs.m_lTurnCalls);
        }
        reference += kvnbench::ScriptSleeperReference(kChairs, kFrames);
        ours += a;
        state.SetIterationTime(a);
    }
    g_pScriptCallHook = nullptr;
    const double chairFrames = double(state.iterations()) * kFrames * kChairs;
    state.counters["ratio"] = ours / reference;
    state.counters["paths"] = paths / (double(state.iterations()) * kChairs);
    state.counters["turns"] = turns / (double(state.iterations()) * kChairs);
    state.counters["runs/chair-frame"] = runs / chairFrames;
    state.counters["turn calls/chair-frame"] = turnCalls / chairFrames;
    state.counters["us/chair-frame"] = ours * 1e6 / chairFrames;
    state.counters["ref us/thread-frame"] = reference * 1e6 / chairFrames;
}
BENCHMARK(BM_ScriptM13Chairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
