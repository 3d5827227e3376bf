// Setting paths: their forms, one-off overrides that act but are not saved, KELVANE_SETTINGS,
// and the mods object.
#include "host/configfile.h"

#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using hosttest::LogCapture;
using hosttest::SetEnv;
using hosttest::SettingsSandbox;
using kvntest::WriteFile;

// The saved file's value at section.key, printed compactly.
std::string SavedValue(const SettingsSandbox& sandbox, const char* section, const char* key)
{
    // Reads the file anew on each call, so it shows what the last save wrote and not the live
    // record.
    SModJson* doc = ModJsonLoadFile(sandbox.ConfigPath().c_str(), kConfigFileLimit);
    const SModJson* v = ModJsonGet(ModJsonGet(doc, section), key);
    char* text = v ? ModJsonSerialize(v, false) : nullptr;
    std::string s = text ? text : "<none>";
    SDL_free(text);
    ModJsonFree(doc);
    return s;
}

std::string ModsText()
{
    // The returned text belongs to the caller. It is copied into a string first, so that it can be
    // released here.
    char* text = ModJsonSerialize(SettingsModsJson(), false);
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// Most of this test is one run of writes to a single record, so the values checked after each
// group depend on the order of the writes before it.
TEST(HostSettingPath, PathForms)
{
    SettingsSandbox sandbox;
    SSettingsSDL* s = Settings();
    struct SCase {
        const char* m_pszPath;
        const char* m_pszValue;
        // The expected return value. It tells whether the path names a setting, not whether the
        // value made sense: "bogus" for controls.pad.start still returns true and leaves the
        // button as it was.
        bool m_bKnown;
    };
    // Later rows overwrite earlier ones. Brightness is set to 120 and then, through a section it
    // is not stored in, to 110, so 110 remains. The keys of cross go from F, Return to F, G and
    // then H, G; the refused index 2 changes neither. Loadout paths 0 and 1 both write the first
    // slot, so "one" replaces "zero", and path 3 writes the third.
    const SCase cases[] = {
        {"game.fast_loads", "false", true}, {"fast_loads", "true", true}, {"DISPLAY.Brightness", "120", true},
        {"graphics.brightness", "110", true}, {"overrides.pc_physics", "false", true},
        {"controls.keys.cross", "F, Return", true}, {"controls.keys.cross.1", "G", true},
        {"controls.keys.cross.0", "H", true}, {"controls.keys.cross.2", "H", false}, {"controls.keys.crosss", "H", false},
        {"controls.keys.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.1", "H", false},
        {"controls.pad.cross", "x", true}, {"controls.pad.move_left", "a", false}, {"controls.pad.nothing", "a", false},
        {"controls.pad.start", "bogus", true}, {"launcher.loadouts.0", "zero", true},
        {"launcher.loadouts.1", "one", true}, {"launcher.loadouts.3", "three", true},
        {"launcher.loadouts.4", "four", false}, {"launcher.loadouts.x", "x", false}, {"launcher.loadouts", "x", false},
        {"controls.keys", "F", false}, {"display.no_such", "1", false}, {"", "1", false}, {"mods.unknown", "1", false},
        {"mods", "1", false}, {"version", "pc", true}, {"game.disc", "x", true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SettingsSetByPath(c.m_pszPath, c.m_pszValue, false), c.m_bKnown) << c.m_pszPath;
    EXPECT_FALSE(SettingsSetByPath(nullptr, "1", false));
    EXPECT_FALSE(SettingsSetByPath("vsync", nullptr, false));
    EXPECT_TRUE(s->m_bFastLoads);
    EXPECT_EQ(s->m_lBrightness, 110);
    EXPECT_FALSE(s->m_bPcPhysics);   // "version" wrote the PC values and the recorded override
    EXPECT_EQ(s->m_alKeys[6][0], int32_t(SDL_SCANCODE_H));
    EXPECT_EQ(s->m_alKeys[6][1], int32_t(SDL_SCANCODE_G));
    EXPECT_EQ(s->m_alPad[6], int32_t(SDL_GAMEPAD_BUTTON_WEST));
    EXPECT_EQ(s->m_alPad[11], int32_t(SDL_GAMEPAD_BUTTON_START));
    EXPECT_STREQ(s->m_aszLoadouts[0], "one");
    EXPECT_STREQ(s->m_aszLoadouts[2], "three");
    LogCapture log;
    // The override has to be recorded before version is written. Version then puts the PC values
    // back and applies the recorded override over them, which the log line confirms.
    ASSERT_TRUE(SettingsSetByPath("overrides.pc_physics", "false", false));
    ASSERT_TRUE(SettingsSetByPath("version", "anything", false));
    EXPECT_FALSE(s->m_bPcPhysics);
    EXPECT_TRUE(log.Has("settings: pc_physics=false over the pc version's")) << log.All();

    // Keys: a pair, one key, none.
    ASSERT_TRUE(SettingsSetByPath("controls.keys.cross", " F ,\tReturn \n", false));
    // Spaces, tabs and newlines around each name are dropped.
    EXPECT_EQ(s->m_alKeys[6][0], int32_t(SDL_SCANCODE_F));
    EXPECT_EQ(s->m_alKeys[6][1], int32_t(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(SettingsSetByPath("controls.keys.cross", "G", false));
    EXPECT_EQ(s->m_alKeys[6][0], int32_t(SDL_SCANCODE_G));
    // A single name replaces the first key and leaves the second, still Return from the pair
    // above. A trailing comma, as in "F,", names an empty second key and clears it.
    EXPECT_EQ(s->m_alKeys[6][1], int32_t(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(SettingsSetByPath("controls.keys.cross", "F,", false));
    EXPECT_EQ(s->m_alKeys[6][1], 0);
    ASSERT_TRUE(SettingsSetByPath("controls.keys.cross", "none", false));
    EXPECT_EQ(s->m_alKeys[6][0], 0);
    ASSERT_TRUE(SettingsSetByPath("controls.pad.cross", "NONE", false));
    // Unbound is -1 for the pad but 0 for keys, because 0 is a real SDL button number.
    EXPECT_EQ(s->m_alPad[6], -1);
    ASSERT_TRUE(SettingsSetByPath("controls.pad.l2", "righttrigger", false));
    // Bind code 27 is the right trigger. Triggers are SDL axes, not buttons, so they have codes of
    // their own.
    EXPECT_EQ(s->m_alPad[0], 27);

    // A window too small is reset; a path text too long is refused, not cut.
    ASSERT_TRUE(SettingsSetByPath("display.window_width", "200", false));
    // The width goes back to its default and not to some nearest allowed size.
    EXPECT_EQ(s->m_lWindowWidth, 1920);
    EXPECT_FALSE(SettingsSetByPath("game.pc_install", hosttest::Rooted(1100, 'p').c_str(), false));
    EXPECT_STREQ(s->m_szPcInstall, "");
}

TEST(HostSettingPath, OneOffOverridesActButAreNotSaved)
{
    SettingsSandbox sandbox;
    // Both values are written out in the file, so the checks after saving have known saved values
    // to go back to.
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"display\": {\"brightness\": 100, \"vsync\": false}}"));
    ASSERT_TRUE(SettingsLoad());
    SSettingsSDL* s = Settings();

    // The last argument true makes a change one-off: it acts on the live record, but the next save
    // writes the value from before it.
    ASSERT_TRUE(SettingsSetByPath("display.vsync", "true", true));
    ASSERT_TRUE(SettingsSetByPath("display.brightness", "120", true));
    ASSERT_TRUE(SettingsSetByPath("overrides.pc_physics", "false", true));
    ASSERT_TRUE(SettingsSetByPath("controls.keys.cross.1", "Q", true));
    ASSERT_TRUE(SettingsSetByPath("graphics.draw_distance", "6", true));
    EXPECT_TRUE(s->m_bVsync);
    EXPECT_FALSE(s->m_bPcPhysics);
    // The draw distance of 6 also raised the character detail, to its limit of 4. The save
    // therefore has to put back two fields for this one override.
    EXPECT_EQ(s->m_lCharacterDetail, 4);
    // The launcher changes brightness directly after the override; that value is saved.
    s->m_lBrightness = 110;
    // A persistent change made while overrides are active is saved too.
    ASSERT_TRUE(SettingsSetByPath("display.field_of_view", "90", false));
    ASSERT_TRUE(SettingsSave());
    // Vsync still holds its override, so the file keeps false. Brightness went 100, 120, 110: it
    // no longer equals the override, so the direct change counts and 110 is written.
    EXPECT_EQ(SavedValue(sandbox, "display", "vsync"), "false");
    EXPECT_EQ(SavedValue(sandbox, "display", "brightness"), "110");
    EXPECT_EQ(SavedValue(sandbox, "display", "field_of_view"), "90");
    EXPECT_EQ(SavedValue(sandbox, "graphics", "draw_distance"), "1");
    EXPECT_EQ(SavedValue(sandbox, "graphics", "character_detail"), "1");
    EXPECT_EQ(SavedValue(sandbox, "controls", "overrides"), "<none>");
    EXPECT_EQ(SavedValue(sandbox, "", "overrides"), "<none>");
    EXPECT_NE(SavedValue(sandbox, "controls", "keys").find("\"cross\":[\"E\",\"Return\"]"), std::string::npos);
    // The running program still uses the overrides, and the listing shows them.
    EXPECT_TRUE(s->m_bVsync);
    // Saving must leave the live record alone. If it put the saved values in and did not take them
    // out again, Q would be lost here.
    EXPECT_EQ(s->m_alKeys[6][1], int32_t(SDL_SCANCODE_Q));
    char* listing = SettingsSerializeJson(false);
    EXPECT_NE(std::string(listing).find("\"overrides\":{\"pc_physics\":false}"), std::string::npos);
    SDL_free(listing);

    // Made persistent (as --save-config does), the same changes are written.
    ASSERT_TRUE(SettingsSetByPath("display.vsync", "true", false));
    // Setting the same value again without the one-off flag is enough to make it permanent, even
    // though the live value does not change.
    ASSERT_TRUE(SettingsSetByPath("overrides.pc_physics", "false", false));
    ASSERT_TRUE(SettingsSave());
    EXPECT_EQ(SavedValue(sandbox, "display", "vsync"), "true");
    SModJson* doc = ModJsonLoadFile(sandbox.ConfigPath().c_str(), kConfigFileLimit);
    // The fallback passed is true, so false can come only from a key that is present in the file.
    EXPECT_FALSE(ModJsonBool(ModJsonGet(doc, "overrides"), "pc_physics", true));
    ModJsonFree(doc);
}

TEST(HostSettingPath, OneOffVersionOverrideFromTheFileKeepsItsSavedValue)
{
    SettingsSandbox sandbox;
    // The switch defaults to on. If the save merely dropped the one-off value and wrote no entry,
    // the user's false would turn into true at the next load.
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"overrides\": {\"pc_mouse\": false}}"));
    ASSERT_TRUE(SettingsLoad());
    ASSERT_TRUE(SettingsSetByPath("pc_mouse", "true", true));
    EXPECT_TRUE(Settings()->m_bPcMouse);
    ASSERT_TRUE(SettingsSave());
    EXPECT_EQ(SavedValue(sandbox, "overrides", "pc_mouse"), "false");
}

TEST(HostSettingPath, EnvironmentOverridesAreOneOff)
{
    SettingsSandbox sandbox;
    // Entries are separated by semicolons and trimmed. The one starting with # is skipped, so
    // fast_loads stays on, and the one without an equals sign is passed over silently. A comma
    // does not split, so the loadout keeps "a, b". The height of 100 is too small and becomes
    // 1080.
    SetEnv("KELVANE_SETTINGS", " display.vsync = true ;#game.fast_loads=false; noequals ;bogus.key=1;"
                               "display.window_height=100;launcher.loadouts.2 = a, b ");
    LogCapture log;
    // The sandbox has no configuration file, so the load reports false, yet the environment is
    // applied all the same.
    EXPECT_FALSE(SettingsLoad());
    const SSettingsSDL* s = Settings();
    EXPECT_TRUE(s->m_bVsync);
    EXPECT_TRUE(s->m_bFastLoads);
    EXPECT_EQ(s->m_lWindowHeight, 1080);
    EXPECT_STREQ(s->m_aszLoadouts[1], "a, b");
    // The complete log is compared, so the other skipped entries must not produce a message.
    EXPECT_EQ(log.All(), "settings: unknown key \"bogus.key\" in KELVANE_SETTINGS\n");
    ASSERT_TRUE(SettingsSave());
    EXPECT_EQ(SavedValue(sandbox, "display", "vsync"), "false");
    EXPECT_EQ(SavedValue(sandbox, "launcher", "loadouts"), "[\"\",\"\",\"\"]");
    // The command line comes after and wins.
    ASSERT_TRUE(SettingsSetByPath("display.vsync", "false", true));
    EXPECT_FALSE(s->m_bVsync);
}

TEST(HostSettingPath, ModsPaths)
{
    SettingsSandbox sandbox;
    // There is no mods object until the first write. That write creates it with all four members,
    // the untouched ones empty.
    EXPECT_EQ(SettingsModsJson(), nullptr);
    ASSERT_TRUE(SettingsSetByPath("mods.enabled", "alpha,,  beta ,\t,gamma", false));
    // Empty and blank items vanish from the list: five commas' worth of text leaves three names.
    EXPECT_EQ(ModsText(), "{\"active_gamemode\":\"\",\"order\":[],\"enabled\":[\"alpha\",\"beta\",\"gamma\"],\"configs\":{}}");
    ASSERT_TRUE(SettingsSetByPath("MODS.order", "[\"b\", 1, null]", false));
    ASSERT_TRUE(SettingsSetByPath("mods.active_gamemode", "[not json", false));
    // Mod ids contain dots themselves, so the last dot divides id from key: here "com.example.mod"
    // and "speed". A path with _bindings is divided differently and builds nested objects, and of
    // the two leaf names tried there "key" is taken and "button" refused.
    ASSERT_TRUE(SettingsSetByPath("mods.configs.com.example.mod.speed", "0.5", false));
    ASSERT_TRUE(SettingsSetByPath("mods.configs.com.example.mod.title", "not json", false));
    ASSERT_TRUE(SettingsSetByPath("mods.configs.com.example.mod.flag", "TRUE", false));
    ASSERT_TRUE(SettingsSetByPath("mods.configs.m._bindings.jump.key", "Space", false));
    EXPECT_FALSE(SettingsSetByPath("mods.configs.m._bindings.jump.button", "A", false));
    EXPECT_FALSE(SettingsSetByPath("mods.configs.nokey.", "1", false));
    const std::string longId = "mods.configs." + std::string(64, 'm') + ".k";
    // An id of 64 characters is refused and one of 63 is accepted, so the limit lies between them.
    // Changing the size of the id buffer means changing both lines.
    EXPECT_FALSE(SettingsSetByPath(longId.c_str(), "1", false));
    EXPECT_TRUE(SettingsSetByPath(("mods.configs." + std::string(63, 'm') + ".k").c_str(), "1", false));
    // Only the start of the text is compared, because the 63-letter id follows. Text that parses
    // as JSON keeps its kind, such as 0.5 and true, and other text becomes a string. The game mode
    // is stored as a string even when it looks like broken JSON.
    EXPECT_EQ(ModsText().rfind("{\"active_gamemode\":\"[not json\",\"order\":[\"b\",1,null],\"enabled\":[\"alpha\",\"beta\",\"gamma\"],"
              "\"configs\":{\"com.example.mod\":{\"speed\":0.5,\"title\":\"not json\",\"flag\":true},"
              "\"m\":{\"_bindings\":{\"jump\":{\"key\":\"Space\"}}},\"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 0),
              0u) << ModsText();

    // A member of another kind in the way is replaced by an object.
    ASSERT_TRUE(SettingsSetByPath("mods.enabled", "", false));
    EXPECT_NE(ModsText().find("\"enabled\":[]"), std::string::npos);

    // A one-off mods change acts but the file keeps the object from before it.
    ASSERT_TRUE(SettingsSave());
    ASSERT_TRUE(SettingsSetByPath("mods.active_gamemode", "chaos", true));
    EXPECT_NE(ModsText().find("\"active_gamemode\":\"chaos\""), std::string::npos);
    ASSERT_TRUE(SettingsSave());
    EXPECT_EQ(SavedValue(sandbox, "mods", "active_gamemode"), "\"[not json\"");
    EXPECT_NE(ModsText().find("\"active_gamemode\":\"chaos\""), std::string::npos);
    // A persistent change ends that: the object as it then is gets written.
    ASSERT_TRUE(SettingsSetByPath("mods.order", "x", false));
    ASSERT_TRUE(SettingsSave());
    // The mods object is saved as a whole. The permanent change to the order therefore also writes
    // the game mode that had been one-off until then.
    EXPECT_EQ(SavedValue(sandbox, "mods", "active_gamemode"), "\"chaos\"");
}

TEST(HostSettingPath, TextsToJsonValues)
{
    struct SCase {
        const char* m_pszText;
        const char* m_pszJson;
    };
    // The words true, false and null count in any case, and text that is complete JSON is kept as
    // it is. Everything else becomes a string, unchanged: "1x", an unclosed bracket, and " 1" with
    // its leading space.
    const SCase scalars[] = {
        {"true", "true"}, {"FALSE", "false"}, {"Null", "null"}, {"1", "1"}, {"-2.5", "-2.5"}, {"0.5", "0.5"},
        {"[1,\"a\"]", "[1,\"a\"]"}, {"{\"a\":{}}", "{\"a\":{}}"}, {"\"quoted\"", "\"quoted\""}, {"1x", "\"1x\""},
        {"yes", "\"yes\""}, {"", "\"\""}, {" 1", "\" 1\""}, {"[", "\"[\""},
    };
    for (const SCase& c : scalars) {
        SModJson* v = ParseScalarJsonValue(c.m_pszText);
        char* text = ModJsonSerialize(v, false);
        EXPECT_STREQ(text, c.m_pszJson) << c.m_pszText;
        SDL_free(text);
        ModJsonFree(v);
    }
    // A null text gives a JSON null value that must be freed, not a null pointer.
    SModJson* null = ParseScalarJsonValue(nullptr);
    EXPECT_EQ(null->m_uKind, uint32_t(MODJSON_NULL));
    ModJsonFree(null);
    // Only a complete JSON array is taken as JSON. An object becomes a single string, and the
    // broken "[1," is split at its comma into "[1" and an empty item that is dropped.
    const SCase lists[] = {
        {"a,b", "[\"a\",\"b\"]"}, {"", "[]"}, {" , ,", "[]"}, {"[1, {}]", "[1,{}]"}, {"[1,", "[\"[1\"]"},
        {"{\"a\":1}", "[\"{\\\"a\\\":1}\"]"}, {"  x y  ,z\n", "[\"x y\",\"z\"]"},
    };
    for (const SCase& c : lists) {
        SModJson* v = ParseStringList(c.m_pszText);
        char* text = ModJsonSerialize(v, false);
        EXPECT_STREQ(text, c.m_pszJson) << c.m_pszText;
        SDL_free(text);
        ModJsonFree(v);
    }
}

}  // namespace
