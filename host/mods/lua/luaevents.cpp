#include "host/mods/lua/luaevents.h"

#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/ui/modui.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cstdlib>

namespace {

constexpr const char* kSwitchedOff = "[%s] %s switched off after %d errors (hot reload turns it back on)";

// The switched-off line goes to the console and to the log, where the failures were reported.
void ReportSwitchedOff(const char* mod, const char* what)
{
    ModLuaConsoleAdd(kSwitchedOff, mod, what, kModLuaErrorsToSwitchOff);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[mod:%s] %s switched off after %d errors (hot reload turns it back on)", mod,
                what, kModLuaErrorsToSwitchOff);
}

bool RefLive(int32_t ref)
{
    return ref != LUA_NOREF && ref != LUA_REFNIL;
}

void EnterCall()
{
    if (g_ModLua.m_iCallDepth++ == 0) {
        g_ModLua.m_iBudget = kModLuaBudget;
        g_ModLua.m_bLimitReached = 0;
    }
}

void LeaveCall(lua_State* L)
{
    if (--g_ModLua.m_iCallDepth <= 0) {
        g_ModLua.m_iCallDepth = 0;
        g_ModLua.m_bLimitReached = 0;
        if (L)
            lua_sethook(L, InstructionWatchdog, LUA_MASKCOUNT, kModLuaHookInterval);
    }
}

}  // namespace

void InstructionWatchdog(lua_State* L, lua_Debug* ar)
{
    (void)ar;
    const int count = lua_gethookcount(L);
    if (!g_ModLua.m_bLimitReached) {
        g_ModLua.m_iBudget -= count;
        if (g_ModLua.m_iBudget >= 1) {
            if (count != kModLuaHookInterval)
                lua_sethook(L, InstructionWatchdog, LUA_MASKCOUNT, kModLuaHookInterval);
            return;
        }
        g_ModLua.m_bLimitReached = 1;
    }
    ModLuaRaiseLimit(L);
}

namespace {

// From the limit on, the hook runs at every instruction of the thread and of the main thread.
void HookEveryInstruction(lua_State* L)
{
    if (L && lua_gethookcount(L) != 1)
        lua_sethook(L, InstructionWatchdog, LUA_MASKCOUNT, 1);
    // A coroutine that stops returns to its resumer, which must stop at once as well.
    lua_State* main = g_ModLua.m_pState;
    if (main && main != L && lua_gethookcount(main) != 1)
        lua_sethook(main, InstructionWatchdog, LUA_MASKCOUNT, 1);
}

// Takes the steps from the budget; true while some is left.
bool TakeSteps(uint64_t steps)
{
    if (g_ModLua.m_bLimitReached)
        return false;
    if (steps < uint64_t(SDL_max(g_ModLua.m_iBudget, 0))) {
        g_ModLua.m_iBudget -= int32_t(steps);
        return true;
    }
    g_ModLua.m_iBudget = 0;
    g_ModLua.m_bLimitReached = 1;
    return false;
}

}  // namespace

void ModLuaRaiseLimit(lua_State* L)
{
    // Once the limit is reached the error repeats at every instruction, so a pcall inside mod
    // code cannot swallow it; the outermost protected call clears the flag.
    g_ModLua.m_bLimitReached = 1;
    HookEveryInstruction(L);
    // Without a position: the message is the same wherever the limit is met.
    lua_pushfstring(L, "instruction limit exceeded (%d instructions)", kModLuaBudget);
    lua_error(L);
    abort();   // lua_error does not return
}

void ModLuaCharge(lua_State* L, uint64_t steps)
{
    if (g_ModLua.m_iCallDepth > 0 && !TakeSteps(steps))
        ModLuaRaiseLimit(L);
}

void ModLuaChargeQuiet(uint64_t steps)
{
    if (g_ModLua.m_iCallDepth > 0 && !TakeSteps(steps))
        HookEveryInstruction(nullptr);
}

int LuaErrorHandler(lua_State* L)
{
    // Never calls a metamethod of the error value: a looping __tostring would run unbudgeted.
    const int type = lua_type(L, 1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, 1) : lua_typename(L, type);
    luaL_traceback(L, L, text, 1);
    return 1;
}

void ReportLuaError(const char* mod, const char* what, const char* message)
{
    if (!mod || !mod[0])
        mod = "lua";
    if (!what)
        what = "call";
    if (!message)
        message = "error";
    if (SModLuaEnv* env = FindModRecord(mod))
        ++env->m_iErrors;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[mod:%s] %s: %.*s", mod, what, kModLuaLogText, message);
    size_t length = 0;
    while (message[length] && message[length] != '\n' && length < 199)
        ++length;
    ModLuaConsoleAdd("[%s] %s: %.*s", mod, what, int(length), message);
}

void LuaCallBegin()
{
    EnterCall();
}

void LuaCallEnd()
{
    LeaveCall(g_ModLua.m_pState);
}

bool ProtectedCall(lua_State* L, int argumentCount, int resultCount, const char* mod, const char* what)
{
    char savedMod[sizeof(g_ModLua.m_szCurrentMod)];
    SDL_memcpy(savedMod, g_ModLua.m_szCurrentMod, sizeof(savedMod));
    const int32_t savedEnv = g_ModLua.m_iCurrentEnv;
    if (mod) {
        SDL_strlcpy(g_ModLua.m_szCurrentMod, mod, sizeof(g_ModLua.m_szCurrentMod));
        g_ModLua.m_iCurrentEnv = ModLuaFindModIndex(mod);
    }
    const int function = lua_gettop(L) - argumentCount;
    lua_pushcfunction(L, LuaErrorHandler);
    lua_insert(L, function);
    ModLuaProfileEnter(g_ModLua.m_iCurrentEnv, what);
    EnterCall();
    const int status = lua_pcall(L, argumentCount, resultCount, function);
    LeaveCall(L);
    ModLuaProfileLeave();
    lua_remove(L, function);
    if (status != LUA_OK) {
        const char* message = status == LUA_ERRMEM ? "not enough memory" : lua_tostring(L, -1);
        ReportLuaError(g_ModLua.m_szCurrentMod, what, message);
        lua_pop(L, 1);
    }
    // A call that ran out of memory leaves its garbage, and the collector may not be able to
    // collect in an emergency for the next call: it is collected here, outside any call.
    if (status == LUA_ERRMEM && g_ModLua.m_iCallDepth == 0)
        lua_gc(L, LUA_GCCOLLECT);
    SDL_memcpy(g_ModLua.m_szCurrentMod, savedMod, sizeof(savedMod));
    g_ModLua.m_iCurrentEnv = savedEnv;
    return status == LUA_OK;
}

int LuaKvnOn(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    if (g_ModLua.m_iListenerCount >= kModLuaMaxListeners)
        return luaL_error(L, "too many event listeners (limit %d)", kModLuaMaxListeners);
    SModLuaListener& listener = g_ModLua.m_aListeners[g_ModLua.m_iListenerCount];
    SDL_zero(listener);
    SDL_strlcpy(listener.m_szEvent, name, sizeof(listener.m_szEvent));
    SDL_strlcpy(listener.m_szMod, g_ModLua.m_szCurrentMod, sizeof(listener.m_szMod));
    lua_pushvalue(L, 2);
    listener.m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
    listener.m_bLevelMission = g_ModLua.m_bLevelMission;
    ++g_ModLua.m_iListenerCount;
    return 0;
}

void FireEvent(const char* name, int argumentCount)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L || !name)
        return;
    const int first = lua_gettop(L) - argumentCount + 1;
    for (int i = 0; i < g_ModLua.m_iListenerCount; ++i) {
        SModLuaListener& listener = g_ModLua.m_aListeners[i];
        if (SDL_strcmp(listener.m_szEvent, name) != 0 || !RefLive(listener.m_iRef))
            continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, listener.m_iRef);
        for (int a = 0; a < argumentCount; ++a)
            lua_pushvalue(L, first + a);
        const uint8_t savedFlag = g_ModLua.m_bLevelMission;
        g_ModLua.m_bLevelMission = listener.m_bLevelMission;
        char mod[sizeof(listener.m_szMod)];
        SDL_memcpy(mod, listener.m_szMod, sizeof(mod));
        const int32_t uiDepth = g_ModLua.m_Ui.m_iDepth;
        const bool ok = ProtectedCall(L, argumentCount, 0, mod, name);
        // Whatever the listener left open in a UI frame is closed before the next one runs.
        if (g_ModLua.m_Ui.m_bFrameOpen)
            ModUiScopeUnwind(uiDepth);
        g_ModLua.m_bLevelMission = savedFlag;
        // The listener table may not move, but the record is read afresh after the call.
        SModLuaListener& after = g_ModLua.m_aListeners[i];
        if (!ok && ++after.m_iErrors >= kModLuaErrorsToSwitchOff) {
            luaL_unref(L, LUA_REGISTRYINDEX, after.m_iRef);
            after.m_iRef = LUA_NOREF;
            ReportSwitchedOff(after.m_szMod, after.m_szEvent);
        }
    }
    lua_pop(L, argumentCount);
}

void StoreCallback(lua_State* L, int index, SLuaCallback* callback)
{
    lua_pushvalue(L, index);
    callback->m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
    SDL_strlcpy(callback->m_szMod, g_ModLua.m_szCurrentMod, sizeof(callback->m_szMod));
    callback->m_iErrors = 0;
    callback->m_bLevelMission = g_ModLua.m_bLevelMission;
}

bool PushCallback(lua_State* L, const SLuaCallback* callback)
{
    if (!L || !callback || !RefLive(callback->m_iRef))
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, callback->m_iRef);
    return true;
}

void ReleaseCallback(lua_State* L, SLuaCallback* callback)
{
    if (!callback)
        return;
    if (L && RefLive(callback->m_iRef))
        luaL_unref(L, LUA_REGISTRYINDEX, callback->m_iRef);
    callback->m_iRef = LUA_NOREF;
}

bool CallCallback(lua_State* L, SLuaCallback* callback, int argumentCount, int resultCount, const char* what)
{
    const uint8_t savedFlag = g_ModLua.m_bLevelMission;
    g_ModLua.m_bLevelMission = callback->m_bLevelMission;
    char mod[sizeof(callback->m_szMod)];
    SDL_memcpy(mod, callback->m_szMod, sizeof(mod));
    const bool ok = ProtectedCall(L, argumentCount, resultCount, mod, what);
    g_ModLua.m_bLevelMission = savedFlag;
    if (!ok && ++callback->m_iErrors >= kModLuaErrorsToSwitchOff) {
        ReleaseCallback(L, callback);
        ReportSwitchedOff(callback->m_szMod, what ? what : "callback");
    }
    return ok;
}
