#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include "engine/foundation/tests/zmath_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zmathtest::NearN;

void RotX(float* m, float angle)
{
    const float ax[3] = {1, 0, 0};
    LoadRotationAxisAngle(m, ax, angle);
}

TEST(FoundationZmathInterp, MatrixInterpolationEnds)
{
    float m0[9], m1[9], o[9];
    RotX(m0, 0.3f);
    const float ax[3] = {0, 0.6f, 0.8f};
    LoadRotationAxisAngle(m1, ax, 1.1f);
    mpul(o, m0, m1, 0.00005f);
    EXPECT_TRUE(NearN(o, m0, 9, 0.0f));
    mpul(o, m0, m1, 0.99995f);
    EXPECT_TRUE(NearN(o, m1, 9, 0.0f));
}

TEST(FoundationZmathInterp, MatrixInterpolationStaysOrthonormal)
{
    // Small turns take the linear path, large ones the angular one; both give the half turn.
    for (float angle : {0.4f, 1.2f, 2.6f}) {
        float m0[9], m1[9], o[9], want[9];
        mreset(m0);
        RotX(m1, angle);
        mpul(o, m0, m1, 0.5f);
        RotX(want, angle * 0.5f);
        EXPECT_TRUE(NearN(o, want, 9, 2e-3f)) << angle;
        float t[9], p[9], id[9];
        tmat(t, o);
        mmmul(p, o, t);
        mreset(id);
        EXPECT_TRUE(NearN(p, id, 9, 1e-5f)) << angle;
    }
}

TEST(FoundationZmathInterp, AngularVectorInterpolation)
{
    const float a[3] = {2, 0, 0}, b[3] = {0, 0, 4};
    float o[3];
    vangularpul(o, a, b, 0.0f, 0.0f);
    EXPECT_TRUE(NearN(o, a, 3, 1e-5f));
    vangularpul(o, a, b, 1.0f, 1.0f);
    EXPECT_TRUE(NearN(o, b, 3, 1e-5f));
    vangularpul(o, a, b, 0.5f, 0.5f);
    const float mid[3] = {3 * 0.70710678f, 0, 3 * 0.70710678f};
    EXPECT_TRUE(NearN(o, mid, 3, 1e-4f));
    // A zero a is taken as (1, 0, 0) with length 1.
    const float zero[3] = {0, 0, 0};
    vangularpul(o, zero, b, 0.0f, 0.0f);
    const float ex[3] = {1, 0, 0};
    EXPECT_TRUE(NearN(o, ex, 3, 1e-5f));
    // Opposite vectors along y: the turn still keeps its length instead of passing through zero.
    const float down[3] = {0, -2, 0}, upv[3] = {0, 2, 0};
    vangularpul(o, down, upv, 0.5f, 0.5f);
    EXPECT_NEAR(vlen(o), 2.0f, 1e-4f);
    EXPECT_NEAR(o[1], 0.0f, 1e-4f);
    vangularpul(o, down, upv, 1.0f, 1.0f);
    EXPECT_TRUE(NearN(o, upv, 3, 1e-4f));
    const float left[3] = {-2, 0, 0}, right[3] = {1, 0, 0};  // the same along x
    vangularpul(o, left, right, 0.5f, 0.5f);
    EXPECT_NEAR(vlen(o), 1.5f, 1e-4f);
    EXPECT_NEAR(o[0], 0.0f, 1e-4f);
}

TEST(FoundationZmathInterp, LimitedTurn)
{
    const float a[3] = {2, 0, 0}, b[3] = {0, 3, 0};
    float o[3];
    EXPECT_TRUE(vangpul(o, a, b, 1.6f));
    EXPECT_EQ(o[0], b[0]);
    EXPECT_EQ(o[1], b[1]);
    EXPECT_FALSE(vangpul(o, a, b, 0.78539819f));
    const float want[3] = {2.5f * 0.70710678f, 2.5f * 0.70710678f, 0};
    EXPECT_TRUE(NearN(o, want, 3, 1e-5f));
    // Opposite vectors turn about (0, 1, 0) × b.
    const float c[3] = {1, 0, 0}, d[3] = {-1, 0, 0};
    EXPECT_FALSE(vangpul(o, c, d, 0.5f));
    const float want2[3] = {std::cos(0.5f), 0, -std::sin(0.5f)};
    EXPECT_TRUE(NearN(o, want2, 3, 1e-5f));

    float v[3];
    vpul(v, a, b, 0.25f);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ(v[1], 0.75f);
}

}  // namespace
