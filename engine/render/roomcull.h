// The batch culling of one list fill: the culling elements of the walk's rooms are tested room
// by room into the 2,048-byte code buffer (each room's codes on a 16-byte boundary), then read
// back room by room with the two-bit scan. Rooms whose codes no longer fit are tested in a
// further batch once the buffer has been read; a room with more than 8,192 elements is tested
// in parts of 8,192. A room's dynamic objects are tested in batches of 512.
#pragma once

#include "engine/render/bits2scan.h"

#include <cstdint>

struct SRoomCullElement;
struct ZExitViewEntry;

// What the test needs of one room: its elements, the room-to-camera transform and the windows
// it is seen through (none for a room that holds the camera).
struct SRoomCullInput {
    const SRoomCullElement* m_pElements;
    int32_t m_lCount;
    const float* m_pRotation;      // 9 floats
    const float* m_pTranslation;   // 3 floats
    const ZExitViewEntry* m_pExits;
    int32_t m_lExits;
    const float (*m_pPlanes)[4] = nullptr;   // the room's own six planes, or null: the shared ones
};

// Called for each element that is not outside, rooms in order and elements ascending.
using RoomCullVisibleFn = void (*)(void* user, int32_t room, int32_t element);

constexpr int32_t kRoomCullDynamicBatch = 512;

// Tests every room's elements against the camera's six clip planes and the room's windows.
void CullRoomsInBatches(const SRoomCullInput* rooms, int32_t roomCount, const float (*planes)[4],
                        RoomCullVisibleFn visible, void* user);

// Tests one room's dynamic elements in batches of 512 (the room index is passed on unchanged).
void CullDynamicsInBatches(const SRoomCullInput& room, int32_t roomIndex, const float (*planes)[4],
                           RoomCullVisibleFn visible, void* user);
