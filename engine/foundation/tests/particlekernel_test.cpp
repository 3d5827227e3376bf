#include "engine/foundation/particlekernel.h"
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/spritevisikernel.h"
#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(FoundationParticleKernel, WrapKeepsBoundsAndRecordsHistory)
{
    SSpriteArrayElementBox e{};
    e.m_uCellMask = 0xABCD;
    ZParticle p{};
    EXPECT_EQ(WrapCoordinate(&e, &p, 0, 1.0f), 1.0f);
    EXPECT_EQ(WrapCoordinate(&e, &p, 0, 0.0f), 0.0f);
    EXPECT_EQ(e.m_uCellMask, 0xABCDu);  // no wrap: mask unchanged
    EXPECT_EQ(p.m_uWrapHistory, 0u);

    float w = WrapCoordinate(&e, &p, 2, 1.0000001f);
    EXPECT_NEAR(w, 1.2e-7f, 1e-8f);
    EXPECT_EQ(p.m_uWrapHistory, 3u);  // odd code: out of the high side of y
    EXPECT_EQ(e.m_uCellMask, 3072u);
    EXPECT_EQ(e.m_uCellMaskHigh, 0u);

    ZParticle q{};
    EXPECT_EQ(WrapCoordinate(&e, &q, 4, -0.0f), 1.0f);  // -0.0 counts as below 0
    EXPECT_EQ(q.m_uWrapHistory, 4u);
}

TEST(FoundationParticleKernel, CellMasks)
{
    struct Case {
        int code;
        float v;
        uint32_t mask;
    } seq[] = {
        {0, 1.5f, 28672},   // high x side from an empty history
        {0, 1.5f, 4096},    // and again
    };
    SSpriteArrayElementBox e{};
    ZParticle p{};
    for (const auto& c : seq) {
        WrapCoordinate(&e, &p, c.code, c.v);
        EXPECT_EQ(e.m_uCellMask, c.mask);
        EXPECT_EQ(e.m_uCellMaskHigh, c.mask >> 16);
    }
    ZParticle low{};
    EXPECT_FLOAT_EQ(WrapCoordinate(&e, &low, 0, -0.25f), 0.75f);
    EXPECT_EQ(e.m_uCellMask, 16384u);
    EXPECT_EQ(e.m_uCellMaskHigh, 0u);
    // A long history: z wraps put the cell in higher bits, and the high word follows.
    ZParticle zp{};
    WrapCoordinate(&e, &zp, 4, 1.5f);  // code 5: z - 1, then code 0 moves x
    EXPECT_EQ(e.m_uCellMask, (1u << (1 + 3 + 0)) | (1u << (2 + 3 + 0)));
    ZParticle zq{};
    WrapCoordinate(&e, &zq, 4, -0.5f);  // code 4: z + 1
    EXPECT_EQ(e.m_uCellMask, (1u << (1 + 3 + 18)) | (1u << (2 + 3 + 18)));
    EXPECT_EQ(e.m_uCellMaskHigh, e.m_uCellMask >> 16);
}

TEST(FoundationParticleKernel, MovesThroughTheBox)
{
    SSpriteArrayElementBox e[2] = {};
    e[0].m_vPos[0] = 0.9f, e[0].m_vPos[1] = 0.5f, e[0].m_vPos[2] = 0.1f;
    e[1].m_vPos[0] = 0.5f, e[1].m_vPos[1] = 0.5f, e[1].m_vPos[2] = 0.5f;
    e[1].m_uCellMask = 77;
    ZParticle p[2] = {};
    p[0].m_vVel[0] = 1.0f, p[0].m_vVel[2] = -1.0f;
    p[1].m_vVel[1] = 0.1f;
    ZParticleBox_UpdateParticlePositions(e, p, 2, 0.2f);
    EXPECT_NEAR(e[0].m_vPos[0], 0.1f, 1e-6f);
    EXPECT_NEAR(e[0].m_vPos[2], 0.9f, 1e-6f);
    EXPECT_EQ(p[0].m_uWrapHistory, 1u * 8 + 4);  // x high side, then z low side
    EXPECT_NEAR(e[1].m_vPos[1], 0.52f, 1e-6f);
    EXPECT_EQ(e[1].m_uCellMask, 77u);

    SSpriteArrayElementBoxDir d[1] = {};
    d[0].m_Elem.m_vPos[0] = 0.5f;
    d[0].m_uReserved = 0x12345678;
    ZParticle dp[1] = {};
    dp[0].m_vVel[0] = 2.0f, dp[0].m_vVel[1] = -3.0f;
    ZParticleBox_UpdateParticlePositionsDirScale(d, dp, 1, 0.1f, 0.5f);
    EXPECT_EQ(d[0].m_vDir[0], 1.0f);
    EXPECT_EQ(d[0].m_vDir[1], -1.5f);
    EXPECT_NEAR(d[0].m_Elem.m_vPos[0], 0.7f, 1e-6f);
    EXPECT_NEAR(d[0].m_Elem.m_vPos[1], 0.7f, 1e-6f);  // wrapped from -0.3
    EXPECT_EQ(d[0].m_uReserved, 0x12345678u);
}

TEST(FoundationParticleKernel, DrawRecords)
{
    alignas(16) unsigned char buf[512];
    std::memset(buf, 0xCC, sizeof buf);
    const float none[1] = {0};
    const void* data = reinterpret_cast<const void*>(uintptr_t(0x1122334455667788ull));
    EXPECT_EQ(ParticleCalc(none, reinterpret_cast<float*>(buf), 0, data), none);
    EXPECT_EQ(std::memcmp(buf, &data, sizeof data), 0);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[16], 0xCC);

    float src[3 * 11];
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 11; ++k)
            src[j * 11 + k] = float(j * 100 + k);
    src[6] = 0.0f, src[7] = 1.0f, src[8] = 1.0f;                // life 1: rate 7/4096 exactly
    src[17] = 2.0f, src[18] = 5.0f, src[19] = -1.0f;            // life 3: 7/12288 truncated
    src[28] = 0.1f, src[29] = 0.3f, src[30] = 6.2831855f;       // a full turn, see below
    std::memset(buf, 0xCC, sizeof buf);
    const float* end = ParticleCalc(src, reinterpret_cast<float*>(buf), 3, data);
    EXPECT_EQ(end, src + 33);
    float o[24];
    std::memcpy(o, buf, sizeof o);
    EXPECT_EQ(o[0], src[0]);
    EXPECT_EQ(o[3], src[6]);
    EXPECT_EQ(o[4], src[3]);
    EXPECT_EQ(o[6], src[5]);
    EXPECT_EQ(o[7], 7.0f / 4096.0f);
    double exact = 7.0 / 12288.0;
    EXPECT_LE(double(o[15]), exact);
    EXPECT_GT(double(std::nextafter(o[15], 1.0f)), exact);
    double life = double(0.3f) - double(0.1f);
    EXPECT_LE(double(o[23]), 7.0 / (double(float(life)) * 4096.0) * 1.0000001);
    EXPECT_EQ(std::memcmp(buf + 96, &data, sizeof data), 0);
    uint16_t idx[4];
    std::memcpy(idx, buf + 104, sizeof idx);
    EXPECT_EQ(idx[0], 651);          // 1 radian
    EXPECT_EQ(idx[1], 4096 - 651);   // -1 radian, kept to 12 bits
    // 6.2831855 · 651.8986206054688 = 4095.99995: truncated to the float below 4096 (rounding
    // to nearest would give 4096.0 and index 0).
    EXPECT_EQ(idx[2], 4095);
    EXPECT_EQ(idx[3], 0);            // padding to 112 bytes
    EXPECT_EQ(buf[112], 0xCC);
}

TEST(FoundationParticleKernel, TruncationOfRateMatchesDoubleReference)
{
    // Many lifetimes: the rate never exceeds the exact value and is within one float step.
    alignas(16) unsigned char buf[64 * 32 + 256];
    std::vector<float> src(64 * 11, 0.0f);
    for (int j = 0; j < 64; ++j) {
        src[j * 11 + 6] = 0.013f * float(j);
        src[j * 11 + 7] = 0.013f * float(j) + 0.37f + 0.11f * float(j);
    }
    ParticleCalc(src.data(), reinterpret_cast<float*>(buf), 64, nullptr);
    int belowNearest = 0;
    for (int j = 0; j < 64; ++j) {
        float rate;
        std::memcpy(&rate, buf + j * 32 + 28, 4);
        double d = double(src[j * 11 + 7]) - double(src[j * 11 + 6]);
        float life = float(d);
        if (double(life) > d)
            life = std::nextafter(life, 0.0f);
        double want = 7.0 / (double(life) * 4096.0);
        ASSERT_LE(double(rate), want) << j;
        ASSERT_GT(double(std::nextafter(rate, 1.0f)), want) << j;
        belowNearest += rate != float(want);
    }
    EXPECT_GT(belowNearest, 10);  // cases where rounding to nearest would have gone up
}

SParticleVisiItem Item(float x, float y, float z, float r, int16_t half)
{
    SParticleVisiItem it{};
    it.m_vCentre[0] = x, it.m_vCentre[1] = y, it.m_vCentre[2] = z;
    it.m_fRadius = r;
    for (int k = 0; k < 8; ++k) {
        it.m_Corners[k][0] = (k & 1) ? half : int16_t(-half);
        it.m_Corners[k][1] = (k & 2) ? half : int16_t(-half);
        it.m_Corners[k][2] = (k & 4) ? half : int16_t(-half);
    }
    return it;
}

TEST(FoundationParticleKernel, CubeGridVisibility)
{
    // x > 0 is outside the first plane; the other five are far away.
    float planes[24] = {1, 0, 0, 0};
    for (int p = 1; p < 6; ++p) {
        planes[p * 4 + 1] = 1;
        planes[p * 4 + 3] = -1000;
    }
    std::vector<SParticleVisiItem> items = {
        Item(-5, 0, 0, 2, 1),   // inside
        Item(5, 0, 0, 2, 1),    // centre outside by more than its radius
        Item(1, 0, 0, 2, 1),    // centre within the radius, corners at x = 0 and 2: all not negative
        Item(0.5f, 0, 0, 2, 1), // one corner at -0.5: visible
        Item(-1, 0, 0, 0, 0),   // zero radius, negative distance: visible
    };
    uint32_t* out = reinterpret_cast<uint32_t*>(g_Scratchpad + kScratchpadVisibleParticles);
    ASSERT_EQ(ZParticleBox_CalcVisi(items.data(), planes, int(items.size())), 3);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 3u);
    EXPECT_EQ(out[2], 4u);

    std::vector<SParticleVisiItem> many(300, Item(-5, 0, 0, 2, 1));
    out[128] = 0xDEADBEEF;
    EXPECT_EQ(ZParticleBox_CalcVisi(many.data(), planes, 300), 128);
    EXPECT_EQ(out[127], 127u);
    EXPECT_EQ(out[128], 0xDEADBEEFu);
}

TEST(FoundationParticleKernel, RainBoxVisibility)
{
    float m[9];
    mreset(m);
    const float plane[4] = {0, 1, 0, -2};  // y > 2 is outside
    const float zero[3] = {0, 0, 0}, on[3] = {0, 2, 0}, h[3] = {1, 1, 1};
    EXPECT_TRUE(RainRoomVisi(plane, zero, m, h, 0, 0.0f));
    EXPECT_TRUE(RainRoomVisi(plane, on, m, zero, 1, 100.0f));  // r = s = 0
    const float above[3] = {0, 3.5f, 0}, straddle[3] = {0, 2.5f, 0};
    EXPECT_FALSE(RainRoomVisi(plane, above, m, h, 1, 100.0f));
    EXPECT_TRUE(RainRoomVisi(plane, straddle, m, h, 1, 100.0f));
    EXPECT_FALSE(RainRoomVisi(plane, straddle, m, h, 1, 0.25f));  // beyond the distance limit
    // A box turned 45 degrees reaches further along y.
    float r[9];
    const float zaxis[3] = {0, 0, 1};
    LoadRotationAxisAngle(r, zaxis, 0.78539816f);
    const float tilted[3] = {0, 3.3f, 0};
    EXPECT_FALSE(RainRoomVisi(plane, tilted, m, h, 1, 100.0f));
    EXPECT_TRUE(RainRoomVisi(plane, tilted, r, h, 1, 100.0f));
}

}  // namespace
