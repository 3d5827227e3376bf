// Reading and changing the mods' declared settings and key bindings, by index (the mod's place
// in the manager's table, the setting's or binding's place in its manifest) or by id and key
// (ASCII case ignored). Every change writes the configuration at once, in safe mode too.
#pragma once

#include "host/mods/modmanager.h"

int ModManagerSettingCount(int mod);
const SModSettingDef* ModManagerSettingGet(int mod, int setting);
// The value is stored whatever the setting's type; a built-in mod's toggle re-runs activation.
bool ModManagerSettingSetBool(int mod, int setting, bool value);
// Clamped into the setting's range, not rounded; NaN is refused.
bool ModManagerSettingSetNumber(int mod, int setting, double value);
// Clamped into the choices; refused for a setting without choices.
bool ModManagerSettingSetChoice(int mod, int setting, int choice);
// String settings only; null stores an empty text.
bool ModManagerSettingSetString(int mod, int setting, const char* text);

enum EModSettingKind : int32_t {
    MODSETTINGKIND_BOOL = 0,
    MODSETTINGKIND_NUMBER = 1,
    MODSETTINGKIND_TEXT = 2,
};
// Sets the setting from the value of the given kind when the kind fits its type (a choice by
// its text).
bool ModManagerSetSettingByKey(const char* modId, const char* key, bool value, double number, const char* text,
                               int kind);

// Whether the launcher shows the setting, and whether it can be changed now.
bool ModManagerSettingVisible(int mod, int setting);
bool ModManagerSettingEnabled(int mod, int setting);
// A setting's "requires" condition ("key" or "key=value") on the mod's own settings.
bool SettingRequirementMet(const SModInfo* mod, const char* requirement);

int ModManagerBindingCount(int mod);
const SModBindingDef* ModManagerBindingGet(int mod, int binding);
const SModBindingDef* ModManagerFindBinding(const char* modId, const char* bindingId);
// Slot 0 is the key, 1 the second key; other slots are ignored.
void ModManagerBindingSetKey(int mod, int binding, int slot, int scancode);
void ModManagerBindingSetPad(int mod, int binding, int pad);
// Every binding that uses the key (not 0) or the pad (not -1) lets go of it.
void ModManagerBindingsClearKey(int scancode);
void ModManagerBindingsClearPad(int pad);
// Every binding takes its declared keys and pad again.
void ModManagerBindingsReset();

// Writes the configuration when the manager is initialised, in safe mode too.
void ModSettingsSave();
