// The player body and other objects: a door stopped at the torso, a heavy mover that pushes or
// carries the body (and the push box that stays in force), dragging dead bodies, and the names
// of hit animations.
#include "engine/actors/tests/playertestsupport.h"

#include "engine/scene/enginedatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace playerinteracttest {

using kvntest::SBoxCollision;
using kvntest::STestActor;
using kvntest::STestPlayer;
using P = ZPlayer;

class PlayerInteract : public kvntest::PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        PlayerTest::TearDown();
    }
    unsigned short Msg(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    // A standard object whose collision is a box of the given half size around its origin.
    ZGEOM* Mover(const char* name, uint32_t prim, const float* half)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        geom->m_pBaseGeom->SetPrim(prim);
        SBoxCollision::SBox box = {{0, 0, 0}, {half[0], half[1], half[2]}};
        m_Collision.m_Boxes[prim] = box;
        return geom;
    }
    static ZMoveNotify Notify(ZGEOM* object, float weight, const float* from, const float* to, const float* half)
    {
        ZMoveNotify n;
        n.m_pObject = object->m_pBaseGeom;
        n.m_fWeight = weight;
        std::memcpy(n.m_vOldPosition, from, 12);
        std::memcpy(n.m_vNewPosition, to, 12);
        std::memcpy(n.m_vHalfSize, half, 12);
        return n;
    }
    void UseCollision() { ZCollisionBase::s_pCollisionBase = &m_Collision; }

    SBoxCollision m_Collision;
    ZCollisionBase* m_pPrevious = nullptr;
};

// A light mover (a door) stops just short of the torso: the allowed fraction, the limited
// position and the handled flag come back; a dead body leaves the notification alone; a door
// that stays clear moves all the way, even when it does not move or turn at all.
TEST_F(PlayerInteract, DoorStopsAtTheTorso)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    UseCollision();
    const float half[3] = {5, 100, 50};
    ZGEOM* door = Mover("door", 77, half);
    const unsigned short modify = Msg("MSG_MOVEMODIFY");

    const float from[3] = {100, 100, 0}, to[3] = {0, 100, 0};
    ZMoveNotify n = Notify(door, 0.0f, from, to, half);
    EXPECT_EQ(player->ClassCommand(modify, &n), 0);
    EXPECT_EQ(n.m_iHandled, 1);
    // The door's side reaches the body's 35-unit radius at x = 40: 60% of the move.
    EXPECT_LT(n.m_fFraction, 0.6f);
    EXPECT_GT(n.m_fFraction, 0.59f);
    EXPECT_NEAR(n.m_vNewPosition[0], 100.0f - 100.0f * n.m_fFraction, 1e-3f);
    EXPECT_GE(n.m_vNewPosition[0], 40.0f);

    const float still[3] = {200, 100, 0};
    ZMoveNotify clear = Notify(door, 0.5f, still, still, half);
    player->ClassCommand(modify, &clear);
    EXPECT_EQ(clear.m_iHandled, 1);
    EXPECT_EQ(clear.m_fFraction, 1.0f);

    // A group is not a mover: nothing of its move is allowed.
    ZMoveNotify group = Notify(player->ParentGroup(), 0.0f, from, to, half);
    player->ClassCommand(modify, &group);
    EXPECT_EQ(group.m_iHandled, 1);
    EXPECT_EQ(group.m_fFraction, 0.0f);

    player->m_lStatus |= P::kStatusDead;
    ZMoveNotify dead = Notify(door, 0.0f, from, to, half);
    player->ClassCommand(modify, &dead);
    EXPECT_EQ(dead.m_iHandled, 0);
    EXPECT_EQ(dead.m_fFraction, 1.0f);
    EXPECT_EQ(dead.m_vNewPosition[0], 0.0f);
}

// A heavy mover that pushes the body a little is kept as the push box; one that pushes it far
// becomes the body's contact. The stored push box stays in force for every later step: nothing
// clears it, and each step pushes the body out of it again.
TEST_F(PlayerInteract, HeavyMoverPushesOrCarriesTheBody)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    UseCollision();
    const float half[3] = {50, 50, 50};
    ZGEOM* crate = Mover("crate", 78, half);
    const unsigned short modify = Msg("MSG_MOVEMODIFY");

    // The crate ends on x in [-10, 90]: the body leaves it 45 units to the left.
    const float from[3] = {-20, 100, 0}, to[3] = {40, 100, 0};
    ZMoveNotify n = Notify(crate, 2.0f, from, to, half);
    player->ClassCommand(modify, &n);
    EXPECT_EQ(n.m_iHandled, 0);
    EXPECT_TRUE(player->m_bPushBox);
    EXPECT_EQ(player->m_vPushNewPosition[0], 40.0f);
    EXPECT_EQ(player->m_vPushOldPosition[0], -20.0f);
    EXPECT_EQ(player->m_vPushSize[1], 50.0f);
    EXPECT_EQ(player->GetContactGeom(), 0u);

    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int frame = 0; frame < 3; ++frame) {
        const float inside[3] = {0, 100, 0};
        float newMat[9], newPos[3];
        player->MovementControl(mat, inside, newMat, newPos);
        EXPECT_TRUE(player->m_bPushBox) << frame;
        EXPECT_LT(newPos[0], -34.0f) << frame;
    }

    // Far into the crate: the body rides it instead.
    STestPlayer* rider = Player("rider");
    ASSERT_NE(rider, nullptr);
    const float deep[3] = {10, 100, 0};
    ZMoveNotify carry = Notify(crate, 2.0f, from, deep, half);
    rider->ClassCommand(modify, &carry);
    EXPECT_EQ(rider->GetContactGeom(), crate->GetRef());
    EXPECT_FALSE(rider->m_bPushBox);
    // Its own contact pushes it no more.
    ZMoveNotify again = Notify(crate, 2.0f, deep, deep, half);
    rider->ClassCommand(modify, &again);
    EXPECT_FALSE(rider->m_bPushBox);
    EXPECT_FALSE(ZCollisionBase::s_pCollisionBase->IsCollisionBoxLocked());
}

// Only actors are dragged; a second drag ends the first; dropping, reloading and the destroy
// command end it too. The start message carries the player's ref.
TEST_F(PlayerInteract, OnlyActorsAreDraggedOneAtATime)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    auto* first = Actor<STestActor>("first");
    auto* second = Actor<STestActor>("second");
    ZGEOM* crate = m_pRoot->CreateGeom("crate", kvntest::STestGeom::kClass, false);
    const unsigned short start = Msg("MSG_DRAGSTART"), end = Msg("MSG_DRAGEND");

    player->DragBody(crate);
    EXPECT_EQ(player->GetStatus() & P::kStatusDragging, 0u);
    EXPECT_EQ(uint64_t(player->m_rDraggedBody), 0u);

    player->DragBody(first);
    EXPECT_NE(player->GetStatus() & P::kStatusDragging, 0u);
    EXPECT_EQ(player->m_rDraggedBody, first->GetRef());
    ASSERT_EQ(first->Count(start), 1);
    for (const auto& m : first->m_Messages)
        if (m[0] == start)
            EXPECT_EQ(m[1], uint32_t(player->GetRef()));

    const uint32_t ref = uint32_t(second->GetRef());
    uint32_t data = ref;
    player->ClassCommand(Msg("DragdeadBody"), &data);
    EXPECT_EQ(first->Count(end), 1);
    EXPECT_EQ(second->Count(start), 1);
    EXPECT_EQ(player->m_rDraggedBody, second->GetRef());
    // The first message to the second body came after the end of the first drag.
    EXPECT_EQ(second->Count(end), 0);

    player->ReloadRHandItem(nullptr);
    EXPECT_EQ(second->Count(end), 1);
    EXPECT_EQ(player->GetStatus() & P::kStatusDragging, 0u);

    player->DragBody(first);
    ZGEOM* group = first->ParentGroup();
    const unsigned long groupRef = group->GetRef();
    player->ClassCommand(Msg("MSG_DESTROYDRAG"), nullptr);
    EXPECT_EQ(uint64_t(player->m_rDraggedBody), 0u);
    EXPECT_EQ(ZGEOM::RefToPtr(groupRef), nullptr);
    crate->Delete();
}

// Hit animation names by bone group and side; group 6 is the left leg from either side.
TEST_F(PlayerInteract, HitAnimationNamesByBoneGroup)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    const struct {
        uint8_t group;
        const char* front;
        const char* back;
    } cases[] = {
        {0, "HitShoulderLeftFront", "HitShoulderLeftBack"}, {1, "HitTorsoFront", "HitTorsoBack"},
        {2, "HitTorsoFront", "HitTorsoBack"},               {3, "HitTorsoFront", "HitTorsoBack"},
        {4, "HitShoulderLeftFront", "HitShoulderLeftBack"}, {5, "HitShoulderLeftFront", "HitShoulderLeftBack"},
        {6, "HitLegLeftFront", "HitLegLeftFront"},          {7, "HitShoulderRightFront", "HitShoulderRightBack"},
        {8, "HitShoulderRightFront", "HitShoulderRightBack"}, {9, "HitLegRightFront", "HitLegRightFront"},
        {10, nullptr, nullptr},                             {255, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (uint8_t front : {1, 0}) {
            SIKBoneCollision hit;
            hit.m_nGroup = c.group;
            hit.m_bFront = front;
            const char* name = player->GetAnimNameFromCollision(&hit, false, 0);
            const char* want = front ? c.front : c.back;
            EXPECT_EQ(name ? std::string(name) : std::string("none"), want ? std::string(want) : std::string("none"))
                << int(c.group) << " front " << int(front);
        }
    }
    EXPECT_EQ(player->GetAnimNameFromCollision(nullptr, false, 0), nullptr);
}

}  // namespace playerinteracttest
