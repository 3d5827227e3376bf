// Two characters talking: the alternation of their numbered lines, the one who runs out first
// releasing the other, the partner told (with the perception) only when one leaves with lines
// left, and a save taken between two lines.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

// A gesture lasts a frame, as the class's own does.
inline float DialogueNoteGesture(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::BehaveNoteLine("DialogueGesture");
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(DialogueDispatch, 0)

class HumanDialogue : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        // The speech set holds the lines of m_Lines; a line said is noted as "<speaker> <name>".
        m_pWorld->Function("Dialog__Actorplaynextdialog", [this](ScriptCall* c) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%.2d%s", reinterpret_cast<const char*>(c->m_aWords[1]),
                          static_cast<int>(c->m_aWords[2]), reinterpret_cast<const char*>(c->m_aWords[3]));
            const bool exists = m_Lines.count(name) != 0;
            if (exists)
                m_Said.push_back(std::to_string(c->m_aWords[0]) + " " + name);
            c->m_lWordResult = exists ? 1 : 0;
        });
    }
    // A and B set up by the exchange (A opens) and told to get ready.
    void Pair()
    {
        m_pA = NewHuman("A");
        m_pB = NewHuman("B");
        ZScriptC* d = NewDrivenGuard("Director");
        const uint32_t ha = ScriptSF::FindScriptStateByRef(Root(m_pA)->m_rGeom, "alllevels.human");
        const uint32_t hb = ScriptSF::FindScriptStateByRef(Root(m_pB)->m_rGeom, "alllevels.human");
        const size_t from = m_pWorld->m_Trace.size();
        ASSERT_TRUE(DriveToEnd(d, &Hm().m_RunDialogueExchange, SHmDialogueArgs{0, "P", "S", "S", hb, ha, 0}));
        Carry(from);
    }
    // The bench's sends are only traced: the payload-free ones among the two are handed over
    // here, in the order they were sent.
    void Carry(size_t from)
    {
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            unsigned id = 0, to = 0;
            if (std::sscanf(m_pWorld->m_Trace[i].c_str(), "send SendCommand %u to %u", &id, &to) != 2)
                continue;
            if (id != kScriptMsg_enterdialog && id != kScriptMsg_dialogready && id != kScriptMsg_nextdialog &&
                id != kScriptMsg_enddialog)
                continue;
            for (ZScriptC* s : {m_pA, m_pB}) {
                if (Root(s)->m_rGeom == to)
                    s->Command(static_cast<unsigned short>(id), nullptr);
            }
        }
    }
    // Frames of both; a line ends (the sound's end notice) in the frame after it began.
    void Talk(int frames)
    {
        for (int n = 0; n < frames; ++n) {
            for (ZScriptC* s : {m_pA, m_pB}) {
                const size_t said = m_Said.size();
                const size_t from = m_pWorld->m_Trace.size();
                s->SchedUpdate();
                Carry(from);
                if (m_Said.size() != said)
                    m_apSpeaking.push_back(s);
            }
            for (ZScriptC* s : m_apSpeaking)
                s->Command(kScriptMsg_msg_soundnotifystopped, nullptr);
            m_apSpeaking.clear();
        }
    }
    std::string Line(ZScriptC* s, int n) const
    {
        char name[16];
        std::snprintf(name, sizeof name, "P%.2dS", n);
        return G(s) + " " + name;
    }
    std::vector<std::string> Sends(unsigned short id, ZScriptC* to) const
    {
        const std::string want = "send SendCommand " + std::to_string(id) + " to " + G(to) + " ";
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.rfind(want, 0) == 0)
                out.push_back(l);
        }
        return out;
    }

    std::set<std::string> m_Lines;
    std::vector<std::string> m_Said;
    std::vector<ZScriptC*> m_apSpeaking;
    ZScriptC* m_pA = nullptr;
    ZScriptC* m_pB = nullptr;
};

TEST_F(HumanDialogue, TheOpenerSaysTheOddLinesAndWhoeverRunsOutFirstReleasesTheOther)
{
    struct SCase {
        const char* m_pName;
        std::vector<int> m_aLines;
        std::vector<int> m_aSaidByB;  // the rest are A's
    };
    const SCase cases[] = {
        {"six lines", {1, 2, 3, 4, 5, 6}, {2, 4, 6}},
        {"the opener runs out after 3", {1, 2, 3, 4, 6, 8}, {2, 4, 6, 8}},
        {"the other runs out after 2", {1, 2, 3, 5, 7}, {2}},
    };
    Replace(Slot(HmPlayRandomTalkGesture::kIndex), &DialogueNoteGesture);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_Lines.clear();
        m_Said.clear();
        for (int n : c.m_aLines) {
            char name[16];
            std::snprintf(name, sizeof name, "P%.2dS", n);
            m_Lines.insert(name);
        }
        Pair();
        m_pWorld->m_Trace.clear();
        Talk(120);
        // One gesture a wait: the other's wait for the first line and one for each turn handed
        // over (with the lines run out, the two go on handing over empty turns); the last turn
        // handed over is not yet read when the frames end.
        size_t turns = 0, gestures = 0;
        for (const std::string& l : m_pWorld->m_Trace) {
            turns += l.find(" message nextdialog") != std::string::npos;
            gestures += l == "DialogueGesture";
        }
        EXPECT_EQ(gestures, turns + 2);
        std::vector<std::string> want;
        for (int n : c.m_aLines)
            want.push_back(Line(std::count(c.m_aSaidByB.begin(), c.m_aSaidByB.end(), n) ? m_pB : m_pA, n));
        EXPECT_EQ(m_Said, want);
        EXPECT_TRUE(InState(m_pA, kHm_DialogueState));
        EXPECT_TRUE(InState(m_pB, kHm_DialogueState));
    }
}

TEST_F(HumanDialogue, LeavingWithLinesLeftTellsThePartnerAndHandsItThePerception)
{
    m_Lines = {"P01S", "P02S", "P03S", "P04S", "P05S", "P06S", "P07S", "P08S"};
    Pair();
    Talk(6);
    ASSERT_GE(m_Said.size(), 2u);
    // An alarm sends A away mid-dialogue: B hears the end, and A's last perception (kind 29 gets
    // detail 16).
    PerceptionRecord& p = PcVars(Root(m_pA))->m_StoredPerception;
    p.m_lKind = 29;
    p.m_lLevel = 3;
    p.m_lReason = 2;
    m_pWorld->m_Trace.clear();
    ChangeTo(m_pA, St(kHm_ShoutForHelpState));
    Talk(1);
    EXPECT_EQ(Sends(kScriptMsg_enddialog, m_pB).size(), 1u);
    EXPECT_EQ(Sends(kScriptMsg_perception, m_pB).size(), 1u);
    EXPECT_EQ(p.m_lReason, 16u);
    EXPECT_EQ(HVars(m_pA)->m_rDialoguePartner, 0u);

    // Once its lines are done the dialogue ends quietly: leaving then sends nothing.
    m_Lines = {"P01S", "P02S"};
    m_Said.clear();
    Pair();
    Talk(40);
    ASSERT_EQ(m_Said.size(), 2u);
    m_pWorld->m_Trace.clear();
    ChangeTo(m_pA, St(kHm_ShoutForHelpState));
    Talk(1);
    EXPECT_TRUE(Sends(kScriptMsg_enddialog, m_pB).empty());
    EXPECT_TRUE(Sends(kScriptMsg_perception, m_pB).empty());
}

// In the talk the character listens from interest 2 up and gets its own level back on leaving;
// it enters with what it last perceived handled anew, unless that was nothing (level 0).
TEST_F(HumanDialogue, TheTalkListensFromInterestTwoAndEntersQuietlyAtLevelZero)
{
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &BehaveNote_DialogueDispatch);
    m_Lines = {"P01S", "P02S", "P03S", "P04S", "P05S", "P06S"};
    for (const uint32_t level : {0u, 1u}) {
        SCOPED_TRACE(level);
        Pair();
        for (ZScriptC* s : {m_pA, m_pB}) {
            PcVars(Root(s))->m_lMinInterestLevel = 4;
            PcVars(Root(s))->m_StoredPerception.m_lLevel = s == m_pA ? level : 0u;
        }
        m_pWorld->m_Trace.clear();
        Talk(2);
        ASSERT_TRUE(InState(m_pA, kHm_DialogueState));
        EXPECT_EQ(PcVars(Root(m_pA))->m_lMinInterestLevel, 2u);
        EXPECT_EQ(std::count(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), "DialogueDispatch"), level ? 1 : 0);
        ChangeTo(m_pA, St(kHm_ShoutForHelpState), 1);
        EXPECT_EQ(PcVars(Root(m_pA))->m_lMinInterestLevel, 4u);
    }
}

// Saved between two lines, the pair restores, saves again byte for byte and talks on to the end
// as it did without the load, over the next 300 frames.
TEST_F(HumanDialogue, ASaveBetweenTwoLinesRestoresAndTalksOnAsBefore)
{
    m_Lines = {"P01S", "P02S", "P03S", "P04S", "P05S", "P06S"};
    Pair();
    Talk(5);
    ASSERT_GE(m_Said.size(), 2u);
    ASSERT_LT(m_Said.size(), 6u);
    ASSERT_TRUE(InState(m_pA, kHm_DialogueState));
    const std::vector<ZScriptC*> pair = {m_pA, m_pB};
    const std::string saved = kvntest::ScriptSaveBytes(pair);
    // The script-save fuzz target's seed of the talking pair's road (its first byte 11).
    kvntest::WriteScriptSaveSeed("dialogue_midline", '\x0b', saved);
    const size_t saidAtSave = m_Said.size();
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        m_Said.resize(saidAtSave);
        Talk(300);
        std::vector<std::string> out = m_Said;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::vector<std::string> unsaved = run();
    ASSERT_EQ(m_Said.size(), 6u);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, pair));
    EXPECT_TRUE(kvntest::ScriptSaveBytes(pair) == saved) << "the restored pair saves as it was saved";
    EXPECT_EQ(run(), unsaved);
}

}  // namespace
