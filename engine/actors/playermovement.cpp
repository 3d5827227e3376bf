// The player body's movement table and movement control: the modes bid for control, the winner
// moves the body through the lent collision box in the frame of the platform it stands on, and
// the contact it ends on is kept with its flags.
#include "engine/actors/player.h"

#include "engine/actors/movementanimation.h"
#include "engine/actors/movementguide.h"
#include "engine/actors/movementstand.h"
#include "engine/actors/movementwalk.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlinkbase.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Callers use GetDynamicParent() without another test once this returns true, so the flag alone is
// not enough.
bool HasDynamicParent(const ZBaseGeom* record)
{
    return record && (record->m_lControl & ZBaseGeom::kControlDynamicParent) && record->GetDynamicParent();
}

}  // namespace

// On true the table holds the mode and CreateMovements deletes it at the next rebuild; on false it
// stays with the caller.
bool ZPlayer::RegisterMovement(ZMovementBase* mode)
{
    if (!mode)
        return false;
    const unsigned id = mode->TypeId();
    if (id >= kMovements) {
        SDL_Log("actors: %s: movement mode id %u refused (ids end at %u)", m_pBaseGeom->DisplayName(), id,
                kMovements - 1);
        return false;
    }
    m_apMovements[id] = mode;
    // ChooseMovement starts its search at this id.
    if (id > m_lHighestMovementId)
        m_lHighestMovementId = id;
    return true;
}

ZMovementBase* ZPlayer::GetMovement(unsigned id)
{
    return id < kMovements ? m_apMovements[id] : nullptr;
}

ZMovementBase* ZPlayer::CreateMovementBaseMove()
{
    return new ZMovementBaseMove(this, ZMovementBase::kBaseMove);
}

ZMovementBase* ZPlayer::CreateMovementStand()
{
    return new ZMovementStand(this, ZMovementBase::kStand);
}

ZMovementBase* ZPlayer::CreateMovementGuide()
{
    return new ZMovementGuide(this, ZMovementBase::kGuide);
}

ZMovementBase* ZPlayer::CreateMovementAnimation()
{
    return new ZMovementAnimation(this, ZMovementBase::kAnimation);
}

void ZPlayer::CreateMovements()
{
    for (ZMovementBase*& mode : m_apMovements) {
        // Going through a reference clears the slot itself, so no deleted mode stays in the table.
        delete mode;
        mode = nullptr;
    }
    // The active mode was one of those just deleted, or may have been, so it is cleared before
    // anything can call it.
    m_pActiveMovement = nullptr;
    // All four modes are built before the first is registered. One that is refused has no other
    // owner and is deleted here.
    for (ZMovementBase* mode :
         {CreateMovementAnimation(), CreateMovementBaseMove(), CreateMovementStand(), CreateMovementGuide()})
        if (!RegisterMovement(mode))
            delete mode;
    SetActiveMovement(ZMovementBase::kStand);
}

// Decides whether an animation drives the body. ChooseMovement then returns the animation mode,
// and CalcBonesFromMotion leaves the bones alone.
bool ZPlayer::UseMovementAnimation()
{
    return GetGroundAnimation() && !(GetBoneControl(0) & 0x20);
}

ZMovementBase* ZPlayer::ChooseMovement(const float* mat, const float* pos)
{
    // The animation mode is returned without becoming m_pActiveMovement, so the former mode keeps
    // its place and gets no RemoveControl.
    if (UseMovementAnimation())
        return GetMovement(ZMovementBase::kAnimation);
    ZMovementBase* (&table)[kMovements] = *m_pMovementTable;
    // The bound is clamped because it indexes the table directly.
    const unsigned highest = m_lHighestMovementId < kMovements ? m_lHighestMovementId : kMovements - 1;
    // Higher ids go first: if 2 and 5 both want control, 5 wins. Id 0 is never asked, and stopping
    // at 1 keeps the unsigned counter from wrapping.
    for (unsigned id = highest; id >= 1; --id) {
        ZMovementBase* mode = table[id];
        if (!mode || !mode->WantControl(mat, pos, m_vMoveSpeed))
            continue;
        // The active mode can refuse to give way. The search ends all the same, and it stays in
        // control; lower ids are not tried.
        if (mode != m_pActiveMovement && (!m_pActiveMovement || m_pActiveMovement->TerminateControl(false))) {
            if (m_pActiveMovement)
                m_pActiveMovement->RemoveControl();
            SetActiveMovement(id);
            // A table other than the own one names its mode by index.
            if (m_pActiveMovement != mode)
                m_pActiveMovement = mode;
            // Called only once the pointer names the new mode, after the old one has been told to
            // let go.
            m_pActiveMovement->GotControl();
        }
        break;
    }
    return m_pActiveMovement;
}

// Sizes the box to hold the body along its whole path. Without an end point it is centred on from,
// and null half extents mean the body's own.
void ZPlayer::PositionCollisionBox(ZCollisionBox* box, ZGEOM* geom, const float* from, const float* to,
                                   const float* halfExtents)
{
    if (!box)
        return;
    const float* half = halfExtents ? halfExtents : m_vHalfExtents;
    float centre[3], size[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = to ? (from[i] + to[i]) * 0.5f : from[i];
        const float travel = to ? std::fabs(to[i] - from[i]) : 0.0f;
        // Half the travel is added on each side of the midpoint. Going from height 150 to 90 with
        // a half height of 90 gives centre 120 and 120 units, then 170 with the margin below.
        size[i] = half[i] + travel * 0.5f;
    }
    size[0] += 25.0f;
    size[1] += 50.0f;
    size[2] += 25.0f;
    // A pusher needs extra room at the sides, though not in height.
    if (m_bPushBox) {
        size[0] += 50.0f;
        size[2] += 50.0f;
    }
    float matrix[9];
    mreset(matrix);
    // With a geom the box takes its orientation and the size is converted to match; otherwise it
    // stays aligned to the world axes.
    if (geom && geom->m_pBaseGeom) {
        geom->m_pBaseGeom->GetRootMat(matrix);
        TransformBox(matrix, size);
    }
    box->SetBox(matrix, centre, size);
}

void ZPlayer::SetContactGeom(unsigned long ref)
{
    ZGEOM* geom = RefToPtr(ref);
    if (!geom) {
        ZLNKWHANDS::SetContactGeom(0);
        return;
    }
    // The platform's frame is stored even if the contact is unchanged, since the next
    // MovementControl measures the platform's motion from it.
    if (HasDynamicParent(geom->m_pBaseGeom))
        geom->m_pBaseGeom->GetDynamicParent()->GetRootTM(m_PlatformMatrix, m_vPlatformPosition);
    if (GetContactGeom() != ref)
        ZLNKWHANDS::SetContactGeom(ref);
}

void ZPlayer::MovementControl(const float* mat, const float* pos, float* newMat, float* newPos)
{
    // The outputs start as the input pose, so without a mode the body stays put.
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    ZMovementBase* mode = ChooseMovement(mat, pos);
    if (!mode)
        return;

    // The box's working buffer lives here for the length of the step.
    static_assert(kMoveBuffer == 65600, "the movement step's collision buffer");
    // The box uses this memory until it is unlocked at the end, so a return added in between would
    // have to unlock it first.
    alignas(16) char buffer[kMoveBuffer];
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    ZCollisionBox* box = collision ? collision->LockCollisionBox(buffer, sizeof buffer) : nullptr;
    mode->m_pCollisionBox = box;

    float startMat[9], startPos[3];
    // Copies, because the platform may shift the start while the caller's pose must stay as it
    // was.
    std::memcpy(startMat, mat, sizeof startMat);
    std::memcpy(startPos, pos, sizeof startPos);

    // Carried by the platform: from the stored platform frame into its current one.
    ZGEOM* contact = RefToPtr(GetContactGeom());
    const bool hadContact = contact != nullptr;
    // Read before the move, since the contact may be another one afterwards.
    const bool markedContact = hadContact && (contact->m_pBaseGeom->m_lControl & kControlMarkedContact);
    if (contact && HasDynamicParent(contact->m_pBaseGeom)) {
        float platformMat[9], platformPos[3];
        contact->m_pBaseGeom->GetDynamicParent()->GetRootTM(platformMat, platformPos);
        // The position is made relative to the old platform frame and rebuilt in the new one. A
        // body at x 103 on an unturned platform that went from 100 to 110 keeps its local 3 and
        // lands at 113.
        float local[3] = {startPos[0] - m_vPlatformPosition[0], startPos[1] - m_vPlatformPosition[1],
                          startPos[2] - m_vPlatformPosition[2]};
        vmtmul(local, m_PlatformMatrix);
        vmmul(startPos, local, platformMat);
        for (int i = 0; i < 3; ++i)
            startPos[i] += platformPos[i];
        float localMat[9];
        mmtmul(localMat, startMat, m_PlatformMatrix);
        mmmul(startMat, localMat, platformMat);
        // The body now stands in the platform's current frame; a later step without a found
        // contact must not carry it by the same move again.
        std::memcpy(m_PlatformMatrix, platformMat, sizeof platformMat);
        std::memcpy(m_vPlatformPosition, platformPos, sizeof platformPos);
    }

    // The whole frame is one step.
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    if (box) {
        // Placed only after the platform's carry, so that it surrounds the point the move really
        // starts from.
        PositionCollisionBox(box, nullptr, startPos, nullptr, nullptr);
        if (m_bPushBox) {
            // The pusher where it stands at the step's end (fraction 1 for the whole frame).
            box->SetPushBox(m_PushNewMatrix, m_vPushNewPosition, m_vPushSize);
        }
        // The strips are gathered once the box has its final place and its push box.
        if (m_bCollisionEnabled)
            box->GetStrips(32);
        const int32_t end = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        box->OverrideFrameTime(end, dt);
    }
    mode->OverrideFrameTime(dt, dt);
    mode->Move(startMat, startPos, newMat, newPos, m_vMoveSpeed);

    // Measured from the carried start, so the platform's own motion doesn't count as the body's
    // speed. A zero step keeps the last value and avoids the division.
    if (dt > 0.0f)
        m_fActualSpeed = vdist(newPos, startPos) / dt;

    // The contact the body ends on.
    if (box) {
        ZBaseGeom* before = contact ? contact->m_pBaseGeom : nullptr;
        ZBaseGeom* found = ZCollisionBox::GetDynamicContactGeom(m_SphereImpact, before);
        if (found && found->m_pGeom) {
            const ZBaseGeom* oldParent = before ? before->GetDynamicParent() : nullptr;
            const ZBaseGeom* newParent = found->GetDynamicParent();
            // A contact whose dynamic parent is a ZLinkBase other than the present one is not
            // adopted; the old contact stays.
            const bool otherMachine =
                newParent && newParent != oldParent && newParent->m_pGeom && newParent->m_pGeom->IsA<ZLinkBase>();
            if (!otherMachine)
                SetContactGeom(found->m_pGeom->GetRef());
        }
    }
    // These flags describe this step alone, so they are cleared before being worked out again.
    m_lStatus &= ~uint32_t(kStatusRising | kStatusFalling | kStatusOnMarkedContact);
    if (markedContact) {
        m_lStatus |= kStatusOnMarkedContact;
        // The threshold is 10 units a second: in a step of 0.05 s the height must change by more
        // than 0.5. The carry is already in startPos and isn't counted.
        if (newPos[1] - startPos[1] > 10.0f * dt)
            m_lStatus |= kStatusRising;
        if (startPos[1] - newPos[1] > 10.0f * dt)
            m_lStatus |= kStatusFalling;
    }

    // The overrides and the lent box are withdrawn in full before the unlock, so the mode keeps no
    // pointer into this call's stack.
    mode->OverrideFrameTime(0.0f, 0.0f);
    mode->m_pCollisionBox = nullptr;
    if (box) {
        box->OverrideFrameTime(0, 0.0f);
        collision->UnlockCollisionBox(box);
    }
    // Runs after the box has been handed back, so the mode has no collision box during this call.
    mode->FrameUpdate();
}
