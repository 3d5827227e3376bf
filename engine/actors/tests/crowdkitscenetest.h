// The kit's CrowdScene loaded for actor tests: a game data of the test's own is in place while
// the scene makes its actors (their boids join its boid system), and a sequence is allocated.
#pragma once

#include "engine/actors/actor.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/collisionbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

class SCrowdGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class CrowdKitSceneTest : public RenderKitSceneTest {
protected:
    void SetUp() override
    {
        // The game data first: the actors' boids join its system as the scene makes them.
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ASSERT_TRUE(OpenKitScene("crowdscene.py'", "CrowdScene", "crowd.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
        g_pGameData = m_pBefore;
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }

    // The actors' paths the kit lists beside the scene, in its order.
    std::vector<std::string> ActorPaths() const
    {
        std::vector<std::string> paths;
        std::istringstream lines(m_Files.extra);
        std::string path;
        float x, y, z;
        while (lines >> path >> x >> y >> z)
            paths.push_back(path);
        return paths;
    }

    SCrowdGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
};

}  // namespace kvntest
