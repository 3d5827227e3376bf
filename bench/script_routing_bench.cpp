// A message delivered to a script whose current state is three handlers deep in a class three
// classes deep (Kvtest_Corners in its Leaf state: Inner, Middle and Outer pass it on, then the
// instance's class, its base and the base's base, which takes it), against the same delivery to
// a state whose own handler does the six handlers' work at once. "ratio" is the routed delivery
// over the direct one.
#include "bench/benchteardown.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestcorners.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRoutingMessages = 256;
// Taken by the last class handler: the whole chain runs.
constexpr unsigned short kRoutedId = KvCorners::kMsgRouteFirst + 11;

struct SRoutingScene {
    SRoutingScene()
    {
        m_pSystem = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pEvents = new ZEventBuffer(1u << 20);
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVTEST");
        m_pRouted = Make(&KvCorners::g_Leaf);
        m_pDirect = Make(&KvCorners::g_Direct);
    }
    ~SRoutingScene()
    {
        kvnbench::DeleteEventsAndThreads(m_pEvents);
        kvnbench::DetachScripts();
        delete m_pEvents;
        delete m_pDb;
        delete m_pSystem;
    }

    static ZScriptC* Make(_STATECONTROLLER* start)
    {
        KvCorners::Reset();
        KvCorners::g_pStart = start;
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        script->m_pClass = &KvCorners::g_Class;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, 0);
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();
        KvCorners::g_iNotes = 0;
        return script;
    }

    static void Deliver(ZScriptC* script)
    {
        for (int i = 0; i < kRoutingMessages; ++i) {
            script->Command(kRoutedId, nullptr);
            KvCorners::g_iNotes = 0;
        }
    }

    [[gnu::noinline]] void Ours() { Deliver(m_pRouted); }
    [[gnu::noinline]] void Reference() { Deliver(m_pDirect); }

    kvntest::TestSysInterface* m_pSystem = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
    ZEventBuffer* m_pEvents = nullptr;
    ZScriptC* m_pRouted = nullptr;
    ZScriptC* m_pDirect = nullptr;
};

void BM_ScriptMessageRouting(benchmark::State& state)
{
    SRoutingScene scene;
    kvnbench::TimeAgainstReference(state, scene, kRoutingMessages, "message");
}
BENCHMARK(BM_ScriptMessageRouting)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
