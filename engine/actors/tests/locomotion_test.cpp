// The locomotion step on the kit's move set: speed control (braking, acceleration, hurry),
// restarts, the reset after too many state changes, starting to walk, the cheap off-screen step
// near and far from the player, and the idle program's restart of a transition.
#include "engine/actors/locomotionstate.h"
#include "engine/actors/tests/locomotiontestsupport.h"

#include <cmath>

namespace {

class Locomotion_ : public kvntest::LocomotionTest {
protected:
    void SetUp() override
    {
        LocomotionTest::SetUp();
        LoadKitMoveSet();
        m_pActor->SetMoveSet(0, 1, false);
        SetOnScreen(m_pActor, true);
    }
    // Walking on entry 1 (speed 100).
    void Walking()
    {
        m_pActor->SetLocoState(ZActor::LOCO_MOVE, ZActor::LOCO_NONE);
        m_pActor->m_CurrentEntry = 1;
    }
};

TEST_F(Locomotion_, SpeedControlBrakesAcceleratesAndHurries)
{
    const float dt = 0.1f;
    struct SCase {
        const char* name;
        float deceleration;
        bool hurry;
        float speed, goal;
        float expected;
    } cases[] = {
        // 100² / (2 x 50) = 100 beyond 0.5 x 200 x 100 / 127: brakes by dt x 100.
        {"brakes", 0.5f, false, 100.0f, 50.0f, 100.0f - dt * 100.0f},
        // ... but within 200 x 100 / 127 it keeps its speed.
        {"keeps", 1.0f, false, 100.0f, 50.0f, 100.0f},
        {"accelerates", 1.0f, false, 0.0f, 500.0f, dt * 100.0f / 127.0f * 400.0f},
        // In a hurry the top entry speed at once (9999 x the factor).
        {"hurries", 1.0f, true, 0.0f, 500.0f, 300.0f},
    };
    for (const SCase& c : cases) {
        m_Sets[0].m_fDecelerationFactor = c.deceleration;
        Walking();
        Steer(c.goal, c.goal, c.speed);
        ZHumanBoid* boid = m_pActor->m_pBoid;
        boid->m_Mask = c.hurry ? (boid->m_Mask | ZBoid::kMaskHurry) : (boid->m_Mask & ~ZBoid::kMaskHurry);
        float before[3];
        m_pActor->GetActorWorldPosition(before);
        Step(false, dt);
        EXPECT_NEAR(boid->m_fSpeed, c.expected, 1e-3f) << c.name;
        float after[3];
        m_pActor->GetActorWorldPosition(after);
        // The body stands on the tracker, which moved by the step.
        EXPECT_NEAR(after[0], boid->m_Tracker[0], 1e-4f) << c.name;
        EXPECT_NEAR(after[2], boid->m_Tracker[2], 1e-4f) << c.name;
        const float moved = before[2] - after[2];
        const float step = c.name[0] == 'b' ? dt * (c.speed + c.expected) * 0.5f : dt * c.expected;
        EXPECT_NEAR(moved, step, 1e-3f) << c.name;
        EXPECT_NEAR(boid->m_fMaxSpeed, c.hurry ? 300.0f : 100.0f, 1e-3f) << c.name;
        EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_MOVE) << c.name;
    }
}

TEST_F(Locomotion_, RestartStandsWithinHalfAUnit)
{
    struct SCase {
        float speed, goal;
        int state;
    } cases[] = {{50.0f, 0.4f, ZActor::LOCO_STAND}, {50.0f, 0.5f, ZActor::LOCO_STAND},
                 {50.0f, 100.0f, ZActor::LOCO_MOVE}, {0.0f, 100.0f, ZActor::LOCO_STAND}};
    for (const SCase& c : cases) {
        Steer(c.goal, c.goal, c.speed);
        m_pActor->m_CurrentEntry = 2;
        m_pActor->m_fCyclePhase = 0.7f;
        m_pActor->RestartLocomotionSystem();
        EXPECT_EQ(m_pActor->LocoState(), c.state) << c.goal;
        EXPECT_EQ(m_pActor->m_CurrentEntry, -1);
        EXPECT_EQ(m_pActor->m_fCyclePhase, 0.0f);
        EXPECT_EQ(m_pActor->m_fLastRemaining, 999999.0f);
        EXPECT_EQ(m_pActor->m_LocoFlags & (ZActor::kLocoRootMotion | ZActor::kLocoAimPhase0 | ZActor::kLocoStop),
                  ZActor::kLocoRootMotion | ZActor::kLocoAimPhase0);
        EXPECT_EQ(m_pActor->m_pBoid->m_fSpeed, c.speed);
    }
}

TEST_F(Locomotion_, ElevenChangesInAStepResetThenStandAgain)
{
    Steer(0.0f, 0.0f, 0.0f);
    LocomotionInfo info;
    info.m_pMoveSet = &m_Sets[0];
    m_pActor->m_pCurrentAnim = m_pActor->EntryHeader(&m_Sets[0], 1);
    m_pActor->m_fCyclePhase = 0.4f;
    // Ten changes went by in this step: the eleventh resets instead.
    info.m_iRecursion = 10;
    m_pActor->GoToState(info, ZActor::LOCO_MOVE, ZActor::LOCO_NONE);
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_NONE);
    EXPECT_EQ(m_pActor->m_pCurrentAnim, nullptr);
    EXPECT_EQ(m_pActor->m_fCyclePhase, 0.0f);
    Step();
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_STAND);
    // With changes to spare it goes on through the state machine (4 with nothing to do: 1).
    LocomotionInfo again;
    again.m_pMoveSet = &m_Sets[0];
    again.m_iRecursion = 8;
    m_pActor->GoToState(again, ZActor::LOCO_MOVE, ZActor::LOCO_NONE);
    EXPECT_EQ(again.m_iRecursion, 10);
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_STAND);
}

TEST_F(Locomotion_, StartingToWalk)
{
    struct SCase {
        const char* name;
        float goal, lead;
        int state, transition;
    } cases[] = {
        // The boid within 5 and 20 to go: walks at once (no start fits in 20).
        {"near goal", 20.0f, 3.0f, ZActor::LOCO_MOVE, -1},
        // Within 5 but more than 25 to go: still standing.
        {"boid close", 100.0f, 3.0f, ZActor::LOCO_STAND, -1},
        // Far enough for the start (60 + 50 + 20 below 300): the start transition, then walk.
        {"far goal", 300.0f, 10.0f, ZActor::LOCO_TRANSITION, 0},
        {"done", 0.4f, 0.4f, ZActor::LOCO_STAND, -1},
    };
    for (const SCase& c : cases) {
        Steer(c.goal, c.lead, 0.0f);
        m_pActor->RestartLocomotionSystem();
        Step();
        EXPECT_EQ(m_pActor->LocoState(), c.state) << c.name;
        EXPECT_EQ(m_pActor->m_CurrentTransition, c.transition) << c.name;
        if (c.transition >= 0) {
            EXPECT_EQ(m_pActor->LocoNextState(), ZActor::LOCO_MOVE) << c.name;
            EXPECT_NE(m_pActor->m_pTransitionAnim, nullptr) << c.name;
            EXPECT_EQ(m_pActor->m_LocoFlags & ZActor::kLocoNoDirection, 0u) << c.name;
            // The boid takes the speed of the transition's first entry (standing).
            EXPECT_EQ(m_pActor->m_pBoid->m_fSpeed, 0.0f) << c.name;
        }
    }
    // Asked not to move freely, a start is taken without regard to direction.
    Steer(300.0f, 10.0f, 0.0f);
    m_pActor->RestartLocomotionSystem();
    Step(false);
    EXPECT_EQ(m_pActor->m_CurrentTransition, 0);
    EXPECT_NE(m_pActor->m_LocoFlags & ZActor::kLocoNoDirection, 0u);
}

TEST_F(Locomotion_, OffScreenAnimatesOnlyNearThePlayer)
{
    SetOnScreen(m_pActor, false);
    ZGROUP* heroGroup = Group(m_pRoot, "hero");
    m_pActor->SetHero(heroGroup->GetRef());
    struct SCase {
        float heroAt;
        bool animated;
    } cases[] = {{1500.0f, true}, {2500.0f, false}};
    for (const SCase& c : cases) {
        const float at[3] = {c.heroAt, 0.0f, 0.0f};
        heroGroup->SetWorldPosition(at);
        Steer(500.0f, 500.0f, 0.0f);
        float before[3];
        m_pActor->GetActorWorldPosition(before);
        m_pActor->LocoFromMotionOffScreen(0.1f);
        float after[3];
        m_pActor->GetActorWorldPosition(after);
        // Straight towards the boid at the preferred speed.
        EXPECT_NEAR(before[2] - after[2], 10.0f, 1e-3f) << c.heroAt;
        EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_NONE);
        EXPECT_NE(m_pActor->m_LocoFlags & ZActor::kLocoRan, 0u);
        EXPECT_EQ(m_pActor->m_pBoid->m_fSpeed, 100.0f);
        EXPECT_EQ(m_pActor->m_fLastRemaining, 999999.0f);
        if (c.animated) {
            EXPECT_EQ(m_pActor->m_pCurrentAnim, m_pActor->EntryHeader(&m_Sets[0], 1));
            EXPECT_NEAR(m_pActor->m_fCyclePhase, 0.1f / (50.0f * 0.04f), 1e-6f);
        } else {
            EXPECT_EQ(m_pActor->m_pCurrentAnim, nullptr);
        }
        m_pActor->m_pCurrentAnim = nullptr;
        m_pActor->m_fCyclePhase = 0.0f;
    }
}

TEST_F(Locomotion_, IdleTakingOverRestartsATransition)
{
    Locomotion::ZIdle& idle = Locomotion::ZStates::m_Idle;
    Steer(0.0f, 0.0f, 0.0f);
    m_pActor->SetLocoState(ZActor::LOCO_TRANSITION, ZActor::LOCO_MOVE);
    EXPECT_FALSE(idle.TakeControl(m_pActor, false));
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_TRANSITION);
    m_pActor->m_Mask1 |= ZActor::kMaskLocked;
    EXPECT_TRUE(idle.TakeControl(m_pActor, true));
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_TRANSITION);
    m_pActor->m_Mask1 &= ~ZActor::kMaskLocked;
    EXPECT_TRUE(idle.TakeControl(m_pActor, true));
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_STAND);
    // Standing idle: the stand entry's animation, the boid idle.
    idle.UpdatePosition(m_pActor, 0.1f);
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_IDLE);
    EXPECT_EQ(m_pActor->m_pCurrentAnim, m_pActor->EntryHeader(&m_Sets[0], 0));
    // The dead and wounded programs forget it and park the boid.
    Locomotion::ZStates::m_Wounded.UpdatePosition(m_pActor, 0.1f);
    EXPECT_EQ(m_pActor->m_pCurrentAnim, nullptr);
    EXPECT_EQ(m_pActor->m_pBoid->m_eState, ZBoid::BOID_DEAD);
}

TEST_F(Locomotion_, LookAtCounterRotatesOnlyTowardsItsGoal)
{
    Animation::Model& model = m_pActor->m_AnimModel;
    float at[3];
    m_pActor->GetActorWorldPosition(at);
    float forward[2], aside[2];
    m_pActor->GetActorForward2D(forward);
    RotateDir2D(forward, 0.6f, aside);
    model.m_vLookAt[0] = at[0] + 100.0f * aside[0];
    model.m_vLookAt[2] = at[2] + 100.0f * aside[1];
    model.m_fLookYaw = 0.0f;
    m_pActor->LookAtCounterRotate(0.25f, false);
    EXPECT_NEAR(model.m_fLookYaw, 0.25f, 1e-5f);
    m_pActor->LookAtCounterRotate(-0.25f, false);   // turning away: kept
    EXPECT_NEAR(model.m_fLookYaw, 0.25f, 1e-5f);
    m_pActor->LookAtCounterRotate(1.0f, false);     // never past the goal
    EXPECT_NEAR(model.m_fLookYaw, 0.6f, 1e-5f);
    m_pActor->LookAtCounterRotate(0.5f, true);
    EXPECT_NEAR(model.m_fLookYaw, 1.1f, 1e-5f);
    model.m_fLookWeight = 0.3f;
    m_pActor->FadeOutLookAt(0.5f);
    EXPECT_EQ(model.m_fLookWeight, 0.0f);
}

}  // namespace
