// Guards watching the player at the suspicious level: a climber followed to his exit (or to a
// reachable point) and warned in one round of five while he is seen at it; a sound answered from
// cover with a grumbling walk up to a player near and seen, started again for a sound elsewhere;
// a lock-picker warned in 3.5-s rounds (one speaker, aimed at from the third round, turned on at
// the fourth) and then watched by the warner alone; a keyhole peeper warned in the same rounds.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGdWaDoor = 910;

class GuardWatch : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        HumanAnswers();
        for (const char* row : {"Zactor__Setstopdistance", "Ztk3Actor__Disableubholdanims", "Ztk3Actor__Enableubholdanims",
                                "Pathfinder__Getposaroundpos", "Ztk3Actor__Increasetension"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Isteskerlockpicking", 1);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        m_pWorld->Word("Silevelcontrol__Getdoorpickedbytk", kGdWaDoor);
        m_pWorld->Word("Scene__Getdoorstatus", 1);
        m_pWorld->Float("Zgeom__Getdistancetopos", 50.0f);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 350.0f);
        Note(&Hm().m_aSlots[HmMakeActorVisible::kIndex - kHmFirstOwnSlot], "attack", 0.0f, 1);
        Note(&Hm().m_aSlots[HmAimWeaponAtObject::kIndex - kHmFirstOwnSlot], "aim", 0.0f, 2);
        Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f, 1);
        Note(&Hm().m_TurnToFaceObject, "turn", 0.0f, 3);
        Note(&Hm().m_ConsiderJoiningFight, "joinfight", 0.0f, 0);
    }
    ZScriptC* Guard(const char* name) { return NewGuard(name, {500, 1, -1, 0, 0, 0}); }
    // The speech numbers a guard asked for from `from` on.
    std::vector<int> Said(ZScriptC* g, size_t from) const
    {
        std::vector<int> out;
        for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech(" + G(g) + ","}, from))
            out.push_back(std::stoi(l.substr(l.find(',') + 2)));
        return out;
    }
    static bool Has(const std::vector<int>& said, int speech)
    {
        for (int s : said)
            if (s == speech)
                return true;
        return false;
    }
    static std::string Bits(float f) { return std::to_string(std::bit_cast<uint32_t>(f)); }
    // The lines starting with `row` from `from` on, up to the first that starts with `until`.
    size_t CountBefore(const std::string& row, const std::string& until, size_t from) const
    {
        size_t n = 0;
        for (size_t i = from; i < m_pWorld->m_Trace.size() && m_pWorld->m_Trace[i].rfind(until, 0) != 0; ++i)
            n += m_pWorld->m_Trace[i].rfind(row, 0) == 0;
        return n;
    }
    void All(const std::vector<ZScriptC*>& all, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += 0.1f;
            for (ZScriptC* g : all)
                g->SchedUpdate();
        }
    }
    // Frames until `row` shows for the guard from `from` on (at most `limit`); the frames run.
    int Until(ZScriptC* g, const std::string& row, size_t from, int limit)
    {
        int n = 0;
        while (n < limit && Rows({row}, from).empty()) {
            Frames(g, 1);
            ++n;
        }
        return n;
    }
};

TEST_F(GuardWatch, AClimberIsFollowedToHisExitAndWarnedInOneRoundOfFive)
{
    struct SCase {
        const char* m_pWhat;
        uint64_t m_lExit;      // an exit found
        uint32_t m_lReached;   // the path status after the run to it
        size_t m_lRuns;        // runs: to the exit, then to the reachable point
    };
    const SCase cases[] = {{"no exit", 0, 2, 0}, {"exit reached", 1, 2, 1}, {"exit out of reach", 1, 3, 2}};
    m_pWorld->Function("Silevelcontrol__Getreachableteskerpfpos", [](ScriptCall* c) {
        float* p = reinterpret_cast<float*>(c->m_aWords[0]);
        p[0] = 33.0f, p[1] = 0.0f, p[2] = 44.0f;
    });
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Function("Silevelcontrol__Getclosestexitposforclimbingtesker", [&k](ScriptCall* c) {
            float* e = reinterpret_cast<float*>(c->m_aWords[1]);
            e[0] = 11.0f, e[1] = 0.0f, e[2] = 22.0f;
            c->m_lWordResult = k.m_lExit;
        });
        ZScriptC* g = Guard(("Climb" + std::to_string(n++)).c_str());
        PcVars(Root(g))->m_lPathStatus = k.m_lReached;
        const size_t from = m_pWorld->m_Trace.size();
        React(g, Rec(SeenSuspiciousMovement, Suspicious, CvPlayer(), ReasonSuspiciousMovement));
        Frames(g, 8);
        const std::vector<std::string> runs = Rows({"runto"}, from);
        ASSERT_EQ(runs.size(), k.m_lRuns) << k.m_pWhat;
        if (k.m_lRuns >= 1)
            EXPECT_EQ(runs[0], "runto " + Bits(11.0f)) << k.m_pWhat;
        if (k.m_lRuns == 2)
            EXPECT_EQ(runs[1], "runto " + Bits(33.0f)) << k.m_pWhat;
        // Not seen climbing (the bit is clear): back to idle without a round.
        EXPECT_TRUE(Rows({"idlebehaviour"}, from).empty()) << k.m_pWhat;
        EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << k.m_pWhat;
    }

    // Seen climbing: a round a frame, a warning (remark and deny gesture) in one round of five.
    m_pWorld->Word("Silevelcontrol__Getclosestexitposforclimbingtesker", 1);
    m_pWorld->Lcg("Engine__Random", 1699);
    kvntest::g_CvNotes.m_Seconds["idlebehaviour"] = 0.01f;
    ZScriptC* g = Guard("Climber");
    PcVars(Root(g))->m_lPathStatus = 2;
    React(g, Rec(SeenSuspiciousMovement, Suspicious, CvPlayer(), ReasonSuspiciousMovement));
    PcVars(Root(g))->m_lLastTeskerFlags = 1u << 18;
    const size_t from = m_pWorld->m_Trace.size();
    Frames(g, 12200);
    const size_t rounds = Rows({"idlebehaviour"}, from).size();
    const size_t warnings = Rows({"Ztk3Actor__Disableubholdanims(" + G(g) + ")"}, from).size();
    ASSERT_GE(rounds, 10000u);
    EXPECT_NEAR(static_cast<double>(warnings) / static_cast<double>(rounds), 0.2, 0.01) << warnings << " in " << rounds;
    EXPECT_EQ(Rows({"Ztk3Actor__Enableubholdanims(" + G(g) + ")"}, from).size(), warnings);
    // A trespass seen meanwhile is answered as a threat.
    PerceptionRecord zone = Rec(SeenInUnallowedZone, Suspicious, CvPlayer(), ReasonUnallowedZone);
    zone.m_fTime = m_fNow;
    Perceive(g, zone);
    Frames(g, 3);
    EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter NotorietyResponseState").empty());
    EXPECT_EQ(Stored(g).m_lLevel, uint32_t(Threatening));
    // The player no longer seen climbing: the watch ends.
    ZScriptC* h = Guard("Watcher");
    PcVars(Root(h))->m_lPathStatus = 2;
    React(h, Rec(SeenSuspiciousMovement, Suspicious, CvPlayer(), ReasonSuspiciousMovement));
    PcVars(Root(h))->m_lLastTeskerFlags = 1u << 18;
    Frames(h, 20);
    ASSERT_EQ(Current(h), GdState(kGd_InvestigateClimbingTeskerState));
    PcVars(Root(h))->m_lLastTeskerFlags = 0;
    Frames(h, 3);
    EXPECT_EQ(Current(h), PcVars(Root(h))->m_pIdleState);
}

TEST_F(GuardWatch, ASoundIsAnsweredFromCoverAndANearSeenPlayerApproachedGrumbling)
{
    struct SCase {
        const char* m_pWhat;
        bool m_bPlayer;
        float m_fDistance;
        uint64_t m_lSeen, m_lRight, m_lLeft;
        bool m_bTurn, m_bWalk;
        const char* m_pGrumble;  // the grumbles' hand option ("": none)
    };
    const SCase cases[] = {
        {"near, seen, hands free", true, 699.0f, 1, 0, 0, true, true, "1"},
        {"near, seen, right hand full", true, 699.0f, 1, 5, 0, true, true, "0"},
        {"near, seen, both hands full", true, 699.0f, 1, 5, 6, true, true, ""},
        {"near, unseen", true, 699.0f, 0, 0, 0, true, false, ""},
        {"at 700", true, 700.0f, 1, 0, 0, false, false, ""},
        {"another's sound", false, 100.0f, 1, 0, 0, false, false, ""},
    };
    const int16_t grumble = static_cast<int16_t>(AnimId("/UpperBody/Grumble"));
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Float("Zgeom__Getdistancetoobject", k.m_fDistance);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", k.m_lSeen);
        m_pWorld->Word("Item__Getrhanditem", k.m_lRight);
        m_pWorld->Word("Item__Getlhanditem", k.m_lLeft);
        ZScriptC* g = Guard(("Sound" + std::to_string(n++)).c_str());
        PerceptionRecord r = Rec(HeardFootsteps, Suspicious, k.m_bPlayer ? CvPlayer() : 4321u);
        r.m_afPosition[0] = 70.0f;
        Stored(g) = r;
        const size_t from = m_pWorld->m_Trace.size();
        SCvSuitReasonArgs none{};
        PcCallSlot<GdSpeakWarningForPerceptionLevel>(Root(g), none);
        Frames(g, 20);
        const std::string what = k.m_pWhat;
        EXPECT_EQ(Rows({"cover " + Bits(70.0f)}, from).size(), 1u) << what;
        EXPECT_EQ(Rows({"joinfight"}, from).size(), 1u) << what;
        // The warning and the stand-down of the level.
        EXPECT_EQ(Said(g, from), (std::vector<int>{7, 11})) << what;
        EXPECT_EQ(Rows({"turn 0 " + Bits(10.0f) + " " + std::to_string(CvPlayer())}, from).size(), k.m_bTurn ? 1u : 0u)
            << what;
        EXPECT_EQ(Rows({"walkwaypoint " + std::to_string(CvPlayer())}, from).size(), k.m_bWalk ? 1u : 0u) << what;
        const std::string hand = k.m_pGrumble;
        EXPECT_EQ(Rows({"ub " + Id(grumble)}, from).size(), hand.empty() ? 0u : 2u) << what;
        if (!hand.empty())
            EXPECT_EQ(Rows({"ub " + Id(grumble) + " " + hand}, from).size(), 2u) << what;
        EXPECT_EQ(Rows({"holster 1"}, from).size(), 1u) << what;
        EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << what;
    }

    // A sound of the same level more than 200 from the first starts the answer again at its spot;
    // one 200 away or of another level does not.
    kvntest::g_CvNotes.m_Seconds["cover"] = 1.0f;
    m_pWorld->Float("Zgeom__Getdistancetoobject", 1000.0f);
    struct SAgain {
        float m_fApart;
        bool m_bSameLevel, m_bRestarts;
    };
    for (const SAgain& a : {SAgain{200.01f, true, true}, SAgain{200.0f, true, false}, SAgain{500.0f, false, false}}) {
        ZScriptC* g = Guard(("Again" + std::to_string(n++)).c_str());
        PerceptionRecord first = Rec(HeardFootsteps, Suspicious, 4321u);
        Stored(g) = first;
        PerceptionRecord second = Rec(HeardFootsteps, 0, 4322u);
        second.m_afPosition[0] = 90.0f;
        Stored(g).m_lLevel = Alllevels_Perceptionconverter_ClassifySoundPerception(Root(g), second) + (a.m_bSameLevel ? 0 : 1);
        SCvSuitReasonArgs none{};
        PcCallSlot<GdSpeakWarningForPerceptionLevel>(Root(g), none);
        Frames(g, 1);
        ASSERT_EQ(Current(g), GdState(kGd_SoundResponseState));
        m_pWorld->Float("Math__Vdist", a.m_fApart);
        const size_t from = m_pWorld->m_Trace.size();
        g->Command(kScriptMsg_perception, &second);
        Frames(g, 2);
        EXPECT_EQ(Rows({"cover " + Bits(90.0f)}, from).size(), a.m_bRestarts ? 1u : 0u) << a.m_fApart;
        EXPECT_EQ(Stored(g).m_rSource, a.m_bRestarts ? 4322u : 4321u) << a.m_fApart;
    }
}

// Two guards see the player pick a door: both put it under protection, only the first speaks the
// rounds' warnings; both aim from the third round and turn on him at the fourth (14 s in). He
// walks off: both lower the weapon, the one that is not the warner leaves, the warner watches at
// level 2, rebukes him within 400 after 10 s and leaves once he is 600 away and unseen.
TEST_F(GuardWatch, LockPickingRoundsThenTheWarnersWatch)
{
    m_Missing = {"/Movement/Ambient/Stand_Relaxed"};
    ZScriptC* warner = Guard("Warner");
    ZScriptC* other = Guard("Other");
    const std::vector<ZScriptC*> both = {warner, other};
    const size_t from = m_pWorld->m_Trace.size();
    const float start = m_fNow;
    for (ZScriptC* g : both)
        React(g, Rec(SeenSuspiciousMovement, Suspicious, CvPlayer(), ReasonLockpicking));
    All(both, 3);
    ASSERT_EQ(Current(warner), GdState(kGd_WarnAboutLockpickingState));
    ASSERT_EQ(Current(other), GdState(kGd_WarnAboutLockpickingState));
    EXPECT_EQ(Cv().m_Statics.savedLockpickingWarner, Geom(warner));
    for (int i = 0; i < 200 && Rows({"attack " + std::to_string(CvPlayer())}, from).size() < 2; ++i)
        All(both, 1);
    EXPECT_NEAR(m_fNow - start, 14.0f, 0.35f) << "the fourth round turns on him";
    const std::string atPlayer = "aim 0 " + std::to_string(CvPlayer());
    for (ZScriptC* g : both) {
        const std::vector<int> said = Said(g, from);
        EXPECT_EQ(Has(said, 66), g == warner) << G(g);
        EXPECT_EQ(Has(said, 67), g == warner) << G(g);
        const SCvDoorProtectMsg me{Geom(g)};
        EXPECT_EQ(Rows({Sent(kScriptMsg_doorprotect, kGdWaDoor, &me, 4)}, from).size(), 1u) << G(g);
    }
    // Aimed at in the third and fourth rounds, by each, before the first turns on him.
    EXPECT_EQ(CountBefore(atPlayer, "attack", from), 4u);

    m_pWorld->Float("Scene__Getdistancebetweenobjects", 300.0f);
    const size_t off = m_pWorld->m_Trace.size();
    All(both, 3);
    EXPECT_EQ(Rows({"aim 0 0"}, off).size(), 2u);
    EXPECT_EQ(Stored(warner).m_lLevel, uint32_t(Strange));
    EXPECT_EQ(Current(other), PcVars(Root(other))->m_pIdleState) << "a watcher that is not the warner leaves";
    ASSERT_EQ(Current(warner), GdState(kGd_WarnAboutLockpickingState));
    All(both, 105);
    EXPECT_EQ(Said(warner, off), std::vector<int>{68});
    EXPECT_EQ(Rows({"Ztk3Actor__Disableubholdanims(" + G(warner) + ")"}, off).size(), 1u);
    ASSERT_EQ(Current(warner), GdState(kGd_WarnAboutLockpickingState));
    // 600 away but still seen: the watch goes on; unseen too: it ends, without a search.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 600.0f);
    All(both, 10);
    ASSERT_EQ(Current(warner), GdState(kGd_WarnAboutLockpickingState));
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
    All(both, 10);
    EXPECT_EQ(Current(warner), PcVars(Root(warner))->m_pIdleState);
    EXPECT_EQ(Cv().m_Statics.savedLockpickingWarner, 0u);
    EXPECT_TRUE(Rows({"SearchAroundCovers"}, from).empty());
    for (ZScriptC* g : both) {
        const SCvDoorProtectMsg me{Geom(g)};
        EXPECT_EQ(Rows({Sent(kScriptMsg_doorunprotect, kGdWaDoor, &me, 4)}, from).size(), 1u) << G(g);
    }

    // Picking no more and the player gone at once: the warner, who never watched, searches the
    // covers around the spot; a guard that is not the warner does not.
    m_pWorld->Word("Silevelcontrol__Isteskerlockpicking", 0);
    for (const bool warns : {true, false}) {
        ZScriptC* g = Guard(warns ? "Searcher" : "NoSearch");
        Cv().m_Statics.savedLockpickingWarner = warns ? 0u : 999u;
        const size_t late = m_pWorld->m_Trace.size();
        HandlerChangeState(g, GdState(kGd_WarnAboutLockpickingState));
        Frames(g, 3);
        EXPECT_EQ(Rows({"SearchAroundCovers"}, late).size(), warns ? 1u : 0u) << warns;
        EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << warns;
    }
    EXPECT_EQ(Cv().m_Statics.savedLockpickingWarner, 999u) << "the role is given back only by its holder";
}

TEST_F(GuardWatch, AKeyholePeeperIsWarnedInRoundsAndOnlyTheWarnerSpeaks)
{
    struct SCase {
        const char* m_pWhat;
        float m_fDistance;     // to the player
        bool m_bLooking;       // at the guard's arrival
        bool m_bWarner;        // the guard holds the lock-pick warner's role
        float m_fStopsAfter;   // seconds until he stops looking (0: he goes on)
    };
    const SCase cases[] = {
        {"a watcher, near", 90.0f, true, false, 0.0f},
        {"the warner, far", 350.0f, true, true, 0.0f},
        {"not looking on arrival", 90.0f, false, false, 0.0f},
        {"stops after 5 s", 90.0f, true, false, 5.0f},
    };
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Float("Zgeom__Getdistancetoobject", k.m_fDistance);
        m_pWorld->Word("Silevelcontrol__Isteskerloookingthroughkeyhole", k.m_bLooking ? 1 : 0);
        ZScriptC* g = Guard(("Keyhole" + std::to_string(n++)).c_str());
        Cv().m_Statics.savedLockpickingWarner = k.m_bWarner ? Geom(g) : 0u;
        const size_t from = m_pWorld->m_Trace.size();
        const float start = m_fNow;
        React(g, Rec(SeenSuspiciousMovement, Strange, CvPlayer(), ReasonPeeking));
        Frames(g, 2);
        const std::string what = k.m_pWhat;
        EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter KeyholeReactionState").empty()) << what;
        EXPECT_EQ(Rows({"runwaypoint " + std::to_string(CvPlayer())}, from).size(), k.m_fDistance > 100.0f ? 1u : 0u)
            << what;
        if (k.m_fStopsAfter > 0.0f) {
            Frames(g, static_cast<int>(k.m_fStopsAfter * 10.0f));
            m_pWorld->Word("Silevelcontrol__Isteskerloookingthroughkeyhole", 0);
            Frames(g, 3);
            EXPECT_EQ(Rows({"aim 0 " + std::to_string(CvPlayer())}, from).size(), 0u) << what;
            EXPECT_EQ(Rows({"aim 0 0"}, from).size(), 1u) << what;
        } else if (k.m_bLooking) {
            const int frames = Until(g, "attack " + std::to_string(CvPlayer()), from, 200);
            EXPECT_NEAR(m_fNow - start, 14.0f + (k.m_fDistance > 100.0f ? 1.0f : 0.0f), 0.45f) << what << frames;
            EXPECT_EQ(CountBefore("aim 0 " + std::to_string(CvPlayer()), "attack", from), 2u) << what;
            const std::vector<int> said = Said(g, from);
            EXPECT_EQ(Has(said, 66), k.m_bWarner) << what;
            EXPECT_EQ(Has(said, 67), k.m_bWarner) << what;
            m_pWorld->Word("Silevelcontrol__Isteskerloookingthroughkeyhole", 0);
            Frames(g, 3);
        } else {
            EXPECT_TRUE(Rows({"aim"}, from).empty()) << what;
        }
        EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState) << what;
    }
}

}  // namespace
