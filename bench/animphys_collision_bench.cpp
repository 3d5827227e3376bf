// The collision module's line test through a mesh tree against the exhaustive scan of every
// sub-strip it replaces, on a generated level of about 11,000 triangles, in the same run:
// compare MeshTreeLine with SubStripScanLine.
//
// BM_RoomLineColiVsScan: the nearest line hit through the rooms (room tree, inside tree, the rooms'
// bound trees and their geoms' mesh trees installed) against the exhaustive scan of every
// sub-strip of the level, on a generated level of 10,000 triangles: 5 x 5 rooms, each with a
// geom of four walls (strip groups of 100 triangles, in sub-strips of 10 triangles).
// Both sides answer the same nearest fraction for every line (checked once before timing).
// Reports ratio_vs_scan (line walk / scan; below 1 is faster) with both costs per line.
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/tests/meshsupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "bench/benchroomlevel.h"

namespace {

using namespace meshsupport;

struct SStripLine : SRecurseInfoCompiled {
    ZCollisionPS2* m_pModule;
    SExtendedImpactInfo* m_pHit;
    const float* m_pStart;
    const float* m_pDir;
};

int StripLine(uint32_t offset, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SStripLine*>(info);
    const STempStripsUniqueId* id = q->m_pModule->SubStripAt(offset);
    if (!id || !q->m_pModule->CalcLineCollision(*q->m_pHit, *id, q->m_pStart, q->m_pDir, true, 1))
        return 0;
    q->m_fBestFraction = q->m_pHit->m_fFraction;
    return 1;
}

// 100 strip groups of 120 vertices zigzagging across a 40,000-unit square, cut into
// sub-strips of 12 vertices (10 triangles) that overlap by two.
struct SLevel {
    CPrims m_Prims;
    ZCollisionPS2 m_Module;
    std::vector<uint32_t> m_Oct;
    std::vector<STempStripsUniqueId> m_Ids;
    std::vector<float> m_Lines;
    const ZOctreeCompiled* m_pTree = nullptr;

    SLevel()
    {
        std::mt19937 rng(3);
        std::vector<SGroup> groups;
        std::vector<std::vector<std::array<float, 3>>> points;
        for (int g = 0; g < 100; ++g) {
            SGroup group{{}, true, 1.0f};
            const int x0 = -20000 + static_cast<int>(rng() % 36000), z0 = -20000 + static_cast<int>(rng() % 36000);
            const int y0 = -500 + static_cast<int>(rng() % 1000);
            for (int i = 0; i < 120; ++i)
                group.m_Vertices.push_back({x0 + 30 * i, y0 + static_cast<int>(rng() % 60), z0 + (i % 2) * 80});
            groups.push_back(group);
        }
        std::vector<octreeoracle::SBox> boxes;
        for (unsigned g = 0; g < groups.size(); ++g) {
            for (unsigned first = 0; first + 12 <= 120; first += 10) {
                std::vector<std::array<float, 3>> corners;
                for (unsigned i = first; i < first + 12; ++i) {
                    const Vertex& v = groups[g].m_Vertices[i];
                    corners.push_back({float(v[0]), float(v[1]), float(v[2])});
                }
                boxes.push_back(BoxOf(8 * static_cast<uint32_t>(m_Ids.size()), corners));
                m_Ids.push_back({{12u | first << 16 | g << 24, 0}});
            }
        }
        const uint32_t prim = m_Prims.StripPrim(groups, 1);
        for (STempStripsUniqueId& id : m_Ids)
            id.m_lWord[1] = prim;
        std::vector<uint8_t> record = MeshRecord(boxes);
        m_Oct.assign(record.size() / 4 + 1 + 2 * m_Ids.size(), 0);
        std::memcpy(m_Oct.data(), record.data(), record.size());
        m_Oct[record.size() / 4] = 0xFFFFFFFFu;
        std::memcpy(&m_Oct[record.size() / 4 + 1], m_Ids.data(), 8 * m_Ids.size());
        char* oct = reinterpret_cast<char*>(m_Oct.data());
        m_Module.LoadInternColiTree(oct, static_cast<unsigned>(4 * m_Oct.size()));
        m_Module.LoadUniqueSubStripInfo(oct + record.size() + 4, static_cast<unsigned>(8 * m_Ids.size()));
        m_pTree = m_Module.FindInternColiTree(oct);
        // Sight lines of up to 4,000 units through the level.
        for (int i = 0; i < 256; ++i) {
            const float s[3] = {-20000.0f + float(rng() % 40000), -400.0f + float(rng() % 800),
                                -20000.0f + float(rng() % 40000)};
            const float d[3] = {float(rng() % 4000) - 2000.0f, float(rng() % 200) - 100.0f,
                                float(rng() % 4000) - 2000.0f};
            m_Lines.insert(m_Lines.end(), {s[0], s[1], s[2], d[0], d[1], d[2]});
        }
    }
};

SLevel& Level()
{
    static SLevel level;
    return level;
}

void MeshTreeLine(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state) {
        const float* line = &level.m_Lines[6 * (i++ % 256)];
        SExtendedImpactInfo hit;
        SStripLine q{};
        q.m_fBestFraction = 1.0f;
        q.m_pCallback = StripLine;
        q.m_pModule = &level.m_Module;
        q.m_pHit = &hit;
        q.m_pStart = line;
        q.m_pDir = line + 3;
        const float end[3] = {line[0] + line[3], line[1] + line[4], line[2] + line[5]};
        benchmark::DoNotOptimize(level.m_pTree->CheckLinesegment(&q, line, end));
        benchmark::DoNotOptimize(hit.m_fFraction);
    }
}
BENCHMARK(MeshTreeLine);

void SubStripScanLine(benchmark::State& state)
{
    SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state) {
        const float* line = &level.m_Lines[6 * (i++ % 256)];
        SExtendedImpactInfo hit;
        for (const STempStripsUniqueId& id : level.m_Ids)
            level.m_Module.CalcLineCollision(hit, id, line, line + 3, true, 1);
        benchmark::DoNotOptimize(hit.m_fFraction);
    }
}
BENCHMARK(SubStripScanLine);

using namespace benchroom;

void BM_RoomLineColiVsScan(benchmark::State& state)
{
    static SRoomLevel level;
    int hits = 0;
    for (int i = 0; i < kLines; ++i) {
        const float* line = &level.m_Lines[6 * i];
        const float a = level.RoomLine(line), b = level.ScanLine(line);
        if (a != b) {
            state.SkipWithError("the line walk and the scan disagree");
            return;
        }
        hits += a < 1.0f;
    }
    double ours = 0, reference = 0;
    float sink = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            sink += level.RoomLine(&level.m_Lines[6 * i]);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            sink += level.ScanLine(&level.m_Lines[6 * i]);
        auto t2 = std::chrono::steady_clock::now();
        const double t = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(t);
        ours += t;
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    const double lines = double(state.iterations()) * kLines;
    state.counters["triangles"] = level.m_iTriangles;
    state.counters["lines_hit"] = hits;
    state.counters["ns_per_line"] = ours / lines * 1e9;
    state.counters["scan_ns_per_line"] = reference / lines * 1e9;
    state.counters["ratio_vs_scan"] = ours / reference;
}
// A fixed count: the scan costs far more than the timed walk.
BENCHMARK(BM_RoomLineColiVsScan)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
