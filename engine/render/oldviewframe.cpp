// The view's frame: the visibility pass over its active cameras, and the update that lets go
// of what the pass did not reach this frame.
#include "engine/render/oldview.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/viewentries.h"

namespace {

int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

}  // namespace

void ZOldViewBase::GetVisible()
{
    EnterMissingCameraEntries();
    FindMainCameraEntry();
    for (int i = 0; i < m_iViewCameras; ++i) {
        ZCAMERA* camera = m_apViewCameras[i];
        if (!camera || !camera->IsActive())
            continue;
        camera->ViewUpdateBegin();
        BeginCamera();
        m_pCurrentCamera = m_apCameraEntries[i];
        UpdateCamera(camera);
        m_pCurrentCamera = nullptr;
        EndCamera();
        camera->ViewUpdateEnd();
    }
    if (!m_pEnteredRooms)
        return;
    const int32_t frame = FrameNumber();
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

void ZOldViewBase::Update()
{
    const int32_t frame = FrameNumber();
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
            if (entry->m_iVisitFrame == frame || (draw && draw->m_nUsers != 0)) {
                ++it;
                continue;
            }
            LightLeave(entry);
            m_pEnteredLights->Remove(it);
        }
    }
    EnterMainList();
    MergeSortCollections();
}
