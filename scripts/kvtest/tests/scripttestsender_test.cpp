// The test module's timed senders (Kvtest_Sender, Kvtest_Cue) on a kit scene at 60 frames a
// second: each sends on the first frame whose clock has reached its time, and a wait whose rest
// is less than a tick sleeps a tick instead of taking turn after turn on the same clock.
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptccomponent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds a scene with a single object, Cue, that carries the script class under test. The REF
// among the values names Cue itself, so the scene needs no second object.
std::string Scene(const char* cls, float seconds)
{
    std::string values = "[[3, " + std::to_string(seconds) + "], [5, \"Cue\"], [1, 2050]";
    // Kvtest_Cue takes the same three values first and then five more, so the list is extended and
    // not written twice.
    if (std::string(cls) == "Kvtest_Cue")
        values += ", [5, \"Cue\"], [5, \"Cue\"], [5, \"Cue\"], [3, 0.0], [2, 0]";
    return std::string(R"({"scene": "Kit", "stored": true,
      "defines": [{"name": "ScriptCModule", "type": 12, "data": "KVTEST"}],
      "objects": [{"name": "Cue", "class": "ZSTDOBJ", "events": [{"scriptc": ")") +
           cls + "\", \"values\": " + values + "]}]}]}";
}

TEST(ScriptTestSender, ItSendsOnTheFirstFrameAtItsTimeReadingTheClockTwiceAFrameAtMost)
{
    constexpr int32_t kStep = 17;  // 60 frames a second
    // 0.05 s is 51.2 ticks and 0.1 s 102.4: the frames at 51 and 102 leave less than a tick.
    for (const char* cls : {"Kvtest_Sender", "Kvtest_Cue"}) {
        for (const float seconds : {0.05f, 0.1f, 0.25f}) {
            SCOPED_TRACE(std::string(cls) + " at " + std::to_string(seconds) + " s");
            kvntest::SKitBuild kit;
            ASSERT_TRUE(kvntest::BuildKitScene(Scene(cls, seconds).c_str(), kit));
            kvntest::TestSysInterface sys;
            ZEngineDataBase db("test");
            ZEventBase::m_DefaultStatus = 0;
            ZGEOM::m_PreferedStatus = 0;
            EngineGeomControl.Clear();
            EngineGeomControl.m_bEnabled = false;
            ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
            {
                // Lives in the inner block so that it is destroyed after the scene is deleted but
                // before the script messages are taken down.
                ZScriptCComponent component;
                ASSERT_TRUE(kvntest::CreateKitGeoms(db, kit));
                db.Init();
                db.PostInit();
                db.PostInit2();
                db.m_iNoDrawFrames = -1;
                ZGEOM* geom = db.m_pRoot->FindGeom("Cue");
                auto* script = geom ? static_cast<ZScriptC*>(geom->FindEvent("ScriptC")) : nullptr;
                ASSERT_NE(script, nullptr);
                ZScheduledEvent* thread = script->m_pScheduled;
                ASSERT_NE(thread, nullptr);
                ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
                sys.m_fDeltaFrameTime = static_cast<float>(kStep) / 1024.0f;
                // The first frame whose clock is not short of the time. For 0.05 s, 51.2 / 17 is
                // 3.01, so frame 4 at tick 68; frame 3 at tick 51 is 0.2 ticks early. For 0.1 s it
                // is frame 7 and for 0.25 s frame 16.
                const int due = static_cast<int>(std::ceil(seconds * 1024.0f / kStep));
                int sent = -1;
                // Runs five frames past the due one, so a late send is reported with its frame
                // number.
                for (int frame = 0; frame < due + 5; ++frame) {
                    sys.SetTime(frame * kStep);
                    // The counter runs on across frames, so the difference gives this frame's
                    // calls. A script that kept polling an unchanged clock would exceed the limit
                    // of two.
                    const uint64_t calls = g_ScriptCallCount;
                    db.MainLoop(false);
                    EXPECT_LE(g_ScriptCallCount - calls, 2u) << "frame " << frame;
                    // The stopped thread is the sign that the class has sent. The first such frame
                    // is kept; if none comes, sent stays -1 and the comparison with due fails.
                    if (sent < 0 && thread->m_tSleep == ZScheduledEvent::kStopped)
                        sent = frame;
                }
                EXPECT_EQ(sent, due);
                kvntest::DeleteLoadedScene(db);
            }
            ScriptEngine::DestroyScriptMessages();
            db.m_pStaticBuffer = nullptr;
            db.m_lStaticSize = 0;
            EngineGeomControl.Clear();
        }
    }
}

}  // namespace
