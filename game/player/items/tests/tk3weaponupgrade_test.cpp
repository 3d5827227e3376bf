// Upgrade properties: each operation on a current value, each target read and set in its units,
// the routine answering "ApplyWeaponUpgrade", and the values it must leave alone.
#include "engine/scene/messageresolver.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgradeproperty.h"

namespace {

using kvntest::TK3ItemTest;
using CT = ZTK3ItemWeaponCustomTemplate;

class TK3WeaponUpgrades : public TK3ItemTest {
protected:
    void SetUp() override
    {
        TK3ItemTest::SetUp();
        m_pTemplate = Template<CT>("Custom_AssaultRifle");
        m_pTemplate->DoInit();
        m_pAmmo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_AssaultRifle_01");
        m_pAmmo->DoInit();
        m_pTemplate->m_AmmoTemplates.Add(m_pAmmo->GetRef());
        m_pWeapon = Make<ZTK3ItemWeaponCustom>(m_pTemplate);
        ASSERT_NE(m_pWeapon, nullptr);
        ZGEOM* upgrade = m_pRoot->CreateGeom("Upgrade", STestGeom::kClass, false);
        m_pProperty = static_cast<ZTK3WeaponUpgradeProperty*>(upgrade->AddEvent("WeaponUpgradeProperty"));
        ASSERT_NE(m_pProperty, nullptr);
    }
    float Apply(EPropertyType target, EPropertyFunc operation, float value)
    {
        m_pProperty->m_eTarget = target;
        m_pProperty->m_eOperation = operation;
        m_pProperty->m_fValue = value;
        m_pProperty->Command(ZTK3WeaponUpgradeProperty::m_msgApplyWeaponUpgrade.Id(), m_pWeapon);
        return m_pProperty->GetValue(m_pWeapon);
    }
    CT* m_pTemplate = nullptr;
    ZTK3ItemTemplateAmmoCustom* m_pAmmo = nullptr;
    ZTK3ItemWeaponCustom* m_pWeapon = nullptr;
    ZTK3WeaponUpgradeProperty* m_pProperty = nullptr;
};

TEST_F(TK3WeaponUpgrades, OperationsWorkOnTheCurrentValue)
{
    const struct {
        EPropertyFunc operation;
        float value, current, result;
    } cases[] = {
        {ePFSetValue, 7, 20, 7},      {ePFAddValue, 10, 500, 510},  {ePFSubValue, 5, 20, 15},
        {ePFMultValue, 2, 15, 30},    {ePFDivValue, 2, 8, 0.25f},   {ePFDivValue, 2, 0, 0},
        {ePFMaxValue, 10, 12, 10},    {ePFMinValue, 10, 12, 12},    {ePFIncAbsValue, -3, 2, 5},
        {ePFIncAbsValue, 3, -2, -5},  {ePFDecAbsValue, 3, -2, 0},   {ePFDecAbsValue, 3, -5, -2},
        {ePFDecAbsValue, -3, 5, 2},   {ePFDecAbsValue, 3, 2, 0},
    };
    for (const auto& c : cases) {
        m_pProperty->m_eOperation = c.operation;
        m_pProperty->m_fValue = c.value;
        EXPECT_FLOAT_EQ(m_pProperty->ProcessValue(m_pWeapon, c.current), c.result) << c.operation << " " << c.value
                                                                                    << " on " << c.current;
    }
    kvntest::ScriptLogCapture log;
    m_pProperty->m_eOperation = EPropertyFunc(9);
    EXPECT_EQ(m_pProperty->ProcessValue(m_pWeapon, 12.0f), 12.0f);
    EXPECT_EQ(log.m_Lines.size(), 1u);
}

TEST_F(TK3WeaponUpgrades, TargetsAreReadAndSetInTheirUnits)
{
    m_pTemplate->m_fMuzzleVelocity = 50000.0f;
    EXPECT_FLOAT_EQ(Apply(ePTMuzzleVelocity, ePFAddValue, 10.0f), 510.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetMuzzleVelocity(), 51000.0f);
    m_pTemplate->m_fNearRange = 1500.0f;
    Apply(ePTNearRange, ePFMultValue, 2.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetNearRange(), 3000.0f);
    Apply(ePTFarRange, ePFSetValue, 40.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetFarRange(), 4000.0f);
    Apply(ePTShotsPerMinute, ePFSetValue, 600.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetTimeBetweenShots(), 0.1f);
    // No shots per minute leaves the time between shots (it would be infinite).
    Apply(ePTShotsPerMinute, ePFSetValue, 0.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetTimeBetweenShots(), 0.1f);
    m_pTemplate->m_fRecoilStrengthX = 1.0f;
    m_pTemplate->m_fRecoilStrengthY = 3.0f;
    EXPECT_FLOAT_EQ(Apply(ePTRecoilXY, ePFMultValue, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetRecoilStrengthX(), 1.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetRecoilStrengthY(), 1.0f);
    Apply(ePTPrecisionDeg, ePFSetValue, 2.5f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetPrecisionDegrees(), 2.5f);
    Apply(ePTImpact, ePFAddValue, 4.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetImpact(), 4.0f);
    Apply(ePTDamageMultiplier, ePFMultValue, 3.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->m_fDamageMultiplier, 3.0f);
    m_pAmmo->m_fNearDamage = 10.0f;
    Apply(ePTNearDamage, ePFIncAbsValue, 5.0f);
    EXPECT_FLOAT_EQ(m_pAmmo->m_fNearDamage, 15.0f);
    Apply(ePTFarDamage, ePFSetValue, 2.0f);
    EXPECT_FLOAT_EQ(m_pAmmo->m_fFarDamage, 2.0f);
    m_pAmmo->m_lProjectilesPerMagazine = 30;
    Apply(ePTProjectilesPerMagazine, ePFMultValue, 1.99f);
    EXPECT_EQ(m_pAmmo->m_lProjectilesPerMagazine, 59);
    EXPECT_EQ(m_pWeapon->GetProjectilesInMagazine(), m_pWeapon->GetProjectilesPerMagazine());
    // Other commands change nothing; a target outside the list reads 0 and sets nothing.
    const float velocity = m_pTemplate->GetMuzzleVelocity();
    m_pProperty->m_eTarget = ePTMuzzleVelocity;
    m_pProperty->Command(0, m_pWeapon);
    EXPECT_EQ(m_pTemplate->GetMuzzleVelocity(), velocity);
    EXPECT_EQ(Apply(EPropertyType(13), ePFSetValue, 5.0f), 0.0f);
    EXPECT_EQ(m_pTemplate->GetMuzzleVelocity(), velocity);
}

}  // namespace
