// The level control's light-switch fan-out to people of the human class: modes 0, 1, 2 and an
// unknown mode with busy people skipped, the debug line made once and then moved, a first geom
// of 0 telling nobody, and a geom without a human script skipped while a mission controller
// derived from the class runs on.
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include <cstring>

namespace {

using kvntest::ControllersBench;
using VS = std::vector<std::string>;

struct SLightChangedPayload {
    uint32_t m_rSwitch;
    uint8_t m_nMode;
    uint8_t m_aPad[3];
};

// The message as the engine sends it: 64-bit REFs, then the mode word.
struct SEngineLightSwitch {
    uint64_t m_arGeoms[2 * kLcLightCharacters];
    uint32_t m_lMode;
    uint32_t m_lPad;
};
static_assert(sizeof(SEngineLightSwitch) == 136);

class LevelControlLights : public ControllersBench {
protected:
    void Tell(ZScriptC* control, const SLcLightSwitchMsg& m)
    {
        SEngineLightSwitch e{};
        for (int i = 0; i < kLcLightCharacters; ++i) {
            e.m_arGeoms[i] = m.m_arCharacters[i];
            e.m_arGeoms[kLcLightCharacters + i] = m.m_arSwitches[i];
        }
        e.m_lMode = m.m_lMode;
        Send(control, kScriptMsg_levelctrl_lightswitchchanged, &e);
    }
    void SetUp() override
    {
        ControllersBench::SetUp();
        if (HasFatalFailure())
            return;
        // Two busy people (a stored level of 3; light switches ignored), then two free ones.
        for (int i = 0; i < 4; ++i)
            m_apPeople[i] = NewHuman(("Person" + std::to_string(i)).c_str());
        PcVars(Root(m_apPeople[0]))->m_StoredPerception.m_lLevel = 3;
        BfVars(Root(m_apPeople[1]))->m_lHumanFlags |= kLcIgnoresLightSwitches;
        PcVars(Root(m_apPeople[3]))->m_StoredPerception.m_lLevel = 2;
    }
    ZScriptC* NewControl(const char* cls = "alllevels_levelcontrol")
    {
        ZScriptC* c = NewScript(("Control" + std::to_string(m_iControls++)).c_str(), cls, {});
        Frames(3);
        EXPECT_EQ(LevelcontrolVars(Root(c))->m_iLightDebugLine, -1);
        return c;
    }
    SLcLightSwitchMsg List(uint32_t mode) const
    {
        SLcLightSwitchMsg m{};
        for (int i = 0; i < 4; ++i) {
            m.m_arCharacters[i] = Root(m_apPeople[i])->m_rGeom;
            m.m_arSwitches[i] = 700 + i;
        }
        m.m_lMode = mode;
        return m;
    }
    std::string Changed(int person, uint32_t mode) const
    {
        SLightChangedPayload c{static_cast<uint32_t>(700 + person), static_cast<uint8_t>(mode), {}};
        return Sent(kScriptMsg_lightswitchchanged, Root(m_apPeople[person])->m_rGeom, &c, 8);
    }
    std::string Line(const char* verb, int person, const char* line = "") const
    {
        return std::string("Debugfunctions__") + verb + "permanentscriptline(" + line + G(m_apPeople[person]) + ", " +
               std::to_string(700 + person) + ", 16776960)";
    }
    VS Told(size_t from = 0) const
    {
        return Lines({"send SendCommand 2137", "send SendCommand 2139", "Debugfunctions__"}, from);
    }

    ZScriptC* m_apPeople[4] = {};
    int m_iControls = 0;
};

TEST_F(LevelControlLights, ModesTellTheFirstOrEveryFreePersonAndTheBrokenLightOnlyTheFirst)
{
    const uint32_t broken = 702;
    struct SCase {
        uint32_t m_lMode;
        VS m_Told;
    };
    const SCase cases[] = {
        {0, {Line("Display", 2) + " -> 7", Changed(2, 0)}},
        {1, {Line("Display", 2) + " -> 7", Changed(2, 1), Line("Modify", 3, "7, ") + " -> 1", Changed(3, 1)}},
        {2, {Line("Display", 2) + " -> 7", Sent(kScriptMsg_lightbroken, Root(m_apPeople[2])->m_rGeom, &broken, 4)}},
        {7, {Line("Display", 2) + " -> 7", Changed(2, 7)}},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.m_lMode);
        ZScriptC* control = NewControl();
        m_pWorld->m_Trace.clear();
        const SLcLightSwitchMsg m = List(k.m_lMode);
        Tell(control, m);
        EXPECT_EQ(Told(), k.m_Told);
        EXPECT_EQ(LevelcontrolVars(Root(control))->m_iLightDebugLine, 7);
        // The next change moves the same line.
        m_pWorld->m_Trace.clear();
        Tell(control, m);
        EXPECT_EQ(Lines({"Debugfunctions__Displaypermanentscriptline"}), VS{});
        EXPECT_EQ(Lines({"Debugfunctions__Modifypermanentscriptline"}).front(), Line("Modify", 2, "7, ") + " -> 1");
    }
}

TEST_F(LevelControlLights, AListEndsAtItsFirstZeroGeomOrAfterItsEighthPerson)
{
    ZScriptC* control = NewControl();
    SLcLightSwitchMsg m = List(1);
    m.m_arCharacters[0] = 0;
    m_pWorld->m_Trace.clear();
    Tell(control, m);
    EXPECT_EQ(Told(), VS{});
    EXPECT_EQ(LevelcontrolVars(Root(control))->m_iLightDebugLine, -1);
    // Eight busy people: nobody is told, and nothing past the eighth is read (the word after it,
    // the first switch, names a free person).
    SLcLightSwitchMsg busy{};
    for (int i = 0; i < kLcLightCharacters; ++i)
        busy.m_arCharacters[i] = Root(m_apPeople[i % 2])->m_rGeom;
    busy.m_arSwitches[0] = Root(m_apPeople[2])->m_rGeom;
    busy.m_lMode = 1;
    Tell(control, busy);
    EXPECT_EQ(Told(), VS{});
}

// A geom without a human script is passed over with one log line; the derived mission controller
// keeps running and tells the next free person.
TEST_F(LevelControlLights, AGeomWithoutAHumanScriptIsSkippedAndTheMissionControllerRunsOn)
{
    ZScriptC* mission = NewControl("kvlib_testmission");
    ASSERT_EQ(mission->m_pClass, &KvLib::g_TestMissionClass);
    auto* vars = reinterpret_cast<KvLib::STestMissionVars*>(Root(mission)->m_pInstanceVars);
    const uint32_t runs = vars->m_lRuns;
    SLcLightSwitchMsg m{};
    m.m_arCharacters[0] = Root(m_apPeople[2])->m_rGeom;
    m.m_arCharacters[1] = static_cast<uint32_t>(Object(m_pRoot, "Lamp")->GetRef());
    m.m_arCharacters[2] = Root(m_apPeople[3])->m_rGeom;
    m.m_arSwitches[0] = 702;
    m.m_arSwitches[2] = 703;
    m.m_lMode = 1;
    m_pWorld->m_Trace.clear();
    Tell(mission, m);
    EXPECT_EQ(Told(), (VS{Line("Display", 2) + " -> 7", Changed(2, 1), Line("Modify", 3, "7, ") + " -> 1", Changed(3, 1)}));
    Frames(5);
    EXPECT_GT(vars->m_lRuns, runs);
    EXPECT_NE(mission->m_pScheduled->m_tSleep, ZScheduledEvent::kTerminated);
    EXPECT_EQ(Root(mission)->m_pCurrent->m_nClassLevel, 2);
}

}  // namespace
