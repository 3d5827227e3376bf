// The opera singer on the civilian bench: the shot rules on damage reports packed by Python's
// struct (weapon, the play's two flags, word 11 and the attacker), the actor's shot report under
// her busy and dead bits, the player warned from exactly 100 and left to the library from 300, the
// third warning and the third anger reported before any line, the radio record's 40 bytes, the
// stage calls ignored while she reacts, the singing cycle's timing, and her two deaths with the
// notices' times.
#include "scripts/missions/m03/tests/m03characterbench.h"

#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

using Seq = std::vector<std::string>;

class M03Singer : public kvntest::M03CharacterBench {
protected:
    // A singer on the stage, standing by for the controller (the stage dispatcher's), with `flags`.
    ZScriptC* OnStage(uint16_t flags)
    {
        ZScriptC* s = NewSinger();
        ChangeTo(s, M03::OperasingerState(M03::kSg_StageControllerStandState));
        Sg(s)->m_nSingerFlags = flags;
        return s;
    }
    uint16_t F(ZScriptC* s) { return Sg(s)->m_nSingerFlags; }
    PerceptionRecord Player(uint32_t level) { return Rec(SeenTesker, level, m_rTesker); }
    // Runs frame by frame until a send of `what` appears (at most `seconds`); the time it came.
    float TimeOf(ZScriptC* s, const std::string& what, size_t from, float seconds)
    {
        const float until = m_fNow + seconds;
        while (m_fNow < until) {
            const Seq sent = Sends(from);
            if (std::find(sent.begin(), sent.end(), what) != sent.end())
                return m_fNow;
            Frames(s, 1);
        }
        return -1.0f;
    }
    bool Has(const Seq& seq, const std::string& what) const
    {
        return std::find(seq.begin(), seq.end(), what) != seq.end();
    }
    // What she sent from `from` on, without the stand loop's rehearsal-over.
    Seq Told(size_t from) const
    {
        Seq out = Sends(from);
        out.erase(std::remove(out.begin(), out.end(), "2573>Stage"), out.end());
        return out;
    }
};

// Every combination of weapon, the player playing the actor (bit 7), the cue open (bit 8), word 11
// and the attacker, each report packed by Python with the effect its own table gives.
TEST_F(M03Singer, TheShotRulesFollowTheTableOnEveryCombination)
{
    const uint32_t stage = Ref("StagePistol"), gun = Ref("RealGun"), other = Ref("Stranger");
    std::ostringstream py;
    py << "import struct\n"
       << "for weapon in ('stage','gun'):\n"
       << " for b7 in (0,1):\n"
       << "  for b8 in (0,1):\n"
       << "   for w11 in (1,2):\n"
       << "    for who in ('player','other'):\n"
       << "     a={'player':" << m_rTesker << ",'other':" << other << "}[who]\n"
       << "     g={'stage':" << stage << ",'gun':" << gun << "}[weapon]\n"
       << "     if w11!=1 or who!='player': e='pass'\n"
       << "     elif weapon=='stage': e='none' if not b7 else ('play' if b8 else 'angry')\n"
       << "     elif b7: e='real' if b8 else 'dead'\n"
       << "     else: e='mark' if b8 else 'dead'\n"
       // The engine's layout: seven words, the attacker's REF, a text pointer, words 10 to 12, the
       // weapon's REF and word 14 (REFs and pointers 8 bytes wide).
       << "     print(b7,b8,struct.pack('<7I4xQQIII4xQI4x',0,0,0,0,0,0,0,a,0,0,w11,0,g,0).hex(),e)\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", py.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    int b7 = 0, b8 = 0, cases = 0;
    std::string hex, effect;
    while (lines >> b7 >> b8 >> hex >> effect) {
        SCOPED_TRACE(std::to_string(b7) + std::to_string(b8) + " " + hex + " " + effect);
        ++cases;
        ASSERT_EQ(hex.size(), 160u);
        uint8_t report[80] = {};
        for (size_t i = 0; i < 80; ++i)
            report[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        const uint16_t flags = static_cast<uint16_t>((b7 ? M03::kSgPlayerActor : 0) | (b8 ? M03::kSgMayShoot : 0));
        ZScriptC* s = OnStage(flags);
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_actordamage, report);
        Frames(s, 1);
        const Seq in = Entered("Singer", from);
        const bool passed = std::count(kvntest::g_M3PassedOn.begin(), kvntest::g_M3PassedOn.end(),
                                       static_cast<unsigned short>(kScriptMsg_actordamage)) == 1;
        EXPECT_EQ(passed, effect == "pass");
        EXPECT_EQ(Has(in, "TheatricalDeathState"), effect == "play" || effect == "real");
        EXPECT_EQ(Has(in, "AngryAtTeskerState"), effect == "angry");
        EXPECT_EQ(Has(in, "DeadState"), effect == "dead");
        EXPECT_EQ((F(s) & M03::kSgDead) != 0, effect == "real" || effect == "mark");
        EXPECT_EQ((F(s) & M03::kSgStagePistolHit) != 0, effect == "play" || effect == "angry");
        if (effect == "none" || effect == "mark" || effect == "pass")
            EXPECT_EQ(Name(s), "StageControllerStandState");
        *m_pCivilianHandler = m_pSavedHandler;
    }
    EXPECT_EQ(cases, 32);
}

// The actor's report: bit 1 from the payload unless set already; whatever her busy bit, only the
// death of the play is asked, and she ends in it.
TEST_F(M03Singer, TheActorsShotMarksARealDeathAndAlwaysBringsTheTheatricalOne)
{
    struct SCase {
        uint16_t m_nFlags;
        uint8_t m_nPayload;
        bool m_bDead;
    };
    for (const SCase c : {SCase{0, 0, false}, SCase{0, 1, true}, SCase{M03::kSgBusy, 1, true},
                          SCase{M03::kSgBusy, 0, false}, SCase{M03::kSgDead, 0, true}, SCase{0, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.m_nFlags) + "/" + std::to_string(c.m_nPayload));
        ZScriptC* s = OnStage(c.m_nFlags);
        const size_t from = m_pWorld->m_Trace.size();
        Byte(s, kScriptMsg_evm03_actorshotsinger, c.m_nPayload);
        Frames(s, 1);
        EXPECT_EQ((F(s) & M03::kSgDead) != 0, c.m_bDead);
        EXPECT_EQ(Entered("Singer", from), Seq{"TheatricalDeathState"});
    }
}

// The player perceived off the stage: warned from exactly 100, left to the library from exactly
// 300; a report under 100; nothing of hers on the way to the stage, busy, or at level 2.
TEST_F(M03Singer, ThePlayerIsWarnedFromOneHundredAndPassedOnFromThreeHundred)
{
    struct SCase {
        float m_fDistance;
        uint32_t m_lLevel;
        uint16_t m_nFlags;
        const char* m_pState;  // entered, or null: passed on
    };
    const SCase cases[] = {{99.9f, 1, 0, "ReportTeskerState"},      {100.0f, 0, 0, "WarnTeskerState"},
                           {299.9f, 1, 0, "WarnTeskerState"},       {300.0f, 0, 0, nullptr},
                           {150.0f, 2, 0, nullptr},                 {150.0f, 1, M03::kSgOnStageWay, nullptr},
                           {150.0f, 1, M03::kSgBusy, nullptr},      {50.0f, 0, M03::kSgDead, nullptr}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_fDistance) + " level " + std::to_string(c.m_lLevel));
        ZScriptC* s = NewSinger();
        Sg(s)->m_nSingerFlags = c.m_nFlags;
        m_Distance[m_rTesker] = c.m_fDistance;
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        PerceptionRecord p = Player(c.m_lLevel);
        Perceive(s, p);
        Frames(s, 1);
        const Seq in = Entered("Singer", from);
        if (c.m_pState) {
            EXPECT_TRUE(kvntest::g_M3PassedOn.empty());
            EXPECT_TRUE(Has(in, c.m_pState));
            EXPECT_EQ(Has(in, "ReportTeskerState"), std::string(c.m_pState) == "ReportTeskerState");
        } else {
            EXPECT_EQ(kvntest::g_M3PassedOn, std::vector<unsigned short>{kScriptMsg_perception});
            EXPECT_TRUE(in.empty()) << in[0];
        }
        *m_pCivilianHandler = m_pSavedHandler;
    }
}

// Two warnings given: the third turns to him and reports before any line, by radio on channel 3
// with the record Python packs, then the scared stand, the stored threat and the hiding.
TEST_F(M03Singer, TheThirdWarningReportsByRadioBeforeAnyLine)
{
    ZScriptC* s = NewSinger();
    m_Distance[m_rTesker] = 150.0f;
    // Back from the stage once (she starts as if on her way there, and heeds nobody).
    Sg(s)->m_nSingerFlags = 0;
    Sg(s)->m_cWarningCount = 2;
    const size_t from = m_pWorld->m_Trace.size();
    const float at = m_fNow;
    Perceive(s, Player(1));
    Frames(s, 3);
    EXPECT_EQ(Rows({"Ztk3Actor__Playlocaleresourceasspeech"}, from), Seq{});
    const Seq in = Entered("Singer", from);
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in[0], "ReportTeskerState");
    // The library's hiding (which runs on to its flight where there is no place to hide).
    EXPECT_TRUE(Has(in, "HideFromThreatState") || Has(in, "FleeFromThreatState"));
    ASSERT_EQ(m_aRadio.size(), 1u);
    EXPECT_EQ(m_aRadio[0].m_iChannel, 3);
    EXPECT_EQ(m_aRadio[0].m_lMessage, static_cast<uint32_t>(kScriptMsg_perception));
    float t = 0.0f;
    std::memcpy(&t, m_aRadio[0].m_aBytes.data() + 32, 4);
    EXPECT_GE(t, at);
    char time[32];
    std::snprintf(time, sizeof time, "%.9g", static_cast<double>(t));
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c", "import struct\nprint(struct.pack('<If3fIIIfI',36,0.0,0.0,0.0,0.0," + std::to_string(m_rTesker) +
                   ",2,777," + time + ",0).hex(),end='')"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string hex;
    for (uint8_t b : m_aRadio[0].m_aBytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, r.out);
    EXPECT_EQ(Stored(s).m_lLevel, 4u);
    EXPECT_EQ(Stored(s).m_lKind, 2u);
    EXPECT_EQ(Stored(s).m_rSource, m_rTesker);
    EXPECT_EQ(Sg(s)->m_cWarningCount, 3);
}

// The stage calls and the path's notice are hers while she reacts to nothing: used up either way.
TEST_F(M03Singer, CallsAreIgnoredWhileSheReactsAndNeverPassedOn)
{
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lLevel;
        const char* m_pState;
    };
    const SCase cases[] = {{kScriptMsg_evm03_cometostage, 1, "ComeToStageState"},
                           {kScriptMsg_evm03_cometostage, 2, nullptr},
                           {kScriptMsg_evm03_cometostageagain, 0, "ReturnToStageState"},
                           {kScriptMsg_evm03_cometostageagain, 3, nullptr},
                           {kScriptMsg_evm03_actorleavestage, 1, "LeaveStageState"},
                           {kScriptMsg_evm03_actorgobackyouarelate, 2, nullptr},
                           {kScriptMsg_waypointnotify, 0, "DressingRoomComplaintState"},
                           {kScriptMsg_waypointnotify, 1, nullptr}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_nId) + " at " + std::to_string(c.m_lLevel));
        ZScriptC* s = NewSinger();
        Stored(s).m_lLevel = c.m_lLevel;
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        Words(s, c.m_nId, {1, 1});
        Frames(s, 1);
        EXPECT_TRUE(kvntest::g_M3PassedOn.empty());
        const Seq in = Entered("Singer", from);
        if (c.m_pState) {
            EXPECT_TRUE(Has(in, c.m_pState));
        } else {
            EXPECT_TRUE(in.empty()) << in[0];
        }
        *m_pCivilianHandler = m_pSavedHandler;
    }
}

// The first performance's cycle: the bound ambient for 3 s, the first song two whole cycles for
// its 8 s (the time tested before each cycle, so the second runs past the end), one cycle of the
// second for 3 s, four of the first for 17, the ambient for 25 s; the repeat only the ambient.
TEST_F(M03Singer, TheRehearsalSingsItsCycleTestingTheTimeBeforeEachWholeCycle)
{
    for (int performance : {1, 2}) {
        SCOPED_TRACE(performance);
        ZScriptC* s = NewSinger();
        ChangeTo(s, M03::OperasingerState(M03::kSg_StageControllerStandState));
        Sg(s)->m_nSingerFlags = 0;
        Byte(s, kScriptMsg_evm03_rehearsal, static_cast<uint8_t>(performance));
        Frames(s, 4);
        ASSERT_EQ(Name(s), "ActBoysState");
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_evm03_actboys, nullptr);
        // Each animation takes 1 s and a frame on the bench: 1.1 s.
        Frames(s, 1);
        for (int i = 0; i < 600 && m_fNow < 1e4f; ++i)
            Frames(s, 1);
        const M03::SOperasingerVars* v = Sg(s);
        std::map<int, char> code = {{v->m_anAnims[M03::kSgBoundAmbient], 'a'}, {v->m_anAnims[M03::kSgSingGetIn1], 'I'},
                                    {v->m_anAnims[M03::kSgSingLoop1], 'L'},   {v->m_anAnims[M03::kSgSingGetOut1], 'O'},
                                    {v->m_anAnims[M03::kSgSingGetIn2], 'i'},  {v->m_anAnims[M03::kSgSingLoop2], 'l'},
                                    {v->m_anAnims[M03::kSgSingGetOut2], 'o'}};
        std::string plays;
        for (const std::string& l : Rows({"anim"}, from)) {
            const int id = std::stoi(l.substr(5));
            plays += code.count(id) ? code[id] : '?';
        }
        ASSERT_GE(plays.size(), 60u);
        if (performance == 1) {
            const std::string head = "aaa" "ILLOILLO" "illo" "ILLOILLOILLOILLO" + std::string(23, 'a') + "illo";
            EXPECT_EQ(plays.substr(0, head.size()), head);
            // The 200 s of the ambient (182 of 1.1 s), then the cycle again from its start.
            ASSERT_GE(plays.size(), 2 * head.size() + 182);
            EXPECT_EQ(plays.substr(head.size(), 182), std::string(182, 'a'));
            EXPECT_EQ(plays.substr(head.size() + 182, head.size()), head);
        } else {
            EXPECT_EQ(plays.find_first_not_of('a'), std::string::npos) << plays;
        }
    }
}

// The third anger of a stage visit (the player leaving the stage area while she acts makes it 3
// and then 4): she turns to him and reports him before any angry animation or line.
TEST_F(M03Singer, LeavingTheStageAreaReportsThePlayerBeforeAnyAngryLine)
{
    ZScriptC* s = NewSinger();
    ChangeTo(s, M03::OperasingerState(M03::kSg_StageControllerStandState));
    Sg(s)->m_nSingerFlags = 0;
    Byte(s, kScriptMsg_evm03_rehearsal, 1);
    Frames(s, 2);
    ASSERT_EQ(Name(s), "ActBoysState");
    const size_t from = m_pWorld->m_Trace.size();
    Words(s, kScriptMsg_checkinsideleave, {Ref("SomeBox")});
    Frames(s, 1);
    EXPECT_EQ(Sg(s)->m_cWarningCount, 0);
    Words(s, kScriptMsg_checkinsideleave, {Ref("StageArea")});
    Frames(s, 4);
    const Seq in = Entered("Singer", from);
    ASSERT_GE(in.size(), 2u);
    EXPECT_EQ(Seq(in.begin(), in.begin() + 2), (Seq{"AngryAtTeskerState", "ReportTeskerState"}));
    EXPECT_EQ(Rows({"say"}, from), Seq{});
    EXPECT_EQ(m_aRadio.size(), 1u);
    EXPECT_EQ(Rows({"turnto"}, from).size(), 1u);
}

// The deaths: at the cue with the player as the actor (the level control at once, the choreographer
// and the secretary 5 s on), through the actor's real shot while the player is elsewhere (the
// secretary 50 s on), the play death (6 s of the loop, up, the applause) and the guard's run.
TEST_F(M03Singer, HerDeathsTellTheLevelControlTheChoreographerAndTheSecretaryOnTime)
{
    const uint32_t gun = Ref("RealGun");
    {
        SCOPED_TRACE("real at the cue");
        ZScriptC* s = OnStage(M03::kSgPlayerActor | M03::kSgMayShoot);
        const size_t from = m_pWorld->m_Trace.size();
        Damage(s, m_rTesker, 1, gun);
        const float t0 = m_fNow;
        const float lc = TimeOf(s, "2544>LC", from, 10.0f);
        const float choreo = TimeOf(s, "2533(1)>Choreographer", from, 20.0f);
        const float secretary = TimeOf(s, "2544>Secretary", from, 20.0f);
        ASSERT_GE(lc, 0.0f);
        EXPECT_NEAR(choreo - lc, 5.0f, 0.25f);
        EXPECT_NEAR(secretary, choreo, 0.15f);
        EXPECT_LT(lc - t0, 3.0f);  // the two death animations
        Frames(s, 2);
        EXPECT_EQ(Name(s), "DeadState");
        EXPECT_EQ(Rows({"Silevelcontrol__Incaccidentkillignoredamage"}, from).size(), 1u);
        EXPECT_EQ(Stored(s).m_lLevel, 5u);
        const Seq sent = Sends(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "2568>Stage"), 1);
        EXPECT_FALSE(Has(sent, "2558>Secretary"));
    }
    {
        SCOPED_TRACE("the actor's real shot, the player elsewhere");
        ZScriptC* s = OnStage(M03::kSgMayShoot);
        const size_t from = m_pWorld->m_Trace.size();
        Byte(s, kScriptMsg_evm03_actorshotsinger, 1);
        const float lc = TimeOf(s, "2544>LC", from, 10.0f);
        const float secretary = TimeOf(s, "2544>Secretary", from, 80.0f);
        ASSERT_GE(lc, 0.0f);
        EXPECT_NEAR(secretary - lc, 50.0f, 0.3f);
    }
    {
        SCOPED_TRACE("the play death");
        ZScriptC* s = OnStage(M03::kSgPlayerActor | M03::kSgMayShoot);
        const size_t from = m_pWorld->m_Trace.size();
        Damage(s, m_rTesker, 1, Ref("StagePistol"));
        const float shot = m_fNow;
        const float applause = TimeOf(s, "2558>Secretary", from, 20.0f);
        ASSERT_GE(applause, 0.0f);
        // The stand under way (a second), the death's second, 6 s of the loop, the get-up's
        // second (and the bench's frames).
        EXPECT_NEAR(applause - shot, 9.3f, 0.35f);
        const Seq sent = Sends(from);
        EXPECT_FALSE(Has(sent, "2544>LC"));
        EXPECT_TRUE(Has(Entered("Singer", from), "StageControllerStandState"));
        EXPECT_EQ(F(s) & M03::kSgDead, 0);
    }
    {
        SCOPED_TRACE("the guard's run during the notice");
        ZScriptC* s = OnStage(M03::kSgPlayerActor | M03::kSgMayShoot);
        const size_t from = m_pWorld->m_Trace.size();
        Damage(s, m_rTesker, 1, gun);
        ASSERT_GE(TimeOf(s, "2544>LC", from, 10.0f), 0.0f);
        Frames(s, 5);
        s->Command(kScriptMsg_evm03_guardrunningdead, nullptr);
        const float asked = m_fNow;
        const float secretary = TimeOf(s, "2544>Secretary", from, 5.0f);
        EXPECT_NEAR(secretary - asked, 1.0f, 0.25f);
        Frames(s, 2);
        EXPECT_EQ(Name(s), "DeadState");
        EXPECT_FALSE(Has(Sends(from), "2533(1)>Choreographer"));
    }
}

}  // namespace

namespace {

// Saved mid-song (the singer), waiting for the choreographer's next line (the actor) and in the
// accident notice (the singer shot for real, the choreographer and the secretary not told yet): the
// load restores them, a save after it is byte for byte the first, and each goes on as unsaved.
TEST_F(M03Singer, SavedMidSongOrMidDialogueTheyRestoreSaveAgainAlikeAndGoOnAsUnsaved)
{
    for (int which : {0, 1, 2}) {
        SCOPED_TRACE(which == 1 ? "the actor" : which == 2 ? "the accident notice" : "the singer");
        const bool actor = which == 1;
        ZScriptC* s = nullptr;
        if (which == 2) {
            s = OnStage(M03::kSgMayShoot);
            const size_t shot = m_pWorld->m_Trace.size();
            Byte(s, kScriptMsg_evm03_actorshotsinger, 1);
            ASSERT_GE(TimeOf(s, "2544>LC", shot, 10.0f), 0.0f);
            Frames(s, 5);
            ASSERT_EQ(Name(s), "AccidentKillNotifyState");
        } else if (actor) {
            s = NewActor();
            ChangeTo(s, M03::ActormauserState(M03::kAm_IdleState));
            Byte(s, kScriptMsg_evm03_dialogchoreactor, 2);
            Frames(s, 2);
            ASSERT_EQ(Name(s), "WaitForDialogState");
            EXPECT_EQ(Am(s)->m_cDialogueLine, 3);
        } else {
            s = OnStage(M03::kSgPlayerActor | M03::kSgInActorPlace);
            Sg(s)->m_cWarningCount = 2;
            Byte(s, kScriptMsg_evm03_rehearsal, 1);
            Frames(s, 2);
            s->Command(kScriptMsg_evm03_actboys, nullptr);
            Frames(s, 8);
            ASSERT_EQ(Name(s), "SingRehearsalState");
        }
        const std::string saved = kvntest::ScriptSaveBytes({s});
        const float savedAt = m_fNow;
        const size_t from = m_pWorld->m_Trace.size();
        Frames(s, which == 2 ? 60 : 30);
        const Seq unsaved = NativeLines(from);
        if (which == 2)
            EXPECT_TRUE(Has(Sends(from), "2533(1)>Choreographer"));
        ASSERT_FALSE(unsaved.empty());
        m_fNow = savedAt;
        m_pSys->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
        ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {s}));
        EXPECT_EQ(kvntest::ScriptSaveBytes({s}), saved);
        const size_t restored = m_pWorld->m_Trace.size();
        Frames(s, which == 2 ? 60 : 30);
        EXPECT_EQ(NativeLines(restored), unsaved);
    }
}

}  // namespace

namespace {

// On the stage she waits 20 stands for the last actor (a call to look for him gives four
// look-arounds at the next pass), and in her scene 2 s, the walk to her mark and ten stands for
// the cue to act; then she leaves the stage.
TEST_F(M03Singer, SheWaitsTwentyStandsForTheLastActorAndTenForHerCue)
{
    ZScriptC* s = NewSinger();
    Sg(s)->m_nSingerFlags = 0;
    const size_t from = m_pWorld->m_Trace.size();
    s->Command(kScriptMsg_evm03_cometostageagain, nullptr);
    Frames(s, 3);
    s->Command(kScriptMsg_evm03_lookforlastactor, nullptr);
    s->Command(kScriptMsg_evm03_lookforlastactor, nullptr);
    for (int i = 0; i < 80 && Name(s) != "LeaveStageState" && Name(s) != "FollowPathState"; ++i)
        Frames(s, 1);
    EXPECT_EQ(Rows({"stand"}, from).size(), 20u);
    EXPECT_EQ(Rows({"ub " + std::to_string(HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight)}, from).size(),
              4u);
    EXPECT_TRUE(Has(Entered("Singer", from), "LeaveStageState"));
    ZScriptC* t = NewSinger();
    ChangeTo(t, M03::OperasingerState(M03::kSg_StageControllerStandState));
    Sg(t)->m_nSingerFlags = 0;
    const size_t act = m_pWorld->m_Trace.size();
    Byte(t, kScriptMsg_evm03_rehearsal, 2);
    const float at = m_fNow;
    for (int i = 0; i < 40 && Rows({"walkwaypoint " + std::to_string(Ref("SingingMark"))}, act).empty(); ++i)
        Frames(t, 1);
    EXPECT_NEAR(m_fNow - at, 3.1f, 0.25f);  // the 2 s, then the walk's second
    EXPECT_EQ(Sg(t)->m_nPerformanceNumber, 2);
    const size_t stands = m_pWorld->m_Trace.size();
    for (int i = 0; i < 80 && Name(t) == "ActBoysState"; ++i)
        Frames(t, 1);
    EXPECT_EQ(Rows({"stand"}, stands).size(), 10u);
    EXPECT_TRUE(Has(Entered("Singer", act), "LeaveStageState"));
    EXPECT_FALSE(Has(Entered("Singer", act), "SingRehearsalState"));
}

}  // namespace

namespace {

// The stage dispatcher's own rows: a perception of level 2 or more told to the stage controller
// and passed on (level 1 only passed on), the missed cue angering her only while the player plays
// the actor and neither she is busy or dead nor he hit her with the stage pistol, the rehearsal
// camera's arguments, the cue's flag with the blood wishes, and the call to act ignored once dead.
TEST_F(M03Singer, TheStageDispatcherTakesItsRowsAsTheTableSays)
{
    {
        SCOPED_TRACE("perceptions");
        for (uint32_t level : {1u, 2u, 4u}) {
            ZScriptC* s = OnStage(0);
            SeePassedOn();
            const size_t from = m_pWorld->m_Trace.size();
            Perceive(s, Rec(SeenTesker, level, m_rTesker));
            Frames(s, 1);
            EXPECT_EQ(Told(from), level >= 2 ? Seq{"2574>Stage"} : Seq{}) << level;
            EXPECT_EQ(kvntest::g_M3PassedOn, std::vector<unsigned short>{kScriptMsg_perception}) << level;
            *m_pCivilianHandler = m_pSavedHandler;
        }
    }
    {
        SCOPED_TRACE("the missed cue");
        struct SCase {
            uint16_t m_nFlags;
            bool m_bAngry;
        };
        for (const SCase c : {SCase{M03::kSgPlayerActor, true}, SCase{0, false},
                              SCase{M03::kSgPlayerActor | M03::kSgStagePistolHit, false},
                              SCase{M03::kSgPlayerActor | M03::kSgBusy, false},
                              SCase{M03::kSgPlayerActor | M03::kSgDead, false}}) {
            ZScriptC* s = OnStage(c.m_nFlags);
            SeePassedOn();
            const size_t from = m_pWorld->m_Trace.size();
            s->Command(kScriptMsg_evm03_tkshouldhavefiredshootnow, nullptr);
            Frames(s, 1);
            EXPECT_EQ(Has(Entered("Singer", from), "AngryAtTeskerState"), c.m_bAngry) << c.m_nFlags;
            EXPECT_TRUE(kvntest::g_M3PassedOn.empty()) << c.m_nFlags;
            *m_pCivilianHandler = m_pSavedHandler;
        }
    }
    {
        SCOPED_TRACE("the rehearsal camera");
        ZScriptC* s = OnStage(0);
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_evm03_singerstartrehearsalcamera, nullptr);
        Frames(s, 1);
        float nine = 9.0f;
        uint32_t nineBits = 0;
        std::memcpy(&nineBits, &nine, 4);
        EXPECT_EQ(Rows({"camera"}, from), Seq{"camera 1 " + std::to_string(nineBits) + " " +
                                              std::to_string(Ref("CameraLookAt")) + " " +
                                              std::to_string(Ref("Singer")) + " 0"});
    }
    {
        SCOPED_TRACE("the cue's flag");
        ZScriptC* s = OnStage(0);
        const std::string own = std::to_string(Ref("Singer"));
        for (uint8_t open : {1, 0}) {
            const size_t from = m_pWorld->m_Trace.size();
            Byte(s, kScriptMsg_evm03_legalfortktoshootnow, open);
            EXPECT_EQ((F(s) & M03::kSgMayShoot) != 0, open == 1);
            const std::string wish = open ? "0" : "1";
            EXPECT_EQ(Rows({"Ztk3Actor__Wantbloodstain", "Ztk3Actor__Setwantbloodonhit"}, from),
                      (Seq{"Ztk3Actor__Wantbloodstain(" + own + ", " + wish + ")",
                           "Ztk3Actor__Setwantbloodonhit(" + own + ", " + wish + ")"}));
        }
    }
    {
        SCOPED_TRACE("the call to act");
        for (uint16_t flags : {uint16_t{0}, uint16_t{M03::kSgDead}}) {
            ZScriptC* s = OnStage(flags);
            const size_t from = m_pWorld->m_Trace.size();
            Byte(s, kScriptMsg_evm03_rehearsal, 2);
            Frames(s, 1);
            EXPECT_EQ(Has(Entered("Singer", from), "ActBoysState"), flags == 0);
            EXPECT_EQ(Sg(s)->m_nPerformanceNumber, flags == 0 ? 2 : 0);
        }
    }
}

// Entering the rehearsal with the player out of place (the actor's costume outside his place, or
// another performer's inside her space) angers her at once. While she sings only his stepping
// into her space or out of his place does; every box message is used up there, so the box bits
// keep their values, and none angers her while she is busy.
TEST_F(M03Singer, TheRehearsalAngersHerOnlyWithThePlayerOutOfPlace)
{
    using M03::kSgInActorPlace, M03::kSgInSingerSpace, M03::kSgPlayerActor, M03::kSgPlayerOtherActor;
    struct SEntry {
        uint16_t m_nFlags;
        bool m_bAngry;
    };
    for (const SEntry c : {SEntry{kSgPlayerActor, true}, SEntry{kSgPlayerActor | kSgInActorPlace, false},
                           SEntry{kSgPlayerOtherActor | kSgInSingerSpace, true}, SEntry{kSgPlayerOtherActor, false},
                           SEntry{kSgInSingerSpace, false}}) {
        SCOPED_TRACE(c.m_nFlags);
        ZScriptC* s = OnStage(c.m_nFlags);
        Byte(s, kScriptMsg_evm03_rehearsal, 2);
        Frames(s, 2);
        ASSERT_EQ(Name(s), "ActBoysState");
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_evm03_actboys, nullptr);
        Frames(s, 3);
        const Seq in = Entered("Singer", from);
        EXPECT_EQ(Has(in, "AngryAtTeskerState"), c.m_bAngry);
        if (!c.m_bAngry)
            EXPECT_EQ(Name(s), "SingRehearsalState");
    }
    struct SBox {
        unsigned short m_nId;
        const char* m_pBox;
        bool m_bBusy;
        bool m_bAngry;
    };
    const uint16_t placed = kSgPlayerActor | kSgInActorPlace | kSgInSingerSpace;
    for (const SBox c : {SBox{kScriptMsg_checkinsideenter, "SingerSpace", false, true},
                         SBox{kScriptMsg_checkinsideleave, "ActorPlace", false, true},
                         SBox{kScriptMsg_checkinsideenter, "ActorPlace", false, false},
                         SBox{kScriptMsg_checkinsideleave, "SingerSpace", false, false},
                         SBox{kScriptMsg_checkinsideleave, "StageArea", false, false},
                         SBox{kScriptMsg_checkinsideenter, "SingerSpace", true, false}}) {
        SCOPED_TRACE(std::to_string(c.m_nId) + " " + c.m_pBox + (c.m_bBusy ? " busy" : ""));
        ZScriptC* s = OnStage(placed);
        Byte(s, kScriptMsg_evm03_rehearsal, 2);
        Frames(s, 2);
        s->Command(kScriptMsg_evm03_actboys, nullptr);
        Frames(s, 2);
        ASSERT_EQ(Name(s), "SingRehearsalState");
        if (c.m_bBusy)
            Sg(s)->m_nSingerFlags |= M03::kSgBusy;
        SeePassedOn();
        const size_t from = m_pWorld->m_Trace.size();
        Words(s, c.m_nId, {Ref(c.m_pBox)});
        Frames(s, 1);
        EXPECT_EQ(Has(Entered("Singer", from), "AngryAtTeskerState"), c.m_bAngry);
        EXPECT_TRUE(kvntest::g_M3PassedOn.empty());
        EXPECT_EQ(F(s) & placed, placed);
        *m_pCivilianHandler = m_pSavedHandler;
    }
}

// Her slot 11: a perception with kind bit 17 while the player plays the actor and she is free
// angers her and counts for nothing; else its level stays. Slot 9 of the stage states' table
// gives a heard explosion level 0 and keeps other sounds; off the stage it is the civilian's.
TEST_F(M03Singer, HerPerceptionSlotsAngerHerAtTheActorsCueAndMuteExplosionsOnStage)
{
    struct SFinal {
        uint32_t m_lKindBits;
        uint16_t m_nFlags;
        bool m_bAngry;
    };
    for (const SFinal c : {SFinal{0x20000u, M03::kSgPlayerActor, true}, SFinal{0x20000u | 0x4u, M03::kSgPlayerActor, true},
                           SFinal{0x20000u, 0, false}, SFinal{0x20000u, M03::kSgPlayerActor | M03::kSgBusy, false},
                           SFinal{0x10000u, M03::kSgPlayerActor, false}}) {
        SCOPED_TRACE(std::to_string(c.m_lKindBits) + "/" + std::to_string(c.m_nFlags));
        ZScriptC* s = OnStage(c.m_nFlags);
        const size_t from = m_pWorld->m_Trace.size();
        PerceptionRecord r = Player(3);
        SPcFinalLevelArgs a{c.m_lKindBits, 0xFFFFFFFFu, 3, 7, &r};
        PcCallSlot<PcAdjustFinalPerceptionLevel>(Root(s), a);
        EXPECT_EQ(a.m_lResult, c.m_bAngry ? 0u : 3u);
        Frames(s, 1);
        EXPECT_EQ(Has(Entered("Singer", from), "AngryAtTeskerState"), c.m_bAngry);
    }
    ZScriptC* s = OnStage(0);
    ASSERT_EQ(KvOwnSlot<KvAdjustSoundPerceptionLevel>(Root(s)).m_pDescriptor, &M03::g_Operasinger.m_ReportTeskerStateF9);
    for (uint32_t kind : {static_cast<uint32_t>(HeardExplosion), static_cast<uint32_t>(HeardExplosion) - 1,
                          static_cast<uint32_t>(HeardExplosion) + 1}) {
        SKvPerceptionHead head{kind};
        SKvSoundLevelArgs a{};
        a.Set(3, &head);
        PcCallSlot<KvAdjustSoundPerceptionLevel>(Root(s), a);
        EXPECT_EQ(a.m_lResult, kind == HeardExplosion ? 0u : 3u) << kind;
    }
    ChangeTo(s, M03::OperasingerState(M03::kSg_ComeToStageState));
    EXPECT_EQ(KvOwnSlot<KvAdjustSoundPerceptionLevel>(Root(s)).m_pDescriptor,
              Cv().m_apFunctions[KvAdjustSoundPerceptionLevel::kIndex]);
}

// Called to the stage she has her bodyguard follow her, walks to the stage's waypoint, tells the
// stage controller she arrived (her geom) and looks out for the last actor. The stage group holds
// her stored perception at priority 29 and level 1 with the script priority's override; leaving
// it at level 1 gives back level 0 and priority 39 and clears the override, at level 2 both stay.
TEST_F(M03Singer, CalledToTheStageSheArrivesAndTheStageGroupHoldsHerPerception)
{
    for (uint32_t levelOut : {1u, 2u}) {
        SCOPED_TRACE(levelOut);
        ZScriptC* s = NewSinger();
        Sg(s)->m_nSingerFlags = 0;
        const size_t from = m_pWorld->m_Trace.size();
        Byte(s, kScriptMsg_evm03_cometostage, 1);
        for (int i = 0; i < 10 && Name(s) != "LookForLastActorState"; ++i)
            Frames(s, 1);
        ASSERT_EQ(Name(s), "LookForLastActorState");
        EXPECT_EQ(F(s) & (M03::kSgHurry | M03::kSgOnStageWay), M03::kSgHurry | M03::kSgOnStageWay);
        EXPECT_EQ(Told(from), (Seq{"2547>Bodyguard", "2578>Stage"}));
        const uint32_t geom = Ref("Singer");
        char arrived[96];
        std::snprintf(arrived, sizeof arrived, "send SendScriptCommand %u to %u #%08x",
                      static_cast<unsigned>(kScriptMsg_evm03_actorarrived), static_cast<unsigned>(Ref("Stage") & 0xFFFFu),
                      static_cast<unsigned>(ScriptPayloadHash(&geom, 4)));
        EXPECT_TRUE(Has(Seq(m_pWorld->m_Trace.begin() + static_cast<long>(from), m_pWorld->m_Trace.end()), arrived));
        EXPECT_EQ(Rows({"walkwaypoint"}, from), Seq{"walkwaypoint " + std::to_string(Ref("StageWaypoint"))});
        EXPECT_EQ(Stored(s).m_lKind, 29u);
        EXPECT_EQ(Stored(s).m_lLevel, 1u);
        EXPECT_NE(PcVars(Root(s))->m_lPerceptionFlags & kPcPriorityOverride, 0u);
        Sg(s)->m_cWarningCount = 2;
        Stored(s).m_lLevel = levelOut;
        // Out of the group (to a state outside it that keeps the stored perception as it is).
        ChangeTo(s, M03::OperasingerState(M03::kSg_ComeToStageState));
        EXPECT_EQ(Sg(s)->m_cWarningCount, 0);
        EXPECT_EQ(Stored(s).m_lLevel, levelOut == 1 ? 0u : 2u);
        EXPECT_EQ(Stored(s).m_lKind, levelOut == 1 ? 39u : 29u);
        EXPECT_EQ((PcVars(Root(s))->m_lPerceptionFlags & kPcPriorityOverride) != 0, levelOut == 2);
    }
}

}  // namespace
