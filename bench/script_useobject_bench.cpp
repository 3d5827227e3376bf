// 100 users calling slot 6 (UseObject) of a use point's script by alien call, as a use runs it,
// against the same 100 users calling the same function in their own thread. "ratio" is the alien
// calls over the own-thread calls. The point is of the usable objects' base class, whose
// UseObject returns at once, so the figure is what the alien call itself costs: the alien state
// it allocates and the scheduler's splice that gives the frames back (two steps of the run loop
// against one for a plain call and its return).
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "scripts/library/kvlibmodule.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kUsers = 100;

struct SUseScene : SBenchGeomScene {
    ~SUseScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SUseScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        m_pPoint = Start(m_pRoot->CreateGeom("Point", ZSTDOBJ::m_OldClassInfo.m_lKey, false),
                         "alllevels_useable_useable_object");
        for (int n = 0; n < 3; ++n)
            m_pPoint->SchedUpdate();
        for (int own = 0; own < 2; ++own) {
            for (int i = 0; i < kUsers; ++i) {
                ZScriptC* s = Start(m_pRoot->CreateGeom("User", ZSTDOBJ::m_OldClassInfo.m_lKey, false), "kvlib_usecaller");
                auto* v = reinterpret_cast<KvLib::SUseCallerVars*>(s->m_pInfo->m_pRoot->m_pInstanceVars);
                v->m_rPoint = m_pPoint->m_rEvent;
                v->m_lOwnThread = static_cast<uint32_t>(own);
                (own ? m_apOwn : m_apAlien).push_back(s);
            }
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
        for (ZScriptC* s : m_apAlien)
            s->SchedUpdate();
    }
    [[gnu::noinline]] void Reference()
    {
        for (ZScriptC* s : m_apOwn)
            s->SchedUpdate();
    }

    ZScriptC* m_pPoint = nullptr;
    std::vector<ZScriptC*> m_apAlien;
    std::vector<ZScriptC*> m_apOwn;
};

void BM_ScriptUseObjectAlienCall(benchmark::State& state)
{
    SUseScene& s_Scene = kvnbench::BenchScene<SUseScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, kUsers, "use");
}
BENCHMARK(BM_ScriptUseObjectAlienCall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
