// The perception record: what a character perceived, as one 40-byte record of little-endian
// words (the payload of "perception", the argument of the reaction slots), with its kinds,
// levels and reason codes, and the map from the engine's sound events to sound kinds.
#pragma once

#include <cstddef>
#include <cstdint>

struct PerceptionRecord {
    uint32_t m_lKind;
    float m_fDistance;
    float m_afPosition[3];
    uint32_t m_rSource;
    uint32_t m_lLevel;
    uint32_t m_lSuit;
    float m_fTime;
    uint32_t m_lReason;
};
static_assert(sizeof(PerceptionRecord) == 40 && offsetof(PerceptionRecord, m_rSource) == 20 &&
              offsetof(PerceptionRecord, m_lLevel) == 24 && offsetof(PerceptionRecord, m_fTime) == 32);

enum EPerceptionKind : uint32_t {
    SeenViewFlagged = 0,
    SeenKnownSuspect = 1,
    SeenTesker = 2,
    SeenHumanShield = 3,
    SeenIntruding = 4,
    DisguiseSeenThrough = 5,
    AccessDenied = 6,
    InvalidClothDenied = 7,
    FriskInitiated = 8,
    SeenInUnallowedZone = 9,
    SeenSuspiciousMovement = 10,
    SeenBody = 11,
    SeenBloodTrail = 12,
    SeenBloodStain = 13,
    SeenWeapon = 14,
    SeenSuspiciousContainer = 15,
    LostSource = 16,
    AssistanceRequested = 17,
    VisualKind18 = 18,
    HeardShot = 19,
    HeardPain = 20,
    HeardBulletImpact = 21,
    HeardExplosion = 22,
    HeardDeathCry = 23,
    HeardStrangling = 24,
    HeardSilencedShot = 25,
    HeardThroatCut = 26,
    HeardReload = 27,
    HeardMoaning = 28,
    HeardFootsteps = 29,
    HeardDistraction = 30,
    HeardHelpRequest = 31,
    HeardDoor = 32,
    HeardTeskerSuspicious = 33,
    HeardTeskerThreatening = 34,
    OtherKind35 = 35,
    RadioReport = 36,
    DeadBodyReported = 37,
    Damaged = 38,
    InterestPointInteresting = 39,
    InterestPointFood = 40,
    InterestPointDrink = 41,
    InterestPointToilet = 42,
    OtherKind43 = 43,
    NoPerception = 44,
};

enum EPerceptionLevel : uint32_t { Neutral = 0, Interesting = 1, Strange = 2, Suspicious = 3, Threatening = 4, Dangerous = 5 };

enum EPerceptionReason : uint32_t {
    ReasonNone = 0,
    ReasonKnownBody = 1,
    ReasonTeskerNearBody = 2,
    ReasonLockpicking = 3,
    ReasonSneakingClose = 4,
    ReasonUnallowedZone = 5,
    ReasonRunningClose = 6,
    ReasonViolence = 7,
    ReasonChangingClothes = 8,
    ReasonDraggingBody = 9,
    ReasonDraggingFemaleBody = 10,
    ReasonWeaponSeen = 11,
    ReasonSpecialWeaponSeen = 12,
    ReasonSuspiciousMovement = 13,
    ReasonForwarded = 14,
    ReasonViewFlag = 15,
    ReasonDialogueEnded = 16,
    ReasonBaggableBody = 17,
    ReasonItemSeen = 18,
    ReasonPeeking = 19,
    ReasonRecognised = 20,
    ReasonGunLyingAbout = 21,
    ReasonIntruding = 22,
    ReasonCameraReport = 23,
    ReasonDisguiseDoubted = 25,
    ReasonSpecialAction = 26,
};

// Kind groups, compared unsigned.
inline bool PerceptionIsVisual(uint32_t kind)
{
    return kind < 19u;
}
inline bool PerceptionIsSound(uint32_t kind)
{
    return kind - 19u <= 15u;
}
inline bool PerceptionIsInterestPoint(uint32_t kind)
{
    return kind - 39u <= 3u;
}

// The sound kind of an engine sound event's name (exact, case-sensitive); false for the sounds
// that make no perception ("WeaponDrawn", the alarms) and for names the map does not know.
bool PerceptionSoundKind(const char* name, uint32_t* kind);
