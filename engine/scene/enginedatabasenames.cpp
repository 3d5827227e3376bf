/*
 * Finds a geom by path from the scene root and returns its ref, or 0.
 */
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"

unsigned long ZEngineDataBase::GetREFByName(const char* path)
{
    if (!path || !*path || !m_pRoot)
        return 0;
    ZGEOM* geom = m_pRoot->FindGeom(path, nullptr);
    return geom ? geom->GetRef() : 0;
}
