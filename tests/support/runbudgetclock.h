// A test clock that also tells how much of its budget each scheduled script run took. The script
// event reads the clock through a run; the scheduler reads it after each run it gives: the event's
// last reading before the scheduler's next one closes the run. For every run it notes the cycles
// the run took and whether it spent the whole budget, and per event how many runs in a row did.
#pragma once

#include "engine/script/scriptservices.h"
#include "tests/support/testsysinterface.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class RunBudgetClock : public TestSysInterface {
public:
    // A run's budget on the script event's cycle clock.
    static constexpr uint64_t kRunBudget = 5000;

    uint64_t TimeStampCounter(const char* file, int line) override
    {
        const uint64_t now = TestSysInterface::TimeStampCounter(file, line);
        if (file && std::strstr(file, "scriptcevent.cpp")) {
            m_lLastScriptRead = now;
        } else if (file && std::strstr(file, "scheduler.cpp") && g_lScriptRunStart != m_lSeenStart) {
            m_lSeenStart = g_lScriptRunStart;
            Closed(g_rScriptRunningEvent, m_lLastScriptRead - g_lScriptRunStart);
        }
        return now;
    }

    uint64_t m_lLastScriptRead = 0;
    // A run before this clock's time is none of its business.
    uint64_t m_lSeenStart = g_lScriptRunStart;
    // What the caller says the frame is, for the notes.
    int m_iFrame = 0;
    uint64_t m_lRuns = 0;
    uint64_t m_lSpent = 0;
    uint64_t m_lWorst = 0;
    std::map<uint32_t, int> m_InRow;
    // The first events found spending the budget three runs in a row ("event E at frame F").
    std::vector<std::string> m_Spinners;

private:
    void Closed(uint32_t event, uint64_t cycles)
    {
        ++m_lRuns;
        if (cycles > m_lWorst)
            m_lWorst = cycles;
        const bool spent = cycles >= kRunBudget;
        int& inRow = m_InRow[event];
        inRow = spent ? inRow + 1 : 0;
        if (spent)
            ++m_lSpent;
        if (inRow == 3 && m_Spinners.size() < 16)
            m_Spinners.push_back("event " + std::to_string(event) + " at frame " + std::to_string(m_iFrame));
    }
};

}  // namespace kvntest
