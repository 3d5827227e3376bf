/*
 * Holds the command line as constant data: one table of named options, each mapped to an action
 * code, and two tables of shortcuts that pair an option with a setting path or an environment
 * variable. CliFindOption searches the first table alone, so a name such as --width or --frames
 * gives null there and has to be looked up in the shortcut tables. Each array has its element
 * count beside it, because the header declares the arrays without a size. Everything is const and
 * built from literals, so there is no set-up call and nothing to free.
 */
#include "host/clitable.h"

#include <SDL3/SDL_stdinc.h>

// Each ECliAction value has one row here, so a new action needs both an enumerator and a row. The
// --launcher= row is a name of its own, with its own action and with neither placeholder nor help.
// Rows whose help is null still match by name like the others.
const SCliOptionDef g_aCliOptions[] = {
    {"--help", "-h", nullptr, "Show this help message", CLI_HELP},
    {"--print-user-dir", nullptr, nullptr, "Print the resolved user directory and exit", CLI_PRINT_USER_DIR},
    {"--no-run", nullptr, nullptr, "Apply config/list actions and exit without launching", CLI_NO_RUN},
    {"--save-config", nullptr, nullptr, "Save the effective configuration to kvn.config.json", CLI_SAVE_CONFIG},
    {"--reset-config", nullptr, nullptr, "Start from default config (ignore existing file)", CLI_RESET_CONFIG},
    {"--list-config", nullptr, nullptr, "Print the effective kvn.config.json to stdout", CLI_LIST_CONFIG},
    {"--list-missions", nullptr, nullptr, "List campaign missions and active mod levels", CLI_LIST_MISSIONS},
    {"--list-mods", nullptr, nullptr, "List discovered mods and their status", CLI_LIST_MODS},
    {"--list-profiles", nullptr, nullptr, "List discovered *.kvnprofile.json files", CLI_LIST_PROFILES},
    {"--play", nullptr, nullptr, "Skip launcher and boot into the game", CLI_PLAY},
    {"--create-profile", nullptr, nullptr, "Create the --profile file if it does not exist yet", CLI_CREATE_PROFILE},
    {"--no-mods", nullptr, nullptr, "Safe mode (disable user mods; built-in mods remain)", CLI_NO_MODS},
    {"--only-mods", nullptr, nullptr, "Ignore saved enabled mods; use only --enable-mod", CLI_ONLY_MODS},
    {"--skip-intros", nullptr, nullptr, nullptr, CLI_SKIP_INTROS},
    {"--no-movies", nullptr, nullptr, nullptr, CLI_NO_MOVIES},
    {"--deterministic", nullptr, nullptr, nullptr, CLI_DETERMINISTIC},
    {"--launcher", nullptr, "[screen]",
     "Open launcher (main, missions, contracts, mods, settings, settings:<tab>, bindings)", CLI_LAUNCHER},
    {"--launcher=", nullptr, nullptr, nullptr, CLI_LAUNCHER_SCREEN},
    {"--config", nullptr, "<path>", "Use an alternate kvn.config.json file", CLI_CONFIG},
    {"--user-dir", nullptr, "<dir>", "Root directory for config, *.kvnprofile.json, mods/", CLI_USER_DIR},
    {"--set", nullptr, "<path>=<value>",
     "Override any config value (repeatable; dotted JSON path or flat name, e.g. "
     "display.window_width=1920, graphics.ambient_occlusion=0, controls.keys.cross=E, "
     "mods.configs.kelvane.rating.enabled=true)",
     CLI_SET},
    {"--launcher-tab", nullptr, "<tab>", "Settings tab (display, graphics, gameplay, controls, buttons, files)",
     CLI_LAUNCHER_TAB},
    {"--launcher-row", nullptr, "<n>", "Initial focused row in launcher settings tab", CLI_LAUNCHER_ROW},
    {"--launcher-capture", nullptr, "<png>", "Capture launcher screen to PNG and exit", CLI_LAUNCHER_CAPTURE},
    {"--mission", nullptr, "<id|code|name>", "Quick-start a mission (1..12, M01..M13, title, or mod id)", CLI_MISSION},
    {"--difficulty", nullptr, "<level>", "rookie | normal | expert | professional | 0..3", CLI_DIFFICULTY},
    {"--loadout", nullptr, "<slot|spec>", "Loadout slot (1..3) or loadout specification text", CLI_LOADOUT},
    {"--scene", nullptr, "<path>", "Start directly in a scene (e.g. M01/M01_Main, Hideout/Hideout_Main)", CLI_SCENE},
    {"--menu", nullptr, "<name>",
     "Open an in-game or front-end menu on boot (main, options, profile, new_profile, difficulty, missions, "
     "credits, pause, briefing, inventory, map, save, load, or any raw XML window name)",
     CLI_MENU},
    {"--contract", nullptr, "<id>", "Launch directly into a community contract", CLI_CONTRACT},
    {"--profile", nullptr, "<name>", "Load profile at startup", CLI_PROFILE},
    {"--mods-dir", nullptr, "<dir>", "Scan an additional mods directory", CLI_MODS_DIR},
    {"--enable-mod", nullptr, "<id[,id...]>", "Enable mod(s) for this run (repeatable)", CLI_ENABLE_MOD},
    {"--disable-mod", nullptr, "<id[,id...]>", "Disable mod(s) for this run (repeatable)", CLI_DISABLE_MOD},
    {"--gamemode", nullptr, "<id|campaign>", "Select active gamemode for this run", CLI_GAMEMODE},
};
// The count has to be taken here, where the array's size is known; code that sees just the
// header's extern declaration can't apply SDL_arraysize.
const int kCliOptionCount = int(SDL_arraysize(g_aCliOptions));

// Targets are dotted paths, section then member, and name members that BuildConfigDocument writes.
// For example, --width 1280 stands for display.window_width=1280, the form that --set accepts.
// Renaming a member in the document means changing its path here too.
const SCliShortcut g_aCliSettingShortcuts[] = {
    {"--pc-install", "game.pc_install"},
    {"--texture-pack", "game.texture_pack"},
    {"--reverb", "game.reverb"},
    {"--width", "display.window_width"},
    {"--height", "display.window_height"},
    {"--window-mode", "display.window_mode"},
    {"--aspect", "display.aspect"},
    {"--fps", "display.frame_rate"},
    {"--vsync", "display.vsync"},
    {"--fov", "display.field_of_view"},
    {"--brightness", "display.brightness"},
    {"--scale", "graphics.resolution_scale"},
    {"--ao", "graphics.ambient_occlusion"},
    {"--aa", "graphics.anti_aliasing"},
};
const int kCliSettingShortcutCount = int(SDL_arraysize(g_aCliSettingShortcuts));

// Targets here are environment variable names, not setting paths, so none of them belongs to the
// configuration document.
const SCliShortcut g_aCliEnvShortcuts[] = {
    {"--frames", "KELVANE_FRAMES"},
    {"--capture-dir", "KELVANE_CAPTURE_DIR"},
    {"--capture-every", "KELVANE_CAPTURE_EVERY"},
    {"--capture-limit", "KELVANE_CAPTURE_LIMIT"},
    {"--capture-ring", "KELVANE_CAPTURE_RING"},
    {"--input-script", "KELVANE_INPUT_SCRIPT"},
};
const int kCliEnvShortcutCount = int(SDL_arraysize(g_aCliEnvShortcuts));

// Compares the whole name, case included, and never the alias: --help is found, while -h and
// --launcher=mods give null. The name must not be null. The result points into the constant table,
// so it stays valid for the whole run and must not be freed.
const SCliOptionDef* CliFindOption(const char* name)
{
    for (int i = 0; i < kCliOptionCount; ++i) {
        if (SDL_strcmp(g_aCliOptions[i].m_pszName, name) == 0)
            return &g_aCliOptions[i];
    }
    return nullptr;
}
