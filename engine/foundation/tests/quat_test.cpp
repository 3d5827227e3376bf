/*
 * Checks the quaternion functions against 2000 reference records from the oracle, then against
 * cases small enough to work out by hand. Quaternions are stored x, y, z, w and the functions
 * write to their first argument. Since q and -q stand for the same rotation, a result that comes
 * back through a matrix may need its sign aligned before it is compared.
 */
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathvector.h"

#include "engine/foundation/tests/zmath_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zmathtest::NearN;

TEST(FoundationQuat, AgreesWithNumpy)
{
    constexpr int kCount = 2000;
    constexpr size_t kWidth = 32;
    auto recs = zmathtest::Oracle("quat", 3, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    for (int n = 0; n < kCount; ++n) {
        const float* r = recs.data() + n * kWidth;
        // Record layout: q 0-3, p 4-7, v 8-10, t 11, then the expected q·p 12-15, turned vector
        // 16-18, matrix 19-27 and interpolation 28-31.
        const float *q = r, *p = r + 4, *v = r + 8;
        float t = r[11];
        const float* want = r + 12;
        float o[9];
        qmul(o, q, p);
        ASSERT_TRUE(NearN(o, want, 4, 1e-6f)) << "qmul " << n;
        qtran(o, q, v);
        ASSERT_TRUE(NearN(o, want + 4, 3, 2e-6f)) << "qtran " << n;
        float m[9];
        quattomat(m, q);
        ASSERT_TRUE(NearN(m, want + 7, 9, 2e-6f)) << "quattomat " << n;
        vmmul(o, v, m);  // v·M turns v like qtran
        ASSERT_TRUE(NearN(o, want + 4, 3, 4e-6f)) << "v·M " << n;
        float back[4];
        mattoquat(back, m);
        // The matrix has lost the sign of q, so a negative dot product means back holds -q.
        float sign = (back[3] * q[3] + back[0] * q[0] + back[1] * q[1] + back[2] * q[2]) < 0 ? -1.0f : 1.0f;
        for (float& c : back)
            c *= sign;
        ASSERT_TRUE(NearN(back, q, 4, 1e-5f)) << "mattoquat " << n;
        // Spherical interpolation with the engine's series: within the arc-cosine error.
        qpul(o, q, p, t);
        ASSERT_TRUE(NearN(o, want + 16, 4, 2e-3f)) << "qpul " << n << " t " << t;
    }
}

TEST(FoundationQuat, ExactCases)
{
    const float axis[3] = {0.6f, 0.0f, 0.8f};
    float q[4];
    // The angle is reduced first: the half-angle formula on a full turn would give w = cos(pi) =
    // -1, not 1.
    qrotaxis(q, axis, 6.2831855f);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_EQ(q[2], 0.0f);
    EXPECT_EQ(q[3], 1.0f);
    // -1 is reduced to 2pi - 1: the negated quaternion of the rotation by -1.
    float a[4], b[4];
    qrotaxis(a, axis, -1.0f);
    qrotaxis(b, axis, 6.2831855f - 1.0f);
    EXPECT_TRUE(NearN(a, b, 4, 1e-6f));
    const float neg[4] = {-0.6f * std::sin(-0.5f), 0.0f, -0.8f * std::sin(-0.5f), -std::cos(-0.5f)};
    EXPECT_TRUE(NearN(a, neg, 4, 3e-6f));

    // Positive trace gives a positive w.
    const float zaxis[3] = {0, 0, 1};
    // The trace is 1 + 2cos(angle), here about 0.17.
    qrotaxis(q, zaxis, 2.0f);
    float m[9], back[4];
    quattomat(m, q);
    mattoquat(back, m);
    EXPECT_GT(back[3], 0.0f);
    EXPECT_TRUE(NearN(back, q, 4, 1e-6f));
    // Traces at or below zero take the largest diagonal element.
    for (float ang : {3.1415927f, 2.5f, 3.0f}) {
        for (const float* ax : {zaxis, axis}) {
            // At 2.5 the trace is about -0.60.
            qrotaxis(q, ax, ang);
            quattomat(m, q);
            mattoquat(back, m);
            float s = (back[0] * q[0] + back[1] * q[1] + back[2] * q[2] + back[3] * q[3]) < 0 ? -1.0f : 1.0f;
            for (float& c : back)
                c *= s;
            EXPECT_TRUE(NearN(back, q, 4, 1e-5f)) << ang;
        }
    }

    // A zero quaternion has no direction; it must stay zero and not become NaN.
    float z[4] = {0, 0, 0, 0};
    qnorm(z);
    EXPECT_EQ(z[3], 0.0f);
    float c[4] = {1, 2, 3, 4};
    // Only x, y and z change sign, leaving {-1, -2, -3, 4} with squared length 30.
    qneg(c);
    EXPECT_EQ(c[0], -1.0f);
    EXPECT_EQ(c[3], 4.0f);
    qnorm(c);
    EXPECT_FLOAT_EQ(c[3], 4.0f / std::sqrt(30.0f));
    float id[4] = {0, 0, 0, 1};
    qmul(id, c);  // the two-operand form: id := id·c
    EXPECT_TRUE(NearN(id, c, 4, 0.0f));
}

TEST(FoundationQuat, SlerpToNegatedQuaternionStaysPut)
{
    const float q[4] = {0.1f, -0.5f, 0.3f, 0.8062258f};
    const float nq[4] = {-q[0], -q[1], -q[2], -q[3]};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float o[4];
        // The result takes the sign of the second operand, even at t = 0.
        qpul(o, q, nq, t);
        EXPECT_TRUE(NearN(o, nq, 4, 1e-6f)) << t;
    }
}

}  // namespace
