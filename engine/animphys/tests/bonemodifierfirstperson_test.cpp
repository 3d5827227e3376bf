// The first-person body: the spine base straightened, bones 1 and 2 moved, the upper body kept
// on the chest point, and the restore, against hand-worked positions.
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/humanstate.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace firstpersontest {

// Index 0 is the body's frame; bone ids 0 to 4 (root, spine 1, spine 2, spine base, neck) are
// indices 1 to 5, each the child of the one before.
constexpr int kBones = 6;
const uint8_t kParents[kBones] = {255, 0, 1, 2, 3, 4};
const uint8_t kIds[kBones - 1] = {1, 2, 3, 4, 5};

// Root at (1, 2, 3); spine bones 1 and 2 straight up at (1, 12, 3) and (1, 17, 3); the spine
// base at (1, 22, 3) turned by `baseTurn`; the neck 4 above it in the spine base's frame. The
// state's spine point is (0, 18, 0), the chest point (1, 20, 3) through the root.
struct Body {
    ZBoneQuat bones[kBones] = {};
    ZHumanState state;
    Animation::Model model;

    explicit Body(const float* baseTurn, const float* rootTurn = nullptr)
    {
        const float identity[4] = {0, 0, 0, 1};
        const float rel[kBones][3] = {{0, 0, 0}, {1, 2, 3}, {0, 10, 0}, {0, 5, 0}, {0, 5, 0}, {0, 4, 0}};
        for (int b = 1; b < kBones; ++b) {
            const float* turn = b == 4 ? baseTurn : (b == 1 && rootTurn ? rootTurn : identity);
            std::memcpy(bones[b].m_Quat, turn, sizeof bones[b].m_Quat);
            std::memcpy(bones[b].m_Pos, rel[b], sizeof bones[b].m_Pos);
        }
        mreset(reinterpret_cast<float*>(&bones[0]));
        state.Scalar(3) = 0.0f;
        state.Scalar(4) = 18.0f;
        state.Scalar(5) = 0.0f;
        model.m_pBones = bones;
        model.m_nBones = kBones;
        model.m_pParents = kParents;
        model.m_pBoneMap = kIds;
        model.m_nBoneMap = kBones - 1;
        model.m_pState = &state;
        model.ModelSpaceBones();
    }
    const float* Mat(int b) const { return reinterpret_cast<const float*>(&bones[b]); }
    const float* Pos(int b) const { return reinterpret_cast<const float*>(&bones[b]) + 9; }
};

void ExpectVec(const float* got, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(got[0], x, 1e-4f) << what;
    EXPECT_NEAR(got[1], y, 1e-4f) << what;
    EXPECT_NEAR(got[2], z, 1e-4f) << what;
}

void ExpectMat(const float* got, const float* want, const char* what)
{
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-4f) << what << " element " << k;
}

void TurnZ(float* q, float w)
{
    q[0] = q[1] = 0.0f;
    q[2] = std::sqrt(1.0f - w * w);
    q[3] = w;
}

}  // namespace firstpersontest

using namespace firstpersontest;

// A clearly turned spine base is straightened, a nearly straight one keeps half its turn at
// |w| = 0.995; either way bone 1 lies a fifth of the way from the root to the spine base, bone 2
// on the chest point, the spine base stays put and the neck hangs from the chest point.
TEST(FirstPersonBones, BendAwayStraightensTheSpineBaseAndKeepsTheUpperBodyOnTheChest)
{
    struct Case {
        float w;         // the spine base's turn about z
        float keptW;     // expected turn after the blend (1 = straight)
    };
    const float halfKept = (1.0f + 0.5f * (0.995f - 1.0f));
    const Case cases[] = {{std::sqrt(0.5f), 1.0f}, {0.995f, halfKept}};
    for (const Case& c : cases) {
        float turn[4];
        TurnZ(turn, c.w);
        Body body(turn);
        ASSERT_TRUE(ZBoneModifyBase::BendFirstPersonBones(body.model, 0));

        // The expected turn: the identity blended halfway, renormalised.
        float kept[4] = {0, 0, 0.5f * turn[2], c.keptW};
        if (c.keptW == 1.0f)
            kept[2] = 0.0f;
        qnorm(kept);
        float keptMat[9];
        quattomat(keptMat, kept);
        ExpectMat(body.Mat(4), keptMat, "spine base");
        ExpectVec(body.Pos(4), 1, 22, 3, "spine base");
        ExpectVec(body.Pos(2), 1, 6, 3, "bone 1");
        ExpectVec(body.Pos(3), 1, 20, 3, "bone 2");
        // Neck: spine base + its offset turned by the kept turn, + (chest - spine base).
        float neck[3];
        const float up[3] = {0, 4, 0};
        qtran(neck, kept, up);
        ExpectVec(body.Pos(5), neck[0] + 1.0f, neck[1] + 20.0f, neck[2] + 3.0f, "neck");
        ExpectMat(body.Mat(5), keptMat, "neck");

        ExpectVec(ZBoneModifyBase::m_FirstPersonSpine[0], 1, 12, 3, "saved bone 1");
        ExpectVec(ZBoneModifyBase::m_FirstPersonSpine[1], 1, 17, 3, "saved bone 2");
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(ZBoneModifyBase::m_FirstPersonSpineQuats[k], turn[k], 1e-5f) << "saved turn " << k;
    }
}

// With the root turned, the chest point is the state's spine point turned with the root: a
// quarter turn about z takes (0, 18, 0) to (-18, 0, 0) from the root.
TEST(FirstPersonBones, TheChestPointTurnsWithTheRoot)
{
    const float identity[4] = {0, 0, 0, 1};
    float rootTurn[4];
    TurnZ(rootTurn, std::sqrt(0.5f));
    Body body(identity, rootTurn);
    float spine[3];
    const float up[3] = {0, 18, 0};
    qtran(spine, rootTurn, up);
    ASSERT_NEAR(spine[0], -18.0f, 1e-4f) << "the turn this test means";
    const float base[3] = {body.Pos(4)[0], body.Pos(4)[1], body.Pos(4)[2]};
    ASSERT_TRUE(ZBoneModifyBase::BendFirstPersonBones(body.model, 0));
    ExpectVec(body.Pos(3), 1 + spine[0], 2 + spine[1], 3 + spine[2], "bone 2 on the chest point");
    ExpectVec(body.Pos(2), 0.8f * 1 + 0.2f * base[0], 0.8f * 2 + 0.2f * base[1], 0.8f * 3 + 0.2f * base[2],
              "bone 1");
    ExpectVec(body.Pos(4), base[0], base[1], base[2], "the spine base stays");
}

// Restoring puts the saved turn and bones 1 and 2 back; the neck is shifted by the root bone's
// position minus the spine base's.
TEST(FirstPersonBones, RestorePutsTheSavedTurnBackAndHangsTheUpperBodyFromTheRoot)
{
    float turn[4];
    TurnZ(turn, std::sqrt(0.5f));
    Body body(turn);
    ASSERT_TRUE(ZBoneModifyBase::BendFirstPersonBones(body.model, 0));
    ASSERT_TRUE(ZBoneModifyBase::BendFirstPersonBones(body.model, 1));

    float turnMat[9];
    quattomat(turnMat, turn);
    ExpectMat(body.Mat(4), turnMat, "spine base");
    ExpectVec(body.Pos(4), 1, 22, 3, "spine base");
    ExpectVec(body.Pos(2), 1, 12, 3, "bone 1");
    ExpectVec(body.Pos(3), 1, 17, 3, "bone 2");
    // The bent neck stood at (1, 24, 3), 2 above the spine base; turned back with the spine base
    // and moved by root - spine base = (0, -20, 0).
    float neck[3];
    const float offset[3] = {0, 2, 0};
    qtran(neck, turn, offset);
    ExpectVec(body.Pos(5), neck[0] + 1.0f, neck[1] + 2.0f, neck[2] + 3.0f, "neck");
}

// Outside first-person view nothing is bent; a skeleton without the spine base, or a bend
// without a state, is left as it is.
TEST(FirstPersonBones, NothingMovesWithoutFirstPersonViewSpineBaseOrState)
{
    float turn[4];
    TurnZ(turn, std::sqrt(0.5f));
    Body body(turn);
    ZBoneQuat before[kBones];
    std::memcpy(before, body.bones, sizeof before);

    ZBoneModifyBase::m_FirstPersonBonesSet = -1;
    ZBoneModifyBase modifier(kBones);
    modifier.UpdateFirstPersonBones(0);
    EXPECT_EQ(ZBoneModifyBase::m_FirstPersonBonesSet, -1);

    const uint8_t noBase[kBones - 1] = {1, 2, 3, 255, 5};
    body.model.m_pBoneMap = noBase;
    EXPECT_FALSE(ZBoneModifyBase::BendFirstPersonBones(body.model, 0));
    body.model.m_pBoneMap = kIds;
    body.model.m_pState = nullptr;
    EXPECT_FALSE(ZBoneModifyBase::BendFirstPersonBones(body.model, 0));
    EXPECT_EQ(std::memcmp(before, body.bones, sizeof before), 0);
}
