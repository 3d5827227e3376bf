/*
 * Searches the player's carried list by name, reference, class or kind, and changes it by sending
 * commands to the player instead of editing the list. Init2 has to run first, as it finds the
 * inventory routine, the weapons group and the list. Some queries fetch the list again or when it
 * is missing, while others use the stored pointer and answer "no" as long as it is null. Adding by
 * name, kind or template reference ends in the one overload that creates an item and sends it on.
 * Cycling walks the same list with a counter kept outside the object.
 */
#include "game/player/tk3inventory.h"

#include "engine/foundation/envswitch.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// The header repeats these kinds as plain numbers; the build stops if one of them drifts from the
// item type enum.
static_assert(ZTK3Inventory::kNoType == int(NoType) && ZTK3Inventory::kCustomPistol == int(Custom_Pistol) &&
              ZTK3Inventory::kCustomPistolPickup == int(Custom_Pistol_PICKUP) &&
              ZTK3Inventory::kBombRemote == int(Equip_BombRemote_01) &&
              ZTK3Inventory::kFiberWire == int(CC_FiberWire_01) &&
              ZTK3Inventory::kBinoculars == int(Equip_Binoculars_01) && ZTK3Inventory::kCoin == int(Item_Coin_01));

namespace {

Action::ZHandle a_CycleInventory("CycleInventory");

ZGEOM* GeomOf(REF ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

ZGROUP* SceneGroup(const char* value)
{
    // The level's data holds a reference under this name, with 0 for none. The class is tested
    // before the cast, so a value that refers to something other than a group gives null.
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(value, &ref) || ref == 0)
        return nullptr;
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

ZGROUP* SceneRoot()
{
    return g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
}

ZGROUP* ParentGroupOf(ZGEOM* geom)
{
    ZGEOM* parent = geom ? geom->ParentGroup() : nullptr;
    return parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
}

const char* NameOrNone(const char* name)
{
    return name ? name : "<NONAME>";
}

// The game kind of a game item class (bombs and custom weapons are weapons); -1 for others.
int GameItemKind(ZGEOM* geom)
{
    if (!geom)
        return -1;
    if (geom->IsA<ZTK3Item>())
        return static_cast<ZTK3Item*>(geom)->GetTK3ItemType();
    if (geom->IsA<ZTK3ItemWeapon>())
        return static_cast<ZTK3ItemWeapon*>(geom)->GetTK3ItemType();
    if (geom->IsA<ZTK3ItemAmmo>())
        return static_cast<ZTK3ItemAmmo*>(geom)->GetTK3ItemType();
    if (geom->IsA<ZTK3ItemContainer>())
        return static_cast<ZTK3ItemContainer*>(geom)->GetTK3ItemType();
    // Not 0, because a game class may itself answer 0. GetItemType treats both results alike and
    // goes on to the template's name.
    return -1;
}

}  // namespace

int& ZTK3Inventory::InventoryNum()
{
    // One counter serves the whole process, not one per inventory, and callers change it through
    // the returned reference.
    static int iInventoryNum = 0;
    return iInventoryNum;
}

ZTesker3* ZTK3Inventory::Tesker()
{
    // Valid only while this object is the base part of a ZTesker3; the cast checks nothing at run
    // time.
    return static_cast<ZTesker3*>(this);
}

void ZTK3Inventory::Init2()
{
    ZTesker3* player = Tesker();
    ZEventBase* event = player->FindEvent("Inventory");
    if (!event)
        event = player->AddEvent("ZGEOM_Inventory");
    // The cast gives null when the event found is of another class, or when none could be added.
    m_pInventoryRoutine = dynamic_cast<CInventory*>(event);
    m_pWeaponsGroup = SceneGroup("WeaponsGroup");
    InitInventoryPtr();
}

bool ZTK3Inventory::InitInventoryPtr()
{
    // The stored pointer is replaced even when the fetch fails, so an old list is not kept by
    // mistake.
    m_pItemList = InventoryListOf(Tesker(), Tesker());
    return m_pItemList != nullptr;
}

REFTAB* ZTK3Inventory::InventoryList()
{
    if (!m_pItemList)
        InitInventoryPtr();
    return m_pItemList;
}

unsigned long ZTK3Inventory::IsItemInInventory(const char* name, bool byTemplate)
{
    REFTAB* list = InventoryList();
    if (!list || !name)
        return 0;
    RefRun run;
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run)) {
        ZGEOM* geom = GeomOf(ref);
        if (!geom || !geom->IsA<ZItem>())
            continue;
        // Only the name compared depends on byTemplate. The reference returned is the carried
        // item's own in both cases.
        ZGEOM* named = geom;
        if (byTemplate)
            named = static_cast<ZItem*>(geom)->GetItemTemplate();
        // A nameless object compares as "<NONAME>", which keeps a null pointer out of the string
        // comparison.
        if (named && SDL_strcasecmp(NameOrNone(named->GetName()), name) == 0)
            return geom->GetRef();
    }
    return 0;
}

bool ZTK3Inventory::IsItemInInventory(unsigned long itemRef)
{
    // Does not fetch the list: the answer is false until Init2 or another query has stored it.
    return m_pItemList && itemRef && m_pItemList->Exists(REF(itemRef));
}

bool ZTK3Inventory::IsItemTemplateInInventory(unsigned long templateRef)
{
    if (!m_pItemList || !templateRef)
        return false;
    RefRun run;
    m_pItemList->RunInitNxtRef(run);
    while (REF ref = m_pItemList->RunNxtRef(run)) {
        ZGEOM* geom = GeomOf(ref);
        ZItemTemplate* t = geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom)->GetItemTemplate() : nullptr;
        // Templates are compared by reference, so two templates with the same name count as
        // different ones.
        if (t && t->GetRef() == templateRef)
            return true;
    }
    return false;
}

ZItem* ZTK3Inventory::GetItemInInventory(ETK3ItemType kind)
{
    REFTAB* list = InventoryList();
    if (!list)
        return nullptr;
    RefRun run;
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run)) {
        ZGEOM* geom = GeomOf(ref);
        // Items outside the four game classes give -1 here. They are not found even where
        // GetItemType would derive this kind from their template's name.
        if (GameItemKind(geom) == kind)
            return static_cast<ZItem*>(geom);
    }
    return nullptr;
}

int ZTK3Inventory::GetInventoryAmmo(ZItem* weapon)
{
    ZItemTemplate* t = weapon ? weapon->GetItemTemplate() : nullptr;
    if (!t || !t->IsA<ZTK3ItemTemplateWeapon>())
        return 0;
    ZItemTemplateAmmo* ammo = static_cast<ZTK3ItemTemplateWeapon*>(t)->GetAmmoTemplate(0);
    if (!ammo || !ammo->IsA<ZTK3ItemTemplateAmmo>())
        return 0;
    ZItem* carried = GetItemInInventory(static_cast<ZTK3ItemTemplateAmmo*>(ammo)->GetTK3ItemType());
    // Amounts are not summed: with carried stacks of 12 and 30 rounds of the same kind, in that
    // order, the answer is 12.
    return carried && carried->IsA<ZItemAmmo>() ? static_cast<ZItemAmmo*>(carried)->GetNrProjectiles() : 0;
}

bool ZTK3Inventory::IsAnyWeaponInInventory(bool detectableOnly)
{
    if (!InitInventoryPtr())
        return false;
    RefRun run;
    m_pItemList->RunInitNxtRef(run);
    while (REF ref = m_pItemList->RunNxtRef(run)) {
        ZGEOM* geom = GeomOf(ref);
        // With detectableOnly an undetectable weapon is passed over and the search goes on, so a
        // detectable one later in the list still counts.
        if (geom && geom->IsA<ZTK3ItemWeapon>() &&
            !(detectableOnly && static_cast<ZTK3ItemWeapon*>(geom)->IsUndetectable()))
            return true;
    }
    return false;
}

void ZTK3Inventory::RemoveWeaponsFromInventory(REFTAB* keep)
{
    if (!InitInventoryPtr())
        return;
    // An empty keep list works like a null one: every weapon is removed.
    const bool keepAny = keep && keep->Count() > 0;
    // Each removal changes the list being walked, so the search restarts from the beginning after
    // each one. With three weapons and one of them in keep, two passes remove a weapon and the
    // third finds none and returns.
    for (;;) {
        unsigned long found = 0;
        RefRun run;
        m_pItemList->RunInitNxtRef(run);
        while (REF ref = m_pItemList->RunNxtRef(run)) {
            ZGEOM* geom = GeomOf(ref);
            if (geom && geom->IsA<ZTK3ItemWeapon>() && !(keepAny && keep->Exists(ref))) {
                found = static_cast<unsigned long>(ref);
                break;
            }
        }
        if (!found || m_pItemList->Count() == 0)
            return;
        // The command takes the address of the reference, so it is copied into a local variable
        // that lives through the call.
        unsigned long data = found;
        Tesker()->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &data, Tesker());
        // A routine that kept the weapon would have it found again and again.
        if (m_pItemList->Exists(REF(found)))
            return;
    }
}

ZItem* ZTK3Inventory::AddItemToInventory(const char* templateName, bool allowDuplicate)
{
    if (!templateName)
        return nullptr;
    // The duplicate test compares template names, so it also finds an item whose own name differs
    // from its template's.
    if (!allowDuplicate && IsItemInInventory(templateName, true))
        return nullptr;
    // The order matters when two groups hold a template of the same name: the first group wins.
    for (const char* value : {"WeaponsGroup", "ItemsGroup", "EquipmentsGroup", "ContainersGroup"})
        if (ZItemTemplate* t = ZTK3ItemTemplate::FindInGroup(SceneGroup(value), templateName))
            return AddItemToInventory(t);
    return nullptr;
}

ZItem* ZTK3Inventory::AddItemToInventory(ZItemTemplate* itemTemplate)
{
    ZGROUP* root = SceneRoot();
    // The new item is created under the scene root, and without a root or a template nothing is
    // created. A non-null result means the item was made and sent; whether the list holds it is
    // for IsItemInInventory to say.
    ZItem* item = itemTemplate && root ? itemTemplate->CreateItem(root, CInventory::kItemTag, false, false) : nullptr;
    if (!item)
        return nullptr;
    unsigned long data = item->GetRef();
    Tesker()->SendCommand(CInventory::m_msgAddItemToInventory.Id(), &data, Tesker());
    return item;
}

ZItem* ZTK3Inventory::AddItemToInventory(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    // For a template the returned item is a new one, so its reference differs from the one passed
    // in.
    if (geom && geom->IsA<ZItemTemplate>())
        return AddItemToInventory(static_cast<ZItemTemplate*>(geom));
    if (!geom || !geom->IsA<ZItem>())
        return nullptr;
    unsigned long data = ref;
    Tesker()->SendCommand(CInventory::m_msgAddItemToInventory.Id(), &data, Tesker());
    return static_cast<ZItem*>(geom);
}

ZItem* ZTK3Inventory::AddItemToInventory(ETK3ItemType kind, bool allowDuplicate)
{
    // The kind is turned into its template name first; a kind without a name ends in null there.
    return AddItemToInventory(ZTK3ItemTool::GetTK3ItemName(kind), allowDuplicate);
}

void ZTK3Inventory::CycleInventoryToHands()
{
    // A press during a link action does nothing and is not remembered for later.
    if (Tesker()->CurrentLnkActionId() != 0 || !a_CycleInventory.Digital())
        return;
    CycleInventoryStep();
}

void ZTK3Inventory::CycleInventoryStep()
{
    ZTesker3* player = Tesker();
    if (!m_pItemList)
        return;
    int& next = InventoryNum();
    const int count = m_pItemList->Count();
    // Items that left while the cycle ran leave the counter past the end: that is the empty step.
    const bool traced = EnvSwitchOn("KELVANE_TRACE_PLAYER");
    // With two items the steps are first item, second item, empty hand, then the first again. With
    // an empty list each step empties the hand.
    if (next >= count) {
        if (traced)
            SDL_Log("player inventory cycle step %d of %d: empty", next, count);
        player->EmptyRHand(false);
        next = 0;
        return;
    }
    ZGEOM* geom = GeomOf(m_pItemList->GetRefNr(next));
    if (traced)
        SDL_Log("player inventory cycle step %d of %d: %s", next, count,
                geom && geom->GetName() ? geom->GetName() : "-");
    if (geom && geom->IsA<ZItem>())
        player->UseItem(static_cast<ZItem*>(geom));
    // The counter advances even when the entry was no item, so such an entry costs one step but
    // cannot stall the cycle.
    ++next;
}

int ZTK3Inventory::GetItemType(ZGEOM* geom)
{
    if (!geom)
        return kNoType;
    // Templates are accepted as well as items, so a kind can be asked before any item has been
    // made.
    if (geom->IsA<ZTK3ItemTemplate>())
        return static_cast<ZTK3ItemTemplate*>(geom)->GetTK3ItemType();
    if (geom->IsA<ZTK3ItemTemplateContainer>())
        return static_cast<ZTK3ItemTemplateContainer*>(geom)->GetTK3ItemType();
    if (geom->IsA<ZTK3ItemTemplateWeapon>())
        return static_cast<ZTK3ItemTemplateWeapon*>(geom)->GetTK3ItemType();
    if (const int kind = GameItemKind(geom); kind > 0)
        return kind;
    // Any other item, or a game item whose template is no game template: its template's name.
    if (geom->IsA<ZItem>()) {
        ZItemTemplate* t = static_cast<ZItem*>(geom)->GetItemTemplate();
        return ZTK3ItemTool::GetTK3Type(t ? t->GetName() : nullptr);
    }
    return kNoType;
}

bool ZTK3Inventory::IsDroppable(ZItem* item, bool leftHand)
{
    const int kind = GetItemType(item);
    // A null item has no kind either, so it ends here as not droppable.
    if (kind == kNoType || kind == kBombRemote || kind == kFiberWire || kind == kBinoculars)
        return false;
    // A coin, kind 300, may be dropped from the right hand but not from the left.
    return !(leftHand && kind == kCoin);
}

ZTK3ItemTemplateWeapon* ZTK3Inventory::GetWeaponTemplateInWeaponsGroup(ETK3ItemType kind)
{
    if (!m_pWeaponsGroup)
        return nullptr;
    // Only the group's direct children are looked at, and the first template of the kind wins.
    for (ZBaseGeom* child = m_pWeaponsGroup->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (geom && geom->IsA<ZTK3ItemTemplateWeapon>() &&
            static_cast<ZTK3ItemTemplateWeapon*>(geom)->GetTK3ItemType() == kind)
            return static_cast<ZTK3ItemTemplateWeapon*>(geom);
    }
    return nullptr;
}

ZTK3ItemAmmo* ZTK3Inventory::CreateAmmoForWeapon(ZTK3ItemWeapon* weapon)
{
    ZItemTemplate* t = weapon ? weapon->GetItemTemplate() : nullptr;
    ZItemTemplateAmmo* ammo =
        t && t->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(t)->GetAmmoTemplate(0) : nullptr;
    // The owner is the game's player 0, with this player as the fallback when there is none yet.
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player)
        player = Tesker();
    ZGROUP* group = ParentGroupOf(player);
    // The ammunition is created in the group that holds the player, not under the scene root as
    // carried items are. A player outside any group therefore gets null.
    ZItem* item = ammo && group ? ammo->CreateItem(group, CInventory::kItemTag, false, false) : nullptr;
    if (!item || !item->IsA<ZTK3ItemAmmo>())
        return nullptr;
    auto* made = static_cast<ZTK3ItemAmmo*>(item);
    // The count is set to zero explicitly, so the caller decides how many rounds go in.
    made->SetNrProjectiles(0);
    made->SetItemOwner(player->GetRef(), group, true, true);
    made->SetState(IS_HIDE, nullptr);
    return made;
}
