/*
 * Caches environment variables in a fixed table searched by exact name. The on/off and integer
 * readers both go through EnvSwitchValue, which fills an entry on a miss. Unset variables get
 * entries too, so their absence is remembered. Pointers to cached values stay good until
 * EnvSwitchForget.
 */
#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

struct SEnvEntry {
    char m_szName[64];
    char m_szValue[1024];
    char* m_pszLong;   // a value too long for m_szValue, on SDL's heap (never cut)
    bool m_bSet;
};

constexpr int kMaxEntries = 256;
SEnvEntry s_Entries[kMaxEntries];
int s_iCount = 0;

}  // namespace

const char* EnvSwitchValue(const char* name)
{
    for (int i = 0; i < s_iCount; ++i) {
        if (std::strcmp(s_Entries[i].m_szName, name) == 0) {
            if (!s_Entries[i].m_bSet)
                return nullptr;
            return s_Entries[i].m_pszLong ? s_Entries[i].m_pszLong : s_Entries[i].m_szValue;
        }
    }
    const char* value = std::getenv(name);
    // With the table full, or a name of 64 or more characters, the environment's own string goes
    // back uncached, and each such call logs again.
    if (s_iCount == kMaxEntries || std::strlen(name) >= sizeof s_Entries[0].m_szName) {
        SDL_Log("env: cannot cache %s", name);
        return value;
    }
    SEnvEntry& e = s_Entries[s_iCount++];
    std::snprintf(e.m_szName, sizeof e.m_szName, "%s", name);
    e.m_bSet = value != nullptr;
    e.m_pszLong = nullptr;
    std::snprintf(e.m_szValue, sizeof e.m_szValue, "%s", value ? value : "");
    // 1023 characters still fit beside the terminator; from 1024 on the entry keeps a heap copy.
    if (value && std::strlen(value) >= sizeof e.m_szValue) {
        e.m_pszLong = SDL_strdup(value);
        if (!e.m_pszLong) {
            --s_iCount;   // not cached: the next call tries again
            return value;
        }
    }
    if (!e.m_bSet)
        return nullptr;
    return e.m_pszLong ? e.m_pszLong : e.m_szValue;
}

bool EnvSwitchOn(const char* name)
{
    const char* v = EnvSwitchValue(name);
    if (!v || !*v)
        return false;
    return strcasecmp(v, "0") != 0 && strcasecmp(v, "false") != 0 && strcasecmp(v, "off") != 0 &&
           strcasecmp(v, "no") != 0;
}

long EnvSwitchInt(const char* name, long fallback)
{
    const char* v = EnvSwitchValue(name);
    if (!v || !*v)
        return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // The whole text must be consumed: "12" gives 12, "12ms" gives the fallback.
    return (end && *end == '\0') ? n : fallback;
}

void EnvSwitchForget()
{
    for (int i = 0; i < s_iCount; ++i)
        SDL_free(s_Entries[i].m_pszLong);
    s_iCount = 0;
}
