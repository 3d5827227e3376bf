/*
 * Gives scripts polled network messages, with the current mod's name from g_ModLua as the key
 * passed to the ModNet functions. Arguments are checked first, so a bad one raises a Lua error
 * before a socket is touched. One poll hands over at most one message.
 */
#include "host/mods/api/apinet.h"

#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modnet.h"

#include <lua.hpp>

namespace {

const char* CallingMod()
{
    return g_ModLua.m_szCurrentMod;
}

uint16_t CheckPort(lua_State* L, int index, lua_Integer lowest, lua_Integer fallback)
{
    // The range is tested before narrowing to 16 bits: 70000 raises an error instead of wrapping
    // to 4464. Open allows 0, send starts at 1.
    const lua_Integer port = luaL_optinteger(L, index, fallback);
    luaL_argcheck(L, port >= lowest && port <= 65535, index, "port out of range");
    return uint16_t(port);
}

int LuaNetAllowed(lua_State* L)
{
    lua_pushboolean(L, ModNetAllowed());
    return 1;
}

int LuaNetOpen(lua_State* L)
{
    const uint16_t port = CheckPort(L, 1, 0, 0);
    lua_pushboolean(L, ModNetOpen(CallingMod(), port));
    return 1;
}

int LuaNetClose(lua_State* L)
{
    (void)L;
    if (CallingMod()[0])
        ModNetClose(CallingMod());
    return 0;
}

int LuaNetSend(lua_State* L)
{
    const char* host = luaL_checkstring(L, 1);
    // Makes the port mandatory; otherwise a missing one would become 0 and be reported as out of
    // range.
    luaL_checkinteger(L, 2);
    const uint16_t port = CheckPort(L, 2, 1, 0);
    size_t length = 0;
    const char* data = luaL_checklstring(L, 3, &length);
    lua_pushboolean(L, ModNetSend(CallingMod(), host, port, data, length));
    return 1;
}

int LuaNetPoll(lua_State* L)
{
    char address[64];
    char buffer[kModNetPollBuffer];
    uint16_t port = 0;
    const size_t length = ModNetRecv(CallingMod(), address, sizeof(address), &port, buffer, sizeof(buffer));
    // Zero length gives a single nil.
    if (length == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushlstring(L, buffer, length);
    lua_pushstring(L, address);
    lua_pushinteger(L, port);
    return 3;
}

const luaL_Reg s_aKvnNetFunctions[] = {
    {"allowed", LuaNetAllowed}, {"open", LuaNetOpen}, {"close", LuaNetClose},
    {"send", LuaNetSend},       {"poll", LuaNetPoll}, {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterNet(lua_State* L)
{
    ModLuaAddNamespace(L, "net", s_aKvnNetFunctions);
}
