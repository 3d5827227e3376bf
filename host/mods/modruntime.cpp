#include "host/mods/modruntime.h"

#include "host/gpu/highlight.h"
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframe.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modnet.h"
#include "host/mods/modpackage.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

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

void FireWithText(const char* event, const char* text)
{
    lua_pushstring(g_ModLua.m_pState, text);
    FireEvent(event, 1);
}

}  // namespace

void ModRuntimeInit()
{
    if (g_ModLua.m_bInitialised)
        return;
    ModLuaResetRuntime();
    g_ModLua.m_bInitialised = 1;
    g_ModLua.m_bAudioFollowsTimeScale = 1;
    g_ModLua.m_Present.m_fFovScale = 1.0f;
    SDL_strlcpy(g_ModLua.m_Console.m_szDraftTitle, "Custom Contract", sizeof(g_ModLua.m_Console.m_szDraftTitle));
    ModLuaUpdateScales();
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
            if (!mod || !mod->m_szEntry[0])
                continue;
            // The console's environment goes by that name: a mod of that id would share it.
            if (SDL_strcmp(mod->m_szId, "console") == 0) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: the mod 'console' runs no Lua: the console has that name");
                continue;
            }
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
    lua_State* L = g_ModLua.m_pState;
    if (L)
        FireEvent("shutdown", 0);
    ModLuaScriptHookRemove();
    ModLuaGameShutdown();
    PortModHudShutdownGpu();
    ModLuaSoundsStop();
    ModNetClose(nullptr);
    ModLuaModelOverridesClear();
    ModLuaPropsClear();
    ReleaseApiStrings();
    if (L) {
        ModLuaReleaseReplacedScripts(L);
        g_ModLua.m_bSceneKnown = 0;
        lua_close(L);
        g_ModLua.m_pState = nullptr;
    }
    ModLuaGhostsFree();
    ModLuaSetTemplateRef(LUA_NOREF);
    ModLuaResetRuntime();
}

void ModRuntimeFrame()
{
    HighlightClear();
    if (!g_ModLua.m_bInitialised || !g_ModLua.m_pState)
        return;
    if (g_ModLua.m_bReloadRequested) {
        g_ModLua.m_bReloadRequested = 0;
        const uint8_t consoleVisible = g_ModLua.m_bConsoleVisible;
        ModRuntimeReload();
        g_ModLua.m_bConsoleVisible = consoleVisible;
        ModLuaConsoleAdd("[hot-reload] reloaded %d active mod(s)", ModManagerActiveCount());
        if (!g_ModLua.m_pState)
            return;
    }
    ModLuaLevelMissionPendingUnload();
    ModLuaPropsReleaseDeferred();
    if (g_ModLua.m_bModelsChangeDeferred)
        ModLuaModelsChanged();
    ModLuaCostRoll();
    const SModLuaRuntimeTimer timer;
    ModLuaDraw3DClear();
    ModLuaGameFrameBegin();
    if (g_ModLua.m_bAudioFollowsTimeScale)
        ModLuaAudioPitchStep();
    ModLuaFrameKeys();
    char scene[sizeof(g_ModLua.m_szScene)];
    if (ModLuaEngineScene(scene, sizeof(scene)))
        ModLuaSceneFrame(scene);
    else if (g_ModLua.m_bSceneKnown)
        ModRuntimeSceneUnload();
}

void ModRuntimeReload()
{
    SDL_Log("mods: hot-reloading Lua mods...");
    char scene[sizeof(g_ModLua.m_szScene)];
    const bool loaded = ModLuaEngineScene(scene, sizeof(scene));
    ModRuntimeShutdown();
    ModManagerRefresh();
    ModRuntimeInit();
    if (!g_ModLua.m_pState || !loaded)
        return;
    ModLuaSceneKnown(scene);
    FireWithText("hot_reload", g_ModLua.m_szScene);
    FireWithText("scene_loaded", g_ModLua.m_szScene);
}
