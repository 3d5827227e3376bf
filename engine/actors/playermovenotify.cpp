// Moving objects and the player body: a heavy mover pushes the body (or carries it), a light
// one (a door) is stopped where it would meet the body's torso.
#include "engine/actors/player.h"

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/zstdobj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// OnMoveNotify skips its leading-face test when collision is disabled or the move is no longer
// than this, as such a move gives no dependable direction.
constexpr float kSmall = 1.0f / 8192.0f;

// Each element is blended on its own, so a matrix part way between two rotations is only
// approximately a rotation.
void Lerp(float* out, const float* a, const float* b, float t, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
}

// Whether the ellipsoid (centre, axes, radii; world) touches the object placed at mat, pos.
bool TouchesObject(ZBaseGeom* object, const float* mat, const float* pos, const float* centreMat,
                   const float* centre, const float* radii)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return false;
    // The body is brought into the object's frame rather than the object being moved: the
    // transpose of mat undoes the rotation for both the offset and the axes. This lets a placement
    // be tried that the object does not have yet.
    float local[3] = {centre[0] - pos[0], centre[1] - pos[1], centre[2] - pos[2]};
    vmtmul(local, mat);
    float axes[9];
    mmtmul(axes, centreMat, mat);
    return collision->CheckSphereCollision(object->GetPrim(), object->GetColiBits(), local, axes, radii);
}

}  // namespace

// Returns the fraction of the move the object may make, with the matching placement in outMat and
// outPos. The whole move is tried first, then ever smaller steps are added to the last free
// fraction. The outputs must not share memory with the new placement, which is read again after
// they are written.
float ZPlayer::CheckMoveObjectTorso(float* outPos, float* outMat, ZBaseGeom* object, const float* oldMat,
                                    const float* oldPos, const float* newMat, const float* newPos,
                                    const float* centreMat, const float* centrePos)
{
    std::memcpy(outMat, oldMat, 9 * sizeof(float));
    std::memcpy(outPos, oldPos, 3 * sizeof(float));
    // Only standard objects move against the body; a group is not a valid mover.
    if (!object || !object->m_pGeom || !object->m_pGeom->IsA<ZSTDOBJ>())
        return 0.0f;

    // The step limit from the turn (smallest row dot) and the move length. With no turn or no
    // move the quotients are infinite and the other terms decide.
    float smallest = 1.0f;
    for (int row = 0; row < 3; ++row) {
        const float* a = oldMat + 3 * row;
        const float* b = newMat + 3 * row;
        smallest = std::min(smallest, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    }
    // Halving both cosine terms cancels out, so the turn limit is (1 - cos 1°) / (1 - smallest). A
    // 10° turn gives about 0.01, and a 1° turn gives 1, which the cap below lowers to 0.5.
    const float oneDegree = (1.0f - std::cos(0.017453292f)) / 2.0f;
    const float turnLimit = oneDegree / (1.0f - (smallest + 1.0f) / 2.0f);
    const float moveLimit = 0.5f / vdist(oldPos, newPos);
    // The floor ends the search after at most 14 tries, the last with a step of 1/8192. With the
    // cap of 0.5 reached, only the whole move is tried. A move of 2 units without a turn has the
    // limit 0.25, so the result is 0, 0.5 or 1.
    const float limit = std::max(1e-4f, std::min({0.5f, turnLimit, moveLimit}));

    float fraction = 0.0f, step = 1.0f;
    for (;;) {
        const float tried = std::min(1.0f, fraction + step);
        float mat[9], pos[3];
        Lerp(mat, oldMat, newMat, tried, 9);
        Lerp(pos, oldPos, newPos, tried, 3);
        // A touching try leaves the fraction and the outputs alone, so they hold the last free
        // placement, or the old one if there was none.
        if (!TouchesObject(object, mat, pos, centreMat, centrePos, m_vHalfExtents)) {
            fraction = tried;
            std::memcpy(outMat, mat, sizeof mat);
            std::memcpy(outPos, pos, sizeof pos);
        }
        step *= 0.5f;
        if (fraction >= 1.0f || !(step > limit))
            break;
    }
    return fraction;
}

void ZPlayer::OnMoveNotify(ZMoveNotify& notify)
{
    if (IsDead())
        return;
    float centreMat[9], centre[3];
    GetCenterMatPos(centreMat, centre);
    // Written as a negation so that a weight that is not a number also takes the light branch.
    if (!(notify.m_fWeight > 1.0f)) {
        float pos[3], mat[9];
        notify.m_fFraction = CheckMoveObjectTorso(pos, mat, notify.m_pObject, notify.m_OldMatrix,
                                                  notify.m_vOldPosition, notify.m_NewMatrix, notify.m_vNewPosition,
                                                  centreMat, centre);
        // The shortened move replaces the requested one in the notification. For an object the
        // check refuses, that is the old placement with fraction 0.
        std::memcpy(notify.m_NewMatrix, mat, sizeof mat);
        std::memcpy(notify.m_vNewPosition, pos, sizeof pos);
        notify.m_iHandled = 1;
        return;
    }

    // A pushing object.
    ZBaseGeom* object = notify.m_pObject;
    if (!object || !object->m_pGeom)
        return;
    if (object->m_pGeom->GetRef() == GetContactGeom())
        return;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    // The box is held from here to the unlock at the end, so a return added in between would leave
    // it locked.
    ZCollisionBox* box = collision ? collision->LockCollisionBox(nullptr, 0) : nullptr;
    if (!box)
        return;
    PositionCollisionBox(box, nullptr, centre, nullptr, nullptr);
    box->SetPushBox(notify.m_NewMatrix, notify.m_vNewPosition, notify.m_vHalfSize);
    // The push works on a copy, because centre is still needed for the face test and for measuring
    // the push distance.
    float pushed[3] = {centre[0], centre[1], centre[2]};
    if (box->PushSphereOut(pushed, m_vHalfExtents)) {
        const float move[3] = {notify.m_vNewPosition[0] - notify.m_vOldPosition[0],
                               notify.m_vNewPosition[1] - notify.m_vOldPosition[1],
                               notify.m_vNewPosition[2] - notify.m_vOldPosition[2]};
        bool blocked = false;
        if (m_bCollisionEnabled && vlen(move) > kSmall) {
            // The object's leading face: in its old frame, on the axis of the largest signed
            // component of its move.
            float local[3];
            vmtmul(local, move, notify.m_OldMatrix);
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (local[k] > local[axis])
                    axis = k;
            float offset[3] = {}, half[3] = {notify.m_vHalfSize[0], notify.m_vHalfSize[1], notify.m_vHalfSize[2]};
            // The face centre lies one half size from the object's centre along the chosen axis.
            // With half sizes (100, 50, 30) and a local move (4, 1, 0), the offset is (100, 0, 0)
            // and the tested slab has half sizes (20, 50, 30).
            offset[axis] = local[axis] >= 0.0f ? notify.m_vHalfSize[axis] : -notify.m_vHalfSize[axis];
            half[axis] = 20.0f;
            float face[3];
            vmmul(face, offset, notify.m_NewMatrix);
            for (int k = 0; k < 3; ++k)
                face[k] += notify.m_vNewPosition[k];
            box->SetPushBox(notify.m_NewMatrix, face, half);
            float again[3] = {centre[0], centre[1], centre[2]};
            // A body that meets the slab at the end of the move counts as blocked, and then
            // neither the contact nor the push box is recorded.
            blocked = box->PushSphereOut(again, m_vHalfExtents) != 0;
            if (!blocked)
                OnMoveNotifyLargeObj(&notify);
        }
        if (!blocked) {
            if (vdist(pushed, centre) > 50.0f) {
                SetContactGeom(object->m_pGeom->GetRef());
            } else {
                std::memcpy(m_PushOldMatrix, notify.m_OldMatrix, sizeof m_PushOldMatrix);
                std::memcpy(m_vPushOldPosition, notify.m_vOldPosition, sizeof m_vPushOldPosition);
                std::memcpy(m_PushNewMatrix, notify.m_NewMatrix, sizeof m_PushNewMatrix);
                std::memcpy(m_vPushNewPosition, notify.m_vNewPosition, sizeof m_vPushNewPosition);
                std::memcpy(m_vPushSize, notify.m_vHalfSize, sizeof m_vPushSize);
                // The flag marks the five fields above as one filled record of the mover's old and
                // new placement and its size.
                m_bPushBox = true;
            }
        }
    }
    collision->UnlockCollisionBox(box);
}
