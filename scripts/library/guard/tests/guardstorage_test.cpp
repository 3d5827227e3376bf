// A guard taking an item to the storage: the facing at the storage alternating over the deliveries
// of all guards then the quarters waypoint, the walk to the post of a guard outside the quarters,
// the free-side search that gives up, the drop point, an interrupted carry, and the dropped-weapon
// report that lets the next reporter in even when cut short.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <string>
#include <vector>

namespace {

using GdStReactToDroppedWeapon = KvSlot<127, SHmAnyArgs>;

// A noted call's words as the note prints them: floats by their bits.
std::string GdStWords(const char* name, std::initializer_list<float> words)
{
    std::string line = name;
    for (float w : words)
        line += " " + std::to_string(std::bit_cast<uint32_t>(w));
    return line;
}

// A state run that reports weapon 4400 as dropped (slot 127), as the weapon sighting does.
float GdStReportRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmAnyArgs) = {{4400}};
    KVN_CALL(*BfSlot<GdStReactToDroppedWeapon>(ctx));
    while (true) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

class GuardStorage : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        StorageAnswers();
        m_pWorld->Function("Zgeom__Setposdir", [this](ScriptCall* c) {
            const float* p = reinterpret_cast<const float*>(c->m_aWords[1]);
            const float* d = reinterpret_cast<const float*>(c->m_aWords[2]);
            m_Drops.push_back({p[0], p[1], p[2], d[0], d[1], d[2]});
        });
    }
    // A guard handed `item` it now holds (slot 130), run until it is idle again; `from` is where the
    // trace stood at the hand-over.
    ZScriptC* Deliver(const char* name, bool quarters, uint32_t item, size_t& from)
    {
        ZScriptC* g = NewGuard(name, {500, 1, -1, 700, static_cast<uint8_t>(quarters ? 1 : 0), 0});
        m_pWorld->Word("Item__Getowner", Geom(g));
        from = m_pWorld->m_Trace.size();
        SHmAnyArgs args{{item}};
        PcCallSlot<HmHandleItemPickedUp>(Root(g), args);
        Frames(g, 30);
        return g;
    }
    std::vector<std::vector<float>> m_Drops;
};

TEST_F(GuardStorage, DeliveriesFaceAwayThenAlongThenGoToTheQuartersWaypoint)
{
    struct SCase {
        bool m_bQuarters;
        std::string m_Walk;  // the walk's trace line
        std::string m_Face;  // the turn's, "" for none
        const char* m_pHandOver;
    };
    const std::string storage = GdStWords("WalkToPositionWithFollowUp", {100.0f, 0.0f, 200.0f});
    // The post is where the guard stood at its start (the answered pose).
    const std::string post = GdStWords("WalkToPositionWithFollowUp", {10.0f, 2.0f, -5.0f});
    const std::string waypoint = "WalkToWaypoint 700";
    // The statics are shared by all guards: the rows run in order over one module. A guard outside
    // the quarters neither counts nor flips the side.
    const SCase cases[] = {
        {true, storage, "TurnToFaceDirection 0 " + GdStWords("", {5.0f, -0.6f, -0.0f, -0.8f}).substr(1), "Taskdone"},
        {false, post, "TurnToFaceDirection 0 " + GdStWords("", {5.0f, 0.28f, 0.0f, -0.96f}).substr(1), "Delegatetask"},
        {true, storage, "TurnToFaceDirection 0 " + GdStWords("", {5.0f, 0.6f, 0.0f, 0.8f}).substr(1), "Taskdone"},
        {true, waypoint, "", "Taskdone"},
        {true, waypoint, "", "Taskdone"},
    };
    int n = 0;
    for (const SCase& k : cases) {
        size_t from = 0;
        ZScriptC* g = Deliver(("D" + std::to_string(n)).c_str(), k.m_bQuarters, 4100 + n, from);
        const std::string what = "delivery " + std::to_string(n++);
        const std::vector<std::string> walk = Rows({"WalkToWaypoint", "WalkToPositionWithFollowUp"}, from);
        ASSERT_EQ(walk.size(), 1u) << what;
        EXPECT_EQ(walk[0], k.m_Walk) << what;
        // The delivery's turn comes before the hand-over; the post walk after it turns on its own.
        const std::vector<std::string> rows =
            Rows({"TurnToFaceDirection", std::string("Guardquartercontroller__") + k.m_pHandOver}, from);
        ASSERT_FALSE(rows.empty()) << what;
        EXPECT_EQ(rows[0].rfind("TurnToFaceDirection", 0) == 0 ? rows[0] : "", k.m_Face) << what;
        EXPECT_EQ(Rows({std::string("Guardquartercontroller__") + k.m_pHandOver}, from).size(), 1u) << what;
        // A guard outside the quarters hands the quarters a suitcase task (type 3) for the item.
        if (!k.m_bQuarters)
            EXPECT_EQ(Rows({"Guardquartercontroller__Delegatetask"}, from),
                      std::vector<std::string>{"Guardquartercontroller__Delegatetask(600, event " +
                                               std::to_string((uint64_t(4100 + n - 1) << 32) | 3u) + ")"})
                << what;
        EXPECT_EQ(Rows({"DetachItemFromLeftHand"}, from).size(), 1u) << what;
        EXPECT_EQ(GVars(g)->m_rCarriedItem, 0u) << what;
        EXPECT_NE(Current(g), GdState(kGd_DeliverItemToStorageState)) << what;
    }
    EXPECT_EQ(Gd().m_Statics.savedStorageApproachCount, 2);
}

TEST_F(GuardStorage, AFreeSideSearchGivesUpAfterEightTurnsAndDropsBesideTheGuard)
{
    struct SCase {
        std::vector<uint64_t> m_Inside;
        size_t m_lTurns;
    };
    const SCase cases[] = {{{1}, 0}, {{0, 0, 0, 1}, 3}, {{0}, 8}};
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Words("Pathfinder__Isposinside", k.m_Inside);
        m_Drops.clear();
        size_t from = 0;
        ZScriptC* g = Deliver(("F" + std::to_string(n++)).c_str(), false, 4200, from);
        EXPECT_EQ(Rows({"anim " + std::to_string(AnimId("/Turn/Left_45"))}, from).size(), k.m_lTurns);
        EXPECT_NE(Current(g), GdState(kGd_DeliverItemToStorageState));
        // (x + 30 d.z, y + 45, z - 30 d.x) facing (d.z, 0, -d.x), by numpy from the answered pose.
        const float expected[6] = {-18.8f, 47.0f, -13.4f, -0.96f, 0.0f, -0.28f};
        ASSERT_EQ(m_Drops.size(), 1u);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(m_Drops[0][i], expected[i], 1e-4f) << i;
    }
}

TEST_F(GuardStorage, AnInterruptedCarryDropsTheItemAndFreesTheGuard)
{
    m_pWorld->Word("Item__Getowner", 0);
    ZScriptC* g = NewGuard("Carrier", {500, 1, -1, 700, 1, 0});
    Replace(&Bf().m_WalkToPositionWithFollowUp, &kvntest::GdBenchGoOn);
    SHmAnyArgs args{{4300}};
    PcCallSlot<HmHandleItemPickedUp>(Root(g), args);
    HmFlags(Root(g)) |= 1u << 6;
    Frames(g, 3);
    ASSERT_EQ(Current(g), GdState(kGd_DeliverItemToStorageState));
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 2u);
    const size_t from = m_pWorld->m_Trace.size();
    HandlerChangeState(g, CvState(kCv_IdleState));
    Frames(g, 2);
    EXPECT_EQ(Rows({"Item__Sliplefthanditemnoevent", "Guardquartercontroller__Taskdone"}, from).size(), 2u);
    EXPECT_EQ(GVars(g)->m_rCarriedItem, 0u);
    EXPECT_EQ(HmFlags(Root(g)) & (1u << 6), 0u);
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 0u);
}

TEST_F(GuardStorage, AQuartersGuardFetchesAnOfferedSuitcaseUnlessSomeoneHasItFirst)
{
    struct SCase {
        std::vector<uint64_t> m_Owner;  // the suitcase's owner at each look
        size_t m_lSpoken, m_lDelivered;
    };
    ZScriptC* g = NewGuard("Fetcher", {500, 1, -1, 700, 1, 0});
    Note(&Bf().m_RunToWaypoint, "RunToWaypoint", 0.0f, 1);
    Note(&Hm().m_aSlots[HmPickUpItemLeftHandDefaultAnimation::kIndex - kHmFirstOwnSlot], "PickUpLeft", 0.0f, 1);
    const SCase cases[] = {{{0, Geom(g)}, 1, 1}, {{55}, 0, 0}};
    for (const SCase& k : cases) {
        ASSERT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
        m_pWorld->Words("Item__Getowner", k.m_Owner);
        const size_t from = m_pWorld->m_Trace.size();
        const uint64_t task[2] = {3, 4500};
        g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_PickUpSuitcaseState));
        EXPECT_EQ(Stored(g).m_lKind, static_cast<uint32_t>(SeenSuspiciousContainer));
        Frames(g, 30);
        EXPECT_EQ(Rows({"RunToWaypoint 4500"}, from).size(), 1u);
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}, from).size(), k.m_lSpoken);
        EXPECT_EQ(Rows({"PickUpLeft 4500"}, from).size(), k.m_lSpoken);
        EXPECT_EQ(Rows({"DetachItemFromLeftHand"}, from).size(), k.m_lDelivered);
        // The task ends at the controller once, and the guard is back at its post.
        EXPECT_EQ(Rows({"Guardquartercontroller__Taskdone"}, from).size(), 1u);
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState));
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
        if (k.m_lDelivered)
            EXPECT_EQ(GVars(g)->m_rCarriedItem, 0u);
    }
    // A task of another type is accepted at the controller but not started here.
    const uint64_t other[2] = {7, 4600};
    g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(other));
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
}

TEST_F(GuardStorage, ADroppedWeaponReportLetsTheNextReporterInEvenWhenCutShort)
{
    struct SCase {
        uint32_t m_rReporter;   // the reporter before
        bool m_bCutShort;       // the headset animation does not end: the call made at once is cut short
        size_t m_lSpoken, m_lHandedOver;
    };
    const SCase cases[] = {{77, false, 0, 0}, {0, false, 1, 2}, {0, true, 1, 0}};
    uint32_t& reporter = Hm().m_Statics.savedWeaponPickupActor;
    ZScriptC* g = NewGuard("Reporter", {500, 1, -1, 700, 1, 0});
    Replace(&Gd().m_aStates[kGd_SoundResponseState].m_Run, &GdStReportRun);
    for (const SCase& k : cases) {
        _FUNCTIONCONTROLLER* headset = &Bf().m_aSlots[BfPlayAnimationSegmentAndWait::kIndex - kPcSlots];
        if (k.m_bCutShort)
            Replace(headset, &kvntest::GdBenchGoOn);
        else
            Note(headset, "headset", 0.0f, 1);
        reporter = k.m_rReporter;
        const size_t from = m_pWorld->m_Trace.size();
        HandlerChangeState(g, GdState(kGd_SoundResponseState));
        Frames(g, 5);
        if (k.m_bCutShort) {
            EXPECT_EQ(reporter, Geom(g));
            // A visitor let through interrupts the report.
            const uint64_t granted[2] = {99, 0};
            g->Command(kScriptMsg_accessgranted, const_cast<uint64_t*>(granted));
            Frames(g, 2);
        }
        const std::string what = std::to_string(k.m_rReporter) + (k.m_bCutShort ? " cut short" : "");
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}, from).size(), k.m_lSpoken) << what;
        EXPECT_EQ(Rows({"Guardquartercontroller__Delegatetask", "Ztk3Actor__Makeiteminvisible"}, from).size(),
                  k.m_lHandedOver)
            << what;
        // Another's report stays; its own is over, however it ended.
        EXPECT_EQ(reporter, k.m_rReporter) << what;
    }
}

// Asked while running to the suitcase of a task, the guard gives the task up only when someone
// already holds the suitcase: it stops, reports the task done and goes back to its post.
TEST_F(GuardStorage, AQuartersTaskEndsWhenSomeoneElseHoldsTheSuitcase)
{
    struct SCase {
        uint64_t m_rOwner;
        bool m_bEnds;
    };
    const SCase cases[] = {{0, false}, {55, true}};
    Replace(&Bf().m_RunToWaypoint, &kvntest::GdBenchGoOn);
    Note(Bf().m_apFunctions[BfStopMovement::kIndex], "StopMovement", 0.0f, 0);
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = std::to_string(k.m_rOwner);
        ZScriptC* g = NewGuard(("Q" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 1, 0});
        m_pWorld->Word("Item__Getowner", 0);
        const uint64_t task[2] = {3, 4500};
        g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
        Frames(g, 3);
        ASSERT_EQ(Current(g), GdState(kGd_PickUpSuitcaseState)) << what;
        m_pWorld->Word("Item__Getowner", k.m_rOwner);
        const size_t from = m_pWorld->m_Trace.size();
        PcCallSlot<GdFinishQuartersTask>(Root(g));
        Frames(g, 3);
        EXPECT_EQ(Rows({"StopMovement", "Guardquartercontroller__Taskdone"}, from),
                  k.m_bEnds ? (std::vector<std::string>{"StopMovement", "Guardquartercontroller__Taskdone(600, " + G(g) + ")"})
                            : std::vector<std::string>{})
            << what;
        const EGuardState state = k.m_bEnds ? kGd_WalkToSuitcasePlaceState : kGd_PickUpSuitcaseState;
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(state)) << what;
        EXPECT_EQ(Current(g), GdState(state)) << what;
    }
}

}  // namespace

