// Actor path following: the program queue cut from a path, the hand-overs along it, the path
// request under the frame's cycle budget, the path events with their once-per-path guards, the
// stop distance and notify distances, and a path carried through a save.
#include "engine/actors/actor.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/actortestsupport.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace actorpathtest {

using Locomotion::ZStates;

// The corridor block's runtime whose searches can be replaced by a scripted path: vertex
// positions (x, z) with their path actions. With no script it searches the corridor.
class SScriptedNav : public PF4RunTime::ZData {
public:
    bool FindPath(PF4::ZPathRequest* request) override
    {
        ++m_iSearches;
        if (m_bFail)
            return false;
        if (m_Vertices.empty())
            return ZData::FindPath(request);
        FreePath(request->m_pResult);
        request->m_pResult->Clear();
        PF4::ZDataRef buffer[kSearchBuffer];
        PF4::ZPath local(buffer, kSearchBuffer);
        local.m_pInterface = this;
        for (size_t i = 0; i < m_Vertices.size(); ++i)
            local.AddRef(PF4::ZDataRef::Make(PF4::ZDataRef::GATE, unsigned(i), m_Vertices[i][0], m_Vertices[i][1]));
        AllocateBufferPath(local, request->m_pResult);
        return true;
    }
    void MapNodeIdx(PF4::ZDataRef ref, float* pos, float* normal, PF4::EPathWayActions& action,
                    unsigned long& flags) override
    {
        if (m_Vertices.empty() || ref.Index() >= m_Vertices.size()) {
            ZData::MapNodeIdx(ref, pos, normal, action, flags);
            return;
        }
        pos[0] = m_Vertices[ref.Index()][0];
        pos[1] = 0;
        pos[2] = m_Vertices[ref.Index()][1];
        action = PF4::EPathWayActions(m_Actions[ref.Index()]);
        flags = 0;
    }
    // A straight script along z = 100 with one action per vertex, 10 apart from x = 100.
    void Script(const std::vector<int>& actions)
    {
        m_Vertices.clear();
        for (size_t i = 0; i < actions.size(); ++i)
            m_Vertices.push_back({100.0f + 10.0f * float(i), 100.0f});
        m_Actions = actions;
    }

    std::vector<std::array<float, 2>> m_Vertices;
    std::vector<int> m_Actions;
    bool m_bFail = false;
    int m_iSearches = 0;
};

// A program double: answers its questions as set and notes the calls it gets.
class SProgramDouble : public Locomotion::ZState {
public:
    void UpdatePosition(ZActor*, float) override { m_Calls.push_back("update"); }
    bool TakeControl(ZActor* actor, bool real) override
    {
        m_Calls.push_back(std::string(real ? "take" : "may-take") + "@" + std::to_string(actor->m_iQuePos));
        return real || m_bWants;
    }
    bool ReleaseControl(ZActor*, bool real) override
    {
        m_Calls.push_back(real ? "release" : "done?");
        return real || m_bDone;
    }
    bool Interruptable(ZActor*) override { return m_bInterruptable; }
    void AnimEnd(ZActor*, Animation::ActiveAnimation*) override { m_Calls.push_back("anim-end"); }

    bool m_bWants = false;
    bool m_bDone = false;
    bool m_bInterruptable = true;
    std::vector<std::string> m_Calls;
};

class ActorPath : public kvntest::ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        ZStates::StaticReset();
        m_pNav = std::make_unique<SScriptedNav>();
        ASSERT_TRUE(m_pNav->LoadDataBlock(kvntest::NavBlock("corridor").data(),
                                          unsigned(kvntest::NavBlock("corridor").size())));
        m_pDb->m_pPathFinder = m_pNav.get();
        m_pDb->m_pEntityTracker = new ZEntityTracker(m_pNav.get());
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_NE(ZActor::m_msgPathFinished.Id(), ZActor::m_msgPathCanceled.Id());
        ZActor::g_PerformFullUpdate = false;
    }
    void TearDown() override
    {
        DeleteScene();
        delete m_pDb->m_pEntityTracker;
        m_pDb->m_pEntityTracker = nullptr;
        m_pDb->m_pPathFinder = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        ZStates::StaticReset();
        ActorTest::TearDown();
        m_pNav.reset();
    }
    // An actor standing at (x, 0, z) of the corridor, its boid there.
    kvntest::STestActor* Walker(float x = 100.0f, float z = 100.0f, const char* name = "walker")
    {
        auto* actor = Actor<kvntest::STestActor>(name);
        if (!actor)
            return nullptr;
        const float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float at[3] = {x, 0.0f, z};
        actor->MoveToMatPos(matrix, at);
        return actor;
    }
    // The scripted path on the actor as a search would leave it.
    void GivePath(ZActor* actor)
    {
        PF4::ZLocation start = actor->m_EntityNode.m_Location, goal = start;
        PF4::ZPathRequest request;
        request.m_pStart = &start;
        request.m_pGoal = &goal;
        request.m_pResult = &actor->m_Path;
        ASSERT_TRUE(m_pNav->FindPath(&request));
    }
    static int Count(const kvntest::STestActor* actor, const ZMessageResolver& message)
    {
        return actor->Count(message.Id());
    }
    // The data word of the last message `message`, -1 when none came.
    static int64_t Last(const kvntest::STestActor* actor, const ZMessageResolver& message)
    {
        int64_t value = -1;
        for (const auto& m : actor->m_Messages)
            if (m[0] == message.Id())
                value = m[1];
        return value;
    }
    static int Done(const kvntest::STestActor* actor)
    {
        return Count(actor, ZActor::m_msgPathFinished) + Count(actor, ZActor::m_msgPathCanceled) +
               Count(actor, ZActor::m_msgPathError) + Count(actor, ZActor::m_msgPathCanceledLockedDoor);
    }
    // The tracker placed `x` along the corridor (z 100), then the actor's position step.
    // The boid, its tracker and the body have walked to x along the corridor: the locomotion
    // step (on or off screen) has nothing left to move.
    // A boid placed ahead of its tracker by the test stays there.
    static void StepAt(ZActor* actor, float x)
    {
        ZHumanBoid* boid = actor->m_pBoid;
        if (boid->m_kPosition[0] < x)
            boid->m_kPosition[0] = x;
        boid->m_kPosition[2] = 100.0f;
        boid->m_Tracker[0] = x;
        boid->m_Tracker[2] = 100.0f;
        const float at[3] = {x, boid->m_Tracker[1], 100.0f};
        actor->SetActorWorldPosition(at);
        actor->UpdatePosition();
    }
    const float* Goal() const { return m_vGoal; }

    std::unique_ptr<SScriptedNav> m_pNav;
    float m_vGoal[3] = {1100.0f, 0.0f, 100.0f};
};

struct SQueueEntry {
    int start, end, program, action;
};

TEST_F(ActorPath, TheQueueCutsThePathIntoRuns)
{
    struct Case {
        const char* name;
        std::vector<int> actions;
        int endAction;
        std::vector<SQueueEntry> queue;
    };
    // Action 6 mapped to a game program (9) starts at its own first vertex; a follow-path run
    // after a special link starts one vertex back.
    const std::vector<Case> cases = {
        {"one action", {0, 0, 0}, -1, {{0, 2, 0, 0}, {0, 0, 5, -1}}},
        {"0-4, 5-6 action 3, 7-9", {0, 0, 0, 0, 0, 3, 3, 0, 0, 0}, -1,
         {{0, 4, 0, 0}, {5, 6, 4, 3}, {6, 9, 0, 0}, {0, 0, 5, -1}}},
        {"end action", {0, 0}, 7, {{0, 1, 0, 0}, {0, 0, 7, -1}, {0, 0, 5, -1}}},
        {"game program", {0, 0, 6, 0}, -1, {{0, 1, 0, 0}, {2, 2, 9, 6}, {2, 3, 0, 0}, {0, 0, 5, -1}}},
        {"action outside the table", {0, 25}, -1, {{0, 0, 0, 0}, {1, 1, 4, 25}, {0, 0, 5, -1}}},
    };
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    for (const Case& c : cases) {
        ZStates::StaticReset();
        ZStates::m_PathAction2Program[6] = 9;
        m_pNav->Script(c.actions);
        GivePath(actor);
        actor->m_iEndAction = int8_t(c.endAction);
        actor->PreparePath();
        EXPECT_EQ(actor->m_iQuePos, -1) << c.name;
        ASSERT_EQ(actor->m_iProgramQueSize, int(c.queue.size())) << c.name;
        for (size_t i = 0; i < c.queue.size(); ++i) {
            const ZActor::SProgramEntry& e = actor->m_ProgramQue[i];
            EXPECT_EQ(e.m_StartIndex, c.queue[i].start) << c.name << " " << i;
            EXPECT_EQ(e.m_EndIndex, c.queue[i].end) << c.name << " " << i;
            EXPECT_EQ(e.m_Program, c.queue[i].program) << c.name << " " << i;
            EXPECT_EQ(e.m_PathAction, c.queue[i].action) << c.name << " " << i;
        }
        EXPECT_EQ(actor->m_ProgramQue[c.queue.size()].m_Program, -1) << c.name << ": terminator";
        EXPECT_TRUE(actor->HasPath()) << c.name;
        EXPECT_FALSE(actor->m_Mask1 & ZActor::kMaskCancelWhenPossible) << c.name;
    }
}

// 39 runs and idle fill the queue; a 40th run leaves no room for idle, and a 41st run, or an end
// action after 39 runs, do not fit either: the path is dropped, bit 25 set, the queue is idle.
TEST_F(ActorPath, APathOfMoreRunsThanTheQueueHoldsIsDropped)
{
    const struct {
        int runs;
        int endAction;
        bool kept;
    } cases[] = {{39, -1, true}, {40, -1, false}, {41, -1, false}, {39, 7, false}, {38, 7, true}};
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    for (const auto& c : cases) {
        std::vector<int> actions;
        for (int r = 0; r < c.runs; ++r)
            actions.push_back(r % 2 ? 3 : 0);
        m_pNav->Script(actions);
        GivePath(actor);
        actor->m_Mask1 &= ~ZActor::kMaskCancelWhenPossible;
        actor->m_iEndAction = int8_t(c.endAction);
        actor->PreparePath();
        const std::string name = std::to_string(c.runs) + " runs, end action " + std::to_string(c.endAction);
        EXPECT_EQ(actor->HasPath(), c.kept) << name;
        EXPECT_EQ((actor->m_Mask1 & ZActor::kMaskCancelWhenPossible) != 0, !c.kept) << name;
        const int tail = c.endAction != -1 ? 2 : 1;
        ASSERT_EQ(actor->m_iProgramQueSize, c.kept ? c.runs + tail : tail) << name;
        EXPECT_EQ(actor->m_ProgramQue[actor->m_iProgramQueSize - 1].m_Program, ZStates::kIdle) << name;
    }

    // Through a request, the dropped path is an error, sent once.
    std::vector<int> actions;
    for (int r = 0; r < 41; ++r)
        actions.push_back(r % 2 ? 3 : 0);
    m_pNav->Script(actions);
    actor->m_iEndAction = -1;
    EXPECT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    EXPECT_FALSE(actor->HasPath());
    EXPECT_EQ(Count(actor, ZActor::m_msgPathError), 1);
    EXPECT_EQ(Last(actor, ZActor::m_msgPathError), 0);
    EXPECT_EQ(Done(actor), 1);
}

TEST_F(ActorPath, ARequestHandsTheFirstRunToFollowPath)
{
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    m_pNav->Script({0, 0, 0});
    actor->m_Mask1 |= ZActor::kMaskLocked | ZActor::kMaskNotifySent | ZActor::kMaskDoneSent;
    EXPECT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    ASSERT_TRUE(actor->HasPath());
    EXPECT_EQ(actor->m_iQuePos, 0);
    EXPECT_EQ(actor->m_Action0, ZStates::kFollowPath);
    EXPECT_FALSE(actor->m_Mask1 & (ZActor::kMaskLocked | ZActor::kMaskNotifySent | ZActor::kMaskDoneSent));
    EXPECT_TRUE(actor->m_Mask1 & ZActor::kMaskProbe);
    EXPECT_FLOAT_EQ(actor->m_vEndPos[0], 1100.0f);
    // The tracker stands on vertex 0, so the boid aims at vertex 1, then 2, the run's last.
    ZHumanBoid* boid = actor->m_pBoid;
    EXPECT_EQ(boid->m_eState, ZBoid::BOID_ACTIVE);
    EXPECT_EQ(actor->m_iNextPathTarget, 1);
    EXPECT_FLOAT_EQ(boid->m_CurrentTarget.m_vPos[0], 110.0f);
    EXPECT_FLOAT_EQ(boid->m_CurrentTarget.m_fRemaining, 10.0f);
    EXPECT_FALSE(boid->m_CurrentTarget.m_bFinal);
    EXPECT_FLOAT_EQ(boid->m_NextTarget.m_vPos[0], 120.0f);
    EXPECT_TRUE(boid->m_NextTarget.m_bFinal);
    EXPECT_FLOAT_EQ(boid->m_PathRemaining, 0.0f);
    EXPECT_EQ(Done(actor), 0);

    // Reaching vertex 1 moves the boid on to the final vertex within the same step.
    boid->m_kPosition[0] = 110.0f;
    boid->m_kPosition[2] = 100.0f;
    StepAt(actor, 105.0f);
    EXPECT_EQ(actor->m_iNextPathTarget, 2);
    EXPECT_FLOAT_EQ(boid->m_CurrentTarget.m_vPos[0], 120.0f);
    EXPECT_TRUE(boid->m_CurrentTarget.m_bFinal);
}

// SetPathNotify on a path 1000 long: a positive distance counts from the start, a negative one
// back from the end, and one beyond the length fires with the request. "PATHREQUEST" 1 comes
// once below 150 left, "PATHFINISHED" 0 once at 0.5 left, a second RemovePath sends nothing.
// Every position step, also on a skipped off-screen frame without a path: the body onto its
// tracker (its height kept), the look faded by the frame time and the lean held at zero.
TEST_F(ActorPath, ThePositionStepPlacesTheBodyFadesTheLookAndKeepsTheLeanZero)
{
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    m_pSys->m_fDeltaFrameTime = 0.04f;
    Animation::Model& model = actor->m_AnimModel;
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped ? "skipped frame" : "full frame");
        ZActor::g_PerformFullUpdate = skipped;
        float was[3];
        actor->GetActorWorldPosition(was);
        ZHumanBoid* boid = actor->m_pBoid;
        boid->m_kPosition[0] = boid->m_Tracker[0] = was[0] + 30.0f;
        boid->m_kPosition[2] = boid->m_Tracker[2] = was[2] - 20.0f;
        boid->m_Tracker[1] = was[1] + 50.0f;
        model.m_fLookWeight = 0.5f;
        model.m_vTurn[0] = 0.4f;
        model.m_vTurn[2] = -0.3f;
        actor->m_fCurrentBank = 0.2f;
        actor->UpdatePosition();
        float at[3];
        actor->GetActorWorldPosition(at);
        EXPECT_FLOAT_EQ(at[0], was[0] + 30.0f);
        EXPECT_FLOAT_EQ(at[2], was[2] - 20.0f);
        if (skipped)
            EXPECT_FLOAT_EQ(at[1], was[1]);
        EXPECT_FLOAT_EQ(model.m_fLookWeight, 0.46f);
        EXPECT_EQ(model.m_vTurn[0], 0.0f);
        EXPECT_EQ(model.m_vTurn[2], 0.0f);
        EXPECT_EQ(actor->m_fCurrentBank, 0.0f);
    }
    ZActor::g_PerformFullUpdate = false;
}

TEST_F(ActorPath, NoticesAndArrivalComeOncePerPath)
{
    const struct {
        float notify;
        float silentAt;   // tracker x where nothing is due yet
        float firesAt;    // tracker x where the notice is due
    } cases[] = {{300.0f, 399.0f, 401.0f}, {-300.0f, 799.0f, 801.0f}, {-1200.0f, -1.0f, -1.0f}};
    for (const auto& c : cases) {
        kvntest::STestActor* actor = Walker(100.0f, 100.0f, ("walker" + std::to_string(int(c.notify))).c_str());
        ASSERT_NE(actor, nullptr);
        m_pNav->m_Vertices = {{100.0f, 100.0f}, {1100.0f, 100.0f}};
        m_pNav->m_Actions = {0, 0};
        actor->SetPathNotify(c.notify);
        ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
        ASSERT_FLOAT_EQ(actor->m_Path.Length(), 1000.0f);
        EXPECT_EQ(actor->m_fPathNotifyNext, 0.0f);
        if (c.silentAt < 0) {
            EXPECT_EQ(Count(actor, ZActor::m_msgPathNotify), 1) << c.notify << ": at once";
        } else {
            StepAt(actor, c.silentAt);
            EXPECT_EQ(Count(actor, ZActor::m_msgPathNotify), 0) << c.notify;
            StepAt(actor, c.firesAt);
            EXPECT_EQ(Count(actor, ZActor::m_msgPathNotify), 1) << c.notify;
            EXPECT_EQ(Last(actor, ZActor::m_msgPathNotify), 0) << c.notify;
        }
        StepAt(actor, 949.0f);
        EXPECT_EQ(Count(actor, ZActor::m_msgPathRequest), 0) << c.notify;
        for (float x : {951.0f, 1000.0f, 1099.0f}) {
            StepAt(actor, x);
            EXPECT_EQ(Count(actor, ZActor::m_msgPathRequest), 1) << c.notify << " at " << x;
        }
        EXPECT_EQ(Last(actor, ZActor::m_msgPathRequest), 1);
        EXPECT_EQ(Done(actor), 0);
        StepAt(actor, 1099.6f);
        EXPECT_FALSE(actor->HasPath()) << c.notify;
        EXPECT_EQ(Count(actor, ZActor::m_msgPathFinished), 1) << c.notify;
        EXPECT_EQ(Last(actor, ZActor::m_msgPathFinished), 0) << c.notify;
        EXPECT_EQ(actor->m_pBoid->m_fSpeed, 0.0f);
        actor->RemovePath(ZActor::PATH_DONE_FINISHED, 0, false);
        actor->SendPathDone(true);
        StepAt(actor, 1100.0f);
        EXPECT_EQ(Count(actor, ZActor::m_msgPathFinished), 1) << c.notify;
        EXPECT_EQ(Count(actor, ZActor::m_msgPathNotify), 1) << c.notify;
        EXPECT_EQ(Done(actor), 1) << c.notify;
        EXPECT_EQ(actor->m_Action0, ZStates::kIdle) << c.notify;
        EXPECT_EQ(actor->m_iProgramQueSize, 1) << c.notify;
    }
}

// Every way a path ends before arrival gives one "PATHCANCELED" with its reason.
TEST_F(ActorPath, CancellationsCarryTheirReason)
{
    const struct {
        const char* name;
        std::function<void(ZActor*)> end;
        int reason;
    } cases[] = {
        {"death", [](ZActor* a) { a->Die(); }, ZActor::PATH_CANCEL_STOPPED},
        {"knockout", [](ZActor* a) { a->Knockout(); }, ZActor::PATH_CANCEL_STOPPED},
        {"moved", [](ZActor* a) {
             const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {300, 0, 100};
             a->MoveToMatPos(m, at);
         }, ZActor::PATH_CANCEL_REPOSITIONED},
        {"cancel when possible", [](ZActor* a) {
             a->CancelPathWhenPossible();
             a->UpdatePosition();
         }, ZActor::PATH_CANCEL_SWITCHED},
        {"wounded", [](ZActor* a) {
             a->m_Mask1 |= ZActor::kMaskWounded;
             a->UpdatePosition();
         }, ZActor::PATH_CANCEL_SWITCHED},
    };
    m_pNav->Script({0, 0, 0});
    for (const auto& c : cases) {
        kvntest::STestActor* actor = Walker(100.0f, 100.0f, c.name);
        ASSERT_NE(actor, nullptr);
        ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2) << c.name;
        ASSERT_TRUE(actor->HasPath()) << c.name;
        c.end(actor);
        EXPECT_FALSE(actor->HasPath()) << c.name;
        EXPECT_EQ(Count(actor, ZActor::m_msgPathCanceled), 1) << c.name;
        EXPECT_EQ(Last(actor, ZActor::m_msgPathCanceled), c.reason) << c.name;
        EXPECT_EQ(Done(actor), 1) << c.name;
        EXPECT_EQ(actor->m_lPathDoneFlag, 0) << c.name;
        actor->UpdatePosition();
        EXPECT_EQ(Done(actor), 1) << c.name;
    }
}

TEST_F(ActorPath, FailedRequestsAreErrorsOnce)
{
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    m_pNav->m_bFail = true;
    EXPECT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    EXPECT_FALSE(actor->HasPath());
    EXPECT_EQ(Count(actor, ZActor::m_msgPathError), 1);
    EXPECT_EQ(Last(actor, ZActor::m_msgPathError), ZActor::PATH_ERROR_NOPATH);
    // A later error of the same request stays silent; the next request may report again.
    actor->OnPathError(0);
    EXPECT_EQ(Count(actor, ZActor::m_msgPathError), 1);
    const float off[3] = {-5000.0f, 0.0f, -5000.0f};
    m_pNav->m_bFail = false;
    EXPECT_EQ(actor->MoveToPosition(off, nullptr), 2);
    EXPECT_EQ(Count(actor, ZActor::m_msgPathError), 1 + (actor->HasPath() ? 0 : 1));

    // An uninterruptible program in control refuses the request without a search.
    SProgramDouble busy;
    busy.m_bInterruptable = false;
    ZStates::m_States[6] = &busy;
    actor->m_Action0 = 6;
    const int searches = m_pNav->m_iSearches;
    const int errors = Count(actor, ZActor::m_msgPathError);
    EXPECT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    EXPECT_EQ(m_pNav->m_iSearches, searches);
    EXPECT_EQ(Count(actor, ZActor::m_msgPathError), errors + 1);
}

// A stop distance is cut off the path of the next request only, and drops the end direction.
TEST_F(ActorPath, AStopDistanceServesOneRequest)
{
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    const float dir[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    const float full = actor->m_Path.Length();
    ASSERT_GT(full, 900.0f);
    actor->SetStopDistance(-300.0f);
    ASSERT_EQ(actor->MoveToPosition(Goal(), dir), 2);
    EXPECT_NEAR(actor->m_Path.Length(), full - 300.0f, 0.5f);
    EXPECT_EQ(actor->m_fEndDist, 0.0f);
    EXPECT_FALSE(actor->m_Mask1 & ZActor::kMaskEndDir);
    ASSERT_EQ(actor->MoveToPosition(Goal(), dir), 2);
    EXPECT_NEAR(actor->m_Path.Length(), full, 0.5f);
    EXPECT_TRUE(actor->m_Mask1 & ZActor::kMaskEndDir);
    EXPECT_EQ(Done(actor), 0);
}

// StopMovementAtDistance: the boid pauses that much further on; once it stands the path is
// canceled (reason 4). A boid already pausing keeps its distance.
TEST_F(ActorPath, StopMovementAtDistanceCancelsOnceStopped)
{
    // On screen: off screen the cheap step gives the boid its preferred speed every step, so a
    // walker there never reads as stopped. Without a move set the on-screen step leaves the
    // boid's speeds to the test.
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    actor->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
    m_pNav->Script({0, 0, 0});
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    ZHumanBoid* boid = actor->m_pBoid;
    actor->StopMovementAtDistance(30.0f);
    EXPECT_EQ(boid->m_fPauseMovementAtDistance, 30.0f);
    actor->StopMovementAtDistance(50.0f);
    EXPECT_EQ(boid->m_fPauseMovementAtDistance, 30.0f);
    boid->m_ActualSpeed = 20.0f;
    boid->m_fSpeed = 20.0f;
    StepAt(actor, 100.0f);
    EXPECT_TRUE(actor->HasPath());
    boid->m_ActualSpeed = 0.0f;
    boid->m_fSpeed = 0.0f;
    StepAt(actor, 100.0f);
    EXPECT_FALSE(actor->HasPath());
    EXPECT_EQ(Last(actor, ZActor::m_msgPathCanceled), ZActor::PATH_CANCEL_SWITCHED);
    EXPECT_FALSE(actor->m_Mask2 & ZActor::kMask2StopAtDistance);
    EXPECT_EQ(Done(actor), 1);
}

// With the counter injected past the budget the first request spends it: a second request in the
// same frame answers 0 and leaves the path; the next frame, or an engine restart, opens it again.
TEST_F(ActorPath, TheCycleBudgetRefusesRequestsOfASpentFrame)
{
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    m_pNav->Script({0, 0, 0});
    m_pSys->m_lCyclesPerRead = 300000;
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    const PF4::ZDataRef* buffer = actor->m_Path.m_pBuffer;
    const float end[3] = {400.0f, 0.0f, 100.0f};
    const size_t messages = actor->m_Messages.size();
    const int searches = m_pNav->m_iSearches;
    EXPECT_EQ(actor->MoveToPosition(end, nullptr), 0);
    EXPECT_EQ(actor->m_Path.m_pBuffer, buffer);
    EXPECT_EQ(actor->m_Path.Size(), 3);
    EXPECT_EQ(actor->m_iQuePos, 0);
    EXPECT_FLOAT_EQ(actor->m_vEndPos[0], 1100.0f);
    EXPECT_EQ(m_pNav->m_iSearches, searches);
    EXPECT_EQ(actor->m_Messages.size(), messages);
    ++m_pSys->m_lFrameCount;
    EXPECT_EQ(actor->MoveToPosition(end, nullptr), 2);
    EXPECT_EQ(actor->MoveToPosition(end, nullptr), 0);
    ZActor::StaticReset();
    EXPECT_EQ(actor->MoveToPosition(end, nullptr), 2);

    // The deterministic counter (+100 a read) makes every request cost 100: 2001 fit in a frame.
    m_pSys->m_lCyclesPerRead = 100;
    ++m_pSys->m_lFrameCount;
    int accepted = 0;
    while (accepted < 3000 && actor->MoveToPosition(end, nullptr) == 2)
        ++accepted;
    EXPECT_EQ(accepted, 2001);
}

// The queue hands over at most twice per call; a program done with its run gives way to the next
// entry's program, which takes over with the queue still at the entry before it.
TEST_F(ActorPath, HandOversAlongTheQueueAreAtMostTwoACall)
{
    SProgramDouble follow, special, idle;
    follow.m_bDone = special.m_bDone = true;
    ZStates::m_States[ZStates::kFollowPath] = &follow;
    ZStates::m_States[ZStates::kSpecialLink] = &special;
    ZStates::m_States[ZStates::kIdle] = &idle;
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    m_pNav->Script({0, 0, 0, 0, 0, 3, 3, 0, 0, 0});
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    ASSERT_EQ(actor->m_iProgramQueSize, 4);
    EXPECT_EQ(actor->m_iQuePos, 0);
    follow.m_Calls.clear();
    actor->m_Action1 = actor->m_ProgramQue[1].m_Program;
    actor->CheckForPathProgramSwitch();
    EXPECT_EQ(actor->m_iQuePos, 2);
    EXPECT_EQ(actor->m_Action0, ZStates::kFollowPath);
    EXPECT_EQ(actor->m_Action1, ZStates::kIdle);
    EXPECT_EQ(special.m_Calls, (std::vector<std::string>{"take@0", "done?"}));
    EXPECT_EQ(follow.m_Calls, (std::vector<std::string>{"done?", "take@1"}));
    actor->CheckForPathProgramSwitch();
    EXPECT_EQ(actor->m_iQuePos, 3);
    EXPECT_EQ(idle.m_Calls, (std::vector<std::string>{"take@2"}));
    // At the last entry nothing more is handed over.
    actor->CheckForPathProgramSwitch();
    EXPECT_EQ(actor->m_iQuePos, 3);

    // A program that is not done may still be taken over by a willing next program.
    follow.m_bDone = false;
    special.m_bWants = true;
    special.m_Calls.clear();
    follow.m_Calls.clear();
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    follow.m_Calls.clear();
    actor->CheckForPathProgramSwitch();
    EXPECT_EQ(actor->m_iQuePos, 2);
    EXPECT_EQ(special.m_Calls, (std::vector<std::string>{"may-take@0", "take@0", "done?"}));
    EXPECT_EQ(follow.m_Calls, (std::vector<std::string>{"done?", "release", "take@1"}));
    EXPECT_EQ(Done(actor), 0);
}

// An animation's end reaches the program in control only.
TEST_F(ActorPath, AnAnimationEndReachesTheProgramInControl)
{
    SProgramDouble follow, idle;
    ZStates::m_States[ZStates::kFollowPath] = &follow;
    ZStates::m_States[ZStates::kIdle] = &idle;
    kvntest::STestActor* actor = Walker();
    ASSERT_NE(actor, nullptr);
    actor->m_Action0 = ZStates::kIdle;
    follow.m_Calls.clear();
    idle.m_Calls.clear();
    actor->AnimEnd(nullptr, 0);
    EXPECT_EQ(idle.m_Calls, (std::vector<std::string>{"anim-end"}));
    EXPECT_TRUE(follow.m_Calls.empty());
    actor->m_Action0 = -1;
    actor->AnimEnd(nullptr, 0);
    EXPECT_EQ(idle.m_Calls.size(), 1u) << "no program in control hears nothing";
}

// A saved actor on a path comes back at the same queue entry and next vertex, its boid aimed there.
TEST_F(ActorPath, ASavedPathResumesWhereItWas)
{
    kvntest::STestActor* actor = Walker(100.0f, 100.0f, "guard");
    ASSERT_NE(actor, nullptr);
    m_pNav->Script({0, 0, 0, 0, 0, 3, 3, 0, 0, 0});
    ASSERT_EQ(actor->MoveToPosition(Goal(), nullptr), 2);
    actor->m_iNextPathTarget = 3;
    Locomotion::ZFollowPath::SetBoidTargets(actor, 0);
    const auto save = [&]() {
        EngineGeomControl.UpdateMovedGeoms();
        return kvntest::SaveToString(
            [&](ISerializerStream& s) {
                s.Exchange("GeomBuffer", *m_pBuffer);
                s.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            },
            ISerializerStream::TYPE_STRINGTABLE);
    };
    const std::string saved = save();
    m_pRoot->FindGeom("guard_group")->Delete();
    m_pDb->m_bRestoringGame = true;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) {
        s.Exchange("GeomBuffer", *m_pBuffer);
        s.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
    }));
    m_pDb->m_bRestoringGame = false;
    ZGEOM* geom = m_pRoot->FindGeom("guard_group\\guard");
    ASSERT_TRUE(geom && geom->IsA<ZActor>());
    auto* r = static_cast<ZActor*>(geom);
    ASSERT_EQ(r->m_Path.Size(), 10);
    EXPECT_EQ(r->m_iProgramQueSize, 4);
    EXPECT_EQ(r->m_iQuePos, 0);
    EXPECT_EQ(r->m_iNextPathTarget, 3);
    EXPECT_EQ(r->m_Action0, ZStates::kFollowPath);
    EXPECT_EQ(r->m_Action1, ZStates::kSpecialLink);
    EXPECT_FLOAT_EQ(r->m_pBoid->m_CurrentTarget.m_vPos[0], 130.0f);
    EXPECT_FLOAT_EQ(r->m_pBoid->m_NextTarget.m_vPos[0], 140.0f);
    EXPECT_TRUE(r->m_pBoid->m_NextTarget.m_bFinal);
    EXPECT_EQ(r->m_pBoid->m_eState, ZBoid::BOID_ACTIVE);
}

}  // namespace actorpathtest
