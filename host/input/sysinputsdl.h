// The desktop input system as the host's start-up, main loop and system object see it: its life
// around an engine run, the routing of SDL's events, the input frame, the inactivity callback and
// the gamepad ports.
#pragma once

#include "host/input/sysinput.h"

#include <SDL3/SDL_events.h>

#include <cstdint>

class ZSysInputSDL : public ZSysInput {
public:
    using FnTimeout = void (*)();

    // The input system of the current engine run, or null.
    static ZSysInputSDL* Instance() { return static_cast<ZSysInputSDL*>(SysInput::instance); }

    // Starts the input frame (once per game frame, before the engine frame).
    void BeginFrame();
    // Arms one callback that fires after `milliseconds` without input (always true); disarms
    // it; restarts the count of time without input.
    bool SetTimeoutCallback(FnTimeout callback, int32_t milliseconds) override;
    void UnSetTimeoutCallback() override;
    void ClearInactiveTime();
    // Does nothing: the desktop has one controller.
    void SetActiveController(int) override {}
    // Whether a gamepad is connected for the port.
    bool IsControllerConnected(uint8_t port) override;
    // Whether the controller-missing dialog may open (there is no dialog yet; only kept).
    void IsDialogAllowed(bool allowed) override { m_bDialogAllowed = allowed; }
    bool IsDialogAllowed() override { return m_bDialogAllowed; }

    FnTimeout m_fnTimeout = nullptr;
    int32_t m_lTimeoutMS = 0;
    uint64_t m_lLastInputNS = 0;
    bool m_bDialogAllowed = true;
};

namespace SysInput {
// Before an engine run; always succeeds.
void StartUp();
// Creates the input system for an engine run (after the group-0 components exist).
void Initialize();
// Releases it at the end of an engine run or before a restart.
void ShutDown();
}  // namespace SysInput

// Routes one polled SDL event to the input devices.
void InputHandleEvent(const SDL_Event* event);
