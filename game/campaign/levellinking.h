// ZLevelLinking: the campaign of the active profile. It keeps the profile record (campaignrecord.h),
// the fixed order of the thirteen levels, the sequence of scenes between missions (intro,
// premission, briefing, main scene, postmission, newspaper, front end), completion and unlocking,
// statistics, money, notoriety, intel, saves allowed, and the available items with the suitcase.
// Every change that stores writes the record to the global store as "dataProfile", from which
// the next instance (after a scene change or an engine restart) reads it back.
#pragma once

#include "game/campaign/campaignrecord.h"

#include <cstdint>

class ZItem;

class ZLevelLinking {
public:
    static constexpr int kLevelCount = 13;
    static constexpr int kLevelColumns = 8;
    static constexpr int kSuitcaseItems = sDifficultyRecord::kItems;
    static constexpr int kActionRows = 32;
    static constexpr const char* kStoreName = "dataProfile";

    // The columns of the level table.
    enum EColumn { kColLevel = 0, kColUnlocks, kColFirstScene, kColBriefing, kColLoadout, kColExtraScene, kColNews, kColPostmission };
    // The states of the scene sequence (`next_scene_name_type`).
    enum ESceneType {
        kSceneMain = 0,
        kSceneFirst = 2,
        kSceneBriefing = 3,
        kScenePremission = 4,
        kSceneExtra = 5,
        kSceneNews = 6,
        kScenePostmission = 7,
        kSceneIntroMovie = 8,
        kSceneLevelStart = 9,
        kSceneSaveAndContinue = 10,
    };

    // One row per level (the row is the level number), column 0 the level code. Mods may put a
    // custom level into columns 0 and 2 of rows 1 to 11 for one run.
    static const char* s_asLevelname[kLevelCount][kLevelColumns];
    // Up to three input action names per row of `button_config`.
    static const char* const s_asActionNames[kActionRows][3];
    static constexpr const char* szWeaponFileName = "premission";
    static constexpr const char* szIntroMovie = "IntroMovie";

    // A fresh record, then the stored one when the global store holds it; the default items are
    // added on the first construction of a program run.
    ZLevelLinking();
    // Stores.
    ~ZLevelLinking();
    ZLevelLinking(const ZLevelLinking&) = delete;
    ZLevelLinking& operator=(const ZLevelLinking&) = delete;

    // "dataProfile" into the record; false (the record untouched) when the store has none.
    bool ReadGlobals();
    // The record into the global store; false (one log line) when there is no store.
    bool WriteGlobals();

    void Init(int difficulty, const char* profileName, bool clear);
    // A new or reset profile: level 1 unlocked, level 0 current, 75,000 money and the default
    // items in every difficulty; normal difficulty active.
    void Clear();
    bool IsProfileValid() const { return m_Profile.profile_name[0] != '\0'; }
    bool IsGameInProgress() const;
    int GetDifficulty() const { return m_Profile.difficulty; }
    void SetDifficulty(int difficulty);

    // Level numbers and names; -1 or null outside the table.
    static int LevelNameToNum(const char* name);
    static const char* LevelNumToName(int level);
    // The statistics number of a level (shifted by one unless the build is tagged).
    static int LevelNameToStatNum(const char* name);
    static int LevelNumToStatNum(int level);
    static bool IsStatGiving(int level);
    // The edition: "BuildTag" set to "Demo", or set to something else.
    static bool IsDemo();
    static bool IsTagged();

    int GetCurrentLevelNum() const { return Active().current_level; }
    const char* GetCurrentLevelName() const { return LevelNumToName(Active().current_level); }
    int SetCurrentLevel(int level);
    int SetCurrentLevel(const char* name);
    const char* GetNextLevelName(bool advance);
    void CompleteCurrentLevel();
    void UncompleteLevel(int level);
    bool IsCompleted(int level) const;
    bool IsCompleted(const char* name) const;

    // The scene sequence: the next scene to load (it moves the sequence on); empty when the
    // state names none. The text lives until the next call.
    const char* GetNextSceneName();
    void IncNextSceneType();
    bool GetNextSceneHideout(bool clear);

    bool GetStatistics(const char* name, sStatStruct& out) const;
    bool GetStatistics(int level, sStatStruct& out) const;
    void SetStatistics(const sStatStruct& statistics);
    void SetLastCompletedLevelStats(const sStatStruct& statistics) { Active().last_completed_level_stats = statistics; }
    void GetLastCompletedLevelStats(sStatStruct& out) const { out = Active().last_completed_level_stats; }

    int GetTeskerTotalMoney() const;
    void IncMoney(int delta);
    void IncNotoriety(int delta);
    int GetMoney() const { return Active().money; }
    int GetNotoriety() const { return Active().notoriety; }
    void BuyIntel(int level);
    bool IsIntelBought(int level) const;
    // The kind of the objective whose briefing button was labelled last (1 target … 6 optional).
    int m_iCurrentObjectiveKind = 0;
    void IncNumOfSaves();
    int GetNumOfSaveGamesAllowed() const;

    // The profile's button configuration: row `row` of the action names bound to (device,
    // control) as the input adjusts them, kept in `button_config`; and every row applied.
    void OverrideAction(int row, int device, int control);
    void ReassignButtons();
    // Counts the profiles' overrides re-applied (ReassignButtons), so that a list showing the
    // bindings knows its texts are old.
    static uint32_t s_lButtonsReassigned;

    // The available items and the suitcase of the active difficulty.
    bool AddAvailableItem(const sSuitcaseItem& item, bool replaceAvailable);
    // An item of the scene, by its item type: a new entry has no ammunition and no mask chosen.
    bool AddAvailableItem(ZItem* item, bool resetAvailable);
    bool AddAvailableItemOfType(int type, bool resetAvailable);
    void RemoveAvailableItem(int type);
    int GetAvailableItem(int type, sSuitcaseItem& out) const;
    bool GetAvailableItemAt(int index, sSuitcaseItem& out) const;
    bool GetNextAvailableItem(sSuitcaseItem& out);
    static bool IsItemAllowedAvailable(int type);
    bool PutItemInSuitcase(int type);
    bool RemoveItemFromSuitcase(int type);
    bool GetSuitcaseItem(int type, sSuitcaseItem& out) const;
    bool GetFirstSuitcaseItem(sSuitcaseItem& out, bool restart, bool everyEntry);
    bool GetNextSuitcaseItem(sSuitcaseItem& out, bool everyEntry);
    void ClearSuitcase();
    void AddDefaultAvailableWeapons();

    // The record of the active difficulty (the first one while `difficulty` is out of range).
    sDifficultyRecord& Active();
    const sDifficultyRecord& Active() const;

    sProfileHeader m_Profile;
    uint32_t m_iItemCursor = 0;

private:
    void InitializeRecord();
    int NextSceneType(int type) const;
    void AddDefaultItems();
    int FindItem(int type) const;
    char m_szSceneName[128] = {};
};

// The default items are added on the first construction of a program run only.
extern bool g_bAddDefaultWeapons;

// The profile's button configuration as the key configuration menu changes it: a row gives up a
// control in every action it names, the give-up is stored as the pair {-2 - device, control},
// and all 32 rows return to their default bindings' pair {-1, -1}.
void PortUnbindButton(int row, int device, int control);
void PortMarkButtonUnbound(ZLevelLinking* linking, int row, int device, int control);
void PortResetButtons(ZLevelLinking* linking);
