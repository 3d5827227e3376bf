// The secretary on the bench: her start, the cup routine's pick-up by distance and owner (a walk
// that does not arrive ending the approach), the put-down by the place's height, the cup dropped
// when she leaves the routine with it, the boss's call forgotten while she reacts, the flirt's
// message restarting her sequence, the perceptions she ignores and the hint before a threat.
#include "scripts/missions/m00/tests/m00officebench.h"

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class M00Secretary : public kvntest::M00OfficeBench {
protected:
    void SetUp() override
    {
        M00OfficeBench::SetUp();
        if (HasFatalFailure())
            return;
        m_rBoss = Ref("SwingKing");
        m_rDesk = Ref("Desk");
        m_rOffice = Ref("OfficeSpot");
        m_rFlirt = Ref("FlirtSpot");
        m_rCup = Ref("Cup");
        m_rCupPlace = Ref("CupPlace");
        m_rCoffee = Ref("CoffeeSpot");
        m_rLeftHandItem = m_rCup;
        static const char* const kNames[M00::kSeStates] = {
            "RunToWaypointState", "CupRoutineState",         "SitAtDeskState",  "SpeakAndReturnState",
            "StandRelaxedState",  "WalkToDialogueSpotState", "WalkAndNotifyState"};
        for (int i = 0; i < M00::kSeStates; ++i)
            m_pWorld->NameState(St(static_cast<M00::ESecretaryState>(i)), kNames[i]);
    }
    ZScriptC* NewSecretary(const char* name = "Secretary")
    {
        ZScriptC* s = NewScript(name, "m00_secretary",
                                Props(M00::g_Secretary.m_Class,
                                      {0, m_rBoss, m_rDesk, m_rOffice, m_rFlirt, m_rCup, m_rCupPlace, m_rCoffee}),
                                4);
        EXPECT_NE(s->m_pInfo, nullptr);
        EXPECT_TRUE(Until(s, St(M00::kSe_StandRelaxedState)));
        return s;
    }
    static _STATECONTROLLER* St(M00::ESecretaryState s) { return M00::SecretaryState(s); }

    uint32_t m_rBoss = 0, m_rDesk = 0, m_rOffice = 0, m_rFlirt = 0, m_rCup = 0, m_rCupPlace = 0, m_rCoffee = 0;
};

TEST_F(M00Secretary, SheStartsAsAWarnerWithTheCivilianFlagClearedStandingRelaxed)
{
    ZScriptC* s = NewSecretary();
    EXPECT_EQ(PcVars(Root(s))->m_lPerceptionFlags & kPcIgnoreZones, 0u);
    EXPECT_NE(CvVars(Root(s))->m_nCivilianFlags & kCvWarnsTrespassers, 0);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(M00::kSe_StandRelaxedState));
}

// The cup routine: walked to the coffee spot, the cup taken when it lies free within 100, walked
// to (stop distance -50) from 100 up to 500, a look and a shrug for an owned cup or one 500 or
// more away (an owned cup sends her to the desk before the pick-up is tried), and a walk whose
// path did not finish (an error, a cancel, cut short) ending the approach; drunk in two bites
// 2 s apart, then to the desk for 30 s.
TEST_F(M00Secretary, TheCupRoutinesPickUpByDistanceAndOwner)
{
    struct SCase {
        const char* m_pName;
        float m_fDistance;
        bool m_bOwned;
        uint32_t m_lWalkResult;
        int m_iApproachWalks;
        bool m_bLooks, m_bShrugs, m_bDrinks;
    };
    const std::vector<SCase> cases = {
        {"99.9", 99.9f, false, 2, 0, false, false, true},  {"100", 100.0f, false, 2, 0, true, false, true},
        {"110.1", 110.1f, false, 2, 1, true, false, true}, {"499.9", 499.9f, false, 2, 1, true, false, true},
        {"500", 500.0f, false, 2, 0, true, true, false},   {"owned", 50.0f, true, 2, 0, false, false, false},
        {"path error", 300.0f, false, 1, 1, true, true, false}, {"cancelled", 300.0f, false, 3, 1, true, true, false},
        {"cut short", 300.0f, false, 0, 1, true, true, false},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_Owners.clear();
        float distance = c.m_fDistance;
        m_Distance = [&distance, this](uint32_t, uint32_t to) { return to == m_rCup ? distance : 5000.0f; };
        ZScriptC* s = NewSecretary(("Secretary" + std::to_string(n++)).c_str());
        if (c.m_bOwned)
            m_Owners[m_rCup] = m_rBoss;
        const size_t notes = kvntest::g_M00Office.m_Lines.size();
        const size_t from = m_pWorld->m_Trace.size();
        const size_t played = m_Played.size();
        ChangeTo(s, St(M00::kSe_CupRoutineState));
        // Each walk to the cup arrives within 110 when it arrives at all.
        for (int frame = 0; frame < 40 && Notes("sit", notes).empty(); ++frame) {
            kvntest::g_M00Office.m_lWalkResult = c.m_lWalkResult;
            Run(s, 1);
            if (!Notes("walk " + std::to_string(m_rCup), notes).empty() && c.m_lWalkResult == 2)
                distance = 60.0f;
        }
        kvntest::g_M00Office.m_lWalkResult = 2;
        EXPECT_EQ(static_cast<int>(Notes("walk " + std::to_string(m_rCup) + " 0", notes).size()), c.m_iApproachWalks);
        EXPECT_EQ(Notes("pickup " + std::to_string(m_rCup), notes).size(), c.m_bDrinks ? 1u : 0u);
        EXPECT_EQ(Notes("consume " + std::to_string(m_rCup) + " 1 2 2", notes).size(), c.m_bDrinks ? 1u : 0u);
        EXPECT_EQ(Notes("place", notes).size(), c.m_bDrinks ? 1u : 0u);
        EXPECT_EQ(Notes("sit 30 1 0", notes).size(), 1u);
        const std::vector<std::string> anims(m_Played.begin() + static_cast<long>(played), m_Played.end());
        EXPECT_EQ(std::count(anims.begin(), anims.end(), "play /UpperBody/HeadLook"),
                  (c.m_bLooks ? 1 : 0) + (c.m_bShrugs && c.m_iApproachWalks ? 1 : 0));
        EXPECT_EQ(std::count(anims.begin(), anims.end(), "play /UpperBody/Shrug_Shoulder"), c.m_bShrugs ? 1 : 0);
        EXPECT_EQ(Traced("Zactor__Setstopdistance(" + Gs(s) + ", -50", from).size(),
                  static_cast<size_t>(c.m_iApproachWalks));
        EXPECT_EQ(Current(s), St(M00::kSe_SitAtDeskState));
        EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(M00::kSe_SpeakAndReturnState));
    }
}

// The put-down's animation by the cup place's height over her: below 40 the default, 40 up to 88
// the 75 one, 88 up to 110 the 100 one, 110 and above the 120 one.
TEST_F(M00Secretary, TheCupGoesDownWithTheAnimationForThePlacesHeight)
{
    const std::vector<std::pair<float, int>> cases = {{39.9f, 0}, {40.0f, 1}, {87.9f, 1},
                                                      {88.0f, 2}, {109.9f, 2}, {110.0f, 3}};
    m_Distance = [this](uint32_t, uint32_t to) { return to == m_rCup ? 50.0f : 5000.0f; };
    int n = 0;
    for (const auto& [height, anim] : cases) {
        SCOPED_TRACE(height);
        m_Owners.clear();
        ZScriptC* s = NewSecretary(("Drinker" + std::to_string(n++)).c_str());
        m_Heights[m_rCupPlace] = 1000.0f + height;
        m_Heights[Root(s)->m_rGeom] = 1000.0f;
        const size_t notes = kvntest::g_M00Office.m_Lines.size();
        ChangeTo(s, St(M00::kSe_CupRoutineState));
        Run(s, 20);
        EXPECT_EQ(Notes("place", notes),
                  std::vector<std::string>{"place " + std::to_string(anim) + " " + std::to_string(m_rCup) + " " +
                                           std::to_string(m_rCupPlace)});
        EXPECT_EQ(M00::SeDropHeightClass(height), anim);
    }
}

TEST_F(M00Secretary, LeavingTheCupRoutineWithTheCupDropsIt)
{
    ZScriptC* s = NewSecretary();
    ChangeTo(s, St(M00::kSe_CupRoutineState));
    m_Owners[m_rCup] = Root(s)->m_rGeom;
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(M00::kSe_StandRelaxedState));
    Run(s, 2);
    EXPECT_EQ(Traced("Item__Sliplefthanditem(" + Gs(s), from).size(), 1u);
    // Without the cup nothing is dropped.
    m_Owners[m_rCup] = 0;
    ChangeTo(s, St(M00::kSe_CupRoutineState));
    const size_t later = m_pWorld->m_Trace.size();
    ChangeTo(s, St(M00::kSe_StandRelaxedState));
    Run(s, 2);
    EXPECT_EQ(Traced("Item__Sliplefthanditem(" + Gs(s), later).size(), 0u);
}

// The boss's call while she reacts above level 3 is ignored and not kept for later.
TEST_F(M00Secretary, TheBossesCallAboveLevelThreeIsForgotten)
{
    ZScriptC* s = NewSecretary();
    Calm(s, 4);
    s->Command(kScriptMsg_m00_callsecretary, nullptr);
    Run(s, 3);
    Calm(s, 0);
    Run(s, 10);
    EXPECT_NE(Current(s), St(M00::kSe_RunToWaypointState));
    Calm(s, 3);
    s->Command(kScriptMsg_m00_callsecretary, nullptr);
    EXPECT_TRUE(Until(s, St(M00::kSe_RunToWaypointState), 3));
    Run(s, 5);
    EXPECT_FALSE(Notes("run " + std::to_string(m_rOffice) + " 0").empty());
}

// The flirt's message restarts her sequence from the walk to the flirt spot in any state; the
// flirt's end (her idle) takes her to the office, where she tells the boss.
TEST_F(M00Secretary, TheFlirtsMessageRestartsHerSequenceAnywhereAndSheThenTellsTheBoss)
{
    ZScriptC* s = NewSecretary();
    for (M00::ESecretaryState from : {M00::kSe_StandRelaxedState, M00::kSe_SitAtDeskState, M00::kSe_RunToWaypointState,
                                      M00::kSe_WalkToDialogueSpotState}) {
        SCOPED_TRACE(from);
        ChangeTo(s, St(from));
        s->Command(kScriptMsg_m00_startdialog, nullptr);
        Run(s, 2);
        EXPECT_EQ(Current(s), St(M00::kSe_WalkToDialogueSpotState));
        EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(M00::kSe_WalkAndNotifyState));
    }
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(M00::kSe_WalkAndNotifyState));
    Run(s, 5);
    EXPECT_EQ(Sent(kScriptMsg_m00_startdialog, m_rBoss, from), 1u);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(M00::kSe_CupRoutineState));
}

// Type-14 perceptions are dropped in every state, every perception while she speaks in the
// office (an interesting perception she takes is at once the converter's stored one); a threat's
// reaction tells the level control to skip its hint before the library's.
TEST_F(M00Secretary, SheIgnoresTypeFourteenAndAllWhileSpeakingAndHintsBeforeAThreat)
{
    struct SCase {
        M00::ESecretaryState m_eState;
        uint32_t m_lType;
        bool m_bTaken;
    };
    const std::vector<SCase> cases = {{M00::kSe_WalkToDialogueSpotState, 14, false},
                                      {M00::kSe_WalkToDialogueSpotState, 2, true},
                                      {M00::kSe_SpeakAndReturnState, 14, false},
                                      {M00::kSe_SpeakAndReturnState, 2, false},
                                      {M00::kSe_SpeakAndReturnState, 9, false}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_eState) + " " + std::to_string(c.m_lType));
        ZScriptC* s = NewSecretary(("Listener" + std::to_string(n++)).c_str());
        ChangeTo(s, St(c.m_eState));
        Run(s, 3);
        Perceive(s, c.m_lType, m_rPlayer, Interesting);
        EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lLevel, c.m_bTaken ? Interesting : Neutral);
    }
    ZScriptC* s = NewSecretary();
    size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(M00::kSe_SpeakAndReturnState));
    Run(s, 3);
    EXPECT_EQ(Traced("M00_SKCA_06CarolAnne", from).size(), 1u);
    from = m_pWorld->m_Trace.size();
    QueueCall(s, M00::g_Secretary.m_apFunctions[PcReactToThreateningPerception::kIndex], SPcRecordArgs{nullptr});
    Run(s, 2);
    const long hint = FirstTraced("SendCommand " + std::to_string(kScriptMsg_m00_skipsecretaryhint) + " to " +
                                      std::to_string(kLevelControl),
                                  from);
    EXPECT_GE(hint, static_cast<long>(from));
}

}  // namespace
