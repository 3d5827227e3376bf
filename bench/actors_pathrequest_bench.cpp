// An actor's path request (MoveToPosition: the budget check, mapping the goal, the search with the
// goal reserved, the program queue and the first run handed to the boid) on the 20 x 10 block of
// tests/fixtures/navblock.py (bench200), from one spot to 64 fixed goals. The reference is the
// bare search on the same runtime for the same start and goals with the same reservation, in
// the same iteration. Reported: ns per request for both, their ratio (ours / reference), and
// how many requests fit into the actors' frame budget of 200,000 cycles of the console clock.
#include <benchmark/benchmark.h>

#include "bench/navblockfixture.h"
#include "engine/actors/actor.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/actors/pf4data.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "host/frametiming.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_filesystem.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A scene of one actor standing on the runtime, its nodes placed.
struct SWalkerScene {
    explicit SWalkerScene(PF4RunTime::ZData* navigation)
    {
        m_pDb = new ZEngineDataBase("bench");
        m_pBuffer = new ZGeomBuffer(16 * ZGeomBuffer::kDirectSlotBytes, 1u << 16, 1u << 14, 1u << 16);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        m_pDb->m_pPathFinder = navigation;
        m_pDb->m_pEntityTracker = m_pTracker = new ZEntityTracker(navigation);
        m_pGroup = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Walk", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = m_pGroup ? m_pGroup->CreateGeom("Walker", ZActor::kClass, false) : nullptr;
        m_pActor = geom && geom->IsA<ZActor>() ? static_cast<ZActor*>(geom) : nullptr;
        if (!m_pActor)
            return;
        const float at[3] = {130.0f, 0.0f, 170.0f};
        PF4::ZLocation location;
        navigation->MapLocation(at, location);
        m_pActor->m_EntityNode.m_lType = m_pTracker->m_alMetaIds[0];
        navigation->AddNode(&m_pActor->m_EntityNode, location);
        m_pActor->m_ReservationNode.m_lType = m_pTracker->m_alMetaIds[2];
        navigation->AddNode(&m_pActor->m_ReservationNode, location);
        if (m_pActor->m_pBoid)
            m_pActor->m_pBoid->TeleportPosition(at);
    }
    ~SWalkerScene()
    {
        if (m_pGroup)
            m_pGroup->Delete();
        m_pDb->m_pEntityTracker = nullptr;
        m_pDb->m_pPathFinder = nullptr;
        delete m_pTracker;
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
    }
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
    ZEntityTracker* m_pTracker;
    ZGROUP* m_pGroup = nullptr;
    ZActor* m_pActor = nullptr;
};

void BM_ActorPathRequest(benchmark::State& state)
{
    const std::string block = kvnbench::ReadNavBlock("bench200");
    auto data = std::make_unique<PF4RunTime::ZData>();
    if (block.empty() || !data->LoadDataBlock(block.data(), static_cast<unsigned>(block.size()))) {
        state.SkipWithError("no navigation block (python3 and tests/fixtures/navblock.py are needed)");
        return;
    }
    kvntest::TestSysInterface system;
    ZActor::StaticReset();
    Locomotion::ZStates::StaticReset();
    SWalkerScene scene(data.get());
    ZActor* actor = scene.m_pActor;
    if (!actor) {
        state.SkipWithError("no actor");
        return;
    }
    // 64 fixed goals inside the block (4000 x 2000), the same for both.
    std::mt19937 random(57);
    std::vector<std::array<float, 3>> goals;
    while (goals.size() < 64)
        goals.push_back({50.0f + float(random() % 3900), 0.0f, 50.0f + float(random() % 1900)});
    PF4::ZMetaNode reservation;
    reservation.m_lType = scene.m_pTracker->m_alMetaIds[2];
    double ours = 0, reference = 0;
    int accepted = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const auto& goal : goals) {
            ++system.m_lFrameCount;
            accepted += actor->MoveToPosition(goal.data(), nullptr) == 2;
        }
        ours += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (const auto& goal : goals) {
            PF4::ZLocation to;
            data->MapValidLocation(goal.data(), to);
            PF4::ZPath path;
            PF4::ZPathRequest request;
            request.m_pStart = &actor->m_EntityNode.m_Location;
            request.m_pGoal = &to;
            request.m_pReservation = &reservation;
            request.m_pResult = &path;
            benchmark::DoNotOptimize(data->FindPath(&request));
            data->FreePath(&path);
        }
        reference += Seconds(t0);
    }
    data->RemoveNode(&reservation);
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(goals.size());
    state.counters["ns_per_request"] = ours / n * 1e9;
    state.counters["ref_ns_per_request"] = reference / n * 1e9;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["accepted"] = accepted / static_cast<double>(state.iterations());
    const double cycles = ours / n * static_cast<double>(kCyclesPerSecond);
    state.counters["requests_per_frame_budget"] = cycles > 0 ? double(ZActor::kPathCycleBudget) / cycles : 0;
}

BENCHMARK(BM_ActorPathRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
