// The IK body's skeleton work: the pelvis's place in the packed default pose, a new geometry
// announced to the body, the hands' attach records, the speech pose effects and the bodies with
// hands found in a box.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/poseanim.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ikbodyskeleton {

// An IK body that counts the geometry updates it is told of.
class SGeometryBody : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007EE;
    void UpdateGeometry(bool all) override { m_Updates.push_back(all); }
    std::vector<bool> m_Updates;
};

}  // namespace ikbodyskeleton

KVN_GEOM_CLASS_DEFINE(ikbodyskeleton::SGeometryBody, ikbodyskeleton::SGeometryBody::kClass, "ZIKLNKOBJ")

namespace ikbodyskeleton {

using kvntest::SBoxQueryCollision;

const bool s_bRegistered = ZRegisterGeomClass<SGeometryBody>();

// Prims whose skeleton 5 has conversion matrices.
class SConvPrims : public kvntest::SBonedPrims {
public:
    void* GetConvBones(uint32_t prim) override { return prim == 5 ? m_aConv : nullptr; }
    float m_aConv[9 * 8] = {};
};

class IkBodySkeleton : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        delete m_pPrims;
        m_pPrims = new SConvPrims;
        m_Render.m_pPrimControl = m_pPrims;
        // Root, the pelvis (id 2) 95 up and 7 to the left, the head (id 7) 75 above it and the
        // hands (20, 25).
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f}, pelvis[3] = {-7.0f, 95.0f, 0.0f}, head[3] = {-7.0f, 170.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, ZIKLNKOBJ::kPelvisId, "pelvis", pelvis);
        human.Add(1, ZIKLNKOBJ::kHeadId, "head", head);
        human.Add(1, ZIKLNKOBJ::kLHandId, "lhand", o);
        human.Add(1, ZIKLNKOBJ::kRHandId, "rhand", o);
        // The same without a pelvis.
        kvntest::SBonedPrim& plain = m_pPrims->m_Prims[4];
        plain.Add(0, 0, "root", o);
        plain.Add(0, 3, "spine", pelvis);
        plain.Add(1, ZIKLNKOBJ::kHeadId, "head", head);
        // Upright, with a head box 10 each way and point-sized pelvis and hands; the same bones
        // without conversion matrices.
        for (uint32_t prim : {5u, 6u}) {
            kvntest::SBonedPrim& shadowed = m_pPrims->m_Prims[prim];
            const float half[3] = {10.0f, 10.0f, 10.0f}, at[4][3] = {{0, 95, 0}, {0, 170, 0}, {-35, 100, 0}, {35, 100, 0}};
            shadowed.Add(0, 0, "root", o);
            shadowed.Add(0, ZIKLNKOBJ::kPelvisId, "pelvis", at[0]);
            shadowed.Add(1, ZIKLNKOBJ::kHeadId, "head", at[1], half);
            shadowed.Add(1, ZIKLNKOBJ::kLHandId, "lhand", at[2]);
            shadowed.Add(1, ZIKLNKOBJ::kRHandId, "rhand", at[3]);
        }
        ZLNKWHANDS::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }
};

// The pelvis's place travels as half its position in signed bytes (trunc(-3.5) = -3,
// trunc(47.5) = 47): the unpacked pelvis stands at (-6, 94, 0) and the head follows it; a
// skeleton without a pelvis unpacks as every link object does.
TEST_F(IkBodySkeleton, ThePelvisPlaceTravelsInTheRootEntry)
{
    auto* body = Make<ZIKLNKOBJ>(3, "ik");
    ASSERT_NE(body, nullptr);
    const auto* root = reinterpret_cast<const int8_t*>(body->m_pPackedBones);
    EXPECT_EQ(root[0], -3);
    EXPECT_EQ(root[1], 47);
    EXPECT_EQ(root[2], 0);
    ZBone bones[5];
    body->GetDefaultBones(bones, 0);
    const float pelvis[3] = {-6.0f, 94.0f, 0.0f}, head[3] = {-6.0f, 169.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(bones[0].m_Pos[k], 0.0f) << k;
        EXPECT_FLOAT_EQ(bones[1].m_Pos[k], pelvis[k]) << k;
        EXPECT_FLOAT_EQ(bones[2].m_Pos[k], head[k]) << k;
    }
    // From a later bone on, the link object's unpacking: the prim's own places.
    ZBone later[5];
    later[1] = bones[1];
    body->GetDefaultBones(later, 2);
    EXPECT_FLOAT_EQ(later[2].m_Pos[1], 169.0f);

    auto* plain = Make<ZIKLNKOBJ>(4, "plain");
    ASSERT_NE(plain, nullptr);
    const auto* plainRoot = reinterpret_cast<const int8_t*>(plain->m_pPackedBones);
    EXPECT_EQ(plainRoot[0] | plainRoot[1] | plainRoot[2], 0);
    plain->GetDefaultBones(bones, 0);
    EXPECT_FLOAT_EQ(bones[1].m_Pos[1], 95.0f);
    EXPECT_FLOAT_EQ(bones[2].m_Pos[1], 170.0f);
}

TEST_F(IkBodySkeleton, ANewGeometryIsAnnouncedOnce)
{
    auto* body = Make<SGeometryBody>(4, "geometry");
    ASSERT_NE(body, nullptr);
    auto* source = Make<ZIKLNKOBJ>(3, "source");
    ASSERT_NE(source, nullptr);
    body->CopyGeometryFrom(source);
    EXPECT_EQ(body->m_pBaseGeom->GetPrim(), 3u);
    EXPECT_EQ(body->m_Updates, std::vector<bool>{true});
    // The prim form changes the geometry without the announcement.
    body->CopyGeometryFrom(4u);
    EXPECT_EQ(body->m_Updates.size(), 1u);
}

// A light 1000 in front looking along z: the hands spread the shadow 35/1000 to each side, the
// head box's top reaches 180/990 up, and the extent holds the axis; bones without conversion
// matrices give the link object's no-plane answer.
TEST_F(IkBodySkeleton, TheShadowPlaneSpansTheBoneBoxesAsTheLightSeesThem)
{
    auto* body = Make<ZIKLNKOBJ>(5, "shadowed");
    auto* plain = Make<ZIKLNKOBJ>(6, "plain");
    ASSERT_TRUE(body && plain);
    float light[9];
    mreset(light);
    const float offset[3] = {0.0f, 0.0f, 1000.0f};
    float plane[4] = {};
    ASSERT_TRUE(body->CalcShadowProjectPlane(plane, light, offset));
    EXPECT_NEAR(plane[0], -0.035f, 1e-6f);
    EXPECT_NEAR(plane[1], 0.035f, 1e-6f);
    EXPECT_FLOAT_EQ(plane[2], 0.0f);
    EXPECT_NEAR(plane[3], 180.0f / 990.0f, 1e-6f);
    EXPECT_FALSE(plain->CalcShadowProjectPlane(plane, light, offset));
    for (float v : plane)
        EXPECT_FLOAT_EQ(v, 1e38f);
}

// Attach records go to and come from the model's entries of the hands' item bones; a bone the
// skeleton lacks leaves its record alone.
TEST_F(IkBodySkeleton, AttachRecordsFollowTheHandsItemBones)
{
    auto* hands = Make<ZLNKWHANDS>(3, "hands");
    ASSERT_NE(hands, nullptr);
    ZBoneQuat entries[5] = {};
    ZBoneQuat* const before = hands->m_AnimModel.m_pBones;
    const int beforeCount = hands->m_AnimModel.m_nBones;
    hands->m_AnimModel.m_pBones = entries;
    hands->m_AnimModel.m_nBones = 5;
    const float left[8] = {0.0f, 0.6f, 0.0f, 0.8f, 1.0f, 2.0f, 3.0f, 0.0f};
    std::copy(left, left + 8, hands->m_aLeftAttach);
    hands->GetAttachBones(1);
    EXPECT_FLOAT_EQ(entries[3].m_Quat[1], 0.6f);
    EXPECT_FLOAT_EQ(entries[3].m_Pos[2], 3.0f);
    EXPECT_FLOAT_EQ(entries[4].m_Quat[3], 0.0f) << "right not asked for";
    entries[4].m_Quat[3] = 1.0f;
    entries[4].m_Pos[0] = 9.0f;
    hands->SetAttachBones(2);
    EXPECT_FLOAT_EQ(hands->m_aRightAttach[3], 1.0f);
    EXPECT_FLOAT_EQ(hands->m_aRightAttach[4], 9.0f);
    // The right hand's item bone 31, which this skeleton lacks.
    hands->m_RightHand.m_lBoneId = 31;
    entries[4].m_Pos[0] = 5.0f;
    hands->SetAttachBones(2);
    EXPECT_FLOAT_EQ(hands->m_aRightAttach[4], 9.0f);
    hands->m_AnimModel.m_pBones = before;
    hands->m_AnimModel.m_nBones = beforeCount;
}

// Two tracks of a pose animation: pose 4 at weight 128/256 goes to its slot at half, pose 126
// (past the names that count) and pose 9 (no slot) give nothing.
TEST_F(IkBodySkeleton, PoseEffectsGiveHalfTheWeightToTheirSlots)
{
    auto* hands = Make<ZLNKWHANDS>(3, "hands");
    ASSERT_NE(hands, nullptr);
    ZPoseAnim anim;
    ZPoseModel tracks[3];
    const uint8_t keys[3][6] = {{0, 0, 128, 100, 0, 128}, {0, 0, 128, 100, 0, 128}, {0, 0, 128, 100, 0, 128}};
    const uint8_t names[3] = {4, 126, 9};
    for (int t = 0; t < 3; ++t) {
        tracks[t].m_cPoseId = names[t];
        tracks[t].m_pKeys = keys[t];
        tracks[t].m_iKeyCount = 2;
        tracks[t].m_bActive = 1;
    }
    anim.m_pTracks = tracks;
    anim.m_nTracks = 3;
    anim.m_fTimeScale = 1.0f;
    hands->m_pPoseAnim = &anim;
    int16_t idToSlot[130];
    std::fill(idToSlot, idToSlot + 130, int16_t(-1));
    idToSlot[4] = 1;
    idToSlot[126] = 2;
    Animation::ZPoseCollection poses;
    poses.m_pIdToPos = idToSlot;
    poses.m_nIdToPos = 130;
    poses.m_nPoses = 3;
    float weights[3] = {7.0f, 7.0f, 7.0f};
    hands->GetPoseEffects(weights, poses);
    EXPECT_FLOAT_EQ(weights[0], 7.0f);
    EXPECT_FLOAT_EQ(weights[1], anim.GetPoseWeight(0, 0.0f) * 0.5f);
    EXPECT_GT(weights[1], 0.0f);
    EXPECT_FLOAT_EQ(weights[2], 7.0f);
    hands->m_pPoseAnim = nullptr;
    anim.m_pTracks = nullptr;
    anim.m_nTracks = 0;
    for (ZPoseModel& t : tracks)
        t.m_pKeys = nullptr;
}

TEST_F(IkBodySkeleton, TheBoxQueryKeepsTheBodiesWithHands)
{
    auto* a = Make<ZLNKWHANDS>(3, "a");
    auto* ik = Make<ZIKLNKOBJ>(3, "ik");
    auto* b = Make<ZLNKWHANDS>(3, "b");
    ASSERT_TRUE(a && ik && b);
    SBoxQueryCollision collision;
    ZCollisionBase* previous = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &collision;
    collision.m_Records = {a->m_pBaseGeom, ik->m_pBaseGeom, m_pRoot->m_pBaseGeom, b->m_pBaseGeom};
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, p[3] = {}, s[3] = {100, 100, 100};
    ZLNKWHANDS* out[4] = {};
    EXPECT_EQ(ZLNKWHANDS::GetListOfLWHObjectsWithinBox(out, out + 4, m, p, s), 2);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(collision.m_iTree, 2);
    EXPECT_FALSE(collision.m_bStatic);
    EXPECT_TRUE(collision.m_bDynamic);
    EXPECT_EQ(ZLNKWHANDS::GetListOfLWHObjectsWithinBox(out, out + 1, m, p, s), 1);
    ZCollisionBase::s_pCollisionBase = previous;
}

}  // namespace ikbodyskeleton
