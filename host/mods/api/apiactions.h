// kvn.actions: interaction points in the world. Each frame the one nearest to the player within
// its radius takes the focus, and its key calls its function.
#pragma once

struct lua_State;

constexpr float kModActionRadius = 220.0f;

// Adds kvn.actions to the `kvn` table on the stack top.
void ModLuaRegisterActions(lua_State* L);
// The frame's step with the player at `playerPosition`: the focus, and the focused action's key.
void ModLuaActionsFrame(const float* playerPosition);
// Releases every action's function, empties all of them and drops the focus.
void ModLuaActionsClear(lua_State* L);
