// The flight in process: the choice to fight back as a table over its conditions, the draw among
// the guns in view (none keeps the chosen one), the call for help on the run and a protector
// turning tense, the crouched hit names and the head shot only in the crouch, the help answers
// that pass the perception on, and the forward roll's locks on every way out.
#include "scripts/library/human/humanflight.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "script/scriptmsgids.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

KVN_BEHAVE_NOTE(FlightAskForHelp, 0)
inline uint32_t g_lFlightAttachResult = 1;
inline float FlightNote_Attach(_ScriptState* ctx)
{
    KVN_BEGIN(SHmItemArgs, 0);
    kvntest::BehaveNoteLine("attach " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = g_lFlightAttachResult;
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(FlightRange, 0)

// The cover search answers covers 5, 6, ... in turn; the run to a cover waits while held.
inline int32_t g_iFlightNextCover = 5;
inline bool g_bFlightHoldRun = false;
inline float FlightNote_FindCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCoverArgs, 0);
    kvntest::BehaveNoteLine("FindCover " + std::to_string(g_iFlightNextCover));
    self->m_Locals.m_Result.m_iIndex = g_iFlightNextCover++;
    KVN_RETURN();
    KVN_END();
}
inline float FlightNote_RunToCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFaceArgs, 0);
    kvntest::BehaveNoteLine("RunToCover");
    while (g_bFlightHoldRun) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

constexpr uint32_t kFlightPlayer = 4321;
constexpr uint32_t kFlightGun = 901;

class HumanFlight : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        m_rTesker = PcStatics().m_rTesker;
        m_fShare = PcStatics().m_DifficultySettings.CivilianAttackTKPercentage;
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
    }
    void TearDown() override
    {
        PcStatics().m_rTesker = m_rTesker;
        PcStatics().m_DifficultySettings.CivilianAttackTKPercentage = m_fShare;
        BehaveBench::TearDown();
    }
    // A guard on the driver; the player is the level's, read once a level, so it is set after.
    ZScriptC* Guard()
    {
        ZScriptC* s = NewDrivenGuard();
        PcStatics().m_rTesker = kFlightPlayer;
        return s;
    }
    SHumanFlightRecords& Fl() const { return Module().m_pLibrary->m_HumanFlight; }
    static SHmFleeVars* Flee(ZScriptC* s) { return HmFleeVars(Root(s)); }
    size_t Count(const std::string& prefix, size_t from = 0) const
    {
        return static_cast<size_t>(std::count_if(m_pWorld->m_Trace.begin() + static_cast<long>(from),
                                                 m_pWorld->m_Trace.end(),
                                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    float m_fNow = 100.0f;
    uint32_t m_rTesker = 0;
    float m_fShare = 0.0f;
};

TEST_F(HumanFlight, FightingBackNeedsEveryConditionInTurn)
{
    ZScriptC* s = Guard();
    struct SCase {
        const char* m_pName;
        uint32_t m_lHolding, m_lKind, m_lSource;
        float m_fSinceFight;
        uint32_t m_lVisible, m_rWeapon;
        float m_fPlayerToGun, m_fOwnToGun;
        int m_iMagazine;
        bool m_bProfessional;
        uint32_t m_lPlayerArmed;
        float m_fRandom, m_fShare;
        bool m_bOnCamera;
        float m_fAngle;
        uint32_t m_lWant;
    };
    const SCase cases[] = {
        {"unarmed player: at once", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 0, 0.99f, 0.1f, true, 0, 1},
        {"holding an item", 1, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 0, 0.0f, 0.1f, false, 180, 0},
        {"heard, not seen", 0, HeardShot, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 0, 0.0f, 0.1f, false, 180, 0},
        {"seen someone else", 0, SeenTesker, 55, 11, 1, 0, 0, 0, 0, false, 0, 0.0f, 0.1f, false, 180, 0},
        {"fought 10 s ago", 0, SeenTesker, kFlightPlayer, 10, 1, 0, 0, 0, 0, false, 0, 0.0f, 0.1f, false, 180, 0},
        {"player out of sight", 0, SeenTesker, kFlightPlayer, 11, 0, 0, 0, 0, 0, false, 0, 0.0f, 0.1f, false, 180, 0},
        {"player nearer the gun", 0, SeenTesker, kFlightPlayer, 11, 1, kFlightGun, 99, 100, 5, false, 0, 0.0f, 0.1f, true, 0, 0},
        {"equally near the gun", 0, SeenTesker, kFlightPlayer, 11, 1, kFlightGun, 100, 100, 5, false, 0, 0.0f, 0.1f, true, 0, 1},
        {"one round left", 0, SeenTesker, kFlightPlayer, 11, 1, kFlightGun, 200, 100, 1, false, 0, 0.0f, 0.1f, true, 0, 0},
        {"one round, professional", 0, SeenTesker, kFlightPlayer, 11, 1, kFlightGun, 200, 100, 1, true, 0, 0.0f, 0.1f, true, 0, 1},
        {"armed player facing, draw above", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 7, 0.2f, 0.1f, true, 90, 0},
        {"draw below the share", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 7, 0.05f, 0.1f, true, 90, 1},
        {"professional's share + 0.4", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, true, 7, 0.45f, 0.1f, true, 90, 1},
        {"off camera", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 7, 0.9f, 0.1f, false, 0, 1},
        {"player turned away", 0, SeenTesker, kFlightPlayer, 11, 1, 0, 0, 0, 0, false, 7, 0.9f, 0.1f, true, -91, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        m_pWorld->Word("Ztk3Actor__Isholdingitem", c.m_lHolding);
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", c.m_lVisible);
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [c](ScriptCall* call) {
            call->m_fFloatResult = call->m_aWords[0] == kFlightPlayer ? c.m_fPlayerToGun : c.m_fOwnToGun;
        });
        m_pWorld->Word("Tk3Weapon__Getprojectilesinmagazine", static_cast<uint32_t>(c.m_iMagazine));
        m_pWorld->Word("Silevelcontrol__Getcurrentteskerweapontemplate", c.m_lPlayerArmed);
        m_pWorld->Float("Engine__Random", c.m_fRandom);
        m_pWorld->Float("Ztk3Actor__Getangletoactor2", c.m_fAngle);
        PcStatics().m_DifficultySettings.CivilianAttackTKPercentage = c.m_fShare;
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        p.m_lKind = c.m_lKind;
        p.m_rSource = c.m_lSource;
        HVars(s)->m_fLastFightTargetTime = m_fNow - c.m_fSinceFight;
        uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
        pf = c.m_bProfessional ? (pf | kPcArmed) : (pf & ~kPcArmed);
        pf = c.m_bOnCamera ? (pf | kPcInEventCamera) : (pf & ~kPcInEventCamera);
        ASSERT_TRUE(DriveToEnd(s, &Fl().m_F166, SHmFightBackArgs{c.m_rWeapon, 7}));
        EXPECT_EQ(Result<SHmFightBackArgs>().m_lResult, c.m_lWant);

    }
}

TEST_F(HumanFlight, AGunLyingAboutTakenOnlyOfTheRightTypeWhenTheClassAsks)
{
    ZScriptC* s = Guard();
    m_pWorld->Word("Ztk3Actor__Isholdingitem", 0);
    m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
    m_pWorld->Word("Tk3Weapon__Getprojectilesinmagazine", 5);
    m_pWorld->Word("Silevelcontrol__Getcurrentteskerweapontemplate", 0);
    PcVars(Root(s))->m_StoredPerception.m_lKind = SeenTesker;
    PcVars(Root(s))->m_StoredPerception.m_rSource = kFlightPlayer;
    HVars(s)->m_fLastFightTargetTime = 0.0f;
    Replace(Slot(HmF154::kIndex), [](_ScriptState* ctx) -> float {
        KVN_BEGIN(SHmResultArgs, 0);
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
        KVN_END();
    });
    for (uint32_t type : {2u, 3u}) {
        m_pWorld->Word("Tk3Weapon__Getweapontype", type);
        ASSERT_TRUE(DriveToEnd(s, &Fl().m_F166, SHmFightBackArgs{kFlightGun, 0}));
        EXPECT_EQ(Result<SHmFightBackArgs>().m_lResult, type == 2 ? 1u : 0u) << type;
    }
}

TEST_F(HumanFlight, TheGunDrawnAmongThoseInViewAndNoneKeepsTheChosenOne)
{
    ZScriptC* s = Guard();
    HVars(s)->m_rChosenWeapon = 77;
    m_pWorld->Word("Ztk3Actor__Getvisibleprojectileweapons", 0);
    EXPECT_FALSE(Alllevels_Human_ChooseRandomProjectileWeapon(Root(s)));
    EXPECT_EQ(HVars(s)->m_rChosenWeapon, 77u);
    EXPECT_EQ(Flee(s)->m_iVisibleWeaponCount, 0);
    m_pWorld->Function("Ztk3Actor__Getvisibleprojectileweapons", [](ScriptCall* c) {
        auto* out = reinterpret_cast<uint32_t*>(c->m_aWords[1]);
        out[0] = 11;
        out[1] = 12;
        out[2] = 13;
        c->m_lWordResult = 3;
    });
    const struct {
        float m_fDraw;
        uint32_t m_rWant;
    } draws[] = {{0.0f, 11}, {0.34f, 12}, {0.9999f, 13}, {1.0f, 13}};
    for (const auto& d : draws) {
        m_pWorld->Float("Engine__Random", d.m_fDraw);
        EXPECT_TRUE(Alllevels_Human_ChooseRandomProjectileWeapon(Root(s)));
        EXPECT_EQ(HVars(s)->m_rChosenWeapon, d.m_rWant) << d.m_fDraw;
    }
    // The chosen one is left out of the search.
    EXPECT_EQ(Count("Ztk3Actor__Getvisibleprojectileweapons(" + G(s) + ", "), 5u);
    const auto last = std::find_if(m_pWorld->m_Trace.rbegin(), m_pWorld->m_Trace.rend(), [](const std::string& l) {
        return l.rfind("Ztk3Actor__Getvisibleprojectileweapons(", 0) == 0;
    });
    ASSERT_NE(last, m_pWorld->m_Trace.rend());
    EXPECT_NE(last->find(", 3, 13)"), std::string::npos) << *last;
}

TEST_F(HumanFlight, HelpIsCalledEveryTwoSecondsUntilTheProtectorTurnsTense)
{
    ZScriptC* s = Guard();
    Replace(Slot(HmAskForHelp::kIndex), &BehaveNote_FlightAskForHelp);
    SHmFleeVars* f = Flee(s);
    *f = {};
    f->m_rApproachedActor = 808;
    m_pWorld->Float("Ztk3Actor__Gettension", 59.0f);
    const size_t from = m_pWorld->m_Trace.size();
    for (float t : {100.0f, 101.0f, 102.5f}) {
        m_fNow = t;
        ASSERT_TRUE(DriveToEnd(s, &Fl().m_F165, KvNoLocals{}));
    }
    EXPECT_EQ(Count("FlightAskForHelp", from), 2u);
    EXPECT_FLOAT_EQ(f->m_fNextHelpCallTime, 104.5f);
    // Tense: the run stops within 70 and the hiding starts anew, before any call.
    m_pWorld->Float("Ztk3Actor__Gettension", 60.0f);
    m_fNow = 110.0f;
    const size_t tense = m_pWorld->m_Trace.size();
    Drive(s, &Fl().m_F165, KvNoLocals{});
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_HideFromThreatState));
    const std::vector<std::string> order = Rows({"FlightAskForHelp", "Zactor__Stopmovementatdistance"}, tense);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "Zactor__Stopmovementatdistance(" + G(s) + ", 70)");
    EXPECT_GE(Flee(s)->m_fHideUntilTime, 140.0f);
}

TEST_F(HumanFlight, AHidingCharacterIsHitInTheCrouchAndOnlyTheCrouchCountsAHeadShot)
{
    struct SCase {
        uint32_t m_lFlags, m_lZone;
        float m_fDraw;
        const char* m_pWant;
        uint32_t m_lZoneAfter;
        size_t m_nHeadShots;
    };
    const char* kHit = "/Hit/Standing";
    const SCase cases[] = {
        {0, 2, 0.9f, kHit, 2, 0},
        {kHmHidingInPlace, 3, 0.9f, "/Hit/Left_Crouch", 3, 0},
        {kHmHidingInPlace, 3, 0.1f, "/Hit/Right_Crouch", 3, 0},
        {kHmHidingInPlace, 5, 0.1f, "/Hit/Left_Crouch", 5, 0},
        {kHmHidingInPlace, 17, 0.9f, "/Hit/Right_Crouch", 17, 0},  // surrendering: no head shot
        {kHmHidingInPlace | kHmCrouching, 17, 0.9f, "/Hit/Right_Crouch", 1, 1},
        {kHmHidingInPlace | kHmCrouching, 21, 0.9f, "/Hit/Right_Crouch", 1, 1},
    };
    ZScriptC* s = Guard();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_lZone);
        Flee(s)->m_lFleeFlags = c.m_lFlags;
        m_pWorld->Float("Engine__Random", c.m_fDraw);
        SHmDamageMsg m{};
        m.m_pHitAnim = kHit;
        m.m_lHitZone = c.m_lZone;
        const size_t from = m_pWorld->m_Trace.size();
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler | _ScriptState::kNoMessages;
        // Only the flee handler's own part: the class's damage handling is not this test's.
        const auto* saved = Root(s)->m_pHandlerChain;
        Root(s)->m_pHandlerChain = nullptr;
        Alllevels_Human_FleeFromThreatState_messages(Root(s), kScriptMsg_actordamage, &m);
        Root(s)->m_pHandlerChain = const_cast<_SCRIPTCREATOR*>(saved);
        Root(s)->m_nFlags = flags;
        EXPECT_STREQ(m.m_pHitAnim, c.m_pWant);
        EXPECT_EQ(m.m_lHitZone, c.m_lZoneAfter);
        EXPECT_EQ(Count("Silevelcontrol__Incheadshots", from), c.m_nHeadShots);
    }
}

TEST_F(HumanFlight, AnUnansweredHelpCallPassesOnOnlyAFreshDirectThreatOfThePlayer)
{
    ZScriptC* s = Guard();
    struct SCase {
        uint32_t m_rSource, m_lLevel, m_lReason;
        float m_fAge;
        bool m_bWant;
    };
    const SCase cases[] = {
        {kFlightPlayer, 4, 0, 29.9f, true},  {kFlightPlayer, 5, 7, 0.0f, true},
        {55, 4, 0, 1.0f, false},             {kFlightPlayer, 3, 0, 1.0f, false},
        {kFlightPlayer, 4, 4, 1.0f, false},  {kFlightPlayer, 4, 6, 1.0f, false},
        {kFlightPlayer, 4, 0, 30.0f, false},
    };
    for (const SCase& c : cases) {
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        p.m_rSource = c.m_rSource;
        p.m_lLevel = c.m_lLevel;
        p.m_lReason = c.m_lReason;
        p.m_fTime = m_fNow - c.m_fAge;
        EXPECT_EQ(HmForwardsUnansweredHelp(Root(s)), c.m_bWant)
            << c.m_rSource << " " << c.m_lLevel << " " << c.m_lReason << " " << c.m_fAge;
    }
    // A reason of 0 goes out as 14 and stays 14 in the character's own perception.
    PcVars(Root(s))->m_StoredPerception.m_lReason = 0;
    Alllevels_Human_ForwardPerceptionToTarget(Root(s), 0);
    EXPECT_EQ(PcVars(Root(s))->m_StoredPerception.m_lReason, 14u);
}

TEST_F(HumanFlight, TheForwardRollLeavesNoLockSetOnAnyWay)
{
    ZScriptC* s = Guard();
    Replace(&Hm().m_AttachItemToRightHand, &FlightNote_Attach);
    Replace(Slot(BfPlayAnimationRangeAndWait::kIndex), &BehaveNote_FlightRange);
    struct SCase {
        const char* m_pName;
        uint32_t m_rOwner, m_lAttached;
        size_t m_nRolls;
        bool m_bAttacks;
    };
    const SCase cases[] = {
        {"somebody holds it", 66, 1, 0, false},
        {"the hand cannot take it", 0, 0, 2, false},
        {"taken up", 0, 1, 2, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ChangeTo(s, KvLib::Guard155PostState(), 1);
        m_pWorld->Word("Item__Getowner", c.m_rOwner);
        m_pWorld->Word("Ztk3Actor__Getweapontemplate", 0);
        g_lFlightAttachResult = c.m_lAttached;
        const size_t from = m_pWorld->m_Trace.size();
        Drive(s, &Fl().m_EquipWeaponFromItem, SHmEquipArgs{kFlightGun, 0});
        for (int n = 0; n < 10 && !kvntest::g_BfDriver.m_bDone && Root(s)->m_pCurrent == KvLib::Guard155PostState(); ++n)
            s->SchedUpdate();
        EXPECT_EQ(Count("FlightRange", from), c.m_nRolls);
        EXPECT_EQ(Count("Zactor__Lockmovement(" + G(s) + ")", from), 1u);
        EXPECT_EQ(Count("Zactor__Unlockmovement(" + G(s) + ")", from), 1u);
        EXPECT_EQ(Count("Ztk3Actor__Lockubanim(" + G(s) + ", 0)", from), 1u);
        EXPECT_EQ(Count("Ztk3Actor__Lockubanim(" + G(s) + ", 1)", from), 1u);
        EXPECT_EQ(Root(s)->m_pCurrent != KvLib::Guard155PostState(), c.m_bAttacks);
    }
}

// A cover gone bad on the way: the reserved cover is released (the state's destroy) before the
// state, entered anew, seeks the next one.
TEST_F(HumanFlight, ACoverGoneBadIsReleasedBeforeTheNextIsSought)
{
    ZScriptC* s = Guard();
    Replace(Slot(BfFindBestCoverFromPosition::kIndex), &FlightNote_FindCover);
    Replace(&Bf().m_RunToPositionAndFace, &FlightNote_RunToCover);
    const uint32_t list = Bf().m_Statics.m_rCoverList;
    Bf().m_Statics.m_rCoverList = 31;
    g_iFlightNextCover = 5;
    g_bFlightHoldRun = true;
    m_pWorld->Word("Ztk3Actor__Getvisibleprojectileweapons", 0);
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(kHm_FleeFromThreatState), 3);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_RunToHidingCoverState));
    EXPECT_EQ(BVars(s)->m_CoverSlot.m_iIndex, 5);
    s->Command(kScriptMsg_coverbad, nullptr);
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_RunToHidingCoverState));
    EXPECT_EQ(BVars(s)->m_CoverSlot.m_iIndex, 6);
    std::vector<std::string> order = Rows({"FindCover", "Coverlist__Releasecover", "RunToCover"}, from);
    for (std::string& l : order)
        l = l.substr(0, l.find('('));
    EXPECT_EQ(order, (std::vector<std::string>{"FindCover 5", "RunToCover", "Coverlist__Releasecover", "FindCover 6",
                                               "RunToCover"}));
    g_bFlightHoldRun = false;
    Bf().m_Statics.m_rCoverList = list;
}

// Hiding where it stands: a professional surrenders and, armed, fights back on the first pass;
// an amateur crouches and, unarmed, goes for the gun in view; either way the hiding bits are
// cleared on the way out.
TEST_F(HumanFlight, HidingInPlaceSurrendersOrCrouchesAndLeavesForAFightOrAGun)
{
    NoteAnimations();
    Replace(Slot(HmAskForHelp::kIndex), &BehaveNote_FlightAskForHelp);
    Replace(&Hm().m_aStates[kHm_GrabWeaponState].m_Run, &Alllevels_Basefunc_SuspendingRun);
    Replace(&Hm().m_aStates[kHm_AttackTargetState].m_Run, &Alllevels_Basefunc_SuspendingRun);
    m_pWorld->Word("Pathfinder__Isvectinside", 1);
    m_pWorld->Word("Ztk3Actor__Canplayanimpf", 1);
    m_pWorld->Word("Ztk3Actor__Isholdingitem", 0);
    m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
    m_pWorld->Word("Silevelcontrol__Getcurrentteskerweapontemplate", 0);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
    m_pWorld->Word("Tk3Weapon__Getprojectilesinmagazine", 8);
    m_pWorld->Function("Ztk3Actor__Getvisibleprojectileweapons", [](ScriptCall* c) {
        reinterpret_cast<uint32_t*>(c->m_aWords[1])[0] = kFlightGun;
        c->m_lWordResult = 1;
    });
    m_pWorld->Word("Ztk3Actor__Getweapon", 555);
    struct SCase {
        bool m_bProfessional;
        float m_fDraw;
        const char* m_pDown;
        const char* m_pCycle;
        EHumanState m_eTo;
        uint32_t m_rChosen;
    };
    const SCase cases[] = {
        {true, 0.9f, "/AI/Surrender_Crouch", "/AI/Surrender", kHm_AttackTargetState, 555},
        {false, 0.3f, "/Crouch_Rise/Hide_Crouch_Down", "/Crouch_Rise/Hide_Crouch_Cycle", kHm_GrabWeaponState, kFlightGun},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_bProfessional);
        ZScriptC* s = Guard();
        uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
        pf = c.m_bProfessional ? (pf | kPcArmed) : (pf & ~kPcArmed);
        uint32_t& bf = BVars(s)->m_lBaseFlags;
        bf = c.m_bProfessional ? (bf | kBfHasWeaponSettings) : (bf & ~kBfHasWeaponSettings);
        PcVars(Root(s))->m_StoredPerception.m_lKind = SeenTesker;
        PcVars(Root(s))->m_StoredPerception.m_rSource = kFlightPlayer;
        HVars(s)->m_fLastFightTargetTime = 0.0f;
        *Flee(s) = {};
        Flee(s)->m_lFleeFlags = kHmWeaponInSight;
        m_pWorld->Float("Engine__Random", c.m_fDraw);
        const size_t from = m_pWorld->m_Trace.size();
        Drive(s, &Fl().m_F167, SHmHideUntilArgs{m_fNow + 5.0f, 0, {}});
        for (int n = 0; n < 10 && !InState(s, c.m_eTo); ++n)
            s->SchedUpdate();
        EXPECT_TRUE(InState(s, c.m_eTo));
        EXPECT_EQ(Rows({"anim"}, from), (std::vector<std::string>{"anim " + Id(c.m_pDown) + " 1", "anim " + Id(c.m_pCycle) + " 1"}));
        EXPECT_EQ(Flee(s)->m_lFleeFlags & (kHmHidingInPlace | kHmCrouching), 0u);
        EXPECT_EQ(HVars(s)->m_rChosenWeapon, c.m_rChosen);
    }
}

TEST_F(HumanFlight, HidingFromWhereThePlayerLooksNeedsTheDrawAboveNotorietyAndTheSameDirection)
{
    ZScriptC* s = Guard();
    const int32_t notoriety = PcStatics().m_iNotoriety;
    const float target[3] = {0.0f, 0.0f, 100.0f};
    struct SCase {
        const char* m_pName;
        int32_t m_iNotoriety;
        float m_fDraw, m_fDot, m_fDistance;
        uint32_t m_lLevel, m_lOnCamera;
        bool m_bWant;
    };
    const SCase cases[] = {
        {"every condition met", 0, 0.11f, 0.7f, 799.0f, 4, 1, true},
        {"draw below the share", 0, 0.09f, 0.7f, 799.0f, 4, 1, false},
        {"notoriety 90: no draw is above 1", 90, 0.9999f, 1.0f, 100.0f, 4, 1, false},
        {"notoriety 50, draw above 0.6", 50, 0.61f, 0.9f, 100.0f, 4, 1, true},
        {"another direction", 0, 0.5f, 0.69f, 100.0f, 4, 1, false},
        {"at 800", 0, 0.5f, 0.9f, 800.0f, 4, 1, false},
        {"level 3", 0, 0.5f, 0.9f, 100.0f, 3, 1, false},
        {"off camera", 0, 0.5f, 0.9f, 100.0f, 4, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        PcStatics().m_iNotoriety = c.m_iNotoriety;
        m_pWorld->Float("Engine__Random", c.m_fDraw);
        m_pWorld->Float("Math__Vdot", c.m_fDot);
        m_pWorld->Float("Zgeom__Getdistancetoobject", c.m_fDistance);
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        p.m_rSource = kFlightPlayer;
        p.m_lLevel = c.m_lLevel;
        uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
        pf = c.m_lOnCamera ? (pf | kPcInEventCamera) : (pf & ~kPcInEventCamera);
        EXPECT_EQ(Alllevels_Human_CheckPerceptionDirection(Root(s), target), c.m_bWant);
    }
    PcStatics().m_iNotoriety = notoriety;
}

}  // namespace
