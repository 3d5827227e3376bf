// The mod manager: the discovered mods (built-in ones first, then the user's in their order),
// the command line's overrides for this run, activation with conflicts, dependencies, load order
// and one game mode, the custom levels of active mods, and the mods' settings.
#pragma once

#include <cstddef>
#include <cstdint>

struct SModJson;
struct SModPackage;

enum EModCategory : int32_t {
    MODCAT_GAMEPLAY = 0,
    MODCAT_GAMEMODE = 1,
    MODCAT_UI = 2,
    MODCAT_ASSETS = 3,
    MODCAT_SCRIPTS = 4,
    MODCAT_LEVEL = 5,
    MODCAT_CAMERA = 6,
    MODCAT_MULTIPLAYER = 7,
};

enum EModSettingType : int32_t {
    MODSETTING_BOOL = 0,
    MODSETTING_INT = 1,
    MODSETTING_FLOAT = 2,
    MODSETTING_CHOICE = 3,
    MODSETTING_STRING = 4,
};

constexpr int32_t kModSettingChoice = MODSETTING_CHOICE;

// One declared setting of a mod.
struct SModSettingDef {
    static constexpr int kMaxChoices = 8;

    char m_szKey[48];
    char m_szLabel[64];
    char m_szHelp[160];
    int32_t m_iType;                 // EModSettingType
    uint8_t m_bDefaultBool;
    uint8_t m_bValueBool;
    double m_dDefaultNumber;
    double m_dValueNumber;
    double m_dMin;
    double m_dMax;
    double m_dStep;
    char m_aszChoices[kMaxChoices][48];
    int32_t m_iChoiceCount;
    int32_t m_iDefaultChoice;
    int32_t m_iValueChoice;
    char m_szDefaultString[64];
    char m_szValueString[64];
    int32_t m_iMaxLength;            // string: 1 to 63 bytes
    char m_szTab[16];
    char m_szGroup[48];
    char m_szRequires[48];
};

// One declared key binding: keys are SDL scancodes (0 none), pads pad-binding numbers (-1 none).
struct SModBindingDef {
    char m_szId[48];
    char m_szLabel[64];
    char m_szHelp[160];
    int32_t m_iDefaultKey;
    int32_t m_iDefaultKey2;
    int32_t m_iDefaultPad;
    int32_t m_iKey;
    int32_t m_iKey2;
    int32_t m_iPad;
};

// One custom level of a mod.
struct SModLevelDef {
    char m_szId[64];
    char m_szTitle[96];
    char m_szBaseScene[96];
    char m_szBriefing[256];
    char m_szModId[64];
    char m_szMission[160];
    char m_szSceneCode[8];
    int32_t m_iMissionIndex;         // the campaign slot (row of the campaign's level table)
};

constexpr int kModMaxRecords = 64;
constexpr int kModMaxDependencies = 8;
constexpr int kModMaxSettings = 12;
constexpr int kModMaxLevels = 8;
constexpr int kModMaxBindings = 8;
constexpr int kModMaxToggles = 4;

// One discovered mod, or an error entry for a package that could not be loaded.
struct SModInfo {
    char m_szId[64];
    char m_szName[96];
    char m_szVersion[32];
    char m_szAuthor[64];
    char m_szDescription[384];
    char m_szRootPath[1024];
    char m_szEntry[160];
    char m_szIcon[160];
    char m_szGamemodeId[64];
    char m_szGamemodeTitle[64];
    char m_szGamemodeSubtitle[160];
    char m_szGamemodeStartScene[96];
    char m_aszDependencies[kModMaxDependencies][64];
    int32_t m_iDependencyCount;
    char m_aszConflicts[kModMaxDependencies][64];
    int32_t m_iConflictCount;
    SModSettingDef m_aSettings[kModMaxSettings];
    int32_t m_iSettingCount;
    SModLevelDef m_aLevels[kModMaxLevels];
    int32_t m_iLevelCount;
    SModBindingDef m_aBindings[kModMaxBindings];
    int32_t m_iBindingCount;
    char m_szStatus[192];
    char m_szNotice[192];
    int32_t m_iSchemaVersion;
    EModCategory m_eCategory;
    uint8_t m_bIsArchive;
    uint8_t m_bEnabled;
    uint8_t m_bBuiltIn;
    char m_aszToggles[kModMaxToggles][48];
    int32_t m_iToggleCount;
    uint8_t m_bHasGamemode;
    uint8_t m_bSeparateSave;
    uint8_t m_bContracts;
    uint8_t m_bErrorEntry;
    uint8_t m_bActive;
    SModPackage* m_pPackage;
};

// Life cycle; Init scans the mod folders, safe mode keeps user mods off.
void ModManagerInit(bool safeMode);
void ModManagerShutdown();
void ModManagerRefresh();
// Writes the configuration when initialised and not in safe mode.
void ModManagerSave();

// The command line's overrides for this run.
void ModManagerClearCliOverrides();
void ModManagerSetCliModsDir(const char* folder);
void ModManagerSetCliOnlyMods(bool only);
void ModManagerSetCliGamemode(const char* id);
void ModManagerSetCliCustomLevel(const char* id);
void ModManagerAddCliEnableMod(const char* id);
void ModManagerAddCliDisableMod(const char* id);

// The discovered mods. Records are copied by value: a pointer lives until the next rescan or
// reorder; callers keep indices.
bool ModManagerSafeMode();
int ModManagerCount();
const SModInfo* ModManagerGet(int index);
int ModManagerUserCount();
int ModManagerUserActiveCount();
int ModManagerActiveCount();
int ModManagerActiveOrderCount();
const SModInfo* ModManagerActiveOrderGet(int index);
bool ModManagerIsModActive(const SModInfo* mod);
bool ModManagerContractsEnabled();
// The user mods folder (created when missing); false when it cannot be named.
bool ModManagerModsFolder(char* out, size_t capacity);
const char* ModManagerBuiltinFolder();
const char* ModCategoryName(EModCategory category);

// Game modes: choice 0 is the campaign, then the eligible providers in record order.
int ModManagerGamemodeChoiceCount();
const char* ModManagerGamemodeChoiceTitle(int choice);
const char* ModManagerGamemodeChoiceId(int choice);
int ModManagerActiveGamemodeChoice();
void ModManagerSetActiveGamemodeChoice(int choice);
const char* ModManagerActiveGamemodeId();
const SModInfo* ModManagerActiveGamemodeMod();
// "mod_saves/<game mode>/" while a game mode with separate saves runs, else "".
const char* ModManagerSaveFolder();

// Levels declared by the active mods, and the one chosen for this run.
int ModManagerLevelCount();
const SModLevelDef* ModManagerLevelGet(int index);
void ModManagerSetActiveCustomLevel(const char* id);
const SModLevelDef* ModManagerActiveCustomLevel();

// Edits of the launcher's mod list.
bool ModManagerToggle(int index);
bool ModManagerMoveUp(int index);
bool ModManagerMoveDown(int index);
void ModManagerDisableAll();
// Copies a mod archive into the user mods folder; `error` (when given) names a failure.
bool ModManagerInstallZip(const char* path, char* error, size_t capacity);

// A new `mods` section of the configuration.
SModJson* BuildModsJson();

// A mod's setting by mod id and key (any case), or null.
const SModSettingDef* ModManagerFindSetting(const char* modId, const char* key);
// The yes/no value of a built-in mod's setting; false when absent.
bool BuiltinModOption(const char* modId, const char* key);
// The text of a choice setting's current choice; null for another kind or an index out of range.
const char* ModSettingChoiceText(const SModSettingDef* setting);
// Whether mods hide one of the seven built-in HUD elements (2 is the compass).
bool PortModHudElementHidden(int element);
// The OSD switch of the mods' Lua HUD functions (1 at start): while it is 0 the OSD draws nothing.
extern int32_t g_lShowOsd;
