// A game actor's own weapon: taken once, reloaded by what is left in its magazine, and the
// spread and lead of its shots held to a numpy model of the same draws.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/objects/itemweapon.h"
#include "engine/scene/classregistry.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace kvntest {

// A weapon of 30 rounds a magazine whose template takes magazines.
class SMagazineWeapon : public ZItemWeapon {
public:
    using ZItemWeapon::ZItemWeapon;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003FC;
    int GetProjectilesPerMagazine() override { return 30; }
    ZItemTemplateWeapon* GetWeaponTemplate() const override { return m_pTemplate; }
    ZItemTemplateWeapon* m_pTemplate = nullptr;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SMagazineWeapon, kvntest::SMagazineWeapon::kClass, "ZItemWeapon")

namespace {

const bool s_bMagazineWeaponRegistered = ZRegisterGeomClass<kvntest::SMagazineWeapon>();

using TK3ActorWeapon = kvntest::TK3ActorTest;

// 1,000 draws of r1, r2, r3 for a target 1,000 away at 20 percent (d = 200 > 120): every offset
// is 120 or 140 long and equals numpy's; below 120 the offset keeps d and takes no third draw.
TEST_F(TK3ActorWeapon, SpreadMatchesNumpyModel)
{
    const std::string code =
        "import numpy as np\n"
        "m=np.array([0.6,0.0,0.8, 0.0,1.0,0.0, 0.8,0.0,-0.6],dtype=np.float32)\n"
        "for seed in range(1000):\n"
        "  r=np.random.default_rng(seed).random(3,dtype=np.float32)*2-1\n"
        "  for d in (200.0,80.0):\n"
        "    o=r[0]*m[0:3]+r[1]*m[3:6]\n"
        "    L=d\n"
        "    if d>120:\n"
        "      t=3*r[2]\n"
        "      o[1]+=t-1 if t<0 else t\n"
        "      L=140.0 if t<0 else 120.0\n"
        "    o=o*np.float32(L/np.linalg.norm(o))\n"
        "    print(repr(float(r[0])),repr(float(r[1])),repr(float(r[2])),d,*[repr(float(v)) for v in o])\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", code});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const float matrix[9] = {0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f, 0.8f, 0.0f, -0.6f};
    EXPECT_FLOAT_EQ(ZTK3Actor::ShotSpreadLength(1000.0f, 20.0f), 200.0f);
    std::istringstream in(r.out);
    float r1, r2, r3, d, e[3];
    int rows = 0, long140 = 0;
    while (in >> r1 >> r2 >> r3 >> d >> e[0] >> e[1] >> e[2]) {
        ++rows;
        float o[3];
        ZTK3Actor::ShotSpreadOffset(matrix, d, r1, r2, r3, o);
        const float length = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        if (d > 120.0f) {
            ASSERT_TRUE(std::fabs(length - 120.0f) < 1e-3f || std::fabs(length - 140.0f) < 1e-3f) << length;
            long140 += std::fabs(length - 140.0f) < 1e-3f;
        } else {
            ASSERT_NEAR(length, d, 1e-3f);
        }
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(o[i], e[i], 1e-3f) << rows;
    }
    EXPECT_EQ(rows, 2000);
    EXPECT_GT(long140, 300);
    EXPECT_LT(long140, 700);
    // The lead on a moving player: all of its velocity at difficulty 0, a quarter at 3.
    EXPECT_EQ(ZTK3Actor::ShotLeadFactor(0), 1.0f);
    EXPECT_EQ(ZTK3Actor::ShotLeadFactor(3), 0.25f);
}

// SetWeapon takes the first item weapon only; reloading by the magazine's third, or forced.
TEST_F(TK3ActorWeapon, SetWeaponOnceAndReloadByMagazine)
{
    auto* a = Actor<ZTK3Actor>("guard");
    ASSERT_NE(a, nullptr);
    auto* first = Make<ZItemWeapon>(3, "first");
    auto* second = Make<ZItemWeapon>(3, "second");
    ZGEOM* notWeapon = Make<kvntest::STestGeom>(3, "box");
    a->SetWeapon(notWeapon->GetRef());
    EXPECT_EQ(a->GetWeapon(), 0u);
    a->SetWeapon(first->GetRef());
    a->SetWeapon(second->GetRef());
    EXPECT_EQ(a->GetWeapon(), first->GetRef());
    EXPECT_TRUE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWeaponCreated);
    a->ResetWeapon();
    EXPECT_EQ(a->GetWeapon(), 0u);
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagWeaponCreated);
    EXPECT_FALSE(a->ReloadWeapon(true)) << "nothing in the right hand";
    // 10 of 30 left reloads (30 is not below 30), 11 does not; forced it always does.
    auto* weaponTemplate = Make<ZItemTemplateWeapon>(3, "tpl");
    auto* held = Make<kvntest::SMagazineWeapon>(3, "held");
    ASSERT_NE(held, nullptr);
    held->m_pTemplate = weaponTemplate;
    a->AttachRHandItem(held->GetRef());
    ASSERT_EQ(a->GetRHandItem(), held);
    weaponTemplate->m_bCanHaveMagazines = false;
    EXPECT_FALSE(a->ReloadWeapon(true)) << "a template without magazines";
    weaponTemplate->m_bCanHaveMagazines = true;
    held->SetProjectilesInMagazine(11);
    EXPECT_FALSE(a->ReloadWeapon(false));
    EXPECT_TRUE(a->ReloadWeapon(true));
    held->SetProjectilesInMagazine(10);
    EXPECT_TRUE(a->ReloadWeapon(false));
    for (int type : {0, 1, 2, 13})
        EXPECT_TRUE(ZTK3Actor::IsHolsterType(type)) << type;
    for (int type : {3, 4, 5, 6, 12})
        EXPECT_FALSE(ZTK3Actor::IsHolsterType(type)) << type;
}

}  // namespace
