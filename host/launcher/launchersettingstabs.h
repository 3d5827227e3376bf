// The settings screen's DISPLAY, GRAPHICS, GAMEPLAY and CONTROLS tabs: their choice tables, how a
// stored value reads back as a choice, the fullscreen display modes, and restoring the defaults.
// Main thread only, inside the launcher's frame.
#pragma once

#include <SDL3/SDL_video.h>

extern const char* const s_apszWindowModes[3];
extern const char* const s_apszRenderScales[4];
extern const char* const s_apszFrameRates[6];
extern const int s_FrameRates[6];
extern const char* const s_apszScaleFilters[2];
extern const char* const s_apszAnisotropy[5];
extern const int s_Anisotropy[5];
extern const char* const s_apszAntiAliasing[2];
extern const char* const s_apszButtonIcons[3];
extern const char* const s_apszTouchControls[3];
constexpr int kWindowPresetCount = 12;
constexpr int kLauncherDisplayModeMax = 64;

// The choice a stored value shows (the nearest one for values outside the table).
int LauncherWindowModeChoice(int stored);
int LauncherRenderScaleChoice(int stored);
int LauncherFrameRateChoice(int stored);
int LauncherScaleFilterChoice(int stored);
int LauncherAnisotropyChoice(int stored);
int LauncherAntiAliasingChoice(int stored);
// A window size preset's index, or kWindowPresetCount for any other size; its label.
int LauncherWindowSizeChoice(int width, int height);
void LauncherWindowPreset(int choice, int* width, int* height);
const char* LauncherWindowSizeLabel(int width, int height);

// The fullscreen display modes of the launcher window's display, read on entering the settings.
struct SLauncherDisplayModes {
    int m_iCount;
    SDL_DisplayMode m_aModes[kLauncherDisplayModeMax];
    char m_aszLabels[kLauncherDisplayModeMax + 1][32];   // [0] "DESKTOP", then one per mode
};
SLauncherDisplayModes* LauncherDisplayModes();
void LauncherReadDisplayModes(SDL_Window* window);
// The Resolution row's choice for a stored fullscreen size and refresh rate: 0 DESKTOP, else 1 + mode.
int LauncherResolutionChoice(int width, int height, float refresh);

// A row stepping a choice (its value text given): the step, -1, 0 or +1; a row switching a flag
// between "ON" and "OFF" (muted when off): whether it changed.
int LauncherChoiceRow(const char* label, const char* help, const char* value);
bool LauncherSwitchRow(const char* label, const char* help, bool* value);

// Tab 0 and 3's restore of the defaults (the R key and the DEFAULTS prompt); nothing on other tabs.
void LauncherRestoreDefaults(int tab);
void LauncherRestoreDisplayDefaults();
void LauncherRestoreControlDefaults();

void DrawDisplayTab();
void DrawGraphicsTab();
void DrawGameplayTab();
void DrawControlsTab();
// The touch layout button the CONTROLS tab's layout rows edit (0-16).
int* LauncherLayoutButton();
