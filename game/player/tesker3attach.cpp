// ZTesker3: items going into and out of the hands at once, the first-person redraw of what the
// body carries, where a held item is drawn in the scope and binocular views, and the weapon that
// comes back into the right hand when a link action ends.
#include "engine/actors/handactions.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

void ZTesker3::AttachItemToRightHand(ZItem* item)
{
    AttachItemToHand(GetRHand(), item ? item->GetRef() : 0);
    AttachItemToTesker(item);
}

void ZTesker3::AttachItemToLeftHand(ZItem* item)
{
    AttachItemToHand(GetLHand(), item ? item->GetRef() : 0);
    AttachItemToTesker(item);
}

void ZTesker3::DetachItemFromRightHand(ZItem* item)
{
    AttachItemToHand(GetRHand(), 0);
    DetachItemFromTesker(item);
}

void ZTesker3::DetachItemFromLeftHand(ZItem* item)
{
    AttachItemToHand(GetLHand(), 0);
    DetachItemFromTesker(item);
}

void ZTesker3::AttachItemToTesker(ZItem* item)
{
    if (!item)
        return;
    item->SetState(IS_SHOW, nullptr);
    item->SetState(IS_NORMAL, nullptr);
}

void ZTesker3::DetachItemFromTesker(ZItem* item)
{
    if (!item)
        return;
    // A bomb joins the carried ones, the level hears of the drop and the zone is tested again.
    OnReleaseItemFromHands(item);
    item->SetItemOwner(0, DropGroup(), true, true);
    item->SetState(IS_NORMAL, nullptr);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionDropItem(item);
}

namespace {

// The standard objects of a carried record and below it lose their draw data.
void RedrawCarried(ZRenderDrawBase* draw, ZGEOM* geom)
{
    if (!geom || !geom->m_pBaseGeom)
        return;
    if (geom->IsA<ZSTDOBJ>())
        draw->RemoveBaseGeom(geom->m_pBaseGeom, true);
    if (!geom->IsA<ZGROUP>())
        return;
    auto* group = static_cast<ZGROUP*>(geom);
    const ZBaseGeom* cursor = group->m_pBaseGeom;
    for (ZBaseGeom* r = group->RecurGetNext(&cursor); r; r = group->RecurGetNext(&cursor))
        if (r->m_pGeom && r->m_pGeom->IsA<ZSTDOBJ>())
            draw->RemoveBaseGeom(r, true);
}

}  // namespace

void ZTesker3::InvalidateAttachedItems()
{
    auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance());
    if (!draw)
        return;
    RedrawCarried(draw, GetRHandItem());
    RedrawCarried(draw, GetLHandItem());
    const int worn = m_cAccessoryCount < 0 ? 0 : m_cAccessoryCount > 3 ? 3 : m_cAccessoryCount;
    for (int i = 0; i < worn; ++i) {
        ZGEOM* accessory = m_aAccessories[i].m_pGeom;
        if (accessory && accessory->m_pBaseGeom)
            draw->RemoveBaseGeom(accessory->m_pBaseGeom, true);
    }
}

bool ZTesker3::GetAttachedGeomMatPos(ZBaseGeom* record, float* matrix, float* position)
{
    const int mode = CameraMode();
    ZGEOM* camera = m_pCameraController ? m_pCameraController->m_pGeom : nullptr;
    if ((mode == kCameraModeScope || mode == kCameraModeBinoculars) && camera && camera->m_pBaseGeom) {
        camera->m_pBaseGeom->GetRootTM(matrix, position);
        m_pBaseGeom->GetLocalMatPos(matrix, position);
        return true;
    }
    return ZPlayer::GetAttachedGeomMatPos(record, matrix, position);
}

void ZTesker3::LinkActionEnd()
{
    ZItem* left = GetLHandItem();
    if (m_bSwapItemsPending && left && left->IsA<ZItemWeapon>() && !GetRHandItem())
        QueueHandAction(kHandSwap, 0);
    m_bSwapItemsPending = false;
}
