// Where the configuration file lives: the command line's --config, KELVANE_CONFIG, the
// directory remembered in "kvn.config-location" in the root, or the root itself.
#include "host/userdir.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr const char* CONFIG_LOCATION_FILE = "kvn.config-location";
constexpr const char* CONFIG_FILE_NAME = "kvn.config.json";

char s_szConfigPath[kUserPathMax];
bool s_bConfigPathUnusable = false;   // given, but too long to hold
char s_szConfigDirectory[kUserPathMax];
// Tells "not looked up yet" apart from "looked up and found empty".
bool s_bConfigDirectoryResolved = false;

}  // namespace

void UserForgetConfigDirectory()
{
    s_szConfigDirectory[0] = '\0';
    s_bConfigDirectoryResolved = false;
}

void UserSetConfigPath(const char* path)
{
    // A path too long to hold still overrides the others, but yields no usable path.
    s_szConfigPath[0] = '\0';
    // Null or an empty string clears the override, and the other sources count again.
    s_bConfigPathUnusable = path && *path && !UserCopyPath(s_szConfigPath, path);
}

bool UserConfigPathOverridden()
{
    // A --config that was too long also counts as an override, although UserConfigPath then fails.
    const char* env = EnvSwitchValue("KELVANE_CONFIG");
    return s_szConfigPath[0] != '\0' || s_bConfigPathUnusable || (env && *env);
}

const char* UserConfigDirectory()
{
    if (s_bConfigDirectoryResolved)
        return s_szConfigDirectory;
    // Set before the lookup, so each early return below leaves an empty directory as the
    // remembered answer and the file is not read again on the next call.
    s_bConfigDirectoryResolved = true;
    s_szConfigDirectory[0] = '\0';
    char path[kUserPathMax];
    if (!UserFilePath(CONFIG_LOCATION_FILE, path))
        return s_szConfigDirectory;
    SDL_PathInfo info;
    // The size is checked before loading, so an oversized file is never read into memory.
    if (!SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE || info.size >= kUserPathMax)
        return s_szConfigDirectory;
    size_t length = 0;
    char* data = static_cast<char*>(SDL_LoadFile(path, &length));
    if (!data)
        return s_szConfigDirectory;
    // SDL_LoadFile puts a zero after the data without counting it in length. The comparison
    // therefore refuses text with a zero byte inside, and length + 1 copies the terminator too.
    if (length < kUserPathMax && SDL_strlen(data) == length)
        SDL_memcpy(s_szConfigDirectory, data, length + 1);
    SDL_free(data);
    return s_szConfigDirectory;
}

bool UserConfigDirectoryPath(const char* directory, char* out)
{
    out[0] = '\0';
    const char* dir = directory ? directory : "";
    const bool absolute = dir[0] == '/' || dir[0] == '\\';
    const size_t n = SDL_strlen(dir);
    // An empty directory counts as ending in a slash because UserRoot() already does. "cfg" gives
    // "<root>cfg/kvn.config.json", and "/data/" gives "/data/kvn.config.json".
    const bool slash = n == 0 || dir[n - 1] == '/' || dir[n - 1] == '\\';
    // Root and directory are each shorter than kUserPathMax once n is accepted, so three times
    // that holds the join uncut and the length test below sees its real length.
    char path[kUserPathMax * 3];
    SDL_snprintf(path, sizeof path, "%s%s%s%s", absolute ? "" : UserRoot(), dir, slash ? "" : "/",
                 CONFIG_FILE_NAME);
    if (n >= kUserPathMax || SDL_strlen(path) >= kUserPathMax)
        return false;
    return UserCopyPath(out, path);
}

bool UserConfigPath(char* out)
{
    out[0] = '\0';
    // The first source that is set decides. If its path does not fit, the call fails and does not
    // move on to the next source.
    if (s_bConfigPathUnusable)
        return false;
    if (s_szConfigPath[0])
        return UserCopyPath(out, s_szConfigPath);
    const char* env = EnvSwitchValue("KELVANE_CONFIG");
    if (env && *env)
        return UserCopyPath(out, env);
    const char* remembered = UserConfigDirectory();
    if (remembered[0])
        return UserConfigDirectoryPath(remembered, out);
    return UserConfigDirectoryPath("", out);
}

bool UserConfigInRememberedDirectory()
{
    const char* env = EnvSwitchValue("KELVANE_CONFIG");
    return !s_szConfigPath[0] && !s_bConfigPathUnusable && !(env && *env) && UserConfigDirectory()[0];
}

void UserSetAsideConfigDirectory()
{
    // Looks the directory up first so that it is marked as resolved. Otherwise the next
    // UserConfigDirectory call would read the file and bring the directory back.
    UserConfigDirectory();
    s_szConfigDirectory[0] = '\0';
}

bool UserRememberConfigDirectory(const char* directory)
{
    const char* dir = directory ? directory : "";
    const size_t n = SDL_strlen(dir);
    char path[kUserPathMax];
    if (n >= kUserPathMax || !UserFilePath(CONFIG_LOCATION_FILE, path))
        return false;
    if (!UserWriteFile(path, dir, n))
        return false;
    // The copy in memory changes only after the file is written, so a failed write leaves the
    // earlier directory in force. An empty directory is stored as an empty file, which means the
    // root.
    SDL_memcpy(s_szConfigDirectory, dir, n + 1);
    s_bConfigDirectoryResolved = true;
    return true;
}
