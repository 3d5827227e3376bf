// The actor's frame update: off-screen time slicing, the animation and position steps, the head
// target and the upper-body animations (script-requested ones and the weapon hold).
#include "engine/actors/actor.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"

#include <cmath>
#include <cstring>

namespace {

// Runs the actor's frame in a fixed order: time slicing, animation, position, link action,
// targets, head and upper body. StepSlice passes its decision on through g_PerformFullUpdate,
// where false means that this frame does the full animation step. Actors in a cut sequence or not
// awake leave early by a shorter route. A scripted upper-body animation is set up by
// SetScriptUBAnimToPlay, advanced once per call by UpdateUpperBody and ended by
// StopScriptUBAnimPlay, which sends its id in a message.
float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float RandomFraction()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f;
}

bool InView(const ZGEOM* geom)
{
    return geom->m_pBaseGeom && (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
}

}  // namespace

bool ZActor::StepSlice(bool onScreen)
{
    const float dt = FrameDelta();
    g_PerformFullUpdate = true;
    const bool first = m_fSliceInterval == -1.0f;
    if (first) {
        // Each first call takes the next offset, so actors that start together do not all come due
        // on the same frame. The jitter is centred on zero: a random fraction of 0.5 adds nothing.
        m_fSliceInterval = dt + kSliceLength - timeSliceSpread;
        m_fSliceInterval += 2.0f * kSliceJitter * RandomFraction() - kSliceJitter;
        timeSliceSpread += kSliceStep;
        // Ten offsets, 0 to 0.45; the half step keeps rounding from adding an eleventh.
        if (timeSliceSpread + 0.5f * kSliceStep >= kSliceLength)
            timeSliceSpread = 0.0f;
        m_fSliceTime = 0.0f;
    } else if (m_Mask1 & kMaskFullUpdate) {
        // The last call was a full update, so the time it covered is taken off the interval
        // instead of starting afresh, which keeps the actor's place in the stagger. With a slice
        // length of 0.5, an interval of 0.3 and 0.32 elapsed gives -0.02, then 0.48.
        m_fSliceInterval -= m_fSliceTime;
        if (m_fSliceInterval <= 0.0f)
            m_fSliceInterval += kSliceLength;
        m_fSliceTime = 0.0f;
    }
    m_Mask1 &= ~kMaskFullUpdate;
    // On a full update the sum stays in place, because ClassFrameUpdate passes it to the animation
    // step as the time to catch up. The next call clears it.
    m_fSliceTime += dt;
    if (first || onScreen || RagdollActive() || m_fSliceTime >= m_fSliceInterval) {
        g_PerformFullUpdate = false;
        m_Mask1 |= kMaskFullUpdate;
    }
    return !g_PerformFullUpdate;
}

void ZActor::ClassFrameUpdate()
{
    // This must come before OnScreen is read: an active ragdoll with this bit gets its in-view
    // flag forced on, and the bit is dropped once the ragdoll ends.
    if (m_Mask1 & kMaskRagdollOnScreen) {
        if (!RagdollActive())
            m_Mask1 &= ~kMaskRagdollOnScreen;
        else
            m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    }
    const bool onScreen = OnScreen();
    StepSlice(onScreen);
    UpdateVisibilityPosition();

    // This route skips the link action, targets, head and upper body, and leaves kMaskFrame as it
    // was.
    if (m_bCutSequence || m_ActorState != ACTORSTATE_AWAKE) {
        DisableIK();
        if (m_ActorState == ACTORSTATE_AWAKE) {
            ZIKLNKOBJ::ClassFrameUpdate();
        } else {
            UpdateAnimationsAndGroundLink(-1.0f);
            UpdatePosition();
        }
        m_LocoFlags = onScreen ? (m_LocoFlags & ~(1u << 11)) : (m_LocoFlags | (1u << 11));
        return;
    }

    if (g_PerformFullUpdate) {
        // With no animation step this frame, the ground deltas are cleared so that movement from
        // an earlier full update is not left in them.
        m_AnimModel.PostAnim(0.0f);
        mreset(m_mGroundDelta);
        std::memset(m_vGroundDelta, 0, sizeof m_vGroundDelta);
    } else {
        UpdateAnimationsAndGroundLink(m_fSliceTime);
    }
    if (onScreen)
        UpdatePosition();
    else
        UpdatePositionOffScreen();
    m_LocoFlags = onScreen ? (m_LocoFlags & ~(1u << 11)) : (m_LocoFlags | (1u << 11));
    // The link action may end the actor's scene life; nothing of it is touched after that.
    const unsigned long self = GetRef();
    UpdateCurrentLnkAction();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    UpdateTargets();
    UpdateHeadTarget();
    // A false result means a scripted animation ended during this call, and kMaskFrame then stays
    // set.
    if (CurrentLnkActionId() == 0 && !UpdateUpperBody())
        return;
    m_Mask1 &= ~kMaskFrame;
}

void ZActor::UpdateHeadTarget()
{
    if (!(m_Mask1 & kMaskLookAt) || !m_rHeadTarget)
        return;
    ZGEOM* target = ZGEOM::RefToPtr(m_rHeadTarget);
    if (!target || !target->m_pBaseGeom)
        return;
    float local[3] = {0.0f, 0.0f, 0.0f};
    // For a body the aim point is the head bone, or 170 above its root when it is out of view or
    // the bone cannot be read. Other targets use their root position.
    if (target->IsA<ZIKLNKOBJ>()) {
        auto* body = static_cast<ZIKLNKOBJ*>(target);
        if (!InView(target) || !body->GetIKBonePos(body->HeadBoneIndex(), local)) {
            local[0] = local[2] = 0.0f;
            local[1] = 170.0f;
        }
    }
    float matrix[9], position[3];
    target->GetRootTM(matrix, position);
    float world[3];
    // The point goes from the target's space to the world, then into this actor's space through
    // the transposed matrix. With unrotated roots at (100,0,0) and (40,0,0), a fallback head ends
    // up at (60,170,0).
    vmmul(world, local, matrix);
    for (int i = 0; i < 3; ++i)
        world[i] += position[i];
    GetRootTM(matrix, position);
    for (int i = 0; i < 3; ++i)
        world[i] -= position[i];
    float own[3];
    vmtmul(own, world, matrix);
    SetHeadTarget(own, 1.0f);
}

bool ZActor::UpdateUpperBody()
{
    Animation::Header* header = m_pScriptUBAnimToPlay;
    if (header) {
        const float frames = float(header->m_sFrames);
        if (m_fScriptUBAnimToPlayPrct == 0.0f)
            StartAnimSound(header->m_lSoundId, SoundSlotOf(header), nullptr, 0.0f, false,
                           int32_t(m_nCurrentScriptUBAnimID));
        // Progress runs from 0 to 1 at 25 frames a second: 50 frames last 2 seconds, so a 0.04
        // second step adds 0.02. A header without frames adds 2 and so passes the end at once.
        m_fScriptUBAnimToPlayPrct += frames > 0.0f ? FrameDelta() / (frames / 25.0f) : 2.0f;
        if (m_fScriptUBAnimToPlayPrct > 1.0f) {
            if (!(m_Mask1 & kMaskUBLoop)) {
                StopScriptUBAnimPlay();
                return false;
            }
            // A loop keeps its overshoot: 1.02 becomes 0.02, and the sound restarts 1 frame into a
            // 50-frame animation. At exactly 0 the sound is left to the start test of the next
            // call, so it does not start twice.
            m_fScriptUBAnimToPlayPrct -= std::floor(m_fScriptUBAnimToPlayPrct);
            if (m_fScriptUBAnimToPlayPrct != 0.0f)
                StartAnimSound(header->m_lSoundId, SoundSlotOf(header), nullptr,
                               m_fScriptUBAnimToPlayPrct * frames, false, int32_t(m_nCurrentScriptUBAnimID));
        }
        SetBoneFrameBlend(header, m_fScriptUBAnimToPlayPrct, 1.0f, false,
                          (m_Mask1 & kMaskUBMirror) ? kStartMirrored : 0u);
        return true;
    }
    bool mirrored = false;
    if (Animation::Header* hold = GetCurrentUBAnim(GetRHandItem(), GetLHandItem(), mirrored)) {
        // The locomotion cycle does not run yet: the hold is posed at the cycle's start.
        SetBoneFrameBlend(hold, 0.0f, 1.0f, false, mirrored ? kStartMirrored : 0u);
    }
    return true;
}

Animation::Header* ZActor::GetCurrentUBAnim(ZItem* rightItem, ZItem*, bool& mirrored)
{
    // No hold pose applies on a path in action 4, or while the aim target is enabled. The
    // left-hand item plays no part.
    if (!rightItem || (HasPath() && m_Action0 == 4))
        return nullptr;
    if (!rightItem->IsA<ZItemWeapon>() || m_AimTarget.IsEnabled())
        return nullptr;
    mirrored = false;
    ZItemTemplate* base = rightItem->GetItemTemplate();
    if (!base || !base->IsA<ZItemTemplateWeapon>())
        return nullptr;
    switch (static_cast<ZItemTemplateWeapon*>(base)->GetWeaponType()) {
    case 2:
    case 4:
    case 5:
    case 6:
        return m_pAnimUBHoldRifle;
    default:
        return nullptr;
    }
}

uint32_t ZActor::SetScriptUBAnimToPlay(Animation::Header* header, float pitch, bool mirrored)
{
    // A return of 0 means the header was refused and nothing changed.
    if (!header || !IsUpperBody(header))
        return 0;
    m_pScriptUBAnimToPlay = header;
    m_nCurrentScriptUBAnimID = g_pEngineData ? g_pEngineData->GetNextAnimId() : 1u;
    m_fScriptUBAnimPitch = pitch;
    m_fScriptUBAnimToPlayPrct = 0.0f;
    SetBit(kMaskUBMirror, mirrored);
    return m_nCurrentScriptUBAnimID;
}

uint32_t ZActor::StopScriptUBAnimPlay()
{
    const uint32_t id = m_nCurrentScriptUBAnimID;
    if (id == 0)
        return 0;
    // The sound slot comes from the header, so the sound is stopped before the pointer is cleared.
    if (m_pScriptUBAnimToPlay)
        StopAnimSound(SoundSlotOf(m_pScriptUBAnimToPlay), int32_t(id), false);
    m_fScriptUBAnimToPlayPrct = 0.0f;
    m_pScriptUBAnimToPlay = nullptr;
    m_nCurrentScriptUBAnimID = 0;
    m_fScriptUBAnimPitch = 1.0f;
    m_Mask1 &= ~(kMaskUBLoop | kMaskUBMirror);
    uint32_t data = id;
    // Sent last, from a local copy of the id, so a receiver that starts another animation does not
    // have its new state wiped here.
    SendCommand(kMsgScriptUBAnimEnd, &data, nullptr);
    return id;
}
