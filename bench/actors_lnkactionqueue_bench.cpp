// 10,000 link actions queued, run and ended by the player's queue against the same actions run
// one by one through the body's single-action dispatcher: each action starts, runs one update
// and ends. Reported: ns per action for both and their ratio (queue / dispatcher). The queue
// adds, per action, an append to its linked table, the head's lookup and the removal of that
// entry, and the active-action word, to the dispatcher's own start, update and end. Counted with
// callgrind on the optimised build: the dispatcher's cycle is about 290 instructions (pool
// allocation 128 and release 110 among them); the queue's append costs about 130 more (a table
// block every fourth entry), the removal about 97 (unlinking, the free stack), the head and the
// word about 20, so the queue's own steps put it near 1.9 times the dispatcher; measured 2.2 to
// 2.3.
#include "bench/timeagainstreference.h"
#include "engine/actors/lnkaction.h"
#include "engine/foundation/poolalloc.h"
#include "game/player/actions/lnkactionqueue.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kActions = 10000;

// Starts, asks for one update and ends.
class SBenchAction : public ZLnkAction {
public:
    explicit SBenchAction(uint32_t id) : ZLnkAction(id) {}
    bool Execute() override { return true; }
    bool Update() override { return false; }
};

struct SQueueScene {
    bool Ours()
    {
        for (int i = 0; i < kActions; ++i)
            m_Queue.Execute(ZLnkAction::Create<SBenchAction>(uint32_t(i & 0xFF) + 1));
        while (m_Queue.Count() > 0)
            m_Queue.Update();
        return m_lWord == 0;
    }
    void Reference()
    {
        for (int i = 0; i < kActions; ++i) {
            m_Dispatcher.Execute(ZLnkAction::Create<SBenchAction>(uint32_t(i & 0xFF) + 1));
            m_Dispatcher.Update();
        }
    }

    uint32_t m_lWord = 0;
    ZLnkActionQueue m_Queue{nullptr, &m_lWord};
    ZActionDispatcher m_Dispatcher{nullptr};
};

void BM_LinkActionQueue(benchmark::State& state)
{
    SQueueScene scene;
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    kvnbench::TimeAgainstReference(state, scene, kActions, "action");
    if (ZLnkAction::s_LinkActionPool.m_lUsed != before)
        state.SkipWithError("the link-action pool did not come back");
}
BENCHMARK(BM_LinkActionQueue)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
