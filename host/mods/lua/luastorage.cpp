/*
 * Gives mods their settings and a small store of JSON values on disk. Config calls go to the mod
 * manager under the id in g_ModLua.m_szCurrentMod, while storage calls prefer an id held in the
 * closure's first upvalue. Reading and writing both build their path through StorageFilePath, so
 * they accept the same names. A write goes from Lua value to JSON tree to text, and the limits are
 * checked before the file is touched.
 */
#include "host/mods/lua/luastorage.h"

#include "host/modjson.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modmanifest.h"
#include "host/mods/modsettings.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

// With both names at 63 characters the path built in StorageFilePath is 10 + 63 + 1 + 63 + 5 = 142
// characters, which fits its 192-byte buffer.
constexpr size_t kNameMax = 63;

// Allows letters, digits, '-', '.' and '_'. With no slash, no leading dot and no "..", a name
// stays one plain path component: "run.1" passes, "../run" and ".run" do not.
bool NameValid(const char* name)
{
    const size_t length = SDL_strlen(name);
    if (length == 0 || length > kNameMax || name[0] == '.' || SDL_strstr(name, ".."))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (!SDL_isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_')
            return false;
    }
    return true;
}

const char* StorageMod(lua_State* L)
{
    if (lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING)
        return lua_tostring(L, lua_upvalueindex(1));
    return g_ModLua.m_szCurrentMod;
}

SDL_EnumerationResult CountKey(void* userdata, const char* dirname, const char* fname)
{
    (void)dirname;
    const size_t length = SDL_strlen(fname);
    if (length > 5 && SDL_strcmp(fname + length - 5, ".json") == 0)
        ++*static_cast<int*>(userdata);
    return SDL_ENUM_CONTINUE;
}

// The keys the mod keeps now: the JSON files in its folder.
int StoredKeys(const char* path)
{
    char folder[kUserPathMax];
    SDL_strlcpy(folder, path, sizeof(folder));
    // Cuts the path at its last slash to get the mod's folder. If that folder does not exist yet,
    // nothing is visited and the count stays 0.
    if (char* slash = SDL_strrchr(folder, '/'))
        *slash = '\0';
    int count = 0;
    SDL_EnumerateDirectory(folder, CountKey, &count);
    return count;
}

int LuaConfigGet(lua_State* L)
{
    const char* key = luaL_checkstring(L, 1);
    const SModSettingDef* s = ModManagerFindSetting(g_ModLua.m_szCurrentMod, key);
    if (!s) {
        // The second argument is a fallback for an unknown key only; a known setting gives its own
        // value.
        if (lua_gettop(L) >= 2)
            lua_pushvalue(L, 2);
        else
            lua_pushnil(L);
        return 1;
    }
    switch (s->m_iType) {
    case MODSETTING_BOOL:
        lua_pushboolean(L, s->m_bValueBool);
        break;
    case MODSETTING_INT:
        // Converting a double outside the int64 range is undefined in C++, so magnitudes from
        // 9.2e18 up (2^63 is about 9.22e18), infinities and NaN go to Lua as floats.
        if (std::isfinite(s->m_dValueNumber) && std::fabs(s->m_dValueNumber) < 9.2e18)
            lua_pushinteger(L, lua_Integer(s->m_dValueNumber));
        else
            lua_pushnumber(L, s->m_dValueNumber);
        break;
    case MODSETTING_FLOAT:
        lua_pushnumber(L, s->m_dValueNumber);
        break;
    case MODSETTING_CHOICE:
        if (s->m_iValueChoice >= 0 && s->m_iValueChoice < s->m_iChoiceCount &&
            s->m_iValueChoice < SModSettingDef::kMaxChoices)
            lua_pushstring(L, s->m_aszChoices[s->m_iValueChoice]);
        else
            lua_pushnil(L);
        break;
    case MODSETTING_STRING:
        lua_pushstring(L, s->m_szValueString);
        break;
    default:
        lua_pushnil(L);
        break;
    }
    return 1;
}

int LuaConfigSet(lua_State* L)
{
    const char* key = luaL_checkstring(L, 1);
    const char* mod = g_ModLua.m_szCurrentMod;
    bool set = false;
    // The Lua type picks the setter's kind; nil, a missing value, a table or a function reaches no
    // setter and returns false.
    switch (lua_type(L, 2)) {
    case LUA_TBOOLEAN:
        set = ModManagerSetSettingByKey(mod, key, lua_toboolean(L, 2), 0.0, nullptr, MODSETTINGKIND_BOOL);
        break;
    case LUA_TNUMBER:
        set = ModManagerSetSettingByKey(mod, key, false, lua_tonumber(L, 2), nullptr, MODSETTINGKIND_NUMBER);
        break;
    case LUA_TSTRING:
        set = ModManagerSetSettingByKey(mod, key, false, 0.0, lua_tostring(L, 2), MODSETTINGKIND_TEXT);
        break;
    default:
        break;
    }
    lua_pushboolean(L, set);
    return 1;
}

const luaL_Reg s_aKvnConfigFunctions[] = {
    {"get", LuaConfigGet},
    {"set", LuaConfigSet},
    {nullptr, nullptr},
};

const luaL_Reg s_aKvnStorageFunctions[] = {
    {"read", LuaStorageRead},
    {"write", LuaStorageWrite},
    {nullptr, nullptr},
};

}  // namespace

bool StorageFilePath(const char* mod, const char* key, char* out)
{
    out[0] = '\0';
    if (!mod || !key || !ModIdIsValid(mod) || !NameValid(mod) || !NameValid(key))
        return false;
    char name[192];
    SDL_snprintf(name, sizeof(name), "mod_saves/%s/%s.json", mod, key);
    return UserFilePath(name, out);
}

int LuaStorageRead(lua_State* L)
{
    const char* key = luaL_checkstring(L, 1);
    char path[kUserPathMax];
    SModJson* value = StorageFilePath(StorageMod(L), key, path) ? ModJsonLoadFile(path, kModStorageMaxBytes) : nullptr;
    if (!value) {
        lua_pushnil(L);
        return 1;
    }
    PushJsonToLua(L, value);
    ModJsonFree(value);
    return 1;
}

// Returns false for a refused name, a new key past the limit or a failed file write, and raises a
// Lua error for a value that is too big. luaL_error does not return, so the tree and the text are
// freed before it.
int LuaStorageWrite(lua_State* L)
{
    const char* key = luaL_checkstring(L, 1);
    const char* mod = StorageMod(L);
    char path[kUserPathMax];
    if (!StorageFilePath(mod, key, path)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Makes index 2 exist: a missing value becomes nil, and extra arguments are dropped.
    lua_settop(L, 2);
    SLuaToJson state{};
    SModJson* value = LuaToJson(L, 2, 0, &state);
    if (state.m_bOverflow || !value) {
        ModJsonFree(value);
        return luaL_error(L, "storage value has more than %d values, or a table with more than %d keys",
                          int(kLuaToJsonMaxValues), int(kLuaToJsonMaxStringKeys));
    }
    char* text = ModJsonSerialize(value, true);
    ModJsonFree(value);
    const size_t length = text ? SDL_strlen(text) : 0;
    if (!text || length > kModStorageMaxBytes) {
        SDL_free(text);
        return luaL_error(L, "storage value is larger than %d bytes as JSON", int(kModStorageMaxBytes));
    }
    // A mod keeps a bounded number of keys, so it cannot fill the disk with them.
    if (!SDL_GetPathInfo(path, nullptr) && StoredKeys(path) >= kModStorageMaxKeys) {
        // Only a key without a file gets here. With 256 files present a mod can still overwrite
        // any of them, but a 257th is refused.
        SDL_free(text);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: %s: storage holds %d keys, %s is not written", mod,
                    kModStorageMaxKeys, key);
        lua_pushboolean(L, 0);
        return 1;
    }
    const bool written = UserFileMakeParent(path) && UserWriteFile(path, text, length);
    SDL_free(text);
    lua_pushboolean(L, written);
    return 1;
}

void ModLuaRegisterConfigAndStorage(lua_State* L)
{
    ModLuaAddNamespace(L, "config", s_aKvnConfigFunctions);
    ModLuaAddNamespace(L, "storage", s_aKvnStorageFunctions);
}
