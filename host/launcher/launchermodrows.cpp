// The rows of the settings mods declare: one row per setting by its type, the settings of one
// tab and group, and the groups a tab does not draw itself.
#include "host/launcher/launcherframe.h"
#include "host/mods/modmanager.h"
#include "host/mods/modsettings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Turns the settings mods declare into rows. DrawOtherModSettings gathers the groups a tab has not
// claimed and calls DrawModSettings for each; that walks the mods and hands each match to
// ModSettingRow, which draws by type and sends changes back through the mod manager. Mod and
// setting indices identify a setting on the way. This buffer holds the upper-case choices of the
// row being drawn and is refilled by each choice row.
char s_aszSetChoices[SModSettingDef::kMaxChoices][48];

// The setting's effective group: its own, else "" for a built-in mod and the mod's name otherwise.
const char* EffectiveGroup(const SModInfo* mod, const SModSettingDef* setting)
{
    if (setting->m_szGroup[0])
        return setting->m_szGroup;
    return mod->m_bBuiltIn ? "" : mod->m_szName;
}

// Built-in mods show their settings whether active or not; other mods must be active, and error
// entries show none.
bool ModShowsSettings(const SModInfo* mod)
{
    return mod && !mod->m_bErrorEntry && (mod->m_bBuiltIn || ModManagerIsModActive(mod));
}

}  // namespace

void ModSettingRow(int mod, int setting, const char* fallbackHelp)
{
    const SModInfo* info = ModManagerGet(mod);
    const SModSettingDef* def = ModManagerSettingGet(mod, setting);
    if (!info || !def)
        return;
    const float S = s_Page.m_fScale;
    // Safe mode locks the rows of mods that are not built in; otherwise the manager decides.
    const bool enabled = ModManagerSafeMode() && !info->m_bBuiltIn ? false : ModManagerSettingEnabled(mod, setting);
    const char* label = SentenceCase(def->m_szLabel);
    const char* help = def->m_szHelp[0] ? def->m_szHelp : fallbackHelp;
    switch (def->m_iType) {
    case MODSETTING_BOOL: {
        const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, enabled);
        const bool on = def->m_bValueBool != 0;
        // A step either way flips the switch; a locked row shows a dash instead of its state.
        const int step = RowValue(row, enabled ? (on ? "ON" : "OFF") : "\xE2\x80\x94", -1.0f, true, -1.0f, !on, nullptr);
        if (enabled && step != 0)
            ModManagerSettingSetBool(mod, setting, !on);
        break;
    }
    case MODSETTING_INT: {
        int value = int(def->m_dValueNumber);
        // A step below 1 would truncate to 0 and leave the value stuck, so 1 is the least; 2.9
        // becomes 2.
        const int step = SDL_max(int(def->m_dStep), 1);
        // IntRow comes first in the condition so that a locked row is still drawn; its edited copy
        // is then dropped.
        if (IntRow(label, help, &value, int(def->m_dMin), int(def->m_dMax), step, "%d", nullptr, int(def->m_dDefaultNumber)) &&
            enabled)
            ModManagerSettingSetNumber(mod, setting, double(value));
        break;
    }
    case MODSETTING_FLOAT: {
        float value = float(def->m_dValueNumber);
        const float step = def->m_dStep > 0.0 ? float(def->m_dStep) : 0.1f;
        if (FloatRow(label, help, &value, float(def->m_dMin), float(def->m_dMax), step, "%.2f", float(def->m_dDefaultNumber)) &&
            enabled)
            ModManagerSettingSetNumber(mod, setting, double(value));
        break;
    }
    case MODSETTING_CHOICE: {
        const int count = SDL_min(def->m_iChoiceCount, SModSettingDef::kMaxChoices);
        // The clamp and the modulo below need at least one choice, so an empty list gets no row.
        if (count < 1)
            return;
        for (int i = 0; i < count; ++i)
            SDL_strlcpy(s_aszSetChoices[i], Upper(def->m_aszChoices[i]), sizeof s_aszSetChoices[i]);
        const int current = SDL_clamp(def->m_iValueChoice, 0, count - 1);
        const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
        const int step = RowValue(row, s_aszSetChoices[current], -1.0f, true, -1.0f, false, nullptr);
        // Wraps both ways: with 3 choices, a step of -1 from 0 gives (3 + 0 - 1) % 3 = 2.
        if (enabled && step != 0)
            ModManagerSettingSetChoice(mod, setting, ((count + current + step) % count + count) % count);
        break;
    }
    case MODSETTING_STRING: {
        char out[64] = {};
        if (TextRow(label, help, def->m_szValueString, def->m_iMaxLength, out, sizeof out, enabled))
            ModManagerSettingSetString(mod, setting, out);
        break;
    }
    default: break;
    }
}

void DrawModSettings(const char* tab, const char* group)
{
    const int mods = ModManagerCount();
    for (int m = 0; m < mods; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        if (!ModShowsSettings(mod))
            continue;
        for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s) {
            const SModSettingDef* def = &mod->m_aSettings[s];
            if (SDL_strcmp(def->m_szTab, tab) != 0 || !ModManagerSettingVisible(m, s))
                continue;
            // Groups match without regard to case, tabs exactly; a null group means the ungrouped
            // settings.
            if (SDL_strcasecmp(EffectiveGroup(mod, def), group ? group : "") == 0)
                ModSettingRow(m, s, mod->m_szDescription);
        }
    }
}

// Keeps groups in the order first met, in the first spelling. With CHARACTERS claimed, a mod's
// "Characters" is left out, and "Weapons" and "WEAPONS" from two mods become one entry. Once
// `capacity` is reached, new groups are dropped. `out` receives pointers, not copies of the names.
int LauncherOtherModGroups(const char* tab, const char* const* ownGroups, int count, const char** out, int capacity)
{
    int found = 0;
    const int mods = ModManagerCount();
    for (int m = 0; m < mods; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        if (!ModShowsSettings(mod))
            continue;
        for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s) {
            const SModSettingDef* def = &mod->m_aSettings[s];
            if (SDL_strcmp(def->m_szTab, tab) != 0)
                continue;
            const char* group = EffectiveGroup(mod, def);
            bool skip = false;
            for (int i = 0; i < count && !skip; ++i)
                skip = SDL_strcasecmp(group, ownGroups[i] ? ownGroups[i] : "") == 0;
            for (int i = 0; i < found && !skip; ++i)
                skip = SDL_strcasecmp(group, out[i]) == 0;
            if (!skip && found < capacity)
                out[found++] = group;
        }
    }
    return found;
}

void DrawOtherModSettings(const char* tab, const char* const* ownGroups, int count)
{
    // Sized for every setting having a group of its own. Static, so the next call overwrites the
    // list.
    static const char* groups[kModMaxRecords * kModMaxSettings];
    const int found = LauncherOtherModGroups(tab, ownGroups, count, groups, int(SDL_arraysize(groups)));
    for (int i = 0; i < found; ++i)
        DrawModSettings(tab, groups[i]);
}
