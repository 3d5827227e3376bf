/*
 * Turns messages and direct calls into changes to one list of item refs, m_Items. AddItem is the
 * way in: it takes an item or a template, treats armour and ammunition apart and reports other new
 * items to the connected display. RemoveItem is the usual way out and withdraws the item's take
 * action too, so that m_Items, m_TakeActions and the display stay in step. Refs are resolved anew
 * at each use, since a listed geom may be gone. The give methods search template groups and end in
 * AddItem, while TransferInventoryTo empties the list item by item.
 */
#include "game/objects/inventory.h"

#include "engine/actors/lnkwhands.h"
#include "engine/actors/player.h"
#include "engine/events/action.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/objects/cuiaction.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

const ZRoutineRegistration<CInventory> s_Registration("ZGEOM_Inventory", "Inventory", "ZGEOM", 32);

using RTP::kMember;
using T = CInventory;

// Each entry points to the one before it, so s_InvCUI is the head of the chain that Info takes.
// The start items come with the scene; the other three travel with a saved game.
const RTP::ZPropertyBase s_InvTakeActions = {nullptr, nullptr, RTP::kSaveStream, kMember<&T::m_TakeActions>};
const RTP::ZPropertyBase s_InvItems = {&s_InvTakeActions, nullptr, RTP::kSaveStream, kMember<&T::m_Items>};
const RTP::ZPropertyBase s_InvInitial = {&s_InvItems, nullptr, RTP::kSceneStream, kMember<&T::m_InitialItems>};
const RTP::ZPropertyBase s_InvCUI = {&s_InvInitial, nullptr, RTP::kSaveStream, kMember<&T::m_rCUI>};

// The ref a message carries in its first 64-bit word.
unsigned long RefOf(const void* data)
{
    // Copying the bytes avoids reading the message through a pointer of the wrong type or
    // alignment. A full eight bytes are read, so the sender's record must be at least that long.
    uint64_t word = 0;
    std::memcpy(&word, data, sizeof word);
    return static_cast<unsigned long>(word);
}

// A null geom, a null name and an empty name all yield "<NONAME>", so callers can compare or
// format the result without a check.
const char* NameOf(const ZGEOM* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && *name ? name : "<NONAME>";
}

// Case is ignored: "fraggrenade" matches "FragGrenade". A null name matches nothing, not even a
// nameless geom.
bool SameName(const ZGEOM* geom, const char* name)
{
    return name && SDL_strcasecmp(NameOf(geom), name) == 0;
}

// Falls back in two steps: without a resource collection the key itself is the text, and a lookup
// that finds nothing gives an empty string, so the result is never null.
const char* Text(const char* folder, const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(folder, key) : key;
    return text ? text : "";
}

ZGROUP* SceneGroup(const char* value)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(value, &ref) || ref == 0)
        return nullptr;
    // The scene value is a signed int. Going through unsigned keeps a ref with its top bit set
    // from being sign-extended: where unsigned long has 64 bits, 0x80000010 stays as it is instead
    // of becoming 0xFFFFFFFF80000010.
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

// Null for ref 0, for a ref that no longer resolves and for a geom that is no item, so the list
// loops can skip such entries with one test.
ZItem* ItemOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

// Creating items needs refs unlocked; they are locked again only when they were on entry.
struct SUnlockedRefs {
    // The lock state is noted before it is changed. A nested object finds the refs unlocked
    // already and does nothing, which leaves the locking to the outermost one.
    SUnlockedRefs() : m_bLocked(g_pSysInterface && g_pSysInterface->RefsLocked())
    {
        if (m_bLocked)
            g_pSysInterface->UnlockRefs();
    }
    ~SUnlockedRefs()
    {
        if (m_bLocked && g_pSysInterface)
            g_pSysInterface->LockRefs();
    }
    bool m_bLocked;
};

// An item the player may not take from a body: a game item locked against pick-up.
bool NoTake(ZItem* item)
{
    // The lock is read through the class the item turns out to have; an item of neither class
    // counts as takeable.
    if (item->IsA<ZTK3ItemContainer>())
        return static_cast<ZTK3ItemContainer*>(item)->m_bPickupLocked != 0;
    return item->IsA<ZTK3Item>() && static_cast<ZTK3Item*>(item)->m_bPickupLocked;
}

}  // namespace

ZMessageResolver CInventory::m_msgAddToInventorySelection("MSG_ADDTOINVENTORYSELECTION");
ZMessageResolver CInventory::m_msgRemoveFromInventorySelection("MSG_REMOVEFROMINVENTORYSELECTION");
ZMessageResolver CInventory::m_msgConnectCUI("MSG_CONNECTCUI");
ZMessageResolver CInventory::m_msgDisconnectCUI("MSG_DISCONNECTCUI");
ZMessageResolver CInventory::m_msgInventorySetActiveLeft("MSG_INVENTORYSETACTIVELEFT");
ZMessageResolver CInventory::m_msgInventorySetActiveRight("MSG_INVENTORYSETACTIVERIGHT");
ZMessageResolver CInventory::m_msgGiveItem("MSG_GIVEITEM");
ZMessageResolver CInventory::m_msgAddItemToInventory("MSG_ADDITEMTOINVENTORY");
ZMessageResolver CInventory::m_msgRemoveItemFromInventory("MSG_REMOVEITEMFROMINVENTORY");
ZMessageResolver CInventory::m_msgRemoveWeaponsFromInventory("MSG_REMOVEWEAPONSFROMINVENTORY");
ZMessageResolver CInventory::m_msgRemoveAllFromInventory("MSG_REMOVEALLFROMINVENTORY");
ZMessageResolver CInventory::m_msgGetInventoryList("MSG_GETINVENTORYLIST");
ZMessageResolver CInventory::m_msgGetInventoryListPtr("MSG_GETINVENTORYLISTPTR");
ZMessageResolver CInventory::m_msgIsItemInInventory("IsItemInInventory");

const RTP::ZPropertyInfo CInventory::Info = {&s_InvCUI, &ZBaseConRout::Info, "CInventory"};

// The return value is 0 for every message, so answers travel back only through `data`. What `data`
// points to depends on the id: a ref word, a name, a table or a query record. The branches that
// read or write through it here test it for null first.
int CInventory::Command(unsigned short id, void* data)
{
    // Id 0 is dropped before any comparison, so it cannot match a resolver whose Id() is 0.
    if (id == 0)
        return 0;
    if (id == kMsgGiveAllItems) {
        GiveAllItems();
    } else if (id == kMsgOwnerDied || id == kMsgOwnerUnconscious) {
        CreateTakeActions();
    } else if (id == kMsgOwnerAwake) {
        RemoveTakeActions();
    } else if (id == m_msgInventorySetActiveLeft.Id() || id == m_msgInventorySetActiveRight.Id()) {
        if (ZGEOM* cui = m_rCUI ? ZGEOM::RefToPtr(m_rCUI) : nullptr)
            cui->SendCommand(id, data, nullptr);
    } else if (id == m_msgConnectCUI.Id()) {
        // A connect message without data has the same effect as a disconnect.
        m_rCUI = data ? RefOf(data) : 0;
    } else if (id == m_msgDisconnectCUI.Id()) {
        m_rCUI = 0;
    } else if (id == m_msgAddItemToInventory.Id()) {
        if (data)
            AddItem(RefOf(data));
    } else if (id == m_msgRemoveItemFromInventory.Id()) {
        if (data)
            RemoveItem(RefOf(data));
    } else if (id == m_msgGetInventoryList.Id()) {
        // The refs are added to the caller's own table, which is not emptied first and does not
        // follow later changes of the inventory.
        if (auto* out = static_cast<REFTAB*>(data)) {
            RefRun run;
            m_Items.RunInitNxtRef(run);
            while (REF ref = m_Items.RunNxtRef(run))
                out->Add(ref);
        }
    } else if (id == m_msgGetInventoryListPtr.Id()) {
        // Here the caller gets the address of the live list: it sees each later change and must
        // not keep the pointer beyond the life of this routine.
        if (data)
            *static_cast<REFTAB**>(data) = &m_Items;
    } else if (id == m_msgGiveItem.Id()) {
        if (data)
            GiveItem(static_cast<const char*>(data));
    } else if (id == m_msgRemoveWeaponsFromInventory.Id()) {
        RemoveWeapons();
    } else if (id == m_msgRemoveAllFromInventory.Id()) {
        RemoveAll();
    } else if (id == m_msgIsItemInInventory.Id()) {
        if (auto* query = static_cast<SIsItemInInventory*>(data)) {
            bool found = false;
            IsItemInInventory(static_cast<unsigned long>(query->m_rItem), &found);
            query->m_bFound = found ? 1 : 0;
        }
    }
    return 0;
}

void CInventory::PostInit()
{
    if (m_InitialItems.Count() == 0)
        return;
    // A restored game brings m_Items from the save, so giving the start items again would double
    // them.
    if (!(g_pEngineData && g_pEngineData->m_bRestoringGame))
        AddListToInventory(&m_InitialItems);
    m_InitialItems.Clear();
}

// Does nothing while no display is connected. The ref is passed as the address of a local, so the
// receiver has to read it during the call.
void CInventory::ToSelection(ZMessageResolver& message, unsigned long ref)
{
    ZGEOM* cui = m_rCUI ? ZGEOM::RefToPtr(m_rCUI) : nullptr;
    if (cui && m_pGeom) {
        unsigned long data = ref;
        m_pGeom->SendCommand(cui, message.Id(), &data);
    }
}

// Works in stages, each of which may end the call: resolve the ref to an item and its template,
// use up a vest, create an item if only a template was given, then merge ammunition or list the
// item.
ZItem* CInventory::AddItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !m_pGeom || (!geom->IsA<ZItem>() && !geom->IsA<ZItemTemplate>()))
        return nullptr;
    const unsigned long host = m_pGeom->GetRef();
    auto* hostGroup = m_pGeom->ParentGroup() && m_pGeom->ParentGroup()->IsA<ZGROUP>()
                          ? static_cast<ZGROUP*>(m_pGeom->ParentGroup())
                          : nullptr;
    ZItem* item = geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
    // The type test above leaves only a template when the geom is no item, which is what makes the
    // cast valid. An item without a template is refused.
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : static_cast<ZItemTemplate*>(geom);
    if (!itemTemplate)
        return nullptr;
    if (item)
        item->SetItemOwner(host, hostGroup, false, true);

    // On the player a vest turns into armour at once and never enters m_Items. The null result
    // tells AddListToInventory that there is no item left to set up.
    if (m_pGeom->IsA<ZPlayer>() && SameName(itemTemplate, "KevlarVest")) {
        // The 50 travels in the pointer value itself; it is not the address of a number.
        m_pGeom->SendCommand(g_pEngineData ? g_pEngineData->RegisterZMsg("MSG_SETARMORPOINTS", 0, nullptr, 0) : 0,
                             reinterpret_cast<void*>(uintptr_t(50)), nullptr);
        int display = 0;
        if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rArmorDisplay", &display) && display)
            if (ZGEOM* shown = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(display))))
                shown->Hide(false);
        // The ref is resolved again because the commands sent above may have removed the item. A
        // vest given as a template has nothing to delete.
        if (item && ZGEOM::RefToPtr(ref) == item)
            item->Delete();
        return nullptr;
    }

    if (!item) {
        auto* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
        item = root ? itemTemplate->CreateItem(root, kItemTag, false, false) : nullptr;
        if (!item)
            return nullptr;
        item->SetState(IS_HIDE, nullptr);
        // New ammunition starts with its template's default magazine load. Its owner is set only
        // after the merge test below, since a merged item is deleted.
        if (itemTemplate->IsA<ZItemTemplateAmmo>() && item->IsA<ZItemAmmo>())
            static_cast<ZItemAmmo*>(item)->AddNrProjectiles(
                static_cast<ZItemTemplateAmmo*>(itemTemplate)->GetDefaultProjectilesPerMagazine());
        else
            item->SetItemOwner(host, hostGroup, false, true);
        // From here on ref names the new item and no longer the template; m_Items must hold item
        // refs, because ItemOf rejects templates.
        ref = item->GetRef();
    }

    // Ammunition merges by template: with 12 rounds held and a new item of 30, the held one goes
    // to 42, the new one is deleted and the held one is returned. The test against ref keeps an
    // item that is already listed from merging with itself and being deleted, or from being listed
    // twice.
    if (item->IsA<ZItemAmmo>()) {
        const unsigned long held = GetItemFromItemTemplate(itemTemplate, false);
        if (ZItem* heldItem = held && held != ref ? ItemOf(held) : nullptr) {
            static_cast<ZItemAmmo*>(heldItem)->AddNrProjectiles(static_cast<ZItemAmmo*>(item)->GetNrProjectiles());
            item->Delete();
            return heldItem;
        }
        if (held != ref)
            m_Items.Add(ref);
        item->SetItemOwner(host, nullptr, false, true);
        return item;
    }
    // Ammunition has returned by now, so only other items are announced to the selection display.
    m_Items.Add(ref);
    ToSelection(m_msgAddToInventorySelection, ref);
    return item;
}

void CInventory::AddListToInventory(REFTAB* list)
{
    if (!list || !m_pGeom)
        return;
    RefRun run;
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run)) {
        ZItem* item = AddItem(static_cast<unsigned long>(ref));
        if (!item)
            continue;
        // Only items not marked inactive are initialised here. Owner and hidden state are set
        // again because DoInit runs after AddItem has set them.
        if (!(item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive)) {
            item->DoInit();
            item->SetItemOwner(m_pGeom->GetRef(), nullptr, false, true);
            item->SetState(IS_HIDE, nullptr);
        }
        ZItemTemplate* itemTemplate = item->GetItemTemplate();
        // A two-handed item goes to the left hand, and only on a host that has hands.
        if (itemTemplate && itemTemplate->GetItemHands() == IH_TWOHANDED && m_pGeom->IsA<ZLNKWHANDS>())
            static_cast<ZLNKWHANDS*>(m_pGeom)->ForceLHandItem(item, false);
    }
}

// Takes the item off the list but neither deletes it nor changes its owner; that is left to the
// caller. A ref that no longer resolves is ignored, so such entries have to be dropped from
// m_Items directly.
void CInventory::RemoveItem(unsigned long ref)
{
    if (!ref || !ZGEOM::RefToPtr(ref) || !m_Items.Exists(ref))
        return;
    m_Items.Remove(ref);
    ToSelection(m_msgRemoveFromInventorySelection, ref);
    // Walking backwards keeps the indices still to be visited valid when an entry is removed.
    // Entries whose action is gone are dropped on the way.
    for (int i = m_TakeActions.Count() - 1; i >= 0; --i) {
        const unsigned long actionRef = static_cast<unsigned long>(m_TakeActions.GetRefNr(i));
        ZAction* action = TakeAction(actionRef);
        if (!action) {
            m_TakeActions.Remove(actionRef);
        } else if (action->m_rActionGeom == ref) {
            action->SafeDelete();
            m_TakeActions.Remove(actionRef);
        }
    }
}

ZAction* CInventory::TakeAction(unsigned long ref) const
{
    // Only actions on the own geom: a saved game's list may name any event.
    auto* action = ref ? dynamic_cast<ZAction*>(RTP::EventFromRef(ref)) : nullptr;
    // The status test leaves out actions that are already ending, so they are not deleted a second
    // time.
    return action && m_pGeom && action->m_pGeom == m_pGeom && action->m_eStatus < eStatusEnding ? action : nullptr;
}

void CInventory::RemoveWeapons()
{
    // RemoveItem changes the list the run is walking, so the search starts afresh after each hit
    // and ends with the first pass that finds no weapon. The weapons leave the list but are not
    // deleted.
    for (bool found = true; found;) {
        found = false;
        RefRun run;
        m_Items.RunInitNxtRef(run);
        while (REF ref = m_Items.RunNxtRef(run)) {
            ZItem* item = ItemOf(static_cast<unsigned long>(ref));
            if (item && item->IsA<ZItemWeapon>()) {
                RemoveItem(static_cast<unsigned long>(ref));
                found = true;
                break;
            }
        }
    }
}

void CInventory::RemoveAll()
{
    while (m_Items.Count() > 0) {
        const unsigned long ref = static_cast<unsigned long>(m_Items.GetRefNr(0));
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (!geom) {
            m_Items.Remove(ref);
            continue;
        }
        RemoveItem(ref);
        // RemoveItem does nothing for a ref it cannot find or resolve. This call covers that case,
        // since the loop ends only if the list keeps shrinking.
        m_Items.RemoveIfExists(ref);
        // Only items are deleted: a damaged saved game may name any geom here.
        if (geom->IsA<ZItem>())
            static_cast<ZItem*>(geom)->Delete();
    }
}

void CInventory::CreateTakeActions()
{
    if (!m_pGeom)
        return;
    // A second notice (unconscious, then dead) would offer every item twice: the set on offer
    // is taken back before the new one is made.
    for (int i = 0; i < m_TakeActions.Count(); ++i)
        if (ZAction* action = TakeAction(static_cast<unsigned long>(m_TakeActions.GetRefNr(i))))
            action->SafeDelete();
    m_TakeActions.Clear();

    // Grows by 10 per offered item only, so skipped items leave no gap: with a pistol, a locked
    // item and a rifle, the pistol gets 100 and the rifle 90.
    int k = 0;
    RefRun run;
    m_Items.RunInitNxtRef(run);
    while (REF ref = m_Items.RunNxtRef(run)) {
        ZItem* item = ItemOf(static_cast<unsigned long>(ref));
        ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
        if (!item || NoTake(item) || !itemTemplate || itemTemplate->GetItemHands() == IH_NONE)
            continue;
        char text[kTextSize];
        ItemFormatPickupLabel(text, sizeof text, Text("AllLevels/Actions", "Pickup"),
                              Text("Items/ShortNames", NameOf(itemTemplate)));
        const unsigned long actionRef = AddCUIAction(m_pGeom, text, text, 0, 0, 0, 100 - k, 0);
        if (auto* action = actionRef ? dynamic_cast<ZAction*>(RTP::EventFromRef(actionRef)) : nullptr) {
            // This ref ties the action to its item: RemoveItem matches on it, and
            // RemoveTakeActions finds the item through it.
            action->m_rActionGeom = static_cast<unsigned long>(ref);
            m_TakeActions.Add(actionRef);
        }
        k += 10;
    }
}

void CInventory::RemoveTakeActions()
{
    if (!m_pGeom)
        return;
    const unsigned long host = m_pGeom->GetRef();
    for (int i = 0; i < m_TakeActions.Count(); ++i) {
        ZAction* action = TakeAction(static_cast<unsigned long>(m_TakeActions.GetRefNr(i)));
        // The item is fetched before the action is removed, so the action is not touched
        // afterwards. Entries whose action or item no longer resolves are passed over.
        ZItem* item = action ? ItemOf(action->m_rActionGeom) : nullptr;
        if (!item)
            continue;
        RemoveCUIAction(m_pGeom, action->m_strName.GetText());
        item->SetItemOwner(host, nullptr, true, true);
    }
    m_TakeActions.Clear();
}

// A lookup that also tidies: entries that name no item, or an item without a template, are removed
// on the way, so it must not be called while a run over m_Items is open.
unsigned long CInventory::GetItemFromItemTemplate(ZItemTemplate* itemTemplate, bool byName)
{
    if (!itemTemplate)
        return 0;
    for (int i = 0; i < m_Items.Count();) {
        const unsigned long ref = static_cast<unsigned long>(m_Items.GetRefNr(i));
        ZItem* item = ItemOf(ref);
        ZItemTemplate* held = item ? item->GetItemTemplate() : nullptr;
        if (!held) {
            m_Items.Remove(ref);
            // The index stays put, because the following entry has moved into it: removing entry 0
            // of two leaves the second one at 0.
            continue;
        }
        if (held == itemTemplate || (byName && SameName(held, NameOf(itemTemplate))))
            return ref;
        ++i;
    }
    return 0;
}

void CInventory::IsItemInInventory(unsigned long ref, bool* found) const
{
    if (found)
        *found = ref && m_Items.Exists(ref);
}

// Compares template names, not pointers, and leaves dead entries in place. The first match in list
// order wins; 0 means none.
unsigned long CInventory::IsItemTypeInInventory(const char* templateName) const
{
    RefRun run;
    m_Items.RunInitNxtRef(run);
    while (REF ref = m_Items.RunNxtRef(run)) {
        ZItem* item = ItemOf(static_cast<unsigned long>(ref));
        ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
        if (itemTemplate && SameName(itemTemplate, templateName))
            return static_cast<unsigned long>(ref);
    }
    return 0;
}

// Compares pointers, so two templates of the same name count as different.
bool CInventory::HoldsTemplate(const ZItemTemplate* itemTemplate)
{
    RefRun run;
    m_Items.RunInitNxtRef(run);
    while (REF ref = m_Items.RunNxtRef(run)) {
        ZItem* item = ItemOf(static_cast<unsigned long>(ref));
        if (item && item->GetItemTemplate() == itemTemplate)
            return true;
    }
    return false;
}

// Weapon and ammunition are tested separately: a weapon already held is not given twice, but its
// missing ammunition is still added.
void CInventory::GiveTemplate(ZItemTemplate* itemTemplate)
{
    if (!HoldsTemplate(itemTemplate))
        AddItem(itemTemplate->GetRef());
    if (itemTemplate->IsA<ZItemTemplateWeapon>()) {
        ZItemTemplateAmmo* ammo = static_cast<ZItemTemplateWeapon*>(itemTemplate)->GetAmmoTemplate(0);
        if (ammo && !HoldsTemplate(ammo))
            AddItem(ammo->GetRef());
    }
}

// Searches depth first and stops at the first template of that name. True means the template was
// found, even if its item was already held and nothing was added.
bool CInventory::GiveItemInGroup(ZGROUP* group, const char* name)
{
    if (!group)
        return false;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZItemTemplate>()) {
            if (SameName(geom, name)) {
                GiveTemplate(static_cast<ZItemTemplate*>(geom));
                return true;
            }
        } else if (geom->IsA<ZGROUP>() && GiveItemInGroup(static_cast<ZGROUP*>(geom), name)) {
            return true;
        }
    }
    return false;
}

void CInventory::GiveAllItemsInGroup(ZGROUP* group)
{
    if (!group)
        return;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (geom && geom->IsA<ZItemTemplate>())
            GiveTemplate(static_cast<ZItemTemplate*>(geom));
        else if (geom && geom->IsA<ZGROUP>())
            GiveAllItemsInGroup(static_cast<ZGROUP*>(geom));
    }
}

void CInventory::FillAmmunition(int count, int small)
{
    RefRun run;
    m_Items.RunInitNxtRef(run);
    while (REF ref = m_Items.RunNxtRef(run)) {
        ZItem* item = ItemOf(static_cast<unsigned long>(ref));
        if (!item || !item->IsA<ZItemAmmo>())
            continue;
        const bool grenade = SameName(item, "Molotov") || SameName(item, "FragGrenade");
        // The count is set, not added, so 12 rounds and 500 rounds both become `count`.
        static_cast<ZItemAmmo*>(item)->SetNrProjectiles(grenade ? small : count);
    }
}

void CInventory::GiveItem(const char* name)
{
    SUnlockedRefs unlocked;
    // The search goes on through the remaining groups after a hit, and ammunition is refilled for
    // each group that exists, whether or not it holds the name.
    for (const char* value : {"WeaponsGroup", "ItemsGroup", "EquipmentsGroup"}) {
        if (ZGROUP* group = SceneGroup(value)) {
            GiveItemInGroup(group, name);
            FillAmmunition(200, 6);
        }
    }
}

void CInventory::GiveAllItems()
{
    SUnlockedRefs unlocked;
    for (const char* value : {"ItemsGroup", "WeaponsGroup"}) {
        if (ZGROUP* group = SceneGroup(value)) {
            GiveAllItemsInGroup(group);
            // Both numbers are the same, so grenades get no lower limit here.
            FillAmmunition(999, 999);
        }
    }
}

CInventory* CInventory::TransferInventoryTo(ZGEOM* target)
{
    if (!target)
        return nullptr;
    ZEventBase* event = target->FindEvent("Inventory");
    if (!event)
        event = target->AddEvent("ZGEOM_Inventory");
    auto* inventory = dynamic_cast<CInventory*>(event);
    if (!inventory)
        return nullptr;
    // With this inventory as its own target, the loop below would take out the very items it hands
    // over.
    if (inventory == this)
        return inventory;
    const unsigned long targetRef = target->GetRef();
    while (m_Items.Count() > 0) {
        ZItem* item = nullptr;
        unsigned long listed = 0;
        // Drops leading entries that no longer name an item. If none is left, item stays null and
        // the outer loop ends.
        while (m_Items.Count() > 0 && !item) {
            listed = static_cast<unsigned long>(m_Items.GetRefNr(0));
            item = ItemOf(listed);
            if (!item)
                m_Items.Remove(listed);
        }
        if (!item)
            break;
        const unsigned long ref = item->GetRef();
        RemoveItem(ref);
        m_Items.RemoveIfExists(ref);
        // A damaged save can list the item under another spelling of its ref (a direct ref
        // pointing inside its slot): that entry goes too, or the list would never empty.
        m_Items.RemoveIfExists(listed);
        // The owner changes only after the item has left this list. The target's list is not
        // written here: the handover goes through the item's own SetItemOwner.
        item->SetItemOwner(targetRef, nullptr, true, true);
    }
    return inventory;
}

REFTAB* InventoryListOf(ZGEOM* carrier, ZGEOM* asker)
{
    // Stays null unless the carrier's handler writes to it. The table is the carrier's live list,
    // not a copy.
    REFTAB* items = nullptr;
    if (carrier)
        carrier->SendCommand(CInventory::m_msgGetInventoryListPtr.Id(), &items, asker);
    return items;
}
