#include "engine/script/scriptmodules.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptpatches.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "engine/script/scripttestmodule2.h"
#include "host/mods/modscripts.h"
#include "scripts/library/kvlibmodule.h"
#include "scripts/missions/hideout/hideoutmodule.h"
#include "scripts/missions/m00/m00module.h"
#include "scripts/missions/missiontestmodule.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

KVN_SCRIPT_SECTION_BOUNDS(KVTEST);
KVN_SCRIPT_SECTION_BOUNDS(KVTEST2);
KVN_SCRIPT_SECTION_BOUNDS(KVLIB);
KVN_SCRIPT_SECTION_BOUNDS(KVLIB2);
KVN_SCRIPT_SECTION_BOUNDS(HIDEOUT);
KVN_SCRIPT_SECTION_BOUNDS(M00);
KVN_SCRIPT_SECTION_BOUNDS(KVMISSION);

// The game's level modules (HIDEOUT, M00-M06, M08-M13) join this table as they are built; their
// heap budget is the host's for the level (doubled at attach).
const SScriptLevelRow g_aScriptLevels[] = {
    {"HIDEOUT", &Hideout::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(HIDEOUT), KVN_SCRIPT_SECTION_STOP(HIDEOUT), 0},
    {"M00", &M00::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M00), KVN_SCRIPT_SECTION_STOP(M00), 0},
    {"KVTEST", &KvTest::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVTEST), KVN_SCRIPT_SECTION_STOP(KVTEST), 65536},
    {"KVTEST2", &KvTest2::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVTEST2), KVN_SCRIPT_SECTION_STOP(KVTEST2),
     16384},
    // KVLIB plays kit scenes of twenty characters of the base-function class, saved and restored
    // in the run: the restore holds the fresh scene's blocks and the saved ones at once.
    {"KVLIB", &KvLib::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVLIB), KVN_SCRIPT_SECTION_STOP(KVLIB), 65536},
    {"KVLIB2", &KvLib::KelvaneScriptLibrary2, KVN_SCRIPT_SECTION_START(KVLIB2), KVN_SCRIPT_SECTION_STOP(KVLIB2), 16384},
    // KVMISSION: a level class over the library's level control, for the level classes' rules.
    {"KVMISSION", &KvMission::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVMISSION),
     KVN_SCRIPT_SECTION_STOP(KVMISSION), 16384},
};
const uint32_t g_lScriptLevels = sizeof g_aScriptLevels / sizeof g_aScriptLevels[0];

namespace {

// Each level's data as it stood before its first attach (SDL's heap, kept for the process).
uint8_t* s_apSavedData[sizeof g_aScriptLevels / sizeof g_aScriptLevels[0]];

}  // namespace

void ScriptLevelBaseName(const char* path, char (&name)[32])
{
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            base = p + 1;
    }
    size_t n = 0;
    for (; n < sizeof name - 1 && base[n] && base[n] != '.' && base[n] != ';'; ++n)
        name[n] = static_cast<char>(SDL_toupper(static_cast<unsigned char>(base[n])));
    name[n] = '\0';
}

const SScriptLevelRow* ScriptLevelFind(const char* path)
{
    char name[32];
    ScriptLevelBaseName(path, name);
    for (uint32_t i = 0; i < g_lScriptLevels; ++i) {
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
    uint8_t*& saved = s_apSavedData[row - g_aScriptLevels];
    if (!saved) {
        saved = static_cast<uint8_t*>(SDL_malloc(length ? length : 1));
        if (!saved) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: no memory for a copy of its %ld bytes of data",
                         name, static_cast<long>(length));
            return false;
        }
        std::memcpy(saved, row->m_pStart, length);
    } else {
        std::memcpy(row->m_pStart, saved, length);
    }
    ScriptPatchesApply(name, tables, row->m_pStart, row->m_pEnd);
    ScriptLevelCheckRoots(name, tables->m_ppCreators);
    ScriptInstallFunctions(tables->m_ppServices);
    for (uint32_t i = 0; i < tables->m_lInterfaceCount; ++i)
        tables->m_ppImports[i] = g_aScriptInterfaces[i].m_pAdapter;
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
