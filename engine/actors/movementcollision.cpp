// The movement mode against the world: other players, the swept sphere through the lent
// collision box, the ground material it lands on, and the foot events of walk cycles.
#include "engine/actors/movementbase.h"

#include "engine/actors/player.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/matdesc.h"

#include <cmath>
#include <cstring>

// Settles a proposed move against the world and turns walk-cycle progress into foot effects.
// CheckCollision first shifts the new position away from other players, then has
// CheckMovingSphereCollision sweep from the old position to it, and only afterwards reads ground
// flag and material from the owner's impact record, which that sweep was given. SweepSteps cuts a
// long move into pieces of at most 10 units on its largest axis, so 25 units make three sweeps.
// CheckGroundContact works apart from these, on two positions in the cycle.
int ZMovementBase::SweepSteps(const float* from, const float* to)
{
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        largest = std::fmax(largest, std::fabs(to[i] - from[i]));
    // A runaway move (or one that is no number) is swept once.
    if (!(largest <= 100000.0f))
        largest = 0.1f;
    return int(std::ceil(largest / 10.0f));
}

bool ZMovementBase::CheckMovingSphereCollision(ZSphereImpact* impact, const float*, const float* pos, float*,
                                               float* newPos, float* speed)
{
    if (!m_pOwner || !m_pOwner->IsCollisionEnabled() || !m_pCollisionBox || !impact)
        return false;
    const float* radii = m_pOwner->m_vHalfExtents;
    const int steps = SweepSteps(pos, newPos);
    if (steps <= 1)
        return m_pCollisionBox->MovingSphereCollision(*impact, pos, newPos, radii, speed) != 0;

    float step[3], start[3], summed[3] = {};
    for (int i = 0; i < 3; ++i) {
        step[i] = (newPos[i] - pos[i]) / float(steps);
        start[i] = pos[i];
    }
    bool hit = false;
    // Each sweep starts where the last one stopped but tries the same step, so a deflection
    // carries through the rest of the move. The velocity is copied afresh to keep one sweep's
    // changes out of the next.
    for (int n = 0; n < steps; ++n) {
        float target[3] = {start[0] + step[0], start[1] + step[1], start[2] + step[2]};
        float velocity[3] = {speed[0], speed[1], speed[2]};
        hit |= m_pCollisionBox->MovingSphereCollision(*impact, start, target, radii, velocity) != 0;
        float swept[3];
        for (int i = 0; i < 3; ++i) {
            swept[i] = target[i] - start[i];
            summed[i] += swept[i];
            start[i] = target[i];
        }
        // Less than about 0.011 units gained means the body is blocked.
        if (vlen2(swept) < 1.0f / 8192.0f)
            break;
    }
    std::memcpy(newPos, start, sizeof start);
    const float dt = DeltaTime();
    // Speed is rebuilt from the distance really covered, per 1/60 s: 30 units in 1/30 s give 15. A
    // zero frame time leaves it unchanged.
    if (dt > 0.0f)
        for (int i = 0; i < 3; ++i)
            speed[i] = summed[i] * (1.0f / 60.0f) / dt;
    return hit;
}

bool ZMovementBase::CheckCollision(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    if (!m_pOwner)
        return false;
    ZPlayer& owner = *m_pOwner;
    // Other players push this one aside.
    for (int slot = 0; g_pGameData && slot < ZGameData::kPlayers; ++slot) {
        ZPlayer* other = g_pGameData->GetPlayer(slot);
        if (!other || other == &owner || (other->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
            continue;
        float otherMat[9], root[3];
        other->GetRootMatPos(otherMat, root);
        if (std::fabs(root[1] - newPos[1]) >= 2.0f * other->m_vHalfExtents[1])
            continue;
        const float s = other->m_vHalfExtents[0];
        float towards[3] = {root[0] - newPos[0], 0.0f, root[2] - newPos[2]};
        const float h = vlen(towards);
        if (!(h < s))
            continue;
        // With s = 20 and h = 15 the scale is -0.5, a push of 7.5 units; at h = 10 it is 10 units.
        // The h < s test above also keeps a zero s out of this division.
        const float scale = -(s - h) / (s * 0.5f);
        newPos[0] += towards[0] * scale;
        newPos[2] += towards[2] * scale;
    }

    const bool hit = CheckMovingSphereCollision(&owner.m_SphereImpact, mat, pos, newMat, newPos, speed);

    float changedPos[3], changedSize[3];
    if (ChangeDimensions(changedPos, changedSize, newPos, owner.m_vHalfExtents)) {
        std::memcpy(newPos, changedPos, sizeof changedPos);
        std::memcpy(owner.m_vHalfExtents, changedSize, sizeof changedSize);
        owner.m_fCenterHeight = changedSize[1];
    }

    const bool contact = owner.m_SphereImpact.m_bGround != 0;
    if (contact) {
        const uint32_t material = owner.m_SphereImpact.m_lMaterial ? owner.m_SphereImpact.m_lMaterial : 1u;
        owner.m_ContactMaterialDescID = int32_t(material);
        int32_t debris = 0;
        const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
        // A material lacking the property keeps the previous dust template. The cast through
        // uint32_t stops a ref with its top bit set from being sign-extended where unsigned long
        // has 64 bits.
        if (descriptions && ZIKLNKOBJ::ContactDepris &&
            descriptions->GetPropertyValue(material, ZIKLNKOBJ::ContactDepris, &debris))
            owner.m_pFootDustTemplate = ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(debris)));
    }
    owner.SetGroundContact(contact);
    return hit;
}

void ZMovementBase::CheckGroundContact(float prevPrc, float prc)
{
    if (!m_pOwner)
        return;
    ZPlayer& owner = *m_pOwner;
    const uint32_t status = owner.GetStatus();
    if (status & ZPlayer::kStatusNoFootsteps)
        return;
    owner.m_bRunning = status == ZPlayer::kStatusRunning;
    // A jump this large is the cycle wrapping, such as 0.98 to 0.02, not a real crossing.
    if (std::fabs(prevPrc - prc) >= 0.5f)
        return;
    // The right foot lands when the cycle passes 0.25 going forward or 0.75 going backward, the
    // left foot the other way round. One side of each test is inclusive, so stopping exactly on
    // 0.25 counts once, on the next forward frame.
    const bool right = (prevPrc <= 0.25f && 0.25f < prc) || (prc <= 0.75f && 0.75f < prevPrc);
    const bool left = (prevPrc <= 0.75f && 0.75f < prc) || (prc <= 0.25f && 0.25f < prevPrc);
    const float now = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    if (right) {
        owner.EmitFootDustParticle(now, owner.RToeBoneIndex());
        owner.MakeFootPrint(true);
    }
    if (left) {
        owner.EmitFootDustParticle(now, owner.LToeBoneIndex());
        owner.MakeFootPrint(false);
    }
}
