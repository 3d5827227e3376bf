// The view's normal-mapped routine: the sort entry's prim, geom and camera handed to Dot3Draw.
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/dot3draw.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/stripdraw.h"

#include <cstring>

// A sort entry that DrawPcMaterial takes is finished there. For the others the links are followed
// with a null test at each step, and Dot3Draw is called even when some are missing, with those
// fields left null.
void ZOldViewSDL::DrawNormalMapped(const SDrawSortEntry* entry)
{
    if (DrawPcMaterial(entry))
        return;
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    SDot3EntrySDL dot3{};
    dot3.m_pInstance = instance;
    dot3.m_pPrim = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    // This copy lives on the stack, so the pointer handed to Dot3Draw is good for the length of
    // that call.
    SStripCameraSDL camera;
    if (geom) {
        dot3.m_pGeom = geom->m_pDrawEntry;
        dot3.m_bCameraSpace = (geom->m_nFlags & kGeomViewCameraSpace) != 0;
        // m_pCamera is set after the copy is filled, so without a geom or a camera it stays null
        // and the unfilled copy is never passed on.
        if (const auto* c = static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera)) {
            std::memcpy(camera.m_Projection, c->m_Projection, sizeof camera.m_Projection);
            std::memcpy(camera.m_ViewProjection, c->m_ViewProjection, sizeof camera.m_ViewProjection);
            std::memcpy(camera.m_WorldRotation, c->m_Mat, sizeof camera.m_WorldRotation);
            std::memcpy(camera.m_vEye, c->m_Pos, sizeof camera.m_vEye);
            camera.m_fFogScale = c->m_fFogScale;
            camera.m_fFogOffset = c->m_fFogOffset;
            dot3.m_pCamera = &camera;
        }
    }
    dot3.m_lFogColour = GsRoomFogColor();
    Dot3Draw(DrawList(), &dot3);
}
