// The player character as the visibility service's seeable: registered with the player's kind
// when it is initialised, seen by a seer like any seeable, and gone from the service with it.
#include <gtest/gtest.h>

#include "engine/events/tests/checkvisiblesupport.h"
#include "game/player/tesker3.h"

using namespace kvntest;

namespace {

using PlayerSeeable = VisibilityTest;
constexpr int32_t k15Ticks = 256;  // 15 ticks of 1/60 s in game time (1/1024 s)

// A body without a prim of its own would leave at its class initialisation.
constexpr uint32_t kOwnPrim = 0x80000001;

ZTesker3* Player(ZGROUP* parent)
{
    auto* player = static_cast<ZTesker3*>(parent->CreateGeom("Hero", ZTesker3::kClass, false));
    player->SetPrim(kOwnPrim);
    player->DoInit();
    return player;
}

}  // namespace

TEST_F(PlayerSeeable, ThePlayerIsSeenAsThePlayersKindUntilItGoes)
{
    // The player stands at the origin, the guard 300 away looking at it.
    STestSeer* seer = Seer("guard", -300.0f, 0.0f, 1.0f, 0.0f);
    // Not before its last class initialisation.
    auto* early = static_cast<ZTesker3*>(m_pRoot->CreateGeom("Early", ZTesker3::kClass, false));
    EXPECT_EQ(early->m_nSeeableId, ZCheckVisible::kNoId);
    early->Delete();

    ZTesker3* player = Player(m_pRoot);
    const uint8_t id = player->m_nSeeableId;
    ASSERT_NE(id, ZCheckVisible::kNoId);
    EXPECT_EQ(m_pService->FindSeeableID(player), id);
    EXPECT_EQ(m_pService->m_aSeeables[id].type, ZCheckVisible::kPlayer);

    Frame(k15Ticks);
    ZGEOM* seen[4];
    ASSERT_EQ(m_pService->GetVisibleSeeables(seer, seen, 4, ZCheckVisible::kPlayer), 1u);
    EXPECT_EQ(seen[0], player);
    EXPECT_EQ(m_pService->GetVisibleSeeables(seer, seen, 4, ZCheckVisible::kActor), 0u);

    // Deleted, the player leaves no record behind that still points at it.
    player->Delete();
    EXPECT_TRUE(m_pService->m_aSeeables[id].IsFree());
    EXPECT_EQ(m_pService->GetVisibleSeeables(seer, seen, 4, 0xffff), 0u);
}
