// The cover system on the kit scene "CoverBench" (tests/fixtures/scenekit/coverscene.py bench):
// 500 box markers over boxes on a floor, on the navigation block "bench2000".
//
// BM_CoverFindCovers: the finder over the 500 markers (2,000 covers, each dropped to the ground,
// its place checked on the navigation mesh, its standing box and its two lines tested). The
// reference is the walk over the scene's objects matching their names alone, what every scene
// start pays; the ratio tells how much the tests of the collision add.
//
// BM_CoverBestQuery: 1,000 best-cover queries (random actors, threats and directions, 400 units
// of reach) on the list built from them, against a full scan of every cover with the same tests
// and scores. Before timing, every query's answer is checked to equal the scan's.
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include "engine/actors/entitytracker.h"
#include "engine/foundation/strutil.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3coverlist.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both benchmarks build an SCoverBench from one shared set of generated files; it loads the scene,
// sizes its objects from the kit's text and learns how many covers to expect. Each then checks its
// subject outside the timed loop, the finder by that count and the list by ScanBestCover's
// answers, and skips with an error on a mismatch. In the loop the subject and its reference run
// back to back, but just the subject's time goes to the library, while the reference shows up in
// the counters. The engine globals are shared by both benchmarks, so the destructor clears them
// before another scene is loaded.
constexpr int kCoverQueries = 1000;
constexpr float kCoverReach = 400.0f;

// The function-local statics make the files on the first call and keep them for the whole run, so
// both benchmarks load the same scene and a failed Make gives null on later calls without being
// tried again.
const kvntest::SMemorySceneFiles* CoverBenchFiles()
{
    static kvntest::SMemorySceneFiles s_Files;
    static const bool s_bMade = s_Files.Make("coverscene.py' bench", "", "CoverBench", "cover.txt");
    return s_bMade ? &s_Files : nullptr;
}

struct SCoverQuery {
    unsigned long actor;
    float threat[3];
    _eDirection direction;
};

struct SCoverBench {
    explicit SCoverBench(const kvntest::SMemorySceneFiles& files) : m_Db(files, "CoverBench")
    {
        // The primitive control and g_pRenderDll are in place before AllocSequence builds the
        // scene. The status defaults and the geometry control are reset first too, so that values
        // left in these globals by an earlier benchmark do not reach this load.
        m_Module.m_pPrimControl = new ZPrimControlPS2;
        g_pRenderDll = &m_Module;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        // Covers are checked on the navigation mesh, so a scene without a path finder counts as
        // not loaded.
        m_bLoaded = m_Db.AllocSequence(nullptr) && m_Db.m_pPathFinder;
        if (!m_bLoaded)
            return;
        std::istringstream lines(files.extra);
        std::string kind, name;
        // A record's numbers are read even when its object was not found; left in the stream, they
        // would be taken for the next kind and name.
        while (lines >> kind >> name) {
            ZGEOM* geom = m_Db.m_pRoot->FindGeom(("Site\\" + name).c_str());
            if (kind == "mesh") {
                uint32_t prim = 0;
                lines >> prim;
                if (geom) {
                    geom->m_pBaseGeom->SetPrim(prim);
                    geom->m_pBaseGeom->CalcCenSize(true);
                }
            } else if (kind == "marker") {
                float cen[3], half[3];
                lines >> cen[0] >> cen[1] >> cen[2] >> half[0] >> half[1] >> half[2];
                if (geom) {
                    geom->m_pBaseGeom->SetCen(cen);
                    geom->m_pBaseGeom->SetSize(half);
                }
            } else {
                int c[4];
                lines >> c[0] >> c[1] >> c[2] >> c[3];
                // The four counts are summed, so 500 500 500 500 would give 2000. Without a total
                // line m_iExpected stays -1, which no count of covers equals, and the benchmarks
                // skip.
                if (name == "total")
                    m_iExpected = c[0] + c[1] + c[2] + c[3];
            }
        }
    }
    ~SCoverBench()
    {
        // The scene is freed while g_pRenderDll still points at the module, so the objects are
        // torn down with the renderer they were loaded with.
        if (m_bLoaded)
            m_Db.FreeSceneMemory();
        g_pRenderDll = nullptr;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }

    // The reference walk: every object's name against the four patterns.
    int WalkNames(ZBaseGeom* record) const
    {
        const char* name = record->DisplayName();
        // The first pattern counts by itself and the others count once between them, so an object
        // adds 0, 1 or 2; the name cover_corner_nocheck would add 2.
        int n = striwcmp(name, "*cover_corner*") == 0;
        n += striwcmp(name, "*covercorner*") == 0 || striwcmp(name, "*covercylinder*") == 0 ||
             striwcmp(name, "*coverbox*") == 0 || striwcmp(name, "*nocheck*") == 0;
        ZGEOM* geom = record->m_pGeom;
        // The walk goes down through groups; a record with no object is still counted by its name
        // but ends its branch.
        if (geom && geom->IsA<ZGROUP>())
            for (ZBaseGeom* child = static_cast<ZGROUP*>(geom)->m_pFirstChild; child; child = child->Next())
                n += WalkNames(child);
        return n;
    }

    // Declaration order matters here: the system interface and the render module are constructed
    // before the database that loads the scene, and destroyed after it.
    kvntest::TestSysInterface m_System;
    ZRenderBaseDll m_Module;
    kvntest::CMemorySceneDatabase m_Db;
    bool m_bLoaded = false;
    int m_iExpected = -1;
};

void BM_CoverFindCovers(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = CoverBenchFiles();
    if (!files) {
        state.SkipWithError("the scene kit could not write CoverBench");
        return;
    }
    SCoverBench bench(*files);
    auto finder = std::make_unique<ZTK3CoverFinder>();
    // This untimed run checks the finder against the model's count before the loop repeats the
    // search on the same finder.
    if (!bench.m_bLoaded || finder->FindCovers() != bench.m_iExpected) {
        state.SkipWithError("CoverBench did not load or its covers are not the model's");
        return;
    }
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(finder->FindCovers());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench.WalkNames(bench.m_Db.m_pRoot->m_pBaseGeom));
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
        // Under UseManualTime this is the time the library reports and uses to choose the
        // iteration count, so the reference walk affects neither.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["covers"] = finder->m_iCount;
    // Seconds become microseconds per marker: 10 iterations taking 0.05 s together give 50,000 /
    // (10 * 500) = 10.
    state.counters["us/marker"] = ours * 1e6 / (n * 500.0);
    state.counters["ratio_vs_walk"] = ours / reference;
}
BENCHMARK(BM_CoverFindCovers)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same test and score as the list's query, over every cover (distance in the plane).
int ScanBestCover(ZTK3CoverList& list, const SCoverQuery& q)
{
    float at[3];
    ZGEOM::RefToPtr(q.actor)->GetWorldPosition(at);
    float threat[3] = {q.threat[0], q.threat[1], q.threat[2]};
    int best = -1;
    // With a start of 0.1 and a strict comparison, a cover has to score above 0.1 to be chosen and
    // the lowest index wins a tie. If none does, the result is -1.
    float bestScore = 0.1f;
    for (int i = 0; i < list.NumCovers(); ++i) {
        ZTK3CoverPoint* cover = list.GetCoverPoint(i);
        const float d = std::hypot(cover->m_vPos[0] - at[0], cover->m_vPos[2] - at[2]);
        // The negated less-than drops a cover exactly at the reach and also a NaN distance. Owned
        // covers are passed over, and a direction other than the three below adds no further test.
        if (!(d < kCoverReach) || cover->m_rOwner || !cover->IsCover(threat))
            continue;
        if (q.direction == eCoverBetween && !cover->IsCoverBetween(at, threat))
            continue;
        if (q.direction == eCoverAway && !cover->IsCoverAwayFromThreat(at, threat))
            continue;
        if (q.direction == eCoverFlanking && !cover->IsCoverFlankingThreat(at, threat, nullptr))
            continue;
        // The score fades linearly to zero at the reach: quality 0.8 at 100 units gives 0.8 * 0.75
        // = 0.6, while quality 1.0 at 380 units gives 0.05 and cannot be chosen.
        const float score = cover->GetQuality(threat) * (1.0f - d / kCoverReach);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void BM_CoverBestQuery(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = CoverBenchFiles();
    if (!files) {
        state.SkipWithError("the scene kit could not write CoverBench");
        return;
    }
    SCoverBench bench(*files);
    if (!bench.m_bLoaded) {
        state.SkipWithError("CoverBench did not load");
        return;
    }
    // The constructor left this at 0. It is changed before the event is added, and the destructor
    // returns it to 0.
    ZEventBase::m_DefaultStatus = 5;
    auto* list = static_cast<ZTK3CoverList*>(bench.m_Db.m_pRoot->AddEvent("CoverList"));
    if (!list || list->NumCovers() != bench.m_iExpected) {
        state.SkipWithError("the cover list did not build the model's covers");
        return;
    }
    // The fixed seed, together with the left-to-right evaluation of braced initialisers (x, z,
    // then the two threat offsets), makes each call of the benchmark ask the same queries.
    std::mt19937 random(105);
    std::uniform_real_distribution<float> x(0, 4000), z(0, 20000), off(-600, 600);
    const _eDirection directions[4] = {_eDirection(0), eCoverBetween, eCoverAway, eCoverFlanking};
    std::vector<SCoverQuery> queries;
    for (int i = 0; i < kCoverQueries; ++i) {
        ZGEOM* actor = static_cast<ZGROUP*>(bench.m_Db.m_pRoot)
                           ->CreateGeom("Guard", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        // With the rows in the engine's z, y, x order, this matrix leaves the actor unrotated.
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {x(random), 0, z(random)};
        actor->SetMatPos(m, p);
        // The threat lies within 600 units of the actor on each ground axis. The directions
        // rotate, so each gets 250 queries; query 5 takes directions[1], eCoverBetween.
        SCoverQuery q = {actor->GetRef(), {p[0] + off(random), 0, p[2] + off(random)}, directions[i % 4]};
        queries.push_back(q);
    }
    int found = 0;
    for (SCoverQuery& q : queries) {
        // Indices are compared, not scores, so the list has to settle ties as the scan does and
        // also agree on -1 when no cover qualifies.
        const int ours = list->GetBestCoverIndx(q.actor, q.threat, kCoverReach, q.direction, nullptr);
        if (ours != ScanBestCover(*list, q)) {
            state.SkipWithError("a query's answer differs from the scan's");
            return;
        }
        found += ours >= 0;
    }
    double oursTime = 0, referenceTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (SCoverQuery& q : queries)
            benchmark::DoNotOptimize(list->GetBestCoverIndx(q.actor, q.threat, kCoverReach, q.direction, nullptr));
        auto t1 = std::chrono::steady_clock::now();
        for (SCoverQuery& q : queries)
            benchmark::DoNotOptimize(ScanBestCover(*list, q));
        auto t2 = std::chrono::steady_clock::now();
        oursTime += std::chrono::duration<double>(t1 - t0).count();
        referenceTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // One iteration runs the whole batch, so 20 iterations taking 0.01 s together are 20,000
    // queries at 500 ns each.
    const double n = double(state.iterations()) * kCoverQueries;
    state.counters["found"] = found;
    state.counters["ns/query"] = oursTime * 1e9 / n;
    state.counters["scan ns/query"] = referenceTime * 1e9 / n;
    state.counters["ratio_vs_scan"] = oursTime / referenceTime;
}
BENCHMARK(BM_CoverBestQuery)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
