// Child tree-group lists: every tree group lists the static and dynamic containers below it,
// up to and including the first group that is private or a container of the same kind.
#include <SDL3/SDL_log.h>

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/scene/ztreegroup.h"

namespace {

enum EKind { kStatic, kDynamic };

// Lists `child` in `group` itself, without climbing. False means the list is full, which also ends
// the climb in AddClimbing. Duplicates are not looked for, so a child must be added only once.
bool Add(ZTreeGroup* group, ZTreeGroup* child, EKind kind)
{
    // The lists exist only while they hold something: they are made on the first add, and Remove
    // deletes them with the last entry of both kinds.
    if (!group->m_pChildLists)
        group->m_pChildLists = new ZTreeGroup::ZChildLists();
    ZTreeGroup::ZChildLists& lists = *group->m_pChildLists;
    uint32_t& count = kind == kStatic ? lists.m_nStatic : lists.m_nDynamic;
    const uint32_t cap = kind == kStatic ? ZTreeGroup::kMaxStaticChildren : ZTreeGroup::kMaxDynamicChildren;
    if (count >= cap) {
        SDL_Log("scene: tree group '%s' lists %u %s child tree groups already; '%s' left out",
                group->m_pBaseGeom ? group->m_pBaseGeom->DisplayName() : "?", cap, kind == kStatic ? "static" : "dynamic",
                child->m_pBaseGeom ? child->m_pBaseGeom->DisplayName() : "?");
        return false;
    }
    (kind == kStatic ? lists.m_apStatic : lists.m_apDynamic)[count++] = child;
    return true;
}

bool Remove(ZTreeGroup* group, ZTreeGroup* child, EKind kind)
{
    ZTreeGroup::ZChildLists* lists = group->m_pChildLists;
    if (!lists)
        return false;
    uint32_t& count = kind == kStatic ? lists->m_nStatic : lists->m_nDynamic;
    ZTreeGroup** entries = kind == kStatic ? lists->m_apStatic : lists->m_apDynamic;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i] == child) {
            // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves
            // C, B.
            entries[i] = entries[--count];
            if (!lists->m_nStatic && !lists->m_nDynamic) {
                delete lists;
                group->m_pChildLists = nullptr;
            }
            return true;
        }
    }
    return false;
}

// Asked only after the group's own list has been changed, so the group that stops the climb still
// lists the child.
bool StopsClimb(const ZTreeGroup* group, EKind kind)
{
    return group->IsPrivate() || (kind == kStatic ? group->IsStaticContainer() : group->IsDynamicContainer());
}

// With root R above static container B above plain tree group A, adding a static container C at A
// lists it in A and B and stops there; R lists B but not C.
void AddClimbing(ZTreeGroup* group, ZTreeGroup* child, EKind kind)
{
    for (; group; group = group->ParentTreeGroup()) {
        if (!Add(group, child, kind) || StopsClimb(group, kind))
            return;
    }
}

void RemoveClimbing(ZTreeGroup* group, ZTreeGroup* child, EKind kind)
{
    // The climb also ends at the first group that does not list the child, so removing a child
    // that is not listed changes nothing.
    for (; group; group = group->ParentTreeGroup()) {
        if (!Remove(group, child, kind) || StopsClimb(group, kind))
            return;
    }
}

// Copies a list first: the climbs below change it.
unsigned Snapshot(const ZTreeGroup* group, EKind kind, ZTreeGroup** out)
{
    ZTreeGroup* const* list = nullptr;
    const unsigned n = kind == kStatic ? group->GetStaticChildTreeGroupList(&list)
                                       : group->GetDynamicChildTreeGroupList(&list);
    for (unsigned i = 0; i < n; ++i)
        out[i] = list[i];
    return n;
}

// A container hides the containers below it from the groups above. If G lists X and Y, its parent
// lists X and Y while G is no container, and G in their place once it is. The climbs start at the
// parent, so G's own list stays as it is; a private group has no lists above it to change.
void ChangeContainer(ZTreeGroup* group, bool on, EKind kind)
{
    ZTreeGroup* parent = group->IsPrivate() ? nullptr : group->ParentTreeGroup();
    ZTreeGroup* own[ZTreeGroup::kMaxStaticChildren];
    const unsigned n = Snapshot(group, kind, own);
    if (on) {
        if (parent) {
            AddClimbing(parent, group, kind);
            for (unsigned i = 0; i < n; ++i)
                RemoveClimbing(parent, own[i], kind);
        }
    } else if (parent) {
        // The group leaves first, which frees its slot before its children move up.
        RemoveClimbing(parent, group, kind);
        for (unsigned i = 0; i < n; ++i)
            AddClimbing(parent, own[i], kind);
    }
}

}  // namespace

ZTreeGroup* ZTreeGroup::ParentTreeGroup() const
{
    // Starts at the parent record, so a group is never its own parent, and passes over records
    // whose object is missing or is no tree group.
    for (ZBaseGeom* r = m_pBaseGeom ? m_pBaseGeom->m_pParent : nullptr; r; r = r->m_pParent) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZTreeGroup>())
            return static_cast<ZTreeGroup*>(r->m_pGeom);
    }
    return nullptr;
}

// A child that is both kinds of container goes into both lists; one that is neither is not listed.
void ZTreeGroup::AddChildTreeGroup(ZTreeGroup* child)
{
    if (child->IsStaticContainer())
        AddClimbing(this, child, kStatic);
    if (child->IsDynamicContainer())
        AddClimbing(this, child, kDynamic);
}

void ZTreeGroup::RemoveChildTreeGroup(ZTreeGroup* child)
{
    // Both kinds are tried without asking for the child's flags; the climb for a kind that is not
    // listed ends at once.
    RemoveClimbing(this, child, kStatic);
    RemoveClimbing(this, child, kDynamic);
}

// Hands out the live array, not a copy. Adding or removing children changes it and may free it, so
// code that does either while reading must copy it first, as Snapshot does.
unsigned ZTreeGroup::GetStaticChildTreeGroupList(ZTreeGroup* const** out) const
{
    *out = m_pChildLists ? m_pChildLists->m_apStatic : nullptr;
    return m_pChildLists ? m_pChildLists->m_nStatic : 0;
}

unsigned ZTreeGroup::GetDynamicChildTreeGroupList(ZTreeGroup* const** out) const
{
    *out = m_pChildLists ? m_pChildLists->m_apDynamic : nullptr;
    return m_pChildLists ? m_pChildLists->m_nDynamic : 0;
}

void ZTreeGroup::MakeStaticContainer(bool on)
{
    if (on == IsStaticContainer())
        return;
    if (on) {
        m_lTreeFlags |= kStaticContainer;
        ChangeContainer(this, true, kStatic);
    } else {
        // The compiled global trees belong to the container role and are freed with it.
        FreeGlobalBounds();
        m_lTreeFlags &= ~kStaticContainer;
        ChangeContainer(this, false, kStatic);
    }
}

void ZTreeGroup::MakeDynamicContainer(bool on)
{
    const ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // Only the engine's root group can change this state; on another group, or without a root, the
    // call does nothing.
    if (on == IsDynamicContainer() || static_cast<const ZGEOM*>(root) != this)
        return;
    if (on) {
        m_lTreeFlags |= kDynamicContainer;
        ChangeContainer(this, true, kDynamic);
    } else {
        FreeDynamicTrees();
        m_lTreeFlags &= ~kDynamicContainer;
        ChangeContainer(this, false, kDynamic);
    }
}

void ZTreeGroup::MakePrivate(bool on)
{
    if (on == IsPrivate())
        return;
    // A private group is closed to the dynamic container above: its objects leave while it is
    // still open and come back once it is.
    if (!on)
        m_lTreeFlags &= ~kPrivate;
    ZBaseGeom* parentRecord = m_pBaseGeom ? m_pBaseGeom->m_pParent : nullptr;
    if (ZTreeGroup* container = parentRecord ? parentRecord->GetDynamicTreeGroup() : nullptr)
        on ? container->DetachDynamicGeoms(m_pBaseGeom) : container->AttachDynamicGeoms(m_pBaseGeom);
    if (ZTreeGroup* parent = ParentTreeGroup()) {
        ZTreeGroup* own[kMaxStaticChildren];
        // Taken before the climbs below. They start at the parent, so this group's own list stays
        // complete while it is private.
        const unsigned n = Snapshot(this, kStatic, own);
        if (on) {
            parent->RemoveChildTreeGroup(this);
            for (unsigned i = 0; i < n; ++i)
                RemoveClimbing(parent, own[i], kStatic);
        } else {
            parent->AddChildTreeGroup(this);
            for (unsigned i = 0; i < n; ++i)
                AddClimbing(parent, own[i], kStatic);
        }
    }
    if (on)
        m_lTreeFlags |= kPrivate;
}

namespace {

// Calls `fn` for the topmost tree groups at or below `record`, descending through plain groups
// only. A private tree group is passed over along with everything below it, and groups under a
// visited tree group are left to that group's own lists.
template <class Fn>
void ForTreeGroups(ZBaseGeom* record, Fn fn)
{
    ZGEOM* object = record ? record->m_pGeom : nullptr;
    if (!object || !object->IsA<ZGROUP>())
        return;
    if (object->IsA<ZTreeGroup>()) {
        auto* tree = static_cast<ZTreeGroup*>(object);
        if (!tree->IsPrivate())
            fn(tree);
        return;
    }
    // The next sibling is read after the call, so `fn` must not unlink or delete the child it is
    // given.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(object)->m_pFirstChild; child; child = child->Next())
        ForTreeGroups(child, fn);
}

}  // namespace

// Meant for a whole branch: `record` may be a tree group itself or a plain group holding several.
// The climb starts at this group, so it must be the one directly above the branch.
void ZTreeGroup::AttachTreeGroupChilds(ZBaseGeom* record)
{
    ForTreeGroups(record, [this](ZTreeGroup* tree) { AddChildTreeGroup(tree); });
}

// Walks the branch just as AttachTreeGroupChilds does, so it must run while the branch is still
// linked below `record`.
void ZTreeGroup::DetachTreeGroupChilds(ZBaseGeom* record)
{
    ForTreeGroups(record, [this](ZTreeGroup* tree) { RemoveChildTreeGroup(tree); });
}
