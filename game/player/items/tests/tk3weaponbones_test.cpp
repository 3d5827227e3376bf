// Custom weapons' model bones: names to ids on the ground object, the bare weapon's default
// bones, each upgrade's shown and hidden bones, the submachine gun's barrel fix, and what the
// model then shows; applying with and without value changes, clearing, the pickup's second body,
// and the magazine bone a reload takes by the upgrades.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "game/player/items/tk3weaponupgradeproperty.h"

#include <set>
#include <string>

namespace {

using kvntest::STestGeom;
using CT = ZTK3ItemWeaponCustomTemplate;

// Entry b becomes bone number b + 1 with id 11 + b, so W_Bone_Body is number 1 and id 11, and
// W_Bone_Stock number 8 and id 18. Tests use those ids as literals, so new names belong at the
// end. The Double and Dobble entries are two separate bones, each looked up by its exact spelling.
const char* const kBones[] = {"W_Bone_Body",
                              "W_Bone_Silencer_Type1",
                              "W_Bone_Silencer_Type01_Short",
                              "W_Bone_LaserSight",
                              "W_Bone_LaserSight01_ShortBarrel",
                              "W_Bone_Barrel",
                              "W_Bone_Barrel_Short",
                              "W_Bone_Stock",
                              "W_Bone_Clip_Double",
                              "W_Bone_Clip_100Rounds",
                              "W_Bone_Clip_Dobble"};
constexpr uint32_t kPrim = 7;

// Fixture with a submachine gun, its ammunition, a body with all the bones and an upgrade set of
// three parts. Tests put upgrades on the weapon, apply them and compare the names of the bones the
// body then shows.
class TK3WeaponBones : public kvntest::TK3ItemTestOn<kvntest::LinkTest> {
protected:
    void SetUp() override
    {
        TK3ItemTestOn::SetUp();
        // Ids 10 apart from the bone numbers, so a number taken for an id shows.
        kvntest::SBonedPrim& prim = m_pPrims->m_Prims[kPrim];
        const float at[3] = {};
        prim.Add(0, 0, "root", at);
        for (size_t b = 0; b < std::size(kBones); ++b)
            prim.Add(0, uint8_t(11 + b), kBones[b], at);
        // Upgrades form a tree: the control holds one set per weapon, and a set holds its
        // upgrades. The set also lists the bones shown when no upgrade is fitted.
        m_pControl = static_cast<ZTK3WeaponUpgradeControl*>(
            m_pRoot->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false));
        m_pSet = static_cast<ZTK3WeaponUpgradeWeapon*>(
            m_pControl->CreateGeom("CustomSmg", ZTK3WeaponUpgradeWeapon::kClass, false));
        // The barrel is given in lower case on purpose of the lookup: it must still find
        // W_Bone_Barrel.
        for (const char* name : {"W_Bone_Body", "w_bone_barrel", "W_Bone_Stock"})
            m_pSet->m_DefaultBones.Add(Named(name));
        // The silencer and the laser sight each list a long-barrel and a short-barrel bone. Only
        // one of each pair may stay visible, and the weapon has to choose it when upgrades are
        // applied.
        Upgrade(UT_Silencer1, {"W_Bone_Silencer_Type1", "W_Bone_Silencer_Type01_Short"}, {});
        Upgrade(UT_LaserSight, {"W_Bone_LaserSight", "W_Bone_LaserSight01_ShortBarrel"}, {});
        Upgrade(UT_ShortBarrel, {"W_Bone_Barrel_Short"}, {"W_Bone_Barrel"});
        ZTK3WeaponUpgrade* silencer = m_pSet->GetUpgrade(UT_Silencer1);
        // Gives the silencer one value change, so that applying with and without properties can be
        // told apart. The 300 set here reads back as 30000 from the template, a factor of 100.
        auto* slower = static_cast<ZTK3WeaponUpgradeProperty*>(silencer->AddEvent("WeaponUpgradeProperty"));
        slower->m_eTarget = ePTMuzzleVelocity;
        slower->m_eOperation = ePFSetValue;
        slower->m_fValue = 300.0f;
        // Called once the set is filled; a test that adds another set has to call it again.
        m_pControl->InitWeaponReferences();

        m_pTemplate = Template<CT>("Custom_SubMachineGun");
        m_pTemplate->DoInit();
        m_pAmmo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_SubMachineGun_01");
        // The magazine size that clearing the upgrades must fill up to.
        m_pAmmo->m_lProjectilesPerMagazine = 30;
        m_pAmmo->DoInit();
        m_pTemplate->m_AmmoTemplates.Add(m_pAmmo->GetRef());
        m_pWeapon = Make<ZTK3ItemWeaponCustom>(m_pTemplate);
        ASSERT_NE(m_pWeapon, nullptr);
        m_pGround = Body(m_pWeapon, "Ground");
        ASSERT_NE(m_pGround, nullptr);
    }
    // Makes a ground object with the test bones. It gives null when ClassInit made no bone
    // modifier, so a caller's null check covers that case as well.
    kvntest::STestLink* Body(ZGROUP* under, const char* name)
    {
        auto* body = static_cast<kvntest::STestLink*>(under->CreateGeom(name, kvntest::STestLink::kClass, false));
        body->m_pBaseGeom->SetPrim(kPrim);
        body->ClassInit();
        return body->m_pBoneModify ? body : nullptr;
    }
    // The bone lists hold refs to geoms and use the geom's name as the bone name, so an empty geom
    // with the right name is enough.
    REF Named(const char* name) { return m_pRoot->CreateGeom(name, STestGeom::kClass, false)->GetRef(); }
    void Upgrade(EUpgradeType type, std::initializer_list<const char*> show, std::initializer_list<const char*> hide)
    {
        // Every upgrade gets the same geom name; they are told apart by m_eType, which is what
        // GetUpgrade takes.
        auto* u = static_cast<ZTK3WeaponUpgrade*>(m_pSet->CreateGeom("Part", ZTK3WeaponUpgrade::kClass, false));
        u->m_eType = type;
        for (const char* name : show)
            u->m_ShowBones.Add(Named(name));
        for (const char* name : hide)
            u->m_HideBones.Add(Named(name));
    }
    // The names of the bones the body shows.
    std::set<std::string> Shown(kvntest::STestLink* body) const
    {
        std::set<std::string> out;
        // Starts at 1 to leave out the root, which would otherwise turn up in each expected set.
        for (int b = 1; b < body->NumActiveBones(); ++b)
            if (!body->m_pBoneModify->IsBoneHidden(body->GetBoneId(b)))
                out.insert(body->GetBoneName(b));
        return out;
    }
    // Clears the list on the template, not through the weapon's ClearUpgrades, so ApplyUpgrades
    // alone must bring the bones back from whatever the last fit left. Upgrades are added in the
    // order of the list.
    void Fit(std::initializer_list<EUpgradeType> list, bool properties = true)
    {
        m_pTemplate->ClearUpgrades();
        for (EUpgradeType type : list)
            m_pWeapon->AddUpgrade(type);
        m_pWeapon->ApplyUpgrades(properties);
    }

    ZTK3WeaponUpgradeControl* m_pControl = nullptr;
    ZTK3WeaponUpgradeWeapon* m_pSet = nullptr;
    CT* m_pTemplate = nullptr;
    ZTK3ItemTemplateAmmoCustom* m_pAmmo = nullptr;
    ZTK3ItemWeaponCustom* m_pWeapon = nullptr;
    kvntest::STestLink* m_pGround = nullptr;
};

using Names = std::set<std::string>;

TEST_F(TK3WeaponBones, NamesGiveTheGroundObjectsIdsIgnoringCase)
{
    EXPECT_EQ(m_pWeapon->GetBoneIdFromBoneName("W_Bone_Body"), 11u);
    EXPECT_EQ(m_pWeapon->GetBoneIdFromBoneName("w_bone_stock"), 18u);
    // Id 0 is also the answer for an unknown name and for null, so it means that no bone was
    // found.
    EXPECT_EQ(m_pWeapon->GetBoneIdFromBoneName("root"), 0u) << "the root is skipped";
    EXPECT_EQ(m_pWeapon->GetBoneIdFromBoneName("W_Bone_Scope"), 0u);
    EXPECT_EQ(m_pWeapon->GetBoneIdFromBoneName(nullptr), 0u);
    // Initialising shows the bare weapon's default bones only.
    m_pWeapon->ClassInit2();
    // Shown() reports the body's own spelling, hence W_Bone_Barrel although the default list has
    // it in lower case.
    EXPECT_EQ(Shown(m_pGround), (Names{"W_Bone_Body", "W_Bone_Barrel", "W_Bone_Stock"}));
    EXPECT_EQ(m_pWeapon->m_VisibleBones.Count(), 3);
}

TEST_F(TK3WeaponBones, UpgradesShowAndHideTheirPartsAndTheSubmachineGunKeepsTheFittingBarrel)
{
    // The second and third cases fit the same three upgrades in a different order and expect the
    // same bones, so the barrel fix must not depend on whether the short barrel comes first or
    // last. The empty list comes after them to check that the short parts go away again.
    const struct {
        std::initializer_list<EUpgradeType> list;
        Names shown;
    } cases[] = {
        {{UT_Silencer1, UT_LaserSight},
         {"W_Bone_Body", "W_Bone_Barrel", "W_Bone_Stock", "W_Bone_Silencer_Type1", "W_Bone_LaserSight"}},
        {{UT_ShortBarrel, UT_Silencer1, UT_LaserSight},
         {"W_Bone_Body", "W_Bone_Barrel_Short", "W_Bone_Stock", "W_Bone_Silencer_Type01_Short",
          "W_Bone_LaserSight01_ShortBarrel"}},
        {{UT_Silencer1, UT_LaserSight, UT_ShortBarrel},
         {"W_Bone_Body", "W_Bone_Barrel_Short", "W_Bone_Stock", "W_Bone_Silencer_Type01_Short",
          "W_Bone_LaserSight01_ShortBarrel"}},
        {{}, {"W_Bone_Body", "W_Bone_Barrel", "W_Bone_Stock"}},
    };
    for (const auto& c : cases) {
        Fit(c.list);
        EXPECT_EQ(Shown(m_pGround), c.shown) << c.list.size();
    }
}

TEST_F(TK3WeaponBones, WithoutPropertiesOnlyBonesAndBuiltInEffectsChange)
{
    m_pTemplate->m_DefaultValues.m_fMuzzleVelocity = 50000.0f;  // what clearing restores
    Fit({UT_Silencer1}, false);
    // Without properties the silencer's 300 is not applied and the default stays, yet the silencer
    // type below does change, because that effect comes with the upgrade kind and not from a
    // property.
    EXPECT_EQ(m_pTemplate->GetMuzzleVelocity(), 50000.0f);
    EXPECT_EQ(m_pTemplate->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentUpTo20);
    EXPECT_TRUE(Shown(m_pGround).count("W_Bone_Silencer_Type1"));
    // Applied again without clearing, the list still holds the silencer, and now its value change
    // takes effect too.
    m_pWeapon->ApplyUpgrades(true);
    EXPECT_FLOAT_EQ(m_pTemplate->GetMuzzleVelocity(), 30000.0f);
    // A kind the set lacks is dropped from the list.
    m_pWeapon->AddUpgrade(UT_BiPod);
    m_pWeapon->ApplyUpgrades(false);
    // Adding does not check the set; it is the apply that removes a kind the set has no upgrade
    // for.
    EXPECT_FALSE(m_pWeapon->IsUpgradeInList(UT_BiPod));
}

TEST_F(TK3WeaponBones, ClearingReturnsToTheBareWeaponWithAFullMagazine)
{
    Fit({UT_Silencer1, UT_ShortBarrel});
    m_pWeapon->SetWeaponOperation(WO_FULLAUTO);
    // Both modes are allowed, so leaving full auto is the work of the clearing and not forced by
    // the template.
    m_pTemplate->m_WeaponOperations.m_lBits = (1u << WO_SEMIAUTO) | (1u << WO_FULLAUTO);
    // Three rounds, so that the 30 at the end can only come from refilling.
    m_pWeapon->SetProjectilesInMagazine(3);
    m_pWeapon->ClearUpgrades();
    EXPECT_EQ(Shown(m_pGround), (Names{"W_Bone_Body", "W_Bone_Barrel", "W_Bone_Stock"}));
    EXPECT_EQ(m_pTemplate->m_pUpgrades->Count(), 0);
    EXPECT_EQ(m_pTemplate->GetSilencerType(), ZTK3ItemTemplateWeapon::eNotSilent);
    EXPECT_EQ(m_pTemplate->m_CustomData.m_eWeaponOperation, WO_SEMIAUTO);
    // The weapon's own mode is whichever allowed one follows manual, so the expected value is
    // taken from the template instead of being written out.
    EXPECT_EQ(m_pWeapon->m_eWeaponOperation, m_pTemplate->SelectNextWeaponOperation(WO_MANUAL));
    EXPECT_EQ(m_pWeapon->GetProjectilesInMagazine(), 30);
}

TEST_F(TK3WeaponBones, ThePickupPistolShowsItsPartsOnBothBodies)
{
    auto* pickup = Template<CT>("Custom_Pistol_PICKUP");
    pickup->DoInit();
    auto* set = static_cast<ZTK3WeaponUpgradeWeapon*>(
        m_pControl->CreateGeom("CustomGunHardballer", ZTK3WeaponUpgradeWeapon::kClass, false));
    set->m_DefaultBones.Add(Named("W_Bone_Body"));
    // The new set was added after SetUp made the references, so they are made again before the
    // weapon applies its bones.
    m_pControl->InitWeaponReferences();
    auto* weapon = Make<ZTK3ItemWeaponCustom>(pickup);
    ASSERT_NE(weapon, nullptr);
    kvntest::STestLink* first = Body(weapon, "Ground01");
    kvntest::STestLink* second = Body(weapon, "Ground02");
    ASSERT_NE(second, nullptr);
    weapon->ApplyUpgrades(false);
    EXPECT_EQ(Shown(first), Names{"W_Bone_Body"});
    EXPECT_EQ(Shown(second), Names{"W_Bone_Body"});
    // Id 11 is W_Bone_Body, the only bone shown. Hiding it once on the weapon must also empty the
    // second body.
    weapon->HideBone(11, true);
    EXPECT_TRUE(Shown(second).empty());
}

TEST_F(TK3WeaponBones, TheReloadTakesTheMagazineBoneItsUpgradesFit)
{
    auto* rifle = Template<CT>("Custom_AssaultRifle");
    rifle->DoInit();
    auto* weapon = Make<ZTK3ItemWeaponCustom>(rifle);
    ASSERT_NE(weapon, nullptr);
    kvntest::STestLink* ground = Body(weapon, "Ground");
    weapon->PostClassInit();
    // Read after PostClassInit, so it is the clip bone the weapon has before any reload; it is
    // compared with later and not assumed to be a certain number.
    const int bare = weapon->m_lClipBoneNr;
    // The first case adds belt feeding before the reload boost and still expects the boost's bone,
    // so the choice goes by a fixed precedence and not by the order of adding.
    const struct {
        std::initializer_list<EUpgradeType> list;
        const char* bone;
    } cases[] = {
        {{UT_BeltFeeding, UT_ReloadBoost}, "W_Bone_Clip_Double"},  // the reload boost first
        {{UT_BeltFeeding}, "W_Bone_Clip_100Rounds"},
    };
    for (const auto& c : cases) {
        rifle->ClearUpgrades();
        for (EUpgradeType type : c.list)
            weapon->AddUpgrade(type);
        weapon->ReloadStartActivateAnimation();
        // The field holds a bone number, not an id: W_Bone_Clip_Double is number 9 here, while its
        // id is 19.
        EXPECT_EQ(weapon->m_lClipBoneNr, ground->GetBoneNrFromName(c.bone)) << c.bone;
    }
    // Without a fitting upgrade nothing is replaced.
    rifle->ClearUpgrades();
    // The last case left the 100-round bone in the field. Clearing the upgrades does not put the
    // old number back, so the test does it before checking that a reload leaves it alone.
    weapon->m_lClipBoneNr = bare;
    weapon->ReloadStartActivateAnimation();
    EXPECT_EQ(weapon->m_lClipBoneNr, bare);
    // The submachine gun's reload boost takes its double magazine.
    m_pTemplate->ClearUpgrades();
    m_pWeapon->AddUpgrade(UT_ReloadBoost);
    m_pWeapon->ReloadStartActivateAnimation();
    EXPECT_EQ(m_pWeapon->m_lClipBoneNr, m_pGround->GetBoneNrFromName("W_Bone_Clip_Dobble"));
}

}  // namespace
