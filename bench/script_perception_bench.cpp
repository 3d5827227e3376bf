// One "objectvisible" through the perception converter's whole road (classification, the
// perception it sends itself, grading, the filter, storing, the priority and the reaction slot),
// against the delivery of a message the same instance's dispatcher takes and does nothing with.
// "ratio" is the road over the empty delivery. The natives run their real bodies on plain geoms.
//
// Counted (Release, callgrind collecting only inside the timed calls): 5,584 instructions a
// sighting against the empty delivery's 305, 18.3x (5,661 against 363, 15.6x, before the check
// scope and the message area's allocator, which both sides pay on every delivery, were made to
// cost nothing while checks are off and no block is taken: the empty delivery lost a sixth).
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSightings = 256;

struct SPerceptionScene : SBenchGeomScene {
    ~SPerceptionScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SPerceptionScene() : SBenchGeomScene(64, 1u << 20, 0x8000, 1u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ZGEOM* guard = m_pRoot->CreateGeom("Guard", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_rBody = static_cast<uint32_t>(m_pRoot->CreateGeom("Body", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        guard->AttachEvent(*m_pScript);
        m_pScript->m_pClass = ZScriptC::FindScript("alllevels_perceptionconverter");
        m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, static_cast<uint32_t>(guard->GetRef()));
        m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
        m_pScript->Init2();
        m_pScript->SchedUpdate();
        m_pVars = PcVars(m_pScript->m_pInfo->m_pRoot);
    }

    // A new body seen (level 2): stored, priority set, dispatched to slot 5. The stored level is
    // put back to 0 so every sighting takes the whole road.
    [[gnu::noinline]] void Ours()
    {
        uint32_t payload[3] = {m_rBody, (1u << 29) | (1u << 6), 0};
        for (int i = 0; i < kSightings; ++i) {
            m_pVars->m_StoredPerception.m_lLevel = 0;
            m_pScript->Command(2056, payload);
        }
    }
    [[gnu::noinline]] void Reference()
    {
        uint32_t payload[3] = {m_rBody, 0, 0};
        for (int i = 0; i < kSightings; ++i) {
            m_pVars->m_StoredPerception.m_lLevel = 0;
            m_pScript->Command(2050, payload);
        }
    }

    ZScriptC* m_pScript = nullptr;
    SPerceptionconverterVars* m_pVars = nullptr;
    uint32_t m_rBody = 0;
};

void BM_ScriptPerceptionRoad(benchmark::State& state)
{
    SPerceptionScene& s_Scene = kvnbench::BenchScene<SPerceptionScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, kSightings, "sighting");
}
BENCHMARK(BM_ScriptPerceptionRoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
