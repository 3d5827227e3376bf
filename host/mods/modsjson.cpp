// The `mods` section of kvn.config.json: the saved order, enabled list and game mode applied
// at a scan, the saved setting and binding values restored per mod, and the section built anew
// each time the configuration is written.
#include "host/mods/modmanagerstate.h"

#include "engine/foundation/strutil.h"
#include "host/configfile.h"
#include "host/modjson.h"
#include "host/mods/modmanifest.h"
#include "host/settings.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Carries the mod manager's state out of and into the configuration's JSON tree. A scan applies
// the stored game mode, order and enabled flags to the manager's records, and saved setting and
// binding values are restored into one mod's record at a time. Saving walks the same records and
// builds a new tree that belongs to the caller. Reading is lenient: a missing node or one of the
// wrong kind leaves the present value alone. Building gives null, not half a section, when the
// order, enabled or configs node can't be made.
const SModJson* StoredSection()
{
    const SModJson* mods = SettingsModsJson();
    return mods && mods->m_uKind == MODJSON_OBJECT ? mods : nullptr;
}

// Accepts a member only when it has the expected kind, so callers can use the matching payload
// field without testing the kind again.
const SModJson* Member(const SModJson* object, const char* key, uint32_t kind)
{
    const SModJson* node = ModJsonGet(object, key);
    return node && node->m_uKind == kind ? node : nullptr;
}

// An empty name and "none" both mean unbound, which is 0. A name SDL does not know also gives 0,
// its unknown scancode, so a misspelt key in the file unbinds that slot.
int32_t KeyFromName(const char* name)
{
    if (!*name || AsciiStrICmp(name, "none") == 0)
        return 0;
    return int32_t(SDL_GetScancodeFromName(name));
}

void RestoreSetting(SModSettingDef* s, const SModJson* value)
{
    switch (s->m_iType) {
    case MODSETTING_BOOL:
        if (value->m_uKind == MODJSON_BOOL)
            s->m_bValueBool = value->m_bValue;
        break;
    case MODSETTING_INT:
    case MODSETTING_FLOAT:
        // NaN is refused because both comparisons below are false for it, so it would be stored
        // unclamped. Other numbers are pulled into the range: with limits 0 and 10, a saved 12
        // becomes 10 and a saved -3 becomes 0.
        if (value->m_uKind == MODJSON_NUMBER && !std::isnan(value->m_dNumber))
            s->m_dValueNumber = value->m_dNumber < s->m_dMin   ? s->m_dMin
                                : value->m_dNumber > s->m_dMax ? s->m_dMax
                                                               : value->m_dNumber;
        break;
    case MODSETTING_CHOICE:
        // Choices are saved by their text, so a selection survives a reordered list. A value that
        // is no string ends the loop before its first pass, and a text that matches no choice
        // keeps the current index.
        for (int i = 0; value->m_uKind == MODJSON_STRING && i < s->m_iChoiceCount; ++i) {
            if (AsciiStrICmp(value->m_pszText, s->m_aszChoices[i]) == 0) {
                s->m_iValueChoice = i;
                break;
            }
        }
        break;
    case MODSETTING_STRING:
        if (value->m_uKind == MODJSON_STRING)
            ModSettingCleanText(value->m_pszText, s->m_szValueString, s->m_iMaxLength);
        break;
    default:
        break;
    }
}

void RestoreBindings(SModInfo* mod, const SModJson* saved)
{
    for (int i = 0; i < mod->m_iBindingCount; ++i) {
        SModBindingDef& b = mod->m_aBindings[i];
        const SModJson* entry = Member(saved, b.m_szId, MODJSON_OBJECT);
        if (!entry)
            continue;
        // The three parts are independent: an entry with just "pad" changes the pad and leaves
        // both keys as they were.
        if (const SModJson* key = Member(entry, "key", MODJSON_STRING))
            b.m_iKey = KeyFromName(key->m_pszText);
        if (const SModJson* key = Member(entry, "key2", MODJSON_STRING))
            b.m_iKey2 = KeyFromName(key->m_pszText);
        if (const SModJson* pad = Member(entry, "pad", MODJSON_STRING))
            b.m_iPad = SettingsParseGamepadBind(pad->m_pszText, -1);
    }
}

// Lists ids in the records' current order, which is what ModApplyStoredSection reads back. Error
// entries and built-in mods are left out, so neither gets a place in the saved order or enabled
// list.
SModJson* IdArray(bool enabledOnly)
{
    const SModManagerState* s = ModManagerState();
    SModJson* array = ModJsonNewArray();
    for (int i = 0; array && i < s->m_iCount; ++i) {
        const SModInfo& mod = s->m_aRecords[i];
        if (mod.m_bErrorEntry || mod.m_bBuiltIn || (enabledOnly && !mod.m_bEnabled))
            continue;
        SModJson* id = ModJsonNewString(mod.m_szId);
        // Once pushed, the id belongs to the array; when the push fails the two are still separate
        // and both have to be freed.
        if (!id || !ModJsonArrayPush(array, id)) {
            ModJsonFree(id);
            ModJsonFree(array);
            return nullptr;
        }
    }
    return array;
}

// The reverse of KeyFromName: 0 and scancodes without a name in SDL are written as "none", which
// reads back as 0.
const char* KeyName(int32_t scancode)
{
    const char* name = scancode ? SDL_GetScancodeName(SDL_Scancode(scancode)) : "";
    return name && *name ? name : "none";
}

SModJson* SettingValue(const SModSettingDef& s)
{
    switch (s.m_iType) {
    case MODSETTING_BOOL: return ModJsonNewBool(s.m_bValueBool);
    case MODSETTING_INT:
    case MODSETTING_FLOAT: return ModJsonNewNumber(s.m_dValueNumber);
    case MODSETTING_CHOICE:
        return s.m_iValueChoice >= 0 && s.m_iValueChoice < s.m_iChoiceCount
                   ? ModJsonNewString(s.m_aszChoices[s.m_iValueChoice])
                   : nullptr;
    case MODSETTING_STRING: return ModJsonNewString(s.m_szValueString);
    default: return nullptr;
    }
}

// Takes over the value whatever happens: the object holds it on success, and it is freed on
// failure. Callers can therefore pass a newly built node straight in and must not free it
// afterwards; a null value counts as a failure.
bool Set(SModJson* object, const char* key, SModJson* value)
{
    if (value && ModJsonObjectSet(object, key, value))
        return true;
    ModJsonFree(value);
    return false;
}

SModJson* ModConfig(const SModInfo& mod)
{
    SModJson* config = ModJsonNewObject();
    for (int i = 0; config && i < mod.m_iSettingCount; ++i) {
        // The result of Set is not looked at, so one setting without a writable value, such as a
        // choice index outside its list, is left out while the others are still saved.
        if (SModJson* value = SettingValue(mod.m_aSettings[i]))
            Set(config, mod.m_aSettings[i].m_szKey, value);
    }
    if (config && mod.m_iBindingCount > 0) {
        SModJson* bindings = ModJsonNewObject();
        for (int i = 0; bindings && i < mod.m_iBindingCount; ++i) {
            const SModBindingDef& b = mod.m_aBindings[i];
            SModJson* entry = ModJsonNewObject();
            if (entry) {
                Set(entry, "key", ModJsonNewString(KeyName(b.m_iKey)));
                Set(entry, "key2", ModJsonNewString(KeyName(b.m_iKey2)));
                Set(entry, "pad", ModJsonNewString(SettingsGamepadBindName(b.m_iPad)));
            }
            Set(bindings, b.m_szId, entry);
        }
        // The bindings share one object with the setting keys; ModRestoreConfigs looks for them
        // under this same name.
        Set(config, "_bindings", bindings);
    }
    return config;
}

SModJson* CopyOrEmptyArray(const SModJson* stored, const char* key)
{
    const SModJson* node = Member(stored, key, MODJSON_ARRAY);
    return node ? ModJsonClone(node) : ModJsonNewArray();
}

}  // namespace

// The mod's setting and binding definitions must be filled in before this runs, because the loops
// go through the definitions and look up a saved value for each. Saved keys without a definition
// are passed over.
void ModRestoreConfigs(SModInfo* mod)
{
    if (mod->m_iSettingCount == 0 && mod->m_iBindingCount == 0)
        return;
    const SModJson* configs = Member(StoredSection(), "configs", MODJSON_OBJECT);
    const SModJson* saved = Member(configs, mod->m_szId, MODJSON_OBJECT);
    if (!saved)
        return;
    for (int i = 0; i < mod->m_iSettingCount; ++i) {
        if (const SModJson* value = ModJsonGet(saved, mod->m_aSettings[i].m_szKey))
            RestoreSetting(&mod->m_aSettings[i], value);
    }
    if (const SModJson* bindings = Member(saved, "_bindings", MODJSON_OBJECT))
        RestoreBindings(mod, bindings);
}

void ModApplyStoredSection()
{
    const SModJson* stored = StoredSection();
    if (!stored)
        return;
    SModManagerState* s = ModManagerState();
    SDL_strlcpy(s->m_szActiveGamemode, ModJsonString(stored, "active_gamemode", ""), sizeof s->m_szActiveGamemode);
    if (const SModJson* order = Member(stored, "order", MODJSON_ARRAY)) {
        // Built-in mods keep the front places, and listed mods are moved up behind them one by
        // one. With no built-ins, records A, B, C and a stored order C, A give C, A, B: unlisted
        // mods end up last in their former order. The search starts at the cursor, so records
        // already placed are not moved again.
        int cursor = s->m_iBuiltInCount;
        SModInfo* moving = static_cast<SModInfo*>(SDL_malloc(sizeof(SModInfo)));
        for (uint32_t i = 0; moving && i < order->m_uCount && cursor < s->m_iCount; ++i) {
            const SModJson* item = order->m_ppItems[i];
            if (item->m_uKind != MODJSON_STRING)
                continue;
            for (int j = cursor; j < s->m_iCount; ++j) {
                const SModInfo& mod = s->m_aRecords[j];
                if (mod.m_bErrorEntry || AsciiStrICmp(mod.m_szId, item->m_pszText) != 0)
                    continue;
                *moving = s->m_aRecords[j];
                // Shifts the records between the cursor and j up by one, which overwrites slot j;
                // that is why the record was copied out first. When j equals the cursor, zero
                // bytes move.
                SDL_memmove(&s->m_aRecords[cursor + 1], &s->m_aRecords[cursor], size_t(j - cursor) * sizeof(SModInfo));
                s->m_aRecords[cursor++] = *moving;
                break;
            }
        }
        SDL_free(moving);
    }
    // Comes after the reordering because it looks up record indices, which the moves above change.
    // It only switches mods on; a mod missing from the list keeps the flag it had.
    if (const SModJson* enabled = Member(stored, "enabled", MODJSON_ARRAY)) {
        for (uint32_t i = 0; i < enabled->m_uCount; ++i) {
            const SModJson* item = enabled->m_ppItems[i];
            const int index = item->m_uKind == MODJSON_STRING ? ModManagerFindId(item->m_pszText) : -1;
            if (index >= 0 && !s->m_aRecords[index].m_bBuiltIn)
                s->m_aRecords[index].m_bEnabled = 1;
        }
    }
}

SModJson* BuildModsJson()
{
    const SModManagerState* s = ModManagerState();
    const SModJson* stored = StoredSection();
    SModJson* mods = ModJsonNewObject();
    if (!mods)
        return nullptr;
    bool ok = true;
    // In safe mode the stored game mode, order and enabled list are copied through unchanged, so
    // saving during such a session does not replace them with the session's own state.
    if (s->m_bSafeMode && stored) {
        ok = Set(mods, "active_gamemode", ModJsonNewString(ModJsonString(stored, "active_gamemode", ""))) &&
             Set(mods, "order", CopyOrEmptyArray(stored, "order")) &&
             Set(mods, "enabled", CopyOrEmptyArray(stored, "enabled"));
    } else {
        ok = Set(mods, "active_gamemode", ModJsonNewString(s->m_szActiveGamemode)) &&
             Set(mods, "order", IdArray(false)) && Set(mods, "enabled", IdArray(true));
    }
    // Starts from a copy of the stored configs, so values saved for mods that are not among the
    // current records are kept.
    const SModJson* storedConfigs = Member(stored, "configs", MODJSON_OBJECT);
    SModJson* configs = storedConfigs ? ModJsonClone(storedConfigs) : ModJsonNewObject();
    for (int i = 0; ok && configs && i < s->m_iCount; ++i) {
        const SModInfo& mod = s->m_aRecords[i];
        if (mod.m_bErrorEntry || (mod.m_iSettingCount == 0 && mod.m_iBindingCount == 0) || !ModIdIsValid(mod.m_szId))
            continue;
        ok = Set(configs, mod.m_szId, ModConfig(mod));
    }
    if (!ok) {
        ModJsonFree(configs);
        ModJsonFree(mods);
        return nullptr;
    }
    // A null configs, from a failed clone or allocation, skips the loop above with ok still true
    // and is caught here.
    if (!Set(mods, "configs", configs)) {
        ModJsonFree(mods);
        return nullptr;
    }
    return mods;
}
