// A system object for tests: the pure operations of ZSysInterface filled with nothing.
#pragma once

#include "engine/foundation/sysinterface.h"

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
    uint64_t TimeStampCounter(const char*, int) override { return 0; }

    int32_t m_lStep = 34;
};

}  // namespace kvntest
