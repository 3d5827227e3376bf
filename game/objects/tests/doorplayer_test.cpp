// Doors and the player: a moving part asks the player how far it may move only when it comes near
// him (a group part telling where its collision child stands in the world), and a door opened
// while its lock is picked tells the player to stop picking.
#include "game/objects/door.h"
#include "game/player/tests/carriedlist.h"

#include "engine/actors/player.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/tesker3.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the move records and the lock-pick stops the player is sent.
struct SPlayerProbe : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        if (id == g_pEngineData->RegisterZMsg("MSG_MOVEMODIFY", 0, nullptr, 0) && data)
            Moves().push_back(*static_cast<ZMoveNotify*>(data));
        if (id == g_pEngineData->RegisterZMsg("MSG_PICKLOCKSTOP", 0, nullptr, 0))
            ++Stops();
        return 0;
    }
    static std::vector<ZMoveNotify>& Moves()
    {
        static std::vector<ZMoveNotify> s_Moves;
        return s_Moves;
    }
    static int& Stops()
    {
        static int s_Stops = 0;
        return s_Stops;
    }
};
struct SDoorGameData : ZGameData {
    int GetAmmoEnumId(const char*) override { return 0; }
};

const ZRoutineRegistration<SPlayerProbe> s_Probe("ZGEOM_KvnPlayerProbe", "KvnPlayerProbe", "ZGEOM",
                                                 ZEventBase::kCommand);

class DoorPlayer : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
        SPlayerProbe::Moves().clear();
        SPlayerProbe::Stops() = 0;
    }
    void TearDown() override
    {
        DeleteScene();
        g_pGameData = m_pBefore;
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    SDoorGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
    ZTesker3* Player(float x, float z)
    {
        ZGROUP* group = Group(m_pRoot, "TeskerGroup");
        auto* player = static_cast<ZTesker3*>(group->CreateGeom("Tesker", ZTesker3::kClass, false));
        player->SetPrim(0x80000001);
        const float at[3] = {x, 0.0f, z};
        player->SetPos(at);
        player->DoInit();
        // The scene's property pass would register it.
        m_GameData.SetPlayer(player, 0);
        player->AddEvent("KvnPlayerProbe");
        return player;
    }
    static void Leaf(ZGEOM* leaf)
    {
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
    }
};

TEST_F(DoorPlayer, APartFarFromThePlayerNeverAsksHim)
{
    ZTesker3* player = Player(0.0f, 0.0f);
    ASSERT_EQ(g_pGameData->GetPlayer(0), player);
    float centreMat[9], centre[3];
    player->GetCenterMatPos(centreMat, centre);
    // Doors whose leaf turns about a hinge beyond the leaf's radius + 500 from the player, and
    // within it.
    struct SCase {
        float beyond;
        bool asks;
    };
    for (const SCase& c : {SCase{1500.0f, false}, SCase{20.0f, false}, SCase{-20.0f, true}, SCase{-450.0f, true}}) {
        SPlayerProbe::Moves().clear();
        ZGEOM* leaf = Object(m_pRoot, "Leaf");
        Leaf(leaf);
        const float distance = leaf->m_pBaseGeom->GetRadius() + 500.0f + c.beyond;
        const float at[3] = {centre[0], centre[1], centre[2] + distance};
        leaf->SetPos(at);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        ASSERT_NE(door, nullptr);
        door->m_eOpenDirection = _IN;
        ASSERT_TRUE(door->RequestOpen(nullptr));
        m_pSys->m_FrameTime.secs += 51;
        m_pSys->m_fDeltaFrameTime = 0.05f;
        door->FrameUpdate();
        EXPECT_EQ(!SPlayerProbe::Moves().empty(), c.asks) << c.beyond;
        leaf->Delete();
    }
}

TEST_F(DoorPlayer, AGroupPartTellsWhereItsCollisionChildStandsInTheWorld)
{
    Player(0.0f, 0.0f);
    // A two-leaf frame away from the origin; each leaf a group with its wooden panel.
    ZGROUP* frame = Group(m_pRoot, "Frame");
    const float framePos[3] = {100.0f, 0.0f, 50.0f};
    frame->SetPos(framePos);
    ZGROUP* part = Group(frame, "Leaf");
    ZGEOM* wood = Object(part, "Wood");
    Leaf(wood);
    const float woodPos[3] = {0.0f, 0.0f, 5.0f};
    wood->SetPos(woodPos);
    wood->m_pBaseGeom->m_lControl |= 0x20;
    const float partCen[3] = {0.0f, 100.0f, 50.0f}, partSize[3] = {1.0f, 100.0f, 45.0f};
    part->m_pBaseGeom->SetCen(partCen);
    part->m_pBaseGeom->SetSize(partSize);
    auto* door = static_cast<CDoorBase*>(frame->AddEvent("MultiDoor"));
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->m_Parts.Count(), 1);
    door->m_eOpenDirection = _IN;
    ASSERT_TRUE(door->RequestOpen(nullptr));
    m_pSys->m_FrameTime.secs += 51;
    m_pSys->m_fDeltaFrameTime = 0.05f;
    door->FrameUpdate();
    ASSERT_FALSE(SPlayerProbe::Moves().empty());
    const ZMoveNotify& move = SPlayerProbe::Moves().back();
    EXPECT_EQ(move.m_pObject, wood->m_pBaseGeom);
    EXPECT_EQ(move.m_fWeight, 0.0f);
    // Where the panel stands now, in the world, is where the record said it would.
    float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0.0f, 0.0f, 0.0f};
    wood->GetRootMatPos(mat, pos);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(move.m_vNewPosition[i], pos[i], 1e-3f) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(move.m_NewMatrix[i], mat[i], 1e-5f) << i;
}

TEST_F(DoorPlayer, ADoorOpenedWhileItsLockIsPickedStopsThePlayer)
{
    ZTesker3* player = Player(-300.0f, 0.0f);
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    Leaf(leaf);
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    ASSERT_NE(door, nullptr);
    door->SetFlag(CDoorBase::kLocked, true);
    door->Command(g_pEngineData->RegisterZMsg("MSG_PICKLOCKSTART", 0, nullptr, 0), nullptr);
    ASSERT_TRUE(door->Flag(CDoorBase::kBeingLockpicked));
    player->m_lVisibility[0] |= ZTesker3::kVisPickingLock;
    // A guard opens it: the player is told, and stops picking.
    ZGEOM* guard = Object(m_pRoot, "Guard");
    ASSERT_TRUE(door->RequestOpen(guard));
    EXPECT_EQ(SPlayerProbe::Stops(), 1);
    EXPECT_EQ(player->m_lVisibility[0] & ZTesker3::kVisPickingLock, 0u);
    // A door nobody picks tells nobody.
    CDoorBase* other = static_cast<CDoorBase*>(Object(m_pRoot, "Other")->AddEvent("SingleDoor"));
    ASSERT_TRUE(other->RequestOpen(guard));
    EXPECT_EQ(SPlayerProbe::Stops(), 1);
}

TEST_F(DoorPlayer, ThePlayerHandsHisItemsToTheKeyCheck)
{
    ZTesker3* player = Player(-300.0f, 0.0f);
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    Leaf(leaf);
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    ASSERT_NE(door, nullptr);
    door->SetInitialState(IDS_LOCKED);
    door->m_sKeyItems = "OfficeKey";
    EXPECT_FALSE(door->CanLockUnlock(player));
    kvntest::CarriedList(player).Add(m_pRoot->CreateGeom("Level!officekey", ZItem::kClass, false)->GetRef());
    EXPECT_TRUE(door->CanLockUnlock(player));
}

}  // namespace

