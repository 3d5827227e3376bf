// What the renderer asks of the mods each frame.
#pragma once

#include <cstdint>

// Up to 16 surface lights (784 bytes): a count row (the first of four integers), then per light
// three rows: position and 1 / radius^2, direction and cone (-2 without a cone), colour times
// intensity. Only lights that are set and enabled are listed.
struct SSurfaceLightsSDL {
    int32_t m_alCount[4];
    float m_afLights[16][3][4];
};
static_assert(sizeof(SSurfaceLightsSDL) == 784);

void PortModReadSurfaceLights(SSurfaceLightsSDL* lights);
// Sends the mod runtime's "scene_unload" event and clears its per-scene state.
void ModRuntimeSceneUnload();
