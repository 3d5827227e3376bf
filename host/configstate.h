// State shared by the configuration file and the setting paths: the kept `mods` object, the
// read-only states, the version overrides and the one-off override bookkeeping.
#pragma once

#include "host/configfile.h"

struct SVersionOverride {
    const char* m_pszKey;     // one of the eighteen PC version switch names
    char m_szValue[32];       // the value in force
    char m_szSaved[32];       // the value to write back
    bool m_bPersist;          // written to the file
};

struct SConfigState {
    SModJson* m_pModsJson;
    FnBuildModsJson m_fnBuildMods;
    bool m_bConfigSchemaTooNew;
    int32_t m_lConfigSchemaVersion;
    bool m_bConfigReadOnly;
    SVersionOverride m_aVersionOverrides[kVersionKeyCount];
    int32_t m_lVersionOverrideCount;
    // One-off overrides.
    SSettingsSDL m_PreOverrideSettings;
    SSettingsSDL m_PostOverrideSettings;
    bool m_bHasOneOffOverrides;
    SModJson* m_pPreOverrideModsJson;
    bool m_bHasOneOffModsOverride;
};

SConfigState* ConfigState();

// The entry for a version key (its static name), appended when missing and there is room;
// null when the table is full.
SVersionOverride* ConfigVersionOverride(const char* versionKey, bool append);
// A new `mods` object with its four empty members.
SModJson* ConfigNewModsJson();
// Forgets every override and the kept `mods` objects.
void ConfigClearState();

// One-off override bookkeeping, around a change of the live record from `before`. `addressed`
// is the live field (or entry) the path named, or null.
void SettingsNoteChange(const SSettingsSDL* before, bool oneOff, const void* addressed);
// Puts the fields changed only by one-off overrides back to their earlier values.
void SettingsRestoreOverridden(SSettingsSDL* copy);
