// Projectile impacts against a material description block laid out as the scene files store it:
// which row and column a material reads, hole sizes, entry debris and a hit outside every room.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/tests/projectileimpactsupport.h"
#include "engine/events/zprojectilebase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/matdesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace projectileimpacttest {

using projectileimpactkit::SMaterial;
using projectileimpactkit::SMaterialBlock;
using projectileimpactkit::SeedBefore;

class ProjectileImpact : public kvntest::EventsTest {
protected:
    ZProjectileBase* Projectile()
    {
        ZGEOM* bullet = Object(m_pRoot, "Bullet");
        auto* made = static_cast<ZProjectileBase*>(bullet->AddEvent("Projectile"));
        EXPECT_NE(made, nullptr);
        return made;
    }
    // A hit on `geom` at the origin of a floor triangle facing +y, the ray coming down at 45°.
    static COLI FloorHit(ZGEOM* geom, int material)
    {
        COLI coli;
        std::memset(&coli, 0, sizeof coli);
        const float tri[9] = {0, 0, 0, 10, 0, 0, 0, 0, 10};  // (c2 - c0) x (c1 - c0) = +y
        std::memcpy(coli.m_Triangle, tri, sizeof tri);
        const float start[3] = {-50, 50, 0}, seg[3] = {100, -100, 0};
        std::memcpy(coli.m_vStart, start, sizeof start);
        std::memcpy(coli.m_vSegment, seg, sizeof seg);
        coli.m_fFraction = 0.5f;
        coli.m_iMaterial = material;
        coli.m_rGeom = geom->GetRef();
        return coli;
    }
    static std::vector<ZBaseGeom*> Children(ZGROUP* group)
    {
        std::vector<ZBaseGeom*> out;
        for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next())
            out.push_back(c);
        return out;
    }
};

TEST_F(ProjectileImpact, MaterialsZeroAndOneReadRowOneInTheAmmunitionsColumn)
{
    SMaterial stone, metal;
    stone.holeSize[0] = 10.0f;
    stone.holeSize[1] = 6.0f;
    stone.sound = 7;
    metal.holeSize[0] = 3.0f;
    metal.sound = 9;
    SMaterialBlock block({stone, metal});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    int32_t value = 0;
    struct {
        int material, column;
        float size;
    } const reads[] = {{0, 0, 10.0f}, {1, 0, 10.0f}, {2, 0, 3.0f}, {1, 1, 6.0f}};
    for (const auto& r : reads) {
        p->m_MaterialEnumId = r.column;
        ASSERT_TRUE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_BulletHoleSize, r.material,
                                         ZProjectileBase::eEnumEntry, &value));
        float size;
        std::memcpy(&size, &value, sizeof size);
        EXPECT_EQ(size, r.size) << r.material << " " << r.column;
    }
    // The first-entry form of a plain value, and a column past the enumeration's two values.
    ASSERT_TRUE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_SoundEnter, 0, ZProjectileBase::eFirstEntry,
                                     &value));
    EXPECT_EQ(value, 7);
    p->m_MaterialEnumId = 2;
    EXPECT_FALSE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_BulletHoleSize, 1, ZProjectileBase::eEnumEntry,
                                      &value));
    EXPECT_FALSE(p->ReadMaterialValue(-1, 1, ZProjectileBase::eFirstEntry, &value));
}

TEST_F(ProjectileImpact, HoleSizesVaryByOneDrawAndNeverFallBelowTwo)
{
    SMaterial stone;
    stone.holeSize[0] = 10.0f;
    stone.variation[0] = 1.0f;
    stone.holeSize[1] = 10.0f;
    stone.variation[1] = 0.5f;
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    const uint32_t seed = SeedBefore(29492);  // FRand 0.9
    m_pSys->m_lRandSeed = seed;
    EXPECT_EQ(p->BulletHoleSize(1), 2.0f) << "10 x (1 - 0.9) = 1, raised to 2";
    EXPECT_EQ(m_pSys->m_lRandSeed, seed * 69069u + 1u) << "one draw";
    p->m_MaterialEnumId = 1;
    m_pSys->m_lRandSeed = seed;
    EXPECT_NEAR(p->BulletHoleSize(1), 5.5f, 1e-3f);
    m_pSys->m_lRandSeed = seed;
    EXPECT_EQ(p->BulletHoleSize(0), 2.0f) << "material 0 has no size of its own";
}

TEST_F(ProjectileImpact, EntryDebrisLeansWithinTheSpreadAndARoomlessHitMakesNone)
{
    ZGROUP* sparks = Group(m_pRoot, "Sparks");
    Object(sparks, "Spark");
    sparks->m_pBaseGeom->SetControl(ZBaseGeom::kControlInactive, 0);
    SMaterial stone;
    stone.debrisEnter[0] = uint32_t(sparks->GetRef());
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    ZGEOM* floor = Object(m_pRoot, "Floor");

    const float mirror = g_fImpactMirrorFactor;
    g_fImpactMirrorFactor = 0.0f;  // the spread alone
    m_pSys->m_lRandSeed = 99;
    float widest = 0.0f;
    for (int i = 0; i < 64; ++i) {
        const std::vector<ZBaseGeom*> before = Children(m_pRoot);
        COLI hit = FloorHit(floor, 1);
        p->ShotImpact(&hit);
        const std::vector<ZBaseGeom*> after = Children(m_pRoot);
        ASSERT_EQ(after.size(), before.size() + 1) << i;
        ZBaseGeom* copy = nullptr;
        for (ZBaseGeom* c : after)
            if (std::find(before.begin(), before.end(), c) == before.end())
                copy = c;
        ASSERT_NE(copy, nullptr);
        float m[9];
        copy->GetMat(m);
        const float angle = std::acos(std::fmin(1.0f, m[4])) * 57.29578f;  // row 3-5 against +y
        EXPECT_LE(angle, 22.5f * std::sqrt(2.0f) + 0.01f) << i;        // turns about x and z
        widest = std::fmax(widest, angle);
    }
    EXPECT_GT(widest, 15.0f) << "the spread is used";
    g_fImpactMirrorFactor = mirror;

    // Outside every room: the hole and blood steps still run, the debris has nowhere to go.
    ZBaseGeom* loose = m_pBuffer->AllocGeom("Loose", kvntest::STestGeom::m_OldClassInfo.m_lKey, nullptr);
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->GetOwnerRoom(), nullptr);
    COLI hit = FloorHit(loose->m_pGeom, 1);
    const size_t count = Children(m_pRoot).size();
    p->ShotImpact(&hit);
    EXPECT_EQ(Children(m_pRoot).size(), count);
}

}  // namespace projectileimpacttest
