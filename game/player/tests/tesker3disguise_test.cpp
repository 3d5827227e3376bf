// The player in disguise: changing into a disguise takes its sound set and accessories and asks
// for a zone check; taking a bundle's clothes leaves the old ones as a bundle at his feet; the
// room's zone comes from its own "SecurityZone" routine or the scene's zone control; the zone
// check asks the disguise; the allowed-weapons native reads the disguise's list.
#include "engine/scene/basegeom.h"
#include "engine/sound/sdowner.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/clothbundle.h"
#include "game/objects/friskbox.h"
#include "game/objects/objectclassids.h"
#include "game/objects/securityzones.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

namespace {

class TeskerDisguise : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ASSERT_NE(Player(), nullptr);
        m_Game.m_pLevelControl = &m_Level;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        TK3ActorTest::TearDown();
    }
    ZTK3TkAs* Disguise(const char* name)
    {
        return static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom(name, ActorClassIds::kTK3TkAs, false));
    }
    static bool Hidden(ZGEOM* geom) { return (geom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) != 0; }

    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
};

TEST_F(TeskerDisguise, ChangingClothesTakesTheDisguisesSoundsAndAccessories)
{
    ZTK3TkAs* waiter = Disguise("Waiter");
    waiter->m_rAudio = 0x77;
    ZTK3TkAs* cook = Disguise("Cook");
    ZGEOM* cap = Object(m_pRoot, "Cap");
    ZGEOM* apron = Object(m_pRoot, "Apron");
    m_pPlayer->m_aAccessories[0].m_pGeom = cap;
    m_pPlayer->m_cAccessoryCount = 1;
    // In his own suit, with his own sounds.
    m_pPlayer->m_pDefaultOutfit = m_pPlayer->m_pCurrentOutfit = Group(m_pRoot, "TeskerTemplate");
    if (!m_pPlayer->m_pSpeechSet)
        m_pPlayer->m_pSpeechSet = new ZSDOwner;
    m_pPlayer->m_pSpeechSet->m_lSet = 0x55;
    const uint32_t own = 0x55;

    EXPECT_FALSE(m_pPlayer->ChangeIntoNewClothes(nullptr, nullptr, true, nullptr, 0));
    const SAccessoryGeom accessories[3] = {{apron->GetRef(), 5}, {0x7fffff, 6}, {0, 0}};
    m_pPlayer->m_bZoneRecheck = false;
    ASSERT_TRUE(m_pPlayer->ChangeIntoNewClothes(waiter, nullptr, true, accessories, 2));
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, waiter);
    EXPECT_TRUE(m_pPlayer->m_bClothesState);
    EXPECT_TRUE(m_pPlayer->m_bZoneRecheck);
    ASSERT_NE(m_pPlayer->m_pSpeechSet, nullptr);
    EXPECT_EQ(m_pPlayer->m_pSpeechSet->m_lSet, 0x77u);
    // The old accessory is put away; of the new ones only the geom that exists is worn.
    EXPECT_TRUE(Hidden(cap));
    ASSERT_EQ(m_pPlayer->m_cAccessoryCount, 1);
    EXPECT_EQ(m_pPlayer->m_aAccessories[0].m_pGeom, apron);
    EXPECT_EQ(m_pPlayer->m_aAccessories[0].m_iBone, 5);
    EXPECT_FALSE(Hidden(apron));

    // A frisk point's completion rule sees what he wears now.
    auto* rule = static_cast<ZModifiableCloth*>(m_pRoot->CreateGeom("Rule", ObjectClassIds::kModifiableCloth, false));
    REFTAB list(2, 0);
    rule->m_pAccessoryList = &list;
    list.Add(cap->GetRef());
    EXPECT_FALSE(rule->IsClothModifiedToValidCloth(m_pPlayer));
    list.Add(apron->GetRef());
    EXPECT_TRUE(rule->IsClothModifiedToValidCloth(m_pPlayer));
    rule->m_pAccessoryList = nullptr;

    // A disguise without sounds gives the player his own back.
    ASSERT_TRUE(m_pPlayer->ChangeIntoNewClothes(cook, nullptr, false, nullptr, 0));
    EXPECT_EQ(m_pPlayer->m_pSpeechSet->m_lSet, own);
    EXPECT_EQ(m_pPlayer->m_cAccessoryCount, 0);
    EXPECT_TRUE(Hidden(apron));
    EXPECT_FALSE(m_pPlayer->m_bClothesState);
}

TEST_F(TeskerDisguise, TakingABundlesClothesLeavesTheOldOnesAtHisFeet)
{
    ZTK3TkAs* waiter = Disguise("Waiter");
    ZTK3TkAs* cook = Disguise("Cook");
    ZGROUP* waiterPool = Group(m_pRoot, "WaiterClothes");
    waiter->m_rClothBundles = waiterPool->GetRef();
    auto* spare = static_cast<ZTK3ClothBundle*>(waiterPool->CreateGeom("Spare", ObjectClassIds::kClothBundle, false));
    auto* lying = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Lying", ObjectClassIds::kClothBundle, false));
    ZGEOM* cap = Object(m_pRoot, "Cap");
    ZGEOM* hat = Object(m_pRoot, "Hat");
    lying->m_rTkAs = cook->GetRef();
    lying->m_bClothFlag = true;
    const SAccessoryGeom hats[3] = {{hat->GetRef(), 9}, {0, 0}, {0, 0}};
    lying->SetAccessoryGeoms(hats);
    lying->m_nAccessoryGeoms = 1;
    m_pPlayer->m_pCurrentOutfit = waiter;
    m_pPlayer->m_aAccessories[0].m_pGeom = cap;
    m_pPlayer->m_aAccessories[0].m_iBone = 4;
    m_pPlayer->m_cAccessoryCount = 1;
    Place(m_pPlayer, 120.0f, 0.0f, -40.0f);

    ASSERT_TRUE(m_pPlayer->ChangeClothesFromBundle(lying));
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, cook);
    EXPECT_TRUE(m_pPlayer->m_bClothesState);
    ASSERT_EQ(m_pPlayer->m_cAccessoryCount, 1);
    EXPECT_EQ(m_pPlayer->m_aAccessories[0].m_pGeom, hat);
    // The bundle he took is back in its pool; his waiter's clothes lie where he stood, with the cap.
    EXPECT_EQ(lying->m_rTkAs, 0u);
    EXPECT_EQ(spare->m_rTkAs, waiter->GetRef());
    EXPECT_FALSE(Hidden(spare));
    EXPECT_NE(spare->m_rPickupAction, 0u);
    float at[3], own[3];
    spare->GetWorldPosition(at);
    m_pPlayer->GetWorldPosition(own);
    EXPECT_NEAR(at[0], own[0], 1e-3f);
    EXPECT_NEAR(at[2], own[2], 1e-3f);
    ASSERT_EQ(spare->m_nAccessoryGeoms, 1);
    EXPECT_EQ(spare->m_AccessoryGeoms[0].rGeom, cap->GetRef());
    EXPECT_EQ(spare->m_AccessoryGeoms[0].iBoneId, 4u);
    // No disguise, or the one he wears: nothing happens.
    EXPECT_FALSE(m_pPlayer->ChangeClothesFromBundle(lying));
    spare->m_rTkAs = cook->GetRef();
    EXPECT_FALSE(m_pPlayer->ChangeClothesFromBundle(spare));
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, cook);
}

TEST_F(TeskerDisguise, TheRoomsZoneAndWhetherTheDisguiseMayBeThere)
{
    ZGROUP* hall = Group(m_pRoot, "Hall");
    auto* room = static_cast<ZROOM*>(m_pRoot);
    // Without a zone control and no routine of its own the room has no zone.
    m_pPlayer->m_pZoneControl = nullptr;
    EXPECT_EQ(m_pPlayer->RoomSecurityZone(room, int(eZone2)), 0);
    ZGEOM* control = Object(m_pRoot, "ZoneControl");
    auto* other = static_cast<ZZoneControl*>(control->AddEvent("ZoneControl"));
    auto* listing = static_cast<ZZoneControl*>(control->AddEvent("ZoneControl"));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(listing, nullptr);
    other->SetZone(eZone3_PATCH);
    other->m_Rooms.Add(hall->GetRef());
    listing->SetZone(eZone2A_PATCH);
    m_pPlayer->m_pZoneControl = control;
    EXPECT_EQ(m_pPlayer->RoomSecurityZone(room, int(eZone1)), int(eZone1));  // no list names it
    listing->m_Rooms.Add(room->GetRef());
    EXPECT_EQ(m_pPlayer->RoomSecurityZone(room, int(eZone1)), int(eZone2A));
    auto* own = static_cast<ZSecurityZone*>(room->AddEvent("SecurityZone"));
    ASSERT_NE(own, nullptr);
    own->SetZone(eZoneMegaForbidden_PATCH);
    EXPECT_EQ(m_pPlayer->RoomSecurityZone(room, int(eZone1)), int(eZoneMegaForbidden));

    // A custom zone stands while he is inside the highest one he is told of.
    m_pPlayer->m_bZoneRecheck = false;
    m_pPlayer->OnEnterCustomSecurityZone(eZone3, nullptr);
    m_pPlayer->OnEnterCustomSecurityZone(eZone2, nullptr);
    EXPECT_EQ(m_pPlayer->m_eCustomZone, int32_t(eZone3));
    EXPECT_TRUE(m_pPlayer->m_bZoneRecheck);

    // The check asks the disguise whether it may be there.
    ZTK3TkAs* waiter = Disguise("Waiter");
    waiter->m_AllowedZones.m_lBits = eZone1 | eZone2;
    m_pPlayer->m_pCurrentOutfit = waiter;
    // (The first update may only note where the room check was made.)
    m_pPlayer->UpdateClearance();
    m_pPlayer->UpdateClearance();
    EXPECT_FALSE(m_pPlayer->m_bZoneAllowed);
    EXPECT_FALSE(m_pPlayer->m_bZoneRecheck);
    m_pPlayer->OnLeaveCustomSecurityZone(eZone3, nullptr);
    m_pPlayer->OnEnterCustomSecurityZone(eZone2, nullptr);
    m_pPlayer->UpdateClearance();
    EXPECT_TRUE(m_pPlayer->m_bZoneAllowed);
    // His own suit may go anywhere.
    m_pPlayer->m_pCurrentOutfit = m_pPlayer->m_pDefaultOutfit;
    EXPECT_TRUE(m_pPlayer->IsOutfitAllowedInZone(int(eZoneMegaForbidden)));
}

TEST_F(TeskerDisguise, TheAllowedWeaponsNativeReadsTheDisguisesList)
{
    ZTK3TkAs* guard = Disguise("Guard");
    auto* pistol = m_pRoot->CreateGeom("Pistol", ZTK3ItemTemplateWeapon::kClass, false);
    auto* rifle = m_pRoot->CreateGeom("Rifle", ZTK3ItemTemplateWeapon::kClass, false);
    auto* shotgun = m_pRoot->CreateGeom("Shotgun", ZTK3ItemTemplateWeapon::kClass, false);
    auto* carried = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("Carried", ZTK3ItemWeapon::kClass, false));
    carried->SetItemTemplate(rifle->GetRef());
    auto* bare = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("Bare", ZTK3ItemWeapon::kClass, false));
    ZGEOM* keys = Object(m_pRoot, "Keys");
    m_pPlayer->m_pCurrentOutfit = guard;
    auto allowed = [&](ZGEOM* weaponTemplate) {
        return ScriptAdapter_Ztk3Actor__Isweaponallowed(0, uint32_t(weaponTemplate->GetRef()));
    };
    EXPECT_EQ(allowed(pistol), 0);  // an empty list
    guard->m_AllowedWeapons.Add(keys->GetRef());
    guard->m_AllowedWeapons.Add(pistol->GetRef());
    guard->m_AllowedWeapons.Add(carried->GetRef());
    EXPECT_EQ(allowed(pistol), 1);
    EXPECT_EQ(allowed(rifle), 1);  // a weapon stands for its template
    EXPECT_EQ(allowed(shotgun), 0);
    // A weapon without a template ends the walk.
    guard->m_AllowedWeapons.Clear();
    guard->m_AllowedWeapons.Add(bare->GetRef());
    guard->m_AllowedWeapons.Add(pistol->GetRef());
    EXPECT_EQ(allowed(pistol), 0);
    m_pPlayer->m_pCurrentOutfit = nullptr;
    EXPECT_EQ(allowed(pistol), 0);
}

}  // namespace
