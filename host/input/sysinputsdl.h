// The desktop input system: the registry of the game controller (device 0), the mouse (1) and
// the keyboard (2) on SDL, the routing of SDL's events, the input frame, the inactivity callback
// and the gamepad ports. It also decides, frame by frame and event by event, whether the player
// is on a gamepad or on keyboard and mouse (the system object's gamepad-active flag).
#pragma once

#include "host/input/sysinput.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_scancode.h>

#include <cstdint>

class ZGameControlDeviceSDL;
class ZMouseDeviceSDL;
class ZKeyboardDeviceSDL;

class ZSysInputSDL : public ZSysInput {
public:
    using FnTimeout = void (*)();

    ZSysInputSDL();
    // Resets the touch controls, then destroys the registry and its devices.
    ~ZSysInputSDL() override;

    // The input system of the current engine run, or null.
    static ZSysInputSDL* Instance() { return s_pInstance; }

    // Runs the inactivity callback when due, samples every device and notes keyboard and mouse
    // activity.
    bool Update() override;
    // Starts the input frame (once per game frame, before the engine frame): touch frame, wheel,
    // mouse sample, menus, and the gamepad-or-keyboard decision.
    void BeginFrame();
    void ClearInactiveTime();
    // Does nothing: the desktop has one controller.
    void SetActiveController(int) override {}
    // False when the callback is null or the time-out (game-time ticks) is not positive.
    bool SetTimeoutCallback(FnTimeout callback, int ticks) override;
    void UnSetTimeoutCallback() override;
    // The device's Connected() for a filled slot below the device count.
    bool IsControllerConnected(uint8_t index) override;
    void IsDialogAllowed(bool allowed) override { m_bDialogAllowed = allowed ? 1 : 0; }
    bool IsDialogAllowed() override { return m_bDialogAllowed != 0; }

    ZGameControlDeviceSDL* m_pGameControl = nullptr;
    ZMouseDeviceSDL* m_pMouse = nullptr;
    ZKeyboardDeviceSDL* m_pKeyboard = nullptr;
    int32_t m_iTimeout = 0;
    FnTimeout m_fnTimeout = nullptr;
    uint8_t m_bDialogAllowed = 1;

private:
    static ZSysInputSDL* s_pInstance;
};

namespace SysInput {
// Before an engine run; always succeeds.
void StartUp();
// Creates the input system for an engine run (after the group-0 components exist).
void Initialize();
// Releases it at the end of an engine run or before a restart.
void ShutDown();
}  // namespace SysInput

// Routes one polled SDL event: full-screen toggle, overlay, touch controls, menu text input,
// the gamepad-or-keyboard decision, the wheel and gamepads coming and going.
void InputHandleEvent(const SDL_Event& event);
bool InputHasKeyboard();
bool InputHasMouse();
bool IsInputDisconnected();

// Video skipping: whether Escape is held (script or real keyboard), and, once a video was
// skipped, keeping Escape, cross and start released until they are let go.
bool InputVideoSkipKey();
void InputConsumeVideoSkipKey();
// True when a key of the list is held (script or real keyboard), else when an open gamepad
// holds the pad binding (-1 none; 26 and 27 the triggers beyond half travel).
bool InputBindingHeld(const SDL_Scancode* keys, int count, int padBinding);
// The same for one of the settings' actions 0 to 29 (false for any other number).
bool InputActionHeld(int action);
