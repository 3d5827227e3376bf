// The difficulty settings: one record per difficulty (0 rookie, 1 normal, 2 expert,
// 3 professional) that tunes the characters' perception and combat, hit points, lock picking,
// frisking and the money reward. The records start with the game's defaults (the same for every
// difficulty) and are overwritten from "DifficultySettings.xml" at every level change.
#pragma once

#include "engine/foundation/xmlreader.h"

#include <cstddef>
#include <cstdint>

// One difficulty's record, 41 32-bit words as the scripts and the mods see it: the 36 settings
// in file order, then six reserved words.
struct sDifficultySettings {
    float StandDownTime = 20.0f;
    float FollowTrailTime = 0.0f;
    float HuntTargetTrackTime = 5.0f;
    float SeeThroughDisguiseDistance = 0.5f;
    float SeeThroughDisguiseSpeed = 0.5f;
    float ForgetDisguiseSpeed = 2.0f;
    float RunSuspiciousRange = 0.0f;
    float AccuracyModifier = 1.0f;
    float BurstLength = 0.4f;
    float ROFMultiplier = 1.0f;
    float AimSpeed = 0.2f;
    float DrawSpeedMultiplier = 0.2f;
    float ShotHearingRange = 20.0f;
    float ScreamHearingRange = 7.0f;
    float CheckFootstepsBehindRange = 2.0f;
    float ActorRelaxedVisionRange = 3000.0f;
    float ActorRelaxedFOV = 60.0f;
    float ActorAlertVisionRange = 5000.0f;
    float ActorAlertFOV = 120.0f;
    float FallingDamageMultiplier = 1.0f;
    float UseCoverPercentage = 0.75f;
    float BleedToDeathTime = 10.0f;
    float CivilianAttackTKPercentage = 0.1f;
    float CivilianHideTime = 5.0f;
    float LockPickTimeMultiplier = 1.0f;
    float FriskIntrusionDecayTime = 1.0f;
    float SmallWeaponVisibleMultiplierCivilian = 1.0f;
    float SmallWeaponVisibleMultiplierGuard = 1.0f;
    // The player's start health (also read as PlayerStartHealth).
    union {
        int32_t TeskerHitpoints = 60;
        int32_t PlayerStartHealth;
    };
    int32_t GuardHitpoints = 50;
    int32_t CivilianHitpoints = 50;
    int32_t TargetHitpoints = 50;
    bool AutoAim = false;
    // Whether hits on the player's head count as head shots (also read as PlayerHeadHitsCount).
    union {
        bool HeadshotsAgainstTesker = false;
        bool PlayerHeadHitsCount;
    };
    uint8_t m_Pad[2] = {};
    float MoneyMultiplier = 1.0f;
    float MaxMoneyMultiplier = 2.0f;
    uint32_t m_Reserved[6] = {};

    // The player's two damage factors are not difficulty settings of the file: both stay 1.
    static constexpr float PlayerDamageTaken = 1.0f;
    static constexpr float PlayerDamageBoneGroup = 1.0f;
};
static_assert(sizeof(sDifficultySettings) == 164);
static_assert(offsetof(sDifficultySettings, TeskerHitpoints) == 28 * 4);
static_assert(offsetof(sDifficultySettings, HeadshotsAgainstTesker) == 32 * 4 + 1);
static_assert(offsetof(sDifficultySettings, MoneyMultiplier) == 33 * 4);
static_assert(offsetof(sDifficultySettings, m_Reserved) == 35 * 4);
using SDifficultySettings = sDifficultySettings;

// Reads the elements of "DifficultySettings.xml" into the four records: each element is named
// as a setting and carries one attribute per difficulty.
class ZDifficultySettingsXMLReader : public SimpleXML {
public:
    explicit ZDifficultySettingsXMLReader(sDifficultySettings* records) : m_pRecords(records) {}
    // Parses the text (changed in place); false when the reader stopped before its end.
    bool XMLParse(char* text, int length);
    void startElement(const char* name, const char** attributes) override;
    void ReadFloats(size_t offset, const char** attributes);
    void ReadInts(size_t offset, const char** attributes);
    void ReadBools(size_t offset, const char** attributes);

private:
    sDifficultySettings* m_pRecords;
};

class ZTK3DifficultySettings {
public:
    static constexpr int kDifficulties = 4;
    static constexpr const char* kFileName = "DifficultySettings.xml";
    // The largest settings file read.
    static constexpr int32_t kMaxFileSize = 1 << 20;

    ZTK3DifficultySettings() { SetDefaultValues(); }
    virtual ~ZTK3DifficultySettings() = default;

    void SetDefaultValues();
    // Reads the settings file over the current values (what it does not name keeps its value);
    // false when there is no file to read. The loaded flag is set either way.
    bool LoadSettings();
    // Reads a settings text over the current values; false when the reader stopped early.
    bool LoadSettingsText(const char* text, size_t length);
    // The record of a difficulty (0 to 3, others give rookie's) with the mods' overrides.
    sDifficultySettings GetDifficultySettings(int difficulty) const;

    bool m_bLoaded = false;
    sDifficultySettings m_aSettings[kDifficulties];
};
