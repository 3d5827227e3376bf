// Kit scenes whose bodies go limp: the scene opened under the test's game data with its ragdolls
// made as the render module makes them when a scene is pushed, frames clocked at 30 fps, and
// the ragdolls, the collision and the clocks given back after the test.
#pragma once

#include "engine/actors/actor.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/tests/kitscenetest.h"
#include "host/frametiming.h"

#include <string>

namespace kvntest {

class RagdollKitSceneTest : public RenderKitSceneTest {
protected:
    // False when the scene, its sequence or its floor's collision does not load.
    bool OpenRagdollScene(const std::string& scriptCommand, const char* scene, ZGameData* game)
    {
        m_pBeforeGameData = g_pGameData;
        g_pGameData = game;
        if (!OpenKitScene(scriptCommand, scene) || !m_pDb->AllocSequence(nullptr) || !ZCollisionBase::s_pCollisionBase)
            return false;
        m_Module.InitBoneModifier();
        FrameTimingResetForTests();
        FrameRateSet(30);
        RagdollGuardReset();
        return true;
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        delete m_Module.m_pRagdollContainer;
        m_Module.m_pRagdollContainer = nullptr;
        ZCollisionBase::DeleteCollision();
        g_pGameData = m_pBeforeGameData;
        FrameTimingResetForTests();
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }
    // The clocks of one more frame at 30 fps.
    void StepClock()
    {
        m_dTime += 1.0 / 30.0;
        m_System.SetTime(int32_t(m_dTime * 1024.0));
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
        m_System.m_lFrameCount += 1;
        FrameRecord(kCyclesPerSecond / 30);
    }

    ZGameData* m_pBeforeGameData = nullptr;
    double m_dTime = 4.0;
};

}  // namespace kvntest
