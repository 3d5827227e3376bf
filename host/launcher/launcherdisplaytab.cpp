// The DISPLAY tab: window mode, fullscreen display mode, window size, render resolution, frame
// rate, vertical sync, scaling, draw distance and texture filtering. Window changes are applied
// to the launcher's own window at once; R restores the display fields only.
#include "host/configfile.h"
#include "host/gpu/gpudevice.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Keeps the list of fullscreen modes and draws the display rows. LauncherReadDisplayModes fills
// the list from the window's display, LauncherResolutionChoice finds the stored mode in it, and
// DrawDisplayTab steps through it. Label 0 is DESKTOP and mode i has label i + 1, an offset that
// the filling, the search and the stepping must share. Rows that affect the window call
// ApplyToWindow after storing, while the others just change Settings(). The list starts with its
// DESKTOP label in place, so the tab can be drawn before the modes are read.
SLauncherDisplayModes s_DisplayModes = {0, {}, {"DESKTOP"}};

// Wraps in both directions: from 0 by -1 with 6 choices gives 5, and from 5 by +1 gives 0.
int Cycle(int current, int step, int count)
{
    return ((current + step) % count + count) % count;
}

// Takes its values from Settings(), not from arguments, so callers must store the new ones first.
void ApplyToWindow()
{
    GpuApplyDisplaySettings(nullptr, static_cast<SDL_Window*>(LauncherState()->m_pWindow));
}

}  // namespace

SLauncherDisplayModes* LauncherDisplayModes()
{
    return &s_DisplayModes;
}

void LauncherReadDisplayModes(SDL_Window* window)
{
    SLauncherDisplayModes& list = s_DisplayModes;
    // Emptied before the display is queried, so a missing window or a failed query leaves DESKTOP
    // as the sole choice.
    list.m_iCount = 0;
    SDL_strlcpy(list.m_aszLabels[0], "DESKTOP", sizeof list.m_aszLabels[0]);
    const SDL_DisplayID display = window ? SDL_GetDisplayForWindow(window) : 0;
    if (!display)
        return;
    int count = 0;
    SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(display, &count);
    if (!modes)
        return;
    // Modes past kLauncherDisplayModeMax are dropped. The label array needs one entry more than
    // the mode array because of DESKTOP.
    for (int i = 0; i < count && list.m_iCount < kLauncherDisplayModeMax; ++i) {
        const SDL_DisplayMode& mode = *modes[i];
        // Copied by value, since the array and the modes it points to are released by the single
        // SDL_free below.
        list.m_aModes[list.m_iCount] = mode;
        SDL_snprintf(list.m_aszLabels[list.m_iCount + 1], sizeof list.m_aszLabels[0], "%d x %d  %.0f HZ", mode.w, mode.h,
                     double(mode.refresh_rate));
        ++list.m_iCount;
    }
    SDL_free(modes);
}

// Returns a label index. Width 0 is the stored form of DESKTOP, and a mode the current display
// does not list also gives 0.
int LauncherResolutionChoice(int width, int height, float refresh)
{
    int choice = 0;
    if (width == 0)
        return 0;
    for (int i = 0; i < s_DisplayModes.m_iCount; ++i) {
        const SDL_DisplayMode& m = s_DisplayModes.m_aModes[i];
        // Refresh rates are compared with a tolerance: a stored 60.0 matches a mode at 59.94,
        // while one at 144 does not.
        if (m.w == width && m.h == height && SDL_fabsf(m.refresh_rate - refresh) < 0.5f)
            choice = i + 1;
    }
    return choice;
}

void LauncherRestoreDisplayDefaults()
{
    // Static storage, refilled on each call. Only the fields copied below reach the live settings,
    // so control bindings and other choices survive.
    static SSettingsSDL defaults;
    SettingsDefaults(&defaults);
    SSettingsSDL* s = Settings();
    s->m_eWindowMode = defaults.m_eWindowMode;
    s->m_lWindowWidth = defaults.m_lWindowWidth;
    s->m_lWindowHeight = defaults.m_lWindowHeight;
    s->m_lFullscreenWidth = defaults.m_lFullscreenWidth;
    s->m_lFullscreenHeight = defaults.m_lFullscreenHeight;
    s->m_fFullscreenRefresh = defaults.m_fFullscreenRefresh;
    s->m_bVsync = defaults.m_bVsync;
    s->m_eAspect = defaults.m_eAspect;
    s->m_eScaleFilter = defaults.m_eScaleFilter;
    s->m_lResolutionScale = defaults.m_lResolutionScale;
    s->m_lDrawDistance = defaults.m_lDrawDistance;
    s->m_lAnisotropy = defaults.m_lAnisotropy;
    s->m_lFrameRate = defaults.m_lFrameRate;
    // Applied once after the copies, so the window does not pass through a half-restored state.
    ApplyToWindow();
}

// Tab numbers other than 0 and 3 have no defaults of their own here and are ignored.
void LauncherRestoreDefaults(int tab)
{
    if (tab == 0)
        LauncherRestoreDisplayDefaults();
    else if (tab == 3)
        LauncherRestoreControlDefaults();
}

void DrawDisplayTab()
{
    if (s_Input.m_bDefaults && s_Page.m_bRowsFocused)
        LauncherRestoreDisplayDefaults();
    SSettingsSDL* s = Settings();

    const int mode = LauncherWindowModeChoice(s->m_eWindowMode);
    if (const int step = LauncherChoiceRow("Window mode", "Windowed, borderless fullscreen or exclusive fullscreen. F11 switches in game.",
                                   s_apszWindowModes[mode])) {
        // The wrapped index is stored as the mode itself, so the labels must stay in the order of
        // the enum values.
        s->m_eWindowMode = Cycle(mode, step, 3);
        ApplyToWindow();
    }
    // Reads the setting again rather than the earlier mode, so the row that fits the new mode
    // appears in the same frame.
    if (s->m_eWindowMode == WINDOW_FULLSCREEN) {
        // One more than the number of modes, for DESKTOP. With two modes, stepping on from choice
        // 2 gives 3 % 3 = 0.
        const int count = s_DisplayModes.m_iCount + 1;
        const int current = LauncherResolutionChoice(s->m_lFullscreenWidth, s->m_lFullscreenHeight, s->m_fFullscreenRefresh);
        if (const int step = LauncherChoiceRow("Resolution", "The display mode in fullscreen. Desktop keeps the current one.",
                                       s_DisplayModes.m_aszLabels[current])) {
            const int next = Cycle(current, step, count);
            // Choice 0 has no mode behind it and stores zeros, which LauncherResolutionChoice
            // reads back as DESKTOP.
            const SDL_DisplayMode* m = next > 0 ? &s_DisplayModes.m_aModes[next - 1] : nullptr;
            s->m_lFullscreenWidth = m ? m->w : 0;
            s->m_lFullscreenHeight = m ? m->h : 0;
            s->m_fFullscreenRefresh = m ? m->refresh_rate : 0.0f;
            ApplyToWindow();
        }
    }
    if (s->m_eWindowMode == WINDOW_WINDOWED) {
        const int current = LauncherWindowSizeChoice(s->m_lWindowWidth, s->m_lWindowHeight);
        int w = s->m_lWindowWidth, h = s->m_lWindowHeight;
        if (current < kWindowPresetCount)
            LauncherWindowPreset(current, &w, &h);
        // A size that matches no preset takes an extra position after the last one. From there a
        // step of +1 wraps to the first preset and -1 goes to the last.
        const int count = current < kWindowPresetCount ? kWindowPresetCount : kWindowPresetCount + 1;
        if (const int step = LauncherChoiceRow("Window size", "Window size in pixels. Smaller displays fit the window to the available space.",
                                       LauncherWindowSizeLabel(w, h))) {
            const int next = Cycle(current, step, count);
            // The extra position has no preset to load, so landing on it leaves the stored size
            // unchanged.
            if (next < kWindowPresetCount) {
                LauncherWindowPreset(next, &w, &h);
                s->m_lWindowWidth = w;
                s->m_lWindowHeight = h;
                ApplyToWindow();
            }
        }
    }
    const int scale = LauncherRenderScaleChoice(s->m_lResolutionScale);
    // The choice runs from 0 to 3 but the setting holds the factor 1 to 4, so a step on from 4X
    // wraps to index 0 and stores 1.
    if (const int step = LauncherChoiceRow("Render resolution",
                                   "Native draws the game at the window's own resolution. 2X and up draw it larger and scale it "
                                   "down for smoother edges, at a much higher cost on the graphics card.",
                                   s_apszRenderScales[scale]))
        s->m_lResolutionScale = Cycle(scale, step, 4) + 1;
    const int rate = LauncherFrameRateChoice(s->m_lFrameRate);
    // The setting holds the table's value, not the index; s_FrameRates and its labels must keep
    // the same six entries in the same order.
    if (const int step = LauncherChoiceRow("Frame rate", "Match Display runs at your monitor's refresh rate.", s_apszFrameRates[rate]))
        s->m_lFrameRate = s_FrameRates[Cycle(rate, step, 6)];
    LauncherSwitchRow("Vertical sync", "Wait for the display's refresh to avoid tearing.", &s->m_bVsync);
    const int filter = LauncherScaleFilterChoice(s->m_eScaleFilter);
    if (const int step = LauncherChoiceRow("Scaling", "How the picture is scaled to the window: smooth or sharp pixels.",
                                   s_apszScaleFilters[filter]))
        s->m_eScaleFilter = Cycle(filter, step, 2);
    // Edited as a copy, so both settings below are written only when the row reports a change.
    int distance = s->m_lDrawDistance;
    if (IntRow("Draw distance",
               "Scenery, character detail, fog and grass reach further, within the rooms the mission already shows.", &distance,
               1, 8, 1, "%dX", nullptr, 1)) {
        s->m_lDrawDistance = distance;
        // Character detail follows the distance but stops at 4: distance 3 gives 3, distance 6
        // gives 4.
        s->m_lCharacterDetail = SDL_clamp(distance, 1, 4);
    }
    const int aniso = LauncherAnisotropyChoice(s->m_lAnisotropy);
    // As with the frame rate, the value from the five-entry table is stored, not its index.
    if (const int step = LauncherChoiceRow("Texture filtering", "Anisotropic filtering keeps floors and walls sharp at an angle.",
                                   s_apszAnisotropy[aniso]))
        s->m_lAnisotropy = s_Anisotropy[Cycle(aniso, step, 5)];

    DrawOtherModSettings("display", nullptr, 0);
}
