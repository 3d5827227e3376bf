// How a message finds its handler on a guard-like subclass of the human class (Kvlib_TestGuard):
// through the states, the guard's class handler, then the human class's; the human class's
// handlers for the light switches, the fire alarm, the end of a line and the state requests;
// ToggleLightSwitchState's own handler.
#include "scripts/library/human/tests/humantestsupport.h"

#include "scripts/library/human/humanmsgrecords.h"

#include <algorithm>

namespace {

using kvntest::HumanBench;

class HumanRouting : public HumanBench {
protected:
    ZScriptC* NewGuard(const char* name = "Guard")
    {
        ZScriptC* s = NewHuman(name, "kvlib_testguard");
        EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
        return s;
    }
    // Messages are sent in the engine's layout: togglelightswitchonenterroom and lightbroken
    // carry only a wide REF (the state is not part of them); the other light messages have the
    // script's layout.
    static void Send(ZScriptC* s, unsigned short id, uint32_t ref, uint8_t state)
    {
        SHmLightMsg m{ref, state};
        uint64_t wide = ref;
        const bool refOnly = id == kScriptMsg_togglelightswitchonenterroom || id == kScriptMsg_lightbroken;
        s->Command(id, refOnly ? static_cast<void*>(&wide) : &m);
        s->SchedUpdate();
    }
    static void SetLevel(ZScriptC* s, uint32_t level) { PcVars(Root(s))->m_StoredPerception.m_lLevel = level; }
    static bool ClassSaw(unsigned short id)
    {
        const auto& g = KvLib::g_TestGuard;
        return std::find(g.m_anClassMessages, g.m_anClassMessages + g.m_iClassMessages, id) !=
               g.m_anClassMessages + g.m_iClassMessages;
    }
    static int SlotCalls(uint32_t slot)
    {
        const auto& g = KvLib::g_TestGuard;
        return static_cast<int>(std::count(g.m_alCalls, g.m_alCalls + g.m_iCalls, slot));
    }
    // Back to the guard's post state (as its idle behaviour would take it).
    static void BackToPost(ZScriptC* s)
    {
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), KvLib::TestGuardPostState());
        Root(s)->m_nFlags = flags;
        s->SchedUpdate();
    }
};

// The guard's post state does not take sitdown, nor does its class handler: the human class's
// does. A state below a group state passes it up past the group (which has no handler).
TEST_F(HumanRouting, AStateWithoutAHandlerForAMessageLetsItFallThroughToTheClasses)
{
    ZScriptC* s = NewGuard();
    s->Command(kScriptMsg_reloaddone, nullptr);  // the post state's own: the classes never see it
    s->Command(kScriptMsg_reload, nullptr);      // the guard class's own
    EXPECT_EQ(KvLib::g_TestGuard.m_iPostTook, 1);
    EXPECT_FALSE(ClassSaw(kScriptMsg_reloaddone));
    EXPECT_TRUE(ClassSaw(kScriptMsg_reload));
    s->Command(kScriptMsg_sitdown, nullptr);
    s->SchedUpdate();
    EXPECT_TRUE(ClassSaw(kScriptMsg_sitdown));
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_SitDownState));

    // Sitting down, the character stands up first (at once here: no animation waits).
    s->Command(kScriptMsg_enterdialog, nullptr);
    for (int n = 0; n < 5 && Root(s)->m_pCurrent != St(kHm_DialogueReadyState); ++n)
        s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_DialogueReadyState));
    EXPECT_FALSE(m_pWorld->Lines("Ztk3Actor__Situp(").empty());
    s->Command(kScriptMsg_liedown, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_LieDownState));
}

TEST_F(HumanRouting, TheStateRequestsOfTheClassHandler)
{
    struct SCase {
        unsigned short m_nId;
        EHumanState m_eState;
    };
    const SCase cases[] = {{kScriptMsg_enterzombiestate, kHm_RagdollWaitState},
                           {kScriptMsg_cheatzombie, kHm_DrunkStandState},
                           {kScriptMsg_sitdown, kHm_SitDownState},
                           {kScriptMsg_liedown, kHm_LieDownState},
                           {kScriptMsg_enterdialog, kHm_DialogueReadyState}};
    ZScriptC* s = NewGuard();
    for (const SCase& c : cases) {
        BackToPost(s);
        s->Command(c.m_nId, nullptr);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eState)) << c.m_nId;
    }
    // goneutral changes nothing itself: it calls slot 3 of the guard's table.
    BackToPost(s);
    KvLib::g_TestGuard.m_iCalls = 0;
    s->Command(kScriptMsg_goneutral, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(SlotCalls(3), 1);
    EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
}

TEST_F(HumanRouting, LightMessagesByAlertLevelAndTheOwnSwitch)
{
    ZScriptC* s = NewGuard();
    SHumanVars* v = HVars(s);
    // A change report about the switch the guard toggled itself is no news.
    v->m_rToggledLightSwitch = 9;
    v->m_rChangedLightSwitch = 4;
    Send(s, kScriptMsg_lightswitchchanged, 9, 1);
    EXPECT_EQ(v->m_rChangedLightSwitch, 4u);
    EXPECT_EQ(v->m_rToggledLightSwitch, 9u);
    EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
    // Another switch: recorded with its state; a change away from the wanted state is reacted to.
    Flags(s) &= ~kHmWantsLightOn;
    Send(s, kScriptMsg_lightswitchchanged, 8, 0);
    EXPECT_EQ(v->m_rChangedLightSwitch, 8u);
    EXPECT_EQ(v->m_rToggledLightSwitch, 0u);
    EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());  // off, as wanted
    Send(s, kScriptMsg_lightswitchchanged, 8, 1);
    EXPECT_TRUE(Flags(s) & kHmLightSwitchOn);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_ReactToLightSwitchChangedState));
    // While the guard toggles a switch itself, reports are ignored.
    BackToPost(s);
    Flags(s) |= kHmIgnoresLightSwitches;
    Send(s, kScriptMsg_lightswitchchanged, 7, 0);
    EXPECT_EQ(v->m_rChangedLightSwitch, 8u);
    Flags(s) &= ~kHmIgnoresLightSwitches;

    // Above level 2 only togglelightswitch is obeyed; lightbroken records the light.
    struct SCase {
        unsigned short m_nId;
        uint8_t m_nState;
        uint32_t m_lLevel;
        int m_iState;  // -1: stays in the post state
        uint32_t m_rChanged;
    };
    const SCase cases[] = {
        {kScriptMsg_togglelightswitchonenterroom, 0, 3, -1, 8},
        {kScriptMsg_lightswitchchanged, 0, 3, -1, 8},
        {kScriptMsg_lightbroken, 1, 3, -1, 21},  // a state given to Send is not part of the message
        {kScriptMsg_togglelightswitch, 1, 5, kHm_ToggleLightSwitchState, 21},
        {kScriptMsg_lightbroken, 0, 2, kHm_ReactToBrokenLightState, 21},
        {kScriptMsg_togglelightswitchonenterroom, 0, 2, kHm_ToggleLightOnEnterRoomState, 21},
    };
    for (const SCase& c : cases) {
        BackToPost(s);
        SetLevel(s, c.m_lLevel);
        v->m_rToggledLightSwitch = 0;
        Send(s, c.m_nId, 21, c.m_nState);
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_iState < 0 ? KvLib::TestGuardPostState() : St(static_cast<EHumanState>(c.m_iState)))
            << c.m_nId << " at " << c.m_lLevel;
        EXPECT_EQ(v->m_rChangedLightSwitch, c.m_rChanged) << c.m_nId << " at " << c.m_lLevel;
        if (c.m_iState < 0)
            continue;
        v->m_rChangedLightSwitch = 8;
    }
    // Entering a room: the light wanted on, and the state to come back to kept.
    EXPECT_TRUE(Flags(s) & kHmWantsLightOn);
    EXPECT_EQ(v->m_pLightStateReturnState, KvLib::TestGuardPostState());
}

TEST_F(HumanRouting, TheFireAlarmAndTheEndOfASpokenLine)
{
    ZScriptC* s = NewGuard();
    SHumanVars* v = HVars(s);
    struct SCase {
        uint8_t m_nOn;
        uint32_t m_lLevel;
        bool m_bShouts;
    };
    for (const SCase c : {SCase{0, 0, false}, SCase{1, 3, false}, SCase{1, 2, true}, SCase{2, 0, true}}) {
        BackToPost(s);
        SetLevel(s, c.m_lLevel);
        v->m_rAlarmWaypoint = 0;
        struct {
            uint8_t m_nOn;
            uint64_t m_rSource;
        } m{c.m_nOn, 66};  // the engine's layout
        s->Command(kScriptMsg_firealarm, &m);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_bShouts ? St(kHm_ShoutForHelpState) : KvLib::TestGuardPostState())
            << int(c.m_nOn) << " " << c.m_lLevel;
        EXPECT_EQ(v->m_rAlarmWaypoint, c.m_bShouts ? 66u : 0u);
    }
    v->m_hSpeechSound = 123;
    Flags(s) &= ~kHmSpeechLineDone;
    s->Command(kScriptMsg_msg_soundnotifystopped, nullptr);
    EXPECT_EQ(v->m_hSpeechSound, 0u);
    EXPECT_TRUE(Flags(s) & kHmSpeechLineDone);
}

// The switch errand: toggled := the switch, the walk, then EnterIdle, over and over until a state
// change; requests to toggle are dropped, a report of the wanted state ends it through EnterIdle.
// The walk to the switch and its press (their own tests show them), taken as done at once.
float RoutingSwitchErrand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLightToggleArgs, 0);
    KVN_RETURN();
    KVN_END();
}

TEST_F(HumanRouting, TheToggleStateWalksToTheSwitchAndDropsNewRequests)
{
    const ScriptFunction errand = Hm().m_WalkToAndToggleLightSwitch.m_pfnCode;
    Hm().m_WalkToAndToggleLightSwitch.m_pfnCode = &RoutingSwitchErrand;
    ZScriptC* s = NewGuard();
    SHumanVars* v = HVars(s);
    Send(s, kScriptMsg_togglelightswitch, 31, 1);
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_ToggleLightSwitchState));
    s->SchedUpdate();
    EXPECT_EQ(v->m_rToggledLightSwitch, 31u);
    EXPECT_GE(SlotCalls(3), 1);
    EXPECT_TRUE(Flags(s) & kHmWantsLightOn);
    Send(s, kScriptMsg_togglelightswitch, 32, 0);
    Send(s, kScriptMsg_togglelightswitchonenterroom, 33, 0);
    EXPECT_EQ(v->m_rChangedLightSwitch, 31u);
    EXPECT_TRUE(Flags(s) & kHmWantsLightOn);
    // A report of the unwanted state is dropped (no reaction state); the wanted one calls EnterIdle.
    KvLib::g_TestGuard.m_iCalls = 0;
    SHmLightMsg off{31, 0};
    s->Command(kScriptMsg_lightswitchchanged, &off);
    EXPECT_EQ(SlotCalls(3), 0);
    SHmLightMsg on{31, 1};
    s->Command(kScriptMsg_lightswitchchanged, &on);
    EXPECT_EQ(SlotCalls(3), 1);
    Flags(s) |= kHmIgnoresLightSwitches;
    s->Command(kScriptMsg_lightswitchchanged, &on);
    EXPECT_EQ(SlotCalls(3), 1);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_ToggleLightSwitchState));
    EXPECT_FALSE(ClassSaw(kScriptMsg_togglelightswitchonenterroom));
    // Anything else goes on to the classes.
    s->Command(kScriptMsg_sitdown, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_SitDownState));
    Hm().m_WalkToAndToggleLightSwitch.m_pfnCode = errand;
}

}  // namespace
