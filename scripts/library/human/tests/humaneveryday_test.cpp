// Things and furniture in process: the reach chosen by height and by the probe in front, the right
// hand's mirrored reach and the drink's key from its own meta key, an item someone holds, a pick-up
// cut short in its first segment, the stand-up time across the 16-bit wrap, a seated character
// sent away (standing up first, or at once when killed), eating bite by bite in a thread of its own
// (the countdown once, the look-at given back, the eat animation kept), and the near-death pair.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

inline float EverydayNote_Range(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    kvntest::BehaveNoteLine("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lMode) + " " +
                            std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + "-" +
                            std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
    KVN_RETURN();
    KVN_END();
}
inline float EverydayNote_Ub(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    kvntest::BehaveNoteLine("ub " + std::to_string(self->m_Locals.m_nAnim));
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(Countdown, 1)
// An animation that waits until the test lets it go (one a state change cuts short).
inline bool g_bEverydayHold = false;
template <class Args>
float EverydayNote_Held(_ScriptState* ctx)
{
    KVN_BEGIN(Args, 0);
    kvntest::BehaveNoteLine("held");
    while (g_bEverydayHold) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

constexpr uint32_t kItem = 900;

class HumanEveryday : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        NoteAnimations();
        Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &EverydayNote_Range);
        m_pWorld->Function("Scene__Getobjectposition", [this](ScriptCall* c) {
            auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
            out[0] = 0.0f;
            out[1] = static_cast<uint32_t>(c->m_aWords[1]) == kItem ? m_fItemHeight : 0.0f;
            out[2] = 0.0f;
        });
        m_pWorld->Word("Item__Attachlhand", 1);
        m_pWorld->Word("Item__Attachrhand", 1);
        m_pWorld->Word("Item__Setowner", 1);
        m_pWorld->Word("Zlink__Getmetakeyframenr", static_cast<uint64_t>(-1));
    }
    std::string Anim(int16_t SHumanVars::*var, ZScriptC* s) const { return std::to_string(HVars(s)->*var); }
    // A state change while a held animation plays, then the hold let go.
    void CutShort(ZScriptC* s)
    {
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
        Root(s)->m_nFlags = flags;
        for (int n = 0; n < 3; ++n)
            s->SchedUpdate();
        g_bEverydayHold = false;
    }
    // Runs a forked thread of the character once, as the scheduler would at its wake.
    static void RunForked(ZScriptC* s, _ScriptState* forked)
    {
        ZScheduledEvent* main = s->m_pScheduled;
        s->m_pScheduled = forked->m_pThread;
        s->SchedUpdate();
        s->m_pScheduled = main;
    }
    float m_fItemHeight = 0.0f;
};

TEST_F(HumanEveryday, TheReachFollowsTheHeightAndTheRightHandMirrorsIt)
{
    ZScriptC* s = NewDrivenGuard();
    struct SCase {
        float m_fHeight;
        int16_t SHumanVars::*m_pAnim;
        const char* m_pSegments;  // the first segment's end and the second's
    };
    const SCase cases[] = {
        {39.9f, &SHumanVars::m_nPickUpAnim, "0-25 25-45"},   {40.0f, &SHumanVars::m_nPickUpAnim75, "0-21 21-38"},
        {88.0f, &SHumanVars::m_nPickUpAnim100, "0-17 17-33"}, {110.0f, &SHumanVars::m_nPickUpAnim120, "0-19 19-39"},
        {-5.0f, &SHumanVars::m_nPickUpAnim, "0-25 25-45"},
    };
    for (const SCase& c : cases) {
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.m_fHeight << (right ? " right" : " left"));
            m_fItemHeight = c.m_fHeight;
            m_pWorld->m_Trace.clear();
            _FUNCTIONCONTROLLER* call = right ? &HumanEverydayInUse()->m_PickUpItemWithRightHand
                                              : Slot(HmPickUpItemWithLeftHand::kIndex);
            ASSERT_TRUE(DriveToEnd(s, call, SHmPickUpArgs{kItem, 0, 0, 0, 0}));
            EXPECT_EQ(Result<SHmPickUpArgs>().m_lResult, 1u);
            const std::string mode = right ? " 32769 " : " 1 ";
            const std::string id = Anim(c.m_pAnim, s);
            const std::string segments = c.m_pSegments;
            const std::string hand = right ? "Item__Attachrhand(" : "Item__Attachlhand(";
            EXPECT_EQ(Rows({"range", "Item__Attachlhand", "Item__Attachrhand"}),
                      (std::vector<std::string>{"range " + id + mode + segments.substr(0, segments.find(' ')),
                                                hand + G(s) + ", " + std::to_string(kItem) + ") -> 1",
                                                "range " + id + mode + segments.substr(segments.find(' ') + 1)}));
            EXPECT_EQ(Alllevels_Human_ChoosePickUpAnimationByDistance(Root(s), kItem), HVars(s)->*c.m_pAnim);
        }
    }
    // The place-in-front chooser takes the probe's own thresholds.
    struct SProbe {
        float m_fHeight;
        int m_iClass;
    };
    for (const SProbe& p : {SProbe{9.9f, 0}, SProbe{10.0f, 1}, SProbe{85.0f, 2}, SProbe{110.0f, 3}, SProbe{-1.0f, 0}})
        EXPECT_EQ(HmPlaceHeightClass(p.m_fHeight), p.m_iClass) << p.m_fHeight;
}

TEST_F(HumanEveryday, DrinksPutDownAtTheirOwnMetaKeyAndOwnedItemsAreLeft)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Function("Zlink__Getmetakeyframenr", [](ScriptCall* c) {
        c->m_lWordResult = static_cast<uint32_t>(c->m_aWords[2] == 18 ? 12 : -1);
    });
    m_pWorld->Word("Item__Getowner", static_cast<uint64_t>(BVars(s) ? Root(s)->m_rGeom : 0));
    m_pWorld->Word("Item__Detachlhand", 1);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, Slot(HmPutDownDrinkFromLeftHand::kIndex), SHmDrinkPutDownArgs{1, 1, kItem, 77, 0}));
    const std::string drink = Anim(&SHumanVars::m_nDrinkPutDownAnim, s);
    EXPECT_EQ(Rows({"range", "Item__Detachlhand", "Zgeom__Copyobjectposdir"}),
              (std::vector<std::string>{"range " + drink + " 1 0-12", "Item__Detachlhand(" + G(s) + ", 900) -> 1",
                                        "Zgeom__Copyobjectposdir(900, 77)", "range " + drink + " 1 12--1"}));
    // Someone's item: false, nothing played, the character unlocked again.
    m_pWorld->Word("Item__Getowner", 4242);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, Slot(kHmFirstPickUpSlot + 1), SHmPickUpArgs{kItem, 0, 0, 0, 0}));
    EXPECT_EQ(Result<SHmPickUpArgs>().m_lResult, 0u);
    EXPECT_TRUE(Rows({"range", "Item__Attachlhand"}).empty());
    EXPECT_EQ(Rows({"Zactor__Unlockmovement", "Ztk3Actor__Lockubanim"}),
              (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + G(s) + ", 0)",
                                        "Zactor__Unlockmovement(" + G(s) + ")",
                                        "Ztk3Actor__Lockubanim(" + G(s) + ", 1)"}));
}

TEST_F(HumanEveryday, APickUpCutShortInItsFirstSegmentLeavesTheItemAndUnlocks)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &EverydayNote_Held<SBfAnimRangeArgs>);
    g_bEverydayHold = true;
    m_pWorld->m_Trace.clear();
    Drive(s, Slot(HmPickUpItemWithLeftHand::kIndex), SHmPickUpArgs{kItem, 0, 0, 0, 0});
    s->SchedUpdate();
    ASSERT_EQ(Rows({"held"}).size(), 1u);
    CutShort(s);
    EXPECT_TRUE(Rows({"Item__Attachlhand", "Item__Attachrhand"}).empty());
    EXPECT_EQ(Rows({"Zactor__Unlockmovement"}).size(), 1u);
    EXPECT_EQ(Rows({"Ztk3Actor__Lockubanim"}).back(), "Ztk3Actor__Lockubanim(" + G(s) + ", 1)");
}

// A sitter told to stand at 32,760 + 20 s of game time: the time is kept across the wrap and
// counts as past once now has gone by it, and -1 still never passes.
TEST_F(HumanEveryday, TheStandUpTimeSurvivesTheWrap)
{
    const int16_t at = HmStandUpTimeAfter(32760.0f, 20);
    EXPECT_NE(at, -1);
    struct SCase {
        int16_t m_nTime;
        float m_fNow;
        bool m_bPast;
    };
    const SCase cases[] = {{at, 32779.5f, false}, {at, 32780.5f, false}, {at, 32781.0f, true},
                           {at, 40000.0f, true},  {-1, 32781.0f, false}, {-1, 70000.0f, false},
                           {100, 100.9f, false},  {100, 101.0f, true},   {0, 0.5f, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(HmStandUpTimePassed(c.m_nTime, c.m_fNow), c.m_bPast) << c.m_nTime << " at " << c.m_fNow;
    // A time that would be kept as -1 is kept a second later.
    EXPECT_EQ(HmStandUpTimeAfter(65534.0f, 1), 0);
}

TEST_F(HumanEveryday, ASeatedCharacterStandsUpBeforeGoingOnButDiesAtOnce)
{
    Replace(KvLib::Guard155Recorder(3), &kvntest::BehaveIdleToPost);
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
    ZScriptC* s = NewHuman("Sitter", "kvlib_guard155");
    HVars(s)->m_nStandUpTime = -1;
    auto change = [&](_STATECONTROLLER* to) {
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), to);
        Root(s)->m_nFlags = flags;
        for (int n = 0; n < 6; ++n)
            s->SchedUpdate();
    };
    struct SCase {
        const char* m_pWhat;
        _STATECONTROLLER* m_pTo;
        bool m_bStandsUp;
    };
    const SCase cases[] = {{"walk home", St(kHm_WalkToSuitcasePlaceState), true},
                           {"killed", HmPlace(Root(s), kBfPlaceDead), false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        Flags(s) &= ~(kHmGetUpFast | kHmChairPulledIn);
        change(St(kHm_SittingIdleState));
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_SittingIdleState));
        EXPECT_TRUE(Flags(s) & kHmSitting);
        m_pWorld->m_Trace.clear();
        change(c.m_pTo);
        // StandUpState's get-up and its destroy.
        EXPECT_EQ(Rows({"Ztk3Actor__Situp", "Ztk3Actor__Enableubholdanims"}).size(), c.m_bStandsUp ? 2u : 0u);
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_pTo);
        EXPECT_FALSE(Flags(s) & kHmSitting);
        EXPECT_EQ(Rows({"Zactor__Setmovepoolweight"}), (std::vector<std::string>{"Zactor__Setmovepoolweight(" + G(s) + ", 1)"}));
    }
}

// Eating in a thread of its own: at most maxBites, one bite per pass of the thread and the pause
// between passes; after the last the thread is told to end and forgets the eat animation. An item
// without bites starts no thread.
TEST_F(HumanEveryday, BitesAreTakenOnePassApartInAForkedThreadOnlyWhenThereAreAny)
{
    ZScriptC* s = NewDrivenGuard();
    s->m_eStatus = 1;  // active: the character's own commands reach it
    Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &EverydayNote_Ub);
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    m_pWorld->Word("Ztk3Actor__Removeitembite", 3);
    m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 0);
    struct SCase {
        int32_t m_iItemBites;
        int32_t m_iMaxBites;
        int m_iEaten;  // 0: no thread
    };
    for (const SCase& c : {SCase{5, 2, 2}, SCase{3, 0, 3}, SCase{0, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.m_iItemBites << " bites, at most " << c.m_iMaxBites);
        m_pWorld->Word("Ztk3Actor__Getitemnumbites", static_cast<uint64_t>(c.m_iItemBites));
        HVars(s)->m_nEatAnimation = 0;
        ScriptSF::SetForkStateController(nullptr);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(HmStartEatingBites::kIndex), SHmEatArgs{c.m_iMaxBites, 3, kItem}));
        _ScriptState* thread = KvForkedState();
        if (c.m_iEaten == 0) {
            EXPECT_TRUE(thread == nullptr || thread == Root(s));
            EXPECT_TRUE(Rows({"ub", "Ztk3Actor__Removeitembite"}).empty());
            continue;
        }
        ASSERT_NE(thread, nullptr);
        ASSERT_NE(thread, Root(s));
        const std::string eat = std::to_string(HumanInUse()->m_Statics.savedAnim_Eat_Drink_UB_Stand_Eat);
        for (int bite = 1; bite <= c.m_iEaten; ++bite) {
            RunForked(s, thread);
            EXPECT_EQ(Rows({"ub"}).size(), static_cast<size_t>(bite));
            if (bite < c.m_iEaten) {
                EXPECT_EQ(thread->m_pThread->m_tSleep - static_cast<int32_t>(m_pSys->m_FrameTime.secs), 3 * 1024);  // 1/1024 s
                EXPECT_EQ(std::to_string(HVars(s)->m_nEatAnimation), eat);
            }
        }
        EXPECT_EQ(Rows({"ub"}), std::vector<std::string>(c.m_iEaten, "ub " + eat));
        EXPECT_EQ(HVars(s)->m_cBitesLeft, 0);
        // The thread's next turn ends it, without another bite.
        RunForked(s, thread);
        EXPECT_EQ(HVars(s)->m_nEatAnimation, 0);
        EXPECT_EQ(thread->m_pCurrent, ScriptRuntimeRecordsInUse()->m_pTerminate);
        EXPECT_EQ(Rows({"ub"}).size(), static_cast<size_t>(c.m_iEaten));
    }
}

// One call of ConsumeItem: the infection kind's countdown once, after the first bite; the eat
// animation of the key-frame path split at its key; the animation in use kept until option bit 1.
TEST_F(HumanEveryday, ConsumingStartsOneCountdownAndKeepsTheEatAnimationUntilAskedToClearIt)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &EverydayNote_Ub);
    Replace(&BasefuncInUse()->m_BeginInfectionCountdown, &BehaveNote_Countdown);
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    m_pWorld->Word("Ztk3Actor__Removeitembite", 5);
    struct SInfection {
        int32_t m_iKind;
        std::vector<std::string> m_aCountdowns;
    };
    const SInfection infections[] = {{14, {"Countdown 10"}}, {13, {"Countdown 3"}}, {7, {}}};
    for (const SInfection& c : infections) {
        SCOPED_TRACE(c.m_iKind);
        m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", static_cast<uint64_t>(c.m_iKind));
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &HumanEverydayInUse()->m_ConsumeItem,
                               SHmConsumeArgs{kHmConsumeTakeInfection, 3, 0, kItem, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Rows({"Ztk3Actor__Removeitembite"}).size(), 3u);
        EXPECT_EQ(Rows({"Countdown"}), c.m_aCountdowns);
        // The countdown follows the first bite.
        if (!c.m_aCountdowns.empty())
            EXPECT_EQ(Rows({"Ztk3Actor__Removeitembite", "Countdown"})[1], c.m_aCountdowns[0]);
    }
    // With a key frame the bite falls between the two halves of the animation.
    m_pWorld->Word("Zlink__Getmetakeyframenr", 14);
    m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 0);
    HVars(s)->m_nEatAnimation = 0;
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, &HumanEverydayInUse()->m_ConsumeItem, SHmConsumeArgs{0, 1, 0, kItem, 0, 0, 0, 0, 0}));
    const std::string eat = std::to_string(HumanInUse()->m_Statics.savedAnim_Eat_Drink_UB_Stand_Eat);
    EXPECT_EQ(Rows({"range", "Ztk3Actor__Removeitembite"}),
              (std::vector<std::string>{"range " + eat + " 2048 0-14",
                                        "Ztk3Actor__Removeitembite(" + G(s) + ", 900) -> 5",
                                        "range " + eat + " 2048 14--1"}));
    EXPECT_EQ(std::to_string(HVars(s)->m_nEatAnimation), eat);
    // Another item's eat animation stays for the next item until option bit 1 clears it after use.
    m_pWorld->Word("Zlink__Getmetakeyframenr", static_cast<uint64_t>(-1));
    HVars(s)->m_nEatAnimation = 321;
    for (uint32_t options : {0u, static_cast<uint32_t>(kHmConsumeClearAnimation)}) {
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &HumanEverydayInUse()->m_ConsumeItem, SHmConsumeArgs{options, 1, 0, kItem, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Rows({"ub"}), std::vector<std::string>{"ub 321"});
        EXPECT_EQ(HVars(s)->m_nEatAnimation, options ? 0 : 321);
    }
}

// The look-at and the automatic look-at let go while eating come back when a state change cuts the
// bite short.
TEST_F(HumanEveryday, ABiteCutShortGivesTheLookAtBack)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &EverydayNote_Held<SBfUbArgs>);
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 0);
    m_pWorld->Word("Zactor__Getlookat", 555);
    uint32_t& pf = PcVars(Root(s))->m_lPerceptionFlags;
    for (bool autoLookAt : {true, false}) {
        SCOPED_TRACE(autoLookAt);
        pf = autoLookAt ? (pf | kPcLookAtPerceived) : (pf & ~kPcLookAtPerceived);
        g_bEverydayHold = true;
        m_pWorld->m_Trace.clear();
        Drive(s, &HumanEverydayInUse()->m_ConsumeItem, SHmConsumeArgs{0, 2, 0, kItem, 0, 0, 0, 0, 0});
        s->SchedUpdate();
        ASSERT_EQ(Rows({"held"}).size(), 1u);
        EXPECT_EQ(Rows({"Zactor__Lookat"}), std::vector<std::string>{"Zactor__Lookat(" + G(s) + ", 0)"});
        EXPECT_FALSE(pf & kPcLookAtPerceived);
        CutShort(s);
        EXPECT_TRUE(Rows({"Ztk3Actor__Removeitembite"}).empty());
        EXPECT_EQ(Rows({"Zactor__Lookat"}),
                  (std::vector<std::string>{"Zactor__Lookat(" + G(s) + ", 0)", "Zactor__Lookat(" + G(s) + ", 555)"}));
        EXPECT_EQ((pf & kPcLookAtPerceived) != 0, autoLookAt);
        // Back to the driver for the next case.
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), KvLib::Guard155PostState());
        Root(s)->m_nFlags = flags;
        s->SchedUpdate();
    }
}

// The draw picks the fall and the lying animation together: over 1,000 draws both pairs come up
// and no mixed pair does.
TEST_F(HumanEveryday, NearDeathDrawsTheFallAndTheLyingAnimationAsAPair)
{
    ZScriptC* s = NewDrivenGuard();
    uint32_t seed = 12345;
    m_pWorld->Function("Engine__Random", [&](ScriptCall* c) {
        seed = seed * 1664525u + 1013904223u;
        c->m_fFloatResult = static_cast<float>(seed >> 8) / 16777216.0f;
    });
    const SHumanStatics& st = HumanInUse()->m_Statics;
    int first = 0;
    int second = 0;
    for (int n = 0; n < 1000; ++n) {
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_aStates[kHm_NearDeathState].m_Enter, KvNoLocals{}, 5));
        const SHmNearDeathVars* v = HmNearDeathVars(Root(s));
        if (v->m_nNearDeathFallAnim == st.savedAnim_Die_Near_Death_Fall_01_2) {
            EXPECT_EQ(v->m_nNearDeathIdleAnim, st.savedAnim_Die_Near_Death_Ambient_01);
            ++first;
        } else {
            EXPECT_EQ(v->m_nNearDeathFallAnim, st.savedAnim_Die_Near_Death_Fall_02);
            EXPECT_EQ(v->m_nNearDeathIdleAnim, st.savedAnim_Die_Near_Death_Ambient_02);
            ++second;
        }
    }
    EXPECT_GT(first, 400);
    EXPECT_GT(second, 400);
}

}  // namespace
