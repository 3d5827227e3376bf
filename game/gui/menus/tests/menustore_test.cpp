// The game's menu store and factory: the element vocabulary in its order and case, the list and
// window names, the menu files each scene reads; the safe formatter of the installation's
// printf formats; the statistics values of the menus.
#include "engine/foundation/zstring.h"
#include "game/campaign/campaignrecord.h"
#include "game/gui/menus/briefingwindows.h"
#include "game/gui/menus/menuformat.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/guielement.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The names of the game's element vocabulary, in the order the factory compares them.
const char* const kElementNames[] = {
    "ZNavigatorGeneric", "ZTextBlockGeneric", "ZGuiVoiceIndicator", "ZGuiNoterietyIndicator",
    "ZGuiToggleBribesCivi", "ZGuiToggleBribesPolice", "ZGuiToggleBribesIdentity", "ZPostMissionTextBlock",
    "ZBribesNavigator", "ZLevelPerformanceViolence", "ZLevelPerformanceNoise", "ZMissionBreakDown",
    "MissionCompleted", "Header", "ProfileName", "ReplayBriefing", "LoadScene", "Objectives", "ObjectivesBrief",
    "InfoList", "BriefingDetailButton", "BriefingDetail", "DetailDown", "DetailUp", "TrainingInfo",
    "HintButton", "HintDetail", "OpenHint", "VelisseSpeech", "Inventory", "TrainingNext", "TrainingPrev",
    "NewButton", "DefaultButton", "ShowVar", "ListBox", "SelectedWeapons", "WeaponSelector", "PressStart",
    "GeneralTextBlock", "Stat.ValueString", "SelectController", "SaveGameSizeTextBlock",
    "BackgroundCameraClear", "ZContinueToNextMission", "WeaponUpgradeSelector", "ItemUpgradeSelector",
    "UpgradeInfo", "ZTextSliderGeneric", "TextSlider", "TextCredits", "StartMission", "OpenUpgradeScreen",
    "BuildID", "EnumerateProfiles", "CreateProfile", "EnterProfileName", "EnterProfileNameConsole",
    "SaveProfile", "SetDifficultyLevel", "LoadProfile", "NewProfileCheck", "SaveGame", "LoadGame",
    "WeaponDetails", "ResetWeaponDetails", "BuyUpgrade", "BootCheck", "OnMCChange", "FormatMC",
    "ProfileTextBlock", "MaxProfileTextBlock", "MissingSpaceGameSizeTextBlock", "DeleteProfile",
    "SaveGameTextBlock", "DemoStartTraining", "SaveLoadDisable", "SaveCheck", "LoadGameCheck", "ResetMCChange",
    "EnterGame", "LimitSaves", "SaveGameCountTextBlock", "LimitSaveGameTextBlock", "QuitLevel",
    "CheckForNonConcealableWeapons", "SignOutProfile", "GraphicTier", "ForceDeviceCheck",
    "LevelCompletedBeforeLoadNextScene", "LoadSceneReplay", "LoadSceneUncomplete", "ResetActiveController",
    "FadeGraphic", "CompleteMission", "TK3ToggleOption", "LaunchDemo",
};

// Walks the null-terminated array and copies it into strings, so that the tests compare contents
// rather than pointers. The scene is passed on as it is, null included.
std::vector<std::string> SceneFiles(const char* scene)
{
    std::vector<std::string> out;
    for (const char* const* f = ZTK3MenuElements::FilesForScene(scene); *f; ++f)
        out.push_back(*f);
    return out;
}

}  // namespace

// Compares the factory's tables with the expected names position by position, so a swapped pair
// fails just as a misspelt name does.
TEST(TK3MenuFactory, TheVocabularyIsTheNinetySevenNamesInTheirOrder)
{
    // This must be an ASSERT: the loop below indexes kElementNames by the table's count and would
    // read past the end if the sizes differed.
    ASSERT_EQ(sizeof kElementNames / sizeof *kElementNames, size_t(kTK3MenuElementCount));
    for (int i = 0; i < kTK3MenuElementCount; ++i)
        EXPECT_STREQ(g_aTK3MenuElementRows[i].m_pName, kElementNames[i]) << i;
    const char* const lists[] = {"ProfileList", "LoadGameList", "SaveGameList", "ButtonConfigurationList",
                                 "ZOnlineLevelStats", "LevelList"};
    for (int i = 0; i < kTK3MenuListCount; ++i)
        EXPECT_STREQ(g_apTK3MenuListNames[i], lists[i]);
    EXPECT_STREQ(g_apTK3MenuWindowNames[0], "WindowOnlineMissionDebrief");
    EXPECT_STREQ(g_apTK3MenuWindowNames[1], "BriefingStandalone");
}

// Covers the factory's four lookups: elements, lists, windows and tables. Elements and windows are
// new objects that the test must delete, hence the unique_ptr. Lists are members of the factory
// and must not be deleted.
TEST(TK3MenuFactory, NamesAreComparedExactlyAndEachMakerMakesItsOwnKind)
{
    ZTK3MenuFactory factory;
    // Every row makes a fresh object of its own kind.
    int made = 0;
    for (const STK3MenuElementRow& row : g_aTK3MenuElementRows) {
        std::unique_ptr<IGUIElement> element(factory.GUIElementFactory(row.m_pName));
        // This alone would accept a row without a maker, as both sides would be false. The total
        // after the loop rules that out, because every row has to yield an object.
        EXPECT_EQ(element != nullptr, row.m_pMake != nullptr) << row.m_pName;
        made += element != nullptr;
    }
    EXPECT_EQ(made, kTK3MenuElementCount);
    std::unique_ptr<IGUIElement> header(factory.GUIElementFactory("Header"));
    EXPECT_NE(dynamic_cast<ZHeader*>(header.get()), nullptr);
    std::unique_ptr<IGUIElement> stat(factory.GUIElementFactory("Stat.ValueString"));
    EXPECT_NE(dynamic_cast<ZMenuStatValueString*>(stat.get()), nullptr);
    std::unique_ptr<IGUIElement> quit(factory.GUIElementFactory("QuitLevel"));
    EXPECT_NE(dynamic_cast<ZQuitLevel*>(quit.get()), nullptr);
    // The cast is to a base class, so this shows what the element derives from and not its exact
    // type.
    std::unique_ptr<IGUIElement> check(factory.GUIElementFactory("CheckForNonConcealableWeapons"));
    EXPECT_NE(dynamic_cast<ZStartMission*>(check.get()), nullptr) << "built on the mission start";
    // Near misses: wrong case, a trailing space, the empty name, the beginning of
    // "ZTextBlockGeneric" and the tail of "ProfileTextBlock". A lookup that ignored case, trimmed
    // the name or matched parts of it would fail here.
    for (const char* other : {"listbox", "header", "LoadScene ", "", "ZTextBlock", "TextBlock"})
        EXPECT_EQ(factory.GUIElementFactory(other), nullptr) << other;
    EXPECT_EQ(factory.GUIElementFactory(nullptr), nullptr);
    // Every list of the table is the factory's own; other names (compared exactly) are null; the
    // game's two windows are made by their type.
    EXPECT_EQ(factory.GetListDataInterface("ProfileList"), &factory.m_ProfileList);
    EXPECT_EQ(factory.GetListDataInterface("LoadGameList"), &factory.m_LoadGameList);
    EXPECT_EQ(factory.GetListDataInterface("SaveGameList"), &factory.m_SaveGameList);
    EXPECT_EQ(factory.GetListDataInterface("LevelList"), &factory.m_LevelList);
    EXPECT_EQ(factory.GetListDataInterface("ZOnlineLevelStats"), &factory.m_OnlineLevelStats);
    EXPECT_EQ(factory.GetListDataInterface("ButtonConfigurationList"), &factory.m_ButtonConfigurationList);
    for (const char* name : {"levellist", "profilelist", "Nothing"})
        EXPECT_EQ(factory.GetListDataInterface(name), nullptr) << name;
    // The windows are made with a null second argument, so the makers have to cope with that.
    std::unique_ptr<ZGUIBase> briefing(factory.WindowFactory("BriefingStandalone", nullptr));
    EXPECT_NE(dynamic_cast<ZBriefingStandalone*>(briefing.get()), nullptr);
    std::unique_ptr<ZGUIBase> debrief(factory.WindowFactory("WindowOnlineMissionDebrief", nullptr));
    EXPECT_NE(dynamic_cast<ZWindowOnlineMissionDebrief*>(debrief.get()), nullptr);
    EXPECT_EQ(factory.WindowFactory("briefingstandalone", nullptr), nullptr);
    // A name known as a list is not found as a table, so the two lookups stay separate.
    EXPECT_EQ(factory.GetTableDataInterface("LevelList"), nullptr);
}

TEST(TK3MenuElements, EachSceneReadsItsFilesAfterTheDefaultOnes)
{
    // The fallback set, expected for a name that matches no pattern, for an empty name and for
    // null.
    const std::vector<std::string> mission = {"default.xml", "briefing.xml", "inventor.xml", "ingame.xml"};
    // The first two rows name one scene in two ways, a short path and a full one with device
    // prefix, backslashes, upper case and extension. Both must give the same files, so neither
    // case nor the text around the name may matter.
    const struct {
        const char* m_pScene;
        std::vector<std::string> m_Files;
    } cases[] = {
        {"M01/M01_Premission", {"default.xml", "premiss.xml", "briefing.xml"}},
        {"host0:Scenes\\M01\\M01_PREMISSION.GMS", {"default.xml", "premiss.xml", "briefing.xml"}},
        {"saveandcontinue", {"default.xml", "saveandc.xml"}},
        {"M05/M05_PostMission", {"default.xml", "postmiss.xml"}},
        {"BootMenu/BootMenu", {"default.xml", "boot.xml"}},
        {"host0:Scenes\\TeskerAshentally\\TeskerAshentally.gms", {"default.xml", "frontend.xml"}},
        // The front end's pattern wants the name's extension after it.
        {"TeskerAshentally/TeskerAshentally", mission},
        {"HideOut/HideOut_Main", mission},
        {"", mission},
        {nullptr, mission},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneFiles(c.m_pScene), c.m_Files) << (c.m_pScene ? c.m_pScene : "(null)");
}

// Each row runs a format against typed arguments and checks both the text and the returned length.
// A conversion that is refused must come out unchanged and must not use up an argument.
TEST(MenuFormat, OnlyTheExpectedConversionsAreFormatted)
{
    // Two rows worth tracing: in "%d%s%n%d" with 1 and 2, the first "%d" takes 1, "%s" and "%n"
    // are echoed, and the last "%d" still gets 2. In "%++++++d|%-+ 0d" the first conversion is
    // echoed, so the second one takes 5. There "-" overrides "0" and "+" overrides the space,
    // which gives "+5".
    const struct {
        const char* m_pFormat;
        std::vector<SMenuFormatArg> m_Args;
        const char* m_pText;
    } cases[] = {
        {"Size %d KB", {MenuFormatInt(1)}, "Size 1 KB"},
        {"%i of %i", {MenuFormatInt(2), MenuFormatInt(7)}, "2 of 7"},
        {"%02i:%-3d|", {MenuFormatInt(5), MenuFormatInt(4)}, "05:4  |"},
        {"no percent", {MenuFormatInt(1)}, "no percent"},
        {"100%% sure %u", {MenuFormatInt(3)}, "100% sure 3"},
        {"( %s )", {MenuFormatText("Tesker")}, "( Tesker )"},
        {"%.3s|%5s", {MenuFormatText("abcdef"), MenuFormatText("x")}, "abc|    x"},
        {"%2.02f", {MenuFormatFloat(33.333)}, "33.33"},
        {"%ld and %lld", {MenuFormatInt(-4), MenuFormatInt(9)}, "-4 and 9"},
        // Conversions that do not fit the argument, or that have none, print as written and
        // leave the argument to the next conversion.
        {"%s%s%n", {MenuFormatInt(1)}, "%s%s%n"},
        {"%d%s%n%d", {MenuFormatInt(1), MenuFormatInt(2)}, "1%s%n2"},
        {"%*d %.*f", {MenuFormatInt(5), MenuFormatInt(6)}, "%*d %.*f"},
        {"%999d", {MenuFormatInt(5)}, "%999d"},
        {"%65d", {MenuFormatInt(5)}, "%65d"},
        {"%++++++d|%-+ 0d", {MenuFormatInt(5), MenuFormatInt(6)}, "%++++++d|+5"},
        {"%p %x", {MenuFormatInt(255)}, "%p ff"},
        {"%d %d", {MenuFormatInt(1)}, "1 %d"},
        {"end %", {MenuFormatInt(1)}, "end %"},
        {"%lf", {MenuFormatInt(1)}, "%lf"},
        // No call expects a character: "%c" would put any byte, a NUL too, into the text.
        {"%c%c", {MenuFormatInt(0), MenuFormatInt(65)}, "%c%c"},
    };
    for (const auto& c : cases) {
        // Larger than any expected text, so cutting plays no part in these rows.
        char out[128];
        const size_t n = MenuFormat(out, sizeof out, c.m_pFormat, c.m_Args.data(), int(c.m_Args.size()));
        EXPECT_STREQ(out, c.m_pText) << c.m_pFormat;
        // The return value is the length of the text without its terminator.
        EXPECT_EQ(n, std::strlen(c.m_pText)) << c.m_pFormat;
    }
    // The text is cut to the buffer and always ends.
    char small[6];
    const SMenuFormatArg args[] = {MenuFormatText("a long profile name")};
    // Six bytes hold five characters and the terminator, so "<a long profile name>" becomes "<a
    // lo". The result is the length actually stored, 5, unlike snprintf, which returns the length
    // the full text would have had.
    EXPECT_EQ(MenuFormat(small, sizeof small, "<%s>", args, 1), 5u);
    EXPECT_STREQ(small, "<a lo");
    // With size zero there is no room even for a terminator, and the result is 0.
    EXPECT_EQ(MenuFormat(small, 0, "x", args, 1), 0u);
    // Filled beforehand, so the check proves that a null format still writes an empty string and
    // does not leave the old text.
    char empty[4] = "abc";
    EXPECT_EQ(MenuFormat(empty, sizeof empty, nullptr, args, 1), 0u);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(MenuFormatPercentCount("%d of %d"), 2);
    EXPECT_EQ(MenuFormatPercentCount(nullptr), 0);
}

// Formats the same values in Python and with MenuFormat, one result per line, and compares the two
// outputs as a whole. Both sides must therefore go through the formats in the same order.
TEST(MenuFormat, AcceptedConversionsMatchPythonsPrintfFormatting)
{
    // Python's %-formatting follows C's printf for these conversions.
    const struct {
        const char* m_pFormat;
        int64_t m_iValue;
    } ints[] = {{"%d", -12}, {"%+05d", 42}, {"%x", 3054}, {"%#X", 255}, {"% 4i", 7}, {"%-6u|", 19}, {"%.3d", 5}};
    // The integer rows become a Python list of (format, value) pairs, so both sides share one
    // table.
    std::string expected, script = "import sys\nfor f, v in [";
    for (const auto& c : ints)
        script += "('" + std::string(c.m_pFormat) + "', " + std::to_string(c.m_iValue) + "),";
    // "i" and "u" are turned into "d", which prints the same for these values since the one under
    // "%u" is not negative. The replacement covers the whole string, so a new format must not
    // contain those letters as plain text.
    script += "]:\n    print(f.replace('i', 'd').replace('u', 'd') % v)\n";
    // These formats and the number 1234.5678 are written out again in the loop further down, and
    // the two places have to be changed together.
    for (const char* f : {"%.2f", "%8.3e", "%g"})
        script += "print('" + std::string(f) + "' % 1234.5678)\n";
    const kvntest::SProcessResult py = kvntest::RunPython({"-c", script});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::string ours;
    for (const auto& c : ints) {
        char out[64];
        const SMenuFormatArg a[] = {MenuFormatInt(c.m_iValue)};
        MenuFormat(out, sizeof out, c.m_pFormat, a, 1);
        // The newline matches the one that Python's print adds.
        ours += std::string(out) + "\n";
    }
    for (const char* f : {"%.2f", "%8.3e", "%g"}) {
        char out[64];
        const SMenuFormatArg a[] = {MenuFormatFloat(1234.5678)};
        MenuFormat(out, sizeof out, f, a, 1);
        ours += std::string(out) + "\n";
    }
    EXPECT_EQ(ours, py.out);
}

// Ids 0 to 10 each pick one statistic, and other ids give a fixed error text. Most fields hold
// different numbers, so an id that reads the wrong field shows up.
TEST(MenuStatValueString, EachIdShowsItsStatistic)
{
    sStatStruct s{};
    // Time counts 1024 units to the second: 128000 / 1024 is 125 seconds, shown as "02m05".
    s.time = 128000;
    s.num_saves = 2;
    s.shots_fired = 3;
    // Shown only as a share of the shots fired: 1 of 3 gives "33.33%" for id 3.
    s.shots_hit = 1;
    s.policemen_killed = 4;
    s.innocents_killed = 5;
    s.disguises_used = 6;
    s.alarms = 7;
    s.bodies_found = 8;
    // Id 8 adds this to bodies_found, so 8 and 1 give the "9" in the table.
    s.target_bodies_found = 1;
    s.fiberwire_kills = 9;
    const char* const texts[] = {"02m05", "2", "3", "33.33%", "4", "5", "6", "7", "9", "9", "Somerank"};
    for (int id = 0; id <= 10; ++id) {
        // A fresh string for each id, so that text left by the previous one cannot pass the check.
        zstring text;
        MenuStatValueText(text, id, s);
        EXPECT_STREQ(text.c_str(), texts[id]) << id;
    }
    // The first id past the end, a negative one and one far outside the range.
    for (int id : {11, -1, 1000}) {
        zstring text;
        MenuStatValueText(text, id, s);
        EXPECT_STREQ(text.c_str(), "<Invalid Stat.ValueString>") << id;
    }
    // No shot fired: no division; a whole hour and a bit.
    sStatStruct none{};
    // 61440 is 60 times 1024, one minute, so this is 61 minutes and 59 seconds. The minutes run on
    // past 60 and are not split into hours.
    none.time = 61440u * 61u + 1024u * 59u;
    zstring text;
    // With no shots the text is a plain "0%", without the two decimals of the normal case.
    MenuStatValueText(text, 3, none);
    EXPECT_STREQ(text.c_str(), "0%");
    MenuStatValueText(text, 0, none);
    EXPECT_STREQ(text.c_str(), "61m59");
}

// Scans kinds 0 to 399 and compares the whole set, so a kind wrongly accepted fails as well as one
// that is missing. The list has to stay in rising order, and kinds from 400 up are not covered.
TEST(MenuTextBlocks, TheStandardEquipmentIsTheTwelveKinds)
{
    std::vector<int> standard;
    for (int kind = 0; kind < 400; ++kind)
        if (IsItemUpgradeOrDefault(kind))
            standard.push_back(kind);
    EXPECT_EQ(standard, (std::vector<int>{1, 8, 9, 38, 51, 54, 61, 174, 265, 266, 267, 300}));
}

// The arguments after the time are the seconds of rise, stay and fall, then the last alpha. With
// 3, 2 and 3 the alpha climbs to 254 at 3 s, holds until 5 s and is back at 0 at 8 s. Half way up,
// at 1.5 s, and half way down, at 6.5 s, it is 127. After the end it stays at 0.
TEST(MenuFadeGraphic, TheDefaultFadeRisesStaysAndFalls)
{
    const struct {
        float m_fTime;
        int m_iAlpha;
    } cases[] = {{0.0f, 0}, {1.5f, 127}, {3.0f, 254}, {4.0f, 254}, {5.0f, 254}, {6.5f, 127}, {8.0f, 0}, {8.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZFadeGraphic::FadeAlpha(c.m_fTime, 3.0f, 2.0f, 3.0f, -1), c.m_iAlpha) << c.m_fTime;
    // A negative time on screen keeps the last fade-up alpha.
    EXPECT_EQ(ZFadeGraphic::FadeAlpha(9.0f, 3.0f, -1.0f, 3.0f, 250), 250);
}
