// The profile list: the profile files of the folder, sorted, each summarised from its header or
// marked damaged.
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefile.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

namespace {

// Has to equal the length of kProfileSuffix: names are compared from this many characters before
// their end, and the same count is cut off to show a damaged file's name.
constexpr size_t kSuffixLength = 16;

struct SProfileNames {
    char m_aNames[kProfileMax][256];
    int m_iCount;
};

// Called once for each entry of the folder. It keeps the names ending in the suffix, in any letter
// case, and ends the enumeration without an error once kProfileMax names are held, so the array
// can't overflow.
SDL_EnumerationResult CollectProfileFile(void* user, const char*, const char* name)
{
    auto* names = static_cast<SProfileNames*>(user);
    const size_t n = SDL_strlen(name);
    // The name needs at least one character before the suffix, and must be shorter than the
    // 256-byte entry to leave room for the terminator.
    if (n > kSuffixLength && n < sizeof names->m_aNames[0] &&
        SDL_strcasecmp(name + n - kSuffixLength, kProfileSuffix) == 0)
        SDL_strlcpy(names->m_aNames[names->m_iCount++], name, sizeof names->m_aNames[0]);
    return names->m_iCount >= kProfileMax ? SDL_ENUM_SUCCESS : SDL_ENUM_CONTINUE;
}

// Names equal but for letter case are ordered by the exact comparison, so the list doesn't depend
// on the order the folder was read in.
int CompareProfileNames(const void* a, const void* b)
{
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    const int c = SDL_strcasecmp(x, y);
    return c ? c : SDL_strcmp(x, y);
}

int CountSlots(const SModJson* doc)
{
    const SModJson* saves = ModJsonGet(doc, "saves");
    int count = 0;
    if (saves && saves->m_uKind == MODJSON_ARRAY)
        for (uint32_t i = 0; i < saves->m_uCount && i < 3; ++i)
            count += saves->m_ppItems[i] && saves->m_ppItems[i]->m_uKind == MODJSON_OBJECT;
    return count;
}

}  // namespace

int SaveProfileList(SKvnProfileSummary* summaries, int max)
{
    if (!summaries)
        return 0;
    char folder[kProfilePathSize];
    if (!SaveRootDir(folder))
        return 0;
    static SProfileNames s_Names;
    s_Names.m_iCount = 0;
    // A folder that doesn't exist yet is just an empty list; a failure is logged only when the
    // folder is there.
    if (!SDL_EnumerateDirectory(folder, CollectProfileFile, &s_Names) && SDL_GetPathInfo(folder, nullptr))
        SDL_Log("save: cannot list profiles in %s: %s", folder, SDL_GetError());
    std::qsort(s_Names.m_aNames, size_t(s_Names.m_iCount), sizeof s_Names.m_aNames[0], CompareProfileNames);
    static sProfileHeader s_Header;
    int filled = 0;
    for (int i = 0; i < s_Names.m_iCount && filled < max; ++i) {
        SKvnProfileSummary& s = summaries[filled];
        SDL_memset(&s, 0, sizeof s);
        // A file whose path would not fit is not listed (a cut path would name another file).
        const int length = SDL_snprintf(s.m_szFile, sizeof s.m_szFile, "%s%s", folder, s_Names.m_aNames[i]);
        // The entry was not counted yet, so the next file reuses it and the list has no gap.
        if (length < 0 || size_t(length) >= sizeof s.m_szFile)
            continue;
        ++filled;
        bool fromBackup = false;
        SModJson* doc = LoadProfileHeaderWithBackup(s.m_szFile, s_Header, nullptr, &fromBackup);
        if (doc) {
            // A profile that could only be read from its backup counts as damaged too, but is
            // still summarised from the backup's header.
            s.m_bDamaged = fromBackup;
            s.m_bFromBackup = fromBackup;
            SDL_strlcpy(s.m_szName, s_Header.profile_name, sizeof s.m_szName);
            s.m_iDifficulty = s_Header.difficulty;
            const sDifficultyRecord& d = s_Header.difficulties[s_Header.difficulty];
            s.m_iLevelIndex = d.current_level;
            s.m_uMoney = uint32_t(d.money);
            s.m_iUsedSlots = CountSlots(doc);
            const SModJson* quick = ModJsonGet(doc, "quicksave");
            s.m_bQuickSave = quick && quick->m_uKind == MODJSON_OBJECT;
            ModJsonFree(doc);
        } else {
            // With no readable header the file name without its suffix stands in for the profile
            // name. A file name of 20 characters gives n = 4, and the copy size of 5 takes those 4
            // and the terminator.
            const size_t n = SDL_strlen(s_Names.m_aNames[i]) - kSuffixLength;
            SDL_strlcpy(s.m_szName, s_Names.m_aNames[i], n + 1 < sizeof s.m_szName ? n + 1 : sizeof s.m_szName);
            s.m_bDamaged = true;
        }
    }
    return filled;
}
