// Library functions that would work in C beyond the reach of the instruction budget, replaced by
// versions that charge it: coroutines start no more once the limit is reached and never close
// the running one, and table.move, insert, remove and sort pay per element.
#pragma once

struct lua_State;

// With the global table on the stack top: replaces those functions of its coroutine and table
// libraries.
void ModLuaInstallBudgetedLibrary(lua_State* L);
