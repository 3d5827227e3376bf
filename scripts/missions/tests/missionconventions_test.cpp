// The level classes' rules on a level class over the library's level control (KVMISSION's
// "Kvmission_Conventions"), as one trace of its steps and state changes, equal to the golden
// tests/fixtures/missionconventions.trace (written anew with KELVANE_UPDATE_TRACE=1): two changes
// asked by one handler (the first wins, and the enter of the state reached asks for another,
// which runs from there); a change to the current state (destroy, enter, the run again); a
// message nobody takes dropped; a sleeping function called at once from a handler not holding
// it up; an idle state that suspends running nothing until woken; an empty catch-all swallowing
// what its class would take; a destroy asking for a change while the change out runs; a change
// inside an uninterrupted stretch ending it; a change to the library's state leaving the level
// state but not the level class's root; an alien call to a script that does not exist ending the
// caller.
#include "scripts/missions/missiontestmodule.h"

#include "tests/support/missionbench.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <fstream>

namespace {

class MissionConventions : public kvntest::MissionBench {
protected:
    MissionConventions() : MissionBench("KVMISSION") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        const KvMission::SConventionStates s = KvMission::ConventionStates();
        m_pWorld->NameState(s.m_pRoot, "root");
        m_pWorld->NameState(s.m_pIdle, "IdleState");
        m_pWorld->NameState(s.m_pEnterAsks, "EnterAsksState");
        m_pWorld->NameState(s.m_pCatchAll, "CatchAllState");
        m_pWorld->NameState(s.m_pStretch, "StretchState");
        m_pWorld->NameState(s.m_pAfter, "AfterState");
        m_pWorld->NameState(&KvMission::Library().m_Levelcontrol.m_Idle, "Alllevels_Levelcontrol.IdleState");
        m_pWorld->NameState(&KvMission::Library().m_Levelcontrol.m_Root, "Alllevels_Levelcontrol.root");
        KvMission::g_aConventionNotes.clear();
    }
    // What happened since the last look: the class's notes, then the state the script is in.
    void Look(ZScriptC* s, const std::string& step)
    {
        m_Trace += "-- " + step + "\n";
        for (const std::string& n : KvMission::g_aConventionNotes)
            m_Trace += "note " + n + "\n";
        KvMission::g_aConventionNotes.clear();
        const KvMission::SConventionStates st = KvMission::ConventionStates();
        const _STATECONTROLLER* c = Alive(s) && s->m_pInfo ? Current(s) : nullptr;
        const std::pair<const _STATECONTROLLER*, const char*> names[] = {
            {st.m_pIdle, "IdleState"},           {st.m_pEnterAsks, "EnterAsksState"},
            {st.m_pCatchAll, "CatchAllState"},   {st.m_pStretch, "StretchState"},
            {st.m_pAfter, "AfterState"},         {st.m_pRoot, "root"},
            {&KvMission::Library().m_Levelcontrol.m_Idle, "Alllevels_Levelcontrol's IdleState"}};
        std::string name = c ? "other" : "ended";
        for (const auto& [state, n] : names)
            if (state == c)
                name = n;
        m_Trace += "in " + name + "\n";
    }
    void Frames(ZScriptC* s, int n, float step = 0.1f)
    {
        if (Alive(s))
            Run(s, n, step);
    }
    // An event whose script ended removes itself: it is then let go of here.
    bool Alive(ZScriptC* s)
    {
        if (ZEventBuffer::m_Instance->ConvEventRefToPtr(m_Refs[s]) == s)
            return true;
        m_apScripts.erase(std::remove(m_apScripts.begin(), m_apScripts.end(), s), m_apScripts.end());
        m_Boids.erase(std::remove(m_Boids.begin(), m_Boids.end(), s), m_Boids.end());
        return false;
    }
    std::map<ZScriptC*, uint32_t> m_Refs;
    std::string m_Trace;
};

TEST_F(MissionConventions, TheRulesOfStatesMessagesAndCallsHoldOnALevelClassOverALibraryClass)
{
    ZScriptC* s = NewScript("Convention", "kvmission_conventions", {}, 0);
    m_Refs[s] = s->m_rEvent;
    Frames(s, 2);
    Look(s, "start");
    s->Command(KvMission::kNobodys, nullptr);
    Frames(s, 3);
    Look(s, "a message nobody takes; the idle state suspends");
    s->Command(KvMission::kCallSleeper, nullptr);
    Frames(s, 1);
    Look(s, "a sleeper called at once from the handler");
    s->Command(KvMission::kChangeToSelf, nullptr);
    Frames(s, 2);
    Look(s, "a change to the current state");
    s->Command(KvMission::kTwoChanges, nullptr);
    Frames(s, 2);
    Look(s, "two changes from one handler; the enter of the first asks for the catch-all");
    s->Command(KvMission::kNoteClass, nullptr);
    s->Command(KvMission::kNobodys, nullptr);
    Frames(s, 2);
    Look(s, "the empty catch-all swallows what its class would take");
    Frames(s, 6);
    Look(s, "the catch-all still sleeps out its second");
    for (int i = 0; i < 6; ++i) {
        Frames(s, 1);
        Look(s, "a frame");
    }
    EXPECT_FALSE(Alive(s));
    // A second instance: the change to the library's idle state from the level's.
    ZScriptC* t = NewScript("Second", "kvmission_conventions", {}, 0);
    m_Refs[t] = t->m_rEvent;
    Frames(t, 2);
    t->Command(KvMission::kChangeToLibraryIdle, nullptr);
    Frames(t, 2);
    Look(t, "a change to the library's idle state");
    EXPECT_EQ(Current(t), &KvMission::Library().m_Levelcontrol.m_Idle);
    const std::string golden = kvntest::FixturePath("missionconventions.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << m_Trace;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_EQ(m_Trace, want);
}

}  // namespace
