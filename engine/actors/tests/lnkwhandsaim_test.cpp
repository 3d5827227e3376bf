// Aiming of a body with hands: the recoil's decay and kick, the aim point kept in world space,
// the dual-hold animation of two handguns of one type with its aim layer, the removal and the
// frozen and disabled states, the right hand's line of fire, the hit-reaction names by body
// part with their fallbacks, and the class-wide damage multipliers.
#include "engine/actors/tests/handactionstestsupport.h"
#include "engine/actors/tests/playertestsupport.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/objects/weaponenums.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace lnkwhandsaimtest {

// A body that has the animations named in m_Known (GetAnim answers non-null for them).
class SAimBody : public handtest::SHandBody {
public:
    using handtest::SHandBody::SHandBody;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007A7;
    void* GetAnim(const char* name) override { return m_Known.count(name) ? this : nullptr; }
    std::set<std::string> m_Known;
};

// A player with the same animations.
class SAimPlayer : public kvntest::STestPlayer {
public:
    using kvntest::STestPlayer::STestPlayer;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007A9;
    void* GetAnim(const char* name) override { return m_Known.count(name) ? this : nullptr; }
    std::set<std::string> m_Known;
};

// Every line test hits m_pHit (when set) at the fraction 0.5, and notes the segment.
class SLineDouble : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        for (int k = 0; k < 3; ++k) {
            m_vStart[k] = start[k];
            m_vDir[k] = dir[k];
        }
        ++m_iCalls;
        if (!m_pHit)
            return 0;
        hit.m_fFraction = 0.5f;
        hit.m_pRecord = m_pHit;
        return 1;
    }
    ZBaseGeom* m_pHit = nullptr;
    float m_vStart[3] = {};
    float m_vDir[3] = {};
    int m_iCalls = 0;
};

}  // namespace lnkwhandsaimtest

KVN_GEOM_CLASS_DEFINE(lnkwhandsaimtest::SAimBody, lnkwhandsaimtest::SAimBody::kClass, "ZLNKWHANDS")
KVN_GEOM_CLASS_DEFINE(lnkwhandsaimtest::SAimPlayer, lnkwhandsaimtest::SAimPlayer::kClass, "ZPlayer")

namespace lnkwhandsaimtest {

const bool s_bAimBodyRegistered = ZRegisterGeomClass<SAimBody>();
const bool s_bAimPlayerRegistered = ZRegisterGeomClass<SAimPlayer>();

class Aim : public handtest::HandTest {
protected:
    void SetUp() override
    {
        HandTest::SetUp();
        m_pAim = Make<SAimBody>(3, "aimer");
        ASSERT_NE(m_pAim, nullptr);
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        if (ZCollisionBase::s_pCollisionBase == &m_Lines)
            ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        HandTest::TearDown();
    }
    ZItemWeapon* Gun(const char* name, WEAPONTYPE type)
    {
        return ItemOfClass<ZTK3ItemWeapon>((std::string(name) + "Item").c_str(), WeaponTemplate(name, type, nullptr));
    }
    void UseLines()
    {
        m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Lines;
    }

    SAimBody* m_pAim = nullptr;
    SLineDouble m_Lines;
    ZCollisionBase* m_pPrevCollision = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

// Without an aim animation a full recoil falls to about 0.2 in one 1/30-s frame and to 0 in the
// next (0.04 is under the floor of 0.1); a shot at 0.5 does not kick it again, one under 0.3
// does.
TEST_F(Aim, RecoilDecaysAndOnlyALowRecoilIsKicked)
{
    const float at[3] = {0.0f, 100.0f, 500.0f};
    m_pAim->SetAimTarget(at, 0.0f, nullptr);
    ASSERT_TRUE(m_pAim->IsAiming());
    m_pAim->FireShotNotify();
    EXPECT_EQ(m_pAim->m_fRecoil, 1.0f);
    m_pAim->UpdateAimTarget();
    EXPECT_NEAR(m_pAim->m_fRecoil, 0.2f, 1e-5f);
    m_pAim->UpdateAimTarget();
    EXPECT_EQ(m_pAim->m_fRecoil, 0.0f);

    m_pAim->m_fRecoil = 0.5f;
    m_pAim->FireShotNotify();
    EXPECT_EQ(m_pAim->m_fRecoil, 0.5f);
    m_pAim->m_fRecoil = 0.29f;
    m_pAim->FireShotNotify();
    EXPECT_EQ(m_pAim->m_fRecoil, 1.0f);

    // Without a target there is no recoil; a frozen aim keeps none either.
    m_pAim->RemoveAimTarget(0.0f, nullptr);
    m_pAim->m_fRecoil = 1.0f;
    EXPECT_FALSE(m_pAim->UpdateAimTarget());
    EXPECT_EQ(m_pAim->m_fRecoil, 0.0f);
    m_pAim->SetAimTarget(at, 0.0f, nullptr);
    m_pAim->FreezeAimTarget();
    m_pAim->FireShotNotify();
    m_pAim->UpdateAimTarget();
    EXPECT_EQ(m_pAim->m_fRecoil, 0.0f);
}

// A position is given in the body's frame and kept as a world point: the aim answers it once
// converted, the weapon aims at it and the pose gets it back in the body's frame.
TEST_F(Aim, APositionTargetIsAnsweredInWorldSpace)
{
    const float group[3] = {100.0f, 0.0f, -20.0f};
    m_pAim->ParentGroup()->SetPos(group);
    ZItemWeapon* gun = Gun("Pistol", WT_PISTOL);
    m_pAim->AttachRHandItem(gun->GetRef());
    const float local[3] = {0.0f, 50.0f, 10.0f};
    m_pAim->SetAimTarget(local, 0.5f, nullptr);
    float p[3] = {};
    ASSERT_TRUE(m_pAim->GetAimTarget(p));
    EXPECT_FLOAT_EQ(p[0], 100.0f);
    EXPECT_FLOAT_EQ(p[1], 50.0f);
    EXPECT_FLOAT_EQ(p[2], -10.0f);
    EXPECT_EQ(m_pAim->GetAimTarget(), 0u);

    // Halfway through the blend: not yet in position; at its end in position.
    SetNow(10.25f);
    EXPECT_FALSE(m_pAim->UpdateAimTarget());
    ASSERT_NE(m_pAim->m_pBoneModify, nullptr);
    EXPECT_NEAR(m_pAim->m_pBoneModify->m_fAimFactor, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pAim->m_pBoneModify->m_fAimBlendSpeed, 0.5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_pAim->m_pBoneModify->m_vAimPoint[k], local[k], 1e-4f) << k;
    float target[3];
    ASSERT_TRUE(gun->GetTarget(target));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(target[k], p[k]) << k;
    SetNow(10.5f);
    EXPECT_TRUE(m_pAim->UpdateAimTarget());

    // A timed removal clears the weapon's target and blends out; when it has, the body stops
    // aiming and the aim is out of position.
    m_pAim->RemoveAimTarget(0.3f, nullptr);
    EXPECT_FALSE(gun->GetTarget(target));
    EXPECT_TRUE(m_pAim->IsAiming());
    SetNow(10.9f);
    m_pAim->UpdateAimTarget();
    EXPECT_FALSE(m_pAim->IsAiming());
    EXPECT_FALSE(m_pAim->UpdateAimTarget());
    EXPECT_EQ(m_pAim->m_Mask1 & ZLNKWHANDS::kMaskAimInPosition, 0);
    // Removed at once: no longer aiming straight away.
    m_pAim->SetAimTarget(local, 0.5f, nullptr);
    m_pAim->RemoveAimTarget(0.0f, nullptr);
    EXPECT_FALSE(m_pAim->IsAiming());
}

// A followed geom: its point is answered from the geom's frame, and the target falls back to
// the stored position when the geom is gone. A disabled aim ignores new targets.
TEST_F(Aim, AFollowedGeomAndItsFallback)
{
    ZGROUP* other = Group(m_pRoot, "crate_group");
    ZGEOM* crate = other->CreateGeom("crate", kvntest::STestGeom::kClass, false);
    ASSERT_NE(crate, nullptr);
    const float at[3] = {0.0f, 0.0f, 300.0f};
    other->SetPos(at);
    const float offset[3] = {1.0f, 2.0f, 3.0f};
    m_pAim->SetAimTarget(crate->GetRef(), offset, 0.0f, nullptr, 7);
    unsigned long ref = 0;
    EXPECT_TRUE(m_pAim->GetAimTarget(&ref));
    EXPECT_EQ(ref, crate->GetRef());
    float p[3] = {5.0f, 0.0f, 0.0f};
    ASSERT_TRUE(m_pAim->GetAimTarget(p));
    EXPECT_FLOAT_EQ(p[0], 5.0f);
    EXPECT_FLOAT_EQ(p[2], 300.0f);
    // The same geom again only unfreezes.
    m_pAim->FreezeAimTarget();
    EXPECT_NE(m_pAim->m_Active & ZLNKWHANDS::kActiveAimFrozen, 0u);
    m_pAim->SetAimTarget(crate->GetRef(), offset, 0.0f, nullptr, 7);
    EXPECT_EQ(m_pAim->m_Active & ZLNKWHANDS::kActiveAimFrozen, 0u);

    crate->Delete();
    ASSERT_TRUE(m_pAim->GetAimTarget(p));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(p[k], offset[k]) << k;   // the body stands at the origin

    m_pAim->DisableAim();
    EXPECT_FALSE(m_pAim->IsAiming());
    m_pAim->SetAimTarget(at, 0.0f, nullptr);
    EXPECT_FALSE(m_pAim->IsAiming());
    m_pAim->EnableAim();
    m_pAim->SetAimTarget(at, 0.0f, nullptr);
    EXPECT_TRUE(m_pAim->IsAiming());
}

// Two handguns of one type make the body hold them with the dual-hold animation, which the aim
// layer then plays at the recoil's frame; a pistol and a revolver do not.
TEST_F(Aim, TwoHandgunsOfOneTypeTakeTheDualHold)
{
    kvntest::SAnimEntry hold;
    hold.m_iFrames = 11;
    m_Db.Build({hold});
    m_Names.Install(m_pAim, {{"/FirstPerson/UB_1P_Hold_Dual_HardB", 0}});
    m_pAim->CalcAnimRemapNames();
    ZItemWeapon* right = Gun("PistolA", WT_PISTOL);
    ZItemWeapon* left = Gun("PistolB", WT_PISTOL);
    m_pAim->AttachRHandItem(right->GetRef());
    m_pAim->AttachLHandItem(left->GetRef());
    Animation::Header* out = m_Db.At(0);
    uint32_t flags = 7;
    EXPECT_EQ(m_pAim->GetAimAnim(&out, &flags), m_Db.At(0));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(flags, 0u);

    const float at[3] = {0.0f, 100.0f, 500.0f};
    m_pAim->SetAimTarget(at, 0.2f, nullptr);
    m_pAim->m_fRecoil = 1.0f;
    m_pAim->UpdateAimTarget();
    Animation::ActiveAnimation* layer = nullptr;
    for (auto& l : m_pAim->m_AnimModel.m_aLayers)
        if (l.header == m_Db.At(0) && l.Mode != 0)
            layer = &l;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Mode, 0x10802);
    EXPECT_FLOAT_EQ(layer->DFrame, 5.0f);
    // With the animation the recoil falls by 25 dt / (frames - 1) = 1/12 a frame.
    EXPECT_NEAR(m_pAim->m_fRecoil, 1.0f - 25.0f / 30.0f / 10.0f, 1e-5f);
    EXPECT_NEAR(layer->Frame, (1.0f - m_pAim->m_fRecoil) * 10.0f, 1e-4f);

    ZItemWeapon* revolver = Gun("Revolver", WT_REVOLVER);
    m_pAim->AttachLHandItem(revolver->GetRef());
    EXPECT_EQ(m_pAim->GetAimAnim(nullptr, nullptr), nullptr);
    ZItemWeapon* rifle = Gun("RifleA", WT_RIFLE);
    ZItemWeapon* rifle2 = Gun("RifleB", WT_RIFLE);
    m_pAim->AttachRHandItem(rifle->GetRef());
    m_pAim->AttachLHandItem(rifle2->GetRef());
    EXPECT_EQ(m_pAim->GetAimAnim(nullptr, nullptr), nullptr);
}

// The right hand's line of fire: 10,000 long from the muzzle towards the stored aim point,
// answering the geom hit; the check against a followed geom asks whether that geom is hit
// first.
TEST_F(Aim, TheRightHandsLineOfFire)
{
    UseLines();
    EXPECT_EQ(m_pAim->GetRHandFireTarget(), nullptr);   // no weapon
    ZItemWeapon* gun = Gun("Pistol", WT_PISTOL);
    m_pAim->AttachRHandItem(gun->GetRef());
    // A fresh target stands at the origin; the held gun's muzzle does not, so mark it as none.
    m_pAim->m_AimTarget.SetMatPos(nullptr, nullptr);
    EXPECT_EQ(m_pAim->GetRHandFireTarget(), nullptr);   // no aim position
    EXPECT_EQ(m_Lines.m_iCalls, 0);

    ZGROUP* other = Group(m_pRoot, "wall_group");
    ZGEOM* wall = other->CreateGeom("wall", kvntest::STestGeom::kClass, false);
    ASSERT_NE(wall, nullptr);
    const float at[3] = {0.0f, 100.0f, 800.0f};
    m_pAim->SetAimTarget(at, 0.0f, nullptr);
    EXPECT_EQ(m_pAim->GetRHandFireTarget(), nullptr);   // nothing hit
    m_Lines.m_pHit = wall->m_pBaseGeom;
    EXPECT_EQ(m_pAim->GetRHandFireTarget(), wall);
    float muzzle[3];
    gun->GetRootMuzzleExitPos(muzzle);
    const float* d = m_Lines.m_vDir;
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 10000.0f, 0.05f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(m_Lines.m_vStart[k], muzzle[k]) << k;
        const float toward = (at[k] - muzzle[k]) / std::sqrt((at[0] - muzzle[0]) * (at[0] - muzzle[0]) +
                                                             (at[1] - muzzle[1]) * (at[1] - muzzle[1]) +
                                                             (at[2] - muzzle[2]) * (at[2] - muzzle[2]));
        EXPECT_NEAR(d[k] / 10000.0f, toward, 1e-5f) << k;
    }
    float target[3];
    ASSERT_TRUE(gun->GetTarget(target));
    EXPECT_FLOAT_EQ(target[2], 800.0f);

    EXPECT_FALSE(m_pAim->CheckRHandFireTarget());       // no followed geom
    ZGEOM* man = other->CreateGeom("man", kvntest::STestGeom::kClass, false);
    m_pAim->SetAimTarget(man->GetRef(), nullptr, 0.0f, nullptr, 7);
    EXPECT_FALSE(m_pAim->CheckRHandFireTarget());       // the wall stands in the way
    m_Lines.m_pHit = man->m_pBaseGeom;
    EXPECT_TRUE(m_pAim->CheckRHandFireTarget());
}

struct SHitCase {
    int m_iPart;
    bool m_bFront;
    bool m_bBig;
    const char* m_pName;
};

// Every name of the table, for a body that has them all.
TEST_F(Aim, HitNamesByBodyPart)
{
    const SHitCase cases[] = {
        {0, true, true, "*HitShoulderLeftFrontBig"},   {0, false, false, "*HitShoulderLeftBackSmall"},
        {1, true, false, "*HitTorsoFrontSmall"},       {1, false, true, "*HitTorsoBackBig"},
        {2, false, true, "*HitHeadFrontSmall"},        {3, true, false, "*HitHeadFrontSmall"},
        {4, true, false, "*HitShoulderLeftFront"},     {5, false, true, "*HitShoulderLeftBackBig"},
        {6, true, false, "*HitLegLeftFrontSmall"},     {6, false, true, "*HitLegLeftBackBig"},
        {7, true, false, "*HitShoulderRightfRONT"},    {8, false, false, "*HitShoulderRightBack"},
        {8, true, true, "*HitShoulderRightFrontBig"},  {9, true, false, "*HitLegRightFrontSmall"},
        {9, false, true, "*HitLegRightBackBig"},
    };
    for (const SHitCase& c : cases)
        m_pAim->m_Known.insert(c.m_pName);
    for (const SHitCase& c : cases) {
        SIKBoneCollision hit;
        hit.m_nGroup = uint8_t(c.m_iPart);
        hit.m_bFront = c.m_bFront;
        const char* name = m_pAim->GetAnimNameFromCollision(&hit, c.m_bBig, nullptr);
        ASSERT_NE(name, nullptr) << c.m_iPart;
        EXPECT_STREQ(name, c.m_pName) << c.m_iPart << c.m_bFront << c.m_bBig;
    }
    // A name the body lacks falls back to the generic small hit; parts past 9 have none.
    SIKBoneCollision hit;
    hit.m_nGroup = 9;
    hit.m_bFront = 1;
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, true, nullptr), "*Hit*FrontSmall");
    hit.m_bFront = 0;
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, false, nullptr), "*Hit*BackSmall");
    hit.m_nGroup = 10;
    EXPECT_EQ(m_pAim->GetAnimNameFromCollision(&hit, false, nullptr), nullptr);
    EXPECT_EQ(m_pAim->GetAnimNameFromCollision(nullptr, false, nullptr), nullptr);
}

// The killing weapons answer their own names; type 8 only when big.
TEST_F(Aim, KillingWeaponsNameTheirDeaths)
{
    m_pAim->m_Known.insert("*HitTorsoFrontSmall");
    SIKBoneCollision hit;
    hit.m_nGroup = 1;
    hit.m_bFront = 1;
    ZItemTemplateWeapon* eight = WeaponTemplate("Carrot", WEAPONTYPE(8), nullptr);
    ZItemTemplateWeapon* poison = WeaponTemplate("RatPoisonCan", WEAPONTYPE(9), nullptr);
    ZItemTemplateWeapon* nine = WeaponTemplate("Piano", WEAPONTYPE(9), nullptr);
    ZItemTemplateWeapon* pistol = WeaponTemplate("Pistol", WT_PISTOL, nullptr);
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, true, eight), "Die_Carrot");
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, false, eight), "*HitTorsoFrontSmall");
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, false, poison), "Die_Poison");
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, true, nine), "Die_Carrot");
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&hit, false, pistol), "*HitTorsoFrontSmall");
}

// A face hit weighs 15 and plays the small head hit; the table's other parts, and the default
// for parts outside it.
TEST_F(Aim, DamageMultipliersByBodyPart)
{
    const float expected[10] = {1.0f, 4.0f, 10.0f, 15.0f, 1.0f, 2.0f, 2.0f, 1.0f, 2.0f, 2.0f};
    for (int part = 0; part < 10; ++part)
        EXPECT_EQ(ZLNKWHANDS::GetDamageMultForBone(part), expected[part]) << part;
    EXPECT_EQ(ZLNKWHANDS::GetDamageMultForBone(10), 1.0f);
    EXPECT_EQ(ZLNKWHANDS::GetDamageMultForBone(-1), 1.0f);
    m_pAim->m_Known.insert("*HitHeadFrontSmall");
    SIKBoneCollision face;
    face.m_nGroup = 3;
    face.m_bFront = 0;
    EXPECT_STREQ(m_pAim->GetAnimNameFromCollision(&face, true, nullptr), "*HitHeadFrontSmall");
}

class AimPlayer : public kvntest::PlayerTest {};

// A player body never takes the big variants, even when it has them.
TEST_F(AimPlayer, APlayerNeverTakesBigHits)
{
    SAimPlayer* player = Make<SAimPlayer>(3, "hero");
    ASSERT_NE(player, nullptr);
    player->m_Known = {"*HitTorsoFrontBig", "*HitTorsoFrontSmall", "*HitLegLeftBackBig", "*HitLegLeftBackSmall"};
    ZLNKWHANDS* body = player;
    SIKBoneCollision hit;
    hit.m_nGroup = 1;
    hit.m_bFront = 1;
    EXPECT_STREQ(body->GetAnimNameFromCollision(&hit, true, nullptr), "*HitTorsoFrontSmall");
    hit.m_nGroup = 6;
    hit.m_bFront = 0;
    EXPECT_STREQ(body->GetAnimNameFromCollision(&hit, true, nullptr), "*HitLegLeftBackSmall");
    // The player's own table (by bone group) is unchanged.
    EXPECT_STREQ(player->GetAnimNameFromCollision(&hit, false, 0), "HitLegLeftFront");
}

}  // namespace lnkwhandsaimtest
