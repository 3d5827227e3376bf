// The mods' settings: lookups, setters with their clamps, the "requires" rule, and what the
// launcher may show and change.
#include "host/mods/modsettings.h"

#include "engine/foundation/strutil.h"
#include "host/configfile.h"
#include "host/mods/modmanagerstate.h"
#include "host/mods/modmanifest.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Null for an index outside the table, including the -1 of a failed id lookup. The pointer leads
// into the table itself and holds until the next refresh.
SModInfo* Mod(int index)
{
    SModManagerState* s = ModManagerState();
    return index >= 0 && index < s->m_iCount ? &s->m_aRecords[index] : nullptr;
}

SModSettingDef* Setting(int mod, int setting)
{
    SModInfo* info = Mod(mod);
    return info && setting >= 0 && setting < info->m_iSettingCount ? &info->m_aSettings[setting] : nullptr;
}

// Toggling a built-in mod can change which mods are active, while other settings leave activation
// alone. Mod(mod) is not checked because the callers have already found a setting through the same
// index.
void AfterToggle(int mod, const SModSettingDef* setting)
{
    const SModInfo* info = Mod(mod);
    if (info->m_bBuiltIn && ModSettingIsToggle(info, setting->m_szKey))
        ModManagerRecomputeActivation();
}

// A null or empty key keeps the loop from starting, so the result is -1.
int SettingIndex(const SModInfo& mod, const char* key)
{
    for (int i = 0; key && *key && i < mod.m_iSettingCount; ++i) {
        if (AsciiStrICmp(mod.m_aSettings[i].m_szKey, key) == 0)
            return i;
    }
    return -1;
}

bool HasEquals(const char* text)
{
    return SDL_strchr(text, '=') != nullptr;
}

}  // namespace

void ModSettingsSave()
{
    if (ModManagerState()->m_bInitialised)
        SettingsSave();
}

int ModManagerSettingCount(int mod)
{
    const SModInfo* info = Mod(mod);
    return info ? info->m_iSettingCount : 0;
}

const SModSettingDef* ModManagerSettingGet(int mod, int setting)
{
    return Setting(mod, setting);
}

const SModSettingDef* ModManagerFindSetting(const char* modId, const char* key)
{
    const int index = modId && *modId ? ModManagerFindId(modId) : -1;
    if (index < 0)
        return nullptr;
    const SModInfo* mod = Mod(index);
    const int setting = SettingIndex(*mod, key);
    return setting >= 0 ? &mod->m_aSettings[setting] : nullptr;
}

// A missing mod, a missing setting and one of another type all read as false, so a caller cannot
// tell them from an option that is switched off.
bool BuiltinModOption(const char* modId, const char* key)
{
    const SModSettingDef* setting = ModManagerFindSetting(modId, key);
    return setting && setting->m_iType == MODSETTING_BOOL && setting->m_bValueBool;
}

// The index is checked against the declared count and against the array size before it is used.
// Null means there is no valid choice.
const char* ModSettingChoiceText(const SModSettingDef* setting)
{
    if (!setting || setting->m_iType != kModSettingChoice || setting->m_iValueChoice < 0 ||
        setting->m_iValueChoice >= setting->m_iChoiceCount || setting->m_iValueChoice >= SModSettingDef::kMaxChoices)
        return nullptr;
    return setting->m_aszChoices[setting->m_iValueChoice];
}

bool ModManagerSettingSetBool(int mod, int setting, bool value)
{
    SModSettingDef* s = Setting(mod, setting);
    if (!s)
        return false;
    s->m_bValueBool = value ? 1 : 0;
    ModSettingsSave();
    AfterToggle(mod, s);
    return true;
}

bool ModManagerSettingSetNumber(int mod, int setting, double value)
{
    SModSettingDef* s = Setting(mod, setting);
    // NaN has to be refused here: both comparisons of the clamp would be false for it and it would
    // be stored. Infinities are clamped like other values.
    if (!s || std::isnan(value))
        return false;
    s->m_dValueNumber = value < s->m_dMin ? s->m_dMin : value > s->m_dMax ? s->m_dMax : value;
    ModSettingsSave();
    return true;
}

bool ModManagerSettingSetChoice(int mod, int setting, int choice)
{
    SModSettingDef* s = Setting(mod, setting);
    if (!s || s->m_iChoiceCount <= 0)
        return false;
    // With 3 choices, 7 becomes 2 and -1 becomes 0. The count test above keeps the upper limit
    // from being -1.
    s->m_iValueChoice = choice < 0 ? 0 : choice >= s->m_iChoiceCount ? s->m_iChoiceCount - 1 : choice;
    ModSettingsSave();
    AfterToggle(mod, s);
    return true;
}

bool ModManagerSettingSetString(int mod, int setting, const char* text)
{
    SModSettingDef* s = Setting(mod, setting);
    if (!s || s->m_iType != MODSETTING_STRING)
        return false;
    ModSettingCleanText(text ? text : "", s->m_szValueString, s->m_iMaxLength);
    ModSettingsSave();
    return true;
}

// The kind must fit the setting's declared type; nothing is converted, so a number for a bool
// setting is refused and the stored value stays.
bool ModManagerSetSettingByKey(const char* modId, const char* key, bool value, double number, const char* text,
                               int kind)
{
    const int mod = modId && key ? ModManagerFindId(modId) : -1;
    const int index = mod >= 0 ? SettingIndex(*Mod(mod), key) : -1;
    if (index < 0)
        return false;
    const SModSettingDef* s = Setting(mod, index);
    switch (s->m_iType) {
    case MODSETTING_BOOL:
        return kind == MODSETTINGKIND_BOOL && ModManagerSettingSetBool(mod, index, value);
    case MODSETTING_INT:
    case MODSETTING_FLOAT:
        return kind == MODSETTINGKIND_NUMBER && ModManagerSettingSetNumber(mod, index, number);
    case MODSETTING_STRING:
        return kind == MODSETTINGKIND_TEXT && text && ModManagerSettingSetString(mod, index, text);
    case MODSETTING_CHOICE:
        if (kind != MODSETTINGKIND_TEXT || !text)
            return false;
        // A text that names no choice is refused, unlike an index out of range, which
        // ModManagerSettingSetChoice clamps.
        for (int i = 0; i < s->m_iChoiceCount; ++i) {
            if (AsciiStrICmp(s->m_aszChoices[i], text) == 0)
                return ModManagerSettingSetChoice(mod, index, i);
        }
        return false;
    default:
        return false;
    }
}

// Whatever cannot be checked counts as met (no requirement, an unknown key, a type without a
// comparison), so a mistake in a manifest does not lock a setting for good.
bool SettingRequirementMet(const SModInfo* mod, const char* requirement)
{
    if (!requirement || !*requirement || !mod || !mod->m_szId[0])
        return true;
    const char* equals = SDL_strchr(requirement, '=');
    // A key alone asks for a bool setting that is on.
    if (!equals) {
        const SModSettingDef* s = ModManagerFindSetting(mod->m_szId, requirement);
        return !s || s->m_iType != MODSETTING_BOOL || s->m_bValueBool;
    }
    const size_t keyLength = size_t(equals - requirement);
    char key[48];
    // The key must have 1 to 47 characters to fit with its terminator. For "quality=high" the
    // length is 7 and the value is "high".
    if (keyLength == 0 || keyLength >= sizeof key)
        return true;
    SDL_memcpy(key, requirement, keyLength);
    key[keyLength] = '\0';
    const char* value = equals + 1;
    const SModSettingDef* s = ModManagerFindSetting(mod->m_szId, key);
    if (!s)
        return true;
    switch (s->m_iType) {
    case MODSETTING_BOOL: {
        // "true" in any case and "1" ask for on; every other text, such as "false" or "0", asks
        // for off.
        const bool wanted = AsciiStrICmp(value, "true") == 0 || SDL_strcmp(value, "1") == 0;
        return (s->m_bValueBool != 0) == wanted;
    }
    case MODSETTING_STRING:
        return AsciiStrICmp(s->m_szValueString, value) == 0;
    case MODSETTING_CHOICE: {
        const char* current = ModSettingChoiceText(s);
        return !current || AsciiStrICmp(current, value) == 0;
    }
    default:
        return true;
    }
}

// The form of the requirement decides how the setting reacts: an unmet "key=value" hides it, an
// unmet "key" leaves it visible but disabled through ModManagerSettingEnabled.
bool ModManagerSettingVisible(int mod, int setting)
{
    const SModSettingDef* s = Setting(mod, setting);
    if (!s)
        return false;
    return !HasEquals(s->m_szRequires) || SettingRequirementMet(Mod(mod), s->m_szRequires);
}

bool ModManagerSettingEnabled(int mod, int setting)
{
    const SModSettingDef* s = Setting(mod, setting);
    if (!s)
        return false;
    const SModInfo* info = Mod(mod);
    // While a built-in mod is off its settings are locked, except for its toggle, which would
    // otherwise offer no way to switch the mod on again.
    if (info->m_bBuiltIn && !ModSettingIsToggle(info, s->m_szKey) && !ModBuiltInSwitchedOn(info))
        return false;
    return SettingRequirementMet(info, s->m_szRequires);
}
