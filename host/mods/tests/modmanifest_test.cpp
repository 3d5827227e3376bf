// mod.json read into mod records: ids, errors, notices, defaults and limits.
#include "host/mods/modmanifest.h"

#include "host/mods/modpackage.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kvntest::TempDir;

// Parses a folder package holding `manifest` (and scripts/main.lua when asked).
struct SParsed {
    // Writes the manifest to a fresh folder, opens that folder as a package and parses it into
    // m_info, with the outcome in m_ok. The package is closed before the constructor ends, so each
    // test reads the record after its package is gone. The checks are EXPECT because gtest's
    // ASSERT macros cannot be used in a constructor.
    SParsed(const std::string& manifest, bool mainLua = false)
    {
        EXPECT_TRUE(kvntest::WriteFile(m_dir / "mod.json", manifest));
        if (mainLua) {
            EXPECT_TRUE(kvntest::MakeDirs(m_dir / "scripts"));
            EXPECT_TRUE(kvntest::WriteFile(m_dir / "scripts/main.lua", "--"));
        }
        SModPackage* package = ModPackageOpen(m_dir.path().c_str());
        // Zero-filled, so a field the parser leaves alone reads as 0, false or "". The tests that
        // expect "" or a count of entries start from this known state.
        m_info = static_cast<SModInfo*>(SDL_calloc(1, sizeof(SModInfo)));
        m_ok = ParseManifest(package, m_info, m_error, sizeof m_error);
        ModPackageClose(package);
    }
    // The record lives only as long as its SParsed; references the tests take to *m_info must not
    // outlive it. SDL_free pairs with the SDL_calloc above.
    ~SParsed() { SDL_free(m_info); }
    TempDir m_dir;
    SModInfo* m_info;
    char m_error[128];
    bool m_ok;
};

// `extra` is pasted in before the closing brace, so it has to be empty or begin with a comma:
// Mod(", \"gamemode\": {}") gives {"id": "m", "name": "M", "gamemode": {}}. With "" the result is
// the smallest manifest that parses.
std::string Mod(const std::string& extra)
{
    return "{\"id\": \"m\", \"name\": \"M\"" + extra + "}";
}

TEST(ModManifest, Ids)
{
    // The edges of the id rule: 63 characters pass and 64 do not; a letter or digit must come
    // first; a dot may end the id ("a.") but two in a row are refused ("a..b"); capitals, spaces
    // and non-ASCII letters are refused.
    const std::pair<std::string, bool> cases[] = {
        {std::string(63, 'a'), true}, {std::string(64, 'a'), false}, {"a..b", false}, {"Mod", false},
        {"_x", false}, {"-x", false}, {"a.", true}, {"0", true}, {"a-b_c.d", true}, {"", false},
        {"a b", false}, {"é", false},
    };
    for (const auto& c : cases) {
        // Each id is tried twice, directly and inside a whole manifest, so that the parser and
        // ModIdIsValid cannot drift apart. The ids hold no quote or backslash, so they can go into
        // the JSON unescaped.
        EXPECT_EQ(ModIdIsValid(c.first.c_str()), c.second) << c.first;
        SParsed p("{\"id\": \"" + c.first + "\", \"name\": \"N\"}");
        EXPECT_EQ(p.m_ok, c.second) << c.first;
    }
    EXPECT_FALSE(ModIdIsValid(nullptr));
}

TEST(ModManifest, Errors)
{
    // A number as id counts as a missing id and is not converted. The last case is 1024 * 1024 + 1
    // spaces, one byte over the limit; it is no JSON object either, so its expected text also pins
    // that the size error wins over the JSON one.
    const std::pair<std::string, const char*> cases[] = {
        {"[1]", "mod.json is not a valid JSON object"},
        {"{\"id\": ", "mod.json is not a valid JSON object"},
        {"{\"id\": \"ok\"}", "mod.json needs an \"id\" and a \"name\""},
        {"{\"name\": \"x\"}", "mod.json needs an \"id\" and a \"name\""},
        {"{\"id\": 5, \"name\": \"x\"}", "mod.json needs an \"id\" and a \"name\""},
        {"{\"id\": \"Bad\", \"name\": \"x\"}",
         "Invalid id: use 1-63 of a-z 0-9 _ . - starting with a letter or digit"},
        {Mod(", \"gamemode\": {\"id\": \"Arena\"}"), "Invalid gamemode id: use the same rules as the mod id"},
        {std::string(1048577, ' '), "mod.json is larger than 1 MB"},
    };
    for (const auto& c : cases) {
        SParsed p(c.first);
        // Only the first 40 characters are printed, which keeps the megabyte case out of the
        // failure message.
        EXPECT_FALSE(p.m_ok) << c.first.substr(0, 40);
        EXPECT_STREQ(p.m_error, c.second);
    }
    // A manifest refused for lack of a name still leaves its id in the name field, so the failed
    // record can be told apart from others.
    SParsed nameless("{\"id\": \"ok\"}");
    EXPECT_STREQ(nameless.m_info->m_szName, "ok");
    TempDir empty;
    // Done by hand because SParsed always writes a mod.json, and this case needs a folder without
    // one.
    SModPackage* package = ModPackageOpen(empty.path().c_str());
    SModInfo* info = static_cast<SModInfo*>(SDL_calloc(1, sizeof(SModInfo)));
    char error[128];
    EXPECT_FALSE(ParseManifest(package, info, error, sizeof error));
    EXPECT_STREQ(error, "No mod.json");
    ModPackageClose(package);
    SDL_free(info);
}

TEST(ModManifest, DefaultsNoticesAndCategories)
{
    // scripts/main.lua is created here because the default entry depends on it: `noEntry` below
    // has the same manifest without the script and gets an empty entry.
    SParsed plain(Mod(""), true);
    ASSERT_TRUE(plain.m_ok);
    const SModInfo& m = *plain.m_info;
    EXPECT_STREQ(m.m_szVersion, "0.1.0");
    EXPECT_STREQ(m.m_szAuthor, "Unknown");
    EXPECT_STREQ(m.m_szEntry, "scripts/main.lua");
    EXPECT_EQ(m.m_iSchemaVersion, 1);
    EXPECT_EQ(m.m_eCategory, MODCAT_GAMEPLAY);
    EXPECT_STREQ(m.m_szRootPath, plain.m_dir.path().c_str());
    EXPECT_STREQ(m.m_szNotice, "");
    EXPECT_FALSE(m.m_bEnabled);

    SParsed entryObject(Mod(", \"entry\": {\"js\": \"x\"}"), true);
    EXPECT_STREQ(entryObject.m_info->m_szEntry, "scripts/main.lua");
    // A text entry is taken as written; init.lua does not exist in this folder.
    SParsed entryText(Mod(", \"entry\": \"init.lua\""), true);
    EXPECT_STREQ(entryText.m_info->m_szEntry, "init.lua");
    SParsed noEntry(Mod(""));
    EXPECT_STREQ(noEntry.m_info->m_szEntry, "");

    struct SCase {
        std::string extra;
        int schema;
        EModCategory category;
        // Null marks the case whose expected notice is built in the loop.
        const char* notice;
    };
    // All of these parse; a notice never makes the manifest fail. A newer schema number is kept, a
    // malformed one is read as 1. Category names match in any letter case, an empty gamemode
    // object is enough to choose the gamemode category, and a category given outright wins over
    // it. Two notices are joined by "; ", schema first.
    const SCase cases[] = {
        {", \"schema_version\": 2", 2, MODCAT_GAMEPLAY,
         "Made for a newer mod format (schema 2); some features may not work"},
        {", \"schema_version\": 0", 1, MODCAT_GAMEPLAY, "schema_version is not a positive integer"},
        {", \"schema_version\": 1.5", 1, MODCAT_GAMEPLAY, "schema_version is not a positive integer"},
        {", \"schema_version\": \"1\"", 1, MODCAT_GAMEPLAY, "schema_version is not a positive integer"},
        {", \"category\": \"Camera\"", 1, MODCAT_CAMERA, ""},
        {", \"category\": \"weapons\"", 1, MODCAT_GAMEPLAY, "Unknown category \"weapons\", shown as gameplay"},
        {", \"gamemode\": {}", 1, MODCAT_GAMEMODE, ""},
        {", \"gamemode\": {}, \"category\": \"ui\"", 1, MODCAT_UI, ""},
        {", \"schema_version\": 3, \"category\": \"x\"", 3, MODCAT_GAMEPLAY,
         "Made for a newer mod format (schema 3); some features may not work; Unknown category \"x\", shown as "
         "gameplay"},
        {", \"category\": \"" + std::string(60, 'q') + "\"", 1, MODCAT_GAMEPLAY, nullptr},
    };
    for (const SCase& c : cases) {
        SParsed p(Mod(c.extra));
        ASSERT_TRUE(p.m_ok) << c.extra;
        EXPECT_EQ(p.m_info->m_iSchemaVersion, c.schema) << c.extra;
        EXPECT_EQ(p.m_info->m_eCategory, c.category) << c.extra;
        // The unknown name is cut to 40 characters inside the notice: 60 q's go in, 40 come out.
        if (c.notice)
            EXPECT_STREQ(p.m_info->m_szNotice, c.notice) << c.extra;
        else
            EXPECT_EQ(std::string(p.m_info->m_szNotice), "Unknown category \"" + std::string(40, 'q') + "\", shown as gameplay");
    }
    EXPECT_STREQ(ModCategoryName(MODCAT_CAMERA), "CAMERA");
    // 8 and -1 lie outside the named categories and fall back to gameplay's name.
    EXPECT_STREQ(ModCategoryName(EModCategory(8)), "GAMEPLAY");
    EXPECT_STREQ(ModCategoryName(EModCategory(-1)), "GAMEPLAY");
}

TEST(ModManifest, GamemodeListsAndToggles)
{
    // An empty gamemode object borrows the mod's own id and name.
    SParsed mode(Mod(", \"gamemode\": {}"));
    EXPECT_TRUE(mode.m_info->m_bHasGamemode);
    EXPECT_STREQ(mode.m_info->m_szGamemodeId, "m");
    EXPECT_STREQ(mode.m_info->m_szGamemodeTitle, "M");
    SParsed full(Mod(", \"gamemode\": {\"id\": \"arena\", \"title\": \"Arena\", \"subtitle\": \"s\", "
                     "\"start_scene\": \"M05/M05_Main\", \"separate_save\": true}"));
    EXPECT_STREQ(full.m_info->m_szGamemodeId, "arena");
    EXPECT_STREQ(full.m_info->m_szGamemodeStartScene, "M05/M05_Main");
    EXPECT_TRUE(full.m_info->m_bSeparateSave);
    // Dependencies skip "" and 3 but accept an object's id, giving a, b, c, d, e, f, g, h; the
    // limit of 8 is then reached and "i" is dropped. Conflicts take plain strings only, so "y" is
    // skipped and "z" lands at index 1. Toggles skip "" and stop at 4, dropping "t5".
    SParsed lists(Mod(", \"dependencies\": [\"a\", \"\", {\"id\": \"b\"}, 3, \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", "
                      "\"i\"], \"conflicts\": [\"x\", {\"id\": \"y\"}, \"z\"], "
                      "\"toggle\": [\"t1\", \"\", \"t2\", \"t3\", \"t4\", \"t5\"], \"contracts\": true"));
    const SModInfo& l = *lists.m_info;
    ASSERT_EQ(l.m_iDependencyCount, 8);
    EXPECT_STREQ(l.m_aszDependencies[1], "b");
    EXPECT_STREQ(l.m_aszDependencies[7], "h");
    ASSERT_EQ(l.m_iConflictCount, 2);
    EXPECT_STREQ(l.m_aszConflicts[1], "z");
    ASSERT_EQ(l.m_iToggleCount, 4);
    EXPECT_STREQ(l.m_aszToggles[3], "t4");
    EXPECT_TRUE(l.m_bContracts);
    // Skipped and surplus list entries raise no notice.
    EXPECT_STREQ(l.m_szNotice, "");
    // A lone string counts as a list of one, and its text is cut from 60 to 47 characters.
    SParsed one(Mod(", \"toggle\": \"" + std::string(60, 'k') + "\""));
    EXPECT_EQ(one.m_info->m_iToggleCount, 1);
    EXPECT_EQ(std::string(one.m_info->m_aszToggles[0]), std::string(47, 'k'));
}

TEST(ModManifest, Settings)
{
    std::string settings = ", \"settings\": [";
    settings += "{\"key\": \"flag\", \"tab\": \"Graphics\", \"default\": true},";
    settings += "{\"key\": \"n\", \"type\": \"INT\", \"min\": 5, \"max\": 1, \"default\": 3},";
    settings += "{\"key\": \"f\", \"type\": \"float\", \"tab\": \"sideways\"},";
    settings += "{\"key\": \"c\", \"type\": \"choice\", \"choices\": [\"Low\", 7, \"High\"], \"default\": \"high\"},";
    settings += "{\"key\": \"c2\", \"type\": \"choice\", \"choices\": [\"Low\"], \"default\": \"mid\"},";
    settings += "{\"key\": \"s\", \"type\": \"string\", \"max_length\": 3, \"default\": \"h\\u00e9llo\"},";
    settings += "{\"key\": \"s0\", \"type\": \"string\", \"max_length\": 0, \"default\": \"a\\u0001b\"},";
    settings += "{\"key\": \"s100\", \"type\": \"string\", \"max_length\": 100, \"default\": \"" +
                std::string(80, 'z') + "\"},";
    settings += "{\"key\": \"n2\", \"type\": \"int\", \"min\": 0, \"max\": 10, \"default\": 50},";
    // These three have no usable key and take up no slot. Nine settings come before them, so k10,
    // k11 and k12 fill indices 9 to 11 and k13 falls past the limit of 12.
    settings += "{\"label\": \"no key\"}, 5, {\"key\": \"\"},";
    settings += "{\"key\": \"k10\"}, {\"key\": \"k11\"}, {\"key\": \"k12\"}, {\"key\": \"k13\"}]";
    SParsed p(Mod(settings));
    ASSERT_TRUE(p.m_ok);
    const SModInfo& m = *p.m_info;
    ASSERT_EQ(m.m_iSettingCount, 12);
    EXPECT_STREQ(m.m_aSettings[11].m_szKey, "k12");
    const SModSettingDef& flag = m.m_aSettings[0];
    // `flag` names no type and is read as a bool; its tab is lowercased and its label falls back
    // to the key.
    EXPECT_EQ(flag.m_iType, MODSETTING_BOOL);
    EXPECT_TRUE(flag.m_bValueBool && flag.m_bDefaultBool);
    EXPECT_STREQ(flag.m_szTab, "graphics");
    EXPECT_STREQ(flag.m_szLabel, "flag");
    const SModSettingDef& n = m.m_aSettings[1];
    EXPECT_EQ(n.m_iType, MODSETTING_INT);
    // With min 5 above max 1 the range collapses to 0..0, which pulls the default of 3 down to 0
    // as well.
    EXPECT_EQ(n.m_dMin, 0.0);
    EXPECT_EQ(n.m_dMax, 0.0);
    EXPECT_EQ(n.m_dDefaultNumber, 0.0);
    EXPECT_EQ(n.m_dValueNumber, 0.0);
    const SModSettingDef& f = m.m_aSettings[2];
    // A float without limits gets the range 0 to 10, step 0.1 and value 1.
    EXPECT_EQ(f.m_dMin, 0.0);
    EXPECT_EQ(f.m_dMax, 10.0);
    EXPECT_DOUBLE_EQ(f.m_dStep, 0.1);
    EXPECT_EQ(f.m_dValueNumber, 1.0);
    EXPECT_STREQ(f.m_szTab, "");
    // The 7 is no text and is skipped, so "High" has index 1; the default "high" finds it despite
    // the letter case. The next setting's "mid" matches nothing and falls back to 0.
    EXPECT_EQ(m.m_aSettings[3].m_iChoiceCount, 2);
    EXPECT_EQ(m.m_aSettings[3].m_iValueChoice, 1);
    EXPECT_STREQ(ModSettingChoiceText(&m.m_aSettings[3]), "High");
    EXPECT_EQ(m.m_aSettings[4].m_iDefaultChoice, 0);
    EXPECT_EQ(m.m_aSettings[5].m_iMaxLength, 3);
    // The length counts bytes: h is one and é two, which fills the limit of 3.
    EXPECT_STREQ(m.m_aSettings[5].m_szValueString, "h\xc3\xa9");
    // A max_length of 0 means the full 63, and 100 is brought down to 63. The control character in
    // the default is removed, leaving "ab".
    EXPECT_EQ(m.m_aSettings[6].m_iMaxLength, 63);
    EXPECT_STREQ(m.m_aSettings[6].m_szDefaultString, "ab");
    EXPECT_EQ(m.m_aSettings[7].m_iMaxLength, 63);
    EXPECT_EQ(std::string(m.m_aSettings[7].m_szValueString), std::string(63, 'z'));
    // The default of 50 is clamped to the maximum of 10.
    EXPECT_EQ(m.m_aSettings[8].m_dValueNumber, 10.0);
    EXPECT_STREQ(m.m_szNotice, "Unknown settings tab \"sideways\"; the setting stays on the mod's card");

    // Without a default text (absent or not a string) a choice starts at 0, even when one of
    // its choices is empty.
    SParsed empty(Mod(", \"settings\": [{\"key\": \"c\", \"type\": \"choice\", \"choices\": [\"a\", \"\"]}, "
                      "{\"key\": \"d\", \"type\": \"choice\", \"choices\": [\"a\", \"\"], \"default\": 1}, "
                      "{\"key\": \"e\", \"type\": \"choice\", \"choices\": [\"a\", \"\"], \"default\": \"\"}]"));
    ASSERT_EQ(empty.m_info->m_iSettingCount, 3);
    EXPECT_EQ(empty.m_info->m_aSettings[0].m_iDefaultChoice, 0);
    // The number 1 given as default is not taken as an index.
    EXPECT_EQ(empty.m_info->m_aSettings[1].m_iDefaultChoice, 0);
    EXPECT_EQ(empty.m_info->m_aSettings[2].m_iDefaultChoice, 1);
    EXPECT_EQ(empty.m_info->m_aSettings[2].m_iValueChoice, 1);
}

TEST(ModManifest, CleaningText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"h\xc3\xa9llo", "h\xc3\xa9l"},   // two-byte sequence kept whole
        {"\xc3x", "x"},                    // broken sequence dropped a byte at a time
        {"\x80\x7f\tA", "A"},              // stray continuation, DEL, control
        {"ab\xe2\x82\xac", "ab"},          // a three-byte sequence that does not fit
    };
    for (const auto& c : cases) {
        char out[8];
        // The limit of 4 counts text bytes without the terminator: "h", two-byte "é" and "l" fill
        // it exactly, while "ab" plus the three-byte sign would need 5.
        ModSettingCleanText(c.first, out, 4);
        EXPECT_STREQ(out, c.second);
    }
}

TEST(ModManifest, BindingsAndLevels)
{
    SParsed p(Mod(", \"bindings\": [{\"id\": \"fire\", \"key\": \"none\"}, {\"id\": \"Bad\"}, "
                  "{\"id\": \"jump\", \"key\": \"Space\", \"key2\": \"Nonesuch\", \"pad\": \"a\", \"label\": \"J\"}], "
                  "\"levels\": [{\"id\": \"l1\", \"title\": \"L\", \"base_scene\": \"M05/M05_Main\", "
                  "\"scene_code\": \"ABCDEFG\", \"mission\": \"m.lua\"}, "
                  "{\"id\": \"l2\", \"title\": \"L\", \"base_scene\": \"X/Y\", \"mission_slot\": \"m06/x\", "
                  "\"scene_code\": \"ABCDEFGH\"}, {\"id\": \"l3\", \"title\": \"L\", \"base_scene\": \"Z\"}, "
                  "{\"id\": \"l4\", \"title\": \"\", \"base_scene\": \"Z\"}, "
                  "{\"id\": \"l5\", \"title\": \"T\", \"base_scene\": \"m13\"}]"));
    ASSERT_TRUE(p.m_ok);
    const SModInfo& m = *p.m_info;
    ASSERT_EQ(m.m_iBindingCount, 2);
    // "none" gives key 0, and so does the unknown name "Nonesuch" below, without a notice. A
    // missing pad is -1 instead, as 0 is a valid pad value.
    EXPECT_EQ(m.m_aBindings[0].m_iKey, 0);
    EXPECT_EQ(m.m_aBindings[0].m_iPad, -1);
    EXPECT_STREQ(m.m_aBindings[0].m_szLabel, "fire");
    EXPECT_EQ(m.m_aBindings[1].m_iKey, int(SDL_SCANCODE_SPACE));
    EXPECT_EQ(m.m_aBindings[1].m_iKey2, 0);
    EXPECT_GE(m.m_aBindings[1].m_iPad, 0);
    EXPECT_STREQ(m.m_szNotice, "A binding's id \"Bad\" is not valid (use a-z 0-9 _ . -); it is left out");
    // l4 has an empty title and is left out, so l5 moves up to index 3.
    ASSERT_EQ(m.m_iLevelCount, 4);
    EXPECT_EQ(m.m_aLevels[0].m_iMissionIndex, 4);
    EXPECT_STREQ(m.m_aLevels[0].m_szSceneCode, "ABCDEFG");
    EXPECT_STREQ(m.m_aLevels[0].m_szModId, "m");
    // The mission_slot "m06/x" decides the index here, as the base scene "X/Y" names no mission.
    // Its scene code has 8 characters and is dropped whole, where the 7 of l1 are kept.
    EXPECT_EQ(m.m_aLevels[1].m_iMissionIndex, 5);
    EXPECT_STREQ(m.m_aLevels[1].m_szSceneCode, "");
    EXPECT_EQ(m.m_aLevels[2].m_iMissionIndex, 4);
    EXPECT_STREQ(m.m_aLevels[3].m_szId, "l5");
    EXPECT_EQ(m.m_aLevels[3].m_iMissionIndex, 12);
    // The name must be M or m and two digits, followed by the end or a slash; otherwise the index
    // is 4, which is also what M05 gives. The index is not simply the number less one: M13 gives
    // 12, but M02 gives 6.
    const std::pair<const char*, int> scenes[] = {
        {"M00", 0}, {"m02/x", 6}, {"M021", 4}, {"M1", 4}, {"", 4}, {"M13/", 12}, {"HIDEOUT", 4},
    };
    for (const auto& s : scenes)
        EXPECT_EQ(MissionIndexFromScene(s.first), s.second) << s.first;
    EXPECT_EQ(MissionIndexFromScene(nullptr), 4);
}

}  // namespace
