// mod.json: the manifest every mod package carries, read into one SModInfo, and the id rule of
// the mod system.
#pragma once

#include "host/mods/modmanager.h"

struct SModPackage;

constexpr uint64_t kModManifestMax = 1048576;

// Fills the record from the package's mod.json; on false `error` (up to 127 characters) names
// the reason and the record holds what was read before it.
bool ParseManifest(const SModPackage* package, SModInfo* info, char* error, size_t capacity);
// 1 to 63 characters: a lower-case ASCII letter or digit, then lower-case letters, digits, '_',
// '-', '.', never two dots in a row.
bool ModIdIsValid(const char* text);
// Appends a notice, joined to earlier ones with "; ".
void AppendNotice(SModInfo* info, const char* format, const char* text);
// Cleans a text for a string setting: whole UTF-8 sequences and printable ASCII, at most
// `maxLength` bytes; `out` holds at least maxLength + 1 bytes.
void ModSettingCleanText(const char* text, char* out, int maxLength);
// The campaign slot a scene or level code names (4 when none).
int32_t MissionIndexFromScene(const char* text);
