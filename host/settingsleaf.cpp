// The text form of every scalar setting: ApplyLeafKey turns a key and its text into a field
// value (named choices, clamped numbers, bools, texts), driven by one table.
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstddef>

namespace {

// Maps a setting's key to its place in the record and applies text to it by rule. ApplyLeafKey
// finds the row in s_aLeaves, takes the live record from Settings() and writes through the row's
// byte offset, with the row's kind deciding both the parsing and the field type. Settings that
// need more than one generic step go to ApplySpecial. SettingsEnumText, SettingsLeafField and
// SettingsIsTextKey read the same table, so one row serves parsing, naming and field lookup alike.
enum ELeafKind {
    LEAF_BOOL,     // ParseBool
    LEAF_INT,      // SDL_atoi, clamped to min..max
    LEAF_REAL,     // SDL_atof, clamped to min..max
    LEAF_NAMES,    // one of the names (any case) gives its index; anything else keeps the value
    LEAF_TEXT,     // copied
    LEAF_SPECIAL,  // its own rule below
};

// The bounds matter for LEAF_INT and LEAF_REAL alone, and the names for LEAF_NAMES and the special
// keys that carry a list. The other rows fill these with 0 and null.
struct SLeaf {
    const char* m_pszKey;
    ELeafKind m_eKind;
    size_t m_uOffset;
    double m_dMin;
    double m_dMax;
    const char* const* m_ppszNames;   // null-terminated
};

// In these lists the position is the stored value, so the order must follow the enums and field
// comments in settings.h: "fullscreen" is index 2, WINDOW_FULLSCREEN. The closing null ends the
// searches.
const char* const s_apszWindowMode[] = {"windowed", "borderless", "fullscreen", nullptr};
const char* const s_apszAntiAliasing[] = {"off", "fxaa", nullptr};
const char* const s_apszButtonIcons[] = {"auto", "playstation", "xbox", nullptr};
const char* const s_apszAspect[] = {"original", "stretch", "widescreen", nullptr};
const char* const s_apszScaleFilter[] = {"smooth", "sharp", nullptr};
const char* const s_apszTouchControls[] = {"auto", "on", "off", nullptr};
const char* const s_apszPcLayout[] = {"auto", "0", "1", nullptr};
const char* const s_apszPcLighting[] = {"auto", "on", "off", nullptr};
const char* const s_apszReverb[] = {"off", "room", nullptr};

// These are the limits of int32_t, and a double holds them exactly, so converting them back for
// ClampInt is lossless and the clamp changes nothing.
constexpr double kNoMin = -2147483648.0;
constexpr double kNoMax = 2147483647.0;

// The offset carries no type, so the compiler cannot catch a kind that does not fit its field.
// LEAF_INT and LEAF_NAMES need a 32-bit integer, LEAF_REAL a float, LEAF_BOOL a bool, and
// LEAF_TEXT a char array of kSettingsTextMax.
#define LEAF(key, kind, field, lo, hi, names) {key, kind, offsetof(SSettingsSDL, field), lo, hi, names}
#define LEAF_B(key, field) LEAF(key, LEAF_BOOL, field, 0, 0, nullptr)
#define LEAF_I(key, field, lo, hi) LEAF(key, LEAF_INT, field, lo, hi, nullptr)
#define LEAF_R(key, field, lo, hi) LEAF(key, LEAF_REAL, field, lo, hi, nullptr)
#define LEAF_N(key, field, names) LEAF(key, LEAF_NAMES, field, 0, 0, names)
#define LEAF_T(key, field) LEAF(key, LEAF_TEXT, field, 0, 0, nullptr)
#define LEAF_S(key, field, names) LEAF(key, LEAF_SPECIAL, field, 0, 0, names)

const SLeaf s_aLeaves[] = {
    LEAF_S("version", m_lVersion, nullptr),
    LEAF_T("save_directory", m_szSaveDirectory),
    LEAF_N("window_mode", m_eWindowMode, s_apszWindowMode),
    LEAF_I("window_width", m_lWindowWidth, kNoMin, kNoMax),
    LEAF_I("window_height", m_lWindowHeight, kNoMin, kNoMax),
    LEAF_I("fullscreen_width", m_lFullscreenWidth, kNoMin, kNoMax),
    LEAF_I("fullscreen_height", m_lFullscreenHeight, kNoMin, kNoMax),
    LEAF_R("fullscreen_refresh", m_fFullscreenRefresh, 0, 0),
    LEAF_B("vsync", m_bVsync),
    LEAF_B("fast_loads", m_bFastLoads),
    LEAF_B("mipmaps", m_bMipmaps),
    LEAF_N("anti_aliasing", m_eAntiAliasing, s_apszAntiAliasing),
    LEAF_I("ambient_occlusion", m_lAmbientOcclusion, 0, 100),
    LEAF_I("brightness", m_lBrightness, 50, 150),
    LEAF_I("field_of_view", m_lFieldOfView, 60, 120),
    LEAF_B("hud_to_edges", m_bHudToEdges),
    LEAF_B("pixel_lighting", m_bPixelLighting),
    LEAF_B("character_shadows", m_bCharacterShadows),
    LEAF_B("hdr_bloom", m_bHdrBloom),
    LEAF_I("character_detail", m_lCharacterDetail, 1, 4),
    LEAF_B("skip_intros", m_bSkipIntros),
    LEAF_B("high_resolution_movies", m_bHighResolutionMovies),
    LEAF_B("pc_physics", m_bPcPhysics),
    LEAF_B("menu_mouse", m_bMenuMouse),
    LEAF_B("weapon_hotkeys", m_bWeaponHotkeys),
    LEAF_B("pc_mouse", m_bPcMouse),
    LEAF_B("pc_fixes", m_bPcFixes),
    LEAF_N("pc_layout", m_lPcLayout, s_apszPcLayout),
    LEAF_B("pc_hud_size", m_bPcHudSize),
    LEAF_B("pc_tuning", m_bPcTuning),
    LEAF_B("pc_scripts", m_bPcScripts),
    LEAF_S("pc_lighting", m_lPcLighting, s_apszPcLighting),
    LEAF_B("pc_audio", m_bPcAudio),
    LEAF_B("pc_sound_effects", m_bPcSoundEffects),
    LEAF_B("pc_loading_screens", m_bPcLoadingScreens),
    LEAF_B("pc_models", m_bPcModels),
    LEAF_B("pc_text", m_bPcText),
    LEAF_B("pc_animations", m_bPcAnimations),
    LEAF_B("pc_shading", m_bPcShading),
    LEAF_S("reverb", m_lReverb, s_apszReverb),
    LEAF_I("shadow_detail", m_lShadowDetail, 0, 2),
    LEAF_B("soft_shadows", m_bSoftShadows),
    LEAF_B("self_shadows", m_bSelfShadows),
    LEAF_B("allow_mod_networking", m_bAllowModNetworking),
    LEAF_N("button_icons", m_eButtonIcons, s_apszButtonIcons),
    LEAF_N("aspect", m_eAspect, s_apszAspect),
    LEAF_N("scale_filter", m_eScaleFilter, s_apszScaleFilter),
    LEAF_I("resolution_scale", m_lResolutionScale, 1, 4),
    LEAF_S("draw_distance", m_lDrawDistance, nullptr),
    LEAF_I("anisotropy", m_lAnisotropy, 1, 16),
    LEAF_S("frame_rate", m_lFrameRate, nullptr),
    LEAF_T("pc_install", m_szPcInstall),
    LEAF_T("texture_pack", m_szTexturePack),
    LEAF_R("dead_zone", m_fDeadZone, 0, 0.9),
    LEAF_B("invert_look_y", m_bInvertLookY),
    LEAF_R("mouse_sensitivity", m_fMouseSensitivity, 0.1, 5),
    LEAF_B("invert_mouse_y", m_bInvertMouseY),
    LEAF_N("touch_controls", m_eTouchControls, s_apszTouchControls),
    LEAF_R("touch_opacity", m_fTouchOpacity, 0.2, 1),
    LEAF_R("touch_scale", m_fTouchScale, 0.7, 1.4),
    LEAF_R("touch_look_sensitivity", m_fTouchLookSensitivity, 0.25, 3),
    LEAF_B("invert_touch_look_y", m_bInvertTouchLookY),
    LEAF_B("touch_floating_stick", m_bTouchFloatingStick),
    LEAF_B("touch_haptics", m_bTouchHaptics),
    LEAF_B("touch_left_fire", m_bTouchLeftFire),
    LEAF_B("touch_left_handed", m_bTouchLeftHanded),
    LEAF_B("touch_stick_look", m_bTouchStickLook),
    LEAF_S("touch_preset", m_lTouchPreset, nullptr),
    LEAF_S("mission", m_lMission, nullptr),
    LEAF_S("difficulty", m_lDifficulty, nullptr),
    LEAF_S("loadout_slot", m_lLoadoutSlot, nullptr),
    LEAF_S("disc", m_lVersion, nullptr),
};

#undef LEAF
#undef LEAF_B
#undef LEAF_I
#undef LEAF_R
#undef LEAF_N
#undef LEAF_T
#undef LEAF_S

// A linear search in any case. Callers get the table row, whose key has the fixed lower-case
// spelling, and that is why later comparisons can use a case-sensitive SDL_strcmp.
const SLeaf* FindLeaf(const char* key)
{
    if (!key)
        return nullptr;
    for (const SLeaf& leaf : s_aLeaves) {
        if (SDL_strcasecmp(key, leaf.m_pszKey) == 0)
            return &leaf;
    }
    return nullptr;
}

int FindName(const char* const* names, const char* text)
{
    for (int i = 0; names[i]; ++i) {
        if (SDL_strcasecmp(text, names[i]) == 0)
            return i;
    }
    return -1;
}

// NaN clamps to the lower bound.
double ClampReal(double v, double lo, double hi)
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// T must be the field's real type as implied by the row's kind. SettingsLeafField uses char just
// to obtain the address.
template <typename T>
T* Field(SSettingsSDL* s, const SLeaf* leaf)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(s) + leaf->m_uOffset);
}

void ApplySpecial(SSettingsSDL* s, const SLeaf* leaf, const char* text, bool versionFlag)
{
    const char* key = leaf->m_pszKey;
    if (SDL_strcmp(key, "version") == 0) {
        // The text is not looked at. With versionFlag all eighteen switches are rewritten, so a
        // switch key applied earlier is lost, while one applied afterwards overrides the version's
        // value.
        s->m_lVersion = 0;
        if (versionFlag)
            SettingsApplyVersion(s);
    } else if (SDL_strcmp(key, "pc_lighting") == 0) {
        // The digits need their own rule because the stored numbers differ from them: "1" is
        // stored as 1 (on) but "0" as 2 (off). Other text goes through the name list, and an
        // unknown word keeps the old value.
        if (SDL_strcmp(text, "1") == 0)
            s->m_lPcLighting = 1;
        else if (SDL_strcmp(text, "0") == 0)
            s->m_lPcLighting = 2;
        else if (const int i = FindName(s_apszPcLighting, text); i >= 0)
            s->m_lPcLighting = i;
    } else if (SDL_strcmp(key, "reverb") == 0) {
        // Unlike the named choices, unknown text does not keep the old value here; it turns reverb
        // off.
        s->m_lReverb = (SDL_strcasecmp(text, "room") == 0 || ParseBool(text)) ? 1 : 0;
    } else if (SDL_strcmp(key, "draw_distance") == 0) {
        // One key sets two fields: "6" stores draw distance 6 and character detail 4. A
        // character_detail key therefore has to be applied after this one to have a lasting
        // effect.
        s->m_lDrawDistance = ClampInt(SDL_atoi(text), 1, 8);
        s->m_lCharacterDetail = ClampInt(s->m_lDrawDistance, 1, 4);
    } else if (SDL_strcmp(key, "frame_rate") == 0) {
        s->m_lFrameRate = SettingsParseFrameRate(text);
    } else if (SDL_strcmp(key, "touch_preset") == 0) {
        // The number is handed on as parsed instead of being written to m_lTouchPreset here, since
        // selecting a preset is the job of SettingsSelectTouchPreset.
        SettingsSelectTouchPreset(s, SDL_atoi(text));
    } else if (SDL_strcmp(key, "mission") == 0) {
        const int32_t n = SDL_atoi(text);
        // Missions count from 1. Zero, negative numbers and text that is no number become 1, and
        // there is no upper bound.
        s->m_lMission = n < 2 ? 1 : n;
    } else if (SDL_strcmp(key, "difficulty") == 0) {
        const int32_t n = SDL_atoi(text);
        s->m_lDifficulty = n < 1 ? 0 : (n > 3 ? 3 : n);   // the four difficulties
    } else if (SDL_strcmp(key, "loadout_slot") == 0) {
        const int32_t n = SDL_atoi(text);
        // The text counts slots from 1 and the field from 0: "2" stores 1, "9" stores 2, and "0"
        // stores 0.
        s->m_lLoadoutSlot = n < 1 ? 0 : (n > 3 ? 2 : n - 1);
    }
    // "disc" is recognised and ignored.
}

}  // namespace

bool ParseBool(const char* text)
{
    if (!text || !*text)
        return false;
    if (SDL_strcasecmp(text, "true") == 0 || SDL_strcasecmp(text, "on") == 0 || SDL_strcasecmp(text, "yes") == 0)
        return true;
    if (SDL_strcasecmp(text, "false") == 0 || SDL_strcasecmp(text, "off") == 0 || SDL_strcasecmp(text, "no") == 0)
        return false;
    // Anything but the six words is read as a number, so "2" is true, while a word such as "maybe"
    // parses as 0 and is false.
    return SDL_atoi(text) != 0;
}

int32_t SettingsParseFrameRate(const char* text)
{
    if (!text || !*text || SDL_strcasecmp(text, "display") == 0)
        return 0;
    // A numeric rate is held to 30..240, so "15" gives 30 and "500" gives 240; 0 is kept to mean
    // the display's own rate.
    return ClampInt(SDL_atoi(text), 30, 240);
}

// The return value tells whether the key is known, not whether the value was taken: an unknown
// choice name or an overlong path leaves the field alone and still gives true.
bool ApplyLeafKey(const char* key, const char* text, bool versionFlag)
{
    const SLeaf* leaf = FindLeaf(key);
    if (!leaf)
        return false;
    // The SDL string and number calls below need a real string, so null is replaced before the
    // switch.
    if (!text)
        text = "";
    SSettingsSDL* s = Settings();
    switch (leaf->m_eKind) {
    case LEAF_BOOL:
        *Field<bool>(s, leaf) = ParseBool(text);
        break;
    // Text without a leading number parses as 0 and is then clamped, so "abc" for brightness
    // (50..150) stores 50 instead of keeping the old value.
    case LEAF_INT:
        *Field<int32_t>(s, leaf) = ClampInt(SDL_atoi(text), int32_t(leaf->m_dMin), int32_t(leaf->m_dMax));
        break;
    case LEAF_REAL: {
        const double v = SDL_atof(text);
        // Bounds of 0 and 0 mean unbounded, as for fullscreen_refresh. One nonzero bound is enough
        // to clamp: dead_zone has 0 and 0.9, so "2" stores 0.9.
        const bool clamped = leaf->m_dMin != 0.0 || leaf->m_dMax != 0.0;
        *Field<float>(s, leaf) = float(clamped ? ClampReal(v, leaf->m_dMin, leaf->m_dMax) : v);
        break;
    }
    case LEAF_NAMES:
        if (const int i = FindName(leaf->m_ppszNames, text); i >= 0)
            *Field<int32_t>(s, leaf) = i;
        break;
    case LEAF_TEXT:
        // A text that does not fit is refused: a cut path would name another file.
        if (SDL_strlen(text) >= size_t(kSettingsTextMax))
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: %s is too long; keeping the old value", leaf->m_pszKey);
        else
            SDL_strlcpy(Field<char>(s, leaf), text, kSettingsTextMax);
        break;
    case LEAF_SPECIAL:
        ApplySpecial(s, leaf, text, versionFlag);
        break;
    }
    return true;
}

const char* SettingsEnumText(const char* key, int32_t value)
{
    const SLeaf* leaf = FindLeaf(key);
    if (!leaf || !leaf->m_ppszNames || value < 0)
        return nullptr;
    // Walking up to the closing null, instead of indexing directly, keeps a value beyond the list
    // from reading past it: window_mode 5 gives null.
    for (int i = 0; leaf->m_ppszNames[i]; ++i) {
        if (i == value)
            return leaf->m_ppszNames[i];
    }
    return nullptr;
}

// The pointer leads straight into the live record and its type depends on the key, so the caller
// must know it. Writes through it skip the clamping and side effects of ApplyLeafKey.
void* SettingsLeafField(const char* key)
{
    const SLeaf* leaf = FindLeaf(key);
    // "disc" borrows the offset of "version" in the table; without this test it would pass for a
    // second name of m_lVersion.
    if (!leaf || SDL_strcmp(leaf->m_pszKey, "disc") == 0)
        return nullptr;
    return Field<char>(Settings(), leaf);
}

bool SettingsIsTextKey(const char* key)
{
    const SLeaf* leaf = FindLeaf(key);
    return leaf && leaf->m_eKind == LEAF_TEXT;
}
