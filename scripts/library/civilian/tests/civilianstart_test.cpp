// A civilian's data and start: its property bytes, the statics, the flags root enter clears and
// keeps, the idle state chosen by its path follower (and its place), the level dispatch, the
// forwarded known body that never reaches it, and the pocket pull that gives up.
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "tests/support/testsupport.h"

#include <algorithm>

namespace {

using kvntest::CivilianBench;

class CivilianStart : public CivilianBench {};

TEST_F(CivilianStart, PropertiesStaticsAndTheStartFlags)
{
    ZScriptC* c = NewCivilian("Woman", {1, 0x01});
    const SCivilianVars* v = CVars(c);
    EXPECT_EQ(v->m_lGender, 1u);
    EXPECT_EQ(v->m_nCivilianFlags & kCvIgnoresHelpRequests, kCvIgnoresHelpRequests);
    EXPECT_EQ(PcVars(Root(c))->m_lPerceptionFlags & (kPcIgnoreHelp | kPcIgnoreZones), kPcIgnoreHelp | kPcIgnoreZones);
    // The base's start clears it; the civilian's sets it from its property.
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setignorehelprequests").back(),
              "Ztk3Actor__Setignorehelprequests(" + G(c) + ", 1)");
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Initmapicon"), 1);
    const SCivilianStatics& s = Cv().m_Statics;
    EXPECT_EQ(s.savedPuzzlingSourceWalker, 0u);
    EXPECT_EQ(s.savedLockpickingWarner, 0u);
    EXPECT_EQ(s.savedTrespassWarner, 0u);
    EXPECT_EQ(s.savedStatic3, -10.0f);
    // Slot 154 answers the gender; 57 is the corpse speech of a female body.
    SHmResultArgs r{};
    PcCallSlot<CvF154>(Root(c), r);
    EXPECT_EQ(r.m_lResult, 1u);

    // Root enter clears bits 1-5 and the trespass and pocket fields, and keeps bits 0, 6 and 7.
    ZScriptC* man = NewCivilian("Man", {0, 0}, 0);
    SCivilianVars* m = CVars(man);
    m->m_nCivilianFlags = 0xFE;
    m->m_cTrespassWarningCount = 3;
    m->m_rLeftPocketItem = 5;
    m->m_rWarnedTrespasser = 6;
    for (int n = 0; n < 30 && Current(man) == &Cv().m_Root; ++n)
        man->SchedUpdate();
    EXPECT_EQ(m->m_nCivilianFlags, 0xC0);
    EXPECT_EQ(m->m_cTrespassWarningCount, 0);
    EXPECT_EQ(m->m_rLeftPocketItem, 0u);
    EXPECT_EQ(m->m_rWarnedTrespasser, 0u);
    PcCallSlot<CvF154>(Root(man), r);
    EXPECT_EQ(r.m_lResult, 0u);
}

// Every state runs with the class's own table (slot 181 of a subclass stays the subclass's);
// the door check is a function of the records, called by name.
TEST_F(CivilianStart, EveryStateRunsWithTheClassTable)
{
    for (int i = 0; i < kCvStates; ++i) {
        EXPECT_EQ(CvSt(static_cast<ECivilianState>(i))->m_ppFunctions, Cv().m_apFunctions) << CvStateName(i);
        EXPECT_EQ(CvSt(static_cast<ECivilianState>(i))->m_lFunctionCount, kCvSlots) << CvStateName(i);
    }
    EXPECT_EQ(Cv().m_F181.m_pfnCode, &Alllevels_Civilian_F181);
}

TEST_F(CivilianStart, TheIdleStateByThePathFollowerAndThePlace)
{
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lHas, m_rController, m_lValid;
        float m_fAway;
        bool m_bPath;
    };
    const SCase cases[] = {
        {"valid follower", 1, 900, 1, 0.0f, true},
        {"invalid follower", 1, 900, 0, 0.0f, false},
        {"no controller returned", 1, 0, 1, 0.0f, false},
        {"no follower", 0, 900, 1, 0.0f, false},
        {"within 50 of the place", 0, 0, 0, 50.0f, false},
        {"beyond 50 of the place", 0, 0, 0, 51.0f, false},
    };
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Scene__Objecthascontroller", k.m_lHas);
        m_pWorld->Word("Zgeom__Getcontroller", k.m_rController);
        m_pWorld->Word("Pathfollower__Ispathfollowervalid", k.m_lValid);
        m_pWorld->Float("Math__Vdist", k.m_fAway);
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* c = NewCivilian(("C" + std::to_string(n++)).c_str());
        const SPerceptionconverterVars* pc = PcVars(Root(c));
        EXPECT_EQ(pc->m_pIdleState, k.m_bPath ? &Bf().m_FollowPath.m_State : CvSt(kCv_WalkToSuitcasePlaceState))
            << k.m_pWhat;
        EXPECT_EQ(pc->m_pInterestingState, CvSt(kCv_ReactToFootstepsState));
        EXPECT_EQ(pc->m_pStrangeState, CvSt(kCv_PerceptionReactionState));
        EXPECT_EQ(pc->m_pSuspiciousState, CvSt(kCv_ProtectDoorState));
        EXPECT_EQ(pc->m_pThreateningState, CvSt(kCv_ThreatReactionState));
        EXPECT_EQ(pc->m_pDangerousState, CvSt(kCv_TurnToFaceDisturbanceState));
        if (k.m_bPath)
            continue;
        Frames(c, 3);
        EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState)) << k.m_pWhat;
        // Beyond 50 it walks to its place first; in every case it turns to its direction and stands.
        const std::vector<std::string> rows = Rows({"walkto", "TurnToFaceDirection", "stand"}, from);
        ASSERT_GE(rows.size(), 2u) << k.m_pWhat;
        EXPECT_EQ(rows[0].rfind("walkto", 0) == 0, k.m_fAway > 50.0f) << k.m_pWhat;
        EXPECT_NE(std::find(rows.begin(), rows.end(), "TurnToFaceDirection 0"), rows.end()) << k.m_pWhat;
    }
}

TEST_F(CivilianStart, TheLevelDispatchSetsItsAlertLevelAndState)
{
    struct SCase {
        uint32_t m_lLevel, m_lAlert;
        ECivilianState m_eState;
    };
    const SCase cases[] = {{1, 1, kCv_ReactToFootstepsState},
                           {2, 2, kCv_PerceptionReactionState},
                           {3, 3, kCv_ProtectDoorState},
                           {4, 3, kCv_ThreatReactionState},
                           {5, 5, kCv_TurnToFaceDisturbanceState}};
    for (const SCase& k : cases) {
        ZScriptC* c = NewCivilian(("L" + std::to_string(k.m_lLevel)).c_str());
        // A state field cleared by a level class: nothing changes, not even the alert level.
        _STATECONTROLLER* kept = nullptr;
        _STATECONTROLLER** field[] = {&PcVars(Root(c))->m_pInterestingState, &PcVars(Root(c))->m_pStrangeState,
                                      &PcVars(Root(c))->m_pSuspiciousState, &PcVars(Root(c))->m_pThreateningState,
                                      &PcVars(Root(c))->m_pDangerousState};
        std::swap(kept, *field[k.m_lLevel - 1]);
        PcVars(Root(c))->m_lAlertLevel = 0;
        React(c, Rec(SeenSuspiciousMovement, k.m_lLevel, 77));
        EXPECT_EQ(PcVars(Root(c))->m_lAlertLevel, 0u) << k.m_lLevel;
        std::swap(kept, *field[k.m_lLevel - 1]);
        React(c, Rec(SeenSuspiciousMovement, k.m_lLevel, 77));
        EXPECT_EQ(PcVars(Root(c))->m_lAlertLevel, k.m_lAlert) << k.m_lLevel;
        c->SchedUpdate();
        EXPECT_TRUE(m_pWorld->Lines(G(c) + " enter " + CvStateName(k.m_eState)).size() >= 1) << k.m_lLevel;
    }
}

TEST_F(CivilianStart, AForwardedKnownBodyNeverReachesTheReactions)
{
    ZScriptC* c = NewCivilian();
    PerceptionRecord r = Rec(SeenBody, 0, 4242, ReasonForwarded);
    m_pWorld->Word("Ztk3Actor__Isbodyknownandunchanged", 1);
    const int before = m_pWorld->Count("Ztk3Actor__Isbodyknownandunchanged");
    const PerceptionRecord stored = Stored(c);
    Perceive(c, r);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Isbodyknownandunchanged"), before + 1);
    EXPECT_EQ(std::memcmp(&Stored(c), &stored, sizeof stored), 0) << "the converter never saw it";
    // Not forwarded, or changed: it goes on to the converter.
    m_pWorld->Word("Ztk3Actor__Isbodyknownandunchanged", 0);
    Perceive(c, r);
    EXPECT_NE(std::memcmp(&Stored(c), &stored, sizeof stored), 0) << "the converter took it";
    Perceive(c, Rec(SeenBody, 0, 4242, ReasonNone));
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Isbodyknownandunchanged"), before + 2);
}

TEST_F(CivilianStart, APocketPullThatNeverSucceedsEndsWithOneLine)
{
    ZScriptC* c = NewCivilian();
    m_pWorld->Word("Ztk3Actor__Pullitemfromleftpocket", 0);
    m_pWorld->Word("Ztk3Actor__Pullitemfromrightpocket", 1);
    m_pWorld->Word("Item__Getowner", Root(c)->m_rGeom);
    kvntest::ScriptLogCapture log;
    CVars(c)->m_rLeftPocketItem = 31;
    CVars(c)->m_rRightPocketItem = 32;
    React(c, Rec(SeenSuspiciousMovement, Strange, 77));  // a grumble, then idle
    Frames(c, 200, 0.1f);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Pullitemfromleftpocket"), 50);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Pullitemfromrightpocket"), 1);
    EXPECT_EQ(CVars(c)->m_rLeftPocketItem, 0u);
    EXPECT_EQ(CVars(c)->m_rRightPocketItem, 0u);
    int lines = 0;
    for (const auto& [priority, text] : log.m_Lines)
        lines += text.find("left pocket") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState));
    // An item the civilian no longer owns is given up at the first refusal.
    m_pWorld->Word("Item__Getowner", 0);
    CVars(c)->m_rLeftPocketItem = 33;
    const int before = m_pWorld->Count("Ztk3Actor__Pullitemfromleftpocket");
    React(c, Rec(SeenSuspiciousMovement, Strange, 77));
    Frames(c, 5);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Pullitemfromleftpocket"), before + 1);
    EXPECT_EQ(CVars(c)->m_rLeftPocketItem, 0u);
}

}  // namespace
