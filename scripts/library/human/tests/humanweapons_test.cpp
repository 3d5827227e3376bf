// The weapon in hand: the table's slots by name, drawing and holstering, the aim times and the
// aim delay, and the precision of every shot of single shots and bursts.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptruntime.h"
#include "scripts/library/human/humanslots.h"
#include "scripts/library/human/humanstatelist.h"

#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

// The first note shows whether a draw was asked to wait, the second the three words a turn was
// asked with.
KVN_BEHAVE_NOTE(WeaponsDrawNote, 1)
KVN_BEHAVE_NOTE(WeaponsTurnNote, 3)

class HumanWeapons : public BehaveBench {
protected:
    // Both natives are set after the base bench is up, so these answers are the ones that hold.
    // They record the calls in order, which lets a test compare a whole series of shots or aims at
    // once.
    void SetUp() override
    {
        BehaveBench::SetUp();
        m_pWorld->Function("Ztk3Actor__Fireweapon", [this](ScriptCall* c) {
            m_afShots.push_back(c->m_afFloats[0]);
            m_alShotWords.push_back(static_cast<uint32_t>(c->m_aWords[1] * 10 + c->m_aWords[2]));
        });
        m_pWorld->Function("Ztk3Actor__Aimweaponatgeom", [this](ScriptCall* c) {
            m_afAims.push_back(c->m_afFloats[0]);
            m_alAimed.push_back(static_cast<uint32_t>(c->m_aWords[1]));
        });
    }
    // A differing count leaves only this helper, not the test, and keeps the loop from reading
    // past the shorter list. The small tolerance allows for rounding in precision built up from
    // shot to shot.
    static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
    }
    // The precision of each shot in firing order; a larger value is a less precise shot. Nothing
    // empties these lists between the parts of one test, so a test clears them itself.
    std::vector<float> m_afShots;
    std::vector<uint32_t> m_alShotWords;  // 10 * aiming + alert
    std::vector<float> m_afAims;
    std::vector<uint32_t> m_alAimed;
};

// Every slot the class's code calls by its constant is the slot of that name in the table.
TEST_F(HumanWeapons, EverySlotConstantNamesItsSlotInTheTable)
{
    const std::vector<std::pair<uint32_t, const char*>> slots = {
        {HmLoadWeaponSettings::kIndex, "LoadWeaponSettings"},
        {HmHolsterWeapon::kIndex, "HolsterWeapon"},
        {HmAimWeaponAtObject::kIndex, "AimWeaponAtObject"},
        {HmGetAimDelay::kIndex, "GetAimDelay"},
        {HmAimAtTargetOrPosition::kIndex, "AimAtTargetOrPosition"},
        {HmFireWeaponWithPrecision::kIndex, "FireWeaponWithPrecision"},
        {HmShouldJoinFight::kIndex, "ShouldJoinFight"},
        {HmF118::kIndex, "F118"},
        {HmIsTargetHumanShield::kIndex, "IsTargetHumanShield"},
        {HmF121::kIndex, "F121"},
        {HmPickUpItemLeftHandDefaultAnimation::kIndex, "PickUpItemLeftHandDefaultAnimation"},
        {HmPickUpItemWithDistanceAnimation::kIndex, "PickUpItemWithDistanceAnimation"},
        {HmHandlePickedUpWeapon::kIndex, "HandlePickedUpWeapon"},
        {HmHandleLargeWeaponPickup::kIndex, "HandleLargeWeaponPickup"},
        {HmHandlePickedUpProjectileWeapon::kIndex, "HandlePickedUpProjectileWeapon"},
        {HmHandleWeaponPickup::kIndex, "HandleWeaponPickup"},
        {HmHandleItemPickedUp::kIndex, "HandleItemPickedUp"},
        {HmBeforeItemPickup::kIndex, "BeforeItemPickup"},
        {HmRetrieveItem::kIndex, "RetrieveItem"},
        {HmSearchAroundCovers::kIndex, "SearchAroundCovers"},
        {HmIsTeskerVisible::kIndex, "IsTeskerVisible"},
        {HmPressButton::kIndex, "PressButton"},
        {HmAskForHelp::kIndex, "AskForHelp"},
        {HmF154::kIndex, "F154"},
        {HmSetRandomMood::kIndex, "SetRandomMood"},
        {HmTurnByAngle::kIndex, "TurnByAngle"},
    };
    for (const auto& [slot, name] : slots)
        EXPECT_STREQ(HmSlotName(slot), name) << slot;
}

// The fight, sitting, sleeping and light states run with the class's table and the four
// repositioning functions at 161-164; the car and flight states keep the class's 161 slots. A
// person in such a state finds the first of the four at slot 161; a subclass's person in the
// same state looks its slots up in its own class's table.
TEST_F(HumanWeapons, TheFightStatesTableEndsWithTheFourRepositioningFunctions)
{
    _FUNCTIONCONTROLLER* const four[] = {&Hm().m_RepositionAndFireState_F161, &Hm().m_RepositionAndFireState_F162,
                                         &Hm().m_RepositionAndFireState_F163, &Hm().m_RepositionAndFireState_F164};
    struct SCase {
        EHumanState m_eState;
        bool m_bFight;
    };
    for (const SCase& c : {SCase{kHm_AttackTargetState, true}, SCase{kHm_WaitInCoverState, true},
                           SCase{kHm_StandUpState, true}, SCase{kHm_WakeUpState, true},
                           SCase{kHm_ReactToLightSwitchChangedState, true}, SCase{kHm_WalkToSuitcasePlaceState, true},
                           SCase{kHm_WalkToCarState, false}, SCase{kHm_ExitCarState, false},
                           SCase{kHm_FleeFromThreatState, false}, SCase{kHm_RagdollWaitState, false}}) {
        const _STATECONTROLLER* st = St(c.m_eState);
        SCOPED_TRACE(HmStateRows()[c.m_eState].m_pName);
        ASSERT_EQ(st->m_lFunctionCount, c.m_bFight ? kHmFightSlots : kHmSlots);
        // The first 161 entries must be the very same functions, since the slot constants are used
        // without asking which table the state has.
        for (uint32_t slot = 0; slot < kHmSlots; ++slot)
            ASSERT_EQ(st->m_ppFunctions[slot], Hm().m_apFunctions[slot]) << slot;
        // The flag in the condition skips this for the short tables, where index 161 is already
        // past the end.
        for (uint32_t i = 0; c.m_bFight && i < 4; ++i)
            EXPECT_EQ(st->m_ppFunctions[kHmSlots + i], four[i]) << kHmSlots + i;
    }
    ZScriptC* person = NewHuman("Plain");
    ZScriptC* guard = NewHuman("Subclassed", "kvlib_testguard");
    for (ZScriptC* s : {person, guard}) {
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState), 2);
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    }
    // Slot 161 of the table a slot is looked up in while the person runs its state.
    auto slot161 = [](ZScriptC* s) -> _FUNCTIONCONTROLLER* {
        _FUNCTIONCONTROLLER** table = ScriptFunctionTableFor(Root(s), Root(s)->m_pCurrent);
        // The length is tested before the entry is read, as a table of 161 slots ends at index
        // 160. A null result then means there is no such slot.
        return table && kHmSlots < ScriptFunctionTableLength(Root(s)) ? table[kHmSlots] : nullptr;
    };
    EXPECT_EQ(slot161(person), four[0]);
    EXPECT_EQ(ScriptFunctionTableFor(Root(guard), Root(guard)->m_pCurrent), Root(guard)->m_pClass->m_pRootState->m_ppFunctions);
    EXPECT_NE(slot161(guard), four[0]);
}

// Armed: pulled once, then it waits while the pull runs; pulled already, nothing happens. Without
// weapon settings, or with a weapon that is not its own, it flees instead.
class HumanWeaponsDraw : public HumanWeapons, public testing::WithParamInterface<uint32_t> {};

// One body serves the three cases: case 0 runs to the end, while cases 1 and 2 share the checks
// for fleeing and return early.
TEST_P(HumanWeaponsDraw, WaitsForThePullOrFleesWithoutAWeapon)
{
    {
        const uint32_t unarmed = GetParam();
        SCOPED_TRACE(unarmed);
        ZScriptC* s = NewDrivenGuard(unarmed == 0 ? "Armed" : unarmed == 1 ? "Unarmed" : "Disarmed");
        m_pWorld->m_Trace.clear();
        if (unarmed == 1)
            BVars(s)->m_lBaseFlags &= ~kBfHasWeaponSettings;
        else
            BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", unarmed == 2 ? 0 : 1);
        // Three answers in a row: the pull is running at the first two asks and over at the third.
        m_pWorld->Words("Ztk3Actor__Islinkactionrunning", {1, 1, 0});
        // The flag has to be down, or the draw would count as done already and ask for no pull.
        Flags(s) &= ~kHmWeaponPulled;
        Drive(s, &Hm().m_DrawWeapon, SHmWaitArgs{1});
        // Drive itself runs the first part, so counting starts at 1. The answers 1, 1, 0 are used
        // up by Drive and two updates, which makes the 3 expected below. The limit of 10 ends a
        // wait that hangs.
        int frames = 1;
        for (; frames < 10 && !g_BfDriver.m_bDone; ++frames)
            s->SchedUpdate();
        if (unarmed) {
            EXPECT_TRUE(InState(s, kHm_FleeFromThreatState));
            // In case 2 the test had set this flag, so finding it down shows that a weapon that is
            // not the person's own costs it the settings too.
            EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings);
            EXPECT_FALSE(Flags(s) & kHmWeaponPulled);
            EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Pullweapon").empty());
            return;
        }
        EXPECT_TRUE(g_BfDriver.m_bDone);
        EXPECT_EQ(frames, 3);
        EXPECT_TRUE(Flags(s) & kHmWeaponPulled);
        EXPECT_FALSE(Root(s)->m_nFlags & kKvHoldFlag);
        // The second draw finds the flag set and ends without a pull, so the count stays at one
        // for both calls.
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_DrawWeapon, SHmWaitArgs{1}));
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Pullweapon").size(), 1u);
    }
}
// Armed; without weapon settings; with a weapon that is not its own.
INSTANTIATE_TEST_SUITE_P(Cases, HumanWeaponsDraw, testing::Values(0u, 1u, 2u));

// Three conditions have to hold: the weapon can be holstered, it is drawn, and the native agrees.
// Failing either of the first two keeps the native from being asked at all. A refusal by the
// native leaves the pulled flag up, so the flag goes down only in the last row.
TEST_F(HumanWeapons, HolsteringTouchesNothingUnlessTheWeaponCanGoAway)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Word("Ztk3Actor__Islinkactionrunning", 0);
    struct SCase {
        uint32_t m_lCan, m_lDrawn, m_lHolsters;
        bool m_bAsked, m_bPulledAfter;
    };
    for (const SCase& c : std::vector<SCase>{{0, 1, 1, false, true},
                                              {1, 0, 1, false, true},
                                              {1, 1, 0, true, true},
                                              {1, 1, 1, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.m_lCan << c.m_lDrawn << c.m_lHolsters);
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", c.m_lCan);
        m_pWorld->Word("Ztk3Actor__Isweapondrawn", c.m_lDrawn);
        m_pWorld->Word("Ztk3Actor__Holsterweapon", c.m_lHolsters);
        Flags(s) |= kHmWeaponPulled;
        ASSERT_TRUE(DriveToEnd(s, Slot(HmHolsterWeapon::kIndex), SHmWaitArgs{1}));
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Holsterweapon").size(), c.m_bAsked ? 1u : 0u);
        EXPECT_EQ((Flags(s) & kHmWeaponPulled) != 0, c.m_bPulledAfter);
    }
    // The reset lets the hand's item slip and forgets the weapon.
    m_pWorld->m_Trace.clear();
    BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
    Flags(s) |= kHmWeaponPulled | kHmCarriesConfiscatedWeapon | kHmIsAiming;
    Alllevels_Human_ResetWeaponState(Root(s));
    EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings);
    // The mask names three flags, of which just the aiming one survives: the reset does not end an
    // aim.
    EXPECT_EQ(Flags(s) & (kHmWeaponPulled | kHmCarriesConfiscatedWeapon | kHmIsAiming), kHmIsAiming);
    EXPECT_EQ(Rows({"Item__Sliprighthanditem", "Ztk3Actor__Resetweapon"}).size(), 2u);
}

TEST_F(HumanWeapons, AimTimesAndTheAimDelayFollowTheDifficulty)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(&Hm().m_DrawWeapon, &BehaveNote_WeaponsDrawNote);
    sDifficultySettings& d = PcStatics().m_DifficultySettings;
    // The reference points at settings shared beyond this test, so this copy is written back at
    // the end.
    const sDifficultySettings saved = d;
    d.AimSpeed = 0.3f;
    d.AccuracyModifier = 1.5f;
    SHumanVars* v = HVars(s);
    v->m_fAimDelayBase = 1.0f;
    v->m_fAimDelayWeapon = 2.0f;
    v->m_fAimDelayProfile = 4.0f;

    ASSERT_TRUE(DriveToEnd(s, Slot(HmGetAimDelay::kIndex), SHmFloatResultArgs{0.0f}));
    // The three parts are summed and then scaled by the modifier: (1 + 2 + 4) * 1.5 = 10.5.
    EXPECT_FLOAT_EQ(Result<SHmFloatResultArgs>().m_fResult, 10.5f);

    // Aim time 0 takes the default; an undrawn weapon is drawn without waiting first.
    m_pWorld->Word("Ztk3Actor__Isweapondrawn", 0);
    // The flag claims a pulled weapon while the native says none is drawn. The native wins: the
    // flag is cleared and a draw is asked for. As the draw is only a note here, it does not set
    // the flag again, and the clearing stays visible.
    Flags(s) |= kHmWeaponPulled;
    ASSERT_TRUE(DriveToEnd(s, Slot(HmAimWeaponAtObject::kIndex), SHmAimArgs{0.0f, 77}));
    EXPECT_FALSE(Flags(s) & kHmWeaponPulled);
    EXPECT_EQ(Rows({"WeaponsDrawNote"}), std::vector<std::string>{"WeaponsDrawNote 0"});
    EXPECT_TRUE(Flags(s) & kHmIsAiming);
    m_pWorld->Word("Ztk3Actor__Isweapondrawn", 1);
    ASSERT_TRUE(DriveToEnd(s, Slot(HmAimWeaponAtObject::kIndex), SHmAimArgs{0.7f, 78}));
    // Object 0 ends the aim once; not aiming, it asks nothing.
    ASSERT_TRUE(DriveToEnd(s, Slot(HmAimWeaponAtObject::kIndex), SHmAimArgs{0.0f, 0}));
    EXPECT_FALSE(Flags(s) & kHmIsAiming);
    ASSERT_TRUE(DriveToEnd(s, Slot(HmAimWeaponAtObject::kIndex), SHmAimArgs{0.0f, 0}));
    // Time 0 becomes the default of 0.5, which is AimSpeed 0.3 and another 0.2 from the profile;
    // 0.7 passes unchanged. Ending the aim uses the default too. The fourth call leaves no entry,
    // hence three.
    ExpectNear(m_afAims, {0.5f, 0.7f, 0.5f});
    EXPECT_EQ(m_alAimed, (std::vector<uint32_t>{77, 78, 0}));

    // A spot's default has no profile term.
    m_afAims.clear();
    // The position arrives as a pointer, so its three floats are copied out during the call, with
    // the aim time from the float arguments behind them.
    m_pWorld->Function("Ztk3Actor__Aimweaponatpos", [this](ScriptCall* c) {
        const float* p = reinterpret_cast<const float*>(c->m_aWords[1]);
        m_afAims = {p[0], p[1], p[2], c->m_afFloats[0]};
    });
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_AimWeaponAtPosition, SHmAimPositionArgs{0.0f, {1, 2, 3}}));
    ExpectNear(m_afAims, {1.0f, 2.0f, 3.0f, 0.3f});
    d = saved;
}

// The value rises from shot to shot, in these rows by 0.2 for counted shots and by 0.4 within a
// burst. A precision of 999 is replaced by the aim delay, here 0.25 * 1.0, and the series goes on
// from there: 0.25, 0.45.
TEST_F(HumanWeapons, ShotsLosePrecisionOneByOneAndZeroFiresNothing)
{
    ZScriptC* s = NewDrivenGuard();
    sDifficultySettings& d = PcStatics().m_DifficultySettings;
    const sDifficultySettings saved = d;
    d.AccuracyModifier = 1.0f;
    HVars(s)->m_fAimDelayBase = 0.25f;
    HVars(s)->m_fAimDelayWeapon = 0.0f;
    HVars(s)->m_fAimDelayProfile = 0.0f;
    HVars(s)->m_fTimeBetweenShots = 0.5f;
    Flags(s) = (Flags(s) | kHmShotsAlert) & ~kHmIsAiming;
    struct SCase {
        bool m_bBurst;
        float m_fPrecision, m_fAmount;  // duration of a burst, shot count otherwise
        std::vector<float> m_afShots;
    };
    // A burst fires at 0, 0.5, 1.0 and so on while that time is below its duration. 1.2 s gives
    // three shots; 1.0 s gives two, because the one due at 1.0 no longer counts; 0 gives none.
    for (const SCase& c : std::vector<SCase>{{false, 1.0f, 3, {1.0f, 1.2f, 1.4f}},
                                             {false, 1.0f, 0, {}},
                                             {false, 999.0f, 2, {0.25f, 0.45f}},
                                             {true, 2.0f, 1.2f, {2.0f, 2.4f, 2.8f}},
                                             {true, 2.0f, 1.0f, {2.0f, 2.4f}},
                                             {true, 2.0f, 0.0f, {}},
                                             {true, 999.0f, 0.5f, {0.25f}}}) {
        SCOPED_TRACE(testing::Message() << c.m_bBurst << " " << c.m_fPrecision << " " << c.m_fAmount);
        m_afShots.clear();
        if (c.m_bBurst)
            ASSERT_TRUE(DriveToEnd(s, &Hm().m_FireWeaponAtPrecision, SHmBurstArgs{c.m_fPrecision, c.m_fAmount}));
        else
            ASSERT_TRUE(DriveToEnd(s, Slot(HmFireWeaponWithPrecision::kIndex),
                                   SHmShotsArgs{static_cast<int32_t>(c.m_fAmount), c.m_fPrecision, 0}));
        ExpectNear(m_afShots, c.m_afShots);
    }
    // Not aiming, with the alert on, every shot says so.
    for (uint32_t w : m_alShotWords)
        EXPECT_EQ(w, 1u);

    // Without a time between shots a burst never runs out: a shot a frame until told to stop.
    HVars(s)->m_fTimeBetweenShots = 0.0f;
    m_afShots.clear();
    // With no time between shots the 0.1 s is never used up. Drive fires the first shot and each
    // of the nine updates one more, which makes ten.
    Drive(s, &Hm().m_FireWeaponAtPrecision, SHmBurstArgs{0.0f, 0.1f});
    for (int n = 0; n < 9; ++n)
        s->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_afShots.size(), 10u);
    Flags(s) |= kHmStopFiring;
    for (int n = 0; n < 3 && !g_BfDriver.m_bDone; ++n)
        s->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_afShots.size(), 10u);
    // A count without a time between shots fires all in one go.
    m_afShots.clear();
    // It is done straight after Drive, with no update in between: counted shots are not spread
    // over frames here, unlike those of a burst.
    Drive(s, Slot(HmFireWeaponWithPrecision::kIndex), SHmShotsArgs{4, 0.0f, 0});
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_afShots.size(), 4u);
    // So does a time below zero restored from a save (slept, it would end the thread).
    HVars(s)->m_fTimeBetweenShots = -2.0f;
    m_afShots.clear();
    Drive(s, Slot(HmFireWeaponWithPrecision::kIndex), SHmShotsArgs{4, 0.0f, 0});
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_afShots.size(), 4u);
    d = saved;
}

TEST_F(HumanWeapons, AimingFiresOnlyOnTheLineAndWithinSixtyDegrees)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(&Hm().m_TurnToFaceObject, &BehaveNote_WeaponsTurnNote);
    sDifficultySettings& d = PcStatics().m_DifficultySettings;
    const sDifficultySettings saved = d;
    d.BurstLength = 0.4f;
    d.AccuracyModifier = 1.0f;
    HVars(s)->m_fTimeBetweenShots = 0.25f;
    HVars(s)->m_fAimDelayBase = 0.5f;
    HVars(s)->m_fAimDelayWeapon = 0.0f;
    HVars(s)->m_fAimDelayProfile = 0.0f;
    Flags(s) &= ~kHmIsAiming;
    m_pWorld->Float("Engine__Random", 0.5f);
    struct SCase {
        uint32_t m_lOptions;
        uint32_t m_rTarget;
        uint32_t m_lOnLine;
        float m_fAngle;
        bool m_bBurst;
        uint32_t m_lFired;
        size_t m_nShots;
        bool m_bTurned;
        bool m_bLineAsked;
    };
    // A burst lasts BurstLength + 0.2 r = 0.5 s: two shots 0.25 s apart.
    for (const SCase& c : std::vector<SCase>{{0, 50, 1, 30.0f, false, 1, 1, false, true},
                                             {0, 50, 0, 30.0f, false, 0, 0, false, true},
                                             {1, 50, 0, 30.0f, false, 1, 1, false, false},
                                             {0, 0, 0, 30.0f, false, 1, 1, false, false},
                                             {0, 50, 1, -61.0f, false, 0, 0, false, true},
                                             {2, 50, 1, 61.0f, false, 1, 1, true, true},
                                             {0, 50, 1, 60.0f, true, 1, 2, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.m_lOptions << " " << c.m_rTarget << " " << c.m_fAngle);
        m_pWorld->m_Trace.clear();
        m_afShots.clear();
        m_pWorld->Word("Ztk3Actor__Isaimingattarget", c.m_lOnLine);
        m_pWorld->Float("Zgeom__Getangletoobject", c.m_fAngle);
        Flags(s) = c.m_bBurst ? (Flags(s) | kHmBurstFire) : (Flags(s) & ~kHmBurstFire);
        // 999 again takes the aim delay, 0.5 * 1.0, which the first shot must show. The 9 is a
        // stale result that has to be overwritten even when nothing is fired.
        ASSERT_TRUE(DriveToEnd(s, Slot(HmAimAtTargetOrPosition::kIndex),
                               SHmShootArgs{c.m_lOptions, 999.0f, c.m_rTarget, 9, 0.0f}));
        EXPECT_EQ(Result<SHmShootArgs>().m_lResult, c.m_lFired);
        EXPECT_EQ(m_afShots.size(), c.m_nShots);
        if (!m_afShots.empty())
            EXPECT_NEAR(m_afShots[0], 0.5f, 1e-5f);
        const std::vector<std::string> turns = Rows({"WeaponsTurnNote"});
        EXPECT_EQ(turns.size(), c.m_bTurned ? 1u : 0u);
        // 1092616192 is the bit pattern of 10.0f, the threshold angle given to the turn; 50 is the
        // target.
        if (c.m_bTurned && !turns.empty())
            EXPECT_EQ(turns[0], "WeaponsTurnNote 8 1092616192 50");
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Isaimingattarget").size(), c.m_bLineAsked ? 1u : 0u);
    }
    // While aiming it first waits for the aim to be in position.
    Flags(s) = (Flags(s) | kHmIsAiming) & ~kHmBurstFire;
    // Drive takes the first answer and two updates the others. The shot has to wait for the 1, so
    // there are three asks in all.
    m_pWorld->Words("Ztk3Actor__Isaiminposition", {0, 0, 1});
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    Drive(s, Slot(HmAimAtTargetOrPosition::kIndex), SHmShootArgs{1, 1.0f, 50, 0, 0.0f});
    EXPECT_FALSE(g_BfDriver.m_bDone);
    for (int n = 0; n < 3 && !g_BfDriver.m_bDone; ++n)
        s->SchedUpdate();
    EXPECT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Isaiminposition").size(), 3u);

    // The quiet aim turns, fires without the alert and sets the alert again on its return.
    m_alShotWords.clear();
    // 90 degrees is beyond the 60 a plain aim allows; the quiet aim turns first, so the shot is
    // fired all the same.
    m_pWorld->Float("Zgeom__Getangletoobject", 90.0f);
    m_pWorld->Word("Ztk3Actor__Isaiminposition", 1);
    Flags(s) |= kHmShotsAlert;
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_AimQuietlyAtTarget, SHmShootArgs{1, 1.0f, 50, 0, 0.0f}));
    EXPECT_EQ(Result<SHmShootArgs>().m_lResult, 1u);
    // 10 means aiming without the alert. The flag was up before the call, so it is down just for
    // the shot and must be up again afterwards, or later shots would stay quiet.
    EXPECT_EQ(m_alShotWords, std::vector<uint32_t>{10});
    EXPECT_TRUE(Flags(s) & kHmShotsAlert);
    d = saved;
}

// The record starts at 7, so a function that returned without writing its result would be caught:
// the zero has to be written, not left over.
TEST_F(HumanWeapons, ThePredicatesAreFalseWhateverTheRecordHeld)
{
    ZScriptC* s = NewDrivenGuard();
    for (uint32_t slot : {HmShouldJoinFight::kIndex, HmIsTargetHumanShield::kIndex, HmF154::kIndex}) {
        ASSERT_TRUE(DriveToEnd(s, Slot(slot), SHmResultArgs{7}));
        EXPECT_EQ(Result<SHmResultArgs>().m_lResult, 0u) << slot;
    }
}

}  // namespace
