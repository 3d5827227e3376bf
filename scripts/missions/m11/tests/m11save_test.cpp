// M11 saved mid-cue on the bench: the pyro controller inside the grand final (inside its first
// volley, and at ticks drawn by a fixed LCG), beside the level control, the projector with its film on, the rig up
// and the CIA agent (his counters at their ends, every flag bit set). The save
// loads, saves again to the same bytes, and the cue goes on to the same shots and idle report as
// it did unsaved. The first save is the script-save fuzz target's seed of road 29.
#include "scripts/missions/m11/tests/m11bench.h"

#include "tests/support/scriptsavebytes.h"

#include <cstdio>
#include <cstdlib>

namespace {

using VS = std::vector<std::string>;
constexpr float kTick = 1.0f / 1024.0f;

class M11Save : public kvntest::M11Bench {
protected:
    std::vector<ZScriptC*> NewScene()
    {
        auto list = [this](const std::string& prefix, uint32_t n) {
            std::vector<uint32_t> l;
            for (uint32_t i = 0; i < n; ++i)
                l.push_back(N(prefix + std::to_string(i)));
            return l;
        };
        m_Lists[N("FirstSet")] = list("F", 8);
        m_Lists[N("SecondSet")] = list("S", 8);
        m_Lists[N("FirstEmitters")] = list("FE", 4);
        m_Lists[N("SecondEmitters")] = list("SE", 4);
        std::vector<uint8_t> py, lc, pj, rg;
        for (const char* n : {"Arranger", "ValveAction", "ValveComputer", "SecondSet", "FirstSet", "AimList",
                              "SecondEmitters", "FirstEmitters"})
            Put(py, N(n));
        Put(py, 11);
        Put(py, 22);
        for (int i = 0; i < M11::kLevelcontrolImports; ++i)
            Put(lc, i == 9 ? N("PyroController") : N("Lc" + std::to_string(i)));
        for (const char* n : {"Projector", "FilmA", "FilmB", "FilmC", "Beam", "SoundSpot"})
            Put(pj, N(n));
        Put(pj, 31);
        Put(rg, N("Rig"));
        std::vector<ZScriptC*> s = {NewScript("PyroController", "m11_m11_pyrocontroller", py),
                                    NewScript("Control", "m11_m11_levelcontrol", lc),
                                    NewScript("ProjectorController", "m11_m11_projectorcontroller", pj),
                                    NewScript("RigController", "m11_m11_pyrorigcontroller", rg),
                                    NewScript("Agent", "m11_m11_agentcia", ZeroProperties(&M11::g_Agentcia.m_Class))};
        for (ZScriptC* x : s)
            Run(x, 20, kTick);
        return s;
    }
    void StepAll(const std::vector<ZScriptC*>& s) { Step(s, kTick); }
    // The pyro controller's sends and sounds from `from` on, with the ticks between them.
    VS Course(size_t from, const std::vector<int32_t>& ticks)
    {
        VS out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            if (m_pWorld->m_Trace[i].rfind("send SendCommand 2299", 0) == 0 ||
                m_pWorld->m_Trace[i].rfind("send SendScriptCommand 2803", 0) == 0)
                out.push_back(m_pWorld->m_Trace[i] + " +" + std::to_string(ticks[i - from]));
        return out;
    }
    // Runs until the pyro controller is idle again, noting each trace line's tick from `start`.
    VS RunOut(const std::vector<ZScriptC*>& s, int32_t start)
    {
        const size_t from = m_pWorld->m_Trace.size();
        std::vector<int32_t> ticks;
        for (int t = 0; t < 3000 && Current(s[0]) != &M11::g_Pyro.m_Idle; ++t) {
            StepAll(s);
            ticks.resize(m_pWorld->m_Trace.size() - from, Tick() - start);
        }
        EXPECT_EQ(Current(s[0]), &M11::g_Pyro.m_Idle);
        return Course(from, ticks);
    }
};

TEST_F(M11Save, ASaveMidCueLoadsSavesAgainAlikeAndTheCueGoesOnAsUnsaved)
{
    uint32_t lcg = 0x11u;
    bool seeded = false;
    for (int round = 0; round < 3; ++round) {
        std::vector<ZScriptC*> s = NewScene();
        s[2]->Command(kScriptMsg_evm11_projectorturnedon, nullptr);
        s[3]->Command(kScriptMsg_evm11_pyrovalvefixed, nullptr);
        for (int t = 0; t < 1000; ++t)
            StepAll(s);
        int32_t mode = 2;
        s[0]->Command(kScriptMsg_ev_m11pyrothegrandfinal, &mode);
        lcg = lcg * 1103515245u + 12345u;
        // The first inside the first volley, between a launcher's activation and its sound.
        const int ticks = round == 0 ? 4 : 1 + static_cast<int>((lcg >> 8) % 1300u);
        SCOPED_TRACE(ticks);
        for (int t = 0; t < ticks; ++t)
            StepAll(s);
        ASSERT_EQ(Current(s[0]), &M11::g_Pyro.m_aLaunch[8]);
        // The CIA agent beside them, his counters at their ends and every flag bit set.
        {
            auto* agent = Vars<M11::SAgentciaVars>(s[4]);
            agent->m_cBathroomVisitsLeft = round == 0 ? -128 : 127;
            agent->m_cSuitcasePickups = round == 0 ? 127 : -128;
            agent->m_nAgentFlags = 0xFFFF;
        }
        const std::string saved = kvntest::ScriptSaveBytes(s);
        if (!seeded && std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
            kvntest::WriteScriptSaveSeed("m11_pyromidcue", '\x1d', saved);
        seeded = true;
        const uint32_t flags = Vars<M11::SPyroVars>(s[0])->m_lPyroFlags;
        const int32_t at = Tick();
        const VS unsaved = RunOut(s, at);
        ASSERT_FALSE(unsaved.empty());
        EXPECT_EQ(unsaved.back().rfind("send SendScriptCommand 2803", 0), 0u);
        std::printf("M11 save at %d ticks: %zu lines after\n", ticks, unsaved.size());
        // The load, and a save again at once: the same bytes; the cue runs on as it did.
        ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, s));
        EXPECT_EQ(kvntest::ScriptSaveBytes(s), saved);
        EXPECT_EQ(Current(s[0]), &M11::g_Pyro.m_aLaunch[8]);
        EXPECT_EQ(Vars<M11::SPyroVars>(s[0])->m_lPyroFlags, flags);
        EXPECT_EQ(RunOut(s, Tick()), unsaved);
    }
}

}  // namespace
