// The runtime's corners on the KVTEST class Kvtest_Corners (three classes deep): what exit and
// enter functions read of a change, clean-up steps on a change and an unwind, routing through
// states and classes, calls from handlers, alien chains and the hold flag.
#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestcorners.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace KvCorners;
using VS = std::vector<std::string>;

// The notes as "what:state", enter with the previous state, exit with the pending one, the
// others with their value where it means something.
VS Notes()
{
    VS out;
    for (int i = 0; i < g_iNotes; ++i) {
        const SNote& n = g_aNotes[i];
        std::string s = std::string(n.m_pWhat) + ":" + n.m_pState;
        if (!std::strcmp(n.m_pWhat, "enter"))
            s += " prev=" + std::string(n.m_iValue ? reinterpret_cast<const char*>(n.m_iValue) : "-");
        else if (!std::strcmp(n.m_pWhat, "exit"))
            s += " next=" + std::string(n.m_iValue ? reinterpret_cast<const char*>(n.m_iValue) : "-");
        else if (!std::strncmp(n.m_pWhat, "h-", 2) || !std::strcmp(n.m_pWhat, "dropped"))
            s += "/" + std::to_string(n.m_iValue);
        else if (!std::strcmp(n.m_pWhat, "sum") || !std::strcmp(n.m_pWhat, "sum-c") ||
                 !std::strcmp(n.m_pWhat, "big") || !std::strcmp(n.m_pWhat, "big-result") ||
                 !std::strcmp(n.m_pWhat, "forked") || !std::strcmp(n.m_pWhat, "afh-after") ||
                 !std::strcmp(n.m_pWhat, "alien-back") || !std::strcmp(n.m_pWhat, "callee-size") ||
                 !std::strcmp(n.m_pWhat, "alien-grown") || !std::strcmp(n.m_pWhat, "qa-after") ||
                 !std::strcmp(n.m_pWhat, "slot9") || !std::strcmp(n.m_pWhat, "alien-one-woke"))
            s += "=" + std::to_string(n.m_iValue);
        out.push_back(s);
    }
    g_iNotes = 0;
    return out;
}

class SStringSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SStringSource final : public IScriptSaveSource {
public:
    explicit SStringSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

class ScriptCorners : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        Reset();
    }
    void TearDown() override
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        GeomTest::TearDown();
    }

    ZScriptC* NewScript(const char* name)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_pClass = ZScriptC::FindScript("kvtest_corners");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        return script;
    }

    int32_t Run(ZScriptC* script, ZScheduledEvent* thread = nullptr)
    {
        if (thread)
            script->m_pScheduled = thread;
        ZScheduledEvent* t = script->m_pScheduled;
        script->SchedUpdate();
        return t->m_tSleep;
    }

    // Runs until the script notes "idle" (its program is done), at most ten runs.
    void RunUntilIdle(ZScriptC* script)
    {
        for (int i = 0; i < 10; ++i) {
            Run(script);
            if (g_iNotes > 0 && !std::strcmp(g_aNotes[g_iNotes - 1].m_pWhat, "idle"))
                return;
        }
    }

    static _ScriptState* Root(ZScriptC* script) { return script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr; }

    void Program(std::initializer_list<SStep> steps)
    {
        g_iSteps = 0;
        g_iPc = 0;
        for (const SStep& s : steps)
            g_aSteps[g_iSteps++] = s;
    }

    std::vector<ZScriptC*> m_apScripts;
};

TEST_F(ScriptCorners, ExitAndEnterReadThePendingAndTheReallyLeftState)
{
    struct SCase {
        const char* m_pName;
        _STATECONTROLLER* m_pTo;
        _STATECONTROLLER* m_pExitOf;
        _STATECONTROLLER* m_pExitTo;
        _STATECONTROLLER* m_pEnterOf;
        _STATECONTROLLER* m_pEnterTo;
        VS m_Notes;  // after the start (root, enter Outer, Outer's run)
        _STATECONTROLLER* m_pCurrent;
        _STATECONTROLLER* m_pPrevious;
    };
    const SCase cases[] = {
        {"sideways", &g_Sit, nullptr, nullptr, nullptr, nullptr,
         {"exit:Outer next=Sit", "enter:Sit prev=Outer", "run:Sit", "idle:Sit"}, &g_Sit, &g_Outer},
        // A descent leaves no state: the previous word keeps what it held (none yet).
        {"descent", &g_Inner, nullptr, nullptr, nullptr, nullptr,
         {"enter:Middle prev=-", "enter:Inner prev=-", "run:Inner", "idle:Inner"}, &g_Inner, nullptr},
        {"same state", &g_Outer, nullptr, nullptr, nullptr, nullptr,
         {"exit:Outer next=Outer", "enter:Outer prev=Outer", "run:Outer", "idle:Outer"}, &g_Outer, &g_Outer},
        // The exit redirects: the second half starts at the root and leaves nothing, so Outer,
        // the state really left, stays the previous one.
        {"redirect from an exit", &g_Sit, &g_Outer, &g_Away, nullptr, nullptr,
         {"exit:Outer next=Sit", "enter:Away prev=Outer", "run:Away", "idle:Away"}, &g_Away, &g_Outer},
        // The enter redirects: Sit was entered and is left again, so it is the previous one.
        {"redirect from an enter", &g_Sit, nullptr, nullptr, &g_Sit, &g_Away,
         {"exit:Outer next=Sit", "enter:Sit prev=Outer", "exit:Sit next=Away", "enter:Away prev=Sit", "run:Away",
          "idle:Away"},
         &g_Away, &g_Sit},
        // Across the class chain: the roots have no enter or exit, so none runs again.
        {"into a base class's state", &g_BaseState, nullptr, nullptr, nullptr, nullptr,
         {"exit:Outer next=BaseState", "enter:BaseState prev=Outer", "run:BaseState", "idle:BaseState"},
         &g_BaseState, &g_Outer},
    };
    for (const SCase& c : cases) {
        Reset();
        Program({{kChange, 0, c.m_pTo, 0, 0}});
        g_pExitOf = c.m_pExitOf;
        g_pExitTo = c.m_pExitTo;
        g_pEnterOf = c.m_pEnterOf;
        g_pEnterTo = c.m_pEnterTo;
        ZScriptC* script = NewScript(c.m_pName);
        RunUntilIdle(script);
        VS notes = Notes();
        ASSERT_GE(notes.size(), 3u) << c.m_pName;
        EXPECT_EQ(VS(notes.begin(), notes.begin() + 3), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer"}))
            << c.m_pName;
        EXPECT_EQ(VS(notes.begin() + 3, notes.end()), c.m_Notes) << c.m_pName;
        EXPECT_EQ(Root(script)->m_pCurrent, c.m_pCurrent) << c.m_pName;
        EXPECT_EQ(Root(script)->m_pPrevious, c.m_pPrevious) << c.m_pName;
        EXPECT_EQ(Root(script)->m_pNext, nullptr) << c.m_pName << ": no change pending after it";
    }
}

TEST_F(ScriptCorners, CleanUpStepsRunOnAChangeAnUnwindAndTheNormalPath)
{
    // A change while the holder waits resumes it at its clean-up step, before the exit.
    Program({{kHolder, 0, nullptr, 0, 0}});
    ZScriptC* script = NewScript("Change");
    Run(script);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "take:Outer"}));
    g_pHandlerTarget = &g_Sit;
    script->Command(kMsgChange, nullptr);
    Run(script);
    EXPECT_EQ(Notes(), (VS{"h-outer:Outer/2709", "release:Outer", "exit:Outer next=Sit", "enter:Sit prev=Outer", "run:Sit", "idle:Sit"}));

    // The normal path falls into the clean-up step.
    Reset();
    Program({{kHolderShort, 0, nullptr, 0, 0}});
    ZScriptC* shortOne = NewScript("Short");
    Run(shortOne);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "take:Outer", "release:Outer",
                           "idle:Outer"}));

    // An unwind raises a queued call to its clean-up step too; the state itself goes on.
    Reset();
    g_pStart = &g_Sit;
    ZScriptC* queued = NewScript("Queued");
    Run(queued);
    Notes();
    queued->Command(kMsgQueueHolder, nullptr);
    Run(queued);
    EXPECT_EQ(Notes(), (VS{"take:Sit"}));
    ASSERT_NE(Root(queued)->m_pFirstCall, nullptr);
    queued->Command(kMsgUnwind, nullptr);
    Run(queued);
    EXPECT_EQ(Notes(), (VS{"release:Sit"}));
    EXPECT_EQ(Root(queued)->m_pFirstCall, nullptr);
    EXPECT_EQ(Root(queued)->m_pCurrent, &g_Sit);
}

TEST_F(ScriptCorners, MessagesRouteThroughThreeStatesAndThreeClasses)
{
    g_pStart = &g_Leaf;
    ZScriptC* script = NewScript("Router");
    Run(script);
    Notes();
    // Leaf has no handler: it took Inner's in its record.
    EXPECT_EQ(g_Leaf.m_pfnHandler, g_Inner.m_pfnHandler);
    const VS chain = {"h-inner", "h-middle", "h-outer", "h-corners", "h-mid", "h-base"};
    for (int id = kMsgRouteFirst; id < kMsgRouteFirst + 14; ++id) {
        size_t taker = static_cast<size_t>((id - kMsgRouteFirst) / 2);
        VS expected;
        for (size_t k = 0; k < chain.size() && k <= taker; ++k)
            expected.push_back(chain[k] + ":Leaf/" + std::to_string(id));
        if (taker >= chain.size())
            expected.push_back("dropped:Leaf/" + std::to_string(id));
        script->Command(static_cast<unsigned short>(id), nullptr);
        EXPECT_EQ(Notes(), expected) << id;
        EXPECT_EQ(Root(script)->m_pHandlerChain, nullptr) << "the chain position is restored after " << id;
    }
    // From a state without handlers on its way the class handlers take the message at once.
    Reset();
    g_pStart = &g_Sit;
    ZScriptC* sitting = NewScript("Sitter");
    Run(sitting);
    Notes();
    sitting->Command(kMsgRouteFirst + 9, nullptr);
    EXPECT_EQ(Notes(), (VS{"h-corners:Sit/2609", "h-mid:Sit/2609"}));
    // The routing benchmark's reference: one handler doing the six handlers' work.
    Reset();
    g_pStart = &g_Direct;
    ZScriptC* direct = NewScript("Direct");
    Run(direct);
    Notes();
    direct->Command(kMsgRouteFirst + 11, nullptr);
    EXPECT_EQ(Notes(), (VS{"h-inner:Direct/2611", "h-middle:Direct/2611", "h-outer:Direct/2611",
                           "h-corners:Direct/2611", "h-mid:Direct/2611", "h-base:Direct/2611"}));
}

TEST_F(ScriptCorners, CallsFromAHandlerTakeArgumentsLargeFramesForksPrioritiesAndEnds)
{
    g_pStart = &g_Sit;
    ZScriptC* script = NewScript("Caller");
    Run(script);
    Notes();
    struct SCase {
        unsigned short m_nId;
        VS m_Notes;
    };
    const SCase cases[] = {
        // The record starts cleared: the unset c reads 0; the result is read back after the call.
        {kMsgSum, {"sum-c:Sit=0", "sum:Sit=5"}},
        // A 332-byte frame comes from Alloc (the message area), not the 256 bytes on the stack.
        {kMsgBig, {"big:Sit=2775", "big-result:Sit=2775"}},
        {kMsgPriority, {"prio-back:Sit"}},
        // Refused in a handler: past the call at once with a zeroed record, never from the start again.
        {kMsgAlien, {"afh-start:Sit", "afh-after:Sit=0"}},
    };
    for (const SCase& c : cases) {
        g_rAlienRef = script->m_rEvent;
        script->Command(c.m_nId, nullptr);
        EXPECT_EQ(Notes(), c.m_Notes) << c.m_nId;
    }
    EXPECT_EQ(script->m_pScheduled->GetPriority(), 9u);
    EXPECT_EQ(Root(script)->m_nFlags & _ScriptState::kTerminate, 0);

    // A call that never ends is given up after its runs with one line.
    {
        kvntest::ScriptLogCapture log;
        script->Command(kMsgForever, nullptr);
        int lines = 0;
        for (const auto& [priority, text] : log.m_Lines)
            lines += text.find("Scripts: a call from a message handler still runs after 100000 runs") == 0;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(Notes(), (VS{"forever-back:Sit"}));
    }

    // -2 from a handler's call: the script ends before its thread's next run, not inside the
    // delivery.
    script->Command(kMsgEnd, nullptr);
    EXPECT_EQ(Notes(), (VS{"ender:Sit", "end-back:Sit"}));
    ASSERT_NE(script->m_pInfo, nullptr);
    EXPECT_NE(Root(script)->m_nFlags & _ScriptState::kTerminate, 0);
    ZScheduledEvent* thread = script->m_pScheduled;
    script->SchedUpdate();
    EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
    EXPECT_EQ(Notes(), VS{}) << "nothing ran";

    // A fork from a handler's call makes a thread whose blocks outlive the delivery.
    ZScriptC* forker = NewScript("Forker");
    Run(forker);
    Notes();
    forker->Command(kMsgFork, nullptr);
    EXPECT_EQ(Notes(), (VS{"forked:Sit=1"}));
    EXPECT_EQ(forker->GetNrThreads(), 2);
    forker->Command(kMsgRouteFirst + 9, nullptr);
    EXPECT_EQ(Notes(), (VS{"h-corners:Sit/2609", "h-mid:Sit/2609", "h-corners:Forked/2609", "h-mid:Forked/2609"}));
}

TEST_F(ScriptCorners, AlienChainsNestAndAChangeFromTheChainIsQueuedOnTheRoot)
{
    g_pStart = &g_Sit;
    ZScriptC* b = NewScript("B");
    ZScriptC* c = NewScript("C");
    Run(b);
    Run(c);
    const intptr_t geomB = static_cast<intptr_t>(Root(b)->m_rGeom);
    const intptr_t geomC = static_cast<intptr_t>(Root(c)->m_rGeom);
    Notes();

    // A calls B's slot 0, which calls C's slot 1 from inside the chain.
    Reset();
    g_rNestedRef = c->m_rEvent;
    Program({{kAlien, 0, nullptr, b->m_rEvent, 0}});
    ZScriptC* a = NewScript("A");
    RunUntilIdle(a);
    VS notes = Notes();
    EXPECT_EQ(notes, (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "alien-one:-", "alien-two:-",
                         "alien-two-woke:-", "alien-one-back:-", "alien-back:Outer=14", "idle:Outer"}));
    EXPECT_EQ(Root(a)->m_pAlien, nullptr);
    EXPECT_EQ(Root(a)->m_nFlags & _ScriptState::kAlienChain, 0);
    (void)geomB;
    (void)geomC;

    // A change asked for inside the chain goes to A's root, as one from a handler would, and
    // abandons the chain: the asking function resumes at its clean-up step, not after the ask.
    Reset();
    g_pChainTarget = &g_Away;
    Program({{kAlien, 0, nullptr, b->m_rEvent, 0}});
    ZScriptC* changer = NewScript("Changer");
    RunUntilIdle(changer);
    notes = Notes();
    EXPECT_EQ(notes, (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "alien-one:-", "alien-one-cleanup:-",
                         "exit:Outer next=Away", "enter:Away prev=Outer", "run:Away", "idle:Away"}));
    EXPECT_EQ(Root(changer)->m_pCurrent, &g_Away);
    EXPECT_EQ(Root(b)->m_pCurrent, &g_Sit) << "the called instance keeps its state";
    EXPECT_EQ(Root(changer)->m_pAlien, nullptr);
}

TEST_F(ScriptCorners, TheHoldFlagKeepsARunGoingAndAChangeClearsIt)
{
    Program({{kHoldSleep, 0.5f, nullptr, 0, 0}, {kSleep, 0.5f, nullptr, 0, 0}});
    ZScriptC* script = NewScript("Hold");
    EXPECT_EQ(Run(script), 512) << "the plain sleep ends the run";
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "held-woke:Outer"}));
    EXPECT_EQ(Root(script)->m_nFlags & kKvHoldFlag, 0);

    Reset();
    Program({{kHoldChange, 0, &g_Sit, 0, 0}});
    ZScriptC* changer = NewScript("HoldChange");
    Run(changer);
    EXPECT_EQ(Root(changer)->m_pCurrent, &g_Sit);
    EXPECT_EQ(Root(changer)->m_nFlags & (kKvHoldFlag | 0x0200), 0) << "every change clears 0x0600";
}

// A restored thread can hold a class whose function table is shorter than its caller expects:
// a call through the empty slot goes on past it (run, handler and queued), with one line each.
TEST_F(ScriptCorners, ACallThroughAnEmptySlotGoesOnPastItWithOneLine)
{
    kvntest::ScriptLogCapture log;
    Program({{kEmptySlot, 0, nullptr, 0, 0}, {kSleep, 0.5f, nullptr, 0, 0}});
    ZScriptC* script = NewScript("Empty");
    EXPECT_EQ(Run(script), 512) << "the sleep after the call ends the run";
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "empty-back:Outer"}));
    script->Command(kMsgEmptySlot, nullptr);
    EXPECT_EQ(Notes(), (VS{"h-outer:Outer/2712", "empty-back:Outer"}));
    int lines = 0;
    for (const auto& [priority, text] : log.m_Lines)
        lines += text == "Scripts: a call through an empty function slot was skipped";
    EXPECT_EQ(lines, 3);
}

TEST_F(ScriptCorners, KillthreadEndsOnlyTheDelayedCommandItNamesAlsoWhenQueued)
{
    g_pStart = &g_Sit;
    ZScriptC* receiver = NewScript("Receiver");
    Run(receiver);
    const uint32_t target = Root(receiver)->m_rGeom;
    struct SCase {
        const char* m_pName;
        int m_iKill;
        bool m_bBusy;
    };
    const SCase cases[] = {{"first", 0, false}, {"second", 1, false}, {"first queued", 0, true}, {"second queued", 1, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        Program({{kDelayed, 1.0f, nullptr, target, kMsgRouteFirst + 9}, {kDelayed, 2.0f, nullptr, target, kMsgRouteFirst + 9}});
        g_iHandles = 0;
        ZScriptC* script = NewScript(c.m_pName);
        RunUntilIdle(script);
        ASSERT_EQ(g_iHandles, 2);
        ASSERT_EQ(script->GetNrThreads(), 3);
        ZScheduledEvent* main = script->m_pScheduled;
        std::vector<ZScheduledEvent*> forked;
        for (ZScheduledEvent* t = main->GetNextThread(); t && t != main; t = t->GetNextThread())
            forked.push_back(t);
        ASSERT_EQ(forked.size(), 2u);
        auto* killed = reinterpret_cast<_ScriptState*>(static_cast<uintptr_t>(g_alHandles[c.m_iKill]));
        ASSERT_GT(g_alHandles[c.m_iKill], uint64_t{0xFFFFFFFFu}) << "a handle cut to 32 bits would show";
        if (c.m_bBusy)
            killed->m_nFlags |= _ScriptState::kBusy;
        SScriptKillThread kill{g_alHandles[c.m_iKill]};
        script->Command(kScriptMsg_killthread, &kill);
        if (c.m_bBusy) {
            EXPECT_EQ(killed->m_nFlags >> 12, 1) << "queued, all eight bytes of it";
            killed->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kBusy);
        }
        Notes();
        kvntest::STestGeom::Log().clear();
        for (int round = 0; round < 3; ++round) {
            for (ZScheduledEvent* t : forked) {
                if (t->m_pThreadState)
                    Run(script, t);
            }
        }
        script->m_pScheduled = main;
        EXPECT_EQ(kvntest::STestGeom::Log(), VS{"Receiver:ClassCommand(2609)"}) << "only the other command sent";
        EXPECT_EQ(script->GetNrThreads(), 1);
    }
}

TEST_F(ScriptCorners, AMidStateSaveRestoresAndSavesAgainByteForByte)
{
    // A: a delayed command forked (its handle kept in the instance variables), then inside a
    // nested alien chain (A -> B's slot 0 -> A's slot 1, which sleeps).
    // B: a holder waiting with its clean-up step still to run, another one waiting in a queued
    // call, and a change whose exit redirected it: in flight, the redirect queued.
    ZScriptC* a = NewScript("A");
    ZScriptC* b = NewScript("B");
    Program({{kHolder, 0, nullptr, 0, 0}});
    Run(b);
    b->Command(kMsgQueueHolder, nullptr);
    Run(b);
    g_pHandlerTarget = &g_Sit;
    g_pExitOf = &g_Outer;
    g_pExitTo = &g_Away;
    b->Command(kMsgChange, nullptr);
    Run(b);
    EXPECT_NE(Root(b)->m_nFlags & _ScriptState::kChanging, 0) << "the change is in flight";
    ASSERT_NE(Root(b)->m_pFirstCall, nullptr);
    Program({{kDelayed, 5.0f, nullptr, Root(b)->m_rGeom, kMsgRouteFirst + 9}, {kAlien, 0, nullptr, b->m_rEvent, 0}});
    g_rNestedRef = a->m_rEvent;
    for (int i = 0; i < 3 && !(Root(a)->m_pAlien && Root(a)->m_pAlien->m_pAlien); ++i)
        Run(a);
    ASSERT_NE(Root(a)->m_pAlien, nullptr);
    ASSERT_NE(Root(a)->m_pAlien->m_pAlien, nullptr) << "the chain is nested";
    uint64_t handle;
    std::memcpy(&handle, Root(a)->m_pInstanceVars, sizeof handle);
    ASSERT_EQ(a->GetNrThreads(), 2);
    Notes();

    auto save = [&] {
        SStringSink sink;
        for (ZScriptC* s : {a, b})
            s->PreSaveGame();
        for (ZScriptC* s : {a, b})
            ScriptSaveWrite(*s, sink);
        return sink.m_Bytes;
    };
    const std::string first = save();
    {
        SStringSource source(first);
        ASSERT_TRUE(ScriptLoadTable(source));
        ASSERT_TRUE(ScriptLoadThreads(*a, source));
        ASSERT_TRUE(ScriptLoadThreads(*b, source));
        ScriptLoadForget();
        EXPECT_EQ(source.m_lAt, first.size());
    }
    // The stored handle names the restored delayed command's state.
    std::memcpy(&handle, Root(a)->m_pInstanceVars, sizeof handle);
    bool named = false;
    for (ZScheduledEvent* t = a->m_pScheduled->GetNextThread(); t && t != a->m_pScheduled; t = t->GetNextThread()) {
        if (auto* info = static_cast<ScriptThreadInfo*>(t->m_pThreadState))
            named = named || reinterpret_cast<uintptr_t>(info->m_pRoot) == handle;
    }
    EXPECT_TRUE(named);
    const std::string second = save();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "the restored scripts save as they were saved";
    if (const char* dir = std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS")) {
        std::ofstream out(std::string(dir) + "/corners_midstate", std::ios::binary);
        out.put('\0');
        out << first;
    }

    // And they go on: B's redirect and its clean-ups, A's chain back to its caller.
    for (int i = 0; i < 4; ++i) {
        Run(a);
        Run(b);
    }
    VS notes = Notes();
    EXPECT_EQ(Root(b)->m_pCurrent, &g_Away);
    EXPECT_EQ(Root(a)->m_pAlien, nullptr);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "alien-back:Outer=14"), notes.end());
}

// Slot records are typed: a call takes the record of the function it names, and slot 9's
// arguments go in as (level, perception record), never as (kind, level).
template <class A, class... T>
concept KvSetsWith = requires(A a, T... t) { a.Set(t...); };
static_assert(KvSetsWith<SKvSoundLevelArgs, uint32_t, const SKvPerceptionHead*>);
static_assert(!KvSetsWith<SKvSoundLevelArgs, uint32_t, uint32_t>, "(kind, level) is refused");
static_assert(!KvSetsWith<SKvSoundLevelArgs, const SKvPerceptionHead*, uint32_t>, "(record, level) is refused");
static_assert(std::is_constructible_v<KvHandlerArgs<SKvSoundLevelArgs>, KvFunctionOf<SKvSoundLevelArgs>>);
static_assert(!std::is_constructible_v<KvHandlerArgs<SKvSoundLevelArgs>, KvFunctionOf<KvNoLocals>>,
              "a record of another function is refused");
static_assert(!std::is_constructible_v<KvHandlerArgs<SKvSoundLevelArgs>, _FUNCTIONCONTROLLER*>,
              "a bare descriptor takes no record");
static_assert(std::is_same_v<decltype(KvOwnSlot<KvAdjustSoundPerceptionLevel>(nullptr)),
                             KvFunctionOf<SKvSoundLevelArgs>>);
static_assert(KvAdjustSoundPerceptionLevel::kIndex == 9);

// The free bytes of the script heap.
uint64_t HeapFree()
{
    return ScriptHeapFreeBytes();
}

TEST_F(ScriptCorners, SlotNineTakesTheLevelAndTheRecordAndAnswersTheLevel)
{
    g_pStart = &g_Sit;
    ZScriptC* script = NewScript("Hearer");
    Run(script);
    Notes();
    script->Command(kMsgSlot9, nullptr);
    EXPECT_EQ(Notes(), (VS{"slot9:Sit=3", "slot9:Sit=0"})) << "kind 5 keeps level 3, kind 22 gets 0";
}

TEST_F(ScriptCorners, VirtualStateTablesAreTheBasesWithTheClassesPlacesReplaced)
{
    using T = std::vector<const _STATECONTROLLER*>;
    auto table = [](const _SCRIPTCREATOR& c, int n) { return T(c.m_ppStates, c.m_ppStates + n); };
    EXPECT_EQ(table(g_BaseClass, 3), (T{&g_BaseState, &g_BaseState, &g_BaseState}));
    EXPECT_EQ(table(g_MidClass, 3), (T{&g_BaseState, &g_Away, &g_BaseState}));
    EXPECT_EQ(table(g_Class, 4), (T{&g_BaseState, &g_Away, &g_Sit, &g_Outer}));
}

TEST_F(ScriptCorners, AttachChecksClassRootsAndFunctionTableLengths)
{
    {
        kvntest::ScriptLogCapture log;
        EXPECT_EQ(ScriptLevelCheckRoots("KVTEST", KvTest::KelvaneScriptLibrary()->m_ppCreators), 0);
        EXPECT_TRUE(log.m_Lines.empty());
    }
    _FUNCTIONCONTROLLER* functions[1] = {nullptr};
    _STATECONTROLLER deep = {nullptr, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, nullptr, nullptr};
    _STATECONTROLLER entered = {nullptr, g_Outer.m_pEnter, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
    _STATECONTROLLER unmeasured = {nullptr, nullptr, nullptr, nullptr, functions, 1, 1, 0, nullptr, nullptr};
    _STATECONTROLLER fine = {nullptr, nullptr, nullptr, nullptr, functions, 1, 1, KvTableLength(functions),
                             nullptr, nullptr};
    char names[4][8] = {"Deep", "Entered", "Bare", "Fine"};
    _SCRIPTCREATOR classes[4] = {};
    _STATECONTROLLER* roots[4] = {&deep, &entered, &unmeasured, &fine};
    _SCRIPTCREATOR* creators[6] = {nullptr};
    for (int i = 0; i < 4; ++i) {
        classes[i].m_pName = names[i];
        classes[i].m_pRootState = roots[i];
        creators[i + 1] = &classes[i];
    }
    kvntest::ScriptLogCapture log;
    EXPECT_EQ(ScriptLevelCheckRoots("KVBAD", creators), 3);
    std::vector<std::string> lines;
    for (const auto& [priority, text] : log.m_Lines)
        lines.push_back(text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Scripts: KVBAD: class Deep's root state is not at depth 1 without enter and exit",
                         "Scripts: KVBAD: class Entered's root state is not at depth 1 without enter and exit",
                         "Scripts: KVBAD: class Bare's function table records no length"}));
}

TEST_F(ScriptCorners, AnAlienCallGivesItsBufferBackWithItsSize)
{
    g_pStart = &g_Sit;
    ZScriptC* b = NewScript("B");
    Run(b);
    Reset();
    // The alien call's result survives the buffer growing as before a call of unknown frame size.
    Program({{kAlien, 600.0f, nullptr, b->m_rEvent, 0}});
    ZScriptC* a = NewScript("A");
    RunUntilIdle(a);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "alien-one:-", "alien-back:Outer=14",
                           "callee-size:Outer=512", "alien-grown:Outer=14", "idle:Outer"}));
}

TEST_F(ScriptCorners, ARefusedAlienCallZeroesTheWholeBufferEvenWithoutItsSizeWord)
{
    // A buffer whose size word reads 0 (as one given back by an older save): refused in a
    // handler, the call still leaves it all zero and goes on past itself.
    auto* block = static_cast<uint8_t*>(ScriptAlloc(96));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 96);
    ScriptFrame frame{};
    frame.m_pCallee = block;
    _ScriptState state{};
    state.m_nFlags = _ScriptState::kHandler;
    EXPECT_EQ(__kv_rt_alien_call(&state, 0, &frame, 40, nullptr), -3.0f);
    EXPECT_EQ(frame.m_nLabel, 40);
    EXPECT_EQ(std::count(block, block + 96, 0), 96);
    ScriptFree(block);
}

TEST_F(ScriptCorners, AnAlienCallIsRefusedWhileTheCallersOwnOneRuns)
{
    g_pStart = &g_Sit;
    ZScriptC* b = NewScript("B");
    ZScriptC* c = NewScript("C");
    Run(b);
    Run(c);
    Reset();
    g_rNestedRef = c->m_rEvent;
    Program({{kAlien, 0, nullptr, b->m_rEvent, 0}});
    ZScriptC* a = NewScript("A");
    for (int i = 0; i < 3 && !(Root(a)->m_pAlien && Root(a)->m_pAlien->m_pAlien); ++i)
        Run(a);
    ASSERT_NE(Root(a)->m_pAlien, nullptr) << "A's own alien call waits";
    Notes();
    // A handler queues a call on A's root; it runs while the chain is live and its alien call is
    // refused: past it at once with a zeroed record, its first steps not repeated.
    g_rAlienRef = c->m_rEvent;
    a->Command(kMsgQueueAlien, nullptr);
    RunUntilIdle(a);
    for (int i = 0; i < 3 && Root(a)->m_pFirstCall; ++i)
        Run(a);
    VS notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "qa-start:Outer"), 1) << ::testing::PrintToString(notes);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "qa-after:Outer=0"), 1) << ::testing::PrintToString(notes);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "alien-back:Outer=14"), notes.end());
    EXPECT_EQ(Root(a)->m_pAlien, nullptr);
    EXPECT_EQ(Root(a)->m_pFirstCall, nullptr);
}

TEST_F(ScriptCorners, AChangeFromAChainFunctionThatWouldWaitAfterAskingAbandonsTheChainAtOnce)
{
    g_pStart = &g_Sit;
    ZScriptC* b = NewScript("B");
    Run(b);
    Reset();
    g_pChainTarget = &g_Away;
    g_fChainWait = 0.5f;
    Program({{kAlien, 0, nullptr, b->m_rEvent, 0}});
    const uint64_t before = HeapFree();
    ZScriptC* a = NewScript("A");
    // The change does not wait for the chain to end: the function's frame resumes once at its
    // clean-up step (its three sleeps never happen), then the change goes through once.
    RunUntilIdle(a);
    EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "alien-one:-", "alien-one-cleanup:-", "exit:Outer next=Away",
                           "enter:Away prev=Outer", "run:Away", "idle:Away"}));
    EXPECT_EQ(Root(a)->m_pCurrent, &g_Away);
    EXPECT_EQ(Root(a)->m_pAlien, nullptr);
    EXPECT_EQ(Root(a)->m_nFlags & _ScriptState::kAlienChain, 0);
    EXPECT_EQ(Root(b)->m_pCurrent, &g_Sit);
    m_apScripts.pop_back();
    ZEventBase::Delete(a);
    EXPECT_EQ(HeapFree(), before) << "no block of the chain or the change is left";
}

TEST_F(ScriptCorners, AQueuedCallWaitsForTheEndOfItsOwnAlienCall)
{
    g_pStart = &g_Sit;
    ZScriptC* b = NewScript("B");
    ZScriptC* c = NewScript("C");
    Run(b);
    Run(c);
    Reset();
    Program({});
    ZScriptC* a = NewScript("A");
    RunUntilIdle(a);
    ASSERT_EQ(Root(a)->m_pAlien, nullptr);
    Notes();
    // A handler queues a call on idle A; the call's alien call (B's slot 0, which calls C's
    // slot 1, which waits a turn) takes several runs. The queued call goes on only after it.
    g_rAlienRef = b->m_rEvent;
    g_rNestedRef = c->m_rEvent;
    a->Command(kMsgQueueAlien, nullptr);
    for (int i = 0; i < 8 && (Root(a)->m_pFirstCall || Root(a)->m_pAlien); ++i)
        Run(a);
    EXPECT_EQ(Notes(), (VS{"h-outer:Outer/2711", "qa-start:Outer", "alien-one:-", "alien-two:-", "alien-two-woke:-", "alien-one-back:-",
                           "qa-after:Outer=14"}));
    EXPECT_EQ(Root(a)->m_pAlien, nullptr);
    EXPECT_EQ(Root(a)->m_nFlags & _ScriptState::kAlienChain, 0);
    EXPECT_EQ(Root(a)->m_pFirstCall, nullptr);
}

}  // namespace

namespace {

TEST_F(ScriptCorners, AChangeItsOwnSendBringsBackIsNotHeldUpByTheWaitAfterTheSend)
{
    // The run sends a message that comes straight back to its own thread (as an answer from the
    // receiver's handler would), whose handler asks for a change; then the run waits: a 5 s sleep,
    // or a stop until resumed (which would hold the change until someone resumed the thread). The
    // change goes through in that same run of the thread, not after the wait.
    for (float wait : {5.0f, -1.0f}) {
        Reset();
        g_pHandlerTarget = &g_Away;
        ZScriptC* a = NewScript(wait > 0 ? "A" : "B");
        Program({{kSend, 0.0f, nullptr, Root(a)->m_rGeom, kMsgChange}, {kSleep, wait, nullptr, 0, 0}});
        const int32_t sleep = Run(a);
        EXPECT_EQ(Root(a)->m_pCurrent, &g_Away) << wait;
        EXPECT_EQ(Notes(), (VS{"root-run:Root", "enter:Outer prev=-", "run:Outer", "h-outer:Outer/2709",
                               "exit:Outer next=Away", "enter:Away prev=Outer", "run:Away", "idle:Away"}))
            << wait;
        EXPECT_EQ(sleep, ZScheduledEvent::kStopped) << "the new state's own stop, not the old state's wait " << wait;
    }
}

}  // namespace
