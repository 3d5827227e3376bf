/*
 * Fills the two HUD context menus from the action lists that objects near the player and
 * containers in the hands answer with. Both menus share one pattern: drop the entries but cancel,
 * filter candidates through IgnoreObject and IgnoreAction, take a text and a shadow line from the
 * shared pool for an action that stays, and add the entry with a sort key, higher keys first. The
 * action menu also writes the player's current action, so its rebuild can change what the game
 * takes as the default. Without a player the menus offer nothing beyond cancel.
 */
#include "game/gui/hud/actionmenu.h"

#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"
#include "game/gui/toolkit/lineobj.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both menus are registered by the constructors of static objects, so it happens during static
// initialisation and needs no call from elsewhere.
const ZRoutineRegistration<ZActionMenu> s_ActionMenu("ZWINDOW_ActionMenu", "ActionMenu", "ZWINDOW",
                                                     ZEventBase::kFrameUpdate | ZEventBase::kCommand);
const ZRoutineRegistration<ZPickupMenu> s_PickupMenu("ZWINDOW_PickupMenu", "PickupMenu", "ZWINDOW",
                                                     ZEventBase::kFrameUpdate | ZEventBase::kCommand);

using namespace HudActionKind;

ZItemContainer* AsContainer(ZGEOM* geom)
{
    return geom && geom->IsA<ZItemContainer>() ? static_cast<ZItemContainer*>(geom) : nullptr;
}

// One of the three low flag bits is enough to block the action.
bool Blocked(const ZAction* action) { return (action->m_lFlags & 0x7) != 0; }

ZGEOM* ActionTarget(const ZAction* action)
{
    // An action without a target gives null. The counting functions below accept that and return
    // 0.
    return action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
}

// One buffer serves all calls of HudItemShortName: the next call overwrites the text, so a caller
// that wants to keep it has to copy it first.
char s_szText[256];

}  // namespace

ZTesker3* HudPlayer()
{
    // The cast gives null both when there is no game data and when it is of another class, so
    // callers have a single test to make.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

SActionList* HudActionList(ZGEOM* object, ZTesker3* player)
{
    if (!object)
        return nullptr;
    // The object writes the address of its list here, through the pointer sent with the command.
    // If it does not answer, this stays null, which is why callers test the list before they loop
    // over it.
    SActionList* list = nullptr;
    (void)player;
    object->SendCommand(object, ZAction::s_msgGetActionList.Id(), &list);
    return list;
}

const char* HudItemShortName(ZGEOM* item)
{
    const char* name =
        item && item->IsA<ZItem>() ? ZTK3ItemTool::GetTK3ItemName(ZTK3ItemTool::GetTK3Type(static_cast<ZItem*>(item))) : nullptr;
    char key[128];
    // A geom that is no item, or an item without a name, still makes a key, with the kind left
    // empty: AllLevels/Items//Shortname.
    SDL_snprintf(key, sizeof key, "AllLevels/Items/%s/Shortname", name ? name : "");
    SDL_strlcpy(s_szText, ZAction::ResourceText(key), sizeof s_szText);
    return s_szText;
}

// Action menu.

void ZActionMenu::Init()
{
    m_pszKeyAction = "ActionMenuOpen";
    m_bOwnerPositions = true;
    ZActionMenuBase::Init();
}

// True when the container's own list holds an action of this type that the player can operate now.
// With handsTest a container that needs two hands is refused before its list is asked for; the two
// IsItemContainerHas functions leave that test out.
bool ZActionMenu::HandContainerOffers(ZGEOM* container, int type, bool handsTest)
{
    ZItemContainer* c = AsContainer(container);
    ZTesker3* player = HudPlayer();
    if (!c || !player)
        return false;
    if (handsTest) {
        ZItemTemplate* t = c->GetItemTemplate();
        if (t && int(t->GetItemHands()) == 2)
            return false;
    }
    SActionList* list = HudActionList(c, player);
    // The index is held against the array's capacity as well as the count, so a count that is too
    // large cannot lead past the end of m_apActions.
    for (int i = 0; list && i < list->m_iCount && i < SActionList::kCapacity; ++i) {
        ZAction* a = list->m_apActions[i];
        if (a && int(a->m_eType) == type && player->CanOperateObject(a))
            return true;
    }
    return false;
}

bool ZActionMenu::IsPlaceActionAvailable()
{
    ZTesker3* p = HudPlayer();
    return p && (HandContainerOffers(p->GetRHandItem(), AT_PLACEITEM, true) ||
                 HandContainerOffers(p->GetLHandItem(), AT_PLACEITEM, true));
}

bool ZActionMenu::IsRetrieveActionAvailable()
{
    ZTesker3* p = HudPlayer();
    return p && (HandContainerOffers(p->GetRHandItem(), AT_RETRIEVEITEM, true) ||
                 HandContainerOffers(p->GetLHandItem(), AT_RETRIEVEITEM, true));
}

bool ZActionMenu::IsItemContainerHasPlaceItamAction(ZGEOM* c) { return HandContainerOffers(c, AT_PLACEITEM, false); }
bool ZActionMenu::IsItemContainerHasRetrieveItamAction(ZGEOM* c)
{
    return HandContainerOffers(c, AT_RETRIEVEITEM, false);
}

// Makes the matching action of a carried container the player's current one. Kind, action and
// target are set together, so that they describe the same thing. The loops go on after a match and
// the last one stays: when both hands match, the left hand's action is kept.
void ZActionMenu::MakeDefault(int type, int32_t kind)
{
    ZTesker3* p = HudPlayer();
    if (!p)
        return;
    for (ZGEOM* hand : {static_cast<ZGEOM*>(p->GetRHandItem()), static_cast<ZGEOM*>(p->GetLHandItem())}) {
        SActionList* list = AsContainer(hand) ? HudActionList(hand, p) : nullptr;
        for (int i = 0; list && i < list->m_iCount && i < SActionList::kCapacity; ++i) {
            ZAction* a = list->m_apActions[i];
            if (a && int(a->m_eType) == type && p->CanOperateObject(a)) {
                p->m_eCurrentAction = kind;
                p->m_pCurrentAction = a;
                p->m_pCurrentGeom = ActionTarget(a);
            }
        }
    }
}

void ZActionMenu::MakePlaceActionAsDefaultAction() { MakeDefault(AT_PLACEITEM, kPlaceItem); }
void ZActionMenu::MakeRetrieveActionAsDefaultAction() { MakeDefault(AT_RETRIEVEITEM, kRetrieveItem); }

// Counts the carried items the container would accept. A full container gives 0, and the container
// itself is passed over, since it can be in the carried list too. With a case and two guns
// carried, of which the case accepts one, the result is 1, and the menu then offers that gun by
// name.
int ZActionMenu::NumOfPlaceableItems(ZGEOM* container)
{
    ZItemContainer* c = AsContainer(container);
    ZTesker3* p = HudPlayer();
    if (!c || !p || c->IsContainerFull())
        return 0;
    int n = 0;
    REFTAB* carried = p->InventoryList();
    for (int i = 0; carried && i < carried->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*carried)[i]);
        if (g && g != c && g->IsA<ZItem>() && c->CanContainItem(static_cast<ZItem*>(g)))
            ++n;
    }
    return n;
}

// Returns the first item, in inventory order, that passes the same tests as in
// NumOfPlaceableItems. Whether the container is full is not looked at here; that is part of the
// count.
ZGEOM* ZActionMenu::GetPlaceableItem(ZGEOM* container)
{
    ZItemContainer* c = AsContainer(container);
    ZTesker3* p = HudPlayer();
    if (!c || !p)
        return nullptr;
    REFTAB* carried = p->InventoryList();
    for (int i = 0; carried && i < carried->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*carried)[i]);
        if (g && g != c && g->IsA<ZItem>() && c->CanContainItem(static_cast<ZItem*>(g)))
            return g;
    }
    return nullptr;
}

// Only an item can be refused: its pickup lock does it, or a template that asks for 0 hands. An
// item without a template passes.
bool ZActionMenu::IsItemPickupable(ZGEOM* geom)
{
    if (!geom || !geom->IsA<ZItem>())
        return true;
    auto* item = static_cast<ZItem*>(geom);
    if (geom->IsA<ZTK3Item>() && static_cast<ZTK3Item*>(geom)->m_bPickupLocked)
        return false;
    ZItemTemplate* t = item->GetItemTemplate();
    return !t || int(t->GetItemHands()) != 0;
}

int ZActionMenu::NumOfRetrievableItems(ZGEOM* container)
{
    ZItemContainer* c = AsContainer(container);
    REFTAB* items = c ? c->GetContainedItems() : nullptr;
    if (!items)
        return 0;
    int n = 0;
    for (int i = 0; i < items->Count(); ++i)
        if (IsItemPickupable(ZGEOM::RefToPtr((*items)[i])))
            ++n;
    return n;
}

ZGEOM* ZActionMenu::GetRetrievableItem(ZGEOM* container)
{
    ZItemContainer* c = AsContainer(container);
    REFTAB* items = c ? c->GetContainedItems() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*items)[i]);
        if (g && IsItemPickupable(g))
            return g;
    }
    return nullptr;
}

// The null test keeps a cleared m_pShownContainerAction from matching the cancel entry, which
// carries no action.
bool ZActionMenu::IsDisplayedContainerMenuInTheEntryList() const
{
    for (int i = 0; i < m_Entries.Count(); ++i)
        if (m_pShownContainerAction && m_Entries[i].m_pAction == m_pShownContainerAction)
            return true;
    return false;
}

// Joins the action's name and the item's short name into one text and stores the item in the
// entry. False means there is no item or no player; the entry then still has its lines but no
// text, and the caller has to release them.
bool ZActionMenu::SetPlaceRetrieveOneItemText(SActionEntry& entry)
{
    ZGEOM* item = entry.m_iKind == kRetrieveOne ? GetRetrievableItem(entry.m_pTarget) : GetPlaceableItem(entry.m_pTarget);
    ZTesker3* p = HudPlayer();
    if (!item || !p)
        return false;
    char text[256];
    const char* action = ZAction::ResourceText(p->GetActionName(entry.m_iKind, nullptr));
    SDL_snprintf(text, sizeof text, "%s %s", action ? action : "", HudItemShortName(item));
    SetEntryText(entry, text);
    entry.m_pItem = item;
    return true;
}

// Decides what stays out of the list. The order of the tests matters: while a container in a hand
// offers placing or retrieving, actions of that type pass before the blocked flags are read, so
// the flags cannot hide them.
bool ZActionMenu::IgnoreAction(ZAction* action)
{
    if (!action)
        return true;
    switch (int(action->m_eType)) {
    case 0: case 2: case 3: case 4: case 10: case 11: return true;
    default: break;
    }
    if (action->m_eType == AT_PLACEITEM && IsPlaceActionAvailable())
        return false;
    if (action->m_eType == AT_RETRIEVEITEM && IsRetrieveActionAvailable())
        return false;
    if (Blocked(action))
        return true;
    ZTesker3* p = HudPlayer();
    // Without a player the kind is 0 and the next test returns, so p is not null in the last line.
    const int32_t kind = p ? p->GetActionEnumType(action->m_eType, action, false) : 0;
    if (kind == 0 || kind == kPickup || kind == kPickup2)
        return true;
    // The player's current action is already listed as the default entry, so it is kept out here.
    return kind == p->m_eCurrentAction && action == p->m_pCurrentAction;
}

// Rebuilds the list in three steps: the default entry, the other actions, and last the entry of an
// open container menu, which is moved to the top. An empty list does not even hold cancel, as
// before PostInit2 or on a broken menu, and is left alone.
void ZActionMenu::ForceUpdateEntryList()
{
    if (m_Entries.Count() == 0)
        return;
    RemoveAllButCancel();
    ZTesker3* p = HudPlayer();
    if (p) {
        int32_t kind = p->m_eCurrentAction;
        bool add = true;
        // With no current action, or only a pick-up, a container in a hand can supply the default,
        // and placing goes before retrieving when both are possible. If neither is, no default is
        // added, but the other actions can still be listed.
        if (kind == 0 || kind == kPickup) {
            const bool place = IsPlaceActionAvailable();
            if (place || IsRetrieveActionAvailable()) {
                if (place)
                    MakePlaceActionAsDefaultAction();
                else
                    MakeRetrieveActionAsDefaultAction();
                kind = p->m_eCurrentAction;
            } else {
                add = false;
            }
        }
        if (add) {
            float key = DefaultKey(kind);
            SActionEntry e;
            e.m_pText = GetLineObject(false);
            e.m_pShadow = GetLineObject(true);
            e.m_pAction = p->m_pCurrentAction;
            e.m_pTarget = p->m_pCurrentGeom;
            e.m_iKind = kind;
            // A single candidate turns the entry into the one-item kind, and the player's current
            // action with it, so that the two agree. The key drops from DefaultKey's value to 90,
            // which sorts the entry below an action of priority 100, for example, but above cancel
            // with its 0.
            if (kind == kRetrieveItem && NumOfRetrievableItems(e.m_pTarget) == 1) {
                e.m_iKind = p->m_eCurrentAction = kRetrieveOne;
                key = 90.0f;
            } else if (kind == kPlaceItem && NumOfPlaceableItems(e.m_pTarget) == 1) {
                e.m_iKind = p->m_eCurrentAction = kPlaceOne;
                key = 90.0f;
            }
            // No line can be had when the pool is empty. A shadow without its text is no use and
            // goes back; ReleaseLine accepts null, so it needs no test here.
            if (!e.m_pText) {
                ReleaseLine(e.m_pShadow);
            } else if (e.m_iKind == kPlaceOne || e.m_iKind == kRetrieveOne) {
                if (SetPlaceRetrieveOneItemText(e))
                    AddEntry(e, key);
                else {
                    ReleaseLine(e.m_pText);
                    ReleaseLine(e.m_pShadow);
                }
            } else {
                SetEntryText(e, p->GetCurrentActionName());
                AddEntry(e, key);
            }
        }
        // A pure sideways run (bit 4 of the player's own status word) lists the default only.
        if (!(p->m_iStatus & 4) && !p->IsKeyholeCamera())
            CheckSetRemainingActions();
    }
    // A container menu is showing for this action. If the rebuild did not list the action again,
    // the pointer is cleared and the menu is asked to close.
    if (m_pShownContainerAction) {
        int at = -1;
        for (int i = 0; i < m_Entries.Count(); ++i)
            if (m_Entries[i].m_pAction == m_pShownContainerAction) {
                at = i;
                break;
            }
        if (m_Entries.Count() == 0 || at < 0) {
            m_pShownContainerAction = nullptr;
            m_bContainerCloseRequest = true;
        } else if (at != 0) {
            // The entry is copied and taken out with the list's own Remove, because RemoveEntry
            // would give its text lines back to the pool. The key 10000 lies above the 1000 of a
            // default entry, so the entry returns at the top.
            SActionEntry e = m_Entries[at];
            m_Entries.Remove(at);
            e.m_fKey = 10000.0f;
            m_Entries.Add(e, e.m_fKey);
        }
    }
    m_bDirty = true;
    // FrameUpdate leaves the positions to this menu because Init set m_bOwnerPositions, so they
    // have to be set here after the rebuild.
    UpdateAllEntryPos();
}

void ZActionMenu::CheckSetRemainingActions()
{
    ZTesker3* p = HudPlayer();
    if (!p)
        return;
    // As many candidates as there are near objects (a room may hold more than any fixed count).
    std::vector<ZGEOM*> candidates;
    // Without this test a container in a hand that offers both placing and retrieving would be a
    // candidate twice.
    auto add = [&](ZGEOM* g) {
        if (std::find(candidates.begin(), candidates.end(), g) == candidates.end())
            candidates.push_back(g);
    };
    if (REFTAB* near = p->GetNearItems())
        for (int i = 0; i < near->Count(); ++i) {
            ZGEOM* g = ZGEOM::RefToPtr((*near)[i]);
            if (g && !IgnoreObject(g))
                add(g);
        }
    // IgnoreObject refuses what the player holds, so containers in the hands are added here
    // instead. An empty hand fails the test inside, because AsContainer passes null on.
    if (IsPlaceActionAvailable())
        for (ZGEOM* hand : {static_cast<ZGEOM*>(p->GetRHandItem()), static_cast<ZGEOM*>(p->GetLHandItem())})
            if (IsItemContainerHasPlaceItamAction(hand))
                add(hand);
    if (IsRetrieveActionAvailable())
        for (ZGEOM* hand : {static_cast<ZGEOM*>(p->GetRHandItem()), static_cast<ZGEOM*>(p->GetLHandItem())})
            if (IsItemContainerHasRetrieveItamAction(hand))
                add(hand);
    for (ZGEOM* candidate : candidates) {
        SActionList* list = HudActionList(candidate, p);
        for (int i = 0; list && i < list->m_iCount && i < SActionList::kCapacity; ++i) {
            ZAction* a = list->m_apActions[i];
            if (IgnoreAction(a))
                continue;
            int32_t kind = p->GetActionEnumType(a->m_eType, a, false);
            ZGEOM* target = ActionTarget(a);
            // The kind has to be settled before the duplicate test below. The default entry may
            // already have the one-item kind, and with the plain kind here the same action would
            // be listed a second time. A count of 0 drops the action, as there is nothing to place
            // or retrieve.
            if (kind == kRetrieveItem || kind == kPlaceItem) {
                const int count = kind == kRetrieveItem ? NumOfRetrievableItems(target) : NumOfPlaceableItems(target);
                if (count == 0)
                    continue;
                if (count == 1)
                    kind = kind == kRetrieveItem ? kRetrieveOne : kPlaceOne;
            }
            bool listed = false;
            for (int e = 0; e < m_Entries.Count() && !listed; ++e)
                listed = m_Entries[e].m_iKind == kind && m_Entries[e].m_pTarget == target && m_Entries[e].m_pAction == a;
            // An entry needs two lines, text and shadow, so with fewer than two left in the pool
            // the action is left out of this rebuild.
            if (listed || FreeLines() < 2)
                continue;
            SActionEntry e;
            e.m_pText = GetLineObject(false);
            e.m_pShadow = GetLineObject(true);
            e.m_pAction = a;
            e.m_pTarget = target;
            e.m_iKind = kind;
            if (!e.m_pText)
                continue;
            if (kind == kPlaceOne || kind == kRetrieveOne) {
                if (!SetPlaceRetrieveOneItemText(e)) {
                    ReleaseLine(e.m_pText);
                    ReleaseLine(e.m_pShadow);
                    continue;
                }
            } else {
                SetEntryText(e, p->GetActionName(kind, a));
            }
            // A priority above 0 is used as the key itself, so 300 sorts below a default entry at
            // 1000, while 0 or less gives 1000 and is level with it.
            AddEntry(e, ActionKey(a->m_iPriority));
            m_bDirty = true;
        }
    }
}

// Takes the top entry without the menu being open. GetFocused removes that entry, so the line
// pointers in the returned copy belong to the pool again; use only its kind, action, target and
// item. With nothing but cancel in the list it returns a bare cancel entry and leaves the list as
// it is.
SActionEntry ZActionMenu::ActionFast()
{
    if (m_Entries.Count() > 1) {
        m_iFocus = 0;
        return GetFocused(true);
    }
    SActionEntry e;
    e.m_iKind = kCancel;
    return e;
}

// Pickup menu.

void ZPickupMenu::Init()
{
    m_pszKeyAction = "PickupMenuOpen";
    ZActionMenuBase::Init();
}

bool ZPickupMenu::IgnoreAction(ZAction* action)
{
    if (!action || action == m_LastRetrieved.m_pAction)
        return true;
    switch (int(action->m_eType)) {
    case 2: case 3: case 10: case 11: return true;
    default: break;
    }
    if (Blocked(action))
        return true;
    ZTesker3* p = HudPlayer();
    const int32_t kind = p ? p->GetActionEnumType(action->m_eType, action, false) : 0;
    // The counterpart of the action menu's test: only the two pick-up kinds pass. Without a player
    // the kind is 0 and is refused too.
    return kind != kPickup && kind != kPickup2;
}

void ZPickupMenu::UpdateEntryList()
{
    RemoveAllButCancel();
    ZTesker3* p = HudPlayer();
    if (p && p->PickupsInRange())
        CheckSetRemainingActions();
    // The entries are new after each call, so the flag is raised to make FrameUpdate set their
    // positions.
    m_bDirty = true;
}

float ZPickupMenu::PickupKey(bool targetIsItem, bool isWeapon, bool sameKindAsRightWeapon)
{
    if (!targetIsItem)
        return 100.0f;
    // This test has to come before the weapon test, or a second pistol of the held type would get
    // 150 and not 200. With that pistol, another weapon and a box of ammunition nearby, the keys
    // are 200, 150 and 100.
    if (sameKindAsRightWeapon)
        return 200.0f;
    return isWeapon ? 150.0f : 100.0f;
}

// The result can point into m_WorkText and then lasts only until that is written again. An empty
// string means that there is nothing to show, and the caller makes no entry. An item's name comes
// from the object near the player, not from the action's target.
const char* ZPickupMenu::DecideActionText(ZAction* action, ZGEOM* object)
{
    m_WorkText.clear();
    if (!action)
        return "";
    if (action->m_eType == AT_CLOTHES) {
        ZGameData::ZStringToUpper(m_WorkText, action->m_strName.GetText() ? action->m_strName.GetText() : "");
        return m_WorkText.c_str();
    }
    ZGEOM* item = nullptr;
    if (object && object->IsA<ZItem>())
        item = object;
    if (!item)
        return "";
    ZGameData::ZStringToUpper(m_WorkText, HudItemShortName(item));
    return m_WorkText.c_str();
}

void ZPickupMenu::CheckSetRemainingActions()
{
    ZTesker3* p = HudPlayer();
    REFTAB* near = p ? p->GetNearItems() : nullptr;
    if (!near)
        return;
    ZItemWeapon* right = p->GetRHandWeapon();
    const int rightKind = right ? int(ZTK3ItemTool::GetTK3Type(right)) : -1;
    for (int i = 0; i < near->Count(); ++i) {
        const REF ref = (*near)[i];
        ZGEOM* object = ZGEOM::RefToPtr(ref);
        if (!object) {
            // A ref that no longer leads to an object is dropped from the player's own table. The
            // next ref moves into its place, so the index steps back to avoid skipping it.
            near->Remove(ref);
            --i;
            continue;
        }
        if (IgnoreObject(object))
            continue;
        SActionList* list = HudActionList(object, p);
        for (int j = 0; list && j < list->m_iCount && j < SActionList::kCapacity; ++j) {
            ZAction* a = list->m_apActions[j];
            if (IgnoreAction(a))
                continue;
            const int32_t kind = p->GetActionEnumType(a->m_eType, a, false);
            ZGEOM* target = ActionTarget(a);
            bool listed = false;
            for (int e = 0; e < m_Entries.Count() && !listed; ++e)
                listed = m_Entries[e].m_iKind == kind && m_Entries[e].m_pTarget == target && m_Entries[e].m_pAction == a;
            if (listed || FreeLines() < 2)
                continue;
            char text[256];
            // The text is copied because SetEntryText clears m_WorkText before it reads its
            // argument; given the returned pointer directly, it would find an empty text.
            SDL_strlcpy(text, DecideActionText(a, object), sizeof text);
            const bool isItem = target && target->IsA<ZItem>();
            const bool isWeapon = isItem && target->IsA<ZItemWeapon>();
            const bool same = isItem && right && int(ZTK3ItemTool::GetTK3Type(static_cast<ZItem*>(target))) == rightKind;
            SActionEntry e;
            e.m_pText = GetLineObject(false);
            e.m_pShadow = GetLineObject(true);
            // No entry has taken the lines over yet, so both go back to the pool here, and either
            // may be null.
            if (!e.m_pText || !text[0]) {
                ReleaseLine(e.m_pText);
                ReleaseLine(e.m_pShadow);
                continue;
            }
            SetEntryText(e, text);
            e.m_pAction = a;
            e.m_pTarget = target;
            e.m_iKind = kind;
            AddEntry(e, PickupKey(isItem, isWeapon, same));
            m_bDirty = true;
        }
    }
}

// Takes the top pick-up without the menu being open, or returns null when only cancel is listed.
// The entry leaves the list, and the action comes from the copy that GetFocused made before
// removing it.
ZAction* ZPickupMenu::PickupFast()
{
    if (m_Entries.Count() < 2)
        return nullptr;
    m_iFocus = 0;
    const SActionEntry e = GetFocused(true);
    ClearLastRetrieved();
    return e.m_pAction;
}
