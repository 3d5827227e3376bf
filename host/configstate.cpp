// The configuration's shared state and the table of version overrides.
#include "host/configstate.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Holds the single configuration state object and hands out pointers into it, so callers read and
// change the shared data in place.
SConfigState s_ConfigState;

}  // namespace

SConfigState* ConfigState()
{
    return &s_ConfigState;
}

SVersionOverride* ConfigVersionOverride(const char* versionKey, bool append)
{
    SConfigState* c = &s_ConfigState;
    for (int i = 0; i < c->m_lVersionOverrideCount; ++i) {
        // Keys are matched by address, not by text: an equal name held in another buffer would not
        // be found and would get a second entry.
        if (c->m_aVersionOverrides[i].m_pszKey == versionKey)
            return &c->m_aVersionOverrides[i];
    }
    if (!append || c->m_lVersionOverrideCount >= kVersionKeyCount)
        return nullptr;
    SVersionOverride* entry = &c->m_aVersionOverrides[c->m_lVersionOverrideCount++];
    SDL_zerop(entry);
    entry->m_pszKey = versionKey;
    return entry;
}

SModJson* ConfigNewModsJson()
{
    SModJson* mods = ModJsonNewObject();
    if (!mods)
        return nullptr;
    SModJson* parts[4] = {ModJsonNewString(""), ModJsonNewArray(), ModJsonNewArray(), ModJsonNewObject()};
    const char* names[4] = {"active_gamemode", "order", "enabled", "configs"};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        if (ok && parts[i] && ModJsonObjectSet(mods, names[i], parts[i]))
            continue;
        // Once one part fails, the later ones are freed here instead of attached; parts already
        // attached go with the object below.
        ok = false;
        ModJsonFree(parts[i]);
    }
    if (!ok) {
        ModJsonFree(mods);
        return nullptr;
    }
    return mods;
}

void ConfigClearState()
{
    SConfigState* c = &s_ConfigState;
    ModJsonFree(c->m_pModsJson);
    ModJsonFree(c->m_pPreOverrideModsJson);
    // The registered builder outlives the wipe; both mods objects are freed first because zeroing
    // loses their pointers.
    const FnBuildModsJson builder = c->m_fnBuildMods;
    SDL_zerop(c);
    c->m_fnBuildMods = builder;
}
