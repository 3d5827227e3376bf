// The draw database's frame: begin and end, the update and draw passes of its views, and the
// flush that releases everything.
#include "engine/render/drawbase.h"

#include "engine/foundation/allocindex.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/oldview.h"
#include "engine/render/render.h"
#include "engine/render/watermanager.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Without a system interface the frame number is 0, so the limit given to Cleanup no longer moves:
// it is 0 from Flush and minus kReleaseDelay from EndFrame.
int32_t FrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

}  // namespace

// True while m_bValid is anything but 1, otherwise decided by the number of queued entries. The
// halving drops the remainder, so 5461 entries give 2730 and may stay, while 5462 give 2731 and
// ask for a flush.
bool ZOldDrawBase::ShouldFlush()
{
    if (m_bValid != 1)
        return true;
    return QueuedCount() / 2 > 2730;
}

void ZOldDrawBase::BeginFrame()
{
    for (uint32_t& s : m_alFrameStats)
        s = 0;
}

// The frame limit lies kReleaseDelay frames back, so entries queued in recent frames are kept for
// now; Flush passes the current frame instead.
void ZOldDrawBase::EndFrame()
{
    Cleanup(kFrameCleanupBudget, FrameNumber() - int32_t(kReleaseDelay));
}

void ZOldDrawBase::UpdateDynamic()
{
    UpdateAnimatedTextures();
    UpdateMovingMatrices();
    UpdateGeomWithKeys();
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->UpdateDynamic();
}

// Handles only the views that belong to the given renderer, in the order of m_apOrdered.
// m_bUpdating stays 1 through the drawing as well, and a null renderer counts as no cut sequence.
void ZOldDrawBase::Update(ZRender* render)
{
    if (!m_bInitialised)
        return;
    m_bUpdating = 1;
    m_bCutSequence = render && render->m_lCutSequenceCount != 0 ? 1 : 0;
    ZOldViewBase* views[kMaxViews];
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        if (m_apOrdered[i]->Render() == render)
            views[count++] = static_cast<ZOldViewBase*>(m_apOrdered[i]);
    }
    // Each stage covers all chosen views before the next one starts: every view has run GetVisible
    // before the decals update, and the bone and light updates run once, after the last view's
    // Update and before any drawing.
    for (uint32_t i = 0; i < count; ++i)
        views[i]->GetVisible();
    m_Decals.Update();
    for (uint32_t i = 0; i < count; ++i)
        views[i]->Update();
    UpdateBoneModifiers();
    UpdateLightList();
    UpdateLight();
    Draw(views, count);
    m_bUpdating = 0;
}

// Begins and ends each view once, with as many draw passes between as the views ask for. A view
// asks through bit 0 of its Draw result, and one such view causes another pass over all of them.
void ZOldDrawBase::Draw(ZOldViewBase** views, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        views[i]->BeginDraw(nullptr);
    if (g_pWaterManager)
        g_pWaterManager->m_lFrameCounter = 0;
    int more = 0;
    uint32_t passes = 0;
    do {
        more = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // A view whose WholeTarget is true gets BeginDraw and EndDraw but no Draw here, so it
            // cannot ask for a further pass.
            if (!views[i]->WholeTarget())
                more |= views[i]->Draw();
        }
        if (passes++ == 0)
            HandleShadows();
        // Without this limit a view that keeps setting bit 0 would hold the loop forever.
        if ((more & 1) && passes >= kDrawPassesMax) {
            SDL_Log("render: views still ask for draw passes after %u, the frame goes on", passes);
            break;
        }
    } while (more & 1);
    for (uint32_t i = 0; i < count; ++i)
        views[i]->EndDraw();
}

// Empties the draw database and sets it up again. The views' contents go first, then the lights
// that had no view, with a Cleanup after each step for what that step queued. Anything still
// registered afterwards is fatal.
void ZOldDrawBase::Flush()
{
    const int32_t frame = FrameNumber();
    Cleanup(0, frame);

    constexpr uint32_t kLightsMax = 4096;
    ZLightDrawEntry* lights[kLightsMax];
    uint32_t lightCount = 0;
    for (auto it = m_VisibleLights.begin(); it && lightCount < kLightsMax; ++it) {
        ZLightDrawEntry* light = ZOldDrawList<ZLightDrawEntry*>::Item(it);
        // Noted before the views are flushed, so a light whose view count drops to 0 only during
        // those flushes is not collected.
        if (light && light->m_nViews == 0)
            lights[lightCount++] = light;
    }

    ZCAMERA* cameras[kMaxViews][ZRenderViewBase::kMaxCameras];
    int32_t keys[kMaxViews][ZRenderViewBase::kMaxCameras];
    int cameraCounts[kMaxViews] = {};
    for (uint32_t v = 0; v < m_lViewCount; ++v) {
        auto* view = static_cast<ZOldViewBase*>(m_apOrdered[v]);
        for (int c = 0; c < view->ViewCameraCount(); ++c) {
            // Key and camera share one index, so the count goes up only with the second store.
            // Both are read before the view's Flush, for RestoreCamera at the end.
            keys[v][cameraCounts[v]] = view->ViewCameraKey(c);
            cameras[v][cameraCounts[v]++] = view->ViewCamera(c);
        }
        view->Flush();
        Cleanup(0, frame);
    }

    for (uint32_t i = 0; i < lightCount; ++i) {
        // A collected light may have gone out of use during the view flushes and must not be left
        // twice.
        if (lights[i]->InUse())
            Leave(lights[i]);
    }
    Cleanup(0, frame);

    // Consistency: nothing may be left queued or registered now.
    struct SArrayCheck {
        const char* name;
        ZOldDrawArrayBase* array;
    } checks[] = {{"room", m_pRooms},   {"geom", m_pGeoms},   {"prim instance", m_pPrimInstances},
                  {"texture", m_pTextures}, {"light", m_pLights}, {"matrix", m_pMatrices}};
    if (QueuedCount() != 0) {
        ZOldDrawResource* first = m_apRing[m_lRingRead];
        ZFatalTrap("render: flush leaves %u queued entries (first a %s entry)", QueuedCount(),
                   first ? DrawKindName(first->m_nKind) : "cleared");
    }
    for (const SArrayCheck& c : checks) {
        if (!c.array || c.array->Count() == 0)
            continue;
        // Name one of them by its draw id when the table has one.
        uint32_t id = 0;
        // Id 0 means none found, so the search starts at 1 and stops at the first match. The names
        // in checks have to equal those of DrawKindName, or the trap reports id 0.
        for (uint32_t i = 1; m_ppDrawIds && i < kDrawIds && !id; ++i) {
            if (m_ppDrawIds[i] && std::strcmp(DrawKindName(m_ppDrawIds[i]->m_nKind), c.name) == 0)
                id = i;
        }
        ZFatalTrap("render: flush leaves %d %s entries (id %u first)", c.array->Count(), c.name, id);
    }
    m_ScrollingTextures.m_lCount = 0;
    m_MovingEntries.Clear();
    m_BonedGeoms.Clear();
    m_KeyedGeoms.Clear();
    m_VisibleGeoms.Clear();
    m_VisibleLights.Clear();

    if (m_pDrawIdAlloc->Count() != 0)
        ZFatalTrap("render: flush leaves %u draw ids", m_pDrawIdAlloc->Count());
    if (m_ppDrawIds) {
        for (uint32_t id = 1; id < kDrawIds; ++id) {
            if (ZOldDrawResource* e = m_ppDrawIds[id])
                ZFatalTrap("render: flush leaves a %s entry (id %u)", DrawKindName(e->m_nKind), id);
        }
    }
    // The cameras return only after the checks, so nothing registered by restoring them can be
    // taken for a leftover.
    for (uint32_t v = 0; v < m_lViewCount; ++v) {
        for (int c = 0; c < cameraCounts[v]; ++c)
            static_cast<ZOldViewBase*>(m_apOrdered[v])->RestoreCamera(cameras[v][c], keys[v][c]);
    }
    m_Decals.Flush();
    ZRenderDrawBase::Flush();
    InitializeGlobalResources();
    m_PageSource.Set(this, kSuperBlockBytes, 1);
}
