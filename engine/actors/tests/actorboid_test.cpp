// The actor's boid: made with the next id of the game data's boid system, owned by the actor,
// inactive, and stepped by the game data's pre-frame update; destroying it takes it out.
#include "engine/actors/actor.h"
#include "engine/actors/actorboid.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/scene/gamedata.h"

namespace {

class SBoidGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class ActorBoid : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        const float o[3] = {0.0f, 0.0f, 0.0f};
        m_pPrims->m_Prims[3].Add(0, 0, "root", o);
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
    }
    void TearDown() override
    {
        g_pGameData = m_pBefore;
        DeleteScene();
        IkBodyTest::TearDown();
    }
    SBoidGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
};

TEST_F(ActorBoid, MadeInTheSystemAndSteppedBeforeTheFrame)
{
    ZGEOM* geom = Group(m_pRoot, "guards")->CreateGeom("guard", ZActor::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(geom && geom->IsA<ZActor>());
    auto* actor = static_cast<ZActor*>(geom);
    ZBoidSystem* system = m_GameData.m_pBoidSystem;
    ASSERT_NE(system, nullptr);
    const int before = system->Count();
    ZHumanBoid* first = ActorBoidCreate(actor);
    ZHumanBoid* second = ActorBoidCreate(actor);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->m_iId, first->m_iId + 1);
    EXPECT_EQ(system->Count(), before + 2);
    EXPECT_EQ(first->m_eState, ZBoid::BOID_INACTIVE);
    EXPECT_EQ(first->m_pOwner, static_cast<ZLNKWHANDS*>(actor));

    const float at[3] = {10.0f, 0.0f, 20.0f};
    ActorBoidTeleport(first, at);
    EXPECT_EQ(first->m_kPosition[2], 20.0f);
    ActorBoidSetFinalTarget(first, at, nullptr, 0.0f);
    EXPECT_TRUE(first->m_CurrentTarget.m_bFinal);
    ActorBoidSetWeight(first, 2.0f);
    EXPECT_EQ(first->m_Weight, 2.0f);
    first->SetSpeed(5.0f);
    EXPECT_EQ(ActorBoidSpeed(first), 5.0f);

    // The pre-frame update steps the boids: an idle boid marks itself idle on its step.
    first->m_eState = ZBoid::BOID_IDLE;
    first->m_Mask = 0;
    m_pSys->m_fDeltaFrameTime = 0.04f;
    m_GameData.PreFrameUpdate();
    EXPECT_NE(first->m_Mask & ZBoid::kMaskIdle, 0u);

    ActorBoidDestroy(first);
    ActorBoidDestroy(second);
    ActorBoidDestroy(nullptr);
    EXPECT_EQ(system->Count(), before);
}

}  // namespace
