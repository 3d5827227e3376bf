// The settings record against the table of settings: every key's default, accepted texts,
// clamps, section and written kind; the action table; the small helpers.
#include "host/settings.h"

#include "host/configfile.h"
#include "engine/foundation/zstring.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Real(float f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(f));
    return text;
}

using FnGet = std::function<std::string(const SSettingsSDL&)>;

// These four macros turn a member name into a function that reads the member as text. Integers,
// enums, floats and strings can then stand in one table and be compared in the same way.
#define GET_I(m) [](const SSettingsSDL& s) { return std::to_string(s.m); }
// Gives "1" or "0" and not "true" or "false", which sets the field's value apart from the texts
// that are applied to it.
#define GET_B(m) [](const SSettingsSDL& s) { return std::string(s.m ? "1" : "0"); }
#define GET_F(m) [](const SSettingsSDL& s) { return Real(s.m); }
#define GET_T(m) [](const SSettingsSDL& s) { return std::string(s.m); }

using Cases = std::vector<std::pair<const char*, const char*>>;

// Texts of a bool key, applied in order from its default.
const Cases kBool = {{"true", "1"}, {"off", "0"}, {"YES", "1"}, {"No", "0"}, {"2", "1"}, {"0", "0"},
                     {"On", "1"},   {"", "0"},    {"-1", "1"},  {"maybe", "0"}};

// One setting per row. The main test walks the rows and uses each for the default, the place in
// the file and the accepted texts, so a new setting needs only a new row.
struct SRow {
    const char* m_pszKey;
    const char* m_pszSection;   // where the file writes it; "overrides" for the version switches
    char m_cWritten;            // JSON kind written: b bool, n number, s string, - not in a section
    FnGet m_fnGet;
    // Compared with what m_fnGet returns for a record fresh from SettingsDefaults, so it is the
    // stored value as text and not the word used in the file.
    const char* m_pszDefault;
    Cases m_Cases;              // text -> field value, applied in order
};

// The table of settings, row by row.
std::vector<SRow> Table()
{
    // The second text of a pair is the stored value, which can differ from the first. Numbers are
    // clamped: brightness 200 gives 150, and "bright" reads as 0 and so gives 50. Some keys shift:
    // loadout_slot "2" is stored as 1 and pc_layout "1" as 2, while their 0 is the first slot and
    // auto. For frame_rate an empty text or "display" gives 0, but "0" is a number and is raised
    // to 30. For pc_lighting "off" gives 2, because 0 means auto.
    return {
        {"version", "game", 's', GET_I(m_lVersion), "0", {{"pc", "0"}, {"7", "0"}}},
        {"save_directory", "game", 's', GET_T(m_szSaveDirectory), "", {{"my saves", "my saves"}, {"", ""}}},
        {"window_mode", "display", 's', GET_I(m_eWindowMode), "0",
         {{"borderless", "1"}, {"FULLSCREEN", "2"}, {"full", "2"}, {"Windowed", "0"}, {"2", "0"}}},
        {"window_width", "display", 'n', GET_I(m_lWindowWidth), "1920", {{"1280", "1280"}, {"x", "0"}}},
        {"window_height", "display", 'n', GET_I(m_lWindowHeight), "1080", {{"720", "720"}}},
        {"fullscreen_width", "display", 'n', GET_I(m_lFullscreenWidth), "0", {{"2560", "2560"}}},
        {"fullscreen_height", "display", 'n', GET_I(m_lFullscreenHeight), "0", {{"1440", "1440"}}},
        {"fullscreen_refresh", "display", 'n', GET_F(m_fFullscreenRefresh), "0", {{"59.94", "59.94"}, {"144", "144"}}},
        {"vsync", "display", 'b', GET_B(m_bVsync), "0", kBool},
        {"fast_loads", "game", 'b', GET_B(m_bFastLoads), "1", kBool},
        {"mipmaps", "graphics", 'b', GET_B(m_bMipmaps), "1", kBool},
        {"anti_aliasing", "graphics", 's', GET_I(m_eAntiAliasing), "1", {{"off", "0"}, {"FXAA", "1"}, {"smaa", "1"}}},
        {"ambient_occlusion", "graphics", 'n', GET_I(m_lAmbientOcclusion), "0",
         {{"-5", "0"}, {"50", "50"}, {"101", "100"}}},
        {"brightness", "display", 'n', GET_I(m_lBrightness), "100",
         {{"20", "50"}, {"200", "150"}, {"120", "120"}, {"bright", "50"}}},
        {"field_of_view", "display", 'n', GET_I(m_lFieldOfView), "83", {{"59", "60"}, {"121", "120"}, {"90", "90"}}},
        {"hud_to_edges", "display", 'b', GET_B(m_bHudToEdges), "1", kBool},
        {"pixel_lighting", "graphics", 'b', GET_B(m_bPixelLighting), "0", kBool},
        {"character_shadows", "graphics", 'b', GET_B(m_bCharacterShadows), "0", kBool},
        {"hdr_bloom", "graphics", 'b', GET_B(m_bHdrBloom), "0", kBool},
        {"character_detail", "graphics", 'n', GET_I(m_lCharacterDetail), "1", {{"0", "1"}, {"5", "4"}, {"3", "3"}}},
        {"skip_intros", "game", 'b', GET_B(m_bSkipIntros), "1", kBool},
        {"high_resolution_movies", "game", 'b', GET_B(m_bHighResolutionMovies), "0", kBool},
        {"pc_physics", "overrides", '-', GET_B(m_bPcPhysics), "1", kBool},
        {"menu_mouse", "overrides", '-', GET_B(m_bMenuMouse), "1", kBool},
        {"weapon_hotkeys", "overrides", '-', GET_B(m_bWeaponHotkeys), "1", kBool},
        {"pc_mouse", "overrides", '-', GET_B(m_bPcMouse), "1", kBool},
        {"pc_fixes", "overrides", '-', GET_B(m_bPcFixes), "1", kBool},
        {"pc_layout", "overrides", '-', GET_I(m_lPcLayout), "2",
         {{"auto", "0"}, {"0", "1"}, {"1", "2"}, {"AUTO", "0"}, {"2", "0"}}},
        {"pc_hud_size", "overrides", '-', GET_B(m_bPcHudSize), "1", kBool},
        {"pc_tuning", "overrides", '-', GET_B(m_bPcTuning), "1", kBool},
        {"pc_scripts", "overrides", '-', GET_B(m_bPcScripts), "1", kBool},
        {"pc_lighting", "overrides", '-', GET_I(m_lPcLighting), "1",
         {{"0", "2"}, {"1", "1"}, {"auto", "0"}, {"off", "2"}, {"On", "1"}, {"01", "1"}, {"true", "1"}}},
        {"pc_audio", "overrides", '-', GET_B(m_bPcAudio), "1", kBool},
        {"pc_sound_effects", "overrides", '-', GET_B(m_bPcSoundEffects), "1", kBool},
        {"pc_loading_screens", "overrides", '-', GET_B(m_bPcLoadingScreens), "1", kBool},
        {"pc_models", "overrides", '-', GET_B(m_bPcModels), "1", kBool},
        {"pc_text", "overrides", '-', GET_B(m_bPcText), "1", kBool},
        {"pc_animations", "overrides", '-', GET_B(m_bPcAnimations), "1", kBool},
        {"pc_shading", "overrides", '-', GET_B(m_bPcShading), "1", kBool},
        {"reverb", "game", 's', GET_I(m_lReverb), "0",
         {{"room", "1"}, {"off", "0"}, {"ROOM", "1"}, {"0", "0"}, {"yes", "1"}, {"hall", "0"}}},
        {"shadow_detail", "graphics", 'n', GET_I(m_lShadowDetail), "2", {{"-1", "0"}, {"3", "2"}, {"1", "1"}}},
        {"soft_shadows", "graphics", 'b', GET_B(m_bSoftShadows), "1", kBool},
        {"self_shadows", "overrides", '-', GET_B(m_bSelfShadows), "0", kBool},
        {"allow_mod_networking", "game", 'b', GET_B(m_bAllowModNetworking), "0", kBool},
        {"button_icons", "controls", 's', GET_I(m_eButtonIcons), "0",
         {{"playstation", "1"}, {"XBOX", "2"}, {"nintendo", "2"}, {"auto", "0"}}},
        {"aspect", "display", 's', GET_I(m_eAspect), "2", {{"original", "0"}, {"Stretch", "1"}, {"wide", "1"}}},
        {"scale_filter", "display", 's', GET_I(m_eScaleFilter), "0", {{"sharp", "1"}, {"linear", "1"}, {"smooth", "0"}}},
        {"resolution_scale", "graphics", 'n', GET_I(m_lResolutionScale), "1", {{"0", "1"}, {"9", "4"}, {"2", "2"}}},
        {"draw_distance", "graphics", 'n', GET_I(m_lDrawDistance), "1", {{"0", "1"}, {"9", "8"}, {"6", "6"}}},
        {"anisotropy", "graphics", 'n', GET_I(m_lAnisotropy), "1", {{"0", "1"}, {"17", "16"}, {"8", "8"}}},
        {"frame_rate", "display", 's', GET_I(m_lFrameRate), "0",
         {{"144", "144"}, {"display", "0"}, {"0", "30"}, {"1000", "240"}, {"", "0"}, {"60", "60"}, {"DISPLAY", "0"}}},
        {"pc_install", "game", 's', GET_T(m_szPcInstall), "", {{"/games/install", "/games/install"}}},
        {"texture_pack", "game", 's', GET_T(m_szTexturePack), "", {{"hd", "hd"}}},
        {"dead_zone", "controls", 'n', GET_F(m_fDeadZone), "0.3",
         {{"-1", "0"}, {"2", "0.9"}, {"0.5", "0.5"}, {"nan", "0"}}},
        {"invert_look_y", "controls", 'b', GET_B(m_bInvertLookY), "0", kBool},
        {"mouse_sensitivity", "controls", 'n', GET_F(m_fMouseSensitivity), "1",
         {{"0", "0.1"}, {"6", "5"}, {"2.5", "2.5"}}},
        {"invert_mouse_y", "controls", 'b', GET_B(m_bInvertMouseY), "0", kBool},
        {"touch_controls", "controls", 's', GET_I(m_eTouchControls), "0", {{"on", "1"}, {"OFF", "2"}, {"no", "2"}, {"auto", "0"}}},
        {"touch_opacity", "controls", 'n', GET_F(m_fTouchOpacity), "0.72", {{"0", "0.2"}, {"1.5", "1"}, {"0.5", "0.5"}}},
        {"touch_scale", "controls", 'n', GET_F(m_fTouchScale), "1", {{"0.5", "0.7"}, {"2", "1.4"}, {"1.2", "1.2"}}},
        {"touch_look_sensitivity", "controls", 'n', GET_F(m_fTouchLookSensitivity), "1",
         {{"0.1", "0.25"}, {"4", "3"}, {"2", "2"}}},
        {"invert_touch_look_y", "controls", 'b', GET_B(m_bInvertTouchLookY), "0", kBool},
        {"touch_floating_stick", "controls", 'b', GET_B(m_bTouchFloatingStick), "1", kBool},
        {"touch_haptics", "controls", 'b', GET_B(m_bTouchHaptics), "1", kBool},
        {"touch_left_fire", "controls", 'b', GET_B(m_bTouchLeftFire), "0", kBool},
        {"touch_left_handed", "controls", 'b', GET_B(m_bTouchLeftHanded), "0", kBool},
        {"touch_stick_look", "controls", 'b', GET_B(m_bTouchStickLook), "0", kBool},
        {"touch_preset", "controls", 'n', GET_I(m_lTouchPreset), "0", {{"3", "0"}, {"-1", "0"}}},
        {"mission", "launcher", 'n', GET_I(m_lMission), "1", {{"0", "1"}, {"2", "2"}, {"1", "1"}, {"13", "13"}}},
        {"difficulty", "launcher", 'n', GET_I(m_lDifficulty), "0", {{"2", "2"}, {"-3", "0"}, {"1", "1"}}},
        {"loadout_slot", "launcher", 'n', GET_I(m_lLoadoutSlot), "0",
         {{"3", "2"}, {"0", "0"}, {"2", "1"}, {"1", "0"}, {"9", "2"}, {"-4", "0"}}},
    };
}

char KindLetter(const SModJson* v)
{
    // A null value means the key was not found, and the letter '-' is the same one the table uses
    // for rows without a section. Other kinds give '?', which no row contains, so they fail the
    // comparison.
    if (!v)
        return '-';
    switch (v->m_uKind) {
    case MODJSON_BOOL: return 'b';
    case MODJSON_NUMBER: return 'n';
    case MODJSON_STRING: return 's';
    default: return '?';
    }
}

TEST(HostSettings, EveryKeyHasItsDefaultTextFormsAndSection)
{
    hosttest::SettingsSandbox sandbox;
    const std::vector<SRow> table = Table();
    // A scratch record of defaults. The document is built from it, and it also resets the live
    // record before each row, so the rows do not affect one another.
    SSettingsSDL defaults;
    SettingsDefaults(&defaults);
    SModJson* doc = BuildConfigDocument(&defaults, true);
    ASSERT_NE(doc, nullptr);
    int versionKeys = 0;
    for (const SRow& row : table) {
        SCOPED_TRACE(row.m_pszKey);
        EXPECT_EQ(row.m_fnGet(defaults), row.m_pszDefault);
        // Where the file keeps it, and as what.
        if (row.m_cWritten == '-') {
            // A row outside the sections must be a version switch, and a row in a section must not
            // be one. A key moved from one group to the other therefore fails on both sides.
            EXPECT_STREQ(FindVersionKey(row.m_pszKey), row.m_pszKey);
            ++versionKeys;
        } else {
            EXPECT_EQ(FindVersionKey(row.m_pszKey), nullptr);
            EXPECT_EQ(KindLetter(ModJsonGet(ModJsonGet(doc, row.m_pszSection), row.m_pszKey)), row.m_cWritten);
        }
        // Texts, applied in order to the live record.
        *Settings() = defaults;
        // The reset happens once per row and not per text, so each text starts from the result of
        // the one before. After "3" has left loadout_slot at 2, the text "0" must really write 0.
        for (const auto& c : row.m_Cases) {
            // True means that the key exists. It is returned for unusable texts as well, such as
            // "maybe" for a switch, which then reads as off.
            EXPECT_TRUE(ApplyLeafKey(row.m_pszKey, c.first, false));
            EXPECT_EQ(row.m_fnGet(*Settings()), c.second) << "text \"" << c.first << "\"";
        }
        // Keys match in any case.
        std::string upper = row.m_pszKey;
        // The cast keeps a byte above 127 from reaching the function as a negative number where
        // char is signed.
        for (char& ch : upper)
            ch = char(SDL_toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(ApplyLeafKey(upper.c_str(), row.m_Cases[0].first, false));
    }
    // Ties the table to the program's own list: a version switch added there without a row here
    // makes the counts differ.
    EXPECT_EQ(versionKeys, kVersionKeyCount);
    ModJsonFree(doc);
    // Accepted although it has no row in the table. The group name "keys" is refused, since it is
    // not a single setting.
    EXPECT_TRUE(ApplyLeafKey("disc", "whatever", false));
    EXPECT_FALSE(ApplyLeafKey("no_such_key", "1", false));
    EXPECT_FALSE(ApplyLeafKey("keys", "F", false));
    EXPECT_FALSE(ApplyLeafKey(nullptr, "1", false));
}

TEST(HostSettings, VersionSwitchesAndLinkedFields)
{
    hosttest::SettingsSandbox sandbox;
    SSettingsSDL* s = Settings();
    // Two switches are moved away from their PC values first, so that the two writes of version
    // below have something to keep or to replace.
    ApplyLeafKey("pc_physics", "false", false);
    ApplyLeafKey("pc_lighting", "auto", false);
    ApplyLeafKey("version", "pc", false);
    EXPECT_FALSE(s->m_bPcPhysics);
    // The same write with the last argument true gives the opposite result: the choices made above
    // are not kept. Physics comes back on, and lighting goes from auto, stored as 0, to 1.
    ApplyLeafKey("version", "pc", true);
    EXPECT_TRUE(s->m_bPcPhysics);
    EXPECT_EQ(s->m_lPcLighting, 1);
    // Looking up each listed key must give the same spelling back. The next check shows why that
    // matters: a name typed as "PC_Mouse" comes back in the listed form.
    for (int i = 0; i < kVersionKeyCount; ++i)
        EXPECT_STREQ(FindVersionKey(SettingsVersionKey(i)), SettingsVersionKey(i));
    EXPECT_STREQ(FindVersionKey("PC_Mouse"), "pc_mouse");

    // Draw distance carries the character detail along, up to the detail's limit of 4: 6 gives 4
    // and 3 gives 3. Setting the detail afterwards changes only the detail, but the next draw
    // distance overwrites it, so the order of the two writes matters.
    ApplyLeafKey("draw_distance", "6", false);
    EXPECT_EQ(s->m_lDrawDistance, 6);
    EXPECT_EQ(s->m_lCharacterDetail, 4);
    EXPECT_EQ(PortCharacterDetail(), 4);
    ApplyLeafKey("character_detail", "2", false);
    EXPECT_EQ(s->m_lCharacterDetail, 2);
    ApplyLeafKey("draw_distance", "3", false);
    EXPECT_EQ(s->m_lCharacterDetail, 3);

    // A path text too long to hold keeps the old value.
    hosttest::LogCapture log;
    ApplyLeafKey("pc_install", "/ok", false);
    // The result is true because the key is known, although the value was dropped.
    // SettingsSetByPath returns false for the same text, so a caller of this function has only the
    // log message to go by.
    EXPECT_TRUE(ApplyLeafKey("pc_install", hosttest::Rooted(1100, 'p').c_str(), false));
    EXPECT_STREQ(s->m_szPcInstall, "/ok");
    EXPECT_EQ(log.Count("pc_install is too long"), 1);

    // A null text counts as "display", which is stored as 0.
    EXPECT_EQ(SettingsParseFrameRate(nullptr), 0);
    EXPECT_EQ(SettingsParseFrameRate("display"), 0);
    EXPECT_EQ(SettingsParseFrameRate("144"), 144);
    EXPECT_FALSE(ParseBool(nullptr));
}

// What a fresh record must hold for one action, with the two names it goes by: the one used in
// paths and files, and the one shown to the user.
struct SActionRow {
    const char* m_pszName;
    const char* m_pszDisplay;
    SDL_Scancode m_eKey;
    SDL_Scancode m_eKey2;
    // An SDL button number, 26 or 27 for the left and right trigger, or -1 for no binding.
    int32_t m_lPad;
};

TEST(HostSettings, ActionTable)
{
    hosttest::SettingsSandbox sandbox;
    const SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
    // A row's position is the action's number, and other tests use the numbers directly: 0 for l2,
    // 6 for cross, 11 for start. Inserting a row in the middle shifts these, and also the range 16
    // to 23 that is treated as axes.
    const SActionRow rows[kSettingsActionCount] = {
        {"l2", "L2", SDL_SCANCODE_M, none, 26},
        {"r2", "R2", SDL_SCANCODE_R, none, 27},
        {"l1", "L1", SDL_SCANCODE_LCTRL, none, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER},
        {"r1", "R1", none, none, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER},
        {"triangle", "Triangle", SDL_SCANCODE_G, none, SDL_GAMEPAD_BUTTON_NORTH},
        {"circle", "Circle", SDL_SCANCODE_SPACE, none, SDL_GAMEPAD_BUTTON_EAST},
        {"cross", "Cross", SDL_SCANCODE_E, SDL_SCANCODE_RETURN, SDL_GAMEPAD_BUTTON_SOUTH},
        {"square", "Square", none, none, SDL_GAMEPAD_BUTTON_WEST},
        {"select", "Select", SDL_SCANCODE_B, none, SDL_GAMEPAD_BUTTON_BACK},
        {"l3", "L3 (left stick press)", none, none, SDL_GAMEPAD_BUTTON_LEFT_STICK},
        {"r3", "R3 (right stick press)", SDL_SCANCODE_F1, none, SDL_GAMEPAD_BUTTON_RIGHT_STICK},
        {"start", "Start", SDL_SCANCODE_P, none, SDL_GAMEPAD_BUTTON_START},
        {"up", "D-pad up", SDL_SCANCODE_UP, none, SDL_GAMEPAD_BUTTON_DPAD_UP},
        {"right", "D-pad right", SDL_SCANCODE_RIGHT, none, SDL_GAMEPAD_BUTTON_DPAD_RIGHT},
        {"down", "D-pad down", SDL_SCANCODE_DOWN, none, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
        {"left", "D-pad left", SDL_SCANCODE_LEFT, none, SDL_GAMEPAD_BUTTON_DPAD_LEFT},
        {"move_left", "Move left", SDL_SCANCODE_A, none, -1},
        {"move_right", "Move right", SDL_SCANCODE_D, none, -1},
        {"move_forward", "Move forward", SDL_SCANCODE_W, none, -1},
        {"move_back", "Move back", SDL_SCANCODE_S, none, -1},
        {"look_left", "Look left", none, none, -1},
        {"look_right", "Look right", none, none, -1},
        {"look_up", "Look up", none, none, -1},
        {"look_down", "Look down", none, none, -1},
        {"quick_save", "Quick save", none, none, -1},
        {"quick_load", "Quick load", none, none, -1},
        {"debug_menu", "Debug menu", SDL_SCANCODE_F10, none, -1},
        {"mod_inspector", "Mod inspector", SDL_SCANCODE_F12, none, -1},
        {"reload_mods", "Reload mods", SDL_SCANCODE_F6, none, -1},
        {"fullscreen", "Toggle fullscreen", SDL_SCANCODE_F11, none, -1},
    };
    // Nothing has been set since the sandbox was made, so the live record must still hold the
    // defaults.
    const SSettingsSDL* s = Settings();
    for (int a = 0; a < kSettingsActionCount; ++a) {
        const SActionRow& r = rows[a];
        SCOPED_TRACE(r.m_pszName);
        EXPECT_STREQ(SettingsActionKey(a), r.m_pszName);
        EXPECT_STREQ(SettingsActionName(a), r.m_pszDisplay);
        // Together with the key check above, this proves that number and name lead to each other,
        // so no two actions share a name.
        EXPECT_EQ(SettingsFindAction(r.m_pszName), a);
        EXPECT_EQ(s->m_alKeys[a][0], int32_t(r.m_eKey));
        EXPECT_EQ(s->m_alKeys[a][1], int32_t(r.m_eKey2));
        EXPECT_EQ(s->m_alPad[a], r.m_lPad);
        // Actions 16 to 23 are move_left to look_down, the ones a stick can drive.
        EXPECT_EQ(SettingsActionIsAxis(a), a >= 16 && a <= 23);
        if (r.m_eKey != none) {
            EXPECT_TRUE(SettingsIsDefaultKey(a, r.m_eKey));
            EXPECT_TRUE(SettingsActionMatchesKey(a, r.m_eKey));
        }
        // An empty key slot is stored as 0. A plain comparison would take an unknown key, which
        // has code 0, for a press of each action with an empty slot.
        EXPECT_FALSE(SettingsActionMatchesKey(a, 0));   // even for actions without a key
        // The same trap on the pad side: actions without a button hold -1, and -1 passed in must
        // not match them.
        EXPECT_EQ(SettingsActionMatchesGamepad(a, r.m_lPad), r.m_lPad != -1);
    }
    // The actions are numbered 0 to 29, so 30 is the first number past the end. The names are
    // empty strings and not null, and can be printed without a check.
    EXPECT_STREQ(SettingsActionName(30), "");
    EXPECT_STREQ(SettingsActionName(-1), "");
    EXPECT_EQ(SettingsFindAction("CROSS"), 6);
    EXPECT_EQ(SettingsFindAction("crosss"), -1);
    EXPECT_FALSE(SettingsActionMatchesKey(30, SDL_SCANCODE_E));

    // Starting values that no action produces, so a call that failed to write its outputs would
    // show in the first round.
    int32_t axis = -5;
    float sign = 0;
    const SDL_GamepadAxis axes[8] = {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY,
                                     SDL_GAMEPAD_AXIS_LEFTY, SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTX,
                                     SDL_GAMEPAD_AXIS_RIGHTY, SDL_GAMEPAD_AXIS_RIGHTY};
    for (int a = 16; a <= 23; ++a) {
        SettingsActionAxis(a, &axis, &sign);
        EXPECT_EQ(axis, axes[a - 16]) << a;
        // Each pair shares an axis, the even number taking the negative half: 16, move left, is -1
        // and 17, move right, is +1. SDL's vertical axes grow downwards, so 18, move forward, is
        // -1 as well.
        EXPECT_EQ(sign, a % 2 ? 1.0f : -1.0f) << a;
    }
}

TEST(HostSettings, KeyAndPadTexts)
{
    EXPECT_STREQ(SettingsGamepadBindName(-1), "none");
    EXPECT_STREQ(SettingsGamepadBindName(26), SDL_GetGamepadStringForAxis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER));
    EXPECT_STREQ(SettingsGamepadBindName(27), SDL_GetGamepadStringForAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER));
    EXPECT_STREQ(SettingsGamepadBindName(SDL_GAMEPAD_BUTTON_START), "start");
    // Each code with a name must be found again from that name. Codes that read "none" are
    // skipped, because that word parses to -1 whatever the code was. The fallback 99 lies outside
    // the loop's range, so a name that is not recognised cannot pass by chance.
    for (int32_t c = -1; c < 28; ++c) {
        if (c == SDL_GAMEPAD_BUTTON_COUNT || !SDL_strcmp(SettingsGamepadBindName(c), "none"))
            continue;
        EXPECT_EQ(SettingsParseGamepadBind(SettingsGamepadBindName(c), 99), c) << c;
    }
    // "none" is a real answer in any case and gives -1. Empty, null and unknown texts give the
    // fallback instead, so a bad entry keeps the binding it had.
    EXPECT_EQ(SettingsParseGamepadBind("NONE", 5), -1);
    EXPECT_EQ(SettingsParseGamepadBind("", 5), 5);
    EXPECT_EQ(SettingsParseGamepadBind(nullptr, 5), 5);
    // SDL does know this axis name, but of the axes only the triggers can be bound as buttons, so
    // it is treated like an unknown text.
    EXPECT_EQ(SettingsParseGamepadBind("leftx", 5), 5);
    EXPECT_EQ(SettingsParseGamepadBind("bogus", 5), 5);
    EXPECT_EQ(SettingsParseKeyName("Return"), SDL_SCANCODE_RETURN);
    EXPECT_EQ(SettingsParseKeyName("Left Ctrl"), SDL_SCANCODE_LCTRL);
    // Keys have no fallback: "None", an unknown name and an empty text all give 0, the unbound
    // key.
    EXPECT_EQ(SettingsParseKeyName("None"), 0);
    EXPECT_EQ(SettingsParseKeyName("no such key"), 0);
    EXPECT_EQ(SettingsParseKeyName(""), 0);
}

// Resetting the controls must keep the touch presets a user has made, while bindings, dead zone
// and the current touch layout go back to their defaults.
TEST(HostSettings, DefaultControlsKeepValidPresets)
{
    SSettingsSDL s;
    SettingsDefaults(&s);
    EXPECT_EQ(s.m_lTouchPresetCount, 1);
    EXPECT_STREQ(s.m_aTouchPresets[0].m_szName, "Default");
    EXPECT_EQ(s.m_aTouchPresets[0].m_afScale[16], 1.0f);
    s.m_lTouchPresetCount = 3;
    // Out of range on purpose: with three presets the highest index is 2. The reset has to bring
    // it down to that and not leave an index past the used entries.
    s.m_lTouchPreset = 7;
    SDL_strlcpy(s.m_aTouchPresets[2].m_szName, "Mine", sizeof s.m_aTouchPresets[2].m_szName);
    s.m_afTouchPos[3][0] = 0.5f;
    s.m_fDeadZone = 0.8f;
    s.m_alKeys[6][0] = 0;
    SettingsDefaultControls(&s);
    EXPECT_EQ(s.m_lTouchPresetCount, 3);
    // 7 becomes 2, the last of the three presets, and not 0. The name set above shows that the
    // preset there is still the user's.
    EXPECT_EQ(s.m_lTouchPreset, 2);
    EXPECT_STREQ(s.m_aTouchPresets[2].m_szName, "Mine");
    EXPECT_EQ(s.m_afTouchPos[3][0], 0.0f);
    EXPECT_EQ(s.m_fDeadZone, 0.3f);
    EXPECT_EQ(s.m_alKeys[6][0], int32_t(SDL_SCANCODE_E));
}

// The engine's strings follow the live record's pc_fixes switch; before the record is made, and
// for scratch records, the switch reads as on.
TEST(HostSettings, PcFixesReachesEngineStrings)
{
    // The bytes C3 A9 are a small e with an acute accent in UTF-8, and C3 89 is its capital. The
    // letter lies outside ASCII, so whether it changes shows the state of the switch.
    auto upper = [] {
        zstring text("\xC3\xA9");
        text.to_upper();
        return std::string(text.c_str(), text.length());
    };
    const std::string mapped = "\xC3\x89", kept = "\xC3\xA9";
    // The hook is shared by the whole process, and an earlier test may have set it. Clearing it
    // brings back the state before there is a live record.
    zstring::s_pfnPcFixes = nullptr;
    EXPECT_EQ(upper(), mapped);
    SSettingsSDL scratch;
    SettingsDefaults(&scratch);
    // Filling a scratch record must not install the hook, or the strings would follow a local
    // variable that is soon gone.
    EXPECT_EQ(zstring::s_pfnPcFixes, nullptr);

    // Defaults for the live record are what connect the strings to it. From here on a change of
    // pc_fixes takes effect at the next to_upper call, without another step.
    SettingsDefaults(Settings());
    EXPECT_EQ(upper(), mapped);
    ASSERT_TRUE(ApplyLeafKey("pc_fixes", "false", false));
    EXPECT_EQ(upper(), kept);
    // The scratch record now says on while the live one says off, and the strings must go on
    // following the live one.
    scratch.m_bPcFixes = true;
    EXPECT_EQ(upper(), kept);
    ASSERT_TRUE(ApplyLeafKey("pc_fixes", "on", false));
    EXPECT_EQ(upper(), mapped);
    // This test has no sandbox to tidy up after it, so it puts the live record back to its
    // defaults for the tests that follow.
    SettingsDefaults(Settings());
}

}  // namespace
