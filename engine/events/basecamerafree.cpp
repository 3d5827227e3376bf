// The developer free camera of ZBaseCamera: its toggle, speed and alignment, mouse look, and the
// debug flight of a record by pad, keyboard or mouse (KeyControlGeom).
#include "engine/events/basecamera.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/basegeom.h"
#include "host/input/actionmanager.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"

#include <cmath>

// Holds the mouse position seen at the end of the last free flight frame; FreeCamFrame turns the
// view by the difference to the present one.
float g_afFreeCamLastMouse[2] = {};

namespace {

constexpr float kMaxPitch = 1.5533429f;  // 89 degrees
// Compared with a squared distance, so the smallest move that turns the view is about 0.011 units.
constexpr float kMouseMoved = 1.0f / 8192.0f;
constexpr float kMouseFactor = 0.006f;
constexpr float kPadTurnFactor = 0.01f;

Action::ZHandle s_ToggleFreeCam("ToggleFreeCam");
Action::ZHandle s_ToggleAlignment("ToggleAlignment");
Action::ZHandle s_TiltCamera("TiltCamera");
Action::ZHandle s_TurnCamera("TurnCamera");
Action::ZHandle s_MoveX("MoveX");
Action::ZHandle s_MoveY("MoveY");
Action::ZHandle s_Mode1("Mode1");
Action::ZHandle s_Mode2("Mode2");
Action::ZHandle s_Mode3("Mode3");
Action::ZHandle s_Mode4("Mode4");
Action::ZHandle s_SubSpeed("SubSpeed");
Action::ZHandle s_AddSpeed("AddSpeed");
Action::ZHandle s_Mode1MoveX("Mode1MoveX");
Action::ZHandle s_Mode1MoveY("Mode1MoveY");
Action::ZHandle s_Mode1MoveZ("Mode1MoveZ");
Action::ZHandle s_Mode1MouseL("Mode1MouseL");
Action::ZHandle s_Mode1MouseM("Mode1MouseM");
Action::ZHandle s_Mode1MouseR("Mode1MouseR");
Action::ZHandle s_Turbo("Turbo");

// The inertia of keyboard mode 2.
float s_afVelocity[3] = {};

// The mouse's position: its accumulated x and y; false without a mouse.
bool MousePosition(float* xy)
{
    // Zeroed first, so callers may ignore the result: without a mouse two readings are equal and
    // the view does not turn.
    xy[0] = xy[1] = 0.0f;
    ZSysInput* input = SysInput::instance;
    ZInputDevice* mouse = input ? input->GetPrimaryDevicePtr(SysInput::eMouse) : nullptr;
    if (!mouse)
        return false;
    xy[0] = mouse->AnalogState(0);
    xy[1] = mouse->AnalogState(1);
    return true;
}

SFreeCamInput ReadInput()
{
    SFreeCamInput in;
    if (!Action::instance)
        return in;
    in.m_fTiltCamera = s_TiltCamera.Analog();
    in.m_fTurnCamera = s_TurnCamera.Analog();
    in.m_fMoveX = s_MoveX.Analog();
    in.m_fMoveY = s_MoveY.Analog();
    in.m_afMode[0] = s_Mode1.Analog();
    in.m_afMode[1] = s_Mode2.Analog();
    in.m_afMode[2] = s_Mode3.Analog();
    in.m_afMode[3] = s_Mode4.Analog();
    in.m_fTurbo = s_Turbo.Digital() ? 1.0f : 0.0f;
    in.m_afMode1Move[0] = s_Mode1MoveX.Analog();
    in.m_afMode1Move[1] = s_Mode1MoveY.Analog();
    in.m_afMode1Move[2] = s_Mode1MoveZ.Analog();
    in.m_bMouseLeft = s_Mode1MouseL.Digital();
    in.m_bMouseMiddle = s_Mode1MouseM.Digital();
    in.m_bMouseRight = s_Mode1MouseR.Digital();
    ZSysInput* input = SysInput::instance;
    if (ZInputDevice* mouse = input ? input->GetPrimaryDevicePtr(SysInput::eMouse) : nullptr) {
        in.m_afMouseDelta[0] = mouse->AnalogMotion(0);
        in.m_afMouseDelta[1] = mouse->AnalogMotion(1);
    }
    return in;
}

// A local move taken into world space by the matrix, added to the position.
void MoveBy(const float* matrix, float* position, const float* local)
{
    float step[3] = {local[0], local[1], local[2]};
    vmmul(step, matrix);
    for (int k = 0; k < 3; ++k)
        position[k] += step[k];
}

}  // namespace

void MouseConVect1(float* dir, const float* last, const float* current, float sx, float sy)
{
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (!(length > 1e-6f))
        return;
    const float horizontal = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    float pitch = std::atan2(dir[1], horizontal);
    float vertical = (current[1] - last[1]) * sy;
    if (CConfiguration::m_bInvertVertical[0])
        vertical = -vertical;
    pitch -= vertical;
    // At 90 degrees the direction would be parallel to the up vector the callers give createmat,
    // and its heading would be lost; the limit keeps a horizontal part.
    if (pitch > kMaxPitch)
        pitch = kMaxPitch;
    if (pitch < -kMaxPitch)
        pitch = -kMaxPitch;
    // A vertical direction has no heading of its own, so +z stands in and a division by zero is
    // avoided.
    float hx = 0.0f, hz = 1.0f;
    if (horizontal > 1e-6f) {
        hx = dir[0] / horizontal;
        hz = dir[2] / horizontal;
    }
    const float yaw = (current[0] - last[0]) * sx;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float nx = hx * c + hz * s;
    const float nz = hz * c - hx * s;
    dir[0] = length * nx * std::cos(pitch);
    dir[1] = length * std::sin(pitch);
    dir[2] = length * nz * std::cos(pitch);
}

float FreeCamFrameTime()
{
    if (!g_pSysInterface)
        return 0.0f;
    float dt = g_pSysInterface->m_fRealTimeDelta;
    const float multiplier = g_pSysInterface->Get_TimeMultiplier();
    // Dividing lengthens the step when the multiplier is below 1: a real 0.016 s at 0.5 gives
    // 0.032. At 0 the real time is used undivided.
    if (multiplier > 0.0f)
        dt /= multiplier;
    return dt;
}

void KeyControlGeom(ZBaseGeom* record, float speed)
{
    KeyControlGeom(record, speed, ReadInput(), FreeCamFrameTime());
}

void KeyControlGeom(ZBaseGeom* record, float speed, const SFreeCamInput& in, float dt)
{
    if (!record)
        return;
    float matrix[9], position[3];
    record->GetRootTM(matrix, position);
    float move[3] = {0.0f, 0.0f, 0.0f};
    switch (g_iFreeCamMode) {
    case 1:
    case 2: {
        float target[3];
        for (int k = 0; k < 3; ++k)
            target[k] = in.m_afMode1Move[k] * 2.0f * speed;
        for (int k = 0; k < 3; ++k) {
            if (g_iFreeCamMode == 2) {
                // The velocity outlives the call and is shared by all records. With short frames,
                // a drag of 2 and a pull of 4 per second towards the target settle at about 4/6 of
                // it: at speed 100 a full axis aims for 200 and levels off near 133, where mode 1
                // moves at 200 at once. With the key released it coasts to rest.
                s_afVelocity[k] -= 2.0f * s_afVelocity[k] * dt;
                s_afVelocity[k] += (target[k] - s_afVelocity[k]) * 4.0f * dt;
                move[k] = s_afVelocity[k] * dt;
            } else {
                move[k] = target[k] * dt;
            }
        }
        break;
    }
    case 3:
    case 4: {
        // Speed counts squared: with dt 0.016, speed 100 moves 1.6 units per mouse unit and speed
        // 200 moves 6.4.
        const float scale = dt * speed * speed * 0.01f;
        move[0] = in.m_afMouseDelta[0] * scale;
        if (in.m_bMouseMiddle)
            move[1] = -in.m_afMouseDelta[1] * scale;
        else
            move[2] = -in.m_afMouseDelta[1] * scale;
        if (g_iFreeCamMode == 4)
            move[1] += 0.5f * ((in.m_bMouseRight ? 1.0f : 0.0f) - (in.m_bMouseLeft ? 1.0f : 0.0f)) * scale;
        break;
    }
    default: {
        const float turbo = 6.0f * in.m_fTurbo + 1.0f;
        float pitch = -in.m_fMoveY * in.m_afMode[0] * dt * 200.0f;
        float yaw = -in.m_fMoveX * in.m_afMode[2] * dt * 200.0f;
        const float roll = -in.m_fMoveX * in.m_afMode[0] * dt * 200.0f;
        pitch += in.m_fTiltCamera * static_cast<float>(1 - 2 * g_iInvertFreeCam) * 204.0f * dt;
        yaw += -in.m_fTurnCamera * 204.0f * dt;
        const float scale = dt * speed * 4.0f;
        // The default bindings hold Mode4 at 1 and the other modes at 0, so the stick moves along
        // local x and z. Full deflection at speed 100 gives 400 units a second, or 2800 with
        // turbo, which multiplies by 7.
        move[0] = in.m_fMoveX * (in.m_afMode[1] + in.m_afMode[3]) * turbo * scale;
        move[1] = in.m_fMoveY * in.m_afMode[1] * turbo * scale;
        move[2] = -in.m_fMoveY * (in.m_afMode[2] + in.m_afMode[3]) * turbo * scale;
        if (pitch == 0.0f && yaw == 0.0f && roll == 0.0f && move[0] == 0.0f && move[1] == 0.0f && move[2] == 0.0f)
            return;
        // The move comes before the turn, so it follows the axes the record had at the start of
        // the call.
        MoveBy(matrix, position, move);
        float dir[3] = {matrix[0], matrix[1], matrix[2]};
        // With a last position of 0 the turn itself is the difference MouseConVect1 works on. A
        // full stick gives 204 * 0.01, about 2 radians a second, and the invert-vertical option
        // applies here as well as g_iInvertFreeCam.
        const float last[2] = {0.0f, 0.0f};
        const float turn[2] = {yaw, pitch};
        MouseConVect1(dir, last, turn, kPadTurnFactor, kPadTurnFactor);
        const float up[3] = {0.0f, 1.0f, 0.0f};
        createmat(matrix, dir, up);
        record->SetRootTM(matrix, position);
        return;
    }
    }
    // Modes 1 to 4 change the position alone; their turning comes from the mouse look in
    // FreeCamFrame.
    if (move[0] == 0.0f && move[1] == 0.0f && move[2] == 0.0f)
        return;
    MoveBy(matrix, position, move);
    record->SetRootTM(matrix, position);
}

void ZBaseCamera::FreeCamFrame()
{
    if (s_ToggleFreeCam.Digital()) {
        m_bFreeCam = !m_bFreeCam;
        if (m_bFreeCam) {
            DeactivateCamera();
            // Taken afresh, so mouse travel from before free flight does not swing the view on the
            // first frame.
            MousePosition(g_afFreeCamLastMouse);
        } else {
            ActivateCamera();
        }
    }
    if (!m_bFreeCam || !m_pGeom)
        return;
    if (s_SubSpeed.Digital())
        StepSpeed(false);
    else if (s_AddSpeed.Digital())
        StepSpeed(true);
    if (s_ToggleAlignment.Digital())
        m_bAlign = !m_bAlign;
    KeyControlGeom(m_pGeom->m_pBaseGeom, m_fFreeCamSpeed);

    float matrix[9], position[3];
    // Read again because KeyControlGeom may have moved or turned the record, and writing back an
    // older matrix would undo that.
    m_pGeom->m_pBaseGeom->GetRootTM(matrix, position);
    float mouse[2];
    MousePosition(mouse);
    float dir[3] = {matrix[0], matrix[1], matrix[2]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const float dx = mouse[0] - g_afFreeCamLastMouse[0], dy = mouse[1] - g_afFreeCamLastMouse[1];
    // With alignment on, mouse look is off and the matrix is rebuilt each frame against world up,
    // which takes out roll.
    if (!m_bAlign && dx * dx + dy * dy > kMouseMoved) {
        const float factor = kMouseFactor * m_fMouseSensitivity;
        MouseConVect1(dir, g_afFreeCamLastMouse, mouse, factor, factor);
        createmat(matrix, dir, up);
        m_pGeom->m_pBaseGeom->SetRootTM(matrix, position);
    } else if (m_bAlign) {
        createmat(matrix, dir, up);
        m_pGeom->m_pBaseGeom->SetRootTM(matrix, position);
    }
    // Stored on every flight frame, also while aligned, so no saved-up motion is applied when
    // alignment ends; moves below the threshold are dropped, not summed.
    g_afFreeCamLastMouse[0] = mouse[0];
    g_afFreeCamLastMouse[1] = mouse[1];
}
