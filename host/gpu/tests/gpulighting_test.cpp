// Static lighting without a GPU: light factors of each light type, vertex colours, the square
// spot's frustum and the quantised axes.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

SStaticLightSDL Light(uint8_t type, float x, float y, float z)
{
    SStaticLightSDL l{};
    l.m_bType = type;
    l.m_vPosition[0] = x;
    l.m_vPosition[1] = y;
    l.m_vPosition[2] = z;
    l.m_fBase = 1.0f;
    l.m_fFalloff = 0.0f;
    l.m_vColour[0] = l.m_vColour[1] = l.m_vColour[2] = 100.0f;
    return l;
}

TEST(GpuLighting, LightFactorsOfEachType)
{
    const float origin[3] = {0, 0, 0};
    const float up[3] = {0, 0, 1};
    float dir[3];
    struct SCase {
        const char* name;
        SStaticLightSDL light;
        float expected;
    };
    SStaticLightSDL omni = Light(eLightOmni, 0, 0, 10);
    SStaticLightSDL atVertex = Light(eLightOmni, 0, 0, 0);
    SStaticLightSDL slanted = Light(eLightOmni, 10, 0, 10);
    SStaticLightSDL fading = Light(eLightOmni, 0, 0, 10);
    fading.m_fBase = 1.5f;
    fading.m_fFalloff = -0.1f;   // 1.5 - 10 x 0.1 = 0.5
    SStaticLightSDL behind = Light(eLightOmni, 0, 0, -10);
    SStaticLightSDL directional = Light(eLightDirectional, 0, 0, 0);
    directional.m_vAxis[2] = 1.0f;
    // A spot pointing down at the vertex: -dot(L, axis) = 1, threshold 0.5, sharpness 4 -> s = 1.
    SStaticLightSDL spot = Light(eLightSpot, 0, 0, 10);
    spot.m_vAxis[2] = -1.0f;
    spot.m_fThreshold = 0.5f;
    spot.m_fSharpness = 4.0f;
    SStaticLightSDL spotAside = spot;
    spotAside.m_vAxis[2] = 0.0f;
    spotAside.m_vAxis[0] = 1.0f;   // the vertex lies outside its cone
    // A square spot looking down its axis at the vertex: centred, full; behind: nothing.
    SStaticLightSDL square = Light(eLightSquare, 0, 0, 10);
    square.m_vAxis[2] = 1.0f;      // z = dot(L, axis) = 1 >= 0: behind
    SStaticLightSDL squareFacing = square;
    squareFacing.m_vAxis[2] = -1.0f;
    squareFacing.m_vAxis2[0] = 1.0f;
    squareFacing.m_vAxis3[1] = 1.0f;
    squareFacing.m_fTanX = squareFacing.m_fTanY = 1.0f;
    squareFacing.m_fSoftness = 2.0f;
    const SCase cases[] = {
        {"omni above", omni, 1.0f},
        {"omni at the vertex", atVertex, 0.0f},
        {"omni at 45 degrees", slanted, std::sqrt(0.5f)},
        {"omni attenuated", fading, 0.5f},
        {"omni behind", behind, 0.0f},
        {"directional", directional, 1.0f},
        {"spot on axis", spot, 1.0f},
        {"spot aside", spotAside, 0.0f},
        {"square behind", square, 0.0f},
        {"square centred", squareFacing, 1.0f},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(LightFactor(&c.light, origin, up, dir), c.expected, 1e-5f) << c.name;
    LightFactor(&omni, origin, up, dir);
    EXPECT_FLOAT_EQ(dir[2], 1.0f);
}

TEST(GpuLighting, StaticVertexColoursClampAndEnvironmentTypes)
{
    SStaticLightingSDL lighting{};
    const float position[3] = {0, 0, 0};
    const float normal[3] = {0, 0, 1};
    uint8_t rgb[3];
    lighting.m_vAmbient[0] = 300.0f;
    lighting.m_vAmbient[1] = -20.0f;
    lighting.m_vAmbient[2] = 77.9f;
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 77);
    // Environment type 1 facing away from the direction: B + (A - B) x k with k = 1.
    std::memset(&lighting, 0, sizeof lighting);
    lighting.m_bEnvironmentType = 1;
    lighting.m_vEnvironmentDirection[2] = -1.0f;
    lighting.m_vColourA[0] = 200.0f;
    lighting.m_vColourB[0] = 40.0f;
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 200);
    lighting.m_vEnvironmentDirection[2] = 1.0f;   // facing along it: k = 0, colour B
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 40);
    // Other types: (A + B) / 2 + (B - A) / 2 x g.
    lighting.m_bEnvironmentType = 0;
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 40);
    lighting.m_vEnvironmentDirection[2] = 0.0f;
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 120);
    // A light adds its colour times its factor.
    lighting.m_aLights[0] = Light(eLightOmni, 0, 0, 5);
    lighting.m_lCount = 1;
    LightsStaticVertex(&lighting, position, normal, rgb);
    EXPECT_EQ(rgb[0], 220);
    EXPECT_EQ(rgb[1], 100);
}

TEST(GpuLighting, SquareFrustumOfEqualAnglesStaysFinite)
{
    SLightSetEntrySDL entry{};
    entry.m_afSquare[0] = 0.5f;   // outer
    entry.m_afSquare[1] = 0.25f;  // inner
    entry.m_afSquare[2] = 4.0f;   // aspect
    SStaticLightSDL l{};
    l.m_vAxis[2] = -1.0f;
    l.m_vAxis2[0] = 1.0f;
    SquareFrustum(&l, &entry);
    EXPECT_FLOAT_EQ(l.m_fTanX, std::tan(0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(l.m_fTanY, l.m_fTanX / 4.0f);
    EXPECT_FLOAT_EQ(l.m_fSoftness, 1.0f / (1.0f - std::tan(0.25f) / std::tan(0.5f)));
    // Third axis: the normalised cross product of the two.
    EXPECT_FLOAT_EQ(l.m_vAxis3[1], -1.0f);
    entry.m_afSquare[1] = 0.5f;
    SquareFrustum(&l, &entry);
    EXPECT_TRUE(std::isfinite(l.m_fSoftness));
    // A vertex exactly on the frustum's edge: a factor, not NaN.
    l.m_bType = eLightSquare;
    l.m_fBase = 1.0f;
    l.m_vPosition[2] = 1.0f;
    const float onEdge[3] = {-l.m_fTanX, 0.0f, 0.0f};
    const float normal[3] = {0, 0, 1};
    float dir[3];
    EXPECT_TRUE(std::isfinite(LightFactor(&l, onEdge, normal, dir)));
}

TEST(GpuLighting, PackedAxisIsQuantisedAsStored)
{
    ZMatrix identity;
    mreset(identity.m_Mat);
    identity.m_Pos[0] = identity.m_Pos[1] = identity.m_Pos[2] = 0;
    float out[3];
    const float axis[3] = {1.0f, 0.0f, 0.0f};
    PackedAxis(out, axis, &identity);
    // x: trunc(255) -> 0.99609375; y, z: trunc(127.5) = 127 -> -0.00390625; then normalised.
    const float x = 127.5f / 128.0f, r = -0.5f / 128.0f;
    const float n = std::sqrt(x * x + 2 * r * r);
    EXPECT_FLOAT_EQ(out[0], x / n);
    EXPECT_FLOAT_EQ(out[1], r / n);
    EXPECT_FLOAT_EQ(out[2], r / n);
}

}  // namespace

namespace {

TEST(GpuLighting, Dot3SquareLightFoldsItsFrustumIntoTheMatrix)
{
    // A square spot at (0, 0, 10) looking down -z (its first matrix row), second axis x.
    SLightSetSDL set{};
    set.m_lCount = 1;
    SLightSetEntrySDL& e = set.m_aLights[0];
    e.m_bType = eLightSquare;
    e.m_vPosition[2] = 10.0f;
    e.m_vAxis1[2] = -1.0f;
    e.m_vAxis3[0] = 1.0f;
    e.m_vByteColour[0] = e.m_vByteColour[1] = e.m_vByteColour[2] = 255.0f;
    e.m_fIntensity = 1.0f;
    e.m_fBase = 1.0f;
    e.m_afSquare[0] = 0.6f;
    e.m_afSquare[1] = 0.3f;
    e.m_afSquare[2] = 1.0f;
    ZMatrix identity;
    mreset(identity.m_Mat);
    identity.m_Pos[0] = identity.m_Pos[1] = identity.m_Pos[2] = 0;
    SDot3LightingSDL dot3;
    LightsDot3Setup(&set, &identity, &dot3);
    ASSERT_EQ(dot3.m_lCount, 1u);
    EXPECT_FLOAT_EQ(dot3.m_aLights[0].m_fDirectionWeight, 255.0f / 255.0f);
    SStaticLightSDL square{};
    PackedAxis(square.m_vAxis, e.m_vAxis1, &identity);
    PackedAxis(square.m_vAxis2, e.m_vAxis3, &identity);
    SquareFrustum(&square, &e);
    // Off the axis by 5 units at depth 10: a = (1 - u / tx) w, b = (1 - v / ty) w, then S(a b).
    const float normal[3] = {0, 0, 1};
    const float position[3] = {5.0f, 0.0f, 0.0f};
    float direction[3], colour[3];
    LightsDot3Vertex(&dot3, position, normal, direction, colour);
    float l[3] = {-5.0f, 0.0f, 10.0f};
    const float d = std::sqrt(125.0f);
    for (float& x : l)
        x /= d;
    const float z = -(l[0] * square.m_vAxis[0] + l[1] * square.m_vAxis[1] + l[2] * square.m_vAxis[2]);
    const float u = std::fabs(l[0] * square.m_vAxis2[0] + l[1] * square.m_vAxis2[1] + l[2] * square.m_vAxis2[2]) / z;
    const float v = std::fabs(l[0] * square.m_vAxis3[0] + l[1] * square.m_vAxis3[1] + l[2] * square.m_vAxis3[2]) / z;
    const float a = std::min(1.0f, std::max(0.0f, (1.0f - u / square.m_fTanX) * square.m_fSoftness));
    const float b = std::min(1.0f, std::max(0.0f, (1.0f - v / square.m_fTanY) * square.m_fSoftness));
    const float s = a * b * a * b * (3.0f - 2.0f * a * b);
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 1.0f);
    EXPECT_NEAR(colour[0], l[2] * s, 1e-4f);
    // Behind the light: nothing.
    const float behind[3] = {0.0f, 0.0f, 20.0f};
    LightsDot3Vertex(&dot3, behind, normal, direction, colour);
    EXPECT_EQ(colour[0], 0.0f);
}

}  // namespace
