// The steps of the mod frame, scene unload and shutdown that belong to the kvn namespaces of the
// game's subsystems, in the order the runtime calls them (luaframe.cpp, modruntime.cpp,
// modrenderhooks.cpp). Each namespace's own file defines its steps.
#pragma once

struct lua_State;

// Frame, before the scene: the level mission's deferred unload, the props' deferred GPU
// releases, a deferred models change, the last frame's 3-D drawings, the game namespaces' frame
// and the sound pitch that follows the mods' time scale.
void ModLuaLevelMissionPendingUnload();
void ModLuaPropsReleaseDeferred();
void ModLuaModelsChanged();
void ModLuaDraw3DClear();
void ModLuaGameFrameBegin();
void ModLuaAudioPitchStep();

// Frame, while a scene is loaded.
void ModLuaLevelMissionEnsure(bool announce);
void ModLuaTimersStep(float dt);           // camera shake and the dialogue line's display timer
void ModLuaWeatherStep(float dt);
void ModLuaGhostRecord(const float* playerPosition);
void ModLuaGhostsStep(float dt);
void ModLuaProjectilesStep(float dt);
void ModLuaAiStep(float dt);               // AI tags, allies following the player, suspicion
void ModLuaLightMarkers();
void ModLuaPatrolsStep(float dt);

// Scene unload, in order.
void ModLuaOutcomeSuppressReset();
void ModLuaGameReset();
void ModLuaPresentationSceneReset();       // field of view, shake, tint, blackout, flashlight, weather, dialogue timer
void ModLuaGhostRecordingStop();
void ModLuaPatrolsClear();
void ModLuaShaderReset();                  // shader, its parameters and the atmosphere
void ClearProjectiles();
void ModLuaGhostsClear();
void ModLuaModelOverridesClear();
void ModLuaPropsClear();
void ModLuaDraw3DReset();
void ModLuaLightsClear();
void ModLuaSoundEmittersClear();
void ModLuaAiTagsClear();
void ModLuaCameraOverrideClear();
void ModLuaLevelMissionSceneUnloaded();

// Shutdown, in order.
void ModLuaScriptHookRemove();
void ModLuaGameShutdown();
void PortModHudShutdownGpu();
void ModLuaSoundsStop();
void ReleaseApiStrings();
void ModLuaReleaseReplacedScripts(lua_State* L);
void ModLuaGhostsFree();
