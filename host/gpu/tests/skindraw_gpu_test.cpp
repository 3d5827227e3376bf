// Skinned meshes drawn on Mesa's software Vulkan and read back, against numpy's skinning and
// lighting of the same rest vertices, bones and lights (tests/fixtures/skin_oracle.py): a
// two-bone strip bends where the bones put it (within 2 pixels), and the bonepixel program
// lights a sphere's normals as its three bone lights predict (within 3/255).
#include "engine/foundation/zmathmatrix.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/tests/gputestsupport.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace skindrawgputest {

using kvntest::SPicture;

// Rows x, y, z and the translation; stored as the engine keeps them (x row last).
struct SBoneRows {
    float rows[4][3];
    // Fills exactly twelve floats, so in a palette the next bone starts at out + 12. The rows go
    // out in the order z, y, x, translation: rows[2] lands at 0-2 and rows[0] at 6-8.
    void Store(float* out) const
    {
        std::memcpy(out + 0, rows[2], 12);
        std::memcpy(out + 3, rows[1], 12);
        std::memcpy(out + 6, rows[0], 12);
        std::memcpy(out + 9, rows[3], 12);
    }
};

std::string Floats(const float* v, int n)
{
    std::ostringstream s;
    // Nine significant digits are enough to bring any float back bit for bit, so numpy works on
    // the same numbers as the draw.
    s.precision(9);
    s << "[";
    for (int i = 0; i < n; ++i)
        s << (i ? "," : "") << v[i];
    return s.str() + "]";
}

// Owns the vertices, indices and mesh that a draw points into. A test fills the two vectors, calls
// Prepare, sets bones and lighting, emits, reads the frame back and hands it to Oracle.
class SkinDrawGpu : public kvntest::GpuDrawTest {
protected:
    // Wipes the whole draw, so bones, lighting and uniforms have to be set after this call. The
    // bone pointer is left null and both lights and flags are zero until then.
    void Prepare(SBoneDrawSDL* draw, uint8_t program)
    {
        std::memset(draw, 0, sizeof *draw);
        m_Mesh = SSkinMeshSDL{};
        m_Mesh.m_bState = kSkinMeshReady;
        m_Mesh.m_lVertexCount = uint32_t(m_Vertices.size());
        m_Mesh.m_lIndexCount = uint32_t(m_Indices.size());
        // The mesh borrows the vectors' storage and their sizes as they are now; a push_back after
        // Prepare could move the data and leave these pointers dangling.
        m_Mesh.m_pVertices = m_Vertices.data();
        m_Mesh.m_pIndices = m_Indices.data();
        draw->m_pSkinMesh = &m_Mesh;
        DrawStateOpaque(&draw->m_State);
        draw->m_State.program = program;
        draw->m_lSampler = 2;
    }
    // Passes the input and the raw picture to the Python script through a temporary directory and
    // returns what the script printed. Callers look for "ok" at the start and show the whole text
    // on failure.
    std::string Oracle(const char* mode, const std::string& input, const SPicture& picture)
    {
        kvntest::TempDir dir;
        kvntest::WriteFile(dir / "input.json", input);
        // The length is given explicitly because the pixel bytes contain zeros, at which a plain C
        // string would end.
        kvntest::WriteFile(dir / "picture.raw",
                           std::string(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size()));
        const kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("skin_oracle.py"), mode, dir / "input.json", dir / "picture.raw"});
        // An ASSERT cannot be used here, as it returns without a value and this function returns a
        // string. After a failed run the caller still gets the output and fails its own "ok"
        // check.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    std::vector<SPrimDecodeVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    SSkinMeshSDL m_Mesh{};
};

TEST_F(SkinDrawGpu, TwoBoneStripBendsWhereNumpyPutsIt)
{
    // A ribbon 40 wide and 240 long upwards from its root; rows below the joint (y = -120) follow
    // bone 0, rows above it bone 1, the three rows round the joint blend the two.
    const int rows = 13;
    for (int r = 0; r < rows; ++r) {
        const float y = -20.0f * float(r);
        // Rows are 20 apart, so y = -100 gives 0, y = -120 gives 0.5 and y = -140 gives 1; the
        // clamp holds every other row to one bone.
        const float t = std::clamp((-y - 100.0f) / 40.0f, 0.0f, 1.0f);
        const uint8_t w1 = uint8_t(std::lround(t * 255.0f));
        for (float x : {-20.0f, 20.0f}) {
            SPrimDecodeVertex v{};
            v.m_vPosition[0] = x;
            v.m_vPosition[1] = y;
            v.m_vNormal[2] = 1.0f;
            v.m_aBones[0] = 0;
            v.m_aBones[1] = 1;
            // Taken as the remainder so that the two weights always add up to 255. At the joint
            // 0.5 x 255 = 127.5 rounds to 128, which leaves 127 for bone 0.
            v.m_aWeights[0] = uint8_t(255 - w1);
            v.m_aWeights[1] = w1;
            m_Vertices.push_back(v);
        }
        if (r > 0) {
            // Each row adds a left vertex 2r and a right vertex 2r + 1, and a is the left one of
            // the row before. Row 1 gives the triangles 0, 1, 2 and 1, 3, 2; row 0 has no row
            // before it and adds none.
            const uint16_t a = uint16_t(2 * r - 2);
            m_Indices.insert(m_Indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1),
                                               uint16_t(a + 3), uint16_t(a + 2)});
        }
    }
    // Bone 0 puts the root at (200, 420); bone 1 turns 50 degrees about z round the joint.
    const float c = std::cos(50.0f * 3.14159265f / 180.0f), s = std::sin(50.0f * 3.14159265f / 180.0f);
    // Where bone 0 takes the rest joint (0, -120). Bone 1 must take it to the same place or the
    // ribbon would tear: its translation comes to about (108.1, 377.1), and adding -120 x row1 =
    // (91.9, -77.1) gives (200, 300) again.
    const float jx = 200.0f, jy = 420.0f - 120.0f;
    const SBoneRows b0 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {200, 420, 0}}};
    // p' = p.x row0 + p.y row1 + t, the joint (0, -120) staying at (jx, jy).
    const SBoneRows b1 = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {jx - (-120.0f) * (-s), jy - (-120.0f) * c, 0}}};
    float bones[24];
    b0.Store(bones);
    b1.Store(bones + 12);

    SBoneDrawSDL draw;
    Prepare(&draw, 0);
    draw.m_pBones = bones;
    draw.m_lBoneCount = 2;
    // The directional lights are still zero from Prepare, so the ribbon gets one flat colour from
    // the ambient, well above the threshold of 100 tested at the end.
    draw.m_Lighting.m_vAmbient[0] = draw.m_Lighting.m_vAmbient[1] = draw.m_Lighting.m_vAmbient[2] = 200.0f;
    draw.m_Lighting.m_bAlpha = 128;
    draw.m_lUniform = Uniforms();
    // Neither pixel lighting nor a projection copy is asked for, so there is no vertex run to
    // report. A full list returns the same value, which is why the picture has to prove that
    // something was drawn.
    ASSERT_EQ(EmitSkinnedMesh(&s_DrawList, &draw), kSkinNoVertexRun);
    const SPicture picture = Frame();

    std::ostringstream input;
    input << "{\"positions\":[";
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        input << (i ? "," : "") << Floats(m_Vertices[i].m_vPosition, 3);
    input << "],\"indices\":[";
    // The int casts matter: a uint8_t would be streamed as a character and break the JSON. The
    // last two of the four influences are written as zeros, just as the vertices hold them.
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        input << (i ? "," : "") << "[" << int(m_Vertices[i].m_aBones[0]) << "," << int(m_Vertices[i].m_aBones[1])
             << ",0,0]";
    input << "],\"weights\":[";
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        input << (i ? "," : "") << "[" << int(m_Vertices[i].m_aWeights[0]) << "," << int(m_Vertices[i].m_aWeights[1])
             << ",0,0]";
    // The script gets the rows in x, y, z, translation order, not in the order Store writes, so a
    // mistake in the stored layout cannot cancel itself out on both sides.
    input << "],\"bones\":[" << Floats(&b0.rows[0][0], 12) << "," << Floats(&b1.rows[0][0], 12) << "],\"triangles\":[";
    for (size_t i = 0; i < m_Indices.size(); ++i)
        input << (i ? "," : "") << m_Indices[i];
    input << "],\"tip\":" << (m_Vertices.size() - 1) << "}";
    const std::string out = Oracle("bend", input.str(), picture);
    EXPECT_EQ(out.substr(0, 2), "ok") << out;
    // The upper half left where the unbent ribbon would be; the tip is drawn off to the right.
    EXPECT_EQ(picture.At(200, 200)[0], 0);
    // This point is (80, -64) from the joint: about 102 of the upper half's 120 units along the
    // bent ribbon and 2 off its centre line, hence well inside it.
    EXPECT_GT(picture.At(280, 236)[0], 100);
}

TEST_F(SkinDrawGpu, BonePixelLightsASphereAsItsThreeLightsPredict)
{
    SSettingsSDL* settings = Settings();
    settings->m_bPixelLighting = true;
    // A grid of the front of a unit sphere seen along z, radius 150 pixels round (256, 224);
    // every vertex on a pixel centre, its normal the sphere's.
    const int n = 21;
    std::vector<std::pair<int, int>> pixels;
    std::vector<float> normals;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // With n = 21 the steps are 0.07, from -0.7 to 0.7. At the corners u² + v² = 0.98, so
            // the square root for z below stays real.
            const float u = -0.7f + 1.4f * float(i) / float(n - 1), v = -0.7f + 1.4f * float(j) / float(n - 1);
            // The steps are 10.5 pixels wide and have to be rounded, while the normal keeps the
            // unrounded u and v. With a vertex exactly on the pixel centre, the normal
            // interpolated there is that vertex's own and needs no blending in the prediction.
            const int px = 256 + int(std::lround(u * 150.0f)), py = 224 + int(std::lround(v * 150.0f));
            SPrimDecodeVertex vertex{};
            // Positions are relative to the bone's translation (256, 224), which puts the vertex
            // back at px + 0.5, py + 0.5 on the screen.
            vertex.m_vPosition[0] = float(px) + 0.5f - 256.0f;
            vertex.m_vPosition[1] = float(py) + 0.5f - 224.0f;
            vertex.m_vNormal[0] = u;
            vertex.m_vNormal[1] = v;
            vertex.m_vNormal[2] = std::sqrt(1.0f - u * u - v * v);
            vertex.m_aWeights[0] = 255;
            m_Vertices.push_back(vertex);
            // Centres on the right and bottom edges belong to no triangle (the fill rule).
            if (i < n - 1 && j < n - 1) {
                // Pixels and normals grow in step, one pair to three floats; 400 of the 441
                // vertices are compared.
                pixels.emplace_back(px, py);
                normals.insert(normals.end(), vertex.m_vNormal, vertex.m_vNormal + 3);
            }
            if (i > 0 && j > 0) {
                // Corners of the square that ends at this vertex: for i = j = 1 they are a = 0, b
                // = 1, d = 21, e = 22, giving the triangles 0, 1, 21 and 1, 22, 21.
                const uint16_t a = uint16_t((j - 1) * n + i - 1), b = uint16_t(a + 1), d = uint16_t(a + n),
                               e = uint16_t(a + n + 1);
                m_Indices.insert(m_Indices.end(), {a, b, d, b, e, d});
            }
        }
    const SBoneRows bone = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {256, 224, 0}}};
    float bones[12];
    bone.Store(bones);
    SLightInfo info{};
    // All three are unit vectors. The second has a negative dot product with part of the grid, for
    // example -0.56 at u = -0.7, v = 0, so normals turned away from a light are covered too.
    const float directions[3][3] = {{0.0f, 0.0f, 1.0f}, {0.8f, -0.6f, 0.0f}, {-0.6f, 0.0f, 0.8f}};
    const float colours[3][3] = {{90, 60, 30}, {120, 20, 200}, {10, 150, 40}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            info.m_aLights[i].m_vDirection[k] = directions[i][k];
            info.m_aLights[i].m_vColour[k] = colours[i][k];
        }
    info.m_vAmbient[0] = 20;
    info.m_vAmbient[1] = 30;
    info.m_vAmbient[2] = 10;
    info.m_fAlpha = 128;
    // Red is the lowest byte: red and green scale by 127/128, blue by 126/128. The script gets the
    // same packed value.
    const uint32_t material = 0xfefcfefeu;
    ZMatrix model{};
    mreset(model.m_Mat);

    SBoneDrawSDL draw;
    Prepare(&draw, 0);
    draw.m_pBones = bones;
    draw.m_lBoneCount = 1;
    BoneLighting(&draw.m_Lighting, &info, &model, material);
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    DrawPixelToClip(vertexBlock.ObjectToClip, 512.0f, 448.0f);
    draw.m_Uniforms = vertexBlock;
    draw.m_lUniform = DrawListAddUniforms(&s_DrawList, &draw.m_Uniforms, &draw.m_Fragment);
    // Lighting, uniforms and the setting are in place before this call, which may turn the draw
    // into a pixel-lit one and change its program.
    BoneUsePixelLighting(&draw, &s_DrawList);
    // Without the switch the frame would be lit per vertex and the comparison would say nothing
    // about the bonepixel program, so the test stops here.
    ASSERT_EQ(draw.m_bPixelLit, 1);
    ASSERT_EQ(draw.m_State.program, uint8_t(ShaderIndexSDL("bonepixel")));
    EXPECT_EQ(EmitSkinnedMesh(&s_DrawList, &draw), s_DrawList.m_pCalls[s_DrawList.m_lCallCount - 1].m_lFirstVertex);
    const SPicture picture = Frame();

    std::ostringstream input;
    input << "{\"normals\":[";
    for (size_t i = 0; i < pixels.size(); ++i)
        input << (i ? "," : "") << Floats(&normals[i * 3], 3);
    input << "],\"pixels\":[";
    for (size_t i = 0; i < pixels.size(); ++i)
        input << (i ? "," : "") << "[" << pixels[i].first << "," << pixels[i].second << "]";
    input << "],\"directions\":[" << Floats(directions[0], 3) << "," << Floats(directions[1], 3) << ","
         << Floats(directions[2], 3) << "],\"colours\":[" << Floats(colours[0], 3) << "," << Floats(colours[1], 3)
         << "," << Floats(colours[2], 3) << "],\"ambient\":" << Floats(info.m_vAmbient, 3)
         << ",\"material\":" << material << "}";
    const std::string out = Oracle("pixel", input.str(), picture);
    EXPECT_EQ(out.substr(0, 2), "ok") << out;
}

// Only the decision is tested: nothing is emitted or drawn, so three zeroed vertices are enough.
TEST_F(SkinDrawGpu, PixelLightingStaysOffWithoutTheSettingOrWithARigidBone)
{
    m_Vertices.resize(3);
    m_Indices = {0, 1, 2};
    SBoneDrawSDL draw;
    Prepare(&draw, 0);
    draw.m_lUniform = Uniforms();
    Settings()->m_bPixelLighting = false;
    BoneUsePixelLighting(&draw, &s_DrawList);
    EXPECT_EQ(draw.m_bPixelLit, 0);
    Settings()->m_bPixelLighting = true;
    // The setting is on by now, so the rigid bone alone must keep the draw at per-vertex lighting
    // and its program at 0.
    draw.m_pRigid = &IDENTITY_BONE;
    BoneUsePixelLighting(&draw, &s_DrawList);
    EXPECT_EQ(draw.m_bPixelLit, 0);
    EXPECT_EQ(draw.m_State.program, 0);
}

}  // namespace skindrawgputest
