// Boids in a dense crowd: 512 walkers 40 units apart on the 20 x 10 block of
// tests/fixtures/navblock.py (bench200). The neighbour queries a boid makes each frame (15 nodes
// within 250 for walker avoidance, 10 within 100 for the push) through the navigation runtime's
// component lists are measured against an O(n^2) scan of the same positions in the same
// iteration (every other boid's distance computed, the first max within the radius kept).
// Reported: ns per query for both and their ratio (ours / scan). A second benchmark reports the
// human boid's FrameUpdate and Move per boid with everyone walking across the crowd.
#include <benchmark/benchmark.h>

#include "bench/navblockfixture.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/pf4data.h"

#include <SDL3/SDL_filesystem.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBoids = 512;
constexpr float kSpacing = 40.0f;

class SBenchBoid : public ZHumanBoid {
public:
    using ZHumanBoid::ZHumanBoid;
    bool OwnerOnScreen() const override { return true; }
    void OwnerMessage(unsigned short) override {}
};

struct SCrowd {
    std::unique_ptr<PF4RunTime::ZData> nav = std::make_unique<PF4RunTime::ZData>();
    std::vector<PF4::ZMetaNode> nodes = std::vector<PF4::ZMetaNode>(kBoids);
    std::vector<std::unique_ptr<SBenchBoid>> boids;
    ZBoidSystem system;
    bool ok = false;

    SCrowd()
    {
        const std::string block = kvnbench::ReadNavBlock("bench200");
        if (block.empty() || !nav->LoadDataBlock(block.data(), unsigned(block.size())))
            return;
        // 32 x 16 walkers from (1400, 700); half walk right, half left.
        for (int i = 0; i < kBoids; ++i) {
            auto boid = std::make_unique<SBenchBoid>(i, nav.get(), &nodes[i], nullptr);
            nodes[i].m_pUserData = static_cast<ZBoid*>(boid.get());
            const float at[3] = {1400.0f + kSpacing * float(i % 32), 0.0f, 700.0f + kSpacing * float(i / 32)};
            boid->TeleportPosition(at);
            boid->m_eState = ZBoid::BOID_ACTIVE;
            const float goal[3] = {i % 2 ? 200.0f : 3800.0f, 0.0f, at[2]};
            boid->SetTarget(goal, nullptr, 0.0f, true);
            boid->SetTarget();
            boid->SetSpeed(100.0f);
            system.AddBoid(boid.get());
            boids.push_back(std::move(boid));
        }
        ok = true;
    }
    ~SCrowd()
    {
        for (auto& n : nodes)
            nav->RemoveNode(&n);
    }
};

// The scan: every other boid's ground distance, the first `max` within the radius kept.
int Scan(const std::vector<std::unique_ptr<SBenchBoid>>& boids, int self, float radius, int max,
         PF4::ZInterface::ZResult* out)
{
    const float* p = boids[self]->m_pNode->m_Location.m_vPos;
    int n = 0;
    for (int j = 0; j < int(boids.size()); ++j) {
        const float* q = boids[j]->m_pNode->m_Location.m_vPos;
        const float dx = q[0] - p[0], dz = q[2] - p[2];
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < radius && n < max) {
            out[n].m_fDistance = d;
            out[n++].m_pNode = boids[j]->m_pNode;
        }
    }
    return n;
}

void BM_BoidNeighbourQueries(benchmark::State& state)
{
    SCrowd crowd;
    if (!crowd.ok) {
        state.SkipWithError("navigation block not written");
        return;
    }
    const float radius = state.range(0) ? 250.0f : 100.0f;
    const int max = state.range(0) ? 15 : 10;
    PF4::ZInterface::ZResult found[15];
    double ours = 0, scan = 0;
    long long sum = 0, queries = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBoids; ++i)
            sum += crowd.nav->FindNodes(crowd.nodes[i].m_Location, found, max, radius, -1);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBoids; ++i)
            sum += Scan(crowd.boids, i, radius, max, found);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        scan += std::chrono::duration<double, std::nano>(t2 - t1).count();
        queries += kBoids;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ours_ns_per_query"] = ours / double(queries);
    state.counters["scan_ns_per_query"] = scan / double(queries);
    state.counters["ratio"] = scan > 0 ? ours / scan : 0;
}
BENCHMARK(BM_BoidNeighbourQueries)->Arg(1)->Arg(0)->ArgNames({"avoidance"})->Unit(benchmark::kMicrosecond);

void BM_BoidStep(benchmark::State& state)
{
    SCrowd crowd;
    if (!crowd.ok) {
        state.SkipWithError("navigation block not written");
        return;
    }
    constexpr float dt = 1.0f / 30;
    double frame = 0, move = 0;
    long long steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (auto& b : crowd.boids)
            b->FrameUpdate(&crowd.system, dt);
        auto t1 = std::chrono::steady_clock::now();
        for (auto& b : crowd.boids)
            b->Move(&crowd.system, dt);
        auto t2 = std::chrono::steady_clock::now();
        // The bodies follow: trackers after the lead points at walking speed.
        for (auto& b : crowd.boids)
            b->MoveTrackerAndSetSpeed(170.0f * dt, 170.0f, dt);
        frame += std::chrono::duration<double, std::nano>(t1 - t0).count();
        move += std::chrono::duration<double, std::nano>(t2 - t1).count();
        steps += kBoids;
    }
    state.counters["frameupdate_ns_per_boid"] = frame / double(steps);
    state.counters["move_ns_per_boid"] = move / double(steps);
}
BENCHMARK(BM_BoidStep)->Unit(benchmark::kMicrosecond);

}  // namespace
