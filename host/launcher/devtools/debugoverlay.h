// The developer tools as the program's entry, main loop, renderer and input see them: the debug
// overlay (an ImGui window over the running game with its tabs), its queue of actions carried
// out at the main loop's safe point, the live mission rating and the frame statistics.
#pragma once

#include "host/launcher/devtools/debugstats.h"

#include <cstdint>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_video.h>

// Profiler start hook.
void ProfilerStart();

enum EDebugActionType : int {
    eDebugActionLoadScene = 1,
    eDebugActionSaveState = 2,
    eDebugActionLoadState = 3,
    eDebugActionDeleteState = 4,
    eDebugActionGiveItem = 5,
    eDebugActionGiveDefaultWeapons = 6,
};

// False only when KELVANE_DEBUG_UI is exactly "0".
bool DebugUiEnabled();

// The overlay: start and end with the renderer's device, building a frame, drawing it onto a
// texture (a null texture draws nothing), and what it takes of input. The frame is built with
// the game renderer's draw list of the frame (null without one), for the HUD's game textures.
void DebugUiInitialize(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUTextureFormat swapchainFormat);
void DebugUiShutdown();
struct SDrawListSDL;
void DebugUiBeginFrame(SDrawListSDL* gameList = nullptr);
void DebugUiRender(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* texture);
// The overlay window is shown, or the mods' UI wants input.
bool DebugUiIsOpen();
bool DebugUiWantsKeyboard();
// True when the event toggled the overlay (Shift+F1, the "Debug menu" binding) or the mod
// console ("Mod inspector"); every other event goes to ImGui.
bool DebugUiProcessEvent(const SDL_Event& event);
// Whether the ImGui context of the game window exists.
bool DebugUiReady();
void DebugUiSetOpen(bool open);
void DebugUiToggle();
// Opens the overlay (not while disabled) and selects that mod's tab next frame.
void DebugUiOpenModTab(const char* modId);

// The action queue and the safe point (debugactions.cpp). Panels and mods never change the
// scene, the inventory or the save files while they draw or run: they queue an action that
// the main loop carries out at the start of its next iteration.
void DebugUiQueueAction(int type, const char* text);
void DebugUiQueueLoadScene(const char* scene);
void DebugUiQueueSaveState(const char* name);
void DebugUiQueueLoadState(const char* name);
void DebugUiQueueDeleteState(const char* name);
void DebugUiQueueGiveItem(const char* name);
void DebugUiApplyPending();
// Advanced once each time a non-empty queue is carried out.
uint32_t DebugUiActionSerial();
// The status line (also into the crash report's context, and the log while tracing).
void DebugUiSetStatus(const char* text);
const char* DebugUiStatus();
// The host's start of a life: an empty queue and status, frame counter 0, the tracing flag.
void DebugUiActionsReset(bool trace);
void DebugUiActionsEnd();

// The live mission rating as the mods read it (debugrating.cpp): the rating name in capitals
// with its suit-lost flag, and the reasons that lower it.
constexpr int kDebugUiRatingReasons = 14;

struct SDebugUiRatingReason {
    char m_szName[48];
    int m_iCount;
};

// True and the rating name when a main mission scene runs.
bool DebugUiMissionRating(char* name, int size, bool* suitLost);
// Up to `max` reasons with a non-zero count; how many were written.
int DebugUiRatingReasons(SDebugUiRatingReason* reasons, int max);
// Forgets the rating texts (looked for again after the next initialisation).
void DebugUiRatingReset();

// The overlay's tabs drawn by their own modules.
void DebugPanelScenario();
void DebugPanelStates();
// The Scenarios tab's scene list filled again from the disc, as its Refresh button does: the
// number of scenes, then each of them in the listed order.
uint32_t DebugScenarioRefreshScenes();
const char* DebugScenarioScene(uint32_t index);

// Set by the test driver to capture the next frames; the renderer lowers it by one each frame.
extern int32_t g_lCaptureBurst;
