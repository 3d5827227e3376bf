// The level-control and mission level-control natives as a compiled mission script reaches them:
// KVTEST's Kvtest_LevelRows, on a game actor, calls each of the 124 rows once through its import
// slot with no call hook in place; the call trace logs every call with the instance's geom and
// class, in row order; the answers come back through the slots.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptfailures.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestlevelrows.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/settings.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The rows of Silevelcontrol and of the four mission classes, in row order.
std::vector<int> LevelRowsCalls()
{
    std::vector<int> out;
    for (auto [first, last] : {std::pair{287, 377}, {542, 574}})
        for (int r = first; r <= last; ++r)
            out.push_back(r);
    return out;
}

class LevelRowsScript : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        m_pGuard = Actor<ZTK3Actor>("guard");
        m_pOther = Actor<ZTK3Actor>("other");
        ASSERT_TRUE(m_pGuard && m_pOther);
        setenv("KELVANE_TRACE_SCRIPT_CALLS", "1", 1);
        ScriptTracingCallsResetForTests();
    }
    void TearDown() override
    {
        unsetenv("KELVANE_TRACE_SCRIPT_CALLS");
        ScriptTracingCallsResetForTests();
        if (m_pScript)
            ZEventBase::Delete(m_pScript);
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        TK3ActorTest::TearDown();
    }

    bool m_bPcScripts = false;
    ZTK3Actor* m_pGuard = nullptr;
    ZTK3Actor* m_pOther = nullptr;
    ZScriptC* m_pScript = nullptr;
};

TEST_F(LevelRowsScript, EveryRowIsCalledThroughItsSlotAndTraced)
{
    kvntest::ScriptLogCapture log;
    m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    m_pGuard->AttachEvent(*m_pScript);
    m_pScript->m_pClass = ZScriptC::FindScript("kvtest_levelrows");
    ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_LevelRows);
    m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(m_pGuard->GetRef()));
    m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
    m_pScript->Init2();
    m_pScript->m_eStatus = 5;
    reinterpret_cast<KvTest::SActorRowsVars*>(m_pScript->m_pInfo->m_pRoot->m_pInstanceVars)->m_rOther =
        uint32_t(m_pOther->GetRef());
    KvTest::g_iLevelRows = 0;
    KvTest::g_aLevelRowsRecord[41] = 0xC0FFEEu;
    m_pScript->SchedUpdate();
    ASSERT_EQ(KvTest::g_iLevelRows, KvTest::kLevelRows);

    char guard[16];
    std::snprintf(guard, sizeof guard, "%x", unsigned(m_pGuard->GetRef()));
    const std::vector<int> rows = LevelRowsCalls();
    ASSERT_EQ(rows.size(), size_t(KvTest::kLevelRows));
    std::map<std::string, int> traced;
    std::vector<std::string> order;
    const std::string head = std::string("script call ") + guard + " ";
    for (const auto& line : log.m_Lines) {
        const std::string& text = line.second;
        if (text.rfind(head, 0) != 0)
            continue;
        const std::string row = text.substr(head.size(), text.find(' ', head.size()) - head.size());
        EXPECT_EQ(text.substr(text.rfind(' ') + 1), "Kvtest_LevelRows") << text;
        ++traced[row];
        order.push_back(row);
    }
    ASSERT_EQ(order.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        ASSERT_LT(uint32_t(row), g_lScriptInterfaces);
        const std::string name = g_aScriptInterfaces[row].m_pName;
        EXPECT_EQ(KvTest::g_aLevelRows[i].m_nRow, row);
        EXPECT_EQ(order[i], name) << "row " << row;
        EXPECT_EQ(traced[name], 1) << name;
    }
    // Answers through the slots: no level control and no player.
    std::map<int, KvTest::SActorRowAnswer> answers;
    for (int i = 0; i < KvTest::g_iLevelRows; ++i)
        answers[KvTest::g_aLevelRows[i].m_nRow] = KvTest::g_aLevelRows[i];
    EXPECT_EQ(answers[313].m_lWord, 1u) << "no level control: a container is allowed";
    EXPECT_EQ(answers[330].m_lWord, 3u) << "the frisk operation before any frisk";
    EXPECT_EQ(answers[302].m_lWord, 0u) << "no player";
    EXPECT_FLOAT_EQ(answers[561].m_fReal, 0.0f);
    // Every other word and float row answers its failure value: with game data but neither a
    // level control nor a player, each row does nothing. The event-camera rows (333 to 335) need
    // neither and start their shots of the script's own geom.
    for (const auto& [row, answer] : answers) {
        const ScriptFailure& failure = g_aScriptFailures[row];
        SCOPED_TRACE(g_aScriptInterfaces[row].m_pName);
        if (row == 330 || (row >= 333 && row <= 335))
            continue;
        if (failure.m_cResult == 'w' && failure.m_nArg < 0)
            EXPECT_EQ(answer.m_lWord, uint32_t(failure.m_lWord));
        else if (failure.m_cResult == 'f')
            EXPECT_EQ(answer.m_fReal, failure.m_fFloat);
    }
    // The difficulty row wrote the record through the slot's pointer, and nothing after it.
    const sDifficultySettings expect = m_Game.GetDifficultySettings();
    EXPECT_EQ(std::memcmp(KvTest::g_aLevelRowsRecord, &expect, 164), 0);
    EXPECT_EQ(KvTest::g_aLevelRowsRecord[41], 0xC0FFEEu);
}

}  // namespace
