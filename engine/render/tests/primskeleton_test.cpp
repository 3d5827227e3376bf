// The animation model's skeleton from a boned prim's records, and what makes a prim unusable.
#include <SDL3/SDL_log.h>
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

// Counts the log lines written while it lives.
class SLogCount {
public:
    SLogCount()
    {
        SDL_GetLogOutputFunction(&m_pPrevious, &m_pPreviousData);
        SDL_SetLogOutputFunction(&SLogCount::Output, this);
    }
    ~SLogCount() { SDL_SetLogOutputFunction(m_pPrevious, m_pPreviousData); }
    int m_iLines = 0;

private:
    static void Output(void* self, int, SDL_LogPriority, const char*) { ++static_cast<SLogCount*>(self)->m_iLines; }
    SDL_LogOutputFunction m_pPrevious = nullptr;
    void* m_pPreviousData = nullptr;
};

// The kit's human body: (parent, the game's bone id) of root, pelvis, spine, spine 1, neck,
// head, the arms from clavicle to hand and the legs from thigh to foot.
constexpr struct {
    int m_iParent, m_iId;
} kKitBody[] = {{-1, 0}, {0, 2},  {1, 3},   {2, 4},   {3, 6},   {4, 7},   {3, 17},  {6, 18},  {7, 19},  {8, 20},
                {3, 22}, {10, 23}, {11, 24}, {12, 25}, {1, 9},  {14, 10}, {15, 11}, {1, 13},  {17, 14}, {18, 15}};
constexpr int kKitBones = int(sizeof kKitBody / sizeof kKitBody[0]);

// The numbering is read from the legs' hierarchy, not from whether id 0 names a bone: a body
// numbered the game's way is translated whether its root sits under id 0 or nowhere; one
// numbered the animation's way is used as it is; a body with a pelvis and a head whose legs fit
// neither numbering is used as it is and says so in one line.
TEST(RenderPrimSkeleton, TheNumberingIsReadFromTheLegs)
{
    const struct {
        const char* m_pName;
        bool m_bRootUnderZero, m_bAnimationIds, m_bBrokenLeg;
        EPrimBoneNumbering m_Numbering;
        int m_iLogLines;
    } cases[] = {
        {"game, root under no id", false, false, false, EPrimBoneNumbering::Game, 0},
        {"game, root under id 0", true, false, false, EPrimBoneNumbering::Game, 0},
        {"animation", true, true, false, EPrimBoneNumbering::Animation, 0},
        {"game, thigh under the root", true, false, true, EPrimBoneNumbering::Neither, 1},
    };
    // The animation's ids of the same bones (root 0, spine 1-3, neck 4, head 5, arms 14-17 and
    // 20-23, legs 6-8 and 10-12).
    const int animationIds[kKitBones] = {60, 0, 2, 3, 4, 5, 14, 15, 16, 17, 20, 21, 22, 23, 6, 7, 8, 10, 11, 12};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        SSkeletonPrims prims;
        prims.m_nBones = kKitBones;
        prims.m_Bind.assign(8 * kKitBones, 0.0f);
        prims.m_Defs.assign(kKitBones, SPrimBoneDefinition{});
        for (int b = 0; b < kKitBones; ++b) {
            prims.m_Defs[size_t(b)].m_iParent = c.m_bBrokenLeg && b == 14 ? 0 : kKitBody[b].m_iParent;
            const int id = c.m_bAnimationIds ? animationIds[b] : kKitBody[b].m_iId;
            if (b > 0 || c.m_bRootUnderZero)
                prims.m_Lookup[size_t(id)] = uint8_t(b);
        }
        Animation::SSkeleton skeleton;
        uint8_t parents[kKitBones], boneMap[Animation::kBoneIdCount];
        SLogCount log;
        ASSERT_TRUE(PrimSkeletonGet(prims, 7, skeleton, parents, boneMap, kKitBones));
        EXPECT_EQ(PrimSkeletonNumbering(prims.m_Lookup.data(), parents, kKitBones), c.m_Numbering);
        EXPECT_EQ(log.m_iLines, c.m_iLogLines);
        if (c.m_Numbering == EPrimBoneNumbering::Game) {
            EXPECT_EQ(skeleton.m_pBoneMap, boneMap);
            EXPECT_EQ(skeleton.m_pChannelIds, prims.m_Lookup.data());
            EXPECT_EQ(boneMap[Animation::kBoneRoot], 1);        // the pelvis
            EXPECT_EQ(boneMap[Animation::kBoneSpineBase], 3);   // spine 1, the top one
            EXPECT_EQ(boneMap[Animation::kBoneRightHand], 13);
        } else {
            EXPECT_EQ(skeleton.m_pBoneMap, prims.m_Lookup.data());
            EXPECT_EQ(skeleton.m_pChannelIds, nullptr);
        }
    }
}

}  // namespace
