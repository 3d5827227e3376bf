// What one view of a crowd sees on a 512 x 512 occlusion plane (blocks of 4 x 4 occluding cells
// over 0.8% of it): the fan of rays from the camera cell to the frustum's far edges, stopped by
// the occluders, then grown by one cell. Measured against marching a ray from the camera cell to
// every cell whose centre lies inside the frustum, with the same stepping, then the same growth.
// The two answers are compared cell by cell before timing: the fan's rays and the per-cell rays
// part only along the frustum's edges and the occluders' shadow edges. Reported: ns per plane
// cell for both and their ratio (ours / per-cell ray march).
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "game/actors/hflowvisibility.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 512;

struct SViewScene {
    SViewScene() : m_Occluders(kSide / 8 * kSide, 0), m_Ours(m_Occluders.size()), m_Theirs(m_Occluders.size())
    {
        std::srand(1071);
        for (int by = 0; by < kSide / 4; ++by)
            for (int bx = 0; bx < kSide / 4; ++bx)
                if (std::rand() % 1000 < 8 && !(bx > 60 && bx < 68 && by < 8))
                    for (int y = 4 * by; y < 4 * by + 4; ++y)
                        m_Occluders[size_t(y) * (kSide / 8) + bx / 2] |= uint8_t(0x0F << (4 * (bx & 1)));
        m_Plane.m_lWidth = m_Plane.m_lHeight = kSide;
        m_Plane.m_pBits = m_Occluders.data();
        // The camera above the south edge's middle looking north; the picture's corners reach the
        // far side (the upper two) and the middle of the map (the lower two).
        const float points[15] = {0.0f, -0.49f, 0, 0.47f, 0.49f, 0, -0.47f, 0.49f, 0, -0.2f, 0.0f, 0, 0.2f, 0.0f, 0};
        std::memcpy(m_afPoints, points, sizeof points);
        for (int i = 0; i < 5; ++i) {
            m_afCells[i][0] = (points[3 * i] + 0.5f) * float(kSide);
            m_afCells[i][1] = (points[3 * i + 1] + 0.5f) * float(kSide);
        }
    }
    static ZFlowWritablePlane Writable(std::vector<uint8_t>& bits)
    {
        ZFlowWritablePlane p;
        p.m_lWidth = p.m_lHeight = kSide;
        p.m_pBits = p.m_pWrite = bits.data();
        return p;
    }
    void Ours()
    {
        std::memset(m_Ours.data(), 0, m_Ours.size());
        ZFlowWritablePlane out = Writable(m_Ours);
        ZHFlowVisibility::TraceVisibleMap(m_afPoints, out, m_Plane);
        ZHFlowVisibility::ExtendVisibleMap(out);
        benchmark::DoNotOptimize(m_Ours.data());
    }
    bool Inside(float x, float y) const
    {
        const float* a = m_afCells[0];
        for (int k = 1; k <= 4; ++k) {
            const float* b = m_afCells[k];
            const float* c = m_afCells[k == 4 ? 1 : k + 1];
            const float d1 = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            const float d2 = (c[0] - b[0]) * (y - b[1]) - (c[1] - b[1]) * (x - b[0]);
            const float d3 = (a[0] - c[0]) * (y - c[1]) - (a[1] - c[1]) * (x - c[0]);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
                return true;
        }
        return false;
    }
    // One ray from the camera cell towards the cell's centre, a step per whole cell of the larger
    // axis: the cell is seen unless an occluding cell comes first.
    bool Seen(int cx, int cy) const
    {
        if (m_Plane.Get(cx, cy))
            return false;
        const float* a = m_afCells[0];
        const float dx = float(cx) + 0.5f - a[0], dy = float(cy) + 0.5f - a[1];
        const int steps = int(std::fabs(std::fabs(dx) >= std::fabs(dy) ? dx : dy));
        const float sx = steps ? dx / float(steps) : dx, sy = steps ? dy / float(steps) : dy;
        float x = a[0], y = a[1];
        for (int i = 0; i < steps; ++i, x += sx, y += sy) {
            const int ix = int(x), iy = int(y);
            if (ix == cx && iy == cy)
                return true;
            if (m_Plane.Inside(ix, iy) && x >= 0.0f && y >= 0.0f && m_Plane.Get(ix, iy))
                return false;
        }
        return true;
    }
    void Reference()
    {
        std::memset(m_Theirs.data(), 0, m_Theirs.size());
        ZFlowWritablePlane out = Writable(m_Theirs);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (Inside(float(x) + 0.5f, float(y) + 0.5f) && Seen(x, y))
                    out.Set(x, y);
        ZHFlowVisibility::ExtendVisibleMap(out);
        benchmark::DoNotOptimize(m_Theirs.data());
    }
    // Cells both mark, cells only one marks.
    void Compare(int& both, int& differ)
    {
        Ours();
        Reference();
        both = differ = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = size_t(y) * (kSide / 8) + size_t(x / 8);
                const bool a = (m_Ours[i] >> (x % 8)) & 1, b = (m_Theirs[i] >> (x % 8)) & 1;
                both += a && b;
                differ += a != b;
            }
    }

    std::vector<uint8_t> m_Occluders, m_Ours, m_Theirs;
    ZFlowBitPlane m_Plane;
    float m_afPoints[15];
    float m_afCells[5][2];
};

void BM_CrowdViewOf512Map(benchmark::State& state)
{
    static SViewScene* s_pScene = new SViewScene();
    int both = 0, differ = 0;
    s_pScene->Compare(both, differ);
    // The answers agree but for the rays' different edges: at most 5% of the cells seen.
    if (both < 20000 || differ * 20 > both) {
        const std::string why = "the fan and the per-cell rays see different maps: " + std::to_string(both) +
                                " both, " + std::to_string(differ) + " one";
        state.SkipWithError(why.c_str());
        return;
    }
    kvnbench::TimeAgainstReference(state, *s_pScene, double(kSide) * kSide, "cell");
    state.counters["seen"] = both;
    state.counters["differ"] = differ;
}
BENCHMARK(BM_CrowdViewOf512Map)->UseManualTime();

}  // namespace
