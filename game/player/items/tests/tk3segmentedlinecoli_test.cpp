// The aim line tested a quarter at a time: free lines, hits, the normal and the flags.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/items/tk3segmentedlinecoli.h"

#include <cmath>
#include <vector>

namespace {

using kvntest::GeomTest;
using kvntest::STestGeom;

// A wall x = m_fWall (when set) that the record m_pRecord carries; records each test's segment
// and flags.
class SWall : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask,
                     bool a, bool b) override
    {
        m_Tests.push_back({start[0], dir[0], dir[1], dir[2], float(mask), float(a), float(b)});
        if (!m_bWall || dir[0] == 0.0f)
            return 0;
        const float t = (m_fWall - start[0]) / dir[0];
        if (t < 0.0f || t > 1.0f)
            return 0;
        hit.m_fFraction = t;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + t * dir[k];
        hit.m_pRecord = m_pRecord;
        std::copy(m_Triangle, m_Triangle + 9, hit.m_Triangle);
        return 1;
    }
    struct STest {
        float m_fStartX, m_fDirX, m_fDirY, m_fDirZ, m_fMask, m_fA, m_fB;
    };
    std::vector<STest> m_Tests;
    bool m_bWall = false;
    float m_fWall = 0.0f;
    ZBaseGeom* m_pRecord = nullptr;
    // Second minus first is +z, third minus first +y: the normal (z × y) is -x.
    float m_Triangle[9] = {0, 0, 0, 0, 0, 1, 0, 1, 0};
};

class TK3SegmentedLine : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pPrev = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Wall;
        m_Line.m_vEnd[0] = 6000.0f;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrev;
        GeomTest::TearDown();
    }
    SWall m_Wall;
    ZCollisionBase* m_pPrev = nullptr;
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
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_fStartX, 1000.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_fDirX, 1000.0f) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_fMask, 2.0f);
        EXPECT_EQ(m_Wall.m_Tests[i].m_fA, 0.0f);
        EXPECT_EQ(m_Wall.m_Tests[i].m_fB, 1.0f);
    }
}

TEST_F(TK3SegmentedLine, WithTheAlternateFlagEachQuarterIsTestedWithBothFlagPairs)
{
    for (int i = 0; i < 8; ++i)
        m_Line.Update();
    EXPECT_EQ(m_Line.GetColiPos()[0], 6000.0f);
    ASSERT_EQ(m_Wall.m_Tests.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(m_Wall.m_Tests[i].m_fStartX, 1000.0f * float(i / 2)) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_fA, float(i % 2)) << i;
        EXPECT_EQ(m_Wall.m_Tests[i].m_fB, float(1 - i % 2)) << i;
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
