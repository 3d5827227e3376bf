// Walks over a group's subtree (depth first, parents before children, siblings in child
// order), duplication of a group with its children, and the operations passed to every object
// below a group.
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

#include <vector>

namespace {

// Steps through a subtree by a cursor that the caller owns: it starts at the group's m_pBaseGeom,
// each call moves it on, and null ends the walk. No other state is kept, so the next step is
// worked out from the record returned last, which must still be linked in the tree. Duplication
// and commands instead collect the children's refs first and look each one up when its turn comes,
// so changes to the child list do not upset them.
bool IsGroupRecord(const ZBaseGeom* record)
{
    return record && record->m_pGeom && record->m_pGeom->IsA<ZGROUP>();
}

}  // namespace

// Goes to the first child if there is one, otherwise to the next sibling, climbing until a parent
// has one. Under a group that holds Hall (with Lamp inside) and Door, the calls give Hall, Lamp,
// Door and null.
ZBaseGeom* ZGROUP::RecurGetNext(const ZBaseGeom** cursor)
{
    const ZBaseGeom* c = *cursor;
    ZBaseGeom* next = nullptr;
    if (!c || (!m_pFirstChild && c == m_pBaseGeom)) {
        *cursor = nullptr;
        return nullptr;
    }
    if (IsGroupRecord(c) && static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild) {
        next = static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild;
    } else {
        // Stopping at m_pBaseGeom keeps the walk from running on into this group's own siblings.
        while (c && c != m_pBaseGeom && !c->Next())
            c = c->m_pParent;
        next = (c && c != m_pBaseGeom) ? c->Next() : nullptr;
    }
    *cursor = next;
    return next;
}

ZBaseGeom* ZGROUP::RecurGetNextExclRoom(const ZBaseGeom** cursor)
{
    const ZBaseGeom* c = *cursor;
    ZBaseGeom* next = nullptr;
    if (!c || (!m_pFirstChild && c == m_pBaseGeom)) {
        *cursor = nullptr;
        return nullptr;
    }
    // A room met on the way is returned but not entered; only a room that starts the walk is.
    const bool enter = IsGroupRecord(c) && static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild &&
                       (c == m_pBaseGeom || !c->m_pGeom->IsA<ZROOM>());
    if (enter) {
        next = static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild;
    } else {
        while (c && c != m_pBaseGeom && !c->Next())
            c = c->m_pParent;
        next = (c && c != m_pBaseGeom) ? c->Next() : nullptr;
    }
    *cursor = next;
    return next;
}

ZBaseGeom* ZGROUP::RecurGetNextGroup(const ZBaseGeom** cursor)
{
    const ZBaseGeom* c = *cursor;
    ZBaseGeom* next = nullptr;
    // Looks just at the first child and the next sibling, so a group placed behind a non-group is
    // not reached.
    if (c && IsGroupRecord(c) && IsGroupRecord(static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild)) {
        next = static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild;
    } else {
        for (; c && c != m_pBaseGeom; c = c->m_pParent) {
            ZBaseGeom* sibling = c->Next();
            if (IsGroupRecord(sibling)) {
                next = sibling;
                break;
            }
        }
    }
    *cursor = next;
    return next;
}

bool ZGROUP::ForGroupsCheck(const ZBaseGeom* record)
{
    return record && IsGroupRecord(record);
}

bool ZGROUP::ForNotGroupsCheck(const ZBaseGeom* record)
{
    return record && !IsGroupRecord(record);
}

bool ZGROUP::ForLightGroupsCheck(const ZBaseGeom* record)
{
    return ForGroupsCheck(record) && (static_cast<const ZGROUP*>(record->m_pGeom)->m_lGroupControl & kContainsLight);
}

// Duplication.

ZGEOM* ZGROUP::FinishDuplicate(ZGEOM* copy, bool recursive, bool toResource, unsigned resourceId)
{
    if (!copy || !recursive)
        return copy;
    ZGROUP* target = static_cast<ZGROUP*>(copy);
    // The children as they are now: the copy may land in this very group.
    std::vector<unsigned long> children;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom && child->m_pGeom != copy)
            children.push_back(child->m_pGeom->GetRef());
    }
    for (unsigned long ref : children) {
        ZGEOM* child = RefToPtr(ref);
        if (!child)
            continue;
        const char* name = child->m_pBaseGeom->DisplayName();
        if (toResource)
            child->DuplicateToResource(target, resourceId, name, true);
        else
            child->Duplicate(target, name, true);
    }
    return copy;
}

ZGEOM* ZGROUP::Duplicate(ZGROUP* group, const char* name, bool recursive)
{
    // The base class is asked for the group alone; FinishDuplicate then adds the children, each
    // through its own Duplicate.
    return FinishDuplicate(ZGEOM::Duplicate(group, name, false), recursive, false, 0);
}

ZGEOM* ZGROUP::DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive)
{
    return FinishDuplicate(ZGEOM::DuplicateToResource(group, resourceId, name, false), recursive, true, resourceId);
}

ZGEOM* ZGROUP::DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char* name,
                             bool recursive)
{
    ZGEOM* copy = Duplicate(group, name, recursive);
    if (!copy)
        return nullptr;
    // Placed before DoInit, so that initialisation sees the final position; without both pointers
    // the placement is left alone. Null is returned for a failed DoInit as well as for a failed
    // copy.
    if (matrix && position)
        copy->SetMatPos(matrix, position);
    return copy->DoInit() ? copy : nullptr;
}

ZGEOM* ZGROUP::DuplicateToResourceInit(ZGROUP* group, unsigned resourceId, const float* matrix,
                                       const float* position, const char* name, bool recursive)
{
    ZGEOM* copy = DuplicateToResource(group, resourceId, name, recursive);
    if (!copy)
        return nullptr;
    if (matrix && position)
        copy->SetMatPos(matrix, position);
    return copy->DoInit() ? copy : nullptr;
}

// Finds or makes a counterpart below group for source and each ancestor except the topmost, moving
// group down a level each time. If Street lies in City under the root, a call for Street settles
// City first, then looks for Street inside it.
void ZGROUP::CreateParentsRecur(ZGROUP* source, ZGROUP*& group, bool flag)
{
    ZGEOM* parent = source->ParentGroup();
    if (!parent)
        return;
    CreateParentsRecur(static_cast<ZGROUP*>(parent), group, flag);
    const char* name = source->m_pBaseGeom->DisplayName();
    ZGEOM* candidate = group->FindGeom(name, nullptr);
    // Passing the rejected candidate as the record to search after moves on to its later siblings
    // instead of finding it again.
    while (candidate &&
           (!candidate->IsA<ZGROUP>() || (static_cast<ZGROUP*>(candidate)->GroupControl() & kLoadWorldGroup)))
        candidate = group->FindGeom(name, candidate->m_pBaseGeom);
    if (candidate) {
        group = static_cast<ZGROUP*>(candidate);
        return;
    }
    if (ZGEOM* copy = source->Duplicate(group, nullptr, false))
        group = static_cast<ZGROUP*>(copy);
}

// Operations over the subtree.

void ZGROUP::SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender)
{
    const unsigned long self = GetRef();
    ZGEOM::SendCommandRecursive(id, data, sender);
    // The command may have removed this group, and then no member may be touched.
    if (RefToPtr(self) != this)
        return;
    std::vector<unsigned long> children;
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom)
            children.push_back(child->m_pGeom->GetRef());
    }
    // Uses locals only, so it can finish even if a child's command removes this group; children
    // gone by then are skipped.
    for (unsigned long ref : children) {
        if (ZGEOM* child = RefToPtr(ref))
            child->SendCommandRecursive(id, data, sender);
    }
}

void ZGROUP::MakeActiveRecursive()
{
    m_pBaseGeom->MakeActive();
    const ZBaseGeom* cursor = m_pBaseGeom;
    while (ZBaseGeom* r = RecurGetNext(&cursor))
        r->MakeActive();
}

void ZGROUP::Freeze(bool freeze)
{
    ZGEOM::Freeze(freeze);
    for (ZBaseGeom* child = m_pFirstChild; child; child = child->Next())
        child->Freeze(freeze);
}

void ZGROUP::SetMoving(bool moving)
{
    ZGEOM::SetMoving(moving);
    const ZBaseGeom* cursor = m_pBaseGeom;
    while (ZBaseGeom* r = RecurGetNext(&cursor)) {
        // The walk already visits the whole subtree, so the base version is named; the group
        // version would walk each subgroup again.
        if (r->m_pGeom)
            r->m_pGeom->ZGEOM::SetMoving(moving);
    }
}
