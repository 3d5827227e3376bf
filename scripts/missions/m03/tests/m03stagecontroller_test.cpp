// The M03 stage controller and its deaf-maker on the bench, the performers injected as geoms
// (their replies sent to the controller): the rehearsal's cycle fast-forwarded frame by frame,
// its messages condensed ("<id>(<payload byte>)><receiver>") and compared with the sequence each
// case must give: the sixth arrival, three required after 94 s, the player in the actor's costume
// opening the window, leaving the stage box, a costume during a performance, no music within
// 15 s, the music stopping before the cue, the repeat at 38.5 s and the wrap with a break; the
// music message's payload as Python's struct packs it; the quieted rooms; the deaf-maker.
#include "engine/script/scriptmessages.h"
#include "scripts/missions/m03/m03characters.h"
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptc.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <memory>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Seq = std::vector<std::string>;

class M03Stage : public kvntest::MissionBench {
protected:
    M03Stage() : MissionBench("M03.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        const M03::SStagecontrollerRecords& r = M03::g_Stagecontroller;
        m_pWorld->NameState(&r.m_WaitForChoreographerNeutral, "WaitForChoreographerNeutralState");
        m_pWorld->NameState(&r.m_ActorsLeaveStage, "ActorsLeaveStageState");
        m_pWorld->NameState(&r.m_Rehearsal, "RehearsalState");
        m_pWorld->NameState(&r.m_WaitForRehearsalOver, "WaitForRehearsalOverState");
        m_pWorld->NameState(&r.m_CallActorsToStage, "CallActorsToStageState");
        m_pWorld->NameState(&r.m_CallActorsToStageAgain, "CallActorsToStageAgainState");
        m_pWorld->NameState(&r.m_Performance, "PerformanceState");
        m_pWorld->NameState(&r.m_ChoreographerCallsActors, "ChoreographerCallsActorsState");
        for (const char* row : {"Scene__Setnoiselevel", "Audio__Stopsound", "Silevelcontrol__Audioaddpauseobject",
                                "Tk3Gui__Displaypipinfo"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelControl);
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_lSuit; });
        m_pWorld->Function("Scene__Getnoiselevel", [](ScriptCall* c) { c->m_lWordResult = c->m_aWords[0] % 7; });
        m_pWorld->Function("Audio__Getplayposition", [this](ScriptCall* c) {
            c->m_lWordResult = 0;
            c->m_fFloatResult = m_fMusicAt < 0.0f || m_bMusicStopped ? 0.0f : m_fNow - m_fMusicAt;
        });
        m_Names[kLevelControl] = "LC";
        for (const char* n : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six", "Secretary", "Deaf", "Lamp1",
                              "Lamp2"})
            m_Names[R(n) & 0xFFFFu] = n;
        m_Lists[kActivation] = {R("Lamp1"), R("Lamp2")};
        m_Lists[kNoise] = {R("Foyer"), R("Hall")};
        for (int b = 0; b < 3; ++b)
            m_Bytes[ByteHash(static_cast<uint8_t>(b))] = b;
    }
    // One geom a name (the bench's Ref makes a new one each call).
    uint32_t R(const char* name)
    {
        auto at = m_Refs.find(name);
        if (at == m_Refs.end())
            at = m_Refs.emplace(name, Ref(name)).first;
        return at->second;
    }
    static uint32_t ByteHash(uint8_t b) { return (0x811c9dc5u ^ b) * 16777619u; }

    ZScriptC* NewController()
    {
        std::vector<uint8_t> b;
        for (const char* n : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six", "Secretary", "StageBox"})
            Put(b, R(n));
        for (uint32_t suit : {kActorSuit, kFiveSuit, kSixSuit})
            Put(b, suit);
        Put(b, R("Deaf"));
        Put(b, kNoise);
        float spare = 2.5f;
        uint32_t spareWord = 0;
        std::memcpy(&spareWord, &spare, 4);
        Put(b, spareWord);
        Put(b, kActivation);
        ZScriptC* s = NewScript("Stage", "m03_m03_stagecontroller", b);
        m_pStage = s;
        return s;
    }
    M03::SStagecontrollerVars* Sc() const
    {
        return reinterpret_cast<M03::SStagecontrollerVars*>(Root(m_pStage)->m_pInstanceVars);
    }
    const _STATECONTROLLER* State() const { return Current(m_pStage); }
    void Arrive(const char* who)
    {
        SendRef(m_pStage, kScriptMsg_evm03_actorarrived, R(who));
    }
    void Box(unsigned short id, uint32_t box)
    {
        uint64_t payload[2] = {box, R("Tesker")};
        m_pStage->Command(id, payload);
    }
    void MusicStarts()
    {
        uint32_t payload[2] = {0, kMusicSound};
        m_pStage->Command(kScriptMsg_msg_soundnotifystarted, payload);
        m_fMusicAt = m_fNow;
    }
    void Tell(unsigned short id) { m_pStage->Command(id, nullptr); }
    void RunFor(float seconds)
    {
        const float until = m_fNow + seconds;
        while (m_fNow < until - 1e-3f)
            Run(m_pStage, 1, 0.1f);
    }
    bool RunTo(const _STATECONTROLLER* state, float seconds)
    {
        return RunUntil(m_pStage, state, static_cast<int>(seconds * 10.0f + 0.5f));
    }
    // The messages sent since `from`, condensed: "<id>><receiver>", with a one-byte payload's
    // value "(<b>)", another payload's hash "#<hash>".
    Seq Sends(size_t from) const
    {
        Seq out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            unsigned id = 0, to = 0, hash = 0;
            char kind[32] = {};
            if (std::sscanf(m_pWorld->m_Trace[i].c_str(), "send %31s %u to %u #%x", kind, &id, &to, &hash) != 4)
                continue;
            auto name = m_Names.find(to & 0xFFFFu);
            std::string line = std::to_string(id);
            if (hash != 0) {
                auto b = m_Bytes.find(hash);
                char h[16];
                std::snprintf(h, sizeof h, "#%08x", hash);
                line += b != m_Bytes.end() ? "(" + std::to_string(b->second) + ")" : std::string(h);
            }
            out.push_back(line + ">" + (name != m_Names.end() ? name->second : std::to_string(to)));
        }
        return out;
    }
    static Seq Six(const std::string& message)
    {
        Seq out;
        for (const char* n : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six"})
            out.push_back(message + ">" + n);
        return out;
    }
    static Seq Join(std::initializer_list<Seq> parts)
    {
        Seq out;
        for (const Seq& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // From the start to the performance's first frame, all six (or only `arrivals`) arriving in
    // WaitForRehearsalOverState.
    void ToPerformance(std::initializer_list<const char*> arrivals)
    {
        RunFor(5.1f);
        Tell(kScriptMsg_evm03_choreographeriaminneutralstate);
        ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStage, 1.0f));
        ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_WaitForRehearsalOver, 94.0f));
        for (const char* who : arrivals)
            Arrive(who);
        ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_Performance, 100.0f));
    }
    // The performance from its start to the window's close and the 200-s tail's start.
    void ThroughTheShot(float cue)
    {
        RunFor(21.05f);
        MusicStarts();
        RunFor(cue + 1.0f);
        RunFor(10.6f);
    }

    static constexpr uint32_t kLevelControl = 4242, kActivation = 701, kNoise = 702, kMusicSound = 909;
    static constexpr uint32_t kActorSuit = 501, kFiveSuit = 505, kSixSuit = 506;
    ZScriptC* m_pStage = nullptr;
    uint32_t m_lSuit = 1;
    float m_fMusicAt = -1.0f;
    bool m_bMusicStopped = false;
    std::map<uint32_t, std::string> m_Names;
    std::map<std::string, uint32_t> m_Refs;
    std::map<uint32_t, int> m_Bytes;
};

// The whole first rehearsal with all six: the questions every 40 s, the calls, the sixth arrival
// moving on at once, the performance (music 21, cue at 171.3 s, the window without the player on
// the stage), the tail, the leave with the secretary's two calls, and the wait again.
TEST_F(M03Stage, TheSixthArrivalStartsTheFirstPerformanceAndTheCycleReturnsToTheWait)
{
    const size_t start = m_pWorld->m_Trace.size();
    NewController();
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_WaitForChoreographerNeutral);
    EXPECT_EQ(Sc()->m_cPerformanceNumber, 1);
    EXPECT_EQ(std::vector<uint8_t>(Sc()->m_aRequired, Sc()->m_aRequired + 6), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Sc()->m_aiStoredNoiseLevels[19], -1);
    EXPECT_EQ(Sc()->m_fSpareValue, 2.5f);
    // Questions at 5 s and 45 s.
    RunFor(45.2f);
    EXPECT_EQ(Sends(start), (Seq{"2575>Choreographer", "2575>Choreographer"}));
    size_t from = m_pWorld->m_Trace.size();
    Tell(kScriptMsg_evm03_choreographeriaminneutralstate);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStage, 1.0f));
    for (const char* who : {"Singer", "Actor", "Choreographer", "Four", "Five"})
        Arrive(who);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_WaitForRehearsalOver, 94.0f));
    // The sixth during the wait: on at once.
    Arrive("Six");
    Run(m_pStage, 1);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_ChoreographerCallsActors);
    // Only the sixth, not there yet, was called; the choreographer asks at once.
    EXPECT_EQ(Sends(from), (Seq{"2152>Lamp1", "2152>Lamp2", "2569(0)>Six", "2152>Lamp1", "2152>Lamp2",
                                "2527(1)>Choreographer"}));
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_Performance, 2.0f));
    EXPECT_EQ(Sc()->m_cArrivalTarget, 6);
    const float shownAt = m_fNow;
    ThroughTheShot(171.3f);
    const std::string music = "2229#" + [&] {
        // The music's payload in the script layout: the flag's word, the singer, the receiver.
        const std::string py = "import struct\nb=struct.pack('<III',1," + std::to_string(R("Singer")) + "," +
                               std::to_string(Root(m_pStage)->m_rGeom) +
                               ")\nh=0x811c9dc5\nfor c in b: h=((h^c)*16777619)&0xffffffff\nprint('%08x'%h,end='')";
        kvntest::SProcessResult r = kvntest::RunPython({"-c", py});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }() + ">LC";
    EXPECT_EQ(Sends(from), Join({Six("2579(1)"), {"2529>Choreographer", music}, Six("2567"),
                                 Six("2571"), {"2580>Deaf", "2538(1)>Singer", "2538>Choreographer", "2546>Singer",
                                               "2237(0)>LC", "2538(0)>Singer", "2541>Singer", "2581>Deaf"}}));
    EXPECT_EQ(From("Tk3Gui__Displaypipinfo(\"/M03/Info/SingerGetsShot\")", from).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Audioaddpauseobject(909)", from).size(), 1u);
    EXPECT_EQ(From("Scene__Setnoiselevel", from),
              (Seq{"Scene__Setnoiselevel(" + std::to_string(R("Foyer")) + ", 3) -> 0",
                   "Scene__Setnoiselevel(" + std::to_string(R("Hall")) + ", 3) -> 0"}));
    EXPECT_EQ(Sc()->m_aiStoredNoiseLevels[0], static_cast<int32_t>(R("Foyer") % 7));
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScFirstMusic, M03::kScFirstMusic);
    // The tail, the leave and the wait.
    from = m_pWorld->m_Trace.size();
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_ActorsLeaveStage, 201.0f));
    // 19 + 2 s to the music, the cue 171.3 s into it (the 1-s sleep within), 1.5 + 4.5 + 4.5 + 200 s.
    EXPECT_NEAR(m_fNow - shownAt, 19 + 2 + 171.3f + 1.5f + 4.5f + 4.5f + 200, 0.5f);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_WaitForChoreographerNeutral, 121.0f));
    EXPECT_EQ(Sends(from), Join({{"2581>Deaf", "2237(0)>LC", "2538(0)>Singer"}, Six("2572"),
                                 {"2566>Secretary", "2566>Secretary"}}));
    EXPECT_EQ(From("Audio__Stopsound(909)", from).size(), 1u);
    EXPECT_EQ(From("Scene__Setnoiselevel", from),
              (Seq{"Scene__Setnoiselevel(" + std::to_string(R("Foyer")) + ", " + std::to_string(R("Foyer") % 7) + ") -> 0",
                   "Scene__Setnoiselevel(" + std::to_string(R("Hall")) + ", " + std::to_string(R("Hall") % 7) +
                       ") -> 0"}));
    EXPECT_EQ(Sc()->m_aiStoredNoiseLevels[0], -1);
    EXPECT_EQ(Sc()->m_cPerformanceNumber, 1);
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScBreakDue, 0);  // set on leaving the group, cleared by the wait's entry
    // Priority 0 on entering the rehearsal group, 6 on leaving it.
    EXPECT_EQ(From("SetPriority", start), (Seq{"SetPriority(0)", "SetPriority(6)"}));
}

// Only the three required after 94 s: the performance with them; the others are told they are late.
TEST_F(M03Stage, ThreeRequiredPerformersAfterNinetyFourSecondsPerformAlone)
{
    NewController();
    RunFor(5.1f);
    Tell(kScriptMsg_evm03_choreographeriaminneutralstate);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStage, 1.0f));
    const float entered = m_fNow;
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_WaitForRehearsalOver, 94.0f));
    EXPECT_NEAR(m_fNow - entered, 93.0f, 0.25f);
    for (const char* who : {"Singer", "Actor", "Choreographer"})
        Arrive(who);
    size_t from = m_pWorld->m_Trace.size();
    const float waited = m_fNow;
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_Performance, 95.0f));
    EXPECT_NEAR(m_fNow - waited, 94.0f, 0.25f);
    EXPECT_EQ(Sends(from), (Seq{"2152>Lamp1", "2152>Lamp2", "2577>Singer", "2577>Choreographer", "2577>Actor",
                                "2576>Four", "2576>Five", "2576>Six", "2579(1)>Singer", "2579(1)>Actor",
                                "2579(1)>Choreographer"}));
    from = m_pWorld->m_Trace.size();
    ThroughTheShot(171.3f);
    const Seq three = {"Singer", "Actor", "Choreographer"};
    auto to3 = [&](const std::string& m) {
        Seq out;
        for (const std::string& n : three)
            out.push_back(m + ">" + n);
        return out;
    };
    Seq got = Sends(from);
    got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("2229", 0) == 0; }),
              got.end());
    EXPECT_EQ(got, Join({{"2529>Choreographer"}, to3("2567"),
                         to3("2571"), {"2580>Deaf", "2538(1)>Singer", "2538>Choreographer", "2546>Singer", "2237(0)>LC",
                                       "2538(0)>Singer", "2541>Singer", "2581>Deaf"}}));
}

// The player in the actor's costume enters the stage box: performer 2 counts, the singer is told,
// and at the shot the window opens for him (2237 with 1), no camera, no info line.
TEST_F(M03Stage, TheActorsCostumeOnStageCountsAsPerformerTwoAndOpensTheWindow)
{
    NewController();
    RunFor(5.1f);
    Tell(kScriptMsg_evm03_choreographeriaminneutralstate);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStage, 1.0f));
    size_t from = m_pWorld->m_Trace.size();
    m_lSuit = 77;
    Box(kScriptMsg_checkinsideenter, R("OtherBox"));  // another box: nothing
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScPlayerOnStage, 0);
    Box(kScriptMsg_checkinsideenter, R("StageBox"));  // no costume: only on the stage
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScPlayerOnStage, M03::kScPlayerOnStage);
    EXPECT_EQ(Sc()->m_aArrived[1], 0);
    m_lSuit = kActorSuit;
    Box(kScriptMsg_checkinsideenter, R("StageBox"));
    EXPECT_EQ(Sc()->m_aArrived[1], 1);
    EXPECT_EQ(Sends(from), (Seq{"2539(1)>Singer"}));
    for (const char* who : {"Singer", "Choreographer"})
        Arrive(who);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_Performance, 190.0f));
    from = m_pWorld->m_Trace.size();
    ThroughTheShot(171.3f);
    const Seq got = Sends(from);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2237(1)>LC"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2546>Singer"), 0);
    EXPECT_TRUE(From("Tk3Gui__Displaypipinfo", from).empty());
    // Performers five and six's costumes tell the singer the other message.
    for (uint32_t suit : {kFiveSuit, kSixSuit}) {
        NewController();
        m_lSuit = suit;
        from = m_pWorld->m_Trace.size();
        Box(kScriptMsg_checkinsideenter, R("StageBox"));
        EXPECT_EQ(Sends(from), (Seq{"2540(1)>Singer"}));
        EXPECT_EQ(Sc()->m_aArrived[suit == kFiveSuit ? 4 : 5], 1);
    }
}

// Leaving the box during the performance ends it (its destroy steps run), unless the singer has
// been reported dead; a costume entry during the performance changes nothing.
TEST_F(M03Stage, LeavingTheStageBoxDuringThePerformanceAbortsItUnlessTheSingerIsDead)
{
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        NewController();
        m_fMusicAt = -1.0f;
        ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
        RunFor(21.05f);
        MusicStarts();
        RunFor(5.0f);
        // A costume now: nothing.
        m_lSuit = kFiveSuit;
        size_t from = m_pWorld->m_Trace.size();
        const uint8_t flags = Sc()->m_cStageFlags;
        Box(kScriptMsg_checkinsideenter, R("StageBox"));
        EXPECT_TRUE(Sends(from).empty());
        EXPECT_EQ(Sc()->m_cStageFlags, flags);
        if (dead)
            Tell(kScriptMsg_evm03_operasingerisdead);
        Box(kScriptMsg_checkinsideleave, R("OtherBox"));
        Run(m_pStage, 2);
        EXPECT_EQ(State(), &M03::g_Stagecontroller.m_Performance);
        Box(kScriptMsg_checkinsideleave, R("StageBox"));
        Run(m_pStage, 2);
        if (dead) {
            EXPECT_EQ(State(), &M03::g_Stagecontroller.m_Performance);
            continue;
        }
        EXPECT_EQ(State(), &M03::g_Stagecontroller.m_ActorsLeaveStage);
        EXPECT_EQ(Sends(from), Join({{"2581>Deaf", "2237(0)>LC", "2538(0)>Singer"}, Six("2572")}));
        EXPECT_EQ(From("Audio__Stopsound(909)", from).size(), 1u);
        EXPECT_EQ(From("Scene__Setnoiselevel", from).size(), 2u);
        EXPECT_EQ(Sc()->m_cStageFlags & (M03::kScPerformanceRunning | M03::kScPlayerOnStage), 0);
        EXPECT_EQ(Sc()->m_cPerformanceNumber, 1);
    }
}

// No music within 15 s: the performance ends (the rooms were not quieted yet, so none is given
// a level it never had); the music stopping before the cue ends it too.
TEST_F(M03Stage, NoMusicWithinFifteenSecondsOrMusicStoppingBeforeTheCueEndsThePerformance)
{
    NewController();
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    RunFor(21.05f);
    size_t from = m_pWorld->m_Trace.size();
    const float asked = m_fNow;
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_ActorsLeaveStage, 16.0f));
    EXPECT_NEAR(m_fNow - asked, 15.1f, 0.25f);
    EXPECT_TRUE(From("Silevelcontrol__Audioaddpauseobject", from).empty());
    // The rooms were not quieted yet: none is given a level (-1, nothing kept).
    EXPECT_TRUE(From("Scene__Setnoiselevel", from).empty());
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_WaitForChoreographerNeutral, 121.0f));

    // The second time round: the music starts and stops at 50 s, before the cue.
    m_fMusicAt = -1.0f;
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    RunFor(21.05f);
    MusicStarts();
    RunFor(50.0f);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_Performance);
    m_bMusicStopped = true;
    from = m_pWorld->m_Trace.size();
    Run(m_pStage, 3);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_ActorsLeaveStage);
    const Seq got = Sends(from);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2571>Singer"), 0);
    EXPECT_EQ(got.front(), "2581>Deaf");
}

// The singer's rehearsal-over during the tail calls the performers back; the repeat (number 2)
// has music 19 and its cue at 38.5 s; after it the number wraps to 1 with a break due, so the
// next call has the choreographer call five and everyone leave.
TEST_F(M03Stage, TheRepeatCuesAtThirtyEightAndAHalfAndThenWrapsWithABreak)
{
    NewController();
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    ThroughTheShot(171.3f);
    RunFor(10.0f);
    size_t from = m_pWorld->m_Trace.size();
    Tell(kScriptMsg_evm03_rehersalover);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStageAgain, 1.0f));
    EXPECT_EQ(Sc()->m_cPerformanceNumber, 2);
    EXPECT_EQ(Sc()->m_cArrivalCount, 0);  // the player is not in the box
    for (const char* who : {"Singer", "Actor", "Choreographer", "Four", "Five"})
        Arrive(who);
    Run(m_pStage, 1);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_CallActorsToStageAgain);
    Arrive("Six");  // the sixth of the six present at the first
    Run(m_pStage, 1);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_ChoreographerCallsActors);
    const float called = m_fNow;
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_Performance, 15.0f));
    EXPECT_NEAR(m_fNow - called, 14.0f, 0.25f);
    m_fMusicAt = -1.0f;
    RunFor(21.05f);
    MusicStarts();
    const float musicAt = m_fNow;
    size_t shot = 0;
    while (m_fNow - musicAt < 45.0f && !shot) {
        Run(m_pStage, 1);
        shot = From("send SendScriptCommand 2571", from).size();
    }
    EXPECT_NEAR(m_fNow - musicAt, 1.0f + 38.5f - 1.0f, 0.35f);  // the wait starts 1 s in; it ends at 38.5 s
    RunFor(11.0f);
    Seq got = Sends(from);
    const auto music = std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("2229", 0) == 0; });
    ASSERT_NE(music, got.end());
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScFirstMusic, 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2527(0)>Choreographer"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "2579(2)>Singer"), 1);
    // Rehearsal over again: called back; the number wrapped to 1 with a break.
    Tell(kScriptMsg_evm03_rehersalover);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_CallActorsToStageAgain, 1.0f));
    EXPECT_EQ(Sc()->m_cPerformanceNumber, 1);
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScBreakDue, M03::kScBreakDue);
    from = m_pWorld->m_Trace.size();
    for (const char* who : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six"})
        Arrive(who);
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_ChoreographerCallsActors, 1.0f));
    const float five = m_fNow;
    ASSERT_TRUE(RunTo(&M03::g_Stagecontroller.m_ActorsLeaveStage, 7.0f));
    EXPECT_NEAR(m_fNow - five, 6.0f, 0.25f);
    EXPECT_EQ(Sends(from), Join({{"2528>Choreographer"}, Six("2572")}));
}

// A noise list of 25 rooms: the first 20 are quieted and given back, with one line; the others
// are left alone.
TEST_F(M03Stage, OnlyTheFirstTwentyNoiseRoomsAreQuietedAndGivenBack)
{
    std::vector<uint32_t> rooms;
    for (int i = 0; i < 25; ++i)
        rooms.push_back(1000u + static_cast<uint32_t>(i));
    m_Lists[kNoise] = rooms;
    NewController();
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    kvntest::ScriptLogCapture log;
    RunFor(21.05f);
    MusicStarts();
    RunFor(1.0f);
    size_t lines = 0;
    for (const auto& [priority, line] : log.m_Lines)
        lines += line.find("25 noise rooms, only the first 20") != std::string::npos ? 1u : 0u;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(From("Scene__Setnoiselevel").size(), 20u);
    EXPECT_EQ(Sc()->m_aiStoredNoiseLevels[19], static_cast<int32_t>(1019 % 7));
    EXPECT_EQ(Sc()->m_rMusicSound, kMusicSound);
    Tell(kScriptMsg_evm03_tellalltoleavestage);
    Run(m_pStage, 2);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_ActorsLeaveStage);
    const Seq set = From("Scene__Setnoiselevel");
    ASSERT_EQ(set.size(), 40u);
    EXPECT_EQ(set.back(), "Scene__Setnoiselevel(1019, " + std::to_string(1019 % 7) + ") -> 0");
}

namespace {
uint32_t g_rStopSpeechGeom = 0;
float StopSpeechProbe(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    g_rStopSpeechGeom = ctx->m_rGeom;
    KVN_RETURN();
    KVN_END();
}
}  // namespace

// The first performance's music stops with the singer's StopSpeech: slot 181 of her table, run on
// her own instance (here her StopSpeech's code counts its runs and notes the instance's geom).
TEST_F(M03Stage, TheFirstMusicStopsWithTheSingersStopSpeechOnHerOwnInstance)
{
    const _SCRIPTCREATOR* cls = ZScriptC::FindScript("m03_m03_operasinger");
    ASSERT_NE(cls, nullptr);
    size_t n = 0;
    while (cls->m_pProperties && (cls->m_pProperties[n] & 7u) != kMpEnd)
        ++n;
    ZScriptC* singer = NewScript(
        "Singer", "m03_m03_operasinger",
        std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(cls->m_pProperties, n)), 0));
    // Her geom is the controller's singer.
    m_Refs["Singer"] = Root(singer)->m_rGeom;
    m_Names[Root(singer)->m_rGeom & 0xFFFFu] = "Singer";
    NewController();
    const _STATECONTROLLER* root = Root(singer)->m_pClass->m_pRootState;
    ASSERT_GT(root->m_lFunctionCount, static_cast<uint32_t>(M03::kSingerStopSpeechSlot));
    _FUNCTIONCONTROLLER* stop = root->m_ppFunctions[M03::kSingerStopSpeechSlot];
    ASSERT_EQ(stop, &M03::g_Operasinger.m_StopSpeech);
    const ScriptFunction saved = stop->m_pfnCode;
    stop->m_pfnCode = &StopSpeechProbe;
    g_rStopSpeechGeom = 0;
    // No music within 15 s: the first performance's destroy stops it.
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    RunFor(21.05f);
    EXPECT_EQ(Sc()->m_cStageFlags & M03::kScFirstMusic, M03::kScFirstMusic);
    EXPECT_TRUE(RunTo(&M03::g_Stagecontroller.m_ActorsLeaveStage, 16.0f));
    Run(m_pStage, 2);
    stop->m_pfnCode = saved;
    EXPECT_EQ(g_rStopSpeechGeom, R("Singer"));
}

// The deaf-maker tells every character of its list, the count read again before each one: a list
// that shrinks while it is told stops early.
// A message's body is only as long as its id gives: the one-byte messages the controller's own
// sends carry (a rehearsal's number, a come-to-stage flag) and the empty ones come in buffers of
// exactly that size, which the handlers must not read past (the sanitizer sees a read beyond).
TEST_F(M03Stage, ShortBodiesAreReadNoFurtherThanTheirSize)
{
    NewController();
    for (unsigned short id : {kScriptMsg_evm03_rehearsal, kScriptMsg_evm03_cometostage,
                              kScriptMsg_evm03_tkplayingmauseractor, kScriptMsg_evm03_legalfortktoshootnow}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(GetMessageBodySize(id), 1);
        const std::unique_ptr<uint8_t[]> body(new uint8_t[1]{1});
        m_pStage->Command(id, body.get());
        Run(m_pStage, 1);
    }
    const std::unique_ptr<uint8_t[]> empty(new uint8_t[1]{});
    m_pStage->Command(kScriptMsg_evm03_operasingerisdead, empty.get());
    Run(m_pStage, 1);
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_WaitForChoreographerNeutral);
}

TEST_F(M03Stage, TheDeafMakerTellsItsListReadingTheCountBeforeEachElement)
{
    std::vector<uint8_t> b;
    Put(b, 801);
    ZScriptC* deaf = NewScript("Deaf", "m03_m03_stagecontrollerdeaf", b);
    EXPECT_EQ(Current(deaf), &M03::g_Stagecontrollerdeaf.m_State1);
    m_Lists[801] = {R("A"), R("B"), R("C")};
    for (const char* n : {"A", "B", "C"})
        m_Names[R(n) & 0xFFFFu] = n;
    size_t from = m_pWorld->m_Trace.size();
    deaf->Command(kScriptMsg_evm03_makedeaf, nullptr);
    deaf->Command(kScriptMsg_evm03_makeundeaf, nullptr);
    deaf->Command(kScriptMsg_evm03_actboys, nullptr);
    EXPECT_EQ(Sends(from), (Seq{"2341>A", "2341>B", "2341>C", "2342>A", "2342>B", "2342>C"}));
    EXPECT_EQ(From("Zlist__Getcount", from).size(), 8u);
    int calls = 0;
    m_pWorld->Function("Zlist__Getcount", [&calls](ScriptCall* c) { c->m_lWordResult = ++calls <= 2 ? 3 : 1; });
    from = m_pWorld->m_Trace.size();
    deaf->Command(kScriptMsg_evm03_makedeaf, nullptr);
    EXPECT_EQ(Sends(from), (Seq{"2341>A", "2341>B"}));
}

// Saved while the controller waits for the cue (25 rooms listed, 20 quieted and kept, the music
// started), with the deaf-maker and the level control beside it: the load brings back its members
// and its state, a save of the loaded scripts is the same bytes, and the shot then comes at the
// cue as it would have. The script-save fuzz target's seed of its M03 road (first byte 22).
TEST_F(M03Stage, ASaveMidPerformanceLoadsItsMembersAndTheShotComesAtTheCue)
{
    std::vector<uint32_t> rooms;
    for (int i = 0; i < 25; ++i)
        rooms.push_back(1000u + static_cast<uint32_t>(i));
    m_Lists[kNoise] = rooms;
    std::vector<uint8_t> deafProps;
    Put(deafProps, 801);
    ZScriptC* deaf = NewScript("Deaf", "m03_m03_stagecontrollerdeaf", deafProps);
    std::vector<uint8_t> controlProps;
    for (const char* n : {"Ambassador", "Singer", "Exit", "AlarmBox", "Chandelier", "Rope", "LightRig", "ExitCut"})
        Put(controlProps, R(n));
    ZScriptC* control = NewScript("Control", "m03_m03_levelcontrol", controlProps);
    // A singer and an actor of their own (not the controller's performers) with flags, a warning
    // count and a dialogue line of their own in their blocks.
    auto zeros = [](const char* cls) {
        const _SCRIPTCREATOR* c = ZScriptC::FindScript(cls);
        size_t n = 0;
        while (c && c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(c ? static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)) : 0u, 0);
    };
    ZScriptC* singer = NewScript("OtherSinger", "m03_m03_operasinger", zeros("m03_m03_operasinger"));
    ZScriptC* actor = NewScript("OtherActor", "m03_m03_actormauser", zeros("m03_m03_actormauser"));
    M03::SgVars(Root(singer))->m_nSingerFlags = M03::kSgPlayerActor | M03::kSgWasAngry;
    M03::SgVars(Root(singer))->m_cWarningCount = 2;
    M03::SgVars(Root(singer))->m_nPerformanceNumber = 1;
    M03::AmVars(Root(actor))->m_cDialogueLine = 5;
    M03::AmVars(Root(actor))->m_bHurry = 1;
    NewController();
    ToPerformance({"Singer", "Actor", "Choreographer", "Four", "Five", "Six"});
    RunFor(21.05f);
    MusicStarts();
    RunFor(60.0f);
    ASSERT_EQ(State(), &M03::g_Stagecontroller.m_Performance);
    const M03::SStagecontrollerVars before = *Sc();
    EXPECT_EQ(before.m_aiStoredNoiseLevels[19], static_cast<int32_t>(1019 % 7));
    const std::vector<ZScriptC*> scripts = {m_pStage, deaf, control, singer, actor};
    const std::string saved = kvntest::ScriptSaveBytes(scripts);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m03_midperformance", '\x16', saved);
    const float savedAt = m_fNow;
    // The game goes on past the cue and the shot; then the load.
    const size_t unsaved = m_pWorld->m_Trace.size();
    RunFor(120.0f);
    ASSERT_EQ(Sends(unsaved).size() > 6 && Sends(unsaved)[0] == "2571>Singer", true);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, scripts));
    EXPECT_EQ(State(), &M03::g_Stagecontroller.m_Performance);
    EXPECT_EQ(std::memcmp(Sc(), &before, sizeof before), 0);
    EXPECT_EQ(kvntest::ScriptSaveBytes(scripts), saved);
    EXPECT_EQ(M03::SgVars(Root(singer))->m_cWarningCount, 2);
    EXPECT_EQ(M03::AmVars(Root(actor))->m_cDialogueLine, 5);
    // The shot at the cue: 171.3 s into the music, whose play position the bench keeps going from
    // the time of the save.
    m_fMusicAt += m_fNow - savedAt;
    const size_t from = m_pWorld->m_Trace.size();
    const float loadedAt = m_fNow;
    while (From("send SendScriptCommand 2571", from).empty() && m_fNow - loadedAt < 200.0f)
        Run(m_pStage, 1);
    EXPECT_NEAR(m_fNow - m_fMusicAt, 171.3f, 0.25f);
    EXPECT_EQ(Sends(from), Join({Six("2571"), {"2580>Deaf"}}));
}

}  // namespace
