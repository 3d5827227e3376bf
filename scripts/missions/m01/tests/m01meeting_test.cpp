// The owner's son and the star's agent on one bench: a whole meeting (greeting, chat, lead, lab,
// both dialogues) condensed into a golden trace, with its break-offs: the player within 150
// during the greeting, the agent 600 behind during the lead, a dead agent, an agent that never
// answers (the son calls every 2 s for 15 s, then goes round again); the agent held 1,000 away
// for 600 s keeps the heap flat, the catch-up walks nesting no deeper than their bound.
#include "scripts/missions/m01/m01characters.h"
#include "scripts/missions/m01/tests/m01bench.h"

#include "engine/script/scriptheap.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <cstdlib>
#include <fstream>

namespace {

class M01Meeting : public kvntest::M01Bench {
protected:
    void SetUp() override
    {
        M01Bench::SetUp();
        if (HasFatalFailure())
            return;
        SLibraryRecords& l = M01::Library();
        Replace(&l.m_Basefunc.m_WalkToWaypoint, &WatchedWalk);
        Replace(l.m_Human.m_apFunctions[HmStartDialogue::kIndex], &Dialogue);
        m_pWorld->Function("Zgeom__Getdistancetoobject", [this](ScriptCall* c) {
            const uint32_t a = static_cast<uint32_t>(c->m_aWords[0]), b = static_cast<uint32_t>(c->m_aWords[1]);
            const bool player = a == M01::M1Player() || b == M01::M1Player();
            c->m_fFloatResult = player ? m_fPlayer : m_fApart;
        });
        m_pWorld->Function("Zactor__Isdead", [this](ScriptCall* c) {
            c->m_lWordResult = m_bAgentDead && static_cast<uint32_t>(c->m_aWords[0]) == Ref("Agent") ? 1 : 0;
        });
        m_pWorld->m_bTraceSenders = false;
    }
    // A walk of two frames that runs its watch each frame, noted with its waypoint and facing.
    static float WatchedWalk(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfWaypointArgs, kBfCallee);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note("walk " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                                              std::to_string(self->m_Locals.m_lOption) +
                                              (self->m_Locals.m_pFollowUp ? " watched" : ""));
        for (self->m_Locals.m_rScript = 0; self->m_Locals.m_rScript < 2; ++self->m_Locals.m_rScript) {
            if (self->m_Locals.m_pFollowUp) {
                KVN_CALL(*self->m_Locals.m_pFollowUp);
            }
            KVN_SLEEP(kBfWaitFrame);
        }
        KVN_RETURN();
        KVN_END();
    }
    // A walk that never arrives, waiting through the library's own wait with its watch: the wait
    // calls the watch again as soon as it returns.
    static float WaitingWalk(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfWaypointArgs, kBfCallee);
        PcVars(ctx)->m_lPathStatus = 0;
        BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
        KVN_CALL(M01::Library().m_Basefunc.m_WaitForMovementToFinish);
        self->m_Locals.m_lResult = BF_ARGS(SBfWaitArgs).m_lResult;
        KVN_RETURN();
        KVN_END();
    }
    // A dialogue: noted, and its end returns the opener through his idle state as the library's does.
    static float Dialogue(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmDialogueArgs, kBfCallee);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note(std::string("dialogue ") + self->m_Locals.m_pPrefix + " " +
                                              self->m_Locals.m_pFirstPart + " " + self->m_Locals.m_pSecondPart +
                                              (self->m_Locals.m_hSecond ? " partner" : " alone"));
        KVN_SLEEP(1.0f);
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
        KVN_RETURN();
        KVN_END();
    }
    // The library's sitting: the seated animation runs once he sits.
    static float SitThenPlay(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmSitDownArgs, kBfCallee);
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlaySeatedAnimation>(ctx));
        KVN_RETURN();
        KVN_END();
    }
    // An escort guard's walk as its class takes it: to its wait spot under KeepNearTarget, again and
    // again, with the greeting animation 77.
    static float EscortWalk(_ScriptState* ctx)
    {
        KVN_BEGIN(KvNoLocals, kBfCallee);
        if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
            ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
        for (;;) {
            if (!ctx->m_pInstanceVars) {
                KVN_SLEEP(-1.0f);
            }
            {
                auto* v = reinterpret_cast<M01::SEscortguardVars*>(ctx->m_pInstanceVars);
                v->m_rCurrentSpot = v->m_rWaitSpot;
                v->m_nAnimGreeting = 77;
                BF_ARGS(SBfWaypointArgs) = {v->m_rCurrentSpot, 0, &M01::g_KeepNearTarget, 0, 0};
            }
            KVN_CALL(M01::Library().m_Basefunc.m_WalkToWaypoint);
        }
        KVN_END_RUN();
    }
    const M01::SEscortguardVars* EscortVars(ZScriptC* s) const
    {
        return reinterpret_cast<const M01::SEscortguardVars*>(Root(s)->m_pInstanceVars);
    }
    // A greeting of three seconds.
    static float LongGreeting(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfInterpolatedArgs, 0);
        KVN_SLEEP(3.0f);
        KVN_RETURN();
        KVN_END();
    }
    void NewPair(bool agent = true)
    {
        m_pSon = NewM01("Son", "m01_m01_donchileanson", &M01::g_Donchileanson.m_Class,
                        {Ref("Agent"), Ref("AgentWaypoint"), Ref("MeetingSpot"), Ref("CokeSpot"), Ref("LoopWaypoint"),
                         Ref("LabA"), Ref("LabB"), Ref("ChatWaypoint"), Ref("Control"), Ref("LookAround"),
                         Ref("Shoelace")});
        if (agent)
            m_pAgent = NewM01("Agent", "m01_m01_moviestaragent", &M01::g_Moviestaragent.m_Class,
                              {Ref("Star"), Ref("Son"), Ref("MeetingSpot"), Ref("DrugSpot"), Ref("WaitSpot")});
    }
    // The condensed trace: notes, sends and the pair's states entered, each line once per frame.
    void Look(const char* what)
    {
        m_Trace += std::string("-- ") + what + ": son " + Name(m_pSon) + (m_pAgent ? ", agent " + Name(m_pAgent) : "") +
                   "\n";
    }
    std::string Condensed(size_t from) const
    {
        std::string out;
        for (const std::string& l :
             Rows({"walk", "walkuse", "walkoffset", "dialogue", "speech", "send SendScriptCommand", "send SendCommand",
                   "anim", "ub", "followrunning", "turnto", "copyactor", "waitidle", "ubanim"},
                  from))
            out += l.substr(0, l.find(" #")) + "\n";
        return out;
    }
    uint32_t SonFlags() const
    {
        return reinterpret_cast<const M01::SDonchileansonVars*>(Root(m_pSon)->m_pInstanceVars)->m_lSonFlags;
    }
    uint32_t AgentFlags() const
    {
        return reinterpret_cast<const M01::SMoviestaragentVars*>(Root(m_pAgent)->m_pInstanceVars)->m_lAgentFlags;
    }
    bool Until(ZScriptC* s, _STATECONTROLLER* state, int frames)
    {
        for (int i = 0; i < frames && Current(s) != state; ++i)
            Step();
        return Current(s) == state;
    }
    static void MissionBenchPut(std::vector<uint8_t>& b, uint32_t word)
    {
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &word, 4);
    }
    ZScriptC* NewM01Control(const std::vector<uint8_t>& props)
    {
        std::vector<uint32_t> refs(props.size() / 4);
        std::memcpy(refs.data(), props.data(), props.size());
        return NewM01("Control", "m01_m01_levelcontrol", &M01::g_Levelcontrol.m_Class, refs);
    }
    ZScriptC* m_pSon = nullptr;
    ZScriptC* m_pAgent = nullptr;
    float m_fPlayer = 5000.0f, m_fApart = 100.0f;
    bool m_bAgentDead = false;
    std::string m_Trace;
};

TEST_F(M01Meeting, AWholeMeetingMatchesItsGoldenTrace)
{
    NewPair();
    size_t from = m_pWorld->m_Trace.size();
    uint64_t area[2] = {Ref("Tesker"), Ref("Area")};
    m_pAgent->Command(kScriptMsg_checkinsideenter, area);  // the wait ended early
    ASSERT_TRUE(Until(m_pAgent, M01::MoviestaragentState(M01::kM1Ag_WaitForDonSonState), 200));
    m_Trace += Condensed(from);
    Look("the agent advised the star and waits");
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_WaitForAgentState), 400));
    m_Trace += Condensed(from);
    Look("the son at the meeting spot");
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_StandBeforeChatState), 100));
    // Both greetings start on the agent's answer and end together: the agent's is over within
    // a frame of the son's.
    for (int i = 0; i < 2 && !(AgentFlags() & M01::kM1AgentGreeted); ++i)
        Step();
    m_Trace += Condensed(from);
    Look("both greeted");
    EXPECT_NE(AgentFlags() & M01::kM1AgentGreeted, 0u);
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_ShowOperationDialogueState), 400));
    m_Trace += Condensed(from);
    Look("led to the lab");
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(Until(m_pAgent, M01::MoviestaragentState(M01::kM1Ag_DoDrugsState), 100));
    Look("the agent at his drugs");
    EXPECT_EQ(SonFlags() & M01::kM1SonMeetingPending, 0u);
    EXPECT_NE(AgentFlags() & M01::kM1AgentAtLab, 0u);
    m_Trace += Condensed(from);
    const std::string golden = kvntest::FixturePath("m01meeting.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << m_Trace;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_EQ(m_Trace, want);
}

// The player entering the son's check area during the greeting: the son tells the agent and
// watches the player; the agent's greeting, left before its end, tells the son and waits again
// (movement unlocked, interest 0, hearing and sight back); the player gone, the son goes back to
// the meeting spot and calls again.
TEST_F(M01Meeting, ThePlayerNearTheGreetingBreaksItOff)
{
    NewPair();
    m_pAgent->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(m_pAgent, M01::MoviestaragentState(M01::kM1Ag_WaitForDonSonState), 200));
    // The greeting animations take long enough to be broken off.
    m_pWorld->Function("Zlink__Playaniminterpolated", [](ScriptCall* c) { c->m_lWordResult = 0; });
    Replace(M01::Library().m_Basefunc.m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &LongGreeting);
    int i = 0;
    for (; i < 600 && !(Current(m_pSon) == M01::DonchileansonState(M01::kM1Ds_MeetAgentAnimationState) &&
                        Current(m_pAgent) == M01::MoviestaragentState(M01::kM1Ag_MeetSonAnimationState));
         ++i)
        Step();
    ASSERT_LT(i, 600) << Name(m_pSon) << " " << Name(m_pAgent);
    const size_t from = m_pWorld->m_Trace.size();
    m_fPlayer = 100.0f;
    uint64_t area[2] = {Ref("Tesker"), Ref("Area")};
    m_pSon->Command(kScriptMsg_checkinsideenter, area);
    Frames(m_pSon, 3);
    EXPECT_EQ(Current(m_pSon), M01::DonchileansonState(M01::kM1Ds_WatchTeskerState)) << Name(m_pSon);
    EXPECT_EQ(Traced("send SendScriptCommand 2422 to " + std::to_string(Ref("Agent")), from).size(), 1u);
    EXPECT_EQ(Traced("send SendScriptCommand 2419 to " + std::to_string(Ref("Son")), from).size(), 1u);
    EXPECT_EQ(Current(m_pAgent), M01::MoviestaragentState(M01::kM1Ag_WaitForDonSonState)) << Name(m_pAgent);
    EXPECT_EQ(PcVars(Root(m_pAgent))->m_lMinInterestLevel, 0u);
    EXPECT_EQ(PcVars(Root(m_pAgent))->m_lPerceptionFlags & (kPcBlind | kPcDeaf), 0u);
    EXPECT_EQ(PcVars(Root(m_pSon))->m_lPerceptionFlags & (kPcBlind | kPcDeaf), 0u);
    EXPECT_EQ(Traced("Zactor__Unlockmovement(" + std::to_string(Ref("Agent")), from).size(), 1u);
    EXPECT_EQ(Traced("Zactor__Unlockmovement(" + std::to_string(Ref("Son")), from).size(), 1u);
    m_fPlayer = 5000.0f;
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_WaitForAgentState), 60)) << Name(m_pSon);
}

// Nobody answers: a call every 2 s, and after 15 s he goes sniffing and comes back to call again.
TEST_F(M01Meeting, AnAgentThatNeverAnswersIsCalledEveryTwoSecondsForFifteen)
{
    NewPair(false);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_WaitForAgentState), 400));
    const size_t from = m_pWorld->m_Trace.size();
    const float t0 = m_fNow;
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_SniffCokeState), 200));
    const size_t calls = Traced("send SendScriptCommand 2421 to " + std::to_string(Ref("Agent")), from).size();
    EXPECT_EQ(calls, 8u);  // at 2, 4, ... 16 s: the last one after the deadline passed
    EXPECT_NEAR(m_fNow - t0, 16.0f, 0.25f);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_WaitForAgentState), 400));
    EXPECT_NE(SonFlags() & M01::kM1SonMeetingPending, 0u);
}

// A dead agent: the chat's enter ends the meeting; the son's round goes on without it.
TEST_F(M01Meeting, ADeadAgentEndsTheMeeting)
{
    NewPair();
    m_pAgent->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_StandBeforeChatState), 600));
    m_bAgentDead = true;
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_WalkToWaypointState), 300)) << Name(m_pSon);
    EXPECT_EQ(SonFlags() & M01::kM1SonMeetingPending, 0u);
    // The son's death told by the level control: the following agent goes to his drugs.
    m_pAgent->Command(kScriptMsg_m01_donsondead, nullptr);
    EXPECT_NE(AgentFlags() & M01::kM1AgentSonDead, 0u);
}

// The lead's walk under the library's wait: the son's catch-up watch looks at the agent once a
// frame, with the agent near and once he is dead (the meeting over, the walk going on), rather
// than over and over within a run until its time is up.
TEST_F(M01Meeting, TheCatchUpWatchLooksOnceAFrameUnderTheLibrarysWait)
{
    NewPair();
    m_pAgent->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_StandBeforeChatState), 600));
    Replace(&M01::Library().m_Basefunc.m_WalkToWaypoint, &WaitingWalk);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_AgentChatDialogueState), 300)) << Name(m_pSon);
    int looks = 0;
    m_pWorld->Function("Zactor__Isdead", [this, &looks](ScriptCall* c) {
        const bool agent = static_cast<uint32_t>(c->m_aWords[0]) == Ref("Agent");
        looks += agent ? 1 : 0;
        c->m_lWordResult = m_bAgentDead && agent ? 1 : 0;
    });
    constexpr int kFrames = 20;
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "the agent dead" : "the agent near");
        m_bAgentDead = dead;
        Frames(m_pSon, 2);
        looks = 0;
        Frames(m_pSon, kFrames);
        EXPECT_GE(looks, kFrames);
        EXPECT_LE(looks, 2 * kFrames);
        EXPECT_EQ(Current(m_pSon), M01::DonchileansonState(M01::kM1Ds_AgentChatDialogueState)) << Name(m_pSon);
    }
    EXPECT_EQ(SonFlags() & M01::kM1SonMeetingPending, 0u);
}

// KeepNearTarget under the library's wait, the escort's target near: one look a frame.
TEST_F(M01Meeting, KeepNearTargetLooksOnceAFrameUnderTheLibrarysWait)
{
    SMissionLeastForm& form = M01::g_aLeastForms[M01::kM01Escortguard];
    Replace(&form.m_RootRun, &EscortWalk);
    Replace(&M01::Library().m_Basefunc.m_WalkToWaypoint, &WaitingWalk);
    ZScriptC* escort = NewM01("Escort", "m01_m01_escortguard", &form.m_Class,
                              {Ref("IdleUse"), Ref("Agent"), Ref("WaitSpot"), Ref("SecondSpot")});
    int looks = 0;
    m_pWorld->Function("Zgeom__Getdistancetoobject", [this, &looks](ScriptCall* c) {
        looks += static_cast<uint32_t>(c->m_aWords[1]) == Ref("Agent") ? 1 : 0;
        c->m_fFloatResult = m_fApart;
    });
    Frames(escort, 2);
    looks = 0;
    constexpr int kFrames = 20;
    Frames(escort, kFrames);
    EXPECT_GE(looks, kFrames);
    EXPECT_LE(looks, 2 * kFrames);
    EXPECT_EQ(EscortVars(escort)->m_nWatchDepth, 0u);
}

// The agent held 1,000 away for 600 s while the son leads: every catch-up greets, waits and runs
// back, the walks nest at most to their bound, and the heap stays flat.
TEST_F(M01Meeting, AnAgentHeldFarAwayKeepsTheHeapFlat)
{
    NewPair();
    m_pAgent->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_AgentChatDialogueState), 700));
    m_fApart = 1000.0f;
    Frames(m_pSon, 50);
    const uint64_t settled = ScriptHeapFreeBytes();
    const size_t from = m_pWorld->m_Trace.size();
    uint8_t deepest = 0;
    for (int i = 0; i < 6000; ++i) {
        Step();
        const auto* v = reinterpret_cast<const M01::SDonchileansonVars*>(Root(m_pSon)->m_pInstanceVars);
        deepest = std::max(deepest, v->m_nWatchDepth);
    }
    EXPECT_LE(deepest, M01::kM1WatchDepth);
    EXPECT_GT(Traced("followrunning", from).size(), 10u);
    // The innermost walk at the bound runs unwatched.
    EXPECT_FALSE(Traced("walk " + std::to_string(Ref("ChatWaypoint")) + " 0", from).empty());
    EXPECT_GE(ScriptHeapFreeBytes() + 4096, settled);
}

// KeepNearTarget, the module's watch of an escort's walk, on an escort guard walking to its wait
// spot: within 600 of its target it leaves the walk alone; farther it stops, turns to the target,
// greets, stands three seconds and takes the walk up again under itself (facing off), running back
// first (offset -200, tolerance 20) and greeting again when the target is still above 450 away;
// the walks nest no deeper than their bound, the innermost unwatched, and unwind when the target
// comes back.
TEST_F(M01Meeting, KeepNearTargetCatchesUpWithTheEscortedTarget)
{
    SMissionLeastForm& form = M01::g_aLeastForms[M01::kM01Escortguard];
    Replace(&form.m_RootRun, &EscortWalk);
    ZScriptC* escort = NewM01("Escort", "m01_m01_escortguard", &form.m_Class,
                              {Ref("IdleUse"), Ref("Agent"), Ref("WaitSpot"), Ref("SecondSpot")});
    ASSERT_EQ(EscortVars(escort)->m_rAgent, Ref("Agent"));
    const std::string spot = std::to_string(Ref("WaitSpot"));
    const std::string agent = std::to_string(Ref("Agent"));
    // Near: the walk goes on, watched, and nothing else happens.
    size_t from = m_pWorld->m_Trace.size();
    Frames(escort, 20);
    EXPECT_GE(Traced("walk " + spot + " 0 watched", from).size(), 5u);
    EXPECT_TRUE(Traced("turnto", from).empty());
    EXPECT_TRUE(Traced("anim 77", from).empty());
    EXPECT_TRUE(Traced("Zactor__Stoppath", from).empty());
    EXPECT_EQ(EscortVars(escort)->m_nWatchDepth, 0u);
    // Beyond 600: stop, turn to the target, greet, stand; the target back within 450 by then, the
    // walk is taken up again at once.
    m_fApart = 650.0f;
    from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 200 && FirstTraced("anim 77", from) < 0; ++i)
        Step();
    m_fApart = 400.0f;
    const long stop = FirstTraced("Zactor__Stoppath(" + std::to_string(Ref("Escort")), from);
    const long turn = FirstTraced("turnto", from);
    const long greet = FirstTraced("anim 77", from);
    ASSERT_GE(stop, 0);
    EXPECT_LT(stop, turn);
    EXPECT_LT(turn, greet);
    EXPECT_NE(m_pWorld->m_Trace[static_cast<size_t>(turn)].find(agent), std::string::npos)
        << m_pWorld->m_Trace[static_cast<size_t>(turn)];
    for (int i = 0; i < 100 && FirstTraced("walk " + spot, static_cast<size_t>(greet)) < 0; ++i)
        Step();
    EXPECT_GE(FirstTraced("walk " + spot + " 0 watched", static_cast<size_t>(greet)), 0);
    EXPECT_TRUE(Traced("followrunning", from).empty());
    EXPECT_EQ(Traced("anim 77", from).size(), 1u);
    Frames(escort, 10);
    EXPECT_EQ(EscortVars(escort)->m_nWatchDepth, 0u);
    // Still above 450 after the three seconds: it runs back to the target and greets again first.
    m_fApart = 650.0f;
    from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 200 && FirstTraced("followrunning", from) < 0; ++i)
        Step();
    const long run = FirstTraced("followrunning", from);
    ASSERT_GE(run, 0);
    EXPECT_NE(m_pWorld->m_Trace[static_cast<size_t>(run)].find(agent), std::string::npos)
        << m_pWorld->m_Trace[static_cast<size_t>(run)];
    Frames(escort, 5);
    EXPECT_GE(FirstTraced("anim 77", static_cast<size_t>(run)), 0);
    EXPECT_GT(FirstTraced("walk " + spot + " 0 watched", static_cast<size_t>(run)), run);
    // Held far away: the walks nest to the bound, the innermost unwatched; the target back, they
    // unwind.
    m_fApart = 1000.0f;
    from = m_pWorld->m_Trace.size();
    uint8_t deepest = 0;
    for (int i = 0; i < 1500; ++i) {
        Step();
        deepest = std::max(deepest, EscortVars(escort)->m_nWatchDepth);
    }
    EXPECT_EQ(deepest, M01::kM1WatchDepth);
    size_t unwatched = 0;
    for (const std::string& l : Traced("walk " + spot + " 0", from))
        unwatched += l.find("watched") == std::string::npos;
    EXPECT_GT(unwatched, 0u);
    m_fApart = 100.0f;
    for (int i = 0; i < 200 && EscortVars(escort)->m_nWatchDepth > 0; ++i)
        Step();
    EXPECT_EQ(EscortVars(escort)->m_nWatchDepth, 0u);
}

// Saved with the cellist mid-performance and the son leading an agent held far away (his
// catch-up walks nested to their bound): the load brings every instance back, a second save
// gives the same bytes, and the restored scripts run on as the unsaved ones do. The script-save
// fuzz target's seed of its M01 road (first byte 20).
TEST_F(M01Meeting, ASaveMidPerformanceAndMidLeadRestoresAndSavesAlike)
{
    std::vector<uint8_t> control;
    for (const char* r : {"Don", "Son", "Agent", "ExitList", "Outro"})
        MissionBenchPut(control, Ref(r));
    Replace(M01::Library().m_Human.m_apFunctions[HmSitDown::kIndex], &SitThenPlay);
    ZScriptC* lc = NewM01Control(control);
    ZScriptC* don = NewM01("Don", "m01_m01_donchilean", &M01::g_Donchilean.m_Class,
                           {Ref("Path"), Ref("Cello"), Ref("Bow"), Ref("CelloPlace"), Ref("BowPlace"), Ref("Table"),
                            Ref("Spare"), Ref("Music")});
    NewPair();
    m_pAgent->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(m_pSon, M01::DonchileansonState(M01::kM1Ds_AgentChatDialogueState), 700));
    uint64_t notify[2] = {Ref("Notifier") | (uint64_t{1} << 32), 0};
    don->Command(kScriptMsg_waypointnotify, notify);
    m_fApart = 1000.0f;
    Frames(m_pSon, 80);
    ASSERT_EQ(Name(don), "SitAtTableState");
    ASSERT_EQ(PcVars(Root(don))->m_StoredPerception.m_lLevel, 1u);  // playing
    const std::vector<ZScriptC*> all = {lc, don, m_pSon, m_pAgent};
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m01_midperformance_midlead", '\x14', saved);
    // The unsaved run's next 300 frames, then the load and the same frames again.
    const size_t unsavedFrom = m_pWorld->m_Trace.size();
    Frames(m_pSon, 300);
    const std::string unsaved = Condensed(unsavedFrom);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    const size_t restoredFrom = m_pWorld->m_Trace.size();
    Frames(m_pSon, 300);
    EXPECT_FALSE(unsaved.empty());
    EXPECT_EQ(Condensed(restoredFrom), unsaved);
    EXPECT_EQ(Name(m_pSon), "AgentChatDialogueState");
}

}  // namespace
