// Discovery: scanning the built-in and user mod folders into the table, error entries, the
// overrides of this run, and installing a mod archive.
#include "host/mods/modmanagerstate.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/strutil.h"
#include "host/mods/modmanifest.h"
#include "host/mods/modpackage.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

namespace {

// Entries kept per folder. CollectDirectoryEntry stops at this number, before the names are
// sorted, so in a fuller folder the order of enumeration decides which ones are seen.
constexpr int kFolderEntryMax = 256;

// Owns its names: each is an SDL_strdup copy that ScanModsDirectory frees together with the list.
struct SFolderList {
    char* m_apszNames[kFolderEntryMax];
    int m_iCount;
};

// False for a null, empty or missing path, which lets callers pass an unset folder and have it
// skipped without a message.
bool IsDirectory(const char* path)
{
    SDL_PathInfo info;
    return path && *path && SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

// Unset, empty and exactly "0" mean off. Any other text means on, "false" included.
bool SwitchSet(const char* name)
{
    const char* value = EnvSwitchValue(name);
    return value && *value && SDL_strcmp(value, "0") != 0;
}

// The length test comes first so that text + n - m cannot point before the start of the text. For
// "A.ZIP" and ".zip" the lengths are 5 and 4, and the comparison starts at index 1.
bool EndsWithNoCase(const char* text, const char* tail)
{
    const size_t n = SDL_strlen(text);
    const size_t m = SDL_strlen(tail);
    return n >= m && AsciiStrICmp(text + n - m, tail) == 0;
}

// The text after the last '/' or '\\'.
const char* LastComponent(const char* path)
{
    const char* slash = SDL_strrchr(path, '/');
    const char* back = SDL_strrchr(path, '\\');
    // When both kinds of separator occur, the later one wins: "mods\pack/a.zip" gives "a.zip". A
    // path that ends in a separator gives an empty text.
    const char* last = !slash ? back : !back ? slash : slash > back ? slash : back;
    return last ? last + 1 : path;
}

// Callback of SDL_EnumerateDirectory. SDL_ENUM_SUCCESS ends the enumeration early without an
// error, SDL_ENUM_CONTINUE asks for the next entry. The name is copied because SDL's string need
// not outlive the call.
SDL_EnumerationResult SDLCALL CollectDirectoryEntry(void* user, const char* /*dirname*/, const char* name)
{
    SFolderList* list = static_cast<SFolderList*>(user);
    if (list->m_iCount >= kFolderEntryMax)
        return SDL_ENUM_SUCCESS;
    // Names with a leading dot (hidden files and folders) take up no slot. A failed copy drops
    // that one name and the enumeration goes on.
    if (name[0] != '.') {
        char* copy = SDL_strdup(name);
        if (copy)
            list->m_apszNames[list->m_iCount++] = copy;
    }
    return SDL_ENUM_CONTINUE;
}

// SDL_qsort passes pointers to the array elements, hence the extra dereference. Names that differ
// just in case compare equal when folded, so the exact comparison settles them ("Mod" before
// "mod") and the scan order stays the same from run to run.
int CompareNames(const void* a, const void* b)
{
    const char* x = *static_cast<char* const*>(a);
    const char* y = *static_cast<char* const*>(b);
    const int folded = AsciiStrICmp(x, y);
    return folded ? folded : SDL_strcmp(x, y);
}

// Puts a package that could not be used into the table as a disabled record with the reason in its
// notice. The table gets a copy, and the caller still frees the record. With a full table nothing
// is added or logged.
void AddErrorEntry(SModInfo* record, const char* path, const char* reason)
{
    SModManagerState* s = ModManagerState();
    if (s->m_iCount >= kModMaxRecords)
        return;
    record->m_bErrorEntry = 1;
    record->m_bEnabled = 0;
    // The caller closes the package itself, so the entry must not keep a pointer that
    // ModManagerClearPackages would close a second time. The counts below are cleared because a
    // record refused for a duplicate id arrives fully parsed, with settings, levels and bindings
    // that must not take effect.
    record->m_pPackage = nullptr;
    record->m_iSettingCount = 0;
    record->m_iLevelCount = 0;
    record->m_iBindingCount = 0;
    record->m_bHasGamemode = 0;
    record->m_szGamemodeId[0] = '\0';
    SDL_strlcpy(record->m_szRootPath, path, sizeof record->m_szRootPath);
    // A name already read from the manifest is kept. Otherwise the file name stands in, such as
    // "broken.zip" for "/mods/broken.zip".
    if (!record->m_szName[0])
        SDL_strlcpy(record->m_szName, LastComponent(path), sizeof record->m_szName);
    SDL_snprintf(record->m_szNotice, sizeof record->m_szNotice, "Not loaded: %s", reason);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: %s: %s", path, reason);
    s->m_aRecords[s->m_iCount++] = *record;
}

// Opens one folder or archive and ends in one of three ways: a loaded record that owns the
// package, an error entry, or no trace at all. reportErrors is true for archives, where a failure
// is worth showing, and false for folders, which may have nothing to do with mods.
void TryLoadCandidate(const char* path, bool reportErrors)
{
    SModManagerState* s = ModManagerState();
    if (s->m_iCount >= kModMaxRecords)
        return;
    // The same path can come up again when two of the scanned folders coincide. The comparison is
    // exact, so another spelling of the path gets past it and is caught by the id check instead.
    for (int i = 0; i < s->m_iCount; ++i) {
        if (SDL_strcmp(s->m_aRecords[i].m_szRootPath, path) == 0)
            return;
    }
    SModInfo* record = static_cast<SModInfo*>(SDL_calloc(1, sizeof(SModInfo)));
    if (!record)
        return;
    SModPackage* package = ModPackageOpen(path);
    char error[128];
    if (!package) {
        if (reportErrors)
            AddErrorEntry(record, path, "not a readable zip archive");
    } else if (!ParseManifest(package, record, error, sizeof error)) {
        // A folder without mod.json is passed over silently. One that has the file was meant as a
        // mod, so its error is shown even when reportErrors is false.
        if (reportErrors || ModPackageHasFile(package, "mod.json"))
            AddErrorEntry(record, path, error);
        ModPackageClose(package);
    } else if (ModManagerFindId(record->m_szId) >= 0) {
        // The package found first keeps the id, so the order of the folders in ModManagerRefresh
        // and of the names within a folder decides the winner. The later one becomes an error
        // entry.
        ModPackageClose(package);
        char reason[128];
        SDL_snprintf(reason, sizeof reason, "another package already uses the id %s", record->m_szId);
        AddErrorEntry(record, path, reason);
    } else {
        // From here the table owns the package, and ModManagerClearPackages closes it. The stored
        // configuration must be restored before the copy below, since changes to the scratch
        // record after it would be lost.
        record->m_pPackage = package;
        record->m_bBuiltIn = s->m_bScanningBuiltIn;
        ModRestoreConfigs(record);
        s->m_aRecords[s->m_iCount++] = *record;
    }
    SDL_free(record);
}

void ScanModsDirectory(const char* folder)
{
    if (!IsDirectory(folder))
        return;
    SFolderList* list = static_cast<SFolderList*>(SDL_calloc(1, sizeof(SFolderList)));
    if (!list)
        return;
    SDL_EnumerateDirectory(folder, CollectDirectoryEntry, list);
    SDL_qsort(list->m_apszNames, size_t(list->m_iCount), sizeof list->m_apszNames[0], CompareNames);
    const size_t n = SDL_strlen(folder);
    // Reading folder[n - 1] needs a folder text that is not empty, which the IsDirectory test
    // above has made certain.
    const bool separated = folder[n - 1] == '/' || folder[n - 1] == '\\';
    for (int i = 0; i < list->m_iCount; ++i) {
        const char* name = list->m_apszNames[i];
        char path[1024];
        const int length = SDL_snprintf(path, sizeof path, "%s%s%s", folder, separated ? "" : "/", name);
        // A path that does not fit is skipped, because a truncated one could name a different
        // file.
        if (length < 0 || size_t(length) >= sizeof path)
            continue;
        SDL_PathInfo info;
        if (!SDL_GetPathInfo(path, &info))
            continue;
        if (info.type == SDL_PATHTYPE_DIRECTORY)
            TryLoadCandidate(path, false);
        else if (info.type == SDL_PATHTYPE_FILE && (EndsWithNoCase(name, ".zip") || EndsWithNoCase(name, ".kvmod")))
            TryLoadCandidate(path, true);
    }
    for (int i = 0; i < list->m_iCount; ++i)
        SDL_free(list->m_apszNames[i]);
    SDL_free(list);
}

// Compares the spelling alone, without asking the file system: links and relative paths are not
// resolved. "C:\Mods\" becomes "C:/Mods" and equals "c:/mods". Null equals nothing.
bool SameDirectoryPath(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    char x[1024];
    char y[1024];
    SDL_strlcpy(x, a, sizeof x);
    SDL_strlcpy(y, b, sizeof y);
    char* texts[2] = {x, y};
    for (char* text : texts) {
        for (char* p = text; *p; ++p) {
            if (*p == '\\')
                *p = '/';
        }
        size_t n = SDL_strlen(text);
        // Stopping at one character keeps the root "/" from becoming an empty text.
        while (n > 1 && text[n - 1] == '/')
            text[--n] = '\0';
    }
    return AsciiStrICmp(x, y) == 0;
}

// Enables (or disables) the first record with the id, unless it is built in.
void SetEnabledById(const char* id, bool enabled)
{
    const int index = ModManagerFindId(id);
    if (index >= 0 && !ModManagerState()->m_aRecords[index].m_bBuiltIn)
        ModManagerState()->m_aRecords[index].m_bEnabled = enabled ? 1 : 0;
}

// Takes ids separated by commas. It works on a copy because each comma is overwritten with a
// terminator: "a, b" yields "a" and, after the blank is skipped, "b". Empty items are ignored.
void ApplyEnableList(const char* value)
{
    char list[512];
    SDL_strlcpy(list, value, sizeof list);
    char* item = list;
    while (item) {
        char* comma = SDL_strchr(item, ',');
        if (comma)
            *comma = '\0';
        while (*item == ' ' || *item == '\t')
            ++item;
        if (*item)
            SetEnabledById(item, true);
        item = comma ? comma + 1 : nullptr;
    }
}

// Applies the environment and the command line on top of the stored state. The order sets the
// precedence: first everything may be switched off, then the enable lists are applied, then the
// disable list, so an id in both an enable and the disable list ends up disabled.
void ApplyOverrides()
{
    SModManagerState* s = ModManagerState();
    const SModCliOverrides* cli = ModManagerCliOverrides();
    if (cli->m_bOnlyMods || SwitchSet("KELVANE_ONLY_MODS")) {
        // Starting at m_iBuiltInCount spares the built-in mods, which relies on their being
        // scanned first.
        for (int i = s->m_iBuiltInCount; i < s->m_iCount; ++i)
            s->m_aRecords[i].m_bEnabled = 0;
    }
    const char* envEnable = EnvSwitchValue("KELVANE_ENABLE_MOD");
    if (envEnable)
        ApplyEnableList(envEnable);
    for (int i = 0; i < cli->m_iEnableCount; ++i)
        SetEnabledById(cli->m_aszEnable[i], true);
    for (int i = 0; i < cli->m_iDisableCount; ++i)
        SetEnabledById(cli->m_aszDisable[i], false);
    // The command line wins over the environment, here and for the custom level below.
    const char* mode = cli->m_szGamemode[0] ? cli->m_szGamemode : EnvSwitchValue("KELVANE_GAMEMODE");
    if (mode && *mode) {
        if (AsciiStrICmp(mode, "campaign") == 0 || AsciiStrICmp(mode, "none") == 0) {
            s->m_szActiveGamemode[0] = '\0';
        } else {
            SDL_strlcpy(s->m_szActiveGamemode, mode, sizeof s->m_szActiveGamemode);
            // Choosing a gamemode also enables the mods that provide it, even one the disable list
            // has just switched off.
            for (int i = s->m_iBuiltInCount; i < s->m_iCount; ++i) {
                SModInfo& mod = s->m_aRecords[i];
                if (!mod.m_bErrorEntry && mod.m_bHasGamemode && AsciiStrICmp(mod.m_szGamemodeId, mode) == 0)
                    mod.m_bEnabled = 1;
            }
        }
    }
    const char* level = cli->m_szCustomLevel[0] ? cli->m_szCustomLevel : EnvSwitchValue("KELVANE_CUSTOM_LEVEL");
    if (level && *level)
        ModManagerSetActiveCustomLevel(level);
}

}  // namespace

void ModManagerClearPackages()
{
    SModManagerState* s = ModManagerState();
    for (int i = 0; i < s->m_iCount; ++i) {
        ModPackageClose(s->m_aRecords[i].m_pPackage);
        s->m_aRecords[i].m_pPackage = nullptr;
    }
    s->m_iCount = 0;
    s->m_iBuiltInCount = 0;
    s->m_iActiveCount = 0;
    s->m_szSaveFolder[0] = '\0';
    ModVfsDropCaches();
}

// Rebuilds the table from nothing. Indices and record or setting pointers obtained earlier must
// not be used afterwards.
void ModManagerRefresh()
{
    SModManagerState* s = ModManagerState();
    if (!s->m_bInitialised)
        return;
    ModManagerClearPackages();
    s->m_bScanningBuiltIn = 1;
    const char* builtIn = ModManagerBuiltinFolder();
    ScanModsDirectory(builtIn);
    s->m_bScanningBuiltIn = 0;
    // Must be taken between the built-in scan and the others: records below this index are built
    // in, those from it on are the user's.
    s->m_iBuiltInCount = s->m_iCount;
    // Safe mode ends here with the built-in mods alone. The stored section and the overrides of
    // this run are not applied.
    if (s->m_bSafeMode) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "mods: safe mode, mods folders not scanned");
        ModManagerRecomputeActivation();
        return;
    }
    // The scan order is also the priority for duplicate ids: command line, environment, user
    // folder, then the folder beside the program.
    const char* cliFolder = ModManagerCliOverrides()->m_szModsDir;
    if (cliFolder[0])
        ScanModsDirectory(cliFolder);
    const char* envFolder = EnvSwitchValue("KELVANE_MODS_DIR");
    if (envFolder && *envFolder && !SameDirectoryPath(envFolder, cliFolder))
        ScanModsDirectory(envFolder);
    char userFolder[1024];
    const bool haveUser = ModManagerModsFolder(userFolder, sizeof userFolder);
    if (haveUser)
        ScanModsDirectory(userFolder);
    if (const char* base = SDL_GetBasePath()) {
        char beside[1024];
        // SDL_GetBasePath ends its result with a separator, so "mods" is appended directly.
        const int n = SDL_snprintf(beside, sizeof beside, "%smods", base);
        if (n >= 0 && size_t(n) < sizeof beside && !(haveUser && SameDirectoryPath(beside, userFolder)))
            ScanModsDirectory(beside);
    }
    // The stored choices come first so that the overrides can replace them. The gamemode check and
    // the activation read the outcome of both and have to follow.
    ModApplyStoredSection();
    ApplyOverrides();
    ModManagerValidateActiveGamemode();
    ModManagerRecomputeActivation();
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "mods: discovered %d mod(s), %d active, and %d built-in from %s",
                ModManagerUserCount(), ModManagerUserActiveCount(), s->m_iBuiltInCount,
                builtIn[0] ? builtIn : "nowhere");
}

// Checks the archive completely before anything is written, then copies it into the mods folder
// and rescans. True means the copy was written; if its id is already taken, the rescan lists it as
// an error entry.
bool ModManagerInstallZip(const char* path, char* error, size_t capacity)
{
    auto fail = [&](const char* format, const char* text) {
        if (error && capacity)
            SDL_snprintf(error, capacity, format, text);
        return false;
    };
    if (error && capacity)
        error[0] = '\0';
    if (!path || !*path)
        return fail("%s", "Could not open zip archive.");
    const char* name = LastComponent(path);
    if (!EndsWithNoCase(name, ".zip") && !EndsWithNoCase(name, ".kvmod"))
        return fail("%s", "A mod archive must end in .zip or .kvmod.");
    SModPackage* package = ModPackageOpen(path);
    // ModPackageOpen is also used on folders, so being opened is not enough to count as an
    // archive.
    if (!package || !ModPackageIsArchive(package)) {
        ModPackageClose(package);
        return fail("%s", "Could not open zip archive.");
    }
    SModInfo* scratch = static_cast<SModInfo*>(SDL_calloc(1, sizeof(SModInfo)));
    // Preset for a failed allocation: ParseManifest is then not called and this text becomes the
    // reason.
    char reason[128] = "out of memory";
    const bool parsed = scratch && ParseManifest(package, scratch, reason, sizeof reason);
    SDL_free(scratch);
    ModPackageClose(package);
    if (!parsed)
        return fail("Archive does not contain a valid mod.json: %s.", reason);
    size_t length = 0;
    void* data = SDL_LoadFile(path, &length);
    if (!data)
        return fail("%s", "Failed to read zip file.");
    char folder[1024];
    char target[1024];
    bool ok = ModManagerModsFolder(folder, sizeof folder);
    // Without a mods folder n is -1, which makes ok false below, and the target buffer is never
    // read.
    const int n = ok ? SDL_snprintf(target, sizeof target, "%s/%s", folder, name) : -1;
    ok = n >= 0 && size_t(n) < sizeof target;
    // An existing file is not overwritten. Installing under the same name requires the old archive
    // to be removed first.
    if (ok && SDL_GetPathInfo(target, nullptr)) {
        SDL_free(data);
        return fail("%s", "A mod archive of that name is already in the mods folder.");
    }
    ok = ok && UserWriteFile(target, data, length);
    SDL_free(data);
    if (!ok)
        return fail("%s", "Failed to copy zip into mods folder.");
    ModManagerRefresh();
    return true;
}
