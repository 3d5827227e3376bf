// Detecting the PC installation: a folder "Tesker Ashen Tally" (with Scenes/TeskerAshenTally.ZIP
// and no console executable) or a ZIP "Tesker Ashen Tally.zip", beside the program, in the
// current directory, or in one of Steam's library folders under HOME.
#include "host/pcinstall.h"

#include "host/pcdata/pczip.h"
#include "host/settings.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

// Looks for a PC installation and stores the first one found in Settings()->m_szPcInstall.
// SettingsDetectPcInstall goes from the program's folder to the current directory and then to
// Steam's folders, and stops at the first hit. Every path ends in TryPcInstallCandidate or
// TryPcInstallZipCandidate, which do the checking and are the only writers of the setting here.
// Paths are built in fixed buffers of kPathMax bytes, and a candidate that does not fit is passed
// over.
constexpr size_t kPathMax = 1024;
constexpr const char* kInstallName = "Tesker Ashen Tally";
constexpr const char* kInstallZipName = "Tesker Ashen Tally.zip";
// Steam's Flatpak application id, which names its folder under ~/.var/app.
constexpr const char* kSteamFlatpakId = "com.valvesoftware.Steam";

// Slashes for backslashes, no trailing slashes (but at least one character, and the slash of
// "C:/" stays). False when the path is empty or longer than 1,023 characters.
bool NormalisePath(const char* in, char* out)
{
    if (!in || !*in || SDL_strlen(in) >= kPathMax)
        return false;
    size_t n = 0;
    for (; in[n]; ++n)
        out[n] = in[n] == '\\' ? '/' : in[n];
    out[n] = '\0';
    // "C:\games\" becomes "C:/games", while "C:/" keeps its three characters, since "C:" alone
    // would mean something else. The cast matters because a negative char is no valid argument for
    // a character test.
    const bool drive = n >= 3 && SDL_isalpha(static_cast<unsigned char>(out[0])) && out[1] == ':' && out[2] == '/';
    const size_t keep = drive ? 3 : 1;
    while (n > keep && out[n - 1] == '/')
        out[--n] = '\0';
    return true;
}

// "<a>/<b>" into out; false when it would not fit.
bool Join(const char* a, const char* b, char* out)
{
    const int n = SDL_snprintf(out, kPathMax, "%s/%s", a, b);
    return n >= 0 && size_t(n) < kPathMax;
}

bool PathIs(const char* path, SDL_PathType type)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == type;
}

bool PcInstallSet()
{
    return Settings()->m_szPcInstall[0] != '\0';
}

enum EGlobKind { GLOB_ZIP, GLOB_FOLDER };

// Finds the name in any case, for file systems that tell cases apart. SDL returns names relative
// to dir, so they are joined to it again; several may match, and the first that passes the full
// check wins.
bool TryGlob(const char* dir, const char* pattern, EGlobKind kind)
{
    int count = 0;
    char** names = SDL_GlobDirectory(dir, pattern, SDL_GLOB_CASEINSENSITIVE, &count);
    if (!names)
        return false;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        char path[kPathMax];
        if (Join(dir, names[i], path))
            found = kind == GLOB_ZIP ? TryPcInstallZipCandidate(path) : TryPcInstallCandidate(path);
    }
    // SDL allocates the array and its strings as one block, so a single free releases both.
    SDL_free(names);
    return found;
}

bool VisitLibrary(const char* path, void*)
{
    return TrySteamLibraryFolder(path);
}

bool TrySteamRoot(const char* home, const char* relative)
{
    char root[kPathMax];
    char path[kPathMax];
    if (!Join(home, relative, root))
        return false;
    // The root is itself a library, so its own folder is tried before the file that lists the
    // others.
    if (Join(root, "steamapps/common/Tesker Ashen Tally", path) && TryPcInstallCandidate(path))
        return true;
    if (!Join(root, "steamapps/libraryfolders.vdf", path) || !PathIs(path, SDL_PATHTYPE_FILE))
        return false;
    SDL_PathInfo info;
    // The size is checked before loading so that a huge file is not read into memory, and again on
    // the loaded length, as the file may have changed in between.
    if (!SDL_GetPathInfo(path, &info) || info.size > kSteamLibraryFileLimit)
        return false;
    size_t length = 0;
    char* text = static_cast<char*>(SDL_LoadFile(path, &length));
    if (!text)
        return false;
    const bool found = length <= kSteamLibraryFileLimit && SteamLibraryForEachPath(text, length, VisitLibrary, nullptr);
    SDL_free(text);
    return found;
}

// The folder that holds an application bundle, when `base` lies inside one.
bool BundleParent(const char* base, char* out)
{
    for (const char* s = base; *s; ++s) {
        if (SDL_strncasecmp(s, ".app/", 5) != 0)
            continue;
        // Steps back from ".app/" to the slash before the bundle's name:
        // "/Applications/Kit.app/Contents/" gives "/Applications/". The first match counts, so
        // with nested bundles it is the outermost one's parent. A bundle name with nothing in
        // front of it gives false.
        size_t cut = size_t(s - base);
        while (cut > 0 && base[cut - 1] != '/')
            --cut;
        if (cut == 0 || cut >= kPathMax)
            return false;
        SDL_memcpy(out, base, cut);
        out[cut] = '\0';
        return true;
    }
    return false;
}

}  // namespace

bool TryPcInstallCandidate(const char* folder)
{
    char dir[kPathMax];
    char path[kPathMax];
    if (!NormalisePath(folder, dir) || !PathIs(dir, SDL_PATHTYPE_DIRECTORY))
        return false;
    // A console executable rules the folder out even when the scene archive is present.
    if (Join(dir, "TESKER3.ELF", path) && PathIs(path, SDL_PATHTYPE_FILE))
        return false;
    bool scenes = false;
    // The usual spellings are tried one by one, because a case-sensitive file system treats them
    // as different files.
    for (const char* name : {"Scenes/TeskerAshenTally.ZIP", "Scenes/TeskerAshenTally.zip",
                             "scenes/TeskerAshenTally.ZIP", "scenes/TeskerAshenTally.zip"}) {
        if (Join(dir, name, path) && PathIs(path, SDL_PATHTYPE_FILE)) {
            scenes = true;
            break;
        }
    }
    if (!scenes)
        return false;
    SDL_strlcpy(Settings()->m_szPcInstall, dir, sizeof Settings()->m_szPcInstall);
    SDL_Log("settings: auto-detected PC installation at %s", dir);
    return true;
}

bool TryPcInstallZipCandidate(const char* file)
{
    char path[kPathMax];
    if (!NormalisePath(file, path) || !PathIs(path, SDL_PATHTYPE_FILE))
        return false;
    // The name is tested first, so PcZipRoot opens only files that look like ZIPs. The setting
    // receives the ZIP's own path, not the cache folder.
    if (!PcZipSource(path) || !PcZipRoot(path)[0])
        return false;
    SDL_strlcpy(Settings()->m_szPcInstall, path, sizeof Settings()->m_szPcInstall);
    SDL_Log("settings: auto-detected PC installation ZIP at %s", path);
    return true;
}

bool TrySteamLibraryFolder(const char* libraryFolder)
{
    char dir[kPathMax];
    char path[kPathMax];
    return NormalisePath(libraryFolder, dir) && Join(dir, "steamapps/common/Tesker Ashen Tally", path) &&
           TryPcInstallCandidate(path);
}

// A ZIP is preferred to a folder, and for each the exact name is tried before the search in any
// case. A setting that is already filled is left alone.
bool SettingsDetectPcInstallInDir(const char* directory)
{
    char dir[kPathMax];
    char path[kPathMax];
    if (PcInstallSet() || !NormalisePath(directory, dir))
        return false;
    if (Join(dir, kInstallZipName, path) && TryPcInstallZipCandidate(path))
        return true;
    if (TryGlob(dir, kInstallZipName, GLOB_ZIP))
        return true;
    if (Join(dir, kInstallName, path) && TryPcInstallCandidate(path))
        return true;
    return TryGlob(dir, kInstallName, GLOB_FOLDER);
}

bool SettingsDetectPcInstall()
{
    // False means that nothing new was detected, not that there is no installation.
    if (PcInstallSet())
        return false;
    if (const char* base = SDL_GetBasePath()) {
        if (SettingsDetectPcInstallInDir(base))
            return true;
        char parent[kPathMax];
        if (BundleParent(base, parent) && SettingsDetectPcInstallInDir(parent))
            return true;
    }
    // This string belongs to the caller and is freed before either way out, unlike the base path,
    // which SDL keeps.
    if (char* cwd = SDL_GetCurrentDirectory()) {
        const bool found = SettingsDetectPcInstallInDir(cwd);
        SDL_free(cwd);
        if (found)
            return true;
    }
    const char* home = SDL_getenv("HOME");
    if (!home || !*home)
        return false;
    char steamFlatpak[128];
    SDL_snprintf(steamFlatpak, sizeof steamFlatpak, ".var/app/%s/.local/share/Steam", kSteamFlatpakId);
    for (const char* root : {".local/share/Steam", ".steam/steam", static_cast<const char*>(steamFlatpak),
                             "Library/Application Support/Steam"}) {
        if (TrySteamRoot(home, root))
            return true;
    }
    return false;
}
