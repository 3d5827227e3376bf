/*
 * Checks the skeleton box, the shadow projection extent and the transform of shadow corners
 * against values worked out by hand. The projection kernel leaves its result in the global
 * scratchpad, where the next call overwrites it, so Extent() is read straight after each call.
 * Bone and Def build the inputs: an unrotated bone at a position, and a cube given by its centre
 * and half size.
 */
#include "engine/foundation/scratchpad.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The four floats are min x, max x, min y and max y of the projection.
const float* Extent() { return reinterpret_cast<const float*>(g_Scratchpad + kScratchpadShadowExtent); }

ZBone Bone(float x, float y, float z)
{
    ZBone b;
    mreset(b.m_Mat);
    b.m_Pos[0] = x, b.m_Pos[1] = y, b.m_Pos[2] = z;
    return b;
}

SBoneDefinition Def(float cx, float cy, float cz, float h)
{
    SBoneDefinition d{};
    d.m_vCentre[0] = cx, d.m_vCentre[1] = cy, d.m_vCentre[2] = cz;
    d.m_vHalfSize[0] = d.m_vHalfSize[1] = d.m_vHalfSize[2] = h;
    return d;
}

TEST(FoundationShadowKernel, SkeletonBox)
{
    ZBone bones[2] = {Bone(0, 0, 0), Bone(10, 0, 0)};
    const float axis[3] = {0, 0, 1};
    LoadRotationAxisAngle(bones[1].m_Mat, axis, 0.78539816f);  // turned 45 degrees about z
    SBoneDefinition defs[2] = {Def(0, 1, 0, 1), Def(1, 0, 0, 1)};
    // The first three floats receive the half sizes, the last three the centre. In x the boxes
    // span -1 to 12.1213, so the half size is 6.5607 and the centre 5.5607.
    float out[6];
    ZBoneModifyBase_CalcCenSize(bones, defs, out, 2);
    // Bone 0: box (-1..1, 0..2, -1..1). Bone 1: centre (10.7071, 0.7071, 0), extents (1.4142, 1.4142, 1).
    EXPECT_NEAR(out[0], (10.7071068f + 1.4142136f + 1.0f) / 2, 1e-5f);
    EXPECT_NEAR(out[1], (2.1213203f - (0.7071068f - 1.4142136f)) / 2, 1e-5f);
    EXPECT_NEAR(out[4], 2.1213203f - out[1], 1e-5f);
    EXPECT_NEAR(out[2], 1.0f, 1e-6f);
    EXPECT_NEAR(out[3], 12.1213203f - out[0], 1e-5f);
    EXPECT_NEAR(out[5], 0.0f, 1e-6f);
    // Without bones the half sizes come out as -1e38, which no real box has, and the centre as 0.
    ZBoneModifyBase_CalcCenSize(bones, defs, out, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i], -1e38f);
        EXPECT_EQ(out[3 + i], 0.0f);
    }
}

TEST(FoundationShadowKernel, ProjectionExtent)
{
    const uint8_t list[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t remap[4] = {0, 1, 2, 3};
    float light[9];
    mreset(light);
    const float offset[3] = {0, 0, 0};
    struct Case {
        float x, y, z;
        float want[4];
    } cases[] = {
        {0, 0, 10, {-1.0f / 9, 1.0f / 9, -1.0f / 9, 1.0f / 9}},
        {3, 2, 10, {0, 4.0f / 9, 0, 1.0f / 3}},  // minima clamped to 0
        {0, 0, -10, {0, 0, 0, 0}},               // behind the light
    };
    for (const auto& c : cases) {
        ZBone bones[1] = {Bone(c.x, c.y, c.z)};
        SBoneDefinition defs[1] = {Def(0, 0, 0, 1)};
        // The last two numbers bound the remap table and the bone array.
        SShadowProjectContext ctx{list, remap, defs, bones, light, offset, 4, 1};
        EXPECT_TRUE(ZBoneModifyBase_CalcShadowProjectPlane(&ctx));
        // The cube is divided by its nearest depth: at z = 10 with half size 1 that is 9, so x = 3
        // gives a maximum of (3 + 1) / 9.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Extent()[i], c.want[i], 1e-6f) << c.x << " " << i;
    }
    // The remap table picks the bone; the offset shifts the light space.
    ZBone bones[2] = {Bone(0, 0, -10), Bone(0, 0, 5)};
    SBoneDefinition defs[2] = {Def(0, 0, 0, 1), Def(0, 0, 0, 1)};
    const uint8_t list2[10] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // List entry 2 now leads to bone 1, whose z of 5 plus the shift of 5 gives depth 10 and again
    // 1/9.
    remap[2] = 1;
    const float shift[3] = {0, 0, 5};
    SShadowProjectContext ctx{list2, remap, defs, bones, light, shift, 4, 2};
    EXPECT_TRUE(ZBoneModifyBase_CalcShadowProjectPlane(&ctx));
    EXPECT_NEAR(Extent()[1], 1.0f / 9, 1e-6f);
    // Indices outside the tables are skipped.
    const uint8_t list3[10] = {9, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    remap[2] = 7;
    SShadowProjectContext bad{list3, remap, defs, bones, light, shift, 4, 2};
    // Entry 9 lies outside the four remap slots, and entry 2 leads to bone 7 of 2. No bone is
    // left, so the call returns false and the extent is zero.
    EXPECT_FALSE(ZBoneModifyBase_CalcShadowProjectPlane(&bad));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Extent()[i], 0.0f);
}

TEST(FoundationShadowKernel, ShadowCorners)
{
    // Four corners of three floats each, transformed in place.
    float pts[12] = {1, 2, 3, -4, 5, 6, 7, -8, 9, 0, 0, 0};
    float copy[12];
    std::memcpy(copy, pts, sizeof pts);
    float mp[12];
    mreset(mp);
    mp[9] = mp[10] = mp[11] = 0;
    const float zero[3] = {0, 0, 0};
    Shadow_Calc(pts, mp, zero);
    EXPECT_EQ(std::memcmp(pts, copy, sizeof pts), 0);
    // Turned 90 degrees about z: (p - position)·Mᵀ - offset.
    const float axis[3] = {0, 0, 1};
    LoadRotationAxisAngle(mp, axis, 1.5707964f);
    // Elements 9 to 11 are the position. The first corner (1, 2, 3) becomes (0, 2, 3), turns into
    // (2, 0, 3), and the offset takes 1 from z.
    mp[9] = 1, mp[10] = 0, mp[11] = 0;
    const float off[3] = {0, 0, 1};
    Shadow_Calc(pts, mp, off);
    EXPECT_NEAR(pts[0], 2.0f, 1e-5f);  // (0, 2, 3) into the turned frame: x' = y
    EXPECT_NEAR(pts[1], 0.0f, 1e-5f);
    EXPECT_NEAR(pts[2], 2.0f, 1e-5f);
}

}  // namespace
