// The kit's PhysAnimScene loaded by the scene loader: the dynamics block fills the bone-extension
// pool before the objects are made, and the objects' physics-animated events find their
// extension and body with the flags the kit wrote; one without an extension leaves.
#include "engine/animphys/boneextend.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

namespace {

class KitPhysAnim : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("physanimscene.py'", "PhysAnimScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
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
