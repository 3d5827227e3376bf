/*
 * Collects timings and counts for the frame in progress in one open record of a ring, and closes
 * that record once per flip. The DebugStatsAdd functions add to the open record;
 * DebugStatsBeginGameFrame fills in the rest, moves on to a cleared slot and feeds the closed
 * record to the performance log, the trace line and the runaway check. DebugStatsEndFlip then
 * stamps the moment from which the next update time is measured. Readers address closed records by
 * age. The state is static and has no lock.
 */
#include "host/launcher/devtools/debugstats.h"

#include "engine/foundation/allocatorbase.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/sysmem.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrunning.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/texturecache.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

// A report needs more calls than the first limit, and the next one is possible only after a frame
// below the second. The gap stops a count that hovers around one limit from logging again and
// again.
constexpr uint32_t kRunawayCalls = 100000;
constexpr uint32_t kRunawayRearm = 20000;
constexpr double kMegabyte = 1048576.0;

// The ring keeps one slot more than it counts: the open record always has its own, and the
// 240 closed ones stay whole.
constexpr uint32_t kRingSlots = kDebugStatsFrames + 1;

// m_lWrite is the slot of the open record, and m_lCount the number of closed ones, which stops
// growing at kDebugStatsFrames. Zero in m_uLastFlipEnd means that no flip has ended yet.
struct SDebugStatsRing {
    SDebugFrameStats m_aFrames[kRingSlots];
    uint32_t m_lWrite;
    uint32_t m_lCount;
    uint64_t m_uLastClose;
    uint64_t m_uLastFlipEnd;
    uint64_t m_uLastScriptCalls;
    uint64_t m_uFrequency;
    uint32_t m_lFrame;
};

// Sums since the last summary line. An interval of -1 means the environment has not been read, 0
// that the log is off.
struct SDebugPerfLog {
    int m_iInterval = -1;
    uint32_t m_lSampled;
    double m_dFrame, m_dUpdate, m_dRender, m_dWait, m_dSwapchain, m_dOverlay;
    float m_fWorst;
    uint64_t m_uDrawCalls, m_uVertices;
};

SDebugStatsRing s_Stats;
SDebugPerfLog s_PerfLog;
float s_fRunningAverageMs = 0.0f;
bool s_bRunawayReported = false;
int s_iStatsTrace = -1;   // KELVANE_DEBUG_UI_TRACE, read at the first close
uint64_t (*s_pfnStatsCounter)() = nullptr;
uint64_t s_uStatsTestFrequency = 0;

uint64_t StatsCounterNow()
{
    return s_pfnStatsCounter ? s_pfnStatsCounter() : SDL_GetPerformanceCounter();
}

// The frequency is cached on first use; DebugStatsSetCounterForTest zeroes the cache so that ticks
// and frequency come from the same source.
uint64_t StatsFrequency()
{
    if (!s_Stats.m_uFrequency)
        s_Stats.m_uFrequency = s_pfnStatsCounter ? s_uStatsTestFrequency : SDL_GetPerformanceFrequency();
    return s_Stats.m_uFrequency;
}

// At 1,000,000 ticks a second, 16,700 ticks give 16.7 ms. A frequency of zero gives 0 instead of a
// division by zero.
float StatsMilliseconds(uint64_t ticks)
{
    const uint64_t frequency = StatsFrequency();
    return frequency ? float(double(ticks) * 1000.0 / double(frequency)) : 0.0f;
}

SDebugFrameStats& OpenRecord()
{
    return s_Stats.m_aFrames[s_Stats.m_lWrite];
}

// Reads the variable once and keeps the result. Unset turns the log off; "300" gives a summary
// every 300 frames; text that is not a number, or a value below 2, gives one every frame; larger
// values stop at 1,000,000.
int PerfLogInterval()
{
    if (s_PerfLog.m_iInterval < 0) {
        const char* text = SDL_getenv("KELVANE_PERF_LOG");
        if (!text)
            s_PerfLog.m_iInterval = 0;
        else {
            char* end = nullptr;
            const long value = SDL_strtol(text, &end, 10);
            const bool number = end != text && *end == '\0';
            s_PerfLog.m_iInterval = !number || value < 2 ? 1 : int(value > 1000000 ? 1000000 : value);
        }
    }
    return s_PerfLog.m_iInterval;
}

// Expects PerfLogInterval to have run and the frame time to be above zero: the interval is
// compared as unsigned, and the summed time is a divisor.
void PerfLogSample(const SDebugFrameStats& frame)
{
    SDebugPerfLog& log = s_PerfLog;
    ++log.m_lSampled;
    log.m_dFrame += frame.m_fFrameMs;
    log.m_dUpdate += frame.m_fUpdateMs;
    log.m_dRender += frame.m_fRenderMs;
    log.m_dWait += frame.m_fWaitMs;
    log.m_dSwapchain += frame.m_fSwapchainMs;
    log.m_dOverlay += frame.m_fOverlayMs;
    log.m_uDrawCalls += frame.m_lDrawCalls;
    log.m_uVertices += frame.m_lVertices;
    if (frame.m_fFrameMs > log.m_fWorst)
        log.m_fWorst = frame.m_fFrameMs;
    // A hitch must exceed both 20 ms and three times the average. With an average of 5 ms, a frame
    // of 18 ms stays quiet; with 16 ms, the limit is 48 ms. The average does not contain this
    // frame yet, so a spike cannot raise its own limit.
    if (s_fRunningAverageMs > 0.0f && frame.m_fFrameMs > 20.0f && frame.m_fFrameMs > 3.0f * s_fRunningAverageMs)
        SDL_Log("perf: hitch at frame %u: %.2f ms (average %.2f), update %.2f, render %.2f (swapchain %.2f), wait %.2f",
                s_Stats.m_lFrame, double(frame.m_fFrameMs), double(s_fRunningAverageMs), double(frame.m_fUpdateMs),
                double(frame.m_fRenderMs), double(frame.m_fSwapchainMs), double(frame.m_fWaitMs));
    // Each frame moves the average by a twentieth of the difference: 16 ms followed by a 36 ms
    // frame gives 15.2 + 1.8 = 17 ms. Zero means no average yet, so the first frame sets it.
    s_fRunningAverageMs = s_fRunningAverageMs > 0.0f ? 0.95f * s_fRunningAverageMs + 0.05f * frame.m_fFrameMs
                                                     : frame.m_fFrameMs;
    if (log.m_lSampled < uint32_t(log.m_iInterval))
        return;
    // The rate comes from the summed time, not from averaged rates: 60 frames in 1000 ms are 60
    // fps. The cpu figure is the frame time without the two waits.
    const double n = double(log.m_lSampled);
    SDL_Log("perf: %u frames, %.2f ms a frame (%.1f fps, worst %.2f), update %.2f, overlay %.2f, render %.2f "
            "(swapchain %.2f), wait %.2f, cpu %.2f ms, %.0f calls, %.0f vertices",
            log.m_lSampled, log.m_dFrame / n, n * 1000.0 / log.m_dFrame, double(log.m_fWorst), log.m_dUpdate / n,
            log.m_dOverlay / n, log.m_dRender / n, log.m_dSwapchain / n, log.m_dWait / n,
            (log.m_dFrame - log.m_dWait - log.m_dSwapchain) / n, double(log.m_uDrawCalls) / n,
            double(log.m_uVertices) / n);
    // The fresh log would hold -1 and make the environment be read again, so the interval is
    // carried over.
    const int interval = log.m_iInterval;
    log = SDebugPerfLog{};
    log.m_iInterval = interval;
}

void StatsTraceLine(const SDebugFrameStats& frame)
{
    // The free amount is limited to the heap size, as the unsigned subtraction would otherwise
    // wrap to a huge value.
    const double used = double(frame.m_lHeapSize - (frame.m_lHeapFree < frame.m_lHeapSize ? frame.m_lHeapFree
                                                                                           : frame.m_lHeapSize));
    const double frameTime = g_pSysInterface ? double(g_pSysInterface->m_FrameTime.secs) / 1024.0 : 0.0;
    SDL_Log("debug stats: %.2f ms, engine update %.2f ms, %u draw calls, %u script calls, heap %.1f of %.1f MB, "
            "%d items, %d free stacks, %d state refs, frame time %.3f",
            double(frame.m_fFrameMs), double(frame.m_fMainLoopMs - frame.m_fRenderMs - frame.m_fWaitMs),
            frame.m_lDrawCalls, frame.m_lScriptCalls, used / kMegabyte, double(frame.m_lHeapSize) / kMegabyte,
            int(g_DebugLiveItems), int(g_DebugLiveFreeStacks), int(g_DebugItemStateRefs), frameTime);
}

// The five busiest message ids as " %04x x%u" pairs, largest first (once per runaway episode).
void TopMessages(char* out, size_t size)
{
    out[0] = '\0';
    uint32_t taken[5] = {};
    // Each rank scans all 65,536 ids again and leaves out those already taken. That is slow, but
    // needs no sorting storage. The comparison is strict, so the lowest id wins a tie.
    for (int rank = 0; rank < 5; ++rank) {
        uint32_t best = 0, bestCount = 0;
        for (uint32_t id = 0; id < 65536; ++id) {
            bool used = false;
            for (int k = 0; k < rank; ++k)
                used = used || taken[k] == id;
            if (!used && g_ScriptMessageCounts[id] > bestCount) {
                best = id;
                bestCount = g_ScriptMessageCounts[id];
            }
        }
        // No id with a count is left, so fewer than five pairs are written.
        if (bestCount == 0)
            return;
        taken[rank] = best;
        const size_t length = SDL_strlen(out);
        SDL_snprintf(out + length, size - length, " %04x x%u", best, bestCount);
    }
}

// For frames of 150,000, 50,000 and 120,000 calls only the first is reported; had the middle one
// been 15,000, the third would be reported too.
void RunawayCheck(const SDebugFrameStats& frame)
{
    if (frame.m_lScriptCalls < kRunawayRearm)
        s_bRunawayReported = false;
    if (frame.m_lScriptCalls <= kRunawayCalls || s_bRunawayReported)
        return;
    s_bRunawayReported = true;
    char top[160];
    TopMessages(top, sizeof(top));
    SDL_Log("script runaway: %u calls this frame, script %s on %x, last message %04x, top:%s, pause %d",
            frame.m_lScriptCalls, ScriptRunningName(), ScriptRunningObject(), g_lLastScriptMessage, top,
            g_pEngineData ? int(g_pEngineData->m_bPaused) : -1);
}

}  // namespace

// Times reported after this call land in the next record. The readings are taken before the slot
// advances, and the checks come last, on the closed record.
void DebugStatsBeginGameFrame(uint32_t drawCalls, uint32_t vertices, uint32_t indices, uint32_t uniforms,
                              uint32_t passes, bool overflowed)
{
    const uint64_t now = StatsCounterNow();
    SDebugFrameStats& frame = OpenRecord();
    // The first record has no earlier close to measure from, so its frame time is 0, which also
    // keeps it out of the performance log.
    frame.m_fFrameMs = s_Stats.m_lCount ? StatsMilliseconds(now - s_Stats.m_uLastClose) : 0.0f;
    frame.m_fUpdateMs = s_Stats.m_uLastFlipEnd ? StatsMilliseconds(now - s_Stats.m_uLastFlipEnd) : 0.0f;
    frame.m_lDrawCalls = drawCalls;
    frame.m_lVertices = vertices;
    frame.m_lIndices = indices;
    frame.m_lUniforms = uniforms;
    frame.m_lPasses = passes;
    frame.m_bOverflowed = overflowed;
    frame.m_lTextures = TextureLiveCount();
    frame.m_lMeshes = MeshCacheCount();
    const uint64_t calls = g_ScriptCallCount;
    // The engine's counter keeps running, so the frame's share is its difference from the value at
    // the previous close.
    frame.m_lScriptCalls = uint32_t(calls - s_Stats.m_uLastScriptCalls);
    s_Stats.m_uLastScriptCalls = calls;
    frame.m_lHeapSize = g_lPelmarkMemSize;
    ZSysMem* memory = ZSysMem::Instance();
    ZAllocatorBase* allocator = memory ? memory->GetAllocator(eAllocTypeMain) : nullptr;
    frame.m_lHeapFree = allocator && g_pPelmarkMem ? allocator->GetFreeTotal() : 0;

    s_Stats.m_uLastClose = now;
    if (s_Stats.m_lCount < kDebugStatsFrames)
        ++s_Stats.m_lCount;
    s_Stats.m_lWrite = (s_Stats.m_lWrite + 1) % kRingSlots;
    // The slot still holds the oldest frame's values; since the Add functions accumulate, it has
    // to be cleared first. The reference to the closed record stays valid, as that is a different
    // slot.
    OpenRecord() = SDebugFrameStats{};

    if (PerfLogInterval() != 0 && frame.m_lDrawCalls > 0 && frame.m_fFrameMs > 0.0f)
        PerfLogSample(frame);
    if (s_iStatsTrace < 0)
        s_iStatsTrace = SDL_getenv("KELVANE_DEBUG_UI_TRACE") ? 1 : 0;
    // One line for every 50th record, and only if that one drew something.
    if (s_iStatsTrace && s_Stats.m_lFrame % 50 == 0 && frame.m_lDrawCalls > 0)
        StatsTraceLine(frame);
    RunawayCheck(frame);
    ++s_Stats.m_lFrame;
}

void DebugStatsAddMainLoop(float milliseconds)
{
    // Adds instead of assigning, as do the functions below, so several calls within a frame sum
    // up.
    OpenRecord().m_fMainLoopMs += milliseconds;
}

void DebugStatsAddRender(float milliseconds)
{
    OpenRecord().m_fRenderMs += milliseconds;
}

void DebugStatsAddWait(float milliseconds)
{
    OpenRecord().m_fWaitMs += milliseconds;
}

void DebugStatsAddOverlay(float milliseconds)
{
    OpenRecord().m_fOverlayMs += milliseconds;
}

void DebugStatsAddSwapchainWait(float milliseconds)
{
    OpenRecord().m_fSwapchainMs += milliseconds;
}

void DebugStatsEndFlip()
{
    s_Stats.m_uLastFlipEnd = StatsCounterNow();
}

const SDebugFrameStats& DebugStatsAt(uint32_t age)
{
    // Without a closed frame this is the record before the open one, which is all zero.
    const uint32_t kept = s_Stats.m_lCount ? s_Stats.m_lCount : 1;
    // Ages beyond the kept records are limited to the oldest. With the open slot at 0, age 0 steps
    // back 1 to slot 240; with 240 frames kept, age 500 steps back 240 to slot 1.
    const uint32_t back = (age < kept ? age : kept - 1) + 1;
    return s_Stats.m_aFrames[(s_Stats.m_lWrite + kRingSlots - back) % kRingSlots];
}

uint32_t DebugStatsCount()
{
    return s_Stats.m_lCount;
}

// Averages the newest frames, at most as many as are kept; with none closed it returns 0.
float DebugStatsAverageFrameMs(uint32_t frames)
{
    const uint32_t n = frames < s_Stats.m_lCount ? frames : s_Stats.m_lCount;
    if (n == 0)
        return 0.0f;
    double sum = 0.0;
    for (uint32_t age = 0; age < n; ++age)
        sum += DebugStatsAt(age).m_fFrameMs;
    return float(sum / n);
}

float DebugStatsSlowestFrameMs(uint32_t frames)
{
    const uint32_t n = frames < s_Stats.m_lCount ? frames : s_Stats.m_lCount;
    float slowest = 0.0f;
    for (uint32_t age = 0; age < n; ++age)
        slowest = DebugStatsAt(age).m_fFrameMs > slowest ? DebugStatsAt(age).m_fFrameMs : slowest;
    return slowest;
}

// Stamps already in the ring keep the old counter's values; DebugStatsResetForTest clears them.
void DebugStatsSetCounterForTest(uint64_t (*counter)(), uint64_t frequency)
{
    s_pfnStatsCounter = counter;
    s_uStatsTestFrequency = frequency;
    s_Stats.m_uFrequency = 0;
}

void DebugStatsResetForTest()
{
    s_Stats = SDebugStatsRing{};
    // Without this the first frame after a reset would be charged with all script calls made so
    // far.
    s_Stats.m_uLastScriptCalls = g_ScriptCallCount;
    s_PerfLog = SDebugPerfLog{};
    s_fRunningAverageMs = 0.0f;
    s_bRunawayReported = false;
    s_iStatsTrace = -1;
}
