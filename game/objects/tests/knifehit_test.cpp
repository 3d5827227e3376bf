// What a thrown item's hit does: a living guard takes 2.5 x the weapon's damage and the item
// rests 10 units back as a rigid body; a dead one keeps the blade in the bone nearest the hit;
// a miss into the crowd makes a knife vanish while a hammer falls there.
#include "game/objects/knifethrower.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace knifehittest {

// A guard that notes the damage records it is sent.
class SKnifeGuard : public kvntest::STraceActor {
public:
    using STraceActor::STraceActor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201094;  // a class number no other test uses
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id != 0 && id == ZTK3Actor::m_msgProjectileHit.Id() && data) {
            ZTK3Damage record;
            std::memcpy(&record, data, sizeof record);
            m_Amounts.push_back(record.m_fAmount);
            m_Weapons.push_back(record.m_rWeapon);
        }
        return STraceActor::ClassCommand(id, data);
    }
    using STraceActor::ActivateBloodSpurt;
    void ActivateBloodSpurt(int bone, const float* direction, int type) override
    {
        m_SpurtBones.push_back(bone);
        STraceActor::ActivateBloodSpurt(bone, direction, type);
    }
    std::vector<float> m_Amounts;
    std::vector<int> m_SpurtBones;
    std::vector<uint64_t> m_Weapons;
};

}  // namespace knifehittest

KVN_GEOM_CLASS_DEFINE(knifehittest::SKnifeGuard, knifehittest::SKnifeGuard::kClass, "ZTK3Actor")

namespace knifehittest {

const bool s_bKnifeGuardRegistered = ZRegisterGeomClass<SKnifeGuard>();

class KnifeHit : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    // A thrown weapon of a kind, its template's damage multiplier 4, flying from (-100, 120, 0).
    ZKnifeThrower* Thrown(const char* name, ETK3ItemType type)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom((std::string(name) + "Template").c_str(), ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = type;
        t->m_fDamageMultiplier = 4.0f;
        if (!m_pMaker)
            m_pMaker = Actor<ZTK3Actor>("maker");
        ZItem* item = m_pMaker->CreateItemFromItemTemplate(t->GetRef());
        if (!item)
            return nullptr;
        const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {-100.0f, 120.0f, 0.0f};
        item->SetRootTM(m, at);
        ZEventBase::DoInit(item->AddEvent("KnifeThrower"));
        return dynamic_cast<ZKnifeThrower*>(item->FindEvent("KnifeThrower"));
    }
    // The flight's last line: from x -20 to the hit at (0, 120, 0) on the struck geom.
    static COLI Line(ZGEOM* struck)
    {
        COLI line;
        const float start[3] = {-20.0f, 120.0f, 0.0f}, hit[3] = {0.0f, 120.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            line.m_vStart[k] = start[k];
            line.m_vSegment[k] = 2.0f * (hit[k] - start[k]);
            line.m_vHit[k] = hit[k];
        }
        line.m_rGeom = struck->GetRef();
        return line;
    }
    ZTK3Actor* m_pMaker = nullptr;
};

TEST_F(KnifeHit, ALivingGuardTakesTheDamageAndTheKnifeRestsTenBack)
{
    auto* guard = Make<SKnifeGuard>(3, "guard");
    ASSERT_NE(guard, nullptr);
    guard->SetHitpoints(100.0f);
    ZKnifeThrower* knife = Thrown("Knife", CC_Knife_Kitchen_01);
    ASSERT_NE(knife, nullptr);
    ZGEOM* item = knife->m_pGeom;
    const COLI line = Line(guard);
    const float previous[3] = {-20.0f, 120.0f, 0.0f};
    knife->ResolveHit(guard, line, previous);

    ASSERT_EQ(guard->m_Amounts.size(), 1u);
    EXPECT_FLOAT_EQ(guard->m_Amounts[0], 10.0f) << "2.5 x the multiplier 4";
    EXPECT_EQ(guard->m_Weapons[0], item->GetRef());
    float at[3] = {0, 0, 0};
    item->GetRootPoint(at);
    EXPECT_NEAR(at[0], -10.0f, 1e-4f);
    EXPECT_NEAR(at[1], 120.0f, 1e-4f);
    EXPECT_NE(item->FindEvent("QRigidBody"), nullptr) << "rests as a rigid body";
    EXPECT_EQ(guard->GetAttachedBaseGeomBoneId(item->m_pBaseGeom), 0u) << "not stuck in a living body";
    EXPECT_GE(knife->m_eStatus, ZEventBase::eStatusEnding);
}

TEST_F(KnifeHit, ADeadGuardKeepsTheBladeInTheNearestBone)
{
    auto* guard = Make<SKnifeGuard>(3, "body");
    ASSERT_NE(guard, nullptr);
    guard->SetHitpoints(0.0f);
    ZKnifeThrower* knife = Thrown("Knife", CC_Knife_Kitchen_01);
    ASSERT_NE(knife, nullptr);
    ZGEOM* item = knife->m_pGeom;
    const COLI line = Line(guard);
    const float previous[3] = {-20.0f, 120.0f, 0.0f};
    float local[3] = {0.0f, 120.0f, 0.0f};
    guard->GetLocalPoint(local);
    const int nearest = guard->GetBoneFromPoint(local);
    knife->ResolveHit(guard, line, previous);

    EXPECT_EQ(guard->m_Amounts.size(), 1u) << "the dead are hit too";
    EXPECT_NE(guard->GetAttachedBaseGeomBoneId(item->m_pBaseGeom), 0u);
    EXPECT_GE(nearest, 0);
    EXPECT_TRUE(item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlOwnerDraw) << "drawn by the body";
    EXPECT_FALSE(item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    EXPECT_EQ(item->FindEvent("QRigidBody"), nullptr) << "no rigid body: it stays in the bone";
    EXPECT_GE(knife->m_eStatus, ZEventBase::eStatusEnding);

    // A hammer is no blade: it drops from the dead as from the living.
    ZKnifeThrower* hammer = Thrown("Hammer", CC_Hammer_01);
    ASSERT_NE(hammer, nullptr);
    hammer->ResolveHit(guard, line, previous);
    EXPECT_EQ(guard->GetAttachedBaseGeomBoneId(hammer->m_pGeom->m_pBaseGeom), 0u);
    EXPECT_NE(hammer->m_pGeom->FindEvent("QRigidBody"), nullptr);
}

// The test skeleton's bone ids are not their numbers (the head is bone 2 with id 7), and the
// guard stands off the hit line turned 0.7 rad about y: the blade must follow the head by its id
// and, read back through the body, sit where it struck: its box centre on the hit point, its
// length along the flight and its up axis up. The spurt comes from the same bone.
TEST_F(KnifeHit, TheBladeFollowsTheStruckBoneByItsIdAndKeepsItsPoseOnATurnedBody)
{
    auto* guard = Make<SKnifeGuard>(3, "body");
    ASSERT_NE(guard, nullptr);
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    const float turned[9] = {s, 0.0f, c, 0.0f, 1.0f, 0.0f, c, 0.0f, -s};  // z, y, x rows
    Place(guard, 8.0f, 0.0f, 6.0f, turned);
    guard->SetHitpoints(0.0f);
    ZKnifeThrower* knife = Thrown("Knife", CC_Knife_Kitchen_01);
    ASSERT_NE(knife, nullptr);
    ZGEOM* item = knife->m_pGeom;
    float local[3] = {0.0f, 120.0f, 0.0f};
    guard->GetLocalPoint(local);
    const int nearest = guard->GetBoneFromPoint(local);
    ASSERT_EQ(nearest, guard->GetBoneNrFromId(7)) << "the head is nearest";
    const float previous[3] = {-20.0f, 120.0f, 0.0f};
    knife->ResolveHit(guard, Line(guard), previous);

    EXPECT_EQ(guard->GetAttachedBaseGeomBoneId(item->m_pBaseGeom), 7u);
    EXPECT_EQ(guard->m_SpurtBones, std::vector<int>{7});
    float m[9], p[3], root[9], rootPos[3];
    ASSERT_TRUE(guard->GetAttachedGeomMatPos(item->m_pBaseGeom, m, p));
    guard->GetRootTM(root, rootPos);
    float world[9], at[3];
    mmmul(world, m, root);
    vmmul(at, p, root);
    float offset[3] = {0.0f, 0.0f, 0.0f}, size[3] = {0.0f, 0.0f, 0.0f};
    ZTK3ItemTool::GetBBOffsetSize(item, offset, size);
    float centre[3];
    vmmul(centre, offset, world);
    const float hit[3] = {0.0f, 120.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at[k] + rootPos[k] + centre[k], hit[k], 1e-2f) << k;
    // Stored rows: z in 0..2, y in 3..5.
    EXPECT_NEAR(std::fabs(world[0]), 1.0f, 1e-4f) << "the blade lies along the flight (x)";
    EXPECT_NEAR(world[4], 1.0f, 1e-4f) << "its up axis is up";
}

TEST_F(KnifeHit, IntoTheCrowdAKnifeVanishesAndAHammerFalls)
{
    ZKnifeThrower* knife = Thrown("Knife", CC_Knife_Kitchen_01);
    ZKnifeThrower* hammer = Thrown("Hammer", CC_Hammer_01);
    ASSERT_TRUE(knife && hammer);
    COLI crowd;
    crowd.m_vHit[0] = 50.0f;
    crowd.m_vHit[1] = 100.0f;
    crowd.m_vHit[2] = 0.0f;
    ZGEOM* knifeItem = knife->m_pGeom;
    ZGEOM* hammerItem = hammer->m_pGeom;
    knife->ResolveCrowdHit(crowd);
    hammer->ResolveCrowdHit(crowd);
    EXPECT_TRUE(knifeItem->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_EQ(knifeItem->FindEvent("QRigidBody"), nullptr);
    EXPECT_FALSE(hammerItem->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_NE(hammerItem->FindEvent("QRigidBody"), nullptr) << "without a bloody version it falls as it is";
    EXPECT_GE(knife->m_eStatus, ZEventBase::eStatusEnding);
    EXPECT_GE(hammer->m_eStatus, ZEventBase::eStatusEnding);
}

// With the level's weapons group holding bloody versions (each with its ground object), a hammer
// or screwdriver that strikes a guard is swapped: the clean one hidden, the bloody one shown
// where the clean one came to rest and falling as a rigid body. A knife is never swapped. In the
// crowd a clean hammer or screwdriver is swapped too and falls where the player stands; one that
// is already bloody has no other version and falls as it is.
TEST_F(KnifeHit, HammersAndScrewdriversComeOutBloody)
{
    ZGROUP* weapons = Group(m_pRoot, "KnifeWeapons");
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(weapons->GetRef()), eCOMTypeRef);
    std::vector<ZGEOM*> bloodyTemplates;
    for (ETK3ItemType kind : {CC_Hammer_Used_01, CC_Screwdriver_Used_01}) {
        const char* name = ZTK3ItemTool::GetTK3ItemName(kind);
        ASSERT_NE(name, nullptr);
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(weapons->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        ASSERT_NE(t, nullptr);
        t->m_eTK3ItemType = kind;
        t->CreateGeom("Ground", kvntest::STestGeom::kClass, false);
        bloodyTemplates.push_back(t);
    }
    // The bloody item of a template not met before (each swap makes a new one).
    std::vector<ZItem*> seen;
    auto bloodyOf = [&](ZGEOM* templ) -> ZItem* {
        std::vector<ZBaseGeom*> open{m_pRoot->m_pBaseGeom};
        if (g_pEngineData->m_pRoot && g_pEngineData->m_pRoot != m_pRoot)
            open.push_back(g_pEngineData->m_pRoot->m_pBaseGeom);
        while (!open.empty()) {
            ZBaseGeom* node = open.back();
            open.pop_back();
            ZGEOM* geom = node->m_pGeom;
            if (geom && geom->IsA<ZItem>() && static_cast<ZItem*>(geom)->GetItemTemplate() == templ &&
                std::find(seen.begin(), seen.end(), geom) == seen.end()) {
                seen.push_back(static_cast<ZItem*>(geom));
                return seen.back();
            }
            if (geom && geom->IsA<ZGROUP>())
                for (ZBaseGeom* c = static_cast<ZGROUP*>(geom)->m_pFirstChild; c; c = c->Next())
                    open.push_back(c);
        }
        return nullptr;
    };
    auto hidden = [](ZGEOM* g) { return (g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive) != 0; };
    auto* guard = Make<SKnifeGuard>(3, "guard");
    ASSERT_NE(guard, nullptr);
    guard->SetHitpoints(100.0f);
    const float previous[3] = {-20.0f, 120.0f, 0.0f};

    // On a guard: hammer (201) and screwdriver (235), each into its own bloody version.
    const struct {
        const char* name;
        ETK3ItemType type;
        size_t bloody;
    } onGuard[] = {{"Hammer", CC_Hammer_01, 0}, {"Screwdriver", CC_Screwdriver_01, 1}};
    for (const auto& c : onGuard) {
        ZKnifeThrower* thrown = Thrown(c.name, c.type);
        ASSERT_NE(thrown, nullptr) << c.name;
        ZGEOM* clean = thrown->m_pGeom;
        thrown->ResolveHit(guard, Line(guard), previous);
        ZItem* bloody = bloodyOf(bloodyTemplates[c.bloody]);
        ASSERT_NE(bloody, nullptr) << c.name << ": a bloody version was made";
        EXPECT_TRUE(hidden(clean)) << c.name;
        EXPECT_FALSE(hidden(bloody)) << c.name;
        float at[3] = {0, 0, 0};
        bloody->GetRootPoint(at);
        EXPECT_NEAR(at[0], -10.0f, 1e-3f) << c.name << ": where the clean one rests";
        EXPECT_NEAR(at[1], 120.0f, 1e-3f) << c.name;
        EXPECT_NE(bloody->FindEvent("QRigidBody"), nullptr) << c.name << ": the bloody one falls";
        EXPECT_EQ(clean->FindEvent("QRigidBody"), nullptr) << c.name;
    }
    ZKnifeThrower* knife = Thrown("Knife", CC_Knife_Kitchen_01);
    ASSERT_NE(knife, nullptr);
    knife->ResolveHit(guard, Line(guard), previous);
    EXPECT_FALSE(hidden(knife->m_pGeom)) << "a knife stays itself";
    EXPECT_NE(knife->m_pGeom->FindEvent("QRigidBody"), nullptr);

    // In the crowd: 201 and 235 swapped, 316 and 319 (already bloody) fall as they are.
    COLI crowd;
    crowd.m_vHit[0] = 50.0f;
    crowd.m_vHit[1] = 100.0f;
    crowd.m_vHit[2] = 0.0f;
    const struct {
        const char* name;
        ETK3ItemType type;
        int bloody;
    } inCrowd[] = {{"CrowdHammer", CC_Hammer_01, 0},
                   {"CrowdScrewdriver", CC_Screwdriver_01, 1},
                   {"UsedHammer", CC_Hammer_Used_01, -1},
                   {"UsedScrewdriver", CC_Screwdriver_Used_01, -1}};
    for (const auto& c : inCrowd) {
        ZKnifeThrower* thrown = Thrown(c.name, c.type);
        ASSERT_NE(thrown, nullptr) << c.name;
        ZGEOM* item = thrown->m_pGeom;
        thrown->ResolveCrowdHit(crowd);
        if (c.bloody < 0) {
            EXPECT_FALSE(hidden(item)) << c.name;
            EXPECT_NE(item->FindEvent("QRigidBody"), nullptr) << c.name << ": falls as it is";
            continue;
        }
        ZItem* bloody = bloodyOf(bloodyTemplates[size_t(c.bloody)]);
        ASSERT_NE(bloody, nullptr) << c.name;
        EXPECT_TRUE(hidden(item)) << c.name;
        EXPECT_FALSE(hidden(bloody)) << c.name;
        EXPECT_NE(bloody->FindEvent("QRigidBody"), nullptr) << c.name;
        EXPECT_GE(thrown->m_eStatus, ZEventBase::eStatusEnding) << c.name;
    }
}

}  // namespace knifehittest
