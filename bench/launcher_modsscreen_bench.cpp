// One launcher frame of the mods screen against an ImGui frame drawing the same labels (ratio =
// ours / reference): DrawFrame with 64 enabled user mods of 12 int settings each (832 rows, the
// first focused) in a headless 1280 x 900 context, against NewFrame, one window and AddText of
// every mod name, setting label and value at the same places, and Render. Ours adds per row an
// invisible button and its hover test, the rule line, the focus bar's coverage of each label
// and value, the slider's track and default mark, and per heading the letter-spaced text drawn
// glyph by glyph; the scroll list clips them all, as ImGui clips the reference's text.
// Rows, headings and values scrolled out of the list draw nothing (and an int or float row does
// not format its value), as ImGui's text skips lines outside the clip rectangle.
// Measured on the optimised tree (build/release, one core): ratio 5.9-6.0, about 138 us against
// 23 us (before rows out of view skipped their drawing: 19). Instruction counts (callgrind, the
// same run) agree, 34.8 M against 5.9 M: BeginRow alone is 16.8 M of ours (the row's ImGui item:
// InvisibleButton 7.8 M, the row's ID 2.1 M, the zero item spacing pushed and popped 2.8 M, the
// hover, click and visible tests), 2.85 times the whole reference, and the setting's enabled
// and visible tests on every row another 3.0 M, so one ImGui item per row, as the rows are built,
// bounds the ratio above 3 before any drawing.
#include <benchmark/benchmark.h>

#include "bench/launcherbenchframes.h"
#include "bench/timeagainstreference.h"
#include "host/launcher/launcherframe.h"
#include "host/mods/modmanager.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct SModsScreenScene {
    SModsScreenScene()
    {
        char pattern[] = "/tmp/kvnbench.XXXXXX";
        m_Root = mkdtemp(pattern);
        const std::string mods = m_Root + "/mods", builtIn = m_Root + "/builtin";
        std::filesystem::create_directories(builtIn);
        for (int m = 0; m < 64; ++m) {
            char id[32];
            SDL_snprintf(id, sizeof id, "bench.mod%02d", m);
            const std::string folder = mods + "/" + id;
            std::filesystem::create_directories(folder);
            std::string json = std::string("{\"id\": \"") + id + "\", \"name\": \"Bench Mod " + std::to_string(m) +
                               "\", \"description\": \"A mod of twelve settings.\", \"settings\": [";
            for (int s = 0; s < 12; ++s)
                json += std::string(s ? "," : "") + "{\"key\": \"k" + std::to_string(s) + "\", \"label\": \"Setting number " +
                        std::to_string(s) + "\", \"type\": \"int\", \"default\": 3, \"min\": 0, \"max\": 10}";
            json += "]}";
            if (FILE* f = std::fopen((folder + "/mod.json").c_str(), "wb")) {
                std::fputs(json.c_str(), f);
                std::fclose(f);
            }
            ModManagerAddCliEnableMod(id);
        }
        UserSetRoot(m_Root.c_str());
        SDL_setenv_unsafe("KELVANE_BUILTIN_MODS_DIR", builtIn.c_str(), 1);
        ModManagerSetCliModsDir(mods.c_str());
        ModManagerInit(false);

        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        io.DisplaySize = ImVec2(1280, 900);
        LauncherState()->m_iScreen = LSCREEN_MODS;
        LauncherState()->m_iCaptureRow = -1;
        for (int m = 0; m < ModManagerCount(); ++m) {
            const SModInfo* mod = ModManagerGet(m);
            if (!mod || mod->m_bBuiltIn)
                continue;
            m_Labels.push_back(mod->m_szName);
            for (int s = 0; s < mod->m_iSettingCount; ++s) {
                m_Labels.push_back(mod->m_aSettings[s].m_szLabel);
                m_Labels.push_back("3");
            }
        }
        // Settle the focus bar and the fonts' glyphs before measuring.
        for (int i = 0; i < 10; ++i) {
            Ours();
            Reference();
        }
    }
    ~SModsScreenScene()
    {
        ImGui::DestroyContext(m_pContext);
        ModManagerShutdown();
        ModManagerClearCliOverrides();
        SDL_unsetenv_unsafe("KELVANE_BUILTIN_MODS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    __attribute__((noinline)) void Ours() { BenchLauncherFrame([] { DrawFrame(); }); }
    __attribute__((noinline)) void Reference() { BenchReferenceFrame(m_Labels); }

    std::string m_Root;
    ImGuiContext* m_pContext = nullptr;
    std::vector<const char*> m_Labels;
};

void BM_LauncherModsScreenFrame(benchmark::State& state)
{
    SModsScreenScene scene;
    kvnbench::TimeAgainstReference(state, scene, 1.0, "frame");
}

}  // namespace

BENCHMARK(BM_LauncherModsScreenFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
