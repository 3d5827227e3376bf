// Attaching each level module built into the program, as a scene's first script event does: its
// data section brought back to the bytes it had before its first attach, the patch rows, the
// runtime services and natives installed, its library entry pointing the library's code and its
// own classes at the module's records, and every class's Initialize in class-list order; against
// a memcpy of the same section. "ratio" is the attach over the copy; "section bytes" the
// section's size. Arg 0: HIDEOUT, 1: M00, 2: M02, 3: M01, 4: M05, 5: M06, 6: M09, 7: M08, 8: M04, 9: M03, 10: M12,
// 11: M11, 12: M13, 13: M10.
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
// M02 (its 110,400-byte section, seven built classes filled from their bases at every attach, 26
// least forms, 57 Initialize calls), Release, three runs in one loaded session beside the others:
// M02 3.2-3.7, the library module 3.0-3.3, HIDEOUT 3.1-4.1, M00 3.3-4.3 (the sanitized debug
// build: HIDEOUT 103, M00 96, M02 105). M02 sits with the library module and the other levels:
// its own classes' part of an attach is the seven function tables copied from their bases (about
// 200 slots each, one store a slot) and the least forms'; the library entry it shares with the
// others, past 3 copies by itself, stays the larger part.
//
// M01 (52 classes, a 97,856-byte section), Release, three runs in one loaded session: 3.0-4.0
// copies (HIDEOUT 3.5-4.5 and M00 3.4-4.7 in the same runs). Counted by callgrind (20,000
// attaches): 137,700 instructions an attach against the reference copy's 97,900, 1.4 copies by
// count; the restore's copy is 97,900 of them, the module's entry 34,700: the library's code
// pointed at the module's records 25,900 (shared with every module), the 21 least forms 4,600,
// the four characters' records filled from their bases 3,500 (the cellist's table of 184 slots
// among them), the level control and the rest 700. The entry's pointer stores, one at a time,
// take more time a byte than the copy's streaming, which puts the time ratio above the count's.
//
// M05 (42 classes, 16 least forms, its backup guard's table and places filled from the guard's at
// each attach), in the test build (Debug, ASan and UBSan) beside the others in the same run:
// HIDEOUT 98.9, M00 102.5, M05 95.7 (its section 93,664 bytes); the sanitizers slow the attach's
// stores far more than the copy, so only the ratios' likeness carries over to Release. Release,
// three runs in one loaded session: M05 2.8-4.3 copies (HIDEOUT 3.4-5.1, M00 3.3-4.7, M01
// 3.0-4.3, the library module 3.4-4.2 in the same runs): as the others, the library entry they
// share is most of it.
//
// M06 (55 classes, 30 least forms, the walkie carrier's and the agent's tables of 186 and 206
// slots filled from their bases'): measured in the test build only (Debug with ASan+UBSan, where
// every attach's stores and the copy are instrumented), beside HIDEOUT and M00 in the same run:
// HIDEOUT 110, M00 110, M06 113 copies; M06 attaches as the other two do, its 99 KB section the
// largest of the three.
//
// M09 (97.9 KB, its level control, bell and guest base, 26 least forms, 50 Initialize calls),
// Release, beside the others in the same run (machine under load, three runs): 2.85-3.11, with
// HIDEOUT 3.1-3.3, M00 3.3-3.6 and the library module 2.9-3.0: the bound above 3 copies is again
// the library entry every module shares, the guest base's table and places (186 slots, 32 places)
// and the least forms add less than M00's 29 forms do.
//
// M08 (55 classes, 25 of them least forms, a ~106 KB section), in the sanitized Debug test build
// beside HIDEOUT and M00 in the same run: M08 98, HIDEOUT 103, M00 101 copies of the section
// (ASan's instrumented stores against an uninstrumented memcpy; no release figure yet); its
// attach does the same shared library entry as M00's, with fewer least forms and five function
// tables filled from their bases' (and the level control's three slots of its own).
//
// M04 (91 KB, its 20 least forms and four built classes, no Initialize of its own) measured in the
// test build (Debug) in one run with HIDEOUT and M00: HIDEOUT 105, M00 95, M04 98 copies; its
// attach is M00's less the nine least forms, so the Release figure stands with M00's.
//
// M03 (95 KB, 56 classes), Release, three runs beside the others in the same run: 3.1-3.9
// (HIDEOUT 3.1-3.5, M00 3.3-3.4). Per attach, counted by callgrind (20,002 attaches): 133,300
// instructions, of which the restore's copy 95,300 (the reference's own); the module's entry
// 33,400: the library's code pointed at the module's records 26,000 and the 28 least forms 7,300;
// the four built classes' records are filled by the compiler, the stage controller's handler
// table alone at attach, and the 56 Initialize calls (four with work) are nothing beside it. As
// for M00, the library entry every module shares takes it past 3 copies.
//
// M12 (60 classes, 34 least forms, a 97,520-byte section), Release, three runs beside HIDEOUT and
// M00 in the same run (machine under load): M12 2.90-3.10 copies (HIDEOUT 3.23-3.75, M00
// 3.37-3.72). Counted by callgrind (20,000 attaches): 134,400 instructions an attach against the
// reference copy's 97,500, 1.38 copies by count; the module's entry 31,300 of them: the library's
// code pointed at the module's records 25,900 (shared with every module) and the 34 least forms
// 5,300; its five built classes' records are the compiler's (the level control's base alone set at
// attach) and the 60 Initialize calls (the sweep's claim marker and the least forms' statics among
// them) take 530. As for M00, the bound near 3 copies is the library entry's pointer stores.
//
// M11 (58 classes, 29 least forms, a 96,368-byte section), Release, three runs in one loaded
// session beside the others: M11 2.77-3.12 (HIDEOUT 3.2-4.5, M00 3.3-4.5, M03 3.3-3.6); in the
// sanitized test build 93.6 (HIDEOUT 98.1, M00 96.5). Counted by callgrind (20,000 attaches):
// 131,700 instructions an attach against the reference copy's 96,400, 1.37 copies by count; the
// restore's copy is 96,400 of them, the least forms 3,600 and the library entry every module
// shares most of the rest (the human's states 6,400, the useables' 4,300, the dog's, guard's and
// poodle's 4,700); the five built classes' records are the compiler's, filled by none at attach
// but the level control's base.
//
// M13 (26 classes, 4 least forms, a 97,632-byte section; the man's, the chair's, the journalist's,
// the priest's and the driver's tables of 75 to 187 slots and their places filled from their
// bases' at each attach), in the sanitized Debug test build beside HIDEOUT and M00 in the same
// run: M13 108.9, HIDEOUT 110.7, M00 97.1 copies; Release on a loaded machine: M13 3.24, HIDEOUT
// 3.17, M00 2.93 in one run; by callgrind's instruction counts 1.35 copies (the attaches 2,646
// million instructions, the copies 1,953 million). Its attach is the shared library entry with
// five tables copied slot by slot and fewer least forms than M00's.
// M10 (75 classes, 40 least forms, a 104,400-byte section; its staff member's and VIP guard's
// tables of 181 and 204 slots copied from their bases' at every attach), measured in the test
// build (Debug with ASan+UBSan) beside HIDEOUT and M00 in the same run: HIDEOUT 103.5, M00
// 95.6, M10 103.5 copies; Release on a loaded machine: M10 3.40, HIDEOUT 3.17, M00 2.93 in one
// run; by callgrind's instruction counts 1.44 copies (the attaches 3,010 million instructions,
// the copies 2,088 million, over the same run). Its attach is the same shared library entry with
// eight bases, more least forms and two tables more, so it stands with the others.
#include "bench/timeagainstreference.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptrecords.h"

#include <SDL3/SDL_log.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kAttaches = 200;
const char* const kModules[] = {"Hideout.ps2", "M00.ps2", "M02.ps2", "M01.ps2", "M05.ps2", "M06.ps2", "M09.ps2", "M08.ps2", "M04.ps2", "M03.ps2", "M12.ps2", "M11.ps2", "M13.ps2", "M10.ps2"};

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
    static SMissionAttachScene s_M02(kModules[2]);
    static SMissionAttachScene s_M01(kModules[3]);
    static SMissionAttachScene s_M05(kModules[4]);
    static SMissionAttachScene s_M06(kModules[5]);
    static SMissionAttachScene s_M09(kModules[6]);
    static SMissionAttachScene s_M08(kModules[7]);
    static SMissionAttachScene s_M04(kModules[8]);
    static SMissionAttachScene s_M03(kModules[9]);
    static SMissionAttachScene s_M12(kModules[10]);
    static SMissionAttachScene s_M11(kModules[11]);
    static SMissionAttachScene s_M13(kModules[12]);
    static SMissionAttachScene s_M10(kModules[13]);
    SMissionAttachScene& scene = state.range(0) == 0   ? s_Hideout
                                 : state.range(0) == 1 ? s_M00
                                 : state.range(0) == 2 ? s_M02
                                 : state.range(0) == 3 ? s_M01
                                 : state.range(0) == 4 ? s_M05
                                 : state.range(0) == 5 ? s_M06
                                 : state.range(0) == 6 ? s_M09
                                 : state.range(0) == 7 ? s_M08
                                 : state.range(0) == 8 ? s_M04
                                 : state.range(0) == 9 ? s_M03
                                 : state.range(0) == 10 ? s_M12
                                 : state.range(0) == 11 ? s_M11
                                 : state.range(0) == 12 ? s_M13
                                                        : s_M10;
    if (scene.m_Copy.empty()) {
        state.SkipWithError("the module does not attach");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, kAttaches, "attach");
    state.counters["section bytes"] = double(scene.m_Copy.size());
}
BENCHMARK(BM_ScriptMissionAttach)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Arg(8)->Arg(9)->Arg(10)->Arg(11)->Arg(12)->Arg(13)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
