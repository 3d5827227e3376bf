// The view's strip routine: the sort entry's prim, geom and camera handed to StripsDraw.
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/stripdraw.h"
#if __has_include("host/gpu/cameraviewentrysdl.h")
#include "host/gpu/cameraviewentrysdl.h"
#endif

#include <cstring>

namespace {

// A camera entry that keeps its projection, view-projection and fog terms.
template <class C>
auto StripCameraOf(const C* c, SStripCameraSDL* out, int) -> decltype(c->m_ViewProjection, void())
{
    // Picked when the entry has m_ViewProjection: the literal 0 callers pass is an exact match for
    // int. Without that member, decltype drops this overload and the long one takes the call. Each
    // copy is sized by the destination, so the entry's arrays must be at least as large.
    std::memcpy(out->m_Projection, c->m_Projection, sizeof out->m_Projection);
    std::memcpy(out->m_ViewProjection, c->m_ViewProjection, sizeof out->m_ViewProjection);
    std::memcpy(out->m_WorldRotation, c->m_Mat, sizeof out->m_WorldRotation);
    std::memcpy(out->m_vEye, c->m_Pos, sizeof out->m_vEye);
    out->m_fFogScale = c->m_fFogScale;
    out->m_fFogOffset = c->m_fFogOffset;
}

// A camera entry that keeps only its view-to-screen matrix.
template <class C>
void StripCameraOf(const C* c, SStripCameraSDL* out, long)
{
    StripCameraFromEntry(c, c->m_CameraToView, out);
}

}  // namespace

// A missing link in the entry chain leaves its field null, and StripsDraw is still called with
// what was found.
void ZOldViewSDL::DrawStrips(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    SStripEntrySDL strip{};
    strip.m_pInstance = instance;
    strip.m_pPrim = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    // Left unset here; strip.m_pCamera points to it only once it is filled, and it lives only
    // until this method returns.
    SStripCameraSDL camera;
    if (geom) {
        strip.m_pGeom = geom->m_pDrawEntry;
        strip.m_bCameraSpace = (geom->m_nFlags & kGeomViewCameraSpace) != 0;
        // The cast is unchecked, so the geom's camera must really be a ZCameraViewEntrySDL; a null
        // one stays null and skips the block.
        if (const auto* c = static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera)) {
            StripCameraOf(c, &camera, 0);
            strip.m_pCamera = &camera;
        }
    }
    strip.m_lFogColour = GsRoomFogColor();
    StripsDraw(&s_DrawList, &strip);
}

// False also covers the cases that cannot be tested, so it does not prove the prim is in front of
// its planes.
bool ZOldViewSDL::BehindNormalPlanes(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const SPrims* prim = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    // Unlike DrawStrips, every link is required here, and camera-space geoms are never tested.
    if (!prim || !geom || !geom->m_pDrawEntry || !geom->m_pCamera || (geom->m_nFlags & kGeomViewCameraSpace))
        return false;
    SStripCameraSDL camera;
    StripCameraOf(static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera), &camera, 0);
    return StripsBehindNormalPlanes(prim, geom->m_pDrawEntry, &camera);
}
