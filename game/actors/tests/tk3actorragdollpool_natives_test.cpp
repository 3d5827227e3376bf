// The ragdoll natives on the kit's ShotActorScene, whose game actor "Victim" has a bone modifier
// and the scene a real ragdoll pool: the free ragdolls the script reads are the pool's, one fewer
// once the script made the dead victim limp, and a hit on the limp body pushes its particles.
#include "engine/actors/tests/ragdollkittest.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/script/scriptcall.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

ScriptCall PoolCall(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return call;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return call;
}

class TK3ActorRagdollPool : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override
    {
        ZTK3Actor::StaticReset();
        ASSERT_TRUE(OpenRagdollScene("shotactorscene.py'", "ShotActorScene", &m_Game));
        m_pVictim = Find<ZTK3Actor>("Street\\VictimGroup\\Victim");
        ASSERT_TRUE(m_pVictim && m_pVictim->m_pBoneModify);
        m_pStore = m_Module.GetRagdollContainer();
        ASSERT_NE(m_pStore, nullptr);
    }
    void TearDown() override
    {
        RagdollKitSceneTest::TearDown();
        ZTK3Actor::StaticReset();
    }

    ZTK3GameData m_Game;
    ZTK3Actor* m_pVictim = nullptr;
    ZRagdollContainer* m_pStore = nullptr;
};

TEST_F(TK3ActorRagdollPool, TheFreeRagdollsAreThePoolsAndAHitPushesTheLimpBody)
{
    const uint64_t victim = m_pVictim->GetRef();
    const int free = m_pStore->NumberOfAvailableRagdolls();
    ASSERT_GT(free, 0);
    EXPECT_EQ(uint32_t(PoolCall("Ztk3Actor__Getnumberofavailableragdolls", {victim}).m_lWordResult), uint32_t(free));
    EXPECT_EQ(uint32_t(PoolCall("Ztk3Actor__Getnumberofavailableragdolls", {0}).m_lWordResult), 0u);

    // A hit before the body is limp changes nothing.
    float at[3];
    m_pVictim->GetActorWorldPosition(at);
    const float chest[3] = {at[0], at[1] + 150.0f, at[2]};
    const float push[3] = {1.0f, 0.0f, 0.0f};
    auto ptr = [](const float* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); };
    PoolCall("Ztk3Actor__Hitragdoll", {victim, ptr(chest), ptr(push)}, {1.0f});
    EXPECT_EQ(m_pVictim->m_pBoneModify->m_pRagdoll, nullptr);

    m_pVictim->Die();
    ASSERT_EQ(uint32_t(PoolCall("Ztk3Actor__Activateragdoll", {victim}).m_lWordResult), 1u);
    ASSERT_NE(m_pVictim->m_pBoneModify->m_pRagdoll, nullptr);
    EXPECT_EQ(m_pStore->NumberOfAvailableRagdolls(), free - 1);
    EXPECT_EQ(uint32_t(PoolCall("Ztk3Actor__Getnumberofavailableragdolls", {victim}).m_lWordResult),
              uint32_t(free - 1));

    // The hit along +x: every particle near the chest gains speed along +x, and some lift.
    CRagdoll2* ragdoll = m_pVictim->m_pBoneModify->m_pRagdoll;
    float before[16][3], after[16][3];
    for (int i = 0; i < 16; ++i)
        ragdoll->GetParticleVel(before[i], i);
    PoolCall("Ztk3Actor__Hitragdoll", {0, ptr(chest), ptr(push)}, {1.0f});
    for (int i = 0; i < 16; ++i) {
        ragdoll->GetParticleVel(after[i], i);
        EXPECT_EQ(after[i][0], before[i][0]) << "REF 0 hits nothing";
    }
    PoolCall("Ztk3Actor__Hitragdoll", {victim, ptr(chest), ptr(push)}, {1.0f});
    float gained = 0.0f;
    for (int i = 0; i < 16; ++i) {
        ragdoll->GetParticleVel(after[i], i);
        EXPECT_GE(after[i][0], before[i][0] - 1e-4f) << "particle " << i;
        gained += after[i][0] - before[i][0];
    }
    EXPECT_GT(gained, 0.0f) << "the body is pushed along +x";
}

}  // namespace
