// A game actor's line of fire (what the cast from its weapon meets, the own body left out of it),
// the aim and recoil animations its weapon asks for, the ground movement an animation needs on
// the navigation mesh, one- and two-handed weapons, and a bomb losing its trip wire when taken.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/ztk3actorarms.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kvntest {

// Answers every line cast with the hit the test sets, noting the cast and the coli bits the
// caster's body had meanwhile.
class SLineAnswer : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir, bool, unsigned mask,
                     bool, bool) override
    {
        ++m_nCasts;
        m_iType = type;
        m_lMask = mask;
        for (int i = 0; i < 3; ++i) {
            m_vStart[i] = start[i];
            m_vDir[i] = dir[i];
        }
        m_lOwnBits = m_pOwn ? (m_pOwn->m_pBaseGeom->m_lControl & ZBaseGeom::kControlColiBits) : 0xFFFFu;
        if (!m_pHit)
            return 0;
        hit.m_fFraction = m_fFraction;
        hit.m_pRecord = m_pHit->m_pBaseGeom;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = m_vHit[i];
        return 1;
    }
    ZGEOM* m_pOwn = nullptr;
    ZGEOM* m_pHit = nullptr;
    float m_fFraction = 1.0f;
    float m_vHit[3] = {1.0f, 2.0f, 3.0f};
    int m_nCasts = 0;
    int m_iType = 0;
    unsigned m_lMask = 0;
    uint32_t m_lOwnBits = 0;
    float m_vStart[3] = {};
    float m_vDir[3] = {};
};

}  // namespace kvntest

namespace {

class TK3ActorAimLine : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Line;
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        TK3ActorTest::TearDown();
    }
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        if (t)
            t->m_pBaseGeom->MakeInactive();
        return t;
    }
    ZTK3ItemTemplateWeapon* Weapon(const char* name, ETK3ItemType kind, int type, ITEMHANDS hands)
    {
        auto* w = Template<ZTK3ItemTemplateWeapon>(name);
        w->m_eTK3ItemType = kind;
        w->m_eWeaponType = type;
        w->m_eItemHands = hands;
        w->m_bCanFireProjectiles = true;
        return w;
    }
    // An item of the template, not anyone's.
    ZItem* Item(ZItemTemplate* t)
    {
        ZTK3Actor* maker = Actor<ZTK3Actor>("maker");
        ZItem* item = maker->CreateItemFromItemTemplate(t->GetRef());
        return item;
    }

    kvntest::SLineAnswer m_Line;
    ZCollisionBase* m_pPrevious = nullptr;
};

// The cast runs from the fire position moved back along the barrel by its distance from the
// actor's root (at the fire height) to 1.1 times the way to the aim point raised by 10, with
// every coli bit but none of the actor's own. A body counts only when the line meets it; any
// other target when the line is clear beyond nine tenths; what else is met is reported.
TEST_F(TK3ActorAimLine, TheLineMeetsTheTargetOrReportsWhatIsInBetween)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("shooter");
    ZTK3Actor* enemy = Actor<ZTK3Actor>("enemy");
    ZGEOM* wall = Make<kvntest::STestGeom>(3, "wall");
    ZGEOM* crate = Make<kvntest::STestGeom>(3, "crate");
    ASSERT_TRUE(a && enemy && wall && crate);
    Place(a, 100.0f, 0.0f, 50.0f);
    a->SetWeaponTemplate(Weapon("Pistol", Gun_SixShooter_01, 0, IH_ONEHANDED)->GetRef());
    const unsigned long weaponRef = a->CreateWeapon();
    auto* weapon = static_cast<ZItemWeapon*>(ZGEOM::RefToPtr(weaponRef));
    ASSERT_NE(weapon, nullptr);
    a->AttachRHandItem(weaponRef);
    m_Line.m_pOwn = a;

    unsigned long hitRef = 0;
    float point[3] = {};
    m_Line.m_nCasts = 0;
    EXPECT_FALSE(a->IsAimingAtTarget(enemy->GetRef(), 10.0f, &hitRef, point)) << "no aim target";
    EXPECT_EQ(m_Line.m_nCasts, 0);

    const float aimOffset[3] = {800.0f, 120.0f, 0.0f};
    a->SetAimTarget(aimOffset, 0.0f, nullptr);
    float aim[3];
    ASSERT_TRUE(a->GetAimTarget(aim));
    struct SCase {
        ZGEOM* target;
        ZGEOM* hit;
        float fraction;
        bool answer;
        bool reported;
    } cases[] = {
        {enemy, enemy, 0.5f, true, false},  {enemy, wall, 0.5f, false, true}, {enemy, nullptr, 1.0f, false, false},
        {crate, nullptr, 1.0f, true, false}, {crate, wall, 0.95f, true, true}, {crate, wall, 0.85f, false, true},
        {crate, crate, 0.5f, false, false},
    };
    const uint32_t ownBits = a->m_pBaseGeom->m_lControl & ZBaseGeom::kControlColiBits;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.target->GetName()) + " " + (c.hit ? c.hit->GetName() : "none"));
        m_Line.m_pHit = c.hit;
        m_Line.m_fFraction = c.fraction;
        hitRef = 0;
        point[0] = point[1] = point[2] = -1.0f;
        EXPECT_EQ(a->IsAimingAtTarget(c.target->GetRef(), 10.0f, &hitRef, point), c.answer);
        EXPECT_EQ(hitRef, c.reported ? wall->GetRef() : 0u);
        EXPECT_EQ(point[1], c.reported ? 2.0f : -1.0f);
        EXPECT_EQ(m_Line.m_lOwnBits, 0u) << "the own body is out of the cast";
        EXPECT_EQ(a->m_pBaseGeom->m_lControl & ZBaseGeom::kControlColiBits, ownBits) << "and back after it";
    }
    EXPECT_EQ(m_Line.m_lMask, unsigned(ZBaseGeom::kControlColiBits));
    EXPECT_EQ(m_Line.m_iType, int(ZCollisionBase::kAnyTreeType));

    // The segment: the start as far from the fire position as the root at the fire height is,
    // and 1.1 times the way to the raised aim point.
    float fire[3];
    weapon->GetRootMuzzleExitPos(fire);
    const float root[3] = {100.0f, fire[1], 50.0f};
    EXPECT_NEAR(vdist(m_Line.m_vStart, fire), vdist(root, fire), 1e-3f);
    const float raised[3] = {aim[0], aim[1] + 10.0f, aim[2]};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m_Line.m_vStart[i] + m_Line.m_vDir[i], m_Line.m_vStart[i] + 1.1f * (raised[i] - m_Line.m_vStart[i]),
                    1e-2f)
            << i;

    // The native: 0 for a target of 0, else the answer with the REF word in and out.
    m_Line.m_pHit = wall;
    m_Line.m_fFraction = 0.5f;
    REF out = 0;
    EXPECT_EQ(Ztk3Actor__Isaimingattarget(REF(a->GetRef()), 0, 10.0f, out, point), 0);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(Ztk3Actor__Isaimingattarget(REF(a->GetRef()), REF(crate->GetRef()), 10.0f, out, point), 0);
    EXPECT_EQ(out, REF(wall->GetRef()));
    m_Line.m_pHit = nullptr;
    EXPECT_EQ(Ztk3Actor__Isaimingattarget(REF(a->GetRef()), REF(crate->GetRef()), 10.0f, out, point), 1);

    // Without the own weapon there is nothing to aim.
    ZTK3Actor* b = Actor<ZTK3Actor>("unarmed");
    b->SetAimTarget(aimOffset, 0.0f, nullptr);
    EXPECT_FALSE(b->IsAimingAtTarget(crate->GetRef(), 10.0f, &hitRef, point));
}

// Rifles and other long weapons (types 2-6) take their template's first-person aim and recoil;
// a pistol beside another of its type takes the hands' two-gun hold; a lone pistol the class's
// hold and recoil; other types none. One- and two-handed by the template's hands.
TEST_F(TK3ActorAimLine, AimAnimationsByWeaponTypeAndHands)
{
    kvntest::SAnimDatabase db;
    db.Build({{10}, {10}, {10}, {10}, {10}, {10}});
    ZTK3Actor* a = Actor<ZTK3Actor>("aimer");
    ASSERT_NE(a, nullptr);
    kvntest::SAnimNames names;
    names.Install(a, {{"/A/RifleAim", 0}, {"/A/RifleRecoil", 1}, {"/A/TwoGuns", 2}, {"/A/Hold", 3}, {"/A/Recoil", 4}});
    const ZAnimVariationHandle rifleAim = a->GetAnimVariationHandle("/A/RifleAim");
    const ZAnimVariationHandle rifleRecoil = a->GetAnimVariationHandle("/A/RifleRecoil");
    ZLNKWHANDS::m_pAimRHandGuns = a->GetAnimVariationHandle("/A/TwoGuns");
    ZTK3Actor::m_AnimHandles[0] = a->GetAnimVariationHandle("/A/Hold");
    ZTK3Actor::m_AnimHandles[1] = a->GetAnimVariationHandle("/A/Recoil");

    ZTK3ItemTemplateWeapon* rifle = Weapon("Rifle", Rifle_Remington_01, 4, IH_TWOHANDED);
    rifle->m_n1stPersonAimId = rifleAim.m_iHandle;
    rifle->m_n1stPersonRecoilId = rifleRecoil.m_iHandle;
    ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol", Gun_SixShooter_01, 0, IH_ONEHANDED);
    ZTK3ItemTemplateWeapon* revolver = Weapon("Revolver", Gun_SixShooter_01, 1, IH_ONEHANDED);
    ZTK3ItemTemplateWeapon* other = Weapon("Other", Gun_SixShooter_01, 8, IH_ONEHANDED);

    Animation::Header* second = db.At(5);
    uint32_t flags = 9;
    EXPECT_EQ(a->GetAimAnim(&second, &flags), nullptr) << "empty hands";
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(a->IsCarryingOneHandedWeapon());
    EXPECT_FALSE(a->IsCarryingTwoHandedWeapon());

    struct SCase {
        ZTK3ItemTemplateWeapon* right;
        ZTK3ItemTemplateWeapon* left;
        int aim;     // database index, -1 none
        int second;  // database index, -1 none
        bool oneHanded;
    } cases[] = {
        {rifle, nullptr, 0, 1, false}, {pistol, pistol, 2, -1, true}, {pistol, revolver, 3, 4, true},
        {pistol, nullptr, 3, 4, true}, {other, nullptr, -1, -1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.right->GetName()) + " " + (c.left ? c.left->GetName() : "-"));
        a->EmptyHands();
        a->AttachRHandItem(Item(c.right)->GetRef());
        if (c.left)
            a->AttachLHandItem(Item(c.left)->GetRef());
        second = db.At(5);
        flags = 9;
        EXPECT_EQ(a->GetAimAnim(&second, &flags), c.aim < 0 ? nullptr : db.At(c.aim));
        EXPECT_EQ(second, c.second < 0 ? nullptr : db.At(c.second));
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(a->IsCarryingOneHandedWeapon(), c.oneHanded);
        EXPECT_EQ(a->IsCarryingTwoHandedWeapon(), !c.oneHanded);
    }
}

// The ground movement between two frames, or the whole animation's when that is longer, mirrored
// in x when asked, turned by the root and flattened; from 0.01 on 30 longer. Nothing to walk is
// always playable; a walk without a navigation mesh is not.
TEST_F(TK3ActorAimLine, TheAnimationsGroundMovementIsAskedOfTheNavigation)
{
    kvntest::SAnimEntry walk;
    walk.m_iFrames = 11;
    for (int k = 0; k < 11; ++k)
        walk.m_Ground.push_back({0.0f, 0.0f, 0.0f, 1.0f, 4.0f * float(k), 7.0f * float(k), 3.0f * float(k)});
    kvntest::SAnimDatabase database;
    database.Build({walk, {10}});
    Animation::Header* header = database.At(0);
    const float quarter[9] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // rows z, y, x
    float move[3];
    // Frames 2 to 7: (20, 35, 15), flattened to (20, 0, 15), length 25, then 55.
    EXPECT_NEAR(ZTK3Actor::AnimSegmentPFMove(header, 2.0f, 7.0f, false, identity, move), 25.0f, 1e-4f);
    EXPECT_NEAR(move[0], 20.0f * 55.0f / 25.0f, 1e-3f);
    EXPECT_EQ(move[1], 0.0f);
    EXPECT_NEAR(move[2], 15.0f * 55.0f / 25.0f, 1e-3f);
    ZTK3Actor::AnimSegmentPFMove(header, 2.0f, 7.0f, true, identity, move);
    EXPECT_NEAR(move[0], -20.0f * 55.0f / 25.0f, 1e-3f) << "mirrored";
    // The whole animation's travel when longer; turned by the root.
    header->m_vTravel[0] = 0.0f;
    header->m_vTravel[1] = 0.0f;
    header->m_vTravel[2] = 100.0f;
    float expected[3];
    const float along[3] = {0.0f, 0.0f, 100.0f};
    vmmul(expected, along, quarter);
    EXPECT_NEAR(ZTK3Actor::AnimSegmentPFMove(header, 2.0f, 7.0f, false, quarter, move), 100.0f, 1e-4f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(move[i], expected[i] * 1.3f, 1e-3f) << i;

    ZTK3Actor* a = Actor<ZTK3Actor>("walker");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->CanPlayAnimSegmentPF(database.At(1), 0.0f, 9.0f, false)) << "in place";
    EXPECT_FALSE(a->CanPlayAnimSegmentPF(header, 0.0f, 10.0f, false)) << "no navigation to walk on";
    EXPECT_FALSE(a->CanPlayAnimSegmentPF(nullptr, 0.0f, 10.0f, false));
}

// Picking up a bomb removes the trip wire on it; other items keep theirs.
TEST_F(TK3ActorAimLine, APickedUpBombLosesItsTripWire)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("collector");
    ASSERT_NE(a, nullptr);
    for (ETK3ItemType kind : {Equip_Bomb_01, Gun_SixShooter_01}) {
        SCOPED_TRACE(int(kind));
        ZItem* item = Item(Weapon(kind == Equip_Bomb_01 ? "Bomb" : "Gun", kind, 0, IH_ONEHANDED));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->AddEvent("ZGEOM_TriggerLine"), nullptr);
        a->OnPickupItem(item);
        EXPECT_EQ(item->FindEvent("TriggerLine") == nullptr, kind == Equip_Bomb_01);
        if (!item->FindEvent("TriggerLine"))
            ASSERT_NE(item->AddEvent("ZGEOM_TriggerLine"), nullptr);
        a->PickupItem(item);
        EXPECT_EQ(item->FindEvent("TriggerLine") == nullptr, kind == Equip_Bomb_01);
    }
    a->OnPickupItem(nullptr);
}

}  // namespace
