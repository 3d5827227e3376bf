// Particles projected on the CPU: the depth window, the GS coordinate range, the colour keys
// and the square a particle without spin covers.
#include "host/gpu/particledraw.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace particledrawtest {

struct Frame : SParticleFrameSDL {
    float keys[32];
    Frame()
        : SParticleFrameSDL{}
    {
        // x = 2048 + 256 x / z, y = 2048 - 256 y / z, w = z, depth 1 / z.
        const float p[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
        for (int i = 0; i < 16; ++i)
            m_Matrix[i] = p[i];
        m_fFocal = 256.0f;
        m_fAspect = 1.0f;
        m_fNow = 10.0f;
        m_fSize = 1.0f;
        for (int k = 0; k < 8; ++k)
            for (int c = 0; c < 4; ++c)
                keys[k * 4 + c] = float(k * 30 + c);
        m_pKeys = keys;
    }
};

// A draw record at rest at (x, y, z), born at `birth` with `rate`.
void Record(float out[8], float x, float y, float z, float birth = 10.0f, float rate = 0.0f)
{
    const float r[8] = {x, y, z, birth, 0, 0, 0, rate};
    for (int i = 0; i < 8; ++i)
        out[i] = r[i];
}

TEST(ParticleDraw, DepthWindowAndCoordinateRange)
{
    Frame f;
    struct Case {
        float x, z;
        const char* reason;
    };
    // Half size 128 GS units at z 1. At z 64 a particle at x has its right corners at
    // 2048 + 4 x + 2: x = 511.5 puts them at 4096, x = 511.484375 at 4095.9375.
    const Case cases[] = {
        {0, 49.9f, "particles: outside near or far"},
        {0, 50.0f, nullptr},
        {0, 10000.0f, nullptr},
        {0, 10000.1f, "particles: outside near or far"},
        {511.5f, 64.0f, "particles: outside the GS coordinate range"},
        {511.484375f, 64.0f, nullptr},
        {-511.5f - 1.0f, 64.0f, "particles: outside the GS coordinate range"},
    };
    for (const Case& c : cases) {
        float r[8];
        Record(r, c.x, 0, c.z);
        SDrawVertexSDL v[6];
        const char* reason = ParticleProject(f, r, 0, v);
        if (c.reason)
            EXPECT_STREQ(reason, c.reason) << c.x << " " << c.z;
        else
            EXPECT_EQ(reason, nullptr) << c.x << " " << c.z;
    }
}

TEST(ParticleDraw, AParticleWithoutSpinCoversItsSquare)
{
    Frame f;
    f.m_fSize = 2.0f;   // half size = 256 x 0.5 x 2 = 256 GS units at z 1
    float r[8];
    Record(r, 10, -5, 200);
    SDrawVertexSDL v[6];
    ASSERT_EQ(ParticleProject(f, r, 0, v), nullptr);
    const float cx = 2048 + 256 * 10 / 200.0f, cy = 2048 + 256 * 5 / 200.0f, h = 256 / 200.0f;
    // (c+A+B, c-A+B, c+A-B), (c-A+B, c-A-B, c+A-B) with A along x, B along y.
    const float sx[6] = {1, -1, 1, -1, -1, 1}, sy[6] = {1, 1, -1, 1, -1, -1};
    const float us[6] = {1, 0, 1, 0, 0, 1}, vs[6] = {1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, cx + sx[i] * h, 1e-3) << i;
        EXPECT_NEAR(v[i].y, cy + sy[i] * h, 1e-3) << i;
        EXPECT_FLOAT_EQ(v[i].z, 1 / 200.0f);
        EXPECT_EQ(v[i].u, us[i]);
        EXPECT_EQ(v[i].v, vs[i]);
    }
    // A quarter turn (1024 of 4096) swaps the axes: corner 0 = c + (0, L) + (-L, 0).
    ASSERT_EQ(ParticleProject(f, r, 1024, v), nullptr);
    EXPECT_NEAR(v[0].x, cx - h, 1e-3);
    EXPECT_NEAR(v[0].y, cy + h, 1e-3);
}

TEST(ParticleDraw, ColourKeysBlendByAge)
{
    float keys[32];
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 4; ++c)
            keys[k * 4 + c] = float(k * 30 + c * 2);
    struct Case {
        float u;
        float expected[4];
    };
    const Case cases[] = {
        {3.5f, {105, 107, 109, 111}},   // halfway between keys 3 and 4
        {7.2f, {210, 212, 214, 216}},   // key 7, unblended
        {0.0f, {0, 2, 4, 6}},
        {6.25f, {187.5f, 189.5f, 191.5f, 193.5f}},
        {-2.0f, {0, 2, 4, 6}},          // at or below -1: key 0
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        ParticleColour(keys, c.u, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], uint8_t(c.expected[i])) << "u " << c.u << " channel " << i;
    }
    // Just below 0 the blend runs backwards from key 0; channels stay within a byte.
    uint8_t out[4];
    ParticleColour(keys, -0.5f, out);
    EXPECT_EQ(out[0], 0);
    // Through ParticleProject: u = t x rate x 4096 with t = 1 s.
    Frame f;
    float r[8];
    Record(r, 0, 0, 100, 9.0f, 3.5f / 4096.0f);
    SDrawVertexSDL v[6];
    ASSERT_EQ(ParticleProject(f, r, 0, v), nullptr);
    EXPECT_EQ(v[0].r, 105);
    EXPECT_EQ(v[0].a, 108);
}

TEST(ParticleDraw, MotionStretchFollowsTheScreenVelocity)
{
    Frame f;
    f.m_fStretch = 1.0f;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        f.m_Rotation[i] = identity[i];
    float r[8];
    Record(r, 0, 0, 100);
    SDrawVertexSDL v[6];
    // No velocity and no acceleration: nothing to stretch along, skipped without a reason.
    EXPECT_STREQ(ParticleProject(f, r, 0, v), kParticleSkipped);
    // Moving along x at 2 units a second: B along x stretched by 1 + 4, A along y.
    f.m_vAcceleration[0] = 2.0f;
    ASSERT_EQ(ParticleProject(f, r, 0, v), nullptr);
    const float h = 128 / 100.0f;
    EXPECT_NEAR(v[0].x, 2048 + 5 * h, 1e-3);   // c + A + B: A = (0, L), B = (5 L, 0) before the flip
    EXPECT_NEAR(v[0].y, 2048 + h, 1e-3);
}

TEST(ParticleDraw, TheClosedFormMotionMatchesAnIntegratedOne)
{
    // A particle thrown from p0 at v0 under drag k towards the terminal velocity W is kept as
    // B = p0 - V and V = (W - v0) / k; its centre on the screen must follow dv/dt = k W - k v,
    // integrated by the oracle.
    struct Case {
        float p0[3], v0[3], terminal[3], k, age;
    };
    const Case cases[] = {
        {{0, 0, 300}, {40, 30, 0}, {0, -50, 0}, 0.8f, 1.5f},
        {{-20, 10, 500}, {0, 0, -60}, {5, -20, 10}, 2.0f, 0.25f},
        {{30, -40, 200}, {-10, 80, 40}, {0, -100, 0}, 0.1f, 3.0f},
    };
    std::ostringstream input;
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            input << c.p0[i] << ' ';
        for (int i = 0; i < 3; ++i)
            input << c.v0[i] << ' ';
        for (int i = 0; i < 3; ++i)
            input << c.k * c.terminal[i] << ' ';
        input << c.k << ' ' << c.age << '\n';
    }
    kvntest::SProcessOptions options;
    options.input = input.str();
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("particle_oracle.py"), "rk4"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream out(r.out);
    for (const Case& c : cases) {
        double expected[6];
        for (double& e : expected)
            ASSERT_TRUE(out >> e);
        Frame f;
        f.m_fDrag = c.k;
        for (int i = 0; i < 3; ++i)
            f.m_vAcceleration[i] = c.terminal[i];
        float record[8];
        for (int i = 0; i < 3; ++i) {
            const float v = (c.terminal[i] - c.v0[i]) / c.k;
            record[i] = c.p0[i] - v;
            record[4 + i] = v;
        }
        record[3] = f.m_fNow - c.age;
        record[7] = 0.0f;
        SDrawVertexSDL v[6];
        ASSERT_EQ(ParticleProject(f, record, 0, v), nullptr);
        // Corners 0 and 3 (vertex 4) lie opposite each other around the centre.
        const double x = (v[0].x + v[4].x) / 2, y = (v[0].y + v[4].y) / 2;
        EXPECT_NEAR(x, 2048 + 256 * expected[0] / expected[2], 0.01) << c.age;
        EXPECT_NEAR(y, 2048 - 256 * expected[1] / expected[2], 0.01) << c.age;
        EXPECT_NEAR(v[0].z, 1 / expected[2], 1e-6) << c.age;
    }
}

}  // namespace particledrawtest
