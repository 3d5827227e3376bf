// The clown: the balloons taken in turn (entry 0 each time from a list of one; 1, 2, 0, 1 from a
// list of three), the circuit with its word to the two guests, one trick a circuit for a player
// near and in view (none for one out of view), and mourning for good after a seen body.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "tests/support/missionbench.h"

#include <map>

namespace {

// A walk that notes its target and runs its function once on the way.
float WalkWatching(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    kvntest::g_DogNotes.m_Lines.push_back("walk " + std::to_string(self->m_Locals.m_rWaypoint));
    if (self->m_Locals.m_pFollowUp) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

// A walk as the library's: it calls its function again as soon as it returns until the path ends
// (here after five calls), with no wait of its own.
float WalkCallingUntilArrived(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    for (self->m_Locals.m_lResult = 0; self->m_Locals.m_lResult < 5; ++self->m_Locals.m_lResult) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_RETURN();
    KVN_END();
}

class M05Clown : public kvntest::MissionBench {
protected:
    M05Clown() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kClStates; ++i)
            m_pWorld->NameState(M05::ClownState(static_cast<M05::EClownState>(i)), M05::ClownStateName(i));
        Stub(M05::Library().m_Basefunc.m_WalkToWaypoint, &WalkWatching);
        m_rPlayer = Ref("Player");
        m_Distance = [this](uint32_t, uint32_t) { return m_fPlayerAway; };
        m_pWorld->Function("Ztk3Actor__Isteskervisible", [this](ScriptCall* c) { c->m_lWordResult = m_bSeen ? 1 : 0; });
        m_rAudienceA = Ref("GuestA");
        m_rAudienceB = Ref("GuestB");
    }
    ZScriptC* NewClown(size_t balloons)
    {
        std::vector<uint32_t>& list = m_Lists[kBalloons];
        list.clear();
        for (size_t i = 0; i < balloons; ++i)
            list.push_back(Ref(("Balloon" + std::to_string(i)).c_str()));
        std::vector<uint8_t> b = ZeroProperties(&M05::Library().m_Civilian.m_Class);
        for (uint32_t w : {Ref("TrickSpot"), Ref("Perform"), Ref("Entertain"), 0u, m_rAudienceA, m_rAudienceB,
                           Ref("DrinkSpot"), Ref("Drink"), Ref("TrickItem"), kBalloons})
            Put(b, w);
        ZScriptC* s = NewScript("Clown", "m05_m05_clown", b, 4);
        PcStatics().m_rTesker = m_rPlayer;
        return s;
    }
    M05::SClownVars* Vars(ZScriptC* s) { return reinterpret_cast<M05::SClownVars*>(Root(s)->m_pInstanceVars); }
    _STATECONTROLLER* S(M05::EClownState s) { return M05::ClownState(s); }
    // Runs from the balloon trick round the circuit back to it.
    void Circuit(ZScriptC* s)
    {
        for (int i = 0; i < 2000 && Current(s) != S(M05::kClWalkToBalloonTrickSpot); ++i)
            Run(s, 1);
        for (int i = 0; i < 200 && Current(s) != S(M05::kClBalloonTrick); ++i)
            Run(s, 1);
    }
    size_t Tricks(ZScriptC* s, size_t from)
    {
        return From("Zlink__Getmetakeyframenr(" + Gs(s) + ", " + std::to_string(Vars(s)->m_iAnimTrick) + ", 0)", from)
            .size();
    }
    static constexpr uint32_t kBalloons = 801;
    uint32_t m_rPlayer = 0, m_rAudienceA = 0, m_rAudienceB = 0;
    float m_fPlayerAway = 1000.0f;
    bool m_bSeen = false;
};

TEST_F(M05Clown, TheBalloonsAreTakenInTurn)
{
    struct SCase {
        size_t m_nBalloons;
        std::vector<size_t> m_Order;
    } cases[] = {{1, {0, 0, 0}}, {3, {1, 2, 0, 1}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_nBalloons);
        ZScriptC* s = NewClown(c.m_nBalloons);
        EXPECT_EQ(Vars(s)->m_iBalloonCount, static_cast<int32_t>(c.m_nBalloons));
        // Resting between his drinks, with the index as at his start.
        ChangeTo(s, S(M05::kClPerformDrinkOrMourning));
        Run(s, 2);
        Vars(s)->m_iBalloonIndex = 0;
        for (size_t want : c.m_Order) {
            const size_t from = m_pWorld->m_Trace.size();
            QueueCall(s, M05::g_Clown.m_apFunctions[M05::kClSlotSelectNextBalloon], M05::SClBalloonArgs{});
            Run(s, 1);
            EXPECT_EQ(Vars(s)->m_iBalloonIndex, static_cast<int32_t>(want));
            EXPECT_EQ(From("Zgeom__Makeactive(" + std::to_string(m_Lists[kBalloons][want]) + ")", from).size(), 1u);
        }
    }
}

// The balloon's ranges between its meta keys 0, 1, 5, 2, 16, 18 and frame 357: one that starts at
// a missing key (-1) is skipped, one that ends at it plays to the end.
TEST_F(M05Clown, TheBalloonsRangesSkipOneFromAMissingKey)
{
    const std::map<int, int> keys = {{0, 10}, {1, -1}, {5, 30}, {2, 40}, {16, -1}, {18, 60}};
    m_pWorld->Function("Zlink__Getmetakeyframenr", [&keys](ScriptCall* c) {
        const auto it = keys.find(static_cast<int>(c->m_aWords[2]));
        c->m_lWordResult = static_cast<uint32_t>(it == keys.end() ? -1 : it->second);
    });
    ZScriptC* s = NewClown(3);
    ChangeTo(s, S(M05::kClPerformDrinkOrMourning));
    Run(s, 2);
    const std::string balloon =
        "Zlink__Playanimsegment(" + Gs(s) + ", " + std::to_string(Vars(s)->m_iAnimBalloon) + ", 1, ";
    const size_t from = m_pWorld->m_Trace.size();
    QueueCall(s, M05::g_Clown.m_apFunctions[M05::kClSlotPullBalloon], M05::SClBalloonArgs{});
    Run(s, 60);
    std::vector<std::string> ranges;
    for (const std::string& l : From(balloon, from))
        ranges.push_back(l.substr(balloon.size(), l.find(", 1)") - balloon.size()));
    EXPECT_EQ(ranges, (std::vector<std::string>{"0, 10", "10, -1", "30, 40", "40, -1", "60, 357"}));
}

// A circuit: the balloon let fly, the guests told, the trick; a player near in view gets one more
// trick on the way, one out of view or far none.
TEST_F(M05Clown, ACircuitTellsTheGuestsAndTricksANearPlayerOnce)
{
    struct SCase {
        float m_fAway;
        bool m_bSeen;
        size_t m_nTricks;
    } cases[] = {{100.0f, true, 2}, {100.0f, false, 1}, {400.0f, true, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fAway + (c.m_bSeen ? 0.5f : 0.0f));
        ZScriptC* s = NewClown(3);
        m_fPlayerAway = c.m_fAway;
        m_bSeen = c.m_bSeen;
        ChangeTo(s, S(M05::kClBalloonTrick));
        const size_t from = m_pWorld->m_Trace.size();
        Circuit(s);
        ASSERT_EQ(Current(s), S(M05::kClBalloonTrick));
        EXPECT_EQ(Tricks(s, from), c.m_nTricks);
        for (uint32_t guest : {m_rAudienceA, m_rAudienceB})
            EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_clownentertaining) + " to " +
                               std::to_string(guest),
                           from)
                          .size(),
                      1u);
        EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_objectmoveractivate), from).size(), 1u);
        EXPECT_EQ(Vars(s)->m_bCanNotice, 1);
    }
}

// On his walks with the player far, his look for the player takes a frame each time: the walk
// does not spin within the frame.
TEST_F(M05Clown, HisLookForAFarPlayerOnTheWayTakesAFrame)
{
    Stub(M05::Library().m_Basefunc.m_WalkToWaypoint, &WalkCallingUntilArrived);
    ZScriptC* s = NewClown(3);
    ChangeTo(s, S(M05::kClWalkToDrink));
    const std::string looked = "Zgeom__Getdistancetoobject(" + Gs(s) + ", " + std::to_string(m_rPlayer) + ")";
    Run(s, 1);
    const size_t from = m_pWorld->m_Trace.size();
    for (size_t frame = 1; frame <= 3; ++frame) {
        Run(s, 1);
        EXPECT_EQ(From(looked, from).size(), frame);
    }
}

// After a seen body: no word to the guests, no balloon, for every circuit after.
TEST_F(M05Clown, AfterASeenBodyHeMournsAndNeverPerformsAgain)
{
    ZScriptC* s = NewClown(3);
    uint32_t body[10] = {M05::kSeenBodyKind};
    s->Command(kScriptMsg_perception, body);
    EXPECT_EQ(Vars(s)->m_bMourning, 1);
    ChangeTo(s, S(M05::kClBalloonTrick));
    const size_t from = m_pWorld->m_Trace.size();
    Circuit(s);
    Circuit(s);
    EXPECT_EQ(Current(s), S(M05::kClBalloonTrick));
    EXPECT_TRUE(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_clownentertaining), from).empty());
    EXPECT_TRUE(From("send SendCommand " + std::to_string(kScriptMsg_objectmoveractivate), from).empty());
    EXPECT_EQ(Tricks(s, from), 0u);
    EXPECT_EQ(Vars(s)->m_bMourning, 1);
}

}  // namespace
