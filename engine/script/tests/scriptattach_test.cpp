// Level module attach: the level table's name rules and checks, the restore of a module's data
// before every attach, the services and natives it gets, the Initialize calls and the restart.
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::ScriptLogCapture;

// Attaches the built-in KVTEST module and checks its name lookup, its refusals, the tables it is
// given and the return of its data to the same bytes. The helpers find its table row, copy its
// live data range and search the captured log. The module's data and the attach count are global
// to the process, so a test puts back the table fields it changes for a refusal, and the fixture
// detaches whatever is still attached.
const SScriptLevelRow& TestRow()
{
    const SScriptLevelRow* row = ScriptLevelFind("KVTEST");
    EXPECT_NE(row, nullptr);
    return *row;
}

// Returns a copy, with m_pEnd exclusive, so a snapshot keeps its bytes while the module's data
// changes afterwards.
std::vector<uint8_t> SectionBytes()
{
    const SScriptLevelRow& row = TestRow();
    return std::vector<uint8_t>(row.m_pStart, row.m_pEnd);
}

bool Logged(const ScriptLogCapture& log, const std::string& line)
{
    for (const auto& [priority, text] : log.m_Lines) {
        if (text == line)
            return true;
    }
    return false;
}

class ScriptAttach : public ::testing::Test {
protected:
    // Attaches are counted, so one detach is not enough after two attaches. The loop also cleans
    // up when an ASSERT ended the test early.
    void TearDown() override
    {
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
    }
};

TEST_F(ScriptAttach, NamesAreCutAndUpperCasedAndUnknownLevelsFail)
{
    struct SCase {
        const char* m_pPath;
        const char* m_pBase;
    };
    // Directories end at a slash, backslash or colon, and the name stops at the dot, which also
    // drops the ";1" suffix. The long case has 40 letters and keeps 31: the alphabet plus ABCDE.
    const SCase cases[] = {
        {"scriptcs/_gamerelease/kvtest.ps2", "KVTEST"},
        {"C:\\game\\scripts\\KvTest.PS2;1", "KVTEST"},
        {"disc:m02.ps2", "M02"},
        {"a/b/M07.ps2", "M07"},
        {"x/abcdefghijklmnopqrstuvwxyzabcdefghijklmn.ps2", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
        {"", ""},
    };
    for (const SCase& c : cases) {
        // Room for 31 characters and the terminator, the longest name the cut leaves.
        char name[32];
        ScriptLevelBaseName(c.m_pPath, name);
        EXPECT_STREQ(name, c.m_pBase) << c.m_pPath;
    }
    ScriptLogCapture log;
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("scripts/M07.ps2"));
    EXPECT_TRUE(Logged(log, "Scripts: M07 has no scripts in this build"));
    // 40 characters: the first 31 are compared (and named), so the test level is not found.
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("KVTESTKVTESTKVTESTKVTESTKVTESTKVTESTKVTE.ps2"));
    EXPECT_TRUE(Logged(log, "Scripts: KVTESTKVTESTKVTESTKVTESTKVTESTK has no scripts in this build"));
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
}

TEST_F(ScriptAttach, ModulesBuiltAgainstOtherTablesOrWithCreatorsOutsideTheirDataFail)
{
    ScriptLibraryTables* tables = KvTest::KelvaneScriptLibrary();
    ScriptLogCapture log;
    tables->m_lInterfaceCount = 715;
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("kvtest.ps2"));
    // Put back before the service count is changed, so the second refusal can only come from the
    // service count.
    tables->m_lInterfaceCount = 716;
    tables->m_lServiceCount = 28;
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("kvtest.ps2"));
    tables->m_lServiceCount = 27;
    EXPECT_TRUE(Logged(log, "Scripts: KVTEST was built against other interface tables"));

    _SCRIPTCREATOR** creators = tables->m_ppCreators;
    // A local array lies on the stack, outside the module's data range.
    _SCRIPTCREATOR* outside[2] = {nullptr, nullptr};
    tables->m_ppCreators = outside;
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("kvtest.ps2"));
    tables->m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(TestRow().m_pEnd);  // the end is outside
    EXPECT_FALSE(ScriptEngine::AttachSceneScripts("kvtest.ps2"));
    tables->m_ppCreators = creators;
    EXPECT_TRUE(Logged(log, "Scripts: KVTEST keeps its creators outside its data"));
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
}

TEST_F(ScriptAttach, AttachFillsTheTablesAndEveryAttachStartsFromTheFirstData)
{
    ScriptLogCapture log;
    // Earlier tests in the same process may have run Initialize already, so the checks compare
    // against these starting counts.
    int base = KvTest::g_aInitializeCalls[0];
    int derived = KvTest::g_aInitializeCalls[1];
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("scriptcs/_gamerelease/KvTest.ps2"));
    EXPECT_TRUE(Logged(log, "Scripts: KVTEST as native code, built into the executable"));
    EXPECT_EQ(KvTest::g_aInitializeCalls[0], base + 1);
    EXPECT_EQ(KvTest::g_aInitializeCalls[1], derived + 1);

    ScriptLibraryTables* tables = KvTest::KelvaneScriptLibrary();
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i)
        ASSERT_EQ(tables->m_ppImports[i], g_aScriptInterfaces[i].m_pAdapter) << i;
    for (uint32_t i = 0; i < kScriptServiceCount; ++i)
        ASSERT_EQ(tables->m_ppServices[i], g_apScriptServices[i]) << i;
    EXPECT_EQ(ScriptEngine::GetScriptBaseAddress(), TestRow().m_pStart);
    EXPECT_EQ(ScriptEngine::GetScriptSize(), static_cast<size_t>(TestRow().m_pEnd - TestRow().m_pStart));
    EXPECT_EQ(ScriptEngine::GetSceneCreators()[1], &KvTest::g_Base);
    EXPECT_TRUE(ScriptEngine::IsScriptCode(&KvTest::g_aStatics[3]));
    // The call counters lie outside the module's data, so a restore does not reset them and they
    // can count across attaches.
    EXPECT_FALSE(ScriptEngine::IsScriptCode(&KvTest::g_aInitializeCalls[0]));
    uint32_t offset = ScriptEngine::GetOffsetInScriptCode(&KvTest::g_Derived);
    // An offset is the distance from the data's start with bit 31 set: 0x40 bytes in gives
    // 0x80000040. The bit keeps an object at the very start distinct from 0, which stands for
    // null.
    auto derivedAt = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(&KvTest::g_Derived) - TestRow().m_pStart);
    EXPECT_EQ(offset, derivedAt | 0x80000000u);
    EXPECT_EQ(ScriptEngine::GetAddressInScriptCode(offset), &KvTest::g_Derived);
    EXPECT_EQ(ScriptEngine::GetOffsetInScriptCode(nullptr), 0u);
    EXPECT_EQ(ScriptEngine::GetAddressInScriptCode(0), nullptr);
    EXPECT_NE(ScriptImageBase(reinterpret_cast<const void*>(&ScriptEngine::AttachSceneScripts)), 0u);

    // Taken after the attach, so the later comparisons also cover the filled tables and anything
    // Initialize wrote into the data.
    const std::vector<uint8_t> first = SectionBytes();
    // A second script event only counts: no Initialize runs again.
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("anything"));
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 2);
    EXPECT_EQ(KvTest::g_aInitializeCalls[0], base + 1);

    // The scripts change their statics and tables; detached and attached again, the module
    // starts from the same bytes.
    KvTest::g_aStatics[5] = 0xDEADBEEF;
    KvTest::g_Derived.m_lInstanceSize = 99;
    tables->m_ppImports[3] = nullptr;
    // Two attaches were counted, so it takes two detaches to reach zero and make the next attach a
    // real one.
    ScriptEngine::DetachSceneScripts();
    ScriptEngine::DetachSceneScripts();
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
    EXPECT_EQ(ScriptEngine::GetScriptBaseAddress(), nullptr);
    ScriptEngine::DetachSceneScripts();  // nothing attached: nothing happens
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("kvtest"));
    EXPECT_EQ(SectionBytes(), first);
    EXPECT_EQ(KvTest::g_aStatics[5], 60u);
    EXPECT_EQ(KvTest::g_aInitializeCalls[0], base + 2);
    EXPECT_EQ(KvTest::g_aInitializeCalls[1], derived + 2);

    // The engine restart drops the count without a detach; the next attach restores as well.
    KvTest::g_aStatics[0] = 7;
    ScriptEngine::NukeAndRestart();
    EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("kvtest"));
    EXPECT_EQ(SectionBytes(), first);
    // Three real attaches since the start: the first, the one after the detaches and this one. The
    // attach that only counted adds nothing.
    EXPECT_EQ(KvTest::g_aInitializeCalls[0], base + 3);
}

}  // namespace
