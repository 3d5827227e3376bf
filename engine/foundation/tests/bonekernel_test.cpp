/*
 * Compares the bone and strip kernels with plain reference calculations, mostly by exact equality.
 * Bone transforms are 12 floats, a 3x3 matrix followed by a position, and are checked against
 * mmmul and vmmul. Strip unpacking is checked against integer running sums, for 8-bit and 16-bit
 * deltas, both from the first vertex and from the middle of a strip.
 */
#include "engine/foundation/bonekernel.h"
#include "engine/foundation/stripkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(FoundationBoneKernel, TransformAndVectorHelpers)
{
    float child[12], parent[12], copy[12];
    const float axis[3] = {0.6f, 0.0f, 0.8f};
    LoadRotationAxisAngle(child, axis, 0.7f);
    child[9] = 1, child[10] = -2, child[11] = 3;
    std::memcpy(copy, child, sizeof child);
    mreset(parent);
    parent[9] = parent[10] = parent[11] = 0;
    // The result overwrites child, so copy keeps the input for this comparison and for the
    // reference products below.
    Animation_Transform(child, parent);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(child[i], copy[i]) << i;

    // child·parent: matrix A·B, position p·B + parent position.
    const float paxis[3] = {0, 1, 0};
    LoadRotationAxisAngle(parent, paxis, 1.3f);
    parent[9] = 10, parent[10] = 20, parent[11] = 30;
    std::memcpy(child, copy, sizeof child);
    Animation_Transform(child, parent);
    float m[9], p[3];
    mmmul(m, copy, parent);
    vmmul(p, copy + 9, parent);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(child[i], m[i]);
    EXPECT_EQ(child[9], p[0] + 10);
    EXPECT_EQ(child[11], p[2] + 30);

    float v[3] = {3, 4, 0};
    Animation_vnorm(v, 1);
    EXPECT_FLOAT_EQ(v[0], -0.6f);
    EXPECT_FLOAT_EQ(v[1], -0.8f);
    EXPECT_EQ(v[2], 0.0f);
    // -0.0f compares equal to 0.0f, so only signbit shows that the zero component was negated too.
    EXPECT_TRUE(std::signbit(v[2]));
    float z[3] = {0, 0, 0};
    // A zero vector has no direction; it must stay zero and not turn into NaN.
    Animation_vnorm(z, 0);
    EXPECT_EQ(z[0], 0.0f);
    float o[3], want[3];
    const float w[3] = {1, 2, 3};
    Animation_vmmul(o, w, parent);
    vmmul(want, w, parent);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(o[i], want[i]);
}

// A strip record: base at the start, deltas from byte 32.
template <typename Delta, int kStride>
std::vector<uint8_t> MakeStrip(std::mt19937& rng, int n, const int32_t* base)
{
    // The 0xEE filler between base and deltas, and in the padding after each delta, would spoil
    // the sums if it were read as data.
    std::vector<uint8_t> rec(32 + size_t(n) * kStride, 0xEE);
    std::memcpy(rec.data(), base, 12);
    std::uniform_int_distribution<int> d(-120, 120);
    for (int i = 0; i < n; ++i) {
        // 16-bit deltas reach 120 * 250 = 30000 on the first axis, which still fits int16_t but
        // not a byte.
        Delta v[3] = {Delta(d(rng) * (sizeof(Delta) == 2 ? 250 : 1)), Delta(d(rng)), Delta(d(rng))};
        std::memcpy(rec.data() + 32 + size_t(i) * kStride, v, sizeof v);
    }
    return rec;
}

template <typename Delta, int kStride>
void CheckUnpack(void (*unpack)(const void*, float*, int, int, float))
{
    std::mt19937 rng(3);
    const int32_t base[3] = {100000, -5, 70};
    auto rec = MakeStrip<Delta, kStride>(rng, 64, base);
    // Reference: running sums kept as integers.
    std::vector<float> want;
    // Sums stay below 100000 + 64 * 30000 = 2020000, under 2^24, and the scale is a power of two,
    // so the floats are exact and can be compared with EXPECT_EQ.
    int32_t s[3] = {base[0], base[1], base[2]};
    for (int i = 0; i < 64; ++i) {
        Delta d[3];
        std::memcpy(d, rec.data() + 32 + size_t(i) * kStride, sizeof d);
        for (int a = 0; a < 3; ++a) {
            s[a] += d[a];
            want.push_back(float(s[a]) * 0.125f);
        }
    }
    float out[64 * 4];
    for (float& f : out)
        f = -7.0f;
    unpack(rec.data(), out, 0, 1, 0.125f);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(out[a], want[a]);  // base + delta 0, not the base itself
    EXPECT_EQ(out[3], -7.0f);        // the fourth float is left alone
    unpack(rec.data(), out, 0, 38, 0.125f);
    float tail[5 * 4];
    // Starting at vertex 33 must still add up deltas 0 to 32 first; the five results equal
    // vertices 33 to 37 of the full run.
    unpack(rec.data(), tail, 33, 5, 0.125f);
    for (int k = 0; k < 5; ++k)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(tail[k * 4 + a], out[(33 + k) * 4 + a]);
            EXPECT_EQ(tail[k * 4 + a], want[(33 + k) * 3 + a]);
        }
}

TEST(FoundationBoneKernel, StripUnpacking)
{
    CheckUnpack<int8_t, 4>(UnpackVerticesFromStrip8Asm);
    CheckUnpack<int16_t, 8>(UnpackVerticesFromStrip16Asm);
}

}  // namespace
