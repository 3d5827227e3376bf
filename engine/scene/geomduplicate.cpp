// Duplication of scene objects: a copy of the same class made in a target group, with the
// record's data and the object's extra data and events taken over.
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"

// Copies this object's record data into the target's record, provided one of the two classes is
// the other or a base of it. Returns false without touching the target when it is null or of an
// unrelated class.
bool ZGEOM::DuplicateData(ZGEOM* target)
{
    if (!target)
        return false;
    const ZGEOMCLASSINFO* mine = GetOldClassInfo();
    const ZGEOMCLASSINFO* theirs = target->GetOldClassInfo();
    // An id belongs to a class when it equals that class's id under that class's mask. With id
    // 0x0100 and mask 0xFF00 here, a target id of 0x0120 gives 0x0100 and matches, while 0x0220
    // gives 0x0200 and does not.
    const bool targetIsMine = (*theirs->m_pId & *mine->m_pMask) == *mine->m_pId;
    const bool mineIsTarget = (*mine->m_pId & *theirs->m_pMask) == *theirs->m_pId;
    if (!targetIsMine && !mineIsTarget)
        return false;
    target->m_pBaseGeom->CopyData(m_pBaseGeom);
    return true;
}

namespace {

// Fills a newly created copy, or takes it out of its group and deletes it if the data cannot be
// copied, so callers get either a filled copy or null.
ZGEOM* FinishCopy(ZGEOM* source, ZGEOM* copy)
{
    if (!copy)
        return nullptr;
    if (source->DuplicateData(copy))
        return copy;
    if (ZGEOM* parent = copy->ParentGroup())
        static_cast<ZGROUP*>(parent)->DetachGeom(copy->m_pBaseGeom, false);
    copy->Delete();
    return nullptr;
}

// Null passes straight through, so a duplicating call can be wrapped directly. The placement is
// set before DoInit so that initialization already sees it; it needs both matrix and position, and
// with either missing the copy stays where it is.
ZGEOM* InitCopy(ZGEOM* copy, const float* matrix, const float* position)
{
    if (!copy)
        return nullptr;
    if (matrix && position)
        copy->SetMatPos(matrix, position);
    return copy->DoInit() ? copy : nullptr;
}

}  // namespace

// Needs a target group and a source that itself sits in a group. The bool is ignored here: only
// this object is copied.
ZGEOM* ZGEOM::Duplicate(ZGROUP* group, const char* name, bool)
{
    if (!ParentGroup() || !group)
        return nullptr;
    if (!name)
        name = m_pBaseGeom->DisplayName();
    return FinishCopy(this, group->CreateGeom(name, GetGeomType(), true));
}

ZGEOM* ZGEOM::DuplicateInit(ZGROUP* group, const float* matrix, const float* position, const char* name,
                            bool recursive)
{
    return InitCopy(Duplicate(group, name, recursive), matrix, position);
}

ZGEOM* ZGEOM::DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive)
{
    // With scene resources disabled the copy becomes an ordinary one and resourceId is not used.
    if (SceneResourcesDisabled())
        return Duplicate(group, name, recursive);
    if (!ParentGroup() || !group)
        return nullptr;
    if (!name)
        name = m_pBaseGeom->DisplayName();
    return FinishCopy(this, group->CreateResourceGeom(name, resourceId, GetGeomType(), true));
}

ZGEOM* ZGEOM::DuplicateToResourceInit(ZGROUP* group, unsigned resourceId, const float* matrix,
                                      const float* position, const char* name, bool recursive)
{
    if (SceneResourcesDisabled())
        return DuplicateInit(group, matrix, position, name, recursive);
    return InitCopy(DuplicateToResource(group, resourceId, name, recursive), matrix, position);
}

void ZGEOM::CopyData(const ZGEOM* source)
{
    CopyExData(source);
}
