// The script scheduler: turns, the credit ratio between priorities, the cycle budget, sleeps,
// stops and resumes, forks and terminations. The test system object's cycle counter advances
// by 100 on every read, as the deterministic clock does, and every frame is 34 ticks long.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/script/scriptc.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>

namespace {

using kvntest::SceneTest;
using kvntest::SceneTrace;
using Trace = std::vector<std::string>;

// A script event whose thread runs record themselves; m_Next says what follows each run (the
// new m_tSleep of the running thread).
class SScript : public ZScriptC {
public:
    explicit SScript(std::string name) : m_Name(std::move(name)) {}

    // No compiled script: the event stays (a script event without one removes itself at Init2).
    void Init2() override {}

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

// The sweep that follows a priority change keeps same-priority entries in place only when they
// changed their priority and nothing else: a thread removed or told to sleep while it waited in
// that list is filed by its new state and does not run again.
TEST_F(SceneScheduler, APrioritySweepFilesRemovedAndSleepingThreadsOfThatList)
{
    SScript* sleeper = Script("sleeper");
    SScript* a = Script("a");
    SScript* b = Script("b");
    SScript* c = Script("c");
    sleeper->m_OnRun = [](SScript&, ZScheduledEvent* thread) { thread->Sleep(100.0f); };
    StepsPerFrame(16 * 4);
    Frame();
    ASSERT_EQ(Scheduler().m_Sleepers.Count(), 1);
    SceneTrace().clear();

    a->m_pScheduled->SetPriority(0);   // same list: the sweep only clears its mark
    b->DeactivateScheduleUpdate();     // removed while waiting
    c->m_pScheduled->Sleep(50.0f);     // told to sleep while waiting
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a", "a", "a", "a"}));
    EXPECT_EQ(Scheduler().m_RunLists[0].Count(), 1);
    EXPECT_EQ(Scheduler().m_Sleepers.Count(), 2);
    EXPECT_EQ(b->m_nRuns, 1);
    EXPECT_EQ(c->m_nRuns, 1);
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

// A thread that waits for the next frame leaves the run lists until the next pass, whatever the
// budget left and whether or not the clock moved; what it was told while it waited decides where
// it goes then: removed it is reaped, told to sleep it goes to the sleep list, and a changed
// priority takes it to that list.
TEST_F(SceneScheduler, AWaitForTheNextFrameEndsAtTheNextPassAsItWasToldMeanwhile)
{
    SScript* waits[4] = {Script("a"), Script("b"), Script("c"), Script("d")};
    for (SScript* s : waits)
        s->m_OnRun = [](SScript&, ZScheduledEvent* thread) { thread->m_tSleep = ZScheduledEvent::kNextFrame; };
    StepsPerFrame(16 * 40);
    Frame();
    Trace ran = SceneTrace();  // each once, in the run list's order
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (Trace{"a", "b", "c", "d"}));
    EXPECT_EQ(Scheduler().m_NextFrame.Count(), 4);
    ZScheduledEvent* sleeper = waits[1]->m_pScheduled;
    EXPECT_FLOAT_EQ(sleeper->GetSleepTimeLeft(), 0.0f);  // due at the next pass, saved as runnable
    waits[0]->DeactivateScheduleUpdate();
    sleeper->Sleep(1.0f);
    waits[2]->m_pScheduled->SetPriority(1);
    SceneTrace().clear();
    m_pDb->ScheduledUpdate();  // the next pass, with the clock where it stood
    ran = SceneTrace();
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (Trace{"c", "d"}));
    EXPECT_EQ(Scheduler().m_Sleepers.Count(), 1);
    EXPECT_EQ(Scheduler().m_NextFrame.Count(), 2);
    EXPECT_EQ(waits[0]->m_pScheduled, nullptr);
}

// A removed thread at the tail of the sleep list holds its mark (-2048), not a wake time: a new
// sleeper still goes before the first later wake time.
TEST_F(SceneScheduler, ARemovedSleeperAtTheTailDoesNotHoldBackANewSleeper)
{
    std::map<std::string, int32_t> dueAt = {{"s1", 5000}, {"s3", 7000}, {"s4", 9000}};
    std::vector<int32_t> woke;
    std::vector<SScript*> sleepers;
    for (const char* name : {"s1", "s3", "s4"}) {
        SScript* s = Script(name);
        s->m_OnRun = [&, name = std::string(name)](SScript& self, ZScheduledEvent* thread) {
            if (self.m_nRuns == 1)
                thread->m_tSleep = dueAt[name] - m_pSys->m_FrameTime.secs;
        };
        sleepers.push_back(s);
    }
    StepsPerFrame(16 * 8);
    m_pSys->SetTime(100);
    m_pDb->ScheduledUpdate();   // all three run once and go to sleep
    ASSERT_EQ(Scheduler().m_Sleepers.Count(), 3);
    sleepers[2]->DeactivateScheduleUpdate();   // s4: pending, -2048, at the tail
    ASSERT_TRUE(Scheduler().m_Sleepers.Last()->IsPending());

    SScript* s2 = Script("s2");
    s2->m_OnRun = [&](SScript& self, ZScheduledEvent* thread) {
        if (self.m_nRuns == 1)
            thread->m_tSleep = 512;
        else if (woke.empty())
            woke.push_back(m_pSys->m_FrameTime.secs);
    };
    for (int32_t t = 1000; t <= 2000 && woke.empty(); t += 100) {
        m_pSys->m_FrameTime.secs = t;
        m_pDb->ScheduledUpdate();
    }
    ASSERT_EQ(woke, std::vector<int32_t>{1600});   // due at 1512

    // A sleep changed from outside while in the sleep list is filed by the sweep in order.
    ZScheduledEvent* s3 = sleepers[1]->m_pScheduled;
    s3->Sleep(0.25f);   // pending, relative 256
    m_pSys->m_FrameTime.secs = 2100;
    m_pDb->ScheduledUpdate();
    ASSERT_EQ(Scheduler().m_Sleepers.Count(), 2);
    EXPECT_EQ(Scheduler().m_Sleepers.Front(), s3);
    EXPECT_EQ(s3->m_tSleep, 2100 + 256);
    EXPECT_EQ(Scheduler().m_Sleepers.Last(), sleepers[0]->m_pScheduled);
}

// A sorted insertion may start its walk at the entry the last one placed, but only while that
// entry is still in the list: one that has left it for another list, with its time unchanged, is
// no place to start from.
TEST_F(SceneScheduler, ASortedInsertionStartsOnlyFromAnEntryStillInTheList)
{
    ZScheduledEvent* a = new ZScheduledEvent(0);
    ZScheduledEvent* b = new ZScheduledEvent(0);
    ZScheduledEvent* c = new ZScheduledEvent(0);
    ZScheduledEvent* d = new ZScheduledEvent(0);
    ZScheduledEvent* e = new ZScheduledEvent(0);
    ZScheduledEventList sleepers;
    ZScheduledEventList other;
    c->m_tSleep = 300;
    sleepers.InsertSorted(c, 0);
    a->m_tSleep = 100;
    sleepers.InsertSorted(a, 0);   // a, c
    ASSERT_EQ(sleepers.RemoveFront(), a);
    d->m_tSleep = 500;
    other.Insert(a);
    other.Insert(d);
    b->m_tSleep = 200;
    sleepers.InsertSorted(b, 0);
    e->m_tSleep = 250;
    sleepers.InsertSorted(e, 0);   // from b on
    std::vector<ZScheduledEvent*> order;
    for (ZScheduledEvent* x = sleepers.Front(); x; x = x == sleepers.Last() ? nullptr : x->m_pNext)
        order.push_back(x);
    EXPECT_EQ(order, (std::vector<ZScheduledEvent*>{b, e, c}));
    EXPECT_EQ(other.Count(), 2);
    for (ZScheduledEvent* x : {a, b, c, d, e})
        delete x;
}

// Sleeps (from the thread's run and from outside), stops, priority changes, removals and forks
// in random order over thousands of frames. After every frame the sleep list is ascending by
// wake time (its pending entries hold no wake time), and every thread that slept from its own
// run has left the sleep list in the first frame at or past its due time.
TEST_F(SceneScheduler, RandomWorkKeepsTheSleepListOrderedAndWakesOnTime)
{
    std::mt19937 rng(73);
    std::map<ZScheduledEvent*, int32_t> due;   // threads that slept from their run
    std::vector<SScript*> live;
    int made = 0;
    auto onRun = [&](SScript&, ZScheduledEvent* thread) {
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2: {
            const int32_t sleep = 1 + int32_t(rng() % 700);
            thread->m_tSleep = sleep;
            due[thread] = m_pSys->m_FrameTime.secs + sleep;
            break;
        }
        case 3:
            thread->SetPriority(rng() % 16);
            break;
        case 4:
            if (ZScheduledEvent* fork = thread->Fork())
                due.erase(fork);
            break;
        case 5:
            if (thread->GetNextThread()) {   // never the last thread of an event
                due.erase(thread);
                thread->m_tSleep = ZScheduledEvent::kTerminated;
            }
            break;
        default:
            break;
        }
    };
    auto add = [&] {
        SScript* s = Script(("t" + std::to_string(made++)).c_str());
        s->m_OnRun = onRun;
        live.push_back(s);
    };
    for (int i = 0; i < 40; ++i)
        add();
    StepsPerFrame(48);
    m_pSys->SetTime(0);
    for (int frame = 0; frame < 3000; ++frame) {
        // Work from outside the runs.
        for (int k = int(rng() % 3); k > 0 && !live.empty(); --k) {
            SScript* s = live[rng() % live.size()];
            ZScheduledEvent* thread = s->m_pScheduled;
            if (!thread)
                continue;
            switch (rng() % 6) {
            case 0:
                due.erase(thread);
                thread->Sleep(float(rng() % 600) / 1024.0f);
                break;
            case 1:
                due.erase(thread);
                thread->Sleep(-1.0f);
                break;
            case 2:
                due.erase(thread);
                thread->Sleep(0.0f);
                break;
            case 3:
                thread->SetPriority(rng() % 16);
                break;
            case 4:
                due.erase(thread);
                s->DeactivateScheduleUpdate();
                live.erase(std::find(live.begin(), live.end(), s));
                add();
                break;
            default:
                break;
            }
        }
        m_pSys->m_FrameTime.secs += 10 + int32_t(rng() % 60);
        m_pDb->ScheduledUpdate();
        const int32_t now = m_pSys->m_FrameTime.secs;

        std::set<ZScheduledEvent*> asleep;
        const ZScheduledEventList& sleepers = Scheduler().m_Sleepers;
        int32_t previous = INT32_MIN;
        for (ZScheduledEvent* e = sleepers.Front(); e; e = e == sleepers.Last() ? nullptr : e->m_pNext) {
            asleep.insert(e);
            if (e->IsPending())
                continue;
            ASSERT_GE(e->m_tSleep, previous) << "frame " << frame;
            previous = e->m_tSleep;
        }
        for (auto it = due.begin(); it != due.end();) {
            if (it->second <= now) {
                ASSERT_EQ(asleep.count(it->first), 0u) << "frame " << frame << " due " << it->second << " now " << now;
                it = due.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Every kind of place a thread can have between two frames, read with PlaceOf and given back with
// PutAt to threads filed afresh (all runnable in list 0 in the events' order, as a new scene files
// them), one by one in another order: the lists come back entry for entry, and read the same.
TEST_F(SceneScheduler, ThreadsPutBackAtTheirPlacesInAnyOrderRebuildTheLists)
{
    std::vector<SScript*> s;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        s.push_back(Script(name));
    // a, b, c wait for the next frame in the order they ran (not the events'); d and i stay
    // runnable at priority 2, where they keep their turns; e and f sleep the same time (their tie
    // kept in their order); g stops; h stays runnable at 0 and is told another priority between
    // the frames, and a is forked then.
    auto next = [](SScript&, ZScheduledEvent* t) { t->m_tSleep = ZScheduledEvent::kNextFrame; };
    s[2]->m_OnRun = s[0]->m_OnRun = s[1]->m_OnRun = next;
    s[3]->m_OnRun = s[8]->m_OnRun = [](SScript& me, ZScheduledEvent* t) {
        if (me.m_nRuns == 1)
            t->SetPriority(2);
    };
    s[4]->m_OnRun = s[5]->m_OnRun = [](SScript&, ZScheduledEvent* t) { t->m_tSleep = 5 * 1024; };
    s[6]->m_OnRun = [](SScript&, ZScheduledEvent* t) { t->m_tSleep = ZScheduledEvent::kStopped; };
    s[7]->m_OnRun = [](SScript&, ZScheduledEvent*) {};
    Frame();
    StepsPerFrame(16 * 12);
    Frame();
    Frame();
    s[7]->m_pScheduled->SetPriority(3);                 // pending in list 0, marks set
    ZScheduledEvent* fork = s[0]->m_pScheduled->Fork();  // pending in list 0
    std::map<const ZScheduledEvent*, std::string> names;
    for (SScript* script : s)
        names[script->m_pScheduled] = script->m_Name;
    names[fork] = "a+";
    auto listAt = [&](int l) -> ZScheduledEventList& {
        return l < ZScheduledUpdate::kPriorities ? Scheduler().m_RunLists[l]
               : l == ZScheduledUpdate::kNextFrameList ? Scheduler().m_NextFrame
                                                       : Scheduler().m_Sleepers;
    };
    auto lists = [&] {
        std::vector<std::string> out;
        for (int l = 0; l <= ZScheduledUpdate::kSleepList; ++l) {
            const ZScheduledEventList& list = listAt(l);
            std::string row = std::to_string(l) + ":";
            for (const ZScheduledEvent* e = list.Front(); e; e = e == list.Last() ? nullptr : e->m_pNext)
                row += " " + names[e] + (e->IsPending() ? "*" : "") + "/" + std::to_string(e->m_tSleep) + "/" +
                       std::to_string(e->GetPriority());
            out.push_back(row);
        }
        return out;
    };
    auto all = [](const ZScheduledEvent*) { return true; };
    struct SKept {
        ZScheduledEvent* m_pEntry;
        ZScheduledUpdate::SPlace m_Place;
        uint32_t m_lFlags;
        int32_t m_tSleep;
    };
    std::vector<SKept> kept;
    for (auto& [entry, name] : names) {
        auto* e = const_cast<ZScheduledEvent*>(entry);
        kept.push_back({e, Scheduler().PlaceOf(e, all), e->m_lFlags, e->m_tSleep});
    }
    const std::vector<std::string> saved = lists();
    ASSERT_EQ(saved[0], "0: h*/0/3 a+*/0/0");
    ASSERT_EQ(saved[2], "2: i/0/2 d/0/2");
    ASSERT_EQ(saved[ZScheduledUpdate::kNextFrameList], "16: a/-3072/0 c/-3072/0 b/-3072/0");
    ASSERT_EQ(saved[ZScheduledUpdate::kSleepList], "17: e/5154/0 f/5154/0");
    for (const SKept& k : kept)
        EXPECT_EQ(k.m_Place.m_iList == ZScheduledUpdate::kNoList, k.m_Place.m_lTurn == 0) << names[k.m_pEntry];

    // Filed afresh.
    for (int l = 0; l <= ZScheduledUpdate::kSleepList; ++l)
        while (!listAt(l).IsEmpty())
            listAt(l).RemoveFront();
    for (SKept& k : kept) {
        k.m_pEntry->m_lFlags &= ~(ZScheduledEvent::kPending | ZScheduledEvent::kPriorityMask);
        k.m_pEntry->m_tSleep = 0;
        Scheduler().m_RunLists[0].Insert(k.m_pEntry);
    }
    // Put back last first, the odd ones, then the rest.
    static std::map<const ZScheduledEvent*, uint32_t> s_Turns;
    s_Turns.clear();
    std::vector<size_t> order;
    for (size_t i = kept.size(); i-- > 0;)
        if (i % 2)
            order.push_back(i);
    for (size_t i = kept.size(); i-- > 0;)
        if (!(i % 2))
            order.push_back(i);
    for (size_t i : order) {
        const SKept& k = kept[i];
        k.m_pEntry->m_lFlags = k.m_lFlags;
        k.m_pEntry->m_tSleep = k.m_tSleep;
        if (k.m_Place.m_iList == ZScheduledUpdate::kNoList)
            k.m_pEntry->m_lFlags |= ZScheduledEvent::kPending;
        else
            s_Turns[k.m_pEntry] = k.m_Place.m_lTurn;
        Scheduler().PutAt(k.m_pEntry, k.m_Place.m_iList, k.m_Place.m_lTurn, [](const ZScheduledEvent* e) {
            auto it = s_Turns.find(e);
            return it == s_Turns.end() ? 0u : it->second;
        });
    }
    EXPECT_EQ(lists(), saved);
    for (const SKept& k : kept) {
        const ZScheduledUpdate::SPlace place = Scheduler().PlaceOf(k.m_pEntry, all);
        EXPECT_EQ(place.m_iList, k.m_Place.m_iList) << names[k.m_pEntry];
        EXPECT_EQ(place.m_lTurn, k.m_Place.m_lTurn) << names[k.m_pEntry];
        EXPECT_EQ(place.m_bPending, k.m_Place.m_bPending) << names[k.m_pEntry];
    }
}

TEST_F(SceneScheduler, SchedulingAnEventTwiceIsFatal)
{
    SScript* a = Script("a");
    EXPECT_DEATH(Scheduler().AddEvent(a), "scheduled twice");
    kvntest::STraceEvent* plain = Make("plain");
    EXPECT_DEATH(Scheduler().RemoveEvent(plain), "no thread");
}

}  // namespace
