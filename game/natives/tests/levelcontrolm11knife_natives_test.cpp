// M11's knife throw through its adapter: a knife in a game actor's hand leaves the hand with the
// thrower routine on it, owned by the actor and aimed 100 above the player's root point; a
// weapon that is no knife, or a knife nobody holds, is not thrown.
#include "engine/objects/itemenums.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/weaponenums.h"
#include "game/natives/m11levelcontrol.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/objects/knifethrower.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class M11KnifeNatives : public kvntest::TeskerTest {
protected:
    // A weapon (the game's, or the engine's plain one) of a template of the given weapon type.
    template <class W = ZTK3ItemWeapon>
    W* KnifeRowWeapon(const char* name, int type)
    {
        auto* kind = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(name, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        auto* weapon = static_cast<W*>(m_pRoot->CreateGeom(name, W::m_OldClassInfo.m_lKey, false));
        if (!kind || !weapon)
            return nullptr;
        kind->m_pBaseGeom->MakeInactive();
        kind->m_eWeaponType = type;
        weapon->SetItemTemplate(kind->GetRef());
        return weapon;
    }
};

TEST_F(M11KnifeNatives, AHeldKnifeLeavesTheHandAimedAboveThePlayer)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const float at[3] = {120.0f, 0.0f, -40.0f};
    hero->SetPos(at);
    ZTK3Actor* thrower = Actor<ZTK3Actor>("thrower");
    ZTK3Actor* other = Actor<ZTK3Actor>("other");
    ZTK3ItemWeapon* knife = KnifeRowWeapon("knife", WT_KNIFE);
    ZTK3ItemWeapon* pistol = KnifeRowWeapon("pistol", 0);
    ZTK3ItemWeapon* loose = KnifeRowWeapon("loose", WT_KNIFE);
    ASSERT_TRUE(thrower && other && knife && pistol && loose);
    thrower->AttachRHandItem(knife->GetRef());
    other->AttachRHandItem(pistol->GetRef());
    ASSERT_EQ(thrower->GetRHandItem(), knife);
    ASSERT_EQ(knife->GetItemOwner(), thrower);

    ScriptAdapter_M11Levelcontrol__Throwknife(uint32_t(knife->GetRef()));
    EXPECT_EQ(thrower->GetRHandItem(), knife) << "no M11 level control";
    kvntest::STestLevelControl<ZTK3LevelControlM11> level("LevelControlM11");
    ASSERT_TRUE(level);

    ScriptAdapter_M11Levelcontrol__Throwknife(uint32_t(pistol->GetRef()));
    EXPECT_EQ(other->GetRHandItem(), pistol) << "not a knife";
    EXPECT_EQ(pistol->FindEvent("KnifeThrower"), nullptr);
    ScriptAdapter_M11Levelcontrol__Throwknife(uint32_t(loose->GetRef()));
    EXPECT_EQ(loose->FindEvent("KnifeThrower"), nullptr) << "nobody holds it";

    ScriptAdapter_M11Levelcontrol__Throwknife(uint32_t(knife->GetRef()));
    EXPECT_EQ(thrower->GetRHandItem(), nullptr) << "the knife left the hand";
    auto* routine = dynamic_cast<ZKnifeThrower*>(knife->FindEvent("KnifeThrower"));
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(static_cast<unsigned long>(routine->m_rOwner), thrower->GetRef());
    float point[3] = {};
    hero->GetRootPoint(point);
    EXPECT_FLOAT_EQ(routine->m_vTarget[0], point[0]);
    EXPECT_FLOAT_EQ(routine->m_vTarget[1], point[1] + 100.0f);
    EXPECT_FLOAT_EQ(routine->m_vTarget[2], point[2]);
}

// Any weapon of the knife type flies, the engine's plain weapon too: it leaves the hand loose in
// the thrower's own group, in its normal state, where the hand held it.
TEST_F(M11KnifeNatives, AThrownKnifeIsLooseInTheThrowersGroupWhereTheHandHeldIt)
{
    ASSERT_NE(Hero(), nullptr);
    ZTK3Actor* thrower = Actor<ZTK3Actor>("thrower");
    ASSERT_NE(thrower, nullptr);
    const float at[3] = {-60.0f, 0.0f, 25.0f};
    thrower->SetPos(at);
    ZItemWeapon* knife = KnifeRowWeapon<ZItemWeapon>("plainknife", WT_KNIFE);
    ASSERT_NE(knife, nullptr);
    thrower->AttachRHandItem(knife->GetRef());
    ASSERT_EQ(knife->GetItemOwner(), thrower);
    float m[9], held[3];
    knife->GetMainItemRootTM(m, held);
    kvntest::STestLevelControl<ZTK3LevelControlM11> level("LevelControlM11");
    ASSERT_TRUE(level);
    level->ThrowKnife(knife->GetRef());
    ASSERT_NE(knife->FindEvent("KnifeThrower"), nullptr);
    EXPECT_EQ(thrower->GetRHandItem(), nullptr);
    EXPECT_EQ(knife->GetItemOwner(), nullptr);
    EXPECT_EQ(knife->ParentGroup(), thrower->ParentGroup());
    EXPECT_EQ(knife->GetState(), IS_NORMAL);
    float p[3] = {};
    knife->GetRootPoint(p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], held[k], 1e-3f) << k;
}

}  // namespace
