// The kit's BodyScene loaded by the scene loader: the IK, controllable and hands bodies read
// their property lists to the end (the marker after them gets its own values), and bodies
// without a model leave the scene at class initialisation as every link object does.
#include "engine/actors/lnkwhands.h"
#include "engine/objects/zdummy.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

namespace {

class BodyScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' bodies", "BodyScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZLNKWHANDS::StaticReset();
    }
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
