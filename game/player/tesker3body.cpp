// The player's body control: each frame the crouch and sneak bits from the input and the ground
// movement's forced stance, the movement control and its status, the one-shot position override
// of the movement step, the group position with its navigation test, and the first-person pelvis.
#include "game/player/tesker3.h"

#include "engine/actors/entitytracker.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "game/player/movement/tk3movementprimary.h"
#include "host/frametiming.h"
#include "host/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The first-person pelvis offset without a weapon (or with the override on), and its drop.
int g_iTeskerPelvisOverride = 0;
// The first two move the pelvis along the camera's own up and front axes; the third is added to
// the world height afterwards, so it does not turn with the view.
float g_fTeskerFirstPersonPelvisUp = -35.0f;
float g_fTeskerFirstPersonPelvisFront = -10.0f;
float g_fTeskerFirstPersonPelvisHeight = -23.0f;

// True when the last navigation query was made with the root at rest. It starts true, so the first
// real step triggers a query.
bool ZTesker3::s_bGroupPosInside = true;
int32_t ZTesker3::s_iKnifeKillRotation = 0;

namespace {

// Cleared at the start of every ControlBody and built up again. It holds all the bits of
// kBodyMoving and also 0x580, among them the 0x80 that marks the end of a movement.
constexpr uint32_t kBodyMovementFlags = 0x1E5FF;
constexpr uint32_t kBodyMoving = 0x1E07F;
constexpr float kEnemyKeepsSneaking = 135.0f;

}  // namespace

// Null when the primary slot is empty or holds another kind of movement, so callers test the
// result.
ZTK3MovementPrimaryMove* ZTesker3::PrimaryMove()
{
    ZMovementBase* mode = GetMovement(kMovePrimary);
    return dynamic_cast<ZTK3MovementPrimaryMove*>(mode);
}

// The order matters: last frame's bits are cleared first, then input and movement raise new ones,
// then the forced stance is added, and only at the end does a crouch request become either
// crouching or sneaking.
void ZTesker3::ControlBody()
{
    m_lStatus &= ~kBodyMovementFlags;
    bool cutSequence = false;
    if (IsInCutsequence()) {
        cutSequence = true;
        m_iStatus &= ~0x3Cu;
        if (IsAiming())
            RemoveAimTarget(0.0f, nullptr);
        ResetFireWeapon();
    } else {
        m_iStatus &= ~(0x3Cu | kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced);
        ZTK3MovementControl::Update();
        // Without control the input is not read at all; only m_bForceCrouch can ask for the
        // crouch.
        if (!m_bActive || (m_lStatus & kStatusControlsDisabled)) {
            if (m_bForceCrouch)
                m_iStatus |= kStatusCrouchSneak;
        } else {
            UpdateMovementStatus();
            // Tightening the fibre wire counts as holding the crouch key, but a human shield or a
            // dragged body rules out both.
            const bool tightening = m_bTighteningFiberWire && m_bAutoCrouchFiberWire;
            const bool crouch = ((m_bActive && (m_lMovementFlags & kCrouchSneak)) || tightening) &&
                                !m_pHumanShieldVictim && !m_rDraggedBody;
            const bool console = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
            if (tightening && (m_lStatus & kBodyMoving) && !console) {
                // With keyboard control the speed is kept between 0.8 and 1 while tightening.
                // Within that range it eases towards 1: 0.9 at a frame fraction of 0.5 becomes
                // 0.95. The clamp below catches a fraction above 1, which would overshoot.
                float speed = m_fMovementSpeedPrc;
                if (speed > 1.0f)
                    speed = 1.0f;
                else if (speed < 0.8f)
                    speed = 0.8f;
                else
                    speed += (1.0f - speed) * PS2FrameFraction();
                m_fMovementSpeedPrc = std::clamp(speed, 0.0f, 1.0f);
            }
            if (crouch) {
                // The start time is taken only when the history entry has no crouch bit, so
                // holding the crouch does not restart it.
                if (!(m_aStatusHistory[14] & kStatusCrouchSneak))
                    m_tCrouchStart = g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
                m_iStatus |= kStatusCrouchSneak;
                if (tightening && m_rNearestEnemy && m_fNearestEnemyValue > kEnemyKeepsSneaking)
                    m_lStatus |= kStatusSneaking;
            }
            // No moving bit means standing still; 0x80 is added when the history entry still shows
            // movement, which marks the change from moving to standing.
            if (!(m_lStatus & kBodyMoving)) {
                m_lStatus |= kStatusInitial;
                if (m_aMovementFlagsHistory[14] & kBodyMoving)
                    m_lStatus |= 0x80;
            }
            // Binoculars and a scope the player chose himself cap the speed; a forced scope does
            // not.
            if (IsInBinocularMode() || (IsInScopeMode() && !m_bForcedScopeMode))
                m_fMovementSpeedPrc = std::min(m_fMovementSpeedPrc, 0.3f * PS2FrameFraction());
        }
    }
    // Bit 0x10 was cleared near the top in both branches, so finding it here means it was raised
    // again during this call.
    if ((m_lStatus & kStatusDragging) && (cutSequence || (m_lStatus & kStatusRunning) || (m_iStatus & 0x10)))
        DragBody(nullptr);
    if (m_bSneaking) {
        if ((m_lStatus & kStatusRunning) || (m_iStatus & kStatusCrouching))
            m_bSneaking = false;
        else
            m_lStatus |= kStatusSneaking;
    }
    // (The histories shift once a frame, in the frame's state-flags step.)
    if (ZTK3MovementPrimaryMove* primary = PrimaryMove()) {
        // Has to come after the clearing above, or the movement's request would be wiped before
        // anyone could read it.
        if (primary->m_Dimensions.m_iForceRequest == 1)
            m_iStatus |= kStatusCrouchForced;
        else if (primary->m_Dimensions.m_iForceRequest == 2)
            m_iStatus |= kStatusSneakForced;
    }
    UpdateMovementSpeedMult();
    // Neither stance outlives the crouch request.
    if (!(m_iStatus & kStatusCrouchSneak)) {
        m_iStatus &= ~(kStatusCrouchSneak | kStatusCrouching);
        m_lStatus &= ~kStatusSneaking;
        return;
    }
    const bool console = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    // An enemy value above 135 forces sneaking. Otherwise a gamepad player crouches at speed 0.5
    // and sneaks at 0.9, while a keyboard player who holds crouch and moves sneaks at either
    // speed.
    if (m_rNearestEnemy && m_fNearestEnemyValue > kEnemyKeepsSneaking) {
        m_lStatus |= kStatusSneaking;
    } else if ((console || !m_bActive || !(m_lMovementFlags & kCrouchSneak) || !(m_lStatus & kBodyMoving)) &&
               m_fMovementSpeedPrc <= 0.8f) {
        m_iStatus |= kStatusCrouching;
    } else {
        m_lStatus |= kStatusSneaking;
    }
}

// Takes header, fraction and variant from the active movement, starts or stops the animation's
// sound by comparing them with the last call, then sets the bones and the upper body.
void ZTesker3::CalcBonesFromMotion(const float* mat, const float* pos, const float* newMat, const float* newPos)
{
    if (UseMovementAnimation())
        return;
    ZMovementBase* mode = GetActiveMovement();
    // A movement may name a second header after the first.
    Animation::Header* headers[2] = {};
    // References into the array, so what GetActiveAnim writes there shows up under both names.
    Animation::Header*& header = headers[0];
    Animation::Header* const& second = headers[1];
    float prc = GetLastAnimPrc();
    int variant = 0;
    if (mode) {
        prc = mode->GetActiveAnim(headers, mat, pos, newMat, newPos, variant);
        const float last = GetLastAnimPrc();
        // With the same animation, a jump of more than half its length counts as a loop: 0.95 to
        // 0.05 is a wrap and keeps the old direction, while 0.40 to 0.35 is playing backwards.
        const bool changed = header != m_pLastMoveHeader || second != m_pLastMoveSecond;
        bool wrapped = false;
        bool backwards = m_bLastMoveBackwards;
        if (changed) {
            m_bMoveSoundsStarted = false;
        } else if (std::fabs(prc - last) > 0.5f) {
            m_bMoveSoundsStarted = false;
            wrapped = true;
        } else {
            backwards = prc < last;
        }
        // An unchanged fraction means the animation stands still, so its sound is stopped, unless
        // actor flag 8 is set on the header.
        if (!changed && prc == last && m_bMoveSoundsStarted) {
            if (header && !(header->m_bActorFlags & 8))
                StopAnimSound(SoundSlotOf(header), Animation::ToIndex(header), false);
            m_bMoveSoundsStarted = false;
        }
        auto start = [&] {
            if (header && header->m_lSoundId)
                StartAnimSound(header->m_lSoundId, SoundSlotOf(header), nullptr, prc, backwards,
                               Animation::ToIndex(header));
            m_bMoveSoundsStarted = true;
        };
        bool justStarted = false;
        // A reversed direction or a new animation starts the sound at the current fraction; a wrap
        // starts it again for the next round.
        if (backwards != m_bLastMoveBackwards || (!m_bMoveSoundsStarted && changed)) {
            start();
            justStarted = true;
        }
        if (wrapped && !justStarted)
            start();
        // Stored only after the comparisons above, which need the values of the previous call.
        m_bLastMoveBackwards = backwards;
        m_pLastMoveHeader = header;
        m_pLastMoveSecond = second;
        SetLastAnimPrc(prc);
    }
    // A movement that names no animation keeps the last one on the body.
    if (!header)
        header = m_pLastGroundHeader;
    if (header && mode && !IsDead()) {
        if (header != m_pLastGroundHeader) {
            // The frame time is divided by 1024, so 2048 gives 2.0. The first animation ever has
            // nothing before it and gets -1000, a start far in the past.
            m_fGroundAnimStartTime =
                m_pLastGroundHeader && g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : -1000.0f;
            m_pLastGroundHeader = header;
        }
        if (second) {
            // Both at the fraction, the second weighted by the speed, blended over the first's
            // length.
            SetDualFrame(header, prc, second, prc, GetMovementSpeedPrc(), float(header->m_sFrames) / 25.0f);
        } else {
            const float blend = mode->BlendInSpeed(header) * (IsFirstPersonCamera() ? 1.5f : 1.0f);
            SetBoneFrameBlend(header, prc, blend, false, unsigned(variant));
        }
        if (!mode->DisableUpperBody())
            SetActiveUpperBody(prc);
    }
    UpdateCurrentLnkAction();
}

// The values are copied, so the caller's arrays may go away. They hold for one MovementControl; a
// second call before that replaces the first.
void ZTesker3::OverrideNextPosition(const float* mat, const float* pos)
{
    std::memcpy(m_OverrideMatrix, mat, sizeof m_OverrideMatrix);
    std::memcpy(m_vOverridePosition, pos, sizeof m_vOverridePosition);
    m_bPositionOverride = true;
}

void ZTesker3::MovementControl(const float* mat, const float* pos, float* newMat, float* newPos)
{
    // Takes off half the value at a frame fraction of 1 (10 becomes 5). The cap at 1 stops a long
    // frame from carrying it past zero.
    if (ZTK3MovementPrimaryMove* primary = PrimaryMove())
        primary->m_fSpeedValue -= primary->m_fSpeedValue * std::min(0.5f * PS2FrameFraction(), 1.0f);
    ZPlayer::MovementControl(mat, pos, newMat, newPos);
    // Applied after the base class has moved the player, so the override wins, and then dropped so
    // that it acts once.
    if (m_bPositionOverride) {
        std::memcpy(newMat, m_OverrideMatrix, sizeof m_OverrideMatrix);
        std::memcpy(newPos, m_vOverridePosition, sizeof m_vOverridePosition);
        m_bPositionOverride = false;
    }
}

// Only the up row is replaced; the other two pass through as given, so the caller should hand in a
// rotation about the vertical.
void ZTesker3::SetGroupPos(const float* mat, const float* pos)
{
    float upright[9];
    std::memcpy(upright, mat, sizeof upright);
    upright[3] = 0.0f;
    upright[4] = 1.0f;
    upright[5] = 0.0f;
    float before[9], current[3];
    // Read before the base call moves the root; the navigation test needs the old position.
    GetRootMatPos(before, current);
    ZPlayer::SetGroupPos(upright, pos);
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    PF4::ZInterface* navigation = tracker ? tracker->m_pInterface : nullptr;
    if (navigation)
        UpdateGroupPosNavigation(pos, current, navigation);
    UpdateFollowCamera();
    if (m_bClassInitDone) {
        UpdateAimColi();
        ControlHands();
    }
}

void ZTesker3::UpdateGroupPosNavigation(const float* pos, const float* current, PF4::ZInterface* navigation)
{
    // The given position is the body's centre, so the centre height comes off before it is
    // compared with the root.
    const float root[3] = {pos[0], pos[1] - GetCenterHeight(), pos[2]};
    const float d = vdist2d(root, current);
    // Queries only when rest and motion change over: the first step of 3 units queries and clears
    // the flag, further steps skip it, and the first call without movement queries again.
    if ((d > 0.0001f && s_bGroupPosInside) || (d <= 0.0001f && !s_bGroupPosInside)) {
        int components[4] = {};
        const int found = navigation->FindComponents(m_MetaNode.m_Location, components, 4, 5000.0f);
        // More than three means that all four slots were filled.
        m_bGroupPosFlag = found > 3 || IsInElevator();
        s_bGroupPosInside = d < 0.0001f;
    }
    if (m_bGroupPosFlag)
        std::memcpy(m_vLastNavPosition, current, sizeof m_vLastNavPosition);
}

// Each axis moves at most 60 times the frame fraction: at 0.5, going from 0 to -35 takes a step to
// -30 and then the rest. The drop is set at once, without easing.
void ZTesker3::UpdatePelvisOffset(const float (&target)[3], bool pcTuning)
{
    const float step = 60.0f * PS2FrameFraction();
    for (int i = 0; i < 3; ++i) {
        const float diff = target[i] - m_vPelvisOffset[i];
        m_vPelvisOffset[i] += std::clamp(diff, -step, step);
    }
    m_fPelvisDrop = pcTuning ? -18.0f : g_fTeskerFirstPersonPelvisHeight;
}

void ZTesker3::LocalStateIK()
{
    Animation::Model& model = m_AnimModel;
    if (!IsFirstPersonCamera()) {
        // No unit quaternion has a component of -2, and the zero weight takes the override out
        // before the base class runs.
        model.m_RootQuatOverride[0] = -2.0f;
        model.m_fOverrideWeight = 0.0f;
        ZPlayer::LocalStateIK();
        return;
    }
    float camera[9], eye[3];
    GetCameraOrientation(camera, eye);
    // The weapon's own first-person pelvis values come with the weapon templates' first-person
    // data; until then every case takes the tunables.
    const float target[3] = {g_fTeskerFirstPersonPelvisUp, g_fTeskerFirstPersonPelvisFront, 0.0f};
    const SSettingsSDL* settings = Settings();
    UpdatePelvisOffset(target, settings && settings->m_bPcTuning);
    // The camera position moved along the camera's own axes (y up, z front, x side) by the
    // pelvis offset and the walk's sway, then the pelvis dropped.
    const float sway = m_fPelvisBobAmplitude;
    const float up = m_vPelvisOffset[0] + sway * std::sin(m_fPelvisBobPhase);
    const float front = m_vPelvisOffset[1];
    // Half the phase, so the body sways sideways once for every two rises.
    const float side = m_vPelvisOffset[2] + sway * std::sin(m_fPelvisBobPhase * 0.5f);
    float placed[3];
    for (int k = 0; k < 3; ++k)
        placed[k] = eye[k] + camera[3 + k] * up + camera[k] * front + camera[6 + k] * side;
    placed[1] += m_fPelvisDrop;
    // Into the body's model space (x left, y up, z forward: the root frame turned half about y).
    float rootMat[9], root[3];
    GetRootMatPos(rootMat, root);
    const float offset[3] = {placed[0] - root[0], placed[1] - root[1], placed[2] - root[2]};
    float local[3];
    // Multiplying by the transposed root matrix turns the world offset into the root's frame; the
    // sign changes on x and z below are the half turn.
    vmtmul(local, offset, rootMat);
    model.m_RootPosOverride[0] = -local[0];
    model.m_RootPosOverride[1] = local[1];
    model.m_RootPosOverride[2] = -local[2];
    float inverse[9], relative[9];
    tmat(inverse, rootMat);
    mmmul(relative, camera, inverse);
    // The half turn about y: the z and x rows and their x and z columns change sign.
    for (int row : {0, 6})
        for (int k = 0; k < 3; ++k)
            relative[row + k] = -relative[row + k];
    // Entries in both sets flip twice and keep their sign, so only the terms that link y with x or
    // z end up negated.
    for (int row = 0; row < 9; row += 3) {
        relative[row] = -relative[row];
        relative[row + 2] = -relative[row + 2];
    }
    mattoquat(model.m_RootQuatOverride, relative);
    model.m_fOverrideWeight = 1.0f;
    ZPlayer::LocalStateIK();
}

// Turns on the spot. The height difference is dropped to keep the body upright, and the direction
// is negated because the root's z axis points backwards. SetGroupPos expects the centre, hence the
// added height.
void ZTesker3::TurnTowardsPosition(const float (&position)[3])
{
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    float direction[3] = {-(position[0] - root[0]), 0.0f, -(position[2] - root[2])};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(matrix, direction, up);
    const float centre[3] = {root[0], root[1] + GetCenterHeight(), root[2]};
    SetGroupPos(matrix, centre);
}

void ZTesker3::ReadTurnInput(float* out)
{
    out[0] = m_vTurn[0];
    out[1] = m_vTurn[1];
    out[2] = 0.0f;
}
