// Navigation path search: FindPath on blocks of 200 and 2,000 components in one graph, and on 16
// graphs of 16 components joined by links (searches across graphs through the distance tables),
// written by tests/fixtures/navblock.py. The reference is a plain Dijkstra on std::priority_queue
// over the same gate graph (gates of one component joined by straight lines, links by their
// cost) for the same requests, in the same iteration. Reported: ns per request for both, their
// ratio (ours / reference), and how many requests fit into a 200,000-cycle frame budget of the
// console clock.
#include <benchmark/benchmark.h>

#include "bench/navblockfixture.h"
#include "engine/actors/pf4data.h"
#include "host/frametiming.h"

#include <SDL3/SDL_filesystem.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The gate graph of a runtime, for the reference search.
struct SGateGraph {
    struct SArc {
        int to;
        float cost;
    };
    // Indexed by gate number across all graphs, so one search can cross from graph to graph.
    std::vector<std::vector<SArc>> arcs;
    std::vector<std::vector<int>> componentGates;

    // Flattens the runtime data into adjacency lists once, before timing. Count(5) bounds the gate
    // indices and Count(3) the component indices.
    explicit SGateGraph(PF4RunTime::ZData& d)
    {
        arcs.resize(d.Count(5));
        componentGates.resize(d.Count(3));
        for (int c = 0; c < d.Count(3); ++c) {
            const PF4RunTime::ZComponent& comp = d.Component(c);
            for (int i = 0; i < comp.m_bConnections; ++i)
                componentGates[c].push_back(d.Connection(comp.m_iFirstConnection + i).m_iGate);
            // Every ordered pair of different gates gets its own arc, so a component with 4 gates
            // adds 12. A gate listed by two components collects arcs from both, which is what
            // joins them.
            for (int a : componentGates[c])
                for (int b : componentGates[c])
                    if (a != b)
                        arcs[a].push_back({b, std::hypot(d.Gate(a).m_fX - d.Gate(b).m_fX, d.Gate(a).m_fZ - d.Gate(b).m_fZ)});
        }
        for (int g = 0; g < d.Count(5); ++g)
            for (int l = d.Gate(g).m_iFirstLink; l < d.Gate(g).m_iEndLink; ++l) {
                const PF4RunTime::ZLink& link = d.Link(l);
                // A link names its target gate relative to the target graph, so that graph's first
                // gate is added: first gate 40 and target gate 3 give arc end 43.
                arcs[g].push_back({d.Graph(link.m_iTargetGraph).m_iFirstGate + link.m_iTargetGate,
                                   static_cast<float>(link.m_iCost)});
            }
    }

    // Returns the length of the shortest route, or INFINITY when no goal gate is reached. dist and
    // goal are the caller's scratch arrays with one entry per gate; dist is refilled here, but
    // goal must be all zero on entry and is left so on return.
    float Search(PF4RunTime::ZData& d, const PF4::ZLocation& s, const PF4::ZLocation& t, std::vector<float>& dist,
                 std::vector<char>& goal) const
    {
        using SItem = std::pair<float, int>;
        std::priority_queue<SItem, std::vector<SItem>, std::greater<SItem>> open;
        std::fill(dist.begin(), dist.end(), INFINITY);
        for (int g : componentGates[t.m_iComponent])
            goal[g] = 1;
        for (int g : componentGates[s.m_iComponent]) {
            // Each gate of the start component is a source, already charged with the straight walk
            // to it in X and Z; height is ignored.
            dist[g] = std::hypot(d.Gate(g).m_fX - s.m_vPos[0], d.Gate(g).m_fZ - s.m_vPos[2]);
            open.push({dist[g], g});
        }
        float best = INFINITY;
        while (!open.empty()) {
            const auto [cost, u] = open.top();
            open.pop();
            // A gate is pushed again whenever its cost drops, so older, dearer entries are still
            // queued and are skipped here. Entries at or above the best full route cannot shorten
            // it, as the remaining distances are not negative.
            if (cost > dist[u] || cost >= best)
                continue;
            // Reaching a goal gate does not end the search, because the last leg differs per gate:
            // one reached at 100 with 50 left gives 150, while one reached at 120 with 10 left
            // gives 130.
            if (goal[u])
                best = std::min(best, cost + std::hypot(d.Gate(u).m_fX - t.m_vPos[0], d.Gate(u).m_fZ - t.m_vPos[2]));
            for (const SArc& a : arcs[u])
                if (cost + a.cost < dist[a.to]) {
                    dist[a.to] = cost + a.cost;
                    open.push({dist[a.to], a.to});
                }
        }
        // Only the marks set above are cleared, which spares a pass over all gates on each
        // request.
        for (int g : componentGates[t.m_iComponent])
            goal[g] = 0;
        return best;
    }
};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_NavFindPath(benchmark::State& state, const char* kind)
{
    const std::string block = kvnbench::ReadNavBlock(kind);
    auto data = std::make_unique<PF4RunTime::ZData>();
    if (block.empty() || !data->LoadDataBlock(block.data(), static_cast<unsigned>(block.size()))) {
        state.SkipWithError("no navigation block (python3 and tests/fixtures/navblock.py are needed)");
        return;
    }
    SGateGraph graph(*data);
    // 64 fixed requests between gates' neighbourhoods, the same for both searches.
    std::mt19937 random(26);
    std::vector<std::pair<PF4::ZLocation, PF4::ZLocation>> requests;
    // Pairs within one component are drawn again, since the reference only knows routes that pass
    // through a gate.
    while (requests.size() < 64) {
        const int a = static_cast<int>(random() % data->Count(5)), b = static_cast<int>(random() % data->Count(5));
        const float pa[3] = {data->Gate(a).m_fX + 30, 0, data->Gate(a).m_fZ - 30};
        const float pb[3] = {data->Gate(b).m_fX - 30, 0, data->Gate(b).m_fZ + 30};
        PF4::ZLocation s, t;
        if (data->MapValidLocation(pa, s) && data->MapValidLocation(pb, t) && s.m_iComponent != t.m_iComponent)
            requests.push_back({s, t});
    }
    // Allocated once outside the timed loop and shared by all reference searches.
    std::vector<float> dist(data->Count(5));
    std::vector<char> goal(data->Count(5), 0);
    double ours = 0, reference = 0;
    int found = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (auto& [s, t] : requests) {
            // Our time includes freeing the result path; the reference returns just a length.
            PF4::ZPath path;
            PF4::ZPathRequest request;
            request.m_pStart = &s;
            request.m_pGoal = &t;
            request.m_pResult = &path;
            found += data->FindPath(&request);
            data->FreePath(&path);
        }
        ours += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        float sum = 0;
        for (auto& [s, t] : requests)
            sum += graph.Search(*data, s, t, dist, goal);
        benchmark::DoNotOptimize(sum);
        reference += Seconds(t0);
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(requests.size());
    state.counters["ns_per_request"] = ours / n * 1e9;
    state.counters["ref_ns_per_request"] = reference / n * 1e9;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["found"] = found / static_cast<double>(state.iterations());
    // Host seconds per request scaled by the console clock rate, not counted cycles; 100 cycles
    // per request would let 2,000 fit.
    const double cycles = ours / n * static_cast<double>(kCyclesPerSecond);
    state.counters["requests_per_frame_budget"] = cycles > 0 ? 200000.0 / cycles : 0;
}

// Without manual time, the library's own time column covers both searches together; the counters
// separate them.
BENCHMARK_CAPTURE(BM_NavFindPath, one_graph_200, "bench200")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NavFindPath, one_graph_2000, "bench2000")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NavFindPath, sixteen_graphs_tables, "bench16")->Unit(benchmark::kMicrosecond);

}  // namespace
