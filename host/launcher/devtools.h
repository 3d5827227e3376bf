// The developer tools as the program's entry, main loop, renderer and input see them.
#pragma once

#include <cstdint>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_video.h>

// Profiler start hook.
void ProfilerStart();
// Applies queued debug-overlay actions at the frame's safe point.
void DebugUiApplyPending();
// Queues an action for the next safe point; a full queue (16) drops its oldest.
void DebugUiQueueAction(int type, const char* text);
// A give-item action: the item template of that name into the player's inventory.
void DebugUiQueueGiveItem(const char* name);
// The status line the last carried-out action left.
const char* DebugUiStatus();
// Adds the frame's main-loop time to the frame statistics.
void DebugStatsAddMainLoop(float milliseconds);

// The debug overlay: start and end with the renderer's device, building a frame, drawing it
// onto a texture (a null texture draws nothing), and what it takes of input. The frame is built
// with the game renderer's draw list of the frame (null without one), for the HUD's game textures.
void DebugUiInitialize(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUTextureFormat swapchainFormat);
void DebugUiShutdown();
struct SDrawListSDL;
void DebugUiBeginFrame(SDrawListSDL* gameList = nullptr);
void DebugUiRender(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* texture);
bool DebugUiIsOpen();
bool DebugUiWantsKeyboard();
// True when the event toggled the mod console; every other event goes to ImGui.
bool DebugUiProcessEvent(const SDL_Event& event);
// Whether the ImGui context of the game window exists.
bool DebugUiReady();
// The overlay window is not built yet: opening it does nothing; the mod tab is kept for it.
void DebugUiSetOpen(bool open);
void DebugUiOpenModTab(const char* modId);

// The renderer's per-frame statistics.
void DebugStatsBeginGameFrame(uint32_t drawRecords, uint32_t vertices, uint32_t indices,
                              uint32_t uniformBlocks, uint32_t passes, bool overflow);
void DebugStatsAddOverlay(float milliseconds);
void DebugStatsAddRender(float milliseconds);
void DebugStatsAddWait(float milliseconds);
void DebugStatsAddSwapchainWait(float milliseconds);
void DebugStatsEndFlip();

// Set by the test driver to capture the next frames; the renderer lowers it by one each frame.
extern int32_t g_lCaptureBurst;
