// Writing kvn.config.json: refusals for newer and damaged files, values from before one-off
// overrides, and the safe write with a backup.
#include "host/configstate.h"
#include "host/userdir.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Turns the live settings record into JSON and puts it on disk. SettingsSave and
// SettingsMoveConfig both go through SaveConfigTo, which refuses while the shared state is marked
// too new or read-only, then builds the document from a copy so that one-off overrides can be
// taken back out without touching the live record. SettingsSerializeJson skips that step and gives
// the values in force now.
bool SaveConfigTo(const char* path)
{
    SConfigState* c = ConfigState();
    if (c->m_bConfigSchemaTooNew) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: refusing to overwrite %s (schema_version %d is newer than supported version %d)", path,
                     int(c->m_lConfigSchemaVersion), kConfigSchemaVersion);
        return false;
    }
    if (c->m_bConfigReadOnly) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: refusing to overwrite %s because the damaged config could not be moved aside", path);
        return false;
    }
    SSettingsSDL* copy = static_cast<SSettingsSDL*>(SDL_malloc(sizeof(SSettingsSDL)));
    if (!copy)
        return false;
    *copy = *Settings();
    if (c->m_bHasOneOffOverrides)
        SettingsRestoreOverridden(copy);
    SModJson* doc = BuildConfigDocument(copy, true);
    SDL_free(copy);
    if (!doc)
        return false;
    // The document is freed below, so the state keeps its own clone of the mods object. The old
    // one is freed only once a clone exists, and it stays as it is while a one-off mods override
    // is in force.
    if (!c->m_bHasOneOffModsOverride) {
        if (SModJson* mods = ModJsonClone(ModJsonGet(doc, "mods"))) {
            ModJsonFree(c->m_pModsJson);
            c->m_pModsJson = mods;
        }
    }
    char* text = ModJsonSerialize(doc, true);
    ModJsonFree(doc);
    if (!text)
        return false;
    const bool written = UserWriteFileBackup(path, text, SDL_strlen(text));
    SDL_free(text);
    if (!written)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "settings: cannot write %s: %s", path, SDL_GetError());
    return written;
}

bool SettingsSave()
{
    char path[kUserPathMax];
    if (!UserConfigPath(path)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "settings: cannot write %s: %s", "kvn.config.json",
                     "the configuration path is too long");
        return false;
    }
    return SaveConfigTo(path);
}

bool SettingsMoveConfig(const char* directory)
{
    if (UserConfigPathOverridden())
        return false;
    char path[kUserPathMax];
    if (!UserConfigDirectoryPath(directory, path) || !SaveConfigTo(path))
        return false;
    // Remembered only after the file is written there, so a failed save leaves the earlier
    // location in use.
    return UserRememberConfigDirectory(directory);
}

// Null on failure; otherwise the caller owns the text and releases it with SDL_free.
char* SettingsSerializeJson(bool pretty)
{
    SModJson* doc = BuildConfigDocument(Settings(), false);
    if (!doc)
        return nullptr;
    char* text = ModJsonSerialize(doc, pretty);
    ModJsonFree(doc);
    return text;
}

const SModJson* SettingsModsJson()
{
    return ConfigState()->m_pModsJson;
}

void SettingsSetModsProvider(FnBuildModsJson builder)
{
    ConfigState()->m_fnBuildMods = builder;
}
