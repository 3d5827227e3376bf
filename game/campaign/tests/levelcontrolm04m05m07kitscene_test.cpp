// The level controls of M04, M05 and M07 as scenes hold them (levelcontrolm04m05m07scene.py): the
// routine factory makes each on its box primitive when the scene loads, every scene reference
// reaches the member of its name in the class's own order, the level runs its start and frames
// through the event lists, save, load and save give the same bytes (also with M04's obstacle and
// flags and M05's burning set), and two runs of a scene give the same trace.
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tests/levelcontrolkitscenesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm07.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every reference a class takes from its scene, by member, with the number of objects the kit
// names for a list.
std::vector<kvntest::SLevelControlSceneRef> SceneM04M05M07Refs(const std::string& code)
{
    using M04 = ZTK3LevelControlM04;
    using M05 = ZTK3LevelControlM05;
    std::vector<kvntest::SLevelControlSceneRef> all = kvntest::LevelControlBaseSceneRefs();
    std::vector<kvntest::SLevelControlSceneRef> own;
    if (code == "M04")
        own = {KV_LEVEL_SCENE_LIST(M04, m_lstTargets, 3), KV_LEVEL_SCENE_REF(M04, m_rAdmissionReceiver),
               KV_LEVEL_SCENE_REF(M04, m_rKeycardReceiver), KV_LEVEL_SCENE_REF(M04, m_rAgent),
               KV_LEVEL_SCENE_LIST(M04, m_lstTargetPhotos, 3), KV_LEVEL_SCENE_REF(M04, m_rWarden),
               KV_LEVEL_SCENE_REF(M04, m_rBed), KV_LEVEL_SCENE_REF(M04, m_rCellDoor),
               KV_LEVEL_SCENE_REF(M04, m_rElevatorDoor), KV_LEVEL_SCENE_REF(M04, m_rBedSpline),
               KV_LEVEL_SCENE_REF(M04, m_rGlobe), KV_LEVEL_SCENE_REF(M04, m_rDropWeight),
               KV_LEVEL_SCENE_REF(M04, m_rExitBox), KV_LEVEL_SCENE_REF(M04, m_rLockerBox),
               KV_LEVEL_SCENE_REF(M04, m_rGasValve), KV_LEVEL_SCENE_REF(M04, m_rPaperPickupReceiver),
               KV_LEVEL_SCENE_REF(M04, m_rPhone), KV_LEVEL_SCENE_REF(M04, m_rGasSound),
               KV_LEVEL_SCENE_LIST(M04, m_lstBodyguardDisguises, 2),
               KV_LEVEL_SCENE_LIST(M04, m_lstPatientDisguises, 2), KV_LEVEL_SCENE_LIST(M04, m_lstGuardDisguises, 2),
               KV_LEVEL_SCENE_LIST(M04, m_lstWardenDisguises, 2),
               KV_LEVEL_SCENE_LIST(M04, m_lstTherapistDisguises, 2)};
    if (code == "M05")
        own = {KV_LEVEL_SCENE_LIST(M05, m_lstBurnEmitters, 2), KV_LEVEL_SCENE_LIST(M05, m_lstGasolineEmitters, 2),
               KV_LEVEL_SCENE_LIST(M05, m_lstFireEmitters, 2), KV_LEVEL_SCENE_REF(M05, m_rBackupCaller1),
               KV_LEVEL_SCENE_REF(M05, m_rBackupCaller2), KV_LEVEL_SCENE_REF(M05, m_rSpareRef1),
               KV_LEVEL_SCENE_REF(M05, m_rTarget), KV_LEVEL_SCENE_REF(M05, m_rWife),
               KV_LEVEL_SCENE_REF(M05, m_rBurntWifeModel), KV_LEVEL_SCENE_REF(M05, m_rBBQFire),
               KV_LEVEL_SCENE_REF(M05, m_rGarageDoor), KV_LEVEL_SCENE_REF(M05, m_rGarageActionGeom),
               KV_LEVEL_SCENE_REF(M05, m_rSpareRef2), KV_LEVEL_SCENE_REF(M05, m_rCameraItem),
               KV_LEVEL_SCENE_REF(M05, m_rCameraFlash), KV_LEVEL_SCENE_REF(M05, m_rDartsWeapon),
               KV_LEVEL_SCENE_REF(M05, m_rDartsInventoryItem), KV_LEVEL_SCENE_REF(M05, m_rGarageMovingGeom),
               KV_LEVEL_SCENE_REF(M05, m_rGarageNavBox)};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

class LevelControlM04M05M07KitScene : public kvntest::LevelControlKitSceneTest {
protected:
    LevelControlM04M05M07KitScene() : LevelControlKitSceneTest("levelcontrolm04m05m07scene.py") {}
    // The level's event state and main members, then the scene's whole save image.
    std::string Trace(const char* code)
    {
        ZTK3LevelControl* level = Level(code);
        if (!level)
            return "no level control";
        std::string out = std::string(level->EventName()) + " status " + std::to_string(level->m_eStatus) + " fade " +
                          std::to_string(level->m_eFadeState);
        if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level))
            out += " main " + std::to_string(m04->GetMainTargetNumber()) + " agent " + std::to_string(m04->m_eAgentState);
        if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level))
            out += " garage " + std::to_string(m05->m_eGarageState);
        const kvntest::SImage image = Save();
        return out + "\n" + Data(image.data) + image.control;
    }
};

TEST_P(LevelControlM04M05M07KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning) << "Init, Init2 and PostInit2 ran";
    // M07 is not a level of the campaign's table: the single-scene run has no current level.
    const char* current = m_Game.m_LevelLinking.GetCurrentLevelName();
    EXPECT_STREQ(current ? current : "none", std::string(code) == "M07" ? "none" : code);
    EXPECT_EQ(level->m_StartItems.Count(), 0);
    ExpectSceneReferences(*level, SceneM04M05M07Refs(code));
    // M04's start drew its main target among the three and numbered the targets.
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        ASSERT_GE(m04->GetMainTargetNumber(), 0);
        EXPECT_EQ(m04->m_arTargets[1], m04->m_rMainTarget);
        EXPECT_NE(m04->m_rOptTarget1, m04->m_rOptTarget2);
        EXPECT_NE(m04->m_rDropWeightAction, 0u) << "the start adds the context actions";
        EXPECT_NE(m04->m_rGasAction, 0u);
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level)) {
        EXPECT_EQ(m05->m_arTargets[0], m05->m_rTarget);
        EXPECT_NE(m05->m_rGarageAction, 0u);
    }
}

TEST_P(LevelControlM04M05M07KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    Frames(20);
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        // The agent sedated and taken away: the obstacle is saved with the flags and statics.
        Send(*m04, "m04_talktoagent");
        m04->m_eAgentState = ZTK3LevelControlM04::eAFakeDeath;
        ZTK3LevelControlM04::s_Music_M04_TargetsKilled = 2;
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level)) {
        // The burning's clock past its ends (no emitter is set off).
        m05->m_bBurning = true;
        m05->m_fBurnTickInterval = 0.75f;
        m05->m_fNextBurnTick = 1.5f;
        m05->m_bNecklaceTaken = true;
    }
    Frames(20);
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        ASSERT_NE(m04->m_pObstacle, nullptr);
        ASSERT_EQ(m04->m_eAgentState, ZTK3LevelControlM04::eAInTheMorgue);
    }
    // M05's garage door moves every frame: the moved-object queue is worked off before the image
    // is taken (a queued object's mark is no state a restore brings back).
    EngineGeomControl.UpdateMovedGeoms();
    ExpectRestoreSavesAgain(level);
}

TEST_P(LevelControlM04M05M07KitScene, TwoRunsOfTheSceneGiveTheSameTrace)
{
    const char* code = GetParam();
    Frames(60);
    const std::string first = Trace(code);
    ASSERT_TRUE(Open(code));
    Frames(60);
    const std::string second = Trace(code);
    EXPECT_TRUE(second == first) << first.substr(0, 120) << "\n" << second.substr(0, 120);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControlM04M05M07KitScene, ::testing::Values("M04", "M05", "M07"));

}  // namespace
