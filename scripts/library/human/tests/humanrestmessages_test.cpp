// The messages of a person at rest and at the lights: head hits seated and asleep (the
// anaesthetic one spared), damage while getting up or waking, the footsteps a sitter lets pass,
// the stronger perception kept while getting up, and the light states' switch reports and toggles.
#include "game/actors/tk3actordamage.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

// Each test puts a fresh guard into one state, sends it a message through Command, and reads the
// outcome from the trace rows, the human flags, the current state and the count of messages that
// went on to the class below.
class HumanRestMessages : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        // The lambda reads m_fNow at every call, so a test moves the scripts' clock just by
        // assigning the field.
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
    }
    _STATECONTROLLER* Current(ZScriptC* s) const { return Root(s)->m_pCurrent; }
    // The dead state is looked up through HmPlace for this character instead of being named
    // directly. The tests run SchedUpdate between the hit and this question.
    bool Dead(ZScriptC* s) const { return Current(s) == HmPlace(Root(s), kBfPlaceDead); }
    // A guard put straight into `state` (its handler takes the messages that follow).
    ZScriptC* In(EHumanState state, const char* name = "Rest")
    {
        ZScriptC* s = NewDrivenGuard(name);
        Root(s)->m_pCurrent = St(state);
        // Cleared only after the guard is made, so that nothing its creation traced or sent counts
        // towards the test. Because the counters restart here, every count a test reads belongs to
        // the guard made last.
        m_pWorld->m_Trace.clear();
        KvLib::g_TestGuard.m_iClassMessages = 0;
        KvLib::g_TestGuard.m_iCalls = 0;
        return s;
    }
    // The engine's damage record, as the actor sends it (the script sees amount, zone and kind);
    // given back as the handlers left it.
    static SActorDamage Hit(ZScriptC* s, uint32_t zone, int32_t amount, int32_t type)
    {
        SActorDamage hit{};
        hit.m_iDamage = amount;
        hit.m_iBone = static_cast<int32_t>(zone);
        hit.m_iKind = type;
        // The handler gets the address of the local record and may write to it. The copy returned
        // therefore shows the damage as the handler changed it, which is how a test sees 5 become
        // 1000.
        s->Command(kScriptMsg_actordamage, &hit);
        return hit;
    }
    static int ClassMessages(unsigned short id)
    {
        // Only the first m_iClassMessages entries are looked at. Resetting that number is enough
        // to forget older ids, even though they stay in the array.
        int n = 0;
        for (int i = 0; i < KvLib::g_TestGuard.m_iClassMessages; ++i)
            n += KvLib::g_TestGuard.m_anClassMessages[i] == id;
        return n;
    }
    static void Perceive(ZScriptC* s, uint32_t kind, uint32_t level)
    {
        PerceptionRecord r{};
        r.m_lKind = kind;
        r.m_lLevel = level;
        s->Command(kScriptMsg_perception, &r);
    }
    static void SwitchReport(ZScriptC* s, uint8_t on)
    {
        SHmLightMsg m{7, on};
        s->Command(kScriptMsg_lightswitchchanged, &m);
    }
    float m_fNow = 100.0f;
};

TEST_F(HumanRestMessages, AHeadHitKillsASitterOrASleeperUnlessItIsTheAnaesthetic)
{
    const int32_t anaesthetic = Bf().m_Statics.m_iDamageAnesthetic;
    // Despite its name this is the explosive kind. It stands for a kind that a head hit does not
    // spare.
    const int32_t gun = Bf().m_Statics.m_iDamageExplosive;
    struct SCase {
        uint32_t m_lZone;
        int32_t m_iAmount;
        int32_t m_iType;
        int m_iTaken;
    };
    // Damage becomes 1000 only when the zone is 1, the amount is above zero and the kind is not
    // the anaesthetic. Each of the other three rows breaks one of these conditions and keeps its
    // amount: 5, 5 and 0.
    const SCase cases[] = {{1, 5, gun, 1000}, {1, 5, anaesthetic, 5}, {2, 5, gun, 5}, {1, 0, gun, 0}};
    for (EHumanState state : {kHm_SittingIdleState, kHm_SleepingState}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(state) + " zone " + std::to_string(c.m_lZone) + " amount " +
                         std::to_string(c.m_iAmount) + " type " + std::to_string(c.m_iType));
            ZScriptC* s = In(state);
            // The script acts on what this native answers, not on the amount. With 10 the test
            // looks at the damage passed on; with -1 further down, the same guard must end up dead
            // in every row, even the one whose amount is 0.
            m_pWorld->Float("Ztk3Actor__Takedamage", 10.0f);
            EXPECT_EQ(Hit(s, c.m_lZone, c.m_iAmount, c.m_iType).m_iDamage, c.m_iTaken);  // the record says so too
            EXPECT_EQ(Rows({"Ztk3Actor__Takedamage"}),
                      (std::vector<std::string>{"Ztk3Actor__Takedamage(" + G(s) + ", " + std::to_string(c.m_iTaken) +
                                                ") -> 10"}));
            EXPECT_TRUE(Flags(s) & kHmGetUpFast);
            EXPECT_EQ(ClassMessages(kScriptMsg_actordamage), 0);  // taken here, not passed on
            m_pWorld->Float("Ztk3Actor__Takedamage", -1.0f);
            Hit(s, c.m_lZone, c.m_iAmount, c.m_iType);
            s->SchedUpdate();
            EXPECT_TRUE(Dead(s));
        }
    }
}

TEST_F(HumanRestMessages, GettingUpOrWakingAnyDamageKillsAndCloseCombatIsCounted)
{
    const SBasefuncStatics& k = Bf().m_Statics;
    struct SCase {
        int32_t m_iType;
        size_t m_nKills;
    };
    // The second number is how many close-combat kills the trace must show. The last two kinds
    // kill as well but are not counted.
    const SCase cases[] = {{k.m_iDamageCloseCombat, 1}, {k.m_iDamageCutThroat, 1}, {k.m_iDamageStrangulate, 1},
                           {k.m_iDamageStrangleInElevator, 1}, {k.m_iDamageUnarmed, 1},
                           {k.m_iDamageAnesthetic, 0}, {k.m_iDamageExplosive, 0}};
    for (EHumanState state : {kHm_StandUpState, kHm_WakeUpState}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(state) + " type " + std::to_string(c.m_iType));
            ZScriptC* s = In(state);
            // Zone 2 and an amount of 0 show that in these two states neither a head hit nor any
            // real damage is needed to kill.
            Hit(s, 2, 0, c.m_iType);
            s->SchedUpdate();
            EXPECT_TRUE(Dead(s));
            EXPECT_EQ(Rows({"Silevelcontrol__Incclosecombatkill"}).size(), c.m_nKills);
        }
    }
}

TEST_F(HumanRestMessages, ASitterLetsEightFootstepsPassWithinFifteenSecondsAndHearsTheNinth)
{
    ZScriptC* s = In(kHm_SittingIdleState);
    // The cast holds only while the guard is in the sitting state, whose variables these are. The
    // count and the time are set by hand so the window starts from known values.
    auto* idle = reinterpret_cast<SHmSittingIdleVars*>(Root(s)->m_pStateVars);
    idle->m_cDisturbCount = 0;
    idle->m_fDisturbTime = 0.0f;
    for (int i = 1; i <= 8; ++i) {
        // The clock runs from 101 to 108, so all eight footsteps fall within one window and are
        // swallowed. The ninth comes at 108 too and is the first to reach the class.
        m_fNow = 100.0f + static_cast<float>(i);  // the eighth 8 s after the first
        Perceive(s, HeardFootsteps, 1);
    }
    EXPECT_EQ(idle->m_cDisturbCount, 8);
    EXPECT_EQ(ClassMessages(kScriptMsg_perception), 0);
    Perceive(s, HeardFootsteps, 1);
    EXPECT_EQ(ClassMessages(kScriptMsg_perception), 1);
    // Another kind is never let pass.
    Perceive(s, SeenTesker, 1);
    EXPECT_EQ(ClassMessages(kScriptMsg_perception), 2);

    // More than 15 s after the first, the count starts over.
    ZScriptC* t = In(kHm_SittingIdleState, "Later");
    auto* later = reinterpret_cast<SHmSittingIdleVars*>(Root(t)->m_pStateVars);
    later->m_cDisturbCount = 5;
    later->m_fDisturbTime = 100.0f;
    // 115.5 - 100 is 15.5, just over the fifteen seconds. This footstep opens a new window, so the
    // count goes from 5 to 1 instead of 6, and the window's time becomes 115.5.
    m_fNow = 115.5f;
    Perceive(t, HeardFootsteps, 1);
    EXPECT_EQ(later->m_cDisturbCount, 1);
    EXPECT_EQ(later->m_fDisturbTime, 115.5f);
    EXPECT_EQ(ClassMessages(kScriptMsg_perception), 0);
}

TEST_F(HumanRestMessages, GettingUpKeepsOnlyAStrongerPerceptionAndDropsTheRest)
{
    ZScriptC* s = In(kHm_StandUpState);
    PcVars(Root(s))->m_StoredPerception = {};
    // Level 2 is the mark to beat. An equal level leaves the stored kind at 0, while level 3
    // replaces both kind and level.
    PcVars(Root(s))->m_StoredPerception.m_lLevel = 2;
    Perceive(s, HeardFootsteps, 2);
    EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lKind, 0u);
    Perceive(s, SeenTesker, 3);
    EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lKind, static_cast<uint32_t>(SeenTesker));
    EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lLevel, 3u);
    s->Command(kScriptMsg_goneutral, nullptr);
    s->Command(kScriptMsg_enterzombiestate, nullptr);
    s->Command(kScriptMsg_lnkanimend, nullptr);
    // Counts cannot be negative, so a sum of 0 proves that none of the three was passed on. The
    // animation's end, by contrast, must still reach the class.
    EXPECT_EQ(ClassMessages(kScriptMsg_perception) + ClassMessages(kScriptMsg_goneutral) +
                  ClassMessages(kScriptMsg_enterzombiestate),
              0);
    EXPECT_EQ(ClassMessages(kScriptMsg_lnkanimend), 1);
}

TEST_F(HumanRestMessages, TheLightStatesEndOnceTheSwitchShowsWhatTheyWanted)
{
    struct SCase {
        EHumanState m_eState;
        uint32_t m_lFlags;  // ignoresLightSwitches, wantsLightOn
        uint8_t m_nReported;
        bool m_bIdle;
    };
    const uint32_t own = kHmIgnoresLightSwitches, on = kHmWantsLightOn;
    // The toggling states and the changed-switch state go idle when the report equals the wish.
    // The broken-light state goes idle on a report of 1 though no wish is set. In the two states
    // tried with the ignore flag, it keeps the person from going idle.
    const SCase cases[] = {
        {kHm_ToggleLightSwitchState, on, 1, true},           {kHm_ToggleLightSwitchState, 0, 1, false},
        {kHm_ToggleLightSwitchState, on | own, 1, false},    {kHm_ReactToBrokenLightState, 0, 1, true},
        {kHm_ReactToBrokenLightState, 0, 0, false},          {kHm_ReactToBrokenLightState, own, 1, false},
        {kHm_ToggleLightOnEnterRoomState, 0, 0, true},       {kHm_ToggleLightOnEnterRoomState, on, 0, false},
        {kHm_ReactToLightSwitchChangedState, on, 1, true},   {kHm_ReactToLightSwitchChangedState, on, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_eState) + " flags " + std::to_string(c.m_lFlags) + " on " +
                     std::to_string(c.m_nReported));
        ZScriptC* s = In(c.m_eState);
        // The switch-on bit is cleared along with the other two, so if it is set afterwards, the
        // report set it.
        Flags(s) = (Flags(s) & ~(own | on | kHmLightSwitchOn)) | c.m_lFlags;
        SwitchReport(s, c.m_nReported);
        // Going idle shows as exactly one PcEnterIdle call; otherwise no slot at all may have been
        // called.
        EXPECT_EQ(GuardSlots(), c.m_bIdle ? std::vector<uint32_t>{PcEnterIdle::kIndex} : std::vector<uint32_t>{});
        EXPECT_EQ(ClassMessages(kScriptMsg_lightswitchchanged), 0);
        if (c.m_eState == kHm_ReactToLightSwitchChangedState)
            EXPECT_EQ((Flags(s) & kHmLightSwitchOn) != 0, c.m_nReported != 0);
    }
    // Toggling, a second toggle is dropped; entering a room, the request sets the wish for light.
    ZScriptC* s = In(kHm_ToggleLightSwitchState, "Toggler");
    SHmLightMsg toggle{9, 0};
    s->Command(kScriptMsg_togglelightswitch, &toggle);
    s->Command(kScriptMsg_togglelightswitchonenterroom, &toggle);
    EXPECT_EQ(Current(s), St(kHm_ToggleLightSwitchState));
    EXPECT_EQ(KvLib::g_TestGuard.m_iClassMessages, 0);
    ZScriptC* r = In(kHm_ToggleLightOnEnterRoomState, "Entering");
    // Cleared first, so that the wish found below can only come from the message.
    Flags(r) &= ~kHmWantsLightOn;
    r->Command(kScriptMsg_togglelightswitchonenterroom, &toggle);
    EXPECT_TRUE(Flags(r) & kHmWantsLightOn);
    EXPECT_EQ(KvLib::g_TestGuard.m_iClassMessages, 0);
}

}  // namespace
