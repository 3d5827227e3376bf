// Snow and rain on the CPU: the element filter, box points, the distance fade, the console's
// containment test against the PC rules' overlap test, streaks along the line of sight, the
// console's minimum streak depth and the rule switch.
#include "engine/foundation/envswitch.h"
#include "engine/objects/weatherbox.h"
#include "host/gpu/weatherdraw.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace weatherdrawtest {

// Camera space: x = 2048 + 256 x / z, y = 2048 - 256 y / z, w = z; viewport 512 x 448.
SBoxSpaceSDL Space()
{
    static const float p[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const uint32_t viewport[4] = {0, 0, 512, 448};
    SBoxSpaceSDL s;
    BoxSpaceFrom(identity, true, p, identity, p, viewport, &s);
    return s;
}

TEST(WeatherDraw, TheBoxSpaceOfACameraSpaceDraw)
{
    const SBoxSpaceSDL s = Space();
    EXPECT_EQ(s.m_fClipTop, 2048 - 224);
    EXPECT_EQ(s.m_fClipBottom, 2048 + 223);
    EXPECT_LE(s.m_fClipLeft, 2048 - 256);
    EXPECT_GE(s.m_fClipRight, 2048 + 255);
    EXPECT_EQ(s.m_fHalfHeight, 224);
    EXPECT_EQ(s.m_fAspect, 1);
    EXPECT_EQ(s.m_fFocal, 256);
    EXPECT_EQ(s.m_vDepth[2], 1);
    EXPECT_EQ(s.m_vRight[0], 1);
    EXPECT_EQ(s.m_vUp[1], 1);
}

TEST(WeatherDraw, ElementFilter)
{
    struct Case {
        uint32_t state;
        uint16_t low;
        uint32_t high;
        bool passes;
    };
    const Case cases[] = {
        {0x00000000, 0, 0, true},  {0xffffffff, 0, 0, true},  {0x12345678, 0, 0, true},
        {0x00010001, 1, 1, true},  {0x00000001, 1, 1, false}, {0x00010000, 1, 1, false},
        {0x00030007, 5, 2, true},  {0x00030007, 8, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherElementPasses(c.state, c.low, c.high), c.passes) << std::hex << c.state;
}

TEST(WeatherDraw, BoxPointsInterpolateTheFourEdges)
{
    SWeatherBoxRecord box{};
    const float points[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 0}};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c)
            box.m_aPoints[k][c] = points[k][c];
        box.m_aEdges[k][2] = 30.0f + float(k);
    }
    struct Case {
        float coords[3];
        float point[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 0, 1}, {10, 0, 0}},      {{0, 1, 0}, {0, 20, 0}},
        {{0, 1, 1}, {10, 20, 0}},     {{1, 0, 0}, {0, 0, 30}},      {{1, 1, 1}, {10, 20, 33}},
        {{0.5f, 0.5f, 0.5f}, {5, 10, 15.75f}}, {{2, 0, 0}, {0, 0, 60}},
    };
    for (const Case& c : cases) {
        float out[3];
        BoxPoint(&box, c.coords, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(out[i], c.point[i]) << c.coords[0] << " " << c.coords[1] << " " << c.coords[2];
    }
}

TEST(WeatherDraw, PcSnowFadesTowardsTheFarDistance)
{
    const SBoxSpaceSDL s = Space();
    const SWeatherDrawSDL draw = {10.0f, 1000.0f, 0x80ff8040u};
    SDrawVertexSDL v[6];
    const float atFar[3] = {0, 0, 1000};
    EXPECT_FALSE(WeatherSnowPc(s, draw, atFar, 1.0f, 0, 1, v));
    const float half[3] = {0, 0, 500};
    ASSERT_TRUE(WeatherSnowPc(s, draw, half, 1.0f, 0, 1, v));
    const uint8_t full[4] = {v[0].r, v[0].g, v[0].b, v[0].a};
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(full[1], 129);   // 128 x 1.0039216, rounded
    EXPECT_EQ(full[2], 64);
    EXPECT_EQ(full[3], 65);    // 128 x 0.50392926, rounded
    const float near95[3] = {0, 0, 950};
    ASSERT_TRUE(WeatherSnowPc(s, draw, near95, 1.0f, 0, 1, v));
    EXPECT_NEAR(WeatherFade(1000.0f, 950.0f), 0.5f, 1e-5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].r, full[0] / 2.0, 1.0);
        EXPECT_NEAR(v[i].g, full[1] / 2.0, 1.0);
        EXPECT_NEAR(v[i].a, full[3] / 2.0, 1.0);
    }
    // The square: half height 2 x size x 224 / w, u = ub on the right column.
    const float snow[3] = {0, 0, 100};
    ASSERT_TRUE(WeatherSnowPc(s, draw, snow, 1.0f, 0.25f, 0.75f, v));
    EXPECT_FLOAT_EQ(v[0].x, 2048 + 4.48f);
    EXPECT_FLOAT_EQ(v[0].y, 2048 - 4.48f);
    EXPECT_EQ(v[0].u, 0.75f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[4].x, 2048 - 4.48f);
    EXPECT_FLOAT_EQ(v[4].y, 2048 + 4.48f);
    EXPECT_EQ(v[4].u, 0.25f);
    EXPECT_EQ(v[4].v, 1.0f);
}

TEST(WeatherDraw, Ps2SnowKeepsToTheScreenAndThePcRulesOverlapIt)
{
    const SBoxSpaceSDL s = Space();
    const SWeatherDrawSDL draw = {10.0f, 1000.0f, 0x80ff8040u};
    SDrawVertexSDL v[6];
    // Corner c1 (p + size x (right + up)) exactly at the far distance is drawn, flat and halved.
    const float atFar[3] = {-1, -1, 1000};
    ASSERT_TRUE(WeatherSnowPs2(s, draw, atFar, 1.0f, 0.25f, 0.75f, v));
    EXPECT_EQ(v[0].r, 0x7f);
    EXPECT_EQ(v[0].g, 0x40);
    EXPECT_EQ(v[0].b, 0x20);
    EXPECT_EQ(v[0].a, 0x20);
    EXPECT_EQ(v[0].u, 0.25f);
    const float beyond[3] = {-1, -1, 1000.5f};
    EXPECT_FALSE(WeatherSnowPs2(s, draw, beyond, 1.0f, 0, 1, v));
    // A quad across the top edge of the clip rectangle (y 1824).
    const float edge[3] = {0, 87.5f, 100};   // centre at y 1824
    EXPECT_FALSE(WeatherSnowPs2(s, draw, edge, 1.0f, 0, 1, v));
    EXPECT_TRUE(WeatherSnowPc(s, draw, edge, 1.0f, 0, 1, v));
    // Wholly inside: both draw it.
    const float inside[3] = {0, 0, 100};
    EXPECT_TRUE(WeatherSnowPs2(s, draw, inside, 1.0f, 0, 1, v));
}

TEST(WeatherDraw, RainStreaks)
{
    const SBoxSpaceSDL s = Space();
    const SWeatherDrawSDL draw = {10.0f, 1000.0f, 0xff808080u};
    SDrawVertexSDL v[6];
    // Along the line of sight: no side to the streak under the PC rules.
    const float p[3] = {0, 0, 200}, q[3] = {0, 0, 220};
    EXPECT_FALSE(WeatherRainPc(s, draw, p, q, 1.0f, 0, 1, v));
    // Falling across the screen: four corners around p, vertices undivided.
    const float fall[3] = {0, -10, 200};
    ASSERT_TRUE(WeatherRainPc(s, draw, p, fall, 1.0f, 0.25f, 0.75f, v));
    const float sum = v[0].w + v[1].w + v[2].w + v[4].w;
    EXPECT_FLOAT_EQ(sum / 4, 200.0f) << "centred on p";
    EXPECT_FLOAT_EQ(v[0].y / v[0].w, 2048 - 256 * 5 / 200.0f) << "corner 0 half a step back";
    EXPECT_FLOAT_EQ(v[4].y / v[4].w, 2048 + 256 * 5 / 200.0f) << "corner 3 half a step on";
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[1].u, 0.75f);
    EXPECT_EQ(v[2].v, 1.0f);
    // PS2 rules: the nearest corner must lie beyond 100, whatever the near distance.
    const float p100[3] = {0, 0, 100}, q100[3] = {0, -10, 100};
    EXPECT_FALSE(WeatherRainPs2(s, draw, p100, q100, 1.0f, 0, 1, v));
    const float p101[3] = {0, 0, 101}, q101[3] = {0, -10, 101};
    ASSERT_TRUE(WeatherRainPs2(s, draw, p101, q101, 1.0f, 0, 1, v));
    EXPECT_EQ(v[0].r, 0x40);
    EXPECT_EQ(v[0].a, 0x3f);
    EXPECT_FLOAT_EQ(v[0].y / v[0].w, 2048.0f) << "v 0 at p";
    EXPECT_FLOAT_EQ(v[4].y / v[4].w, 2048 + 2560 / 101.0f) << "v 1 at q";
    // Along the camera's depth axis under the PS2 rules: skipped as well.
    EXPECT_FALSE(WeatherRainPs2(s, draw, p, q, 1.0f, 0, 1, v));
}

class WeatherSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = SDL_getenv("KELVANE_PC_WEATHER");
        m_bHad = old != nullptr;
        if (old)
            m_Old = old;
    }
    void TearDown() override
    {
        if (m_bHad)
            SDL_setenv_unsafe("KELVANE_PC_WEATHER", m_Old.c_str(), 1);
        else
            SDL_unsetenv_unsafe("KELVANE_PC_WEATHER");
        EnvSwitchForget();
    }
    static bool With(const char* value)
    {
        if (value)
            SDL_setenv_unsafe("KELVANE_PC_WEATHER", value, 1);
        else
            SDL_unsetenv_unsafe("KELVANE_PC_WEATHER");
        EnvSwitchForget();
        return PcWeatherActive();
    }
    bool m_bHad = false;
    std::string m_Old;
};

TEST_F(WeatherSwitch, ZeroMeansPs2RulesAndMinusOneFollowsThePcData)
{
    EXPECT_FALSE(With("0"));
    EXPECT_TRUE(With("1"));
    EXPECT_TRUE(With("7"));
    EXPECT_EQ(With("-1"), PcDataActive());
    EXPECT_EQ(With(nullptr), PcDataActive());
}

}  // namespace weatherdrawtest
