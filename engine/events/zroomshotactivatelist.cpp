/*
 * Keeps a table of geom refs, without duplicates, for the objects in a room that react to shots,
 * and hands it out on request.
 */
#include "engine/events/zroomshotactivatelist.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"

namespace {

const ZRoutineRegistration<ZRoomShotActivateList> s_Registration("ZROOM_RoomShotActivateList", "RoomShotActivateList",
                                                                 "ZROOM", 0x20);

}  // namespace

ZRoomShotActivateList::ZRoomShotActivateList()
    : m_msgGetList(g_pEngineData ? g_pEngineData->RegisterZMsg("GetRoomShotActivateList", 0, nullptr, 0) : 0)
{
}

int ZRoomShotActivateList::Command(unsigned short id, void* out)
{
    // Without an engine database m_msgGetList is 0, so an id of 0 must not match. The caller gets
    // the live table, not a copy.
    if (id != 0 && id == m_msgGetList && out)
        *static_cast<REFTAB**>(out) = &m_List;
    return 0;
}

void ZRoomShotActivateList::AddObjectToList(ZGEOM* geom)
{
    if (geom)
        m_List.AddUnique(geom->GetRef());
}

void ZRoomShotActivateList::RemoveObjectFromList(ZGEOM* geom)
{
    if (geom)
        m_List.RemoveIfExists(geom->GetRef());
}
