// The item silhouettes' coverage raster: 65,536 triangles of a mesh-like strip set into a
// 3,072 x 3,072 raster (a 768-pixel image at 4 x 4 samples), against filling each triangle's
// cell box with memset rows, the least a per-triangle fill can do, and against testing every
// cell of the box.
//
// The mesh is the same grid as it is and turned by 10 and 45 degrees (the argument). Unturned,
// every triangle has an upright and a level edge, which the row loop takes out of its rows: one
// sloped edge a row, its best case. Turned, no edge is upright or level: three sloped edges a row,
// the general case. Each mesh has its own box fill.
//
// Instruction counts (callgrind, Release, one iteration; Cover against SilBenchBoxFill, neither
// with the raster's clearing):
//   turned  0: Cover  84.1 M, box fill 36.7 M: 2.29 times
//   turned 10: Cover 175.0 M, box fill 39.2 M: 4.47 times
//   turned 45: Cover 212.5 M, box fill 46.1 M: 4.61 times
// Time (Release, one pinned core, 5 repetitions, medians of CPU time, three runs on a machine
// loaded 28 to 37): turned 0 1.7 to 2.1 times (Cover 9.5-15.4 ms), turned 10 2.2 to 3.1 times
// (20.9-27.1 ms), turned 45 2.5 to 3.5 times (19.4-26.3 ms).
//
// Where the general mesh's instructions go, counted line by line on the mesh turned by 10
// (1,032,662 rows, 3 sloped edges on each):
//   each sloped edge a row, ~38: its row term 3, the estimate clamped to the box 3, two tests
//     (the estimate's cell and its neighbour, ~6.6 each) 13, the walk's bounds and branches 11,
//     the end's min or max 2, the crossing's step and the rest 5
//   each row, ~27: its centre and loop 10, the span's stores and their branches 17
//   so ~140 a row, 144 M in all; the set-up ~300 a triangle, ~20 M; the final count 11.2 M
// The box fill's row is one short memset, ~23 instructions, and its set-up and count ~15 M.
// The bound per row: an exact end takes the edge's test at a holding cell and at its failing
// neighbour, so each sloped edge costs its term and two tests, ~16, before any walking; with three
// a row and the row's ~27 that is ~75 a row against 23, 3.3 times for the rows alone. Taking the
// upper or the lower of a side's two edges first, by the middle corner, and testing the other
// once at its end, saved only 2 % (175.0 to 171.2 M), since that edge still needs its term and
// a test, and was left out. The unturned mesh's rows cost ~62 (one sloped edge).
// Before the row loop was reworked, Cover took 204.9 M on the unturned mesh (5.6 times; an
// earlier 53.1 M for the fill included the raster's clearing, counted a byte an instruction).
#include "game/gui/hud/itemsilhouettesteps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 3072;
constexpr uint32_t kTriangles = 65536;

// A grid of 128 x 256 jittered quads over the unit square, two triangles each, both windings,
// turned by a number of degrees about the square's centre, and the corners' bounds as Cover is
// given them. Unturned, every triangle has an upright and a level edge.
struct SSilBenchMesh {
    std::vector<float> corners;
    float lo[2], hi[2];
};

SSilBenchMesh SilBenchMakeMesh(int degrees)
{
    std::mt19937 rng(137);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    SSilBenchMesh m;
    m.corners.reserve(size_t(kTriangles) * 6);
    const int cols = 128, rows = 256;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const float x0 = (float(i) + jitter(rng)) / cols, x1 = (float(i + 1) + jitter(rng)) / cols;
            const float y0 = (float(j) + jitter(rng)) / rows, y1 = (float(j + 1) + jitter(rng)) / rows;
            const float a[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x0, y1, x1, y1};
            m.corners.insert(m.corners.end(), a, a + 12);
        }
    if (degrees != 0) {
        const double r = double(degrees) * 3.14159265358979323846 / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        for (size_t i = 0; i < m.corners.size(); i += 2) {
            const double x = double(m.corners[i]) - 0.5, y = double(m.corners[i + 1]) - 0.5;
            m.corners[i] = float(0.5 + c * x - s * y);
            m.corners[i + 1] = float(0.5 + s * x + c * y);
        }
    }
    for (int k = 0; k < 2; ++k) {
        m.lo[k] = m.corners[size_t(k)];
        m.hi[k] = m.corners[size_t(k)];
    }
    for (size_t i = 0; i < m.corners.size(); ++i) {
        m.lo[i & 1] = std::min(m.lo[i & 1], m.corners[i]);
        m.hi[i & 1] = std::max(m.hi[i & 1], m.corners[i]);
    }
    return m;
}

const SSilBenchMesh& SilBenchMesh(int degrees)
{
    static const SSilBenchMesh straight = SilBenchMakeMesh(0), by10 = SilBenchMakeMesh(10),
                               by45 = SilBenchMakeMesh(45);
    return degrees == 45 ? by45 : degrees == 10 ? by10 : straight;
}

// The mapping into the raster both references use, Cover's own.
struct SSilBenchMap {
    explicit SSilBenchMap(const SSilBenchMesh& mesh) : lo{mesh.lo[0], mesh.lo[1]}
    {
        const float ex = mesh.hi[0] - lo[0], ey = mesh.hi[1] - lo[1];
        s = std::fmin(float(kSide - 8) / ex, float(kSide - 8) / ey);
        ox = (float(kSide) - ex * s) / 2.0f;
        oy = (float(kSide) - ey * s) / 2.0f;
    }
    // Triangle k's corners in raster cells and its cell box clamped to the raster.
    void Triangle(const std::vector<float>& corners, uint32_t k, float x[3], float y[3], int box[4]) const
    {
        for (int c = 0; c < 3; ++c) {
            x[c] = ox + (corners[6 * k + 2 * c] - lo[0]) * s;
            y[c] = oy + (corners[6 * k + 2 * c + 1] - lo[1]) * s;
        }
        box[0] = std::max(int(std::floor(std::min({x[0], x[1], x[2]}))), 0);
        box[1] = std::min(int(std::ceil(std::max({x[0], x[1], x[2]}))), kSide - 1);
        box[2] = std::max(int(std::floor(std::min({y[0], y[1], y[2]}))), 0);
        box[3] = std::min(int(std::ceil(std::max({y[0], y[1], y[2]}))), kSide - 1);
    }
    float lo[2], s, ox, oy;
};

uint32_t SilBenchCovered(const std::vector<uint8_t>& raster)
{
    uint32_t covered = 0;
    for (uint8_t b : raster)
        covered += b;
    return covered;
}

void BM_SilhouetteCover(benchmark::State& state)
{
    const SSilBenchMesh& mesh = SilBenchMesh(int(state.range(0)));
    std::vector<uint8_t> raster(size_t(kSide) * kSide);
    for (auto _ : state) {
        std::memset(raster.data(), 0, raster.size());
        benchmark::DoNotOptimize(
            Cover(mesh.corners.data(), kTriangles, mesh.lo, mesh.hi, raster.data(), kSide, kSide, 4));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kTriangles));
}

// The reference: the same mapping, each triangle's clamped cell box filled row by row, and the
// count. A function of its own, as Cover is, so that instruction counts can take it alone.
[[gnu::noinline]] uint32_t SilBenchBoxFill(const SSilBenchMap& map, const std::vector<float>& corners,
                                           std::vector<uint8_t>& raster)
{
    for (uint32_t k = 0; k < kTriangles; ++k) {
        float x[3], y[3];
        int box[4];
        map.Triangle(corners, k, x, y, box);
        const int x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3];
        for (int row = y0; row <= y1; ++row)
            std::memset(raster.data() + size_t(row) * kSide + size_t(x0), 1, size_t(x1 - x0 + 1));
    }
    return SilBenchCovered(raster);
}

void BM_SilhouetteBoxMemsetReference(benchmark::State& state)
{
    const SSilBenchMesh& mesh = SilBenchMesh(int(state.range(0)));
    const SSilBenchMap map(mesh);
    std::vector<uint8_t> raster(size_t(kSide) * kSide);
    for (auto _ : state) {
        std::memset(raster.data(), 0, raster.size());
        benchmark::DoNotOptimize(SilBenchBoxFill(map, mesh.corners, raster));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kTriangles));
}

// Every cell of each triangle's box tested against its three edges: the plain cell-by-cell
// fill, the cost the span search is measured against.
void BM_SilhouettePerCellFill(benchmark::State& state)
{
    const SSilBenchMesh& mesh = SilBenchMesh(int(state.range(0)));
    const std::vector<float>& corners = mesh.corners;
    const SSilBenchMap map(mesh);
    std::vector<uint8_t> raster(size_t(kSide) * kSide);
    for (auto _ : state) {
        std::memset(raster.data(), 0, raster.size());
        for (uint32_t k = 0; k < kTriangles; ++k) {
            float x[3], y[3];
            int box[4];
            map.Triangle(corners, k, x, y, box);
            const float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
            if (area == 0.0f)
                continue;
            const float sign = area > 0.0f ? 1.0f : -1.0f;
            const int x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3];
            for (int row = y0; row <= y1; ++row)
                for (int col = x0; col <= x1; ++col) {
                    const float cx = float(col) + 0.5f, cy = float(row) + 0.5f;
                    bool inside = true;
                    for (int i = 0; i < 3 && inside; ++i) {
                        const int j = i == 2 ? 0 : i + 1;
                        inside = ((x[j] - x[i]) * (cy - y[i]) - (y[j] - y[i]) * (cx - x[i])) * sign >= 0.0f;
                    }
                    if (inside)
                        raster[size_t(row) * kSide + size_t(col)] = 1;
                }
        }
        benchmark::DoNotOptimize(SilBenchCovered(raster));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kTriangles));
}

// The argument turns the mesh by that many degrees: 0 is the best case of the row loop, with
// one sloped edge a row, 10 and 45 a general mesh, with two or three.
BENCHMARK(BM_SilhouetteCover)->Arg(0)->Arg(10)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilhouetteBoxMemsetReference)->Arg(0)->Arg(10)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SilhouettePerCellFill)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
