/*
 * Adds HUD notices and player bookkeeping to the engine's pick-up, put, get, drop, swap and reload
 * actions. TeskerMakeHandAction has the base class build an action, copies its actor, hands and
 * animations into the matching derived class and deletes the first object. The CallBack overrides
 * wrap the base CallBack, and their place before or after it decides whether they see the hands as
 * they were or as they have become. Reload hooks Terminate instead, to undo the state the player
 * held during the reload.
 */
#include "game/campaign/levelhooktrace.h"
#include "game/player/actions/teskerhandactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/objects/itemwatch.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <cstring>

namespace {

// Compares against the virtual Name(), so a subclass that reports its own name does not match its
// parent's. A null name counts as no match.
bool HandOwnName(const ZLnkAction& action, const char* name)
{
    const char* own = action.Name();
    return own && std::strcmp(own, name) == 0;
}

// The IsA test makes the static_cast valid. A null actor or one of another class gives null, and
// callers then skip the player's part and still run the base action.
ZTesker3* HandPlayer(ZLNKWHANDS* actor)
{
    return actor && actor->IsA<ZTesker3>() ? static_cast<ZTesker3*>(actor) : nullptr;
}

// Values for the HUD's m_iHolsteredPistolType: item type 2 is stored as 3 when the weapon is one
// of a dual pair.
constexpr int kHandCustomPistol = 2;
constexpr int kHandCustomPistolPickup = 3;

}  // namespace

bool ZTeskerActionPickupItem::CallBack()
{
    // Kept before the base call, so the hand is compared with the item this action set out to
    // take, whatever the base call does to m_pItem.
    ZItem* item = m_pItem;
    ZActionPickupItem::CallBack();
    // Another action took it, or it went elsewhere: nothing to note.
    if (!item || !m_pHand || m_pHand->GetItem() != item)
        return false;
    ZTesker3* player = HandPlayer(m_pActor);
    ZOSD* osd = ZOSD::Instance();
    // The HUD hears of right-hand pick-ups only, while the player's OnPickupItem runs for either
    // hand.
    if (osd && m_lActionId == kHandPickupRight)
        osd->ActionPickupItem(item);
    if (player)
        player->OnPickupItem(item);
    // The base result was dropped above, so this callback returns false on every path.
    return false;
}

bool ZTeskerActionPickupItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandPickupLeft || m_lActionId == kHandPickupRight) &&
           HandOwnName(*this, "ZTeskerActionPickupItem");
}

bool ZTeskerActionPutItem::CallBack()
{
    // Read first because the base CallBack, which carries out the put, runs last. The HUD and
    // level notices therefore name the item while the hand still has it.
    ZItem* held = m_pHand ? m_pHand->GetItem() : nullptr;
    ZTesker3* player = HandPlayer(m_pActor);
    if (m_lActionId == kHandPutRight && held) {
        if (ZOSD* osd = ZOSD::Instance())
            osd->ActionPutItem(held);
        if (held->IsA<ZTK3ItemWeapon>()) {
            if (ZTK3LevelControl* level = TeskerLevelControl()) {
                LevelHookTrace(61, "OnTeskerPutWeaponRightHandItem", held);
                level->OnTeskerPutWeaponRightHandItem(held);
            }
            if (ZOSD* osd = ZOSD::Instance())
                osd->ShowCrosshair(false);
            if (ZGui* gui = ZGui::Instance()) {
                int kind = ZTK3Inventory::GetItemType(held);
                const bool dual = ZTesker3::IsDualWeapon(held);
                if (kind == kHandCustomPistol && dual)
                    kind = kHandCustomPistolPickup;
                // A dual weapon never replaces a stored 3, whatever its own type, but a single
                // weapon does. After a pair is put away (3), a single type 2 weapon changes the
                // field to 2, and another pair then sets it to 3 again.
                if (gui->m_iHolsteredPistolType != kind &&
                    !(dual && gui->m_iHolsteredPistolType == kHandCustomPistolPickup))
                    gui->m_iHolsteredPistolType = kind;
            }
        }
    }
    // Does not depend on a held item, so a left-hand put clears the flag even when the hand is
    // empty.
    if (m_lActionId == kHandPutLeft && player)
        player->m_DontAnimateAttachers = 0;
    return ZActionPutItem::CallBack();
}

bool ZTeskerActionPutItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandPutLeft || m_lActionId == kHandPutRight) &&
           HandOwnName(*this, "ZTeskerActionPutItem");
}

bool ZTeskerActionGetItem::CallBack()
{
    ZOSD* osd = ZOSD::Instance();
    if (osd && m_pItem) {
        ZItemTemplate* t = m_pItem->GetItemTemplate();
        // The fallback keeps a null string from reaching GetTK3Type when the template or its name
        // is missing.
        const char* name = t && t->GetName() ? t->GetName() : "<NONAME>";
        osd->ActionGetItem(ZTK3ItemTool::GetTK3Type(name));
    }
    return ZActionGetItem::CallBack();
}

bool ZTeskerActionGetItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandGetLeft || m_lActionId == kHandGetRight) &&
           HandOwnName(*this, "ZTeskerActionGetItem");
}

bool ZTeskerActionDropItem::CallBack()
{
    // Taken before the base call and used again after it, since the hand can no longer be asked
    // for the item once it has been dropped.
    ZItem* held = m_pHand ? m_pHand->GetItem() : nullptr;
    if (ZOSD* osd = ZOSD::Instance(); osd && held)
        osd->ActionDropItem(held);
    const bool more = ZActionDropItem::CallBack();
    // The dynamic_cast skips an event registered as "ItemWatch" that has another class. The watch
    // is told of the put-down after the base drop has run.
    if (auto* watch = held ? dynamic_cast<ZItemWatch*>(held->FindEvent("ItemWatch")) : nullptr)
        watch->OnPutdown();
    return more;
}

bool ZTeskerActionDropItem::SupportsLoadSave() const
{
    return (m_lActionId == kHandDropLeft || m_lActionId == kHandDropRight) &&
           HandOwnName(*this, "ZTeskerActionDropItem");
}

bool ZTeskerActionSwapItems::CallBack()
{
    // Both hands are read before the base call swaps them. A left-hand item gives a get notice; an
    // empty left hand with a full right one gives a put notice; two empty hands give none.
    if (ZOSD* osd = ZOSD::Instance(); osd && m_pActor) {
        // What the right hand holds once the hands have swapped: the left hand's item.
        if (ZItem* next = m_pSecondHand ? m_pSecondHand->GetItem() : nullptr)
            osd->ActionGetItem(ZTK3Inventory::GetItemType(next));
        else if (ZItem* leaving = m_pFirstHand ? m_pFirstHand->GetItem() : nullptr)
            osd->ActionPutItem(leaving);
    }
    return ZActionSwapItems::CallBack();
}

bool ZTeskerActionSwapItems::SupportsLoadSave() const
{
    return m_lActionId == kHandSwap && HandOwnName(*this, "ZTeskerActionSwapItems");
}

void ZTeskerActionReloadItem::Terminate()
{
    if (ZTesker3* player = HandPlayer(m_pActor)) {
        // With dual weapons in both hands, the end of the right-hand reload leaves
        // m_bReloadStarted set, and the left-hand reload's Terminate clears it. In other cases
        // whichever reload ends clears it.
        if (!(m_lActionId == kHandReloadRight && player->IsDualWeaponInBothHands()))
            player->m_bReloadStarted = false;
        player->m_DontAnimateAttachers = 0;
        // The flag is cleared before the camera call, so the scope view is restored once per
        // forced exit. Mode switching is allowed again afterwards, even if there is no camera
        // controller.
        if (player->m_bForcedScopeMode) {
            player->m_bForcedScopeMode = false;
            if (player->m_pCameraController)
                player->m_pCameraController->ActivateCamera(ZTesker3::kCameraModeScope);
            player->m_bCameraModeSwitchAllowed = true;
        }
    }
    ZActionReloadItem::Terminate();
}

bool ZTeskerActionReloadItem::SupportsLoadSave() const
{
    // A left-hand reload (12) is not saved.
    return m_lActionId == kHandReloadRight && HandOwnName(*this, "ZTeskerActionReloadItem");
}

ZLnkAction* TeskerMakeHandAction(ZTesker3& player, uint32_t id)
{
    // The qualified call skips virtual dispatch, so an override of CreateLnkAction in the player
    // that leads here cannot recurse.
    ZLnkAction* plain = player.ZLNKWHANDS::CreateLnkAction(id);
    if (!plain)
        return nullptr;
    ZLnkAction* made = nullptr;
    switch (id) {
    case kHandPickupLeft:
    case kHandPickupRight: {
        // The downcast relies on the base factory building this class for these ids; the other
        // cases rest on the same pairing.
        auto* a = static_cast<ZActionPickupItem*>(plain);
        made = ZLnkAction::Create<ZTeskerActionPickupItem>(id, a->m_pActor, a->m_pHand, a->m_pAnimPickupItem);
        break;
    }
    case kHandPutLeft:
    case kHandPutRight: {
        auto* a = static_cast<ZActionPutItem*>(plain);
        made = ZLnkAction::Create<ZTeskerActionPutItem>(id, a->m_pActor, a->m_pHand, a->m_pAnimPutItem,
                                                        a->m_pAnimPutWeapon, a->m_bMirrorLHandAnims);
        break;
    }
    case kHandGetLeft:
    case kHandGetRight: {
        auto* a = static_cast<ZActionGetItem*>(plain);
        made = ZLnkAction::Create<ZTeskerActionGetItem>(id, a->m_pActor, a->m_pHand, a->m_pAnimGetItem,
                                                        a->m_pAnimGetWeapon, a->m_bMirrorLHandAnims);
        break;
    }
    case kHandDropLeft:
    case kHandDropRight: {
        auto* a = static_cast<ZActionDropItem*>(plain);
        made = ZLnkAction::Create<ZTeskerActionDropItem>(id, a->m_pActor, a->m_pHand, a->m_pAnimDropItem);
        break;
    }
    case kHandSwap: {
        auto* a = static_cast<ZActionSwapItems*>(plain);
        made = ZLnkAction::Create<ZTeskerActionSwapItems>(id, a->m_pActor, a->m_pAnimSwapItems);
        break;
    }
    case kHandReloadLeft:
    case kHandReloadRight: {
        auto* a = static_cast<ZActionReloadItem*>(plain);
        made = ZLnkAction::Create<ZTeskerActionReloadItem>(id, a->m_pActor, a->m_pHand, a->m_aAnims, a->m_bMirrorAnim);
        break;
    }
    default:
        // An id with no derived class keeps the base action, which goes to the caller undeleted.
        return plain;
    }
    // Must come after the switch, because the fields copied through `a` belong to this same
    // object.
    delete plain;
    return made;
}
