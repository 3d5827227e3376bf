// Moving and path following through the scripted world: the natives each function asks, in order
// (golden traces written from the steps), the waits between them and what the functions return.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "script/scriptmsgids.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using kvntest::BasefuncBench;
using kvntest::g_BfDriver;

// Drives the movement functions of one scripted character and checks the native calls they make,
// the waits between those calls and the values they return. A test first scripts the natives'
// answers, starts a function with Drive, then steps the character by hand with SchedUpdate, so the
// state between two steps can be checked as well. Path outcomes are sent as script commands,
// either between steps or from inside a move request. The driven call reports through the shared
// g_BfDriver, so its result counts only once m_bDone is set. In the expected traces the last
// argument of a move request is the gait, 1 for walking and 2 for running.
class BasefuncMove : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before the character is built on a half-made world.
        if (HasFatalFailure())
            return;
        m_pChar = NewCharacter();
        m_g = G(m_pChar);
        // Creating the character may itself leave natives in the trace; clearing it lets tests
        // compare the whole trace with just the calls of the driven function.
        m_pWorld->m_Trace.clear();
    }
    // Runs schedules until the driven call returned (at most `runs`).
    int RunUntilDone(int runs)
    {
        int n = 0;
        for (; n < runs && !g_BfDriver.m_bDone; ++n)
            m_pChar->SchedUpdate();
        // This is the number of runs used: 0 if the call had already returned, and `runs` both
        // when it ended on the last run and when it never ended, so callers check m_bDone as well.
        return n;
    }
    // Answers a "m" row with the next of several positions (the last repeats).
    void Positions(const char* row, std::vector<std::array<float, 3>> points)
    {
        // The counter is shared because the stored lambda outlives this call, and copies of the
        // lambda must go on counting together.
        auto next = std::make_shared<size_t>(0);
        m_pWorld->Function(row, [points, next](ScriptCall* c) {
            // The list must hold at least one point, as size() - 1 would wrap around for an empty
            // one.
            const auto& p = points[std::min(*next, points.size() - 1)];
            ++*next;
            // The first argument word is the address of the caller's output vector. It may be
            // null, in which case the point is still used up but nothing is written.
            if (auto* out = reinterpret_cast<float*>(c->m_aWords[0]))
                std::copy(p.begin(), p.end(), out);
            c->m_lWordResult = c->m_aWords[0];
        });
    }
    ZScriptC* m_pChar = nullptr;
    std::string m_g;
};

TEST_F(BasefuncMove, NoRequestWhileTheActorEntersAnElevator)
{
    // The answers are taken in order: the first 1 inside Drive, the second 1 in the first run and
    // the 0 in the second run, which is also the run that makes the request and returns. That is
    // why two runs are expected below.
    m_pWorld->Words("Ztk3Actor__Isenteringorleavingelevator", {1, 1, 0});
    SBfPositionArgs walk{{1.0f, 2.0f, 3.0f}, 0};
    // m_aSlots begins at slot kPcSlots, so a function's kIndex, which counts through the whole
    // table, is reduced by that much. m_apFunctions takes kIndex unchanged.
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToPosition::kIndex - kPcSlots], walk);
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(RunUntilDone(5), 2);
    EXPECT_EQ(Natives(), (std::vector<std::string>{
                             "Ztk3Actor__Isenteringorleavingelevator(" + m_g + ") -> 1",
                             "Ztk3Actor__Isenteringorleavingelevator(" + m_g + ") -> 1",
                             "Ztk3Actor__Isenteringorleavingelevator(" + m_g + ") -> 0",
                             "Zactor__Movetoposq(" + m_g + ", (1 2 3), 1, 0, 1) -> 1",
                         }));
    EXPECT_EQ(Result<SBfPositionArgs>().m_lResult, 1u);
    EXPECT_FALSE(Vars(m_pChar)->m_lPerceptionFlags & kPcRunning);
}

TEST_F(BasefuncMove, ARefusedRequestIsRepeatedEveryMillisecondWithTheHoldFlagOnlyAroundTheNative)
{
    std::vector<bool> held;
    auto answers = std::make_shared<int>(0);
    // The hold flag is noted from inside the native, the one moment at which it should be set; the
    // check after Drive covers the time between two requests.
    m_pWorld->Function("Zactor__Movetoposq", [this, &held, answers](ScriptCall* c) {
        held.push_back((Root(m_pChar)->m_nFlags & kKvHoldFlag) != 0);
        // The counter gives 0, 0 and then 1, so the third request is the accepted one.
        c->m_lWordResult = ++*answers >= 3 ? 1 : 0;
    });
    SBfPositionArgs run{{5.0f, 0.0f, 0.0f}, 0};
    Drive(m_pChar, &Bf().m_aSlots[BfRunToPosition::kIndex - kPcSlots], run);
    // 0.001 * 1024 is 1.024, cut to 1 tick.
    EXPECT_EQ(Sleep(m_pChar), 1);  // 0.001 s in 1/1024 s ticks
    EXPECT_FALSE(Root(m_pChar)->m_nFlags & kKvHoldFlag);
    RunUntilDone(5);
    EXPECT_EQ(held, (std::vector<bool>{true, true, true}));
    const std::string request = "Zactor__Movetoposq(" + m_g + ", (5 0 0), 1, 0, 2) -> ";
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"),
              (std::vector<std::string>{request + "0", request + "0", request + "1"}));
    EXPECT_TRUE(Vars(m_pChar)->m_lPerceptionFlags & kPcRunning);
    EXPECT_EQ(Result<SBfPositionArgs>().m_lResult, 1u);
}

TEST_F(BasefuncMove, APathFinishedInsideTheRequestMakesTheWalkReportFalse)
{
    // The command arrives before the request has returned, so the path status is already 2 when
    // the walk function gets to look at it.
    m_pWorld->Function("Zactor__Movetoposq", [this](ScriptCall* c) {
        m_pChar->Command(kScriptMsg_pathfinished, nullptr);
        c->m_lWordResult = 1;
    });
    SBfPositionArgs walk{{0.0f, 0.0f, 9.0f}, 0};
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToPosition::kIndex - kPcSlots], walk);
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfPositionArgs>().m_lResult, 0u);
    EXPECT_EQ(Vars(m_pChar)->m_lPathStatus, 2u);
}

TEST_F(BasefuncMove, WaitingForTheMoveInsideADeliveryReturns0AtOnce)
{
    // Status 0 stands for a path that has reported nothing yet, 1 for an error and 2 for a
    // finished one. Setting 0 by hand gives the function something to wait for.
    Vars(m_pChar)->m_lPathStatus = 0;
    // The result starts as 99 so that the 0 checked below must have been written by the call.
    SBfWaitArgs wait{nullptr, 99};
    BfCallNow(Root(m_pChar), &Bf().m_WaitForMovementToFinish, wait);
    EXPECT_EQ(wait.m_lResult, 0u);
    // From the thread it waits a frame at a time until the path reports.
    Drive(m_pChar, &Bf().m_WaitForMovementToFinish, SBfWaitArgs{nullptr, 0});
    EXPECT_FALSE(g_BfDriver.m_bDone);
    m_pChar->Command(kScriptMsg_patherror, nullptr);
    RunUntilDone(2);
    // The wait hands back the path status, here the 1 left by patherror.
    EXPECT_EQ(Result<SBfWaitArgs>().m_lResult, 1u);
}

// The offset (30, 40, 0) behind a wall: the object's own position, radius 50 + 20.
TEST_F(BasefuncMove, AnOffsetBehindAWallWalksToTheObjectOrEndsAt2WhenAlreadyNear)
{
    m_pWorld->Vec3("Zgeom__Getobjectrelpos", 100.0f, 0.0f, 0.0f);
    m_pWorld->Vec3("Zgeom__Getposition", 10.0f, 0.0f, 0.0f);
    m_pWorld->Word("Pathfinder__Iswallbetweenpoints", 1);
    // The arrival radius is 70, the offset's length of 50 plus 20. The three answers of 500 keep
    // the walk going and 65 ends it.
    m_pWorld->Floats("Scene__Getdistbetweenobjectandpos", {500.0f, 500.0f, 500.0f, 65.0f});
    SBfOffsetArgs args{};
    args.m_afOffset[0] = 30.0f;
    args.m_afOffset[1] = 40.0f;
    args.m_rObject = 42;
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToOffsetFromObject::kIndex - kPcSlots], args);
    // 0.3 * 1024 is 307.2, cut to 307 ticks.
    EXPECT_EQ(Sleep(m_pChar), 307);  // 0.3 s
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    // These four calls work out the target and the radius. They are grouped because the function
    // repeats them on a later pass, in case the object has moved.
    const std::string place[] = {"Zgeom__Getobjectrelpos(42, 30, 40, 0) -> (100 0 0)", "Zgeom__Getposition(42) -> (10 0 0)",
                                 "Pathfinder__Iswallbetweenpoints((10 0 0), (100 0 0)) -> 1", "Math__Vlen((30 40 0)) -> 50"};
    std::vector<std::string> expected = {"Zactor__Ignorereservations(" + m_g + ")"};
    expected.insert(expected.end(), std::begin(place), std::end(place));
    expected.push_back("Scene__Getdistbetweenobjectandpos(" + m_g + ", (10 0 0)) -> 500");
    expected.push_back("Zactor__Movetoposq(" + m_g + ", (10 0 0), 1, 0, 1) -> 1");
    expected.push_back("Scene__Getdistbetweenobjectandpos(" + m_g + ", (10 0 0)) -> 500");
    expected.insert(expected.end(), std::begin(place), std::end(place));
    expected.push_back("Scene__Getdistbetweenobjectandpos(" + m_g + ", (10 0 0)) -> 500");
    // The new target lies 0 away from the old one, so no second move request follows.
    expected.push_back("Math__Vdist((10 0 0), (10 0 0)) -> 0");
    expected.push_back("Scene__Getdistbetweenobjectandpos(" + m_g + ", (10 0 0)) -> 65");
    expected.push_back("Zactor__Usereservations(" + m_g + ")");
    std::vector<std::string> got = Natives();
    // The elevator questions asked before a move request have their own test, so they are dropped
    // here. rfind with position 0 matches only at the start of a line.
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& l) { return l.rfind("Ztk3Actor__Isenteringorleavingelevator", 0) == 0; }),
              got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Result<SBfOffsetArgs>().m_lResult, 0u);  // the walk has not ended yet

    // Already within 70 of the object: 2 without a walk.
    m_pWorld->Floats("Scene__Getdistbetweenobjectandpos", {69.0f});
    m_pWorld->m_Trace.clear();
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToOffsetFromObject::kIndex - kPcSlots], args);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfOffsetArgs>().m_lResult, 2u);
    EXPECT_TRUE(m_pWorld->Lines("Zactor__Movetoposq").empty());
    // Reservations are switched back on in the early exit too, so the Ignorereservations made at
    // the start is never left in force.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Usereservations").size(), 1u);
}

// Off camera with stop distance 100 and the object 250 away: a new run only past a move of 100.
TEST_F(BasefuncMove, FollowingRunningOffCameraRunsAnewOnlyWhenTheObjectMovedMoreThanTheStopDistance)
{
    // The move is measured from the point the last run was sent to, not from the previous pass:
    // 340 is 90 from 250 and starts nothing, while 360 is 110 from 250 and does, though only 20
    // from 340.
    Positions("Scene__Getobjectposition", {{250, 0, 0}, {340, 0, 0}, {360, 0, 0}, {360, 0, 0}});
    m_pWorld->Float("Zgeom__Getdistancetoobject", 250.0f);
    Vars(m_pChar)->m_lPerceptionFlags &= ~kPcInEventCamera;
    SBfFollowArgs args{};
    args.m_fMargin = 10.0f;
    // The stop distance is negative and reaches the native with its sign, while the comparisons
    // use its size, 100.
    args.m_fStop = -100.0f;
    args.m_rObject = 43;
    Drive(m_pChar, &Bf().m_aSlots[BfFollowObjectRunning::kIndex - kPcSlots], args);
    // 0.1 * 1024 is 102.4, cut to 102 ticks.
    EXPECT_EQ(Sleep(m_pChar), 102);  // 0.1 s
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"),
              (std::vector<std::string>{"Zactor__Movetoposq(" + m_g + ", (250 0 0), 1, 0, 2) -> 1"}));
    m_pChar->SchedUpdate();
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").size(), 2u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").back(), "Zactor__Movetoposq(" + m_g + ", (360 0 0), 1, 0, 2) -> 1");
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setstopdistance"),
              std::vector<std::string>(2, "Zactor__Setstopdistance(" + m_g + ", -100)"));
    // On camera the threshold is 50: a move of 60 runs anew.
    Vars(m_pChar)->m_lPerceptionFlags |= kPcInEventCamera;
    // The last run went to 360, so 420 is a move of 60: too little for the threshold of 100 off
    // camera, enough for 50.
    Positions("Scene__Getobjectposition", {{420, 0, 0}});
    m_pChar->SchedUpdate();
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").size(), 3u);
    // Near enough (margin 10): stopped, the status returned.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 110.0f);
    m_pChar->SchedUpdate();
    RunUntilDone(2);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Stoppath").size(), 1u);
}

// Walking after an object: a new walk once it moved more than 50 (or the path reported), passes
// of 0.3 s; a finished path ends the follow only when the object stands off the navigation area.
TEST_F(BasefuncMove, FollowingWalkingRewalksPast50AndEndsAt2OnlyOffTheNavigationArea)
{
    Positions("Scene__Getobjectposition", {{100, 0, 0}, {140, 0, 0}, {160, 0, 0}});
    m_pWorld->Float("Zgeom__Getdistancetoobject", 200.0f);
    // The area is asked about only after a path has finished, so the two answers belong to the two
    // pathfinished commands below.
    m_pWorld->Words("Pathfinder__Isvectinside", {1, 0});
    SBfFollowArgs args{};
    args.m_fStop = -30.0f;
    args.m_rObject = 44;
    const std::string walk = "Zactor__Movetoposq(" + m_g + ", ";
    Drive(m_pChar, &Bf().m_aSlots[BfFollowObjectWalking::kIndex - kPcSlots], args);
    EXPECT_EQ(Sleep(m_pChar), 307);  // 0.3 s
    // Moved 40: no new walk.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"), (std::vector<std::string>{walk + "(100 0 0), 1, 0, 1) -> 1"}));
    m_pChar->SchedUpdate();  // moved 60: walked after
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").back(), walk + "(160 0 0), 1, 0, 1) -> 1");
    // The path finished with the object inside the area: followed on (the status starts a walk).
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    // The object still stands at 160, so the third walk comes from the finished path alone and not
    // from a move.
    m_pChar->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").size(), 3u);
    // Finished again, the object now outside: 2.
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfFollowArgs>().m_lResult, 2u);
    EXPECT_EQ(m_pWorld->Lines("Pathfinder__Isvectinside"),
              (std::vector<std::string>{"Pathfinder__Isvectinside((160 0 0)) -> 1", "Pathfinder__Isvectinside((160 0 0)) -> 0"}));
    // The stop distance is set again for each of the three walks.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setstopdistance"), std::vector<std::string>(3, "Zactor__Setstopdistance(" + m_g + ", -30)"));
    // Within |stop| + 20 it arrives at once, with the status as it stands.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 50.0f);
    Drive(m_pChar, &Bf().m_aSlots[BfFollowObjectWalking::kIndex - kPcSlots], args);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfFollowArgs>().m_lResult, 0u);
}

// An accepted point next to the object is reached within 15 of it.
TEST_F(BasefuncMove, AnAcceptedOffsetIsReachedWithin15)
{
    m_pWorld->Vec3("Zgeom__Getobjectrelpos", 100.0f, 0.0f, 0.0f);
    m_pWorld->Vec3("Zgeom__Getposition", 10.0f, 0.0f, 0.0f);
    // No wall, no elevator area and a point inside the navigation area: together these let the
    // offset point (100 0 0) stand as the target instead of the object's own position.
    m_pWorld->Word("Pathfinder__Iswallbetweenpoints", 0);
    m_pWorld->Word("Ztk3Actor__Ispointinsideelevatorarea", 0);
    m_pWorld->Word("Pathfinder__Isvectinside", 1);
    // The comparison is strict: 15 is not yet near enough, 14 is.
    m_pWorld->Floats("Scene__Getdistbetweenobjectandpos", {15.0f, 14.0f});
    SBfOffsetArgs args{};
    args.m_afOffset[0] = 30.0f;
    args.m_afOffset[1] = 40.0f;
    args.m_rObject = 42;
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToOffsetFromObject::kIndex - kPcSlots], args);
    EXPECT_FALSE(g_BfDriver.m_bDone);
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"),
              (std::vector<std::string>{"Zactor__Movetoposq(" + m_g + ", (100 0 0), 1, 0, 1) -> 1"}));
    EXPECT_EQ(m_pWorld->Lines("Scene__Getdistbetweenobjectandpos(" + m_g + ", (100 0 0))").size(), 2u);
    // The radius is the fixed 15, so the offset's length is never asked for.
    EXPECT_EQ(m_pWorld->Count("Math__Vlen"), 0);
}

// Running to a refused point: the radius is the offset's length alone, no early end, and every
// pass after the path ended runs anew.
TEST_F(BasefuncMove, RunningToARefusedOffsetUsesTheBareRadiusAndRunsAnewAfterThePathEnded)
{
    m_pWorld->Vec3("Zgeom__Getobjectrelpos", 100.0f, 0.0f, 0.0f);
    m_pWorld->Vec3("Zgeom__Getposition", 10.0f, 0.0f, 0.0f);
    m_pWorld->Word("Pathfinder__Iswallbetweenpoints", 1);
    // First pass: 50 is not within 50 (walking it would be); then far; then within.
    m_pWorld->Floats("Scene__Getdistbetweenobjectandpos", {50.0f, 50.0f, 200.0f, 200.0f, 49.0f});
    SBfOffsetArgs args{};
    args.m_afOffset[0] = 30.0f;
    args.m_afOffset[1] = 40.0f;
    args.m_rObject = 42;
    const std::string run = "Zactor__Movetoposq(" + m_g + ", (10 0 0), 1, 0, 2) -> 1";
    Drive(m_pChar, &Bf().m_RunToOffsetFromObject, args);
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"), (std::vector<std::string>{run}));
    // The target stays at (10 0 0) throughout, so only the ended path can cause the second run.
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    m_pChar->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq"), (std::vector<std::string>{run, run}));
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    m_pChar->SchedUpdate();
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfOffsetArgs>().m_lResult, 2u);
    // The 49 is within the radius of 50, so the last pass returns without a third run although the
    // path had ended again.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetoposq").size(), 2u);
}

TEST_F(BasefuncMove, ChoosingByDistanceRunsAtExactlyTheWalkingDistance)
{
    m_pWorld->Vec3("Scene__Getobjectposition", 0.0f, 0.0f, 0.0f);
    // The actor stands at the origin, so x is also the distance: 300 is not below the walking
    // distance of 300 and runs, 299 walks.
    for (const float x : {300.0f, 299.0f}) {
        m_pWorld->m_Trace.clear();
        SBfDistanceArgs args{300.0f, {x, 0.0f, 0.0f}, 0};
        Drive(m_pChar, &Bf().m_aSlots[BfWalkOrRunToPositionByDistance::kIndex - kPcSlots], args);
        ASSERT_TRUE(g_BfDriver.m_bDone);
        const std::vector<std::string> moves = m_pWorld->Lines("Zactor__Movetoposq");
        ASSERT_EQ(moves.size(), 1u);
        // The last seven characters of the line hold the gait and the native's answer, as in "2)
        // -> 1".
        EXPECT_EQ(moves[0].substr(moves[0].size() - 7), x == 300.0f ? "2) -> 1" : "1) -> 1") << x;
    }
}

TEST_F(BasefuncMove, AWalkEndingInAnErrorDoesNotPlaceTheActor)
{
    m_pWorld->Word("Zactor__Setactorposdir", 0);
    // The request is accepted and the path fails during it, so the function must look at the
    // path's outcome and not only at the native's answer.
    m_pWorld->Function("Zactor__Movetoposq", [this](ScriptCall* c) {
        c->m_lWordResult = 1;
        m_pChar->Command(kScriptMsg_patherror, nullptr);
    });
    SBfFaceArgs args{{1, 2, 3}, {0, 0, 1}, nullptr, 0};
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToPositionAndFace::kIndex - kPcSlots], args);
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Count("Zactor__Setactorposdir"), 0);
    // Finished: placed at the position, facing the direction.
    m_pWorld->Function("Zactor__Movetoposq", [this](ScriptCall* c) {
        c->m_lWordResult = 1;
        m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    });
    Drive(m_pChar, &Bf().m_aSlots[BfWalkToPositionAndFace::kIndex - kPcSlots], args);
    RunUntilDone(3);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setactorposdir"),
              (std::vector<std::string>{"Zactor__Setactorposdir(" + m_g + ", (1 2 3), (0 0 1))"}));
}

TEST_F(BasefuncMove, RunningToAWaypointAlignsWithRunTrueAndWalkingWithOption0NeverAligns)
{
    m_pWorld->Word("Zactor__Copytoref", 0);
    // The second field is the option that decides on aligning: 0 here, 1 for the run below.
    Drive(m_pChar, &Bf().m_WalkToWaypoint, SBfWaypointArgs{61, 0, nullptr, 0, 0});
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfWaypointArgs>().m_lResult, 2u);
    EXPECT_EQ(m_pWorld->Count("Zactor__Copytoref"), 0);
    Drive(m_pChar, &Bf().m_RunToWaypoint, SBfWaypointArgs{61, 1, nullptr, 0, 0});
    m_pChar->Command(kScriptMsg_pathfinished, nullptr);
    RunUntilDone(3);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Copytoref"), (std::vector<std::string>{"Zactor__Copytoref(" + m_g + ", 61)"}));
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq").back(), "Zactor__Movetolocationq(" + m_g + ", 61, 1, 0, 2) -> 1");
}

// A subclass's CopyActorToReference (slot 50) sees whether the character ran, the tolerance of 10
// and the waypoint.
std::vector<SBfCopyArgs> g_aCopies;
// Stands in for the slot's function: it copies its arguments out of the frame and returns at once,
// without a wait and without moving anyone. The list is a global because a controller holds a
// plain function pointer, which cannot capture anything.
float NoteCopy(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    g_aCopies.push_back(self->m_Locals);
    KVN_RETURN();
    KVN_END();
}
// The frame size is worked out from the same argument type that KVN_BEGIN names in NoteCopy, so
// the two must change together.
_FUNCTIONCONTROLLER s_NoteCopy = {&NoteCopy, KvFrameSize<SBfCopyArgs>(), 0, 0, nullptr};

TEST_F(BasefuncMove, AligningOnArrivalHandsTheGaitTheToleranceAndTheWaypointToSlot50)
{
    g_aCopies.clear();
    _FUNCTIONCONTROLLER* own = Bf().m_apFunctions[BfCopyActorToReference::kIndex];
    // The noter replaces the function in the class's own table, so the previous entry is kept and
    // must be put back before the test can end.
    Bf().m_apFunctions[BfCopyActorToReference::kIndex] = &s_NoteCopy;
    for (_FUNCTIONCONTROLLER* f : {&Bf().m_WalkToWaypoint, &Bf().m_RunToWaypoint}) {
        Drive(m_pChar, f, SBfWaypointArgs{62, 1, nullptr, 0, 0});
        m_pChar->Command(kScriptMsg_pathfinished, nullptr);
        RunUntilDone(3);
        // EXPECT and not ASSERT: an ASSERT would leave the test here with the noter still in the
        // table.
        EXPECT_TRUE(g_BfDriver.m_bDone);
    }
    Bf().m_apFunctions[BfCopyActorToReference::kIndex] = own;
    ASSERT_EQ(g_aCopies.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // The loop above walks first and runs second, so the index equals the expected run flag:
        // 0, then 1.
        EXPECT_EQ(g_aCopies[i].m_lRun, i);
        EXPECT_EQ(g_aCopies[i].m_fTolerance, 10.0f);
        EXPECT_EQ(g_aCopies[i].m_rReference, 62u);
    }
}

TEST_F(BasefuncMove, FindingACoverWithoutACoverListGivesIdMinus1)
{
    SBfCoverArgs args{1000.0f, 4, {1, 2, 3}, {}};
    // Starting from 7 shows that the -1 is written by the function and was not there before.
    args.m_Result.m_iIndex = 7;
    Drive(m_pChar, &Bf().m_aSlots[BfFindBestCoverFromPosition::kIndex - kPcSlots], args);
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfCoverArgs>().m_Result.m_iIndex, -1);
    EXPECT_TRUE(m_pWorld->Lines("Coverlist__Getbestcoverfrompos").empty());
}

}  // namespace
