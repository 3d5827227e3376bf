// The game actor's natives for speech, sound, messages and surroundings, for weapons, items,
// inventory and clothes, and the item natives, as a compiled behaviour script reaches them:
// KVTEST's Kvtest_CarryRows, on a game actor, calls each of the 126 rows once through its import
// slot with no call hook in place; the call trace logs every call with the instance's geom and
// class, in row order.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestcarryrows.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The rows of the two tables of the game actor's natives and the item natives, in row order.
std::vector<int> CarryRows()
{
    // The order matters: the test compares this list index by index with the script's own records
    // and with the traced calls. The numbers index g_aScriptInterfaces and have gaps, 79 and 86 to
    // 95 among them.
    std::vector<int> out = {66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  80,  81,  82,  83,
                            84,  85,  96,  97,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                            112, 113, 114, 115, 121, 122, 123, 124, 125, 126, 127, 128, 129, 138, 139, 140, 145,
                            146, 147, 148, 149, 150, 159, 160, 165, 166, 167, 168, 169, 170, 171, 172, 191, 193,
                            195, 198, 199, 214, 215, 216, 217, 218, 219, 220, 221, 222, 224, 226};
    // Adds 44 consecutive rows to the 82 above, which gives the 126 that kCarryRows must equal.
    for (int r = 600; r <= 643; ++r)
        out.push_back(r);
    return out;
}

class TK3ActorCarryRowsScript : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        // Kept so that TearDown can put the shared setting back for later tests.
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        m_pGuard = Actor<ZTK3Actor>("guard");
        m_pOther = Actor<ZTK3Actor>("other");
        ASSERT_TRUE(m_pGuard && m_pOther);
        // The variable is changed before the reset, here and in TearDown alike.
        setenv("KELVANE_TRACE_SCRIPT_CALLS", "1", 1);
        ScriptTracingCallsResetForTests();
    }
    void TearDown() override
    {
        unsetenv("KELVANE_TRACE_SCRIPT_CALLS");
        ScriptTracingCallsResetForTests();
        // Still null when the test stopped before making the event. The script goes before the
        // detach loop because its m_pClass points into the attached scripts.
        if (m_pScript)
            ZEventBase::Delete(m_pScript);
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        // A static outlives the fixture, so its message id would otherwise carry over into the
        // next test.
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        TK3ActorTest::TearDown();
    }

    bool m_bPcScripts = false;
    ZTK3Actor* m_pGuard = nullptr;
    ZTK3Actor* m_pOther = nullptr;
    ZScriptC* m_pScript = nullptr;
};

TEST_F(TK3ActorCarryRowsScript, EveryRowIsCalledThroughItsSlotAndTraced)
{
    // Must exist before SchedUpdate, since the checks below read the calls from its lines.
    kvntest::ScriptLogCapture log;
    m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    m_pGuard->AttachEvent(*m_pScript);
    m_pScript->m_pClass = ZScriptC::FindScript("kvtest_carryrows");
    ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_CarryRows);
    m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(m_pGuard->GetRef()));
    m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
    m_pScript->Init2();
    m_pScript->m_eStatus = 5;
    // The instance variables come with CreateScript, and the other actor's REF has to be in them
    // before the update runs the rows; the answer of row 82 depends on it.
    reinterpret_cast<KvTest::SActorRowsVars*>(m_pScript->m_pInfo->m_pRoot->m_pInstanceVars)->m_rOther =
        uint32_t(m_pOther->GetRef());
    // The counter is global, so it starts from zero here; a single update must then bring it to
    // kCarryRows.
    KvTest::g_iCarryRows = 0;
    m_pScript->SchedUpdate();
    ASSERT_EQ(KvTest::g_iCarryRows, KvTest::kCarryRows);

    char guard[16];
    std::snprintf(guard, sizeof guard, "%x", unsigned(m_pGuard->GetRef()));
    std::map<std::string, int> traced;
    std::vector<std::string> order;
    for (const auto& line : log.m_Lines) {
        const std::string& text = line.second;
        // The REF is matched in bare hex, and the closing space keeps guard 1a from also taking
        // the lines of 1a3.
        const std::string head = std::string("script call ") + guard + " ";
        if (text.rfind(head, 0) != 0)
            continue;
        // The name runs from the end of the head to the next space: "script call 1a Item__Getanim
        // ..." gives "Item__Getanim".
        const std::string row = text.substr(head.size(), text.find(' ', head.size()) - head.size());
        if (row.rfind("Ztk3Actor__", 0) != 0 && row.rfind("Item__", 0) != 0)
            continue;
        EXPECT_EQ(text.substr(text.rfind(' ') + 1), "Kvtest_CarryRows") << text;
        ++traced[row];
        order.push_back(row);
    }
    const std::vector<int> rows = CarryRows();
    // Both sizes are asserted first because the loop indexes all three sequences with the same i.
    ASSERT_EQ(rows.size(), size_t(KvTest::kCarryRows));
    ASSERT_EQ(order.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        ASSERT_LT(uint32_t(row), g_lScriptInterfaces);
        const std::string name = g_aScriptInterfaces[row].m_pName;
        EXPECT_EQ(KvTest::g_aCarryRows[i].m_nRow, row);
        EXPECT_EQ(order[i], name) << "row " << row;
        // A name that was never traced reads as 0 here and fails like a repeated one.
        EXPECT_EQ(traced[name], 1) << name;
    }
    // Answers through the slots.
    std::map<int, uint32_t> answers;
    // Keyed by interface row instead of call position: row 82 is the record at index 15.
    for (int i = 0; i < KvTest::g_iCarryRows; ++i)
        answers[KvTest::g_aCarryRows[i].m_nRow] = KvTest::g_aCarryRows[i].m_lWord;
    EXPECT_EQ(answers[632], uint32_t(-1)) << "Item__Getanim on an actor";
    EXPECT_EQ(answers[82], 1u) << "the take of the REF 'other' started";
    EXPECT_EQ(answers[627], 0u) << "an actor is no item";
    EXPECT_EQ(answers[140], 1u) << "no light-switch routine";
}

}  // namespace
