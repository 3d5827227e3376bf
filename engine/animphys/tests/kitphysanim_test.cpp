// The kit's PhysAnimScene loaded by the scene loader: the dynamics block fills the bone-extension
// pool before the objects are made, and the objects' physics-animated events find their
// extension and body with the flags the kit wrote; one without an extension leaves.
#include "engine/animphys/boneextend.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/foundation/globalcom.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

namespace {

class KitPhysAnim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Files.Make("physanimscene.py'", "", "PhysAnimScene", nullptr));
        Reset();
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        m_Module.m_pPrimControl = new ZPrimControlPS2;
        g_pRenderDll = &m_Module;
        m_pDb = new kvntest::CMemorySceneDatabase(m_Files, "PhysAnimScene");
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        if (m_pDb) {
            m_pDb->FreeSceneMemory();
            delete m_pDb;
        }
        g_pRenderDll = nullptr;
        ZLoadGameInfoBase::DestroyInstance();
        g_pGlobalCom = m_pOldStore;
        Reset();
    }
    static void Reset()
    {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }
    ZPhysicsBasedAnimated* Event(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_NE(geom, nullptr) << path;
        if (!geom)
            return nullptr;
        ZEventBase* event = geom->FindEvent("PhysicsBasedAnimated");
        return event ? dynamic_cast<ZPhysicsBasedAnimated*>(event) : nullptr;
    }

    ZBoneExtendPoolSingleton m_Pool;
    kvntest::SMemorySceneFiles m_Files;
    kvntest::TestRender m_Render;
    TestSysInterface m_System;
    ZRenderBaseDll m_Module;
    CGlobalCom* m_pOldStore = nullptr;
    kvntest::CMemorySceneDatabase* m_pDb = nullptr;
};

TEST_F(KitPhysAnim, EventsFindTheirExtensions)
{
    ASSERT_EQ(m_Pool.m_nCount, 2);
    EXPECT_EQ(m_Pool.Get(0)->m_System.m_nBodies, 2);
    EXPECT_EQ(m_Pool.Get(1)->m_nMapper, 7);

    ZPhysicsBasedAnimated* lamp = Event("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_nExtension, 0);
    EXPECT_EQ(lamp->m_nBody, 1);
    EXPECT_EQ(lamp->m_bFlags, ZPhysicsBasedAnimated::kHasExtension | ZPhysicsBasedAnimated::kActive |
                                  ZPhysicsBasedAnimated::kStartAwake | ZPhysicsBasedAnimated::kProjectileHits);
    EXPECT_EQ(m_Pool.Get(0)->State(1)->m_bAwake, 1);
    EXPECT_EQ(m_Pool.Get(0)->State(0)->m_bAwake, 0);

    ZPhysicsBasedAnimated* chain = Event("Chain");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->m_nExtension, 1);
    EXPECT_EQ(m_Pool.Get(1)->State(0)->m_bAwake, 0);

    EXPECT_EQ(Event("Loose"), nullptr);
}

}  // namespace
