// The configuration file kvn.config.json: loading it into the settings record, writing it back,
// damaged and newer files, version overrides, setting paths and one-off overrides.
#pragma once

#include "host/modjson.h"
#include "host/settings.h"

constexpr size_t kConfigFileLimit = 1048576;
constexpr int kConfigSchemaVersion = 1;

using FnBuildModsJson = SModJson* (*)();

// `leaveDamaged`: a run that only looks (listings, --no-run without --save-config) moves no
// damaged file aside.
bool SettingsLoad(bool leaveDamaged = false);
void SettingsResetAll();
bool SettingsSave();
bool SaveConfigTo(const char* path);
bool SettingsMoveConfig(const char* directory);
char* SettingsSerializeJson(bool pretty);        // SDL_free the result
const SModJson* SettingsModsJson();
void SettingsSetModsProvider(FnBuildModsJson builder);
SModJson* BuildConfigDocument(const SSettingsSDL* settings, bool forSaving);

// Reads the scalar members of one section; `overridesMode` for the "overrides" section.
void LoadSectionScalars(const SModJson* section, bool overridesMode);
// Reads a parsed document into the live record (steps after the file has been read).
void SettingsReadDocument(const SModJson* root);

// Setting paths and one-off overrides.
bool SettingsSetByPath(const char* path, const char* value, bool oneOff);
SModJson* ParseStringList(const char* text);
SModJson* ParseScalarJsonValue(const char* text);
void ApplyVersionOverrides();
// Applies KELVANE_SETTINGS as one-off overrides.
void SettingsApplyEnvironment();
