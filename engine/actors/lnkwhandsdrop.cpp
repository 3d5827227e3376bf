// Dropping an item into the world: the farthest collision-free pose between the body's centre
// and the item's own pose, then a rigid body that lets it fall.
#include "engine/actors/lnkwhands.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathrand.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Places a dropped item by sliding its box from the body's centre towards the pose it already has,
// keeping the last step before the first blocked one. PerformDrop drives this: it turns the item's
// root pose into a box-centre pose, has CreateAAColiBox size the region to gather geometry from,
// tests blended poses, and turns the kept one back into a root pose. DropGroup picks the scene
// group that receives the item, and GiveRigidBody adds the optional physics. The static buffer is
// shared between drops, so the collision box locked on it must be unlocked again before
// PerformDrop ends.
constexpr unsigned kDropBufferSize = 51200;
constexpr unsigned kDropCollision = 32;
constexpr int kDropSteps = 10;
constexpr float kDropTurnDegrees = 5.0f;
alignas(16) char s_aDropBuffer[kDropBufferSize];

unsigned short Message(const char* name)
{
    ZEngineDataBase* db = g_pEngineData;
    return db ? db->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The pose t of the way from (ma, pa) to (mb, pb).
void BlendPose(float* matrix, float* position, const float* ma, const float* pa, const float* mb, const float* pb,
               float t)
{
    for (int i = 0; i < 9; ++i)
        matrix[i] = ma[i] + (mb[i] - ma[i]) * t;
    // Blending element by element does not give a rotation: halfway between no turn and a quarter
    // turn, a row such as (0.5, 0.5, 0) is only about 0.71 long, so the matrix is normalised.
    NormalizeMat(matrix);
    for (int i = 0; i < 3; ++i)
        position[i] = pa[i] + (pb[i] - pa[i]) * t;
}

void GiveRigidBody(ZItem* item, ZItemTemplate* itemTemplate, const float* matrix, const float* position)
{
    ZEventBase* event = item->AddEvent("ZGEOM_QRigidBody");
    if (!event)
        return;
    if (itemTemplate) {
        uint32_t material = itemTemplate->GetMaterial();
        event->Command(Message("SetMaterial"), &material);
        // Only the off case is sent; otherwise the event keeps its own setting.
        if (!itemTemplate->m_bSendImpactEvent) {
            uint8_t off = 0;
            event->Command(Message("SendImpactEvent"), &off);
        }
    }
    // A small turn about a random axis sets the body tumbling as it falls.
    SRigidBodyVelocity velocity;
    std::memcpy(velocity.m_mPrevious, matrix, sizeof velocity.m_mPrevious);
    float axis[3];
    vrand(axis);
    float turn[9];
    mrotaxis(kDropTurnDegrees, axis[0], axis[1], axis[2], turn);
    mmmul(velocity.m_mCurrent, matrix, turn);
    // The velocity is described by a previous and a current pose. Both positions are equal, so the
    // body starts with spin but no linear speed.
    std::memcpy(velocity.m_vPreviousPos, position, sizeof velocity.m_vPreviousPos);
    std::memcpy(velocity.m_vCurrentPos, position, sizeof velocity.m_vCurrentPos);
    event->Command(Message("SetVelocity"), &velocity);
}

}  // namespace

void ZLNKWHANDS::CreateAAColiBox(const float* matrixA, const float* positionA, const float* matrixB,
                                 const float* positionB, const float* halfSize, float* outCentre, float* outHalfSize)
{
    // The bounds start inverted, so the first corner replaces both. With half size 10 on each
    // axis, no rotation, and positions x = 0 and x = 100, x runs from -10 to 110, giving centre 50
    // and half size 60.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    const float* matrices[2] = {matrixA, matrixB};
    const float* positions[2] = {positionA, positionB};
    for (int pose = 0; pose < 2; ++pose) {
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the corner number picks the sign of one axis: corner 5 (binary 101) is
            // +x, -y, +z.
            const float c[3] = {corner & 1 ? halfSize[0] : -halfSize[0], corner & 2 ? halfSize[1] : -halfSize[1],
                                corner & 4 ? halfSize[2] : -halfSize[2]};
            float p[3];
            vmmul(p, c, matrices[pose]);
            for (int i = 0; i < 3; ++i) {
                const float v = p[i] + positions[pose][i];
                lo[i] = v < lo[i] ? v : lo[i];
                hi[i] = v > hi[i] ? v : hi[i];
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        outCentre[i] = (lo[i] + hi[i]) * 0.5f;
        outHalfSize[i] = (hi[i] - lo[i]) * 0.5f;
    }
}

// Walks up from the parent to the nearest group that is neither dynamic nor under a dynamic
// parent, so the item does not stay attached to something that moves. If there is none, the direct
// parent group is used, or null when the parent is not a group.
ZGROUP* ZLNKWHANDS::DropGroup() const
{
    ZGEOM* parent = ParentGroup();
    ZGROUP* first = parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
    constexpr uint32_t kMoving = ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent;
    for (ZGEOM* g = parent; g && g->IsA<ZGROUP>(); g = g->ParentGroup()) {
        if (g->m_pBaseGeom && !(g->m_pBaseGeom->GetControl() & kMoving))
            return static_cast<ZGROUP*>(g);
    }
    return first;
}

void ZLNKWHANDS::PerformDrop(ZItem* item, bool physics, bool /*extra*/)
{
    if (!item || !item->m_pBaseGeom)
        return;
    item->SetState(IS_NORMAL, nullptr);
    item->CalcCenSize();
    float endMatrix[9], endPosition[3], centre[3], half[3], offset[3];
    item->GetItemRootTM(endMatrix, endPosition);
    item->m_pBaseGeom->GetCen(centre);
    item->m_pBaseGeom->GetSize(half);
    // The collision test works on the box centre while the item is placed by its root, so the
    // centre offset, rotated into the end pose, is added here and taken off again after the blend.
    vmmul(offset, centre, endMatrix);
    for (int i = 0; i < 3; ++i)
        endPosition[i] += offset[i];
    float startMatrix[9], startPosition[3];
    GetRootCenter(startMatrix, startPosition);

    // t steps as k / 10 with an integer k, so that the last step is exactly 1.
    float kept = 0.0f;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    ZCollisionBox* box = collision && !collision->IsCollisionBoxLocked()
                             ? collision->LockCollisionBox(s_aDropBuffer, kDropBufferSize)
                             : nullptr;
    if (box) {
        float boxCentre[3], boxHalf[3], identity[9];
        mreset(identity);
        CreateAAColiBox(startMatrix, startPosition, endMatrix, endPosition, half, boxCentre, boxHalf);
        box->SetBox(identity, boxCentre, boxHalf);
        box->GetStrips(kDropCollision);
        // Stops at the first blocked step, even if a later one would be free, so the item cannot
        // jump past an obstacle. If step 4 is blocked, kept stays 0.3; if step 1 is, kept stays 0
        // and the item goes to the body's centre.
        for (int k = 1; k <= kDropSteps; ++k) {
            const float t = float(k) / float(kDropSteps);
            float matrix[9], position[3];
            BlendPose(matrix, position, startMatrix, startPosition, endMatrix, endPosition, t);
            if (box->CheckBoxCollision(matrix, position, half) != 0)
                break;
            kept = t;
        }
        collision->UnlockCollisionBox(box);
    } else if (!collision) {
        kept = 1.0f;  // no collision in the scene: nothing is in the way
    } else {
        SDL_Log("body with hands: collision box in use, %s is dropped at the body's centre",
                item->GetName() ? item->GetName() : "<NONAME>");
    }

    float matrix[9], position[3];
    BlendPose(matrix, position, startMatrix, startPosition, endMatrix, endPosition, kept);
    item->SetItemOwner(0, DropGroup(), true, true);
    // The offset is rotated again with the blended matrix, because the one computed earlier
    // belongs to the end pose.
    vmmul(offset, centre, matrix);
    for (int i = 0; i < 3; ++i)
        position[i] -= offset[i];
    item->SetRootTM(matrix, position);
    if (physics)
        GiveRigidBody(item, item->GetItemTemplate(), matrix, position);
}
