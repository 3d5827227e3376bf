// The animation model's skeleton from a boned prim's records, and what makes a prim unusable.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/primcontrol.h"
#include "engine/render/primskeleton.h"

namespace {

class SSkeletonPrims : public ZPrimControlBase {
public:
    int GetNrBones(uint32_t prim) override { return prim == 7 ? m_nBones : 0; }
    void* GetLocalPrimBonesQuats(uint32_t prim) override { return prim == 7 ? m_Bind.data() : nullptr; }
    void* GetBoneDefinitions(uint32_t prim) override { return prim == 7 && m_bDefinitions ? m_Defs.data() : nullptr; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return prim == 7 ? m_Lookup.data() : nullptr; }

    int m_nBones = 4;
    bool m_bDefinitions = true;
    std::vector<float> m_Bind = std::vector<float>(8 * 4, 0.0f);
    std::vector<SPrimBoneDefinition> m_Defs = std::vector<SPrimBoneDefinition>(4);
    std::vector<uint8_t> m_Lookup = std::vector<uint8_t>(Animation::kBoneIdCount, 255);
};

TEST(RenderPrimSkeleton, ModelSkeletonFromPrimRecords)
{
    SSkeletonPrims prims;
    const int32_t parents[4] = {-1, 0, 1, 9};  // the last names no bone: none
    for (int b = 0; b < 4; ++b) {
        std::memset(&prims.m_Defs[size_t(b)], 0, sizeof(SPrimBoneDefinition));
        prims.m_Defs[size_t(b)].m_iParent = parents[b];
    }
    prims.m_Lookup[0] = 0;
    prims.m_Lookup[58] = 3;
    Animation::SSkeleton skeleton;
    uint8_t table[8];
    ASSERT_TRUE(PrimSkeletonGet(prims, 7, skeleton, table, nullptr, 8));
    EXPECT_EQ(skeleton.m_nBones, 4);
    EXPECT_EQ(skeleton.m_pBind, prims.m_Bind.data());
    EXPECT_EQ(skeleton.m_pBoneMap[58], 3);
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[2], 1);
    EXPECT_EQ(table[3], 255);
    EXPECT_FALSE(PrimSkeletonGet(prims, 8, skeleton, table, nullptr, 8));  // no bones
    EXPECT_FALSE(PrimSkeletonGet(prims, 7, skeleton, table, nullptr, 3));  // more bones than room
    prims.m_bDefinitions = false;
    EXPECT_FALSE(PrimSkeletonGet(prims, 7, skeleton, table, nullptr, 8));
}

}  // namespace
