// The player's looks for walls on the kit's collision: in the Yard of ColiScene, the wall at
// x = 0 (z 510..590, 200 high) is found ahead, behind, to the side or diagonally by where the
// player stands and faces, and open floor finds nothing.
#include "engine/animphys/collisionbase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/tesker3.h"

#include <cmath>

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

namespace {

// The ground movement on the kit's collision: the Yard of ColiScene with its roof 180 high over
// the west half of the flat lane; the player's box 40 wide, 100 high standing (half sizes: a
// body 200 tall), 82 sneaking.
class TK3GroundKit : public kvntest::KitSceneTest {
protected:
    using PM = ZTK3MovementPrimaryMove;
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' roofscene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
        m_pGroup = static_cast<ZGROUP*>(m_pDb->m_pRoot->CreateGeom("HeroGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pGroup, nullptr);
        ZGEOM* geom = m_pGroup->CreateGeom("Hero", ZTesker3::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(geom && geom->IsA<ZTesker3>());
        m_pHero = static_cast<ZTesker3*>(geom);
        m_pHero->CreateMovements();
        m_pMove = m_pHero->PrimaryMove();
        ASSERT_NE(m_pMove, nullptr);
        m_pMove->m_aDefs[ZMovementBaseMove::kWalkForward].m_fSpeed = 6.0f;
        m_pMove->m_aDefs[ZMovementBaseMove::kRunForward].m_fSpeed = 6.0f;
        m_System.SetTime(10240);
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    // One movement step from this centre; the centre it ends at.
    void Step(const float (&from)[3], float (&to)[3])
    {
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        float newMat[9];
        // Standing on the floor: the fall state stays out of these steps.
        m_pHero->SetGroundContact(true);
        m_pHero->MovementControl(mat, from, newMat, to);
    }
    void Box(float half)
    {
        m_pHero->m_vHalfExtents[0] = m_pHero->m_vHalfExtents[2] = 40.0f;
        m_pHero->m_vHalfExtents[1] = half;
        m_pHero->m_fCenterHeight = half;
    }

    ZGROUP* m_pGroup = nullptr;
    ZTesker3* m_pHero = nullptr;
    PM* m_pMove = nullptr;
};

// Walking 12 a step: into the wall from 1 before it less than a fifth is covered, so the player
// stays and shows the ambient; sliding along it at a third of the speed he walks on; the open
// lane takes the whole step.
TEST_F(TK3GroundKit, AWallThatLetsLessThanAFifthThroughKeepsThePlayerWhereHeWas)
{
    Box(100.0f);
    const struct {
        const char* what;
        float x, z, dx, dz;
        bool blocked;
        float minMoved;
    } cases[] = {
        {"straight into the wall", -41.0f, 550.0f, 1.0f, 0.0f, true, 0.0f},
        {"along the wall at a third", -41.0f, 530.0f, 0.9428f, 0.3333f, false, 3.0f},
        {"the open lane", -250.0f, 450.0f, 1.0f, 0.0f, false, 11.0f},
    };
    for (const auto& c : cases) {
        m_pHero->m_lStatus = ZPlayer::kStatusWalking;
        m_pHero->m_vMoveVector[0] = c.dx;
        m_pHero->m_vMoveVector[1] = 0.0f;
        m_pHero->m_vMoveVector[2] = c.dz;
        const float from[3] = {c.x, 100.0f, c.z};
        float to[3];
        Step(from, to);
        EXPECT_EQ(m_pMove->m_bAmbient != 0, c.blocked) << c.what;
        const float moved = std::hypot(to[0] - from[0], to[2] - from[2]);
        if (c.blocked) {
            EXPECT_FLOAT_EQ(to[0], from[0]) << c.what;
            EXPECT_FLOAT_EQ(to[2], from[2]) << c.what << ": the position is kept";
        } else {
            EXPECT_GT(moved, c.minMoved) << c.what;
        }
        EXPECT_LE(to[0], -40.0f + 1e-3f) << c.what << ": never into the wall";
    }
}

// Sneaking under the roof and standing up: there is no room, the sneak stays, forced, and the
// box keeps its height; beyond the roof the player stands, his box grown and raised.
TEST_F(TK3GroundKit, StandingUpUnderALowRoofKeepsTheSneakForced)
{
    Box(82.0f);
    m_pHero->m_lStatus = ZPlayer::kStatusSneaking;
    const float under[3] = {-200.0f, 82.0f, 450.0f};
    float to[3];
    Step(under, to);
    EXPECT_FLOAT_EQ(m_pHero->m_vHalfExtents[1], 82.0f);
    EXPECT_EQ(m_pMove->m_Dimensions.m_eStance, ZChangeDimensionHelper::kSneaking);
    m_pHero->m_lStatus = 0;
    m_pHero->m_iStatus = 0;
    Step(under, to);
    EXPECT_TRUE(m_pMove->m_Dimensions.m_bBlocked);
    EXPECT_EQ(m_pMove->m_Dimensions.m_iForceRequest, 2);
    EXPECT_NE(m_pHero->m_iStatus & ZTesker3::kStatusSneakForced, 0u);
    EXPECT_NE(m_pHero->m_lStatus & ZPlayer::kStatusSneaking, 0u);
    EXPECT_FLOAT_EQ(m_pHero->m_vHalfExtents[1], 82.0f) << "the box keeps the sneak's height";
    // Out from under the roof.
    m_pHero->m_lStatus = 0;
    m_pHero->m_iStatus = 0;
    const float open[3] = {-50.0f, 82.0f, 450.0f};
    Step(open, to);
    EXPECT_FALSE(m_pMove->m_Dimensions.m_bBlocked);
    EXPECT_FLOAT_EQ(m_pHero->m_vHalfExtents[1], 100.0f);
    EXPECT_NEAR(to[1], 100.0f, 0.5f) << "raised by the growth";
    EXPECT_EQ(m_pMove->m_Dimensions.m_eStance, ZChangeDimensionHelper::kStanding);
}

}  // namespace
