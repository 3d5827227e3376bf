// The sandbox of the mods' Lua state: only the base, coroutine, table, string, utf8 and math
// libraries, no loading of files or binary chunks, a garbage collector mods cannot stop or
// retune, no finalisers, and metatables the runtime installs that mods cannot reach or change.
#pragma once

struct lua_State;

// A new state with the sandbox, `kvn`, the template and the console's environment, or null.
lua_State* ModLuaCreateSandbox();
// Opens the libraries into the global table and removes what mods may not have.
void ModLuaOpenSandbox(lua_State* L);
// Walks the template (the table on the stack top): a table below the second level would be
// shared by every environment, and so would a metatable mods could reach, so each table found
// with either is removed with a log line. Returns how many.
int ModLuaCheckTemplate(lua_State* L);
// Pushes a new metatable for a table the runtime hands to mods. Environments share metatables,
// so each carries `__metatable` false: getmetatable gives false and setmetatable refuses.
void ModLuaPushMetatable(lua_State* L);

// load(chunk [, chunkName [, mode [, env]]]): text only; the first upvalue is the default env.
int LuaSafeLoad(lua_State* L);
int LuaSafeCollectGarbage(lua_State* L);
int LuaSafeSetMetatable(lua_State* L);
// xpcall whose handler never runs once the instruction limit is reached.
int LuaSafeXpcall(lua_State* L);
