// Any bytes the JSON reader accepts, into Lua and back to JSON: no crash, no leak, and the JSON
// that comes back prints and reads again.
#include "host/mods/lua/luaconv.h"
#include "host/modjson.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int RoundTrip(lua_State* L)
{
    const SModJson* node = static_cast<const SModJson*>(lua_touserdata(L, 1));
    PushJsonToLua(L, node);
    SLuaToJson state{};
    SModJson* back = LuaToJson(L, -1, 0, &state);
    char* text = back ? ModJsonSerialize(back, false) : nullptr;
    ModJsonFree(back);
    if (text) {
        SModJson* again = ModJsonParse(text, SDL_strlen(text));
        SDL_free(text);
        if (!again && !state.m_bOverflow)
            abort();
        ModJsonFree(again);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SModJson* root = ModJsonParse(reinterpret_cast<const char*>(data), size);
    if (!root)
        return 0;
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, RoundTrip);
    lua_pushlightuserdata(L, root);
    lua_pcall(L, 1, 0, 0);
    lua_close(L);
    ModJsonFree(root);
    return 0;
}
