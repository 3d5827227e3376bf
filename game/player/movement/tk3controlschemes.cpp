/*
 * Turns mouse, keyboard and controller input into the player's turn, move direction and status
 * bits. A scheme's Update reads the action handles, stores side and forward input in the scheme
 * and passes the look input through SetTurn to the owning movement control.
 * SetTeskerMovementStatus then works from those stored values, so it needs an Update before it to
 * see the current input. The third-person schemes share FaceAndWalk, StandStill and a facing
 * helper, which compare the player's facing with a wanted direction. Status bits are ORed into the
 * player's m_lStatus and m_iStatus; the one bit taken back here is kForward, at the end of
 * FaceAndWalk.
 */
#include "game/player/movement/tk3controlschemes.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "game/player/easeinout.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camerabase.h"
#include "host/frametiming.h"
#include "host/input/actionmanager.h"
#include "host/input/touchcontrols.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace TK3MoveStatus;

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;
// A cosine: facing counts as reached within about half a degree.
constexpr float kFaceLimit = 0.99996f;
// About 112.5 and 67.5 degrees away from the facing.
constexpr float kTurnAroundCos = -0.38268343f;
constexpr float kSharpTurnCos = 0.38267f;

// The mouse schemes read the Move and Turn actions, the controller schemes the two sticks.
Action::ZHandle a_MoveHor("MoveHor");
Action::ZHandle a_MoveVer("MoveVer");
Action::ZHandle a_TurnHor("TurnHor");
Action::ZHandle a_TurnVer("TurnVer");
Action::ZHandle a_Stick1h("Stick1h");
Action::ZHandle a_Stick1v("Stick1v");
Action::ZHandle a_Stick2h("Stick2h");
Action::ZHandle a_Stick2v("Stick2v");

bool ConsoleMode()
{
    return g_pSysInterface && g_pSysInterface->m_bGamepadActive == 1;
}

// Gives 0 without a system interface, so whatever divides by it has to clamp it first, as the
// mouse strafe's SetTurnSpeed does.
float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float ZoomScale()
{
    // An out-of-range zoom scale is reset in the global itself, not just for this call, so other
    // readers see 1 from then on. Values from 0.1 to 1 pass unchanged.
    if (g_fZoomInputScale > 1.0f || g_fZoomInputScale < 0.1f)
        g_fZoomInputScale = 1.0f;
    return g_fZoomInputScale;
}

float Signed(float value, bool invert)
{
    return invert ? -value : value;
}

// The z row of the player's root matrix.
void FacingAxis(ZTesker3* player, float (&out)[3])
{
    float matrix[9], position[3];
    player->GetRootMatPos(matrix, position);
    out[0] = matrix[0];
    out[1] = matrix[1];
    out[2] = matrix[2];
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The camera's rotation vector: the current camera behaviour's (the console camera's from its
// angles, the first-person ones' the camera object's z axis), vertical 0; all zero without a
// camera routine, unchanged while the routine has no behaviour. (The camera object itself looks
// along its z axis, the way a body's z row points behind it, so its z row is not the vector the
// facing rules compare the player's z row with.)
bool CameraRotVector(ZTesker3* player, float (&out)[3])
{
    ZTK3Camera* camera = player ? player->m_pCameraController : nullptr;
    if (!camera)
        return false;
    ZTK3CameraBase* behaviour = camera->m_pCurrentCamera;
    if (!behaviour)
        return true;
    // The copy starts with the caller's values, so a component the behaviour does not write comes
    // back as it went in, except the vertical one, which is forced to 0.
    float v[3] = {out[0], out[1], out[2]};
    behaviour->GetCameraRotVector(v);
    out[0] = v[0];
    out[1] = 0.0f;
    out[2] = v[2];
    return true;
}

}  // namespace

// The angle is in radians, 0 straight ahead and positive towards positive side: side 1 and forward
// 1 give magnitude 1.414 and angle pi/4. Centred input gives angle 0, the same as straight ahead,
// so callers that test for a sector around 0 must also check the magnitude or a component.
void TK3InputPolar(float side, float forward, float* magnitude, float* angle)
{
    const float m = std::sqrt(side * side + forward * forward);
    *magnitude = m;
    *angle = m <= kEpsilon ? 0.0f : std::atan2(side / m, forward / m);
}

// Creating any scheme resets the shared raw look input and the zoom scale, which are globals and
// not members.
ZTesker3ControlBase::ZTesker3ControlBase(ZTK3MovementControl* owner) : m_pOwner(owner)
{
    g_SuperDuperInputVect[0] = g_SuperDuperInputVect[1] = 0.0f;
    g_fZoomInputScale = 1.0f;
}

ZTesker3* ZTesker3ControlBase::Player() const
{
    return m_pOwner ? m_pOwner->ControlPlayer() : nullptr;
}

// False without a player, so the Update methods read zero movement then instead of the actions.
bool ZTesker3ControlBase::ControlsEnabled() const
{
    ZTesker3* player = Player();
    return player && player->m_bActive != 0;
}

bool ZTesker3ControlBase::RunHeld() const
{
    ZTesker3* player = Player();
    return player && (player->m_lMovementFlags & ZTK3InputControl::kRun) != 0;
}

bool ZTesker3ControlBase::GetTurnTeskerFaceCameraDirection()
{
    ZTesker3* player = Player();
    if (!player)
        return false;
    // A player can only come from an owner, so m_pOwner needs no check of its own after the test
    // above.
    return player->IsAiming() || (player->m_lActiveActions == ZTesker3::kActionThrowItem) ||
           m_pOwner->m_bForceFaceCamera || player->m_pHumanShieldVictim;
}

void ZTesker3ControlBase::GetCameraVector(float (&out)[3])
{
    ZTesker3* player = Player();
    if (!player || !player->m_pCameraController) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // The result is ignored: the early return has covered the missing camera routine, and with a
    // routine but no behaviour the caller's values stay, which is why callers pass a zeroed
    // vector.
    CameraRotVector(player, out);
}

void ZTesker3ControlBase::SetTurnSpeed(float speed)
{
    if (ZTesker3* player = Player())
        player->m_fTurnSpeed = speed;
}

// Works on the caller's array in place: easing scales it, then AddRecoil gets it, and only the
// result goes to the owner and into the turn speed. Code that reads the array after this call sees
// the changed values, not the raw input.
void ZTesker3ControlBase::SetTurn(float (&turn)[2])
{
    const bool console = ConsoleMode();
    // Easing applies to stick look only; the mouse and direct touch look go through unscaled.
    if (console && !TouchControlsDirectLookActive() && m_pOwner->m_pTurnEase) {
        const float length = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1]);
        if (length != 0.0f) {
            turn[0] *= m_pOwner->m_pTurnEase->m_fValue;
            turn[1] *= m_pOwner->m_pTurnEase->m_fValue;
        }
        // The switch is set after the value has been used, so this call is scaled by the value the
        // ease held before it. A centred stick switches the ease off.
        m_pOwner->m_pTurnEase->m_bOn = length != 0.0f ? 1 : 0;
    }
    // The held weapons' recoil kicks the turn, at the scheme's scale (half of it on a controller).
    if (ZTesker3* player = Player()) {
        const float half = console ? 0.5f : 1.0f;
        const float scale[2] = {GetRecoilScaleX() * half, GetRecoilScaleY() * half};
        player->AddRecoil(turn, scale);
    }
    m_pOwner->SetTurn(turn);
    // Only the size of the horizontal turn becomes the speed; its direction is not in this value.
    SetTurnSpeed(std::fabs(turn[0]));
}

void ZTesker3ControlBase::CalcSetMoveSpeedFromVect(float (&matrix)[9], float (&vector)[3], float (&input)[2])
{
    // A camera routine without its object leaves the vector as given: none.
    float camera[3] = {};
    GetCameraVector(camera);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(matrix, camera, up);
    vector[0] = input[0];
    vector[1] = 0.0f;
    vector[2] = input[1];
    // The input lies in the camera's frame: side along its x row, forward along its z row.
    float world[3];
    vmmul(world, vector, matrix);
    // Normalising drops the strength of the input, so the move vector carries direction only; how
    // fast the player goes is kept apart, in m_fMovementSpeedPrc.
    vnorm(world);
    // The owner's move vector is stored reversed. FaceAndWalk negates it again to get the
    // direction to face, so the two signs must change together.
    vneg(world);
    m_pOwner->m_vMoveVector[0] = world[0];
    m_pOwner->m_vMoveVector[1] = world[1];
    m_pOwner->m_vMoveVector[2] = world[2];
}

void ZTesker3ControlBase::CalcSetMoveSpeedFromVect()
{
    float matrix[9], vector[3];
    float input[2] = {m_fSideInput, m_fForwardInput};
    CalcSetMoveSpeedFromVect(matrix, vector, input);
}

// Sets bits from the stored input without turning the player. Forward and side are tested
// separately, so a diagonal sets both.
void ZTesker3ControlBase::SetStrafeStatus(bool withRun)
{
    ZTesker3* player = Player();
    if (!player)
        return;
    const bool run = withRun && ControlsEnabled() && RunHeld() && player->IsRunAllowed();
    uint32_t& status = player->m_lStatus;
    // Walking back is kForward and kBackward together, so kForward alone does not tell that the
    // player goes forwards.
    if (m_fForwardInput > kEpsilon)
        status |= kForward | (run ? kRun : 0);
    else if (m_fForwardInput < -kEpsilon)
        status |= kForward | kBackward | (run ? kRun : 0);
    // The side-run bits are for pure sideways running; a diagonal run gets just kRun with its
    // direction bits.
    const bool pureSide = std::fabs(m_fForwardInput) <= kEpsilon;
    if (m_fSideInput < -kEpsilon) {
        status |= kLeft | (run ? kRun : 0);
        if (run && pureSide)
            player->m_iStatus |= kSideRunLeft;
    } else if (m_fSideInput > kEpsilon) {
        status |= kRight | (run ? kRun : 0);
        if (run && pureSide)
            player->m_iStatus |= kSideRunRight;
    }
}

void ZTesker3ControlBase::SetTeskerMovementStatus()
{
    SetStrafeStatus(true);
}

// Sets turn speed and turn bits that bring the player's facing towards vIn. The limit is a cosine:
// at or above it the speed is 0 and no bit is set. The input is copied before it is normalised, so
// the caller's vector keeps its length.
void ZTesker3ControlTurnCalcFacingBase::CalcTurnSpeedFromVector(const float (&vIn)[3], float limit)
{
    if (!m_pPlayer)
        return;
    float v[3] = {vIn[0], vIn[1], vIn[2]};
    vnorm(v);
    float facing[3];
    FacingAxis(m_pPlayer, facing);
    const float d = Dot(facing, v);
    if (d >= limit) {
        m_pPlayer->m_fTurnSpeed = 0.0f;
        return;
    }
    // Kept as the control computes it: the angle times 2 pi.
    const float e = d > 1.0f ? 0.0f : d < -1.0f ? 2.0f * kPi * kPi : std::acos(d) * 2.0f * kPi;
    float c[3];
    vcross(c, facing, v);
    // The vertical part of the cross product tells which way round is shorter. The bit and the
    // speed have opposite signs: kTurnPositive goes with a negative speed.
    m_pPlayer->m_lStatus |= c[1] > 0.0f ? kTurnPositive : kTurnNegative;
    m_pPlayer->m_fTurnSpeed = c[1] > 0.0f ? -e : e;
    if (d < kTurnAroundCos) {
        // These bits follow the sign of the speed, not the cross product, so kTurnAroundPositive
        // comes together with kTurnNegative; the sharp-turn bits below pair the same way.
        if (!m_pPlayer->IsAiming())
            m_pPlayer->m_iStatus |= m_pPlayer->m_fTurnSpeed > 0.0f ? kTurnAroundPositive : kTurnAroundNegative;
        // Returns for an aiming player too, who thus gets neither a turn-around nor a sharp-turn
        // bit, only the speed and the plain turn bit.
        return;
    }
    if (d < kSharpTurnCos)
        m_pPlayer->m_iStatus |= m_pPlayer->m_fTurnSpeed >= kEpsilon ? kSharpTurnPositive : kSharpTurnNegative;
}

// Lets the player move one way while facing another: the input picks one of four quarters, whose
// bits are set, and w, the move direction, is rotated back by that quarter. With w as the
// direction to face, the body then stays turned towards the camera's forward while stepping
// sideways or back.
void ZTesker3ControlTurnCalcFacingBase::SetupStrafeBitsTurnAround(const float (&input)[2], float (&w)[3])
{
    if (!m_pPlayer)
        return;
    // Side is negated, so a positive angle means left here, the reverse of TK3InputPolar. The
    // quarters meet at 45 and 135 degrees.
    float a = std::atan2(-input[0], input[1]);
    if (a <= -kPi)
        a += 2.0f * kPi;
    uint32_t& status = m_pPlayer->m_lStatus;
    if (std::fabs(a) <= 0.7853981f) {
        status |= kForward;
    } else if (std::fabs(a) >= 2.356194f) {
        vneg(w);
        status |= kForward | kBackward;
    } else if (a > 0.0f) {
        const float w0 = w[0];
        // A quarter turn about the vertical. The old w[0] is kept because it is overwritten before
        // w[2] needs it. To the right, w (1, 0, 0) becomes (0, 0, 1); to the left, (0, 0, -1).
        w[0] = w[2];
        w[2] = -w0;
        status |= kLeft;
    } else {
        const float w0 = w[0];
        w[0] = -w[2];
        w[2] = w0;
        status |= kRight;
    }
}

// Speed steps of the mouse schemes.

void ZTesker3ControlMouseBase::Activate()
{
    ZTesker3* player = Player();
    if (!player)
        return;
    if (player->IsSneakingMode(true) && player->m_rNearestEnemy)
        m_iSpeedStep = 4;
    else if (!player->IsRunAllowed() || (player->m_iStatus & ZTesker3::kStatusCrouchForced))
        m_iSpeedStep = 0;
    else
        m_iSpeedStep = int32_t(m_pOwner->m_fMovementSpeedPrc * 4.0f);
    m_fTargetSpeed = 0.0f;
}

// Moves the owner's speed fraction towards a target of 0 or 1 a little each call. Where running is
// not allowed it returns early and leaves the fraction as it was, changing only the step.
void ZTesker3ControlMouseBase::UpdateMovementSpeedMult()
{
    ZTesker3* player = Player();
    if (!player)
        return;
    if (!player->IsRunAllowed()) {
        m_iSpeedStep = 0;
        return;
    }
    if (ConsoleMode()) {
        m_fTargetSpeed = 0.0f;
    } else {
        const bool forced = (player->m_iStatus & ZTesker3::kStatusCrouchForced) != 0;
        // Hindered makes the target 1 whether or not the run key is held. Otherwise the target is
        // 1 only with the key held and the player not crouch-sneaking.
        const bool hindered = (player->IsCrouchSneakingMode(false) && (player->m_lStatus & 0x1E01Fu) && !forced) ||
                              (player->m_iStatus & ZTesker3::kStatusSneakForced);
        const bool unhindered = !hindered;
        if (ControlsEnabled() && RunHeld())
            m_fTargetSpeed = player->IsCrouchSneakingMode(false) && unhindered ? 0.0f : 1.0f;
        else
            m_fTargetSpeed = unhindered ? 0.0f : 1.0f;
    }
    const float s = m_pOwner->GetMovementSpeedPrc();
    const float diff = m_fTargetSpeed - s;
    float next = s;
    if (std::fabs(diff) > kEpsilon)
        next += diff * FrameSeconds() * (diff > 0.0f ? 3.0f : 8.0f);
    // The clamp matters on long frames: falling from 1 over 0.2 seconds would step by 1.6 and land
    // at -0.6.
    m_pOwner->m_fMovementSpeedPrc = std::clamp(next, 0.0f, 1.0f);
}

// Mouse strafe: first person.

void ZTesker3ControlMouseStrafe::Update()
{
    ZTesker3* player = Player();
    const float speed = CConfiguration::m_fMouseSpeed;
    const float zoom = ZoomScale();
    const float rawH = a_TurnHor.Analog(), rawV = a_TurnVer.Analog();
    float turn[2] = {Signed(speed * rawH * zoom * 0.18f, CConfiguration::m_bInvertHorizontal[0]),
                     Signed(speed * rawV * zoom * 0.05f, CConfiguration::m_bInvertVertical[0])};
    // The raw look is published before scaling and inverting, and also while the controls are
    // disabled.
    g_SuperDuperInputVect[0] = rawH;
    g_SuperDuperInputVect[1] = rawV;
    const bool enabled = ControlsEnabled();
    if (!enabled)
        turn[0] = turn[1] = 0.0f;
    SetTurn(turn);
    // The bits are taken after SetTurn, so they follow the turn as it leaves there and can be set
    // by what AddRecoil did to it without any mouse movement.
    if (player) {
        if (turn[0] > kEpsilon)
            player->m_lStatus |= kTurnPositive;
        else if (turn[0] < -kEpsilon)
            player->m_lStatus |= kTurnNegative;
    }
    m_fSideInput = enabled ? a_MoveHor.Analog() : 0.0f;
    m_fForwardInput = enabled ? a_MoveVer.Analog() : 0.0f;
    CalcSetMoveSpeedFromVect();
}

void ZTesker3ControlMouseStrafe::SetTurnSpeed(float speed)
{
    // Mouse movement is an amount per frame, so dividing by the frame time makes it a rate: 2 at
    // 0.02 seconds gives 2 * 0.01 / 0.02 = 1. The lower bound keeps a zero frame time from
    // dividing by zero.
    const float t = std::clamp(FrameSeconds(), 0.001f, 1.0f);
    ZTesker3ControlBase::SetTurnSpeed(speed * 0.01f / t);
}

void ZTesker3ControlMouseStrafe::GetCameraVector(float (&out)[3])
{
    ZTesker3ControlBase::GetCameraVector(out);
    vneg(out);
    out[1] = 0.0f;
}

// Mouse: third person.

ZTesker3ControlMouse::ZTesker3ControlMouse(ZTK3MovementControl* owner)
    : ZTesker3ControlMouseBase(owner), m_Facing(owner ? owner->ControlPlayer() : nullptr)
{
}

void ZTesker3ControlMouse::Update()
{
    // The helper got its player at construction, when there may have been none, so it is refreshed
    // before use.
    m_Facing.m_pPlayer = Player();
    SetTurnSpeed(0.0f);
    const bool enabled = ControlsEnabled();
    m_fSideInput = enabled ? a_MoveHor.Analog() : 0.0f;
    m_fForwardInput = enabled ? a_MoveVer.Analog() : 0.0f;
    TK3InputPolar(m_fSideInput, m_fForwardInput, &m_fInputMagnitude, &m_fInputAngle);
    // Two keys held together give 1.414, one gives 1; both end up as 0.5.
    m_fInputMagnitude = std::min(m_fInputMagnitude, 0.5f);
    if (m_pOwner->m_bDisableMovement) {
        m_fSideInput = m_fForwardInput = 0.0f;
        // Zero magnitude sends SetTeskerMovementStatus down its stand-still path; the look input
        // below still works.
        m_fInputMagnitude = 0.0f;
    }
    const float speed = CConfiguration::m_fMouseSpeed;
    float turn[2] = {Signed(speed * a_TurnHor.Analog() * 0.05f, CConfiguration::m_bInvertHorizontal[0]),
                     Signed(speed * a_TurnVer.Analog() * 0.05f, CConfiguration::m_bInvertVertical[0])};
    if (!enabled)
        turn[0] = turn[1] = 0.0f;
    SetTurn(turn);
    // (The camera behaviours that read the input with the smart camera are not here yet.)
}

void ZTesker3ControlMouse::SetTurn(float (&turn)[2])
{
    ZTesker3ControlBase::SetTurn(turn);
}

namespace {

// The stand-still rule of the normal schemes.
void StandStill(ZTesker3ControlBase& scheme, ZTesker3ControlTurnCalcFacingBase& facing)
{
    ZTesker3* player = scheme.Player();
    if (!player || !(player->IsAiming() || scheme.GetTurnTeskerFaceCameraDirection()))
        return;
    float camera[3] = {}, axis[3];
    scheme.GetCameraVector(camera);
    FacingAxis(player, axis);
    // A standing player may be up to about 15 degrees off the camera before he is turned. The test
    // is made afresh on each call, so the turn is no longer asked for once he is back within that
    // angle.
    if (Dot(axis, camera) < 0.966f)
        facing.CalcTurnSpeedFromVector(camera, kFaceLimit);
}

// The no-turn rule (hugging a wall).
void NoTurn(ZTesker3* player, const float (&w)[3])
{
    float axis[3];
    FacingAxis(player, axis);
    const float d = Dot(axis, w);
    // The bits overlap to give eight directions: forward within 67.5 degrees of the facing, back
    // beyond 112.5, and a side bit between 22.5 and 157.5. At 45 degrees the cosine is 0.707,
    // which sets both forward and a side.
    if (d > 0.38267f)
        player->m_lStatus |= kForward;
    else if (d < -0.38268343f)
        player->m_lStatus |= kForward | kBackward;
    if (d >= -0.9238795f && d < 0.9239f) {
        float c[3];
        vcross(c, axis, w);
        player->m_lStatus |= c[1] > 0.0f ? kRight : kLeft;
    }
}

// Steps 4-8 of the normal rule: w is the direction to face.
void FaceAndWalk(ZTesker3ControlBase& scheme, ZTesker3ControlTurnCalcFacingBase& facing, bool alwaysForward)
{
    ZTesker3* player = scheme.Player();
    scheme.CalcSetMoveSpeedFromVect();
    // Undoes the reversal in the stored move vector.
    float w[3] = {-scheme.m_pOwner->m_vMoveVector[0], -scheme.m_pOwner->m_vMoveVector[1],
                  -scheme.m_pOwner->m_vMoveVector[2]};
    if (scheme.m_pOwner->m_bNoTurnStrafeMode) {
        // Returns before any turn is worked out, so the player keeps his facing and only the bits
        // tell where he goes.
        NoTurn(player, w);
        return;
    }
    if (scheme.GetTurnTeskerFaceCameraDirection()) {
        const float input[2] = {scheme.m_fSideInput, scheme.m_fForwardInput};
        // Must come before the turn is calculated, because it rotates w from the move direction to
        // the one to face.
        facing.SetupStrafeBitsTurnAround(input, w);
    } else if (alwaysForward || w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f) {
        player->m_lStatus |= kForward;
    }
    facing.CalcTurnSpeedFromVector(w, kFaceLimit);
    float axis[3];
    // m_fTurnToWalkAngle is compared as a cosine, not an angle: at 0.5 the player turns on the
    // spot until he is within 60 degrees of w. This has to stay last, after the code that sets
    // kForward; side and backward bits are left alone.
    FacingAxis(player, axis);
    if (scheme.m_pOwner->m_fTurnToWalkAngle > Dot(axis, w))
        player->m_lStatus &= ~kForward;
}

}  // namespace

void ZTesker3ControlMouse::SetTeskerMovementStatus()
{
    ZTesker3* player = Player();
    if (!player)
        return;
    m_Facing.m_pPlayer = player;
    m_pOwner->m_vMoveVector[0] = m_pOwner->m_vMoveVector[1] = 0.0f;
    if (m_pOwner->m_bStrafeModeActive) {
        // Strafe mode passes false, so the run key adds no run bits here.
        SetStrafeStatus(false);
        float camera[3] = {};
        GetCameraVector(camera);
        m_Facing.CalcTurnSpeedFromVector(camera, kFaceLimit);
        return;
    }
    if (m_fInputMagnitude < kEpsilon) {
        StandStill(*this, m_Facing);
        return;
    }
    FaceAndWalk(*this, m_Facing, false);
}

// Controller strafe.

void ZTesker3ControlConsoleStrafe::Update()
{
    ZTesker3* player = Player();
    const bool enabled = ControlsEnabled();
    m_vLeftStick[0] = enabled ? a_Stick1h.Analog() : 0.0f;
    m_vLeftStick[1] = enabled ? a_Stick1v.Analog() : 0.0f;
    TK3InputPolar(m_vLeftStick[0], m_vLeftStick[1], &m_fLeftMagnitude, &m_fLeftAngle);
    const float speed = CConfiguration::m_fMouseSpeed;
    const float zoom = ZoomScale();
    const float rawH = a_Stick2h.Analog(), rawV = a_Stick2v.Analog();
    g_SuperDuperInputVect[0] = rawH;
    g_SuperDuperInputVect[1] = rawV;
    float look[2] = {Signed(rawH * speed * zoom, CConfiguration::m_bInvertHorizontal[0]),
                     Signed(rawV * speed * zoom, CConfiguration::m_bInvertVertical[0])};
    if (!enabled)
        look[0] = look[1] = 0.0f;
    m_vRightStick[0] = look[0];
    m_vRightStick[1] = look[1];
    TK3InputPolar(look[0], look[1], &m_fRightMagnitude, &m_fRightAngle);
    if (player) {
        // The first 0.6 of the stick's travel leaves the speed fraction at 0 and the rest covers
        // the full range: 0.8 gives 0.5 and 1.0 gives 1. A diagonal beyond 1 is clamped below.
        const float run = player->IsRunAllowed() ? std::max(m_fLeftMagnitude - 0.6f, 0.0f) * 2.5f : 0.6f;
        m_pOwner->m_fMovementSpeedPrc = std::clamp(run, 0.0f, 1.0f);
        // The turn bits come from the look before SetTurn changes it, so neither easing nor recoil
        // affects them. A centred stick has angle 0 and falls in neither sector.
        const float a = m_fRightAngle;
        if (a > 45.0f * kDegrees && a < 135.0f * kDegrees)
            player->m_lStatus |= kTurnPositive;
        else if (a < -45.0f * kDegrees && a > -135.0f * kDegrees)
            player->m_lStatus |= kTurnNegative;
    }
    SetTurn(look);
    const float a = m_fLeftAngle, x = m_vLeftStick[0], y = m_vLeftStick[1];
    // Snaps the stick to eight directions: 10 degrees off straight drops the side input, 45
    // degrees keeps both, 80 degrees keeps only the side. The component checks reject a centred
    // stick, whose angle is also 0.
    const bool sideways = (a > 22.5f * kDegrees && a < 157.5f * kDegrees && x > kEpsilon) ||
                          (a > -157.5f * kDegrees && a < -22.5f * kDegrees);
    m_fSideInput = sideways ? x : 0.0f;
    const bool along = std::fabs(a) > 112.5f * kDegrees || (std::fabs(a) < 67.5f * kDegrees && y > kEpsilon);
    // The stick's vertical axis runs opposite to forward input. Here it is turned round only now,
    // after the angle was taken from the unturned value; ZTesker3ControlConsole turns it round on
    // reading.
    m_fForwardInput = along ? -y : 0.0f;
    CalcSetMoveSpeedFromVect();
}

void ZTesker3ControlConsoleStrafe::SetTurn(float (&turn)[2])
{
    turn[0] *= 2.5f;
    const float mult = g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 1.0f;
    // In slow motion the horizontal turn is raised to make up for it: at a time multiplier of 0.5
    // the factor is 2.5 / 0.5 = 5. A multiplier of 0 is left out, as it would divide by zero.
    if (mult < 1.0f && mult > 0.0f)
        turn[0] /= mult;
    ZTesker3ControlBase::SetTurn(turn);
}

void ZTesker3ControlConsoleStrafe::GetCameraVector(float (&out)[3])
{
    ZTesker3ControlBase::GetCameraVector(out);
    vneg(out);
    out[1] = 0.0f;
}

// Controller.

ZTesker3ControlConsole::ZTesker3ControlConsole(ZTK3MovementControl* owner)
    : ZTesker3ControlBase(owner), m_Facing(owner ? owner->ControlPlayer() : nullptr)
{
}

void ZTesker3ControlConsole::Update()
{
    ZTesker3* player = Player();
    m_Facing.m_pPlayer = player;
    const bool enabled = ControlsEnabled();
    m_vLeftStick[0] = enabled ? a_Stick1h.Analog() : 0.0f;
    // Negated on reading, so forward is positive and m_fLeftAngle is 0 straight ahead, which the
    // sectors in SetTeskerMovementStatus rely on.
    m_vLeftStick[1] = enabled ? -a_Stick1v.Analog() : 0.0f;
    m_fSideInput = m_vLeftStick[0];
    m_fForwardInput = m_vLeftStick[1];
    TK3InputPolar(m_fSideInput, m_fForwardInput, &m_fLeftMagnitude, &m_fLeftAngle);
    if (player) {
        const float run = player->IsRunAllowed() ? std::max(m_fLeftMagnitude - 0.6f, 0.0f) * 2.5f : 0.5f;
        m_pOwner->m_fMovementSpeedPrc = std::clamp(run, 0.0f, 1.0f);
    }
    const float speed = CConfiguration::m_fMouseSpeed;
    float look[2] = {Signed(a_Stick2h.Analog() * speed, CConfiguration::m_bInvertHorizontal[0]),
                     Signed(a_Stick2v.Analog() * speed, CConfiguration::m_bInvertVertical[0])};
    // In the closet camera mode the look keeps working although the controls are disabled;
    // movement stays at zero.
    if (!enabled && !(player && player->CameraMode() == ZTesker3::kCameraModeCloset))
        look[0] = look[1] = 0.0f;
    SetTurn(look);
}

void ZTesker3ControlConsole::SetTurn(float (&turn)[2])
{
    turn[1] *= 0.8f;
    ZTesker3ControlBase::SetTurn(turn);
}

void ZTesker3ControlConsole::SetTeskerMovementStatus()
{
    ZTesker3* player = Player();
    if (!player)
        return;
    m_Facing.m_pPlayer = player;
    if (m_pOwner->m_bStrafeModeActive) {
        if (m_fLeftMagnitude <= kEpsilon) {
            m_iStandStill = 0;
            StandStill(*this, m_Facing);
        } else {
            const float a = m_fLeftAngle / kDegrees;
            // Forward and side sectors overlap between 35 and 55 degrees, and likewise behind,
            // which gives the diagonals: 40 degrees sets kForward and kRight, 60 degrees kRight
            // alone.
            if (std::fabs(a) < 55.0f)
                player->m_lStatus |= kForward;
            else if (std::fabs(a) > 125.0f)
                player->m_lStatus |= kForward | kBackward;
            if (a >= 35.0f && a < 145.0f)
                player->m_lStatus |= kRight;
            else if (a > -145.0f && a <= -35.0f)
                player->m_lStatus |= kLeft;
        }
        float camera[3] = {};
        CameraRotVector(player, camera);
        camera[1] = 0.0f;
        // In strafe mode this runs for a centred stick as well, so the player is turned to the
        // camera down to kFaceLimit, not just to StandStill's wider angle.
        m_Facing.CalcTurnSpeedFromVector(camera, kFaceLimit);
        return;
    }
    if (m_fLeftMagnitude < kEpsilon) {
        m_iStandStill = 0;
        StandStill(*this, m_Facing);
        return;
    }
    // Passing true sets kForward even if the move vector came out as zero, which the mouse scheme
    // does not do.
    FaceAndWalk(*this, m_Facing, true);
}
