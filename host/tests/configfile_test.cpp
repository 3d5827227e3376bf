// kvn.config.json: layout, saves with a backup, damaged and newer files, version overrides,
// the touch and key sections, and the mods object.
#include "host/configfile.h"

#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::LogCapture;
using hosttest::SetEnv;
using hosttest::SettingsSandbox;
using kvntest::FileExists;
using kvntest::ListDir;
using kvntest::ReadFile;
using kvntest::WriteFile;

// Keys come back in stored order, so a comparison against a literal list checks order as well as
// presence. A null pointer or a value that is not an object gives an empty list, which turns a
// missing section into a failed comparison instead of a crash.
std::vector<std::string> MemberNames(const SModJson* object)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; object && object->m_uKind == MODJSON_OBJECT && i < object->m_uCount; ++i)
        names.emplace_back(object->m_pMembers[i].m_pszKey);
    return names;
}

// The text is copied into a std::string before SDL_free releases the buffer. A null result becomes
// an empty string, so the searches in the tests then fail without touching a null pointer.
std::string Serialized()
{
    char* text = SettingsSerializeJson(true);
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// Runs a Python program on the file and returns its output.
std::string Python(const std::string& program, const std::string& path)
{
    // With -c, the path arrives in the program as sys.argv[1]. A non-zero exit is recorded as a
    // failure but the output is still returned, so the caller's comparison shows what was printed.
    kvntest::SProcessResult r = kvntest::RunPython({"-c", program, path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

using Strings = std::vector<std::string>;

TEST(HostConfig, DocumentLayout)
{
    SettingsSandbox sandbox;
    SModJson* doc = BuildConfigDocument(Settings(), true);
    ASSERT_NE(doc, nullptr);
    // These lists are exact and ordered. A setting that is added, renamed or moved within a
    // section has to change here too, because Python tools and hand editors see the same order in
    // the file.
    EXPECT_EQ(MemberNames(doc), (Strings{"schema_version", "game", "display", "graphics", "launcher", "controls", "mods"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "game")),
              (Strings{"version", "save_directory", "pc_install", "texture_pack", "fast_loads", "high_resolution_movies",
                       "skip_intros", "reverb", "allow_mod_networking"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "display")),
              (Strings{"window_mode", "window_width", "window_height", "fullscreen_width", "fullscreen_height",
                       "fullscreen_refresh", "vsync", "aspect", "scale_filter", "frame_rate", "brightness",
                       "field_of_view", "hud_to_edges"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "graphics")),
              (Strings{"resolution_scale", "mipmaps", "anti_aliasing", "ambient_occlusion", "anisotropy",
                       "draw_distance", "character_detail", "pixel_lighting", "character_shadows", "shadow_detail",
                       "soft_shadows", "hdr_bloom"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "launcher")), (Strings{"mission", "difficulty", "loadout_slot", "loadouts"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "controls")),
              (Strings{"button_icons", "dead_zone", "invert_look_y", "mouse_sensitivity", "invert_mouse_y",
                       "touch_controls", "touch_opacity", "touch_scale", "touch_look_sensitivity",
                       "invert_touch_look_y", "touch_floating_stick", "touch_haptics", "touch_left_handed",
                       "touch_stick_look", "touch_layout", "touch_presets", "touch_preset", "touch_left_fire", "keys",
                       "pad"}));
    EXPECT_EQ(MemberNames(ModJsonGet(doc, "mods")), (Strings{"active_gamemode", "order", "enabled", "configs"}));
    const SModJson* keys = ModJsonGet(ModJsonGet(doc, "controls"), "keys");
    const SModJson* pad = ModJsonGet(ModJsonGet(doc, "controls"), "pad");
    // The counts are asserted, not just expected, because the lines below index the member arrays
    // directly. Index 29 exists only with at least 30 keys, and pad index 16 needs at least 17
    // entries.
    ASSERT_EQ(keys->m_uCount, 30u);
    ASSERT_EQ(pad->m_uCount, 22u);
    EXPECT_STREQ(keys->m_pMembers[0].m_pszKey, "l2");
    EXPECT_STREQ(keys->m_pMembers[29].m_pszKey, "fullscreen");
    // The pad section leaves out move_left, so an entry's position in the document is not its slot
    // in m_alPad. Position 16 in the pad object is quick_save, which must not be read as
    // m_alPad[16].
    EXPECT_EQ(ModJsonGet(pad, "move_left"), nullptr);
    EXPECT_STREQ(pad->m_pMembers[16].m_pszKey, "quick_save");
    ModJsonFree(doc);

    const std::string text = Serialized();
    // The search strings include line breaks and indentation, so they pin the nesting depth as
    // well as the values. An empty second binding is written as "none" and not dropped, which
    // keeps the pair at two entries.
    EXPECT_NE(text.find("\n    \"keys\": {\n      \"l2\": [\n        \"M\",\n        \"none\"\n      ],"),
              std::string::npos);
    EXPECT_NE(text.find("\"cross\": [\n        \"E\",\n        \"Return\"\n      ]"), std::string::npos);
    EXPECT_NE(text.find("\"l2\": \"lefttrigger\""), std::string::npos);
    // A float 0.3 widened to double is about 0.300000011920929. Finding "0.3," right after the key
    // means the writer produced the short decimal, not the widened digits; 0.72 below checks the
    // same.
    EXPECT_NE(text.find("\"dead_zone\": 0.3,"), std::string::npos);
    EXPECT_NE(text.find("\"touch_opacity\": 0.72,"), std::string::npos);
    EXPECT_NE(text.find("\"frame_rate\": \"display\","), std::string::npos);
    EXPECT_NE(text.find("\"loadout_slot\": 1,"), std::string::npos);
    EXPECT_NE(text.find("\"touch_layout\": [\n      [\n        0,\n        0\n      ],"), std::string::npos);
    // An entry in a preset's layout has five parts: x, y, hidden, scale and opacity. The defaults
    // are 0, 0, false, 1, 1, while a default entry of the live touch_layout above is written with
    // just x and y.
    EXPECT_NE(text.find("\"name\": \"Default\",\n        \"layout\": [\n          [\n            0,\n"
                        "            0,\n            false,\n            1,\n            1\n          ],"),
              std::string::npos);
}

TEST(HostConfig, TwoSavesLeaveTheFileAndTheFirstVersionAsBackup)
{
    SettingsSandbox sandbox;
    const std::string path = sandbox.ConfigPath();
    ASSERT_TRUE(SettingsSave());
    std::string first;
    ASSERT_TRUE(ReadFile(path, &first));
    // Without a change between the saves both files would be identical, and the backup check could
    // not tell the previous contents from the new ones.
    ASSERT_TRUE(ApplyLeafKey("brightness", "120", false));
    ASSERT_TRUE(SettingsSave());
    std::string second, backup;
    ASSERT_TRUE(ReadFile(path, &second));
    // The backup holds what the file contained just before the second save, so it must equal the
    // first text byte for byte.
    ASSERT_TRUE(ReadFile(path + ".bak", &backup));
    EXPECT_EQ(backup, first);
    EXPECT_NE(second, first);
    for (const std::string& name : ListDir(sandbox.dir().path()))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    // Python dictionaries keep insertion order, so list(d) shows the section order as a second,
    // independent parser reads it. The expected output also fixes the types: 1 and 120 print
    // without quotes because they are stored as numbers.
    EXPECT_EQ(Python("import json,sys; d=json.load(open(sys.argv[1])); "
                     "print(list(d), d['schema_version'], d['display']['brightness'], len(d['controls']['keys']))",
                     path),
              "['schema_version', 'game', 'display', 'graphics', 'launcher', 'controls', 'mods'] 1 120 30\n");
    // Python's pretty printer lays the file out the same way.
    EXPECT_EQ(Python("import json,sys; t=open(sys.argv[1]).read(); "
                     "print(json.dumps(json.loads(t), indent=2, ensure_ascii=False) + '\\n' == t)",
                     path),
              "True\n");
}

TEST(HostConfig, SavedFileLoadsBackToTheSameSettings)
{
    SettingsSandbox sandbox;
    // The pairs go through ApplyLeafKey as text, as a user would type them. The quotes inside
    // save_directory force escaping in the JSON, and 0.333 for dead_zone is held as 0.33, which is
    // checked after the load.
    const char* const changes[][2] = {
        {"window_mode", "borderless"}, {"window_width", "1280"}, {"fullscreen_refresh", "59.94"}, {"vsync", "on"},
        {"anti_aliasing", "off"}, {"brightness", "130"}, {"reverb", "room"}, {"aspect", "original"},
        {"frame_rate", "144"}, {"pc_install", "/games/install"}, {"save_directory", "saves \"quoted\""},
        {"draw_distance", "6"}, {"character_detail", "2"}, {"dead_zone", "0.333"}, {"button_icons", "xbox"},
        {"touch_controls", "on"}, {"mission", "5"}, {"difficulty", "2"}, {"loadout_slot", "3"},
        {"mouse_sensitivity", "2.5"}, {"touch_left_fire", "true"},
    };
    for (const auto& c : changes)
        ASSERT_TRUE(ApplyLeafKey(c[0], c[1], false)) << c[0];
    SSettingsSDL* s = Settings();
    // Slot 6 is the "cross" action, with its two bindings side by side. Zero,
    // SDL_SCANCODE_UNKNOWN, stands for an empty key binding, while the pad array uses -1 because
    // button 0 is a real button.
    s->m_alKeys[6][0] = SDL_SCANCODE_F;
    s->m_alKeys[6][1] = 0;
    s->m_alPad[4] = -1;
    s->m_alPad[0] = 27;
    SDL_strlcpy(s->m_aszLoadouts[1], "pistol,knife", kLoadoutTextMax);
    // The order matters here. Position and hidden flag are set before the new preset is added, so
    // they must turn up in preset 0 after the load. Scale and opacity are set afterwards, when the
    // added preset 1 is the selected one.
    s->m_afTouchPos[2][0] = 0.5f;
    s->m_abTouchHidden[3] = 1;
    ASSERT_TRUE(SettingsAddTouchPreset(s));
    s->m_afTouchScale[4] = 1.25f;
    s->m_afTouchOpacity[4] = 0.5f;
    SDL_strlcpy(s->m_aTouchPresets[1].m_szName, "Thumbs", sizeof s->m_aTouchPresets[1].m_szName);
    ASSERT_TRUE(SettingsSave());
    const std::string saved = Serialized();

    // The reset makes sure that matching text further down can come from the file alone and not
    // from values still in memory. The inequality check proves that the reset really changed
    // something.
    SettingsResetAll();
    ASSERT_NE(Serialized(), saved);
    ASSERT_TRUE(SettingsLoad());
    EXPECT_EQ(Serialized(), saved);
    // Equal text would not reveal a field that the writer leaves out, since it would be absent
    // both times. These checks therefore read some of the fields themselves.
    EXPECT_EQ(s->m_alKeys[6][0], int32_t(SDL_SCANCODE_F));
    EXPECT_EQ(s->m_alKeys[6][1], 0);
    // Preset numbers start at zero: the first preset is 0, and the one added above became 1 and
    // was selected.
    EXPECT_EQ(s->m_lTouchPreset, 1);
    EXPECT_FLOAT_EQ(s->m_afTouchScale[4], 1.25f);
    EXPECT_STREQ(s->m_aTouchPresets[1].m_szName, "Thumbs");
    EXPECT_FLOAT_EQ(s->m_aTouchPresets[0].m_afPos[2][0], 0.5f);
    EXPECT_EQ(s->m_aTouchPresets[0].m_abHidden[3], 1);
    EXPECT_FLOAT_EQ(s->m_fDeadZone, 0.33f);
    EXPECT_EQ(s->m_lCharacterDetail, 2);
}

TEST(HostConfig, DamagedFilesAreMovedAsideWithTheirReason)
{
    SettingsSandbox sandbox;
    const std::string path = sandbox.ConfigPath();
    struct SCase {
        std::string m_Text;
        const char* m_pszReason;
        const char* m_pszMoved;
    };
    // The order of the cases is part of the expectation. Each rejected file stays in the folder
    // under its new name, so the next one finds ".damaged" taken and gets ".damaged.1", then
    // ".damaged.2" and so on. A case inserted in the middle shifts the suffixes after it. In the
    // first text, column 32 is the brace that follows the trailing comma, counted from 1. The
    // third is valid JSON but 1048585 bytes long: 1048576 letters plus 9 characters around them.
    const SCase cases[] = {
        {"{\"display\": {\"brightness\": 120,}}", "invalid JSON at line 1, column 32", ".damaged"},
        {"[1, 2]", "root value is not a JSON object", ".damaged.1"},
        {"{\"x\": \"" + std::string(1048576, 'a') + "\"}", "file exceeds size limit", ".damaged.2"},
        {"", "invalid JSON at line 1, column 1", ".damaged.3"},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(WriteFile(path, c.m_Text));
        // A fresh capture for each case keeps the comparison below to the messages of this one
        // load.
        LogCapture log;
        EXPECT_FALSE(SettingsLoad());
        EXPECT_EQ(log.All(), "settings: failed to parse " + path + " (" + c.m_pszReason + "); kept as " + path +
                                 c.m_pszMoved + " and starting from defaults\n");
        EXPECT_FALSE(FileExists(path));
        std::string moved;
        ASSERT_TRUE(ReadFile(path + c.m_pszMoved, &moved));
        // Comparing lengths is enough to show that nothing was cut off, and a failure does not
        // print a megabyte of text.
        EXPECT_EQ(moved.size(), c.m_Text.size());
        // The first case holds brightness 120 ahead of its syntax error. Finding the default 100
        // shows that no value was taken from the part that could still be read.
        EXPECT_EQ(Settings()->m_lBrightness, 100);
    }
    // Saving afterwards writes a fresh file.
    EXPECT_TRUE(SettingsSave());
    EXPECT_TRUE(FileExists(path));
    // A missing file is not an error and says nothing.
    std::remove(path.c_str());
    LogCapture log;
    // A missing file returns false just as a damaged one does, so the return value cannot tell
    // them apart. The silent log is the difference. An empty file, in contrast, counted as damaged
    // above.
    EXPECT_FALSE(SettingsLoad());
    EXPECT_TRUE(log.lines().empty()) << log.All();
}

TEST(HostConfig, ADamagedFileThatCannotMoveIsNeverOverwritten)
{
    SettingsSandbox sandbox;
    // A path so long that no ".damaged" name fits beside it.
    std::string dir = sandbox.root();
    // Each round adds 101 characters, so a root shorter than 900 ends with dir between 900 and
    // 1000 characters long. That leaves 16 to 116 letters for the file name, and no single
    // component comes near the usual limit of 255.
    while (dir.size() < 900)
        dir += std::string(100, 'd') + "/";
    ASSERT_TRUE(kvntest::MakeDirs(dir));
    // The path is 1016 characters plus ".json", so 1021 in total. It fits within kUserPathMax, as
    // the next line asserts, but ".damaged" would add another 8 and bring it to 1029.
    const std::string path = dir + std::string(1016 - dir.size(), 'c') + ".json";
    ASSERT_LT(path.size(), kUserPathMax);
    ASSERT_TRUE(WriteFile(path, "{oops"));
    UserSetConfigPath(path.c_str());
    LogCapture log;
    EXPECT_FALSE(SettingsLoad());
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with". The system's reason inside the parentheses varies, which is why the head and
    // the tail of the line are checked separately.
    EXPECT_EQ(log.lines()[0].rfind("settings: failed to parse " + path + " (invalid JSON at line 1, column 2) and could not move it aside (", 0),
              0u);
    EXPECT_NE(log.lines()[0].find("); starting from defaults read-only"), std::string::npos);
    log.Clear();
    // The failed load must leave a mark that a later save respects. Otherwise the save would
    // replace the one remaining copy of the user's text with defaults.
    EXPECT_FALSE(SettingsSave());
    EXPECT_EQ(log.All(), "settings: refusing to overwrite " + path +
                             " because the damaged config could not be moved aside\n");
    std::string text;
    ASSERT_TRUE(ReadFile(path, &text));
    EXPECT_EQ(text, "{oops");
    UserSetConfigPath(nullptr);
}

TEST(HostConfig, NewerSchemaIsReadButNeverOverwritten)
{
    SettingsSandbox sandbox;
    const std::string path = sandbox.ConfigPath();
    // The text has an unknown key inside a known section and a whole unknown section, next to a
    // brightness that this version does understand.
    const std::string text = "{\"schema_version\": 2, \"display\": {\"brightness\": 120, \"hdr\": true},"
                             " \"future\": {\"x\": 1}}";
    ASSERT_TRUE(WriteFile(path, text));
    LogCapture log;
    // Loading counts as a success because known values are taken, as the brightness of 120 shows.
    // Being read-only shows up later, when saving is tried.
    EXPECT_TRUE(SettingsLoad());
    EXPECT_TRUE(log.Has("settings: config schema_version 2 is newer than supported version 1; loading known fields "
                        "read-only"))
        << log.All();
    EXPECT_TRUE(log.Has("settings: unknown config key \"hdr\"")) << log.All();
    EXPECT_EQ(Settings()->m_lBrightness, 120);
    log.Clear();
    EXPECT_FALSE(SettingsSave());
    EXPECT_EQ(log.All(), "settings: refusing to overwrite " + path +
                             " (schema_version 2 is newer than supported version 1)\n");
    std::string after;
    ASSERT_TRUE(ReadFile(path, &after));
    EXPECT_EQ(after, text);
    // A refused save must leave no backup or partly written file either, so the original is the
    // sole entry in the folder.
    EXPECT_EQ(ListDir(sandbox.dir().path()), (Strings{"kvn.config.json"}));
    // A huge version is limited, and a reset forgets the state.
    ASSERT_TRUE(WriteFile(path, "{\"schema_version\": 1e300}"));
    // 1e300 does not fit an integer, and converting such a double directly is undefined in C++.
    // The expected number is 2147483647, the largest 32-bit signed value, which still counts as
    // newer than 1.
    log.Clear();
    SettingsLoad();
    EXPECT_EQ(log.Count("schema_version 2147483647 is newer"), 1) << log.All();
    // The save that follows goes to the same path that was refused before. It succeeds because the
    // reset clears the read-only state along with the values.
    SettingsResetAll();
    EXPECT_TRUE(SettingsSave());
}

TEST(HostConfig, SectionsVersionOverridesAndUnknownKeys)
{
    SettingsSandbox sandbox;
    const std::string path = sandbox.ConfigPath();
    ASSERT_TRUE(WriteFile(path, R"({
  "schema_version": 1,
  "game": {"pc_physics": false, "fast_loads": false, "mystery": 3},
  "display": {"window_width": 100, "window_height": 900, "vsync": "yes", "pc_layout": "auto"},
  "overrides": {"vsync": true, "pc_audio": 0, "PC_Lighting": "off"},
  "graphics": {"brightness": 140},
  "controls": {"dead_zone": 0, "mouse_sensitivity": 0.333, "keys": {"cross": "F", "CIRCLE": ["X", "Y"],
               "square": [7, "Q"], "nosuch": "Z"}, "pad": {"cross": "x", "move_left": "a", "start": "bogus",
               "select": "none"}}
})"));
    LogCapture log;
    ASSERT_TRUE(SettingsLoad());
    const SSettingsSDL* s = Settings();
    // Version overrides are accepted in three kinds of places: pc_physics in "game", pc_layout in
    // "display" and the rest in "overrides". "PC_Lighting" shows that the letter case of the name
    // does not matter.
    EXPECT_FALSE(s->m_bPcPhysics);
    EXPECT_FALSE(s->m_bPcAudio);
    EXPECT_EQ(s->m_lPcLayout, 0);
    EXPECT_EQ(s->m_lPcLighting, 2);
    EXPECT_FALSE(s->m_bFastLoads);
    EXPECT_TRUE(s->m_bVsync);   // from display; the overrides section does not know it
    EXPECT_EQ(s->m_lBrightness, 140);   // keys are not tied to their sections
    // A window size is judged as a pair. The height of 900 would pass on its own, but the width of
    // 100 is under 320, so both numbers go back to the default 1920x1080.
    EXPECT_EQ(s->m_lWindowWidth, 1920);
    EXPECT_EQ(s->m_lWindowHeight, 1080);
    // A single string replaces the first binding and leaves the second at its default, here
    // Return. A list sets both, as with circle, and the entry 7 for square is not a key name, so
    // that binding ends up empty.
    EXPECT_EQ(s->m_alKeys[6][0], int32_t(SDL_SCANCODE_F));
    EXPECT_EQ(s->m_alKeys[6][1], int32_t(SDL_SCANCODE_RETURN));
    EXPECT_EQ(s->m_alKeys[5][0], int32_t(SDL_SCANCODE_X));
    EXPECT_EQ(s->m_alKeys[5][1], int32_t(SDL_SCANCODE_Y));
    EXPECT_EQ(s->m_alKeys[7][0], 0);
    EXPECT_EQ(s->m_alKeys[7][1], int32_t(SDL_SCANCODE_Q));
    // Pad names follow SDL's, where "x" is the west button. An unknown name such as "bogus" leaves
    // the existing binding in place, while "none" clears it to -1. The pad entry for move_left has
    // no effect.
    EXPECT_EQ(s->m_alPad[6], int32_t(SDL_GAMEPAD_BUTTON_WEST));
    EXPECT_EQ(s->m_alPad[11], int32_t(SDL_GAMEPAD_BUTTON_START));
    EXPECT_EQ(s->m_alPad[8], -1);
    EXPECT_EQ(s->m_alPad[16], -1);
    // The whole log is compared, so its order counts. Unknown keys come first, then the overrides
    // in the order they were read, and the window size last, once both numbers are known. The
    // unknown key action "nosuch" and the pad value "bogus" pass without a message.
    EXPECT_EQ(log.All(), "settings: unknown config key \"mystery\"\n"
                         "settings: unknown override key \"vsync\"\n"
                         "settings: pc_physics=false over the pc version's\n"
                         "settings: pc_layout=auto over the pc version's\n"
                         "settings: pc_audio=0 over the pc version's\n"
                         "settings: pc_lighting=off over the pc version's\n"
                         "settings: window size 100x900 is below 320x240; using 1920x1080\n");
    ASSERT_TRUE(SettingsSave());
    SModJson* saved = ModJsonLoadFile(path.c_str(), kConfigFileLimit);
    ASSERT_NE(saved, nullptr);
    // Saving gathers the overrides into their own section, wherever they were found. A copy left
    // in "game" would give the same setting two places in the file.
    EXPECT_EQ(ModJsonGet(ModJsonGet(saved, "game"), "pc_physics"), nullptr);
    char* overrides = ModJsonSerialize(ModJsonGet(saved, "overrides"), false);
    // Names are written in lower case, but values keep the form the user gave them: pc_audio stays
    // the number 0 and does not become false, and "off" stays a string.
    EXPECT_STREQ(overrides, "{\"pc_physics\":false,\"pc_layout\":\"auto\",\"pc_audio\":0,\"pc_lighting\":\"off\"}");
    SDL_free(overrides);
    const SModJson* controls = ModJsonGet(saved, "controls");
    // The fallback of -1 lets a missing key be told apart from a stored 0, which is a valid dead
    // zone. The 0.33 below is compared exactly as a double, so a widened float would fail.
    EXPECT_EQ(ModJsonNumber(controls, "dead_zone", -1), 0.0);
    EXPECT_EQ(ModJsonNumber(controls, "mouse_sensitivity", -1), 0.33);
    ModJsonFree(saved);
}

TEST(HostConfig, TouchPresetsFromTheFile)
{
    SettingsSandbox sandbox;
    std::string presets;
    for (int i = 0; i < 10; ++i) {
        // The first entry has a scale of 3 and an opacity of 0.05, both out of range. The others
        // are shorter than they could be, or not a list at all, and must not make the preset
        // invalid.
        presets += std::string(i ? "," : "") + "{\"name\": \"P" + std::to_string(i) +
                   "\", \"layout\": [[0.5, -0.5, true, 3, 0.05], [0.1, 0.2], [1], \"x\"]}";
    }
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(),
                          "{\"controls\": {\"touch_layout\": [[0.25, 0.75, true]], \"touch_presets\": [" + presets +
                              ", 5], \"touch_preset\": 2}}"));
    ASSERT_TRUE(SettingsLoad());
    const SSettingsSDL* s = Settings();
    // Eleven elements go in, ten presets and the number 5, and eight remain. P8 and P9 are past
    // the limit. The first preset is always called "Default" here, whatever name the file gives
    // it.
    ASSERT_EQ(s->m_lTouchPresetCount, 8);
    EXPECT_STREQ(s->m_aTouchPresets[0].m_szName, "Default");
    EXPECT_STREQ(s->m_aTouchPresets[1].m_szName, "P1");
    EXPECT_STREQ(s->m_aTouchPresets[7].m_szName, "P7");
    EXPECT_EQ(s->m_lTouchPreset, 2);
    const STouchPresetSDL& p = s->m_aTouchPresets[0];
    EXPECT_FLOAT_EQ(p.m_afPos[0][0], 0.5f);
    EXPECT_EQ(p.m_abHidden[0], 1);
    EXPECT_FLOAT_EQ(p.m_afScale[0], 2.0f);     // clamped into 0.5..2
    EXPECT_FLOAT_EQ(p.m_afOpacity[0], 0.1f);   // clamped into 0.1..1
    EXPECT_FLOAT_EQ(p.m_afPos[1][1], 0.2f);
    EXPECT_FLOAT_EQ(p.m_afScale[1], 1.0f);
    // The file's touch_layout says 0.25 for this position, but the selected preset says 0.5. The
    // preset wins, so the two cannot disagree after a load.
    EXPECT_FLOAT_EQ(s->m_afTouchPos[0][0], 0.5f);   // the live layout is preset 2's
    // Without presets, the layout becomes the only preset; unnamed presets get numbers.
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"controls\": {\"touch_layout\": [[0.25, 0.75, true]],"
                                                " \"touch_presets\": [1, {\"name\": \"\"}]}}"));
    ASSERT_TRUE(SettingsLoad());
    EXPECT_EQ(s->m_lTouchPresetCount, 1);
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"controls\": {\"touch_layout\": [[0.25, 0.75, true]],"
                                                " \"touch_presets\": \"none\"}}"));
    ASSERT_TRUE(SettingsLoad());
    EXPECT_EQ(s->m_lTouchPresetCount, 1);
    // Since "none" is not a list, no preset replaces the layout and the values from touch_layout
    // survive in the live settings.
    EXPECT_FLOAT_EQ(s->m_afTouchPos[0][1], 0.75f);
    EXPECT_EQ(s->m_abTouchHidden[0], 1);
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"controls\": {\"touch_presets\": [{}, {\"name\": 4}, {}]}}"));
    ASSERT_TRUE(SettingsLoad());
    // The number in the made-up name is the preset's index. A name that is not a string, such as
    // 4, is treated like a missing one.
    EXPECT_STREQ(s->m_aTouchPresets[1].m_szName, "Custom 1");
    EXPECT_STREQ(s->m_aTouchPresets[2].m_szName, "Custom 2");
}

// Touch numbers that are not finite (1e999 reads as infinity) are ignored: the entry keeps what
// it held (the defaults a load starts from, a preset's starting values), where clamping would
// have moved it to an edge.
TEST(HostConfig, TouchNumbersThatAreNotFiniteAreIgnored)
{
    SettingsSandbox sandbox;
    const SSettingsSDL* s = Settings();
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(),
                          "{\"controls\": {\"touch_layout\": [[1e999, -1e999], [0.5, -1e999], [1e999, 0.125, true],"
                          " [-1e999, 1e999, true]]}}"));
    ASSERT_TRUE(SettingsLoad());
    EXPECT_FLOAT_EQ(s->m_afTouchPos[0][0], 0.0f);   // the defaults SettingsLoad starts from
    EXPECT_FLOAT_EQ(s->m_afTouchPos[0][1], 0.0f);
    // The two coordinates are judged separately: in [0.5, -1e999] the x is taken and the y stays
    // at 0.
    EXPECT_FLOAT_EQ(s->m_afTouchPos[1][0], 0.5f);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[1][1], 0.0f);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[2][0], 0.0f);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[2][1], 0.125f);
    EXPECT_EQ(s->m_abTouchHidden[2], 1);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[3][0], 0.0f);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[3][1], 0.0f);
    // Both numbers of this entry are ignored, yet its hidden flag is still read.
    EXPECT_EQ(s->m_abTouchHidden[3], 1);

    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"controls\": {\"touch_presets\": [{\"layout\": "
                                                "[[1e999, 0.5, false, 1e999, -1e999], [0.25, -1e999, false, 0.75, 0.5]]}]}}"));
    ASSERT_TRUE(SettingsLoad());
    const STouchPresetSDL& p = s->m_aTouchPresets[0];
    EXPECT_FLOAT_EQ(p.m_afPos[0][0], 0.0f);
    EXPECT_FLOAT_EQ(p.m_afPos[0][1], 0.5f);
    // Clamping would have turned the infinite scale into 2 and the negative infinite opacity into
    // 0.1. The starting value of both is 1.
    EXPECT_FLOAT_EQ(p.m_afScale[0], 1.0f);
    EXPECT_FLOAT_EQ(p.m_afOpacity[0], 1.0f);
    EXPECT_FLOAT_EQ(p.m_afPos[1][0], 0.25f);
    EXPECT_FLOAT_EQ(p.m_afPos[1][1], 0.0f);
    EXPECT_FLOAT_EQ(p.m_afScale[1], 0.75f);
    EXPECT_FLOAT_EQ(p.m_afOpacity[1], 0.5f);
}

TEST(HostConfig, MovingTheConfiguration)
{
    SettingsSandbox sandbox;
    kvntest::TempDir other;
    ASSERT_TRUE(SettingsSave());
    ASSERT_TRUE(SettingsMoveConfig(other.path().c_str()));
    EXPECT_TRUE(FileExists(other / "kvn.config.json"));
    EXPECT_TRUE(FileExists(sandbox.ConfigPath()));   // the old file stays
    char path[kUserPathMax];
    ASSERT_TRUE(UserConfigPath(path));
    // The move also redirects the running program: later loads and saves use the new folder
    // without a restart.
    EXPECT_EQ(std::string(path), other / "kvn.config.json");

    kvntest::TempDir third;
    SetEnv("KELVANE_CONFIG", (third / "env.json").c_str());
    // A path given through KELVANE_CONFIG takes precedence over a chosen folder, so the move is
    // refused, and it must fail before anything is written to the target.
    EXPECT_FALSE(SettingsMoveConfig(third.path().c_str()));
    EXPECT_TRUE(ListDir(third.path()).empty());
}

TEST(HostConfig, TheModsObject)
{
    SettingsSandbox sandbox;
    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"mods\": {\"enabled\": [\"a\"], \"custom\": {\"k\": 1}}}"));
    ASSERT_TRUE(SettingsLoad());
    ASSERT_NE(SettingsModsJson(), nullptr);
    ASSERT_TRUE(SettingsSave());
    std::string text;
    ASSERT_TRUE(ReadFile(sandbox.ConfigPath(), &text));
    // With no provider set, the object read from the file is written back as it was. "enabled"
    // comes first and "custom" survives, with no standard members filled in around them.
    EXPECT_NE(text.find("\"mods\": {\n    \"enabled\": [\n      \"a\"\n    ],\n    \"custom\": {"), std::string::npos);

    // The callback builds a new object on every call and hands it over; the test keeps no pointer
    // to it and never frees it.
    SettingsSetModsProvider([]() -> SModJson* {
        SModJson* o = ModJsonNewObject();
        ModJsonObjectSet(o, "built", ModJsonNewBool(true));
        return o;
    });
    ASSERT_TRUE(SettingsSave());
    // The provider's object replaces the loaded one instead of being merged with it, so "enabled"
    // and "custom" are gone after the save.
    EXPECT_EQ(MemberNames(SettingsModsJson()), (Strings{"built"}));
    SettingsSetModsProvider(nullptr);

    ASSERT_TRUE(WriteFile(sandbox.ConfigPath(), "{\"mods\": 3}"));
    ASSERT_TRUE(SettingsLoad());
    // A "mods" value that is not an object is dropped without failing the load. Serializing then
    // writes the four standard members with empty values, so the section is always an object in
    // the file.
    EXPECT_EQ(SettingsModsJson(), nullptr);
    EXPECT_NE(Serialized().find("\"mods\": {\n    \"active_gamemode\": \"\",\n    \"order\": [],\n"
                                "    \"enabled\": [],\n    \"configs\": {}\n  }\n}\n"),
              std::string::npos);
}

}  // namespace
