// Where profile files live and how they are named; the save device's profile slot table.
#include "game/campaign/saves/profilefile.h"

#include "host/mods/modmanager.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Indexed by slot id. SaveProfileSlots() hands out this very array, so changes made through it are
// seen by SaveProfilePathInPlay.
SProfileSlotEntry s_aProfileSlots[kProfileMax];

// The parameter is unsigned so that the bytes of UTF-8 letters, 0x80 and above, don't count as
// negative and fall under the control character test.
bool Replaced(unsigned char c)
{
    return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '/' || c == '\\' || c == '|' ||
           c == '?' || c == '*';
}

}  // namespace

// `out` must hold kProfilePathSize bytes. SDL_strlcat returns the length it wanted to build, so a
// result of kProfilePathSize or more means the path was cut. On failure `out` is left empty; on
// success it ends in '/', so a file name can be appended directly.
bool SaveRootDir(char* out)
{
    UserSaveRootDir(out);
    const char* mod = ModManagerSaveFolder();
    bool fits = !mod || !*mod || SDL_strlcat(out, mod, kProfilePathSize) < kProfilePathSize;
    const size_t n = SDL_strlen(out);
    if (fits && (n == 0 || out[n - 1] != '/')) {
        fits = n < kProfilePathSize - 1;
        if (fits) {
            out[n] = '/';
            out[n + 1] = '\0';
        }
    }
    if (!fits)
        out[0] = '\0';
    return fits;
}

// Makes a file name of at most 63 bytes: leading blanks are skipped, unusable characters become
// '_', and trailing dots and blanks are dropped. "  a:b. " gives "a_b". A name with nothing left
// becomes "profile", so the result is never empty if `size` leaves room.
void SaveProfileStem(const char* name, char* out, size_t size)
{
    const char* s = name ? name : "";
    while (*s == ' ' || *s == '\t')
        ++s;
    size_t n = 0;
    for (; *s && n < 63 && n + 1 < size; ++s)
        out[n++] = Replaced(static_cast<unsigned char>(*s)) ? '_' : *s;
    while (n > 0 && (out[n - 1] == '.' || out[n - 1] == ' ' || out[n - 1] == '\t'))
        --n;
    out[n] = '\0';
    if (n == 0)
        SDL_strlcpy(out, "profile", size);
}

bool SaveProfilePath(const char* name, char* out)
{
    char stem[64];
    SaveProfileStem(name, stem, sizeof stem);
    if (SaveRootDir(out) && SDL_strlcat(out, stem, kProfilePathSize) < kProfilePathSize &&
        SDL_strlcat(out, kProfileSuffix, kProfilePathSize) < kProfilePathSize)
        return true;
    out[0] = '\0';
    SDL_Log("save: the profile file of \"%s\" does not fit a path of %zu bytes", stem, kProfilePathSize);
    return false;
}

// Compares the file stems, not the names: "a:b" and "A?b" both come to "a_b" when case is ignored,
// and would share one file.
bool ProfileNamesCollide(const char* a, const char* b)
{
    char sa[64];
    char sb[64];
    SaveProfileStem(a, sa, sizeof sa);
    SaveProfileStem(b, sb, sizeof sb);
    return SDL_strcasecmp(sa, sb) == 0;
}

SProfileSlotEntry* SaveProfileSlots()
{
    return s_aProfileSlots;
}

void RegisterSlot(int id, const char* name, const char* path)
{
    if (id < 0 || id >= kProfileMax || !path || !*path)
        return;
    SProfileSlotEntry& e = s_aProfileSlots[id];
    SDL_strlcpy(e.m_szName, name ? name : "", sizeof e.m_szName);
    SDL_strlcpy(e.m_szPath, path ? path : "", sizeof e.m_szPath);
    e.m_bUsed = 1;
}

void ClearProfileSlots()
{
    SDL_memset(s_aProfileSlots, 0, sizeof s_aProfileSlots);
}

// A registered slot's own path wins, which keeps a profile in the file it was found in even if
// that file is named differently. It counts only while the record has no name or one that collides
// with the slot's, so a stale slot number can't lead to another profile's file. Otherwise the path
// is built from the name, or from "quicksave" when there is none.
void SaveProfilePathInPlay(const sProfileHeader& header, char* out)
{
    char name[sizeof header.profile_name];
    SDL_strlcpy(name, header.profile_name, sizeof name);
    const uint32_t slot = header.profile_slot;
    if (slot < uint32_t(kProfileMax) && s_aProfileSlots[slot].m_bUsed &&
        (!name[0] || ProfileNamesCollide(name, s_aProfileSlots[slot].m_szName))) {
        SDL_strlcpy(out, s_aProfileSlots[slot].m_szPath, kProfilePathSize);
        return;
    }
    SaveProfilePath(name[0] ? name : "quicksave", out);
}
