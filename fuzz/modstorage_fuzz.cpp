// Any bytes as a mod's storage file: read by kvn.storage.read, written back by
// kvn.storage.write and read and written again; what the first write stored is a fixed point
// (the second stores the same value, objects compared without their member order).
#include "fuzz/fuzzdispatch.h"
#include "host/modjson.h"
#include "host/mods/lua/luastorage.h"
#include "host/userdir.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

char s_szFile[kUserPathMax];

bool SameJson(const SModJson* a, const SModJson* b)
{
    if (!a || !b || a->m_uKind != b->m_uKind)
        return a == b;
    switch (a->m_uKind) {
    case MODJSON_BOOL:
        return a->m_bValue == b->m_bValue;
    case MODJSON_NUMBER:
        return a->m_dNumber == b->m_dNumber;
    case MODJSON_STRING:
        return SDL_strcmp(a->m_pszText, b->m_pszText) == 0;
    case MODJSON_ARRAY:
        if (a->m_uCount != b->m_uCount)
            return false;
        for (uint32_t i = 0; i < a->m_uCount; ++i) {
            if (!SameJson(a->m_ppItems[i], b->m_ppItems[i]))
                return false;
        }
        return true;
    case MODJSON_OBJECT:
        if (a->m_uCount != b->m_uCount)
            return false;
        for (uint32_t i = 0; i < a->m_uCount; ++i) {
            if (!SameJson(a->m_pMembers[i].m_pValue, ModJsonGet(b, a->m_pMembers[i].m_pszKey)))
                return false;
        }
        return true;
    default:
        return true;
    }
}

// read then write through the storage functions of the mod "fuzz"; false when nothing was written.
bool ReadAndWrite(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushstring(L, "fuzz");
    lua_pushcclosure(L, LuaStorageWrite, 1);
    lua_pushliteral(L, "k");
    lua_pushstring(L, "fuzz");
    lua_pushcclosure(L, LuaStorageRead, 1);
    lua_pushliteral(L, "k");
    if (lua_pcall(L, 1, 1, 0) != LUA_OK)
        abort();   // reading never raises
    return lua_pcall(L, 2, 1, 0) == LUA_OK && lua_toboolean(L, -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    const char* folder = FuzzTempFolder();
    if (!folder)
        abort();
    UserSetRoot(folder);
    if (!StorageFilePath("fuzz", "k", s_szFile) || !UserFileMakeParent(s_szFile))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!SDL_SaveFile(s_szFile, data, size))
        abort();
    lua_State* L = luaL_newstate();
    if (ReadAndWrite(L)) {
        SModJson* first = ModJsonLoadFile(s_szFile, kModStorageMaxBytes);
        if (!ReadAndWrite(L))
            abort();
        SModJson* second = ModJsonLoadFile(s_szFile, kModStorageMaxBytes);
        if (!first || !second || !SameJson(first, second) || !SameJson(second, first))
            abort();
        ModJsonFree(first);
        ModJsonFree(second);
    }
    lua_close(L);
    return 0;
}
