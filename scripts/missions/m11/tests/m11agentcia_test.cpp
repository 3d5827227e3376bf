// The CIA agent on the bench: his suitcase placements against the numpy oracle, his start, the
// restroom visits until another zone's entry has counted them down, the watched zone sending him
// on to the sink, a suitcase fetched back four times and then left, the threat drop, a player
// holding the suitcase attacked, and his second act with scripted answers of the bar girl and
// the arranger: the talk, the elevator, the dialogues, the exchange and the seat.
#include "scripts/missions/m11/tests/m11agentbench.h"

#include "engine/script/scriptmessages.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

namespace {

using M11::EAgentciaState;
using kvntest::g_M11Held;

class M11Agentcia : public kvntest::M11AgentBench {
protected:
    _STATECONTROLLER* IdleState() { return &M11::Library().m_Civilian.m_aStates[kCv_IdleState].m_State; }
    std::string Agent(ZScriptC* s) { return std::to_string(Root(s)->m_rGeom); }
    // The state-change lines of the agent and the notes and sends of interest from `from` on.
    std::vector<std::string> Story(size_t from, const std::vector<std::string>& keep) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            for (const std::string& k : keep)
                if (m_pWorld->m_Trace[i].rfind(k, 0) == 0) {
                    out.push_back(m_pWorld->m_Trace[i]);
                    break;
                }
        return out;
    }
    // Runs until `text` is traced from `from` on; true when it was within `frames`.
    bool UntilTraced(const std::string& text, size_t from, int frames = 400)
    {
        for (int i = 0; i < frames && Traced(text, from).empty(); ++i)
            Step();
        return !Traced(text, from).empty();
    }
    // The agent's visits: entries into the toilet state from `from` on.
    size_t Visits(ZScriptC* a, size_t from) const
    {
        return Traced(std::to_string(Root(a)->m_rGeom) + " enter PutDownSuitcaseAndWaitState", from).size();
    }
};

TEST_F(M11Agentcia, PutDownThenPickUpStandsHimWhereHePutTheCaseDownAndTheSeatMarkerIsTheOracles)
{
    for (const char* what : {"suitcase", "seat"}) {
        SCOPED_TRACE(what);
        kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("m11agent_oracle.py"), what});
        ASSERT_EQ(py.exitCode, 0) << py.err;
        std::istringstream lines(py.out);
        int n = 0;
        for (std::string line; std::getline(lines, line); ++n) {
            std::istringstream in(line);
            float p[3], d[3], want[12] = {};
            std::string arrow;
            in >> p[0] >> p[1] >> p[2] >> d[0] >> d[1] >> d[2] >> arrow;
            const int wants = std::string(what) == "seat" ? 3 : 12;
            for (int i = 0; i < wants; ++i)
                in >> want[i];
            ASSERT_FALSE(in.fail()) << line;
            float got[12] = {};
            if (wants == 3) {
                M11::AcSeatMarkerPosition(p, d, got);
            } else {
                const float flat[3] = {d[0], 0.0f, d[2]};
                M11::AcSuitcaseDownPose(p, flat, got, got + 3);
                M11::AcSuitcasePickUpPose(got, got + 3, got + 6, got + 9);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(got[6 + i], p[i], 1e-4f * (1.0f + std::fabs(p[i]))) << "stands where he put it " << line;
            }
            for (int i = 0; i < wants; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-4f * (1.0f + std::fabs(want[i]))) << i << ": " << line;
        }
        EXPECT_EQ(n, std::string(what) == "seat" ? 20 : 100);
    }
}

TEST(M11AgentciaHitPoints, FiveTimesTheCountTruncatedAndHeldToTheIntegersRange)
{
    struct SCase {
        float m_fIn;
        int32_t m_iOut;
    };
    for (const SCase& c : {SCase{100.0f, 500}, SCase{1.99f, 9}, SCase{-1.5f, -7}, SCase{0.0f, 0},
                           SCase{1.5e28f, 2147483520}, SCase{-1.5e28f, std::numeric_limits<int32_t>::min()},
                           SCase{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(static_cast<int32_t>(M11::AcFiveTimesHitPoints(c.m_fIn)), c.m_iOut) << c.m_fIn;
}

// His tables: the armed one's function table with his six entries in its places and his eight
// after it (the three queries answer from their own slots), the armed places unchanged and his
// three after them.
TEST_F(M11Agentcia, HisTablesAreTheArmedOnesWithHisSixEntriesHisEightAfterThemAndHisThreePlaces)
{
    const M11::SAgentciaRecords& r = M11::g_Agentcia;
    const SArmedRecords& ar = M11::Library().m_Armed;
    const std::set<uint32_t> replaced = {ArEnterIdle::kIndex,
                                         HmPlayTalkingAnimation::kIndex,
                                         HmPlaySeatedAnimation::kIndex,
                                         HmOnStandUp::kIndex,
                                         ArHolsterWeaponBeforeHiding::kIndex,
                                         ArHolsterWeaponBeforeMovingToHide::kIndex};
    for (uint32_t i = 0; i < kArSlots; ++i) {
        if (replaced.count(i))
            EXPECT_NE(r.m_apFunctions[i], ar.m_apFunctions[i]) << i;
        else
            ASSERT_EQ(r.m_apFunctions[i], ar.m_apFunctions[i]) << i;
    }
    for (uint32_t i = kArSlots; i < M11::kAcSlots; ++i)
        EXPECT_EQ(r.m_apFunctions[i], &r.m_aOwn[i - kArSlots]) << i;
    for (uint32_t i = 0; i < kArPlaces; ++i)
        ASSERT_EQ(r.m_apPlaces[i], ar.m_apPlaces[i]) << i;
    EXPECT_EQ(r.m_apPlaces[M11::kAcPlaceWalkToProjectorSpot], St(M11::kAc_WalkToProjectorSpotState));
    EXPECT_EQ(r.m_apPlaces[M11::kAcPlaceWaitForProjector], St(M11::kAc_WaitForProjectorState));
    EXPECT_EQ(r.m_apPlaces[M11::kAcPlacePickUpSuitcase], St(M11::kAc_PickUpSuitcaseState));

    ZScriptC* a = NewAgent();
    m_pWorld->Word("Scene__Isposinsidebox", 1);
    m_pWorld->Word("Item__Getitemincontainer", 9);
    const size_t from = m_pWorld->m_Trace.size();
    M11::SAcBoxArgs box{Ref("Player"), Ref("Box"), 0};
    PcCallSlot<KvSlot<M11::kAcSlotIsObjectInsideBox, M11::SAcBoxArgs>>(Root(a), box);
    EXPECT_EQ(box.m_bResult, 1);
    EXPECT_EQ(Traced("Scene__Isposinsidebox(" + R("Box") + ", ", from).size(), 1u);
    M11::SAcResultArgs held{};
    PcCallSlot<KvSlot<M11::kAcSlotIsHoldingSuitcase, M11::SAcResultArgs>>(Root(a), held);
    EXPECT_EQ(held.m_bResult, 1);
    g_M11Held.erase(Ref("Suitcase"));
    PcCallSlot<KvSlot<M11::kAcSlotIsHoldingSuitcase, M11::SAcResultArgs>>(Root(a), held);
    EXPECT_EQ(held.m_bResult, 0);
    M11::SAcResultArgs bomb{};
    PcCallSlot<KvSlot<M11::kAcSlotSuitcaseContainsBomb, M11::SAcResultArgs>>(Root(a), bomb);
    EXPECT_EQ(bomb.m_bResult, 1);
    EXPECT_EQ(Traced("Item__Getitemincontainer(" + R("Suitcase") + ", \"Equip_Bomb_01\")", from).size(), 1u);
}

// He starts with the suitcase in his left hand and five times his hit points, the dummy in the
// suitcase's pose, the marker beside the seat (none placed without one), bits 2 and 13 set, and
// his first state the toilet visit.
TEST_F(M11Agentcia, HeStartsWithTheSuitcaseInHandFiveTimesHisHitPointsAndTheToiletVisit)
{
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker);
        m_Poses[Ref("Suitcase")] = {1, 2, 3, 0, 0, 1};
        m_Poses[Ref("Seat")] = {100, 0, 200, 1, 0, 0};
        m_Poses.erase(Ref("SeatMarker"));
        m_Poses.erase(Ref("SuitcaseDummy"));
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* a = NewAgent(marker ? std::vector<std::string>{} : std::vector<std::string>{"SeatMarker"}, marker ? "AgentA" : "AgentB");
        EXPECT_EQ(Traced("attachleft " + R("Suitcase"), from).size(), 1u);
        EXPECT_EQ(Traced("Ztk3Actor__Initializehitpoints(" + Agent(a) + ", 500)", from).size(), 1u);
        EXPECT_EQ(m_Poses[Ref("SuitcaseDummy")], (std::array<float, 6>{1, 2, 3, 0, 0, 1}));
        if (marker) {
            const std::array<float, 6> want = {100.0f + 8.35f, 0.0f, 200.0f - 54.7f, 1, 0, 0};
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(m_Poses[Ref("SeatMarker")][i], want[i], 1e-4f) << i;
        } else {
            EXPECT_EQ(m_Poses.count(Ref("SeatMarker")), 0u);
        }
        M11::SAgentciaVars* v = AVars(a);
        EXPECT_EQ(v->m_nAgentFlags, M11::kAcSeatedPosePending | M11::kAcCarriesSuitcase);
        EXPECT_EQ(v->m_cBathroomVisitsLeft, 2);
        EXPECT_EQ(v->m_rCurrentSuitcase, Ref("Suitcase"));
        EXPECT_EQ(PcVars(Root(a))->m_pThreateningState, St(M11::kAc_DropBriefcaseAndArmState));
        EXPECT_EQ(PcVars(Root(a))->m_pDangerousState, St(M11::kAc_DropBriefcaseAndArmState));
        EXPECT_TRUE(PcVars(Root(a))->m_lPerceptionFlags & kPcNoRecognitionRoll);
        EXPECT_TRUE(Until(a, M11::kAc_PutDownSuitcaseAndWaitState, 5)) << Name(a);
        End(a);
    }
}

// The visits end only once another zone has reported an entry: never without one, after two
// visits when it came at once (before the first began), after three when it came during the first,
// after four when it came during the second.
TEST_F(M11Agentcia, TheVisitsEndTwoVisitsAfterAnotherZonesEntry)
{
    struct SCase {
        const char* m_pName;
        int m_iEnterDuringVisit;  // -1: never; 0: during his root enter
        size_t m_nVisits;         // visits begun when 2754 goes out (0: never within the run)
    };
    for (const SCase& c : {SCase{"never", -1, 0}, SCase{"at once", 0, 2}, SCase{"during the first", 1, 3},
                           SCase{"during the second", 2, 4}}) {
        SCOPED_TRACE(c.m_pName);
        // "At once": the entry arrives while his root enter runs, before the first visit.
        m_pWorld->Function("Ztk3Actor__Initializehitpoints", [this, &c](ScriptCall*) {
            if (c.m_iEnterDuringVisit == 0)
                SendRef(m_apScripts.back(), kScriptMsg_checkinsideenter, Ref("OtherZone"));
        });
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* a = NewAgent({}, c.m_pName);
        bool told = false;
        for (int i = 0; i < 1500 && !told; ++i) {
            Step();
            if (c.m_iEnterDuringVisit > 0 && Visits(a, from) == static_cast<size_t>(c.m_iEnterDuringVisit) &&
                !(AVars(a)->m_nAgentFlags & M11::kAcOtherZoneEntered))
                SendRef(a, kScriptMsg_checkinsideenter, Ref("OtherZone"));
            told = !Traced("send SendScriptCommand 2754 to " + R("Bargirl"), from).empty();
        }
        if (c.m_nVisits == 0) {
            EXPECT_FALSE(told);
            EXPECT_GE(Visits(a, from), 4u);
            EXPECT_EQ(AVars(a)->m_cBathroomVisitsLeft, 2);
        } else {
            ASSERT_TRUE(told);
            EXPECT_EQ(Visits(a, from), c.m_nVisits);
            EXPECT_EQ(AVars(a)->m_cBathroomVisitsLeft, 0);
            // Each visit put the case down at the toilet and at the sink and took it again.
            EXPECT_EQ(Traced("detachleft " + R("Suitcase"), from).size(), 2 * c.m_nVisits);
            EXPECT_EQ(Traced("attachleft " + R("Suitcase"), from).size(), 2 * c.m_nVisits + 1);
        }
        End(a);
    }
}

// A player in the watched zone at the toilet: he keeps the suitcase and goes on to the sink.
TEST_F(M11Agentcia, APlayerInTheWatchedZoneSendsHimOnToTheSinkWithTheSuitcase)
{
    ZScriptC* a = NewAgent();
    SendRef(a, kScriptMsg_checkinsideenter, Ref("WatchedZone"));
    const size_t from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(a, M11::kAc_PutDownSuitcaseAndSearchState)) << Name(a);
    EXPECT_TRUE(Traced("detachleft", from).empty());
    EXPECT_TRUE(Traced("Item__Playanimsegment", from).empty());
    EXPECT_EQ(g_M11Held[Ref("Suitcase")], Root(a)->m_rGeom);
    SendRef(a, kScriptMsg_checkinsideleave, Ref("WatchedZone"));
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcInsideWatchedZone);
}

// At the toilet, locked in place, he lets the case go at meta key 18 of the put-down, beside him
// in the quarter turn of his flattened facing, and takes it again from where he stood at meta key
// 0 of the pick-up.
TEST_F(M11Agentcia, AtTheToiletTheCaseGoesDownBesideHimAtMeta18AndIsTakenFromWhereHeStoodAtMeta0)
{
    ZScriptC* a = NewAgent();
    const std::string g = Agent(a);
    m_Poses[Root(a)->m_rGeom] = {10, 5, 20, 0, 0.5f, 1};
    const size_t from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(a, M11::kAc_BathroomAnimationState)) << Name(a);
    EXPECT_EQ(m_Poses[Ref("Suitcase")], (std::array<float, 6>{40, 50, 20, 1, 0, 0}));
    ASSERT_TRUE(Until(a, M11::kAc_PutDownSuitcaseAndSearchState)) << Name(a);
    auto bits = [](float f) { return std::to_string(std::bit_cast<uint32_t>(f)); };
    std::string walk = "walkface";
    for (float f : {10.0f, 5.0f, 20.0f, -0.0f, 0.0f, -1.0f})
        walk += " " + bits(f);
    const std::string down = std::to_string(AVars(a)->m_nAnimPutDownSuitcase);
    const std::string up = std::to_string(AVars(a)->m_nAnimPickUpSuitcase);
    const std::string lock = "Zactor__Lockmovement(" + g + ")", unlock = "Zactor__Unlockmovement(" + g + ")";
    const std::string ub0 = "Ztk3Actor__Lockubanim(" + g + ", 0)", ub1 = "Ztk3Actor__Lockubanim(" + g + ", 1)";
    std::vector<std::string> got = Story(from, {"Zactor__Lockmovement", "Zactor__Unlockmovement", "Ztk3Actor__Lockubanim",
                                                "range", "detachleft", "attachleft", "walkface"});
    for (std::string& l : got)
        l = l.substr(0, l.find(" -> "));
    const std::vector<std::string> want = {lock, ub0, "range " + down + " 0 40", "detachleft " + R("Suitcase"),
                                           "range " + down + " 40 -1", unlock, ub1,
                                           lock, ub0, walk, "range " + up + " 0 25", "attachleft " + R("Suitcase"),
                                           "range " + up + " 25 -1", unlock, ub1};
    EXPECT_EQ(got, want);
}

// A change of state in the middle of the put-down or the pick-up still unlocks his movement and
// his upper body, once, and the animation goes no further.
TEST_F(M11Agentcia, AChangeMidPutDownOrPickUpStillUnlocksHim)
{
    for (bool putDown : {true, false}) {
        SCOPED_TRACE(putDown ? "put down" : "pick up");
        ZScriptC* a = NewAgent({}, putDown ? "AgentD" : "AgentP");
        const std::string g = Agent(a);
        const std::string anim =
            "range " + std::to_string(putDown ? AVars(a)->m_nAnimPutDownSuitcase : AVars(a)->m_nAnimPickUpSuitcase);
        const size_t from = m_pWorld->m_Trace.size();
        ASSERT_TRUE(UntilTraced(anim + " 0 ", from)) << Name(a);
        const size_t at = m_pWorld->m_Trace.size();
        ChangeTo(a, St(M11::kAc_WalkAndLookLeftRightState));
        Frames(3);
        EXPECT_EQ(Traced("Zactor__Unlockmovement(" + g + ")", at).size(), 1u);
        EXPECT_EQ(Traced("Ztk3Actor__Lockubanim(" + g + ", 1)", at).size(), 1u);
        EXPECT_TRUE(Traced(anim + " ", at).empty());
        End(a);
    }
}

// A suitcase held by nobody while he still counts it as carried is fetched on return to idle four
// times over the mission; the fifth time he goes straight on.
TEST_F(M11Agentcia, ADroppedSuitcaseIsFetchedFourTimesAndThenLeft)
{
    ZScriptC* a = NewAgent();
    for (int drop = 1; drop <= 5; ++drop) {
        SCOPED_TRACE(drop);
        g_M11Held.erase(Ref("Suitcase"));
        AVars(a)->m_nAgentFlags |= M11::kAcCarriesSuitcase;
        PcVars(Root(a))->m_pIdleState = St(M11::kAc_WalkAndLookLeftRightState);
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(a, IdleState());
        Frames(3);
        if (drop <= 4) {
            EXPECT_EQ(Traced("walkface", from).size(), 1u) << Name(a);
            EXPECT_EQ(g_M11Held[Ref("Suitcase")], Root(a)->m_rGeom);
            EXPECT_EQ(AVars(a)->m_cSuitcasePickups, drop);
        } else {
            EXPECT_TRUE(Traced("walkface", from).empty());
            EXPECT_EQ(g_M11Held.count(Ref("Suitcase")), 0u);
            EXPECT_EQ(AVars(a)->m_cSuitcasePickups, 4);
        }
        EXPECT_TRUE(Until(a, M11::kAc_WalkAndLookLeftRightState, 20)) << Name(a);
    }
}

// A threat with a weapon to hand lets the suitcase fall (he still counts it as carried) and on
// his return to idle he fetches it before going on with his visit; unarmed he keeps it in hand.
TEST_F(M11Agentcia, AThreatLetsTheSuitcaseFallAndHeFetchesItBackOnReturningToIdle)
{
    for (bool weapon : {true, false}) {
        SCOPED_TRACE(weapon);
        ZScriptC* a = NewAgent({}, weapon ? "AgentW" : "AgentU");
        ASSERT_TRUE(Until(a, M11::kAc_PutDownSuitcaseAndWaitState, 5)) << Name(a);
        if (weapon)
            BfVars(Root(a))->m_lBaseFlags |= kBfHasWeaponSettings;
        else
            BfVars(Root(a))->m_lBaseFlags &= ~kBfHasWeaponSettings;
        const size_t from = m_pWorld->m_Trace.size();
        React(a, Rec(1, 4, Ref("Player")));
        UntilTraced(Agent(a) + " enter " + (weapon ? "PickUpSuitcaseState" : "HideFromThreatState"), from);
        Frames(5);
        EXPECT_EQ(Traced(Agent(a) + " enter DropBriefcaseAndArmState", from).size(), weapon ? 1u : 0u);
        EXPECT_EQ(Traced("Item__Sliplefthanditem(" + Agent(a), from).size(), weapon ? 1u : 0u);
        if (weapon) {
            // Still counted as carried, so idle sent him back for it, and the visit went on.
            EXPECT_EQ(Traced(Agent(a) + " enter PickUpSuitcaseState", from).size(), 1u);
            EXPECT_EQ(AVars(a)->m_cSuitcasePickups, 1);
            EXPECT_EQ(Traced("walkface", from).size(), 1u);
            EXPECT_GE(Traced("attachleft " + R("Suitcase"), from).size(), 1u);
            EXPECT_GE(Traced(Agent(a) + " enter PutDownSuitcaseAndWaitState", from).size(), 1u);
        } else {
            EXPECT_EQ(g_M11Held[Ref("Suitcase")], Root(a)->m_rGeom);
            EXPECT_EQ(AVars(a)->m_cSuitcasePickups, 0);
        }
        End(a);
    }
}

// At the toilet to take the suitcase again: held by the player or lying beyond 200, he attacks
// the player instead; the player seen holding it while he reacts to nothing is attacked too.
TEST_F(M11Agentcia, APlayerHoldingTheSuitcaseOrACaseBeyondReachIsAttackedInstead)
{
    const uint32_t player = Ref("Player");
    struct SCase {
        const char* m_pName;
        bool m_bPlayerHolds;
        float m_fDistance;
        bool m_bAttacked;
    };
    for (const SCase& c : {SCase{"player holds", true, 50.0f, true}, SCase{"beyond 200", false, 250.0f, true},
                           SCase{"within reach", false, 150.0f, false}}) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* a = NewAgent({}, c.m_pName);
        PcStatics().m_rTesker = player;
        ASSERT_TRUE(Until(a, M11::kAc_RetrieveBriefcaseState)) << Name(a);
        if (c.m_bPlayerHolds)
            g_M11Held[Ref("Suitcase")] = player;
        m_fSuitcaseDistance = c.m_fDistance;
        const size_t from = m_pWorld->m_Trace.size();
        Frames(3);
        EXPECT_EQ(Traced("visible " + std::to_string(player), from).size(), c.m_bAttacked ? 1u : 0u);
        EXPECT_EQ(Traced("attachleft", from).empty(), c.m_bAttacked);
        if (c.m_bPlayerHolds) {
            uint64_t seen[2] = {player, 0};
            const size_t at = m_pWorld->m_Trace.size();
            a->Command(kScriptMsg_objectvisible, seen);
            EXPECT_EQ(Traced("visible " + std::to_string(player), at).size(), 1u);
        }
        End(a);
        m_fSuitcaseDistance = 50.0f;
    }
}

}  // namespace

namespace {

using kvntest::g_CvNotes;

class M11AgentciaActs : public M11Agentcia {
protected:
    void SetUp() override
    {
        M11Agentcia::SetUp();
        if (HasFatalFailure())
            return;
        SHumanRecords& h = M11::Library().m_Human;
        Replace(h.m_apFunctions[HmStartDialogue::kIndex], &DialogueThenIdle);
        Replace(&M11::Library().m_HumanEveryday.m_SitDownWithAnimations, &SitThenSeatedIdle);
        m_pWorld->Word("Tk3Gui__Displaypipinfo", 0);
    }
    // The dialogue as the library ends it: noted, then back through idle to the resume state.
    static float DialogueThenIdle(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmDialogueArgs, kBfCallee);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note(std::string("dialogue ") + self->m_Locals.m_pPrefix + " " +
                                     self->m_Locals.m_pFirstPart + " " + self->m_Locals.m_pSecondPart);
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        KVN_RETURN();
        KVN_END();
    }
    // The sit-down as the library's seat states take it on: the seated idle.
    static float SitThenSeatedIdle(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmSitWithAnimsArgs, kBfCallee);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note("sitwithanims " + std::to_string(self->m_Locals.m_iSearchValue));
        HmVars(ctx)->m_nStandUpTime = -1;  // no duration: seated until told otherwise
        KVN_CHANGE_STATE(HmState(kHm_SittingIdleState));
        KVN_RETURN();
        KVN_END();
    }
    // The acts' lines from `from` on: refs by their bench names, the agent's own animations by
    // name, a stage payload as {n}.
    std::vector<std::string> ActLines(ZScriptC* a, size_t from)
    {
        const std::string g = Agent(a) + " enter ";
        const M11::SAgentciaVars* v = AVars(a);
        const std::map<std::string, std::string> anims = {
            {"anim " + std::to_string(v->m_nAnimPackSuitcase), "anim PackSuitcase"},
            {"anim " + std::to_string(v->m_nAnimCuddleStart), "anim CuddleStart"},
            {"anim " + std::to_string(v->m_nAnimPissStart), "anim PissStart"}};
        std::map<std::string, std::string> stages;
        for (uint8_t stage = 1; stage <= 3; ++stage) {
            char hash[16];
            std::snprintf(hash, sizeof hash, "#%08x", ScriptPayloadHash(&stage, 1));
            stages[hash] = "{" + std::to_string(stage) + "}";
        }
        std::vector<std::string> out;
        for (const std::string& l : Story(from, {g, "send SendScriptCommand", "speech", "dialogue", "camerapos",
                                                 "detachleft", "Zgeom__Copyobjectposdir", "Item__Showitem",
                                                 "Item__Playanimsegment", "Tk3Gui__Displaypipinfo", "stand",
                                                 "sitwithanims", "walkpos", "walkuse", "Zlink__Stopallanims",
                                                 "anim", "range", "ub ", "camera "})) {
            std::string r = l;
            if (r == "send SendScriptCommand 2343 to " + Agent(a) + " #00000000")
                r = "send SendScriptCommand 2343 to Agent";
            if (r.rfind(g, 0) == 0)
                r = "enter " + r.substr(g.size());
            if (anims.count(r))
                r = anims.at(r);
            const std::string pack = "range " + std::to_string(v->m_nAnimPackSuitcase) + " ";
            if (r.rfind(pack, 0) == 0)
                r = "range PackSuitcase " + r.substr(pack.size());
            for (const auto& [name, geom] : m_Geoms) {
                const std::string ref = std::to_string(geom->GetRef());
                for (size_t p = r.find(ref); p != std::string::npos; p = r.find(ref, p + 1)) {
                    const size_t e = p + ref.size();
                    const bool before = p > 0 && (r[p - 1] == ' ' || r[p - 1] == '(');
                    const bool after = e == r.size() || r[e] == ' ' || r[e] == ',' || r[e] == ')';
                    if (before && after && r.rfind("camera", 0) != 0)
                        r.replace(p, ref.size(), name);
                }
            }
            const size_t hash = r.find(" #");
            if (hash != std::string::npos)
                r = r.substr(0, hash) + (stages.count(r.substr(hash + 1)) ? " " + stages[r.substr(hash + 1)] : "");
            out.push_back(r);
        }
        return out;
    }
};

// The arranger's distance: above 200 the dialogues are skipped; not closer than 200 the exchange
// has no camera and no info line, and he goes to sit down without the stage-3 signal.
TEST_F(M11AgentciaActs, AnArrangerOutOfReachSkipsTheDialoguesOrTheExchangesCameraAndTheLastSignal)
{
    struct SCase {
        float m_fDistance;
        size_t m_nDialogues;  // stage signals and dialogues opened before the exchange
        size_t m_nShown;      // the exchange's camera and info line, the stage-3 signal
    };
    for (const SCase& c : {SCase{250.0f, 0, 0}, SCase{200.0f, 2, 0}, SCase{199.0f, 2, 1}}) {
        SCOPED_TRACE(c.m_fDistance);
        m_fArrangerDistance = c.m_fDistance;
        ZScriptC* a = NewAgent({}, ("Agent" + std::to_string(static_cast<int>(c.m_fDistance))).c_str());
        AVars(a)->m_nAgentFlags |= M11::kAcArrangerReadyForShow;
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(a, St(M11::kAc_StartRelaxedStandState));
        ASSERT_TRUE(Until(a, M11::kAc_SitDownState)) << Name(a);
        EXPECT_EQ(Traced(Agent(a) + " enter ExchangeWeaponState", from).size(), 1u);
        EXPECT_EQ(Traced("send SendScriptCommand 2764", from).size(), c.m_nDialogues + c.m_nShown);
        EXPECT_EQ(Traced("dialogue ", from).size(), c.m_nDialogues);
        EXPECT_EQ(Traced("camera 1 ", from).size(), c.m_nShown);
        EXPECT_EQ(Traced("Tk3Gui__Displaypipinfo", from).size(), c.m_nShown);
        EXPECT_EQ(Traced(Agent(a) + " enter SignalArrangerAndWaitState", from).size(), c.m_nShown);
        End(a);
    }
    m_fArrangerDistance = 100.0f;
}

// Leaving the elevator walk cancels the running event camera only while he is still its subject.
TEST_F(M11AgentciaActs, LeavingTheElevatorWalkCancelsTheCameraOnlyWhileHeIsItsSubject)
{
    for (bool his : {true, false}) {
        SCOPED_TRACE(his);
        ZScriptC* a = NewAgent({}, his ? "AgentS" : "AgentO");
        ChangeTo(a, St(M11::kAc_WalkToElevatorState));
        BasefuncInUse()->m_Statics.m_rEventCameraSubject = his ? Root(a)->m_rGeom : Ref("Bargirl");
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(a, St(M11::kAc_SignalArrangerAtElevatorState));
        Frames(2);
        EXPECT_EQ(Traced("send SendScriptCommand 2343 to " + Agent(a), from).size(), his ? 1u : 0u);
        BasefuncInUse()->m_Statics.m_rEventCameraSubject = 0;
        End(a);
    }
}

TEST_F(M11AgentciaActs, TheSecondAndThirdActsRunAsTheGolden)
{
    ZScriptC* a = NewAgent();
    AVars(a)->m_cBathroomVisitsLeft = 0;
    ChangeTo(a, St(M11::kAc_WaitToTalkToFemaleGuestState));
    const size_t from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(UntilTraced("send SendScriptCommand 2754", from));
    a->Command(kScriptMsg_evm11_agenttalktofemaleheaven, nullptr);
    ASSERT_TRUE(Until(a, M11::kAc_WalkToElevatorState, 100)) << Name(a);
    a->Command(kScriptMsg_evm11_enteringelevatorheaven, nullptr);
    BasefuncInUse()->m_Statics.m_rEventCameraSubject = Root(a)->m_rGeom;
    ASSERT_TRUE(Until(a, M11::kAc_StartRelaxedStandState, 100)) << Name(a);
    Frames(5);
    a->Command(kScriptMsg_evm11_arrangerreadyshow, nullptr);
    ASSERT_TRUE(UntilTraced("enter SittingIdleState", from, 200)) << Name(a);
    const float sat = m_fNow;
    Frames(3);
    EXPECT_TRUE(AVars(a)->m_nAgentFlags & M11::kAcSeatedForCuddle);
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcSeatedPosePending);
    EXPECT_NEAR(AVars(a)->m_fSeatedDeadline, sat + 120.0f, 1.5f);
    // The arranger's cuddle; after his stand-up 23 s more seated, then up and wandering.
    m_Lists[Ref("WanderSpots")] = {Ref("WanderA"), Ref("WanderB")};
    a->Command(kScriptMsg_evm11cuddlestart, nullptr);
    a->Command(kScriptMsg_evm11cuddleloop, nullptr);
    Frames(10);
    a->Command(kScriptMsg_evm11_arrangerdonecuddle, nullptr);
    const float done = m_fNow;
    ASSERT_TRUE(Until(a, M11::kAc_SeatedWaitForArrangerState, 400)) << Name(a);
    // The library's get-up takes its animations' time after the deadline.
    EXPECT_GE(m_fNow - done, 23.0f);
    EXPECT_LT(m_fNow - done, 27.0f);
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcSeatedForCuddle);
    Frames(40);
    a->Command(kScriptMsg_evm11_arrangercommingbackforcuddle, nullptr);
    ASSERT_TRUE(Until(a, M11::kAc_SitDownState, 5)) << Name(a);
    // No cuddle this time: up again 120 s after he sat down.
    const size_t second = m_pWorld->m_Trace.size();
    ASSERT_TRUE(UntilTraced("enter SittingIdleState", second, 200)) << Name(a);
    const float satAgain = m_fNow;
    ASSERT_TRUE(Until(a, M11::kAc_SeatedWaitForArrangerState, 1500)) << Name(a);
    EXPECT_GE(m_fNow - satAgain, 120.0f);
    EXPECT_LT(m_fNow - satAgain, 124.0f);
    // The acts to his first round of the wandering wait. The arranger's stage signals 1, 2, 3;
    // the suitcase leaves his hand at the pack's meta key 18 and goes back to the dummy's pose;
    // the item shown and the case unpacked at meta key 1; the exchange camera of type 4 and the
    // info line with the arranger within reach; the elevator camera cancelled as he leaves the
    // walk; back from the seat into the VIP-room part from outside, so 2760 goes out again.
    std::vector<std::string> got = ActLines(a, from);
    const auto end = std::find(got.begin(), got.end(), "walkuse WanderB");
    ASSERT_NE(end, got.end());
    got.erase(end + 1, got.end());
    const std::string ub = "ub " + std::to_string(HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight) + " 0";
    const std::string grumble = "ub " + std::to_string(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble) + " 0";
    const std::vector<std::string> want = {
        "enter state1",
        "enter state2",
        "enter state3",
        "enter WaitToTalkToFemaleGuestState",
        "send SendScriptCommand 2754 to Bargirl",
        ub,
        "enter TalkToFemaleGuestState",
        "camerapos 1 1088421888 " + R("GuestCamera") + " " + Agent(a) + " 0",
        "speech /M11/Dialogue/CIAGuyGuestFemale/M11_CGGF_02CIAGuy",
        "speech /M11/Dialogue/CIAGuyGuestFemale/M11_CGGF_03CIAGuy",
        "send SendScriptCommand 2758 to Bargirl",
        "camerapos 1 1090519040 " + R("ElevatorCamera") + " " + Agent(a) + " 0",
        "enter WalkToElevatorState",
        "send SendScriptCommand 2343 to Agent",
        "enter state18",
        "enter SignalArrangerAtElevatorState",
        "send SendScriptCommand 2759 to Arranger",
        ub,
        "enter WaitForProjectorState",
        "send SendScriptCommand 2760 to Arranger",
        "enter StartRelaxedStandState",
        "enter state26",
        "enter FirstArrangerDialogueState",
        "send SendScriptCommand 2764 to Arranger {1}",
        "dialogue /M11/Dialogue/HellArrangerCIAGuy1/M11_HACIA1_ CIAGuy Arranger",
        "enter SecondArrangerDialogueState",
        "send SendScriptCommand 2764 to Arranger {2}",
        "dialogue /M11/Dialogue/HellArrangerCIAGuy2/M11_HACIA2_ CIAGuy Arranger",
        "enter ExchangeWeaponState",
        "camera 1 1088421888 0 " + Agent(a) + " 4",
        "Tk3Gui__Displaypipinfo(\"/M11/Info/ExchangeOfWeapon\")",
        "range PackSuitcase 0 40",
        "detachleft Suitcase",
        "Zgeom__Copyobjectposdir(Suitcase, SuitcaseDummy)",
        "range PackSuitcase 40 70",
        "Item__Showitem(ExchangeItem)",
        "Item__Playanimsegment(Suitcase, 77, 1, 0, -1, 1) -> 0",
        "range PackSuitcase 70 -1",
        "enter state26",
        "enter SignalArrangerAndWaitState",
        "send SendScriptCommand 2764 to Arranger {3}",
        "stand 0",
        "stand 0",
        "stand 0",
        "stand 0",
        "enter IgnoreReservationsState",
        "enter SitDownState",
        "walkpos 0 0 0",
        "send SendScriptCommand 2761 to Arranger",
        "sitwithanims Seat",
        "enter state1",
        "enter SitState",
        "enter SittingIdleState",
        "Zlink__Stopallanims(Agent)",
        "anim CuddleStart",
        "enter StandUpState",
        "anim " + std::to_string(HumanInUse()->m_Statics.savedAnim_Sit_GetUpFront),
        "enter state1",
        "enter WaitForProjectorState",
        "send SendScriptCommand 2760 to Arranger",
        "enter StartRelaxedStandState",
        "enter IgnoreReservationsState",
        grumble,
        "enter SeatedWaitForArrangerState",
        "walkuse WanderA",
        "walkuse WanderB"};
    EXPECT_EQ(got, want);
}

}  // namespace

namespace {

class M11AgentciaProjector : public M11Agentcia {
protected:
    void SetUp() override
    {
        M11Agentcia::SetUp();
        if (HasFatalFailure())
            return;
        m_Lists[Ref("Responders")] = {Ref("GuardA"), Ref("GuardB")};
    }
    // An agent in `state`, run to its first wait.
    ZScriptC* AgentIn(M11::EAgentciaState state, const char* geom)
    {
        ZScriptC* a = NewAgent({}, geom);
        ChangeTo(a, St(state));
        return a;
    }
    size_t HelpCalls(size_t from) const { return Traced("send SendScriptCommand 2776 to ", from).size(); }
};

// The projector's start by state group: the VIP-room states and the walk to the projector spot
// only in the room; the others only while seated; never while an alert runs there.
TEST_F(M11AgentciaProjector, TheFilmStartsTheAlertByTheRuleOfTheStateGroup)
{
    struct SCase {
        const char* m_pName;
        EAgentciaState m_eState;
        bool m_bInsideRoom;
        bool m_bSeated;
        bool m_bAlert;
    };
    for (const SCase& c : {SCase{"relaxed stand in the room", M11::kAc_StartRelaxedStandState, true, false, true},
                           SCase{"relaxed stand outside", M11::kAc_StartRelaxedStandState, false, true, false},
                           SCase{"seated wait in the room", M11::kAc_SeatedWaitForArrangerState, true, false, true},
                           SCase{"walk to the spot in the room", M11::kAc_WalkToProjectorSpotState, true, false, true},
                           SCase{"walk to the spot outside", M11::kAc_WalkToProjectorSpotState, false, false, false},
                           SCase{"restroom, standing", M11::kAc_WalkAndLookLeftRightState, true, false, false},
                           SCase{"restroom, seated", M11::kAc_WalkAndLookLeftRightState, false, true, true}}) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* a = AgentIn(c.m_eState, c.m_pName);
        ASSERT_EQ(Current(a), St(c.m_eState)) << Name(a);
        if (c.m_bInsideRoom)
            AVars(a)->m_nAgentFlags |= M11::kAcInsideRoom;
        if (c.m_bSeated)
            HmFlags(Root(a)) |= kHmSitting;
        a->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
        Step(0.0f);
        EXPECT_TRUE(AVars(a)->m_nAgentFlags & M11::kAcProjectorOn);
        EXPECT_EQ(Current(a) == St(M11::kAc_ProjectorAlertState), c.m_bAlert) << Name(a);
        EXPECT_EQ((AVars(a)->m_nAgentFlags & M11::kAcAlertRaised) != 0, c.m_bAlert);
        EXPECT_EQ((AVars(a)->m_nAgentFlags & M11::kAcProjectorAlertActive) != 0, c.m_bAlert);
        HmFlags(Root(a)) &= ~kHmSitting;
        End(a);
    }
}

// The alert: tense, 1.5 s, the run to the alert spot, every listed script called, the weapon
// drawn, two points and two alert stands, then idle and the resume state. Two film starts while it
// runs start it again from the tense stand; a room entry with the film on restarts it without
// raising the alert, but only while his perception level is at most 2.
TEST_F(M11AgentciaProjector, TheAlertRunsItsStepsRestartsOnTheFilmAndOnTheRoomEntry)
{
    ZScriptC* a = AgentIn(M11::kAc_WalkToProjectorSpotState, "Agent");
    ASSERT_TRUE(Until(a, M11::kAc_StartRelaxedStandState, 5)) << Name(a);
    HmVars(Root(a))->m_iWeaponType = 1;
    AVars(a)->m_nAgentFlags |= M11::kAcInsideRoom;
    const size_t from = m_pWorld->m_Trace.size();
    a->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    Step(0.0f);
    ASSERT_EQ(Current(a), St(M11::kAc_ProjectorAlertState)) << Name(a);
    // Restarted twice before the run to the spot.
    AVars(a)->m_nAgentFlags &= static_cast<uint16_t>(~M11::kAcAlertRaised);
    for (int i = 0; i < 2; ++i) {
        a->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
        Step(0.0f);
    }
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcAlertRaised) << "a restart does not raise it";
    // Each start and restart begins with the tense stand.
    const std::string tense = "Zlink__Playanimsegment(" + Agent(a) + ", " +
                              std::to_string(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense) + ",";
    EXPECT_EQ(Traced(tense, from).size(), 3u);
    EXPECT_TRUE(Traced("runwaypoint", from).empty());
    ASSERT_TRUE(Until(a, M11::kAc_WalkToProjectorSpotState, 100)) << Name(a);
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcProjectorAlertActive);
    EXPECT_EQ(Traced("runwaypoint " + R("AlertSpot") + " 1", from).size(), 1u);
    EXPECT_EQ(Traced("send SendScriptCommand 2776 to " + R("GuardA"), from).size(), 1u);
    EXPECT_EQ(Traced("send SendScriptCommand 2776 to " + R("GuardB"), from).size(), 1u);
    EXPECT_EQ(Traced("draw 1", from).size(), 1u);
    EXPECT_EQ(Traced("anim " + std::to_string(HumanInUse()->m_Statics.savedAnim_AI_Point_Direction), from).size(), 2u);
    EXPECT_EQ(Traced("anim " + std::to_string(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert), from).size(),
              2u);
    // The room entry with the film on: at level 2 it restarts the alert, at level 3 not.
    for (uint32_t level : {2u, 3u}) {
        SCOPED_TRACE(level);
        const size_t at = m_pWorld->m_Trace.size();
        PcVars(Root(a))->m_StoredPerception.m_lLevel = level;
        a->Command(kScriptMsg_checkinsideroomenter, nullptr);
        Step(0.0f);
        EXPECT_EQ(Traced(tense, at).size(), level <= 2 ? 1u : 0u);
        EXPECT_FALSE(AVars(a)->m_nAgentFlags & M11::kAcAlertRaised);
        PcVars(Root(a))->m_StoredPerception.m_lLevel = 0;
        Until(a, M11::kAc_WalkToProjectorSpotState, 100);
    }
    // Without the film, the entry only marks him inside.
    a->Command(kScriptMsg_evm11_projectorturnedoff, nullptr);
    a->Command(kScriptMsg_checkinsideroomleave, nullptr);
    EXPECT_FALSE(AVars(a)->m_nAgentFlags & (M11::kAcProjectorOn | M11::kAcInsideRoom));
}

// With every run's time spent, the alert's calls to the listed scripts go out one a run.
TEST_F(M11AgentciaProjector, TheAlertsCallsToTheListedScriptsYieldWhenTheRunsTimeIsSpent)
{
    const uint32_t responders = Ref("Responders");
    m_Lists[responders] = {Ref("GuardA"), Ref("GuardB"), Ref("GuardC")};
    std::vector<uint64_t> runs;
    m_pWorld->Function("Zlist__Getref", [this, responders, &runs](ScriptCall* c) {
        const std::vector<uint32_t>& l = m_Lists[static_cast<uint32_t>(c->m_aWords[0])];
        const size_t i = static_cast<size_t>(c->m_aWords[1]);
        c->m_lWordResult = i < l.size() ? l[i] : 0;
        if (c->m_aWords[0] == responders)
            runs.push_back(g_lScriptRunStart);
    });
    ZScriptC* a = AgentIn(M11::kAc_StartRelaxedStandState, "Agent");
    AVars(a)->m_nAgentFlags |= M11::kAcInsideRoom;
    a->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    const size_t from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(UntilTraced("runwaypoint", from, 100)) << Name(a);
    m_pSys->m_lCyclesPerRead = 6000;
    for (int i = 0; i < 20 && HelpCalls(from) < 3; ++i)
        Step();
    m_pSys->m_lCyclesPerRead = 100;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(runs[0], runs[1]);
    EXPECT_NE(runs[1], runs[2]);
    End(a);
}

// A player seen in the projector room: reported (the listed scripts told, the sighting his own)
// when no suit is allowed or his is not listed, left to the suitcase rule when it is, and
// reported whatever his suit once the alert was raised.
TEST_F(M11AgentciaProjector, APlayerSeenInTheProjectorRoomIsReportedUnlessHisSuitIsAllowed)
{
    const uint32_t player = Ref("Player");
    struct SCase {
        const char* m_pName;
        std::vector<uint32_t> m_Suits;
        uint32_t m_rSuit;
        bool m_bAlertRaised;
        bool m_bReported;
    };
    for (const SCase& c : {SCase{"no suit allowed", {}, 7, false, true},
                           SCase{"his suit allowed", {5, 7}, 7, false, false},
                           SCase{"another suit allowed", {5}, 7, false, true},
                           SCase{"allowed, alert raised", {7}, 7, true, true}}) {
        SCOPED_TRACE(c.m_pName);
        m_Lists[Ref("Suits")] = c.m_Suits;
        m_rSuit = c.m_rSuit;
        ZScriptC* a = AgentIn(M11::kAc_WalkAndLookLeftRightState, c.m_pName);
        PcStatics().m_rTesker = player;
        a->Command(kScriptMsg_evm11_teskerinprojectorroomenter, nullptr);
        if (c.m_bAlertRaised)
            AVars(a)->m_nAgentFlags |= M11::kAcAlertRaised;
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t seen[2] = {player, 0};
        a->Command(kScriptMsg_objectvisible, seen);
        EXPECT_EQ(HelpCalls(from), c.m_bReported ? 2u : 0u);
        EXPECT_EQ(Traced("perceive " + std::to_string(player) + " 0 4 2", from).size(), c.m_bReported ? 1u : 0u);
        // Out of the room the sighting is not a report.
        a->Command(kScriptMsg_evm11_teskerinprojectorroomleave, nullptr);
        const size_t out = m_pWorld->m_Trace.size();
        a->Command(kScriptMsg_objectvisible, seen);
        EXPECT_EQ(HelpCalls(out), 0u);
        End(a);
    }
}

}  // namespace

namespace {

// Saved mid-exchange (the suitcase in hand, the pack playing) and mid-seat (the cuddle's flag
// up): the save loads, saves again to the same bytes, and he goes on as he did unsaved.
TEST_F(M11AgentciaActs, SavesMidExchangeAndMidSeatLoadSaveAgainAlikeAndRunOnAsUnsaved)
{
    struct SCase {
        const char* m_pName;
        const char* m_pUntil;  // the trace line the save follows
        int m_iFrames;         // frames run after it, before the save
        int m_iAfter;          // frames compared after the save
    };
    for (const SCase& c : {SCase{"m11_agentmidexchange", "range PackSuitcase 0 40", 0, 60},
                           SCase{"m11_agentmidseat", "enter SittingIdleState", 3, 1300}}) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* a = NewAgent({}, c.m_pName);
        m_Lists[Ref("WanderSpots")] = {Ref("WanderA"), Ref("WanderB")};
        AVars(a)->m_cBathroomVisitsLeft = 0;
        AVars(a)->m_nAgentFlags |= M11::kAcArrangerReadyForShow;
        ChangeTo(a, St(M11::kAc_WaitToTalkToFemaleGuestState));
        const size_t from = m_pWorld->m_Trace.size();
        ASSERT_TRUE(UntilTraced("send SendScriptCommand 2754", from));
        a->Command(kScriptMsg_evm11_agenttalktofemaleheaven, nullptr);
        std::vector<std::string> upTo;
        for (int i = 0; i < 600; ++i) {
            upTo = ActLines(a, from);
            if (std::find(upTo.begin(), upTo.end(), c.m_pUntil) != upTo.end())
                break;
            Step();
        }
        ASSERT_NE(std::find(upTo.begin(), upTo.end(), c.m_pUntil), upTo.end());
        Frames(c.m_iFrames);
        const std::string saved = kvntest::ScriptSaveBytes({a});
        const auto held = g_M11Held;
        const auto poses = m_Poses;
        const M11::SAgentciaVars vars = *AVars(a);
        const _STATECONTROLLER* state = Current(a);
        const float now = m_fNow;
        size_t at = m_pWorld->m_Trace.size();
        Frames(c.m_iAfter);
        // The state lines a load writes as it rebuilds his states are left out of both.
        auto acts = [this, a](size_t at) {
            std::vector<std::string> out = ActLines(a, at);
            out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("enter ", 0) == 0; }),
                      out.end());
            return out;
        };
        const std::vector<std::string> unsaved = acts(at);
        ASSERT_FALSE(unsaved.empty());
        // The world as it was at the save: the game clock (his seated deadline is a time), the
        // items' holders and the poses.
        m_fNow = now;
        m_pSys->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
        ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {a}));
        EXPECT_EQ(kvntest::ScriptSaveBytes({a}), saved);
        EXPECT_EQ(Current(a), state);
        EXPECT_EQ(std::memcmp(AVars(a), &vars, sizeof vars), 0);
        g_M11Held = held;
        m_Poses = poses;
        at = m_pWorld->m_Trace.size();
        Frames(c.m_iAfter);
        EXPECT_EQ(acts(at), unsaved);
        End(a);
    }
}

}  // namespace
