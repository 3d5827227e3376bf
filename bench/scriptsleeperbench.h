// What the script benches measured against threads of the test module that call an empty function
// and sleep 0 share: a scene under a scheduler of its own whose clock tells each run's budget,
// every native answered by the bench's hook, the sleepers started, and the frames. A thread that
// sleeps 0 stays runnable, and the scheduler runs its threads again and again until the frame's
// cycle budget is spent: a reference frame costs that budget however many threads there are. The
// reference is therefore one run of each thread a frame: the time per run times threads and
// frames (ScriptSleeperReference).
#pragma once

#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "tests/support/runbudgetclock.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace kvnbench {

struct SScriptSleeperScene : SBenchGeomScene {
    explicit SScriptSleeperScene(ScriptCallHook hook) : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        // The clock that measures the runs replaces the scene's (a run's budget on its cycles).
        m_pClock = new kvntest::RunBudgetClock();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        g_pScriptCallHook = hook;
    }
    virtual ~SScriptSleeperScene()
    {
        DeleteBenchGeomScene(*this);
        delete m_pClock;
    }

    ZGEOM* Geom(const char* name) { return m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false); }

    // `n` sleepers of the test module, settled for ten frames.
    void StartSleepers(int n)
    {
        ScriptEngine::AttachSceneScripts("KVLIB");
        for (int i = 0; i < n; ++i)
            m_Sleepers.push_back(ScriptBenchStart(&m_Scheduler, Geom("Sleeper"), "kvlib_callsleeper", {}));
        Frames(10);
        // A new instance keeps running after a sleep 0 until its first state change: the
        // reference threads run one call, return and sleep 0 a run.
        for (ZScriptC* s : m_Sleepers)
            s->m_pInfo->m_pRoot->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kKeepRunning);
    }

    // What the bench does before each frame's scheduling.
    virtual void BeforeFrame() {}

    void Frames(int n)
    {
        ZScheduledUpdate::s_pScheduler = &m_Scheduler;
        for (int f = 0; f < n; ++f) {
            ++m_iFrame;
            BeforeFrame();
            m_iTicks += kTicks;
            m_pClock->SetTime(m_iTicks);
            m_pClock->m_fDeltaFrameTime = float(kTicks) / 1024.0f;
            m_Scheduler.ScheduleEvents();
        }
    }

    // The seconds `n` frames take.
    double TimedFrames(int n)
    {
        const auto start = std::chrono::steady_clock::now();
        Frames(n);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    static constexpr int32_t kTicks = 34;
    kvntest::RunBudgetClock* m_pClock = nullptr;
    ZScheduledUpdate m_Scheduler;
    std::vector<ZScriptC*> m_Sleepers;
    int m_iFrame = 0;
    int32_t m_iTicks = 10 * 1024;
};

// The reference seconds of `threads` sleepers' `frames` frames, one run each a frame: `threads`
// sleepers run for `frames` frames, the time per run they were given times threads and frames;
// `runs` (when given) adds the runs the budget gave.
inline double ScriptSleeperReference(int threads, int frames, double* runs = nullptr)
{
    SScriptSleeperScene sleepers(g_pScriptCallHook);
    sleepers.StartSleepers(threads);
    const uint64_t before = sleepers.m_pClock->m_lRuns;
    const double spent = sleepers.TimedFrames(frames);
    const double given = double(sleepers.m_pClock->m_lRuns - before);
    if (runs)
        *runs += given;
    return given > 0.0 ? spent * double(frames) * double(threads) / given : 0.0;
}

}  // namespace kvnbench
