/*
 * Gives each mod its own global table, copied from one template held in the Lua registry, and
 * replaces the functions in it that must know their owner. The record in g_ModLua.m_aEnvs keeps
 * two registry references, one to the environment and one to the cache of required modules.
 * require finds that record by the id bound to it, reads the module from the mod's package, loads
 * it into the same environment and caches its result. The template must be set before the first
 * environment is created.
 */
#include "host/mods/lua/luaenv.h"

#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframe.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/luastorage.h"
#include "host/mods/modmanager.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

int s_lTemplateRef = LUA_NOREF;

const luaL_Reg s_aKvnFunctions[] = {
    {"log", LuaKvnLog},
    {"warn", LuaKvnWarn},
    {"on", LuaKvnOn},
    {"reload", LuaHotReload},
    {nullptr, nullptr},
};

const SModInfo* ActiveModWithPackage(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (mod && !mod->m_bErrorEntry && SDL_strcmp(mod->m_szId, id) == 0 && mod->m_pPackage &&
            ModManagerIsModActive(mod))
            return mod;
    }
    return nullptr;
}

// Binds the mod's id to the function as its upvalue, so it knows its owner whichever mod is
// running. `table` must be an absolute index, as the pushes here shift relative ones.
void SetUpvalueFunction(lua_State* L, int table, const char* name, lua_CFunction function, const char* upvalue)
{
    lua_pushstring(L, upvalue);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, table, name);
}

}  // namespace

int ModLuaTemplateRef()
{
    return s_lTemplateRef;
}

void ModLuaSetTemplateRef(int ref)
{
    s_lTemplateRef = ref;
}

void CopyTable(lua_State* L, int depth)
{
    luaL_checkstack(L, 6, "copying the mod environment");
    const int source = lua_gettop(L);
    lua_newtable(L);
    const int copy = source + 1;
    lua_pushnil(L);
    while (lua_next(L, source)) {
        if (depth > 0 && lua_type(L, -1) == LUA_TTABLE && !lua_rawequal(L, -1, source)) {
            CopyTable(L, depth - 1);
            lua_remove(L, -2);
        }
        // Doubles the key below the value: lua_rawset takes one key and the value, and lua_next
        // needs the other key to go on.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, copy);
    }
    if (lua_getmetatable(L, source))
        lua_setmetatable(L, copy);
}

SModLuaEnv* FindModRecord(const char* id)
{
    const int index = ModLuaFindModIndex(id);
    return index >= 0 ? &g_ModLua.m_aEnvs[index] : nullptr;
}

int ModLuaFindModIndex(const char* id)
{
    if (!id)
        return -1;
    for (int i = 0; i < g_ModLua.m_iEnvCount; ++i) {
        if (SDL_strcmp(g_ModLua.m_aEnvs[i].m_szId, id) == 0)
            return i;
    }
    return -1;
}

SModLuaEnv* CreateModEnvironment(lua_State* L, const char* id)
{
    if (!L || !id)
        return nullptr;
    if (SModLuaEnv* existing = FindModRecord(id))
        return existing;
    if (g_ModLua.m_iEnvCount >= kModLuaMaxEnvs)
        return nullptr;
    SModLuaEnv* env = &g_ModLua.m_aEnvs[g_ModLua.m_iEnvCount];
    // Zero is no empty value for the scales, which would stop or freeze things at 0, nor for the
    // references, whose empty value is LUA_NOREF; these are set one by one below.
    SDL_zerop(env);
    SDL_strlcpy(env->m_szId, id, sizeof(env->m_szId));
    env->m_fTimeScale = 1.0f;
    env->m_bTimeScaleFlag = 1;
    env->m_fLookScale = 1.0f;
    env->m_iEnvironment = LUA_NOREF;
    env->m_iModules = LUA_NOREF;
    ++g_ModLua.m_iEnvCount;

    lua_rawgeti(L, LUA_REGISTRYINDEX, s_lTemplateRef);
    CopyTable(L, 2);
    lua_remove(L, -2);
    const int copy = lua_gettop(L);
    lua_pushvalue(L, copy);
    // CopyTable leaves a self-reference pointing at the template; without this, a mod writing
    // through _G would change the globals that later environments are copied from.
    lua_setfield(L, copy, "_G");
    lua_pushvalue(L, copy);
    lua_pushcclosure(L, LuaSafeLoad, 1);
    lua_setfield(L, copy, "load");
    SetUpvalueFunction(L, copy, "require", LuaSandboxedRequire, env->m_szId);
    SetUpvalueFunction(L, copy, "print", LuaModPrint, env->m_szId);
    // A generator of its own: one mod's randomseed leaves another's numbers unpredictable.
    if (lua_getfield(L, copy, "math") == LUA_TTABLE) {
        lua_pushcfunction(L, luaopen_math);
        lua_call(L, 0, 1);
        // Both functions come from the same luaopen_math call because they share one generator
        // state; the rest of the copied math table stays as it is.
        lua_getfield(L, -1, "random");
        lua_setfield(L, -3, "random");
        lua_getfield(L, -1, "randomseed");
        lua_setfield(L, -3, "randomseed");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, copy, "kvn");
    // The storage table is this mod's own only because the copy went two levels down; with less,
    // each new mod would rebind read and write for all the others.
    if (lua_getfield(L, -1, "storage") == LUA_TTABLE) {
        const int storage = lua_gettop(L);
        SetUpvalueFunction(L, storage, "read", LuaStorageRead, env->m_szId);
        SetUpvalueFunction(L, storage, "write", LuaStorageWrite, env->m_szId);
    }
    lua_pop(L, 2);
    env->m_iEnvironment = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    env->m_iModules = luaL_ref(L, LUA_REGISTRYINDEX);
    return env;
}

SModLuaEnv* ModLuaCreateModEnvironment(lua_State* L, const char* id)
{
    return CreateModEnvironment(L, id);
}

bool LoadModChunk(lua_State* L, const char* text, size_t length, const char* chunkName, int environmentIndex)
{
    // Made absolute first, since the loaded function is pushed on top and would shift a relative
    // index.
    environmentIndex = lua_absindex(L, environmentIndex);
    if (luaL_loadbufferx(L, text, length, chunkName, "t") != LUA_OK)
        return false;
    lua_pushvalue(L, environmentIndex);
    // The first upvalue of a loaded main chunk is its _ENV. lua_setupvalue pops the value only
    // when it succeeds, so a failure pops it here.
    if (!lua_setupvalue(L, -2, 1))
        lua_pop(L, 1);
    return true;
}

int LuaModPrint(lua_State* L)
{
    const char* id = lua_tostring(L, lua_upvalueindex(1));
    if (!id)
        id = "lua";
    // Counted before the buffer is set up, because a growing buffer may keep values of its own on
    // the stack.
    const int count = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&buffer, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    const char* text = lua_tostring(L, -1);
    SDL_Log("[mod:%s] %.*s", id, kModLuaLogText, text);
    ModLuaConsoleAdd("[%s] %s", id, text);
    return 0;
}

int LuaSandboxedRequire(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* id = lua_tostring(L, lua_upvalueindex(1));
    const SModInfo* mod = id ? ActiveModWithPackage(id) : nullptr;
    SModLuaEnv* env = mod ? FindModRecord(id) : nullptr;
    if (!env)
        return luaL_error(L, "require is only available to an active mod");
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iModules);
    const int cache = lua_gettop(L);
    if (lua_getfield(L, cache, name) != LUA_TNIL)
        return 1;
    lua_pop(L, 1);

    const size_t length = SDL_strlen(name);
    if (length > 191)
        return luaL_error(L, "module name '%s' is too long", name);
    char path[192];
    // "ui.menu" becomes "ui/menu", tried as scripts/ui/menu.lua and then as ui/menu.lua. As every
    // dot turns into a slash, ".." shows up as "//" and is refused below. The loop copies the
    // terminator too, which is why 191 characters is the limit.
    for (size_t i = 0; i <= length; ++i)
        path[i] = name[i] == '.' ? '/' : name[i];
    if (length == 0 || SDL_strstr(path, "//") || path[0] == '/' || path[length - 1] == '/')
        return luaL_error(L, "invalid module name '%s'", name);

    char file[256];
    SDL_snprintf(file, sizeof(file), "scripts/%s.lua", path);
    if (!ModPackageHasFile(mod->m_pPackage, file))
        SDL_snprintf(file, sizeof(file), "%s.lua", path);
    // Reading and parsing the file is the call's work (a module that fails is read again).
    uint64_t fileSize = 0;
    // Charged before the file is read: past the budget ModLuaCharge raises an error, and a buffer
    // already read would never be freed.
    if (ModPackageFileSize(mod->m_pPackage, file, &fileSize))
        ModLuaCharge(L, fileSize / kModLuaBytesPerStep);
    size_t size = 0;
    uint8_t* text = ModPackageReadFile(mod->m_pPackage, file, &size);
    if (!text)
        return luaL_error(L, "module '%s' not found in mod '%s'", name, id);
    char chunkName[320];
    SDL_snprintf(chunkName, sizeof(chunkName), "@%s/%s", id, file);
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    const bool loaded = LoadModChunk(L, reinterpret_cast<const char*>(text), size, chunkName, -1);
    // Freed before anything below can raise an error, as that would jump past the free.
    SDL_free(text);
    if (!loaded)
        return lua_error(L);
    lua_remove(L, -2);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    // A module that returns nothing is cached as true, since nil in the cache means not loaded;
    // false is kept as it is.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, cache, name);
    return 1;
}

// Takes the mod from m_szCurrentMod, which ProtectedCall sets, because this function has no
// upvalue and is the same one in every environment.
int LuaKvnLog(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    const char* id = g_ModLua.m_szCurrentMod[0] ? g_ModLua.m_szCurrentMod : "lua";
    SDL_Log("[mod:%s] %.*s", id, kModLuaLogText, text);
    ModLuaConsoleAdd("[%s] %s", id, text);
    return 0;
}

// Unlike kvn.log, this writes to the log alone and adds no console line.
int LuaKvnWarn(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    const char* id = g_ModLua.m_szCurrentMod[0] ? g_ModLua.m_szCurrentMod : "lua";
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[mod:%s] %.*s", id, kModLuaLogText, text);
    return 0;
}

void ModLuaBuildKvn(lua_State* L)
{
    lua_newtable(L);
    luaL_setfuncs(L, s_aKvnFunctions, 0);
    // Each registration must leave the stack as it found it: the next one and lua_setglobal take
    // whatever is on top for the kvn table.
    ModLuaRegisterConfigAndStorage(L);
    ModLuaRegisterWorld(L);
    ModLuaRegisterPresentation(L);
    ModLuaRegisterGameplay(L);
    ModLuaRegisterScripts(L);
    ModLuaRegisterGame(L);
    ModLuaRegisterEquipment(L);
    lua_setglobal(L, "kvn");
    ModLuaRegisterMissionLibrary(L);
}
