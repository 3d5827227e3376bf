// Resolving the user root: the command line's --user-dir, KELVANE_USER_DIR, a portable program
// folder, SDL's preference path, and "./" as the last resort.
#include "host/userdir.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr const char* PREF_APP = "Kelvane";

char s_szRoot[kUserPathMax];
char s_szOverrideRoot[kUserPathMax];
bool s_bOverrideTooLong = false;
// Points only at string literals, so it is never freed.
const char* s_pszRootMode = "platform";
bool s_bRootResolved = false;
bool s_bRootOverridden = false;
bool s_bRootLogged = false;

bool EndsWithSlash(const char* s)
{
    // Only '/' is looked for, so paths must have been through UserCopyPath first.
    const size_t n = SDL_strlen(s);
    return n > 0 && s[n - 1] == '/';
}

// Adds a trailing slash when there is room; false when there is none.
bool AddSlash(char* path)
{
    if (EndsWithSlash(path))
        return true;
    const size_t n = SDL_strlen(path);
    // The slash and the terminator both need room: a text of 1,022 characters can still take a
    // slash, one of 1,023 cannot.
    if (n + 1 >= kUserPathMax)
        return false;
    path[n] = '/';
    path[n + 1] = '\0';
    return true;
}

bool IsRegularFile(const char* path)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_FILE;
}

bool IsDirectory(const char* path)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

// Looks for ".app/" anywhere in the path, in any letter case, as in
// "/Applications/Kelvane.app/Contents/". A program inside a macOS bundle is thus never treated as
// portable.
bool ContainsAppBundle(const char* path)
{
    for (const char* s = path; *s; ++s) {
        if (SDL_strncasecmp(s, ".app/", 5) == 0)
            return true;
    }
    return false;
}

// The candidate must exist as a directory we can create a file in.
bool CandidateUsable(const char* dir)
{
    if (!EndsWithSlash(dir))
        return false;
    // The result is not needed, since the directory test that follows decides.
    SDL_CreateDirectory(dir);
    if (!IsDirectory(dir))
        return false;
    // Only creating a file shows that the directory can be written to. The random digits make it
    // unlikely that the probe hits an existing file, which "wb" would empty.
    char probe[kUserPathMax];
    const int n = SDL_snprintf(probe, sizeof probe, "%s.kvn-write-test-%08x.tmp", dir,
                               unsigned(SDL_rand_bits()));
    if (n < 0 || size_t(n) >= sizeof probe)
        return false;
    SDL_IOStream* io = SDL_IOFromFile(probe, "wb");
    if (!io)
        return false;
    // The probe is removed whether or not closing worked, and the close result becomes the answer.
    const bool closed = SDL_CloseIO(io);
    SDL_RemovePath(probe);
    return closed;
}

void UsePlatformRoot()
{
    if (!UserPlatformDir(s_szRoot))
        SDL_strlcpy(s_szRoot, "./", sizeof s_szRoot);
    s_pszRootMode = "platform";
    s_bRootOverridden = false;
}

// Chooses one candidate, tests it, and falls back to the platform root. Nothing called from here
// may call UserRoot(), because the resolved flag is set only at the end and the call would come
// straight back.
void ResolveRoot()
{
    char candidate[kUserPathMax] = "";
    const char* given = nullptr;     // the candidate as given, for the error line
    bool fits = true;
    const char* mode = "platform";
    const char* env = EnvSwitchValue("KELVANE_USER_DIR");
    // An override wins even when it turns out to be unusable. It then gives way to the platform
    // root, not to the environment variable or the portable folder.
    if (s_szOverrideRoot[0]) {
        given = s_szOverrideRoot;
        fits = !s_bOverrideTooLong && UserCopyPath(candidate, s_szOverrideRoot);
        mode = "override";
    } else if (env && *env) {
        given = env;
        fits = UserCopyPath(candidate, env);
        mode = "override";
    } else if (const char* base = SDL_GetBasePath()) {
        char dir[kUserPathMax];
        if (UserCopyPath(dir, base) && AddSlash(dir) && !ContainsAppBundle(dir)) {
            char marker[kUserPathMax];
            // A marker path that would be cut counts as absent, so a shortened name is never
            // looked up.
            const bool config = SDL_snprintf(marker, sizeof marker, "%skvn.config.json", dir) <
                                    int(sizeof marker) && IsRegularFile(marker);
            const bool portable = SDL_snprintf(marker, sizeof marker, "%sportable.txt", dir) <
                                      int(sizeof marker) && IsRegularFile(marker);
            if (config || portable) {
                SDL_strlcpy(candidate, dir, sizeof candidate);
                given = candidate;
                mode = "portable";
            }
        }
    }

    if (given) {
        // The order matters. A path that did not fit leaves the candidate empty, and AddSlash
        // would turn that into "/". CandidateUsable in turn refuses a directory without its
        // trailing slash.
        if (fits && AddSlash(candidate) && CandidateUsable(candidate)) {
            SDL_strlcpy(s_szRoot, candidate, sizeof s_szRoot);
            s_pszRootMode = mode;
            s_bRootOverridden = SDL_strcmp(mode, "override") == 0;
        } else {
            // Runs before the error line, which prints the root that was fallen back to.
            UsePlatformRoot();
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "user dir: %s is not writable, falling back to %s",
                         given, s_szRoot);
        }
    } else {
        // No candidate was given, so using the platform root is the normal case and no error is
        // logged.
        UsePlatformRoot();
    }
    if (!AddSlash(s_szRoot))
        SDL_strlcpy(s_szRoot, "./", sizeof s_szRoot);
    SDL_CreateDirectory(s_szRoot);
    s_bRootResolved = true;
}

}  // namespace

bool UserCopyPath(char* out, const char* text)
{
    const size_t n = SDL_strlen(text);
    // Checked before anything is written, so the output holds either the whole path or an empty
    // string.
    if (n >= kUserPathMax) {
        out[0] = '\0';
        return false;
    }
    // Runs to i == n so that the terminator is copied too.
    for (size_t i = 0; i <= n; ++i)
        out[i] = text[i] == '\\' ? '/' : text[i];
    return true;
}

void UserSetRoot(const char* path)
{
    s_szRoot[0] = '\0';
    s_pszRootMode = "platform";
    s_bRootResolved = false;
    s_bRootOverridden = false;
    s_bRootLogged = false;
    // The remembered directory was read from a file under the old root, so it must be looked up
    // again under the new one.
    UserForgetConfigDirectory();
    s_bOverrideTooLong = false;
    s_szOverrideRoot[0] = '\0';
    if (path && *path) {
        // A root too long to hold is remembered (cut, for the error line) but never used.
        s_bOverrideTooLong = SDL_strlen(path) >= kUserPathMax;
        // Even a cut root is not empty, so ResolveRoot still takes the override branch and reports
        // it.
        SDL_strlcpy(s_szOverrideRoot, path, sizeof s_szOverrideRoot);
    }
}

const char* UserRoot()
{
    // The pointer returned refers to a static buffer whose content changes after UserSetRoot.
    if (!s_bRootResolved)
        ResolveRoot();
    return s_szRoot;
}

void UserRootDir(char* out)
{
    SDL_strlcpy(out, UserRoot(), kUserPathMax);
}

bool UserRootIsOverridden()
{
    // Called to force the resolution, because the flag read next is only set by it.
    UserRoot();
    return s_bRootOverridden;
}

const char* UserRootMode()
{
    UserRoot();
    return s_pszRootMode;
}

void UserLogRootOnce()
{
    // UserSetRoot clears this flag, so a newly set root is logged once more.
    if (s_bRootLogged)
        return;
    s_bRootLogged = true;
    SDL_Log("user dir: %s (%s)", UserRoot(), s_pszRootMode);
}

bool UserPlatformDir(char* out)
{
    out[0] = '\0';
    char* pref = SDL_GetPrefPath("", PREF_APP);
    if (!pref)
        return false;
    const bool ok = UserCopyPath(out, pref) && AddSlash(out);
    SDL_free(pref);
    // AddSlash can fail after the copy has succeeded, so the path without its slash is cleared
    // here.
    if (!ok)
        out[0] = '\0';
    return ok;
}
