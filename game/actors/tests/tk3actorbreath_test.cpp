// A game actor's breath in the cold: the level's pool lends an emitter into the actor's group,
// the actor keeps it at its mouth blowing out of it (turned as the player's breath is), and
// gives it back after two seconds off screen.
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TK3ActorBreath : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ZGROUP* templ = Group(m_pRoot, "BreathTemplate");
        for (const char* name : {"Puff2", "Puff1"}) {
            auto* member = static_cast<ZAllocMany*>(templ->CreateGeom(name, ZAllocMany::m_OldClassInfo.m_lKey, false));
            ASSERT_TRUE(member);
            member->m_bMember = true;
            auto* cloud = static_cast<ZParticleEmitter*>(member->CreateGeom("Cloud", ZParticleEmitter::kClass, false));
            ASSERT_TRUE(cloud);
            // The level's breath starts on "Activate".
            cloud->m_msgRestart = ZMsg(g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0));
            member->ClassInit2();
        }
        m_pPool = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("BreathPool", ZAllocMany::m_OldClassInfo.m_lKey, false));
        ASSERT_TRUE(m_pPool);
        m_pPool->m_nPoolSize = 2;
        m_pPool->m_Template = templ->GetRef();
        m_pPool->ClassInit2();
        m_pPool->PostClassInit();
        ASSERT_EQ(m_pPool->m_nFreeCount, 2);
        m_pHolder = std::make_unique<kvntest::STestLevelControl<>>();
        m_pLevel = m_pHolder->get();
        m_pLevel->m_rBreathEmitterPool = m_pPool->GetRef();
        m_Game.m_pLevelControl = m_pLevel;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        m_pHolder.reset();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    void Frame(ZTK3Actor* a)
    {
        Step(1024 / 30);
        m_pSys->m_lFrameCount += 1;
        a->ClassFrameUpdate();
    }

    ZAllocMany* m_pPool = nullptr;
    std::unique_ptr<kvntest::STestLevelControl<>> m_pHolder;
    ZTK3LevelControl* m_pLevel = nullptr;
};

// Outside and on screen, one frame gives the actor a running emitter of the pool in its own
// group and mouth list; a third actor finds the pool empty; more than 2 s off screen returns
// the member to the pool.
TEST_F(TK3ActorBreath, ThePoolLendsABreathAndTakesItBack)
{
    ZTK3Actor* a = EightBoneActor<ZTK3Actor>("alpha");
    ZTK3Actor* b = Actor<ZTK3Actor>("bravo");
    ZTK3Actor* c = Actor<ZTK3Actor>("charlie");
    ASSERT_TRUE(a && b && c);
    m_pSys->m_lFrameCount = 20;
    for (ZTK3Actor* actor : {a, b, c}) {
        actor->m_bOutside = true;
        SetOnScreen(actor, true);
        Frame(actor);
    }
    ASSERT_NE(a->m_pBreathEmitter, nullptr);
    ASSERT_NE(b->m_pBreathEmitter, nullptr);
    EXPECT_NE(a->m_pBreathEmitter, b->m_pBreathEmitter);
    EXPECT_EQ(c->m_pBreathEmitter, nullptr) << "two in the pool";
    EXPECT_EQ(m_pPool->m_nFreeCount, 0);
    ZParticleEmitter* breath = a->m_pBreathEmitter;
    EXPECT_EQ(breath->ParentGroup()->ParentGroup(), a->ParentGroup()) << "the member joins the actor's group";
    ASSERT_TRUE(a->m_pMouthEmitters);
    EXPECT_TRUE(a->m_pMouthEmitters->Exists(breath->GetRef()));
    EXPECT_TRUE(breath->Flag(ZParticleEmitter::kRunning));

    // Kept at the mouth, blowing out of it: z row along the head's x row (the mouth's side),
    // x row against the head's z row, as the player's breath.
    Frame(a);
    float head[9], hp[3], em[9], ep[3];
    ASSERT_TRUE(a->GetBoneMatPos(head, hp, 7));
    breath->GetRootTM(em, ep);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(em[k], head[6 + k], 1e-3f) << "z row " << k;
        EXPECT_NEAR(em[3 + k], head[3 + k], 1e-3f) << "y row " << k;
        EXPECT_NEAR(em[6 + k], -head[k], 1e-3f) << "x row " << k;
    }

    SetOnScreen(a, false);
    for (int f = 0; f < 55; ++f)
        Frame(a);
    EXPECT_NE(a->m_pBreathEmitter, nullptr) << "1.8 s off screen";
    for (int f = 0; f < 10; ++f)
        Frame(a);
    EXPECT_EQ(a->m_pBreathEmitter, nullptr) << "more than 2 s off screen";
    EXPECT_FALSE(a->m_pMouthEmitters->Exists(breath->GetRef()));
    EXPECT_EQ(m_pPool->m_nFreeCount, 1);
    SetOnScreen(c, true);
    Frame(c);
    EXPECT_EQ(c->m_pBreathEmitter, breath) << "the member handed out again";
}

}  // namespace
