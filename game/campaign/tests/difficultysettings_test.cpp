// The difficulty settings: the defaults, the settings file read over them, and the standard
// equipment packed at a mission's start.
#include "engine/foundation/globalcom.h"
#include "game/campaign/difficultysettings.h"
#include "game/campaign/tk3gamedata.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {

// Each element names a setting and each attribute a difficulty, stored in the order Rookie 0,
// Normal 1, Expert 2, Professional 3. The elements cover a full row, rows with difficulties left
// out, an unknown name, flags in several spellings, and numbers with extra or no digits.
constexpr const char kFile[] = R"(<?xml version="1.0"?>
<DifficultySettings>
  <TeskerHitpoints Rookie="120" Normal="90" Expert="70" Professional="40"/>
  <MoneyMultiplier Rookie="0.5" Professional="2.25"/>
  <AimSpeed Professional="0.35"/>
  <AutoAim Rookie="true" Normal="True" Expert="1"/>
  <HeadshotsAgainstTesker Professional="true"/>
  <Unknown Rookie="7"/>
  <StandDownTime Rookie="  +12.5xyz" Normal="abc"/>
</DifficultySettings>
)";

// Checks the records against kFile read over the defaults. It is shared by the tests that load the
// file once, load a second file after it, or load it under another locale, and all of them must
// give the same values.
void ExpectFile(const ZTK3DifficultySettings& s)
{
    // A fresh record carries the default values through its member initialisers, so it serves as
    // the reference for whatever the file leaves out.
    const sDifficultySettings defaults{};
    EXPECT_EQ(s.m_aSettings[0].TeskerHitpoints, 120);
    EXPECT_EQ(s.m_aSettings[3].TeskerHitpoints, 40);
    EXPECT_FLOAT_EQ(s.m_aSettings[0].MoneyMultiplier, 0.5f);
    // The file gives this setting for Rookie and Professional only, so Normal still has the
    // default of 1.0.
    EXPECT_FLOAT_EQ(s.m_aSettings[1].MoneyMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(s.m_aSettings[3].MoneyMultiplier, 2.25f);
    // Only "Professional" is named: the other three keep the default.
    for (int d = 0; d < 3; ++d)
        EXPECT_FLOAT_EQ(s.m_aSettings[d].AimSpeed, defaults.AimSpeed) << d;
    EXPECT_FLOAT_EQ(s.m_aSettings[3].AimSpeed, 0.35f);
    // Only the exact text "true" is true.
    EXPECT_TRUE(s.m_aSettings[0].AutoAim);
    EXPECT_FALSE(s.m_aSettings[1].AutoAim);
    EXPECT_FALSE(s.m_aSettings[2].AutoAim);
    EXPECT_TRUE(s.m_aSettings[3].HeadshotsAgainstTesker);
    EXPECT_TRUE(s.m_aSettings[3].PlayerHeadHitsCount);
    // Numbers read as the C conversions read them: the leading number, else 0.
    EXPECT_FLOAT_EQ(s.m_aSettings[0].StandDownTime, 12.5f);
    // "abc" overwrites the default of 20 with 0: an attribute that is present but unreadable does
    // not count as missing. For Rookie the leading spaces and the plus sign are skipped, and
    // reading stops at the x, which leaves 12.5.
    EXPECT_FLOAT_EQ(s.m_aSettings[1].StandDownTime, 0.0f);
    for (const sDifficultySettings& r : s.m_aSettings)
        for (uint32_t word : r.m_Reserved)
            EXPECT_EQ(word, 0u);
}

TEST(DifficultySettings, DefaultsWithoutAFile)
{
    ZTK3DifficultySettings settings;
    EXPECT_FALSE(settings.m_bLoaded);
    EXPECT_FALSE(settings.LoadSettings()) << "no file system, no file";
    // The flag records that a load was attempted, not that a file was found. The return value
    // tells the two apart.
    EXPECT_TRUE(settings.m_bLoaded);
    for (int d = 0; d < 4; ++d) {
        const sDifficultySettings r = settings.GetDifficultySettings(d);
        EXPECT_EQ(r.TeskerHitpoints, 60);
        EXPECT_EQ(r.PlayerStartHealth, 60);
        EXPECT_FLOAT_EQ(r.MoneyMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(r.MaxMoneyMultiplier, 2.0f);
        EXPECT_FLOAT_EQ(r.StandDownTime, 20.0f);
        EXPECT_FLOAT_EQ(r.ActorAlertFOV, 120.0f);
        EXPECT_EQ(r.GuardHitpoints, 50);
    }
    // The words as the scripts read them: word 29 the player's hit points (from 1), the second
    // byte of word 33 the head-shot flag, word 34 the money multiplier.
    sDifficultySettings r;
    r.HeadshotsAgainstTesker = true;
    // The assertion ties the record to 41 words, 164 bytes, so a field added or resized stops the
    // build before scripts read the wrong word. Scripts count words from 1 and this array from 0,
    // so their word 29 is words[28].
    uint32_t words[41];
    static_assert(sizeof words == sizeof r);
    std::memcpy(words, &r, sizeof r);
    EXPECT_EQ(words[28], 60u);
    // The flag is the word's second byte in memory, which a little-endian machine reads as bits 8
    // to 15.
    EXPECT_EQ((words[32] >> 8) & 0xFF, 1u);
    float money;
    std::memcpy(&money, &words[33], 4);
    EXPECT_FLOAT_EQ(money, 1.0f);
    EXPECT_EQ(settings.GetDifficultySettings(7).TeskerHitpoints, 60) << "an unknown difficulty reads rookie's";
}

TEST(DifficultySettings, TheFileOverwritesWhatItNamesAndASecondLoadKeepsTheRest)
{
    ZTK3DifficultySettings settings;
    ASSERT_TRUE(settings.LoadSettingsText(kFile, sizeof kFile - 1));
    ExpectFile(settings);
    // The second file lost every element but one: the rest keeps the first load's values.
    const char second[] = "<DifficultySettings><GuardHitpoints Expert=\"80\"/></DifficultySettings>";
    // LoadSettingsText does not go back to the defaults first. Values from an earlier load stay
    // until a file names them again or SetDefaultValues is called.
    ASSERT_TRUE(settings.LoadSettingsText(second, sizeof second - 1));
    ExpectFile(settings);
    EXPECT_EQ(settings.m_aSettings[2].GuardHitpoints, 80);
    // A damaged file is read as far as the reader gets.
    const char broken[] = "<DifficultySettings><CivilianHitpoints Normal=\"33\"/><Target";
    // The text breaks off inside its second element. The call returns false, yet the 33 from the
    // complete first element has been stored, so false does not mean that the settings are
    // unchanged.
    EXPECT_FALSE(settings.LoadSettingsText(broken, sizeof broken - 1));
    EXPECT_EQ(settings.m_aSettings[1].CivilianHitpoints, 33);
    settings.SetDefaultValues();
    EXPECT_EQ(settings.m_aSettings[0].TeskerHitpoints, 60);
}

// Each number read against the C library's own conversion in the "C" locale.
TEST(DifficultySettings, NumbersReadAsTheCConversionsReadThem)
{
    struct SCase {
        const char* text;
        bool outOfRange;  // the C conversion gives infinity; the reader gives 0
    };
    // The string that setlocale returns may be overwritten by the next call to it, so the name is
    // copied before the locale is changed.
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = was ? was : "C";
    std::setlocale(LC_NUMERIC, "C");
    for (const SCase& c : {SCase{"0x10", false}, SCase{"0X1.8p1", false}, SCase{"-0x10", false},
                           SCase{"0x.8", false}, SCase{"0x", false}, SCase{"0xg", false}, SCase{" +2.5", false},
                           SCase{"-", false}, SCase{"1,5", false}, SCase{"-2.5e1x", false}, SCase{"inf", false},
                           SCase{"1e999", true}, SCase{"abc", false}}) {
        // The same text goes into a float setting and an integer setting, since the two
        // conversions differ: "0x10" is 16 as a float but 0 as an integer, and "-2.5e1x" is -25
        // and -2.
        const std::string file =
            std::string("<DifficultySettings><StandDownTime Rookie=\"") + c.text +
            "\"/><GuardHitpoints Rookie=\"" + c.text + "\"/></DifficultySettings>";
        ZTK3DifficultySettings settings;
        ASSERT_TRUE(settings.LoadSettingsText(file.c_str(), file.size())) << c.text;
        // Only a number too large for the conversion is turned into 0. The text "inf" is not
        // marked as out of range, so it is expected to read as infinity, just as strtod reads it.
        const float expected = c.outOfRange ? 0.0f : float(std::strtod(c.text, nullptr));
        EXPECT_EQ(settings.m_aSettings[0].StandDownTime, expected) << c.text;
        EXPECT_EQ(settings.m_aSettings[0].GuardHitpoints, std::atoi(c.text)) << c.text;
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// Turns four records that lie next to each other into hex digits, high half of each byte first.
// The pointer must lead to all four, because 4 * 164 = 656 bytes are read from it, giving 1312
// digits.
std::string SettingsHex(const sDifficultySettings* records)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(records);
    for (size_t i = 0; i < 4 * sizeof(sDifficultySettings); ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Python's reading of the four records against the defaults with `file` read over them.
std::string SettingsVerdict(const sDifficultySettings* records, const std::string& file)
{
    kvntest::SProcessOptions options;
    // The script gets the hex digits on the first line and the settings file as the rest of its
    // input. An empty file therefore asks for a comparison with the plain defaults.
    options.input = SettingsHex(records) + "\n" + file;
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/profilerecord.py"), "settingscheck"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// The program's records read field by field in Python's struct layout, and Python's packing read
// by the program's field names; both from the defaults and from a file naming every field.
TEST(DifficultySettings, TheRecordsArePythonsStructPackingByteForByte)
{
    // The defaults, and the mods' copy of each record.
    ZTK3DifficultySettings defaults;
    std::string verdict = SettingsVerdict(defaults.m_aSettings, "");
    EXPECT_NE(verdict.find("\"equal\": true"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("\"wrong\": []"), std::string::npos) << verdict;
    sDifficultySettings copies[4];
    for (int d = 0; d < 4; ++d)
        copies[d] = defaults.GetDifficultySettings(d);
    // The comparison covers whole records, reserved words included, so the copies handed out must
    // match the stored ones in every byte and not only in the named fields.
    EXPECT_EQ(std::memcmp(copies, defaults.m_aSettings, sizeof copies), 0);

    // A file giving most fields of most difficulties a value of their own.
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("campaign/profilerecord.py"), "settingsfile"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The script prints the packed records as one line of hex and then the settings file they were
    // made from. Everything after the first line break is the file.
    const size_t line = made.out.find('\n');
    ASSERT_NE(line, std::string::npos);
    const std::string packed = made.out.substr(0, line);
    const std::string file = made.out.substr(line + 1);
    ASSERT_EQ(packed.size(), 2 * 4 * sizeof(sDifficultySettings));
    ZTK3DifficultySettings settings;
    ASSERT_TRUE(settings.LoadSettingsText(file.data(), file.size()));
    verdict = SettingsVerdict(settings.m_aSettings, file);
    EXPECT_NE(verdict.find("\"equal\": true"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("\"wrong\": []"), std::string::npos) << verdict;
    // Goes further than the script's verdict: the digits must be identical, so a difference in
    // bytes that belong to no named field fails as well.
    EXPECT_EQ(SettingsHex(settings.m_aSettings), packed);

    // Python's bytes read through the program's field names: field k of difficulty d holds what
    // the file gives it (k * 1.5 + d * 0.125, 0.1 more for every seventh from the fourth; integers
    // k * 100 + d, negative for professional; flags true for "true" only), or its default where
    // the file leaves it out ((k + d) % 5 == 0).
    sDifficultySettings read[4];
    for (size_t i = 0; i < sizeof read; ++i)
        reinterpret_cast<unsigned char*>(read)[i] =
            static_cast<unsigned char>(std::stoi(packed.substr(2 * i, 2), nullptr, 16));
    struct SField {
        const char* name;
        size_t offset;
        int kind;  // 0 float, 1 int32, 2 flag
    };
// Takes a field's name, offset and kind from the struct itself, so these follow the struct when it
// changes. A type that is neither float nor bool gets kind 1 and is read as a 32-bit integer.
#define KVN_SETTING(n)                                                                                              \
    SField{#n, offsetof(sDifficultySettings, n),                                                                    \
           std::is_same_v<decltype(sDifficultySettings::n), float> ? 0                                              \
           : std::is_same_v<decltype(sDifficultySettings::n), bool> ? 2                                             \
                                                                    : 1}
    // The position in this list is the k of the formulas above, and the script numbers the fields
    // in the same way. Moving an entry changes the value expected of it even though the struct is
    // unchanged.
    const SField fields[] = {
        KVN_SETTING(StandDownTime), KVN_SETTING(FollowTrailTime), KVN_SETTING(HuntTargetTrackTime),
        KVN_SETTING(SeeThroughDisguiseDistance), KVN_SETTING(SeeThroughDisguiseSpeed),
        KVN_SETTING(ForgetDisguiseSpeed), KVN_SETTING(RunSuspiciousRange), KVN_SETTING(AccuracyModifier),
        KVN_SETTING(BurstLength), KVN_SETTING(ROFMultiplier), KVN_SETTING(AimSpeed), KVN_SETTING(DrawSpeedMultiplier),
        KVN_SETTING(ShotHearingRange), KVN_SETTING(ScreamHearingRange), KVN_SETTING(CheckFootstepsBehindRange),
        KVN_SETTING(ActorRelaxedVisionRange), KVN_SETTING(ActorRelaxedFOV), KVN_SETTING(ActorAlertVisionRange),
        KVN_SETTING(ActorAlertFOV), KVN_SETTING(FallingDamageMultiplier), KVN_SETTING(UseCoverPercentage),
        KVN_SETTING(BleedToDeathTime), KVN_SETTING(CivilianAttackTKPercentage), KVN_SETTING(CivilianHideTime),
        KVN_SETTING(LockPickTimeMultiplier), KVN_SETTING(FriskIntrusionDecayTime),
        KVN_SETTING(SmallWeaponVisibleMultiplierCivilian), KVN_SETTING(SmallWeaponVisibleMultiplierGuard),
        KVN_SETTING(TeskerHitpoints), KVN_SETTING(GuardHitpoints), KVN_SETTING(CivilianHitpoints),
        KVN_SETTING(TargetHitpoints), KVN_SETTING(AutoAim), KVN_SETTING(HeadshotsAgainstTesker),
        KVN_SETTING(MoneyMultiplier), KVN_SETTING(MaxMoneyMultiplier),
    };
#undef KVN_SETTING
    static_assert(std::size(fields) == 36);
    const sDifficultySettings fresh{};
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 36; ++k) {
            const SField& f = fields[k];
            const auto* at = reinterpret_cast<const unsigned char*>(&read[d]) + f.offset;
            const auto* initial = reinterpret_cast<const unsigned char*>(&fresh) + f.offset;
            // Field 5 is left out for Rookie because 5 + 0 divides by 5, and field 4 for Normal
            // because 4 + 1 does. Those fields must hold the default.
            const bool named = (k + d) % 5 != 0;
            if (f.kind == 0) {
                float got, def;
                std::memcpy(&got, at, 4);
                std::memcpy(&def, initial, 4);
                // AimSpeed is field 10, and 10 % 7 is 3, so Professional gets 15 + 0.375 + 0.1 =
                // 15.475. The sum is made in double and narrowed once at the end, since the
                // comparison with the stored float is exact.
                const float want = named ? float(k * 1.5 + d * 0.125 + (k % 7 == 3 ? 0.1 : 0.0)) : def;
                EXPECT_EQ(got, want) << f.name << " " << d;
            } else if (f.kind == 1) {
                int32_t got, def;
                std::memcpy(&got, at, 4);
                std::memcpy(&def, initial, 4);
                // TeskerHitpoints is field 28. Professional gets -(2800 + 3) = -2803, while Expert
                // is left out because 28 + 2 divides by 5, and so keeps 60.
                EXPECT_EQ(got, named ? (k * 100 + d) * (d == 3 ? -1 : 1) : def) << f.name << " " << d;
            } else {
                // AutoAim is field 32: Rookie's sum of 32 divides by 4 but not by 5, so the flag
                // is set, while Normal's 33 leaves it clear. A flag the file leaves out is
                // expected to be 0.
                EXPECT_EQ(*at, named && (k + d) % 4 == 0 ? 1 : 0) << f.name << " " << d;
            }
        }
    for (const sDifficultySettings& r : read)
        for (uint32_t word : r.m_Reserved)
            EXPECT_EQ(word, 0u);
}

// Numbers use "." whatever the process's numeric locale says.
TEST(DifficultySettings, ACommaDecimalLocaleReadsTheSame)
{
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = was ? was : "C";
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    if (!found)
        GTEST_SKIP() << "no comma-decimal locale installed";
    ZTK3DifficultySettings settings;
    ASSERT_TRUE(settings.LoadSettingsText(kFile, sizeof kFile - 1));
    ExpectFile(settings);
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// Installs a system interface of its own, because one test sets the BuildTag option on it, and
// uses the real global store, emptied before and after each test so that nothing carries over.
class DefaultWeapons : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOldSys = g_pSysInterface;
        g_pSysInterface = &m_Sys;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
    }
    void TearDown() override
    {
        g_GlobalCom.Clear();
        g_pGlobalCom = m_pOldStore;
        g_pSysInterface = m_pOldSys;
    }
    // Lists the item types in the order in which the suitcase hands them out. The tests compare
    // whole lists, so both the contents and the order of packing count.
    std::vector<int> Packed(ZLevelLinking& linking)
    {
        std::vector<int> types;
        sSuitcaseItem item;
        for (bool ok = linking.GetFirstSuitcaseItem(item, true, false); ok; ok = linking.GetNextSuitcaseItem(item, false))
            types.push_back(item.item_type);
        return types;
    }
    kvntest::TestSysInterface m_Sys;
    ZSysInterface* m_pOldSys = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(DefaultWeapons, PackedByLevel)
{
    ZTK3GameData game;
    ZLevelLinking& linking = game.m_LevelLinking;
    linking.Init(1, "Agent", true);
    linking.SetCurrentLevel(0);
    game.GiveDefaultWeapons();
    EXPECT_EQ(Packed(linking), (std::vector<int>{266, 38, 300})) << "M00: fibre wire, binoculars and coin only";

    // Packing adds to what is already in the suitcase, so it is emptied before the next level is
    // tried.
    linking.ClearSuitcase();
    // Level numbers and mission names do not run in step: number 0 is M00, but number 12 is M13.
    linking.SetCurrentLevel(12);
    game.GiveDefaultWeapons();
    EXPECT_TRUE(Packed(linking).empty()) << "M13 outside the hideout";

    // Another level packs the syringes and explosives too, and the upgraded gadgets.
    linking.ClearSuitcase();
    linking.SetCurrentLevel(3);
    sSuitcaseItem vest;
    // The item is filled in as a copy, and a negative result means that there is none. The changed
    // mask takes effect only when the copy is handed back through AddAvailableItem.
    ASSERT_GE(linking.GetAvailableItem(174, vest), 0);
    vest.upgrade_mask = 0x8;
    linking.AddAvailableItem(vest, true);
    game.GiveDefaultWeapons();
    EXPECT_EQ(Packed(linking), (std::vector<int>{266, 174, 9, 8, 38, 51, 54, 300}));
}

// The silenced fields follow the packed custom weapons' masks & 0x600, in the statistics entry
// of the level's statistics number.
TEST_F(DefaultWeapons, SilencedCustomWeaponsAreNotedInTheLevelsStatistics)
{
    ZTK3GameData game;
    ZLevelLinking& linking = game.m_LevelLinking;
    linking.Init(1, "Agent", true);
    linking.SetCurrentLevel(4);
    struct SCase {
        int type;
        uint64_t mask;
        bool packed;
    };
    // 0x600 covers the two bits 0x200 and 0x400, and either one is enough. Type 5 has both bits
    // but is not packed, and type 6 is packed but has only 0x100, which gives 0 under the mask, so
    // neither may be noted.
    for (const SCase& c : {SCase{2, 0x200, true}, SCase{4, 0x400, true}, SCase{5, 0x600, false}, SCase{6, 0x100, true},
                           SCase{7, 0x400, true}}) {
        sSuitcaseItem item;
        ASSERT_GE(linking.GetAvailableItem(c.type, item), 0);
        item.upgrade_mask = c.mask;
        linking.AddAvailableItem(item, true);
        if (c.packed)
            linking.PutItemInSuitcase(c.type);
    }
    game.GiveDefaultWeapons();
    const sStatStruct& s = linking.Active().stats[ZLevelLinking::LevelNumToStatNum(4)];
    EXPECT_EQ(s.custom_hardballer_silenced, 1u);
    EXPECT_EQ(s.custom_sniper_silenced, 1u);
    EXPECT_EQ(s.custom_smg_silenced, 0u) << "not packed";
    EXPECT_EQ(s.custom_mg_silenced, 0u) << "no silencer bit";
    EXPECT_EQ(s.custom_sg_silenced, 1u);
    EXPECT_EQ(linking.Active().stats[4].custom_hardballer_silenced, 1u) << "untagged: the level number";
    // A tagged build keeps level 4's statistics in entry 3.
    m_Sys.SetOption("BuildTag", "Retail");
    // Emptying the suitcase leaves the available items alone, so the masks set above still hold
    // and the three weapons only have to be packed again.
    linking.ClearSuitcase();
    for (int type : {2, 4, 7})
        linking.PutItemInSuitcase(type);
    // The option must be in place during this call, because that is when the statistics entry is
    // chosen. It is removed right afterwards, and the checks below therefore name entries 3 and 4
    // directly.
    game.GiveDefaultWeapons();
    m_Sys.RemoveOption("BuildTag");
    EXPECT_EQ(linking.Active().stats[3].custom_hardballer_silenced, 1u);
    EXPECT_EQ(linking.Active().stats[3].custom_sniper_silenced, 1u);
    EXPECT_EQ(linking.Active().stats[3].custom_sg_silenced, 1u);
    EXPECT_EQ(linking.Active().stats[4].custom_hardballer_silenced, 1u) << "the untagged entry untouched";
}

}  // namespace
