// Box face collector: refetching by the cached box, strips and lists, the stored face records.
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A collision module that hands out fixed strips (vertices in world space; the box frame is
// the identity in these tests) and counts the queries.
class CStripSource : public ZCollisionBase {
public:
    CStripSource() { s_pCollisionBase = this; }

    void Add(bool list, const std::vector<float>& vertices)
    {
        ZRawStrip head{};
        unsigned n = static_cast<unsigned>(vertices.size() / 3);
        head.m_iCount = static_cast<int32_t>(list ? ((n / 3) | ZRawStrip::kListBit) : n);
        size_t at = m_Data.size();
        m_Data.resize(at + sizeof(head) + vertices.size() * 4);
        std::memcpy(m_Data.data() + at, &head, sizeof(head));
        std::memcpy(m_Data.data() + at + sizeof(head), vertices.data(), vertices.size() * 4);
        ++m_nStrips;
    }

    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned size, const float*, const float*, const float*,
                            unsigned mask, bool, bool, eGlobalTreeType) override
    {
        ++m_nQueries;
        m_lMask = mask;
        EXPECT_LE(m_Data.size(), size);
        if (!m_Data.empty() && m_Data.size() <= size)
            std::memcpy(buffer, m_Data.data(), m_Data.size());
        *count = m_nStrips;
        return true;
    }

    std::vector<char> m_Data;
    unsigned m_nStrips = 0;
    int m_nQueries = 0;
    unsigned m_lMask = 0;
};

void Box(ZFastBoxColi& box, float x, float half, bool force)
{
    float m[9];
    mreset(m);
    const float centre[3] = {x, 0, 0};
    const float h[3] = {half, half, half};
    box.SetBox(centre, m, h, force);
}

}  // namespace

TEST(FoundationBoxFaces, RefetchOnlyWhenTheBoxLeavesTheCachedOne)
{
    CStripSource source;
    ZFastBoxColi box(1.0f, 0x5);
    EXPECT_EQ(box.m_bActive, 0);
    Box(box, 0, 2, false);
    EXPECT_EQ(source.m_nQueries, 1);   // the first request always fetches
    EXPECT_EQ(source.m_lMask, 0x5u);
    EXPECT_EQ(box.m_bActive, 1);
    EXPECT_EQ(box.m_vHalfSize[0], 3.0f);
    Box(box, 0, 2, false);
    Box(box, 0.9f, 2, false);          // still inside the box enlarged by the margin
    EXPECT_EQ(source.m_nQueries, 1);
    Box(box, 0, 2, true);              // forced
    EXPECT_EQ(source.m_nQueries, 2);
    Box(box, 1.5f, 2, false);          // moved further than the margin
    EXPECT_EQ(source.m_nQueries, 3);
    box.Update();
    EXPECT_EQ(source.m_nQueries, 4);
}

TEST(FoundationBoxFaces, StripsListsAndSkippedTriangles)
{
    CStripSource source;
    // A strip of four vertices: two triangles sharing one winding.
    source.Add(false, {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1});
    // A strip of two vertices: nothing. A list of two triangles, one with a repeated vertex.
    source.Add(false, {0, 0, 0, 1, 0, 0});
    source.Add(true, {0, 0, 0, 2, 0, 0, 0, 0, 2, 2, 0, 0, 2, 0, 0, 2, 0, 1});
    // Collinear vertices: no inverse, not stored. A triangle far outside the box.
    source.Add(false, {0, 0, 0, 1, 0, 0, 2, 0, 0});
    source.Add(false, {50, 0, 0, 51, 0, 0, 50, 0, 1});
    ZFastBoxColi box(0.0f, 1);
    Box(box, 0, 4, false);
    ASSERT_EQ(box.m_iFaceCount, 3);
    ASSERT_EQ(box.m_pFaces->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const SFastBoxColiTri* f = box.GetFace(i);
        ASSERT_NE(f, nullptr);
        // Every triangle lies in y = 0 with the same winding: normal (0, 1, 0) from
        // (p2 - p0) x (p1 - p0).
        EXPECT_FLOAT_EQ(f->m_vNormal[0], 0.0f) << i;
        EXPECT_FLOAT_EQ(f->m_vNormal[1], 1.0f) << i;
        EXPECT_FLOAT_EQ(f->m_vNormal[2], 0.0f) << i;
    }
    // The stored inverse undoes the edge matrix: (p1 - p0) · inverse = (1, 0, 0).
    const SFastBoxColiTri* f = box.GetFace(0);
    float e1[3] = {1, 0, 0};
    float r[3];
    for (int j = 0; j < 3; ++j)
        r[j] = e1[0] * f->m_mInverse[j] + e1[1] * f->m_mInverse[3 + j] + e1[2] * f->m_mInverse[6 + j];
    EXPECT_NEAR(r[0], 1.0f, 1e-6);
    EXPECT_NEAR(r[1], 0.0f, 1e-6);
    EXPECT_NEAR(r[2], 0.0f, 1e-6);
}

TEST(FoundationBoxFaces, SmallTrianglesKeepTheirOwnNormalAndEdgeData)
{
    CStripSource source;
    // Area 0.005: well below half a unit, standing upright (normal along x).
    source.Add(false, {0, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f});
    ZFastBoxColi box(0.0f, 1);
    box.m_bEdgeData = 1;
    Box(box, 0, 1, false);
    ASSERT_EQ(box.m_iFaceCount, 1);
    const SFastBoxColiTri* f = box.GetFace(0);
    EXPECT_FLOAT_EQ(std::fabs(f->m_vNormal[0]), 1.0f);
    EXPECT_FLOAT_EQ(f->m_vNormal[1], 0.0f);
    // Edge normals lie in the face plane, at right angles to their edges, and the corner
    // direction points away from both.
    EXPECT_FLOAT_EQ(f->m_vEdgeA[0], 0.0f);
    EXPECT_FLOAT_EQ(f->m_vEdgeA[1], 0.0f);
    EXPECT_FLOAT_EQ(f->m_vEdgeB[0], 0.0f);
    EXPECT_FLOAT_EQ(f->m_vEdgeB[2], 0.0f);
    EXPECT_FLOAT_EQ(f->m_vP2[2], 0.1f);
    float len = std::sqrt(f->m_vCorner[0] * f->m_vCorner[0] + f->m_vCorner[1] * f->m_vCorner[1] +
                          f->m_vCorner[2] * f->m_vCorner[2]);
    EXPECT_NEAR(len, 1.0f, 1e-5);
}

TEST(FoundationBoxFaces, NoCollisionModuleNoFaces)
{
    ZCollisionBase::s_pCollisionBase = nullptr;
    ZFastBoxColi box(0.0f, 1);
    Box(box, 0, 1, false);
    EXPECT_EQ(box.m_iFaceCount, 0);
}
