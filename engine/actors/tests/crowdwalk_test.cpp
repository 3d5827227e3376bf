// Twenty actors of the kit's CrowdScene walk on the kit move set KitWalker to seeded goals for
// 2,000 frames of a fixed step: requests first, then the boids' step, then every actor's frame
// update, with the real locomotion on screen. Every frame: every request answered 2 gets one
// done message, nobody leaves the navigation grid, nobody walks faster than its desired speed
// times its multiplier, goals reserved at rest keep 70 apart, boids idle within the push range
// of each other are pushed and only the push takes a body off its tracker (by its limit at
// most). The event log (requests with their answers and reserved goals, and the path messages)
// must equal the committed trace tests/fixtures/scenekit/crowdwalk.trace. A save image taken
// after frame 1000 restores every path at the same queue entry and next vertex, and the walk
// resumed from it must equal the trace's second part (the locomotion's working state is not
// part of a save, so the walkers restart their steps there and their events shift).
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1 in the environment; it then writes the file in the source tree instead
// of comparing, and the change of the trace is reviewed like code.
#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/locomotionstate.h"
#include "engine/actors/moveset.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/kitmovesetsupport.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace crowdwalktest {

constexpr int kActors = 20;
constexpr uint32_t kFrames = 2000;
constexpr uint32_t kSaveFrame = 1000;
constexpr int32_t kStepTicks = 34;   // 1/1024 s: about 30 frames a second
// Each read of the test's cycle counter adds this much: a request spends 150,000 of the shared
// budget of 200,000, so two requests fit in a frame and the rest wait for the next.
constexpr uint64_t kCyclesPerRead = 150000;

const char* TracePath()
{
    static const std::string path = kvntest::FixturePath("scenekit/crowdwalk.trace");
    return path.c_str();
}

// What the test drives besides the engine: its goal generator, clock and per-actor plans. Copied
// whole at the save, so the walk resumed from the image is driven exactly as the first one.
struct SDriver {
    uint32_t seed = 0x20070057u;
    uint32_t frame = 0;
    int32_t ticks = 1024;
    uint64_t cycles = 0;
    uint32_t randSeed = 0;
    int nextRequest[kActors] = {};   // the frame an actor at rest asks for its next goal
    bool walking[kActors] = {};      // a request is answered 2 and its done message is due
    bool moved[kActors] = {};        // its reservation is a goal it asked for
    int asked = 0, requests = 0, done = 0;

    uint32_t Draw(uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    }
};

// A boid as the frame's boid step left it.
struct SBoidStep {
    bool idle;
    bool pushed;
    float x, z;
};

// Where an actor stands in its path at the save.
struct SQueuePlace {
    bool path;
    int16_t entry;
    int16_t next;
    int16_t size;
};

class CrowdWalk : public kvntest::CrowdKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CrowdKitSceneTest::SetUp());
        m_Paths = ActorPaths();
        ASSERT_EQ(m_Paths.size(), size_t(kActors));
        ASSERT_TRUE(m_Kit.Load(m_Dir.path()));
        ZMoveSets::StaticReset();
        ZMoveSets::m_pSets = m_Sets;
        ZMoveSets::m_iSize = 1;
        ASSERT_NO_FATAL_FAILURE(Prepare(true));
        m_Kit.Build(m_Actors[0]->m_AnimTemplateNames, m_Sets[0]);
        for (int i = 0; i < kActors; ++i) {
            ZActor* a = m_Actors[i];
            a->SetMoveSet(0, 1, false);
            // Walkers of two speeds.
            a->SetMoveSpeedMultiplier(i % 3 == 2 ? 1.25f : 1.0f);
            a->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
            auto* routine = static_cast<kvntest::STestRoutine*>(a->AddEvent("ZGEOM_GeomTestRoutine"));
            ASSERT_NE(routine, nullptr);
            routine->m_iValue = i;
        }
        // The first requests spread over two seconds: until then the actors stand idle where
        // the scene put them, the coinciding ones to be pushed apart.
        for (int i = 0; i < kActors; ++i)
            m_D.nextRequest[i] = int(1 + m_D.Draw(60));
        m_System.m_lCyclesPerRead = kCyclesPerRead;
        kvntest::STestGeom::Log().clear();
    }
    void TearDown() override
    {
        CrowdKitSceneTest::TearDown();
        ZMoveSets::StaticReset();
        Locomotion::ZStates::StaticReset();
    }

    // Finds the actors (again after a restore) and gives each the kit's animation names.
    void Prepare(bool install)
    {
        m_Actors.clear();
        for (const std::string& path : m_Paths) {
            ZActor* a = Find<ZActor>(path.c_str());
            ASSERT_NE(a, nullptr) << path;
            ASSERT_NE(a->m_pBoid, nullptr) << path;
            m_Actors.push_back(a);
        }
        if (!install)
            return;
        const auto names = m_Kit.Names();
        for (int i = 0; i < kActors; ++i)
            m_Names[i].Install(m_Actors[i], names);
    }

    static std::string Xz(const float* p)
    {
        char text[48];
        std::snprintf(text, sizeof text, "(%d,%d)", int(std::lround(p[0])), int(std::lround(p[2])));
        return text;
    }
    const char* MessageName(int id) const
    {
        const struct {
            const ZMessageResolver& message;
            const char* name;
        } known[] = {{ZActor::m_msgPathRequest, "PATHREQUEST"},
                     {ZActor::m_msgPathFinished, "PATHFINISHED"},
                     {ZActor::m_msgPathCanceled, "PATHCANCELED"},
                     {ZActor::m_msgPathCanceledLockedDoor, "PATHCANCELEDLOCKEDDOOR"},
                     {ZActor::m_msgPathError, "PATHERROR"},
                     {ZActor::m_msgPathNotify, "PATHNOTIFY"}};
        for (const auto& k : known)
            if (k.message.Id() == id)
                return k.name;
        return nullptr;
    }
    // The path messages the routines noted since `from`, as trace lines of this frame; a done
    // message ends the actor's walk (one per request).
    void Collect(size_t from)
    {
        const std::vector<std::string>& log = kvntest::STestGeom::Log();
        for (size_t k = from; k < log.size(); ++k) {
            int actor = -1, id = -1;
            if (std::sscanf(log[k].c_str(), "routine%d:Command(%d)", &actor, &id) != 2 || actor < 0 ||
                actor >= kActors)
                continue;
            const char* name = MessageName(id);
            if (!name)
                continue;
            float at[3];
            m_Actors[actor]->GetActorWorldPosition(at);
            Note(actor, std::string(name) + " " + Xz(at));
            const bool done = id != ZActor::m_msgPathRequest.Id() && id != ZActor::m_msgPathNotify.Id();
            if (done) {
                EXPECT_TRUE(m_D.walking[actor]) << "frame " << m_D.frame << " actor " << actor << " " << name
                                                << ": a done message without a request";
                m_D.walking[actor] = false;
                m_D.nextRequest[actor] = int(m_D.frame + 5 + m_D.Draw(40));
                ++m_D.done;
            }
        }
    }
    void Note(int actor, const std::string& what)
    {
        char head[32];
        std::snprintf(head, sizeof head, "%04u A%02d ", m_D.frame, actor);
        m_Trace.push_back(head + what);
    }

    // The actors at rest whose time has come ask for a seeded goal on the grid (an answer of 0,
    // the frame's budget spent, asks again next frame).
    void Requests()
    {
        for (int i = 0; i < kActors; ++i) {
            if (m_D.walking[i] || int(m_D.frame) < m_D.nextRequest[i])
                continue;
            ZActor* a = m_Actors[i];
            const float goal[3] = {float(30 + m_D.Draw(741)), 0.0f, float(30 + m_D.Draw(541))};
            const size_t from = kvntest::STestGeom::Log().size();
            const int answer = a->MoveToPosition(goal, nullptr);
            ++m_D.asked;
            Note(i, "ask " + Xz(goal) + " -> " + std::to_string(answer) +
                        (answer == 2 && a->HasPath() ? " reserved " + Xz(a->m_ReservationNode.m_Location.m_vPos) : ""));
            if (answer == 2) {
                m_D.walking[i] = true;
                m_D.moved[i] = m_D.moved[i] || a->HasPath();
                ++m_D.requests;
            }
            Collect(from);
        }
    }

    void Frame()
    {
        ++m_D.frame;
        m_D.ticks += kStepTicks;
        m_System.SetTime(m_D.ticks);
        m_System.m_fDeltaFrameTime = float(kStepTicks) / 1024.0f;
        m_System.m_lFrameCount = m_D.frame;
        Requests();
        m_GameData.PreFrameUpdate();
        for (int i = 0; i < kActors; ++i) {
            const ZHumanBoid* b = m_Actors[i]->m_pBoid;
            m_Steps[i] = {b->m_eState == ZBoid::BOID_IDLE, b->m_vPush[0] != 0 || b->m_vPush[1] != 0, b->m_Tracker[0],
                          b->m_Tracker[2]};
        }
        for (int i = 0; i < kActors; ++i) {
            const size_t from = kvntest::STestGeom::Log().size();
            m_Actors[i]->ClassFrameUpdate();
            Collect(from);
        }
        kvntest::STestGeom::Log().clear();
        Check();
    }

    // The walk's rules, every frame.
    void Check()
    {
        PF4::ZInterface* navigation = m_Actors[0]->GetPathFinder4();
        ASSERT_NE(navigation, nullptr);
        for (int i = 0; i < kActors; ++i) {
            ZActor* a = m_Actors[i];
            float at[3];
            a->GetActorWorldPosition(at);
            ASSERT_TRUE(navigation->PositionInside(at)) << "frame " << m_D.frame << " actor " << i << " at " << Xz(at)
                << " tracker " << Xz(a->m_pBoid->m_Tracker) << " push " << a->m_pBoid->m_vPush[0] << ","
                << a->m_pBoid->m_vPush[1] << " state " << a->LocoState() << " transition " << int(a->m_CurrentTransition)
                << " x " << at[0];
            // Only the push-apart takes the body off its boid's tracker, by at most its limit.
            const float* t = a->m_pBoid->m_Tracker;
            ASSERT_LE(std::hypot(at[0] - t[0], at[2] - t[2]), 25.01f) << "frame " << m_D.frame << " actor " << i;
            // A little over for the rounding of the animations' ground tracks.
            const float limit = a->m_fPreferredSpeed * a->m_fMoveSpeedMultiplier * 1.05f;
            m_fFastest = std::fmax(m_fFastest, a->m_pBoid->m_ActualSpeed / (a->m_fPreferredSpeed * a->m_fMoveSpeedMultiplier));
            ASSERT_LE(a->m_pBoid->m_ActualSpeed, limit) << "frame " << m_D.frame << " actor " << i;
        }
        for (int i = 0; i < kActors; ++i) {
            for (int j = i + 1; j < kActors; ++j) {
                const ZActor *a = m_Actors[i], *b = m_Actors[j];
                // Reservations of goals asked for, with both actors at rest.
                if (!m_D.walking[i] && !m_D.walking[j] && (m_D.moved[i] || m_D.moved[j])) {
                    const float* p = a->m_ReservationNode.m_Location.m_vPos;
                    const float* q = b->m_ReservationNode.m_Location.m_vPos;
                    ASSERT_GE(std::hypot(p[0] - q[0], p[2] - q[2]), 70.0f)
                        << "frame " << m_D.frame << " actors " << i << " " << j;
                }
                // Two boids idle at this frame's boid step, closer than the push range, were
                // pushed apart there.
                const SBoidStep &p = m_Steps[i], &q = m_Steps[j];
                if (p.idle && q.idle && std::hypot(p.x - q.x, p.z - q.z) < ZHumanBoid::kPushRange) {
                    ++m_iPushPairs;
                    ASSERT_TRUE(p.pushed || q.pushed) << "frame " << m_D.frame << " actors " << i << " " << j;
                }
            }
        }
    }

    void Run(uint32_t until)
    {
        while (m_D.frame < until && !HasFatalFailure())
            Frame();
    }
    // The driver's view of the host: clock, counter and generator, to carry across the restore.
    void Keep()
    {
        m_D.cycles = m_System.m_lCycles;
        m_D.randSeed = m_System.m_lRandSeed;
    }
    void Resume()
    {
        m_System.m_lCycles = m_D.cycles;
        m_System.m_lRandSeed = m_D.randSeed;
    }
    std::vector<SQueuePlace> Queues() const
    {
        std::vector<SQueuePlace> places;
        for (const ZActor* a : m_Actors)
            places.push_back({a->HasPath(), a->m_iQuePos, a->m_iNextPathTarget, a->m_iProgramQueSize});
        return places;
    }

    // The committed trace: the walk's lines, and those of the walk resumed from the save.
    static void ReadTrace(std::vector<std::string>& walk, std::vector<std::string>& resumed)
    {
        std::ifstream in(TracePath());
        const std::string mark = "resumed ";
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            if (line.compare(0, mark.size(), mark) == 0)
                resumed.push_back(line.substr(mark.size()));
            else
                walk.push_back(line);
        }
    }
    static void WriteTrace(const std::vector<std::string>& walk, const std::vector<std::string>& resumed)
    {
        std::ofstream out(TracePath());
        out << "# Event log of the twenty-actor walk (engine/actors/tests/crowdwalk_test.cpp): frame,\n"
               "# actor, and a request with its goal, answer and reserved goal, or a path message with\n"
               "# where the actor stood. Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : walk)
            out << line << '\n';
        out << "# The walk resumed from the save image taken after frame " << kSaveFrame
            << " (locomotion restarts on load).\n";
        for (const std::string& line : resumed)
            out << "resumed " << line << '\n';
    }
    static void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& golden,
                            const char* what)
    {
        EXPECT_EQ(got.size(), golden.size()) << what;
        for (size_t k = 0; k < got.size() && k < golden.size(); ++k)
            ASSERT_EQ(got[k], golden[k]) << what << " line " << k;
    }
    // Every request answered 2 has had its one done message, but those still walking.
    void ExpectDoneMessages() const
    {
        int still = 0;
        for (bool w : m_D.walking)
            still += w;
        EXPECT_EQ(m_D.done + still, m_D.requests);
    }

    std::vector<std::string> m_Paths;
    std::vector<ZActor*> m_Actors;
    kvntest::TempDir m_Dir;
    kvntest::SKitMoveSet m_Kit;
    kvntest::SAnimNames m_Names[kActors];
    Locomotion::ZSet m_Sets[1];
    SDriver m_D;
    std::vector<std::string> m_Trace;
    SBoidStep m_Steps[kActors] = {};
    int m_iPushPairs = 0;
    float m_fFastest = 0.0f;
};

TEST_F(CrowdWalk, TwentyActorsWalkToSeededGoalsAsTheTraceSays)
{
    Run(kSaveFrame);
    ASSERT_FALSE(HasFatalFailure());
    Keep();
    const SDriver atSave = m_D;
    const std::vector<SQueuePlace> queues = Queues();
    const kvntest::SImage image = Save();
    ASSERT_FALSE(image.data.empty());
    int walking = 0;
    for (const SQueuePlace& q : queues)
        walking += q.path;
    EXPECT_GE(walking, 5) << "the save should catch actors mid-walk";

    Run(kFrames);
    ASSERT_FALSE(HasFatalFailure());
    ExpectDoneMessages();
    // A busy walk: many requests, some turned away by the budget, idle neighbours pushed apart,
    // walkers at full speed.
    EXPECT_GE(m_D.requests, 3 * kActors);
    EXPECT_GT(m_D.asked, m_D.requests);
    EXPECT_GT(m_iPushPairs, 0);
    EXPECT_GT(m_fFastest, 0.9f);
    const std::vector<std::string> walk = m_Trace;

    // The walk again from the save image: the same queue entries and next vertices along the
    // paths, then the same rules. The locomotion's working state is not saved, so the walkers
    // restart their steps and the events after the load have a trace of their own.
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, image));
    ASSERT_NO_FATAL_FAILURE(Prepare(false));
    const std::vector<SQueuePlace> restored = Queues();
    for (int i = 0; i < kActors; ++i) {
        EXPECT_EQ(restored[i].path, queues[i].path) << i;
        EXPECT_EQ(restored[i].size, queues[i].size) << i;
        if (queues[i].path) {
            EXPECT_EQ(restored[i].entry, queues[i].entry) << i;
            EXPECT_EQ(restored[i].next, queues[i].next) << i;
        }
    }
    m_D = atSave;
    Resume();
    m_Trace.clear();
    kvntest::STestGeom::Log().clear();
    Run(kFrames);
    ASSERT_FALSE(HasFatalFailure());
    ExpectDoneMessages();
    const std::vector<std::string> resumed = m_Trace;

    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        WriteTrace(walk, resumed);
        std::printf("wrote %s\n", TracePath());
        return;
    }
    std::vector<std::string> goldenWalk, goldenResumed;
    ReadTrace(goldenWalk, goldenResumed);
    ASSERT_FALSE(goldenWalk.empty()) << TracePath();
    ExpectLines(walk, goldenWalk, "walk");
    ExpectLines(resumed, goldenResumed, "resumed walk");
}

}  // namespace crowdwalktest
