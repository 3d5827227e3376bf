// The music of the level controls of M00 to M03: their property lists and saves, the decisions
// of M01's deaths, clothes and bomb rules, M02's objectives, exits and drinks, M03's opera cue
// and the ambassador's music across a save, the player unseen while a container is open, and
// a log of every location and stopped callback over locations 0-20 and scripted controller
// states, compared with a committed golden log. The controller is the real one; its state is
// set field by field to script each case.
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/events/action.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm01.h"
#include "engine/render/postfilterdata.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/tests/primtestsupport.h"
#include "engine/render/zpostfilters.h"
#include "game/campaign/tk3levelcontrolm02.h"
#include "game/player/cameras/tk3camera.h"
#include "host/gpu/primcontrolsdl.h"
#include "host/sound/dllsoundsdl.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/campaign/tk3levelcontrolm03.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "host/mods/modcheats.h"
#include "tests/support/testsupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MC = ZMusicController;
using M01 = ZTK3LevelControlM01;
using M02 = ZTK3LevelControlM02;
using M03 = ZTK3LevelControlM03;

// The property list against a table of (member operations or null for the sound set, mask).
struct SMissionEntry {
    const RTP::ZPropertyOps* m_pOps;
    unsigned m_lMask;
};
void ExpectList(const RTP::ZPropertyInfo& info, const std::vector<SMissionEntry>& table)
{
    EXPECT_EQ(info.m_pBase, &ZTK3LevelControl::Info) << info.m_pClassName;
    const RTP::ZPropertyBase* node = info.m_pFirst;
    size_t i = 0;
    for (; node && i < table.size(); node = node->m_pNext, ++i) {
        if (table[i].m_pOps)
            EXPECT_EQ(node->m_pOps, table[i].m_pOps) << info.m_pClassName << " entry " << i + 1;
        EXPECT_EQ(node->m_lMask, table[i].m_lMask) << info.m_pClassName << " entry " << i + 1;
    }
    EXPECT_EQ(i, table.size()) << info.m_pClassName;
    EXPECT_EQ(node, nullptr) << info.m_pClassName << ": " << table.size() << " entries";
}

class LevelControlMissionMusic : public kvntest::LevelControlMissionTest {
protected:
    void SetUp() override
    {
        LevelControlMissionTest::SetUp();
        g_lInvisible = 0;
    }
    void TearDown() override
    {
        g_lInvisible = 0;
        LevelControlMissionTest::TearDown();
    }
    static void Played(MC& music, int id) { ++music.m_aMusic[id].m_iTimesPlayed; }
};

TEST_F(LevelControlMissionMusic, ThePropertyListsAreTheScenesAndTheSavesOrder)
{
    using RTP::kMember;
    constexpr unsigned S = RTP::kSceneStream, V = RTP::kSaveStream;
    ExpectList(M01::Info, {{kMember<&M01::m_bDonKilled>, V},
                           {kMember<&M01::m_bDonAndSonKilled>, V},
                           {kMember<&M01::m_StartItems>, S},
                           {kMember<&M01::m_ExtraItems>, S},
                           {nullptr, S},
                           {kMember<&M01::m_rSecurityDeviceTemplate>, S},
                           {kMember<&M01::m_ContainerAllowedBoxes>, S},
                           {kMember<&M01::m_rUtilBoxListener>, S},
                           {kMember<&M01::m_rWaterSplashParticleSystem>, S}});
    ExpectList(M02::Info, {{kMember<&M02::m_StartItems>, S},          {kMember<&M02::m_ExtraItems>, S},
                           {nullptr, S},                              {kMember<&M02::m_rSecurityDeviceTemplate>, S},
                           {kMember<&M02::m_ContainerAllowedBoxes>, S}, {kMember<&M02::m_rBreathEmitterPool>, S},
                           {kMember<&M02::m_rWaterSplashParticleSystem>, S}, {kMember<&M02::m_rThrowWatchBox>, S},
                           {kMember<&M02::m_rTarget2>, S},            {kMember<&M02::m_rJacuzziListenerA>, S},
                           {kMember<&M02::m_rAphroDrink>, S},         {kMember<&M02::m_rAphroBottle>, S},
                           {kMember<&M02::m_rSpareRef1>, S},          {kMember<&M02::m_rChampagneBottle>, S},
                           {kMember<&M02::m_rChampagneGlass>, S},     {kMember<&M02::m_rDrinkServedListener>, S},
                           {kMember<&M02::m_rUtilBoxListener>, S},    {kMember<&M02::m_rJacuzziListenerB>, S},
                           {kMember<&M02::m_rJacuzziListenerC>, S},   {kMember<&M02::m_rJacuzziListenerD>, S},
                           {kMember<&M02::m_rAphroListener>, S},      {kMember<&M02::m_rExitMarkerA>, S},
                           {kMember<&M02::m_rExitMarkerB>, S},        {kMember<&M02::m_rSpareRef2>, S},
                           {kMember<&M02::m_rAphroPickupListener>, S}, {kMember<&M02::m_rTarget1>, S},
                           {kMember<&M02::m_rSpareRef3>, S},          {kMember<&M02::m_rSpareRef4>, S},
                           {kMember<&M02::m_rHelipadCutScene>, S},    {kMember<&M02::m_rJacuzziExitPoint>, S},
                           {kMember<&M02::m_bTarget1Killed>, V},      {kMember<&M02::m_bTarget2Killed>, V},
                           {kMember<&M02::m_bHasCassette>, V},        {kMember<&M02::m_bHelipadAllowed>, V},
                           {kMember<&M02::m_bAphroDrunk>, V}});
    ExpectList(M03::Info, {{kMember<&M03::m_StartItems>, S},        {kMember<&M03::m_ExtraItems>, S},
                           {nullptr, S},                            {kMember<&M03::m_rSecurityDeviceTemplate>, S},
                           {kMember<&M03::m_ContainerAllowedBoxes>, S}, {kMember<&M03::m_rWaterSplashParticleSystem>, S},
                           {kMember<&M03::m_rChandelier>, S},       {kMember<&M03::m_rPistolDisguise>, S},
                           {kMember<&M03::m_rBombBox1>, S},         {kMember<&M03::m_rBombBox2>, S},
                           {kMember<&M03::m_lstEasterActorsA>, S},  {kMember<&M03::m_lstEasterPropsA>, S},
                           {kMember<&M03::m_lstEasterActorsB>, S},  {kMember<&M03::m_lstEasterPropsB1>, S},
                           {kMember<&M03::m_lstEasterPropsB2>, S},  {kMember<&M03::m_lstEasterPropsB3>, S},
                           {kMember<&M03::m_lstEasterActorsC>, S},  {kMember<&M03::m_lstEasterPropsC>, S},
                           {kMember<&M03::m_rOperaSinger>, S},      {kMember<&M03::m_rAmbassador>, S},
                           {kMember<&M03::m_pCamera>, V},           {kMember<&M03::m_pCameraFlash>, V},
                           {kMember<&M03::m_bIgnoreWeapons>, V},    {kMember<&M03::m_bEasterActive>, V},
                           {kMember<&M03::m_cBombCount>, V}});
    for (const char* code : {"M01", "M02", "M03"}) {
        for (const std::string& name : {std::string("LevelControl") + code, std::string("ZBoxPrimitive_LevelControl") + code}) {
            kvntest::STestLevelControl<ZTK3LevelControl> made(name.c_str());
            ASSERT_TRUE(made) << name;
            EXPECT_STREQ(made->GetProperties().m_pClassName, (std::string("ZTK3LevelControl") + code).c_str());
            EXPECT_STREQ(made->EventName(), name.c_str() + (name[0] == 'Z' ? std::strlen("ZBoxPrimitive_") : 0));
        }
    }
}

TEST_F(LevelControlMissionMusic, SavesComeBackByteForByteWithTheirStatics)
{
    kvntest::STestLevelControl<M01> oneHolder("LevelControlM01");
    M01& one = *oneHolder;
    one.Init();
    one.m_bDonKilled = true;
    g_MusicControllerM01__Event__ChangedClothes_Guard = true;
    kvntest::STestLevelControl<M02> twoHolder("LevelControlM02");
    M02& two = *twoHolder;
    two.Init();
    two.m_bTarget1Killed = two.m_bAphroDrunk = true;
    M02::s_Music_LaserBeamFront = true;
    kvntest::STestLevelControl<M03> threeHolder("LevelControlM03");
    M03& three = *threeHolder;
    three.Init();
    three.m_cBombCount = 2;
    three.m_bIgnoreWeapons = true;
    M03::s_Music_AmbassadorKilled = true;
    struct SCase {
        ZTK3LevelControl* m_pSaved;
        const char* m_pRoutine;
        bool* m_pStatic;   // a saved static: it comes from the save, not from what the program holds
    } const cases[] = {
        {&one, "LevelControlM01", &g_MusicControllerM01__Event__ChangedClothes_Guard},
        {&two, "LevelControlM02", &M02::s_Music_LaserBeamFront},
        {&three, "LevelControlM03", &M03::s_Music_AmbassadorKilled}};
    for (const SCase& c : cases) {
        const char* name = c.m_pSaved->GetProperties().m_pClassName;
        const std::string bytes = kvntest::LevelControlSave(*c.m_pSaved);
        kvntest::STestLevelControl<ZTK3LevelControl> back(c.m_pRoutine);
        ASSERT_TRUE(back) << name;
        *c.m_pStatic = false;
        ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes)) << name;
        EXPECT_TRUE(*c.m_pStatic) << name;
        EXPECT_EQ(kvntest::LevelControlSave(*back), bytes) << name;
    }
}

TEST_F(LevelControlMissionMusic, M01PlaysTheSonsMusicTheClothesMusicOnceAndNoBombMusicInAction)
{
    kvntest::STestLevelControl<M01> levelHolder("LevelControlM01");
    M01& level = *levelHolder;
    level.Init();
    MC& music = level.GetMusicController();
    // The son: 49, never the father's 17; the father after him: both dead.
    Quiet(music);
    level.CharacterKilled(InGroup("DonChileanSon"));
    EXPECT_EQ(Queued(music), 49);
    EXPECT_TRUE(M01::m_bDonSonKilled);
    EXPECT_FALSE(level.m_bDonKilled);
    level.CharacterKilled(InGroup("DonChilean"));
    EXPECT_EQ(Queued(music), 17);
    EXPECT_TRUE(level.m_bDonAndSonKilled);

    // Clothes: each row the bundle put on and the music queued (-1: none).
    level.MusicInit();
    struct SStep {
        const char* m_pBundle;
        int m_iQueued;
    } const steps[] = {{"Worker_Bundle", 11}, {"TVCrew_Bundle", -1}, {"Guard_Bundle", 4}, {"Guard_Bundle", -1},
                       {nullptr, 0},          {"Soldier_Bundle", 4}, {"Soldier_Bundle", 11}, {"Soldier_Bundle", 29},
                       {"Soldier_Bundle", -1}};
    for (const SStep& s : steps) {
        if (!s.m_pBundle) {
            // A fresh mission (nothing played yet) for the soldier's three steps.
            level.MusicInit();
            for (MC::SMusic& row : music.m_aMusic)
                row.m_iTimesPlayed = 0;
            continue;
        }
        Quiet(music);
        level.ClothesMusic(s.m_pBundle);
        EXPECT_EQ(Queued(music), s.m_iQueued) << s.m_pBundle;
        if (s.m_iQueued > 0)
            Played(music, s.m_iQueued);
    }
    // A bomb: 48 after 8 s, but nothing during action music.
    Quiet(music);
    music.m_eMode = MC::eAction;
    level.OnBombPlaced(nullptr);
    EXPECT_EQ(Queued(music), -1);
    music.m_eMode = MC::eLocation;
    level.OnBombPlaced(nullptr);
    EXPECT_EQ(Queued(music), 48);
    EXPECT_EQ(music.m_EventSlot.m_fStartDelay, 8.0f);
    // A cut sequence's end completes the mission.
    level.Command(Msg("cutsequence_end"), nullptr);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);
    // Made again, the son lives (a save does not keep him dead either).
    { kvntest::STestLevelControl<M01> again("LevelControlM01"); }
    EXPECT_FALSE(M01::m_bDonSonKilled);
}

// M01's cello: a sound geom of the scene named by "CelloMusic", with a sound module.
class LevelControlM01Cello : public kvntest::SoundKitSceneTest<kvntest::TK3ActorTest> {
protected:
    void TearDown() override
    {
        g_pEngineData->GetSceneCom()->SetVal("CelloMusic", 0, eCOMTypeGRef);
        SoundKitSceneTest::TearDown();
    }
};

TEST_F(LevelControlM01Cello, WhileTheCelloPlaysClothesQueueNoMusic)
{
    auto* cello = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("Cello", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    cello->m_Sound = Id("sound_b");
    cello->ClassInit();
    g_pEngineData->GetSceneCom()->SetVal("CelloMusic", int(cello->GetRef()), eCOMTypeGRef);
    kvntest::STestLevelControl<M01> levelHolder("LevelControlM01");
    M01& level = *levelHolder;
    level.Init();
    level.Init2();
    ASSERT_EQ(M01::Cello(), cello);
    EXPECT_FALSE(M01::IsCelloPlaying()) << "stopped by the level's start";
    ASSERT_TRUE(cello->Start(0.0f));
    ASSERT_TRUE(M01::IsCelloPlaying());
    MC& music = level.GetMusicController();
    music.m_bEventPending = false;
    level.ClothesMusic("Worker_Bundle");
    EXPECT_FALSE(music.m_bEventPending);
    EXPECT_FALSE(g_MusicControllerM01__Event__ChangedClothes_Worker);
    // Music in event mode stops: the cello may not start; an event entry lets it again.
    music.m_eMode = MC::eEvent;
    M01::MusicCallBackStopped01(music, 11);
    EXPECT_EQ(cello->m_bMayStart, 0);
    EXPECT_FALSE(M01::IsCelloPlaying());
    level.ClothesMusic("Worker_Bundle");
    EXPECT_TRUE(music.m_bEventPending);
    EXPECT_EQ(music.m_EventSlot.m_iMusic, 11);
    MC::SPlayListEntry entry;
    M01::MusicCallBackEvent01(music, &entry, 0);
    EXPECT_EQ(cello->m_bMayStart, 1);
    EXPECT_EQ(entry.m_fStartDelay, 7.0f);
}

TEST_F(LevelControlMissionMusic, M02ExitsAndDrinksFollowTheObjectives)
{
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.m_rExitMarkerA = Object(m_pRoot, "MarkerA")->GetRef();
    level.m_rExitMarkerB = Object(m_pRoot, "MarkerB")->GetRef();
    level.m_rTarget1 = InGroup("Boss");
    level.m_rTarget2 = InGroup("Son");
    level.m_rHelipadCutScene = Object(m_pRoot, "HeliCut")->GetRef();
    level.Init();
    auto* tape = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Item_VHSCassette_01", ZTK3ItemTemplate::kClass, false));
    auto* cassette = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Cassette", ZTK3Item::kClass, false));
    ASSERT_TRUE(tape && cassette);
    cassette->m_rTemplate = tape->GetRef();

    // The pier with two of three goals does nothing; the cut's end before the cut neither.
    level.CharacterKilled(level.m_rTarget1);
    level.CharacterKilled(level.m_rTarget2);
    level.Command(Msg("M02_ExitBoxPier"), nullptr);
    level.Command(Msg("CutSequence_End"), nullptr);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
    EXPECT_EQ(Got("MarkerA", "ActionShow"), 0);
    // The cassette shows the markers; dropped it hides them; picked up again shows them.
    level.TeskerPickupItem(cassette);
    EXPECT_EQ(Got("MarkerA", "ActionShow"), 1);
    EXPECT_EQ(Got("MarkerB", "ActionShow"), 1);
    const int hidden = Got("MarkerA", "ActionHide");
    level.TeskerDropItem(cassette);
    EXPECT_EQ(Got("MarkerA", "ActionHide"), hidden + 1);
    EXPECT_EQ(Got("MarkerB", "ActionShow"), 1);
    level.TeskerPickupItem(cassette);
    EXPECT_EQ(Got("MarkerB", "ActionShow"), 2);
    // The helipad: its cut starts, its end completes the mission.
    level.Command(Msg("M02_ExitBoxHelipad"), nullptr);
    EXPECT_EQ(Got("HeliCut", "CutSequence_StartScene"), 1);
    level.Command(Msg("CutSequence_End"), nullptr);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);
}

// Whether the door route across the two-graph block is open (its exit gate is at 600, 0, 100).
bool M02JacuzziRouteOpen(PF4RunTime::ZData& data)
{
    PF4::ZLocation start = kvntest::NavAt(data, 100, 0, 100), goal = kvntest::NavAt(data, 1100, 0, 100);
    PF4::ZPath path;
    PF4::ZPathRequest request;
    request.m_pStart = &start;
    request.m_pGoal = &goal;
    request.m_pResult = &path;
    request.m_lKeyMask = 0x0004;
    const bool found = data.FindPath(&request);
    if (found)
        data.FreePath(&path);
    return found;
}

// The closed exit is not in the save; the saved crash closes it again after a load.
TEST_F(LevelControlMissionMusic, M02ClosesTheJacuzziExitAgainAfterALoad)
{
    PF4::ZInterface* const before = g_pEngineData->m_pPathFinder;
    ZGEOM* exit = Object(m_pRoot, "JacuzziExit");
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {600, 0, 100};
    exit->SetRootTM(m, at);
    auto played = kvntest::NavRuntimeOf("twograph");
    ASSERT_TRUE(M02JacuzziRouteOpen(*played));
    g_pEngineData->m_pPathFinder = played.get();
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.m_rJacuzziExitPoint = exit->GetRef();
    level.Init();
    level.Command(Msg("M02_JacuzziCrash"), nullptr);
    EXPECT_TRUE(level.m_bJacuzziExitClosed);
    EXPECT_FALSE(M02JacuzziRouteOpen(*played));
    const std::string bytes = kvntest::LevelControlSave(level);
    M02::s_Music_JacuzziCrash = false;
    // Loaded over fresh navigation, the exit is closed again.
    auto loaded = kvntest::NavRuntimeOf("twograph");
    g_pEngineData->m_pPathFinder = loaded.get();
    kvntest::STestLevelControl<M02> backHolder("LevelControlM02");
    M02& back = *backHolder;
    back.m_rJacuzziExitPoint = exit->GetRef();
    ASSERT_TRUE(kvntest::LevelControlLoad(back, bytes));
    EXPECT_TRUE(M02::s_Music_JacuzziCrash);
    EXPECT_TRUE(back.m_bJacuzziExitClosed);
    EXPECT_FALSE(M02JacuzziRouteOpen(*loaded));
    // Without the crash nothing is closed.
    auto calmData = kvntest::NavRuntimeOf("twograph");
    g_pEngineData->m_pPathFinder = calmData.get();
    kvntest::STestLevelControl<M02> calmHolder("LevelControlM02");
    M02& calm = *calmHolder;
    calm.m_rJacuzziExitPoint = exit->GetRef();
    calm.Init();
    kvntest::STestLevelControl<M02> calmBackHolder("LevelControlM02");
    M02& calmBack = *calmBackHolder;
    calmBack.m_rJacuzziExitPoint = exit->GetRef();
    ASSERT_TRUE(kvntest::LevelControlLoad(calmBack, kvntest::LevelControlSave(calm)));
    EXPECT_FALSE(calmBack.m_bJacuzziExitClosed);
    EXPECT_TRUE(M02JacuzziRouteOpen(*calmData));
    g_pEngineData->m_pPathFinder = before;
}

TEST_F(LevelControlMissionMusic, M02APoisonedGlassAnswersHandledAndFalse)
{
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.Init();
    kvntest::STestTesker* hero = Player();
    auto* bottle = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Champagne", ZTK3Item::kClass, false));
    auto* glass = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Glass", ZTK3Item::kClass, false));
    level.m_rChampagneBottle = bottle->GetRef();
    level.m_rChampagneGlass = glass->GetRef();
    // The glass and the drink stand within the player's reach (at his centre).
    float centreMat[9], centre[3];
    hero->GetRootCenter(centreMat, centre);
    const float upright[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    glass->SetRootTM(upright, centre);
    ZAction action;
    action.m_rActionGeom = glass->GetRef();
    bool handled = false;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&action, handled));
    EXPECT_TRUE(handled) << "the glass is the level's, bottle in hand or not";
    ZTK3Item::SetPropertyPoisonInfected(*glass, true);
    handled = false;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&action, handled));
    EXPECT_TRUE(handled);
    // Poured from a poisoned bottle, the glass is poisoned; from a clean one it is not.
    ZTK3Item::SetPropertyPoisonInfected(*glass, false);
    level.Command(Msg("M02_PourChampagne"), nullptr);
    EXPECT_FALSE(glass->IsPoisoned());
    ZTK3Item::SetPropertyPoisonInfected(*bottle, true);
    level.Command(Msg("M02_PourChampagne"), nullptr);
    EXPECT_TRUE(glass->IsPoisoned());

    // The aphrodisiac with neither bottle in hand nor carried: the drink is marked, nothing else.
    auto* drink = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Drink", ZTK3Item::kClass, false));
    auto* aphro = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("AphroBottle", ZTK3Item::kClass, false));
    drink->SetRootTM(upright, centre);
    level.m_rAphroDrink = drink->GetRef();
    level.m_rAphroBottle = aphro->GetRef();
    level.m_rAphroListener = Object(m_pRoot, "AphroListener")->GetRef();
    level.Command(Msg("M02_UseAphrodisiac"), nullptr);
    EXPECT_TRUE(drink->IsAphrodisiac());
    EXPECT_FALSE(level.m_bAphroDrunk);
    EXPECT_EQ(Got("AphroListener", "m02_drinkaphro"), 0);

    // With the bottle in hand a poisoned glass may not be filled, a clean one may.
    level.m_rAphroDrink = 0;
    hero->AttachRHandItem(bottle->GetRef());
    ASSERT_EQ(hero->GetRHandItem(), bottle);
    ASSERT_TRUE(glass->IsPoisoned());
    handled = false;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&action, handled));
    EXPECT_TRUE(handled);
    ZTK3Item::SetPropertyPoisonInfected(*glass, false);
    handled = false;
    EXPECT_TRUE(level.CanTeskerOperateGenericAction(&action, handled));
    EXPECT_TRUE(handled);

    // The aphrodisiac bottle in hand: the player pours it into the drink, and the drink is gone.
    level.m_rAphroDrink = drink->GetRef();
    hero->AttachRHandItem(aphro->GetRef());
    hero->m_pLastStarted = nullptr;
    level.Command(Msg("M02_UseAphrodisiac"), nullptr);
    auto* pour = dynamic_cast<ZTeskerActionPoisonBottle*>(hero->m_pLastStarted);
    ASSERT_NE(pour, nullptr) << "the pour started";
    EXPECT_EQ(pour->m_pTarget, drink);
    EXPECT_TRUE(level.m_bAphroDrunk);
    EXPECT_EQ(Got("AphroListener", "m02_drinkaphro"), 1);
}

// The drink and the glass count only for a player whose box (90 by 40 by 90 about his centre)
// meets theirs (their size, 20 higher): out of reach the level leaves the action to the player.
TEST_F(LevelControlMissionMusic, M02DrinkActionsCountOnlyWithinThePlayersReach)
{
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.Init();
    kvntest::STestTesker* hero = Player();
    auto* bottle = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Champagne", ZTK3Item::kClass, false));
    auto* aphro = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("AphroBottle", ZTK3Item::kClass, false));
    auto* glass = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Glass", ZTK3Item::kClass, false));
    auto* drink = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Drink", ZTK3Item::kClass, false));
    level.m_rChampagneBottle = bottle->GetRef();
    level.m_rAphroBottle = aphro->GetRef();
    level.m_rChampagneGlass = glass->GetRef();
    level.m_rAphroDrink = drink->GetRef();
    hero->AttachRHandItem(bottle->GetRef());
    bottle->m_rOwner = hero->GetRef();
    ASSERT_EQ(hero->GetRHandItem(), bottle);
    ASSERT_EQ(bottle->GetItemOwner(), hero);
    float m[9], centre[3];
    hero->GetRootCenter(m, centre);
    struct SCase {
        const char* m_pWhat;
        float m_fAway;   // along x from the player's centre
        bool m_bCounts;
    } const cases[] = {{"beside him", 30.0f, true}, {"just out of reach", 60.0f, false}, {"far off", 1000.0f, false}};
    for (ZTK3Item* target : {glass, drink}) {
        for (const SCase& c : cases) {
            const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            const float at[3] = {centre[0] + c.m_fAway, centre[1], centre[2]};
            target->SetRootTM(identity, at);
            ZAction action;
            action.m_rActionGeom = target->GetRef();
            bool handled = !c.m_bCounts;
            EXPECT_EQ(level.CanTeskerOperateGenericAction(&action, handled), c.m_bCounts)
                << target->GetName() << " " << c.m_pWhat;
            EXPECT_EQ(handled, c.m_bCounts) << target->GetName() << " " << c.m_pWhat;
        }
    }
}

// "msgBalconyJump" starts the player's balcony jump without a balcony: the jump is queued.
TEST_F(LevelControlMissionMusic, M02BalconyMessageStartsThePlayersJump)
{
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.Init();
    kvntest::STestTesker* hero = Player();
    hero->m_pLastStarted = nullptr;
    level.Command(Msg("msgBalconyJump"), nullptr);
    auto* jump = dynamic_cast<ZTeskerActionBalconyJump*>(hero->m_pLastStarted);
    ASSERT_NE(jump, nullptr) << "the jump started";
    EXPECT_EQ(jump->m_pTarget, nullptr);
    EXPECT_TRUE(jump->m_bInPlace);
    EXPECT_TRUE(hero->CheckActionQueueForId(ZTeskerActionBalconyJump::kId));
}

// The mission's start gives the player's camera filter the first post filter of the scene's
// collection "M02PFCollection".
TEST_F(LevelControlMissionMusic, M02StartsWithTheCollectionsFirstPostFilterOnThePlayersCamera)
{
    // A desktop render module with the kit's prim buffer, lent for the test.
    struct SLentRender {
        ZRenderBaseDll* before = g_pRenderDll;
        ZRenderBaseDll* module = new ZRenderBaseDll();
        ~SLentRender()
        {
            g_pRenderDll = before;
            delete module;
        }
    } lent;
    ZPrimControlSDL* store = new ZPrimControlSDL();
    lent.module->m_pPrimControl = store;
    g_pRenderDll = lent.module;
    const std::string& file = kvntest::KitSamplePrims().data;
    auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
    std::memcpy(block, file.data(), file.size());
    const unsigned used = lent.module->CompactPrimBuffer(block, unsigned(file.size()));
    ASSERT_TRUE(lent.module->InstallPrimBuffer(block, used + kPrimRunTimeArea));
    uint32_t handles[2] = {};
    for (uint32_t& handle : handles) {
        ZPostFilterData record;
        record.SetNone();
        record.m_fLastAmount = float(&handle - handles) + 0.5f;  // two records, two handles
        handle = store->AddPrimDataUnique(&record, sizeof record, true);
    }
    ASSERT_NE(handles[0], handles[1]);
    ZGEOM* holder = Object(m_pRoot, "Filters");
    auto* collection = static_cast<ZPostFilterCollectionEvent*>(holder->AddEvent("PostFilterCollection"));
    ASSERT_NE(collection, nullptr);
    for (uint32_t handle : handles)
        collection->m_List.Add(handle);
    g_pEngineData->GetSceneCom()->SetVal("M02PFCollection", int(holder->GetRef()), eCOMTypeGRef);
    kvntest::STestTesker* hero = Player();
    ZTK3Camera camera;
    camera.m_pGeom = Object(m_pRoot, "View");
    auto* filter = static_cast<ZPostFilterEvent*>(camera.m_pGeom->AddEvent("PostFilter"));
    ASSERT_NE(filter, nullptr);
    hero->m_pCameraController = &camera;
    kvntest::STestLevelControl<M02> levelHolder("LevelControlM02");
    M02& level = *levelHolder;
    level.Init();
    level.Init2();
    EXPECT_NE(filter->m_pData, nullptr);
    EXPECT_EQ(filter->m_pData, PostFilterDataOfPrim(handles[0]));
    hero->m_pCameraController = nullptr;
    g_pEngineData->GetSceneCom()->SetVal("M02PFCollection", 0, eCOMTypeGRef);
}

TEST_F(LevelControlMissionMusic, M03OperaCueAndTheAmbassadorsMusicAcrossASave)
{
    kvntest::STestLevelControl<M03> levelHolder("LevelControlM03");
    M03& level = *levelHolder;
    level.m_pGeom = Object(m_pRoot, "LevelControl");
    level.Init();
    MC& music = level.GetMusicController();
    const unsigned long singer = InGroup("Singer");
    struct SOpera {
        uint8_t m_cFlag;
        uint8_t m_aPad[7];
        uint64_t m_rSinger;
        uint64_t m_rReceiver;
    };
    static_assert(sizeof(SOpera) == 24, "the message's engine layout");
    // Flag 0: 19 only; the singer and the action switch stay.
    Quiet(music);
    SOpera opera{0, {}, singer, 0};
    level.Command(Msg("m03_startoperamusic"), &opera);
    EXPECT_EQ(Queued(music), 19);
    EXPECT_EQ(music.m_EventSlot.m_lFlags & 0x3FFFFu, (MC::kSoundFlag100 & ~0x30000u) | 0x28238u);
    EXPECT_EQ(level.m_rOperaSinger, 0u);
    EXPECT_FALSE(music.m_bActionPrevented);
    // Flag 1: 21, the singer from the message, no action music.
    Quiet(music);
    opera.m_cFlag = 1;
    level.Command(Msg("m03_startoperamusic"), &opera);
    EXPECT_EQ(Queued(music), 21);
    EXPECT_EQ(level.m_rOperaSinger, singer);
    EXPECT_TRUE(music.m_bActionPrevented);

    // The ambassador dies during 21: nothing; a save then; the restored statics queue 4 when 21 stops.
    level.m_rAmbassador = InGroup("Ambassador");
    music.m_CurrentEntry.m_iMusic = 21;
    Quiet(music);
    level.CharacterKilled(level.m_rAmbassador);
    EXPECT_EQ(Queued(music), -1);
    const std::string bytes = kvntest::LevelControlSave(level);
    kvntest::STestLevelControl<M03> backHolder("LevelControlM03");
    M03& back = *backHolder;
    M03::s_Music_AmbassadorKilled = M03::s_Music_AmbZoneStarted = false;
    ASSERT_TRUE(kvntest::LevelControlLoad(back, bytes));
    MC& later = back.GetMusicController();
    Quiet(later);
    M03::MusicCallBackStopped03(later, 21);
    EXPECT_EQ(Queued(later), 4);
    EXPECT_TRUE(later.m_EventSlot.m_lFlags & 0x40000u);
    EXPECT_FALSE(later.m_bActionPrevented);
    Quiet(later);
    M03::MusicCallBackStopped03(later, 22);
    EXPECT_EQ(Queued(later), -1) << "once";
}

TEST_F(LevelControlMissionMusic, M03AnOpenContainerHidesThePlayerUntilItClosesOrTheSceneEnds)
{
    kvntest::STestLevelControl<M03> levelHolder("LevelControlM03");
    M03& level = *levelHolder;
    level.Init();
    level.Command(Msg("ContainerOpen"), nullptr);
    EXPECT_EQ(g_lInvisible, 1);
    level.Command(Msg("ContainerClose"), nullptr);
    EXPECT_EQ(g_lInvisible, 0);
    level.Command(Msg("ContainerOpen"), nullptr);
    level.End();
    EXPECT_EQ(g_lInvisible, 0) << "a scene left with a container open";
    // The escape cut's end completes the mission.
    level.Command(Msg("evM03_EscapeCutEnd"), nullptr);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);
}

// One line per callback call: the class, the state, the argument, the answer and what the
// controller holds after it: the queue, the current entry (volume, mix target, flags, fade-out)
// and the cello's may-start flag.
std::string Describe(const MC& music)
{
    std::ostringstream out;
    out << kvntest::DescribeMusicQueue(music, false);
    out << " cur=" << music.m_CurrentEntry.m_fVolume << "/" << music.m_CurrentEntry.m_fMixTarget << "/" << std::hex
        << music.m_CurrentEntry.m_lFlags << std::dec << "/fo" << music.m_CurrentEntry.m_fFadeOut
        << " prevent=" << music.m_bActionPrevented;
    const ZSNDOBJ* cello = M01::Cello();
    out << " cello=" << (cello ? int(cello->m_bMayStart) : -1);
    return out.str();
}

// The golden log's table: the four classes' location and stopped callbacks in scripted states of
// the controller, with the scene's cello `cello` (M01's "CelloMusic"); the same table with and
// without a sound module.
std::string MusicCallbacksLog(ZSNDOBJ* cello)
{
    struct SState : kvntest::SMusicCallbackState {
        bool m_bPlayedBefore;   // every music id has played once
        bool m_bDeaths;         // the mission's deaths and alarms have happened
    } const states[] = {
        {{"quiet", MC::eLocation, false, 0}, false, false},  {{"loc4", MC::eLocation, true, 4}, false, false},
        {{"action", MC::eAction, true, 58}, true, false},    {{"event21", MC::eEvent, true, 21}, false, true},
        {{"opera19", MC::eLocation, true, 19}, true, true},  {{"idle", MC::eIdle, false, 22}, true, true},
    };
    std::ostringstream log;
    for (const SState& st : states) {
        auto prepare = [&](ZTK3LevelControl& level) -> MC& {
            MC& music = level.GetMusicController();
            st.Apply(music);
            music.m_bActionPrevented = false;
            for (MC::SMusic& row : music.m_aMusic)
                row.m_iTimesPlayed = st.m_bPlayedBefore ? 1 : 0;
            M01::m_bDonSonKilled = st.m_bDeaths;
            M02::s_Music_FirstTimeInFilmRoom = !st.m_bDeaths;
            M02::s_Music_PornBossKilled = M02::s_Music_JacuzziCrash = st.m_bDeaths;
            M02::s_Music_AlarmOn = !st.m_bDeaths;
            M02::s_Music_LaserBeamFront = st.m_bDeaths;
            M03::s_Music_OperaSingerKilled = M03::s_Music_AmbassadorKilled = st.m_bDeaths;
            M03::s_Music_AmbZoneStarted = M03::s_Music_ApocalypseStarted = false;
            g_MusicControllerM01__Event__DonRoom = false;
            cello->m_bMayStart = 1;
            return music;
        };
        kvntest::STestLevelControl<ZTK3LevelControlM00> m00Holder("LevelControlM00");
        ZTK3LevelControlM00& m00 = *m00Holder;
        kvntest::STestLevelControl<M01> m01Holder("LevelControlM01");
        M01& m01 = *m01Holder;
        kvntest::STestLevelControl<M02> m02Holder("LevelControlM02");
        M02& m02 = *m02Holder;
        kvntest::STestLevelControl<M03> m03Holder("LevelControlM03");
        M03& m03 = *m03Holder;
        const kvntest::SMusicCallbackClass classes[] = {
            {"M00", &m00, &ZTK3LevelControlM00::MusicCallBackLocation00, &ZTK3LevelControlM00::MusicCallBackStopped00},
            {"M01", &m01, &M01::MusicCallBackLocation01, &M01::MusicCallBackStopped01},
            {"M02", &m02, &M02::MusicCallBackLocation02, &M02::MusicCallBackStopped02},
            {"M03", &m03, &M03::MusicCallBackLocation03, &M03::MusicCallBackStopped03},
        };
        for (const kvntest::SMusicCallbackClass& c : classes)
            kvntest::LogMusicCallbacks(
                log, std::string(c.m_pCode) + " " + st.m_pName, [&](unsigned) -> MC& { return prepare(*c.m_pLevel); },
                Describe, c.m_pfnLocation, c.m_pfnStopped, {4, 9, 19, 21, 22, 35, 60});
    }
    return log.str();
}

// A sound geom that plays nothing, named by the scene value "CelloMusic" while it lives.
ZSNDOBJ* MakeCello(ZROOM* root)
{
    auto* cello = static_cast<ZSNDOBJ*>(root->CreateGeom("Cello", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    g_pEngineData->GetSceneCom()->SetVal("CelloMusic", int(cello->GetRef()), eCOMTypeGRef);
    return cello;
}

TEST_F(LevelControlMissionMusic, TheCallbacksDecisionsMatchTheGoldenLog)
{
    ZSNDOBJ* cello = MakeCello(m_pRoot);
    const std::string log = MusicCallbacksLog(cello);
    g_pEngineData->GetSceneCom()->SetVal("CelloMusic", 0, eCOMTypeGRef);
    kvntest::ExpectGoldenLog(log, "campaign/levelcontrolmusic.log");
}

// The same table with the desktop sound module up (its mixer on SDL's audio, the tests' dummy
// driver): the controller takes its music from the module, and every decision is the same.
class LevelControlMissionMusicWithSound
    : public kvntest::SoundKitSceneTest<kvntest::LevelControlMissionTest, ZDllSoundSDL> {
protected:
    void TearDown() override
    {
        g_pEngineData->GetSceneCom()->SetVal("CelloMusic", 0, eCOMTypeGRef);
        SoundKitSceneTest::TearDown();
    }
};

TEST_F(LevelControlMissionMusicWithSound, TheCallbacksDecisionsMatchTheGoldenLog)
{
    ASSERT_NE(Audio::Module(), nullptr);
    const std::string log = MusicCallbacksLog(MakeCello(m_pRoot));
    if (std::getenv("KELVANE_UPDATE_TRACE"))
        GTEST_SKIP() << "the golden log is written by the run without a sound module";
    kvntest::ExpectGoldenLog(log, "campaign/levelcontrolmusic.log");
}

}  // namespace
