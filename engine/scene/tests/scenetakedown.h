// Tears down what a scene load made in a scene database: the light table, the root's tree,
// records left outside it, the events left in event memory and the geom buffer itself.
#pragma once

#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

namespace kvntest {

inline void DeleteLoadedScene(ZEngineDataBase& db)
{
    delete db.m_pLightTable;
    db.m_pLightTable = nullptr;
    ZGeomBuffer* buffer = db.m_pGeomBuffer;
    if (db.m_pRoot)
        db.m_pRoot->Delete();
    db.m_pRoot = nullptr;
    if (!buffer)
        return;
    for (unsigned slot = 0; slot < buffer->m_nSlots; ++slot) {
        if (buffer->SlotUsed(slot)) {
            ZBaseGeom* record = buffer->Record(slot);
            record->m_pGeom ? record->m_pGeom->Delete() : delete record;
        }
    }
    for (uint32_t slot = 0; slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(ZEventBuffer::m_Instance->SlotEvent(slot));
    delete buffer;
    db.m_pGeomBuffer = nullptr;
}

}  // namespace kvntest
