#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include "engine/foundation/tests/zmath_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zmathtest::NearN;

TEST(FoundationZmathMatrix, IdentityAndProductOrder)
{
    float m[9];
    mreset(m);
    const float want[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], want[i]) << i;

    float b[9], out[9];
    for (int i = 0; i < 9; ++i)
        b[i] = float(i * i) - 3.0f;
    mmmul(out, m, b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], b[i]);
    // Not the storage-order product: A·B with A a turn about z (x row (0, 1, 0)).
    float a[9] = {0, 0, 1, -1, 0, 0, 0, 1, 0};
    mmmul(out, a, b);
    const float ex[3] = {1, 0, 0};
    float xrow[3];
    vmmul(xrow, ex, out);  // x row of A·B = (x row of A)·B = y row of B
    EXPECT_EQ(xrow[0], b[3]);
    EXPECT_EQ(xrow[1], b[4]);
    EXPECT_EQ(xrow[2], b[5]);
    // In-place forms write over their first argument.
    float c[9];
    mcpy(c, a);
    mmmul(c, b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(c[i], out[i]);
    mcpy(c, b);
    mmmul(c, a, c);  // output aliasing the second operand
    float d[9];
    mmmul(d, a, b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(c[i], d[i]);
}

TEST(FoundationZmathMatrix, AgreesWithNumpy)
{
    constexpr int kCount = 2000;
    constexpr size_t kWidth = 121;
    auto recs = zmathtest::Oracle("matrix", 11, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    for (int n = 0; n < kCount; ++n) {
        const float* r = recs.data() + n * kWidth;
        const float *A = r, *B = r + 9, *v = r + 18, *p = r + 21, *h = r + 24, *ang = r + 27, *dir = r + 30,
                    *up = r + 33;
        const float* want = r + 36;
        float o[16];
        mmmul(o, A, B);
        ASSERT_TRUE(NearN(o, want, 9, 1e-5f)) << "mmmul " << n;
        mmtmul(o, A, B);
        ASSERT_TRUE(NearN(o, want + 9, 9, 1e-5f)) << "mmtmul " << n;
        tmat(o, A);
        ASSERT_TRUE(NearN(o, want + 18, 9, 0.0f)) << "tmat " << n;
        vmmul(o, v, A);
        ASSERT_TRUE(NearN(o, want + 27, 3, 1e-5f)) << "vmmul " << n;
        vmtmul(o, v, A);
        ASSERT_TRUE(NearN(o, want + 30, 3, 1e-5f)) << "vmtmul " << n;
        vcross(o, v, p);
        ASSERT_TRUE(NearN(o, want + 33, 3, 1e-5f)) << "vcross " << n;
        float box[3] = {h[0], h[1], h[2]};
        TransformBox(A, box);
        ASSERT_TRUE(NearN(box, want + 36, 3, 1e-5f)) << "TransformBox " << n;
        float la[16], lb[16];
        ZMatrix mp;
        mcpy(mp.m_Mat, A);
        mp.m_Pos[0] = p[0], mp.m_Pos[1] = p[1], mp.m_Pos[2] = p[2];
        mload44(la, &mp);
        mload44(lb, B, v);
        mmmul44(o, la, lb);
        ASSERT_TRUE(NearN(o, want + 39, 16, 1e-5f)) << "mmmul44 " << n;
        vrot(o, v, ang);  // fast sine and cosine: a few 1e-6
        ASSERT_TRUE(NearN(o, want + 55, 3, 2e-5f)) << "vrot " << n;
        float m[9];
        mcpy(m, A);
        mrot(m, ang);
        ASSERT_TRUE(NearN(m, want + 58, 9, 2e-5f)) << "mrot " << n;
        mcpy(m, A);
        NormalizeMat(m);
        ASSERT_TRUE(NearN(m, want + 67, 9, 1e-4f)) << "NormalizeMat " << n;
        createmat(m, dir, up);
        ASSERT_TRUE(NearN(m, want + 76, 9, 1e-4f)) << "createmat " << n;
    }
}

TEST(FoundationZmathMatrix, CreateMatDefaults)
{
    float m[9], id[9];
    mreset(id);
    createmat(m, nullptr, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], id[i]);
    const float tiny[3] = {0.0001f, 0, 0};  // shorter than 2^-13: the z axis
    createmat(m, tiny, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], id[i]);
    // Straight up with no up vector: the reference becomes (1, 0, 0).
    const float upward[3] = {0, 3, 0};
    createmat(m, upward, nullptr);
    const float want1[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};  // z (0, 1, 0), y (1, 0, 0), x (0, 0, 1)
    EXPECT_TRUE(NearN(m, want1, 9, 0.0f));
    // Direction along the up vector: the z row becomes (0, 1, 0) and up stays the reference.
    const float dir[3] = {0, 0, 2}, up[3] = {0, 0, 1};
    createmat(m, dir, up);
    const float want2[9] = {0, 1, 0, 0, 0, 1, -1, 0, 0};  // z (0, 1, 0), y (0, 0, 1), x (-1, 0, 0)
    EXPECT_TRUE(NearN(m, want2, 9, 0.0f));
}

TEST(FoundationZmathMatrix, AxisAngleMatrices)
{
    float m[9];
    mrotaxis(90.0f, 0, 0, 1, m);
    const float wantX[3] = {0, -1, 0};
    EXPECT_TRUE(NearN(m + 6, wantX, 3, 2e-6f));
    const float axis[3] = {0, 0, 1};
    LoadRotationAxisAngle(m, axis, 1.5707964f);
    const float wantX2[3] = {0, 1, 0};
    EXPECT_TRUE(NearN(m + 6, wantX2, 3, 2e-6f));

    // LoadRotationAxisAngle is the transpose of mrotaxis for the same angle.
    const float ax[3] = {0.48f, 0.6f, 0.64f};
    float a[9], b[9], bt[9];
    mrotaxis(37.0f, ax[0], ax[1], ax[2], a);
    LoadRotationAxisAngle(b, ax, 37.0f * 0.01745329f);
    tmat(bt, b);
    EXPECT_TRUE(NearN(a, bt, 9, 1e-6f));
    // Rows are the axes turned by +angle: the axis itself stays put, and v·M turns v.
    float o[3];
    vmmul(o, ax, b);
    EXPECT_TRUE(NearN(o, ax, 3, 1e-5f));
}

TEST(FoundationZmathMatrix, ViewScreenDepths)
{
    float m[16];
    const float n = 0.5f, f = 200.0f, dNear = 65535.0f, dFar = 16.0f;
    qrxFpuViewScreenMatrix(m, 2.0f, 320.0f, 224.0f, 2048.0f, 2048.0f, dFar, dNear, n, f);
    for (float z : {n, f}) {
        const float pt[4] = {0.1f, -0.2f, z, 1.0f};
        float o[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                o[c] += pt[r] * m[r * 4 + c];
        EXPECT_EQ(o[3], z);
        EXPECT_NEAR(o[2] / o[3], z == n ? dNear : dFar, 0.02f);
        EXPECT_NEAR(o[0] / o[3], (0.1f * 640.0f + 2048.0f * z) / z, 1e-2f);
    }
    float t[16];
    tmat44(t, m);
    EXPECT_EQ(t[2], m[8]);
    EXPECT_EQ(t[14], m[11]);
}

}  // namespace
