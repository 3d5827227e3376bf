// A kit scene with three script events of the test module, raised and run frame by frame through
// the engine's scheduler on the deterministic clocks, twice in one process: the traced script
// runs and service calls repeat line for line, and a message sent before the first run reaches
// the handler at that run.
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptccomponent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool BuildReplayKit(kvntest::SKitBuild* out)
{
    std::string objects;
    for (int i = 1; i <= 3; ++i) {
        objects += std::string(i > 1 ? "," : "") + R"({"name": "Guard)" + std::to_string(i) +
                   R"(", "class": "ZSTDOBJ", "events": [{"scriptc": "Kvtest_Proto", "values": [[0, 1], [1, 2],
                   [2, 3], [2, 4], [3, 0.5], [4, "alpha"], [4, "beta"], [5, "Guard1"]]}]})";
    }
    const std::string desc = R"({"scene": "Kit", "stored": true,
      "defines": [{"name": "ScriptCModule", "type": 12, "data": "KVTEST"}], "objects": [)" +
                             objects + "]}";
    return kvntest::BuildKitScene(desc, *out);
}

struct STraceOn {
    STraceOn()
    {
        setenv("KELVANE_TRACE_SCRIPT_CALLS", "1", 1);
        ScriptTracingCallsResetForTests();
    }
    ~STraceOn()
    {
        unsetenv("KELVANE_TRACE_SCRIPT_CALLS");
        ScriptTracingCallsResetForTests();
    }
};

// One run: the scene made from the kit, raised, a message sent to Guard2 before any script
// ran, then `frames` frames of the scheduler. Gives the traced lines, the handler's notes and
// the state each event's instance reached.
struct SReplay {
    std::vector<std::string> m_Trace;
    std::vector<std::string> m_Notes;
    int m_iInstances = 0;
};

SReplay PlayOnce(kvntest::SKitBuild kit, int frames)
{
    SReplay out;
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    KvProto::Reset();
    // The idle state calls down two levels, sleeps a little, checks the time-out and repeats.
    KvProto::g_aSteps[0] = {KvProto::kCall, 0.0f, nullptr, 0};
    KvProto::g_aSteps[1] = {KvProto::kSleep, 0.05f, nullptr, 0};
    KvProto::g_aSteps[2] = {KvProto::kCheck, 0.0f, nullptr, 0};
    KvProto::g_aSteps[3] = {KvProto::kRepeat, 0.0f, nullptr, 0};
    KvProto::g_iSteps = 4;
    {
        ZScriptCComponent component;
        kvntest::ScriptLogCapture log;
        STraceOn trace;
        EXPECT_TRUE(kvntest::CreateKitGeoms(db, kit));
        db.Init();
        db.PostInit();
        db.PostInit2();
        ZGEOM* second = db.m_pRoot->FindGeom("Guard2");
        EXPECT_NE(second, nullptr);
        if (second)
            ScriptSendCommand(second, 2050, nullptr);
        for (int f = 0; f < frames; ++f) {
            sys.m_FrameTime.secs += 34;
            db.FrameUpdate();
            db.ScheduledUpdate();
        }
        for (int i = 1; i <= 3; ++i) {
            ZGEOM* geom = db.m_pRoot->FindGeom(("Guard" + std::to_string(i)).c_str());
            auto* script = geom ? static_cast<ZScriptC*>(geom->FindEvent("ScriptC")) : nullptr;
            out.m_iInstances += script && script->m_pInfo ? 1 : 0;
        }
        kvntest::DeleteLoadedScene(db);
        for (const auto& [priority, text] : log.m_Lines) {
            if (text.rfind("script ", 0) == 0)
                out.m_Trace.push_back(text);
        }
    }
    for (int i = 0; i < KvProto::g_iNotes; ++i)
        out.m_Notes.push_back(std::string(KvProto::g_aNotes[i].m_pWhat) + ":" + KvProto::g_aNotes[i].m_pState);
    KvProto::Reset();
    ScriptEngine::DestroyScriptMessages();
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
    return out;
}

TEST(ScriptReplay, TwoDeterministicRunsTraceTheSameAndAnEarlyMessageArrivesAtTheFirstRun)
{
    kvntest::SKitBuild kit;
    ASSERT_TRUE(BuildReplayKit(&kit));
    SReplay first = PlayOnce(kit, 12);
    SReplay second = PlayOnce(kit, 12);
    EXPECT_EQ(first.m_iInstances, 3);
    // Every event ran: three roots entered their idle state and ran more than once.
    size_t runs = 0;
    for (const std::string& line : first.m_Trace)
        runs += line.rfind("script run ", 0) == 0 ? 1 : 0;
    EXPECT_GT(runs, 9u);
    EXPECT_EQ(first.m_Trace, second.m_Trace);
    EXPECT_EQ(first.m_Notes, second.m_Notes);
    // The message waited in the new instance's queue (busy until its first state entry) and
    // was delivered once, at that instance's first run, after the entry into Idle.
    int messages = 0;
    size_t at = 0;
    for (size_t i = 0; i < first.m_Notes.size(); ++i) {
        if (first.m_Notes[i].rfind("message:", 0) == 0) {
            ++messages;
            at = i;
        }
    }
    EXPECT_EQ(messages, 1);
    ASSERT_GT(at, 0u);
    EXPECT_EQ(first.m_Notes[at], "message:Idle");
}

}  // namespace
