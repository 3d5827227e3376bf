/*
 * Checks that ZUVProject, set up by CalcST from three corners, a direction n and texture
 * coordinates, gives those coordinates back through CalcUV. CalcST has to run first, because
 * CalcUV works from what it stored in the object.
 */
#include "engine/foundation/texproj.h"

#include <gtest/gtest.h>

namespace {

TEST(FoundationTexProj, CornersCentroidAndAxes)
{
    struct Case {
        float a[3], b[3], c[3], n[3];
        // The two axes kept once the one with the largest absolute component of n is dropped: n =
        // (-1, 0.2, 0.1) drops x and keeps 1 and 2.
        uint32_t i, j;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {0, 1, 0}, 0, 2},      // y dropped
        {{1, 1, 5}, {3, 1, 5}, {1, 4, 5}, {0, 0, 1}, 0, 1},      // z dropped
        {{7, 0, 0}, {7, 2, 1}, {7, -1, 3}, {-1, 0.2f, 0.1f}, 1, 2},  // x dropped
        {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, -0.5f}, 0, 2},  // |x| = |y| > |z|: y dropped
    };
    const float uv[6] = {0.9f, 0.1f, 0.2f, 0.3f, 0.4f, 0.8f};  // b, a, c
    for (const auto& c : cases) {
        ZUVProject p;
        p.CalcST(c.a, c.b, c.c, c.n, uv);
        EXPECT_EQ(p.m_uAxisI, c.i);
        EXPECT_EQ(p.m_uAxisJ, c.j);
        float o[2];
        p.CalcUV(o, c.a);
        EXPECT_NEAR(o[0], uv[2], 1e-6f);
        EXPECT_NEAR(o[1], uv[3], 1e-6f);
        p.CalcUV(o, c.b);
        EXPECT_NEAR(o[0], uv[0], 1e-6f);
        EXPECT_NEAR(o[1], uv[1], 1e-6f);
        p.CalcUV(o, c.c);
        EXPECT_NEAR(o[0], uv[4], 1e-6f);
        EXPECT_NEAR(o[1], uv[5], 1e-6f);
        float g[3];
        for (int k = 0; k < 3; ++k)
            g[k] = (c.a[k] + c.b[k] + c.c[k]) / 3;
        // The mapping is affine, so the centroid must get the mean of the three corner pairs.
        p.CalcUV(o, g);
        EXPECT_NEAR(o[0], (uv[0] + uv[2] + uv[4]) / 3, 1e-6f);
        EXPECT_NEAR(o[1], (uv[1] + uv[3] + uv[5]) / 3, 1e-6f);
    }
}

TEST(FoundationTexProj, DegenerateProjection)
{
    // The triangle stands on edge in the kept plane: the inverse determinant becomes 1e38.
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 1, 0}, n[3] = {0, 1, 0};
    const float uv[6] = {1, 0, 0, 0, 0, 1};
    ZUVProject p;
    p.CalcST(a, b, c, n, uv);
    EXPECT_EQ(p.m_fInvDet, 1e38f);
    float o[2];
    p.CalcUV(o, a);
    EXPECT_EQ(o[0], 0.0f);
    // In x and z the corners are (0, 0), (1, 0) and (2, 0), all on one line. This point lies off
    // it, so the huge factor shows in the result.
    const float off[3] = {0.5f, 0, 0.5f};
    p.CalcUV(o, off);
    EXPECT_GT(std::abs(o[0]) + std::abs(o[1]), 1e30f);
}

}  // namespace
