// The M05 dog: the nearest entry of a point list (whole units, ties to the earlier, an empty list
// its entry 0), its handler called at most once a chase and not again within 30 s, the chase
// around the player (barking in place within 300, following him inside the zone, to the nearest
// chase point outside it), the run back when he leaves the zone that no sighting restarts, and the
// handler's orders.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "tests/support/missionbench.h"

#include <map>

namespace {

class M05Dog : public kvntest::MissionBench {
protected:
    M05Dog() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kM5dStates; ++i)
            m_pWorld->NameState(M05::M05DogState(static_cast<M05::EM05DogState>(i)), M05::M05DogStateName(i));
        SLibraryRecords& l = M05::Library();
        Stub(l.m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(*l.m_Basefunc.m_apFunctions[BfFollowObjectRunning::kIndex], &kvntest::dogstub::Follow);
        m_rPlayer = Ref("Player");
        PcStatics().m_rTesker = m_rPlayer;
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) {
            auto it = m_Apart.find(static_cast<uint32_t>(c->m_aWords[1]));
            c->m_fFloatResult = it == m_Apart.end() ? 5000.0f : it->second;
        });
        m_pWorld->Function("Scene__Isposinsidebox", [this](ScriptCall* c) { c->m_lWordResult = m_bInZone ? 1 : 0; });
        m_pWorld->Function("Ztk3Actor__Isteskervisible", [this](ScriptCall* c) { c->m_lWordResult = m_bSeen ? 1 : 0; });
        m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 0);
        m_Distance = [this](uint32_t, uint32_t) { return m_fPlayerAway; };
    }
    ZScriptC* NewDog(uint32_t handler)
    {
        std::vector<uint8_t> b = ZeroProperties(&M05::Library().m_Dog.m_Class);
        for (uint32_t w : {Ref("Return"), handler, kChaseZone, 0u, kFetchZone, kAlertZone, kFetchList, kChaseList})
            Put(b, w);
        ZScriptC* s = NewScript("Dog", "m05_m05_dog", b, 4);
        PcStatics().m_rTesker = m_rPlayer;
        return s;
    }
    M05::SM05DogVars* Vars(ZScriptC* s) { return reinterpret_cast<M05::SM05DogVars*>(Root(s)->m_pInstanceVars); }
    _STATECONTROLLER* S(M05::EM05DogState s) { return M05::M05DogState(s); }
    size_t Calls(size_t from)
    {
        return From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_lookfordog) + " to " +
                        std::to_string(m_rHandler),
                    from)
            .size();
    }
    static constexpr uint32_t kChaseZone = 701, kFetchZone = 702, kAlertZone = 703, kFetchList = 704, kChaseList = 705;
    std::map<uint32_t, float> m_Apart;  // distance of each list entry
    uint32_t m_rPlayer = 0, m_rHandler = 0;
    float m_fPlayerAway = 1000.0f;
    bool m_bInZone = false, m_bSeen = true;
};

TEST_F(M05Dog, TheNearestEntryCountsWholeUnitsAndKeepsTheEarlierOnATie)
{
    NewDog(0);
    struct SCase {
        std::vector<float> m_Distances;
        int m_iWant;  // the entry
    } cases[] = {
        {{300.0f, 120.0f, 500.0f}, 1},
        {{120.9f, 120.1f}, 0},  // 120 and 120: the earlier
        {{400.0f, 99.5f, 99.0f}, 1},
        {{32000.0f, 40000.0f}, 0},
        {{1e38f, 250.0f}, 1},  // a distance past any whole number is no nearer than 32000
        {{}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Distances.size());
        std::vector<uint32_t>& list = m_Lists[kChaseList];
        list.clear();
        m_Apart.clear();
        for (size_t i = 0; i < c.m_Distances.size(); ++i) {
            list.push_back(900 + static_cast<uint32_t>(i));
            m_Apart[list.back()] = c.m_Distances[i];
        }
        const uint32_t want = list.empty() ? 0u : list[static_cast<size_t>(c.m_iWant)];
        EXPECT_EQ(M05::FindClosestObjectInList(m_rPlayer, kChaseList), want);
    }
}

// The handler is called once a chase, and not again within 30 s of the last call; a dog without
// one calls nobody.
TEST_F(M05Dog, TheHandlerIsCalledOnceAChaseAndNotAgainWithinThirtySeconds)
{
    m_rHandler = Ref("Handler");
    m_Lists[kChaseList] = {Ref("ChasePoint")};
    m_fPlayerAway = 100.0f;
    for (uint32_t handler : {0u, m_rHandler}) {
        SCOPED_TRACE(handler);
        ZScriptC* dog = NewDog(handler);
        const size_t from = m_pWorld->m_Trace.size();
        m_bSeen = true;
        ChangeTo(dog, S(M05::kM5dChase));
        Run(dog, 60);
        EXPECT_EQ(Current(dog), S(M05::kM5dChase));
        EXPECT_EQ(Calls(from), handler ? 1u : 0u);
        // The player gone: back to its needs; a new chase at once calls nobody.
        m_bSeen = false;
        for (int i = 0; i < 100 && Current(dog) == S(M05::kM5dChase); ++i)
            Run(dog, 1);
        EXPECT_NE(Current(dog), S(M05::kM5dChase));
        m_bSeen = true;
        const float first = m_fNow;
        ChangeTo(dog, S(M05::kM5dChase));
        Run(dog, 5);
        EXPECT_EQ(Calls(from), handler ? 1u : 0u);
        while (m_fNow < first + 40.0f)
            Run(dog, 10);
        EXPECT_EQ(Calls(from), handler ? 2u : 0u);
    }
}

// The chase: within 300 it barks in place; beyond, inside the zone it follows the player at
// -200/20, outside it runs to the chase point nearest him.
TEST_F(M05Dog, TheChaseBarksInPlaceFollowsInsideTheZoneAndRunsToAPointOutside)
{
    const uint32_t near = Ref("NearPoint"), far = Ref("FarPoint");
    m_Lists[kChaseList] = {far, near};
    m_Apart = {{far, 800.0f}, {near, 90.0f}};
    struct SCase {
        float m_fAway;
        bool m_bInZone;
        std::string m_Want;  // the first move, "" for none
    } cases[] = {
        {250.0f, false, ""},
        {299.0f, true, ""},
        {600.0f, true, "follow " + std::to_string(m_rPlayer) + " -200"},
        {600.0f, false, "waypoint " + std::to_string(near) + " 1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fAway);
        ZScriptC* dog = NewDog(0);
        m_fPlayerAway = c.m_fAway;
        m_bInZone = c.m_bInZone;
        kvntest::g_DogNotes.m_Lines.clear();
        ChangeTo(dog, S(M05::kM5dChase));
        Run(dog, 3);
        EXPECT_EQ(Current(dog), S(M05::kM5dChase));
        if (c.m_Want.empty())
            EXPECT_TRUE(kvntest::g_DogNotes.m_Lines.empty());
        else {
            ASSERT_FALSE(kvntest::g_DogNotes.m_Lines.empty());
            EXPECT_EQ(kvntest::g_DogNotes.m_Lines[0].rfind(c.m_Want, 0), 0u) << kvntest::g_DogNotes.m_Lines[0];
        }
    }
}

// The player leaving the chase zone sends it back to a chase point; the sightings on the way do
// not restart the chase; it barks and chases from there. Called off on the way, it chases again.
TEST_F(M05Dog, RunningBackToAChasePointItIgnoresSightings)
{
    m_Lists[kChaseList] = {Ref("ChasePoint")};
    kvntest::g_DogNotes.m_fMoveSeconds = 3.0f;
    ZScriptC* dog = NewDog(0);
    ChangeTo(dog, S(M05::kM5dChase));
    Run(dog, 2);
    uint64_t leave[2] = {kChaseZone, m_rPlayer};
    dog->Command(kScriptMsg_checkinsideleave, leave);
    Run(dog, 1);
    ASSERT_EQ(Current(dog), S(M05::kM5dRunToClosestObject));
    EXPECT_EQ(PcVars(Root(dog))->m_lMinInterestLevel, 5u);
    uint32_t seen[10] = {SeenTesker};
    dog->Command(kScriptMsg_perception, seen);
    Run(dog, 1);
    EXPECT_NE(Current(dog), S(M05::kM5dChase));
    for (int i = 0; i < 100 && Current(dog) != S(M05::kM5dChase); ++i)
        Run(dog, 1);
    EXPECT_EQ(Current(dog), S(M05::kM5dChase));
    EXPECT_EQ(Vars(dog)->m_bRunningToChasePoint, 0);
    // Called off on the way back, it takes sightings again once it has calmed down.
    dog->Command(kScriptMsg_checkinsideleave, leave);
    Run(dog, 1);
    ASSERT_EQ(Current(dog), S(M05::kM5dRunToClosestObject));
    dog->Command(kScriptMsg_m05_guardorderdogrelax, nullptr);
    for (int i = 0; i < 100 && Current(dog) == S(M05::kM5dRelax); ++i)
        Run(dog, 1);
    ASSERT_NE(Current(dog), S(M05::kM5dRelax));
    dog->Command(kScriptMsg_perception, seen);
    Run(dog, 1);
    EXPECT_EQ(Current(dog), S(M05::kM5dChase));
}

// Blind only on its way back to its bed: a chase that ends, a relax order, and an attack order
// that cuts the walk back short all leave it seeing again.
TEST_F(M05Dog, ItIsBlindOnlyWhileItWalksBack)
{
    kvntest::g_DogNotes.m_fMoveSeconds = 2.0f;
    m_Lists[kChaseList] = {Ref("ChasePoint")};
    m_fPlayerAway = 100.0f;
    struct SCase {
        const char* m_pName;
        unsigned short m_nOrder;  // sent once it walks back blind; 0 for none
    } cases[] = {
        {"the chase over", 0},
        {"relaxed", kScriptMsg_m05_guardorderdogrelax},
        {"set on the player on the way", kScriptMsg_m05_guardorderdogattack},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* dog = NewDog(0);
        m_bSeen = true;
        ChangeTo(dog, S(M05::kM5dChase));
        Run(dog, 3);
        ASSERT_EQ(Current(dog), S(M05::kM5dChase));
        uint32_t& flags = PcVars(Root(dog))->m_lPerceptionFlags;
        m_bSeen = false;
        if (c.m_nOrder == kScriptMsg_m05_guardorderdogrelax)
            dog->Command(c.m_nOrder, nullptr);
        for (int i = 0; i < 20 && !(flags & kPcBlind); ++i)
            Run(dog, 1);
        ASSERT_TRUE(flags & kPcBlind);
        if (c.m_nOrder == kScriptMsg_m05_guardorderdogattack)
            dog->Command(c.m_nOrder, nullptr);
        Run(dog, 80);
        EXPECT_FALSE(flags & kPcBlind);
    }
}

// The orders: attack sets the fight target on the player and bites; relax brings it home.
TEST_F(M05Dog, TheHandlersOrdersSetItOnThePlayerOrCalmIt)
{
    ZScriptC* dog = NewDog(0);
    dog->Command(kScriptMsg_m05_guardorderdogattack, nullptr);
    Run(dog, 1);
    EXPECT_EQ(Current(dog), DogState(kDog_ChaseAndBiteTargetState));
    ZScriptC* calm = NewDog(0);
    ChangeTo(calm, S(M05::kM5dChase));
    Run(calm, 1);
    calm->Command(kScriptMsg_m05_guardorderdogrelax, nullptr);
    Run(calm, 1);
    EXPECT_EQ(Current(calm), S(M05::kM5dRelax));
    for (int i = 0; i < 50 && Current(calm) == S(M05::kM5dRelax); ++i)
        Run(calm, 1);
    EXPECT_NE(Current(calm), S(M05::kM5dRelax));
    EXPECT_EQ(PcVars(Root(calm))->m_pIdleState, DogState(kDog_NeedsState));
}

}  // namespace
