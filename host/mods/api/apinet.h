// kvn.net: one UDP socket per mod, named after the mod (see modnet.h).
#pragma once

struct lua_State;

constexpr int kModNetPollBuffer = 1407;

void ModLuaRegisterNet(lua_State* L);
