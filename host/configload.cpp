// Loading kvn.config.json into the settings record: sections of scalars, touch layout and
// presets, keys and pad controls, version overrides, damaged and newer files.
#include "host/configread.h"
#include "host/configreport.h"
#include "host/configstate.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

float ClampFloat(double v, double lo, double hi)
{
    return float(v >= lo ? (v <= hi ? v : hi) : lo);
}

// One touch-layout entry: x, y, hidden, scale, opacity, as far as `maxElements` allows.
void ReadLayoutEntry(const SModJson* entry, int control, int maxElements, uint8_t* hidden, float* pos,
                     float* scale, float* opacity)
{
    // An entry of the wrong length is ignored as a whole: five elements where the limit is 3
    // change nothing, not even the position.
    if (!entry || entry->m_uKind != MODJSON_ARRAY || entry->m_uCount < 2 || int(entry->m_uCount) > maxElements)
        return;
    const SModJson* const* e = entry->m_ppItems;
    // Numbers that are not finite are ignored: the value stays as it was.
    auto number = [&](uint32_t i) { return e[i]->m_uKind == MODJSON_NUMBER && std::isfinite(e[i]->m_dNumber); };
    // Each element is judged by itself, so a bad x still lets a good y through.
    if (number(0))
        pos[0] = ClampFloat(e[0]->m_dNumber, -1.0, 1.0);
    if (number(1))
        pos[1] = ClampFloat(e[1]->m_dNumber, -1.0, 1.0);
    // The last control can't be hidden from the file; true is read as 0 for it.
    if (entry->m_uCount > 2 && e[2]->m_uKind == MODJSON_BOOL)
        *hidden = (e[2]->m_bValue && control != kTouchControlCount - 1) ? 1 : 0;
    if (entry->m_uCount > 3 && number(3) && scale)
        *scale = ClampFloat(e[3]->m_dNumber, 0.5, 2.0);
    if (entry->m_uCount > 4 && number(4) && opacity)
        *opacity = ClampFloat(e[4]->m_dNumber, 0.1, 1.0);
}

// The position in the array is the control's index. Entries beyond the last control are ignored,
// and controls without an entry keep what the preset already holds, so the caller must fill the
// preset first.
void ReadLayout(const SModJson* layout, int maxElements, STouchPresetSDL* preset)
{
    if (!layout || layout->m_uKind != MODJSON_ARRAY)
        return;
    for (uint32_t i = 0; i < layout->m_uCount && i < uint32_t(kTouchControlCount); ++i) {
        ReadLayoutEntry(layout->m_ppItems[i], int(i), maxElements, &preset->m_abHidden[i], preset->m_afPos[i],
                        maxElements >= 4 ? &preset->m_afScale[i] : nullptr,
                        maxElements >= 5 ? &preset->m_afOpacity[i] : nullptr);
    }
}

// Builds preset 0 from "touch_layout", then lets "touch_presets" replace it if that holds at least
// one object. The live arrays are filled from preset 0 at the end, in step with the selected index
// of 0.
void ReadTouch(const SModJson* controls)
{
    SSettingsSDL* s = Settings();
    STouchPresetSDL scratch;
    SDL_zero(scratch);
    SDL_strlcpy(scratch.m_szName, "Default", sizeof scratch.m_szName);
    // Starting from the live layout means that controls missing from "touch_layout" keep their
    // present values.
    SDL_memcpy(scratch.m_abHidden, s->m_abTouchHidden, sizeof scratch.m_abHidden);
    SDL_memcpy(scratch.m_afPos, s->m_afTouchPos, sizeof scratch.m_afPos);
    SDL_memcpy(scratch.m_afScale, s->m_afTouchScale, sizeof scratch.m_afScale);
    SDL_memcpy(scratch.m_afOpacity, s->m_afTouchOpacity, sizeof scratch.m_afOpacity);
    ReadLayout(ModJsonGet(controls, "touch_layout"), 3, &scratch);
    s->m_aTouchPresets[0] = scratch;
    s->m_lTouchPresetCount = 1;
    s->m_lTouchPreset = 0;

    const SModJson* presets = ModJsonGet(controls, "touch_presets");
    if (presets && presets->m_uKind == MODJSON_ARRAY) {
        int read = 0;
        // Items that aren't objects use up no slot: an array of object, number, object fills
        // presets 0 and 1.
        for (uint32_t i = 0; i < presets->m_uCount && read < kTouchPresetMax; ++i) {
            const SModJson* p = presets->m_ppItems[i];
            if (p->m_uKind != MODJSON_OBJECT)
                continue;
            STouchPresetSDL* preset = &s->m_aTouchPresets[read];
            // Each slot is reset before reading, so a short layout can't show values left from an
            // earlier load or from "touch_layout".
            TouchPresetResetLayout(preset, "Default");
            const char* name = ModJsonString(p, "name", "");
            if (read > 0) {
                if (name[0])
                    SDL_strlcpy(preset->m_szName, name, sizeof preset->m_szName);
                else
                    SDL_snprintf(preset->m_szName, sizeof preset->m_szName, "Custom %d", read);
            }
            ReadLayout(ModJsonGet(p, "layout"), 5, preset);
            ++read;
        }
        // An array without a usable preset leaves the count at 1 and preset 0 as "touch_layout"
        // made it.
        if (read > 0)
            s->m_lTouchPresetCount = read;
    }
    const STouchPresetSDL* first = &s->m_aTouchPresets[0];
    SDL_memcpy(s->m_abTouchHidden, first->m_abHidden, sizeof s->m_abTouchHidden);
    SDL_memcpy(s->m_afTouchPos, first->m_afPos, sizeof s->m_afTouchPos);
    SDL_memcpy(s->m_afTouchScale, first->m_afScale, sizeof s->m_afTouchScale);
    SDL_memcpy(s->m_afTouchOpacity, first->m_afOpacity, sizeof s->m_afTouchOpacity);
}

// A plain string sets the first key and leaves the second alone; an array sets up to two. So ["E"]
// changes slot 0 only, and an item that isn't a string keeps its slot's key. Unknown action names
// are skipped without a warning.
void ReadKeys(const SModJson* keys)
{
    if (!keys || keys->m_uKind != MODJSON_OBJECT)
        return;
    SSettingsSDL* s = Settings();
    for (uint32_t i = 0; i < keys->m_uCount; ++i) {
        const int action = SettingsFindAction(keys->m_pMembers[i].m_pszKey);
        const SModJson* v = keys->m_pMembers[i].m_pValue;
        if (action < 0)
            continue;
        if (v->m_uKind == MODJSON_STRING) {
            s->m_alKeys[action][0] = SettingsParseKeyName(v->m_pszText);
        } else if (v->m_uKind == MODJSON_ARRAY) {
            for (uint32_t k = 0; k < 2 && k < v->m_uCount; ++k) {
                if (v->m_ppItems[k]->m_uKind == MODJSON_STRING)
                    s->m_alKeys[action][k] = SettingsParseKeyName(v->m_ppItems[k]->m_pszText);
            }
        }
    }
}

void ReadPad(const SModJson* pad)
{
    if (!pad || pad->m_uKind != MODJSON_OBJECT)
        return;
    SSettingsSDL* s = Settings();
    for (uint32_t i = 0; i < pad->m_uCount; ++i) {
        const int action = SettingsFindAction(pad->m_pMembers[i].m_pszKey);
        const SModJson* v = pad->m_pMembers[i].m_pValue;
        if (action < 0 || SettingsActionIsAxis(action) || v->m_uKind != MODJSON_STRING)
            continue;
        s->m_alPad[action] = SettingsParseGamepadBind(v->m_pszText, s->m_alPad[action]);
    }
}

// Slots are matched by position. A non-string item leaves its slot's text as it was, and longer
// text is cut to kLoadoutTextMax - 1 bytes.
void ReadLoadouts(const SModJson* loadouts)
{
    if (!loadouts || loadouts->m_uKind != MODJSON_ARRAY)
        return;
    SSettingsSDL* s = Settings();
    for (uint32_t i = 0; i < loadouts->m_uCount && i < uint32_t(kLoadoutCount); ++i) {
        if (loadouts->m_ppItems[i]->m_uKind == MODJSON_STRING)
            SDL_strlcpy(s->m_aszLoadouts[i], loadouts->m_ppItems[i]->m_pszText, kLoadoutTextMax);
    }
}

// LoadSectionScalars only records version keys; this is where they reach the settings record,
// after the whole file has been read.
void ApplyRecordedOverrides()
{
    SConfigState* c = ConfigState();
    for (int i = 0; i < c->m_lVersionOverrideCount; ++i) {
        const SVersionOverride& o = c->m_aVersionOverrides[i];
        ApplyLeafKey(o.m_pszKey, o.m_szValue, false);
        SDL_Log("settings: %s=%s over the %s version's", o.m_pszKey, o.m_szValue, "pc");
    }
}

void CheckWindow()
{
    SSettingsSDL* s = Settings();
    // If either side is too small, both are replaced, so 1280x200 becomes 1920x1080 and not
    // 1280x1080.
    if (s->m_lWindowWidth < 320 || s->m_lWindowHeight < 240) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "settings: window size %dx%d is below 320x240; using 1920x1080", int(s->m_lWindowWidth),
                    int(s->m_lWindowHeight));
        s->m_lWindowWidth = 1920;
        s->m_lWindowHeight = 1080;
    }
}

}  // namespace

// Turns each scalar into text, so that values from the file go through ApplyLeafKey as strings.
// Arrays, objects and nulls are passed over silently, which lets "controls" hold "keys" and
// "touch_layout" without unknown-key warnings.
void LoadSectionScalars(const SModJson* section, bool overridesMode)
{
    if (!section || section->m_uKind != MODJSON_OBJECT)
        return;
    for (uint32_t i = 0; i < section->m_uCount; ++i) {
        const char* key = section->m_pMembers[i].m_pszKey;
        const SModJson* v = section->m_pMembers[i].m_pValue;
        // Declared outside the branches because text may point into it until the end of this pass.
        char number[64];
        const char* text;
        if (v->m_uKind == MODJSON_BOOL) {
            text = v->m_bValue ? "true" : "false";
        } else if (v->m_uKind == MODJSON_NUMBER) {
            const double d = v->m_dNumber;
            // Whole numbers need their own format: %.6g would turn 1234567 into 1.23457e+06. The
            // limit is 2 to the power 53, and testing it first keeps the conversion to long long
            // in range; NaN fails it too.
            if (std::fabs(d) <= 9007199254740992.0 && d == double(static_cast<long long>(d)))
                std::snprintf(number, sizeof number, "%lld", static_cast<long long>(d));
            else
                std::snprintf(number, sizeof number, "%.6g", d);
            text = number;
        } else if (v->m_uKind == MODJSON_STRING) {
            text = v->m_pszText;
        } else {
            continue;
        }
        // Version keys are caught in whichever section they appear and stored, not applied.
        // Current and saved text start out equal, and the entry is marked to persist so that the
        // next save keeps it.
        if (const char* versionKey = FindVersionKey(key)) {
            if (SVersionOverride* o = ConfigVersionOverride(versionKey, true)) {
                SDL_strlcpy(o->m_szValue, text, sizeof o->m_szValue);
                SDL_strlcpy(o->m_szSaved, text, sizeof o->m_szSaved);
                o->m_bPersist = true;
            }
        } else if (overridesMode) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: unknown override key \"%s\"", key);
        } else if (!ApplyLeafKey(key, text, false)) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: unknown config key \"%s\"", key);
        }
    }
}

// The order of steps matters: version values go in first so that the file's own values land on top
// of them, and "overrides" comes after the ordinary sections so that its entry for a version key
// wins.
void SettingsReadDocument(const SModJson* root)
{
    SConfigState* c = ConfigState();
    const SModJson* schema = ModJsonGet(root, "schema_version");
    // A newer document is still read, but the state is flagged. The number is capped before the
    // cast, since a value beyond the int32_t range can't be converted.
    if (schema && schema->m_uKind == MODJSON_NUMBER && std::isfinite(schema->m_dNumber) &&
        schema->m_dNumber > kConfigSchemaVersion) {
        c->m_bConfigSchemaTooNew = true;
        c->m_lConfigSchemaVersion = schema->m_dNumber >= 2147483647.0 ? 2147483647 : int32_t(schema->m_dNumber);
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: config schema_version %d is newer than supported version %d; loading known fields read-only",
                     int(c->m_lConfigSchemaVersion), kConfigSchemaVersion);
    }
    SettingsApplyVersion(Settings());
    for (const char* name : {"game", "display", "graphics", "launcher"})
        LoadSectionScalars(ModJsonGet(root, name), false);
    const SModJson* controls = ModJsonGet(root, "controls");
    // Must run before the scalars of "controls": it resets the selected preset to 0, which would
    // undo a "touch_preset" value applied earlier.
    if (controls && controls->m_uKind == MODJSON_OBJECT)
        ReadTouch(controls);
    LoadSectionScalars(controls, false);
    LoadSectionScalars(ModJsonGet(root, "overrides"), true);
    ReadLoadouts(ModJsonGet(ModJsonGet(root, "launcher"), "loadouts"));
    ReadKeys(ModJsonGet(controls, "keys"));
    ReadPad(ModJsonGet(controls, "pad"));
    ConfigReportReplacedValues(root);
    const SModJson* mods = ModJsonGet(root, "mods");
    // The old tree is released before its pointer is replaced. The new one is a clone, so it
    // doesn't depend on how long root lives.
    ModJsonFree(c->m_pModsJson);
    c->m_pModsJson = (mods && mods->m_uKind == MODJSON_OBJECT) ? ModJsonClone(mods) : nullptr;
}

// Version values are laid over the plain defaults, so these two calls can't be swapped.
void SettingsResetAll()
{
    SettingsDefaults(Settings());
    SettingsApplyVersion(Settings());
    ConfigClearState();
}

// False means that no file was read, not that the record is unusable: defaults, environment
// overrides and the window check are applied either way.
bool SettingsLoad(bool leaveDamaged)
{
    SettingsResetAll();
    char path[kUserPathMax];
    bool found = UserConfigPath(path);
    if (found && UserConfigInRememberedDirectory() && !SDL_GetPathInfo(path, nullptr)) {
        // The folder chosen in FILES is gone (deleted, or on a drive not mounted): the copy in the
        // user directory is read, and saved, for this run.
        char copy[kUserPathMax];
        // Has to come before the second UserConfigPath call, which would otherwise give the
        // missing folder again.
        UserSetAsideConfigDirectory();
        found = UserConfigPath(copy);
        const bool haveCopy = found && SDL_GetPathInfo(copy, nullptr);
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "settings: %s is missing; %s%s for this run", path,
                     haveCopy ? "using the copy in the user directory, " : "starting from defaults, saving to ", copy);
        SDL_strlcpy(path, copy, sizeof path);
    }
    const bool result = found && ConfigReadFile(path, leaveDamaged);
    ApplyRecordedOverrides();
    // Checking before the environment is applied keeps a one-sided override alive. With 100x100 in
    // the file and a width of 1280 from the environment, this gives 1920x1080 and then 1280x1080;
    // with the later check alone, 1280x100 would be replaced entirely.
    CheckWindow();
    SettingsApplyEnvironment();
    // The environment can itself set a size that is too small, so the result is checked again.
    CheckWindow();
    return result;
}
