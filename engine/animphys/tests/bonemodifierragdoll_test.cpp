// A body's bone modifier with real ragdolls from the render module's container: borrowing with
// damping and time-out, giving back on every path, the drag ragdoll taken from a still owner,
// bones that follow the ragdoll (bones the skeleton lacks left alone), and saved games that
// restore attachments and an active ragdoll.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/animphys/tests/ragdollscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/frametiming.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Save(ZBoneModifyBase& m)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        EXPECT_TRUE(m.LoadSave(out, true));
        out.End();
    }
    return control.data;
}

bool Load(ZBoneModifyBase& m, const std::string& bytes)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    return m.LoadSave(reader, false);
}

class AnimphysBoneModifierRagdoll : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bPcPhysics = Settings()->m_bPcPhysics;
        Settings()->m_bPcPhysics = false;
        m_pPrims = new kvntest::SRagdollPrims();
        m_Render.m_pPrimControl = m_pPrims;
        m_Render.m_pRagdollContainer = &m_Store;
        m_pPrevRender = g_pRenderDll;
        g_pRenderDll = &m_Render;
        ZCollisionBase::s_pCollisionBase = &m_Floor;
        FrameTimingResetForTests();
        FrameRateSet(30);
        RagdollGuardReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = nullptr;
        DeleteScene();
        g_pRenderDll = m_pPrevRender;
        m_Render.m_pRagdollContainer = nullptr;
        Settings()->m_bPcPhysics = m_bPcPhysics;
        FrameTimingResetForTests();
        GeomTest::TearDown();
    }

    // A character whose group stands `height` above the floor, with its own bone modifier.
    ZLNKOBJ* Body(const char* name, float height = 0.0f)
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        const float at[3] = {0.0f, height, 0.0f};
        float identity[9];
        mreset(identity);
        group->SetMatPos(identity, at);
        auto* body = static_cast<ZLNKOBJ*>(group->CreateGeom(name, ZLNKOBJ::m_OldClassInfo.m_lKey, false));
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        body->SetMatPos(identity, origin);
        body->m_pBaseGeom->SetPrim(kvntest::SRagdollPrims::kPrim);
        const unsigned long ref = body->GetRef();
        body->ClassInit();
        if (ZGEOM::RefToPtr(ref) != body || !body->m_pBoneModify)
            return nullptr;
        body->m_nInitStage = 5;
        return body;
    }

    // One frame at 30 fps: the clocks, then the modifier's step of the body.
    bool Frame(ZLNKOBJ* body)
    {
        m_dTime += 1.0 / 30.0;
        m_pSys->m_FrameTime.secs = int32_t(m_dTime * 1024.0);
        m_pSys->m_lFrameCount += 1;
        FrameRecord(kCyclesPerSecond / 30);
        float matrix[9];
        float position[3];
        return body->m_pBoneModify->Update(body, matrix, position);
    }

    ZRagdollContainer m_Store;
    ZRenderBaseDll m_Render;
    ZRenderBaseDll* m_pPrevRender = nullptr;
    kvntest::SRagdollPrims* m_pPrims = nullptr;
    kvntest::SGridFloor m_Floor{10, 60.0f};
    double m_dTime = 4.0;
    bool m_bPcPhysics = false;
};

TEST_F(AnimphysBoneModifierRagdoll, RagdollsAreBorrowedWithTheirDampingAndAlwaysGivenBack)
{
    ZLNKOBJ* body = Body("Limp", 40.0f);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    ASSERT_EQ(m->m_iBoneCount, m_pPrims->Count());
    struct Case {
        bool drag;
        float damping;
        int left;  // ordinary ragdolls still free while it is borrowed
    } cases[] = {{false, 0.01f, 3}, {true, 0.15f, 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(m->ActivateRagdoll(body, true, true, c.drag));
        CRagdoll2* lent = m->m_pRagdoll;
        ASSERT_NE(lent, nullptr);
        EXPECT_TRUE(m->IsRagdollActive());
        EXPECT_FALSE(m->DoAnimations());
        EXPECT_EQ(lent->IsDrag(), c.drag);
        EXPECT_EQ(lent->GetLinkObject(), body);
        EXPECT_FLOAT_EQ(lent->GetParticleSystem()->m_fDamping, c.damping);
        EXPECT_TRUE(lent->m_bTimeOut);
        EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), c.left);
        // The particle queries reach the ragdoll: the head is at its bone (the figure relaxed).
        float head[3];
        EXPECT_TRUE(m->GetParticlePos(head, 0));
        EXPECT_NEAR(head[1], 225.0f + 40.0f, 2.0f);
        EXPECT_EQ(m->GetCollisionInfo(), &lent->m_Info);

        ASSERT_TRUE(m->ActivateRagdoll(body, false, false, c.drag));
        EXPECT_FALSE(m->IsRagdoll());
        EXPECT_FALSE(lent->IsActive()) << "given back still simulating";
        EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 4);
        EXPECT_TRUE(m->DoAnimations());
    }

    // Placed without activating, then switched on from the bones: the time-out asked for holds.
    ASSERT_TRUE(m->InitRagdoll(body));
    EXPECT_TRUE(m->IsRagdoll());
    EXPECT_FALSE(m->IsRagdollActive());
    EXPECT_TRUE(m->DoAnimations());
    EXPECT_FALSE(m->InitRagdoll(body)) << "one is attached already";
    ASSERT_TRUE(m->ActivateRagdoll(body, true, false, false));
    EXPECT_TRUE(m->IsRagdollActive());
    EXPECT_FALSE(m->m_pRagdoll->m_bTimeOut);
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 3);

    // A body that falls out of the world is frozen, rests and gives its ragdoll back.
    ZLNKOBJ* deep = Body("Deep", -20000.0f);
    ASSERT_NE(deep, nullptr);
    ASSERT_TRUE(deep->m_pBoneModify->ActivateRagdoll(deep, true, true, false));
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 2);
    EXPECT_FALSE(Frame(deep));
    EXPECT_FALSE(deep->m_pBoneModify->IsRagdoll());
    EXPECT_TRUE(deep->m_pBoneModify->m_bPassive);
    EXPECT_FALSE(deep->m_pBoneModify->DoAnimations());
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 3);

    // The destructor gives it back too.
    {
        ZBoneModifyBase spare(m_pPrims->Count());
        ASSERT_TRUE(spare.ActivateRagdoll(deep, true, true, false));
        EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 2);
    }
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 3);
}

TEST_F(AnimphysBoneModifierRagdoll, TheDragRagdollIsTakenFromAStillOwnerButNotFromAMovingOne)
{
    ZLNKOBJ* first = Body("DraggedFirst");
    ZLNKOBJ* second = Body("DraggedSecond");
    ZLNKOBJ* third = Body("DraggedThird");
    ASSERT_TRUE(first && second && third);
    ASSERT_TRUE(first->m_pBoneModify->ActivateRagdoll(first, true, true, true));
    CRagdoll2* drag = first->m_pBoneModify->m_pRagdoll;
    ASSERT_NE(drag, nullptr);
    // Lying still: chest, both wrists and the left ankle on the ground, the head up.
    drag->m_fLastStep = 1.0f / 30.0f;
    const uint8_t hits[6] = {1, 0, 1, 1, 1, 0};
    for (int slot = 0; slot < 6; ++slot) {
        drag->m_Info.m_aContacts[slot].m_bHit = hits[slot];
        drag->m_Info.m_anCaller[1] = uint16_t(drag->m_Info.m_anCaller[1] + hits[slot]);
        drag->m_Info.m_bCaller |= hits[slot];
    }
    ASSERT_FALSE(drag->IsMoving());

    ASSERT_TRUE(second->m_pBoneModify->ActivateRagdoll(second, true, true, true));
    EXPECT_EQ(second->m_pBoneModify->m_pRagdoll, drag);
    EXPECT_EQ(drag->GetLinkObject(), second);
    EXPECT_TRUE(drag->IsActive());
    // The first owner let it go through its own forced deactivation: frozen and resting.
    EXPECT_FALSE(first->m_pBoneModify->IsRagdoll());
    EXPECT_TRUE(first->m_pBoneModify->m_bPassive);

    // Freshly placed it has touched nothing yet, so it moves and nobody else gets it.
    ASSERT_TRUE(drag->IsMoving());
    EXPECT_FALSE(ZBoneModifyBase::IsDragdollAvailable());
    EXPECT_FALSE(third->m_pBoneModify->ActivateRagdoll(third, true, true, true));
    EXPECT_FALSE(third->m_pBoneModify->IsRagdoll());
    EXPECT_EQ(second->m_pBoneModify->m_pRagdoll, drag);
}

TEST_F(AnimphysBoneModifierRagdoll, BonesFollowTheRagdollAndBonesTheSkeletonLacksAreLeftAlone)
{
    // A skeleton without foretwists and without SPINE_1.
    delete m_pPrims;
    m_pPrims = new kvntest::SRagdollPrims(false, false);
    m_Render.m_pPrimControl = m_pPrims;
    ZLNKOBJ* body = Body("Follow");
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    ASSERT_TRUE(m->ActivateRagdoll(body, true, true, false));
    for (int f = 0; f < 20; ++f)
        ASSERT_TRUE(Frame(body)) << f;
    EXPECT_FALSE(m->DoAnimations());

    // Exactly the skeleton's bones, so that any write past them is seen.
    std::vector<ZBone> bones = m_pPrims->m_Global;
    bones[0].m_Pos[0] = 123.0f;  // a root the ragdoll must not overwrite
    const ZBone root = bones[0];
    m->UpdateGlobalIK(bones.data(), kvntest::SRagdollPrims::kPrim, body);
    EXPECT_EQ(std::memcmp(&bones[0], &root, sizeof(ZBone)), 0);

    const Particle* p = m->m_pRagdoll->GetParticleSystem()->particles;
    struct Case {
        uint8_t id;
        int at;
        int towards;
    } cases[] = {{18, 3, 7}, {19, 7, 11}, {23, 2, 4}, {24, 4, 10}, {9, 9, 13}, {13, 8, 12}, {10, 13, 15}, {14, 12, 14}};
    float moved = 0.0f;
    for (const Case& c : cases) {
        const size_t b = size_t(m_pPrims->Bone(c.id));
        EXPECT_LT(vdist(bones[b].m_Pos, p[c.at].x), 1e-3f) << int(c.id);
        float along[3];
        for (int k = 0; k < 3; ++k)
            along[k] = p[c.towards].x[k] - p[c.at].x[k];
        vnorm(along);
        EXPECT_NEAR(along[0] * bones[b].m_Mat[0] + along[1] * bones[b].m_Mat[1] + along[2] * bones[b].m_Mat[2], 1.0f, 1e-4f) << int(c.id);
        moved += vdist(bones[b].m_Pos, m_pPrims->m_Global[b].m_Pos);
    }
    EXPECT_GT(moved, 1.0f) << "the body sagged from its bind pose";

    // The pelvis sits between the hips.
    float hips[3];
    for (int k = 0; k < 3; ++k)
        hips[k] = 0.5f * (p[8].x[k] + p[9].x[k]);
    EXPECT_LT(vdist(bones[size_t(m_pPrims->Bone(2))].m_Pos, hips), 1e-3f);
}

TEST_F(AnimphysBoneModifierRagdoll, SavedGamesRestoreAttachmentsAndAnActiveRagdoll)
{
    ZLNKOBJ* body = Body("Saved", 60.0f);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    kvntest::STestGeom* sword = Object(m_pRoot, "sword");
    kvntest::STestGeom* torch = Object(m_pRoot, "torch");
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float offset[3] = {1.5f, -2.0f, 3.25f};
    ASSERT_TRUE(m->AttachBaseGeomToBone(sword, 25, turn, offset));
    ASSERT_TRUE(m->AttachBaseGeomToBone(torch, 20, nullptr, nullptr));
    ASSERT_TRUE(m->ActivateRagdoll(body, true, true, false));
    for (int f = 0; f < 6; ++f)
        ASSERT_TRUE(Frame(body));
    m->m_fAimBlendSpeed = 0.25f;
    CRagdoll2* lent = m->m_pRagdoll;
    float saved[16][3];
    for (int i = 0; i < 16; ++i)
        lent->GetParticlePos(saved[i], i);
    float pelvisShift[3];
    std::memcpy(pelvisShift, lent->m_vGroundToPelvis, sizeof pelvisShift);
    const std::string bytes = Save(*m);

    // The body gets up and drops what it carried; loading puts everything back.
    ASSERT_TRUE(m->ActivateRagdoll(body, false, false, false));
    ASSERT_TRUE(m->DetachBaseGeomFromBone(sword, 25));
    ASSERT_TRUE(m->DetachBaseGeomFromBone(torch, 20));
    m->m_fAimBlendSpeed = 0.05f;
    ASSERT_TRUE(Load(*m, bytes));
    ASSERT_TRUE(m->IsRagdollActive());
    EXPECT_FALSE(m->m_bDragdoll);
    EXPECT_FALSE(m->DoAnimations());
    EXPECT_EQ(m->m_pRagdoll->GetLinkObject(), body);
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 3);
    for (int i = 0; i < 16; ++i) {
        float now[3];
        m->m_pRagdoll->GetParticlePos(now, i);
        EXPECT_EQ(vdist(now, saved[i]), 0.0f) << i;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(m->m_pRagdoll->m_vGroundToPelvis[k], pelvisShift[k]);
    ASSERT_EQ(m->m_iAttachments, 2);
    EXPECT_EQ(m->GetAttachedBaseGeomBoneId(sword), 25u);
    EXPECT_EQ(m->GetAttachedBaseGeomBoneId(torch), 20u);
    EXPECT_EQ(std::memcmp(m->m_aAttachments[0].m_Mat, turn, sizeof turn), 0);
    EXPECT_EQ(std::memcmp(m->m_aAttachments[0].m_Pos, offset, sizeof offset), 0);
    EXPECT_FLOAT_EQ(m->m_fAimBlendSpeed, 0.25f);
    EXPECT_EQ(Save(*m), bytes);
    EXPECT_TRUE(Frame(body)) << "the restored ragdoll goes on falling";

    // With every ordinary ragdoll lent out the body loads without one: the saved ragdoll is read
    // past and the fields after it still arrive.
    ASSERT_TRUE(m->ActivateRagdoll(body, false, false, false));
    std::vector<CRagdoll2*> taken;
    while (CRagdoll2* r = m_Store.GetRagdoll(false))
        taken.push_back(r);
    ASSERT_EQ(taken.size(), 4u);
    m->m_fAimBlendSpeed = 0.05f;
    ASSERT_TRUE(Load(*m, bytes));
    EXPECT_FALSE(m->IsRagdoll());
    EXPECT_TRUE(m->DoAnimations());
    EXPECT_EQ(m->m_iAttachments, 2);
    EXPECT_FLOAT_EQ(m->m_fAimBlendSpeed, 0.25f);
    for (CRagdoll2* r : taken)
        m_Store.DeactivateRagdoll(r);

    // A cut save fails and leaves no ragdoll borrowed.
    EXPECT_FALSE(Load(*m, bytes.substr(0, bytes.size() - 40)));
    EXPECT_FALSE(m->IsRagdoll());
    EXPECT_EQ(m_Store.NumberOfAvailableRagdolls(), 4);
}

TEST_F(AnimphysBoneModifierRagdoll, ALinkObjectsSavedGameBringsItsRagdollBack)
{
    ZLNKOBJ* body = Body("Whole", 30.0f);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    ASSERT_TRUE(m->ActivateRagdoll(body, true, true, false));
    for (int f = 0; f < 4; ++f)
        ASSERT_TRUE(Frame(body));
    float chest[3];
    m->m_pRagdoll->GetParticlePos(chest, 5);
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        body->LoadSave(out, true);
        out.End();
    }
    ASSERT_TRUE(m->ActivateRagdoll(body, false, false, false));

    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    body->LoadSave(reader, false);
    EXPECT_FALSE(reader.IsFailed());
    ASSERT_EQ(body->m_pBoneModify, m);
    ASSERT_TRUE(m->IsRagdollActive());
    EXPECT_EQ(m->m_pRagdoll->GetLinkObject(), body);
    float now[3];
    m->m_pRagdoll->GetParticlePos(now, 5);
    EXPECT_EQ(vdist(now, chest), 0.0f);
}

TEST_F(AnimphysBoneModifierRagdoll, TheShadowExtentSpansTheChosenBonesOnly)
{
    ZLNKOBJ* body = Body("Shadowed");
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    // The light looks along +z from 300 units in front of the body, raised 100.
    float light[9];
    mreset(light);
    const float offset[3] = {0.0f, -100.0f, 300.0f};
    float plane[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
    EXPECT_FALSE(m->CalcShadowProjectPlane(body, plane, light, offset)) << "no conversion matrices";
    EXPECT_EQ(plane[0], -7.0f);

    m_pPrims->m_Conv.assign(size_t(9 * m_pPrims->Count()), 0.0f);
    // The head (id 7) far to the +x side widens the extent; the neck (id 6) is not one of the
    // bones that size the shadow, so far to the −x side it changes nothing.
    m_pPrims->m_Global[size_t(m_pPrims->Bone(7))].m_Pos[0] = 600.0f;
    m_pPrims->m_Global[size_t(m_pPrims->Bone(6))].m_Pos[0] = -900.0f;
    ASSERT_TRUE(m->CalcShadowProjectPlane(body, plane, light, offset));
    // Boxless bones project as points: x from the right hand (−28) to the head (600), y from
    // the feet (8 − 100) to the head (225 − 100).
    EXPECT_NEAR(plane[0], -28.0f / 300.0f, 1e-6f);
    EXPECT_NEAR(plane[1], 600.0f / 300.0f, 1e-6f);
    EXPECT_NEAR(plane[2], -92.0f / 300.0f, 1e-6f);
    EXPECT_NEAR(plane[3], 125.0f / 300.0f, 1e-6f);
}

}  // namespace
