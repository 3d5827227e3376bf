// Dynamic parents, dynamic containers, room lists and room draw lists of scene object records.
// Automatic room assignment lives in roomassign.cpp.
#include "engine/objects/zbound.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "engine/scene/ztreegroup.h"

bool ZBaseGeomRoomList::Exists(const ZROOM* room) const
{
    for (unsigned i = 0; i < m_nCount && i < kMaxRooms; ++i) {
        if (m_apRooms[i] == room)
            return true;
    }
    return false;
}

// Fills the gap with the last entry instead of shifting, so order is not kept: removing A from [A,
// B, C] leaves [C, B]. Only the first match goes, and false means the room was not listed.
bool ZBaseGeomRoomList::Remove(const ZROOM* room)
{
    for (unsigned i = 0; i < m_nCount && i < kMaxRooms; ++i) {
        if (m_apRooms[i] == room) {
            m_apRooms[i] = m_apRooms[m_nCount - 1];
            m_apRooms[--m_nCount] = nullptr;
            return true;
        }
    }
    return false;
}

// Sorts records for the draw list code below: 0 is a group, whose children are visited instead, 1
// is drawn through the room lists, and 2 and 3 are passed over. A record without an object counts
// as 1. The ZBOUND test sits inside the ZSTDOBJ branch because a bound that passes as a standard
// object must still give 3.
unsigned GetBaseGeomListType(const ZBaseGeom* record)
{
    const ZGEOM* object = record ? record->m_pGeom : nullptr;
    if (!object)
        return 1;
    if (object->IsA<ZSTDOBJ>())
        return object->IsA<ZBOUND>() ? 3 : 1;
    if (object->IsA<ZGROUP>())
        return 0;
    if (object->IsA<ZLIGHT>())
        return 2;
    return 3;
}

// Dynamic parents.

void ZBaseGeom::SetDynamicParent(ZBaseGeom* parent)
{
    // A record that is dynamic itself, or is the parent being set, is left alone, but its children
    // are still visited.
    if (parent != this && !IsDynamic()) {
        m_lControl |= kControlDynamicParent;
        SetDynamicParentPtr(parent);
    }
    if (IsGroupRecord()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next())
            child->SetDynamicParent(parent);
    }
}

void ZBaseGeom::RemoveDynamicParent()
{
    // m_nRoomList means a parent only while this bit is set. Without the test, a record that owns
    // a room list would lose its index here.
    if (m_lControl & kControlDynamicParent) {
        m_lControl &= ~kControlDynamicParent;
        m_nRoomList = 0;
    }
    if (IsGroupRecord()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next())
            child->RemoveDynamicParent();
    }
}

ZBaseGeom* ZBaseGeom::GetDynamicParent() const
{
    // The same field serves as parent index or room list index, and the control bit tells which.
    // Zero means none.
    if (!(m_lControl & kControlDynamicParent) || !m_nRoomList)
        return nullptr;
    return FromIndex(m_nRoomList);
}

// Dynamic containers.

void ZBaseGeom::AttachToDynamicContainer()
{
    if (!(m_lControl & kControlColiBits))
        return;
    ZTreeGroup* tree = m_pParent ? m_pParent->GetDynamicTreeGroup() : nullptr;
    m_pDynamicEntry = tree ? tree->AddDynamicGeom(this) : nullptr;
}

// The tree is found through the given group, or through the current parent when group is null. The
// entry is cleared even if no tree is found.
void ZBaseGeom::DetachFromDynamicContainer(ZGROUP* group)
{
    if (!m_pDynamicEntry || !(m_lControl & kControlColiBits))
        return;
    ZTreeGroup* tree = group ? group->m_pBaseGeom->GetDynamicTreeGroup()
                             : (m_pParent ? m_pParent->GetDynamicTreeGroup() : nullptr);
    if (tree)
        tree->RemoveDynamicGeom(this);
    m_pDynamicEntry = nullptr;
}

// Room lists.

void ZBaseGeom::AddToRoomList(ZROOM* room)
{
    // Keeps three places in step: the record's own list, the room's dynamic records and the room's
    // draw lists. The room must not be null.
    if (m_lControl & kOffScreenRoomBits)
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer || (m_lControl & kControlDynamicParent))
        return;
    // The list is allocated on first use, so a record that never enters a room holds none.
    ZBaseGeomRoomList* list = GetRoomListPtr();
    if (!list) {
        list = buffer->AllocRoomList();
        if (!list)
            return;
        SetRoomList(list);
    }
    // A full list refuses the room before the room or its draw lists are touched, so no side knows
    // of a link the other lacks.
    if (list->m_nCount >= ZBaseGeomRoomList::kMaxRooms)
        return;
    list->m_apRooms[list->m_nCount++] = room;
    room->AddDynamicGeomToRoom(this);
    AttachToRoomsDrawLists(room);
}

void ZBaseGeom::RemoveFromRoomList(ZROOM* room)
{
    // Under a dynamic parent the field holds no list, yet the room must still let go of the
    // record.
    if (ZBaseGeomRoomList* list = (m_lControl & kControlDynamicParent) ? nullptr : GetRoomListPtr())
        list->Remove(room);
    room->RemoveDynamicGeomFromRoom(this);
    // The room is passed explicitly because it has just left the list, so a walk over the list
    // would no longer reach it.
    DetachFromRoomsDrawLists(room);
}

void ZBaseGeom::FreeRoomList()
{
    if (m_lControl & kControlDynamicParent)
        return;
    ZBaseGeomRoomList* list = GetRoomListPtr();
    if (!list)
        return;
    // Entry 0 is taken each time because removal moves the last entry into its place: [A, B, C]
    // becomes [C, B], then [B], then empty. A rising index would skip entries.
    while (list->m_nCount)
        RemoveFromRoomList(list->m_apRooms[0]);
    if (ZGeomBuffer* buffer = ZGeomBuffer::m_Instance)
        buffer->FreeRoomList(list);
    m_nRoomList = 0;
}

void ZBaseGeom::AssignToRooms()
{
    if (m_lControl & kControlAutoRoom) {
        AutoAssignToRooms();
        return;
    }
    // Without automatic assignment the record joins just the nearest room above it. The walk
    // starts at the parent, so a room is not assigned to itself, and with no room above nothing
    // happens.
    for (ZBaseGeom* r = m_pParent; r; r = r->m_pParent) {
        if (r->ObjectIs(ZROOM::m_Id, ZROOM::m_Mask)) {
            AddToRoomList(static_cast<ZROOM*>(r->m_pGeom));
            return;
        }
    }
}


// Room draw lists.

namespace {

ZROOM* NearestRoom(const ZBaseGeom* record)
{
    for (ZBaseGeom* r = record->m_pParent; r; r = r->m_pParent) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZROOM>())
            return static_cast<ZROOM*>(r->m_pGeom);
    }
    return nullptr;
}

// Stops the descent at rooms and private tree groups, so their contents do not land on the lists
// of an outer room.
bool PassesToChild(const ZBaseGeom* child)
{
    const ZGEOM* object = child->m_pGeom;
    if (!object)
        return true;
    if (object->IsA<ZROOM>())
        return false;
    return !(object->IsA<ZTreeGroup>() && static_cast<const ZTreeGroup*>(object)->IsPrivate());
}

}  // namespace

void ZBaseGeom::AttachToRoomsDrawLists(ZROOM* room)
{
    // Any of these bits on a group keeps its whole subtree off the lists, since the children are
    // reached only through it.
    if (m_lControl & (kControlNoRoomDraw | kControlInactive | kControlHidden | kControlDisabled | kControlOwnerDraw))
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    switch (GetBaseGeomListType(this)) {
    case 0:
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next()) {
            if (PassesToChild(child))
                child->AttachToRoomsDrawLists(room);
        }
        return;
    case 1:
        break;
    default:
        return;
    }
    if (!buffer)
        return;
    // Static records ignore the room argument and go on a list of the nearest room above them. The
    // scene root gets no list entry, but its render update still runs.
    if (!(m_lControl & (kControlDynamic | kControlDynamicParent))) {
        ZROOM* home = NearestRoom(this);
        if (!home)
            return;
        if (static_cast<ZGEOM*>(home) != SceneRoot()) {
            unsigned long& list = RequestCustomDraw() ? home->m_lCustomDrawList : home->m_lPrimDrawList;
            // AddGeoms returns the list value to keep, so it must be stored back. The Exists test
            // makes a repeated attach harmless.
            if (!buffer->Exists(list, this))
                list = buffer->AddGeoms(list, this, this);
        }
        if (ZRender* render = SceneRenderTarget())
            render->UpdateBaseGeom(home->m_pBaseGeom);
        return;
    }
    auto add = [&](ZROOM* target) {
        if (target && !buffer->Exists(target->m_lDynamicDrawList, this))
            target->m_lDynamicDrawList = buffer->AddGeoms(target->m_lDynamicDrawList, this, this);
    };
    if (room) {
        add(room);
        return;
    }
    // With no room given, the record goes to each room it is in. A record with a dynamic parent
    // has no list of its own and borrows that parent's.
    const ZBaseGeom* holder = (m_lControl & kControlDynamicParent) ? GetDynamicParent() : this;
    if (ZBaseGeomRoomList* list = holder ? holder->GetRoomListPtr() : nullptr) {
        for (unsigned i = 0; i < list->m_nCount; ++i)
            add(list->m_apRooms[i]);
    }
}

void ZBaseGeom::DetachFromRoomsDrawLists(ZROOM* room)
{
    // Tests fewer bits than attaching does, so a record that was hidden or disabled after it was
    // attached can still be taken off.
    if (m_lControl & kControlNoRoomDraw)
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    switch (GetBaseGeomListType(this)) {
    case 0:
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next()) {
            if (PassesToChild(child))
                child->DetachFromRoomsDrawLists(room);
        }
        return;
    case 1:
        break;
    default:
        return;
    }
    if (!buffer)
        return;
    if (!(m_lControl & (kControlDynamic | kControlDynamicParent))) {
        ZROOM* home = NearestRoom(this);
        if (!home)
            return;
        if (static_cast<ZGEOM*>(home) != SceneRoot()) {
            // RequestCustomDraw must answer as it did on attach, because only the list it selects
            // is searched.
            unsigned long& list = RequestCustomDraw() ? home->m_lCustomDrawList : home->m_lPrimDrawList;
            if (buffer->Exists(list, this))
                list = buffer->RemoveGeoms(list, this, this);
        }
        if (ZRender* render = SceneRenderTarget())
            render->UpdateBaseGeom(home->m_pBaseGeom);
        return;
    }
    auto remove = [&](ZROOM* target) {
        if (target && buffer->Exists(target->m_lDynamicDrawList, this))
            target->m_lDynamicDrawList = buffer->RemoveGeoms(target->m_lDynamicDrawList, this, this);
    };
    if (room) {
        remove(room);
        return;
    }
    // Needs the room list still filled: once its entries are gone, a call without a room finds
    // nothing to detach from.
    const ZBaseGeom* holder = (m_lControl & kControlDynamicParent) ? GetDynamicParent() : this;
    if (ZBaseGeomRoomList* list = holder ? holder->GetRoomListPtr() : nullptr) {
        for (unsigned i = 0; i < list->m_nCount; ++i)
            remove(list->m_apRooms[i]);
    }
}
