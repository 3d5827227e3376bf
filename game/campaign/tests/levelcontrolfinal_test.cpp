// The final mission's level control in process: its save with the podium's fields by name, the
// deaths counted to the kill cut, the heartbeat's boost, the podium's trap door, black frame and
// scene change (also on a second ending), the end cut's credits and the struggle to wake at 30
// and 60 frames per second.
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/dvdsync.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/videoplayer.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/credits.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/cameras/tk3camera.h"
#include "host/frametiming.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using L13 = ZTK3LevelControlM13;

// Hands the fixture player's camera controller back (to none) when a test leaves its scope, also
// through a failed assertion, so that teardown never meets a camera that is gone.
struct SFinalCameraLent {
    ZTesker3* m_pPlayer;
    ~SFinalCameraLent() { m_pPlayer->m_pCameraController = nullptr; }
};

class LevelControlFinal : public kvntest::LevelControlMissionTest {
protected:
    void TearDown() override
    {
        FrameTimingResetForTests();
        kvntest::LevelControlMissionTest::TearDown();
    }
    // One frame of `fps` on the test's clock and the console-rate helpers.
    void FrameFinalMission(int fps)
    {
        Step(int32_t(1024 / fps));
        FrameRecord(kCyclesPerSecond / uint64_t(fps));
    }
};

TEST_F(LevelControlFinal, SaveComesBackByteForByteWithThePodiumByName)
{
    kvntest::STestLevelControl<L13> level("LevelControlM13");
    ASSERT_TRUE(level);
    level->m_bFirstFrame = false;
    level->m_bAwake = level->m_bTriggerHumanShield = level->m_bTableMoving = true;
    level->m_fGetUpTime = 12.5f;
    level->m_fHeartBeatBoost = 3.25f;
    level->m_vLastTrackedPos[2] = -1.0f;
    level->m_iKillCount = 13;
    level->m_fKillCutTime = 40.0f;
    ZPodiumController& podium = level->m_PodiumController;
    podium.m_bMoving = podium.m_bTrapDoorClosed = true;
    podium.m_fMoveEndTime = 77777;
    podium.m_vCameraTargetPos[0] = -300.0f;
    podium.m_vCameraFocusPos[1] = 150.0f;
    const std::string bytes = kvntest::LevelControlSave(*level);
    kvntest::STestLevelControl<L13> back("LevelControlM13");
    ASSERT_TRUE(back);
    ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes));
    EXPECT_EQ(kvntest::LevelControlSave(*back), bytes);
    EXPECT_EQ(back->m_PodiumController.m_fMoveEndTime, 77777);
    EXPECT_TRUE(back->m_PodiumController.m_bTrapDoorClosed);
    EXPECT_EQ(back->m_iKillCount, 13);
    EXPECT_FLOAT_EQ(back->m_PodiumController.m_vCameraFocusPos[1], 150.0f);
}

// The final mission's first objective, as the briefing reads it from the texts.
constexpr const char* kFinalMissionTexts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
sys.stdout.write(scenekit.loc_node({'M13': {'MissionObjectives': {'1': {'Type': 'T'}}}}).hex())
)";

TEST_F(LevelControlFinal, TheThirteenthDeathAndEveryLaterOneStartTheKillCut)
{
    kvntest::SKitTexts texts;
    ASSERT_TRUE(texts.Use(kFinalMissionTexts));
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.m_rKillCutReceiver = Object(m_pRoot, "killcut")->GetRef();
    level.Init();
    level.m_fKillCutTime = -1.0f;
    ASSERT_TRUE(level.ObjectiveExists(1, true));
    const unsigned long victim = Object(m_pRoot, "victim")->GetRef();
    for (int death = 1; death <= 14; ++death) {
        kvntest::STestGeom::Log().clear();
        level.CharacterKilled(victim);
        const bool cut = death >= 13;
        EXPECT_EQ(Got("killcut", "cutsequence_startscene"), cut ? 1 : 0) << death;
        EXPECT_EQ(level.m_fKillCutTime, cut ? float(m_pSys->m_FrameTime.secs) / 1024.0f + 5.0f : -1.0f) << death;
        EXPECT_EQ(level.IsObjectiveCompleted(1), cut) << death;
        Step(1024);
    }
    EXPECT_EQ(level.m_iKillCount, 14);
    // A restored count at the top of its range stays there and every death still cuts.
    level.m_iKillCount = INT32_MAX;
    for (int death = 0; death < 2; ++death) {
        kvntest::STestGeom::Log().clear();
        level.CharacterKilled(victim);
        EXPECT_EQ(level.m_iKillCount, INT32_MAX);
        EXPECT_EQ(Got("killcut", "cutsequence_startscene"), 1) << death;
    }
}

// Records where each 3-D sound is started: the geom it hangs on and its point there.
class SHeartSoundFinal : public ZDllSound {
public:
    uint32_t AddSound3d(ZGEOM* geom, int soundIndex, const float*, const float* pos) override
    {
        m_iSound = soundIndex;
        m_pGeom = geom;
        std::copy(pos, pos + 3, m_vPos);
        return 1u;
    }
    int m_iSound = 0;
    ZGEOM* m_pGeom = nullptr;
    float m_vPos[3] = {};
};

TEST_F(LevelControlFinal, TheHeartbeatSoundsWhereThePlayerLies)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    SHeartSoundFinal sound;
    ZDllSound* const oldSound = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_aHeartBeatSound = 23;
    // Away from the origin and turned a quarter round.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    Place(player, 500.0f, 20.0f, -300.0f, turned);
    level.TriggerHeartBeat(2.0f, 60.0f, 10.0f);
    m_pSys->m_pSoundModule = oldSound;
    EXPECT_EQ(sound.m_iSound, 23);
    ASSERT_NE(sound.m_pGeom, nullptr);
    EXPECT_EQ(sound.m_pGeom, player->ParentGroup());
    // The sound module places the point within its geom, as the audibility pass does.
    float heard[3] = {sound.m_vPos[0], sound.m_vPos[1], sound.m_vPos[2]};
    sound.m_pGeom->GetRootPoint(heard);
    float m[9], at[3];
    player->GetRootTM(m, at);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(heard[k], at[k], 1e-3f) << "axis " << k;
}

TEST_F(LevelControlFinal, TheHeartbeatBoostChangesOnlyBelowFourFifthsOfTheHitPoints)
{
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    const struct {
        float m_fMax, m_fHp, m_fBoost;
    } cases[] = {{100.0f, 80.0f, 7.0f}, {100.0f, 100.0f, 7.0f}, {100.0f, 79.0f, 21.0f}, {60.0f, 1.0f, 59.0f},
                 {0.0f, 1.0f, 7.0f}, {-5.0f, 1.0f, 7.0f}};
    for (const auto& c : cases) {
        level.m_fHeartBeatBoost = 7.0f;
        level.TriggerHeartBeat(3.5f, c.m_fMax, c.m_fHp);
        EXPECT_FLOAT_EQ(level.m_fHeartBeatBoost, c.m_fBoost) << c.m_fMax << "/" << c.m_fHp;
        EXPECT_FLOAT_EQ(level.m_fLastHeartBeat, 3.5f);
    }
}

TEST_F(LevelControlFinal, ThePodiumClosesTheTrapDoorGoesBlackAndLoadsTheNextSceneOnEachEnding)
{
    ASSERT_NE(g_pEngineData, nullptr);
    ASSERT_NE(g_pEngineData->m_pScene, nullptr);
    // Either move with the player on the table ends the same way; each plays its own stretch of
    // the table's animation.
    const struct {
        const char* m_pMove;
        int32_t m_iStart, m_iEnd;
    } endings[] = {{"podiumintooven", 100, 200}, {"lowerpodium", 0, 100}};
    for (int ending = 0; ending < 2; ++ending) {
        kvntest::STestLevelControl<L13> holder("LevelControlM13");
        L13& level = *holder;
        level.m_pGeom = Object(m_pRoot, "LevelControl");
        kvntest::STestGeom* table = Object(m_pRoot, "table");
        table->m_bLogIntData = true;
        level.m_rTable = table->GetRef();
        level.m_rTrapDoor = Object(m_pRoot, "trapdoor")->GetRef();
        level.Init();
        level.m_PodiumController.Setup(&level, level.m_rTable, level.m_rTrapDoor);
        kvntest::STestGeom::Log().clear();
        level.Command(Msg(endings[ending].m_pMove), nullptr);
        ZPodiumController& podium = level.m_PodiumController;
        ASSERT_TRUE(podium.m_bMoving && level.m_bTableMoving) << ending;
        const std::string startId = std::to_string(Msg("framestart")), endId = std::to_string(Msg("frameend"));
        std::vector<std::string> sent;
        for (const std::string& line : kvntest::STestGeom::Log())
            if (line.rfind("table:", 0) == 0)
                sent.push_back(line);
        const std::vector<std::string> want = {
            "table:Data(" + startId + ")=" + std::to_string(endings[ending].m_iStart),
            "table:ClassCommand(" + startId + ")",
            "table:Data(" + endId + ")=" + std::to_string(endings[ending].m_iEnd),
            "table:ClassCommand(" + endId + ")",
            "table:ClassCommand(" + std::to_string(Msg("activate")) + ")"};
        EXPECT_EQ(sent, want) << endings[ending].m_pMove;
        const int32_t end = podium.m_fMoveEndTime;
        EXPECT_EQ(end, m_pSys->m_FrameTime.secs + 4096);
        // A second move while this one runs is ignored.
        Step(32);
        level.Command(Msg(endings[1 - ending].m_pMove), nullptr);
        EXPECT_EQ(podium.m_fMoveEndTime, end);
        EXPECT_EQ(Got("table", "activate"), 1);
        m_pSys->SetTime(end - 2560);
        podium.FrameUpdate();
        EXPECT_FALSE(podium.m_bTrapDoorClosed) << "not after the exact tick";
        m_pSys->SetTime(end - 2559);
        podium.FrameUpdate();
        EXPECT_TRUE(podium.m_bTrapDoorClosed);
        EXPECT_EQ(Got("trapdoor", "activate"), 1);
        m_pSys->SetTime(end - 2047);
        const std::string before = g_pEngineData->m_pScene->Name() ? g_pEngineData->m_pScene->Name() : "";
        podium.FrameUpdate();
        EXPECT_TRUE(podium.m_bEndShown) << "the black frame first, on ending " << ending;
        EXPECT_EQ(std::string(g_pEngineData->m_pScene->Name() ? g_pEngineData->m_pScene->Name() : ""), before);
        Step(32);
        podium.FrameUpdate();
        EXPECT_STREQ(g_pEngineData->m_pScene->Name(), "TeskerAshentally") << ending;
        g_pEngineData->m_pScene->Load(before.c_str());
        m_pSys->SetTime(end + 1);
        podium.FrameUpdate();
        EXPECT_FALSE(podium.m_bMoving || level.m_bTableMoving);
    }
}

TEST_F(LevelControlFinal, ARestoredMoveThatEndedLongAgoEndsOnTheNextFrame)
{
    kvntest::STestLevelControl<L13> saved("LevelControlM13");
    ASSERT_TRUE(saved);
    saved->m_bTableMoving = true;
    ZPodiumController& moving = saved->m_PodiumController;
    moving.m_bMoving = moving.m_bTeskerOnTable = true;
    moving.m_bTrapDoorClosed = false;
    // The lowest end time a save can hold: the trap door's and the end's offsets reach below it.
    moving.m_fMoveEndTime = INT32_MIN + 1;
    const std::string bytes = kvntest::LevelControlSave(*saved);
    kvntest::STestLevelControl<L13> back("LevelControlM13");
    ASSERT_TRUE(back);
    ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes));
    back->m_pGeom = Object(m_pRoot, "LevelControl");
    back->m_rTrapDoor = Object(m_pRoot, "trapdoor")->GetRef();
    back->m_PodiumController.m_pOwner = &*back;
    back->m_PodiumController.m_pTrapDoor = Object(m_pRoot, "trapdoor");
    m_pSys->SetTime(1024);
    kvntest::STestGeom::Log().clear();
    back->m_PodiumController.FrameUpdate();
    EXPECT_TRUE(back->m_PodiumController.m_bTrapDoorClosed);
    EXPECT_EQ(Got("trapdoor", "activate"), 1);
    EXPECT_TRUE(back->m_PodiumController.m_bEndShown);
}

TEST_F(LevelControlFinal, TheStruggleDecaysByConsoleFramesAndGainsByConsoleTicks)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    // Three headings, each far from the other two: whichever frames are ticks, each tick sees a turn.
    const float headings[3][9] = {
        {0, 0, 1, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, -1, 0, 1, 0, -1, 0, 0}};
    float wakeSeconds[2] = {};
    for (int rate = 0; rate < 2; ++rate) {
        const int fps = rate ? 60 : 30;
        for (const bool turning : {false, true}) {
            FrameTimingResetForTests();
            FrameRateSet(uint32_t(fps));
            m_pSys->SetTime(1024);
            kvntest::STestLevelControl<L13> holder("LevelControlM13");
            L13& level = *holder;
            Place(player, 0.0f, 0.0f, 0.0f, headings[0]);
            std::copy(headings[0], headings[0] + 3, level.m_vLastTrackedPos);
            player->m_fMaxHealth = 100.0f;
            player->m_fHealth = turning ? 1.0f : 50.0f;
            // No beat due in this second: the boost only decays.
            level.m_fLastHeartBeat = turning ? -10.0f : 1000.0f;
            level.m_fHeartBeatBoost = turning ? 0.0f : 10.0f;
            int frame = 0;
            for (; frame < (turning ? fps * 20 : fps) && !level.m_bAwake; ++frame) {
                FrameFinalMission(fps);
                if (turning)
                    Place(player, 0.0f, 0.0f, 0.0f, headings[(frame + 1) % 3]);
                level.FrameUpdate();
            }
            if (!turning) {
                EXPECT_NEAR(player->m_fHealth, 50.0f * std::pow(0.995f, 30.0f), 0.01f) << fps;
                EXPECT_NEAR(level.m_fHeartBeatBoost, 10.0f * std::pow(0.9f, 30.0f), 0.01f) << fps;
            } else {
                EXPECT_TRUE(level.m_bAwake) << fps;
                wakeSeconds[rate] = float(frame) / float(fps);
            }
        }
    }
    // A turn on every frame counts only on ticks: he wakes after the same time at either rate.
    EXPECT_GT(wakeSeconds[0], 0.0f);
    EXPECT_NEAR(wakeSeconds[1], wakeSeconds[0], 1.5f / 30.0f);
}

TEST_F(LevelControlFinal, ATurnShowsTheHudAboveTwoHitPointsAndWakingGetsUpOnlyOffAMovingPodium)
{
    ZTesker3* player = Player();
    ZOSD* osd = ZOSD::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(osd, nullptr);
    const float straight[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float turned[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    const struct {
        float m_fHp;
        bool m_bPodiumMoving, m_bHud, m_bAwake, m_bGetUp;
    } cases[] = {{2.0f, false, false, false, false},
                 {3.0f, false, true, false, false},
                 {99.0f, false, true, true, true},
                 {99.0f, true, true, true, false}};
    for (const auto& c : cases) {
        FrameTimingResetForTests();
        FrameRateSet(30);
        m_pSys->SetTime(1024);
        kvntest::STestLevelControl<L13> holder("LevelControlM13");
        L13& level = *holder;
        level.m_PodiumController.m_bMoving = c.m_bPodiumMoving;
        level.m_PodiumController.m_bTeskerOnTable = true;
        Place(player, 0.0f, 0.0f, 0.0f, turned);
        std::copy(straight, straight + 3, level.m_vLastTrackedPos);
        player->m_fMaxHealth = 100.0f;
        player->m_fHealth = c.m_fHp;
        player->m_nStateFlags = 0x0001;
        osd->DrawOSD(false, false, false);
        FrameFinalMission(30);
        ASSERT_TRUE(PS2FrameTick());
        level.FrameUpdate();
        EXPECT_EQ(osd->m_bDrawOSD, c.m_bHud) << c.m_fHp << " moving " << c.m_bPodiumMoving;
        EXPECT_EQ(level.m_bAwake, c.m_bAwake) << c.m_fHp << " moving " << c.m_bPodiumMoving;
        // Waking sets the player's awake flag beside what his flags held.
        EXPECT_EQ(player->m_nStateFlags, c.m_bAwake ? 0x2001 : 0x0001) << c.m_fHp;
        EXPECT_EQ(level.m_bGetUpStarted, c.m_bGetUp) << c.m_fHp << " moving " << c.m_bPodiumMoving;
        EXPECT_EQ(level.m_PodiumController.m_bTeskerOnTable, !c.m_bGetUp) << c.m_fHp;
    }
}

TEST_F(LevelControlFinal, AfterGettingUpTheGameSpeedsUpOverFourAndAHalfSeconds)
{
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_bAwake = true;
    const struct {
        int32_t m_iTicksAfter;
        float m_fMultiplier, m_fGetUpTimeAfter;
    } cases[] = {{-4096, 0.3f, 10.0f}, {0, 0.3f, 10.0f}, {2304, 0.65f, 10.0f}, {4700, 1.0f, -10.0f}};
    for (const auto& c : cases) {
        level.m_fGetUpTime = 10.0f;
        m_pSys->Set_TimeMultiplier(0.05f);
        m_pSys->SetTime(10 * 1024 + c.m_iTicksAfter);
        level.FrameUpdate();
        EXPECT_NEAR(m_pSys->Get_TimeMultiplier(), c.m_fMultiplier, 1e-4f) << c.m_iTicksAfter;
        EXPECT_EQ(level.m_fGetUpTime, c.m_fGetUpTimeAfter) << c.m_iTicksAfter;
    }
    // Five seconds on the ramp is over and leaves the speed alone.
    level.m_fGetUpTime = 10.0f;
    m_pSys->Set_TimeMultiplier(0.05f);
    m_pSys->SetTime(15 * 1024);
    level.FrameUpdate();
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 0.05f);
    m_pSys->Set_TimeMultiplier(1.0f);
}

// The end cut is the end movie: started with the level's geom to answer and the scene held
// back while it waits, it answers the level when it ends, which then opens the closing credits.
TEST_F(LevelControlFinal, TheEndCutSequenceOpensTheCreditsOnce)
{
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    kvntest::STestGeom* endCut = Object(m_pRoot, "endcut");
    level.m_rEndCutSequence = endCut->GetRef();
    auto* movie = static_cast<ZVideoPlayer*>(endCut->AddEvent("VideoPlayer"));
    ASSERT_NE(movie, nullptr);
    hosttest::SetEnv("KELVANE_NO_MOVIES", "1");
    ZDVDSync::Release();
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    player->m_bCameraModeSwitchAllowed = true;
    level.Command(Msg("CutEnd"), nullptr);
    EXPECT_EQ(Got("endcut", "CutSequence_StartScene"), 1);
    EXPECT_EQ(Got("endcut", "SetDisableRender"), 1);
    EXPECT_EQ(movie->m_rSender, level.m_pGeom->GetRef());
    EXPECT_TRUE(movie->m_bPendingDisableRender);
    EXPECT_EQ(movie->m_iPendingDisableRender, int32_t(ZVideoPlayer::BEFORE));
    EXPECT_FALSE(player->m_bCameraModeSwitchAllowed) << "no view switch during the end cut";
    EXPECT_FALSE(level.m_bCreditsPending);
    // Without a movie to show it ends on its first frame and answers the level's geom.
    kvntest::STestGeom::Log().clear();
    movie->FrameUpdate();
    EXPECT_EQ(movie->m_eDisableRender, int32_t(ZVideoPlayer::BEFORE));
    EXPECT_EQ(Got("LevelControl", "CutSequence_End"), 1);
    ZDVDSync::Release();
    hosttest::SetEnv("KELVANE_NO_MOVIES", nullptr);
    // The movie's end would otherwise cut the next mission's completing fade short.
    MovieSetLastEndTime(0);
    level.Command(Msg("CutSequence_End"), nullptr);
    EXPECT_TRUE(level.m_bCreditsPending);
    level.m_bAwake = true;
    level.FrameUpdate();
    EXPECT_FALSE(level.m_bCreditsPending);
}

// With the game's menu system: an open window on the TRC layer holds the frame after the base's
// (the first frame's credits wait), and with the closing credits pending it holds the base's
// frame too (its fade stands still); once the window closes the closing credits open.
TEST_F(LevelControlFinal, ABusyMenuHoldsTheFrameAndPendingCreditsEvenTheBase)
{
    kvntest::SMenuWindowDefs defs;
    for (const char* name : {"CreditsMenu", "CreditsEndMenu"})
        defs.Add(name);
    defs.Add("Busy", false, true);
    kvntest::SMenuSystem menus(&defs);
    ASSERT_EQ(defs.m_pGUISystem, menus.Get());
    const struct {
        bool busy, pending;
        bool baseRuns;
        const char* top;  // the window on top after the frame
    } rows[] = {
        {true, true, false, "Busy"},
        {true, false, true, "Busy"},
        {false, true, true, "CreditsMenu"},
        {false, false, true, "CreditsMenu"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "busy " << row.busy << " pending " << row.pending);
        while (menus->OpenWindowCount() > 0)
            menus->CloseWindow(false);
        kvntest::STestLevelControl<L13> holder("LevelControlM13");
        L13& level = *holder;
        level.m_pGeom = Object(m_pRoot, "LevelControl");
        level.m_bAwake = true;
        level.m_bCreditsPending = row.pending;
        level.m_eFadeState = 1;
        level.m_fFadeBlend = 100.0f;
        if (row.busy)
            ASSERT_TRUE(menus->OpenWindow("Busy", true, false));
        ASSERT_EQ(L13::GuiBusy(), row.busy);
        Step(64);
        level.FrameUpdate();
        EXPECT_EQ(level.m_fFadeBlend < 100.0f, row.baseRuns);
        EXPECT_EQ(level.m_bCreditsPending, row.pending && row.busy);
        EXPECT_EQ(level.m_bFirstFrame, row.busy);
        EXPECT_EQ(menus->IsOnStack("CreditsEndMenu"), row.pending && !row.busy);
        ASSERT_NE(menus->GetTopWindow(), nullptr);
        EXPECT_STREQ(menus->GetTopWindow()->GetName(), row.top);
        if (!row.busy)
            continue;
        // The window closes: the next frame does what was held.
        menus->CloseWindow(false);
        Step(64);
        level.FrameUpdate();
        EXPECT_FALSE(level.m_bCreditsPending);
        EXPECT_FALSE(level.m_bFirstFrame);
        EXPECT_EQ(menus->IsOnStack("CreditsEndMenu"), row.pending);
        EXPECT_TRUE(menus->IsOnStack("CreditsMenu"));
    }
}

// The closing credits' sound starts in the tick their window pauses the engine's sound, and the
// menus' list of sounds to play on does not hold it: it is not left paused, but plays on under the
// window (and is not made to loop).
class SCreditsSound : public kvntest::TestSynthSound {
public:
    uint32_t AddSound2d(int sound) override
    {
        m_rStarted = ZDllSound::AddSound2d(sound);
        return m_rStarted;
    }
    uint32_t m_rStarted = 0;
};

TEST_F(LevelControlFinal, TheClosingCreditsSoundPlaysOnUnderTheirPausingWindow)
{
    SCreditsSound sound;
    ZDllSound* const oldSound = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    kvntest::TempDir dir;
    const kvntest::SKitBlock block = kvntest::MakeBlock(dir, {"body", "63"});
    ASSERT_FALSE(block.data.empty());
    sound.InstallSounds(kvntest::CopyBlock(block.data), unsigned(block.data.size()));
    kvntest::SMenuWindowDefs defs;
    defs.Add("CreditsEndMenu")->m_bPauseEngine = true;
    kvntest::SMenuSystem menus(&defs);
    {
        kvntest::STestLevelControl<L13> holder("LevelControlM13");
        L13& level = *holder;
        level.m_pGeom = Object(m_pRoot, "LevelControl");
        level.m_bAwake = true;
        level.m_bFirstFrame = false;
        level.m_bCreditsPending = true;
        level.m_SoundOwner.m_lSet = block.at.at("bodyset");
        Step(64);
        level.FrameUpdate();
        EXPECT_TRUE(menus->IsOnStack("CreditsEndMenu"));
        EXPECT_TRUE(sound.IsPaused()) << "the credits' window pauses the engine's sound";
        ZSoundObject* credits = sound.m_rStarted ? sound.SRefToPtr(sound.m_rStarted) : nullptr;
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->m_iOrigSoundIdx, int(block.at.at("body_62")));
        EXPECT_TRUE(credits->IsPlaying());
        EXPECT_EQ(credits->m_lFlags & ZSoundObject::kPaused, 0u) << "left paused, it would never be heard";
        EXPECT_EQ(credits->m_lFlags & ZSoundObject::kLooping, 0u) << "it plays through to its end";
        level.m_SoundOwner.m_lSet = 0;
    }
    sound.PopScene();
    m_pSys->m_pSoundModule = oldSound;
}

// The struggle at both frame rates: never turning keeps him at 1 hit point with beats about a
// second apart; turning on every tick wakes him exactly at the maximum and starts getting up.
TEST_F(LevelControlFinal, TheStruggleHoldsItsTimingAtThirtyAndSixtyFramesPerSecond)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    const float straight[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float turned[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    for (const int fps : {30, 60}) {
        for (const bool turning : {false, true}) {
            FrameTimingResetForTests();
            FrameRateSet(uint32_t(fps));
            m_pSys->SetTime(1024);
            kvntest::STestLevelControl<L13> holder("LevelControlM13");
            L13& level = *holder;
            level.m_fLastHeartBeat = -10.0f;
            // He lies as he was last tracked: only a turn from there counts.
            Place(player, 0.0f, 0.0f, 0.0f, straight);
            std::copy(straight, straight + 3, level.m_vLastTrackedPos);
            player->m_fMaxHealth = 60.0f;
            player->m_fHealth = 1.0f;
            std::vector<float> beats;
            float last = level.m_fLastHeartBeat;
            int ticks = 0;
            for (int frame = 0; frame < fps * 8 && !level.m_bAwake; ++frame) {
                FrameFinalMission(fps);
                if (turning && PS2FrameTick())
                    Place(player, 0.0f, 0.0f, 0.0f, (++ticks % 2) ? turned : straight);
                level.FrameUpdate();
                if (level.m_fLastHeartBeat != last)
                    beats.push_back(last = level.m_fLastHeartBeat);
            }
            if (!turning) {
                EXPECT_FALSE(level.m_bAwake) << fps;
                EXPECT_FLOAT_EQ(player->m_fHealth, 1.0f) << fps;
                ASSERT_GE(beats.size(), 4u) << fps;
                for (size_t i = 2; i < beats.size(); ++i)
                    EXPECT_NEAR(beats[i] - beats[i - 1], 1.0f - 1.0f / 60.0f, 1.5f / float(fps)) << fps << " beat " << i;
            } else {
                EXPECT_TRUE(level.m_bAwake) << fps;
                EXPECT_FLOAT_EQ(player->m_fHealth, 60.0f) << fps;
                EXPECT_TRUE(level.m_bGetUpStarted) << fps;
                EXPECT_FALSE(level.m_PodiumController.m_bTeskerOnTable);
                // About 5 points a tick less the decay: 59 points need 12 to 14 ticks.
                EXPECT_GE(ticks, 12) << fps;
                EXPECT_LE(ticks, 14) << fps;
            }
        }
    }
}

TEST_F(LevelControlFinal, AMaximumOfNoHitPointsWakesThePlayerAtOnce)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    player->m_fMaxHealth = 0.0f;
    player->m_fHealth = 1.0f;
    // No turn: without a maximum there is no strength to gain, he must not wait for one.
    const float straight[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    Place(player, 0.0f, 0.0f, 0.0f, straight);
    std::copy(straight, straight + 3, level.m_vLastTrackedPos);
    Step(1024);
    level.FrameUpdate();
    EXPECT_TRUE(level.m_bAwake);
    EXPECT_TRUE(std::isfinite(level.m_fHeartBeatBoost));
    EXPECT_TRUE(std::isfinite(player->m_fHealth));
}

// The podium's camera: the move starts it where the player's camera stands, looking along that
// camera's view; every frame before the last two seconds it moves 2 % of the way from the camera
// to its mark beside the player and its focus 2 % of the way to the player; the scene change
// gives back the mode the player had.
TEST_F(LevelControlFinal, ThePodiumsCameraEasesTwoPercentAFrameAndGivesTheModeBackAtTheEnd)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(g_pEngineData->m_pScene, nullptr);
    const float straight[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    Place(player, 100.0f, 0.0f, 0.0f, straight);
    float m[9], root[3];
    player->GetRootTM(m, root);
    ZTK3Camera camera;
    camera.m_pGeom = Object(m_pRoot, "camera");
    Place(camera.m_pGeom, 0.0f, 0.0f, 0.0f, straight);
    camera.m_eCameraModeStack[0] = ZTK3Camera::eConsole;
    player->m_pCameraController = &camera;
    const SFinalCameraLent lent{player};
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.Init();
    level.m_PodiumController.Setup(&level, Object(m_pRoot, "table")->GetRef(), Object(m_pRoot, "trapdoor")->GetRef());
    level.Command(Msg("podiumintooven"), nullptr);
    ZPodiumController& podium = level.m_PodiumController;
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::ePositional));
    EXPECT_EQ(camera.m_eCameraModeStack[1], int(ZTK3Camera::eConsole));
    const float startFocus[3] = {0.0f, 0.0f, 200.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(camera.m_vPositionalPos[k], 0.0f) << k;
        EXPECT_FLOAT_EQ(camera.m_vPositionalFocus[k], startFocus[k]) << k;
        EXPECT_FLOAT_EQ(podium.m_vCameraFocusPos[k], root[k]) << k;
    }
    EXPECT_FLOAT_EQ(podium.m_vCameraTargetPos[0], root[0] - 300.0f);
    EXPECT_FLOAT_EQ(podium.m_vCameraTargetPos[1], root[1] + 300.0f);
    EXPECT_FLOAT_EQ(podium.m_vCameraTargetPos[2], root[2]);
    // The camera geom stands still here: every frame eases from the same place.
    ASSERT_FLOAT_EQ(root[0], 100.0f);
    const float eased[3] = {0.02f * (root[0] - 300.0f), 0.02f * (root[1] + 300.0f), 0.02f * root[2]};
    const float focus[3] = {eased[0] + 0.02f * (root[0] - eased[0]), eased[1] + 0.02f * (root[1] - eased[1]),
                            eased[2] + 200.0f + 0.02f * (root[2] - eased[2] - 200.0f)};
    for (int frame = 0; frame < 8; ++frame) {
        Step(64);
        podium.FrameUpdate();
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(camera.m_vPositionalPos[k], eased[k], 1e-4f) << k;
        EXPECT_NEAR(camera.m_vPositionalFocus[k], focus[k], 1e-4f) << k;
    }
    EXPECT_NEAR(camera.m_vPositionalPos[0], -4.0f, 1e-4f);
    EXPECT_NEAR(camera.m_vPositionalFocus[2], 196.0f - 0.02f * root[2], 1e-3f);
    // The black frame leaves the camera; the scene change pops the podium's mode.
    const std::string before = g_pEngineData->m_pScene->Name() ? g_pEngineData->m_pScene->Name() : "";
    m_pSys->SetTime(podium.m_fMoveEndTime - 2000);
    podium.FrameUpdate();
    EXPECT_NEAR(camera.m_vPositionalPos[0], eased[0], 1e-4f);
    Step(32);
    podium.FrameUpdate();
    EXPECT_STREQ(g_pEngineData->m_pScene->Name(), "TeskerAshentally");
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::eConsole));
    g_pEngineData->m_pScene->Load(before.c_str());
    camera.m_pGeom = nullptr;
}

// The mission's own post filter: the inventory set at priority 2, raised to a full black by the
// end cut, following the player's strength in the struggle (with the game's speed) and dropped
// when he wakes; without the player's post filter nothing of it is touched.
TEST_F(LevelControlFinal, TheMissionsPostFilterTakesPriorityTwoAndTheBlackFrameBlendsFully)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    ZGEOM* filters = Object(m_pRoot, "filters");
    ASSERT_NE(filters->AddEvent("PostFilterCollection"), nullptr);
    auto* set = static_cast<ZPostFilterSetEvent*>(filters->AddEvent("PostFilterSet"));
    ASSERT_NE(set, nullptr);
    g_pEngineData->GetSceneCom()->SetVal("InventoryPFCollection", int(filters->GetRef()), eCOMTypeLong);
    g_pEngineData->GetSceneCom()->SetVal("InventoryPFSet", int(filters->GetRef()), eCOMTypeLong);
    ZTK3Camera camera;
    player->m_pCameraController = &camera;
    const SFinalCameraLent lent{player};
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "with the player's post filter" : "without it");
        ZGEOM* view = Object(m_pRoot, own ? "view" : "bareview");
        if (own)
            ASSERT_NE(view->AddEvent("PostFilter"), nullptr);
        camera.m_pGeom = view;
        kvntest::STestLevelControl<L13> holder("LevelControlM13");
        L13& level = *holder;
        level.m_pGeom = Object(m_pRoot, "LevelControl");
        set->SetPriority(5);
        level.SetupPostFilters();
        ASSERT_EQ(level.m_pOwnPFSet, set);
        EXPECT_EQ(level.m_pOwnPlayerPostFilter != nullptr, own);
        EXPECT_EQ(set->m_Contribution.m_ePriority, 2u);
        set->SetPriority(5);
        set->SetfPriorityBlend(0.25f);
        level.Command(Msg("CutEnd"), nullptr);
        EXPECT_EQ(set->m_Contribution.m_ePriority, own ? 2u : 5u);
        EXPECT_FLOAT_EQ(set->m_Contribution.m_fBlend, own ? 1.0f : 0.25f);
        // The struggle: 1 of 100 hit points and no boost leave the picture 99 % dark.
        FrameTimingResetForTests();
        FrameRateSet(30);
        m_pSys->Set_TimeMultiplier(1.0f);
        level.m_bFirstFrame = false;
        const float straight[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        Place(player, 0.0f, 0.0f, 0.0f, straight);
        std::copy(straight, straight + 3, level.m_vLastTrackedPos);
        player->m_fMaxHealth = 100.0f;
        player->m_fHealth = 1.0f;
        level.m_fLastHeartBeat = float(m_pSys->m_FrameTime.secs) / 1024.0f + 10.0f;
        FrameFinalMission(30);
        level.FrameUpdate();
        EXPECT_FLOAT_EQ(set->m_Contribution.m_fBlend, own ? 0.99f : 0.25f);
        EXPECT_NEAR(m_pSys->Get_TimeMultiplier(), own ? 0.2f + 0.1f * 0.01f : 1.0f, 1e-6f);
        level.Command(Msg("lowerpodium"), nullptr);
        EXPECT_FLOAT_EQ(set->m_Contribution.m_fBlend, own ? 0.0f : 0.25f);
        set->SetfPriorityBlend(0.5f);
        level.m_PodiumController.m_bMoving = false;
        level.WakeUp(5.0f);
        EXPECT_FLOAT_EQ(set->m_Contribution.m_fBlend, own ? 0.0f : 0.5f);
    }
    m_pSys->Set_TimeMultiplier(1.0f);
}

// With the game's menu system: the first frame rolls the credits, hands them the priest, who is
// told when they near their end, and slows the game to a tenth, once; waking closes them.
TEST_F(LevelControlFinal, TheFirstFrameRollsTheCreditsForThePriestAtATenthOfTheSpeed)
{
    kvntest::SMenuWindowDefs defs;
    defs.Add("CreditsMenu");
    auto* credits = new ZTextCredits();
    credits->SetName("CreditsText");
    credits->m_bStartCreditsM13 = true;
    ASSERT_GE(defs.AddGUIBase(credits, ZMenuElements::GUIBASE_Element), 0);
    kvntest::SMenuSystem menus(&defs);
    ZTesker3* player = Player();
    ZOSD* osd = ZOSD::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(osd, nullptr);
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.m_rPriest = Object(m_pRoot, "priest")->GetRef();
    player->m_bCameraModeSwitchAllowed = true;
    player->m_fMaxHealth = 100.0f;
    player->m_fHealth = 1.0f;
    osd->DrawOSD(true, false, true);
    m_pSys->Set_TimeMultiplier(1.0f);
    level.FrameUpdate();
    EXPECT_FALSE(level.m_bFirstFrame);
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 0.1f);
    ASSERT_NE(menus->GetTopWindow(), nullptr);
    EXPECT_STREQ(menus->GetTopWindow()->GetName(), "CreditsMenu");
    EXPECT_FALSE(osd->m_bDrawOSD);
    EXPECT_TRUE(osd->m_bOSDLock);
    EXPECT_TRUE(osd->m_bCrosshairSuppressed);
    EXPECT_FALSE(player->m_bCameraModeSwitchAllowed);
    EXPECT_EQ(credits->m_pEndTarget, level.m_rPriest.m_rRef);
    // A ten-line roll in thirteen rows is near its end at once: the priest hears it once.
    credits->m_Formatted = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj";
    credits->m_iTotal = CreditsLineTable(credits->m_Formatted.c_str(), credits->m_aLines, ZTextLines::kMaxLines, nullptr);
    credits->m_iVisible = 13;
    credits->m_fLineDistance = 20.0f;
    kvntest::STestGeom::Log().clear();
    for (int frame = 0; frame < 3; ++frame)
        credits->Step(1.0f / 30.0f, 0.1f);
    EXPECT_EQ(Got("priest", "CreditsEnd"), 1);
    // Later frames leave the speed to the struggle and the credits alone.
    m_pSys->Set_TimeMultiplier(1.0f);
    Step(64);
    level.FrameUpdate();
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 1.0f);
    EXPECT_EQ(menus->OpenWindowCount(), 1);
    level.m_PodiumController.m_bMoving = true;
    level.WakeUp(3.0f);
    EXPECT_EQ(menus->OpenWindowCount(), 0);
    EXPECT_FALSE(osd->m_bCrosshairSuppressed);
}

// Once awake, a requested human shield starts on the priest, though not while the player still
// lies on the table; the request waits for that.
TEST_F(LevelControlFinal, TheHumanShieldStartsOnThePriestOnlyOffTheTable)
{
    ZTesker3* player = Player();
    ASSERT_NE(player, nullptr);
    ZTK3Actor* priest = Make<ZTK3Actor>(3, "priest");
    ASSERT_NE(priest, nullptr);
    kvntest::STestLevelControl<L13> holder("LevelControlM13");
    L13& level = *holder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.m_rPriest = priest->GetRef();
    level.m_bAwake = true;
    level.Command(Msg("TriggerHumanShield"), nullptr);
    ASSERT_TRUE(level.m_bTriggerHumanShield);
    // The player's movements, as loading him from the scene makes them.
    if (!player->GetMovement(ZTesker3::kMoveOnTable))
        player->CreateMovements();
    ASSERT_NE(player->GetMovement(ZTesker3::kMoveOnTable), nullptr);
    const struct {
        unsigned m_uMovement;
        bool m_bStarts;
    } rows[] = {{ZTesker3::kMoveOnTable, false}, {ZTesker3::kMoveOnTable, false}, {ZTesker3::kMoveStand, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_uMovement);
        player->SetActiveMovement(row.m_uMovement);
        ASSERT_EQ(player->GetActiveMovementType(), row.m_uMovement);
        player->m_pLastStarted = nullptr;
        Step(32);
        level.FrameUpdate();
        EXPECT_EQ(level.m_bTriggerHumanShield, !row.m_bStarts);
        auto* grab = dynamic_cast<ZTeskerActionHumanShield*>(player->m_pLastStarted);
        EXPECT_EQ(grab != nullptr, row.m_bStarts);
        if (grab)
            EXPECT_EQ(grab->Victim(), priest);
    }
}

}  // namespace

