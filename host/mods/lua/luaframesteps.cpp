// The frame steps of the kvn namespaces not built yet: none of them keeps any state, so each
// step does nothing.
#include "host/mods/lua/luaframesteps.h"

void ModLuaLevelMissionPendingUnload() {}

void ModLuaLevelMissionEnsure(bool) {}
void ModLuaGhostRecord(const float*) {}
void ModLuaGhostsStep(float) {}
void ModLuaProjectilesStep(float) {}

void ModLuaGhostRecordingStop() {}
void ClearProjectiles() {}
void ModLuaGhostsClear() {}
void ModLuaLevelMissionSceneUnloaded() {}

void PortModHudShutdownGpu() {}
void ModLuaGhostsFree() {}
