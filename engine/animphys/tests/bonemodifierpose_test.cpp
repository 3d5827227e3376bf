// The bone modifier on a link object: which pose a resting body reports, the dynamics extension
// swinging the last pose rather than the freshly animated one, a body that forces its default
// bones (no aiming of a carried geom), switching the ragdoll off, and the bone offset's save.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace bonemodifierpose_test {

// Bone 1 of a chain turned a quarter about x in the packed pose (sin 45°, cos 45° times 112).
void PackTurnedBoneOne(kvntest::STestLink* body)
{
    std::memset(body->m_pPackedBones, 0, size_t(body->NumActiveBones()) * 4u);
    const int8_t turn[4] = {79, 0, 0, 79};
    std::memcpy(body->m_pPackedBones + 4, turn, 4);
    body->m_lNumDefaultBones = body->NumActiveBones();
}

void ExpectBone(const float* matrix, const float* position, const ZBone& bone, const char* what)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matrix[i], bone.m_Mat[i], 1e-5f) << what << " element " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(position[i], bone.m_Pos[i], 1e-5f) << what << " axis " << i;
}

class AnimphysBoneModifierPose : public kvntest::LinkTest {};

TEST_F(AnimphysBoneModifierPose, AnUndrawnRestingBodyReportsItsPackedPose)
{
    Chain(7, 4);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    ASSERT_NE(m, nullptr);
    PackTurnedBoneOne(body);
    std::vector<ZBone> packed(4);
    body->GetDefaultBones(packed.data(), 0);
    // The turn carries bone 2 off the chain's line: (0, 1, ±1) instead of (0, 2, 0).
    ASSERT_NEAR(std::fabs(packed[2].m_Pos[2]), 1.0f, 1e-4f);
    const ZBone* bind = body->GetGlobalPrimBones();
    ASSERT_NE(bind, nullptr);
    std::vector<ZBone> given(bind, bind + 4);
    given[2].m_Pos[0] = 42.0f;

    struct Case {
        bool passive;
        const ZBone* bones;
        const ZBone* expected;
        const char* what;
    } cases[] = {
        {false, nullptr, bind, "an animated body: bind bones"},
        {true, nullptr, packed.data(), "a resting body: packed pose"},
        {true, given.data(), given.data(), "given bones win"},
    };
    for (const Case& c : cases) {
        m->m_bPassive = c.passive;
        float matrix[9], position[3];
        ASSERT_TRUE(m->GetIKBoneMatPos(matrix, position, 2, body, c.bones)) << c.what;
        ExpectBone(matrix, position, c.expected[2], c.what);
        // By id (bone k has id k) the same.
        ASSERT_TRUE(m->GetBoneMatPos(matrix, position, 2, body, c.bones)) << c.what;
        ExpectBone(matrix, position, c.expected[2], c.what);
    }
    float matrix[9], position[3];
    EXPECT_FALSE(m->GetIKBoneMatPos(matrix, position, 4, body, nullptr)) << "past the skeleton";
}

// The extension writes bone 1 only; bones 2 and 3 show which pose it started from.
TEST_F(AnimphysBoneModifierPose, TheExtensionSwingsTheLastPoseNotTheAnimatedOne)
{
    Chain(7, 4);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    kvntest::SChainDesc d = kvntest::Chain(1);
    kvntest::CountingExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), uint16_t(d.mapper.size())));
    ext.Init(0, nullptr);
    m->SetDynamicsExtend(&ext, 0);

    const uint8_t parents[4] = {255, 0, 1, 2};
    for (const uint8_t update : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(update));
        ext.State(0)->m_bBoneUpdate = update;
        // Last pose: the chain unturned, one unit a bone along y (parent-relative records).
        std::vector<ZBoneQuat> prev(4), now(4);
        for (ZBoneQuat& b : prev)
            b = ZBoneQuat{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 0.0f, 0, {}};
        // This frame's animated bones (model space): somewhere else entirely.
        for (ZBoneQuat& b : now) {
            auto& bone = reinterpret_cast<ZBone&>(b);
            mreset(bone.m_Mat);
            bone.m_Pos[0] = bone.m_Pos[1] = bone.m_Pos[2] = 5.0f;
        }
        Animation::Model& model = body->m_AnimModel;
        model.m_pBones = now.data();
        model.m_pPrevBones = prev.data();
        model.m_nBones = 4;
        model.m_pParents = parents;
        auto* bones = reinterpret_cast<ZBone*>(now.data());
        m->UpdateGlobalIK(bones, 7, body);
        model.m_pBones = model.m_pPrevBones = nullptr;
        model.m_pParents = nullptr;
        model.m_nBones = 0;
        for (int b = 2; b < 4; ++b) {
            const float expected[3] = {update ? 0.0f : 5.0f, update ? float(b) : 5.0f, update ? 0.0f : 5.0f};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(bones[b].m_Pos[k], expected[k], 1e-5f) << "bone " << b << " axis " << k;
        }
        // Bone 1 follows its particle (at the top of the chain, 10 below the anchor) when asked.
        EXPECT_NEAR(bones[1].m_Pos[1], update ? -10.0f : 5.0f, 1e-4f);
    }
    m->SetDynamicsExtend(nullptr, 0);
}

TEST_F(AnimphysBoneModifierPose, ABodyForcingDefaultBonesCarriesItsAimedGeomOnTheBone)
{
    Chain(7, 4, ZBoneModifyBase::kAimBoneId - 2);   // bone 3 has the aim id
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    kvntest::STestGeom* gun = Object(m_pRoot, "gun");
    const float offset[3] = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(m->AttachBaseGeomToBone(gun, ZBoneModifyBase::kAimBoneId, nullptr, offset));
    m->m_fAimFactor = 1.0f;
    const float aim[3] = {0.0f, 160.0f, 100.0f};
    std::memcpy(m->m_vAimPoint, aim, sizeof aim);

    float matrix[9], position[3];
    ASSERT_TRUE(m->FindAttachedGeomMatPos(matrix, position, gun, body));
    EXPECT_NEAR(position[1], 160.0f, 1e-4f) << "aimed from the shoulder point";
    EXPECT_NEAR(position[2], 20.0f, 1e-4f);

    body->m_pBaseGeom->m_bForceDefaultBones = true;
    ASSERT_TRUE(m->FindAttachedGeomMatPos(matrix, position, gun, body));
    const float onBone[3] = {0.0f, 4.0f, 0.0f};   // bone 3's place plus the offset
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(position[k], onBone[k], 1e-5f) << k;
    body->m_pBaseGeom->m_bForceDefaultBones = false;
    m->DetachBaseGeomFromBone(gun, ZBoneModifyBase::kAimBoneId);
}

// Aimed, the forward row (elements 0-2) points from 160 up at the aim point and the x row
// (elements 6-8) is straight down made perpendicular to it, the matrix a proper rotation; the
// geom stands 20 along the forward row.
TEST_F(AnimphysBoneModifierPose, AnAimedGeomPointsItsForwardRowAtTheAimPoint)
{
    Chain(7, 4, ZBoneModifyBase::kAimBoneId - 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    kvntest::STestGeom* gun = Object(m_pRoot, "gun");
    ASSERT_TRUE(m->AttachBaseGeomToBone(gun, ZBoneModifyBase::kAimBoneId, nullptr, nullptr));
    m->m_fAimFactor = 0.5f;
    const float aims[][3] = {{0.0f, 160.0f, 100.0f}, {30.0f, 200.0f, -80.0f}, {-50.0f, 40.0f, 10.0f}};
    for (const auto& aim : aims) {
        SCOPED_TRACE(std::to_string(aim[0]) + "," + std::to_string(aim[1]) + "," + std::to_string(aim[2]));
        std::memcpy(m->m_vAimPoint, aim, sizeof aim);
        float matrix[9], position[3];
        ASSERT_TRUE(m->FindAttachedGeomMatPos(matrix, position, gun, body));
        double f[3] = {aim[0], aim[1] - 160.0, aim[2]};
        const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (double& v : f)
            v /= fl;
        // Down without its forward part: (0, -1, 0) + f.y * f.
        double x[3] = {f[1] * f[0], -1.0 + f[1] * f[1], f[1] * f[2]};
        const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        for (double& v : x)
            v /= xl;
        // y = z x x keeps x x y = z.
        const double y[3] = {f[1] * x[2] - f[2] * x[1], f[2] * x[0] - f[0] * x[2], f[0] * x[1] - f[1] * x[0]};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(matrix[k], f[k], 1e-5) << "forward row " << k;
            EXPECT_NEAR(matrix[3 + k], y[k], 1e-5) << "y row " << k;
            EXPECT_NEAR(matrix[6 + k], x[k], 1e-5) << "x row " << k;
            EXPECT_NEAR(position[k], (k == 1 ? 160.0 : 0.0) + 20.0 * f[k], 1e-4) << "position " << k;
        }
    }
    m->DetachBaseGeomFromBone(gun, ZBoneModifyBase::kAimBoneId);
}

TEST_F(AnimphysBoneModifierPose, SwitchingTheRagdollOffResetsInactiveBonesOfARestingBody)
{
    Chain(7, 4);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    body->m_pBaseGeom->m_bForceDefaultBones = true;   // no draw here: the request goes nowhere
    m->m_bPassive = true;
    EXPECT_TRUE(m->ActivateRagdoll(body, false, false, false));
    EXPECT_EQ(body->m_iInactiveResets, 1);
    EXPECT_FALSE(m->m_bPassive);
    EXPECT_TRUE(m->DoAnimations());
    EXPECT_TRUE(m->ActivateRagdoll(body, false, false, false));
    EXPECT_EQ(body->m_iInactiveResets, 1) << "an animated body has nothing to reset";
    body->m_pBaseGeom->m_bForceDefaultBones = false;
}

TEST(AnimphysDeltaBone, TheOffsetSurvivesASaveAndLoad)
{
    ZDeltaBone saved;
    const float quat[4] = {0.1f, -0.2f, 0.3f, 0.9f};
    const float pos[3] = {4.0f, -5.5f, 6.25f};
    std::memcpy(saved.m_OffsetQuat, quat, sizeof quat);
    std::memcpy(saved.m_OffsetPos, pos, sizeof pos);
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        saved.LoadSave(out, true);
        out.End();
    }
    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    ZDeltaBone loaded;
    loaded.LoadSave(reader, false);
    EXPECT_EQ(std::memcmp(loaded.m_OffsetQuat, quat, sizeof quat), 0);
    EXPECT_EQ(std::memcmp(loaded.m_OffsetPos, pos, sizeof pos), 0);
}

}  // namespace bonemodifierpose_test
