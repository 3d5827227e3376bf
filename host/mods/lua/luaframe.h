// The mods' frame: the keys pressed this frame, the scene the engine has loaded and when it
// changes ("scene_loaded"), the frame time mods see, the per-frame simulations and "frame".
#pragma once

#include <cstddef>

struct lua_State;

constexpr float kModLuaMaxDt = 0.25f;

// The keyboard of this frame: SDL's key state or the input script's, and what was pressed since
// the last frame.
void ModLuaFrameKeys();
// True while the engine has a loaded scene; `base` (`size` bytes) gets its base name.
bool ModLuaEngineScene(char* base, size_t size);
// The frame time in seconds as mods see it: 0 to 0.25, or 1/60 without a system object.
float ModLuaFrameDt();
// Marks the scene known under its name, makes sure the level mission is loaded and resets the
// scene time.
void ModLuaSceneKnown(const char* name);
// The frame's steps while a scene is loaded: a change of scene, the simulations, "frame".
void ModLuaSceneFrame(const char* name);

// kvn.reload(): the mods are reloaded at the start of the next frame.
int LuaHotReload(lua_State* L);
