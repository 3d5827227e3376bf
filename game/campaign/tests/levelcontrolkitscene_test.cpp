// The level controls of M00 to M03 as scenes hold them (levelcontrolbasescene.py): the routine
// factory makes each on its box primitive when the scene loads, it takes its scene properties in
// its own order, registers with the game data, enters its level of the campaign and runs its life
// cycle and frames through the event lists; save, load and save give the same bytes, also when
// the save is loaded with the scene as the game loads it; two runs with a scene change away and
// back give the same trace, whatever the run before left in the classes' statics; an M03 scene
// that ends with a container open leaves nobody unseen.
#include "engine/foundation/reftab.h"
#include "engine/scene/geom.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "game/campaign/tests/levelcontrolkitscenesupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolhideout.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm01.h"
#include "game/campaign/tk3levelcontrolm02.h"
#include "game/campaign/tk3levelcontrolm03.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "host/mods/modcheats.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Every reference a class takes from its scene, by member (the order is the class's property
// list's business, checked there).
std::vector<kvntest::SLevelControlSceneRef> SceneReferences(const std::string& code)
{
    std::vector<kvntest::SLevelControlSceneRef> all = kvntest::LevelControlBaseSceneRefs();
    std::vector<kvntest::SLevelControlSceneRef> own;
    if (code == "M00")
        own = {
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM00, m_BurnEmitters, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM00, m_BurnWaveOne, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM00, m_BurnWaveTwo, 2),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rGasolineEmitter),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rGasolineCan),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rLawyer),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rLawyerBurntModel),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rEscapeMarker),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rRockingToy),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rSpareGeom),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rChemist),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rUtilBoxTarget),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rCrate),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rChemistDoorA),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rChemistDoorB),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM00, m_rGateExitPoint),
        };
    if (code == "M01")
        own = {
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM01, m_rUtilBoxListener),
        };
    if (code == "M02")
        own = {
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rBreathEmitterPool),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rThrowWatchBox),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rTarget2),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rJacuzziListenerA),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rAphroDrink),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rAphroBottle),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rSpareRef1),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rChampagneBottle),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rChampagneGlass),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rDrinkServedListener),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rUtilBoxListener),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rJacuzziListenerB),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rJacuzziListenerC),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rJacuzziListenerD),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rAphroListener),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rExitMarkerA),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rExitMarkerB),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rSpareRef2),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rAphroPickupListener),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rTarget1),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rSpareRef3),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rSpareRef4),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rHelipadCutScene),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM02, m_rJacuzziExitPoint),
        };
    if (code == "M03")
        own = {
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rChandelier),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rPistolDisguise),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rBombBox1),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rBombBox2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterActorsA, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterPropsA, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterActorsB, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterPropsB1, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterPropsB2, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterPropsB3, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterActorsC, 2),
            KV_LEVEL_SCENE_LIST(ZTK3LevelControlM03, m_lstEasterPropsC, 2),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rOperaSinger),
            KV_LEVEL_SCENE_REF(ZTK3LevelControlM03, m_rAmbassador),
        };
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

class LevelControlKitScene : public kvntest::LevelControlKitSceneTest {
protected:
    LevelControlKitScene() : LevelControlKitSceneTest("levelcontrolbasescene.py") {}
    void TearDown() override
    {
        LevelControlKitSceneTest::TearDown();
        g_lInvisible = 0;
    }
    // What a run leaves: the level control's event name, status and statistics, then the scene's
    // save image.
    std::string Trace(const char* code)
    {
        ZTK3LevelControl* level = Level(code);
        if (!level)
            return "no level control";
        const kvntest::SImage image = Save();
        return std::string(level->EventName()) + " status " + std::to_string(level->m_eStatus) + " fade " +
               std::to_string(level->m_eFadeState) + " statics " + Statics(code) + "\n" + Control(image.control) +
               Data(image.data);
    }
    // A mission's class statics, saved or not (the tutorial has none); Spoil sets every mission's
    // to what a start never gives them, Spoil(false) to what they are when the program starts.
    static std::string Statics(const char* code)
    {
        std::string out;
        for (bool* b : StaticFlags(code))
            out += *b ? '1' : '0';
        return out;
    }
    static void Spoil(bool spoil = true)
    {
        for (const char* code : {"M01", "M02", "M03"})
            for (bool* b : StaticFlags(code))
                *b = spoil;
        if (spoil)
            ZTK3LevelControlM02::s_Music_FirstTimeInFilmRoom = ZTK3LevelControlM02::s_Music_AlarmOn = false;
    }
    static std::vector<bool*> StaticFlags(const char* code)
    {
        using M02 = ZTK3LevelControlM02;
        using M03 = ZTK3LevelControlM03;
        const std::string c = code;
        if (c == "M01")
            return {&ZTK3LevelControlM01::m_bDonSonKilled,
                    &g_MusicControllerM01__Event__ChangedClothes,
                    &g_MusicControllerM01__Event__BreakUtilBox,
                    &g_MusicControllerM01__Event__ChangedClothes_Worker,
                    &g_MusicControllerM01__Event__ChangedClothes_Guard,
                    &g_MusicControllerM01__Event__ChangedClothes_Guard_VIP,
                    &g_MusicControllerM01__Event__DonRoom};
        if (c == "M02")
            return {&M02::s_Music_FirstTimeInFilmRoom, &M02::s_Music_PornBossKilled, &M02::s_Music_GovenerSonKilled,
                    &M02::s_Music_JacuzziCrash,        &M02::s_Music_AlarmOn,        &M02::s_Music_LaserBeamFront};
        if (c == "M03")
            return {&M03::s_Music_OperaSingerKilled, &M03::s_Music_AmbassadorKilled, &M03::s_Music_AmbZoneStarted,
                    &M03::s_Music_ApocalypseStarted};
        return {};
    }
};

TEST_P(LevelControlKitScene, TheSceneMakesItsLevelControlFromItsTable)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetProperties().m_pClassName, (std::string("ZTK3Level") + "Control" + code).c_str());
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    EXPECT_EQ(level->m_pGeom, m_pDb->m_pRoot->FindGeom("Mission\\Control"));
    EXPECT_EQ(level->m_eStatus, ZEventBase::eStatusRunning) << "Init, Init2 and PostInit2 ran";
    // No game was in progress: the level runs as a single scene of the campaign.
    EXPECT_STREQ(m_Game.m_LevelLinking.m_Profile.profile_name, "SingleSceneRun");
    EXPECT_STREQ(m_Game.m_LevelLinking.GetCurrentLevelName(), code);
    // The second start stage subscribes the own geom to the player's clothes changes.
    EXPECT_TRUE(level->m_ChangeClothesSubscribers.Exists(Ref("Control")));
    // The start fades the inventory filter out in every level but the tutorial; the frames the
    // event lists run end the fade after 1 s of game time.
    const bool tutorial = std::string(code) == "M00";
    EXPECT_EQ(level->m_eFadeState, tutorial ? 0 : 1);
    Frames(29);
    EXPECT_EQ(level->m_eFadeState, tutorial ? 0 : 1);
    Frames(2);
    EXPECT_EQ(level->m_eFadeState, 0);
    // The base's entries, at their place in each class's list.
    EXPECT_TRUE(level->m_ExtraItems.Exists(Ref("ExtraItems1")));
    EXPECT_TRUE(level->m_ExtraItems.Exists(Ref("ExtraItems2")));
    EXPECT_TRUE(level->m_ContainerAllowedBoxes.Exists(Ref("ContainerAllowedBoxes2")));
    EXPECT_EQ(level->m_rWaterSplashParticleSystem, Ref("WaterSplashParticleSystem"));
    EXPECT_EQ(level->m_StartItems.Count(), 0);
    // The class's own first and last entries.
    if (auto* m00 = dynamic_cast<ZTK3LevelControlM00*>(level)) {
        EXPECT_TRUE(m00->m_BurnEmitters.Exists(Ref("BurnEmitters1")));
        EXPECT_TRUE(m00->m_BurnWaveTwo.Exists(Ref("BurnWaveTwo2")));
        EXPECT_EQ(m00->m_rSpareGeom, Ref("SpareGeom"));
        EXPECT_EQ(m00->m_rChemist, Ref("Chemist"));
        EXPECT_EQ(m00->m_rGateExitPoint, Ref("GateExitPoint"));
        // The scene's properties were read before Init looked their geoms up.
        ASSERT_NE(m00->m_rCrate, 0u);
        EXPECT_EQ(m00->m_pCrate, ZGEOM::RefToPtr(m00->m_rCrate));
    } else if (auto* m01 = dynamic_cast<ZTK3LevelControlM01*>(level)) {
        EXPECT_EQ(m01->m_rUtilBoxListener, Ref("UtilBoxListener"));
    } else if (auto* m02 = dynamic_cast<ZTK3LevelControlM02*>(level)) {
        EXPECT_EQ(m02->m_rBreathEmitterPool, Ref("BreathEmitterPool"));
        EXPECT_EQ(m02->m_rThrowWatchBox, Ref("ThrowWatchBox"));
        EXPECT_EQ(m02->m_rAphroPickupListener, Ref("AphroPickupListener"));
        EXPECT_EQ(m02->m_rJacuzziExitPoint, Ref("JacuzziExitPoint"));
    } else {
        auto* m03 = dynamic_cast<ZTK3LevelControlM03*>(level);
        ASSERT_NE(m03, nullptr);
        EXPECT_EQ(m03->m_rChandelier, Ref("Chandelier"));
        EXPECT_TRUE(m03->m_lstEasterPropsC.Exists(Ref("EasterPropsC2")));
        EXPECT_EQ(m03->m_rAmbassador, Ref("Ambassador"));
    }
}

TEST_P(LevelControlKitScene, EverySceneReferenceReachesTheMemberOfItsName)
{
    const char* code = GetParam();
    ZTK3LevelControl* level = Level(code);
    ASSERT_NE(level, nullptr);
    ExpectSceneReferences(*level, SceneReferences(code));
}

TEST_P(LevelControlKitScene, AGameInProgressKeepsItsCampaign)
{
    const char* code = GetParam();
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    linking.Init(2, "Agent", true);
    linking.SetCurrentLevel("M05");
    ASSERT_TRUE(linking.IsGameInProgress());
    ASSERT_TRUE(Open(code));
    ASSERT_NE(Level(code), nullptr);
    EXPECT_STREQ(linking.m_Profile.profile_name, "Agent");
    EXPECT_EQ(linking.GetDifficulty(), 2);
    EXPECT_STREQ(linking.GetCurrentLevelName(), code);
}

// With KELVANE_WRITE_LEVELCONTROL_CORPUS set to a folder: the level control's own save stream
// after the scene's frames, as the missions' restore fuzz target's seed "kit-<code>" (the class
// byte, M00 to M03 being 0 to 3, then the stream).
void WriteLevelControlSeed(const char* code, ZTK3LevelControl& level)
{
    const char* dir = std::getenv("KELVANE_WRITE_LEVELCONTROL_CORPUS");
    if (!dir)
        return;
    std::ofstream out(std::string(dir) + "/kit-m" + (code + 1), std::ios::binary);
    out.put(char(code[2] - '0'));
    out << kvntest::LevelControlSave(level);
}

TEST_P(LevelControlKitScene, ASaveLoadsAndSavesAgainByteForByte)
{
    Frames(40);
    ZTK3LevelControl* level = Level(GetParam());
    ASSERT_NE(level, nullptr);
    WriteLevelControlSeed(GetParam(), *level);
    ExpectRestoreSavesAgain(level);
}

TEST_P(LevelControlKitScene, ASaveLoadedWithItsSceneSkipsTheFreshStartAndSavesAgainByteForByte)
{
    ZTK3LevelControl* level = ExpectReloadSavesAgain(GetParam(), 40);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(m_Game.m_pLevelControl, level);
    // A loaded level starts without the fresh start's fade.
    EXPECT_EQ(level->m_eFadeState, 0);
}

TEST_P(LevelControlKitScene, TwoRunsWithASceneChangeAwayAndBackAreAlike)
{
    const char* code = GetParam();
    // The first play of the program run.
    Spoil(false);
    ASSERT_TRUE(Open(code));
    Frames(60);
    const std::string first = Trace(code);
    // Whatever a play leaves in the statics, the next start sets them as the first one did.
    Spoil();
    const char* other = code[2] == '0' ? "M01" : "M00";
    ASSERT_TRUE(Open(other));
    EXPECT_EQ(m_Game.m_pLevelControl, Level(other)) << "the other scene's own";
    Frames(10);
    Spoil();
    ASSERT_TRUE(Open(code));
    EXPECT_EQ(m_Game.m_pLevelControl, Level(code));
    Frames(60);
    const std::string second = Trace(code);
    EXPECT_TRUE(second == first) << Difference(first, second);
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelControlKitScene, ::testing::Values("M00", "M01", "M02", "M03"));

class LevelControlKitSceneM03 : public LevelControlKitScene {};

TEST_P(LevelControlKitSceneM03, ASceneEndedWithAContainerOpenLeavesNobodyUnseen)
{
    ZTK3LevelControl* level = Level("M03");
    ASSERT_NE(level, nullptr);
    uint64_t sender = 0;
    level->m_pGeom->SendCommand(g_pEngineData->RegisterZMsg("ContainerOpen", 0, nullptr, 0), &sender, nullptr);
    ASSERT_EQ(g_lInvisible, 1);
    RenderKitSceneTest::TearDown();
    m_pDb = nullptr;
    EXPECT_EQ(g_lInvisible, 0);
}

INSTANTIATE_TEST_SUITE_P(Mission, LevelControlKitSceneM03, ::testing::Values("M03"));

// The hideout: no mission machinery, the display checks its scripts make on items the test puts
// into the loaded scene, and the way out.
class LevelControlKitSceneHideout : public LevelControlKitScene {
protected:
    ZItem* Display(unsigned cls, const char* name, ETK3ItemType kind, ZItemTemplate* ammo = nullptr)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pDb->m_pRoot->CreateGeom(name, cls, false));
        t->m_pBaseGeom->MakeInactive();
        if (auto* weapon = dynamic_cast<ZTK3ItemTemplateWeapon*>(t)) {
            weapon->m_eTK3ItemType = kind;
            if (ammo)
                weapon->m_AmmoTemplates.Add(ammo->GetRef());
        } else if (auto* box = dynamic_cast<ZTK3ItemTemplateAmmo*>(t)) {
            box->m_eTK3ItemType = kind;
        }
        return t->CreateItem(m_pDb->m_pRoot, 'ITEM', false, false);
    }
    ZItemTemplate* AmmoTemplate(const char* name, ETK3ItemType kind)
    {
        auto* t = static_cast<ZTK3ItemTemplateAmmo*>(m_pDb->m_pRoot->CreateGeom(name, ZTK3ItemTemplateAmmo::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = kind;
        return t;
    }
    static bool Hidden(ZItem* item) { return (item->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) != 0; }
};

TEST_P(LevelControlKitSceneHideout, ADirectStartRunsASingleSceneAndLeavesForTheFrontEnd)
{
    auto* hideout = dynamic_cast<ZTK3LevelControlHideout*>(Level("Hideout"));
    ASSERT_NE(hideout, nullptr);
    EXPECT_EQ(hideout->GetProperties().m_pBase, &ZEventBase::Info) << "the scene's list only";
    EXPECT_EQ(hideout->m_eStatus, ZEventBase::eStatusRunning);
    EXPECT_STREQ(m_Game.m_LevelLinking.m_Profile.profile_name, "SingleSceneRun");
    EXPECT_EQ(m_Game.m_LevelLinking.GetDifficulty(), 0);
    for (const char* member : {"m_ExtraItems", "m_ContainerAllowedBoxes", "m_rWaterSplashParticleSystem"})
        for (const kvntest::SLevelControlSceneRef& r : SceneReferences("M01"))
            if (std::strcmp(r.m_pMember, member) == 0) {
                const unsigned long ref = r.m_pRef ? r.m_pRef(*hideout) : r.m_pList(*hideout)->GetRefNr(0);
                EXPECT_NE(ref, 0u) << member;
            }
    Frames(3);
    hideout->MissionCompleted();
    EXPECT_STREQ(m_pDb->m_pScene->Name(), "TeskerAshentally");
    EXPECT_NE(m_pDb->m_pScene->GetToDo(), ZScene::eNothing);
    // A campaign in progress that came here between missions goes on to the next one.
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    SDL_strlcpy(linking.m_Profile.profile_name, "Kit", sizeof linking.m_Profile.profile_name);
    linking.Active().current_level = 2;
    linking.Active().last_completed_level = 2;
    linking.m_Profile.next_scene_hideout = 1;
    ASSERT_TRUE(linking.IsGameInProgress());
    hideout->MissionCompleted();
    EXPECT_EQ(linking.Active().current_level, 3);
    EXPECT_EQ(linking.m_Profile.next_scene_hideout, 0) << "taken";
    const std::string next = m_pDb->m_pScene->Name();
    EXPECT_FALSE(next.empty() || next == "TeskerAshentally") << next;
}

TEST_P(LevelControlKitSceneHideout, AmmunitionShowsOnlyForAWeaponFoundAvailableBefore)
{
    auto* hideout = dynamic_cast<ZTK3LevelControlHideout*>(Level("Hideout"));
    ASSERT_NE(hideout, nullptr);
    ZItemTemplate* rounds = AmmoTemplate("Ammo_Pistol_01", Ammo_Pistol_01);
    ZItemTemplate* shells = AmmoTemplate("Ammo_ShotGun_01", Ammo_ShotGun_01);
    ZItem* owned = Display(ZTK3ItemTemplateWeapon::kClass, "Gun_Browning_01", Gun_Browning_01, rounds);
    ZItem* missing = Display(ZTK3ItemTemplateWeapon::kClass, "Gun_DesertEagle_01", Gun_DesertEagle_01, shells);
    ZItem* roundsBox = Display(ZTK3ItemTemplateAmmo::kClass, "Ammo_Pistol_01", Ammo_Pistol_01);
    ZItem* shellsBox = Display(ZTK3ItemTemplateAmmo::kClass, "Ammo_ShotGun_01", Ammo_ShotGun_01);
    ASSERT_TRUE(owned && missing && roundsBox && shellsBox);
    ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItemOfType(Gun_Browning_01, false));
    m_Game.m_LevelLinking.RemoveAvailableItem(Gun_DesertEagle_01);
    EXPECT_FALSE(hideout->CheckItem(roundsBox->GetRef())) << "no weapon checked yet";
    EXPECT_TRUE(hideout->CheckItem(owned->GetRef()));
    EXPECT_FALSE(hideout->CheckItem(missing->GetRef()));
    EXPECT_TRUE(hideout->CheckItem(roundsBox->GetRef()));
    EXPECT_FALSE(hideout->CheckItem(shellsBox->GetRef()));
    EXPECT_EQ(std::vector<bool>({Hidden(owned), Hidden(missing), Hidden(roundsBox), Hidden(shellsBox)}),
              std::vector<bool>({false, true, false, true}));
    EXPECT_FALSE(hideout->CheckItem(0));
    // Fifteen kinds fill the list: a sixteenth kind's box stays hidden.
    for (int kind = 200; hideout->m_iAmmoKindCount < ZTK3LevelControlHideout::kMaxAmmoKinds; ++kind)
        hideout->InsertAddAmmoType(kind);
    hideout->InsertAddAmmoType(Ammo_ShotGun_01);
    EXPECT_EQ(hideout->m_iAmmoKindCount, ZTK3LevelControlHideout::kMaxAmmoKinds);
    EXPECT_FALSE(hideout->CheckItem(shellsBox->GetRef()));
    EXPECT_TRUE(Hidden(shellsBox));
    // A custom weapon of a kind not available is not dressed.
    EXPECT_FALSE(hideout->CheckCustomWeaponState(owned->GetRef())) << "not a custom weapon";
}

INSTANTIATE_TEST_SUITE_P(Hideout, LevelControlKitSceneHideout, ::testing::Values("Hideout"));

}  // namespace
