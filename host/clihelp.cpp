// The help text of the command line.
#include "host/cli.h"

#include "host/clitable.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Prints the help in two ways: the sections name options whose label and text come from the shared
// option table, while the shortcut and automation lists are fixed strings set in three columns.
// CliPrintHelp walks the sections, looks each name up and passes the definition to PrintOption,
// which prints the label and leaves the text to PrintWrapped. The label field and this column have
// to agree, since continuation lines are indented by it.
constexpr int kHelpColumn = 31;   // two blanks and a field of 29 characters
constexpr int kHelpWidth = 80;    // longer help texts continue on further lines

struct SHelpSection {
    const char* m_pszTitle;
    // Unused entries are null and end the list early; the longest section uses 11 of the 12.
    const char* m_apszOptions[12];
};

const SHelpSection kSections[] = {
    {"Configuration (kvn.config.json in the user directory):",
     {"--config", "--user-dir", "--set", "--save-config", "--reset-config", "--no-run"}},
    {"Inspection:",
     {"--help", "--print-user-dir", "--list-config", "--list-missions", "--list-mods", "--list-profiles"}},
    {"Launching & Menus:",
     {"--launcher", "--launcher-tab", "--launcher-row", "--launcher-capture", "--play", "--menu", "--mission",
      "--difficulty", "--loadout", "--scene", "--contract"}},
    {"Profiles (<profilename>.kvnprofile.json in the user directory):", {"--profile", "--create-profile"}},
    {"Mods:", {"--no-mods", "--mods-dir", "--only-mods", "--enable-mod", "--disable-mod", "--gamemode"}},
};

// Not looked up in any table, so a changed option has to be edited here as well. Each group of
// three makes one printed line.
const char* const kShortcuts[] = {
    "--pc-install <path>", "--texture-pack <path>", "--width <px>",
    "--height <px>", "--window-mode <mode>", "--fps <30..240|display>",
    "--scale <1..4>", "--ao <0..100>", "--aa <off|fxaa>",
    "--vsync <0|1|on|off>", "--fov <60..120>", "--brightness <50..150>",
    "--skip-intros",
};

const char* const kAutomation[] = {
    "--no-movies", "--frames <N>", "--deterministic",
    "--capture-dir <dir>", "--capture-every <N>", "--capture-limit <N>",
    "--capture-ring <N>", "--input-script <path>",
};

// The help text from the given column, cut at blanks into lines no wider than kHelpWidth.
void PrintWrapped(const char* text)
{
    // 80 - 31 leaves 49 characters per line.
    const int room = kHelpWidth - kHelpColumn;
    bool first = true;
    while (*text) {
        int length = int(SDL_strlen(text));
        int take = length;
        if (length > room) {
            // The search starts at the character just past the room, so a word that ends exactly
            // at 49 still fits. With 60 characters and the last usable blank at 45, the first line
            // takes 45 and the next starts at 46 with the remaining 14.
            take = room;
            while (take > 0 && text[take] != ' ')
                --take;
            // No blank to cut at: the word is split at the full width, which also keeps the loop
            // moving forward.
            if (take == 0)
                take = room;
        }
        // The first line follows the label already printed; only later ones need the indent.
        if (!first)
            CliPrint("%*s", kHelpColumn, "");
        CliPrint("%.*s\n", take, text);
        first = false;
        text += take;
        while (*text == ' ')
            ++text;
    }
}

void PrintOption(const SCliOptionDef* def)
{
    char label[64];
    // An option with an alias shows the alias in place of any placeholder.
    if (def->m_pszAlias)
        SDL_snprintf(label, sizeof label, "%s, %s", def->m_pszAlias, def->m_pszName);
    else if (def->m_pszPlaceholder)
        SDL_snprintf(label, sizeof label, "%s %s", def->m_pszName, def->m_pszPlaceholder);
    else
        SDL_snprintf(label, sizeof label, "%s", def->m_pszName);
    // Two blanks and 29 characters make up kHelpColumn; a longer label pushes only its own first
    // line to the right.
    CliPrint("  %-29s", label);
    PrintWrapped(def->m_pszHelp);
}

// Three options per line, in fields of 29 and 27 characters.
void PrintColumns(const char* const* items, int count)
{
    for (int i = 0; i < count; i += 3) {
        if (i + 2 < count)
            CliPrint("  %-29s%-27s%s\n", items[i], items[i + 1], items[i + 2]);
        else if (i + 1 < count)
            CliPrint("  %-29s%s\n", items[i], items[i + 1]);
        else
            CliPrint("  %s\n", items[i]);
    }
}

}  // namespace

void CliPrintHelp()
{
    CliPrint("Kelvane - Tesker: Ashen Tally (SDL3 Port)\n"
             "\n"
             "Usage:\n"
             "  kelvane [options] [pc_install_path] [EngineOption=Value ...]\n"
             "\n");
    for (const SHelpSection& section : kSections) {
        CliPrint("%s\n", section.m_pszTitle);
        for (const char* name : section.m_apszOptions) {
            // A null entry marks the end of a section's names.
            if (!name)
                break;
            // A name the option table does not know is skipped without a message.
            if (const SCliOptionDef* def = CliFindOption(name))
                PrintOption(def);
        }
        CliPrint("\n");
    }
    CliPrint("Config Shortcuts (also editable via --set):\n");
    PrintColumns(kShortcuts, int(SDL_arraysize(kShortcuts)));
    CliPrint("\n");
    CliPrint("Automation / Debugging:\n");
    PrintColumns(kAutomation, int(SDL_arraysize(kAutomation)));
    CliPrint("\n");
}
