// A frame of 200 characters of the base-function class walking their paths in FollowPathState
// (each told its waypoint is reached before its run, so every run ends one pass and starts the
// next: the hooks, the next waypoint, the move request and the wait), against a frame of 200
// threads of the test module that call an empty function and sleep 0. "ratio" is the walkers'
// frame over the reference frame; the counter gives nanoseconds per walker run. The natives run
// their real bodies on plain geoms, but for the move request, answered as taken.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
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
#include "scripts/library/basefunc/basefunc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWalkers = 200;
constexpr int kFrames = 1000;

// The move request's row, known by name at its first call and by address after it (the hook is
// the bench's, not the walkers' work).
const ScriptInterface* s_pMoveRow = nullptr;
uint32_t TakeMoves(const ScriptInterface* row, ScriptCall* call)
{
    if (row != s_pMoveRow) {
        if (s_pMoveRow || std::strcmp(row->m_pName, "Zactor__Movetolocationq") != 0)
            return 0;
        s_pMoveRow = row;
    }
    call->m_lWordResult = 1;
    return 1;
}

struct SWalkScene : SBenchGeomScene {
    ~SWalkScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SWalkScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &TakeMoves;
        for (int i = 0; i < kWalkers; ++i) {
            m_Walkers.push_back(Make("alllevels_basefunc", "Walker"));
            m_Reference.push_back(Make("kvlib_callsleeper", "Sleeper"));
        }
        SBasefuncRecords* b = BasefuncInUse();
        for (ZScriptC* s : m_Walkers) {
            s->SchedUpdate();  // root enter
            s->SchedUpdate();  // state11
            SBfExternalWaypointsArgs go{0, nullptr};
            BfCallNow(s->m_pInfo->m_pRoot, &b->m_FollowExternalWaypoints, go);
            s->SchedUpdate();  // into FollowPathState, walking to the first waypoint
        }
        // A new instance keeps running after a sleep 0 until its run's budget is spent, until its
        // first state change; the walkers have changed state, so the reference threads run one
        // call, return and sleep 0 a run too.
        for (ZScriptC* s : m_Reference)
            s->m_pInfo->m_pRoot->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kKeepRunning);
    }

    ZScriptC* Make(const char* cls, const char* name)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_pClass = ZScriptC::FindScript(cls);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        return script;
    }

    [[gnu::noinline]] void Ours()
    {
        const uint64_t calls = g_ScriptCallCount;
        for (int f = 0; f < kFrames; ++f) {
            for (ZScriptC* s : m_Walkers) {
                s->Command(kScriptMsg_pathnotify, nullptr);
                s->SchedUpdate();
            }
        }
        m_lNatives += g_ScriptCallCount - calls;
        ++m_lRounds;
    }
    [[gnu::noinline]] void Reference()
    {
        for (int f = 0; f < kFrames; ++f) {
            for (ZScriptC* s : m_Reference)
                s->SchedUpdate();
        }
    }

    std::vector<ZScriptC*> m_Walkers;
    std::vector<ZScriptC*> m_Reference;
    uint64_t m_lNatives = 0;
    uint64_t m_lRounds = 0;
};

void BM_ScriptBasefuncWalk(benchmark::State& state)
{
    SWalkScene& s_Scene = kvnbench::BenchScene<SWalkScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, double(kFrames) * kWalkers, "run");
    // The natives a walker's run calls (a whole pass: next waypoint, use-point test, notify
    // distance, elevator test, the move request).
    state.counters["natives/run"] = double(s_Scene.m_lNatives) / (double(s_Scene.m_lRounds) * kFrames * kWalkers);
}
BENCHMARK(BM_ScriptBasefuncWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
