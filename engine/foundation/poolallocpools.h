// The program's five pools, over static buffers, registered in this order during static
// initialisation. The classes that use them refer to them under their own names.
#pragma once

#include "engine/foundation/poolalloc.h"

extern ZPoolAllocator g_AnimationCallbackPool;  // animation callbacks
extern ZPoolAllocator g_ScheduledEventPool;     // scheduled events and their forks
extern ZPoolAllocator g_RoomDynamicGeomsPool;   // the dynamic geom lists of rooms
extern ZPoolAllocator g_LinkActionPool;         // link actions of actors and the player
extern ZPoolAllocator g_ItemMemoryPool;         // the state tables of every item
