/*
 * Items move between an actor's hands, pockets, inventory and the ground here, and clothes between
 * the actor and a bundle. Hand and pocket moves run as link actions, one at a time: a request
 * finds its own action already running and stops, or removes the other one and starts. Eating and
 * drinking take bites off an item and change its visible state by what is left. Undress and Dress
 * are a pair: the first returns the bundle REF that the second takes, and both switch the actor's
 * look by sending it a message.
 */
#include "game/natives/ztk3actorcarry.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemweapon.h"

#include <vector>

namespace {

// A bundle with this control flag on its record is not on the level.
constexpr uint32_t kBundleRetired = 0x400;

// Gets a message's number from its name; without the engine database the number is 0.
unsigned short CarryMessage(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// While a link action runs: true when it is `keep` (the row stops there), else it is removed.
bool KeepsRunningAction(ZTK3Actor* a, uint32_t keep)
{
    const uint32_t running = a->CurrentLnkActionId();
    if (running == 0)
        return false;
    if (running == keep)
        return true;
    // Removing the old action frees the hands, and the false answer lets the caller go on with its
    // own.
    a->RemoveCurrentLnkAction();
    return false;
}

// Null covers two cases, a REF that is no game item and an item without a template, so callers
// need one test.
ZTK3ItemTemplate* GameTemplate(REF item)
{
    ZTK3Item* it = ref_cast<ZTK3Item>(item);
    return it ? it->GetTK3Template() : nullptr;
}

CInventory* InventoryOf(ZGEOM* geom)
{
    // FindEvent looks up by name only; the dynamic_cast turns a missing event or one of another
    // type into null.
    return geom ? dynamic_cast<CInventory*>(geom->FindEvent("Inventory")) : nullptr;
}

int PullItem(REF actor, REF item, uint32_t take)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 1;
    // This runs before the item is tested, so pulling item 0 still removes a different running
    // action and then answers 0. If the wanted take is already running the answer is 1, whatever
    // the item.
    if (KeepsRunningAction(a, take))
        return 1;
    return item && a->ActivateItem(static_cast<unsigned long>(item), take) ? 1 : 0;
}

void PutItem(REF actor, REF item, uint32_t putAway, bool right)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The order of tests matters: an item of 0 returns before KeepsRunningAction is reached, so a
    // running action is left alone, unlike in PullItem.
    if (!a || item == 0 || KeepsRunningAction(a, putAway))
        return;
    a->ConcealItem(static_cast<unsigned long>(item), right);
}

// The left hand lets the item go and takes it back in its new state.
void ShowBitten(ZTK3Actor* a, ZTK3Item* item, ITEMSTATE state)
{
    const unsigned long ref = item->GetRef();
    // The item is let go before its state changes and is attached again by REF afterwards. Without
    // an actor only the state changes.
    if (a)
        a->AttachLHandItem(0);
    item->SetState(state, nullptr);
    if (a)
        a->AttachLHandItem(ref);
}

}  // namespace

void Ztk3Actor__Setammoinweapon(REF actor, int count)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ZItemWeapon* weapon = a ? ref_cast<ZItemWeapon>(REF(a->GetWeapon())) : nullptr;
    // Counts from 0 up to the magazine size are accepted and others are ignored, not clamped: with
    // a magazine of 12, 12 is set and 13 leaves the old count.
    if (weapon && count >= 0 && weapon->GetProjectilesPerMagazine() >= count)
        weapon->SetProjectilesInMagazine(count);
}

void Ztk3Actor__Pullweapon(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || KeepsRunningAction(a, kActorTakeRight))
        return;
    // The weapon comes from CreateWeapon; when it gives 0 there is nothing to take and the call
    // ends quietly.
    if (const unsigned long weapon = a->CreateWeapon())
        a->ActivateItem(weapon, kActorTakeRight);
}

int Ztk3Actor__Ownsownweapon(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ZItem* weapon = a ? ref_cast<ZItem>(REF(a->GetWeapon())) : nullptr;
    // Having a weapon is not enough: its recorded owner must be this same actor, so one now owned
    // by another gives 0.
    return weapon && weapon->GetItemOwner() == a ? 1 : 0;
}

int Ztk3Actor__Isholdingitem(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && (a->GetLHandItem() || a->GetRHandItem()) ? 1 : 0;
}

int Ztk3Actor__Hasfreehand(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // Not the opposite of Ztk3Actor__Isholdingitem: with one item in the left hand both answer 1.
    // For a REF that is no game actor both answer 0.
    return a && (!a->GetLHandItem() || !a->GetRHandItem()) ? 1 : 0;
}

void Ztk3Actor__Putiteminrightpocket(REF actor, REF item) { PutItem(actor, item, kActorPutAwayRight, true); }
void Ztk3Actor__Putiteminleftpocket(REF actor, REF item) { PutItem(actor, item, kActorPutAwayLeft, false); }
int Ztk3Actor__Pullitemfromrightpocket(REF actor, REF item) { return PullItem(actor, item, kActorTakeRight); }
int Ztk3Actor__Pullitemfromleftpocket(REF actor, REF item) { return PullItem(actor, item, kActorTakeLeft); }

void Ztk3Actor__Disablepickupclothes(int, REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->DisablePickupClothes();
}

void Ztk3Actor__Enablepickupclothes(int, REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->EnablePickupClothes();
}

int Ztk3Actor__Isitemedible(int, REF item)
{
    const ZTK3ItemTemplate* t = GameTemplate(item);
    return t && t->m_bEdible ? 1 : 0;
}

int Ztk3Actor__Isitemdrinkable(int, REF item)
{
    const ZTK3ItemTemplate* t = GameTemplate(item);
    return t && t->m_bDrinkable ? 1 : 0;
}

int Ztk3Actor__Getitemnumbitestotal(int, REF item)
{
    const ZTK3ItemTemplate* t = GameTemplate(item);
    return t ? int(t->m_nBites) : 0;
}

int Ztk3Actor__Getitemnumbites(int, REF item)
{
    ZTK3Item* it = ref_cast<ZTK3Item>(item);
    return it ? it->GetNumBites() : 0;
}

int Ztk3Actor__Removeitembite(REF actor, REF item)
{
    ZTK3Item* it = ref_cast<ZTK3Item>(item);
    if (!it)
        return 0;
    // RemoveBite's result is used as the number taken so far. For an item of 3 bites, results of
    // 1, 2 and 3 leave 2, 1 and 0: the item shows IS_EXTRA1, then IS_EXTRA2, and is then used up.
    const unsigned taken = it->RemoveBite();
    const ZTK3ItemTemplate* t = it->GetTK3Template();
    if (!t)
        return 0;
    const int left = int(t->m_nBites) - int(taken);
    // Only an edible or drinkable item with a bite count above zero goes on to the state changes;
    // any other returns the plain difference.
    if ((t->m_bEdible && t->m_nBites == 0) || (!t->m_bEdible && !(t->m_bDrinkable && t->m_nBites > 0)))
        return left;
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (left == 1) {
        ShowBitten(a, it, IS_EXTRA2);
        return 1;
    }
    if (left == 0) {
        // An edible item is put out of use only if this actor holds it in the left hand. A drink
        // that is not edible stays in the hand when empty.
        if (t->m_bEdible && a && a->GetLHandItem() == it) {
            // The hand releases the item before it is hidden, and pickup is switched off so that
            // the hidden item cannot be collected.
            a->AttachLHandItem(0);
            it->SetState(IS_HIDE, nullptr);
            it->EnablePickup(false);
        }
        return 0;
    }
    ShowBitten(a, it, IS_EXTRA1);
    return left;
}

void Ztk3Actor__Restoreitembites(int, REF item, int count)
{
    // A negative count is out of range as one above the template's bites: none taken.
    if (ZTK3Item* it = ref_cast<ZTK3Item>(item))
        it->RestoreBites(count < 0 ? 0u : unsigned(count));
}

int Ztk3Actor__Getiteminfectiontype(int, REF item)
{
    const ZTK3Item* it = ref_cast<ZTK3Item>(item);
    if (!it)
        return 0;
    // Only one kind is reported, in this order of precedence: an item both poisoned and sedated
    // answers kItemPoisoned.
    if (it->IsPoisoned())
        return kItemPoisoned;
    if (it->IsSedated())
        return kItemAnaesthetised;
    return it->IsAphrodisiac() ? kItemAphrodisiac : 0;
}

void Ztk3Actor__Aimweaponatpos(REF actor, void* position, float time)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (a && position)
        a->SetAimTarget(static_cast<const float*>(position), time, nullptr);
}

void Ztk3Actor__Playfireweaponsound(int, REF weapon)
{
    if (ZTK3ItemWeapon* w = weapon ? ref_cast<ZTK3ItemWeapon>(weapon) : nullptr)
        w->PlaySound(1, 1);
}

// Fires like Ztk3Actor__Fireweapon but without the cut sequence test, so it also works while one
// is playing.
void Ztk3Actor__M12_Albinofireweapon(REF actor, int useAimTarget, float spreadPercent, int fireFlag)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (a && a->GetRHandWeapon())
        a->FireWeapon(a->GetWeapon(), ScriptFlag(useAimTarget), spreadPercent, ScriptFlag(fireFlag));
}

int Ztk3Actor__Isaiminposition(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The body with hands' mask: the actor's own m_Mask1 (its path and update bits) hides it.
    return a && (a->ZLNKWHANDS::m_Mask1 & ZLNKWHANDS::kMaskAimInPosition) ? 1 : 0;
}

int Ztk3Actor__Numberofshotsleft(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    const ZItemWeapon* weapon = a ? ref_cast<ZItemWeapon>(REF(a->GetWeapon())) : nullptr;
    // An empty magazine and an actor without a weapon both give 0; Ztk3Actor__Getweapon can tell
    // them apart.
    return weapon ? weapon->GetProjectilesInMagazine() : 0;
}

REF Ztk3Actor__Isitemininventory(REF actor, const char* name)
{
    CInventory* inventory = InventoryOf(ref_cast<ZTK3Actor>(actor));
    // The search is by type name, and the result is the REF the inventory gives, not a yes or no.
    return inventory && name ? REF(inventory->IsItemTypeInInventory(name)) : 0;
}

int Ztk3Actor__Additemtoinventory(REF actor, REF item)
{
    CInventory* inventory = InventoryOf(ref_cast<ZTK3Actor>(actor));
    return inventory && item && inventory->AddItem(static_cast<unsigned long>(item)) ? 1 : 0;
}

int Ztk3Actor__Removeitemfrominventory(REF actor, REF item)
{
    CInventory* inventory = InventoryOf(ref_cast<ZTK3Actor>(actor));
    if (!inventory)
        return 0;
    inventory->RemoveItem(static_cast<unsigned long>(item));
    bool found = false;
    inventory->IsItemInInventory(static_cast<unsigned long>(item), &found);
    return found ? 1 : 0;
}

void Ztk3Actor__Dumpinventorytoground(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    CInventory* inventory = InventoryOf(a);
    const REFTAB32* list = inventory ? inventory->GetInventoryList() : nullptr;
    if (!list)
        return;
    // Each new owner takes the item out of the list: walk a copy, or every second item stays.
    std::vector<unsigned long> items;
    RefRun run;
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run))
        items.push_back(static_cast<unsigned long>(ref));
    // The actor needs no null test here, since a list can only have come from one. The items go to
    // the group two levels up, outside the actor's own group; if that is no ZGROUP, null is passed
    // as the group.
    ZGEOM* parent = a->ParentGroup();
    ZGEOM* above = parent ? parent->ParentGroup() : nullptr;
    ZGROUP* group = above && above->IsA<ZGROUP>() ? static_cast<ZGROUP*>(above) : nullptr;
    float matrix[9], position[3];
    a->GetRootTM(matrix, position);
    for (unsigned long ref : items) {
        ZItem* item = ref_cast<ZItem>(REF(ref));
        // Entries that do not resolve to an item are skipped, and the rest are still dropped.
        if (!item)
            continue;
        item->SetRootTM(matrix, position);
        // Owner 0 takes the item from the actor. The position is set first, and the item is shown
        // before it goes to its normal state.
        item->SetItemOwner(0, group, true, true);
        item->SetState(IS_SHOW, nullptr);
        item->SetState(IS_NORMAL, nullptr);
    }
}

REF Ztk3Actor__Undress(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ZTK3TkAs* suit = a ? ref_cast<ZTK3TkAs>(REF(a->GetTeskerAs())) : nullptr;
    ZTK3ClothBundle* bundle = suit ? suit->GetClothBundle() : nullptr;
    // The suit and its bundle are checked before the message is sent, so an actor whose clothes
    // cannot be laid down stays dressed.
    if (!bundle)
        return 0;
    a->SendCommand(a, CarryMessage("MSG_ChangeNude"), nullptr);
    float matrix[9], position[3];
    a->GetRootTM(matrix, position);
    // The bundle is placed at the actor's own root position and rotation, read just before.
    bundle->PlaceOnLevel(matrix, position);
    return REF(bundle->GetRef());
}

int Ztk3Actor__Dress(REF actor, REF bundle)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ZTK3ClothBundle* b = ref_cast<ZTK3ClothBundle>(bundle);
    // The bundle must still be on the level and its suit REF must still name a ZTK3TkAs; otherwise
    // 0 is returned with nothing changed. Since RetireFromLevel follows a successful call, a
    // bundle is meant to be worn once until it is placed again.
    if (!a || !b || !b->m_pBaseGeom || (b->m_pBaseGeom->GetControl() & kBundleRetired) ||
        !ref_cast<ZTK3TkAs>(REF(static_cast<unsigned long>(b->m_rTkAs))))
        return 0;
    a->SendCommand(a, CarryMessage("MSG_ChangeNormalCloth"), nullptr);
    b->RetireFromLevel();
    return 1;
}

int Ztk3Actor__Iswearingclothes(int, REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->IsWearingClothes() ? 1 : 0;
}

REF Ztk3Actor__Getoriginalsuit(int, REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? REF(a->GetTeskerAs()) : 0;
}

void Ztk3Actor__Onpickupitem(REF actor, REF item)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->OnPickupItem(ref_cast<ZItem>(item));
}
