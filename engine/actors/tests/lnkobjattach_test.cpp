// Records carried by a link object's bones: the link object hands them to its bone modifier,
// which keeps at most twelve, each once, and tells where each is drawn; bone boxes come from it
// too.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LinkAttach : public kvntest::LinkTest {
protected:
    // Root, bone id 1 at (0, 1, 0), bone id 2 at (0, 2, 0) with a box off centre.
    kvntest::STestLink* Skeleton()
    {
        kvntest::SBonedPrim& prim = m_pPrims->m_Prims[7];
        const float origin[3] = {0, 0, 0};
        prim.Add(0, 0, "root", origin);
        const float at1[3] = {0, 1, 0};
        const float half1[3] = {1, 2, 3};
        prim.Add(0, 1, "spine", at1, half1);
        const float at2[3] = {0, 2, 0};
        const float half2[3] = {0.5f, 0.5f, 0.5f};
        const float centre2[3] = {4, 0, 0};
        prim.Add(1, 2, "hand", at2, half2, centre2);
        return Body(7);
    }
};

}  // namespace

TEST_F(LinkAttach, CarriedRecordsAreKeptAndPlacedByTheBoneModifier)
{
    kvntest::STestLink* body = Skeleton();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->m_pBoneModify, nullptr);
    ZBaseGeom* hat = Object(m_pRoot, "hat")->m_pBaseGeom;
    ZBaseGeom* other = Object(m_pRoot, "other")->m_pBaseGeom;
    // A quarter turn about the third axis and an offset along the bone's first axis.
    const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float offset[3] = {1, 0, 0};
    ASSERT_TRUE(body->AttachBaseGeomToBone(hat, 2, turned, offset));
    EXPECT_EQ(body->m_pBoneModify->m_iAttachments, 1);
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(hat), 2u);
    float mat[9], pos[3];
    ASSERT_TRUE(body->GetAttachedGeomMatPos(hat, mat, pos));
    // The unturned bone at (0, 2, 0) carries the offset matrix as it is, one along x.
    const float wantPos[3] = {1, 2, 0};
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(pos[k], wantPos[k]) << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(mat[k], turned[k]) << k;
    // The same record a second time is refused, also on another bone.
    EXPECT_FALSE(body->AttachBaseGeomToBone(hat, 1, nullptr, nullptr));

    // Not carried, no record, a bare record: nothing.
    ZBaseGeom bare;
    for (ZBaseGeom* record : {other, static_cast<ZBaseGeom*>(nullptr), &bare}) {
        SCOPED_TRACE(record ? record->DisplayName() : "null");
        EXPECT_EQ(body->GetAttachedBaseGeomBoneId(record), 0u);
        EXPECT_FALSE(body->GetAttachedGeomMatPos(record, mat, pos));
        EXPECT_FALSE(body->DetachBaseGeomFromBone(record, 2));
    }
    EXPECT_FALSE(body->AttachBaseGeomToBone(nullptr, 2, nullptr, nullptr));
    EXPECT_FALSE(body->AttachBaseGeomToBone(&bare, 2, nullptr, nullptr));

    // A detach names the bone too.
    EXPECT_FALSE(body->DetachBaseGeomFromBone(hat, 1));
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(hat), 2u);
    EXPECT_TRUE(body->DetachBaseGeomFromBone(hat, 2));
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(hat), 0u);
    EXPECT_FALSE(body->GetAttachedGeomMatPos(hat, mat, pos));
    EXPECT_EQ(body->m_pBoneModify->m_iAttachments, 0);
}

TEST_F(LinkAttach, TwelveRecordsFitAndAThirteenthIsRefused)
{
    kvntest::STestLink* body = Skeleton();
    ASSERT_NE(body, nullptr);
    std::vector<ZBaseGeom*> records;
    for (int i = 0; i < ZBoneModifyBase::kAttachmentsMax + 1; ++i)
        records.push_back(Object(m_pRoot, ("thing" + std::to_string(i)).c_str())->m_pBaseGeom);
    for (int i = 0; i < ZBoneModifyBase::kAttachmentsMax; ++i)
        EXPECT_TRUE(body->AttachBaseGeomToBone(records[size_t(i)], 1 + i % 2, nullptr, nullptr)) << i;
    EXPECT_FALSE(body->AttachBaseGeomToBone(records.back(), 1, nullptr, nullptr));
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(records.back()), 0u);
    // Room again after one is let go.
    EXPECT_TRUE(body->DetachBaseGeomFromBone(records[0], 1));
    EXPECT_TRUE(body->AttachBaseGeomToBone(records.back(), 1, nullptr, nullptr));
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(records.back()), 1u);
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(records[11]), 2u);

    // Without a bone modifier nothing is carried.
    body->CloseObjMatBone();
    float mat[9], pos[3];
    EXPECT_FALSE(body->AttachBaseGeomToBone(records[0], 1, nullptr, nullptr));
    EXPECT_FALSE(body->DetachBaseGeomFromBone(records.back(), 1));
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(records.back()), 0u);
    EXPECT_FALSE(body->GetAttachedGeomMatPos(records.back(), mat, pos));
}

TEST_F(LinkAttach, OneBonesBoxComesFromTheBoneModifier)
{
    kvntest::STestLink* body = Skeleton();
    ASSERT_NE(body, nullptr);
    float centre[3], size[3];
    ASSERT_TRUE(body->GetBoneCenSize(centre, size, 2));
    const float wantCentre[3] = {4, 2, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(centre[k], wantCentre[k]) << k;
        EXPECT_FLOAT_EQ(size[k], 0.5f) << k;
    }
    for (int bone : {-1, 3}) {
        SCOPED_TRACE(bone);
        EXPECT_FALSE(body->GetBoneCenSize(centre, size, bone));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(centre[k], 0.0f) << k;
            EXPECT_EQ(size[k], 0.0f) << k;
        }
    }
    body->CloseObjMatBone();
    EXPECT_FALSE(body->GetBoneCenSize(centre, size, 2));
}
