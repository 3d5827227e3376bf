// The weapons control's frame decision on a fake clock: a shot that waits for the aim, the aim
// held a second after it and the wait let go after three; the crosshair by what is held; the
// empty magazine reloaded on the next frame from the carried magazines unless reloading is by
// hand; unarmed pushes only in the console and first-person views and never during an action;
// the push's side and fall check against a wall and a floor; the close-combat items by kind; a
// fired round told to the mods once.
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tests/teskertestsupport.h"
#include "engine/scene/messageresolver.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modcheats.h"
#include "host/mods/modsettings.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvntest_weap {

// A player that notes the starts and reloads the weapons control asks for, with a link action id
// the test sets.
class SFireHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008F5;  // a class number no other test uses
    void Reload(ZItem*) override { m_Calls.push_back("Reload"); }
    void Chamber(ZItem*) override { m_Calls.push_back("Chamber"); }
    uint32_t CurrentLnkActionId() const override { return m_lAction; }
    bool StartActionPushActor(ZTK3Actor*, bool falls, int side, bool) override
    {
        m_Calls.push_back("Push " + std::to_string(falls) + " " + std::to_string(side));
        return true;
    }
    bool StartActionCloseCombatKnife() override
    {
        m_Calls.push_back("Knife");
        return true;
    }
    bool StartActionCloseCombatBaseballBat() override
    {
        m_Calls.push_back("Bat");
        return true;
    }
    bool StartActionFiberwireSyringe(ZTK3ItemWeapon*, ZTK3Actor* actor) override
    {
        m_Calls.push_back(actor ? "Syringe" : "Wire");
        return true;
    }
    // The body's animation set: the names a test gives it.
    Animation::Header* LookupAnim(const char* name) override
    {
        auto found = m_Anims.find(name);
        return found == m_Anims.end() ? nullptr : &found->second;
    }
    std::vector<std::string> m_Calls;
    uint32_t m_lAction = 0;
    std::map<std::string, Animation::Header> m_Anims;
};

// A player whose body's animation set holds the names a test gives it; it reloads as the game's.
class SVariantHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008F6;  // a class number no other test uses
    Animation::Header* LookupAnim(const char* name) override
    {
        auto found = m_Anims.find(name);
        return found == m_Anims.end() ? nullptr : &found->second;
    }
    std::map<std::string, Animation::Header> m_Anims;
};

}  // namespace kvntest_weap

KVN_GEOM_CLASS_DEFINE(kvntest_weap::SFireHero, kvntest_weap::SFireHero::kClass, "ZTesker3")
KVN_GEOM_CLASS_DEFINE(kvntest_weap::SVariantHero, kvntest_weap::SVariantHero::kClass, "ZTesker3")

namespace {

using kvntest_weap::SFireHero;
using W = ZTK3WeaponsControl;

const bool s_bFireHeroRegistered = ZRegisterGeomClass<kvntest_weap::SFireHero>();
const bool s_bVariantHeroRegistered = ZRegisterGeomClass<kvntest_weap::SVariantHero>();

class TK3WeaponsFire : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        std::string manifest;
        ASSERT_TRUE(
            kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/vesprin_weapons/mod.json", &manifest));
        ASSERT_TRUE(kvntest::MakeDirs(m_Mods.builtIn() / "vesprin_weapons"));
        ASSERT_TRUE(kvntest::WriteFile(m_Mods.builtIn() / "vesprin_weapons/mod.json", manifest));
        m_Mods.Start();
        // The inventory's messages (the carried magazines are counted through its list).
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        for (SFireHero* hero : m_Heroes)
            hero->m_pCameraController = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // A player whose camera controller is the test's (events live on the test's stack).
    SFireHero* FireHero(ZTK3Camera* camera, const char* name = "hero")
    {
        m_pCamera = camera;
        SFireHero* hero = Hero<SFireHero>(name);
        if (hero) {
            hero->m_pCameraController = camera;
            m_Heroes.push_back(hero);
        }
        return hero;
    }
    ZTK3ItemTemplateWeapon* Template(const char* kind)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(kind, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        return t;
    }
    // A held gun of the kind with `rounds` in its magazine of 8.
    ZTK3ItemWeapon* Gun(ZTesker3* hero, int rounds, const char* kind = "Gun_Browning_01")
    {
        ZTK3ItemTemplateWeapon* t = Template(kind);
        t->SetCanFireProjectiles(true);
        t->m_fTimeBetweenShot = 0.1f;  // 600 rounds a minute (the scene's figure is read at init)
        if (!m_pAmmo) {
            m_pAmmo = static_cast<ZTK3ItemTemplateAmmo*>(
                m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
            m_pAmmo->m_pBaseGeom->MakeInactive();
            m_pAmmo->m_lProjectilesPerMagazine = 8;
        }
        t->m_AmmoTemplates.Add(REF(m_pAmmo->GetRef()));
        auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (!gun)
            return nullptr;
        gun->SetProjectilesInMagazine(rounds);
        hero->AttachRHandItem(gun->GetRef());
        return gun;
    }
    // A held close-combat item of the kind (a weapon that fires nothing).
    ZTK3ItemWeapon* Melee(ZTesker3* hero, const char* kind)
    {
        ZTK3ItemTemplateWeapon* t = Template(kind);
        auto* item = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (item)
            hero->AttachRHandItem(item->GetRef());
        return item;
    }
    // A guard standing awake at the place, facing along -z.
    ZTK3Actor* Guard(float x, float z, const char* name = "guard")
    {
        auto* guard = Make<ZTK3Actor>(3, name);
        if (guard)
            Place(guard, x, 0.0f, z);
        return guard;
    }
    void Frame(ZTesker3* hero, uint8_t input, int32_t ticks = 34)
    {
        Step(ticks);
        hero->m_lWeaponFlags = input;
        hero->ControlWeaponUse();
        hero->ControlWeapon();
    }
    // A whole frame of the hands: the weapons decision, then the body's aim update (which calls
    // the aim callback once the aim is in place), then the gun's own frame (which fires).
    void PlayFrame(ZTesker3* hero, ZItemWeapon* gun, uint8_t input, int32_t ticks = 34)
    {
        Frame(hero, input, ticks);
        hero->UpdateTargets();
        if (gun)
            gun->ClassFrameUpdate();
    }
    int32_t Now() const { return m_pSys->m_FrameTime.secs; }

    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
    ZTK3Camera* m_pCamera = nullptr;
    ZTK3ItemTemplateAmmo* m_pAmmo = nullptr;
    std::vector<SFireHero*> m_Heroes;
};

TEST_F(TK3WeaponsFire, AShotWaitsForTheAimHoldsItASecondAndItsWaitGoesAfterThree)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    ZTK3ItemWeapon* gun = Gun(hero, 8);
    ASSERT_NE(gun, nullptr);
    // Fire held: the gun is aimed at the aim line's point and the shot waits for the aim.
    Frame(hero, ZTK3InputControl::kFireWeapon);
    EXPECT_TRUE(hero->m_lFlags & W::kFireTargetCallBackWait);
    EXPECT_TRUE(hero->IsAiming());
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, 0);
    // The aim arrives: the gun fires (state 8) and the shot's time is noted.
    hero->CallBackAimInPosition();
    EXPECT_EQ(gun->GetState(), uint32_t(IS_ACTIVATE));
    const int32_t shot = Now();
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, shot);
    // Released: the aim stays up for exactly a second after the shot, then goes.
    Frame(hero, 0);
    EXPECT_EQ(gun->GetState(), uint32_t(IS_NORMAL)) << "the firing state ends";
    for (int32_t at : {500, 1024}) {
        Step(shot + at - Now());
        hero->m_lWeaponFlags = 0;
        hero->ControlWeaponUse();
        hero->ControlWeapon();
        EXPECT_TRUE(hero->IsAiming()) << at;
        EXPECT_EQ(hero->m_ttLastAttackTime.secs, shot) << at;
    }
    Frame(hero, 0, 2);
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, 0) << "1 s and a little after the shot";
    EXPECT_FALSE(hero->IsAiming() && !hero->m_AimTarget.Removing());

    // Holding a hostage outside the shield's aim mode the time stays: the wait goes after 3 s.
    ZTK3Actor* hostage = Guard(0.0f, -60.0f, "hostage");
    ASSERT_NE(hostage, nullptr);
    hero->m_pHumanShieldVictim = hostage;
    hero->m_ttLastAttackTime = TIMETYPE(Now());
    const int32_t wait = Now();
    hero->m_lFlags |= W::kFireTargetCallBackWait;
    for (const auto& [at, waiting] : {std::pair{1500, true}, std::pair{3072, true}, std::pair{3073, false}}) {
        Step(wait + at - Now());
        hero->m_lWeaponFlags = 0;
        hero->ControlWeaponUse();
        hero->ControlWeapon();
        EXPECT_EQ((hero->m_lFlags & W::kFireTargetCallBackWait) != 0, waiting) << at;
        EXPECT_EQ(hero->m_ttLastAttackTime.secs, wait) << at;
    }
    hero->m_pHumanShieldVictim = nullptr;
    hero->AttachRHandItem(0);
}

// Played frame by frame with the body's aim update and the gun's own frame: one press fires one
// round, the aim is held a second after it and nothing more is fired; a held aim in first person
// fires nothing by itself. The shot's wait (0x200) lasts from the press until 3 s after the shot,
// late in a level too.
TEST_F(TK3WeaponsFire, OnePressFiresOneRoundAndTheHeldAimFiresNothing)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    ZTK3ItemWeapon* gun = Gun(hero, 8);
    ASSERT_NE(gun, nullptr);
    gun->SetBulletInChamber(true);
    Step(5000);  // well into the level: a cleared shot time is not "long ago"
    PlayFrame(hero, gun, ZTK3InputControl::kFireWeapon);
    EXPECT_TRUE(hero->m_lFlags & W::kFireTargetCallBackWait) << "the shot waits for its aim";
    int32_t shot = 0;
    for (int frame = 0; frame < 60; ++frame) {  // 2 s at 30 frames a second
        PlayFrame(hero, gun, 0);
        if (!shot)
            shot = hero->m_ttLastAttackTime.secs;
        if (shot && Now() - shot <= 1024)
            EXPECT_EQ(hero->m_ttLastAttackTime.secs, shot) << "the held aim keeps the shot's time " << frame;
    }
    ASSERT_NE(shot, 0) << "the aim arrived";
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 7);
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, 0) << "the hold ended a second after the shot";
    EXPECT_TRUE(hero->m_lFlags & W::kFireTargetCallBackWait) << "2 s after the shot";
    while (Now() - shot <= 3072) {
        EXPECT_TRUE(hero->m_lFlags & W::kFireTargetCallBackWait) << Now() - shot;
        PlayFrame(hero, gun, 0);
    }
    EXPECT_FALSE(hero->m_lFlags & W::kFireTargetCallBackWait) << "3 s after the shot";

    // First person, loaded, no press: the aim is held at the aim line and nothing is fired.
    m_pCamera->m_eCameraModeStack[0] = 2;
    ASSERT_TRUE(hero->IsFirstPersonCamera());
    gun->SetProjectilesInMagazine(8);
    gun->SetBulletInChamber(true);
    for (int frame = 0; frame < 30; ++frame)
        PlayFrame(hero, gun, 0);
    EXPECT_TRUE(hero->IsAiming());
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 8);
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, 0);
    // A press there fires one round, the held aim after it none.
    PlayFrame(hero, gun, ZTK3InputControl::kFireWeapon);
    for (int frame = 0; frame < 45; ++frame)
        PlayFrame(hero, gun, 0);
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 7);
    m_pCamera->m_eCameraModeStack[0] = 1;

    // A shot's aim removed while it is held (here by stepping into a closet) takes the shot's
    // time with it: the aim is not held on afterwards.
    PlayFrame(hero, gun, ZTK3InputControl::kFireWeapon);
    for (int frame = 0; frame < 5 && !hero->m_ttLastAttackTime.secs; ++frame)
        PlayFrame(hero, gun, 0);
    ASSERT_NE(hero->m_ttLastAttackTime.secs, 0);
    hero->m_iStatus |= ZTesker3::kStatusInCloset;
    PlayFrame(hero, gun, 0);
    EXPECT_EQ(hero->m_ttLastAttackTime.secs, 0);
    hero->m_iStatus &= ~ZTesker3::kStatusInCloset;
    PlayFrame(hero, gun, 0);
    EXPECT_FALSE(hero->IsAiming() && !hero->m_AimTarget.Removing());
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsFire, TheCrosshairShowsWhatTheWeaponCanDo)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    const struct {
        const char* kind;
        bool closet, target;
        int crosshair;
    } rows[] = {
        {"Gun_Browning_01", false, false, 1}, {"Custom_ShotGun", false, false, 2}, {"Rifle_Remington_01", false, false, 2},
        {"Gun_Browning_01", false, true, 3},  {"Custom_ShotGun", false, true, 4},  {"Gun_Browning_01", true, false, 0},
    };
    for (const auto& row : rows) {
        ZTK3ItemWeapon* gun = Gun(hero, 8, row.kind);
        ASSERT_NE(gun, nullptr);
        if (row.closet)
            hero->m_iStatus |= ZTesker3::kStatusInCloset;
        hero->m_pAutoAim->m_pAimTarget = row.target ? hero->m_pBaseGeom : nullptr;
        m_pHud->SetCrosshair(7, 0);
        Frame(hero, 0);
        EXPECT_EQ(hero->m_iCrosshair, row.crosshair) << row.kind << row.closet << row.target;
        EXPECT_EQ(m_pHud->m_iCrosshairType, row.crosshair) << row.kind << row.closet << row.target;
        hero->m_iStatus &= ~ZTesker3::kStatusInCloset;
        hero->m_pAutoAim->m_pAimTarget = nullptr;
        hero->AttachRHandItem(0);
    }
}

TEST_F(TK3WeaponsFire, AnEmptyMagazineReloadsOnTheNextFrameFromTheCarriedMagazines)
{
    const struct {
        bool manual;
        int carried;
        const char* call;
    } rows[] = {{false, 16, "Reload"}, {true, 16, ""}, {false, 0, ""}};
    int n = 0;
    ZTK3Camera camera;
    for (const auto& row : rows) {
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.vesprin_weapons", "manual_reload", row.manual, 0, nullptr,
                                              MODSETTINGKIND_BOOL));
        SFireHero* hero = FireHero(&camera, ("hero" + std::to_string(n++)).c_str());
        ASSERT_NE(hero, nullptr);
        ZTK3ItemWeapon* gun = Gun(hero, 0);
        ASSERT_NE(gun, nullptr);
        ZItem* ammo = hero->AddItemToInventory(m_pAmmo);
        ASSERT_NE(ammo, nullptr);
        static_cast<ZItemAmmo*>(ammo)->SetNrProjectiles(row.carried);
        Frame(hero, 0);
        EXPECT_EQ(hero->m_iNumberOfAmmoClips, row.carried / 8);
        const std::string got = hero->m_Calls.empty() ? "" : hero->m_Calls.front();
        EXPECT_EQ(got, row.call) << row.manual << " " << row.carried;
        hero->AttachRHandItem(0);
    }
    // Magazines of a carried count: a partial one counts, an empty item none; -1 counts rounds.
    const struct {
        int rounds, magazine, clips;
    } clips[] = {{0, 8, 0}, {5, 8, 1}, {8, 8, 1}, {17, 8, 2}, {5, 0, 0}, {5, -1, -5}};
    for (const auto& row : clips)
        EXPECT_EQ(W::ClipsOf(row.rounds, row.magazine), row.clips) << row.rounds << "/" << row.magazine;
}

TEST_F(TK3WeaponsFire, UnarmedPushesOnlyInTheConsoleAndFirstPersonViewsAndNeverDuringAnAction)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    ZTK3Actor* guard = Guard(0.0f, -100.0f);
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->GetActorState(), 1);
    hero->m_rNearestEnemy = guard->GetRef();
    kvntest::SItemWallScope floor;  // the ground under everything: nobody falls
    floor.m_Wall.m_bWall = true;
    floor.m_Wall.m_iAxis = 1;
    floor.m_Wall.m_fWall = 0.0f;
    const struct {
        int mode;
        uint32_t action;
        int type;
        bool pushes;
    } rows[] = {
        {1, 0, 0, true},   {2, 0, 0, true},   {0, 0, 0, false},  {3, 0, 0, false},  {4, 0, 0, false},
        {1, 0x10000004, 0, false}, {2, 7, 0, false}, {1, 0, CC_FiberWire_01, false},
    };
    for (const auto& row : rows) {
        hero->m_Calls.clear();
        m_pCamera->m_eCameraModeStack[0] = row.mode;
        hero->m_lAction = row.action;
        hero->m_lFlags |= W::kFireHeld;
        EXPECT_EQ(hero->ControlUnarmedCombat(row.type), row.pushes) << row.mode << " " << row.action;
        EXPECT_EQ(hero->m_Calls.size(), row.pushes ? 1u : 0u) << row.mode << " " << row.action;
    }
    hero->m_lAction = 0;
    m_pCamera->m_eCameraModeStack[0] = 1;
    hero->m_Calls.clear();
    hero->m_lFlags = uint16_t((hero->m_lFlags & ~W::kFireHeld) | W::kFireLock);
    EXPECT_FALSE(hero->ControlUnarmedCombat(0)) << "no fire held";
    hero->m_lFlags |= W::kFireHeld;
    EXPECT_FALSE(hero->ControlUnarmedCombat(0)) << "fire locked";
    hero->m_lFlags &= ~W::kFireLock;
    ASSERT_TRUE(hero->ControlUnarmedCombat(0));
    // The player stands 100 behind the guard (who faces -z): pushed forwards, onto the ground.
    EXPECT_EQ(hero->m_Calls, std::vector<std::string>{"Push 0 3"});
}

// A held syringe the level control still counts uses of is for the syringe, not the push, except
// from the front; once none is left the player pushes from any side (the level control's
// GetSyringeUsed answers the uses left).
TEST_F(TK3WeaponsFire, ASyringeWithUsesLeftPushesOnlyFromTheFront)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZTK3Actor* guard = Guard(0.0f, 0.0f);
    ASSERT_NE(guard, nullptr);
    hero->m_rNearestEnemy = guard->GetRef();
    kvntest::SItemWallScope floor;
    floor.m_Wall.m_bWall = true;
    floor.m_Wall.m_iAxis = 1;
    floor.m_Wall.m_fWall = 0.0f;
    const struct {
        float x, z;
        int left;
        const char* call;
    } rows[] = {{100, 0, 3, ""}, {100, 0, 0, "Push 0 1"}, {0, 100, 3, ""}, {0, -100, 3, "Push 0 2"}, {0, -100, 0, "Push 0 2"}};
    for (const auto& row : rows) {
        Place(hero, row.x, 0.0f, row.z);
        level.m_aiSyringesLeft[0] = row.left;
        hero->m_Calls.clear();
        hero->m_lFlags |= W::kFireHeld;
        const bool pushed = hero->ControlUnarmedCombat(CC_Syringe_Anastetic_01);
        EXPECT_EQ(pushed, *row.call != 0) << row.x << " " << row.z << " " << row.left;
        EXPECT_EQ(hero->m_Calls.empty() ? "" : hero->m_Calls.front(), std::string(row.call))
            << row.x << " " << row.z << " " << row.left;
    }
    // A syringe the level forbids is still the syringe: the frame does nothing with it (it is
    // not raised and aimed as a gun is, and the crosshair is left as it was).
    ZTK3ItemWeapon* syringe = Melee(hero, "CC_Syringe_HeartAttack_01");
    ASSERT_NE(syringe, nullptr);
    level.m_aiSyringesLeft[1] = 0;
    m_pHud->SetCrosshair(7, 0);
    hero->m_iCrosshair = 7;
    Frame(hero, ZTK3InputControl::kFireWeapon);
    EXPECT_FALSE(hero->IsAiming());
    EXPECT_EQ(hero->m_iCrosshair, 7);
    hero->AttachRHandItem(0);
    m_Game.m_pLevelControl = nullptr;
}

TEST_F(TK3WeaponsFire, ThePushGoesAwayFromThePlayerAndFallsOnlyWithNothingBelowAndAClearWay)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    ZTK3Actor* guard = Guard(0.0f, 0.0f);
    ASSERT_NE(guard, nullptr);
    // The guard faces -z; where the player stands gives the side and the far point.
    const struct {
        float x, z;
        int side;
        float to[3];
    } sides[] = {{0, -100, 2, {0, 110, 190}}, {0, 100, 3, {0, 110, -190}}, {100, 0, 1, {-160, 110, 0}},
                 {-100, 0, 0, {160, 110, 0}}, {60, -100, 2, {0, 110, 190}}};
    for (const auto& row : sides) {
        Place(hero, row.x, 0.0f, row.z);
        float from[3], to[3];
        int side = -1;
        hero->GetPushCheckPoints(guard, from, to, &side);
        EXPECT_EQ(side, row.side) << row.x << " " << row.z;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(to[k], row.to[k], 0.01f) << row.x << " " << row.z << " " << k;
        EXPECT_NEAR(from[1], 110.0f, 0.01f);
    }
    const float from[3] = {0.0f, 110.0f, 0.0f}, to[3] = {0.0f, 110.0f, 190.0f};
    EXPECT_TRUE(hero->FallCheck(guard, from, to)) << "nothing anywhere";
    const struct {
        int axis;
        float at;
        bool falls;
    } walls[] = {{1, 0.0f, false}, {1, -89.0f, false}, {1, -91.0f, true}, {2, 100.0f, false}, {2, 300.0f, true}};
    for (const auto& row : walls) {
        kvntest::SItemWallScope wall;
        wall.m_Wall.m_bWall = true;
        wall.m_Wall.m_iAxis = row.axis;
        wall.m_Wall.m_fWall = row.at;
        EXPECT_EQ(hero->FallCheck(guard, from, to), row.falls) << row.axis << " " << row.at;
    }
}

TEST_F(TK3WeaponsFire, CloseCombatItemsStartTheirActionsOnFireAndAreSpecial)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    const struct {
        const char* kind;
        bool fire;
        const char* call;
        bool special;
    } rows[] = {
        {"CC_Knife_Kitchen_01", true, "Knife", true},   {"CC_Knife_Kitchen_01", false, "", true},
        {"CC_BaseballBat_Used_01", true, "Bat", true},   {"CC_FiberWire_01", true, "Wire", true},
        {"Gun_Browning_01", true, "", false},
    };
    Step(2048);
    for (const auto& row : rows) {
        hero->m_Calls.clear();
        ZTK3ItemWeapon* item = Melee(hero, row.kind);
        ASSERT_NE(item, nullptr);
        hero->m_lFlags = uint16_t((hero->m_lFlags & ~W::kFireHeld) | (row.fire ? W::kFireHeld : 0));
        EXPECT_EQ(hero->ControlSpecialWeapons(item, item->GetWeaponTemplate()), row.special) << row.kind;
        EXPECT_EQ(hero->m_Calls.empty() ? "" : hero->m_Calls.front(), std::string(row.call)) << row.kind;
        hero->AttachRHandItem(0);
    }
    // Locked fire starts nothing.
    ZTK3ItemWeapon* knife = Melee(hero, "CC_Knife_Bowie_01");
    ASSERT_NE(knife, nullptr);
    hero->m_Calls.clear();
    hero->m_lFlags |= W::kFireHeld | W::kFireLock;
    EXPECT_TRUE(hero->ControlSpecialWeapons(knife, knife->GetWeaponTemplate()));
    EXPECT_TRUE(hero->m_Calls.empty());
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsFire, TakingAWeaponIntoAHandRefreshesThatHandsRecord)
{
    ZTK3Camera camera;
    SFireHero* hero = FireHero(&camera);
    ASSERT_NE(hero, nullptr);
    ZTK3ItemTemplateWeapon* t = Template("Gun_HKusp_01");
    auto* right = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    auto* left = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_TRUE(right && left);
    ZGEOM* groundRight = right->CreateGeom("GroundUsp", ZGROUP::m_OldClassInfo.m_lKey, false);
    ZGEOM* groundLeft = left->CreateGeom("GroundUspL", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(groundRight && groundLeft);
    hero->m_Anims["/Reload/Hardballer"];
    hero->GetAnims();
    ASSERT_NE(hero->Anim("/Reload/Hardballer"), nullptr);
    hero->AttachRHandItem(right->GetRef());
    hero->AttachLHandItem(left->GetRef());
    EXPECT_EQ(hero->m_RHandWeaponInfo.m_pGround, groundRight);
    EXPECT_EQ(hero->m_LHandWeaponInfo.m_pGround, groundLeft);
    EXPECT_EQ(hero->m_RHandWeaponInfo.m_pReloadAnim, hero->Anim("/Reload/Hardballer"))
        << "a template naming none reloads as a pistol";
    // Emptied hands keep nothing of the weapons they held.
    hero->AttachLHandItem(0);
    hero->AttachRHandItem(0);
    for (const W::WeaponInfo* info : {&hero->m_RHandWeaponInfo, &hero->m_LHandWeaponInfo}) {
        EXPECT_EQ(info->m_pGround, nullptr);
        EXPECT_EQ(info->m_pReloadAnim, nullptr);
    }
    // The template's reload and chamber names are the body's animations, names the player's own
    // table does not hold.
    ZTK3ItemTemplateWeapon* custom = Template("Custom_Pistol");
    custom->m_sActorReloadAnim = "/Reload/Custom_Pistol_LargeClip";
    custom->m_sActorChamberAnim = "/Chamber/Custom_Pistol";
    hero->m_Anims["/Reload/Custom_Pistol_LargeClip"];
    hero->m_Anims["/Chamber/Custom_Pistol"];
    auto* pistol = static_cast<ZTK3ItemWeapon*>(custom->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(pistol, nullptr);
    hero->AttachRHandItem(pistol->GetRef());
    EXPECT_EQ(hero->m_RHandWeaponInfo.m_pReloadAnim, &hero->m_Anims["/Reload/Custom_Pistol_LargeClip"]);
    EXPECT_EQ(hero->m_RHandWeaponInfo.m_pChamberAnim, &hero->m_Anims["/Chamber/Custom_Pistol"]);
    hero->AttachRHandItem(0);
}

// A custom weapon's reloads take turns between its two reload variants: each reload counts,
// and the right hand's record then holds the next variant's animation.
TEST_F(TK3WeaponsFire, ACustomWeaponsReloadsAlternateTheirVariant)
{
    auto* hero = Hero<kvntest_weap::SVariantHero>("reloader");
    ASSERT_NE(hero, nullptr);
    auto* t = static_cast<ZTK3ItemWeaponCustomTemplate*>(
        m_pRoot->CreateGeom("Custom_SubMachineGun", ZTK3ItemWeaponCustomTemplate::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    t->AddUpgrade(UT_ReloadBoost);
    auto* smg = static_cast<ZTK3ItemWeaponCustom*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(smg, nullptr);
    Animation::Header* single = &hero->m_Anims["/Reload/Custom_SMG"];
    Animation::Header* twin = &hero->m_Anims["/Reload/Custom_SMG_Doubleclip"];
    hero->AttachRHandItem(smg->GetRef());
    EXPECT_EQ(hero->m_RHandWeaponInfo.m_pReloadAnim, single) << "no reload yet: variant 0";
    g_bInfiniteAmmo = true;
    std::vector<Animation::Header*> seen;
    for (int reload = 0; reload < 3; ++reload) {
        hero->RemoveAllActions();
        hero->Reload(smg);
        seen.push_back(hero->m_RHandWeaponInfo.m_pReloadAnim);
    }
    g_bInfiniteAmmo = false;
    EXPECT_EQ(smg->m_lReloadCounter, 3);
    EXPECT_EQ(seen, (std::vector<Animation::Header*>{twin, single, twin}));
    hero->RemoveAllActions();
    hero->AttachRHandItem(0);
}

// The mods hear of every round the player fires, once.
class TK3WeaponsFireMods : public kvntest::TeskerTest {};

TEST_F(TK3WeaponsFireMods, EveryRoundFiredReachesTheModsOnce)
{
    luatest::LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("shots", R"(
        fired, last = 0, 0
        kvn.on('weapon_fired', function(weapon) fired = fired + 1 last = weapon end)
    )"));
    lua.Start();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    t->SetCanFireProjectiles(true);
    auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(gun, nullptr);
    gun->SetProjectilesInMagazine(8);
    hero->AttachRHandItem(gun->GetRef());
    gun->FireRound();
    EXPECT_EQ(luatest::LuaRuntime::Global("shots", "fired"), "1");
    EXPECT_EQ(luatest::LuaRuntime::Global("shots", "last"), std::to_string(gun->GetRef()));
    gun->FireRound();
    gun->FireRound();
    EXPECT_EQ(luatest::LuaRuntime::Global("shots", "fired"), "3");
    hero->AttachRHandItem(0);
}

}  // namespace
