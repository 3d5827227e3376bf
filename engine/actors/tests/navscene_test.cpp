// The navigation runtime and entity tracker of a scene loaded in process: the kit's sample
// carries a block of two graphs whose door links name object number 3.
#include "engine/actors/entitytracker.h"
#include "engine/actors/pf4data.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/tests/scenetestsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ActorsNavScene, TheLoadMakesRuntimeAndTrackerAndRemapsDoors)
{
    kvntest::SMemorySceneFiles files;
    ASSERT_TRUE(files.MakeSample(0));
    kvntest::TestSysInterface system;
    // These statics are shared by the whole process, so values left by an earlier test are cleared
    // before the load.
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    {
        kvntest::CMemorySceneDatabase db(files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        ASSERT_NE(db.m_pPathFinder, nullptr);
        EXPECT_EQ(db.m_pPathFinder->GraphCount(), 2);
        ASSERT_NE(db.m_pEntityTracker, nullptr);
        // The tracker must work on the same runtime object the scene holds, not on a second one.
        EXPECT_EQ(db.m_pEntityTracker->m_pInterface, db.m_pPathFinder);
        EXPECT_EQ(db.m_pEntityTracker->m_alMetaIds[1], 2u);
        ZGEOM* crate = db.m_pRoot->FindGeom("Hall\\Crate");
        ASSERT_NE(crate, nullptr);
        auto* data = static_cast<PF4RunTime::ZData*>(db.m_pPathFinder);
        int doors = 0;
        // Each link adds 0 or 1: it counts when its state is 1 and its door reference equals the
        // crate's runtime reference. The block stores 3, which under the r to table[r - 1] rule
        // picks entry 2.
        for (int i = 0; i < data->Count(7); ++i)
            doors += data->Link(i).m_bState == 1 && data->Link(i).m_lDoorRef == static_cast<unsigned>(crate->GetRef());
        EXPECT_EQ(doors, 2);
        // Use crate and data only before this call, which ends the scene they point into.
        db.FreeSceneMemory();
        EXPECT_EQ(db.m_pPathFinder, nullptr);
        EXPECT_EQ(db.m_pEntityTracker, nullptr);
    }
    // Runs after the inner scope has destroyed the database, so its teardown cannot alter the
    // globals again.
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

}  // namespace
