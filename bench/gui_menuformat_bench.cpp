// The menus' safe formatter on the formats the menus use (the save size with one and with two
// numbers, the save count against the limit, the profile text, the limit texts, the statistics
// time and percentage) against the C library's snprintf of the same formats with the same
// arguments, in the same iteration. The target is a ratio of at most 2.
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "game/gui/menus/menuformat.h"

#include <cstdio>

namespace {

struct SFormatScene {
    void Ours()
    {
        const SMenuFormatArg one[] = {MenuFormatInt(1)};
        const SMenuFormatArg two[] = {MenuFormatInt(2), MenuFormatInt(7)};
        const SMenuFormatArg name[] = {MenuFormatText("Tesker")};
        const SMenuFormatArg time[] = {MenuFormatInt(2), MenuFormatInt(5)};
        const SMenuFormatArg share[] = {MenuFormatFloat(33.333)};
        MenuFormat(m_aOut[0], sizeof m_aOut[0], "The saved game needs %d KB of free space.", one, 1);
        MenuFormat(m_aOut[1], sizeof m_aOut[1], "%d of %d KB", two, 2);
        MenuFormat(m_aOut[2], sizeof m_aOut[2], "Saves used: %d of %d", two, 2);
        MenuFormat(m_aOut[3], sizeof m_aOut[3], "Profile %s is damaged and cannot be loaded.", name, 1);
        MenuFormat(m_aOut[4], sizeof m_aOut[4], "You may save %d times in a mission.", one, 1);
        MenuFormat(m_aOut[5], sizeof m_aOut[5], "%02im%02i", time, 2);
        MenuFormat(m_aOut[6], sizeof m_aOut[6], "%2.02f%%", share, 1);
        benchmark::DoNotOptimize(m_aOut);
        benchmark::ClobberMemory();
    }
    void Reference()
    {
        std::snprintf(m_aRef[0], sizeof m_aRef[0], "The saved game needs %d KB of free space.", 1);
        std::snprintf(m_aRef[1], sizeof m_aRef[1], "%d of %d KB", 2, 7);
        std::snprintf(m_aRef[2], sizeof m_aRef[2], "Saves used: %d of %d", 2, 7);
        std::snprintf(m_aRef[3], sizeof m_aRef[3], "Profile %s is damaged and cannot be loaded.", "Tesker");
        std::snprintf(m_aRef[4], sizeof m_aRef[4], "You may save %d times in a mission.", 1);
        std::snprintf(m_aRef[5], sizeof m_aRef[5], "%02im%02i", 2, 5);
        std::snprintf(m_aRef[6], sizeof m_aRef[6], "%2.02f%%", 33.333);
        benchmark::DoNotOptimize(m_aRef);
        benchmark::ClobberMemory();
    }
    char m_aOut[7][128] = {};
    char m_aRef[7][128] = {};
};

void BM_GuiMenuFormat(benchmark::State& state)
{
    SFormatScene scene;
    kvnbench::TimeAgainstReference(state, scene, 7, "format");
}
BENCHMARK(BM_GuiMenuFormat)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
