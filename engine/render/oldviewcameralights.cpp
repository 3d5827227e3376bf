// The rooms a camera's main-list fill walked, the ones among them that hold the camera, and the
// lights picked for the camera from those rooms.
#include "engine/render/oldview.h"

#include "engine/objects/zlight.h"
#include "engine/render/roomwalk.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"

// Reads the room list that a camera's walk left in the view: m_apViewRooms, with
// m_abViewCameraRoom beside it at the same index and m_iViewRooms as the length of both.
// CameraRooms copies out the flagged rooms, while RecordCameraLights takes lights from the listed
// rooms whether flagged or not. Both keep walk order and stop quietly at their limit, so earlier
// rooms win when space runs out.
unsigned ZOldViewBase::CameraRooms(ZROOM** out, unsigned maximum) const
{
    static_assert(kViewRoomsMax == ZRoomWalk::kMaxRooms, "a walk's rooms are kept whole");
    unsigned count = 0;
    for (int32_t i = 0; i < m_iViewRooms && count < maximum; ++i) {
        if (m_abViewCameraRoom[i])
            out[count++] = m_apViewRooms[i];
    }
    return count;
}

uint32_t ZOldViewBase::RecordCameraLights(ZCameraViewEntry* entry)
{
    if (!entry)
        return 0;
    entry->m_lLights = 0;
    ZBaseGeom* found[kCameraLightsPerRoom];
    for (int32_t i = 0; i < m_iViewRooms && entry->m_lLights < uint32_t(ZCameraViewEntry::kMaxLights); ++i) {
        const ZROOM* room = m_apViewRooms[i];
        if (!room)
            continue;
        ZBaseGeom** end = room->GetDynamicLightsInRoom(found, found + kCameraLightsPerRoom);
        // The limit is tested here as well as in the room loop, because one room can fill the
        // entry's remaining places halfway through its lights.
        for (ZBaseGeom** r = found; r < end && entry->m_lLights < uint32_t(ZCameraViewEntry::kMaxLights); ++r) {
            const ZGEOM* geom = *r ? (*r)->m_pGeom : nullptr;
            if (geom && geom->IsA<ZLIGHT>() && (static_cast<const ZLIGHT*>(geom)->m_lLightFlags & kCameraLightFlag))
                entry->m_apLights[entry->m_lLights++] = *r;
        }
    }
    return entry->m_lLights;
}
