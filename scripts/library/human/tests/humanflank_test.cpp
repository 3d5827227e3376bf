// The fight around a hostage and in hiding places: flankers shared out left and right and the
// step a shot asks for, the elevator stand-off's one alerting character, the hold of fire at a
// player with a human shield, the kill in a closet, standing by far away and standing down,
// making an actor known and the seated character's stand-up time, and a save mid-flank.
#include "scripts/library/human/tests/humanhunttestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::FightBench;
using kvntest::g_FightSteps;

class HumanFlank : public FightBench {
protected:
    void SetUp() override
    {
        FightBench::SetUp();
        // The attack the fight comes back to stands still.
        Replace(&Hm().m_aStates[kHm_AttackTargetState].m_Run, &Alllevels_Basefunc_SuspendingRun);
    }
    void Fire(ZScriptC* s, uint8_t side, uint32_t shooter)
    {
        kvntest::SFightFire fire{side, shooter, 0, {}};
        s->Command(kScriptMsg_tk3underfire, &fire);
    }
    PerceptionRecord m_Sent{};
    uint32_t m_rGoneFromCar = 0;
    // A character whose class is named as the guards' (on the base-function class), as a hostage.
    uint32_t GuardHostage()
    {
        static _SCRIPTCREATOR s_Guard;
        s_Guard = Bf().m_Class;
        s_Guard.m_pName = "Alllevels_Guard";
        s_Guard.m_pBase = &Bf().m_Class;
        s_Guard.m_pfnProcessMessage = nullptr;
        kvntest::STestGeom* geom = Object(m_pRoot, "GuardHostage");
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_bAttached = true;
        script->m_pClass = &s_Guard;
        script->m_pInfo = ZScriptC::CreateScript(&s_Guard, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        return static_cast<uint32_t>(geom->GetRef());
    }
};

TEST_F(HumanFlank, ThreeFlankersGoLeftRightLeftAndAShotAsksForTheRightStep)
{
    m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", 31);
    g_FightSteps = {1};
    ZScriptC* a = Fighter("FlankerA");
    ZScriptC* b = Fighter("FlankerB");
    ZScriptC* c = Fighter("FlankerC");
    const SHumanStatics& st = HumanInUse()->m_Statics;
    std::vector<int32_t> sides;
    for (ZScriptC* s : {a, b, c}) {
        ChangeTo(s, St(kHm_FlankTargetState));
        sides.push_back(HmFlankVars(Root(s))->m_iFlankSide);
    }
    EXPECT_EQ(sides, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(st.savedLeftFlankerCount, 2);
    EXPECT_EQ(st.savedRightFlankerCount, 1);
    // The left flanker steps left; the player's shot from its right asks for a right step once.
    const std::string g = G(a);
    m_pWorld->m_Trace.clear();
    Step({a}, 1);
    Fire(a, 1, kPlayer);
    Fire(a, 0, 4242);  // someone else's shot asks for nothing
    Step({a}, 2);
    const std::vector<std::string> pass = {"SideStep 0", "Turn 1", "Aim 0 4100"};
    std::vector<std::string> want = pass;
    want.insert(want.end(), {"Zactor__Stopmovementatdistance(" + g + ", 70)", "SideStep 1", "Turn 1", "Aim 0 4100"});
    want.insert(want.end(), pass.begin(), pass.end());
    EXPECT_EQ(Rows({"SideStep", "Turn", "Aim", "Zactor__Stopmovementatdistance"}), want);
    // A refused step: to the flanking position of its side, then facing and aiming again.
    g_FightSteps = {0};
    m_pWorld->Function("Ztk3Actor__Getflankingpos", [](ScriptCall* call) {
        float* at = reinterpret_cast<float*>(call->m_aWords[3]);
        at[0] = 300.0f;
        at[1] = 0.0f;
        at[2] = 50.0f;
        call->m_lWordResult = 1;
    });
    m_pWorld->m_Trace.clear();
    Step({a}, 1);
    EXPECT_EQ(Rows({"SideStep", "Aim", "RunFollow", "Turn", "Ztk3Actor__Getflankingpos"}),
              (std::vector<std::string>{"SideStep 0", "Ztk3Actor__Getflankingpos(" + g + ", 4100, 0, (300 0 50)) -> 1",
                                        "Aim 0 0", "RunFollow 300 0 50", "Turn 1", "Turn 1", "Aim 0 4100"}));
    // No flanking position: the human-shield attack. The hostage let go: a volley and the attack.
    m_pWorld->Word("Ztk3Actor__Getflankingpos", 0);
    Step({b}, 3);
    EXPECT_EQ(Root(b)->m_pCurrent, St(kHm_AttackHumanShieldState));
    EXPECT_EQ(st.savedRightFlankerCount, 0);
    m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", 0);
    m_pWorld->m_Trace.clear();
    Step({c}, 3);
    EXPECT_EQ(Rows({"Shoot"}), std::vector<std::string>{"Shoot 3"});
    EXPECT_EQ(Root(c)->m_pCurrent, St(kHm_AttackTargetState));
    EXPECT_EQ(st.savedLeftFlankerCount, 1);
}

TEST_F(HumanFlank, OneCharacterInTheElevatorAlertsTheOthersAndKneelsWithRiflesAndGuns)
{
    m_pWorld->Word("Ztk3Actor__Isinelevator", 900);
    m_pWorld->Word("Ztk3Actor__Getelevatorhatchgeom", 950);
    m_pWorld->Function("Ztk3Actor__Broadcasttoothersinelevator", [this](ScriptCall* c) {
        if (c->m_aWords[2] == kScriptMsg_perception && c->m_apPayloads[2])
            std::memcpy(&m_Sent, c->m_apPayloads[2], sizeof m_Sent);
    });
    ZScriptC* gun = Fighter("GunInCar");
    ZScriptC* other = Fighter("OtherInCar");
    HVars(gun)->m_iWeaponType = 2;
    HVars(other)->m_iWeaponType = 5;
    HVars(gun)->m_fAimDelayBase = HVars(other)->m_fAimDelayBase = 1.5f;
    const SHumanStatics& st = HumanInUse()->m_Statics;
    m_pWorld->m_Trace.clear();
    ChangeTo(gun, St(kHm_ReactInElevatorState));
    ChangeTo(other, St(kHm_ReactInElevatorState));
    Step({gun, other}, 4);
    const std::string broadcast = "Ztk3Actor__Broadcasttoothersinelevator(" + G(gun) + ", 900";
    const std::vector<std::string> sent = Rows({"Ztk3Actor__Broadcasttoothersinelevator"});
    ASSERT_FALSE(sent.empty());
    for (const std::string& l : sent)
        EXPECT_EQ(l.rfind(broadcast, 0), 0u) << l;
    // The alert is the sender's stored perception with detail 24.
    EXPECT_EQ(m_Sent.m_lKind, 1u);
    EXPECT_EQ(m_Sent.m_rSource, kPlayer);
    EXPECT_FLOAT_EQ(m_Sent.m_afPosition[0], 500.0f);
    EXPECT_EQ(m_Sent.m_lReason, 24u);
    EXPECT_EQ(st.savedElevatorAlertSender, Root(gun)->m_rGeom);
    EXPECT_FLOAT_EQ(HVars(gun)->m_fAimDelayBase, 0.0f);
    EXPECT_FLOAT_EQ(HVars(other)->m_fAimDelayBase, 1.5f);
    // Both aim at the hatch.
    EXPECT_FALSE(Rows({"Aim 0 950"}).empty());
    // The car's own alert changes nothing; a sighting of the suspect brings the attack back.
    PerceptionRecord alert{};
    alert.m_lKind = 1;
    alert.m_lReason = 24;
    other->Command(kScriptMsg_perception, &alert);
    other->SchedUpdate();
    EXPECT_EQ(Root(other)->m_pCurrent, St(kHm_ReactInElevatorState));
    alert.m_lKind = 2;
    alert.m_rSource = kPlayer;
    alert.m_lSuit = 6;
    other->Command(kScriptMsg_perception, &alert);
    other->SchedUpdate();
    EXPECT_EQ(Root(other)->m_pCurrent, St(kHm_ReactInElevatorState));
    EXPECT_EQ(PcVars(Root(other))->m_lFightTargetSuit, 6u);
    // The sender leaves: the other takes the alert over.
    alert.m_lKind = 1;
    alert.m_lReason = 0;
    gun->Command(kScriptMsg_perception, &alert);
    gun->SchedUpdate();
    EXPECT_EQ(Root(gun)->m_pCurrent, St(kHm_AttackTargetState));
    EXPECT_EQ(st.savedElevatorAlertSender, 0u);
    m_pWorld->m_Trace.clear();
    Step({other}, 4);
    EXPECT_FALSE(m_pWorld->Lines("Ztk3Actor__Broadcasttoothersinelevator(" + G(other)).empty());
    EXPECT_EQ(st.savedElevatorAlertSender, Root(other)->m_rGeom);
}

// A sender taken out of the level mid stand-off runs no clean-up: the next character in the car
// that finds it no longer in an elevator takes the alert over.
TEST_F(HumanFlank, ASenderTakenOutOfTheLevelLeavesTheElevatorAlertToAnother)
{
    m_pWorld->Word("Ztk3Actor__Getelevatorhatchgeom", 950);
    ZScriptC* sender = Fighter("LeavesTheLevel");
    ZScriptC* other = Fighter("StaysInTheCar");
    const uint32_t gone = Root(sender)->m_rGeom;
    m_rGoneFromCar = 0;
    m_pWorld->Function("Ztk3Actor__Isinelevator", [this](ScriptCall* c) {
        c->m_lWordResult = m_rGoneFromCar != 0 && static_cast<uint32_t>(c->m_aWords[0]) == m_rGoneFromCar ? 0 : 900;
    });
    const SHumanStatics& st = HumanInUse()->m_Statics;
    ChangeTo(sender, St(kHm_ReactInElevatorState));
    Step({sender}, 2);
    ASSERT_EQ(st.savedElevatorAlertSender, gone);
    ChangeTo(other, St(kHm_ReactInElevatorState));
    Step({other}, 12);
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Broadcasttoothersinelevator(" + G(other)).empty());
    m_rGoneFromCar = gone;
    sender->TerminateScript();
    m_pWorld->m_Trace.clear();
    Step({other}, 12);
    EXPECT_FALSE(m_pWorld->Lines("Ztk3Actor__Broadcasttoothersinelevator(" + G(other)).empty());
    EXPECT_EQ(st.savedElevatorAlertSender, Root(other)->m_rGeom);
    ChangeTo(other, St(kHm_AttackTargetState));
    EXPECT_EQ(st.savedElevatorAlertSender, 0u);
}

// The kneel in the car: the gun's pose for a gun, the rifle's for both rifle types, with no aim
// delay; any other weapon aims standing and keeps its delay.
TEST_F(HumanFlank, InTheElevatorGunsAndRiflesKneelInTheirOwnPose)
{
    m_pWorld->Word("Ztk3Actor__Isinelevator", 900);
    m_pWorld->Word("Ztk3Actor__Getelevatorhatchgeom", 950);
    struct SCase {
        int32_t m_iType;
        const char* m_pPose;
    };
    for (const SCase& c : {SCase{2, "/Weapon/ShootPoseGun_Kneel"}, SCase{3, "/Weapon/ShootPoseRifle_Kneel"},
                           SCase{4, "/Weapon/ShootPoseRifle_Kneel"}, SCase{5, nullptr}}) {
        SCOPED_TRACE(c.m_iType);
        ZScriptC* s = Fighter(("Kneels" + std::to_string(c.m_iType)).c_str());
        HVars(s)->m_iWeaponType = c.m_iType;
        HVars(s)->m_fAimDelayBase = 1.5f;
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_ReactInElevatorState));
        Step({s}, 2);
        const std::vector<std::string> plays = m_pWorld->Lines("Zlink__Playanimsegment(" + G(s) + ", ");
        if (c.m_pPose) {
            ASSERT_FALSE(plays.empty());
            for (const std::string& l : plays)
                EXPECT_EQ(l.rfind("Zlink__Playanimsegment(" + G(s) + ", " + Id(c.m_pPose) + ", 5,", 0), 0u) << l;
            EXPECT_FLOAT_EQ(HVars(s)->m_fAimDelayBase, 0.0f);
        } else {
            EXPECT_TRUE(plays.empty());
            EXPECT_FLOAT_EQ(HVars(s)->m_fAimDelayBase, 1.5f);
        }
        ChangeTo(s, St(kHm_AttackTargetState));
    }
}

// The hold of fire ends when the player's shots since the attack began reach the module's burst
// limit, one more for a guard hostage on difficulties 0 and 1; a limit of 0 releases on the first
// shot. Others' shots do not count. Released, the character fires a volley and flanks.
TEST_F(HumanFlank, TheShieldHoldEndsAtTheShotLimitWithOneMoreForAGuardOnTheEasyLevels)
{
    const uint32_t guard = GuardHostage();
    const uint32_t civilian = static_cast<uint32_t>(Object(m_pRoot, "CivilianHostage")->GetRef());
    ZScriptC* s = Fighter("Holder");
    g_FightSteps = {1};  // the flanking that follows keeps stepping
    SHumanStatics& st = HumanInUse()->m_Statics;
    for (int8_t limit : {int8_t{0}, int8_t{2}}) {
        for (uint32_t level = 0; level < 4; ++level) {
            for (uint32_t hostage : {guard, civilian}) {
                SCOPED_TRACE(testing::Message() << "limit " << int{limit} << " level " << level
                                                << (hostage == guard ? " guard" : " civilian"));
                st.savedBurstShotLimit = limit;
                PcStatics().m_lDifficultyLevel = level;
                m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", hostage);
                ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
                ChangeTo(s, St(kHm_AttackHumanShieldState));
                ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_AttackHumanShieldState));
                Step({s}, 2);
                const int want = std::max(1, limit + (hostage == guard && level < 2 ? 1 : 0));
                int shots = 0;
                while (shots < 10 && (HmShieldVars(Root(s))->m_lShieldFlags & kHmShieldHoldFire)) {
                    Fire(s, 0, 4242);
                    Fire(s, 0, kPlayer);
                    ++shots;
                }
                EXPECT_EQ(shots, want);
                EXPECT_EQ(HVars(s)->m_rLastHumanShield, hostage);
                m_pWorld->m_Trace.clear();
                Step({s}, 3);
                EXPECT_EQ(Rows({"Shoot"}), std::vector<std::string>{"Shoot 3"});
                EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_FlankTargetState));
            }
        }
    }
    // A hit by the player or leaving the camera's view releases at once.
    for (bool hit : {true, false}) {
        SCOPED_TRACE(hit);
        st.savedBurstShotLimit = 5;
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        ChangeTo(s, St(kHm_AttackHumanShieldState));
        Step({s}, 2);
        ASSERT_TRUE(HmShieldVars(Root(s))->m_lShieldFlags & kHmShieldHoldFire);
        HVars(s)->m_rLastHumanShield = 0;
        if (hit) {
            SActorDamage d{};
            d.m_rAttacker = kPlayer;
            s->Command(kScriptMsg_actordamage, &d);
        } else {
            s->Command(kScriptMsg_cam_leavecamera, nullptr);
        }
        EXPECT_FALSE(HmShieldVars(Root(s))->m_lShieldFlags & kHmShieldHoldFire);
        // Only the hit takes up this hostage as the one reacted to.
        EXPECT_EQ(HVars(s)->m_rLastHumanShield, hit ? civilian : 0u);
    }
    // The player lets the hostage go during the hold: the character flanks without a volley (the
    // flanker then finds no hostage and fires its own).
    st.savedBurstShotLimit = 5;
    ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
    ChangeTo(s, St(kHm_AttackHumanShieldState));
    Step({s}, 2);
    ASSERT_TRUE(HmShieldVars(Root(s))->m_lShieldFlags & kHmShieldHoldFire);
    m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", 0);
    m_pWorld->m_Trace.clear();
    Step({s}, 3);
    EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech", "Shoot"}),
              (std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(s) + ", 44, 20)", "Shoot 3"}));
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_AttackTargetState));
}

TEST_F(HumanFlank, APlayerHidingInAClosetIsKilledThere)
{
    ZScriptC* s = Fighter("ClosetKiller");
    const std::string g = G(s);
    m_pWorld->Word("Silevelcontrol__Getteskerhidecloset", 700);
    // In the closet at the arrival and for two more seconds, then out.
    m_pWorld->Words("Silevelcontrol__Isteskerincloset", {1, 1, 1, 0});
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_ApproachHidingClosetState));
    ASSERT_TRUE(StepUntil(s, kHm_AttackTargetState, 20));
    EXPECT_EQ(Rows({"Zactor__Setstopdistance", "RunFollow", "Turn", "Speak", "Aim", "Shoot",
                    "Silevelcontrol__Killteskerincloset"}),
              (std::vector<std::string>{"Zactor__Setstopdistance(" + g + ", -200)", "RunFollow 500 0 0", "Turn 1",
                                        "Speak 2", "Aim 0 700", "Shoot 2", "Silevelcontrol__Killteskerincloset()",
                                        "Shoot 2", "Silevelcontrol__Killteskerincloset()", "Aim 0 4100"}));
    // Any perception of the player but the lost sight brings the attack back; others go on.
    struct SCase {
        uint32_t m_lKind, m_rSource;
        EHumanState m_eTo;
    };
    for (const SCase& c : {SCase{16, kPlayer, kHm_KillTeskerInClosetState}, SCase{19, kPlayer, kHm_AttackTargetState},
                           SCase{16, 620, kHm_KillTeskerInClosetState}}) {
        SCOPED_TRACE(testing::Message() << c.m_lKind << " from " << c.m_rSource);
        m_pWorld->Word("Silevelcontrol__Isteskerincloset", 1);
        ChangeTo(s, St(kHm_KillTeskerInClosetState));
        PerceptionRecord r{};
        r.m_lKind = c.m_lKind;
        r.m_rSource = c.m_rSource;
        s->Command(kScriptMsg_perception, &r);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eTo));
    }
}

// Far from the player (more than 2000), off screen, in a fight it is not asked into, a hunter
// stands by for 45 s, then stands down for the difficulty's time, holsters and goes idle; at
// exactly 2000 it hunts on. Coming on screen brings the attack back.
TEST_F(HumanFlank, AFarCharacterStandsByAt2001ButNotAt2000)
{
    m_pWorld->Word("Fightcontroller__Iscombathappening", 1);
    m_pWorld->Word("Fightcontroller__Queryshouldattack", 0);
    const float standDown = PcStatics().m_DifficultySettings.StandDownTime;
    for (float distance : {2000.0f, 2001.0f}) {
        SCOPED_TRACE(distance);
        ZScriptC* s = Fighter(distance > 2000.0f ? "StandsBy" : "Hunts");
        PcStatics().m_DifficultySettings.StandDownTime = 2.0f;  // after the first attach reads the level's
        m_pWorld->Float("Scene__Getdistancebetweenobjects", distance);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_HuntTargetState));
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(distance > 2000.0f ? kHm_StandbyForFightState : kHm_HuntTargetState));
        EXPECT_EQ(Rows({"Fightcontroller__Standby"}).size(), distance > 2000.0f ? 1u : 0u);
        if (distance <= 2000.0f)
            continue;
        const float end = m_fNow + 45.0f;
        ASSERT_TRUE(StepUntil(s, kHm_StandDownState, 500));
        EXPECT_NEAR(m_fNow, end, 0.15f);
        EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lLevel, 0u);
        // Standing down for the difficulty's 2 s, then the weapon away and idle (the guard's own
        // EnterIdle, slot 3, is its recorder).
        m_pWorld->m_Trace.clear();
        KvLib::g_TestGuard = {};
        Step({s}, 19);
        EXPECT_TRUE(Rows({"Holster"}).empty());
        Step({s}, 3);
        EXPECT_EQ(Rows({"Holster"}).size(), 1u);
        EXPECT_EQ(GuardSlots(), std::vector<uint32_t>{PcEnterIdle::kIndex});
        // Again by, then on screen.
        ChangeTo(s, St(kHm_StandbyForFightState));
        s->Command(kScriptMsg_cam_entercamera, nullptr);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_AttackTargetState));
    }
    PcStatics().m_DifficultySettings.StandDownTime = standDown;
}

// MakeActorVisible: the player becomes the target in his current suit, seen (kind 2); another
// actor is made visible and stored as lost from sight (16); the attack follows. The stand-up time
// stands a seated character up once the whole seconds pass it; -1 never does.
TEST_F(HumanFlank, AnActorMadeKnownIsAttackedAndTheStandUpTimeStandsUp)
{
    ZScriptC* s = Fighter("Turner");
    m_pWorld->NameState(St(kHm_StandUpState), "StandUpState");
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 9);
    for (uint32_t actor : {kPlayer, 620u}) {
        SCOPED_TRACE(actor);
        ChangeTo(s, KvLib::TestGuardPostState());
        m_pWorld->m_Trace.clear();
        DriveToEnd(s, Slot(HmMakeActorVisible::kIndex), SHmActorArgs{actor}, 3);
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_AttackTargetState));
        EXPECT_EQ(PcVars(Root(s))->m_rFightTarget, actor);
        EXPECT_EQ(PcVars(Root(s))->m_lFightTargetSuit, actor == kPlayer ? 9u : 0u);
        EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lKind, actor == kPlayer ? 2u : 16u);
        EXPECT_EQ(Rows({"Ztk3Actor__Makeactorvisible"}).size(), actor == kPlayer ? 0u : 1u);
    }
    struct SCase {
        int16_t m_nStandUp;
        float m_fNow;
        bool m_bStands;
    };
    for (const SCase& c : {SCase{-1, 500.0f, false}, SCase{100, 100.9f, false}, SCase{100, 101.0f, true},
                           SCase{0, 0.5f, false}, SCase{0, 1.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.m_nStandUp << " at " << c.m_fNow);
        ChangeTo(s, KvLib::TestGuardPostState());
        HVars(s)->m_nStandUpTime = c.m_nStandUp;
        m_fNow = c.m_fNow;
        m_pWorld->m_Trace.clear();
        const bool returned = DriveToEnd(s, Slot(HmSaveInterruptedState::kIndex), SHmStateResultArgs{nullptr}, 3);
        EXPECT_EQ(!m_pWorld->Lines(G(s) + " enter StandUpState").empty(), c.m_bStands);
        if (returned)
            EXPECT_EQ(Result<SHmStateResultArgs>().m_pResult, KvLib::TestGuardPostState());
    }
}

// Saved in the middle of its flanking, the flanker restores, saves again byte for byte (the
// module's flanker counts with it) and goes on for 300 frames as it would have without the save.
TEST_F(HumanFlank, ASaveMidFlankRestoresTheCountsAndGoesOnAsBefore)
{
    m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", 31);
    g_FightSteps = {1, 1, 0};
    m_pWorld->Vec3("Ztk3Actor__Getflankingpos", 0.0f, 0.0f, 0.0f);
    m_pWorld->Word("Ztk3Actor__Getflankingpos", 1);
    ZScriptC* other = Fighter("LeftFlanker");
    ZScriptC* s = Fighter("SavedFlanker");
    ChangeTo(other, St(kHm_FlankTargetState));
    ChangeTo(s, St(kHm_FlankTargetState));
    Step({s}, 5);
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_FlankTargetState));
    SHumanStatics& st = HumanInUse()->m_Statics;
    ASSERT_EQ(st.savedLeftFlankerCount, 1);
    ASSERT_EQ(st.savedRightFlankerCount, 1);
    const float at = m_fNow;
    const size_t stepAt = kvntest::g_lFightStepAt;
    const std::string saved = Save(s);
    const std::vector<std::string> unsaved = Run(s, 300);
    EXPECT_FALSE(Rows({"SideStep"}).empty());
    st.savedLeftFlankerCount = 7;  // the counts come back from the save
    st.savedRightFlankerCount = 9;
    ASSERT_TRUE(Load(s, saved));
    EXPECT_EQ(st.savedLeftFlankerCount, 1);
    EXPECT_EQ(st.savedRightFlankerCount, 1);
    EXPECT_TRUE(Save(s) == saved) << "the restored flanker saves as it was saved";
    m_fNow = at;
    kvntest::g_lFightStepAt = stepAt;
    EXPECT_EQ(Run(s, 300), unsaved);
}

}  // namespace
