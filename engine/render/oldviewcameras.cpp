// The view's cameras: the ordered camera list with a camera entry beside each camera, the
// camera entries' enter and leave, their list positions and the main camera entry.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

#include <new>

// Keeps the view's cameras in three parallel arrays (camera, camera entry, sort key) that move
// together on insert and remove. A camera may be listed with a null entry, either because the view
// was not initialised yet or because no entry could be made; EnterMissingCameraEntries fills the
// gap later. Entries are found or made by CameraEntryFor, put in use by CameraEnter and taken out
// by CameraLeave. After a change of order RenumberCameras writes the positions that
// FindMainCameraEntry and the resident entries rely on.
void ZOldViewBase::AddCamera(ZCAMERA* camera)
{
    if (m_iViewCameras >= kMaxCameras)
        ZFatalTrap("render view %u: a 17th camera (%s)", m_lIndex, camera ? camera->GetName() : "none");
    const int32_t key = camera ? -camera->m_lCameraListPrio : 0;
    if (!m_bInitialised) {
        // Waits for the view's tables: the first frame pass gives it its entry.
        InsertCamera(camera, nullptr, key);
        return;
    }
    if (IDraw* draw = IDraw::Instance())
        draw->Invalidate();
    ZCameraViewEntry* entry = CameraEntryFor(camera);
    if (entry)
        CameraEnter(camera, entry);
    else
        InsertCamera(camera, nullptr, key);
    RenumberCameras();
}

// The key is stored as given, not derived from the camera's priority as in AddCamera, and the
// entry stays null until EnterMissingCameraEntries runs.
void ZOldViewBase::RestoreCamera(ZCAMERA* camera, int32_t key)
{
    InsertCamera(camera, nullptr, key);
}

void ZOldViewBase::InsertCamera(ZCAMERA* camera, ZCameraViewEntry* entry, int32_t key)
{
    if (m_iViewCameras >= kMaxCameras)
        ZFatalTrap("render view %u: a 17th camera", m_lIndex);
    int at = 0;
    // Keys run from high to low, and since a key is the negated priority, the lowest priority
    // number comes first. Equal keys are passed over, so a newcomer lands behind its equals. With
    // keys 0, -5, -5, a camera of priority 3 has key -3: it passes 0, stops at the first -5 and
    // takes index 1.
    while (at < m_iViewCameras && m_aiViewCameraKeys[at] >= key)
        ++at;
    for (int i = m_iViewCameras; i > at; --i) {
        m_apViewCameras[i] = m_apViewCameras[i - 1];
        m_apCameraEntries[i] = m_apCameraEntries[i - 1];
        m_aiViewCameraKeys[i] = m_aiViewCameraKeys[i - 1];
    }
    m_apViewCameras[at] = camera;
    m_apCameraEntries[at] = entry;
    m_aiViewCameraKeys[at] = key;
    ++m_iViewCameras;
}

void ZOldViewBase::RemoveCamera(ZCAMERA* camera)
{
    if (IDraw* draw = IDraw::Instance())
        draw->Invalidate();
    for (int i = 0; i < m_iViewCameras; ++i) {
        if (m_apViewCameras[i] != camera)
            continue;
        // The entry leaves before the shift below overwrites its place in the array. It is not
        // freed here: its slot goes back in Free, which traps if the entry is still listed.
        if (ZCameraViewEntry* entry = m_apCameraEntries[i])
            CameraLeave(entry);
        for (int j = i + 1; j < m_iViewCameras; ++j) {
            m_apViewCameras[j - 1] = m_apViewCameras[j];
            m_apCameraEntries[j - 1] = m_apCameraEntries[j];
            m_aiViewCameraKeys[j - 1] = m_aiViewCameraKeys[j];
        }
        --m_iViewCameras;
        m_apViewCameras[m_iViewCameras] = nullptr;
        m_apCameraEntries[m_iViewCameras] = nullptr;
        RenumberCameras();
        return;
    }
}

bool ZOldViewBase::IsCameraInView(ZGEOM* camera)
{
    for (int i = 0; i < m_iViewCameras; ++i) {
        if (static_cast<ZGEOM*>(m_apViewCameras[i]) == camera)
            return true;
    }
    return false;
}

ZCameraViewEntry* ZOldViewBase::NewCameraEntry(SCameraViewEntrySlot* slot)
{
    // The entry is built in place inside a raw slot of the array, so a slot smaller than the entry
    // would let construction run into the next one.
    static_assert(sizeof(ZCameraViewEntry) <= sizeof(SCameraViewEntrySlot));
    return ::new (static_cast<void*>(slot)) ZCameraViewEntry();
}

ZCameraViewEntry* ZOldViewBase::CameraEntryFor(ZCAMERA* camera)
{
    if (!camera || !camera->m_pBaseGeom || !m_ppViewTable || !m_pCameraEntries || !m_pDrawBase ||
        !m_pDrawBase->m_pCameras)
        return nullptr;
    uint16_t& idField = camera->m_pBaseGeom->m_nDrawId;
    // Zero after masking means the camera has no draw id yet, and one is made further down.
    uint32_t id = idField & (kViewTableSlots - 1);
    ZCameraDrawEntry* draw = nullptr;
    if (id) {
        // An entry that left but has not been freed is still in the table, so a camera added again
        // gets its old entry back.
        ZOldDrawResource* mine = m_ppViewTable[id];
        if (mine && mine->m_nKind == eDrawKindCamera)
            return ZCameraViewEntry::FromHeader(mine);
        ZOldDrawResource* known = m_pDrawBase->GetDrawIdEntry(id);
        // The id is accepted only if this view's place is empty and the draw base knows the id as
        // this very camera. Otherwise the table write below would replace another object's entry.
        if (mine || !known || known->m_nKind != eDrawKindCamera ||
            static_cast<ZCameraDrawEntry*>(known)->m_pCamera != camera) {
            SDL_Log("render view %u: camera %s has draw id %u of another entry; it gets no camera entry", m_lIndex,
                    camera->GetName(), id);
            return nullptr;
        }
        draw = static_cast<ZCameraDrawEntry*>(known);
    }
    SCameraViewEntrySlot* slot = m_pCameraEntries->AddEntry();
    if (!slot)
        return nullptr;
    ZCameraViewEntry* entry = NewCameraEntry(slot);
    if (!draw) {
        draw = m_pDrawBase->m_pCameras->AddEntry();
        if (!draw) {
            // The entry was built with placement new, so its destructor is called by hand before
            // the slot is returned.
            entry->~ZCameraViewEntry();
            m_pCameraEntries->RemoveEntry(slot);
            return nullptr;
        }
        draw->m_pCamera = camera;
        id = m_pDrawBase->NewDrawId(draw);
        // Writing the id into the base geom lets another view's call find the same draw entry
        // instead of making a second one.
        idField = uint16_t(id);
    }
    entry->m_pDrawEntry = draw;
    // The table holds the address of the header, not of the camera entry, which is why readers go
    // back through FromHeader.
    m_ppViewTable[id] = &entry->m_Header;
    return entry;
}

void ZOldViewBase::CameraEnter(ZCAMERA* camera, ZCameraViewEntry* entry)
{
    for (int i = 0; i < m_iViewCameras; ++i) {
        if (m_apCameraEntries[i] == entry || m_apViewCameras[i] == camera)
            ZFatalTrap("render view %u: camera %s entered twice", m_lIndex, camera ? camera->GetName() : "none");
    }
    if (m_iViewCameras >= kMaxCameras)
        ZFatalTrap("render view %u: a 17th camera (%s)", m_lIndex, camera ? camera->GetName() : "none");
    // The draw entry is shared between views, so it may already be in use through another one; the
    // header belongs to this view alone.
    if (!entry->m_pDrawEntry->InUse())
        m_pDrawBase->CameraEnter(entry->m_pDrawEntry);
    if (!entry->m_Header.InUse())
        m_pDrawBase->Enter(&entry->m_Header);
    InsertCamera(camera, entry, camera ? -camera->m_lCameraListPrio : 0);
    RenumberCameras();
}

void ZOldViewBase::CameraLeave(ZCameraViewEntry* entry)
{
    if (entry == m_pMainCamera)
        m_pMainCamera = nullptr;
    // The resident entries reach this camera entry through m_ResidentGeom, so they go first.
    // Clearing m_bResidentMade makes the next RefreshAlwaysDraw build them again.
    if (entry == m_ResidentGeom.m_pCamera) {
        // The resident entries are made again for the next main camera before they draw.
        RemoveAlwaysDraw();
        m_ResidentGeom.m_pCamera = nullptr;
        m_pResidentCamera = nullptr;
        m_bResidentMade = false;
    }
    if (!entry->m_Header.InUse())
        return;
    Leave(&entry->m_Header);
    // Position 0 marks an entry that is not listed, and FindMainCameraEntry skips it.
    entry->m_nListPosition = 0;
    ZCameraDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw || !draw->InUse())
        return;
    // The draw entry is shared by the views that have the camera; its draw id may be gone
    // already (the camera left the render core), so the views' lists are asked.
    for (uint32_t v = 0; v < m_pDrawBase->ViewCount(); ++v) {
        auto* view = static_cast<ZOldViewBase*>(m_pDrawBase->GetViewByIndex(int(v)));
        if (!view || view == this)
            continue;
        for (int i = 0; i < view->m_iViewCameras; ++i) {
            const ZCameraViewEntry* other = view->m_apCameraEntries[i];
            if (other && other->m_pDrawEntry == draw && other->m_Header.InUse())
                return;
        }
    }
    m_pDrawBase->CameraLeave(draw);
}

// Entries are put in place at the index the camera already has, without InsertCamera, so the order
// does not change. A camera that still gets no entry keeps its null and is tried again on the next
// call.
void ZOldViewBase::EnterMissingCameraEntries()
{
    bool changed = false;
    for (int i = 0; i < m_iViewCameras; ++i) {
        if (m_apCameraEntries[i] || !m_apViewCameras[i])
            continue;
        ZCameraViewEntry* entry = CameraEntryFor(m_apViewCameras[i]);
        if (!entry)
            continue;
        if (!entry->m_pDrawEntry->InUse())
            m_pDrawBase->CameraEnter(entry->m_pDrawEntry);
        if (!entry->m_Header.InUse())
            m_pDrawBase->Enter(&entry->m_Header);
        m_apCameraEntries[i] = entry;
        changed = true;
    }
    if (changed)
        RenumberCameras();
}

void ZOldViewBase::RenumberCameras()
{
    for (int i = 0; i < m_iViewCameras; ++i) {
        // Positions start at 1, and a camera without an entry still uses up its number: if the
        // first camera has none, the second gets position 2.
        if (m_apCameraEntries[i])
            m_apCameraEntries[i]->m_nListPosition = uint8_t(i + 1);
    }
}

ZCameraViewEntry* ZOldViewBase::FindMainCameraEntry()
{
    // Reset first, so that the result is null when no listed camera qualifies; otherwise the first
    // match in list order wins.
    m_pMainCamera = nullptr;
    for (int i = 0; i < m_iViewCameras && !m_pMainCamera; ++i) {
        ZCameraViewEntry* entry = m_apCameraEntries[i];
        ZCAMERA* camera = m_apViewCameras[i];
        if (entry && camera && entry->m_nListPosition != 0 && camera->IsActive() &&
            (camera->m_lFlags & kMainCameraCandidate))
            m_pMainCamera = entry;
    }
    return m_pMainCamera;
}

void ZOldViewBase::InitializeGlobalResources()
{
    // The main camera must be known before the resident entries are made, as they copy its entry
    // and list position. The check that follows accepts equal keys but traps on a falling one.
    FindMainCameraEntry();
    MakeResidentEntries();
    const ZOldDrawSortList<4096>& sorted = m_SortList;
    for (uint32_t i = 1; i < sorted.m_lCount; ++i) {
        if (sorted.m_aEntries[i].m_lKey < sorted.m_aEntries[i - 1].m_lKey)
            ZFatalTrap("render view %u: sort entry %u (key %08x) below its predecessor (%08x)", m_lIndex, i,
                       sorted.m_aEntries[i].m_lKey, sorted.m_aEntries[i - 1].m_lKey);
    }
}

int32_t ZOldViewBase::HeldCameraEntries() const
{
    return m_pCameraEntries ? m_pCameraEntries->Count() : 0;
}
