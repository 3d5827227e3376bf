// The kit's WeaponScene loaded by the scene loader: the weapon test rig shows the first weapon
// template of its group with a full magazine and a chambered round, and makes it anew when a
// saved game is restored; the ammunition template prepares its ring of projectile copies; the
// container template takes its capacity from its two place positions and the container item
// holds the ammunition box at the first; the scene's weapon item is built with a full magazine.
#include "engine/objects/itemweapon.h"
#include "engine/objects/weapontest.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"

#include <gtest/gtest.h>

namespace weaponscenetest {

class WeaponScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' weapons", "WeaponScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZItem::NukeIt();
    }
    ZWeaponTest* Rig()
    {
        ZGEOM* group = m_pDb->m_pRoot->FindGeom("Range\\Rig");
        ZEventBase* event = group ? group->FindEvent("WeaponTest") : nullptr;
        EXPECT_NE(event, nullptr);
        return static_cast<ZWeaponTest*>(event);
    }
    // After the rig's first frame it shows Pistol, loaded and chambered; answers the shown item.
    ZItemWeapon* ExpectPistolShown()
    {
        ZWeaponTest* rig = Rig();
        if (!rig)
            return nullptr;
        rig->FrameUpdate();
        EXPECT_EQ(rig->m_lNumTemplates, 2);
        EXPECT_EQ(rig->m_lSelected, 0);
        ZItemWeapon* shown = rig->m_apWeapons[0];
        EXPECT_NE(shown, nullptr);
        if (!shown)
            return nullptr;
        EXPECT_EQ(shown->GetWeaponTemplate(), Find<ZItemTemplateWeapon>("Range\\Rack\\Pistol"));
        EXPECT_EQ(shown->GetProjectilesInMagazine(), 12);
        EXPECT_TRUE(shown->GetBulletInChamber());
        EXPECT_EQ(shown->GetWeaponOperation(), WO_SEMIAUTO);
        return shown;
    }
};

TEST_F(WeaponScene, TheRigShowsALoadedPistolAndTheContainerHoldsTheBox)
{
    ExpectPistolShown();
    auto* pistol = Find<ZItemTemplateWeapon>("Range\\Rack\\Pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_FLOAT_EQ(pistol->GetTimeBetweenShots(), 0.2f);
    EXPECT_FLOAT_EQ(pistol->GetFarRange(), 8000.0f);

    auto* rounds = Find<ZItemTemplateAmmo>("Range\\Rounds");
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->GetDamageType(), TRANQUILIZING);
    ASSERT_EQ(rounds->RingSize(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_NE(ZGEOM::RefToPtr(static_cast<unsigned long>(rounds->RingSlot(i))), nullptr) << i;

    auto* sidearm = Find<ZItemWeapon>("Range\\Sidearm");
    ASSERT_NE(sidearm, nullptr);
    EXPECT_EQ(sidearm->GetProjectilesInMagazine(), 12) << "built from its template: a full magazine";
    EXPECT_FALSE(sidearm->GetBulletInChamber());

    auto* chest = Find<ZItemTemplateContainer>("Range\\Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->m_lMaxItems, 2) << "two place positions, whatever the scene asked";
    auto* locker = Find<ZItemContainer>("Range\\Locker");
    auto* box = Find<ZItemAmmo>("Range\\Locker\\Box");
    ASSERT_TRUE(locker && box) << "the box has moved into the locker";
    EXPECT_EQ(box->GetNrProjectiles(), 30);
    ASSERT_EQ(locker->GetContainedItems()->Count(), 1);
    EXPECT_EQ(box->GetItemOwner(), locker);
    float at[3];
    box->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 10.0f) << "at the first place position";
}

TEST_F(WeaponScene, ARestoredGameShowsTheRigsWeaponAnew)
{
    ZItemWeapon* before = ExpectPistolShown();
    ASSERT_NE(before, nullptr);
    before->SetProjectilesInMagazine(3);
    Rig()->m_lSelected = 1;
    Rig()->CreateWeapons();
    ASSERT_EQ(Rig()->m_apWeapons[0]->GetWeaponTemplate(), Find<ZItemTemplateWeapon>("Range\\Rack\\Rifle"));
    auto* rounds = Find<ZItemTemplateAmmo>("Range\\Rounds");
    rounds->GetProjectileInstance();
    rounds->GetProjectileInstance();
    const unsigned long third = static_cast<unsigned long>(rounds->RingSlot(2));

    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    ExpectPistolShown();
    rounds = Find<ZItemTemplateAmmo>("Range\\Rounds");
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->m_lNextProjectile, 2u);
    EXPECT_EQ(rounds->GetProjectileInstance(), ZGEOM::RefToPtr(third)) << "the ring resumes at its cursor";
    auto* locker = Find<ZItemContainer>("Range\\Locker");
    ASSERT_NE(locker, nullptr);
    EXPECT_EQ(locker->GetContainedItems()->Count(), 1);
}

}  // namespace weaponscenetest
