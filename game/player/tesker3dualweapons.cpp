// ZTesker3: the custom pistol carried as a pair. In the inventory the pair is one pickup item
// holding its rounds; equipped, two pistols made once from the weapons group's "Custom_Pistol"
// template go into the hands and share the rounds out; taken down, their rounds go back.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeritemactions.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_log.h>

namespace {

ZGROUP* SceneRoot()
{
    return g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
}

ZGROUP* ParentGroupOf(ZGEOM* geom)
{
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    return parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
}

ZTK3ItemTemplateWeapon* GameWeaponTemplate(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(t) : nullptr;
}

ZTK3ItemWeapon* GameWeapon(ZItem* item)
{
    return item && item->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(item) : nullptr;
}

// The pistol is kept, not deleted: it goes hidden and without an owner to the scene root, so that
// its record can bring it out again. Null is accepted.
void HideAndRelease(ZTK3ItemWeapon* pistol)
{
    if (!pistol)
        return;
    pistol->SetState(IS_HIDE, nullptr);
    pistol->SetItemOwner(0, SceneRoot(), true, false);
}

ZItemTemplateAmmo* AmmoTemplateOf(ZItem* pickup)
{
    ZTK3ItemTemplateWeapon* t = GameWeaponTemplate(pickup);
    return t ? t->GetAmmoTemplate(0) : nullptr;
}

}  // namespace

bool ZTesker3::IsDualWeapon(ZGEOM* geom)
{
    return geom && GetItemType(geom) == kCustomPistol;
}

bool ZTesker3::IsDualWeaponPickup(ZGEOM* geom)
{
    return geom && GetItemType(geom) == kCustomPistolPickup;
}

bool ZTesker3::IsDualWeaponInBothHands()
{
    return IsDualWeaponsEquipped() && GetRHandWeapon() && GetLHandWeapon() && IsDualWeapon(GetRHandWeapon()) &&
           IsDualWeapon(GetLHandWeapon());
}

// Leads from the pickup's template to that of the pistols. Any other template, or null, gives
// null, which DualWeaponsRecord accepts in turn.
ZTK3ItemTemplateWeapon* ZTesker3::DualWeaponsGetMasterWeaponTemplate(ZTK3ItemTemplateWeapon* pickupTemplate)
{
    if (!pickupTemplate || pickupTemplate->GetTK3ItemType() != Custom_Pistol_PICKUP)
        return nullptr;
    return GetWeaponTemplateInWeaponsGroup(Custom_Pistol);
}

// Records are keyed by the pistols' template; there is none until DualWeaponsCreateWeapons has
// made the pair.
SDualWeapons* ZTesker3::DualWeaponsRecord(ZItemTemplateWeapon* pairTemplate)
{
    if (!pairTemplate)
        return nullptr;
    for (int i = 0; i < m_aDualWeaponSets.Count(); ++i)
        if (m_aDualWeaponSets[i].m_pTemplate == pairTemplate)
            return &m_aDualWeaponSets[i];
    return nullptr;
}

int ZTesker3::DualWeaponsGetAmmoForWeapon(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon* w)
{
    SDualWeapons* record = DualWeaponsRecord(t);
    if (!record || !w)
        return 0;
    if (w == record->m_pRightWeapon)
        return record->m_iRightRounds;
    return w == record->m_pLeftWeapon ? record->m_iLeftRounds : 0;
}

// The count stored here is what the next equip tries to load into that pistol again. A weapon that
// is neither pistol of the record changes nothing.
void ZTesker3::DualWeaponsSetAmmoForWeapon(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon* w)
{
    SDualWeapons* record = DualWeaponsRecord(t);
    if (!record || !w)
        return;
    if (w == record->m_pRightWeapon)
        record->m_iRightRounds = w->GetProjectilesInMagazine();
    else if (w == record->m_pLeftWeapon)
        record->m_iLeftRounds = w->GetProjectilesInMagazine();
}

// Makes the two pistols on the first successful call for a template and reuses them afterwards.
// Either out pointer may be null if the caller does not need that pistol.
bool ZTesker3::DualWeaponsCreateWeapons(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon** right, ZTK3ItemWeapon** left)
{
    if (!t)
        return false;
    SDualWeapons* record = DualWeaponsRecord(t);
    if (!record) {
        if (m_aDualWeaponSets.Count() >= m_aDualWeaponSets.kCapacity) {
            SDL_Log("player: %d dual-pistol records kept, none made for %s", m_aDualWeaponSets.kCapacity,
                    t->m_pBaseGeom->DisplayName());
            return false;
        }
        ZGROUP* root = SceneRoot();
        ZItem* a = root ? t->CreateItem(root, CInventory::kItemTag, false, false) : nullptr;
        ZItem* b = root ? t->CreateItem(root, CInventory::kItemTag, false, false) : nullptr;
        // Both or none: if one of the two could not be made, the other is deleted and no record is
        // added, so a later call can try again.
        if (!GameWeapon(a) || !GameWeapon(b)) {
            if (a)
                a->Delete();
            if (b)
                b->Delete();
            return false;
        }
        record = &m_aDualWeaponSets[m_aDualWeaponSets.m_iCount++];
        *record = SDualWeapons{};
        record->m_pTemplate = t;
        record->m_pRightWeapon = GameWeapon(a);
        record->m_pLeftWeapon = GameWeapon(b);
        record->m_pRightWeapon->m_bDualWield = true;
        record->m_pLeftWeapon->m_bDualWield = true;
    }
    // Runs for reused pistols too, because taking the pair down gave them to the scene root. They
    // leave here hidden and owned by the player.
    for (ZTK3ItemWeapon* pistol : {record->m_pRightWeapon, record->m_pLeftWeapon}) {
        if (!pistol)
            continue;
        pistol->SetState(IS_HIDE, nullptr);
        pistol->SetItemOwner(GetRef(), ParentGroupOf(this), false, true);
    }
    if (right)
        *right = record->m_pRightWeapon;
    if (left)
        *left = record->m_pLeftWeapon;
    return record->m_pRightWeapon && record->m_pLeftWeapon;
}

// Nothing is freed: the record and its round counts stay for the next equip. With keepRight the
// right pistol is left as it is.
void ZTesker3::DualWeaponsDestroyWeapons(ZTK3ItemTemplateWeapon* t, bool keepRight)
{
    SDualWeapons* record = DualWeaponsRecord(t);
    if (!record)
        return;
    HideAndRelease(record->m_pLeftWeapon);
    if (!keepRight)
        HideAndRelease(record->m_pRightWeapon);
}

// Wraps the take-down in an action, so that it can be requested after the hands' put-away actions.
// False when the action could not be made or run.
bool ZTesker3::RunDestroyDualWeapons(ZTK3ItemTemplateWeapon* t, bool keepRight)
{
    ZLnkAction* made = CreateLnkAction(kActionDestroyDualWeapons);
    if (auto* action = dynamic_cast<ZTeskerActionDestroyDualWeapons*>(made)) {
        action->m_pWeaponTemplate = t;
        action->m_iKeepOne = keepRight ? 1 : 0;
    }
    return made && RunLnkAction(made);
}

// Brings out the pistols in place of the pickup, then loads them from the pickup and the carried
// ammo. With immediate they are forced into the hands, otherwise each hand gets an action;
// noEmptying leaves out the clearing of the hands.
bool ZTesker3::DualWeaponsEquip(unsigned long pickupRef, bool noEmptying, bool immediate)
{
    if (!immediate && (CurrentLnkActionId() == kHandGetRight || CurrentLnkActionId() == kHandGetLeft))
        return false;
    ZGEOM* geom = pickupRef ? ZGEOM::RefToPtr(pickupRef) : nullptr;
    ZTK3ItemWeapon* pickup = geom && geom->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(geom) : nullptr;
    ZTK3ItemTemplateWeapon* pickupTemplate = GameWeaponTemplate(pickup);
    if (!pickupTemplate || pickupTemplate->GetTK3ItemType() != Custom_Pistol_PICKUP)
        return false;
    if (!immediate && IsItemSuitcase(GetLHandItem(), false))
        return DualWeaponsEquipCarryingSuitcase(pickup, noEmptying);
    if (!noEmptying) {
        EmptyRHand(false);
        EmptyLHand(false, false);
    }
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(pickupTemplate);
    if (!pairTemplate)
        return false;
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
    ZTK3ItemWeapon *right = nullptr, *left = nullptr;
    if (!DualWeaponsCreateWeapons(pairTemplate, &right, &left))
        return false;
    // Set only once the pistols exist, so a failed equip leaves the field as it was.
    // DualWeaponsUnEquip refuses to work while it is null.
    m_pDualWeaponsMaster = pickup;
    if (immediate) {
        ForceRHandItem(right, true);
        ForceLHandItem(left, true);
        right->SetState(IS_NORMAL, nullptr);
        left->SetState(IS_NORMAL, nullptr);
    } else {
        AddAction(kHandGetRight, right->GetRef());
        AddAction(kHandGetLeft, left->GetRef());
    }
    // The record exists, since DualWeaponsCreateWeapons succeeded for this template. Its counts
    // are only a wish: the call below replaces them with what the pickup and the carried ammo can
    // supply.
    SDualWeapons* record = DualWeaponsRecord(pairTemplate);
    int r = record->m_iRightRounds, l = record->m_iLeftRounds;
    DualWeaponsUnfillMasterUpdateAmmo(pickup, right, &r, left, &l);
    right->SetProjectilesInMagazine(r);
    left->SetProjectilesInMagazine(l);
    right->SetBulletInChamber(true);
    left->SetBulletInChamber(true);
    return true;
}

bool ZTesker3::DualWeaponsEquipCarryingSuitcase(ZTK3ItemWeapon* pickup, bool noEmptying)
{
    if (!noEmptying && !EmptyRHand(false))
        return false;
    ZTK3ItemTemplateWeapon* pickupTemplate = GameWeaponTemplate(pickup);
    if (!pickupTemplate || pickupTemplate->GetTK3ItemType() != Custom_Pistol_PICKUP)
        return false;
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(pickupTemplate);
    if (!pairTemplate)
        return false;
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
    ZTK3ItemWeapon *right = nullptr, *left = nullptr;
    if (!DualWeaponsCreateWeapons(pairTemplate, &right, &left))
        return false;
    m_pDualWeaponsMaster = pickup;
    // Both pistols were just given to the player, but the suitcase keeps the left hand, so the
    // left one goes back to the scene root.
    HideAndRelease(left);
    AddAction(kHandGetRight, right->GetRef());
    // With no left pistol the whole demand is the right one's count: with 8 recorded and 20 in the
    // pickup, the right pistol gets 8.
    int r = DualWeaponsRecord(pairTemplate)->m_iRightRounds, l = 0;
    DualWeaponsUnfillMasterUpdateAmmo(pickup, right, &r, nullptr, &l);
    right->SetProjectilesInMagazine(r);
    right->SetBulletInChamber(true);
    return true;
}

// The two counts come in as the rounds wanted and go out as the rounds granted. The pickup
// supplies them first and carried ammo covers a shortfall. The pickup is left at 0, and the
// unequip methods count on that when they put rounds back.
void ZTesker3::DualWeaponsUnfillMasterUpdateAmmo(ZTK3ItemWeapon* pickup, ZTK3ItemWeapon* /*right*/, int* rightRounds,
                                                 ZTK3ItemWeapon* left, int* leftRounds)
{
    if (!pickup || !rightRounds || !leftRounds)
        return;
    int r = *rightRounds;
    int l = left ? *leftRounds : 0;
    // Unequal counts are evened out, with an odd round going to the right: 7 and 4 make 11, so the
    // left gets 5 and the right 6.
    if (left && r != l) {
        const int sum = r + l;
        l = sum / 2;
        r = sum - l;
    }
    const int need = r + l;
    const int m = pickup->GetProjectilesInMagazine();
    ZTK3ItemAmmo* carried = CarriedAmmoOf(AmmoTemplateOf(pickup), m > need);
    pickup->SetProjectilesInMagazine(0);
    // With 11 needed and 15 in the pickup, the surplus of 4 is added to the carried ammo.
    if (m >= need) {
        if (carried)
            carried->SetNrProjectiles(carried->GetNrProjectiles() + (m - need));
    } else {
        const int c = carried ? carried->GetNrProjectiles() : 0;
        // With 11 needed, 9 in the pickup and 20 carried, 2 are taken and 18 stay carried. The
        // carried ammo cannot be null inside this branch: m is below need, so c must be above 0.
        if (m + c >= need) {
            carried->SetNrProjectiles(m + c - need);
        } else {
            if (carried)
                carried->SetNrProjectiles(0);
            // Too few for the full demand: with 11 needed, 9 in the pickup and 1 carried make 10,
            // shared as 5 and 5.
            const int all = m + c;
            l = left ? all / 2 : 0;
            r = all - l;
        }
    }
    *rightRounds = r;
    *leftRounds = l;
}

// Puts the pistols away and their rounds back into the pickup. Refused without an active pair or
// while a link action is current.
bool ZTesker3::DualWeaponsUnEquip(bool immediate)
{
    if (!m_pDualWeaponsMaster || CurrentLnkActionId() != 0)
        return false;
    ZItemWeapon* right = GetRHandWeapon();
    ZItemWeapon* left = GetLHandWeapon();
    if (IsItemSuitcase(GetLHandItem(), false) && right && !left)
        return DualWeaponsUnEquipRight(right, false);
    if (!right)
        return false;
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(GameWeaponTemplate(m_pDualWeaponsMaster));
    DualWeaponsSetAmmoForWeapon(pairTemplate, GameWeapon(right));
    if (left)
        DualWeaponsSetAmmoForWeapon(pairTemplate, GameWeapon(left));
    // Set rather than added, because equipping emptied the pickup: magazines of 6 and 5 give it
    // 11.
    m_pDualWeaponsMaster->SetProjectilesInMagazine(right->GetProjectilesInMagazine() +
                                                   (left ? left->GetProjectilesInMagazine() : 0));
    if (immediate) {
        ForceRHandItem(nullptr, true);
        m_bRHandEmptied = true;
        if (left) {
            ForceLHandItem(nullptr, true);
            m_bLHandEmptied = true;
        }
        DualWeaponsDestroyWeapons(pairTemplate, false);
        ForceRHandItem(nullptr, true);
        if (left)
            ForceLHandItem(nullptr, true);
    } else {
        // The put-aways are requested before the destroy action, which gives the pistols up. The
        // emptied flags are set at once, so EmptyRHand and EmptyLHand report these hands as done
        // without queueing anything more.
        AddAction(kHandPutRight, 0);
        m_bRHandEmptied = true;
        if (left) {
            AddAction(kHandPutLeft, 0);
            m_bLHandEmptied = true;
        }
        RunDestroyDualWeapons(pairTemplate, false);
    }
    // Cleared last, because the template lookup and the magazine update above still need it.
    m_pDualWeaponsMaster = nullptr;
    return true;
}

// The right pistol stays out and m_pDualWeaponsMaster stays set, so the left pistol's rounds go to
// the carried ammo and not to the pickup.
bool ZTesker3::DualWeaponsUnEquipLeft(ZItem* leftPistol, bool immediate)
{
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(GameWeaponTemplate(m_pDualWeaponsMaster));
    if (ZTK3ItemWeapon* pistol = GameWeapon(leftPistol)) {
        DualWeaponsSetAmmoForWeapon(pairTemplate, pistol);
        if (ZTK3ItemAmmo* carried = CarriedAmmoOf(AmmoTemplateOf(m_pDualWeaponsMaster), false))
            carried->SetNrProjectiles(carried->GetNrProjectiles() + pistol->GetProjectilesInMagazine());
    }
    if (immediate) {
        ForceLHandItem(nullptr, true);
        if (SDualWeapons* record = DualWeaponsRecord(pairTemplate))
            HideAndRelease(record->m_pLeftWeapon);
    } else {
        AddAction(kHandPutLeft, 0);
        RunDestroyDualWeapons(pairTemplate, true);
    }
    m_bLHandEmptied = true;
    return true;
}

// Ends the pair: the right pistol's rounds are added to the pickup, both pistols are given up, and
// m_pDualWeaponsMaster is cleared.
bool ZTesker3::DualWeaponsUnEquipRight(ZItem* rightPistol, bool immediate)
{
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(GameWeaponTemplate(m_pDualWeaponsMaster));
    if (ZTK3ItemWeapon* pistol = GameWeapon(rightPistol)) {
        DualWeaponsSetAmmoForWeapon(pairTemplate, pistol);
        if (m_pDualWeaponsMaster)
            m_pDualWeaponsMaster->SetProjectilesInMagazine(m_pDualWeaponsMaster->GetProjectilesInMagazine() +
                                                           pistol->GetProjectilesInMagazine());
    }
    if (immediate) {
        ForceRHandItem(nullptr, true);
        DualWeaponsDestroyWeapons(pairTemplate, false);
    } else {
        AddAction(kHandPutRight, 0);
        RunDestroyDualWeapons(pairTemplate, false);
    }
    m_pDualWeaponsMaster = nullptr;
    m_bRHandEmptied = true;
    return true;
}

// The pickup takes the right pistol's place in the hand and is what the queued action drops; the
// suitcase stays in the left hand.
bool ZTesker3::DualWeaponsDropCarryingSuitcase()
{
    ZTK3ItemWeapon* pickup = m_pDualWeaponsMaster;
    ZTK3ItemTemplateWeapon* pairTemplate = DualWeaponsGetMasterWeaponTemplate(GameWeaponTemplate(pickup));
    if (ZTK3ItemWeapon* pistol = GameWeapon(GetRHandWeapon())) {
        DualWeaponsSetAmmoForWeapon(pairTemplate, pistol);
        if (pickup)
            pickup->SetProjectilesInMagazine(pickup->GetProjectilesInMagazine() + pistol->GetProjectilesInMagazine());
    }
    DualWeaponsDestroyWeapons(pairTemplate, false);
    ForceRHandItem(nullptr, true);
    if (pickup)
        ForceRHandItem(pickup, true);
    m_pDualWeaponsMaster = nullptr;
    m_bRHandEmptied = true;
    AddAction(kHandDropRight, 0);
    return true;
}

// Gives 0 when refused, 5 when the right hand holds nothing, 7 when both hands hold something and
// the right could be emptied, and 4 when the right holds something and the left is free or could
// be emptied. Only the 4 case sets m_DontAnimateAttachers.
int ZTesker3::DualWeaponsPickup(ZGEOM* item)
{
    if (!item || CurrentLnkActionId() != 0)
        return 0;
    if (!item->IsA<ZTK3ItemWeapon>() || GetItemType(item) != kCustomPistolPickup)
        return 0;
    if (!GetRHandItem())
        return 5;
    if (GetLHandItem()) {
        if (EmptyRHand(true))
            return 7;
        if (!EmptyLHand(false, false))
            return 0;
    }
    m_DontAnimateAttachers = 1;
    return 4;
}
