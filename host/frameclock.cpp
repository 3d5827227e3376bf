// The deterministic virtual clock, the time-stamp counter, the frame countdown and the recording
// of each frame's length for the console-rate helpers.
#include "host/frametiming.h"

#include "engine/foundation/envswitch.h"
#include "host/frametimingstate.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

SFrameTimingState g_FrameTiming;

namespace {

constexpr float kTickSeconds = 1.0f / 30.0f;

uint64_t PerformanceFrequency()
{
    static const uint64_t s_lFrequency = SDL_GetPerformanceFrequency();
    return s_lFrequency;
}

}  // namespace

// A negative value means the switch hasn't been read; the answer is then kept, so later changes to
// the environment have no effect.
bool DeterministicSDL()
{
    if (g_FrameTiming.m_lDeterministic < 0)
        g_FrameTiming.m_lDeterministic = EnvSwitchValue("KELVANE_DETERMINISTIC") ? 1 : 0;
    return g_FrameTiming.m_lDeterministic == 1;
}

// The virtual time comes from the frame total, so it stands still within a frame however often it
// is asked.
uint64_t ClockTicksNS()
{
    if (DeterministicSDL())
        return uint64_t(double(g_FrameTiming.m_lVirtualFrame) * 1000000000.0 / double(kCyclesPerSecond));
    return SDL_GetTicksNS();
}

uint64_t FrameTimeStamp()
{
    if (DeterministicSDL()) {
        SDL_ThreadID self = SDL_GetCurrentThreadID();
        SDL_ThreadID expected = 0;
        // The first thread to ask becomes the main thread. Only its reads advance the counter, by
        // 100 cycles each, so other threads' timing can't alter the values it sees.
        g_FrameTiming.m_lMainThread.compare_exchange_strong(expected, self);
        if (g_FrameTiming.m_lMainThread.load() == self)
            return g_FrameTiming.m_lVirtualCycles.fetch_add(100) + 100;
        return g_FrameTiming.m_lVirtualCycles.load();
    }
    uint64_t f = PerformanceFrequency();
    if (f == 0)
        return 0;
    uint64_t p = SDL_GetPerformanceCounter();
    // Whole seconds and the remainder are scaled separately, because the full counter times the
    // rate could overflow. With f = 10,000,000 and p = 25,000,000 this gives 2.5 seconds' worth of
    // cycles.
    return (p / f) * kCyclesPerSecond + ((p % f) * kCyclesPerSecond) / f;
}

// -2 means not yet read and -1 no limit. A count of 3 returns false three times, then true once,
// and false from then on.
bool FrameCountdownStep()
{
    if (g_FrameTiming.m_lFramesLeft == -2) {
        const char* text = EnvSwitchValue("KELVANE_FRAMES");
        g_FrameTiming.m_lFramesLeft = text ? int64_t(SDL_strtoll(text, nullptr, 10)) : -1;
    }
    if (g_FrameTiming.m_lFramesLeft < 0)
        return false;
    return g_FrameTiming.m_lFramesLeft-- == 0;
}

uint64_t FrameDeltaCycles(uint64_t* stamp, uint64_t previous)
{
    if (!DeterministicSDL())
        return *stamp - previous;
    uint64_t delta = kCyclesPerSecond / FrameRateSDL();
    g_FrameTiming.m_lVirtualFrame += delta;
    // Drops the 100-cycle steps of the past frame, so its length doesn't depend on how many reads
    // it made.
    g_FrameTiming.m_lVirtualCycles.store(g_FrameTiming.m_lVirtualFrame);
    *stamp = g_FrameTiming.m_lVirtualFrame;
    return delta;
}

float FrameRecord(uint64_t deltaCycles)
{
    float capped = float(deltaCycles);
    if (capped > float(kMaxFrameCycles))
        capped = float(kMaxFrameCycles);
    g_FrameTiming.m_fRealFrameSeconds = capped / float(kCyclesPerSecond);
    if (FrameRateSDL() == 30) {
        g_FrameTiming.m_bTick = true;
    } else {
        // With 20 ms frames the second one reaches 40 ms and ticks, carrying about 6.7 ms over.
        g_FrameTiming.m_fTickSeconds += g_FrameTiming.m_fRealFrameSeconds;
        g_FrameTiming.m_bTick = g_FrameTiming.m_fTickSeconds >= kTickSeconds;
        if (g_FrameTiming.m_bTick) {
            g_FrameTiming.m_fTickSeconds -= kTickSeconds;
            // A frame gives at most one tick; a backlog of another full tick is dropped instead of
            // being caught up later.
            if (g_FrameTiming.m_fTickSeconds >= kTickSeconds)
                g_FrameTiming.m_fTickSeconds = 0.0f;
        }
    }
    return capped;
}

void FrameTimingResetForTests()
{
    // This and the -2 below make the environment switches be read again at their next use.
    g_FrameTiming.m_lDeterministic = -1;
    g_FrameTiming.m_lFrameRate = 0;
    g_FrameTiming.m_fRealFrameSeconds = 1.0f / 30.0f;
    g_FrameTiming.m_bTick = false;
    g_FrameTiming.m_fTickSeconds = 0.0f;
    g_FrameTiming.m_lFramesLeft = -2;
    g_FrameTiming.m_lVirtualFrame = 0;
    g_FrameTiming.m_lVirtualCycles.store(0);
    g_FrameTiming.m_lMainThread.store(0);
}
