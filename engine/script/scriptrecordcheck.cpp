// The module record checks: a record is inside the module's data and outside every class's
// statics; a function's code lies outside the data; a state's parents descend to a root.
#include "engine/script/scriptrecordcheck.h"

#include "engine/script/scriptengine.h"

#include <cstddef>

bool ScriptIsModuleRecord(const void* p, uint32_t bytes, uint32_t alignment)
{
    const uint8_t* base = ScriptEngine::GetScriptBaseAddress();
    const auto* at = static_cast<const uint8_t*>(p);
    // The offset is widened to 64 bits before bytes is added, so the sum cannot wrap past the size
    // check. Alignment is measured from the module's base, and a null p fails as lying below it.
    if (!base || at < base || static_cast<uint64_t>(at - base) + bytes > ScriptEngine::GetScriptSize() ||
        (at - base) % alignment != 0)
        return false;
    _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
    bool outside = true;
    // Starts at the second entry because the list opens with a word that is no class.
    for (_SCRIPTCREATOR** c = creators ? creators + 1 : nullptr; outside && c && *c; ++c) {
        ScriptForEachStaticRow(*c, [&](const uint8_t* data, uint32_t size) {
            // Half-open ranges: a static at 100 to 108 leaves a record at 108 alone, but overlaps
            // one at 96 to 120, which ends both loops.
            outside = !(at < data + size && data < at + bytes);
            return outside;
        });
    }
    return outside;
}

bool ScriptIsModuleFunction(const _FUNCTIONCONTROLLER* function)
{
    // Must come first, as the fields read below are only known to lie inside the module once it
    // passes.
    if (!ScriptIsModuleRecord(function, sizeof(_FUNCTIONCONTROLLER)))
        return false;
    const void* code = reinterpret_cast<const void*>(function->m_pfnCode);
    return code && !ScriptEngine::IsScriptCode(code) && ScriptImageBase(code) != 0 &&
           function->m_nFrameSize >= sizeof(ScriptFrame) && function->m_lReserved == 0 &&
           (!function->m_pPointerMap || ScriptIsModuleRecord(function->m_pPointerMap, 2, 2));
}

bool ScriptIsModuleState(const _STATECONTROLLER* state)
{
    // A state of depth 3 passes at the third step, by way of parents of depth 2 and 1. Chains that
    // take more than 256 steps are refused.
    for (int steps = 0; steps < 256; ++steps) {
        if (!ScriptIsModuleRecord(state, sizeof(_STATECONTROLLER)) || !ScriptIsModuleFunction(state->m_pRun) ||
            (state->m_pEnter && !ScriptIsModuleFunction(state->m_pEnter)) ||
            (state->m_pExit && !ScriptIsModuleFunction(state->m_pExit)))
            return false;
        if (state->m_nDepth <= 1)
            return true;
        const _STATECONTROLLER* parent = state->m_pParent;
        if (!parent || !ScriptIsModuleRecord(parent, sizeof(_STATECONTROLLER)) || parent->m_nDepth + 1 != state->m_nDepth)
            return false;
        state = parent;
    }
    return false;
}
