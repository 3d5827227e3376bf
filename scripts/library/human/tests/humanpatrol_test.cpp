// The everyday behaviours as traces: the class animations over twenty people starting one after
// another, the patrol route with a player who keeps up or falls behind, the ring of search
// positions, finding a seat, and the waiting idle's radio chatter and gestures.
#include "scripts/library/human/tests/humantestsupport.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvntest::HumanBench;

// Stand-ins for the base functions' walks: they note their target and return.
std::vector<std::string> g_aWalks;
// Takes the place of the waypoint walk's code, so a test reads the route as text: waypoint
// reference 101 is noted as "wp 101". Returning at once lets the calling script go on without any
// movement being simulated.
float NoteWaypointWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_aWalks.push_back("wp " + std::to_string(self->m_Locals.m_rWaypoint));
    KVN_RETURN();
    KVN_END();
}
// Notes only the x coordinate, cut to a whole number, so positions tell apart in the trace only if
// their x differs.
float NotePositionWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionFollowArgs, 0);
    g_aWalks.push_back("pos " + std::to_string(static_cast<int>(self->m_Locals.m_afPosition[0])));
    KVN_RETURN();
    KVN_END();
}

// Fixture that swaps code pointers in function tables outliving a single test. SetUp saves what it
// replaces and TearDown puts it back; a pointer left behind would send later tests into the noting
// functions.
class HumanPatrol : public HumanBench {
protected:
    void SetUp() override
    {
        HumanBench::SetUp();
        g_aWalks.clear();
        // Saved here because NewDrivenGuard overwrites it; tests that never create a driven guard
        // simply get the same value written back.
        m_pPostRun = KvLib::TestGuardPostState()->m_pRun;
        m_pfnWaypoint = Bf().m_WalkToWaypoint.m_pfnCode;
        m_pfnWalkPos = Bf().m_WalkToPositionWithFollowUp.m_pfnCode;
        m_pfnRunPos = Bf().m_RunToPositionWithFollowUp.m_pfnCode;
        Bf().m_WalkToWaypoint.m_pfnCode = &NoteWaypointWalk;
        Bf().m_WalkToPositionWithFollowUp.m_pfnCode = &NotePositionWalk;
        // Running and walking to a position share one noting function, so the trace does not tell
        // which of the two was used.
        Bf().m_RunToPositionWithFollowUp.m_pfnCode = &NotePositionWalk;
    }
    void TearDown() override
    {
        // Restored before the base TearDown, in the reverse order of SetUp.
        KvLib::TestGuardPostState()->m_pRun = m_pPostRun;
        Bf().m_WalkToWaypoint.m_pfnCode = m_pfnWaypoint;
        Bf().m_WalkToPositionWithFollowUp.m_pfnCode = m_pfnWalkPos;
        Bf().m_RunToPositionWithFollowUp.m_pfnCode = m_pfnRunPos;
        HumanBench::TearDown();
    }
    // A guard whose post state runs the driver.
    ZScriptC* NewDrivenGuard()
    {
        // The driver is put in the post state before the guard is created, so the guard finds it
        // there from its start.
        KvLib::TestGuardPostState()->m_pRun = KvLib::BasefuncDriverRun();
        return NewHuman("Guard", "kvlib_testguard");
    }
    // Starts the call through the driver and then updates the script until the driver reports it
    // done. The limit of 50 updates turns a call that never finishes into a failure instead of a
    // hang. The assertion leaves only this helper, so the calling test still runs its own checks
    // afterwards.
    template <class L>
    void DriveToEnd(ZScriptC* s, _FUNCTIONCONTROLLER* call, const L& record)
    {
        Drive(s, call, record);
        for (int n = 0; n < 50 && !kvntest::g_BfDriver.m_bDone; ++n)
            s->SchedUpdate();
        ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
    }
    // Copies the recorded slot numbers out of the shared guard record. They pile up across calls
    // until m_iCalls is set back to zero.
    static std::vector<uint32_t> Calls()
    {
        const auto& g = KvLib::g_TestGuard;
        return std::vector<uint32_t>(g.m_alCalls, g.m_alCalls + g.m_iCalls);
    }

    _FUNCTIONCONTROLLER* m_pPostRun = nullptr;
    ScriptFunction m_pfnWaypoint = nullptr, m_pfnWalkPos = nullptr, m_pfnRunPos = nullptr;
};

TEST_F(HumanPatrol, TwentyPeopleResolveTheClassAnimationsOnceAndRetryAMissingPath)
{
    constexpr int kRootEnterLookups = 9;  // the pick-up and drop animations of every start
    m_Missing = {"/Turn/Left_45"};
    m_iMissAnswer = -1;  // as the engine answers a path the set lacks
    NewHuman("P0");
    EXPECT_EQ(Lookups(), kHmRegisteredAnims + kRootEnterLookups);
    // Two statics share this path, the plain one and its _2 twin, and each is resolved by its own
    // lookup; hence two lookups here and equal ids below.
    EXPECT_EQ(m_Lookups["/Movement/Ambient/Stand_Scared"], 2);
    EXPECT_EQ(m_Lookups["/AI/Deny_Access_01"], 2);
    EXPECT_EQ(m_Lookups["/Die/Near_Death_Fall_01"], 2);
    const SHumanStatics& st = Hm().m_Statics;
    EXPECT_EQ(st.savedAnim_Movement_Ambient_Stand_Scared, static_cast<int16_t>(AnimId("/Movement/Ambient/Stand_Scared")));
    EXPECT_EQ(st.savedAnim_Movement_Ambient_Stand_Scared_2, st.savedAnim_Movement_Ambient_Stand_Scared);
    EXPECT_EQ(st.savedAnim_AI_Deny_Access_01_2, st.savedAnim_AI_Deny_Access_01);
    EXPECT_EQ(st.savedAnim_Die_Near_Death_Fall_01_2, st.savedAnim_Die_Near_Death_Fall_01);
    EXPECT_EQ(Bf().m_Statics.m_nAnimStandRelaxed, static_cast<int16_t>(AnimId("/Movement/Ambient/Stand_Relaxed")));
    EXPECT_EQ(Bf().m_Statics.m_nAnimFacialPain, static_cast<int16_t>(AnimId("/Expressions/Facial/Pain")));
    // The lookup answered -1, yet the static reads 0. Zero marks an entry as unresolved, which is
    // why the next person asks for it again.
    EXPECT_EQ(st.savedAnim_Turn_Left_45, 0);
    EXPECT_EQ(st.savedAnim_Hit_UB_Hit_Torso, static_cast<int16_t>(AnimId("/Hit/UB_Hit_Torso")));
    // Every static but the missing one holds its path's id.
    int filled = 0;
    // Reads the statics as a plain int16_t array, so the animation ids must stay the first
    // kHmAnimStatics members, with nothing of another type between them.
    for (int i = 0; i < kHmAnimStatics; ++i)
        filled += reinterpret_cast<const int16_t*>(&st)[i] != 0 ? 1 : 0;
    EXPECT_EQ(filled, kHmAnimStatics - 1);

    // The next one looks up the missing path again, and nothing else of the table.
    m_Missing.clear();
    m_Lookups.clear();
    NewHuman("P1");
    EXPECT_EQ(Lookups(), 1 + kRootEnterLookups);
    EXPECT_EQ(m_Lookups["/Turn/Left_45"], 1);
    EXPECT_EQ(st.savedAnim_Turn_Left_45, static_cast<int16_t>(AnimId("/Turn/Left_45")));
    m_Lookups.clear();
    for (int i = 2; i < 20; ++i)
        NewHuman(("P" + std::to_string(i)).c_str());
    // With the table complete, the remaining 18 people cost only their own nine lookups each, 162
    // in all.
    EXPECT_EQ(Lookups(), 18 * kRootEnterLookups);
}

TEST_F(HumanPatrol, APatrolWalksOnWhileThePlayerKeepsUpAndBackWhileHeIsFarAndUnseen)
{
    // A list index becomes the reference 100 + index, so the four waypoints are 100 to 103 and a
    // walk to 101 means index 1.
    m_pWorld->Function("Zlist__Getref", [](ScriptCall* c) { c->m_lWordResult = 100 + c->m_aWords[1]; });
    m_pWorld->Word("Zlist__Getcount", 4);
    struct SCase {
        const char* m_pWhat;
        std::vector<float> m_afDistances;  // the player's distance, each time it is measured
        std::vector<uint32_t> m_alVisible;  // IsTeskerVisible's answers
        std::vector<std::string> m_Walks;
        std::vector<uint32_t> m_alSlots;
        uint32_t m_lResult;
    };
    // Tracing the last case: after 101 the player is near (100), after 102 he is far (900). Slot
    // 139 is called, he is unseen and the second reading is still 900, so slot 140 follows and the
    // route steps back to 101. Three near readings then carry it through 102 and 103, and slot 138
    // ends it with result 1. In the second case stepping back reaches 100, the start of the list,
    // and the result is 0.
    const std::vector<SCase> cases = {
        {"near all along", {100, 100, 100}, {}, {"wp 101", "wp 102", "wp 103"}, {138}, 1},
        {"far and unseen", {900, 900, 900, 900}, {0, 0}, {"wp 101", "wp 100"}, {139, 140, 139, 140}, 0},
        {"far but seen", {900, 900, 900}, {1, 1, 1}, {"wp 101", "wp 102", "wp 103"}, {139, 139, 139, 138}, 1},
        {"far, unseen, then near again", {900, 100, 100, 100}, {0}, {"wp 101", "wp 102", "wp 103"}, {139, 138}, 1},
        {"falls behind, then catches up",
         {100, 900, 900, 100, 100, 100},
         {0},
         {"wp 101", "wp 102", "wp 101", "wp 102", "wp 103"},
         {139, 140, 138},
         1},
    };
    for (const SCase& c : cases) {
        ZScriptC* s = NewDrivenGuard();
        g_aWalks.clear();
        KvLib::g_TestGuard.m_iCalls = 0;
        KvLib::g_TestGuard.m_iVisibleAt = 0;
        // Fills all 16 answers, so nothing from the previous case remains; those a case doesn't
        // give mean unseen.
        for (size_t i = 0; i < 16; ++i)
            KvLib::g_TestGuard.m_alVisible[i] = i < c.m_alVisible.size() ? c.m_alVisible[i] : 0;
        // The queue is shared between the stub, which takes readings from it, and the check after
        // the run that it is empty. Shared ownership also keeps it alive for as long as the stub
        // stays registered.
        auto distances = std::make_shared<std::deque<float>>(c.m_afDistances.begin(), c.m_afDistances.end());
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [distances](ScriptCall* call) {
            call->m_fFloatResult = distances->empty() ? 100.0f : distances->front();
            if (!distances->empty())
                distances->pop_front();
        });
        // The limit of 500 lies between the two distances used in the table, 100 for near and 900
        // for far.
        DriveToEnd(s, &Hm().m_WalkPatrolRoute, SHmPatrolArgs{500.0f, 77, 9, 0, 0});
        EXPECT_EQ(g_aWalks, c.m_Walks) << c.m_pWhat;
        EXPECT_EQ(Calls(), c.m_alSlots) << c.m_pWhat;
        EXPECT_EQ(Result<SHmPatrolArgs>().m_lResult, c.m_lResult) << c.m_pWhat;
        // A reading left over means the route measured the distance fewer times than the case lays
        // down.
        EXPECT_TRUE(distances->empty()) << c.m_pWhat;
    }
}

TEST_F(HumanPatrol, SearchPositionsGoRoundTheCentreAndStandTenseAtEach)
{
    std::vector<std::string> asked;
    m_pWorld->Function("Pathfinder__Getsearchposaroundpos", [&](ScriptCall* c) {
        auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
        const auto* centre = reinterpret_cast<const float*>(c->m_aWords[1]);
        asked.push_back(std::to_string(static_cast<int>(centre[0])) + " r" +
                        std::to_string(static_cast<int>(c->m_afFloats[0])) + " n" + std::to_string(c->m_aWords[2]) +
                        " i" + std::to_string(c->m_aWords[3]));
        // Each index gets its own x, 10 for index 0 and 30 for index 2, so the noted walks show
        // the order of the positions.
        out[0] = 10.0f * static_cast<float>(c->m_aWords[3] + 1), out[1] = 0.0f, out[2] = 0.0f;
        c->m_lWordResult = c->m_aWords[0];
    });
    ZScriptC* s = NewDrivenGuard();
    // With a count of zero the search finishes without asking for a position, walking or calling a
    // slot.
    DriveToEnd(s, &Hm().m_FindSearchPosition, SHmSearchArgs{1, 0, 300.0f, {5.0f, 0.0f, 0.0f}, 0, {}});
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(g_aWalks.empty());
    EXPECT_TRUE(Calls().empty());
    DriveToEnd(s, &Hm().m_FindSearchPosition, SHmSearchArgs{0, 3, 300.0f, {5.0f, 0.0f, 0.0f}, 0, {}});
    EXPECT_EQ(asked, (std::vector<std::string>{"5 r300 n3 i0", "5 r300 n3 i1", "5 r300 n3 i2"}));
    EXPECT_EQ(g_aWalks, (std::vector<std::string>{"pos 10", "pos 20", "pos 30"}));
    // Slot 123 is called once for each of the three positions.
    EXPECT_EQ(Calls(), (std::vector<uint32_t>{123, 123, 123}));
}

TEST_F(HumanPatrol, FindingASeatSetsTheBarFlagEvenWithoutASeat)
{
    ZScriptC* s = NewHuman();
    struct SCase {
        uint32_t m_lFound, m_lBar;
        uint32_t m_lResult;
        bool m_bBar;
    };
    // The two answers are independent: found 0 with bar 1 still sets the flag, while bar 2 leaves
    // it clear, so a nonzero bar answer is not enough. A found value of 3 comes back as 1.
    for (const SCase c : {SCase{1, 1, 1, true}, SCase{1, 0, 1, false}, SCase{0, 1, 0, true}, SCase{0, 2, 0, false},
                          SCase{3, 0, 1, false}}) {
        m_pWorld->Function("Ztk3Actor__Findsitdowngeom", [c](ScriptCall* call) {
            // The engine call answers through pointers: the position through its second word and
            // the bar answer through its fourth.
            reinterpret_cast<float*>(call->m_aWords[1])[0] = 4.0f;
            *reinterpret_cast<uint32_t*>(call->m_aWords[3]) = c.m_lBar;
            call->m_lWordResult = c.m_lFound;
        });
        // Starts the flag at the opposite of what is expected, so a call that left it alone would
        // fail whether it should be set or cleared.
        Flags(s) = c.m_bBar ? 0 : kHmBarSeat;
        SHmSitFindArgs a{2, 7, 9, 0};
        BfCallNow(Root(s), Hm().m_apFunctions[HmFindSitDownPosition::kIndex], a);
        EXPECT_EQ(a.m_lResult, c.m_lResult) << c.m_lFound << " " << c.m_lBar;
        EXPECT_EQ((Flags(s) & kHmBarSeat) != 0, c.m_bBar) << c.m_lFound << " " << c.m_lBar;
        EXPECT_EQ(HVars(s)->m_afRestSpotPosition[0], 4.0f);
    }
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Findsitdowngeom").size(), 5u);
    // The first two fields of the record, 2 and 7, reach the engine call as its last arguments.
    EXPECT_NE(m_pWorld->Lines("Ztk3Actor__Findsitdowngeom")[0].find(", 2, 7)"), std::string::npos);
}

TEST_F(HumanPatrol, TheWaitingIdlePlaysAtMostOneGestureAndRadioChatterOncePerInterval)
{
    ZScriptC* s = NewHuman("Walker");
    const SHumanStatics& st = Hm().m_Statics;
    // Answers for the engine's random call, used front to back. Once empty it gives 0.5, which
    // lies beyond the gesture bands.
    std::deque<float> draws;
    m_pWorld->Function("Engine__Random", [&](ScriptCall* c) {
        c->m_fFloatResult = draws.empty() ? 0.5f : draws.front();
        if (!draws.empty())
            draws.pop_front();
    });
    m_pWorld->Word("Ztk3Actor__Isholdingitem", 0);
    m_pWorld->Word("Ztk3Actor__Hasrunningubanim", 0);
    m_pWorld->Word("Ztk3Actor__Playscriptubanim", 5);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 500.0f);
    m_pWorld->Word("Ztk3Actor__Playactorspeech", 0);
    // Clears the trace first, so the returned gesture lines, and any speech or random lines read
    // afterwards, belong to this one idle.
    auto idle = [&](ZScriptC* who) {
        m_pWorld->m_Trace.clear();
        KvNoLocals none;
        BfCallNow(Root(who), Hm().m_apFunctions[HmPlayWaitingIdle::kIndex], none);
        return m_pWorld->Lines("Ztk3Actor__Playscriptubanim");
    };
    auto gesture = [&](int16_t anim) {
        return std::vector<std::string>{"Ztk3Actor__Playscriptubanim(" + G(s) + ", " + std::to_string(anim) + ", 0) -> 5"};
    };
    // The gesture by the draw, with the hands free, on camera, the last upper-body animation over.
    struct SCase {
        float m_fDraw;
        int16_t m_nAnim;  // 0: none
    };
    // Draws on both sides of each limit: below 0.004 looks left and right, below 0.008 is the head
    // look, below 0.009 the watch, below 0.01 the cough, and from 0.01 on there is nothing.
    const SCase cases[] = {{0.0f, st.savedAnim_UpperBody_LookLeftRight}, {0.0039f, st.savedAnim_UpperBody_LookLeftRight},
                           {0.004f, st.savedAnim_UpperBody_HeadLook},    {0.0079f, st.savedAnim_UpperBody_HeadLook},
                           {0.008f, st.savedAnim_UpperBody_LookWatch},   {0.0089f, st.savedAnim_UpperBody_LookWatch},
                           {0.009f, st.savedAnim_UpperBody_Cough},       {0.0099f, st.savedAnim_UpperBody_Cough},
                           {0.01f, 0},                                   {0.5f, 0}};
    for (const SCase& c : cases) {
        // Both conditions are set again for each draw, so no case depends on what the previous
        // idle left in the flags.
        PcVars(Root(s))->m_lPerceptionFlags |= kPcInEventCamera;
        BfVars(Root(s))->m_lBaseFlags |= kBfUbAnimEnded;
        draws = {c.m_fDraw};
        EXPECT_EQ(idle(s), c.m_nAnim ? gesture(c.m_nAnim) : std::vector<std::string>{}) << c.m_fDraw;
    }
    // Holding an item, off camera, an upper-body animation not over or still running: none.
    for (int stop = 0; stop < 4; ++stop) {
        PcVars(Root(s))->m_lPerceptionFlags |= kPcInEventCamera;
        BfVars(Root(s))->m_lBaseFlags |= kBfUbAnimEnded;
        m_pWorld->Word("Ztk3Actor__Isholdingitem", stop == 0);
        m_pWorld->Word("Ztk3Actor__Hasrunningubanim", stop == 3);
        if (stop == 1)
            PcVars(Root(s))->m_lPerceptionFlags &= ~kPcInEventCamera;
        if (stop == 2)
            BfVars(Root(s))->m_lBaseFlags &= ~kBfUbAnimEnded;
        // This draw falls in the first gesture band, so only the blocking condition can keep the
        // gesture from playing.
        draws = {0.001f};
        EXPECT_TRUE(idle(s).empty()) << stop;
        // Shows the order of the checks: holding an item, being off camera and an animation not
        // yet over stop the idle before it draws, whereas a running animation is asked about only
        // after the draw.
        EXPECT_EQ(m_pWorld->Lines("Engine__Random").size(), stop == 3 ? 1u : 0u) << stop;
    }
    m_pWorld->Word("Ztk3Actor__Isholdingitem", 0);
    m_pWorld->Word("Ztk3Actor__Hasrunningubanim", 0);

    // Radio chatter: professionals near the player, one per interval across the level.
    ZScriptC* other = NewHuman("Other");
    for (ZScriptC* p : {s, other}) {
        // Plain assignment also drops the camera flag, so no gesture takes a draw and the queued
        // one goes to the chatter.
        PcVars(Root(p))->m_lPerceptionFlags = kPcArmed;
        BfVars(Root(p))->m_lBaseFlags &= ~kBfUbAnimEnded;
    }
    m_fNow = 10.0f;
    draws = {0.3f};
    idle(s);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech"),
              (std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(s) + ", 71, 0)"}));
    // The 0.3 drawn at time 10 puts the next chatter three seconds later, at 13.
    EXPECT_FLOAT_EQ(Hm().m_Statics.savedNextRadioChatterTime, 13.0f);
    // The next time is shared by everyone, so the other person stays silent at time 10 although he
    // has not spoken yet.
    idle(other);
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Playactorspeech").empty());
    m_fNow = 13.5f;
    // Time 13.5 is past 13, so distance alone decides here: 600 is already too far, while 599
    // below is near enough.
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 600.0f);
    idle(other);
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Playactorspeech").empty());
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 599.0f);
    draws = {0.0f};
    idle(other);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech").size(), 1u);
    // A draw of 0 adds no wait, so the next time equals the current one.
    EXPECT_FLOAT_EQ(Hm().m_Statics.savedNextRadioChatterTime, 13.5f);
    // Not a professional: no chatter however long it was.
    PcVars(Root(s))->m_lPerceptionFlags = 0;
    // Time and distance both allow chatter now, which leaves the cleared perception flags as the
    // reason for the silence.
    m_fNow = 100.0f;
    idle(s);
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Playactorspeech").empty());
}

}  // namespace
