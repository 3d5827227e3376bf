// Bodies found by a quarters guard: the bagging table (ragdolls at sight and at the body, off the
// mesh, already bagged, in water, a guard that may not bag), unconscious bodies dressed and not, a
// drag restarted by the engine and one cut short after a path error, walks that end short of the
// body or the box, the shared token kept while it names another body, the looks at the watch on
// stretches, and the reports with and without a radio channel and the wake-up of a dressed
// unconscious body.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGdBdBody = 4700;
constexpr uint32_t kGdBdBox = 4800;

// A waypoint walk ended short of its goal: `s_lGdBdStatus` is the path status it leaves (1 error,
// 3 canceled); 0 stands for a walk that never started (result 1, the status of the walk before).
uint32_t s_lGdBdStatus = 1;
float GdBdWalkFails(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    if (s_lGdBdStatus)
        PcVars(ctx)->m_lPathStatus = s_lGdBdStatus;
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// A waypoint walk, noted, that goes on, running its follow-up every frame.
float GdBdWalkWithFollowUp(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    if (kvntest::g_CvNotes.m_pWorld)
        kvntest::g_CvNotes.m_pWorld->Note("WalkToWaypoint " + std::to_string(self->m_Locals.m_rWaypoint));
    while (true) {
        if (self->m_Locals.m_pFollowUp) {
            KVN_CALL(*self->m_Locals.m_pFollowUp);
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// A waypoint walk as the base functions make it: the move asked for (noted), then the base's
// wait for its outcome with the caller's while-moving function; the path never finishes.
float GdBdWalkWaitingWithFollowUp(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    if (kvntest::g_CvNotes.m_pWorld)
        kvntest::g_CvNotes.m_pWorld->Note("WalkToWaypoint " + std::to_string(self->m_Locals.m_rWaypoint));
    PcVars(ctx)->m_lPathStatus = 0;
    BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaitArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// The drag's own look at the watch, counted each time the walk runs it.
_FUNCTIONCONTROLLER s_GdBdLookWatch{};
int s_iGdBdLookWatchRuns = 0;
float GdBdCountLookWatch(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    ++s_iGdBdLookWatchRuns;
    KVN_CALL(s_GdBdLookWatch);
    KVN_RETURN();
    KVN_END();
}

// The radio's record as the report handed it over.
PerceptionRecord s_GdBdRadioed{};
float GdBdKeepRadio(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRadioArgs, 0);
    if (self->m_Locals.m_lMessage == kScriptMsg_perception && self->m_Locals.m_pPayload)
        s_GdBdRadioed = *static_cast<const PerceptionRecord*>(self->m_Locals.m_pPayload);
    KVN_RETURN();
    KVN_END();
}

class GuardBodies : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        StorageAnswers();
        for (const char* row : {"Ztk3Actor__Makeactorinvisible", "Ztk3Actor__Makeactorvisible", "Ztk3Actor__Dragbody",
                                "Ztk3Actor__Disablepickupclothes", "Ztk3Actor__Enablepickupclothes",
                                "Ztk3Actor__Changeintobodybag", "Ztk3Actor__Setmood", "Ztk3Actor__Getbodycheckposdir",
                                "Silevelcontrol__Isactorinwaterbox", "Ztk3Actor__Isbodybag",
                                "Guardquartercontroller__Decreasebodybagboxcapacity", "Ztk3Actor__Setsuspectedsuit",
                                "Ztk3Actor__Getoriginalsuit", "Scene__Getobjectposition"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Zactor__Isdead", 1);
        m_pWorld->Word("Ztk3Actor__Maybebodybagged", 1);
        m_pWorld->Word("Ztk3Actor__Isactor", 1);
        m_pWorld->Word("Pathfinder__Isposinside", 1);
        m_pWorld->Word("Ztk3Actor__Getnumberofavailableragdolls", 4);
        m_pWorld->Word("Guardquartercontroller__Getclosestbodybagbox", kGdBdBox);
        m_pWorld->Word("Zlink__Getmetakeyframenr", static_cast<uint64_t>(-1));
    }
    ZScriptC* Bagger(const char* name, bool quarters = true)
    {
        return NewGuard(name, {500, 1, -1, 700, static_cast<uint8_t>(quarters ? 1 : 0), 0});
    }
    void SeeBody(ZScriptC* g)
    {
        SCvGeomArgs args{kGdBdBody};
        PcCallSlot<GdReactToVisibleBody>(Root(g), args);
    }
    size_t Count(const std::string& row, size_t from) const { return Rows({row}, from).size(); }
};

TEST_F(GuardBodies, BaggingTable)
{
    struct SCase {
        const char* m_pWhat;
        bool m_bQuarters;
        std::vector<uint64_t> m_Ragdolls;  // at sight, at the body
        uint64_t m_lOnMesh, m_lBagged, m_lInWater;
        bool m_bStarts;     // the token taken and the walk state entered
        size_t m_lDragged;  // the box walk, the drag and the capacity used
        size_t m_lChanged;  // speech 62 and the bag change
        size_t m_lClothes;  // the clothes animation
        size_t m_lShownAgain;
    };
    const SCase cases[] = {
        {"3 ragdolls at sight", true, {3}, 1, 0, 0, false, 0, 0, 0, 0},
        {"3 ragdolls at the body", true, {4, 3}, 1, 0, 0, true, 0, 0, 0, 1},
        {"off the mesh", true, {4}, 0, 0, 0, true, 0, 0, 0, 0},
        {"already bagged", true, {4}, 1, 1, 0, true, 1, 0, 0, 0},
        {"bagged here", true, {4}, 1, 0, 0, true, 1, 1, 1, 0},
        {"in water", true, {4}, 1, 0, 1, true, 1, 1, 0, 0},
        {"not a quarters guard", false, {4}, 1, 0, 0, false, 0, 0, 0, 0},
    };
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = Bagger(("B" + std::to_string(n++)).c_str(), k.m_bQuarters);
        m_pWorld->Words("Ztk3Actor__Getnumberofavailableragdolls", k.m_Ragdolls);
        m_pWorld->Word("Pathfinder__Isposinside", k.m_lOnMesh);
        m_pWorld->Word("Ztk3Actor__Isbodybag", k.m_lBagged);
        m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", k.m_lInWater);
        const size_t from = m_pWorld->m_Trace.size();
        SeeBody(g);
        EXPECT_EQ(Gd().m_Statics.savedBodyToBag, k.m_bStarts ? kGdBdBody : 0u) << k.m_pWhat;
        Frames(g, 30);
        const std::string body = std::to_string(kGdBdBody);
        EXPECT_EQ(Count("WalkToWaypoint " + body, from), k.m_bStarts && k.m_lOnMesh ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ(Count("WalkToWaypoint " + std::to_string(kGdBdBox), from), k.m_lDragged) << k.m_pWhat;
        EXPECT_EQ(Count("Guardquartercontroller__Decreasebodybagboxcapacity", from), k.m_lDragged) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Changeintobodybag", from), k.m_lChanged) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Playactorspeech", from), k.m_lChanged) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Playactorspeech(" + std::to_string(Geom(g)) + ", 62, 0)", from), k.m_lChanged)
            << k.m_pWhat;
        EXPECT_EQ(Count("anim " + Id(static_cast<int16_t>(AnimId("/Movement/Ambient/ChangeClothes"))), from), k.m_lClothes) << k.m_pWhat;
        // The short pick motion to frame 25 (no meta key) only for a body already in a bag.
        EXPECT_EQ(Count("anim " + Id(HmVars(Root(g))->m_nPickUpAnim), from), k.m_lBagged) << k.m_pWhat;
        // The body is hidden at the drag or when found off the mesh; shown again only when the guard
        // gave up before the box.
        const size_t hidden = k.m_bStarts && (!k.m_lOnMesh || k.m_lDragged) ? 1u : 0u;
        EXPECT_EQ(Count("Ztk3Actor__Makeactorinvisible", from), hidden) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Makeactorvisible", from), k.m_lShownAgain) << k.m_pWhat;
        EXPECT_EQ(Gd().m_Statics.savedBodyToBag, 0u) << k.m_pWhat;
        EXPECT_EQ(PcVars(Root(g))->m_lMoveSet, 0u) << k.m_pWhat;
        EXPECT_NE(Current(g), GdState(kGd_DragBodyToBagState)) << k.m_pWhat;
        EXPECT_NE(Current(g), GdState(kGd_WalkToBodyToBagState)) << k.m_pWhat;
    }
    // A body being bagged by another guard is left alone.
    Gd().m_Statics.savedBodyToBag = 99;
    ZScriptC* g = Bagger("Other");
    const size_t from = m_pWorld->m_Trace.size();
    SeeBody(g);
    Frames(g, 5);
    EXPECT_EQ(Count("WalkToWaypoint " + std::to_string(kGdBdBody), from), 0u);
    EXPECT_EQ(Gd().m_Statics.savedBodyToBag, 99u);
}

TEST_F(GuardBodies, ADragRestartsOnInterruptionAndShowsTheBodyAgainWhenCutShort)
{
    ZScriptC* g = Bagger("Dragger");
    // The box walk goes on; the walk to the body ends at once.
    m_pWorld->Function("Guardquartercontroller__Getclosestbodybagbox", [this](ScriptCall* c) {
        Replace(&Bf().m_WalkToWaypoint, &kvntest::GdBenchGoOn);
        c->m_lWordResult = kGdBdBox;
    });
    const size_t from = m_pWorld->m_Trace.size();
    SeeBody(g);
    Frames(g, 10);
    ASSERT_EQ(Current(g), GdState(kGd_DragBodyToBagState));
    EXPECT_EQ(PcVars(Root(g))->m_lMoveSet, 5u);
    EXPECT_EQ(Gd().m_Statics.savedBodyToBag, kGdBdBody);
    const uint64_t none[2] = {};
    // The engine lost the body on the way: the drag starts over from the body.
    Note(&Bf().m_WalkToWaypoint, "WalkToWaypoint", 0.0f, 1);
    g->Command(kScriptMsg_draginterrupted, const_cast<uint64_t*>(none));
    Frames(g, 10);
    EXPECT_EQ(Count("WalkToWaypoint " + std::to_string(kGdBdBody), from), 2u);
    EXPECT_EQ(Count("Ztk3Actor__Dragbody", from), 3u);  // drag, let go at the restart, drag
    EXPECT_EQ(Gd().m_Statics.savedBodyToBag, kGdBdBody);
    // A path error, then the guard is called away: the body is let go and can be seen again. It
    // is marked delivered first (as a save may hold it), so only the error's clearing shows it.
    ASSERT_EQ(Current(g), GdState(kGd_DragBodyToBagState));
    reinterpret_cast<uint8_t*>(CvStateVars(Root(g)))[0] |= 2u;
    g->Command(kScriptMsg_patherror, const_cast<uint64_t*>(none));
    const size_t cut = m_pWorld->m_Trace.size();
    HandlerChangeState(g, CvState(kCv_IdleState));
    Frames(g, 2);
    EXPECT_EQ(Count("Ztk3Actor__Makeactorvisible", cut), 1u);
    EXPECT_EQ(Count("Ztk3Actor__Enablepickupclothes", cut), 1u);
    EXPECT_EQ(Gd().m_Statics.savedBodyToBag, 0u);
    EXPECT_EQ(PcVars(Root(g))->m_lMoveSet, 0u);
}

TEST_F(GuardBodies, AWalkEndedShortLeavesTheBodyUndeliveredAndTheBoxUnused)
{
    struct SCase {
        const char* m_pWhat;
        bool m_bBoxWalk;  // which walk ends short: the one to the box or the one to the body
        uint32_t m_lStatus;
    };
    const SCase cases[] = {
        {"path error to the box", true, 1},
        {"canceled to the box", true, 3},
        {"never started to the box", true, 0},
        {"path error to the body", false, 1},
        {"never started to the body", false, 0},
    };
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = Bagger(("S" + std::to_string(n++)).c_str());
        s_lGdBdStatus = k.m_lStatus;
        if (k.m_bBoxWalk) {
            Note(&Bf().m_WalkToWaypoint, "WalkToWaypoint", 0.0f, 1);
            m_pWorld->Function("Guardquartercontroller__Getclosestbodybagbox", [this](ScriptCall* c) {
                Replace(&Bf().m_WalkToWaypoint, &GdBdWalkFails);
                c->m_lWordResult = kGdBdBox;
            });
        } else {
            Replace(&Bf().m_WalkToWaypoint, &GdBdWalkFails);
        }
        PcVars(Root(g))->m_lPathStatus = 2;  // the walk before this one arrived
        const size_t from = m_pWorld->m_Trace.size();
        SeeBody(g);
        Frames(g, 30);
        EXPECT_EQ(Count("Ztk3Actor__Makeactorvisible(" + std::to_string(Geom(g)) + ", " + std::to_string(kGdBdBody) + ")", from), 1u)
            << k.m_pWhat;
        EXPECT_EQ(Count("Guardquartercontroller__Decreasebodybagboxcapacity", from), 0u) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Changeintobodybag", from), k.m_bBoxWalk ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ(Count("Ztk3Actor__Dragbody(" + std::to_string(Geom(g)) + ", " + std::to_string(kGdBdBody) + ")", from),
                  k.m_bBoxWalk ? 1u : 0u)
            << k.m_pWhat;
        EXPECT_EQ(Gd().m_Statics.savedBodyToBag, 0u) << k.m_pWhat;
        EXPECT_NE(Current(g), GdState(kGd_DragBodyToBagState)) << k.m_pWhat;
        EXPECT_NE(Current(g), GdState(kGd_WalkToBodyToBagState)) << k.m_pWhat;
    }
}

TEST_F(GuardBodies, TheTokenIsReleasedOnlyWhileItNamesThisGuardsBody)
{
    ZScriptC* g = Bagger("Holder");
    Replace(&Bf().m_WalkToWaypoint, &kvntest::GdBenchGoOn);
    SeeBody(g);
    Frames(g, 3);
    ASSERT_EQ(Current(g), GdState(kGd_DragBodyToBagState));
    // Another guard's body holds the token by now (a restored save): this guard's end leaves it.
    Gd().m_Statics.savedBodyToBag = 99;
    const size_t from = m_pWorld->m_Trace.size();
    HandlerChangeState(g, CvState(kCv_IdleState));
    Frames(g, 2);
    EXPECT_EQ(Gd().m_Statics.savedBodyToBag, 99u);
    EXPECT_EQ(Count("Ztk3Actor__Makeactorvisible(" + std::to_string(Geom(g)) + ", " + std::to_string(kGdBdBody) + ")", from), 1u);
}

TEST_F(GuardBodies, OnlyAnUndressedUnconsciousBodyIsBagged)
{
    m_pWorld->Word("Zactor__Isdead", 0);
    m_pWorld->Word("Zactor__Isunconscious", 1);
    for (uint64_t dressed : {1u, 0u}) {
        ZScriptC* g = Bagger(("U" + std::to_string(dressed)).c_str());
        m_pWorld->Word("Ztk3Actor__Iswearingclothes", dressed);
        Gd().m_Statics.savedBodyToBag = 0;
        const size_t from = m_pWorld->m_Trace.size();
        SeeBody(g);
        EXPECT_EQ(Gd().m_Statics.savedBodyToBag, dressed ? 0u : kGdBdBody) << dressed;
        Frames(g, 3);
        EXPECT_EQ(Count("WalkToWaypoint " + std::to_string(kGdBdBody), from), dressed ? 0u : 1u) << dressed;
        }
}

TEST_F(GuardBodies, StretchesBringOneLookEachAndARestartWaitsOnDelivery)
{
    ZScriptC* g = Bagger("Stretcher");
    Replace(Bf().m_apFunctions[BfPlayScriptUbAnimation::kIndex], &kvntest::CvNoteUb);
    m_pWorld->Function("Guardquartercontroller__Getclosestbodybagbox", [this](ScriptCall* c) {
        Replace(&Bf().m_WalkToWaypoint, &GdBdWalkWithFollowUp);
        c->m_lWordResult = kGdBdBox;
    });
    const size_t from = m_pWorld->m_Trace.size();
    SeeBody(g);
    Frames(g, 5);
    ASSERT_EQ(Current(g), GdState(kGd_DragBodyToBagState));
    const std::string look = "ub " + Id(static_cast<int16_t>(AnimId("/UpperBody/LookWatch")));
    EXPECT_EQ(Count(look, from), 0u);
    const uint64_t none[2] = {};
    for (size_t n = 1; n <= 2; ++n) {
        g->Command(kScriptMsg_dragstretched, const_cast<uint64_t*>(none));
        Frames(g, 5);
        EXPECT_EQ(Count(look, from), n);
    }
    // A body counted delivered (as a save may hold it) is not fetched again on an interruption.
    const std::string toBody = "WalkToWaypoint " + std::to_string(kGdBdBody);
    uint8_t* bits = reinterpret_cast<uint8_t*>(CvStateVars(Root(g)));
    bits[0] |= 2u;
    g->Command(kScriptMsg_draginterrupted, const_cast<uint64_t*>(none));
    Frames(g, 10);
    EXPECT_EQ(Count(toBody, from), 1u);
    bits[0] &= static_cast<uint8_t>(~2u);
    g->Command(kScriptMsg_draginterrupted, const_cast<uint64_t*>(none));
    Frames(g, 10);
    EXPECT_EQ(Count(toBody, from), 2u);
}

// The walk to the box runs the look at the watch while it waits for the path, once a round:
// without a stretch to look for, the look yields until the next frame, so the dragging guard
// does not spend the scheduler's whole budget on every frame of the drag.
TEST_F(GuardBodies, TheDragsLookAtTheWatchWaitsAFrameARound)
{
    ZScriptC* g = Bagger("Dragger");
    s_GdBdLookWatch = Gd().m_PlayLookWatchAnimation;
    s_iGdBdLookWatchRuns = 0;
    Replace(&Gd().m_PlayLookWatchAnimation, &GdBdCountLookWatch);
    m_pWorld->Function("Guardquartercontroller__Getclosestbodybagbox", [this](ScriptCall* c) {
        Replace(&Bf().m_WalkToWaypoint, &GdBdWalkWaitingWithFollowUp);
        c->m_lWordResult = kGdBdBox;
    });
    kvntest::TestSysInterface sys;
    sys.m_lCyclesPerRead = 1;
    ZSysInterface* before = g_pSysInterface;
    g_pSysInterface = &sys;
    SeeBody(g);
    Frames(g, 5);
    const bool dragging = Current(g) == GdState(kGd_DragBodyToBagState);
    const int from = s_iGdBdLookWatchRuns;
    Frames(g, 10);
    const int runs = s_iGdBdLookWatchRuns - from;
    g_pSysInterface = before;
    ASSERT_TRUE(dragging);
    EXPECT_GE(runs, 9);
    EXPECT_LE(runs, 11);
}

TEST_F(GuardBodies, ReportsRadioOnlyWithAChannelAndWakeADressedBody)
{
    Note(&Hm().m_SendRadioMessage, "radio", 0.0f, 1);
    Note(&Hm().m_FindSearchPosition, "search", 0.0f, 3);
    struct SCase {
        int32_t m_iChannel;
        size_t m_lRadio;
    };
    for (const SCase& k : {SCase{-1, 0}, SCase{3, 1}}) {
        ZScriptC* g = NewGuard(("R" + std::to_string(k.m_iChannel)).c_str(), {500, 1, k.m_iChannel, 0, 0, 0});
        HmVars(Root(g))->m_nRadioChannel = static_cast<int16_t>(k.m_iChannel);
        const size_t from = m_pWorld->m_Trace.size();
        SHmBodyArgs args{kGdBdBody, {}};
        PcCallSlot<HmReportDeadBody>(Root(g), args);
        Frames(g, 5);
        EXPECT_EQ(Count("Ztk3Actor__Registerdeadbody", from), 1u) << k.m_iChannel;
        EXPECT_EQ(Count("radio " + std::to_string(kScriptMsg_perception), from), k.m_lRadio) << k.m_iChannel;
        // Walking, 3 positions, radius 250.
        EXPECT_EQ(Count("search 0 3 " + std::to_string(std::bit_cast<uint32_t>(250.0f)), from), 1u) << k.m_iChannel;
    }
    // The record the radio carries: a body found undressed names its suit.
    Replace(&Hm().m_SendRadioMessage, &GdBdKeepRadio);
    m_pWorld->Word("Ztk3Actor__Iswearingclothes", 0);
    m_pWorld->Word("Ztk3Actor__Getoriginalsuit", 7);
    ZScriptC* r = NewGuard("Radioer", {500, 1, 3, 0, 0, 0});
    HmVars(Root(r))->m_nRadioChannel = 3;
    // The reporter stands at P and the clock reads 42.5 when he reports.
    m_pWorld->Vec3("Scene__Getobjectposition", 120.5f, 3.0f, -640.25f);
    m_pWorld->Float("Engine__Gettime", 42.5f);
    std::memset(&s_GdBdRadioed, 0xA5, sizeof s_GdBdRadioed);
    SHmBodyArgs report{kGdBdBody, {}};
    PcCallSlot<HmReportDeadBody>(Root(r), report);
    Frames(r, 5);
    // Every field: kind 37, distance 0, the reporter's position, the body, level 2, the suit, the
    // time of the report, reason 0.
    EXPECT_EQ(s_GdBdRadioed.m_lKind, 37u);
    EXPECT_EQ(s_GdBdRadioed.m_fDistance, 0.0f);
    EXPECT_EQ(s_GdBdRadioed.m_afPosition[0], 120.5f);
    EXPECT_EQ(s_GdBdRadioed.m_afPosition[1], 3.0f);
    EXPECT_EQ(s_GdBdRadioed.m_afPosition[2], -640.25f);
    EXPECT_EQ(s_GdBdRadioed.m_rSource, kGdBdBody);
    EXPECT_EQ(s_GdBdRadioed.m_lLevel, 2u);
    EXPECT_EQ(s_GdBdRadioed.m_lSuit, 7u);
    EXPECT_EQ(s_GdBdRadioed.m_fTime, 42.5f);
    EXPECT_EQ(s_GdBdRadioed.m_lReason, 0u);

    ZScriptC* g = NewGuard("Waker", {500, 1, -1, 0, 0, 0});
    const size_t from = m_pWorld->m_Trace.size();
    SHmBodyArgs args{kGdBdBody, {}};
    PcCallSlot<HmReportCorpseVisible>(Root(g), args);
    Frames(g, 5);
    // `revive` to the body, carrying the waker's geom.
    const uint32_t own = Geom(g);
    std::string revive = Sent(kScriptMsg_revive, kGdBdBody, &own, 4);
    revive.replace(0, std::string("send SendCommand").size(), "send SendScriptCommand");
    EXPECT_EQ(Rows({"send SendScriptCommand " + std::to_string(kScriptMsg_revive)}, from), std::vector<std::string>{revive});
    EXPECT_EQ(Count("search 0 3", from), 1u);
}

}  // namespace
