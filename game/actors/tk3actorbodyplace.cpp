// A body placed by the player's drop action: laid on a table, or set where the drop leaves it and
// thrown into a dumpster or a truck with the body's half of the throw.
#include "game/actors/tk3actor.h"

#include "engine/actors/humanboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/checkvisible.h"
#include "engine/scene/basegeom.h"

#include <cstring>

namespace {

constexpr unsigned kTableAnimFlags = 33;
constexpr unsigned kDropPlayMode = 3;
// Mode 4 stops this many frames short of the throw's frame count.
constexpr int kQuietThrowShort = 6;

// The ragdoll let go and the root set where the drop puts the body.
void PlaceDroppedBody(ZTK3Actor& body, const float* rotation, const float* position)
{
    body.SetShootIntoGround(false);
    body.ActivateRagdoll(false, false, false);
    body.SetActorRootTM(rotation, position);
    if (body.m_pBoid)
        std::memcpy(body.m_pBoid->m_Tracker, position, sizeof body.m_pBoid->m_Tracker);
}

}  // namespace

void ZTK3Actor::PutBodyOnTable(const float* rotation, const float* position, bool removeSeeable)
{
    m_eBodyPosition = 3;
    if (removeSeeable) {
        if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible)
            service->RemoveSeeableActor(this);
    }
    DisableDrag(false);
    PlaceDroppedBody(*this, rotation, position);
    ZAnimVariationHandle handle;
    handle.m_iHandle = m_iThrow75cmAnim;
    if (Animation::Header* anim = m_iThrow75cmAnim >= 0 ? GetAnimHeaderFromVariation(handle) : nullptr) {
        StopAllAnims(false);
        ActivateAnim(anim, kTableAnimFlags);
    }
}

void ZTK3Actor::StartDrop(ZTesker3*, ZTK3ActionControl::EDropBodyMode mode, float* rotation, float* position)
{
    PlaceDroppedBody(*this, rotation, position);
    const bool throws = mode == ZTK3ActionControl::eDropDumpster || mode == ZTK3ActionControl::eDropDumpsterSide ||
                        mode == ZTK3ActionControl::eDropDumpsterQuiet || mode == ZTK3ActionControl::eDropTruck;
    if (!throws)
        return;
    StopAllAnims(false);
    switch (mode) {
    case ZTK3ActionControl::eDropDumpster:
    case ZTK3ActionControl::eDropDumpsterSide:
        if (Animation::Header* anim = GetAnimHeaderFromVariation(m_pBeingDisposed))
            PlayAnimSegment(anim, kDropPlayMode, 0.0f, -1.0f, 1.0f);
        break;
    case ZTK3ActionControl::eDropDumpsterQuiet:
        if (Animation::Header* anim = GetAnimHeaderFromVariation(m_pBeingDisposed)) {
            // This start is silent; the header keeps its sound for every other.
            const uint32_t sound = anim->m_lSoundId;
            anim->m_lSoundId = 0;
            PlayAnimSegment(anim, kDropPlayMode, 0.0f, float(anim->m_sFrames - kQuietThrowShort), 1.0f);
            anim->m_lSoundId = sound;
        }
        break;
    case ZTK3ActionControl::eDropTruck:
        if (Animation::Header* anim = GetAnimHeaderFromVariation(m_pBeingDisposedToTruck))
            PlayAnimSegment(anim, kDropPlayMode, 0.0f, -1.0f, 1.0f);
        break;
    default:
        break;
    }
}
