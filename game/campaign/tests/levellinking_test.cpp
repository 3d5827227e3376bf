// The campaign record: its layout against Python's struct packing, the scene sequence from a
// fresh profile to the end of the campaign, the bounds a hand-edited "dataProfile" needs, the
// available items and the suitcase.
#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

class CampaignRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOldSys = g_pSysInterface;
        g_pSysInterface = &m_Sys;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        g_bAddDefaultWeapons = true;
    }
    void TearDown() override
    {
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldStore;
        g_pSysInterface = m_pOldSys;
    }
    // Python's verdict on the record against the fields (JSON text).
    static std::string Oracle(const sProfileHeader& record, const std::string& fields)
    {
        kvntest::SProcessOptions options;
        options.input = "{\"fields\": " + fields + ", \"hex\": \"" + Hex(&record, sizeof record) + "\"}";
        const kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("campaign/profilerecord.py"), "check"}, options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    std::vector<std::string> Sequence(ZLevelLinking& linking, int n)
    {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            const char* name = linking.GetNextSceneName();
            names.push_back(name ? name : "(null)");
        }
        return names;
    }

    kvntest::TestSysInterface m_Sys;
    ZSysInterface* m_pOldSys = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(CampaignRecord, LayoutIsPythonsStructLayout)
{
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/profilerecord.py"), "layout"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string expected = "{\"stat\": " + std::to_string(sizeof(sStatStruct)) +
                                 ", \"item\": " + std::to_string(sizeof(sSuitcaseItem)) +
                                 ", \"difficulty\": " + std::to_string(sizeof(sDifficultyRecord)) +
                                 ", \"profile\": " + std::to_string(sizeof(sProfileHeader)) + ", \"settings\": 164";
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    for (const auto& [name, offset] : std::vector<std::pair<std::string, size_t>>{
             {"\"available_items\": ", offsetof(sDifficultyRecord, available_items)},
             {"\"last_completed_level_stats\": ", offsetof(sDifficultyRecord, last_completed_level_stats)},
             {"\"button_config\": ", offsetof(sProfileHeader, button_config)},
             {"\"options\": ", offsetof(sProfileHeader, options)}})
        EXPECT_NE(r.out.find(name + std::to_string(offset)), std::string::npos) << name;
}

// A record built through the operations equals the one Python packs from the field values, and
// Python's reading of the program's bytes packs back to the same bytes.
TEST_F(CampaignRecord, RecordsBuiltByTheOperationsEqualPythonsPacking)
{
    ZLevelLinking linking;
    linking.Init(2, "Agent", true);
    linking.SetDifficulty(2);
    linking.SetCurrentLevel(1);
    sStatStruct stats{};
    stats.current_level = 1;
    stats.money = 1234;
    stats.target_killed_with[2] = -7;
    linking.SetStatistics(stats);
    linking.CompleteCurrentLevel();
    linking.IncMoney(-1000);
    linking.IncNotoriety(42);
    ASSERT_TRUE(linking.PutItemInSuitcase(38));
    linking.m_Profile.button_config[3] = {1, 77};

    std::string items;
    const int types[] = {2, 7, 5, 6, 4, 265, 266, 1, 174, 9, 267, 8, 38, 61, 51, 54, 300};
    const int ammo[] = {36, 10, 10, 10, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    std::string itemsOf;
    for (int i = 0; i < 17; ++i)
        itemsOf += std::string(i ? ", " : "") + "{\"item_type\": " + std::to_string(types[i]) +
                   ", \"num_ammo\": " + std::to_string(ammo[i]) + (types[i] == 38 ? ", \"in_suitcase\": true" : "") + "}";
    std::string untouched;
    for (int i = 0; i < 17; ++i)
        untouched += std::string(i ? ", " : "") + "{\"item_type\": " + std::to_string(types[i]) +
                     ", \"num_ammo\": " + std::to_string(ammo[i]) + "}";
    const std::string fresh = "{\"unlocked_levels_flags\": 2, \"current_level\": 0, \"next_scene_name_type\": 9, "
                              "\"money\": 75000, \"num_available_items\": 17, \"available_items\": [" + untouched + "]}";
    const std::string played =
        "{\"completed_levels_flags\": 2, \"unlocked_levels_flags\": 6, \"last_completed_level\": 1, "
        "\"current_level\": 2, \"num_stats\": 1, \"num_suitcase_items\": 1, \"num_available_items\": 17, "
        "\"money\": 74000, \"notoriety\": 42, \"next_scene_name_type\": 0, "
        "\"stats\": {\"1\": {\"current_level\": 1, \"money\": 1234, \"target_killed_with\": [0, 0, -7]}}, "
        "\"available_items\": [" + itemsOf + "]}";
    std::string buttons;
    for (int i = 0; i < 32; ++i)
        buttons += std::string(i ? ", " : "") + (i == 3 ? "{\"device\": 1, \"control_id\": 77}" : "{\"device\": -1, \"control_id\": -1}");
    const std::string fields = "{\"profile_name\": \"Agent\", \"difficulty\": 2, \"difficulties\": [" + fresh + ", " +
                               fresh + ", " + played + ", " + fresh + "], \"button_config\": [" + buttons + "]}";
    const std::string verdict = Oracle(linking.m_Profile, fields);
    EXPECT_NE(verdict.find("\"equal\": true"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("\"unpacked_equal\": true"), std::string::npos) << verdict;

    // The other way: Python's packing, read back through the global store by a new instance.
    kvntest::SProcessOptions options;
    options.input = "{\"fields\": " + fields + "}";
    const kvntest::SProcessResult packed =
        kvntest::RunPython({kvntest::FixturePath("campaign/profilerecord.py"), "pack"}, options);
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < packed.out.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(packed.out.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(bytes.size(), sizeof(sProfileHeader));
    g_GlobalCom.SetVal(ZLevelLinking::kStoreName, reinterpret_cast<const int*>(bytes.data()), uint32_t(bytes.size() / 4));
    ZLevelLinking next;
    EXPECT_EQ(std::memcmp(&next.m_Profile, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(next.GetMoney(), 74000);
    sStatStruct back{};
    ASSERT_TRUE(next.GetStatistics("M01", back));
    EXPECT_EQ(back.money, 1234u);
}

// The scene sequence from a fresh profile, one row per road through it.
TEST_F(CampaignRecord, SceneSequence)
{
    struct SCase {
        const char* what;
        int level;         // the level completed first (-2: none, a fresh profile)
        const char* tag;   // "BuildTag", or null
        bool noBriefing;
        int start;         // SetCurrentLevel before the sequence (-2: none)
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {"fresh", -2, nullptr, false, -2, {"M00/M00_Intro", "M00/M00_MAIN"}},
        {"M00 done", 0, nullptr, false, -2, {"M00/M00_News", "M01/M01_Premission", "M01/M01_MAIN"}},
        {"M01 done", 1, nullptr, false, -2,
         {"M01/M01_postmission", "M01/M01_News", "M03/M03_Premission", "M03/M03_MAIN"}},
        {"M13 done", 12, nullptr, false, -2, {"TeskerAshentally", "M01/M01_briefing", "M01/M01_MAIN"}},
        {"NoBriefing", -2, nullptr, true, 3, {"M04/M04_MAIN"}},
        {"demo M00 done", 0, "Demo", false, -2, {"M00/M00_News", "M01/M01_Premission"}},
        // Tagged, the tutorial's end enters the sequence past its newspaper.
        {"tagged M00 done", 0, "Retail", false, -2, {"M01/M01_Premission", "M01/M01_MAIN"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_GlobalCom.Clear();
        if (c.tag)
            m_Sys.SetOption("BuildTag", c.tag);
        if (c.noBriefing)
            m_Sys.SetOption("NoBriefing", "1");
        ZLevelLinking linking;
        linking.Init(1, "Agent", true);
        if (c.level >= 0) {
            linking.SetCurrentLevel(c.level);
            linking.CompleteCurrentLevel();
        }
        if (c.start >= 0)
            linking.SetCurrentLevel(c.start);
        EXPECT_EQ(Sequence(linking, int(c.expected.size())), c.expected);
        if (c.level == 0) {
            // The tutorial: completed and the hideout next, except in the demo.
            const bool demo = c.tag && std::strcmp(c.tag, "Demo") == 0;
            EXPECT_EQ(linking.m_Profile.training_completed != 0, !demo);
            EXPECT_EQ(linking.GetNextSceneHideout(true), !demo);
            EXPECT_FALSE(linking.GetNextSceneHideout(false));
            EXPECT_EQ(linking.GetCurrentLevelNum(), 1);
            EXPECT_TRUE(linking.IsCompleted(0) == !demo);
        }
        if (c.level == 1)
            EXPECT_EQ(linking.Active().unlocked_levels_flags, 2u | 4u);
        if (c.level == 12)
            EXPECT_EQ(linking.GetCurrentLevelNum(), 1);
        m_Sys.RemoveOption("BuildTag");
        m_Sys.RemoveOption("NoBriefing");
    }
    // Statistics numbers follow the tag: level 1 keeps its statistics in entry 1, tagged in 0.
    EXPECT_EQ(ZLevelLinking::LevelNumToStatNum(1), 1);
    m_Sys.SetOption("BuildTag", "Retail");
    EXPECT_EQ(ZLevelLinking::LevelNumToStatNum(1), 0);
    EXPECT_FALSE(ZLevelLinking::IsStatGiving(0));
    m_Sys.RemoveOption("BuildTag");
}

// A profile edited by hand: levels outside the table give no names and change nothing.
TEST_F(CampaignRecord, LevelsOutsideTheTableAreRefused)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    for (int bad : {-1, 13, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        linking.Active().current_level = bad;
        linking.Active().last_completed_level = bad;
        linking.Active().next_scene_name_type = 9;
        EXPECT_EQ(linking.GetCurrentLevelName(), nullptr);
        for (int i = 0; i < 6; ++i)
            EXPECT_STREQ(linking.GetNextSceneName(), "");
        const sDifficultyRecord before = linking.Active();
        linking.CompleteCurrentLevel();
        linking.IncNumOfSaves();
        linking.BuyIntel(3);
        EXPECT_FALSE(linking.IsIntelBought(0));
        EXPECT_EQ(std::memcmp(&before, &linking.Active(), sizeof before), 0);
        EXPECT_EQ(linking.SetCurrentLevel(bad), -1);
        const char* next = linking.GetNextLevelName(false);
        EXPECT_STREQ(next ? next : "(null)", bad >= 0 ? "(null)" : "M01");
        sStatStruct s{};
        s.current_level = uint32_t(bad);
        linking.SetStatistics(s);
        EXPECT_EQ(linking.Active().num_stats, 0);
    }
    // An item count beyond the list is taken as the full list.
    linking.Active().num_available_items = 200;
    linking.RemoveAvailableItem(2);
    EXPECT_EQ(linking.Active().num_available_items, 63);
    EXPECT_EQ(linking.Active().available_items[0].item_type, 7);
    EXPECT_FALSE(linking.IsCompleted("M99"));
    EXPECT_FALSE(linking.IsCompleted(nullptr));
    EXPECT_EQ(ZLevelLinking::LevelNameToNum("m04"), 3);
    // A difficulty outside 0 to 3 uses rookie's record instead of reading past the four.
    linking.m_Profile.difficulty = 9;
    EXPECT_EQ(&linking.Active(), &linking.m_Profile.difficulties[0]);
    EXPECT_EQ(linking.GetNumOfSaveGamesAllowed(), -1);
}

TEST_F(CampaignRecord, MoneyNotorietySavesAndNames)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    linking.Active().money = 50;
    linking.IncMoney(-100);
    EXPECT_EQ(linking.GetMoney(), 0);
    linking.IncNotoriety(500);
    EXPECT_EQ(linking.GetNotoriety(), 100);
    linking.IncNotoriety(-2147483647);
    EXPECT_EQ(linking.GetNotoriety(), 0);
    for (const auto& [d, allowed] : std::vector<std::pair<int, int>>{{0, -1}, {1, 7}, {2, 3}, {3, 0}}) {
        linking.SetDifficulty(d);
        EXPECT_EQ(linking.GetNumOfSaveGamesAllowed(), allowed);
    }
    linking.SetDifficulty(1);
    // Saves are counted where the level's statistics are kept.
    linking.SetCurrentLevel(3);
    linking.IncNumOfSaves();
    EXPECT_EQ(linking.Active().stats[ZLevelLinking::LevelNumToStatNum(3)].num_saves, 1u);
    EXPECT_EQ(linking.Active().stats[3].num_saves, 1u) << "untagged: the level number";
    // A tagged build keeps level 3's statistics in entry 2.
    m_Sys.SetOption("BuildTag", "Retail");
    linking.IncNumOfSaves();
    EXPECT_EQ(linking.Active().stats[2].num_saves, 1u);
    EXPECT_EQ(linking.Active().stats[3].num_saves, 1u) << "the untagged entry is not counted again";
    m_Sys.RemoveOption("BuildTag");
    const std::string longName(100, 'n');
    linking.m_Profile.SetName(longName.c_str());
    EXPECT_EQ(std::strlen(linking.m_Profile.profile_name), 63u);
    EXPECT_TRUE(linking.IsGameInProgress());
    linking.m_Profile.SetName("singlescenerun");
    EXPECT_FALSE(linking.IsGameInProgress());
}

// Every change is in the global store, and the next instance continues from it.
TEST_F(CampaignRecord, TheStoreCarriesTheRecordToTheNextInstance)
{
    {
        ZLevelLinking linking;
        linking.Init(3, "Carried", true);
        linking.SetDifficulty(3);
        linking.SetCurrentLevel("M05");
    }
    ZLevelLinking next;
    EXPECT_STREQ(next.m_Profile.profile_name, "Carried");
    EXPECT_EQ(next.GetDifficulty(), 3);
    EXPECT_STREQ(next.GetCurrentLevelName(), "M05");
    // Defaults are added on the first construction of a run only.
    EXPECT_EQ(next.Active().num_available_items, 17);
}

TEST_F(CampaignRecord, SuitcaseAndAvailableItems)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    const int order[] = {2, 7, 5, 6, 4, 265, 266, 1, 174, 9, 267, 8, 38, 61, 51, 54, 300};
    for (int d = 0; d < 4; ++d) {
        const sDifficultyRecord& r = linking.m_Profile.difficulties[d];
        ASSERT_EQ(r.num_available_items, 17) << d;
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(r.available_items[i].item_type, order[i]) << d << " " << i;
            EXPECT_FALSE(r.available_items[i].in_suitcase);
        }
        EXPECT_EQ(r.available_items[0].num_ammo, 36);
        EXPECT_EQ(r.num_suitcase_items, 0);
    }
    // A double put counts once; a kept item gets its ammunition, a 0xFFFFFFFF mask keeps the mask.
    EXPECT_TRUE(linking.PutItemInSuitcase(2));
    EXPECT_TRUE(linking.PutItemInSuitcase(2));
    EXPECT_EQ(linking.Active().num_suitcase_items, 1);
    sSuitcaseItem item{};
    item.item_type = 2;
    item.num_ammo = 99;
    item.upgrade_mask = 0x600;
    item.in_suitcase = true;
    EXPECT_TRUE(linking.AddAvailableItem(item, false));
    item.upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
    item.num_ammo = 5;
    EXPECT_TRUE(linking.AddAvailableItem(item, true));
    sSuitcaseItem got{};
    EXPECT_EQ(linking.GetAvailableItem(2, got), 0);
    EXPECT_EQ(got.upgrade_mask, 0x600u);
    EXPECT_EQ(got.num_ammo, 5);
    EXPECT_EQ(linking.Active().num_suitcase_items, 1);
    EXPECT_FALSE(linking.GetSuitcaseItem(7, got)) << "available but not packed";
    // A record of a kept entry packs or unpacks it: the flag and the count move together.
    sSuitcaseItem seven{};
    seven.item_type = 7;
    seven.upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
    seven.in_suitcase = true;
    EXPECT_TRUE(linking.AddAvailableItem(seven, false));
    EXPECT_TRUE(linking.GetSuitcaseItem(7, got));
    EXPECT_EQ(linking.Active().num_suitcase_items, 2);
    seven.in_suitcase = false;
    EXPECT_TRUE(linking.AddAvailableItem(seven, false));
    EXPECT_FALSE(linking.GetSuitcaseItem(7, got));
    EXPECT_EQ(linking.Active().num_suitcase_items, 1);
    EXPECT_FALSE(linking.PutItemInSuitcase(999));
    for (const auto& [type, allowed] : std::vector<std::pair<int, bool>>{
             {10, false}, {11, true}, {28, false}, {29, true}, {36, true}, {37, false}, {0, false}})
        EXPECT_EQ(ZLevelLinking::IsItemAllowedAvailable(type), allowed) << type;
    // Removing a packed entry takes it out of the suitcase count too.
    linking.RemoveAvailableItem(2);
    EXPECT_EQ(linking.Active().num_available_items, 16);
    EXPECT_EQ(linking.Active().num_suitcase_items, 0);
    EXPECT_EQ(linking.Active().available_items[0].item_type, 7);
    // Iteration over the packed entries, then the clearing.
    linking.PutItemInSuitcase(38);
    linking.PutItemInSuitcase(300);
    std::vector<int> packed;
    for (bool ok = linking.GetFirstSuitcaseItem(got, true, false); ok; ok = linking.GetNextSuitcaseItem(got, false))
        packed.push_back(got.item_type);
    EXPECT_EQ(packed, (std::vector<int>{38, 300}));
    linking.ClearSuitcase();
    EXPECT_EQ(linking.Active().num_suitcase_items, 0);
    EXPECT_FALSE(linking.GetFirstSuitcaseItem(got, true, false));
    // A full list refuses more, and changes nothing, also for an entry already in it.
    linking.Active().num_available_items = 64;
    item.item_type = 500;
    EXPECT_FALSE(linking.AddAvailableItem(item, true));
    EXPECT_FALSE(linking.AddAvailableItemOfType(501, true));
    sSuitcaseItem first{};
    ASSERT_TRUE(linking.GetAvailableItemAt(0, first));
    sSuitcaseItem changed = first;
    changed.num_ammo = first.num_ammo + 5;
    changed.upgrade_mask = 7;
    changed.upgrades_available = 7;
    EXPECT_FALSE(linking.AddAvailableItem(changed, true));
    sSuitcaseItem after{};
    linking.GetAvailableItemAt(0, after);
    EXPECT_EQ(after.num_ammo, first.num_ammo);
    EXPECT_EQ(after.upgrade_mask, first.upgrade_mask);
    EXPECT_EQ(after.upgrades_available, first.upgrades_available);
}

// A weapon brought back from a mission (handed over by kind) leaves the suitcase: the count and
// the packed entries the walk finds stay one and the same, however often it comes back.
// A packed item handed back by kind stays packed; the packed count goes down by one for each
// return but never below zero, however often the items come back and when the suitcase is then
// cleared.
TEST_F(CampaignRecord, AnItemHandedBackByKindStaysPackedAndTheCountNeverGoesBelowZero)
{
    ZLevelLinking linking;
    linking.Init(1, "Agent", true);
    linking.PutItemInSuitcase(2);
    linking.PutItemInSuitcase(7);
    auto packed = [&linking] {
        int n = 0;
        sSuitcaseItem got{};
        for (bool ok = linking.GetFirstSuitcaseItem(got, true, false); ok; ok = linking.GetNextSuitcaseItem(got, false))
            ++n;
        return n;
    };
    ASSERT_EQ(packed(), 2);
    ASSERT_EQ(linking.Active().num_suitcase_items, 2);
    const int counts[] = {1, 0, 0};
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(linking.AddAvailableItemOfType(2, true));
        EXPECT_EQ(linking.Active().num_suitcase_items, counts[round]) << round;
        sSuitcaseItem entry{};
        EXPECT_TRUE(linking.GetSuitcaseItem(2, entry)) << "still packed, round " << round;
        EXPECT_EQ(entry.in_suitcase, 1) << round;
    }
    EXPECT_EQ(packed(), 2);
    linking.ClearSuitcase();
    EXPECT_EQ(linking.Active().num_suitcase_items, 0);
    EXPECT_EQ(packed(), 0);
    linking.PutItemInSuitcase(7);
    EXPECT_EQ(linking.Active().num_suitcase_items, 1) << "packing counts from zero again";
}

}  // namespace
