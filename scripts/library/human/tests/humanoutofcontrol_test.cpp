// A person out of its own control, one schedule per wait: knocked out (drowning, the moan's
// interval over a seeded run, a guard reviver taking up the fight, the seated wake-up), the
// ragdoll that dies only once it rests and not before the 20th second, the shield pleading with
// the hurt animation it was given, the zombie's rise, and the visible types hidden.
#include "game/actors/tk3actordamage.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/humanoutofcontrol.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

KVN_BEHAVE_NOTE(OocWalk, 2)
KVN_BEHAVE_NOTE(OocThreat, 1)

// The reaction to the threat: "hold react 1" when called under the hold flag.
inline float OocNoteReaction(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, 0);
    kvntest::BehaveNoteLine(std::string("hold react ") + ((ctx->m_nFlags & kKvHoldFlag) ? "1" : "0"));
    KVN_RETURN();
    KVN_END();
}

// The follow: "follow <stop distance> <object>", returning at once.
inline float OocNoteFollow(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, 0);
    kvntest::BehaveNoteLine("follow " + std::to_string(static_cast<int>(self->m_Locals.m_fStop)) + " " +
                            std::to_string(self->m_Locals.m_rObject));
    KVN_RETURN();
    KVN_END();
}

class HumanOutOfControl : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        NoteAnimations();
    }
    _STATECONTROLLER* Current(ZScriptC* s) const { return Root(s)->m_pCurrent; }
    bool Dead(ZScriptC* s) const { return Current(s) == HmPlace(Root(s), kBfPlaceDead); }
    // A guard knocked out by `culprit` in `suit`, its trace cleared.
    ZScriptC* KnockedOut(uint32_t culprit = 0, int32_t suit = 0)
    {
        ZScriptC* s = NewDrivenGuard("Knocked");
        BVars(s)->m_rKnockoutCulprit = culprit;
        BVars(s)->m_iKnockoutCulpritDress = suit;
        ChangeTo(s, St(kHm_UnconsciousState), 1);
        m_pWorld->m_Trace.clear();
        return s;
    }
    void Revive(ZScriptC* s, uint32_t reviver)
    {
        s->Command(kScriptMsg_revive, &reviver);
    }
    // What is left of the person's wait, in 1/1024 s.
    int32_t WaitLeft(ZScriptC* s) const { return Sleep(s) - static_cast<int32_t>(m_pSys->m_FrameTime.secs); }
    // A guard put straight into `state` (its handler takes what follows), `before` the state it
    // was in before; the class handler's notes and the trace cleared.
    ZScriptC* Placed(EHumanState state, _STATECONTROLLER* before = nullptr)
    {
        ZScriptC* s = NewDrivenGuard("Placed");
        Root(s)->m_pCurrent = St(state);
        Root(s)->m_pPrevious = before;
        m_pWorld->m_Trace.clear();
        KvLib::g_TestGuard.m_iClassMessages = 0;
        return s;
    }
    static void Damage(ZScriptC* s, int32_t amount, int32_t zone, int32_t type, const char* anim = nullptr)
    {
        SActorDamage hit{};
        hit.m_iDamage = amount;
        hit.m_iBone = zone;
        hit.m_iKind = type;
        hit.m_pHitAnimName = anim;
        s->Command(kScriptMsg_actordamage, &hit);
    }
    static bool ToClass(unsigned short id)
    {
        for (int i = 0; i < KvLib::g_TestGuard.m_iClassMessages; ++i) {
            if (KvLib::g_TestGuard.m_anClassMessages[i] == id)
                return true;
        }
        return false;
    }
    // The state the queued change leads to (the states' own runs replaced by suspending ones).
    _STATECONTROLLER* After(ZScriptC* s)
    {
        s->SchedUpdate();
        return Current(s);
    }
    // The state's run only suspends (its enter stays: a zombie's rise started over shows).
    void Suspend(std::initializer_list<EHumanState> states)
    {
        for (EHumanState state : states)
            Replace(&Hm().m_aStates[state].m_Run, &Alllevels_Basefunc_SuspendingRun);
    }
    std::string Played(ZScriptC* s, int16_t anim) const
    {
        return "Zlink__Playanimsegment(" + G(s) + ", " + std::to_string(anim) + ", 1,";
    }
    size_t Plays(ZScriptC* s, int16_t anim) const
    {
        size_t n = 0;
        for (const std::string& l : Rows({"Zlink__Playanimsegment"}))
            n += l.rfind(Played(s, anim), 0) == 0;
        return n;
    }
};

TEST_F(HumanOutOfControl, KnockedOutInAWaterBoxItDrownsAtTheFirstHalfSecond)
{
    ZScriptC* s = NewDrivenGuard();
    BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
    Flags(s) |= kHmWeaponPulled;
    m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 1);
    ChangeTo(s, St(kHm_UnconsciousState), 1);
    const std::string g = G(s);
    EXPECT_EQ(Current(s), St(kHm_UnconsciousState));
    EXPECT_EQ(WaitLeft(s), 512);  // the water is looked at after the first half second
    EXPECT_EQ(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings, 0u);  // drawn when knocked out: not carried
    EXPECT_EQ(Rows({"Zactor__Setunconscious", "Ztk3Actor__Stopspeech", "Ztk3Actor__Setseerblind"}),
              (std::vector<std::string>{"Zactor__Setunconscious(" + g + ")", "Ztk3Actor__Stopspeech(" + g + ")",
                                        "Ztk3Actor__Setseerblind(" + g + ", 1)"}));
    s->SchedUpdate();
    EXPECT_TRUE(Dead(s));
    EXPECT_EQ(Rows({"Silevelcontrol__Incaccidentkill"}),
              (std::vector<std::string>{"Silevelcontrol__Incaccidentkill(" + g + ")"}));
    EXPECT_EQ(Rows({"Ztk3Actor__Setseerblind"}).back(), "Ztk3Actor__Setseerblind(" + g + ", 0)");
}

TEST_F(HumanOutOfControl, TheMoanComesAboutEveryTwentySecondsOverASeededRun)
{
    std::mt19937 rng(161);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    m_pWorld->Function("Engine__Random", [&](ScriptCall* c) { c->m_fFloatResult = draw(rng); });
    ZScriptC* s = KnockedOut();
    const std::string moan = "Ztk3Actor__Playactorspeech(" + G(s) + ", 46, 18)";
    std::vector<int> at;  // in half seconds: every wait is one
    int otherWaits = 0;
    for (int half = 1; half <= 4000; ++half) {
        const size_t from = m_pWorld->m_Trace.size();
        otherWaits += WaitLeft(s) != 512;
        s->SchedUpdate();
        for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech"}, from)) {
            EXPECT_EQ(l, moan);
            at.push_back(half);
        }
    }
    EXPECT_EQ(otherWaits, 0);
    ASSERT_GE(at.size(), 80u);
    const double mean = (at.back() - at.front()) / 2.0 / static_cast<double>(at.size() - 1);
    EXPECT_NEAR(mean, 20.0, 2.0);
    EXPECT_EQ(Current(s), St(kHm_UnconsciousState));
}

TEST_F(HumanOutOfControl, AGuardReviverTakesUpTheFightAgainstWhoeverKnockedItOut)
{
    ZScriptC* guard = NewHuman("GuardReviver", "alllevels_guard");
    ZScriptC* bystander = NewDrivenGuard("Bystander");
    struct SCase {
        const char* m_pName;
        uint32_t m_rCulprit;
        ZScriptC* m_pReviver;
        uint32_t m_rWantTarget;
    };
    const uint32_t culprit = m_rTesker;
    const SCase cases[] = {{"a guard revives", culprit, guard, culprit},
                           {"no culprit", 0, guard, 0},
                           {"not a guard", culprit, bystander, 0}};
    Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);  // awake, it leaves the state
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        PcVars(Root(guard))->m_rFightTarget = 0;
        ZScriptC* s = KnockedOut(c.m_rCulprit, 6);
        BVars(s)->m_lBaseFlags |= kBfSedated;
        Revive(s, Root(c.m_pReviver)->m_rGeom);
        for (int n = 0; n < 4; ++n)
            s->SchedUpdate();
        EXPECT_EQ(HmUnconsciousVars(Root(s))->m_rReviver, Root(c.m_pReviver)->m_rGeom);
        EXPECT_EQ(PcVars(Root(guard))->m_rFightTarget, c.m_pReviver == guard ? c.m_rWantTarget : 0u);
        EXPECT_EQ(PcVars(Root(s))->m_rFightTarget, c.m_rWantTarget);
        if (c.m_rWantTarget)
            EXPECT_EQ(PcVars(Root(guard))->m_lFightTargetSuit, 6u);
        EXPECT_EQ(Rows({"Zactor__Setawake"}).size(), 1u);
        EXPECT_EQ(Current(s), KvLib::TestGuardPostState());
        EXPECT_EQ(BVars(s)->m_lBaseFlags & kBfSedated, 0u);  // cleared on the way out
    }
}

TEST_F(HumanOutOfControl, AWakeUpSeatedPushesTheChairFirstLyingItRisesByHowItLies)
{
    struct SCase {
        const char* m_pName;
        uint32_t m_lBody;
        uint32_t m_lOnBack;
        std::vector<std::string> m_Want;
        uint16_t m_nCutShort = 0;  // runtime flags that end the chair's wait instead of its end
    };
    const std::vector<std::string> seated = {"chair", "anim " + Id("/Sit/GetUpFront") + " 1", "Ztk3Actor__Situp", "shoot"};
    const SCase cases[] = {
        {"seated", 1, 0, seated},
        {"seated, no messages", 1, 0, seated, _ScriptState::kNoMessages},
        {"on its back", 0, 1, {"shoot", "anim " + Id("/Crouch_Rise/From_Back") + " 1"}},
        {"on its stomach", 3, 0, {"shoot", "anim " + Id("/Crouch_Rise/From_Stomach") + " 1"}},
    };
    m_pWorld->Word("Ztk3Actor__Movechairifapplicable", 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_pWorld->Word("Ztk3Actor__Getbodyposition", c.m_lBody);
        m_pWorld->Word("Ztk3Actor__Isonback", c.m_lOnBack);
        ZScriptC* s = KnockedOut();
        const std::string g = G(s);
        Revive(s, 0);
        for (int n = 0; n < 3; ++n)
            s->SchedUpdate();
        if (c.m_lBody == 1) {
            // The chair's move has not ended: the get-up waits for it.
            EXPECT_TRUE(Rows({"anim"}).empty());
            const uint16_t flags = Root(s)->m_nFlags;
            if (c.m_nCutShort)
                Root(s)->m_nFlags |= c.m_nCutShort;
            else
                s->Command(kScriptMsg_actionanimfinished, nullptr);
            for (int n = 0; n < 2; ++n)
                s->SchedUpdate();
            Root(s)->m_nFlags = flags;
        }
        std::vector<std::string> got;
        for (const std::string& l : Rows({"Ztk3Actor__Movechairifapplicable", "anim", "Ztk3Actor__Situp",
                                          "Zactor__Setshootintoground"})) {
            if (l.rfind("Ztk3Actor__Movechair", 0) == 0)
                got.push_back(l == "Ztk3Actor__Movechairifapplicable(" + g + ", " + Id("/Sit/SitPushChair") + ", 1) -> 1"
                                  ? "chair"
                                  : l);
            else if (l.rfind("Zactor__Setshootintoground", 0) == 0)
                got.push_back(l == "Zactor__Setshootintoground(" + g + ", 1)" ? "shoot" : l);
            else if (l.rfind("Ztk3Actor__Situp", 0) == 0)
                got.push_back("Ztk3Actor__Situp");
            else
                got.push_back(l);
        }
        EXPECT_EQ(got, c.m_Want);
    }
}

TEST_F(HumanOutOfControl, TheRagdollDiesOnlyOnceItRestsAndNotBeforeTheTwentiethSecond)
{
    struct SCase {
        int m_iRestsFrom;  // the second from which the ragdoll no longer moves
        int m_iDiesAt;
    };
    const SCase cases[] = {{0, 20}, {19, 20}, {20, 20}, {26, 26}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_iRestsFrom);
        ZScriptC* s = NewDrivenGuard("Ragdoll");
        int second = 0;
        m_pWorld->Function("Zactor__Isragdollactive",
                           [&](ScriptCall* call) { call->m_lWordResult = second < c.m_iRestsFrom ? 1u : 0u; });
        m_pWorld->Word("Ztk3Actor__Enableubholdanim", 1);
        ChangeTo(s, St(kHm_RagdollWaitState), 1);
        EXPECT_EQ(HmRagdollVars(Root(s))->m_nRagdollFlags & kHmHoldAnimationsDisabled, kHmHoldAnimationsDisabled);
        const std::string weight = "Zactor__Setmovepoolweight(" + G(s) + ", ";
        EXPECT_EQ(m_pWorld->Lines(weight), (std::vector<std::string>{weight + "2)"}));
        m_pWorld->m_Trace.clear();
        int otherWaits = 0;
        while (!Dead(s) && second < 40) {
            otherWaits += WaitLeft(s) != 1024;
            ++second;
            s->SchedUpdate();
        }
        EXPECT_EQ(otherWaits, 0);  // each step a second
        EXPECT_EQ(second, c.m_iDiesAt);
        EXPECT_EQ(m_pWorld->Lines(weight), (std::vector<std::string>{weight + "1)"}));
        // Asked from the 20th second on only; the hold animations back on the way out.
        EXPECT_EQ(Rows({"Zactor__Isragdollactive"}).size(), static_cast<size_t>(c.m_iDiesAt - 19));
        EXPECT_EQ(Rows({"Ztk3Actor__Enableubholdanims"}).size(), 1u);
    }
}

TEST_F(HumanOutOfControl, HeldAsAShieldItPleadsWithTheHurtAnimationItWasGiven)
{
    ZScriptC* s = NewDrivenGuard("Shield");
    m_pWorld->Function("Zlink__Playanimsegment", [&](ScriptCall*) {
        m_pWorld->Note(std::string("hold stand ") + ((Root(s)->m_nFlags & kKvHoldFlag) ? "1" : "0"));
    });
    Replace(Slot(PcReactToThreateningPerception::kIndex), &OocNoteReaction);
    m_pWorld->m_Trace.clear();
    Drive(s, Slot(BfStartHurtReaction::kIndex), SBfHurtArgs{77});
    for (int n = 0; n < 2; ++n)
        s->SchedUpdate();
    EXPECT_EQ(Current(s), St(kHm_HeldAsHumanShieldState));
    const PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
    EXPECT_EQ(p.m_rSource, m_rTesker);
    EXPECT_EQ(p.m_lLevel, 4u);
    EXPECT_EQ(p.m_lKind, 2u);
    // Each round pleads, then plays the hurt animation StartHurtReaction kept.
    const std::vector<std::string> rounds = Rows({"Ztk3Actor__Playactorspeech", "anim"});
    ASSERT_GE(rounds.size(), 2u);
    for (size_t i = 0; i < rounds.size(); ++i)
        EXPECT_EQ(rounds[i], i % 2 ? "anim 77 1" : "Ztk3Actor__Playactorspeech(" + G(s) + ", 70, 20)") << i;
    // Then, held, the relaxed stand and the reaction to the threat, every round.
    const std::vector<std::string> held = Rows({"hold"});
    ASSERT_GE(held.size(), 2u);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], i % 2 ? "hold react 1" : "hold stand 1") << i;
    // Taken away from it, the hold flag of the stand and the reaction is gone.
    ChangeTo(s, KvLib::TestGuardPostState(), 1);
    EXPECT_EQ(Root(s)->m_nFlags & kKvHoldFlag, 0);
}

TEST_F(HumanOutOfControl, TheZombieRisesAPointAQuarterSecondUntilFiftyAndAtOnceFromThere)
{
    m_pWorld->Word("Ztk3Actor__Isonback", 1);
    struct SCase {
        int32_t m_iHealth;
        int m_iQuarters;  // schedules spent lying
        float m_fDraw;    // the move set's draw
        uint32_t m_lMoveSet;
    };
    const SCase cases[] = {{50, 0, 0.79f, 2}, {62, 0, 0.81f, 5}, {46, 4, 0.0f, 2}, {-3, 53, 0.99f, 5}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_iHealth);
        m_pWorld->Float("Engine__Random", c.m_fDraw);
        ZScriptC* s = NewDrivenGuard("Zombie");
        ChangeTo(s, St(kHm_ZombieState), 1);
        ASSERT_TRUE(InState(s, kHm_ZombieState));
        EXPECT_EQ(HmZombieVars(Root(s))->m_iZombieHealth, kHmZombieFullHealth);
        EXPECT_EQ(PcVars(Root(s))->m_lMoveSet, c.m_lMoveSet);
        const SPerceptionconverterVars* pc = PcVars(Root(s));
        for (_STATECONTROLLER* reaction : {pc->m_pInterestingState, pc->m_pStrangeState, pc->m_pSuspiciousState,
                                           pc->m_pThreateningState, pc->m_pDangerousState, pc->m_pIdleState})
            EXPECT_EQ(reaction, St(kHm_ZombieState));
        EXPECT_EQ(PcVars(Root(s))->m_lPerceptionFlags & (kPcBlind | kPcDeaf), kPcBlind | kPcDeaf);
        HmZombieVars(Root(s))->m_iZombieHealth = c.m_iHealth;
        m_pWorld->m_Trace.clear();
        const int carried = m_Lookups["/UpperBody/CarryBox"];
        ChangeTo(s, St(kHm_ZombieRiseState), 1);
        int quarters = 0, otherWaits = 0;
        while (Rows({"Zactor__Setawake"}).empty() && quarters < 100) {
            otherWaits += WaitLeft(s) != 256;
            ++quarters;
            s->SchedUpdate();
        }
        EXPECT_EQ(otherWaits, 0);  // a point every quarter second
        EXPECT_EQ(quarters, c.m_iQuarters);
        EXPECT_EQ(HmZombieVars(Root(s))->m_iZombieHealth, c.m_iHealth < 50 ? 50 : c.m_iHealth);
        EXPECT_EQ(Rows({"anim"}), (std::vector<std::string>{"anim " + Id("/Crouch_Rise/From_Back") + " 1"}));
        // Up, it follows the player carrying the box.
        s->SchedUpdate();
        EXPECT_GT(m_Lookups["/UpperBody/CarryBox"], carried);
        EXPECT_FALSE(Rows({"Ztk3Actor__Punch"}).empty());
        EXPECT_TRUE(InState(s, kHm_ZombieState));
    }
}

// Standing drunk, the zombie looks for the player every 2 s and follows one nearer than 1000,
// stopping 100 short of it.
TEST_F(HumanOutOfControl, TheZombieFollowsThePlayerOnlyWithinAThousand)
{
    Replace(Slot(BfFollowObjectWalking::kIndex), &OocNoteFollow);
    for (float distance : {999.0f, 1000.0f}) {
        SCOPED_TRACE(distance);
        m_pWorld->Float("Zgeom__Getdistancetoobject", distance);
        ZScriptC* s = NewDrivenGuard("Drunk");
        ChangeTo(s, St(kHm_ZombieState));
        for (int n = 0; n < 4 && Current(s) != St(kHm_DrunkStandState); ++n)
            s->SchedUpdate();
        ASSERT_EQ(Current(s), St(kHm_DrunkStandState));
        EXPECT_EQ(WaitLeft(s), 2048);
        m_pWorld->m_Trace.clear();
        for (int n = 0; n < 3; ++n)
            s->SchedUpdate();
        if (distance < 1000.0f) {
            ASSERT_FALSE(Rows({"follow"}).empty());
            EXPECT_EQ(Rows({"follow"})[0], "follow -100 " + std::to_string(m_rTesker));
        } else {
            EXPECT_EQ(Current(s), St(kHm_DrunkStandState));
            EXPECT_TRUE(Rows({"follow"}).empty());
        }
    }
}

TEST_F(HumanOutOfControl, HidingVisibleTypesTakesOutOnlyThoseOfTheSet)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Word("Ztk3Actor__Getvisibletypes", 0xB6);
    const std::string g = G(s);
    for (const auto& [types, left] : std::vector<std::pair<uint8_t, int>>{{0, 0xB6}, {255, 0}, {0x06, 0xB0}}) {
        m_pWorld->m_Trace.clear();
        Alllevels_Human_HideVisibleTypes(Root(s), types);
        EXPECT_EQ(Rows({"Ztk3Actor__Setvisibletypes"}),
                  (std::vector<std::string>{"Ztk3Actor__Setvisibletypes(" + g + ", " + std::to_string(left) + ") -> 0"}));
    }
}

// Called by name, it goes back to the state before the present one, and without one stays.
TEST_F(HumanOutOfControl, ReturningToThePreviousStateTakesItUpOrStaysWithoutOne)
{
    _FUNCTIONCONTROLLER* back = &Module().m_pLibrary->m_HumanCar.m_ReturnToPreviousState;
    for (bool hasPrevious : {true, false}) {
        SCOPED_TRACE(hasPrevious);
        ZScriptC* s = NewDrivenGuard(hasPrevious ? "Back" : "Stay");
        Root(s)->m_pPrevious = hasPrevious ? St(kHm_SitState) : nullptr;  // the runtime's previous-state word
        Drive(s, back, KvNoLocals{});
        s->SchedUpdate();
        EXPECT_EQ(Current(s), hasPrevious ? St(kHm_SitState) : KvLib::TestGuardPostState());
        EXPECT_EQ(kvntest::g_BfDriver.m_bDone, !hasPrevious);
    }
}

// A save while one rides in a car, one lies knocked out with a revive asked for but not yet taken
// up, and a zombie rises: restored, it saves again byte for byte, and the next 300 frames (the
// wake-up, the rise, the ride going on) trace as in the run that went on without the load.
TEST_F(HumanOutOfControl, ARiderAKnockedOutOneAndARisingZombieRestoreSaveAgainAndRunOnAsBefore)
{
    int frame = 0;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = 0.05f * static_cast<float>(frame); });
    m_pWorld->Word("Ztk3Actor__Isonback", 1);
    Replace(&Bf().m_WalkToWaypoint, &BehaveNote_OocWalk);
    Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
    ZScriptC* car = NewHuman("Car", "alllevels_vehicles_car", 0, false);
    for (int n = 0; n < 3; ++n)
        car->SchedUpdate();
    ZScriptC* rider = NewHuman("Rider", "kvlib_testguard");
    ZScriptC* knocked = NewHuman("Knocked", "kvlib_testguard");
    ZScriptC* zombie = NewHuman("Zombie", "kvlib_testguard");
    const std::vector<ZScriptC*> all = {car, rider, knocked, zombie};

    HVars(rider)->m_rCarScript = ScriptSF::FindScriptStateByRef(Root(car)->m_rGeom, "alllevels.vehicles.car");
    HVars(rider)->m_cCarSeat = 2;
    HVars(rider)->m_nCarSeatedAnimation = 90;
    ChangeTo(rider, St(kHm_WalkToCarState));
    BVars(knocked)->m_rKnockoutCulprit = m_rTesker;
    BVars(knocked)->m_iKnockoutCulpritDress = 4;
    ChangeTo(knocked, St(kHm_UnconsciousState));
    ChangeTo(zombie, St(kHm_ZombieState), 1);
    HmZombieVars(Root(zombie))->m_iZombieHealth = 20;
    ChangeTo(zombie, St(kHm_ZombieRiseState));
    for (int n = 0; n < 6; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    ASSERT_EQ(Root(rider)->m_pCurrent, St(kHm_SeatedInCarState));
    ASSERT_EQ(CarVars(Root(car))->m_anSeatTaken[2], 1);
    ASSERT_EQ(Root(knocked)->m_pCurrent, St(kHm_UnconsciousState));
    ASSERT_EQ(Root(zombie)->m_pCurrent, St(kHm_ZombieRiseState));
    ASSERT_LT(HmZombieVars(Root(zombie))->m_iZombieHealth, kHmZombieFullHealth);
    const uint32_t reviver = Root(rider)->m_rGeom;
    Revive(knocked, reviver);
    ASSERT_TRUE(HmUnconsciousVars(Root(knocked))->m_lUnconsciousFlags & kHmReviveRequested);
    ASSERT_EQ(HmUnconsciousVars(Root(knocked))->m_rReviver, reviver);
    ASSERT_TRUE(Rows({"Zactor__Setawake(" + G(knocked) + ")"}).empty());

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        for (frame = 1; frame <= 300; ++frame) {
            for (ZScriptC* s : all)
                s->SchedUpdate();
        }
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::string saved = save();
    kvntest::WriteScriptSaveSeed("humans_outofcontrol", '\x0c', saved);
    const std::vector<std::string> unsaved = run();
    auto ended = [&] {
        EXPECT_EQ(Root(rider)->m_pCurrent, St(kHm_SeatedInCarState));
        EXPECT_EQ(Root(knocked)->m_pCurrent, KvLib::TestGuardPostState());
        EXPECT_TRUE(InState(zombie, kHm_ZombieState));
        EXPECT_NE(Root(zombie)->m_pCurrent, St(kHm_ZombieRiseState));
        EXPECT_EQ(std::count(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), "Zactor__Setawake(" + G(knocked) + ")"), 1);
    };
    ended();

    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(Root(rider)->m_pCurrent, St(kHm_SeatedInCarState));
    EXPECT_EQ(Root(knocked)->m_pCurrent, St(kHm_UnconsciousState));
    EXPECT_EQ(Root(zombie)->m_pCurrent, St(kHm_ZombieRiseState));
    EXPECT_TRUE(HmUnconsciousVars(Root(knocked))->m_lUnconsciousFlags & kHmReviveRequested);
    EXPECT_EQ(HmUnconsciousVars(Root(knocked))->m_rReviver, reviver);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    ended();
}

// Knocked out, only the anaesthetic spares it; water is an accident; the animation ends and the
// cameras go on to the class, everything else not listed is dropped.
TEST_F(HumanOutOfControl, KnockedOutEveryHitButTheAnaestheticKillsAndOnlyListedMessagesGoOn)
{
    const SBasefuncStatics& k = Bf().m_Statics;
    struct SCase {
        unsigned short m_nId;
        int32_t m_iType;  // the damage kind of an actordamage
        bool m_bDies;
        size_t m_nCloseCombat;
        size_t m_nAccidents;
        bool m_bToClass;
    };
    const SCase cases[] = {
        {kScriptMsg_actordamage, k.m_iDamageAnesthetic, false, 0, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageExplosive, true, 0, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageCloseCombat, true, 1, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageCutThroat, true, 1, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageStrangulate, true, 1, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageStrangleInElevator, true, 1, 0, false},
        {kScriptMsg_actordamage, k.m_iDamageUnarmed, true, 1, 0, false},
        {kScriptMsg_ragdollinwater, 0, true, 0, 1, false},
        {kScriptMsg_actordead, 0, true, 0, 0, false},
        {kScriptMsg_perception, 0, false, 0, 0, false},
        {kScriptMsg_actorpushed, 0, false, 0, 0, false},
        {kScriptMsg_lnkanimend, 0, false, 0, 0, true},
        {kScriptMsg_cam_entercamera, 0, false, 0, 0, true},
        {kScriptMsg_updatescriptpriority, 0, false, 0, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_nId) + " kind " + std::to_string(c.m_iType));
        ZScriptC* s = Placed(kHm_UnconsciousState);
        if (c.m_nId == kScriptMsg_actordamage) {
            Damage(s, 0, 2, c.m_iType);
        } else {
            uint8_t payload[64] = {};
            s->Command(c.m_nId, payload);
        }
        EXPECT_EQ(ToClass(c.m_nId), c.m_bToClass);
        EXPECT_EQ(After(s) == HmPlace(Root(s), kBfPlaceDead), c.m_bDies);
        EXPECT_EQ(Rows({"Silevelcontrol__Incclosecombatkill"}).size(), c.m_nCloseCombat);
        EXPECT_EQ(Rows({"Silevelcontrol__Incaccidentkill"}).size(), c.m_nAccidents);
    }
}

TEST_F(HumanOutOfControl, DyingSlowlyAnyDamageEndsItAndTheRestIsDroppedButTheListed)
{
    ZScriptC* s = Placed(kHm_NearDeathState);
    s->Command(kScriptMsg_perception, nullptr);
    uint32_t word = 0;
    s->Command(kScriptMsg_cam_leavecamera, &word);
    EXPECT_FALSE(ToClass(kScriptMsg_perception));
    EXPECT_TRUE(ToClass(kScriptMsg_cam_leavecamera));
    Damage(s, 0, 2, Bf().m_Statics.m_iDamageAnesthetic);
    EXPECT_FALSE(ToClass(kScriptMsg_actordamage));
    EXPECT_EQ(After(s), HmPlace(Root(s), kBfPlaceDead));
}

// The zombie's own health takes the hits: the head kills, below 0 it goes down to rise again
// (the follow and the punch share the handler); lying, it is hit without an animation and the
// rise is not started over.
TEST_F(HumanOutOfControl, AZombieHitLowersItsHealthTheHeadKillsAndBelowZeroItGoesDown)
{
    Suspend({kHm_ZombieState, kHm_ZombieRiseState, kHm_DrunkStandState, kHm_FollowTeskerCarryingBoxState,
             kHm_PunchTargetState});
    const char* hitAnim = "/Hit/Zombie";
    const int16_t hit = static_cast<int16_t>(AnimId(hitAnim));
    struct SCase {
        EHumanState m_eState;
        int32_t m_iHealth;
        int32_t m_iAmount;
        int32_t m_iZone;
        int32_t m_iHealthAfter;
        int m_iEnds;  // 0 stays, 1 dead, 2 down to rise
        size_t m_nHitAnims;
    };
    const SCase cases[] = {
        {kHm_ZombieState, 5, 5, 2, 0, 0, 1},
        {kHm_ZombieState, 5, 6, 2, -1, 2, 1},
        {kHm_ZombieState, 50, 1, 1, 49, 1, 1},
        {kHm_FollowTeskerCarryingBoxState, 10, 30, 3, -20, 2, 1},
        {kHm_PunchTargetState, 0, 0, 2, 0, 0, 1},
        {kHm_DrunkStandState, 3, 4, 2, -1, 2, 1},
        {kHm_ZombieRiseState, -5, 10, 2, -15, 0, 0},
        {kHm_ZombieRiseState, 20, 10, 1, 10, 1, 0},
        // A health restored from a save may be anything: the hit wraps instead of overflowing.
        {kHm_ZombieState, INT32_MIN, 1, 2, INT32_MAX, 0, 1},
        {kHm_ZombieRiseState, INT32_MIN, 1, 2, INT32_MAX, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_eState) + " health " + std::to_string(c.m_iHealth) + " amount " +
                     std::to_string(c.m_iAmount) + " zone " + std::to_string(c.m_iZone));
        ZScriptC* s = Placed(c.m_eState);
        HmZombieVars(Root(s))->m_iZombieHealth = c.m_iHealth;
        Damage(s, c.m_iAmount, c.m_iZone, Bf().m_Statics.m_iDamageExplosive, hitAnim);
        EXPECT_EQ(HmZombieVars(Root(s))->m_iZombieHealth, c.m_iHealthAfter);
        EXPECT_EQ(Plays(s, hit), c.m_nHitAnims);
        EXPECT_FALSE(ToClass(kScriptMsg_actordamage));
        _STATECONTROLLER* want = c.m_iEnds == 1   ? HmPlace(Root(s), kBfPlaceDead)
                                 : c.m_iEnds == 2 ? St(kHm_ZombieRiseState)
                                                  : St(c.m_eState);
        EXPECT_EQ(After(s), want);
        // Only a change into the rise enters it (a rise is never started over).
        EXPECT_EQ(Rows({"Zactor__Setunconscious"}).size(), c.m_iEnds == 2 ? 1u : 0u);
    }
}

TEST_F(HumanOutOfControl, AStaggeringZombieFollowsThePlayerOnSightAndDropsPerceptions)
{
    for (uint32_t seen : {m_rTesker, m_rTesker + 1000}) {
        SCOPED_TRACE(seen);
        Suspend({kHm_DrunkStandState, kHm_FollowTeskerCarryingBoxState});
        ZScriptC* s = Placed(kHm_DrunkStandState);
        uint32_t sighting[16] = {seen};  // the seen geom first
        s->Command(kScriptMsg_objectvisible, sighting);
        EXPECT_TRUE(ToClass(kScriptMsg_objectvisible));  // handed on whoever it is
        PerceptionRecord r{};
        r.m_lLevel = 5;
        s->Command(kScriptMsg_perception, &r);
        EXPECT_FALSE(ToClass(kScriptMsg_perception));
        EXPECT_EQ(After(s), seen == m_rTesker ? St(kHm_FollowTeskerCarryingBoxState) : St(kHm_DrunkStandState));
    }
}

// The ragdoll: a hit of 1 or more kills, 0 does nothing; pushes and falls keep a threatening
// sighting of the player unless a stronger perception is held; knocked out, hurt into the
// shield, disarmed; the rest is dropped.
TEST_F(HumanOutOfControl, TheRagdollDiesOfARealHitIsPushedFallsAndIsHeldAsAShield)
{
    Suspend({kHm_RagdollWaitState, kHm_HeldAsHumanShieldState, kHm_UnconsciousState});
    for (_FUNCTIONCONTROLLER* run : {&Bf().m_Falling.m_Run, &Bf().m_WaitForPushEnd.m_Run, &Bf().m_HeldAsHumanShield.m_Run})
        Replace(run, &Alllevels_Basefunc_SuspendingRun);
    for (int32_t amount : {0, 1}) {
        ZScriptC* s = Placed(kHm_RagdollWaitState);
        Damage(s, amount, 2, Bf().m_Statics.m_iDamageExplosive);
        EXPECT_EQ(After(s), amount ? HmPlace(Root(s), kBfPlaceDead) : St(kHm_RagdollWaitState)) << amount;
    }
    for (unsigned short id : {kScriptMsg_actorpushed, kScriptMsg_actorpushedfalling}) {
        for (uint32_t level : {3u, 5u}) {
            SCOPED_TRACE(std::to_string(id) + " level " + std::to_string(level));
            ZScriptC* s = Placed(kHm_RagdollWaitState);
            PcVars(Root(s))->m_StoredPerception = {};
            PcVars(Root(s))->m_StoredPerception.m_lLevel = level;
            s->Command(id, nullptr);
            const PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
            EXPECT_EQ(p.m_lLevel, level <= 3 ? 4u : level);
            EXPECT_EQ(p.m_rSource, level <= 3 ? m_rTesker : 0u);
            EXPECT_EQ(p.m_lKind, level <= 3 ? uint32_t{SeenTesker} : 0u);
            EXPECT_EQ(After(s), id == kScriptMsg_actorpushed ? HmPlace(Root(s), kBfPlacePush) : &Bf().m_Falling.m_State);
        }
    }
    {
        ZScriptC* s = Placed(kHm_RagdollWaitState);
        s->Command(kScriptMsg_actorunconscious, nullptr);
        EXPECT_EQ(After(s), St(kHm_UnconsciousState));
        EXPECT_EQ(BVars(s)->m_rKnockoutCulprit, 0u);
    }
    {
        ZScriptC* s = Placed(kHm_RagdollWaitState);
        BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        s->Command(kScriptMsg_disarm, nullptr);
        EXPECT_EQ(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings, 0u);
        uint8_t payload[64] = {};
        s->Command(kScriptMsg_perception, payload);
        s->Command(kScriptMsg_lnkanimend, payload);
        EXPECT_FALSE(ToClass(kScriptMsg_perception));
        EXPECT_TRUE(ToClass(kScriptMsg_lnkanimend));
        SHmHurtMsg hurt{"/Hurt/Shield"};
        s->Command(kScriptMsg_actorhurt, &hurt);
        EXPECT_EQ(HVars(s)->m_nHeldAsShieldAnim, static_cast<int16_t>(AnimId("/Hurt/Shield")));
        EXPECT_EQ(After(s), St(kHm_HeldAsHumanShieldState));
        // Held as a shield, the real hold goes to the base functions' own state; the rest to the
        // ragdoll's handler.
        s->Command(kScriptMsg_actordamage, nullptr);
        EXPECT_EQ(After(s), St(kHm_HeldAsHumanShieldState));
        s->Command(kScriptMsg_enterhumanshieldstate, nullptr);
        EXPECT_EQ(After(s), &Bf().m_HeldAsHumanShield.m_State);
    }
}

// Back from the zombie state it gets up alert from a seat or a bed only when it was in one of
// the six sit and sleep states before; the relaxed stand and the threat reaction follow always.
TEST_F(HumanOutOfControl, ResumingFromTheZombieStateRestoresTheSeatOrBedOnlyAfterTheSix)
{
    Suspend({kHm_RagdollWaitState, kHm_StandUpState, kHm_WakeUpState});
    Replace(Slot(PcReactToThreateningPerception::kIndex), &BehaveNote_OocThreat);
    struct SCase {
        EHumanState m_eBefore;
        EHumanState m_eTo;  // the ragdoll's own state for none
    };
    const SCase cases[] = {{kHm_StandUpState, kHm_StandUpState},       {kHm_SitDownState, kHm_StandUpState},
                           {kHm_SittingIdleState, kHm_StandUpState},   {kHm_WakeUpState, kHm_WakeUpState},
                           {kHm_LieDownState, kHm_WakeUpState},        {kHm_SleepingState, kHm_WakeUpState},
                           {kHm_SitState, kHm_RagdollWaitState},       {kHm_DrunkStandState, kHm_RagdollWaitState},
                           {kHm_RagdollWaitState, kHm_RagdollWaitState}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_eBefore);
        ZScriptC* s = Placed(kHm_RagdollWaitState, St(c.m_eBefore));
        PcVars(Root(s))->m_lAlertLevel = 0;
        HVars(s)->m_pStateAfterStandUp = nullptr;
        s->Command(kScriptMsg_resumefromzombie, nullptr);
        const bool getsUp = c.m_eTo != kHm_RagdollWaitState;
        EXPECT_EQ(PcVars(Root(s))->m_lAlertLevel, getsUp ? 3u : 0u);
        EXPECT_EQ(HVars(s)->m_pStateAfterStandUp, getsUp ? PcVars(Root(s))->m_pThreateningState : nullptr);
        EXPECT_EQ(Plays(s, Bf().m_Statics.m_nAnimStandRelaxed), 1u);
        EXPECT_EQ(Rows({"OocThreat"}).size(), 1u);
        EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lLevel, 4u);
        EXPECT_EQ(After(s), St(c.m_eTo));
    }
}

}  // namespace
