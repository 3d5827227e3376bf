// The IK body's walk test on the collision of the kit's ColiScene: in its Yard, lanes along +x
// over a floor at y = 0 meet nothing, a wall, a step 20 high or a ledge 60 high at x = 0. A
// body standing at x = -100 with an animation that moves it 100 along x walks 130 units.
#include "engine/actors/iklnkobj.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

namespace ikwalkscene {

class IkWalkScene : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        kvntest::SAnimEntry walk;
        m_Anims.Build({walk});
        m_pWalk = m_Anims.At(0);
        m_pWalk->m_vTravel[0] = 100.0f;
        m_pWalk->m_vTravel[1] = 0.0f;
        m_pWalk->m_vTravel[2] = 0.0f;
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    bool CanWalk(float z, bool mirrored = false, float x = -100.0f)
    {
        float identity[9];
        mreset(identity);
        const float at[3] = {x, 0.0f, z};
        return ZIKLNKOBJ::CanPlayAnimSegment(m_pWalk, 0.0f, 9.0f, identity, at, mirrored, 0.0f, 0.0f);
    }

    kvntest::SAnimDatabase m_Anims;
    Animation::Header* m_pWalk = nullptr;
};

TEST_F(IkWalkScene, TheWalkDecidesByTheGroundAlongTheMove)
{
    const struct {
        const char* lane;
        float z;
        bool fits;
    } lanes[] = {
        {"flat ground", 450.0f, true},
        {"a wall across", 550.0f, false},
        // Onto the step the walk rises 20 and its line from the start clears the front face.
        {"a step 20 high", 650.0f, true},
        // Inside the ledge the probe finds the floor below; the line at the end meets the face.
        {"a ledge 60 high", 750.0f, false},
    };
    for (const auto& l : lanes) {
        EXPECT_EQ(CanWalk(l.z), l.fits) << l.lane;
        EXPECT_FALSE(ZCollisionBase::s_pCollisionBase->IsCollisionBoxLocked()) << l.lane;
    }
    // Mirrored, the move goes along -x: away from every obstacle, over the floor.
    EXPECT_TRUE(CanWalk(550.0f, true));
    // Off the floor the first probe finds no ground.
    EXPECT_FALSE(CanWalk(450.0f, false, 400.0f));
}

TEST_F(IkWalkScene, ALentBoxAnswersFalseWithoutWalking)
{
    alignas(8) static char buffer[256];
    ZCollisionBox* box = ZCollisionBase::s_pCollisionBase->LockCollisionBox(buffer, sizeof buffer);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(CanWalk(450.0f));
    EXPECT_TRUE(ZCollisionBase::s_pCollisionBase->IsCollisionBoxLocked());
    ZCollisionBase::s_pCollisionBase->UnlockCollisionBox(box);
    EXPECT_TRUE(CanWalk(450.0f));
}

}  // namespace ikwalkscene
