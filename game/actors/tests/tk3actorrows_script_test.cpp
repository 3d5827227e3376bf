// The game actor's natives of state and perception, posture and movement, damage and bodies as a
// compiled behaviour script reaches them: KVTEST's Kvtest_ActorRows, on a game actor, calls each
// of the 116 rows once through its import slot, with no call hook in place; the call trace logs
// every call with the instance's geom and class, the answers come back through the slots, and the
// rows' real bodies changed the actor.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestactorrows.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The rows of the three tables of the game actor's natives: state, mood and perception;
// animation, posture and movement; damage, blood, ragdolls and bodies.
const std::vector<int>& ActorRows()
{
    static const std::vector<int> rows = [] {
        std::vector<int> out;
        for (int r = 31; r <= 65; ++r)
            out.push_back(r);
        for (int r : {79, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 98, 116, 117, 118, 119, 120, 130, 131, 132, 133, 134,
                      135, 136, 137, 141, 142, 143, 144, 151, 152, 153, 154, 155, 156, 157, 158, 161, 162, 163, 164,
                      173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 192,
                      194, 196, 197, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 223, 225,
                      227, 228})
            out.push_back(r);
        return out;
    }();
    return rows;
}

class TK3ActorRowsScript : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
        m_pService = list ? static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible")) : nullptr;
        ASSERT_NE(m_pService, nullptr);
        m_pGuard = Actor<ZTK3Actor>("guard");
        m_pOther = Actor<ZTK3Actor>("other");
        ASSERT_TRUE(m_pGuard && m_pOther);
        m_pService->AddSeer(m_pGuard, 0xFFFF);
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
    // The class on the guard, its import naming the other actor; its first run makes the calls.
    void RunRows()
    {
        m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        m_pGuard->AttachEvent(*m_pScript);
        m_pScript->m_pClass = ZScriptC::FindScript("kvtest_actorrows");
        ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_ActorRows);
        m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(m_pGuard->GetRef()));
        m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
        m_pScript->Init2();
        m_pScript->m_eStatus = 5;
        reinterpret_cast<KvTest::SActorRowsVars*>(m_pScript->m_pInfo->m_pRoot->m_pInstanceVars)->m_rOther =
            uint32_t(m_pOther->GetRef());
        KvTest::g_iActorRows = 0;
        m_pScript->SchedUpdate();
    }

    bool m_bPcScripts = false;
    ZCheckVisible* m_pService = nullptr;
    ZTK3Actor* m_pGuard = nullptr;
    ZTK3Actor* m_pOther = nullptr;
    ZScriptC* m_pScript = nullptr;
};

TEST_F(TK3ActorRowsScript, EveryRowIsCalledThroughItsSlotAndTraced)
{
    kvntest::ScriptLogCapture log;
    RunRows();
    ASSERT_EQ(KvTest::g_iActorRows, KvTest::kActorRows);

    // Each row once, in row order, and each call traced once with the guard and the class.
    char guard[16];
    std::snprintf(guard, sizeof guard, "%x", unsigned(m_pGuard->GetRef()));
    std::map<std::string, int> traced;
    std::vector<std::string> order;
    for (const auto& line : log.m_Lines) {
        const std::string& text = line.second;
        const std::string head = std::string("script call ") + guard + " Ztk3Actor__";
        if (text.rfind(head, 0) != 0)
            continue;
        const size_t name = text.find("Ztk3Actor__");
        const std::string row = text.substr(name, text.find(' ', name) - name);
        EXPECT_EQ(text.substr(text.rfind(' ') + 1), "Kvtest_ActorRows") << text;
        ++traced[row];
        order.push_back(row);
    }
    ASSERT_EQ(ActorRows().size(), size_t(KvTest::kActorRows));
    ASSERT_EQ(order.size(), ActorRows().size());
    for (size_t i = 0; i < ActorRows().size(); ++i) {
        const int row = ActorRows()[i];
        ASSERT_LT(uint32_t(row), g_lScriptInterfaces);
        const std::string name = g_aScriptInterfaces[row].m_pName;
        EXPECT_EQ(KvTest::g_aActorRows[i].m_nRow, row);
        EXPECT_EQ(order[i], name) << "row " << row;
        EXPECT_EQ(traced[name], 1) << name;
    }
    // The arguments as the trace shows them: the ignored word, a REF, a float, a pointer.
    auto line = [&](const char* row) {
        for (const auto& l : log.m_Lines)
            if (l.second.find(std::string(" ") + row + " ") != std::string::npos)
                return l.second;
        return std::string();
    };
    EXPECT_EQ(line("Ztk3Actor__Getcharactertype"),
              std::string("script call ") + guard + " Ztk3Actor__Getcharactertype 0 " + guard + " Kvtest_ActorRows");
    EXPECT_EQ(line("Ztk3Actor__Increasetension"),
              std::string("script call ") + guard + " Ztk3Actor__Increasetension " + guard + " 3 25 Kvtest_ActorRows");
    EXPECT_EQ(line("Ztk3Actor__Removedecal"), std::string("script call ") + guard + " Ztk3Actor__Removedecal 0 105 Kvtest_ActorRows");
    EXPECT_EQ(line("Ztk3Actor__Chkcolibeforeactor"),
              std::string("script call ") + guard + " Ztk3Actor__Chkcolibeforeactor " + guard + " 100 50 p Kvtest_ActorRows");
}

// The answers the script got back through the slots, and what the rows did to the actor.
TEST_F(TK3ActorRowsScript, TheAnswersReachTheScriptAndTheBodiesActOnTheActor)
{
    RunRows();
    ASSERT_EQ(KvTest::g_iActorRows, KvTest::kActorRows);
    std::map<int, KvTest::SActorRowAnswer> answers;
    for (int i = 0; i < KvTest::g_iActorRows; ++i)
        answers[KvTest::g_aActorRows[i].m_nRow] = KvTest::g_aActorRows[i];
    const struct {
        int row;
        uint32_t word;
    } words[] = {
        {38, 5},      // the type row 37 set
        {58, 0},      // hold animations off after row 57
        {59, 1},      // locked by row 55
        {60, 0},      // no animation
        {62, 0},      {63, 0}, {64, 0},
        {88, 1},      {89, 1},
        {92, 0x13},   // the mask row 91 set
        {94, 1},      {95, 1},
        {98, 0},      // no weapon in sight
        {116, 0},     // the other actor is no known body yet
        {157, 1},     // the guard is a game actor
        {158, 0},     // nobody drags him
        {192, 0},     {206, 0}, {212, 0},
        {205, 1},     // row 204 set it
    };
    for (const auto& w : words)
        EXPECT_EQ(answers[w.row].m_lWord, w.word) << "row " << w.row;
    EXPECT_EQ(answers[41].m_fReal, 80.0f) << "row 36's hitpoints";
    EXPECT_EQ(answers[42].m_fReal, 79.0f) << "after one point of damage";
    EXPECT_EQ(answers[47].m_fReal, 0.0f) << "before row 48";
    EXPECT_EQ(answers[54].m_fReal, 40.0f) << "row 52's need";
    EXPECT_EQ(answers[208].m_fReal, 0.0f);

    // What stays on the actor after the run.
    EXPECT_EQ(m_pGuard->m_eCharacterType, 5);
    EXPECT_EQ(m_pGuard->GetHitpoints(), 79.0f);
    EXPECT_EQ(m_pGuard->m_fTension, 85.0f) << "60 for level 3, plus 25";
    EXPECT_TRUE(m_pGuard->m_bTensionDecay);
    EXPECT_EQ(m_pOsd->m_aiTension[3], 0) << "row 48 registered level 3, row 50 took it away";
    EXPECT_EQ(m_pOsd->m_fTension, 85.0f) << "level 3 was the display's highest";
    EXPECT_EQ(m_pGuard->m_eMood, 7);
    EXPECT_EQ(m_pGuard->m_eBodyPosition, 0) << "rows 142-144 end at normal";
    EXPECT_EQ(m_pGuard->m_nKnownBodies, 1) << "row 117 registered the other";
    EXPECT_NE(m_pGuard->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested, 0u) << "row 34";
    const uint32_t flags = m_pGuard->m_lMFlagsLoadSaveMask;
    for (int bit : {13, 15, 17, 19, 21, 23, 28})
        EXPECT_NE(flags & (1u << bit), 0u) << "bit " << bit;
    EXPECT_EQ(flags & (1u << 6), 0u) << "row 55 locked the upper body, row 61 unlocked it";
    EXPECT_EQ(flags & (1u << 16), 0u) << "row 152 cleared near death";
    EXPECT_EQ(m_pGuard->m_Mask1 & ZActor::kMaskLocked, 0u) << "locked by row 210, unlocked by 211";
    unsigned seer = 0;
    ASSERT_TRUE(m_pService->GetSeer(seer, m_pGuard)) << "row 95 made him a seer again";
    EXPECT_EQ(m_pService->GetVisibleTypes(m_pGuard), 0xFFFFu);
}

}  // namespace
