// The view's frame: the visibility pass over its active cameras, and the update that lets go
// of what the pass did not reach this frame.
#include "engine/render/oldview.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawentries.h"
#include "engine/render/postfilter.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

namespace {

// Without a system interface the number stays 0, and stamps are then compared with 0.
int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

}  // namespace

void ZOldViewBase::GetVisible()
{
    if (m_pMainList)
        m_pMainList->FrameUpdate();
    EnterMissingCameraEntries();
    FindMainCameraEntry();
    RefreshAlwaysDraw();
    // Cameras and their entries share an index, so m_apCameraEntries[i] belongs to
    // m_apViewCameras[i].
    for (int i = 0; i < m_iViewCameras; ++i) {
        ZCAMERA* camera = m_apViewCameras[i];
        if (!camera || !camera->IsActive())
            continue;
        camera->ViewUpdateBegin();
        m_pCurrentCamera = m_apCameraEntries[i];
        BeginCamera();
        UpdateCamera(camera);
        // Cleared before EndCamera, so m_pCurrentCamera is set only during BeginCamera and
        // UpdateCamera.
        m_pCurrentCamera = nullptr;
        EndCamera();
        camera->ViewUpdateEnd();
    }
    if (!m_pEnteredRooms)
        return;
    const int32_t frame = FrameNumber();
    // Swept once after all cameras, since a room reached by any one of them carries this frame's
    // stamp and must stay.
    for (auto it = m_pEnteredRooms->begin(); it;) {
        ZRoomViewEntry* entry = ZOldDrawList<ZRoomViewEntry*>::Item(it);
        if (entry->m_iVisitFrame == frame) {
            ++it;
            continue;
        }
        RoomLeave(entry);
        m_pEnteredRooms->Remove(it);
    }
}

// Lets geoms that control a draw buffer fill it. It considers geoms in use and collected this
// frame, and records in kViewFlagFilledBuffer whether each one's latest call filled anything.
void ZOldViewBase::DrawBufferViewUpdates(ZCameraSpace* space)
{
    if (!m_pEnteredGeoms)
        return;
    const int32_t frame = FrameNumber();
    for (auto it = m_pEnteredGeoms->begin(); it; ++it) {
        ZGeomViewEntry* entry = ZOldDrawList<ZGeomViewEntry*>::Item(it);
        if (!entry || !entry->InUse() || entry->m_iCollectFrame != frame || !(entry->m_nFlags & kViewFlagBufferControl))
            continue;
        ZBaseGeom* record = entry->m_pDrawEntry ? entry->m_pDrawEntry->m_pGeom : nullptr;
        ZGEOM* geom = record ? record->m_pGeom : nullptr;
        if (!geom)
            continue;
        // Set before the call because instances requested during it take this entry as their
        // owner.
        m_DrawBuffer.m_pGeomEntry = entry;
        if (geom->DrawBufferViewUpdate(&m_DrawBuffer, space))
            entry->m_nFlags |= kViewFlagFilledBuffer;
        else
            entry->m_nFlags &= uint8_t(~kViewFlagFilledBuffer);
    }
    // Requests made outside this loop must not be credited to the last geom visited.
    m_DrawBuffer.m_pGeomEntry = nullptr;
}

// The order matters. Levels come first so that collected geoms have their new instances, unreached
// geoms and lights leave next, and mirror lists are repaired before the lists are walked. Hiding
// follows EnterDrawIdLists, which would otherwise set main list bits again, and the merge comes
// last to take in everything the earlier steps put into the collections.
void ZOldViewBase::Update()
{
    const int32_t frame = FrameNumber();
    UpdateLevels();
    if (m_pEnteredGeoms) {
        for (auto it = m_pEnteredGeoms->begin(); it;) {
            ZGeomViewEntry* entry = ZOldDrawList<ZGeomViewEntry*>::Item(it);
            if (entry->m_iCollectFrame == frame) {
                ++it;
                continue;
            }
            GeomLeave(entry);
            m_pEnteredGeoms->Remove(it);
        }
    }
    if (m_pEnteredLights) {
        for (auto it = m_pEnteredLights->begin(); it;) {
            ZLightViewEntry* entry = ZOldDrawList<ZLightViewEntry*>::Item(it);
            const ZLightDrawEntry* draw = entry->m_pDrawEntry;
            // A light nobody reached still stays while its draw entry has users.
            if (entry->m_iVisitFrame == frame || (draw && draw->m_nUsers != 0)) {
                ++it;
                continue;
            }
            LightLeave(entry);
            m_pEnteredLights->Remove(it);
        }
    }
    UpdateExtendedInstances();
    RebuildMirrorLists();
    EnterDrawIdLists();
    ApplyHiddenPrims();
    MergeSortCollections();
}

void ZOldViewBase::UpdateDynamic()
{
    if (ZPostFilter* filter = GetPostfilter())
        filter->UpdateDynamic();
}
