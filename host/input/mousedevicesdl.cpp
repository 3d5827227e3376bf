/*
 * Samples the mouse once per frame and feeds it to the device's buttons and axes. SampleFrame
 * settles the capture first, since that decides whether real motion goes to the look axes, to the
 * shared menu motion or nowhere; script input is added after that and so works without a capture.
 * AddWheel only collects notches between frames, and SampleFrame plays them out as button pulses.
 * InputSeam supplies the system calls, Settings and InputShared the look scale.
 */
#include "host/input/mousedevicesdl.h"

#include "engine/foundation/sysinterface.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"
#include "host/settings.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdio>

namespace {

// "wheeldn" is a second name for "wheeldown"; the highest number, 6, has to match the count of 7
// given to setControlCount.
const ZInputDevice::CtrlInfo kButtons[] = {
    {"left", 0}, {"right", 1}, {"middle", 2}, {"mb4", 3}, {"mb5", 4},
    {"wheelup", 5}, {"wheeldown", 6}, {"wheeldn", 6}, {nullptr, 0}};
const ZInputDevice::CtrlInfo kAxes[] = {{"x", 0}, {"y", 1}, {"z", 2}, {"wheel", 2}, {nullptr, 0}};

constexpr float kStateLimit = 65536.0f;

}  // namespace

ZMouseDeviceSDL::ZMouseDeviceSDL()
{
    m_lType = SysInput::eMouse;
    std::snprintf(m_szName, sizeof m_szName, "SDLMouse");
    setControlCount(7, 3);
    m_pDigitalNames = kButtons;
    m_pAnalogNames = kAxes;
}

ZMouseDeviceSDL::~ZMouseDeviceSDL()
{
    if (m_pCaptured)
        InputSeam().m_pfnSetRelativeMode(m_pCaptured, false);
}

void ZMouseDeviceSDL::SetCaptured(SDL_Window* window)
{
    if (m_pCaptured == window)
        return;
    const SInputSeamSDL& seam = InputSeam();
    if (m_pCaptured)
        seam.m_pfnSetRelativeMode(m_pCaptured, false);
    m_pCaptured = window;
    if (!window)
        return;
    // On refusal m_pCaptured goes back to null, so the early return above does not stop the next
    // frame's try; m_pRefused only silences the log.
    if (!seam.m_pfnSetRelativeMode(window, true)) {
        if (window != m_pRefused)
            SDL_Log("mouse: relative mode unavailable: %s", SDL_GetError());
        m_pRefused = window;
        m_pCaptured = nullptr;
    } else {
        m_pRefused = nullptr;
    }
}

void ZMouseDeviceSDL::AddWheel(float amount)
{
    if (!std::isfinite(amount))
        return;
    m_fWheelAccum += amount;
    // Whole notches at once (a huge amount must not be counted down one by one).
    if (m_fWheelAccum >= 1.0f) {
        // With 0.5 left over and 2.75 added, 3 notches go to the pending count and 0.25 stays. The
        // limit is applied in float, before the cast, so a huge amount cannot overflow the
        // integer.
        const float whole = std::floor(m_fWheelAccum);
        m_fWheelAccum -= whole;
        m_iWheelUpPending = int32_t(std::fmin(float(kMaxWheelSteps), float(m_iWheelUpPending) + whole));
    } else if (m_fWheelAccum <= -1.0f) {
        const float whole = std::floor(-m_fWheelAccum);
        m_fWheelAccum += whole;
        m_iWheelDownPending = int32_t(std::fmin(float(kMaxWheelSteps), float(m_iWheelDownPending) + whole));
    }
}

void ZMouseDeviceSDL::AxisMove(int axis, float delta)
{
    if (axis < 0 || axis >= m_iAnalogCount)
        return;
    m_pAnalogMotion[axis] = delta;
    m_pAnalogState[axis] += delta;
    // Written as a negated test so that NaN also resets the state to 0.
    if (!(std::fabs(m_pAnalogState[axis]) <= kStateLimit))
        m_pAnalogState[axis] = 0.0f;
}

void ZMouseDeviceSDL::Move(int axis, float delta)
{
    AxisMove(axis, delta);
}

void ZMouseDeviceSDL::SampleFrame(bool capture)
{
    const SInputSeamSDL& seam = InputSeam();
    SInputSharedSDL& shared = InputShared();
    const SInputScriptSDL& script = InputScript();
    const TIMETYPE now = g_pSysInterface ? g_pSysInterface->m_SystemTime : TIMETYPE();

    float dx = 0.0f;
    float dy = 0.0f;
    SDL_MouseButtonFlags buttons = seam.m_pfnRelativeMouseState(&dx, &dy);
    SDL_Window* focus = seam.m_pfnKeyboardFocus();
    const bool overlay = seam.m_pfnOverlayOpen();

    SDL_Window* const before = m_pCaptured;
    SetCaptured(capture ? focus : nullptr);
    // True only on the frame a window was newly captured; motion gathered before then is dropped
    // below so that the view does not jump.
    const bool moved = m_pCaptured && m_pCaptured != before;

    shared.m_afMenuMouseMotion[0] = 0.0f;
    shared.m_afMenuMouseMotion[1] = 0.0f;
    // Requiring no capture before as well keeps the last captured motion out of the menu on the
    // frame of release.
    if (!m_pCaptured && !before && !overlay) {
        shared.m_afMenuMouseMotion[0] = script.m_afMouseMotion[0] + (focus ? dx : 0.0f);
        shared.m_afMenuMouseMotion[1] = script.m_afMouseMotion[1] + (focus ? dy : 0.0f);
    }

    if (!m_pCaptured) {
        dx = dy = 0.0f;
        m_fWheelAccum = 0.0f;
        m_iWheelUpPending = 0;
        m_iWheelDownPending = 0;
        buttons = 0;
        // Without a capture only the right button is read, and only while a window has focus and
        // no overlay is open.
        if (focus && !overlay) {
            float x = 0.0f;
            float y = 0.0f;
            buttons = seam.m_pfnGlobalMouseState(&x, &y) & SDL_BUTTON_RMASK;
        }
    } else if (moved) {
        dx = dy = 0.0f;
    }

    buttons |= SDL_MouseButtonFlags(script.m_iMouseButtons);
    dx += script.m_afMouseMotion[0];
    dy += script.m_afMouseMotion[1];

    const SSettingsSDL* settings = Settings();
    // Script motion is scaled and inverted like real motion; the menu motion above is not.
    const float scale = settings->m_fMouseSensitivity * shared.m_fLookScale;
    dx *= scale;
    dy *= scale;
    if (settings->m_bInvertMouseY)
        dy = -dy;
    AxisMove(0, dx);
    AxisMove(1, dy);

    buttonSample(0, (buttons & SDL_BUTTON_LMASK) != 0, now);
    buttonSample(1, (buttons & SDL_BUTTON_RMASK) != 0, now);
    buttonSample(2, (buttons & SDL_BUTTON_MMASK) != 0, now);
    buttonSample(3, (buttons & SDL_BUTTON_X1MASK) != 0, now);
    buttonSample(4, (buttons & SDL_BUTTON_X2MASK) != 0, now);

    float wheel = 0.0f;
    bool started = false;
    // Each notch takes two frames, one down and one up, so 3 pending notches give three separate
    // presses over 6 frames.
    if (m_bWheelUpPulse) {
        m_bWheelUpPulse = 0;
        buttonSample(5, false, now);
    } else if (m_iWheelUpPending > 0) {
        --m_iWheelUpPending;
        m_bWheelUpPulse = 1;
        buttonSample(5, true, now);
        wheel += 1.0f;
        started = true;
    } else {
        buttonSample(5, false, now);
    }
    if (m_bWheelDownPulse) {
        m_bWheelDownPulse = 0;
        buttonSample(6, false, now);
    } else if (m_iWheelDownPending > 0) {
        --m_iWheelDownPending;
        m_bWheelDownPulse = 1;
        buttonSample(6, true, now);
        wheel -= 1.0f;
        started = true;
    } else {
        buttonSample(6, false, now);
    }
    AxisMove(2, wheel);

    const bool anyButton = (buttons & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK |
                                       SDL_BUTTON_X2MASK)) != 0;
    m_bActivity = (anyButton || dx != 0.0f || dy != 0.0f || started) ? 1 : 0;
}
