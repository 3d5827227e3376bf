/*
 * Pins down the vector and matrix helpers with small inputs whose results can be worked out by
 * hand. The free functions on float arrays are covered first, including their zero-length guards
 * and in-place use, then the value types, which behave differently at zero length. Exact
 * comparison is used where the arithmetic has no rounding, and a tolerant one for quotients such
 * as 0.6.
 */
#include "engine/foundation/zmathtypes.h"
#include "engine/foundation/zmathvector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FoundationZmathVector, LengthsAndDistances)
{
    const float a[3] = {0, 5, 0}, b[3] = {3, -7, 4};
    // Only elements 0 and 2 count: 3² + 4² = 25. The difference of 12 in element 1 is ignored.
    EXPECT_EQ(vdist2d(a, b), 5.0f);
    EXPECT_EQ(vdist2(a, b), 9.0f + 144.0f + 16.0f);
    EXPECT_EQ(vdist(a, b), 13.0f);
    const float v[3] = {3, 4, 12};
    EXPECT_EQ(vlen(v), 13.0f);
    EXPECT_EQ(vlen2(v), 169.0f);
}

TEST(FoundationZmathVector, NormalisationGuards)
{
    // The nines in out prove that a zero input writes zeros instead of leaving the output alone.
    float z[3] = {0, 0, 0}, out[3] = {9, 9, 9};
    EXPECT_EQ(vnorm(out, z), 0.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    float negz[3] = {-0.0f, 0.0f, -0.0f};
    vsetlen(negz, 5.0f);  // squared length exactly 0: left as it is
    // −0 and +0 compare equal, so only the sign bit shows that the vector was not rewritten.
    EXPECT_TRUE(std::signbit(negz[0]));
    float v[3] = {3, 0, 4};
    // The return value is the length before scaling.
    EXPECT_EQ(vnorm(v), 5.0f);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    float w[3] = {0, 2, 0};
    vsetlen(w, 7.0f);
    EXPECT_EQ(w[1], 7.0f);

    float v2[2] = {0, 0};
    EXPECT_EQ(v2norm(v2), 0.0f);
    EXPECT_EQ(v2[0], 0.0f);
    float v2b[2] = {6, 8}, o2[2];
    EXPECT_EQ(v2norm(o2, v2b), 10.0f);
    EXPECT_FLOAT_EQ(o2[0], 0.6f);
    // The two-argument form leaves its input alone.
    EXPECT_EQ(v2b[0], 6.0f);

    // The value types have no zero guard.
    ZVector3<float> z3{0, 0, 0};
    // Dividing by a zero length gives a NaN or an infinity; isfinite rejects either.
    EXPECT_FALSE(std::isfinite(z3.Normalize().x));
    ZVector2<float> z2{0, 0};
    EXPECT_FALSE(std::isfinite(z2.Normalize().x));
    ZVector2<float> z2b{0, 0};
    EXPECT_FALSE(std::isfinite(z2b.SetLength(3.0f).y));
    EXPECT_FALSE(std::isfinite(Normalize(Vec3{0, 0, 0}).z));
}

TEST(FoundationZmathVector, ElementWiseAndInPlaceForms)
{
    float a[3] = {1, -2, 3};
    const float b[3] = {-4, 5, -6};
    float o[3];
    vaddscalar(o, a, b, 0.5f);
    // o = a + b·0.5, so 1 − 4·0.5 = −1.
    EXPECT_EQ(o[0], -1.0f);
    EXPECT_EQ(o[1], 0.5f);
    EXPECT_EQ(o[2], 0.0f);
    vmul(o, a, b);
    EXPECT_EQ(o[1], -10.0f);
    float m[3] = {1, -2, 3};
    // m becomes {1, 5, 3}; the vmin below then lowers it to {-4, 5, -6}.
    vmax(m, b);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 5.0f);
    vmin(m, b);
    EXPECT_EQ(m[1], 5.0f);
    EXPECT_EQ(m[2], -6.0f);
    // From here a changes in place: {-1, 2, -3}, then {1, 2, 3}, then {2, 4, 6}.
    vneg(a);
    EXPECT_EQ(a[0], -1.0f);
    vabs(a);
    EXPECT_EQ(a[1], 2.0f);
    vscalar(a, 2.0f);
    EXPECT_EQ(a[2], 6.0f);
    // vcross with the output aliasing an input.
    float x[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    // x[0] becomes 0, yet x[2] needs the old x[0]: 1·1 − 0·0 = 1. Writing results before all
    // inputs are read would give 0.
    vcross(x, x, y);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[2], 1.0f);

    float p[2] = {1, 2};
    const float q[2] = {3, 5};
    float r[2];
    v2add(r, p, q);
    EXPECT_EQ(r[1], 7.0f);
    v2sub(r, p, q);
    EXPECT_EQ(r[0], -2.0f);
    v2addscalar(r, p, q, 2.0f);
    EXPECT_EQ(r[1], 12.0f);
    EXPECT_EQ(v2dot(p, q), 13.0f);
    EXPECT_EQ(v2dist(p, q), std::sqrt(13.0f));
    const float mat2[4] = {1, 2, 3, 4};
    v2mmul(r, p, mat2);  // (x·m0 + y·m2, x·m1 + y·m3)
    // 1·1 + 2·3 = 7, and below 1·2 + 2·4 = 10.
    EXPECT_EQ(r[0], 7.0f);
    EXPECT_EQ(r[1], 10.0f);
}

TEST(FoundationZmathVector, RowsOfTheStoredMatrix)
{
    float m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = float(i + 1);
    const float ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
    float o[3];
    vmmul(o, ex, m);  // the x row is stored at elements 6-8
    EXPECT_EQ(o[0], 7.0f);
    EXPECT_EQ(o[1], 8.0f);
    EXPECT_EQ(o[2], 9.0f);
    vmmul(o, ez, m);  // the z row at 0-2
    EXPECT_EQ(o[0], 1.0f);
    EXPECT_EQ(o[2], 3.0f);
    vmtmul(o, ex, m);  // dot products with the x, y, z rows
    // A unit x vector picks the first element of each row: 7 from the x row, 4 from the y row, 1
    // from the z row.
    EXPECT_EQ(o[0], 7.0f);
    EXPECT_EQ(o[1], 4.0f);
    EXPECT_EQ(o[2], 1.0f);
}

TEST(FoundationZmathVector, ValueTypes)
{
    ZVector3<float> a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(a * b, 32.0f);
    EXPECT_TRUE(a + b == (ZVector3<float>{5, 7, 9}));
    EXPECT_TRUE(a - b != a);
    a *= 2.0f;
    EXPECT_EQ(a.y, 4.0f);
    EXPECT_EQ((ZVector3<float>{2, 3, 6}).Length(), 7.0f);
    ZVector2<float> c{3, 4};
    c -= ZVector2<float>{0, 0};
    EXPECT_EQ(c.Length(), 5.0f);
    c.SetLength(10.0f);
    // Length 5 scaled to 10 doubles each component.
    EXPECT_EQ(c.x, 6.0f);
    Vec3 v{1, 2, 2};
    EXPECT_EQ(v * v, 9.0f);
    EXPECT_EQ(Length(v), 3.0f);
    EXPECT_FLOAT_EQ(Normalize(v).x, 1.0f / 3.0f);
    EXPECT_EQ((2.0f * v).z, 4.0f);

    Mat44 m{};
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(i);
    Mat44 t = m.Transpose();
    // Element 1 of the transpose comes from element 4, its mirror across the diagonal.
    EXPECT_EQ(t.m[1], 4.0f);
    SetColumn(&m, 2, Vec4{-1, -2, -3, -4});
    // Column 2 occupies elements 2, 6, 10 and 14.
    EXPECT_EQ(m.m[2], -1.0f);
    EXPECT_EQ(m.m[14], -4.0f);
    Mat44 id{};
    // Steps of 5 hit the diagonal: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        id.m[i * 5] = 1.0f;
    Mat44 p = m * id;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.m[i], m.m[i]);
    Mat44 q = m.Transpose() * m;  // Mᵀ·M is symmetric
    EXPECT_EQ(q.m[1], q.m[4]);
}

}  // namespace
