// A game actor's own weapon made from its template, its shots (the draws they take, the spread
// and the lead on a moving player), what it lets go of when it falls, the one push a second all
// actors share, the weapons that leave no blood, and the level's counts of its hits and deaths.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/rigidbody.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/knifethrower.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/natives/ztk3actorarms.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kvntest {

// An actor that counts its pushes.
class SPushActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003FE;
    void OnPushed(const float* position, bool flag, bool pushedFlag) override
    {
        ++m_nPushes;
        ZTK3Actor::OnPushed(position, flag, pushedFlag);
    }
    int m_nPushes = 0;
};

// Keeps the projectile records the geom it sits on is sent ("KvnHitCatcher").
struct SHitCatcher : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        if (id == ZTK3Actor::m_msgProjectileHit.Id() && data) {
            SHitInfo hit;
            std::memcpy(&hit, data, sizeof hit);
            m_Hits.push_back(hit);
        }
        return 0;
    }
    std::vector<SHitInfo> m_Hits;
};
const ZRoutineRegistration<SHitCatcher> s_HitCatcher("ZGEOM_KvnHitCatcher", "KvnHitCatcher", "ZGEOM",
                                                     ZEventBase::kCommand);

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SPushActor, kvntest::SPushActor::kClass, "ZTK3Actor")

namespace {

// A quarter turn about y (x goes to -z, z to x).
const float kQuarterTurnY[9] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};

const bool s_bPushActorRegistered = ZRegisterGeomClass<kvntest::SPushActor>();

class TK3ActorArms : public kvntest::TK3ActorTest {
protected:
    // A hidden template of a class; game weapon templates name their kind.
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        if (t)
            t->m_pBaseGeom->MakeInactive();
        return t;
    }
    // A game weapon template of a kind and weapon type that fires 12-round magazines.
    ZTK3ItemTemplateWeapon* Weapon(const char* name, ETK3ItemType kind, int type, bool withAmmo = true)
    {
        auto* w = Template<ZTK3ItemTemplateWeapon>(name);
        if (!w)
            return nullptr;
        w->m_eTK3ItemType = kind;
        w->m_eWeaponType = type;
        w->m_bCanFireProjectiles = true;
        if (withAmmo) {
            auto* ammo = Template<ZItemTemplateAmmo>("rounds");
            ammo->m_lProjectilesPerMagazine = 12;
            w->m_AmmoTemplates.Add(ammo->GetRef());
        }
        return w;
    }
    // An actor that made its own weapon of a new six-shooter template; its ref in ref.
    ZTK3Actor* Armed(const char* name, unsigned long& ref)
    {
        ZTK3Actor* a = Actor<ZTK3Actor>(name);
        ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol", Gun_SixShooter_01, 0);
        if (!a || !pistol)
            return nullptr;
        a->SetWeaponTemplate(pistol->GetRef());
        ref = a->CreateWeapon();
        return a;
    }
    // The generator's draws between two of its seeds (at most 16).
    static int Draws(uint32_t from, uint32_t to)
    {
        for (int n = 0; n <= 16; ++n, from = from * 69069u + 1u) {
            if (from == to)
                return n;
        }
        return -1;
    }
};

// CreateWeapon makes the template's item once, owned by the actor, its magazine full and a round
// chambered; a ref that names no item template makes nothing (and nothing from a null template).
TEST_F(TK3ActorArms, CreateWeaponFillsAndChambersOnce)
{
    unsigned long ref = 0;
    ZTK3Actor* a = Armed("guard", ref);
    ASSERT_NE(a, nullptr);
    ZGEOM* made = ZGEOM::RefToPtr(ref);
    ASSERT_TRUE(made && made->IsA<ZTK3ItemWeapon>());
    auto* weapon = static_cast<ZTK3ItemWeapon*>(made);
    EXPECT_EQ(weapon->GetItemOwner(), a);
    EXPECT_EQ(weapon->GetProjectilesInMagazine(), 12);
    EXPECT_TRUE(weapon->GetBulletInChamber());
    EXPECT_NE(a->FindEvent("Inventory"), nullptr);
    EXPECT_EQ(a->CreateWeapon(), ref) << "made once";
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getweapon(uint32_t(a->GetRef())), ref);

    // A template without ammunition gives an empty weapon.
    ZTK3Actor* b = Actor<ZTK3Actor>("unarmed");
    b->SetWeaponTemplate(Weapon("Empty", Gun_SixShooter_01, 0, false)->GetRef());
    auto* empty = static_cast<ZItemWeapon*>(ZGEOM::RefToPtr(b->CreateWeapon()));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->GetBulletInChamber());

    // Not an item template: no item, and the weapon is taken as made (0).
    ZTK3Actor* c = Actor<ZTK3Actor>("odd");
    EXPECT_EQ(c->CreateItemFromItemTemplate(a->GetRef()), nullptr);
    EXPECT_EQ(c->CreateItemFromItemTemplate(0), nullptr);
    c->SetWeaponTemplate(a->GetRef());
    EXPECT_EQ(c->CreateWeapon(), 0u);
    EXPECT_TRUE(c->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWeaponCreated);

    // Death makes the weapon of an unarmed actor with a template, hidden and loaded.
    ZTK3Actor* d = Actor<ZTK3Actor>("victim");
    d->SetWeaponTemplate(a->GetWeaponTemplate());
    d->Die();
    auto* hidden = static_cast<ZItemWeapon*>(ZGEOM::RefToPtr(d->GetWeapon()));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetState(), IS_HIDE);
    EXPECT_EQ(hidden->GetProjectilesInMagazine(), 12);
}

// FireWeapon draws r1 and r2, and r3 only when the spread is longer than 120; at 1,000 units and
// 20 percent the shot lands 120 or 140 off the aim point. A shot at the player leads by its
// velocity, a quarter of it on difficulty 3.
TEST_F(TK3ActorArms, FireWeaponDrawsSpreadsAndLeads)
{
    unsigned long ref = 0;
    ZTK3Actor* a = Armed("shooter", ref);
    ASSERT_NE(a, nullptr);
    auto* weapon = static_cast<ZItemWeapon*>(ZGEOM::RefToPtr(ref));
    ASSERT_NE(weapon, nullptr);
    float firePos[3];
    weapon->GetRootMuzzleExitPos(firePos);
    const float aim[3] = {firePos[0] + 1000.0f, firePos[1], firePos[2]};
    a->SetAimTarget(aim, 0.0f, nullptr);
    int long140 = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        m_pSys->m_lRandSeed = seed;
        a->FireWeapon(ref, true, 20.0f, true);
        ASSERT_EQ(Draws(seed, m_pSys->m_lRandSeed), 3) << seed;
        const float off = vdist(weapon->Target(), aim);
        ASSERT_TRUE(std::fabs(off - 120.0f) < 0.05f || std::fabs(off - 140.0f) < 0.05f) << off;
        long140 += std::fabs(off - 140.0f) < 0.05f;
    }
    EXPECT_GT(long140, 50);
    EXPECT_LT(long140, 150);
    EXPECT_EQ(weapon->GetState(), IS_NORMAL) << "activated, then back to normal";
    // d = 50: two draws and an offset of 50.
    m_pSys->m_lRandSeed = 7;
    a->FireWeapon(ref, true, 5.0f, false);
    EXPECT_EQ(Draws(7, m_pSys->m_lRandSeed), 2);
    EXPECT_NEAR(vdist(weapon->Target(), aim), 50.0f, 0.05f);
    // Without the use-aim-target flag the shot goes 100 along the barrel's negative x axis.
    a->FireWeapon(ref, false, 0.0f, false);
    EXPECT_NEAR(vdist(weapon->Target(), firePos), 100.0f, 0.05f);
    // "TeskerDisabled" stops every shot.
    g_pEngineData->GetSceneCom()->SetVal("TeskerDisabled", 1, eCOMTypeLong);
    m_pSys->m_lRandSeed = 7;
    a->FireWeapon(ref, true, 20.0f, false);
    EXPECT_EQ(m_pSys->m_lRandSeed, 7u);
    g_pEngineData->GetSceneCom()->SetVal("TeskerDisabled", 0, eCOMTypeLong);

    // The lead: no spread, the player moving at (40, 0, 8).
    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    const float velocity[3] = {40.0f, 0.0f, 8.0f};
    hero->SetMoveSpeeds(velocity);
    a->SetAimTarget(hero->GetRef(), nullptr, 0.0f, nullptr, 0);
    for (int difficulty : {0, 3}) {
        float onPlayer[3] = {};
        ASSERT_TRUE(a->GetAimTarget(onPlayer));
        m_Game.m_iDifficulty = difficulty;
        a->FireWeapon(ref, true, 0.0f, false);
        const float share = difficulty == 0 ? 1.0f : 0.25f;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(weapon->Target()[i], onPlayer[i] + share * velocity[i], 1e-3f) << difficulty;
    }
}

// Holster types go into the holster at once; others stay out. On level M09 a falling actor
// holsters its own six-shooter instead of dropping it; anywhere else it drops it.
TEST_F(TK3ActorArms, HolsterAndDropItemsInHand)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZTK3ItemTemplateWeapon* sixShooter = Weapon("SixShooter", Gun_SixShooter_01, 0);
    ZTK3ItemTemplateWeapon* rifle = Weapon("Rifle", Rifle_Remington_01, 4);
    for (int levelIndex : {8, 3}) {
        m_Game.m_iCurrentLevel = levelIndex;
        ZTK3Actor* a = Actor<ZTK3Actor>(levelIndex == 8 ? "m09" : "m04");
        a->SetWeaponTemplate(sixShooter->GetRef());
        const unsigned long ref = a->CreateWeapon();
        a->AttachRHandItem(ref);
        ASSERT_TRUE(a->IsWeaponDrawn());
        EXPECT_TRUE(a->CanHolsterWeapon());
        a->DropItemsInHand();
        EXPECT_EQ(a->GetRHandItem(), nullptr) << levelIndex;
        auto* weapon = static_cast<ZItem*>(ZGEOM::RefToPtr(ref));
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetState() == IS_HIDE, levelIndex == 8) << levelIndex;
    }
    ZTK3Actor* b = Actor<ZTK3Actor>("sniper");
    b->SetWeaponTemplate(rifle->GetRef());
    const unsigned long ref = b->CreateWeapon();
    b->AttachRHandItem(ref);
    EXPECT_FALSE(b->CanHolsterWeapon());
    EXPECT_FALSE(b->HolsterWeaponInstant()) << "let go of, not holstered";
    EXPECT_EQ(b->GetRHandItem(), nullptr);
    EXPECT_NE(static_cast<ZItem*>(ZGEOM::RefToPtr(ref))->GetState(), IS_HIDE);
    m_Game.m_pLevelControl = nullptr;
}

// A push weapon pushes once a second over all actors; other kinds and animals are not pushed.
TEST_F(TK3ActorArms, PushesShareOneSecond)
{
    auto* a = Actor<kvntest::SPushActor>("first");
    auto* b = Actor<kvntest::SPushActor>("second");
    ZTK3ItemTemplateWeapon* shotgun = Weapon("Shotgun", Custom_ShotGun, 3);
    ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol", Gun_SixShooter_01, 0);
    ASSERT_TRUE(a && b && shotgun && pistol);
    m_pSys->SetTime(5 * 1024);
    EXPECT_TRUE(a->TriggerWeaponPush(shotgun->GetRef()));
    EXPECT_TRUE(b->TriggerWeaponPush(shotgun->GetRef()));
    EXPECT_EQ(a->m_nPushes + b->m_nPushes, 1) << "within the same second";
    Step(1023);
    EXPECT_TRUE(b->TriggerWeaponPush(shotgun->GetRef()));
    EXPECT_EQ(b->m_nPushes, 0);
    Step(1);
    EXPECT_TRUE(b->TriggerWeaponPush(shotgun->GetRef()));
    EXPECT_EQ(b->m_nPushes, 1);
    EXPECT_FALSE(a->TriggerWeaponPush(pistol->GetRef()));
    EXPECT_FALSE(a->TriggerWeaponPush(0));
    b->m_eActorSpecies = 2;
    EXPECT_FALSE(b->TriggerWeaponPush(shotgun->GetRef()));
    // The stamp is class-wide and goes with the engine's statics.
    EXPECT_GT(ZTK3Actor::m_sfLastPush, 0.0f);
    ZTK3Actor::StaticReset();
    EXPECT_EQ(ZTK3Actor::m_sfLastPush, 0.0f);
}

// A push runs the pushed link action itself: the animation chosen for the push goes with it
// (and is forgotten), and a push out of a human shield comes from behind.
TEST_F(TK3ActorArms, APushRunsThePushedActionFromBehindOutOfAHumanShield)
{
    for (const bool shield : {false, true}) {
        SCOPED_TRACE(shield);
        auto* a = Actor<kvntest::SPushActor>(shield ? "shield" : "guard");
        ASSERT_NE(a, nullptr);
        a->OnPushed(nullptr, true, shield);
        ZLnkAction* action = a->GetCurrentLnkAction();
        ASSERT_NE(action, nullptr);
        ASSERT_STREQ(action->Name(), "ZTK3ActorActionPushed");
        auto* pushed = static_cast<ZTK3ActorActionPushed*>(action);
        EXPECT_TRUE(a->IsBeingPushed());
        EXPECT_EQ(pushed->m_pActor, a);
        EXPECT_EQ(pushed->m_bPushedFromHSMode, shield);
        EXPECT_FALSE(pushed->m_bSpecialAnim) << "no animation was chosen";
        EXPECT_EQ(pushed->m_iDir, shield ? ZTK3ActorActionPushed::kBack : ZTK3ActorActionPushed::kFront);
        EXPECT_EQ(a->m_pPushedAnim, nullptr);
    }
}

// Combat strength: the weapon template's strength times the health, never below 0.
TEST_F(TK3ActorArms, CombatStrengthIsTheWeaponsTimesTheHealth)
{
    unsigned long ref = 0;
    ZTK3Actor* a = Armed("fighter", ref);
    ZTK3Actor* bare = Actor<ZTK3Actor>("bare");
    ASSERT_TRUE(a && bare);
    auto* pistol = static_cast<ZTK3ItemTemplateWeapon*>(ZGEOM::RefToPtr(a->GetWeaponTemplate()));
    ASSERT_TRUE(pistol && pistol->GetAmmoTemplate(0));
    pistol->GetAmmoTemplate(0)->m_fNearDamage = 4.0f;
    const float weapon = a->GetWeaponStrength();
    ASSERT_GT(weapon, 0.0f);
    ZLNKWHANDS* hands = a;
    a->InitializeHitpoints(80.0f);
    EXPECT_FLOAT_EQ(hands->GetCombatStrength(), weapon);
    a->SetHitpoints(20.0f);
    EXPECT_FLOAT_EQ(hands->GetCombatStrength(), weapon * 0.25f);
    a->SetHitpoints(-10.0f);
    EXPECT_EQ(hands->GetCombatStrength(), 0.0f);
    bare->InitializeHitpoints(80.0f);
    EXPECT_EQ(static_cast<ZLNKWHANDS*>(bare)->GetCombatStrength(), 0.0f) << "no weapon template";
}

// The item-kind sets are by name, so a name the kind list gives twice counts by both kinds.
TEST_F(TK3ActorArms, WeaponSetsAndBleeding)
{
    struct {
        ETK3ItemType kind;
        bool noBleeding, spray, push;
    } const rows[] = {
        {CC_Syringe_HeartAttack_01, true, false, false}, {CC_Syringe_HeartAttack_01_199, true, false, false},
        {CC_FiberWire_01, true, false, false},           {CC_StunGun_01, true, false, false},
        {CC_BaseballBat_01, false, true, true},          {CC_Shovel_Used_01, false, true, true},
        {Item_Knife_01, false, true, false},             {Rifle_Remington_01, false, false, true},
        {Gun_SixShooter_01, false, false, false},        {NoType, false, false, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ZTK3Actor::IsNoBleedingWeapon(r.kind), r.noBleeding) << r.kind;
        EXPECT_EQ(ZTK3Actor::CCWeaponTriggersBloodSpray(r.kind), r.spray) << r.kind;
        EXPECT_EQ(ZTK3Actor::IsPushWeapon(r.kind), r.push) << r.kind;
    }
    // A body bleeds when dead and last hurt by a weapon outside the no-bleeding set; the wire
    // also ends its blood trail. The weapon is the one the damage names, kept by its ref.
    COLI point{};  // the constructor leaves the vectors to the caller
    for (int i = 0; i < 3; ++i)
        point.m_vHit[i] = point.m_vSegment[i] = 0.0f;
    const auto hurt = [&point](ZTK3Actor* actor, unsigned long weapon) {
        ZTK3Damage d{};
        d.m_pHit = &point;
        d.m_rWeapon = weapon;
        d.m_eKind = 2;
        d.m_fAmount = 1.0f;
        actor->OnZTK3Damage(&d);
    };
    ZTK3Actor* a = Actor<ZTK3Actor>("body");
    a->SetWeaponTemplate(Weapon("Wire", CC_FiberWire_01, 9)->GetRef());
    hurt(a, a->CreateWeapon());
    ASSERT_NE(a->GetLastDamageWeapon(), nullptr);
    EXPECT_FALSE(a->ShouldActorBleed()) << "alive";
    a->m_ActorState = ZActor::ACTORSTATE_DEAD;
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagBloodTrail;
    EXPECT_FALSE(a->ShouldActorBleed());
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail);
    ZTK3Actor* b = Actor<ZTK3Actor>("shot");
    b->SetWeaponTemplate(Weapon("Gun", Gun_SixShooter_01, 0)->GetRef());
    const unsigned long gun = b->CreateWeapon();
    hurt(b, gun);
    b->m_ActorState = ZActor::ACTORSTATE_DEAD;
    EXPECT_TRUE(b->ShouldActorBleed());
    // A weapon deleted since the hit leaves nothing to bleed from (and nothing dangling).
    ZGEOM::RefToPtr(gun)->Delete();
    EXPECT_EQ(b->GetLastDamageWeapon(), nullptr);
    EXPECT_FALSE(b->ShouldActorBleed());
    // Damage without a game weapon forgets the last one.
    hurt(b, b->GetRef());
    EXPECT_EQ(b->m_rLastDamageWeapon, 0u);
}

// Hitpoint and weapon natives forward to the actor; a REF that names none answers 0.
TEST_F(TK3ActorArms, Natives)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("guard");
    ASSERT_NE(a, nullptr);
    const uint32_t ref = uint32_t(a->GetRef());
    // The script's integer converted to a float, its sign kept.
    ScriptAdapter_Ztk3Actor__Initializehitpoints(ref, -5);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gethitpoints(ref), -5.0f);
    EXPECT_EQ(a->m_fMaxHitpoints, -5.0f);
    ScriptAdapter_Ztk3Actor__Initializehitpoints(ref, 40);
    EXPECT_EQ(a->m_fMaxHitpoints, 40.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Takedamage(ref, 15.5f), 24.5f);
    ScriptAdapter_Ztk3Actor__Sethitpoints(ref, 3.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gethitpoints(ref), 3.0f);
    ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol", Gun_SixShooter_01, 0);
    ScriptAdapter_Ztk3Actor__Setweapontemplate(ref, uint32_t(pistol->GetRef()));
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getweapontemplate(ref), pistol->GetRef());
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Currentweaponcanbeholstered(ref), 1);
    ScriptAdapter_Ztk3Actor__Disableubholdanims(ref);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Enableubholdanim(ref), 0);
    ScriptAdapter_Ztk3Actor__Enableubholdanims(ref);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Enableubholdanim(ref), 1);
    ScriptAdapter_Ztk3Actor__Wantbloodstain(ref, 0x100);
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool) << "the low byte counts";
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gethitpoints(0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getweapon(0), 0u);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Triggerweaponpush(0, uint32_t(pistol->GetRef())), 0);
}

// The cone of fire along a flattened direction: a friend in front and not beyond its reach
// counts when closer to the axis than 30 beyond the cone's radius at its distance.
TEST_F(TK3ActorArms, FriendConeThirtyUnitsBeyondItsRadius)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float direction[3] = {1000.0f, 250.0f, 0.0f};  // its rise is ignored
    // Spread 0 widens to 60 at the far end, 20 percent is 200 and narrows to 120.
    EXPECT_NEAR(ZTK3Actor::FireConeSine(1000.0f, 0.0f), 60.0f / std::sqrt(1000.0f * 1000.0f + 3600.0f), 1e-6f);
    EXPECT_NEAR(ZTK3Actor::FireConeSine(1000.0f, 20.0f), 120.0f / std::sqrt(1000.0f * 1000.0f + 14400.0f), 1e-6f);
    for (float spread : {0.0f, 20.0f}) {
        for (float along : {100.0f, 500.0f, 999.0f}) {
            const float radius = along * ZTK3Actor::FireConeSine(1000.0f, spread);
            const float edge = std::sqrt(900.0f + radius * radius);
            const float inside[3] = {along, -80.0f, edge - 0.5f}, outside[3] = {along, 0.0f, edge + 0.5f};
            EXPECT_TRUE(ZTK3Actor::FriendInFireCone(origin, direction, spread, inside)) << spread << " " << along;
            EXPECT_FALSE(ZTK3Actor::FriendInFireCone(origin, direction, spread, outside)) << spread << " " << along;
        }
    }
    const float behind[3] = {-10.0f, 0.0f, 0.0f}, beyond[3] = {1001.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ZTK3Actor::FriendInFireCone(origin, direction, 0.0f, behind));
    EXPECT_FALSE(ZTK3Actor::FriendInFireCone(origin, direction, 0.0f, beyond));
}

// The friend in the fire cone is an awake actor on the entity tracker: a node of another kind
// in the cone (a cover point holds its index, not an actor) is passed by, as is one outside it.
TEST_F(TK3ActorArms, TheFireConeCountsOnlyActorsNodes)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    auto tracker = std::make_unique<ZEntityTracker>(nav.get());
    PF4::ZMetaNode cover;
    std::vector<ZTK3Actor*> tracked;
    struct SUntrack {
        ~SUntrack()
        {
            for (ZTK3Actor* a : *m_pTracked)
                m_pNav->RemoveNode(&a->m_EntityNode);
            m_pNav->RemoveNode(m_pCover);
            *m_ppTracker = nullptr;
        }
        std::vector<ZTK3Actor*>* m_pTracked;
        PF4RunTime::ZData* m_pNav;
        PF4::ZMetaNode* m_pCover;
        ZEntityTracker** m_ppTracker;
    } untrack{&tracked, nav.get(), &cover, &m_pDb->m_pEntityTracker};
    m_pDb->m_pEntityTracker = tracker.get();
    auto track = [&](const char* name, float x, float z) {
        ZTK3Actor* a = Actor<ZTK3Actor>(name);
        Place(a, x, 0.0f, z);
        a->SetActorState(ZActor::ACTORSTATE_AWAKE);
        nav->RemoveNode(&a->m_EntityNode);
        a->m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(a);
        a->m_EntityNode.m_lType = tracker->m_alMetaIds[0];
        nav->AddNode(&a->m_EntityNode, kvntest::NavAt(*nav, x, 0.0f, z));
        tracked.push_back(a);
        return a;
    };
    ZTK3Actor* shooter = track("Shooter", 300.0f, 300.0f);
    ZTK3Actor* friendly = track("Friend", 300.0f, 450.0f);
    cover.m_lOwner = 2;
    cover.m_lType = nav->GetMetaId();
    nav->AddNode(&cover, kvntest::NavAt(*nav, 300.0f, 0.0f, 400.0f));
    const float ahead[3] = {0.0f, 0.0f, 300.0f};
    EXPECT_TRUE(shooter->IsFriendWithinFireCone(ahead, 0.0f));
    nav->RemoveNode(&friendly->m_EntityNode);
    Place(friendly, 600.0f, 0.0f, 300.0f);
    nav->AddNode(&friendly->m_EntityNode, kvntest::NavAt(*nav, 600.0f, 0.0f, 300.0f));
    EXPECT_FALSE(shooter->IsFriendWithinFireCone(ahead, 0.0f)) << "the cover point in the cone is no friend";
}

// An item held in a hand flagged shootable (left hand bone 32, right hand bone 31) is sent a
// projectile record when the shot's line crosses its box (grown by 3); the other hand's is not.
// A camera held up in the right hand leaves the upper body unrestricted.
TEST_F(TK3ActorArms, ShootableItemsAndUnrestrictedCameras)
{
    kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
    const float right[3] = {35.0f, 100.0f, 0.0f}, left[3] = {-35.0f, 100.0f, 0.0f};
    human.Add(1, 31, "rprop", right);
    human.Add(1, 32, "lprop", left);
    ZTK3Actor* a = Actor<ZTK3Actor>("holder");
    auto* cameraT = Template<ZTK3ItemTemplate>("Camera");
    auto* phoneT = Template<ZTK3ItemTemplate>("Phone");
    ASSERT_TRUE(a && cameraT && phoneT);
    cameraT->m_eTK3ItemType = Item_Scope_Video_Camera_01;
    phoneT->m_eTK3ItemType = Item_MobilePhone_01;
    ZItem* camera = cameraT->CreateItem(m_pRoot, 'ITEM', false, false);
    ZItem* phone = phoneT->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_TRUE(camera && phone);
    a->AttachRHandItem(camera->GetRef());
    a->AttachLHandItem(phone->GetRef());
    ASSERT_EQ(a->GetRHandItem(), camera);
    auto catcher = [](ZItem* item) {
        return dynamic_cast<kvntest::SHitCatcher*>(ZEventBase::DoInit(item->AddEvent("KvnHitCatcher")));
    };
    kvntest::SHitCatcher* rightCatch = catcher(camera);
    kvntest::SHitCatcher* leftCatch = catcher(phone);
    ASSERT_TRUE(rightCatch && leftCatch);
    ZMessageResolver::GetResolvers()->ResolveAll();

    float m[9], at[3];
    // The hand bone in the world (shots come in world space).
    const auto handAt = [&](int id) {
        const bool found = a->GetIKBoneMatPos(a->GetBoneNrFromId(id), m, at);
        a->GetRootMatPos(m, at);
        return found;
    };
    ASSERT_TRUE(handAt(31));
    const float down[3] = {0.0f, -1.0f, 0.0f};
    auto shootAt = [&](float dx) {
        const float from[3] = {at[0] + dx, at[1] + 500.0f, at[2]};
        a->CheckShootableItem(from, down, 0x11, 0x22);
    };
    shootAt(0.0f);
    EXPECT_TRUE(rightCatch->m_Hits.empty()) << "no hand flagged";
    a->SetMore2(ZTK3Actor::kMore2ShootableRight, true);
    shootAt(2.5f);
    shootAt(3.5f);
    ASSERT_EQ(rightCatch->m_Hits.size(), 1u) << "within the grown box only";
    const SHitInfo& hit = rightCatch->m_Hits[0];
    EXPECT_EQ(hit.m_pColi, nullptr);
    EXPECT_EQ(hit.m_rProjectile, camera->GetRef());
    EXPECT_EQ(hit.m_rShooter, 0x11u);
    EXPECT_EQ(hit.m_rWeapon, 0x22u);
    EXPECT_TRUE(leftCatch->m_Hits.empty());
    // Moved, and moved and turned: the box goes with the hand in the world, and the hand's
    // place in the body's own frame is no longer hit.
    const float kStill[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (const float* turn : {kStill, kQuarterTurnY}) {
        rightCatch->m_Hits.clear();
        Place(a, 500.0f, 0.0f, 300.0f, turn);
        ASSERT_TRUE(a->GetIKBoneMatPos(a->GetBoneNrFromId(31), m, at));
        shootAt(0.0f);
        EXPECT_TRUE(rightCatch->m_Hits.empty()) << "the hand's place in the body";
        ASSERT_TRUE(handAt(31));
        shootAt(2.5f);
        shootAt(3.5f);
        EXPECT_EQ(rightCatch->m_Hits.size(), 1u) << (turn == kStill ? "moved" : "moved and turned");
    }
    Place(a, 0.0f, 0.0f, 0.0f, kStill);
    a->SetMore2(ZTK3Actor::kMore2ShootableLeft, true);
    ASSERT_TRUE(handAt(32));
    shootAt(0.0f);
    EXPECT_EQ(leftCatch->m_Hits.size(), 1u);

    // Hold animations: the left item's first, then the right one's, restricted unless a camera.
    static Animation::Header s_Hold[2] = {};
    a->m_aUBHoldAnims[5] = &s_Hold[0];
    a->m_aUBHoldAnims[13] = &s_Hold[1];
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagUBAnimLocked;
    bool restricted = true;
    cameraT->m_iActorUBHoldAnimIdx = 5;
    EXPECT_EQ(a->GetCurrentUBAnim(camera, nullptr, restricted), &s_Hold[0]);
    EXPECT_FALSE(restricted);
    phoneT->m_iActorUBHoldAnimIdx = 13;
    EXPECT_EQ(a->GetCurrentUBAnim(phone, nullptr, restricted), &s_Hold[1]);
    EXPECT_TRUE(restricted);
    EXPECT_EQ(a->GetCurrentUBAnim(camera, phone, restricted), &s_Hold[1]) << "the left item's first";
    a->m_bUBHoldAnimsEnabled = false;
    EXPECT_EQ(a->GetCurrentUBAnim(camera, phone, restricted), nullptr);
}

// A thrown knife gets the thrower routine aimed at the target body's head (its origin for any
// other geom), with the actor as its owner.
TEST_F(TK3ActorArms, ThrowKnifeAtHeadOrOrigin)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("thrower");
    ZTK3Actor* victim = Actor<ZTK3Actor>("victim");
    ZGEOM* knife = Make<kvntest::STestGeom>(3, "knife");
    ZGEOM* post = Make<kvntest::STestGeom>(3, "post");
    ASSERT_TRUE(a && victim && knife && post);
    // The victim stands away from the origin, turned a quarter about y: the head is aimed at
    // where it is in the world, not where it is in the body.
    Place(victim, 300.0f, 0.0f, 40.0f, kQuarterTurnY);
    Place(post, -50.0f, 10.0f, 0.0f);
    float m[9], head[3];
    ASSERT_TRUE(victim->GetIKBoneMatPos(victim->HeadBoneIndex(), m, head));
    victim->GetRootPoint(head);
    ScriptAdapter_Ztk3Actor__Throwknifeatref(uint32_t(a->GetRef()), uint32_t(knife->GetRef()), uint32_t(victim->GetRef()));
    auto* routine = dynamic_cast<ZKnifeThrower*>(knife->FindEvent("KnifeThrower"));
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->m_rOwner, a->GetRef());
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(routine->m_vTarget[k], head[k], 1e-3f);
    EXPECT_GT(head[1], 100.0f) << "the head, not the feet";
    EXPECT_LT(std::hypot(routine->m_vTarget[0] - 300.0f, routine->m_vTarget[2] - 40.0f), 50.0f) << "above the body";
    ZGEOM* knife2 = Make<kvntest::STestGeom>(3, "knife2");
    EXPECT_TRUE(a->ThrowKnifeAtRef(knife2->GetRef(), post->GetRef()));
    auto* second = dynamic_cast<ZKnifeThrower*>(knife2->FindEvent("KnifeThrower"));
    ASSERT_NE(second, nullptr);
    float origin[3] = {};
    post->GetRootPoint(origin);
    EXPECT_FLOAT_EQ(origin[1], 10.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(second->m_vTarget[k], origin[k]);
    EXPECT_FALSE(a->ThrowKnifeAtRef(knife2->GetRef(), 0));
}

// A dead actor sees no more and is seen as a body unless kept unseen; anaesthetic makes it a
// seeable of the unconscious kind.
TEST_F(TK3ActorArms, DeathAndAnaestheticChangeWhatIsSeen)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    ZTK3Actor* seen = Actor<ZTK3Actor>("seen");
    ZTK3Actor* hidden = Actor<ZTK3Actor>("hidden");
    ZTK3Actor* asleep = Actor<ZTK3Actor>("asleep");
    ASSERT_TRUE(seen && hidden && asleep);
    unsigned index = 0;
    for (ZTK3Actor* a : {seen, hidden}) {
        service->AddSeer(a, 0xFFFF);
        ASSERT_TRUE(service->GetSeer(index, a));
    }
    hidden->SetMore2(ZTK3Actor::kMore2NotSeeable, true);
    seen->Die();
    hidden->Die();
    EXPECT_FALSE(service->GetSeer(index, seen));
    EXPECT_FALSE(service->GetSeer(index, hidden));
    EXPECT_NE(service->FindSeeableID(seen), 255);
    EXPECT_EQ(service->FindSeeableID(hidden), 255);

    COLI hit{};
    ZTK3Damage sleep{};
    sleep.m_pHit = &hit;
    sleep.m_eKind = kDamageAnaesthetic;
    sleep.m_fAmount = 1.0f;
    asleep->OnZTK3Damage(&sleep);
    const uint8_t id = service->FindSeeableID(asleep);
    ASSERT_LT(id, ZCheckVisible::kMaxSeeables);
    EXPECT_EQ(service->m_aSeeables[id].type, ZActor::kSeeableUnconscious);
}

// The rigid body's step for a push: the group's pose now, the previous one offset by -40 times
// the player's forward direction over 0.018 s (so the body moves on away from the player) and
// turned 5 degrees about the axis across it.
TEST_F(TK3ActorArms, ARigidBodyFallsAwayFromThePlayer)
{
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {100, 0, -50}, forward[3] = {0, 0, 1};
    SRigidBodyVelocity v;
    ZTK3Actor::PushedRigidBodyVelocity(m, at, forward, v);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(v.m_mCurrent[k], m[k]) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v.m_vCurrentPos[k], at[k]) << k;
    EXPECT_FLOAT_EQ(v.m_vPreviousPos[2], -50.0f - 40.0f * 0.018f) << "moving on along the forward direction";
    EXPECT_FLOAT_EQ(v.m_vPreviousPos[0], 100.0f);
    // Turned about x (forward z across up y) by 5 degrees: the y row leans by sin 5.
    const float y[3] = {v.m_mPrevious[3], v.m_mPrevious[4], v.m_mPrevious[5]};
    EXPECT_NEAR(std::fabs(y[2]), std::sin(5.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(y[0], 0.0f, 1e-6f) << "no turn about the forward axis";
    const float upward[3] = {0, 1, 0};
    ZTK3Actor::PushedRigidBodyVelocity(m, at, upward, v);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(v.m_mPrevious[k], m[k]) << "no axis, no turn";

    // The actor: nothing without a rigid body on its group; with one, bones and position are
    // the rigid body's from then on.
    ZTK3Actor* a = Actor<ZTK3Actor>("faller");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->ActivateRigidBody(nullptr));
    EXPECT_FALSE(a->TestMore2(ZTK3Actor::kMore2RigidBodySwitch));
    EXPECT_TRUE(a->m_Mask1 & ZActor::kMaskPositionUpdates);
    ZGEOM* group = a->m_pBaseGeom->m_pParent->m_pGeom;
    const float half[3] = {20, 90, 20}, centre[3] = {0, 90, 0};
    a->m_pBaseGeom->SetCen(centre);
    a->m_pBaseGeom->SetSize(half);
    auto* body = static_cast<CRigidBody*>(group->AddEvent("ZGEOM_QRigidBody"));
    ASSERT_NE(body, nullptr);
    body->SetRemoveAfterUse(false);
    body->Setup2();
    ASSERT_TRUE(body->m_nFlags & CRigidBody::kFlagSetUp);
    ZMessageResolver::GetResolvers()->ResolveAll();
    Player();
    EXPECT_TRUE(a->ActivateRigidBody(nullptr));
    EXPECT_TRUE(a->TestMore2(ZTK3Actor::kMore2RigidBodySwitch));
    EXPECT_FALSE(a->m_Mask1 & ZActor::kMaskPositionUpdates);
    EXPECT_TRUE(body->m_nFlags & CRigidBody::kFlagMoving) << "set moving";
    float drift = 0.0f;
    for (int i = 0; i < body->m_Particles.m_iNumParticles; ++i)
        drift += body->m_Particles.particles[i].x[2] - body->m_Particles.particles[i].oldx[2];
    EXPECT_GT(drift, 0.0f) << "leaving along the player's forward direction";
    // Through the native, and a pushed actor that falls as a rigid body.
    a->SetMore2(ZTK3Actor::kMore2RigidBodySwitch, false);
    Ztk3Actor__Activaterigidbody(a->GetRef());
    EXPECT_TRUE(a->TestMore2(ZTK3Actor::kMore2RigidBodySwitch));
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagRigidBodyOnPush;
    a->m_Mask1 |= ZActor::kMaskPositionUpdates;
    a->OnPushed(nullptr, true, false);
    EXPECT_TRUE(a->IsDead());
    EXPECT_FALSE(a->m_Mask1 & ZActor::kMaskPositionUpdates);
    EXPECT_FALSE(a->TestMore2(ZTK3Actor::kMore2RigidBodySwitch)) << "cleared after the push";
    EXPECT_EQ(Ztk3Actor__Setscriptubanim(a->GetRef(), 0), 0) << "no animation of that handle";
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagScriptUBAnim);
}

}  // namespace
