// The view's entries of rooms, geoms and lights (and the camera entries' arrays and freeing): their arrays, the view table by draw id,
// registration, enter and leave, and freeing when the draw database's cleanup hands them back.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/lodmemo.h"
#include "engine/render/texturebase.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <new>

namespace {

// Gives rooms, geoms and lights their entries in this view, found through a table indexed by draw
// id. A notify call looks the object up, makes an entry on a miss, puts it in use if it is not,
// and stamps it with the current frame number. Leaving takes an entry out of use and lets go of
// the shared draw entry once no other view holds it, but the view entry stays in the table for
// reuse. Free is the final step: it clears the table place, cuts the links to the entry and
// returns its slot. CreateTables has to run before the notify calls can make anything.
int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

// Masking picks a table index correctly only while kViewTableSlots is a power of two.
constexpr uint32_t kIdMask = ZOldViewBase::kViewTableSlots - 1;

}  // namespace

// Each container is made only if its pointer is null, so a repeated call fills in what is missing
// and leaves the rest alone. Nothing happens without a draw base, whose pages back the containers.
void ZOldViewBase::CreateTables()
{
    if (!m_pDrawBase)
        return;
    ZOldDrawArrayBlocks* pages = &m_pDrawBase->m_Pages;
    // The tag is the view's index plus one, so view 0 allocates with tag 1.
    const auto tag = uint8_t(m_lIndex + 1);
    if (!m_pCameraEntries)
        m_pCameraEntries = new ZOldDrawArray<SCameraViewEntrySlot>(pages, tag);
    if (!m_pRoomEntries)
        m_pRoomEntries = new ZOldDrawArray<ZRoomViewEntry>(pages, tag);
    if (!m_pGeomEntries)
        m_pGeomEntries = new ZOldDrawArray<ZGeomViewEntry>(pages, tag);
    if (!m_pPrimEntries)
        m_pPrimEntries = new ZOldDrawArray<ZPrimViewEntry>(pages, tag);
    if (!m_pPrimInstEntries)
        m_pPrimInstEntries = new ZOldDrawArray<ZPrimInstViewEntry>(pages, tag);
    if (!m_pTextureEntries)
        m_pTextureEntries = new ZOldDrawArray<ZTextureViewEntry>(pages, tag);
    if (!m_pMainLists)
        m_pMainLists = new ZOldDrawArray<ZOldDrawIdList>(pages, tag);
    if (!m_pMirrorLists)
        m_pMirrorLists = new ZOldDrawArray<ZOldDrawIdListMirror>(pages, tag);
    if (!m_pMirrorGroups)
        m_pMirrorGroups = new ZOldDrawArray<ZOldDrawIdListMirrorGroup>(pages, tag);
    // The main list lives in a slot of m_pMainLists, so that array has to exist first. If no slot
    // is to be had, m_pMainList stays null and the next call tries again.
    if (!m_pMainList) {
        if (void* place = m_pMainLists->AddEntry()) {
            m_pMainList = ::new (place) ZOldDrawIdList();
            m_pMainList->SetListIndex(ZOldDrawIdList::kMainIndex);
            m_apDrawIdLists[ZOldDrawIdList::kMainIndex] = m_pMainList;
            m_nListIndices |= uint16_t(1u << ZOldDrawIdList::kMainIndex);
        } else {
            SDL_Log("render view %u: no room for the main draw id list", m_lIndex);
        }
    }
    if (!m_pLightEntries)
        m_pLightEntries = new ZOldDrawArray<ZLightViewEntry>(pages, tag);
    if (!m_pEnteredRooms)
        m_pEnteredRooms = new ZOldDrawList<ZRoomViewEntry*>(pages);
    if (!m_pEnteredGeoms)
        m_pEnteredGeoms = new ZOldDrawList<ZGeomViewEntry*>(pages);
    if (!m_pEnteredLights)
        m_pEnteredLights = new ZOldDrawList<ZLightViewEntry*>(pages);
    if (!m_pExtended)
        m_pExtended = new ZOldDrawList<ZPrimInstViewEntry*>(pages);
}

void ZOldViewBase::RemoveTables()
{
    delete m_pEnteredRooms;
    delete m_pEnteredGeoms;
    delete m_pEnteredLights;
    delete m_pExtended;
    m_pExtended = nullptr;
    delete m_pCameraEntries;
    delete m_pRoomEntries;
    delete m_pGeomEntries;
    delete m_pLightEntries;
    // The id lists are destroyed while the arrays that hold them still exist; the arrays are
    // deleted right after.
    for (ZOldDrawIdList*& list : m_apDrawIdLists) {
        if (list)
            DestroyDrawIdList(list);
        list = nullptr;
    }
    delete m_pMainLists;
    delete m_pMirrorLists;
    delete m_pMirrorGroups;
    m_pMainLists = nullptr;
    m_pMirrorLists = nullptr;
    m_pMirrorGroups = nullptr;
    m_pMainList = nullptr;
    m_pFillList = nullptr;
    m_nListIndices = 0;
    delete m_pPrimEntries;
    delete m_pPrimInstEntries;
    delete m_pTextureEntries;
    m_pPrimEntries = nullptr;
    m_pPrimInstEntries = nullptr;
    m_pTextureEntries = nullptr;
    m_pEnteredRooms = nullptr;
    m_pEnteredGeoms = nullptr;
    m_pEnteredLights = nullptr;
    m_pCameraEntries = nullptr;
    m_pRoomEntries = nullptr;
    m_pGeomEntries = nullptr;
    m_pLightEntries = nullptr;
    // The cameras stay listed and lose only their entries, which went with the array.
    // EnterMissingCameraEntries can give them new ones once the tables are back.
    for (int i = 0; i < m_iViewCameras; ++i)
        m_apCameraEntries[i] = nullptr;
    m_pMainCamera = nullptr;
    m_pCurrentCamera = nullptr;
}

ZOldDrawResource* ZOldViewBase::GetViewEntry(uint32_t id) const
{
    return m_ppViewTable ? m_ppViewTable[id & kIdMask] : nullptr;
}

void ZOldViewBase::InvalidateId(uint32_t id)
{
    if (m_ppViewTable)
        m_ppViewTable[id & kIdMask] = nullptr;
}

int32_t ZOldViewBase::EnteredRooms() const
{
    return m_pEnteredRooms ? m_pEnteredRooms->Count() : 0;
}

int32_t ZOldViewBase::EnteredGeoms() const
{
    return m_pEnteredGeoms ? m_pEnteredGeoms->Count() : 0;
}

int32_t ZOldViewBase::EnteredLights() const
{
    return m_pEnteredLights ? m_pEnteredLights->Count() : 0;
}

int32_t ZOldViewBase::HeldEntries() const
{
    return HeldCameraEntries() + (m_pRoomEntries ? m_pRoomEntries->Count() : 0) + (m_pGeomEntries ? m_pGeomEntries->Count() : 0) +
           (m_pLightEntries ? m_pLightEntries->Count() : 0) + HeldPrimEntries() + HeldPrimInstanceEntries() +
           HeldTextureEntries();
}

// Relies on a draw id naming the same object in the table of every view. Id 0 means no id and
// counts as unused, and an entry that exists but is out of use does not count either.
bool ZOldViewBase::OtherViewUses(uint32_t id) const
{
    if (!m_pDrawBase || !id)
        return false;
    for (uint32_t i = 0; i < m_pDrawBase->ViewCount(); ++i) {
        auto* view = static_cast<ZOldViewBase*>(m_pDrawBase->GetViewByIndex(int(i)));
        if (view == this || !view)
            continue;
        const ZOldDrawResource* entry = view->GetViewEntry(id);
        if (entry && entry->InUse())
            return true;
    }
    return false;
}

// Finds the table place of an entry by way of the object it stands for, and returns 0 if the table
// does not hold it. The switch gets the owner or, for prims and textures, tries their own id field
// at once.
uint32_t ZOldViewBase::ViewEntryId(const ZOldDrawResource* entry) const
{
    if (!m_ppViewTable)
        return 0;
    const ZBaseGeom* owner = nullptr;
    switch (entry->m_nKind) {
    case eDrawKindCamera:
        if (const ZCameraDrawEntry* d = ZCameraViewEntry::FromHeader(const_cast<ZOldDrawResource*>(entry))->m_pDrawEntry)
            owner = d->m_pCamera ? d->m_pCamera->m_pBaseGeom : nullptr;
        break;
    case eDrawKindRoom:
        if (const ZRoomDrawEntry* d = static_cast<const ZRoomViewEntry*>(entry)->m_pDrawEntry)
            owner = d->m_pRoom ? d->m_pRoom->m_pBaseGeom : nullptr;
        break;
    case eDrawKindGeom:
        if (const ZGeomDrawEntry* d = static_cast<const ZGeomViewEntry*>(entry)->m_pDrawEntry)
            owner = d->m_pGeom;
        break;
    case eDrawKindLight:
        if (const ZLightDrawEntry* d = static_cast<const ZLightViewEntry*>(entry)->m_pDrawEntry)
            owner = d->m_pLight;
        break;
    case eDrawKindPrimInstance:
        // Returning here also spares instances the scan of the whole table at the end.
        return 0;   // instances have no draw id
    case eDrawKindPrim:
        if (const ZPrimDrawEntry* d = static_cast<const ZPrimViewEntry*>(entry)->m_pDrawEntry; d && d->m_pPrim) {
            const uint32_t id = PrimDrawIdField(d->m_pPrim) & kIdMask;
            if (id && m_ppViewTable[id] == entry)
                return id;
        }
        break;
    case eDrawKindTexture:
        if (const ZTextureDrawEntry* d = static_cast<const ZTextureViewEntry*>(entry)->m_pDrawEntry;
            d && d->m_pTexture) {
            const uint32_t id = d->m_pTexture->m_nDrawId & kIdMask;
            if (id && m_ppViewTable[id] == entry)
                return id;
        }
        break;
    default:
        break;
    }
    // The owner's id is trusted only if the table place really holds this entry, since the id may
    // have been dropped or given anew. If the owner now says 40 but the entry sits at 12, the test
    // fails and the scan below returns 12.
    if (owner && owner->m_nDrawId && m_ppViewTable[owner->m_nDrawId & kIdMask] == entry)
        return owner->m_nDrawId & kIdMask;
    // The owner has gone or names another entry now: the table may still hold this one.
    for (uint32_t id = 1; id < kViewTableSlots; ++id) {
        if (m_ppViewTable[id] == entry)
            return id;
    }
    return 0;
}

void ZOldViewBase::Leave(ZOldDrawResource* entry)
{
    if (m_pDrawBase)
        m_pDrawBase->Leave(entry);
}

ZRoomViewEntry* ZOldViewBase::OnRoomNotify(ZROOM* room, ZCameraViewEntry* camera)
{
    if (!m_ppViewTable || !m_pRoomEntries || !room || !room->m_pBaseGeom)
        return nullptr;
    ZRoomDrawEntry* draw = m_pDrawBase->OnRoomNotify(room);
    if (!draw)
        return nullptr;
    // Read after the draw base has been notified, because a room seen for the first time may have
    // no id before that.
    const uint32_t id = room->m_pBaseGeom->m_nDrawId & kIdMask;
    ZOldDrawResource* slot = m_ppViewTable[id];
    if (slot && slot->m_nKind != eDrawKindRoom)
        ZFatalTrap("render view %u: draw id %u names a %s entry, not a room", m_lIndex, id, DrawKindName(slot->m_nKind));
    auto* entry = static_cast<ZRoomViewEntry*>(slot);
    if (!entry) {
        entry = m_pRoomEntries->AddEntry();
        if (!entry) {
            // Without a view entry this view cannot hold the room, so the draw entry is let go
            // unless another view has it in use.
            if (!OtherViewUses(id))
                m_pDrawBase->Leave(draw);
            return nullptr;
        }
        entry->m_pDrawEntry = draw;
        entry->m_pCamera = camera;
        m_ppViewTable[id] = entry;
        RoomCreate(entry);
    }
    if (!entry->InUse()) {
        if (!draw->InUse())
            m_pDrawBase->Enter(draw);
        m_pDrawBase->Enter(entry);
        // RoomLeave undoes both enters. The entry stays in the table out of use, so the next
        // notify for this room tries again.
        if (!m_pEnteredRooms->Add(entry)) {
            RoomLeave(entry);
            return nullptr;
        }
    }
    entry->m_iVisitFrame = FrameNumber();
    return entry;
}

void ZOldViewBase::RoomLeave(ZRoomViewEntry* entry)
{
    Leave(entry);
    ZRoomDrawEntry* draw = entry->m_pDrawEntry;
    // The shared entry is kept while another view has the same id in use. OtherViewUses skips this
    // view, so the entry's own state does not affect the answer.
    if (draw && draw->InUse() && !OtherViewUses(ViewEntryId(entry)))
        m_pDrawBase->Leave(draw);
}

ZGeomViewEntry* ZOldViewBase::OnGeomNotify(ZCameraViewEntry* camera, ZBaseGeom* geom, bool flag)
{
    if (!m_ppViewTable || !m_pGeomEntries || !geom)
        return nullptr;
    // A geom without a draw id has no entry yet; looking up place 0 for it would be wrong, as 0
    // stands for no id.
    ZOldDrawResource* slot = geom->m_nDrawId ? m_ppViewTable[geom->m_nDrawId & kIdMask] : nullptr;
    if (slot && slot->m_nKind != eDrawKindGeom)
        ZFatalTrap("render view %u: draw id %u names a %s entry, not a geom", m_lIndex, unsigned(geom->m_nDrawId),
                   DrawKindName(slot->m_nKind));
    auto* entry = static_cast<ZGeomViewEntry*>(slot);
    if (entry) {
        // The view entry can outlast the use of its draw entry, so a geom that comes back puts the
        // draw entry in use again.
        if (entry->m_pDrawEntry && !entry->m_pDrawEntry->InUse())
            m_pDrawBase->GeomEnter(entry->m_pDrawEntry);
        if (m_bLevelEye)
            SetLevelMasks(entry);
    } else {
        entry = m_pGeomEntries->AddEntry();
        if (!entry)
            return nullptr;
        ZGeomDrawEntry* draw = m_pDrawBase->OnGeomNotify(geom);
        if (!draw) {
            // The new entry is not in the table yet, so returning its slot is all there is to
            // undo.
            m_pGeomEntries->RemoveEntry(entry);
            return nullptr;
        }
        entry->m_pCamera = camera;
        entry->m_pDrawEntry = draw;
        if (draw->m_nFlags & kDrawFlagDrawBufferControl)
            entry->m_nFlags |= kViewFlagBufferControl;
        if (flag)
            entry->m_nFlags |= kViewFlagForList;
        entry->m_nSortPriority = uint8_t(geom->m_pGeom ? geom->m_pGeom->GetSortPriority() : 7);
        // The id is read again here because OnGeomNotify may just have given the geom one; the
        // lookup above could have seen 0.
        m_ppViewTable[geom->m_nDrawId & kIdMask] = entry;
        // Set before SetLevelMasks, which may then replace it. Without a level eye the entry keeps
        // all levels, and the current level below starts out equal to the wanted one.
        entry->m_nWantedLod = kAllLevels;
        SceneryLODForget(entry);   // a slot of an entry freed earlier at this address
        if (m_bLevelEye)
            SetLevelMasks(entry);
        entry->m_nLod = entry->m_nWantedLod;
        // The instances are made before GeomEnter runs further down, since that walks the instance
        // chain and enters what it finds.
        AllocatePrimInstances(entry);
    }
    entry->m_iCollectFrame = FrameNumber();
    if (!entry->InUse())
        GeomEnter(entry);
    // GeomEnter may have failed and left the entry out of use, so that is tested again before it
    // is listed. Mirror lists are considered only while the main list is being filled.
    if (ZOldDrawIdList* list = FillList(); list && entry->InUse()) {
        list->Enter(entry);
        if (list == m_pMainList)
            EnterMirrorList(entry);
    }
    return entry;
}

void ZOldViewBase::GeomEnter(ZGeomViewEntry* entry)
{
    m_pDrawBase->Enter(entry);
    // On failure the entry leaves again before m_nViews is raised, so the count covers only views
    // that really hold the geom.
    if (!m_pEnteredGeoms->Add(entry)) {
        Leave(entry);
        return;
    }
    entry->m_nEntryFlags &= uint8_t(~kGeomViewEntered);
    if (ZGeomDrawEntry* draw = entry->m_pDrawEntry) {
        // Counts the views holding the draw entry. GeomLeave lowers it again, so the two calls
        // must stay paired.
        ++draw->m_nViews;
        if (!draw->InUse())
            m_pDrawBase->GeomEnter(draw);
    }
    for (auto* instance = entry->m_pFirstInstance; instance; instance = static_cast<ZPrimInstViewEntry*>(instance->m_pNext)) {
        if (!instance->InUse())
            PrimInstanceEnter(instance);
    }
}

void ZOldViewBase::GeomLeave(ZGeomViewEntry* entry)
{
    // The flag is cleared first, so the mirror work is done once per entry. A draw entry with a
    // mirror number shares a group with others, and the group goes only when it is no longer valid
    // without this entry; with number 0 the list belongs to this entry alone and is removed
    // outright.
    if (entry->m_nEntryFlags & kGeomViewMirror) {
        entry->m_nEntryFlags &= uint8_t(~kGeomViewMirror);
        const uint8_t mirror = entry->m_pDrawEntry ? entry->m_pDrawEntry->m_nMirror : 0;
        if (mirror) {
            if (ZOldDrawIdListMirrorGroup* group = FindDrawIdListMirrorGroup(mirror)) {
                group->RemoveViewEntry(entry);
                if (!group->Valid())
                    RemoveDrawIdList(group);
            }
        } else {
            RemoveDrawIdList(FindDrawIdList(static_cast<const ZOldDrawResource*>(entry)));
        }
    }
    Leave(entry);
    // Counted, not looked up in the other views by id: a geom removed while entered has lost its
    // id, and the first view to let go would take the entry from the views still holding it.
    ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    // With two views the first leave lowers the count from 2 to 1 and stops there; the second
    // reaches 0 and takes the draw entry out of use. Testing the count before lowering it keeps it
    // from wrapping below 0.
    if (draw && draw->m_nViews && --draw->m_nViews == 0 && draw->InUse())
        m_pDrawBase->GeomLeave(draw);
    for (auto* instance = entry->m_pFirstInstance; instance; instance = static_cast<ZPrimInstViewEntry*>(instance->m_pNext)) {
        if (instance->InUse())
            PrimInstanceLeave(instance);
    }
}

ZOldDrawResource* ZOldViewBase::OnLightNotify(ZBaseGeom* light)
{
    if (!m_ppViewTable || !m_pLightEntries || !light)
        return nullptr;
    ZOldDrawResource* slot = light->m_nDrawId ? m_ppViewTable[light->m_nDrawId & kIdMask] : nullptr;
    if (slot && slot->m_nKind != eDrawKindLight)
        ZFatalTrap("render view %u: draw id %u names a %s entry, not a light", m_lIndex, unsigned(light->m_nDrawId),
                   DrawKindName(slot->m_nKind));
    auto* entry = static_cast<ZLightViewEntry*>(slot);
    if (!entry) {
        entry = m_pLightEntries->AddEntry();
        if (!entry)
            return nullptr;
        ZLightDrawEntry* draw = m_pDrawBase->OnLightNotify(light);
        if (!draw) {
            // Nothing refers to the new entry yet, so it can go straight back to its array.
            m_pLightEntries->RemoveEntry(entry);
            return nullptr;
        }
        entry->m_pDrawEntry = draw;
        m_ppViewTable[light->m_nDrawId & kIdMask] = entry;
    }
    entry->m_iVisitFrame = FrameNumber();
    // An entry that left earlier but was not freed is entered again here, so a returning light
    // needs no new slot.
    if (!entry->InUse())
        LightEnter(entry);
    return entry;
}

void ZOldViewBase::LightEnter(ZLightViewEntry* entry)
{
    m_pDrawBase->Enter(entry);
    // As with geoms, a failed add leaves again before the view count is raised, and the entry
    // remains in the table for a later try.
    if (!m_pEnteredLights->Add(entry)) {
        Leave(entry);
        return;
    }
    if (ZLightDrawEntry* draw = entry->m_pDrawEntry) {
        ++draw->m_nViews;
        if (!draw->InUse())
            m_pDrawBase->LightEnter(draw);
    }
}

void ZOldViewBase::LightLeave(ZLightViewEntry* entry)
{
    Leave(entry);
    ZLightDrawEntry* draw = entry->m_pDrawEntry;
    // Counted like the geoms: the draw entry leaves when the last view holding it lets go.
    if (draw && draw->m_nViews && --draw->m_nViews == 0 && draw->InUse())
        m_pDrawBase->LightLeave(draw);
}

void ZOldViewBase::Free(ZOldDrawResource* entry)
{
    // Looked up while the entry still has its link to the draw entry, then cleared from the table
    // so that no later lookup returns a slot that has been handed back.
    const uint32_t id = ViewEntryId(entry);
    if (id)
        m_ppViewTable[id] = nullptr;
    switch (entry->m_nKind) {
    case eDrawKindCamera: {
        ZCameraViewEntry* camera = ZCameraViewEntry::FromHeader(entry);
        // A listed camera entry is still reachable through m_apCameraEntries, so freeing it would
        // leave a dangling pointer there. RemoveCamera has to take it off the list first.
        for (int i = 0; i < m_iViewCameras; ++i) {
            if (m_apCameraEntries[i] == camera)
                ZFatalTrap("render view %u: freeing the camera entry of a listed camera", m_lIndex);
        }
        camera->~ZCameraViewEntry();
        m_pCameraEntries->RemoveEntry(reinterpret_cast<SCameraViewEntrySlot*>(camera));
        return;
    }
    case eDrawKindRoom:
        // The id is passed along because the table place is already empty, and ViewEntryId could
        // no longer find it.
        RoomFree(static_cast<ZRoomViewEntry*>(entry), id);
        m_pRoomEntries->RemoveEntry(static_cast<ZRoomViewEntry*>(entry));
        return;
    case eDrawKindGeom: {
        auto* geom = static_cast<ZGeomViewEntry*>(entry);
        // Must come before the slot is returned, or the id lists would keep pointing at it.
        RemoveGeomFromIdLists(geom);
        for (auto* instance = geom->m_pFirstInstance; instance; instance = static_cast<ZPrimInstViewEntry*>(instance->m_pNext)) {
            // The instances are freed on their own, possibly after this geom. With a null owner
            // their own case skips the unlinking, which would otherwise walk a freed entry; for
            // the same reason the view bit is cleared here.
            instance->m_pOwner = nullptr;
            if (instance->m_pDrawEntry)
                instance->m_pDrawEntry->m_lViewMask &= ~ViewBit();
        }
        SceneryLODForget(geom);
        m_pGeomEntries->RemoveEntry(geom);
        return;
    }
    case eDrawKindPrimInstance: {
        auto* instance = static_cast<ZPrimInstViewEntry*>(entry);
        if (ZGeomViewEntry* owner = instance->m_pOwner) {
            // Still listed by a geom entry that stays: unlinked.
            for (void** link = reinterpret_cast<void**>(&owner->m_pFirstInstance); *link;
                 link = &static_cast<ZPrimInstViewEntry*>(*link)->m_pNext) {
                // The link is the address of the pointer that leads to the instance, either the
                // owner's first pointer or the previous instance's next. One assignment therefore
                // unlinks the head and later instances alike.
                if (*link == instance) {
                    *link = instance->m_pNext;
                    break;
                }
            }
            if (instance->m_pDrawEntry)
                instance->m_pDrawEntry->m_lViewMask &= ~ViewBit();
        }
        // The matrix is released while the instance is still intact, before its slot is handed
        // back.
        if (instance->m_nFlags & kViewFlagExtended)
            ReleaseExtendedMatrix(instance);
        m_pPrimInstEntries->RemoveEntry(instance);
        return;
    }
    case eDrawKindPrim:
        m_pPrimEntries->RemoveEntry(static_cast<ZPrimViewEntry*>(entry));
        return;
    case eDrawKindTexture:
        m_pTextureEntries->RemoveEntry(static_cast<ZTextureViewEntry*>(entry));
        return;
    case eDrawKindLight:
        m_pLightEntries->RemoveEntry(static_cast<ZLightViewEntry*>(entry));
        return;
    default:
        // No array is known to own an entry of another kind, so there is nowhere to return it.
        ZFatalTrap("render view %u: freeing a view entry of kind %u", m_lIndex, unsigned(entry->m_nKind));
    }
}
