#include "engine/foundation/clothkernel.h"
#include "engine/foundation/scratchpad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const float* Normals() { return reinterpret_cast<const float*>(g_Scratchpad + kScratchpadClothNormals); }

TEST(FoundationClothKernel, VerletStep)
{
    // Three vertices; previous positions follow the current ones (offset 9 floats).
    float pos[18] = {0, 0, 0, 1, 1, 1, 5, 5, 5, /* previous */ 0, -1, 0, 1, 2, 1, 5, 5, 5};
    const float weights[3] = {1, 0, 2};
    const float step[3] = {0, -0.5f, 0};
    Cloth_ApplyGravity(pos, weights, step, 3u | (9u << 16), 1.0f);
    EXPECT_EQ(pos[1], 1.0f - 0.5f);  // kept its displacement of +1, plus the step
    EXPECT_EQ(pos[10], 0.0f);        // previous = the old current position
    EXPECT_EQ(pos[4], 1.0f);         // pinned: neither position moves
    EXPECT_EQ(pos[13], 2.0f);
    EXPECT_EQ(pos[7], 4.5f);
    float pos2[6] = {2, 3, 4, 0, 0, 0};
    const float w1[1] = {1};
    Cloth_ApplyGravity(pos2, w1, step, 1u | (3u << 16), 0.0f);  // no damping: only the step
    EXPECT_EQ(pos2[0], 2.0f);
    EXPECT_EQ(pos2[1], 2.5f);
    EXPECT_EQ(pos2[4], 3.0f);
}

TEST(FoundationClothKernel, Wind)
{
    const uint16_t tris[6] = {0, 1, 2, 0, 0, 3};  // the second one is degenerate
    float pos[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 9, 9, 9};
    const float weights[4] = {1, 0, 1, 1};
    SClothArrays cloth{tris, pos, weights, 4};
    float orig[12];
    std::memcpy(orig, pos, sizeof pos);

    const float along[3] = {0.7f, 0, -0.3f};  // in the triangle's plane
    EXPECT_TRUE(Cloth_ApplyWind(&cloth, 2, along));
    EXPECT_EQ(std::memcmp(pos, orig, sizeof pos), 0);

    const float up[3] = {0, 2, 0};  // along the normal (0, 1, 0)
    EXPECT_TRUE(Cloth_ApplyWind(&cloth, 1, up));
    EXPECT_EQ(pos[1], -4.0f);
    EXPECT_EQ(pos[4], 0.0f);  // pinned
    EXPECT_EQ(pos[7], -4.0f);
    std::memcpy(pos, orig, sizeof pos);
    const float down[3] = {0, -2, 0};
    Cloth_ApplyWind(&cloth, 1, down);
    EXPECT_EQ(pos[1], 4.0f);

    // Shared vertices add up the pushes of their triangles (each from the positions the one
    // before left; all free here, so the triangle keeps its normal).
    const uint16_t twice[6] = {0, 1, 2, 0, 1, 2};
    const float free[4] = {1, 1, 1, 1};
    std::memcpy(pos, orig, sizeof pos);
    SClothArrays c2{twice, pos, free, 4};
    Cloth_ApplyWind(&c2, 2, up);
    EXPECT_EQ(pos[1], -8.0f);
    EXPECT_EQ(pos[4], -8.0f);

    const uint16_t bad[6] = {0, 1, 7, 0, 1, 2};
    std::memcpy(pos, orig, sizeof pos);
    SClothArrays c3{bad, pos, weights, 4};
    EXPECT_FALSE(Cloth_ApplyWind(&c3, 2, up));  // first skipped, second applied
    EXPECT_EQ(pos[1], -4.0f);
}

TEST(FoundationClothKernel, VertexNormals)
{
    // A 3×3 grid in the x-z plane with its middle column split by a seam (vertices 9-11 repeat
    // 3-5, the right half uses them).
    std::vector<float> pos;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            pos.insert(pos.end(), {float(x), 0.0f, float(z)});
    for (int z = 0; z < 3; ++z)
        pos.insert(pos.end(), {1.0f, 0.0f, float(z)});
    pos.insert(pos.end(), {4, 4, 4});  // vertex 12: in no triangle
    // Vertex v(x, z) = z·3 + x; the seam copies of x = 1 are 9 + z. Wound for the normal (0, 1, 0).
    auto v = [](int x, int z) { return uint16_t(z * 3 + x); };
    std::vector<uint16_t> tris = {v(0, 0), v(1, 0), v(0, 1), v(1, 0), v(1, 1), v(0, 1),
                                  v(0, 1), v(1, 1), v(0, 2), v(1, 1), v(1, 2), v(0, 2),
                                  9,       v(2, 0), 10,      v(2, 0), v(2, 1), 10,
                                  10,      v(2, 1), 11,      v(2, 1), v(2, 2), 11,
                                  v(0, 0), v(0, 0), v(1, 0)};  // degenerate
    const uint16_t seams[6] = {v(1, 0), 9, v(1, 1), 10, v(1, 2), 11};
    std::memset(g_Scratchpad, 0x7F, 2048);
    ASSERT_TRUE(Cloth_UpdatePrims(pos.data(), tris.data(), int(tris.size() / 3), 13, seams, 6));
    const float* n = Normals();
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(n[i * 3 + 1], 1.0f) << i;
        EXPECT_EQ(n[i * 3], 0.0f) << i;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::memcmp(n + (3 + k) * 3, n + (9 + k) * 3, 12), 0);
    EXPECT_EQ(n[36], 0.0f);  // untouched vertex: zero
    EXPECT_EQ(n[38], 0.0f);

    // A bent pair of triangles: the shared vertices get the mean direction.
    const float bent[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    const uint16_t bt[6] = {0, 2, 1, 0, 1, 3};
    ASSERT_TRUE(Cloth_UpdatePrims(bent, bt, 2, 4, nullptr, 0));
    // Triangle 1 normal ∝ (0, -1, 0) with area 1/2; triangle 2 in the x-y plane ∝ (0, 0, 1).
    EXPECT_NEAR(n[0], 0.0f, 1e-6f);
    EXPECT_NEAR(n[1], -0.70710678f, 1e-6f);
    EXPECT_NEAR(n[2], 0.70710678f, 1e-6f);
}

TEST(FoundationClothKernel, NormalBufferLimits)
{
    std::vector<float> pos(3 * 1366, 0.0f);
    std::vector<uint16_t> tris;
    for (uint16_t i = 0; i + 2 < 1365; i += 3) {
        pos[size_t(i + 1) * 3] = 1.0f;
        pos[size_t(i + 2) * 3 + 2] = 1.0f;
        tris.insert(tris.end(), {i, uint16_t(i + 1), uint16_t(i + 2)});
    }
    // 1365 vertices fill the scratchpad exactly.
    EXPECT_TRUE(Cloth_UpdatePrims(pos.data(), tris.data(), int(tris.size() / 3), 1365, nullptr, 0));
    EXPECT_FLOAT_EQ(Normals()[1364 * 3 + 1], 1.0f);  // the last vertex
    EXPECT_FLOAT_EQ(Normals()[1], 1.0f);
    // One more would overrun it: nothing is written.
    g_Scratchpad[0] = 0x42;
    EXPECT_FALSE(Cloth_UpdatePrims(pos.data(), tris.data(), int(tris.size() / 3), 1366, nullptr, 0));
    EXPECT_EQ(g_Scratchpad[0], 0x42);
    // Indices outside the vertex count are skipped.
    const uint16_t bad[6] = {0, 1, 2, 0, 2, 400};
    const uint16_t badSeam[2] = {0, 300};
    EXPECT_FALSE(Cloth_UpdatePrims(pos.data(), bad, 2, 3, nullptr, 0));
    EXPECT_FLOAT_EQ(Normals()[1], 1.0f);
    EXPECT_FALSE(Cloth_UpdatePrims(pos.data(), bad, 1, 3, badSeam, 2));
}

}  // namespace
