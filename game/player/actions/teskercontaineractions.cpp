/*
 * Moves items between the player's hands and a container, and sets items down at a chosen spot.
 * Execute picks a segment of a reach animation by the height of the goal and adds a callback at
 * the frame where the hand arrives; the callback does the transfer. When no animation can be
 * started, Execute calls the callback directly, so the item still moves. A transfer changes hands,
 * ownership and state first and tells the level and a watch on the item afterwards. Placing at a
 * spot also locks the player's controls until Terminate.
 */
#include "game/player/actions/teskercontaineractions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "game/gui/hud/osd.h"
#include "game/objects/inventory.h"
#include "game/objects/itemwatch.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "game/player/tk3inventory.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Items without an "ItemWatch" event, and a null item, are passed over silently.
void WatchTell(ZItem* item, bool pickup)
{
    if (auto* watch = item ? dynamic_cast<ZItemWatch*>(item->FindEvent("ItemWatch")) : nullptr) {
        if (pickup)
            watch->OnPickup();
        else
            watch->OnPutdown();
    }
}

constexpr int kCustomSniperRifle = 4;

}  // namespace

// h is how far the goal lies below the reference height, so a low goal uses the early frames and a
// high one the late frames. h = 20 gives frames 45 to 90 with the callback at 68. A limit belongs
// to the lower band: exactly 30 gives 0 to 45. The callback frame is on the scale of the whole
// animation, not counted from the segment's start.
STeskerReachBand TeskerReachBand(float h)
{
    if (h < -15.0f)
        return {135.0f, 180.0f, 156.0f};
    if (h < 5.0f)
        return {90.0f, 135.0f, 113.0f};
    if (h < 30.0f)
        return {45.0f, 90.0f, 68.0f};
    return {0.0f, 45.0f, 20.0f};
}

// ---- place and retrieve ----

ZTK3ContainerAction::ZTK3ContainerAction(uint32_t id, ZItem* item, ZItemContainer* container)
    : ZTeskerAction(id), m_pItem(item), m_pContainer(container)
{
    if (!m_pPlayer)
        return;
    // The free hand reaches: the right one while the container is meant for the left.
    m_pReachAnim = FindAnim(m_pPlayer, ContainerHandLeftFor(id) ? "/PickPut/Right" : "/PickPut/Left");
}

// Works from the id alone, so the constructor can ask it as well. For these two ids the right hand
// reaches, which leaves the container to the left.
bool ZTK3ContainerAction::ContainerHandLeftFor(uint32_t id)
{
    return id == ZTK3PlaceAction::kIdRightReaches || id == ZTK3RetrieveAction::kIdToRight;
}

bool ZTK3ContainerAction::AnimRunning() const
{
    // Any of the three lowest mode bits counts as running; with no animation the answer is false,
    // which ends an action that worked at once.
    return m_pCurrentAnim && (m_pCurrentAnim->Mode & 7) != 0;
}

bool ZTK3ContainerAction::Execute()
{
    if (!m_pPlayer || !m_pItem || !m_pContainer)
        return false;
    ZItem* hand = ContainerHandLeft() ? m_pPlayer->GetLHandItem() : m_pPlayer->GetRHandItem();
    m_bContainerInHand = hand && hand == static_cast<ZItem*>(m_pContainer);
    // In the hand, or with nothing to reach with: at once, and the action ends with no animation.
    if (m_bContainerInHand || !m_pReachAnim) {
        m_pCurrentAnim = nullptr;
        return CallBack();
    }
    float mat[9], pos[3];
    m_pContainer->GetMainMatPos(mat, pos, 25);
    float world[3] = {pos[0], pos[1], pos[2]};
    // The point goes from the container's space to root space and then into the player's, because
    // it is compared below with the pelvis in the player's own space.
    m_pContainer->GetRootPoint(world);
    float local[3] = {world[0], world[1], world[2]};
    m_pPlayer->GetLocalPoint(local);
    float pelvis[3] = {};
    m_pPlayer->GetIKBonePos(m_pPlayer->PelvisBoneIndex(), pelvis);
    const STeskerReachBand band = TeskerReachBand(pelvis[1] - local[1]);
    m_pCurrentAnim = m_pPlayer->ActivateAnimSegment(m_pReachAnim, 1, band.m_fStart, band.m_fEnd, 1.0f);
    // A refused animation still moves the item; the action then ends, as there is nothing running
    // to wait for.
    if (!m_pCurrentAnim)
        return CallBack();
    AddCallBack(band.m_fCallBack, 0);
    return true;
}

bool ZTK3ContainerAction::CallBack()
{
    MoveItem();
    return AnimRunning();
}

// Takes the item out of the inventory before the container receives it, and puts it in the normal
// state in between. The level and the watch hear of it once it is inside.
void ZTK3PlaceAction::InsertItem()
{
    if (!m_pPlayer || !m_pItem || !m_pContainer)
        return;
    unsigned long ref = m_pItem->GetRef();
    m_pPlayer->SendCommand(m_pPlayer, CInventory::m_msgRemoveItemFromInventory.Id(), &ref);
    // The HUD is told only about an item that is in the right hand at this moment.
    if (m_pPlayer->GetRHandItem() == m_pItem)
        if (ZOSD* osd = ZOSD::Instance())
            osd->ActionDropItem(m_pItem);
    m_pItem->SetState(IS_NORMAL, nullptr);
    m_pContainer->InsertItem(m_pItem->GetRef(), false);
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnTeskerPlaceItemToContainer(m_pContainer, m_pItem);
    WatchTell(m_pItem, false);
}

// Has two endings. A weapon whose kind is already carried is emptied into that one and hidden; any
// other item joins the inventory and goes to the hand chosen by the action id.
void ZTK3RetrieveAction::RetrieveItem()
{
    if (!m_pPlayer || !m_pItem || !m_pContainer)
        return;
    m_pContainer->RemoveItem(m_pItem->GetRef());
    const bool toRight = m_lActionId == kIdToRight;
    ZTK3LevelControl* level = TeskerLevelControl();
    // A second weapon of a kind he carries gives its rounds to the one he has.
    if (m_pItem->IsA<ZTK3ItemWeapon>()) {
        auto* weapon = static_cast<ZTK3ItemWeapon*>(m_pItem);
        auto* t = dynamic_cast<ZItemTemplateWeapon*>(weapon->GetItemTemplate());
        // Weapons that take no magazines skip the lookup, so a second one of the same kind is
        // picked up as an item of its own.
        ZItem* held = t && t->CanHaveMagazines() ? m_pPlayer->GetItemInInventory(weapon->GetTK3ItemType()) : nullptr;
        if (held && held != m_pItem) {
            m_pPlayer->TransferAmmoFromPickupableWeapon(m_pItem, held);
            m_pItem->EnablePickup(false);
            // The emptied weapon loses its owner and is made inactive and hidden, while the
            // carried one comes to the hand in its place.
            m_pItem->SetItemOwner(0, nullptr, true, true);
            m_pItem->MakeInactive();
            m_pItem->Hide(true);
            held->SetItemOwner(m_pPlayer->GetRef(), nullptr, true, true);
            if (toRight)
                m_pPlayer->ForceRHandItem(held, true);
            else
                m_pPlayer->ForceLHandItem(held, true);
            held->Hide(false);
            held->SetState(IS_NORMAL, nullptr);
            if (level)
                level->OnTeskerRetrieveItemFromContainer(m_pContainer, m_pItem);
            WatchTell(m_pItem, true);
            // Returns before the inventory command and the HUD message, as no new item has been
            // added; the level and the watch have been told above.
            return;
        }
    }
    unsigned long ref = m_pItem->GetRef();
    m_pPlayer->SendCommand(m_pPlayer, CInventory::m_msgAddItemToInventory.Id(), &ref);
    if (toRight)
        m_pPlayer->AttachItemToRightHand(m_pItem);
    else
        m_pPlayer->AttachItemToLeftHand(m_pItem);
    m_pItem->SetState(IS_SHOW, nullptr);
    if (ZTK3Inventory::GetItemType(m_pItem) == kCustomSniperRifle) {
        // Folded: the last frames of the body's retrieve animation.
        ZLNKOBJ* body = TeskerObjectTools::ItemBody(m_pItem);
        Animation::Header* fold = body ? body->GetAnimHeaderFromHandleName("/Movement/Retrive_Sniper") : nullptr;
        // Needs at least 3 frames so that the start is not negative: 40 frames play 37 to 39.
        if (fold && fold->m_sFrames >= 3)
            body->ActivateAnimSegment(fold, 1, float(fold->m_sFrames - 3), float(fold->m_sFrames - 1), 1.0f);
    }
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionPickupItem(m_pItem);
    if (level)
        level->OnTeskerRetrieveItemFromContainer(m_pContainer, m_pItem);
    WatchTell(m_pItem, true);
}

// ---- placing at a spot ----

ZTeskerActionPlaceItemToPos::ZTeskerActionPlaceItemToPos() : ZTeskerAction(kId) {}

// Sends the player to a point 40 units from the spot, along the horizontal line between the two,
// while the animation runs. The caller's position is changed: its height becomes the player's.
// Without a horizontal direction the player stays where he is.
void ZTeskerActionPlaceItemToPos::SnapTeskerToPos(float* position)
{
    float mat[9], pos[3];
    m_pPlayer->GetRootTM(mat, pos);
    position[1] = pos[1];
    float h[3];
    if (!TeskerObjectTools::HorizontalDir(h, position, pos))
        return;
    float matrix[9], destination[3];
    createmat(matrix, h, nullptr);
    vaddscalar(destination, position, h, 40.0f);
    m_pPlayer->SetActiveAnimDestination(matrix, destination, 5.0f);
}

bool ZTeskerActionPlaceItemToPos::Execute()
{
    if (!m_pPlayer || !m_pItem || (!m_pTarget && !m_bUseStored))
        return false;
    m_pPlayer->DisableControls(0);
    // Remembered so that Terminate switches the controls on only if this action switched them off.
    m_bControlsOff = true;
    ZItemTemplate* t = m_pItem->GetItemTemplate();
    const char* name = t && t->GetName() ? t->GetName() : "";
    m_pCurrentAnim = nullptr;
    if (SDL_strcasestr(name, "suitcase") || SDL_strcasestr(name, "briefcase")) {
        const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
        // The scene names are matched with case, the item names above without. These scenes use
        // another animation, a later callback frame and one more mode bit.
        const bool mirrored = scene && (SDL_strstr(scene, "M06") || SDL_strstr(scene, "M12"));
        m_pReachAnim = FindAnim(m_pPlayer, mirrored ? "/_Special/Put_Suitcase" : "/Hero_Generic/PutDown_Suitcase");
        m_fCallBackFrame = mirrored ? 24.0f : 18.0f;
        m_pCurrentAnim = m_pReachAnim ? m_pPlayer->ActivateAnim(m_pReachAnim, mirrored ? 0x8001u : 1u) : nullptr;
    } else {
        const bool right = m_pPlayer->GetRHandItem() == m_pItem;
        m_pReachAnim = FindAnim(m_pPlayer, right ? "/PickPut/Right" : "/PickPut/Left");
        float mat[9], pos[3];
        if (m_bUseStored) {
            for (int k = 0; k < 3; ++k)
                pos[k] = m_vStored[k];
        } else {
            m_pTarget->GetRootTM(mat, pos);
        }
        m_pPlayer->GetLocalPoint(pos);
        // Measures from a fixed height of 100 in the player's space, not from the pelvis. A spot
        // at height 80 gives 20 and frames 45 to 90; the floor at 0 gives 100 and frames 0 to 45.
        const STeskerReachBand band = TeskerReachBand(100.0f - pos[1]);
        m_fCallBackFrame = band.m_fCallBack;
        if (m_pReachAnim)
            m_pCurrentAnim = m_pPlayer->ActivateAnimSegment(m_pReachAnim, 1, band.m_fStart, band.m_fEnd, 1.0f);
    }
    if (!m_pCurrentAnim)
        return CallBack();
    // A stored place does not move the player, who puts the item there from where he stands.
    if (!m_bUseStored) {
        float point[3] = {};
        m_pTarget->GetRootPoint(point);
        SnapTeskerToPos(point);
    }
    AddCallBack(m_fCallBackFrame, 0);
    return true;
}

bool ZTeskerActionPlaceItemToPos::CallBack()
{
    // The item is set down once: a repeated callback finds m_bDone and leaves.
    if (m_bDone || !m_pPlayer || !m_pItem)
        return false;
    m_bDone = true;
    // Whatever is not in the right hand is taken to be in the left.
    if (m_pPlayer->GetRHandItem() == m_pItem)
        m_pPlayer->SlipRHandItem();
    else
        m_pPlayer->SlipLHandItem();
    // The item has to leave the hands before it gets its new place below.
    m_pPlayer->PerformDrop(m_pItem, false, false);
    m_pPlayer->OnReleaseItemFromHands(m_pItem);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionDropItem(m_pItem);
    // A stored place wins over the target when both are given.
    if (m_bUseStored) {
        m_pItem->Place(m_mStored, m_vStored);
    } else if (m_pTarget) {
        float mat[9], pos[3], point[3] = {};
        m_pTarget->GetRootTM(mat, pos);
        m_pTarget->GetRootPoint(point);
        m_pItem->SetRootTM(mat, point);
    }
    m_pItem->EnablePickup(m_bEnablePickup);
    WatchTell(m_pItem, false);
    return false;
}

// Clearing the flag keeps a second call from switching the controls on again. The follow-up comes
// last, with the controls already back, and needs both a kind and an object.
void ZTeskerActionPlaceItemToPos::Terminate()
{
    if (!m_pPlayer)
        return;
    if (m_bControlsOff)
        m_pPlayer->EnableControls();
    m_bControlsOff = false;
    if (m_eFollowUp != kNoFollowUp && m_pFollowUpGeom)
        m_pPlayer->PlaceItemToPosCallback(m_eFollowUp, m_pFollowUpGeom, m_pItem);
}
