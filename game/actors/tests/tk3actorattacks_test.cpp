// The attacks a game actor's scripts start: which punch a weapon in the right hand and the flag
// choose, a bite brought to its victim, the stun-gun stab that exists only on its level, the
// natives that start them, and that none starts while another link action runs.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/poolalloc.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/ztk3actorarms.h"
#include "game/player/items/tk3itemtemplateweapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TK3ActorAttacks : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_Game.m_iCurrentLevel = 3;
        m_pActor = Actor<ZTK3Actor>("brawler");
        ASSERT_TRUE(m_pActor);
        m_pActor->CreateActionDispatcher();
        m_lPool = ZLnkAction::s_LinkActionPool.m_lUsed;
        const std::vector<std::string> names = {"/CloseCombat/Punch_Hand_Left", "/CloseCombat/Punch_Gun_01",
                                                "/CloseCombat/Punch_Rifle_01", "/CloseCombat/Stab_Stungun",
                                                "/Dog/Bite"};
        std::vector<kvntest::SAnimEntry> entries;
        std::vector<std::pair<std::string, int>> named;
        for (size_t i = 0; i < names.size(); ++i) {
            kvntest::SAnimEntry e;
            e.m_iFrames = 30;
            entries.push_back(e);
            named.push_back({names[i], int(i)});
        }
        m_Db.Build(entries);
        m_Names.Install(m_pActor, named);
        // The class-wide handles were taken when the actor was made, before it had its names.
        ZTK3Actor::StaticReset();
        m_pActor->CalcAnimRemapNames();
    }
    void TearDown() override
    {
        if (m_pActor)
            m_pActor->RemoveCurrentLnkAction();
        EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, m_lPool) << "every action went back to the pool";
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // Puts a new weapon of a template held in that many hands into the right hand (0: none).
    void Arm(int hands)
    {
        if (m_pActor->GetRHandItem())
            m_pActor->DestroyRHandItem();
        if (hands == 0)
            return;
        const std::string name = "weapon" + std::to_string(m_iWeapons++);
        auto* w = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name.c_str(), ZTK3ItemTemplateWeapon::kClass, false));
        ASSERT_TRUE(w);
        w->m_pBaseGeom->MakeInactive();
        w->m_eItemHands = hands == 1 ? IH_ONEHANDED : IH_TWOHANDED;
        ZItem* item = w->CreateItem(m_pRoot, 'ITEM', false, false);
        ASSERT_TRUE(item);
        m_pActor->AttachRHandItem(item->GetRef());
        ASSERT_EQ(m_pActor->GetRHandItem(), item);
    }
    Animation::Header* Anim(int i) { return m_Db.At(i); }
    // Ends the running action and its animation, so the next attack may start.
    void End()
    {
        m_pActor->RemoveCurrentLnkAction();
        m_pActor->StopAllAnims(false);
    }

    ZTK3Actor* m_pActor = nullptr;
    uint32_t m_lPool = 0;
    int m_iWeapons = 0;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(TK3ActorAttacks, APunchFollowsTheWeaponInTheRightHandAndTheFlag)
{
    const struct {
        int hands;
        bool flag;
        int anim;
        bool right;
        int frame;
    } cases[] = {
        {0, false, 0, false, 10}, {0, true, 0, true, 10},  // the fist, left unless the flag asks for the right
        {1, false, 0, false, 10}, {1, true, 1, true, 7},   // a gun strikes only with the right hand
        {2, false, 2, false, 12}, {2, true, 2, true, 12},  // a rifle butt keeps the flag as given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hands) + (c.flag ? " right" : " left"));
        Arm(c.hands);
        EXPECT_EQ(m_pActor->IsCarryingOneHandedWeapon(), c.hands == 1);
        EXPECT_EQ(m_pActor->IsCarryingTwoHandedWeapon(), c.hands == 2);
        m_pActor->Punch(c.flag);
        auto* punch = dynamic_cast<ZTK3ActorPunch*>(m_pActor->GetCurrentLnkAction());
        ASSERT_NE(punch, nullptr) << "the punch runs at once";
        EXPECT_EQ(punch->m_pAnimPunch, Anim(c.anim));
        EXPECT_EQ(punch->m_bIsRight, c.right);
        EXPECT_EQ(punch->m_iCallBackFrame, c.frame);
        // A second attack while this one runs changes nothing.
        m_pActor->Punch(!c.flag);
        m_pActor->StunGunAttack();
        const float at[3] = {}, along[3] = {1, 0, 0};
        m_pActor->Bite(4, at, along, 5.0f, 9.0f);
        EXPECT_EQ(m_pActor->GetCurrentLnkAction(), punch);
        End();
    }
    Arm(0);
}

TEST_F(TK3ActorAttacks, ABiteFacesItsVictimAndTheStunGunStabsOnlyOnItsLevel)
{
    const float at[3] = {10, 0, -20}, along[3] = {0, 0, 1};
    m_pActor->Bite(Animation::ToIndex(Anim(4)), at, along, 6.0f, 25.0f);
    auto* bite = dynamic_cast<ZTK3ActorBite*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(bite->m_pAnimBite, Anim(4));
    EXPECT_EQ(bite->m_fCallbackFrame, 6.0f);
    EXPECT_EQ(bite->m_fDamage, 25.0f);
    EXPECT_EQ(bite->m_vPos[0], 10.0f);
    EXPECT_EQ(bite->m_vPos[2], -20.0f);
    // The actor faces along its matrix's negative z row, so that row is the direction turned about.
    EXPECT_FLOAT_EQ(bite->m_mMat[0], 0.0f);
    EXPECT_FLOAT_EQ(bite->m_mMat[2], -1.0f);
    End();
    m_pActor->Bite(-1, at, along, 6.0f, 25.0f);
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr) << "no animation, no bite";

    m_pActor->StunGunAttack();
    auto* stab = dynamic_cast<ZTK3ActorAttackWithStunGun*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(stab, nullptr);
    EXPECT_EQ(stab->m_pAnim, Anim(3));
    End();
    // Elsewhere the class-wide stab handle stays unresolved: the attack does not start.
    m_Game.m_iCurrentLevel = 5;
    m_pActor->CalcAnimRemapNames();
    m_pActor->StunGunAttack();
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
}

TEST_F(TK3ActorAttacks, TheNativesStartTheAttacks)
{
    // The punch native draws once and swings the right hand when the draw is above one half.
    int rights = 0;
    for (uint32_t i = 1; i <= 40; ++i) {
        const uint32_t seed = i * 0x9E3779B9u;
        m_pSys->m_lRandSeed = seed;
        const bool right = m_pSys->FRand(nullptr, 0) > 0.5f;
        m_pSys->m_lRandSeed = seed;
        Ztk3Actor__Punch(m_pActor->GetRef());
        auto* punch = dynamic_cast<ZTK3ActorPunch*>(m_pActor->GetCurrentLnkAction());
        ASSERT_NE(punch, nullptr) << seed;
        EXPECT_EQ(punch->m_bIsRight, right) << seed;
        rights += right;
        End();
    }
    EXPECT_GT(rights, 5);
    EXPECT_LT(rights, 35);

    // The bite native passes the animation of its variation handle; an unknown handle bites nothing.
    ZAnimVariationHandle handle;
    ASSERT_TRUE(m_pActor->GetAnimVariationHandle(handle, "/Dog/Bite"));
    Ztk3Actor__Bite(m_pActor->GetRef(), handle.m_iHandle, {1, 2, 3}, {1, 0, 0}, 4.0f, 12.0f);
    auto* bite = dynamic_cast<ZTK3ActorBite*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(bite->m_pAnimBite, Anim(4));
    EXPECT_EQ(bite->m_fDamage, 12.0f);
    EXPECT_EQ(bite->m_vPos[1], 2.0f);
    End();
    Ztk3Actor__Bite(m_pActor->GetRef(), int16_t(0x7ff0), {1, 2, 3}, {1, 0, 0}, 4.0f, 12.0f);
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);

    Ztk3Actor__Stungunattack(m_pActor->GetRef());
    EXPECT_NE(dynamic_cast<ZTK3ActorAttackWithStunGun*>(m_pActor->GetCurrentLnkAction()), nullptr);
    End();
    // A ref that names no game actor does nothing.
    Ztk3Actor__Punch(0);
    Ztk3Actor__Stungunattack(12345);
}

}  // namespace
