// Difficulty and mission names of the command line.
#include "host/cli.h"

#include "host/mods/modmanager.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The campaign in the order of its level table; index 0 is the tutorial.
struct SCliMission {
    const char* m_pszCode;
    const char* m_pszTitle;
};

// The position is the mission index, and the codes do not run in step with it: M02 sits at index
// 6, after M06. Reordering the rows changes what a number on the command line starts.
const SCliMission kMissions[kCliCampaignMissions] = {
    {"M00", "Final Rehearsal"},
    {"M01", "Harbour Lights"},
    {"M03", "The Glass Orchard"},
    {"M04", "Winter Quarters"},
    {"M05", "Salt and Cinders"},
    {"M06", "The Long Table"},
    {"M02", "Copper Street"},
    {"M08", "Night Ferry"},
    {"M09", "The Quiet Hour"},
    {"M10", "Lantern Row"},
    {"M11", "Iron Vespers"},
    {"M12", "The Counting House"},
    {"M13", "Last Ledger"},
};

// True for an empty text as well; the caller has turned that away before.
bool AllDigits(const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

// Case-insensitive (ASCII) search of `needle` in `haystack`.
bool ContainsNoCase(const char* haystack, const char* needle)
{
    size_t n = SDL_strlen(needle);
    for (const char* p = haystack; *p; ++p) {
        if (SDL_strncasecmp(p, needle, n) == 0)
            return true;
    }
    // Reached with an empty needle only when the haystack is empty too.
    return n == 0;
}

}  // namespace

const char* CliMissionCode(int index)
{
    return index >= 0 && index < kCliCampaignMissions ? kMissions[index].m_pszCode : nullptr;
}

const char* CliMissionTitle(int index)
{
    return index >= 0 && index < kCliCampaignMissions ? kMissions[index].m_pszTitle : nullptr;
}

int CliResolveDifficulty(const char* text)
{
    if (!text || !*text)
        return -1;
    // Exactly one digit counts: "2" gives 2, while "4" and "02" match nothing below and give -1.
    if (text[1] == '\0' && text[0] >= '0' && text[0] <= '3')
        return text[0] - '0';
    if (SDL_strcasecmp(text, "rookie") == 0)
        return 0;
    if (SDL_strcasecmp(text, "normal") == 0)
        return 1;
    if (SDL_strcasecmp(text, "expert") == 0)
        return 2;
    if (SDL_strcasecmp(text, "professional") == 0 || SDL_strcasecmp(text, "pro") == 0)
        return 3;
    return -1;
}

// Tries the readings from strict to loose: a number, a campaign code, a mod level's id or full
// title, and last a part of a campaign title. A mod level named exactly is thus found before a
// campaign title that merely contains the text.
int CliResolveMissionIndex(const char* text)
{
    if (!text || !*text)
        return -1;
    int levels = ModManagerLevelCount();
    // A number is an index, not a code: "2" gives index 2, which is M03, while "M02" gives 6.
    if (AllDigits(text)) {
        // Numbers longer than any index are out of range (strtol would saturate them).
        const char* digits = text;
        // Leading zeros do not count towards the length, and the last digit is kept so that "000"
        // still reads as 0.
        while (digits[0] == '0' && digits[1])
            ++digits;
        if (SDL_strlen(digits) > 9)
            return -1;
        long n = SDL_strtol(text, nullptr, 10);
        // With two mod levels, 13 and 14 are accepted and 15 gives -1.
        return n < kCliCampaignMissions + levels ? int(n) : -1;
    }
    for (int i = 0; i < kCliCampaignMissions; ++i) {
        if (SDL_strcasecmp(text, kMissions[i].m_pszCode) == 0)
            return i;
    }
    for (int i = 0; i < levels; ++i) {
        const SModLevelDef* level = ModManagerLevelGet(i);
        if (level && (SDL_strcasecmp(text, level->m_szId) == 0 || SDL_strcasecmp(text, level->m_szTitle) == 0))
            return kCliCampaignMissions + i;
    }
    // The first title in table order wins: "night" finds Night Ferry at 7, and "the" stops at The
    // Glass Orchard at 2.
    for (int i = 0; i < kCliCampaignMissions; ++i) {
        if (ContainsNoCase(kMissions[i].m_pszTitle, text))
            return i;
    }
    return -1;
}
