// Small services of the scene database over the loaded scene: geom refs, bounds, the save/load
// marks, the dynamic-object passes of the load, the light table and the physics data.
#include "engine/animphys/dynamicsextendruntime.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

// Gives 0 for a null geom or when there is no geom buffer.
unsigned long ZEngineDataBase::GeomPtrToRef(const ZGEOM* geom)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer && geom ? buffer->GeomPtrToRef(geom) : 0;
}

ZGEOM* ZEngineDataBase::GeomRefToPtr(unsigned long ref)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    return buffer ? buffer->GeomRefToPtr(ref) : nullptr;
}

// While MinMaxLocked() holds, or without a root, the call leaves the bounds as they are.
void ZEngineDataBase::CalcAllMinMax()
{
    if (!MinMaxLocked() && m_pRoot)
        m_pRoot->CalcCenSizeRecur();
}

void ZEngineDataBase::ClearSaveLoadFlags()
{
    if (!m_pRoot)
        return;
    // RecurGetNext takes the cursor by address and keeps the walk's place in it, so it starts at
    // the record the loop handles first.
    const ZBaseGeom* cursor = m_pRoot->m_pBaseGeom;
    for (ZBaseGeom* record = m_pRoot->m_pBaseGeom; record; record = m_pRoot->RecurGetNext(&cursor))
        record->SetControl(0, ZBaseGeom::kControlChanged);
}

void ZEngineDataBase::MakeDynamicGeomsDynamic(ZStackArray<1000, SMakeGeomDynamic>* list)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // The null tests sit in the loop condition, so a missing list or buffer means no passes; an
    // entry whose ref yields no record is skipped.
    for (int i = 0; list && buffer && i < list->Count(); ++i) {
        if (ZBaseGeom* record = buffer->GeomRefToBasePtr((*list)[i].m_rGeom))
            record->MakeDynamic(true);
    }
}

void ZEngineDataBase::MakeAutoAssignGeomsAutoAssign(ZStackArray<1000, SMakeGeomDynamic>* list)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    for (int i = 0; list && buffer && i < list->Count(); ++i) {
        // The flag is tested in the list entry's own control word, not in the record, so entries
        // without it are passed over before any lookup.
        if (!((*list)[i].m_lControl & ZBaseGeom::kControlAutoRoom))
            continue;
        if (ZBaseGeom* record = buffer->GeomRefToBasePtr((*list)[i].m_rGeom))
            record->SetAutoRoomAssign(true);
    }
}

void ZEngineDataBase::FreeLightTable()
{
    // Deleting null does nothing, so with the reset below a repeated call is harmless.
    delete m_pLightTable;
    m_pLightTable = nullptr;
}

bool ZEngineDataBase::InitPhysicsData(const unsigned char* data, size_t size)
{
    return ZDynamicsExtendRuntime::ReadDataBuffer(data, size);
}
