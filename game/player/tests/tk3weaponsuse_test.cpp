// The weapons control's input edges, reloading and the hot-swap request on a fake clock: a
// one-frame press, the automatic reload of an empty magazine unless "manual_reload", chambering,
// and the ammunition asked of the inventory with "hot_swap" when a round or none is left.
#include "game/campaign/portweapons.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest_fight {

// A player that notes its reloads and chamberings instead of starting their actions.
class SReloadHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C7;  // a class number no other test uses
    void Reload(ZItem*) override { m_Calls.push_back("Reload"); }
    void Chamber(ZItem*) override { m_Calls.push_back("Chamber"); }
    // Entries stay in call order, so a test can compare the first one or the whole list. The real
    // actions do not run, so a magazine keeps the rounds the test gave it.
    std::vector<std::string> m_Calls;
};

}  // namespace kvntest_fight

KVN_GEOM_CLASS_DEFINE(kvntest_fight::SReloadHero, kvntest_fight::SReloadHero::kClass, "ZTesker3")

namespace {

using kvntest_fight::SReloadHero;

// Runs while the file's globals are initialised, before a test body can ask Hero<SReloadHero>()
// for the class.
const bool s_bReloadHeroRegistered = ZRegisterGeomClass<kvntest_fight::SReloadHero>();

// Copies the source tree's own manifest of the weapons mod into the sandboxed mod folder, so the
// tests switch options the mod really declares. SetUp and TearDown both drop a pending ammunition
// request, so none passes from one test to the next.
class TK3WeaponsUse : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        std::string manifest;
        // A fatal assertion here ends SetUp, and the test body is then skipped instead of running
        // without the mod.
        ASSERT_TRUE(
            kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/vesprin_weapons/mod.json", &manifest));
        ASSERT_TRUE(kvntest::MakeDirs(m_Mods.builtIn() / "vesprin_weapons"));
        ASSERT_TRUE(kvntest::WriteFile(m_Mods.builtIn() / "vesprin_weapons/mod.json", manifest));
        m_Mods.Start();
        PortTakeEmptyWeaponRequest();
    }
    void TearDown() override
    {
        PortTakeEmptyWeaponRequest();
        TeskerTest::TearDown();
    }
    // A failed assertion returns from Option alone; the calling test is marked as failed but runs
    // on.
    static void Option(const char* key, bool on)
    {
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.vesprin_weapons", key, on, 0, nullptr, MODSETTINGKIND_BOOL));
    }
    // A held pistol with `rounds` in its magazine of 8.
    ZTK3ItemWeapon* Gun(ZTesker3* hero, int rounds)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->SetCanFireProjectiles(true);
        auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(
            m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
        ammo->m_pBaseGeom->MakeInactive();
        ammo->m_lProjectilesPerMagazine = 8;
        // The ammunition template is linked before CreateItem, so the gun is made from a template
        // that already names its magazine of 8.
        t->m_AmmoTemplates.Add(REF(ammo->GetRef()));
        auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (!gun)
            return nullptr;
        gun->SetProjectilesInMagazine(rounds);
        hero->AttachRHandItem(gun->GetRef());
        return gun;
    }

    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
};

TEST_F(TK3WeaponsUse, TheControlStartsWithWeaponUseAloneAndTurnsFireIntoEdges)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->m_lFlags, ZTK3WeaponsControl::kWeaponUseEnabled) << "no bit of an earlier word";
    // Fire input per frame, and the edge bits expected: pressed 0x40, released 0x10.
    const struct {
        uint8_t input;
        // A pressed bit is the new input bit shifted up by 6, a released one the dropped bit
        // shifted up by 4. From 1 to 3 only 0x2 is new, giving 0x80; from 3 to 0 both drop, giving
        // 0x10 + 0x20 = 0x30; from 1 to 1 nothing changes.
        uint16_t edges;
    } frames[] = {{0, 0}, {1, 0x40}, {0, 0x10}, {0, 0}, {1, 0x40}, {1, 0}, {3, 0x80}, {0, 0x30}};
    // The frames share one hero, so each result depends on the input of the frame before and the
    // rows cannot be reordered.
    for (size_t i = 0; i < std::size(frames); ++i) {
        hero->m_lWeaponFlags = frames[i].input;
        hero->ControlWeaponUse();
        EXPECT_EQ(hero->m_lFlags & 0xF0, frames[i].edges) << "frame " << i;
        EXPECT_EQ(hero->m_lFlags & 0x3, frames[i].input & 0x3) << "frame " << i;
    }
    // Weapon use off: the held, pressed, released and reload bits go, the lock stays.
    hero->m_lFlags = 0x1 | 0x4 | 0x8 | 0x10 | 0x40 | 0x100 | 0x400;
    hero->ControlWeaponUse();
    // The whole word is compared, so a bit that is wrongly left over fails the test as surely as a
    // lost lock.
    EXPECT_EQ(hero->m_lFlags, 0x8 | ZTK3WeaponsControl::kFireLock);
    // Controls off read as no input.
    hero->m_lFlags = ZTK3WeaponsControl::kWeaponUseEnabled | ZTK3WeaponsControl::kFireHeld;
    hero->DisableControls(0);
    hero->ControlWeaponUse();
    // The mask takes held 0x1, released 0x10 and pressed 0x40: fire held in the frame before must
    // come out as released and nothing else.
    EXPECT_EQ(hero->m_lFlags & 0x51, 0x10);
}

TEST_F(TK3WeaponsUse, AnEmptyMagazineReloadsByItselfUnlessReloadingIsByHand)
{
    const struct {
        bool manual, force;
        int rounds, clips;
        // An empty magazine reloads by itself unless "manual_reload" is on, and then only when
        // forced. With 3 rounds left, an unforced check or one without a spare clip just chambers
        // a round; forced with 2 clips it reloads.
        const char* call;  // what the player is asked
    } rows[] = {
        {false, false, 0, 1, "Reload"}, {true, false, 0, 1, ""},     {true, true, 0, 1, "Reload"},
        {false, false, 3, 1, "Chamber"}, {false, true, 3, 0, "Chamber"}, {false, true, 3, 2, "Reload"},
    };
    int n = 0;
    for (const auto& row : rows) {
        Option("manual_reload", row.manual);
        auto* hero = Hero<SReloadHero>(("hero" + std::to_string(n++)).c_str());
        ASSERT_NE(hero, nullptr);
        ZTK3ItemWeapon* gun = Gun(hero, row.rounds);
        ASSERT_NE(gun, nullptr);
        hero->m_iNumberOfAmmoClips = row.clips;
        hero->m_iProjectilesInMagazine = row.rounds;
        // With a round already chambered, the rows with 3 rounds could not show a chambering.
        gun->SetBulletInChamber(false);
        hero->CheckReloadWeapon(gun, row.force);
        const std::string got = hero->m_Calls.empty() ? "" : hero->m_Calls.front();
        EXPECT_EQ(got, row.call) << row.manual << row.force << " " << row.rounds << " " << row.clips;
        // The flag marks a reload from an empty magazine, so the forced reload with 3 rounds left
        // must leave it clear.
        EXPECT_EQ((hero->m_lFlags & ZTK3WeaponsControl::kReloadEmpty) != 0, got == "Reload" && row.rounds == 0);
        hero->AttachRHandItem(0);
    }
}

TEST_F(TK3WeaponsUse, AReloadRequestReloadsANotFullWeaponWhenReloadingIsAllowed)
{
    auto* hero = Hero<SReloadHero>();
    ASSERT_NE(hero, nullptr);
    ZTK3ItemWeapon* gun = Gun(hero, 2);
    ASSERT_NE(gun, nullptr);
    ASSERT_GT(gun->GetProjectilesPerMagazine(), 2);
    hero->m_iNumberOfAmmoClips = 1;
    // The request stays set through all the calls below, so only the obstacle under test changes
    // between them.
    hero->m_lWeaponFlags = ZTK3InputControl::kReloadWeapon;
    hero->m_bWeaponBlock = true;
    hero->ControlWeaponUse();
    EXPECT_TRUE(hero->m_Calls.empty()) << "the weapon block refuses it";
    hero->m_bWeaponBlock = false;
    hero->m_iStatus |= ZTesker3::kStatusInCloset;
    hero->ControlWeaponUse();
    EXPECT_TRUE(hero->m_Calls.empty()) << "so does a closet";
    hero->m_iStatus &= ~ZTesker3::kStatusInCloset;
    hero->ControlWeaponUse();
    EXPECT_EQ(hero->m_Calls, std::vector<std::string>{"Reload"});
    // The noted Reload added no rounds, so the magazine is filled by hand to show that a full one
    // stops the request.
    gun->SetProjectilesInMagazine(gun->GetProjectilesPerMagazine());
    hero->ControlWeaponUse();
    EXPECT_EQ(hero->m_Calls.size(), 1u) << "a full weapon is not reloaded";
    hero->AttachRHandItem(0);
}

TEST_F(TK3WeaponsUse, HotSwapAsksTheInventoryForAmmunitionWhenARoundOrNoneIsLeft)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3ItemWeapon* gun = Gun(hero, 1);
    ASSERT_NE(gun, nullptr);
    const struct {
        bool hotSwap;
        int rounds, clips;
        // A request needs the option on, at most 1 round in the magazine and no spare clip; the
        // last three rows each break one of these conditions.
        bool asked;
    } rows[] = {{true, 1, 0, true}, {true, 0, 0, true}, {true, 2, 0, false}, {true, 1, 1, false}, {false, 1, 0, false}};
    for (const auto& row : rows) {
        Option("hot_swap", row.hotSwap);
        // Drops what an earlier row may have left, so the value read below belongs to this shot.
        PortTakeEmptyWeaponRequest();
        gun->SetProjectilesInMagazine(row.rounds);
        hero->m_iNumberOfAmmoClips = row.clips;
        hero->WeaponRoundFire(gun);
        // The request carries the reference of the gun that ran low, and 0 stands for no request.
        EXPECT_EQ(PortTakeEmptyWeaponRequest(), row.asked ? uint32_t(gun->GetRef()) : 0u)
            << row.hotSwap << " " << row.rounds << " " << row.clips;
    }
    const struct {
        int type;
        unsigned effect;
    } haptics[] = {{0, 1}, {1, 2}, {2, 1}, {4, 1}, {5, 3}, {6, 3}, {7, 1}};
    for (const auto& row : haptics)
        EXPECT_EQ(ZTK3WeaponsControl::HapticForWeaponType(row.type), row.effect) << row.type;
    hero->AttachRHandItem(0);
}

}  // namespace
