// The level mission: the Lua mission script a custom level names, run in an environment layered
// over its mod's while the level is played and taken down with all it registered when the level
// ends; and the mission library every mod sees in kvn.mission.
#pragma once

#include <cstdint>

struct lua_State;

// Part of the runtime record, cleared as one block.
struct SModLevelMission {
    uint8_t m_bLoaded;            // even when its script failed
    uint8_t m_bScriptsUnloaded;   // the level's scripts detached since it was loaded
    uint8_t m_bPendingUnload;     // an unload was asked for during a Lua call
    uint8_t m_bSceneSeen;         // loaded, or confirmed, from a loaded scene
    char m_szLevelId[64];
    char m_szModId[64];
    char m_szScene[128];
    char m_szMission[160];
    int32_t m_iEnvironment;       // registry reference, -2 when none
};

// Loads, keeps or replaces the level mission for the current scene and custom level.
void ModLuaLevelMissionEnsure(bool sceneLoaded);
// Removes the level mission, or defers that while a Lua call runs.
void ModLuaLevelMissionUnload();
void ModLuaLevelMissionSceneUnloaded();
void ModLuaLevelMissionScriptsUnloaded();
// The mission library's text, as the program carries it.
const char* ModLuaMissionLibraryText(unsigned* size);
