// The launcher's loadout: the text form over its edges, the upgrade and equipment rules over the
// tables, and the loadout written into a fresh campaign record.
#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"
#include "host/launcher/loadout.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Gives the current loadout in its text form. The longest text the loadout can produce is 108
// characters, so 160 bytes never cut it and a comparison sees the whole string.
std::string Text()
{
    char buffer[160];
    LoadoutToText(buffer, sizeof buffer);
    return buffer;
}

// Finds an upgrade of a row by its exact name. An unknown name fails the test without ending it
// and the caller goes on with upgrade 0, so checks after such a failure concern the wrong upgrade.
int UpgradeIndex(int row, const char* name)
{
    for (int i = 0; i < LoadoutUpgradeCount(row); ++i)
        if (std::string(LoadoutUpgradeName(row, i)) == name)
            return i;
    ADD_FAILURE() << "no upgrade " << name;
    return 0;
}

bool On(int row, const char* name)
{
    return LoadoutUpgradeOn(row, UpgradeIndex(row, name));
}

void Set(int row, const char* name, bool on)
{
    LoadoutSetUpgrade(row, UpgradeIndex(row, name), on);
}

// Switches the whole row on and returns the names that ended up off, that is, the ones a conflict
// took out again. The row stays in that state afterwards; a set is returned so that table order
// plays no part in the comparison.
std::set<std::string> OffAfterAllOn(int row)
{
    LoadoutSetAllUpgrades(row, true);
    std::set<std::string> off;
    for (int i = 0; i < LoadoutUpgradeCount(row); ++i)
        if (!LoadoutUpgradeOn(row, i))
            off.insert(LoadoutUpgradeName(row, i));
    return off;
}

class Loadout : public ::testing::Test {
protected:
    // The loadout is global and outlives a test. The empty text sets every field to zero, so a
    // test starts with nothing chosen and leaves nothing to the next one.
    void SetUp() override { LoadoutFromText(""); }
    void TearDown() override { LoadoutFromText(""); }
};

TEST_F(Loadout, TablesInTheirOrder)
{
    // Item types by row. The row number is what the upgrade functions take and the item type is
    // what the campaign record is searched by: row 0 is item 2, the Brassling, and row 3 is item
    // 6, the M4.
    const int types[] = {2, 7, 5, 6, 4};
    const int counts[] = {13, 11, 13, 14, 12};
    ASSERT_EQ(LoadoutWeaponCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(LoadoutTables::weapons[row].m_iItemType, types[row]);
        EXPECT_EQ(LoadoutUpgradeCount(row), counts[row]) << row;
        // No two upgrades of a weapon share a bit.
        std::set<int> bits;
        // insert() reports false for a bit already seen; two upgrades on one bit could not be
        // switched apart in the row's mask.
        for (int i = 0; i < LoadoutUpgradeCount(row); ++i)
            EXPECT_TRUE(bits.insert(LoadoutTables::weapons[row].m_pUpgrades[i].m_iBit).second) << row << " " << i;
    }
    EXPECT_STREQ(LoadoutUpgradeName(0, 6), "Dual Ridavizovo");
    // Position and bit are different numbers: the upgrade at position 6 has bit 12, which is 1000
    // in the hexadecimal text.
    EXPECT_EQ(LoadoutTables::weapons[0].m_pUpgrades[6].m_iBit, 12);
    EXPECT_STREQ(LoadoutUpgradeName(3, 13), "Scope type 1");
    ASSERT_EQ(LoadoutExtraWeaponCount(), 22);
    EXPECT_STREQ(LoadoutExtraWeaponName(8), "MP5");
    EXPECT_EQ(LoadoutTables::extraWeapons[8].m_iItemType, 33);
    EXPECT_STREQ(LoadoutExtraWeaponName(21), "Browning Sniper");
    EXPECT_EQ(LoadoutTables::extraWeapons[21].m_iItemType, 29);
    ASSERT_EQ(LoadoutEquipmentCount(), 11);
    EXPECT_STREQ(LoadoutEquipmentName(6), "Flak vest");
    // The bits of entries 6 and 7 are crossed, so a mask built from the position instead of m_iBit
    // would turn on the neighbour.
    EXPECT_EQ(LoadoutTables::equipmentNames[6].m_iBit, 7);
    EXPECT_EQ(LoadoutTables::equipmentNames[7].m_iBit, 6);
}

TEST_F(Loadout, TextForm)
{
    // One text and what must be read from it. The fields are the carry flag, the long gun, five
    // upgrade masks in hexadecimal (rows 0 to 4), the equipment mask in hexadecimal and an
    // optional extra weapon. The last member is the text written back, which has the ninth field
    // only when the extra weapon is not 0.
    struct SCase {
        const char* text;
        bool carry;
        int longGun;
        uint64_t upgrades0;
        uint64_t equipment;
        int extra;
        const char* written;
    };
    // Reading stops at the first thing that is not a field, and what follows stays 0: after "ff;"
    // the 5 of the equipment is not reached. Numbers out of range are pulled to the nearest end,
    // so long gun 9 becomes 4 and -3 becomes 0, and extra weapon 22 becomes 21, the last index of
    // a table of 22. Any carry number but 0 is true and is written back as 1.
    const SCase cases[] = {
        {nullptr, false, 0, 0, 0, 0, "0,0,0,0,0,0,0,0"},
        {"", false, 0, 0, 0, 0, "0,0,0,0,0,0,0,0"},
        {"1", true, 0, 0, 0, 0, "1,0,0,0,0,0,0,0"},
        {"1,9", true, 4, 0, 0, 0, "1,4,0,0,0,0,0,0"},
        {"0,0,zz", false, 0, 0, 0, 0, "0,0,0,0,0,0,0,0"},
        {"0,2,ff;0,0,0,0,0,5", false, 2, 0xff, 0, 0, "0,2,ff,0,0,0,0,0"},
        {"7,-3,1,0,0,0,0,180,22", true, 0, 1, 0x180, 21, "1,0,1,0,0,0,0,180,21"},
        {"0,0,0,0,0,0,0,0,-1", false, 0, 0, 0, 0, "0,0,0,0,0,0,0,0"},
        {"1,3,1200,0,0,0,0,0,8", true, 3, 0x1200, 0, 8, "1,3,1200,0,0,0,0,0,8"},
        {"0,0,ffffffffffffffff,0,0,0,0,0", false, 0, ~uint64_t(0), 0, 0, "0,0,ffffffffffffffff,0,0,0,0,0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        LoadoutFromText("1,1,1,1,1,1,1,1,1");  // what was there before is replaced
        LoadoutFromText(c.text);
        EXPECT_EQ(*LoadoutCarryBrassling(), c.carry);
        EXPECT_EQ(*LoadoutLongGun(), c.longGun);
        EXPECT_EQ(LoadoutUpgradeMask(0), c.upgrades0);
        EXPECT_EQ(LoadoutEquipmentMask(), c.equipment);
        EXPECT_EQ(*LoadoutExtraWeapon(), c.extra);
        EXPECT_EQ(Text(), c.written);
    }
    // The longest text fits a settings slot, and a short buffer is cut, never overrun.
    LoadoutFromText("1,4,ffffffffffffffff,ffffffffffffffff,ffffffffffffffff,ffffffffffffffff,ffffffffffffffff,ffffffffffffffff,21");
    // "1,4," is 4 characters, six masks of 16 digits with their commas are 102, and "21" is 2. The
    // masks come back whole, so bits that belong to no upgrade are kept.
    EXPECT_EQ(Text().size(), 108u);
    char small[10];
    // Filled with a letter so that a zero byte already lying there cannot pass for the terminator.
    // Of the 10 bytes, 9 hold text and the last ends it.
    SDL_memset(small, 'x', sizeof small);
    LoadoutToText(small, sizeof small);
    EXPECT_STREQ(small, "1,4,fffff");
}

TEST_F(Loadout, UpgradeRules)
{
    const int m4 = 3, sp12 = 1;
    Set(m4, "Scope type 1", true);
    EXPECT_TRUE(On(m4, "Rail mount")) << "the required part is fitted too";
    // The red dot sight and the scope exclude each other but both need the rail, so changing one
    // for the other must take the first off and leave the rail on.
    Set(m4, "Red dot sight", true);
    EXPECT_TRUE(On(m4, "Red dot sight"));
    EXPECT_TRUE(On(m4, "Rail mount"));
    EXPECT_FALSE(On(m4, "Scope type 1"));
    Set(m4, "Scope type 1", true);
    EXPECT_FALSE(On(m4, "Red dot sight"));
    Set(m4, "Red dot sight", true);
    // Taking off a required part takes off what stands on it. The scope went when the sight came
    // on, so the mask is then 0.
    Set(m4, "Rail mount", false);
    EXPECT_FALSE(On(m4, "Red dot sight"));
    EXPECT_EQ(LoadoutUpgradeMask(m4), 0u);

    // The silencer is still on from the pass before when the next name is set. Each pass therefore
    // runs the exclusion once in each direction, though only the silencer's side is checked here.
    for (const char* name : {"Flechette ammo", "12 gauge slugs", "Short barrel"}) {
        Set(sp12, name, true);
        Set(sp12, "Silencer type 1", true);
        EXPECT_FALSE(On(sp12, name));
        EXPECT_TRUE(On(sp12, "Silencer type 1"));
    }
    Set(sp12, "Flechette ammo", true);
    EXPECT_FALSE(On(sp12, "Silencer type 1")) << "the exclusion acts both ways";
    Set(sp12, "Short barrel", true);
    // The silencer is already off, taken out by the flechette ammo, so this call must change
    // nothing.
    Set(sp12, "Silencer type 1", false);
    EXPECT_TRUE(On(sp12, "Short barrel")) << "turning off touches nothing it does not need";

    // Entries 3 and 10 each give way to entry 6, the flak vest.
    for (int vest : {3, 10}) {
        LoadoutSetEquipment(vest, true);
        LoadoutSetEquipment(6, true);
        EXPECT_FALSE(LoadoutEquipmentOn(vest));
        EXPECT_TRUE(LoadoutEquipmentOn(6));
    }
    // Entry 6 carries bit 7, so the mask is 0x80 and not 0x40.
    EXPECT_EQ(LoadoutEquipmentMask(), uint64_t(1) << 7);
    LoadoutSetEquipment(6, false);
    EXPECT_EQ(LoadoutEquipmentMask(), 0u);
}

TEST_F(Loadout, AllOnKeepsTheLaterOfTwoConflicts)
{
    using S = std::set<std::string>;
    EXPECT_EQ(OffAfterAllOn(0), (S{"Low-velocity ammo", "Silencer type 1", "Long slide", "Red dot sight"}));
    EXPECT_EQ(OffAfterAllOn(1), (S{"Flechette ammo", "12 gauge slugs", "Short barrel"}));
    EXPECT_EQ(OffAfterAllOn(2), (S{"Low-velocity ammo", "Buttstock", "Silencer type 1"}));
    // "Scope type 1" is entry 13, the last of this row's 14, so it comes on after the red dot
    // sight and removes it.
    EXPECT_EQ(OffAfterAllOn(3), (S{"Low-velocity ammo", "Silencer type 1", "Double clip", "Red dot sight"}));
    EXPECT_EQ(OffAfterAllOn(4), (S{"Low-velocity ammo", "Double capacity clip", "Scope type 1", "Extra ammo (+1)", "Silencer type 1"}));
    LoadoutSetAllUpgrades(0, false);
    EXPECT_EQ(LoadoutUpgradeMask(0), 0u);

    LoadoutSetAllEquipment(true);
    std::vector<std::string> on;
    for (int i = 0; i < LoadoutEquipmentCount(); ++i)
        if (LoadoutEquipmentOn(i))
            on.push_back(LoadoutEquipmentName(i));
    // The names come in table order, so a vector is compared here. Eight of the eleven entries
    // stay on; the flak vest is among the three that gave way.
    EXPECT_EQ(on, (std::vector<std::string>{"Painkillers", "7x50 zoom binoculars", "Enhanced detonator", "Adrenaline",
                                            "Extra mine", "Cratt Schultz lockpick", "Foil-padded suitcase", "Flexible flak vest"}));
    LoadoutSetAllEquipment(false);
    EXPECT_EQ(LoadoutEquipmentMask(), 0u);
}

class LoadoutApply : public Loadout {
protected:
    void SetUp() override
    {
        Loadout::SetUp();
        // The campaign record works through two global pointers. Both are saved and turned to the
        // test's own objects before anything touches the record.
        m_pOldSys = g_pSysInterface;
        g_pSysInterface = &m_Sys;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        // Has to be set before a test calls Init, since the tests look up starting items right
        // after it.
        g_bAddDefaultWeapons = true;
    }
    void TearDown() override
    {
        // The store is emptied while the test's pointers are still in place, and they are put back
        // before m_Sys is destroyed with the fixture, so no global is left pointing at it.
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldStore;
        g_pSysInterface = m_pOldSys;
        Loadout::TearDown();
    }
    // The item types marked as packed, in the order the record walks them. That order is part of
    // what the tests compare.
    static std::vector<int> Packed(ZLevelLinking& linking)
    {
        std::vector<int> packed;
        sSuitcaseItem got{};
        for (bool ok = linking.GetFirstSuitcaseItem(got, true, false); ok; ok = linking.GetNextSuitcaseItem(got, false))
            packed.push_back(got.item_type);
        return packed;
    }
    kvntest::TestSysInterface m_Sys;
    ZSysInterface* m_pOldSys = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(LoadoutApply, IntoTheCampaignRecord)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    // The M4 already owns a bought upgrade; the Brassling gets the pair and a silencer.
    sSuitcaseItem m4{};
    ASSERT_GE(linking.GetAvailableItem(6, m4), 0);
    // Bit 30 is owned but not applied, which lets the test tell merging from replacing once the
    // loadout brings bit 40.
    m4.upgrades_available = uint64_t(1) << 30;
    m4.upgrade_mask = 0;
    linking.AddAvailableItem(m4, true);
    // Carry the Brassling, long gun 3 (the M4), 1200 for the Brassling (bits 9 and 12),
    // 10000000000 for the M4 (bit 40), equipment 184 and extra weapon 8, the MP5 with item type
    // 33.
    LoadoutFromText("1,3,1200,0,0,10000000000,0,184,8");
    ApplyLauncherLoadout(linking);

    // The M4, the item with the lockpicks, the pair that stands in for the single Brassling
    // because of bit 12, and the MP5.
    EXPECT_EQ(Packed(linking), (std::vector<int>{6, 1, 3, 33}));
    EXPECT_EQ(linking.Active().num_suitcase_items, 4) << "the count is that of the marks";
    sSuitcaseItem got{};
    ASSERT_GE(linking.GetAvailableItem(3, got), 0);
    EXPECT_EQ(got.upgrade_mask, 0x1200u);
    EXPECT_TRUE(got.in_suitcase);
    ASSERT_GE(linking.GetAvailableItem(2, got), 0);
    // The single pistol gets the same masks as the pair, although only the pair is packed.
    EXPECT_EQ(got.upgrade_mask, 0x1200u);
    EXPECT_EQ(got.upgrades_available & 0x1200u, 0x1200u);
    EXPECT_FALSE(got.in_suitcase) << "the single pistol stays out";
    ASSERT_GE(linking.GetAvailableItem(6, got), 0);
    EXPECT_EQ(got.upgrade_mask, uint64_t(1) << 40);
    // The applied mask is replaced, so bit 30 is not in it; the owned mask only gains bits.
    EXPECT_EQ(got.upgrades_available, (uint64_t(1) << 40) | (uint64_t(1) << 30)) << "merged with the owned mask";
    ASSERT_GE(linking.GetAvailableItem(33, got), 0);
    EXPECT_EQ(got.num_ammo, 0);
    EXPECT_EQ(got.upgrade_mask, 0u);
    // Equipment 0x184: improved lockpick (bit 2), flak vest (7), Cratt Schultz lockpick (8).
    ASSERT_GE(linking.GetAvailableItem(1, got), 0);
    // 0x184 is split over two items: bits 2 and 8 make 0x104 here, and bit 7 goes to item 174 as
    // 0x80.
    EXPECT_EQ(got.upgrade_mask, 0x104u);
    EXPECT_EQ(got.upgrades_available, 0x104u);
    ASSERT_GE(linking.GetAvailableItem(174, got), 0);
    EXPECT_EQ(got.upgrade_mask, 0x80u);
    EXPECT_FALSE(got.in_suitcase);
}

TEST_F(LoadoutApply, AbsentItemsAreSkipped)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    linking.RemoveAvailableItem(2);
    linking.RemoveAvailableItem(174);
    // A detonator entry made from a scene item has no mask chosen yet.
    linking.RemoveAvailableItem(9);
    linking.AddAvailableItemOfType(9, true);
    const int before = linking.Active().num_available_items;
    // Asks for the pair (bit 12) and for equipment 0x98, whose bit 7 belongs to the removed item
    // 174 and bit 4 to item 9.
    LoadoutFromText("1,0,1000,0,0,0,0,98");
    ApplyLauncherLoadout(linking);
    EXPECT_EQ(linking.Active().num_available_items, before) << "no weapon the player has not got";
    EXPECT_TRUE(Packed(linking).empty());
    sSuitcaseItem got{};
    // The pair is derived from the single pistol, so without item 2 there is no item 3 either.
    EXPECT_LT(linking.GetAvailableItem(3, got), 0);
    ASSERT_GE(linking.GetAvailableItem(9, got), 0);
    // Had the "none chosen" value been taken for a real mask, adding bit 4 to it would have left
    // all the low bits on.
    EXPECT_EQ(got.upgrade_mask, 0x10u) << "an item without a chosen mask gets just the equipment bit";
}

TEST_F(LoadoutApply, AllLowBitsMaskIsTheRecordsNoneChosen)
{
    // A row mask of exactly bits 0-31 is the campaign record's "none chosen" value: the record
    // cannot hold it as an applied mask, so the applied mask the campaign has stays, while the
    // owned mask still gets the bits.
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    sSuitcaseItem brassling{};
    ASSERT_GE(linking.GetAvailableItem(2, brassling), 0);
    // A mask that differs from both 0 and the loadout's value, so that a kept mask can be told
    // from a cleared or a replaced one.
    brassling.upgrade_mask = 0x4;
    brassling.upgrades_available = 0x4;
    linking.AddAvailableItem(brassling, true);
    LoadoutFromText("1,0,ffffffff,0,0,0,0,0");
    ApplyLauncherLoadout(linking);
    sSuitcaseItem got{};
    ASSERT_GE(linking.GetAvailableItem(2, got), 0);
    EXPECT_EQ(got.upgrade_mask, 0x4u);
    EXPECT_EQ(got.upgrades_available, 0xFFFFFFFFu);
    EXPECT_FALSE(got.in_suitcase) << "bit 12 is the pair, packed in its place";
}

}  // namespace
