// A kit actor walking on the kit's move set: it starts with the start transition, walks on the
// walk cycle at the move set's speed, stops with a stop transition where its goal is and then
// stands; its animations play on the body the whole way.
#include "engine/actors/actorboid.h"
#include "engine/actors/tests/locomotiontestsupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class LocomotionWalk : public kvntest::LocomotionTest {
protected:
    // The boid as its steering would run it on an open floor: the lead point up to 100 ahead of
    // the tracker on the straight line to the goal.
    void Lead(const float* goal)
    {
        ZHumanBoid* boid = m_pActor->m_pBoid;
        const float* t = boid->m_Tracker;
        const float dx = goal[0] - t[0], dz = goal[2] - t[2];
        const float d = std::sqrt(dx * dx + dz * dz);
        const float ahead = d < 100.0f ? d : 100.0f;
        boid->m_kPosition[0] = d > 0.0f ? t[0] + dx / d * ahead : t[0];
        boid->m_kPosition[2] = d > 0.0f ? t[2] + dz / d * ahead : t[2];
    }
};

TEST_F(LocomotionWalk, StartsWalksAndStopsOnTheKitMoveSet)
{
    LoadKitMoveSet();
    SetOnScreen(m_pActor, true);
    struct SCase {
        const char* name;
        float goal[3];
    } cases[] = {{"ahead", {0.0f, 0.0f, -400.0f}}, {"aside", {300.0f, 0.0f, -100.0f}}};
    for (const SCase& c : cases) {
        const float home[3] = {0.0f, 0.0f, 0.0f}, north[3] = {0.0f, 0.0f, -1.0f};
        m_pActor->SetActorPosDir(home, north);
        ActorBoidTeleport(m_pActor->m_pBoid, home);
        m_pActor->m_MoveSetNr = -1;
        m_pActor->SetMoveSet(0, 1, false);
        Steer(0.0f, 0.0f, 0.0f);
        m_pActor->m_pBoid->SetTarget(c.goal, nullptr, 0.0f, true);
        m_pActor->m_pBoid->SetTarget();
        const float dt = 1.0f / 30.0f;
        std::vector<int> states, transitions;
        float fastest = 0.0f, phaseAtStop = -1.0f;
        for (int frame = 0; frame < 300; ++frame) {
            const float phase = m_pActor->m_fCyclePhase;
            m_pActor->UpdateAnimationsAndGroundLink(dt);
            Lead(c.goal);
            Step(true, dt);
            const int state = m_pActor->LocoState();
            if (states.empty() || states.back() != state)
                states.push_back(state);
            const int t = m_pActor->m_CurrentTransition;
            if (t >= 0 && (transitions.empty() || transitions.back() != t)) {
                transitions.push_back(t);
                if (m_Sets[0].m_Transitions[t].m_To == 0)
                    phaseAtStop = phase;
            }
            fastest = std::fmax(fastest, m_pActor->m_pBoid->m_ActualSpeed);
            if (state == ZActor::LOCO_MOVE)
                EXPECT_EQ(m_pActor->m_pCurrentAnim, m_pActor->EntryHeader(&m_Sets[0], 1)) << c.name << frame;
        }
        // The start (0), walk, a stop (2 or 3), stand.
        ASSERT_GE(states.size(), 4u) << c.name;
        EXPECT_EQ(states.front(), ZActor::LOCO_TRANSITION) << c.name;
        EXPECT_EQ(states.back(), ZActor::LOCO_STAND) << c.name;
        EXPECT_NE(std::find(states.begin(), states.end(), int(ZActor::LOCO_MOVE)), states.end()) << c.name;
        ASSERT_GE(transitions.size(), 2u) << c.name;
        EXPECT_EQ(transitions.front(), 0) << c.name;
        const int stop = transitions.back();
        ASSERT_TRUE(stop == 2 || stop == 3) << c.name << stop;
        // The stop that starts on the foot the walk is on (0.5 for 2, 0 for 3).
        float gap = phaseAtStop - m_pActor->m_afTransitionPhase[stop][0];
        gap -= std::floor(gap + 0.5f);
        EXPECT_LE(std::fabs(gap), 0.25f) << c.name << " " << phaseAtStop;
        // Never faster than the walk (with a little for the rounding of the animations' tracks).
        EXPECT_LE(fastest, 100.0f * 1.05f) << c.name;
        float at[3];
        m_pActor->GetActorWorldPosition(at);
        EXPECT_NEAR(at[0], c.goal[0], 1.0f) << c.name;
        EXPECT_NEAR(at[2], c.goal[2], 1.0f) << c.name;
        EXPECT_EQ(m_pActor->m_pBoid->m_fSpeed, 0.0f) << c.name;
        // Standing, the stand entry's animation plays.
        EXPECT_EQ(m_pActor->m_pCurrentAnim, m_pActor->EntryHeader(&m_Sets[0], 0)) << c.name;
    }
}

}  // namespace
