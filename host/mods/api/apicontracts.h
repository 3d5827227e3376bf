// kvn.contracts: the contract store as Lua sees it (see modcontracts.h).
#pragma once

struct lua_State;
struct SModContract;

void ModLuaRegisterContracts(lua_State* L);
// Pushes the contract as a table: id, title, author, scene, briefing, kill_method, disguise,
// suit_only, targets.
void PushContractTable(lua_State* L, const SModContract* contract);
