/*
 * Carries out at most one request per call, trying them in a fixed order and stopping at the first
 * that succeeds. Scope changes come first, then changing clothes from the pickup menu, then one
 * entry of the action menu. Menu requests work by kind: the helpers find an entry's index, the
 * focus moves to it, and its target and action go to the player or the container menu is opened.
 * The caller owns the state word and both times, which are updated through pointers.
 */
#include "game/campaign/modernrequests.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/input/modernpad.h"

namespace {

using namespace HudActionKind;

// Seconds that must pass after the last action before an action menu request is taken. Scope
// changes and the pickup menu's change of clothes don't wait for it.
constexpr float kActionGuard = 0.5f;
constexpr uint16_t kContainerMenuState = 0x80;
// The kinds the layout puts on its buttons.
constexpr int32_t kChangeClothes = 17;
constexpr int32_t kDragBody = 21;
constexpr int32_t kTakeDowns[] = {7, 9, 19, 20};
constexpr int32_t kPlaceRetrieve[] = {kPlaceItem, kRetrieveItem, kPlaceOne, kRetrieveOne};

ZTesker3* Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

ZItemTemplateWeapon* RightHandTemplate(ZTesker3* player)
{
    ZItem* right = player->GetRHandItem();
    return right && right->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(right)->GetWeaponTemplate() : nullptr;
}

// The scope from the layout's button: a scoped weapon in the right hand, walking (movement type 3)
// in the console or first-person view, the view switch allowed (no forced third-person view), no
// cut sequence and no link action.
bool ScopeAllowed(ZTesker3* player)
{
    const ZItemTemplateWeapon* weapon = RightHandTemplate(player);
    const int mode = player->CameraMode();
    return weapon && weapon->HasSniperMode() && player->m_bCameraModeSwitchAllowed && !player->IsInCutsequence() &&
           player->GetActiveMovementType() == 3 && !player->IsDoingLinkActions() &&
           (mode == ZTesker3::kCameraModeConsole || mode == ZTesker3::kCameraModeFirstPerson);
}

int32_t FrameTicks() { return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0; }

int FirstOfKind(const ZActionMenuBase& menu, int32_t kind)
{
    for (int i = 0; i < menu.Count(); ++i)
        if (menu.Entry(i).m_iKind == kind)
            return i;
    return -1;
}

// The first entry of the first kind listed that the menu holds; -1 when none.
template <size_t N>
int FirstOfKinds(const ZActionMenuBase& menu, const int32_t (&kinds)[N])
{
    // The order of the list beats the order of the menu: with kinds 7 and 9 both present, 7 wins
    // even when 9 stands first.
    for (int32_t kind : kinds)
        if (int at = FirstOfKind(menu, kind); at >= 0)
            return at;
    return -1;
}

int WantedEntry(const ZActionMenu& menu, uint32_t requests)
{
    // A request whose kinds the menu lacks falls through to the next one set: drag body and attack
    // together still give a take down when there is no entry of kind 21.
    int at = -1;
    if (requests & kModernRequestChangeClothes)
        at = FirstOfKind(menu, kChangeClothes);
    if (at < 0 && (requests & kModernRequestDragBody))
        at = FirstOfKind(menu, kDragBody);
    if (at < 0 && (requests & kModernRequestAttack))
        at = FirstOfKinds(menu, kTakeDowns);
    if (at < 0 && (requests & kModernRequestPlaceRetrieve))
        at = FirstOfKinds(menu, kPlaceRetrieve);
    return at;
}

}  // namespace

bool ModernGameplayRequests(uint32_t requests, ZOSD* osd, uint16_t* state, float* containerOpen, float* lastAction)
{
    ZTesker3* player = Player();
    if (!player || !osd || !state || !containerOpen || !lastAction)
        return false;
    // Handled before the link action test below, so the scope can be left even while a link action
    // runs.
    if ((requests & kModernRequestLeaveScope) && player->CameraMode() == ZTesker3::kCameraModeScope) {
        if (player->IsFiringWeapon())
            player->ResetFireWeapon();
        player->m_pCameraController->SetCurrentCameraMode(ZTesker3::kCameraModeConsole);
        return true;
    }
    if ((requests & kModernRequestScope) && ScopeAllowed(player)) {
        player->SwitchToSniperMode(RightHandTemplate(player));
        return true;
    }
    if (player->IsDoingLinkActions())
        return false;
    // Tried before the time guard, which it neither reads nor resets. When the pickup menu has no
    // such entry, the same request can still find kind 17 in the action menu.
    if ((requests & kModernRequestChangeClothes) && !player->m_pHumanShieldVictim) {
        ZPickupMenu* pickup = osd->GetPickupMenu();
        if (const int at = pickup ? FirstOfKind(*pickup, kChangeClothes) : -1; at >= 0) {
            pickup->m_iFocus = at;
            if (ZAction* action = pickup->Entry(at).m_pAction)
                player->OperateObject(action);
            return true;
        }
    }
    const int32_t now = FrameTicks();
    // Times are compared in ticks of 1/1024 second: after an action at 10.0 seconds the limit is
    // 10752, so tick 10753 is the first let through.
    if (now <= int64_t((*lastAction + kActionGuard) * 1024.0f))
        return false;
    ZActionMenu* menu = osd->GetActionMenu();
    const int at = menu ? WantedEntry(*menu, requests) : -1;
    if (at < 0)
        return false;
    *lastAction = 0.0f;
    menu->m_iFocus = at;
    const SActionEntry entry = menu->Entry(at);
    if (entry.m_iKind == kPlaceItem || entry.m_iKind == kRetrieveItem) {
        // A true return is not enough: the menu must also exist and be shown before the state bit
        // and opening time are set. Otherwise the bit is cleared, and the request still counts as
        // carried out.
        if (osd->ShowContainerMenu(true, entry.m_iKind == kPlaceItem, entry.m_pTarget) &&
            osd->GetContainerMenu() && osd->m_bContainerMenuShown) {
            menu->m_pShownContainerAction = entry.m_pAction;
            *state |= kContainerMenuState;
            *containerOpen = float(now) / 1024.0f;
        } else {
            menu->m_pShownContainerAction = nullptr;
            *state &= uint16_t(~kContainerMenuState);
        }
        return true;
    }
    player->m_eCurrentAction = entry.m_iKind;
    if (entry.m_iKind == kPlaceOne || entry.m_iKind == kRetrieveOne) {
        // As the GUI hands these over: no current target or action, the container and its item.
        player->m_pCurrentGeom = nullptr;
        player->m_pCurrentAction = nullptr;
        player->m_pContainer = entry.m_pTarget;
        player->m_pItem = entry.m_pItem;
        player->ActOnCurrentAction();
        return true;
    }
    player->m_pCurrentGeom = entry.m_pTarget;
    player->m_pCurrentAction = entry.m_pAction;
    // The entry's action is operated directly only when ActOnCurrentAction returns false, so one
    // request doesn't trigger it by both routes.
    if (!player->ActOnCurrentAction() && entry.m_pAction)
        player->OperateObject(entry.m_pAction);
    return true;
}
