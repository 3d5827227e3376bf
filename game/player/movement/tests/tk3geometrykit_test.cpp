// The player's looks for walls on the kit's collision: in the Yard of ColiScene, the wall at
// x = 0 (z 510..590, 200 high) is found ahead, behind, to the side or diagonally by where the
// player stands and faces, and open floor finds nothing.
#include "engine/animphys/collisionbase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/tesker3.h"

#include <gtest/gtest.h>

namespace {

class TK3GeometryKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        m_pGroup = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("HeroGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pGroup, nullptr);
        ZGEOM* geom = m_pGroup->CreateGeom("Hero", ZTesker3::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(geom && geom->IsA<ZTesker3>());
        m_pHero = static_cast<ZTesker3*>(geom);
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    // The player's root here, facing along (fx, 0, fz) (a quarter turn at a time).
    void Stand(float x, float z, float fx, float fz)
    {
        // The player faces along -z of his matrix; x = y cross z.
        const float mat[9] = {-fx, 0.0f, -fz, 0.0f, 1.0f, 0.0f, -fz, 0.0f, fx};
        const float pos[3] = {x, 0.0f, z};
        m_pGroup->SetMatPos(mat, pos);
    }

    ZGROUP* m_pGroup = nullptr;
    ZTesker3* m_pHero = nullptr;
};

TEST_F(TK3GeometryKit, TheWallIsFoundWhereThePlayerLooksForIt)
{
    const struct {
        const char* what;
        float x, z, fx, fz;
        bool front, behind, left, right, leftDiagonal, rightDiagonal;
    } cases[] = {
        // (Diagonals from 60 before the wall cross x = 0 at 60 to either side: 485 and 605 pass
        // the wall's ends.)
        {"60 before the wall, facing it", -60, 545, 1, 0, true, false, false, false, false, false},
        {"60 before the wall, its back to it", -60, 545, -1, 0, false, true, false, false, false, false},
        {"beside the wall facing +z: the wall on his left", -60, 545, 0, 1, false, false, true, false, false, false},
        {"beside the wall facing -z: the wall on his right", -60, 545, 0, -1, false, false, false, true, false,
         false},
        // The lines ahead start 25 out, beyond the wall; the diagonals cross it at 530 and 570.
        {"20 before it: diagonally on both sides, not ahead", -20, 550, 1, 0, false, false, false, false, true,
         true},
        {"200 before it: out of reach", -200, 545, 1, 0, false, false, false, false, false, false},
        {"the open lane", -60, 430, 1, 0, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        Stand(c.x, c.z, c.fx, c.fz);
        EXPECT_EQ(m_pHero->CheckGeometryInFront(false), c.front) << c.what;
        EXPECT_EQ(m_pHero->CheckGeometryInFront(true), c.behind) << c.what;
        EXPECT_EQ(m_pHero->CheckGeometryOnSide(true, false), c.left) << c.what;
        EXPECT_EQ(m_pHero->CheckGeometryOnSide(false, false), c.right) << c.what;
        EXPECT_EQ(m_pHero->CheckGeometryOnSide(true, true), c.leftDiagonal) << c.what;
        EXPECT_EQ(m_pHero->CheckGeometryOnSide(false, true), c.rightDiagonal) << c.what;
    }
}

}  // namespace
