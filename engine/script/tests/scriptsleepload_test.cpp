// A thread saved in the middle of a sleep and loaded into a fresh scene (its thread still waiting
// in the run list, as after a scene load) wakes on the frame the saving run woke it: the time
// left counts from the saving frame's clock, which the image restores before the scripts.
#include "engine/foundation/reftab.h"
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
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kOneSleeper = R"({"scene": "Kit", "stored": true,
  "defines": [{"name": "ScriptCModule", "type": 12, "data": "KVTEST"}],
  "objects": [{"name": "Sleeper", "class": "ZSTDOBJ", "events": [{"scriptc": "Kvtest_Proto", "values": [[0, 1],
    [1, 2], [2, 3], [2, 4], [3, 0.5], [4, "alpha"], [4, "beta"], [5, "Sleeper"]]}]}]})";

int TakeWakes()
{
    int wakes = 0;
    for (int i = 0; i < KvProto::g_iNotes; ++i)
        wakes += std::string(KvProto::g_aNotes[i].m_pWhat) == "woke";
    KvProto::g_iNotes = 0;
    return wakes;
}

class ScriptSleepLoad : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kvntest::BuildKitScene(kOneSleeper, m_Kit)); }

    // The engine's statics as a scene starts: no geom control, the script messages, the
    // prototype's program of one sleep of `seconds` and then a stop for good.
    static void Begin(float seconds)
    {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        KvProto::Reset();
        KvProto::g_aSteps[0] = {KvProto::kSleep, seconds, nullptr, 0};
        KvProto::g_aSteps[1] = {KvProto::kSleep, -1.0f, nullptr, 0};
        KvProto::g_iSteps = 2;
        ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
    }
    // After the scene is taken down and its script component gone.
    static void End(ZEngineDataBase& db)
    {
        KvProto::Reset();
        ScriptEngine::DestroyScriptMessages();
        db.m_pStaticBuffer = nullptr;
        db.m_lStaticSize = 0;
        EngineGeomControl.Clear();
    }

    // A fresh scene of the one sleeper, its thread bound and waiting for its first turn.
    ZScriptC* Scene(ZEngineDataBase& db)
    {
        if (!kvntest::CreateKitGeoms(db, m_Kit))
            return nullptr;
        db.Init();
        db.PostInit();
        db.PostInit2();
        db.m_iNoDrawFrames = -1;
        ZGEOM* geom = db.m_pRoot->FindGeom("Sleeper");
        return geom ? static_cast<ZScriptC*>(geom->FindEvent("ScriptC")) : nullptr;
    }
    void Frame(ZEngineDataBase& db, int32_t time)
    {
        m_pSys->SetTime(time);
        db.MainLoop(false);
    }
    // The first frame from `from` on (frames every kStep ticks) in which the sleeper wakes.
    int WakeFrame(ZEngineDataBase& db, int from)
    {
        for (int frame = from; frame < from + 100; ++frame) {
            Frame(db, kStart + frame * kStep);
            if (TakeWakes() > 0)
                return frame;
        }
        return -1;
    }

    static constexpr int32_t kStart = 100000;
    static constexpr int32_t kStep = 34;
    kvntest::SKitBuild m_Kit;
    kvntest::TestSysInterface* m_pSys = nullptr;
};

TEST_F(ScriptSleepLoad, ASleeperSavedMidSleepWakesOnTheFrameTheSavingRunWokeIt)
{
    // Saved at several points of the sleep, from the frame it began to the frame before it ends
    // (1024 ticks at 34 a frame: due at frame 31), and with sleeps whose end falls on a frame's
    // clock exactly or a tick after it.
    struct SCase {
        float m_fSleep;
        int m_iSaveFrame;
    };
    const SCase cases[] = {{1.0f, 0}, {1.0f, 10}, {1.0f, 30}, {34.0f * 5 / 1024.0f, 2},
                           {(34.0f * 5 + 1) / 1024.0f, 4}, {0.02f, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("sleep " + std::to_string(c.m_fSleep) + " s, saved at frame " + std::to_string(c.m_iSaveFrame));
        std::string saved;
        int unsaved = -1;
        {
            kvntest::TestSysInterface sys;
            sys.m_fDeltaFrameTime = static_cast<float>(kStep) / 1024.0f;
            m_pSys = &sys;
            ZEngineDataBase db("test");
            Begin(c.m_fSleep);
            {
                ZScriptCComponent component;
                ZScriptC* script = Scene(db);
                ASSERT_NE(script, nullptr);
                for (int frame = 0; frame <= c.m_iSaveFrame; ++frame)
                    Frame(db, kStart + frame * kStep);
                ASSERT_EQ(TakeWakes(), 0);
                ASSERT_GT(script->m_pScheduled->m_tSleep, 0);
                saved = kvntest::ScriptSaveBytes({script});
                unsaved = WakeFrame(db, c.m_iSaveFrame + 1);
                EXPECT_GT(unsaved, c.m_iSaveFrame);
                kvntest::DeleteLoadedScene(db);
            }
            End(db);
        }
        {
            kvntest::TestSysInterface sys;
            sys.m_fDeltaFrameTime = static_cast<float>(kStep) / 1024.0f;
            m_pSys = &sys;
            ZEngineDataBase db("test");
            Begin(c.m_fSleep);
            {
                ZScriptCComponent component;
                ZScriptC* script = Scene(db);
                ASSERT_NE(script, nullptr);
                // The image gives the clock back first (the saving frame's), then the scripts.
                sys.SetTime(kStart + c.m_iSaveFrame * kStep);
                ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {script}));
                EXPECT_TRUE(kvntest::ScriptSaveBytes({script}) == saved) << "saved again as it was saved";
                KvProto::g_iNotes = 0;
                EXPECT_EQ(WakeFrame(db, c.m_iSaveFrame + 1), unsaved);
                kvntest::DeleteLoadedScene(db);
            }
            End(db);
        }
    }
}

}  // namespace
