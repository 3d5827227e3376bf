// Backdrops: the groups a backdrop names, and its attachment to every room in them.
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

void ZBackdrop::SetGeomList(const REFTAB* list)
{
    for (int i = 0; list && i < list->Count(); ++i) {
        ZGEOM* object = RefToPtr(list->GetRefNr(i));
        if (!object || !object->IsA<ZGROUP>())
            continue;
        if (m_nGroups >= kMaxGroups)
            ZFatalTrap("ZBackdrop '%s' names more than %d groups", m_pBaseGeom->DisplayName(), kMaxGroups);
        m_apGroups[m_nGroups++] = static_cast<ZGROUP*>(object);
    }
}

void ZBackdrop::ClassInit()
{
    m_lGroupControl |= 0x400;  // marks the group as a backdrop
    float matrix[9], position[3];
    m_pBaseGeom->GetRootTM(matrix, position);
    // Only a backdrop placed at the origin without rotation or scale attaches itself.
    if (matrix[2] != 1.0f || matrix[4] != 1.0f || matrix[6] != 1.0f || position[0] != 0.0f || position[1] != 0.0f ||
        position[2] != 0.0f)
        return;
    for (uint32_t i = 0; i < m_nGroups; ++i) {
        ZGROUP* group = m_apGroups[i];
        const ZBaseGeom* cursor = group->m_pBaseGeom;
        for (const ZBaseGeom* r = cursor; r; r = group->RecurGetNextGroup(&cursor)) {
            if (r->m_pGeom && r->m_pGeom->IsA<ZROOM>())
                static_cast<ZROOM*>(r->m_pGeom)->SetAttachedDrawBaseGeom(m_pBaseGeom);
        }
    }
}
