// A crowd of the human class left to itself for a thousand frames: 200 people of the test module
// scheduled by the engine's own scheduler, most sent on one errand each (sitting, lying down, a
// zombie, knocked out, pushed, disarmed ...), their animation set lacking every third path (the
// engine answers -1 for those), the other natives running their real bodies on plain geoms. No
// one's run spends the whole run budget three runs in a row (a loop whose only wait ends at once
// would, every frame); two runs from the same start are alike; a save in the middle restores and
// saves again byte for byte.
#include "scripts/library/human/tests/humantestsupport.h"

#include "engine/scene/scheduler.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptheap.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/runbudgetclock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSoakPeople = 200;
constexpr int kSoakFrames = 1000;
constexpr int kSoakSaveFrame = 500;
constexpr int kSoakStartFrames = 10;
constexpr int32_t kSoakTicksPerFrame = 34;

// What sends people away from the home stand, one kind of errand per person by turns (0: none);
// each person gets its own at a frame of its own in the first half.
const unsigned short kSoakErrands[] = {0,
                                       kScriptMsg_sitdown,
                                       kScriptMsg_liedown,
                                       kScriptMsg_enterzombiestate,
                                       kScriptMsg_actorunconscious,
                                       kScriptMsg_actorpushed,
                                       kScriptMsg_actorpushedfalling,
                                       kScriptMsg_goneutral,
                                       kScriptMsg_reload,
                                       kScriptMsg_dizzybyinfection,
                                       kScriptMsg_enterhumanshieldstate,
                                       kScriptMsg_disarm};
constexpr int kSoakErrandKinds = int(sizeof kSoakErrands / sizeof kSoakErrands[0]);

// What a soak leaves: the budget spinners, the runs, the natives called and the saved scripts.
struct SSoakResult {
    std::vector<std::string> spinners;
    uint64_t runs = 0;
    uint64_t spent = 0;
    uint64_t natives = 0;
    uint64_t worst = 0;
    // The people not at the home stand at the end.
    int away = 0;
    std::string atSave;
    std::string resaved;
    std::string atEnd;
};

class HumanCrowdSoak : public kvntest::HumanBench {
protected:
    void SetUp() override
    {
        HumanBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->m_bTrace = false;
        // Every third path of the class's table and of the people's own is missing from the set.
        m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
            const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
            const uint32_t id = AnimId(text ? text : "");
            c->m_lWordResult = id % 3 == 0 ? uint32_t(-1) : id;
        });
        m_bOldMax = ZScheduledUpdate::m_lMaxCyclesToRun;
    }
    void TearDown() override
    {
        EndCrowd();
        ZScheduledUpdate::m_lMaxCyclesToRun = m_bOldMax;
        HumanBench::TearDown();
    }

    void EndCrowd()
    {
        // The scheduler's threads go first (each event is told it has none left), then the events.
        m_pScheduler.reset();
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        if (m_pClock) {
            m_pClock.reset();
            g_pSysInterface = m_pSys;
        }
    }

    // One soak from a fresh start: the class statics as a level's start leaves them, the crowd
    // made in one frame, then the frames; at kSoakSaveFrame the scripts are saved, loaded back
    // and saved again.
    void Soak(SSoakResult& out)
    {
        EndCrowd();
        m_pClock = std::make_unique<kvntest::RunBudgetClock>();
        m_pScheduler = std::make_unique<ZScheduledUpdate>();
        // A level's heap holds a few dozen people; the crowd needs a larger one.
        ASSERT_TRUE(ScriptHeapCreate(64u << 20));
        Hm().m_Statics = {};
        Bf().m_Statics = {};
        KvLib::g_TestGuard = {};
        ZScheduledUpdate::s_bSleeperChanged = false;
        for (bool& changed : ZScheduledUpdate::s_bPriorityChange)
            changed = false;
        Alllevels_Human_Initialize();
        m_fNow = 10.0f;
        int32_t ticks = 10 * 1024;
        m_pClock->SetTime(ticks);
        const uint64_t calls = g_ScriptCallCount;
        for (int i = 0; i < kSoakPeople; ++i) {
            ZScriptC* s =
                NewHuman(("P" + std::to_string(i)).c_str(), i % 2 ? "kvlib_testguard" : "alllevels_human", i % 3, false);
            // Running, and filed as the scheduler files an event it is given.
            s->m_eStatus = ZEventBase::eStatusRunning;
            m_pScheduler->m_RunLists[0].Insert(s->m_pScheduled);
        }
        for (int f = 1; f <= kSoakFrames; ++f) {
            ticks += kSoakTicksPerFrame;
            m_fNow = float(ticks) / 1024.0f;
            m_pClock->SetTime(ticks);
            m_pClock->m_fDeltaFrameTime = float(kSoakTicksPerFrame) / 1024.0f;
            m_pClock->m_lFrameCount = uint32_t(f);
            m_pClock->m_iFrame = f;
            // The starts resolve the class's animations over several runs each; the count of
            // runs in a row begins once everyone has started.
            if (f == kSoakStartFrames) {
                m_pClock->m_InRow.clear();
                m_pClock->m_Spinners.clear();
            }
            for (int i = 0; i < kSoakPeople; ++i) {
                if (kSoakErrands[i % kSoakErrandKinds] && f == 50 + (i * 7) % 400)
                    m_apScripts[size_t(i)]->Command(kSoakErrands[i % kSoakErrandKinds], nullptr);
            }
            m_pScheduler->ScheduleEvents();
            if (f == kSoakSaveFrame) {
                out.atSave = kvntest::ScriptSaveBytes(m_apScripts);
                EXPECT_TRUE(kvntest::ScriptLoadBytes(out.atSave, m_apScripts));
                out.resaved = kvntest::ScriptSaveBytes(m_apScripts);
            }
        }
        out.atEnd = kvntest::ScriptSaveBytes(m_apScripts);
        for (ZScriptC* s : m_apScripts)
            out.away += InState(s, kHm_WalkToSuitcasePlaceState) ? 0 : 1;
        out.spinners = m_pClock->m_Spinners;
        out.runs = m_pClock->m_lRuns;
        out.spent = m_pClock->m_lSpent;
        out.worst = m_pClock->m_lWorst;
        out.natives = g_ScriptCallCount - calls;
    }

    std::unique_ptr<kvntest::RunBudgetClock> m_pClock;
    std::unique_ptr<ZScheduledUpdate> m_pScheduler;
    unsigned long m_bOldMax = 0;
};

TEST_F(HumanCrowdSoak, TwoHundredPeopleRunAThousandFramesWithoutSpinningTheSameTwiceAndSurviveASave)
{
    SSoakResult first, second;
    ASSERT_NO_FATAL_FAILURE(Soak(first));
    EXPECT_EQ(first.spinners, std::vector<std::string>{}) << first.spent << " of " << first.runs << " runs spent";
    // Everyone ran on (far more runs than people), and the crowd did something with its natives.
    EXPECT_GT(first.runs, uint64_t(kSoakPeople) * 10);
    EXPECT_GT(first.natives, uint64_t(kSoakPeople) * 10);
    // The errands took most people away from the home stand (the guard-like half has a post).
    EXPECT_GT(first.away, kSoakPeople / 2);
    ASSERT_FALSE(first.atSave.empty());
    EXPECT_TRUE(first.resaved == first.atSave) << "the restored crowd saves as it was saved";

    // The second from a new world: the same geoms, events and heap as the first had.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Soak(second));
    EXPECT_EQ(second.runs, first.runs);
    EXPECT_EQ(second.spent, first.spent);
    EXPECT_EQ(second.natives, first.natives);
    EXPECT_EQ(second.away, first.away);
    EXPECT_TRUE(second.atSave == first.atSave) << "the saves at the middle frame differ";
    EXPECT_TRUE(second.atEnd == first.atEnd) << "the saves at the last frame differ";
}

}  // namespace
