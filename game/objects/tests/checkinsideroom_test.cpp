// The room check: one enter when the watched game actor or player comes into a listed room, one
// leave when it goes to a room not listed or to none, nothing while its room stays; a watched
// ref naming neither removes the routine.
#include "game/objects/checkinsideroom.h"

#include "game/actors/tests/tk3actortestsupport.h"
#include "game/objects/tests/commandwatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace checkinsideroomtest {

using kvntest::CCommandWatch;
using Ids = std::vector<unsigned short>;

class CheckInsideRoom : public kvntest::TK3ActorTest {
protected:
    static constexpr unsigned short kEnter = 801;
    static constexpr unsigned short kLeave = 802;

    void SetUp() override
    {
        TK3ActorTest::SetUp();
        CCommandWatch::Log().clear();
        m_pHall = Room(m_pRoot, "Hall");
        m_pYard = Room(m_pRoot, "Yard");
        m_pCellar = Room(m_pRoot, "Cellar");
        m_pBell = Object(m_pRoot, "Bell");
        m_pBell->AddEvent("ZGEOM_CommandWatch");
    }
    void TearDown() override
    {
        CCommandWatch::Log().clear();
        TK3ActorTest::TearDown();
    }
    // A check on "Post" watching `watched` in Hall and Cellar, telling Bell (and a ref that names
    // nothing), raised through its start; null when it removed itself.
    ZCheckInsideRoom* Check(ZGEOM* watched)
    {
        kvntest::STestGeom* post = Object(m_pRoot, "Post");
        // Left in its created state until its level data is in.
        ZEventBase::m_DefaultStatus = 0;
        auto* check = static_cast<ZCheckInsideRoom*>(post->AddEvent("ZGEOM_CheckInsideRoom"));
        ZEventBase::m_DefaultStatus = 5;
        EXPECT_NE(check, nullptr);
        if (!check)
            return nullptr;
        check->m_Rooms.Add(m_pHall->GetRef());
        check->m_Rooms.Add(m_pCellar->GetRef());
        check->m_Receivers.Add(0x7FFF0999u);
        check->m_Receivers.Add(m_pBell->GetRef());
        check->m_rWatched = watched ? watched->GetRef() : 0;
        check->m_msgEnter = kEnter;
        check->m_msgLeave = kLeave;
        return static_cast<ZCheckInsideRoom*>(ZEventBase::DoInit(check));
    }
    static Ids Told()
    {
        Ids told = CCommandWatch::Log();
        CCommandWatch::Log().clear();
        return told;
    }

    ZROOM* m_pHall = nullptr;
    ZROOM* m_pYard = nullptr;
    ZROOM* m_pCellar = nullptr;
    kvntest::STestGeom* m_pBell = nullptr;
};

TEST_F(CheckInsideRoom, AnActorEntersAndLeavesOnceEachAsItsRoomChanges)
{
    ZTK3Actor* guard = Actor<ZTK3Actor>("guard");
    ASSERT_NE(guard, nullptr);
    ZCheckInsideRoom* check = Check(guard);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->m_pActor, guard);
    // Through listed rooms, staying, a room not listed, no room at all.
    const struct {
        ZROOM* room;
        Ids told;
    } steps[] = {{nullptr, {}},        {m_pHall, {kEnter}}, {m_pHall, {}},         {m_pCellar, {}},
                 {m_pYard, {kLeave}}, {nullptr, {}},       {m_pCellar, {kEnter}}, {nullptr, {kLeave}}};
    int step = 0;
    for (const auto& s : steps) {
        guard->m_pCurrentRoom = s.room;
        check->TimeUpdate();
        check->TimeUpdate();
        EXPECT_EQ(Told(), s.told) << "step " << step;
        EXPECT_EQ(check->m_pLastRoom, s.room) << "step " << step;
        ++step;
    }
    EXPECT_FALSE(check->m_bInside);
}

// The player counts in the room its own frame last found it in, not the room its geom hangs in.
TEST_F(CheckInsideRoom, ThePlayerCountsInItsCurrentRoom)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    ZCheckInsideRoom* check = Check(player);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->m_pPlayer, player);
    check->m_Rooms.Add(m_pRoot->GetRef());
    check->TimeUpdate();
    EXPECT_EQ(Told(), Ids{});
    player->m_pCurrentRoom = m_pHall;
    check->TimeUpdate();
    player->m_pCurrentRoom = m_pYard;
    check->TimeUpdate();
    EXPECT_EQ(Told(), (Ids{kEnter, kLeave}));
}

TEST_F(CheckInsideRoom, AWatchedRefNamingNoActorOrPlayerRemovesTheRoutine)
{
    EXPECT_EQ(Check(nullptr), nullptr);
    EXPECT_EQ(Check(m_pBell), nullptr);
    EXPECT_EQ(m_pRoot->FindGeom("Post")->FindEvent("CheckInsideRoom"), nullptr);
}

}  // namespace checkinsideroomtest
