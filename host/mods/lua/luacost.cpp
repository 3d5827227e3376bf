/*
 * Times Lua code with one shared clock: m_uLastCounter holds the moment of the last enter or
 * leave, and both charge the ticks since then to the frame on top before they change the depth, so
 * they must come in pairs. The ticks gather in g_ModLua until the roll turns them into
 * milliseconds. The runtime timer reads the same Lua total to keep it out of its own time.
 */
#include "host/mods/lua/luacost.h"

#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

int EntryIndex(SModLuaEnv& env, const char* name)
{
    // Compares one character less than the field holds, so a name cut short when it was stored is
    // found again by its full form.
    for (int i = 0; i < env.m_iEntryCount; ++i) {
        if (SDL_strncmp(env.m_aEntries[i].m_szName, name, sizeof(env.m_aEntries[i].m_szName) - 1) == 0)
            return i;
    }
    if (env.m_iEntryCount < kModLuaCostEntries) {
        SModLuaProfileEntry& entry = env.m_aEntries[env.m_iEntryCount++];
        SDL_strlcpy(entry.m_szName, name, sizeof(entry.m_szName));
        return env.m_iEntryCount - 1;
    }
    // With every entry in use the last one takes the name "other" and every further name.
    SDL_strlcpy(env.m_aEntries[kModLuaCostEntries - 1].m_szName, "other", sizeof(env.m_aEntries[0].m_szName));
    return kModLuaCostEntries - 1;
}

// A frame gets only the time it was on top: with an outer call from 0 to 60 and an inner one from
// 30 to 50, the outer gets 30 + 10 and the inner 20.
void ChargeSinceLast(uint64_t now)
{
    if (g_ModLua.m_iProfileDepth <= 0)
        return;
    const uint64_t ticks = now - g_ModLua.m_uLastCounter;
    g_ModLua.m_uLuaTicks += ticks;
    // The depth counts calls beyond the stored frames too, so that leaves still match enters;
    // their time goes to the last stored frame.
    const int top = SDL_min(g_ModLua.m_iProfileDepth, kModLuaProfileDepth) - 1;
    const SModLuaProfileFrame& frame = g_ModLua.m_aProfile[top];
    if (frame.m_iEnv >= 0 && frame.m_iEnv < g_ModLua.m_iEnvCount) {
        SModLuaEnv& env = g_ModLua.m_aEnvs[frame.m_iEnv];
        env.m_uTicks += ticks;
        if (frame.m_iEntry >= 0)
            env.m_aEntries[frame.m_iEntry].m_uTicks += ticks;
    }
}

}  // namespace

void ModLuaProfileEnter(int environmentIndex, const char* name)
{
    const uint64_t now = SDL_GetPerformanceCounter();
    ChargeSinceLast(now);
    if (!name)
        name = "call";
    const bool env = environmentIndex >= 0 && environmentIndex < g_ModLua.m_iEnvCount;
    if (g_ModLua.m_iProfileDepth < kModLuaProfileDepth) {
        SModLuaProfileFrame& frame = g_ModLua.m_aProfile[g_ModLua.m_iProfileDepth];
        frame.m_iEnv = env ? environmentIndex : -1;
        frame.m_iEntry = env ? EntryIndex(g_ModLua.m_aEnvs[environmentIndex], name) : -1;
    }
    ++g_ModLua.m_iProfileDepth;
    if (env)
        ++g_ModLua.m_aEnvs[environmentIndex].m_iCalls;
    g_ModLua.m_uLastCounter = now;
}

void ModLuaProfileLeave()
{
    const uint64_t now = SDL_GetPerformanceCounter();
    ChargeSinceLast(now);
    if (g_ModLua.m_iProfileDepth > 0)
        --g_ModLua.m_iProfileDepth;
    g_ModLua.m_uLastCounter = now;
}

void ModLuaCostRoll()
{
    const double toMs = 1000.0 / double(SDL_GetPerformanceFrequency());
    const int slot = g_ModLua.m_iHistoryIndex;
    for (int e = 0; e < g_ModLua.m_iEnvCount; ++e) {
        SModLuaEnv& env = g_ModLua.m_aEnvs[e];
        env.m_afMsHistory[slot] = float(double(env.m_uTicks) * toMs);
        env.m_aiCallsHistory[slot] = env.m_iCalls;
        for (int i = 0; i < env.m_iEntryCount; ++i) {
            SModLuaProfileEntry& entry = env.m_aEntries[i];
            // A moving average: an entry at 0 that costs 2 ms in one frame shows 0.1 ms, and 0.095
            // ms after an idle one.
            entry.m_fMs = entry.m_fMs * 0.95f + float(double(entry.m_uTicks) * toMs) * 0.05f;
            entry.m_uTicks = 0;
        }
        env.m_uTicks = 0;
        env.m_iCalls = 0;
    }
    g_ModLua.m_afRuntimeMs[slot] = float(double(g_ModLua.m_uRuntimeTicks) * toMs);
    g_ModLua.m_uRuntimeTicks = 0;
    g_ModLua.m_uLuaTicks = 0;
    g_ModLua.m_iHistoryIndex = (slot + 1) % kModLuaHistory;
}

SModLuaRuntimeTimer::SModLuaRuntimeTimer() : m_uStart(SDL_GetPerformanceCounter()), m_uLuaStart(g_ModLua.m_uLuaTicks) {}

SModLuaRuntimeTimer::~SModLuaRuntimeTimer()
{
    const uint64_t elapsed = SDL_GetPerformanceCounter() - m_uStart;
    const uint64_t lua = g_ModLua.m_uLuaTicks - m_uLuaStart;
    // A roll within the scope zeroes m_uLuaTicks, so the unsigned difference can wrap to a huge
    // value; nothing is charged then.
    if (lua <= elapsed)
        g_ModLua.m_uRuntimeTicks += elapsed - lua;
}
