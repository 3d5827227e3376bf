// Draw ids and the life cycle of draw entries: enter, leave, the release ring and its cleanup.
#include "engine/render/drawbase.h"

#include "engine/foundation/allocindex.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/oldview.h"
#include "engine/render/texturebase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

namespace {

int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

uint64_t TimeStamp()
{
    return g_pSysInterface ? g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) : 0;
}

uint16_t* GeomDrawId(ZGEOM* geom)
{
    return geom && geom->m_pBaseGeom ? &geom->m_pBaseGeom->m_nDrawId : nullptr;
}

}  // namespace

// Finds the 16-bit field in the owner that holds the entry's draw id. Cameras and rooms keep it in
// their base geom, the other handled kinds in the object itself. The result is null for a prim
// instance, an unknown kind or an entry whose owner pointer is null, so callers test it before
// reading.
uint16_t* ZOldDrawBase::OwnerDrawIdField(ZOldDrawResource* entry)
{
    switch (entry->m_nKind) {
    case eDrawKindCamera:
        return GeomDrawId(static_cast<ZCameraDrawEntry*>(entry)->m_pCamera);
    case eDrawKindRoom:
        return GeomDrawId(static_cast<ZRoomDrawEntry*>(entry)->m_pRoom);
    case eDrawKindGeom: {
        ZBaseGeom* geom = static_cast<ZGeomDrawEntry*>(entry)->m_pGeom;
        return geom ? &geom->m_nDrawId : nullptr;
    }
    case eDrawKindLight: {
        ZBaseGeom* light = static_cast<ZLightDrawEntry*>(entry)->m_pLight;
        return light ? &light->m_nDrawId : nullptr;
    }
    case eDrawKindPrim: {
        SPrims* prim = static_cast<ZPrimDrawEntry*>(entry)->m_pPrim;
        return prim ? &PrimDrawIdField(prim) : nullptr;
    }
    case eDrawKindTexture: {
        ZTextureBase* texture = static_cast<ZTextureDrawEntry*>(entry)->m_pTexture;
        return texture ? &texture->m_nDrawId : nullptr;
    }
    default:
        return nullptr;
    }
}

// Ids are allocator indices plus one, because 0 in an owner's field means no id. Index 0 gives id
// 1 and index 4094 gives id 4095; index 4095 would wrap to 0 under the mask and ends in the trap
// below. Storing the id in the owner is left to the caller.
uint32_t ZOldDrawBase::NewDrawId(ZOldDrawResource* entry)
{
    if (!m_ppDrawIds)
        ZFatalTrap("render: draw id for a %s entry without draw memory", DrawKindName(entry->m_nKind));
    const uint32_t id = (m_pDrawIdAlloc->New() + 1) & 0xFFF;
    if (id == 0)
        ZFatalTrap("render: a 4,096th draw id for a %s entry (id 0)", DrawKindName(entry->m_nKind));
    m_ppDrawIds[id] = entry;
    return id;
}

void ZOldDrawBase::FreeDrawId(uint32_t id)
{
    if (id == 0 || id >= kDrawIds || !m_ppDrawIds)
        return;
    m_ppDrawIds[id] = nullptr;
    m_pDrawIdAlloc->Free(id - 1);
}

// The views hear of the id while the table still holds it; only then does it go back to the
// allocator, where a later NewDrawId may hand it out again. The owner's field is not cleared here.
void ZOldDrawBase::InvalidateId(uint32_t id)
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->InvalidateId(id);
    FreeDrawId(id);
}

ZOldDrawResource* ZOldDrawBase::GetDrawIdEntry(uint32_t id)
{
    return m_ppDrawIds && id > 0 && id < kDrawIds ? m_ppDrawIds[id] : nullptr;
}

// Distance from the read to the write position round the ring, holes left by Enter included. With
// write at 3 and read at kRingSize - 2 it gives 5. Equal positions mean an empty ring.
uint32_t ZOldDrawBase::QueuedCount() const
{
    return m_lRingWrite >= m_lRingRead ? m_lRingWrite - m_lRingRead : kRingSize - (m_lRingRead - m_lRingWrite);
}

// An entry waiting for release is taken back by clearing its ring slot. The slot stays behind as a
// hole that Cleanup steps over, since closing it would shift the slot numbers stored in the other
// entries.
void ZOldDrawBase::Enter(ZOldDrawResource* entry)
{
    if (entry->m_nQueueSlot != kDrawNotQueued) {
        m_apRing[entry->m_nQueueSlot % kRingSize] = nullptr;
        entry->m_nQueueSlot = kDrawNotQueued;
    }
    entry->m_nFlags |= kDrawFlagInUse;
    entry->m_iFrame = FrameNumber();
}

void ZOldDrawBase::Leave(ZOldDrawResource* entry)
{
    if (entry->m_nQueueSlot != kDrawNotQueued)
        m_apRing[entry->m_nQueueSlot % kRingSize] = nullptr;   // queued once only
    entry->m_nFlags &= uint8_t(~kDrawFlagInUse);
    entry->m_iFrame = FrameNumber();
    const uint32_t slot = m_lRingWrite;
    m_apRing[slot] = entry;
    m_lRingWrite = (slot + 1) % kRingSize;
    // A write position that catches up with the read position would count as an empty ring, and
    // the queued entries would be lost. The ring therefore holds at most kRingSize - 1 places.
    if (m_lRingWrite == m_lRingRead) {
        const uint16_t* id = OwnerDrawIdField(entry);
        ZFatalTrap("render: release queue full leaving a %s entry (id %u)", DrawKindName(entry->m_nKind),
                   id ? unsigned(*id) : 0u);
    }
    entry->m_nQueueSlot = uint16_t(slot);
    // A budget of 0 sets no time limit. The frame limit stops the cleanup at the first released
    // entry stamped in this frame, so the entry just queued survives the call.
    if (QueuedCount() > kCleanupThreshold)
        Cleanup(0, FrameNumber() - 1);
}

void ZOldDrawBase::Free(ZOldDrawResource* entry)
{
    // Field and id are fetched before the switch, because Remove takes the entry away and its
    // owner pointer with it. The field lies in the owner, so it can still be cleared at the end.
    uint16_t* field = OwnerDrawIdField(entry);
    uint32_t id = field ? *field : 0;
    if (!field && entry->m_nKind != eDrawKindPrimInstance && m_ppDrawIds) {
        // The owner has gone: the table still names the entry.
        for (uint32_t i = 1; i < kDrawIds && !id; ++i)
            id = m_ppDrawIds[i] == entry ? i : 0;
    }
    switch (entry->m_nKind) {
    case eDrawKindCamera:
        m_pCameras->Remove(entry);
        break;
    case eDrawKindRoom:
        RoomFree(static_cast<ZRoomDrawEntry*>(entry));
        m_pRooms->Remove(entry);
        break;
    case eDrawKindGeom:
        GeomFree(static_cast<ZGeomDrawEntry*>(entry));
        m_pGeoms->Remove(entry);
        break;
    case eDrawKindLight:
        m_pLights->Remove(entry);
        break;
    case eDrawKindPrim:
        PrimFree(static_cast<ZPrimDrawEntry*>(entry));
        m_pPrims->Remove(entry);
        break;
    case eDrawKindPrimInstance:
        PrimInstanceFree(static_cast<ZPrimInstDrawEntry*>(entry));
        m_pPrimInstances->Remove(entry);
        // Prim instances carry no draw id, so there is nothing to give back after the switch.
        return;
    case eDrawKindTexture: {
        auto* texture = static_cast<ZTextureDrawEntry*>(entry);
        TextureFree(texture);
        m_ScrollingTextures.RemoveAt(m_ScrollingTextures.Find(texture));
        m_AnimatedTextures.RemoveAt(m_AnimatedTextures.Find(texture));
        m_pTextures->Remove(entry);
        break;
    }
    default:
        ZFatalTrap("render: freeing a draw entry of unknown kind %u (id %u)", unsigned(entry->m_nKind), id);
    }
    if (id) {
        FreeDrawId(id);
        if (field)
            *field = 0;
    }
}

// Works from the oldest queued entry on and stops at the first released one stamped later than
// oldestFrame. A budget counts only once the queue is down to kCleanupThreshold; a longer queue is
// shortened whatever time it takes.
void ZOldDrawBase::Cleanup(uint64_t budget, int32_t oldestFrame)
{
    const uint64_t start = budget ? TimeStamp() : 0;
    for (;;) {
        const uint32_t queued = QueuedCount();
        if (queued == 0)
            return;
        if (budget && queued <= kCleanupThreshold && TimeStamp() - start >= budget)
            return;
        ZOldDrawResource* entry = m_apRing[m_lRingRead];
        if (!entry) {
            m_lRingRead = (m_lRingRead + 1) % kRingSize;
            continue;
        }
        if (!entry->InUse() && entry->m_iFrame > oldestFrame)
            return;   // the queue is in stamp order
        // The place is given up before the entry is freed, as the entry's own slot field cannot be
        // written afterwards.
        m_apRing[m_lRingRead] = nullptr;
        m_lRingRead = (m_lRingRead + 1) % kRingSize;
        entry->m_nQueueSlot = kDrawNotQueued;
        // An entry in use only loses its place in the ring; its next Leave queues it again.
        if (entry->InUse())
            continue;
        // The page's tag tells who frees the entry: 0 is this database, n is the view in index
        // slot n - 1. Tag 3, for example, goes to m_apViewsByIndex[2].
        const uint8_t tag = DrawPageOf(entry)->m_nOwner;
        if (tag == 0) {
            Free(entry);
        } else if (tag <= kMaxViews && m_apViewsByIndex[tag - 1]) {
            static_cast<ZOldViewBase*>(m_apViewsByIndex[tag - 1])->Free(entry);
        } else {
            const uint16_t* id = OwnerDrawIdField(entry);
            ZFatalTrap("render: released %s entry (id %u) belongs to no view (tag %u)", DrawKindName(entry->m_nKind),
                       id ? unsigned(*id) : 0u, unsigned(tag));
        }
    }
}
