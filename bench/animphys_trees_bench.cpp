// Compiled-tree line walks and quadtree box queries against the exhaustive scans they replace,
// in the same run: compare CompiledLine with ScanLine and QuadtreeCube with ScanCube.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/quadtree.h"
#include "engine/animphys/tests/octreeoracle.h"

namespace {

// The walk carries only the base type. Nearest casts it back, so that callback may be used only
// with an info that really is an SNearest.
struct SNearest : SRecurseInfoCompiled {
    const std::vector<octreeoracle::SBox>* m_pBoxes;
    const float* m_pStart;
    const float* m_pDelta;
};

// Each hit shortens the best fraction, and later boxes are tested against the shortened segment.
// The id is used directly as an index, which holds because SLevel gives box i the id i.
int Nearest(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* n = static_cast<SNearest*>(info);
    float t;
    if (!octreeoracle::SegmentHits((*n->m_pBoxes)[id], n->m_pStart, n->m_pDelta, n->m_fBestFraction, &t))
        return 0;
    n->m_fBestFraction = t;
    return 1;
}

// The best fraction serves as a hit counter here. A float counts exactly far beyond the 10,000
// objects, and the caller must start it at 0.
int Count(uint32_t, SRecurseInfoCompiled* info)
{
    info->m_fBestFraction += 1.0f;
    return 1;
}

// A level of 10,000 triangle-sized boxes: a floor grid with scattered small boxes above it.
struct SLevel {
    std::vector<octreeoracle::SBox> m_Boxes;
    std::vector<uint8_t> m_Data;
    std::vector<float> m_Lines;  // start and end, six floats each
    SLevel()
    {
        // The fixed seed gives the same boxes and lines on every run, so results stay comparable.
        std::mt19937 rng(5);
        for (uint32_t i = 0; i < 10000; ++i) {
            octreeoracle::SBox b{i, {}, {}};
            for (int k = 0; k < 3; ++k) {
                // Minima lie in 8000 to 56999 and edges are 20 to 319 long, so the largest
                // maximum, 57318, fits 16 bits.
                const int lo = 8000 + static_cast<int>(rng() % 49000);
                b.m_nMin[k] = static_cast<uint16_t>(lo);
                b.m_nMax[k] = static_cast<uint16_t>(lo + 20 + rng() % 300);
            }
            m_Boxes.push_back(b);
        }
        const float origin[3] = {0, 0, 0};
        m_Data = octreeoracle::CompileTree(m_Boxes, origin, 1.0f);
        // Sight lines: up to 4000 units long, starting inside the level.
        for (int i = 0; i < 256; ++i) {
            float a[3];
            for (int k = 0; k < 3; ++k) {
                // World coordinates are the box coordinates less 32768: -24768 corresponds to
                // 8000, so starts cover the same range as the box minima.
                a[k] = static_cast<float>(rng() % 49000) - 24768.0f;
                m_Lines.push_back(a[k]);
            }
            // A loop of its own keeps the three start floats together ahead of the end. Each axis
            // moves by -2000 to 2000.
            for (int k = 0; k < 3; ++k)
                m_Lines.push_back(a[k] + static_cast<float>(rng() % 4001) - 2000.0f);
        }
    }
};

const SLevel& Level()
{
    // Built on the first call, which both line benchmarks make before their timed loop, and then
    // shared.
    static const SLevel s_Level;
    return s_Level;
}

void CompiledLine(benchmark::State& state)
{
    const SLevel& level = Level();
    ZOctreeCompiled tree(level.m_Data.data(), static_cast<uint32_t>(level.m_Data.size()));
    size_t i = 0;
    for (auto _ : state) {
        const float* a = &level.m_Lines[6 * (i++ % 256)];
        float s[3], d[3];
        for (int k = 0; k < 3; ++k) {
            // The callback compares against the unsigned box coordinates, so the start is shifted
            // by 32768, while the tree is given the unshifted ends. The delta is a difference and
            // needs no shift.
            s[k] = a[k] + 32768.0f;
            d[k] = a[3 + k] - a[k];
        }
        SNearest n{};
        n.m_fBestFraction = 1.0f;
        n.m_pCallback = Nearest;
        n.m_pBoxes = &level.m_Boxes;
        n.m_pStart = s;
        n.m_pDelta = d;
        tree.CheckLinesegment(&n, a, a + 3);
        benchmark::DoNotOptimize(n.m_fBestFraction);
    }
}
BENCHMARK(CompiledLine);

void ScanLine(benchmark::State& state)
{
    const SLevel& level = Level();
    size_t i = 0;
    for (auto _ : state) {
        const float* a = &level.m_Lines[6 * (i++ % 256)];
        float s[3], d[3], best = 1.0f, t;
        for (int k = 0; k < 3; ++k) {
            s[k] = a[k] + 32768.0f;
            d[k] = a[3 + k] - a[k];
        }
        // This is the same test and shortening as in Nearest, run over every box. The fraction t
        // is read only after a hit.
        for (const octreeoracle::SBox& b : level.m_Boxes)
            if (octreeoracle::SegmentHits(b, s, d, best, &t))
                best = t;
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(ScanLine);

struct SCrowd {
    CQuadtree m_Tree{16384};
    std::vector<CQuadtreeObj*> m_Objects;
    std::vector<int> m_Queries;
    SCrowd()
    {
        std::mt19937 rng(9);
        m_Tree.SetScale(1.0f);
        for (uint32_t i = 0; i < 10000; ++i) {
            // Edges are 10 to 209 long, so no coordinate exceeds 63999 + 209 = 64208.
            const int x = static_cast<int>(rng() % 64000), y = static_cast<int>(rng() % 64000),
                      z = static_cast<int>(rng() % 64000), e = 10 + static_cast<int>(rng() % 200);
            // The returned pointers are kept so that ScanCube tests the very objects the tree
            // holds.
            m_Objects.push_back(m_Tree.AddMinMax(x, y, z, x + e, y + e, z + e, i));
        }
        // Query corners stop at 62999, so a cube of side 500 ends at 63499 at most, inside the
        // range of object minima.
        for (int i = 0; i < 256 * 3; ++i)
            m_Queries.push_back(static_cast<int>(rng() % 63000));
    }
};

SCrowd& Crowd()
{
    static SCrowd s_Crowd;
    return s_Crowd;
}

void QuadtreeCube(benchmark::State& state)
{
    SCrowd& crowd = Crowd();
    size_t i = 0;
    for (auto _ : state) {
        const int* q = &crowd.m_Queries[3 * (i++ % 256)];
        // A fresh info for each query starts the count at zero.
        SRecurseInfoCompiled info{0.0f, Count, nullptr, nullptr, 0, 0};
        crowd.m_Tree.CheckCube(&info, q[0], q[1], q[2], q[0] + 500, q[1] + 500, q[2] + 500);
        benchmark::DoNotOptimize(info.m_fBestFraction);
    }
}
BENCHMARK(QuadtreeCube);

void ScanCube(benchmark::State& state)
{
    SCrowd& crowd = Crowd();
    size_t i = 0;
    for (auto _ : state) {
        const int* q = &crowd.m_Queries[3 * (i++ % 256)];
        const int lo[3] = {q[0], q[1], q[2]}, hi[3] = {q[0] + 500, q[1] + 500, q[2] + 500};
        int found = 0;
        for (const CQuadtreeObj* o : crowd.m_Objects) {
            bool all = true;
            // Both comparisons are strict, so touching is not overlap: for a query from 100 to
            // 600, an object starting at 600 is not counted.
            for (int k = 0; k < 3; ++k)
                all = all && lo[k] < o->m_nMax[k] && o->m_nMin[k] < hi[k];
            found += all;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ScanCube);

}  // namespace
