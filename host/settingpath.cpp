// Changing one setting by a dotted path and a text: keys and pad controls, loadouts, version
// switches, plain keys with or without their section, and the `mods` object.
#include "host/configstate.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

// Longest mod id or binding name in characters; the buffers add one byte for the terminator.
constexpr size_t kModIdMax = 63;

// When `text` begins with `prefix` (any case), the rest; otherwise null.
const char* After(const char* text, const char* prefix)
{
    const size_t n = SDL_strlen(prefix);
    return SDL_strncasecmp(text, prefix, n) == 0 ? text + n : nullptr;
}

// A decimal number of digits only; -1 otherwise.
long ParseIndex(const char* text)
{
    // Nine digits at most keep the result below 1,000,000,000, which fits a 32-bit long. Signs are
    // refused, so -1 cannot come from a valid number.
    if (!*text || SDL_strlen(text) > 9)
        return -1;
    long n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

// Works in place: " Space " becomes "Space". The move has to cope with overlap, as source and
// target are the same buffer.
void Trim(char* text)
{
    char* a = text;
    while (*a == ' ' || *a == '\t')
        ++a;
    size_t n = SDL_strlen(a);
    while (n > 0 && (a[n - 1] == ' ' || a[n - 1] == '\t' || a[n - 1] == '\n' || a[n - 1] == '\r' ||
                     a[n - 1] == '\f' || a[n - 1] == '\v'))
        --n;
    SDL_memmove(text, a, n);
    text[n] = '\0';
}

// Takes "action" or "action.0" and "action.1". Without an index, "W, Up" sets both keys, while a
// value without a comma sets the first and keeps the second.
bool SetKeys(const char* rest, const char* value, const void** addressed)
{
    const char* dot = SDL_strchr(rest, '.');
    char name[32];
    long index = -1;
    if (dot) {
        // A name that does not fit is refused, not cut, since a cut name might match another
        // action.
        if (size_t(dot - rest) >= sizeof name)
            return false;
        SDL_memcpy(name, rest, size_t(dot - rest));
        name[dot - rest] = '\0';
        index = ParseIndex(dot + 1);
        if (index != 0 && index != 1)
            return false;
    } else {
        if (SDL_strlen(rest) >= sizeof name)
            return false;
        SDL_strlcpy(name, rest, sizeof name);
    }
    const int action = SettingsFindAction(name);
    if (action < 0)
        return false;
    // `addressed` is the start of the action's keys even when only the second one changes, because
    // SettingsNoteChange compares it with the start of a tracked entry.
    int32_t* keys = Settings()->m_alKeys[action];
    *addressed = keys;
    if (index < 0 && SDL_strchr(value, ',')) {
        char text[128];
        SDL_strlcpy(text, value, sizeof text);
        char* comma = SDL_strchr(text, ',');
        char* second = nullptr;
        // The copy holds at most 127 characters, so the comma seen in `value` may have been cut
        // off.
        if (comma) {
            *comma = '\0';
            second = comma + 1;
            Trim(second);
        }
        Trim(text);
        keys[0] = SettingsParseKeyName(text);
        keys[1] = second ? SettingsParseKeyName(second) : 0;
        return true;
    }
    // No index (-1) and index 0 both mean the first key.
    keys[index == 1 ? 1 : 0] = SettingsParseKeyName(value);
    return true;
}

bool SetPad(const char* rest, const char* value, const void** addressed)
{
    const int action = SettingsFindAction(rest);
    // Actions that are axes take no single button binding and are refused.
    if (action < 0 || SettingsActionIsAxis(action))
        return false;
    int32_t* pad = &Settings()->m_alPad[action];
    *addressed = pad;
    *pad = SettingsParseGamepadBind(value, *pad);
    return true;
}

bool SetLoadout(const char* rest, const char* value, const void** addressed)
{
    const long n = ParseIndex(rest);
    if (n < 0 || n > 3)
        return false;
    // Numbers 1 to 3 name slots 0 to 2, and 0 also means the first slot: "3" writes slot 2, "0"
    // and "1" both write slot 0. Text that is too long is cut to fit.
    const int slot = n == 0 ? 0 : int(n - 1);
    SDL_strlcpy(Settings()->m_aszLoadouts[slot], value, kLoadoutTextMax);
    *addressed = Settings()->m_aszLoadouts[slot];
    return true;
}

// Both sides are replaced together even when only one is too small: 1280 by 200 becomes 1920 by
// 1080, not 1280 by 1080.
void CheckWindow()
{
    SSettingsSDL* s = Settings();
    if (s->m_lWindowWidth < 320 || s->m_lWindowHeight < 240) {
        s->m_lWindowWidth = 1920;
        s->m_lWindowHeight = 1080;
    }
}

// At most one section prefix is dropped, and it is not checked against the key, so a key works
// with any of the six sections or with none.
bool SetKey(const char* path, const char* value, bool oneOff, const void** addressed)
{
    const char* key = path;
    for (const char* section : {"game.", "display.", "graphics.", "launcher.", "controls.", "overrides."}) {
        if (const char* rest = After(path, section)) {
            key = rest;
            break;
        }
    }
    *addressed = SettingsLeafField(key);
    if (const char* versionKey = FindVersionKey(key)) {
        // The value is also kept in the override table, so that ApplyVersionOverrides can set it
        // again after a version change. A one-off value leaves m_szSaved and m_bPersist alone.
        if (SVersionOverride* o = ConfigVersionOverride(versionKey, true)) {
            SDL_strlcpy(o->m_szValue, value, sizeof o->m_szValue);
            if (!oneOff) {
                SDL_strlcpy(o->m_szSaved, value, sizeof o->m_szSaved);
                o->m_bPersist = true;
            }
        }
        ApplyLeafKey(versionKey, value, false);
        return true;
    }
    // A path text that does not fit would be cut onto another file.
    if (SettingsIsTextKey(key) && SDL_strlen(value) >= size_t(kSettingsTextMax))
        return false;
    if (!ApplyLeafKey(key, value, true))
        return false;
    // Choosing a version sets its own values for the fields it covers, so the overrides have to be
    // laid over them again.
    if (SDL_strcasecmp(key, "version") == 0)
        ApplyVersionOverrides();
    CheckWindow();
    return true;
}

// The member `key` of `parent` as an object, made (or put in place of another kind) when needed.
SModJson* ChildObject(SModJson* parent, const char* key)
{
    SModJson* child = ModJsonGetMut(parent, key);
    // A member of another kind does not count and is replaced below, which loses its old value.
    if (child && child->m_uKind == MODJSON_OBJECT)
        return child;
    child = ModJsonNewObject();
    // The parent owns the child only once the set has succeeded; until then it must be freed here.
    if (!child || !ModJsonObjectSet(parent, key, child)) {
        ModJsonFree(child);
        return nullptr;
    }
    return child;
}

// Copies text[0..n) into out (kModIdMax + 1 bytes); false when empty or too long.
bool CopyId(char* out, const char* text, size_t n)
{
    if (n == 0 || n > kModIdMax)
        return false;
    SDL_memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

enum EModsPath { MODS_BAD, MODS_GAMEMODE, MODS_ENABLED, MODS_ORDER, MODS_CONFIG, MODS_BINDING };

// m_pszKey points into the path text that was parsed, so a target must not outlive that text.
struct SModsTarget {
    EModsPath m_eKind;
    char m_szModId[kModIdMax + 1];
    char m_szBinding[kModIdMax + 1];
    const char* m_pszKey;   // setting key or binding field
};

// Starts as MODS_BAD and changes only when the whole path fits a known form, so every early return
// means a refusal. "configs.kelvane.vesprin_graphics.show_blood" gives the mod id
// "kelvane.vesprin_graphics" and the key "show_blood".
SModsTarget ParseModsPath(const char* rest)
{
    SModsTarget t = {};
    t.m_eKind = MODS_BAD;
    if (SDL_strcasecmp(rest, "active_gamemode") == 0) {
        t.m_eKind = MODS_GAMEMODE;
        return t;
    }
    if (SDL_strcasecmp(rest, "enabled") == 0) {
        t.m_eKind = MODS_ENABLED;
        return t;
    }
    if (SDL_strcasecmp(rest, "order") == 0) {
        t.m_eKind = MODS_ORDER;
        return t;
    }
    const char* config = After(rest, "configs.");
    if (!config)
        return t;
    // Looked for before the plain form, which would otherwise take "._bindings." and the binding's
    // name as part of the mod id.
    if (const char* bindings = SDL_strstr(config, "._bindings.")) {
        // 11 is the length of "._bindings.".
        const char* binding = bindings + 11;
        const char* dot = SDL_strrchr(binding, '.');
        if (!dot || !CopyId(t.m_szModId, config, size_t(bindings - config)) ||
            !CopyId(t.m_szBinding, binding, size_t(dot - binding)))
            return t;
        t.m_pszKey = dot + 1;
        if (SDL_strcmp(t.m_pszKey, "key") == 0 || SDL_strcmp(t.m_pszKey, "key2") == 0 ||
            SDL_strcmp(t.m_pszKey, "pad") == 0)
            t.m_eKind = MODS_BINDING;
        return t;
    }
    // Splits at the last dot because mod ids contain dots themselves; a setting key therefore
    // cannot contain one.
    const char* dot = SDL_strrchr(config, '.');
    if (!dot || !dot[1] || !CopyId(t.m_szModId, config, size_t(dot - config)))
        return t;
    t.m_pszKey = dot + 1;
    t.m_eKind = MODS_CONFIG;
    return t;
}

bool SetMods(const char* rest, const char* value, bool oneOff)
{
    const SModsTarget t = ParseModsPath(rest);
    if (t.m_eKind == MODS_BAD)
        return false;
    SConfigState* c = ConfigState();
    // The first one-off change clones the whole object before touching it, and later ones keep
    // that clone. A persistent change drops it. This tracking is for the object as a whole, not
    // for single members.
    if (oneOff && !c->m_bHasOneOffModsOverride) {
        ModJsonFree(c->m_pPreOverrideModsJson);
        c->m_pPreOverrideModsJson = ModJsonClone(c->m_pModsJson);
        c->m_bHasOneOffModsOverride = true;
    } else if (!oneOff && c->m_bHasOneOffModsOverride) {
        ModJsonFree(c->m_pPreOverrideModsJson);
        c->m_pPreOverrideModsJson = nullptr;
        c->m_bHasOneOffModsOverride = false;
    }
    if (!c->m_pModsJson && !(c->m_pModsJson = ConfigNewModsJson()))
        return false;
    SModJson* mods = c->m_pModsJson;
    SModJson* v = nullptr;
    const char* key = nullptr;
    SModJson* target = mods;
    switch (t.m_eKind) {
    case MODS_GAMEMODE:
        key = "active_gamemode";
        v = ModJsonNewString(value);
        break;
    case MODS_ENABLED:
    case MODS_ORDER:
        key = t.m_eKind == MODS_ENABLED ? "enabled" : "order";
        v = ParseStringList(value);
        break;
    case MODS_CONFIG:
        // Missing levels are made on the way down, so the first setting of a mod creates "configs"
        // and then the mod's own object.
        target = ChildObject(ChildObject(mods, "configs"), t.m_szModId);
        key = t.m_pszKey;
        v = ParseScalarJsonValue(value);
        break;
    case MODS_BINDING: {
        SModJson* mod = ChildObject(ChildObject(mods, "configs"), t.m_szModId);
        target = ChildObject(ChildObject(mod, "_bindings"), t.m_szBinding);
        key = t.m_pszKey;
        v = ModJsonNewString(value);
        break;
    }
    default:
        return false;
    }
    // `v` passes to the target only when the set succeeds; on any failure it is still owned here.
    if (!target || !v || !ModJsonObjectSet(target, key, v)) {
        ModJsonFree(v);
        return false;
    }
    return true;
}

}  // namespace

// "mods." paths leave early because SetMods does its own one-off tracking; all others change the
// settings structure and are tracked field by field.
bool SettingsSetByPath(const char* path, const char* value, bool oneOff)
{
    if (!path || !value || !*path)
        return false;
    if (const char* rest = After(path, "mods."))
        return SetMods(rest, value, oneOff);

    // The snapshot has to be taken before any setter runs, as SettingsNoteChange finds the changed
    // fields by comparing with it.
    SSettingsSDL* before = static_cast<SSettingsSDL*>(SDL_malloc(sizeof(SSettingsSDL)));
    if (!before)
        return false;
    *before = *Settings();
    bool ok;
    const void* addressed = nullptr;
    // The three nested forms come before SetKey, which would strip "controls." or "launcher." and
    // look for a plain key such as "keys.jump".
    if (const char* rest = After(path, "controls.keys."))
        ok = SetKeys(rest, value, &addressed);
    else if (const char* rest = After(path, "controls.pad."))
        ok = SetPad(rest, value, &addressed);
    else if (const char* rest = After(path, "launcher.loadouts."))
        ok = SetLoadout(rest, value, &addressed);
    else
        ok = SetKey(path, value, oneOff, &addressed);
    // A refused path is not noted, so it cannot start one-off tracking.
    if (ok)
        SettingsNoteChange(before, oneOff, addressed);
    SDL_free(before);
    return ok;
}

void ApplyVersionOverrides()
{
    // The version's own values go in first and the overrides after them, so that the overrides
    // win.
    SettingsApplyVersion(Settings());
    const SConfigState* c = ConfigState();
    for (int i = 0; i < c->m_lVersionOverrideCount; ++i) {
        const SVersionOverride& o = c->m_aVersionOverrides[i];
        ApplyLeafKey(o.m_pszKey, o.m_szValue, false);
        SDL_Log("settings: %s=%s over the %s version's", o.m_pszKey, o.m_szValue, "pc");
    }
}
