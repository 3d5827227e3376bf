// The M09 guest: its noise filter over kinds, distances, levels, outside flags and the other-zone
// bit against the Python oracle tests/fixtures/m09noise_oracle.py, the warning spacing across
// guests, the final level's bit rules, its records (members, statics, slots, places, states), and
// the guest itself on the bench: the drink offer (declined without a draw in the wedding states),
// the waits given up after three and five stands, the chat lines, the bell and the priest
// greeting's 20-s spacing.
#include "scripts/missions/m09/m09module.h"

#include "script/scriptmsgids.h"
#include "scripts/missions/m09/tests/m09bench.h"
#include "tests/support/missionmodule.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(M09GuestRules, TheNoiseFilterFollowsTheOracleOverEveryCase)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("m09noise_oracle.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream lines(py.out);
    int rows = 0, warned = 0, looked = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        std::istringstream in(line);
        int kind = 0, fromTesker = 0, level = 0, selfOut = 0, teskerOut = 0, sourceOut = 0, savedOut = 0, zone = 0,
            hears = 0;
        uint32_t want = 0, wantCount = 0;
        float distance = 0.0f, age = 0.0f;
        in >> kind >> fromTesker >> distance >> level >> selfOut >> teskerOut >> sourceOut >> savedOut >> zone >> age >>
            hears >> want >> wantCount;
        ASSERT_FALSE(in.fail()) << line;
        M09::SGuNoiseFacts f{};
        f.m_lKind = static_cast<uint32_t>(kind);
        f.m_fDistance = distance;
        f.m_bFromTesker = fromTesker != 0;
        f.m_fTeskerHeight = 0.0f;
        f.m_bSelfOutside = selfOut != 0;
        f.m_bTeskerOutside = teskerOut != 0;
        f.m_bSourceOutside = sourceOut != 0;
        f.m_bSavedSourceOutside = savedOut != 0;
        f.m_bOtherZone = zone != 0;
        f.m_lLevel = static_cast<uint32_t>(level);
        f.m_fNow = 100.0f;
        f.m_fSavedTeskerTime = 100.0f - age;
        uint8_t count = static_cast<uint8_t>(hears);
        float lastHear = hears ? 99.0f : -50.0f, lastWarning = -50.0f;
        const uint32_t got = M09::GuNoiseDecision(f, M09::kGuNoiseWindows, {&count, &lastHear, &lastWarning});
        EXPECT_EQ(got, want) << line;
        EXPECT_EQ(count, wantCount) << line;
        EXPECT_EQ(lastWarning, (got & M09::kGuNoiseWarn) ? 100.0f : -50.0f) << line;
        warned += (got & M09::kGuNoiseWarn) ? 1 : 0;
        looked += (got & M09::kGuNoiseLookTesker) ? 1 : 0;
    }
    EXPECT_EQ(rows, 4096);
    EXPECT_GT(warned, 0);
    EXPECT_GT(looked, 0);
    // The player high above the ground: nothing at all.
    M09::SGuNoiseFacts high{};
    high.m_lKind = HeardShot;
    high.m_bFromTesker = true;
    high.m_fTeskerHeight = 1000.5f;
    high.m_bSelfOutside = true;
    uint8_t count = 0;
    float lastHear = 0.0f, lastWarning = -50.0f;
    EXPECT_EQ(M09::GuNoiseDecision(high, M09::kGuNoiseWindows, {&count, &lastHear, &lastWarning}), 0u);
}

// Two guests hearing the player close within 3 s: the first warns, the second does not; after
// the spacing another warns.
TEST(M09GuestRules, TwoGuestsWithinThreeSecondsWarnOnce)
{
    float lastWarning = -50.0f;
    auto hear = [&lastWarning](float now) {
        M09::SGuNoiseFacts f{};
        f.m_lKind = HeardShot;
        f.m_fDistance = 100.0f;
        f.m_bFromTesker = true;
        f.m_bSelfOutside = true;
        f.m_fNow = now;
        uint8_t count = 0;
        float lastHear = -50.0f;
        return (M09::GuNoiseDecision(f, M09::kGuNoiseWindows, {&count, &lastHear, &lastWarning}) &
                M09::kGuNoiseWarn) != 0;
    };
    EXPECT_TRUE(hear(10.0f));
    EXPECT_FALSE(hear(12.9f));
    EXPECT_FALSE(hear(13.0f));
    EXPECT_TRUE(hear(13.1f));
}

TEST(M09GuestRules, TheFinalLevelTakesItsBitRulesInOrder)
{
    struct SCase {
        uint32_t m_lFirst, m_lSecond, m_lCurrent, m_lProposed, m_lKind;
        float m_fDistance;
        uint32_t m_lWant;
        bool m_bGreet;
    };
    const uint32_t b24 = 1u << 24, b25 = 1u << 25, b28 = 1u << 28, b31 = 1u << 31, b11 = 1u << 11;
    const SCase cases[] = {
        {b24, b28, 1, 4, 2, 100.0f, 1, false},        // rule 1: only bit 28
        {b24, b28 | b25, 1, 4, 2, 100.0f, 4, false},  // rule 2: others with it
        {0, b28, 1, 4, 2, 100.0f, 4, false},          // rule 2 without bit 24 of the first
        {b24, b31, 2, 3, 2, 100.0f, 3, false},
        {b11, 0, 2, 5, 2, 100.0f, 2, false},  // rule 3: below 3 the current
        {b11, 0, 3, 5, 2, 100.0f, 5, false},
        {b11 | b24, 1u << 26, 0, 0, 2, 100.0f, 0, false},  // bits 26, 27 of the second do not count
        {0, 0, 0, 0, 2, 399.0f, 0, true},                  // rule 4 with the greeting
        {0, 0, 0, 0, 2, 400.0f, 0, false},
        {0, 0, 0, 0, 1, 100.0f, 0, false},
        {0, 0, 1, 0, 2, 100.0f, 0, false},
        {0, 0, 0, 2, 2, 100.0f, 2, false},
    };
    for (const SCase& c : cases) {
        bool greet = !c.m_bGreet;
        EXPECT_EQ(M09::GuFinalLevel(c.m_lFirst, c.m_lSecond, c.m_lCurrent, c.m_lProposed, c.m_lKind, c.m_fDistance,
                                    &greet),
                  c.m_lWant)
            << std::hex << c.m_lFirst << " " << c.m_lSecond;
        EXPECT_EQ(greet, c.m_bGreet) << std::hex << c.m_lFirst << " " << c.m_lSecond;
    }
}

// ---------------------------------------------------------------------------------------------
// The guest on the bench.

class M09Guest : public kvntest::M09Bench {
protected:
    void SetUp() override
    {
        M09Bench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M09::kGuStates; ++i)
            m_pWorld->NameState(M09::GuState(static_cast<M09::EGuestState>(i)), M09::GuStateName(i));
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjectivenotickoffmark",
                                "Zlist__Sendeventtolist", "Ztk3Actor__Stopspeech", "Fightcontroller__Iscombathappening"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) {
            ++m_iDraws;
            c->m_fFloatResult = m_fDraw;
        });
        std::vector<uint8_t> lc;
        for (int i = 0; i < 19; ++i)
            Put(lc, i == 5 ? Ref("Bride") : i == 3 ? Ref("Groom") : i == 18 ? Ref("Toilet") : 0u);
        m_pControl = On("Control", "m09_m09_levelcontrol", lc);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Ref("Control"));
        M09::CivilianStatics().savedLevelControl = 0;
    }
    // A guest with the armed civilian's values zero, then spot, cheer target and use object.
    ZScriptC* NewGuest(const char* name, uint32_t spot = 0, uint32_t cheer = 0, uint32_t use = 0, bool female = false)
    {
        std::vector<uint8_t> b = Zeroes(&M09::g_Civilian.m_Class, 12);
        Put(b, spot);
        Put(b, cheer);
        Put(b, use);
        ZScriptC* s = On(name, "m09_m09_civilian", b);
        if (female)
            M09::GuVars(Root(s))->m_Armed.m_Civilian.m_lGender = 1;
        Run(s, 3, 0.1f);
        return s;
    }
    M09::SGuestVars* V(ZScriptC* s) { return M09::GuVars(Root(s)); }
    void Offer(ZScriptC* s, uint32_t waiter, uint32_t drink)
    {
        uint64_t p[2] = {waiter | (uint64_t{drink} << 32), 0};
        s->Command(kScriptMsg_m09_drinkoffer, p);
    }
    void Chat(ZScriptC* s, int line, int couple)
    {
        uint64_t p[2] = {static_cast<uint32_t>(line) | (uint64_t{static_cast<uint32_t>(couple)} << 32), 0};
        s->Command(kScriptMsg_m09_chatcouple, p);
    }
    size_t Stands(size_t from) { return From("Zlink__Playanimsegment", from).size(); }

    ZScriptC* m_pControl = nullptr;
    float m_fDraw = 0.5f;
    int m_iDraws = 0;
};

TEST_F(M09Guest, ItsStartSetsItsMembersFindsTheControlAndIdles)
{
    ZScriptC* s = NewGuest("Guest");
    const M09::SGuestVars* v = V(s);
    EXPECT_EQ(v->m_lGuestFlags, M09::kGuAcceptsDrinks);
    EXPECT_EQ(v->m_iChatCouple, -1);
    EXPECT_EQ(v->m_iChatLine, -1);
    EXPECT_FLOAT_EQ(v->m_fDrinkAcceptChance, 0.7f);
    EXPECT_NE(M09::CivilianStatics().savedLevelControl, 0u);
    EXPECT_EQ(M09::CivilianStatics().savedBlackWidow, Ref("Bride"));
    EXPECT_EQ(M09::CivilianStatics().savedFirstTarget, Ref("Groom"));
    EXPECT_FLOAT_EQ(M09::CivilianStatics().savedStatic8, -99.0f);
    EXPECT_EQ(M09::g_Civilian.m_Root.m_lFunctionCount, 186u);
    EXPECT_EQ(M09::g_Civilian.m_apFunctions[11], &M09::g_Civilian.m_aSlots[3]);
    EXPECT_EQ(M09::g_Civilian.m_apFunctions[10], M09::Library().m_Armed.m_apFunctions[10]);
    EXPECT_EQ(M09::g_Civilian.m_apPlaces[26], M09::GuState(M09::kGu_WeddingGuestState));
    EXPECT_EQ(M09::g_Civilian.m_apPlaces[31], M09::GuState(M09::kGu_WalkToToiletState));
    EXPECT_EQ(M09::GuState(M09::kGu_ClapState)->m_pParent, M09::GuState(M09::kGu_WeddingGuestState));
    EXPECT_NE(Current(s), nullptr);
    EXPECT_NE(s->m_pScheduled, nullptr);
}

// The offer: accepted below 0.7, declined otherwise; in the wedding states declined with no draw.
TEST_F(M09Guest, AnOfferInTheWeddingStatesIsDeclinedWithoutADraw)
{
    ZScriptC* s = NewGuest("Guest", Ref("Spot"));
    const uint32_t waiter = Ref("Waiter"), drink = Ref("Drink");
    m_fDraw = 0.69f;
    int draws = m_iDraws;
    Offer(s, waiter, drink);
    EXPECT_EQ(m_iDraws, draws + 1);
    Run(s, 1, 0.1f);
    EXPECT_EQ(Current(s), M09::GuState(M09::kGu_AcceptDrinkState));
    s->Command(kScriptMsg_m09_nevermind, nullptr);
    Run(s, 3, 0.1f);
    m_fDraw = 0.7f;
    size_t from = m_pWorld->m_Trace.size();
    Offer(s, waiter, drink);
    Run(s, 1, 0.1f);
    EXPECT_EQ(Traced(G(s) + " enter M09_M09_Civilian_DeclineDrinkState", from).size(), 1u);
    Run(s, 10, 0.1f);
    EXPECT_EQ(From("send SendCommand 2669 to " + std::to_string(waiter)).size(), 1u);
    // The bell sends the guest to its spot: the wedding states, where drinks are not accepted.
    s->Command(kScriptMsg_m09_weddingbell, nullptr);
    Run(s, 5, 0.1f);
    ASSERT_FALSE(V(s)->m_lGuestFlags & M09::kGuAcceptsDrinks) << (Current(s) ? "in a state" : "none");
    draws = m_iDraws;
    m_fDraw = 0.0f;
    from = m_pWorld->m_Trace.size();
    Offer(s, waiter, drink);
    EXPECT_EQ(m_iDraws, draws);
    Run(s, 1, 0.1f);
    EXPECT_EQ(Traced(G(s) + " enter M09_M09_Civilian_DeclineDrinkState", from).size(), 1u);
    EXPECT_EQ(From("send SendCommand 2669 to " + std::to_string(waiter)).size(), 2u);
}

// The yes and the no are played as speech and not waited for: the waiter hears them while the
// line still plays (a line that started has a sound; its end never comes here).
TEST_F(M09Guest, TheDrinkAnswersArePlayedAsSpeechWithoutWaitingForTheirEnd)
{
    m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", 77);
    const uint32_t waiter = Ref("Waiter");
    struct SCase {
        float m_fDraw;
        bool m_bFemale;
        const char* m_pLine;
        int m_iAnswer;
    };
    const SCase cases[] = {{0.1f, false, "M09_GAD_01CRGM", 2667}, {0.65f, true, "M09_GAD_03CRGF", 2667},
                           {0.7f, false, "M09_GDD_03CRGM", 2669}, {0.95f, true, "M09_GDD_03CRGF", 2669}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pLine);
        ZScriptC* s = NewGuest(("Guest" + std::to_string(n++)).c_str(), 0, 0, 0, c.m_bFemale);
        m_fDraw = c.m_fDraw;
        const size_t from = m_pWorld->m_Trace.size();
        Offer(s, waiter, Ref("Drink"));
        Run(s, 2, 0.1f);
        EXPECT_EQ(Traced(c.m_pLine, from).size(), 1u);
        EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech(" + G(s), from).size(), 1u);
        EXPECT_EQ(From("send SendCommand " + std::to_string(c.m_iAnswer) + " to " + std::to_string(waiter), from)
                      .size(),
                  1u);
        EXPECT_TRUE(From("Audio__Setnotifytarget(" + G(s), from).empty());
    }
}

// A waiter that never brings the drink: three stands and m09_nevermind; the wait for him: five.
TEST_F(M09Guest, TheWaitsAreGivenUpAfterThreeAndFiveStands)
{
    ZScriptC* s = NewGuest("Guest");
    const uint32_t waiter = Ref("Waiter");
    m_fDraw = 0.1f;
    size_t from = m_pWorld->m_Trace.size();
    Offer(s, waiter, Ref("Drink"));
    for (int i = 0; i < 200 && From("SendScriptCommand 2665", from).empty(); ++i)
        Run(s, 1, 0.1f);
    EXPECT_EQ(From("send SendCommand 2667 to " + std::to_string(waiter), from).size(), 1u);
    EXPECT_EQ(From("send SendScriptCommand 2665 to " + std::to_string(waiter), from).size(), 1u);
    const size_t acceptStands = Stands(from);
    Run(s, 5, 0.1f);
    from = m_pWorld->m_Trace.size();
    SendRef(s, kScriptMsg_m09_waitforme, waiter);
    for (int i = 0; i < 300 && From("SendScriptCommand 2665", from).empty(); ++i)
        Run(s, 1, 0.1f);
    EXPECT_EQ(From("send SendScriptCommand 2665 to " + std::to_string(waiter), from).size(), 1u);
    const size_t waitStands = Stands(from);
    EXPECT_GE(acceptStands, 3u);
    EXPECT_GT(waitStands, acceptStands);
}

// The chat: lines 0, 2 and 4 spoken and answered 1, 3 and 5; a couple outside 0-2 answered
// without a word; 7 only waits; 99 ends it.
TEST_F(M09Guest, TheChatAnswersItsLinesByCouple)
{
    ZScriptC* s = NewGuest("Guest");
    const std::string bride = std::to_string(Ref("Bride"));
    struct SCase {
        int m_iLine, m_iCouple;
        int m_iReply;  // -1 none
    };
    const SCase cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {2, 0, 3}, {2, 1, 3}, {2, 2, 3}, {4, 2, 5},
                           {0, 5, 1}, {2, 5, 3}, {7, 0, -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_iLine) + " " + std::to_string(c.m_iCouple));
        const size_t from = m_pWorld->m_Trace.size();
        Chat(s, c.m_iLine, c.m_iCouple);
        Run(s, 20, 0.1f);
        EXPECT_EQ(Current(s), M09::GuState(M09::kGu_CoupleChatState));
        const auto replies = From("send SendCommand 2687 to " + bride, from);
        EXPECT_EQ(replies.size(), c.m_iReply < 0 ? 0u : 1u);
        EXPECT_EQ(V(s)->m_iChatLine, c.m_iReply < 0 ? c.m_iLine : -1);
    }
    Chat(s, 99, 0);
    Run(s, 3, 0.1f);
    EXPECT_NE(Current(s), M09::GuState(M09::kGu_CoupleChatState));
}

// The bell: a guest with a spot goes there once; one without spot or cheer target ignores it.
TEST_F(M09Guest, TheBellSendsAGuestToItsSpotOnce)
{
    ZScriptC* spot = NewGuest("Spotted", Ref("Spot"));
    ZScriptC* none = NewGuest("Nobody");
    spot->Command(kScriptMsg_m09_weddingbell, nullptr);
    none->Command(kScriptMsg_m09_weddingbell, nullptr);
    for (int i = 0; i < 5; ++i)
        Step({spot, none}, 0.1f);
    EXPECT_TRUE(V(spot)->m_lGuestFlags & M09::kGuWentToWeddingSpot);
    EXPECT_FALSE(V(none)->m_lGuestFlags & M09::kGuWentToWeddingSpot);
    EXPECT_EQ(PcVars(Root(spot))->m_pIdleState, M09::GuState(M09::kGu_ReturnGlassAndWalkToSpotState));
    EXPECT_NE(PcVars(Root(none))->m_pIdleState, M09::GuState(M09::kGu_ReturnGlassAndWalkToSpotState));
    _STATECONTROLLER* idle = PcVars(Root(spot))->m_pIdleState;
    PcVars(Root(spot))->m_pIdleState = nullptr;
    spot->Command(kScriptMsg_m09_weddingbell, nullptr);
    EXPECT_EQ(PcVars(Root(spot))->m_pIdleState, nullptr);
    PcVars(Root(spot))->m_pIdleState = idle;
}

// The wedding's end sends a guest with a use object to clap; a clap missing on his body ends at
// once and the clapping waits a frame for the next, so each frame plays one.
TEST_F(M09Guest, ClappingWithoutItsAnimationPlaysOneClapAFrame)
{
    ZScriptC* s = NewGuest("Clapper", 0, 0, Ref("UsePoint"));
    s->Command(kScriptMsg_m09_weddingover, nullptr);
    const size_t from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 6; ++i)
        Step({s}, 0.1f);
    EXPECT_EQ(Current(s), M09::GuState(M09::kGu_ClapState));
    const size_t claps = From("Ztk3Actor__Playscriptubanim", from).size();
    EXPECT_GE(claps, 4u);
    EXPECT_LE(claps, 6u);
}

// The final level's greeting: in the watched suit, at most once in 20 s across all guests, the
// first at once; a female guest speaks the female line.
TEST_F(M09Guest, ThePriestGreetingComesAtMostOnceInTwentySecondsAcrossGuests)
{
    ZScriptC* a = NewGuest("GuestA");
    ZScriptC* b = NewGuest("GuestB", 0, 0, 0, true);
    M09::LcVars(Root(m_pControl))->m_iFlags |= M09::kLcWatchedSuit;
    m_pWorld->Word("Fightcontroller__Iscombathappening", 1);  // no look, so no fork
    // The slot run on the guest's thread, queued as a handler queues it, the guest woken for it.
    static PerceptionRecord seen{};
    seen.m_lKind = 2;
    seen.m_fDistance = 100.0f;
    auto greet = [&a, &b, this](ZScriptC* s) {
        SPcFinalLevelArgs args{};
        args.m_pRecord = &seen;
        QueueCall(s, &M09::g_Civilian.m_aSlots[3], args);
        Step({a, b}, 0.0f);
        Step({a, b}, 0.0f);
        return 0u;
    };
    auto lines = [this](const char* line) { return Traced(line).size(); };
    greet(a);
    EXPECT_EQ(lines("M09_PGC1_01CRGM"), 1u);
    greet(b);
    EXPECT_EQ(lines("M09_PGC2_01CRGF"), 0u);
    for (int i = 0; i < 19; ++i)
        Step({a, b}, 1.0f);
    greet(b);
    EXPECT_EQ(lines("M09_PGC2_01CRGF"), 0u);
    for (int i = 0; i < 2; ++i)
        Step({a, b}, 1.0f);
    greet(b);
    EXPECT_EQ(lines("M09_PGC2_01CRGF"), 1u);
    // Without the watched suit, none.
    M09::LcVars(Root(m_pControl))->m_iFlags &= static_cast<uint16_t>(~M09::kLcWatchedSuit);
    for (int i = 0; i < 25; ++i)
        Step({a, b}, 1.0f);
    greet(a);
    EXPECT_EQ(lines("M09_PGC1_01CRGM"), 1u);
}

}  // namespace

namespace {

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists.
TEST(M09KitTable, TheKitsPropertyTableIsTheClassesLists)
{
    kvntest::ExpectKitPropertyTables({{"M09_M09_Levelcontrol", &M09::g_Levelcontrol.m_Class},
                                      {"M09_M09_Weddingbellscript", &M09::g_Weddingbell.m_Class}});
}

}  // namespace
