// File-scope state of the frame timing, shared by its two source files (framerate.cpp and
// frameclock.cpp) and nothing else.
#pragma once

#include <SDL3/SDL_thread.h>

#include <atomic>
#include <cstdint>

struct SFrameTimingState {
    int32_t m_lDeterministic = -1;       // -1 not read yet, else 0 or 1
    uint32_t m_lFrameRate = 0;           // 0: not resolved yet
    float m_fRealFrameSeconds = 1.0f / 30.0f;
    bool m_bTick = false;
    float m_fTickSeconds = 0.0f;         // real time gathered towards the next 1/30-s tick
    int64_t m_lFramesLeft = -2;          // -2 not read yet, -1 none, else frames left
    uint64_t m_lVirtualFrame = 0;        // deterministic clock: cycles of all frames so far
    std::atomic<uint64_t> m_lVirtualCycles{0};   // deterministic time-stamp counter
    std::atomic<SDL_ThreadID> m_lMainThread{0};  // the first reader of the counter
};

extern SFrameTimingState g_FrameTiming;
