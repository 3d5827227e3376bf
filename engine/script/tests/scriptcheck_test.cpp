// The script checker and the run traces on scripts of the KVTEST module: a script freeing its own
// state info, a frame too small for its function, the levels' reach, corrupted state fields by
// their problem names and the one report per script, a short import, the run trace.
#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/scriptsection.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace KvProto;

// Damages or starves a live script of the KVTEST module and reads what the checker and the traces
// log about it. NewScript ties a script to a geom and gives it its state info, Program fills the
// step list, and SchedUpdate then runs the script, so tests call them in that order. The check
// level and the trace switch come from environment variables that are remembered once read, so
// each change is followed by a reset. Tests put damaged fields right again before TearDown deletes
// the scripts.
float CheckBigRun(_ScriptState*)
{
    return 1.0f;
}
// Declares a frame of 128 bytes, the size the report of the small-frame test has to name.
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER s_CheckBigRun = {&CheckBigRun, 128, 0, 0, nullptr};

// Counts lines, not occurrences: a line that holds the text twice adds one.
size_t CountLines(const kvntest::ScriptLogCapture& log, const std::string& what)
{
    size_t n = 0;
    for (const auto& line : log.m_Lines)
        n += line.second.find(what) != std::string::npos;
    return n;
}

class ScriptCheck : public kvntest::GeomTest {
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
        // NewScript attaches the module once more for each script, on top of SetUp's attach, so
        // this detaches until the count is 0.
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        unsetenv("KELVANE_SCRIPT_CHECK");
        unsetenv("KELVANE_TRACE_SCRIPT_RUNS");
        // The resets come after the variables are gone; the other way round, a value read in
        // between would be remembered for the next test.
        ScriptCheckResetForTests();
        ScriptTracingRunsResetForTests();
        GeomTest::TearDown();
    }

    static void Level(const char* level)
    {
        setenv("KELVANE_SCRIPT_CHECK", level, 1);
        ScriptCheckResetForTests();
    }

    // Builds by hand what a loaded script has: event, class, state info and schedule. Init2 comes
    // last because it needs them in place. The lookup takes the name in lower case, while reports
    // print it as Kvtest_Proto.
    ZScriptC* NewScript(const char* name)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("kvtest_proto");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        return script;
    }

    void Program(std::initializer_list<SStep> steps)
    {
        // Starts the list over, so a second Program replaces the first instead of adding to it.
        g_iSteps = 0;
        for (const SStep& s : steps)
            g_aSteps[g_iSteps++] = s;
    }

    std::vector<ZScriptC*> m_apScripts;
};

TEST_F(ScriptCheck, AScriptFreeingItsOwnStateInfoIsReportedOnce)
{
    Level("1");
    ZScriptC* script = NewScript("Guard");
    Program({{kSleep, 1.0f, nullptr, 0}});
    script->SchedUpdate();
    ScriptThreadInfo* info = script->m_pInfo;
    // The copy has to be made before the free below, since the block can't be read afterwards; the
    // script lives on with it.
    auto* copy = static_cast<ScriptThreadInfo*>(ScriptAlloc(sizeof(ScriptThreadInfo)));
    *copy = *info;
    {
        kvntest::ScriptLogCapture log;
        // The checker reports this free but does not prevent it.
        ScriptFree(info);
        ASSERT_EQ(log.m_Lines.size(), 1u);
        EXPECT_NE(log.m_Lines[0].second.find("Scripts: check: SF.Free frees the 16-byte block "), std::string::npos)
            << log.m_Lines[0].second;
        EXPECT_NE(log.m_Lines[0].second.find("which holds the state info "), std::string::npos);
        EXPECT_NE(log.m_Lines[0].second.find("(Kvtest_Proto) thread 0"), std::string::npos) << log.m_Lines[0].second;
    }
    // Both the schedule and the script point to the state info, so both move to the copy; one left
    // behind would point to freed memory when the script is deleted.
    script->m_pScheduled->m_pThreadState = copy;
    script->m_pInfo = copy;
    // Without a level nothing is checked.
    Level("0");
    kvntest::ScriptLogCapture log;
    ScriptFree(ScriptAlloc(16));
    EXPECT_TRUE(log.m_Lines.empty());
}

TEST_F(ScriptCheck, AFrameTooSmallForItsFunctionIsReportedOncePerFunction)
{
    ZScriptC* script = NewScript("Guard");
    Program({{kSleep, 1.0f, nullptr, 0}});
    script->SchedUpdate();
    auto* frame = reinterpret_cast<ScriptFrame*>(script->m_pInfo->m_pRoot->m_pFrame);
    // Makes sure that the block really is too small for the 128 bytes, or the test would prove
    // nothing.
    ASSERT_LT(ScriptHeapBlockSize(frame), 128u);
    // Drops the callee, so that the root's own frame is the innermost one and the next update runs
    // the function put into it.
    ScriptFree(frame->m_pCallee);
    frame->m_pCallee = nullptr;
    frame->m_pFunction = &s_CheckBigRun;
    kvntest::ScriptLogCapture log;
    // Three updates meet the same function, and a single report is expected.
    for (int i = 0; i < 3; ++i)
        script->SchedUpdate();
    EXPECT_EQ(CountLines(log, "-byte frame but needs 128 (caller +0x0, script Kvtest_Proto)"), 1u);
    EXPECT_EQ(CountLines(log, "Scripts: function at +0x"), 1u);
    // Takes the borrowed function out again, so that the script is not deleted with it in its
    // frame.
    frame->m_pFunction = nullptr;
}

// Level 1 checks once for the update as a whole, level 2 adds the runs inside it and level 3 the
// script services. So at level 1 the count is exactly 1, and at level 2 it is at least 1 + 3 = 4.
TEST_F(ScriptCheck, LevelsReachScopesRunsAndNativeCalls)
{
    struct SCase {
        const char* m_pLevel;
        bool m_bRuns;
        bool m_bCalls;
    };
    const SCase cases[] = {{"0", false, false}, {"1", false, false}, {"2", true, false}, {"3", true, true}};
    for (const SCase& c : cases) {
        Level(c.m_pLevel);
        ZScriptC* script = NewScript("Guard");
        Program({{kSleep, 1.0f, nullptr, 0}});
        script->SchedUpdate();  // the root run, the state change and its functions, the idle run
        const unsigned long long scope = c.m_pLevel[0] == '0' ? 0 : 1;
        if (c.m_bRuns)
            EXPECT_GE(ScriptCheckCount(), scope + 3) << c.m_pLevel;
        else
            EXPECT_EQ(ScriptCheckCount(), scope) << c.m_pLevel;
        const unsigned long long before = ScriptCheckCount();
        ScriptFree(ScriptAlloc(8));  // a traced service
        // The allocation and the free together add one check at level 3, and none below it.
        EXPECT_EQ(ScriptCheckCount() - before, c.m_bCalls ? 1u : 0u) << c.m_pLevel;
    }
}

TEST_F(ScriptCheck, CorruptedStateFieldsAreNamedAndEachScriptReportedOnce)
{
    ZScriptC* script = NewScript("Guard");
    Program({{kSleep, 1.0f, nullptr, 0}});
    script->SchedUpdate();
    _ScriptState* root = script->m_pInfo->m_pRoot;
    auto* frame = reinterpret_cast<ScriptFrame*>(root->m_pFrame);
    // Two kinds of wrong pointer: this one lies outside the script heap, for fields that must
    // point into it, and the heap block below is for fields that must not.
    int outside = 0;
    void* heap = ScriptAlloc(64);
    struct SCase {
        const char* m_pProblem;
        void** m_ppField;
        void* m_pValue;
    };
    const SCase cases[] = {
        {"creator", reinterpret_cast<void**>(&root->m_pClass), heap},
        {"state controller", reinterpret_cast<void**>(&root->m_pCurrent), heap},
        {"virtual table", reinterpret_cast<void**>(&root->m_ppFunctions), heap},
        {"script variables", reinterpret_cast<void**>(&root->m_pInstanceVars), &outside},
        {"frame", reinterpret_cast<void**>(&root->m_pFrame), &outside},
        {"async call", &root->m_pFirstCall, &outside},
        {"alien call", reinterpret_cast<void**>(&root->m_pAlien), &outside},
        {"message cue", &root->m_pFirstMessage, &outside},
        {"frame link", reinterpret_cast<void**>(&frame->m_pCaller), &outside},
        {"frame controller", reinterpret_cast<void**>(&frame->m_pFunction), heap},
    };
    // The undamaged state has to pass first, or the cases below could report a problem that was
    // there before.
    EXPECT_EQ(ScriptCheckState(root, nullptr), nullptr);
    for (const SCase& c : cases) {
        // The old value is put back before the first assertion, because a failed ASSERT leaves the
        // test at once and TearDown would then delete a damaged script.
        void* old = *c.m_ppField;
        *c.m_ppField = c.m_pValue;
        const void* value = nullptr;
        const char* problem = ScriptCheckState(root, &value);
        *c.m_ppField = old;
        ASSERT_NE(problem, nullptr) << c.m_pProblem;
        EXPECT_STREQ(problem, c.m_pProblem);
        // The second result is the offending pointer itself, not the address of the field that
        // holds it.
        EXPECT_EQ(value, c.m_pValue) << c.m_pProblem;
    }
    // Through the checker: one report naming the problem, then the script is left alone.
    Level("1");
    script->SchedUpdate();
    void* old = root->m_pFirstMessage;
    root->m_pFirstMessage = &outside;
    kvntest::ScriptLogCapture log;
    // Two passes over the same damage give one line: a script that has been reported is not
    // reported again.
    ScriptCheckAll(nullptr, "update", nullptr);
    ScriptCheckAll(nullptr, "update", nullptr);
    root->m_pFirstMessage = old;
    ASSERT_EQ(log.m_Lines.size(), 1u);
    const std::string& line = log.m_Lines[0].second;
    EXPECT_EQ(line.find("Scripts: check "), 0u) << line;
    EXPECT_NE(line.find(" (update of 0 -, function +0x0, "), std::string::npos) << line;
    EXPECT_NE(line.find("Kvtest_Proto (Kvtest_Proto, loaded with state info "), std::string::npos) << line;
    EXPECT_NE(line.find(" thread 0: message cue "), std::string::npos) << line;
    ScriptFree(heap);
}

TEST_F(ScriptCheck, AShortImportAndARunAreTraced)
{
    {
        kvntest::ScriptLogCapture log;
        ScriptCheckImports("Kvtest_Proto", 31, 35);
        // A read of the full size logs nothing; only the 31 of 35 above does.
        ScriptCheckImports("Kvtest_Proto", 35, 35);
        ASSERT_EQ(log.m_Lines.size(), 1u);
        EXPECT_EQ(log.m_Lines[0].second, "Scripts: Kvtest_Proto read 31 bytes of its 35 bytes of properties");
    }
    setenv("KELVANE_TRACE_SCRIPT_RUNS", "1", 1);
    ScriptTracingRunsResetForTests();
    ZScriptC* script = NewScript("Guard");
    Program({{kSleep, 2.5f, nullptr, 0}});
    kvntest::ScriptLogCapture log;
    script->SchedUpdate();
    char expected[64];
    // The run's result is printed as the bits of a float: 2.5 is 1.25 times 2, which is 40200000
    // in hex, the sleep time given to Program.
    SDL_snprintf(expected, sizeof expected, "script ran %x f 40200000", script->m_pInfo->m_pRoot->m_rGeom);
    EXPECT_EQ(CountLines(log, expected), 1u);
}

}  // namespace
