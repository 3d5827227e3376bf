// The mod manager as start-up, the command line and the session loop see it: scanning the mod
// folders, the command line's overrides for this run, the discovered mods and the levels that
// active mods declare, and the mods' settings.
#pragma once

#include <cstdint>

enum EModCategory : int32_t {
    MODCAT_OTHER = 0,
};

struct SModInfo {
    char m_szId[64];
    char m_szName[96];
    EModCategory m_eCategory;
    bool m_bEnabled;
    bool m_bBuiltin;
    bool m_bLoadError;
};

struct SModLevel {
    char m_szId[64];
    char m_szTitle[96];
    char m_szBaseScene[96];
    char m_szBriefing[256];
    char m_szModId[64];
    char m_szMission[160];
    char m_szSceneCode[8];
    int32_t m_iMissionSlot;
};

// One setting of a mod; kind 0 is a yes/no setting whose value is m_bValue, kind 3 a choice
// among m_iChoiceCount texts of which m_iChoice is current.
struct SModSetting {
    static constexpr int kMaxChoices = 8;

    char m_szKey[64];
    int32_t m_iKind;
    bool m_bValue;
    int32_t m_iChoiceCount;
    int32_t m_iChoice;
    char m_aszChoices[kMaxChoices][32];
};

constexpr int32_t kModSettingChoice = 3;

// Initialises the manager and scans the mod folders; safe mode keeps user mods off.
void ModManagerInit(bool safeMode);
void ModManagerShutdown();

// The command line's overrides for this run.
void ModManagerClearCliOverrides();
void ModManagerSetCliModsDir(const char* folder);
void ModManagerSetCliOnlyMods(bool only);
void ModManagerSetCliGamemode(const char* id);
void ModManagerAddCliEnableMod(const char* id);
void ModManagerAddCliDisableMod(const char* id);

// The discovered mods.
int ModManagerCount();
const SModInfo* ModManagerGet(int index);
int ModManagerUserCount();
int ModManagerUserActiveCount();
bool ModManagerIsModActive(const SModInfo* mod);
const char* ModCategoryName(EModCategory category);

// Levels declared by the active mods.
int ModManagerLevelCount();
const SModLevel* ModManagerLevelGet(int index);

// A mod's setting by mod id and key (any case), or null.
const SModSetting* ModManagerFindSetting(const char* modId, const char* key);
// The yes/no value of a built-in mod's setting; false when absent.
bool BuiltinModOption(const char* modId, const char* key);
// The text of a choice setting's current choice; null for another kind or an index out of range.
const char* ModSettingChoiceText(const SModSetting* setting);
// Whether mods hide one of the seven built-in HUD elements (2 is the compass).
bool PortModHudElementHidden(int element);
