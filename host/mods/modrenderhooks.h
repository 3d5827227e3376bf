// What the renderer, the camera code, the timer and the HUD ask of the mods each frame. The
// readers never call Lua: they read what the mods left in the runtime record.
#pragma once

#include <cstdint>

class ZCAMERA;
struct SDL_GPUDevice;
struct SModWeatherParticle;

// Up to 16 surface lights (784 bytes): a count row (the first of four integers), then per light
// three rows: position and 1 / range^2, direction and cone cosine (-2 for a point light), colour
// times intensity. Only the mod lights marked as surface lights are listed, in slot order.
struct SSurfaceLightsSDL {
    int32_t m_alCount[4];
    float m_afLights[16][3][4];
};
static_assert(sizeof(SSurfaceLightsSDL) == 784);

void PortModReadSurfaceLights(SSurfaceLightsSDL* lights);
// Adds the colour the mods' other lights give a draw at world position `pos` to rgb (each channel
// then at most 2.5); true when any surface light exists, so the draw takes the per-pixel path.
bool PortModApplyDynamicLights(const float* pos, float* rgb);
// The multiplier of every draw's static light colour: the global tint, dimmed to night by the
// blackout; false (rgb untouched) when neither is on or rgb is null.
bool PortModLightTint(float* rgb);

// The gameplay camera's field-of-view factor (the mods' scale with the camera shake).
float PortModCameraFovScale();
// The field of view (radians) to use under the camera override; `fov` without one.
float PortModOverrideFov(float fov);
// The camera view entry records the pose it draws with; the override's pose replaces it.
void PortModRecordCameraPose(const float* pos, const float* mat);
bool PortModGetCameraOverride(float* pos, float* mat);
// Moves the camera object itself to the override's pose when a mod asked for that.
bool PortModMoveMainCamera(ZCAMERA* camera);
// The overlay host's GPU device (null when it shuts down), for the mods' cache flushes.
void PortModRegisterDevice(SDL_GPUDevice* device);
extern SDL_GPUDevice* g_pModLuaGpuDevice;

// Recomputes the combined time, audio and look scales from every environment's own.
void ModLuaUpdateScales();
// The main camera's unit forward and right axes; false (untouched) without a main camera.
bool ModLuaCameraAxes(float* forward, float* right);
// The 180 weather particles from the fixed seed.
void ModLuaSeedWeather(SModWeatherParticle* particles);

// Sends the mod runtime's "scene_unload" event and clears its per-scene state.
void ModRuntimeSceneUnload();
