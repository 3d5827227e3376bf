// Pushes, falls, the human shield, strangling and dragging on the KVLIB module, through the
// scripted world's native trace.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"

namespace {

using kvntest::BasefuncBench;
using VS = std::vector<std::string>;

// Gives every test one ready character on top of the bench, with an answer for each native these
// states call. A test replaces an answer just before the step that depends on it, since later
// calls see the new value.
class BasefuncPush : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // stop by itself before it touches modules or a world that may not be ready.
        if (HasFatalFailure())
            return;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SBasefuncRecords& b = m.m_pLibrary->m_Basefunc;
            m_pWorld->NameState(&b.m_Unconscious.m_State, "UnconsciousState");
            m_pWorld->NameState(&b.m_BeingStrangled.m_State, "BeingStrangledState");
        }
        m_pWorld->Word("Zlink__Getanim", 21);
        m_pWorld->Word("Zlink__Playanimsegment", 1);
        m_pWorld->Word("Ztk3Actor__Playactorspeech", 0);
        m_pWorld->Word("Ztk3Actor__Die", 0);
        m_pWorld->Word("Ztk3Actor__Releasetension", 0);
        m_pWorld->Word("Ztk3Actor__Settension", 0);
        m_pWorld->Word("Silevelcontrol__Incpusheddeath", 0);
        m_pWorld->Word("Silevelcontrol__Incaccidentkill", 0);
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 6);
        m_pWorld->Word("Ztk3Actor__Actorbeingpushed", 0);
        m_pWorld->Word("Zactor__Isragdollactive", 1);
        m_pWorld->Word("Zactor__Setunconscious", 0);
        m_pWorld->Word("Zactor__Lockmovement", 0);
        m_pWorld->Word("Zactor__Unlockmovement", 0);
        // Random draws come from a generator here, so a test that relies on this answer can check
        // only a range; exact waits need the draws listed through Floats.
        m_pWorld->Lcg("Engine__Random", 106);
        m_pChar = NewCharacter("Pushed", 1);
        m_g = G(m_pChar);
        // Creating the character may already leave lines in the trace. Clearing them lets the
        // tests count and compare the lines of their own steps.
        m_pWorld->m_Trace.clear();
    }
    // Sends one hit from m_rTesker. The handler runs inside Command, so sums it keeps can be read
    // straight afterwards, but a change of state shows only after the next SchedUpdate. The record
    // lives on this stack frame, for the length of the call.
    void Damage(ZScriptC* s, int32_t amount)
    {
        SActorDamage d{};
        d.m_iDamage = amount;
        d.m_iBone = 2;
        d.m_iKind = 3;
        d.m_rAttacker = m_rTesker;
        s->Command(kScriptMsg_actordamage, &d);
    }
    // Reads the raw block of the current state's variables through a cast that nothing checks. Use
    // it only while the script is in a state that lays the block out as SBasefuncStateVars, and
    // call it again after a change of state.
    SBasefuncStateVars* P(ZScriptC* s) const { return reinterpret_cast<SBasefuncStateVars*>(Root(s)->m_pStateVars); }

    ZScriptC* m_pChar = nullptr;
    std::string m_g;
};

TEST_F(BasefuncPush, DamageEqualToTheHitPointsDoesNotKillAPushOnlyBelowZeroAtItsEnd)
{
    m_pWorld->Float("Ztk3Actor__Gethitpoints", 40.0f);
    m_pChar->Command(kScriptMsg_actorpushed, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    // The two hits add up to 25 + 15 = 40, exactly the hit points answered above. Death during the
    // push needs a sum greater than that, so the character stays in its wait.
    Damage(m_pChar, 25);
    Damage(m_pChar, 15);
    EXPECT_EQ(P(m_pChar)->m_iPushDamage, 40);
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage").size(), 0u);  // not applied yet
    // The push over: a second later resumescript; 40 points taken leave 0 (cut: -0.5 -> 0).
    m_pWorld->Float("Ztk3Actor__Takedamage", -0.5f);
    Record(15);
    // The recorder takes the place of function 15, so the call made when the push ends is noted
    // instead of running the real function. The note count is zeroed next so that NotedSlots holds
    // only this call.
    Bf().m_apFunctions[15] = &Module().m_pRecorders[15];
    KvLib::g_iNotes = 0;
    m_pWorld->m_Trace.clear();
    m_pChar->SchedUpdate();  // the second after the push
    m_pChar->SchedUpdate();  // sends resumescript to itself
    EXPECT_EQ(m_pWorld->Lines("send SendScriptCommand"),
              VS{"send SendScriptCommand " + std::to_string(kScriptMsg_resumescript) + " to " + m_g + " #00000000"});
    // The hits collected during the push reach the native as one call with the sum, 40, and not as
    // 25 and 15. The answer -0.5 is cut to 0, which is not below zero, so the character lives.
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage"), VS{"Ztk3Actor__Takedamage(" + m_g + ", 40) -> -0.5"});
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{15}));
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lKind, 2u);
    // One more point than the hit points kills at once; -1 left after the end kills too.
    Damage(m_pChar, 1);
    // Gethitpoints still answers 40, because the scripted answer does not follow the damage taken.
    // The sum is now 40 + 1 = 41, above it, and this pass carries out the change to the dead
    // state.
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Dead.m_State);
    ZScriptC* s = NewCharacter("Pushed2", 1);
    s->Command(kScriptMsg_actorpushed, nullptr);
    s->SchedUpdate();
    m_pWorld->Float("Ztk3Actor__Takedamage", -1.0f);
    // Sending resumescript by hand skips the countdown that the first character went through. The
    // answer -1 stays below zero after the cut, so this one dies.
    s->Command(kScriptMsg_resumescript, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_Dead.m_State);
    // This character never got a damage message, so the killer noted here comes from the death by
    // pushing itself and not from a hit's m_rAttacker.
    EXPECT_EQ(BVars(s)->m_rKiller, m_rTesker);
}

// The height fallen is the start height less the end height, and only more than 200 is lethal. 300
// - 100 = 200 costs 10 points, 300 - 99.9 = 200.1 costs 10 + 1000, and 300 - 280 = 20 costs 1. In
// water even that short fall kills.
TEST_F(BasefuncPush, AFallOfTheLethalHeightIsNot200Point1Adds1010AndWaterKillsAsAnAccident)
{
    struct SCase {
        float m_fEnd;  // the height where the fall ends (it started at 300)
        bool m_bWater;
        int32_t m_iDamage;
        int m_iAccidents;
        int m_iPushedDeaths;
        bool m_bDead;
    };
    const SCase cases[] = {
        {100.0f, false, 10, 0, 0, false},
        {99.9f, false, 1010, 1, 1, true},
        {280.0f, true, 1, 1, 0, true},
    };
    for (const SCase& c : cases) {
        ZScriptC* s = NewCharacter("Faller", 1);
        m_pWorld->Vec3("Zgeom__Getposition", 0.0f, 300.0f, 0.0f);
        // The water answer is set back before each fall starts, so that a case with water meets it
        // only at the end of its fall.
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
        s->Command(kScriptMsg_actorpushedfalling, nullptr);
        s->SchedUpdate();  // enters both states, the run finds the ragdoll and takes a step
        ASSERT_EQ(Root(s)->m_pCurrent, &Bf().m_Falling.m_State);
        EXPECT_EQ(P(s)->m_afStartPosition[1], 300.0f);
        // What the fall does not take goes through the push state's handler on to the class's.
        BVars(s)->m_hIdleAnim = 55;
        // The flag is cleared first, so finding it set afterwards proves that the message got past
        // the fall's own handler. The handle sent, 55, is the one stored as the idle animation.
        BVars(s)->m_lBaseFlags &= ~kBfIdleAnimEnded;
        uint32_t ended = 55;
        s->Command(kScriptMsg_lnkanimend, &ended);
        EXPECT_TRUE(BVars(s)->m_lBaseFlags & kBfIdleAnimEnded);
        m_pWorld->Vec3("Zgeom__Getposition", 0.0f, c.m_fEnd, 0.0f);
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", c.m_bWater ? 1 : 0);
        // The answers fit 40 hit points on land: 40 - 1010 = -970 and 40 - 10 = 30. The water case
        // also gets 30, a living value, so its death must come from the water and not from the
        // points left.
        m_pWorld->Float("Ztk3Actor__Takedamage", c.m_bDead && !c.m_bWater ? -970.0f : 30.0f);
        m_pWorld->m_Trace.clear();
        // The fall needs several wakes before it is found to have ended. The loop stops as soon as
        // the state changes, and the limit of four keeps a fall that never ends from hanging the
        // test.
        for (int i = 0; i < 4 && Root(s)->m_pCurrent == &Bf().m_Falling.m_State; ++i)
            s->SchedUpdate();
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Takedamage"),
                  VS{"Ztk3Actor__Takedamage(" + G(s) + ", " + std::to_string(c.m_iDamage) + ") -> " +
                     (c.m_bDead && !c.m_bWater ? "-970" : "30")})
            << c.m_fEnd;
        EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Incaccidentkill").size(), static_cast<size_t>(c.m_iAccidents));
        // A lethal landing counts both as an accident and as a pushed death, while a death in
        // water counts as an accident only.
        EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Incpusheddeath").size(), static_cast<size_t>(c.m_iPushedDeaths));
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_bDead ? &Bf().m_Dead.m_State : &Bf().m_Unconscious.m_State) << c.m_fEnd;
        // The same person is noted in a different variable for each outcome: as the killer when
        // the faller dies, as the knockout culprit when it is left unconscious.
        if (c.m_bDead)
            EXPECT_EQ(BVars(s)->m_rKiller, m_rTesker);
        else
            EXPECT_EQ(BVars(s)->m_rKnockoutCulprit, m_rTesker);
    }
}

TEST_F(BasefuncPush, AShieldAtExactlyZeroHitPointsLivesBelowDiesAndPleadsEvery8To16Seconds)
{
    m_pChar->Command(kScriptMsg_enterhumanshieldstate, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_HeldAsHumanShield.m_State);
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lLevel, 4u);
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lKind, 3u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech"), VS{"Ztk3Actor__Playactorspeech(" + m_g + ", 45, 20)"});
    // Sleep gives a point in time, so the current frame time is taken off to get the wait. The
    // result counts 1024 to the second.
    const int32_t sleep = Sleep(m_pChar) - static_cast<int32_t>(m_pSys->m_FrameTime.secs);
    EXPECT_GE(sleep, 8 * 1024);
    EXPECT_LE(sleep, 16 * 1024);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Lockmovement").size(), 1u);
    // 0 left: alive, not through ApplyDamage (no pain, no harm report).
    m_pWorld->Float("Ztk3Actor__Takedamage", 0.0f);
    m_pWorld->m_Trace.clear();
    Damage(m_pChar, 40);
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_HeldAsHumanShield.m_State);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Characterharmed").size(), 0u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech").back(), "Ztk3Actor__Playactorspeech(" + m_g + ", 0, 4)");
    // Pushed away at level 4: the stored perception stays the shield's.
    m_pChar->Command(kScriptMsg_actorpushed, nullptr);
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    EXPECT_EQ(Vars(m_pChar)->m_StoredPerception.m_lKind, 3u);
    // The trace was cleared after the lock was counted, so this single unlock belongs to leaving
    // the shield state. Leaving without it would keep the character locked in place.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Unlockmovement").size(), 1u);
    // Below 0 kills.
    ZScriptC* s = NewCharacter("Shield2", 1);
    s->Command(kScriptMsg_enterhumanshieldstate, nullptr);
    s->SchedUpdate();
    // No cut to a whole number happens here: -0.25 already kills a shield, whereas -0.5 at the end
    // of a push is cut to 0 and spares the character.
    m_pWorld->Float("Ztk3Actor__Takedamage", -0.25f);
    Damage(s, 40);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_Dead.m_State);
}

// The plea's wait is 8 + 8r seconds for each draw r, a plea at every wake.
TEST_F(BasefuncPush, AShieldPleadsAgainAfter8Plus8TimesTheDrawSeconds)
{
    // The waits follow as 8 + 8 * 0.25 = 10, 8 + 8 * 0.75 = 14 and 8 + 8 * 0 = 8 seconds. The
    // draws are handed out in order, so one more draw anywhere in this state would shift the later
    // waits.
    m_pWorld->Floats("Engine__Random", {0.25f, 0.75f, 0.0f});
    m_pChar->Command(kScriptMsg_enterhumanshieldstate, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_HeldAsHumanShield.m_State);
    const std::string plea = "Ztk3Actor__Playactorspeech(" + m_g + ", 45, 20)";
    for (const auto& [pleas, seconds] : {std::pair{1u, 10}, std::pair{2u, 14}, std::pair{3u, 8}}) {
        // The trace is not cleared between wakes, so it must hold exactly this many copies of the
        // plea: one on entering the state and one more for each wake.
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech"), VS(pleas, plea));
        EXPECT_EQ(Sleep(m_pChar) - static_cast<int32_t>(m_pSys->m_FrameTime.secs), seconds * 1024) << pleas;
        m_pChar->SchedUpdate();  // the wake
    }
}

TEST_F(BasefuncPush, AStrangledCharacterSuspendsUntilTheDamageKillsAndADraggedOneKeepsAPace)
{
    m_pChar->Command(kScriptMsg_enterstranglestate, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_BeingStrangled.m_State);
    EXPECT_LT(Sleep(m_pChar), 0);  // suspended
    m_pChar->Command(kScriptMsg_actorpushed, nullptr);  // dropped
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_BeingStrangled.m_State);
    m_pWorld->Float("Ztk3Actor__Takedamage", -3.0f);
    m_pWorld->m_Trace.clear();
    SActorDamage d{};
    d.m_iDamage = 60;
    // The kind is read from the class statics, and it is what sets kBfStrangledInElevator. The
    // Damage helper sends another kind, so the record is filled by hand here.
    d.m_iKind = Bf().m_Statics.m_iDamageStrangleInElevator;
    d.m_rAttacker = m_rTesker;
    m_pChar->Command(kScriptMsg_actordamage, &d);
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_Dead.m_State);
    EXPECT_TRUE(BVars(m_pChar)->m_lBaseFlags & kBfStrangledInElevator);
    EXPECT_EQ(m_pWorld->Lines("Silevelcontrol__Incclosecombatkill").size(), 1u);

    // Dragged without a pace: a second at a time, no messages; the animations once.
    ZScriptC* s = NewCharacter("Dragged", 0);
    BVars(s)->m_pDragPace = nullptr;
    m_pWorld->Word("Ztk3Actor__Setscriptubanim", 1);
    m_pWorld->Word("Zlink__Canplayanim", 1);
    m_pWorld->m_Trace.clear();
    // Runs the state's function directly, without a message that leads into it. With a null pace
    // it falls back to waits of one second.
    Drive(s, &Bf().m_DragAmbient.m_Run, KvNoLocals{});
    EXPECT_TRUE(Root(s)->m_nFlags & _ScriptState::kNoMessages);
    EXPECT_EQ(m_pWorld->Lines("Zlink__Getanim"), (VS{"Zlink__Getanim(" + G(s) + ", \"/Drag/Ambient\") -> 21",
                                                     "Zlink__Getanim(" + G(s) + ", \"/UpperBody/Panic\") -> 21"}));
    EXPECT_EQ(Sleep(s) - static_cast<int32_t>(m_pSys->m_FrameTime.secs), 1024);
    for (int i = 0; i < 3; ++i)
        s->SchedUpdate();
    EXPECT_EQ(Sleep(s) - static_cast<int32_t>(m_pSys->m_FrameTime.secs), 1024);
    // Still two lookups after three more wakes: the animations are fetched before the waiting loop
    // and not on each turn of it.
    EXPECT_EQ(m_pWorld->Lines("Zlink__Getanim").size(), 2u);
}

}  // namespace
