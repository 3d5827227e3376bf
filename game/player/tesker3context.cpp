// The player's action objects: the nearest one by angle, priority and distance, the rules of
// every action type, and what performing one does.
#include "game/player/tesker3.h"
#include "game/player/tesker3actionowner.h"

#include "engine/events/action.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/scene/basegeom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/bodycontainer.h"
#include "game/objects/clothbundle.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "engine/objects/weaponenums.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/player/tesker3level.h"

#include <cmath>
#include <cstring>

namespace {

// Finds the action object that suits the player best, decides whether he may use it, and carries
// it out. NearestNearAction scores the actions offered by the geoms in the near list,
// CanOperateObject applies the reach, facing, sight and state rules of the action's type, and
// OperateObject starts the matching behaviour. The rules share the geometry helpers here, which
// measure from the player's root centre, his root or the camera. CanOperateObject also leaves
// state behind: it sets the bomb geom and the last door, and ForceCloseLastTeskerDoor uses that
// door. The checks for bodies, clothes and lids follow at the end.
ZMessageResolver s_msgCtxCutSequenceStart("CutSequence_StartScene");
ZMessageResolver s_msgCtxDoorForceClose("DoorForceClose");
ZMessageResolver s_msgCtxPickLockRequest("MSG_PICKLOCKREQUEST");

// While an action with this id is in the queue, both AT_PICKDOOR and AT_PEEKHOLE are refused.
constexpr uint32_t kActionPickLock = 0x10000005;

// The owner's pelvis bone in world space, with the bone's first axis turned to world space; false
// for an owner without bones (or without a pelvis).
bool OwnerPelvis(ZGEOM* owner, float* world, float* axis)
{
    if (!owner || !owner->IsA<ZIKLNKOBJ>())
        return false;
    auto* body = static_cast<ZIKLNKOBJ*>(owner);
    float bm[9], bp[3], rm[9], rp[3];
    if (!body->GetIKBoneMatPos(body->PelvisBoneIndex(), bm, bp))
        return false;
    owner->GetRootTM(rm, rp);
    // The bone's position and matrix are relative to the owner's root. The position is therefore
    // rotated and then moved by the root position, while the axis is a direction and is only
    // rotated.
    vmmul(world, bp, rm);
    vmmul(axis, bm, rm);
    for (int k = 0; k < 3; ++k)
        world[k] += rp[k];
    return true;
}

// Rotates the geom's own centre offset into world space and adds the root position, so reach is
// measured to the middle of a geom even where its origin lies elsewhere.
void WorldCentre(ZGEOM* geom, float* out)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    geom->GetCen(out);
    geom->Zvmmul(out);
    for (int i = 0; i < 3; ++i)
        out[i] += p[i];
}

bool IsHiddenGeom(ZGEOM* geom) { return (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; }

// Whether a sight line (collision class 32) from `from` to 5 short of `to` meets nothing, or
// only `seen` or a geom inside it.
bool ItemActionInSight(const float* from, const float* to, ZGEOM* seen)
{
    // Without a scene there is nothing to test against, and the target counts as seen.
    ZROOM* scene = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!scene)
        return true;
    float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Stopping 5 short keeps the line from ending in the surface the target rests on. A length of
    // 105 keeps 100, so each component is scaled by 100/105. Below 5 the lower limit leaves a tiny
    // segment in the same direction, and a length of zero gives a zero segment instead of a
    // division by zero.
    const float kept = std::fmax(length - 5.0f, 1.0f / 8192.0f);
    COLI query;
    for (int k = 0; k < 3; ++k) {
        query.m_vStart[k] = from[k];
        query.m_vSegment[k] = length > 0.0f ? d[k] * kept / length : 0.0f;
    }
    if (!scene->ChkLineColi(&query, 0, 32, -1, true, true))
        return true;
    // Walks from the geom that was hit up through its parent groups, so hitting a nested part of
    // `seen` counts as seeing it. A hit without a geom reference skips the loop and blocks the
    // line.
    for (ZGEOM* g = query.m_rGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom)) : nullptr; g;
         g = g->ParentGroup())
        if (g == seen)
            return true;
    return false;
}

}  // namespace

// The score is cosine times priority over distance. The vector runs from the object to the player
// and the matrix's first row points backwards, so an object straight ahead has cosine 1. Priority
// 10 at 100 straight ahead gives 0.1, the same as priority 10 at 50 but 60 degrees aside (0.5 * 10
// / 50). With a positive priority, objects behind score below zero. The small term added to the
// length prevents a division by zero.
float ZTesker3::ScoreActionObject(const float* rootMatrix, const float* root, const float* centre, int priority)
{
    const float d[3] = {root[0] - centre[0], root[1] - centre[1], root[2] - centre[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-9f;
    const float cosine = (d[0] * rootMatrix[0] + d[1] * rootMatrix[1] + d[2] * rootMatrix[2]) / len;
    return cosine * float(priority) / len;
}

ZAction* ZTesker3::GetNearestActionObject()
{
    return NearestNearAction(false);
}

ZAction* ZTesker3::GetNearestPickupAction()
{
    return NearestNearAction(true);
}

// Goes through each action of each near geom and keeps the highest score; on a tie the first one
// found stays. Since the starting score is hugely negative, an object behind the player can still
// be returned when nothing better is near.
ZAction* ZTesker3::NearestNearAction(bool pickups)
{
    REFTAB* near = GetNearItems();
    if (!near)
        return nullptr;
    float rm[9], root[3];
    GetRootCenter(rm, root);
    ZGEOM* right = GetRHandItem();
    ZGEOM* left = GetLHandItem();
    ZAction* best = nullptr;
    float bestScore = -1e38f;
    for (int i = 0; i < near->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr((*near)[i]);
        if (!geom || geom == right || geom == left || IsHiddenGeom(geom))
            continue;
        // What he carries is no pick-up.
        if (pickups && geom->IsA<ZItem>() && static_cast<ZItem*>(geom)->m_rOwner.m_rRef == GetRef())
            continue;
        SActionList* list = nullptr;
        // The geom answers by pointing `list` at its own action list; a geom that does not answer
        // leaves it null and is passed over.
        geom->SendCommand(geom, ZAction::s_msgGetActionList.Id(), &list);
        if (!list || list->m_iCount <= 0)
            continue;
        float centre[3];
        WorldCentre(geom, centre);
        // The count is capped at the array's capacity so that the loop cannot read past
        // m_apActions.
        const int count = list->m_iCount < SActionList::kCapacity ? list->m_iCount : SActionList::kCapacity;
        for (int k = 0; k < count; ++k) {
            ZAction* a = list->m_apActions[k];
            // A type outside the table (level data) is no action: it must not shadow real ones.
            if (!a || (a->m_lFlags & 7u) || a->m_eType < AT_PICKUP || a->m_eType > AT_LAST)
                continue;
            // The context actions leave pick-ups and clothes to the pick-up input, which takes
            // only the pick-ups and clothes within reach (the entries of the pick-up menu).
            const bool pickup = a->m_eType == AT_PICKUP || a->m_eType == AT_CLOTHES;
            // With `pickups` set, only pick-ups and clothes that pass CanOperateObject remain.
            // Without it those two types are dropped and the others are scored unchecked, so what
            // GetNearestActionObject returns has yet to be put to CanOperateObject.
            if (pickups ? !pickup || !CanOperateObject(a) : pickup)
                continue;
            const float score = ScoreActionObject(rm, root, centre, a->m_iPriority);
            if (score > bestScore) {
                bestScore = score;
                best = a;
            }
        }
    }
    return best;
}

// An action with a null or empty text is ignored. CanOperateObject is not asked here, so the
// caller must have done that.
void ZTesker3::ActOnAction(ZAction* action)
{
    if (action && action->m_strText.GetText() && *action->m_strText.GetText())
        OperateObject(action);
}

bool ZTesker3::IsItemActionInFront(ZAction* action, float maxDegrees)
{
    ZGEOM* owner = TeskerActionOwner(action);
    if (!owner)
        return false;
    float m[9], p[3], om[9], op[3];
    GetRootMatPos(m, p);
    owner->GetRootTM(om, op);
    // The root matrix's first row points backwards and is negated here, whereas the camera's first
    // row below is used as it is.
    float facing[3] = {-m[0], 0.0f, -m[2]};
    if (IsFirstPersonCamera() && m_pCameraController) {
        float cm[9], cp[3];
        GetCameraOrientation(cm, cp);
        facing[0] = cm[0], facing[2] = cm[2];
    }
    float d[3] = {op[0] - p[0], 0.0f, op[2] - p[2]};
    const float lf = std::sqrt(facing[0] * facing[0] + facing[2] * facing[2]);
    const float ld = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // With no horizontal distance or no horizontal facing there is no angle to measure, and the
    // object counts as in front.
    if (ld < 1.0f / 8192.0f || lf < 1.0f / 8192.0f)
        return true;
    float c = (facing[0] * d[0] + facing[2] * d[2]) / (lf * ld);
    // Rounding can push the cosine slightly past 1 or -1, where acos gives no number, so both ends
    // are handled before the call.
    const float degrees = c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : std::acos(c) * 57.29578f;
    return degrees <= maxDegrees;
}

// Tests whether the item, or the pelvis of the body holding it, lies inside a box around the
// player, not a sphere. In his own frame the point must be within 30 on both horizontal axes and
// between 0 and twice the half height less 30 vertically. A half height of 90 puts the upper limit
// at 150.
bool ZTesker3::IsItemActionInsideTKSphere(ZAction* action)
{
    ZGEOM* owner = TeskerActionOwner(action);
    ZGEOM* item = owner && owner->IsA<ZItem>() ? owner
                  : owner && owner->ParentGroup() && owner->ParentGroup()->IsA<ZItem>() ? owner->ParentGroup()
                                                                                         : nullptr;
    float point[3];
    if (item) {
        ZItemTemplate* t = static_cast<ZItem*>(item)->GetItemTemplate();
        // An item without a template, or one that no hand can hold, cannot be picked up.
        if (action->m_eType == AT_PICKUP && (!t || t->GetItemHands() == IH_NONE))
            return false;
        WorldCentre(item, point);
    } else {
        // A body holding the item the second value names: its pelvis, raised for one lying down.
        ZGEOM* held = action->m_rActionGeom.m_rRef ? ZGEOM::RefToPtr(action->m_rActionGeom.m_rRef) : nullptr;
        float axis[3];
        if (!held || !OwnerPelvis(owner, point, axis))
            return false;
        if (action->m_eType == AT_PICKUP && held->IsA<ZItem>()) {
            ZItemTemplate* t = static_cast<ZItem*>(held)->GetItemTemplate();
            if (!t || t->GetItemHands() == IH_NONE)
                return false;
        }
        if (owner->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(owner)->m_eBodyPosition == 3)
            point[1] += 20.0f;
    }
    GetLocalPoint(point);
    const float height = m_vHalfExtents[1];
    return std::fabs(point[0]) <= 30.0f && std::fabs(point[2]) <= 30.0f && point[1] > 0.0f &&
           point[1] < 2.0f * height - 30.0f;
}

// Three conditions must hold: the target's height lies in a fixed window, its horizontal distance
// is below `range`, and a sight line from the eye or the chest reaches it.
bool ZTesker3::IsItemActionInRange(ZAction* action, int range)
{
    ZGEOM* owner = TeskerActionOwner(action);
    if (!owner)
        return false;
    ZGEOM* item = owner->IsA<ZItem>() ? owner
                  : owner->ParentGroup() && owner->ParentGroup()->IsA<ZItem>() ? owner->ParentGroup()
                                                                              : nullptr;
    float target[3];
    if (item) {
        WorldCentre(item, target);
        ZItemTemplate* t = static_cast<ZItem*>(item)->GetItemTemplate();
        if (t && t->GetItemHands() == IH_NONE && action->m_eType == AT_PICKUP)
            return false;
    } else {
        WorldCentre(owner, target);
    }
    // Seen from the root centre (in first person the camera): the kit body's pelvis sits 130
    // above its feet, which would put everything on the floor out of reach.
    float rm[9], ref[3], root[3], m[9];
    GetRootCenter(rm, ref);
    GetRootMatPos(m, root);
    const bool firstPerson = IsFirstPersonCamera() && m_pCameraController;
    if (firstPerson)
        GetCameraOrientation(m, ref);
    // The target moves 10 towards the player.
    float toward[3] = {root[0] - target[0], 0.0f, root[2] - target[2]};
    // The shift makes the reach about 10 longer than `range`: with 80, an object 88 away
    // horizontally is measured at 78 and accepted, provided the root and the reference point are
    // on one vertical line. An object directly above or below the root is not shifted, since there
    // is no direction to move it in.
    const float lt = std::sqrt(toward[0] * toward[0] + toward[2] * toward[2]);
    if (lt > 1.0f / 8192.0f)
        for (int i : {0, 2})
            target[i] += toward[i] / lt * 10.0f;
    const float up = target[1] - ref[1];
    // The window is uneven, 120 down and 155 up from the reference point. If that point is 90
    // above the floor, an item on the floor has an `up` near -90 and passes.
    if (!(up > -120.0f && up < 155.0f && vdist2d(target, ref) < float(range)))
        return false;
    // In sight: from the eye, else from the chest, nothing but the object itself in the way.
    float eye[3], chest[3], bone[9];
    if (firstPerson) {
        eye[0] = chest[0] = root[0], eye[2] = chest[2] = root[2];
        eye[1] = root[1] + 2.0f * m_vHalfExtents[1] - 20.0f;
        chest[1] = root[1] + m_vHalfExtents[1];
    } else {
        // When the head bone cannot be read, the eye is put 20 below the top of the body, the
        // height first person uses as well.
        if (!GetBoneMatPos(bone, eye, HeadBoneIndex()))
            eye[0] = ref[0], eye[1] = root[1] + 2.0f * m_vHalfExtents[1] - 20.0f, eye[2] = ref[2];
        std::memcpy(chest, ref, sizeof chest);
    }
    ZGEOM* seen = item ? item : owner;
    // The chest line is traced only if the eye line is blocked; one free line is enough.
    return ItemActionInSight(eye, target, seen) || ItemActionInSight(chest, target, seen);
}

// Tests the part's oriented box, made 20 taller in its vertical size, for overlap with a box
// around the player's root centre.
bool ZTesker3::IsDoorPartInRange(ZGEOM* part, float scale)
{
    float pm[9], pp[3], cm[9], cp[3], centre[3], size[3];
    part->GetRootTM(pm, pp);
    WorldCentre(part, centre);
    part->GetSize(size);
    size[1] += 20.0f;
    GetRootCenter(cm, cp);
    float local[3] = {centre[0], centre[1], centre[2]};
    GetLocalPoint(local);
    float half[3] = {90.0f, 40.0f, 90.0f};
    // The player faces along his negative z, so a local z of zero or more means the part's centre
    // is beside or behind him. The box then shrinks from 90, 40, 90 to 30, 40, 40, and such a part
    // has to be much closer to count.
    if (local[2] >= 0.0f)
        half[0] = 30.0f, half[2] = 40.0f;
    for (float& h : half)
        h *= scale;
    return rectBoxColi(cm, cp, half, pm, centre, size);
}

// One part in range is enough. A group is searched through its children and the children of its
// subgroups; anything nested deeper is covered only by the box of the grandchild that holds it. A
// group without children is never in range.
bool ZTesker3::IsDoorInRange(ZGEOM* door, float scale)
{
    if (!door)
        return false;
    if (!door->IsA<ZGROUP>())
        return IsDoorPartInRange(door, scale);
    for (ZBaseGeom* r = static_cast<ZGROUP*>(door)->m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child)
            continue;
        if (child->IsA<ZGROUP>()) {
            for (ZBaseGeom* q = static_cast<ZGROUP*>(child)->m_pFirstChild; q; q = q->Next())
                if (q->m_pGeom && IsDoorPartInRange(q->m_pGeom, scale))
                    return true;
        } else if (IsDoorPartInRange(child, scale)) {
            return true;
        }
    }
    return false;
}

// The same overlap test as for a door part, but with the full box on all sides, so an object
// behind the player counts as much as one ahead. `object` must not be null; the callers here check
// the owner first.
bool ZTesker3::IsBoxTestInRange(ZGEOM* object, float addHeight)
{
    float om[9], op[3], centre[3], size[3], cm[9], cp[3];
    object->GetRootTM(om, op);
    WorldCentre(object, centre);
    object->GetSize(size);
    size[1] += addHeight;
    GetRootCenter(cm, cp);
    const float half[3] = {90.0f, 40.0f, 90.0f};
    return rectBoxColi(cm, cp, half, om, centre, size);
}

bool ZTesker3::IsBalconyJumpable(ZGEOM* balcony)
{
    if (!balcony)
        return false;
    float centre[3];
    WorldCentre(balcony, centre);
    float m[9], root[3];
    GetRootMatPos(m, root);
    // The distance has to be taken before GetLocalPoint overwrites `centre` with player-frame
    // coordinates. After that, a negative z means that the balcony lies ahead.
    const float distance = vdist(centre, root);
    GetLocalPoint(centre);
    return centre[2] < 0.0f && distance <= 100.0f;
}

bool ZTesker3::CanHideCloset(ZGEOM* closet)
{
    // The frame time counts 1024 for each unit of m_fClosetLeaveTime, so closets are refused until
    // half a unit after the stored time. With 10 stored, that is until 10240 + 512 = 10752.
    if (!closet || float(g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0) - m_fClosetLeaveTime * 1024.0f < 512.0f)
        return false;
    float cm[9], cpos[3], centre[3], size[3], pm[9], pc[3];
    closet->GetRootTM(cm, cpos);
    WorldCentre(closet, centre);
    closet->GetSize(size);
    // The box stands in front of the closet's door: out along its negative z row.
    for (int i = 0; i < 3; ++i)
        centre[i] -= cm[i] * (size[2] + 40.0f);
    // With size[2] = 30 the centre has moved 70 out. The limit of 40 along z then spans 30 to 110
    // from the closet's centre, which is the first 80 in front of its face.
    GetRootCenter(pm, pc);
    if (vdist(centre, pc) > 300.0f)
        return false;
    // The player's centre in the closet's frame (rows z, y, x).
    const float d[3] = {pc[0] - centre[0], pc[1] - centre[1], pc[2] - centre[2]};
    // A dot product with each matrix row turns the world offset into closet coordinates without
    // needing an inverse matrix.
    const float z = d[0] * cm[0] + d[1] * cm[1] + d[2] * cm[2];
    const float y = d[0] * cm[3] + d[1] * cm[4] + d[2] * cm[5];
    const float x = d[0] * cm[6] + d[1] * cm[7] + d[2] * cm[8];
    return std::fabs(x) <= size[0] && std::fabs(y) <= size[1] && std::fabs(z) <= 40.0f;
}

bool ZTesker3::CanOperateSwitch(ZGEOM* sw, ZAction* action, int type)
{
    if (!sw)
        return false;
    // Within 60 degrees ahead of him.
    if (action && !IsItemActionInFront(action, 60.0f))
        return false;
    float sm[9], point[3], m[9], root[3];
    sw->GetRootTM(sm, point);
    // The distance is normally measured to the switch's origin, but for light switches and fire
    // alarms to its centre.
    if (type == AT_USELIGHTSWITCH || type == AT_USEFIREALARM)
        WorldCentre(sw, point);
    GetRootCenter(m, root);
    // Raising the reference point brings alarms mounted high on a wall into reach. An alarm 100
    // above the root centre and 50 away is measured as 45 and 50, about 67, instead of about 112,
    // which would exceed the limit of 80.
    if (type == AT_USEFIREALARM)
        root[1] += 55.0f;
    if (vdist(point, root) > 80.0f)
        return false;
    // The switch faces the player: within 30 degrees of its own negative z row.
    float toPlayer[3] = {root[0] - point[0], 0.0f, root[2] - point[2]};
    const float face[3] = {-sm[0], 0.0f, -sm[2]};
    const float lt = std::sqrt(toPlayer[0] * toPlayer[0] + toPlayer[2] * toPlayer[2]);
    const float lf = std::sqrt(face[0] * face[0] + face[2] * face[2]);
    // With no horizontal direction to compare, the switch is accepted.
    if (lt < 1.0f / 8192.0f || lf < 1.0f / 8192.0f)
        return true;
    return (toPlayer[0] * face[0] + toPlayer[2] * face[2]) / (lt * lf) >= 0.8660254f;
}

bool ZTesker3::CanOperateKeyCardReader(ZGEOM* reader, ZAction* action)
{
    if (!reader)
        return false;
    float rm[9], rp[3], centre[3], m[9], ref[3];
    reader->GetRootTM(rm, rp);
    WorldCentre(reader, centre);
    GetRootCenter(m, ref);
    if (vdist(ref, rp) > 80.0f || !IsItemActionInFront(action, 60.0f))
        return false;
    const float d[3] = {ref[0] - centre[0], ref[1] - centre[1], ref[2] - centre[2]};
    // The player has to be on the reader's front side, along its negated z row. Any angle up to 90
    // degrees passes, which is looser than the 30 degrees a switch demands.
    return -(rm[0] * d[0] + rm[1] * d[1] + rm[2] * d[2]) >= 0.0f;
}

bool ZTesker3::CanActionKill(ZAction* action)
{
    ZGEOM* owner = TeskerActionOwner(action);
    if (!owner)
        return false;
    float om[9], op[3], m[9], root[3];
    owner->GetRootTM(om, op);
    GetRootCenter(m, root);
    return vdist(op, root) <= 200.0f && IsItemActionInFront(action, 30.0f);
}

bool ZTesker3::IsSuitcaseObject(ZItem* item)
{
    const int kind = ZTK3Inventory::GetItemType(item);
    return kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 7;
}

// Accepts a weapon that is not large and belongs to one of the listed types. The template's type
// is checked before the cast because the item and its template are separate objects.
bool ZTesker3::IsHideWeaponItemWeapon(ZItem* item)
{
    if (!item || !item->IsA<ZItemWeapon>())
        return false;
    ZItemTemplate* t = item->GetItemTemplate();
    if (!t || !t->IsA<ZItemTemplateWeapon>() || t->GetItemSize() == ITEMSIZE_LARGE)
        return false;
    switch (static_cast<ZItemTemplateWeapon*>(t)->GetWeaponType()) {
    case WT_PISTOL: case WT_REVOLVER: case WT_KNIFE: case WT_PIANO: case WT_OTHER: case WT_CLOSECOMBAT: return true;
    default: return false;
    }
}

bool ZTesker3::IsHideWeaponItemContainer(ZGEOM* geom)
{
    if (!geom || !geom->IsA<ZItemContainer>())
        return false;
    const int kind = ZTK3Inventory::GetItemType(geom);
    return kind == 61 || kind == 63 || kind == 64;
}

// The weapon's strength is scaled by the share of health left: strength 80 at 50 of 100 health
// gives 40. Without a suitable weapon in the right hand the result is zero.
float ZTesker3::GetCombatStrength()
{
    ZItem* weapon = GetRHandWeapon();
    ZItemTemplate* t = weapon ? weapon->GetItemTemplate() : nullptr;
    // No maximum health is no strength (not a division by zero).
    if (!t || !t->IsA<ZTK3ItemTemplateWeapon>() || m_fMaxHealth <= 0.0f)
        return 0.0f;
    return static_cast<ZTK3ItemTemplateWeapon*>(t)->GetWeaponStrength() * m_fHealth / m_fMaxHealth;
}

// The door is the one CanOperateObject last found in range for AT_OPERATEDOOR, whether or not it
// was operated afterwards.
void ZTesker3::ForceCloseLastTeskerDoor()
{
    if (m_pLastTeskerDoor)
        SendCommand(m_pLastTeskerDoor, s_msgCtxDoorForceClose.Id(), nullptr);
}

// Answers whether the player may use the action now, by the rules of its type. The owner can be
// null at the switch, so a case either checks it or hands it to a helper that does. For generic
// actions, containers and elevator buttons the level can override the answer by setting `handled`.
bool ZTesker3::CanOperateObject(ZAction* action)
{
    if (!action || action->m_eType < AT_PICKUP || action->m_eType > AT_LAST)
        return false;
    const EActionType type = action->m_eType;
    // Holding a shield, or looking through a scope or binoculars, only doors and elevator buttons.
    if ((m_pHumanShieldVictim || IsInScopeMode()) && type != AT_OPERATEDOOR && type != AT_ELEVATORBUTTON)
        return false;
    ZGEOM* owner = TeskerActionOwner(action);
    const unsigned movement = MovementId();
    const bool climbing = movement == kMoveLadder || movement == kMoveDrainPipe;
    ZTK3LevelControl* level = TeskerLevelControl();
    float m[9], root[3];
    GetRootCenter(m, root);
    switch (type) {
    case AT_PICKUP: {
        if (climbing || !owner)
            return false;
        // An item this close to his body is accepted at once, without the facing, sight and
        // duplicate tests below.
        if (IsItemActionInsideTKSphere(action))
            return true;
        if (owner->IsA<ZItemAmmo>())
            return IsItemActionInRange(action, IsItemActionInFront(action, 60.0f) ? 60 : 45);
        // Ammunition needs no particular facing, but its reach drops from 60 to 45 outside 60
        // degrees.
        if (!IsItemActionInFront(action, 120.0f))
            return false;
        const bool actor = owner->IsA<ZTK3Actor>();
        int range = actor ? 140 : 80;
        // Between 70 and 120 degrees aside the reach is halved, to 40 for an item and 70 for a
        // body. Beyond 120 degrees the pick-up has already been refused.
        if (!IsItemActionInFront(action, 70.0f))
            range /= 2;
        if (!IsItemActionInRange(action, range))
            return false;
        ZGEOM* picked = actor && action->m_rActionGeom.m_rRef ? ZGEOM::RefToPtr(action->m_rActionGeom.m_rRef) : owner;
        // Bombs are carried by the number; any other weapon without magazines once.
        if (picked && picked->IsA<ZItemWeapon>() && !picked->IsA<ZTK3ItemBomb>()) {
            ZItemTemplate* t = static_cast<ZItem*>(picked)->GetItemTemplate();
            const int kind = ZTK3Inventory::GetItemType(picked);
            // Refused only if the inventory holds a different object of the same kind; when it
            // returns this very item, the pick-up stays allowed.
            if (t && t->IsA<ZItemTemplateWeapon>() && !static_cast<ZItemTemplateWeapon*>(t)->CanHaveMagazines() &&
                kind >= 0 && GetItemInInventory(ETK3ItemType(kind)) &&
                GetItemInInventory(ETK3ItemType(kind)) != picked)
                return false;
        }
        return true;
    }
    case AT_CLOTHES:
    case AT_DRAG: {
        if (climbing || !owner)
            return false;
        if (!(type == AT_DRAG ? CanDragBody(owner) : CanChangeClothes(owner)))
            return false;
        return IsBodyInReach(owner);
    }
    case AT_DIALOG: return CanTalkToActor(action);
    case AT_GENERIC: {
        bool handled = false;
        const bool answer = level ? level->CanTeskerOperateGenericAction(action, handled) : false;
        if (handled)
            return answer;
        return owner && IsBoxTestInRange(owner, 20.0f);
    }
    case AT_PLACEITEM:
    case AT_RETRIEVEITEM: {
        if (climbing)
            return false;
        if (!owner || !owner->IsA<ZItemContainer>())
            return true;
        auto* container = static_cast<ZItemContainer*>(owner);
        bool handled = false;
        // Without a level `handled` stays false, so the false answer is not used and the ordinary
        // container rules decide.
        const bool answer = !level ? false
                            : type == AT_PLACEITEM ? level->CanTKPlaceItemToContainer(container, handled)
                                                   : level->CanTKRetrieveItemFromContainer(container, handled);
        if (handled)
            return answer;
        if (!(type == AT_PLACEITEM ? CanPlaceItemToContainer(container) : CanRetrieveItemFromContainer(container)))
            return false;
        // A container in his own hand needs no facing or distance test.
        if (owner == GetRHandItem() || owner == GetLHandItem())
            return true;
        return IsItemActionInFront(action, 60.0f) && IsItemActionInRange(action, 80);
    }
    case AT_PICKDOOR: {
        if (CheckActionQueueForId(kActionPickLock) || !IsDoorInRange(owner, 1.0f))
            return false;
        // The door objects by writing a nonzero value; if it does not reply, the zero stands and
        // the lock may be picked, provided a lock pick is in the inventory.
        int refused = 0;
        SendCommand(owner, s_msgCtxPickLockRequest.Id(), &refused);
        return !refused && GetItemInInventory(ETK3ItemType(ZTK3ItemTool::GetTK3Type("LockPick")));
    }
    case AT_PEEKHOLE: {
        // The peephole is offered only to a crouching player who is neither firing nor picking a
        // lock.
        if (!(m_iStatus & (kStatusCrouching | kStatusCrouchForced)) || CheckActionQueueForId(kActionPickLock) ||
            IsFiringWeapon() || !owner)
            return false;
        int refused = 0;
        SendCommand(owner, action->m_msgMessage, &refused);
        return !refused && IsDoorInRange(owner, 1.0f);
    }
    case AT_DROPBODY: return (m_lStatus & kStatusDragging) != 0;
    case AT_HIDECLOSET: return CanHideCloset(owner);
    case AT_GRAB: return CanTeskerGrabObject(owner);
    case AT_RELEASE: return m_pGrabbedObject != nullptr;
    case AT_PUTITEMELEVATOR: return level && level->CanTKPutItemIntoElevator(owner) && IsDoorInRange(owner, 1.0f);
    case AT_JUMPBALCONY: return IsBalconyJumpable(owner);
    case AT_PLACEBOMB: {
        float om[9], op[3];
        // Cleared before the tests, so that a refused check does not leave the geom of an earlier
        // one behind.
        m_pPlaceBombGeom = nullptr;
        if (!owner)
            return false;
        owner->GetRootTM(om, op);
        if (vdist(op, root) > 135.0f || !CanPlaceBomb(owner))
            return false;
        m_pPlaceBombGeom = owner;
        return true;
    }
    case AT_ACTIONKILL: return CanActionKill(action);
    case AT_USESWITCH:
    case AT_USELIGHTSWITCH:
    case AT_USEFIREALARM: return CanOperateSwitch(owner, action, type);
    case AT_OPERATEDOOR:
        if (!IsDoorInRange(owner, 1.0f))
            return false;
        m_pLastTeskerDoor = owner;
        return true;
    case AT_USEKEYCARD: return CanOperateKeyCardReader(owner, action);
    case AT_CLIMBHATCH: return CanTeskerClimbHatch(owner);
    case AT_STRANGELINELEVATOR: return CanTeskerStrangleInElevator(owner);
    case AT_BREAKUTILBOX: return CanTeskerBreakUtilBox(action);
    case AT_ELEVATORBUTTON: {
        if (!CanTeskerOperateElevatorButton(owner))
            return false;
        bool handled = false;
        const bool answer = level ? level->CanTKOperateElevatorButton(action, handled) : false;
        // The player's own test has to pass first; the level can then only confirm or withdraw the
        // permission.
        return handled ? answer : true;
    }
    case AT_PLACEITEMTOPOS: {
        float om[9], op[3];
        if (!owner || !IsItemActionInFront(action, 60.0f))
            return false;
        owner->GetRootTM(om, op);
        // Not behind him: on his facing's side in his own frame.
        float local[3] = {op[0], op[1], op[2]};
        GetLocalPoint(local);
        return vdist2d(op, root) <= 100.0f && local[2] <= 0.0f && CanPlaceItemToPos(owner);
    }
    case AT_SURRENDWEAPON: {
        float om[9], op[3], pm[9], pp[3];
        if (!owner)
            return false;
        owner->GetRootTM(om, op);
        GetRootMatPos(pm, pp);
        return vdist2d(op, pp) < 200.0f;
    }
    case AT_STEALTAPE: return CanStealTape(action);
    // AT_LAST is the item combination: one hand must hold the item that the action's geom asks
    // for, and the owner must be in the box test with 60 of added height.
    case AT_LAST: return GetCombineItemInHands(action) && owner && IsBoxTestInRange(owner, 60.0f);
    case AT_OPENLID:
    case AT_CLOSELID:
    case AT_BODYCONTAINER: return CanOperateBodyContainer(owner);
    case AT_HIDEBODYTABLE: return CanHideBodyOnTable(action);
    case AT_TKUSEWEAPONSTORAGE: return CanUseWeaponStorage(action);
    // Types without a case of their own are allowed without any test of position or state.
    default: return true;
    }
}

// Performs the action without testing it again, so CanOperateObject should have accepted it
// beforehand. The action is stored as the last operated one even when it is null.
void ZTesker3::OperateObject(ZAction* action)
{
    m_pLastOperated = action;
    if (!action)
        return;
    ZGEOM* owner = TeskerActionOwner(action);
    switch (action->m_eType) {
    case AT_OPENDOOR: case AT_CLOSEDOOR: case AT_PICKDOOR: case AT_PEEKHOLE: case AT_OPERATEDOOR: case AT_DRAG:
        // The context control performs these.
        return;
    case AT_PICKUP: {
        // The action may sit on a part of an item, in which case the parent group is the item to
        // pick up.
        ZGEOM* item = owner && owner->IsA<ZItem>() ? owner
                      : owner && owner->ParentGroup() && owner->ParentGroup()->IsA<ZItem>() ? owner->ParentGroup()
                                                                                             : nullptr;
        if (!item && owner && action->m_rActionGeom.m_rRef) {
            // An item a body holds: it comes out at the body (40 along its pelvis bone), upright.
            item = ZGEOM::RefToPtr(action->m_rActionGeom.m_rRef);
            if (item && item->IsA<ZItem>()) {
                static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                float at[3], axis[3], om[9];
                if (OwnerPelvis(owner, at, axis)) {
                    for (int k = 0; k < 3; ++k)
                        at[k] += 40.0f * axis[k];
                } else {
                    // Without a pelvis bone the item comes out at the owner's root position.
                    owner->GetRootTM(om, at);
                }
                item->SetRootTM(kIdentity, at);
            }
        }
        // Both routes meet here. The reference held by a body may resolve to null or to something
        // other than an item, so the type is checked before the cast.
        if (item && item->IsA<ZItem>())
            PickupItem(static_cast<ZItem*>(item));
        return;
    }
    // Passing no body to DragBody is how the one being dragged is let go.
    case AT_DROPBODY: DragBody(nullptr); return;
    case AT_HIDECLOSET: OnHideClosetEnter(owner); return;
    case AT_JUMPBALCONY: StartActionBalconyJump(owner); return;
    case AT_ACTIONKILL: StartActionKill(action); return;
    case AT_HIDEBODYTABLE: StartActionHideBodyOnTable(action); return;
    case AT_TKUSEWEAPONSTORAGE: StartActionUseWeaponStorage(action); return;
    case AT_CLOTHES:
        if (owner && owner->IsA<ZTK3Actor>()) {
            auto* body = static_cast<ZTK3Actor*>(owner);
            ZGEOM* outfit = body->GetTeskerAs() ? ZGEOM::RefToPtr(body->GetTeskerAs()) : nullptr;
            ActionChangeUsingBody(outfit && outfit->IsA<ZTK3TkAs>() ? static_cast<ZTK3TkAs*>(outfit) : nullptr, body);
        } else if (owner && owner->IsA<ZTK3ClothBundle>()) {
            ActionChangeUsingClothbundle(static_cast<ZTK3ClothBundle*>(owner));
        }
        return;
    case AT_GRAB: GrabObject(owner); return;
    case AT_RELEASE: ReleaseGrabbedObject(); return;
    case AT_LAST: {
        // The combination's geom is the action's value: it names the template and takes the item.
        ZGEOM* target = action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
        // A null target does no harm: GetCombineItemInHands returns null for it, and CombineItems
        // returns without sending anything.
        CombineItems(target, GetCombineItemInHands(target), nullptr);
        return;
    }
    case AT_GENERIC:
    case AT_PLACEITEM:
        // The action sends its own message (running it again comes back here for other types).
        if (action->m_rTarget.m_rRef && action->m_msgMessage)
            action->RunMultiple(m_rSelf);
        return;
    default: return;
    }
}

// Dragging, clothes and body containers: the body's point (its second bone for an actor), the
// height and distance limits, the two line tests against the static scene, and the lid.
namespace {

constexpr int kBodyBone = 2;
constexpr float kMostAbove = 200.0f;

// Dead or knocked out (actor state 2).
bool IsDownActor(ZTK3Actor* actor)
{
    return actor->IsDead() || actor->GetActorState() == ZActor::ACTORSTATE_UNCONSCIOUS;
}

// True when the line from `from` to `to` meets nothing of the static scene.
bool LineIsFree(const float* from, const float* to)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return true;
    const float dir[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    SExtendedImpactInfo hit;
    return !collision->CalcLineColi(hit, ZCollisionBase::kAnyTreeType, from, dir, false, ZBaseGeom::kControlColiBits,
                                    true, false);
}

}  // namespace

// Measures the body's root in the player's own frame and limits only how far it may lie above him;
// IsBodyInReach limits the height difference both ways.
bool ZTesker3::IsBodyTooHigh(ZGEOM* body)
{
    float m[9], p[3];
    body->GetRootTM(m, p);
    GetLocalPoint(p);
    return p[1] > kMostAbove;
}

bool ZTesker3::CanDragBody(ZGEOM* body)
{
    if (!body || !body->IsA<ZTK3Actor>())
        return false;
    auto* actor = static_cast<ZTK3Actor*>(body);
    if (!IsDownActor(actor) || !actor->IsDragEnabled())
        return false;
    // He has to be standing still and not already dragging a body.
    if (GetOwnerMoveSpeed() != 0.0f || m_rDraggedBody || (m_lStatus & kStatusDragging))
        return false;
    return !IsBodyTooHigh(body);
}

bool ZTesker3::CanChangeClothes(ZGEOM* body)
{
    if (!body || IsBodyTooHigh(body) || m_rDraggedBody || (m_lStatus & kStatusDragging) || m_bChangingClothes)
        return false;
    unsigned long disguise = 0;
    if (body->IsA<ZTK3Actor>()) {
        auto* actor = static_cast<ZTK3Actor*>(body);
        // An actor must be down and must also carry the flag that its clothes are on offer; a
        // cloth bundle needs neither.
        if (!IsDownActor(actor) || !(actor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPickupClothesOffered))
            return false;
        disguise = actor->GetTeskerAs();
    } else if (body->IsA<ZTK3ClothBundle>()) {
        disguise = static_cast<ZTK3ClothBundle*>(body)->m_rTkAs.m_rRef;
    } else {
        return false;
    }
    ZGEOM* outfit = disguise ? ZGEOM::RefToPtr(disguise) : nullptr;
    // The outfit he already wears is refused, so he cannot change into the same clothes.
    return outfit && outfit->IsA<ZTK3TkAs>() && outfit != m_pCurrentOutfit;
}

bool ZTesker3::IsBodyInReach(ZGEOM* body)
{
    float bm[9], at[3];
    // An actor is measured at its bone, because a fallen body can lie away from its root. If there
    // is no such bone, the rotated centre offset added to the root position serves instead.
    if (!body->IsA<ZTK3Actor>() || !static_cast<ZTK3Actor*>(body)->GetBoneMatPos(bm, at, kBodyBone)) {
        float cen[3];
        body->GetRootTM(bm, at);
        body->GetCen(cen);
        body->Zvmmul(cen);
        for (int i = 0; i < 3; ++i)
            at[i] += cen[i];
    }
    float pm[9], from[3];
    GetRootCenter(pm, from);
    if (std::fabs(at[1] - from[1]) > 150.0f)
        return false;
    const float dx = at[0] - from[0], dy = at[1] - from[1], dz = at[2] - from[2];
    // Within 50 horizontally the body is accepted with no line test and before the 120 limit. An
    // offset of 30 across and 140 down passes here, although its full distance is about 143.
    if (std::sqrt(dx * dx + dz * dz) < 50.0f)
        return true;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > 120.0f)
        return false;
    if (LineIsFree(from, at))
        return true;
    float rm[9], high[3];
    GetRootTM(rm, high);
    // The second line starts 20 below twice the centre height, so a low obstacle that blocks the
    // line from the centre does not rule the body out.
    high[1] += 2.0f * GetCenterHeight() - 20.0f;
    return LineIsFree(high, at);
}

bool ZTesker3::CanOperateLid(ZGEOM* lid)
{
    if (!lid)
        return false;
    float lm[9], lp[3], size[3], cen[3];
    lid->GetRootTM(lm, lp);
    lid->GetSize(size);
    lid->GetCen(cen);
    // The vertical part of the centre offset is dropped, so the correction moves the point only in
    // the lid's own horizontal plane.
    cen[1] = 0.0f;
    lid->Zvmmul(cen);
    const float height = GetCenterHeight();
    // The player's root centre, less the centre's offset, in the lid's frame, about the point
    // (0, centre height, -depth).
    float pm[9], at[3];
    GetRootCenter(pm, at);
    for (int i = 0; i < 3; ++i)
        at[i] -= cen[i];
    lid->GetLocalPoint(at);
    at[1] -= height;
    // This puts the zero point at -size[2] along the lid's z axis. With size[2] = 30, the limit of
    // 40 below accepts local z values between -70 and 10.
    at[2] += size[2];
    if (!(std::fabs(at[0]) < size[0] && std::fabs(at[1]) < height && std::fabs(at[2]) < 40.0f))
        return false;
    // The lid faces him: its z row against his facing (his negated z row).
    float len = std::sqrt(pm[0] * pm[0] + pm[1] * pm[1] + pm[2] * pm[2]);
    if (!(len > 0.0f))
        return false;
    // 0.5 is the cosine of 60 degrees, so the lid's z row must be less than 60 degrees from the
    // player's facing. Only his row is divided by its length; the lid's is taken as a unit vector.
    return -(lm[0] * pm[0] + lm[1] * pm[1] + lm[2] * pm[2]) / len > 0.5f;
}

bool ZTesker3::CanOperateLidAtPoint(ZGEOM* lid)
{
    if (!lid)
        return false;
    float lm[9], lp[3], pm[9], pp[3];
    lid->GetRootTM(lm, lp);
    GetRootCenter(pm, pp);
    const float d[3] = {lp[0] - pp[0], lp[1] - pp[1], lp[2] - pp[2]};
    const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (dist > 100.0f)
        return false;
    const float len = std::sqrt(pm[0] * pm[0] + pm[1] * pm[1] + pm[2] * pm[2]);
    // Standing exactly on the lid's origin counts as reachable, while a facing of zero length at
    // any other distance does not.
    if (!(dist > 0.0f) || !(len > 0.0f))
        return dist <= 0.0f;
    const float cosine = -(d[0] * pm[0] + d[1] * pm[1] + d[2] * pm[2]) / (dist * len);
    // The offset runs from the player to the lid and his facing is the negated row, so this
    // accepts a lid up to 45 degrees off his facing.
    return cosine >= 0.70710678f;
}

bool ZTesker3::CanOperateBodyContainer(ZGEOM* geom)
{
    // The event is looked up by name and then checked by the cast, so a geom without a body
    // container ends up as null and is refused.
    auto* container = geom ? dynamic_cast<CBodyContainer*>(geom->FindEvent("BodyContainer")) : nullptr;
    if (!container)
        return false;
    // The direct pointer is preferred, and the stored reference is resolved only when that pointer
    // is null. If both are empty the lid stays null, which both tests below refuse.
    ZGEOM* lid = container->m_pLid ? container->m_pLid
                 : container->m_rLid.m_rRef ? ZGEOM::RefToPtr(container->m_rLid.m_rRef)
                                            : nullptr;
    // In STATE_OPENING the distance and angle to the lid's origin are enough; in the other states
    // he must stand in the window at the lid and face the right way.
    return container->m_eState == STATE_OPENING ? CanOperateLidAtPoint(lid) : CanOperateLid(lid);
}
