// The command line: kelvane [options] [pc_install_path] [EngineOption=Value ...]. CliParse fills
// one static record that main acts on in a fixed order; the immediate actions print help, the
// user directory and the listings; CliMenuFrame opens a menu named on the command line once the
// game is ready.
#pragma once

#include <cstdint>

constexpr int kCliSetOpMax = 64;
constexpr int kCliEngineOptionMax = 64;
constexpr int kCliSetPathSize = 128;
constexpr int kCliPathSize = 1024;

struct SCliSetOp {
    char m_szPath[kCliSetPathSize];
    char m_szValue[kCliPathSize];
};

struct SCliOptions {
    bool m_bHelp;
    bool m_bPrintUserDir;
    bool m_bNoRun;
    bool m_bSaveConfig;
    bool m_bResetConfig;
    bool m_bListConfig;
    bool m_bListMissions;
    bool m_bListMods;
    bool m_bListProfiles;
    char m_szConfigPath[kCliPathSize];
    char m_szUserDir[kCliPathSize];
    char m_szPcInstall[kCliPathSize];
    bool m_bLauncher;
    bool m_bPlay;
    char m_szLauncherScreen[64];
    char m_szLauncherTab[32];
    int32_t m_iLauncherRow;
    bool m_bLauncherRowSet;
    char m_szMission[96];
    char m_szDifficulty[32];
    char m_szLoadout[160];
    char m_szScene[128];
    char m_szMenu[64];
    char m_szContract[64];
    char m_szProfile[64];
    bool m_bCreateProfile;
    bool m_bNoMods;
    SCliSetOp m_aSetOps[kCliSetOpMax];
    int32_t m_iSetOpCount;
    const char* m_apEngineOptions[kCliEngineOptionMax];
    int32_t m_iEngineOptionCount;
};

// Fills the record from the arguments; false after an error (already printed).
bool CliParse(int argc, char** argv);
const SCliOptions* CliOptions();
// Applies the --set operations and setting shortcuts in command-line order (one-off unless
// --save-config was given); false when a path was unknown (the others are still applied).
bool CliApplyConfigOverrides();
// Help, the user directory, saving and the listings; true when the program should exit now with
// *exitCode.
bool CliHandleImmediateActions(int* exitCode);
// -1, or 0 (rookie) to 3 (professional).
int CliResolveDifficulty(const char* text);
// -1, or a mission index: 0..12 the campaign (0 the tutorial), 13 on the active mods' levels.
int CliResolveMissionIndex(const char* text);
// Clears the menu automation (the parser calls it).
void CliMenuReset();
// Per-frame menu automation, called from the main loop.
void CliMenuFrame();

// "kelvane: " and the text on the standard error stream; the text on the standard output stream.
void CliError(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void CliPrint(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The help text on the standard output stream.
void CliPrintHelp();

// The campaign missions as the command line knows them.
constexpr int kCliCampaignMissions = 13;
const char* CliMissionCode(int index);    // "M00".. for 0..12, else null
const char* CliMissionTitle(int index);   // the display title for 0..12, else null
