// The settings tabs' choice tables, their choice and switch rows, and how a stored value reads back as one of their choices:
// values outside a table show as the nearest choice and are replaced only by a step of the row.
#include "host/launcher/launchersettingstabs.h"

#include "host/launcher/launcherrows.h"

#include <SDL3/SDL_stdinc.h>

const char* const s_apszWindowModes[3] = {"WINDOWED", "BORDERLESS", "FULLSCREEN"};
const char* const s_apszRenderScales[4] = {"NATIVE", "2X", "3X", "4X"};
const char* const s_apszFrameRates[6] = {"30", "60", "120", "144", "240", "MATCH DISPLAY"};
// Runs parallel to s_apszFrameRates, so both must change together. The 0 at index 5 is the stored
// form of MATCH DISPLAY.
const int s_FrameRates[6] = {30, 60, 120, 144, 240, 0};
const char* const s_apszScaleFilters[2] = {"SMOOTH", "SHARP"};
const char* const s_apszAnisotropy[5] = {"OFF", "2X", "4X", "8X", "16X"};
// Runs parallel to s_apszAnisotropy; OFF is stored as 1, not 0.
const int s_Anisotropy[5] = {1, 2, 4, 8, 16};
const char* const s_apszAntiAliasing[2] = {"OFF", "FXAA"};
const char* const s_apszButtonIcons[3] = {"AUTOMATIC", "PLAYSTATION", "XBOX"};
const char* const s_apszTouchControls[3] = {"AUTOMATIC", "ON", "OFF"};

namespace {

struct SWindowPreset {
    int m_iWidth;
    int m_iHeight;
};

// The index is the choice number. The first seven sizes are 4:3 and the last five 16:9, so the
// table is not sorted by width.
constexpr SWindowPreset kWindowPresets[kWindowPresetCount] = {
    {640, 480},   {960, 720},   {1024, 768},  {1280, 960}, {1440, 1080}, {1600, 1200},
    {1920, 1440}, {1280, 720},  {1600, 900},  {1920, 1080}, {2560, 1440}, {3840, 2160},
};

}  // namespace

int LauncherWindowModeChoice(int stored)
{
    return SDL_clamp(stored, 0, 2);
}

// Stored factors start at 1 and choices at 0: a stored 3 gives choice 2, "3X", and a stored 9 is
// held at 4 and gives choice 3.
int LauncherRenderScaleChoice(int stored)
{
    return SDL_clamp(stored, 1, 4) - 1;
}

// Zero is tested first, or it would fall into the lowest rate. A value between two entries takes
// the lower one: 59 gives 30, 100 gives 60, 200 gives 144, and anything from 240 up gives 240.
int LauncherFrameRateChoice(int stored)
{
    if (stored == 0)
        return 5;
    if (stored <= 60)
        return stored == 60 ? 1 : 0;
    if (stored < 120)
        return 1;
    if (stored < 144)
        return 2;
    return stored < 240 ? 3 : 4;
}

int LauncherScaleFilterChoice(int stored)
{
    return stored > 0 ? 1 : 0;
}

int LauncherAnisotropyChoice(int stored)
{
    for (int i = 4; i >= 1; --i)
        if (stored == s_Anisotropy[i])
            return i;
    return 0;
}

int LauncherAntiAliasingChoice(int stored)
{
    return stored > 0 ? 1 : 0;
}

int LauncherWindowSizeChoice(int width, int height)
{
    for (int i = 0; i < kWindowPresetCount; ++i)
        if (kWindowPresets[i].m_iWidth == width && kWindowPresets[i].m_iHeight == height)
            return i;
    return kWindowPresetCount;
}

// The choice is clamped, so kWindowPresetCount, the answer for a size outside the table, gives the
// last preset, 3840 by 2160.
void LauncherWindowPreset(int choice, int* width, int* height)
{
    const SWindowPreset& p = kWindowPresets[SDL_clamp(choice, 0, kWindowPresetCount - 1)];
    *width = p.m_iWidth;
    *height = p.m_iHeight;
}

// Two buffers take turns, so two labels can be held at once; a third call overwrites the first.
const char* LauncherWindowSizeLabel(int width, int height)
{
    static char s_aszLabels[2][48];
    static int s_iNext = 0;
    char* out = s_aszLabels[s_iNext];
    s_iNext = (s_iNext + 1) % 2;
    // Cross-multiplying tests the ratio exactly in integers: 640 * 3 and 480 * 4 are both 1920.
    SDL_snprintf(out, sizeof s_aszLabels[0], "%d x %d%s", width, height, width * 3 == height * 4 ? "  (4:3)" : "");
    return out;
}

int LauncherChoiceRow(const char* label, const char* help, const char* value)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    return RowValue(row, value, -1.0f, true, -1.0f, false, nullptr);
}

bool LauncherSwitchRow(const char* label, const char* help, bool* value)
{
    // A step in either direction flips the flag, as there are only two choices.
    if (LauncherChoiceRow(label, help, *value ? "ON" : "OFF") == 0)
        return false;
    *value = !*value;
    return true;
}
