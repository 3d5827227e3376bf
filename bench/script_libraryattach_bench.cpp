// Attaching the test module that carries the whole library (its data section brought back to
// the bytes it had before its first attach, the runtime services and natives installed, and its
// library entry pointing every class's code at the module's records) against a memcpy of the
// same section. "ratio" is the attach over the copy; "section bytes" the section's size.
#include "bench/timeagainstreference.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptrecords.h"

#include <SDL3/SDL_log.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kAttaches = 200;

struct SAttachScene {
    SAttachScene()
    {
        // The attach logs a line each time; the bench measures the attach, not the log.
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
        m_pRow = ScriptLevelFind("KVLIB");
        ScriptLevel level{};
        if (m_pRow && ScriptLevelAttach("KVLIB", &level))
            m_Copy.resize(level.m_lLength);
    }
    [[gnu::noinline]] void Ours()
    {
        for (int i = 0; i < kAttaches; ++i) {
            ScriptLevel level{};
            ScriptLevelAttach("KVLIB", &level);
            benchmark::DoNotOptimize(level.m_ppCreators);
        }
    }
    [[gnu::noinline]] void Reference()
    {
        for (int i = 0; i < kAttaches; ++i) {
            std::memcpy(m_Copy.data(), m_pRow->m_pStart, m_Copy.size());
            benchmark::DoNotOptimize(m_Copy.data());
            benchmark::ClobberMemory();
        }
    }
    const SScriptLevelRow* m_pRow = nullptr;
    std::vector<unsigned char> m_Copy;
};

void BM_ScriptLibraryAttach(benchmark::State& state)
{
    static SAttachScene s_Scene;
    if (s_Scene.m_Copy.empty()) {
        state.SkipWithError("the test module does not attach");
        return;
    }
    kvnbench::TimeAgainstReference(state, s_Scene, kAttaches, "attach");
    state.counters["section bytes"] = double(s_Scene.m_Copy.size());
}
BENCHMARK(BM_ScriptLibraryAttach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
