// The immediate 3-D batches: colour and alpha bytes, full batches dropping primitives, the box's
// shading, the cone's heading and outline, the avatars' box counts, and every shape's vertices
// against the Python transcription in tests/fixtures/draw3d_oracle.py.
#include "host/mods/draw/draw3d.h"

#include "host/modjson.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The batches are global to the drawing code, so they are emptied before and after each test;
// otherwise counts and vertex indices would depend on which test ran before.
class Draw3D : public ::testing::Test {
protected:
    void SetUp() override { ModDraw3DClear(); }
    void TearDown() override { ModDraw3DClear(); }
};

// The index is flat over the batch: corner c of triangle t is t * 3 + c, and end c of line n is n
// * 2 + c. ModDraw3DCount counts primitives, not vertices. The reference points into the batch
// itself.
const SMod3DVert& At(EMod3DBatch batch, uint32_t vertex)
{
    return ModDraw3DVertices(batch)[vertex];
}

TEST_F(Draw3D, ColoursAreHalvedAndAlphaClampedTo128)
{
    struct SRow {
        uint32_t colour;
        float alpha;
        uint8_t r, g, b, a;
    };
    // Channels are halved and cut off: 0xFF gives 127, 0x01 gives 0 and 0x80 gives 64. Alpha is
    // clamped to 0..1, then scaled by 128 and cut off, so 0.999 gives 127.87 and then 127. NaN
    // ends as 0. The last row shows that bits above the 24 colour bits are ignored.
    const SRow rows[] = {
        {0xFFFFFF, 1.0f, 127, 127, 127, 128},
        {0x010101, 1.0f, 0, 0, 0, 128},
        {0x804020, 0.5f, 64, 32, 16, 64},
        {0xFFFFFF, -1.0f, 127, 127, 127, 0},
        {0xFFFFFF, 2.0f, 127, 127, 127, 128},
        {0xFFFFFF, std::numeric_limits<float>::quiet_NaN(), 127, 127, 127, 0},
        {0xFF000000u | 0x0000FE, 0.999f, 0, 0, 127, 127},
    };
    for (const SRow& row : rows) {
        ModDraw3DClear();
        ModDraw3DLine(0, 0, 0, 1, 1, 1, row.colour, row.alpha, false);
        ASSERT_EQ(ModDraw3DCount(eMod3DLinesDepth), 1u);
        for (uint32_t v = 0; v < 2; ++v) {
            const SMod3DVert& p = At(eMod3DLinesDepth, v);
            EXPECT_EQ(p.r, row.r) << std::hex << row.colour;
            EXPECT_EQ(p.g, row.g);
            EXPECT_EQ(p.b, row.b);
            EXPECT_EQ(p.a, row.a) << row.alpha;
        }
    }
}

TEST_F(Draw3D, AFullBatchDropsWhatComesWhileTheOthersStillTakeTheirs)
{
    // Line i stands at x = i, which lets the vertices tell which line was stored last.
    for (int i = 0; i < 2049; ++i)
        ModDraw3DLine(float(i), 0, 0, float(i), 1, 0, 0xFFFFFF, 1, false);
    EXPECT_EQ(ModDraw3DCount(eMod3DLinesDepth), 2048u);
    EXPECT_EQ(At(eMod3DLinesDepth, 4095).x, 2047.0f) << "the 2049th line is dropped, not written over the last";
    // Same shape, other batch: the x-ray lines have their own room and are not affected by the
    // full depth batch.
    ModDraw3DLine(5, 0, 0, 6, 0, 0, 0xFFFFFF, 1, true);
    EXPECT_EQ(ModDraw3DCount(eMod3DLinesXray), 1u);
    // Every shape is a multiple of 12 triangles and the batch holds 4096, so a batch has 4 left
    // at the least: a sphere then stores its first four triangles and drops the other 140.
    ModDraw3DSphere(0, 100, 0, 10, 0x00FF00, 1, true);
    // Copies of a sphere's first four triangles from a batch with plenty of room, to compare with
    // the sphere that is cut short below.
    SMod3DVert first[12];
    for (uint32_t i = 0; i < 12; ++i)
        first[i] = At(eMod3DTrianglesXray, i);
    // 341 boxes of 12 triangles make 4092, which leaves exactly four places.
    for (int i = 0; i < 341; ++i)
        ModDraw3DBox(0, 0, 0, 1, 1, 1, 0xFFFFFF, 1, false);
    ASSERT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 4092u);
    ModDraw3DSphere(0, 100, 0, 10, 0x00FF00, 1, false);
    ASSERT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 4096u);
    for (uint32_t i = 0; i < 12; ++i) {
        // The sphere's part starts right after the boxes, at vertex 4092 * 3 = 12276.
        const SMod3DVert& v = At(eMod3DTrianglesDepth, 4092 * 3 + i);
        EXPECT_EQ(v.x, first[i].x);
        EXPECT_EQ(v.y, first[i].y);
        // The sphere's green 0xFF, halved.
        EXPECT_EQ(v.g, 127);
    }
    // With no place left, the whole box is dropped.
    ModDraw3DBox(0, 0, 0, 1, 1, 1, 0xFFFFFF, 1, false);
    EXPECT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 4096u);
    // Vertex 12285 is the first corner of the last triangle in the batch.
    EXPECT_EQ(At(eMod3DTrianglesDepth, 4095 * 3).g, 127) << "nothing written over the sphere's";
    ModDraw3DClear();
    // One clear empties the four batches together.
    for (EMod3DBatch b : {eMod3DTrianglesDepth, eMod3DLinesDepth, eMod3DTrianglesXray, eMod3DLinesXray})
        EXPECT_EQ(ModDraw3DCount(b), 0u);
}

TEST_F(Draw3D, ABoxIsShadedPerFace)
{
    // Centre (10, 20, 30) and half sizes (1, 2, 3), so the box reaches from 18 to 22 in y. Each
    // channel 0x80 is halved to 64 before the shading.
    ModDraw3DBox(10, 20, 30, 1, 2, 3, 0x808080, 1, true);
    ASSERT_EQ(ModDraw3DCount(eMod3DTrianglesXray), 12u);
    // The products are cut off, not rounded: 64 x 0.85 is 54.4 and gives 54, 64 x 0.55 is 35.2 and
    // gives 35.
    const uint8_t shades[6] = {46, 54, 46, 54, 64, 35};   // 64 x 0.72, 0.85, 0.72, 0.85, 1, 0.55
    // A face is two triangles in a row, so t / 2 is the face, and its six corners share one shade.
    for (uint32_t t = 0; t < 12; ++t)
        for (uint32_t v = 0; v < 3; ++v)
            EXPECT_EQ(At(eMod3DTrianglesXray, t * 3 + v).r, shades[t / 2]) << t;
    // The top (triangles 9 and 10) at cy + hy, the bottom at cy - hy.
    EXPECT_EQ(At(eMod3DTrianglesXray, 8 * 3).y, 22.0f);
    // Triangle 10, counted from 0, is the first of the sixth face, the one with the darkest shade.
    EXPECT_EQ(At(eMod3DTrianglesXray, 10 * 3).y, 18.0f);
}

TEST_F(Draw3D, ConesHeadAlongTheirDirectionAndLiftTheirOutline)
{
    // A direction without a horizontal part has no heading of its own, so it falls back to 0. The
    // height still follows dy: the far edge lies at 10 + 1 x 100 = 110, while the horizontal reach
    // stays the full 100.
    ModDraw3DCone(0, 10, 0, 0, 1, 0, 100, 30, 0xFFFFFF, 1, false);   // straight up: heading 0, along +x
    ASSERT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 12u);
    ASSERT_EQ(ModDraw3DCount(eMod3DLinesDepth), 14u);
    // Triangle 6 spans edge points 5 and 6; point 6 lies on the heading.
    const SMod3DVert& middle = At(eMod3DTrianglesDepth, 5 * 3 + 2);
    // Vertex 17 is the third corner of triangle 5, counted from 0. The twelve triangles share 13
    // edge points, 0 to 12, so point 6 is the middle one. The tolerance allows for rounding in the
    // sine and cosine.
    EXPECT_NEAR(middle.x, 100.0f, 1e-3);
    EXPECT_NEAR(middle.z, 0.0f, 1e-3);
    EXPECT_EQ(middle.y, 110.0f);
    // 0.45 x 128 is 57.6, cut off to 57.
    EXPECT_EQ(middle.a, 57) << "fill alpha 0.45";
    EXPECT_EQ(At(eMod3DLinesDepth, 0).a, 128) << "outline alpha min(1.4, 1)";
    // Emptied so that the second cone's vertices start at index 0 again.
    ModDraw3DClear();
    ModDraw3DCone(5, 10, 5, 0, 0, 1, 50, 20, 0xFFFFFF, 1, false);   // dy 0: flat at the apex height
    for (uint32_t i = 0; i < 12 * 3; ++i)
        EXPECT_EQ(At(eMod3DTrianglesDepth, i).y, 10.0f);
    // The outline's 14 lines have 28 ends, each 1 above the fill: 10 becomes 11.
    for (uint32_t i = 0; i < 14 * 2; ++i)
        EXPECT_EQ(At(eMod3DLinesDepth, i).y, 11.0f);
    EXPECT_EQ(At(eMod3DLinesDepth, 0).x, 5.0f) << "the first side line starts over the apex";
}

// Legs, torso, shirt front, tie, left arm and head, with the raised arm and the pistol when
// armed and the hanging right arm when not: nine boxes and eight.
TEST_F(Draw3D, AvatarsAreNineBoxesArmedAndEightUnarmed)
{
    ModDraw3DAvatar(0, 0, 0, 0, 0, 0x1C1E24, 0xC81822, true);
    // Nine boxes of 12 triangles.
    EXPECT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 108u);
    ModDraw3DClear();
    ModDraw3DAvatar(0, 0, 0, 1.0f, 2.0f, 0x1C1E24, 0xC81822, false);
    // Eight boxes of 12 triangles.
    EXPECT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 96u);
    // An avatar's boxes go to the depth-tested batch and leave the x-ray batch empty.
    EXPECT_EQ(ModDraw3DCount(eMod3DTrianglesXray), 0u);
    // 0.92 x 128 is 117.76, cut off to 117.
    EXPECT_EQ(At(eMod3DTrianglesDepth, 0).a, 117) << "alpha 0.92";
}

// Every shape's vertices, call by call, as the Python transcription writes them.
TEST_F(Draw3D, ShapesMatchThePythonTranscription)
{
    // This list and the C++ calls below must stay equal in order and values, because primitives
    // are compared by position within their batch. Colours are decimal as JSON has no hexadecimal:
    // 16711935 is 0xFF00FF. NaN is not standard JSON, but Python's json module reads it.
    const std::string calls = R"([
        ["line", 1, 2, 3, -4, 5.5, 6, 16711935, 0.75, false],
        ["box", 10, 20, 30, 5, 6, 7, 3723519, 0.75, true],
        ["solidbox", -5, 0, 8, 3, 4, 5, 0.7, 8421504, 1.0, false],
        ["sphere", 1, 2, 3, 12, 16755232, 0.85, false],
        ["circle", 4, 5, 6, 30, 3723519, 0.9, true],
        ["cone", 0, 10, 0, 1, 0.25, 2, 200, 35, 3727472, 0.55, false],
        ["cone", 3, 4, 5, 0, 0, 0, 40, 24, 16711680, 0.22, true],
        ["cone", 0, 0, 0, 1, 0, 0, 10, 30, 16777215, NaN, false],
        ["avatar", 100, 0, -50, 0.6, 1.3, 1842724, 13113378, true],
        ["avatar", -100, 5, 50, -2.0, 0.4, 1842724, 13113378, false]])";
    ModDraw3DLine(1, 2, 3, -4, 5.5f, 6, 16711935, 0.75f, false);
    ModDraw3DBox(10, 20, 30, 5, 6, 7, 3723519, 0.75f, true);
    PushSolidBox3D(-5, 0, 8, 3, 4, 5, 0.7f, 8421504, 1.0f, false);
    ModDraw3DSphere(1, 2, 3, 12, 16755232, 0.85f, false);
    ModDraw3DCircle(4, 5, 6, 30, 3723519, 0.9f, true);
    ModDraw3DCone(0, 10, 0, 1, 0.25f, 2, 200, 35, 3727472, 0.55f, false);
    ModDraw3DCone(3, 4, 5, 0, 0, 0, 40, 24, 16711680, 0.22f, true);
    // A NaN alpha still has to produce the whole shape; only its alpha bytes are affected.
    ModDraw3DCone(0, 0, 0, 1, 0, 0, 10, 30, 16777215, std::numeric_limits<float>::quiet_NaN(), false);
    ModDraw3DAvatar(100, 0, -50, 0.6f, 1.3f, 1842724, 13113378, true);
    ModDraw3DAvatar(-100, 5, 50, -2.0f, 0.4f, 1842724, 13113378, false);

    kvntest::SProcessOptions options;
    options.input = calls;
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("draw3d_oracle.py")}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SModJson* oracle = ModJsonParse(r.out.data(), r.out.size());
    ASSERT_NE(oracle, nullptr);
    // Pairs the name of each list in the script's output with the batch it describes.
    const struct {
        const char* name;
        EMod3DBatch batch;
    } batches[] = {{"tris_depth", eMod3DTrianglesDepth},
                   {"lines_depth", eMod3DLinesDepth},
                   {"tris_xray", eMod3DTrianglesXray},
                   {"lines_xray", eMod3DLinesXray}};
    for (const auto& b : batches) {
        const SModJson* prims = ModJsonGet(oracle, b.name);
        ASSERT_NE(prims, nullptr);
        // Asserted before the walk, so the loop does not read past the primitives this batch
        // holds.
        ASSERT_EQ(ModDraw3DCount(b.batch), prims->m_uCount) << b.name;
        // Runs on across primitives, since the batch is flat while the script groups its vertices
        // by primitive: three for a triangle, two for a line.
        uint32_t vertex = 0;
        for (uint32_t p = 0; p < prims->m_uCount; ++p) {
            const SModJson* corners = prims->m_ppItems[p];
            for (uint32_t c = 0; c < corners->m_uCount; ++c, ++vertex) {
                const SModJson* e = corners->m_ppItems[c];
                const SMod3DVert& v = At(b.batch, vertex);
                const float xyz[3] = {v.x, v.y, v.z};
                // Positions get a small tolerance because Python works in double and the batches
                // hold floats.
                for (uint32_t k = 0; k < 3; ++k)
                    EXPECT_NEAR(xyz[k], e->m_ppItems[k]->m_dNumber, 2e-3) << b.name << " " << p << "." << c;
                const uint8_t bytes[4] = {v.r, v.g, v.b, v.a};
                // Colour and alpha sit at places 3 to 6 of a vertex, after x, y and z, and must
                // match exactly.
                for (uint32_t k = 0; k < 4; ++k)
                    EXPECT_EQ(bytes[k], e->m_ppItems[3 + k]->m_dNumber) << b.name << " " << p << "." << c;
            }
        }
    }
    // The corner and vertex nodes used in the loops belong to this tree, so it is freed last.
    ModJsonFree(oracle);
}

}  // namespace
