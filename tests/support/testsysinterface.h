// A system object for tests: the engine's ZSysInterface with its host operations answered by
// plain members, so tests can set the clocks and read the time-stamp counter deterministically.
#pragma once

#include "engine/foundation/sysinterface.h"

#include <cstdint>

namespace kvntest {

class TestSysInterface : public ZSysInterface {
public:
    TestSysInterface() : ZSysInterface(0) {}
    ~TestSysInterface() override = default;

    void Init() override {}
    void PrintStatus(bool) override {}
    void InitConfiguration() override {}
    void SetGameName(const char*) override {}
    void SetEngineData(ZEngineDataBase* database) override { m_pEngineData = database; }
    MYSTR ConvertFileName(const char* name) override { return MYSTR(name); }
    void RunMain(const char*) override {}
    bool RunMainOnce(bool) override { return false; }
    void DumpAutoShots() override {}
    // Advances every clock by m_lStepTicks.
    TIMETYPE StepTime() override;
    void StillFrame() override {}
    void ClearTime() override {}
    void ResetTime() override {}
    void CalcCycSec() override { m_fCycSec = 294912000.0f; }
    void Sleep(float) override {}
    // Grows by m_lCyclesPerRead on every read.
    uint64_t TimeStampCounter(const char*, int) override { return m_lCycles += m_lCyclesPerRead; }

    // Sets the frame time (and the system and actual times with it) in 1/1024 s.
    void SetTime(int32_t ticks);

    uint64_t m_lCycles = 0;
    uint64_t m_lCyclesPerRead = 100;
    int32_t m_lStepTicks = 34;
};

}  // namespace kvntest
