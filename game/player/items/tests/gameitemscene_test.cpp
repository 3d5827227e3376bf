// The kit's GameItemScene: one template of every game item class read with values other than
// the defaults, items of them, the upgrade tree applied to the custom pistol, and every item's
// saved record read back and written again unchanged.
#include "engine/foundation/sharedcom.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/fiberwire.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/items/tk3weaponscope.h"
#include "game/player/items/tk3weaponupgradeproperty.h"

#include <string>

namespace {

// Opens the scene with its own game data in the global pointer. GoogleTest builds a new fixture
// for each test, so the lists in m_Game start afresh and upgrades made by one test do not reach
// the next through it.
class GameItemScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        // The old pointer is kept before anything can fail, since TearDown runs even after a fatal
        // failure in SetUp. The new one must be in place before the scene opens, because the
        // templates enter themselves in the game data's list.
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        ASSERT_TRUE(OpenKitScene("gameitemscene.py' items", "GameItemScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        // The scene goes first, while g_pGameData still points at m_Game, and the earlier pointer
        // returns after that.
        RenderKitSceneTest::TearDown();
        g_pGameData = m_pBefore;
    }
    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
};

constexpr const char* W = "Armoury\\Weapons\\";

// Returns a temporary string: its c_str() holds until the end of the full expression, which covers
// a Find call, but the pointer must not be kept.
std::string Path(const char* name)
{
    return std::string(W) + name;
}

TEST_F(GameItemScene, EveryTemplateReadsItsValues)
{
    auto* pen = Find<ZTK3ItemTemplate>(Path("Item_Pen_01").c_str());
    // ASSERT leaves the test at once, so a missing object is reported instead of being
    // dereferenced below.
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetTK3ItemType(), Item_Pen_01);
    EXPECT_STREQ(pen->m_sUBHoldAnim.GetText(), "/UB/Hold_Pen");
    EXPECT_STREQ(pen->m_sUBHoldAnim2.GetText(), "/UB/Hold_Pen2");
    EXPECT_STREQ(pen->m_sActorUBHoldAnim.GetText(), "/Actor/Hold_Pen");
    EXPECT_EQ(pen->m_nBites, 3);
    EXPECT_TRUE(pen->m_bSyringe && pen->m_bSyringe2);
    // The names have been read, yet the index still holds -1.
    EXPECT_EQ(pen->m_iUBHoldAnimIdx, -1);
    auto* briefcase = Find<ZTK3ItemTemplateContainer>(Path("Container_Briefcase_01").c_str());
    ASSERT_NE(briefcase, nullptr);
    EXPECT_STREQ(briefcase->m_sUBHoldAnim.GetText(), "/UB/Hold_Case");
    // Both game templates are on the game data's list.
    EXPECT_TRUE(m_Game.GetItemTemplates().Exists(pen->GetRef()));
    EXPECT_TRUE(m_Game.GetItemTemplates().Exists(briefcase->GetRef()));

    auto* gun = Find<ZTK3ItemTemplateWeapon>(Path("Gun_Browning_01").c_str());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->GetRecoilRandom(), eXYRandom);
    EXPECT_EQ(gun->GetRecoilStrengthX(), 1.5f);
    // The sign shows how often the value was turned: a second negation would give 2.0 again.
    EXPECT_EQ(gun->GetRecoilStrengthY(), -2.0f) << "negated once as it initialises";
    EXPECT_EQ(gun->GetScope(), eNormal);
    EXPECT_STREQ(gun->GetAnimNameActorReload(0), "/Reload/Browning");
    EXPECT_STREQ(gun->GetAnimNameActorChamber(), "/Chamber/Browning");
    EXPECT_EQ(gun->m_fValue0, 0.5f);
    EXPECT_EQ(gun->m_fValue3, 3.5f);
    EXPECT_EQ(gun->GetClipParticleControl(true), Find<ZTK3ClipParticleControl>(Path("Clips").c_str()));
    // Both arguments give the same control in this scene.
    EXPECT_EQ(gun->GetClipParticleControl(false), gun->GetClipParticleControl(true));
    EXPECT_EQ(gun->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentUpTo20);
    // FindEvent looks up by name and the static_cast does not check the class, so the name must be
    // that of the type cast to.
    auto* scope = static_cast<ZTK3WeaponScope*>(gun->FindEvent("ZTK3WeaponScope"));
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->m_rScopeOverlay.m_rRef, Find<ZGEOM>(Path("Gun_Browning_01\\Overlay").c_str())->GetRef());
    // An overlay the template leaves unset is held as reference 0, while the two that are set
    // match the references of geoms below the gun.
    EXPECT_EQ(scope->m_rUpgradeScopeOverlay1.m_rRef, 0u);
    EXPECT_EQ(scope->m_rRedDotSightScopeOverlay.m_rRef, Find<ZGEOM>(Path("Gun_Browning_01\\RedDot").c_str())->GetRef());
    auto* descriptor = static_cast<ZTK3ScopeDescriptor*>(gun->FindEvent("ZTK3ScopeDescriptor"));
    ASSERT_NE(descriptor, nullptr);
    float viewport[4];
    descriptor->GetViewport(viewport);
    // Quarters and eighths are exact in binary floating point, so EXPECT_EQ can compare them
    // without a tolerance.
    EXPECT_EQ(viewport[0], 0.25f);
    EXPECT_EQ(viewport[1], 0.125f);
    EXPECT_EQ(viewport[3], 0.75f);
    EXPECT_EQ(descriptor->m_bFlag, 1);
    EXPECT_EQ(descriptor->m_lValue, 7);

    auto* custom = Find<ZTK3ItemWeaponCustomTemplate>(Path("Custom_Pistol").c_str());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetTK3ItemType(), Custom_Pistol);
    EXPECT_EQ(custom->GetRecoilStrengthY(), -1.0f);
    // The template and its snapshot must agree on the sign. A snapshot taken before the negation
    // would hold 1.0, and going back to it would turn the recoil round.
    EXPECT_EQ(custom->m_DefaultValues.m_fRecoilStrengthY, -1.0f) << "the snapshot holds the value as held";
    EXPECT_EQ(custom->m_DefaultValues.m_fMuzzleVelocity, custom->GetMuzzleVelocity());
    EXPECT_EQ(custom->m_rLargeClipParticle.m_rRef, Find<ZGEOM>(Path("Clips").c_str())->GetRef());
    EXPECT_EQ(custom->m_rCustomShellParticle.m_rRef, Find<ZGEOM>(Path("Shells").c_str())->GetRef());
    auto* ammo = Find<ZTK3ItemTemplateAmmoCustom>(Path("Ammo_Custom_Pistol_01").c_str());
    ASSERT_NE(ammo, nullptr);
    // This snapshot gives the 15 rounds from which the pistol's magazine doubles to 30 in the next
    // test, and to which it returns.
    EXPECT_EQ(ammo->m_DefaultValues.m_lProjectilesPerMagazine, 15);
    EXPECT_NE(Find<ZTK3ItemTemplateAmmo>(Path("Ammo_Pistol_01").c_str()), nullptr);
    EXPECT_NE(Find<ZTK3ItemTemplateBomb>(Path("Equip_Bomb_01").c_str()), nullptr);
}

// Follows one upgrade path from the scene to the weapon: the control holds a set for each weapon,
// the set holds upgrades, and an upgrade carries a property rule as an event. The pistol then
// applies them to its custom template and gives them up again.
TEST_F(GameItemScene, ItemsReadTheirValuesAndTheTreeUpgradesThePistol)
{
    auto* pen = Find<ZTK3Item>("Armoury\\Pen");
    ASSERT_NE(pen, nullptr);
    // The item counts its own bites from 0; the 3 checked in the test above belongs to the
    // template.
    EXPECT_EQ(pen->GetNumBites(), 0);
    EXPECT_TRUE(pen->m_bPickupLocked);
    // Two of the three states are set and the third is not, so a reader that mixed them up would
    // fail here.
    EXPECT_TRUE(pen->IsPoisoned() && pen->IsAphrodisiac());
    EXPECT_FALSE(pen->IsSedated());
    // A part starts as FW_HANDLE_RIGHT, so FW_WIRE can only have come from the scene.
    EXPECT_EQ(Find<ZFiberWire>("Armoury\\Wire")->m_ePart, FW_WIRE);
    EXPECT_NE(Find<ZTK3ItemBomb>("Armoury\\Bomb"), nullptr);
    EXPECT_EQ(Find<ZTK3ItemWeapon>("Armoury\\Sidearm")->GetProjectilesInMagazine(), 7);

    auto* control = Find<ZTK3WeaponUpgradeControl>("Armoury\\Upgrades");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ZTK3WeaponUpgradeControl::Get(), control);
    // The array is indexed by the weapon's enum value, and an entry can be null, so the set is
    // checked before use.
    ZTK3WeaponUpgradeWeapon* set = control->m_apWeapons[ePistol];
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_DefaultBones.Count(), 2);
    ZTK3WeaponUpgrade* silencer = set->GetUpgrade(UT_Silencer1);
    ASSERT_NE(silencer, nullptr);
    EXPECT_EQ(silencer->m_fValue, 1.5f);
    EXPECT_EQ(silencer->m_eTier, UPGRADE_TIER3);
    EXPECT_EQ(silencer->m_ShowBones.Count(), 1);
    EXPECT_EQ(silencer->m_HideBones.Count(), 1);
    EXPECT_EQ(Find<ZTK3WeaponUpgradeGeom>("Armoury\\Upgrades\\CustomGunHardballer\\Marker")->m_eType,
              int32_t(UT_LaserSight));
    auto* rule = static_cast<ZTK3WeaponUpgradeProperty*>(silencer->FindEvent("WeaponUpgradeProperty"));
    ASSERT_NE(rule, nullptr);
    // The rule aims at the muzzle velocity with 250, which the template shows as 25000 once
    // applied, a hundred times the rule's number.
    EXPECT_EQ(rule->m_eTarget, ePTMuzzleVelocity);
    EXPECT_EQ(rule->m_fValue, 250.0f);

    auto* pistol = Find<ZTK3ItemWeaponCustom>("Armoury\\Hardballer");
    ASSERT_NE(pistol, nullptr);
    pistol->AddUpgrade(UT_Silencer1);
    pistol->AddUpgrade(UT_DoubleCapMag);
    pistol->AddUpgrade(UT_LaserSight);  // the set has none: dropped
    // The checks that follow read values after this call. The two upgrades the set has take effect
    // together, and the laser sight must be gone from the list.
    pistol->ApplyUpgrades(true);
    // The upgrades change the template itself, so the same pointer shows the raised velocity here
    // and the restored one after ClearUpgrades.
    ZTK3ItemWeaponCustomTemplate* t = pistol->GetCustomTemplate();
    EXPECT_FLOAT_EQ(t->GetMuzzleVelocity(), 25000.0f);
    EXPECT_EQ(t->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentUpTo20);
    // The double magazine turns the 15 rounds of the default into 30.
    EXPECT_EQ(pistol->GetProjectilesPerMagazine(), 30);
    EXPECT_FALSE(pistol->IsUpgradeInList(UT_LaserSight));
    pistol->ClearUpgrades();
    EXPECT_EQ(pistol->GetProjectilesPerMagazine(), 15);
    // The comparison is exact, since clearing has to bring back the snapshot's value and not one
    // calculated back from the upgraded figure.
    EXPECT_EQ(t->GetMuzzleVelocity(), t->m_DefaultValues.m_fMuzzleVelocity);
}

TEST_F(GameItemScene, EveryItemSavesAgainUnchanged)
{
    // The names cover a plain item, a container, ammunition, both kinds of weapon, a bomb and the
    // fibre wire, so each class's own saved fields pass through the round trip. A new item class
    // needs an object in the scene and its name here.
    for (const char* name : {"Pen", "Briefcase", "Rounds", "Sidearm", "Hardballer", "Bomb", "Wire"}) {
        ZGEOM* geom = Find<ZGEOM>((std::string("Armoury\\") + name).c_str());
        ASSERT_NE(geom, nullptr) << name;
        const std::string first = kvntest::Save(*geom);
        // The record is loaded into the object that wrote it. A field read in another order or
        // width than it was written would change the second record.
        kvntest::Load(first, *geom);
        // std::string compares by length and bytes, so zeros inside a binary record do not cut the
        // comparison short.
        EXPECT_EQ(kvntest::Save(*geom), first) << name;
    }
}

}  // namespace
