// Item use on a body with hands: the hand actions made by id, the item messages the body sends
// to itself (use, drop, pick up, can pick up, reload), and the default decisions of which hand
// takes an item and what it first does with what it holds.
#include "engine/actors/actor.h"
#include "engine/actors/handactions.h"
#include "engine/actors/lnkwhands.h"

#include "engine/foundation/ccom.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

// Turns item requests into hand actions. UseItem, DropItem and PickupItem pack their arguments
// into a store and send it to the body as a class message; HandleItemMessage unpacks it, resolves
// the item and calls a Control method to decide. The decisions end in AddAction, which builds the
// action through CreateLnkAction and hands it to RunLnkAction. Reload and Chamber go to AddAction
// directly, without a message. Several actions may be requested in a row, and their order matters
// because a hand has to be cleared before it takes something new.
ZMessageResolver ZLNKWHANDS::m_msgDropItem("MSG_DROPITEM");
ZMessageResolver ZLNKWHANDS::m_msgUseItem("MSG_USEITEM");
ZMessageResolver ZLNKWHANDS::m_msgPickupItem("MSG_PICKUPITEM");
ZMessageResolver ZLNKWHANDS::m_msgCanPickupItem("MSG_CANPICKUPITEM");
ZMessageResolver ZLNKWHANDS::m_msgReloadWeapon("MSG_RELOADWEAPON");

namespace {

constexpr int kUseWithExtra = 2;
constexpr float kPickupMaxHeight = 200.0f;
// The square of 80 units, compared with a squared ground distance so that no root is needed.
constexpr float kPickupNearSquared = 6400.0f;

// Resolves a ref to an item; ref 0, a ref that no longer resolves and an object of another type
// all give null.
ZItem* ItemOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

bool IsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

Animation::Header* HeaderOf(const ZLNKWHANDS* body, ZAnimVariationHandle handle)
{
    return body->GetAnimHeaderFromVariation(handle);
}

// "lItems" holds the address of a ref table as a block of pointer size.
void PutTable(CSharedCom& store, REFTAB32* table)
{
    store.SetVal("lItems", 0u, &table, uint32_t(sizeof table));
}

// Returns null unless the stored block has exactly the size of a pointer. The table still belongs
// to the sender and must not be freed or kept.
REFTAB32* TakeTable(CSharedCom& store)
{
    REFTAB32* table = nullptr;
    if (store.GetVal(&table, uint32_t(sizeof table), "lItems", 0u) != sizeof table)
        return nullptr;
    return table;
}

}  // namespace

// Builds the action for an id from the hand it works on and the animation headers it may play. An
// id without a case gives null. AddAction casts the result by id, so the pickup and get cases must
// keep creating those exact types.
ZLnkAction* ZLNKWHANDS::CreateLnkAction(uint32_t id)
{
    ZIKHAND* left = &m_LeftHand;
    ZIKHAND* right = &m_RightHand;
    switch (id) {
    case kHandPickupLeft:
    case kHandPickupRight:
        return ZLnkAction::Create<ZActionPickupItem>(
            id, this, id == kHandPickupLeft ? left : right,
            HeaderOf(this, m_aAnimHandles[id == kHandPickupLeft ? kPickupLeft : kPickupRight]));
    case kHandPutLeft:
        return ZLnkAction::Create<ZActionPutItem>(id, this, left, HeaderOf(this, m_pPutItemLeft),
                                                  HeaderOf(this, m_pPutGunLeft), true);
    case kHandPutRight:
        return ZLnkAction::Create<ZActionPutItem>(id, this, right, HeaderOf(this, m_pPutItemRight),
                                                  HeaderOf(this, m_pPutGunRight), true);
    case kHandGetLeft:
    case kHandGetRight:
        return ZLnkAction::Create<ZActionGetItem>(id, this, id == kHandGetLeft ? left : right,
                                                  HeaderOf(this, m_aAnimHandles[kGetItem]),
                                                  HeaderOf(this, m_pPullGunRight), true);
    case kHandDropLeft:
        return ZLnkAction::Create<ZActionDropItem>(id, this, left, HeaderOf(this, m_pDropItemLeft));
    case kHandDropRight:
        return ZLnkAction::Create<ZActionDropItem>(id, this, right, HeaderOf(this, m_pDropItemRight));
    case kHandSwap:
        return ZLnkAction::Create<ZActionSwapItems>(id, this, HeaderOf(this, m_aAnimHandles[kSwapItems]));
    case kHandReloadLeft:
    case kHandReloadRight: {
        // The order of the entries is the action's index into them, so it must stay in step with
        // ZActionReloadItem. Only the revolver has separate left and right animations; the other
        // entries serve both hands.
        Animation::Header* const anims[ZActionReloadItem::kReloadAnims] = {
            HeaderOf(this, m_aAnimHandles[id == kHandReloadLeft ? kReloadRevolverLeft : kReloadRevolverRight]),
            HeaderOf(this, m_aAnimHandles[kReloadPistol]),
            HeaderOf(this, m_aAnimHandles[kReloadSmg]),
            HeaderOf(this, m_aAnimHandles[kReloadRifle]),
            HeaderOf(this, m_aAnimHandles[kReloadPumpgun]),
            HeaderOf(this, m_aAnimHandles[kReloadShotgun]),
            HeaderOf(this, m_aAnimHandles[kReloadRpg])};
        return ZLnkAction::Create<ZActionReloadItem>(id, this, id == kHandReloadLeft ? left : right, anims, false);
    }
    case kHandChamberRight:
    case kHandChamberLeft: {
        // As with reloading, the position in the array carries the meaning. Only the first entry
        // depends on the hand.
        Animation::Header* const anims[ZActionChamberItem::kChamberAnims] = {
            HeaderOf(this, id == kHandChamberRight ? m_pChamberGunRight : m_pChamberGunLeft),
            HeaderOf(this, m_pChamberRifle),
            HeaderOf(this, m_pChamberPumpgun),
            HeaderOf(this, m_pChamberShotgun),
            HeaderOf(this, m_pChamberRPG),
            HeaderOf(this, m_pChamberGrenade)};
        return ZLnkAction::Create<ZActionChamberItem>(id, this, id == kHandChamberRight ? right : left, anims);
    }
    default:
        return nullptr;
    }
}

void ZLNKWHANDS::SetAimInPosition(bool on)
{
    // The operands are promoted to int, so the result is cast back to the mask's single byte; the
    // other bits keep their values.
    m_Mask1 = on ? uint8_t(m_Mask1 | kMaskAimInPosition) : uint8_t(m_Mask1 & ~kMaskAimInPosition);
}

float ZLNKWHANDS::GetDrawWeaponSpeed()
{
    // Without a system interface the middle value is used, which gives 0.8 + 0.4 * 0.5 = 1.0.
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f;
    return 0.8f + 0.4f * r;
}

// Creates and starts the action for an id, and returns whether RunLnkAction accepted it. The item
// ref matters only to the pickup and get actions; the others work on what the hand holds, which is
// why callers pass 0 for them.
bool ZLNKWHANDS::AddAction(uint32_t id, unsigned long itemRef)
{
    // The range test relies on the hand action ids being consecutive, from the left pickup to the
    // left chamber.
    if (id < kHandPickupLeft || id > kHandChamberLeft)
        return false;
    ZLnkAction* action = CreateLnkAction(id);
    if (!action)
        return false;
    ZItem* item = ItemOf(itemRef);
    if (id == kHandPickupLeft || id == kHandPickupRight)
        static_cast<ZActionPickupItem*>(action)->SetItem(item);
    else if (id == kHandGetLeft || id == kHandGetRight)
        static_cast<ZActionGetItem*>(action)->SetItem(item);
    // A refused action is freed by RunLnkAction.
    return RunLnkAction(action);
}

// Moves ammunition from the carried stock into the magazine at once, without an animation, whereas
// Reload starts the hand action.
void ZLNKWHANDS::ReloadItem(ZItem* item)
{
    if (!item || !item->IsA<ZItemWeapon>())
        return;
    auto* weapon = static_cast<ZItemWeapon*>(item);
    const int carried = GetAmmoFor(weapon);
    const int capacity = weapon->GetProjectilesPerMagazine();
    const int loaded = weapon->GetProjectilesInMagazine();
    // The total is preserved. With capacity 7, 2 loaded and 20 carried, the magazine gets 7 and 15
    // remain carried; with only 3 carried it gets 5 and none remain.
    const int filled = carried + loaded < capacity ? carried + loaded : capacity;
    SetAmmoFor(weapon, carried + loaded - filled);
    weapon->SetProjectilesInMagazine(filled);
    weapon->SetBulletInChamber(true);
}

// ---- messages ----

void ZLNKWHANDS::UseItem(ZItem* item, int type)
{
    // The table lives on this stack frame and the message carries only its address, so a receiver
    // must finish with it before ClassCommand returns.
    REFTAB32 items;
    items.Add(REF(item ? item->GetRef() : 0));
    CCom store;
    PutTable(store, &items);
    store.SetVal("lItemType", type);
    ClassCommand(m_msgUseItem.Id(), &store);
}

void ZLNKWHANDS::DropItem(ZItem* item)
{
    CCom store;
    // A null item is sent as ref 0, which ControlDrop takes as a request to drop from the right
    // hand.
    store.SetVal("rItem", int(item ? item->GetRef() : 0));
    ClassCommand(m_msgDropItem.Id(), &store);
}

void ZLNKWHANDS::PickupItem(ZItem* item)
{
    CCom store;
    store.SetVal("rItem", int(item ? item->GetRef() : 0));
    ClassCommand(m_msgPickupItem.Id(), &store);
}

void ZLNKWHANDS::Reload(ZItem* item)
{
    if (!item || !item->IsA<ZItemWeapon>() || GetAmmoFor(static_cast<ZItemWeapon*>(item)) == 0)
        return;
    // The right hand is checked first, and 0 marks an item that is in neither hand, for which
    // nothing happens.
    const uint32_t id = item == GetRHandItem() ? kHandReloadRight : item == GetLHandItem() ? kHandReloadLeft : 0;
    // A repeated request is ignored while the same reload is the current action, so holding the
    // command does not stack reloads.
    if (id && CurrentLnkActionId() != id)
        AddAction(id, item->GetRef());
}

void ZLNKWHANDS::Chamber(ZItem* item)
{
    if (!item)
        return;
    // Chooses the hand as Reload does, but asks neither for a weapon nor for spare ammunition.
    const uint32_t id = item == GetRHandItem() ? kHandChamberRight : item == GetLHandItem() ? kHandChamberLeft : 0;
    if (id && CurrentLnkActionId() != id)
        AddAction(id, item->GetRef());
}

bool ZLNKWHANDS::IsItemMessage(unsigned short id) const
{
    // Id 0 is refused first, so it cannot match a resolver whose own id is 0.
    return id != 0 && (id == m_msgDropItem.Id() || id == m_msgUseItem.Id() || id == m_msgPickupItem.Id() ||
                       id == m_msgCanPickupItem.Id() || id == m_msgReloadWeapon.Id());
}

// Carries out one item message. The result is false when the store names an item that has a
// template, and also on the early exits of the pickup branch; it is true when there is no data or
// no such item.
bool ZLNKWHANDS::HandleItemMessage(unsigned short id, void* data)
{
    if (!data)
        return true;
    CSharedCom& store = *static_cast<CSharedCom*>(data);
    int ref = 0;
    store.GetVal("rItem", &ref);
    // The ref travels as an int. Going through unsigned keeps a ref with the top bit set from
    // being sign-extended when unsigned long is wider.
    ZItem* item = ItemOf(unsigned(ref));
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;

    if (id == m_msgDropItem.Id()) {
        ControlDrop(item);
    } else if (id == m_msgUseItem.Id()) {
        int type = 0;
        store.GetVal("lItemType", &type);
        REFTAB32* items = TakeTable(store);
        const int count = items ? items->Count() : 0;
        if (count > 0) {
            const unsigned long first = items->GetRefNr(0);
            // The second ref is read only when the table holds exactly two. UseItem sends one, so
            // its messages end in one of the two single-item calls, chosen by the type.
            const unsigned long second = count == 2 ? items->GetRefNr(1) : 0;
            if (count == 2 && type == kUseWithExtra && second != 0)
                ControlUseTwo(first, second);
            else if (type == kUseWithExtra)
                ControlUseOneExtra(first);
            else
                ControlUseOneAlone(first);
        }
    } else if (id == m_msgPickupItem.Id() || id == m_msgCanPickupItem.Id()) {
        if (itemTemplate && itemTemplate->GetItemHands() != IH_NONE) {
            const bool askOnly = id == m_msgCanPickupItem.Id();
            // Grey is the starting answer, so leaving early because of the height difference keeps
            // the entry greyed; only the distance test below clears it.
            if (askOnly)
                store.SetVal("lGrey", 1);
            float pelvis[3] = {0.0f, 0.0f, 0.0f}, at[3] = {0.0f, 0.0f, 0.0f};
            GetIKBonePos(PelvisBoneIndex(), pelvis);
            GetRootPoint(pelvis);
            item->GetRootPoint(at);
            const float d[3] = {at[0] - pelvis[0], at[1] - pelvis[1], at[2] - pelvis[2]};
            // The limit itself is refused: a difference of 200 up or down fails, while 199 passes.
            if (std::fabs(d[1]) >= kPickupMaxHeight)
                return false;
            // Height is left out of this distance, and the limit is exclusive: 48 along x and 64
            // along z make exactly 6400 and do not count as near.
            if (askOnly && d[0] * d[0] + d[2] * d[2] < kPickupNearSquared) {
                store.SetVal("lGrey", 0);
                return false;
            }
            // ControlPickup runs while the arguments are evaluated, so an action it adds to clear
            // the hand comes before the plan's own pickup.
            RunPickupPlan(item, ControlPickup(item), at[0] > pelvis[0]);
        }
    } else if (id == m_msgReloadWeapon.Id()) {
        Reload(item);
    }
    return itemTemplate == nullptr;
}

// Carries out the plan number chosen by ControlPickup; plan 0 or a null item does nothing, and
// unknown plans add no action. The side flag is used only by plan 3, which picks the hand by it.
void ZLNKWHANDS::RunPickupPlan(ZItem* item, int plan, bool onTheLeft)
{
    if (plan == 0 || !item)
        return;
    // The item leaves a holder that can no longer keep it.
    ZGEOM* owner = item->GetItemOwner();
    if (owner && owner->IsA<ZActor>()) {
        const int state = static_cast<ZActor*>(owner)->m_ActorState;
        if (state == 0 || state == 2 || state == 3) {
            item->SetItemOwner(0, nullptr, true, true);
            item->SetState(IS_HIDE, nullptr);
        }
    }
    const unsigned long ref = item->GetRef();
    switch (plan) {
    case 1:
        AddAction(kHandPickupLeft, ref);
        break;
    case 2:
        AddAction(kHandPickupRight, ref);
        break;
    case 3:
        AddAction(onTheLeft ? kHandPickupLeft : kHandPickupRight, ref);
        break;
    case 4:
        // The item is picked up with the left hand and put away straight after, so the hand ends
        // up free again.
        AddAction(kHandPickupLeft, ref);
        AddAction(kHandPutLeft, 0);
        break;
    case 5:
        if (ZItem* held = GetRHandItem()) {
            // The ref of the held item is taken before the put action is requested, because the
            // last step needs it to fetch the same item back. The sequence is put away, pick up,
            // put away, get back.
            const unsigned long heldRef = held->GetRef();
            AddAction(kHandPutRight, 0);
            AddAction(kHandPickupRight, ref);
            AddAction(kHandPutRight, 0);
            AddAction(kHandGetRight, heldRef);
        } else {
            AddAction(kHandPickupRight, ref);
            AddAction(kHandPutRight, 0);
        }
        break;
    case 6:
        // The right hand takes the item and the swap then carries it to the left.
        AddAction(kHandPickupRight, ref);
        AddAction(kHandSwap, 0);
        break;
    case 7:
        AddAction(kHandPickupRight, ref);
        AddAction(kHandPutRight, 0);
        break;
    default:
        break;
    }
}

// ---- default decisions ----

int ZLNKWHANDS::ControlPickup(ZItem* item)
{
    // A pickup already in progress gives plan 0, so a second request cannot interrupt it.
    const uint32_t current = CurrentLnkActionId();
    if (current == kHandPickupLeft || current == kHandPickupRight)
        return 0;
    // By default only containers are picked up; other items give plan 0.
    if (!item || !item->IsA<ZItemContainer>())
        return 0;
    ZItem* left = GetLHandItem();
    if (!left)
        return 1;
    // A large item cannot be put away here and is dropped instead. If that clearing action is
    // already the current one, the request is ignored rather than repeated.
    const uint32_t first = IsLarge(left) ? kHandDropLeft : kHandPutLeft;
    if (current == first)
        return 0;
    AddAction(first, 0);
    return 1;
}

// Brings an item into the right hand. One already there needs nothing and gives false; one in the
// left hand is swapped over; otherwise the right hand is cleared first and the item is then
// fetched. With ref 0 only the clearing is done.
bool ZLNKWHANDS::ControlUseOneAlone(unsigned long ref)
{
    ZItem* item = ItemOf(ref);
    if (item && item == GetRHandItem())
        return false;
    if (item && item == GetLHandItem()) {
        AddAction(kHandSwap, 0);
        return true;
    }
    if (ZItem* held = GetRHandItem()) {
        // A large item is dropped if it needs both hands or the left hand is occupied; with the
        // left hand free it is swapped over there. Smaller items are put away.
        if (IsLarge(held) && (GetRHandItemType() == IH_TWOHANDED || GetLHandItem()))
            AddAction(kHandDropRight, 0);
        else if (IsLarge(held))
            AddAction(kHandSwap, 0);
        else
            AddAction(kHandPutRight, 0);
    }
    if (ref)
        AddAction(kHandGetRight, ref);
    return true;
}

bool ZLNKWHANDS::ControlDrop(ZItem* item)
{
    const uint32_t current = CurrentLnkActionId();
    // The null test keeps a null item from matching an empty left hand, so null always means the
    // right hand. An item in neither hand, or a drop already under way for that hand, gives false.
    if (item && item == GetLHandItem()) {
        if (current != kHandDropLeft)
            return AddAction(kHandDropLeft, 0);
    } else if (!item || item == GetRHandItem()) {
        if (current != kHandDropRight)
            return AddAction(kHandDropRight, 0);
    }
    return false;
}
