// Paths under the user root: user files, the save folder, parent directories and container
// sources.
#include "host/userdir.h"

#include "host/settings.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// The name without a device prefix ("host0:") and without leading slashes or backslashes.
const char* StripName(const char* name)
{
    if (!name)
        return "";
    // Everything up to the first colon goes, then the leading slashes: "host0:/save/a.bin" becomes
    // "save/a.bin". The result can then be appended to a directory that ends with a slash.
    if (const char* colon = SDL_strchr(name, ':'))
        name = colon + 1;
    while (*name == '/' || *name == '\\')
        ++name;
    return name;
}

// Joins a directory that ends with a slash and a name; false (empty output) when too long.
bool JoinPath(const char* directory, const char* name, char* out)
{
    char joined[kUserPathMax];
    // snprintf returns the length it needed, so a value of sizeof joined or more means the text
    // was cut, and it is refused.
    const int n = SDL_snprintf(joined, sizeof joined, "%s%s", directory, name);
    if (n < 0 || size_t(n) >= sizeof joined) {
        out[0] = '\0';
        return false;
    }
    return UserCopyPath(out, joined);
}

bool IsAbsolute(const char* path)
{
    return path[0] == '/' || path[0] == '\\';
}

}  // namespace

bool UserFilePath(const char* name, char* out)
{
    return JoinPath(UserRoot(), StripName(name), out);
}

bool UserExternalPath(const char* name, char* out)
{
    return UserFilePath(name, out);
}

bool UserCachePath(const char* name, char* out)
{
    return UserFilePath(name, out);
}

// Null or an empty string resolves to the user root. A relative directory is placed under the
// root, and an absolute one is used as it stands.
bool UserResolveDirectory(const char* directory, char* out)
{
    out[0] = '\0';
    const char* dir = directory ? directory : "";
    char resolved[kUserPathMax * 2 + 2];
    const int n = SDL_snprintf(resolved, sizeof resolved, "%s%s", IsAbsolute(dir) ? "" : UserRoot(), dir);
    if (n < 0 || size_t(n) >= kUserPathMax)
        return false;
    // The test for n == 0 comes first because n - 1 would wrap around on an empty text.
    if (n == 0 || (resolved[n - 1] != '/' && resolved[n - 1] != '\\'))
        SDL_strlcat(resolved, "/", sizeof resolved);
    // At most 1,022 characters are accepted with the slash, which leaves room for a name of one
    // character and the terminator in a 1,024-byte buffer.
    if (SDL_strlen(resolved) > kUserPathMax - 2)
        return false;
    return UserCopyPath(out, resolved);
}

void UserSaveRootDir(char* out)
{
    const char* dir = Settings()->m_szSaveDirectory;
    // A save directory that is unset or too long gives the root, so the output is filled either
    // way.
    if (!dir[0] || !UserResolveDirectory(dir, out))
        UserRootDir(out);
}

bool UserSavePath(const char* name, char* out)
{
    char root[kUserPathMax];
    UserSaveRootDir(root);
    return JoinPath(root, StripName(name), out);
}

bool IsFileInDir(const char* directory, const char* name)
{
    char path[kUserPathMax];
    // JoinPath adds no slash, so the directory must already end with one.
    if (!directory || !JoinPath(directory, StripName(name), path))
        return false;
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_FILE;
}

bool UserFileMakeParent(const char* path)
{
    char dir[kUserPathMax];
    if (!path || !UserCopyPath(dir, path))
        return false;
    // UserCopyPath has turned backslashes into slashes, so looking for '/' is enough.
    char* slash = SDL_strrchr(dir, '/');
    // A bare file name has no parent to create, which counts as success.
    if (!slash)
        return true;
    if (slash == dir)
        return true;   // the file lies in "/"
    *slash = '\0';
    // SDL creates missing parents as well and reports success when the directory already exists.
    return SDL_CreateDirectory(dir);
}

bool UserResolveContainerPath(const char* path, char* out)
{
    if (!path || !*path || SDL_strlen(path) >= kUserPathMax) {
        out[0] = '\0';
        return false;
    }
    // Copied unchanged, so backslashes stay as they are, unlike in UserCopyPath. The length test
    // above means nothing is cut.
    SDL_strlcpy(out, path, kUserPathMax);
    return true;
}

// Does nothing: UserResolveContainerPath hands back the path it was given and makes no copy that
// would need removing.
void UserRemoveContainerImport(const char*, const char*)
{
}
