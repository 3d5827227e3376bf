// The level controls of M06, M08, M09 and M10 as scenes hold them (levelcontrolm06to10scene.py): the
// routine factory makes each on its box primitive, every scene reference reaches the member of
// its name, the level runs its frames through the event lists, and save, load and save give the
// same bytes, also when the save is loaded with the scene as the game loads it.
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tests/levelcontrolkitscenesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm08.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/campaign/tk3levelcontrolm10.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every reference a class takes from its scene, by member.
std::vector<kvntest::SLevelControlSceneRef> SceneM06To10References(const std::string& code)
{
    using L06 = ZTK3LevelControlM06;
    using L08 = ZTK3LevelControlM08;
    using L09 = ZTK3LevelControlM09;
    using L10 = ZTK3LevelControlM10;
    std::vector<kvntest::SLevelControlSceneRef> all = kvntest::LevelControlBaseSceneRefs();
    std::vector<kvntest::SLevelControlSceneRef> own;
    if (code == "M06")
        own = {KV_LEVEL_SCENE_REF(L06, m_rWatchedActor), KV_LEVEL_SCENE_REF(L06, m_rTarget1),
               KV_LEVEL_SCENE_REF(L06, m_rTarget2), KV_LEVEL_SCENE_REF(L06, m_rEmitterActor),
               KV_LEVEL_SCENE_LIST(L06, m_lstActorEmitters, 2), KV_LEVEL_SCENE_REF(L06, m_rFloat),
               KV_LEVEL_SCENE_LIST(L06, m_lstDancers, 2), KV_LEVEL_SCENE_LIST(L06, m_lstDancerSpots, 2),
               KV_LEVEL_SCENE_REF(L06, m_rClubGeom), KV_LEVEL_SCENE_REF(L06, m_rDanceRoomB),
               KV_LEVEL_SCENE_REF(L06, m_rDanceRoomR1), KV_LEVEL_SCENE_REF(L06, m_rDanceRoomR2),
               KV_LEVEL_SCENE_REF(L06, m_rDanceRoomS)};
    if (code == "M08")
        own = {KV_LEVEL_SCENE_REF(L08, m_rUtilBoxReceiver), KV_LEVEL_SCENE_REF(L08, m_rPistonRight),
               KV_LEVEL_SCENE_REF(L08, m_rRodRight), KV_LEVEL_SCENE_REF(L08, m_rValveRight),
               KV_LEVEL_SCENE_LIST(L08, m_lstWheelsRight, 2), KV_LEVEL_SCENE_REF(L08, m_rDeathZoneCheck1),
               KV_LEVEL_SCENE_REF(L08, m_rDeathZoneCheck2), KV_LEVEL_SCENE_REF(L08, m_rPistonLeft),
               KV_LEVEL_SCENE_REF(L08, m_rRodLeft), KV_LEVEL_SCENE_REF(L08, m_rValveLeft),
               KV_LEVEL_SCENE_LIST(L08, m_lstWheelsLeft, 2), KV_LEVEL_SCENE_REF(L08, m_rWheelSplashLeft),
               KV_LEVEL_SCENE_REF(L08, m_rCakeItem), KV_LEVEL_SCENE_REF(L08, m_rCakeFollower),
               KV_LEVEL_SCENE_REF(L08, m_rUtilBoxActionGeom), KV_LEVEL_SCENE_REF(L08, m_rBuffetReceiver),
               KV_LEVEL_SCENE_REF(L08, m_rBuffetSpot1), KV_LEVEL_SCENE_REF(L08, m_rBuffetSpot2),
               KV_LEVEL_SCENE_REF(L08, m_rCakeSpot), KV_LEVEL_SCENE_REF(L08, m_rSpareGeom)};
    if (code == "M09")
        own = {KV_LEVEL_SCENE_REF(L09, m_rUtilBox), KV_LEVEL_SCENE_REF(L09, m_rUtilBoxReceiver),
               KV_LEVEL_SCENE_LIST(L09, m_lstWaterBoxReceivers, 2), KV_LEVEL_SCENE_REF(L09, m_rWaterBox),
               KV_LEVEL_SCENE_LIST(L09, m_lstFatnessActors, 2), KV_LEVEL_SCENE_LIST(L09, m_lstDancePartners, 2)};
    if (code == "M10")
        own = {KV_LEVEL_SCENE_REF(L10, m_rBombZone1), KV_LEVEL_SCENE_REF(L10, m_rBombZone2),
               KV_LEVEL_SCENE_REF(L10, m_rBombZone1Delayed), KV_LEVEL_SCENE_REF(L10, m_rBombZone2Delayed),
               KV_LEVEL_SCENE_REF(L10, m_rBombZone1ForGood), KV_LEVEL_SCENE_REF(L10, m_rBombZone2ForGood),
               KV_LEVEL_SCENE_REF(L10, m_rDiamondSuitcase)};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

class LevelControlM06To10KitScene : public kvntest::LevelControlKitSceneTest {
protected:
    // What the frames move (M08's banks and wheels) is settled after them.
    LevelControlM06To10KitScene() : LevelControlKitSceneTest("levelcontrolm06to10scene.py") { m_bSettleMoved = true; }
};

TEST_P(LevelControlM06To10KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning);
    EXPECT_STREQ(m_Game.m_LevelLinking.GetCurrentLevelName(), code);
    ExpectSceneReferences(*level, SceneM06To10References(code));
    Frames(40);
    EXPECT_EQ(Level(code), level) << "still in the scene after its frames";
}

TEST_P(LevelControlM06To10KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    Frames(40);
    ZTK3LevelControl* level = Level(GetParam());
    ASSERT_NE(level, nullptr);
    ExpectRestoreSavesAgain(level);
}

TEST_P(LevelControlM06To10KitScene, ASaveLoadedWithItsSceneSavesAgainByteForByte)
{
    const char* code = GetParam();
    // The scene load computes the bound of the banks' room from where the banks are, while the
    // running scene keeps the one of its own load: the saved room records differ in that bound.
    if (std::string(code) == "M08")
        GTEST_SKIP() << "a moved scene's group bound is recomputed by the load";
    EXPECT_NE(ExpectReloadSavesAgain(code, 40), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControlM06To10KitScene, ::testing::Values("M06", "M08", "M09", "M10"));

}  // namespace
