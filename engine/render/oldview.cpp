/*
 * Runs the life of a render view: Init sets up its table and entry stores, Flush makes everything
 * entered leave again, and End gives the memory back. Rooms, geoms, cameras and lights that
 * entered the view are kept in lists, which Flush empties through the matching leave calls. What
 * leaves is queued in the draw database and released by its Cleanup, after which Flush checks that
 * nothing remains. End itself does not flush.
 */
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/drawinfo.h"
#include "engine/render/postfilter.h"
#include "engine/render/roomwalk.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstring>

ZOldViewBase::ZOldViewBase(ZRender* render, ZOldDrawBase* draw, uint32_t index, uint32_t flags)
    : ZRenderViewBase(render, draw, index, flags), m_DrawBuffer(this, render), m_pDrawBase(draw)
{
}

// End returns at once on a view that is not initialised, so the tables are removed here as well.
// On an initialised view RemoveTables thus runs twice and has to allow that.
ZOldViewBase::~ZOldViewBase()
{
    End();
    RemoveTables();
    delete m_pWalk;
}

void ZOldViewBase::Init()
{
    m_bInitialised = 1;
    // A table left from an earlier Init is kept; only End frees it and clears the pointer.
    if (!m_ppViewTable && m_pDrawBase) {
        constexpr int kBytes = int(kViewTableSlots * sizeof(ZOldDrawResource*));
        // Zeroed below because a non-null slot counts as a registered entry, which Flush would
        // report.
        m_ppViewTable = static_cast<ZOldDrawResource**>(m_pDrawBase->Alloc(kBytes, "view table", 0));
        if (m_ppViewTable)
            std::memset(m_ppViewTable, 0, size_t(kBytes));
        else
            SDL_Log("render view %u: no memory for the view table; the view registers nothing", m_lIndex);
    }
    CreateTables();
    // Covers a post filter that was enabled before Init, when EnablePostfilter could only set the
    // flag.
    if (m_bPostfilterEnabled && !m_pPostfilter)
        CreatePostfilter();
}

void ZOldViewBase::End()
{
    if (!m_bInitialised)
        return;
    RemoveTables();
    if (m_ppViewTable && m_pDrawBase)
        m_pDrawBase->Free(m_ppViewTable, int(kViewTableSlots * sizeof(ZOldDrawResource*)));
    m_ppViewTable = nullptr;
    m_bInitialised = 0;
}

void ZOldViewBase::EnablePostfilter()
{
    m_bPostfilterEnabled = 1;
    if (m_bInitialised)
        CreatePostfilter();
}

void ZOldViewBase::RemoveCameras()
{
    // Takes the first camera each time and relies on RemoveCamera to lower the count, without
    // which the loop would not end.
    while (m_iViewCameras > 0)
        RemoveCamera(m_apViewCameras[0]);
    if (IDraw* draw = IDraw::Instance())
        draw->Flush();
}

// The base class fills the record first; the splash counts are then added on top. Without a main
// camera that has a geom, the position stays as the base left it.
void ZOldViewBase::GetDrawInfo(ZOldDrawInfo* info)
{
    ZRenderViewBase::GetDrawInfo(info);
    const ZCameraDrawEntry* camera = m_pMainCamera ? m_pMainCamera->m_pDrawEntry : nullptr;
    if (camera && camera->m_pCamera && camera->m_pCamera->m_pBaseGeom) {
        float matrix[9];
        camera->m_pCamera->m_pBaseGeom->GetRootTM(matrix, info->m_afPosition);
    }
    m_SortList.GetDrawInfo(info);
    info->m_alRainSplashes[0] += m_alRainSplashStats[0];
    info->m_alRainSplashes[1] += m_alRainSplashStats[1];
}

void ZOldViewBase::Flush()
{
    // A flush releases everything queued whatever its stamp: the frame count may have gone back
    // (or the system object gone) since an entry left.
    constexpr int32_t kAnyFrame = INT32_MAX;
    // Its sort lists point at this view's prim instances, which the flush lets go.
    if (ZPostFilter* filter = GetPostfilter())
        filter->Flush();
    FlushExtendedInstances();
    if (m_pEnteredRooms) {
        // The list is read from its start on each pass, since the current node is removed. The
        // leave call comes first because the item is taken from that node.
        for (auto it = m_pEnteredRooms->begin(); it; it = m_pEnteredRooms->begin()) {
            RoomLeave(ZOldDrawList<ZRoomViewEntry*>::Item(it));
            m_pEnteredRooms->Remove(it);
        }
    }
    if (m_pEnteredGeoms) {
        for (auto it = m_pEnteredGeoms->begin(); it; it = m_pEnteredGeoms->begin()) {
            // Checked before each geom leaves, so a view with many geoms empties the queue along
            // the way instead of letting it grow until the end.
            if (m_pDrawBase && m_pDrawBase->QueuedCount() > ZOldDrawIdList::kIds)
                m_pDrawBase->Cleanup(0, kAnyFrame);
            GeomLeave(ZOldDrawList<ZGeomViewEntry*>::Item(it));
            m_pEnteredGeoms->Remove(it);
        }
    }
    while (m_iViewCameras > 0) {
        // Lowering the count first makes it the index of the last camera: with 3 cameras, slots 2,
        // 1 and 0 are cleared in turn. A slot may hold a camera without a view entry, hence the
        // test.
        --m_iViewCameras;
        if (ZCameraViewEntry* entry = m_apCameraEntries[m_iViewCameras])
            CameraLeave(entry);
        m_apViewCameras[m_iViewCameras] = nullptr;
        m_apCameraEntries[m_iViewCameras] = nullptr;
    }
    m_pMainCamera = nullptr;
    m_pCurrentCamera = nullptr;
    ClearSortList();
    if (m_pMainList)
        m_pMainList->Reset();
    if (m_pEnteredLights) {
        for (auto it = m_pEnteredLights->begin(); it; it = m_pEnteredLights->begin()) {
            LightLeave(ZOldDrawList<ZLightViewEntry*>::Item(it));
            m_pEnteredLights->Remove(it);
        }
    }
    // Has to come after the last leave call and before the checks, as entries that are still
    // queued would otherwise be counted as left over.
    if (m_pDrawBase)
        m_pDrawBase->Cleanup(0, kAnyFrame);
    const ZOldDrawArrayBase* arrays[] = {m_pRoomEntries,  m_pGeomEntries,     m_pLightEntries,   m_pCameraEntries,
                                         m_pPrimEntries,  m_pPrimInstEntries, m_pTextureEntries, m_pMirrorLists,
                                         m_pMirrorGroups};
    // Same order as the arrays above, since one index serves both in the messages.
    const char* names[] = {"room",  "geom",    "light",       "camera",      "prim", "prim-instance",
                           "texture", "mirror list", "mirror group"};
    for (int i = 0; i < 9; ++i) {
        if (arrays[i] && arrays[i]->Count() != 0)
            ZFatalTrap("render view %u: flush leaves %d %s entries", m_lIndex, arrays[i]->Count(), names[i]);
    }
    // The slot index is the entry's id. This catches an entry still registered in the view even
    // when the stores above count none.
    for (uint32_t id = 0; m_ppViewTable && id < kViewTableSlots; ++id) {
        if (ZOldDrawResource* e = m_ppViewTable[id])
            ZFatalTrap("render view %u: flush leaves a %s entry (id %u)", m_lIndex, DrawKindName(e->m_nKind), id);
    }
}

