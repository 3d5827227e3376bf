// Any text as a mod's Lua source in a fresh environment of the full sandbox, run by a protected
// call: runaway code meets the instruction limit and a 64 MiB heap limit, and nothing escapes.
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_log.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    g_uModLuaHeapLimit = 64ull << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModLuaResetRuntime();
    lua_State* L = ModLuaCreateSandbox();
    if (!L)
        abort();
    SModLuaEnv* env = CreateModEnvironment(L, "fuzz");
    if (!env)
        abort();
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    if (LoadModChunk(L, reinterpret_cast<const char*>(data), size, "=fuzz", -1)) {
        lua_remove(L, -2);
        ProtectedCall(L, 0, 0, "fuzz", "load");
    } else {
        lua_pop(L, 2);
    }
    if (lua_gettop(L) != 0 || g_ModLua.m_iCallDepth != 0)
        abort();
    ModLuaReleaseReplacedScripts(L);
    lua_close(L);
    // Ghost paths and the recording buffer live outside the Lua heap.
    ModLuaGhostsFree();
    if (g_ModLua.m_uHeapTotal != 0)
        abort();
    // The script bridge's strings and its dispatcher hook outlive the state until shutdown.
    ReleaseApiStrings();
    ModLuaScriptHookRemove();
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
    return 0;
}
