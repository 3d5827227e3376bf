/*
 * Sums timer ticks and call counts per kind in one file-wide record and logs them once a window of
 * at least a second has passed. PhysicsTraceBegin and PhysicsTraceEnd bracket a step, and the End
 * call closes the window, so the summary appears only while timed steps keep finishing. Events
 * without a duration go into the same counters. The map pan report shares the record and the
 * switch but runs its own window.
 */
#include "engine/animphys/physicstrace.h"

#include "engine/foundation/envswitch.h"
#include "host/frametiming.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cmath>

namespace {

struct SPhysicsTrace {
    // Negative until the first query, then 0 or 1.
    int m_iSwitch = -1;
    uint64_t m_alTicks[ePhysicsTraceKinds] = {};
    uint32_t m_alCalls[ePhysicsTraceKinds] = {};
    uint64_t m_lWindowStart = 0;
    // These three run on from one summary to the next; only the ticks and calls restart with a
    // window.
    uint32_t m_lBodies = 0;
    uint32_t m_lVertices = 0;
    uint32_t m_lMaxVertices = 0;
    // The map pan trace.
    double m_fPan = 0.0;
    uint32_t m_lPanFrames = 0;
    double m_fPanSeconds = 0.0;
    uint64_t m_lPanLast = 0;
    uint64_t m_lPanWindow = 0;
};

SPhysicsTrace s_Trace;

bool TraceOn()
{
    // The answer is cached, so a change to the variable during the run has no effect until the
    // record is reset.
    if (s_Trace.m_iSwitch < 0) {
        const char* value = EnvSwitchValue("KELVANE_TRACE_FRAMERATE");
        s_Trace.m_iSwitch = (value && value[0] && SDL_strcmp(value, "0") != 0) ? 1 : 0;
    }
    return s_Trace.m_iSwitch == 1;
}

double Milliseconds(uint64_t ticks, double seconds)
{
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (seconds <= 0.0 || frequency <= 0.0)
        return 0.0;
    // Milliseconds spent per second of window: 30,000 ticks at 1,000,000 a second over 1.5 s are
    // 30 ms / 1.5 = 20.
    return static_cast<double>(ticks) * 1000.0 / frequency / seconds;
}

}  // namespace

bool PcPhysics()
{
    return Settings()->m_bPcPhysics;
}

uint64_t PhysicsTraceBegin()
{
    return TraceOn() ? SDL_GetPerformanceCounter() : 0;
}

void PhysicsTraceEnd(int kind, uint64_t start)
{
    if (start == 0 || kind < 0 || kind >= ePhysicsTraceKinds)
        return;
    const uint64_t now = SDL_GetPerformanceCounter();
    s_Trace.m_alTicks[kind] += now - start;
    ++s_Trace.m_alCalls[kind];
    // The first finished step only opens the window; its ticks and call stay in the sums for the
    // first summary.
    if (s_Trace.m_lWindowStart == 0) {
        s_Trace.m_lWindowStart = now;
        return;
    }
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    if (now - s_Trace.m_lWindowStart < frequency)
        return;
    // The real length is used, as the closing step may finish well after the second is up.
    const double seconds = static_cast<double>(now - s_Trace.m_lWindowStart) / static_cast<double>(frequency);
    const uint64_t* t = s_Trace.m_alTicks;
    const uint32_t* c = s_Trace.m_alCalls;
    SDL_Log("physics: %.2f s fps %u pc_physics %d | ragdoll %.2f ms/s %u steps, %u skipped, %u activated, %u rested "
            "| rigid %.2f ms/s %u moves, %u rested (%u set up, %u vertices, max %u) | cloth %.2f ms/s %u steps",
            seconds, FrameRateSDL(), PcPhysics() ? 1 : 0, Milliseconds(t[0], seconds), c[0], c[3], c[4], c[5],
            Milliseconds(t[1], seconds), c[1], c[6], s_Trace.m_lBodies, s_Trace.m_lVertices, s_Trace.m_lMaxVertices,
            Milliseconds(t[2], seconds), c[2]);
    for (int k = 0; k < ePhysicsTraceKinds; ++k) {
        s_Trace.m_alTicks[k] = 0;
        s_Trace.m_alCalls[k] = 0;
    }
    s_Trace.m_lWindowStart = now;
}

void PhysicsTraceCount(int kind)
{
    if (!TraceOn() || kind < 0 || kind >= ePhysicsTraceKinds)
        return;
    ++s_Trace.m_alCalls[kind];
}

void PhysicsTraceVertices(const char* name, uint64_t ref, uint32_t vertices)
{
    if (!TraceOn())
        return;
    SDL_Log("physics: rigid body %s ref %llu, %u vertices, pc_physics %d", name ? name : "<NONAME>",
            static_cast<unsigned long long>(ref), vertices, PcPhysics() ? 1 : 0);
    ++s_Trace.m_lBodies;
    s_Trace.m_lVertices += vertices;
    if (vertices > s_Trace.m_lMaxVertices)
        s_Trace.m_lMaxVertices = vertices;
}

void FrameRateTraceMapPan(float pan)
{
    if (!TraceOn())
        return;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (s_Trace.m_lPanLast != 0) {
        const double gap = static_cast<double>(now - s_Trace.m_lPanLast) / frequency;
        // A longer gap is taken as a break and adds no time, so a 3 s pause does not lower the
        // reported speed.
        if (gap < 0.2)
            s_Trace.m_fPanSeconds += gap;
    }
    s_Trace.m_lPanLast = now;
    // A call without movement has added its time above but counts no frame.
    if (pan != 0.0f) {
        s_Trace.m_fPan += std::fabs(pan);
        ++s_Trace.m_lPanFrames;
    }
    if (s_Trace.m_lPanWindow == 0) {
        s_Trace.m_lPanWindow = now;
        return;
    }
    if (static_cast<double>(now - s_Trace.m_lPanWindow) < frequency)
        return;
    if (s_Trace.m_lPanFrames > 0 && s_Trace.m_fPanSeconds > 0.0) {
        SDL_Log("framerate: map pan %.3f scale/s over %.2f s, %u frames (%.1f a second)",
                s_Trace.m_fPan / s_Trace.m_fPanSeconds, s_Trace.m_fPanSeconds, s_Trace.m_lPanFrames,
                s_Trace.m_lPanFrames / s_Trace.m_fPanSeconds);
    }
    s_Trace.m_fPan = 0.0;
    s_Trace.m_lPanFrames = 0;
    s_Trace.m_fPanSeconds = 0.0;
    s_Trace.m_lPanWindow = now;
}

void PhysicsTraceResetForTests()
{
    EnvSwitchForget();
    // This also puts the switch back to -1, so the next query asks for the variable again.
    s_Trace = SPhysicsTrace();
}
