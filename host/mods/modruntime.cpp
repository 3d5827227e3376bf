#include "host/mods/modruntime.h"

#include "host/gpu/highlight.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

// Mods never scale the game time yet, and the silhouette highlights they would set each frame
// are only cleared.

namespace {

void LoadEntryScript(lua_State* L, const SModInfo* mod)
{
    SModLuaEnv* env = CreateModEnvironment(L, mod->m_szId);
    if (!env)
        return;
    size_t size = 0;
    uint8_t* text = mod->m_pPackage ? ModPackageReadFile(mod->m_pPackage, mod->m_szEntry, &size) : nullptr;
    if (!text) {
        ReportLuaError(mod->m_szId, "load", "the entry script is missing");
        return;
    }
    char chunkName[256];
    SDL_snprintf(chunkName, sizeof(chunkName), "@%s/%s", mod->m_szId, mod->m_szEntry);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    const bool loaded = LoadModChunk(L, reinterpret_cast<const char*>(text), size, chunkName, -1);
    SDL_free(text);
    lua_remove(L, -2);
    if (!loaded) {
        ReportLuaError(mod->m_szId, "load", lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    if (ProtectedCall(L, 0, 0, mod->m_szId, "load"))
        SDL_Log("mods: loaded Lua mod '%s' (%s)%s", mod->m_szName, mod->m_szId,
                ModPackageIsArchive(mod->m_pPackage) ? " [zip]" : " [folder]");
}

}  // namespace

void ModRuntimeInit()
{
    if (g_ModLua.m_bInitialised)
        return;
    ModLuaResetRuntime();
    g_ModLua.m_bInitialised = 1;
    if (ModManagerSafeMode() && ModManagerActiveCount() == 0)
        return;
    lua_State* L = ModLuaCreateSandbox();
    if (!L) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: failed to create the Lua state");
        return;
    }
    if (ModManagerActiveCount() > 0) {
        for (int i = 0; i < ModManagerActiveOrderCount(); ++i) {
            const SModInfo* mod = ModManagerActiveOrderGet(i);
            if (mod && mod->m_szEntry[0])
                LoadEntryScript(L, mod);
        }
    }
    FireEvent("init", 0);
}

void ModRuntimeShutdown()
{
    HighlightClear();
    if (!g_ModLua.m_bInitialised)
        return;
    FireEvent("shutdown", 0);
    if (g_ModLua.m_pState)
        lua_close(g_ModLua.m_pState);
    ModLuaResetRuntime();
    ModLuaSetTemplateRef(LUA_NOREF);
}

void ModRuntimeFrame()
{
    HighlightClear();
}

void ModRuntimeReload() {}

float PortModTimeScale()
{
    return 1.0f;
}
