// The presentation namespaces of kvn: lights, weather, time scale, camera, shader and atmosphere
// (apipresent.cpp), and 3-D drawing, props, sounds, raw keys and models (apipresentmedia.cpp).
// They write the presentation state of the runtime record (host/mods/modpresentstate.h).
#pragma once

struct lua_State;

void ModLuaRegisterPresentState(lua_State* L);
void ModLuaRegisterPresentMedia(lua_State* L);
