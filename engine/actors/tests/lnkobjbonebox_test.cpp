// The box around a link object's bones (the root bone left out), as loose-object physics sizes
// a boned body; without bones beyond the root the object's own box.
#include "engine/actors/tests/lnkobjtestsupport.h"

#include <gtest/gtest.h>

namespace {

class LinkBoneBox : public kvntest::LinkTest {};

}  // namespace

TEST_F(LinkBoneBox, TheBoxHoldsEveryBoneButTheRoot)
{
    kvntest::SBonedPrim& prim = m_pPrims->m_Prims[7];
    const float origin[3] = {0, 0, 0};
    // Far larger than the other bones, so a root counted by mistake would show in each axis of the
    // result.
    const float huge[3] = {1000, 1000, 1000};
    prim.Add(0, 0, "root", origin, huge);
    const float at1[3] = {0, 1, 0};
    const float half1[3] = {1, 2, 3};
    prim.Add(0, 1, "spine", at1, half1);
    const float at2[3] = {0, 2, 0};
    const float half2[3] = {0.5f, 0.5f, 0.5f};
    // The box centre is offset from the bone: (0, 2, 0) plus (4, 0, 0) puts the hand's box at (4,
    // 2, 0), so it spans x 3.5 to 4.5. The spine spans x −1 to 1.
    const float centre2[3] = {4, 0, 0};
    prim.Add(1, 2, "hand", at2, half2, centre2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    float centre[3];
    float size[3];
    body->GetBonesCenSize(centre, size);
    // x −1 … 4.5, y −1 … 3, z −3 … 3.
    const float wantCentre[3] = {1.75f, 1.0f, 0.0f};
    // Sizes are half extents: along x, (4.5 + 1) / 2 = 2.75 around the centre (4.5 − 1) / 2 =
    // 1.75.
    const float wantSize[3] = {2.75f, 2.0f, 3.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(centre[k], wantCentre[k]) << k;
        EXPECT_FLOAT_EQ(size[k], wantSize[k]) << k;
    }
}

TEST_F(LinkBoneBox, ARootAloneGivesTheObjectsOwnBox)
{
    kvntest::SBonedPrim& prim = m_pPrims->m_Prims[8];
    const float origin[3] = {0, 0, 0};
    const float huge[3] = {1000, 1000, 1000};
    prim.Add(0, 0, "root", origin, huge);
    kvntest::STestLink* body = Body(8, "stone");
    ASSERT_NE(body, nullptr);
    // Six different numbers, none of them the root bone's, so a swapped axis, a centre taken for a
    // size or the root's box would each be noticed.
    const float ownCentre[3] = {1, 2, 3};
    const float ownSize[3] = {4, 5, 6};
    body->m_pBaseGeom->SetCen(ownCentre);
    body->m_pBaseGeom->SetSize(ownSize);
    float centre[3];
    float size[3];
    body->GetBonesCenSize(centre, size);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(centre[k], ownCentre[k]) << k;
        EXPECT_FLOAT_EQ(size[k], ownSize[k]) << k;
    }
}
