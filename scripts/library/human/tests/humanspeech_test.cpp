// Speaking: the wait for a line to be heard (ended by any stop of the character's sounds), the
// reactions to a body and the call for help, the dialogue set-up that ends old dialogues first,
// the radio without a channel, and the two body reports.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

namespace {

using kvntest::BehaveBench;

// The tests here judge speech by the rows that calls leave in the trace, so each one clears the
// trace just before the call it examines; rows left from the set-up would otherwise be counted
// too.
class HumanSpeech : public BehaveBench {
protected:
    // Asks for both kinds of row at once, so an empty result means the line was neither said nor
    // merely made audible.
    std::vector<std::string> Speech() const { return Rows({"Ztk3Actor__Playactorspeech", "Ztk3Actor__Generateaudioevent"}); }
    // The payload is null, so the message doesn't say which sound stopped. That is why a wait has
    // to end on any stop, not just on that of its own line.
    static void Stopped(ZScriptC* s)
    {
        s->Command(kScriptMsg_msg_soundnotifystopped, nullptr);
    }
};

TEST_F(HumanSpeech, ALineWaitsUntilASoundOfTheCharacterStopsAndOneThatCannotPlayReturnsAtOnce)
{
    ZScriptC* s = NewDrivenGuard();
    const std::string g = G(s);
    // Pairs a call with the native that starts its sound. The test sets that native's result,
    // which decides whether there is a line to wait for: 31 stands for a sound that plays, 0 for
    // none.
    struct SCase {
        const char* m_pWhat;
        _FUNCTIONCONTROLLER* m_pCall;
        const char* m_pRow;
    };
    const std::vector<SCase> cases = {
        {"flat", &Hm().m_PlayDialogueLine2D, "Audio__Playlocaleresource2D"},
        {"spoken", &Hm().m_PlaySpeechLine, "Ztk3Actor__Playlocaleresourceasspeech"},
        {"random", Slot(HmPlayRandomSpeechLine::kIndex), "Ztk3Actor__Playrandomlocaleresourceasspeech"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        m_pWorld->Word(c.m_pRow, 31);
        m_pWorld->m_Trace.clear();
        Drive(s, c.m_pCall, SHmLineArgs{"Line_07", 5});
        // Five updates pass with no stop message, so a wait that ended merely because the thread
        // was woken would show up here.
        for (int n = 0; n < 5; ++n)
            s->SchedUpdate();
        EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << "the line is still being heard";
        EXPECT_EQ(HVars(s)->m_hSpeechSound, 31u);
        EXPECT_EQ(Rows({"Audio__Setnotifytarget"}),
                  (std::vector<std::string>{"Audio__Setnotifytarget(" + g + ", 31)"}));
        // Another sound of the character stops first: the wait ends all the same.
        Stopped(s);
        // The message alone doesn't finish the call; the waiting thread needs one more update to
        // get past its wait.
        s->SchedUpdate();
        ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
        // The result is 0 after a line that was heard as well as after one that couldn't play, so
        // a caller can't tell the two apart by it.
        EXPECT_EQ(Result<SHmLineArgs>().m_hResult, 0u);
        // The handle must be back at 0, as the next case drives the same character again.
        EXPECT_EQ(HVars(s)->m_hSpeechSound, 0u);
        // Nothing to play: 0 at once, no notify target.
        m_pWorld->Word(c.m_pRow, 0);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, c.m_pCall, SHmLineArgs{"Missing", 5}, 0));
        EXPECT_EQ(Result<SHmLineArgs>().m_hResult, 0u);
        EXPECT_TRUE(Rows({"Audio__Setnotifytarget"}).empty());
    }
}

TEST_F(HumanSpeech, BodyReactionsAndTheCallForHelp)
{
    ZScriptC* s = NewDrivenGuard();
    const std::string g = G(s);
    for (uint32_t detail : {0u, 1u, 2u, 3u, 7u}) {
        // The reaction takes no arguments and reads its reason from the stored perception, which
        // therefore has to be set before the call.
        PcVars(Root(s))->m_StoredPerception.m_lReason = detail;
        m_pWorld->m_Trace.clear();
        KvNoLocals none;
        BfCallNow(Root(s), Slot(HmSpeakSeeBody::kIndex), none);
        const char* speech[3] = {"17", "12", "15"};
        if (detail < 3)
            EXPECT_EQ(Speech(), (std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + g + ", " + speech[detail] + ", 0)"}));
        else
            EXPECT_TRUE(Speech().empty()) << detail;
    }
    // Help: below level 4 it is only heard; at 4 it is said about half the time.
    m_pWorld->Lcg("Engine__Random", 156);
    for (uint32_t level : {3u, 4u}) {
        PcVars(Root(s))->m_StoredPerception.m_lLevel = level;
        m_pWorld->m_Trace.clear();
        for (int i = 0; i < 2000; ++i) {
            KvNoLocals none;
            BfCallNow(Root(s), Slot(HmAskForHelp::kIndex), none);
        }
        const auto said = Rows({"Ztk3Actor__Playactorspeech"});
        const auto heard = Rows({"Ztk3Actor__Generateaudioevent"});
        for (const std::string& l : said)
            EXPECT_EQ(l, "Ztk3Actor__Playactorspeech(" + g + ", 4, 15)");
        if (level == 3) {
            EXPECT_TRUE(said.empty());
            EXPECT_EQ(heard.size(), 2000u);
        } else {
            // Allows 940 to 1060 spoken calls out of 2000.
            EXPECT_NEAR(said.size() / 2000.0, 0.5, 0.03);
            // Spoken and heard are alternatives: a call that did neither would leave the sum
            // short, one that did both would push it over.
            EXPECT_EQ(said.size() + heard.size(), 2000u);
        }
    }
}

TEST_F(HumanSpeech, ADialogueEndsTheOldOnesThenTellsTheSecondThenTheFirst)
{
    ZScriptC* a = NewHuman("A");
    ZScriptC* b = NewHuman("B");
    ZScriptC* old = NewHuman("Old");
    ZScriptC* s = NewDrivenGuard();
    // The exchange takes script state handles, while partners and message targets are geoms, so
    // both forms are needed below.
    const uint32_t ha = ScriptSF::FindScriptStateByRef(Root(a)->m_rGeom, "alllevels.human");
    const uint32_t hb = ScriptSF::FindScriptStateByRef(Root(b)->m_rGeom, "alllevels.human");
    ASSERT_NE(ha, 0u);
    // Only A gets an old partner, so exactly one end message is due, and it goes to Old.
    HVars(a)->m_rDialoguePartner = Root(old)->m_rGeom;
    m_pWorld->m_Trace.clear();
    // The second participant's handle comes before the first's: hb, then ha. The last 0 is the
    // result, which the call must turn into 1.
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_RunDialogueExchange, SHmDialogueArgs{1, "DLG_", "_A", "_B", hb, ha, 0}));
    EXPECT_EQ(Result<SHmDialogueArgs>().m_lResult, 1u);
    std::vector<std::string> sends;
    for (const std::string& l : m_pWorld->m_Trace) {
        if (l.rfind("send", 0) == 0)
            sends.push_back(l);
    }
    const std::string end = std::to_string(kScriptMsg_enddialog), enter = std::to_string(kScriptMsg_enterdialog);
    // Comparing the whole list fixes the number of sends as well as their order.
    EXPECT_EQ(sends, (std::vector<std::string>{"send SendCommand " + end + " to " + G(old) + " #00000000",
                                               "send SendCommand " + enter + " to " + G(b) + " #00000000",
                                               "send SendCommand " + enter + " to " + G(a) + " #00000000"}));
    EXPECT_EQ(HVars(a)->m_rDialoguePartner, Root(b)->m_rGeom);
    EXPECT_EQ(HVars(b)->m_rDialoguePartner, Root(a)->m_rGeom);
    EXPECT_STREQ(HVars(a)->m_pDialogueLineSuffix, "_A");
    EXPECT_STREQ(HVars(b)->m_pDialogueLineSuffix, "_B");
    EXPECT_STREQ(HVars(b)->m_pDialogueLinePrefix, "DLG_");
    // The opener is A, although it is told last.
    EXPECT_TRUE(Flags(a) & kHmDialogueOpener);
    EXPECT_FALSE(Flags(b) & kHmDialogueOpener);
    // The two flag words are ANDed, so the bit survives only if both participants have it.
    EXPECT_TRUE(Flags(a) & Flags(b) & kHmFaceDialoguePartner);

    // StartDialogue reports success even when a participant's geom is gone.
    Root(b)->m_rGeom = 0;
    // B's own geom has just been zeroed, so it is read back from A's partner field; it also serves
    // to restore B at the end.
    const uint32_t geomB = HVars(a)->m_rDialoguePartner;
    ASSERT_TRUE(DriveToEnd(s, Slot(HmStartDialogue::kIndex), SHmDialogueArgs{0, "X", "_1", "_2", hb, 0, 0}));
    EXPECT_EQ(Result<SHmDialogueArgs>().m_lResult, 1u);
    EXPECT_EQ(HVars(a)->m_rDialoguePartner, geomB);  // unchanged
    Root(b)->m_rGeom = geomB;
}

TEST_F(HumanSpeech, TheRadioNeedsAChannelAndTheReportsPerceiveTheBody)
{
    ZScriptC* s = NewDrivenGuard();
    NoteAnimations();
    const std::string g = G(s);
    uint32_t payload = 7;
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_SendRadioMessage, SHmRadioArgs{2300, &payload}));
    // Without a registered channel the call still runs to its end, but leaves out the spoken line
    // and the headset gesture as well as the message.
    EXPECT_TRUE(Rows({"Ztk3Actor__Playactorspeech", "anim", "Actorcommunication__Sendradiomessage"}).empty());
    SHmChannelArgs channel{3};
    BfCallNow(Root(s), Slot(HmRegisterRadioChannel::kIndex), channel);
    EXPECT_EQ(HVars(s)->m_nRadioChannel, 3);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_SendRadioMessage, SHmRadioArgs{2300, &payload}));
    const auto radio = Rows({"Ztk3Actor__Playactorspeech", "anim", "Actorcommunication__Sendradiomessage"});
    // Stops the test here if a row is lacking, since the next lines index all three. Their order
    // is speech, gesture, message.
    ASSERT_EQ(radio.size(), 3u);
    EXPECT_EQ(radio[0], "Ztk3Actor__Playactorspeech(" + g + ", 71, 0)");
    EXPECT_EQ(radio[1], "anim " + Id("/UpperBody/Headset") + " 1");
    EXPECT_EQ(radio[2].rfind("Actorcommunication__Sendradiomessage(" + g + ", 3", 0), 0u) << radio[2];

    // A dead body: registered, spoken of, perceived; a visible corpse only perceived.
    m_pWorld->Float("Engine__Gettime", 61.0f);
    m_pWorld->Vec3("Zgeom__Getposition", 5.0f, 6.0f, 7.0f);
    // Both reports get the same body, 515, and must build the same record; they differ only in
    // registering the body and speaking of it.
    for (uint32_t slot : {HmReportDeadBody::kIndex, HmReportCorpseVisible::kIndex}) {
        SCOPED_TRACE(slot);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(slot), SHmBodyArgs{515, {}}));
        const bool dead = slot == HmReportDeadBody::kIndex;
        EXPECT_EQ(Rows({"Ztk3Actor__Registerdeadbody"}).size(), dead ? 1u : 0u);
        // The position is read first, before anything that may wait, and is what is sent.
        const auto order = Rows({"Zgeom__Getposition", "Ztk3Actor__Registerdeadbody", "Ztk3Actor__Playactorspeech"});
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order[0].rfind("Zgeom__Getposition(", 0), 0u) << order[0];
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}),
                  dead ? std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + g + ", 18, 0)"}
                       : std::vector<std::string>{});
        // The call fills the record inside its own arguments, which start with an empty one. Time
        // and position come from the natives set above: 61 and (5, 6, 7).
        const PerceptionRecord& r = Result<SHmBodyArgs>().m_Record;
        EXPECT_EQ(r.m_lKind, 11u);
        EXPECT_EQ(r.m_lLevel, 3u);
        EXPECT_EQ(r.m_rSource, 515u);
        EXPECT_EQ(r.m_fTime, 61.0f);
        EXPECT_EQ(r.m_afPosition[0], 5.0f);
        EXPECT_EQ(r.m_afPosition[2], 7.0f);
        int sent = 0;
        // The report is sent to the character itself. The closing space keeps its number from
        // matching a longer one that begins with the same digits.
        const std::string perception =
            "send SendScriptCommand " + std::to_string(kScriptMsg_perception) + " to " + g + " ";
        for (const std::string& l : m_pWorld->m_Trace)
            sent += l.rfind(perception, 0) == 0 ? 1 : 0;
        EXPECT_EQ(sent, 1);
    }
}

}  // namespace
