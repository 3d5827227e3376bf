// The aim line tested a quarter at a time: free lines, hits, the normal and the flags.
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3segmentedlinecoli.h"

#include <cmath>
#include <vector>

namespace {

using kvntest::GeomTest;
using kvntest::STestGeom;

class TK3SegmentedLine : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_Line.m_vEnd[0] = 6000.0f;
    }
    kvntest::SItemWallScope m_Scope;
    kvntest::SItemWall& m_Wall = m_Scope.m_Wall;
    ZTK3SegmentedLineColi m_Line;
};

TEST_F(TK3SegmentedLine, AFreeLineWalksItsQuartersAndReportsItsEnd)
{
    // Without the alternate flag each update moves on a quarter; 6000 is capped to 4000.
    m_Line.m_fMaxLength = 6000.0f;
    m_Line.m_bAlternate = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(m_Line.GetColiPos()[0], 6000.0f) << i;
        m_Line.Update();
    }
    EXPECT_EQ(m_Line.GetColiPos()[0], 6000.0f);
    EXPECT_EQ(m_Line.m_fHitDistance, 6000.0f);
    EXPECT_EQ(m_Line.m_lSegment, 0);
    EXPECT_EQ(m_Line.m_fMaxLength, 4000.0f);
    ASSERT_EQ(m_Wall.m_Tests.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_vStart[0], 1000.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_vDir[0], 1000.0f) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_uMask, 2u);
        EXPECT_FALSE(m_Wall.m_Tests[i].m_bA);
        EXPECT_TRUE(m_Wall.m_Tests[i].m_bB);
    }
}

TEST_F(TK3SegmentedLine, WithTheAlternateFlagEachQuarterIsTestedWithBothFlagPairs)
{
    for (int i = 0; i < 8; ++i)
        m_Line.Update();
    EXPECT_EQ(m_Line.GetColiPos()[0], 6000.0f);
    ASSERT_EQ(m_Wall.m_Tests.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_vStart[0], 1000.0f * float(i / 2)) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_bA, i % 2 == 1) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_bB, i % 2 == 0) << i;
    }
}

TEST_F(TK3SegmentedLine, AHitIsReportedAtOnceWithItsRootNormalAndKeptWhileFound)
{
    // The wall's carrier is turned a quarter about y.
    auto* carrier = static_cast<STestGeom*>(m_pRoot->CreateGeom("Wall", STestGeom::kClass, false));
    const float turn[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows z, y, x: local x is root z
    carrier->SetMatSimple(turn);
    m_Wall.m_pRecord = carrier->m_pBaseGeom;
    m_Wall.m_bWall = true;
    m_Wall.m_fWall = 2500.0f;
    m_Line.m_bAlternate = 0;
    m_Line.Update();
    m_Line.Update();
    EXPECT_NE(m_Line.GetLastHitGeom(), carrier->GetRef());
    m_Line.Update();  // the third quarter, 2000 to 3000
    EXPECT_FLOAT_EQ(m_Line.GetColiPos()[0], 2500.0f);
    EXPECT_FLOAT_EQ(m_Line.m_fHitDistance, 2500.0f);
    EXPECT_EQ(m_Line.GetLastHitGeom(), carrier->GetRef());
    float n[3] = {-1, 0, 0};
    carrier->GetRootVect(n);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_Line.GetColiNormal()[k], n[k], 1e-6f) << k;
    EXPECT_NEAR(std::fabs(m_Line.GetColiNormal()[2]), 1.0f, 1e-6f);
    // Back to the first quarter: not there, but the hit stays reported.
    EXPECT_EQ(m_Line.m_lSegment, 0);
    m_Line.Update();
    EXPECT_FLOAT_EQ(m_Line.GetColiPos()[0], 2500.0f);
    EXPECT_EQ(m_Line.GetLastHitGeom(), carrier->GetRef());
    // A degenerate triangle keeps the last normal.
    for (float& c : m_Wall.m_Triangle)
        c = 0.0f;
    m_Line.Update();
    m_Line.Update();
    EXPECT_FLOAT_EQ(m_Line.GetColiPos()[0], 2500.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_Line.GetColiNormal()[k], n[k], 1e-6f) << k;
    // The wall gone, the next pass reaches the end and forgets the geom.
    m_Wall.m_bWall = false;
    for (int i = 0; i < 4; ++i)
        m_Line.Update();
    EXPECT_EQ(m_Line.GetColiPos()[0], 6000.0f);
    EXPECT_EQ(m_Line.GetLastHitGeom(), 0u);
}

TEST_F(TK3SegmentedLine, AHitSetsTheFlagsBackAndAZeroLineStaysFinite)
{
    m_Wall.m_bWall = true;
    m_Wall.m_fWall = 500.0f;
    m_Line.m_bFlagA = 1;
    m_Line.m_bFlagB = 0;
    m_Line.Update();
    EXPECT_EQ(m_Line.m_bFlagA, 0);
    EXPECT_EQ(m_Line.m_bFlagB, 1);
    EXPECT_EQ(m_Line.GetLastHitGeom(), 0u);  // no carrier record: the ref is none
    ZTK3SegmentedLineColi still;
    for (int i = 0; i < 8; ++i)
        still.Update();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(still.GetColiPos()[k]));
}

}  // namespace
