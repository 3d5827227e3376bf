// Frame timing of the desktop program: the target frame rate, the console-rate helpers that let
// 30 Hz game logic run at 30..240 frames per second, the deterministic virtual clock and the
// frame countdown. The system object's clock operations (sysinterfacesdl) are built on these.
// Main thread only, except FrameTimeStamp, which any thread may call.
#pragma once

#include <cstdint>

// The cycle clock of the console: cycles per second, the longest frame counted (0.1 s) and one
// frame at 30 Hz.
constexpr uint64_t kCyclesPerSecond = 294912000;
constexpr uint64_t kMaxFrameCycles = 29491200;
constexpr uint64_t kConsoleFrameCycles = 9830400;

// True when deterministic mode is on (KELVANE_DETERMINISTIC set to anything; read once).
bool DeterministicSDL();
// Nanoseconds since start: the virtual clock in deterministic mode, else SDL's tick counter.
uint64_t ClockTicksNS();
// The target frame rate in frames per second (resolved from display.frame_rate on first use).
uint32_t FrameRateSDL();
// A frame rate from a value in frames per second; 0 means the display's refresh rate. The result
// lies in 30..240 (negative values count as large).
uint32_t FrameRateFromValue(int32_t value);

// Console-rate helpers for game code.
bool PS2FrameRate();               // running at exactly 30 fps
bool PS2FrameTick();               // a 1/30-s tick falls in this frame
float PS2FrameFraction();          // this frame's length in console frames
float PS2FieldFraction();          // this frame's length in console fields (half frames)
float PS2FrameDecay(float base);   // a per-console-frame factor scaled to this frame
float PS2FrameLerp(float amount);  // a per-console-frame blend amount scaled to this frame

// Used by the system object.
// Forgets the resolved frame rate (the next helper resolves it again).
void FrameRateForget();
// Sets the frame rate that the option parsing chose.
void FrameRateSet(uint32_t framesPerSecond);
// The time-stamp counter in cycles: the virtual counter in deterministic mode (advanced by 100 on
// each read from the main thread), else SDL's performance counter converted to cycles.
uint64_t FrameTimeStamp();
// One step of the frame countdown (KELVANE_FRAMES, read once): true when the program should quit
// now, that is on the step after the last counted frame.
bool FrameCountdownStep();
// The length of the frame that ends now, in cycles. In deterministic mode one frame at the frame
// rate, which also advances the virtual clock and sets *stamp to it; otherwise stamp - previous.
uint64_t FrameDeltaCycles(uint64_t* stamp, uint64_t previous);
// Records a frame of `deltaCycles` (capped at 0.1 s) for the console-rate helpers and the tick;
// returns the capped delta in cycles, as a float.
float FrameRecord(uint64_t deltaCycles);

// For tests: every file-scope value back to its state at program start.
void FrameTimingResetForTests();
