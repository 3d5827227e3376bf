/*
 * Rebuilds sixteen buttons and four axes on each update, then hands them over as control samples.
 * The gamepad is read first, the input script may change the same arrays, and bound keys, gyro and
 * touch controls are merged in after that. A second button bank runs alongside the first and
 * leaves out presses that come only from native gameplay keys. The order of the stages matters:
 * the dead zone shapes stick and key input but not gyro or touch, and suppression has to see the
 * merged result. Rumble goes the other way, from the effect player through two stored strengths to
 * SDL.
 */
#include "host/input/gamecontroldevicesdl.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/gamedatainput.h"
#include "host/input/gameplaykeys.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"
#include "host/input/moderninput.h"
#include "host/input/padnames.h"
#include "host/input/sysinputsdl.h"
#include "host/input/touchcontrols.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kAxisScale = 1.0f / 32768.0f;
constexpr float kGyroGain = 0.55f;
constexpr uint32_t kRumbleMs = 100;

float Clamp1(float v)
{
    return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
}

// The larger magnitude of the two; `other` on a tie.
float Larger(float current, float other)
{
    return std::fabs(other) >= std::fabs(current) ? other : current;
}

bool KeyCounts(const bool* keys, int count, bool textInput, int32_t key)
{
    if (key <= 0 || !keys || key >= count || !keys[key])
        return false;
    // While text is being typed, only the arrow keys and Escape still act as controls. The range
    // test works because SDL numbers the arrows consecutively, from RIGHT to UP.
    return !textInput || (key >= SDL_SCANCODE_RIGHT && key <= SDL_SCANCODE_UP) || key == SDL_SCANCODE_ESCAPE;
}

TIMETYPE Now()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime : TIMETYPE();
}

}  // namespace

SDL_Gamepad* InputOpenGamepad(SDL_JoystickID id)
{
    SDL_Gamepad* pad = SDL_OpenGamepad(id);
    if (!pad)
        SDL_Log("input: gamepad %u cannot be opened: %s", unsigned(id), SDL_GetError());
    return pad;
}

SDL_Gamepad* InputCurrentGamepad()
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    return input && input->m_pGameControl ? input->m_pGameControl->m_pGamepad : nullptr;
}

const char* InputGamepadExtraButtonLabel(SDL_Gamepad* /*gamepad*/, int /*button*/)
{
    return nullptr;
}

ZGameControlDeviceSDL::ZGameControlDeviceSDL()
{
    std::snprintf(m_szName, sizeof m_szName, "PS2GameController");
    // The 32 digital controls are two banks of 16, while DigitalCount reports one bank.
    setControlCount(32, 4);
    m_pDigitalNames = PadButtonNames();
    m_pAnalogNames = PadAxisNames();
    m_fDeadZone = Settings()->m_fDeadZone;
    // Starting from the current time keeps the first Update from counting the whole clock value as
    // inactivity.
    m_iLastSampleTime = Now().secs;
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    if (ids && count > 0)
        Open(ids[0]);
    // SDL allocates the id list, so it must be freed here whether or not a gamepad was opened.
    SDL_free(ids);
}

ZGameControlDeviceSDL::~ZGameControlDeviceSDL()
{
    ModernPadReset();
    if (m_pGamepad)
        SDL_CloseGamepad(m_pGamepad);
    m_pGamepad = nullptr;
}

const char* ZGameControlDeviceSDL::DigitalName(int control)
{
    // Both banks share one name table, so control 18 has the name of control 2.
    return lookupName(m_pDigitalNames, control >= 16 ? control - 16 : control);
}

bool ZGameControlDeviceSDL::Open(SDL_JoystickID id)
{
    if (m_pGamepad)
        return false;
    m_pGamepad = InputOpenGamepad(id);
    return m_pGamepad != nullptr;
}

void ZGameControlDeviceSDL::Close(SDL_JoystickID id)
{
    if (!m_pGamepad || SDL_GetGamepadID(m_pGamepad) != id)
        return;
    SDL_CloseGamepad(m_pGamepad);
    m_pGamepad = nullptr;
    ModernPadReset();
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; ++i) {
        // The id just closed is skipped, so that gamepad is not reopened even if SDL still lists
        // it. The loop goes on past gamepads that fail to open.
        if (ids[i] != id && Open(ids[i]))
            break;
    }
    SDL_free(ids);
}

void ZGameControlDeviceSDL::RumbleSetPitch(int motor, float amount)
{
    // The last test turns NaN into 0, since NaN fails both range comparisons. The strength
    // therefore stays within 0 to 1, which the Uint16 conversion in SendRumble relies on.
    if (motor == 0)
        m_fRumbleLow = amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : (amount == amount ? amount : 0.0f);
    else if (motor == 1)
        m_fRumbleHigh = amount > 1.0f / 8192.0f ? 1.0f : 0.0f;
}

void ZGameControlDeviceSDL::SendRumble()
{
    if (!m_pGamepad)
        return;
    // The strengths are sent again on each update because a rumble lasts only 100 ms. If updates
    // stop, the motors run out by themselves.
    SDL_RumbleGamepad(m_pGamepad, Uint16(m_fRumbleLow * 65535.0f), Uint16(m_fRumbleHigh * 65535.0f), kRumbleMs);
}

void ZGameControlDeviceSDL::ReadGamepad(uint8_t* buttons, float* axes)
{
    const SSettingsSDL* settings = Settings();
    const bool modern = InputModernLayout();
    auto held = [&](int32_t binding) {
        // Triggers are axes in SDL, so they count as held past half travel: a raw 16384 gives
        // exactly 0.5 and is not held, 16385 is. Other bindings outside SDL's button range read as
        // not held.
        if (binding == kPadLeftTrigger || binding == kPadRightTrigger) {
            const SDL_GamepadAxis axis =
                binding == kPadLeftTrigger ? SDL_GAMEPAD_AXIS_LEFT_TRIGGER : SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
            return float(SDL_GetGamepadAxis(m_pGamepad, axis)) * kAxisScale > 0.5f;
        }
        return binding >= 0 && binding < SDL_GAMEPAD_BUTTON_COUNT &&
               SDL_GetGamepadButton(m_pGamepad, SDL_GamepadButton(binding));
    };
    if (modern) {
        bool physical[16];
        for (int j = 0; j < 16; ++j)
            physical[j] = held(settings->m_alPad[j]);
        ModernPadUpdate(physical, buttons);
    } else {
        if (ModernPadStepped())
            ModernPadReset();
        for (int j = 0; j < 16; ++j)
            buttons[j] = held(settings->m_alPad[j]) ? 1 : 0;
    }
    const float look = InputShared().m_fLookScale;
    axes[0] = float(SDL_GetGamepadAxis(m_pGamepad, SDL_GAMEPAD_AXIS_LEFTX)) * kAxisScale;
    axes[1] = float(SDL_GetGamepadAxis(m_pGamepad, SDL_GAMEPAD_AXIS_LEFTY)) * kAxisScale;
    axes[2] = float(SDL_GetGamepadAxis(m_pGamepad, SDL_GAMEPAD_AXIS_RIGHTX)) * kAxisScale * look;
    float ry = float(SDL_GetGamepadAxis(m_pGamepad, SDL_GAMEPAD_AXIS_RIGHTY)) * kAxisScale;
    if (settings->m_bInvertLookY)
        ry = -ry;
    axes[3] = ry * look;
    if (modern)
        ModernPadLimitStick(&axes[0], &axes[1], settings->m_fDeadZone);
}

void ZGameControlDeviceSDL::ApplyGyro(float* axes)
{
    if (!SDL_GamepadHasSensor(m_pGamepad, SDL_SENSOR_GYRO))
        return;
    const bool want = InputSeam().m_pfnAimOption("gyro");
    // The sensor is switched only when its state differs from the option, and this comes before
    // the early return so that turning the option off also disables the sensor.
    if (SDL_GamepadSensorEnabled(m_pGamepad, SDL_SENSOR_GYRO) != want)
        SDL_SetGamepadSensorEnabled(m_pGamepad, SDL_SENSOR_GYRO, want);
    if (!want)
        return;
    SGameInputStateSDL state;
    std::memset(&state, 0, sizeof state);
    if (!InputSeam().m_pfnGameState(&state) || !state.m_bPlayer || !state.m_bHud || !state.m_bMenusClosed)
        return;
    // Gyro moves the view only during play with the menus closed, and only while aiming or holding
    // shoulder focus.
    if (!state.m_bAiming && !InputShoulderFocusHeld())
        return;
    float rate[3] = {};
    if (!SDL_GetGamepadSensorData(m_pGamepad, SDL_SENSOR_GYRO, rate, 3))
        return;
    // SDL reports radians per second, with pitch in rate[0] and yaw in rate[1]. Inverted look
    // flips only the pitch term. With axes[2] = 0.2 and a yaw rate of -1, the result is 0.2 + 0.55
    // = 0.75; sums beyond 1 are clamped.
    const float k = Settings()->m_bInvertLookY ? kGyroGain : -kGyroGain;
    axes[2] = Clamp1(axes[2] - kGyroGain * rate[1]);
    axes[3] = Clamp1(axes[3] + k * rate[0]);
}

void ZGameControlDeviceSDL::Update()
{
    const SSettingsSDL* settings = Settings();
    const SInputSeamSDL& seam = InputSeam();
    SInputSharedSDL& shared = InputShared();
    const TIMETYPE now = Now();

    float axes[4] = {};
    uint8_t buttons[16] = {};
    uint8_t second[16] = {};
    if (m_pGamepad && !InputScriptOnly())
        ReadGamepad(buttons, axes);

    InputScriptLoadOnce();
    InputScriptPlayTick(InputScript(), SInputScriptPadSDL{buttons, axes});
    InputScriptQueueEvents();

    // Movement is judged here, before keys, gyro and touch are merged, so it reflects only the
    // gamepad and the script. The floor of 0.15 keeps slight stick drift from counting when the
    // dead zone is set very small.
    const float moveLimit = SDL_max(settings->m_fDeadZone, 0.15f);
    const bool stickMoving = std::fabs(axes[0]) > moveLimit || std::fabs(axes[1]) > moveLimit;

    // This copy must be taken before the keys are merged, since a native gameplay key may set only
    // the first bank.
    std::memcpy(second, buttons, sizeof second);

    if (!seam.m_pfnOverlayWantsKeyboard()) {
        int count = 0;
        const bool* keys = seam.m_pfnKeyboardState(&count);
        const bool textInput = seam.m_pfnMenuTextInputActive();
        float keyAxes[4] = {};
        // Actions 0 to 15 are buttons and 16 to 23 are stick directions, with two keys each. A
        // native key presses its button in the first bank only and adds nothing to the axes; a
        // foreign key presses both banks or pushes its axis.
        for (int j = 0; j < 24; ++j) {
            bool counts = false;
            bool foreign = false;
            for (int k = 0; k < 2; ++k) {
                const int32_t key = settings->m_alKeys[j][k];
                if (KeyCounts(keys, count, textInput, key)) {
                    counts = true;
                    foreign = foreign || !InputIsNativeGameplayKey(key);
                }
            }
            if (j < 16) {
                if (counts)
                    buttons[j] = 1;
                if (foreign)
                    second[j] = 1;
            } else if (foreign) {
                int32_t axis = 0;
                float direction = 0.0f;
                SettingsActionAxis(j, &axis, &direction);
                // Contributions are summed, so holding two opposite directions of equal weight
                // cancels to 0. The look scale applies from action 20 upwards.
                if (axis >= 0 && axis < 4)
                    keyAxes[axis] += direction * (j >= 20 ? shared.m_fLookScale : 1.0f);
            }
        }
        for (int a = 0; a < 4; ++a)
            axes[a] = Larger(axes[a], keyAxes[a]);
    }

    // The effect player runs first because it updates the strengths that SendRumble transmits.
    UpdateHaptics();
    SendRumble();

    // Keys are already merged, so a keyboard diagonal of (1, 1), with length 1.41, comes out as
    // about (0.71, 0.71) and is no faster than a straight push.
    if (axes[0] != 0.0f || axes[1] != 0.0f)
        ApplyDeadZone(&axes[0], &axes[1]);
    if (axes[2] != 0.0f || axes[3] != 0.0f)
        ApplyDeadZone(&axes[2], &axes[3]);

    if (m_pGamepad)
        ApplyGyro(axes);

    bool touchButtons[16] = {};
    float touchAxes[4] = {};
    TouchControlsApply(touchButtons, touchAxes);
    touchAxes[2] *= shared.m_fLookScale;
    touchAxes[3] *= shared.m_fLookScale;
    for (int j = 0; j < 16; ++j) {
        if (touchButtons[j])
            buttons[j] = second[j] = 1;
    }
    for (int a = 0; a < 4; ++a)
        axes[a] = Larger(axes[a], touchAxes[a]);

    // A suppressed button reads as up in both banks until an update finds it released by all
    // sources. Only then is the flag cleared, so a press that was held when suppression began
    // never gets through, but the next one does.
    for (int j = 0; j < 16; ++j) {
        if (!shared.m_abSuppressedPad[j])
            continue;
        if (buttons[j] || second[j])
            buttons[j] = second[j] = 0;
        else
            shared.m_abSuppressedPad[j] = 0;
    }

    shared.m_bStickMoving = stickMoving ? 1 : 0;

    for (int a = 0; a < 4; ++a)
        AnalogSample(a, axes[a], now);
    bool anyButton = false;
    for (int j = 0; j < 16; ++j) {
        buttonSample(j, buttons[j] != 0, now);
        buttonSample(16 + j, second[j] != 0, now);
        anyButton = anyButton || buttons[j];
    }

    // Only buttons refresh the system-wide input time. Axis movement resets just this device's
    // idle counter.
    if (anyButton) {
        if (g_pSysInterface)
            g_pSysInterface->m_LastInputTime = now;
        m_iInactiveTime = 0;
    } else if (axes[0] != 0.0f || axes[1] != 0.0f || axes[2] != 0.0f || axes[3] != 0.0f) {
        m_iInactiveTime = 0;
    } else {
        // The sum is done in 64 bits and clamped, so a long idle time stops at INT32_MAX and a
        // clock that steps back cannot make it negative: 10 + (5000 - 5100) = -90 becomes 0.
        const int64_t grown = int64_t(m_iInactiveTime) + (int64_t(now.secs) - m_iLastSampleTime);
        m_iInactiveTime = int32_t(SDL_clamp(grown, int64_t(0), int64_t(INT32_MAX)));
    }
    m_iLastSampleTime = now.secs;
}
