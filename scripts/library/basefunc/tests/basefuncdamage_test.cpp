// Damage on the KVLIB module through the scripted world's native trace: the report's rules (head
// hits, ignored hits, anesthetic), ApplyDamage's pain, speech, near death and death, the
// countdown to dizziness and unconsciousness, poison, reviving and drowning.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"

namespace {

using kvntest::BasefuncBench;
using VS = std::vector<std::string>;

// Fixture for the damage tests. A test scripts what the natives answer, sends one report through
// Hit and compares the native trace, the root state and the character's variables with what the
// rules demand. Nothing in the trace comes from a real actor: the hit points left after a hit are
// whatever Ztk3Actor__Takedamage is told to return, so a test picks death or survival by that
// number.
class BasefuncDamage : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a half-built world.
        if (HasFatalFailure())
            return;
        // States are named by the address of their record, and the two modules hold separate
        // records, so both copies need the names.
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SBasefuncRecords& b = m.m_pLibrary->m_Basefunc;
            m_pWorld->NameState(&b.m_Unconscious.m_State, "UnconsciousState");
            m_pWorld->NameState(&b.m_WaitUntilDizzy.m_State, "WaitUntilDizzyState");
        }
        // Default answers, which a test overrides before its hit. Some come back in the
        // expectations: animation id 21, segment handle 1 (asked about again by
        // Zlink__Checkanimrunning), suit 6 and body position 2.
        m_pWorld->Word("Zlink__Getanim", 21);
        // With 0 the wait for a running animation is over at its first check, so the damage
        // perception goes out within the same Hit.
        m_pWorld->Word("Zlink__Checkanimrunning", 0);
        m_pWorld->Word("Zlink__Playanimsegment", 1);
        m_pWorld->Word("Ztk3Actor__Playactorspeech", 0);
        m_pWorld->Word("Silevelcontrol__Characterharmed", 0);
        m_pWorld->Word("Ztk3Actor__Triggerweaponpush", 0);
        m_pWorld->Word("Ztk3Actor__Die", 0);
        m_pWorld->Word("Ztk3Actor__Releasetension", 0);
        m_pWorld->Word("Ztk3Actor__Settension", 0);
        m_pWorld->Word("Silevelcontrol__Weaponused", 0);
        m_pWorld->Word("Silevelcontrol__Incclosecombatkill", 0);
        m_pWorld->Word("Silevelcontrol__Inctargetspoisoned", 0);
        m_pWorld->Word("Silevelcontrol__Inctargetssniped", 0);
        m_pWorld->Word("Silevelcontrol__Incsedates", 0);
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 6);
        m_pWorld->Word("Ztk3Actor__Setleavebloodtrail", 0);
        m_pWorld->Word("Ztk3Actor__Getbodyposition", 2);
        m_pWorld->Word("Tk3Weapon__Issniper", 0);
        m_pWorld->Word("Zactor__Setunconscious", 0);
        m_pWorld->Word("Zactor__Setawake", 0);
        m_pWorld->Word("Zactor__Setshootintoground", 0);
        // A fixed seed makes unscripted draws repeatable; the sedation test relies on this for its
        // 0.135112.
        m_pWorld->Lcg("Engine__Random", 154);
        m_pChar = NewCharacter("Guard", 1);
        m_g = G(m_pChar);
        // Creating the character may call natives too; clearing here lets a test compare the trace
        // from its own first action on.
        m_pWorld->m_Trace.clear();
    }

    // A report as the actor sends it (the engine's layout).
    SActorDamage Report(int32_t amount, int32_t zone, int32_t kind, uint32_t attacker, const char* anim = "/Hit/TorsoFront")
    {
        // Value-initialised, so fields not set below are zero. The animation name is kept as a
        // bare pointer, so the string passed in must outlive the hit; the tests pass literals.
        SActorDamage d{};
        d.m_iDamage = amount;
        d.m_iBone = zone;
        d.m_iKind = kind;
        d.m_rAttacker = attacker;
        d.m_pHitAnimName = anim;
        d.m_rWeapon = m_rWeapon;
        d.m_lHitFlags = 3;
        return d;
    }
    // The report is taken by value because its address is the message's payload: the copy lives
    // until both the command and the scheduler run are over, even when the caller passed a
    // temporary.
    void Hit(ZScriptC* s, SActorDamage d)
    {
        s->Command(kScriptMsg_actordamage, &d);
        s->SchedUpdate();  // the queued calls and the state change
    }
    // The tests take the anesthetic, poison and explosive kinds from the module's statics, so they
    // follow the module's values instead of repeating them as numbers.
    const SBasefuncStatics& St() const { return Bf().m_Statics; }

    ZScriptC* m_pChar = nullptr;
    std::string m_g;
    uint32_t m_rWeapon = 4242;
};

// Natives only (the running script's messages and states left out).
VS Calls(const VS& trace)
{
    // Native rows are told by the double underscore in their names; the rfind at position 0 is a
    // starts-with test that also lets the SetPriority lines through. Lines such as "send
    // SendScriptCommand 2335" have neither and drop out, so tests look for them with Lines
    // instead.
    VS out;
    for (const std::string& l : trace)
        if (l.find("__") != std::string::npos || l.rfind("SetPriority", 0) == 0)
            out.push_back(l);
    return out;
}

// A zone 1 hit of 5 points is raised to 1000 before it reaches the actor, while the same hit of
// the anesthetic kind is lowered to 1. The amount of 1000 is also what keeps the death speech (1,
// 5) out of the trace.
TEST_F(BasefuncDamage, AHeadHitKillsWithoutTheDeathSpeechAndAnAnestheticOneStaysOnePoint)
{
    m_pWorld->Float("Ztk3Actor__Takedamage", -960.0f);
    Hit(m_pChar, Report(5, 1, 3, m_rTesker, "/Hit/Head"));
    EXPECT_EQ(Calls(m_pWorld->m_Trace),
              (VS{"SetPriority(0)", "Zlink__Getanim(" + m_g + ", \"/Hit/Head\") -> 21", "SetPriority(0)",
                  "Ztk3Actor__Takedamage(" + m_g + ", 1000) -> -960", "Ztk3Actor__Stopspeech(" + m_g + ")",
                  "Silevelcontrol__Weaponused(4242, " + m_g + ")", "Zgeom__Getdistancetoobject(" + m_g + ", " + m_g + ") -> 0",
                  "Scene__Getobjectposition(" + m_g + ") -> (0 0 0)", "Engine__Gettime() -> 10",
                  "Ztk3Actor__Die(" + m_g + ")", "Ztk3Actor__Releasetension(" + m_g + ", 0)",
                  "Ztk3Actor__Settension(" + m_g + ", 0)", "Zactor__Stoppath(" + m_g + ")"}));
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Dead.m_State);
    EXPECT_EQ(BVars(m_pChar)->m_rKiller, m_rTesker);
    // Once dead, the root state refuses messages, so later hits or revivals cannot start anything
    // on the body.
    EXPECT_TRUE(Root(m_pChar)->m_nFlags & _ScriptState::kNoMessages);
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lKind, 11u);
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lLevel, 2u);
    // Dying is a state change as well, and it has to leave the waited animation marked as ended.
    EXPECT_TRUE(BVars(m_pChar)->m_lBaseFlags & kBfWaitedAnimEnded);
    // The anesthetic head hit: one point.
    ZScriptC* s = NewCharacter("Sleeper", 1);
    // 30 points left keep this character clear of both death and the near-death limit of 8.
    m_pWorld->Float("Ztk3Actor__Takedamage", 30.0f);
    m_pWorld->m_Trace.clear();
    Hit(s, Report(5, 1, St().m_iDamageAnesthetic, m_rTesker));
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage"), VS{"Ztk3Actor__Takedamage(" + G(s) + ", 1) -> 30"});
    // The kind is stored for later: when the countdown runs out, it decides between sedation and
    // death by poison.
    EXPECT_EQ(BVars(s)->m_cPendingDamageKind, St().m_iDamageAnesthetic);
}

// The draw concerns attackers other than the player: hits sent with m_rTesker show no such draw in
// their traces. An ignored hit still draws and looks up its animation, but never reaches
// Ztk3Actor__Takedamage.
TEST_F(BasefuncDamage, OtherCharactersHitsAreIgnoredNineInTenUnlessExplosive)
{
    const uint32_t other = static_cast<uint32_t>(Object(m_pRoot, "Other")->GetRef());
    const std::string o = std::to_string(other);
    m_pWorld->Float("Ztk3Actor__Takedamage", 30.0f);
    m_pWorld->Floats("Engine__Random", {0.5f});
    Hit(m_pChar, Report(12, 3, 3, other));
    EXPECT_EQ(Calls(m_pWorld->m_Trace), (VS{"SetPriority(0)", "Engine__Random() -> 0.5",
                                            "Zlink__Getanim(" + m_g + ", \"/Hit/TorsoFront\") -> 21"}));
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_State11.m_State);
    // At 0.9 or above the hit counts; an explosive one counts whatever the draw.
    for (const float r : {0.9f, 0.1f}) {
        // The first draw decides whether the hit counts; a later one would get 0.
        m_pWorld->Floats("Engine__Random", {r, 0.0f});
        m_pWorld->m_Trace.clear();
        // The clock stands at 10 for both hits, so after the first one the second would fall
        // within the pain's one-second pause and lose its pain animation. Zeroing the time makes
        // the gap 10 seconds again.
        BVars(m_pChar)->m_fLastPainTime = 0.0f;
        // 0.1 lies below 0.9 and would be ignored for kind 3, so that this hit gets through is due
        // to the explosive kind alone.
        Hit(m_pChar, Report(12, 3, r < 0.5f ? St().m_iDamageExplosive : 3, other));
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage"), VS{"Ztk3Actor__Takedamage(" + m_g + ", 12) -> 30"}) << r;
        // Count runs on over the clearing of the trace, while Lines sees only what was traced
        // since. Hence 0 after the ignored hit, 1 after the draw of 0.9 and 2 after the explosive
        // one.
        EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Characterharmed"), r < 0.5f ? 2 : 1);
    }
    // The explosive hit in full: pain, the hit animation (not playable: the hit reaction), the
    // speeches, the harm report, and the damage perception once no animation runs.
    EXPECT_EQ(Calls(m_pWorld->m_Trace),
              (VS{"SetPriority(0)", "Engine__Random() -> 0.1", "Zlink__Getanim(" + m_g + ", \"/Hit/TorsoFront\") -> 21",
                  "SetPriority(0)", "Ztk3Actor__Takedamage(" + m_g + ", 12) -> 30", "Engine__Gettime() -> 10",
                  "Zlink__Playanimsegment(" + m_g + ", 0, 1, 0, -1, 1) -> 1", "Zlink__Canplayanim(" + m_g + ", 21, 3) -> 0",
                  "Ztk3Actor__Playactorspeech(" + m_g + ", 70, 4)", "Silevelcontrol__Characterharmed(" + m_g + ")",
                  "Ztk3Actor__Playactorspeech(" + m_g + ", 0, 4)", "Zlink__Checkanimrunning(" + m_g + ", 1) -> 0",
                  "Scene__Getobjectposition(" + m_g + ") -> (0 0 0)", "Engine__Gettime() -> 10",
                  "Ztk3Actor__Gettension(" + m_g + ") -> 0"}));
    // The damage perception leaves as a script message, not as a native call, so it is missing
    // from the list above and checked here.
    EXPECT_EQ(m_pWorld->Lines("send SendScriptCommand 2335").size(), 1u);
}

// The pause is measured from m_fLastPainTime. The first hit sets it to 10, so the later ones stand
// at gaps of 0.5, 1.0 and 2.5 seconds, and only the last exceeds one second. Damage is taken all
// the same during the pause.
TEST_F(BasefuncDamage, ASecondHitWithinASecondShowsNoPainNorReactionButStillSpeaks)
{
    m_pWorld->Float("Ztk3Actor__Takedamage", 30.0f);
    // With a playable hit animation the hit uses a segment of its own instead of falling back to
    // the reaction speech (70, 4).
    m_pWorld->Word("Zlink__Canplayanim", 1);
    Hit(m_pChar, Report(4, 2, 3, m_rTesker));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment").size(), 2u);  // pain, then the hit animation
    EXPECT_EQ(BVars(m_pChar)->m_fLastPainTime, 10.0f);
    m_fNow = 10.5f;
    m_pWorld->m_Trace.clear();
    Hit(m_pChar, Report(4, 2, 3, m_rTesker));
    EXPECT_EQ(Calls(m_pWorld->m_Trace),
              (VS{"SetPriority(0)", "Zlink__Getanim(" + m_g + ", \"/Hit/TorsoFront\") -> 21", "SetPriority(0)",
                  "Ztk3Actor__Takedamage(" + m_g + ", 4) -> 30", "Engine__Gettime() -> 10.5",
                  "Silevelcontrol__Characterharmed(" + m_g + ")", "Ztk3Actor__Playactorspeech(" + m_g + ", 0, 4)"}));
    // Exactly a second later is still too soon (the pain needs more than a second).
    m_fNow = 11.0f;
    m_pWorld->m_Trace.clear();
    Hit(m_pChar, Report(4, 2, 3, m_rTesker));
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment").size(), 0u);
    // The player's weapon push skips the hit animation and the damage perception.
    m_fNow = 12.5f;
    m_pWorld->Word("Ztk3Actor__Triggerweaponpush", 1);
    m_pWorld->m_Trace.clear();
    Hit(m_pChar, Report(4, 2, 3, m_rTesker));
    // The gap of 2.5 seconds allows pain again, so the one segment is the pain; the push
    // suppressed the hit animation that would have been the second.
    EXPECT_EQ(m_pWorld->Lines("Zlink__Playanimsegment").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Zlink__Checkanimrunning").size(), 0u);
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_State11.m_State);
}

// Near death needs all of its conditions at once, so the first case meets them all and each of the
// next four breaks one. The last case has no hit points left and must die instead.
TEST_F(BasefuncDamage, NearDeathNeedsATorsoHitBelow8OutsideTheElevatorAndZeroHitPointsKill)
{
    // hp below 8, a torso hit, x = r + (now - lastNearDeath) * 0.1 = 0.2 + 1.0 > 1: near death.
    struct SCase {
        float m_fHp;
        int32_t m_iZone;
        uint64_t m_lElevator;
        float m_fRandom;
        bool m_bNearDeath;
        bool m_bDead;
    };
    // In order: all conditions met (x = 1.2); zone 3 instead of 2; in the elevator; 8.0 points,
    // which is not below 8; a draw of 0, so x = 1.0, which is not above 1; and 0 points, which is
    // death.
    const SCase cases[] = {
        {7.5f, 2, 0, 0.2f, true, false},  {7.5f, 3, 0, 0.2f, false, false}, {7.5f, 2, 1, 0.2f, false, false},
        {8.0f, 2, 0, 0.2f, false, false}, {7.5f, 2, 0, 0.0f, false, false}, {0.0f, 2, 0, 0.2f, false, true},
    };
    for (const SCase& c : cases) {
        // A new character for each case: its near-death time is unset, which gives the 10 seconds
        // behind the 1.0 in x, and a death or a pain time from an earlier case cannot carry over.
        ZScriptC* s = NewCharacter("Hurt", 1);
        // The recorder takes the place of the near-death function, so the call is counted in
        // g_iNotes but the state is not entered. That is why the near-death case is still expected
        // in State11 below.
        Bf().m_apFunctions[BfEnterNearDeathState::kIndex] = &Module().m_pRecorders[0];
        KvLib::g_iNotes = 0;
        m_pWorld->Float("Ztk3Actor__Takedamage", c.m_fHp);
        m_pWorld->Word("Ztk3Actor__Isenteringorleavingelevator", c.m_lElevator);
        m_pWorld->Floats("Engine__Random", {c.m_fRandom});
        m_pWorld->m_Trace.clear();
        Hit(s, Report(30, c.m_iZone, 3, m_rTesker));
        // Put back directly after the hit, ahead of the ASSERT below, which would leave the test
        // at once and the recorder in the table.
        Bf().m_apFunctions[BfEnterNearDeathState::kIndex] = &Bf().m_aSlots[BfEnterNearDeathState::kIndex - kPcSlots];
        const VS speech = m_pWorld->Lines("Ztk3Actor__Playactorspeech");
        EXPECT_EQ(KvLib::g_iNotes, c.m_bNearDeath ? 1 : 0) << c.m_fHp << " " << c.m_iZone << " " << c.m_lElevator;
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_bDead ? &Bf().m_Dead.m_State : &Bf().m_State11.m_State);
        if (c.m_bDead) {
            EXPECT_EQ(speech, VS{"Ztk3Actor__Playactorspeech(" + G(s) + ", 1, 5)"});
        } else {
            const std::string last = c.m_bNearDeath ? ", 70, 4)" : ", 0, 4)";
            // back() on an empty vector is undefined, so an absent speech has to stop the test
            // here.
            ASSERT_FALSE(speech.empty());
            EXPECT_EQ(speech.back(), "Ztk3Actor__Playactorspeech(" + G(s) + last);
        }
    }
}

// The whole trace of a player's torso hit that leaves 7.5 points: near death (the draw comes
// before the second clock read), not while entering an elevator, not with x at exactly 1 (the
// elevator is then not asked); and of one that leaves exactly 0.
TEST_F(BasefuncDamage, TorsoHitsBelow8NearDeathInTheElevatorAndAtZeroTraceInFull)
{
    // The recorder stays in the slot for the whole loop. The loop holds no ASSERT, so the line
    // after it that restores the slot is reached even when a comparison fails.
    Bf().m_apFunctions[BfEnterNearDeathState::kIndex] = &Module().m_pRecorders[0];
    m_pWorld->Word("Zlink__Canplayanim", 0);
    struct SCase {
        float m_fHp;
        uint64_t m_lElevator;
        float m_fRandom;
        int m_iNotes;
    };
    for (const SCase& c : {SCase{7.5f, 0, 0.2f, 1}, SCase{7.5f, 1, 0.2f, 0}, SCase{7.5f, 0, 0.0f, 0}, SCase{0.0f, 0, 0.2f, 0}}) {
        ZScriptC* s = NewCharacter("Hurt", 1);
        const std::string g = G(s);
        KvLib::g_iNotes = 0;
        m_pWorld->Float("Ztk3Actor__Takedamage", c.m_fHp);
        m_pWorld->Word("Ztk3Actor__Isenteringorleavingelevator", c.m_lElevator);
        m_pWorld->Floats("Engine__Random", {c.m_fRandom});
        m_pWorld->m_Trace.clear();
        Hit(s, Report(30, 2, 3, m_rTesker));
        // The expected trace is put together in the order of the calls: this common start, then
        // the part for a survivor, then one of three endings.
        VS want{"SetPriority(0)", "Zlink__Getanim(" + g + ", \"/Hit/TorsoFront\") -> 21", "SetPriority(0)"};
        if (c.m_fHp > 0.0f) {
            const VS hurt{"Ztk3Actor__Takedamage(" + g + ", 30) -> 7.5", "Engine__Gettime() -> 10",
                          "Zlink__Playanimsegment(" + g + ", 0, 1, 0, -1, 1) -> 1",
                          "Ztk3Actor__Triggerweaponpush(" + g + ", 4242) -> 0", "Zlink__Canplayanim(" + g + ", 21, 3) -> 0",
                          "Silevelcontrol__Characterharmed(" + g + ")",
                          c.m_fRandom > 0.0f ? "Engine__Random() -> 0.2" : "Engine__Random() -> 0", "Engine__Gettime() -> 10"};
            want.insert(want.end(), hurt.begin(), hurt.end());
            // The elevator is asked last, and only if x has passed 1: a draw of 0 gives exactly
            // 1.0 and ends the check before the question.
            if (c.m_fRandom > 0.0f)
                want.push_back("Ztk3Actor__Isenteringorleavingelevator(" + g + ") -> " + std::to_string(c.m_lElevator));
        }
        if (c.m_iNotes) {
            // Near death: the unwind drops the queued damage perception.
            want.push_back("Ztk3Actor__Playactorspeech(" + g + ", 70, 4)");
        } else if (c.m_fHp > 0.0f) {
            const VS rest{"Ztk3Actor__Playactorspeech(" + g + ", 0, 4)", "Zlink__Checkanimrunning(" + g + ", 1) -> 0",
                          "Scene__Getobjectposition(" + g + ") -> (0 0 0)", "Engine__Gettime() -> 10"};
            want.insert(want.end(), rest.begin(), rest.end());
        } else {
            // Exactly 0 points left counts as dead. The death path has no pain, no hit animation
            // and no harm report; it goes from the damage straight to stopping the speech.
            const VS death{"Ztk3Actor__Takedamage(" + g + ", 30) -> 0", "Ztk3Actor__Stopspeech(" + g + ")",
                           "Ztk3Actor__Playactorspeech(" + g + ", 1, 5)", "Silevelcontrol__Weaponused(4242, " + g + ")",
                           "Zgeom__Getdistancetoobject(" + g + ", " + g + ") -> 0", "Scene__Getobjectposition(" + g + ") -> (0 0 0)",
                           "Engine__Gettime() -> 10", "Ztk3Actor__Die(" + g + ")", "Ztk3Actor__Releasetension(" + g + ", 0)",
                           "Ztk3Actor__Settension(" + g + ", 0)", "Zactor__Stoppath(" + g + ")"};
            want.insert(want.end(), death.begin(), death.end());
        }
        // Only a longer trace is cut to the expected length, so one that ends too early still
        // fails. The near-death and death traces are compared whole.
        VS got = Calls(m_pWorld->m_Trace);
        // Short of near death the damage perception goes out; the converter's own lines that
        // follow are not this class's.
        if (c.m_fHp > 0.0f && !c.m_iNotes && got.size() > want.size())
            got.resize(want.size());
        EXPECT_EQ(got, want) << c.m_fHp << " " << c.m_lElevator << " " << c.m_fRandom;
        EXPECT_EQ(KvLib::g_iNotes, c.m_iNotes) << c.m_fHp << " " << c.m_lElevator << " " << c.m_fRandom;
    }
    Bf().m_apFunctions[BfEnterNearDeathState::kIndex] = &Bf().m_aSlots[BfEnterNearDeathState::kIndex - kPcSlots];
}

// Runs a forked thread of the character once (as the scheduler would at its wake).
void RunThread(ZScriptC* s, _ScriptState* forked)
{
    // SchedUpdate runs the event in m_pScheduled, so the forked thread's event is put there for
    // one run. The main event must go back afterwards, or the character's own script would lose
    // its wake. The thread is read before the run and not after it, since the run may end it.
    ZScheduledEvent* main = s->m_pScheduled;
    s->m_pScheduled = forked->m_pThread;
    s->SchedUpdate();
    s->m_pScheduled = main;
}

// The hit itself only forks a thread that counts down and then sends kScriptMsg_dizzybyinfection
// to the character. The main script acts on that message and reads the pending kind, so the thread
// and the main script have to be run separately here.
TEST_F(BasefuncDamage, AnAnestheticCountsDownTwoSecondsThenSedatesAndTheCharacterFallsUnconscious)
{
    m_pWorld->Float("Ztk3Actor__Takedamage", 30.0f);
    Hit(m_pChar, Report(5, 3, St().m_iDamageAnesthetic, m_rTesker));
    SBasefuncVars* v = BVars(m_pChar);
    _ScriptState* countdown = v->m_pInfectionThread;
    // The loops below run this thread, so a missing one must end the test before it is used.
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->m_pCurrent, &Bf().m_WaitUntilDizzy.m_State);
    EXPECT_EQ(v->m_cInfectionCountdown, 2);
    // A second countdown asked for meanwhile changes nothing.
    m_pWorld->m_Trace.clear();
    Hit(m_pChar, Report(5, 3, St().m_iDamageAnesthetic, m_rTesker));
    // The same thread and an unchanged count show that the second hit neither forks another
    // countdown nor starts the first one again.
    EXPECT_EQ(v->m_pInfectionThread, countdown);
    EXPECT_EQ(v->m_cInfectionCountdown, 2);
    // Three wakes of a second each: 2, 1, 0, then dizzy for its character.
    m_pWorld->m_Trace.clear();
    for (int i = 0; i < 3; ++i)
        RunThread(m_pChar, countdown);
    EXPECT_EQ(v->m_cInfectionCountdown, 0);
    EXPECT_EQ(m_pWorld->Lines("send SendScriptCommand"), (VS{"send SendScriptCommand " +
                                                             std::to_string(kScriptMsg_dizzybyinfection) + " to " + m_g + " #00000000"}));
    RunThread(m_pChar, countdown);  // the yield over: the thread ends
    EXPECT_EQ(v->m_pInfectionThread, nullptr);
    // The position comes from Ztk3Actor__Getbodyposition, scripted as 2 in SetUp.
    EXPECT_EQ(v->m_nDizzyBodyPosition, 2);
    m_pWorld->m_Trace.clear();
    m_pChar->SchedUpdate();
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Unconscious.m_State);
    EXPECT_TRUE(v->m_lBaseFlags & kBfSedated);
    // The pending kind is used up here; left in place, it could decide the outcome of a later
    // countdown.
    EXPECT_EQ(v->m_cPendingDamageKind, 0);
    // Sedation records no culprit, so a later revival has nobody to go after.
    EXPECT_EQ(v->m_rKnockoutCulprit, 0u);
    EXPECT_EQ(Calls(m_pWorld->m_Trace),
              (VS{"Silevelcontrol__Incsedates()", "Ztk3Actor__Releasetension(" + m_g + ", 0)",
                  "Ztk3Actor__Settension(" + m_g + ", 0)", "Zactor__Setunconscious(" + m_g + ")",
                  "Ztk3Actor__Stopspeech(" + m_g + ")", "Engine__Random() -> 0.135112",
                  "Silevelcontrol__Isactorinwaterbox(" + m_g + ") -> 0"}));
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lLevel, 0u);
    // Unconscious, an anesthetic hit is dropped and any other kills.
    Hit(m_pChar, Report(5, 3, St().m_iDamageAnesthetic, m_rTesker));
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Unconscious.m_State);
    // A damage message without a report comes first: the handler has to cope with the null payload
    // before the real hit of kind 3 kills.
    m_pChar->Command(kScriptMsg_actordamage, nullptr);
    Hit(m_pChar, Report(5, 3, 3, m_rTesker));
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Dead.m_State);
}

// The countdown is not run here. The test sets the pending kind and sends the message that ends a
// countdown, so it covers just what follows from there.
TEST_F(BasefuncDamage, PoisonKillsAfterTheCountdownAndCountsOnlyForTypes1And5)
{
    for (const int32_t type : {1, 0, 5}) {
        ZScriptC* s = NewCharacter("Poisoned", type);
        SBasefuncVars* v = BVars(s);
        v->m_cPendingDamageKind = static_cast<int8_t>(St().m_iDamagePoison);
        v->m_nPoisonDeathAnim = 77;
        m_pWorld->Float("Ztk3Actor__Takedamage", -5.0f);
        m_pWorld->m_Trace.clear();
        s->Command(kScriptMsg_dizzybyinfection, nullptr);
        s->SchedUpdate();
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_Dead.m_State) << type;
        // Poison kills through the ordinary damage call, with an amount of 1000000 that exceeds
        // any hit points used here; the trace prints it as 1e+06.
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage"), VS{"Ztk3Actor__Takedamage(" + G(s) + ", 1e+06) -> -5"});
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setleavebloodtrail"), VS{"Ztk3Actor__Setleavebloodtrail(" + G(s) + ", 0)"});
        EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Inctargetspoisoned").size(), type == 0 ? 0u : 1u) << type;
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech").size(), 0u);
        // No report named an attacker in this test, yet a poison death is put down to the player.
        EXPECT_EQ(v->m_rKiller, m_rTesker);
        EXPECT_EQ(v->m_cPendingDamageKind, 0);
    }
}

// Death's bookkeeping by damage kind and character type: close-combat kinds count a close-combat
// kill and say nothing, other kinds speak unless the amount was exactly 1000, and only a type 3
// killed by a sniper weapon counts in the sniped targets.
TEST_F(BasefuncDamage, DeathIsCountedByKindAndASniperKillOnlyForType3)
{
    struct SCase {
        int32_t m_iType;
        int32_t m_iKind;
        int32_t m_iAmount;
        uint64_t m_lSniper;
        int m_iCloseCombat;
        int m_iSniped;
        bool m_bSpeech;
    };
    // The first three rows differ in type alone, and only type 3 counts as sniped. The fourth has
    // no sniper weapon. Kinds 2, 4, 6 and 8 count as close combat and stay silent, as does the
    // amount of 1000. The last row shows that a single death can enter both counts.
    const SCase cases[] = {
        {3, 3, 30, 1, 0, 1, true},   {1, 3, 30, 1, 0, 0, true},  {5, 3, 30, 1, 0, 0, true},
        {3, 3, 30, 0, 0, 0, true},   {1, 2, 30, 0, 1, 0, false}, {1, 4, 30, 0, 1, 0, false},
        {1, 6, 30, 0, 1, 0, false},  {1, 8, 30, 0, 1, 0, false}, {1, 3, 1000, 0, 0, 0, false},
        {3, 8, 30, 1, 1, 1, false},
    };
    m_pWorld->Float("Ztk3Actor__Takedamage", -5.0f);
    // Counts within the trace, which is cleared for each case; the world's own Count would add up
    // over the cases.
    auto Lines = [this](const char* row) { return static_cast<int>(m_pWorld->Lines(row).size()); };
    for (const SCase& c : cases) {
        ZScriptC* s = NewCharacter("Killed", c.m_iType);
        m_pWorld->Word("Tk3Weapon__Issniper", c.m_lSniper);
        m_pWorld->m_Trace.clear();
        // Zone 2 and not 1: a head hit would raise the amount to 1000 and silence the speech that
        // the table expects at 30.
        Hit(s, Report(c.m_iAmount, 2, c.m_iKind, m_rTesker));
        const std::string what = std::to_string(c.m_iType) + " " + std::to_string(c.m_iKind) + " " +
                                 std::to_string(c.m_iAmount) + " " + std::to_string(c.m_lSniper);
        EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_Dead.m_State) << what;
        EXPECT_EQ(Lines("Silevelcontrol__Incclosecombatkill"), c.m_iCloseCombat) << what;
        EXPECT_EQ(Lines("Silevelcontrol__Inctargetssniped"), c.m_iSniped) << what;
        EXPECT_EQ(Lines("Silevelcontrol__Inctargetspoisoned"), 0) << what;
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech"),
                  c.m_bSpeech ? VS{"Ztk3Actor__Playactorspeech(" + G(s) + ", 1, 5)"} : VS{})
            << what;
        // For type 3 the weapon from the report must be asked about exactly once, even when the
        // answer is no, as in the fourth row.
        if (c.m_iType == 3)
            EXPECT_EQ(m_pWorld->Lines("Tk3Weapon__Issniper"),
                      VS{"Tk3Weapon__Issniper(4242) -> " + std::to_string(c.m_lSniper)}) << what;
    }
}

// The unconscious state wakes every half second, adds a random draw to a running sum, moans when
// the sum passes 20 and then looks for water. Revival and drowning are the two ways out tested
// here.
TEST_F(BasefuncDamage, TheUnconsciousMoanDrownAtTheNextHalfSecondAndWakeWhenRevived)
{
    // Knocked out by the player: the dress is the player's suit.
    Alllevels_Basefunc_SetAlertTargetVars(Root(m_pChar), m_rTesker);
    EXPECT_EQ(BVars(m_pChar)->m_iKnockoutCulpritDress, 6);
    m_pChar->Command(kScriptMsg_actorunconscious, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Unconscious.m_State);
    EXPECT_EQ(BVars(m_pChar)->m_rKnockoutCulprit, m_rTesker);
    // Moans once the draws pass 20 (0.9 a wake: the 23rd).
    m_pWorld->Floats("Engine__Random", {0.9f});
    m_pWorld->m_Trace.clear();
    for (int i = 0; i < 23; ++i) {
        m_pChar->SchedUpdate();
        // Each wake must set the next one 512 ticks past the frame's time, which is the half
        // second between two checks.
        EXPECT_EQ(Sleep(m_pChar) - static_cast<int32_t>(m_pSys->m_FrameTime.secs), 512) << i;
    }
    const std::string draw = "Engine__Random() -> 0.9";
    const std::string dry = "Silevelcontrol__Isactorinwaterbox(" + m_g + ") -> 0";
    VS want;
    // 22 draws of 0.9 add 19.8 and the 23rd makes it 20.7, so the moan belongs to i = 22. It
    // stands between the draw and the water check of the same wake.
    for (int i = 0; i < 23; ++i) {
        want.push_back(draw);
        if (i == 22)
            want.push_back("Ztk3Actor__Playactorspeech(" + m_g + ", 46, 18)");
        want.push_back(dry);
    }
    EXPECT_EQ(Calls(m_pWorld->m_Trace), want);
    // In a water box it drowns at the next half-second check: dead, and no more checks.
    m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 1);
    m_pWorld->m_Trace.clear();
    m_pChar->SchedUpdate();
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Dead.m_State);
    // Two runs but a single draw and a single water check: the second run does no more checking.
    // Drowning has no weapon and no attacker, so there is no Silevelcontrol__Weaponused and no
    // death speech.
    EXPECT_EQ(Calls(m_pWorld->m_Trace),
              (VS{draw, "Silevelcontrol__Isactorinwaterbox(" + m_g + ") -> 1", "Ztk3Actor__Die(" + m_g + ")",
                  "Ztk3Actor__Releasetension(" + m_g + ", 0)", "Ztk3Actor__Settension(" + m_g + ", 0)",
                  "Zactor__Stoppath(" + m_g + ")"}));
    EXPECT_TRUE(Root(m_pChar)->m_nFlags & _ScriptState::kNoMessages);

    // Revived by a character without a guard's script: awake and idle, no fight target.
    m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
    // The first character is dead and takes no more messages, so the revival needs a new one.
    ZScriptC* s = NewCharacter("Sleeper", 1);
    s->Command(kScriptMsg_actorunconscious, nullptr);
    s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, &Bf().m_Unconscious.m_State);
    // Set by hand so that the check below can see the revival clear it.
    BVars(s)->m_lBaseFlags |= kBfSedated;
    uint32_t reviver = static_cast<uint32_t>(Object(m_pRoot, "Reviver")->GetRef());
    // Entering idle is recorded instead of run, so the character does not leave its state and the
    // state variables read below are still those of the unconscious state.
    Bf().m_apFunctions[PcEnterIdle::kIndex] = &Module().m_pRecorders[PcEnterIdle::kIndex];
    KvLib::g_iNotes = 0;
    m_pWorld->m_Trace.clear();
    s->Command(kScriptMsg_revive, &reviver);
    s->SchedUpdate();
    EXPECT_EQ(reinterpret_cast<SBasefuncStateVars*>(Root(s)->m_pStateVars)->m_rReviver, reviver);
    EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfSedated);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setawake"), VS{"Zactor__Setawake(" + G(s) + ")"});
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setshootintoground"), VS{"Zactor__Setshootintoground(" + G(s) + ", 1)"});
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{PcEnterIdle::kIndex}));
    // This slot belongs to the perception converter, so its original comes from that class's
    // array. The base-function class's own m_aSlots begins at kPcSlots.
    Bf().m_apFunctions[PcEnterIdle::kIndex] = &PerceptionconverterInUse()->m_aSlots[PcEnterIdle::kIndex];
    EXPECT_EQ(Vars(s)->m_rFightTarget, 0u);
}

// A guard who revives somebody takes over the fight target. The unconscious character's script
// writes it into the guard's script, so both end up with the same target and suit.
TEST_F(BasefuncDamage, AGuardReviverTakesUpTheCulpritInItsOwnScriptByAnAlienCall)
{
    // The reviver: a character whose class is named as the guards' (on the base-function class).
    static _SCRIPTCREATOR s_Guard;
    // Static because the script keeps a pointer to its class and is still there when the test body
    // returns, until TearDown. It is filled here and not in an initialiser, so that it is copied
    // from the module in use on each run.
    s_Guard = Bf().m_Class;
    s_Guard.m_pName = "Alllevels_Guard";
    s_Guard.m_pBase = &Bf().m_Class;
    s_Guard.m_pfnProcessMessage = nullptr;
    kvntest::STestGeom* geom = Object(m_pRoot, "GuardReviver");
    // Put together by hand so that the script gets s_Guard as its class. Class and info must be in
    // place before Init2 and the first run.
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    geom->AttachEvent(*script);
    script->m_bAttached = true;
    script->m_pClass = &s_Guard;
    script->m_pInfo = ZScriptC::CreateScript(&s_Guard, static_cast<uint32_t>(geom->GetRef()));
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    script->Init2();
    script->SchedUpdate();
    script->SchedUpdate();
    m_apScripts.push_back(script);
    const uint32_t reviver = static_cast<uint32_t>(geom->GetRef());
    // Knocked out by the player in suit 6, revived by the guard.
    m_pChar->Command(kScriptMsg_actorunconscious, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Unconscious.m_State);
    uint32_t payload = reviver;
    m_pChar->Command(kScriptMsg_revive, &payload);
    m_pWorld->m_Trace.clear();
    // Only the unconscious character is run. The guard's script gets no run of its own after the
    // revival, so its new fight target must have been written from this one.
    for (int i = 0; i < 3; ++i)
        m_pChar->SchedUpdate();
    EXPECT_EQ(Vars(script)->m_rFightTarget, m_rTesker);
    EXPECT_EQ(Vars(script)->m_lFightTargetSuit, 6u);
    EXPECT_EQ(Vars(m_pChar)->m_rFightTarget, m_rTesker);
    EXPECT_EQ(Vars(m_pChar)->m_lFightTargetSuit, 6u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setawake").size(), 1u);
    // A knock-out without a culprit only wakes, even with a guard reviving.
    ZScriptC* s = NewCharacter("Sedated", 1);
    // The culprit has to be cleared by the test: the character above was given none either, and
    // its revival still led to the player.
    BVars(s)->m_rKnockoutCulprit = 0;
    s->Command(kScriptMsg_dizzybyinfection, nullptr);
    // The anesthetic kind leads to unconsciousness; with poison pending the same message would
    // kill.
    BVars(s)->m_cPendingDamageKind = static_cast<int8_t>(St().m_iDamageAnesthetic);
    s->SchedUpdate();
    s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, &Bf().m_Unconscious.m_State);
    s->Command(kScriptMsg_revive, &payload);
    s->SchedUpdate();
    s->SchedUpdate();
    // The payload is still the guard, so the missing target comes from the missing culprit and not
    // from who revives.
    EXPECT_EQ(Vars(s)->m_rFightTarget, 0u);
    EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfSedated);
}

}  // namespace
