// The command line's mod overrides for this run, read by the scan.
#include "host/mods/modmanagerstate.h"

#include <SDL3/SDL_stdinc.h>

namespace {

SModCliOverrides s_CliMods;

void AddId(char (*list)[64], int32_t* count, const char* id)
{
    // Null and empty ids are ignored, and so is each id after the list is full; the caller isn't
    // told.
    if (!id || !*id || *count >= SModCliOverrides::kMaxIds)
        return;
    // An id longer than 63 characters is cut to fit its entry.
    SDL_strlcpy(list[*count], id, sizeof list[0]);
    ++*count;
}

// N is taken from the array itself, so the copy limit follows the field's size. Null text empties
// the field.
template <size_t N>
void CopyOrEmpty(char (&out)[N], const char* text)
{
    SDL_strlcpy(out, text ? text : "", N);
}

}  // namespace

const SModCliOverrides* ModManagerCliOverrides()
{
    return &s_CliMods;
}

void ModManagerClearCliOverrides()
{
    // Zeroing also resets both id counts, which empties the enable and disable lists.
    SDL_zero(s_CliMods);
}

void ModManagerSetCliModsDir(const char* folder)
{
    CopyOrEmpty(s_CliMods.m_szModsDir, folder);
}

void ModManagerSetCliOnlyMods(bool only)
{
    s_CliMods.m_bOnlyMods = only ? 1 : 0;
}

void ModManagerSetCliGamemode(const char* id)
{
    CopyOrEmpty(s_CliMods.m_szGamemode, id);
}

void ModManagerSetCliCustomLevel(const char* id)
{
    CopyOrEmpty(s_CliMods.m_szCustomLevel, id);
}

void ModManagerAddCliEnableMod(const char* id)
{
    AddId(s_CliMods.m_aszEnable, &s_CliMods.m_iEnableCount, id);
}

void ModManagerAddCliDisableMod(const char* id)
{
    AddId(s_CliMods.m_aszDisable, &s_CliMods.m_iDisableCount, id);
}
