// The level controls of M11, M12 and M13 as scenes hold them (levelcontrolm11to13scene.py): the routine
// factory makes each on its box primitive, every scene reference reaches the member of its name,
// the level runs its frames through the event lists, and save, load and save give the same
// bytes, also when the save is loaded with the scene as the game loads it. M13's scene holds the
// kit's player, who struggles to wake on the table from its first frame, at 30 and 60 fps alike.
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tests/levelcontrolkitscenesupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"
#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every reference a class takes from its scene, by member.
std::vector<kvntest::SLevelControlSceneRef> SceneM11To13References(const std::string& code)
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

class LevelControlM11To13KitScene : public kvntest::LevelControlKitSceneTest {
protected:
    // M13's player is put on the table, as a frame's drawing settles him.
    LevelControlM11To13KitScene() : LevelControlKitSceneTest("levelcontrolm11to13scene.py") { m_bSettleMoved = true; }
    void TearDown() override
    {
        FrameTimingResetForTests();
        kvntest::LevelControlKitSceneTest::TearDown();
    }
};

class FinalMissionKitStruggle : public LevelControlM11To13KitScene {};

TEST_P(LevelControlM11To13KitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    ExpectMissionLevelOfScene(GetParam(), SceneM11To13References(GetParam()));
}

TEST_P(LevelControlM11To13KitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    Frames(40);
    ZTK3LevelControl* level = Level(GetParam());
    ASSERT_NE(level, nullptr);
    ExpectRestoreSavesAgain(level);
}

TEST_P(LevelControlM11To13KitScene, ASaveLoadedWithItsSceneSavesAgainByteForByte)
{
    EXPECT_NE(ExpectReloadSavesAgain(GetParam(), 40), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControlM11To13KitScene, ::testing::Values("M11", "M12", "M13"));

// Lying still on the table he stays at 1 hit point and his heart beats about once a second of game
// time, whether the frames come at 30 or at 60 a second: the beats follow the game clock, the
// strength the console ticks and frames.
TEST_P(FinalMissionKitStruggle, LyingStillHeStaysAtOneHitPointWithBeatsASecondApartAtThirtyAndSixty)
{
    for (const int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        if (fps != 30)
            ASSERT_TRUE(Open(GetParam()));
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(fps));
        auto* level = dynamic_cast<ZTK3LevelControlM13*>(Level(GetParam()));
        ASSERT_NE(level, nullptr);
        ZTesker3* player = m_Game.m_pTesker;
        ASSERT_NE(player, nullptr);
        ASSERT_GT(player->m_fMaxHealth, 1.0f);
        // The table and the priest are in the scene store as long values, for the table movement.
        for (const char* name : {"Table", "Priest"}) {
            const std::string key = std::string("M13") + name;
            const ComValueInfo* value = g_pEngineData->GetSceneCom()->GetpVal(key.c_str(), 0);
            ASSERT_NE(value, nullptr) << key;
            EXPECT_EQ(value->m_pTypeCast->m_eType, eCOMTypeLong) << key;
            int ref = 0;
            EXPECT_GT(g_pEngineData->GetSceneCom()->GetVal(key.c_str(), &ref), 0) << key;
            EXPECT_EQ(static_cast<unsigned long>(static_cast<uint32_t>(ref)), Ref(name)) << key;
        }
        std::vector<float> beats;
        for (int frame = 0; frame < 4 * fps; ++frame) {
            const float last = level->m_fLastHeartBeat;
            FramesAt(1, fps, true);
            if (level->m_fLastHeartBeat != last)
                beats.push_back(level->m_fLastHeartBeat);
        }
        EXPECT_FALSE(level->m_bAwake);
        EXPECT_FLOAT_EQ(player->m_fHealth, 1.0f);
        // The first beat comes with the first frame, then one a second less the 1/60 he holds.
        ASSERT_EQ(beats.size(), 4u);
        EXPECT_LE(beats[0], 1.0f / float(fps) + 1e-4f);
        for (size_t i = 1; i < beats.size(); ++i)
            EXPECT_NEAR(beats[i] - beats[i - 1], 1.0f - 1.0f / player->m_fMaxHealth, 1.5f / float(fps)) << "beat " << i;
    }
}

// Struggling wakes him: the pad's stick pushed left and right in turn (each push a new way for
// the movement code to face him on the table) wakes him within a bounded number of frames, and
// the mouse's swings turn him as well; lying still never does (above).
TEST_P(FinalMissionKitStruggle, PushingTheStickLeftAndRightInTurnWakesHimWithinSecondsOfGameTime)
{
    inputtest::StandardInput input;
    Action::Free();
    Action::Initialize();
    FrameTimingResetForTests();
    FrameRateSet(30);
    auto* level = dynamic_cast<ZTK3LevelControlM13*>(Level(GetParam()));
    ASSERT_NE(level, nullptr);
    ZTesker3* player = m_Game.m_pTesker;
    ASSERT_NE(player, nullptr);
    const bool pad = m_System.m_bGamepadActive != 0;
    m_System.m_bGamepadActive = 1;
    FramesAt(2, 30, true);
    ASSERT_EQ(player->GetActiveMovementType(), ZTesker3::kMoveOnTable);
    int frame = 0;
    constexpr int kLimit = 30 * 60;
    for (; frame < kLimit && !level->m_bAwake; ++frame) {
        // Held a few frames each way, so every console tick sees the other side.
        const float side = (frame / 4) % 2 ? 1.0f : -1.0f;
        input.m_pPad->AnalogSample(0, side, TIMETYPE(m_iTicks));
        FramesAt(1, 30, true);
    }
    input.m_pPad->AnalogSample(0, 0.0f, TIMETYPE(m_iTicks));
    m_System.m_bGamepadActive = pad ? 1 : 0;
    EXPECT_TRUE(level->m_bAwake) << "still asleep after " << frame << " frames at "
                                 << player->m_fHealth << " of " << player->m_fMaxHealth;
    EXPECT_LT(frame, kLimit);
    EXPECT_TRUE(level->m_bGetUpStarted);
    Action::Free();
}

INSTANTIATE_TEST_SUITE_P(Missions, FinalMissionKitStruggle, ::testing::Values("M13"));

}  // namespace
