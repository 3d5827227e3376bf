// The target frame rate and the console-rate helpers.
#include "host/frametiming.h"

#include "host/frametimingstate.h"
#include "host/settings.h"
#include "host/videostart.h"

#include "engine/foundation/sysmem.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_video.h>

#include <cmath>

namespace {

// The refresh rate of the primary display, 0 when there is none.
float DisplayRefresh()
{
    const SSettingsSDL* s = Settings();
    if (s->m_eWindowMode == WINDOW_FULLSCREEN && s->m_lFullscreenWidth >= 1 && s->m_fFullscreenRefresh > 0.0f)
        return s->m_fFullscreenRefresh;
    // A video subsystem started here stays up until SDL quits: the GPU module's start then only
    // counts it, and the video drivers are not probed a second time. Its memory is the host's,
    // as it outlives engine runs.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ZSysMemHostScope hostMemory;
        if (!VideoStart())
            return 0.0f;
    }
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetPrimaryDisplay());
    return mode ? mode->refresh_rate : 0.0f;
}

uint32_t ResolvedRate()
{
    if (g_FrameTiming.m_lFrameRate == 0)
        g_FrameTiming.m_lFrameRate = FrameRateFromValue(Settings()->m_lFrameRate);
    return g_FrameTiming.m_lFrameRate;
}

// The last frame's length in console frames.
float ConsoleFrames()
{
    return g_FrameTiming.m_fRealFrameSeconds * 30.0f;
}

}  // namespace

uint32_t FrameRateFromValue(int32_t value)
{
    if (value == 0) {
        float refresh = DisplayRefresh();
        value = refresh > 0.0f ? int32_t(refresh + 0.5f) : 60;
    }
    uint32_t rate = uint32_t(value);
    if (rate >= 240)
        rate = 240;
    if (rate <= 30)
        rate = 30;
    return rate;
}

uint32_t FrameRateSDL()
{
    return ResolvedRate();
}

void FrameRateForget()
{
    g_FrameTiming.m_lFrameRate = 0;
}

void FrameRateSet(uint32_t framesPerSecond)
{
    g_FrameTiming.m_lFrameRate = framesPerSecond;
}

bool PS2FrameRate()
{
    return ResolvedRate() == 30;
}

bool PS2FrameTick()
{
    return g_FrameTiming.m_bTick;
}

float PS2FrameFraction()
{
    return PS2FrameRate() ? 1.0f : ConsoleFrames();
}

float PS2FieldFraction()
{
    return PS2FrameRate() ? 2.0f : ConsoleFrames() * 2.0f;
}

float PS2FrameDecay(float base)
{
    return PS2FrameRate() ? base : powf(base, ConsoleFrames());
}

float PS2FrameLerp(float amount)
{
    return PS2FrameRate() ? amount : 1.0f - powf(1.0f - amount, ConsoleFrames());
}
