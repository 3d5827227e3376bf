// ZTK3GameData: the game's game data, the object the scene database calls through the
// game-data hooks, made for every scene load. It owns the campaign record (m_LevelLinking, kept
// across scene changes and engine restarts through the global store) and the difficulty
// settings, and keeps the campaign values the characters read (difficulty and its settings,
// notoriety, level index, whether a game is in progress) as they stood when the scene started,
// the level control when there is one, and the game's item templates.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/difficultysettings.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3briefingcontrol.h"
#include "game/campaign/weaponprimtables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace BS_Runtime {
class ZMaterialDescriptionDB;
}

class ZMoneySystem;
class ZNotorietySystem;
class ZTK3ActorMovesets;
class ZTK3LevelControl;
class ZTK3WeaponUpgradeControl;
class ZTrailControl;
class ZWeaponUpgradeUtils;
class CIngameMap;

// The pad heartbeat's state: the position in the period (seconds), the strength (0 to 1, decays)
// and the strength asked for this frame (cleared by every step).
struct SHeartbeat {
    float m_fPhase = 0.0f;
    float m_fLevel = 0.0f;
    float m_fRequest = 0.0f;
};
// One frame of the heartbeat: the weak motor's strength and the strong motor's.
void HeartbeatStep(SHeartbeat& beat, float tension, float tensionJump, float frameTime, float* weak, float* strong);

class ZTK3GameData : public ZGameData {
public:
    // Reads the campaign record, makes the game's menu definitions and the difficulty settings.
    ZTK3GameData();
    ~ZTK3GameData() override;

    // The engine's level change, then the difficulty, money and notoriety files are read again.
    void OnLevelChangeBegin() override;
    // Before every frame's event updates: the load-success and load-error menus, the briefing and
    // the pad heartbeat.
    void PreFrameUpdate() override;

    void UpdateHeartbeat();
    // The campaign values the characters read, taken again from the record and the settings.
    void RefreshCampaignValues();
    // The record of the active difficulty with the mods' overrides.
    sDifficultySettings GetActiveDifficultySettings() const;
    // Packs the standard equipment when a mission starts and notes the silenced custom weapons
    // in the level's statistics.
    void GiveDefaultWeapons();

    // The engine's start-up of the game data, then the game's move sets, once per engine run
    // (from the scene's animation names, so a scene without them makes none).
    void Init() override;

    // The id of an ammunition name in the scene's weapon descriptions; -1 when there is none.
    int GetAmmoEnumId(const char* name) override;
    void InitExcludedAnimNames(unsigned* names) override;
    unsigned* GetAnimExclude() override;
    // Reads the scene's weapon prim tables afresh; a damaged block leaves none.
    void InitWeaponHandles(const unsigned char* handles, unsigned size) override;
    int GetTotalWeaponPrimsCount() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kTotal].Count(); }
    unsigned* GetTotalWeaponPrims() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kTotal].Entries(); }
    int GetUsedWeaponPrimsCount() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kUsed].Count(); }
    unsigned* GetUsedWeaponPrims() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kUsed].Entries(); }
    int GetBigWeaponPrimsCount() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kBig].Count(); }
    unsigned* GetBigWeaponPrims() override { return m_WeaponPrims.m_aTables[SWeaponPrimTables::kBig].Entries(); }
    // Two hash words per primitive of the packed weapons' templates, at most
    // kMaxSuitcasePrimWords.
    static constexpr int kMaxSuitcasePrimWords = 256;
    void GetSuitcaseWeaponPrims(int& count, unsigned* prims) const override;
    // The front end is the scene whose name holds "teskerashentally" (in any case); a failed game
    // load returns there.
    bool IsFrontEnd() const override;
    const char* LoadGameFailureScene() override;
    // The game's statistics object, made at the first call and the same after.
    ZGameStats* GetStats() override;
    // False while a menu window is open; with a player, whether he is in a cut sequence other
    // than packing or unpacking the suitcase; else whether a movie plays.
    bool IsInCutsequence() override;
    static constexpr uint32_t kPackUnpackSuitcaseAction = 0x1000001A;
    // The elevator car whose group holds the item directly (a group marked as an elevator's,
    // group flag 4, and registered); 0 otherwise.
    static constexpr uint32_t kElevatorGroupFlag = 0x4;
    unsigned long IsItemInElevator(const ZGEOM* geom) const;
    // Wanted posters register themselves here; the nearest to a geom by its world position
    // (0 when none, or when the geom does not resolve) with the poster's position.
    void AddPoster(unsigned long ref) { m_Posters.AddUnique(ref); }
    void RemovePoster(unsigned long ref) { m_Posters.RemoveIfExists(ref); }
    void GetClosestPoster(unsigned long geom, unsigned long& poster, float* position) const;
    // The scene's window manager (the scene value "rWindows"), null without one.
    ZGEOM* GetZWindows() const;
    unsigned long FindClosestElevator(unsigned long geom, float distance) const override;
    // Elevator cars register themselves here while they exist.
    void AddElevator(unsigned long ref) override { m_Elevators.AddUnique(ref); }
    void RemoveElevator(unsigned long ref) override { m_Elevators.RemoveIfExists(ref); }
    // Every game item template adds itself here when it is made.
    void AddItemTemplate(unsigned long ref) { m_ItemTemplates.AddUnique(ref); }
    const REFTAB& GetItemTemplates() const { return m_ItemTemplates; }
    // 0 (rookie) to 3 (professional).
    int GetDifficulty() const { return m_iDifficulty; }
    // The current difficulty's record with the mods' overrides.
    SDifficultySettings GetDifficultySettings() const;
    // The notoriety of the current campaign slot, 0-100.
    int GetNotoriety() const { return m_iNotoriety; }
    // The current level's index (M00 is 0, the hideout 13), -1 outside a campaign.
    int GetCurrentLevelNum() const { return m_iCurrentLevel; }
    // The current level's code ("M00", "HIDEOUT"); empty while no level control has named it.
    const char* GetLevelName() const { return m_szLevelName; }
    bool IsGameInProgress() const { return m_bGameInProgress; }
    // The level's level control; null in scenes without one.
    ZTK3LevelControl* GetLevelControl() const { return m_pLevelControl; }
    // The scene's weapon upgrade control: the most recently made one, null once it is gone.
    ZTK3WeaponUpgradeControl* GetWeaponUpgradeControl() const { return m_pWeaponUpgradeControl; }
    void SetWeaponUpgradeControl(ZTK3WeaponUpgradeControl* control) { m_pWeaponUpgradeControl = control; }
    // The level's blood-trail points, kept with the game data and saved after its base part.
    ZTrailControl* GetTrailControl() const { return m_pTrailControl; }
    void LoadSave(ISerializerStream& stream, bool flag) override;
    // A removed blood mark takes its trail point out of the actors' sight.
    void OnDecalRemoval(unsigned decal) const override;
    // The event ref of the scene's cover list (set by the list at its start); 0 without one.
    unsigned long GetCoverList() const { return m_rCoverList; }
    void SetCoverList(unsigned long ref) { m_rCoverList = ref; }

    // The campaign record and its scene sequence, the available items and the suitcase.
    ZLevelLinking m_LevelLinking;
    // The mission's objectives and spoken briefing.
    ZTK3BriefingControl m_BriefingControl{&m_LevelLinking};
    ZTK3DifficultySettings* m_pDifficultySettings = nullptr;
    // The money and notoriety rules and the weapon-upgrade rules (owned).
    ZMoneySystem* m_pMoneySystem = nullptr;
    ZNotorietySystem* m_pNotorietySystem = nullptr;
    ZWeaponUpgradeUtils* m_pWeaponUpgradeUtils = nullptr;
    // The HUD's tension (0 to 100) and its jump over the smoothed bar, written every frame by the
    // on-screen display; the heartbeat follows them. Other code may ask for a beat this frame
    // (m_Heartbeat.m_fRequest).
    float m_fTension = 0.0f;
    float m_fTensionJump = 0.0f;
    SHeartbeat m_Heartbeat;
    // "bLoadGameFailed" as the scene found it (consumed in Init), and whether the load-error menu
    // was shown in level 0; then the request that the tutorial's level control have the HUD open
    // the briefing (taken and cleared by it on its next frame).
    bool m_bLoadGameFailed = false;
    bool m_bLoadFailedInFirstLevel = false;
    bool m_bForceBriefing = false;

    int m_iDifficulty = 0;
    SDifficultySettings m_DifficultySettings;
    int m_iNotoriety = 0;
    int m_iCurrentLevel = -1;
    char m_szLevelName[16] = {};
    bool m_bGameInProgress = false;
    ZTK3LevelControl* m_pLevelControl = nullptr;
    ZTK3WeaponUpgradeControl* m_pWeaponUpgradeControl = nullptr;  // not owned
    // The level's dialogue control (it registers itself at Init), null without one. Not owned.
    class ZTK3DialogControl* m_pDialogControl = nullptr;
    // The in-game map, null without one. Not owned.
    class CIngameMap* m_pIngameMap = nullptr;
    // The player registered at its initialisation, and its ref.
    class ZTesker3* m_pTesker = nullptr;
    unsigned long m_rTesker = 0;
    unsigned long m_rCoverList = 0;
    // The event refs of the level's actor communication relay and fight controller (each sets
    // its own at Init, the last one wins); 0 without them.
    unsigned long m_rActorCommunication = 0;
    unsigned long m_rFightController = 0;
    ZTK3ActorMovesets* m_pMoveSets = nullptr;
    // The scene's on-screen display (the newest one made), null while there is none. Not owned.
    class ZOSD* m_pOSD = nullptr;
    // The scene's body-bag mesh group (its scene value "BodyBag"), null in scenes without one.
    ZGEOM* m_pBodyBag = nullptr;
    ZTrailControl* m_pTrailControl = nullptr;  // owned
    // The scene's save device, made at the scene start (owned).
    class ZTK3SavePS2* m_pSaveDevice = nullptr;
    // The navigation node type of body-bag boxes; -1 until the navigation runtime gave one.
    int m_iBodyBagBoxNodeType = -1;
    // The training page the menus show: 0 the newest training message, higher ones older.
    int8_t m_cTrainingPage = 0;

    // Ammunition names already looked up, with their ids, for the descriptions they came from.
    struct SAmmoEnum {
        char m_szName[64];
        int m_iId;
    };
    static constexpr size_t kMaxAmmoEnums = 64;
    static constexpr const char* kAmmoEnumeration = "scene:AllLevels/Weapons#/Engine/Objects/Weapons/Ammo";
    std::vector<SAmmoEnum> m_AmmoEnums;
    const BS_Runtime::ZMaterialDescriptionDB* m_pAmmoEnumSource = nullptr;
    REFTAB m_Elevators{8, 0};

    // The frisk registry: each frisk guard with his frisk point (the extra word), and the guard
    // who frisks the player now with the frisk operation he was given.
    void RegisterFriskGuard(unsigned long guard, unsigned long friskPoint)
    {
        if (REF* entry = m_FriskGuards.Find(guard))
            entry[1] = friskPoint;
        else if (REF* extra = m_FriskGuards.Add(guard))
            extra[0] = friskPoint;
    }
    void DeRegisterFriskGuard(unsigned long guard)
    {
        m_FriskGuards.RemoveIfExists(guard);
        if (m_rFriskingGuard == guard)
            m_rFriskingGuard = 0;
    }
    // The frisk point a guard is registered with; 0 when none.
    unsigned long GetGuardsFriskBox(unsigned long guard)
    {
        const REF* entry = m_FriskGuards.Find(guard);
        return entry ? static_cast<unsigned long>(entry[1]) : 0;
    }
    REFTAB m_FriskGuards{8, 1};
    unsigned long m_rFriskingGuard = 0;
    int32_t m_eFriskOp = 3;  // eFriskOp_TakeWeapons until a frisk point sets another
    REFTAB m_ItemTemplates{16, 0};
    REFTAB m_Posters{10, 0};
    // The scene's weapon prims: every one, those in use, the big ones (owned).
    SWeaponPrimTables m_WeaponPrims;
};
