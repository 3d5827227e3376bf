// The kit's BodyScene loaded by the scene loader: the IK, controllable and hands bodies read
// their property lists to the end (the marker after them gets its own values), and bodies
// without a model leave the scene at class initialisation as every link object does.
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/globalcom.h"
#include "engine/objects/zdummy.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/zroom.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

namespace {

class BodyScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Files.Make("scenekit.py' bodies", "", "BodyScene", nullptr));
        Reset();
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        m_Module.m_pPrimControl = new ZPrimControlPS2;
        g_pRenderDll = &m_Module;
        m_pDb = new kvntest::CMemorySceneDatabase(m_Files, "BodyScene");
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

TEST_F(BodyScene, TheBodiesReadTheirPropertiesToTheEnd)
{
    ZGEOM* marker = m_pDb->m_pRoot->FindGeom("Street\\Marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->IsA<ZDummy>());
    const float* d = static_cast<ZDummy*>(marker)->m_vDimensions;
    EXPECT_FLOAT_EQ(d[0], 2.0f);
    EXPECT_FLOAT_EQ(d[1], 4.0f);
    EXPECT_FLOAT_EQ(d[2], 6.0f);
    // The kit gives its objects no model: each body left at class initialisation, before it
    // joined the tracking list.
    for (const char* path : {"Street\\IkGroup\\Ik", "Street\\CtrlGroup\\Ctrl", "Street\\HandsGroup\\Hands"})
        EXPECT_EQ(m_pDb->m_pRoot->FindGeom(path), nullptr) << path;
    EXPECT_NE(m_pDb->m_pRoot->FindGeom("Street\\HandsGroup"), nullptr);
    EXPECT_EQ(ZLIST::m_TrackLinkObjectsInstance, nullptr);
}

}  // namespace
