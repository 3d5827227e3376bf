// A dragged body's frame: its ragdoll held by one particle at the dragger's hand, and the usable
// bits of the drag and take-clothes actions, switched at most once a second while the ragdoll
// settles.
#include "game/actors/tk3actor.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/player.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/gamedata.h"
#include "engine/script/scriptc.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

// Farther than this from the hand no particle is taken.
constexpr float kParticleReach = 1000000.0f;

// Despite the field's name the count runs at 1024 to the second, as the divisions in
// HandleClothDragActions show.
int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

void ZTK3Actor::UpdateDragCarry()
{
    if (!m_pDragger)
        return;
    // A copy, because EndDrag clears m_pDragger while this frame still works with the dragger.
    ZIKLNKOBJ* dragger = m_pDragger;
    float hand[3] = {0.0f, 0.0f, 0.0f};
    if (m_iDraggerHandBone >= 0 && !dragger->GetIKBonePos(m_iDraggerHandBone, hand))
        hand[0] = hand[1] = hand[2] = 0.0f;
    // Takes the point from the dragger's own frame into the world, in place. A missing or
    // unreadable hand bone left zeros, so the hold then falls on the dragger's root.
    dragger->GetRootPoint(hand);
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // Remembered before anything lets go: letting go clears the dragger.
    const bool byPlayer = player && static_cast<ZGEOM*>(player) == static_cast<ZGEOM*>(dragger);

    // When the ragdoll cannot be activated the player lets go, while any other dragger stays set
    // and the next update tries again.
    if (!ActivateRagdoll(true, true, byPlayer)) {
        if (byPlayer)
            player->DragBody(nullptr);
        return;
    }
    if (byPlayer) {
        // The nearest particle is chosen once and then kept, so the grip does not jump during the
        // drag. With distances 30, 12 and 50 the second is taken.
        if (m_iDragParticle == 0) {
            float nearest = kParticleReach;
            for (int particle : kPlayerDragParticles) {
                float at[3];
                if (!m_pBoneModify || !m_pBoneModify->GetParticlePos(at, particle))
                    continue;
                const float d = vdist(at, hand);
                if (d < nearest) {
                    nearest = d;
                    m_iDragParticle = int8_t(particle);
                }
            }
        }
        float matrix[9], root[3];
        GetRootTM(matrix, root);
        if (m_pBoid)
            m_pBoid->TeleportPositionBoidOnly(root);
        // A forced position replaces the hand only after the particle was chosen by the real hand.
        const ZTesker3* tesker = TK3Player();
        if (tesker && static_cast<const ZPlayer*>(tesker) == player && tesker->m_bDragPosForced)
            std::memcpy(hand, tesker->m_vForcedDragPos, sizeof hand);
    } else {
        m_iDragParticle = kActorDragParticle;
    }

    // Also reached when no particle could be read or was in reach, as the number is then still 0.
    // The dragger is told before EndDrag clears the hold.
    if (m_iDragParticle == 0 || !m_pBoneModify || !m_pBoneModify->FixParticle(m_iDragParticle, hand)) {
        ScriptSendCommand(dragger, kMsgDragInterrupted, nullptr);
        EndDrag();
        if (byPlayer)
            player->DragBody(nullptr);
        return;
    }
    float held[3];
    m_pBoneModify->GetParticlePos(held, m_iDragParticle);
    if (m_pDragger && !byPlayer && vdist(hand, held) > kDragStretch)
        ScriptSendCommand(m_pDragger, kMsgDragStretched, nullptr);
}

void ZTK3Actor::HandleClothDragActions()
{
    if (!(m_lMFlagsLoadSaveMask & (kFlagPickupClothesOffered | kFlagDragOffered))) {
        SetFlag(kFlagRagdollMoving, true);
        return;
    }
    const bool moving = m_pBoneModify && m_pBoneModify->IsRagdollMoving();
    const bool available = ZBoneModifyBase::IsDragdollAvailable();
    // Unsettled only if the ragdoll moved in the previous check and in this one, so a single
    // moving check does not withdraw the actions.
    const bool settled = !((m_lMFlagsLoadSaveMask & kFlagRagdollMoving) && moving);
    SetFlag(kFlagRagdollMoving, moving);
    // Without an available dragdoll, a body that is being dragged allows neither action, even when
    // settled.
    const bool allow = available ? settled : settled && !m_pDragger;
    const int32_t now = GameTicks();
    // Each usable bit follows `allow` no sooner than a second after its last change.
    auto follow = [&](uint16_t bit, float& lastToggle) {
        // After a change at 5.0 seconds the bit stays put until tick 6144, which is (5 + 1) *
        // 1024.
        if (TestMore2(bit) == allow || float(now) < (lastToggle + 1.0f) * 1024.0f)
            return;
        SetMore2(bit, allow);
        lastToggle = float(now) / 1024.0f;
    };
    // Each action has its own bit and its own time, so a change of one does not delay the other.
    if (m_lMFlagsLoadSaveMask & kFlagPickupClothesOffered)
        follow(kMore2CanTakeClothesNow, m_fLastClothesToggle);
    if (m_lMFlagsLoadSaveMask & kFlagDragOffered)
        follow(kMore2CanDragNow, m_fLastDragToggle);
}
