// Small host hooks that the engine and the game call back into: the draw-buffer size of a
// scene, the extra script memory of a level module, and the built-in Vesprin mod's options.
#pragma once

#include <cstdint>

// The draw module's buffer size for a scene (bytes; four times the base with PC data, else two).
uint32_t DrawBufferSize(const char* sceneName, bool pcData);
// Sets the draw module's memory size for the scene being loaded.
void SetupMemoryBuffers(const char* sceneName);
// Extra script memory of a level module by its file name; 0 when none matches.
uint32_t GetLevelScriptExtraSize(const char* moduleFileName);
// Always null.
void* GetGlobalTexture();
// Has no effect.
void DisableSoftConversions(bool flag);

// A setting of the built-in graphics mod; true when absent or not a yes/no setting.
bool VesprinGraphicsOption(const char* key);
// The kills needed for the last stand, scaled by difficulty when that option is on.
float VesprinLastStandKills(float kills);
// Per-frame options of the built-in mods (player may be null).
class ZTesker3;
void VesprinApplyFrameOptions(ZTesker3* player);
