// Quad sprites and raw quads projected on the CPU: the depth and extent limits, the vertex
// layout of both triangles and the colour forms.
#include "host/gpu/spritedraw.h"
#include "host/gpu/spritequads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace spritequadstest {

// Camera space straight to the GS screen: x = 2048 + 256 x / z, y = 2048 - 256 y / z, w = z,
// depth = 1 / z.
void Projection(float m[16])
{
    const float p[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
    for (int i = 0; i < 16; ++i)
        m[i] = p[i];
}

const float kRight[3] = {1, 0, 0};
const float kUp[3] = {0, 1, 0};

TEST(SpriteQuads, DepthLimitsAndExtent)
{
    float m[16];
    Projection(m);
    struct Case {
        float z, size;
        const char* reason;
    };
    const Case cases[] = {
        {4.99997f, 1.0f, "sprites: behind near"}, {4.9f, 1.0f, "sprites: behind near"},
        {5.0f, 1.0f, nullptr},                    {1000000.0f, 1.0f, nullptr},
        {1000100.0f, 1.0f, "sprites: beyond far"}, {10.0f, 320.0f, nullptr},   // 8192 wide exactly
        {10.0f, 321.0f, "sprites: degenerate extent"},
        {10.0f, std::numeric_limits<float>::quiet_NaN(), "sprites: behind near"},
    };
    for (const Case& c : cases) {
        // The near test is on the corner P+ (at z; the quad faces the camera).
        const float position[3] = {0, 0, c.z};
        SSpriteQuadSDL q;
        const char* reason = SpriteQuadProject(m, kRight, kUp, position, c.size * 0.5f, c.size * 0.5f, &q);
        if (c.reason)
            EXPECT_STREQ(reason, c.reason) << "z " << c.z << " size " << c.size;
        else
            EXPECT_EQ(reason, nullptr) << "z " << c.z << " size " << c.size;
    }
}

TEST(SpriteQuads, CornersAndVerticesOfAQuad)
{
    float m[16];
    Projection(m);
    const float position[3] = {1, 2, 8};
    SSpriteQuadSDL q;
    ASSERT_EQ(SpriteQuadProject(m, kRight, kUp, position, 2.0f, 1.0f, &q), nullptr);
    EXPECT_FLOAT_EQ(q.m_fXPlus, 2048 + 256 * 3 / 8.0f);
    EXPECT_FLOAT_EQ(q.m_fXMinus, 2048 + 256 * -1 / 8.0f);
    EXPECT_FLOAT_EQ(q.m_fYPlus, 2048 - 256 * 3 / 8.0f);
    EXPECT_FLOAT_EQ(q.m_fYMinus, 2048 - 256 * 1 / 8.0f);
    EXPECT_FLOAT_EQ(q.m_fDepth, 1 / 8.0f);
    const uint8_t colour[4] = {1, 2, 3, 4};
    SDrawVertexSDL v[6];
    SpriteQuadVertices(q, 0.25f, 0.75f, 0.9f, 0.1f, colour, v);
    // (x-, y+), (x+, y+), (x-, y-), (x+, y+), (x+, y-), (x-, y-).
    const bool plusX[6] = {false, true, false, true, true, false};
    const bool plusY[6] = {true, true, false, true, false, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, plusX[i] ? q.m_fXPlus : q.m_fXMinus) << i;
        EXPECT_EQ(v[i].y, plusY[i] ? q.m_fYPlus : q.m_fYMinus) << i;
        EXPECT_EQ(v[i].u, plusX[i] ? 0.75f : 0.25f) << i;
        EXPECT_EQ(v[i].v, plusY[i] ? 0.9f : 0.1f) << i;
        EXPECT_EQ(v[i].w, 1.0f);
        EXPECT_EQ(v[i].a, 4);
    }
}

SSpriteRawElement UnitQuad(float z, float scale)
{
    SSpriteRawElement e{};
    e.m_vCentre[2] = z;
    const float corners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c)
            e.m_aOffset[k][c] = corners[k][c];
        e.m_aUV[k][0] = uv[k][0];
        e.m_aUV[k][1] = uv[k][1];
        e.m_alColour[k] = 0x80000000u | uint32_t(k * 0x20);
    }
    e.m_fScaleX = e.m_fScaleY = scale;
    return e;
}

TEST(SpriteQuads, AUnitRawQuadCoversTheSquareWithEveryCornerTexturePairOnce)
{
    float m[16];
    Projection(m);
    const SSpriteRawElement e = UnitQuad(8.0f, 8.0f);
    SDrawVertexSDL v[6];
    ASSERT_EQ(SpriteRawProject(m, e, nullptr, v), nullptr);
    // Triangles 0 1 2 and 1 3 2 of the Z order: corners 0, 1, 3 and 1, 2, 3.
    const int corner[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const int k = corner[i];
        EXPECT_FLOAT_EQ(v[i].x, 2048 + 256 * e.m_aOffset[k][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, 2048 - 256 * e.m_aOffset[k][1]) << i;
        EXPECT_EQ(v[i].u, e.m_aUV[k][0]) << i;
        EXPECT_EQ(v[i].v, e.m_aUV[k][1]) << i;
    }
    // Colours in drawing order, halved: vertex k takes colour k.
    const int vertex[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].b, uint8_t((vertex[i] * 0x20) >> 1)) << i;
        EXPECT_EQ(v[i].a, 0x20) << i;
    }
    // The two triangles cover the square exactly: their areas add up to its area.
    auto area = [&](int a, int b, int c) {
        return std::fabs((v[b].x - v[a].x) * (v[c].y - v[a].y) - (v[c].x - v[a].x) * (v[b].y - v[a].y)) / 2;
    };
    EXPECT_FLOAT_EQ(area(0, 1, 2) + area(3, 4, 5), 256.0f * 256.0f);
}

TEST(SpriteQuads, ARawQuadWhoseThirdCornerIsBehindTheNearLimitIsSkipped)
{
    float m[16];
    Projection(m);
    SSpriteRawElement e = UnitQuad(10.0f, 1.0f);
    e.m_aOffset[2][2] = -5.5f;   // corner 2 (vertex 3) at z 4.5; the others at 10
    SDrawVertexSDL v[6];
    EXPECT_STREQ(SpriteRawProject(m, e, nullptr, v), "sprites raw: behind near");
    e.m_aOffset[2][2] = -5.0f;   // at 5: drawn
    EXPECT_EQ(SpriteRawProject(m, e, nullptr, v), nullptr);
    // Vertex 0 behind the camera while vertex 3 is in front: every vertex is divided by vertex
    // 0's w, so the quad would be mirrored; it is skipped.
    e = UnitQuad(10.0f, 1.0f);
    e.m_aOffset[0][2] = -10.0f;
    EXPECT_STREQ(SpriteRawProject(m, e, nullptr, v), "sprites raw: behind near");
}

TEST(SpriteQuads, ColourForms)
{
    uint8_t c[4];
    SpriteColourHalved(0x80ff4020u, c);
    EXPECT_EQ(c[0], 0x7f);
    EXPECT_EQ(c[1], 0x20);
    EXPECT_EQ(c[2], 0x10);
    EXPECT_EQ(c[3], 0x20);
    SpriteColourFull(0x80ff4020u, c);
    EXPECT_EQ(c[0], 0xff);
    EXPECT_EQ(c[1], 0x40);
    EXPECT_EQ(c[2], 0x20);
    EXPECT_EQ(c[3], 0x40);
    SpriteDebugColour(reinterpret_cast<const void*>(uintptr_t(0x1230)), c);
    const uint32_t t = 0x123u * 0x9E3779B1u;
    EXPECT_EQ(c[0], ((t >> 24) & 0x3f) | 0x40);
    EXPECT_EQ(c[1], ((t >> 16) & 0x3f) | 0x40);
    EXPECT_EQ(c[2], ((t >> 8) & 0x3f) | 0x40);
    EXPECT_EQ(c[3], 0x40);
}

}  // namespace spritequadstest
