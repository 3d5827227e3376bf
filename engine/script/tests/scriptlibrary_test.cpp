// A library class shared by two test modules: each module keeps its own copy of the class's
// records and statics, the frames of an instance name the descriptors in the attached module's
// section, and the class's code is compiled once however many modules carry it.
#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmodules.h"
#include "scripts/kvtest/scripttestlibrary.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "scripts/kvtest/scripttestmodule2.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

bool InSection(const SScriptLevelRow* row, const void* p)
{
    auto* b = static_cast<const uint8_t*>(p);
    return row && b >= row->m_pStart && b < row->m_pEnd;
}

class ScriptLibraryClass : public kvntest::GeomTest {};

TEST_F(ScriptLibraryClass, TwoModulesKeepTheirOwnRecordsAndStatics)
{
    struct SModule {
        const char* m_pLevel;
        KvLibRecords* m_pRecords;
        KvLibRecords* m_pOther;
    };
    const SModule modules[] = {{"KVTEST", &KvTest::g_LibCounter, &KvTest2::g_LibCounter},
                               {"KVTEST2", &KvTest2::g_LibCounter, &KvTest::g_LibCounter}};
    for (const SModule& m : modules) {
        SCOPED_TRACE(m.m_pLevel);
        const SScriptLevelRow* row = ScriptLevelFind(m.m_pLevel);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts(m.m_pLevel));
        EXPECT_EQ(KvLibInUse(), m.m_pRecords);
        EXPECT_TRUE(InSection(row, m.m_pRecords));
        const uint32_t otherStatics[2] = {m.m_pOther->m_aStatics[0], m.m_pOther->m_aStatics[1]};
        _SCRIPTCREATOR* c = ZScriptC::FindScript("kvlib_counter");
        ASSERT_EQ(c, &m.m_pRecords->m_Class);

        kvntest::STestGeom* geom = Object(m_pRoot, "Counter");
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m.m_pLevel);
        script->m_pClass = c;
        script->m_pInfo = ZScriptC::CreateScript(c, static_cast<uint32_t>(geom->GetRef()));
        ASSERT_NE(script->m_pInfo, nullptr);
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int i = 0; i < 3; ++i)
            script->SchedUpdate();
        _ScriptState* root = script->m_pInfo->m_pRoot;
        // The run's frame named this module's descriptor; the state its controller and class.
        EXPECT_EQ(KvLibLastRunDescriptor(), &m.m_pRecords->m_Run);
        EXPECT_TRUE(InSection(row, KvLibLastRunDescriptor()));
        EXPECT_EQ(root->m_pCurrent, &m.m_pRecords->m_Root);
        EXPECT_EQ(root->m_pClass, c);
        // The class never enters a state of its own, so its instance keeps the new instance's
        // flags and may run more than once per schedule, within the run's budget: the three
        // schedules returned and ran it at least three times.
        const uint32_t runs = *reinterpret_cast<uint32_t*>(root->m_pInstanceVars);
        EXPECT_GE(runs, 3u);
        // Initialize ran once at attach, every run counted in this module's statics only.
        EXPECT_EQ(m.m_pRecords->m_aStatics[0], 1u);
        EXPECT_EQ(m.m_pRecords->m_aStatics[1], runs);
        EXPECT_EQ(m.m_pOther->m_aStatics[0], otherStatics[0]);
        EXPECT_EQ(m.m_pOther->m_aStatics[1], otherStatics[1]);
        ZEventBase::Delete(script);
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
    }
}

// A run function's frame that cannot be had keeps the finished frame: the run is tried again at
// the next schedule instead of ending the thread.
TEST_F(ScriptLibraryClass, ARunFrameOutOfMemoryIsRetriedAtTheNextSchedule)
{
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
    kvntest::STestGeom* geom = Object(m_pRoot, "Counter");
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    geom->AttachEvent(*script);
    ScriptEngine::AttachSceneScripts("KVTEST");
    script->m_pClass = ZScriptC::FindScript("kvlib_counter");
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
    ASSERT_NE(script->m_pInfo, nullptr);
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    script->Init2();
    _ScriptState* root = script->m_pInfo->m_pRoot;
    // The run function's frame (40 bytes) is larger than the instance's first frame (32).
    ASSERT_GT(KvTest::g_LibCounter.m_Run.m_nFrameSize, 32);
    std::vector<void*> fillers;
    for (uint32_t size : {4096u, 256u, 32u, 8u}) {
        while (fillers.size() < 100000) {
            void* block = ScriptAllocNM(size);
            if (!block)
                break;
            fillers.push_back(block);
        }
    }
    script->SchedUpdate();
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(root->m_pInstanceVars), 0u);
    EXPECT_NE(root->m_pFrame, nullptr);
    EXPECT_EQ(script->m_pScheduled->m_tSleep, 0);
    for (void* block : fillers)
        ScriptFreeNM(block);
    script->SchedUpdate();
    EXPECT_NE(script->m_pScheduled->m_tSleep, ZScheduledEvent::kTerminated);
    EXPECT_GE(*reinterpret_cast<uint32_t*>(root->m_pInstanceVars), 1u);
    ZEventBase::Delete(script);
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
}

// The class's source is compiled by one command of the build (alone or in one batch), however
// many modules carry the class.
TEST(ScriptLibraryBuild, TheSharedClassSourceCompilesOnce)
{
    const std::string binary = kvntest::BinaryDir();
    kvntest::SProcessResult r = kvntest::RunProcess({"ninja", "-C", binary, "-t", "commands", "kvn_tests"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string library = "scripts/kvtest/scripttestlibrary.cpp";
    int compiles = 0;
    int modules = 0;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find(" -c ");
        if (at == std::string::npos)
            continue;
        std::string source = line.substr(at + 4);
        source = source.substr(0, source.find(' '));
        std::string text;
        bool unity = source.size() > 4 && source.compare(source.size() - 4, 4, ".cxx") == 0 &&
                     kvntest::ReadFile(source[0] == '/' ? source : binary + "/" + source, &text);
        const std::string& where = unity ? text : source;
        compiles += where.find(library) != std::string::npos ? 1 : 0;
        modules += where.find("scripts/kvtest/scripttestmodule2.cpp") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(modules, 1) << r.out.substr(0, 2000);
    EXPECT_EQ(compiles, 1) << r.out.substr(0, 2000);
}

}  // namespace
