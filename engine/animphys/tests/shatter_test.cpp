// Breakable glass: the shared shard pool sized from the panes' shard counts, breaking with too
// few bodies (plain and vital panes), the collision threshold, explosions at the glass, and the
// room's list of breakable objects.
#include "engine/animphys/rigidbodypool.h"
#include "engine/animphys/shatter.h"
#include "engine/objects/itemweapon.h"
#include "game/objects/lightswitch.h"
#include "engine/foundation/collide.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zstdobj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

ZMessageResolver s_msgShardVelocity("SetVelocity");
ZMessageResolver s_msgShardBomb("ExplodeBomb");

// A shard that keeps the velocity and the explosion it is sent.
class SShard : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id != 0 && id == s_msgShardVelocity.Id() && data)
            m_Velocities.push_back(*static_cast<const SRigidBodyVelocity*>(data));
        if (id != 0 && id == s_msgShardBomb.Id() && data)
            m_Explosions.push_back(*static_cast<const SExplosion*>(data));
        return 0;
    }
    std::vector<SRigidBodyVelocity> m_Velocities;
    std::vector<SExplosion> m_Explosions;
    static constexpr unsigned kClass = 0x2007C7;  // a class number no other test uses
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SShard, SShard::kClass, "ZSTDOBJ")

namespace {

const bool s_bShardRegistered = ZRegisterGeomClass<SShard>();

class AnimphysShatter : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ZShatter::NukeIt();
        m_pManager = new ZRigidBodyPoolManagerSingleton();
    }
    void TearDown() override
    {
        DeleteScene();
        ZShatter::NukeIt();
        delete m_pManager;
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }

    // A pane in a room with a separate shard group of `shards` children; its event raised only
    // to Init (all panes are initialised before any reaches Init2, as in a scene load).
    ZShatter* Pane(const std::string& name, int shards, uint8_t flags = 0, float threshold = 0.0f,
                   bool keeping = false)
    {
        ZROOM* room = Room(m_pRoot, (name + "Room").c_str());
        kvntest::STestGeom* pane = Object(room, name.c_str());
        ZGROUP* group = Group(room, (name + "Shards").c_str());
        for (int i = 0; i < shards; ++i) {
            const std::string shard = name + "Shard" + std::to_string(i);
            if (keeping)
                group->CreateGeom(shard.c_str(), SShard::kClass, false);
            else
                Object(group, shard.c_str());
        }
        ZEventBase::m_DefaultStatus = 0;
        auto* glass = static_cast<ZShatter*>(pane->AddEvent("ZGEOM_Shatter"));
        ZEventBase::m_DefaultStatus = 5;
        if (!glass)
            return nullptr;
        glass->m_rShardGroup = group->GetRef();
        glass->m_nFlags = flags;
        glass->m_fCollisionThreshold = threshold;
        ZEventBase::ChangeStatus(glass, ZEventBase::eStatusInit, false);
        m_Panes.push_back(glass);
        return glass;
    }
    void RaiseAll()
    {
        for (ZShatter* glass : m_Panes)
            ZEventBase::DoInit(glass);
    }
    static int Flying(const ZShatter* glass)
    {
        int n = 0;
        const ZGEOM* group = ZGEOM::RefToPtr(glass->m_rShardGroup);
        for (ZBaseGeom* c = static_cast<const ZGROUP*>(group)->m_pFirstChild; c; c = c->Next())
            n += c->m_pGeom->FindEvent("QRigidBody") ? 1 : 0;
        return n;
    }

    ZRigidBodyPoolManagerSingleton* m_pManager = nullptr;
    std::vector<ZShatter*> m_Panes;
};

}  // namespace

TEST_F(AnimphysShatter, ThePoolIsSizedFromTheShardCountsAndShortPoolsBreakPanesIntoFewerShards)
{
    ZShatter* a = Pane("A", 10);
    ZShatter* b = Pane("B", 20, ZShatter::kVital);
    ZShatter* c = Pane("C", 30);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(ZShatter::m_lAllShards, 60u);
    EXPECT_EQ(ZShatter::m_lMaxShards, 30u);
    EXPECT_EQ(ZShatter::m_lNumShatter, 3u);
    RaiseAll();
    ZRigidBodyPool* pool = ZShatter::m_pShardPool;
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Capacity(), 40u);  // max(30, min(2 × 60 / 3, 60))
    // The shard group is hidden until the pane breaks; the pane is listed by its room.
    EXPECT_TRUE(ZGEOM::RefToPtr(a->m_rShardGroup)->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    ZGEOM* roomA = ZGEOM::RefToPtr(a->m_pGeom->m_pBaseGeom->m_pParent->m_pGeom->GetRef());
    auto* list = static_cast<ZRoomShatterList*>(roomA->FindEvent("RoomShatterList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->m_List.Exists(static_cast<REF>(a->m_pGeom->GetRef())));

    // 35 bodies fly elsewhere.
    std::vector<kvntest::STestGeom*> others;
    for (int i = 0; i < 35; ++i) {
        others.push_back(Object(m_pRoot, ("Other" + std::to_string(i)).c_str()));
        ASSERT_TRUE(pool->Assign(others.back()));
    }
    // A plain pane of 10 breaks into the 5 bodies left; its other shards vanish.
    ZGEOM* paneA = a->m_pGeom;
    a->HandleActivation();
    EXPECT_EQ(Flying(a), 5);
    EXPECT_EQ(pool->FreeCount(), 0u);
    EXPECT_GE(a->m_eStatus, ZEventBase::eStatusEnding);  // broken once: the event removed itself
    EXPECT_TRUE(paneA->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    // Those five come to rest and give their bodies back: 35 in use again. A vital pane of 20
    // takes 15 bodies from shards flying elsewhere.
    ZGEOM* groupA = ZGEOM::RefToPtr(a->m_rShardGroup);
    for (ZBaseGeom* s = static_cast<ZGROUP*>(groupA)->m_pFirstChild; s; s = s->Next())
        if (auto* body = static_cast<CRigidBody*>(s->m_pGeom->FindEvent("QRigidBody")))
            body->DisableRemove(true);
    EXPECT_EQ(pool->FreeCount(), 5u);
    b->HandleActivation();
    EXPECT_EQ(Flying(b), 20);
    int stillFlying = 0;
    for (auto* o : others)
        stillFlying += o->FindEvent("QRigidBody") ? 1 : 0;
    EXPECT_EQ(stillFlying, 35 - 15);
    EXPECT_EQ(pool->FreeCount(), 0u);
    // A plain pane finds no free body: it stays whole.
    c->HandleActivation();
    EXPECT_EQ(Flying(c), 0);
    EXPECT_NE(c->m_pGeom->FindEvent("Shatter"), nullptr);
}

TEST_F(AnimphysShatter, CollisionsBelowTheThresholdAndFrozenPanesLeaveTheGlassWhole)
{
    ZShatter* pane = Pane("P", 4, 0, 100.0f);
    ZShatter* frozen = Pane("F", 4, ZShatter::kFrozen);
    ASSERT_TRUE(pane && frozen);
    RaiseAll();
    ASSERT_EQ(ZShatter::m_pShardPool->Capacity(), 8u);  // max(4, min(2 × 8 / 2, 8))
    COLI hit;
    hit.m_fFraction = 80.0f;  // the colliding body's kinetic energy
    pane->HandleCollision(&hit);
    EXPECT_EQ(Flying(pane), 0);
    SExplosion bomb = {{0, 0, 0}, 1.0f};
    frozen->HandleExplosion(&bomb);
    EXPECT_EQ(Flying(frozen), 0);
    hit.m_fFraction = 120.0f;
    pane->HandleCollision(&hit);
    EXPECT_EQ(Flying(pane), 4);
}

TEST_F(AnimphysShatter, AnExplosionRightAtThePaneThrowsShardsWithFiniteSpin)
{
    ZShatter* pane = Pane("E", 3);
    ASSERT_NE(pane, nullptr);
    RaiseAll();
    float root[3] = {0, 0, 0};
    pane->m_pGeom->GetRootPoint(root);
    SExplosion bomb = {{root[0], root[1], root[2]}, 1.0f};
    ZGEOM* group = ZGEOM::RefToPtr(pane->m_rShardGroup);
    pane->HandleExplosion(&bomb);
    ASSERT_EQ(Flying(pane), 3);
    for (ZBaseGeom* c = static_cast<ZGROUP*>(group)->m_pFirstChild; c; c = c->Next()) {
        auto* body = static_cast<CRigidBody*>(c->m_pGeom->FindEvent("QRigidBody"));
        ASSERT_NE(body, nullptr);
        for (int i = 1; i <= 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(std::isfinite(body->m_Particles.particles[i].oldx[k]));
    }
}

// Shots break a shootable pane only with a weapon whose damage at the hit's distance is positive;
// the shards fly along the shot.
TEST_F(AnimphysShatter, AShotBreaksAShootablePaneOnlyWithDamageAtItsDistance)
{
    ZShatter* pane = Pane("S", 3, ZShatter::kShootable);
    ZShatter* plain = Pane("N", 3);
    ASSERT_TRUE(pane && plain);
    RaiseAll();
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* ammo = static_cast<ZItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
    auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(weaponTemplate && ammo && weapon);
    weaponTemplate->m_fNearRange = 1000.0f;
    weaponTemplate->m_fFarRange = 3000.0f;
    weaponTemplate->m_fImpact = 2.0f;
    ammo->m_fNearDamage = 50.0f;
    ammo->m_fFarDamage = 0.0f;
    weapon->m_rTemplate = weaponTemplate->GetRef();

    // Damage and impact along the distance: full inside near, a blend, none beyond far.
    weapon->m_rAmmoTemplate = 0;
    EXPECT_EQ(weaponTemplate->CalcDamage(weapon, 10.0f), 0.0f);   // no ammunition
    weapon->m_rAmmoTemplate = static_cast<uint32_t>(ammo->GetRef());
    const struct {
        float distance, damage, impact;
    } table[] = {{500, 50, 2}, {1000, 50, 2}, {2000, 25, 1}, {3000, 0, 0}, {4000, 0, 0}};
    for (const auto& row : table) {
        EXPECT_FLOAT_EQ(weaponTemplate->CalcDamage(weapon, row.distance), row.damage) << row.distance;
        EXPECT_FLOAT_EQ(weaponTemplate->CalcImpact(weapon, row.distance), row.impact) << row.distance;
    }

    COLI line;
    const float along[3] = {0.0f, 0.0f, 10.0f};
    std::memcpy(line.m_vSegment, along, sizeof along);
    SHitInfo hit = {&line, 0, weapon->GetRef(), 0, 0, 3500.0f};
    pane->HandleHit(&hit);   // beyond the far range: no damage
    EXPECT_EQ(Flying(pane), 0);
    hit.m_fDistance = 200.0f;
    plain->HandleHit(&hit);   // not shootable
    EXPECT_EQ(Flying(plain), 0);
    hit.m_rWeapon = ammo->GetRef();   // not a weapon
    pane->HandleHit(&hit);
    EXPECT_EQ(Flying(pane), 0);
    hit.m_rWeapon = weapon->GetRef();
    pane->HandleHit(&hit);
    EXPECT_EQ(Flying(pane), 3);
}

// A broken lamp's glass takes its "AffectedByLightSwitch" routine along and asks the first switch
// of its room whether all its lamps are broken: after the first of two lamps it is not, after the
// second it is, and on main power it goes off.
TEST_F(AnimphysShatter, BrokenLampsTellTheirRoomsSwitchWhenAllAreBroken)
{
    ZShatter* first = Pane("A", 2);
    ZShatter* second = Pane("B", 2);
    ASSERT_TRUE(first && second);
    RaiseAll();
    kvntest::STestGeom* switchGeom = Object(m_pRoot, "Switch");
    auto* control = static_cast<ZLightSwitch*>(switchGeom->AddEvent("ZGEOM_LightSwitch"));
    ASSERT_NE(control, nullptr);
    control->m_bOn = true;  // started off, as its level data says
    for (ZShatter* glass : {first, second}) {
        ASSERT_NE(glass->m_pGeom->AddEvent("ZGROUP_AffectedByLightSwitch"), nullptr);
        control->m_Lights.Add(glass->m_pGeom->GetRef());
        auto* room = static_cast<ZROOM*>(glass->m_pGeom->m_pBaseGeom->m_pParent->m_pGeom);
        room->m_LightSwitches.Add(switchGeom->GetRef());
    }
    first->HandleActivation();
    EXPECT_EQ(Flying(first), 2);
    EXPECT_EQ(control->m_Lights.Count(), 1);
    EXPECT_FALSE(control->m_bAllBroken);
    EXPECT_TRUE(control->m_bOn);
    second->HandleActivation();
    EXPECT_EQ(control->m_Lights.Count(), 0);
    EXPECT_TRUE(control->m_bAllBroken);
    EXPECT_FALSE(control->m_bOn);
}

// What the shards are sent: an explosion 100 units away along x throws them along x with a spin
// of at most ±2 on each diagonal element and a blast of strength × (80h + 0.5) × (5.39 − 0.78);
// a shot throws them along the shot by impact × (980h − 2.5) with a blast of impact × (9h + 0.03)
// at the hit point.
TEST_F(AnimphysShatter, ShardsAreThrownWithTheVelocityAndBlastOfWhatBrokeThePane)
{
    m_pSys->m_fDeltaFrameTime = 0.04f;
    const float h = 0.04f;
    ZShatter* bombed = Pane("X", 4, 0, 0.0f, true);
    ZShatter* shot = Pane("Y", 2, ZShatter::kShootable, 0.0f, true);
    ASSERT_TRUE(bombed && shot);
    RaiseAll();
    float root[3] = {0, 0, 0};
    bombed->m_pGeom->GetRootPoint(root);
    SExplosion bomb = {{root[0] - 100.0f, root[1], root[2]}, 2.0f};
    const ZGEOM* bombedShards = ZGEOM::RefToPtr(bombed->m_rShardGroup);
    bombed->HandleExplosion(&bomb);
    int seen = 0;
    for (ZBaseGeom* c = static_cast<const ZGROUP*>(bombedShards)->m_pFirstChild; c; c = c->Next(), ++seen) {
        const auto* shard = static_cast<const SShard*>(c->m_pGeom);
        ASSERT_EQ(shard->m_Velocities.size(), 1u);
        ASSERT_EQ(shard->m_Explosions.size(), 1u);
        const SRigidBodyVelocity& v = shard->m_Velocities[0];
        EXPECT_NEAR(v.m_vCurrentPos[0], 1.0f, 1e-6f);
        EXPECT_NEAR(v.m_vCurrentPos[1], 0.0f, 1e-6f);
        for (int e = 0; e < 9; ++e) {
            const bool diagonal = e == 2 || e == 4 || e == 6;
            if (diagonal) {
                EXPECT_GE(v.m_mCurrent[e], 1.0f - 2.0f) << e;
                EXPECT_LT(v.m_mCurrent[e], 1.0f + 2.0f) << e;
            } else {
                EXPECT_EQ(v.m_mCurrent[e], 0.0f) << e;
            }
            EXPECT_EQ(v.m_mPrevious[e], diagonal ? 1.0f : 0.0f) << e;
        }
        EXPECT_NEAR(shard->m_Explosions[0].m_fStrength, 2.0f * (80.0f * h + 0.5f) * (5.39f - 0.0078f * 100.0f), 1e-4f);
        EXPECT_EQ(shard->m_Explosions[0].m_vCentre[0], bomb.m_vCentre[0]);
    }
    EXPECT_EQ(seen, 4);

    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Rifle", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* ammo = static_cast<ZItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Shells", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
    auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Long", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(weaponTemplate && ammo && weapon);
    weaponTemplate->m_fNearRange = 1000.0f;
    weaponTemplate->m_fFarRange = 3000.0f;
    weaponTemplate->m_fImpact = 3.0f;
    ammo->m_fNearDamage = 50.0f;
    weapon->m_rTemplate = static_cast<uint32_t>(weaponTemplate->GetRef());
    weapon->m_rAmmoTemplate = static_cast<uint32_t>(ammo->GetRef());
    COLI line;
    const float along[3] = {0.0f, 0.0f, -20.0f};
    const float at[3] = {5.0f, 6.0f, 7.0f};
    std::memcpy(line.m_vSegment, along, sizeof along);
    std::memcpy(line.m_vHit, at, sizeof at);
    SHitInfo hit = {&line, 0, weapon->GetRef(), 0, 0, 100.0f};
    shot->HandleHit(&hit);
    const ZGEOM* shotShards = ZGEOM::RefToPtr(shot->m_rShardGroup);
    for (ZBaseGeom* c = static_cast<const ZGROUP*>(shotShards)->m_pFirstChild; c; c = c->Next()) {
        const auto* shard = static_cast<const SShard*>(c->m_pGeom);
        ASSERT_EQ(shard->m_Velocities.size(), 1u);
        ASSERT_EQ(shard->m_Explosions.size(), 1u);
        const SRigidBodyVelocity& v = shard->m_Velocities[0];
        EXPECT_NEAR(v.m_vCurrentPos[2], -3.0f * (980.0f * h - 2.5f), 1e-4f);
        EXPECT_EQ(v.m_mCurrent[6], 1.0f);   // no spin
        EXPECT_NEAR(shard->m_Explosions[0].m_fStrength, 3.0f * (9.0f * h + 0.03f), 1e-6f);
        EXPECT_EQ(shard->m_Explosions[0].m_vCentre[1], 6.0f);
    }
}
