// The level controls of M11, M12 and M13 as scenes hold them (levelcontrol146scene.py): the routine
// factory makes each on its box primitive, every scene reference reaches the member of its name,
// the level runs its frames through the event lists, and save, load and save give the same
// bytes, also when the save is loaded with the scene as the game loads it.
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tests/levelcontrolkitscenesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/campaign/tk3levelcontrolm13.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every reference a class takes from its scene, by member.
std::vector<kvntest::SLevelControlSceneRef> Scene146References(const std::string& code)
{
    using L11 = ZTK3LevelControlM11;
    using L12 = ZTK3LevelControlM12;
    using L13 = ZTK3LevelControlM13;
    std::vector<kvntest::SLevelControlSceneRef> all = kvntest::LevelControlBaseSceneRefs();
    std::vector<kvntest::SLevelControlSceneRef> own;
    if (code == "M11")
        own = {KV_LEVEL_SCENE_LIST(L11, m_lstNoDisarmActors, 2), KV_LEVEL_SCENE_REF(L11, m_rEmitterActor),
               KV_LEVEL_SCENE_REF(L11, m_rArranger),            KV_LEVEL_SCENE_REF(L11, m_rArrangerSwapItem),
               KV_LEVEL_SCENE_REF(L11, m_rArrangerHeldItem),    KV_LEVEL_SCENE_LIST(L11, m_lstEmitters, 2),
               KV_LEVEL_SCENE_LIST(L11, m_lstBurnEmitters, 2),  KV_LEVEL_SCENE_REF(L11, m_rSpitEmitter),
               KV_LEVEL_SCENE_REF(L11, m_rProjectorReelLeft),   KV_LEVEL_SCENE_REF(L11, m_rProjectorReelRight),
               KV_LEVEL_SCENE_REF(L11, m_rWaterBoxReceiver),    KV_LEVEL_SCENE_REF(L11, m_rWaterBox),
               KV_LEVEL_SCENE_REF(L11, m_rLocationMusic1),      KV_LEVEL_SCENE_REF(L11, m_rLocationMusic0),
               KV_LEVEL_SCENE_REF(L11, m_rKaraokeMusic),        KV_LEVEL_SCENE_REF(L11, m_rSpareRef1),
               KV_LEVEL_SCENE_REF(L11, m_rSpareRef2)};
    if (code == "M12")
        own = {KV_LEVEL_SCENE_REF(L12, m_rNoDisarmActor1),  KV_LEVEL_SCENE_REF(L12, m_rNoDisarmActor2),
               KV_LEVEL_SCENE_REF(L12, m_rUncountedVictim), KV_LEVEL_SCENE_REF(L12, m_rRelayGeom),
               KV_LEVEL_SCENE_REF(L12, m_RelayMessageId),   KV_LEVEL_SCENE_REF(L12, m_rThrownWeaponBox),
               KV_LEVEL_SCENE_REF(L12, m_rThrownItemBox1),  KV_LEVEL_SCENE_REF(L12, m_rThrownItemBox2)};
    if (code == "M13")
        own = {KV_LEVEL_SCENE_REF(L13, m_rTable),           KV_LEVEL_SCENE_REF(L13, m_rTrapDoor),
               KV_LEVEL_SCENE_REF(L13, m_rTarget),          KV_LEVEL_SCENE_REF(L13, m_rExtraRef1),
               KV_LEVEL_SCENE_REF(L13, m_rExtraRef2),       KV_LEVEL_SCENE_REF(L13, m_rPriest),
               KV_LEVEL_SCENE_REF(L13, m_rKillCutReceiver), KV_LEVEL_SCENE_REF(L13, m_rEndCutSequence)};
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

class LevelControl146KitScene : public kvntest::LevelControlKitSceneTest {
protected:
    LevelControl146KitScene() : LevelControlKitSceneTest("levelcontrol146scene.py") {}
};

TEST_P(LevelControl146KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    ExpectMissionLevelOfScene(GetParam(), Scene146References(GetParam()));
}

TEST_P(LevelControl146KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    Frames(40);
    ZTK3LevelControl* level = Level(GetParam());
    ASSERT_NE(level, nullptr);
    ExpectRestoreSavesAgain(level);
}

TEST_P(LevelControl146KitScene, ASaveLoadedWithItsSceneSavesAgainByteForByte)
{
    EXPECT_NE(ExpectReloadSavesAgain(GetParam(), 40), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControl146KitScene, ::testing::Values("M11", "M12", "M13"));

}  // namespace
