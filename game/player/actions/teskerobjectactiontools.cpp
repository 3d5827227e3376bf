/*
 * Builds upright frames and horizontal directions, tests lines against the world, and moves or
 * animates scene groups and item bodies. Matrices are nine floats with the z row first, and
 * positions are row vectors multiplied from the left, so the order of the factors in PlaceSceneAt
 * matters. The item helpers go through ItemBody and do nothing when it finds no body. Apart from
 * the "Activate" message no state is kept.
 */
#include "game/player/actions/teskerobjectactiontools.h"

#include "engine/foundation/collide.h"
#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgActivateScene("Activate");

}  // namespace

namespace TeskerObjectTools {

// The rows must not lie in another row's place in the matrix, since all three are written in one
// interleaved loop.
void MatFromRows(float* matrix, const float* x, const float* y, const float* z)
{
    for (int k = 0; k < 3; ++k) {
        matrix[6 + k] = x[k];
        matrix[3 + k] = y[k];
        matrix[k] = z[k];
    }
}

void RowsOfMat(const float* matrix, float* x, float* y, float* z)
{
    for (int k = 0; k < 3; ++k) {
        x[k] = matrix[6 + k];
        y[k] = matrix[3 + k];
        z[k] = matrix[k];
    }
}

// The direction is copied before the matrix is written, so z may point into that same matrix. For
// z = (3, 5, 4) the z row becomes (0.6, 0, 0.8) and the x row (0.8, 0, -0.6).
void UprightAlong(float* matrix, const float* z)
{
    float row[3] = {z[0], 0.0f, z[2]};
    const float length = std::sqrt(row[0] * row[0] + row[2] * row[2]);
    if (length > 1.0f / 8192.0f) {
        row[0] /= length;
        row[2] /= length;
    } else {
        row[0] = 0.0f;
        row[2] = 1.0f;
    }
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float x[3];
    vcross(x, up, row);
    vnorm(x);
    MatFromRows(matrix, x, up, row);
}

bool HorizontalDir(float* out, const float* a, const float* b)
{
    out[0] = b[0] - a[0];
    out[1] = 0.0f;
    out[2] = b[2] - a[2];
    const float length = std::sqrt(out[0] * out[0] + out[2] * out[2]);
    // Written as a negated "greater than" so that a NaN length also ends here, with a zero vector
    // instead of a division.
    if (!(length > 1.0f / 8192.0f)) {
        out[0] = out[2] = 0.0f;
        return false;
    }
    out[0] /= length;
    out[2] /= length;
    return true;
}

bool WorldLineHit(const float* from, const float* segment, unsigned mask, int flags, float* hit)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    COLI query;
    for (int k = 0; k < 3; ++k) {
        // The segment is an offset from the start, not an end point.
        query.m_vStart[k] = from[k];
        query.m_vSegment[k] = segment[k];
    }
    if (!root->ChkLineColi(&query, 0, mask, flags, true, true))
        return false;
    if (hit)
        for (int k = 0; k < 3; ++k)
            hit[k] = query.m_vHit[k];
    return true;
}

}  // namespace TeskerObjectTools

namespace TeskerObjectTools {

bool ChildPoint(ZGROUP* group, const char* name, float* point)
{
    ZGEOM* child = group ? group->FindGeom(name) : nullptr;
    // Cleared before the check, so a caller that ignores the result gets the origin and not stale
    // values.
    point[0] = point[1] = point[2] = 0.0f;
    if (!child)
        return false;
    child->GetRootPoint(point);
    return true;
}

void PlaceSceneAt(ZGROUP* group, const char* marker, const float* matrix, const float* position, ZGEOM* sender)
{
    if (!group)
        return;
    // This is the identity in z-row-first order; with the zero position it stands in for a missing
    // marker.
    float local[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {0.0f, 0.0f, 0.0f};
    // The marker's pose in the group's own frame (its world pose brought into the group's).
    if (ZGEOM* child = group->FindGeom(marker)) {
        child->GetRootTM(local, at);
        group->GetLocalMatPos(local, at);
    }
    group->MakeActive();
    // The inverse of the marker's pose in the group, then the wanted pose.
    float inverse[9], back[3];
    // The group's pose is the marker's inverse followed by the wanted pose, which makes the
    // marker's own offset cancel out. With an unrotated marker at (0, 0, 2) and an unrotated pose
    // at (10, 0, 5), the group goes to (10, 0, 3).
    tmat(inverse, local);
    vmmul(back, at, inverse);
    vneg(back);
    float placed[9], where[3];
    mmmul(placed, inverse, matrix);
    vmmul(where, back, matrix);
    for (int k = 0; k < 3; ++k)
        where[k] += position[k];
    group->SetRootTM(placed, where);
    // Sent last, so the group already stands in its place when its children hear it.
    group->SendCommandRecursive(s_msgActivateScene.Id(), nullptr, sender);
}

ZLNKOBJ* ItemBody(ZItem* item)
{
    if (!item)
        return nullptr;
    if (item->IsA<ZTK3ItemWeapon>())
        return static_cast<ZTK3ItemWeapon*>(item)->GetGround();
    if (item->IsA<ZTK3ItemContainer>()) {
        ZGEOM* ground = static_cast<ZTK3ItemContainer*>(item)->m_pGround;
        return ground && ground->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(ground) : nullptr;
    }
    return nullptr;
}

void PlayItemAnim(ZItem* item, const char* name, float start)
{
    ZLNKOBJ* body = ItemBody(item);
    Animation::Header* anim = body ? body->GetAnimHeaderFromHandleName(name) : nullptr;
    // Frames count from zero, so an animation of 30 frames plays up to frame 29.
    if (anim)
        body->ActivateAnimSegment(anim, 1, start, float(anim->m_sFrames - 1), 1.0f);
}

void HideItemBone(ZItem* item, const char* bone, bool hide)
{
    ZLNKOBJ* body = ItemBody(item);
    const int nr = body ? body->GetBoneNrFromName(bone) : -1;
    // Bone 0 is left alone, as is the -1 of an item without a body. HideBone wants the bone's id,
    // hence the step from number to id.
    if (nr > 0)
        body->HideBone(body->GetBoneId(nr), hide);
}

}  // namespace TeskerObjectTools
