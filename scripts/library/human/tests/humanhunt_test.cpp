// The hunt after contact: the way from the attack through the hunt and the search on foot to the
// chase of a player behind a door; the trail's end by the track time and the distance; the
// chase's share of forced doors; the hunt's perception handling; a save in the middle of a hunt.
#include "scripts/library/human/tests/humanhunttestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::FightBench;
using kvntest::g_FightSteps;
using kvntest::g_lFightRunStarts;

class HumanHunt : public FightBench {
protected:
    // The trace rows the hunt's golden traces compare.
    std::vector<std::string> HuntRows() const
    {
        return Rows({"Aim", "Shoot", "Turn", "Draw", "Retreat", "RandomStep", "Covers", "WaitMove", "Rush", "Radio",
                     "Run", "RunFollow", "Walk", "SideStep", "Fightcontroller__Huntingtarget",
                     "Ztk3Actor__Setvisibletypes",
                     "Silevelcontrol__Forcecloselastteskerdoor", "send SendCommand", "Zactor__Setstopdistance"});
    }
};

TEST_F(HumanHunt, AnAttackOnALostTargetHuntsSearchesAndChasesThePlayerBehindADoor)
{
    ZScriptC* s = Fighter("Hunter");
    const std::string g = G(s);
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 3);
    PcVars(Root(s))->m_StoredPerception.m_lSuit = 3;
    // The player hides behind door 880, whose corner on his side is at 600 40 100.
    m_pWorld->Function("Ztk3Actor__Isteskerhidingbehindnextdoor", [](ScriptCall* c) {
        *reinterpret_cast<uint32_t*>(c->m_aWords[1]) = 880;
        float* at = reinterpret_cast<float*>(c->m_aWords[2]);
        at[0] = 600.0f;
        at[1] = 40.0f;
        at[2] = 100.0f;
        c->m_lWordResult = 1;
    });
    m_pWorld->Vec3("Zgeom__Getposition", 900.0f, 0.0f, 0.0f);
    g_FightSteps = {1, 0};
    m_pWorld->Float("Engine__Random", 0.5f);
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_AttackTargetState));
    ASSERT_TRUE(StepUntil(s, kHm_SearchForTargetState));
    // The player stood still at 500 for over a second: the hunter searches on foot.
    EXPECT_GT(m_fNow, 101.0f);
    ASSERT_TRUE(StepUntil(s, kHm_ChaseAndFireState, 10));
    EXPECT_EQ(HmHuntVars(Root(s))->m_rHidingDoor, 880u);
    Step({s}, 4);
    const std::string force = "send SendCommand 2091 to 880 #00000000";
    // Attack: turned to the target, not visible: the hunt (player 4100 on channel 2) runs to the
    // last sighting. The player stays put: no new trail runs. The search raises the weapon, walks
    // to the sighting and, called back, aims once more and finds the player behind the door. The
    // chase: the stand point 3 x (door - player) beyond the door (900 0 400), the aim, the step
    // back, then side steps to the right of the player-door line until one is refused, and the
    // door forced shut (a draw of 0.5).
    const std::vector<std::string> want = {
        "Ztk3Actor__Setvisibletypes(" + g + ", 8) -> 0",
        "Turn 1",
        "Fightcontroller__Huntingtarget(" + g + ", 2, 4100)",
        "Ztk3Actor__Setvisibletypes(" + g + ", 12) -> 0",
        "Run 500 0 0",
        "Aim 0 4100",
        "Walk 500 0 0 +",
        "Aim 0 4100",
        "Zactor__Setstopdistance(" + g + ", -100)",
        "Walk 900 0 400 +",
        "Aim 0 4100",
        "Turn 1",
        "Aim 0 4100",
        "Retreat",
        "Turn 1",
        "SideStep 1",
        "Turn 1",
        "SideStep 1",
        force,
        "Turn 1",
        "SideStep 1",
        force,
    };
    EXPECT_EQ(HuntRows(), want);
}

// With its track time already over when it arrives, the hunter follows on while the player stays
// within 1000 in the hunted dress; at exactly 1000 the trail ends: it waits for its move, faces
// the target, reports by radio, searches the covers and stands down.
TEST_F(HumanHunt, PastTheTrackTimeTheTrailEndsAtExactlyAThousand)
{
    for (float distance : {999.0f, 1000.0f}) {
        SCOPED_TRACE(distance);
        ZScriptC* s = Fighter(distance < 1000.0f ? "Follower" : "Ender");
        PcVars(Root(s))->m_StoredPerception.m_fTime = m_fNow - 10.0f;  // 5 s of tracking long over
        m_pWorld->Float("Zgeom__Getdistancetoobject", distance);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_HuntTargetState));
        Step({s}, 20);
        const bool ends = distance >= 1000.0f;
        EXPECT_EQ(Root(s)->m_pCurrent, St(ends ? kHm_StandDownState : kHm_HuntTargetState));
        const std::vector<std::string> end = {"Run 500 0 0", "WaitMove", "Turn 1", "Radio 2335", "Covers"};
        const std::vector<std::string> on = {"Run 500 0 0"};
        EXPECT_EQ(Rows({"Run", "WaitMove", "Turn", "Retreat", "Radio", "Covers"}), ends ? end : on);
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
    }
}

// A player who keeps moving more than 50 between checks keeps the hunter on his trail; once he
// stands still within 600 for over a second it searches on foot. Close (under 400) and well off
// the facing (over 80 degrees) once a run has ended, the trail ends at once.
TEST_F(HumanHunt, AMovingPlayerIsTrackedAStillOneSearchedACloseOneOffTheFacingEndsTheTrail)
{
    ZScriptC* s = Fighter("Tracker");
    m_pWorld->Function("Silevelcontrol__Getreachableteskerpfpos", [this](ScriptCall* c) {
        float* out = reinterpret_cast<float*>(c->m_aWords[0]);
        out[0] = m_afReachable[0];
        out[1] = 0.0f;
        out[2] = 0.0f;
        m_afReachable[0] += 60.0f;
    });
    ChangeTo(s, St(kHm_HuntTargetState));
    Step({s}, 40);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_HuntTargetState));
    EXPECT_GE(Rows({"Run"}).size(), 15u);
    m_pWorld->Function("Silevelcontrol__Getreachableteskerpfpos", [](ScriptCall* c) {
        float* out = reinterpret_cast<float*>(c->m_aWords[0]);
        out[0] = 500.0f;
        out[1] = out[2] = 0.0f;
    });
    // The checks come every 0.1 s: the search starts at the first one past a second after the
    // last move was seen.
    float lastMove = HmHuntVars(Root(s))->m_fLastTrackTime;
    for (int n = 0; n < 30 && Root(s)->m_pCurrent == St(kHm_HuntTargetState); ++n) {
        lastMove = HmHuntVars(Root(s))->m_fLastTrackTime;
        Step({s});
    }
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_SearchForTargetState));
    EXPECT_GT(m_fNow - lastMove, 1.0f);
    EXPECT_LT(m_fNow - lastMove, 1.15f);

    struct SCase {
        uint32_t m_lPath;
        float m_fDistance, m_fAngle;
        EHumanState m_eTo;
    };
    for (const SCase& c : {SCase{2, 399.0f, -81.0f, kHm_StandDownState}, SCase{2, 400.0f, 81.0f, kHm_SearchForTargetState},
                           SCase{2, 399.0f, 80.0f, kHm_SearchForTargetState},
                           SCase{0, 399.0f, 81.0f, kHm_SearchForTargetState}}) {
        SCOPED_TRACE(testing::Message() << c.m_lPath << " " << c.m_fDistance << " " << c.m_fAngle);
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        m_pWorld->Float("Zgeom__Getdistancetoobject", c.m_fDistance);
        m_pWorld->Float("Zgeom__Getangletoobject", c.m_fAngle);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_HuntTargetState));
        PcVars(Root(s))->m_lPathStatus = c.m_lPath;  // the replaced runs leave it as set
        EXPECT_TRUE(StepUntil(s, c.m_eTo, 30));
        // The trail's end comes without a search on foot (whose walks would show).
        EXPECT_EQ(Rows({"Walk"}).empty(), c.m_eTo == kHm_StandDownState);
    }
}

float HuntRefusedAnim(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnimIfArgs, 0);
    kvntest::BehaveNoteLine("Anim " + std::to_string(self->m_Locals.m_nAnim));
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

// A character that is no professional flees instead of hunting; the step back with every move
// refused still faces the target twice, steps aside at random and switches the full-body
// shooting off at the end; the radio report goes out only with a channel.
TEST_F(HumanHunt, AnAmateurFleesTheStepBackEndsCleanAndNoChannelReportsNothing)
{
    ZScriptC* s = Fighter("Amateur");
    PcVars(Root(s))->m_lPerceptionFlags &= ~kPcArmed;
    ChangeTo(s, St(kHm_HuntTargetState));
    s->SchedUpdate();
    EXPECT_EQ(HmPlace(Root(s), kHmPlaceFleeFromThreat), St(kHm_FleeFromThreatState));
    EXPECT_TRUE(InState(s, kHm_FleeFromThreatState));

    ZScriptC* r = Fighter("Retreater");
    const std::string g = G(r);
    for (auto it = m_aSaved.begin(); it != m_aSaved.end(); ++it) {
        if (it->first == &Hm().m_RetreatFromTarget)
            *it->first = it->second;  // the real step back
    }
    Replace(&Hm().m_PlayAnimationIfAllowed, &HuntRefusedAnim);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(r, &Hm().m_RetreatFromTarget, KvNoLocals{}));
    EXPECT_EQ(Rows({"Zactor__Setshootintogroundinfullbody", "Turn", "Anim", "RandomStep"}),
              (std::vector<std::string>{"Zactor__Setshootintogroundinfullbody(" + g + ", 1)", "Turn 1",
                                        "Anim " + Id("/Movement/Walk/Backwards"), "Anim " + Id("/AI/JumpBack"),
                                        "RandomStep", "Turn 1", "Zactor__Setshootintogroundinfullbody(" + g + ", 0)"}));
    for (int16_t channel : {int16_t{-1}, int16_t{4}}) {
        SCOPED_TRACE(channel);
        HVars(r)->m_nRadioChannel = channel;
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(r, &Hm().m_ReportPerceptionOverRadio, SHmReportLocals{}));
        EXPECT_EQ(Rows({"Radio"}).size(), channel == -1 ? 0u : 1u);
    }
}

// Each refused step in the chase draws once: over 1,000 seeded draws seven in ten force the
// door shut and the rest rush the player.
TEST_F(HumanHunt, TheChaseForcesTheDoorSevenTimesInTen)
{
    ZScriptC* s = Fighter("Chaser");
    m_pWorld->Lcg("Engine__Random", 158);
    m_pWorld->Word("Ztk3Actor__Isteskerhidingbehindnextdoor", 0);
    HmHuntVars(Root(s))->m_rHidingDoor = 880;
    ChangeTo(s, St(kHm_ChaseAndFireState));
    m_pWorld->m_bTrace = false;
    Step({s}, 3);
    m_pWorld->m_Trace.clear();
    m_pWorld->m_bTrace = true;
    // The chase's own lines only: each pass is one step, then the door or the rush.
    int forced = 0, rushed = 0;
    while (forced + rushed < 1000) {
        m_pWorld->m_Trace.clear();
        s->SchedUpdate();
        forced += static_cast<int>(Rows({"send SendCommand 2091"}).size());
        rushed += static_cast<int>(Rows({"Rush"}).size());
    }
    EXPECT_EQ(forced + rushed, 1000);
    EXPECT_NEAR(forced / 1000.0, 0.70, 0.03) << forced;
}

// The hunt's perception handling, with the attack state standing still: the target seen in
// another dress ends the trail, the suspect or a human shield seen stops and returns to the attack
// (a shot at once when aiming with no hostage held), a body near the target sends the character
// searching, and after the trail a shot heard from someone else is asked about: by radio beyond
// 1000, close at 1000 and below.
TEST_F(HumanHunt, TheHuntsPerceptionsEndTheTrailShootSearchOrAsk)
{
    ZScriptC* s = Fighter("Perceiver");
    const std::string g = G(s);
    Replace(&Hm().m_aStates[kHm_AttackTargetState].m_Run, &Alllevels_Basefunc_SuspendingRun);
    constexpr uint32_t kDress = 1u, kTracking = 2u, kStop = 4u;
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lKind;
        uint32_t m_rSource;
        float m_fDistance;   // the record's
        float m_fAfter;      // the record's time after lastTrackTime
        uint32_t m_lFlags;   // huntFlags before
        bool m_bAiming;
        uint32_t m_rShield;
        float m_fBodyToTarget;
        uint32_t m_rAnswer;  // the fight controller's
        EHumanState m_eTo;
        std::vector<std::string> m_Rows;
        uint32_t m_lFlagsAfter;
    };
    const std::string stop = "Zactor__Stopmovementatdistance(" + g + ", 70)";
    const std::string fire = "Ztk3Actor__Fireweapon(" + g + ", 1, 999, 1)";
    const SCase cases[] = {
        {"seen in another dress", 2, kPlayer, 0, 0, kTracking, false, 0, 0, 0, kHm_StandDownState, {stop},
         kTracking | kStop},
        {"seen in the hunted dress", 2, kPlayer, 0, 0, kTracking | kDress, false, 0, 0, 0, kHm_HuntTargetState, {},
         kTracking | kDress},
        {"suspect seen, aiming", 1, kPlayer, 0, 0, kTracking | kDress, true, 0, 0, 0, kHm_AttackTargetState,
         {stop, fire}, 0},
        {"suspect seen, hostage held", 1, kPlayer, 0, 0, kTracking | kDress, true, 31, 0, 0, kHm_AttackTargetState,
         {stop}, 0},
        {"shield seen, weapon down", 3, kPlayer, 0, 0, kTracking | kDress, false, 0, 0, 0, kHm_AttackTargetState,
         {stop}, 0},
        {"body near the target", 11, 620, 0, 1.5f, kTracking | kDress, false, 0, 499.0f, 0,
         kHm_SearchForTargetState, {}, 0},
        {"body at 500", 11, 620, 0, 1.5f, kTracking | kDress, false, 0, 500.0f, 0, kHm_HuntTargetState, {},
         kTracking | kDress},
        {"body seen a second after", 11, 620, 0, 1.0f, kTracking | kDress, false, 0, 10.0f, 0, kHm_HuntTargetState,
         {}, kTracking | kDress},
        {"shot heard far, at the player", 19, 620, 1000.5f, 0, kDress, false, 0, 0, kPlayer, kHm_AttackTargetState,
         {"Fightcontroller__Querytarget(620, 2) -> 4100"}, 0},
        {"silenced shot at 1000", 25, 620, 1000.0f, 0, kDress, false, 0, 0, kPlayer, kHm_AttackTargetState,
         {"Fightcontroller__Querytargetclose(620) -> 4100"}, 0},
        {"shot at someone else", 19, 620, 10.0f, 0, kDress, false, 0, 0, 77, kHm_HuntTargetState,
         {"Fightcontroller__Querytargetclose(620) -> 77"}, kDress},
        {"shot heard while tracking", 19, 620, 10.0f, 0, kTracking | kDress, false, 0, 0, kPlayer,
         kHm_HuntTargetState, {}, kTracking | kDress},
        {"the player's own shot", 19, kPlayer, 10.0f, 0, kDress, false, 0, 0, kPlayer, kHm_HuntTargetState, {},
         kDress},
    };
    m_pWorld->Float("Zgeom__Getdistancetoobject", 700.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        ChangeTo(s, St(kHm_HuntTargetState));
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_HuntTargetState));
        SHmHuntVars* h = HmHuntVars(Root(s));
        h->m_lHuntFlags = c.m_lFlags;
        h->m_fLastTrackTime = 200.0f;
        if (c.m_bAiming)
            Flags(s) |= kHmIsAiming;
        else
            Flags(s) &= ~kHmIsAiming;
        m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", c.m_rShield);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", c.m_fBodyToTarget);
        m_pWorld->Word("Fightcontroller__Querytarget", c.m_rAnswer);
        m_pWorld->Word("Fightcontroller__Querytargetclose", c.m_rAnswer);
        PerceptionRecord r{};
        r.m_lKind = c.m_lKind;
        r.m_rSource = c.m_rSource;
        r.m_fDistance = c.m_fDistance;
        r.m_fTime = 200.0f + c.m_fAfter;
        m_pWorld->m_Trace.clear();
        s->Command(kScriptMsg_perception, &r);
        EXPECT_EQ(Rows({"Zactor__Stopmovementatdistance", "Ztk3Actor__Fireweapon", "Fightcontroller__Querytarget",
                        "Fightcontroller__Querytargetclose"}),
                  c.m_Rows);
        if (c.m_eTo == kHm_HuntTargetState || c.m_eTo == kHm_StandDownState)
            EXPECT_EQ(h->m_lHuntFlags, c.m_lFlagsAfter);
        // The trail ended by the handler ends at the loop's next turn: the character stands down.
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eTo));
        if (c.m_rAnswer == kPlayer && c.m_eTo == kHm_AttackTargetState && c.m_lKind >= 19) {
            EXPECT_EQ(PcVars(Root(s))->m_rFightTarget, kPlayer);
            EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lKind, 1u);
            EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lLevel, 4u);
        }
    }
}

// Saved in the middle of its trail (the player moving every frame), the hunter restores, saves
// again byte for byte and goes on for 300 frames as it would have without the save.
TEST_F(HumanHunt, ASaveMidHuntRestoresAndGoesOnAsBefore)
{
    ZScriptC* s = Fighter("SavedHunter");
    m_pWorld->Float("Zgeom__Getdistancetoobject", 700.0f);
    m_pWorld->Function("Silevelcontrol__Getreachableteskerpfpos", [this](ScriptCall* c) {
        float* out = reinterpret_cast<float*>(c->m_aWords[0]);
        out[0] = 500.0f + 100.0f * static_cast<float>(static_cast<int>(m_fNow * 10.0f + 0.5f) % 3);
        out[1] = 0.0f;
        out[2] = 0.0f;
    });
    ChangeTo(s, St(kHm_HuntTargetState));
    Step({s}, 15);
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_HuntTargetState));
    const float at = m_fNow;
    const std::string saved = Save(s);
    const std::vector<std::string> unsaved = Run(s, 300);
    EXPECT_GT(Rows({"Run"}).size(), 20u);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_HuntTargetState));
    ASSERT_TRUE(Load(s, saved));
    EXPECT_TRUE(Save(s) == saved) << "the restored hunter saves as it was saved";
    m_fNow = at;
    EXPECT_EQ(Run(s, 300), unsaved);
}

}  // namespace
