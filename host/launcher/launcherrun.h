// The launcher window's host: start-up choices, the gamepads it reads, the event and frame loop,
// the capture for automation, and closing (handing the window and device to the game, or not).
#pragma once

#include "host/launcher/launcherrows.h"

#include <SDL3/SDL_gamepad.h>

// Where the launcher opens, from the command line and the environment.
struct SLauncherStart {
    int m_iScreen;          // 0-4
    int m_iTab;             // settings tab 0-5, or -1 when none is named (the current one stays)
    bool m_bEditTouchLayout;
    bool m_bRowSet;
    int m_iRow;
    int m_iMission;         // 1 and up, or 0 when not given
};
// True when the command line's launcher screen ("settings:<tab>" included) and tab name a screen
// and a tab; empty texts are known.
bool LauncherStartNamesKnown(const char* screen, const char* tab);
// `screenArg` may carry the tab after a colon; a tab argument replaces that tab; the environment
// fills what the command line leaves empty.
SLauncherStart LauncherChooseStart(const char* screenArg, const char* tabArg, bool rowSet, int row, bool touchSupported);
// Puts the launcher where `start` says.
void LauncherApplyStart(const SLauncherStart& start);
// What every run starts from: the run's record and screens cleared, the loop running.
void LauncherResetForRun();
// KELVANE_LAUNCHER_PLAY: true when the game starts at once (the settings saved for "quick").
bool LauncherAutoPlay();

void RefreshGamepads();
SDL_Gamepad* LauncherActiveGamepad();
int LauncherGamepadCount();
void LauncherCloseGamepads();
void Close(bool handOver);

// The loop's pieces (launcherevents.cpp, launchercapture.cpp).
void LauncherUpdateInputBlock();
void LauncherPumpEvents();
void LauncherApplyDialogResult();
void LauncherFeedGamepad();
// The fourth frame of a capture run, drawn into a texture and written; the command buffer is
// submitted or cancelled.
void LauncherCaptureFrame(SDL_GPUCommandBuffer* commandBuffer, ImDrawData* drawData);
// The pixel bytes as PNG rows: red and blue swapped for the B8G8R8A8 formats.
void LauncherCaptureSwizzle(uint8_t* pixels, uint32_t count, SDL_GPUTextureFormat format);
