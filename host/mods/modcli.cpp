// The command line's mod overrides for this run. They are recorded here; the scan does not use
// them yet.
#include "host/mods/modmanager.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kCliModMax = 64;

struct SModCliOverrides {
    char m_szModsDir[1024];
    bool m_bOnlyMods;
    char m_szGamemode[64];
    char m_aszEnable[kCliModMax][64];
    int m_iEnableCount;
    char m_aszDisable[kCliModMax][64];
    int m_iDisableCount;
};

SModCliOverrides s_CliMods;

void AddId(char (*list)[64], int* count, const char* id)
{
    if (*count >= kCliModMax)
        return;
    SDL_strlcpy(list[*count], id, sizeof list[0]);
    ++*count;
}

}  // namespace

void ModManagerClearCliOverrides()
{
    SDL_zero(s_CliMods);
}

void ModManagerSetCliModsDir(const char* folder)
{
    SDL_strlcpy(s_CliMods.m_szModsDir, folder, sizeof s_CliMods.m_szModsDir);
}

void ModManagerSetCliOnlyMods(bool only)
{
    s_CliMods.m_bOnlyMods = only;
}

void ModManagerSetCliGamemode(const char* id)
{
    SDL_strlcpy(s_CliMods.m_szGamemode, id, sizeof s_CliMods.m_szGamemode);
}

void ModManagerAddCliEnableMod(const char* id)
{
    AddId(s_CliMods.m_aszEnable, &s_CliMods.m_iEnableCount, id);
}

void ModManagerAddCliDisableMod(const char* id)
{
    AddId(s_CliMods.m_aszDisable, &s_CliMods.m_iDisableCount, id);
}
