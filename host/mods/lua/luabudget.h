// Library functions that would work in C beyond the reach of the instruction budget, replaced by
// versions that charge it: coroutines start no more once the limit is reached and never close
// the running one, table.move, insert, remove and sort pay per element, and tonumber and the utf8
// scans per 64 bytes.
#pragma once

struct lua_State;

// With the global table on the stack top: replaces those functions of its coroutine and table
// libraries.
void ModLuaInstallBudgetedLibrary(lua_State* L);
