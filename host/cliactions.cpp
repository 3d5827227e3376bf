// What the command line does after parsing: its output functions, the setting overrides, and the
// immediate actions (help, the user directory, saving and the listings).
#include "host/cli.h"

#include "game/campaign/saveprofile.h"
#include "host/configfile.h"
#include "host/mods/modmanager.h"
#include "host/userdir.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Carries out what the parsed record asks for, reading it through CliOptions, so CliParse has to
// run first. CliApplyConfigOverrides hands the queued settings to the settings store, and
// CliHandleImmediateActions then prints, saves or lists and tells the caller whether to exit. For
// --save-config to write the overridden values, the overrides have to be applied before the
// immediate actions run. The output goes through CliPrint and CliError, which flush after each
// call so that the two streams keep their order.
constexpr int kProfileListMax = 32;

// Indexed by the same numbers CliResolveDifficulty returns, so the order of the two must agree.
const char* const kDifficultyNames[4] = {"rookie", "normal", "expert", "professional"};

// The printed numbers are the indexes CliResolveMissionIndex accepts: the first mod level shows as
// 13, the second as 14.
void ListMissions()
{
    CliPrint("Quick Play missions (start the tutorial through Play):\n");
    for (int i = 1; i < kCliCampaignMissions; ++i)
        CliPrint("  %2d  %-4s  %s\n", i, CliMissionCode(i), CliMissionTitle(i));
    int levels = ModManagerLevelCount();
    if (levels <= 0)
        return;
    CliPrint("\nActive mod levels:\n");
    for (int i = 0; i < levels; ++i) {
        const SModLevelDef* level = ModManagerLevelGet(i);
        // A missing level is left out without renumbering the ones after it.
        if (level)
            CliPrint("  %2d  %-24s  %s (%s)\n", kCliCampaignMissions + i, level->m_szId, level->m_szTitle,
                     level->m_szModId);
    }
}

void ListMods()
{
    // The built-in totals stand in the heading, so a first pass counts them before any row is
    // printed.
    int count = ModManagerCount();
    int builtin = 0;
    int builtinActive = 0;
    for (int i = 0; i < count; ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (mod && mod->m_bBuiltIn) {
            ++builtin;
            builtinActive += ModManagerIsModActive(mod) ? 1 : 0;
        }
    }
    CliPrint("Discovered mods (%d user, %d active; %d built-in, %d active):\n", ModManagerUserCount(),
             ModManagerUserActiveCount(), builtin, builtinActive);
    for (int i = 0; i < count; ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (!mod)
            continue;
        // The first state that holds wins: an error hides the other two, and ENABLED is left for a
        // mod that is switched on but not active.
        const char* status = mod->m_bErrorEntry            ? "ERROR"
                             : ModManagerIsModActive(mod) ? "ACTIVE"
                             : mod->m_bEnabled            ? "ENABLED"
                                                          : "OFF";
        // A mod that did not load says why after its name.
        CliPrint("  %-7s  %-8s  %-11s  %-28s  %s%s%s%s\n", status, mod->m_bBuiltIn ? "BUILTIN" : "USER",
                 ModCategoryName(mod->m_eCategory), mod->m_szId, mod->m_szName,
                 mod->m_bErrorEntry && mod->m_szNotice[0] ? "  (" : "", mod->m_bErrorEntry ? mod->m_szNotice : "",
                 mod->m_bErrorEntry && mod->m_szNotice[0] ? ")" : "");
    }
}

void ListProfiles()
{
    SKvnProfileSummary* profiles =
        static_cast<SKvnProfileSummary*>(SDL_calloc(kProfileListMax, sizeof(SKvnProfileSummary)));
    if (!profiles) {
        CliError("out of memory");
        return;
    }
    int count = SaveProfileList(profiles, kProfileListMax);
    // The count may exceed the array, so it is cut to the 32 records that were allocated before
    // the loop indexes them.
    if (count > kProfileListMax)
        count = kProfileListMax;
    if (count <= 0) {
        CliPrint("No *.kvnprofile.json profiles found.\n");
    } else {
        CliPrint("Profiles (%d):\n", count);
        for (int i = 0; i < count; ++i) {
            const SKvnProfileSummary& p = profiles[i];
            // Damaged with no backup to read: only the name and the file are shown, as the other
            // fields have no source.
            if (p.m_bDamaged && !p.m_bFromBackup) {
                CliPrint("  %-20s  [CORRUPT]  %s\n", p.m_szName, p.m_szFile);
                continue;
            }
            // Clamped to 0..3 so that the name lookup stays inside its array: -1 gives rookie, 7
            // gives professional.
            int difficulty = p.m_iDifficulty < 0 ? 0 : p.m_iDifficulty > 3 ? 3 : p.m_iDifficulty;
            // Null for an index outside the campaign, such as 13 for a mod level; the rows then
            // show "?".
            const char* code = CliMissionCode(p.m_iLevelIndex);
            if (p.m_bDamaged) {
                CliPrint("  %-20s  [CORRUPT]  %s (its .bak reads: %s  level=%s  money=$%u  saves=%d  quick=%s)\n",
                         p.m_szName, p.m_szFile, kDifficultyNames[difficulty], code ? code : "?", p.m_uMoney,
                         p.m_iUsedSlots, p.m_bQuickSave ? "yes" : "no");
                continue;
            }
            CliPrint("  %-20s  %-12s  level=%-4s  money=$%-8u  saves=%d  quick=%s  %s\n", p.m_szName,
                     kDifficultyNames[difficulty], code ? code : "?", p.m_uMoney, p.m_iUsedSlots,
                     p.m_bQuickSave ? "yes" : "no", p.m_szFile);
        }
    }
    SDL_free(profiles);
}

}  // namespace

// Adds the line end itself, so messages are passed without one; CliPrint adds none.
void CliError(const char* fmt, ...)
{
    std::fputs("kelvane: ", stderr);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void CliPrint(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stdout, fmt, args);
    va_end(args);
    std::fflush(stdout);
}

bool CliApplyConfigOverrides()
{
    const SCliOptions* c = CliOptions();
    bool ok = true;
    for (int i = 0; i < c->m_iSetOpCount; ++i) {
        const SCliSetOp& op = c->m_aSetOps[i];
        // The last argument marks the value as one-off, which holds unless --save-config was
        // given.
        if (!SettingsSetByPath(op.m_szPath, op.m_szValue, !c->m_bSaveConfig)) {
            CliError("unknown setting \"%s\"", op.m_szPath);
            ok = false;
        }
    }
    return ok;
}

bool CliHandleImmediateActions(int* exitCode)
{
    const SCliOptions* c = CliOptions();
    *exitCode = 0;
    // Help and the user directory return before the save, so combining them with --save-config
    // writes nothing.
    if (c->m_bHelp) {
        CliPrintHelp();
        return true;
    }
    if (c->m_bPrintUserDir) {
        char root[kUserPathMax];
        UserRootDir(root);
        CliPrint("%s\n", root);
        return true;
    }
    // A successful save does not end the program by itself; a failed one does, with exit code 1
    // and no listings.
    if (c->m_bSaveConfig && !SettingsSave()) {
        CliError("failed to write kvn.config.json");
        *exitCode = 1;
        return true;
    }
    bool listed = false;
    if (c->m_bListConfig) {
        char* text = SettingsSerializeJson(true);
        if (text) {
            // Printed through "%s" because a percent sign in the JSON would otherwise be read as a
            // format.
            CliPrint("%s", text);
            SDL_free(text);
        }
        listed = true;
    }
    if (c->m_bListMissions) {
        ListMissions();
        listed = true;
    }
    if (c->m_bListMods) {
        ListMods();
        listed = true;
    }
    if (c->m_bListProfiles) {
        ListProfiles();
        listed = true;
    }
    // Several listings can be combined in one run; --no-run exits with code 0 even when nothing
    // was listed, for example after a save.
    return listed || c->m_bNoRun;
}
