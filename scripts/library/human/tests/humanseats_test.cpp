// Taking a seat and standing up as traces (the mirrored seat, the fast get-up while still sitting
// down, the seat taken in place, the state asked for after standing), the stands by tension and
// duration, and the relaxed stand's radio chatter and upper-body idles over 10,000 passes.
#include "scripts/library/human/tests/humanbehavetestsupport.h"
#include "engine/scene/scheduledevent.h"

#include <algorithm>

namespace {

using kvntest::BehaveBench;

KVN_BEHAVE_NOTE(WalkToPosition, 0)
KVN_BEHAVE_NOTE(Dispatch, 0)
KVN_BEHAVE_NOTE(UbAnim, 1)
KVN_BEHAVE_NOTE(StopUb, 0)

class HumanSeats : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        NoteAnimations();
        // From here on the walk, the perception dispatch and the upper-body idles only leave a row
        // in the trace, so a test sees that they were called and in which order, not what they
        // would have done.
        Replace(&Bf().m_WalkToPositionWithFollowUp, &BehaveNote_WalkToPosition);
        // Slot 3 of the guard's table is where the human code goes to become idle. The replacement
        // leaves an EnterIdle row and brings the guard back to its post, which is what lets
        // RunUntilPost stop early.
        Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
        Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &BehaveNote_Dispatch);
        Replace(Bf().m_apFunctions[BfPlayScriptUbAnimation::kIndex], &BehaveNote_UbAnim);
        Replace(Bf().m_apFunctions[BfStopScriptUbAnimation::kIndex], &BehaveNote_StopUb);
    }
    // Frames until the guard is back at its post; a chair move reports its end at the third.
    void RunUntilPost(ZScriptC* s, int frames = 20)
    {
        s->SchedUpdate();
        // The loop gives up quietly after the given number of frames, so a stand-up that hangs
        // shows only in the caller's own checks, such as a missing EnterIdle row at the end of the
        // trace.
        for (int n = 0; n < frames && Root(s)->m_pCurrent != KvLib::TestGuardPostState(); ++n) {
            // The bit has to be set before the pass that is to see it. One pass runs ahead of the
            // loop and three inside it, so the fifth pass is the first to find the chair move
            // finished.
            if (n == 3)
                Flags(s) |= kHmActionAnimFinished;
            s->SchedUpdate();
        }
    }
    // Keeps the rows of the listed calls in the order they were made and drops the others. A name
    // added here can show up in the expected lists of all the tests that compare the whole trace.
    std::vector<std::string> SeatTrace() const
    {
        return Rows({"anim", "interpolated", "Ztk3Actor__Movechair", "Ztk3Actor__Situp", "Ztk3Actor__Sitdown",
                     "Ztk3Actor__Sitdowninstant", "Ztk3Actor__Setbodyposition", "Ztk3Actor__Setbodypositionnormal",
                     "Ztk3Actor__Setbodypositionunknown", "WalkToPosition", "Dispatch", "EnterIdle",
                     "Zactor__Setshootintoground"});
    }
};

TEST_F(HumanSeats, StandingUpFromAMirroredSeatWithTheChairOutAndWhileStillSittingDown)
{
    ZScriptC* s = NewHuman("Guard", "kvlib_testguard");
    const std::string g = G(s);
    const std::string getUp = Id("/Sit/GetUpFront");
    const std::string fast = Id("/Sit/GetUpFrontFast");
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lBits;
        uint32_t m_lLevel;
        std::vector<std::string> m_Middle;
    };
    // m_Middle holds only what differs between the cases; the rows around it are added in the
    // loop. A pulled-in chair is pushed back before the ordinary get-up, and kHmPullChair alone
    // moves nothing. Level 4 picks the fast get-up at x1, and a seat only half taken plays it at
    // x2. Mode 32769 is the plain 1 with bit 15 added for a mirrored seat.
    const std::vector<SCase> cases = {
        {"mirrored, chair out",
         kHmSitMirrored | kHmChairPulledIn | kHmPullChair,
         0,
         {"Ztk3Actor__Movechair(" + g + ", " + Id("/Sit/SitPushChair") + ", 1)", "anim " + getUp + " 32769"}},
        {"plain, threatened", kHmPullChair, 4, {"interpolated " + fast + " 1 x1"}},
        {"still sitting down", kHmGetUpFast | kHmSitMirrored | kHmChairPulledIn, 4, {"interpolated " + fast + " 32769 x2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        // One guard goes through all the cases, so the four seat bits are cleared before the
        // case's own are set; otherwise a chair left pulled in by one case would change the rows
        // of the next.
        Flags(s) = (Flags(s) & ~(kHmSitMirrored | kHmChairPulledIn | kHmPullChair | kHmGetUpFast)) | c.m_lBits;
        PcVars(Root(s))->m_StoredPerception.m_lLevel = c.m_lLevel;
        HVars(s)->m_nStandUpLeadInAnim = 0;
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_StandUpState));
        RunUntilPost(s);
        std::vector<std::string> want = {"Ztk3Actor__Setbodypositionunknown(" + g + ")"};
        want.insert(want.end(), c.m_Middle.begin(), c.m_Middle.end());
        want.push_back("Zactor__Setshootintoground(" + g + ", 1)");
        want.push_back("Ztk3Actor__Setbodypositionnormal(" + g + ")");
        // The chair still out (the fast get-up pushes none) keeps the character off Situp.
        if (!(c.m_lBits & kHmGetUpFast))
            want.push_back("Ztk3Actor__Situp(" + g + ")");
        // With no state asked for after standing, the stand-up ends by dispatching the perception
        // and only then going idle. The next test sets such a state and gets neither row.
        want.push_back("Dispatch");
        want.push_back("EnterIdle");
        EXPECT_EQ(SeatTrace(), want);
        EXPECT_FALSE(Flags(s) & kHmSitMirrored);
        // The remembered get-up is the ordinary one in all three cases, also in the two that
        // played the fast one.
        EXPECT_EQ(HVars(s)->m_nGetUpAnim, static_cast<int16_t>(AnimId("/Sit/GetUpFront")));
        EXPECT_EQ(HVars(s)->m_pStateAfterStandUp, nullptr);
    }
}

TEST_F(HumanSeats, StandingUpEndsInTheStateAskedForAfterTheLeadIn)
{
    ZScriptC* s = NewHuman("Guard", "kvlib_testguard");
    HVars(s)->m_nStandUpLeadInAnim = 321;
    // The post is asked for directly, so the guard gets there without EnterIdle. That is why the
    // trace must end with Situp, although the guard stands in the same state as after the test
    // above.
    HVars(s)->m_pStateAfterStandUp = KvLib::TestGuardPostState();
    Flags(s) &= ~(kHmChairPulledIn | kHmGetUpFast | kHmSitMirrored);
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_StandUpState));
    RunUntilPost(s);
    const std::vector<std::string> t = SeatTrace();
    // Guards the indexing below: t[0] is the body position row, so the lead-in has to be t[1],
    // ahead of the get-up itself.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[1], "anim 321 1");
    EXPECT_EQ(t.back(), "Ztk3Actor__Situp(" + G(s) + ")");
    EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
    EXPECT_EQ(HVars(s)->m_pStateAfterStandUp, nullptr);  // the destroy forgets it
    // The lead-in is used up by one stand-up; left at 321 it would play again at the next.
    EXPECT_EQ(HVars(s)->m_nStandUpLeadInAnim, 0);
}

// An order that comes while the character is still sitting down: the state asked for waits until
// the fast get-up (at double speed, mirrored for a seat taken from the right) has brought the
// character up; the seated idle and a death pass at once.
TEST_F(HumanSeats, AnOrderWhileSittingDownWaitsForTheFastGetUp)
{
    // A handle other than zero makes the sit-down something to wait for. Nothing in this test
    // reports its end, so the guard stays half seated until the order comes.
    m_pWorld->Word("Ztk3Actor__Sitdown", 61);
    const std::string fast = Id("/Sit/GetUpFrontFast");
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lMirror;
        EHumanState m_eTo;  // kHmStates: the guard's post
        bool m_bDead;
        bool m_bGetsUp;
    };
    const SCase cases[] = {
        {"walk home", 0, kHm_WalkToSuitcasePlaceState, false, true},
        {"to the post, seated from the right", kHmSitMirrored, kHmStates, false, true},
        {"the seated idle", 0, kHm_SittingIdleState, false, false},
        {"killed", 0, kHmStates, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        // A new guard for each case, as the earlier ones end in different states, one of them
        // dead. The expected rows carry the guard's own handle for the same reason.
        ZScriptC* s = NewHuman(c.m_pWhat, "kvlib_testguard");
        const std::string g = G(s);
        // Side 3 takes the seat in place, so no walk or turn comes before the sit-down.
        HVars(s)->m_cSitSide = 3;
        HVars(s)->m_nStandUpTime = -1;  // no stand-up by the clock
        Flags(s) = (Flags(s) & ~(kHmSitMirrored | kHmSitDirect | kHmPullChair | kHmChairPulledIn)) | c.m_lMirror;
        ChangeTo(s, St(kHm_SitDownState), 3);
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_SitDownState));
        // The bit is set while the seat is being taken and cleared once the character sits.
        // Without it the case would test an ordinary stand-up.
        ASSERT_TRUE(Flags(s) & kHmGetUpFast) << "still taking the seat";
        // Death is looked at first, so m_eTo has no say in the killed case; its kHmStates would
        // otherwise mean the post.
        _STATECONTROLLER* to = c.m_bDead ? HmPlace(Root(s), kBfPlaceDead)
                                         : (c.m_eTo == kHmStates ? KvLib::TestGuardPostState() : St(c.m_eTo));
        m_pWorld->m_Trace.clear();
        ChangeTo(s, to, 8);
        EXPECT_EQ(Root(s)->m_pCurrent, to);
        std::vector<std::string> want;
        if (c.m_bGetsUp) {
            want = {"Ztk3Actor__Setbodypositionunknown(" + g + ")", "Ztk3Actor__Setbodypositionunknown(" + g + ")",
                    "interpolated " + fast + (c.m_lMirror ? " 32769" : " 1") + " x2",
                    "Zactor__Setshootintoground(" + g + ", 1)", "Ztk3Actor__Setbodypositionnormal(" + g + ")",
                    "Ztk3Actor__Situp(" + g + ")"};
        }
        const std::vector<std::string> t = SeatTrace();
        // Only the start of the trace is compared, because the new state may add rows of its own.
        // The min keeps a short trace from being read past its end; it then fails as unequal. For
        // the cases without a get-up want is empty and this holds by itself, so the check below
        // does the work.
        EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + std::min(t.size(), want.size())), want);
        if (!c.m_bGetsUp)
            EXPECT_TRUE(Rows({"interpolated", "Ztk3Actor__Setbodypositionunknown", "Ztk3Actor__Situp"}).empty())
                << "no get-up";
        // Rows matches whole call names: the get-up cases do have Setbodypositionunknown and
        // Setbodypositionnormal rows. Setbodyposition itself would come only after a finished
        // sit-down.
        EXPECT_TRUE(Rows({"Dispatch", "EnterIdle", "Ztk3Actor__Setbodyposition"}).empty()) << "no handler, no idle";
        EXPECT_EQ(HVars(s)->m_pStateAfterStandUp, nullptr);
        if (c.m_bGetsUp)
            EXPECT_FALSE(Flags(s) & kHmSitMirrored);
    }
}

TEST_F(HumanSeats, TakingASeatWalksTurnsSitsPullsTheChairAndPlaysTheFollowUp)
{
    ZScriptC* s = NewDrivenGuard();
    const std::string g = G(s);
    // The angle is 90 degrees in all three cases, yet only the guard that walks to its seat turns;
    // the other two sit as they are.
    m_pWorld->Float("Zgeom__Getangletodir", 90.0f);
    m_pWorld->Word("Ztk3Actor__Sitdown", 61);
    m_pWorld->Word("Ztk3Actor__Sitdowninstant", 62);
    struct SCase {
        const char* m_pWhat;
        int8_t m_cSide;
        uint32_t m_lBits;
        std::vector<std::string> m_Want;
    };
    const std::string down = Id("/Sit/SitDownFront");
    // The last argument of Sitdown is 1 for the mirrored seat and 0 otherwise. The 4 and the 77
    // come from the body position and the follow-up animation set in the loop, and the follow-up
    // plays last, after any chair move.
    const std::vector<SCase> cases = {
        {"from the right with a chair",
         2,
         kHmSitMirrored | kHmPullChair | kHmGetUpFast,
         {"WalkToPosition", "interpolated " + Id("/Turn/Left_90") + " 32769 x1",
          "Ztk3Actor__Sitdown(" + g + ", " + down + ", 1) -> 61", "Ztk3Actor__Setbodyposition(" + g + ", 4)",
          "Ztk3Actor__Movechair(" + g + ", " + Id("/Sit/SitPullChair") + ", 0)", "anim 77 1"}},
        {"in place", 3, 0, {"Ztk3Actor__Sitdown(" + g + ", " + down + ", 0) -> 61", "Ztk3Actor__Setbodyposition(" + g + ", 4)", "anim 77 1"}},
        {"instantly", 0, kHmSitDirect, {"Ztk3Actor__Sitdowninstant(" + g + ", " + down + ", 0) -> 62", "Ztk3Actor__Setbodyposition(" + g + ", 4)", "anim 77 1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        HVars(s)->m_cSitSide = c.m_cSide;
        HVars(s)->m_nBodyPositionBeforeSitting = 4;
        HVars(s)->m_nSitDownFollowUpAnim = 77;
        // Zeroed so that the check at the end proves this run chose the animation, not an earlier
        // case.
        HVars(s)->m_nSitDownAnim = 0;
        Flags(s) = (Flags(s) & ~(kHmSitMirrored | kHmPullChair | kHmGetUpFast | kHmSitDirect | kHmChairPulledIn)) | c.m_lBits;
        m_pWorld->m_Trace.clear();
        Drive(s, &Hm().m_MoveToSitPositionAndSit, KvNoLocals{});
        for (int n = 0; n < 3; ++n)
            s->SchedUpdate();
        EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << "waits for the sit-down";
        // Stands for the body reporting the end of the sit-down. The function goes on only after
        // this, to the chair if there is one, else straight to the follow-up.
        BVars(s)->m_lBaseFlags |= kBfWaitedAnimEnded;
        s->SchedUpdate();
        if (c.m_lBits & kHmPullChair) {
            for (int n = 0; n < 3; ++n)
                s->SchedUpdate();
            EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << "waits for the chair";
            // The bit is already set while the chair is still moving, so it does not mean that the
            // move has ended; kHmActionAnimFinished tells that.
            EXPECT_TRUE(Flags(s) & kHmChairPulledIn);
            Flags(s) |= kHmActionAnimFinished;
        }
        for (int n = 0; n < 5 && !kvntest::g_BfDriver.m_bDone; ++n)
            s->SchedUpdate();
        ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
        EXPECT_EQ(SeatTrace(), c.m_Want);
        EXPECT_FALSE(Flags(s) & kHmGetUpFast);
        EXPECT_EQ(HVars(s)->m_nSitDownAnim, static_cast<int16_t>(AnimId("/Sit/SitDownFront")));
    }
}

TEST_F(HumanSeats, TheStandFollowsTheTensionBandsAndTheDuration)
{
    ZScriptC* s = NewDrivenGuard();
    PcVars(Root(s))->m_lPerceptionFlags &= ~kPcArmed;
    m_pWorld->Float("Engine__Random", 0.1f);
    struct SCase {
        float m_fTension;
        std::string m_Want;  // the stand played, or the slot
    };
    // Each band includes its lower bound: 19.9 is still relaxed, 20.0 already goes to the guard's
    // slot 123, 40.0 is alert and 60.0 scared, with nothing above that. In the second band the
    // guard class is asked and the human class plays no stand itself.
    const std::vector<SCase> cases = {
        {0.0f, "anim " + Id("/Movement/Ambient/Stand_Relaxed") + " 1"},
        {19.9f, "anim " + Id("/Movement/Ambient/Stand_Relaxed") + " 1"},
        {20.0f, "slot 123"},
        {39.9f, "slot 123"},
        {40.0f, "anim " + Id("/Movement/Ambient/Stand_Alert") + " 1"},
        {59.9f, "anim " + Id("/Movement/Ambient/Stand_Alert") + " 1"},
        {60.0f, "anim " + Id("/Movement/Ambient/Stand_Scared") + " 1"},
        {95.0f, "anim " + Id("/Movement/Ambient/Stand_Scared") + " 1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fTension);
        m_pWorld->Float("Ztk3Actor__Gettension", c.m_fTension);
        m_pWorld->m_Trace.clear();
        KvLib::g_TestGuard.m_iCalls = 0;
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_PlayStandAnimationByTension, SHmDurationArgs{0, 0, 0}));
        std::vector<std::string> got = Rows({"anim"});
        for (uint32_t slot : GuardSlots())
            got.push_back("slot " + std::to_string(slot));
        EXPECT_EQ(got, (std::vector<std::string>{c.m_Want}));
    }
    // Five seconds: a stand per round until the end time has passed; no end time: one.
    m_pWorld->Float("Ztk3Actor__Gettension", 45.0f);
    // Tension 45 lies in a band that leaves an anim row, so rounds can be counted. The first
    // reading, 10, puts the end at 15, and readings one second apart leave room for five stands. A
    // negative duration counts as none, like 0, and gives a single stand.
    for (int64_t seconds : {0, 5, -3}) {
        SCOPED_TRACE(seconds);
        m_pWorld->Floats("Engine__Gettime", {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f});
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_PlayStandAnimationByTension, SHmDurationArgs{seconds, 0, 0}));
        EXPECT_EQ(Rows({"anim"}).size(), seconds == 5 ? 5u : 1u);
    }
}

// Stands in for the animation wait and sets the look-at bit while the stand plays.
float SeatsLookAtDuringStand(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
    KVN_RETURN();
    KVN_END();
}

// The scared stand puts the look-at bit back to what it was before, whatever the stand did to it.
TEST_F(HumanSeats, TheScaredStandPutsTheLookAtBitBackAsItWas)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &SeatsLookAtDuringStand);
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
        pf = before ? pf | kPcLookAtPerceived : pf & ~kPcLookAtPerceived;
        ASSERT_TRUE(DriveToEnd(s, Slot(HmPlayScaredStandAnimation::kIndex), SHmAnyArgs{}));
        EXPECT_EQ((PcVars(Root(s))->m_lPerceptionFlags & kPcLookAtPerceived) != 0, before);
    }
}

TEST_F(HumanSeats, RadioChatterAndUpperBodyIdlesOverTenThousandPasses)
{
    // Two armed people take turns: the chatter time is one for the whole module, so together
    // they chatter no more often than one person alone.
    ZScriptC* const people[2] = {NewDrivenGuard(), NewDrivenGuard("Guard2")};
    PcStatics().m_rTesker = 4242;
    float now = 0.0f;
    // The clock reads now by reference, so setting the variable before a pass is enough to move
    // the time on.
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = now; });
    struct SCase {
        const char* m_pWhat;
        bool m_bArmed;
        float m_fDistance;
    };
    for (const SCase& c : {SCase{"armed, near", true, 300.0f}, SCase{"armed, far", true, 600.0f},
                           SCase{"unarmed, near", false, 300.0f}}) {
        SCOPED_TRACE(c.m_pWhat);
        for (ZScriptC* s : people) {
            uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
            pf = c.m_bArmed ? (pf | kPcArmed) : (pf & ~kPcArmed);
            Flags(s) &= ~kHmWeaponPulled;
        }
        m_pWorld->Float("Scene__Getdistancebetweenobjects", c.m_fDistance);
        m_pWorld->Lcg("Engine__Random", 156);
        // The next chatter time outlives a case. The first one leaves it near 1000, and the clock
        // starts again at 0.1, so without the reset a later case could stay silent for the wrong
        // reason.
        Hm().m_Statics.savedNextRadioChatterTime = 0.0f;
        m_pWorld->m_Trace.clear();
        std::vector<float> chatter;
        size_t ub = 0, stops = 0, stands = 0;
        float lastNext = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            now = 0.1f * static_cast<float>(i + 1);
            const size_t before = m_pWorld->m_Trace.size();
            // Even passes belong to the first person and odd ones to the second, so each gets a
            // turn every 0.2 s.
            ZScriptC* const s = people[i & 1];
            SHmIdleBehaviourLocals locals{};
            BfCallNow(Root(s), &Hm().m_RunIdleBehaviour, locals);
            for (size_t k = before; k < m_pWorld->m_Trace.size(); ++k) {
                const std::string& l = m_pWorld->m_Trace[k];
                if (l.find("Ztk3Actor__Playactorspeech(" + G(s) + ", 71, 0)") == 0) {
                    EXPECT_GT(now, lastNext);
                    chatter.push_back(now);
                    // Read after the pass, when the chatter has already moved the time forward.
                    // The next chatter, from either person, has to come later than this.
                    lastNext = Hm().m_Statics.savedNextRadioChatterTime;
                }
                ub += l.rfind("UbAnim", 0) == 0 ? 1 : 0;
                stops += l == "StopUb" ? 1 : 0;
                stands += l.rfind("anim ", 0) == 0 ? 1 : 0;
            }
            m_pWorld->m_Trace.clear();
        }
        if (!c.m_bArmed || c.m_fDistance >= 600.0f)
            EXPECT_TRUE(chatter.empty());
        if (c.m_bArmed && c.m_fDistance < 600.0f) {
            // One chatter per 0-10 s (5 s on average) over 1000 s.
            EXPECT_GT(chatter.size(), 170u);
            // 1000 s at 5 s each makes about 200, and the bounds allow 15 % either way. A chatter
            // time kept per person would give about 400 and fail here.
            EXPECT_LT(chatter.size(), 230u);
        }
        if (c.m_bArmed) {
            // R + 0.3 is 0.5 or more for 80 % of the passes, and a fifth of those start one.
            EXPECT_NEAR(ub / 10000.0, 0.16, 0.015);
            // Every upper-body idle that was started is also stopped, one for one.
            EXPECT_EQ(stops, ub);
        } else {
            EXPECT_EQ(ub, 0u);
            EXPECT_EQ(stops, 0u);
        }
        // Exactly one stand per pass in all three cases: neither chatter nor an upper-body idle
        // takes its place.
        EXPECT_EQ(stands, 10000u);
    }
}

}  // namespace

namespace {

// The walk home with its target, and a stand that lasts one frame.
float SeatsNote_WalkHome(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionFollowArgs, 0);
    // Writes the x and z of the target, cut to whole numbers, so home at (200, 0, -40) reads
    // "WalkHome 200 -40". It returns at once and does not move the guard.
    kvntest::BehaveNoteLine("WalkHome " + std::to_string(static_cast<int>(self->m_Locals.m_afPosition[0])) + " " +
                            std::to_string(static_cast<int>(self->m_Locals.m_afPosition[2])));
    KVN_RETURN();
    KVN_END();
}
float SeatsNote_FrameStand(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    // The row has the form the other tests expect of a stand, and it is written before the sleep,
    // so it is in the trace in the same run that starts the stand.
    kvntest::BehaveNoteLine("anim " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lMode));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

TEST_F(HumanSeats, TheHomePlaceWalksBackFromBeyond50FacesTheHomeDirectionAndStandsRelaxed)
{
    ZScriptC* s = NewHuman("Guard", "kvlib_testguard");
    Replace(&Bf().m_WalkToPositionWithFollowUp, &SeatsNote_WalkHome);
    Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &SeatsNote_FrameStand);
    const std::string relaxed = "anim " + Id("/Movement/Ambient/Stand_Relaxed") + " 1";
    const std::string turn = "interpolated " + Id("/Turn/Left_90") + " 32769 x1";
    struct SCase {
        float m_fAway;   // along x from home
        float m_fAngle;  // to the home direction
        std::vector<std::string> m_Want;
    };
    // Exactly 50 away is still at home, 50.5 is not. An angle of 5 needs no turn and 90 does. When
    // both are due the walk comes first, as the direction is faced from the home place.
    const std::vector<SCase> cases = {
        {50.0f, 5.0f, {relaxed}},
        {50.5f, 5.0f, {"WalkHome 200 -40", relaxed}},
        {0.0f, 90.0f, {turn, relaxed}},
        {400.0f, 90.0f, {"WalkHome 200 -40", turn, relaxed}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fAway);
        SCOPED_TRACE(c.m_fAngle);
        // The case before leaves the guard in the state under test. Going elsewhere first makes
        // the change below a real entry, with the new home position and distance already set.
        ChangeTo(s, St(kHm_state26));
        s->SchedUpdate();
        const float home[3] = {200.0f, 0.0f, -40.0f};
        std::memcpy(HVars(s)->m_afHomePosition, home, sizeof home);
        m_pWorld->Vec3("Scene__Getobjectposition", 200.0f + c.m_fAway, 0.0f, -40.0f);
        m_pWorld->Float("Zgeom__Getangletodir", c.m_fAngle);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        s->SchedUpdate();
        EXPECT_EQ(Rows({"WalkHome", "interpolated", "anim"}), c.m_Want);
        // The noted stand gives no handle, as a stand the body refuses: the round waits for the
        // next frame instead of starting again in this run.
        EXPECT_EQ(s->m_pScheduled->m_tSleep, ZScheduledEvent::kNextFrame);
        // The state lasts: the same round again in a later frame (the first wait after the
        // change takes the change's turn too).
        m_pWorld->m_Trace.clear();
        // Stops at the first stand, so the trace holds one round and not several. The walk is
        // expected again too, because the reported position stays where the case put it.
        for (int n = 0; n < 3 && Rows({"anim"}).empty(); ++n)
            s->SchedUpdate();
        EXPECT_EQ(Rows({"WalkHome", "interpolated", "anim"}), c.m_Want);
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    }
}

}  // namespace
