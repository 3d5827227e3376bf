// A weapon in the player's right hand hides itself from the player's view through a scope or
// binoculars, and only then.
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/cameras/tk3camera.h"

namespace {

class TK3WeaponScopeView : public kvntest::TeskerTest {};

TEST_F(TK3WeaponScopeView, TheRightHandWeaponHidesInScopeAndBinocularModes)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(g_pGameData->GetPlayer(0), hero);
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    auto* other = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_TRUE(gun && other);
    hero->AttachRHandItem(gun->GetRef());
    ASSERT_EQ(hero->GetRHandItem(), gun);
    EXPECT_FALSE(gun->WantViewPrimHide(0, false)) << "no camera";
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    for (const auto& [mode, hidden] : {std::pair{1, false}, std::pair{2, false}, std::pair{3, true},
                                       std::pair{4, false}, std::pair{9, true}}) {
        camera.m_eCameraModeStack[0] = mode;  // the mode the player reads
        EXPECT_EQ(gun->WantViewPrimHide(0, false), hidden) << mode;
        EXPECT_FALSE(other->WantViewPrimHide(0, false)) << mode;
    }
    // The player's own forced scope does not count.
    camera.m_eCameraModeStack[0] = 1;  // the mode the player reads
    hero->m_bForcedScopeMode = true;
    EXPECT_FALSE(gun->WantViewPrimHide(0, false));
    hero->m_pCameraController = nullptr;
    hero->AttachRHandItem(0);
}

}  // namespace
