// Applying a module's patch rows, the set switch, the patch notes and the absent placeholder.
#include "engine/script/scriptpatches.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/fataltrap.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdarg>
#include <cstring>

namespace {

// Caps the count a module gives, so the size in the table check stays at 64 * 72 = 4608 bytes or
// less and cannot wrap.
constexpr uint32_t kMaxPatchRows = 64;
// -1 until the first note reads the switch, then 0 or 1.
int s_iTracePatches = -1;

// True when all the bytes lie in [start, end). The position is tested first, because end - q would
// turn into a huge size for a q past the end.
bool Inside(const void* p, size_t bytes, const uint8_t* start, const uint8_t* end)
{
    const auto* q = static_cast<const uint8_t*>(p);
    return q >= start && q < end && static_cast<size_t>(end - q) >= bytes;
}

// The slot a row writes, or null when the row names nothing in the data.
void** PatchSlot(const SScriptPatchRow& row, const uint8_t* start, const uint8_t* end)
{
    void** slot = nullptr;
    if (row.m_lKind == 1 && Inside(row.m_pTarget, sizeof(_SCRIPTCREATOR), start, end)) {
        slot = reinterpret_cast<void**>(&static_cast<_SCRIPTCREATOR*>(row.m_pTarget)->m_pfnProcessMessage);
    } else if (row.m_lKind == 2 && Inside(row.m_pTarget, sizeof(_SCRIPTCREATOR), start, end)) {
        const _STATECONTROLLER* root = static_cast<_SCRIPTCREATOR*>(row.m_pTarget)->m_pRootState;
        if (!root || !Inside(root, sizeof *root, start, end) || !root->m_ppFunctions ||
            !Inside(root->m_ppFunctions, 8, start, end))
            return nullptr;
        // The test at the end of the function catches an index that leads out of the data: entry
        // 65 lies 520 bytes past the table's start.
        slot = reinterpret_cast<void**>(root->m_ppFunctions + row.m_lIndex);
    } else if (row.m_lKind == 3 && Inside(row.m_pTarget, sizeof(_FUNCTIONCONTROLLER), start, end)) {
        slot = reinterpret_cast<void**>(&static_cast<_FUNCTIONCONTROLLER*>(row.m_pTarget)->m_pfnCode);
    }
    // A kind other than 1 to 3 leaves the slot null and ends here as well.
    return slot && Inside(slot, sizeof *slot, start, end) ? slot : nullptr;
}

}  // namespace

uint32_t ScriptPatchSets()
{
    SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcScripts ? 1u : 0u;
}

// Rows are handled one by one in table order: a row that fails a test is logged and skipped, and
// the rows after it still get their turn.
void ScriptPatchesApply(const char* level, ScriptLibraryTables* tables, uint8_t* start, uint8_t* end)
{
    const uint32_t sets = ScriptPatchSets();
    if (!tables || !tables->m_pPatches || sets == 0)
        return;
    const uint64_t count = tables->m_lPatchCount < kMaxPatchRows ? tables->m_lPatchCount : kMaxPatchRows;
    auto* rows = static_cast<SScriptPatchRow*>(tables->m_pPatches);
    if (!Inside(rows, count * sizeof(SScriptPatchRow), start, end)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: its patch table lies outside its data", level);
        return;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const SScriptPatchRow& row = rows[i];
        // Rows meant for elsewhere are passed over without a log line: at level "M03" a row for
        // "M02" is skipped, while a null level fits everywhere.
        if (!(row.m_lSets & sets) || (row.m_pLevel && std::strcmp(row.m_pLevel, level) != 0))
            continue;
        const char* name = row.m_pName ? row.m_pName : "?";
        void** slot = Inside(row.m_pTarget, 1, start, end) ? PatchSlot(row, start, end) : nullptr;
        if (!slot || (row.m_ppKeep && !Inside(row.m_ppKeep, sizeof(void*), start, end))) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: the patch %s names nothing in the level's script data",
                         level, name);
            continue;
        }
        // Tested before any write, so a mismatch changes neither the slot nor the kept value. A
        // row without an expected value replaces whatever it finds.
        if (row.m_pExpected && *slot != row.m_pExpected) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: the patch %s finds another function than the PS2's",
                         level, name);
            continue;
        }
        // Must come before the overwrite, after which the slot no longer holds the old value.
        if (row.m_ppKeep)
            *row.m_ppKeep = *slot;
        *slot = row.m_pReplacement;
        SDL_Log("Scripts: %s: %s patch: %s", level, row.m_lSets == 1 ? "pc_scripts" : "?", name);
    }
}

void ScriptPatchNote(const _ScriptState* state, const char* format, ...)
{
    if (s_iTracePatches < 0)
        s_iTracePatches = EnvSwitchValue("KELVANE_TRACE_SCRIPT_PATCHES") ? 1 : 0;
    if (!s_iTracePatches)
        return;
    // Longer text is cut to 255 characters plus the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const char* name = state && state->m_pClass && state->m_pClass->m_pName ? state->m_pClass->m_pName : "?";
    SDL_Log("Scripts: patch in %s (%x): %s", name, state ? state->m_rGeom : 0u, text);
}

void ScriptPatchNotesResetForTests()
{
    EnvSwitchForget();
    // Marks the answer as unread, so the next note asks for the switch again.
    s_iTracePatches = -1;
}

void KelvaneScriptAbsent()
{
    ZFatalTrap("Scripts: a patch placeholder was called: the module lacks the class it stands for");
}
