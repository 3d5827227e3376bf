// The table of dynamic objects inside a room, kept in the rooms' shared pool.
#include <SDL3/SDL_log.h>

#include <new>

#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

ZPoolAllocator& ZROOM::DynamicGeomsAllocator()
{
    return g_RoomDynamicGeomsPool;
}

int ZROOM::AddDynamicGeomToRoom(ZBaseGeom* record)
{
    if (!m_pDynamicGeoms) {
        void* memory = DynamicGeomsAllocator().Alloc(sizeof(ZPoolAllocRefTab));
        if (!memory) {
            SDL_Log("scene: room pool full, dynamic object not listed in its room");
            return 1;
        }
        // The table is made on first use, and both it and its entries use the room pool. It is
        // built in place, so it has to be destroyed and handed back to that pool, never deleted.
        m_pDynamicGeoms = new (memory) ZPoolAllocRefTab(&DynamicGeomsAllocator());
    }
    // A record added again stays listed once.
    m_pDynamicGeoms->AddUnique(reinterpret_cast<REF>(record));
    return 1;
}

void ZROOM::RemoveDynamicGeomFromRoom(ZBaseGeom* record)
{
    if (m_pDynamicGeoms)
        m_pDynamicGeoms->RemoveIfExists(reinterpret_cast<REF>(record));
}

void ZROOM::FreeDynamicGeomList()
{
    if (!m_pDynamicGeoms)
        return;
    // Entry 0 is taken each time because every removal shrinks the table.
    while (m_pDynamicGeoms->Count() > 0) {
        ZBaseGeom* record = reinterpret_cast<ZBaseGeom*>(m_pDynamicGeoms->GetRefNr(0));
        const int before = m_pDynamicGeoms->Count();
        // The record leaves this table first and then drops the room from its own list, so neither
        // side keeps a pointer to the other.
        RemoveDynamicGeomFromRoom(record);
        if (record)
            record->RemoveFromRoomList(this);
        if (m_pDynamicGeoms->Count() == before)
            break;  // a null entry cannot be taken out by record
    }
    m_pDynamicGeoms->~REFTAB();
    DynamicGeomsAllocator().Free(m_pDynamicGeoms);
    m_pDynamicGeoms = nullptr;
}
