// The actor on the civilian bench: the pistol table's choice with exact draws (an owned pistol
// counts as far, both near he scratches his head, a draw of exactly 1.0 takes the second), the
// practice shot without a pistol, his five class messages used up at any level, the freak-out
// dialogue line by line with its hand-overs and the stage door guard's two notices, the shot at
// the singer by the pistol he holds with the human flag after a normal and an abandoned aim, the
// pocket pull that gives up, and the stage group's perception priority in and out.
#include "scripts/missions/m03/tests/m03characterbench.h"

#include <algorithm>

namespace {

using Seq = std::vector<std::string>;

class M03Actor : public kvntest::M03CharacterBench {
protected:
    ZScriptC* OnStage()
    {
        ZScriptC* a = NewActor();
        ChangeTo(a, M03::ActormauserState(M03::kAm_IdleState));
        return a;
    }
    bool Has(const Seq& seq, const std::string& what) const
    {
        return std::find(seq.begin(), seq.end(), what) != seq.end();
    }
    static std::string Bits(float f)
    {
        uint32_t w = 0;
        std::memcpy(&w, &f, 4);
        return std::to_string(w);
    }
};

// Called to the stage with no pistol, he walks to the table and chooses by the rule.
TEST_F(M03Actor, ThePistolTableChoiceFollowsTheDistancesOwnersAndDraw)
{
    struct SCase {
        float m_fD1, m_fD2;
        bool m_bFirstOwned;  // by somebody else
        float m_fRandom;
        bool m_bScratch;
        const char* m_pChosen;
        bool m_bPickedUp;
    };
    const SCase cases[] = {
        {150.0f, 150.0f, false, 0.49999f, true, "Pistol1", true},
        {150.0f, 150.0f, false, 0.5f, true, "Pistol2", true},  // r exactly 1.0
        {150.0f, 199.9f, false, 0.99f, true, "Pistol2", true},
        {150.0f, 200.0f, false, 0.99f, false, "Pistol1", true},
        {200.0f, 150.0f, false, 0.0f, false, "Pistol2", true},
        {250.0f, 250.0f, false, 0.0f, false, "Pistol2", true},
        {150.0f, 150.0f, true, 0.0f, false, "Pistol2", true},  // the owned one counts 1000 away
        {150.0f, 250.0f, true, 0.0f, false, "Pistol2", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_fD1) + "/" + std::to_string(c.m_fD2) + " r " + std::to_string(c.m_fRandom));
        ZScriptC* a = NewActor();
        m_Distance = {{Ref("Pistol1"), c.m_fD1}, {Ref("Pistol2"), c.m_fD2}};
        m_Owner.clear();
        if (c.m_bFirstOwned)
            m_Owner[Ref("Pistol1")] = Ref("Someone");
        m_fRandom = c.m_fRandom;
        const size_t from = m_pWorld->m_Trace.size();
        Byte(a, kScriptMsg_evm03_cometostage, 0);
        Frames(a, 12);
        const Seq in = Entered("Actor", from);
        EXPECT_TRUE(Has(in, "InspectPistolsState"));
        const Seq walks = Rows({"walkwaypoint"}, from);
        ASSERT_GE(walks.size(), 2u);
        EXPECT_EQ(walks[0], "walkwaypoint " + std::to_string(Ref("PistolTable")));
        EXPECT_EQ(walks[1], "walkwaypoint " + std::to_string(Ref(c.m_pChosen)));
        EXPECT_EQ(Rows({"ub " + std::to_string(Am(a)->m_nAnimScratchHead)}, from).size(), c.m_bScratch ? 1u : 0u);
        EXPECT_EQ(Rows({"pickup"}, from), c.m_bPickedUp ? Seq{"pickup " + std::to_string(Ref(c.m_pChosen))} : Seq{});
        // The bench's pick-up gives him nothing: back to his path.
        EXPECT_TRUE(Has(in, "FollowPathState"));
    }
}

// A chosen pistol somebody else holds is not picked up in the inspection; one he holds already
// sends him straight to the stage, the first pistol tested first only to know that he holds one.
TEST_F(M03Actor, HoldingAPistolHeGoesStraightToTheStage)
{
    ZScriptC* a = NewActor();
    m_Owner[Ref("Pistol2")] = Ref("Actor");
    const size_t from = m_pWorld->m_Trace.size();
    Byte(a, kScriptMsg_evm03_cometostage, 1);
    EXPECT_EQ(Am(a)->m_bHurry, 1);
    Frames(a, 3);
    EXPECT_TRUE(Has(Entered("Actor", from), "ComeToStageState"));
    EXPECT_FALSE(Has(Entered("Actor", from), "InspectPistolsState"));
    // Hurried and far, he runs backstage.
    EXPECT_EQ(Rows({"runwaypoint"}, from), Seq{"runwaypoint " + std::to_string(Ref("Backstage"))});
    ZScriptC* b = NewActor();
    m_Owner = {{Ref("Pistol1"), Ref("Someone")}, {Ref("Pistol2"), Ref("Someone")}};
    m_Distance = {{Ref("Pistol1"), 10.0f}, {Ref("Pistol2"), 10.0f}};
    const size_t from2 = m_pWorld->m_Trace.size();
    Byte(b, kScriptMsg_evm03_cometostage, 0);
    Frames(b, 12);
    EXPECT_EQ(Rows({"pickup"}, from2), Seq{});
    EXPECT_TRUE(Has(Entered("Actor", from2), "FollowPathState"));
}

// The practice shot: with no free pistol he still scratches his head, walks to the second pistol
// itself, and fires: the shooting animation to its meta key 5 (a signed 16-bit frame), 0.2 s, the
// sound, the rest; the first pistol is fetched from its place.
TEST_F(M03Actor, ThePracticeShotFiresWithoutAPistolToo)
{
    struct SCase {
        bool m_bBothOwned;
        uint32_t m_lMetaKey;
        float m_fFrame;
        const char* m_pWalkFor;
    };
    for (const SCase c : {SCase{true, 0xFFFBu, -5.0f, "Pistol2"}, SCase{false, 12u, 12.0f, "Pistol1Place"}}) {
        SCOPED_TRACE(c.m_pWalkFor);
        ZScriptC* a = NewActor();
        m_Owner.clear();
        if (c.m_bBothOwned)
            m_Owner = {{Ref("Pistol1"), Ref("Someone")}, {Ref("Pistol2"), Ref("Someone")}};
        m_Distance = {{Ref("Pistol1"), 50.0f}, {Ref("Pistol2"), 500.0f}};
        m_lMetaKey = c.m_lMetaKey;
        Note(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], "range", 0.0f, 4);
        const size_t from = m_pWorld->m_Trace.size();
        Words(a, kScriptMsg_waypointnotify, {0, 2});
        Frames(a, 15);
        EXPECT_EQ(Am(a)->m_rPracticeTarget, Ref("Target2"));
        const Seq walks = Rows({"walkwaypoint"}, from);
        EXPECT_EQ(walks, (Seq{"walkwaypoint " + std::to_string(Ref("PistolTable")),
                              "walkwaypoint " + std::to_string(Ref(c.m_pWalkFor)),
                              "walkwaypoint " + std::to_string(Ref("Target2"))}));
        const std::string shoot = std::to_string(Am(a)->m_nAnimShoot);
        const Seq shot = Rows({"range", "Audio__Playsound3D"}, from);
        ASSERT_EQ(shot.size(), 3u);
        EXPECT_EQ(shot[0], "range 1 " + shoot + " " + Bits(0.0f) + " " + Bits(c.m_fFrame));
        EXPECT_EQ(shot[1].rfind("Audio__Playsound3D(" + std::to_string(Ref("PracticeSound")), 0), 0u) << shot[1];
        EXPECT_EQ(shot[2], "range 1 " + shoot + " " + Bits(c.m_fFrame) + " " + Bits(-1.0f));
        EXPECT_EQ(Rows({"TurnToFaceDirection"}, from).size(), 1u);
        EXPECT_TRUE(Has(Entered("Actor", from), "FollowPathState"));
    }
}

// His five class messages never reach the civilian's handler, whatever the level or value.
TEST_F(M03Actor, HisClassMessagesAreUsedUpAtAnyLevel)
{
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lLevel;
        uint32_t m_lValue;
        const char* m_pState;
    };
    const SCase cases[] = {{kScriptMsg_waypointnotify, 0, 4, "PutBackPistolState"},
                           {kScriptMsg_waypointnotify, 0, 5, nullptr},
                           {kScriptMsg_waypointnotify, 1, 1, nullptr},
                           {kScriptMsg_evm03_cometostageagain, 1, 0, "ComeToStageState"},
                           {kScriptMsg_evm03_cometostageagain, 2, 0, nullptr},
                           {kScriptMsg_evm03_cometostage, 4, 1, nullptr},
                           {kScriptMsg_evm03_actorleavestage, 0, 0, "LeaveStageState"},
                           {kScriptMsg_evm03_actorgobackyouarelate, 2, 0, nullptr}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_nId) + " at " + std::to_string(c.m_lLevel) + " value " +
                     std::to_string(c.m_lValue));
        ZScriptC* a = NewActor();
        Stored(a).m_lLevel = c.m_lLevel;
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        Words(a, c.m_nId, {c.m_lValue, c.m_lValue});
        Frames(a, 1);
        EXPECT_TRUE(kvntest::g_M3PassedOn.empty());
        const Seq in = Entered("Actor", from);
        if (c.m_pState) {
            EXPECT_TRUE(Has(in, c.m_pState) || Name(a) == c.m_pState) << Name(a);
        } else {
            EXPECT_TRUE(in.empty()) << in[0];
        }
        *m_pCivilianHandler = m_pSavedHandler;
    }
}

// The choreographer's line numbers: 2 and 4 one line and a hand-over (4 after telling the door
// guard 1), 6 the lines to 9 and the panic (the guard told 0 after 9), any other only a wait.
TEST_F(M03Actor, TheFreakoutSpeaksHisLinesHandsOverAndPanicsAfterTheNinth)
{
    const std::string dosf = "say /M03/Dialogue/DeadOperaSingerFreakout/M03_DOSF_0";
    struct SCase {
        uint8_t m_nLine;
        Seq m_Said;
        Seq m_Sent;
        const char* m_pEnd;
    };
    const SCase cases[] = {
        {2, {dosf + "2OpAct"}, {"2533(3)>Choreographer"}, "WaitForDialogState"},
        {4, {dosf + "4OpAct"}, {"2523(1)>DoorGuard", "2533(5)>Choreographer"}, "WaitForDialogState"},
        {6,
         {dosf + "6OpAct", dosf + "7OpAct", dosf + "8OpAct", dosf + "9OpAct",
          "say /M03/Oneliners/ExecutorRealizesTheAwfulTruth/M03_ERTAT_02OpAct"},
         {"2523(0)>DoorGuard"},
         "HideFromThreatState"},
        {1, {}, {}, "WaitForDialogState"},
        {3, {}, {}, "WaitForDialogState"},
        {5, {}, {}, "WaitForDialogState"},
        {10, {}, {}, "WaitForDialogState"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.m_nLine));
        ZScriptC* a = OnStage();
        const size_t from = m_pWorld->m_Trace.size();
        Byte(a, kScriptMsg_evm03_dialogchoreactor, c.m_nLine);
        Frames(a, 2);
        if (c.m_nLine != 6) {
            EXPECT_EQ(Stored(a).m_lLevel, 3u);
        }
        Frames(a, 10);
        EXPECT_EQ(Rows({"say"}, from), c.m_Said);
        // (Six tense stands later he leaves the stage when no line comes.)
        Seq sent = Sends(from);
        sent.erase(std::remove(sent.begin(), sent.end(), "2574>Stage"), sent.end());
        EXPECT_EQ(sent, c.m_Sent);
        const Seq in = Entered("Actor", from);
        ASSERT_FALSE(in.empty());
        EXPECT_TRUE(Has(in, "FreakoutState"));
        EXPECT_TRUE(Has(in, c.m_pEnd)) << in.back();
        if (c.m_nLine == 6) {
            EXPECT_EQ(Stored(a).m_lKind, 39u);
            EXPECT_EQ(Stored(a).m_lLevel, 4u);
            EXPECT_EQ(Rows({"Item__Sliprighthanditem"}, from).size(), 1u);
        } else {
            EXPECT_EQ(Am(a)->m_cDialogueLine, static_cast<int8_t>(c.m_nLine == 2 || c.m_nLine == 4 ? c.m_nLine + 1
                                                                                                     : c.m_nLine));
        }
    }
}

// The shot by the pistol he holds (the first tested first): its weapon, the aim with the human
// flag cleared and left clear, the report 1 only for the second pistol; no pistol, no aim and a
// harmless report. An aim abandoned by a state change sets the flag again.
TEST_F(M03Actor, TheShotAtTheCueReportsByThePistolHeHolds)
{
    struct SCase {
        Seq m_Held;
        const char* m_pWeapon;
        std::string m_Report;
    };
    const SCase cases[] = {{{"Pistol1", "Pistol2"}, "Pistol1", "2522(0)>Singer"},
                           {{"Pistol2"}, "Pistol2", "2522(1)>Singer"},
                           {{}, nullptr, "2522(0)>Singer"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Report);
        ZScriptC* a = OnStage();
        m_Owner.clear();
        for (const std::string& p : c.m_Held)
            m_Owner[Ref(p)] = Ref("Actor");
        HmFlags(Root(a)) |= kHmShotsAlert;
        const size_t from = m_pWorld->m_Trace.size();
        a->Command(kScriptMsg_evm03_actorshootingnow, nullptr);
        Frames(a, 30);
        EXPECT_EQ(Sends(from), Seq{c.m_Report});
        const Seq weapon = Rows({"Ztk3Actor__Setweapon"}, from);
        EXPECT_EQ(weapon.size(), c.m_pWeapon ? 1u : 0u);
        if (c.m_pWeapon && !weapon.empty())
            EXPECT_NE(weapon[0].find(", " + std::to_string(Ref(c.m_pWeapon)) + ")"), std::string::npos) << weapon[0];
        EXPECT_EQ(Rows({"aim"}, from), c.m_pWeapon ? Seq{"aim 2 " + Bits(999.0f) + " " + std::to_string(Ref("Singer"))}
                                                   : Seq{});
        EXPECT_EQ((HmFlags(Root(a)) & kHmShotsAlert) != 0, c.m_pWeapon == nullptr);
        EXPECT_EQ(Root(a)->m_nFlags & kKvHoldFlag, 0);
        EXPECT_TRUE(Has(Entered("Actor", from), "IdleState"));
        EXPECT_EQ(Rows({"Ztk3Actor__Resetweapon"}, from).size(), 1u);
    }
    // The aim takes its time; the choreographer's line abandons it.
    Note(Hm().m_apFunctions[HmAimAtTargetOrPosition::kIndex], "aim", 1.0f, 3);
    ZScriptC* a = OnStage();
    m_Owner = {{Ref("Pistol1"), Ref("Actor")}};
    const size_t shot = m_pWorld->m_Trace.size();
    a->Command(kScriptMsg_evm03_actorshootingnow, nullptr);
    for (int i = 0; i < 30 && Rows({"aim"}, shot).empty(); ++i)
        Frames(a, 1);
    ASSERT_EQ(Rows({"aim"}, shot).size(), 1u);
    ASSERT_EQ(HmFlags(Root(a)) & kHmShotsAlert, 0u);
    const size_t from = m_pWorld->m_Trace.size();
    Byte(a, kScriptMsg_evm03_dialogchoreactor, 1);
    Frames(a, 2);
    EXPECT_NE(HmFlags(Root(a)) & kHmShotsAlert, 0u);
    EXPECT_EQ(Root(a)->m_nFlags & kKvHoldFlag, 0);
    EXPECT_FALSE(Has(Sends(from), "2522(0)>Singer"));
}

// The pocket pull the engine keeps refusing: retried every 0.2 s, given up after 50 tries (or at
// once when the item is no longer his) with one line, and the rehearsal goes on.
TEST_F(M03Actor, ThePocketPullGivesUpAfterFiftyTries)
{
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        ZScriptC* a = OnStage();
        m_Owner = {{Ref("Pocket"), Ref("Actor")}};
        m_rLeftHand = 0;
        m_lPocketPull = 0;
        Byte(a, kScriptMsg_evm03_rehearsal, 1);
        Frames(a, 2);
        ASSERT_EQ(Name(a), "ActBoysState");
        const size_t from = m_pWorld->m_Trace.size();
        kvntest::ScriptLogCapture log;
        a->Command(kScriptMsg_evm03_actboys, nullptr);
        for (int i = 0; i < 4; ++i)
            Frames(a, 1);
        if (lost)
            m_Owner.clear();
        const float start = m_fNow;
        for (int i = 0; i < 200 && Rows({"copyactor"}, from).empty(); ++i)
            Frames(a, 1);
        const size_t pulls = Rows({"Ztk3Actor__Pullitemfromleftpocket"}, from).size();
        if (lost) {
            EXPECT_LE(pulls, 6u);
        } else {
            EXPECT_EQ(pulls, 50u);
            EXPECT_GT(m_fNow - start, 4.0f);
        }
        EXPECT_EQ(std::count_if(log.m_Lines.begin(), log.m_Lines.end(),
                                [](const auto& l) { return l.second.find("the pocket item") != std::string::npos; }),
                  1);
        EXPECT_FALSE(Rows({"copyactor"}, from).empty());
        EXPECT_EQ(Name(a), "RehearseState");
    }
}

// The stage group: priority 29 at level 1 and the script priority 0 in; out at level 1 the level
// 0 with priority 39 and the override cleared, the pocket item slipped; at level 2 both kept.
TEST_F(M03Actor, TheStageGroupSetsAndGivesBackHisPerception)
{
    for (uint32_t levelOut : {1u, 2u}) {
        SCOPED_TRACE(levelOut);
        ZScriptC* a = NewActor();
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(a, M03::ActormauserState(M03::kAm_IdleState));
        EXPECT_EQ(Stored(a).m_lKind, 29u);
        EXPECT_EQ(Stored(a).m_lLevel, 1u);
        EXPECT_NE(PcVars(Root(a))->m_lPerceptionFlags & kPcPriorityOverride, 0u);
        Stored(a).m_lLevel = levelOut;
        m_rLeftHand = Ref("Pocket");
        ChangeTo(a, M03::ActormauserState(M03::kAm_InspectPistolsState));
        m_rLeftHand = 0;
        EXPECT_EQ(Stored(a).m_lLevel, levelOut == 1 ? 0u : 2u);
        EXPECT_EQ(Stored(a).m_lKind, levelOut == 1 ? 39u : 29u);
        EXPECT_EQ((PcVars(Root(a))->m_lPerceptionFlags & kPcPriorityOverride) != 0, levelOut == 2);
        EXPECT_EQ(Rows({"Item__Sliplefthanditem"}, from).size(), 1u);
    }
}

// On the stage every perception goes on to the library, one of level 2 or more after telling the
// stage controller; the call to act outside his scene is not his and goes on too. Sent away, he
// tells the stage controller, walks to the pistol table and puts the pistol he holds (the second
// here) at its place, his hurry cleared, and goes back to his path.
TEST_F(M03Actor, OnTheStageHeTellsAlarmsAndLeavesWithThePistolPutBack)
{
    ZScriptC* a = OnStage();
    for (uint32_t level : {1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        PerceptionRecord p = Rec(SeenTesker, level, m_rTesker);
        Perceive(a, p);
        Frames(a, 1);
        EXPECT_EQ(Sends(from), level >= 2 ? Seq{"2574>Stage"} : Seq{});
        EXPECT_EQ(kvntest::g_M3PassedOn, std::vector<unsigned short>{kScriptMsg_perception});
        *m_pCivilianHandler = m_pSavedHandler;
    }
    SeePassedOn();
    a->Command(kScriptMsg_evm03_actboys, nullptr);
    Frames(a, 1);
    EXPECT_EQ(kvntest::g_M3PassedOn, std::vector<unsigned short>{kScriptMsg_evm03_actboys});
    EXPECT_EQ(Name(a), "IdleState");
    *m_pCivilianHandler = m_pSavedHandler;
    m_Owner = {{Ref("Pistol2"), Ref("Actor")}};
    Am(a)->m_bHurry = 1;
    const size_t from = m_pWorld->m_Trace.size();
    a->Command(kScriptMsg_evm03_actorleavestage, nullptr);
    Frames(a, 8);
    EXPECT_EQ(Am(a)->m_bHurry, 0);
    EXPECT_EQ(Sends(from), Seq{"2574>Stage"});
    EXPECT_EQ(Rows({"walkwaypoint", "placeat"}, from),
              (Seq{"walkwaypoint " + std::to_string(Ref("PistolTable")), "walkwaypoint " + std::to_string(Ref("Pistol2Place")),
                   "placeat 1 " + std::to_string(Ref("Pistol2")) + " " + std::to_string(Ref("Pistol2Place"))}));
    const Seq in = Entered("Actor", from);
    EXPECT_TRUE(Has(in, "LeaveStageState"));
    EXPECT_TRUE(Has(in, "FollowPathState"));
}

// Backstage he waits 20 stands (two calls to look for the last actor in one cycle give one
// look-around, four times the upper-body look); in the scene 3.2 s, the walk to his mark and ten
// stands for the cue to act; then he leaves the stage.
TEST_F(M03Actor, HeWaitsTwentyStandsBackstageAndTenForHisCue)
{
    ZScriptC* a = NewActor();
    const size_t from = m_pWorld->m_Trace.size();
    a->Command(kScriptMsg_evm03_cometostageagain, nullptr);
    Frames(a, 3);
    ASSERT_EQ(Name(a), "WaitBackstageState");
    a->Command(kScriptMsg_evm03_lookforlastactor, nullptr);
    a->Command(kScriptMsg_evm03_lookforlastactor, nullptr);
    for (int i = 0; i < 80 && Name(a) == "WaitBackstageState"; ++i)
        Frames(a, 1);
    EXPECT_EQ(Rows({"stand"}, from).size(), 20u);
    EXPECT_EQ(Rows({"ub " + std::to_string(HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight)}, from).size(),
              4u);
    EXPECT_TRUE(Has(Entered("Actor", from), "LeaveStageState"));
    ZScriptC* b = OnStage();
    const size_t act = m_pWorld->m_Trace.size();
    Byte(b, kScriptMsg_evm03_rehearsal, 1);
    const float at = m_fNow;
    for (int i = 0; i < 60 && Rows({"walkwaypoint " + std::to_string(Ref("RehearsalMark"))}, act).empty(); ++i)
        Frames(b, 1);
    EXPECT_NEAR(m_fNow - at, 4.3f, 0.25f);  // the 3.2 s, then the walk's second
    const size_t stands = m_pWorld->m_Trace.size();
    for (int i = 0; i < 80 && Name(b) == "ActBoysState"; ++i)
        Frames(b, 1);
    EXPECT_EQ(Rows({"stand"}, stands).size(), 10u);
    EXPECT_TRUE(Has(Entered("Actor", act), "LeaveStageState"));
    EXPECT_FALSE(Has(Entered("Actor", act), "RehearseState"));
}

}  // namespace
