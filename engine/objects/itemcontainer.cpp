// ZItemTemplateContainer and ZItemContainer: properties, capacity from the place positions, the
// place and retrieve actions, and putting items in and taking them out.
#include "engine/objects/itemcontainer.h"

#include "engine/actors/lnkwhands.h"
#include "engine/events/action.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_stdinc.h>

#include <vector>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZItemTemplateContainer;
using C = ZItemContainer;

// The properties form a linked list: each node points at the one declared before it, and Info
// below names the last, so a new property must be linked in and become the new head. These three
// are read with the scene only.
const RTP::ZPropertyBase s_Hide = {nullptr, nullptr, kSceneStream, kMember<&T::m_bHideContents>};
const RTP::ZPropertyBase s_Max = {&s_Hide, nullptr, kSceneStream, kMember<&T::m_lMaxItems>};
const RTP::ZPropertyBase s_Containable = {&s_Max, nullptr, kSceneStream, kMember<&T::m_ContainableItems>};

// The item table goes through both streams, while the place action goes through saved games only,
// since a fresh scene makes it in InitItemContainerAction.
const RTP::ZPropertyBase s_Items = {nullptr, nullptr, kSceneStream | kSaveStream, kMember<&C::m_pItems>};
const RTP::ZPropertyBase s_Place = {&s_Items, nullptr, kSaveStream, kMember<&C::m_pPlaceAction>};

constexpr uint32_t kOwnerDraw = ZBaseGeom::kControlOwnerDraw;

// The test ignores case and accepts the text anywhere in the name, so "pos_place_02" counts as a
// place; a child without a name does not.
bool IsPlaceChild(const ZBaseGeom* child)
{
    const char* name = child->GetName();
    return name && SDL_strcasestr(name, "Pos_Place") != nullptr;
}

ZGROUP* SceneRoot()
{
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

// The action texts shared by every level, in the scene's language.
const char* ActionText(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText("AllLevels/Actions", key) : nullptr;
    // A missing resource or text falls back to the key itself, so the caller always gets a usable
    // string as long as the key is not null.
    return text ? text : key;
}

// Zero, a ref that no longer resolves and an object that is not an item all give null, so callers
// need a single test.
ZItem* ItemOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZItemTemplateContainer::Info = {&s_Containable, &ZItemTemplate::Info,
                                                         "ZItemTemplateContainer"};
const RTP::ZPropertyInfo ZItemContainer::Info = {&s_Place, &ZItem::Info, "ZItemContainer"};

unsigned ZItemTemplateContainer::GetItemClassId() const
{
    return ZItemContainer::kClass;
}

void ZItemTemplateContainer::ClassInit()
{
    int places = 0;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next())
        places += IsPlaceChild(child) ? 1 : 0;
    // With three place children and visible contents the capacity becomes 3, whatever the scene
    // said. Hidden contents, or a template without places, keep the m_lMaxItems that was loaded.
    if (!m_bHideContents && places > 0)
        m_lMaxItems = places;
}

void ZItemTemplateContainer::CopyData(const ZGEOM* source)
{
    ZItemTemplate::CopyData(source);
    if (!source || !source->IsA<ZItemTemplateContainer>())
        return;
    // The source's list is added to the entries already here instead of replacing them. A zero ref
    // ends the run.
    RefRun run;
    static_cast<const ZItemTemplateContainer*>(source)->m_ContainableItems.RunInitNxtRef(run);
    while (REF ref = static_cast<const ZItemTemplateContainer*>(source)->m_ContainableItems.RunNxtRef(run))
        m_ContainableItems.Add(ref);
}

bool ZItemTemplateContainer::CanContainItem(const ZItem* item)
{
    if (!item || item->IsA<ZItemContainer>() || m_ContainableItems.Count() == 0)
        return false;
    // The match is by the ref of the item's template, so two templates that look alike still count
    // as different.
    return item->m_rTemplate && m_ContainableItems.Exists(static_cast<REF>(item->m_rTemplate));
}

// The message id is resolved once here; ClassCommand compares incoming ids with this stored value.
ZItemContainer::ZItemContainer(const char* name, ZBaseGeom* record)
    : ZItem(name, record),
      m_msgRemoveItemFromInventory(ResolverId(ZItem::m_msgRemoveItemFromInventory))
{
}

ZItemContainer::~ZItemContainer()
{
    // The container owns the table of refs, not the items through it, so only the table is
    // deleted.
    delete m_pItems;
    m_pItems = nullptr;
}

ZItemTemplateContainer* ZItemContainer::GetContainerTemplate()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    return itemTemplate && itemTemplate->IsA<ZItemTemplateContainer>()
               ? static_cast<ZItemTemplateContainer*>(itemTemplate)
               : nullptr;
}

bool ZItemContainer::VerifyItemTemplate(const ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->IsA<ZItemTemplateContainer>();
}

// A container can't hold itself, and one whose template is absent or of another kind accepts
// nothing unless the insertion is forced.
bool ZItemContainer::CanContainItem(ZItem* item)
{
    if (!item || item == this)
        return false;
    ZItemTemplateContainer* containerTemplate = GetContainerTemplate();
    return containerTemplate && containerTemplate->CanContainItem(item);
}

bool ZItemContainer::IsContainerFull()
{
    ZItemTemplateContainer* containerTemplate = GetContainerTemplate();
    // A maximum of -1 means no limit, and 0 or any other negative value means always full. Without
    // a container template there is room for one item. With a maximum of 3, two items leave room
    // (2 >= 3 is false) and the third fills it.
    const int32_t max = containerTemplate ? containerTemplate->m_lMaxItems : 1;
    if (max == -1)
        return false;
    if (max <= 0)
        return true;
    return (m_pItems ? m_pItems->Count() : 0) >= max;
}

void ZItemContainer::InitItemContainerAction()
{
    // The stored pointer doubles as the mark that both actions exist, so a second call, or one
    // after a saved game has restored the pointer, adds nothing. The retrieve action is not kept
    // in a member.
    if (m_pPlaceAction)
        return;
    const char* place = ActionText("PlaceItem");
    const char* retrieve = ActionText("RetrieveItem");
    m_pPlaceAction = ZAction::AddAction(this, place, place, AT_PLACEITEM, 0, 0, 150, 0);
    ZAction::AddAction(this, retrieve, retrieve, AT_RETRIEVEITEM, 0, 0, 150, 0);
}

void ZItemContainer::EnablePlaceRetrieve(bool show)
{
    if (!GetItemTemplate())
        return;
    for (unsigned type : {7u, 26u}) {
        // An action the container does not have is skipped, so this may be called before the
        // actions are added.
        if (ZAction* action = GetAction(type)) {
            if (show)
                action->Show();
            else
                action->Hide();
        }
    }
}

void ZItemContainer::CreateItemPoses()
{
    ZItemTemplate* itemTemplate = GetItemTemplate();
    if (!itemTemplate)
        return;
    // The position geoms are the template's children, but who occupies them is noted in this
    // container's own table, so containers of one template do not block each other's places.
    for (ZBaseGeom* child = itemTemplate->m_pFirstChild; child; child = child->Next()) {
        if (!IsPlaceChild(child) || !child->m_pGeom)
            continue;
        // Add hands back the entry's extra word, which must start at 0 because OccupyPos takes 0
        // to mean free.
        if (REF* extra = m_ItemPoses.Add(child->m_pGeom->GetRef()))
            *extra = 0;
    }
}

void ZItemContainer::ClassInit2()
{
    ZItem::ClassInit2();
    CreateItemPoses();
}

void ZItemContainer::PostClassInit()
{
    InitItemContainerAction();
    ZItem::PostClassInit();
    // A table that is already there, with its contents, is kept.
    if (!m_pItems)
        m_pItems = new REFTAB(32, 0);
}

// Turns the listed refs into real contents. An entry that is a template yields a newly made item,
// an entry that is an item goes in itself, and anything else is dropped. InsertItem fills the new
// table as each one is accepted.
void ZItemContainer::CreateFromTemplate()
{
    ZItem::CreateFromTemplate();
    REFTAB* old = m_pItems;
    m_pItems = new REFTAB(32, 0);
    if (!old)
        return;
    // The refs are copied out first because the old table is deleted before the insertions begin.
    std::vector<unsigned long> refs;
    RefRun run;
    old->RunInitNxtRef(run);
    while (REF ref = old->RunNxtRef(run))
        refs.push_back(static_cast<unsigned long>(ref));
    delete old;
    const unsigned long self = GetRef();
    for (unsigned long ref : refs) {
        ZGEOM* entry = ZGEOM::RefToPtr(ref);
        if (entry && entry->IsA<ZItemTemplate>()) {
            ZGROUP* root = SceneRoot();
            ZItem* made = root ? static_cast<ZItemTemplate*>(entry)->CreateItem(root, 'ITEM', false, false) : nullptr;
            // Making an item can run other objects' code. If the container's ref no longer leads
            // back to this object, no member may be touched, so the method leaves at once.
            if (ZGEOM::RefToPtr(self) != this)
                return;
            if (made)
                InsertItem(made->GetRef(), false);
        } else if (entry && entry->IsA<ZItem>()) {
            InsertItem(ref, false);
        }
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
}

// In each entry word 0 is the position's ref and word 1 the occupant's. If the first of two
// positions is taken, the second is marked and returned. Null means that no position is free or
// that the marked one's geom is gone.
ZGEOM* ZItemContainer::OccupyPos(ZItem* item)
{
    for (int i = 0; i < m_ItemPoses.Count(); ++i) {
        REF* entry = m_ItemPoses.GetRefPtrNr(i);
        if (entry && entry[1] == 0) {
            entry[1] = item->GetRef();
            return ZGEOM::RefToPtr(static_cast<unsigned long>(entry[0]));
        }
    }
    return nullptr;
}

void ZItemContainer::FreePos(ZItem* item)
{
    // A null item gives ref 0, which the test below rejects; otherwise it would match the free
    // entries.
    const REF ref = item ? item->GetRef() : 0;
    for (int i = 0; i < m_ItemPoses.Count(); ++i) {
        REF* entry = m_ItemPoses.GetRefPtrNr(i);
        if (entry && ref && entry[1] == ref)
            entry[1] = 0;
    }
}

// Works in a fixed order: refusals first, then freeing the hands, the change of owner, the
// placing, and last the entry in the table. Refs are checked again after calls that may delete the
// container or the item.
void ZItemContainer::InsertItem(unsigned long ref, bool force)
{
    if (ref == GetRef())
        return;
    ZItem* item = ItemOf(ref);
    if (!item)
        return;
    // Force skips this test only; the capacity limit below still applies.
    if (!force && !CanContainItem(item))
        return;
    // An item without its main geometry can't be placed yet. It waits in the pending table, once
    // however often it is offered, and ClassFrameUpdate tries it again.
    if (!item->GetMain()) {
        m_PendingItems.AddUnique(ref);
        EnableClassCall(16);
        return;
    }
    if (IsContainerFull())
        return;
    const unsigned long self = GetRef();
    ZGEOM* owner = GetItemOwner();
    ZLNKWHANDS* carrier = owner && owner->IsA<ZLNKWHANDS>() ? static_cast<ZLNKWHANDS*>(owner) : nullptr;
    bool wasRight = false;
    // A container held in a hand is slipped out and released to the scene root before its contents
    // change. wasRight is kept for the step at the end that gives it back.
    if (carrier) {
        wasRight = carrier->GetRHandItem() == this;
        const bool wasLeft = carrier->GetLHandItem() == this;
        if (wasRight || wasLeft) {
            if (wasRight)
                carrier->SlipRHandItem();
            else
                carrier->SlipLHandItem();
            SetItemOwner(0, SceneRoot(), true, true);
            if (ZGEOM::RefToPtr(self) != this || ZGEOM::RefToPtr(ref) != item)
                return;
        }
        MakeDynamic(true);
        SetAutoRoomAssign(true);
    }
    // The item must leave the hand that holds it before it gets its new owner, or the hand would
    // still refer to it.
    ZGEOM* itemOwner = item->GetItemOwner();
    if (itemOwner && itemOwner->IsA<ZLNKWHANDS>()) {
        auto* hands = static_cast<ZLNKWHANDS*>(itemOwner);
        if (hands->GetRHandItem() == item)
            hands->SlipRHandItem();
        else if (hands->GetLHandItem() == item)
            hands->SlipLHandItem();
    }
    item->SetItemOwner(self, this, false, true);
    if (ZGEOM::RefToPtr(self) != this || ZGEOM::RefToPtr(ref) != item)
        return;
    ZGEOM* place = OccupyPos(item);
    if (place) {
        float mat[9];
        float pos[3];
        place->GetMatPos(mat, pos);
        item->SetMatPos(mat, pos);
    } else {
        // With no position to use, the item goes to the origin of its group. That point is then
        // read in root coordinates, and the item's root transform is set to the identity rotation
        // there.
        float identity[9];
        mreset(identity);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        item->SetMatPos(identity, origin);
        float at[3] = {0.0f, 0.0f, 0.0f};
        item->GetRootPoint(at);
        item->SetRootTM(identity, at);
    }
    item->EnablePickup(false);
    ZItemTemplateContainer* containerTemplate = GetContainerTemplate();
    if (containerTemplate && containerTemplate->m_bHideContents)
        item->SetState(IS_HIDE, nullptr);
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // Entered only once the item is placed, so IsContainerFull does not count refused or pending
    // items.
    if (m_pItems)
        m_pItems->AddUnique(ref);
    if (carrier && ZGEOM::RefToPtr(carrier->GetRef()) == carrier) {
        if (wasRight)
            carrier->ForceRHandItem(this, true);
        else
            carrier->ForceLHandItem(this, true);
    }
}

void ZItemContainer::RemoveItem(unsigned long ref)
{
    ZItem* item = ItemOf(ref);
    if (!item)
        return;
    float mat[9];
    float pos[3];
    // Read before the owner changes and set again at the end, so that leaving the container does
    // not move the item.
    item->GetMainItemRootTM(mat, pos);
    if (m_pBaseGeom->GetControl() & kOwnerDraw)
        item->m_pBaseGeom->SetControl(0, kOwnerDraw);
    ZGEOM* group = GetOwner(true);
    // The item goes to the group that owns the container, or to no group when that owner is not a
    // ZGROUP.
    item->SetItemOwner(0, group && group->IsA<ZGROUP>() ? static_cast<ZGROUP*>(group) : nullptr, false, true);
    if (ZGEOM::RefToPtr(ref) != item)
        return;
    ZItemTemplateContainer* containerTemplate = GetContainerTemplate();
    // Undoes the IS_HIDE that InsertItem set for hidden contents.
    if (containerTemplate && containerTemplate->m_bHideContents)
        item->SetState(IS_SHOW, nullptr);
    if (m_pItems)
        m_pItems->RemoveIfExists(ref);
    if (ZGEOM::RefToPtr(ref) != item)
        return;
    item->SetRootTM(mat, pos);
    // Comes after the last check of the ref because FreePos reads the ref from the item itself.
    FreePos(item);
}

int ZItemContainer::ClassCommand(unsigned short id, void* data)
{
    const unsigned long self = GetRef();
    // The data points at the ref of the item to take out. An id of 0 is never accepted, so an
    // unresolved message can't match. The base class sees the message as well, provided the
    // container survived.
    if (id && id == m_msgRemoveItemFromInventory && data)
        RemoveItem(*static_cast<unsigned long*>(data));
    if (ZGEOM::RefToPtr(self) == this)
        ZItem::ClassCommand(id, data);
    return 0;
}

void ZItemContainer::ClassFrameUpdate()
{
    const unsigned long self = GetRef();
    ZItem::ClassFrameUpdate();
    if (ZGEOM::RefToPtr(self) != this || m_PendingItems.Count() == 0)
        return;
    std::vector<unsigned long> pending;
    RefRun run;
    m_PendingItems.RunInitNxtRef(run);
    while (REF ref = m_PendingItems.RunNxtRef(run))
        pending.push_back(static_cast<unsigned long>(ref));
    // Cleared before the insertions, because InsertItem puts an item that is still not ready back
    // into this table; clearing afterwards would lose it.
    m_PendingItems.Clear();
    for (unsigned long ref : pending) {
        InsertItem(ref, false);
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
}

void ZItemContainer::CopyData(const ZGEOM* source)
{
    ZItem::CopyData(source);
    if (!source || !source->IsA<ZItemContainer>())
        return;
    const auto* other = static_cast<const ZItemContainer*>(source);
    m_msgRemoveItemFromInventory = other->m_msgRemoveItemFromInventory;
    if (m_pPlaceAction && other->m_pPlaceAction)
        m_pPlaceAction->CopyData(other->m_pPlaceAction);
    if (other->m_pItems) {
        if (!m_pItems)
            m_pItems = new REFTAB(32, 0);
        RefRun run;
        other->m_pItems->RunInitNxtRef(run);
        // The refs are copied, not the items, so both tables name the same objects until the
        // copy's contents are built.
        while (REF ref = other->m_pItems->RunNxtRef(run))
            m_pItems->Add(ref);
    }
}
