// Upgrade properties: each operation on a current value, each target read and set in its units,
// the routine answering "ApplyWeaponUpgrade", and the values it must leave alone.
#include "engine/scene/messageresolver.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/items/tk3weaponupgradeproperty.h"

#include <cmath>

namespace {

using kvntest::STestGeom;
using kvntest::TK3ItemTest;
using CT = ZTK3ItemWeaponCustomTemplate;

// Fixture for the upgrade tests: a custom rifle template with one ammo template in its list, a
// weapon made from it, and a property routine on a separate geom. Upgrades change the shared
// templates as well as the weapon, so a test that applies several in a row starts each from what
// the last one left unless it resets the fields.
class TK3WeaponUpgrades : public TK3ItemTest {
protected:
    void SetUp() override
    {
        TK3ItemTest::SetUp();
        m_pTemplate = Template<CT>("Custom_AssaultRifle");
        m_pTemplate->DoInit();
        m_pAmmo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_AssaultRifle_01");
        m_pAmmo->DoInit();
        // The ammo template goes into the list before the weapon is made, so the weapon finds it
        // there from the start.
        m_pTemplate->m_AmmoTemplates.Add(m_pAmmo->GetRef());
        m_pWeapon = Make<ZTK3ItemWeaponCustom>(m_pTemplate);
        ASSERT_NE(m_pWeapon, nullptr);
        ZGEOM* upgrade = m_pRoot->CreateGeom("Upgrade", STestGeom::kClass, false);
        m_pProperty = static_cast<ZTK3WeaponUpgradeProperty*>(upgrade->AddEvent("WeaponUpgradeProperty"));
        ASSERT_NE(m_pProperty, nullptr);
    }
    // Loads the three fields of the shared property, sends it the upgrade message and reads the
    // target back. The result is therefore the value the weapon ends up with, in the property's
    // units, and not the operand; when an operation is refused it is the old value. The fields
    // stay set afterwards.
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
    // The operand comes first, then the current value. Division puts the current value underneath:
    // 2 on 8 gives 0.25, and a current 0 gives 0 instead of infinity. ePFMaxValue is a ceiling (10
    // on 12 gives 10) and ePFMinValue a floor (10 on 12 stays 12). The absolute operations ignore
    // the operand's sign and keep the current one's: 3 on -2 grows to -5, while shrinking stops at
    // 0 and never crosses it.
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
    // Capturing starts after the table has run, so the one expected line belongs to the unknown
    // operation alone, which must hand the current value back unchanged.
    kvntest::ScriptLogCapture log;
    m_pProperty->m_eOperation = EPropertyFunc(9);
    EXPECT_EQ(m_pProperty->ProcessValue(m_pWeapon, 12.0f), 12.0f);
    EXPECT_EQ(log.m_Lines.size(), 1u);
}

// With no time between shots the weapon fires without limit: 60 / 0 shots a minute. Whatever the
// operation then makes of that, the time between shots stays 0 or is left as it was; it never
// becomes negative.
TEST_F(TK3WeaponUpgrades, ShotsPerMinuteWithNoTimeBetweenShotsKeepNoTime)
{
    // Each case starts from infinitely many shots. Subtracting 100, adding 10 or a floor of 600
    // leaves infinity, and 60 / infinity is a time of 0. Dividing gives 2 / infinity = 0 shots,
    // which is not applied, so the time also stays 0. Only the ceiling makes it finite: 600 shots,
    // or 60 / 600 = 0.1.
    const struct {
        EPropertyFunc operation;
        float value;
    } cases[] = {{ePFSubValue, 100}, {ePFMinValue, 600}, {ePFAddValue, 10}, {ePFDivValue, 2}, {ePFMaxValue, 600}};
    for (const auto& c : cases) {
        // The time is put back for each case because an operation may have changed the shared
        // template.
        m_pTemplate->SetTimeBetweenShots(0.0f);
        const float shots = Apply(ePTShotsPerMinute, c.operation, c.value);
        const float expected = c.operation == ePFMaxValue ? 0.1f : 0.0f;  // 600 a minute caps it
        EXPECT_FLOAT_EQ(m_pTemplate->GetTimeBetweenShots(), expected) << c.operation << " " << c.value;
        EXPECT_FLOAT_EQ(shots, c.operation == ePFMaxValue ? 600.0f : INFINITY) << c.operation;
    }
}

TEST_F(TK3WeaponUpgrades, TargetsAreReadAndSetInTheirUnits)
{
    // Velocity is stored at 100 times the property's unit: 50000 reads as 500, adding 10 makes
    // 510, and 51000 is written back.
    m_pTemplate->m_fMuzzleVelocity = 50000.0f;
    EXPECT_FLOAT_EQ(Apply(ePTMuzzleVelocity, ePFAddValue, 10.0f), 510.0f);
    EXPECT_FLOAT_EQ(m_pTemplate->GetMuzzleVelocity(), 51000.0f);
    m_pTemplate->m_fNearRange = 1500.0f;
    // A multiplication gives the same result in either unit, so this checks only that the right
    // field changes; the far range below, 40 stored as 4000, shows the factor of 100.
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
    // Both recoil axes are treated as one number, their mean: (1 + 3) / 2 = 2, halved to 1.
    // Setting it writes the same value to both axes, so their earlier difference is lost.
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
    // The damage and magazine targets act on the ammo template, not on the weapon's own template,
    // hence the checks on m_pAmmo.
    Apply(ePTNearDamage, ePFIncAbsValue, 5.0f);
    EXPECT_FLOAT_EQ(m_pAmmo->m_fNearDamage, 15.0f);
    Apply(ePTFarDamage, ePFSetValue, 2.0f);
    EXPECT_FLOAT_EQ(m_pAmmo->m_fFarDamage, 2.0f);
    m_pAmmo->m_lProjectilesPerMagazine = 30;
    // 30 * 1.99 is 59.7, and the fraction is dropped rather than rounded up to 60.
    Apply(ePTProjectilesPerMagazine, ePFMultValue, 1.99f);
    EXPECT_EQ(m_pAmmo->m_lProjectilesPerMagazine, 59);
    // Changing the magazine size must also leave the weapon with a full magazine of the new size.
    EXPECT_EQ(m_pWeapon->GetProjectilesInMagazine(), m_pWeapon->GetProjectilesPerMagazine());
    // Other commands change nothing; a target outside the list reads 0 and sets nothing.
    const float velocity = m_pTemplate->GetMuzzleVelocity();
    // The property still holds the multiplication by 1.99 from the last Apply, so if the unrelated
    // command were acted on, the velocity would visibly change.
    m_pProperty->m_eTarget = ePTMuzzleVelocity;
    m_pProperty->Command(0, m_pWeapon);
    EXPECT_EQ(m_pTemplate->GetMuzzleVelocity(), velocity);
    EXPECT_EQ(Apply(EPropertyType(13), ePFSetValue, 5.0f), 0.0f);
    EXPECT_EQ(m_pTemplate->GetMuzzleVelocity(), velocity);
}

}  // namespace

namespace {

// The game data holds the most recently made upgrade control until that one goes.
TEST_F(TK3WeaponUpgrades, TheNewestControlIsTheGameDatasUntilItGoes)
{
    ZGEOM* first = m_pRoot->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false);
    ZGEOM* second = m_pRoot->CreateGeom("Upgrades2", ZTK3WeaponUpgradeControl::kClass, false);
    EXPECT_EQ(m_GameData.GetWeaponUpgradeControl(), second);
    // The older control goes first: its removal must not clear a pointer that already refers to
    // the second one.
    first->Delete();
    EXPECT_EQ(ZTK3WeaponUpgradeControl::Get(), second);
    second->Delete();
    EXPECT_EQ(ZTK3WeaponUpgradeControl::Get(), nullptr);
}

// Builds the tree the control works on: a set per weapon kind below the control, and the upgrades
// below the set. The list on the weapon's template holds only kinds; the control looks each one up
// in the set for the given weapon.
TEST_F(TK3WeaponUpgrades, ATreeAppliesAListInOrderAndDropsKindsItLacks)
{
    auto* control = static_cast<ZTK3WeaponUpgradeControl*>(
        m_pRoot->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false));
    ASSERT_EQ(ZTK3WeaponUpgradeControl::Get(), control);
    EXPECT_EQ(m_GameData.GetWeaponUpgradeControl(), control) << "the game data's upgrade control";
    auto* set = static_cast<ZTK3WeaponUpgradeWeapon*>(
        control->CreateGeom("CustomRifleAssault", ZTK3WeaponUpgradeWeapon::kClass, false));
    auto upgrade = [&](const char* name, EUpgradeType type) {
        auto* u = static_cast<ZTK3WeaponUpgrade*>(set->CreateGeom(name, ZTK3WeaponUpgrade::kClass, false));
        u->m_eType = type;
        return u;
    };
    upgrade("Silencer", UT_Silencer1);
    upgrade("Subsonic", UT_AmmoLowVelocity);
    ZTK3WeaponUpgrade* scope = upgrade("Scope", UT_ScopeType2);
    // The property hangs on the scope upgrade, so the firing rate can change only when that
    // upgrade is applied with properties enabled.
    auto* faster = static_cast<ZTK3WeaponUpgradeProperty*>(scope->AddEvent("ZGEOM_WeaponUpgradeProperty"));
    ASSERT_NE(faster, nullptr);
    faster->m_eTarget = ePTShotsPerMinute;
    faster->m_eOperation = ePFSetValue;
    faster->m_fValue = 600.0f;
    // The references are resolved once the tree is complete; a weapon kind with no set below the
    // control keeps a null entry.
    control->InitWeaponReferences();
    EXPECT_EQ(control->m_apWeapons[eAssaultRifle], set);
    EXPECT_EQ(control->m_apWeapons[eSMG], nullptr);
    REFTAB all(4, 0);
    control->GetUpgradeList(eAssaultRifle, &all);
    EXPECT_EQ(all.Count(), 3);

    m_pTemplate->m_fTimeBetweenShot = 0.5f;
    // UT_Magazine has no upgrade in the tree, so applying the list must remove it and leave three
    // of the four kinds.
    for (EUpgradeType type : {UT_Silencer1, UT_Magazine, UT_AmmoLowVelocity, UT_ScopeType2})
        m_pTemplate->AddUpgrade(type);
    // Without properties: the built-in effects only.
    control->ApplyUpgrades(eAssaultRifle, m_pWeapon, m_pTemplate->m_pUpgrades, false);
    EXPECT_EQ(m_pTemplate->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentUpTo20);  // the subsonic ammo keeps it
    EXPECT_EQ(m_pTemplate->m_CustomData.m_lScopeType, 2);
    EXPECT_EQ(m_pTemplate->GetTimeBetweenShots(), 0.5f);
    EXPECT_FALSE(m_pTemplate->IsUpgradeInList(UT_Magazine));
    EXPECT_EQ(m_pTemplate->m_pUpgrades->Count(), 3);
    // The same list is applied again with properties: the scope's 600 shots a minute now turn the
    // 0.5 into 60 / 600 = 0.1.
    control->ApplyUpgrades(eAssaultRifle, m_pWeapon, m_pTemplate->m_pUpgrades, true);
    EXPECT_FLOAT_EQ(m_pTemplate->GetTimeBetweenShots(), 0.1f);
    // Subsonic ammunition alone silences a weapon that was not.
    m_pTemplate->ClearUpgrades();
    EXPECT_TRUE(control->ApplyUpgrade(eAssaultRifle, m_pWeapon, UT_AmmoLowVelocity, true));
    EXPECT_EQ(m_pTemplate->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentLowVelocityAmmo);
    // There is no set for this weapon kind, so nothing can be applied and the answer is false.
    EXPECT_FALSE(control->ApplyUpgrade(eSMG, m_pWeapon, UT_Silencer1, true));
    // A weapon without an upgrade list is valid input; the call only has to return.
    control->ApplyUpgrades(eAssaultRifle, m_pWeapon, nullptr, true);
}

TEST_F(TK3WeaponUpgrades, BuiltInEffectsByKind)
{
    const struct {
        EUpgradeType type;
        uint16_t flags;
    } flags[] = {{UT_LaserSight, CT::kLaserSight}, {UT_NightVision, CT::kNightVision}, {UT_RedDotSight, CT::kRedDot},
                 {UT_Lightweight, CT::kLightweight | CT::kBiPod}, {UT_ShortBarrel, CT::kBiPod}, {UT_BiPod, 0}};
    // This upgrade sits directly under the root with no control above it, as the built-in effects
    // depend only on its kind and the weapon.
    auto* u = static_cast<ZTK3WeaponUpgrade*>(m_pRoot->CreateGeom("Part", ZTK3WeaponUpgrade::kClass, false));
    for (const auto& f : flags) {
        // The flags are compared as a whole, so bits left by the previous kind would fail the next
        // case.
        m_pTemplate->ClearUpgrades();
        u->m_eType = f.type;
        u->ApplyUpgrade(m_pWeapon, false);
        // The magazine flag is masked out because it is not among the effects checked here.
        EXPECT_EQ(m_pTemplate->m_CustomData.m_nFlags & ~CT::kCanHaveMagazines, f.flags) << f.type;
    }
    u->m_eType = UT_FullAuto;
    u->ApplyUpgrade(m_pWeapon, false);
    EXPECT_EQ(m_pTemplate->m_CustomData.m_eWeaponOperation, WO_FULLAUTO);
    // The operation is written to the template's custom data, and the weapon must report the same
    // one.
    EXPECT_EQ(m_pWeapon->GetWeaponOperation(), WO_FULLAUTO);
    u->m_eType = UT_AmmoMagnum;
    u->ApplyUpgrade(m_pWeapon, false);
    EXPECT_TRUE(m_pAmmo->GetCanPenetrate());
    // A nonzero start makes the reset to 0 visible.
    m_pWeapon->m_lReloadCounter = 5;
    u->m_eType = UT_ReloadBoost;
    u->ApplyUpgrade(m_pWeapon, false);
    EXPECT_EQ(m_pWeapon->m_lReloadCounter, 0);
}

}  // namespace
