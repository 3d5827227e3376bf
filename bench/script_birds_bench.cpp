// 200 birds of the KVLIB module flying over 1,000 frames (each frame one run of each bird),
// against their own native calls. Every native is answered by a hook that records its row (0 for
// every answer but the draws, which come from an LCG: no animation starts, the birds cruise and
// glide by their chances); the reference replays the recorded calls through the dispatcher, each with a cleared
// record, answered by the same hook without recording. "ratio" is the birds over the replay:
// what the scripts cost on top of the calls they make.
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
#include "scripts/library/animals/bird.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kBirds = 200;
constexpr int kFrames = 1000;

std::vector<const ScriptInterface*>* s_pBirdRecording = nullptr;
const ScriptInterface* s_pRandomRow = nullptr;
uint32_t s_lLcg = 12345;

uint32_t BirdBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    if (s_pBirdRecording)
        s_pBirdRecording->push_back(row);
    if (!s_pRandomRow && std::strcmp(row->m_pName, "Engine__Random") == 0)
        s_pRandomRow = row;
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    if (row == s_pRandomRow) {
        s_lLcg = (1103515245u * s_lLcg + 12345u) & 0x7FFFFFFFu;
        call->m_fFloatResult = static_cast<float>(s_lLcg) / 2147483648.0f;
    }
    return 1;
}

struct SBirdScene : SBenchGeomScene {
    SBirdScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &BirdBenchAnswer;
        for (int i = 0; i < kBirds; ++i) {
            ZGEOM* geom = m_pRoot->CreateGeom("Bird", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
            geom->AttachEvent(*script);
            script->m_pClass = ZScriptC::FindScript("alllevels_bird");
            script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
            script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
            script->Init2();
            for (int n = 0; n < 4; ++n)
                script->SchedUpdate();
            m_apBirds.push_back(script);
        }
    }
    void Frame()
    {
        for (ZScriptC* s : m_apBirds)
            s->SchedUpdate();
    }
    void Replay(const std::vector<const ScriptInterface*>& calls)
    {
        ScriptCall call;
        for (const ScriptInterface* row : calls) {
            ScriptCallClear(call);
            ScriptDispatch(row, &call);
        }
    }
    std::vector<ZScriptC*> m_apBirds;
};

SBirdScene& BirdScene()
{
    static SBirdScene s_Scene;
    return s_Scene;
}

struct SFlight {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_pBirdRecording = &m_Calls;
        for (int f = 0; f < kFrames; ++f)
            BirdScene().Frame();
        s_pBirdRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { BirdScene().Replay(m_Calls); }
    std::vector<const ScriptInterface*> m_Calls;
};

void BM_ScriptBirdFlight(benchmark::State& state)
{
    static SFlight s_Flight;
    BirdScene();  // the birds start outside the timing
    s_Flight.m_Calls.reserve(4u << 20);
    kvnbench::TimeAgainstReference(state, s_Flight, double(kBirds) * kFrames, "bird frame");
    state.counters["natives/frame"] = double(s_Flight.m_Calls.size()) / (double(kBirds) * kFrames);
}
BENCHMARK(BM_ScriptBirdFlight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
