// What the weapons control does for the player's held weapons so far: a fired round reaches the
// level's shot count, the laser sight gets its lines, the right hand's reload animation and the
// one-hand-reload flag the held weapon reads, and the aim line along the view.
#include "engine/foundation/sharedcom.h"
#include "engine/objects/zcamera.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/cameras/tk3camera.h"
#include "tests/support/levelcontroltest.h"

namespace {

// Puts real weapon items into a player's hands and calls the control methods directly instead of
// running whole frames. Templates are made and initialised first, items are created from them, and
// attaching an item by reference makes it the player's. The tests then read the results from
// shared state: the level's statistics, the hand record, the laser's line array and the aim line.
// Pointers to objects on a test's stack are lent to the player, so they have to be taken back
// before that test returns where the player would outlive them.
class TK3WeaponsControl : public kvntest::TeskerTest {
protected:
    // A geom standing at the origin, unturned (the engine keeps the z row first).
    static void Stand(ZGEOM* geom)
    {
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
        geom->SetMatPos(m, p);
    }
    // The id has to be the class key of T, because the cast from the created geom is unchecked.
    template <class T>
    T* WeaponTemplate(const char* kind, unsigned id)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(kind, id, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        return t;
    }
    template <class I = ZTK3ItemWeapon, class T>
    I* Item(T* t)
    {
        return static_cast<I*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    }
};

TEST_F(TK3WeaponsControl, ARoundThePlayersWeaponFiresIsCountedForTheLevel)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    auto* t = WeaponTemplate<ZTK3ItemTemplateWeapon>("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass);
    auto* gun = Item(t);
    auto* loose = Item(t);
    ASSERT_TRUE(gun && loose);
    // Both guns share one template, so being held is the only difference between them: three
    // rounds are fired and two are counted.
    hero->AttachRHandItem(gun->GetRef());
    gun->FireRound();
    gun->FireRound();
    loose->FireRound();
    EXPECT_EQ(level.m_stats.shots_fired, 2) << "a weapon nobody holds is not the player's";
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsControl, TheRightHandReloadIsOneHandedOnlyForALargeItemWithThatAnimation)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* t = WeaponTemplate<ZTK3ItemTemplateWeapon>("Shotgun_Spas12_01", ZTK3ItemTemplateWeapon::kClass);
    auto* gun = Item(t);
    ASSERT_NE(gun, nullptr);
    hero->AttachRHandItem(gun->GetRef());
    // Made-up addresses that only serve as two distinct identities to compare. Nothing may
    // dereference them while they sit in the hand's record.
    auto* reload = reinterpret_cast<Animation::Header*>(0x1000);
    auto* oneHand = reinterpret_cast<Animation::Header*>(0x2000);
    hero->m_RHandWeaponInfo.m_pReloadAnim = reload;
    // Each of the last two rows breaks one condition, the size or the presence of the animation,
    // and either one alone falls back to the normal reload.
    const struct {
        ITEMSIZE size;
        Animation::Header* oneHand;
        Animation::Header* expected;
    } cases[] = {
        {ITEMSIZE_LARGE, oneHand, oneHand},
        {ITEMSIZE_SMALL, oneHand, reload},
        {ITEMSIZE_LARGE, nullptr, reload},
    };
    for (const auto& c : cases) {
        t->m_eItemSize = c.size;
        hero->m_RHandWeaponInfo.m_pOneHandAnim = c.oneHand;
        // This call also sets m_bOneHandReload, so it has to come before the two checks that read
        // the flag.
        EXPECT_EQ(hero->GetRHandReloadAnim(), c.expected) << c.size;
        EXPECT_EQ(hero->m_bOneHandReload, c.expected == oneHand);
        EXPECT_EQ(gun->IsPlayerOneHandReload(), c.expected == oneHand) << "the held weapon reads the flag";
    }
    // The last row left the flag false. It is raised by hand here so that the loose weapon's false
    // answer comes from not being held.
    hero->m_bOneHandReload = true;
    auto* loose = Item(t);
    EXPECT_FALSE(loose->IsPlayerOneHandReload()) << "only the player's own weapon";
    // Drops the made-up animation addresses before the hand is emptied.
    hero->m_RHandWeaponInfo = {};
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsControl, ALaserSightGivesTheLaserALinePerWeaponOutsideTheScope)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* laser = static_cast<ZLaserAim*>(m_pRoot->CreateGeom("Laser", ZLaserAim::kClass, false));
    // The player finds the laser through this scene variable, which holds its reference as an int;
    // setting it to 0 further down stands for a scene without one.
    g_pEngineData->GetSceneCom()->SetVal("rLaserAim", int(laser->GetRef()), eCOMTypeRef);
    auto* t = WeaponTemplate<ZTK3ItemWeaponCustomTemplate>("Custom_Pistol", ZTK3ItemWeaponCustomTemplate::kClass);
    auto* plain = WeaponTemplate<ZTK3ItemTemplateWeapon>("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass);
    auto* right = Item<ZTK3ItemWeaponCustom>(t);
    auto* left = Item<ZTK3ItemWeaponCustom>(t);
    ASSERT_TRUE(right && left);
    Stand(hero);
    hero->AttachRHandItem(right->GetRef());
    hero->AttachLHandItem(left->GetRef());
    // The count is zeroed first so that each result shows the lines of a single call. The call
    // must also return false every time: drawing a laser does not make the weapon a special one.
    auto lines = [&](ZItemTemplateWeapon* weaponTemplate) {
        laser->m_lAims = 0;
        EXPECT_FALSE(hero->ControlSpecialWeapons(right, weaponTemplate));
        return laser->m_lAims;
    };
    EXPECT_EQ(lines(t), 0) << "no laser fitted";
    // The flag sits on the template that both custom weapons share, so either hand could have a
    // line from here on.
    t->m_CustomData.m_nFlags |= ZTK3ItemWeaponCustomTemplate::kLaserSight;
    EXPECT_EQ(lines(t), 1) << "a left-hand weapon without dual weapons has none";
    // Not aiming: from the muzzle to a point 40 ahead of the body.
    EXPECT_FLOAT_EQ(laser->m_avAimEnd[0][2], 40.0f);
    // The weapon passed is still the custom one, so the template argument is what decides.
    EXPECT_EQ(lines(plain), 0) << "the template has no laser";
    // With the right weapon as master the pair counts as dual, and the left one gets the second
    // line.
    hero->m_pDualWeaponsMaster = right;
    EXPECT_EQ(lines(t), 2);
    EXPECT_FLOAT_EQ(laser->m_avAimEnd[1][0] - laser->m_avAimEnd[0][0], 15.0f) << "side by side";
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    camera.m_eCameraModeStack[0] = ZTesker3::kCameraModeScope;  // the mode the player reads
    EXPECT_EQ(lines(t), 0) << "in the scope";
    // The camera lives on this test's stack, so the player must let go of it. Clearing it also
    // leaves the scope, so that the last check fails to draw only for want of a laser.
    hero->m_pCameraController = nullptr;
    hero->m_pDualWeaponsMaster = nullptr;
    g_pEngineData->GetSceneCom()->SetVal("rLaserAim", 0, eCOMTypeRef);
    EXPECT_EQ(lines(t), 0) << "no laser in the scene";
    hero->AttachLHandItem(0);
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsControl, TheAimLineRunsFromTheCamerasFocalPointAlongTheView)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3SegmentedLineColi* line = hero->AimLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_bFlagA, 1);
    EXPECT_EQ(line->m_bFlagB, 1);
    hero->UpdateAimColi();
    EXPECT_EQ(line->m_rHit, 0u) << "no camera: nothing tested";
    // Stands in for the level's collision: a plane at z = 900 that reports the player's base geom
    // as the thing hit.
    kvntest::SItemWallScope scope;
    scope.m_Wall.m_bWall = true;
    scope.m_Wall.m_iAxis = 2;
    scope.m_Wall.m_fWall = 900.0f;
    scope.m_Wall.m_pRecord = hero->m_pBaseGeom;
    auto* cameraGeom = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    Stand(cameraGeom);
    // The camera stands unturned at the origin, so a target length of 300 puts the focal point at
    // z = 300.
    cameraGeom->m_fTargetLen = 300.0f;
    ZTK3Camera camera;
    camera.m_pGeom = cameraGeom;
    hero->m_pCameraController = &camera;
    camera.PushCameraMode(ZTesker3::kCameraModeConsole);
    // Both of the following updates run at this same frame time, which is what lets the second one
    // be skipped.
    m_pSys->m_FrameTime = TIMETYPE(5);
    hero->UpdateAimColi();
    ASSERT_FALSE(scope.m_Wall.m_Tests.empty());
    EXPECT_FLOAT_EQ(line->m_vStart[2], 300.0f) << "outside the scope the line starts at the focal point";
    // The end is measured from the camera and not from the line's start, which would have given
    // 10300.
    EXPECT_FLOAT_EQ(line->m_vEnd[2], 10000.0f);
    EXPECT_FLOAT_EQ(line->GetColiPos()[2], 900.0f);
    const size_t tests = scope.m_Wall.m_Tests.size();
    hero->UpdateAimColi();
    EXPECT_EQ(scope.m_Wall.m_Tests.size(), tests) << "once a tick";
    // Aiming at the point the line hit, the update takes the geom recorded in the line's hit as
    // the last target.
    hero->SetAimTarget(line->GetColiPos(), 0.1f, nullptr);
    hero->UpdateAimingAtTarget();
    EXPECT_EQ(hero->m_pAimLastTarget, ZGEOM::RefToPtr(line->m_rHit));
    hero->m_pCameraController = nullptr;
}

}  // namespace
