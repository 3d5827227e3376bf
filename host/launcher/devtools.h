// The developer tools as the program's entry and main loop see them.
#pragma once

// Profiler start hook.
void ProfilerStart();
// Applies queued debug-overlay actions at the frame's safe point.
void DebugUiApplyPending();
// Adds the frame's main-loop time to the frame statistics.
void DebugStatsAddMainLoop(float milliseconds);
