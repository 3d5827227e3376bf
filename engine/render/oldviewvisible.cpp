// The collection of one list fill: the room walk from the camera's rooms, the batch test of
// each reached room's culling elements against the camera's six planes and the room's windows,
// and the registration of the static geoms and lights that pass.
#include "engine/render/oldview.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/roomcull.h"
#include "engine/render/roomwalk.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/groupwalkskip.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <initializer_list>

namespace {

// The walk of a view: every room it reaches is registered with the view.
class ZViewRoomWalk : public ZRoomWalk {
public:
    explicit ZViewRoomWalk(ZOldViewBase* view) : m_pView(view) {}
    ZRoomViewEntry* OnRoomNotify(ZROOM* room) override { return m_pView->OnRoomNotify(room, m_pCamera); }

    ZOldViewBase* m_pView;
    ZCameraViewEntry* m_pCamera = nullptr;
};

// A geom of a room that the view passes on: none of inactive, hidden, disabled, drawing itself
// or already collected in this pass.
constexpr uint32_t kGeomSkip = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden | ZBaseGeom::kControlDisabled |
                               ZBaseGeom::kControlOwnerDraw | ZBaseGeom::kControlCollected;
constexpr uint32_t kLightSkip =
    ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden | ZBaseGeom::kControlDisabled | ZBaseGeom::kControlCollected;

const SRoomCullElement* CullElementsOf(const ZRoomDrawEntry* entry)
{
    return reinterpret_cast<const SRoomCullElement*>((reinterpret_cast<uintptr_t>(entry->m_pCullBlock) + 63) &
                                                     ~uintptr_t(63));
}

struct SCollect {
    ZOldViewBase* m_pView;
    ZRoomWalk* m_pWalk;
    ZCameraViewEntry* m_pCamera;
    int m_iCollected;
};

void CollectElement(void* user, int32_t roomIndex, int32_t element)
{
    auto* c = static_cast<SCollect*>(user);
    ZTempRoom& room = c->m_pWalk->Room(roomIndex);
    const ZRoomDrawEntry* draw = room.m_pRoomEntry->m_pDrawEntry;
    ZBaseGeom* record = draw->m_ppRecords[element];
    if (!record)
        return;
    const uint32_t control = record->m_lControl;
    if (element < int32_t(draw->m_nTotal) - int32_t(draw->m_nLights)) {
        if (control & kGeomSkip)
            return;
        ZGeomViewEntry* entry = c->m_pView->OnGeomNotify(c->m_pCamera, record, false);
        if (!entry)
            return;
        record->m_lControl |= ZBaseGeom::kControlCollected;
        entry->m_pNextInRoom = room.m_pGeoms;
        room.m_pGeoms = entry;
        ++c->m_iCollected;
        return;
    }
    // A light switched off is still passed on once, so that what it lit is told.
    const bool changed = record->m_pGeom && record->m_pGeom->IsA<ZLIGHT>() &&
                         (static_cast<const ZLIGHT*>(record->m_pGeom)->m_lLightFlags & ZLIGHT::kLightChanged);
    const bool pass = !(control & kLightSkip) || (!(control & ZBaseGeom::kControlCollected) &&
                                                  ((control & ZBaseGeom::kControlLightPending) || changed));
    if (pass && c->m_pView->OnLightNotify(record)) {
        record->m_lControl |= ZBaseGeom::kControlCollected;
        ++c->m_iCollected;
    }
}

// The dynamic records marked in this pass (their marks are cleared at its end); a record that
// cannot be listed is left out of the frame.
constexpr int kMarkedMax = 4096;
ZBaseGeom* s_apMarked[kMarkedMax];
int s_iMarked = 0;

bool MarkDynamic(ZBaseGeom* record)
{
    if (s_iMarked >= kMarkedMax)
        return false;
    s_apMarked[s_iMarked++] = record;
    record->m_lControl |= ZBaseGeom::kControlCollected;
    return true;
}

constexpr int kDynamicMax = 1024;

// How far an attached room's far plane is moved out for its static records.
constexpr float kAttachedFarMoveOut = 1000000.0f;

struct SDynamicBatch {
    SCollect* m_pCollect;
    ZTempRoom* m_pRoom;
    ZBaseGeom** m_ppRecords;
    bool m_bLights;
};

constexpr uint32_t kOffFlags =
    ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden | ZBaseGeom::kControlDisabled;

// A geom carried on a boned owner's bones: registered, chained into the room, owned by the
// owner's draw entry with the owner's sort priority, and given a matrix entry when the owner's
// bone modifier has a type. A geom already collected in this pass is not chained twice.
void AddAttached(SCollect* c, ZTempRoom* room, ZGeomViewEntry* owner, ZBoneModifyBase* modifier, ZBaseGeom* record)
{
    if ((record->m_lControl & ZBaseGeom::kControlCollected) || !MarkDynamic(record))
        return;
    ZGeomViewEntry* entry = c->m_pView->OnGeomNotify(c->m_pCamera, record, false);
    if (!entry || !entry->m_pDrawEntry)
        return;
    // The group-tree walk has no rooms to chain into.
    if (room) {
        entry->m_pNextInRoom = room->m_pGeoms;
        room->m_pGeoms = entry;
    }
    ++c->m_iCollected;
    ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    draw->SetOwner(owner->m_pDrawEntry);
    if (entry->m_nSortPriority != owner->m_nSortPriority) {
        entry->m_nSortPriority = owner->m_nSortPriority;
        for (auto* i = entry->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
            i->m_nSortPriority = uint8_t(owner->m_nSortPriority & 0xF);
    }
    ZOldDrawBase* base = c->m_pView->DrawBase();
    if (modifier->m_bMode && !draw->m_pMatrixEntry && base && base->m_pMatrices)
        draw->m_pMatrixEntry = base->m_pMatrices->AddEntry();
}

// The geoms a boned owner carries on its bones (at most 12) are collected with it: a group's
// descendants that are not groups, have a prim and are, with their parent, neither inactive,
// hidden nor disabled; another geom when it has a prim and is neither hidden nor disabled.
// Attachments whose geom has gone are dropped from the bone modifier.
void CollectAttached(SCollect* c, ZTempRoom* room, ZGeomViewEntry* owner)
{
    const ZGeomDrawEntry* ownerDraw = owner->m_pDrawEntry;
    if (!ownerDraw)
        return;
    SAttachedGeom found[ZBoneModifyBase::kAttachmentsMax];
    const int count = ownerDraw->GetAttachedGeoms(found, ZBoneModifyBase::kAttachmentsMax);
    if (count == 0)
        return;
    ZBoneModifyBase* modifier = LnkObjBoneModifier(static_cast<ZLNKOBJ*>(ownerDraw->m_pGeom->m_pGeom));
    for (int a = 0; a < count; ++a) {
        ZGEOM* geom = found[a].m_pGeom;
        ZBaseGeom* record = geom->m_pBaseGeom;
        if (!geom->IsA<ZGROUP>()) {
            if (record->m_lPrim)
                AddAttached(c, room, owner, modifier, record);
            continue;
        }
        if (record->m_lControl & kOffFlags)
            continue;
        const ZBaseGeom* cursor = record;
        for (ZBaseGeom* r = geom->RecurGetNext(&cursor); r; r = geom->RecurGetNext(&cursor)) {
            if (!r->m_pGeom || r->m_pGeom->IsA<ZGROUP>() || !r->m_lPrim || (r->m_lControl & kOffFlags) ||
                (r->m_pParent && (r->m_pParent->m_lControl & kOffFlags)))
                continue;
            AddAttached(c, room, owner, modifier, r);
        }
    }
}

void CollectDynamic(void* user, int32_t /*room*/, int32_t element)
{
    auto* b = static_cast<SDynamicBatch*>(user);
    ZBaseGeom* record = b->m_ppRecords[element];
    if (record->m_lControl & ZBaseGeom::kControlCollected)
        return;
    SCollect* c = b->m_pCollect;
    if (b->m_bLights) {
        if (c->m_pView->OnLightNotify(record) && MarkDynamic(record))
            ++c->m_iCollected;
        return;
    }
    if (!MarkDynamic(record))
        return;
    ZGeomViewEntry* entry = c->m_pView->OnGeomNotify(c->m_pCamera, record, false);
    if (!entry)
        return;
    entry->m_pNextInRoom = b->m_pRoom->m_pGeoms;
    b->m_pRoom->m_pGeoms = entry;
    ++c->m_iCollected;
    CollectAttached(c, b->m_pRoom, entry);
}

void CollectDynamics(ZRoomWalk* walk, const SWalkCamera& camera, const float (*planes)[4],
                     ZCameraViewEntry* /*cameraEntry*/, SCollect* collect)
{
    static SRoomCullElement s_aElements[kDynamicMax];
    ZBaseGeom* found[kDynamicMax];
    ZBaseGeom* kept[kDynamicMax];
    for (int i = 0; i < walk->RoomCount(); ++i) {
        ZTempRoom& temp = walk->Room(i);
        const ZRoomDrawEntry* draw = temp.m_pRoomEntry ? temp.m_pRoomEntry->m_pDrawEntry : nullptr;
        if (!draw)
            continue;
        float transform[12];
        ZRoomWalk::RoomToCamera(temp.m_pRoom, camera, transform, transform + 9);
        for (bool lights : {false, true}) {
            ZBaseGeom** end = lights ? temp.m_pRoom->GetDynamicLightsInRoom(found, found + kDynamicMax)
                                     : temp.m_pRoom->GetDynamicDrawGeomsLists(found, found + kDynamicMax);
            int count = 0;
            constexpr uint32_t kSkip = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden |
                                       ZBaseGeom::kControlDisabled | ZBaseGeom::kControlCollected;
            for (ZBaseGeom** r = found; r < end; ++r) {
                if (*r && !((*r)->m_lControl & kSkip)) {
                    ZOldDrawBase::CreateBoundElement(s_aElements[count], *r, draw);
                    kept[count++] = *r;
                }
            }
            if (!count)
                continue;
            const SRoomCullInput input{s_aElements, count, transform, transform + 9, temp.m_pExits,
                                       int32_t(temp.m_lExits)};
            SDynamicBatch batch{collect, &temp, kept, lights};
            CullDynamicsInBatches(input, i, planes, CollectDynamic, &batch);
        }
    }
}

}  // namespace

int ZOldViewBase::CollectVisible(ZROOM* const* cameraRooms, unsigned count, const SWalkCamera& camera,
                                 const float (*planes)[4], ZROOM* root, ZCameraViewEntry* cameraEntry,
                                 bool takeRooms)
{
    if (!m_ppViewTable || !m_pDrawBase)
        return 0;
    if (!m_pWalk)
        m_pWalk = new ZViewRoomWalk(this);
    auto* walk = static_cast<ZViewRoomWalk*>(m_pWalk);
    walk->m_pCamera = cameraEntry;
    walk->EndWalk();
    SetLevelEye(camera.m_Pos, m_fLevelFieldOfView);
    if (takeRooms)
        walk->TakeRooms(cameraRooms, count);
    else
        walk->LocateRoomsAndExits(cameraRooms, count, camera, false);

    int rooms = walk->RoomCount();
    SRoomCullInput inputs[ZRoomWalk::kMaxRooms];
    float transforms[ZRoomWalk::kMaxRooms][12];
    int32_t used = 0;
    int32_t map[ZRoomWalk::kMaxRooms];
    // Attached rooms are not cut off by the far plane (the second): it is moved out.
    float attachedPlanes[6][4];
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 4; ++i)
            attachedPlanes[k][i] = planes[k][i];
    }
    attachedPlanes[1][3] -= kAttachedFarMoveOut;
    for (int i = 0; i < rooms; ++i) {
        ZTempRoom& temp = walk->Room(i);
        ZRoomDrawEntry* draw = temp.m_pRoomEntry ? temp.m_pRoomEntry->m_pDrawEntry : nullptr;
        if (!draw || !draw->m_pCullBlock || !draw->m_nTotal)
            continue;
        m_pDrawBase->UpdateRoomGeomsArray(draw);
        ZRoomWalk::RoomToCamera(temp.m_pRoom, camera, transforms[i], transforms[i] + 9);
        inputs[used] = {CullElementsOf(draw), int32_t(draw->m_nTotal), transforms[i], transforms[i] + 9, temp.m_pExits,
                        int32_t(temp.m_lExits), ZRoomWalk::IsAttached(temp.m_pRoom) ? attachedPlanes : nullptr};
        map[used++] = i;
    }
    // The batch test answers by input index; the collection wants the walk's rooms.
    struct SMapped {
        SCollect m_Collect;
        const int32_t* m_pMap;
    } mapped{{this, walk, cameraEntry, 0}, map};
    CullRoomsInBatches(
        inputs, used, planes,
        [](void* user, int32_t room, int32_t element) {
            auto* m = static_cast<SMapped*>(user);
            CollectElement(&m->m_Collect, m->m_pMap[room], element);
        },
        &mapped);

    // The root group joins as a room without exits (its static records are not tested).
    walk->AddRootGroup(root);

    rooms = walk->RoomCount();
    CollectDynamics(walk, camera, planes, cameraEntry, &mapped.m_Collect);

    // The collected marks live only for this pass.
    for (int i = 0; i < rooms; ++i) {
        const ZTempRoom& temp = walk->Room(i);
        const ZRoomDrawEntry* draw = temp.m_pRoomEntry ? temp.m_pRoomEntry->m_pDrawEntry : nullptr;
        for (uint32_t j = 0; draw && draw->m_ppRecords && j < draw->m_nTotal; ++j) {
            if (ZBaseGeom* record = draw->m_ppRecords[j])
                record->m_lControl &= ~uint32_t(ZBaseGeom::kControlCollected);
        }
    }
    for (int i = 0; i < s_iMarked; ++i)
        s_apMarked[i]->m_lControl &= ~uint32_t(ZBaseGeom::kControlCollected);
    s_iMarked = 0;
    m_iWalkedRooms = rooms;
    // The main list's rooms are the camera's: its lights and current rooms come from them.
    if (FillList() == m_pMainList) {
        m_iViewRooms = 0;
        for (int i = 0; i < rooms && i < kViewRoomsMax; ++i) {
            const ZTempRoom& temp = walk->Room(i);
            m_apViewRooms[m_iViewRooms] = temp.m_pRoom;
            m_abViewCameraRoom[m_iViewRooms++] = temp.m_bCameraRoom;
        }
    }
    walk->EndWalk();
    SetLevelEye(nullptr, 0.0f);
    return mapped.m_Collect.m_iCollected;
}

int32_t ZOldViewBase::AddAllStaticLightsInGroup(ZGROUP* group)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!group || !buffer)
        return 0;
    ZBaseGeom* ranges[2 * kStaticLightRanges];
    ZBaseGeom** const end = group->GetStaticLights(ranges, ranges + 2 * kStaticLightRanges);
    int32_t registered = 0;
    for (ZBaseGeom** r = ranges; r + 1 < end; r += 2) {
        const unsigned last = buffer->SlotOf(r[1]);
        for (unsigned slot = buffer->SlotOf(r[0]); slot <= last; ++slot) {
            ZBaseGeom* record = buffer->Record(slot);
            if (!record || !record->m_pGeom ||
                (record->m_lControl & (ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden)) ||
                record->m_pGeom->IsA<ZENVIRONMENT>())
                continue;
            if (OnLightNotify(record))
                ++registered;
        }
    }
    return registered;
}

void ZOldViewBase::CollectGroupTree(ZGROUP* group, const SWalkCamera& camera, const float (*planes)[4],
                                    ZCameraViewEntry* cameraEntry, int depth)
{
    if (!group || !m_ppViewTable)
        return;
    if (depth > kGroupTreeDepthMax) {
        SDL_Log("render view %u: the group tree is deeper than %d; \"%s\" is not walked", m_lIndex, kGroupTreeDepthMax,
                group->m_pBaseGeom ? group->m_pBaseGeom->DisplayName() : "?");
        return;
    }
    if (depth == 0) {
        SetLevelEye(camera.m_Pos, m_fLevelFieldOfView);
        // The group tree walks no rooms.
        if (FillList() == m_pMainList)
            m_iViewRooms = 0;
    }
    AddAllStaticLightsInGroup(group);
    if (group->IsA<ZROOM>())
        OnRoomNotify(static_cast<ZROOM*>(group), cameraEntry);
    constexpr uint32_t kOff = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden | ZBaseGeom::kControlDisabled;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        const uint32_t control = child->m_lControl;
        if (control & kOff)
            continue;
        switch (GetBaseGeomListType(child)) {
        case 0:
            // A group with its skip flag (the root of a camera of its own) is left to that camera;
            // one carried on a body's bone (an item in a hand) is drawn with its owner.
            if ((static_cast<ZGROUP*>(child->m_pGeom)->GroupControl() & kGroupWalkSkip) ||
                (control & ZBaseGeom::kControlOwnerDraw))
                break;
            CollectGroupTree(static_cast<ZGROUP*>(child->m_pGeom), camera, planes, cameraEntry, depth + 1);
            break;
        case 1: {
            // Objects without a prim of their own are walked too: those that draw through the
            // draw buffer (particles, weather) are asked per view only once they are seen.
            if (control & ZBaseGeom::kControlOwnerDraw)
                break;
            // The bounding sphere in camera space: wholly outside one plane leaves it out.
            float matrix[9], position[3], centre[3], world[3], offset[3], local[3];
            child->GetRootTM(matrix, position);
            child->GetCen(centre);
            vmmul(world, centre, matrix);
            for (int i = 0; i < 3; ++i)
                offset[i] = world[i] + position[i] - camera.m_Pos[i];
            vmmul(local, offset, camera.m_InvMat);
            bool inside = true;
            for (int k = 0; k < 6 && inside; ++k)
                inside = planes[k][0] * local[0] + planes[k][1] * local[1] + planes[k][2] * local[2] + planes[k][3] <=
                         child->m_fRadius;
            if (!inside)
                break;
            // What a boned body carries on its bones comes with it, as in the room walk.
            if (ZGeomViewEntry* seen = OnGeomNotify(cameraEntry, child, false)) {
                SCollect collect{this, nullptr, cameraEntry, 0};
                CollectAttached(&collect, nullptr, seen);
            }
            break;
        }
        default:
            break;
        }
    }
    if (depth == 0) {
        SetLevelEye(nullptr, 0.0f);
        for (int i = 0; i < s_iMarked; ++i)
            s_apMarked[i]->m_lControl &= ~uint32_t(ZBaseGeom::kControlCollected);
        s_iMarked = 0;
    }
}
