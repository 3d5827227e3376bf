// The M00 guards on the bench: the gate guard's post after both the briefing and the gate trigger
// in either order (a second briefing, the delayed backup's too, doing nothing), the gate dialogue
// at 399.9 but not at 400 with the cut sequence told at its end, his body that cannot be dragged;
// the flirting guard's flirt restarted by every entry; the elevator guard's cycle of lines; the
// frisk guard's own lines (half and half) and his type-9 threat; the patrol on its path at once.
#include "scripts/missions/m00/tests/m00officebench.h"

#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "tests/support/scriptworld.h"

#include <string>
#include <vector>

namespace {

class M00Guards : public kvntest::M00OfficeBench {
protected:
    void SetUp() override
    {
        M00OfficeBench::SetUp();
        if (HasFatalFailure())
            return;
        m_rDialogueSpot = Ref("GateDialogueSpot");
        m_rPost = Ref("GatePost");
        m_rCut = Ref("GateCut");
        m_rKing = Ref("SwingKing");
        m_rOfficeWp = Ref("OfficeWaypoint");
        m_rReturnWp = Ref("ReturnWaypoint");
        m_rCar = Ref("CarSpot");
    }
    ZScriptC* NewGate(const char* name)
    {
        ZScriptC* g = NewScript(name, "m00_m00_gateguard",
                                Props(M00::g_Gateguard.m_Class, {m_rDialogueSpot, 0, m_rPost, m_rCut}), 4);
        EXPECT_NE(g->m_pInfo, nullptr);
        Run(g, 3);
        return g;
    }
    static M00::SGateguardVars* Gv(ZScriptC* s) { return reinterpret_cast<M00::SGateguardVars*>(Root(s)->m_pInstanceVars); }
    static _STATECONTROLLER* Gg(M00::EGateguardState s) { return &M00::g_Gateguard.m_aStates[s].m_State; }
    static _STATECONTROLLER* Fg(M00::EFlirtingguardState s) { return &M00::g_Flirtingguard.m_aStates[s].m_State; }
    static _STATECONTROLLER* Ge(M00::EGuardinelevatorState s) { return &M00::g_Guardinelevator.m_aStates[s].m_State; }
    static _STATECONTROLLER* Fr(M00::EFriskguardState s) { return &M00::g_Friskguard.m_aStates[s].m_State; }

    uint32_t m_rDialogueSpot = 0, m_rPost = 0, m_rCut = 0, m_rPartner = 0, m_rKing = 0, m_rOfficeWp = 0,
             m_rReturnWp = 0, m_rCar = 0;
};

// The gate guard goes to his post once both the gate's trigger and the first briefing came, in
// either order; a second briefing counts for nothing; once the dialogue is held neither moves him.
TEST_F(M00Guards, TheGateGuardPostsAfterBothTheBriefingAndTheGateInEitherOrder)
{
    const unsigned short B = kScriptMsg_m00_missionbriefingdone, G = kScriptMsg_checkinsideenter;
    struct SCase {
        const char* m_pName;
        std::vector<unsigned short> m_Messages;
        bool m_bPosts;
    };
    const std::vector<SCase> cases = {
        {"briefing, gate", {B, G}, true},  {"gate, briefing", {G, B}, true}, {"briefing twice, gate", {B, B, G}, true},
        {"gate twice", {G, G}, false},     {"briefing only", {B}, false},    {"none", {}, false},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* g = NewGate(("Gate" + std::to_string(n++)).c_str());
        const _STATECONTROLLER* before = Current(g);
        for (unsigned short id : c.m_Messages) {
            uint64_t payload[2] = {};
            g->Command(id, payload);
            Run(g, 1);
        }
        Run(g, 2);
        EXPECT_EQ(Current(g) == Gg(M00::kGg_WalkToGatePostState), c.m_bPosts);
        if (!c.m_bPosts)
            EXPECT_EQ(Current(g), before);
    }
}

// The post: three seconds' stand, the walk, then every half second the player's distance; 400
// keeps him waiting, 399.9 starts the gate dialogue with the cut sequence as its notify target.
// The backup's briefing 75 s later, and any entry after the dialogue, move him no more.
TEST_F(M00Guards, TheGateDialogueStartsBelowFourHundredAndNothingMovesHimAfterIt)
{
    ZScriptC* g = NewGate("Gate");
    float distance = 400.0f;
    m_Distance = [&distance, this](uint32_t, uint32_t to) { return to == m_rPlayer ? distance : 5000.0f; };
    const size_t from = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_m00_missionbriefingdone, nullptr);
    g->Command(kScriptMsg_checkinsideenter, nullptr);
    ASSERT_TRUE(Until(g, Gg(M00::kGg_WaitForTeskerAtGateState), 60));
    EXPECT_EQ(Notes("walk " + std::to_string(m_rPost) + " 1").size(), 1u);
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, Gg(M00::kGg_WalkToGatePostState));
    Run(g, 100);
    EXPECT_EQ(Current(g), Gg(M00::kGg_WaitForTeskerAtGateState));
    distance = 399.9f;
    ASSERT_TRUE(Until(g, Gg(M00::kGg_GateDialogueState), 8));
    Run(g, 2);
    EXPECT_EQ(Traced("Dialog__Startdialog(" + Gs(g) + ", " + std::to_string(m_rPlayer) +
                         ", \"/M00/Dialogue/GuardAtGate/M00_GAG_\", \"GBGuard\", \"TK\")",
                     from)
                  .size(),
              1u);
    EXPECT_EQ(Traced("Dialog__Setnotifytarget(" + std::to_string(m_rCut), from).size(), 1u);
    EXPECT_EQ(Gv(g)->m_bDialogueDone, 1);
    // The backup's delayed briefing and a new entry: he stays.
    g->Command(kScriptMsg_m00_triggergateguardbackup, nullptr);
    g->Command(kScriptMsg_checkinsideenter, nullptr);
    Run(g, 800);
    EXPECT_EQ(Current(g), Gg(M00::kGg_GateDialogueState));
    EXPECT_EQ(Traced("Dialog__Startdialog(" + Gs(g), from).size(), 1u);
}

// The backup trigger delivers the briefing to him 75 s later; it counts as his first.
TEST_F(M00Guards, TheBackupTriggerBriefsTheGateGuardSeventyFiveSecondsLater)
{
    ZScriptC* g = NewGate("Gate");
    g->Command(kScriptMsg_checkinsideenter, nullptr);
    g->Command(kScriptMsg_m00_triggergateguardbackup, nullptr);
    const float start = m_fNow;
    while (!Gv(g)->m_bBriefingSeen && m_fNow < start + 80.0f)
        Run(g, 1);
    EXPECT_EQ(Gv(g)->m_bBriefingSeen, 1);
    EXPECT_NEAR(m_fNow - start, 75.0f, 0.35f);
    EXPECT_TRUE(Until(g, Gg(M00::kGg_WalkToGatePostState), 3));
}

TEST_F(M00Guards, TheKnockedOutGateGuardCannotBeDragged)
{
    ZScriptC* g = NewGate("Gate");
    const size_t from = m_pWorld->m_Trace.size();
    CallNow(g, M00::g_Gateguard.m_apFunctions[BfOnKnockedUnconscious::kIndex], KvNoLocals{});
    EXPECT_EQ(Traced("Ztk3Actor__Disabledrag(0, " + Gs(g) + ")", from).size(), 1u);
}

// The flirting guard: each entry tells the secretary and (re)starts the flirt from the walk, also
// on his way back; on arrival the boss's counter starts, entering the return tells the level control.
TEST_F(M00Guards, EveryEntryRestartsTheFlirt)
{
    // The flirt partner is a human script on her own geom (the dialogue is held with it).
    ZScriptC* partner = NewScript("Secretary", "m00_secretary", ZeroProperties(&M00::g_Secretary.m_Class), 4);
    ASSERT_NE(partner->m_pInfo, nullptr);
    m_rPartner = Root(partner)->m_rGeom;
    ZScriptC* f = NewScript("Flirter", "m00_flirtingguard",
                            GuardProps(M00::g_Flirtingguard.m_Class, {m_rPartner, m_rKing, m_rOfficeWp, m_rReturnWp}), 4);
    ASSERT_TRUE(Until(f, Fg(M00::kFg_IdleState), 20));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t from = m_pWorld->m_Trace.size();
        const size_t notes = kvntest::g_M00Office.m_Lines.size();
        f->Command(kScriptMsg_checkinsideenter, nullptr);
        EXPECT_EQ(Sent(kScriptMsg_m00_startdialog, m_rPartner, from), 1u);
        Step({f, partner});
        EXPECT_EQ(Current(f), Fg(M00::kFg_FlirtDialogueState));
        for (int i = 0; i < 20 && Current(f) != Fg(M00::kFg_ReturnFromOfficeState); ++i)
            Step({f, partner});
        ASSERT_EQ(Current(f), Fg(M00::kFg_ReturnFromOfficeState));
        EXPECT_EQ(Notes("walk " + std::to_string(m_rOfficeWp) + " 0", notes).size(), 1u);
        EXPECT_EQ(Notes("dialogue M00/Dialogue/CarolAnneFlirtGB/M00_CAFGB_ GB CarolAnne partner", notes).size(), 1u);
        EXPECT_EQ(Current(partner), M00::SecretaryState(M00::kSe_WalkToDialogueSpotState));
        EXPECT_EQ(Sent(kScriptMsg_m00_startbuzzcounter, m_rKing, from), 1u);
        EXPECT_EQ(Sent(kScriptMsg_m00_officedialogended, kLevelControl, from), 1u);
        EXPECT_EQ(PcVars(Root(f))->m_pIdleState, Fg(M00::kFg_ReturnFromOfficeState));
        Run(f, 3);
        EXPECT_EQ(Notes("walk " + std::to_string(m_rReturnWp) + " 1", notes).size(), 1u);
    }
}

// The elevator guard's cycle: lines 01, 06, 05, 04 in turn, with the car animation played onto
// the car spot between 06 and 05.
TEST_F(M00Guards, TheElevatorGuardsLinesComeInTheirFixedOrder)
{
    ZScriptC* e = NewScript("Mechanic", "m00_guardinelevator", GuardProps(M00::g_Guardinelevator.m_Class, {m_rCar}), 4);
    ASSERT_TRUE(Until(e, Ge(M00::kGe_ElevatorIdleState), 20));
    const size_t from = m_pWorld->m_Trace.size();
    Run(e, 300);
    std::vector<std::string> lines;
    for (const std::string& l : Traced("Ztk3Actor__Playlocaleresourceasspeech(" + Gs(e), from))
        lines.push_back(l.substr(l.find("M00_GBEI_") + 9, 2));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
              (std::vector<std::string>{"01", "06", "05", "04", "01", "06", "05", "04"}));
    EXPECT_FALSE(Traced("Zlink__Playaniminterpolated(" + Gs(e), from).empty());
    // From his stand, an entry sends him back to the car.
    ChangeTo(e, Ge(M00::kGe_StandIdleState));
    e->Command(kScriptMsg_checkinsideenter, nullptr);
    EXPECT_TRUE(Until(e, Ge(M00::kGe_ElevatorIdleState), 3));
}

// The frisk guard: his run-through line by a draw (below 0.5 the 03, else the 04: half and half
// over 10,000 draws), his own trespass line, a type-9 perception threatening, an entry to his stand.
TEST_F(M00Guards, TheFriskGuardsOwnLinesAndHisTypeNineThreat)
{
    ZScriptC* g = NewScript("Frisker", "m00_m00_friskguard", GuardProps(M00::g_Friskguard.m_Class, {}), 4);
    ASSERT_TRUE(Until(g, Fr(M00::kFr_SpeechContextState), 20));
    const size_t from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 10000; ++i)
        CallNow(g, M00::g_Friskguard.m_apFunctions[GdReactToIntrusion::kIndex], KvNoLocals{});
    const size_t third = Traced("M00_F_TKRunsThrough_03GB", from).size();
    const size_t fourth = Traced("M00_F_TKRunsThrough_04GB", from).size();
    EXPECT_EQ(third + fourth, 10000u);
    EXPECT_NEAR(static_cast<double>(third) / 10000.0, 0.5, 0.02);
    CallNow(g, M00::g_Friskguard.m_apFunctions[GdSpeakTrespassWarning::kIndex], SGdCountArgs{});
    EXPECT_EQ(Traced("M00_GBBH_03GB", from).size(), 1u);
    PerceptionRecord nine{};
    nine.m_lKind = 9;
    EXPECT_EQ(CallNow(g, M00::g_Friskguard.m_apFunctions[PcAdjustFinalPerceptionLevel::kIndex],
                      SPcFinalLevelArgs{0, 0, 1, 0, &nine})
                  .m_lResult,
              4u);
    g->Command(kScriptMsg_checkinsideenter, nullptr);
    EXPECT_TRUE(Until(g, Fr(M00::kFr_StandIdleState), 3));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, Fr(M00::kFr_StandIdleState));
}

TEST_F(M00Guards, ThePatrolFollowsItsPathFromTheStart)
{
    ZScriptC* p = NewScript("Patrol", "m00_outsidepatrol", GuardProps(M00::g_Outsidepatrol.m_Class, {}), 4);
    EXPECT_TRUE(Until(p, &M00::Library().m_Basefunc.m_FollowPath.m_State, 20));
}

}  // namespace
