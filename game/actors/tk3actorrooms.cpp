// The game actor in its rooms and on their furniture: entering a dark room asks its script to
// switch the nearest light on (or tells it once that the light is broken), the nearest light
// switch of the room, and choosing a seat (its approach point and facing), leaving it, and
// pulling a chair out or pushing it back in.
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/objects/furniture.h"
#include "game/objects/lightswitch.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxRooms = 16;
constexpr float kSeatReach = 300.0f;

// Facing and approach point in the seat's frame (x sideways, z forward) by approach side.
struct SApproach {
    float facing[3];
    float point[3];
};
// Indexed by side, 0 to 3. Row 0 stands 75 units behind the seat with the back to it, rows 1 and 2
// stand 75 units to either side facing the seat's forward direction, and row 3 is the seat's own
// spot.
constexpr SApproach kApproach[4] = {
    {{0, 0, -1}, {0, 0, -75}},
    {{0, 0, 1}, {-75, 0, 0}},
    {{0, 0, 1}, {75, 0, 0}},
    {{0, 0, 1}, {0, 0, 0}},
};

// The cast relies on the event found under this name being a ZLightSwitch. A null geom gives null,
// so callers can pass an unresolved ref straight in.
ZLightSwitch* SwitchOf(ZGEOM* geom)
{
    return geom ? static_cast<ZLightSwitch*>(geom->FindEvent("LightSwitch")) : nullptr;
}

ZFurniture* FurnitureOf(ZGEOM* geom)
{
    return geom ? static_cast<ZFurniture*>(geom->FindEvent("Furniture")) : nullptr;
}

void RootPoint(const ZGEOM* geom, float* at)
{
    float m[9];
    geom->GetRootTM(m, at);
}

// Gives null when the geom has no base record, no owner room, or an owner that is not a ZROOM. The
// geom itself must not be null.
ZROOM* OwnerRoom(const ZGEOM* geom)
{
    ZGEOM* room = geom->m_pBaseGeom ? geom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    return room && room->IsA<ZROOM>() ? static_cast<ZROOM*>(room) : nullptr;
}

// The furniture's rotation: the matrix built from its matrix's first axis, as a quaternion.
void FurnitureRotation(float* q, const float* matrix)
{
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float m[9];
    // createmat wants a direction and an up vector; passing the whole matrix hands it just the
    // first three floats as the direction.
    createmat(m, matrix, up);
    mattoquat(q, m);
}

// v turned by the quaternion: v·M of its matrix.
void Turn(float* out, const float* v, const float* q)
{
    float m[9];
    quattomat(m, q);
    vmmul(out, v, m);
}

}  // namespace

void ZTK3Actor::OnRoomChange(ZROOM* room)
{
    // The outside flag follows the room that owns the actor, not the room passed in, and keeps its
    // old value when there is no owner room.
    if (ZROOM* owner = OwnerRoom(this))
        m_bOutside = owner->m_eLocation == ZROOM::eOUTSIDE;
    if (!room || room->m_lLightState == ZROOM::kLightOn)
        return;
    float at[3];
    GetWorldPosition(at);
    ZGEOM* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < room->m_LightSwitches.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(room->m_LightSwitches.GetRefNr(i)));
        ZLightSwitch* light = SwitchOf(geom);
        if (!light)
            continue;
        // This ends the whole request, not just this switch: one switch that is on, or one the
        // actor is not subscribed to, means no message is sent, even if a candidate was already
        // found.
        if (light->m_bOn || !light->IsSubscribed(this))
            return;
        float p[3];
        RootPoint(geom, p);
        const float d = vdist2(p, at);
        if (!nearest || d < best) {
            nearest = geom;
            best = d;
        }
    }
    if (!nearest)
        return;
    uint64_t ref = nearest->GetRef();
    if (room->m_lLightState == ZROOM::kLightBroken) {
        // The room remembers which actors know about the broken light, so each is told only once
        // however often he comes in.
        if (!room->GetIsActorAwareOfBrokenLight(GetRef())) {
            ScriptSendCommand(this, kMsgLightBroken, &ref);
            room->AddActorAwareOfBrokenLight(GetRef());
        }
        return;
    }
    ScriptSendCommand(this, kMsgToggleLightSwitchOnEnterRoom, &ref);
}

// Measures from the actor's root to every switch of his owner room, whatever its state, and
// returns the nearest one's ref, or 0 for no room or no switch. Since 0 is never stored as a
// candidate, best also serves as the found mark.
unsigned long ZTK3Actor::FindLightSwitch()
{
    ZROOM* room = OwnerRoom(this);
    if (!room)
        return 0;
    float at[3];
    RootPoint(this, at);
    unsigned long best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < room->m_LightSwitches.Count(); ++i) {
        const unsigned long ref = static_cast<unsigned long>(room->m_LightSwitches.GetRefNr(i));
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (!geom)
            continue;
        float p[3];
        RootPoint(geom, p);
        const float d = vdist2(p, at);
        if (!best || d < bestDistance) {
            best = ref;
            bestDistance = d;
        }
    }
    return best;
}

bool ZTK3Actor::FindSitDownGeom(float* position, float* facing, bool& barChair, int side, unsigned long furnitureRef)
{
    // Cleared before any check, so a refused or failed call leaves no furniture set. RemoveUser is
    // not called here, so a seat already held has to be given up through SitUp first.
    m_pFurniture = nullptr;
    barChair = false;
    // The approach table has four rows: any other side is refused.
    if (side < 0 || side > 3)
        return false;
    // A given geom is used as it stands, with no check of type or occupancy and no user added.
    // m_pFurniture stays null, so SitUp and the chair moves then have nothing to act on. A ref
    // that does not resolve falls through to the search.
    if (ZGEOM* given = furnitureRef ? ZGEOM::RefToPtr(furnitureRef) : nullptr) {
        float m[9];
        given->GetRootTM(m, m_vFurniturePos);
        FurnitureRotation(m_qFurnitureRot, m);
        m_eBodyPosition = 4;
    } else {
        ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
        if (!collision)
            return false;
        float matrix[9], root[3];
        GetActorRootTM(matrix, root);
        const float one[3] = {1.0f, 1.0f, 1.0f};
        ZROOM* rooms[kMaxRooms] = {};
        unsigned n = collision->GetInnerRoomsLst(rooms, rooms + kMaxRooms, matrix, root, one, false);
        // The count is held to the array's size so that the loop cannot read past it.
        n = n < unsigned(kMaxRooms) ? n : unsigned(kMaxRooms);
        ZGEOM* chosen = nullptr;
        // Distances are compared squared, so the limit is 90000. A seat exactly 300 units away
        // still counts, and of two equally near seats the later one wins.
        float best = kSeatReach * kSeatReach;
        for (unsigned r = 0; r < n; ++r) {
            if (!rooms[r])
                continue;
            for (int i = 0; i < rooms[r]->m_Furniture.Count(); ++i) {
                ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(rooms[r]->m_Furniture.GetRefNr(i)));
                ZFurniture* seat = FurnitureOf(geom);
                // The type test depends on the order of the enumeration: anything listed after
                // SOFA_3PERS is not taken as a seat.
                if (!seat || seat->IsOccupied() || seat->m_eType > SOFA_3PERS)
                    continue;
                float p[3];
                RootPoint(geom, p);
                const float d = vdist2(p, root);
                if (d <= best) {
                    best = d;
                    chosen = geom;
                }
            }
        }
        ZFurniture* seat = FurnitureOf(chosen);
        if (!seat)
            return false;
        barChair = seat->m_eType == BARCHAIR;
        // Sofas ignore the side asked for and always use the first approach row.
        if (seat->m_eType == SOFA_2PERS || seat->m_eType == SOFA_3PERS)
            side = 0;
        float offset = 0.0f;
        // The place is claimed now, before the actor has walked there, and SitUp has to release
        // it. The offset moves his place along the furniture's x axis: 40 on an unrotated sofa at
        // (500, 0, 300) gives (540, 0, 300), and the approach point becomes (540, 0, 225).
        m_eBodyPosition = uint32_t(seat->AddUser(this, offset));
        float m[9], p[3], local[3] = {offset, 0.0f, 0.0f}, turned[3];
        chosen->GetRootTM(m, p);
        vmmul(turned, local, m);
        for (int i = 0; i < 3; ++i)
            m_vFurniturePos[i] = p[i] + turned[i];
        FurnitureRotation(m_qFurnitureRot, m);
        m_pFurniture = chosen;
    }
    // Bar chairs always use row 1, whatever side was asked for.
    const SApproach& row = kApproach[barChair ? 1 : side];
    Turn(facing, row.facing, m_qFurnitureRot);
    Turn(position, row.point, m_qFurnitureRot);
    for (int i = 0; i < 3; ++i)
        position[i] += m_vFurniturePos[i];
    return true;
}

// Frees the place taken in FindSitDownGeom. Without furniture it only clears the pointer, so
// calling it twice does no harm.
void ZTK3Actor::SitUp()
{
    if (ZFurniture* seat = FurnitureOf(m_pFurniture))
        seat->RemoveUser(this);
    m_pFurniture = nullptr;
}

bool ZTK3Actor::StartActionMoveChairIfApplicable(Animation::Header* animation, bool putBack)
{
    ZFurniture* seat = FurnitureOf(m_pFurniture);
    // Putting back needs m_bPulledIn set and pulling out needs it clear. StartActionMoveChair
    // flips the flag, so the same move cannot be started twice in a row through this check.
    if (!seat || seat->m_eType != MOVEABLECHAIR || seat->m_Bits.m_bPulledIn != putBack)
        return false;
    StartActionMoveChair(animation, putBack);
    return true;
}

void ZTK3Actor::StartActionMoveChair(Animation::Header* animation, bool putBack)
{
    ZFurniture* seat = FurnitureOf(m_pFurniture);
    if (!seat)
        return;
    seat->SetPulledIn(!putBack);
    StopAllAnims(false);
    // The running link action has to go before the new one is created and run.
    if (CurrentLnkActionId())
        RemoveCurrentLnkAction();
    LookAt(0);
    auto* move = static_cast<ZTK3ActorMoveChair*>(CreateLnkAction(kTK3ActionMoveChair));
    if (!move)
        return;
    move->m_pAnim = animation;
    move->m_pChair = m_pFurniture;
    // Only a chair being put back gets a target, the place stored in the furniture as m_vOrgPos.
    if (putBack) {
        move->m_bReset = true;
        std::memcpy(move->m_vChairResetPos, seat->m_vOrgPos, sizeof move->m_vChairResetPos);
    }
    RunLnkAction(move);
}
