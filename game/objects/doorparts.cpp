/*
 * Turns an openness into a pose for a swinging part and shortens a step that would run into the
 * player. CheckAnimate computes the poses at both ends of a step and hands them to CheckMovement,
 * which asks the player through a message and returns the allowed share. CheckAnimate maps that
 * share back to an openness without moving the part; Animate sets the pose, so it has to follow
 * with the openness returned. The closed matrix is taken at construction, so a part must stand
 * closed when its animation is made.
 */
#include "game/objects/doorparts.h"

#include "engine/actors/player.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgMoveModify("MSG_MOVEMODIFY");

// The control bit of a geom whose transform was set by its door.
constexpr uint32_t kControlPartMoved = 0x1000000;

constexpr float kPi = 3.14159265358979f;

// A child's transform carried by its parent's: child · parent.
void CarryChild(const float* childMat, const float* childPos, const float* mat, const float* pos, float* outMat,
                float* outPos)
{
    mmmul(outMat, childMat, mat);
    vmmul(outPos, childPos, mat);
    for (int i = 0; i < 3; ++i)
        outPos[i] += pos[i];
}

}  // namespace

float CDoorAnim::CheckMovement(const float* oldMat, const float* oldPos, float* newMat, float* newPos)
{
    // Six of the nine matrix floats are enough: a rotation's first row follows from the other two.
    if (std::memcmp(oldPos, newPos, 3 * sizeof(float)) == 0 && std::memcmp(oldMat + 3, newMat + 3, 6 * sizeof(float)) == 0)
        return 1.0f;
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || !m_pColi || !m_pPart)
        return 1.0f;
    float centreMat[9], centre[3];
    player->GetCenterMatPos(centreMat, centre);
    ZGEOM* parent = m_pPart->ParentGroup();
    float world[3] = {newPos[0], newPos[1], newPos[2]};
    if (parent)
        parent->GetRootPoint(world);
    if (vdist(world, centre) > m_pColi->GetRadius() + 500.0f)
        return 1.0f;
    // The engine's move record: the player stops a light mover (weight 0) where it would meet
    // the player's torso, testing the collision object at world transforms.
    ZMoveNotify modify;
    // Must start at 0: this is how a message nobody answered is told from a limit.
    modify.m_iHandled = 0;
    modify.m_pObject = m_pColi;
    modify.m_fWeight = 0.0f;
    m_pColi->GetSize(modify.m_vHalfSize);
    // The collision object's world transform with the part at the old and at the new transform
    // (a group part carries its collision child along).
    float childMat[9], childPos[3];
    mreset(childMat);
    childPos[0] = childPos[1] = childPos[2] = 0.0f;
    // When the part is its own collision object the child stays the identity; its own transform
    // would otherwise be applied twice.
    if (m_pColi != m_pPart->m_pBaseGeom)
        m_pColi->GetMatPos(childMat, childPos);
    CarryChild(childMat, childPos, oldMat, oldPos, modify.m_OldMatrix, modify.m_vOldPosition);
    CarryChild(childMat, childPos, newMat, newPos, modify.m_NewMatrix, modify.m_vNewPosition);
    if (parent) {
        parent->GetRootMatPos(modify.m_OldMatrix, modify.m_vOldPosition);
        parent->GetRootMatPos(modify.m_NewMatrix, modify.m_vNewPosition);
    }
    modify.m_fFraction = 1.0f;
    ZGEOM* sender = m_pColi->m_pGeom ? m_pColi->m_pGeom : m_pPart;
    player->SendCommand(s_msgMoveModify.Id(), &modify, sender);
    if (modify.m_iHandled != 1)
        return 1.0f;
    float f = modify.m_fFraction;
    f = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;  // NaN: no movement
    for (int i = 0; i < 3; ++i)
        newPos[i] = oldPos[i] + (newPos[i] - oldPos[i]) * f;
    // Blending element by element does not keep a true rotation. Both CheckAnimate methods use
    // only the share and drop this matrix.
    for (int i = 0; i < 9; ++i)
        newMat[i] = oldMat[i] + (newMat[i] - oldMat[i]) * f;
    return f;
}

CSwingDoorAnim::CSwingDoorAnim(ZGEOM* part, ZBaseGeom* coli, const float* axis) : CDoorAnim(part, coli)
{
    part->SetMoving(true);
    part->GetMat(m_mClosed);
    float centre[3], side[3];
    part->GetCen(centre);
    vcross(side, centre, axis);
    part->GetRootVect(side);
    // The sign tells on which side of the hinge the leaf hangs. Reversing one kind makes the same
    // sign of openness move left-hung and right-hung leaves to the same side of the axis.
    m_bReversed = side[1] < 0.0f;
}

float CSwingDoorAnim::SwingAngle(float x)
{
    const float sign = x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f);
    // The cosine eases the turn at both ends: |x| 0.25 gives about 13°, 0.5 gives 45° and 1 gives
    // 90°.
    return sign * (kPi / 4.0f) * (1.0f - std::cos(kPi * std::fabs(x)));
}

void CSwingDoorAnim::GetMatForTime(float* mat, float openness) const
{
    const float x = m_bReversed ? -openness : openness;
    static const float kUp[3] = {0.0f, 1.0f, 0.0f};
    float turn[9];
    LoadRotationAxisAngle(turn, kUp, SwingAngle(x));
    mmmul(mat, turn, m_mClosed);
}

void CSwingDoorAnim::Animate(float openness)
{
    float mat[9];
    GetMatForTime(mat, openness);
    m_pPart->SetMat(mat);
    m_pPart->m_pBaseGeom->m_lControl |= kControlPartMoved;
}

float CSwingDoorAnim::CheckAnimate(float from, float to)
{
    float oldMat[9], newMat[9], pos[3], newPos[3];
    GetMatForTime(oldMat, from);
    GetMatForTime(newMat, to);
    m_pPart->GetPos(pos);
    // A swing does not shift the part, but CheckMovement may write to the new position, so it gets
    // its own copy.
    std::memcpy(newPos, pos, sizeof pos);
    const float f = CheckMovement(oldMat, pos, newMat, newPos);
    return f < 1.0f ? from + (to - from) * f : to;
}
