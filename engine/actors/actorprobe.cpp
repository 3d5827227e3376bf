// Ground probes: rays cast down through the scene collision keep the actor's feet on the ground;
// between real probes the height is predicted on the last ground plane and the difference a
// real probe finds is smoothed out over time.
#include "engine/actors/actor.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>

namespace {

// Rooms count as seen while their record is marked in view by the drawing (the room's own
// drawn-frame number is not kept yet).
bool RoomSeen(const ZBaseGeom* room)
{
    return room && (room->GetControl() & ZBaseGeom::kControlInView) != 0;
}

// The walk starts at the record itself, so a record whose own geom is a room answers with that
// room. A null record gives null, and the limit of 64 levels ends the walk even on a chain that
// loops.
ZROOM* RoomAbove(const ZBaseGeom* record)
{
    for (int depth = 0; record && depth < 64; record = record->m_pParent, ++depth) {
        if (record->m_pGeom && record->m_pGeom->IsA<ZROOM>())
            return static_cast<ZROOM*>(record->m_pGeom);
    }
    return nullptr;
}

// Whether the room the actor's group is in is seen: a dynamic group's own room list, else the
// first room among its ancestors.
bool GroupSeen(const ZGEOM* group)
{
    if (!group || !group->m_pBaseGeom)
        return false;
    const ZBaseGeom* record = group->m_pBaseGeom;
    // For a dynamic group the room list alone decides: one seen room is enough, and a missing or
    // empty list means not seen, without trying the ancestors. The count is cut to kMaxRooms so
    // the loop stays inside the array.
    if (record->IsDynamic()) {
        const ZBaseGeomRoomList* rooms = record->GetRoomListPtr();
        const int n = rooms ? (rooms->m_nCount < ZBaseGeomRoomList::kMaxRooms ? rooms->m_nCount
                                                                              : ZBaseGeomRoomList::kMaxRooms)
                            : 0;
        for (int i = 0; i < n; ++i) {
            if (rooms->m_apRooms[i] && RoomSeen(rooms->m_apRooms[i]->m_pBaseGeom))
                return true;
        }
        return false;
    }
    const ZROOM* room = RoomAbove(record->m_pParent);
    return room && RoomSeen(room->m_pBaseGeom);
}

// The hit is reset before each cast, so a retry after a miss starts without leftovers. With no
// collision system the cast counts as a miss.
bool Cast(SExtendedImpactInfo& hit, const float* start, const float* ray, unsigned filter, bool option)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return false;
    hit = SExtendedImpactInfo();
    return collision->CalcLineColi(hit, GLOBALTREE_DEFAULT, start, ray, option, filter, true, true) != 0;
}

// Brings a value nearer to zero by at most step without crossing it: with step 2, 5 becomes 3 and
// -1 becomes 0.
float Toward(float value, float step)
{
    if (value > 0.0f)
        return value > step ? value - step : 0.0f;
    return value < -step ? value + step : 0.0f;
}

}  // namespace

void ZActor::SetShootIntoGround(bool on)
{
    // A last height of zero is read by ShootIntoGroundRegularly as no height known, so switching
    // the probe forces a real cast next time and starts it without smoothing.
    SetBit(kMaskProbe, on);
    m_fLastGroundHeight = 0.0f;
    m_fGroundSmoothing = 0.0f;
}

// Unless forced, an actor whose rooms are not seen is left exactly as it was. Otherwise
// position[1] is replaced by the height found, and kept when all casts miss.
void ZActor::ShootIntoGround(float* position, bool force, bool assignRoom)
{
    if (m_bCutSequence)
        return;
    if (!force && !GroupSeen(ParentGroup()))
        return;
    std::memcpy(m_vLastGroundProbe, position, sizeof m_vLastGroundProbe);
    if (!(m_Mask1 & kMaskProbe))
        return;

    const bool option = (m_Mask1 & kMaskProbeOption) != 0;
    // The ray runs from 100 above the given height to 150 below it: for feet at 20 it covers 120
    // down to -130, so ground somewhat above the feet is found too.
    float start[3] = {position[0], position[1] + 100.0f, position[2]};
    const float down[3] = {0.0f, -250.0f, 0.0f};
    SExtendedImpactInfo hit;
    bool found = Cast(hit, start, down, m_lShootIntoGroundFlag, option);
    if (!found) {
        // The second try starts 10 units aside in a random direction. Both parts can be zero, as
        // they are when 0.5 stands in for the random number, and a zero vector has no direction to
        // normalise, hence the fixed one. Only the height of this hit is used; x and z stay.
        float aside[3] = {0.0f, 0.0f, 0.0f};
        aside[0] = 2.0f * (g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f) - 1.0f;
        aside[2] = 2.0f * (g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f) - 1.0f;
        if (aside[0] == 0.0f && aside[2] == 0.0f)
            aside[2] = 1.0f;
        vnorm(aside);
        const float moved[3] = {start[0] + 10.0f * aside[0], start[1], start[2] + 10.0f * aside[2]};
        found = Cast(hit, moved, down, m_lShootIntoGroundFlag, option);
    }
    if (!found) {
        const float deep[3] = {0.0f, -5000.0f, 0.0f};
        found = Cast(hit, start, deep, m_lShootIntoGroundFlag, option);
    }

    if (found) {
        position[1] = hit.m_vHit[1];
        m_Mask1 &= ~kMaskNoGround;
        ZGEOM* ground = hit.m_pRecord ? hit.m_pRecord->m_pGeom : nullptr;
        SetContactGeom(ground ? ground->GetRef() : 0);
        // The cross product of two triangle edges gives the face normal in the hit record's space.
        // The record's root matrix turns it into the scene; the origin is not needed, since a
        // direction has no place.
        const float* t = hit.m_Triangle;
        const float e1[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
        const float e2[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
        float local[3];
        vcross(local, e1, e2);
        vnorm(local);
        if (hit.m_pRecord) {
            float matrix[9], origin[3];
            hit.m_pRecord->GetRootTM(matrix, origin);
            vmmul(m_ContactNormal, local, matrix);
        } else {
            std::memcpy(m_ContactNormal, local, sizeof m_ContactNormal);
        }
        vnorm(m_ContactNormal);
        // The ray comes from above: a triangle wound the other way still gives an upward normal.
        if (m_ContactNormal[1] < 0.0f) {
            for (float& n : m_ContactNormal)
                n = -n;
        }
    } else {
        // The zero normal matters beyond this call: ShootIntoGroundRegularly cannot predict from
        // it and casts on every call until ground is found again.
        m_Mask1 |= kMaskNoGround;
        SetContactGeom(0);
        std::memset(m_ContactNormal, 0, sizeof m_ContactNormal);
    }
    m_fLastGroundHeight = position[1];
    m_fGroundSmoothing = 0.0f;
    if (!found)
        return;

    if (assignRoom) {
        ZGEOM* group = ParentGroup();
        ZBaseGeom* record = group ? group->m_pBaseGeom : nullptr;
        ZROOM* room = RoomAbove(hit.m_pRecord);
        // Only groups with the auto-room bit follow the ground into its room. The Exists check
        // keeps a room from being listed twice.
        if (record && room && (record->GetControl() & ZBaseGeom::kControlAutoRoom)) {
            ZBaseGeomRoomList* rooms = record->GetRoomListPtr();
            if (!rooms)
                record->SetMainRoom(room);
            else if (!rooms->Exists(room))
                record->AddToRoomList(room);
        }
        // Materials 0 and 1 both count as 1. The dust template changes only when the material has
        // the property, so otherwise the earlier template stays. The cast through uint32_t keeps a
        // reference with its top bit set from being sign-extended where long is wider.
        const uint32_t material = hit.m_lMaterial < 2 ? 1u : hit.m_lMaterial;
        m_ContactMaterialDescID = int32_t(material);
        int32_t dust = 0;
        const BS_Runtime::ZMaterialDescriptionDB* descriptions = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
        if (descriptions && ContactDepris && descriptions->GetPropertyValue(material, ContactDepris, &dust))
            m_pFootDustTemplate = ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(dust)));
    }
    ShootIntoGroundCallback(hit);
}

void ZActor::ShootIntoGroundRegularly(float* position, bool force, bool assignRoom, float dt)
{
    if (m_bCutSequence || !(m_Mask1 & kMaskProbe))
        return;
    const float* n = m_ContactNormal;
    if (IsInElevator() || (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f)) {
        ShootIntoGround(position, force, assignRoom);
        return;
    }
    const float dx = m_vLastGroundProbe[0] - position[0];
    const float dz = m_vLastGroundProbe[2] - position[2];
    const float h0 = m_fLastGroundHeight;
    float predicted = h0;
    // Solves the ground plane for the height at the new x and z. With normal (0.6, 0.8, 0) and a
    // move of 4 along +x, dx is -4 and the height drops by 4 * 0.6 / 0.8 = 3. A level plane keeps
    // the old height, and a vertical one cannot be divided by.
    if (n[1] != 0.0f && n[1] != 1.0f)
        predicted = h0 + (dx * n[0] + dz * n[2]) / n[1];

    const float step = 40.0f * dt;
    // The 14 units are measured from the last real probe, not the last frame, and h0 is also from
    // that probe, so prediction errors do not add up. Planes steeper than about 53 degrees (normal
    // y under 0.6) are always probed.
    if (std::sqrt(dx * dx + dz * dz) <= 14.0f && n[1] >= 0.6f && h0 != 0.0f) {
        position[1] = predicted;
        m_fGroundSmoothing = Toward(m_fGroundSmoothing, step);
        position[1] += m_fGroundSmoothing;
        return;
    }
    ShootIntoGround(position, force, assignRoom);
    if (h0 != 0.0f) {
        // A real probe has just cleared the smoothing, so the offset is the predicted height less
        // the found one. Predicted 100, found 110 and dt 0.1 give -10, eased by 4 to -6, and the
        // actor stands at 104. Beyond 30 the rest of the gap is jumped at once.
        float offset = m_fGroundSmoothing + predicted - position[1];
        offset = offset > 30.0f ? 30.0f : (offset < -30.0f ? -30.0f : offset);
        m_fGroundSmoothing = Toward(offset, step);
    } else {
        m_fGroundSmoothing = 0.0f;
    }
    position[1] += m_fGroundSmoothing;
}
