// Events: the life cycle, calls, activity filing, time-update phases and the routine factory.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

namespace {

using kvntest::SceneTest;
using kvntest::SceneTrace;
using kvntest::STraceEvent;
using Trace = std::vector<std::string>;

class SceneEvents : public SceneTest {};

// The trace is read only after the second raise, so its four entries cover both legs. Going from 2
// to 5 therefore adds PostInit and PostInit2 without repeating Init and Init2.
TEST_F(SceneEvents, RaisingRunsEachStepHookOnceInOrder)
{
    STraceEvent* event = Make("e");
    // DoInit takes its target from this static field, not from an argument, so it has to be set
    // before the raise. The value stays in force for later raises until something writes it again.
    ZEventBase::m_DefaultStatus = 2;
    EXPECT_EQ(ZEventBase::DoInit(event), event);
    EXPECT_EQ(event->m_eStatus, 2);
    ZEventBase::m_DefaultStatus = 5;
    EXPECT_EQ(ZEventBase::DoInit(event), event);
    EXPECT_EQ(event->m_eStatus, 5);
    EXPECT_EQ(SceneTrace(), (Trace{"e:Init", "e:Init2", "e:PostInit", "e:PostInit2"}));
    SceneTrace().clear();
    EXPECT_EQ(ZEventBase::DoInit(event), event);  // already there: nothing runs
    EXPECT_TRUE(SceneTrace().empty());
}

TEST_F(SceneEvents, RemoveBeforeRunningDeletesWithoutEnd)
{
    // An Init that removes its event stops the raise: no further hooks, destroyed, null.
    STraceEvent* event = Make("e");
    event->m_OnInit = [](STraceEvent& e) { e.Remove(); };
    // The ref is copied while the event still exists. Afterwards only the ref may be used, because
    // the pointer leads to freed memory.
    uint32_t ref = event->m_rEvent;
    EXPECT_EQ(ZEventBase::DoInit(event), nullptr);
    EXPECT_FALSE(Alive(ref));
    EXPECT_EQ(SceneTrace(), (Trace{"e:Init"}));

    // Targets of 6 or 7 delete an event below status 5 without any hook.
    for (int target : {6, 7}) {
        SceneTrace().clear();
        STraceEvent* low = Make("low");
        // Set anew in each pass, since the pass before left the static target at 6 or 7 and a
        // fresh event would otherwise not be raised to 2 first.
        ZEventBase::m_DefaultStatus = 2;
        ZEventBase::DoInit(low);
        // Drops the Init and Init2 entries of the raise to 2, so that the empty trace below speaks
        // for the deletion alone.
        SceneTrace().clear();
        uint32_t lowRef = low->m_rEvent;
        ZEventBase::m_DefaultStatus = target;
        EXPECT_EQ(ZEventBase::DoInit(low), nullptr);
        EXPECT_FALSE(Alive(lowRef));
        EXPECT_TRUE(SceneTrace().empty());
    }

    // ChangeStatus frees a deleted event only with the free flag; without it the caller gets
    // the event back, deleted but alive. (Running events end through End on the way to 7.)
    struct {
        int start, target;
        bool free;
        bool kept;
        int status;   // of a kept event
        Trace hooks;
    } cases[] = {
        {0, 7, false, true, 7, {}},
        {0, 7, true, false, 0, {}},
        {2, 6, false, true, 7, {}},   // below running, a target of 6 deletes at once
        {5, 7, false, true, 7, {"c:End"}},
        {5, 7, true, false, 0, {"c:End"}},
        {5, 6, false, true, 6, {}},   // ending, not yet deleted
        {0, 2, true, true, 2, {"c:Init", "c:Init2"}},
    };
    // Each row raises a fresh event to start and then records only what ChangeStatus does. For {5,
    // 7, true} the event runs at 5, the trace is cleared, End runs on the way to 7, the result is
    // null and the ref is dead.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << (c.free ? " free" : ""));
        STraceEvent* event = Make("c");
        ZEventBase::m_DefaultStatus = c.start;
        ZEventBase::DoInit(event);
        SceneTrace().clear();
        const uint32_t cref = event->m_rEvent;
        ZEventBase* result = ZEventBase::ChangeStatus(event, ZEventBase::EStatus(c.target), c.free);
        EXPECT_EQ(result, c.kept ? event : nullptr);
        EXPECT_EQ(Alive(cref), c.kept);
        EXPECT_EQ(SceneTrace(), c.hooks);
        // Only a kept event may be read here; in the other rows its memory is already freed, which
        // is why their status column is a mere 0.
        if (c.kept) {
            EXPECT_EQ(event->m_eStatus, c.status);
            ZEventBase::Delete(event);   // the caller's handle frees it
            EXPECT_FALSE(Alive(cref));
        }
    }
}

TEST_F(SceneEvents, RemoveWhileRunningEndsOnceAfterTheCall)
{
    STraceEvent* event = Raise(0, "e");
    ASSERT_NE(event, nullptr);
    SceneTrace().clear();
    uint32_t ref = event->m_rEvent;
    // Remove called from inside a hook only marks the event as ending, so the hook can go on using
    // it. Call finishes the job after the hook returns, which is why Frame comes before End in the
    // trace.
    event->m_OnFrame = [](STraceEvent& e) {
        e.Remove();
        EXPECT_EQ(e.m_eStatus, ZEventBase::eStatusEnding);
    };
    EXPECT_TRUE(event->Call(ZEventBase::kFrameUpdate, nullptr, 0));
    EXPECT_FALSE(Alive(ref));
    EXPECT_EQ(SceneTrace(), (Trace{"e:Frame", "e:End"}));
}

TEST_F(SceneEvents, DeleteEndsOnlyRunningEvents)
{
    // Both events must be gone at the end, but only the one raised to running has an End to run.
    // Deleting null is accepted and does nothing.
    STraceEvent* running = Raise(0, "run");
    STraceEvent* fresh = Make("fresh");
    SceneTrace().clear();
    ZEventBase::Delete(running);
    ZEventBase::Delete(fresh);
    ZEventBase::Delete(nullptr);
    EXPECT_EQ(SceneTrace(), (Trace{"run:End"}));
    EXPECT_EQ(m_pDb->m_iEventCount, 0);
}

TEST_F(SceneEvents, CallsReachOnlyStatusesOneToFiveAndSurviveSelfDestruction)
{
    STraceEvent* event = Make("e");  // status 0: nothing delivered, result true
    EXPECT_TRUE(event->Call(ZEventBase::kFrameUpdate, nullptr, 0));
    EXPECT_TRUE(SceneTrace().empty());

    ZEventBase::m_DefaultStatus = 1;  // calls reach an event that is still being raised
    ZEventBase::DoInit(event);
    SceneTrace().clear();
    // The command number is the low 16 bits of the argument: 0x12345 & 0xffff = 0x2345 = 9029.
    EXPECT_TRUE(event->Call(ZEventBase::kCommand, nullptr, 0x12345));
    EXPECT_EQ(SceneTrace(), (Trace{"e:Command9029"}));  // arg & 0xffff

    // An event destroyed inside its own call is detected through its ref.
    event->m_OnTime = [](STraceEvent& e) { ZEventBase::Delete(&e); };
    // False reports that the event vanished during its own hook. True is no proof of the opposite:
    // an event ended through Remove inside its hook also gives true, and so does one of status 0
    // that received nothing.
    EXPECT_FALSE(event->Call(ZEventBase::kTimeUpdate, nullptr, 0));
    EXPECT_EQ(m_pDb->m_iEventCount, 0);
}

TEST_F(SceneEvents, RoutinesDispatchTheirKindsAndUnknownKindsDoNothing)
{
    STraceEvent* event = Raise(0, "e");
    SceneTrace().clear();
    // The first four kinds lead to the time, frame, command and schedule hooks in that order,
    // while 64 and 0 match none. The argument 7 is passed to each call but shows up only in the
    // command's entry.
    for (unsigned kind : {8u, 16u, 32u, 4096u, 64u, 0u})
        event->Call(kind, nullptr, 7);
    EXPECT_EQ(SceneTrace(), (Trace{"e:Time", "e:Frame", "e:Command7", "e:Sched"}));
}

TEST_F(SceneEvents, FirstTimeUpdatesAreStaggeredByTheCyclingPhase)
{
    m_pSys->SetTime(5000);
    // Each new event moves the phase on by 0.1 of the default interval of 0.1 seconds, at 1024
    // ticks a second. The sixth gets 5 * 0.1 * 0.1 * 1024 = 51.2, cut to 51; the ninth gets 81.92,
    // cut to 81. The eleventh starts again at 0.
    const int32_t expected[] = {0, 10, 20, 30, 40, 51, 61, 71, 81, 92, 0};
    for (int32_t offset : expected) {
        ZEventBase* event = Make("e");
        EXPECT_EQ(event->m_tNextTimeUpdate, 5000 + offset);
    }
}

TEST_F(SceneEvents, ActivateTimeUpdateKeepsOrReplacesTheIntervalAndFilesOnce)
{
    // Making the event already uses up one phase, so the two activations below take 0.1 and 0.2.
    // An extra event made in this test would shift both expected times.
    STraceEvent* event = Make("e");  // takes phase 0
    m_pSys->SetTime(1000);
    event->ActivateTimeUpdate(0.0f);  // phase 0.1, interval 0.1: + 10 ticks
    EXPECT_FLOAT_EQ(event->m_fTimeInterval, 0.1f);
    EXPECT_EQ(event->m_tNextTimeUpdate, 1010);
    EXPECT_EQ(event->m_lActiveFlags, ZEventBase::kTimeUpdate);
    EXPECT_EQ(m_pDb->m_EventList.PriorityList(0).Count(), 1);

    event->ActivateTimeUpdate(2.0f);  // phase 0.2: + 2 * 0.2 * 1024 ticks; still filed once
    EXPECT_FLOAT_EQ(event->m_fTimeInterval, 2.0f);
    // 2 * 0.2 * 1024 = 409.6, cut to 409, so the update is due at 1409. The phase is written as a
    // sum of 0.1f steps to follow the way it accumulates.
    EXPECT_EQ(event->m_tNextTimeUpdate, 1000 + static_cast<int32_t>(2.0f * (0.1f + 0.1f) * 1024.0f));
    EXPECT_EQ(m_pDb->m_EventList.PriorityList(0).Count(), 1);

    // An event that wants nothing is moved to the idle list rather than dropped from the event
    // list.
    event->DeactivateTimeUpdate();
    EXPECT_EQ(event->m_lActiveFlags, 0u);
    EXPECT_EQ(m_pDb->m_EventList.IdleList().Count(), 1);
}

// Nothing in the class makes it inactive; the test does that through the control flags of the
// record it is tied to.
class SInactiveGeom : public ZGEOM {
public:
    SInactiveGeom() : ZGEOM(nullptr, nullptr) {}
    void CalcCenSize() override {}
};

TEST_F(SceneEvents, EventsOfAnInactiveObjectAreFiledAsWantingNothing)
{
    ZBaseGeom record;
    SInactiveGeom geom;
    geom.m_pBaseGeom = &record;
    record.m_pGeom = &geom;
    STraceEvent* event = Make("e", 3);
    event->m_pGeom = &geom;
    event->ActivateFrameUpdate(true);
    EXPECT_EQ(event->m_lEventFlags, ZEventBase::kFrameUpdate | ZEventBase::kWhilePaused);
    EXPECT_EQ(m_pDb->m_EventList.PriorityList(3).Count(), 1);

    // The flag is written straight into the record, so ChangeEventActivity has to be called to
    // refile the event. What the event asks for stays in m_lEventFlags, which lets it return to
    // priority 3 once the flag is cleared.
    record.m_lControl |= ZBaseGeom::kControlInactive;
    event->ChangeEventActivity();
    EXPECT_EQ(event->m_lActiveFlags, 0u);
    EXPECT_EQ(m_pDb->m_EventList.PriorityList(3).Count(), 0);
    EXPECT_EQ(m_pDb->m_EventList.IdleList().Count(), 1);

    record.m_lControl = 0;
    event->ChangeEventActivity();
    EXPECT_EQ(m_pDb->m_EventList.PriorityList(3).Count(), 1);
    // The event is not deleted here and outlives this function's stack objects, so it must let go
    // of geom first.
    event->m_pGeom = nullptr;
    // The record and the object live on the stack here: unlink them before they go.
    geom.m_pBaseGeom = nullptr;
    record.m_pGeom = nullptr;
}

// The database holds a single claim, so a false from any event but the holder has to be ignored.
// Otherwise b would end a's claim.
TEST_F(SceneEvents, OnlyUpdateMeSetsAndClearsItsOwnClaim)
{
    ZEventBase* a = Make("a");
    ZEventBase* b = Make("b");
    a->OnlyUpdateMe(true);
    b->OnlyUpdateMe(false);  // not b's claim
    EXPECT_EQ(m_pDb->m_pOnlyUpdateEvent, a);
    a->OnlyUpdateMe(false);
    EXPECT_EQ(m_pDb->m_pOnlyUpdateEvent, nullptr);
}

// ---- routine factory -----------------------------------------------------------------------

class SActionRoutine : public STraceEvent {
public:
    // The trace name differs from the registered names on purpose, so the EventName check below
    // can tell that the answer comes from the registration.
    SActionRoutine() : STraceEvent("action") {}
};
class SDuplicateRoutine : public STraceEvent {
public:
    SDuplicateRoutine() : STraceEvent("duplicate") {}
};

// Objects at file scope are constructed in the order they are defined, so this one registers
// first. Swapping the two lines would make the other class win; the differing flags, 0x30 and
// 0x08, show which one was created.
ZRoutineRegistration<SActionRoutine> s_ActionRegistration("ZGEOM_TestAction", "TestAction", "ZGEOM", 0x30);
ZRoutineRegistration<SDuplicateRoutine> s_DuplicateRegistration("ZGEOM_TestAction", "TestAction", "ZGEOM", 0x08);

TEST_F(SceneEvents, RoutinesAreFoundByFullAndShortNameAndMadeInEventMemory)
{
    ZFactory<ZBaseConRout>& factory = ZBaseConRout::GetFactory();
    ZROUTCLASSINFO* full = factory.Find("ZGEOM_TestAction");
    ZROUTCLASSINFO* shortName = factory.Find("TestAction");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(shortName, nullptr);
    EXPECT_EQ(full, &s_ActionRegistration.m_Full);  // the first registration of a name wins
    EXPECT_EQ(shortName, &s_ActionRegistration.m_Short);
    EXPECT_EQ(factory.Find("testaction"), nullptr);  // names compare exactly
    EXPECT_EQ(factory.Find("Missing"), nullptr);

    // The entry is handed to its own create function, which takes the event name and flags from
    // it.
    ZBaseConRout* routine = shortName->m_pfnCreate(*shortName);
    ASSERT_NE(routine, nullptr);
    EXPECT_STREQ(routine->EventName(), "TestAction");
    EXPECT_EQ(routine->m_lEventFlags, 0x30u);
    EXPECT_EQ(routine->m_lActiveFlags, 0u);  // not filed until attached
    EXPECT_EQ(routine->m_eStatus, ZEventBase::eStatusCreated);
    EXPECT_EQ(m_pBuffer->ConvEventRefToPtr(routine->m_rEvent), routine);
    // The size is counted in 4-byte words, rounded up: 10 bytes would give (10 + 3) / 4 = 3 words.
    EXPECT_EQ(routine->m_nRamWords, (sizeof(SActionRoutine) + 3) / 4);
}

}  // namespace
