// 100 people of the human class starting in one frame (the class statics reset first, as at a
// level's start: the first resolves the class animations, the others find them), against 100
// threads of the test module starting (one call of an empty function and a sleep 0). "ratio" is
// the human starts over the reference starts; "natives/start" counts the natives of one start.
// The natives run their real bodies on plain geoms, but for the animation look-up, answered with
// an id (a plain geom has no animation set, and every miss would be looked up again).
// Both sides cost about the same per scheduler step (the frame check, the trace hook, the call
// and return); a start takes some 211 steps against the reference's 50, 192 of them the 96
// slot calls through which the class animations are resolved even when every id is already
// found, so the ratio stays a little above 4.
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
#include "scripts/library/human/human.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kPeople = 100;

const ScriptInterface* s_pAnimRow = nullptr;
uint32_t AnswerAnims(const ScriptInterface* row, ScriptCall* call)
{
    if (row != s_pAnimRow) {
        if (s_pAnimRow || std::strcmp(row->m_pName, "Zlink__Getanim") != 0)
            return 0;
        s_pAnimRow = row;
    }
    call->m_lWordResult = 17;
    return 1;
}

struct SStartScene : SBenchGeomScene {
    ~SStartScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SStartScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &AnswerAnims;
        for (int i = 0; i < kPeople; ++i) {
            m_apPeople.push_back(m_pRoot->CreateGeom("Person", ZSTDOBJ::m_OldClassInfo.m_lKey, false));
            m_apSleepers.push_back(m_pRoot->CreateGeom("Sleeper", ZSTDOBJ::m_OldClassInfo.m_lKey, false));
        }
    }

    static ZScriptC* Start(ZGEOM* geom, const char* cls)
    {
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
        Alllevels_Human_Initialize();
        std::vector<ZScriptC*> started;
        for (ZGEOM* g : m_apPeople) {
            ZScriptC* s = Start(g, "alllevels_human");
            for (int n = 0; n < 20 && s->m_pInfo->m_pRoot->m_pCurrent == s->m_pClass->m_pRootState; ++n)
                s->SchedUpdate();
            started.push_back(s);
        }
        m_lNatives += g_ScriptCallCount - calls;
        ++m_lRounds;
        for (ZScriptC* s : started)
            kvnbench::DeleteEventAndThreads(s);
    }
    [[gnu::noinline]] void Reference()
    {
        std::vector<ZScriptC*> started;
        for (ZGEOM* g : m_apSleepers) {
            ZScriptC* s = Start(g, "kvlib_callsleeper");
            s->SchedUpdate();
            started.push_back(s);
        }
        for (ZScriptC* s : started)
            kvnbench::DeleteEventAndThreads(s);
    }

    std::vector<ZGEOM*> m_apPeople;
    std::vector<ZGEOM*> m_apSleepers;
    uint64_t m_lNatives = 0;
    uint64_t m_lRounds = 0;
};

void BM_ScriptHumanStart(benchmark::State& state)
{
    SStartScene& s_Scene = kvnbench::BenchScene<SStartScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, kPeople, "start");
    state.counters["natives/start"] = double(s_Scene.m_lNatives) / (double(s_Scene.m_lRounds) * kPeople);
}
BENCHMARK(BM_ScriptHumanStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
