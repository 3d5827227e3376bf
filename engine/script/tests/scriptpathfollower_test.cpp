// Path followers of the kit's PathScene through the Pathfollower natives: back and forth, once to
// the end with "pathonewaypathended" on every further call, at random as a Python model of the
// generator and the weights picks, lists that stay invalid, a save that keeps the list, index and
// direction, and event REFs of another class.
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/script/pathfollower.h"
#include "game/objects/usepoint.h"
#include "script/scriptadaptersgen.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace scriptpathfollowertest {

// Answers "pathonewaypathended" by setting its geom's follower back to the first waypoint.
class SPfRewindRoutine : public ZBaseConRout {
public:
    int Command(unsigned short id, void*) override
    {
        if (id != ZPathFollower::kMsgOneWayPathEnded || !m_pGeom)
            return 0;
        if (auto* follower = dynamic_cast<ZPathFollower*>(m_pGeom->FindEvent("PathFollower")))
            follower->SetWaypointIndex(0);
        return 0;
    }
};
ZRoutineRegistration<SPfRewindRoutine> s_PfRewindRegistration("ZGEOM_PfRewindRoutine", "PfRewindRoutine", "ZGEOM", 0);

class ScriptPathFollower : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("pathscene.py'", "PathScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        kvntest::STestGeom::Log().clear();
    }
    ZPathFollower* Follower(const char* geom)
    {
        ZGEOM* g = m_pDb->m_pRoot->FindGeom(geom);
        ZPathFollower* f = g ? dynamic_cast<ZPathFollower*>(g->FindEvent("PathFollower")) : nullptr;
        EXPECT_NE(f, nullptr) << geom;
        return f;
    }
    REF Ref(const char* geom) { return m_pDb->m_pRoot->FindGeom(geom)->GetRef(); }
    // The index in `list` of each waypoint the follower hands out over `calls` calls.
    std::vector<int> Indexes(uint32_t follower, const char* list, int calls)
    {
        auto* l = static_cast<ZLIST*>(m_pDb->m_pRoot->FindGeom(list));
        std::vector<int> out;
        for (int i = 0; i < calls; ++i) {
            const uint32_t ref = ScriptAdapter_Pathfollower__Getnextwaypoint(follower);
            out.push_back(ref ? l->m_pMembers->GetIndex(ref) : -1);
        }
        return out;
    }
    static int Ended()
    {
        int n = 0;
        for (const std::string& line : kvntest::STestGeom::Log())
            n += line == "routine0:Command(2116)";
        return n;
    }
};

TEST_F(ScriptPathFollower, LevelPropertiesAndTheFirstList)
{
    ZPathFollower* walker = Follower("Walker");
    ASSERT_NE(walker, nullptr);
    const uint32_t ref = walker->m_rEvent;
    EXPECT_EQ(ScriptAdapter_Pathfollower__Numwaypointlists(ref), 3);
    EXPECT_EQ(walker->m_iNumLists, 3);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getpathtype(ref), int(ZPathFollower::PINGPONG));
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getusewalk(ref), 1);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getplayanimswhilewalking(ref), 0);
    // List 0 has one entry: in use, and the follower invalid.
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getcurrentwaypointlist(ref), Ref("Single"));
    EXPECT_EQ(ScriptAdapter_Pathfollower__Ispathfollowervalid(ref), 0);
    // A longer list does not make it valid again; n equal to the list count changes nothing.
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 1);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getcurrentwaypointlist(ref), Ref("Three"));
    EXPECT_EQ(ScriptAdapter_Pathfollower__Ispathfollowervalid(ref), 0);
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 3);
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, -1);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getcurrentwaypointlist(ref), Ref("Three"));

    ZPathFollower* loner = Follower("Loner");
    ASSERT_NE(loner, nullptr);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Ispathfollowervalid(loner->m_rEvent), 1);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getusewalk(loner->m_rEvent), 0);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getplayanimswhilewalking(loner->m_rEvent), 1);
}

TEST_F(ScriptPathFollower, BackAndForthLoopAndTheClosestStart)
{
    const uint32_t ref = Follower("Walker")->m_rEvent;
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 1);
    EXPECT_EQ(Indexes(ref, "Three", 6), (std::vector<int>{0, 1, 2, 1, 0, 1}));
    ScriptAdapter_Pathfollower__Setpathtype(ref, ZPathFollower::LOOPING);
    EXPECT_EQ(Indexes(ref, "Three", 4), (std::vector<int>{2, 0, 1, 2}));
    // A value that is no path type repeats the waypoint.
    ScriptAdapter_Pathfollower__Setpathtype(ref, 9);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getpathtype(ref), 9);
    EXPECT_EQ(Indexes(ref, "Three", 2), (std::vector<int>{2, 2}));
    // An index set by a script is kept as given; one past the list hands out nothing and a loop
    // starts again from there.
    ScriptAdapter_Pathfollower__Setwaypointindex(ref, 7);
    EXPECT_EQ(Follower("Walker")->m_iWaypointIndex, 7);
    EXPECT_EQ(Indexes(ref, "Three", 1), (std::vector<int>{-1}));
    ScriptAdapter_Pathfollower__Setpathtype(ref, ZPathFollower::LOOPING);
    EXPECT_EQ(Indexes(ref, "Three", 2), (std::vector<int>{0, 1}));
    // The walker stands at x = 150: WP1 (x = 100) is the closest at the start of a list.
    ScriptAdapter_Pathfollower__Useclosestonstart(ref, 1);
    ScriptAdapter_Pathfollower__Setexternalwaypointlist(ref, Ref("Three"));
    EXPECT_EQ(Indexes(ref, "Three", 3), (std::vector<int>{1, 2, 0}));
    // An external list need not be one of the follower's, and a REF that is no list changes
    // nothing.
    ScriptAdapter_Pathfollower__Setexternalwaypointlist(ref, Ref("WP0"));
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getcurrentwaypointlist(ref), Ref("Three"));
}

TEST_F(ScriptPathFollower, OneWayEndsWithTheMessageOnEveryCall)
{
    ZGEOM* loner = m_pDb->m_pRoot->FindGeom("Loner");
    ASSERT_NE(loner->AddEvent("ZGEOM_GeomTestRoutine"), nullptr);
    const uint32_t ref = Follower("Loner")->m_rEvent;
    EXPECT_EQ(Indexes(ref, "Three", 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ended(), 0);
    EXPECT_EQ(Indexes(ref, "Three", 2), (std::vector<int>{2, 2}));
    EXPECT_EQ(Ended(), 2);
}

TEST_F(ScriptPathFollower, OneWayHandsOutTheEntryAHandlerMovedTo)
{
    ZGEOM* loner = m_pDb->m_pRoot->FindGeom("Loner");
    ASSERT_NE(loner->AddEvent("ZGEOM_PfRewindRoutine"), nullptr);
    const uint32_t ref = Follower("Loner")->m_rEvent;
    // At the end the message's handler rewinds the index: the entry is read after it.
    EXPECT_EQ(Indexes(ref, "Three", 6), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(ScriptPathFollower, BackAndForthOverOneEntryStartsAgain)
{
    // Walker's list 0 is Single: entry 0, then nothing (index back to -1), then entry 0 again.
    const uint32_t ref = Follower("Walker")->m_rEvent;
    EXPECT_EQ(Indexes(ref, "Single", 3), (std::vector<int>{0, -1, 0}));
    EXPECT_EQ(Follower("Walker")->m_iWaypointIndex, 0);
    EXPECT_EQ(Follower("Walker")->m_iDirection, -1);
}

TEST_F(ScriptPathFollower, ClosestStartCountsEntriesThatAreGone)
{
    // Walker stands at x = 150; Mixed is WP0 (0), WP1 (100), UseA, UseB, WP2 (200). With WP1
    // gone, WP2 is the closest, at position 4 of the list.
    ZPathFollower* walker = Follower("Walker");
    const uint32_t ref = walker->m_rEvent;
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 2);
    ScriptAdapter_Pathfollower__Useclosestonstart(ref, 1);
    ZGEOM::Delete(m_pDb->m_pRoot->FindGeom("WP1"));
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getnextwaypoint(ref), Ref("WP2"));
    EXPECT_EQ(walker->m_iWaypointIndex, 4);
    // Back and forth from there: past the end, back to 3; then the gone entry's REF is handed
    // out unchanged.
    auto* mixed = Find<ZLIST>("Mixed");
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getnextwaypoint(ref), Ref("UseB"));
    EXPECT_EQ(walker->m_iWaypointIndex, 3);
    ScriptAdapter_Pathfollower__Setwaypointindex(ref, 2);
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getnextwaypoint(ref), mixed->m_pMembers->GetRefNr(1));
    EXPECT_EQ(ZGEOM::RefToPtr(mixed->m_pMembers->GetRefNr(1)), nullptr);
}

TEST_F(ScriptPathFollower, CopiesTakeTheRouteButNotTheFlags)
{
    ZPathFollower* walker = Follower("Walker");
    ZPathFollower* loner = Follower("Loner");
    ScriptAdapter_Pathfollower__Setwaypointlist(walker->m_rEvent, 2);
    ScriptAdapter_Pathfollower__Getnextwaypoint(walker->m_rEvent);
    ScriptAdapter_Pathfollower__Getnextwaypoint(walker->m_rEvent);
    loner->CopyData(walker);
    EXPECT_EQ(loner->m_ePathType, ZPathFollower::PINGPONG);
    EXPECT_EQ(loner->m_iWaypointIndex, 1);
    EXPECT_EQ(loner->m_iDirection, 1);
    EXPECT_EQ(loner->m_pCurrentList, m_pDb->m_pRoot->FindGeom("Mixed"));
    EXPECT_EQ(loner->m_iNumWaypoints, 5);
    EXPECT_EQ(loner->m_iNumLists, 3);
    ASSERT_EQ(loner->m_WaypointLists.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loner->m_WaypointLists.GetRefNr(i), walker->m_WaypointLists.GetRefNr(i)) << i;
    // The script flags and the validity stay the copy's own.
    EXPECT_TRUE(loner->m_bValid);
    EXPECT_FALSE(loner->m_bUseWalk);
    EXPECT_TRUE(loner->m_bPlayAnimsWhileWalking);
}

TEST_F(ScriptPathFollower, RandomPicksAsTheModelDoes)
{
    ZPathFollower* walker = Follower("Walker");
    const uint32_t ref = walker->m_rEvent;
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 2);
    ScriptAdapter_Pathfollower__Setpathtype(ref, ZPathFollower::RANDOM);
    auto* useA = Find<ZUsePoint>("UseA");
    auto* useB = Find<ZUsePoint>("UseB");
    ASSERT_TRUE(useA && useB);
    EXPECT_EQ(useA->m_fProbability, 1.0f);
    useA->m_fProbability = 2.75f;
    useB->m_bLocked = 1;

    constexpr int kCalls = 10000;
    const unsigned seed = 0x5EED1234u;
    m_System.SRand(seed, __FILE__, __LINE__);
    const std::vector<int> got = Indexes(ref, "Mixed", kCalls);
    // Mixed is WP0, WP1, UseA, UseB, WP2.
    kvntest::SProcessResult model = kvntest::RunPython(
        {kvntest::FixturePath("pathfollower.py"), std::to_string(seed), std::to_string(kCalls), "1", "1", "2.75",
         "locked", "1"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    std::istringstream lines(model.out);
    std::vector<int> want;
    for (int i; lines >> i;)
        want.push_back(i);
    ASSERT_EQ(want.size(), size_t(kCalls));
    int differ = 0, repeats = 0, locked = 0;
    for (int i = 0; i < kCalls; ++i) {
        differ += got[i] != want[i];
        repeats += i > 0 && got[i] == got[i - 1];
        locked += got[i] == 3;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(locked, 0);
    // Left with UseA and the locked UseB: UseA, then nothing (the only other entry is locked),
    // then UseA again from the start.
    auto* mixed = Find<ZLIST>("Mixed");
    for (const char* name : {"WP0", "WP1", "WP2"})
        mixed->RemoveGeom(Ref(name));
    ASSERT_EQ(mixed->m_pMembers->GetRefNr(0), useA->GetRef());
    ScriptAdapter_Pathfollower__Setexternalwaypointlist(ref, mixed->GetRef());
    EXPECT_EQ(Indexes(ref, "Mixed", 3), (std::vector<int>{0, -1, 0}));
    useA->m_bLocked = 1;
    EXPECT_EQ(ScriptAdapter_Pathfollower__Getnextwaypoint(ref), 0u);
}

TEST_F(ScriptPathFollower, ASaveKeepsListIndexAndDirection)
{
    const uint32_t ref = Follower("Walker")->m_rEvent;
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 1);
    EXPECT_EQ(Indexes(ref, "Three", 4), (std::vector<int>{0, 1, 2, 1}));   // on the way back
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    ScriptAdapter_Pathfollower__Setwaypointlist(ref, 2);
    ScriptAdapter_Pathfollower__Setpathtype(ref, ZPathFollower::ONEWAY);

    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    ZPathFollower* walker = Follower("Walker");
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->m_pCurrentList, m_pDb->m_pRoot->FindGeom("Three"));
    EXPECT_EQ(walker->m_iWaypointIndex, 1);
    EXPECT_EQ(walker->m_iDirection, -1);
    EXPECT_EQ(walker->m_iNumWaypoints, 3);
    EXPECT_EQ(walker->m_iNumLists, 3);
    EXPECT_FALSE(walker->m_bValid);
    EXPECT_EQ(walker->m_ePathType, ZPathFollower::PINGPONG);
    EXPECT_EQ(Indexes(walker->m_rEvent, "Three", 3), (std::vector<int>{0, 1, 2}));
}

TEST_F(ScriptPathFollower, OtherEventsAndStaleRefsGiveTheFailureValues)
{
    ZGEOM* walker = m_pDb->m_pRoot->FindGeom("Walker");
    ZEventBase* other = walker->AddEvent("ZGEOM_GeomTestRoutine");
    ASSERT_NE(other, nullptr);
    const uint32_t geomRef = walker->GetRef();
    for (uint32_t ref : {uint32_t(0), other->m_rEvent, geomRef}) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Ispathfollowervalid(ref), 0);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Numwaypointlists(ref), 0);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Getnextwaypoint(ref), 0u);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Getcurrentwaypointlist(ref), 0u);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Getpathtype(ref), 4);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Getusewalk(ref), 1);
        EXPECT_EQ(ScriptAdapter_Pathfollower__Getplayanimswhilewalking(ref), 1);
        ScriptAdapter_Pathfollower__Setpathtype(ref, 3);
        ScriptAdapter_Pathfollower__Setwaypointindex(ref, 2);
    }
    ZPathFollower* f = Follower("Walker");
    EXPECT_EQ(f->m_ePathType, ZPathFollower::PINGPONG);
    EXPECT_EQ(f->m_iWaypointIndex, -1);
}

}  // namespace scriptpathfollowertest
