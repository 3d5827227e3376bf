// The view's strip routine: the sort entry's prim, geom and camera handed to StripsDraw.
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/stripdraw.h"

void ZOldViewSDL::DrawStrips(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    SStripEntrySDL strip{};
    strip.m_pInstance = instance;
    strip.m_pPrim = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    const ZGeomViewEntry* geom = view ? view->m_pOwner : nullptr;
    SStripCameraSDL camera;
    if (geom) {
        strip.m_pGeom = geom->m_pDrawEntry;
        strip.m_bCameraSpace = (geom->m_nFlags & kGeomViewCameraSpace) != 0;
        if (const auto* c = static_cast<const ZCameraViewEntrySDL*>(geom->m_pCamera)) {
            StripCameraFromEntry(c, c->m_CameraToView, &camera);
            strip.m_pCamera = &camera;
        }
    }
    strip.m_lFogColour = GsRoomFogColor();
    StripsDraw(&s_DrawList, &strip);
}
