// Item natives for containers: what they are, take in, give out and hold.
#include "game/natives/item.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/natives/ztk3actorfrisk.h"
#include "engine/script/scriptrefs.h"
#include "game/player/items/tk3itemtemplateweapon.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Null stands both for a REF that is no container and for a container that returns no table, so
// callers handle the two alike. The table still belongs to the container and is only read.
const REFTAB* ContentsOf(REF container)
{
    ZItemContainer* box = ref_cast<ZItemContainer>(container);
    return box ? box->GetContainedItems() : nullptr;
}

// A weapon a metal detector finds: a game weapon template of a kind the frisk does not leave alone.
bool IsMetallic(ZItemWeapon* weapon)
{
    const ZItemTemplateWeapon* kind = weapon->GetWeaponTemplate();
    // The class test protects the cast and also decides: a weapon whose template is not the game's
    // own kind counts as not metallic.
    return kind && kind->IsA<ZTK3ItemTemplateWeapon>() &&
           !FriskIgnoresItemType(int(static_cast<const ZTK3ItemTemplateWeapon*>(kind)->GetTK3ItemType()));
}

}  // namespace

int Item__Isitemcontainer(REF item) { return ref_cast<ZItemContainer>(item) ? 1 : 0; }

void Item__Insertitemincontainer(REF item, REF container)
{
    // Only the container is resolved here; the item goes on as a bare REF.
    if (ZItemContainer* box = ref_cast<ZItemContainer>(container))
        box->InsertItem(static_cast<unsigned long>(item), false);
}

void Item__Removeitemfromcontainer(REF item, REF container)
{
    if (ZItemContainer* box = ref_cast<ZItemContainer>(container))
        box->RemoveItem(static_cast<unsigned long>(item));
}

int Item__Containweapons(REF container)
{
    const REFTAB* contents = ContentsOf(container);
    if (!contents)
        return 0;
    RefRun run;
    // The run must be initialised before the first RunNxtRef. REF 0 ends the loop, and the first
    // weapon found ends it early.
    contents->RunInitNxtRef(run);
    while (REF ref = contents->RunNxtRef(run))
        if (ref_cast<ZItemWeapon>(ref))
            return 1;
    return 0;
}

int Item__Containmetallicweapons(REF container)
{
    const REFTAB* contents = ContentsOf(container);
    if (!contents)
        return 0;
    RefRun run;
    contents->RunInitNxtRef(run);
    // Contents that are no weapons are passed over, whatever they may be made of.
    while (REF ref = contents->RunNxtRef(run))
        if (ZItemWeapon* weapon = ref_cast<ZItemWeapon>(ref); weapon && IsMetallic(weapon))
            return 1;
    return 0;
}

int Item__Iscontainerisempty(REF container)
{
    // The REF is resolved as a ZItem and not through ContentsOf, whose null would not tell a plain
    // item, which answers 1, from a REF that names no item, which answers 0.
    ZItem* item = ref_cast<ZItem>(container);
    if (!item)
        return 0;
    if (!item->IsA<ZItemContainer>())
        return 1;
    const REFTAB* contents = static_cast<ZItemContainer*>(item)->GetContainedItems();
    return !contents || contents->Count() == 0 ? 1 : 0;
}

int Item__Iscontainercontainsitem(REF container, REF item)
{
    // The item must resolve before the table is searched, so a REF that no longer names an item is
    // not reported, even if the table lists it.
    const REFTAB* contents = ref_cast<ZItem>(item) ? ContentsOf(container) : nullptr;
    return contents && contents->Exists(item) ? 1 : 0;
}

REF Item__Getitemincontainer(REF container, const char* name)
{
    const REFTAB* contents = ContentsOf(container);
    if (!contents || !name)
        return 0;
    RefRun run;
    contents->RunInitNxtRef(run);
    while (REF ref = contents->RunNxtRef(run)) {
        ZItem* it = ref_cast<ZItem>(ref);
        ZItemTemplate* kind = it ? it->GetItemTemplate() : nullptr;
        if (!kind)
            continue;
        const char* own = kind->m_pBaseGeom ? kind->m_pBaseGeom->GetName() : nullptr;
        if (SDL_strcasecmp(own && *own ? own : "<NONAME>", name) == 0)
            return ref;
    }
    return 0;
}
