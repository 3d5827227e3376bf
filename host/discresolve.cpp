// Resolving a console name to a host path on the emulated disc. Each component is matched,
// ignoring case, against the entries the host folder really has, so a name can only reach
// files below the disc's root ("." and ".." are never folder entries).
#include "host/disc.h"

#include "host/pcdata/pcdata.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr size_t kComponentMax = 255;

struct SMatch {
    const char* m_pWanted;
    char m_szFound[kComponentMax + 1];
    bool m_bFound;
};

bool SameIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

SDL_EnumerationResult SDLCALL MatchEntry(void* user, const char*, const char* name)
{
    SMatch* match = static_cast<SMatch*>(user);
    if (SDL_strlen(name) <= kComponentMax && SameIgnoringCase(name, match->m_pWanted)) {
        SDL_strlcpy(match->m_szFound, name, sizeof match->m_szFound);
        match->m_bFound = true;
        return SDL_ENUM_SUCCESS;
    }
    return SDL_ENUM_CONTINUE;
}

// The entry of the folder whose name equals the component ignoring case.
bool MatchDirectoryEntry(const char* folder, const char* component, char* found)
{
    SMatch match{component, {}, false};
    SDL_EnumerateDirectory(folder, MatchEntry, &match);
    if (!match.m_bFound)
        return false;
    SDL_strlcpy(found, match.m_szFound, kComponentMax + 1);
    return true;
}

bool IsFolder(const char* path)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

}  // namespace

bool HostResolvePath(const char* name, char* out)
{
    out[0] = '\0';
    if (!DiscIsOpen() || !name)
        return false;
    char path[kUserPathMax];
    SDL_strlcpy(path, DiscDirectory(), sizeof path);
    const bool zip = HostIsZipSource();
    const char* p = DiscRootName(name);
    while (*p) {
        // One component: up to '/', '\\' or ';' (a version suffix is dropped up to the next
        // separator); at most 255 characters are kept.
        char component[kComponentMax + 1];
        size_t length = 0;
        while (*p && *p != '/' && *p != '\\' && *p != ';') {
            if (length < kComponentMax)
                component[length++] = *p;
            ++p;
        }
        component[length] = '\0';
        if (*p == ';') {
            while (*p && *p != '/' && *p != '\\')
                ++p;
        }
        while (*p == '/' || *p == '\\')
            ++p;
        if (length == 0)
            continue;
        char next[kUserPathMax];
        if (zip) {
            if (!PcInstallFind(path, component, next, sizeof next))
                return false;
        } else {
            char found[kComponentMax + 1];
            if (!MatchDirectoryEntry(path, component, found))
                return false;
            if (SDL_snprintf(next, sizeof next, "%s/%s", path, found) >= static_cast<int>(sizeof next))
                return false;
        }
        SDL_strlcpy(path, next, sizeof path);
        if (*p && !zip && !IsFolder(path))
            return false;
    }
    SDL_strlcpy(out, path, kUserPathMax);
    return true;
}
