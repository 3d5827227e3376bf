// The HUD, weapon, security-camera, position-controller, trail and cigarette natives, the cover,
// radio and fight natives, the guard-quarter, dialogue, use-point and frisk-point natives and the
// crowd-boid natives as a compiled behaviour script reaches them: KVTEST's Kvtest_WorldRows, on
// a game actor, calls each of the 138 rows once through its import slot with no call hook in
// place; the call trace logs every call with the instance's geom and class, in row order.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestworldrows.h"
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

// The rows of the boid, HUD, weapon, cover, radio, fight, guard-quarter, dialogue, use-point and
// frisk-point classes, in row order.
std::vector<int> WorldRowsCalls()
{
    std::vector<int> out;
    for (auto [first, last] : {std::pair{280, 286}, {390, 463}, {491, 541}, {575, 580}})
        for (int r = first; r <= last; ++r)
            out.push_back(r);
    return out;
}

class WorldRowsScript : public kvntest::TK3ActorTest {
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

TEST_F(WorldRowsScript, EveryRowIsCalledThroughItsSlotAndTraced)
{
    kvntest::ScriptLogCapture log;
    m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    m_pGuard->AttachEvent(*m_pScript);
    m_pScript->m_pClass = ZScriptC::FindScript("kvtest_worldrows");
    ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_WorldRows);
    m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(m_pGuard->GetRef()));
    m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
    m_pScript->Init2();
    m_pScript->m_eStatus = 5;
    reinterpret_cast<KvTest::SActorRowsVars*>(m_pScript->m_pInfo->m_pRoot->m_pInstanceVars)->m_rOther =
        uint32_t(m_pOther->GetRef());
    KvTest::g_iWorldRows = 0;
    m_pScript->SchedUpdate();
    ASSERT_EQ(KvTest::g_iWorldRows, KvTest::kWorldRowTotal);

    char guard[16];
    std::snprintf(guard, sizeof guard, "%x", unsigned(m_pGuard->GetRef()));
    const std::vector<int> rows = WorldRowsCalls();
    ASSERT_EQ(rows.size(), size_t(KvTest::kWorldRowTotal));
    std::map<std::string, int> traced;
    std::vector<std::string> order;
    const std::string head = std::string("script call ") + guard + " ";
    for (const auto& line : log.m_Lines) {
        const std::string& text = line.second;
        if (text.rfind(head, 0) != 0)
            continue;
        const std::string row = text.substr(head.size(), text.find(' ', head.size()) - head.size());
        EXPECT_EQ(text.substr(text.rfind(' ') + 1), "Kvtest_WorldRows") << text;
        ++traced[row];
        order.push_back(row);
    }
    ASSERT_EQ(order.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        ASSERT_LT(uint32_t(row), g_lScriptInterfaces);
        const std::string name = g_aScriptInterfaces[row].m_pName;
        EXPECT_EQ(KvTest::g_aWorldRows[i].m_nRow, row);
        EXPECT_EQ(order[i], name) << "row " << row;
        EXPECT_EQ(traced[name], 1) << name;
    }
    // Answers through the slots: the actor is none of the classes these rows ask for.
    std::map<int, KvTest::SActorRowAnswer> answers;
    for (int i = 0; i < KvTest::g_iWorldRows; ++i)
        answers[KvTest::g_aWorldRows[i].m_nRow] = KvTest::g_aWorldRows[i];
    EXPECT_FLOAT_EQ(answers[392].m_fReal, 1.0f) << "no weapon template";
    EXPECT_FLOAT_EQ(answers[492].m_fReal, -1.0f) << "no boid";
    EXPECT_EQ(answers[430].m_lWord, 1u) << "no fight controller: attack";
    EXPECT_EQ(answers[577].m_lWord, uint32_t(-1)) << "no trail";
    EXPECT_EQ(answers[456].m_lWord, 0u) << "no such line";
    EXPECT_EQ(answers[391].m_lWord, 0u);
}

}  // namespace
