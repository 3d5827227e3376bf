// M11's controllers on a bench whose frames last one tick (1/1024 s): the projector's switch-on
// and switch-off with their 0.9 s and the beam's 8 s, its second switch-on, the VIP guard's
// cleared bit; the karaoke's polls and stops; the pyro controller's shots for every cue and side
// mode against tests/fixtures/pyro_oracle.py on 8+8 and 8+6 launchers, with the effects off, a
// cue cut by another, the valve and the accident's aim; the rig's three seconds.
#include "scripts/missions/m11/tests/m11bench.h"

#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <sstream>

namespace {

using VS = std::vector<std::string>;
constexpr float kTick = 1.0f / 1024.0f;

class M11Controllers : public kvntest::M11ProtocolBench {
protected:
    void SetUp() override
    {
        M11ProtocolBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M11::g_Projector.m_Idle, "ProjectorIdleState");
        m_pWorld->NameState(&M11::g_Projector.m_TurnOn, "TurnOnProjectorState");
        m_pWorld->NameState(&M11::g_Projector.m_TurnOff, "TurnOffProjectorState");
        m_pWorld->NameState(&M11::g_Projector.m_BeamOff, "LightBeamOffState");
        m_pWorld->NameState(&M11::g_Karaoke.m_Idle, "IdleState");
        m_pWorld->NameState(&M11::g_Karaoke.m_Running, "KaraokeRunningState");
        m_pWorld->NameState(&M11::g_Pyro.m_Idle, "IdleState");
        for (int i = 0; i < M11::kPyroCues; ++i)
            m_pWorld->NameState(&M11::g_Pyro.m_aLaunch[i], M11::PyroLaunchStateName(i));
        m_pWorld->NameState(&M11::g_Rig.m_Activate, "ActivateRigState");
    }
    ZScriptC* NewProjector()
    {
        std::vector<uint8_t> b;
        for (const char* n : {"Projector", "FilmA", "FilmB", "FilmC", "Beam", "SoundSpot"})
            Put(b, N(n));
        Put(b, 31);
        return NewScript("ProjectorController", "m11_m11_projectorcontroller", b);
    }
    // Ticks until the script is in `state` (at most `ticks`), one tick a frame.
    int TicksUntil(ZScriptC* s, const _STATECONTROLLER* state, int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            if (Current(s) == state)
                return t;
            Step({s}, kTick);
        }
        return -1;
    }
    // The pyro controller over first and second sets of `first` and `second` launchers.
    ZScriptC* NewPyro(uint32_t first, uint32_t second)
    {
        auto list = [this](const std::string& prefix, uint32_t n) {
            std::vector<uint32_t> l;
            for (uint32_t i = 0; i < n; ++i)
                l.push_back(N(prefix + std::to_string(i)));
            return l;
        };
        m_Lists[N("FirstSet")] = list("F", first);
        m_Lists[N("SecondSet")] = list("S", second);
        m_Lists[N("FirstEmitters")] = list("FE", first / 2);
        m_Lists[N("SecondEmitters")] = list("SE", second / 2);
        std::vector<uint8_t> b;
        for (const char* n : {"Arranger", "ValveAction", "ValveComputer", "SecondSet", "FirstSet", "AimList",
                              "SecondEmitters", "FirstEmitters"})
            Put(b, N(n));
        Put(b, 11);
        Put(b, 22);
        return NewScript("PyroController", "m11_m11_pyrocontroller", b);
    }
    std::map<uint32_t, std::string> Names()
    {
        std::map<uint32_t, std::string> names;
        for (const auto& [name, ref] : m_Named)
            names[ref] = name;
        return names;
    }
    // The fourteen cues in one side mode, each run out before the next: the shots as the oracle
    // writes them, their ticks from the cue's state change, and the idle reports.
    VS PlayCues(ZScriptC* pyro, int32_t mode)
    {
        std::map<std::string, std::string> launcherByHash;
        for (const auto& [name, ref] : m_Named) {
            char h[16];
            std::snprintf(h, sizeof h, "#%08x", ScriptPayloadHash(&ref, 4));
            launcherByHash[h] = name;
        }
        const std::map<uint32_t, std::string> names = Names();
        const std::string shot = "send SendCommand 2299 to " + std::to_string(kLevelGeom);
        const std::string done = "send SendScriptCommand 2803 to " + std::to_string(N("Arranger"));
        const uint8_t one = 1;
        char idleHash[16];
        std::snprintf(idleHash, sizeof idleHash, "#%08x", ScriptPayloadHash(&one, 1));
        VS out;
        for (int cue = 0; cue < M11::kPyroCues; ++cue) {
            out.push_back("cue " + std::to_string(M11::kPyroFirstCue + cue));
            m_Sounds.clear();
            pyro->Command(static_cast<unsigned short>(M11::kPyroFirstCue + cue), &mode);
            int32_t start = -1;
            std::vector<std::pair<std::string, int32_t>> shots;
            bool idle = false;
            for (int t = 0; t < 4000 && !idle; ++t) {
                const size_t from = m_pWorld->m_Trace.size();
                Step({pyro}, t == 0 ? 0.0f : kTick);
                for (const std::string& l : From("send ", from)) {
                    if (l.rfind(done, 0) == 0) {
                        if (l.find(idleHash) == std::string::npos)
                            start = Tick();
                        else if (start >= 0)
                            out.push_back("idle " + std::to_string(Tick() - start)), idle = true;
                    } else if (l.rfind(shot, 0) == 0) {
                        shots.push_back({launcherByHash[l.substr(l.find(" #") + 1)], Tick() - start});
                    }
                }
            }
            EXPECT_TRUE(idle) << cue;
            if (!idle)
                return out;
            // Each shot's sound follows it a frame later.
            EXPECT_EQ(m_Sounds.size(), shots.size()) << cue;
            const std::string last = out.back();
            out.pop_back();
            for (size_t i = 0; i < shots.size() && i < m_Sounds.size(); ++i) {
                EXPECT_EQ(m_Sounds[i].m_iTick - start, shots[i].second + 1) << cue << " " << i;
                out.push_back(shots[i].first + " " + names.at(m_Sounds[i].m_rAt) + " " +
                              std::to_string(m_Sounds[i].m_iSound) + " " + std::to_string(shots[i].second));
            }
            out.push_back(last);
        }
        return out;
    }
    static VS Lines(const std::string& text)
    {
        VS out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
};

// Switched on: the player works the projector, 921 ticks later the film goes on (effects, beam,
// sound, bit 1) and the idle state's entry puts the beam out again. Switched off: 921 ticks, the
// film off and its sound stopped, and 8,192 ticks after that the beam.
TEST_F(M11Controllers, TheProjectorSwitchesOnAndOffWithItsDelaysAndTheBeamGoesOutLater)
{
    ZScriptC* projector = NewProjector();
    auto* v = Vars<M11::SProjectorVars>(projector);
    ASSERT_EQ(Current(projector), &M11::g_Projector.m_Idle);
    EXPECT_EQ(v->m_lProjectorFlags, M11::kPfPlayerSwitchesOff);
    size_t from = m_pWorld->m_Trace.size();
    projector->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    Step({projector}, 0.0f);
    const int32_t on = Tick();
    EXPECT_EQ(Protocol(from), VS{"M11Levelcontrol__Operateprojector(Projector)"});
    EXPECT_EQ(TicksUntil(projector, &M11::g_Projector.m_Idle, 2000), 921);
    EXPECT_EQ(Protocol(from), (VS{"M11Levelcontrol__Operateprojector(Projector)", "M11Levelcontrol__Startprojector(1)",
                                  "Zgeom__Makeactive(FilmA)", "Zgeom__Makeactive(FilmB)", "Zgeom__Makeactive(FilmC)",
                                  "Zgeom__Makeactive(Beam)", "Zgeom__Makeinactive(Beam)"}));
    ASSERT_EQ(m_Sounds.size(), 1u);
    EXPECT_EQ(m_Sounds[0].m_iSound, 31);
    EXPECT_EQ(m_Sounds[0].m_rAt, N("SoundSpot"));
    EXPECT_EQ(m_Sounds[0].m_iTick - on, 921);
    EXPECT_EQ(v->m_rFilmSoundHandle, m_lSound);
    EXPECT_EQ(v->m_lProjectorFlags, M11::kPfPlayerSwitchesOff);
    // Off: the player's switch (bit 0 set), 921 ticks, the film out, 8,192 ticks, the beam out.
    from = m_pWorld->m_Trace.size();
    projector->Command(kScriptMsg_evm11_projectorturnedoff, nullptr);
    Step({projector}, 0.0f);
    EXPECT_EQ(TicksUntil(projector, &M11::g_Projector.m_BeamOff, 2000), 921);
    EXPECT_EQ(Protocol(from), (VS{"M11Levelcontrol__Operateprojector(Projector)", "M11Levelcontrol__Startprojector(0)",
                                  "Zgeom__Makeinactive(FilmA)", "Zgeom__Makeinactive(FilmB)",
                                  "Zgeom__Makeinactive(FilmC)", "Audio__Stopsound(" + std::to_string(m_lSound) + ")"}));
    EXPECT_EQ(v->m_rFilmSoundHandle, 0u);
    from = m_pWorld->m_Trace.size();
    EXPECT_EQ(TicksUntil(projector, &M11::g_Projector.m_Idle, 9000), 8192);
    EXPECT_EQ(Protocol(from), VS{"Zgeom__Makeinactive(Beam)"});
}

// A second switch-on repeats the switch and the sequence, and stops the first sound before the
// second starts. After the VIP guard cleared bit 0 the switch-off runs without the player's
// switch and sets the bit again; a switch-off without a film still works the switch.
TEST_F(M11Controllers, ASecondSwitchOnStopsTheFirstSoundAndTheGuardsClearedBitSkipsThePlayer)
{
    ZScriptC* projector = NewProjector();
    auto* v = Vars<M11::SProjectorVars>(projector);
    projector->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    TicksUntil(projector, &M11::g_Projector.m_TurnOn, 10);
    ASSERT_EQ(TicksUntil(projector, &M11::g_Projector.m_Idle, 2000), 921);
    const uint32_t first = v->m_rFilmSoundHandle;
    size_t from = m_pWorld->m_Trace.size();
    projector->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
    TicksUntil(projector, &M11::g_Projector.m_TurnOn, 10);
    ASSERT_EQ(TicksUntil(projector, &M11::g_Projector.m_Idle, 2000), 921);
    const VS trace = Protocol(from);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "M11Levelcontrol__Operateprojector(Projector)"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Audio__Stopsound(" + std::to_string(first) + ")"), 1);
    EXPECT_EQ(m_Sounds.size(), 2u);
    EXPECT_NE(v->m_rFilmSoundHandle, first);
    // The VIP guard clears bit 0 straight in the instance: no switch action, the bit set again.
    const uint32_t found = ScriptSF::FindScriptStateByRef(Root(projector)->m_rGeom, "m11.m11_projectorcontroller");
    reinterpret_cast<M11::SProjectorVars*>(ScriptSF::GetAlienScriptState(found)->m_pInstanceVars)->m_lProjectorFlags &=
        ~M11::kPfPlayerSwitchesOff;
    from = m_pWorld->m_Trace.size();
    projector->Command(kScriptMsg_evm11_projectorturnedoff, nullptr);
    ASSERT_GE(TicksUntil(projector, &M11::g_Projector.m_BeamOff, 2000), 0);
    EXPECT_TRUE(From("M11Levelcontrol__Operateprojector", from).empty());
    EXPECT_EQ(v->m_lProjectorFlags & M11::kPfPlayerSwitchesOff, M11::kPfPlayerSwitchesOff);
    // Off again with no film: the player's switch, the stop of the cleared handle.
    from = m_pWorld->m_Trace.size();
    projector->Command(kScriptMsg_evm11_projectorturnedoff, nullptr);
    Step({projector}, 0.0f);
    ASSERT_EQ(Current(projector), &M11::g_Projector.m_TurnOff);
    ASSERT_GE(TicksUntil(projector, &M11::g_Projector.m_BeamOff, 2000), 0);
    EXPECT_EQ(From("M11Levelcontrol__Operateprojector", from).size(), 1u);
    EXPECT_EQ(Protocol(from).back(), "Audio__Stopsound(0)");
}

// The karaoke's watch polls every 0.2 s and stops at the first poll at 145 s or more (148,480
// ticks or later); a stop ends it early; each end tells the level control, as does a stop in
// the idle state.
TEST_F(M11Controllers, TheKaraokeStopsAtTheFirstPollPastTheSongAndEveryEndTellsTheLevelControl)
{
    ZScriptC* karaoke = NewScript("Karaoke", "m11_m11_karokecontroller", {});
    ASSERT_EQ(Current(karaoke), &M11::g_Karaoke.m_Idle);
    const auto stops = [this](size_t from) { return SendsOf(kScriptMsg_evm11_stopkaraoke, from).size(); };
    size_t from = m_pWorld->m_Trace.size();
    karaoke->Command(kScriptMsg_evm11_stopkaraoke, nullptr);
    EXPECT_EQ(stops(from), 1u);
    karaoke->Command(kScriptMsg_evm11_startkaraoke, nullptr);
    Step({karaoke}, 0.0f);
    ASSERT_EQ(Current(karaoke), &M11::g_Karaoke.m_Running);
    const int32_t start = Tick();
    from = m_pWorld->m_Trace.size();
    int32_t polls = 0, stopped = -1;
    for (int frame = 0; frame < 200000 && stopped < 0; ++frame) {
        const size_t before = m_pWorld->m_Trace.size();
        m_fKaraokePlayed = static_cast<float>(Tick() - start) / 1024.0f;
        Step({karaoke}, kTick);
        polls += static_cast<int32_t>(From("M11Levelcontrol__Karoketimeplayed", before).size());
        if (Current(karaoke) == &M11::g_Karaoke.m_Idle)
            stopped = Tick() - start;
    }
    EXPECT_GE(stopped, 148480);
    EXPECT_LT(stopped, 148480 + 204 + 2);
    EXPECT_EQ(polls, stopped / 204);
    EXPECT_EQ(stops(from), 1u);
    // Stopped early by the assassin: the watch ends and tells the level control once.
    karaoke->Command(kScriptMsg_evm11_startkaraoke, nullptr);
    Run(karaoke, 3, 0.1f);
    from = m_pWorld->m_Trace.size();
    karaoke->Command(kScriptMsg_evm11_stopkaraoke, nullptr);
    Run(karaoke, 3, 0.1f);
    EXPECT_EQ(Current(karaoke), &M11::g_Karaoke.m_Idle);
    EXPECT_EQ(stops(from), 1u);
}

// Every cue in side modes 0, 1 and 2 over 8+8 and 8+6 launchers: the shots' launchers, emitters,
// sounds and ticks and the idle reports are the oracle's.
TEST_F(M11Controllers, EveryCueInEverySideModeFiresTheOraclesShots)
{
    for (const auto& [first, second] : std::vector<std::pair<uint32_t, uint32_t>>{{8, 8}, {8, 6}}) {
        for (int32_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(first) + "+" + std::to_string(second) + " mode " + std::to_string(mode));
            const kvntest::SProcessResult oracle = kvntest::RunPython(
                {kvntest::FixturePath("pyro_oracle.py"), std::to_string(first), std::to_string(second),
                 std::to_string(mode)});
            ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
            ZScriptC* pyro = NewPyro(first, second);
            ASSERT_EQ(Current(pyro), &M11::g_Pyro.m_Idle);
            EXPECT_EQ(Vars<M11::SPyroVars>(pyro)->m_nFirstCount, first);
            EXPECT_EQ(Vars<M11::SPyroVars>(pyro)->m_nSecondCount, second);
            EXPECT_EQ(PlayCues(pyro, mode), Lines(oracle.out));
        }
    }
}

// With the effects off every cue in every side mode, over 8+8 and 8+6 launchers, keeps its
// states' sleeps and its shots' yields and pauses: the idle reports come at the oracle's ticks,
// the same as with the effects on, and nothing fires (no launcher read or set off, no sound). A 1
// brings the shots back.
TEST_F(M11Controllers, WithTheEffectsOffTheCuesKeepEveryPauseAndFireNothing)
{
    for (const auto& [first, second] : std::vector<std::pair<uint32_t, uint32_t>>{{8, 8}, {8, 6}}) {
        for (int32_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(first) + "+" + std::to_string(second) + " mode " + std::to_string(mode));
            const std::vector<std::string> args = {kvntest::FixturePath("pyro_oracle.py"), std::to_string(first),
                                                   std::to_string(second), std::to_string(mode)};
            std::vector<std::string> offArgs = args;
            offArgs.push_back("off");
            const kvntest::SProcessResult on = kvntest::RunPython(args);
            const kvntest::SProcessResult off = kvntest::RunPython(offArgs);
            ASSERT_EQ(on.exitCode, 0) << on.err;
            ASSERT_EQ(off.exitCode, 0) << off.err;
            VS onTimes;
            for (const std::string& l : Lines(on.out))
                if (l.rfind("cue ", 0) == 0 || l.rfind("idle ", 0) == 0)
                    onTimes.push_back(l);
            ASSERT_EQ(Lines(off.out), onTimes) << "the oracle keeps the ticks with the effects off";
            ZScriptC* pyro = NewPyro(first, second);
            uint8_t dark = 0;
            pyro->Command(kScriptMsg_ev_m11pyroeffectsactive, &dark);
            const size_t from = m_pWorld->m_Trace.size();
            EXPECT_EQ(PlayCues(pyro, mode), onTimes);
            EXPECT_TRUE(SendsOf(kScriptMsg_m11_sendacticaterecursive, from).empty());
            EXPECT_TRUE(From("Audio__Playsound3D", from).empty());
            EXPECT_TRUE(From("Zlist__Getref", from).empty());
            uint8_t live = 1;
            pyro->Command(kScriptMsg_ev_m11pyroeffectsactive, &live);
            int32_t zero = 0;
            pyro->Command(kScriptMsg_ev_m11pyroburstall, &zero);
            Run(pyro, 20, 0.1f);
            EXPECT_EQ(SendsOf(kScriptMsg_m11_sendacticaterecursive, from).size(), size_t(first + second) / 2);
            EXPECT_FALSE(From("Zlist__Getref", from).empty());
        }
    }
}

// A cue arriving during a pattern cuts it: one pyrodone 0 as the idle state was left, a single
// pyrodone 1 at the last pattern's end. A side mode outside 0-2 fires side 0 (one line).
TEST_F(M11Controllers, ACueCutsTheRunningPatternAndAnUnknownSideModeFiresSideZero)
{
    ZScriptC* pyro = NewPyro(8, 8);
    size_t from = m_pWorld->m_Trace.size();
    int32_t mode = 0;
    pyro->Command(kScriptMsg_ev_m11pyrosweepleft, &mode);
    Run(pyro, 6, 0.1f);
    ASSERT_EQ(Current(pyro), &M11::g_Pyro.m_aLaunch[0]);
    const size_t shotsBefore = From("send SendCommand 2299", from).size();
    EXPECT_GE(shotsBefore, 1u);
    int32_t wild = 7;
    kvntest::ScriptLogCapture log;
    const size_t cut = m_pWorld->m_Trace.size();
    pyro->Command(kScriptMsg_ev_m11pyrofrontburst, &wild);
    Run(pyro, 20, 0.1f);
    EXPECT_EQ(Current(pyro), &M11::g_Pyro.m_Idle);
    EXPECT_EQ(SendsOf(kScriptMsg_evm11_pyrodone, from).size(), 2u);
    // The front burst: the second set from its last pair, each pair's first launcher.
    const VS shots = SendsOf(kScriptMsg_m11_sendacticaterecursive, from);
    EXPECT_EQ(shots.size(), shotsBefore + 4);
    size_t lines = 0;
    for (const auto& [priority, line] : log.m_Lines)
        lines += line == "Scripts: M11: pyro cue 2810 with side mode 7 fires side 0" ? 1u : 0u;
    EXPECT_EQ(lines, 1u);
    VS want, got;
    for (const char* name : {"S6", "S4", "S2", "S0"}) {
        const uint32_t ref = N(name);
        char h[16];
        std::snprintf(h, sizeof h, "#%08x", ScriptPayloadHash(&ref, 4));
        want.push_back("send SendCommand 2299 to 4242 " + std::string(h));
    }
    for (const std::string& l : From("send SendCommand 2299", cut))
        got.push_back(l);
    EXPECT_EQ(got, want);
}

// The same cue again mid-way starts its state anew: the sweep's 0.5 s wait counts from the
// second cue.
TEST_F(M11Controllers, TheSameCueAgainStartsItsStateAnew)
{
    ZScriptC* pyro = NewPyro(8, 8);
    int32_t mode = 0;
    pyro->Command(kScriptMsg_ev_m11pyrosweepleft, &mode);
    for (int t = 0; t < 300; ++t)
        Step({pyro}, kTick);
    const size_t from = m_pWorld->m_Trace.size();
    pyro->Command(kScriptMsg_ev_m11pyrosweepleft, &mode);
    const int32_t again = Tick();
    int32_t first = -1;
    for (int t = 0; t < 700 && first < 0; ++t) {
        Step({pyro}, t == 0 ? 0.0f : kTick);
        if (!SendsOf(kScriptMsg_m11_sendacticaterecursive, from).empty())
            first = Tick() - again;
    }
    EXPECT_EQ(first, 512);
    EXPECT_EQ(Current(pyro), &M11::g_Pyro.m_aLaunch[0]);
}

// The valve: the player's use of the computer, the action hidden, the arranger told; the rig
// shows for 3 s and then drops 1000 for good, again at a second rigging.
TEST_F(M11Controllers, TheValveTellsTheArrangerAndTheRigShowsForThreeSecondsThenDrops)
{
    ZScriptC* pyro = NewPyro(8, 8);
    size_t from = m_pWorld->m_Trace.size();
    pyro->Command(kScriptMsg_evm11_pyrovalvefixed, nullptr);
    EXPECT_EQ(Protocol(from), (VS{"M11Levelcontrol__Usecomputer(ValveComputer, 0)",
                                  "send SendCommand 2128 to ValveAction", "send SendCommand 2795 to Arranger"}));
    EXPECT_EQ(Current(pyro), &M11::g_Pyro.m_Idle);
    std::vector<uint8_t> b;
    Put(b, N("Rig"));
    from = m_pWorld->m_Trace.size();
    ZScriptC* rig = NewScript("RigController", "m11_m11_pyrorigcontroller", b);
    EXPECT_EQ(Protocol(from), VS{"send SendCommand 2153 to Rig"});
    m_Positions[N("Rig")] = {5.0f, 40.0f, -3.0f};
    for (int round = 0; round < 2; ++round) {
        from = m_pWorld->m_Trace.size();
        rig->Command(kScriptMsg_evm11_pyrovalvefixed, nullptr);
        Step({rig}, 0.0f);
        ASSERT_EQ(Current(rig), &M11::g_Rig.m_Activate);
        const int32_t start = Tick();
        ASSERT_EQ(TicksUntil(rig, &M11::g_Rig.m_Idle, 4000), 3072);
        EXPECT_EQ(Tick() - start, 3072);
        EXPECT_EQ(Protocol(from), (VS{"send SendCommand 2152 to Rig", "Zgeom__Getposition(Rig) -> (5 40 -3)",
                                      "Zgeom__Setposition(Rig, 5, -960, -3)", "send SendCommand 2153 to Rig"}));
    }
}

// The accident's aim: each geom of the list turned along the line from 100 above the arranger
// through itself, where it stands.
TEST_F(M11Controllers, TheFixShowTurnsTheAimListAwayFromAboveTheArranger)
{
    ZScriptC* pyro = NewPyro(8, 8);
    m_Lists[N("AimList")] = {N("AimA"), N("AimB")};
    m_Positions[N("Arranger")] = {0.0f, 0.0f, 0.0f};
    m_Positions[N("AimA")] = {30.0f, 100.0f, 40.0f};
    m_Positions[N("AimB")] = {0.0f, 50.0f, 0.0f};
    std::vector<std::array<float, 6>> set;
    m_pWorld->Function("Zgeom__Setposdir", [&](ScriptCall* c) {
        const auto* p = reinterpret_cast<const float*>(c->m_aWords[1]);
        const auto* d = reinterpret_cast<const float*>(c->m_aWords[2]);
        set.push_back({p[0], p[1], p[2], d[0], d[1], d[2]});
    });
    m_pWorld->Function("Math__Vsub", [](ScriptCall* c) {
        auto* o = reinterpret_cast<float*>(c->m_aWords[0]);
        const auto* a = reinterpret_cast<const float*>(c->m_aWords[1]);
        const auto* b = reinterpret_cast<const float*>(c->m_aWords[2]);
        for (int i = 0; i < 3; ++i)
            o[i] = a[i] - b[i];
    });
    m_pWorld->Function("Math__Vnorm", [](ScriptCall* c) {
        auto* o = reinterpret_cast<float*>(c->m_aWords[0]);
        const float l = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        for (int i = 0; i < 3 && l > 0.0f; ++i)
            o[i] /= l;
        c->m_fFloatResult = l;
    });
    pyro->Command(kScriptMsg_ev_m11pyrofixshow, nullptr);
    ASSERT_EQ(set.size(), 2u);
    const std::array<float, 6> a = {30.0f, 100.0f, 40.0f, 0.6f, 0.0f, 0.8f};
    const std::array<float, 6> b = {0.0f, 50.0f, 0.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(set[0][i], a[i], 1e-5f) << i;
        EXPECT_NEAR(set[1][i], b[i], 1e-5f) << i;
    }
}

// The pure rules: the side modes (2 alternating and carried on), and the shots of a row.
TEST(M11PyroRules, SideModesAndRowsFollowTheirRules)
{
    uint32_t flags = M11::kPyNextSide;
    std::vector<int> sides;
    for (int32_t mode : {0, 1, 2, 2, 2, 0, 2, 5, -1})
        sides.push_back(M11::PyroSelectLaunchSide(mode, &flags));
    EXPECT_EQ(sides, (std::vector<int>{0, 1, 1, 0, 1, 0, 0, 0, 0}));
    struct SCase {
        M11::EPyroPattern m_ePattern;
        uint32_t m_lCount;
        std::vector<int32_t> m_Positions;
    };
    const SCase cases[] = {{M11::kPpFirstRow, 8, {4, 2}},
                           {M11::kPpFirstRowWithSecondSound, 8, {4, 6}},
                           {M11::kPpFirstRow, 6, {2, 0}},
                           {M11::kPpFirstFireworks, 8, {6, 4, 2, 0}},
                           {M11::kPpFirstFireworks2, 6, {0, 2, 4}},
                           {M11::kPpFirstRow, 0, {}}};
    for (const SCase& c : cases) {
        std::vector<int32_t> got;
        M11::SPyroShot s{};
        for (uint32_t n = 0; M11::PyroPatternShot(c.m_ePattern, n, c.m_lCount, c.m_lCount, &s); ++n)
            got.push_back(s.m_iPosition);
        EXPECT_EQ(got, c.m_Positions) << c.m_ePattern << " " << c.m_lCount;
    }
}

}  // namespace
