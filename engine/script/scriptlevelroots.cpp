/*
 * Walks a module's class table, logs each root state or function table that breaks the expected
 * shape, and counts the faults without changing any data.
 */
#include "engine/script/scriptmodules.h"

#include "engine/script/scriptrecords.h"

#include <SDL3/SDL_log.h>

int ScriptLevelCheckRoots(const char* module, _SCRIPTCREATOR* const* creators)
{
    int faults = 0;
    // Starts at entry 1, so entry 0 is passed over; a null table or a null entry ends the walk.
    for (_SCRIPTCREATOR* const* c = creators ? creators + 1 : nullptr; c && *c; ++c) {
        const _STATECONTROLLER* root = (*c)->m_pRootState;
        if (!root)
            continue;
        const char* name = (*c)->m_pName ? (*c)->m_pName : "-";
        // A root below depth 1, or with an enter or exit, would rerun on changes across the classes.
        if (root->m_nDepth != 1 || root->m_pEnter || root->m_pExit) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Scripts: %s: class %s's root state is not at depth 1 without enter and exit", module, name);
            ++faults;
        }
        // Independent of the test above, so one class can add 2 to the count.
        if (root->m_ppFunctions && !root->m_lFunctionCount) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Scripts: %s: class %s's function table records no length", module, name);
            ++faults;
        }
    }
    return faults;
}
