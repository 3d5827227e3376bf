// Building the configuration document from a settings record.
#include "host/configstate.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Adds members and items, remembering whether anything failed.
struct SDocBuilder {
    // Once set, this stays set: later Set and Push calls attach nothing and free what they are
    // given. That is why callers can add long runs of members unchecked and test the flag once at
    // the end.
    bool m_bFailed = false;

    // Creates the node and attaches it at once, so the returned pointer is borrowed from the
    // parent. After a failure it is null, which the other methods accept as a parent and treat as
    // one more failure.
    SModJson* Object(SModJson* parent, const char* key)
    {
        SModJson* node = ModJsonNewObject();
        return Set(parent, key, node) ? node : nullptr;
    }
    SModJson* Array(SModJson* parent, const char* key)
    {
        SModJson* node = ModJsonNewArray();
        return Set(parent, key, node) ? node : nullptr;
    }
    // Takes over the value whatever happens: on success it belongs to the parent, on failure it is
    // freed here. A caller must not use or free the value after a false return.
    bool Set(SModJson* parent, const char* key, SModJson* value)
    {
        if (!m_bFailed && parent && value && ModJsonObjectSet(parent, key, value))
            return true;
        ModJsonFree(value);
        m_bFailed = true;
        return false;
    }
    bool Push(SModJson* parent, SModJson* value)
    {
        if (!m_bFailed && parent && value && ModJsonArrayPush(parent, value))
            return true;
        ModJsonFree(value);
        m_bFailed = true;
        return false;
    }
    void Bool(SModJson* parent, const char* key, bool v) { Set(parent, key, ModJsonNewBool(v)); }
    void Number(SModJson* parent, const char* key, double v) { Set(parent, key, ModJsonNewNumber(v)); }
    void String(SModJson* parent, const char* key, const char* v) { Set(parent, key, ModJsonNewString(v)); }
    // The key does two jobs: it names the member and selects the list of texts for the value. A
    // value without a text is kept as a plain number rather than lost.
    void Enum(SModJson* parent, const char* key, int32_t v)
    {
        const char* text = SettingsEnumText(key, v);
        if (text)
            String(parent, key, text);
        else
            Number(parent, key, v);
    }
};

// Written with two decimals.
double Round2(float f)
{
    const double v = f;
    // Converting such values to long long could overflow, which is undefined, so they pass through
    // unchanged. At the limit, 1e15 times 100 is 1e17, which still fits.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return v;
    return double(static_cast<long long>(v * 100.0 + 0.5)) / 100.0;
}

// Both an out-of-range code and a key that SDL has no name for become "none", so each binding slot
// in the file holds readable text.
const char* KeyName(int32_t scancode)
{
    if (scancode <= 0 || scancode >= SDL_SCANCODE_COUNT)
        return "none";
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    return (name && *name) ? name : "none";
}

// Writes one of two shapes. Without a scale pointer the entry is [x, y], or [x, y, true] when
// hidden; with one it is [x, y, hidden, scale, opacity]. ReadLayout is called with limits of 3 and
// 5 elements to match, so a longer shape needs a higher limit there.
void AddLayoutEntry(SDocBuilder* b, SModJson* layout, const uint8_t* hidden, const float* pos, const float* scale,
                    const float* opacity, int control)
{
    SModJson* entry = ModJsonNewArray();
    // A failed push has already freed the entry, so nothing more may be added to it.
    if (!b->Push(layout, entry))
        return;
    b->Push(entry, ModJsonNewNumber(pos[0]));
    b->Push(entry, ModJsonNewNumber(pos[1]));
    if (!scale) {
        if (*hidden)
            b->Push(entry, ModJsonNewBool(true));
        return;
    }
    // The last control is never written as hidden in this shape; ReadLayoutEntry keeps the same
    // rule when loading.
    b->Push(entry, ModJsonNewBool(*hidden && control != kTouchControlCount - 1));
    b->Push(entry, ModJsonNewNumber(Round2(*scale)));
    b->Push(entry, ModJsonNewNumber(Round2(*opacity)));
}

void AddControls(SDocBuilder* b, SModJson* doc, const SSettingsSDL* s)
{
    SModJson* c = b->Object(doc, "controls");
    b->Enum(c, "button_icons", s->m_eButtonIcons);
    b->Number(c, "dead_zone", Round2(s->m_fDeadZone));
    b->Bool(c, "invert_look_y", s->m_bInvertLookY);
    b->Number(c, "mouse_sensitivity", Round2(s->m_fMouseSensitivity));
    b->Bool(c, "invert_mouse_y", s->m_bInvertMouseY);
    b->Enum(c, "touch_controls", s->m_eTouchControls);
    b->Number(c, "touch_opacity", Round2(s->m_fTouchOpacity));
    b->Number(c, "touch_scale", Round2(s->m_fTouchScale));
    b->Number(c, "touch_look_sensitivity", Round2(s->m_fTouchLookSensitivity));
    b->Bool(c, "invert_touch_look_y", s->m_bInvertTouchLookY);
    b->Bool(c, "touch_floating_stick", s->m_bTouchFloatingStick);
    b->Bool(c, "touch_haptics", s->m_bTouchHaptics);
    b->Bool(c, "touch_left_handed", s->m_bTouchLeftHanded);
    b->Bool(c, "touch_stick_look", s->m_bTouchStickLook);

    SModJson* layout = b->Array(c, "touch_layout");
    for (int i = 0; i < kTouchControlCount; ++i)
        AddLayoutEntry(b, layout, &s->m_abTouchHidden[i], s->m_afTouchPos[i], nullptr, nullptr, i);

    // Both numbers are forced into range before they index the preset array. At least one preset
    // is written, and a count of 3 with a selected preset of 5 gives current = 2.
    const int count = s->m_lTouchPresetCount < 1 ? 1 : (s->m_lTouchPresetCount > kTouchPresetMax ? kTouchPresetMax : s->m_lTouchPresetCount);
    const int current = s->m_lTouchPreset < 0 ? 0 : (s->m_lTouchPreset > count - 1 ? count - 1 : s->m_lTouchPreset);
    SModJson* presets = b->Array(c, "touch_presets");
    for (int p = 0; p < count; ++p) {
        const STouchPresetSDL* preset = &s->m_aTouchPresets[p];
        SModJson* object = ModJsonNewObject();
        if (!b->Push(presets, object))
            break;
        char name[sizeof preset->m_szName + 1];
        SDL_strlcpy(name, preset->m_szName, sizeof preset->m_szName);
        // Preset 0 is named "Default" whatever the record says, and ReadTouch likewise ignores the
        // name of the first preset it reads.
        b->String(object, "name", (p == 0 || !name[0]) ? "Default" : name);
        SModJson* entries = b->Array(object, "layout");
        // The selected preset takes its layout from the record's live arrays, not from its stored
        // copy, so the file gets the layout in use even where the two differ.
        const bool live = p == current;
        for (int i = 0; i < kTouchControlCount; ++i) {
            AddLayoutEntry(b, entries, live ? &s->m_abTouchHidden[i] : &preset->m_abHidden[i],
                           live ? s->m_afTouchPos[i] : preset->m_afPos[i],
                           live ? &s->m_afTouchScale[i] : &preset->m_afScale[i],
                           live ? &s->m_afTouchOpacity[i] : &preset->m_afOpacity[i], i);
        }
    }
    b->Number(c, "touch_preset", current);
    b->Bool(c, "touch_left_fire", s->m_bTouchLeftFire);

    SModJson* keys = b->Object(c, "keys");
    // Each action gets a pair, with "none" for an unbound slot, so the position in the array tells
    // the first key from the second.
    for (int a = 0; a < kSettingsActionCount; ++a) {
        SModJson* pair = ModJsonNewArray();
        if (!b->Set(keys, SettingsActionKey(a), pair))
            break;
        b->Push(pair, ModJsonNewString(KeyName(s->m_alKeys[a][0])));
        b->Push(pair, ModJsonNewString(KeyName(s->m_alKeys[a][1])));
    }
    SModJson* pad = b->Object(c, "pad");
    for (int a = 0; a < kSettingsActionCount; ++a) {
        // Axis actions have no pad entry; ReadPad skips them as well.
        if (!SettingsActionIsAxis(a))
            b->String(pad, SettingsActionKey(a), SettingsGamepadBindName(s->m_alPad[a]));
    }
}

// Returns a tree the caller owns, hence the clones of what the state keeps. When saving under a
// one-off mods override, the mods from before the override are used, so the override doesn't reach
// the file. Otherwise the provider's object comes first, then the loaded mods, then a new default.
SModJson* ModsForDocument(bool forSaving)
{
    const SConfigState* c = ConfigState();
    if (forSaving && c->m_bHasOneOffModsOverride)
        return c->m_pPreOverrideModsJson ? ModJsonClone(c->m_pPreOverrideModsJson) : ConfigNewModsJson();
    if (c->m_fnBuildMods) {
        SModJson* built = c->m_fnBuildMods();
        if (built && built->m_uKind == MODJSON_OBJECT)
            return built;
        // A provider result that isn't an object is dropped, and the choice falls through to the
        // loaded mods.
        ModJsonFree(built);
    }
    if (c->m_pModsJson)
        return ModJsonClone(c->m_pModsJson);
    return ConfigNewModsJson();
}

}  // namespace

// Returns a complete document or null, never a partial one; the caller frees it. With forSaving,
// values meant for this run alone are left out: overrides not marked to persist, their current
// values, and one-off mods.
SModJson* BuildConfigDocument(const SSettingsSDL* s, bool forSaving)
{
    SDocBuilder b;
    SModJson* doc = ModJsonNewObject();
    if (!doc)
        return nullptr;
    b.Number(doc, "schema_version", kConfigSchemaVersion);

    SModJson* game = b.Object(doc, "game");
    b.String(game, "version", "pc");
    b.String(game, "save_directory", s->m_szSaveDirectory);
    b.String(game, "pc_install", s->m_szPcInstall);
    b.String(game, "texture_pack", s->m_szTexturePack);
    b.Bool(game, "fast_loads", s->m_bFastLoads);
    b.Bool(game, "high_resolution_movies", s->m_bHighResolutionMovies);
    b.Bool(game, "skip_intros", s->m_bSkipIntros);
    b.String(game, "reverb", s->m_lReverb ? "room" : "off");
    b.Bool(game, "allow_mod_networking", s->m_bAllowModNetworking);

    SModJson* display = b.Object(doc, "display");
    b.Enum(display, "window_mode", s->m_eWindowMode);
    b.Number(display, "window_width", s->m_lWindowWidth);
    b.Number(display, "window_height", s->m_lWindowHeight);
    b.Number(display, "fullscreen_width", s->m_lFullscreenWidth);
    b.Number(display, "fullscreen_height", s->m_lFullscreenHeight);
    b.Number(display, "fullscreen_refresh", s->m_fFullscreenRefresh);
    b.Bool(display, "vsync", s->m_bVsync);
    b.Enum(display, "aspect", s->m_eAspect);
    b.Enum(display, "scale_filter", s->m_eScaleFilter);
    // A frame rate of 0 is written as the word "display" instead of a number.
    if (s->m_lFrameRate == 0)
        b.String(display, "frame_rate", "display");
    else
        b.Number(display, "frame_rate", s->m_lFrameRate);
    b.Number(display, "brightness", s->m_lBrightness);
    b.Number(display, "field_of_view", s->m_lFieldOfView);
    b.Bool(display, "hud_to_edges", s->m_bHudToEdges);

    SModJson* graphics = b.Object(doc, "graphics");
    b.Number(graphics, "resolution_scale", s->m_lResolutionScale);
    b.Bool(graphics, "mipmaps", s->m_bMipmaps);
    b.Enum(graphics, "anti_aliasing", s->m_eAntiAliasing);
    b.Number(graphics, "ambient_occlusion", s->m_lAmbientOcclusion);
    b.Number(graphics, "anisotropy", s->m_lAnisotropy);
    b.Number(graphics, "draw_distance", s->m_lDrawDistance);
    b.Number(graphics, "character_detail", s->m_lCharacterDetail);
    b.Bool(graphics, "pixel_lighting", s->m_bPixelLighting);
    b.Bool(graphics, "character_shadows", s->m_bCharacterShadows);
    b.Number(graphics, "shadow_detail", s->m_lShadowDetail);
    b.Bool(graphics, "soft_shadows", s->m_bSoftShadows);
    b.Bool(graphics, "hdr_bloom", s->m_bHdrBloom);

    SModJson* launcher = b.Object(doc, "launcher");
    b.Number(launcher, "mission", s->m_lMission);
    b.Number(launcher, "difficulty", s->m_lDifficulty);
    // The record counts slots from 0 and the file from 1, so slot 0 is written as 1.
    b.Number(launcher, "loadout_slot", s->m_lLoadoutSlot + 1);
    SModJson* loadouts = b.Array(launcher, "loadouts");
    for (int i = 0; i < kLoadoutCount; ++i) {
        char text[kLoadoutTextMax];
        SDL_strlcpy(text, s->m_aszLoadouts[i], sizeof text);
        b.Push(loadouts, ModJsonNewString(text));
    }

    AddControls(&b, doc, s);

    const SConfigState* c = ConfigState();
    // Counts first, so that no empty "overrides" object is written. With two overrides of which
    // one persists, saving counts 1 and a document for other uses counts 2.
    int written = 0;
    for (int i = 0; i < c->m_lVersionOverrideCount; ++i)
        written += (!forSaving || c->m_aVersionOverrides[i].m_bPersist) ? 1 : 0;
    if (written > 0) {
        SModJson* overrides = b.Object(doc, "overrides");
        for (int i = 0; i < c->m_lVersionOverrideCount; ++i) {
            const SVersionOverride& o = c->m_aVersionOverrides[i];
            if (forSaving && !o.m_bPersist)
                continue;
            // The saved text goes into the file and the current text into other documents; the two
            // can differ when a value was changed for this run.
            b.Set(overrides, o.m_pszKey, ParseScalarJsonValue(forSaving ? o.m_szSaved : o.m_szValue));
        }
    }
    b.Set(doc, "mods", ModsForDocument(forSaving));
    // The one check for everything added above. Freeing the root releases all that was attached,
    // and values that failed to attach are already gone.
    if (b.m_bFailed) {
        ModJsonFree(doc);
        return nullptr;
    }
    return doc;
}
