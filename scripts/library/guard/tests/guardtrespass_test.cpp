// Guards answering a trespasser: the responder's warning schedule as a timed trace, the threat
// raised every round once the warnings are out, the repeat offender, shadows keeping 200-500 short
// and taking over a freed token, the token given back when the responder is knocked out mid-warning
// or the player leaves, and the follow stopped within about a second of his leaving; a player close
// by is threatened while in a closet and, standing still, warned sooner.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "scripts/library/civilian/civiliancalls.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGdTrSuit = 12;

PerceptionRecord g_GdTrRecord{};

// A state run that hands the trespass perception to the dispatch (slot 169), as the suspicious
// state does.
float GdTrDispatchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SCvEventArgs) = {g_GdTrRecord, 0, 0, 0};
    KVN_CALL(*BfSlot<GdReactToPerceivedEvent>(ctx));
    while (true) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// A running follow that calls its follow-up until the path is canceled.
float GdTrFollowUntilCanceled(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, kBfCallee);
    PcVars(ctx)->m_lPathStatus = 1;
    while (PcVars(ctx)->m_lPathStatus != 3) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_RETURN();
    KVN_END();
}

// The guard's EnterIdle, noting the trespass token each time it is called.
_FUNCTIONCONTROLLER s_GdTrEnterIdle{};
std::vector<uint32_t> s_GdTrTokensAtIdle;
float GdTrNoteTokenAtIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    s_GdTrTokensAtIdle.push_back(GuardInUse()->m_Statics.savedTrespassResponder);
    KVN_CALL(s_GdTrEnterIdle);
    KVN_RETURN();
    KVN_END();
}

class GuardTrespass : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        HumanAnswers();
        for (const char* row : {"Zactor__Setstopdistance", "Ztk3Actor__Increasetension", "Silevelcontrol__Isteskerincloset",
                                "Scene__Getobjectposition"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 350.0f);
        m_pWorld->Float("Math__Vdist", 0.0f);
        Note(&Bf().m_SendPerception, "perceive", 0.0f, 4);
        Note(&Bf().m_aSlots[BfFollowObjectRunning::kIndex - kPcSlots], "follow", 0.0f, 3);
        Note(&Bf().m_aSlots[BfWalkToLocation::kIndex - kPcSlots], "walkloc", 0.0f, 1);
        Note(&Bf().m_aSlots[BfRunToLocation::kIndex - kPcSlots], "runloc", 0.0f, 1);
        Note(&Hm().m_FaceTargetAndSpeak, "face", 0.0f, 2);
        Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f, 1);
        Replace(&Gd().m_aStates[kGd_SoundResponseState].m_Run, &GdTrDispatchRun);
    }
    ZScriptC* Guard(const char* name, bool inZone = true)
    {
        ZScriptC* g = NewGuard(name, {500, 1, -1, 0, 0, 0});
        PcVars(Root(g))->m_lLastTeskerFlags = inZone ? 1u << 27 : 0u;
        return g;
    }
    // The guard sees the trespasser now.
    void Sees(ZScriptC* g)
    {
        g_GdTrRecord = Rec(SeenInUnallowedZone, Suspicious, CvPlayer(), ReasonUnallowedZone, kGdTrSuit);
        HandlerChangeState(g, GdState(kGd_SoundResponseState));
    }
    // The speech lines from `from`, as their ids.
    std::vector<int> Speech(size_t from) const
    {
        std::vector<int> out;
        for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech"}, from)) {
            const size_t comma = l.find(',');
            out.push_back(std::stoi(l.substr(comma + 1)));
        }
        return out;
    }
    size_t Threats(size_t from) const
    {
        return Rows({"perceive " + std::to_string(CvPlayer()) + " " + std::to_string(ReasonUnallowedZone) + " 4 9"}, from)
            .size();
    }
    // Runs every guard `frames` frames of 0.1 s.
    void All(const std::vector<ZScriptC*>& gs, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += 0.1f;
            for (ZScriptC* g : gs)
                g->SchedUpdate();
        }
    }
};

TEST_F(GuardTrespass, WarningsComeTenSecondsApartThenTheThreatEveryRound)
{
    ZScriptC* g = Guard("Responder");
    const size_t from = m_pWorld->m_Trace.size();
    Sees(g);
    Frames(g, 5);
    EXPECT_EQ(Gd().m_Statics.savedTrespassResponder, Geom(g));
    // 36 before the follow, then the first warning (37) with the level-0 gesture.
    EXPECT_EQ(Speech(from), (std::vector<int>{36, 37}));
    EXPECT_EQ(Rows({"follow"}, from).size(), 1u);
    EXPECT_EQ(Rows({"face 0"}, from).size(), 1u);
    const size_t second = m_pWorld->m_Trace.size();
    Frames(g, 95);  // 10 s after the first warning
    EXPECT_TRUE(Speech(second).empty());
    Frames(g, 10);
    EXPECT_EQ(Speech(second), (std::vector<int>{35}));
    EXPECT_EQ(Rows({"face 2"}, second).size(), 1u);
    const size_t third = m_pWorld->m_Trace.size();
    Frames(g, 100);
    // The third round has no speech, only the level-3 gesture; no threat yet.
    EXPECT_TRUE(Speech(third).empty());
    EXPECT_EQ(Rows({"face 3"}, third).size(), 1u);
    EXPECT_EQ(Rows({"Ztk3Actor__Increasetension"}, second).size(), 2u);
    // From 10 s after the last warning the threat comes once every 0.25-s round, and only then.
    Frames(g, 85);
    EXPECT_EQ(Threats(from), 0u);
    Frames(g, 10);
    const size_t threats = m_pWorld->m_Trace.size();
    Frames(g, 12, 0.25f);
    EXPECT_EQ(Threats(threats), 12u);
}

TEST_F(GuardTrespass, APlayerCloseByIsThreatenedInAClosetAndWarnedSoonerWhenStill)
{
    struct SCase {
        float m_fDistance;
        uint64_t m_lInCloset;
        size_t m_lClosetThreats;  // over 1 s after the first warning: one a round (the stand, then 0.25 s)
        bool m_bSecondBy8s;       // the second warning within 8 s of the first
    };
    const SCase cases[] = {
        {250.0f, 1, 2, true},
        {450.0f, 1, 0, false},
        {250.0f, 0, 0, true},
        {350.0f, 0, 0, false},
    };
    int n = 0;
    for (const SCase& k : cases) {
        Gd().m_Statics.savedTrespassResponder = 0;
        ZScriptC* g = Guard(("Near" + std::to_string(n++)).c_str());
        m_pWorld->Float("Zgeom__Getdistancetoobject", k.m_fDistance);
        m_pWorld->Word("Silevelcontrol__Isteskerincloset", k.m_lInCloset);
        Sees(g);
        Frames(g, 5);
        const std::string closet = "perceive " + std::to_string(CvPlayer()) + " 15 4 0";
        const size_t rounds = m_pWorld->m_Trace.size();
        Frames(g, 4, 0.25f);
        EXPECT_EQ(Rows({closet}, rounds).size(), k.m_lClosetThreats) << k.m_fDistance << " " << k.m_lInCloset;
        const size_t second = m_pWorld->m_Trace.size();
        Frames(g, 70);  // 8 s after the first warning in all
        EXPECT_EQ(Speech(second) == std::vector<int>{35}, k.m_bSecondBy8s) << k.m_fDistance << " " << k.m_lInCloset;
        HandlerChangeState(g, CvState(kCv_IdleState));
        Frames(g, 2);
    }
}

TEST_F(GuardTrespass, ARepeatOffenderInTheSameSuitIsAThreatAtOnce)
{
    struct SCase {
        int8_t m_cCount;
        uint32_t m_lSuit;
        size_t m_lThreats;
        int8_t m_cAfter;
    };
    const SCase cases[] = {{1, kGdTrSuit, 0, 2}, {2, kGdTrSuit, 1, 3}, {2, kGdTrSuit + 1, 0, 0}};
    int i = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = Guard(("Repeat" + std::to_string(i++)).c_str());
        CVars(g)->m_rWarnedTrespasser = CvPlayer();
        CVars(g)->m_lWarnedTrespasserSuit = k.m_lSuit;
        CVars(g)->m_cTrespassWarningCount = k.m_cCount;
        const size_t from = m_pWorld->m_Trace.size();
        Sees(g);
        Frames(g, 3);
        EXPECT_EQ(Threats(from), k.m_lThreats) << i;
        EXPECT_EQ(CVars(g)->m_cTrespassWarningCount, k.m_cAfter) << i;
        // The warnings still follow.
        EXPECT_EQ(Speech(from), (std::vector<int>{36, 37})) << i;
        HandlerChangeState(g, CvState(kCv_IdleState));
        Frames(g, 2);
    }
}

TEST_F(GuardTrespass, AnUnseenTrespasserGetsNoFirstSpeechAndTheGuardRunsToWhereHeWasSeen)
{
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
    ZScriptC* g = Guard("Runner");
    const size_t from = m_pWorld->m_Trace.size();
    Sees(g);
    g_GdTrRecord.m_afPosition[0] = 77.0f;
    Frames(g, 20);
    EXPECT_EQ(Rows({"runto " + std::to_string(std::bit_cast<uint32_t>(77.0f))}, from).size(), 1u);
    EXPECT_EQ(Rows({"Zactor__Setstopdistance(" + G(g) + ", -150)"}, from).size(), 1u);
    EXPECT_TRUE(Rows({"follow"}, from).empty());
    // Last seen in the zone: the warnings start all the same, with 37.
    EXPECT_EQ(Speech(from), (std::vector<int>{37}));
}

TEST_F(GuardTrespass, ShadowsKeepTheirDistanceAndTakeOverAFreedToken)
{
    ZScriptC* responder = Guard("Responder");
    Sees(responder);
    Frames(responder, 3);
    ASSERT_EQ(Gd().m_Statics.savedTrespassResponder, Geom(responder));
    m_pWorld->Float("Zgeom__Getdistancetoobject", 800.0f);
    m_pWorld->Lcg("Engine__Random", 7);
    std::vector<ZScriptC*> shadows;
    for (const char* name : {"Shadow1", "Shadow2"})
        shadows.push_back(Guard(name));
    const size_t from = m_pWorld->m_Trace.size();
    for (ZScriptC* s : shadows)
        Sees(s);
    All(shadows, 20);
    // Shadows never warn; each round they stop 200-500 short (by the draw) and run from 600.
    EXPECT_TRUE(Speech(from).empty());
    EXPECT_FALSE(Rows({"runloc " + std::to_string(CvPlayer())}, from).empty());
    EXPECT_TRUE(Rows({"walkloc"}, from).empty());
    std::set<float> stops;
    for (const std::string& l : Rows({"Zactor__Setstopdistance"}, from)) {
        const float stop = std::stof(l.substr(l.find(',') + 1));
        EXPECT_GE(stop, -500.0f) << l;
        EXPECT_LE(stop, -200.0f) << l;
        stops.insert(stop);
    }
    EXPECT_GE(stops.size(), 8u);
    // The responder is knocked out mid-warning: the token falls free and one shadow takes over.
    HandlerChangeState(responder, CvState(kCv_IdleState));
    Frames(responder, 2);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 350.0f);
    const size_t over = m_pWorld->m_Trace.size();
    All(shadows, 5);
    const uint32_t token = Gd().m_Statics.savedTrespassResponder;
    EXPECT_TRUE(token == Geom(shadows[0]) || token == Geom(shadows[1])) << token;
    EXPECT_EQ(Speech(over), (std::vector<int>{36, 37}));
}

TEST_F(GuardTrespass, TheTokenIsFreeWhenTheAnswerEndsOrBreaksOff)
{
    struct SCase {
        const char* m_pWhat;
        bool m_bInZone;    // the player was last seen in the zone
        bool m_bBreakOff;  // the responder is called away mid-warning
    };
    const SCase cases[] = {{"not in the zone after all", false, false},
                           {"the player leaves", true, false},
                           {"called away", true, true}};
    // The idle change does not come back: the token is given back before it.
    s_GdTrEnterIdle = *Gd().m_apFunctions[GdEnterIdle::kIndex];
    Replace(Gd().m_apFunctions[GdEnterIdle::kIndex], &GdTrNoteTokenAtIdle);
    for (const SCase& k : cases) {
        m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
        ZScriptC* g = Guard(k.m_pWhat, k.m_bInZone);
        const size_t from = m_pWorld->m_Trace.size();
        s_GdTrTokensAtIdle.clear();
        Sees(g);
        Frames(g, 5);
        if (k.m_bBreakOff) {
            ASSERT_EQ(Gd().m_Statics.savedTrespassResponder, Geom(g)) << k.m_pWhat;
            HandlerChangeState(g, CvState(kCv_IdleState));
        } else {
            m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 0);
        }
        Frames(g, 5);
        EXPECT_EQ(Gd().m_Statics.savedTrespassResponder, 0u) << k.m_pWhat;
        EXPECT_EQ(Rows({"holster 1"}, from).size(), k.m_bBreakOff ? 0u : 1u) << k.m_pWhat;
        if (!k.m_bBreakOff) {
            ASSERT_FALSE(s_GdTrTokensAtIdle.empty()) << k.m_pWhat;
            EXPECT_EQ(s_GdTrTokensAtIdle.front(), 0u) << k.m_pWhat;
        }
        EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << k.m_pWhat;
    }
}

TEST_F(GuardTrespass, APlayerLeavingTheZoneStopsTheFollowWithinASecond)
{
    Replace(&Bf().m_aSlots[BfFollowObjectRunning::kIndex - kPcSlots], &GdTrFollowUntilCanceled);
    Note(&Bf().m_aSlots[BfStopMovement::kIndex - kPcSlots], "stop", 0.0f, 0);
    ZScriptC* g = Guard("Follower");
    Sees(g);
    Frames(g, 25);
    ASSERT_TRUE(Rows({"stop"}).empty());
    m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 0);
    int frames = 0;
    for (; frames < 30 && Rows({"stop"}).empty(); ++frames)
        Frames(g, 1);
    EXPECT_LE(frames, 11);
    EXPECT_EQ(Rows({"stop"}).size(), 1u);
}

TEST_F(GuardTrespass, NoGuardSpinsWhileATrespasserStays)
{
    // The player stays close in the zone; every move and gesture ends at once. Over 600 frames the
    // responder goes through its warnings into the threat rounds, and the shadows follow him.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 250.0f);
    ZScriptC* responder = Guard("Responder");
    Sees(responder);
    Frames(responder, 2);
    std::vector<ZScriptC*> all{responder};
    for (const char* name : {"Shadow1", "Shadow2"}) {
        all.push_back(Guard(name));
        Sees(all.back());
    }
    EXPECT_EQ(Spins(all, 600), 0);
    EXPECT_EQ(Gd().m_Statics.savedTrespassResponder, Geom(responder));
}

}  // namespace
