// The spin detector of the script benches: instances run one run a frame, and an instance that
// spends its whole run's budget three runs running spins (a loop whose waits all ended at once
// goes round and round within one run until the budget stops it). A run counts as spent when it
// called natives on and on (more trace lines than any pass makes) or, given the bench's clock
// reading one cycle a read, when it took the whole budget of the script event's cycle clock.
#pragma once

#include "engine/script/scriptc.h"
#include "tests/support/runbudgetclock.h"
#include "tests/support/scriptworld.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

// More trace lines in one run than any pass of a behaviour makes.
inline constexpr size_t kSpinTraceLines = 200;

// Runs `all` for `frames` frames, `runFrame(s)` giving each its run of the frame, and counts the
// runs that spin (each run of an instance from its third spent run in a row on). `clock`, when
// given, counts one cycle a read; `spinners`, when given, gets the first frame of each spinner.
template <class RunFrame>
int CountSpins(ScriptWorld& world, const std::vector<ZScriptC*>& all, int frames, RunFrame&& runFrame,
               const TestSysInterface* clock = nullptr, std::map<ZScriptC*, int>* spinners = nullptr)
{
    std::map<ZScriptC*, int> running;
    int spins = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (ZScriptC* s : all) {
            world.m_Trace.clear();
            const uint64_t before = clock ? clock->m_lCycles : 0;
            runFrame(s);
            const bool spent = world.m_Trace.size() > kSpinTraceLines ||
                               (clock && clock->m_lCycles - before >= RunBudgetClock::kRunBudget);
            running[s] = spent ? running[s] + 1 : 0;
            if (running[s] >= 3) {
                ++spins;
                if (spinners && !spinners->count(s))
                    (*spinners)[s] = frame;
            }
        }
    }
    return spins;
}

}  // namespace kvntest
