/*
 * Finds a built-in level module by its base name and readies it for running. Attach checks the
 * module's tables first, then restores its data, and only then applies the patches, the services
 * and the interface adapters, so these steps must keep their order. A copy saved at a level's
 * first attach lets later attaches start from the same bytes. Detach resets state held elsewhere
 * and leaves the module's data as the scripts left it.
 */
#include "engine/script/scriptmodules.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptpatches.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptservices.h"
#include "host/mods/modscripts.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Each level's data as it stood before its first attach, one entry a row of the table (SDL's
// heap, made at the first attach and kept for the process).
uint8_t** s_apSavedData = nullptr;

}  // namespace

// For example, "levels/m02.bin;1" gives "M02". A null path, or one that ends in a separator, gives
// an empty name.
void ScriptLevelBaseName(const char* path, char (&name)[32])
{
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            base = p + 1;
    }
    size_t n = 0;
    // The bound fills indexes 0 to 30 at most, which leaves the last byte for the terminator.
    for (; n < sizeof name - 1 && base[n] && base[n] != '.' && base[n] != ';'; ++n)
        name[n] = static_cast<char>(SDL_toupper(static_cast<unsigned char>(base[n])));
    name[n] = '\0';
}

const SScriptLevelRow* ScriptLevelFind(const char* path)
{
    char name[32];
    ScriptLevelBaseName(path, name);
    for (uint32_t i = 0; i < g_lScriptLevels; ++i) {
        // The comparison is case-sensitive and the name is upper-cased, so a row whose name holds
        // lower-case letters is not found.
        if (std::strcmp(g_aScriptLevels[i].m_pName, name) == 0)
            return &g_aScriptLevels[i];
    }
    return nullptr;
}

bool ScriptLevelAttach(const char* path, ScriptLevel* out)
{
    char name[32];
    ScriptLevelBaseName(path, name);
    const SScriptLevelRow* row = ScriptLevelFind(path);
    if (!row) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s has no scripts in this build", name);
        return false;
    }
    ScriptLibraryTables* tables = row->m_pfnLibrary();
    // The adapter loop below runs to the module's own interface count, so that count must equal
    // the host's or the loop could read past g_aScriptInterfaces.
    if (!tables || !tables->m_ppImports || !tables->m_ppServices ||
        tables->m_lInterfaceCount != g_lScriptInterfaces || tables->m_lServiceCount != kScriptServiceCount) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s was built against other interface tables", name);
        return false;
    }
    const auto* creators = reinterpret_cast<const uint8_t*>(tables->m_ppCreators);
    if (creators < row->m_pStart || creators >= row->m_pEnd) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s keeps its creators outside its data", name);
        return false;
    }
    size_t length = static_cast<size_t>(row->m_pEnd - row->m_pStart);
    if (!s_apSavedData) {
        // The zeroed memory matters: a null entry means that the level has no saved copy yet.
        s_apSavedData = static_cast<uint8_t**>(SDL_calloc(g_lScriptLevels, sizeof *s_apSavedData));
        if (!s_apSavedData) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: no memory for the table of saved data", name);
            return false;
        }
    }
    uint8_t*& saved = s_apSavedData[row - g_aScriptLevels];
    if (!saved) {
        saved = static_cast<uint8_t*>(SDL_malloc(length ? length : 1));
        if (!saved) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: no memory for a copy of its %ld bytes of data",
                         name, static_cast<long>(length));
            return false;
        }
        // Must come before the patches and the adapters, or the copy could keep their writes.
        std::memcpy(saved, row->m_pStart, length);
    } else {
        std::memcpy(row->m_pStart, saved, length);
    }
    ScriptPatchesApply(name, tables, row->m_pStart, row->m_pEnd);
    ScriptLevelCheckRoots(name, tables->m_ppCreators);
    ScriptInstallFunctions(tables->m_ppServices);
    for (uint32_t i = 0; i < tables->m_lInterfaceCount; ++i)
        tables->m_ppImports[i] = g_aScriptInterfaces[i].m_pAdapter;
    // Filled in only on success, so a failed attach leaves *out as it was.
    out->m_pStart = row->m_pStart;
    out->m_lLength = length;
    out->m_ppCreators = tables->m_ppCreators;
    SDL_Log("Scripts: %s as native code, built into the executable", name);
    return true;
}

void ScriptLevelDetach()
{
    PortModScriptsUnloaded();
    ScriptLoadForget();
    ScriptCheckForget();
    ScriptResetHostHandles();
}
