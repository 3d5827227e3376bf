// The player body's frame: control, movement, the animation the active mode names, the boid
// and the pelvis bob; and the standing snap that puts the body on the ground.
#include "engine/actors/player.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/movementbase.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kTwoPi = 6.28318531f;

float GameSeconds()
{
    // The counter runs at 1024 units a second, so 2048 gives 2.0.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

}  // namespace

// Control runs first, then movement, then the bones, and the group is placed last from the final
// position. Later steps use what earlier ones wrote, so the order matters.
void ZPlayer::ClassFrameUpdate()
{
    // Done ahead of the early returns, so frames that stop there still set it.
    if (m_pBoid)
        m_pBoid->m_eState = ZBoid::BOID_UNPUSHABLE;
    if (m_bT1Disabled) {
        ZIKLNKOBJ::ClassFrameUpdate();
        return;
    }
    ZGEOM* group = ParentGroup();
    if (!m_bInitialised || (group && (group->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden)))
        return;
    // The reference is taken before ControlBody so that, should that call remove the body, the
    // frame can stop instead of carrying on.
    const unsigned long self = GetRef();
    ControlBody();
    if (RefToPtr(self) != this)
        return;
    UpdateAnimationsAndGroundLink(-1.0f);
    float mat[9], pos[3];
    GetCenterMatPos(mat, pos);

    // m_vPrevPosition is stored before the boid's push is added, so restarting from it keeps one
    // frame's push from piling onto the next. Height is left as measured.
    if (!m_bCutSequence && m_bPrevPositionValid && GetMovePoolWeight() != 0.0f) {
        const float dx = pos[0] - m_vPrevPosition[0], dz = pos[2] - m_vPrevPosition[2];
        // The limit is 100 units, squared. A gap of 60 and 70 gives 8500 and is taken back; 80 and
        // 70 gives 11300, which counts as a real relocation and stands.
        if (dx * dx + dz * dz < 10000.0f) {
            pos[0] = m_vPrevPosition[0];
            pos[2] = m_vPrevPosition[2];
        }
    }

    float newMat[9], newPos[3];
    MovementControl(mat, pos, newMat, newPos);
    CalcBonesFromMotion(mat, pos, newMat, newPos);
    // Tested only after the mode and the bones have run, so they still advance while the body
    // stays where it was.
    if (m_bHoldPosition) {
        std::memcpy(newMat, mat, sizeof newMat);
        std::memcpy(newPos, pos, sizeof newPos);
    }

    const float dt = FrameDelta();
    if (m_pBoid) {
        // newPos is the body's centre; the boid wants the point GetCenterHeight below it, as the
        // group does in SetGroupPos.
        const float root[3] = {newPos[0], newPos[1] - GetCenterHeight(), newPos[2]};
        m_pBoid->SetPositionAndSpeed(root, dt);
    }
    std::memcpy(m_vPrevPosition, newPos, sizeof newPos);
    m_bPrevPositionValid = true;
    if (m_pBoid && GetMovePoolWeight() != 0.0f) {
        // The push is flat: its second component belongs to z.
        newPos[0] += m_pBoid->m_vPush[0];
        newPos[2] += m_pBoid->m_vPush[1];
    }

    if (dt > 0.0f) {
        m_fStrideLength = g_PelvisBobStrideLength;
        m_fBob = g_PelvisBob;
        // Both values are divisors below, so both must be positive. Otherwise the bob fades by a
        // tenth each frame.
        if (m_fStrideLength > 0.0f && m_fBob > 0.0f) {
            const float dx = newPos[0] - pos[0], dz = newPos[2] - pos[2];
            const float speed = std::sqrt(dx * dx + dz * dz) / dt;
            // A tenth of the new value is mixed with nine tenths of the old. With a bob of 0.01
            // and a speed of 800, capped to 600, the amplitude goes from 0 to 0.6 in the first
            // frame and settles towards 6.
            m_fPelvisBobAmplitude = m_fBob * std::min(speed, 600.0f) * 0.1f + m_fPelvisBobAmplitude * 0.9f;
            // Dividing by m_fBob turns the amplitude back into a smoothed speed, so the phase
            // makes one full turn per stride length travelled. Speed 300 for 0.1 s is 30 units, a
            // fifth of a turn at a stride of 150.
            m_fPelvisBobPhase += kTwoPi / m_fStrideLength * m_fPelvisBobAmplitude * (dt / m_fBob);
        } else {
            m_fPelvisBobAmplitude *= 0.9f;
        }
    }

    // Dropping the vertical part and rebuilding the matrix keeps the group upright whatever tilt
    // the mode returned.
    const float facing[3] = {newMat[0], 0.0f, newMat[2]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(newMat, facing, up);
    SetGroupPos(newMat, newPos);
    UpdateBreathing();
}

// Takes the body's centre: the tracker receives it unchanged, while the group is placed at the
// root below it.
void ZPlayer::SetGroupPos(const float* mat, const float* pos)
{
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->TeleportNode(&m_MetaNode, pos);
    if (ZGEOM* group = ParentGroup()) {
        const float root[3] = {pos[0], pos[1] - GetCenterHeight(), pos[2]};
        group->SetRootTM(mat, root);
    }
}

void ZPlayer::CalcBonesFromMotion(const float* mat, const float* pos, const float* newMat, const float* newPos)
{
    if (UseMovementAnimation())
        return;
    ZMovementBase* mode = m_pActiveMovement;
    Animation::Header* header = nullptr;
    float prc = m_fLastAnimPrc;
    if (mode) {
        int variant = 0;
        // The mode returns the progress through its animation and fills in the header, which stays
        // null if it names none.
        prc = mode->GetActiveAnim(&header, mat, pos, newMat, newPos, variant);
        // Progress that falls, say from 0.95 to 0.03, means a new cycle or another animation, so
        // the sound starts once per pass and not every frame.
        if (prc < m_fLastAnimPrc && header && header->m_lSoundId) {
            const int slot = SoundSlotOf(header);
            StartAnimSound(header->m_lSoundId, slot, nullptr, 0.0f, false, Animation::ToIndex(header));
            ZDllSound* module = Audio::Module();
            ZSoundObject* sound = module && m_aAnimSounds[slot].m_rSound
                                      ? module->SRefToPtr(m_aAnimSounds[slot].m_rSound)
                                      : nullptr;
            // Bit 8 in the animation's flags leaves its sound unlooped.
            if (sound && !(header->m_bActorFlags & 8))
                sound->m_lFlags |= ZSoundObject::kLooping;
        }
        m_fLastAnimPrc = prc;
    }
    // A mode that names no animation keeps the last one going.
    if (!header)
        header = m_pLastGroundHeader;
    if (!header || !mode) {
        UpdateCurrentLnkAction();
        return;
    }
    // A dead body gets no new ground or upper-body blend, but its current actions are still
    // updated below.
    if (!IsDead()) {
        if (header != m_pLastGroundHeader) {
            // The first animation of all has nothing to follow, so it is dated far in the past
            // instead of now.
            m_fGroundAnimStartTime = m_pLastGroundHeader ? GameSeconds() : -1000.0f;
            m_pLastGroundHeader = header;
        }
        SetBoneFrameBlend(header, prc, mode->BlendInSpeed(header), false, 0);
        if (!mode->DisableUpperBody())
            SetActiveUpperBody(prc);
    }
    UpdateCurrentLnkAction();
}

// Names no upper-body animation. The outputs that are given get cleared, so SetActiveUpperBody
// then blends nothing.
Animation::Header* ZPlayer::GetCurrentUBAnim(Animation::Header** second, unsigned* variant, float*)
{
    if (second)
        *second = nullptr;
    if (variant)
        *variant = 0;
    return nullptr;
}

void ZPlayer::SetActiveUpperBody(float prc)
{
    Animation::Header* second = nullptr;
    unsigned variant = 0;
    float blend = 0.0f;
    Animation::Header* upper = GetCurrentUBAnim(&second, &variant, &blend);
    if (upper) {
        // While walking or running the upper body takes the ground animation's progress to stay in
        // step with the legs; otherwise it is set at 0.
        const bool moving = (m_lStatus & (kStatusWalking | kStatusRunning)) != 0;
        SetBoneFrameBlend(upper, moving ? prc : 0.0f, upper->m_fLength * 0.04f, false, 0);
    }
    if (second)
        SetBoneFrameBlend(second, 0.0f, second->m_fLength * 0.04f, false, 0);
}

void ZPlayer::MoveCenterToMatPos(const float* mat, const float* pos)
{
    float centre[3] = {pos[0], pos[1], pos[2]};
    if (!m_bCutSequence) {
        static_assert(kSnapBuffer == 65536, "the standing snap's collision buffer");
        // The box works in this stack buffer, so it must be unlocked before the block ends.
        alignas(16) char buffer[kSnapBuffer];
        ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBox* box = collision ? collision->LockCollisionBox(buffer, sizeof buffer) : nullptr;
        ZMovementBase* stand = GetMovement(ZMovementBase::kStand);
        if (box) {
            if (stand)
                stand->m_pCollisionBox = box;
            // The sweep runs from 50 above to 10 below: a centre at height 100 is tested from 150
            // down to 90. Without a hit the given position stands.
            float top[3] = {centre[0], centre[1] + 50.0f, centre[2]};
            float bottom[3] = {centre[0], centre[1] - 10.0f, centre[2]};
            PositionCollisionBox(box, nullptr, top, bottom, nullptr);
            box->GetStrips(32);
            ZLNKWHANDS::SetContactGeom(0);
            bool hit = false;
            if (stand) {
                float speed[3] = {};
                hit = stand->CheckMovingSphereCollision(&m_SphereImpact, mat, top, nullptr, bottom, speed);
            }
            if (hit)
                std::memcpy(centre, bottom, sizeof centre);
            SetGroundContact(hit);
            m_vMoveSpeed[0] = m_vMoveSpeed[1] = m_vMoveSpeed[2] = 0.0f;
            // The mode must let go of the box before it is unlocked and its buffer disappears.
            if (stand)
                stand->m_pCollisionBox = nullptr;
            collision->UnlockCollisionBox(box);
        }
    }
    // Old and new pose are the same, so the mode picks its animation for a body that has not
    // moved.
    CalcBonesFromMotion(mat, centre, mat, centre);
    SetGroupPos(mat, centre);
    UpdateTargets();
}
