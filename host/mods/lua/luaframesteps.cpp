// The frame steps of the kvn namespaces not built yet: none of them keeps any state, so each
// step does nothing.
#include "host/mods/lua/luaframesteps.h"

void ModLuaLevelMissionPendingUnload() {}
void ModLuaGameFrameBegin() {}
void ModLuaAudioPitchStep() {}

void ModLuaLevelMissionEnsure(bool) {}
void ModLuaTimersStep(float) {}
void ModLuaWeatherStep(float) {}
void ModLuaGhostRecord(const float*) {}
void ModLuaGhostsStep(float) {}
void ModLuaProjectilesStep(float) {}
void ModLuaAiStep(float) {}
void ModLuaLightMarkers() {}
void ModLuaPatrolsStep(float) {}

void ModLuaOutcomeSuppressReset() {}
void ModLuaGameReset() {}
void ModLuaPresentationSceneReset() {}
void ModLuaGhostRecordingStop() {}
void ModLuaPatrolsClear() {}
void ModLuaShaderReset() {}
void ClearProjectiles() {}
void ModLuaGhostsClear() {}
void ModLuaLightsClear() {}
void ModLuaSoundEmittersClear() {}
void ModLuaAiTagsClear() {}
void ModLuaCameraOverrideClear() {}
void ModLuaLevelMissionSceneUnloaded() {}

void ModLuaScriptHookRemove() {}
void ModLuaGameShutdown() {}
void PortModHudShutdownGpu() {}
void ModLuaSoundsStop() {}
void ReleaseApiStrings() {}
void ModLuaReleaseReplacedScripts(lua_State*) {}
void ModLuaGhostsFree() {}
