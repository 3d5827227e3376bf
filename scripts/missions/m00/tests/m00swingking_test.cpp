// The Swing King on the bench: the room decision before and after the meeting and while he begs,
// the phone counter's start only while calm, the ring 25.5 s later, his phone lines, the meeting
// from the sight test to the dialogue's start in one run with the hand-over during the dialogue,
// the call to a living secretary, the begging lines in their cycle and the final level's check.
#include "scripts/missions/m00/tests/m00officebench.h"

#include "scripts/library/perception/perceptionconverter.h"
#include "tests/support/scriptworld.h"

#include <array>
#include <string>
#include <vector>

namespace {

class M00Swingking : public kvntest::M00OfficeBench {
protected:
    void SetUp() override
    {
        M00OfficeBench::SetUp();
        if (HasFatalFailure())
            return;
        m_rSecretary = Ref("Secretary");
        m_rStand = Ref("StandSpot");
        m_rHiding = Ref("HidingPlace");
        m_rItem = Ref("Briefcase");
        m_rPhone = Ref("Handset");
        m_rPhoneSpot = Ref("PhoneSpot");
        m_rRing = Ref("Phone");
        m_rBegPlace = Ref("BegPlace");
        m_rPlayerMeet = Ref("PlayerMeetingPlace");
        m_rMeet = Ref("MeetingPlace");
        m_rLeftHandItem = m_rPhone;
        for (int i = 0; i < M00::kSkStates; ++i)
            m_pWorld->NameState(M00::SwingkingState(static_cast<M00::ESwingkingState>(i)), kNames[i]);
    }
    ZScriptC* NewKing()
    {
        ZScriptC* k = NewScript("SwingKing", "m00_swingking",
                                Props(M00::g_Swingking.m_Class,
                                      {m_rSecretary, 0, 0, m_rStand, m_rHiding, m_rItem, m_rPhone, m_rPhoneSpot, 0,
                                       m_rRing, m_rBegPlace, m_rPlayerMeet, m_rMeet, kRingSound, kPickUpSound}),
                                4);
        EXPECT_NE(k->m_pInfo, nullptr);
        EXPECT_TRUE(Until(k, St(M00::kSk_WalkAndStandRelaxedState)));
        return k;
    }
    static M00::SSwingkingVars* V(ZScriptC* s) { return reinterpret_cast<M00::SSwingkingVars*>(Root(s)->m_pInstanceVars); }
    static _STATECONTROLLER* St(M00::ESwingkingState s) { return M00::SwingkingState(s); }

    static constexpr uint32_t kRingSound = 3101, kPickUpSound = 3102;
    static constexpr const char* kNames[M00::kSkStates] = {
        "BegForLifeState",      "WaitForPhoneRingState", "AnswerPhoneState",           "WalkAndStandRelaxedState",
        "WaitForBuzzCounterState", "FleeFromThreatState", "DialogueWithCarolAnneState", "PerceptionReactionState"};
    uint32_t m_rSecretary = 0, m_rStand = 0, m_rHiding = 0, m_rItem = 0, m_rPhone = 0, m_rPhoneSpot = 0, m_rRing = 0,
             m_rBegPlace = 0, m_rPlayerMeet = 0, m_rMeet = 0;
};

TEST_F(M00Swingking, HeStartsAtHisPlaceWithHisVisionAndFirstBegLine)
{
    ZScriptC* k = NewKing();
    EXPECT_EQ(PcVars(Root(k))->m_pIdleState, St(M00::kSk_WalkAndStandRelaxedState));
    EXPECT_EQ(V(k)->m_nBegLine, 1);
    EXPECT_EQ(V(k)->m_nFlags, 0);
    EXPECT_EQ(Notes("walk " + std::to_string(m_rStand) + " 1").size(), 1u);
    EXPECT_EQ(Traced("Ztk3Actor__Setvisionrangesandfovs(" + Gs(k) + ", 1100").size(), 1u);
    EXPECT_NE(V(k)->m_nAnimKneelBeg, 0);
    EXPECT_NE(V(k)->m_nAnimTalkPhone, 0);
}

// The room decision on the player's entry (seen) and on a type-2 perception with the player in
// the office: before the meeting to the meeting, with a human shield or bit 26 of the last visual
// perception straight to begging (no meeting dialogue), after the meeting to begging; while he
// begs nothing moves him.
TEST_F(M00Swingking, TheRoomDecisionTable)
{
    struct SCase {
        const char* m_pName;
        bool m_bMet, m_bShield, m_bBit26, m_bByPerception;
        M00::ESwingkingState m_eAfter;
        bool m_bMeetingDialogue;
    };
    const std::vector<SCase> cases = {
        {"not met", false, false, false, false, M00::kSk_BegForLifeState, true},
        {"not met, by perception", false, false, false, true, M00::kSk_BegForLifeState, true},
        {"not met, shield", false, true, false, false, M00::kSk_BegForLifeState, false},
        {"not met, bit 26", false, false, true, false, M00::kSk_BegForLifeState, false},
        {"met", true, false, false, false, M00::kSk_BegForLifeState, false},
        {"met, by perception", true, false, false, true, M00::kSk_BegForLifeState, false},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_rShield = c.m_bShield ? Ref("Hostage") : 0;
        ZScriptC* k = NewScript(("King" + std::to_string(n++)).c_str(), "m00_swingking",
                                Props(M00::g_Swingking.m_Class,
                                      {m_rSecretary, 0, 0, m_rStand, m_rHiding, m_rItem, m_rPhone, m_rPhoneSpot, 0,
                                       m_rRing, m_rBegPlace, m_rPlayerMeet, m_rMeet, kRingSound, kPickUpSound}),
                                4);
        ASSERT_TRUE(Until(k, St(M00::kSk_WalkAndStandRelaxedState)));
        if (c.m_bMet)
            V(k)->m_nFlags |= M00::kSkMet;
        if (c.m_bBit26)
            PcVars(Root(k))->m_lLastTeskerFlags |= 1u << 26;
        const size_t from = m_pWorld->m_Trace.size();
        m_bDialogue = 1;
        if (c.m_bByPerception) {
            // Outside the office a type-2 perception is dropped (the converter never takes it);
            // inside it decides.
            Perceive(k, 2, m_rPlayer, Interesting);
            EXPECT_EQ(PcVars(Root(k))->m_StoredPerception.m_lLevel, Neutral);
            Run(k, 3);
            EXPECT_EQ(Current(k), St(M00::kSk_WalkAndStandRelaxedState));
            m_bSeen = 0;
            k->Command(kScriptMsg_checkinsideroomenter, nullptr);
            Run(k, 3);
            EXPECT_EQ(Current(k), St(M00::kSk_WalkAndStandRelaxedState)) << "entered out of his sight";
            Perceive(k, 2, m_rPlayer);
            m_bSeen = 1;
        } else {
            k->Command(kScriptMsg_checkinsideroomenter, nullptr);
        }
        Run(k, 3);
        m_bDialogue = 0;
        EXPECT_TRUE(Until(k, St(c.m_eAfter), 30));
        EXPECT_EQ(Traced("Dialog__Startdialog(" + Gs(k), from).size(), c.m_bMeetingDialogue ? 1u : 0u);
        EXPECT_EQ(Sent(kScriptMsg_m00_killtargethint, kLevelControl, from), 1u);
        // While he begs, entries and type-2 perceptions change nothing.
        const size_t begging = m_pWorld->m_Trace.size();
        k->Command(kScriptMsg_checkinsideroomenter, nullptr);
        Perceive(k, 2, m_rPlayer);
        Run(k, 5);
        EXPECT_EQ(Current(k), St(M00::kSk_BegForLifeState));
        EXPECT_EQ(Sent(kScriptMsg_m00_killtargethint, kLevelControl, begging), 0u);
        m_rShield = 0;
    }
}

TEST_F(M00Swingking, ThePhoneCounterStartsOnlyWhileCalmAndRingsAfterTwentyFiveAndAHalfSeconds)
{
    ZScriptC* k = NewKing();
    // Reacting above level 2: only the idle state is set.
    Calm(k, 3);
    k->Command(kScriptMsg_m00_startbuzzcounter, nullptr);
    Run(k, 5);
    EXPECT_EQ(Current(k), St(M00::kSk_WalkAndStandRelaxedState));
    EXPECT_EQ(PcVars(Root(k))->m_pIdleState, St(M00::kSk_WaitForBuzzCounterState));
    EXPECT_EQ(V(k)->m_fRingTime, 0.0f);
    // Calm: the counter starts; the ring comes once the game time passes the ring time.
    Calm(k, 2);
    const size_t from = m_pWorld->m_Trace.size();
    k->Command(kScriptMsg_m00_startbuzzcounter, nullptr);
    ASSERT_TRUE(Until(k, St(M00::kSk_WaitForPhoneRingState), 10));
    const float ring = V(k)->m_fRingTime;
    EXPECT_GT(ring, m_fNow + 25.0f);
    const std::string rung = "Audio__Playsound3D(" + std::to_string(kRingSound) + ", " + std::to_string(m_rRing);
    while (Traced(rung, from).empty() && m_fNow < ring + 5.0f)
        Run(k, 1);
    ASSERT_EQ(Traced(rung, from).size(), 1u);
    EXPECT_GT(m_fNow, ring);
    EXPECT_LT(m_fNow, ring + 0.35f);
    EXPECT_TRUE(Until(k, St(M00::kSk_WalkAndStandRelaxedState), 3));
}

// The secretary's notice in his office starts their dialogue (she is found as its partner); at
// its end he answers the phone, which is his idle state from then on.
TEST_F(M00Swingking, TheSecretarysNoticeStartsTheirDialogueAndHeAnswersThePhone)
{
    ZScriptC* secretary = NewScript("Secretary", "m00_secretary", ZeroProperties(&M00::g_Secretary.m_Class), 4);
    ASSERT_NE(secretary->m_pInfo, nullptr);
    m_rSecretary = Root(secretary)->m_rGeom;
    ZScriptC* k = NewKing();
    reinterpret_cast<M00::SSecretaryVars*>(Root(secretary)->m_pInstanceVars)->m_rBoss = Root(k)->m_rGeom;
    const size_t from = m_pWorld->m_Trace.size();
    const size_t notes = kvntest::g_M00Office.m_Lines.size();
    ChangeTo(secretary, M00::SecretaryState(M00::kSe_WalkAndNotifyState));
    for (int i = 0; i < 10 && Current(k) != St(M00::kSk_AnswerPhoneState); ++i)
        Step({k, secretary});
    ASSERT_EQ(Current(k), St(M00::kSk_AnswerPhoneState));
    EXPECT_EQ(Sent(kScriptMsg_m00_startdialog, Root(k)->m_rGeom, from), 1u);
    EXPECT_EQ(Notes("walk " + std::to_string(m_rStand) + " 0", notes).size(), 1u);
    EXPECT_EQ(Notes("dialogue M00/Dialogue/SwingKingCarolAnne/M00_SKCA_ SK CarolAnne partner", notes).size(), 1u);
    EXPECT_EQ(PcVars(Root(k))->m_pIdleState, St(M00::kSk_AnswerPhoneState));
    EXPECT_EQ(Traced("Audio__Playsound3D(" + std::to_string(kPickUpSound) + ", " + std::to_string(m_rPhone), from).size(),
              1u);
}

// floor(9r) + 1 over 10,000 draws of the bench's generator: each of the nine lines 11.1 % +- 1.5 %.
TEST_F(M00Swingking, TheNinePhoneLinesComeEquallyOften)
{
    kvntest::ScriptWorldLcg lcg{12345};
    std::array<int, 10> counts{};
    for (int i = 0; i < 10000; ++i)
        ++counts.at(static_cast<size_t>(M00::SkPhoneLine(lcg.Next())));
    EXPECT_EQ(counts[0], 0);
    for (int line = 1; line <= 9; ++line)
        EXPECT_NEAR(counts[static_cast<size_t>(line)] / 10000.0, 1.0 / 9.0, 0.015) << line;
    EXPECT_EQ(M00::SkPhoneLine(0.0f), 1);
    EXPECT_EQ(M00::SkPhoneLine(0.99999f), 9);
    EXPECT_STREQ(M00::SkPhoneLineName(9), "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_09SK");
}

// On the phone: picked up once, the wife's voice started, lines said only while he is silent,
// and her voice started again on a turn where its time left is 0.
TEST_F(M00Swingking, OnThePhoneHeTalksToHisWifeAndStartsHerVoiceAgainWhenItEnds)
{
    ZScriptC* k = NewKing();
    m_Distance = [](uint32_t, uint32_t) { return 50.0f; };
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(k, St(M00::kSk_AnswerPhoneState));
    Run(k, 60);
    EXPECT_EQ(Traced("Audio__Playsound3D(" + std::to_string(kPickUpSound) + ", " + std::to_string(m_rPhone), from).size(),
              1u);
    EXPECT_EQ(Traced("Zgeom__Copyobjectposdir(" + std::to_string(m_rPhoneSpot) + ", " + std::to_string(m_rPhone), from)
                  .size(),
              1u);
    EXPECT_EQ(Traced("M00_SKPC_SKWife", from).size(), 1u);
    const size_t lines = Traced("M00_SKPC_0", from).size();
    EXPECT_GT(lines, 3u);
    // Her voice over: started again on a turn that says a line.
    m_fWifeLeft = 0.0f;
    const size_t later = m_pWorld->m_Trace.size();
    Run(k, 60);
    EXPECT_GT(Traced("M00_SKPC_SKWife", later).size(), 0u);
    EXPECT_EQ(Current(k), St(M00::kSk_AnswerPhoneState));
}

// The meeting: the sight test, the move to his meeting place and the dialogue's start in one run;
// the item taken from the player once 5 s have passed while the dialogue plays; at its end the
// secretary called unless she is dead, and begging with the hint to the level control.
TEST_F(M00Swingking, TheMeetingRunsToTheDialogueInOneRunTakesTheItemAndCallsALivingSecretary)
{
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead secretary" : "living secretary");
        if (dead)
            m_Dead.insert(m_rSecretary);
        ZScriptC* k = NewScript(dead ? "KingB" : "KingA", "m00_swingking",
                                Props(M00::g_Swingking.m_Class,
                                      {m_rSecretary, 0, 0, m_rStand, m_rHiding, m_rItem, m_rPhone, m_rPhoneSpot, 0,
                                       m_rRing, m_rBegPlace, m_rPlayerMeet, m_rMeet, kRingSound, kPickUpSound}),
                                4);
        ASSERT_TRUE(Until(k, St(M00::kSk_WalkAndStandRelaxedState)));
        m_bDialogue = 1;
        m_bInInventory = 1;
        const size_t from = m_pWorld->m_Trace.size();
        k->Command(kScriptMsg_checkinsideroomenter, nullptr);
        // Frame by frame: the shield test, the teleport and the dialogue's start land in one frame.
        bool started = false;
        for (int frame = 0; frame < 30 && !started; ++frame) {
            const size_t at = m_pWorld->m_Trace.size();
            Run(k, 1);
            const bool tested = !Traced("Silevelcontrol__Gethumanshieldtarget", at).empty() &&
                                Current(k) == St(M00::kSk_PerceptionReactionState);
            const bool teleported = !Traced("Pathfinder__Teleportboid(" + Gs(k), at).empty();
            started = !Traced("Dialog__Startdialog(" + Gs(k) + ", " + std::to_string(m_rPlayer), at).empty();
            if (teleported || started) {
                EXPECT_TRUE(tested && teleported && started) << "frame " << frame;
            }
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(Traced("\"/M00/Dialogue/SwingKingMeetTK/M00_SKMTK_\", \"SK\", \"TK\"", from).size(), 1u);
        EXPECT_EQ(PcVars(Root(k))->m_pIdleState, St(M00::kSk_BegForLifeState));
        // Before 5 s nothing is taken; after, once.
        const float start = m_fNow;
        while (m_fNow < start + 4.5f)
            Run(k, 1);
        EXPECT_EQ(Traced("Item__Setowner(" + Gs(k) + ", " + std::to_string(m_rItem), from).size(), 0u);
        Run(k, 15);
        EXPECT_FALSE(Traced("Item__Setowner(" + Gs(k) + ", " + std::to_string(m_rItem), from).empty());
        EXPECT_NE(V(k)->m_nFlags & M00::kSkItemTaken, 0);
        EXPECT_EQ(Current(k), St(M00::kSk_PerceptionReactionState));
        m_bDialogue = 0;
        ASSERT_TRUE(Until(k, St(M00::kSk_BegForLifeState), 10));
        EXPECT_NE(V(k)->m_nFlags & M00::kSkMet, 0);
        EXPECT_EQ(Sent(kScriptMsg_m00_callsecretary, m_rSecretary, from), dead ? 0u : 1u);
        EXPECT_EQ(Sent(kScriptMsg_m00_killtargethint, kLevelControl, from), 1u);
        m_Dead.clear();
        m_bInInventory = 0;
    }
}

TEST_F(M00Swingking, HeBegsWithHisFourLinesInTurnFourSecondsApart)
{
    ZScriptC* k = NewKing();
    m_Distance = [this](uint32_t, uint32_t to) { return to == m_rStand ? 100.0f : 5000.0f; };
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(k, St(M00::kSk_BegForLifeState));
    Run(k, 180);
    // Near his stand spot he runs to the beg place first, once.
    EXPECT_EQ(Notes("run " + std::to_string(m_rBegPlace) + " 0").size(), 1u);
    // Each line in the order said (a line traced by more than one call counted once).
    std::vector<int> lines;
    for (const std::string& l : Traced("M00_SKBL_0", from)) {
        const int line = l[l.find("M00_SKBL_0") + 10] - '0';
        if (lines.empty() || lines.back() != line)
            lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 5), (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_NE(V(k)->m_nFlags & M00::kSkBegging, 0);
}

// AdjustFinalPerceptionLevel gives the level back as it came; bit 24 of the first flag word with
// any of bits 25, 29, 30 of the second sends him to his knees unless he begs already.
TEST_F(M00Swingking, TheFinalLevelCheckSendsHimToHisKneesAndKeepsTheLevel)
{
    struct SCase {
        uint32_t m_lFlags, m_lFlags2;
        bool m_bBegs;
    };
    const std::vector<SCase> cases = {{1u << 24, 1u << 25, true},  {1u << 24, 1u << 29, true},
                                      {1u << 24, 1u << 30, true},  {1u << 24, 1u << 26, false},
                                      {0u, 1u << 25, false},       {1u << 23, 1u << 29, false}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(n);
        ZScriptC* k = NewScript(("Judge" + std::to_string(n++)).c_str(), "m00_swingking",
                                Props(M00::g_Swingking.m_Class, {m_rSecretary, 0, 0, m_rStand, m_rHiding, m_rItem,
                                                                 m_rPhone, m_rPhoneSpot, 0, m_rRing, m_rBegPlace,
                                                                 m_rPlayerMeet, m_rMeet, kRingSound, kPickUpSound}),
                                4);
        ASSERT_TRUE(Until(k, St(M00::kSk_WalkAndStandRelaxedState)));
        // The converter's classification of a sight of the player calls it.
        uint32_t seen[3] = {m_rPlayer, c.m_lFlags, c.m_lFlags2};
        const size_t from = m_pWorld->m_Trace.size();
        k->Command(kScriptMsg_objectvisible, seen);
        Run(k, 3);
        EXPECT_EQ(!Traced(Gs(k) + " enter BegForLifeState", from).empty(), c.m_bBegs);
        // The level comes back as it came.
        SPcFinalLevelArgs a{c.m_lFlags & ~(1u << 24), c.m_lFlags2, 3, 0, nullptr};
        EXPECT_EQ(CallNow(k, M00::g_Swingking.m_apFunctions[PcAdjustFinalPerceptionLevel::kIndex], a).m_lResult, 3u);
    }
}

TEST_F(M00Swingking, ThreatsSendHimAwayOutsideAndToHisKneesInsideAndTheSecretarysTypeElevenToFlight)
{
    ZScriptC* k = NewKing();
    // Player outside: to the hiding place.
    QueueCall(k, M00::g_Swingking.m_apFunctions[PcReactToThreateningPerception::kIndex], SPcRecordArgs{nullptr});
    EXPECT_TRUE(Until(k, St(M00::kSk_FleeFromThreatState), 5));
    Run(k, 3);
    EXPECT_FALSE(Notes("run " + std::to_string(m_rHiding) + " 1").empty());
    // The secretary's type-11 perception: flight too; a type 11 from another source is the library's.
    ChangeTo(k, St(M00::kSk_WalkAndStandRelaxedState));
    Perceive(k, 11, m_rSecretary);
    EXPECT_TRUE(Until(k, St(M00::kSk_FleeFromThreatState), 5));
    // Player inside: to his knees.
    ChangeTo(k, St(M00::kSk_WalkAndStandRelaxedState));
    m_bSeen = 0;
    k->Command(kScriptMsg_checkinsideroomenter, nullptr);
    QueueCall(k, M00::g_Swingking.m_apFunctions[HmOnFleeStarted::kIndex], SHmAnyArgs{});
    EXPECT_TRUE(Until(k, St(M00::kSk_BegForLifeState), 5));
}

TEST_F(M00Swingking, ThePipPointsTheEventCameraAtHim)
{
    ZScriptC* k = NewKing();
    const size_t from = m_pWorld->m_Trace.size();
    k->Command(kScriptMsg_m00_swingkingpip, nullptr);
    Run(k, 3);
    EXPECT_EQ(Traced("Silevelcontrol__Starteventcamera(" + Gs(k) + ", 4, 0", from).size(), 1u);
}

}  // namespace
