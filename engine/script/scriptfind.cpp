// ScriptFindInterface: the mod system's lookup of a native by name.
#include "engine/script/scriptcall.h"

#include <SDL3/SDL_stdinc.h>

const ScriptInterface* ScriptFindInterface(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (SDL_strcasecmp(g_aScriptInterfaces[i].m_pName, name) == 0)
            return &g_aScriptInterfaces[i];
    }
    return nullptr;
}
