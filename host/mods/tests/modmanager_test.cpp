// The mod manager on temporary folders: discovery and error entries, safe mode, saved order and
// choices, activation (conflicts, dependencies, load order), game modes, overrides, the `mods`
// section of kvn.config.json and installing an archive.
#include "host/mods/modmanager.h"

#include "host/configfile.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::SetEnv;
using kvntest::TempDir;

// Most tests lay out mod folders and archives in temporary directories, call ModManagerInit, then
// check the list, the status texts and the load order. Init takes in the environment, the
// command-line overrides and the settings already loaded, so a test sets these up first. Later
// toggles, moves and game-mode choices rework the activation and write the configuration at once.
// Manager state and environment belong to the process and outlive a fixture, so these variables
// are removed before and after each test. The last test runs the program as a process of its own.
const char* const kModEnv[] = {"KELVANE_BUILTIN_MODS_DIR", "KELVANE_MODS_DIR",  "KELVANE_NO_MODS",
                               "KELVANE_ONLY_MODS",        "KELVANE_ENABLE_MOD", "KELVANE_GAMEMODE",
                               "KELVANE_CUSTOM_LEVEL"};

class ModManagerTest : public ::testing::Test {
protected:
    ModManagerTest()
    {
        for (const char* name : kModEnv)
            SetEnv(name, nullptr);
        // An empty folder takes the place of the program's own built-in mods, so a test sees just
        // the ones it creates.
        SetEnv("KELVANE_BUILTIN_MODS_DIR", m_BuiltIn.path().c_str());
        // Clearing must come before the directory is set, as it would drop that override too.
        ModManagerClearCliOverrides();
        ModManagerSetCliModsDir(m_User.path().c_str());
    }
    ~ModManagerTest() override
    {
        // The temporary folders are members and still exist here; they are removed after this
        // body, when the manager has let go of them.
        ModManagerShutdown();
        ModManagerClearCliOverrides();
        for (const char* name : kModEnv)
            SetEnv(name, nullptr);
    }

    // A folder mod "<dir>/<name>" with mod.json {"id": id, "name": upper-case id, ...extra}.
    static void Folder(const TempDir& dir, const std::string& name, const std::string& id, const std::string& extra = "")
    {
        ASSERT_TRUE(kvntest::MakeDirs(dir / name));
        std::string upper = id;
        for (char& c : upper)
            c = char(SDL_toupper(c));
        // `extra` is pasted straight after the name, so it must be empty or start with a comma.
        // The upper-case name lets a check tell whether a message uses the name or the id:
        // "conflicts with F" is the name.
        ASSERT_TRUE(kvntest::WriteFile(dir / (name + "/mod.json"),
                                       "{\"id\": \"" + id + "\", \"name\": \"" + upper + "\"" + extra + "}"));
    }
    void User(const std::string& id, const std::string& extra = "") { Folder(m_User, id, id, extra); }

    // Error entries are passed over because one can carry the id of a working mod, as the second
    // package of a duplicate pair does. Gives -1 if no working mod has the id.
    static int Index(const char* id)
    {
        for (int i = 0; i < ModManagerCount(); ++i) {
            if (SDL_strcmp(ModManagerGet(i)->m_szId, id) == 0 && !ModManagerGet(i)->m_bErrorEntry)
                return i;
        }
        return -1;
    }
    // Looks the mod up anew at each call, so checks after a move or a toggle do not rely on an old
    // position.
    static const SModInfo* Mod(const char* id) { return ModManagerGet(Index(id)); }
    // The ids in list order, built-in mods and error entries included.
    static std::string Ids()
    {
        std::string out;
        for (int i = 0; i < ModManagerCount(); ++i)
            out += std::string(out.empty() ? "" : ",") + ModManagerGet(i)->m_szId;
        return out;
    }
    // The ids in load order, which differs from the list order where a dependency has to come
    // first.
    static std::string ActiveOrder()
    {
        std::string out;
        for (int i = 0; i < ModManagerActiveOrderCount(); ++i)
            out += std::string(out.empty() ? "" : ",") + ModManagerActiveOrderGet(i)->m_szId;
        return out;
    }
    // The `mods` section of the written configuration, as Python's json reads it.
    std::string SavedMods(const std::string& expression)
    {
        kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", "import json,sys; m=json.load(open(sys.argv[1]))['mods']; print(json.dumps(" + expression + "))",
             m_Sandbox.ConfigPath()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // print ends its output with a newline, which the expected texts leave out.
        while (!r.out.empty() && r.out.back() == '\n')
            r.out.pop_back();
        return r.out;
    }
    // The manager takes its section from the loaded settings, not from the file, so this loads
    // them and has to be called before ModManagerInit.
    void WriteConfig(const std::string& mods)
    {
        ASSERT_TRUE(kvntest::WriteFile(m_Sandbox.ConfigPath(), "{\"schema_version\": 1, \"mods\": " + mods + "}"));
        ASSERT_TRUE(SettingsLoad());
    }

    hosttest::SettingsSandbox m_Sandbox;
    TempDir m_BuiltIn;
    TempDir m_User;
};

TEST_F(ModManagerTest, DiscoveryAndErrorEntries)
{
    Folder(m_BuiltIn, "core", "kelvane.core");
    User("a");
    // The folder "a2" claims the id "a" as well; it sorts after "a" and so becomes the error
    // entry.
    Folder(m_User, "a2", "a");
    Folder(m_User, ".hidden", "hidden");
    // A folder without mod.json is no mod and no error, just like the hidden folder and the text
    // file.
    ASSERT_TRUE(kvntest::MakeDirs(m_User / "plain"));
    ASSERT_TRUE(kvntest::WriteFile(m_User / "broken.zip", "not an archive"));
    ASSERT_TRUE(kvntest::WriteFile(m_User / "notes.txt", "x"));
    Folder(m_User, "bad", "Bad");
    ASSERT_TRUE(kvntest::MakeDirs(m_User / "pack/scripts"));
    ASSERT_TRUE(kvntest::WriteFile(m_User / "pack/mod.json", "{\"id\": \"t\", \"name\": \"T\"}"));
    ASSERT_TRUE(kvntest::WriteFile(m_User / "pack/scripts/main.lua", "--"));
    kvntest::SProcessOptions options;
    options.workDir = m_User.path();
    // The archive holds its mod.json one folder down, under "pack/", and has an upper-case
    // extension; both are accepted.
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", "t.KVMOD", "pack/"}, options).exitCode, 0);
    // A zip with no entries can be opened, so it fails for its missing mod.json, while broken.zip
    // already fails as an archive. The counted constructors keep the zero bytes, at which a plain
    // literal would end.
    ASSERT_TRUE(kvntest::WriteFile(m_User / "empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')));

    // The capture starts before Init because the refusals are logged during discovery.
    hosttest::LogCapture log;
    ModManagerInit(false);
    // Sorted ignoring case: a, a2, bad, broken.zip, empty.zip, notes.txt, pack, plain, t.KVMOD.
    ASSERT_EQ(ModManagerCount(), 8) << Ids();
    // Error entries count as user mods: 8 in the list less the one built-in.
    EXPECT_EQ(ModManagerUserCount(), 7);
    EXPECT_TRUE(ModManagerGet(0)->m_bBuiltIn);
    EXPECT_TRUE(ModManagerGet(0)->m_bActive);
    const std::pair<int, std::string> errors[] = {
        {2, "another package already uses the id a"},
        {3, "Invalid id: use 1-63 of a-z 0-9 _ . - starting with a letter or digit"},
        {4, "not a readable zip archive"},
        {5, "No mod.json"},
    };
    // Indexed by list position, so the first two, which are no errors, stay blank. An entry is
    // shown by the name in its mod.json if that could be read, otherwise by its file name.
    const char* names[] = {"", "", "A", "BAD", "broken.zip", "empty.zip"};
    for (const auto& e : errors) {
        const SModInfo* mod = ModManagerGet(e.first);
        EXPECT_TRUE(mod->m_bErrorEntry) << e.first;
        EXPECT_FALSE(mod->m_bActive);
        EXPECT_EQ(std::string(mod->m_szStatus), "Not loaded: " + e.second);
        EXPECT_STREQ(mod->m_szName, names[e.first]);
        EXPECT_TRUE(log.Has("mods: " + std::string(mod->m_szRootPath) + ": " + e.second)) << log.All();
    }
    EXPECT_EQ(ModManagerGet(1)->m_szRootPath, m_User / "a");
    // Fetched by position: the folder "pack" at index 6 has the same id, and a look-up by id would
    // stop there.
    const SModInfo* t = ModManagerGet(7);
    EXPECT_STREQ(t->m_szId, "t");
    EXPECT_TRUE(t->m_bIsArchive);
    // The entry path is relative to the folder holding mod.json, without the leading "pack/".
    EXPECT_STREQ(t->m_szEntry, "scripts/main.lua");
    EXPECT_FALSE(t->m_bActive);
    EXPECT_TRUE(log.Has("mods: discovered 7 mod(s), 0 active, and 1 built-in from " + m_BuiltIn.path())) << log.All();
    // An error entry's id is never found: the duplicate keeps its name out of the way.
    EXPECT_EQ(Index("Bad"), -1);
}

// Folder names sort ignoring ASCII case only; other bytes compare as they are, so "\u00c9b"
// (C3 89) comes before "\u00e9a" (C3 A9) and keeps the id both packages claim.
TEST_F(ModManagerTest, NamesSortByAsciiCaseOnly)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" and
    // "b" are hex digits.
    Folder(m_User, "\xc3\xa9" "a", "x");
    Folder(m_User, "\xc3\x89" "b", "x");
    // A plain byte comparison would put "B" before "a"; ignoring case, "a" comes first.
    Folder(m_User, "B", "b");
    Folder(m_User, "a", "a");
    ModManagerInit(false);
    ASSERT_EQ(ModManagerCount(), 4) << Ids();
    EXPECT_EQ(Ids(), "a,b,x,x");
    EXPECT_EQ(ModManagerGet(2)->m_szRootPath, m_User / "\xc3\x89" "b");
    EXPECT_FALSE(ModManagerGet(2)->m_bErrorEntry);
    EXPECT_EQ(ModManagerGet(3)->m_szRootPath, m_User / "\xc3\xa9" "a");
    EXPECT_TRUE(ModManagerGet(3)->m_bErrorEntry);
}

TEST_F(ModManagerTest, SafeMode)
{
    // The level gives the built-in mod something to offer, so the level count of 0 further down
    // comes from safe mode and not from an empty list.
    Folder(m_BuiltIn, "core", "kelvane.core", ", \"levels\": [{\"id\": \"l\", \"title\": \"L\", \"base_scene\": \"M01\"}]");
    Folder(m_BuiltIn, "mode", "kelvane.mode", ", \"gamemode\": {}");
    User("a");
    // Neither x nor y exists as a mod; they are there to show whether safe mode keeps stored
    // entries it cannot match.
    WriteConfig("{\"order\": [\"y\", \"x\"], \"enabled\": [\"y\"], \"active_gamemode\": \"kelvane.mode\", \"configs\": {}}");
    hosttest::LogCapture log;
    ModManagerInit(true);
    EXPECT_TRUE(ModManagerSafeMode());
    EXPECT_TRUE(log.Has("mods: safe mode, mods folders not scanned")) << log.All();
    EXPECT_EQ(Ids(), "kelvane.core,kelvane.mode");
    // Built-in mods are still loaded in safe mode, except that the game mode chosen in the
    // configuration is not started.
    EXPECT_TRUE(Mod("kelvane.core")->m_bActive);
    EXPECT_FALSE(Mod("kelvane.mode")->m_bActive);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "");
    EXPECT_EQ(ModManagerActiveGamemodeMod(), nullptr);
    EXPECT_EQ(ModManagerLevelCount(), 0);
    EXPECT_EQ(ModManagerLevelGet(0), nullptr);
    EXPECT_STREQ(ModManagerSaveFolder(), "");
    // The file is replaced with a text of its own, so that any write by the two calls that follow
    // would show in the comparison.
    ASSERT_TRUE(kvntest::WriteFile(m_Sandbox.ConfigPath(), "{\"schema_version\": 1, \"mods\": {}}"));
    ModManagerDisableAll();
    ModManagerSetActiveGamemodeChoice(1);
    std::string text;
    ASSERT_TRUE(kvntest::ReadFile(m_Sandbox.ConfigPath(), &text));
    EXPECT_EQ(text, "{\"schema_version\": 1, \"mods\": {}}");
    // Written anyway (by the settings), the stored lists go back unchanged.
    ASSERT_TRUE(SettingsSave());
    // These lists come from the settings in memory, since the file on disk had an empty section
    // just before the save.
    EXPECT_EQ(SavedMods("[m['order'], m['enabled'], m['active_gamemode']]"), "[[\"y\", \"x\"], [\"y\"], \"kelvane.mode\"]");
}

TEST_F(ModManagerTest, SavedOrderEnabledAndRestart)
{
    User("a", ", \"settings\": [{\"key\": \"speed\", \"type\": \"int\", \"min\": 1, \"max\": 9}, "
              "{\"key\": \"mode\", \"type\": \"choice\", \"choices\": [\"Low\", \"High\"]}, "
              "{\"key\": \"tag\", \"type\": \"string\", \"max_length\": 2}], "
              "\"bindings\": [{\"id\": \"fire\", \"key\": \"F\"}]");
    User("b");
    User("c");
    // The order is read ignoring case: "zzz" matches no mod, "C" places c first, a follows, the
    // second "c" is ignored, and b, not mentioned, goes last. Each value for a is slightly off, to
    // show how it is brought into line.
    WriteConfig("{\"order\": [\"zzz\", \"C\", \"a\", \"c\"], \"enabled\": [\"a\", \"nope\"], "
                "\"configs\": {\"a\": {\"speed\": 40, \"mode\": \"high\", \"tag\": \"abc\", \"_bindings\": "
                "{\"fire\": {\"key\": \"G\", \"pad\": \"x\"}}}, \"gone\": {\"k\": 1}}}");
    ModManagerInit(false);
    EXPECT_EQ(Ids(), "c,a,b");
    EXPECT_TRUE(Mod("a")->m_bEnabled);
    EXPECT_FALSE(Mod("c")->m_bEnabled);
    const SModInfo* a = Mod("a");
    // 40 is cut to the maximum 9, "high" finds the choice "High" at index 1, and "abc" is cut to
    // its two permitted characters.
    EXPECT_EQ(a->m_aSettings[0].m_dValueNumber, 9.0);
    EXPECT_EQ(a->m_aSettings[1].m_iValueChoice, 1);
    EXPECT_STREQ(a->m_aSettings[2].m_szValueString, "ab");
    EXPECT_EQ(a->m_aBindings[0].m_iKey, int(SDL_SCANCODE_G));
    EXPECT_GE(a->m_aBindings[0].m_iPad, 0);

    // A toggle and a reorder write the section at once.
    EXPECT_TRUE(ModManagerToggle(Index("b")));
    // The unknown ids "zzz" and "nope" are gone from the written lists.
    EXPECT_EQ(SavedMods("[m['order'], m['enabled']]"), "[[\"c\", \"a\", \"b\"], [\"a\", \"b\"]]");
    // From c,a,b this makes c,b,a; moving index 0 down then gives b,c,a. A move past either end
    // returns false and changes nothing.
    EXPECT_TRUE(ModManagerMoveUp(Index("b")));
    EXPECT_FALSE(ModManagerMoveUp(0));
    EXPECT_TRUE(ModManagerMoveDown(0));
    EXPECT_FALSE(ModManagerMoveDown(2));
    EXPECT_EQ(Ids(), "b,c,a");
    EXPECT_EQ(SavedMods("m['order']"), "[\"b\", \"c\", \"a\"]");
    // The corrected values are written back: 9, the choice in its declared spelling, the shortened
    // tag, and "none" for the second key that was not given. The values of "gone", a mod that is
    // not installed, are kept so that they are there if it returns.
    EXPECT_EQ(SavedMods("[m['configs']['a'], m['configs']['gone']]"),
              "[{\"speed\": 9, \"mode\": \"High\", \"tag\": \"ab\", \"_bindings\": {\"fire\": {\"key\": \"G\", "
              "\"key2\": \"none\", \"pad\": \"x\"}}}, {\"k\": 1}]");

    // A restart restores them.
    ModManagerShutdown();
    // Loads the file again, so that the order and choices checked next come from disk and not from
    // memory.
    ASSERT_TRUE(SettingsLoad());
    ModManagerInit(false);
    EXPECT_EQ(Ids(), "b,c,a");
    EXPECT_TRUE(Mod("b")->m_bEnabled);
    // c is off, so the load order is the list order without it.
    EXPECT_EQ(ActiveOrder(), "b,a");
    EXPECT_EQ(ModManagerUserActiveCount(), 2);
    ModManagerDisableAll();
    EXPECT_EQ(SavedMods("m['enabled']"), "[]");
}

TEST_F(ModManagerTest, ActivationRefusalsAndLoadOrder)
{
    // Both forms of "toggle" name the setting that switches a built-in mod: a string here, a list
    // in the next one. With a default of true this one is on; without a default the other is off.
    Folder(m_BuiltIn, "on", "kelvane.on", ", \"toggle\": \"use\", \"settings\": [{\"key\": \"use\", \"default\": true}]");
    Folder(m_BuiltIn, "off", "kelvane.off", ", \"toggle\": [\"use\"], \"settings\": [{\"key\": \"use\"}]");
    User("a", ", \"dependencies\": [\"b\"]");
    User("b");
    User("c", ", \"dependencies\": [\"d\"]");
    User("d", ", \"dependencies\": [\"q\"]");
    User("e", ", \"conflicts\": [\"f\"]");
    User("f");
    User("g", ", \"conflicts\": [\"h\"]");
    User("h", ", \"conflicts\": [\"g\"]");
    User("i", ", \"dependencies\": [\"j\"]");
    User("j", ", \"dependencies\": [\"i\"]");
    User("k", ", \"dependencies\": [\"l\", \"kelvane.on\"]");
    User("l");
    User("m", ", \"dependencies\": [\"kelvane.off\"]");
    User("n", ", \"conflicts\": [\"b\"]");
    // b is left out, so that a depends on a disabled mod. The capital "N" still enables n.
    WriteConfig("{\"order\": [], \"enabled\": [\"a\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\", "
                "\"l\", \"m\", \"N\"]}");
    ModManagerInit(false);
    // A refusal passes along dependencies: d lacks q, so c is refused because d is not active. A
    // conflict removes the mod that declares it, so e goes and f stays, while g and h name each
    // other and both go. b is merely off and has no status.
    const std::pair<const char*, const char*> refused[] = {
        {"a", "Not loaded: dependency b is disabled"},
        {"d", "Not loaded: missing dependency q"},
        {"c", "Not loaded: dependency d is not active"},
        {"e", "Not loaded: conflicts with F"},
        {"g", "Not loaded: conflicts with H"},
        {"h", "Not loaded: conflicts with G"},
        {"i", "Not loaded: circular dependency"},
        {"j", "Not loaded: circular dependency"},
        {"m", "Not loaded: dependency kelvane.off is disabled"},
        {"b", ""},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(Mod(r.first)->m_bActive) << r.first;
        EXPECT_STREQ(Mod(r.first)->m_szStatus, r.second) << r.first;
        // A refused mod stays enabled, so the user's choice takes effect once the cause is gone.
        EXPECT_EQ(Mod(r.first)->m_bEnabled, r.first[0] != 'b') << r.first;
    }
    // A switched-on built-in mod satisfies a dependency; a mod loads after what it depends on;
    // a conflict with a mod that is not a candidate removes nothing.
    EXPECT_TRUE(Mod("k")->m_bActive);
    EXPECT_TRUE(Mod("n")->m_bActive);
    // k comes before l in the list but depends on it, so l loads first. The built-in mod leads.
    EXPECT_EQ(ActiveOrder(), "kelvane.on,f,l,k,n");
    EXPECT_EQ(ModManagerActiveCount(), 5);
    // Five mods are active, so index 5 is the first past the end.
    EXPECT_EQ(ModManagerActiveOrderGet(5), nullptr);
    // False both for a built-in mod, which cannot be switched this way, and for an index outside
    // the list.
    EXPECT_FALSE(ModManagerToggle(Index("kelvane.on")));
    EXPECT_FALSE(ModManagerToggle(99));
    // Enabling b lets a in; switching b off again refuses it.
    EXPECT_TRUE(ModManagerToggle(Index("b")));
    EXPECT_TRUE(Mod("a")->m_bActive);
    // n declares the conflict and so gives way as soon as b is on; while b was off, the same entry
    // cost it nothing.
    EXPECT_STREQ(Mod("n")->m_szStatus, "Not loaded: conflicts with B");
}

TEST_F(ModManagerTest, GameModes)
{
    Folder(m_BuiltIn, "bmode", "kelvane.bmode", ", \"gamemode\": {\"title\": \"Built\"}");
    // The game mode has no id of its own, so it goes by the mod's id, "arena".
    User("arena", ", \"gamemode\": {\"title\": \"Arena\", \"separate_save\": true}, "
                  "\"levels\": [{\"id\": \"pit\", \"title\": \"Pit\", \"base_scene\": \"M05/M05_Main\"}]");
    User("race", ", \"gamemode\": {\"id\": \"race\"}");
    User("extra", ", \"levels\": [{\"id\": \"dock\", \"title\": \"Dock\", \"base_scene\": \"m02/a\"}]");
    ModManagerInit(false);
    // Choice 0 is the campaign, with an empty id; the built-in mode follows. The two user modes
    // are missing because their mods are off.
    EXPECT_EQ(ModManagerGamemodeChoiceCount(), 2);
    EXPECT_STREQ(ModManagerGamemodeChoiceTitle(0), "CAMPAIGN");
    EXPECT_STREQ(ModManagerGamemodeChoiceId(0), "");
    EXPECT_STREQ(ModManagerGamemodeChoiceTitle(1), "Built");
    // Being built in does not make a game mode active; it has to be the chosen one.
    EXPECT_FALSE(Mod("kelvane.bmode")->m_bActive);
    // Enabling a game-mode mod while the campaign is selected also selects its mode.
    EXPECT_TRUE(ModManagerToggle(Index("arena")));
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "arena");
    // The campaign is 0, the built-in mode 1 and arena 2; race becomes 3 once it is enabled.
    EXPECT_EQ(ModManagerActiveGamemodeChoice(), 2);
    EXPECT_TRUE(Mod("arena")->m_bActive);
    EXPECT_STREQ(ModManagerSaveFolder(), "mod_saves/arena/");
    EXPECT_EQ(SavedMods("m['active_gamemode']"), "\"arena\"");
    // Enabling a second game-mode mod keeps the selected one.
    EXPECT_TRUE(ModManagerToggle(Index("race")));
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "arena");
    EXPECT_FALSE(Mod("race")->m_bActive);
    EXPECT_EQ(ModManagerGamemodeChoiceCount(), 4);
    // Just the levels of active mods count: "dock" belongs to a mod that is still off.
    EXPECT_EQ(ModManagerLevelCount(), 1);
    EXPECT_STREQ(ModManagerLevelGet(0)->m_szId, "pit");
    EXPECT_EQ(ModManagerLevelGet(0)->m_iMissionIndex, 4);
    ModManagerSetActiveGamemodeChoice(3);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "race");
    // race does not ask for a separate save, so it has no folder of its own.
    EXPECT_STREQ(ModManagerSaveFolder(), "");
    ModManagerSetActiveGamemodeChoice(0);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "");
    EXPECT_EQ(ModManagerActiveGamemodeMod(), nullptr);
    EXPECT_TRUE(ModManagerToggle(Index("extra")));
    // Level ids are matched ignoring case.
    ModManagerSetActiveCustomLevel("DOCK");
    ASSERT_NE(ModManagerActiveCustomLevel(), nullptr);
    // The scene "m02/a" is matched in lower case too. The index is no simple count from the name:
    // M05 gives 4 above, but M02 gives 6.
    EXPECT_EQ(ModManagerActiveCustomLevel()->m_iMissionIndex, 6);
    ModManagerSetActiveCustomLevel(nullptr);
    EXPECT_EQ(ModManagerActiveCustomLevel(), nullptr);
    // Switching a selected game mode's mod off returns to the campaign.
    ModManagerSetActiveGamemodeChoice(2);
    // False here is the new state, off, and not a refusal.
    EXPECT_FALSE(ModManagerToggle(Index("arena")));
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "");
}

TEST_F(ModManagerTest, EnvironmentAndCommandLine)
{
    User("a");
    User("b");
    User("c");
    User("d");
    User("arena", ", \"gamemode\": {\"separate_save\": true}, "
                  "\"levels\": [{\"id\": \"pit\", \"title\": \"Pit\", \"base_scene\": \"M05/M05_Main\"}]");
    WriteConfig("{\"enabled\": [\"arena\", \"c\"], \"active_gamemode\": \"arena\"}");
    // Entries are split at commas, blanks before a name are skipped and an empty entry is ignored,
    // but a blank after a name stays part of it.
    SetEnv("KELVANE_ENABLE_MOD", "a, b,, d ");
    // "campaign" overrides the saved mode, so arena stays enabled but is not active.
    SetEnv("KELVANE_GAMEMODE", "campaign");
    SetEnv("KELVANE_CUSTOM_LEVEL", "pit");
    // Null and empty names must not keep the real one added after them from taking effect.
    for (int i = 0; i < 70; ++i)
        ModManagerAddCliDisableMod(i % 2 ? "" : nullptr);
    ModManagerAddCliDisableMod("c");
    ModManagerSetCliModsDir(nullptr);
    // Null sets no override here: the mode from the environment still decides.
    ModManagerSetCliGamemode(nullptr);
    ModManagerSetCliCustomLevel(nullptr);
    ModManagerSetCliModsDir(m_User.path().c_str());
    ModManagerInit(false);
    EXPECT_TRUE(Mod("a")->m_bEnabled);
    EXPECT_TRUE(Mod("b")->m_bEnabled);
    EXPECT_FALSE(Mod("d")->m_bEnabled);   // "d " does not match
    // The configuration enables c, but the command line has the last word.
    EXPECT_FALSE(Mod("c")->m_bEnabled);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "");
    EXPECT_FALSE(Mod("arena")->m_bActive);
    // "pit" belongs to arena, and a level cannot be chosen while its mod is inactive.
    EXPECT_EQ(ModManagerActiveCustomLevel(), nullptr);
    ModManagerShutdown();

    // The mode is found ignoring case and reported as it was typed, while the save folder uses the
    // mod's own spelling.
    SetEnv("KELVANE_GAMEMODE", "Arena");
    SetEnv("KELVANE_ONLY_MODS", "1");
    WriteConfig("{\"enabled\": [\"c\"]}");
    // The command-line overrides survive the shutdown: arena is still found in the directory set
    // before the first Init.
    ModManagerInit(false);
    EXPECT_FALSE(Mod("c")->m_bEnabled);
    // The configuration no longer lists arena; naming its game mode is enough to enable it.
    EXPECT_TRUE(Mod("arena")->m_bEnabled);
    EXPECT_TRUE(Mod("arena")->m_bActive);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "Arena");
    EXPECT_STREQ(ModManagerSaveFolder(), "mod_saves/arena/");
    // The level asked for in the environment is the same as before, but now its mod is active.
    ASSERT_NE(ModManagerActiveCustomLevel(), nullptr);
    ModManagerShutdown();

    // The command line wins over the environment, and an unknown mode falls back to the campaign.
    ModManagerSetCliGamemode("nothing");
    ModManagerInit(false);
    EXPECT_STREQ(ModManagerActiveGamemodeId(), "");
    ModManagerShutdown();
    SetEnv("KELVANE_NO_MODS", "1");
    ModManagerInit(false);
    // The variable turns safe mode on although Init was passed false. The built-in folder is
    // empty, so nothing is listed.
    EXPECT_TRUE(ModManagerSafeMode());
    EXPECT_EQ(ModManagerCount(), 0);
}

TEST_F(ModManagerTest, InstallZip)
{
    TempDir source;
    ASSERT_TRUE(kvntest::MakeDirs(source / "pack"));
    ASSERT_TRUE(kvntest::WriteFile(source / "pack/mod.json", "{\"id\": \"t\", \"name\": \"T\"}"));
    ASSERT_TRUE(kvntest::MakeDirs(source / "bad"));
    ASSERT_TRUE(kvntest::WriteFile(source / "bad/mod.json", "{\"id\": \"T\", \"name\": \"T\"}"));
    ASSERT_TRUE(kvntest::WriteFile(source / "junk.zip", "junk"));
    kvntest::SProcessOptions options;
    options.workDir = source.path();
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", "t.kvmod", "pack/"}, options).exitCode, 0);
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", "bad.zip", "bad/"}, options).exitCode, 0);
    // The content is a working archive, so the name alone is the reason for the refusal.
    ASSERT_EQ(kvntest::RunProcess({"cp", "t.kvmod", "t.txt"}, options).exitCode, 0);
    ModManagerInit(false);
    char folder[1024];
    ASSERT_TRUE(ModManagerModsFolder(folder, sizeof folder));
    // Installing goes to the mods folder of the user directory, not to the one given on the
    // command line, so the folder differs from m_User.
    EXPECT_EQ(std::string(folder), m_Sandbox.root() + "mods");
    char error[160];
    const std::pair<std::string, const char*> failures[] = {
        {source / "junk.zip", "Could not open zip archive."},
        {source / "bad.zip",
         "Archive does not contain a valid mod.json: Invalid id: use 1-63 of a-z 0-9 _ . - starting with a letter or "
         "digit."},
        {source / "t.txt", "A mod archive must end in .zip or .kvmod."},
        {source.path(), "A mod archive must end in .zip or .kvmod."},
    };
    for (const auto& f : failures) {
        // Each case writes its own message into the same buffer, so a text left from the case
        // before would show.
        EXPECT_FALSE(ModManagerInstallZip(f.first.c_str(), error, sizeof error));
        EXPECT_STREQ(error, f.second);
    }
    EXPECT_TRUE(ModManagerInstallZip((source / "t.kvmod").c_str(), error, sizeof error));
    // Success empties the buffer, which still held the last failure.
    EXPECT_STREQ(error, "");
    EXPECT_TRUE(kvntest::FileExists(std::string(folder) + "/t.kvmod"));
    // The mod is listed straight after installing, with no further Init.
    ASSERT_NE(Mod("t"), nullptr);
    EXPECT_FALSE(ModManagerInstallZip((source / "t.kvmod").c_str(), error, sizeof error));
    EXPECT_STREQ(error, "A mod archive of that name is already in the mods folder.");
    // The error buffer is optional; a caller that wants just the result may pass null and 0.
    EXPECT_FALSE(ModManagerInstallZip((source / "t.kvmod").c_str(), nullptr, 0));
}

// As a new user would: pack a folder, list the mods with it enabled on the command line.
TEST(ModManagerProgram, ListMods)
{
    TempDir home;
    TempDir user;
    TempDir mods;
    ASSERT_TRUE(kvntest::MakeDirs(mods / "pack"));
    ASSERT_TRUE(kvntest::WriteFile(mods / "pack/mod.json", "{\"id\": \"tester\", \"name\": \"Tester\", \"category\": \"ui\"}"));
    kvntest::SProcessOptions options;
    options.workDir = mods.path();
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", "t.kvmod", "pack/"}, options).exitCode, 0);
    // Only the archive stays: with the folder beside it, two packages would claim the id "tester".
    ASSERT_EQ(kvntest::RunProcess({"rm", "-r", "pack"}, options).exitCode, 0);
    TempDir noBuiltIn;
    // HOME, the user directory and the built-in folder are all temporary and empty, so neither the
    // user's own files nor installed mods can change the listing.
    options.env = {{"HOME", home.path()}, {"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_BUILTIN_MODS_DIR", noBuiltIn.path()}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS",
                        "KELVANE_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_GAMEMODE",
                        "KELVANE_ONLY_MODS", "KELVANE_CUSTOM_LEVEL"};
    options.workDir = home.path();
    const std::vector<std::string> args = {"--user-dir", user.path(), "--list-mods", "--mods-dir", mods.path(),
                                           "--enable-mod", "tester"};
    kvntest::SProcessResult r = kvntest::RunKelvane(args, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Discovered mods (1 user, 1 active; 0 built-in, 0 active):\n"
                     "  ACTIVE   USER      UI           tester                        Tester\n");

    ASSERT_TRUE(kvntest::WriteFile(mods / "broken.zip", "no archive"));
    // "one" sorts before "two" and keeps the id, so "two" becomes the error entry.
    for (const char* folder : {"one", "two"}) {
        ASSERT_TRUE(kvntest::MakeDirs(mods / folder));
        ASSERT_TRUE(kvntest::WriteFile(mods / (std::string(folder) + "/mod.json"), "{\"id\": \"twin\", \"name\": \"Twin\"}"));
    }
    r = kvntest::RunKelvane(args, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The four user entries include the two errors. The broken archive has no id to show, and a
    // mod that names no category is listed as GAMEPLAY.
    EXPECT_EQ(r.out, "Discovered mods (4 user, 1 active; 0 built-in, 0 active):\n"
                     "  ERROR    USER      GAMEPLAY                                   broken.zip  (Not loaded: not a "
                     "readable zip archive)\n"
                     "  OFF      USER      GAMEPLAY     twin                          Twin\n"
                     "  ACTIVE   USER      UI           tester                        Tester\n"
                     "  ERROR    USER      GAMEPLAY     twin                          Twin  (Not loaded: another package "
                     "already uses the id twin)\n");
    // Listings keep the log quiet; a start shows both reasons.
    std::vector<std::string> start = args;
    // Index 2 is "--list-mods", after "--user-dir" and its path; the other arguments stay, so the
    // same mods are found.
    start[2] = "--play";
    start.push_back("--frames");
    start.push_back("1");
    r = kvntest::RunKelvane(start, options);
    EXPECT_NE(r.err.find("mods: " + (mods / "broken.zip") + ": not a readable zip archive\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mods: " + (mods / "two") + ": another package already uses the id twin\n"), std::string::npos);
    EXPECT_NE(r.err.find("mods: discovered 4 mod(s), 1 active, and 0 built-in from " + noBuiltIn.path() + "\n"), std::string::npos);
}

}  // namespace
