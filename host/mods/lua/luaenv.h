// The mods' environments: the template (the sandboxed globals), one copy of it per mod and the
// console, chunks loaded into them, and the functions each environment gets for its own mod:
// print, require and load, with kvn.log and kvn.warn.
#pragma once

#include <cstddef>

struct lua_State;
struct SModLuaEnv;

// Pushes a copy of the table on the stack top; tables `depth` levels down are copied too.
void CopyTable(lua_State* L, int depth);
// The environment of id, created when missing; null when every slot is taken.
SModLuaEnv* CreateModEnvironment(lua_State* L, const char* id);
SModLuaEnv* ModLuaCreateModEnvironment(lua_State* L, const char* id);
SModLuaEnv* FindModRecord(const char* id);
int ModLuaFindModIndex(const char* id);
// Loads text (never a binary chunk) and sets its _ENV to the value at `environmentIndex`; leaves
// the function, or the error message.
bool LoadModChunk(lua_State* L, const char* text, size_t length, const char* chunkName, int environmentIndex);

// The registry reference of the template, -2 while there is none.
int ModLuaTemplateRef();
void ModLuaSetTemplateRef(int ref);

// Builds the `kvn` table with its own functions and every namespace, and stores it as a global.
void ModLuaBuildKvn(lua_State* L);

int LuaModPrint(lua_State* L);
int LuaSandboxedRequire(lua_State* L);
int LuaKvnLog(lua_State* L);
int LuaKvnWarn(lua_State* L);

// The namespace registrations, each called with the `kvn` table on the stack top.
void ModLuaRegisterWorld(lua_State* L);
void ModLuaRegisterPresentation(lua_State* L);
void ModLuaRegisterGameplay(lua_State* L);
void ModLuaRegisterScripts(lua_State* L);
void ModLuaRegisterGame(lua_State* L);
void ModLuaRegisterEquipment(lua_State* L);
// The mission library, registered into kvn.mission once `kvn` is a global.
void ModLuaRegisterMissionLibrary(lua_State* L);
