// Parsing the command line into the one static record.
#include "host/cli.h"

#include "host/clitable.h"
#include "host/mods/modmanager.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Turns the arguments into this record, which the rest of the program reads through CliOptions.
// CliParse clears the earlier state and offers each argument to ParseOption, which searches the
// option table, then the setting shortcuts, then the environment shortcuts. Settings are only
// queued here, in order, for CliApplyConfigOverrides; mod choices go straight to the mod manager
// and automation switches into the environment. What no table knows is taken as an engine option
// or the installation path, or is refused. After an error the effects of earlier arguments remain,
// so the caller has to stop on false.
SCliOptions s_Cli;

// Copies a text into a record field, cut to the field's size.
template <size_t N>
void CopyText(char (&field)[N], const char* text)
{
    // N comes from the field itself, and the result is terminated even when cut: a 64-byte field
    // keeps at most 63 bytes.
    SDL_strlcpy(field, text, N);
}

// Copies a path into a 1,024-byte field; a longer path is refused rather than cut onto another.
bool CopyPath(char (&field)[kCliPathSize], const char* option, const char* text)
{
    // The terminator needs a byte too, so 1,023 bytes is the longest path taken.
    if (SDL_strlen(text) >= kCliPathSize) {
        CliError("%s is too long (at most %d bytes)", option, kCliPathSize - 1);
        return false;
    }
    CopyText(field, text);
    return true;
}

// The path comes with a length because in "--set path=value" it ends at the '=' and not at a
// terminator.
bool AddSetOp(const char* path, size_t pathLength, const char* value, const char* option)
{
    if (pathLength >= size_t(kCliSetPathSize)) {
        CliError("--set path too long");
        return false;
    }
    if (s_Cli.m_iSetOpCount >= kCliSetOpMax) {
        CliError("too many --set options (max %d)", kCliSetOpMax);
        return false;
    }
    // The entry is filled first and counted last, so a value that is too long leaves the queue as
    // it was.
    SCliSetOp& op = s_Cli.m_aSetOps[s_Cli.m_iSetOpCount];
    if (!CopyPath(op.m_szValue, option, value))
        return false;
    SDL_memcpy(op.m_szPath, path, pathLength);
    op.m_szPath[pathLength] = '\0';
    ++s_Cli.m_iSetOpCount;
    return true;
}

bool AddSetArgument(const char* argument)
{
    // The first '=' splits the argument: "a.b=c=d" sets a.b to "c=d". An empty value is allowed,
    // an empty path is not.
    const char* equals = SDL_strchr(argument, '=');
    if (!equals || equals == argument) {
        CliError("--set requires <path>=<value>, got \"%s\"", argument);
        return false;
    }
    return AddSetOp(argument, size_t(equals - argument), equals + 1, "--set");
}

// Enables or disables each id of a comma list; an empty piece (two commas in a row, or a comma
// at the end) ends the list.
void AddCommaListMods(const char* list, bool enable)
{
    char copy[512];
    // The commas are overwritten below, so the work is done on a copy, which holds at most 511
    // bytes of the list.
    SDL_strlcpy(copy, list, sizeof copy);
    char* piece = copy;
    for (;;) {
        char* comma = SDL_strchr(piece, ',');
        if (comma)
            *comma = '\0';
        // Tested before the blanks are skipped: "a,,b" stops after a, while "a, ,b" passes over
        // the blank piece and still reaches b.
        if (!*piece)
            return;
        while (*piece == ' ' || *piece == '\t')
            ++piece;
        if (*piece) {
            if (enable)
                ModManagerAddCliEnableMod(piece);
            else
                ModManagerAddCliDisableMod(piece);
        }
        if (!comma)
            return;
        piece = comma + 1;
    }
}

void SetEnvironment(const char* name, const char* value)
{
    // The 1 replaces a value already in the environment. SDL's call is not thread-safe, so parsing
    // belongs before threads that use the environment.
    SDL_setenv_unsafe(name, value, 1);
}

// An option that takes a value matches as itself (the value is the next argument) or as itself
// followed by '=' and the value. 0: no match; 1: matched; -1: matched but the value is missing
// (no next argument, or one that begins with "--"; "--name=--text" still passes such a value).
int MatchOption(const char* argument, const char* name, int* index, int argc, char** argv, const char** value)
{
    size_t length = SDL_strlen(name);
    if (SDL_strncmp(argument, name, length) != 0)
        return 0;
    // The value may be empty in this form, and the next argument is not touched.
    if (argument[length] == '=') {
        *value = argument + length + 1;
        return 1;
    }
    // The name is only the beginning of a longer one, as --enable-mod is of --enable-mods, so the
    // search goes on.
    if (argument[length] != '\0')
        return 0;
    // A next argument that is itself an option means the value was left out (--pc-install --play).
    if (*index + 1 >= argc || SDL_strncmp(argv[*index + 1], "--", 2) == 0) {
        CliError("option %s requires a value", name);
        return -1;
    }
    *value = argv[++*index];
    // The index now stands on the value, and the loop in CliParse steps past it.
    return 1;
}

// Applies one option of the table with its value (null for flags); false after an error.
bool ApplyOption(ECliAction action, const char* value)
{
    SCliOptions& c = s_Cli;
    switch (action) {
    case CLI_HELP: c.m_bHelp = true; break;
    case CLI_PRINT_USER_DIR: c.m_bPrintUserDir = true; break;
    case CLI_NO_RUN: c.m_bNoRun = true; break;
    case CLI_SAVE_CONFIG: c.m_bSaveConfig = true; break;
    case CLI_RESET_CONFIG: c.m_bResetConfig = true; break;
    case CLI_LIST_CONFIG: c.m_bListConfig = true; break;
    case CLI_LIST_MISSIONS: c.m_bListMissions = true; break;
    case CLI_LIST_MODS: c.m_bListMods = true; break;
    case CLI_LIST_PROFILES: c.m_bListProfiles = true; break;
    case CLI_PLAY: c.m_bPlay = true; break;
    case CLI_CREATE_PROFILE: c.m_bCreateProfile = true; break;
    case CLI_NO_MODS: c.m_bNoMods = true; break;
    case CLI_ONLY_MODS: ModManagerSetCliOnlyMods(true); break;
    // Queued like a --set, so it keeps its place in the order and a later --set of the same path
    // is applied after it.
    case CLI_SKIP_INTROS: return AddSetOp("game.skip_intros", SDL_strlen("game.skip_intros"), "true", "--skip-intros");
    case CLI_NO_MOVIES: SetEnvironment("KELVANE_NO_MOVIES", "1"); break;
    case CLI_DETERMINISTIC: SetEnvironment("KELVANE_DETERMINISTIC", "1"); break;
    case CLI_LAUNCHER_SCREEN:
        c.m_bLauncher = true;
        CopyText(c.m_szLauncherScreen, value);
        break;
    case CLI_CONFIG: return CopyPath(c.m_szConfigPath, "--config", value);
    case CLI_USER_DIR: return CopyPath(c.m_szUserDir, "--user-dir", value);
    case CLI_SET: return AddSetArgument(value);
    case CLI_LAUNCHER_TAB:
        c.m_bLauncher = true;
        CopyText(c.m_szLauncherTab, value);
        break;
    case CLI_LAUNCHER_ROW: {
        c.m_bLauncher = true;
        long row = std::strtol(value, nullptr, 10);
        // Text without a number, a negative one and one too large all become 0: "5" gives 5, "-3"
        // gives 0. The flag below tells a given 0 from an option that was left out.
        c.m_iLauncherRow = row > 0 && row <= INT32_MAX ? int32_t(row) : 0;
        c.m_bLauncherRowSet = true;
        break;
    }
    case CLI_LAUNCHER_CAPTURE:
        c.m_bLauncher = true;
        SetEnvironment("KELVANE_LAUNCHER_CAPTURE", value);
        break;
    // Naming something to start implies --play, here and for --scene, --menu and --contract.
    case CLI_MISSION:
        CopyText(c.m_szMission, value);
        c.m_bPlay = true;
        break;
    // Kept as text; CliResolveDifficulty turns such a text into a number.
    case CLI_DIFFICULTY: CopyText(c.m_szDifficulty, value); break;
    case CLI_LOADOUT: CopyText(c.m_szLoadout, value); break;
    case CLI_SCENE:
        CopyText(c.m_szScene, value);
        c.m_bPlay = true;
        break;
    case CLI_MENU:
        CopyText(c.m_szMenu, value);
        c.m_bPlay = true;
        break;
    case CLI_CONTRACT:
        CopyText(c.m_szContract, value);
        c.m_bPlay = true;
        break;
    case CLI_PROFILE: CopyText(c.m_szProfile, value); break;
    case CLI_MODS_DIR: ModManagerSetCliModsDir(value); break;
    case CLI_ENABLE_MOD: AddCommaListMods(value, true); break;
    case CLI_DISABLE_MOD: AddCommaListMods(value, false); break;
    case CLI_GAMEMODE: ModManagerSetCliGamemode(value); break;
    case CLI_LAUNCHER: break;   // handled by the parser: its screen is optional
    }
    return true;
}

// The bare --launcher: the next argument is its screen when it exists, does not begin with '-'
// and contains no '='.
void ParseLauncher(int* index, int argc, char** argv)
{
    s_Cli.m_bLauncher = true;
    if (*index + 1 < argc) {
        const char* next = argv[*index + 1];
        // An argument with '=' is left for CliParse, which stores it as an engine option.
        if (next[0] != '-' && !SDL_strchr(next, '=')) {
            CopyText(s_Cli.m_szLauncherScreen, next);
            // Steps onto the screen name so that it is not read again as the installation path.
            ++*index;
        }
    }
}

// 1: the argument was an option of the tables; 0: none matched; -1: an error was printed.
int ParseOption(int* index, int argc, char** argv)
{
    const char* argument = argv[*index];
    // The first entry that matches decides, and the entry's kind selects how the argument is
    // compared.
    for (int i = 0; i < kCliOptionCount; ++i) {
        const SCliOptionDef& def = g_aCliOptions[i];
        if (def.m_eAction == CLI_LAUNCHER) {
            // Compared whole, so a form with text attached falls through to the entry for the
            // launcher screen.
            if (SDL_strcmp(argument, def.m_pszName) != 0)
                continue;
            ParseLauncher(index, argc, argv);
            return 1;
        }
        if (def.m_eAction == CLI_LAUNCHER_SCREEN) {
            size_t length = SDL_strlen(def.m_pszName);
            if (SDL_strncmp(argument, def.m_pszName, length) != 0)
                continue;
            // The value is whatever follows the table's name in the same argument; the next
            // argument is never taken.
            return ApplyOption(def.m_eAction, argument + length) ? 1 : -1;
        }
        // No placeholder means a flag. It has to match whole, so "--play=1" is not taken as
        // --play.
        if (!def.m_pszPlaceholder) {
            bool match = SDL_strcmp(argument, def.m_pszName) == 0 ||
                         (def.m_pszAlias && SDL_strcmp(argument, def.m_pszAlias) == 0);
            if (!match)
                continue;
            return ApplyOption(def.m_eAction, nullptr) ? 1 : -1;
        }
        const char* value = nullptr;
        int m = MatchOption(argument, def.m_pszName, index, argc, argv, &value);
        if (m == 0)
            continue;
        if (m < 0)
            return -1;
        return ApplyOption(def.m_eAction, value) ? 1 : -1;
    }
    for (int i = 0; i < kCliSettingShortcutCount; ++i) {
        const char* value = nullptr;
        int m = MatchOption(argument, g_aCliSettingShortcuts[i].m_pszOption, index, argc, argv, &value);
        if (m == 0)
            continue;
        if (m < 0)
            return -1;
        const char* path = g_aCliSettingShortcuts[i].m_pszTarget;
        // A shortcut becomes an ordinary queued setting, subject to the same limits on count and
        // length as --set.
        return AddSetOp(path, SDL_strlen(path), value, g_aCliSettingShortcuts[i].m_pszOption) ? 1 : -1;
    }
    for (int i = 0; i < kCliEnvShortcutCount; ++i) {
        const char* value = nullptr;
        int m = MatchOption(argument, g_aCliEnvShortcuts[i].m_pszOption, index, argc, argv, &value);
        if (m == 0)
            continue;
        if (m < 0)
            return -1;
        SetEnvironment(g_aCliEnvShortcuts[i].m_pszTarget, value);
        return 1;
    }
    // Not an error yet: CliParse still has to decide whether this is an engine option or a path.
    return 0;
}

}  // namespace

// The pointer stays the same for the whole run; the contents change only when CliParse runs.
const SCliOptions* CliOptions()
{
    return &s_Cli;
}


bool CliParse(int argc, char** argv)
{
    // All three resets come before the first argument, so a second parse does not add to the mod
    // overrides or menu state of the first.
    SDL_zero(s_Cli);
    ModManagerClearCliOverrides();
    CliMenuReset();
    bool havePcInstall = false;
    for (int i = 1; i < argc; ++i) {
        int matched = ParseOption(&i, argc, argv);
        if (matched < 0)
            return false;
        if (matched > 0)
            continue;
        const char* argument = argv[i];
        // Checked before the '=' test, so a mistyped "--widht=800" is reported instead of passing
        // as an engine option.
        if (argument[0] == '-') {
            CliError("unknown option: %s (run with --help for usage)", argument);
            return false;
        }
        if (SDL_strchr(argument, '=')) {
            // Only the pointer is stored, so argv has to outlive the record.
            if (s_Cli.m_iEngineOptionCount < kCliEngineOptionMax)
                s_Cli.m_apEngineOptions[s_Cli.m_iEngineOptionCount++] = argument;
            continue;
        }
        if (havePcInstall) {
            CliError("unexpected argument: %s", argument);
            return false;
        }
        if (!CopyPath(s_Cli.m_szPcInstall, "the PC installation path", argument))
            return false;
        havePcInstall = true;
        s_Cli.m_bPlay = true;
    }
    // Applied after the loop, so these options may stand anywhere on the command line and take
    // effect only when all arguments were accepted.
    if (s_Cli.m_szUserDir[0])
        UserSetRoot(s_Cli.m_szUserDir);
    if (s_Cli.m_szConfigPath[0])
        UserSetConfigPath(s_Cli.m_szConfigPath);
    // The launcher wins over everything that implied --play, whichever came first.
    if (s_Cli.m_bLauncher)
        s_Cli.m_bPlay = false;
    return true;
}
