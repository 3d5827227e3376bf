// ZItem: owners and inventory messages, the visibility service, the pick-up action, class init
// and building a fresh item from its template.
#include "engine/actors/lnkobj.h"
#include "engine/events/checkvisible.h"
#include "engine/events/action.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"

#include "engine/scene/eventbuffer.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

// Either bit is enough: SetItemOwner and PostClassInit treat a group as dynamic when its control
// word holds one of the two.
constexpr uint32_t kDynamicGroup = ZBaseGeom::kControlDynamic | ZBaseGeom::kControlDynamicParent;
// SetItemOwner clears both flags on an item that ends up under a dynamic group and sets both under
// an ordinary one.
constexpr uint32_t kItemRoomFlags = ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom;

// Without engine data the answer is false, so set-up then runs as for a normal start.
bool RestoringGame()
{
    return g_pEngineData && g_pEngineData->m_bRestoringGame;
}

// With no resource collection the key itself is returned. The pick-up label then becomes plain
// "Pickup", which has no "%s", and the item's name is left out of it.
const char* Text(const char* folder, const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    return texts ? texts->GetResourceText(folder, key) : key;
}

}  // namespace

// The label is a localized text used as a format: its first "%s" takes the name, and every
// other '%' is printed as it stands (the text is data, never a format of its own).
void ItemFormatPickupLabel(char* out, size_t size, const char* format, const char* name)
{
    // A zero size has no room even for the terminator written at the end.
    if (!out || size == 0)
        return;
    size_t at = 0;
    bool filled = false;
    // The test on at + 1 keeps the last byte free for the terminator in both loops. With size 8,
    // format "Take %s" and name "Knife", five characters are copied, then "K" and "n", and the
    // result is "Take Kn".
    for (const char* c = format ? format : ""; *c && at + 1 < size; ++c) {
        if (!filled && c[0] == '%' && c[1] == 's') {
            for (const char* n = name ? name : ""; *n && at + 1 < size; ++n)
                out[at++] = *n;
            filled = true;
            // Steps onto the 's', and the loop's own increment then steps past it.
            ++c;
            continue;
        }
        out[at++] = *c;
    }
    out[at] = '\0';
}

// The owner is kept as a ref and looked up on each call, so callers must be ready for null.
ZGEOM* ZItem::GetItemOwner()
{
    return m_rOwner ? ZGEOM::RefToPtr(m_rOwner) : nullptr;
}

// The wish is stored even when there is no service. An item with an owner is not listed at once:
// SetItemOwner lists it when it is dropped.
void ZItem::SetVisibleToNPCs(bool visible)
{
    m_bVisibleToNPCs = visible;
    ZCheckVisible* service = ZCheckVisible::m_pCheckVisible;
    if (!service)
        return;
    // An m_lSeeableId of 255 is taken as "not listed", so there is nothing to remove.
    if (visible && !GetItemOwner())
        service->UpdateSeeableItem(this);
    else if (!visible && m_lSeeableId != 255)
        service->RemoveSeeableItem(this);
}

// Marks and times the start of a move. The service itself hears of the new place only in OnMoved.
void ZItem::OnMoving()
{
    if (m_bVisibleToNPCs && m_lSeeableId != 255) {
        m_bMoving = 1;
        m_fLastSeeableUpdate = ItemStateNow();
    }
}

void ZItem::OnMoved()
{
    if (m_bVisibleToNPCs && m_lSeeableId != 255) {
        // The service is updated before m_bMoving is cleared, so a mark left by OnMoving is still
        // up during the update.
        if (ZCheckVisible::m_pCheckVisible)
            ZCheckVisible::m_pCheckVisible->UpdateSeeableItem(this);
        m_bMoving = 0;
    }
}

// The order matters: inventory messages go out first, while m_rOwner still names the old owner,
// then the owner is stored, and the ground list, visibility service, parent group and actions are
// brought in line with it.
void ZItem::SetItemOwner(unsigned long owner, ZGROUP* group, bool sendInventoryMessages, bool visible)
{
    // Only a repeated owner is a no-op. Zero given to an item that already has none goes on, since
    // a newly set up item still needs its ground, group and pick-up handling.
    if (owner == m_rOwner && owner)
        return;
    ZGEOM* oldOwner = GetItemOwner();
    ZGEOM* newOwner = owner ? ZGEOM::RefToPtr(owner) : nullptr;
    // A ref that no longer leads to an object is treated as a drop.
    if (!newOwner)
        owner = 0;
    const unsigned long self = GetRef();
    if (sendInventoryMessages && oldOwner != newOwner) {
        unsigned long data = self;
        if (oldOwner)
            SendCommand(oldOwner, ResolverId(m_msgRemoveItemFromInventory), &data);
        // The receiver of a message may delete this item, so it is looked up by ref before another
        // member is touched.
        if (ZGEOM::RefToPtr(self) != this)
            return;
        // The message gets the address of data, so the value is filled in again in case the first
        // receiver wrote to it.
        data = self;
        // The new owner may have gone while the old one handled its message, hence the second
        // lookup.
        newOwner = owner ? ZGEOM::RefToPtr(owner) : nullptr;
        if (newOwner)
            SendCommand(newOwner, ResolverId(m_msgAddItemToInventory), &data);
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    m_rOwner = owner;
    newOwner = GetItemOwner();
    ZCheckVisible* service = ZCheckVisible::m_pCheckVisible;
    // During a restore neither the ground list nor the visibility service is changed here.
    if (!RestoringGame()) {
        if (newOwner) {
            if (g_pGameData)
                g_pGameData->RemoveItemOnGround(this);
            if (m_bVisibleToNPCs && service && m_lSeeableId != 255)
                service->RemoveSeeableItem(this);
        } else {
            if (g_pGameData)
                g_pGameData->AddItemOnGround(this);
            // The visible argument matters only in this case: false drops the item without listing
            // it, and m_bVisibleToNPCs stays as it was.
            if (visible && m_bVisibleToNPCs && service)
                service->UpdateSeeableItem(this);
        }
    }
    // With no group given, the item's present parent decides the flags and is attached to again.
    ZGEOM* into = group ? static_cast<ZGEOM*>(group) : ParentGroup();
    if (into && into->IsA<ZGROUP>()) {
        auto* target = static_cast<ZGROUP*>(into);
        // Attaching puts a child at one end of the group's list: while a saved game is restored,
        // an item already under the group keeps the place the save gave it among its children.
        const bool stays = RestoringGame() && m_pBaseGeom->m_pParent == target->m_pBaseGeom;
        if (target->m_pBaseGeom->GetControl() & kDynamicGroup) {
            m_pBaseGeom->SetControl(0, kItemRoomFlags);
            // Under a dynamic group an item held by a ZLNKOBJ is not attached at all. One with no
            // owner, or with another kind of owner, is.
            if ((!newOwner || !newOwner->IsA<ZLNKOBJ>()) && !stays)
                target->AttachGeom(this, true);
        } else {
            if (!stays)
                target->AttachGeom(this, true);
            m_pBaseGeom->SetControl(kItemRoomFlags, 0);
        }
    }
    ZItemTemplate* itemTemplate = GetItemTemplate();
    // Only an item without an owner can be picked up. EnablePickup tests the hands too, and leaves
    // the action alone for IH_NONE.
    EnablePickup(!newOwner && itemTemplate && itemTemplate->GetItemHands() != IH_NONE);
    if (IsA<ZItemContainer>() && itemTemplate) {
        // A container's own two actions are offered only while nobody owns it.
        for (unsigned type : {7u, 26u}) {
            if (ZAction* action = GetAction(type)) {
                if (newOwner)
                    action->Hide();
                else
                    action->Show();
            }
        }
    }
}

// Returns the first action of the type among at most 64 collected events. The event name is
// compared first because the cast to ZAction is unchecked.
ZAction* ZItem::GetAction(unsigned type)
{
    ZEventBase* events[64];
    const unsigned n = CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        const char* name = events[i] ? events[i]->EventName() : nullptr;
        if (name && SDL_strcasecmp(name, "Action") == 0 &&
            static_cast<ZAction*>(events[i])->m_eType == static_cast<EActionType>(type))
            return static_cast<ZAction*>(events[i]);
    }
    return nullptr;
}

// Makes sure the item has an action of type 0, the one EnablePickup shows and hides, labelled with
// the localized short name of its template.
void ZItem::InitPickup()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate)
        return;
    const char* templateName = itemTemplate->GetName() ? itemTemplate->GetName() : "<NONAME>";
    char folder[200];
    SDL_snprintf(folder, sizeof folder, "AllLevels/Items/%s", templateName);
    const char* shortName = Text(folder, "Shortname");
    char label[64];
    ItemFormatPickupLabel(label, sizeof label, Text("AllLevels/Actions", "Pickup"), shortName);

    // An existing pick-up action only gets the new label and keeps its priority.
    if (ZAction* action = GetAction(0)) {
        action->SetNames(label, label);
    } else {
        ZAction* spare = GetAction(28);
        if (!spare) {
            ZEventBase* event = AddEvent("ZGEOM_Action");
            // The added event is looked for as type 0 first. If it does not carry that type yet,
            // the event itself is used, provided its name says it is an action.
            spare = event ? GetAction(0) : nullptr;
            if (!spare && event && event->EventName() && SDL_strcasecmp(event->EventName(), "Action") == 0)
                spare = static_cast<ZAction*>(event);
        }
        if (!spare)
            return;
        // Worked values: a plain item gets 200, ammo 205, and a large two-handed item 200 - 5 - 5
        // = 190.
        int priority = 200;
        if (IsA<ZItemWeapon>()) {
            ZItemTemplateWeapon* weapon = static_cast<ZItemWeapon*>(this)->GetWeaponTemplate();
            // A weapon of type 3 gets 212. One without a weapon template gets 215.
            priority = 215 - (weapon ? weapon->GetWeaponType() : 0);
        } else {
            if (IsA<ZItemAmmo>())
                priority += 5;
            if (itemTemplate->GetItemHands() == IH_TWOHANDED)
                priority -= 5;
            if (itemTemplate->GetItemSize() == ITEMSIZE_LARGE)
                priority -= 5;
        }
        spare->Initialize(label, label, AT_PICKUP, 0, 0, priority, 0, 0);
    }
    EnablePickup(true);
    // The action is left hidden until SetItemOwner finds that the item has no owner.
    if (ZAction* action = GetAction(0))
        action->Hide();
}

void ZItem::EnablePickup(bool show)
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate || itemTemplate->GetItemHands() == IH_NONE)
        return;
    if (ZAction* action = GetAction(0)) {
        if (show)
            action->Show();
        else
            action->Hide();
    }
}

void ZItem::ClassInit2()
{
    ZGROUP::ClassInit2();
    // The action must exist before SetItemOwner runs, which can only show or hide one it finds.
    InitPickup();
    EnableClassCall(16);
    CreateExData();
    if (m_pExData)
        m_pExData->m_nFlags |= 1;
}

// Applies the queued states at once, whatever their times, unlike UpdateActivate, and then picks
// the main geom from the template.
void ZItem::CreateFromTemplate()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    const unsigned long self = GetRef();
    while (m_pActivateStates && itemTemplate) {
        REF* entry = m_pActivateStates->FirstEntry();
        if (!entry)
            break;
        // The ref is copied out because the entry is gone after DelRefPtr. Removing it before the
        // state is applied also guarantees that the loop moves on.
        const REF ref = *entry;
        m_pActivateStates->DelRefPtr(entry);
        ZEventBase* event =
            ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(static_cast<unsigned long>(ref))
                                     : nullptr;
        if (event && event->m_pGeom)
            itemTemplate->SetStateGeometry(this, event->m_pGeom);
        // Applying a state may delete the item, and then even the loop condition must not be read.
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    if (!itemTemplate)
        return;
    // A "Ground*" geom replaces any main geom already set. "PosBox_Hand" is used only when there
    // is neither.
    if (ZGEOM* ground = itemTemplate->FindGeom("Ground*"))
        m_rMain = ground->GetRef();
    else if (!GetMain())
        if (ZGEOM* hand = itemTemplate->FindGeom("PosBox_Hand"))
            m_rMain = hand->GetRef();
}

void ZItem::PostClassInit()
{
    ZGROUP::PostClassInit();
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate) {
        // A restored game's control word already says whether the item is active (a pool's
        // cigarette in a smoker's hand is).
        if (!RestoringGame())
            MakeInactive();
        return;
    }
    // A template of another class is a fault of the scene data: the item is not built from it.
    if (!VerifyItemTemplate(itemTemplate)) {
        SDL_Log("items: \"%s\" names a template of another class; it is left as it is",
                GetName() ? GetName() : "<NONAME>");
        return;
    }
    // The state command may delete the item, so its ref is taken beforehand for the checks that
    // follow.
    const unsigned long self = GetRef();
    {
        CCom values;
        values.SetVal("lState", static_cast<int>(m_eState));
        ClassCommand(m_msgItemSetState, &values);
    }
    if (ZGEOM::RefToPtr(self) != this)
        return;
    const unsigned long owner = m_rOwner;
    // Cleared so that SetItemOwner does not see the same owner and return before doing its work.
    m_rOwner = 0;
    if (m_bCreateFromTemplate) {
        // Cleared before building, so the item is built from its template only once.
        m_bCreateFromTemplate = false;
        CreateFromTemplate();
        if (ZGEOM::RefToPtr(self) != this)
            return;
        // Only an item built here announces itself to its owner's inventory. The other branch
        // sends no message.
        SetItemOwner(owner, nullptr, true, true);
    } else {
        ZGEOM* ownerObject = owner ? ZGEOM::RefToPtr(owner) : nullptr;
        ZGROUP* group = nullptr;
        if (ownerObject && ownerObject->IsA<ZLNKOBJ>()) {
            ZGEOM* parent = ownerObject->ParentGroup();
            ZGROUP* ownerGroup = parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
            // An item its owner draws (held in a hand, on a bone) is not moved into the owner's
            // group; under a dynamic one it goes without the room flags, as when it was taken,
            // rather than take those of the group it lies in (the root, as a rule). One a restored
            // game saved with the dynamic flag was given with no group and took those of the
            // group it lies in: it takes them again.
            const uint32_t control = m_pBaseGeom->GetControl();
            const bool drawn = (control & ZBaseGeom::kControlOwnerDraw) != 0;
            const bool savedDynamic = RestoringGame() && (control & ZBaseGeom::kControlDynamic);
            // An item that is not owner-drawn goes to the owner's group. In the remaining cases
            // group stays null and SetItemOwner works with the item's current parent.
            if (!drawn || (ownerGroup && (ownerGroup->m_pBaseGeom->GetControl() & kDynamicGroup) && !savedDynamic))
                group = ownerGroup;
        }
        SetItemOwner(owner, group, false, true);
    }
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // The unlock must be paired with the lock below. No return may be put between them.
    if (g_pEngineData)
        g_pEngineData->UnlockMinMax();
    CalcCenSize();
    if (g_pEngineData)
        g_pEngineData->LockMinMax();
}
