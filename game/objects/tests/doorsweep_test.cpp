// Who blocks a door: a standing character in the box one side of the door sweeps turns an AWAY
// door to the other side, the blocker himself may close the door, and a door told to ignore
// blockers sees nobody.
#include "game/objects/door.h"

#include "engine/actors/actor.h"
#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/tesker3.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kvntest::SBoxQueryCollision;

class DoorSweep : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    CDoorBase* Door(EOpenDirection rule)
    {
        ZGEOM* leaf = Object(m_pRoot, "Door");
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        door->m_eOpenDirection = rule;
        return door;
    }
    ZActor* Guard(float x, float z)
    {
        ZGROUP* group = Group(m_pRoot, "Guards");
        ZGEOM* geom = group->CreateGeom("Guard", ZActor::m_OldClassInfo.m_lKey, false);
        const float pos[3] = {x, 0.0f, z};
        const float upright[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        geom->SetMatPos(upright, pos);
        const float cen[3] = {0.0f, 100.0f, 0.0f}, size[3] = {30.0f, 100.0f, 30.0f};
        geom->m_pBaseGeom->SetCen(cen);
        geom->m_pBaseGeom->SetSize(size);
        m_Collision.m_Records.push_back(group->m_pBaseGeom);
        return static_cast<ZActor*>(geom);
    }
    SBoxQueryCollision m_Collision;
    ZCollisionBase* m_pBefore = nullptr;
};

TEST_F(DoorSweep, AStandingGuardInOneSweepTurnsAnAwayDoorToTheOther)
{
    CDoorBase* door = Door(AWAY);
    ZGEOM* requester = Object(m_pRoot, "Requester");
    const float at[3] = {-150.0f, 0.0f, 45.0f};
    requester->SetPos(at);
    // Away from the requester is +1, where the guard stands: the door swings to -1.
    ZActor* guard = Guard(60.0f, 45.0f);
    EXPECT_EQ(door->BlockingObject(1), guard->m_pBaseGeom);
    EXPECT_EQ(door->BlockingObject(-1), nullptr);
    ASSERT_TRUE(door->RequestOpen(requester));
    EXPECT_EQ(door->m_lOpenedDirection, -1);
    // Only the blocker himself may close a door he stands in.
    door->m_lOpenedDirection = 1;
    EXPECT_FALSE(door->RequestClose(requester));
    EXPECT_TRUE(door->RequestClose(guard));
    // An _IN door opens to its side even when blocked there.
    CDoorBase* in = Door(_IN);
    ASSERT_TRUE(in->RequestOpen(requester));
    EXPECT_EQ(in->m_lOpenedDirection, 1);
    // Told to ignore blockers, the door sees nobody.
    door->SetFlag(CDoorBase::kIgnoreBlockingObject, true);
    EXPECT_EQ(door->BlockingObject(1), nullptr);
}

TEST_F(DoorSweep, ADoorThatStartsOpenSweepsWhereItsLeafIs)
{
    // Open from the start, the leaf stands at x 0..90 beside its hinge; the box toward +1 covers
    // the closed leaf too (z up to 90), where this guard stands, so nobody may close it on him.
    ZGEOM* leaf = Object(m_pRoot, "Open");
    const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
    leaf->m_pBaseGeom->SetCen(cen);
    leaf->m_pBaseGeom->SetSize(size);
    ZEventBase::m_DefaultStatus = 0;
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(door, nullptr);
    door->SetInitialState(IDS_OPEN);
    ASSERT_EQ(ZEventBase::DoInit(door), door);
    ASSERT_EQ(door->m_fPercentOpen, 1.0f);
    ZActor* guard = Guard(45.0f, 60.0f);
    EXPECT_EQ(door->BlockingObject(1), guard->m_pBaseGeom);
    EXPECT_FALSE(door->RequestClose(nullptr));
}

TEST_F(DoorSweep, ThePlayersGroupIsTestedAfterEveryOther)
{
    CDoorBase* door = Door(_IN);
    // Found first: the player's group, the player standing in the sweep; then a guard's.
    ZGROUP* group = Group(m_pRoot, "TeskerGroup");
    ZGEOM* player = group->CreateGeom("Tesker", ZTesker3::kClass, false);
    const float at[3] = {40.0f, 0.0f, 30.0f};
    const float upright[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    player->SetMatPos(upright, at);
    m_Collision.m_Records.push_back(group->m_pBaseGeom);
    ZActor* guard = Guard(50.0f, 60.0f);
    EXPECT_EQ(door->BlockingObject(1), guard->m_pBaseGeom);
    // Alone in the sweep, the player blocks.
    m_Collision.m_Records.pop_back();
    EXPECT_EQ(door->BlockingObject(1), player->m_pBaseGeom);
}

}  // namespace

