// Which upgrades are fitted to a kind's custom weapon, found in the scene's weapons group.
#include "engine/foundation/sharedcom.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

namespace {

using kvntest::TK3ItemTest;

class WeaponUpgradeUtils : public TK3ItemTest {};

TEST_F(WeaponUpgradeUtils, TheKindsTemplateInTheWeaponsGroupAnswers)
{
    auto* rifle = Template<ZTK3ItemWeaponCustomTemplate>("Custom_SniperRifle");
    rifle->DoInit();
    rifle->AddUpgrade(UT_BoltAction);
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_SniperRifle, UT_BoltAction)) << "no weapons group";
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(m_pRoot->GetRef()), eCOMTypeRef);
    EXPECT_EQ(ZWeaponUpgradeUtils::GetCustomTemplate(Custom_SniperRifle), rifle);
    EXPECT_TRUE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_SniperRifle, UT_BoltAction));
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_SniperRifle, UT_Silencer1));
    EXPECT_FALSE(ZWeaponUpgradeUtils::IsUpgradeEquipped(Custom_ShotGun, UT_BoltAction));
    EXPECT_EQ(ZWeaponUpgradeUtils::GetCustomTemplate(Gun_Browning_01), nullptr);
}

}  // namespace
