// The system object's clocks: the time stamp, the per-frame step of the system time and the
// clears and resets around loading.
#include "host/sysinterfacesdl.h"

#include "host/frametiming.h"
#include "host/input/portaction.h"
#include "host/mods/modruntime.h"

#include <SDL3/SDL_timer.h>

// Turns cycle stamps into engine time. StepTime measures from m_lLastCycleStamp, which ResetTime
// sets to the present so that time spent before it is not counted as a frame.
uint64_t ZSysInterfaceSDL::TimeStampCounter(const char* /*file*/, int /*line*/)
{
    return FrameTimeStamp();
}

TIMETYPE ZSysInterfaceSDL::StepTime()
{
    // -1 means no change is waiting; a new multiplier takes effect only here, between steps.
    if (m_fPendingTimeMultiplier != -1.0f) {
        Set_TimeMultiplier(m_fPendingTimeMultiplier);
        m_fPendingTimeMultiplier = -1.0f;
    }
    uint64_t stamp = TimeStampCounter(__FILE__, __LINE__);
    uint64_t previous = m_lLastCycleStamp;
    m_lLastCycleStamp = stamp;
    if (FrameCountdownStep())
        m_bQuit = true;
    uint64_t delta = FrameDeltaCycles(&stamp, previous);
    // FrameDeltaCycles receives the stamp by address and may move it, so it is stored again as the
    // next starting point.
    m_lLastCycleStamp = stamp;
    float capped = FrameRecord(delta);
    float seconds = capped * (m_fTimeMultiplier * PortModTimeScale()) / float(kCyclesPerSecond);
    m_fActualTimeDelta = seconds;
    m_fRealTimeDelta = seconds;
    m_lTotalCycles += delta;
    m_PrevActualTime = m_ActualTime;
    // The secs field counts 1/1024 seconds: a step of 0.5 adds 512, and the fraction is dropped.
    m_ActualTime.secs += int32_t(seconds * 1024.0f);
    m_SystemTime = m_ActualTime;
    return m_SystemTime;
}

void ZSysInterfaceSDL::ResetTime()
{
    m_lResetCount = 0;
    m_lLastCycleStamp = TimeStampCounter(__FILE__, __LINE__);
}

void ZSysInterfaceSDL::ClearTime()
{
    m_SystemTime.secs = 0;
    m_fRealTimeDelta = 0.0f;
    m_ActualTime.secs = 0;
    m_fActualTimeDelta = 0.0f;
    m_lTotalCycles = 0;
    m_FrameTime.secs = 0;
    m_PrevFrameTime.secs = 0;
    m_fDeltaFrameTime = 0.0f;
    PortActionResetTimers();
    ResetTime();
}

void ZSysInterfaceSDL::CalcCycSec()
{
    m_fCycSec = float(kCyclesPerSecond);
}

void ZSysInterfaceSDL::Sleep(float milliseconds)
{
    // Milliseconds become nanoseconds, so 1.5 waits 1,500,000.
    if (milliseconds > 0.0f)
        SDL_DelayPrecise(Uint64(double(milliseconds) * 1000000.0));
}

void ZSysInterfaceSDL::StillFrame()
{
    m_bStillFrame = true;
}

uint64_t HostCycleCount()
{
    // Gives 0 while there is no system object.
    return g_pSysInterface ? g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) : 0;
}
