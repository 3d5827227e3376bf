// The scheduler's and the rooms' pools are the program pools, registered once each.
#include "engine/foundation/poolallocpools.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ScenePools, SchedulerAndRoomsTakeTheRegisteredProgramPools)
{
    EXPECT_EQ(&ZScheduledEvent::s_PoolAllocator, &g_ScheduledEventPool);
    EXPECT_EQ(&ZROOM::DynamicGeomsAllocator(), &g_RoomDynamicGeomsPool);
    // Every program pool appears once in the registry (the statistics print one line each).
    for (const ZPoolAllocator* pool : {&g_AnimationCallbackPool, &g_ScheduledEventPool, &g_RoomDynamicGeomsPool,
                                       &g_LinkActionPool, &g_ItemMemoryPool}) {
        int named = 0;
        for (int i = 0; i < ZPoolAllocator::s_iNumPoolAllocators; ++i) {
            const ZPoolAllocator* p = ZPoolAllocator::s_PoolAllocators[i];
            named += p && std::strcmp(p->Name(), pool->Name()) == 0;
        }
        EXPECT_EQ(named, 1) << pool->Name();
    }
}

}  // namespace
