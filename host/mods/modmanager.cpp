// The mod manager's life cycle and queries.
#include "host/mods/modmanagerstate.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/strutil.h"
#include "host/configfile.h"
#include "host/mods/modmanifest.h"
#include "host/mods/modpackage.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_stdinc.h>

namespace {

SModManagerState s_Mods;

bool IsDirectory(const char* path)
{
    SDL_PathInfo info;
    return path && *path && SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

// Unset, empty and "0" mean off. Any other text turns the switch on, even "false".
bool SwitchSet(const char* name)
{
    const char* value = EnvSwitchValue(name);
    return value && *value && SDL_strcmp(value, "0") != 0;
}

}  // namespace

SModManagerState* ModManagerState()
{
    return &s_Mods;
}

void ModManagerInit(bool safeMode)
{
    if (s_Mods.m_bInitialised)
        return;
    // Has to come before the flag is set, since the zeroing covers the flag as well.
    SDL_zero(s_Mods);
    s_Mods.m_bInitialised = 1;
    s_Mods.m_pMutex = SDL_CreateMutex();
    SettingsSetModsProvider(BuildModsJson);
    // Either the argument or the environment switch is enough. The refresh comes last, when the
    // mutex and the mode are in place.
    s_Mods.m_bSafeMode = safeMode || SwitchSet("KELVANE_NO_MODS");
    ModManagerRefresh();
}

void ModManagerShutdown()
{
    if (!s_Mods.m_bInitialised)
        return;
    // The provider goes first, so the settings code no longer holds BuildModsJson while the
    // packages and the mutex are taken down.
    SettingsSetModsProvider(nullptr);
    ModManagerClearPackages();
    SDL_DestroyMutex(s_Mods.m_pMutex);
    s_Mods.m_pMutex = nullptr;
    s_Mods.m_bInitialised = 0;
}

// Does nothing before the start, after the shutdown or in safe mode, so a safe-mode run doesn't
// write settings through here.
void ModManagerSave()
{
    if (s_Mods.m_bInitialised && !s_Mods.m_bSafeMode)
        SettingsSave();
}

const char* ModManagerBuiltinFolder()
{
    char* folder = s_Mods.m_szBuiltInFolder;
    const size_t size = sizeof s_Mods.m_szBuiltInFolder;
    // The first folder found is kept, so a later change of the environment has no effect. An empty
    // result is not kept, and the next call searches again.
    if (folder[0])
        return folder;
    const char* env = EnvSwitchValue("KELVANE_BUILTIN_MODS_DIR");
    // The environment's folder is taken without a check that it exists; the places tried below
    // must be directories.
    if (env && *env) {
        SDL_strlcpy(folder, env, size);
        return folder;
    }
    char candidate[1024];
    if (const char* base = SDL_GetBasePath()) {
        // SDL's base path ends with a separator, so the format adds none.
        SDL_snprintf(candidate, sizeof candidate, "%sbuiltin_mods", base);
        if (!IsDirectory(candidate))
            SDL_snprintf(candidate, sizeof candidate, "%s../../../port/builtin_mods", base);
        if (IsDirectory(candidate)) {
            SDL_strlcpy(folder, candidate, size);
            return folder;
        }
    }
    // The last try is relative to the working directory. If it fails too, the result is an empty
    // string, not null.
    if (IsDirectory("port/builtin_mods"))
        SDL_strlcpy(folder, "port/builtin_mods", size);
    return folder;
}

bool ModManagerModsFolder(char* out, size_t capacity)
{
    char path[kUserPathMax];
    // SDL_strlcpy returns the full source length, so a value of at least the capacity means the
    // path was cut, and that counts as a failure.
    if (!out || capacity == 0 || !UserExternalPath("mods", path) || SDL_strlcpy(out, path, capacity) >= capacity)
        return false;
    if (!IsDirectory(out))
        SDL_CreateDirectory(out);
    return true;
}

bool ModManagerSafeMode()
{
    return s_Mods.m_bSafeMode;
}

int ModManagerCount()
{
    return s_Mods.m_iCount;
}

const SModInfo* ModManagerGet(int index)
{
    return index >= 0 && index < s_Mods.m_iCount ? &s_Mods.m_aRecords[index] : nullptr;
}

int ModManagerUserCount()
{
    return s_Mods.m_iCount - s_Mods.m_iBuiltInCount;
}

int ModManagerUserActiveCount()
{
    int n = 0;
    // The built-in mods fill the first m_iBuiltInCount records and the user's mods follow, so the
    // count starts there.
    for (int i = s_Mods.m_iBuiltInCount; i < s_Mods.m_iCount; ++i)
        n += s_Mods.m_aRecords[i].m_bActive ? 1 : 0;
    return n;
}

int ModManagerActiveCount()
{
    return s_Mods.m_iActiveCount;
}

int ModManagerActiveOrderCount()
{
    return s_Mods.m_iActiveCount;
}

// The index is a place in the active order, not in the table: if the order starts with 4 and 1,
// index 0 gives record 4.
const SModInfo* ModManagerActiveOrderGet(int index)
{
    return index >= 0 && index < s_Mods.m_iActiveCount ? &s_Mods.m_aRecords[s_Mods.m_aiActiveOrder[index]] : nullptr;
}

bool ModManagerIsModActive(const SModInfo* mod)
{
    return mod && mod->m_bActive;
}

bool ModManagerContractsEnabled()
{
    for (int i = 0; i < s_Mods.m_iCount; ++i) {
        if (s_Mods.m_aRecords[i].m_bActive && s_Mods.m_aRecords[i].m_bContracts)
            return true;
    }
    return false;
}

// Error entries are passed over, so their ids are never found. Case is ignored, and a null or
// unknown id gives -1.
int ModManagerFindId(const char* id)
{
    for (int i = 0; id && i < s_Mods.m_iCount; ++i) {
        if (!s_Mods.m_aRecords[i].m_bErrorEntry && AsciiStrICmp(s_Mods.m_aRecords[i].m_szId, id) == 0)
            return i;
    }
    return -1;
}

// Counts in the same way as ModManagerLevelGet, so each index below this count finds a level.
int ModManagerLevelCount()
{
    if (s_Mods.m_bSafeMode)
        return 0;
    int n = 0;
    for (int i = 0; i < s_Mods.m_iCount; ++i)
        n += s_Mods.m_aRecords[i].m_bActive ? s_Mods.m_aRecords[i].m_iLevelCount : 0;
    return n;
}

// Treats the active mods' level lists as one, in table order. If the first two active mods have 2
// and 3 levels, index 3 skips the first mod, becomes 1 and gives the second mod's level 1.
const SModLevelDef* ModManagerLevelGet(int index)
{
    if (s_Mods.m_bSafeMode || index < 0)
        return nullptr;
    for (int i = 0; i < s_Mods.m_iCount; ++i) {
        const SModInfo& mod = s_Mods.m_aRecords[i];
        if (!mod.m_bActive)
            continue;
        if (index < mod.m_iLevelCount)
            return &mod.m_aLevels[index];
        index -= mod.m_iLevelCount;
    }
    return nullptr;
}

void ModManagerSetActiveCustomLevel(const char* id)
{
    // Only stores the id; whether an active mod has such a level is found out at lookup.
    SDL_strlcpy(s_Mods.m_szActiveCustomLevel, id ? id : "", sizeof s_Mods.m_szActiveCustomLevel);
}

const SModLevelDef* ModManagerActiveCustomLevel()
{
    if (!s_Mods.m_szActiveCustomLevel[0])
        return nullptr;
    // The loop needs no bound: past the last level ModManagerLevelGet gives null, which ends it
    // and is returned. In safe mode that happens at once.
    for (int i = 0;; ++i) {
        const SModLevelDef* level = ModManagerLevelGet(i);
        if (!level || AsciiStrICmp(level->m_szId, s_Mods.m_szActiveCustomLevel) == 0)
            return level;
    }
}

const char* ModManagerSaveFolder()
{
    return s_Mods.m_bSafeMode ? "" : s_Mods.m_szSaveFolder;
}
