// The visibility service's frame update: 200 seers and 200 seeables spread over a 16 000-unit
// level, one 30 Hz frame of game time per iteration. The reference is one plain pass over all
// 40 000 seer and seeable pairs with the same range and cone tests; ratio_vs_all_pairs tells what
// share of that the budgeted, cell-bounded update costs. No collision module is installed, so
// every line of sight is clear (the update still spends its five line tests a frame).
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

namespace {

constexpr int kSeers = 200;
constexpr int kSeeables = 200;

// Builds a complete small level around one ZCheckVisible service and tears it down again. The
// member initialisers create the system interface and then the database, both before the
// constructor body, which already writes through both pointers. The body then sets up the geom
// buffer, the root, the list carrying the service, and finally the seers and seeables.
struct SVisibilityLevel {
    SVisibilityLevel()
    {
        EngineGeomControl.m_bEnabled = false;
        // These two defaults are static, so they outlive the level. They are set before the first
        // geom or event is created, and the destructor puts both back to 0.
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        // The 600 slots leave headroom over the 402 geoms made here: root, list, 200 seers and 200
        // things. The database must point at the buffer before geoms are created.
        m_pBuffer = new ZGeomBuffer(600 * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        m_pSys->m_FrameTime.secs = 1000;
        ZGEOM* list = m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false);
        // The cast is unchecked, so the event name and the class have to stay matched.
        m_pService = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
        // The box must enclose everything placed below: Spread stays within -7800 to 7800 on x and
        // z, and the heights are 0 and 10.
        const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
        m_pService->m_Space.SetBox(lo, hi);
        for (int i = 0; i < kSeers; ++i) {
            ZGEOM* seer = m_pRoot->CreateGeom("Seer", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float pos[3] = {Spread(i, 37), 0.0f, Spread(i, 91)};
            seer->SetPos(pos);
            m_pService->AddSeer(seer, 0xffff);
            m_Seers.push_back(seer);
        }
        for (int i = 0; i < kSeeables; ++i) {
            ZGEOM* thing = m_pRoot->CreateGeom("Thing", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float pos[3] = {Spread(i, 53), 10.0f, Spread(i, 71)};
            // Indices divisible by 3 become items, the others actors: 67 items and 133 actors out
            // of 200.
            m_pService->AddSeeable(thing, pos, (i % 3) ? ZCheckVisible::kActor : ZCheckVisible::kItem);
        }
    }
    ~SVisibilityLevel()
    {
        // The root and the remaining events go first, while the database still has its geom
        // buffer. The pointer is then cleared before the buffer is freed, so the database is never
        // destroyed holding a dangling one.
        m_pRoot->Delete();
        if (ZEventBuffer* events = ZEventBuffer::m_Instance) {
            for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
                ZEventBase::Delete(events->SlotEvent(slot));
        }
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSys;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
    }
    // Gives multiples of 100 from -7800 to 7800. For i = 5 and step 37, 185 % 157 = 28, hence 2800
    // - 7800 = -5000. Since 157 is prime, the first 157 indices get distinct values and index 157
    // lands on the place of index 0 again.
    static float Spread(int i, int step) { return float((i * step) % 157) * 100.0f - 7800.0f; }

    // Every pair through the range and the cone, as a pass without cells or budgets would.
    int AllPairs() const
    {
        int seen = 0;
        for (int s = 0; s < int(m_pService->m_nSeers); ++s) {
            const ZCheckVisible::SSeer& seer = m_pService->m_aSeers[s];
            float eye[3], dir[3];
            ZCheckVisible::GetSeerPosDir(eye, dir, seer.pSeer, seer.vOffset, false);
            for (unsigned id = 0; id < m_pService->m_nSeeables; ++id) {
                const ZSeeable& t = m_pService->m_aSeeables[id];
                const float d[3] = {t.pos[0] - eye[0], t.pos[1] - eye[1], t.pos[2] - eye[2]};
                const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Rejecting a distance of zero also protects the division in the cone test.
                if (dist > seer.fVisionRange || dist <= 0.0f)
                    continue;
                // The dot product over the distance is compared with fVisionCone directly, so no
                // arc cosine is needed. The comparison adds 0 or 1.
                seen += (dir[0] * d[0] + dir[1] * d[1] + dir[2] * d[2]) / dist >= seer.fVisionCone;
            }
        }
        return seen;
    }

    kvntest::TestSysInterface* m_pSys = new kvntest::TestSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZCheckVisible* m_pService = nullptr;
    std::vector<ZGEOM*> m_Seers;
};

// The level is built once, so the service carries its state from one iteration to the next. The
// benchmark's own time spans both passes; only the counters separate them.
void BM_VisibilityFrameUpdate(benchmark::State& state)
{
    SVisibilityLevel level;
    double oursNs = 0, referenceNs = 0;
    for (auto _ : state) {
        // Time and frame count advance before the first clock reading, so each update sees a new
        // frame and the stepping is not charged to it.
        level.m_pSys->m_FrameTime.secs += 34;
        ++level.m_pSys->m_lFrameCount;
        auto t0 = std::chrono::steady_clock::now();
        level.m_pService->FrameUpdate();
        auto t1 = std::chrono::steady_clock::now();
        // Consuming the count stops the compiler from dropping the whole reference pass.
        benchmark::DoNotOptimize(level.AllPairs());
        auto t2 = std::chrono::steady_clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["update_ns"] = oursNs / n;
    state.counters["all_pairs_ns"] = referenceNs / n;
    state.counters["ratio_vs_all_pairs"] = referenceNs > 0 ? oursNs / referenceNs : 0;
}
BENCHMARK(BM_VisibilityFrameUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
