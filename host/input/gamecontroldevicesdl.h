// The game controller on SDL: the emulated console pad ("PS2GameController"), built anew on each
// update from the SDL gamepad (through the user's pad bindings or the modern layout), the user's
// key bindings, the gamepad's gyro, the touch controls and the input script. Controls 0 to 15
// are the pad buttons; 16 to 31 the same buttons pressed from any source but the player's own
// keys. At most one SDL gamepad is open.
#pragma once

#include "host/input/gamecontroldevice.h"

#include <SDL3/SDL_gamepad.h>

class ZGameControlDeviceSDL : public ZGameControlDevice {
public:
    ZGameControlDeviceSDL();
    ~ZGameControlDeviceSDL() override;

    int DigitalCount() override { return 16; }
    const char* DigitalName(int control) override;
    bool Connected() override { return true; }
    int Initialize() override { return 1; }
    void Update() override;
    // Motor 0: the low-frequency strength (0..1); motor 1: the high-frequency motor on or off.
    void RumbleSetPitch(int motor, float amount) override;

    // Opens the SDL gamepad with that id unless one is open; false when none opens.
    bool Open(SDL_JoystickID id);
    // Closes the open gamepad when it has that id, then opens another one SDL lists, if any.
    void Close(SDL_JoystickID id);
    // Sends both rumble strengths for 100 ms (nothing without a gamepad).
    void SendRumble();

    SDL_Gamepad* m_pGamepad = nullptr;
    int32_t m_iInactiveTime = 0;      // ticks without input
    int32_t m_iLastSampleTime = 0;
    float m_fRumbleLow = 0.0f;
    float m_fRumbleHigh = 0.0f;

private:
    void ReadGamepad(uint8_t* buttons, float* axes);
    void ApplyGyro(float* axes);
};

// Opens and returns the SDL gamepad with that id (null when it cannot be opened).
SDL_Gamepad* InputOpenGamepad(SDL_JoystickID id);
// The gamepad the input system has open, or null.
SDL_Gamepad* InputCurrentGamepad();
// No extra button labels on this platform.
const char* InputGamepadExtraButtonLabel(SDL_Gamepad* gamepad, int button);
