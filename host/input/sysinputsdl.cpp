/*
 * Builds the three desktop devices and drives them each frame. BeginFrame prepares touch, wheel,
 * mouse and menu input, then decides the gamepad-active flag; Update checks the inactivity limit,
 * samples the devices through ZSysInput::Update and restarts the inactivity count on mouse or
 * keyboard use. The constructor's AddDevice order fixes the device numbers. The typed pointers
 * kept beside the registry do not own the devices, which the base destructor deletes. Initialize
 * and ShutDown create and release the one shared instance.
 */
#include "host/input/sysinputsdl.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/menuinput.h"
#include "host/gpu/gpuwindow.h"
#include "host/hostalloc.h"
#include "host/input/actionmanager.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/gameplaykeys.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/mousedevicesdl.h"
#include "host/input/touchcontrols.h"

#include <cmath>

ZSysInputSDL* ZSysInputSDL::s_pInstance = nullptr;

void SysInput::StartUp() {}

void SysInput::Initialize()
{
    if (!SysInput::instance)
        SysInput::instance = HostNew<ZSysInputSDL>();
}

void SysInput::ShutDown()
{
    HostDelete(SysInput::instance);
    SysInput::instance = nullptr;
}

ZSysInputSDL::ZSysInputSDL()
{
    if (InputScriptOnly())
        InputSeamShutRealDevices();
    m_pGameControl = HostNew<ZGameControlDeviceSDL>();
    AddDevice(m_pGameControl);
    InputRebuildRemappedKeys();
    m_pMouse = HostNew<ZMouseDeviceSDL>();
    AddDevice(m_pMouse);
    m_pKeyboard = HostNew<ZKeyboardDeviceSDL>();
    AddDevice(m_pKeyboard);
    const bool gamepad = m_pGameControl && m_pGameControl->m_pGamepad;
    TouchControlsNotifyGamepadConnected(gamepad);
    if (g_pSysInterface)
        g_pSysInterface->m_bGamepadActive =
            (gamepad || TouchControlsActive() || EnvSwitchValue("KELVANE_INPUT_SCRIPT")) ? 1 : 0;
    if (!s_pInstance)
        s_pInstance = this;
}

ZSysInputSDL::~ZSysInputSDL()
{
    TouchControlsReset();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool ZSysInputSDL::Update()
{
    // The limit is tested before this update's sampling, so it sees the count as it stood
    // beforehand. The callback repeats on each update while the count stays above the limit: with
    // 600 set, 600 is still quiet and 601 calls.
    if (m_fnTimeout && m_iTimeout >= 1 && m_pGameControl && m_pGameControl->m_iInactiveTime > m_iTimeout)
        m_fnTimeout();
    const bool updated = ZSysInput::Update();
    // Runs even when the update was suspended, on the flags the devices still hold.
    if ((m_pMouse && m_pMouse->m_bActivity) || (m_pKeyboard && m_pKeyboard->m_bAnyKeyDown)) {
        if (m_pGameControl)
            m_pGameControl->m_iInactiveTime = 0;
        if (g_pSysInterface)
            g_pSysInterface->m_LastInputTime = g_pSysInterface->m_SystemTime;
    }
    return updated;
}

void ZSysInputSDL::BeginFrame()
{
    const SInputSeamSDL& seam = InputSeam();
    SDL_Window* window = GpuWindow();
    if (!window)
        window = seam.m_pfnKeyboardFocus();
    TouchControlsBeginFrame(window);

    const bool touch = TouchControlsActive();
    bool menuMouse = false;
    if (touch) {
        if (g_pSysInterface)
            g_pSysInterface->m_bGamepadActive = 1;
    } else {
        menuMouse = seam.m_pfnMenuMouseWanted();
    }

    SInputScriptSDL& script = InputScript();
    if (script.m_fWheel != 0.0f && m_pMouse)
        m_pMouse->AddWheel(script.m_fWheel);
    // Cleared even without a mouse, so a scripted wheel step is applied once at most.
    script.m_fWheel = 0.0f;

    bool wheelUp = false;
    bool wheelDown = false;
    if (menuMouse && m_pMouse) {
        wheelUp = m_pMouse->m_iWheelUpPending > 0;
        wheelDown = m_pMouse->m_iWheelDownPending > 0;
    }

    // The mouse is captured only for play: suspension, an open overlay, touch or a menu that wants
    // the pointer each turn it off.
    const bool capture = !m_bSuspended && !seam.m_pfnOverlayOpen() && !touch && !menuMouse;
    if (m_pMouse)
        m_pMouse->SampleFrame(capture);

    MenuTextInputFrame();
    if (touch)
        return;
    MenuMouseFrame(wheelUp, wheelDown);

    if (!g_pSysInterface)
        return;
    static Action::ZHandle s_aMove[4] = {Action::ZHandle("MoveUp"), Action::ZHandle("MoveDown"),
                                         Action::ZHandle("MoveLeft"), Action::ZHandle("MoveRight")};
    bool moving = false;
    for (Action::ZHandle& h : s_aMove) {
        if (h.Digital()) {
            moving = true;
            break;
        }
    }
    const bool stick = InputShared().m_bStickMoving != 0;
    // When stick and movement actions are both active the flag keeps its value. With neither,
    // mouse motion wins over analog controls 2 and 3, which must pass 0.08 in either direction, so
    // a drift of 0.05 changes nothing.
    if (stick && !moving) {
        g_pSysInterface->m_bGamepadActive = 1;
    } else if (moving && !stick) {
        g_pSysInterface->m_bGamepadActive = 0;
    } else if (!moving && !stick) {
        const bool mouseMoved = m_pMouse && (m_pMouse->AnalogMotion(0) != 0.0f || m_pMouse->AnalogMotion(1) != 0.0f);
        if (mouseMoved)
            g_pSysInterface->m_bGamepadActive = 0;
        else if (m_pGameControl && (std::fabs(m_pGameControl->AnalogState(2)) > 0.08f ||
                                    std::fabs(m_pGameControl->AnalogState(3)) > 0.08f))
            g_pSysInterface->m_bGamepadActive = 1;
    }
}

void ZSysInputSDL::ClearInactiveTime()
{
    if (m_pGameControl)
        m_pGameControl->m_iInactiveTime = 0;
}

bool ZSysInputSDL::SetTimeoutCallback(FnTimeout callback, int ticks)
{
    // A refused call leaves any earlier callback and limit in force.
    if (!callback || ticks <= 0)
        return false;
    m_fnTimeout = callback;
    m_iTimeout = ticks;
    return true;
}

void ZSysInputSDL::UnSetTimeoutCallback()
{
    m_fnTimeout = nullptr;
    m_iTimeout = 0;
}

bool ZSysInputSDL::IsControllerConnected(uint8_t index)
{
    // The index is a registry slot, not a count of controllers: 1 asks about the mouse.
    ZInputDevice* device = index < m_iDeviceCount ? m_apDevices[index] : nullptr;
    return device && device->Connected();
}

bool InputHasKeyboard()
{
    return true;
}

bool InputHasMouse()
{
    return true;
}

bool IsInputDisconnected()
{
    return false;
}
