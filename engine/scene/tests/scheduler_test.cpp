// The script scheduler: turns, the credit ratio between priorities, the cycle budget, sleeps,
// stops and resumes, forks and terminations. The test system object's cycle counter advances
// by 100 on every read, as the deterministic clock does, and every frame is 34 ticks long.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/script/scriptc.h"

#include <map>

namespace {

using kvntest::SceneTest;
using kvntest::SceneTrace;
using Trace = std::vector<std::string>;

// A script event whose thread runs record themselves; m_Next says what follows each run (the
// new m_tSleep of the running thread).
class SScript : public ZScriptC {
public:
    explicit SScript(std::string name) : m_Name(std::move(name)) {}

    void SchedUpdate() override
    {
        SceneTrace().push_back(m_Name);
        ++m_nRuns;
        ZScheduledEvent* thread = m_pScheduled;
        if (m_OnRun)
            m_OnRun(*this, thread);
    }

    std::string m_Name;
    int m_nRuns = 0;
    std::function<void(SScript&, ZScheduledEvent*)> m_OnRun;
};

class SceneScheduler : public SceneTest {
protected:
    SScript* Script(const char* name)
    {
        return Raise<SScript>(ZEventBase::kSchedUpdate, name);
    }

    // A budget of exactly `steps` steps per frame (one counter read per step, two before).
    static void StepsPerFrame(int steps) { ZScheduledUpdate::m_lMaxCyclesToRun = 100ul * (steps + 1); }

    void Frame()
    {
        m_pSys->m_FrameTime.secs += 34;
        m_pDb->ScheduledUpdate();
    }

    ZScheduledUpdate& Scheduler() { return *m_pDb->GetEventScheduler(); }
};

TEST_F(SceneScheduler, ScriptEventsGetScriptThreadsOthersPlainOnes)
{
    SScript* script = Script("s");
    kvntest::STraceEvent* plain = Raise(ZEventBase::kSchedUpdate, "plain");
    ASSERT_NE(script->m_pScheduled, nullptr);
    ASSERT_NE(plain->m_pScheduled, nullptr);
    EXPECT_NE(dynamic_cast<ZScheduledScript*>(script->m_pScheduled), nullptr);
    EXPECT_EQ(dynamic_cast<ZScheduledScript*>(plain->m_pScheduled), nullptr);
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 2);
    SceneTrace().clear();
    StepsPerFrame(32);
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"s"}));  // a plain thread's run does nothing
}

TEST_F(SceneScheduler, ThreadsOfOnePriorityTakeTurnsUntilTheBudgetIsSpent)
{
    Script("a");
    Script("b");
    Script("c");
    StepsPerFrame(16 * 4);  // four passes: four runs
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a", "b", "c", "a"}));
    SceneTrace().clear();
    Frame();  // the turn carries over to the next frame
    EXPECT_EQ(SceneTrace(), (Trace{"b", "c", "a", "b"}));
}

TEST_F(SceneScheduler, PriorityOneRunsEverySecondPassOfPriorityZero)
{
    SScript* zero = Script("zero");
    SScript* one = Script("one");
    one->m_OnRun = [](SScript& s, ZScheduledEvent* thread) {
        if (s.m_nRuns == 1)
            thread->SetPriority(1);  // moved to list 1 when the run ends
    };
    StepsPerFrame(16);
    Frame();  // one pass: zero runs; one has not had its turn yet
    Frame();  // one runs its first time and moves
    zero->m_nRuns = one->m_nRuns = 0;
    StepsPerFrame(16 * 40);
    Frame();
    EXPECT_EQ(zero->m_nRuns, 40);
    EXPECT_EQ(one->m_nRuns, 20);
    EXPECT_EQ(one->m_pScheduled->GetPriority(), 1u);

    // A third non-empty list gets a quarter: priority 5 runs every fourth pass.
    SScript* five = Script("five");
    five->m_pScheduled->SetPriority(5);
    Frame();  // files the new thread
    zero->m_nRuns = one->m_nRuns = five->m_nRuns = 0;
    Frame();
    EXPECT_EQ(zero->m_nRuns, 40);
    EXPECT_EQ(one->m_nRuns, 20);
    EXPECT_EQ(five->m_nRuns, 10);
}

TEST_F(SceneScheduler, ASleepWakesOnTheFirstFrameAtOrPastItsTimeBehindTheOthers)
{
    std::map<std::string, std::vector<int>> runs;
    int frame = 0;
    SScript* a = Script("a");
    SScript* b = Script("b");
    a->m_OnRun = [&](SScript&, ZScheduledEvent* thread) {
        runs["a"].push_back(frame);
        if (runs["a"].size() == 1)
            thread->m_tSleep = 512;  // 0.5 s
    };
    b->m_OnRun = [&](SScript&, ZScheduledEvent*) { runs["b"].push_back(frame); };
    StepsPerFrame(16 * 2);
    m_pSys->SetTime(0);
    int32_t ranAt = 0;
    for (frame = 1; frame <= 20; ++frame) {
        Frame();
        if (frame == 1)
            ranAt = m_pSys->m_FrameTime.secs;
    }
    // Frame k runs at 34 k ticks: the first frame at or past 34 + 512 is frame 17.
    ASSERT_EQ(runs["a"].size(), 5u);
    EXPECT_EQ(runs["a"][0], 1);
    EXPECT_EQ(runs["a"][1], 17);
    EXPECT_GE(34 * 17, ranAt + 512);
    EXPECT_LT(34 * 16, ranAt + 512);
    // In frame 17 b, already in the list, runs before the woken a.
    size_t first17 = 0;
    while (SceneTrace()[first17] != "a" || first17 == 0)
        ++first17;
    EXPECT_EQ(SceneTrace()[first17 - 1], "b");
    EXPECT_EQ(runs["b"].size(), 1u + 2u * 15u + 1u + 3u);
}

TEST_F(SceneScheduler, StoppedThreadsResumeAtTheTailOfTheirList)
{
    SScript* a = Script("a");
    Script("b");
    Script("c");
    StepsPerFrame(16 * 3);
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a", "b", "c"}));
    ZScheduledEvent* thread = a->m_pScheduled;
    thread->Sleep(-1.0f);
    EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kStopped);
    EXPECT_FLOAT_EQ(thread->GetSleepTimeLeft(), -1.0f);
    SceneTrace().clear();
    Frame();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"b", "c", "b", "c", "b", "c"}));
    EXPECT_EQ(thread->m_pNext, nullptr);  // in no list
    thread->Sleep(0.0f);
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"b", "c", "a"}));
}

TEST_F(SceneScheduler, RemovingARunningScriptReapsItsThreadAfterTheRun)
{
    SScript* a = Script("a");
    Script("b");
    a->m_OnRun = [](SScript& s, ZScheduledEvent* thread) {
        s.DeactivateScheduleUpdate();
        EXPECT_EQ(s.m_pScheduled, nullptr);  // cleared at once
        EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
        EXPECT_FALSE(thread->IsPending());  // still running
    };
    StepsPerFrame(16 * 4);
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a", "b", "b", "b"}));
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 1);
    EXPECT_EQ(a->m_lActiveFlags, 0u);

    // A thread removed while it is not running is reaped when its list is next visited.
    kvntest::STraceEvent* plain = Raise(ZEventBase::kSchedUpdate, "plain");
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 2);
    plain->DeactivateScheduleUpdate();
    Frame();
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 1);
}

TEST_F(SceneScheduler, ForksShareTheEventAndReapingHandsTheEventOn)
{
    SScript* a = Script("a");
    ZScheduledEvent* fork = nullptr;
    a->m_OnRun = [&](SScript& s, ZScheduledEvent* thread) {
        if (s.m_nRuns == 1) {
            fork = thread->Fork();
        } else if (thread == fork) {
            thread->m_tSleep = ZScheduledEvent::kTerminated;
        }
    };
    StepsPerFrame(16 * 2);
    Frame();  // a runs and forks; the fork is filed at its first visit
    ZScheduledEvent* main = a->m_pScheduled;
    ASSERT_NE(fork, nullptr);
    EXPECT_NE(fork, main);
    EXPECT_EQ(main->GetNextThread(), fork);
    EXPECT_EQ(fork->GetNextThread(), main);
    EXPECT_NE(dynamic_cast<ZScheduledScript*>(fork), nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    // The fork ran once and terminated; the event points at the surviving thread.
    EXPECT_EQ(main->GetNextThread(), nullptr);
    EXPECT_EQ(a->m_pScheduled, main);
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 1);
}

TEST_F(SceneScheduler, NothingRunsWhilePausedAndEmptyListsEndTheFrameAfterOnePass)
{
    Scheduler();
    uint64_t before = m_pSys->m_lCycles;
    Frame();
    EXPECT_EQ(Scheduler().m_iPriority, 0);
    EXPECT_LE(m_pSys->m_lCycles - before, 100u * 18);

    Script("a");
    m_pDb->m_bPaused = true;
    Frame();
    EXPECT_TRUE(SceneTrace().empty());
    m_pDb->m_bPaused = false;
    StepsPerFrame(16);
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a"}));
}

TEST_F(SceneScheduler, SleepTimeLeftCountsFromTheWakeTime)
{
    SScript* a = Script("a");
    ZScheduledEvent* thread = a->m_pScheduled;
    m_pSys->SetTime(1000);
    thread->Sleep(1.0f);  // pending: the relative time
    EXPECT_TRUE(thread->IsPending());
    EXPECT_FLOAT_EQ(thread->GetSleepTimeLeft(), 1.0f);
    Frame();  // filed into the sleep list at 1034 + 1024
    EXPECT_FALSE(thread->IsPending());
    EXPECT_EQ(thread->m_tSleep, 1034 + 1024);
    m_pSys->m_FrameTime.secs = 1034 + 512;
    EXPECT_FLOAT_EQ(thread->GetSleepTimeLeft(), 0.5f);
    m_pSys->m_FrameTime.secs = 5000;
    EXPECT_FLOAT_EQ(thread->GetSleepTimeLeft(), 0.0f);
}

TEST_F(SceneScheduler, SchedulingAnEventTwiceIsFatal)
{
    SScript* a = Script("a");
    EXPECT_DEATH(Scheduler().AddEvent(a), "scheduled twice");
    kvntest::STraceEvent* plain = Make("plain");
    EXPECT_DEATH(Scheduler().RemoveEvent(plain), "no thread");
}

}  // namespace
