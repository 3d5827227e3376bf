// The loadout's text form against the library calls it is made of (ratio = ours / reference):
// LoadoutToText and LoadoutFromText of a nine-number loadout against SDL_snprintf of the same
// nine numbers in the same format and SDL_strtol/SDL_strtoull reading them back. Ours adds the
// loadout's reset, the long gun and extra weapon clamps and the ',' checks between numbers.
// Measured on the optimised tree (build/release, three runs): ratio 1.07-1.08, about 930 ns
// against 870 ns; the formatting and number reading in SDL are nearly all of both.
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "host/launcher/loadout.h"

#include <SDL3/SDL_stdinc.h>

namespace {

struct SLoadoutTextScene {
    SLoadoutTextScene() { LoadoutFromText(kText); }

    // Not inlined, so that instruction counts can take each side on its own.
    __attribute__((noinline)) void Ours()
    {
        LoadoutToText(m_szOurs, sizeof m_szOurs);
        LoadoutFromText(m_szOurs);
        benchmark::DoNotOptimize(m_szOurs);
    }
    __attribute__((noinline)) void Reference()
    {
        SDL_snprintf(m_szReference, sizeof m_szReference, "%d,%d,%llx,%llx,%llx,%llx,%llx,%llx,%d", m_aiSmall[0], m_aiSmall[1],
                     m_aMasks[0], m_aMasks[1], m_aMasks[2], m_aMasks[3], m_aMasks[4], m_aMasks[5], m_aiSmall[2]);
        char* end = m_szReference;
        m_aiSmall[0] = int(SDL_strtol(end, &end, 10));
        m_aiSmall[1] = int(SDL_strtol(end + 1, &end, 10));
        for (unsigned long long& mask : m_aMasks)
            mask = SDL_strtoull(end + 1, &end, 16);
        m_aiSmall[2] = int(SDL_strtol(end + 1, &end, 10));
        benchmark::DoNotOptimize(m_aiSmall);
        benchmark::DoNotOptimize(m_aMasks);
    }

    static constexpr const char* kText = "1,3,1200,0,2040,10000000000,900,184,8";
    char m_szOurs[160] = {};
    char m_szReference[160] = {};
    int m_aiSmall[3] = {1, 3, 8};
    unsigned long long m_aMasks[6] = {0x1200, 0, 0x2040, 0x10000000000ull, 0x900, 0x184};
};

void BM_LoadoutTextRoundTrip(benchmark::State& state)
{
    SLoadoutTextScene scene;
    kvnbench::TimeAgainstReference(state, scene, 1.0, "loadout");
    LoadoutFromText("");
}

}  // namespace

BENCHMARK(BM_LoadoutTextRoundTrip)->UseManualTime()->Unit(benchmark::kNanosecond);
