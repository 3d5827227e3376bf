// A bird holding a body: in the kit's RagdollScene a bird holds the limp LimpC by three of its
// ragdoll particles pinned at its drag bone, and lets it go again (as a falling ragdoll when
// asked).
#include "game/actors/tk3boid.h"

#include "engine/actors/iklnkobj.h"
#include "engine/actors/tests/ragdollkittest.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/ragdoll.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SBoidDragGame : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class BoidDrag : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override
    {
        ZTK3Boid::StaticReset();
        ASSERT_TRUE(OpenRagdollScene("ragdollscene.py'", "RagdollScene", &m_Game));
        m_pBody = Find<ZIKLNKOBJ>("Street\\LimpCGroup\\LimpC");
        ASSERT_NE(m_pBody, nullptr);
        // The bird: a boned body on the limp bodies' skeleton, 300 above LimpC.
        ZGEOM* street = m_pBody->m_pBaseGeom->m_pParent->m_pParent->m_pGeom;
        auto* group = static_cast<ZGROUP*>(static_cast<ZGROUP*>(street)->CreateGeom("BirdGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(group, nullptr);
        ZGEOM* geom = group->CreateGeom("Bird", ZTK3Boid::kClass, false);
        ASSERT_TRUE(geom && geom->IsA<ZTK3Boid>());
        m_pBird = static_cast<ZTK3Boid*>(geom);
        m_pBird->m_pBaseGeom->SetPrim(m_pBody->m_pBaseGeom->GetPrim());
        float m[9];
        mreset(m);
        const float at[3] = {200.0f, 300.0f, 500.0f};
        group->SetRootTM(m, at);
        m_pBird->ClassInit();
        m_pBird->ClassInit2();
    }
    void TearDown() override
    {
        RagdollKitSceneTest::TearDown();
        ZTK3Boid::StaticReset();
    }

    SBoidDragGame m_Game;
    ZIKLNKOBJ* m_pBody = nullptr;
    ZTK3Boid* m_pBird = nullptr;
};

TEST_F(BoidDrag, ABirdHoldsABodyByThreeParticlesAtItsBoneAndLetsItGo)
{
    const float offset[3] = {0.0f, -20.0f, 0.0f};
    m_pBird->SetDragTarget(m_pBody->GetRef(), 0, offset);
    m_pBird->UpdateDrag();
    ASSERT_NE(m_pBody->m_pBoneModify, nullptr);
    CRagdoll2* ragdoll = m_pBody->m_pBoneModify->m_pRagdoll;
    ASSERT_NE(ragdoll, nullptr) << "held, the body is a ragdoll";
    EXPECT_TRUE(m_pBody->m_pBoneModify->m_bDragdoll);
    EXPECT_EQ(ragdoll->m_nFixed, 3);
    for (int particle : {5, 6, 8})
        EXPECT_TRUE(ragdoll->m_aFix[particle].m_bFixed) << particle;
    // The base particle hangs at the bone plus the offset, the other two at their distances
    // from it along the bone's x and y axes.
    float bm[9], bp[3];
    ASSERT_TRUE(m_pBird->GetBoneMatPos(bm, bp, 0));
    const float* base = ragdoll->m_aFix[5].m_vTarget;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(base[k], bp[k] + offset[1] * bm[3 + k], 1e-3f) << k;
    const float* side = ragdoll->m_aFix[6].m_vTarget;
    const float* up = ragdoll->m_aFix[8].m_vTarget;
    // Stored rows: the x axis in 6..8, y in 3..5.
    const float along = (side[0] - base[0]) * bm[6] + (side[1] - base[1]) * bm[7] + (side[2] - base[2]) * bm[8];
    const float rise = (up[0] - base[0]) * bm[3] + (up[1] - base[1]) * bm[4] + (up[2] - base[2]) * bm[5];
    EXPECT_GT(along, 0.0f);
    EXPECT_GT(rise, 0.0f);

    // Let go as a ragdoll of its own: the pins go, and so does the drag.
    m_pBird->m_lMask |= ZTK3Boid::kReleaseAsRagdoll;
    m_pBird->SetDragTarget(0, 0, nullptr);
    m_pBird->UpdateDrag();
    EXPECT_EQ(ragdoll->m_nFixed, 0);
    EXPECT_EQ(m_pBird->m_pDragTarget, nullptr);
    EXPECT_FALSE(m_pBody->m_pBoneModify->m_bDragdoll);
    EXPECT_FALSE(m_pBird->m_lMask & (ZTK3Boid::kReleaseDrag | ZTK3Boid::kReleaseAsRagdoll));
}

// Turned 0.7 rad about y, the bird holds the body in its bone's frame as the engine turns
// points (x along the stored x row): an offset along x and the side pin go along the bone's
// x axis, the up pin along its y axis.
TEST_F(BoidDrag, ATurnedBirdPinsTheBodyAlongItsBonesAxes)
{
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    const float turned[9] = {s, 0.0f, c, 0.0f, 1.0f, 0.0f, c, 0.0f, -s};  // z, y, x rows
    const float at[3] = {200.0f, 300.0f, 500.0f};
    m_pBird->m_pBaseGeom->m_pParent->m_pGeom->SetRootTM(turned, at);
    const float offset[3] = {10.0f, 0.0f, 0.0f};
    m_pBird->SetDragTarget(m_pBody->GetRef(), 0, offset);
    m_pBird->UpdateDrag();
    ASSERT_NE(m_pBody->m_pBoneModify, nullptr);
    CRagdoll2* ragdoll = m_pBody->m_pBoneModify->m_pRagdoll;
    ASSERT_NE(ragdoll, nullptr);
    float bm[9], bp[3];
    ASSERT_TRUE(m_pBird->GetBoneMatPos(bm, bp, 0));
    ASSERT_NEAR(bm[8], -s, 1e-4f) << "the bone is turned with the bird";
    float shift[3];
    vmmul(shift, offset, bm);
    const float* base = ragdoll->m_aFix[5].m_vTarget;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(base[k], bp[k] + shift[k], 1e-3f) << k;
    const float* side = ragdoll->m_aFix[6].m_vTarget;
    const float* up = ragdoll->m_aFix[8].m_vTarget;
    const float sideGap[3] = {side[0] - base[0], side[1] - base[1], side[2] - base[2]};
    const float upGap[3] = {up[0] - base[0], up[1] - base[1], up[2] - base[2]};
    ASSERT_GT(vlen(sideGap), 1.0f);
    ASSERT_GT(vlen(upGap), 1.0f);
    EXPECT_NEAR(sideGap[0] * bm[6] + sideGap[1] * bm[7] + sideGap[2] * bm[8], vlen(sideGap), 1e-3f);
    EXPECT_NEAR(upGap[0] * bm[3] + upGap[1] * bm[4] + upGap[2] * bm[5], vlen(upGap), 1e-3f);
}

// The distance from the drag bone is taken in the world: an object at the bird's own root point
// is as far as the bone is from that point, not as far as the world origin.
TEST_F(BoidDrag, TheDistanceFromTheDragBoneIsTakenInTheWorld)
{
    int bone = 0;
    float ik[3] = {0.0f, 0.0f, 0.0f};
    for (int b = 0; b < 64 && m_pBird->GetIKBonePos(b, ik); ++b)
        if (vlen(ik) > 5.0f) {
            bone = b;
            break;
        }
    ASSERT_GT(vlen(ik), 5.0f) << "a bone off the bird's root";
    m_pBird->m_nDragBone = uint8_t(bone);
    ZGEOM* street = m_pBody->m_pBaseGeom->m_pParent->m_pParent->m_pGeom;
    ZGEOM* perch = static_cast<ZGROUP*>(street)->CreateGeom("Perch", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(perch, nullptr);
    float m[9], at[3];
    m_pBird->GetRootTM(m, at);
    perch->SetRootTM(m, at);
    EXPECT_NEAR(m_pBird->GetDistanceFromBoneToObject(0, perch->GetRef()), vlen(ik), 1e-2f);
}

// Held, the body leaves the visibility service: it sees no more and nobody sees it; another
// body the service knows stays in it.
TEST_F(BoidDrag, AHeldBodyLeavesTheVisibilityService)
{
    ZGEOM* street = m_pBody->m_pBaseGeom->m_pParent->m_pParent->m_pGeom;
    auto* list = static_cast<ZLIST*>(static_cast<ZGROUP*>(street)->CreateGeom("BoidVisibility", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(list, nullptr);
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(ZCheckVisible::m_pCheckVisible, service);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    auto* other = Find<ZIKLNKOBJ>("Street\\LimpAGroup\\LimpA");
    for (ZIKLNKOBJ* body : {m_pBody, other}) {
        if (!body)
            continue;
        service->AddSeer(body, 0xffff);
        service->AddSeeableActor(body, ZCheckVisible::kActor);
        ASSERT_NE(service->FindSeeableID(body), ZCheckVisible::kNoId);
    }
    unsigned index = 0;
    ASSERT_TRUE(service->GetSeer(index, m_pBody));

    const float offset[3] = {0.0f, -20.0f, 0.0f};
    m_pBird->SetDragTarget(m_pBody->GetRef(), 0, offset);
    EXPECT_FALSE(service->GetSeer(index, m_pBody)) << "a held body sees nothing";
    EXPECT_EQ(service->FindSeeableID(m_pBody), ZCheckVisible::kNoId) << "nobody sees a held body";
    EXPECT_EQ(m_pBody->m_nSeeableId, ZCheckVisible::kNoId);
    if (other) {
        EXPECT_TRUE(service->GetSeer(index, other));
        EXPECT_NE(service->FindSeeableID(other), ZCheckVisible::kNoId);
    }
    // Letting go does not make it seen again.
    m_pBird->SetDragTarget(0, 0, nullptr);
    m_pBird->UpdateDrag();
    EXPECT_EQ(service->FindSeeableID(m_pBody), ZCheckVisible::kNoId);
}

}  // namespace
