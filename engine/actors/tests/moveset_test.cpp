// Move sets: what an actor measures of the kit's move set (against the kit's own reckoning),
// the defaults that stand in for missing entries, and the scores that pick entries and
// transitions.
#include "engine/actors/tests/locomotiontestsupport.h"

#include <cmath>

namespace {

using kvntest::JsonCount;
using kvntest::JsonItem;
using kvntest::LocomotionTest;

TEST_F(LocomotionTest, KitMoveSetIsMeasuredOnceBySelection)
{
    LoadKitMoveSet();
    EXPECT_EQ(m_pActor->SetMoveSet(0, 1, false), -1);
    EXPECT_EQ(m_pActor->m_MoveSetNr, 0);
    EXPECT_EQ(m_pActor->m_PreferredState, 1);
    // Kit_Walk: 50 frames moving 200, so 200 / (50 / 25) = 100; Kit_Run 240 in 0.8 s.
    const SModJson* speeds = Expected("speeds");
    const SModJson* starts = Expected("cycle_starts");
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_NEAR(m_pActor->m_afEntrySpeed[k], At(speeds, k), 1e-3f) << k;
        EXPECT_NEAR(m_pActor->m_afEntryCycleStart[k], At(starts, k), 1e-6f) << k;
    }
    EXPECT_FLOAT_EQ(m_pActor->m_afEntrySpeed[1], 100.0f);
    EXPECT_EQ(m_pActor->m_afEntrySpeed[3], -1.0f);
    EXPECT_FLOAT_EQ(m_pActor->m_fPreferredSpeed, 100.0f);
    EXPECT_FLOAT_EQ(m_pActor->m_fMoveSetSpeed, 100.0f);
    EXPECT_NEAR(m_pActor->m_fMaxEntrySpeed, 300.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pActor->m_pBoid->m_fMaxSpeed, 100.0f);

    const SModJson* lengths = Expected("lengths");
    const SModJson* angles = Expected("angles");
    const SModJson* phases = Expected("phases");
    for (unsigned t = 0; t < JsonCount(lengths); ++t) {
        EXPECT_NEAR(m_pActor->m_afTransitionLength[t], At(lengths, t), 0.02f) << t;
        EXPECT_NEAR(m_pActor->m_afTransitionAngle[t], At(angles, t), 2e-3f) << t;
        EXPECT_NEAR(m_pActor->m_afTransitionTurn[t][0], std::sin(At(angles, t)), 2e-3f) << t;
        for (unsigned v = 0; v < 4; ++v)
            EXPECT_NEAR(m_pActor->m_afTransitionPhase[t][v], At(JsonItem(phases, t), v), 1e-5f) << t << " " << v;
    }
    EXPECT_NEAR(m_pActor->m_fLongestStopTransition, float(Expected("longest_stop")->m_dNumber), 0.02f);
    EXPECT_NEAR(m_pActor->m_fShortestTransition, float(Expected("shortest_stop")->m_dNumber), 0.02f);
    EXPECT_EQ(m_pActor->LocoState(), ZActor::LOCO_STAND);

    // Choosing the same set again keeps the tables and answers the stop from the preferred
    // entry that starts at phase 0: the mirrored stop (3), not the one at phase 0.5 (2).
    m_pActor->m_afTransitionLength[0] = 1234.0f;
    EXPECT_EQ(m_pActor->SetMoveSet(0, 1, false), 3);
    EXPECT_EQ(m_pActor->m_afTransitionLength[0], 1234.0f);
    EXPECT_NEAR(m_pActor->m_fShortestTransition, At(lengths, 3), 0.02f);
    // The run as preferred entry: its own speed.
    EXPECT_EQ(m_pActor->SetMoveSet(0, 2, false), 5);
    EXPECT_NEAR(m_pActor->m_fPreferredSpeed, 300.0f, 1e-3f);
}

TEST_F(LocomotionTest, MissingPreferredEntriesAndTransitionsFallBack)
{
    LoadKitMoveSet();
    Locomotion::ZSet& set = m_Sets[0];
    // Entry 3 names no animation of the scene.
    set.m_Entries[3].Init(m_pActor->m_AnimTemplateNames, 0, 0, 0, 0, "Kit_Missing");
    set.m_iEntryCount = 4;
    EXPECT_EQ(set.m_Entries[3].m_Anim.m_iHandle, -1);
    for (int preferred : {3, 7, -1}) {
        m_pActor->m_MoveSetNr = -1;
        m_pActor->SetMoveSet(0, preferred, true);
        EXPECT_FLOAT_EQ(m_pActor->m_fPreferredSpeed, 100.0f) << preferred;
    }
    // On re-selection an entry measured without animation, or standing still, gives way to the
    // default entry too.
    m_pActor->SetMoveSet(0, 3, false);
    EXPECT_EQ(m_pActor->m_PreferredState, 1);
    m_pActor->SetMoveSet(0, 0, false);
    EXPECT_EQ(m_pActor->m_PreferredState, 1);

    // A set without transitions stops within 30, by the cycle alone.
    ZActor* other = Actor("other");
    m_Names.Install(other, {{"Kit_Walk", 1}});
    m_Sets[1].m_Entries[0].Init(other->m_AnimTemplateNames, 0, 0, 0, 0, "Kit_Walk");
    ZMoveSets::m_iSize = 2;
    other->SetMoveSet(1, 0, false);
    EXPECT_FLOAT_EQ(other->m_fLongestStopTransition, 30.0f);
    EXPECT_EQ(other->GetBestFitTransition(&m_Sets[1], 0, 0, true, true, 0.0f, nullptr, -1.0f), -1);
    // An unknown row selects nothing.
    EXPECT_EQ(other->SetMoveSet(5, 0, false), -1);
    EXPECT_EQ(other->m_MoveSetNr, 1);
    EXPECT_EQ(ZActor::GetNumOfTransitions(0), 6);
    ZActor::SetNumOfTransitions(0, 50);
    EXPECT_EQ(ZActor::GetNumOfTransitions(0), 20);
}

TEST_F(LocomotionTest, EntryScoresPreferTheNearestMovingSpeed)
{
    Locomotion::ZSet set;
    set.m_iEntryCount = 5;
    const float speeds[5] = {0.0f, 100.0f, 300.0f, 1.0f, -1.0f};
    for (int k = 0; k < 5; ++k) {
        set.m_Entries[k].m_Anim.m_iHandle = int16_t(k);
        m_pActor->m_afEntrySpeed[k] = speeds[k];
    }
    struct SCase {
        float speed;
        int kind;
        int entry;
    } cases[] = {
        {0.0f, 0, 0},      // standing: the still entries, the first of equal scores
        {0.5f, 0, 1},      // moving: the still ones lose 10000
        {150.0f, 0, 1},
        {250.0f, 0, 2},
        {200.0f, 0, 1},    // a tie: the first
        {100.0f, 1, -1},   // no entry of that kind
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_pActor->GetBestFitAnimation(&set, c.speed, c.kind), c.entry) << c.speed;
    // Only still entries left: the nearest is taken at any speed.
    set.m_Entries[1].m_Anim.m_iHandle = set.m_Entries[2].m_Anim.m_iHandle = -1;
    EXPECT_EQ(m_pActor->GetBestFitAnimation(&set, 120.0f, 0), 3);
}

TEST_F(LocomotionTest, TransitionScoresWrapPhaseAndWeighLength)
{
    Locomotion::ZSet set;
    set.m_iEntryCount = 2;
    set.m_iTransitionCount = 4;
    const ZAnimTemplatesNames none;
    for (int t = 0; t < 4; ++t)
        set.m_Transitions[t].Init(none, 1, 0, "x", 0.0f, 1.0f);
    ZActor& a = *m_pActor;
    // 0 and 1: equal phase and angle, lengths 80 and 40; 2: a phase of 0.35; 3 root motion.
    const float lengths[4] = {80.0f, 40.0f, 60.0f, 50.0f};
    const float phases[4] = {0.0f, 0.0f, 0.35f, 0.0f};
    for (int t = 0; t < 4; ++t) {
        a.m_afTransitionLength[t] = lengths[t];
        a.m_afTransitionPhase[t][0] = phases[t];
        a.m_afTransitionAngle[t] = 0.0f;
    }
    set.m_Transitions[3].SetRootMotion(true);
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.0f, nullptr, 45.0f), 1);
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.0f, nullptr, -1.0f), 0);
    // Root motion allowed, 3 is the closest at 50.
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, true, 0.0f, nullptr, 50.0f), 3);
    // A phase of 0.7 is 0.3 before 0, nearer than 0.35 after 0.35.
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.7f, nullptr, -1.0f), 0);
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.5f, nullptr, -1.0f), 2);
    // The angle counts three times its radians: a transition turning right wins for a right turn.
    a.m_afTransitionAngle[1] = 1.5f;
    const float right[2] = {1.0f, 0.0f};
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.0f, right, -1.0f), 1);
    // Nothing from -1, to a missing pair, or without transitions.
    EXPECT_EQ(a.GetBestFitTransition(&set, -1, 0, true, true, 0.0f, nullptr, -1.0f), -1);
    EXPECT_EQ(a.GetBestFitTransition(&set, 0, 1, true, true, 0.0f, nullptr, -1.0f), -1);
    set.m_Transitions[0].m_Count = 0;
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, false, 0.0f, nullptr, -1.0f), 1);
    set.m_iTransitionCount = 0;
    EXPECT_EQ(a.GetBestFitTransition(&set, 1, 0, true, true, 0.0f, nullptr, -1.0f), -1);
}

TEST(LocomotionTurn, StepIsLimitedButAtLeastTwoAndAHalfRadiansASecond)
{
    const float forward[2] = {0.0f, -1.0f};
    struct SCase {
        float angle, rate, dt, turn;
    } cases[] = {
        {0.01f, 1.0f, 0.1f, 0.01f},          // small: never past the angle
        {1.0f, 1.0f, 0.1f, 0.25f},           // at least 2.5 x dt
        {-1.0f, 1.0f, 0.1f, -0.25f},
        {3.0f, 10.0f, 0.1f, 1.8f},           // |angle| x rate x 0.6 x dt
        {0.5f, 0.0f, 1.0f, 0.5f},
    };
    for (const SCase& c : cases) {
        float dir[2];
        RotateDir2D(forward, c.angle, dir);
        EXPECT_NEAR(turnTowardsRelative(forward, dir, c.rate, c.dt), c.turn, 1e-5f) << c.angle;
    }
    // Relative directions: straight ahead (0, 1); the turn's positive side is x.
    float rel[2], side[2];
    RotateDir2D(forward, 0.5f, side);
    GetV2DirRelativeToActorDir(forward, side, rel);
    EXPECT_NEAR(rel[0], std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(rel[1], std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(RelativeDirAngle(rel), 0.5f, 1e-6f);
    // The shared helpers: a pull arrives and stays, from either side; lengths ignore height.
    float v = 0.0f;
    EXPECT_FALSE(PullToValue(v, 1.0f, 0.4f));
    EXPECT_FALSE(PullToValue(v, 1.0f, 0.4f));
    EXPECT_TRUE(PullToValue(v, 1.0f, 0.4f));
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(PullToValue(v, -2, 5.0f));
    EXPECT_EQ(v, -2.0f);
    const float xz[3] = {3.0f, 100.0f, 4.0f};
    EXPECT_EQ(vlenXZ(xz), 5.0f);
}

}  // namespace
