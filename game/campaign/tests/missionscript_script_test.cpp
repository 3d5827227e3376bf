// A mission script's level-control calls in process: KVTEST's Kvtest_MissionScript, through its
// import slots with no call hook in place, completes objective 1 of the level's texts and counts
// a head shot; the briefing has the objective done and the statistics record, in its JSON form
// as Python's json reads it, has one head shot more under "head_shots".
#include "engine/foundation/globalcom.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/textres.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestlevelrows.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/modjson.h"
#include "host/settings.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// M01 has two objectives.
constexpr const char* kMissionScriptTexts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
tree = {'M01': {'MissionObjectives': {'1': {'Type': 'T'}, '2': {'Type': 'O'}}}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)";

// The record's JSON text comes in as the first argument. A record without the key prints 0, and
// text that json cannot parse ends Python with a non-zero exit code, which HeadShotsInJson turns
// into -1.
constexpr const char* kReadHeadShots = R"(
import json, sys
print(json.loads(sys.argv[1]).get('head_shots', 0))
)";

// Swaps process-wide state (the engine's texts, the global store, the script setting) for its own
// and keeps the old values in members, so that TearDown can put them back for the next test.
class MissionScriptCalls : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", kMissionScriptTexts, kvntest::FixturePath("scenekit")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<unsigned char> table;
        // The child prints the table as hex, two digits to a byte: "0a1f" gives 0x0a and 0x1f. The
        // bound i + 1 < size leaves out a lone last character, so substr has a full pair each
        // time.
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            table.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        ASSERT_TRUE(m_Texts.SetTable(table.data(), uint32_t(table.size())));
        m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = nullptr;
        m_Game.m_LevelLinking.Init(1, "Agent", true);
        // The same name as the top key of the text table built above, whose objectives 1 and 2 the
        // test asks for.
        m_Game.m_LevelLinking.SetCurrentLevel("M01");
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
    }
    void TearDown() override
    {
        // Null when the test stopped before it made the event. The event goes first, while the
        // class its m_pClass points at is still attached.
        if (m_pScript)
            ZEventBase::Delete(m_pScript);
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        // m_Texts dies with the fixture, so the engine data must not keep pointing at it.
        g_pEngineData->m_pResources = m_pOldTexts;
        g_pGlobalCom = m_pOldStore;
        TK3ActorTest::TearDown();
    }
    // Takes the static record through StatToJson and the serializer to a real JSON parser, so the
    // key's name is tested along with the value. A null tree or text is read as {} and gives 0; -1
    // means that Python failed.
    static int HeadShotsInJson()
    {
        SModJson* json = StatToJson(ZTK3LevelControl::m_stats);
        char* text = json ? ModJsonSerialize(json, false) : nullptr;
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", kReadHeadShots, text ? text : "{}"});
        std::free(text);
        ModJsonFree(json);
        return r.exitCode == 0 ? std::atoi(r.out.c_str()) : -1;
    }

    ResourceCollection m_Texts;
    ResourceCollection* m_pOldTexts = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
    bool m_bPcScripts = false;
    ZScriptC* m_pScript = nullptr;
};

TEST_F(MissionScriptCalls, AScriptCompletesObjectiveOneAndCountsAHeadShot)
{
    ZTK3Actor* owner = Actor<ZTK3Actor>("mission");
    ASSERT_NE(owner, nullptr);
    kvntest::STestLevelControl<> levelHolder;
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControl& level = *levelHolder;
    ASSERT_EQ(m_Game.GetLevelControl(), &level);
    ASSERT_TRUE(m_Game.m_BriefingControl.ObjectiveExists(1, true));
    ASSERT_FALSE(m_Game.m_BriefingControl.IsObjectiveCompleted(1));
    // Starting from 4 tells a count from a plain store: a script that wrote 1 would miss the 5
    // expected below.
    ZTK3LevelControl::m_stats.head_shots = 4;
    EXPECT_EQ(HeadShotsInJson(), 4);

    m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    owner->AttachEvent(*m_pScript);
    m_pScript->m_pClass = ZScriptC::FindScript("kvtest_missionscript");
    ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_MissionScript);
    m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(owner->GetRef()));
    m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
    m_pScript->Init2();
    m_pScript->m_eStatus = 5;
    // A global counter that outlives a single test, so it is zeroed for the check after
    // SchedUpdate to count this run alone.
    KvTest::g_iMissionScript = 0;
    m_pScript->SchedUpdate();
    ASSERT_EQ(KvTest::g_iMissionScript, KvTest::kMissionScriptRows);

    EXPECT_TRUE(m_Game.m_BriefingControl.IsObjectiveCompleted(1));
    EXPECT_FALSE(m_Game.m_BriefingControl.IsObjectiveCompleted(2));
    EXPECT_EQ(HeadShotsInJson(), 5);
    std::memset(&ZTK3LevelControl::m_stats, 0, sizeof ZTK3LevelControl::m_stats);
}

}  // namespace
