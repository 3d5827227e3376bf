// Bodies of the kit's RagdollScene that go limp: a dead or knocked-out actor whose ragdoll is
// switched on (as the game's character does when it dies) is stepped by its bone modifier in
// every frame update, on screen or not; its root follows the ragdoll's answer so the model stays
// over the body, its boid counts it dead, and once the ragdoll rests the body keeps its pose and
// its place and the ragdoll goes back to the container. An IK body's group follows its ragdoll
// the same way through its own frame update.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/locomotionstate.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/actors/tests/ragdollkittest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "host/frametiming.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

class SRagdollGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class ActorRagdoll : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenRagdollScene("ragdollscene.py'", "RagdollScene", &m_GameData));
        m_pA = Find<ZActor>("Street\\LimpAGroup\\LimpA");
        m_pB = Find<ZActor>("Street\\LimpBGroup\\LimpB");
        m_pC = Find<ZIKLNKOBJ>("Street\\LimpCGroup\\LimpC");
        ASSERT_TRUE(m_pA && m_pB && m_pC);
        ASSERT_NE(m_pA->m_pBoneModify, nullptr);
        ASSERT_EQ(m_pA->m_pBoneModify->m_iBoneCount, 20);
    }
    // One frame at 30 fps: the clocks, the boids, then the bodies' frame updates.
    void Frame()
    {
        StepClock();
        m_GameData.PreFrameUpdate();
        m_pA->ClassFrameUpdate();
        m_pB->ClassFrameUpdate();
        m_pC->ClassFrameUpdate();
    }
    static void Where(ZActor* a, float* out) { a->GetActorWorldPosition(out); }
    // A dies and goes limp, pushed over from the chest along +x.
    bool PushADown()
    {
        m_pA->Die();
        if (!m_pA->ActivateRagdoll(true, 1, 0))
            return false;
        float at[3];
        Where(m_pA, at);
        const float chest[3] = {at[0], at[1] + 150.0f, at[2]};
        const float push[3] = {1.0f, 0.0f, 0.0f};
        m_pA->HitRagdoll(chest, push, 1.0f);
        return true;
    }
    // Restores the image over the scene and finds the three bodies again.
    bool Restore(const kvntest::SImage& image)
    {
        if (!kvntest::RestoreImage(*m_pDb, image))
            return false;
        m_pA = Find<ZActor>("Street\\LimpAGroup\\LimpA");
        m_pB = Find<ZActor>("Street\\LimpBGroup\\LimpB");
        m_pC = Find<ZIKLNKOBJ>("Street\\LimpCGroup\\LimpC");
        return m_pA && m_pB && m_pC;
    }

    SRagdollGameData m_GameData;
    ZActor* m_pA = nullptr;
    ZActor* m_pB = nullptr;
    ZIKLNKOBJ* m_pC = nullptr;
};

TEST_F(ActorRagdoll, ALimpActorIsSteppedFollowedByItsRootAndRests)
{
    ZRagdollContainer* store = m_Module.GetRagdollContainer();
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame();
    // A dies off screen, B is knocked out on screen; both are pushed over as they go limp.
    m_pB->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    m_pA->Die();
    m_pB->Knockout();
    struct SCase {
        ZActor* actor;
        float start[3];
        float hips[3];
        bool rested = false;
        int restFrame = -1;
    } cases[] = {{m_pA, {}, {}}, {m_pB, {}, {}}};
    for (SCase& c : cases) {
        EXPECT_FALSE(c.actor->RagdollActive());
        ASSERT_TRUE(c.actor->ActivateRagdoll(true, 1, 0));
        EXPECT_TRUE(c.actor->RagdollActive());
        Where(c.actor, c.start);
        const float chest[3] = {c.start[0], c.start[1] + 150.0f, c.start[2]};
        const float push[3] = {1.0f, 0.0f, 0.0f};
        c.actor->HitRagdoll(chest, push, 1.0f);
    }
    EXPECT_EQ(store->NumberOfAvailableRagdolls(), 2);

    for (int frame = 0; frame < 1500; ++frame) {
        Frame();
        for (SCase& c : cases) {
            ZBoneModifyBase* m = c.actor->m_pBoneModify;
            if (c.rested) {
                // At rest the body stays where its ragdoll left it.
                float at[3];
                Where(c.actor, at);
                EXPECT_FLOAT_EQ(at[0], c.hips[0]) << frame;
                EXPECT_FLOAT_EQ(at[2], c.hips[2]) << frame;
                continue;
            }
            if (!c.actor->RagdollActive()) {
                c.rested = true;
                c.restFrame = frame;
                Where(c.actor, c.hips);
                continue;
            }
            // Limp: a full update every frame, the ragdoll's body in control, the boid dead.
            EXPECT_TRUE(c.actor->m_Mask1 & ZActor::kMaskFullUpdate) << frame;
            EXPECT_EQ(c.actor->m_Action0, Locomotion::ZStates::kFullBody) << frame;
            EXPECT_EQ(c.actor->m_pBoid->m_eState, ZBoid::BOID_DEAD) << frame;
            ASSERT_FALSE(m->DoAnimations());
        }
        if (cases[0].rested && cases[1].rested && frame > cases[0].restFrame + 30 && frame > cases[1].restFrame + 30)
            break;
    }
    for (SCase& c : cases) {
        SCOPED_TRACE(c.actor->m_pBaseGeom->m_pName);
        ASSERT_TRUE(c.rested) << "the ragdoll comes to rest within its time-out";
        // More than eight seconds of steps with little motion before it counts as resting.
        EXPECT_GT(c.restFrame, 250);
        ZBoneModifyBase* m = c.actor->m_pBoneModify;
        EXPECT_TRUE(m->m_bPassive);
        EXPECT_EQ(m->m_pRagdoll, nullptr);
        // The body fell over: its root came down from standing and moved along the push.
        float at[3];
        Where(c.actor, at);
        EXPECT_GT(std::hypot(at[0] - c.start[0], at[2] - c.start[2]), 10.0f);
        EXPECT_LT(at[1], 40.0f);
        EXPECT_GT(at[1], -5.0f) << "above the floor";
        // The default pose the ragdoll left holds the pelvis near the root, not 110 above it.
        float mat[9], pelvis[3];
        ASSERT_TRUE(m->GetBoneMatPos(mat, pelvis, 2, c.actor, nullptr));
        EXPECT_LT(std::fabs(pelvis[1]), 40.0f);
        EXPECT_LT(std::hypot(pelvis[0], pelvis[2]), 40.0f);
        EXPECT_EQ(c.actor->m_Action0, Locomotion::ZStates::kDead);
    }
    EXPECT_EQ(store->NumberOfAvailableRagdolls(), 4);
}

TEST_F(ActorRagdoll, AnIkBodysGroupFollowsItsRagdollUntilItRests)
{
    ZGEOM* group = m_pC->ParentGroup();
    ASSERT_NE(group, nullptr);
    float start[3];
    group->m_pBaseGeom->GetPos(start);
    ASSERT_TRUE(m_pC->ActivateRagdoll(true, 1, 0));
    const float chest[3] = {start[0], start[1] + 150.0f, start[2]};
    const float push[3] = {0.0f, 0.0f, -1.0f};
    m_pC->HitRagdoll(chest, push, 1.0f);
    ZBoneModifyBase* m = m_pC->m_pBoneModify;
    int frames = 0;
    float hips[3] = {};
    while (m->IsRagdollActive() && frames < 1500) {
        Frame();
        ++frames;
        float right[3], left[3];
        if (m->GetParticlePos(right, 8) && m->GetParticlePos(left, 9))
            for (int k = 0; k < 3; ++k)
                hips[k] = 0.5f * (right[k] + left[k]);
    }
    ASSERT_FALSE(m->IsRagdollActive()) << "rests within its time-out";
    EXPECT_TRUE(m->m_bPassive);
    float at[3];
    group->m_pBaseGeom->GetPos(at);
    // The group went with the body along the push and down to the floor, and stays over it.
    EXPECT_LT(at[2], start[2] - 10.0f);
    EXPECT_LT(at[1], 40.0f);
    EXPECT_LT(std::hypot(at[0] - hips[0], at[2] - hips[2]), 30.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    float later[3];
    group->m_pBaseGeom->GetPos(later);
    EXPECT_EQ(later[0], at[0]);
    EXPECT_EQ(later[1], at[1]);
    EXPECT_EQ(later[2], at[2]);
}

// A save taken while an actor lies limp brings it back limp where it was, and it rests as before.
TEST_F(ActorRagdoll, ALimpActorSavedMidFallComesBackLimpAndRests)
{
    ASSERT_TRUE(PushADown());
    for (int i = 0; i < 20; ++i)
        Frame();
    float root[3], head[3];
    Where(m_pA, root);
    ASSERT_TRUE(m_pA->m_pBoneModify->GetParticlePos(head, 0));
    kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(Restore(image));
    ASSERT_TRUE(m_pA->RagdollActive());
    EXPECT_EQ(m_Module.GetRagdollContainer()->NumberOfAvailableRagdolls(), 3);
    float back[3], headBack[3];
    Where(m_pA, back);
    ASSERT_TRUE(m_pA->m_pBoneModify->GetParticlePos(headBack, 0));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(back[k], root[k], 1e-3f) << k;
        EXPECT_NEAR(headBack[k], head[k], 1e-3f) << k;
    }
    int frames = 0;
    while (m_pA->RagdollActive() && frames < 1500) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(m_pA->RagdollActive());
    EXPECT_TRUE(m_pA->m_pBoneModify->m_bPassive);
    EXPECT_EQ(m_Module.GetRagdollContainer()->NumberOfAvailableRagdolls(), 4);
}

// A limp actor restored from a save goes on as if it had not been saved: in the first second,
// while its root is still drawn from the ground up to the pelvis, and after it. Over the frames
// after each restore (the clock set back to the save) the root takes the path it took before.
TEST_F(ActorRagdoll, ALimpActorsRootKeepsItsPathAfterARestore)
{
    ASSERT_TRUE(PushADown());
    int frame = 0;
    for (const int saveAt : {12, 45}) {
        SCOPED_TRACE(saveAt);
        for (; frame < saveAt; ++frame)
            Frame();
        kvntest::SImage image = Save();
        ASSERT_FALSE(image.data.empty());
        const double savedTime = m_dTime;
        std::vector<std::array<float, 3>> path(12);
        for (std::array<float, 3>& p : path) {
            Frame();
            Where(m_pA, p.data());
        }
        ASSERT_TRUE(Restore(image));
        ASSERT_TRUE(m_pA->RagdollActive());
        m_dTime = savedTime;
        for (size_t i = 0; i < path.size(); ++i) {
            Frame();
            float p[3];
            Where(m_pA, p);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[k], path[i][k], 1e-3f) << "frame " << i << " axis " << k;
        }
        frame += int(path.size());
    }
}

// A save taken before an actor went limp, loaded over the scene in which it now lies limp,
// brings it back upright and animated, its ragdoll back in the container.
TEST_F(ActorRagdoll, ASaveFromBeforeTheFallBringsTheActorBackUpright)
{
    for (int i = 0; i < 3; ++i)
        Frame();
    kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    m_pA->Die();
    ASSERT_TRUE(m_pA->ActivateRagdoll(true, 1, 0));
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_EQ(m_Module.GetRagdollContainer()->NumberOfAvailableRagdolls(), 3);
    ASSERT_TRUE(Restore(image));
    EXPECT_TRUE(m_pA->IsAwake());
    EXPECT_FALSE(m_pA->RagdollActive());
    EXPECT_EQ(m_pA->m_pBoneModify->m_pRagdoll, nullptr);
    EXPECT_TRUE(m_pA->m_pBoneModify->DoAnimations());
    EXPECT_EQ(m_Module.GetRagdollContainer()->NumberOfAvailableRagdolls(), 4);
}

}  // namespace
