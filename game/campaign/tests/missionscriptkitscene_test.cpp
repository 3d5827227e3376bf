// A mission script on a kit mission scene: the "LevelControlM01" scene is loaded in process, its
// routine factory makes the level control on the scene's box primitive, and KVTEST's
// Kvtest_MissionScript, attached to that primitive and run through its import slots, completes
// objective 1 of the level's texts and counts a head shot. The statistics record, in its JSON
// form as Python's json reads it, has one head shot more under "head_shots".
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/textres.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestlevelrows.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm01.h"
#include "host/modjson.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// M01's objective texts: two objectives.
constexpr const char* kKitMissionScriptTexts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
tree = {'M01': {'MissionObjectives': {'1': {'Type': 'T'}, '2': {'Type': 'O'}}}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)";

// The key is the second argument, so one program reads both the counter that should move and the
// one that should not. A missing key prints 0.
constexpr const char* kKitMissionScriptStat = R"(
import json, sys
print(json.loads(sys.argv[1]).get(sys.argv[2], 0))
)";

// Unlike a test that builds its own level control, this fixture lets the loaded scene make it, so
// the game data, scripts and texts must all be in place before the load at the end of SetUp.
class MissionScriptKitScene : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        m_pOldGame = g_pGameData;
        // Set before the scene is loaded: the test expects the level control that the scene makes
        // to be the one this m_Game returns.
        g_pGameData = &m_Game;
        ZMessageResolver::GetResolvers()->ResolveAll();
        const kvntest::SProcessResult r =
            kvntest::RunPython({"-c", kKitMissionScriptTexts, kvntest::FixturePath("scenekit")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<unsigned char> table;
        // Two hex digits make one byte, so "4d30" gives 0x4d and 0x30; a lone last character is
        // left out.
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            table.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        ASSERT_TRUE(m_Texts.SetTable(table.data(), uint32_t(table.size())));
        m_Game.m_LevelLinking.Init(1, "Agent", true);
        m_Game.m_LevelLinking.SetCurrentLevel("M01");
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        // The level's texts in the scene's database, then the scene's load.
        ASSERT_TRUE(OpenKitScene("levelcontrolbasescene.py' M01", "LevelControlM01"));
        ASSERT_NE(g_pEngineData, nullptr);
        // Remembers which database received the texts, so that TearDown restores that one whatever
        // g_pEngineData points at by then.
        m_pTextsHome = g_pEngineData;
        m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
        // The load comes after the texts are swapped in, so whatever the scene creates already
        // finds M01's objectives there.
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        // The script event is attached to a primitive of the scene, so it is deleted before the
        // base class takes the scene down.
        if (m_pScript)
            ZEventBase::Delete(m_pScript);
        m_pScript = nullptr;
        // Null when SetUp stopped before the swap, and then there is nothing to restore.
        if (m_pTextsHome)
            m_pTextsHome->m_pResources = m_pOldTexts;
        // Runs in the middle on purpose: after the script and the texts are released, but while
        // m_Game is still the current game data and the scripts are still attached.
        KitSceneTest::TearDown();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        g_pGameData = m_pOldGame;
        // The record is static and would carry this test's head shots into the next one in the
        // same process.
        std::memset(&ZTK3LevelControl::m_stats, 0, sizeof ZTK3LevelControl::m_stats);
    }
    // Reads one counter as an outside reader of the JSON would see it. Without a tree or text the
    // parser gets {} and the answer is 0; a failed Python run gives -1.
    static int StatInJson(const char* key)
    {
        SModJson* json = StatToJson(ZTK3LevelControl::m_stats);
        char* text = json ? ModJsonSerialize(json, false) : nullptr;
        const kvntest::SProcessResult r = kvntest::RunPython({"-c", kKitMissionScriptStat, text ? text : "{}", key});
        std::free(text);
        ModJsonFree(json);
        return r.exitCode == 0 ? std::atoi(r.out.c_str()) : -1;
    }

    ZTK3GameData m_Game;
    ZGameData* m_pOldGame = nullptr;
    ResourceCollection m_Texts;
    ResourceCollection* m_pOldTexts = nullptr;
    ZEngineDataBase* m_pTextsHome = nullptr;
    bool m_bPcScripts = false;
    ZScriptC* m_pScript = nullptr;
};

TEST_F(MissionScriptKitScene, AScriptOnTheMissionSceneCompletesObjectiveOneAndCountsAHeadShot)
{
    ZGEOM* control = m_pDb->m_pRoot->FindGeom("Mission\\Control");
    ASSERT_NE(control, nullptr);
    // The cast gives null both when the primitive has no such event and when the event is of
    // another class, so the next check covers the two cases.
    auto* level = dynamic_cast<ZTK3LevelControlM01*>(control->FindEvent("LevelControlM01"));
    ASSERT_NE(level, nullptr) << "the scene made its level control";
    ASSERT_EQ(m_Game.GetLevelControl(), level);
    ASSERT_TRUE(m_Game.m_BriefingControl.ObjectiveExists(1, true));
    ASSERT_FALSE(m_Game.m_BriefingControl.IsObjectiveCompleted(1));
    ZTK3LevelControl::m_stats.head_shots = 2;
    ASSERT_EQ(StatInJson("head_shots"), 2);
    // Read before the script runs and compared afterwards, so the test does not depend on the
    // counter's starting value.
    const int hits = StatInJson("shots_hit");

    m_pScript = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    control->AttachEvent(*m_pScript);
    m_pScript->m_pClass = ZScriptC::FindScript("kvtest_missionscript");
    ASSERT_EQ(m_pScript->m_pClass, &KvTest::g_MissionScript);
    // The script's owner is the scene's own primitive, the one that also carries the level
    // control, and not an actor made for the test.
    m_pScript->m_pInfo = ZScriptC::CreateScript(m_pScript->m_pClass, uint32_t(control->GetRef()));
    m_pScript->m_pScheduled = new ZScheduledScript(m_pScript->m_rEvent);
    m_pScript->Init2();
    m_pScript->m_eStatus = 5;
    KvTest::g_iMissionScript = 0;
    // Runs the script body within this call, with no frame loop; the row count checked next shows
    // that it got through its rows.
    m_pScript->SchedUpdate();
    ASSERT_EQ(KvTest::g_iMissionScript, KvTest::kMissionScriptRows);

    EXPECT_TRUE(m_Game.m_BriefingControl.IsObjectiveCompleted(1));
    EXPECT_FALSE(m_Game.m_BriefingControl.IsObjectiveCompleted(2));
    // The 2 stored above plus the script's one head shot.
    EXPECT_EQ(StatInJson("head_shots"), 3);
    EXPECT_EQ(StatInJson("shots_hit"), hits) << "only the head shot counter moved";
}

}  // namespace
