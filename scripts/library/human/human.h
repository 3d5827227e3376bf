// Alllevels_Human, the third class of every person's script (civilians, guards and the mission
// characters derive from it): on top of the base functions it gives a person's behaviour. This
// header holds the class's data: its instance variables, statics, function-table slots, virtual
// places and one module's records.
//
// The code is compiled once; each module places its own copy of the records through the
// library's KVN_LIBRARY_RECORDS, and its library entry points the code at them (LibraryUse).
// The records' class, root, maps and statics rows are written with the module's data; the
// states, the function table and the virtual places are filled from the class's lists at every
// attach (HumanUse), since the table starts as the base's and the states as their lists say.
//
// Fields carry the name the classes of subsystem 22 use for them in a comment beside them.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// humanFlags bits (behaviourFlags); the last word of the base functions' block.
enum : uint32_t {
    kHmFightingFromCover = 1u << 0,
    kHmRunToCar = 1u << 1,
    kHmBurstFire = 1u << 4,
    kHmChairPulledIn = 1u << 5,
    kHmHasRetrievedItem = 1u << 6,
    kHmCarriesConfiscatedWeapon = 1u << 7,
    kHmIgnoresLightSwitches = 1u << 8,
    kHmItemAttached = 1u << 9,
    kHmStopFiring = 1u << 10,
    kHmBarSeat = 1u << 11,
    kHmSavedAutoLookAt = 1u << 12,
    kHmLieMirrored = 1u << 13,
    kHmLightSwitchOn = 1u << 14,
    kHmIsAiming = 1u << 15,
    kHmSitMirrored = 1u << 16,
    kHmPullChair = 1u << 17,
    kHmActionAnimFinished = 1u << 18,
    kHmSitDirect = 1u << 19,
    kHmSitting = 1u << 20,
    kHmGetUpFast = 1u << 21,
    kHmSpeechLineDone = 1u << 22,
    kHmDialogueOpener = 1u << 23,
    kHmFaceDialoguePartner = 1u << 24,
    kHmMayRollToWeapon = 1u << 25,
    kHmWantsLightOn = 1u << 26,
    kHmShotsAlert = 1u << 27,
    kHmWeaponPulled = 1u << 28,
};
// Root enter clears these bits, sets these, and keeps the others.
inline constexpr uint32_t kHmStartClear = 0x101BCBCFu;  // 0-3, 6-9, 11, 14-17, 19, 20, 28
inline constexpr uint32_t kHmStartSet = kHmSpeechLineDone | kHmMayRollToWeapon | kHmWantsLightOn | kHmShotsAlert;
static_assert(kHmStartClear == (0xFu | 0x3C0u | (1u << 11) | 0x3C000u | (3u << 19) | (1u << 28)));

inline SBasefuncVars* HmBaseOf(void* vars)
{
    return static_cast<SBasefuncVars*>(vars);
}

// The class's instance variables, in order after the base functions' (whose last word is the
// flag word, humanFlags).
struct SHumanVars {
    SBasefuncVars m_Base;
    int8_t m_cCarSeat;                    // carSeatIndex
    int8_t m_cBitesLeft;                  // consumeBitesLeft
    int8_t m_cBitePause;                  // consumeBiteCount
    int8_t m_cLightSwitchReactionCount;   // lightSwitchReaction
    int8_t m_cSitSide;                    // sitSide
    uint8_t m_nBodyPositionBeforeSitting; // seatBodyPosition
    uint8_t m_nWeaponOperations;          // weaponClass
    int16_t m_nRadioChannel;              // radioChannel
    int16_t m_nStandUpTime;               // sitUntilTime
    int32_t m_iNoAnimation;               // noAnimation
    uint32_t m_hSpeechSound;              // currentSpeechSound
    float m_fLastFightTargetTime;         // weaponGrabTime
    float m_fLastLightSwitchReactionTime; // lightSwitchReactionTime
    float m_fEngageDistance;              // flankRange
    float m_fAimDelayBase;                // aimCooldown
    float m_fAimDelayProfile;             // aimDelayBase
    float m_fTimeBetweenShots;            // firePrecision
    float m_fAimDelayWeapon;              // aimDelayMultiplier
    uint32_t m_rAimHitObject;             // aimCheckResult
    uint32_t m_rDialoguePartner;          // dialoguePartner
    uint32_t m_rAlarmWaypoint;            // fireAlarm
    uint32_t m_rConsumedItem;             // consumeStartTime
    uint32_t m_rLastHumanShield;          // humanShieldCheck
    uint32_t m_rSavedLookAtTarget;        // lookTargetBeforeConsuming
    uint32_t m_rToggledLightSwitch;       // toggledLightSwitch
    uint32_t m_rChangedLightSwitch;       // lightSwitch
    uint32_t m_rChosenWeapon;             // projectileWeapon
    uint32_t m_lFirstHalfWord;            // the first of five words of the first half's states
    const char* m_pDialogueLineSuffix;    // the other four of those words
    const char* m_pDialogueLinePrefix;
    _STATECONTROLLER* m_pLightStateReturnState;  // stateBeforeLightToggle
    _STATECONTROLLER* m_pStateAfterStandUp;      // stateAfterStandUp
    _STATECONTROLLER* m_pAfterCarState;          // stateAfterCar
    uint32_t m_rCarScript;                // carScript
    int16_t m_anCarSeatEnterAnimations[4];  // carSeatEnterAnimations
    int16_t m_anCarSeatExitAnimations[4];   // carSeatExitAnimations
    int16_t m_nCarSeatedAnimation;        // carSeatIdleAnimation
    int32_t m_iAttackStyle;               // attackStyle
    int32_t m_iTemperament;               // moodProfile
    int16_t m_nEatAnimation;              // consumeAnimation
    int16_t m_nGetUpAnim;                 // getUpAnimation
    int16_t m_nGetUpFastAnim;             // getUpFastAnimation
    int16_t m_nPickUpAnim100;             // pickPutLeft100Animation
    int16_t m_nPickUpAnim120;             // pickPutLeft120Animation
    int16_t m_nChampagnePickUpAnim;       // pickUpChampagneAnimation
    int16_t m_nDrinkPickUpAnim;           // pickUpDrinkAnimation
    int16_t m_nPickUpAnim75;              // pickPutLeft75Animation
    int16_t m_nPickUpAnim;                // pickPutLeftAnimation
    int16_t m_nStandUpLeadInAnim;         // beforeStandUpAnimation
    int16_t m_nSitDownFollowUpAnim;       // afterSitDownAnimation
    int16_t m_nChampagnePutDownAnim;      // putDownChampagneAnimation
    int16_t m_nDrinkPutDownAnim;          // putDownDrinkAnimation
    int16_t m_nSitDownAnim;               // sitDownAnimation
    int16_t m_nSittingIdleAnim;           // seatedAnimation
    int16_t m_nSittingUbIdleAnim;         // seatedUpperBodyAnimation
    int16_t m_nHeldAsShieldAnim;          // hurtAnimation
    int32_t m_iWeaponType;                // weaponKind
    uint32_t m_hDropItemAnim;             // dropItemAnimation
    float m_afAimHitPosition[3];          // aimCheckResult2 and the two words after it
    float m_afRestSpotDirection[3];       // seatDirection
    float m_afRestSpotPosition[3];        // seatPosition
    float m_afHomePosition[3];            // suitcasePlacePosition
    float m_afHomeDirection[3];           // suitcasePlaceDirection
};
static_assert(offsetof(SBasefuncVars, m_lHumanFlags) == 452 && sizeof(SBasefuncVars) == 456);
// Every field at its offset with its width.
#define KVN_HM_AT_(rec, field, at, width) static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_HM_AT_(SHumanVars, m_cCarSeat, 456, 1);
KVN_HM_AT_(SHumanVars, m_cBitesLeft, 457, 1);
KVN_HM_AT_(SHumanVars, m_cBitePause, 458, 1);
KVN_HM_AT_(SHumanVars, m_cLightSwitchReactionCount, 459, 1);
KVN_HM_AT_(SHumanVars, m_cSitSide, 460, 1);
KVN_HM_AT_(SHumanVars, m_nBodyPositionBeforeSitting, 461, 1);
KVN_HM_AT_(SHumanVars, m_nWeaponOperations, 462, 1);
KVN_HM_AT_(SHumanVars, m_nRadioChannel, 464, 2);
KVN_HM_AT_(SHumanVars, m_nStandUpTime, 466, 2);
KVN_HM_AT_(SHumanVars, m_iNoAnimation, 468, 4);
KVN_HM_AT_(SHumanVars, m_hSpeechSound, 472, 4);
KVN_HM_AT_(SHumanVars, m_fLastFightTargetTime, 476, 4);
KVN_HM_AT_(SHumanVars, m_fLastLightSwitchReactionTime, 480, 4);
KVN_HM_AT_(SHumanVars, m_fEngageDistance, 484, 4);
KVN_HM_AT_(SHumanVars, m_fAimDelayBase, 488, 4);
KVN_HM_AT_(SHumanVars, m_fAimDelayProfile, 492, 4);
KVN_HM_AT_(SHumanVars, m_fTimeBetweenShots, 496, 4);
KVN_HM_AT_(SHumanVars, m_fAimDelayWeapon, 500, 4);
KVN_HM_AT_(SHumanVars, m_rAimHitObject, 504, 4);
KVN_HM_AT_(SHumanVars, m_rDialoguePartner, 508, 4);
KVN_HM_AT_(SHumanVars, m_rAlarmWaypoint, 512, 4);
KVN_HM_AT_(SHumanVars, m_rConsumedItem, 516, 4);
KVN_HM_AT_(SHumanVars, m_rLastHumanShield, 520, 4);
KVN_HM_AT_(SHumanVars, m_rSavedLookAtTarget, 524, 4);
KVN_HM_AT_(SHumanVars, m_rToggledLightSwitch, 528, 4);
KVN_HM_AT_(SHumanVars, m_rChangedLightSwitch, 532, 4);
KVN_HM_AT_(SHumanVars, m_rChosenWeapon, 536, 4);
KVN_HM_AT_(SHumanVars, m_lFirstHalfWord, 540, 4);
KVN_HM_AT_(SHumanVars, m_pDialogueLineSuffix, 544, 8);
KVN_HM_AT_(SHumanVars, m_pDialogueLinePrefix, 552, 8);
KVN_HM_AT_(SHumanVars, m_pLightStateReturnState, 560, 8);
KVN_HM_AT_(SHumanVars, m_pStateAfterStandUp, 568, 8);
KVN_HM_AT_(SHumanVars, m_pAfterCarState, 576, 8);
KVN_HM_AT_(SHumanVars, m_rCarScript, 584, 4);
KVN_HM_AT_(SHumanVars, m_anCarSeatEnterAnimations, 588, 8);
KVN_HM_AT_(SHumanVars, m_anCarSeatExitAnimations, 596, 8);
KVN_HM_AT_(SHumanVars, m_nCarSeatedAnimation, 604, 2);
KVN_HM_AT_(SHumanVars, m_iAttackStyle, 608, 4);
KVN_HM_AT_(SHumanVars, m_iTemperament, 612, 4);
KVN_HM_AT_(SHumanVars, m_nEatAnimation, 616, 2);
KVN_HM_AT_(SHumanVars, m_nGetUpAnim, 618, 2);
KVN_HM_AT_(SHumanVars, m_nGetUpFastAnim, 620, 2);
KVN_HM_AT_(SHumanVars, m_nPickUpAnim100, 622, 2);
KVN_HM_AT_(SHumanVars, m_nPickUpAnim120, 624, 2);
KVN_HM_AT_(SHumanVars, m_nChampagnePickUpAnim, 626, 2);
KVN_HM_AT_(SHumanVars, m_nDrinkPickUpAnim, 628, 2);
KVN_HM_AT_(SHumanVars, m_nPickUpAnim75, 630, 2);
KVN_HM_AT_(SHumanVars, m_nPickUpAnim, 632, 2);
KVN_HM_AT_(SHumanVars, m_nStandUpLeadInAnim, 634, 2);
KVN_HM_AT_(SHumanVars, m_nSitDownFollowUpAnim, 636, 2);
KVN_HM_AT_(SHumanVars, m_nChampagnePutDownAnim, 638, 2);
KVN_HM_AT_(SHumanVars, m_nDrinkPutDownAnim, 640, 2);
KVN_HM_AT_(SHumanVars, m_nSitDownAnim, 642, 2);
KVN_HM_AT_(SHumanVars, m_nSittingIdleAnim, 644, 2);
KVN_HM_AT_(SHumanVars, m_nSittingUbIdleAnim, 646, 2);
KVN_HM_AT_(SHumanVars, m_nHeldAsShieldAnim, 648, 2);
KVN_HM_AT_(SHumanVars, m_iWeaponType, 652, 4);
KVN_HM_AT_(SHumanVars, m_hDropItemAnim, 656, 4);
KVN_HM_AT_(SHumanVars, m_afAimHitPosition, 660, 12);
KVN_HM_AT_(SHumanVars, m_afRestSpotDirection, 672, 12);
KVN_HM_AT_(SHumanVars, m_afRestSpotPosition, 684, 12);
KVN_HM_AT_(SHumanVars, m_afHomePosition, 696, 12);
KVN_HM_AT_(SHumanVars, m_afHomeDirection, 708, 12);
static_assert(sizeof(SHumanVars) == 720);

// The animation statics, in their saved order: the static of each path is named after it
// (savedAnim_ and the path with its slashes turned into underscores).
#define KVN_HUMAN_ANIMS(X)                                                                                         \
    X(Talk_Listen_Talk_01) X(Talk_Listen_Talk_02) X(Talk_Listen_Talk_04) X(Talk_Listen_Listen_01)                  \
    X(Talk_Listen_Listen_02) X(Talk_Listen_Listen_04) X(_Special_BarSitDown) X(_Special_BarAmbient)                \
    X(_Special_BarGetUp) X(Weapon_ShootPoseGun) X(Weapon_ShootPoseGun_02) X(Weapon_ShootPoseGun_Kneel)             \
    X(Weapon_ShootPoseRifle) X(Weapon_ShootPoseRifle_Kneel) X(Movement_Walk_Left) X(Cover_Cover_Walk_Left)         \
    X(Cover_Blindfire_Rifle_Right) X(Movement_Walk_Backwards) X(AI_JumpBack) X(UpperBody_Shrug_Shoulder)           \
    X(UpperBody_Headset) X(Patrol_UB_Stand_Guard) X(Movement_Ambient_Stand_Tense) X(Movement_Ambient_Stand_Alert)  \
    X(Movement_Ambient_Stand_Scared_2) X(UpperBody_HeadLook) X(Ambient_02_Spot_Body_Kneel)                         \
    X(UpperBody_LookLeftRight) X(UpperBody_LookWatch) X(UpperBody_Cough) X(Turn_Left_180) X(Turn_Left_180_Quick)   \
    X(Turn_Left_135) X(Turn_Left_135_Quick) X(Turn_Left_90_Quick) X(Turn_Left_90) X(Turn_Left_45)                  \
    X(Die_Near_Death_Fall_01) X(Eat_Drink_UB_Stand_Eat) X(Eat_Drink_UB_Stand_Drink) X(Sit_SitDownFront)            \
    X(Sit_SitDownLeft) X(Sit_SitRelaxed) X(Sit_GetUpFront) X(Sit_GetUpLeft) X(Sit_GetUpFrontFast)                  \
    X(Sit_GetUpLeftFast) X(Sit_SitPullChair) X(Sit_SitPushChair) X(Sit_SitRelaxed_Start) X(Sit_SitRelaxed_Lean)    \
    X(Sit_SitRelaxed_Stop) X(Ambient_02_Sleep_LieDown) X(Ambient_02_Sleep) X(Ambient_02_Sleep_GetUp)               \
    X(UpperBody_Yawn) X(Ambient_02_Sleep_StandUp) X(Movement_Ambient_Stand_Sedated) X(Sit_SitSedated)              \
    X(Sit_SitSedated_Fall) X(UpperBody_Sedated) X(Hero_Generic_PushButtonLeft) X(Movement_Ambient_Stand_Scared)    \
    X(Crouch_Rise_Hide_Crouch_Down) X(Crouch_Rise_Hide_Crouch_Cycle) X(Crouch_Rise_Hide_Crouch_Up) X(AI_Surrender) \
    X(AI_Surrender_Crouch) X(AI_Point_Direction) X(AI_Deny_Access_01_2) X(AI_Deny_Access_02) X(AI_Deny_Access_03)  \
    X(AI_Deny_Access_04) X(Crouch_Rise_From_Stomach) X(Crouch_Rise_From_Stomach_Fast) X(Crouch_Rise_From_Back)     \
    X(Crouch_Rise_From_Back_Fast) X(Die_Near_Death_Fall_01_2) X(Die_Near_Death_Fall_02)                            \
    X(Die_Near_Death_Ambient_01) X(Die_Near_Death_Ambient_02) X(UpperBody_Grumble) X(UpperBody_ScratchHead)        \
    X(Weapon_PullGun_Left) X(Weapon_PutGun_Left) X(Movement_Ambient_ChangeClothes) X(Ambient_02_Startle)           \
    X(FriskSearch_Search) X(FriskSearch_SearchOKShort) X(AI_Deny_Access_01) X(Ambient_02_UB_Greeting_02)           \
    X(PickPut_Put_Suitcase_On_Ground) X(Movement_Run_Barrelroll) X(Hit_UB_Hit_Torso)

// The class statics of one module, in their saved order (the save writes the block as it is).
struct SHumanStatics {
#define KVN_HUMAN_ANIM_FIELD_(n) int16_t savedAnim_##n;
    KVN_HUMAN_ANIMS(KVN_HUMAN_ANIM_FIELD_)
#undef KVN_HUMAN_ANIM_FIELD_
    int32_t savedStatic94;
    int32_t savedStatic95;
    int32_t savedStatic96;
    int32_t savedStatic97;
    int8_t savedBurstShotLimit;
    float savedLastRelaxedIdleTime;
    uint8_t savedBackupRequested;
    float savedLastBackupResponseTime;
    uint32_t savedElevatorAlertSender;
    int32_t savedLeftFlankerCount;
    int32_t savedRightFlankerCount;
    float savedNextRadioChatterTime;
    uint32_t savedWeaponPickupActor;
    uint32_t savedItemRetriever;
    uint32_t savedBodyReported;
    int32_t savedMissingClothesSuit;
};
inline constexpr int kHmAnimStatics = 94;
// The animation statics: two bytes each, in the list's order from the start.
namespace kvn_human_statics_ {
#define KVN_HUMAN_ANIM_OFFSET_(n) offsetof(SHumanStatics, savedAnim_##n),
inline constexpr size_t kAnimOffsets[] = {KVN_HUMAN_ANIMS(KVN_HUMAN_ANIM_OFFSET_)};
#undef KVN_HUMAN_ANIM_OFFSET_
constexpr bool AnimsInOrder()
{
    for (size_t i = 0; i < sizeof kAnimOffsets / sizeof kAnimOffsets[0]; ++i) {
        if (kAnimOffsets[i] != 2 * i)
            return false;
    }
    return sizeof kAnimOffsets / sizeof kAnimOffsets[0] == kHmAnimStatics;
}
}  // namespace kvn_human_statics_
static_assert(kvn_human_statics_::AnimsInOrder());
KVN_HM_AT_(SHumanStatics, savedStatic94, 188, 4);
KVN_HM_AT_(SHumanStatics, savedStatic95, 192, 4);
KVN_HM_AT_(SHumanStatics, savedStatic96, 196, 4);
KVN_HM_AT_(SHumanStatics, savedStatic97, 200, 4);
KVN_HM_AT_(SHumanStatics, savedBurstShotLimit, 204, 1);
KVN_HM_AT_(SHumanStatics, savedLastRelaxedIdleTime, 208, 4);
KVN_HM_AT_(SHumanStatics, savedBackupRequested, 212, 1);
KVN_HM_AT_(SHumanStatics, savedLastBackupResponseTime, 216, 4);
KVN_HM_AT_(SHumanStatics, savedElevatorAlertSender, 220, 4);
KVN_HM_AT_(SHumanStatics, savedLeftFlankerCount, 224, 4);
KVN_HM_AT_(SHumanStatics, savedRightFlankerCount, 228, 4);
KVN_HM_AT_(SHumanStatics, savedNextRadioChatterTime, 232, 4);
KVN_HM_AT_(SHumanStatics, savedWeaponPickupActor, 236, 4);
KVN_HM_AT_(SHumanStatics, savedItemRetriever, 240, 4);
KVN_HM_AT_(SHumanStatics, savedBodyReported, 244, 4);
KVN_HM_AT_(SHumanStatics, savedMissingClothesSuit, 248, 4);
static_assert(sizeof(SHumanStatics) == 252);
#undef KVN_HM_AT_

// The argument and result records of the class's functions.
struct SHmResultArgs {  // a slot without arguments whose result is a word
    uint32_t m_lResult;
};
// The frame of a slot whose body belongs to a later part: big enough for any caller's record.
struct SHmAnyArgs {
    uint32_t m_alWords[16];
};
struct SHmItemArgs {  // slot 88 AttachItemToLeftHand, AttachItemToRightHand
    uint32_t m_rActor;
    uint32_t m_rItem;
    uint32_t m_lResult;
};
struct SHmSitFindArgs {  // slot 84 FindSitDownPosition
    int32_t m_iSide;
    int32_t m_iSearchValue;
    uint32_t m_lResult;
    uint32_t m_lBar;  // the function's own
};
struct SHmAnimIfArgs {  // PlayAnimationIfAllowed
    uint32_t m_lMode;
    int16_t m_nAnim;
    uint32_t m_lResult;
};
struct SHmPatrolArgs {  // WalkPatrolRoute
    float m_fMaxPlayerDistance;
    uint32_t m_rRoute;
    uint32_t m_lResult;
    // The function's own.
    int32_t m_iIndex;
    uint32_t m_lForward;
};
struct SHmSearchArgs {  // FindSearchPosition
    uint32_t m_lRun;
    int32_t m_iCount;
    float m_fRadius;
    float m_afCentre[3];
    // The function's own.
    int32_t m_iAt;
    float m_afPosition[3];
};
struct SHmRegisterLocals {  // RegisterAnimations
    int32_t m_iAt;
};
struct SHmIdleLocals {  // PlayWaitingIdle's own
    uint32_t m_lPlay;
    int16_t m_nAnim;
};
struct SHmLightToggleArgs {  // WalkToAndToggleLightSwitch
    uint32_t m_lWanted;
    uint32_t m_rSwitch;
};
struct SHmWeaponSettingsArgs {  // slot 113 LoadWeaponSettings
    uint32_t m_lProfessional;
    uint32_t m_rWeapon;
    int32_t m_iProfile;
};
struct SHmTurnArgs {  // slot 142 TurnByAngle
    uint32_t m_lQuick;
    float m_fAngle;
    // The function's own.
    float m_afPosition[3];
    float m_afDirection[3];
};
struct SHmFaceDirectionArgs {  // slot 141 TurnToFaceDirection
    uint32_t m_lQuick;
    float m_fThreshold;
    float m_afDirection[3];
    uint32_t m_lResult;
};
// TurnToFaceObject takes slot 50's record: quick, threshold, object, result.
struct SHmSpeakArgs {  // FaceTargetAndSpeak; slots 155 and 156 take the level alone
    int32_t m_iLevel;
    uint32_t m_rTarget;
};
struct SHmLevelArgs {  // slots 155 BeforeSpeakingToTarget, 156 AfterSpeakingToTarget
    int32_t m_iLevel;
};
struct SHmLineArgs {  // PlayDialogueLine2D, PlaySpeechLine, slot 159 PlayRandomSpeechLine
    const char* m_pName;
    uint32_t m_hResult;
};
struct SHmBodyArgs {  // slots 134-136: SpeakSeeCorpse, ReportDeadBody, ReportCorpseVisible
    uint32_t m_rBody;
    PerceptionRecord m_Record;  // the function's own
};
struct SHmChannelArgs {  // slot 87 RegisterRadioChannel
    int32_t m_iChannel;
};
struct SHmRadioArgs {  // SendRadioMessage
    uint32_t m_lMessage;
    const void* m_pPayload;
};
struct SHmDialogueArgs {  // slot 157 StartDialogue, RunDialogueExchange
    uint32_t m_lFaceEachOther;
    const char* m_pPrefix;
    const char* m_pFirstPart;
    const char* m_pSecondPart;
    uint32_t m_hSecond;
    uint32_t m_hFirst;  // RunDialogueExchange only
    uint32_t m_lResult;
};
struct SHmDurationArgs {  // PlayStandAnimationByTension
    int64_t m_iSeconds;
    // The function's own.
    float m_fEnd;
    uint32_t m_lTimed;
};
struct SHmIdleBehaviourLocals {  // RunIdleBehaviour's own
    uint32_t m_lUbStarted;
    float m_fR;
};
struct SHmCarArgs {  // slot 81 ReserveCarSeatAndEnter
    uint32_t m_rCar;
    int32_t m_iResult;
};
struct SHmEnterCarArgs {  // slot 83 EnterCarSeat
    int32_t m_iSeat;
    uint32_t m_rCar;
};
struct SHmWaitArgs {  // DrawWeapon, slot 111 HolsterWeapon
    uint32_t m_lWait;
};
struct SHmAimArgs {  // slot 112 AimWeaponAtObject (aim time 0: the default; object 0 stops aiming)
    float m_fAimTime;
    uint32_t m_rObject;
};
struct SHmAimPositionArgs {  // AimWeaponAtPosition
    float m_fAimTime;
    float m_afPosition[3];
};
struct SHmFloatResultArgs {  // slot 113 GetAimDelay
    float m_fResult;
};
struct SHmShootArgs {  // slot 114 AimAtTargetOrPosition, AimQuietlyAtTarget
    uint32_t m_lOptions;  // bit 0 no line-of-fire test, bit 1 turn toward the target
    float m_fPrecision;   // 999: the character's aim delay
    uint32_t m_rTarget;
    uint32_t m_lResult;
    float m_fEffective;   // the function's own
};
struct SHmShotsArgs {  // slot 115 FireWeaponWithPrecision
    int32_t m_iCount;
    float m_fPrecision;
    int32_t m_iShots;  // the function's own
};
struct SHmBurstArgs {  // FireWeaponAtPrecision
    float m_fPrecision;
    float m_fDuration;
};
struct SHmPickupArgs {  // slot 129 HandleWeaponPickup
    uint32_t m_lWalkFirst;
    uint32_t m_rWeapon;
    // The function's own.
    uint32_t m_lSmall;
    uint32_t m_lLeftEmpty;
    uint32_t m_lPickedUp;
    uint32_t m_lOwner;
};
struct SHmRetrieveArgs {  // slot 132 RetrieveItem
    uint32_t m_rItem;
    // The function's own.
    uint32_t m_lOwner;
    uint32_t m_lOnMesh;
};
struct SHmPickUpArgs {  // slots 90-96 and PickUpItemWithDistanceAnimationDirect: item -> picked up
    uint32_t m_rItem;
    uint32_t m_lResult;
    // The function's own.
    int32_t m_iKey;
    int16_t m_nAnim;
    uint32_t m_lLocked;
};
struct SHmCoverWalkArgs {  // WalkToCoverPosition
    _sCover m_Cover;
    // The function's own.
    uint32_t m_lMode;
    float m_afOwn[3];
    float m_fDistance;
    float m_fLastDistance;
    float m_fFrames;
};
struct SHmTakeCoverArgs {  // TakePositionInCover
    float m_afPosition[3];
    int32_t m_iLastCoverId;  // the function's own
};
struct SHmSideStepArgs {  // SideStep, RepositionAndFireState_F163
    int32_t m_iDirection;  // 0 left, 1 right
    uint32_t m_lResult;
};
struct SHmTargetArgs {  // RepositionAndFireState_F164
    uint32_t m_rTarget;
};
struct SHmBackupArgs {  // RepositionAndFireState_F161's own
    uint32_t m_lLowered;
    uint32_t m_lAnswer;
};
struct SHmStyleArgs {  // ChooseCoverOrAttack
    int32_t m_iStyle;
    uint32_t m_lCover;  // the function's own
};
// The state variables of the attack subtree, over the thread's state block (one state runs at a
// time): those of AttackTargetState, then those of EngageTargetState.
struct SHmAttackVars {
    uint32_t m_lAttackFlags;  // bit 0 stopAimingOnTheMove, 1 reloading, 2 lostSightWhileReloading
    int32_t m_iPlayerShotCount;
    uint32_t m_lEngageFlags;  // bit 0 sideStepLeft, 1 sideStepRight, 2 alertVisionSet, 3 targetLost
    float m_afRepositionTarget[3];
    // The runs' own words. The attack run: 0 the human shield it reacts to, 1 the hostage's kind
    // or whether a cover was found. The engagement: 0 the distance to the target, 1 the stop
    // distance, 2 turned, 3 facing locked, 4 fired.
    union {
        uint32_t m_alOwn[6];
        float m_afOwn[6];
    };
};
static_assert(sizeof(SHmAttackVars) <= sizeof(SBasefuncStateVars));
inline constexpr int kHmSearchCovers = 6;
struct SHmCoverSearchArgs {  // slot 137 SearchAroundCovers
    uint32_t m_lNoFallback;
    float m_afCentre[3];
    // The function's own.
    int32_t m_aiIndexes[kHmSearchCovers];
    int32_t m_iCount;
    int32_t m_iAt;
    float m_afPosition[3];
};

// The slots the class fills or overrides (the others are the bases').
using HmPlayWaitingIdle = KvSlot<19, KvNoLocals>;
using HmCopyActorToReference = KvSlot<50, SBfCopyArgs>;
using HmReactToDamageStatus = KvSlot<58, KvNoLocals>;
using HmEnterNearDeathState = KvSlot<60, KvNoLocals>;
using HmPlayHitReaction = KvSlot<62, SBfGeomArgs>;
using HmStartHurtReaction = KvSlot<68, SBfHurtArgs>;
using HmSetDefaultSitAnimations = KvSlot<71, KvNoLocals>;
using HmIsActorBeingPushed = KvSlot<78, SHmResultArgs>;
using HmFindSitDownPosition = KvSlot<84, SHmSitFindArgs>;
using HmAttachItemToLeftHand = KvSlot<88, SHmItemArgs>;
using HmSetRandomMood = KvSlot<72, KvNoLocals>;
using HmSetRandomFriendlyMood = KvSlot<73, KvNoLocals>;
using HmSetRandomHappyMood = KvSlot<74, KvNoLocals>;
using HmSetRandomAngryMood = KvSlot<75, KvNoLocals>;
using HmSetRandomDistressedMood = KvSlot<76, KvNoLocals>;
using HmSetRandomAnxiousMood = KvSlot<77, KvNoLocals>;
using HmPlayTalkingAnimation = KvSlot<79, KvNoLocals>;
using HmPlayRandomTalkGesture = KvSlot<80, KvNoLocals>;
using HmReserveCarSeatAndEnter = KvSlot<81, SHmCarArgs>;
using HmEnterCarSeat = KvSlot<83, SHmEnterCarArgs>;
using HmRegisterRadioChannel = KvSlot<87, SHmChannelArgs>;
using HmLoadWeaponSettings = KvSlot<110, SHmWeaponSettingsArgs>;
using HmAimWeaponAtObject = KvSlot<112, SHmAimArgs>;
using HmPlayIdleSpeech = KvSlot<122, SHmAnyArgs>;
using HmPlayTenseStandAnimation = KvSlot<123, SHmAnyArgs>;
using HmPlayScaredStandAnimation = KvSlot<124, SHmAnyArgs>;
using HmSpeakSeeBody = KvSlot<133, KvNoLocals>;
using HmSpeakSeeCorpse = KvSlot<134, SHmBodyArgs>;
using HmReportDeadBody = KvSlot<135, SHmBodyArgs>;
using HmReportCorpseVisible = KvSlot<136, SHmBodyArgs>;
using HmTurnToFaceDirection = KvSlot<141, SHmFaceDirectionArgs>;
using HmTurnByAngle = KvSlot<142, SHmTurnArgs>;
using HmPlaySeatedAnimation = KvSlot<144, SHmAnyArgs>;
using HmOnStandUp = KvSlot<146, SHmAnyArgs>;
using HmPressButton = KvSlot<148, SHmAnyArgs>;
using HmAskForHelp = KvSlot<149, KvNoLocals>;
using HmBeforeSpeakingToTarget = KvSlot<155, SHmAnyArgs>;
using HmAfterSpeakingToTarget = KvSlot<156, SHmAnyArgs>;
using HmStartDialogue = KvSlot<157, SHmDialogueArgs>;
using HmF158 = KvSlot<158, SHmAnyArgs>;
using HmPlayRandomSpeechLine = KvSlot<159, SHmLineArgs>;
using HmPlayRelaxedStandAnimation = KvSlot<160, KvNoLocals>;
using HmOnPatrolEndReached = KvSlot<138, SHmAnyArgs>;
using HmIsTeskerVisible = KvSlot<139, SHmResultArgs>;
using HmOnPatrolTurnBack = KvSlot<140, SHmAnyArgs>;
using HmHolsterWeapon = KvSlot<111, SHmWaitArgs>;
using HmGetAimDelay = KvSlot<113, SHmFloatResultArgs>;
using HmAimAtTargetOrPosition = KvSlot<114, SHmShootArgs>;
using HmFireWeaponWithPrecision = KvSlot<115, SHmShotsArgs>;
using HmShouldJoinFight = KvSlot<116, SHmResultArgs>;
using HmF118 = KvSlot<118, SHmAnyArgs>;
using HmIsTargetHumanShield = KvSlot<119, SHmResultArgs>;
using HmStartHuntingTarget = KvSlot<120, SHmAnyArgs>;
using HmF121 = KvSlot<121, SHmAnyArgs>;
using HmPickUpItemLeftHandDefaultAnimation = KvSlot<90, SHmPickUpArgs>;
using HmPickUpItemWithDistanceAnimation = KvSlot<96, SHmPickUpArgs>;
using HmHandlePickedUpWeapon = KvSlot<125, SHmAnyArgs>;
using HmHandleLargeWeaponPickup = KvSlot<126, SHmAnyArgs>;
using HmHandlePickedUpProjectileWeapon = KvSlot<128, SHmAnyArgs>;
using HmHandleWeaponPickup = KvSlot<129, SHmPickupArgs>;
using HmHandleItemPickedUp = KvSlot<130, SHmAnyArgs>;
using HmBeforeItemPickup = KvSlot<131, SHmAnyArgs>;
using HmRetrieveItem = KvSlot<132, SHmRetrieveArgs>;
using HmSearchAroundCovers = KvSlot<137, SHmCoverSearchArgs>;
using HmF154 = KvSlot<154, SHmResultArgs>;
inline constexpr uint32_t kHmFirstOwnSlot = 71;
inline constexpr uint32_t kHmSlots = 161;
// The table most states run with: the class's slots, then the four repositioning functions of
// the open fight at 161-164 (the class's own code calls them by name). Its record sits at the
// end of the library's records (SHumanFightTable), so the records before it keep their places
// in a module's data; a subclass's state runs with its own class's table, as the runtime has it.
inline constexpr uint32_t kHmFightSlots = kHmSlots + 4;
struct SHumanFightTable {
    _FUNCTIONCONTROLLER* m_apFunctions[kHmFightSlots];
};

// The states of the class, in their list's order (root first), with their parents.
#define KVN_HUMAN_STATES(X)                                                                                        \
    X(AttackTargetState) X(EngageTargetState) X(RepositionAndFireState) X(AimAndShootState) X(EnterCoverState)     \
    X(StandbyForFightState) X(StandDownState) X(ApproachHidingClosetState) X(KillTeskerInClosetState)              \
    X(AttackHumanShieldState) X(TakeCoverState) X(ShootFromCoverState) X(BlindFireFromCoverState)                  \
    X(WaitInCoverState) X(AimWhileInCoverState) X(RunToCoverState) X(FindCoverState) X(FlankTargetState)           \
    X(HuntTargetState) X(SearchForTargetState) X(ChaseAndFireState) X(ReactInElevatorState) X(ConsumeItemState)    \
    X(DropLeftHandItemState) X(DropRightHandItemState) X(state26) X(DialogueState) X(DialogueReadyState)           \
    X(ShoutForHelpState) X(FleeFromThreatState) X(HelpRequestAcceptedState) X(HideFromThreatState)                 \
    X(GrabWeaponState) X(RunToHidingCoverState) X(TimedPerceptionCheckState) X(RunToHelperState) X(state37)        \
    X(EnterCarState) X(SeatedInCarState) X(WalkToCarState) X(ExitCarState) X(ToggleLightSwitchState) X(SleepState) \
    X(SleepingState) X(LieDownState) X(WakeUpState) X(NearDeathState) X(SitState) X(SittingIdleState)              \
    X(SitDownState) X(StandUpState) X(WalkToSuitcasePlaceState) X(ReactToBrokenLightState)                         \
    X(ToggleLightOnEnterRoomState) X(UnconsciousState) X(ReactToLightSwitchChangedState) X(ZombieState)            \
    X(PunchTargetState) X(ZombieRiseState) X(FollowTeskerCarryingBoxState) X(DrunkStandState) X(RagdollWaitState)  \
    X(HeldAsHumanShieldState)

enum EHumanState : int {
#define KVN_HUMAN_STATE_ENUM_(n) kHm_##n,
    KVN_HUMAN_STATES(KVN_HUMAN_STATE_ENUM_)
#undef KVN_HUMAN_STATE_ENUM_
        kHmStates
};

// The places of the virtual-state table (0-6 are the base functions').
enum : uint32_t {
    kHmPlaceExitCar = 7,
    kHmPlaceAttackTarget = 8,
    kHmPlaceDropRightHandItem = 9,
    kHmPlaceConsumeItem = 10,
    kHmPlaceSit = 11,
    kHmPlaceSleep = 12,
    kHmPlaceReactToBrokenLight = 13,
    kHmPlaceToggleLightSwitch = 14,
    kHmPlaceFleeFromThreat = 15,
    kHmPlaceRagdollWait = 16,
    kHmPlaceZombie = 17,
};
inline constexpr uint32_t kHmPlaces = 18;

// One module's records of the class.
struct SHumanRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kHmStates];
    // The waiting functions that are not slots.
    _FUNCTIONCONTROLLER m_RegisterAnimations;
    _FUNCTIONCONTROLLER m_PlayAnimationIfAllowed;
    _FUNCTIONCONTROLLER m_AttachItemToRightHand;
    _FUNCTIONCONTROLLER m_WalkPatrolRoute;
    _FUNCTIONCONTROLLER m_FindSearchPosition;
    _FUNCTIONCONTROLLER m_WalkToAndToggleLightSwitch;
    _FUNCTIONCONTROLLER m_TurnToFaceObject;
    _FUNCTIONCONTROLLER m_FaceTargetAndSpeak;
    _FUNCTIONCONTROLLER m_PushButtonWithLeftHand;
    _FUNCTIONCONTROLLER m_DrawWeapon;
    _FUNCTIONCONTROLLER m_PlayDialogueLine2D;
    _FUNCTIONCONTROLLER m_PlaySpeechLine;
    _FUNCTIONCONTROLLER m_RunDialogueExchange;
    _FUNCTIONCONTROLLER m_SendRadioMessage;
    _FUNCTIONCONTROLLER m_MoveToSitPositionAndSit;
    _FUNCTIONCONTROLLER m_PlayStandAnimationByTension;
    _FUNCTIONCONTROLLER m_RunIdleBehaviour;
    _FUNCTIONCONTROLLER m_PlayAlertStandAnimation;
    _FUNCTIONCONTROLLER m_aSlots[kHmSlots - kHmFirstOwnSlot + 6];  // 71-160, then 19, 50, 58, 60, 62, 68
    _FUNCTIONCONTROLLER* m_apFunctions[kHmSlots];
    _STATECONTROLLER* m_apPlaces[kHmPlaces];
    uint16_t m_aPointerMap[22];
    uint16_t m_aProperties[5];  // the base's, then temperament
    SHumanStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    char m_szName[24];
    // The waiting functions of the fight that are not slots.
    _FUNCTIONCONTROLLER m_AimWeaponAtPosition;
    _FUNCTIONCONTROLLER m_AimQuietlyAtTarget;
    _FUNCTIONCONTROLLER m_FireWeaponAtPrecision;
    _FUNCTIONCONTROLLER m_WalkToCoverPosition;
    _FUNCTIONCONTROLLER m_TakePositionInCover;
    _FUNCTIONCONTROLLER m_PickUpItemWithDistanceAnimationDirect;
    _FUNCTIONCONTROLLER m_ChooseCoverOrAttack;
    _FUNCTIONCONTROLLER m_RetreatFromTarget;
    _FUNCTIONCONTROLLER m_SideStep;
    _FUNCTIONCONTROLLER m_RepositionAndFireState_F161;
    _FUNCTIONCONTROLLER m_RepositionAndFireState_F162;
    _FUNCTIONCONTROLLER m_RepositionAndFireState_F163;
    _FUNCTIONCONTROLLER m_RepositionAndFireState_F164;
    _FUNCTIONCONTROLLER m_AimAndFireAtTarget;
    _FUNCTIONCONTROLLER m_ShootFromPose;
    // The waiting functions of the hunt, the stand-off and the end of a fight that are not slots.
    _FUNCTIONCONTROLLER m_UpdateAimAtTarget;
    _FUNCTIONCONTROLLER m_ReportPerceptionOverRadio;
    _FUNCTIONCONTROLLER m_ConsiderJoiningFight;
};

// Points the class's code at a module's records and fills its states, table and places from the
// base's records (LibraryUse calls it after the base's).
void HumanUse(SHumanRecords* records, SBasefuncRecords* base);
SHumanRecords* HumanInUse();
// Fills the fight table from the class's table in use and gives it to the states that run with
// it (LibraryUse calls it after HumanUse); the others keep the class's table.
void HumanFightTableUse(SHumanFightTable* table);

SHumanVars* HmVars(_ScriptState* ctx);
inline uint32_t& HmFlags(_ScriptState* ctx)
{
    return BfVars(ctx)->m_lHumanFlags;
}
// A state of the class's list, in the records in use (null without them).
_STATECONTROLLER* HmState(EHumanState state);
// The state in a place of the instance's class's virtual-state table.
_STATECONTROLLER* HmPlace(const _ScriptState* ctx, uint32_t place);
// From a message handler: the change to the class's dead place (nothing when it has none).
void HmToDeadState(_ScriptState* ctx);

// Class entry points.
void Alllevels_Human_Initialize();
void Alllevels_Human_Imports(_ScriptState* root);
void Alllevels_Human_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Human_root_run(_ScriptState* ctx);
float Alllevels_Human_root_enter(_ScriptState* ctx);
// The root run of a human class: the class's root enter (`enter`; null while the class's records
// are missing, and the thread waits for good), then after a frame the change to `first`. Each
// class's root run passes its own.
float HmRunRoot(_ScriptState* ctx, _FUNCTIONCONTROLLER* enter, _STATECONTROLLER* first);

// The small functions that never wait.
bool Alllevels_Human_IsObjectInFront(_ScriptState* ctx, uint32_t object);
void Alllevels_Human_StopMovingAtDistance(_ScriptState* ctx, float distance);
bool Alllevels_Human_AttachItemToHandNow(_ScriptState* ctx, uint32_t actor, uint32_t item, bool left);

// Functions (humanframe.cpp, humananims.cpp, humanpatrol.cpp).
float Alllevels_Human_IsActorBeingPushed(_ScriptState* ctx);
float Alllevels_Human_AttachItemToLeftHand(_ScriptState* ctx);
float Alllevels_Human_AttachItemToRightHand(_ScriptState* ctx);
float Alllevels_Human_PlayAnimationIfAllowed(_ScriptState* ctx);
float Alllevels_Human_RegisterAnimations(_ScriptState* ctx);
float Alllevels_Human_SetDefaultSitAnimations(_ScriptState* ctx);
float Alllevels_Human_FindSitDownPosition(_ScriptState* ctx);
float Alllevels_Human_PlayWaitingIdle(_ScriptState* ctx);
float Alllevels_Human_WalkPatrolRoute(_ScriptState* ctx);
float Alllevels_Human_FindSearchPosition(_ScriptState* ctx);
float Alllevels_Human_ToggleLightSwitchState_run(_ScriptState* ctx);
void Alllevels_Human_ToggleLightSwitchState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// The least form of the slots later parts fill: it returns at once.
float Alllevels_Human_ZeroSlot(_ScriptState* ctx);
float Alllevels_Human_WalkToAndToggleLightSwitch(_ScriptState* ctx);

// Moods, the relaxed stand and the weapon settings (humanmoods.cpp). The moods that are not
// slots never wait: they are plain calls.
float Alllevels_Human_SetRandomMood(_ScriptState* ctx);
float Alllevels_Human_SetRandomFriendlyMood(_ScriptState* ctx);
float Alllevels_Human_SetRandomHappyMoodSlot(_ScriptState* ctx);
float Alllevels_Human_SetRandomAngryMoodSlot(_ScriptState* ctx);
float Alllevels_Human_SetRandomDistressedMoodSlot(_ScriptState* ctx);
float Alllevels_Human_SetRandomAnxiousMoodSlot(_ScriptState* ctx);
void Alllevels_Human_SetRandomHappyMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomAngryMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomAggressiveMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomUpsetMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomDistressedMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomIrritatedMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomPuzzledMood(_ScriptState* ctx);
void Alllevels_Human_SetRandomAnxiousMood(_ScriptState* ctx);
float Alllevels_Human_PlayRelaxedStandAnimation(_ScriptState* ctx);
float Alllevels_Human_LoadWeaponSettings(_ScriptState* ctx);
void Alllevels_Human_SetAimDelayScaleForProfile(_ScriptState* ctx, int32_t profile, int32_t weaponType);

// Turning and facing (humanturning.cpp).
struct SHmTurnChoice {
    int16_t* m_pAnim;  // the animation's static
    uint32_t m_lFlags;  // 1 plain, 0x8001 mirrored
    float m_fSpeed;
};
SHmTurnChoice HmTurnChoice(float angle, bool quick);
float Alllevels_Human_TurnByAngle(_ScriptState* ctx);
float Alllevels_Human_TurnToFaceDirection(_ScriptState* ctx);
float Alllevels_Human_TurnToFaceObject(_ScriptState* ctx);
float Alllevels_Human_FaceTargetAndSpeak(_ScriptState* ctx);
float Alllevels_Human_DrawWeapon(_ScriptState* ctx);

// Speech, dialogue, radio and body reports (humanspeech.cpp).
float Alllevels_Human_PlayDialogueLine2D(_ScriptState* ctx);
float Alllevels_Human_PlaySpeechLine(_ScriptState* ctx);
float Alllevels_Human_PlayRandomSpeechLine(_ScriptState* ctx);
float Alllevels_Human_PlayRandomTalkGesture(_ScriptState* ctx);
float Alllevels_Human_PlayTalkingAnimation(_ScriptState* ctx);
float Alllevels_Human_SpeakSeeBody(_ScriptState* ctx);
float Alllevels_Human_SpeakSeeCorpse(_ScriptState* ctx);
float Alllevels_Human_AskForHelp(_ScriptState* ctx);
float Alllevels_Human_StartDialogue(_ScriptState* ctx);
float Alllevels_Human_RunDialogueExchange(_ScriptState* ctx);
float Alllevels_Human_RegisterRadioChannel(_ScriptState* ctx);
float Alllevels_Human_SendRadioMessage(_ScriptState* ctx);
float Alllevels_Human_ReportDeadBody(_ScriptState* ctx);
float Alllevels_Human_ReportCorpseVisible(_ScriptState* ctx);

// Car seats (humancarseats.cpp).
float Alllevels_Human_ReserveCarSeatAndEnter(_ScriptState* ctx);
float Alllevels_Human_EnterCarSeat(_ScriptState* ctx);

// Light switches (humanlights.cpp).
float Alllevels_Human_PushButtonWithLeftHand(_ScriptState* ctx);
float Alllevels_Human_ReactToBrokenLightState_run(_ScriptState* ctx);
float Alllevels_Human_ToggleLightOnEnterRoomState_run(_ScriptState* ctx);
float Alllevels_Human_ReactToLightSwitchChangedState_enter(_ScriptState* ctx);
float Alllevels_Human_ReactToLightSwitchChangedState_run(_ScriptState* ctx);

// Seats, standing up, the idle stands and the walk home (humanseats.cpp).
float Alllevels_Human_SitDownState_run(_ScriptState* ctx);
float Alllevels_Human_StandUpState_enter(_ScriptState* ctx);
float Alllevels_Human_StandUpState_run(_ScriptState* ctx);
float Alllevels_Human_StandUpState_destroy(_ScriptState* ctx);
float Alllevels_Human_MoveToSitPositionAndSit(_ScriptState* ctx);
float Alllevels_Human_PlaySeatedAnimation(_ScriptState* ctx);
float Alllevels_Human_PlayStandAnimationByTension(_ScriptState* ctx);
float Alllevels_Human_RunIdleBehaviour(_ScriptState* ctx);
float Alllevels_Human_PlayAlertStandAnimation(_ScriptState* ctx);
float Alllevels_Human_PlayTenseStandAnimation(_ScriptState* ctx);
float Alllevels_Human_PlayScaredStandAnimation(_ScriptState* ctx);
float Alllevels_Human_WalkToSuitcasePlaceState_run(_ScriptState* ctx);

// Weapons in hand (humanweapons.cpp) and picking up weapons and items (humanpickup.cpp).
void Alllevels_Human_ResetWeaponState(_ScriptState* ctx);
float Alllevels_Human_HolsterWeapon(_ScriptState* ctx);
float Alllevels_Human_AimWeaponAtObject(_ScriptState* ctx);
float Alllevels_Human_AimWeaponAtPosition(_ScriptState* ctx);
float Alllevels_Human_GetAimDelay(_ScriptState* ctx);
float Alllevels_Human_AimAtTargetOrPosition(_ScriptState* ctx);
float Alllevels_Human_AimQuietlyAtTarget(_ScriptState* ctx);
float Alllevels_Human_FireWeaponAtPrecision(_ScriptState* ctx);
float Alllevels_Human_FireWeaponWithPrecision(_ScriptState* ctx);
float Alllevels_Human_FalseSlot(_ScriptState* ctx);
float Alllevels_Human_HandleWeaponPickup(_ScriptState* ctx);
float Alllevels_Human_RetrieveItem(_ScriptState* ctx);
float Alllevels_Human_PickUpItemWithDistanceAnimationDirect(_ScriptState* ctx);

// The attack state, the attack choice and the stand-and-shoot (humanattack.cpp).
SHmAttackVars* HmAttackVars(_ScriptState* ctx);
float HmAimFirstChance(uint32_t difficulty);  // the chance to aim before the first radio report
bool Alllevels_Human_CheckCoverAtPosition(_ScriptState* ctx, float radius, int32_t kind, const float* position);
void Alllevels_Human_UpdateAimCooldownByWeapon(_ScriptState* ctx);
float Alllevels_Human_AttackTargetState_enter(_ScriptState* ctx);
float Alllevels_Human_AttackTargetState_run(_ScriptState* ctx);
float Alllevels_Human_AttackTargetState_destroy(_ScriptState* ctx);
float Alllevels_Human_ChooseCoverOrAttack(_ScriptState* ctx);
float Alllevels_Human_EnterCoverState_run(_ScriptState* ctx);
float Alllevels_Human_AimAndShootState_run(_ScriptState* ctx);
float Alllevels_Human_AimAndShootState_destroy(_ScriptState* ctx);
void Alllevels_Human_AttackStates_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The engagement in the open (humanengage.cpp).
float Alllevels_Human_RetreatFromTarget(_ScriptState* ctx);
float Alllevels_Human_SideStep(_ScriptState* ctx);
float Alllevels_Human_RepositionAndFireState_F161(_ScriptState* ctx);
float Alllevels_Human_RepositionAndFireState_F162(_ScriptState* ctx);
float Alllevels_Human_RepositionAndFireState_F163(_ScriptState* ctx);
float Alllevels_Human_RepositionAndFireState_F164(_ScriptState* ctx);
float Alllevels_Human_AimAndFireAtTarget(_ScriptState* ctx);
float Alllevels_Human_EngageTargetState_enter(_ScriptState* ctx);
float Alllevels_Human_EngageTargetState_run(_ScriptState* ctx);
float Alllevels_Human_EngageTargetState_destroy(_ScriptState* ctx);
float Alllevels_Human_RepositionAndFireState_run(_ScriptState* ctx);
void Alllevels_Human_EngageTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_RepositionAndFireState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The fight from cover (humancoverfight.cpp).
float Alllevels_Human_ShootFromPose(_ScriptState* ctx);
float Alllevels_Human_TakeCoverState_enter(_ScriptState* ctx);
float Alllevels_Human_TakeCoverState_run(_ScriptState* ctx);
float Alllevels_Human_TakeCoverState_destroy(_ScriptState* ctx);
float Alllevels_Human_FindCoverState_run(_ScriptState* ctx);
float Alllevels_Human_CoverlessGoesBack_enter(_ScriptState* ctx);
float Alllevels_Human_RunToCoverState_run(_ScriptState* ctx);
float Alllevels_Human_ShootFromCoverState_enter(_ScriptState* ctx);
float Alllevels_Human_ShootFromCoverState_run(_ScriptState* ctx);
float Alllevels_Human_WaitInCoverState_enter(_ScriptState* ctx);
float Alllevels_Human_WaitInCoverState_run(_ScriptState* ctx);
float Alllevels_Human_WaitInCoverState_destroy(_ScriptState* ctx);
float Alllevels_Human_BlindFireFromCoverState_run(_ScriptState* ctx);
float Alllevels_Human_AimWhileInCoverState_run(_ScriptState* ctx);
void Alllevels_Human_CoverStates_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ShootFromCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_WaitInCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// Moving along a cover and taking a position in cover (humancovermove.cpp).
inline constexpr float kHmCoverStep = 70.0f;      // one cycle of the cover walk
inline constexpr float kHmCoverStepFrames = 14.0f;
float Alllevels_Human_WalkToCoverPosition(_ScriptState* ctx);
float Alllevels_Human_TakePositionInCover(_ScriptState* ctx);

// Searching around covers, the look back and the button (humancoversearch.cpp).
float Alllevels_Human_SearchAroundCovers(_ScriptState* ctx);
float Alllevels_Human_IsTeskerVisible(_ScriptState* ctx);
float Alllevels_Human_PressButton(_ScriptState* ctx);

// The paths of the class's animation table, in RegisterAnimations' order, with the static each
// fills (a pointer into the records' statics or the base's).
inline constexpr int kHmRegisteredAnims = 96;
struct SHmAnimRow {
    const char* m_pPath;
    int16_t* m_pStatic;
};
SHmAnimRow HmAnimationRow(int index);

#define KVN_HM_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by HumanUse).
#define KVN_HUMAN_RECORDS_INIT(name, bf)                                                                           \
    {{name.m_szName, sizeof(SHumanVars), sizeof(SBasefuncStateVars), &name.m_Root, &bf.m_Class, name.m_apPlaces,    \
      &Alllevels_Human_ProcessMessage, &Alllevels_Human_Initialize, name.m_aStaticRows, &Alllevels_Human_Imports,  \
      nullptr, nullptr, nullptr, name.m_aProperties},                                                              \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 3, kHmSlots, nullptr, name.m_aPointerMap}, \
     KVN_HM_DESC_(Alllevels_Human_root_run, KvNoLocals),                                                           \
     KVN_HM_DESC_(Alllevels_Human_root_enter, KvNoLocals),                                                         \
     {},                                                                                                           \
     KVN_HM_DESC_(Alllevels_Human_RegisterAnimations, SHmRegisterLocals),                                          \
     KVN_HM_DESC_(Alllevels_Human_PlayAnimationIfAllowed, SHmAnimIfArgs),                                          \
     KVN_HM_DESC_(Alllevels_Human_AttachItemToRightHand, SHmItemArgs),                                             \
     KVN_HM_DESC_(Alllevels_Human_WalkPatrolRoute, SHmPatrolArgs),                                                 \
     KVN_HM_DESC_(Alllevels_Human_FindSearchPosition, SHmSearchArgs),                                              \
     KVN_HM_DESC_(Alllevels_Human_WalkToAndToggleLightSwitch, SHmLightToggleArgs),                                 \
     KVN_HM_DESC_(Alllevels_Human_TurnToFaceObject, SBfCopyArgs),                                                  \
     KVN_HM_DESC_(Alllevels_Human_FaceTargetAndSpeak, SHmSpeakArgs),                                               \
     KVN_HM_DESC_(Alllevels_Human_PushButtonWithLeftHand, KvNoLocals),                                             \
     KVN_HM_DESC_(Alllevels_Human_DrawWeapon, SHmWaitArgs),                                                                 \
     KVN_HM_DESC_(Alllevels_Human_PlayDialogueLine2D, SHmLineArgs),                                                \
     KVN_HM_DESC_(Alllevels_Human_PlaySpeechLine, SHmLineArgs),                                                    \
     KVN_HM_DESC_(Alllevels_Human_RunDialogueExchange, SHmDialogueArgs),                                           \
     KVN_HM_DESC_(Alllevels_Human_SendRadioMessage, SHmRadioArgs),                                                 \
     KVN_HM_DESC_(Alllevels_Human_MoveToSitPositionAndSit, KvNoLocals),                                            \
     KVN_HM_DESC_(Alllevels_Human_PlayStandAnimationByTension, SHmDurationArgs),                                   \
     KVN_HM_DESC_(Alllevels_Human_RunIdleBehaviour, SHmIdleBehaviourLocals),                                       \
     KVN_HM_DESC_(Alllevels_Human_PlayAlertStandAnimation, KvNoLocals),                                            \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {3, 32, 80, 3, 184, 224, 2, 352, 360, 3, 360, 368, 3, 392, 400, 1, 544, 560, 3, 560, 584, 0},                 \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, 6},                                                  \
     {},                                                                                                           \
     {{static_cast<uint32_t>(sizeof(SHumanStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},                   \
     "Alllevels_Human",                                                                                            \
     KVN_HM_DESC_(Alllevels_Human_AimWeaponAtPosition, SHmAimPositionArgs),                                        \
     KVN_HM_DESC_(Alllevels_Human_AimQuietlyAtTarget, SHmShootArgs),                                               \
     KVN_HM_DESC_(Alllevels_Human_FireWeaponAtPrecision, SHmBurstArgs),                                            \
     KVN_HM_DESC_(Alllevels_Human_WalkToCoverPosition, SHmCoverWalkArgs),                                          \
     KVN_HM_DESC_(Alllevels_Human_TakePositionInCover, SHmTakeCoverArgs),                                          \
     KVN_HM_DESC_(Alllevels_Human_PickUpItemWithDistanceAnimationDirect, SHmPickUpArgs),                           \
     KVN_HM_DESC_(Alllevels_Human_ChooseCoverOrAttack, SHmStyleArgs),                                             \
     KVN_HM_DESC_(Alllevels_Human_RetreatFromTarget, KvNoLocals),                                                  \
     KVN_HM_DESC_(Alllevels_Human_SideStep, SHmSideStepArgs),                                                      \
     KVN_HM_DESC_(Alllevels_Human_RepositionAndFireState_F161, SHmBackupArgs),                                     \
     KVN_HM_DESC_(Alllevels_Human_RepositionAndFireState_F162, SHmResultArgs),                                     \
     KVN_HM_DESC_(Alllevels_Human_RepositionAndFireState_F163, SHmSideStepArgs),                                   \
     KVN_HM_DESC_(Alllevels_Human_RepositionAndFireState_F164, SHmTargetArgs),                                     \
     KVN_HM_DESC_(Alllevels_Human_AimAndFireAtTarget, SHmFloatResultArgs),                                        \
     KVN_HM_DESC_(Alllevels_Human_ShootFromPose, SHmCoverWalkArgs),                                               \
     KVN_HM_DESC_(Alllevels_Human_UpdateAimAtTarget, KvNoLocals),                                                  \
     KVN_HM_DESC_(Alllevels_Human_ReportPerceptionOverRadio, SHmReportLocals),                                     \
     KVN_HM_DESC_(Alllevels_Human_ConsiderJoiningFight, SHmResultArgs)}

// The hunt, the search and the chase (humanhunt.cpp). Their state variables over the thread's
// state block, after the attack's two words; the hunt's run keeps its own in its frame.
enum : uint32_t {
    kHmHuntDressMatches = 1u << 0,  // the hunted dress is the player's current suit
    kHmHuntTracking = 1u << 1,      // still on the trail (clear: other characters' reports count)
    kHmHuntStopTracking = 1u << 2,  // end the trail at the next check
    kHmSearchDoorChecked = 1u << 0,
    kHmSearchTargetRecognized = 1u << 1,
};
struct SHmHuntVars {
    uint32_t m_lAttackFlags;
    int32_t m_iPlayerShotCount;
    uint32_t m_lHuntFlags;
    float m_fLastTrackTime;
    float m_afLastKnownPosition[3];
    uint32_t m_lSearchFlags;
    uint32_t m_rHidingDoor;
    float m_afHidingDoorPosition[3];
};
static_assert(sizeof(SHmHuntVars) <= sizeof(SBasefuncStateVars));
struct SHmHuntRunLocals {  // HuntTargetState's run
    float m_fTrackEnd;
    uint32_t m_lStillTracking;
    float m_fDistance;
    uint32_t m_lPlayerElevator;
    uint32_t m_lOnElevatorRoof;
    float m_afReachable[3];
    float m_afAround[3];
};
struct SHmChaseRunLocals {  // ChaseAndFireState's run
    float m_afPlayer[3];
    float m_afDirection[3];
    float m_afStand[3];
    int32_t m_iSide;
};
struct SHmReportLocals {  // ReportPerceptionOverRadio: the record goes out with the radio call
    PerceptionRecord m_Record;
};
SHmHuntVars* HmHuntVars(_ScriptState* ctx);
float Alllevels_Human_StartHuntingTarget(_ScriptState* ctx);
float Alllevels_Human_HuntTargetState_enter(_ScriptState* ctx);
float Alllevels_Human_HuntTargetState_run(_ScriptState* ctx);
float Alllevels_Human_HuntTargetState_destroy(_ScriptState* ctx);
float Alllevels_Human_SearchForTargetState_enter(_ScriptState* ctx);
float Alllevels_Human_SearchForTargetState_run(_ScriptState* ctx);
float Alllevels_Human_SearchForTargetState_destroy(_ScriptState* ctx);
float Alllevels_Human_ChaseAndFireState_run(_ScriptState* ctx);
float Alllevels_Human_UpdateAimAtTarget(_ScriptState* ctx);
float Alllevels_Human_ReportPerceptionOverRadio(_ScriptState* ctx);
void Alllevels_Human_HuntStates_messages(_ScriptState* ctx, unsigned short id, void* payload);

// Flanking a player who holds a hostage and the elevator stand-off (humanflank.cpp).
enum : uint32_t {
    kHmFlankLeftCameraView = 1u << 0,
    kHmFlankStepLeftRequest = 1u << 1,
    kHmFlankStepRightRequest = 1u << 2,
};
struct SHmFlankVars {
    uint32_t m_lAttackFlags;
    int32_t m_iPlayerShotCount;
    uint32_t m_lFlankFlags;
    int32_t m_iFlankSide;  // 0 left, 1 right
    // The run's own.
    float m_afPosition[3];
    uint32_t m_lStepped;
    float m_fDistance;
};
static_assert(sizeof(SHmFlankVars) <= sizeof(SBasefuncStateVars));
struct SHmElevatorRunLocals {  // ReactInElevatorState's run
    uint32_t m_rHatch;
};
SHmFlankVars* HmFlankVars(_ScriptState* ctx);
float Alllevels_Human_FlankTargetState_enter(_ScriptState* ctx);
float Alllevels_Human_FlankTargetState_run(_ScriptState* ctx);
float Alllevels_Human_FlankTargetState_destroy(_ScriptState* ctx);
float Alllevels_Human_ReactInElevatorState_run(_ScriptState* ctx);
float Alllevels_Human_ReactInElevatorState_destroy(_ScriptState* ctx);
void Alllevels_Human_FlankTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ReactInElevatorState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The human shield (humanshield.cpp).
enum : uint32_t { kHmShieldHoldFire = 1u << 0 };
struct SHmShieldVars {
    uint32_t m_lAttackFlags;
    int32_t m_iPlayerShotCount;  // the player's shots since the attack began
    uint32_t m_lShieldFlags;
    int32_t m_iExtraShotAllowance;
    uint32_t m_rHumanShield;
    uint32_t m_hHumanShieldScript;
    float m_fDistance;  // the run's own
};
static_assert(sizeof(SHmShieldVars) <= sizeof(SBasefuncStateVars));
SHmShieldVars* HmShieldVars(_ScriptState* ctx);
float Alllevels_Human_AttackHumanShieldState_enter(_ScriptState* ctx);
float Alllevels_Human_AttackHumanShieldState_run(_ScriptState* ctx);
float Alllevels_Human_AttackHumanShieldState_destroy(_ScriptState* ctx);
void Alllevels_Human_AttackHumanShieldState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The player hiding in a closet (humancloset.cpp).
struct SHmClosetVars {
    uint32_t m_lAttackFlags;
    int32_t m_iPlayerShotCount;
    uint32_t m_rHidingCloset;
};
static_assert(sizeof(SHmClosetVars) <= sizeof(SBasefuncStateVars));
float Alllevels_Human_ApproachHidingClosetState_enter(_ScriptState* ctx);
float Alllevels_Human_ApproachHidingClosetState_run(_ScriptState* ctx);
float Alllevels_Human_KillTeskerInClosetState_run(_ScriptState* ctx);
void Alllevels_Human_ClosetStates_messages(_ScriptState* ctx, unsigned short id, void* payload);

// Standing by, standing down, making an actor known and the seated character's stand-up time
// (humanstandby.cpp).
struct SHmStandbyVars {
    uint32_t m_lAttackFlags;
    int32_t m_iPlayerShotCount;
    float m_fEndTime;  // standbyEndTime; the stand-down's end
};
static_assert(sizeof(SHmStandbyVars) <= sizeof(SBasefuncStateVars));
struct SHmActorArgs {  // slot 117 MakeActorVisible
    uint32_t m_rActor;
};
struct SHmStateResultArgs {  // slot 147 SaveInterruptedState
    _STATECONTROLLER* m_pResult;
};
using HmMakeActorVisible = KvSlot<117, SHmActorArgs>;
using HmSaveInterruptedState = KvSlot<147, SHmStateResultArgs>;
float Alllevels_Human_ConsiderJoiningFight(_ScriptState* ctx);
float Alllevels_Human_StandbyForFightState_enter(_ScriptState* ctx);
float Alllevels_Human_StandbyForFightState_run(_ScriptState* ctx);
float Alllevels_Human_StandDownState_enter(_ScriptState* ctx);
float Alllevels_Human_StandDownState_run(_ScriptState* ctx);
float Alllevels_Human_MakeActorVisible(_ScriptState* ctx);
float Alllevels_Human_SaveInterruptedState(_ScriptState* ctx);
void Alllevels_Human_StandbyForFightState_messages(_ScriptState* ctx, unsigned short id, void* payload);
