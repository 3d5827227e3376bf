// The level controls of M06, M08, M09 and M10 in process: their saves (statics by name, M10's
// time stamps as seconds), M06's walkie, briefcase, clothes, view, dance and dancer rules and its
// bounded speech name, M08's wheels against a numpy model of their formulas, its banks, splashes,
// gang and pictures music and the cake follower across two levels, M09's water-box poll, dance
// invitation and "Fatness", M10's sheik, keycards and bomb containers, and a log of every
// location and stopped callback of the four classes over locations 0-20 and scripted controller
// states, compared with a committed golden log. The music controller is the real one.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/events/action.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm08.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/campaign/tk3levelcontrolm10.h"
#include "game/gui/hud/osd.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// An item that notes whether its pick-up is on (the test has no item template for the real one).
class SFollowerM06To10 : public ZTK3Item {
public:
    using ZTK3Item::ZTK3Item;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003A5;
    void EnablePickup(bool show) override { m_bPickup = show; }
    bool m_bPickup = true;
};
KVN_GEOM_CLASS_DEFINE(SFollowerM06To10, SFollowerM06To10::kClass, "ZTK3Item")

// A receiver that keeps the 64-bit word each message brings.
class SReceiverM06To10 : public kvntest::STestGeom {
public:
    using kvntest::STestGeom::STestGeom;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003A6;
    int ClassCommand(unsigned short id, void* data) override
    {
        uint64_t word = 0;
        if (data)
            std::memcpy(&word, data, sizeof word);
        m_Words.push_back(word);
        return kvntest::STestGeom::ClassCommand(id, data);
    }
    std::vector<uint64_t> m_Words;
};
KVN_GEOM_CLASS_DEFINE(SReceiverM06To10, SReceiverM06To10::kClass, "ZSTDOBJ")

// A rifle case (kind 96) without an item template.
class SRifleCaseM06To10 : public ZTK3Item {
public:
    using ZTK3Item::ZTK3Item;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003B5;
    ETK3ItemType GetTK3ItemType() override { return ETK3ItemType(96); }
};
KVN_GEOM_CLASS_DEFINE(SRifleCaseM06To10, SRifleCaseM06To10::kClass, "ZTK3Item")

namespace {

const bool s_bFollowerM06To10Registered = ZRegisterGeomClass<SFollowerM06To10>();
const bool s_bReceiverM06To10Registered = ZRegisterGeomClass<SReceiverM06To10>();
const bool s_bRifleCaseM06To10Registered = ZRegisterGeomClass<SRifleCaseM06To10>();

using MC = ZMusicController;
using L06 = ZTK3LevelControlM06;
using L08 = ZTK3LevelControlM08;
using L09 = ZTK3LevelControlM09;
using L10 = ZTK3LevelControlM10;

class LevelControlM06To10 : public kvntest::LevelControlMissionTest {
protected:
    static void Playing(MC& music, int id)
    {
        music.m_bMusicPlaying = id != 0;
        music.m_CurrentEntry = MC::SPlayListEntry();
        music.m_CurrentEntry.m_iMusic = id;
    }
    ZTK3Item* Item(const char* name)
    {
        return static_cast<ZTK3Item*>(m_pRoot->CreateGeom(name, ZTK3Item::kClass, false));
    }
    // The level's own geom, a test geom that notes what it is sent.
    template <class T>
    void Own(T& level)
    {
        level.m_pGeom = Object(m_pRoot, "LevelControl");
    }
};

TEST_F(LevelControlM06To10, SavesComeBackByteForByteWithTheirStatics)
{
    kvntest::STestLevelControl<L06> six("LevelControlM06");
    kvntest::STestLevelControl<L08> eight("LevelControlM08");
    kvntest::STestLevelControl<L09> nine("LevelControlM09");
    kvntest::STestLevelControl<L10> ten("LevelControlM10");
    ASSERT_TRUE(six && eight && nine && ten);
    six->m_bTKInClub = six->m_bFloatsMoving = true;
    six->m_tLastActivity = 4321;
    eight->MusicInit();
    L08::g_MusicControllerM08__Event__Cake = true;
    L08::g_MusicControllerM08__Killed_GangMembers = 3;
    nine->MusicInit();
    nine->m_fDanceTimer = 999.0f;
    nine->m_bFatnessDone = true;
    L09::g_MusicControllerM09__Event__PlacedBomb = true;
    ten->Init();
    L10::s_Music_SheikKilled = true;
    L10::s_Music_BehindToilet = 2;
    // 90 s and a little: seconds as a float, read back as truncated ticks.
    L10::s_Music_HasGotKeycardTimeOut = 92160 + 37;
    L10::s_Music_AmbZoneStartet = 12641792;   // 12345.5 s
    struct SCase {
        ZTK3LevelControl* m_pSaved;
        const char* m_pRoutine;
        bool* m_pStatic;
    } const cases[] = {{&*six, "LevelControlM06", nullptr},
                       {&*eight, "LevelControlM08", &L08::g_MusicControllerM08__Event__Cake},
                       {&*nine, "LevelControlM09", &L09::g_MusicControllerM09__Event__PlacedBomb},
                       {&*ten, "LevelControlM10", &L10::s_Music_SheikKilled}};
    for (const SCase& c : cases) {
        const std::string bytes = kvntest::LevelControlSave(*c.m_pSaved);
        kvntest::STestLevelControl<ZTK3LevelControl> back(c.m_pRoutine);
        ASSERT_TRUE(back) << c.m_pRoutine;
        if (c.m_pStatic)
            *c.m_pStatic = false;
        L08::g_MusicControllerM08__Killed_GangMembers = 0;
        L10::s_Music_BehindToilet = 0;
        ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes)) << c.m_pRoutine;
        if (c.m_pStatic)
            EXPECT_TRUE(*c.m_pStatic) << c.m_pRoutine;
        EXPECT_EQ(kvntest::LevelControlSave(*back), bytes) << c.m_pRoutine;
    }
    auto* m06 = dynamic_cast<L06*>(&*six);
    kvntest::STestLevelControl<L06> sixBack("LevelControlM06");
    ASSERT_TRUE(kvntest::LevelControlLoad(*sixBack, kvntest::LevelControlSave(*m06)));
    EXPECT_TRUE(sixBack->m_bFloatsMoving);
    EXPECT_EQ(sixBack->m_tLastActivity, 4321);
    EXPECT_EQ(L08::g_MusicControllerM08__Killed_GangMembers, 0) << "M06's save holds no M08 count";
    EXPECT_EQ(L10::s_Music_HasGotKeycardTimeOut, 92160 + 37);
    EXPECT_EQ(L10::s_Music_AmbZoneStartet, 12641792);
}

TEST_F(LevelControlM06To10, M10TimeStampsAreTruncatedAndADamagedOneFailsTheRestore)
{
    kvntest::STestLevelControl<L10> ten("LevelControlM10");
    ten->Init();
    L10::s_Music_AmbZoneStartet = 12641792;   // 12345.5 s, exact as a float
    const std::string good = kvntest::LevelControlSave(*ten);
    const float seconds = 12345.5f;
    const size_t at = good.find(std::string(reinterpret_cast<const char*>(&seconds), 4));
    ASSERT_NE(at, std::string::npos);
    // 1.3 s are 1331.2 ticks: 1331 back.
    std::string truncated = good;
    const float part = 1.3f;
    truncated.replace(at, 4, reinterpret_cast<const char*>(&part), 4);
    ASSERT_TRUE(kvntest::LevelControlLoad(*ten, truncated));
    EXPECT_EQ(L10::s_Music_AmbZoneStartet, 1331);
    for (float bad : {std::nanf(""), INFINITY, 3.0e6f, -2.2e6f}) {
        std::string damaged = good;
        damaged.replace(at, 4, reinterpret_cast<const char*>(&bad), 4);
        L10::s_Music_AmbZoneStartet = 77;
        L10::s_Music_SheikKilled = false;
        EXPECT_FALSE(kvntest::LevelControlLoad(*ten, damaged)) << bad;
        EXPECT_EQ(L10::s_Music_AmbZoneStartet, 77) << "nothing of a damaged image is taken";
    }
    // The last ticks before the int32 end round up to 2^31 as a float: the save keeps them at the
    // largest stamp a load takes, so the game's own image always reads back.
    for (int32_t late : {2147483520, 2147483600, 2147483647}) {
        L10::s_Music_AmbZoneStartet = late;
        ASSERT_TRUE(kvntest::LevelControlLoad(*ten, kvntest::LevelControlSave(*ten))) << late;
        EXPECT_EQ(L10::s_Music_AmbZoneStartet, 2147483520) << late;
    }
}

constexpr const char* k145M06Objectives = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
objectives = {str(n): {'Type': 'T'} for n in range(1, 7)}
sys.stdout.write(scenekit.loc_node({'M06': {'MissionObjectives': objectives}}).hex())
)";

TEST_F(LevelControlM06To10, M06WalkieBriefcaseAndClothesMusic)
{
    // The mission's objectives, so that the briefing keeps their state.
    kvntest::SKitTexts texts;
    ASSERT_TRUE(texts.Use(k145M06Objectives));

    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    Own(level);
    level.Init();
    level.MusicInit();
    MC& music = level.GetMusicController();
    Player();
    // A walkie on difficulty 0 shows nothing, even with a map; on difficulty 1 the info and both
    // targets' icons, the dead one's as dead.
    CIngameMap map;
    m_Game.m_pIngameMap = &map;
    ZTK3Actor* alive = Actor<ZTK3Actor>("target1");
    ZTK3Actor* dead = Actor<ZTK3Actor>("target2");
    alive->m_eCharacterType = dead->m_eCharacterType = 3;
    ASSERT_NE(dead->GetDeadIcon(), dead->GetNormalIcon());
    dead->SetActorState(ZActor::ACTORSTATE_DEAD);
    level.m_rTarget1 = alive->GetRef();
    level.m_rTarget2 = dead->GetRef();
    m_Game.m_iDifficulty = 0;
    const int infos = m_pOsd->m_nInfos;
    level.TeskerPickupItem(Item("Item_Walkie_01"));
    EXPECT_EQ(m_pOsd->m_nInfos, infos);
    EXPECT_TRUE(map.m_Icons.empty());
    m_Game.m_iDifficulty = 1;
    level.TeskerPickupItem(Item("Item_Walkie_01"));
    EXPECT_EQ(m_pOsd->m_nInfos, infos + 1);
    ASSERT_EQ(map.m_Icons.size(), 2u);
    ASSERT_TRUE(map.GetIcon(alive->GetRef()) && map.GetIcon(dead->GetRef()));
    EXPECT_EQ(map.GetIcon(alive->GetRef())->m_eType, alive->GetNormalIcon());
    EXPECT_EQ(map.GetIcon(dead->GetRef())->m_eType, dead->GetDeadIcon());
    m_Game.m_pIngameMap = nullptr;
    m_Game.m_iDifficulty = 0;
    // Briefcase: picked up, dropped, picked up again; objective 6 completed, taken back,
    // completed; 12 (11 never played), then 29.
    ZTK3Item* briefcase = Item("Item_Briefcase_01");
    Quiet(music);
    ASSERT_FALSE(level.IsObjectiveCompleted(6));
    level.TeskerPickupItem(briefcase);
    EXPECT_TRUE(level.IsObjectiveCompleted(6));
    EXPECT_EQ(Queued(music), 12);
    EXPECT_EQ(Got("LevelControl", "m06_briefcasepickedup"), 1);
    level.TeskerDropItem(briefcase);
    EXPECT_FALSE(level.IsObjectiveCompleted(6));
    Quiet(music);
    level.TeskerPickupItem(briefcase);
    EXPECT_TRUE(level.IsObjectiveCompleted(6));
    EXPECT_EQ(Queued(music), 29);
    EXPECT_EQ(L06::g_MusicControllerM06__Event__TargetsCompleted, 2);
    // After music 11 the first completion plays 16.
    level.MusicInit();
    ++music.m_aMusic[11].m_iTimesPlayed;
    Quiet(music);
    level.CompleteObjective(6, true);
    EXPECT_EQ(Queued(music), 16);
    // The waiter sets the three club statics at once and 18 is the one left queued.
    auto* waiter = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Disguise_Waiter", ActorClassIds::kTK3TkAs, false));
    ASSERT_NE(waiter, nullptr);
    Quiet(music);
    level.OnTeskerChangeClothes(waiter, nullptr);
    EXPECT_EQ(Queued(music), 18);
    EXPECT_TRUE(L06::g_MusicControllerM06__Event__ChangedClothes__Rock && L06::g_MusicControllerM06__Event__ChangedClothes__Salsa &&
                L06::g_MusicControllerM06__Event__ChangedClothes__Blues);
    Quiet(music);
    level.OnTeskerChangeClothes(waiter, nullptr);
    EXPECT_EQ(Queued(music), -1) << "once";
}

TEST_F(LevelControlM06To10, M06TargetsComingAndLeavingViewInTheClubQueue28)
{
    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    Own(level);
    level.MusicInit();
    MC& music = level.GetMusicController();
    Player();
    auto* camera = m_pRoot->CreateGeom("TK3EventCamera", ZTK3CameraEventCameraClass::kClass, false);
    ASSERT_NE(camera, nullptr);
    ZActor* target = Actor<ZTK3Actor>("target1");
    level.m_rTarget1 = target->GetRef();
    // The club's geom shares the player's room.
    level.m_rClubGeom = Object(m_pRoot, "ClubBar")->GetRef();
    for (bool seen : {true, false}) {
        SetOnScreen(target, seen);
        Quiet(music);
        level.TimeUpdate();
        EXPECT_EQ(level.m_bTargetsInView, seen);
        EXPECT_EQ(Queued(music), 28) << seen;
        Quiet(music);
        level.TimeUpdate();
        EXPECT_EQ(Queued(music), -1) << "no change, no music";
    }
    ASSERT_TRUE(level.m_bTKInClub);
    // Outside the club, at another location and without the suitcase: the view changes, silently.
    level.m_rClubGeom = Object(Room(m_pRoot, "Street"), "Stall")->GetRef();
    level.m_pLastRoom = nullptr;
    SetOnScreen(target, true);
    Quiet(music);
    level.TimeUpdate();
    EXPECT_TRUE(level.m_bTargetsInView);
    EXPECT_EQ(Queued(music), -1);
}

TEST_F(LevelControlM06To10, M06AnItemInHandNeverDancesAndMissingDancersAreSkipped)
{
    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    Own(level);
    kvntest::STestTesker* player = Player();
    // In a dance room, calm and idle long enough, but with a gun in hand.
    level.m_rDanceRoomB = player->m_pBaseGeom->GetOwnerRoom()->GetRef();
    ZTK3Item* gun = Item("Gun_HKusp_01");
    player->AttachRHandItem(gun->GetRef());
    ASSERT_EQ(player->GetRHandItem(), gun);
    level.m_tLastActivity = m_pSys->m_FrameTime.secs;
    Step(30721);
    level.TimeUpdate();
    EXPECT_FALSE(level.m_bTeskerDancing);
    EXPECT_EQ(level.m_tLastActivity, m_pSys->m_FrameTime.secs) << "the idle time starts again";
    // Two of five dancers and spots: those two are pinned, the missing ones are skipped.
    ZActor* dancer = Actor<ZTK3Actor>("dancer1");
    ZGEOM* spot = Object(m_pRoot, "Spot1");
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {300, 0, -40};
    spot->SetRootTM(m, at);
    level.m_lstDancers.Add(dancer->GetRef());
    level.m_lstDancerSpots.Add(spot->GetRef());
    level.m_lstDancers.Add(0);
    level.PostInit2();
    level.FrameUpdate();
    float p[3], r[9];
    dancer->GetRootTM(r, p);
    EXPECT_FLOAT_EQ(p[0], 300.0f);
    EXPECT_FLOAT_EQ(p[2], -40.0f);
}

TEST_F(LevelControlM06To10, M06ACalmIdlePlayerDancesInADanceRoomUntilHeMoves)
{
    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    Own(level);
    kvntest::STestTesker* player = Player();
    ZGEOM* room = player->m_pBaseGeom->GetOwnerRoom();
    ASSERT_NE(room, nullptr);
    level.m_rDanceRoomB = room->GetRef();
    level.PostInit2();
    level.m_tLastActivity = m_pSys->m_FrameTime.secs;
    // 30 s of game clock are not enough, one tick more is; not with tension 10.
    Step(30720);
    level.TimeUpdate();
    EXPECT_FALSE(level.m_bTeskerDancing);
    Step(1);
    m_Game.m_fTension = 10.0f;
    level.TimeUpdate();
    EXPECT_FALSE(level.m_bTeskerDancing);
    m_Game.m_fTension = 9.0f;
    level.TimeUpdate();
    EXPECT_TRUE(level.m_bTeskerDancing);
    // Any activity bit stops the dance and starts the idle time again.
    player->m_lStatus |= 0x1;
    Step(34);
    level.FrameUpdate();
    EXPECT_FALSE(level.m_bTeskerDancing);
    EXPECT_EQ(level.m_tLastActivity, m_pSys->m_FrameTime.secs);
    player->m_lStatus &= ~0x1u;
}

TEST_F(LevelControlM06To10, M06EmittersFollowBone7OfAMovedTurnedActorInTheWorld)
{
    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    // Bones up to index 7 away from the model's origin, bone 7 turned a quarter about z.
    kvntest::SBonedPrim& body = m_pPrims->m_Prims[3];
    while (body.Count() <= 7) {
        const float at[3] = {float(body.Count()), 100.0f + float(body.Count()), -2.0f * float(body.Count())};
        body.Add(1, 0, "spare", at);
    }
    const float boneTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::memcpy(body.m_Global[7].m_Mat, boneTurn, sizeof boneTurn);
    ZTK3Actor* carrier = Actor<ZTK3Actor>("carrier");
    ZGEOM* emitter = Object(m_pRoot, "Emitter");
    ASSERT_TRUE(carrier && emitter);
    // A quarter turn about y, away from the origin.
    const float turn[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {500.0f, 20.0f, -300.0f};
    carrier->SetRootTM(turn, at);
    float bone[9], want[3];
    ASSERT_TRUE(carrier->GetBoneMatPos(bone, want, 7));
    const float offset[3] = {13.0f, 0.0f, 1.0f};
    float turned[3];
    vmmul(turned, offset, bone);
    for (int k = 0; k < 3; ++k)
        want[k] += turned[k];
    level.SetEmitterPosDir(carrier, emitter, 7);
    float m[9], p[3];
    emitter->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], want[k], 1e-3f) << "axis " << k;
}

// Records the 3-D sounds started and hands out sound objects for them.
class SSoundM06To10 : public ZDllSound {
public:
    SSoundM06To10() { m_Pool.Initialize(); }
    uint32_t AddSound3d(ZGEOM*, int soundIndex, const float*, const float*) override
    {
        m_Started.push_back(soundIndex);
        ZSoundObject* object = AllocateObject();
        return object ? object->m_rSelf : 0u;
    }
    std::vector<int> m_Started;
};

constexpr const char* kTextsM06To10 = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
name = 'w' * 254
tree = {name: {'text': 'voice', 'sound': 41}, name + 'R': {'text': 'radio', 'sound': 42}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)";

TEST_F(LevelControlM06To10, M06ASpeechNameFromAScriptIsBoundedBeforeTheRadioR)
{
    kvntest::SKitTexts texts;
    ASSERT_TRUE(texts.Use(kTextsM06To10));
    SSoundM06To10 sound;
    ZDllSound* const oldSound = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;

    kvntest::STestLevelControl<L06> holder("LevelControlM06");
    L06& level = *holder;
    Own(level);
    ZROOM* room = Room(m_pRoot, "Club");
    auto* walkie = static_cast<ZTK3Item*>(room->CreateGeom("Item_Walkie_02", ZTK3Item::kClass, false));
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Walkies", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(walkie && list);
    list->AddGeom(walkie);
    ZActor* speaker = Actor<ZTK3Actor>("speaker");
    // 300 characters with no end: only the first 254 are read, then "R" for the radio.
    std::vector<char> name(300, 'w');
    const char* text = name.data();
    uint64_t words[4] = {speaker->GetRef(), 0, list->GetRef(), 0};
    std::memcpy(&words[3], &text, sizeof text);
    level.Command(Msg("m06_playwalkiespeech"), words);
    ASSERT_EQ(sound.m_Started.size(), 1u);
    EXPECT_EQ(sound.m_Started[0], 42) << "the radio voice of the bounded name";
    EXPECT_EQ(level.m_aTargetSpeech, 0u) << "not the first target";

    // The first target with his own walkie in the list: he says the voice, the other walkie plays
    // the radio voice, and his speech is watched until the sound module says it stopped.
    ZTK3Item* own = Item("Item_Walkie_01");
    list->AddGeom(own);
    level.m_rTarget1 = speaker->GetRef();
    words[1] = own->GetRef();
    sound.m_Started.clear();
    level.Command(Msg("m06_playwalkiespeech"), words);
    EXPECT_EQ(sound.m_Started, (std::vector<int>{42, 41}));
    const uint32_t speech = level.m_aTargetSpeech;
    ASSERT_NE(speech, 0u);
    uint32_t other = speech + 1;
    level.Command(Msg("MSG_SOUNDNOTIFYSTOPPED"), &other);
    EXPECT_EQ(level.m_aTargetSpeech, speech) << "another sound changes nothing";
    uint32_t stopped = speech;
    level.Command(Msg("MSG_SOUNDNOTIFYSTOPPED"), &stopped);
    EXPECT_EQ(level.m_aTargetSpeech, 0u);
    EXPECT_EQ(level.m_lstRadioMusic.Count(), 0);

    // With the club music in its own group of one: each speech of the target takes it out of
    // that group into the radios' group, once, and leaves every other chain alone.
    ZSoundObject* club = sound.AllocateObject();
    ASSERT_TRUE(club);
    level.m_aClubMusicSound = club->m_rSelf;
    REFTAB32 alone;
    alone.Add(club->m_rSelf);
    sound.GroupSources(alone);
    uint32_t unrelated = 0;
    for (uint64_t v : {uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(club->m_rSelf)})
        unrelated = sound.AddToRefChain(unrelated, v);
    auto chain = [&](uint32_t head) {
        std::vector<uint64_t> values;
        sound.m_RefAlloc.Walk(head, [&](uint64_t v) { values.push_back(v); });
        return values;
    };
    const std::vector<uint64_t> unrelatedBefore = chain(unrelated);
    const int32_t usedBefore = sound.m_RefAlloc.Used();
    level.Command(Msg("m06_playwalkiespeech"), words);
    level.Command(Msg("m06_playwalkiespeech"), words);
    EXPECT_EQ(chain(unrelated), unrelatedBefore) << "another owner's chain is untouched";
    EXPECT_EQ(chain(club->m_lGroup), (std::vector<uint64_t>{club->m_rSelf})) << "the club music once";
    EXPECT_EQ(level.m_lstRadioMusic.Count(), 1);
    // Two speech groups of one (the target is still on his first line, so only the other walkie
    // speaks), and the club's group of one instead of its old one.
    EXPECT_EQ(sound.m_RefAlloc.Used(), usedBefore + 2);

    m_pSys->m_pSoundModule = oldSound;
}

// One frame of game time for the level's frame update.
void FrameM06To10(kvntest::TestSysInterface& sys, float dt)
{
    sys.m_fDeltaFrameTime = dt;
    sys.SetTime(sys.m_FrameTime.secs + int32_t(dt * 1024.0f));
}

TEST_F(LevelControlM06To10, M08WheelsFollowTheNumpyModelOfTheirFormulas)
{
    constexpr int kFrames = 1000;
    for (int fps : {30, 60}) {
        kvntest::TempDir dir;
        const std::string path = dir / "wheels.bin";
        auto r = kvntest::RunPython(
            {kvntest::FixturePath("paddlewheel_oracle.py"), std::to_string(kFrames), std::to_string(fps), path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string bytes;
        ASSERT_TRUE(kvntest::ReadFile(path, &bytes));
        constexpr int kFloats = 2 * 10 + 1;
        ASSERT_EQ(bytes.size(), size_t(kFrames) * kFloats * 4);

        kvntest::STestLevelControl<L08> holder("LevelControlM08");
        L08& level = *holder;
        Own(level);
        const char* sides[2] = {"Right", "Left"};
        for (int s = 0; s < 2; ++s) {
            const std::string side = sides[s];
            ZGEOM* wheel = Object(m_pRoot, ("Wheel" + side + std::to_string(fps)).c_str());
            (s ? level.m_lstWheelsLeft : level.m_lstWheelsRight).Add(wheel->GetRef());
            (s ? level.m_rRodLeft : level.m_rRodRight) = Object(m_pRoot, ("Rod" + side + std::to_string(fps)).c_str())->GetRef();
            (s ? level.m_rPistonLeft : level.m_rPistonRight) = Object(m_pRoot, ("Piston" + side + std::to_string(fps)).c_str())->GetRef();
            (s ? level.m_rValveLeft : level.m_rValveRight) = Object(m_pRoot, ("Valve" + side + std::to_string(fps)).c_str())->GetRef();
        }
        const std::string splash = "SplashLeft" + std::to_string(fps);
        level.m_rWheelSplashLeft = Object(m_pRoot, splash.c_str())->GetRef();
        level.Init();   // no banks list: the level leaves the scene, the wheels start at 0

        int splashes = 0;
        for (int f = 0; f < kFrames; ++f) {
            FrameM06To10(*m_pSys, 1.0f / float(fps));
            level.MoveRiverbanks();
            float rec[kFloats];
            std::memcpy(rec, bytes.data() + size_t(f) * sizeof rec, sizeof rec);
            for (int s = 0; s < 2; ++s) {
                const float* want = rec + 10 * s;
                const std::string side = sides[s];
                float m[9], p[3];
                m_pRoot->FindGeom(("Wheel" + side + std::to_string(fps)).c_str())->GetRootTM(m, p);
                EXPECT_NEAR(m[4], want[0], 1e-3f) << side << " wheel cos, " << fps << " fps, frame " << f;
                EXPECT_NEAR(m[5], want[1], 1e-3f) << side << " wheel m12, frame " << f;
                m_pRoot->FindGeom(("Rod" + side + std::to_string(fps)).c_str())->GetRootTM(m, p);
                EXPECT_NEAR(p[1], want[2], 1e-3f) << side << " rod y, frame " << f;
                EXPECT_NEAR(p[2], want[3], 1e-3f) << side << " rod z, frame " << f;
                EXPECT_NEAR(m[5], want[4], 1e-3f) << side << " rod m12, frame " << f;
                m_pRoot->FindGeom(("Piston" + side + std::to_string(fps)).c_str())->GetRootTM(m, p);
                EXPECT_NEAR(p[0], want[5], 1e-3f) << side << " piston x, frame " << f;
                EXPECT_NEAR(p[2], want[6], 1e-3f) << side << " piston z, frame " << f;
                m_pRoot->FindGeom(("Valve" + side + std::to_string(fps)).c_str())->GetRootTM(m, p);
                EXPECT_NEAR(p[0], want[7], 1e-3f) << side << " valve x, frame " << f;
                EXPECT_NEAR(p[2], want[8], 1e-3f) << side << " valve z, frame " << f;
                if (s == 1)
                    splashes += int(want[9]);
            }
            EXPECT_EQ(Got(splash.c_str(), "Activate"), splashes + int(rec[20])) << fps << " fps, frame " << f;
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_GT(splashes, 0);
    }
}

TEST_F(LevelControlM06To10, M08BanksWrapTheGangAndThePicturesPlayTheirMusic)
{
    kvntest::STestLevelControl<L08> holder("LevelControlM08");
    L08& level = *holder;
    Own(level);
    auto* banks = static_cast<ZLIST*>(m_pRoot->CreateGeom("Banks", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* bank = Object(m_pRoot, "Bank");
    banks->AddGeom(bank);
    g_pEngineData->GetSceneCom()->SetVal("RiverBanksList", int(banks->GetRef()), eCOMTypeGRef);
    level.Init();
    float p[3], m[9];
    bank->GetRootTM(m, p);
    EXPECT_EQ(p[2], -180000.0f) << "the first bank at the far end";
    const float at[3] = {p[0], p[1], -179999.0f};
    bank->SetRootTM(m, at);
    // 1/350 s moves a bank by 1.
    m_pSys->m_fDeltaFrameTime = 1.0f / 350.0f;
    level.MoveRiverbanks();
    bank->GetRootTM(m, p);
    EXPECT_EQ(p[2], 180000.0f);
    g_pEngineData->GetSceneCom()->SetVal("RiverBanksList", 0, eCOMTypeGRef);

    level.MusicInit();
    MC& music = level.GetMusicController();
    ZGROUP* gang = Group(m_pRoot, "BoatGangMember_03");
    ZGEOM* member = gang->CreateGeom("Body", kvntest::STestGeom::kClass, false);
    for (int expected : {16, 17, 18, 16, -1}) {
        Quiet(music);
        level.CharacterKilled(member->GetRef());
        EXPECT_EQ(Queued(music), expected);
    }
    ZTK3Item* pictures = Item("Item_Parcel_pictures_01");
    for (int expected : {18, -1, -1}) {
        Quiet(music);
        level.TeskerPickupItem(pictures);
        EXPECT_EQ(Queued(music), expected);
    }
    EXPECT_EQ(Got("LevelControl", "m08_pickuppictures"), 3);
    // A new saved game (the mission's music start) plays them again.
    level.MusicInit();
    Quiet(music);
    level.TeskerPickupItem(pictures);
    EXPECT_EQ(Queued(music), 18);
}

TEST_F(LevelControlM06To10, M08ASecondLevelInOneRunTakesTheFollowersPickupAgain)
{
    auto* follower = static_cast<SFollowerM06To10*>(m_pRoot->CreateGeom("CakeFollower", SFollowerM06To10::kClass, false));
    ASSERT_NE(follower, nullptr);
    for (int run = 0; run < 2; ++run) {
        kvntest::STestLevelControl<L08> holder("LevelControlM08");
        L08& level = *holder;
        Own(level);
        level.m_rCakeFollower = follower->GetRef();
        level.Init();
        level.Init2();
        follower->m_bPickup = true;
        level.FrameUpdate();
        EXPECT_FALSE(follower->m_bPickup) << "run " << run;
        follower->m_bPickup = true;
        level.FrameUpdate();
        EXPECT_TRUE(follower->m_bPickup) << "only the first frame, run " << run;
    }
}

TEST_F(LevelControlM06To10, M09ReportsOneActorInTheWaterPerPoll)
{
    kvntest::STestLevelControl<L09> holder("LevelControlM09");
    L09& level = *holder;
    Own(level);
    auto* box = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Pond", ZWaterBox::m_OldClassInfo.m_lKey, false));
    level.m_rWaterBox = box->GetRef();
    auto* waiter = static_cast<SReceiverM06To10*>(m_pRoot->CreateGeom("Waiter", SReceiverM06To10::kClass, false));
    ASSERT_NE(waiter, nullptr);
    level.m_lstWaterBoxReceivers.Add(waiter->GetRef());
    ZActor* first = Actor<ZTK3Actor>("first");
    ZActor* second = Actor<ZTK3Actor>("second");
    box->m_GeomsInside.Add(first->GetRef());
    box->m_GeomsInside.Add(second->GetRef());
    level.m_fNextWaterPoll = 0.0f;
    level.PollWaterBox();
    EXPECT_EQ(Got("Waiter", "dinnerisserved"), 1);
    // Not before 5 s; then the first is still the one reported.
    level.PollWaterBox();
    EXPECT_EQ(Got("Waiter", "dinnerisserved"), 1);
    Step(5 * 1024);
    level.PollWaterBox();
    EXPECT_EQ(Got("Waiter", "dinnerisserved"), 2);
    uint64_t ref = first->GetRef();
    level.Command(Msg("removefromwaterbox"), &ref);
    EXPECT_FALSE(box->Exists(first->GetRef()));
    EXPECT_TRUE(box->Exists(second->GetRef()));
    Step(5 * 1024);
    level.PollWaterBox();
    EXPECT_EQ(Got("Waiter", "dinnerisserved"), 3);
    const uint64_t a = first->GetRef(), b = second->GetRef();
    EXPECT_EQ(waiter->m_Words, (std::vector<uint64_t>{a, a, b})) << "the first in the box, then the second";
}

TEST_F(LevelControlM06To10, M09TheDanceInvitationFatnessAndTheAmbientSound)
{
    kvntest::STestLevelControl<L09> holder("LevelControlM09");
    L09& level = *holder;
    Own(level);
    kvntest::STestTesker* player = Player();
    level.Init();
    ZGEOM* near = Object(m_pRoot, "Near");
    ZGEOM* far = Object(m_pRoot, "Far");
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, nearAt[3] = {500, 0, 0}, farAt[3] = {1500, 0, 0};
    near->SetRootTM(m, nearAt);
    far->SetRootTM(m, farAt);
    level.m_lstDancePartners.Add(far->GetRef());
    level.m_lstDancePartners.Add(near->GetRef());
    level.Command(Msg("m09_teskercandance"), nullptr);
    // Tension 50 is calm: 60 s of idleness send the invitation to the nearest partner.
    m_Game.m_fTension = 50.0f;
    for (int i = 0; i < 61; ++i) {
        Step(1024);
        level.FrameUpdate();
    }
    EXPECT_EQ(level.m_fDanceTimer, 999.0f);
    EXPECT_EQ(level.m_rDancePartner, near->GetRef());
    EXPECT_EQ(Got("Near", "m09_teskerwantstodance"), 1);
    // A gun in hand: no dance and no stop message.
    ZTK3Item* gun = Item("Gun_HKusp_01");
    player->AttachRHandItem(gun->GetRef());
    level.Command(Msg("m09_teskerdancenow"), nullptr);
    EXPECT_FALSE(level.m_bTeskerDancing);
    EXPECT_EQ(Got("Near", "m09_stopdancing"), 0);
    player->AttachRHandItem(0);
    level.Command(Msg("m09_teskerdancenow"), nullptr);
    EXPECT_TRUE(level.m_bTeskerDancing);
    // Tension above 50 stops the dance and tells the partner.
    m_Game.m_fTension = 51.0f;
    level.FrameUpdate();
    EXPECT_FALSE(level.m_bTeskerDancing);
    EXPECT_EQ(Got("Near", "m09_stopdancing"), 1);
    // Nobody nearer than 999 the next time: the last partner is asked again.
    m_Game.m_fTension = 0.0f;
    const float away[3] = {5000, 0, 0};
    near->SetRootTM(m, away);
    for (int i = 0; i < 61; ++i) {
        Step(1024);
        level.FrameUpdate();
    }
    EXPECT_EQ(level.m_rDancePartner, near->GetRef());
    EXPECT_EQ(Got("Near", "m09_teskerwantstodance"), 2);
    EXPECT_EQ(Got("Far", "m09_teskerwantstodance"), 0);

    // "Fatness" undresses its actors and sends them off once.
    level.m_lstFatnessActors.Add(Object(m_pRoot, "Guest")->GetRef());
    level.Command(Msg("Fatness"), nullptr);
    level.Command(Msg("Fatness"), nullptr);
    EXPECT_TRUE(level.m_bFatnessDone);
    EXPECT_EQ(Got("Guest", "m09_exittkboat"), 0) << "not an actor";
    kvntest::STestLevelControl<L09> again("LevelControlM09");
    Own(*again);
    again->Init();
    ZTK3Actor* fat = Actor<ZTK3Actor>("fat");
    again->m_lstFatnessActors.Add(fat->GetRef());
    fat->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWearingClothes;
    again->Command(Msg("Fatness"), nullptr);
    EXPECT_TRUE(again->m_bFatnessDone);
    EXPECT_FALSE(fat->IsWearingClothes()) << "undressed";
    // Dressed again, a second "Fatness" leaves him so.
    fat->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWearingClothes;
    again->Command(Msg("Fatness"), nullptr);
    EXPECT_TRUE(fat->IsWearingClothes()) << "only once";

    // The ambient sound waits for 3 s of game clock (3072 ticks).
    again->m_bAmbientStarted = false;
    m_pSys->SetTime(3072);
    again->FrameUpdate();
    EXPECT_FALSE(again->m_bAmbientStarted);
    m_pSys->SetTime(3073);
    again->FrameUpdate();
    EXPECT_TRUE(again->m_bAmbientStarted);
}

TEST_F(LevelControlM06To10, M10SheikKeycardsAndTheBombContainers)
{
    kvntest::STestLevelControl<L10> holder("LevelControlM10");
    L10& level = *holder;
    Own(level);
    level.Init();
    level.MusicInit();
    MC& music = level.GetMusicController();
    // The sheik last, after the meeting and the other two: 2 from 241.301 s.
    for (const char* m : {"m10_tkmeetingsheik", "m10_killed_afrikaaner", "m10_killed_scientist"})
        level.Command(Msg(m), nullptr);
    Quiet(music);
    level.Command(Msg("m10_killed_sheik"), nullptr);
    EXPECT_EQ(Queued(music), 2);
    EXPECT_FLOAT_EQ(music.m_EventSlot.m_fStartOffset, 241.301f);
    // The 7th-floor keycard sets the flag; dropping it keeps it; the universal one clears it.
    level.TeskerPickupItem(Item("Items!keycards!7th_floor!KeyCard_Tesker"));
    EXPECT_TRUE(L10::s_Music_HasGotKeycard);
    level.TeskerDropItem(Item("Items!keycards!7th_floor!KeyCard_Tesker"));
    EXPECT_TRUE(L10::s_Music_HasGotKeycard);
    level.TeskerDropItem(Item("Item_KeyCard_Universal_02"));
    EXPECT_FALSE(L10::s_Music_HasGotKeycard);
    // A bomb first into a "dna" container with two targets alive: 10.
    level.Init();
    level.MusicInit();
    auto* container =
        static_cast<ZItemContainer*>(m_pRoot->CreateGeom("Case_DNA_01", ZItemContainer::kClass, false));
    auto* bomb = static_cast<ZItem*>(m_pRoot->CreateGeom("Bomb", ZTK3ItemBomb::kClass, false));
    ASSERT_TRUE(container && bomb);
    Quiet(music);
    level.OnTeskerPlaceItemToContainer(container, bomb);
    EXPECT_EQ(Queued(music), 10);
    EXPECT_TRUE(L10::s_Music_FirstItemPlaced);
    Quiet(music);
    level.OnTeskerPlaceItemToContainer(container, bomb);
    EXPECT_EQ(Queued(music), -1) << "only the first item";
    // The fire alarm's data is not read.
    Quiet(music);
    level.Command(Msg("firealarm"), nullptr);
    EXPECT_EQ(Queued(music), 3);
}

// The player's context actions named `name`.
int ExitActionsM06To10(ZGEOM* player, const char* name)
{
    ZEventBase* events[64];
    const unsigned n = player->CollectEvents(events, 64);
    int found = 0;
    for (unsigned i = 0; i < n; ++i) {
        auto* action = dynamic_cast<ZAction*>(events[i]);
        const char* text = action ? action->m_strName.GetText() : nullptr;
        found += text && std::strcmp(text, name) == 0;
    }
    return found;
}

TEST_F(LevelControlM06To10, M10TheExitActionRestoredWithTheGameIsTakenNotAddedAgain)
{
    ZGEOM* player = Player();
    kvntest::STestLevelControl<L10> first("LevelControlM10");
    Own(*first);
    first->Init();
    first->Command(Msg("m10_activateexit"), nullptr);
    ASSERT_NE(first->m_pExitAction, nullptr);
    ASSERT_EQ(ExitActionsM06To10(player, "Escape"), 1);
    // A level control made for a loaded game starts without the action the player kept.
    kvntest::STestLevelControl<L10> loaded("LevelControlM10");
    Own(*loaded);
    loaded->Init();
    loaded->Command(Msg("m10_activateexit"), nullptr);
    EXPECT_EQ(ExitActionsM06To10(player, "Escape"), 1) << "no second exit action";
    EXPECT_EQ(loaded->m_pExitAction, first->m_pExitAction);
    loaded->Command(Msg("m10_deactivateexit"), nullptr);
    EXPECT_TRUE(first->m_pExitAction->IsHidden()) << "the one the player sees is hidden";
}

TEST_F(LevelControlM06To10, M10TheToiletMusicAndTheLobbyTimeOut)
{
    kvntest::STestLevelControl<L10> holder("LevelControlM10");
    L10& level = *holder;
    Own(level);
    level.Init();
    level.MusicInit();
    MC& music = level.GetMusicController();
    // Locations 2 and 12: 28 from 72.5 s while the count is at most 2; an entry with the count at
    // 3 only shortens the fade-out.
    int entry = 0;
    for (unsigned location : {2u, 12u, 2u, 12u}) {
        Quiet(music);
        Playing(music, 0);
        const int before = L10::s_Music_BehindToilet;
        EXPECT_EQ(L10::MusicCallBackLocation10(music, location), MC::eAccept);
        EXPECT_EQ(music.m_iLocationCount, before <= 2 ? 1 : 0) << "entry " << entry;
        if (before <= 2)
            EXPECT_FLOAT_EQ(music.m_aLocationList[0].m_fStartOffset, 72.5f);
        EXPECT_EQ(L10::s_Music_BehindToilet, before + 1);
        ++entry;
    }
    // Re-entering while 28 plays does not count.
    Playing(music, 28);
    L10::MusicCallBackLocation10(music, 12);
    EXPECT_EQ(L10::s_Music_BehindToilet, 4);

    // The lobby without a keycard stays silent; 90 s later (92160 ticks) its music comes.
    Playing(music, 0);
    Quiet(music);
    const int32_t entered = m_pSys->m_FrameTime.secs;
    EXPECT_EQ(L10::MusicCallBackLocation10(music, 1), MC::eKeep);
    EXPECT_EQ(L10::s_Music_HasGotKeycardTimeOut, entered + 92160);
    Step(92160);
    level.FrameUpdate();
    EXPECT_EQ(music.m_iLocationCount, 0) << "not before the time-out has passed";
    Step(1);
    level.FrameUpdate();
    ASSERT_EQ(music.m_iLocationCount, 1);
    EXPECT_EQ(music.m_aLocationList[0].m_iMusic, 2);
    EXPECT_TRUE(L10::s_Music_LobbyMusicStartetOnce);
    // In action music the keycard's lobby call changes nothing.
    level.Init();
    music.m_eMode = MC::eAction;
    Quiet(music);
    level.TeskerPickupItem(Item("Items!keycards!KeyCard_Tesker"));
    EXPECT_TRUE(L10::s_Music_HasGotKeycard);
    EXPECT_FALSE(L10::s_Music_HasBeenInLobby);
    EXPECT_EQ(music.m_iLocationCount, 0);
}

// Every music is 60 s plus its sound index long.
class SMusicModuleM06To10 : public ZDllSound {
public:
    SMusicModuleM06To10() { m_Pool.Initialize(); }
    float GetWaveDuration(int index) const override { return 60.0f + float(index); }
};

std::string DescribeM06To10(const MC& music)
{
    std::ostringstream out;
    out << kvntest::DescribeMusicQueue(music, true);
    out << " cur=" << music.m_CurrentEntry.m_iMusic << "/f" << music.m_CurrentEntry.m_fFadeOut;
    out << " stop=" << music.m_bStopAfterFade << "/" << music.m_fFadeRate << " prevent=" << music.m_bActionPrevented;
    return out.str();
}

TEST_F(LevelControlM06To10, TheCallbacksDecisionsMatchTheGoldenLog)
{
    struct SState : kvntest::SMusicCallbackState {
        bool m_bFlags;   // the missions' flags and counters set
        bool m_bSuitcase = false;          // a rifle case in hand, the groom on the bandstand
        const char* m_pOutfit = nullptr;   // the player's disguise
    } const states[] = {
        {{"quiet", MC::eLocation, false, 0}, false}, {{"vegas", MC::eLocation, true, 2}, true},
        {{"amb4", MC::eLocation, true, 4}, false},   {{"toilet28", MC::eLocation, true, 28}, true},
        {{"action", MC::eAction, true, 54}, false},  {{"event11", MC::eEvent, true, 11}, true},
        {{"idle", MC::eIdle, false, 0}, true},
        {{"suitcase", MC::eLocation, false, 0}, false, true},
        {{"tesker", MC::eLocation, false, 0}, false, false, "Tesker_Suit"},
    };
    kvntest::STestTesker* player = Player();
    ZTK3Item* rifleCase = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("RifleCase", SRifleCaseM06To10::kClass, false));
    ASSERT_TRUE(rifleCase);
    // Music sounds with lengths, a current one with 8 s left, and a fixed draw order for the offsets.
    SMusicModuleM06To10 module;
    ZDllSound* const oldModule = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &module;
    ZSoundObject* const current = module.AllocateObject();
    ASSERT_TRUE(current);
    current->m_fTimeLeft = 8.0f;
    m_pSys->SRand(145, __FILE__, __LINE__);
    std::ostringstream log;
    for (const SState& st : states) {
        kvntest::STestLevelControl<L06> six("LevelControlM06");
        kvntest::STestLevelControl<L08> eight("LevelControlM08");
        kvntest::STestLevelControl<L09> nine("LevelControlM09");
        kvntest::STestLevelControl<L10> ten("LevelControlM10");
        const kvntest::SMusicCallbackClass classes[] = {
            {"M06", &*six, &L06::MusicCallBackLocation06, nullptr},
            {"M08", &*eight, &L08::MusicCallBackLocation08, &L08::MusicCallBackStopped08},
            {"M09", &*nine, &L09::MusicCallBackLocation09, &L09::MusicCallBackStopped09},
            {"M10", &*ten, &L10::MusicCallBackLocation10, &L10::MusicCallBackStopped10},
        };
        for (const kvntest::SMusicCallbackClass& c : classes) {
            auto prepare = [&]() -> MC& {
                m_Game.m_pLevelControl = c.m_pLevel;
                MC& music = c.m_pLevel->GetMusicController();
                st.Apply(music);
                music.m_rCurrentSound = st.m_bPlaying ? current->m_rSelf : 0u;
                for (int id = 0; id < MC::kMusicCount; ++id)
                    music.m_aMusic[id].m_iSoundIndex = id;
                player->AttachLHandItem(st.m_bSuitcase ? rifleCase->GetRef() : 0);
                player->m_pCurrentOutfit = st.m_pOutfit ? Object(m_pRoot, st.m_pOutfit) : nullptr;
                music.m_bActionPrevented = false;
                music.m_bStopAfterFade = false;
                music.m_fFadeRate = 0.0f;
                music.m_fVolume = 60.0f;
                music.m_iLocation = 9;
                music.m_iPrevLocation = st.m_bFlags ? 6 : 0;
                L10::ResetMusicStatics();
                if (st.m_bFlags) {
                    L10::s_Music_HasGotKeycard = L10::s_Music_FakeCall = L10::s_Music_AfrikaanerInRoom = true;
                    L10::s_Music_FadeBackVegas = L10::s_Music_InSheiksRoom = true;
                    L10::s_Music_BehindToilet = 3;
                    L10::s_Music_SuitcaseDNA = 0;
                    L10::s_Music_SuitcaseDiamonds = 1;
                }
                if (auto* m09 = dynamic_cast<L09*>(c.m_pLevel))
                    m09->m_bGroomOnBandstand = st.m_bFlags || st.m_bSuitcase;
                if (auto* m06 = dynamic_cast<L06*>(c.m_pLevel))
                    m06->m_bAssassinInMeeting = st.m_bFlags;
                return music;
            };
            kvntest::LogMusicCallbacks(
                log, std::string(c.m_pCode) + " " + st.m_pName, [&](unsigned) -> MC& { return prepare(); }, DescribeM06To10,
                c.m_pfnLocation, c.m_pfnStopped, {3, 16, 54});
        }
        m_Game.m_pLevelControl = nullptr;
    }
    player->AttachLHandItem(0);
    player->m_pCurrentOutfit = nullptr;
    m_pSys->m_pSoundModule = oldModule;
    kvntest::ExpectGoldenLog(log.str(), "campaign/levelcontrolm06to10music.log");
}

}  // namespace
