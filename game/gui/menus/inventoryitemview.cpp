// ZTK3InventoryMenu: the item view. Each entry of the ring but the cancel entry gets a copy of its
// item made by the item's template in the scene's item-view group ("ItemViewGroup"), turned -55
// degrees about the vertical axis and placed on the ring with its centre of geometry at the
// entry's place; the item-view camera ("ItemViewCamera", shown in render view 666) looks at the
// ring from (0, 50, 140) with a field of view of 50. The front item turns slowly while the ring
// stands.
#include "game/gui/menus/inventorymenu.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"

#include <cmath>

namespace {

using Ring = ZTK3InventoryRing;

constexpr float kItemViewTurnDegrees = -55.0f;
constexpr float kItemViewCameraAt[3] = {0.0f, 50.0f, 140.0f};
constexpr float kItemViewFov = 50.0f;

// The fitted upgrades of a custom weapon's kind go onto its view copy.
void ApplyFittedUpgrades(ZItem* item, int kind)
{
    if (!ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(kind)) || !item || !item->IsA<ZTK3ItemWeaponCustom>())
        return;
    auto* weapon = static_cast<ZTK3ItemWeaponCustom*>(item);
    weapon->ClearUpgrades();
    ZTK3GameData* game = MenuGameData();
    if (ZWeaponUpgradeUtils* utils = game ? game->m_pWeaponUpgradeUtils : nullptr) {
        EUpgradeType next = UT_Dummy;
        for (bool restart = true; utils->GetNextEnabledUpgrade(ETK3ItemType(kind), next, restart); restart = false)
            weapon->AddUpgrade(next);
    }
    weapon->ApplyUpgrades(false);
}

bool Below(ZGEOM* geom, ZGEOM* ancestor)
{
    for (ZGEOM* g = geom; g; g = g->ParentGroup())
        if (g == ancestor)
            return true;
    return false;
}

// The view item's centre of geometry about its origin, in the group's axes: the box of its main
// geom, or of its first child with a box when the item is its own main geom. A main geom outside
// the copy (a template's ground object, which a plain item names as its main) says nothing of
// where the copy's geometry stands, so it is not used.
void ViewCentre(ZItem* item, float* out)
{
    float centre[3] = {}, half[3] = {};
    ZGEOM* main = item->GetMain();
    if (main && main != item && Below(main, item))
        ZGUITool::GetCenSize(main, centre, half);
    for (ZBaseGeom* r = item->m_pFirstChild; r && half[0] == 0.0f && half[1] == 0.0f && half[2] == 0.0f; r = r->Next())
        if (r->m_pGeom)
            ZGUITool::GetCenSize(r->m_pGeom, centre, half);
    float origin[3] = {};
    item->GetRootPoint(origin);
    const bool boxed = half[0] != 0.0f || half[1] != 0.0f || half[2] != 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = boxed ? centre[i] - origin[i] : 0.0f;
}

void PlaceViewGeom(Ring::sInventoryEntry& entry)
{
    if (!entry.m_pGeom)
        return;
    const float at[3] = {entry.m_vPosition[0] - entry.m_vCentre[0], entry.m_vPosition[1] - entry.m_vCentre[1],
                         entry.m_vPosition[2] - entry.m_vCentre[2]};
    entry.m_pGeom->SetPos(at);
}

void DeleteViewGeoms(ZTK3InventoryRing& ring)
{
    for (int i = 0; i < ring.Count(); ++i) {
        Ring::sInventoryEntry& entry = ring.Entry(i);
        if (entry.m_pGeom)
            entry.m_pGeom->Delete();
        entry.m_pGeom = nullptr;
    }
}

}  // namespace

ZGROUP* ZTK3InventoryMenu::ItemViewGroup() const
{
    ZGEOM* geom = m_rItemViewGroup ? ZGEOM::RefToPtr(m_rItemViewGroup) : nullptr;
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

ZCAMERA* ZTK3InventoryMenu::ItemViewCamera() const
{
    ZGEOM* geom = m_rItemViewCamera ? ZGEOM::RefToPtr(m_rItemViewCamera) : nullptr;
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

void ZTK3InventoryMenu::CalculateItemPositions()
{
    DeleteViewGeoms(m_Ring);
    m_Ring.Place();
    m_iFrontIndex = -1;
    ZGROUP* group = ItemViewGroup();
    ZCAMERA* camera = ItemViewCamera();
    if (!group || !camera)
        return;
    float turned[9];
    mrotaxis(kItemViewTurnDegrees, 0.0f, 1.0f, 0.0f, turned);
    for (int i = 0; i < m_Ring.Count(); ++i) {
        Ring::sInventoryEntry& entry = m_Ring.Entry(i);
        if (entry.m_eEntryKind == Ring::kCancel || !entry.m_pItem)
            continue;
        ZItemTemplate* from = entry.m_pItem->GetItemTemplate();
        ZItem* made = from ? from->CreateItemAndActuallyUseDestinationParameter(group, 'ITEM', false, false) : nullptr;
        if (!made)
            continue;
        // A game template may make its item elsewhere: the view shows it in its group.
        if (made->ParentGroup() != group)
            group->AttachGeom(made, false);
        made->MakeDynamic(true);
        made->SetAutoRoomAssign(false);
        ApplyFittedUpgrades(made, entry.m_eItemType);
        made->SetMatrix(turned);
        const float origin[3] = {};
        made->SetPos(origin);
        made->CalcCenSize();
        entry.m_pGeom = made;
        ViewCentre(made, entry.m_vCentre);
        PlaceViewGeom(entry);
    }
}

void ZTK3InventoryMenu::InitCircle(int32_t kind, int32_t entryKind)
{
    m_Ring.Select(kind, entryKind);
    ShowItemView();
}

void ZTK3InventoryMenu::ShowItemView()
{
    CalculateItemPositions();
    if (m_bFirstOpen) {
        m_bFirstOpen = false;
        ZCAMERA* camera = ItemViewCamera();
        ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
        ZRenderViewBase* view = render ? render->FindView(ZOSD::kOsdView) : nullptr;
        if (render && !view)
            view = render->CreateView(ZOSD::kOsdView, 1);
        if (view && camera && !view->IsCameraInView(camera))
            view->AddCamera(camera);
        if (ZGROUP* group = ItemViewGroup())
            group->Hide(false);
    }
}

void ZTK3InventoryMenu::UpdateItemView()
{
    ZCAMERA* camera = ItemViewCamera();
    if (!camera || !ItemViewGroup())
        return;
    const float now = Now();
    for (int i = 0; i < m_Ring.Count(); ++i)
        PlaceViewGeom(m_Ring.Entry(i));
    const float screenHeight = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    const float look[3] = {0.0f, (screenHeight - 448.0f) / 30.0f - 55.0f, -140.0f};
    float aim[9];
    createmat(aim, look, nullptr);
    camera->SetMatrix(aim);
    camera->SetPos(kItemViewCameraAt);
    camera->SetFOV(kItemViewFov);
    Ring::sInventoryEntry* front = m_Ring.Front();
    if (!m_Ring.m_bSpinning && front && front->m_pGeom) {
        if (m_iFrontIndex != m_Ring.m_iSelected) {
            m_iFrontIndex = m_Ring.m_iSelected;
            front->m_pGeom->GetMatrix(m_mFrontMatrix);
            m_fFrontTurn = 0.0f;
        } else {
            m_fFrontTurn = std::fmod(m_fFrontTurn + (now - m_fLastViewFrame), 6.28318531f);
        }
        float turn[9], out[9];
        mrotaxis(m_fFrontTurn * 57.2957795f, 0.0f, 1.0f, 0.0f, turn);
        mmmul(out, m_mFrontMatrix, turn);
        front->m_pGeom->SetMatrix(out);
    }
    m_fLastViewFrame = now;
    if (!camera->IsActive())
        camera->ActivateCam();
}

void ZTK3InventoryMenu::CloseItemView()
{
    if (ZCAMERA* camera = ItemViewCamera())
        camera->DeactivateCam();
    DeleteViewGeoms(m_Ring);
    m_Ring.m_aEntries.Clear();
    m_iFrontIndex = -1;
}
