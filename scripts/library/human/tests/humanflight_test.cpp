// The flight in process: the choice to fight back as a table over its conditions, the draw among
// the guns in view (none keeps the chosen one), the call for help on the run and a protector
// turning tense, the crouched hit names and the head shot only in the crouch, the help answers
// that pass the perception on, and the forward roll's locks on every way out.
#include "scripts/library/human/humanflight.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "game/actors/tk3actordamage.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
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
    } draws[] = {{0.0f, 11}, {0.34f, 12},
                 // draws no native gives (the message fuzz target answers any float): no
                 // out-of-range conversion, still a weapon of the list
                 {-1e30f, 11}, {std::numeric_limits<float>::quiet_NaN(), 11}, {1e30f, 13},
                 {0.9999f, 13}, {1.0f, 13}};
    for (const auto& d : draws) {
        m_pWorld->Float("Engine__Random", d.m_fDraw);
        EXPECT_TRUE(Alllevels_Human_ChooseRandomProjectileWeapon(Root(s)));
        EXPECT_EQ(HVars(s)->m_rChosenWeapon, d.m_rWant) << d.m_fDraw;
    }
    // The chosen one is left out of the search.
    EXPECT_EQ(Count("Ztk3Actor__Getvisibleprojectileweapons(" + G(s) + ", "), 8u);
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

// The shout on the run to the alarm: once the last is 2 s old, one draw in five shouts, half of
// them spoken (speech 4, 15), the others as a sound the others hear (event 15).
TEST_F(HumanFlight, TheShoutToTheAlarmIsDrawnAtMostEveryTwoSeconds)
{
    ZScriptC* s = Guard();
    auto* shout = reinterpret_cast<SHmShoutVars*>(Root(s)->m_pStateVars);
    const std::string g = G(s);
    struct SCase {
        const char* m_pName;
        float m_fNextShout;
        std::vector<float> m_afDraws;
        const char* m_pHeard;  // the row the shout leaves, or none
        float m_fNextAfter;
    };
    const SCase cases[] = {
        {"spoken", 99.9f, {0.19f, 0.51f}, "Ztk3Actor__Playactorspeech", 102.0f},
        {"a sound", 99.9f, {0.19f, 0.5f}, "Ztk3Actor__Generateaudioevent", 102.0f},
        {"no shout this time", 99.9f, {0.2f}, nullptr, 99.9f},
        {"the last is not 2 s old", 100.0f, {0.0f, 0.9f}, nullptr, 100.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        shout->m_fNextShoutTime = c.m_fNextShout;
        m_pWorld->Floats("Engine__Random", c.m_afDraws);
        const size_t from = m_pWorld->m_Trace.size();
        ASSERT_TRUE(DriveToEnd(s, &Fl().m_ShoutForHelp, KvNoLocals{}));
        const std::vector<std::string> heard = Rows({"Ztk3Actor__Playactorspeech", "Ztk3Actor__Generateaudioevent"}, from);
        if (c.m_pHeard) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].rfind(std::string(c.m_pHeard) + "(" + g + ", " +
                                         (std::string(c.m_pHeard) == "Ztk3Actor__Playactorspeech" ? "4, 15)" : "15)"),
                                     0),
                      0u)
                << heard[0];
        } else {
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_FLOAT_EQ(shout->m_fNextShoutTime, c.m_fNextAfter);
    }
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
        ChangeTo(s, KvLib::TestGuardPostState(), 1);
        m_pWorld->Word("Item__Getowner", c.m_rOwner);
        m_pWorld->Word("Ztk3Actor__Getweapontemplate", 0);
        g_lFlightAttachResult = c.m_lAttached;
        const size_t from = m_pWorld->m_Trace.size();
        Drive(s, &Fl().m_EquipWeaponFromItem, SHmEquipArgs{kFlightGun, 0});
        for (int n = 0; n < 10 && !kvntest::g_BfDriver.m_bDone && Root(s)->m_pCurrent == KvLib::TestGuardPostState(); ++n)
            s->SchedUpdate();
        EXPECT_EQ(Count("FlightRange", from), c.m_nRolls);
        EXPECT_EQ(Count("Zactor__Lockmovement(" + G(s) + ")", from), 1u);
        EXPECT_EQ(Count("Zactor__Unlockmovement(" + G(s) + ")", from), 1u);
        EXPECT_EQ(Count("Ztk3Actor__Lockubanim(" + G(s) + ", 0)", from), 1u);
        EXPECT_EQ(Count("Ztk3Actor__Lockubanim(" + G(s) + ", 1)", from), 1u);
        EXPECT_EQ(Root(s)->m_pCurrent != KvLib::TestGuardPostState(), c.m_bAttacks);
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

namespace {

// The moves of the flight as notes: a run or follow with a follow-up calls it each frame while
// the run is held; the others end at once.
inline bool g_bFlightPlayHold = false;
KVN_BEHAVE_NOTE(FlightPlayAsk, 0)
KVN_BEHAVE_NOTE(FlightPlayScared, 0)
inline float FlightPlayFollow(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, kBfCallee);
    kvntest::BehaveNoteLine("Follow " + std::to_string(self->m_Locals.m_rObject) +
                            (self->m_Locals.m_pFollowUp ? " +" : ""));
    while (self->m_Locals.m_pFollowUp && g_bFlightPlayHold) {
        KVN_CHECK_TIMEOUT();
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
// The cover search answers the covers of the case in turn, then none.
inline std::vector<int32_t> g_aFlightPlayCovers;
inline size_t g_lFlightPlayCoverAt = 0;
inline float FlightPlayFindCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCoverArgs, 0);
    self->m_Locals.m_Result.m_iIndex =
        g_lFlightPlayCoverAt < g_aFlightPlayCovers.size() ? g_aFlightPlayCovers[g_lFlightPlayCoverAt++] : -1;
    kvntest::BehaveNoteLine("FindCover " + std::to_string(self->m_Locals.m_Result.m_iIndex));
    KVN_RETURN();
    KVN_END();
}
inline float FlightPlayRunTo(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    kvntest::BehaveNoteLine("RunTo " + std::to_string(self->m_Locals.m_rWaypoint));
    while (g_bFlightPlayHold) {
        KVN_SLEEP(kBfWaitFrame);
    }
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
inline float FlightPlayTurn(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    kvntest::BehaveNoteLine("Turn " + std::to_string(self->m_Locals.m_rReference));
    KVN_RETURN();
    KVN_END();
}
inline float FlightPlayPickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    kvntest::BehaveNoteLine("PickUp " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
inline float FlightPlayRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    kvntest::BehaveNoteLine("range " + std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + "-" +
                            std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
    KVN_RETURN();
    KVN_END();
}

constexpr uint32_t kFlightProtector = 808;

// A gun lying about, seen.
inline PerceptionRecord FlightGunSeen(uint32_t gun)
{
    PerceptionRecord r{};
    r.m_lKind = SeenWeapon;
    r.m_lReason = 21;
    r.m_rSource = gun;
    r.m_lLevel = 1;
    return r;
}

// The flight played frame by frame on a small world: the player (seen, unarmed, at level 4) is
// the threat, a protector may stand near by, covers are answered in turn, and the moves are notes.
class HumanFlightPlay : public HumanFlight {
protected:
    static std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest)
    {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }
    void SetUp() override
    {
        HumanFlight::SetUp();
        NoteAnimations();
        Replace(Slot(BfFindBestCoverFromPosition::kIndex), &FlightPlayFindCover);
        Replace(&Bf().m_RunToPositionAndFace, &FlightNote_RunToCover);
        Replace(&Bf().m_RunToWaypoint, &FlightPlayRunTo);
        Replace(Slot(BfFollowObjectRunning::kIndex), &FlightPlayFollow);
        Replace(Slot(BfPlayAnimationRangeAndWait::kIndex), &FlightPlayRange);
        Replace(Slot(HmAskForHelp::kIndex), &BehaveNote_FlightPlayAsk);
        Replace(Slot(HmPlayScaredStandAnimation::kIndex), &BehaveNote_FlightPlayScared);
        Replace(&Hm().m_TurnToFaceObject, &FlightPlayTurn);
        Replace(&Hm().m_AttachItemToRightHand, &FlightNote_Attach);
        Replace(&HumanEverydayInUse()->m_PickUpItemWithRightHand, &FlightPlayPickUp);
        Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
        Replace(&Hm().m_aStates[kHm_AttackTargetState].m_Run, &Alllevels_Basefunc_SuspendingRun);
        m_lCoverList = Bf().m_Statics.m_rCoverList;
        m_fHideTime = PcStatics().m_DifficultySettings.CivilianHideTime;
        g_lFlightAttachResult = 1;
        g_aFlightPlayCovers.clear();
        g_lFlightPlayCoverAt = 0;
        g_bFlightHoldRun = false;
        g_bFlightPlayHold = false;
        const struct {
            EHumanState m_eState;
            const char* m_pName;
        } names[] = {{kHm_FleeFromThreatState, "Flee"},         {kHm_RunToHidingCoverState, "RunToCover"},
                     {kHm_HideFromThreatState, "Hide"},         {kHm_GrabWeaponState, "GrabWeapon"},
                     {kHm_RunToHelperState, "RunToHelper"},     {kHm_HelpRequestAcceptedState, "Calm"},
                     {kHm_TimedPerceptionCheckState, "Timed"}, {kHm_AttackTargetState, "Attack"}};
        for (const auto& n : names)
            m_pWorld->NameState(St(n.m_eState), n.m_pName);
        m_pWorld->NameState(KvLib::TestGuardPostState(), "Post");
        // The world: nobody fights, the player is in view, unarmed, 100 from everything.
        m_pWorld->Word("Fightcontroller__Iscombathappening", 0);
        m_pWorld->Word("Ztk3Actor__Isholdingitem", 0);
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", 1);
        m_pWorld->Word("Silevelcontrol__Getcurrentteskerweapontemplate", 0);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
        m_pWorld->Word("Tk3Weapon__Getprojectilesinmagazine", 8);
        m_pWorld->Word("Pathfinder__Isvectinside", 1);
        m_pWorld->Word("Ztk3Actor__Canplayanimpf", 1);
        m_pWorld->Word("Ztk3Actor__Getvisibleprojectileweapons", 0);
        m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", 0);
        m_pWorld->Float("Ztk3Actor__Gettension", 0.0f);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 500.0f);
        m_pWorld->Word("Item__Getowner", 0);
        m_pWorld->Word("Ztk3Actor__Getweapon", 555);
        m_pWorld->Word("Ztk3Actor__Getweapontemplate", 0);
    }
    void TearDown() override
    {
        g_bFlightHoldRun = false;
        g_bFlightPlayHold = false;
        Bf().m_Statics.m_rCoverList = m_lCoverList;
        PcStatics().m_DifficultySettings.CivilianHideTime = m_fHideTime;
        HumanFlight::TearDown();
    }
    // A fleeing guard: it saw the player at level 4, long after its last fight.
    ZScriptC* Flier(bool professional, bool settings)
    {
        ZScriptC* s = Guard();
        // The level's cover list and the time a civilian hides at a cover (both read at the
        // level's start).
        Bf().m_Statics.m_rCoverList = 31;
        PcStatics().m_DifficultySettings.CivilianHideTime = 5.0f;
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        p.m_lKind = SeenTesker;
        p.m_rSource = kFlightPlayer;
        p.m_lLevel = 4;
        p.m_fTime = m_fNow;
        HVars(s)->m_fLastFightTargetTime = 0.0f;
        uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
        pf = professional ? (pf | kPcArmed) : (pf & ~kPcArmed);
        uint32_t& bf = BVars(s)->m_lBaseFlags;
        bf = settings ? (bf | kBfHasWeaponSettings) : (bf & ~kBfHasWeaponSettings);
        return s;
    }
    // Frames of `dt` s.
    void Frames(ZScriptC* s, int n, float dt = 0.1f)
    {
        for (int i = 0; i < n; ++i) {
            m_fNow += dt;
            s->SchedUpdate();
        }
    }
    // The rows a flight's golden trace shows, with the script's geom written as "g".
    std::vector<std::string> FlightRows(ZScriptC* s, size_t from) const
    {
        static const std::vector<std::string> rows = {
            "FindCover", "RunToCover", "RunTo", "Follow", "FlightPlayAsk", "FlightPlayScared", "Turn", "PickUp",
            "range", "attach", "anim", "EnterIdle", "Coverlist__Releasecover", "Zactor__Stopmovementatdistance",
            "Zactor__Setpathnotify", "Zactor__Setstopdistance", "Zactor__Lockmovement", "Zactor__Unlockmovement",
            "Ztk3Actor__Lockubanim", "Ztk3Actor__Setweapon", "send SendCommand"};
        const std::string g = G(s);
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            std::string l = m_pWorld->m_Trace[i];
            bool take = l.rfind(g + " enter ", 0) == 0;
            for (const std::string& r : rows)
                take = take || l.rfind(r + "(", 0) == 0 || l.rfind(r + " ", 0) == 0 || l == r;
            if (!take)
                continue;
            for (const char* end : {",", ")", " enter "}) {
                const std::string own = (std::string(end) == " enter " ? "" : "(") + g + end;
                if (const size_t at = l.find(own); at != std::string::npos)
                    l.replace(at, own.size(), std::string(end) == " enter " ? "g enter " : "(g" + std::string(end));
            }
            if (const size_t hex = l.find(" #"); hex != std::string::npos)
                l.resize(hex);
            // An animation by its path.
            if (l.rfind("anim ", 0) == 0) {
                for (const auto& [path, count] : m_Lookups) {
                    const std::string id = Id(path.c_str());
                    if (l.compare(5, id.size() + 1, id + " ") == 0)
                        l = "anim " + path + l.substr(5 + id.size());
                }
            }
            out.push_back(l);
        }
        return out;
    }

    uint32_t m_lCoverList = 0;
    float m_fHideTime = 0.0f;
};

// The golden traces of the flight: each case starts the flight, runs its steps (frames, a
// message, a change of the world) and compares the trace with the one written out here.
TEST_F(HumanFlightPlay, TheFlightsWaysTraceAsWrittenDown)
{
    struct SStep {
        int m_iFrames;
        std::function<void(ZScriptC*)> m_Do;
    };
    auto send = [](unsigned short id, auto payload) {
        return [id, payload](ZScriptC* s) mutable { s->Command(id, &payload); };
    };
    auto release = [](ZScriptC*) { g_bFlightPlayHold = g_bFlightHoldRun = false; };
    const std::string toldProtector = "send SendCommand " + std::to_string(kScriptMsg_perception) + " to 808";
    struct SCase {
        const char* m_pName;
        bool m_bProfessional, m_bSettings;
        std::vector<int32_t> m_aCovers;
        uint32_t m_rProtector;
        bool m_bGunInView;
        float m_fDraw;
        bool m_bHold;
        std::vector<SStep> m_aSteps;
        std::vector<std::string> m_Golden;
    };
    // No cover: hiding by the protector, who answers "come to me" while the flier runs to it and
    // calls for help (2 s after the first call); the flier joins it, tells it what it saw and
    // calms down. The protector turns tense on the way: the run stops within 70 and the hiding
    // starts anew, now where it stands (an amateur surrenders to the player on a draw of 0.5 or
    // more). At a cover for the hiding time: a professional with weapon settings fights back at
    // the unarmed player, and an amateur with them crouches and fights back too; an amateur
    // without them crouches and goes for the gun in view, and a second gun seen on the way does
    // not turn it from the first; a professional without settings rolls to the gun once the path
    // notice 60 short of it comes (a draw below 0.2). Out of the camera's view while a fight goes
    // on, a cover reached is followed by the same pose where the character stands, only hiding
    // (no call, no watch) until the camera finds it; it rises and hides on, watching again. When
    // the way to the cover leads toward the player, who has it in the camera, it hides where it
    // stands until the camera leaves it, then hides anew. A cover gone bad on the way is released
    // before the next is sought.
    // The opening: the flight, its first call for help and the run to a cover, none found (the
    // hiding by the protector) or the first.
    const std::vector<std::string> byProtector = {"g enter root", "g enter Flee", "FlightPlayAsk",
                                                  "g enter RunToCover", "FindCover -1",
                                                  "Coverlist__Releasecover(31, (0 0 0))", "g enter Hide",
                                                  "Follow 808 +"};
    const std::vector<std::string> byCoverSix = {"g enter root", "g enter Flee", "FlightPlayAsk", "g enter RunToCover",
                                                 "FindCover -1", "Coverlist__Releasecover(31, (0 0 0))",
                                                 "g enter Hide", "FindCover 6", "RunToCover",
                                                 "Coverlist__Releasecover(31, (0 0 0))"};
    const std::vector<std::string> atCover = {"g enter root", "g enter Flee", "FlightPlayAsk", "g enter RunToCover",
                                              "FindCover 5", "RunToCover"};
    const SCase cases[] = {
        {"flee, hide by a protector, help comes, calm", false, false, {-1}, kFlightProtector, false, 0.5f, true,
         {{22, nullptr}, {8, send(kScriptMsg_helprequestaccepted, SHmHelpAcceptedMsg{kFlightProtector, 1})}},
         Then(byProtector, {"FlightPlayAsk", "Coverlist__Releasecover(31, (0 0 0))", "g enter RunToHelper",
                            "Follow 808", "Turn 4321", toldProtector, "anim /AI/Point_Direction 1", "g enter Calm",
                            "FlightPlayScared", "EnterIdle"})},
        {"a protector turning tense", false, false, {-1}, kFlightProtector, false, 0.5f, true,
         {{4, nullptr},
          {4,
           [this](ZScriptC*) {
               m_pWorld->Float("Ztk3Actor__Gettension", 60.0f);
               m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", 0);
           }}},
         Then(byProtector, {"Zactor__Stopmovementatdistance(g, 70)", "Coverlist__Releasecover(31, (0 0 0))",
                            "FindCover -1", "anim /AI/Surrender_Crouch 1", "anim /AI/Surrender 1", "anim /AI/Surrender 1",
                            "anim /AI/Surrender 1"})},
        {"surrender and fight back", true, true, {5}, 0, false, 0.5f, false, {{12, nullptr}},
         Then(atCover, {"anim /AI/Surrender_Crouch 1", "anim /AI/Surrender 1", "Coverlist__Releasecover(31, (0 0 0))",
                        "g enter Attack"})},
        {"crouch and grab a gun", false, false, {5}, 0, true, 0.3f, false, {{14, nullptr}},
         Then(atCover, {"anim /Crouch_Rise/Hide_Crouch_Down 1", "anim /Crouch_Rise/Hide_Crouch_Cycle 1",
                        "Coverlist__Releasecover(31, (0 0 0))", "g enter GrabWeapon",
                        "Zactor__Setstopdistance(g, -50)", "RunTo 901", "PickUp 901", "Ztk3Actor__Setweapon(g, 901)",
                        "g enter Attack"})},
        {"crouch and fight back", false, true, {5}, 0, false, 0.3f, false, {{12, nullptr}},
         Then(atCover, {"anim /Crouch_Rise/Hide_Crouch_Down 1", "anim /Crouch_Rise/Hide_Crouch_Cycle 1",
                        "Coverlist__Releasecover(31, (0 0 0))", "g enter Attack"})},
        {"a second gun seen on the way to the first", false, false, {5}, 0, true, 0.3f, false,
         {{10, [](ZScriptC*) { g_bFlightPlayHold = true; }},
          {2, send(kScriptMsg_perception, FlightGunSeen(kFlightGun + 1))},
          {4, release}},
         Then(atCover, {"anim /Crouch_Rise/Hide_Crouch_Down 1", "anim /Crouch_Rise/Hide_Crouch_Cycle 1",
                        "Coverlist__Releasecover(31, (0 0 0))", "g enter GrabWeapon",
                        "Zactor__Setstopdistance(g, -50)", "RunTo 901", "PickUp 901", "Ztk3Actor__Setweapon(g, 901)",
                        "g enter Attack"})},
        {"surrender and roll to a gun", true, false, {5}, 0, true, 0.1f, false,
         {{10, [](ZScriptC*) { g_bFlightPlayHold = true; }}, {4, send(kScriptMsg_pathnotify, uint64_t{0})},
          {6, release}},
         Then(atCover, {"anim /AI/Surrender_Crouch 1", "anim /AI/Surrender 1", "Coverlist__Releasecover(31, (0 0 0))",
                        "g enter GrabWeapon", "Zactor__Setpathnotify(g, -60)", "Zactor__Setstopdistance(g, -50)",
                        "RunTo 901", "Zactor__Lockmovement(g)", "Ztk3Actor__Lockubanim(g, 0)", "range 0-3",
                        "attach 901", "range 3-21", "Zactor__Unlockmovement(g)", "Ztk3Actor__Lockubanim(g, 1)",
                        "Ztk3Actor__Setweapon(g, 901)", "g enter Attack"})},
        {"out of view while a fight goes on", true, false, {-1, 6}, 0, false, 0.5f, false,
         {{10,
           [this](ZScriptC*) {
               m_pWorld->Word("Fightcontroller__Iscombathappening", 1);
               m_pWorld->Words("Zgeom__Isinview", {0, 0, 0, 1});
           }}},
         Then(Then(byCoverSix, {"anim /AI/Surrender_Crouch 1", "anim /AI/Surrender 1", "anim /AI/Surrender 1",
                                "anim /Crouch_Rise/Hide_Crouch_Up 1", "FindCover -1", "anim /AI/Surrender_Crouch 1"}),
              std::vector<std::string>(8, "anim /AI/Surrender 1"))},
        {"the way to the cover leads toward the player", false, false, {5}, 0, false, 0.3f, false,
         {{4,
           [this](ZScriptC* s) {
               PcVars(Root(s))->m_lPerceptionFlags |= kPcInEventCamera;
               m_pWorld->Float("Math__Vdot", 0.7f);
           }},
          {3, send(kScriptMsg_cam_leavecamera, uint64_t{0})}},
         {"g enter root", "g enter Flee", "FlightPlayAsk", "g enter RunToCover", "FindCover 5",
          "Coverlist__Releasecover(31, (0 0 0))", "g enter Timed", "anim /Crouch_Rise/Hide_Crouch_Down 1",
          "anim /Crouch_Rise/Hide_Crouch_Cycle 1", "anim /Crouch_Rise/Hide_Crouch_Cycle 1",
          "anim /Crouch_Rise/Hide_Crouch_Cycle 1", "g enter Hide", "FindCover -1",
          "anim /Crouch_Rise/Hide_Crouch_Down 1", "anim /Crouch_Rise/Hide_Crouch_Cycle 1",
          "anim /Crouch_Rise/Hide_Crouch_Cycle 1"}},
        {"a cover gone bad on the way", false, false, {5, 6}, 0, false, 0.5f, true,
         {{3, nullptr}, {3, send(kScriptMsg_coverbad, uint64_t{0})}},
         Then(atCover, {"Coverlist__Releasecover(31, (0 0 0))", "FindCover 6", "RunToCover"})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* s = Flier(c.m_bProfessional, c.m_bSettings);
        g_aFlightPlayCovers = c.m_aCovers;
        g_lFlightPlayCoverAt = 0;
        m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", c.m_rProtector);
        m_pWorld->Float("Ztk3Actor__Gettension", 0.0f);
        m_pWorld->Float("Engine__Random", c.m_fDraw);
        if (c.m_bGunInView) {
            m_pWorld->Function("Ztk3Actor__Getvisibleprojectileweapons", [](ScriptCall* call) {
                reinterpret_cast<uint32_t*>(call->m_aWords[1])[0] = kFlightGun;
                call->m_lWordResult = 1;
            });
        } else {
            m_pWorld->Word("Ztk3Actor__Getvisibleprojectileweapons", 0);
        }
        g_bFlightPlayHold = g_bFlightHoldRun = c.m_bHold;
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(s, St(kHm_FleeFromThreatState));
        for (const SStep& step : c.m_aSteps) {
            if (step.m_Do)
                step.m_Do(s);
            Frames(s, step.m_iFrames);
        }
        g_bFlightPlayHold = g_bFlightHoldRun = false;
        const std::vector<std::string> got = FlightRows(s, from);
        EXPECT_EQ(got, c.m_Golden);
        m_pWorld->Float("Math__Vdot", 0.0f);  // the next flier's way leads elsewhere
    }
}

// The engine's damage report to a character hiding where it stands: the crouch hit written into
// the report's name comes back in the engine's record and is the animation the hit looks up;
// only the crouch turns a shot in the exposed zones into a head shot.
TEST_F(HumanFlightPlay, TheCrouchHitNameReachesTheEnginesReport)
{
    m_pWorld->Float("Ztk3Actor__Takedamage", 50.0f);
    struct SCase {
        const char* m_pName;
        bool m_bProfessional;
        int32_t m_iZone;
        uint32_t m_lFlags;
        int32_t m_iZoneBack;
        int m_iHeadShots;
    };
    const SCase cases[] = {
        {"crouched, zone 17", false, 17, kHmHidingInPlace | kHmCrouching, 1, 1},
        {"surrendered, zone 21", true, 21, kHmHidingInPlace, 21, 0},
    };
    static const char* const kStanding = "/Hit/Standing";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* s = Flier(c.m_bProfessional, false);
        g_aFlightPlayCovers = {5};
        g_lFlightPlayCoverAt = 0;
        m_pWorld->Float("Engine__Random", 0.3f);
        ChangeTo(s, St(kHm_FleeFromThreatState));
        Frames(s, 8);
        ASSERT_EQ(Flee(s)->m_lFleeFlags & (kHmHidingInPlace | kHmCrouching), c.m_lFlags);
        SActorDamage report{};
        report.m_iDamage = 10;
        report.m_rAttacker = kFlightPlayer;
        report.m_pHitAnimName = kStanding;
        report.m_iBone = c.m_iZone;
        report.m_iKind = 1;
        const size_t from = m_pWorld->m_Trace.size();
        m_Lookups.clear();
        s->Command(kScriptMsg_actordamage, &report);
        EXPECT_STREQ(report.m_pHitAnimName, "/Hit/Right_Crouch");
        EXPECT_EQ(report.m_iBone, c.m_iZoneBack);
        EXPECT_EQ(m_Lookups["/Hit/Right_Crouch"], 1);
        EXPECT_EQ(m_Lookups[kStanding], 0);
        EXPECT_EQ(static_cast<int>(Count("Silevelcontrol__Incheadshots", from)), c.m_iHeadShots);
    }
}

// Help answers as the helper's message brings them: come to me sends the flier to its helper;
// an answer without the come-to-me passes the perception on only for a fresh threat of the
// player, and only to the helper. What goes out is the stored perception with a reason of 0
// made 14, and at level 3 when it was a shot, an impact, damage or the known player seen.
TEST_F(HumanFlightPlay, HelpAnswersByMessage)
{
    struct SCase {
        const char* m_pName;
        uint32_t m_lComeToMe, m_lKind, m_lReason;
        float m_fAge;
        bool m_bToHelper;
        size_t m_nForwarded;
        uint32_t m_lSentLevel, m_lSentReason;
    };
    const SCase cases[] = {
        {"come to me: told on arrival", 1, SeenTesker, 0, 0.0f, true, 1, 4, 14},
        {"come-to-me word's low byte only", 0x100, SeenTesker, 0, 0.0f, false, 1, 4, 14},
        {"no, but a fresh threat", 0, SeenTesker, 7, 5.0f, false, 1, 4, 7},
        {"no, but a shot of the player", 0, HeardShot, 0, 5.0f, false, 1, 3, 14},
        {"no, but the known player seen", 0, SeenKnownSuspect, 0, 5.0f, false, 1, 3, 14},
        {"no, the player only heard", 0, SeenTesker, 4, 5.0f, false, 0, 0, 0},
        {"no, 30 s old", 0, SeenTesker, 0, 30.0f, false, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* s = Flier(false, false);
        g_aFlightPlayCovers = {};
        g_bFlightPlayHold = true;
        m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", kFlightProtector);
        ChangeTo(s, St(kHm_FleeFromThreatState));
        Frames(s, 4);
        ASSERT_TRUE(InState(s, kHm_HideFromThreatState));
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        p.m_lKind = c.m_lKind;
        p.m_lReason = c.m_lReason;
        p.m_fTime = m_fNow - c.m_fAge;
        PerceptionRecord want = p;
        want.m_lLevel = c.m_lSentLevel;
        want.m_lReason = c.m_lSentReason;
        const size_t from = m_pWorld->m_Trace.size();
        SHmHelpAcceptedMsg m{kFlightProtector, c.m_lComeToMe};
        s->Command(kScriptMsg_helprequestaccepted, &m);
        Frames(s, 1);
        g_bFlightPlayHold = false;
        EXPECT_EQ(Count(G(s) + " enter RunToHelper", from), c.m_bToHelper ? 1u : 0u);
        const std::string toHelper =
            "send SendCommand " + std::to_string(kScriptMsg_perception) + " to " + std::to_string(kFlightProtector) + " ";
        EXPECT_EQ(Count(toHelper, from), c.m_nForwarded);
        if (c.m_nForwarded) {
            char hash[16];
            std::snprintf(hash, sizeof hash, "#%08x", static_cast<unsigned>(ScriptPayloadHash(&want, sizeof want)));
            EXPECT_EQ(Count(toHelper + hash, from), 1u) << "the perception sent";
        }
    }
}

// The flight takes the visible types 52 out of what the character perceives on its way in and
// gives all back on its way out; while hiding, a new perception of the threat it hides from keeps
// it hidden 10 to 30 s from now, one of anything else leaves the time as it was.
TEST_F(HumanFlightPlay, TheFlightHidesTypesAndASightOfTheSameThreatRenewsTheHiding)
{
    m_pWorld->Word("Ztk3Actor__Getvisibletypes", 255);
    ZScriptC* s = Flier(false, false);
    g_aFlightPlayCovers = {};
    g_bFlightPlayHold = true;
    m_pWorld->Word("Ztk3Actor__Findclosestcharactertype", kFlightProtector);
    m_pWorld->Float("Engine__Random", 0.5f);
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(kHm_FleeFromThreatState));
    Frames(s, 4);
    ASSERT_TRUE(InState(s, kHm_HideFromThreatState));
    const std::string g = G(s);
    const std::vector<std::string> entering = Rows({"Ztk3Actor__Setvisibletypes", g + " enter"}, from);
    ASSERT_GE(entering.size(), 3u);
    EXPECT_EQ(entering[1], g + " enter Flee");
    EXPECT_EQ(entering[2].rfind("Ztk3Actor__Setvisibletypes(" + g + ", 203)", 0), 0u)
        << entering[2] << ": before the run to a cover";
    const struct {
        uint32_t m_rSource;
        bool m_bRenews;
    } sightings[] = {{55, false}, {kFlightPlayer, true}};
    for (const auto& c : sightings) {
        SCOPED_TRACE(c.m_rSource);
        const float before = Flee(s)->m_fHideUntilTime;
        ASSERT_GT(before, m_fNow + 20.5f);
        PerceptionRecord r = PcVars(Root(s))->m_StoredPerception;
        r.m_rSource = c.m_rSource;
        r.m_fTime = m_fNow;
        s->Command(kScriptMsg_perception, &r);
        EXPECT_FLOAT_EQ(Flee(s)->m_fHideUntilTime, c.m_bRenews ? m_fNow + 20.0f : before);
    }
    g_bFlightPlayHold = false;
    const size_t leaving = m_pWorld->m_Trace.size();
    ChangeTo(s, KvLib::TestGuardPostState(), 1);
    EXPECT_EQ(Count("Ztk3Actor__Setvisibletypes(" + g + ", 255)", leaving), 1u);
}

// The run to raise the alarm: it shouts at level 3 about the alarm (kind 22); the alarm stopping
// ends the run where the character is and sends it to idle, while news of an alarm going on
// changes nothing, not even at a level the class would answer an alarm at.
TEST_F(HumanFlightPlay, TheAlarmRunEndsOnlyWhenTheAlarmStops)
{
    for (const uint8_t on : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(on));
        ZScriptC* s = Flier(false, false);
        HVars(s)->m_rAlarmWaypoint = 66;
        g_bFlightPlayHold = true;
        ChangeTo(s, St(kHm_ShoutForHelpState));
        Frames(s, 2);
        ASSERT_TRUE(InState(s, kHm_ShoutForHelpState));
        PerceptionRecord& p = PcVars(Root(s))->m_StoredPerception;
        EXPECT_EQ(p.m_lLevel, 3u);
        EXPECT_EQ(p.m_lKind, 22u);
        p.m_lLevel = 2;
        const size_t from = m_pWorld->m_Trace.size();
        struct {
            uint8_t m_nOn;
            uint64_t m_rSource;
        } m{on, 77};  // the engine's layout
        s->Command(kScriptMsg_firealarm, &m);
        Frames(s, 1);
        g_bFlightPlayHold = false;
        EXPECT_EQ(Count("Zactor__Stopmovementatdistance(" + G(s) + ", 70)", from), on ? 0u : 1u);
        EXPECT_EQ(Count("EnterIdle", from), on ? 0u : 1u);
        EXPECT_EQ(HVars(s)->m_rAlarmWaypoint, 66u) << "the run is not started anew";
        EXPECT_EQ(Count("RunTo 77", from), 0u);
    }
}

// A save taken while the character crouches where it hides: restored, it saves again byte for
// byte, and the next 300 frames (the hiding's end, the hiding anew, the calm) trace as without
// the load.
TEST_F(HumanFlightPlay, ASaveWhileHidingRestoresAndHidesOnAsBefore)
{
    ZScriptC* s = Flier(false, false);
    g_aFlightPlayCovers = {5};
    m_pWorld->Float("Engine__Random", 0.3f);
    ChangeTo(s, St(kHm_FleeFromThreatState));
    Frames(s, 8);
    ASSERT_EQ(Flee(s)->m_lFleeFlags & (kHmHidingInPlace | kHmCrouching), kHmHidingInPlace | kHmCrouching);
    const std::vector<ZScriptC*> all = {s};
    const std::string saved = kvntest::ScriptSaveBytes(all);
    // The script-save fuzz target's seed of the hiding guard's road (its first byte 10).
    kvntest::WriteScriptSaveSeed("flight_hiding", '\x0a', saved);
    const float at = m_fNow;
    const size_t coverAt = g_lFlightPlayCoverAt;
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        m_fNow = at;
        g_lFlightPlayCoverAt = coverAt;
        Frames(s, 300, 0.2f);
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0 || l.rfind("anim ", 0) == 0 ||
                l.rfind("FindCover", 0) == 0 || l == "EnterIdle")
                out.push_back(l);
        }
        return out;
    };
    const std::vector<std::string> unsaved = run();
    // The hiding at the cover ends, the character hides anew where it stands until its time is
    // up, rises and calms down.
    EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
    EXPECT_EQ(std::count(unsaved.begin(), unsaved.end(), "anim " + Id("/Crouch_Rise/Hide_Crouch_Up") + " 1"), 2);
    EXPECT_EQ(std::count(unsaved.begin(), unsaved.end(), "EnterIdle"), 1);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_TRUE(kvntest::ScriptSaveBytes(all) == saved) << "the restored flier saves as it was saved";
    EXPECT_EQ(run(), unsaved);
}

}  // namespace
