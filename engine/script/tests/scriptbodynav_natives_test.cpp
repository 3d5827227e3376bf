// The Pathfinder natives that ask about bodies with hands, through their adapters, on the kit's
// CrowdScene (navigation grid x 0..800, z 0..600, walls at its edges): where the navigation
// runtime keeps a body, the first wall on the walk from a body, and a boid put elsewhere at once.
// Also the crowd push an actor's distance to a point leaves out.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/scene/zgroup.h"
#include "game/player/tesker3.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace scriptbodynavtest {

class ScriptBodyNavNatives : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CrowdKitSceneTest::SetUp());
        // Crowd11 stands alone at (100, 0, 100), 100 from the grid's walls at x = 0 and z = 0.
        m_pActor = Find<ZActor>("Street\\Crowd11Group\\Crowd11");
        ASSERT_NE(m_pActor, nullptr);
        ASSERT_NE(m_pActor->m_pBoid, nullptr);
        m_lActor = uint32_t(m_pActor->GetRef());
        auto* floor = Find<ZGEOM>("Street\\Floor");
        ASSERT_NE(floor, nullptr);
        m_lFloor = uint32_t(floor->GetRef());
    }
    static void ExpectAt(const float* got, float x, float y, float z, float tolerance)
    {
        EXPECT_NEAR(got[0], x, tolerance);
        EXPECT_NEAR(got[1], y, tolerance);
        EXPECT_NEAR(got[2], z, tolerance);
    }

    // The player: a body of the crowd's kind made in the room at (x, 0, z) and initialised, so
    // that the navigation runtime keeps its node and the boid system its boid.
    ZTesker3* Player(float x, float z)
    {
        auto* room = Find<ZGROUP>("Street");
        if (!room)
            return nullptr;
        auto* player = static_cast<ZTesker3*>(room->CreateGeom("Hero", ZTesker3::kClass, false));
        if (!player)
            return nullptr;
        player->SetPrim(m_pActor->m_pBaseGeom->GetPrim());
        const float at[3] = {x, 0.0f, z};
        player->SetPos(at);
        const unsigned long ref = player->GetRef();
        player->DoInit();
        return ZGEOM::RefToPtr(ref) == player ? player : nullptr;
    }

    ZActor* m_pActor = nullptr;
    uint32_t m_lActor = 0;
    uint32_t m_lFloor = 0;
};

TEST_F(ScriptBodyNavNatives, EntityPositionIsTheNavigationNodesAndFollowsATeleportedBoid)
{
    float out[3] = {9, 9, 9};
    ScriptAdapter_Pathfinder__Getentitypos(out, m_lActor);
    ExpectAt(out, 100, 0, 100, 1e-3f);

    // The boid and its node go; the body itself stays where it stands.
    const float there[3] = {300, 0, 250};
    ScriptAdapter_Pathfinder__Teleportboid(m_lActor, there);
    ScriptAdapter_Pathfinder__Getentitypos(out, m_lActor);
    ExpectAt(out, 300, 0, 250, 1e-3f);
    ExpectAt(m_pActor->m_pBoid->m_kPosition, 300, 0, 250, 1e-3f);
    float body[3];
    m_pActor->GetWorldPosition(body);
    ExpectAt(body, 100, 0, 100, 1e-3f);

    // No body with hands: (0, 0, 0), and no boid moves.
    const float elsewhere[3] = {600, 0, 400};
    for (uint32_t ref : {0u, m_lFloor}) {
        float none[3] = {9, 9, 9};
        ScriptAdapter_Pathfinder__Getentitypos(none, ref);
        ExpectAt(none, 0, 0, 0, 0);
        ScriptAdapter_Pathfinder__Teleportboid(ref, elsewhere);
    }
    ExpectAt(m_pActor->m_pBoid->m_kPosition, 300, 0, 250, 1e-3f);
}

TEST_F(ScriptBodyNavNatives, ClosestWallPositionOnTheWayToATarget)
{
    struct SCase {
        float target[3];
        float expected[3];
    };
    const SCase cases[] = {
        {{300, 0, 300}, {300, 0, 300}},      // open ground: the target itself
        {{-300, 0, 100}, {0, 0, 100}},       // straight at the wall x = 0, 100 away
        {{-100, 0, 300}, {0, 0, 200}},       // diagonally: the wall is met at z = 200
        {{100, 0, -50}, {100, 0, 0}},        // the wall z = 0
    };
    for (const SCase& c : cases) {
        float out[3] = {9, 9, 9};
        ScriptAdapter_Pathfinder__Getclosestwallpos(out, m_lActor, c.target);
        // The runtime's walls stand a hair (0.1) beyond the grid's edge.
        ExpectAt(out, c.expected[0], c.expected[1], c.expected[2], 0.15f);
    }
    // No body with hands: (0, 0, 0).
    const float target[3] = {-300, 0, 100};
    for (uint32_t ref : {0u, m_lFloor}) {
        float out[3] = {9, 9, 9};
        ScriptAdapter_Pathfinder__Getclosestwallpos(out, ref, target);
        ExpectAt(out, 0, 0, 0, 0);
    }
    // Without a navigation runtime no wall is crossed.
    PF4::ZInterface* navigation = m_pDb->m_pPathFinder;
    m_pDb->m_pPathFinder = nullptr;
    float out[3];
    ScriptAdapter_Pathfinder__Getclosestwallpos(out, m_lActor, target);
    m_pDb->m_pPathFinder = navigation;
    ExpectAt(out, -300, 0, 100, 0);
}

// The same three rows for the player, whose node and boid are its own, not an actor's.
TEST_F(ScriptBodyNavNatives, ThePlayersNodeWallAndBoid)
{
    ZTesker3* player = Player(100.0f, 500.0f);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->m_pBoid, nullptr);
    const uint32_t ref = uint32_t(player->GetRef());
    float out[3] = {9, 9, 9};
    ScriptAdapter_Pathfinder__Getentitypos(out, ref);
    ExpectAt(out, 100, 0, 500, 1e-3f);

    struct SCase {
        float target[3];
        float expected[3];
    };
    const SCase cases[] = {
        {{300, 0, 300}, {300, 0, 300}},   // open ground: the target itself
        {{-300, 0, 500}, {0, 0, 500}},    // the wall x = 0, 100 away
        {{100, 0, 900}, {100, 0, 600}},   // the wall z = 600
        {{-100, 0, 700}, {0, 0, 600}},    // diagonally: the wall x = 0 is met at z = 600
    };
    for (const SCase& c : cases) {
        ScriptAdapter_Pathfinder__Getclosestwallpos(out, ref, c.target);
        ExpectAt(out, c.expected[0], c.expected[1], c.expected[2], 0.15f);
    }

    // Teleporting moves the player's boid and node, not the actor's, and not the body.
    const float there[3] = {600, 0, 150};
    ScriptAdapter_Pathfinder__Teleportboid(ref, there);
    ExpectAt(player->m_pBoid->m_kPosition, 600, 0, 150, 1e-3f);
    ScriptAdapter_Pathfinder__Getentitypos(out, ref);
    ExpectAt(out, 600, 0, 150, 1e-3f);
    ExpectAt(m_pActor->m_pBoid->m_kPosition, 100, 0, 100, 1e-3f);
    float body[3];
    player->GetWorldPosition(body);
    ExpectAt(body, 100, 0, 500, 1e-3f);
}

TEST_F(ScriptBodyNavNatives, AnActorsDistanceLeavesItsCrowdPushOut)
{
    const float to[3] = {100, 0, 200};
    ZHumanBoid* boid = m_pActor->m_pBoid;
    boid->m_vPush[0] = 30.0f;
    boid->m_vPush[1] = -20.0f;
    struct SCase {
        float weight;
        float expected;
    };
    // Pushed: measured from (70, 0, 120); weights 0 and 2 keep the root point (100, 0, 100).
    const SCase cases[] = {{1.0f, std::hypot(30.0f, 80.0f)}, {0.5f, std::hypot(30.0f, 80.0f)}, {0.0f, 100.0f}, {2.0f, 100.0f}};
    for (const SCase& c : cases) {
        boid->m_Weight = c.weight;
        EXPECT_NEAR(ScriptAdapter_Scene__Getdistbetweenobjectandpos(m_lActor, to), c.expected, 1e-3f) << c.weight;
    }
    // The 2D form has no such correction.
    boid->m_Weight = 1.0f;
    EXPECT_NEAR(ScriptAdapter_Scene__Getdistbetweenobjectandpos2D(m_lActor, to), 100.0f, 1e-3f);
}

}  // namespace scriptbodynavtest
