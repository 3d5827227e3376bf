// Things and furniture in process: the reach chosen by height and by the probe in front, the right
// hand's mirrored reach and the drink's key from its own meta key, an item someone holds or one
// hidden, a pick-up cut short in its first segment, the walk to an item by its distance, the
// stand-up time across the 16-bit wrap (by itself and through the seated idle and the sleep), a
// seated character sent away (standing up first, or at once when killed), eating bite by bite in a
// thread of its own (the countdown once, the look-at given back, the eat animation kept), seat and
// bed traces, a character up from the bed with nowhere to go, and the near-death pair.
#include "scripts/library/librarymodulefns.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvntest::BehaveBench;

inline float EverydayNote_Range(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    kvntest::BehaveNoteLine("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lMode) + " " +
                            std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + "-" +
                            std::to_string(static_cast<int>(self->m_Locals.m_fLast)) +
                            (self->m_Locals.m_fSpeed != 1.0f
                                 ? " x" + std::to_string(static_cast<int>(self->m_Locals.m_fSpeed))
                                 : std::string()));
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
KVN_BEHAVE_NOTE(EverydayWalk, 0)
KVN_BEHAVE_NOTE(EverydayTurn, 0)
KVN_BEHAVE_NOTE(EverydayWaypoint, 1)
KVN_BEHAVE_NOTE(PlaceAtDefault, 3)
KVN_BEHAVE_NOTE(PlaceAt75, 3)
KVN_BEHAVE_NOTE(PlaceAt100, 3)
KVN_BEHAVE_NOTE(PlaceAt120, 3)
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

// The animation notes of the bed: a pass of the sleep animation is held while the test says so.
inline int16_t g_nEverydaySleepPass = 0;
inline float EverydayNote_Segment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    kvntest::BehaveNoteLine("anim " + std::to_string(self->m_Locals.m_nAnim) + " " + std::to_string(self->m_Locals.m_lMode));
    while (g_bEverydayHold && self->m_Locals.m_nAnim == g_nEverydaySleepPass) {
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
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState), 3);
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
    // Seats and beds that answer at once, game time from m_fNow; the seat is a bar one when m_lBar
    // is set. The character's idle goes back to the driver's post unless it is left as the class's
    // own, which goes nowhere.
    void SetUpFurniture(bool idleToPost = true)
    {
        if (idleToPost)
            Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
        Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
        Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &EverydayNote_Segment);
        Replace(Bf().m_apFunctions[BfPlayScriptUbAnimationAndWait::kIndex], &EverydayNote_Ub);
        Replace(&Bf().m_WalkToPositionWithFollowUp, &BehaveNote_EverydayWalk);
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Word("Ztk3Actor__Sitdowninstant", 62);
        m_pWorld->Word("Ztk3Actor__Liedown", 63);
        m_pWorld->Float("Zgeom__Getangletodir", 0.0f);
        m_pWorld->Function("Ztk3Actor__Findsitdowngeom", [this](ScriptCall* c) {
            *reinterpret_cast<uint32_t*>(c->m_aWords[3]) = m_lBar;
            c->m_lWordResult = 1;
        });
        m_pWorld->Word("Ztk3Actor__Findliedowngeom", 1);
        g_nEverydaySleepPass = static_cast<int16_t>(AnimId("/Ambient_02/Sleep"));
    }
    // Frames of the character, each animation it waits for ending at once.
    void FurnitureFrames(ZScriptC* s, int n)
    {
        for (int i = 0; i < n; ++i) {
            s->SchedUpdate();
            if (BVars(s)->m_hWaitedAnim)
                BVars(s)->m_lBaseFlags |= kBfWaitedAnimEnded;
        }
    }
    float m_fItemHeight = 0.0f;
    float m_fNow = 100.0f;
    uint32_t m_lBar = 0;
};

// A module's own copy of the left-hand placing at an object: the target's height over the
// character picks the member (40, 88 and 110 take the higher one, past 150 the highest), which is
// handed the direction flag, the item and the target.
TEST_F(HumanEveryday, TheLeftHandPlacingAtAnObjectFollowsTheTargetsHeight)
{
    ZScriptC* s = NewDrivenGuard();
    const char* members[] = {"PlaceAtDefault", "PlaceAt75", "PlaceAt100", "PlaceAt120"};
    Replace(Slot(kHmFirstPlaceAtObjectSlot), &BehaveNote_PlaceAtDefault);
    Replace(Slot(kHmFirstPlaceAtObjectSlot + 1), &BehaveNote_PlaceAt75);
    Replace(Slot(kHmFirstPlaceAtObjectSlot + 2), &BehaveNote_PlaceAt100);
    Replace(Slot(kHmFirstPlaceAtObjectSlot + 3), &BehaveNote_PlaceAt120);
    _FUNCTIONCONTROLLER* call = LibraryModuleFunction(kLibModM03, *Module().m_pLibrary, "PlaceLeftHandItemAtObject");
    ASSERT_NE(call, nullptr);
    constexpr uint32_t kShelfItem = 901;
    for (const auto& [height, member] : {std::pair{39.9f, 0}, std::pair{40.0f, 1}, std::pair{88.0f, 2},
                                         std::pair{110.0f, 3}, std::pair{151.0f, 3}}) {
        SCOPED_TRACE(height);
        m_fItemHeight = height;
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, call, SHmPlaceAtArgs{1, kShelfItem, kItem, 0}));
        EXPECT_EQ(Rows({members[0], members[1], members[2], members[3]}),
                  (std::vector<std::string>{std::string(members[member]) + " 1 " + std::to_string(kShelfItem) + " " +
                                            std::to_string(kItem)}));
    }
}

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
        {-5.0f, &SHumanVars::m_nPickUpAnim, "0-25 25-45"},   {151.0f, &SHumanVars::m_nPickUpAnim120, "0-19 19-39"},
    };
    for (const SCase& c : cases) {
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.m_fHeight << (right ? " right" : " left"));
            m_fItemHeight = c.m_fHeight;
            m_pWorld->m_Trace.clear();
            // The right hand as a level module that carries its own copy asks for it.
            _FUNCTIONCONTROLLER* call = right ? LibraryModuleFunction(kLibModM00, *Module().m_pLibrary,
                                                                      "PickUpItemWithRightHand")
                                              : Slot(HmPickUpItemWithLeftHand::kIndex);
            ASSERT_NE(call, nullptr);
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
    // Put down in front: the chooser's probe picks the reach by its own thresholds, the member puts
    // the item in that hand down where its own probe found the ground.
    struct SProbe {
        float m_fHeight;
        size_t m_iCase;  // the reach of cases[]
    };
    for (const SProbe& p : {SProbe{9.9f, 0}, SProbe{10.0f, 1}, SProbe{85.0f, 2}, SProbe{110.0f, 3}, SProbe{-1.0f, 0}}) {
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << "probe " << p.m_fHeight << (right ? " right" : " left"));
            m_pWorld->Float("Ztk3Actor__Chkcolibeforeactor", p.m_fHeight);
            m_pWorld->m_Trace.clear();
            _FUNCTIONCONTROLLER* call = right ? LibraryModuleFunction(kLibModM00, *Module().m_pLibrary,
                                                                      "SelectDropAnimationByReach")
                                              : Slot(HmPlaceLeftHandItem::kIndex);
            ASSERT_NE(call, nullptr);
            ASSERT_TRUE(DriveToEnd(s, call, SHmPlaceArgs{kItem, 0, {}}));
            const std::string segments = cases[p.m_iCase].m_pSegments;
            const std::string range = "range " + Anim(cases[p.m_iCase].m_pAnim, s) + (right ? " 32769 " : " 1 ");
            EXPECT_EQ(Rows({"range", "Item__Putlhitemtopos", "Item__Putrhitemtopos"}),
                      (std::vector<std::string>{range + segments.substr(0, segments.find(' ')),
                                                (right ? "Item__Putrhitemtopos(" : "Item__Putlhitemtopos(") + G(s) + ", (0 0 0)) -> 0",
                                                range + segments.substr(segments.find(' ') + 1)}));
            // The chooser probes 50 ahead, the Default reach's member 75 and the others 50.
            std::vector<std::string> probes;
            for (const std::string& l : Rows({"Ztk3Actor__Chkcolibeforeactor"}))
                probes.push_back(l.substr(0, l.find(", 130")));
            const std::string probe = "Ztk3Actor__Chkcolibeforeactor(" + G(s) + ", ";
            EXPECT_EQ(probes, (std::vector<std::string>{probe + "50", probe + (p.m_iCase == 0 ? "75" : "50")}));
        }
    }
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
    // Someone's item or a hidden one: false, nothing played, the character unlocked again.
    struct SLeft {
        uint64_t m_rOwner;
        uint64_t m_lHidden;
    };
    for (const SLeft& c : {SLeft{4242, 0}, SLeft{0, 1}}) {
        SCOPED_TRACE(c.m_lHidden ? "hidden" : "owned");
        m_pWorld->Word("Item__Getowner", c.m_rOwner);
        m_pWorld->Word("Item__Isitemhidden", c.m_lHidden);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(kHmFirstPickUpSlot + 1), SHmPickUpArgs{kItem, 0, 0, 0, 0}));
        EXPECT_EQ(Result<SHmPickUpArgs>().m_lResult, 0u);
        EXPECT_TRUE(Rows({"range", "Item__Attachlhand"}).empty());
        EXPECT_EQ(Rows({"Zactor__Unlockmovement", "Ztk3Actor__Lockubanim"}),
                  (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + G(s) + ", 0)",
                                            "Zactor__Unlockmovement(" + G(s) + ")",
                                            "Ztk3Actor__Lockubanim(" + G(s) + ", 1)"}));
    }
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

// Walking to an item by its distance: close by it is taken at once; farther off the character looks,
// turns and walks until within 110; 500 or more away, someone's or none at all, it looks about and
// shrugs.
TEST_F(HumanEveryday, AnItemIsWalkedToByItsDistance)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(&Hm().m_TurnToFaceObject, &BehaveNote_EverydayTurn);
    Replace(&Bf().m_WalkToWaypoint, &BehaveNote_EverydayWaypoint);
    const SHumanStatics& st = HumanInUse()->m_Statics;
    const std::string look = "anim " + std::to_string(st.savedAnim_UpperBody_HeadLook) + " 1";
    const std::string shrug = "anim " + std::to_string(st.savedAnim_UpperBody_Shrug_Shoulder) + " 1";
    const std::string walk = "EverydayWaypoint " + std::to_string(kItem);
    struct SCase {
        const char* m_pWhat;
        uint32_t m_rItem;
        uint64_t m_rOwner;
        std::vector<float> m_afDistances;  // before the walk, then after each leg
        std::vector<std::string> m_Golden;
        bool m_bTaken;
    };
    const SCase cases[] = {
        {"99", kItem, 0, {99.0f}, {}, true},
        {"100", kItem, 0, {100.0f}, {look, "EverydayTurn"}, true},
        {"110", kItem, 0, {110.0f}, {look, "EverydayTurn"}, true},
        {"two legs", kItem, 0, {300.0f, 180.0f, 110.0f}, {look, "EverydayTurn", walk, walk}, true},
        {"499", kItem, 0, {499.0f, 105.0f}, {look, "EverydayTurn", walk}, true},
        {"500", kItem, 0, {500.0f}, {look, shrug}, false},
        {"owned", kItem, 4242, {50.0f}, {look, shrug}, false},
        {"none", 0, 0, {50.0f}, {look, shrug}, false},
    };
    for (const SCase& c : cases) {
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.m_pWhat << (right ? " right" : " left"));
            m_pWorld->Floats("Zgeom__Getdistancetoobject", c.m_afDistances);
            m_pWorld->Word("Item__Getowner", c.m_rOwner);
            m_pWorld->m_Trace.clear();
            _FUNCTIONCONTROLLER* call = right ? Slot(HmWalkToAndPickUpItemWithRightHand::kIndex)
                                              : &HumanEverydayInUse()->m_WalkToAndPickUpItemWithLeftHand;
            ASSERT_TRUE(DriveToEnd(s, call, SHmWalkToItemArgs{c.m_rItem, 0, 0, 0.0f}));
            EXPECT_EQ(Rows({"anim", "EverydayTurn", "EverydayWaypoint"}), c.m_Golden);
            EXPECT_EQ(Rows({"range"}).size(), c.m_bTaken ? 2u : 0u);
            EXPECT_EQ(Rows({right ? "Item__Attachrhand" : "Item__Attachlhand"}).size(), c.m_bTaken ? 1u : 0u);
            EXPECT_EQ(Result<SHmWalkToItemArgs>().m_lResult, c.m_bTaken ? 1u : 0u);
        }
    }
}

// A stand-up time across the 16-bit wrap counts as past once now has gone by it, by whole seconds
// for the interrupted-state check and by any fraction for the sleeper; -1 still never passes.
TEST_F(HumanEveryday, TheStandUpTimeSurvivesTheWrap)
{
    const int16_t at = HmStandUpTimeAfter(32760.0f, 20);
    EXPECT_NE(at, -1);
    struct SCase {
        int16_t m_nTime;
        float m_fNow;
        bool m_bPastByWholeSeconds;
        bool m_bPastByFraction;
    };
    const SCase cases[] = {{at, 32779.5f, false, false}, {at, 32780.0f, false, false}, {at, 32780.5f, false, true},
                           {at, 32781.0f, true, true},   {at, 40000.0f, true, true},    {-1, 32781.0f, false, false},
                           {-1, 70000.0f, false, false}, {100, 100.9f, false, true},    {100, 101.0f, true, true},
                           {0, 0.0f, false, false},      {0, 0.5f, false, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_nTime << " at " << c.m_fNow);
        EXPECT_EQ(HmStandUpTimePassed(c.m_nTime, c.m_fNow, EHmStandUpReading::kWholeSeconds), c.m_bPastByWholeSeconds);
        EXPECT_EQ(HmStandUpTimePassed(c.m_nTime, c.m_fNow, EHmStandUpReading::kFraction), c.m_bPastByFraction);
    }
    // A time that would be kept as -1 is kept a second later.
    EXPECT_EQ(HmStandUpTimeAfter(65534.0f, 1), 0);
}

// A sitter and a sleeper told at 32,760 s of game time to get up 20 s later: through the seated
// idle and the sleep they get up on time across the wrap, the sleeper as soon as 32,780 is past,
// the sitter at the next whole second.
TEST_F(HumanEveryday, ASitterAndASleeperGetUpOnTimeAcrossTheWrap)
{
    SetUpFurniture();
    ZScriptC* s = NewDrivenGuard("Sitter");
    s->m_eStatus = 1;  // active: its own commands reach it
    struct SStep {
        float m_fNow;
        bool m_bSitterUp;
        bool m_bSleeperUp;
    };
    const SStep steps[] = {{32770.0f, false, false}, {32779.9f, false, false}, {32780.0f, false, false},
                           {32780.5f, false, true},  {32781.0f, true, true}};
    for (bool sleeper : {false, true}) {
        SCOPED_TRACE(sleeper ? "sleeper" : "sitter");
        m_fNow = 32760.0f;
        if (sleeper)
            Drive(s, Slot(HmLieDown::kIndex), SHmLieDownArgs{20, 0});
        else
            Drive(s, Slot(HmSitDown::kIndex), SHmSitDownArgs{20, 0, 1, 0});
        kvntest::g_BfDriver.m_pCall = nullptr;
        FurnitureFrames(s, 6);
        _STATECONTROLLER* resting = St(sleeper ? kHm_SleepingState : kHm_SittingIdleState);
        ASSERT_EQ(Root(s)->m_pCurrent, resting);
        for (const SStep& step : steps) {
            SCOPED_TRACE(step.m_fNow);
            m_fNow = step.m_fNow;
            m_pWorld->m_Trace.clear();
            FurnitureFrames(s, 8);
            const bool up = sleeper ? step.m_bSleeperUp : step.m_bSitterUp;
            EXPECT_EQ(Root(s)->m_pCurrent, up ? KvLib::TestGuardPostState() : resting);
            EXPECT_EQ(Rows({"Ztk3Actor__Situp"}).size(), up ? 1u : 0u);
            if (up)
                break;
        }
    }
}

TEST_F(HumanEveryday, ASeatedCharacterStandsUpBeforeGoingOnButDiesAtOnce)
{
    Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
    ZScriptC* s = NewHuman("Sitter", "kvlib_testguard");
    HVars(s)->m_nStandUpTime = -1;
    auto change = [&](_STATECONTROLLER* to) { ChangeTo(s, to, 6); };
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
        ZScheduledEvent* entry = thread->m_pThread;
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
        // The last bite's pass tells the character, whose handler in the thread's own state ends
        // the thread: the change goes through in that same pass, without another bite.
        EXPECT_EQ(HVars(s)->m_nEatAnimation, 0);
        EXPECT_FALSE(s->IsValidThread(thread));
        EXPECT_EQ(entry->m_tSleep, ZScheduledEvent::kTerminated);
        EXPECT_EQ(s->GetNrThreads(), 1);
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
        ChangeTo(s, KvLib::TestGuardPostState(), 1);
    }
}

// Seats and the bed as traces: the seat taken at once from the front, from side 2 (the left-side
// animations mirrored) and at a bar, each sent away again; the bed lain on and left by a push
// (fast, whatever the level), by the stand-up time at levels 0 to 4 (a yawn at 0 and 1, double
// speed at 4; the time past in mid-pass waits for the pass to end) and by a change elsewhere.
TEST_F(HumanEveryday, SeatAndBedTraces)
{
    SetUpFurniture();
    ZScriptC* s = NewDrivenGuard("Sitter");
    s->m_eStatus = 1;  // active: its own commands reach it
    const std::string g = G(s);
    // The driver's post takes no call again when the character is sent back to it.
    auto changeTo = [&](_STATECONTROLLER* to) {
        kvntest::g_BfDriver.m_pCall = nullptr;
        ChangeTo(s, to, 0);
    };
    auto frames = [&](int n) { FurnitureFrames(s, n); };
    // The traced rows, a row repeated at once (the seated idle's and the sleep's passes) kept once.
    auto trace = [&] {
        std::vector<std::string> out;
        for (const std::string& l : Rows({"anim", "interpolated", "range", "ub", "EverydayWalk", "EnterIdle",
                                          "Ztk3Actor__Sitdowninstant", "Ztk3Actor__Liedown", "Ztk3Actor__Situp",
                                          "Ztk3Actor__Setbodyposition", "Ztk3Actor__Setbodypositionnormal",
                                          "Zactor__Setmovepoolweight", "Zactor__Setsleeping", "Zactor__Setawake"})) {
            if (out.empty() || out.back() != l)
                out.push_back(l);
        }
        return out;
    };
    auto seat = [&](const char* down, const char* mirror, const char* idle, const char* getUp, const char* mode) {
        return std::vector<std::string>{"Ztk3Actor__Sitdowninstant(" + g + ", " + Id(down) + ", " + mirror + ") -> 62",
                                        "Ztk3Actor__Setbodyposition(" + g + ", 4)",
                                        "Zactor__Setmovepoolweight(" + g + ", 2)",
                                        "anim " + Id(idle) + " 1",
                                        "anim " + Id(getUp) + " " + mode,
                                        "Ztk3Actor__Setbodypositionnormal(" + g + ")",
                                        "Ztk3Actor__Situp(" + g + ")",
                                        "Zactor__Setmovepoolweight(" + g + ", 1)"};
    };
    struct SSeat {
        const char* m_pWhat;
        int32_t m_iSide;
        uint32_t m_lBar;
        std::vector<std::string> m_Golden;
    };
    const SSeat seats[] = {
        {"front", 0, 0, seat("/Sit/SitDownFront", "0", "/Sit/SitRelaxed", "/Sit/GetUpFront", "1")},
        {"side 2", 2, 0, seat("/Sit/SitDownLeft", "1", "/Sit/SitRelaxed", "/Sit/GetUpLeft", "32769")},
        {"bar", 0, 1, seat("/_Special/BarSitDown", "0", "/_Special/BarAmbient", "/_Special/BarGetUp", "1")},
    };
    for (const SSeat& c : seats) {
        SCOPED_TRACE(c.m_pWhat);
        m_lBar = c.m_lBar;
        Flags(s) &= ~(kHmPullChair | kHmChairPulledIn | kHmSitMirrored);
        m_pWorld->m_Trace.clear();
        Drive(s, Slot(HmSitDown::kIndex), SHmSitDownArgs{0, c.m_iSide, 1, 0});
        frames(4);
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_SittingIdleState));
        changeTo(KvLib::TestGuardPostState());
        frames(6);
        EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
        EXPECT_EQ(trace(), c.m_Golden);
    }
    // The bed: lain on, slept on, and the get-up the case shows, then the idle.
    auto bed = [&](std::vector<std::string> getUp, std::vector<std::string> end) {
        std::vector<std::string> out = {"Zactor__Setmovepoolweight(" + g + ", 2)", "EverydayWalk",
                                        "Ztk3Actor__Liedown(" + g + ", 0) -> 63", "Ztk3Actor__Setbodyposition(" + g + ", 5)",
                                        "anim " + Id("/Ambient_02/Sleep_LieDown") + " 1",
                                        "Ztk3Actor__Setbodyposition(" + g + ", 3)", "Zactor__Setsleeping(" + g + ")",
                                        "anim " + Id("/Ambient_02/Sleep") + " 1", "Zactor__Setawake(" + g + ")"};
        out.insert(out.end(), getUp.begin(), getUp.end());
        out.push_back("Ztk3Actor__Setbodypositionnormal(" + g + ")");
        out.push_back("Ztk3Actor__Situp(" + g + ")");
        out.insert(out.end(), end.begin(), end.end());
        return out;
    };
    const std::string getUp = Id("/Ambient_02/Sleep_GetUp");
    const std::string standUp = Id("/Ambient_02/Sleep_StandUp");
    const std::string yawn = "ub " + Id("/UpperBody/Yawn");
    const std::string weight = "Zactor__Setmovepoolweight(" + g + ", 1)";
    enum EWake { kByTime, kByPush, kSentAway };
    struct SBed {
        const char* m_pWhat;
        EWake m_eWake;
        uint32_t m_lLevel;
        std::vector<std::string> m_Golden;
    };
    // Woken by the time, the idle follows while still in the bed's states; pushed, the sleeper
    // gets up fast and leaves them before its idle; sent away, it gets up and goes there.
    const SBed beds[] = {
        {"push", kByPush, 0, bed({"range " + getUp + " 1 0--1 x4", "interpolated " + standUp + " 1 x4"}, {weight, "EnterIdle"})},
        {"level 0", kByTime, 0, bed({"anim " + getUp + " 1", yawn, "anim " + standUp + " 1"}, {"EnterIdle", weight})},
        {"level 1", kByTime, 1, bed({"anim " + getUp + " 1", yawn, "anim " + standUp + " 1"}, {"EnterIdle", weight})},
        {"level 3", kByTime, 3, bed({"anim " + getUp + " 1", "anim " + standUp + " 1"}, {"EnterIdle", weight})},
        {"level 4", kByTime, 4, bed({"range " + getUp + " 1 0--1 x2", "interpolated " + standUp + " 1 x2"}, {"EnterIdle", weight})},
        {"sent away", kSentAway, 3, bed({"anim " + getUp + " 1", "anim " + standUp + " 1"}, {weight})},
    };
    for (const SBed& c : beds) {
        SCOPED_TRACE(c.m_pWhat);
        PcVars(Root(s))->m_StoredPerception.m_lLevel = c.m_lLevel;
        m_pWorld->m_Trace.clear();
        Drive(s, Slot(HmLieDown::kIndex), SHmLieDownArgs{c.m_eWake == kByTime ? 5 : 0, 0});
        kvntest::g_BfDriver.m_pCall = nullptr;
        frames(6);
        ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_SleepingState));
        g_bEverydayHold = true;
        frames(2);
        if (c.m_eWake == kByPush) {
            uint8_t payload[64] = {};
            s->Command(kScriptMsg_actorpushed, payload);
        } else if (c.m_eWake == kSentAway) {
            changeTo(KvLib::TestGuardPostState());
        } else {
            m_fNow += 10.0f;  // past the stand-up time in mid-pass: the pass ends first
            frames(3);
            EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_SleepingState));
        }
        g_bEverydayHold = false;
        frames(8);
        EXPECT_EQ(Root(s)->m_pCurrent, KvLib::TestGuardPostState());
        EXPECT_EQ(trace(), c.m_Golden);
    }
}

// Woken by the clock with no state to go on to and an idle that goes nowhere, the character gets
// up once and stays up, asking its idle again frame by frame.
TEST_F(HumanEveryday, UpFromTheBedWithNowhereToGoItStaysUp)
{
    SetUpFurniture(false);
    ZScriptC* s = NewDrivenGuard("Sleeper");
    s->m_eStatus = 1;  // active: its own commands reach it
    Drive(s, Slot(HmLieDown::kIndex), SHmLieDownArgs{5, 0});
    kvntest::g_BfDriver.m_pCall = nullptr;
    FurnitureFrames(s, 6);
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_SleepingState));
    const auto idles = [] {
        const std::vector<uint32_t> slots = GuardSlots();
        return std::count(slots.begin(), slots.end(), 3u);
    };
    const auto before = idles();
    m_fNow += 10.0f;
    m_pWorld->m_Trace.clear();
    FurnitureFrames(s, 12);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WakeUpState));
    EXPECT_EQ(Rows({"anim " + Id("/Ambient_02/Sleep_GetUp"), "anim " + Id("/Ambient_02/Sleep_StandUp")}).size(), 2u);
    EXPECT_EQ(Rows({"Ztk3Actor__Situp"}).size(), 1u);
    EXPECT_GE(idles() - before, 5);
}

// Ending the script (the runtime's terminate state) is no change a seated or sleeping character
// gets up for: the script ends from where it is, nothing played.
TEST_F(HumanEveryday, EndingTheScriptDoesNotGetASitterOrSleeperUp)
{
    Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
    for (EHumanState from : {kHm_SittingIdleState, kHm_SleepingState}) {
        SCOPED_TRACE(from);
        ZScriptC* s = NewHuman(from == kHm_SleepingState ? "Sleeper" : "Sitter", "kvlib_testguard");
        HVars(s)->m_nStandUpTime = -1;
        ChangeTo(s, St(from), 4);
        ASSERT_EQ(Root(s)->m_pCurrent, St(from));
        const std::string g = G(s);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, ScriptRuntimeRecordsInUse()->m_pTerminate, 4);
        // The group's exit ran and the script ended, without a get-up.
        EXPECT_EQ(Rows({"Zactor__Setmovepoolweight"}), std::vector<std::string>{"Zactor__Setmovepoolweight(" + g + ", 1)"});
        EXPECT_TRUE(Rows({"Ztk3Actor__Situp", "Ztk3Actor__Setbodypositionnormal", "Zactor__Setawake",
                          "Zlink__Playanimsegment", "Zlink__Playaniminterpolated"})
                        .empty());
        EXPECT_EQ(s->m_pInfo, nullptr);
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
