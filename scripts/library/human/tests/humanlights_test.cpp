// The light switches as timed traces: the walk to a switch and the press at its meta key, the
// complaints about a switch changed again and again in view, and their reset after 30 s.
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

namespace {

using kvntest::BehaveBench;

// Runs a guard through its two light switch behaviours in a scripted world and compares the trace
// lines they leave, so the order of the calls is checked as well. The walk and the button press
// are replaced by functions that write a line, and the clock is a number of the fixture that moves
// only when a test sets it. The second test carries the reaction's count and time from step to
// step, so its steps depend on their order.
KVN_BEHAVE_NOTE(WalkToWaypoint, 1)
KVN_BEHAVE_NOTE(PressButton, 0)
KVN_BEHAVE_NOTE(AnimRange, 0)

class HumanLights : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        Replace(&Bf().m_WalkToWaypoint, &BehaveNote_WalkToWaypoint);
        Replace(Slot(HmPressButton::kIndex), &BehaveNote_PressButton);
        Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
    }
    static void Send(ZScriptC* s, unsigned short id, uint32_t ref, uint8_t state)
    {
        // The message lives in this call's frame: it is valid through the one update here, but
        // gone by the updates a caller runs afterwards.
        SHmLightMsg m{ref, state};
        s->Command(id, &m);
        s->SchedUpdate();
    }
    float m_fNow = 100.0f;
};

TEST_F(HumanLights, TheWalkStopsShortTurnsPressesAtTheMetaKeyAndMarksTheOwnToggle)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &BehaveNote_AnimRange);
    m_pWorld->Float("Zgeom__Getangletoobject", 45.0f);
    NoteAnimations();
    const std::string g = G(s);
    const std::string push = Id("/Hero_Generic/PushButtonLeft");
    // With a key of 12 the AnimRange row comes before the toggle; with 0 it is left out and the
    // rest stays the same.
    for (uint64_t key : {12u, 0u}) {
        SCOPED_TRACE(key);
        m_pWorld->Word("Zlink__Getmetakeyframenr", key);
        // The flag has to be looked at inside the call: it is up while the guard toggles the
        // switch and down again by the end of the drive.
        m_pWorld->Function("Ztk3Actor__Togglelightswitch",
                           [&](ScriptCall*) { EXPECT_TRUE(Flags(s) & kHmIgnoresLightSwitches); });
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_WalkToAndToggleLightSwitch, SHmLightToggleArgs{1, 55}));
        // The angle of 45 picks the Left_45 turn, and the arguments {1, 55} come out as switch 55
        // set to state 1.
        std::vector<std::string> want = {"Zactor__Setstopdistance(" + g + ", -15)", "WalkToWaypoint 55",
                                         "interpolated " + Id("/Turn/Left_45") + " 32769 x1",
                                         "Zlink__Getmetakeyframenr(" + g + ", " + push + ", 5) -> " + std::to_string(key)};
        if (key)
            want.push_back("AnimRange");
        want.push_back("Ztk3Actor__Togglelightswitch(" + g + ", 55, 1)");
        want.push_back("PressButton");
        EXPECT_EQ(Rows({"Zactor__Setstopdistance", "WalkToWaypoint", "interpolated", "Zlink__Getmetakeyframenr",
                        "AnimRange", "Ztk3Actor__Togglelightswitch", "PressButton"}),
                  want);
        EXPECT_FALSE(Flags(s) & kHmIgnoresLightSwitches);
    }
}

TEST_F(HumanLights, QuickSwitchingInViewComplainsThreeTimesThenSightsThePlayerAndResetsAfter30s)
{
    ZScriptC* s = NewHuman("Guard", "kvlib_testguard");
    PcStatics().m_rTesker = 4242;
    Flags(s) |= kHmWantsLightOn;
    struct SStep {
        float m_fAt;
        bool m_bVisible;
        std::string m_Speech;
        bool m_bSighting;
        int m_iCountAfter;
    };
    // The count stops at 2, so 112 repeats the complaint and the sighting of 109. The step at 115
    // leaves the count alone but still stamps the time, so the gap that starts the series over is
    // 150 - 115 = 35 s.
    const std::vector<SStep> steps = {
        {100.0f, true, "39", false, 0},  // the first change: it just wants the light back on
        {103.0f, true, "41", false, 1},  {106.0f, true, "42", false, 2},  {109.0f, true, "43", true, 2},
        {112.0f, true, "43", true, 2},   {115.0f, false, "40", false, 2},  // not in view: no complaint
        {150.0f, true, "39", false, 0},  // more than 30 s after the last reaction: over again
        {153.0f, true, "41", false, 1},
    };
    const std::string g = G(s);
    for (const SStep& st : steps) {
        SCOPED_TRACE(st.m_fAt);
        m_fNow = st.m_fAt;
        m_pWorld->Word("Ztk3Actor__Isteskervisible", st.m_bVisible ? 1 : 0);
        m_pWorld->m_Trace.clear();
        Send(s, kScriptMsg_lightswitchchanged, 8, 0);
        // The limit of 10 ends the loop if the guard stays in the reaction; the state check at the
        // end of the step then fails instead of the test hanging.
        for (int n = 0; n < 10 && Root(s)->m_pCurrent == St(kHm_ReactToLightSwitchChangedState); ++n)
            s->SchedUpdate();
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}),
                  (std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + g + ", " + st.m_Speech + ", 0)"}));
        int sightings = 0;
        // The space at the end keeps a longer id that begins with the same digits from matching.
        const std::string perception = "send SendScriptCommand " + std::to_string(kScriptMsg_perception) + " ";
        for (const std::string& l : m_pWorld->m_Trace)
            sightings += l.rfind(perception, 0) == 0 ? 1 : 0;
        EXPECT_EQ(sightings, st.m_bSighting ? 1 : 0);
        EXPECT_EQ(HVars(s)->m_cLightSwitchReactionCount, st.m_iCountAfter);
        EXPECT_EQ(HVars(s)->m_fLastLightSwitchReactionTime, st.m_fAt);
        EXPECT_EQ(Rows({"Ztk3Actor__Togglelightswitch"}),
                  (std::vector<std::string>{"Ztk3Actor__Togglelightswitch(" + g + ", 8, 1)"}));
        EXPECT_EQ(Rows({"EnterIdle"}).size(), 1u);
        if (st.m_bSighting) {
            // The sighting of the player at level 4 (kind 2) makes the guard react to him; here it
            // is taken back to its post at level 0 for the next switch.
            EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lKind, 2u);
            EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_rSource, 4242u);
            PcVars(Root(s))->m_StoredPerception.m_lLevel = 0;
            const uint16_t flags = Root(s)->m_nFlags;
            // The change is made as if from a message handler: the flag is raised for the call,
            // the saved flags are put back, and the update after it takes the change up.
            Root(s)->m_nFlags |= _ScriptState::kHandler;
            KvHandlerChangeState(Root(s), KvLib::TestGuardPostState());
            Root(s)->m_nFlags = flags;
            s->SchedUpdate();
        }
        EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
    }
    // A report that the switch is as wanted only goes back to the idle.
    m_pWorld->m_Trace.clear();
    // With both flags down the light is off and wanted off. The state is entered directly, as a
    // message would bring a switch state of its own.
    Flags(s) &= ~kHmLightSwitchOn;
    Flags(s) &= ~kHmWantsLightOn;
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_ReactToLightSwitchChangedState));
    Root(s)->m_nFlags = flags;
    s->SchedUpdate();
    EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech", "Ztk3Actor__Togglelightswitch", "EnterIdle"}),
              (std::vector<std::string>{"EnterIdle"}));
}

}  // namespace
