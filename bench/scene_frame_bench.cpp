// The engine frame over a full scene of events and script threads, each part against a plain
// reference doing the same calls in the same run:
//   event lists: 8,000 events spread over the nine priorities (frame updates, every fourth also
//   a 0.1-s time update) vs a loop over the same number of objects calling the same virtual
//   updates;
//   scheduler: 500 script threads (50 script events with ten threads each) all run once vs a
//   round robin over 500 threads in a circular list;
//   the whole frame (MainLoop) vs both references.
// The scene holds 8,050 events: the event ref table has 8,192 slots, so a scene cannot hold
// 10,000. The counters give nanoseconds per event and per thread run; "ratio" is ours over the
// reference.
#include "bench/benchteardown.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 8000;
constexpr int kScriptEvents = 50;
constexpr int kThreadsPerScript = 10;
constexpr int kThreads = kScriptEvents * kThreadsPerScript;
constexpr int kTicksPerFrame = 34;

class SBenchEvent : public ZBaseConRout {
public:
    explicit SBenchEvent(int priority) : m_iPriority(priority) {}
    int GetEventPriority() override { return m_iPriority; }
    void FrameUpdate() override { ++m_nUpdates; }
    void TimeUpdate() override { ++m_nUpdates; }
    int m_iPriority;
    int m_nUpdates = 0;
};

class SBenchScript : public ZScriptC {
public:
    // No compiled script: the event stays (a script event without one removes itself at Init2).
    void Init2() override {}
    void SchedUpdate() override { ++m_nRuns; }
    int m_nRuns = 0;
};

// The references: the same virtual calls on plain objects in a vector and a circular list.
class SRefObject {
public:
    virtual ~SRefObject() = default;
    virtual void FrameUpdate() { ++m_nUpdates; }
    virtual void TimeUpdate() { ++m_nUpdates; }
    int32_t m_tNext = 0;
    bool m_bTimed = false;
    int m_nUpdates = 0;
};

class SRefThread {
public:
    virtual ~SRefThread() = default;
    virtual void Run() { ++m_nRuns; }
    SRefThread* m_pNext = nullptr;
    int m_nRuns = 0;
};

struct SScene {
    SScene()
    {
        m_pSystem = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pBuffer = new ZEventBuffer(4u << 20);
        ZEventBase::m_DefaultStatus = 5;
        m_pDb->m_iNoDrawFrames = -1;
        for (int i = 0; i < kEvents; ++i) {
            SBenchEvent* event = m_pBuffer->NewEvent<SBenchEvent>(i % 9);
            event->m_lEventFlags = ZEventBase::kFrameUpdate | (i % 4 == 0 ? ZEventBase::kTimeUpdate : 0u);
            event->ChangeEventActivity();
            ZEventBase::DoInit(event);
        }
        for (int i = 0; i < kScriptEvents; ++i) {
            SBenchScript* script = m_pBuffer->NewEvent<SBenchScript>();
            script->m_lEventFlags = ZEventBase::kSchedUpdate;
            script->ChangeEventActivity();
            ZEventBase::DoInit(script);
            for (int t = 1; t < kThreadsPerScript; ++t)
                script->m_pScheduled->Fork();
        }
        // One pass over the sixteen priorities runs one thread of list 0.
        ZScheduledUpdate::m_lMaxCyclesToRun = 100ul * (16ul * kThreads + 1ul);
        // The forks are filed by their first visit.
        m_pDb->ScheduledUpdate();
        m_RefObjects.resize(kEvents);
        for (int i = 0; i < kEvents; ++i)
            m_RefObjects[i].m_bTimed = i % 4 == 0;
        m_RefThreads.resize(kThreads);
        for (int i = 0; i < kThreads; ++i)
            m_RefThreads[i].m_pNext = &m_RefThreads[(i + 1) % kThreads];
        m_pRefThread = &m_RefThreads[0];
    }

    ~SScene()
    {
        kvnbench::DeleteEventsAndThreads(m_pBuffer);
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSystem;
        ZEventBase::m_DefaultStatus = m_iDefaultStatusBefore;
        ZScheduledUpdate::m_lMaxCyclesToRun = m_lMaxCyclesBefore;
    }

    void Step() { m_pSystem->m_FrameTime.secs += kTicksPerFrame; }

    void ReferenceEvents()
    {
        int32_t now = m_pSystem->m_FrameTime.secs;
        for (SRefObject& o : m_RefObjects) {
            o.FrameUpdate();
            if (o.m_bTimed && now >= o.m_tNext) {
                o.m_tNext += 102;
                o.TimeUpdate();
            }
        }
        benchmark::DoNotOptimize(m_RefObjects.data());
    }

    void ReferenceThreads()
    {
        for (int i = 0; i < kThreads; ++i) {
            m_pRefThread->Run();
            m_pRefThread = m_pRefThread->m_pNext;
        }
        benchmark::DoNotOptimize(m_pRefThread);
    }

    // What the scene changes of the engine's statics, given back at its end.
    const decltype(ZEventBase::m_DefaultStatus) m_iDefaultStatusBefore = ZEventBase::m_DefaultStatus;
    const unsigned long m_lMaxCyclesBefore = ZScheduledUpdate::m_lMaxCyclesToRun;
    kvntest::TestSysInterface* m_pSystem;
    ZEngineDataBase* m_pDb;
    ZEventBuffer* m_pBuffer;
    std::vector<SRefObject> m_RefObjects;
    std::vector<SRefThread> m_RefThreads;
    SRefThread* m_pRefThread;
};

SScene& Scene()
{
    return kvnbench::BenchScene<SScene>();
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void Report(benchmark::State& state, double ours, double reference, const char* unit, int per)
{
    state.counters["ratio"] = ours / reference;
    state.counters[unit] = ours * 1e9 / (static_cast<double>(state.iterations()) * per);
}

void BM_EventListFrame(benchmark::State& state)
{
    SScene& scene = Scene();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        scene.Step();
        auto start = Clock::now();
        scene.m_pDb->m_EventList.FrameUpdate();
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        scene.ReferenceEvents();
        reference += Seconds(start);
    }
    Report(state, ours, reference, "ns_per_event", kEvents);
}
BENCHMARK(BM_EventListFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SchedulerFrame(benchmark::State& state)
{
    SScene& scene = Scene();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        scene.Step();
        auto start = Clock::now();
        scene.m_pDb->ScheduledUpdate();
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        scene.ReferenceThreads();
        reference += Seconds(start);
    }
    Report(state, ours, reference, "ns_per_thread", kThreads);
}
BENCHMARK(BM_SchedulerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EngineFrame(benchmark::State& state)
{
    SScene& scene = Scene();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        scene.Step();
        auto start = Clock::now();
        scene.m_pDb->MainLoop(false);
        double t = Seconds(start);
        state.SetIterationTime(t);
        ours += t;
        start = Clock::now();
        scene.ReferenceEvents();
        scene.ReferenceThreads();
        reference += Seconds(start);
    }
    Report(state, ours, reference, "ns_per_event_and_thread", kEvents + kThreads);
}
BENCHMARK(BM_EngineFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
