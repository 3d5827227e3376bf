// A system object for tests: the pure operations of ZSysInterface filled with nothing, a clock
// stepped by a fixed count of ticks, and a time-stamp counter that advances by a fixed count of
// cycles on every read (as the deterministic clock does), so that tests can set the clocks and
// count the reads.
#pragma once

#include "engine/foundation/sysinterface.h"

#include <cstdint>

namespace kvntest {

class TestSysInterface : public ZSysInterface {
public:
    TestSysInterface() : ZSysInterface(0) {}
    void Init() override {}
    void PrintStatus(bool) override {}
    void InitConfiguration() override {}
    void SetGameName(const char*) override {}
    void SetEngineData(ZEngineDataBase* database) override { m_pEngineData = database; }
    MYSTR ConvertFileName(const char* name) override { return MYSTR(name); }
    void RunMain(const char*) override {}
    bool RunMainOnce(bool) override { return false; }
    void DumpAutoShots() override {}
    // Each step advances the clock by m_lStep ticks.
    TIMETYPE StepTime() override
    {
        m_ActualTime.secs += m_lStep;
        m_SystemTime = m_ActualTime;
        return m_SystemTime;
    }
    void StillFrame() override {}
    void ClearTime() override {}
    void ResetTime() override {}
    void CalcCycSec() override { m_fCycSec = 294912000.0f; }
    void Sleep(float) override {}
    uint64_t TimeStampCounter(const char*, int) override { return m_lCycles += m_lCyclesPerRead; }

    // Sets the system, actual and frame times (1/1024 s).
    void SetTime(int32_t ticks)
    {
        m_SystemTime.secs = ticks;
        m_ActualTime.secs = ticks;
        m_FrameTime.secs = ticks;
    }

    int32_t m_lStep = 34;
    uint64_t m_lCycles = 0;
    uint64_t m_lCyclesPerRead = 100;
};

}  // namespace kvntest
