// Grass lights: each point takes every light's colour at full strength up to the light's start,
// falling linearly to nothing over the falloff length, and no channel passes 128.
#include "host/gpu/grasslights.h"
#include "host/gpu/grassrecord.h"

#include <gtest/gtest.h>

namespace grasslights_test {

SGrassVertexSDL PointAt(float x, float height, float z, float red)
{
    SGrassVertexSDL v{};
    v.m_afGround[0] = x;
    v.m_afGround[1] = z;
    v.m_fHeight = height;
    v.m_afColour[0] = red;
    return v;
}

TEST(GrassLights, FalloffByDistanceAndTheLimit)
{
    // A red light of half strength at (0, 10, 0), full up to 5 units, gone at 15; a blue one of
    // full strength far off along z.
    const SGrassLightSDL lights[2] = {{{0, 10, 0}, 5.0f, 0.1f, {0.5f, 0, 0}}, {{0, 0, 1000}, 0.0f, 0.01f, {0, 0, 1}}};
    struct SCase {
        float x, height, z, red;
        float expectRed, expectBlue;
    } cases[] = {
        {0, 10, 3, 0, 64, 0},        // inside the start: half strength = 64
        {0, 0, 0, 0, 32, 0},         // 10 away: halfway down the falloff
        {20, 10, 0, 10, 10, 0},      // past the falloff: unchanged
        {0, 10, 0, 100, 128, 0},     // 100 + 64 limited to 128
        {0, 0, 950, 0, 0, 64},       // 50 from the blue light: half of 128
        {3, 4, 1000, 0, 0, 128},     // at the light (distance 5 > start 0): 1 - 0.05
    };
    cases[5].expectBlue = (1.0f - 5.0f * 0.01f) * 128.0f;
    SGrassVertexSDL points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = PointAt(cases[i].x, cases[i].height, cases[i].z, cases[i].red);
    GrassLightBlock(lights, 2, points, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(points[i].m_afColour[0], cases[i].expectRed, 1e-3) << i;
        EXPECT_NEAR(points[i].m_afColour[2], cases[i].expectBlue, 1e-3) << i;
        EXPECT_EQ(points[i].m_afColour[1], 0.0f) << i;
    }
    // No lights: nothing changes.
    SGrassVertexSDL alone = PointAt(0, 0, 0, 7);
    GrassLightBlock(lights, 0, &alone, 1);
    EXPECT_EQ(alone.m_afColour[0], 7.0f);
}

}  // namespace grasslights_test
