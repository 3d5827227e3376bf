// The movement control's frame: scheme selection, device following, the turn with the other
// device's look, and the speed percentage the movements read.
#include "game/player/tk3movementcontrol.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/portcamera.h"
#include "game/player/easeinout.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"
#include "host/input/actionmanager.h"
#include "host/input/touchcontrols.h"

float g_SuperDuperInputVect[2] = {};
float g_fZoomInputScale = 1.0f;
int g_SmartCam = 1;
int32_t ZTK3MovementControl::s_lControlUpdate = 0;
// Holds the value of s_lControlUpdate at which the other device's look was last added. Equal
// counters mean that this update has had its share.
int32_t ZTK3MovementControl::s_lOtherLookUpdate = 0;

namespace {

Action::ZHandle a_LookStickH("Stick2h");
Action::ZHandle a_LookStickV("Stick2v");

bool ConsoleInput()
{
    return g_pSysInterface && g_pSysInterface->m_bGamepadActive == 1;
}

}  // namespace

void ZTK3MovementControl::StaticReset()
{
    s_lControlUpdate = 0;
    s_lOtherLookUpdate = 0;
    g_SuperDuperInputVect[0] = g_SuperDuperInputVect[1] = 0.0f;
    g_fZoomInputScale = 1.0f;
    g_SmartCam = 1;
}

int ZTK3MovementControl::ActiveSchemeIndex() const
{
    // Without the null test an empty slot would match when no scheme is active.
    for (int i = 0; i < kSchemes; ++i)
        if (m_pActiveScheme && m_apSchemes[i] == m_pActiveScheme)
            return i;
    return -1;
}

void ZTK3MovementControl::SetMovementControlType(int type)
{
    const bool console = ConsoleInput();
    if (type == kMovementStrafe)
        m_pActiveScheme = m_apSchemes[console ? kConsoleStrafe : kMouseStrafe];
    else if (type == kMovementNormal)
        m_pActiveScheme = m_apSchemes[console ? kConsole : kMouse];
    // Activate also runs when the scheme did not change. An unknown type keeps the current scheme
    // and activates it again.
    if (m_pActiveScheme)
        m_pActiveScheme->Activate();
}

void ZTK3MovementControl::Update()
{
    if (!m_pActiveScheme)
        return;
    // Advancing the counter lets SetTurn add the other device's look once more. This comes before
    // the scheme's own update so that a turn set from there belongs to the new count.
    ++s_lControlUpdate;
    if (m_pTurnEase)
        m_pTurnEase->Update();
    const bool console = ConsoleInput();
    // A device change keeps the kind of movement: kMouseStrafe becomes kConsoleStrafe, and kMouse
    // becomes kConsole. The slot switched to must be filled, and its scheme is activated before
    // its first update.
    if (m_pActiveScheme->IsConsoleScheme() != console) {
        const bool strafe = m_pActiveScheme->IsStrafeScheme();
        m_pActiveScheme = m_apSchemes[console ? (strafe ? kConsoleStrafe : kConsole) : (strafe ? kMouseStrafe : kMouse)];
        m_pActiveScheme->Activate();
    }
    m_pActiveScheme->Update();
}

void ZTK3MovementControl::UpdateMovementStatus()
{
    if (!m_bDisableMovement && m_pActiveScheme)
        m_pActiveScheme->SetTeskerMovementStatus();
}

void ZTK3MovementControl::UpdateMovementSpeedMult()
{
    if (m_pActiveScheme)
        m_pActiveScheme->UpdateMovementSpeedMult();
}

float ZTK3MovementControl::GetMovementSpeedPrc()
{
    ZTesker3* player = ControlPlayer();
    if (!player)
        return m_fMovementSpeedPrc;
    // This case comes first, so sneaking with an enemy near gives full speed even where running is
    // not allowed.
    if (player->IsSneakingMode(true) && player->m_rNearestEnemy)
        return 1.0f;
    if (!player->IsRunAllowed() || (player->m_iStatus & ZTesker3::kStatusCrouchForced))
        return 0.0f;
    return m_fMovementSpeedPrc;
}

bool ZTK3MovementControl::GetTurnTeskerFaceCameraDirection()
{
    return m_pActiveScheme && m_pActiveScheme->GetTurnTeskerFaceCameraDirection();
}

void ZTK3MovementControl::SetTurn(const float (&turn)[2])
{
    const bool console = ConsoleInput();
    m_vTurn[0] = turn[0] * m_vTurnScale[0];
    m_vTurn[1] = turn[1] * m_vTurnScale[1];
    // Gamepad turns are scaled by the frame fraction, while mouse and direct touch turns are not.
    // An input of 2.0 with a turn scale of 0.5 and a fraction of 0.5 gives 0.5.
    if (console && !TouchControlsDirectLookActive()) {
        m_vTurn[0] *= PS2FrameFraction();
        m_vTurn[1] *= PS2FrameFraction();
    }
    // The turn is already stored, so this and the later returns only leave out the other device's
    // look.
    if (s_lOtherLookUpdate == s_lControlUpdate)
        return;
    ZTesker3* player = ControlPlayer();
    if (!player || !m_pActiveScheme || TouchControlsActive())
        return;
    const int scheme = ActiveSchemeIndex();
    bool zoom = false;
    // Both strafe schemes use the zoom scale and need an active player. The other schemes do
    // without zoom and need one too, except kMouse on a gamepad in the closet camera mode.
    if (scheme == kConsoleStrafe) {
        if (!player->m_bActive)
            return;
        zoom = true;
    } else {
        zoom = scheme == kMouseStrafe;
        if (!player->m_bActive) {
            if (!(scheme == kMouse && console && player->CameraMode() == ZTesker3::kCameraModeCloset))
                return;
            zoom = false;
        }
    }
    float look[2] = {};
    // The device read here is the one not in charge: the mouse while a gamepad is active,
    // otherwise the look stick.
    if (console) {
        PortMouseLook(zoom, look);
    } else {
        float speeds[2] = {1.0f, 1.0f};
        PortLookSpeed(speeds);
        const float fraction = PS2FrameFraction();
        const float scale = zoom ? PortZoomInputScale() : 1.0f;
        look[0] = a_LookStickH.Analog() * speeds[0] * fraction * scale;
        look[1] = a_LookStickV.Analog() * speeds[1] * fraction * scale;
    }
    if (look[0] == 0.0f && look[1] == 0.0f)
        return;
    // Stamped only after a look that was not zero, so a later call in the same update can still
    // add one.
    s_lOtherLookUpdate = s_lControlUpdate;
    // The stick's look already contains the frame fraction, so only the turn scale is applied
    // here.
    m_vTurn[0] += look[0] * m_vTurnScale[0];
    m_vTurn[1] += look[1] * m_vTurnScale[1];
}
