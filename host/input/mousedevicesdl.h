// The mouse device on SDL: buttons "left", "right", "middle", "mb4", "mb5", wheel pulses
// "wheelup" and "wheeldown", and the axes "x", "y" and "wheel". The mouse is read once per frame
// (SampleFrame); while the game has it, it is captured in relative mode.
#pragma once

#include "host/input/inputdevice.h"

#include <SDL3/SDL_video.h>

class ZMouseDeviceSDL : public ZInputDevice {
public:
    static constexpr int kMaxWheelSteps = 8;

    ZMouseDeviceSDL();
    ~ZMouseDeviceSDL() override;

    bool Connected() override { return true; }
    // Samples motion, buttons and wheel; `capture` asks for the focused window in relative mode.
    void SampleFrame(bool capture);
    // Captures the window in relative mode (null releases it); nothing when already captured.
    // A refusal is logged once per window until a capture works again (it is retried each frame).
    void SetCaptured(SDL_Window* window);
    // Adds a wheel amount: each whole notch becomes one pending step (at most 8 each way).
    void AddWheel(float amount);
    // Sets an axis's motion and adds it to its state.
    void Move(int axis, float delta);

    SDL_Window* m_pCaptured = nullptr;
    float m_fWheelAccum = 0.0f;
    int32_t m_iWheelUpPending = 0;
    int32_t m_iWheelDownPending = 0;
    uint8_t m_bWheelUpPulse = 0;
    uint8_t m_bWheelDownPulse = 0;
    uint8_t m_bActivity = 0;
    // The window whose relative mode was refused last (its refusal already logged), or null.
    SDL_Window* m_pRefused = nullptr;

private:
    void AxisMove(int axis, float delta);
};
