// The M12 level control on the bench clock: its start (the four objects hidden in order, the
// corpse laid down, the targets registered), the kills in both orders and twice, the mission's
// end, the placed item sent to the x-ray machine, the bomb at and below 1000, the showdown started
// once, and the preset corpse marked found five seconds in, or left unmarked with the kills still
// counted when it has no civilian script.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/missions/m12/tests/m12bench.h"

#include <cstdio>
#include <map>

namespace {

// Drives a real level control script against a stubbed world and judges it by what it writes to
// the trace. Each test notes the trace length, sends the control a message or lets the clock run,
// then compares the entries added since. Getowner and Getdistancebetweenobjects are answered from
// members a test may change beforehand, so no items or bombs have to be placed. NewControl comes
// first in each test that needs a control, because Vars and the messages work on the script it
// returns.
class M12Levelcontrol : public kvntest::M12Bench {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function alone, so it is tested
        // here before m_pWorld is used.
        M12Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M12::g_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&M12::g_Levelcontrol.m_Showdown, "ShowdownState");
        for (const char* row : {"Silevelcontrol__Completeobjective", "Silevelcontrol__Missioncompleted",
                                "Silevelcontrol__Settargetnum"})
            m_pWorld->Word(row, 0);
        // An item without an entry in m_Owner is answered with 0, because the map's operator[]
        // creates a zero value. The crate case relies on that to stand for an item nobody holds.
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            c->m_lWordResult = m_Owner[static_cast<uint32_t>(c->m_aWords[0])];
        });
        // Both arguments are kept in call order, so a test can tell which object was measured from
        // which; the answer is whatever m_fBombDistance holds at that moment.
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) {
            m_DistanceAsked.push_back({static_cast<uint32_t>(c->m_aWords[0]), static_cast<uint32_t>(c->m_aWords[1])});
            c->m_fFloatResult = m_fBombDistance;
        });
    }
    // The level control with its fourteen values (the unused ones 6 and 10 as 61 and 62); the
    // corpse is `corpse` (0 for none).
    ZScriptC* NewControl(uint32_t corpse)
    {
        const char* names[M12::kLevelcontrolImports] = {"ExitAction", "Mrx",      "Albino",       "", "Xray",
                                                        "",           "HiddenA",  "ShowdownDoor", "ShowdownHidden",
                                                        "",           "HiddenB",  "DrillSuit",    "BombReference",
                                                        "BombResponder"};
        std::vector<uint8_t> b;
        // The index counts from 0 while the unused fields are named from 1: i == 5 writes 61 as
        // the sixth value and i == 9 writes 62 as the tenth. The values go in by position, so one
        // left out would move all those after it.
        for (int i = 0; i < M12::kLevelcontrolImports; ++i)
            Put(b, i == 3 ? corpse : i == 5 ? 61u : i == 9 ? 62u : N(names[i]));
        return NewScript("Control", "m12_m12_levelcontrol", b);
    }
    M12::SLevelcontrolVars* Vars(ZScriptC* s) { return reinterpret_cast<M12::SLevelcontrolVars*>(Root(s)->m_pInstanceVars); }
    // The bench clock in seconds as whole ticks, 1024 to the second; the added half rounds to the
    // nearest, so a clock a hair under 5.0 still gives 5120.
    int32_t Ticks() const { return static_cast<int32_t>(m_fNow * 1024.0f + 0.5f); }
    std::map<uint32_t, uint32_t> m_Owner;
    std::vector<std::pair<uint32_t, uint32_t>> m_DistanceAsked;
    // The starting distance lies beyond the 1000 at which a bomb wakes the responder, so a test
    // has to lower it to see the wake.
    float m_fBombDistance = 5000.0f;
};

TEST_F(M12Levelcontrol, TheStartHidesFourObjectsInOrderLaysTheCorpseDownAndRegistersTheTargets)
{
    const uint32_t corpse = N("Corpse");
    // Marked before the control is made, since its start has already run when NewControl returns.
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl(corpse);
    ASSERT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
    const unsigned short hide = kScriptMsg_actionhide;
    // The whole list is compared, so a changed order, a missing send or an extra one fails alike.
    EXPECT_EQ(Sends(from), (std::vector<std::string>{
                               Send("SendCommand", hide, S("ExitAction")), Send("SendCommand", hide, S("HiddenA")),
                               Send("SendCommand", hide, S("ShowdownDoor")), Send("SendCommand", hide, S("HiddenB")),
                               Send("SendScriptCommand", kScriptMsg_actordead, std::to_string(corpse))}));
    // These numbers are the objectives completed later: the albino's death completes 1 and Mrx's
    // completes 2.
    EXPECT_EQ(From("Silevelcontrol__Settargetnum", from),
              (std::vector<std::string>{"Silevelcontrol__Settargetnum(" + S("Albino") + ", 1)",
                                        "Silevelcontrol__Settargetnum(" + S("Mrx") + ", 2)"}));
    const M12::SLevelcontrolVars* v = Vars(control);
    // Equality instead of a mask: besides the pending showdown, this also proves that neither
    // target starts out counted as dead.
    EXPECT_EQ(v->m_lLevelFlags, M12::kLcShowdownPending);
    EXPECT_EQ(v->m_Base.m_iLightDebugLine, -1);
    // Distinct values in the two unused places show that the fields are read at their own
    // positions; the bomb responder, the last of the fourteen, would be wrong if the layout had
    // shifted.
    EXPECT_EQ(v->m_lUnused6, 61u);
    EXPECT_EQ(v->m_lUnused10, 62u);
    EXPECT_EQ(v->m_rBombResponder, N("BombResponder"));
    // Without a corpse nothing is laid down.
    const size_t again = m_pWorld->m_Trace.size();
    // Fourteen zero words, 56 bytes, so the corpse reference is 0 along with the rest. The control
    // must still reach its idle state without sending actordead.
    ZScriptC* bare = NewScript("Control2", "m12_m12_levelcontrol", std::vector<uint8_t>(4 * 14, 0));
    EXPECT_TRUE(Traced(std::to_string(kScriptMsg_actordead), again).empty());
    EXPECT_EQ(Current(bare), &M12::g_Levelcontrol.m_Idle);
}

// Target two is counted before target one; the exit shows whenever a target's death leaves both
// counted, so again at a later kill of either; a stranger changes nothing.
TEST_F(M12Levelcontrol, TheKillsCompleteTheObjectivesAndShowTheExitOnceBothAreDead)
{
    struct SCase {
        const char* m_pName;
        std::vector<const char*> m_Kills;
        std::vector<std::string> m_Want;
    };
    // In "both, then each again" the exit is shown three times: at the second kill, which leaves
    // both targets counted, and at each of the two repeats, since both are still counted then.
    const std::vector<SCase> cases = {
        {"two then one", {"Mrx", "Albino"}, {"obj 2", "obj 1", "exit"}},
        {"one then two", {"Albino", "Mrx"}, {"obj 1", "obj 2", "exit"}},
        {"one twice", {"Albino", "Albino"}, {"obj 1", "obj 1"}},
        {"both, then each again", {"Albino", "Mrx", "Mrx", "Albino"}, {"obj 1", "obj 2", "exit", "obj 2", "exit", "obj 1", "exit"}},
        {"a stranger between", {"Albino", "Tourist", "Mrx", "Tourist"}, {"obj 1", "obj 2", "exit"}},
    };
    ZScriptC* control = NewControl(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // One control serves all the cases, so the dead bits of the case before must be cleared.
        // Otherwise the first kill of "two then one" could already show the exit.
        Vars(control)->m_lLevelFlags = M12::kLcShowdownPending;
        const size_t from = m_pWorld->m_Trace.size();
        for (const char* k : c.m_Kills)
            SendRef(control, kScriptMsg_characterkilled, N(k));
        std::vector<std::string> got;
        const std::string exit = Send("SendCommand", kScriptMsg_actionshow, S("ExitAction"));
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& t = m_pWorld->m_Trace[i];
            // The prefix with its bracket is 34 characters long, so the character at index 34 is
            // the objective's number. One character is enough for objectives 1 and 2. Sends that
            // are neither this nor the exit are kept with a "? " in front, so an unexpected one
            // fails the comparison instead of being passed over.
            if (t.rfind("Silevelcontrol__Completeobjective(", 0) == 0)
                got.push_back("obj " + t.substr(34, 1));
            else if (t.substr(0, t.find(" #")) == exit)
                got.push_back("exit");
            else if (t.rfind("send ", 0) == 0)
                got.push_back("? " + t);
        }
        EXPECT_EQ(got, c.m_Want);
    }
}

TEST_F(M12Levelcontrol, ActivateCompletesTheMissionAndAPlacedItemGoesToTheXrayWithItsOwner)
{
    ZScriptC* control = NewControl(0);
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_activate, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
    const uint32_t item = N("Suitcase"), owner = N("Visitor");
    m_Owner[item] = owner;
    // The mark is moved past the activation so that only the sends caused by the placed item are
    // compared.
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_itemplaced, item);
    // The x-ray message carries the item first and its owner second. The trace shows a payload as
    // a hash, so the expected words are hashed over the same 8 bytes; swapping them would change
    // the result.
    const uint32_t payload[2] = {item, owner};
    char hash[16];
    std::snprintf(hash, sizeof hash, " #%08x", ScriptPayloadHash(payload, 8));
    EXPECT_EQ(From("send ", from),
              std::vector<std::string>{Send("SendScriptCommand", kScriptMsg_m12_doxray, S("Xray")) + hash});
    // An item nobody holds goes with owner 0.
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_itemplaced, N("Crate"));
    const uint32_t none[2] = {N("Crate"), 0};
    std::snprintf(hash, sizeof hash, " #%08x", ScriptPayloadHash(none, 8));
    EXPECT_EQ(From("send ", from),
              std::vector<std::string>{Send("SendScriptCommand", kScriptMsg_m12_doxray, S("Xray")) + hash});
    EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
}

TEST_F(M12Levelcontrol, ABombBelowAThousandFromTheReferenceWakesTheResponder)
{
    ZScriptC* control = NewControl(0);
    const std::string wake = Send("SendScriptCommand", kScriptMsg_activate, S("BombResponder"));
    // The limit is strict: 999.9 wakes the responder and exactly 1000.0 does not. The 1.0e38 row
    // shows that a huge distance still counts as far.
    for (const auto& [distance, wakes] : std::vector<std::pair<float, bool>>{
             {999.9f, true}, {1000.0f, false}, {0.0f, true}, {1000.1f, false}, {1.0e38f, false}}) {
        SCOPED_TRACE(distance);
        m_fBombDistance = distance;
        m_DistanceAsked.clear();
        const size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_m12_bombexploded, N("Bomb"));
        EXPECT_EQ(Sends(from), wakes ? std::vector<std::string>{wake} : std::vector<std::string>{});
        // Fatal on a wrong count, because the next line reads element 0. It also proves that the
        // distance is asked for once per explosion, including the ones that wake nobody.
        ASSERT_EQ(m_DistanceAsked.size(), 1u);
        EXPECT_EQ(m_DistanceAsked[0], std::make_pair(N("BombReference"), N("Bomb")));
    }
}

// The first m12_startshowdown tells the albino; a second one does not, but the door is unlocked
// and shown and the other object hidden each time; the control is back in its idle state.
TEST_F(M12Levelcontrol, TheShowdownReachesTheAlbinoOnceAndOpensTheDoorEachTime)
{
    ZScriptC* control = NewControl(0);
    const std::vector<std::string> door = {Send("SendCommand", kScriptMsg_msg_unlockdoor, S("ShowdownDoor")),
                                           Send("SendCommand", kScriptMsg_actionshow, S("ShowdownDoor")),
                                           Send("SendCommand", kScriptMsg_actionhide, S("ShowdownHidden"))};
    // Both passes use the same control, so the second one meets the flag as the first left it.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        const size_t from = m_pWorld->m_Trace.size();
        control->Command(kScriptMsg_m12_startshowdown, nullptr);
        Run(control, 2);
        std::vector<std::string> want = door;
        // The albino's message is expected in front of the door's three sends, and on the first
        // pass alone.
        if (time == 0)
            want.insert(want.begin(), Send("SendScriptCommand", kScriptMsg_m12_startshowdown, S("Albino")));
        EXPECT_EQ(Sends(from), want);
        EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
        // Clear after both passes: the second command does not set the pending flag again.
        EXPECT_EQ(Vars(control)->m_lLevelFlags & M12::kLcShowdownPending, 0u);
    }
}

// The corpse's civilian script is marked found 5 s (5,120 ticks) into the idle state; then the
// state sleeps 1000 s at a time. A corpse without that script is left unmarked with one line, and
// the control goes on counting the kills.
TEST_F(M12Levelcontrol, ThePresetCorpseIsMarkedFoundFiveSecondsIn)
{
    ZScriptC* body = NewScript("Corpse", "m12_m12_officebase",
                               ZeroProperties(&M12::g_aLeastForms[M12::kM12Officebase].m_Class));
    ASSERT_NE(body->m_pInfo, nullptr);
    const uint32_t corpse = Root(body)->m_rGeom;
    // The office class is built on the civilian, so the body's object answers to the civilian
    // script's name; that script holds the flag watched below.
    const uint32_t handle = ScriptSF::FindScriptStateByRef(corpse, "alllevels.civilian");
    ASSERT_NE(handle, 0u);
    SCivilianVars* civilian = CvVars(ScriptSF::GetAlienScriptState(handle));
    // Cleared before the control exists, so that the bit seen later must have been set after this
    // point.
    civilian->m_nCivilianFlags &= static_cast<uint8_t>(~kCvBodyCounted);
    ZScriptC* control = NewControl(corpse);
    const int32_t start = Ticks();
    int32_t marked = -1;
    // At most 80 steps of 0.1 s, 8 s in all, which leaves room past the expected 5 s. If the bit
    // is never set, marked stays -1 and the comparison below fails instead of the loop running on.
    for (int i = 0; i < 80 && marked < 0; ++i) {
        Step({control}, 0.1f);
        if (civilian->m_nCivilianFlags & kCvBodyCounted)
            marked = Ticks() - start;
    }
    // Exact to one step: marking a step later would read about 5222 ticks.
    EXPECT_EQ(marked, 5120);
    EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
    // The long sleep has only just begun when the loop stops, so up to two steps of 0.1 s are
    // allowed for.
    EXPECT_NEAR(control->m_pScheduled->GetSleepTimeLeft(), 1000.0f, 0.2f);
}

TEST_F(M12Levelcontrol, ACorpseWithoutACivilianScriptLeavesTheKillsCounting)
{
    kvntest::ScriptLogCapture log;
    ZScriptC* control = NewControl(N("Statue"));
    Run(control, 60);
    size_t lines = 0;
    for (const auto& [priority, line] : log.m_Lines)
        lines += line.find("has no civilian script, not marked found") != std::string::npos ? 1u : 0u;
    // Exactly one line: the failed lookup is reported and not repeated during the run.
    EXPECT_EQ(lines, 1u);
    // The control's script must still be alive after the failed lookup, or the kills below would
    // reach nothing.
    ASSERT_NE(control->m_pInfo, nullptr);
    EXPECT_EQ(Current(control), &M12::g_Levelcontrol.m_Idle);
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, N("Mrx"));
    SendRef(control, kScriptMsg_characterkilled, N("Albino"));
    Run(control, 1);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective", from).size(), 2u);
    // One exit for two kills: after Mrx alone just one target is counted, and the albino's death
    // completes the pair.
    EXPECT_EQ(Traced(Send("SendCommand", kScriptMsg_actionshow, S("ExitAction")), from).size(), 1u);
    EXPECT_EQ(Vars(control)->m_lLevelFlags & (M12::kLcTargetOneDead | M12::kLcTargetTwoDead),
              M12::kLcTargetOneDead | M12::kLcTargetTwoDead);
}

}  // namespace
