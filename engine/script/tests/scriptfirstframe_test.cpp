// A script event's first run in the first engine frame of a kit scene: the frame runs the
// scheduler before the events' frame updates, and the event's frame update runs the script once
// as well. The thread runs once in that frame, whichever gives it its turn, and a sleep it
// returns there holds: it wakes within a frame of the sleep's end and not before.
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptccomponent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kOneGuard = R"({"scene": "Kit", "stored": true,
  "defines": [{"name": "ScriptCModule", "type": 12, "data": "KVTEST"}],
  "objects": [{"name": "Guard", "class": "ZSTDOBJ", "events": [{"scriptc": "Kvtest_Proto", "values": [[0, 1],
    [1, 2], [2, 3], [2, 4], [3, 0.5], [4, "alpha"], [4, "beta"], [5, "Guard"]]}]}]})";

std::vector<std::string> TakeNotes()
{
    std::vector<std::string> out;
    for (int i = 0; i < KvProto::g_iNotes; ++i)
        out.push_back(std::string(KvProto::g_aNotes[i].m_pWhat) + ":" + KvProto::g_aNotes[i].m_pState);
    KvProto::g_iNotes = 0;
    return out;
}

int Count(const std::vector<std::string>& notes, const char* note)
{
    return static_cast<int>(std::count(notes.begin(), notes.end(), note));
}

// The engine's statics as a scene of this file starts (no geom control, the script messages, the
// prototype script's steps cleared), and back after it.
void FirstFrameStaticsBegin()
{
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    KvProto::Reset();
}

void FirstFrameStaticsEnd(ZEngineDataBase& db)
{
    KvProto::Reset();
    ScriptEngine::DestroyScriptMessages();
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
}

// Builds the one-guard kit scene into `db` and answers the guard's script event (null when the
// scene could not be made).
ZScriptC* FirstFrameGuardScript(ZEngineDataBase& db, kvntest::SKitBuild& kit)
{
    if (!kvntest::CreateKitGeoms(db, kit))
        return nullptr;
    db.Init();
    db.PostInit();
    db.PostInit2();
    db.m_iNoDrawFrames = -1;
    ZGEOM* guard = db.m_pRoot->FindGeom("Guard");
    return guard ? static_cast<ZScriptC*>(guard->FindEvent("ScriptC")) : nullptr;
}

TEST(ScriptFirstFrame, TheFirstRunHappensOnceAndASleepItReturnsHolds)
{
    kvntest::SKitBuild kit;
    ASSERT_TRUE(kvntest::BuildKitScene(kOneGuard, kit));
    // The scheduler reaches the thread in the first frame, or its budget is spent before it
    // does, so the frame update makes the first run; at 30 and at 60 frames a second.
    for (const bool schedulerFirst : {true, false}) {
        for (const int32_t step : {34, 17}) {
            SCOPED_TRACE(std::string(schedulerFirst ? "scheduler first" : "frame update first") + ", step " +
                         std::to_string(step));
            kvntest::TestSysInterface sys;
            ZEngineDataBase db("test");
            FirstFrameStaticsBegin();
            // Sleep a second, then stop for good.
            KvProto::g_aSteps[0] = {KvProto::kSleep, 1.0f, nullptr, 0};
            KvProto::g_aSteps[1] = {KvProto::kSleep, -1.0f, nullptr, 0};
            KvProto::g_iSteps = 2;
            {
                ZScriptCComponent component;
                ZScriptC* script = FirstFrameGuardScript(db, kit);
                ASSERT_NE(script, nullptr);
                ASSERT_NE(script->m_pInfo, nullptr);
                ZScheduledUpdate* scheduler = db.GetEventScheduler();
                ZScheduledEvent* thread = script->m_pScheduled;
                ASSERT_NE(thread, nullptr);

                sys.SetTime(100000);
                sys.m_fDeltaFrameTime = static_cast<float>(step) / 1024.0f;
                ZScheduledUpdate::m_lMaxCyclesToRun = schedulerFirst ? 1000000 : 0;
                db.MainLoop(false);
                ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
                std::vector<std::string> first = TakeNotes();
                EXPECT_EQ(Count(first, "idle-run:Idle"), 1);
                EXPECT_EQ(Count(first, "sleep:Idle"), 1);
                EXPECT_EQ(Count(first, "woke:Idle"), 0);
                // Filed by its wake time in the sleep list, and in no run list.
                EXPECT_EQ(thread->m_tSleep, 100000 + 1024);
                EXPECT_EQ(scheduler->m_Sleepers.Count(), 1);
                EXPECT_EQ(scheduler->m_RunLists[0].Count(), 0);

                int32_t woke = -1;
                int32_t now = 100000;
                std::vector<std::string> later;
                for (int frame = 0; frame < 200; ++frame) {
                    now += step;
                    sys.SetTime(now);
                    db.MainLoop(false);
                    std::vector<std::string> notes = TakeNotes();
                    if (woke < 0 && Count(notes, "woke:Idle") > 0)
                        woke = now;
                    later.insert(later.end(), notes.begin(), notes.end());
                }
                EXPECT_GE(woke, 100000 + 1024);
                EXPECT_LT(woke, 100000 + 1024 + step);
                // It then stopped for good: woken once, never run again.
                EXPECT_EQ(Count(later, "woke:Idle"), 1);
                EXPECT_EQ(Count(later, "idle-run:Idle"), 0);
                EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kStopped);
                EXPECT_EQ(scheduler->m_Sleepers.Count() + scheduler->m_RunLists[0].Count(), 0);
                kvntest::DeleteLoadedScene(db);
            }
            FirstFrameStaticsEnd(db);
        }
    }
}

// A thread that waits a frame at a time takes one turn per frame, however much of the frame's
// budget is left after it and however little the clock moved (a frame shorter than a tick, or
// one that does not move it at all).
TEST(ScriptFirstFrame, AOneFrameWaitResumesOnTheNextFrameOnly)
{
    kvntest::SKitBuild kit;
    ASSERT_TRUE(kvntest::BuildKitScene(kOneGuard, kit));
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    FirstFrameStaticsBegin();
    KvProto::g_aSteps[0] = {KvProto::kSleep, -7.0f, nullptr, 0};
    KvProto::g_aSteps[1] = {KvProto::kRepeat, 0.0f, nullptr, 0};
    KvProto::g_iSteps = 2;
    {
        ZScriptCComponent component;
        ZScriptC* script = FirstFrameGuardScript(db, kit);
        ASSERT_NE(script, nullptr);
        ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
        sys.m_fDeltaFrameTime = 34.0f / 1024.0f;
        int32_t now = 100000;
        std::vector<int> wakes;
        for (int32_t step : {34, 0, 34, 0, 0, 1}) {
            now += step;
            sys.SetTime(now);
            db.MainLoop(false);
            wakes.push_back(Count(TakeNotes(), "woke:Idle"));
        }
        // The first frame's run starts the wait; each later frame ends one wait and starts the next.
        EXPECT_EQ(wakes, (std::vector<int>{0, 1, 1, 1, 1, 1}));
        kvntest::DeleteLoadedScene(db);
    }
    FirstFrameStaticsEnd(db);
}

}  // namespace
