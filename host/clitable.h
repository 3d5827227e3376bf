// The command line's option tables, shared by the parser and the help text.
#pragma once

enum ECliAction {
    CLI_HELP,
    CLI_PRINT_USER_DIR,
    CLI_NO_RUN,
    CLI_SAVE_CONFIG,
    CLI_RESET_CONFIG,
    CLI_LIST_CONFIG,
    CLI_LIST_MISSIONS,
    CLI_LIST_MODS,
    CLI_LIST_PROFILES,
    CLI_PLAY,
    CLI_CREATE_PROFILE,
    CLI_NO_MODS,
    CLI_ONLY_MODS,
    CLI_SKIP_INTROS,
    CLI_NO_MOVIES,
    CLI_DETERMINISTIC,
    CLI_LAUNCHER,
    CLI_LAUNCHER_SCREEN,
    CLI_CONFIG,
    CLI_USER_DIR,
    CLI_SET,
    CLI_LAUNCHER_TAB,
    CLI_LAUNCHER_ROW,
    CLI_LAUNCHER_CAPTURE,
    CLI_MISSION,
    CLI_DIFFICULTY,
    CLI_LOADOUT,
    CLI_SCENE,
    CLI_MENU,
    CLI_CONTRACT,
    CLI_PROFILE,
    CLI_MODS_DIR,
    CLI_ENABLE_MOD,
    CLI_DISABLE_MOD,
    CLI_GAMEMODE,
};

// One option: its name (and short alias), the placeholder of its value (null for a flag), and
// its help text (null when the help lists it elsewhere or not at all). Matched in table order.
struct SCliOptionDef {
    const char* m_pszName;
    const char* m_pszAlias;
    const char* m_pszPlaceholder;
    const char* m_pszHelp;
    ECliAction m_eAction;
};

// A shortcut: an option with a value that sets a setting path or an environment variable.
struct SCliShortcut {
    const char* m_pszOption;
    const char* m_pszTarget;
};

extern const SCliOptionDef g_aCliOptions[];
extern const int kCliOptionCount;
extern const SCliShortcut g_aCliSettingShortcuts[];
extern const int kCliSettingShortcutCount;
extern const SCliShortcut g_aCliEnvShortcuts[];
extern const int kCliEnvShortcutCount;

// The definition of an option by name, or null.
const SCliOptionDef* CliFindOption(const char* name);
