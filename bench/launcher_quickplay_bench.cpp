// One launcher frame of the quick play screen against an ImGui frame drawing the same texts
// (ratio = ours / reference): DrawFrame with 35 custom levels, 60 gamemode choices and the full
// loadout region (the pistol and the W2000 with all their upgrade rows, an extra weapon, every
// equipment item: 50 rows, the first focused) in a headless 1280 x 900 context, against
// NewFrame, one window and AddText of every row's label and value and the card's lines at the
// same places, and Render. The mod manager's table holds 64 mods, so 59 gamemode mods and five
// mods of seven levels fill it: 60 choices with Campaign, 35 levels. Ours adds the Parts' own
// steps: every frame the 47 mission choices, the 60 gamemode titles and the weapon choices are
// formatted into their buffers, and the card's twelve ticks are hit-tested against the mouse.
// Measured on the optimised tree (build/release, one core): ratio 4.1-4.5, about 68-75 us against
// 15-17 us; before only the shown choice of each row was formatted, 6.2 (the gamemode titles
// alone were 21 % of the screen: each title is looked up from the start of the mod table).
// Instruction counts (callgrind, the same run, per frame): 306 k against 69 k. Of ours, the
// rows' ImGui items (BeginRow) are 55 k, the letter-spaced captions, headings and START MISSION
// drawn glyph by glyph (TrackedTextAt) 47 k, the headings with their ALL ON / CLEAR buttons
// (GroupLabelActions, with their tracked labels) 54 k, the card 64 k (its tracked captions 29 k,
// the twelve ticks' hit tests 0.2 k): the Parts' own steps beyond drawing the same texts come to
// about 2.3 times the whole reference, so the ratio stays above 3.
#include <benchmark/benchmark.h>

#include "bench/launcherbenchframes.h"
#include "bench/timeagainstreference.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modmanager.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void WriteMod(const std::string& mods, const char* id, const std::string& body)
{
    const std::string folder = mods + "/" + id;
    std::filesystem::create_directories(folder);
    const std::string json = std::string("{\"id\": \"") + id + "\", \"name\": \"" + id + "\"" + body + "}";
    if (FILE* f = std::fopen((folder + "/mod.json").c_str(), "wb")) {
        std::fputs(json.c_str(), f);
        std::fclose(f);
    }
    ModManagerAddCliEnableMod(id);
}

struct SQuickPlayScene {
    SQuickPlayScene()
    {
        char pattern[] = "/tmp/kvnbench.XXXXXX";
        m_Root = mkdtemp(pattern);
        const std::string mods = m_Root + "/mods", builtIn = m_Root + "/builtin";
        std::filesystem::create_directories(builtIn);
        char id[32];
        for (int m = 0; m < 59; ++m) {
            SDL_snprintf(id, sizeof id, "bench.mode%02d", m);
            WriteMod(mods, id, std::string(", \"gamemode\": {\"id\": \"mode") + std::to_string(m) +
                                   "\", \"title\": \"Bench mode " + std::to_string(m) + "\"}");
        }
        for (int m = 0; m < 5; ++m) {
            SDL_snprintf(id, sizeof id, "bench.levels%d", m);
            std::string levels = ", \"levels\": [";
            for (int l = 0; l < 7; ++l)
                levels += std::string(l ? "," : "") + "{\"id\": \"l" + std::to_string(l) + "\", \"title\": \"Level " +
                          std::to_string(m * 7 + l) + "\", \"base_scene\": \"M01/M01_Main\"}";
            WriteMod(mods, id, levels + "]");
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
        LauncherState()->m_iScreen = LSCREEN_QUICKPLAY;
        LauncherState()->m_iLastScreen = LSCREEN_QUICKPLAY;
        LauncherState()->m_iCaptureRow = -1;
        QuickStart()->m_iMission = 3;
        LoadoutFromText("");
        *LoadoutCarryBrassling() = true;
        *LoadoutLongGun() = 4;
        *LoadoutExtraWeapon() = 8;
        LoadoutSetAllUpgrades(0, true);
        LoadoutSetAllUpgrades(4, true);
        LoadoutSetAllEquipment(true);

        // The same texts: the top rows, the loadout region's headings and rows, the card.
        const auto add = [this](const std::string& text) { m_Texts.push_back(text); };
        for (const char* t : {"Mission", "03  THE ORCHARD", "Difficulty", "ROOKIE", "Gamemode", "CAMPAIGN", "Loadout", "SLOT 1",
                              "WEAPONS", "Brassling", "ON", "Second weapon", "W2000", "Extra weapon", "MP5"})
            add(t);
        for (int w : {0, 4}) {
            add(std::string(LoadoutWeaponName(w)) + " UPGRADES");
            for (int i = 0; i < LoadoutUpgradeCount(w); ++i) {
                add(LoadoutUpgradeName(w, i));
                add("ON");
            }
        }
        add("EQUIPMENT");
        for (int i = 0; i < LoadoutEquipmentCount(); ++i) {
            add(LoadoutEquipmentName(i));
            add("ON");
        }
        for (const char* t : {"START MISSION", "MISSION 03 OF 12", "THE ORCHARD", "DIFFICULTY", "ROOKIE", "LOADOUT  ·  SLOT 1"})
            add(t);
        char lines[8][96];
        for (int i = 0, n = QuickPlayLoadoutLines(lines, 8); i < n; ++i)
            add(lines[i]);
        for (int i = 0; i < 10; ++i) {
            Ours();
            Reference();
        }
    }
    ~SQuickPlayScene()
    {
        ImGui::DestroyContext(m_pContext);
        ModManagerShutdown();
        ModManagerClearCliOverrides();
        SDL_unsetenv_unsafe("KELVANE_BUILTIN_MODS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
        LoadoutFromText("");
    }

    __attribute__((noinline)) void Ours() { BenchLauncherFrame([] { DrawFrame(); }); }
    __attribute__((noinline)) void Reference() { BenchReferenceFrame(m_Texts); }

    std::string m_Root;
    ImGuiContext* m_pContext = nullptr;
    std::vector<std::string> m_Texts;
};

void BM_LauncherQuickPlayFrame(benchmark::State& state)
{
    SQuickPlayScene scene;
    if (ModManagerLevelCount() != 35 || ModManagerGamemodeChoiceCount() != 60) {
        state.SkipWithError("the mods did not load as planned");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, 1.0, "frame");
}

}  // namespace

BENCHMARK(BM_LauncherQuickPlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
