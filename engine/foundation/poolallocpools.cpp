/*
 * Reserves five static buffers and builds one pool allocator over each, passing its address, its
 * size in bytes and a label. The buffers have static storage, so pool memory lasts for the whole
 * run.
 */
#include "engine/foundation/poolallocpools.h"

namespace {

alignas(16) uint8_t s_AnimationCallbackBuffer[278528];
alignas(16) uint8_t s_ScheduledEventBuffer[131072];
alignas(16) uint8_t s_RoomDynamicGeomsBuffer[262144];
alignas(16) uint8_t s_LinkActionBuffer[262144];
alignas(16) uint8_t s_ItemMemoryBuffer[393216];

}  // namespace

// Definitions in one source file are constructed top to bottom, so moving one changes the
// registration order.
ZPoolAllocator g_AnimationCallbackPool(s_AnimationCallbackBuffer, sizeof s_AnimationCallbackBuffer,
                                       "Animation::ActiveAnimation::s_AnimationCallbackAllocator");
ZPoolAllocator g_ScheduledEventPool(s_ScheduledEventBuffer, sizeof s_ScheduledEventBuffer,
                                    "ZScheduledEvent::s_PoolAllocator");
ZPoolAllocator g_RoomDynamicGeomsPool(s_RoomDynamicGeomsBuffer, sizeof s_RoomDynamicGeomsBuffer,
                                      "ZROOM::s_DynamicGeomsAllocator");
ZPoolAllocator g_LinkActionPool(s_LinkActionBuffer, sizeof s_LinkActionBuffer, "ZLnkAction::s_LinkActionPool");
ZPoolAllocator g_ItemMemoryPool(s_ItemMemoryBuffer, sizeof s_ItemMemoryBuffer, "ZItem::s_ItemMemoryAllocator");
