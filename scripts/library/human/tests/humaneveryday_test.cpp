// Things and furniture in process: the reach chosen by height and by the probe in front, the right
// hand's mirrored reach and the drink's key from its own meta key, an item someone holds, a pick-up
// cut short in its first segment, the stand-up time across the 16-bit wrap, a seated character
// sent away (standing up first, or at once when killed), and the near-death animations as a pair.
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
// A segment that waits until the test lets it go (the first segment of an interrupted pick-up).
inline bool g_bEverydayHold = false;
inline float EverydayNote_HeldRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    kvntest::BehaveNoteLine("range held");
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
    Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &EverydayNote_HeldRange);
    g_bEverydayHold = true;
    m_pWorld->m_Trace.clear();
    Drive(s, Slot(HmPickUpItemWithLeftHand::kIndex), SHmPickUpArgs{kItem, 0, 0, 0, 0});
    s->SchedUpdate();
    ASSERT_EQ(Rows({"range"}).size(), 1u);
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
    Root(s)->m_nFlags = flags;
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    g_bEverydayHold = false;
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
