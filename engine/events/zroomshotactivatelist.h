// ZRoomShotActivateList ("RoomShotActivateList", on a room): the shot-activate objects of the
// room. Answers "GetRoomShotActivateList" with the address of its table.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class ZGEOM;

class ZRoomShotActivateList : public ZBaseConRout {
public:
    ZRoomShotActivateList();

    // "GetRoomShotActivateList": `out` points to a REFTAB pointer that gets the table. Always 0.
    int Command(unsigned short id, void* out) override;

    void AddObjectToList(ZGEOM* geom);
    void RemoveObjectFromList(ZGEOM* geom);

    REFTAB m_List{4, 0};
    unsigned short m_msgGetList = 0;
};
