// Which upgrades are fitted to a kind's custom weapon, found in the scene's weapons group.
#include "engine/foundation/sharedcom.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <vector>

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

TEST_F(WeaponUpgradeUtils, TheFittedUpgradesAreWalkedInOrderFromTheStart)
{
    auto* pistol = Template<ZTK3ItemWeaponCustomTemplate>("Custom_Pistol");
    pistol->DoInit();
    for (EUpgradeType u : {UT_ClipX4, UT_Silencer1, UT_AmmoACP})
        pistol->AddUpgrade(u);
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(m_pRoot->GetRef()), eCOMTypeRef);
    ZWeaponUpgradeUtils utils;
    std::vector<int> walked;
    EUpgradeType u = UT_Dummy;
    for (bool first = true; utils.GetNextEnabledUpgrade(Custom_Pistol, u, first); first = false)
        walked.push_back(u);
    EXPECT_EQ(walked, (std::vector<int>{UT_AmmoACP, UT_Silencer1, UT_ClipX4}));
    EXPECT_EQ(utils.m_lLastEnabled, UT_NumUpgradeTypes) << "past the end";
    ASSERT_TRUE(utils.GetNextEnabledUpgrade(Custom_Pistol, u, true)) << "first starts again";
    EXPECT_EQ(u, UT_AmmoACP);
    EXPECT_FALSE(utils.GetNextEnabledUpgrade(Custom_ShotGun, u, true)) << "no such weapon";
}

}  // namespace
