// An M13 save with the man in the wheelchair mid-turn (his turn running on the chair's script)
// beside the level control: the load brings back their variables and states, a save of the loaded
// scripts gives the same bytes, and the turn goes on as the unsaved one would. The script-save
// fuzz target's seed of its M13 road (first byte 31).
#include "scripts/missions/m13/tests/m13bench.h"

#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class M13Save : public kvntest::M13Bench {
protected:
    void SetUp() override
    {
        M13Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Function("Zactor__Turnactor", [this](ScriptCall* c) { m_fTurned += c->m_afFloats[0]; });
        m_pWorld->Word("Engine__Randomrange", 45);
        m_fRandom = 0.5f;
    }
    float Turned(const std::vector<ZScriptC*>& all, int frames)
    {
        m_fTurned = 0.0f;
        for (int i = 0; i < frames; ++i)
            Step(all, 0.01f);
        return m_fTurned;
    }
    float m_fTurned = 0.0f;
};

TEST_F(M13Save, ASaveMidTurnLoadsAndSavesTheSameBytesAndTurnsOn)
{
    ZScriptC* control = NewScript("Control", "m13_m13_levelcontrol", {}, 1);
    ZScriptC* chair = New("Chair", "m13_wheelchair", &M13::Library().m_Basefunc.m_Class, {N("Occupant"), N("HitBox")});
    ZScriptC* man = New("Man", "m13_wheelchairguy", &M13::Library().m_Armed.m_Class,
                        {Root(chair)->m_rGeom, N("Seat"), N("Journalist"), N("Agent"), N("Approach"), 0, N("CarPoint")});
    ChangeTo(man, M13::WheelchairguyState(M13::kWgIdleTurn));
    const std::vector<ZScriptC*> all = {control, chair, man};
    const float before = Turned(all, 20);
    ASSERT_GT(before, 10.0f);
    ASSERT_LT(before, 40.0f);
    const M13::SWheelchairguyVars wg = *VarsOf<M13::SWheelchairguyVars>(man);
    const M13::SWheelchairVars wc = *VarsOf<M13::SWheelchairVars>(chair);
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m13_midturn", '\x1f', saved);
    const float unsaved = Turned(all, 60);
    EXPECT_NEAR(before + unsaved, 45.0f, 1e-3f);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(std::memcmp(VarsOf<M13::SWheelchairguyVars>(man), &wg, sizeof wg), 0);
    EXPECT_EQ(std::memcmp(VarsOf<M13::SWheelchairVars>(chair), &wc, sizeof wc), 0);
    EXPECT_EQ(Current(man), M13::WheelchairguyState(M13::kWgIdleTurn));
    EXPECT_EQ(Current(control), &M13::g_Levelcontrol.m_AnnounceTarget);
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    EXPECT_NEAR(Turned(all, 60), unsaved, 0.5f);
}

}  // namespace
