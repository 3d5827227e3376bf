// Locomotion tests: an actor of the actor test scene standing on flat ground, its boid steered
// by hand, and the kit's move set KitWalker (tests/fixtures/scenekit/moveset.py) loaded as the
// game's only move set, its animations named for the actor.
#pragma once

#include "engine/actors/actorturn.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/actors/tests/actortestsupport.h"
#include "engine/actors/tests/kitmovesetsupport.h"
#include "engine/animphys/tests/animtestsupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

class LocomotionTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Ground;
        m_Ground.m_Ground = [](float, float, float& y, float* n) {
            y = 0.0f;
            n[0] = n[2] = 0.0f;
            n[1] = 1.0f;
            return true;
        };
        ZMoveSets::StaticReset();
        m_pActor = Actor<STestActor>();
        ASSERT_NE(m_pActor, nullptr);
        ASSERT_NE(m_pActor->m_pBoid, nullptr);
    }
    void TearDown() override
    {
        ZMoveSets::StaticReset();
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        ActorTest::TearDown();
    }

    // Writes and loads the kit's move set and gives it to the game as set 0.
    void LoadKitMoveSet()
    {
        ASSERT_TRUE(m_Kit.Load(m_Dir.path()));
        m_Names.Install(m_pActor, m_Kit.Names());
        m_Kit.Build(m_pActor->m_AnimTemplateNames, m_Sets[0]);
        ZMoveSets::m_pSets = m_Sets;
        ZMoveSets::m_iSize = 1;
    }
    const SModJson* Expected(const char* key) const { return m_Kit.Expected(key); }
    static float At(const SModJson* array, unsigned i) { return float(JsonItem(array, i)->m_dNumber); }

    // The boid heading for a final target `goal` units ahead of the body (along -z), its lead
    // point `lead` units ahead, at `speed`.
    void Steer(float goal, float lead, float speed)
    {
        ZHumanBoid* boid = m_pActor->m_pBoid;
        float at[3];
        m_pActor->GetActorWorldPosition(at);
        boid->m_eState = ZBoid::BOID_ACTIVE;
        const float target[3] = {at[0], at[1], at[2] - goal};
        boid->SetTarget(target, nullptr, 0.0f, true);
        boid->SetTarget();
        boid->m_Tracker[0] = at[0], boid->m_Tracker[1] = at[1], boid->m_Tracker[2] = at[2];
        boid->m_kPosition[0] = at[0], boid->m_kPosition[1] = at[1], boid->m_kPosition[2] = at[2] - lead;
        boid->m_fSpeed = boid->m_ActualSpeed = speed;
    }
    void Step(bool wanted = true, float dt = 1.0f / 30.0f)
    {
        float at[3], out[3];
        m_pActor->GetActorWorldPosition(at);
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        // As the frame update marks it.
        if (m_pActor->OnScreen())
            m_pActor->m_LocoFlags &= ~ZActor::kLocoOffScreen;
        else
            m_pActor->m_LocoFlags |= ZActor::kLocoOffScreen;
        m_pActor->LocoFromMotion(at, forward, m_pActor->m_pBoid->m_Tracker, out, wanted, dt);
    }

    SCastCounter m_Ground;
    ZCollisionBase* m_pPrevious = nullptr;
    STestActor* m_pActor = nullptr;
    TempDir m_Dir;
    SKitMoveSet m_Kit;
    SAnimNames m_Names;
    Locomotion::ZSet m_Sets[2];
};

}  // namespace kvntest
