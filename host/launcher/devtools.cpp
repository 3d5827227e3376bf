#include "host/launcher/devtools.h"

#include "host/input/touchdraw.h"
#include "host/mods/modmodels.h"

int32_t g_lCaptureBurst = 0;

void ProfilerStart() {}

// There is no debug overlay and no frame statistics yet: nothing is queued, drawn or gathered,
// and the overlay is never open, so it takes no input.
void DebugUiApplyPending() {}

void DebugStatsAddMainLoop(float /*milliseconds*/) {}

void DebugUiInitialize(SDL_GPUDevice* /*device*/, SDL_Window* /*window*/, SDL_GPUTextureFormat /*swapchainFormat*/) {}
// Before the GPU device goes away: the mod models' textures and the props' buffers.
void DebugUiShutdown()
{
    ModModelsShutdownGpu();
}
// Builds no overlay window yet; the touch controls paint only when an ImGui frame is open.
void DebugUiBeginFrame()
{
    TouchControlsDraw();
}
void DebugUiRender(SDL_GPUCommandBuffer* /*commandBuffer*/, SDL_GPUTexture* /*texture*/) {}
bool DebugUiIsOpen() { return false; }
bool DebugUiWantsKeyboard() { return false; }
void DebugUiProcessEvent(const SDL_Event& /*event*/) {}

void DebugStatsBeginGameFrame(uint32_t /*drawRecords*/, uint32_t /*vertices*/, uint32_t /*indices*/,
                              uint32_t /*uniformBlocks*/, uint32_t /*passes*/, bool /*overflow*/) {}
void DebugStatsAddOverlay(float /*milliseconds*/) {}
void DebugStatsAddRender(float /*milliseconds*/) {}
void DebugStatsAddWait(float /*milliseconds*/) {}
void DebugStatsAddSwapchainWait(float /*milliseconds*/) {}
void DebugStatsEndFlip() {}
