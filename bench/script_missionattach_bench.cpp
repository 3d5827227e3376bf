// Attaching each level module built into the program, as a scene's first script event does: its
// data section brought back to the bytes it had before its first attach, the patch rows, the
// runtime services and natives installed, its library entry pointing the library's code and its
// own classes at the module's records, and every class's Initialize in class-list order; against
// a memcpy of the same section. "ratio" is the attach over the copy; "section bytes" the
// section's size. Arg 0: HIDEOUT, 1: M00.
#include "bench/timeagainstreference.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptrecords.h"

#include <SDL3/SDL_log.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kAttaches = 200;
const char* const kModules[] = {"Hideout.ps2", "M00.ps2"};

struct SMissionAttachScene {
    explicit SMissionAttachScene(const char* path) : m_pPath(path)
    {
        // The attach logs a line each time; the bench measures the attach, not the log.
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR);
        m_pRow = ScriptLevelFind(path);
        ScriptLevel level{};
        if (m_pRow && ScriptLevelAttach(path, &level))
            m_Copy.resize(level.m_lLength);
    }
    [[gnu::noinline]] void Ours()
    {
        for (int i = 0; i < kAttaches; ++i) {
            ScriptLevel level{};
            ScriptLevelAttach(m_pPath, &level);
            for (_SCRIPTCREATOR** c = level.m_ppCreators ? level.m_ppCreators + 1 : nullptr; c && *c; ++c) {
                if ((*c)->m_pfnInitialize)
                    (*c)->m_pfnInitialize();
            }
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
    const char* m_pPath;
    const SScriptLevelRow* m_pRow = nullptr;
    std::vector<unsigned char> m_Copy;
};

void BM_ScriptMissionAttach(benchmark::State& state)
{
    static SMissionAttachScene s_Hideout(kModules[0]);
    static SMissionAttachScene s_M00(kModules[1]);
    SMissionAttachScene& scene = state.range(0) == 0 ? s_Hideout : s_M00;
    if (scene.m_Copy.empty()) {
        state.SkipWithError("the module does not attach");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, kAttaches, "attach");
    state.counters["section bytes"] = double(scene.m_Copy.size());
}
BENCHMARK(BM_ScriptMissionAttach)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
