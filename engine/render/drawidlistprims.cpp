// A draw id list hands the prim instances of a geom new to it to the view's sort collections,
// leaving out those its object hides in this list.
#include "engine/render/drawidlist.h"

#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <cstring>

namespace {

// Follows the instance through its draw entry and prim entry to the prim's raw bytes. A missing
// link gives null, and both callers then skip the instance; the instance pointer itself must not
// be null.
const unsigned char* InstancePrim(const ZPrimInstViewEntry* instance)
{
    const ZPrimInstDrawEntry* draw = instance->m_pDrawEntry;
    const ZPrimDrawEntry* prim = draw ? draw->m_pPrimEntry : nullptr;
    return prim && prim->m_pPrim ? reinterpret_cast<const unsigned char*>(prim->m_pPrim) : nullptr;
}

// Null when the view entry has no draw entry, geom record or object; the lists then fall back on
// the prim's own flag bits.
ZGEOM* GeomObject(const ZGeomViewEntry* geom)
{
    const ZGeomDrawEntry* draw = geom->m_pDrawEntry;
    return draw && draw->m_pGeom ? draw->m_pGeom->m_pGeom : nullptr;
}

// The flag word of the camera the geom was seen by.
uint32_t SeenByCameraFlags(const ZGeomViewEntry* geom)
{
    const ZCameraViewEntry* camera = geom->m_pCamera;
    const ZCAMERA* object = camera && camera->m_pDrawEntry ? camera->m_pDrawEntry->m_pCamera : nullptr;
    return object ? object->m_lFlags : 0;
}

}  // namespace

void ZOldDrawIdList::AddActivePrimitiveInstances(ZSortEntryControler* controller, ZOldViewBase* view,
                                                 ZGeomViewEntry* geom)
{
    ZGEOM* object = GeomObject(geom);
    // Asked once for the whole geom. It is true only with a non-null object, which is what lets
    // the loop call through object without testing it again.
    const bool requests = object && object->WantViewPrimHideUnhideRequest();
    const bool cameraFlag = (SeenByCameraFlags(geom) & 0x1000000u) != 0;
    const uint32_t list = uint32_t(m_iListIndex);
    for (auto* i = geom->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
        const unsigned char* prim = InstancePrim(i);
        if (!prim)
            continue;
        // The object's answer replaces the prim's own bit rather than adding to it. A first byte
        // of 0x41 has bit 0x40 set, so the prim is left out, but only when the object takes no
        // requests.
        const bool drawn = requests ? !object->WantViewPrimHide(prim[kPrimTextureByte], cameraFlag)
                                    : (prim[0] & 0x40) == 0;
        if (drawn)
            view->GetEnterEntry(controller, i, list);
    }
}

void ZOldDrawIdListMirror::AddActivePrimitiveInstances(ZSortEntryControler* controller, ZOldViewBase* view,
                                                       ZGeomViewEntry* geom)
{
    ZGEOM* object = GeomObject(geom);
    const bool requests = object && object->WantViewPrimHideUnhideRequest();
    const uint32_t list = uint32_t(m_iListIndex);
    for (auto* i = geom->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
        const unsigned char* prim = InstancePrim(i);
        if (!prim)
            continue;
        uint32_t flags = 0;
        // Copied out because the prim is held as plain bytes, so no aligned 32-bit word may be
        // assumed at this offset.
        std::memcpy(&flags, prim + kPrimDrawMode, sizeof(flags));
        // The mirror list tests the top bit of the draw mode instead: 0x80000001 is left out,
        // 0x00000001 is drawn.
        const bool drawn = requests ? !object->WantViewPrimHideMirrors(prim[kPrimTextureByte])
                                    : (flags & 0x80000000u) == 0;
        if (drawn)
            view->GetEnterEntry(controller, i, list);
    }
}
