// The event lists' frame walk: priority order, pause, the only-updated event, time updates and
// events that change the lists while the walk runs.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

namespace {

using kvntest::SceneTest;
using kvntest::SceneTrace;
using kvntest::STraceEvent;
using Trace = std::vector<std::string>;

class SceneEventList : public SceneTest {
protected:
    void Frame()
    {
        m_pSys->m_FrameTime.secs += 34;
        m_pDb->m_EventList.FrameUpdate();
    }
};

TEST_F(SceneEventList, PrioritiesRunFromEightDownToZeroEveryFrame)
{
    // Made from 0 up, so that creation order is the opposite of the update order.
    for (int p = 0; p <= 8; ++p)
        Raise(ZEventBase::kFrameUpdate, std::string("p").append(std::to_string(p)), p);
    SceneTrace().clear();
    Trace expected;
    for (int p = 8; p >= 0; --p)
        expected.push_back(std::string("p").append(std::to_string(p)).append(":Frame"));
    for (int frame = 0; frame < 3; ++frame) {
        SceneTrace().clear();
        Frame();
        EXPECT_EQ(SceneTrace(), expected) << "frame " << frame;
    }
    EXPECT_EQ(m_pSys->m_FurtherTime.secs, m_pSys->m_FrameTime.secs);
    EXPECT_EQ(m_pDb->m_EventList.Current(), nullptr);
}

TEST_F(SceneEventList, PausedFramesRunOnlyEventsThatRunWhilePaused)
{
    Raise(ZEventBase::kFrameUpdate, "a", 2);
    STraceEvent* b = Make("b", 1);
    b->ActivateFrameUpdate(true);
    ZEventBase::DoInit(b);
    Raise(ZEventBase::kTimeUpdate, "c", 0);
    SceneTrace().clear();
    m_pDb->m_bPaused = true;
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(SceneTrace(), Trace(5, "b:Frame"));
    SceneTrace().clear();
    m_pDb->m_bPaused = false;
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a:Frame", "b:Frame", "c:Time"}));
}

TEST_F(SceneEventList, TheOnlyUpdatedEventRunsAloneEvenWhilePaused)
{
    Raise(ZEventBase::kFrameUpdate, "a", 5);
    STraceEvent* b = Raise(ZEventBase::kFrameUpdate, "b", 0);
    b->OnlyUpdateMe(true);
    for (bool paused : {false, true}) {
        m_pDb->m_bPaused = paused;
        SceneTrace().clear();
        Frame();
        // Paused, even the only-updated event needs its while-paused flag.
        EXPECT_EQ(SceneTrace(), paused ? Trace{} : Trace{"b:Frame"});
    }
}

TEST_F(SceneEventList, TimeUpdatesFireOnTheirIntervalAndCatchUpOnePerFrame)
{
    m_pSys->SetTime(0);
    STraceEvent* event = Raise(0, "t");
    event->m_fTimeInterval = 0.1f;
    event->m_lEventFlags |= ZEventBase::kTimeUpdate;
    event->ChangeEventActivity();
    event->m_tNextTimeUpdate = 100;
    SceneTrace().clear();
    m_pSys->m_FrameTime.secs = 99;
    m_pDb->m_EventList.FrameUpdate();
    EXPECT_TRUE(SceneTrace().empty());
    m_pSys->m_FrameTime.secs = 100;
    m_pDb->m_EventList.FrameUpdate();
    EXPECT_EQ(event->m_tNextTimeUpdate, 202);  // + 0.1 s = 102 ticks
    // Far behind: one interval per frame.
    m_pSys->m_FrameTime.secs = 1000;
    for (int i = 0; i < 3; ++i)
        m_pDb->m_EventList.FrameUpdate();
    EXPECT_EQ(event->m_tNextTimeUpdate, 202 + 3 * 102);
    EXPECT_EQ(SceneTrace(), Trace(4, "t:Time"));
}

TEST_F(SceneEventList, AnEventThatRemovesItselfGetsNoTimeUpdateThatFrame)
{
    STraceEvent* event = Raise(ZEventBase::kFrameUpdate | ZEventBase::kTimeUpdate, "e");
    event->m_tNextTimeUpdate = 0;
    event->m_OnFrame = [](STraceEvent& e) { e.Remove(); };
    uint32_t ref = event->m_rEvent;
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"e:Frame", "e:End"}));
    EXPECT_FALSE(Alive(ref));

    // Dropping only the frame update keeps the event listed for its due time update; dropping
    // both moves it to the idle list before its time update.
    STraceEvent* other = Raise(ZEventBase::kFrameUpdate | ZEventBase::kTimeUpdate, "o");
    other->m_tNextTimeUpdate = 0;
    other->m_OnFrame = [](STraceEvent& e) { e.DeactivateFrameUpdate(); };
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"o:Frame", "o:Time"}));
    STraceEvent* idle = Raise(ZEventBase::kFrameUpdate | ZEventBase::kTimeUpdate, "i", 1);
    idle->m_tNextTimeUpdate = 0;
    idle->m_OnFrame = [](STraceEvent& e) {
        e.DeactivateTimeUpdate();
        e.DeactivateFrameUpdate();
    };
    other->m_tNextTimeUpdate = 1 << 30;
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"i:Frame"}));
}

TEST_F(SceneEventList, DeletingTheNextEventContinuesWithTheOneAfter)
{
    // Filing puts events at the front: made c, b, a, the list reads a, b, c.
    STraceEvent* c = Raise(ZEventBase::kFrameUpdate, "c");
    STraceEvent* b = Raise(ZEventBase::kFrameUpdate, "b");
    STraceEvent* a = Raise(ZEventBase::kFrameUpdate, "a");
    a->m_OnFrame = [b](STraceEvent&) { ZEventBase::Delete(b); };
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"a:Frame", "b:End", "c:Frame"}));
    (void)c;
}

TEST_F(SceneEventList, EventsFiledDuringTheWalkWaitForTheNextFrame)
{
    STraceEvent* late = Make("late", 0);
    ZEventBase::DoInit(late);
    STraceEvent* starter = Raise(ZEventBase::kFrameUpdate, "starter", 0);
    starter->m_OnFrame = [late](STraceEvent&) {
        if (!(late->m_lActiveFlags & ZEventBase::kFrameUpdate))
            late->ActivateFrameUpdate(false);
    };
    // A lower list whose walk has not begun yet sees an event filed into it at once.
    STraceEvent* high = Raise(ZEventBase::kFrameUpdate, "high", 8);
    STraceEvent* low = Make("low", 0);
    ZEventBase::DoInit(low);
    high->m_OnFrame = [low](STraceEvent&) {
        if (!(low->m_lActiveFlags & ZEventBase::kFrameUpdate))
            low->ActivateFrameUpdate(false);
    };
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"high:Frame", "low:Frame", "starter:Frame"}));
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"high:Frame", "late:Frame", "low:Frame", "starter:Frame"}));
}

TEST_F(SceneEventList, ClassCallEventsRunTheirObjectsHooks)
{
    struct SGeom : ZGEOM {
        SGeom() : ZGEOM(nullptr, nullptr) {}
        void CalcCenSize() override {}
        void ClassFrameUpdate() override { SceneTrace().push_back("geom:Frame"); }
        void ClassTimeUpdate() override { SceneTrace().push_back("geom:Time"); }
    } geom;
    ZBaseGeom record;
    geom.m_pBaseGeom = &record;
    m_pSys->SetTime(500);
    ZEventBase* call = m_pDb->AllocGeomCallEvent(&geom);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->m_bClassCall, 1);
    EXPECT_EQ(call->m_tNextTimeUpdate, 500);
    call->m_pGeom = &geom;
    call->m_lEventFlags = ZEventBase::kFrameUpdate | ZEventBase::kTimeUpdate;
    call->ChangeEventActivity();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"geom:Frame", "geom:Time"}));
    call->m_pGeom = nullptr;
    geom.m_pBaseGeom = nullptr;
}

TEST_F(SceneEventList, DoInitRaisesEveryEventWhileHooksMakeAndDeleteEvents)
{
    m_pDb->m_EventList.DoInit();  // empty: nothing happens
    ZEventBase::m_DefaultStatus = 0;
    STraceEvent* a = Raise(ZEventBase::kFrameUpdate, "a", 4);
    STraceEvent* b = Make("b");
    STraceEvent* c = Make("c");
    a->m_OnInit = [c](STraceEvent&) { ZEventBase::Delete(c); };
    b->m_OnInit = [this](STraceEvent&) { Make("made"); };
    ZEventBase::m_DefaultStatus = 1;
    SceneTrace().clear();
    m_pDb->m_EventList.DoInit();
    // Priority lists first (0 to 8), then the idle list; c is gone before its turn and the
    // event made meanwhile waits for the next raise.
    EXPECT_EQ(SceneTrace(), (Trace{"a:Init", "b:Init"}));
    EXPECT_EQ(m_pDb->m_EventList.Count(), 3);
}

}  // namespace
