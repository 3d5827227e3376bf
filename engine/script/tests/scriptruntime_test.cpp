// The compiled-script runtime on the KVTEST module's protocol class, run by the script event's
// scheduled run: return codes, nested calls, state changes (also requested from handlers and
// from exit and enter functions while a transition runs), forks, alien calls, queued calls and
// queued messages.
#include "engine/scene/messageresolver.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace KvProto;

uint64_t FreeHeapBytes()
{
    return ScriptHeapFreeBytes();
}

std::vector<std::string> Notes()
{
    std::vector<std::string> out;
    for (int i = 0; i < g_iNotes; ++i)
        out.push_back(std::string(g_aNotes[i].m_pWhat) + ":" + g_aNotes[i].m_pState);
    g_iNotes = 0;
    return out;
}

using VS = std::vector<std::string>;

class ScriptRuntime : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        Reset();
        m_lFreeBefore = FreeHeapBytes();
        m_pScript = NewScript("Guard");
    }
    void TearDown() override
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        GeomTest::TearDown();
    }

    // A script event with an instance of the protocol class on a new object, bound to a thread.
    ZScriptC* NewScript(const char* name)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_pClass = ZScriptC::FindScript("kvtest_proto");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        return script;
    }

    // One scheduled run of a thread (the event's first by default); the thread's delay after it.
    int32_t Run(ZScriptC* script = nullptr, ZScheduledEvent* thread = nullptr)
    {
        script = script ? script : m_pScript;
        if (thread)
            script->m_pScheduled = thread;
        ZScheduledEvent* t = script->m_pScheduled;
        script->SchedUpdate();
        return t->m_tSleep;
    }

    _ScriptState* Root(ZScriptC* script = nullptr)
    {
        script = script ? script : m_pScript;
        return script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr;
    }

    void Program(std::initializer_list<SStep> steps)
    {
        g_iSteps = 0;
        for (const SStep& s : steps)
            g_aSteps[g_iSteps++] = s;
    }

    ZScriptC* m_pScript = nullptr;
    std::vector<ZScriptC*> m_apScripts;
    uint64_t m_lFreeBefore = 0;
};

TEST_F(ScriptRuntime, ReturnCodesDriveTheThread)
{
    struct SCase {
        float m_fValue;
        int32_t m_tDelay;
        bool m_bAlive;
    };
    const SCase cases[] = {
        {2.5f, 2560, true}, {0.0f, 0, true}, {-1.0f, ZScheduledEvent::kStopped, true},
        {-7.0f, ZScheduledEvent::kNextFrame, true}, {-2.5f, ZScheduledEvent::kTerminated, false}, {-9.0f, ZScheduledEvent::kStopped, true},
    };
    for (const SCase& c : cases) {
        ZScriptC* script = NewScript("Case");
        Program({{kSleep, c.m_fValue, nullptr, 0}});
        EXPECT_EQ(Run(script), c.m_tDelay) << c.m_fValue;
        EXPECT_EQ(script->m_pInfo != nullptr, c.m_bAlive) << c.m_fValue;
        if (c.m_bAlive) {
            // The first state entry has completed: messages are delivered from now on.
            EXPECT_EQ(Root(script)->m_nFlags & (_ScriptState::kBusy | _ScriptState::kChanging), 0);
            EXPECT_EQ(Root(script)->m_pCurrent, &g_Idle);
        }
        VS notes = Notes();
        ASSERT_GE(notes.size(), 4u);
        EXPECT_EQ(notes[0], "root-run:Root");
        EXPECT_EQ(notes[1], "enter:Idle");
        EXPECT_EQ(notes[2], "idle-run:Idle");
        if (c.m_fValue == -7.0f) {
            // -7 ends the run; the same state resumes at the next one.
            Run(script);
            EXPECT_EQ(Notes(), (VS{"woke:Idle", "idle-done:Idle"}));
        }
    }
}

TEST_F(ScriptRuntime, PriorityIsSetAndCappedAt15)
{
    Program({{kPriority, 0, nullptr, 9}, {kPriority, 0, nullptr, 20}});
    Run();
    EXPECT_EQ(m_pScript->m_pScheduled->GetPriority(), 15u);
    VS notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "priority:Idle"), 2);
}

TEST_F(ScriptRuntime, NestedCallsResumeTheirCallers)
{
    Program({{kCall, 0, nullptr, 0}});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Idle", "idle-run:Idle", "nested:Idle", "inner:Idle"}));
    Run();
    EXPECT_EQ(Notes(), (VS{"inner-back:Idle", "nested-back:Idle", "called:Idle", "idle-done:Idle"}));
    // A handler's call runs to its end at once and leaves the state's frame where it was.
    Program({{kSleep, 1.0f, nullptr, 0}});
    ZScriptC* other = NewScript("Other");
    Run(other);
    Notes();
    g_eHandler = kHandlerCall;
    other->Command(2050, nullptr);
    EXPECT_EQ(Notes(), (VS{"message:Idle", "nested:Idle", "inner:Idle", "inner-back:Idle", "nested-back:Idle",
                           "handler-back:Idle"}));
    Run(other);
    EXPECT_EQ(Notes(), (VS{"woke:Idle", "idle-done:Idle"}));
}

TEST_F(ScriptRuntime, StateChangesExitAndEnterAlongTheTree)
{
    // To the current state: left and entered again once.
    Program({{kChange, 0, &g_Idle, 0}});
    Run();
    VS notes = Notes();
    ASSERT_GE(notes.size(), 6u);
    EXPECT_EQ(VS(notes.begin(), notes.begin() + 6),
              (VS{"root-run:Root", "enter:Idle", "idle-run:Idle", "exit:Idle", "enter:Idle", "idle-run:Idle"}));
    // Down a level: out of Idle, into Other, then Deep.
    ZScriptC* deep = NewScript("Deep");
    Program({{kChange, 0, &g_Deep, 0}});
    Run(deep);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Idle", "idle-run:Idle", "exit:Idle", "enter:Other", "enter:Deep",
                           "stop-run:Deep"}));
    EXPECT_EQ(Root(deep)->m_pCurrent, &g_Deep);
    EXPECT_EQ(Root(deep)->m_pPrevious, &g_Idle);
    int exits = 0;
    int enters = 0;
    __kv_rt_state_distance(&g_Deep, &g_Idle, &exits, &enters);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(enters, 1);
    __kv_rt_state_distance(&g_Deep, &g_Deep, &exits, &enters);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

TEST_F(ScriptRuntime, HandlerChangesAreQueuedAndASecondIsDropped)
{
    Program({{kSleep, 1.0f, nullptr, 0}});
    EXPECT_EQ(Run(), 1024);
    Notes();
    g_eHandler = kHandlerChangeTwice;
    g_pHandlerTarget = &g_Other;
    g_pHandlerSecond = &g_Deep;
    m_pScript->Command(2050, nullptr);
    // The change waits in the queue; the sleeping thread was woken for it.
    EXPECT_EQ(Notes(), (VS{"message:Idle"}));
    EXPECT_EQ(m_pScript->m_pScheduled->m_tSleep, 0);
    ASSERT_NE(Root()->m_pFirstCall, nullptr);
    EXPECT_EQ(static_cast<ScriptQueuedCall*>(Root()->m_pFirstCall)->m_pNext, nullptr);
    EXPECT_EQ(Run(), ZScheduledEvent::kStopped);
    EXPECT_EQ(Notes(), (VS{"exit:Idle", "enter:Other", "stop-run:Other"}));
    EXPECT_EQ(Root()->m_pCurrent, &g_Other);
}

// A change requested from an exit or enter function while a transition runs: the transition
// calls no further exit or enter function and the request runs from the state reached; a third
// request while that one waits is dropped. The time-out check right after the request yields.
TEST_F(ScriptRuntime, ChangesRequestedDuringATransitionRunFromTheStateReached)
{
    struct SCase {
        const char* m_pName;
        _STATECONTROLLER* m_pExitOf;
        _STATECONTROLLER* m_pExitTo;
        _STATECONTROLLER* m_pEnterOf;
        _STATECONTROLLER* m_pEnterTo;
        _STATECONTROLLER* m_pThird;
        VS m_Calls;
        _STATECONTROLLER* m_pFinal;
    };
    const SCase cases[] = {
        {"destroy redirects", &g_Idle, &g_Deep, nullptr, nullptr, nullptr,
         {"exit:Idle", "yield:Idle", "enter:Other", "enter:Deep", "stop-run:Deep"}, &g_Deep},
        {"enter redirects", nullptr, nullptr, &g_Other, &g_Idle, nullptr,
         {"exit:Idle", "enter:Other", "yield:Other", "exit:Other", "enter:Idle", "idle-run:Idle"}, &g_Idle},
        {"third request dropped", nullptr, nullptr, &g_Other, &g_Deep, &g_Idle,
         {"exit:Idle", "enter:Other", "yield:Other", "enter:Deep", "stop-run:Deep"}, &g_Deep},
    };
    for (const SCase& c : cases) {
        Reset();
        ZScriptC* script = NewScript("Redirect");
        Program({{kSleep, 1.0f, nullptr, 0}, {kChange, 0, &g_Other, 0}});
        Run(script);
        Notes();
        g_pExitOf = c.m_pExitOf;
        g_pExitTo = c.m_pExitTo;
        g_pEnterOf = c.m_pEnterOf;
        g_pEnterTo = c.m_pEnterTo;
        g_pThirdTo = c.m_pThird;
        // The yield ends a run: run until the thread stops.
        VS calls;
        for (int i = 0; i < 4 && script->m_pScheduled->m_tSleep != ZScheduledEvent::kStopped; ++i) {
            Run(script);
            for (const std::string& n : Notes())
                calls.push_back(n);
            g_iSteps = 0;  // a new Idle run does nothing more
        }
        if (!calls.empty() && calls[0] == "woke:Idle")
            calls.erase(calls.begin());
        if (c.m_pFinal == &g_Idle && calls.size() > c.m_Calls.size())
            calls.resize(c.m_Calls.size());
        EXPECT_EQ(calls, c.m_Calls) << c.m_pName;
        EXPECT_EQ(Root(script)->m_pCurrent, c.m_pFinal) << c.m_pName;
        EXPECT_EQ(Root(script)->m_pFirstCall, nullptr) << c.m_pName;
    }
}

TEST_F(ScriptRuntime, AForkRunsItsEnterFunctionFirst)
{
    Program({{kFork, 0, &g_Forked, 0}});
    Run();
    VS notes = Notes();
    EXPECT_EQ(notes.back(), "idle-done:Idle");
    EXPECT_NE(std::find(notes.begin(), notes.end(), "forked:Idle"), notes.end());
    ASSERT_EQ(m_pScript->GetNrThreads(), 2);
    ZScheduledEvent* forked = m_pScript->m_pScheduled->GetNextThread();
    ASSERT_NE(forked, m_pScript->m_pScheduled);
    EXPECT_EQ(Run(m_pScript, forked), ZScheduledEvent::kStopped);
    EXPECT_EQ(Notes(), (VS{"enter:Forked", "forked-run:Forked"}));
    ZScheduledEvent* first = forked->GetNextThread();
    m_pScript->m_pScheduled = first;
    EXPECT_FALSE(m_pScript->TerminateScript());
    EXPECT_EQ(m_pScript->GetNrThreads(), 1);
}

TEST_F(ScriptRuntime, AlienCallsRunAnotherInstancesFunctionInThisThread)
{
    ZScriptC* other = NewScript("Target");
    Program({{kSleep, 1.0f, nullptr, 0}});
    Run(other);
    Notes();
    Program({{kAlien, 0, nullptr, other->m_rEvent}});
    EXPECT_EQ(Run(), 0);
    VS notes = Notes();
    ASSERT_GE(g_iNotes, 0);
    EXPECT_EQ(notes.back(), "alien:-");
    Run();
    EXPECT_EQ(Notes(), (VS{"alien-woke:-", "alien-back:Idle", "idle-done:Idle"}));
    EXPECT_EQ(Root()->m_pAlien, nullptr);
    EXPECT_EQ(Root()->m_nFlags & _ScriptState::kAlienChain, 0);
}

TEST_F(ScriptRuntime, MessagesDuringAnAlienCallReachTheCallerWhoseQueuedWorkRunsFirst)
{
    // A queued call from the handler runs on the caller (the first state of the chain with a
    // queued call), then the alien call resumes and gives its frames back.
    ZScriptC* other = NewScript("Target");
    Program({{kSleep, 1.0f, nullptr, 0}});
    Run(other);
    Program({{kAlien, 0, nullptr, other->m_rEvent}});
    EXPECT_EQ(Run(), 0);
    Notes();
    ASSERT_NE(Root()->m_pAlien, nullptr);
    g_eHandler = kHandlerQueue;
    m_pScript->Command(2050, nullptr);
    EXPECT_EQ(Notes(), (VS{"message:Idle"}));
    EXPECT_NE(Root()->m_pFirstCall, nullptr);
    Run();
    EXPECT_EQ(Notes(), (VS{"queued:Idle", "alien-woke:-", "alien-back:Idle", "idle-done:Idle"}));
    EXPECT_EQ(Root()->m_pAlien, nullptr);
    EXPECT_EQ(Root()->m_pFirstCall, nullptr);
    EXPECT_EQ(Root()->m_nFlags & (_ScriptState::kAlienChain | _ScriptState::kQueuedCall), 0);

    // A state change asked for by the handler during an alien call abandons the chain: the
    // called function does not wake from its sleep, the change goes through at the next run
    // and the script ends in the target state with nothing left over.
    ZScriptC* caller = NewScript("Caller");
    Program({{kAlien, 0, nullptr, other->m_rEvent}});
    EXPECT_EQ(Run(caller), 0);
    Notes();
    g_eHandler = kHandlerChange;
    g_pHandlerTarget = &g_Other;
    caller->Command(2050, nullptr);
    for (int i = 0; i < 4 && Root(caller)->m_pCurrent != &g_Other; ++i)
        Run(caller);
    VS notes = Notes();
    EXPECT_EQ(Root(caller)->m_pCurrent, &g_Other) << ::testing::PrintToString(notes);
    EXPECT_EQ(Root(caller)->m_pAlien, nullptr);
    EXPECT_EQ(std::find(notes.begin(), notes.end(), "alien-woke:-"), notes.end()) << ::testing::PrintToString(notes);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "exit:Idle"), notes.end()) << ::testing::PrintToString(notes);
    EXPECT_EQ(Root(caller)->m_pFirstCall, nullptr);
}

TEST_F(ScriptRuntime, QueuedCallsRestoreTheWaitAndATerminateLeaksNothing)
{
    Program({{kSleep, 1.0f, nullptr, 0}});
    Run();
    Notes();
    g_eHandler = kHandlerQueue;
    m_pScript->Command(2050, nullptr);
    EXPECT_EQ(m_pScript->m_pScheduled->m_tSleep, 0);
    // The call runs, returns, and the second that was left of the sleep follows.
    EXPECT_EQ(Run(), 1024);
    EXPECT_EQ(Notes(), (VS{"message:Idle", "queued:Idle"}));
    // A queued call that terminates the script: everything the instance had goes back.
    g_fQueuedSleep = 0.5f;
    g_fQueuedResult = -2.0f;
    m_pScript->Command(2050, nullptr);
    EXPECT_EQ(Run(), 512);
    EXPECT_EQ(Run(), ZScheduledEvent::kTerminated);
    EXPECT_EQ(Notes(), (VS{"message:Idle", "queued:Idle", "queued-woke:Idle"}));
    EXPECT_EQ(m_pScript->m_pInfo, nullptr);
    EXPECT_EQ(FreeHeapBytes(), m_lFreeBefore);
}

// The same through the scheduler, whose sleep list holds a sleeper's wake time: a queued call
// made half-way through a one-second sleep leaves the rest of it, at 30 and at 60 frames a
// second. A thread that was runnable goes on at once after the call; a stopped one stays so.
TEST_F(ScriptRuntime, AQueuedCallLeavesAFiledSleeperTheRestOfItsSleep)
{
    g_eHandler = kHandlerQueue;
    const auto frameAt = [&](int32_t now, float fps) {
        m_pSys->SetTime(now);
        m_pSys->m_fDeltaFrameTime = 1.0f / fps;
        m_pDb->ScheduledUpdate();
        return Notes();
    };
    const auto scheduled = [&](const char* name, std::initializer_list<SStep> steps) {
        ZScriptC* script = NewScript(name);
        script->m_eStatus = ZEventBase::eStatusRunning;   // the scheduler runs raised events only
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(script->m_pScheduled);
        Program(steps);
        return script;
    };
    const auto has = [](const VS& notes, const char* note) {
        return std::find(notes.begin(), notes.end(), note) != notes.end();
    };
    for (float fps : {30.0f, 60.0f}) {
        const int32_t step = static_cast<int32_t>(1024 / fps);
        ZScriptC* sleeper = scheduled("Sleeper", {{kSleep, 1.0f, nullptr, 0}, {kSleep, -1.0f, nullptr, 0}});
        frameAt(100000, fps);
        ASSERT_EQ(sleeper->m_pScheduled->m_tSleep, 101024) << fps;   // filed by its wake time
        frameAt(100500, fps);
        sleeper->Command(2050, nullptr);
        int32_t woke = -1;
        for (int frame = 1; frame < 200 && woke < 0; ++frame) {
            const int32_t now = 100500 + static_cast<int32_t>(frame * 1024 / fps);
            VS notes = frameAt(now, fps);
            if (frame == 1)
                EXPECT_TRUE(has(notes, "queued:Idle")) << fps;
            if (has(notes, "woke:Idle"))
                woke = now;
        }
        EXPECT_GE(woke, 101024 - step) << fps;
        EXPECT_LE(woke, 101024 + step) << fps;
        m_pDb->FreeScheduledUpdate();
    }

    // Runnable when the message comes (its first run made outside the scheduler, which would
    // run it on within the frame): the call runs, then the state goes on in the same run.
    ZScriptC* runnable = scheduled("Runnable", {{kSleep, 0.0f, nullptr, 0}, {kSleep, 1.0f, nullptr, 0}});
    m_pSys->SetTime(100000);
    ASSERT_EQ(Run(runnable), 0);
    Notes();
    runnable->Command(2050, nullptr);
    EXPECT_EQ(frameAt(100034, 30), (VS{"message:Idle", "queued:Idle", "woke:Idle", "sleep:Idle"}));
    EXPECT_EQ(runnable->m_pScheduled->m_tSleep, 100034 + 1024);
    m_pDb->FreeScheduledUpdate();

    // Stopped (sleeping for good): the call runs and the thread is stopped again, in no list.
    ZScriptC* stopped = scheduled("Stopped", {{kSleep, -1.0f, nullptr, 0}, {kSleep, 1.0f, nullptr, 0}});
    frameAt(100000, 30);
    ASSERT_EQ(stopped->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
    stopped->Command(2050, nullptr);
    EXPECT_EQ(frameAt(100034, 30), (VS{"message:Idle", "queued:Idle"}));
    EXPECT_EQ(stopped->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
    EXPECT_EQ(frameAt(101100, 30), VS{});
    ZScheduledUpdate* scheduler = m_pDb->GetEventScheduler();
    EXPECT_EQ(scheduler->m_Sleepers.Count() + scheduler->m_RunLists[0].Count(), 0);
    m_pDb->FreeScheduledUpdate();
}

// A script that ends in a scheduled run: its event goes at once (the run's call removes it) and
// the scheduler then reaps the thread, the event's last. Nothing outlived the event, and
// nothing is said. A thread that still runs when its event is destroyed is reported.
TEST_F(ScriptRuntime, AScriptEndingInItsRunIsReapedWithoutAWord)
{
    const auto outlived = [](const kvntest::ScriptLogCapture& capture) {
        int n = 0;
        for (const auto& line : capture.m_Lines)
            n += line.second.find("outlived its event") != std::string::npos;
        return n;
    };
    ZScheduledUpdate::s_bReported = false;
    kvntest::ScriptLogCapture capture;
    ZScriptC* ender = NewScript("Ender");
    ender->m_eStatus = ZEventBase::eStatusRunning;   // the scheduler runs raised events only
    const uint32_t ref = ender->m_rEvent;
    m_pDb->GetEventScheduler()->m_RunLists[0].Insert(ender->m_pScheduled);
    Program({{kSleep, -2.0f, nullptr, 0}});
    m_pSys->SetTime(100000);
    m_pDb->ScheduledUpdate();
    ASSERT_EQ(ZEventBuffer::m_Instance->ConvEventRefToPtr(ref), nullptr) << "the script did not end";
    m_apScripts.erase(std::find(m_apScripts.begin(), m_apScripts.end(), ender));
    EXPECT_EQ(m_pDb->GetEventScheduler()->m_RunLists[0].Count(), 0);
    EXPECT_EQ(outlived(capture), 0);

    // A fork left running in the circle of a thread whose event has gone.
    ZScheduledUpdate* scheduler = m_pDb->GetEventScheduler();
    auto* first = new ZScheduledScript(ref);
    auto* fork = new ZScheduledScript(ref);
    first->ZScheduledEvent::Fork(fork);
    first->m_tSleep = ZScheduledEvent::kTerminated;
    first->m_lFlags |= ZScheduledEvent::kPending;
    scheduler->m_RunLists[0].Insert(first);
    m_pDb->ScheduledUpdate();
    EXPECT_EQ(outlived(capture), 1);
    m_pDb->FreeScheduledUpdate();
}

TEST_F(ScriptRuntime, MessagesToABusyStateAreQueuedOnceAndAtMost15)
{
    // A new instance is busy until its first state entry: what arrives waits.
    int32_t frames[17];
    for (int i = 0; i < 16; ++i) {
        frames[i] = i;
        m_pScript->Command(2058, &frames[i]);
    }
    frames[16] = 3;
    m_pScript->Command(2058, &frames[16]);
    EXPECT_EQ(Root()->m_nFlags >> 12, 15);
    Program({{kSleep, 1.0f, nullptr, 0}});
    Run();
    VS notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "message:Idle"), 15);
    EXPECT_EQ(Root()->m_nFlags >> 12, 0);
    EXPECT_EQ(Root()->m_pFirstMessage, nullptr);
}

// A handler that sends a message on to another script's events and then sleeps: the sleep acts
// on the thread its own message was delivered to, not on nothing once the inner delivery ended.
TEST_F(ScriptRuntime, AHandlerSleepsItsOwnThreadAfterSendingAMessageOn)
{
    ZScriptC* other = NewScript("Listener");
    Program({{kSleep, 1.0f, nullptr, 0}});
    EXPECT_EQ(Run(), 1024);
    EXPECT_EQ(Run(other), 1024);
    Notes();
    g_eHandler = kHandlerForward;
    g_pForwardTo = other;
    g_fHandlerSleep = 2.0f;
    m_pScript->Command(2050, nullptr);
    EXPECT_EQ(Notes(), (VS{"message:Idle", "message:Idle"}));
    EXPECT_EQ(m_pScript->m_pScheduled->m_tSleep, 2048);
    EXPECT_EQ(other->m_pScheduled->m_tSleep, 1024);
}

TEST_F(ScriptRuntime, EnteringCameraLowersAPriorityAbove6)
{
    ZScriptC::s_msgEnterCamera.m_nId = 1500;
    for (unsigned priority : {9u, 4u}) {
        m_pScript->m_pScheduled->SetPriority(priority);
        m_pScript->Command(1500, nullptr);
        EXPECT_EQ(m_pScript->m_pScheduled->GetPriority(), priority > 6 ? 6u : priority);
    }
}

}  // namespace

namespace {

class ScriptEventName : public kvntest::GeomTest {
protected:
    void TearDown() override
    {
        if (m_pScript)
            ZEventBase::Delete(m_pScript);
        g_pSysInterface->RemoveOption("DisableScripts");
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        GeomTest::TearDown();
    }
    ZScriptC* NamedScript(const char* module, const char* name)
    {
        if (module)
            m_pDb->GetSceneCom()->SetVal("ScriptCModule", module, eCOMTypeString);
        kvntest::STestGeom* geom = Object(m_pRoot, "Scripted");
        m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*m_pScript);
        m_pScript->SetName(name);
        return m_pScript;
    }
    ZScriptC* m_pScript = nullptr;
};

TEST_F(ScriptEventName, TheNameAttachesTheScenesModuleAndFindsTheClass)
{
    ZScriptC* script = NamedScript("KVTEST", "Kvtest/Proto");
    EXPECT_EQ(script->m_pClass, &KvProto::g_Class);
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 1);
    EXPECT_EQ(ZScriptC::FindScript("KVTEST\\DERIVED"), &KvTest::g_Derived);
    EXPECT_EQ(ZScriptC::FindScript("Kvtest_Prot"), nullptr);
    ZEventBase::Delete(script);
    m_pScript = nullptr;
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
}

TEST_F(ScriptEventName, WithoutAModuleOrWithScriptsDisabledTheEventKeepsNoScript)
{
    struct SCase {
        const char* m_pModule;
        const char* m_pDisable;
        const char* m_pLine;
    };
    const SCase cases[] = {
        {"M07", nullptr, "Scripts: M07 has no scripts in this build"},
        {"KVTEST", "1", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        if (c.m_pDisable)
            g_pSysInterface->SetOption("DisableScripts", c.m_pDisable);
        kvntest::ScriptLogCapture log;
        ZScriptC* script = NamedScript(c.m_pModule, "Kvtest_Proto");
        EXPECT_EQ(script->m_pClass, nullptr);
        EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
        std::vector<std::string> lines;
        for (const auto& [priority, text] : log.m_Lines)
            lines.push_back(text);
        EXPECT_EQ(lines, c.m_pLine ? std::vector<std::string>{c.m_pLine} : std::vector<std::string>{});
        ZEventBase::Delete(script);
        m_pScript = nullptr;
        g_pSysInterface->RemoveOption("DisableScripts");
        m_pDb->GetSceneCom()->Clear();
    }
}

}  // namespace
