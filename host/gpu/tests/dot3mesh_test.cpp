// The vertex terms of normal-mapped drawing: tangent-space bytes, the unlit vertex, the light
// colour boost with a normal map, and the rigid inverse that moves the eye into object space.
#include "host/gpu/dot3mesh.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/render/dot3light.h"
#include "host/gpu/gpulighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
namespace dot3meshtest {

// Builds single vertices by hand and checks the bytes that the tangent-space and lighting
// functions write for them. Vertex zeroes the whole record first, so a vertex sits at the origin
// until a test moves it, and fields not set here are zero. The lighting tests wrap that vertex in
// a one-vertex mesh and run LightVertices with and without a normal map. The last test needs no
// vertex and checks the matrix helpers by a round trip.
SPrimDecodeVertex Vertex(const float normal[3], const float tangent[3], const float tangent2[3])
{
    SPrimDecodeVertex v;
    std::memset(&v, 0, sizeof v);
    std::memcpy(v.m_vNormal, normal, sizeof v.m_vNormal);
    std::memcpy(v.m_vTangent, tangent, sizeof v.m_vTangent);
    std::memcpy(v.m_vTangent2, tangent2, sizeof v.m_vTangent2);
    const uint8_t colour[4] = {128, 64, 32, 77};
    std::memcpy(v.m_aColor, colour, 4);
    return v;
}

// The mesh borrows the pointer, so the vertex must outlive it.
SDot3MeshSDL OneVertex(SPrimDecodeVertex* v)
{
    SDot3MeshSDL mesh{};
    mesh.m_pVertices = v;
    mesh.m_lVertexCount = 1;
    mesh.m_bDecoded = 1;
    return mesh;
}

TEST(Dot3Vertices, TangentBytesOfVectorsAlongAndAgainstTheFrame)
{
    // The lengths 2 and 0.5 show whether the axes get normalised: with b used as it stands, (0, 1,
    // 0) would give (0.5 / 2 + 0.5) x 255 + 0.5 = 191 instead of 255.
    const float n[3] = {0, 0, 1}, t[3] = {2, 0, 0}, b[3] = {0, 0.5f, 0};   // unnormalised axes
    const SPrimDecodeVertex v = Vertex(n, t, b);
    struct {
        float vector[3];
        uint8_t bytes[3];
    } cases[] = {
        {{1, 0, 0}, {255, 128, 128}},
        {{-1, 0, 0}, {0, 128, 128}},
        {{0, 1, 0}, {128, 255, 128}},
        {{0, 0, -1}, {128, 128, 0}},
        {{0.6f, 0, 0.8f}, {204, 128, 230}},   // (0.6 / 2 + 0.5) x 255 + 0.5 = 204.5
        {{std::nanf(""), 0, 0}, {0, 0, 0}},    // from a damaged record: no number, no byte
    };
    for (const auto& c : cases) {
        uint8_t out[4];
        TangentVector(&v, c.vector, out);
        // A component of 0 becomes 0.5 x 255 + 0.5 = 128, while 1 and -1 reach the ends, 255 and
        // 0. The NaN case expects 0 in all three bytes, since NaN times 0 is still NaN and spreads
        // to every dot product.
        EXPECT_EQ(out[0], c.bytes[0]) << c.vector[0] << " " << c.vector[2];
        EXPECT_EQ(out[1], c.bytes[1]);
        EXPECT_EQ(out[2], c.bytes[2]);
        EXPECT_EQ(out[3], 255);
    }
}

TEST(Dot3Vertices, AVertexLitByNothingTakesItsNormalAndFullColour)
{
    const float n[3] = {0, 0, 1}, t[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    SPrimDecodeVertex v = Vertex(n, t, b);
    // Still on the z axis below the eye at 100, so the direction to the eye equals the normal.
    v.m_vPosition[2] = 5.0f;
    SDot3MeshSDL mesh = OneVertex(&v);
    SDot3LightingSDL none;
    std::memset(&none, 0, sizeof none);
    const float eye[3] = {0, 0, 100};
    // With no light there is nothing to boost, so both modes must give the same bytes. The colour
    // comes through unchanged, its fourth byte 77 included.
    for (bool normalMap : {false, true}) {
        SDot3VertexSDL out;
        LightVertices(&mesh, &none, eye, normalMap, &out);
        const uint8_t light[4] = {128, 128, 255, 255}, level[4] = {128, 128, 128, 128}, lit[4] = {128, 64, 32, 77};
        EXPECT_EQ(std::memcmp(out.m_aLight, light, 4), 0) << normalMap;
        EXPECT_EQ(std::memcmp(out.m_aLevel, level, 4), 0) << normalMap;
        EXPECT_EQ(std::memcmp(out.m_aLit, lit, 4), 0) << normalMap;
        EXPECT_EQ(std::memcmp(out.m_aHalf, light, 4), 0) << "eye straight above: the half vector is the normal";
    }
}

TEST(Dot3Vertices, ANormalMapBoostsALightAtAnAngleUpToAPeakOfTwo)
{
    // A point light 45 degrees off the normal: with a normal map the colour grows by
    // min(1 / cos, 1.3) = 1.3, but a bright light only until its peak channel reaches 2.
    const float n[3] = {0, 0, 1}, t[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    SPrimDecodeVertex v = Vertex(n, t, b);
    std::memset(v.m_aColor, 64, 3);
    SDot3MeshSDL mesh = OneVertex(&v);
    SDot3LightingSDL lighting;
    std::memset(&lighting, 0, sizeof lighting);
    lighting.m_lCount = 1;
    SDot3Light& l = lighting.m_aLights[0];
    l.m_lType = SDot3Light::ePoint;
    // Seen from the vertex at the origin, the light lies along (1, 0, 1): the cosine is 0.707 and
    // 1 / cos is 1.414, which the 1.3 limit cuts.
    l.m_Pos[0] = 10.0f;
    l.m_Pos[2] = 10.0f;
    l.m_fAttenuationOffset = 1.0f;
    const float eye[3] = {0, 0, 100};
    for (const float bright : {0.5f, 3.0f}) {
        l.m_Color[0] = l.m_Color[1] = l.m_Color[2] = bright;
        l.m_fDirectionWeight = bright;
        float direction[3], colour[3];
        // Supplies the light before any boost, from which the expected bytes below are worked out.
        LightsDot3Vertex(&lighting, v.m_vPosition, v.m_vNormal, direction, colour);
        const float c = std::fmin(colour[0], 2.0f);
        // The light has no y part, so x and z alone give the length.
        const float h = direction[2] / std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
        ASSERT_NEAR(h, std::sqrt(0.5f), 1e-5f) << "the light 45 degrees off";
        // A colour already at 2 gives a factor of 1, so the normal map adds nothing to it.
        const float s = std::fmin(2.0f / c, 1.3f);
        SDot3VertexSDL plain, mapped;
        LightVertices(&mesh, &lighting, eye, false, &plain);
        LightVertices(&mesh, &lighting, eye, true, &mapped);
        // Rounding to a whole byte moves the value by up to 0.5, hence the tolerance.
        EXPECT_NEAR(plain.m_aLit[0], c * 64.0f, 0.51f) << bright;
        EXPECT_NEAR(mapped.m_aLit[0], c * s * 64.0f, 0.51f) << bright;
        if (bright > 1.0f)
            EXPECT_EQ(mapped.m_aLit[0], 128) << "the peak of 2 reached: 2 x 64";
        else
            EXPECT_NEAR(mapped.m_aLit[0], plain.m_aLit[0] * 1.3f, 1.0f);
        // The light direction in the tangent frame: 45 degrees towards +x.
        EXPECT_EQ(mapped.m_aLight[0], uint8_t((std::sqrt(0.5f) * 0.5f + 0.5f) * 255.0f + 0.5f));
        EXPECT_EQ(mapped.m_aLight[1], 128);
    }
}

TEST(Dot3Vertices, TheRigidInverseTakesAWorldPointBackIntoObjectSpace)
{
    ZMatrix m;
    mrotaxis(30.0f, 0.0f, 1.0f, 0.0f, m.m_Mat);
    // The position is filled in by hand because mrotaxis is handed just the 3x3 part.
    m.m_Pos[0] = 5.0f;
    m.m_Pos[1] = -2.0f;
    m.m_Pos[2] = 7.0f;
    ZMatrix inverse;
    InvertRigid(&inverse, &m);
    // Three different components, so swapped axes or a lost sign would show.
    const float p[3] = {1.5f, 2.5f, -3.0f};
    float world[3], back[3];
    TransformPoint(world, p, &m);
    TransformPoint(back, world, &inverse);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[k], p[k], 1e-5f) << k;
}

}  // namespace dot3meshtest
}  // namespace
