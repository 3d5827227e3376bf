/*
 * Ties items to the bodies that own and hold them. Item__Attachrhand only accepts an item whose
 * owner is already set, which is what Item__Setowner does, so a script needs the owner in place
 * first.
 */
#include "engine/script/natives/item.h"

#include "engine/actors/lnkwhands.h"
#include "engine/objects/zitem.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptrefs.h"

namespace {

ZGROUP* AsGroup(ZGEOM* geom)
{
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

}  // namespace

int Item__Attachrhand(REF body, REF item)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = ref_cast<ZItem>(item);
    if (!hands || !held)
        return 0;
    ZGEOM* owner = held->GetItemOwner();
    if (!owner || (owner != hands && owner != hands->ParentGroup()))
        return 0;
    held->Hide(false);
    held->MakeActive();
    hands->ForceRHandItem(held, false);
    return 1;
}

int Item__Setowner(REF owner, REF item)
{
    ZItem* it = ref_cast<ZItem>(item);
    if (!it)
        return 0;
    // An owner REF that does not resolve is treated like 0, so the item ends up without an owner.
    ZGEOM* newOwner = owner ? ZGEOM::RefToPtr(owner) : nullptr;
    if (!newOwner) {
        // This must run before SetItemOwner, because the old owner is read from the item itself.
        if (ZGEOM* old = it->GetItemOwner()) {
            if (ZGROUP* group = AsGroup(old->GetOwner(false))) {
                float mat[9], pos[3];
                // The root transform is saved before AttachGeom and written back after it, so the
                // change of parent does not move the item.
                it->GetRootTM(mat, pos);
                group->AttachGeom(it, true);
                it->SetRootTM(mat, pos);
            }
        }
    }
    it->SetItemOwner(newOwner ? owner : 0, newOwner ? AsGroup(newOwner->ParentGroup()) : nullptr, true, true);
    return 1;
}
