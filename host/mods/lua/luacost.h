// What the mods' Lua code costs: cost frames per environment and named entry, the runtime's own
// time, and the roll of the counters into the 120-frame histories.
#pragma once

#include <cstdint>

// Opens a cost frame for the environment (-1 for none) under `name` (null counts as "call").
void ModLuaProfileEnter(int environmentIndex, const char* name);
void ModLuaProfileLeave();
// Once per frame: this frame's counters into the histories, then back to zero.
void ModLuaCostRoll();

// Charges the time of its scope, less the Lua time charged meanwhile, to the runtime itself.
struct SModLuaRuntimeTimer {
    SModLuaRuntimeTimer();
    ~SModLuaRuntimeTimer();
    SModLuaRuntimeTimer(const SModLuaRuntimeTimer&) = delete;
    SModLuaRuntimeTimer& operator=(const SModLuaRuntimeTimer&) = delete;

    uint64_t m_uStart;
    uint64_t m_uLuaStart;
};
