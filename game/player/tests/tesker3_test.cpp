// The player class: made by the factory under its seed, its four stages of set-up, what it
// registers and forgets, the views it hides in, its eye heights and zones, and slow motion
// while the switch is off.
#include "game/player/tests/teskertestsupport.h"

#include "engine/animphys/clothgeom.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/listgroup.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/timemulteffect.h"
#include "game/player/cameras/tk3camera.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <tuple>

KVN_GEOM_CLASS_DEFINE(kvntest::STeskerQueueHero, kvntest::STeskerQueueHero::kClass, "ZTesker3")
kvntest::STeskerActionLog* kvntest::STeskerQueueHero::s_pLog = nullptr;

namespace {

const bool s_bQueueHeroRegistered = ZRegisterGeomClass<kvntest::STeskerQueueHero>();

using kvntest::TeskerTest;
using T = ZTesker3;

TEST_F(TeskerTest, TheFactoryMakesThePlayerUnderItsSeedAndItsStagesSetItUp)
{
    m_Game.m_DifficultySettings.PlayerStartHealth = 75;
    m_Game.m_DifficultySettings.PlayerHeadHitsCount = true;
    ZGROUP* group = Group(m_pRoot, "hero_group");
    ZGEOM* geom = group->CreateGeom("hero", 0x2003E8, false);
    ASSERT_NE(geom, nullptr);
    ASSERT_TRUE(geom->IsA<ZTesker3>());
    EXPECT_TRUE(geom->IsA<ZPlayer>());
    auto* hero = static_cast<ZTesker3*>(geom);
    // Construction: the game data's player, slow motion, the defaults of the class.
    EXPECT_EQ(m_Game.GetPlayer(0), hero);
    EXPECT_EQ(m_Game.m_pTesker, hero);
    ASSERT_NE(hero->m_pTimeMultEffect, nullptr);
    EXPECT_FALSE(hero->m_bClassInitDone);
    EXPECT_EQ(hero->m_tNoDamageUntil.secs, -999 * 1024);
    EXPECT_EQ(hero->m_iLastSpeech, 3);
    EXPECT_TRUE(hero->m_bFacingEnabled);
    EXPECT_EQ(hero->m_vPelvisOffset[0], -35.0f);
    // The four controls are bases of the one object.
    EXPECT_EQ(static_cast<ZTK3InputControl*>(hero)->m_bActive, 1);
    EXPECT_EQ(static_cast<ZTK3WeaponsControl*>(hero)->m_lFlags, ZTK3WeaponsControl::kWeaponUseEnabled);

    hero->m_pBaseGeom->SetPrim(3);
    Place(hero, 100.0f, 0.0f, 100.0f);
    hero->ClassInit();
    EXPECT_EQ(hero->m_pActionDispatcher, hero->ActionQueue()) << "the queue is the player's dispatcher";
    // Where the player stands is the last navigation position and the smoothed root: no aim
    // offset on the first frame.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(hero->m_vLastNavPosition[k], k == 1 ? 0.0f : 100.0f) << k;
        EXPECT_EQ(hero->m_vSmoothedRoot[k], k == 1 ? 0.0f : 100.0f) << k;
    }
    hero->UpdateActorAimOffset();
    EXPECT_EQ(hero->m_vAimOffset[0], 0.0f);
    EXPECT_EQ(hero->m_vAimOffset[2], 0.0f);
    EXPECT_EQ(hero->m_pTesker, hero);
    EXPECT_EQ(static_cast<ZTK3WeaponsControl*>(hero)->m_pPlayer, hero);
    ZEventBase::m_DefaultStatus = 0;
    ZEventBase* pictures = hero->AddEvent("PostFilterAnim");
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(pictures, nullptr);
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    hero->ClassInit2();
    EXPECT_EQ(static_cast<unsigned long>(camera.m_rFollowGeom), hero->GetRef()) << "the camera follows the player";
    hero->m_pCameraController = nullptr;
    EXPECT_EQ(static_cast<ZEventBase*>(hero->m_pPostFilterAnim), pictures) << "its own picture animation";
    EXPECT_EQ(static_cast<unsigned long>(hero->m_rSelf), hero->GetRef());
    EXPECT_TRUE(hero->m_bClassInitDone);
    EXPECT_EQ(hero->m_fHealth, 75.0f);
    EXPECT_EQ(hero->m_fMaxHealth, 75.0f);
    EXPECT_EQ(hero->m_iDifficultyStartHealth, 75);
    EXPECT_TRUE(hero->m_bHeadHitsCount);
    // The tie is found among the player's neighbours by its class, whatever its name.
    ASSERT_NE(group->CreateGeom("suit_tie", ZTie::m_OldClassInfo.m_lKey, false), nullptr);
    hero->PostClassInit();
    EXPECT_EQ(hero->m_pTie, group->FindGeom("suit_tie")) << "the first tie of the group";
    EXPECT_EQ(hero->m_pBaseGeom->m_lControl & 0x3000000u, 0x3000000u);

    // A player that goes first leaves the game data without a player.
    group->Delete();
    EXPECT_EQ(m_Game.GetPlayer(0), nullptr);
    EXPECT_EQ(m_Game.m_pTesker, nullptr);
}

TEST_F(TeskerTest, ViewsAndSortPriorityFollowVisibilityAndFirstPersonDrawing)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    struct SCase {
        bool visible, firstPerson, closet;
        int flags;
        bool mirror, hidden;
    } cases[] = {
        {false, false, false, 1, false, true}, {true, false, false, 1, false, false},
        {true, false, false, 0, false, true},  {true, true, false, 0x81, true, false},
        {true, true, false, 0x01, true, true}, {true, true, false, 0x01, false, false},
        {true, true, true, 0x01, false, true}, {true, true, false, 0x00, false, true},
    };
    for (const SCase& c : cases) {
        hero->m_bVisible = c.visible;
        hero->m_bFirstPersonDrawn = c.firstPerson;
        hero->m_iStatus = c.closet ? T::kStatusInCloset : 0u;
        EXPECT_EQ(hero->WantViewPrimHide(c.flags, c.mirror), c.hidden)
            << c.visible << c.firstPerson << c.closet << " flags " << c.flags << " mirror " << c.mirror;
        EXPECT_EQ(hero->GetSortPriority(), c.firstPerson ? 9 : 7);
        EXPECT_EQ(hero->GetHideInThisView(), !c.visible);
    }
    EXPECT_EQ(hero->GetLODMaskOverride(), 255u);
    EXPECT_TRUE(hero->Use2Skeletons());
}

TEST_F(TeskerTest, EyeHeightsZonesAndCameraQueries)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Place(hero, 10.0f, 20.0f, 30.0f);
    struct SEye {
        uint32_t status, body;
        float height;
    } eyes[] = {
        {T::kStatusCrouching, 0, 100.0f}, {T::kStatusCrouchForced, 0, 100.0f}, {T::kStatusSneakForced, 0, 130.0f},
        {0, ZPlayer::kStatusSneaking, 130.0f}, {0, 0, 160.0f},
    };
    for (const SEye& e : eyes) {
        hero->m_iStatus = e.status;
        hero->m_lStatus = e.body;
        float eye[3];
        hero->GetVisionPos(eye);
        EXPECT_FLOAT_EQ(eye[1], 20.0f + e.height) << std::hex << e.status << " " << e.body;
        EXPECT_FLOAT_EQ(eye[0], 10.0f);
    }
    // Zones: the custom zone first, and never below 1.
    for (const auto& [room, custom, zone] : {std::tuple{0, 0, 1}, std::tuple{1, 0, 1}, std::tuple{0, 1, 1},
                                            std::tuple{4, 0, 4}, std::tuple{4, 16, 16}}) {
        hero->m_eRoomZone = room;
        hero->m_eCustomZone = custom;
        EXPECT_EQ(hero->GetCurrentZone(), zone) << room << " " << custom;
    }
    // Camera modes: scope and binoculars are scope modes, they and first person are first
    // person; a forced scope counts only with a camera.
    ZTK3Camera camera;
    hero->m_bForcedScopeMode = true;
    EXPECT_FALSE(hero->IsInScopeMode());
    hero->m_bForcedScopeMode = false;
    hero->m_pCameraController = &camera;
    for (const auto& [mode, scope, first, keyhole] :
         {std::tuple{1, false, false, false}, std::tuple{2, false, true, false}, std::tuple{3, true, true, false},
          std::tuple{4, false, false, true}, std::tuple{9, true, true, false}}) {
        camera.m_eCameraModeStack[0] = mode;  // the mode the player reads
        EXPECT_EQ(hero->IsInScopeMode(), scope) << mode;
        EXPECT_EQ(hero->IsFirstPersonCamera(), first) << mode;
        EXPECT_EQ(hero->IsKeyholeCamera(), keyhole) << mode;
        EXPECT_EQ(hero->WantBloodOnHit(), !first) << mode;
    }
    camera.m_eCameraModeStack[0] = 1;  // the mode the player reads
    hero->m_bForcedScopeMode = true;
    EXPECT_TRUE(hero->IsInScopeMode());
    hero->m_pCameraController = nullptr;
}

TEST_F(TeskerTest, SlowMotionIsIgnoredWhileTheSwitchIsOff)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(g_iEnableTimeEffects, 0);
    m_pSys->Set_TimeMultiplier(0.75f);
    hero->ActivateTimeMultEffect(0.005f, 0.1f, 0.8f);
    EXPECT_FALSE(hero->m_pTimeMultEffect->m_bActive);
    hero->m_pTimeMultEffect->Update();
    EXPECT_EQ(m_pSys->Get_TimeMultiplier(), 0.75f);
    // Stop before any activation has nothing to put back.
    m_pSys->Set_TimeMultiplier(0.5f);
    hero->StopTimeMultEffect();
    EXPECT_EQ(m_pSys->Get_TimeMultiplier(), 0.5f);
    m_pSys->Set_TimeMultiplier(1.0f);
}

// Auto aim is the player's choice until the built-in aim-assist mod is on; then its mode decides.
TEST_F(TeskerTest, TheAimAssistModTakesOverAutoAim)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hosttest::SettingsSandbox sandbox;
    modtest::ModSandbox mods;
    std::string manifest;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/aim_slowdown/mod.json", &manifest));
    ASSERT_TRUE(kvntest::MakeDirs(mods.builtIn() / "aim_slowdown"));
    ASSERT_TRUE(kvntest::WriteFile(mods.builtIn() / "aim_slowdown/mod.json", manifest));
    mods.Start();
    struct SCase {
        bool mod;
        double mode;
        bool own, enabled;
    } cases[] = {{false, 1, true, true}, {false, 1, false, false}, {true, 0, true, false}, {true, 1, false, true}};
    for (const SCase& c : cases) {
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.aim_slowdown", "enabled", c.mod, 0, nullptr, MODSETTINGKIND_BOOL));
        if (c.mod)
            ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.aim_slowdown", "mode", false, c.mode, nullptr,
                                                  MODSETTINGKIND_NUMBER));
        hero->SetAutoAimEnabled(c.own);
        EXPECT_EQ(hero->IsAutoAimEnabled(), c.enabled) << c.mod << " " << c.mode << " " << c.own;
    }
    // The mod aims for a player who turned auto aim off: his pick is renewed first, once a frame.
    ASSERT_NE(hero->m_pAutoAim, nullptr);
    auto* tracked = static_cast<ZLIST*>(m_pRoot->CreateGeom("Tracked", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(tracked, nullptr);
    hero->m_pAutoAim->m_pTracked = tracked;
    ZBaseGeom* someone = hero->m_pBaseGeom;
    const uint32_t frames = g_pSysInterface->m_lFrameCount;
    struct SAsk {
        bool own;
        uint32_t frame;
        bool renewed;
    } asks[] = {{false, frames + 1, true}, {false, frames + 1, false}, {false, frames + 2, true}, {true, frames + 3, false}};
    for (const SAsk& a : asks) {
        g_pSysInterface->m_lFrameCount = a.frame;
        hero->SetAutoAimEnabled(a.own);
        hero->m_pAutoAim->m_pAimTarget = someone;
        EXPECT_TRUE(hero->IsAutoAimEnabled());
        EXPECT_EQ(hero->m_pAutoAim->GetAimTarget() == nullptr, a.renewed) << a.own << " " << a.frame - frames;
    }
    g_pSysInterface->m_lFrameCount = frames;
    hero->m_pAutoAim->m_pTracked = nullptr;
}

// The input control's enabled flag follows the body's controls, through the body's message too,
// and comes back only when the last disable is undone.
TEST_F(TeskerTest, TheInputControlFollowsTheControls)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->DisableControls(0);
    hero->ClassCommand(hero->m_msgDisableControls, nullptr);
    EXPECT_EQ(hero->m_bActive, 0);
    EXPECT_FALSE(hero->ControlsEnabled());
    hero->EnableControls();
    EXPECT_EQ(hero->m_bActive, 0) << "one disable is left";
    hero->EnableControls();
    EXPECT_EQ(hero->m_bActive, 1);
    EXPECT_TRUE(hero->ControlsEnabled());
}

}  // namespace
