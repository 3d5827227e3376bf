// The kit's ActorScene loaded by the scene loader: the actors read their audible-room lists
// (none, two rooms by path, one room) to the end of their property lists, so the marker after
// them gets its own values; as every kit body, they have no model and leave the scene at class
// initialisation, taking their room lists with them.
#include "engine/actors/actor.h"
#include "engine/foundation/globalcom.h"
#include "engine/objects/zdummy.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/memoryscene.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

namespace {

class ActorScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Files.Make("scenekit.py' actors", "", "ActorScene", nullptr));
        Reset();
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        m_Module.m_pPrimControl = new ZPrimControlPS2;
        g_pRenderDll = &m_Module;
        m_pDb = new kvntest::CMemorySceneDatabase(m_Files, "ActorScene");
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        if (m_pDb) {
            m_pDb->FreeSceneMemory();
            delete m_pDb;
        }
        g_pRenderDll = nullptr;
        g_pGlobalCom = m_pOldStore;
        Reset();
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }
    static void Reset()
    {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }

    kvntest::SMemorySceneFiles m_Files;
    kvntest::TestRender m_Render;
    kvntest::TestSysInterface m_System;
    ZRenderBaseDll m_Module;
    CGlobalCom* m_pOldStore = nullptr;
    kvntest::CMemorySceneDatabase* m_pDb = nullptr;
};

TEST_F(ActorScene, TheActorsReadTheirRoomListsToTheEnd)
{
    ZGEOM* marker = m_pDb->m_pRoot->FindGeom("Street\\Marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->IsA<ZDummy>());
    const float* d = static_cast<ZDummy*>(marker)->m_vDimensions;
    EXPECT_FLOAT_EQ(d[0], 3.0f);
    EXPECT_FLOAT_EQ(d[1], 5.0f);
    EXPECT_FLOAT_EQ(d[2], 7.0f);
    for (const char* path : {"Street\\GuardGroup\\Guard", "Street\\ClerkGroup\\Clerk", "Street\\CookGroup\\Cook"})
        EXPECT_EQ(m_pDb->m_pRoot->FindGeom(path), nullptr) << path;
    EXPECT_NE(m_pDb->m_pRoot->FindGeom("Street\\CookGroup"), nullptr);
    EXPECT_EQ(ZActor::s_nActors, 0);
}

}  // namespace
