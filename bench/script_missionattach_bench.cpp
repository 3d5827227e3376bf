// Attaching each level module built into the program, as a scene's first script event does: its
// data section brought back to the bytes it had before its first attach, the patch rows, the
// runtime services and natives installed, its library entry pointing the library's code and its
// own classes at the module's records, and every class's Initialize in class-list order; against
// a memcpy of the same section. "ratio" is the attach over the copy; "section bytes" the
// section's size. Arg 0: HIDEOUT, 1: M00, 2: M03.
//
// Release, beside the library module's attach in the same run: HIDEOUT 3.2-3.8, M00 3.1-3.4, the
// library module (no Initialize, no level classes) 3.3-3.7 (machine under load, three runs). The
// copy moves the ~90 KB section in about 2 us, some 45 bytes a nanosecond; everything else of an
// attach is pointer stores into the records, one at a time. Per M00 attach, counted by callgrind
// (20,002 attaches): 134,700 instructions, of which the restore's copy 93,600 (as many as the
// reference's copy); the module's entry 34,500: the library's code pointed at the module's
// records 27,300 (the human's states and slots 6,800, the useables' 6,300, the guard's 2,400,
// the dog's 2,300, the civilian's 2,200: the entry points every library class, carried or not),
// the 29 least forms' bases, tables and property lists 7,200; the import table, services and
// root check 5,300; the 47 Initialize calls 600. The library entry alone, which every module
// shares, takes the attach past 3 copies (the library module's own ratio); the level's own part
// is the least forms' 7,200 instructions, and the Initialize calls are nothing beside it.
// M03 (95 KB, 56 classes), Release, three runs beside the others in the same run: 3.1-3.9
// (HIDEOUT 3.1-3.5, M00 3.3-3.4). Per attach, counted by callgrind (20,002 attaches): 133,300
// instructions, of which the restore's copy 95,300 (the reference's own); the module's entry
// 33,400: the library's code pointed at the module's records 26,000 and the 28 least forms 7,300;
// the four built classes' records are filled by the compiler, the stage controller's handler
// table alone at attach, and the 56 Initialize calls (four with work) are nothing beside it. As
// for M00, the library entry every module shares takes it past 3 copies.
#include "bench/timeagainstreference.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptrecords.h"

#include <SDL3/SDL_log.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kAttaches = 200;
const char* const kModules[] = {"Hideout.ps2", "M00.ps2", "M03.ps2"};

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
    static SMissionAttachScene s_M03(kModules[2]);
    SMissionAttachScene& scene = state.range(0) == 0 ? s_Hideout : state.range(0) == 1 ? s_M00 : s_M03;
    if (scene.m_Copy.empty()) {
        state.SkipWithError("the module does not attach");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, kAttaches, "attach");
    state.counters["section bytes"] = double(scene.m_Copy.size());
}
BENCHMARK(BM_ScriptMissionAttach)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
