/*
 * Moves items between hands, owners and states for scripts and answers questions about them. REFs
 * are turned into typed pointers with ref_cast first, and a native gives up when a pointer it
 * needs is null. Hands and ownership are separate steps: attaching demands that the body or its
 * parent group already owns the item, and detaching sets no new owner. A script therefore sets the
 * owner first and attaches afterwards.
 */
#include "game/natives/item.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>
#include <cstring>

namespace {

// Gives null for a null geom and for one that is no group, so results of other lookups can be
// passed in unchecked.
ZGROUP* AsGroup(ZGEOM* geom)
{
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

// The item's owner is the body itself or the body's parent group.
bool OwnedByBody(ZItem* item, ZLNKWHANDS* body)
{
    ZGEOM* owner = item->GetItemOwner();
    return owner && (owner == body || owner == body->ParentGroup());
}

int AttachToHand(REF body, REF item, bool right)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = ref_cast<ZItem>(item);
    if (!hands || !held || !OwnedByBody(held, hands))
        return 0;
    // These changes come after all the checks, so an item that is refused keeps its visibility and
    // activity as they were.
    held->Hide(false);
    held->MakeActive();
    if (right)
        hands->ForceRHandItem(held, false);
    else
        hands->ForceLHandItem(held, false);
    return 1;
}

int DetachFromHand(REF body, REF item, bool right)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = ref_cast<ZItem>(item);
    if (!hands || !held)
        return 0;
    // The item must be in the very hand that was named: asking for the left hand while the item is
    // in the right one returns 0 and leaves both hands alone.
    ZItem* inHand = right ? hands->GetRHandItem() : hands->GetLHandItem();
    if (!inHand || inHand->GetRef() != static_cast<unsigned long>(item) || !OwnedByBody(held, hands))
        return 0;
    // Attaching REF 0 is how a hand is emptied.
    if (right)
        hands->AttachRHandItem(0);
    else
        hands->AttachLHandItem(0);
    return 1;
}

// The ground link object of a game item or a game container.
ZLNKOBJ* GroundOf(REF item)
{
    // A game item keeps its ground object as a REF that must be resolved, a container keeps it as
    // a pointer. Both end at the same class check, so a ground that is no ZLNKOBJ counts as none.
    ZGEOM* ground = nullptr;
    if (ZTK3Item* it = ref_cast<ZTK3Item>(item))
        ground = ZGEOM::RefToPtr(static_cast<unsigned long>(it->m_rGround));
    else if (ZTK3ItemContainer* box = ref_cast<ZTK3ItemContainer>(item))
        ground = box->m_pGround;
    return ground && ground->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(ground) : nullptr;
}

// An item without a base geom reads as control 0, so Item__Isitemhidden answers 0 for it and
// Item__Isitemactive answers 1.
uint32_t RecordControl(const ZItem* item) { return item->m_pBaseGeom ? item->m_pBaseGeom->GetControl() : 0; }

}  // namespace

int Item__Attachrhand(REF body, REF item) { return AttachToHand(body, item, true); }
int Item__Attachlhand(REF body, REF item) { return AttachToHand(body, item, false); }
int Item__Detachrhand(REF body, REF item) { return DetachFromHand(body, item, true); }
int Item__Detachlhand(REF body, REF item) { return DetachFromHand(body, item, false); }

void Item__Resetedibleitem(REF item, void* position)
{
    ZTK3Item* it = ref_cast<ZTK3Item>(item);
    if (!it || !position)
        return;
    it->SetState(IS_NORMAL, nullptr);
    it->EnablePickup(true);
    // The hand is emptied while the owner can still be asked for, because the SetItemOwner call
    // below clears it. Only an owner that is itself a body with hands is handled here; an owning
    // group is not searched for one.
    ZGEOM* owner = it->GetItemOwner();
    if (owner && owner->IsA<ZLNKWHANDS>()) {
        auto* hands = static_cast<ZLNKWHANDS*>(owner);
        const unsigned long ref = it->GetRef();
        if (ZItem* right = hands->GetRHandItem(); right && right->GetRef() == ref)
            hands->AttachRHandItem(0);
        else if (ZItem* left = hands->GetLHandItem(); left && left->GetRef() == ref)
            hands->AttachLHandItem(0);
    }
    it->SetItemOwner(0, nullptr, true, true);
    float at[3];
    // The script's pointer is untyped and is read as three packed floats; memcpy does this without
    // relying on its alignment.
    std::memcpy(at, position, sizeof at);
    it->SetWorldPosition(at);
    it->RestoreBites(0);
}

REF Item__Getlhanditem(REF body)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = hands ? hands->GetLHandItem() : nullptr;
    return held ? REF(held->GetRef()) : 0;
}

REF Item__Getrhanditem(REF body)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = hands ? hands->GetRHandItem() : nullptr;
    return held ? REF(held->GetRef()) : 0;
}

void Item__Enablepickup(REF item, int on)
{
    if (ZItem* it = ref_cast<ZItem>(item))
        it->EnablePickup(ScriptFlag(on));
}

int Item__Setowner(REF owner, REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    if (!it)
        return 0;
    ZGEOM* newOwner = owner ? ZGEOM::RefToPtr(static_cast<unsigned long>(owner)) : nullptr;
    // With owner 0 the item goes to the group that owns its old owner, which must be read before
    // SetItemOwner below clears it. The root transform is saved before AttachGeom and written back
    // after it, so that the change of group does not move the item.
    if (!owner) {
        if (ZGEOM* old = it->GetItemOwner()) {
            if (ZGROUP* group = AsGroup(old->GetOwner(false))) {
                float mat[9], pos[3];
                it->GetRootTM(mat, pos);
                group->AttachGeom(it, true);
                it->SetRootTM(mat, pos);
            }
        }
    }
    // The group comes from the resolved owner, so with owner 0 none is passed here.
    it->SetItemOwner(static_cast<unsigned long>(owner), newOwner ? AsGroup(newOwner->ParentGroup()) : nullptr, true, true);
    return 1;
}

int Item__Setownerparent(REF owner, REF parent, REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    if (!it)
        return 0;
    // The group is the script's choice and is not derived from the owner. With owner 0 there is
    // also no return to the old owner's group, as Item__Setowner arranges it.
    ZGROUP* group = parent ? AsGroup(ZGEOM::RefToPtr(static_cast<unsigned long>(parent))) : nullptr;
    it->SetItemOwner(static_cast<unsigned long>(owner), group, true, true);
    return 1;
}

REF Item__Getparent(REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    ZGEOM* parent = it ? it->ParentGroup() : nullptr;
    return parent ? REF(parent->GetRef()) : 0;
}

REF Item__Getowner(REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    ZGEOM* owner = it ? it->GetItemOwner() : nullptr;
    return owner ? REF(owner->GetRef()) : 0;
}

void Item__Setitemstate(REF item, int state)
{
    if (ZItem* it = ref_cast<ZItem>(item))
        it->SetState(ITEMSTATE(state), nullptr);
}

int Item__Getitemstate(REF item)
{
    const ZItem* it = ref_cast<ZItem>(item);
    return it ? int(it->GetState()) : 0;
}

int Item__Isitemhidden(REF item)
{
    const ZItem* it = ref_cast<ZItem>(item);
    return it && (RecordControl(it) & ZBaseGeom::kControlHidden) ? 1 : 0;
}

int Item__Isitemactive(REF item)
{
    const ZItem* it = ref_cast<ZItem>(item);
    return it && !(RecordControl(it) & ZBaseGeom::kControlInactive) ? 1 : 0;
}

void Item__Setvisibletonpcs(REF item, int on)
{
    if (ZItem* it = ref_cast<ZItem>(item))
        it->SetVisibleToNPCs(ScriptFlag(on));
}

void Item__Clearfooddrinkinfection(REF item)
{
    if (ZTK3Item* it = ref_cast<ZTK3Item>(item))
        it->ClearInfection();
}

int Item__Getanim(REF item, const char* name)
{
    ZItem* it = ref_cast<ZItem>(item);
    ZGEOM* main = it ? it->GetMain() : nullptr;
    if (!main || !main->IsA<ZLNKOBJ>() || !name)
        return -1;
    ZAnimVariationHandle handle;
    // Preset to the failure value, so the handle holds a number from a successful lookup or -1.
    handle.m_iHandle = -1;
    return static_cast<ZLNKOBJ*>(main)->GetAnimVariationHandle(handle, name) ? int(handle.m_iHandle) : -1;
}

uint32_t Item__Playanimsegment(REF item, int16_t handle, uint32_t flags, float start, float end, float speed)
{
    ZLNKOBJ* ground = GroundOf(item);
    // The value -1 is what Item__Getanim gives for a name it cannot find, so a script may pass
    // that result straight on and simply gets no animation.
    if (!ground || handle == -1)
        return 0;
    ZAnimVariationHandle h;
    h.m_iHandle = handle;
    Animation::Header* header = ground->GetAnimHeaderFromVariation(h);
    return header ? ground->PlayAnimSegment(header, flags, start, end, speed) : 0;
}

int Item__Useitemactivateanimation(REF item)
{
    ZTK3ItemWeapon* weapon = ref_cast<ZTK3ItemWeapon>(item);
    if (!weapon)
        return 0;
    weapon->UseItemActivateAnimation();
    return 1;
}

void Item__Setforceunpickablebytk(REF item, int on)
{
    // Only the low byte decides: 257 locks the item like 1, and 256 unlocks it like 0. Items and
    // containers each have their own lock field, hence the two casts.
    const uint8_t value = uint8_t(on & 0xFF);
    if (ZTK3Item* it = ref_cast<ZTK3Item>(item))
        it->m_bPickupLocked = value != 0;
    else if (ZTK3ItemContainer* box = ref_cast<ZTK3ItemContainer>(item))
        box->m_bPickupLocked = value;
}

int Item__Getforceunpickablebytk(REF item)
{
    if (const ZTK3Item* it = ref_cast<ZTK3Item>(item))
        return it->m_bPickupLocked ? 1 : 0;
    if (const ZTK3ItemContainer* box = ref_cast<ZTK3ItemContainer>(item))
        return box->m_bPickupLocked & 1;
    return 0;
}

void Item__Hideitem(REF item)
{
    if (ZItem* it = ref_cast<ZItem>(item))
        it->SetState(IS_HIDE, nullptr);
}

void Item__Showitem(REF item)
{
    if (ZItem* it = ref_cast<ZItem>(item)) {
        // Two requests in this order: the item is shown first and then put into the normal state,
        // so that IS_SHOW is not the last state asked for.
        it->SetState(IS_SHOW, nullptr);
        it->SetState(IS_NORMAL, nullptr);
    }
}

int Item__Isitemlarge(REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    const ZItemTemplate* t = it ? it->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE ? 1 : 0;
}

int Item__Isitemcigarette(REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    ZItemTemplate* t = it ? it->GetItemTemplate() : nullptr;
    // The item type is read through the game's template class, so the class is checked before the
    // cast; an item with another template is no cigarette.
    if (!t || !t->IsA<ZTK3ItemTemplate>())
        return 0;
    switch (static_cast<ZTK3ItemTemplate*>(t)->GetTK3ItemType()) {
    case Item_Cigarette_01:
    case Item_CigarUnLit_01:
    case Item_Cigar_01:
    case Item_CigaretteLit_01:
        return 1;
    default:
        return 0;
    }
}

int Item__Hastemplate(REF itemTemplate, REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    ZItemTemplate* t = it ? it->GetItemTemplate() : nullptr;
    // The REFs are compared, so the template argument need not be resolved, and another template
    // of the same type does not match.
    return t && t->GetRef() == static_cast<unsigned long>(itemTemplate) ? 1 : 0;
}

int Item__Isitemontopofelevator(REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (!it || !game)
        return 0;
    ZGEOM* car = ZGEOM::RefToPtr(game->IsItemInElevator(it));
    if (!car)
        return 0;
    float origin[3] = {0.0f, 0.0f, 0.0f}, mat[9], pos[3];
    car->GetRootPoint(origin);
    it->GetMainItemRootTM(mat, pos);
    // Index 1 is the height. With the car's origin at 200, an item at 351 lies 151 above it and
    // gives 1, while one at 350 lies exactly 150 above it and gives 0.
    return pos[1] - origin[1] > kItemOnElevatorHeight ? 1 : 0;
}

void Item__Setscale(REF item, float scale)
{
    ZTK3Item* it = ref_cast<ZTK3Item>(item);
    // The cast to ZTK3Item comes first, so a REF that is only a container is not scaled although
    // GroundOf would accept it.
    ZLNKOBJ* ground = it ? GroundOf(item) : nullptr;
    ZBoneModifyBase* bones = ground ? LnkObjBoneModifier(ground) : nullptr;
    // A NaN or infinite scale is dropped here, since it would stay in the modifier and spoil
    // whatever is computed from it.
    if (bones && std::isfinite(scale))
        bones->m_fGlobalScale = scale;
}
