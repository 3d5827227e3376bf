// M11's level control on the bench, its protocol traced (sends and natives, refs by name): the
// start configuration, every order of the four targets' deaths, a hidden target killed before
// the laptop, the floors and their repeats, the confetti, the door, the exit and the show flags.
#include "scripts/missions/m11/tests/m11bench.h"

#include <algorithm>
#include <array>

namespace {

using VS = std::vector<std::string>;

class M11Levelcontrol : public kvntest::M11ProtocolBench {
protected:
    void SetUp() override
    {
        M11ProtocolBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M11::g_Levelcontrol.m_Active, "LevelActiveState");
    }
    // The seventeen refs by name; the four lists hold two geoms each (the spare ref stays 0).
    ZScriptC* NewControl()
    {
        const char* names[M11::kLevelcontrolImports] = {
            "TargetA", "Arranger", "TargetB", "FirstTarget", "ExitAction", "LaptopAction", "Laptop", "HeavenBox",
            "HellBox", "Pyro", "InsideDoor", "", "ExitCut", "HeavenFx", "HellFx", "PanoramaConfetti", "AtriumConfetti"};
        std::vector<uint8_t> b;
        for (const char* n : names)
            Put(b, *n ? N(n) : 0u);
        for (const char* list : {"HeavenFx", "HellFx", "PanoramaConfetti", "AtriumConfetti"})
            m_Lists[N(list)] = {N(std::string(list) + "1"), N(std::string(list) + "2")};
        m_pWorld->m_Trace.clear();
        ZScriptC* s = NewScript("Control", "m11_m11_levelcontrol", b);
        Run(s, 20);
        return s;
    }
    M11::SLevelcontrolVars* Lc(ZScriptC* s) { return Vars<M11::SLevelcontrolVars>(s); }
    static VS Effects(const char* list, unsigned short id)
    {
        return {"send SendCommand " + std::to_string(id) + " to " + list + "1",
                "send SendCommand " + std::to_string(id) + " to " + list + "2"};
    }
    static VS Cat(std::initializer_list<VS> parts)
    {
        VS out;
        for (const VS& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

// Root: the exit hidden, objectives 4 and 5 hidden, the targets numbered 1, 2, 4, 5; then the
// start configuration: the heaven floor paused, the hidden targets without a map icon and of
// type 3, the hell effects on and the heaven ones off, both confetti groups off, the pyro
// controller and then the arranger told the effects are live.
TEST_F(M11Levelcontrol, TheStartRegistersTheTargetsAndPutsTheLevelInItsStartConfiguration)
{
    ZScriptC* control = NewControl();
    ASSERT_EQ(Current(control), &M11::g_Levelcontrol.m_Active);
    const VS want = Cat({{"send SendCommand 2128 to ExitAction", "Silevelcontrol__Hideobjective(4)",
                          "Silevelcontrol__Hideobjective(5)", "Silevelcontrol__Settargetnum(FirstTarget, 1)",
                          "Silevelcontrol__Settargetnum(Arranger, 2)", "Silevelcontrol__Settargetnum(TargetA, 4)",
                          "Silevelcontrol__Settargetnum(TargetB, 5)",
                          "Actorcommunication__Sendeventtoactorsinbox2(HeavenBox, event 2066)",
                          "Ztk3Actor__Changemapiconandcharactertype(TargetA, 0, 0)",
                          "Ztk3Actor__Setcharactertype(TargetA, 3)",
                          "Ztk3Actor__Changemapiconandcharactertype(TargetB, 0, 0)",
                          "Ztk3Actor__Setcharactertype(TargetB, 3)"},
                         Effects("HeavenFx", kScriptMsg_deactivate), Effects("HellFx", kScriptMsg_activate),
                         Effects("PanoramaConfetti", kScriptMsg_deactivate),
                         Effects("AtriumConfetti", kScriptMsg_deactivate),
                         {"send SendScriptCommand 2819 to Pyro {1}", "send SendScriptCommand 2819 to Arranger {1}"}});
    EXPECT_EQ(Protocol(0), want);
    EXPECT_EQ(Lc(control)->m_lLevelFlags & 0xFFu, 0u);
    EXPECT_EQ(Lc(control)->m_Base.m_iLightDebugLine, -1);
    EXPECT_EQ(Lc(control)->m_rSpare, 0u);
}

// Any of the 24 orders completes objectives 1, 2, 4 and 5 once each, and the exit shows at the
// fourth death only; later deaths (of anyone) show it again.
TEST_F(M11Levelcontrol, EveryOrderOfTheFourDeathsCompletesEachObjectiveOnceAndShowsTheExitAtTheFourth)
{
    std::array<std::string, 4> targets = {"TargetA", "Arranger", "FirstTarget", "TargetB"};
    const std::map<std::string, int> objective = {{"TargetA", 4}, {"Arranger", 2}, {"FirstTarget", 1}, {"TargetB", 5}};
    std::sort(targets.begin(), targets.end());
    int orders = 0;
    do {
        SCOPED_TRACE(targets[0] + " " + targets[1] + " " + targets[2] + " " + targets[3]);
        ZScriptC* control = NewControl();
        for (size_t k = 0; k < 4; ++k) {
            const size_t from = m_pWorld->m_Trace.size();
            SendRef(control, kScriptMsg_characterkilled, N(targets[k]));
            VS want = {"Silevelcontrol__Completeobjective(" + std::to_string(objective.at(targets[k])) + ")"};
            if (k == 3)
                want.push_back("send SendCommand 2127 to ExitAction");
            EXPECT_EQ(Protocol(from), want);
        }
        EXPECT_EQ(Lc(control)->m_lLevelFlags & 0x0Fu, 0x0Fu);
        // A guest's death and a target's second death: no objective, the exit shown again.
        const size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, N("Guest"));
        SendRef(control, kScriptMsg_characterkilled, N(targets[0]));
        EXPECT_EQ(Protocol(from), (VS{"send SendCommand 2127 to ExitAction",
                                      "Silevelcontrol__Completeobjective(" + std::to_string(objective.at(targets[0])) + ")",
                                      "send SendCommand 2127 to ExitAction"}));
        ++orders;
    } while (std::next_permutation(targets.begin(), targets.end()));
    EXPECT_EQ(orders, 24);
}

// A hidden target killed before the laptop still completes its objective; the laptop then
// reveals both, completes objective 3, hides its action and has the player use the computer.
TEST_F(M11Levelcontrol, AHiddenTargetKilledBeforeTheLaptopCompletesItsObjective)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, N("TargetB"));
    control->Command(kScriptMsg_m11_checklaptop, nullptr);
    EXPECT_EQ(Protocol(from), (VS{"Silevelcontrol__Completeobjective(5)", "Silevelcontrol__Unhideobjective(4)",
                                  "Silevelcontrol__Unhideobjective(5)",
                                  "Ztk3Actor__Changemapiconandcharactertype(TargetA, 3, 0)",
                                  "Ztk3Actor__Changemapiconandcharactertype(TargetB, 3, 0)",
                                  "Silevelcontrol__Completeobjective(3)", "send SendCommand 2128 to LaptopAction",
                                  "M11Levelcontrol__Usecomputer(Laptop, 1)"}));
    EXPECT_EQ(Lc(control)->m_lLevelFlags & 0x0Fu, M11::kLfHiddenBDead);
}

// Each floor entry unpauses its box, swaps the effects, tells the pyro controller and then the
// arranger and sets the crowd's update; a repeat sends it all again. Leaving only pauses. The
// handlers run to their end in the delivery.
TEST_F(M11Levelcontrol, TheFloorsSwitchEffectsPyroAndCrowdAndRepeatsAreNotDeduplicated)
{
    ZScriptC* control = NewControl();
    const VS heaven = Cat({{"Actorcommunication__Sendeventtoactorsinbox2(HeavenBox, event 2067)"},
                           Effects("HeavenFx", kScriptMsg_activate), Effects("HellFx", kScriptMsg_deactivate),
                           {"send SendScriptCommand 2819 to Pyro {0}", "send SendScriptCommand 2819 to Arranger {0}",
                            "M11Levelcontrol__Disablecrowdframeupdate(1)"}});
    const VS hell = Cat({{"Actorcommunication__Sendeventtoactorsinbox2(HellBox, event 2067)"},
                         Effects("HeavenFx", kScriptMsg_deactivate), Effects("HellFx", kScriptMsg_activate),
                         {"send SendScriptCommand 2819 to Pyro {1}", "send SendScriptCommand 2819 to Arranger {1}",
                          "M11Levelcontrol__Disablecrowdframeupdate(0)"}});
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm11_enterheaven, nullptr);
    control->Command(kScriptMsg_evm11_enterheaven, nullptr);
    EXPECT_EQ(Protocol(from), Cat({heaven, heaven}));
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm11_leaveheaven, nullptr);
    control->Command(kScriptMsg_evm11_enterhell, nullptr);
    control->Command(kScriptMsg_evm11_leavehell, nullptr);
    EXPECT_EQ(Protocol(from), Cat({{"Actorcommunication__Sendeventtoactorsinbox2(HeavenBox, event 2066)"}, hell,
                                   {"Actorcommunication__Sendeventtoactorsinbox2(HellBox, event 2066)"}}));
    // Still in its state, with no call left waiting.
    Run(control, 3);
    EXPECT_EQ(Current(control), &M11::g_Levelcontrol.m_Active);
}

// Confetti, the inside door, the exit box and the two show flags (bit 0 of the payload each).
TEST_F(M11Levelcontrol, ConfettiDoorExitAndTheShowFlags)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm11_confettipanoramaenter, nullptr);
    control->Command(kScriptMsg_evm11_confettiatriumexit, nullptr);
    SendRef(control, kScriptMsg_checkinsideenter, N("Zone"));
    SendRef(control, kScriptMsg_checkinsideleave, N("Zone"));
    control->Command(kScriptMsg_evm11_exitboxenter, nullptr);
    EXPECT_EQ(Protocol(from), Cat({Effects("PanoramaConfetti", kScriptMsg_activate),
                                   Effects("AtriumConfetti", kScriptMsg_deactivate),
                                   {"send SendCommand 2095 to InsideDoor", "send SendCommand 2090 to InsideDoor",
                                    "Silevelcontrol__Remove_Existing_Eventcam()", "send SendCommand 2060 to ExitCut {0000}"}}));
    struct SCase {
        unsigned short m_nId;
        uint8_t m_nByte;
        uint32_t m_lWant;
    };
    const SCase cases[] = {{kScriptMsg_evm11_pyroshowonnow, 1, M11::kLfPyroShowOn},
                           {kScriptMsg_evm11_karaokeonnow, 3, M11::kLfPyroShowOn | M11::kLfKaraokeOn},
                           {kScriptMsg_evm11_pyroshowonnow, 2, M11::kLfKaraokeOn},
                           {kScriptMsg_evm11_karaokeonnow, 0, 0}};
    Lc(control)->m_lLevelFlags |= M11::kLfWarningVoiceClaimed;
    for (const SCase& c : cases) {
        uint8_t payload[4] = {c.m_nByte, 0, 0, 0};
        control->Command(c.m_nId, payload);
        EXPECT_EQ(Lc(control)->m_lLevelFlags & 0xE0u, c.m_lWant | M11::kLfWarningVoiceClaimed) << c.m_nId;
    }
    // A message it does not take goes on to the library's level control and changes nothing.
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    EXPECT_EQ(Protocol(from), VS{});
}

}  // namespace
