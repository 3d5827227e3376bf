/*
 * Polls the bound actions, the mouse and the stick in Update and passes what it finds to the
 * owning window manager. Digital actions are compared with the states of the previous call, so
 * ZWINDOWS::OnInput hears of them only when one changes. The stick has no such edges, so a repeat
 * record per axis times its presses and sends the release one call later. Update does nothing
 * until m_pOwner is set.
 */
#include "game/gui/toolkit/wininput.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/toolkit/guiwindows.h"
#include "host/input/sysinput.h"

#include <cmath>

// The handles stand in the order of eZWUserEvents because index i is sent as code 123 + i:
// ZW_CANCEL at index 11 goes out as 134.
ZWinInput::ZWinInput()
    : m_aHandles{Action::ZHandle("ZW_DOWN"),    Action::ZHandle("ZW_UP"),        Action::ZHandle("ZW_LEFT"),
                 Action::ZHandle("ZW_RIGHT"),   Action::ZHandle("ZW_SELECT"),    Action::ZHandle("ZW_SELECT2"),
                 Action::ZHandle("ZW_SELECT3"), Action::ZHandle("ZW_SELECT4"),   Action::ZHandle("ZW_START"),
                 Action::ZHandle("ZW_L1"),      Action::ZHandle("ZW_R1"),        Action::ZHandle("ZW_CANCEL"),
                 Action::ZHandle("ZW_MISC1"),   Action::ZHandle("ZW_LBUTTON"),   Action::ZHandle("ZW_RBUTTON"),
                 Action::ZHandle("ZW_MBUTTON"), Action::ZHandle("ZW_MWHEELUP"), Action::ZHandle("ZW_MWHEELDOWN")}
{
    Initialize();
}

ZWinInput::~ZWinInput()
{
    ZSysInput* input = SysInput::instance;
    if (m_bHandlerInstalled && input)
        input->UninstallHandler(input->GetPrimaryDevice(SysInput::eKeyboard), &ZWINDOWS::OnInput);
    m_bHandlerInstalled = 0;
}

void ZWinInput::Initialize()
{
    for (int& state : m_aiStates)
        state = 0;
    // A positive horizontal value presses ZW_RIGHT, a positive vertical one ZW_DOWN.
    m_aRepeat[0] = SRepeat{0.0f, ZW_RIGHT, ZW_LEFT, 0, 18};
    m_aRepeat[1] = SRepeat{0.0f, ZW_DOWN, ZW_UP, 0, 18};
}

int ZWinInput::GetActivatedBy(int code)
{
    const int i = code - kFirstCode;
    return i >= 0 && i < kCodes ? m_aHandles[i].ActivatedBy() : -1;
}

void ZWinInput::UpdateKeyboardHandler()
{
    ZSysInput* input = SysInput::instance;
    const bool wanted = m_pOwner->SubscriberCount() > 0 && m_pOwner->GetFocusedControl();
    if (!input)
        return;
    const int keyboard = input->GetPrimaryDevice(SysInput::eKeyboard);
    // A missing keyboard or a failed install leaves the flag 0, so the next Update tries again.
    if (wanted && !m_bHandlerInstalled)
        m_bHandlerInstalled = keyboard >= 0 && input->InstallHandler(keyboard, &ZWINDOWS::OnInput, m_pOwner);
    else if (!wanted && m_bHandlerInstalled) {
        input->UninstallHandler(keyboard, &ZWINDOWS::OnInput);
        m_bHandlerInstalled = 0;
    }
}

void ZWinInput::Repeat(SRepeat& r, Action::ZHandle& axis, float dt)
{
    // The release goes out before the axis is read, so it carries the code that was pressed even
    // if the stick has turned since.
    if (r.m_bPending) {
        r.m_bPending = 0;
        ZWINDOWS::OnInput(r.m_iLast, 0, m_pOwner);
        if (r.m_fTimer > 0.0f)
            r.m_fTimer += dt;
        return;
    }
    const float v = axis.Analog();
    const int code = v > 0.0f ? r.m_iPositive : r.m_iNegative;
    if (code != r.m_iLast)
        r.m_fTimer = 0.0f;
    const float magnitude = std::fabs(v);
    if (!(magnitude > kStickThreshold)) {
        r.m_fTimer = 0.0f;
        return;
    }
    bool press = false;
    if (r.m_fTimer == 0.0f) {
        press = true;
    } else {
        // The further the stick, the shorter the interval. At full tilt it is 0.15, so the second
        // press comes once the timer passes 0.35; taking 0.15 off leaves about 0.2, and later
        // presses follow 0.15 apart. At half tilt the figures are 0.5 and 0.3.
        const float interval = 0.15f / magnitude;
        if (interval < r.m_fTimer - 0.2f) {
            press = true;
            r.m_fTimer -= interval;
        }
    }
    if (press) {
        ZWINDOWS::OnInput(code, ZWINDOWS::kPressed, m_pOwner);
        r.m_iLast = code;
        r.m_bPending = 1;
    }
    r.m_fTimer += dt;
}

void ZWinInput::Update()
{
    if (!m_pOwner)
        return;
    m_bInitialized = 1;
    for (int i = 0; i < kCodes; ++i) {
        const int state = m_aHandles[i].Digital() ? 1 : 0;
        if (state != m_aiStates[i]) {
            ZWINDOWS::OnInput(kFirstCode + i, state ? ZWINDOWS::kPressed : 0, m_pOwner);
            m_aiStates[i] = state;
        }
    }
    UpdateKeyboardHandler();
    ZSysInput* input = SysInput::instance;
    if (ZInputDevice* mouse = input ? input->GetPrimaryDevicePtr(SysInput::eMouse) : nullptr) {
        const float delta[2] = {mouse->AnalogMotion(0), mouse->AnalogMotion(1)};
        m_pOwner->SetMouseDeltaPos(delta);
        m_pOwner->m_bMouseButtonHeld = mouse->DigitalState(0) != 0;
    } else if (m_pOwner->m_bPointerShown) {
        m_pOwner->SetShowMouse(false);
    }
    const float dt = g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
    Repeat(m_aRepeat[0], m_Horizontal, dt);
    Repeat(m_aRepeat[1], m_Vertical, dt);
}
