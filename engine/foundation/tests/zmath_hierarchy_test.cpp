#include "engine/foundation/zmathhierarchy.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"

#include "engine/foundation/tests/zmath_oracle.h"

#include <gtest/gtest.h>

namespace {

using zmathtest::NearN;

TEST(FoundationZmathHierarchy, AgreesWithNumpyOnParentChains)
{
    constexpr int kCount = 2000;
    constexpr size_t kWidth = 103;
    auto recs = zmathtest::Oracle("hierarchy", 5, kCount, kWidth);
    ASSERT_FALSE(recs.empty());
    for (int n = 0; n < kCount; ++n) {
        const float* r = recs.data() + n * kWidth;
        int levels = int(r[0]);
        ZBaseGeom geoms[5] = {};
        for (int k = 0; k < levels; ++k) {
            mcpy(geoms[k].m_Mat, r + 1 + k * 12);
            for (int a = 0; a < 3; ++a)
                geoms[k].m_Pos[a] = r[1 + k * 12 + 9 + a];
            geoms[k].m_pParent = (k + 1 < levels) ? &geoms[k + 1] : nullptr;
        }
        const float* in = r + 61;
        const float *pt = in, *vec = in + 3, *ml = in + 6, *mp = in + 15;
        const float* want = r + 79;
        const ZBaseGeom* g = &geoms[0];
        float o[3], o2[3], m[9];
        GetRootPoint_Asm(g, o, pt[0], pt[1], pt[2]);
        ASSERT_TRUE(NearN(o, want, 3, 2e-5f)) << n;
        GetRootVec_Asm(g, o, vec[0], vec[1], vec[2]);
        ASSERT_TRUE(NearN(o, want + 3, 3, 2e-5f)) << n;
        GetRootPointVect_Asm(g, o, o2, pt[0], pt[1], pt[2], vec[0], vec[1], vec[2]);
        ASSERT_TRUE(NearN(o, want, 3, 2e-5f)) << n;
        ASSERT_TRUE(NearN(o2, want + 3, 3, 2e-5f)) << n;
        GetLocPos_Asm(g, o, pt[0], pt[1], pt[2]);
        ASSERT_TRUE(NearN(o, want + 6, 3, 2e-5f)) << n;
        GetLocPosVec_Asm(g, o, o2, pt[0], pt[1], pt[2], vec[0], vec[1], vec[2]);
        ASSERT_TRUE(NearN(o, want + 6, 3, 2e-5f)) << n;
        ASSERT_TRUE(NearN(o2, want + 9, 3, 2e-5f)) << n;
        GetRootMatPos_Asm(g, m, o, ml[0], ml[1], ml[2], ml[3], ml[4], ml[5], ml[6], ml[7], ml[8], mp[0], mp[1],
                          mp[2]);
        ASSERT_TRUE(NearN(m, want + 12, 9, 2e-5f)) << n;
        ASSERT_TRUE(NearN(o, want + 21, 3, 2e-5f)) << n;

        // Down is the inverse of up for orthonormal matrices.
        float up[3];
        GetRootPoint_Asm(g, up, pt[0], pt[1], pt[2]);
        GetLocPos_Asm(g, o, up[0], up[1], up[2]);
        ASSERT_TRUE(NearN(o, pt, 3, 1e-4f)) << n;
    }
}

TEST(FoundationZmathHierarchy, RootTransformIsNeverApplied)
{
    ZBaseGeom root = {}, child = {};
    mreset(root.m_Mat);
    root.m_Mat[6] = 5.0f;  // scale x by 5 if it were applied
    root.m_Pos[0] = 100.0f;
    mreset(child.m_Mat);
    child.m_Pos[1] = 2.0f;
    child.m_pParent = &root;
    float o[3];
    GetRootPoint_Asm(&child, o, 1, 1, 1);
    EXPECT_EQ(o[0], 1.0f);
    EXPECT_EQ(o[1], 3.0f);
    GetRootPoint_Asm(&root, o, 1, 1, 1);  // no parent: unchanged
    EXPECT_EQ(o[0], 1.0f);
    GetLocPos_Asm(&child, o, 1, 3, 1);
    EXPECT_EQ(o[1], 1.0f);
    float m[9], p[3];
    GetRootMatPos_Asm(nullptr, m, p, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    const float wantM[9] = {7, 8, 9, 4, 5, 6, 1, 2, 3};  // stored with the x row last
    EXPECT_TRUE(NearN(m, wantM, 9, 0.0f));
    EXPECT_EQ(p[2], 12.0f);
}

}  // namespace
