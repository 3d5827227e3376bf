// A game actor strangled in an elevator car: its pistol goes into its inventory, its rifle falls
// to the car's floor half a second after the ragdoll starts, and two seconds after that the actor
// hears "actordamage" 1000, is neither draggable nor seen nor shot at, and the player has his
// controls back. Without a car nothing starts.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "engine/actors/humanboid.h"
#include "engine/events/action.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/player/items/tk3itemtemplateweapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TK3Strangle : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pActor = Actor<ZTK3Actor>("guard");
        ASSERT_TRUE(m_pActor);
        m_pActor->CreateActionDispatcher();
        std::vector<kvntest::SAnimEntry> entries(2);
        entries[0].m_iFrames = 31;
        entries[1].m_iFrames = 40;
        m_Db.Build(entries);
        m_Names.Install(m_pActor, {{"/Die/Garotte_01", 0}, {"/Die/Die_Elevator", 1}});
        m_pCar = Group(m_pRoot, "car");
        ASSERT_TRUE(Player());
    }
    void TearDown() override
    {
        if (m_pActor)
            m_pActor->RemoveCurrentLnkAction();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    ZItem* Weapon(const char* name, int type)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        if (!t)
            return nullptr;
        t->m_pBaseGeom->MakeInactive();
        t->m_eWeaponType = type;
        t->m_eItemHands = type == 0 ? IH_ONEHANDED : IH_TWOHANDED;
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    std::vector<std::string> Told()
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.find(" lnkanimend") == std::string::npos)
                out.push_back(m);
        return out;
    }

    ZTK3Actor* m_pActor = nullptr;
    ZGROUP* m_pCar = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(TK3Strangle, APistolIsKeptARifleFallsAndTheActorDiesAfterTwoSeconds)
{
    ZItem* pistol = Weapon("Pistol_01", 0);
    ZItem* rifle = Weapon("Rifle_01", 4);
    ASSERT_TRUE(pistol && rifle);
    m_pActor->AttachRHandItem(pistol->GetRef());
    m_pActor->AttachLHandItem(rifle->GetRef());
    ASSERT_EQ(m_pActor->GetRHandItem(), pistol);
    m_pActor->m_rInElevator = m_pCar->GetRef();
    ZGEOM* hatch = Group(m_pRoot, "hatch");

    Messages();
    m_pActor->StartActorStrangulatedInElevator(hatch);
    auto* strangle = dynamic_cast<ZTK3ActorStrangleInElevator*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(strangle, nullptr);
    EXPECT_EQ(strangle->m_pHatch, hatch);
    EXPECT_EQ(strangle->m_pGroup, m_pCar);
    EXPECT_TRUE(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBeingKilled);
    EXPECT_FALSE(Player()->ControlsEnabled());
    EXPECT_EQ(m_pActor->GetRHandItem(), nullptr) << "the pistol is holstered";
    EXPECT_NE(m_pActor->FindEvent("Inventory"), nullptr);
    EXPECT_EQ(strangle->m_pRHItem, nullptr);
    EXPECT_EQ(strangle->m_pLHItem, rifle);
    EXPECT_EQ(m_pActor->GetLHandItem(), rifle);
    EXPECT_EQ(Told(), std::vector<std::string>{"guard enterstranglestate"});

    m_pActor->CallBackLnkActionTarget();  // frame 30: the feet
    EXPECT_EQ(strangle->m_nCounter, 1);
    // The car names no body place: the body lies at the player's, and its boid with it.
    Place(Player(), 70.0f, 0.0f, -30.0f);
    m_pActor->CallBackLnkActionTarget();  // the feet's end: the ragdoll
    EXPECT_EQ(strangle->m_nCounter, 2);
    {
        float m[9], p[3];
        m_pActor->GetActorRootTM(m, p);
        EXPECT_NEAR(p[0], 70.0f, 1e-3f);
        EXPECT_NEAR(p[2], -30.0f, 1e-3f);
        ASSERT_NE(m_pActor->m_pBoid, nullptr);
        EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[0], 70.0f, 1e-3f);
        EXPECT_NEAR(m_pActor->m_pBoid->m_kPosition[2], -30.0f, 1e-3f);
        EXPECT_NEAR(m_pActor->m_pBoid->m_Tracker[0], 70.0f, 1e-3f);
    }
    EXPECT_FALSE(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBeingKilled);

    m_pSys->m_fDeltaFrameTime = 0.125f;
    for (int f = 0; f < 5; ++f)
        ASSERT_TRUE(m_pActor->UpdateCurrentLnkAction()) << f;
    EXPECT_EQ(m_pActor->GetLHandItem(), rifle) << "0.5 s";
    ASSERT_TRUE(m_pActor->UpdateCurrentLnkAction());
    EXPECT_EQ(m_pActor->GetLHandItem(), nullptr) << "0.625 s: dropped";
    EXPECT_EQ(rifle->ParentGroup(), m_pCar) << "onto the car's floor";
    // Lying free in the car: no owner (the guard's inventory lets it go), under the car, offered for pick-up.
    EXPECT_EQ(rifle->GetItemOwner(), nullptr) << "no one holds it";
    ASSERT_NE(rifle->GetAction(0), nullptr);
    EXPECT_FALSE(rifle->GetAction(0)->IsHidden()) << "it can be picked up";
    EXPECT_EQ(pistol->GetItemOwner(), m_pActor) << "the holstered pistol stays his";
    EXPECT_NE(rifle->FindEvent("QRigidBody"), nullptr);
    EXPECT_EQ(pistol->FindEvent("QRigidBody"), nullptr);
    for (int f = 0; f < 11; ++f)
        ASSERT_TRUE(m_pActor->UpdateCurrentLnkAction()) << f;
    EXPECT_TRUE(Told().empty()) << "2.0 s";
    EXPECT_FALSE(m_pActor->UpdateCurrentLnkAction()) << "past 2 s";
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].rfind("guard actordamage ", 0), 0u) << told[0];
    // The damage word at byte 24: 1000.
    EXPECT_EQ(told[0].substr(std::string("guard actordamage ").size() + 48, 8), "e8030000") << told[0];
    const uint16_t bits = ZTK3Actor::kMore2NeverDrag | ZTK3Actor::kMore2NotSeeable | ZTK3Actor::kMore2IgnoreShots;
    EXPECT_EQ(m_pActor->m_lLoadSaveMask2 & bits, bits);
    EXPECT_TRUE(Player()->ControlsEnabled());
}

// The head camera stands 140 above and 50 behind the actor in its own frame and looks at bone 4,
// both kept in the car's frame (the car is moved away from the world's origin here).
TEST_F(TK3Strangle, TheHeadCameraLooksAtBoneFour)
{
    const float m0[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, carAt[3] = {300.0f, 40.0f, -200.0f};
    m_pCar->SetRootTM(m0, carAt);
    m_pActor->m_rInElevator = m_pCar->GetRef();
    m_pActor->StartActorStrangulatedInElevator(nullptr);
    auto* strangle = dynamic_cast<ZTK3ActorStrangleInElevator*>(m_pActor->GetCurrentLnkAction());
    ASSERT_NE(strangle, nullptr);
    float bone[9], want[3];
    ASSERT_TRUE(m_pActor->GetBoneMatPos(bone, want, 4));
    float to[3] = {strangle->m_vTo[0], strangle->m_vTo[1], strangle->m_vTo[2]};
    m_pCar->m_pBaseGeom->GetRootPoint(to);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(to[k], want[k], 1e-3f) << k;
    float m[9], p[3];
    m_pActor->GetRootTM(m, p);
    const float local[3] = {0.0f, 140.0f, -50.0f};
    float wantFrom[3];
    vmmul(wantFrom, local, m);
    float from[3] = {strangle->m_vFrom[0], strangle->m_vFrom[1], strangle->m_vFrom[2]};
    m_pCar->m_pBaseGeom->GetRootPoint(from);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(from[k], wantFrom[k] + p[k], 1e-3f) << k;
}

// Outside a car the strangling does not start and touches neither the player nor the actor.
TEST_F(TK3Strangle, OutsideACarNothingStarts)
{
    m_pActor->StartActorStrangulatedInElevator(nullptr);
    EXPECT_EQ(m_pActor->GetCurrentLnkAction(), nullptr);
    EXPECT_TRUE(Player()->ControlsEnabled());
    EXPECT_EQ(m_pActor->m_lLoadSaveMask2 & ZTK3Actor::kMore2IgnoreShots, 0);
    EXPECT_FALSE(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBeingKilled);
}

}  // namespace
