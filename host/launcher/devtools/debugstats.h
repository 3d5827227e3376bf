// Frame statistics: a ring of the last 240 presented frames' times and counts, closed by the
// renderer's flip, with the performance log (KELVANE_PERF_LOG), the trace line and the report of
// a runaway frame of script calls.
#pragma once

#include <cstdint>

struct SDebugFrameStats {
    float m_fFrameMs;
    float m_fMainLoopMs;
    float m_fRenderMs;
    float m_fWaitMs;
    float m_fSwapchainMs;
    float m_fUpdateMs;
    float m_fOverlayMs;
    uint32_t m_lDrawCalls;
    uint32_t m_lVertices;
    uint32_t m_lIndices;
    uint32_t m_lUniforms;
    uint32_t m_lPasses;
    bool m_bOverflowed;
    uint32_t m_lTextures;
    uint32_t m_lMeshes;
    uint32_t m_lHeapFree;
    uint32_t m_lHeapSize;
    uint32_t m_lScriptCalls;
};

constexpr uint32_t kDebugStatsFrames = 240;

// Closes the open record and opens the next (the flip's first step).
void DebugStatsBeginGameFrame(uint32_t drawCalls, uint32_t vertices, uint32_t indices,
                              uint32_t uniforms, uint32_t passes, bool overflowed);
void DebugStatsAddMainLoop(float milliseconds);
void DebugStatsAddRender(float milliseconds);
void DebugStatsAddWait(float milliseconds);
void DebugStatsAddOverlay(float milliseconds);
void DebugStatsAddSwapchainWait(float milliseconds);
// Stamps the end of the flip (the start of the next frame's update time).
void DebugStatsEndFlip();

// The closed frame `age` frames back (0 = the last); ages past the count give the oldest kept.
const SDebugFrameStats& DebugStatsAt(uint32_t age);
uint32_t DebugStatsCount();
float DebugStatsAverageFrameMs(uint32_t frames);
float DebugStatsSlowestFrameMs(uint32_t frames);

// The Performance tab of the debug overlay.
void DebugPanelPerformance();
// The panel's crash-report text: the last 16,383 bytes of the file at `path` (empty when it
// cannot be read). Answers the buffer.
const char* DebugPanelLoadCrashReport(const char* path);

// Tests: a counter of their own (null gives SDL's back) and a fresh ring with the environment
// read again.
void DebugStatsSetCounterForTest(uint64_t (*counter)(), uint64_t frequency);
void DebugStatsResetForTest();
