// Telling the user which hand-edited values of kvn.config.json were not taken as written: after a
// file is read, each scalar member is compared with what the record now holds for its key.
#include "host/configreport.h"

#include "host/configstate.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

const SModJson* FindUsedValue(const SModJson* document, const char* key)
{
    for (const char* name : {"game", "display", "graphics", "launcher", "controls"}) {
        const SModJson* section = ModJsonGet(document, name);
        if (!section || section->m_uKind != MODJSON_OBJECT)
            continue;
        for (uint32_t i = 0; i < section->m_uCount; ++i) {
            if (SDL_strcasecmp(section->m_pMembers[i].m_pszKey, key) == 0)
                return section->m_pMembers[i].m_pValue;
        }
    }
    return nullptr;
}

// Numbers are written with at most two decimals for some fields and as 32-bit floats for others.
bool SameNumber(double read, double used)
{
    return std::fabs(read - used) <= 0.005 + 1e-6 * std::fabs(used);
}

bool TextIsNumber(const char* text, double* out)
{
    char* end = nullptr;
    *out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(*out);
}

// True when the value written in the file is the one in use, in any spelling the reader takes
// for it (a number as a string, a bool as "on" or 1, a name in another case).
bool TakenAsWritten(const SModJson* read, const SModJson* used)
{
    double n = 0;
    switch (used->m_uKind) {
    case MODJSON_NUMBER:
        if (read->m_uKind == MODJSON_NUMBER)
            return SameNumber(read->m_dNumber, used->m_dNumber);
        return read->m_uKind == MODJSON_STRING && TextIsNumber(read->m_pszText, &n) && SameNumber(n, used->m_dNumber);
    case MODJSON_BOOL:
        if (read->m_uKind == MODJSON_BOOL)
            return read->m_bValue == used->m_bValue;
        if (read->m_uKind == MODJSON_NUMBER)
            return (read->m_dNumber == 0) == !used->m_bValue && (read->m_dNumber == 0 || read->m_dNumber == 1);
        if (read->m_uKind == MODJSON_STRING) {
            for (const char* word : {"true", "on", "yes", "1"})
                if (SDL_strcasecmp(read->m_pszText, word) == 0)
                    return used->m_bValue;
            for (const char* word : {"false", "off", "no", "0"})
                if (SDL_strcasecmp(read->m_pszText, word) == 0)
                    return !used->m_bValue;
        }
        return false;
    case MODJSON_STRING:
        if (read->m_uKind == MODJSON_STRING)
            return SDL_strcasecmp(read->m_pszText, used->m_pszText) == 0;
        return false;
    default:
        return true;
    }
}

void ReportSection(const SModJson* section, const SModJson* document)
{
    if (!section || section->m_uKind != MODJSON_OBJECT)
        return;
    for (uint32_t i = 0; i < section->m_uCount; ++i) {
        const char* key = section->m_pMembers[i].m_pszKey;
        const SModJson* read = section->m_pMembers[i].m_pValue;
        if (read->m_uKind != MODJSON_BOOL && read->m_uKind != MODJSON_NUMBER && read->m_uKind != MODJSON_STRING)
            continue;
        if (FindVersionKey(key))
            continue;
        const SModJson* used = FindUsedValue(document, key);
        if (!used || TakenAsWritten(read, used))
            continue;
        char* readText = ModJsonSerialize(read, false);
        char* usedText = ModJsonSerialize(used, false);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: %s %s is not a value it takes; using %s", key,
                    readText ? readText : "?", usedText ? usedText : "?");
        SDL_free(readText);
        SDL_free(usedText);
    }
}

}  // namespace

void ConfigReportReplacedValues(const SModJson* root)
{
    SModJson* document = BuildConfigDocument(Settings(), false);
    if (!document)
        return;
    for (const char* name : {"game", "display", "graphics", "launcher", "controls"})
        ReportSection(ModJsonGet(root, name), document);
    ModJsonFree(document);
}
