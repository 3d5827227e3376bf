// The attack state: an unarmed character flees, the radio report comes once per 5 s for all and
// is aimed first by the difficulty's chance (10,000 seeded attacks), the attack
// choice by style and its style-2 split against the cover share, and the stand-and-shoot.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "script/scriptmsgids.h"

#include <iterator>
#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

KVN_BEHAVE_NOTE(AttackAim, 2)
KVN_BEHAVE_NOTE(AttackShoot, 3)
KVN_BEHAVE_NOTE(AttackTurn, 3)
KVN_BEHAVE_NOTE(AttackAnim, 1)
KVN_BEHAVE_NOTE(AttackMood, 0)
KVN_BEHAVE_NOTE(AttackHunt, 0)

// An aim that takes a frame before it fires.
float AttackTestSlowShot(_ScriptState* ctx)
{
    KVN_BEGIN(SHmShootArgs, 0);
    KVN_SLEEP(kBfWaitFrame);
    kvntest::BehaveNoteLine("AttackShoot");
    KVN_RETURN();
    KVN_END();
}

class HumanAttack : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_AttackAim);
        Replace(Slot(HmAimAtTargetOrPosition::kIndex), &BehaveNote_AttackShoot);
        Replace(&Hm().m_TurnToFaceObject, &BehaveNote_AttackTurn);
        Replace(Slot(BfPlayIdleAnimationSegment::kIndex), &BehaveNote_AttackAnim);
        Replace(Slot(BfPlayScriptUbAnimationAndWait::kIndex), &BehaveNote_AttackAnim);
        Replace(Slot(HmSetRandomAngryMood::kIndex), &BehaveNote_AttackMood);
        // The engagement and the cover the attacks lead to stand still here.
        for (EHumanState next : {kHm_EngageTargetState, kHm_TakeCoverState, kHm_FlankTargetState,
                                 kHm_AttackHumanShieldState, kHm_ApproachHidingClosetState}) {
            SBfState& st = Hm().m_aStates[next];
            Replace(&st.m_Run, &Alllevels_Basefunc_SuspendingRun);
            Replace(&st.m_Enter, &Alllevels_Basefunc_EmptyStateFunction);
            Replace(&st.m_Destroy, &Alllevels_Basefunc_EmptyStateFunction);
        }
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
        m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", 0);
        m_pWorld->Word("Fightcontroller__Iscombathappening", 0);
        m_pWorld->Word("Fightcontroller__Attackingtarget", 3);
        m_fSavedIdle = HumanInUse()->m_Statics.savedLastRelaxedIdleTime;
        HumanInUse()->m_Statics.savedLastRelaxedIdleTime = -100.0f;
        m_lLevel = PcStatics().m_lDifficultyLevel;
    }
    void TearDown() override
    {
        HumanInUse()->m_Statics.savedLastRelaxedIdleTime = m_fSavedIdle;
        PcStatics().m_lDifficultyLevel = m_lLevel;
        BehaveBench::TearDown();
    }
    // An armed professional with a radio, fighting target 77.
    ZScriptC* Fighter(const char* name)
    {
        ZScriptC* s = NewDrivenGuard(name);
        BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        PcVars(Root(s))->m_lPerceptionFlags |= kPcArmed;
        PcVars(Root(s))->m_rFightTarget = 77;
        HVars(s)->m_nRadioChannel = 2;
        return s;
    }
    // The driver's post state would run its last call again on re-entry: it is forgotten first.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        g_BfDriver.m_pCall = nullptr;
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), state);
        Root(s)->m_nFlags = flags;
        s->SchedUpdate();
    }
    // One attack from the start to the engagement it leads to (no cover list).
    void Attack(ZScriptC* s)
    {
        ChangeTo(s, St(kHm_AttackTargetState));
        for (int n = 0; n < 5 && Root(s)->m_pCurrent != St(kHm_EngageTargetState); ++n)
            s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
    }
    float m_fNow = 100.0f;
    float m_fSavedIdle = 0.0f;
    uint32_t m_lLevel = 0;
};

TEST_F(HumanAttack, AnUnarmedCharacterFleesAndAnArmedOneReportsOnceEveryFiveSeconds)
{
    ZScriptC* unarmed = NewDrivenGuard("Unarmed");
    BVars(unarmed)->m_lBaseFlags &= ~kBfHasWeaponSettings;
    ChangeTo(unarmed, St(kHm_AttackTargetState));
    unarmed->SchedUpdate();
    EXPECT_TRUE(InState(unarmed, kHm_FleeFromThreatState));

    // The second fighter starts its attack 4.9 s after the first: only the first reports.
    PcStatics().m_lDifficultyLevel = 3;
    ZScriptC* first = Fighter("First");
    ZScriptC* second = Fighter("Second");
    m_pWorld->m_Trace.clear();
    Attack(first);
    m_fNow += 4.9f;
    Attack(second);
    const std::string report = "Ztk3Actor__Playactorspeech(" + G(first) + ", 71, 0)";
    EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}), std::vector<std::string>{report});
    // At difficulty 3 the reporter aims first, then lowers the weapon, then reports.
    EXPECT_EQ(Rows({"AttackAim", "AttackShoot", "Ztk3Actor__Playactorspeech"}),
              (std::vector<std::string>{"AttackAim 0 77", "AttackShoot 2 1148829696 77", "AttackAim 0 0", report}));
    // The attack's own settings: the angry mood, then on leaving it signs off and looks again.
    EXPECT_EQ(Rows({"AttackMood"}).size(), 2u);
    EXPECT_FALSE(PcVars(Root(first))->m_lPerceptionFlags & kPcLookAtPerceived);
    m_pWorld->m_Trace.clear();
    ChangeTo(first, St(kHm_WalkToSuitcasePlaceState));
    EXPECT_EQ(Rows({"Fightcontroller__Signoff"}), std::vector<std::string>{"Fightcontroller__Signoff(" + G(first) + ")"});
    EXPECT_TRUE(PcVars(Root(first))->m_lPerceptionFlags & kPcLookAtPerceived);
    EXPECT_EQ(HVars(first)->m_iAttackStyle, 2);
    // 5.1 s after the first report the next attack reports again.
    m_fNow += 0.2f;
    m_pWorld->m_Trace.clear();
    Attack(first);
    EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}).size(), 1u);

    // A second attack that starts while the reporter still aims does not report as well.
    ChangeTo(first, St(kHm_WalkToSuitcasePlaceState));
    ChangeTo(second, St(kHm_WalkToSuitcasePlaceState));
    Replace(Slot(HmAimAtTargetOrPosition::kIndex), &AttackTestSlowShot);
    m_fNow += 10.0f;
    m_pWorld->m_Trace.clear();
    ChangeTo(first, St(kHm_AttackTargetState));
    EXPECT_TRUE(Rows({"AttackShoot"}).empty());
    Attack(second);
    for (int n = 0; n < 5 && Root(first)->m_pCurrent != St(kHm_EngageTargetState); ++n)
        first->SchedUpdate();
    EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}), std::vector<std::string>{report});
}

TEST_F(HumanAttack, TheReporterAimsFirstByTheDifficultysChance)
{
    ZScriptC* s = Fighter("Reporter");
    // 10,000 attacks in all: 3,300 at each of the drawn levels, 100 at the certain one.
    const int runs[4] = {3300, 3300, 3300, 100};
    const float want[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    for (uint32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        PcStatics().m_lDifficultyLevel = level;
        m_pWorld->Lcg("Engine__Random", 1234 + level);
        const int kRuns = runs[level];
        int aimed = 0;
        for (int run = 0; run < kRuns; ++run) {
            m_fNow += 10.0f;
            m_pWorld->m_Trace.clear();
            Attack(s);
            aimed += Rows({"AttackShoot"}).empty() ? 0 : 1;
            ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
            if (HasFailure())
                return;
        }
        EXPECT_NEAR(static_cast<double>(aimed) / kRuns, want[level], 0.02);
    }
    EXPECT_FLOAT_EQ(HmAimFirstChance(7), 1.0f);
}

TEST_F(HumanAttack, TheStyleChoosesCoverOrTheOpenAndStyleTwoSplitsByTheCoverShare)
{
    ZScriptC* s = Fighter("Chooser");
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    uint32_t coverFound = 1;
    m_pWorld->Function("Coverlist__Checkcoverfrompos", [&](ScriptCall* c) {
        auto* out = reinterpret_cast<_sCover*>(c->m_aWords[0]);
        *out = {};
        out->m_iIndex = coverFound ? 5 : -1;
    });
    struct SCase {
        int32_t m_iStyle;
        uint32_t m_lCover;
        EHumanState m_eState;
        bool m_bFromCover;
    };
    for (const SCase& c : std::vector<SCase>{{0, 1, kHm_EnterCoverState, true},
                                             {1, 1, kHm_TakeCoverState, true},
                                             {3, 1, kHm_EngageTargetState, false},
                                             {1, 0, kHm_EngageTargetState, false}}) {
        SCOPED_TRACE(c.m_iStyle);
        coverFound = c.m_lCover;
        ChangeTo(s, KvLib::TestGuardPostState());
        Flags(s) = c.m_bFromCover ? (Flags(s) & ~kHmFightingFromCover) : (Flags(s) | kHmFightingFromCover);
        Drive(s, &Hm().m_ChooseCoverOrAttack, SHmStyleArgs{c.m_iStyle, 0});
        s->SchedUpdate();
        // Entering cover leads on into taking it.
        const EHumanState now = c.m_eState == kHm_EnterCoverState ? kHm_TakeCoverState : c.m_eState;
        EXPECT_EQ(Root(s)->m_pCurrent, St(now));
        EXPECT_EQ((Flags(s) & kHmFightingFromCover) != 0, c.m_bFromCover);
    }
    // Style 2 over 10,000 seeded draws: cover below the share, the open above it.
    coverFound = 1;
    const float share = PcStatics().m_DifficultySettings.UseCoverPercentage;
    m_pWorld->Lcg("Engine__Random", 99);
    constexpr int kRuns = 10000;
    int cover = 0;
    for (int run = 0; run < kRuns; ++run) {
        ChangeTo(s, KvLib::TestGuardPostState());
        Drive(s, &Hm().m_ChooseCoverOrAttack, SHmStyleArgs{2, 0});
        s->SchedUpdate();
        if (Root(s)->m_pCurrent == St(kHm_TakeCoverState))
            ++cover;
        else
            ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
        ASSERT_FALSE(Flags(s) & kHmFightingFromCover);
        m_pWorld->m_Trace.clear();
    }
    EXPECT_NEAR(static_cast<double>(cover) / kRuns, share, 0.02);
    BasefuncInUse()->m_Statics.m_rCoverList = 0;
}

TEST_F(HumanAttack, ANonProfessionalStandsAndShootsUntilTheMagazineIsNearlyEmpty)
{
    ZScriptC* s = Fighter("Amateur");
    PcVars(Root(s))->m_lPerceptionFlags &= ~kPcArmed;
    Replace(&Hm().m_DrawWeapon, &BehaveNote_AttackAnim);
    m_pWorld->Words("Ztk3Actor__Numberofshotsleft", {5, 4, 3, 1});
    m_pWorld->Word("Zactor__Isdead", 0);
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_AttackTargetState));
    for (int n = 0; n < 10 && !InState(s, kHm_FleeFromThreatState); ++n)
        s->SchedUpdate();
    EXPECT_TRUE(InState(s, kHm_FleeFromThreatState));
    EXPECT_EQ(Rows({"AttackShoot"}).size(), 3u);
    EXPECT_TRUE(Rows({"Ztk3Actor__Playactorspeech"}).empty());
    // Leaving, it lowers the weapon, lets the facing go and forgets the weapon.
    EXPECT_EQ(Rows({"Zlink__Lockfacing"}).back(), "Zlink__Lockfacing(" + G(s) + ", 0)");
    EXPECT_EQ(Rows({"Ztk3Actor__Resetweapon"}).size(), 1u);
    EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings);
}

TEST_F(HumanAttack, TheAttacksMessagesStopBurstsHuntALostTargetAndChangeTheStyle)
{
    ZScriptC* s = Fighter("Messaged");
    Replace(Slot(HmStartHuntingTarget::kIndex), &BehaveNote_AttackHunt);
    PcStatics().m_lDifficultyLevel = 0;
    m_pWorld->Float("Engine__Random", 0.9f);
    Attack(s);
    // A hit on something else stops the burst; on the target it does not.
    uint64_t hit = 77;  // the engine sends an eight-byte ref
    Flags(s) &= ~kHmStopFiring;
    s->Command(kScriptMsg_tk3hitobject, &hit);
    EXPECT_FALSE(Flags(s) & kHmStopFiring);
    hit = 78;
    s->Command(kScriptMsg_tk3hitobject, &hit);
    EXPECT_TRUE(Flags(s) & kHmStopFiring);
    // The target lost during a reload is only marked; once the reload is done it is hunted when
    // it is still out of sight (the weapon lowered, the facing let go), and not when seen again.
    PerceptionRecord lost{};
    lost.m_lKind = 16;
    for (bool seenAgain : {true, false}) {
        SCOPED_TRACE(seenAgain);
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
        s->Command(kScriptMsg_reload, nullptr);
        s->Command(kScriptMsg_perception, &lost);
        EXPECT_FALSE(PcVars(Root(s))->m_lPerceptionFlags & kPcSuspectInSight);
        EXPECT_TRUE(Rows({"AttackAim", "Zlink__Lockfacing", "AttackHunt"}).empty());
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", seenAgain ? 1 : 0);
        s->Command(kScriptMsg_reloaddone, nullptr);
        const std::vector<std::string> hunt = {"AttackAim 0 0", "Zlink__Lockfacing(" + G(s) + ", 0)", "AttackHunt"};
        EXPECT_EQ(Rows({"AttackAim", "Zlink__Lockfacing", "AttackHunt"}), seenAgain ? std::vector<std::string>() : hunt);
    }
    m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
    // Without a reload it lowers the weapon, lets the facing go and hunts at once.
    m_pWorld->m_Trace.clear();
    s->Command(kScriptMsg_perception, &lost);
    EXPECT_EQ(Rows({"AttackAim", "Zlink__Lockfacing", "AttackHunt"}),
              (std::vector<std::string>{"AttackAim 0 0", "Zlink__Lockfacing(" + G(s) + ", 0)", "AttackHunt"}));
    // A backup call is kept; a new style with a cover at hand takes it.
    HumanInUse()->m_Statics.savedBackupRequested = 0;
    s->Command(kScriptMsg_fightcontroller_backuprequested, nullptr);
    EXPECT_EQ(HumanInUse()->m_Statics.savedBackupRequested, 1u);
    HumanInUse()->m_Statics.savedBackupRequested = 0;
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    m_pWorld->Function("Coverlist__Checkcoverfrompos", [](ScriptCall* c) {
        auto* out = reinterpret_cast<_sCover*>(c->m_aWords[0]);
        *out = {};
        out->m_iIndex = 5;
    });
    int32_t style = 1;
    s->Command(kScriptMsg_fightcontroller_changeattackstyle, &style);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_TakeCoverState));
    EXPECT_EQ(HVars(s)->m_iAttackStyle, 1);
    EXPECT_TRUE(Flags(s) & kHmFightingFromCover);
    BasefuncInUse()->m_Statics.m_rCoverList = 0;
}

// A new human shield in view, or the player seen going into hiding, moves the fight.
TEST_F(HumanAttack, AHumanShieldOrAHidingPlayerMovesTheFight)
{
    ZScriptC* s = Fighter("Shielded");
    PcStatics().m_lDifficultyLevel = 0;
    m_pWorld->Float("Engine__Random", 0.9f);
    Attack(s);
    constexpr uint32_t kOld = 55, kNew = 56;
    HVars(s)->m_rLastHumanShield = kOld;
    struct SCase {
        uint16_t m_nId;
        uint32_t m_lKind, m_rShield, m_lType;
        bool m_bSeesTarget, m_bInView;
        EHumanState m_eTo;
    };
    // The camera rows ask the engine whether the target is visible (seen flag set or not); the
    // perception rows keep the seen flag and the engine's answer true.
    const SCase cases[] = {
        {kScriptMsg_cam_entercamera, 0, kNew, 2, true, true, kHm_FlankTargetState},
        {kScriptMsg_cam_entercamera, 0, kNew, 3, true, true, kHm_FlankTargetState},
        {kScriptMsg_cam_entercamera, 0, kNew, 1, true, true, kHm_AttackHumanShieldState},
        {kScriptMsg_cam_entercamera, 0, kOld, 1, true, true, kHm_EngageTargetState},
        {kScriptMsg_cam_entercamera, 0, 0, 1, true, true, kHm_EngageTargetState},
        {kScriptMsg_cam_entercamera, 0, kNew, 1, false, true, kHm_EngageTargetState},
        {kScriptMsg_perception, 0, 0, 0, true, true, kHm_ApproachHidingClosetState},
        {kScriptMsg_perception, 3, kNew, 0, true, true, kHm_AttackHumanShieldState},
        {kScriptMsg_perception, 3, kNew, 0, true, false, kHm_EngageTargetState},
        {kScriptMsg_perception, 3, kOld, 0, true, true, kHm_EngageTargetState},
    };
    const bool seenFlag[] = {false, false, false, false, false, true, true, true, true, true};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        const bool camera = c.m_nId == kScriptMsg_cam_entercamera;
        const bool flag = camera ? seenFlag[i] : c.m_bSeesTarget;
        const bool seen = camera ? c.m_bSeesTarget : true;
        SCOPED_TRACE(testing::Message() << c.m_nId << " kind " << c.m_lKind << " shield " << c.m_rShield << " type "
                                        << c.m_lType << seen << flag << c.m_bInView);
        ChangeTo(s, St(kHm_EngageTargetState));
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
        m_pWorld->Word("Silevelcontrol__Gethumanshieldtarget", c.m_rShield);
        m_pWorld->Word("Ztk3Actor__Getcharactertype", c.m_lType);
        m_pWorld->Word("Zgeom__Isinview", c.m_bInView ? 1 : 0);
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", seen ? 1 : 0);
        if (flag)
            PcVars(Root(s))->m_lPerceptionFlags |= kPcSuspectInSight;
        else
            PcVars(Root(s))->m_lPerceptionFlags &= ~kPcSuspectInSight;
        PcVars(Root(s))->m_lPerceptionFlags &= ~kPcInEventCamera;
        PerceptionRecord r{};
        r.m_lKind = c.m_lKind;
        s->Command(c.m_nId, c.m_nId == kScriptMsg_perception ? &r : nullptr);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eTo));
        // Whatever the fight does, the camera entry reaches the class, which marks the character in view.
        if (camera)
            EXPECT_TRUE(PcVars(Root(s))->m_lPerceptionFlags & kPcInEventCamera);
    }
    m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
}

}  // namespace
