// M00, the level module of the campaign's tutorial mission ("M00.ps2"): its level control (the
// mission's target, the four-part briefing, the two objectives, the blast and blackout scenery,
// the physics push, the crate tip and the exit), its module function SitDownOnChair, its other
// level classes (in their least form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/guard/guard.h"
#include "scripts/missions/m00/m00characters.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M00 {

KVN_MISSION_MODULE(47);

// M00_M00_Levelcontrol.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rTarget;         // mission target (target number 1, objective 1)
    uint32_t m_rSecondTarget;   // the second objective's character
    uint32_t m_rGateGuard;
    uint32_t m_rPhysicsObject;
    uint32_t m_rBlastList;      // list geom: made inactive on the blast
    uint32_t m_rBlastRemoved;
    uint32_t m_rBlastShown;
    uint32_t m_rBlackoutList;   // list geom: told of the utility box
    uint8_t m_bBriefingStarted;
};
static_assert(offsetof(SLevelcontrolVars, m_rTarget) == 4 && offsetof(SLevelcontrolVars, m_rBlackoutList) == 32 &&
              offsetof(SLevelcontrolVars, m_bBriefingStarted) == 36 && sizeof(SLevelcontrolVars) == 40);

// MissionBriefingState's variables.
struct SBriefingVars {
    uint8_t m_bPartPlaying;
    int32_t m_iPart;
    uint32_t m_hSound;
};
static_assert(offsetof(SBriefingVars, m_iPart) == 4 && sizeof(SBriefingVars) == 12);

inline constexpr int kBriefingParts = 4;
inline constexpr const char* kBriefingLines[kBriefingParts] = {
    "/M00/MissionBriefing/M00_MB_01D", "/M00/MissionBriefing/M00_MB_02D", "/M00/MissionBriefing/M00_MB_03D",
    "/M00/MissionBriefing/M00_MB_04D"};

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Briefing;
    _FUNCTIONCONTROLLER m_BriefingRun;
    _FUNCTIONCONTROLLER m_BriefingEnter;
    _FUNCTIONCONTROLLER m_BriefingDestroy;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: MissionBriefingState
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// SitDownOnChair (chair, seconds to stay seated, 0 for no limit) -> found a place. A module
// function: it runs with the calling character's members (a human or a class derived from it).
struct SSitDownOnChairArgs {
    uint32_t m_rChair;
    int32_t m_iSeconds;
    uint32_t m_lResult;
};
extern _FUNCTIONCONTROLLER g_SitDownOnChair;

// The office story's characters.

// M00_Swingking: the mission's target in his office.
enum : uint8_t { kSkBegging = 1u << 0, kSkMet = 1u << 1, kSkPlayerInRoom = 1u << 2, kSkItemTaken = 1u << 3 };
struct SSwingkingVars {
    SCivilianVars m_Civilian;
    uint32_t m_rSecretary;
    uint32_t m_arUnused2[2];
    uint32_t m_rStandSpot;
    uint32_t m_rHidingPlace;
    uint32_t m_rHandedItem;
    uint32_t m_rPhone;
    uint32_t m_rPhoneSpot;
    uint32_t m_rUnused9;
    uint32_t m_rRingSource;
    uint32_t m_rBegPlace;
    uint32_t m_rPlayerMeetingPlace;
    uint32_t m_rMeetingPlace;
    int32_t m_iRingSound;
    int32_t m_iPickUpSound;
    int16_t m_nAnimKneelBeg;
    int16_t m_nAnimKneelCry;
    int16_t m_nAnimTalkPhone;
    uint8_t m_nFlags;
    uint8_t m_nBegLine;  // 1 to 4
    uint32_t m_hWifeVoice;
    float m_fRingTime;
};
static_assert(offsetof(SSwingkingVars, m_rSecretary) == 752 && offsetof(SSwingkingVars, m_iRingSound) == 804 &&
              offsetof(SSwingkingVars, m_nFlags) == 818 && offsetof(SSwingkingVars, m_fRingTime) == 824 &&
              sizeof(SSwingkingVars) == 832);
enum ESwingkingState : int {
    kSk_BegForLifeState,
    kSk_WaitForPhoneRingState,
    kSk_AnswerPhoneState,
    kSk_WalkAndStandRelaxedState,
    kSk_WaitForBuzzCounterState,
    kSk_FleeFromThreatState,
    kSk_DialogueWithCarolAnneState,
    kSk_PerceptionReactionState,
    kSkStates
};
inline constexpr float kSkRingDelay = 25.5f;
inline constexpr float kSkVision = 1100.0f;
inline constexpr int kSkPhoneLines = 9;
inline constexpr int kSkBegLines = 4;
// The phone line of a draw r in [0, 1): floor(9r) + 1.
int SkPhoneLine(float r);
const char* SkPhoneLineName(int line);  // 1 to 9
const char* SkBegLineName(int line);    // 1 to 4
using SwingkingRecords = SM0CharacterRecords<kSkStates, 6, kCvSlots + 2, kCvPlaces + 4>;
extern SwingkingRecords g_Swingking;
void SwingkingUse(SLibraryRecords& lib);
_STATECONTROLLER* SwingkingState(ESwingkingState state);

// M00_Secretary: the boss's secretary, "CarolAnne".
struct SSecretaryVars {
    SCivilianVars m_Civilian;
    uint32_t m_rUnused1;
    uint32_t m_rBoss;
    uint32_t m_rDesk;
    uint32_t m_rOfficeSpot;
    uint32_t m_rFlirtSpot;
    uint32_t m_rCup;
    uint32_t m_rCupPlace;
    uint32_t m_rCoffeeSpot;
};
static_assert(offsetof(SSecretaryVars, m_rBoss) == 756 && sizeof(SSecretaryVars) == 784);
enum ESecretaryState : int {
    kSe_RunToWaypointState,
    kSe_CupRoutineState,
    kSe_SitAtDeskState,
    kSe_SpeakAndReturnState,
    kSe_StandRelaxedState,
    kSe_WalkToDialogueSpotState,
    kSe_WalkAndNotifyState,
    kSeStates
};
// Her own functions, called directly: PickUpItemNearby (item -> holds it), DropItemAtPoint.
struct SSePickUpArgs {
    uint32_t m_rItem;
    uint32_t m_lResult;
    // The function's own.
    uint32_t m_rOwner;
    float m_fDistance;
};
struct SSeDropArgs {
    uint32_t m_lFlag;
    uint32_t m_rItem;
    uint32_t m_rPlace;
    // The function's own.
    uint32_t m_lClass;
};
enum : int { kSeOwnReact, kSeOwnFlee, kSeOwnPickUpItemNearby, kSeOwnDropItemAtPoint, kSeOwnLookAndShrug };
// The place-at-object animation of a height over her: 0 the default, 1 the 75, 2 the 100, 3 the 120.
int SeDropHeightClass(float height);
using SecretaryRecords = SM0CharacterRecords<kSeStates, 5, kCvSlots + 2, kCvPlaces + 3>;
extern SecretaryRecords g_Secretary;
void SecretaryUse(SLibraryRecords& lib);
_STATECONTROLLER* SecretaryState(ESecretaryState state);

// M00_Flirtingguard.
struct SFlirtingguardVars {
    SGuardVars m_Guard;
    uint32_t m_rFlirtPartner;
    uint32_t m_rBuzzCounterTarget;
    uint32_t m_rOfficeWaypoint;
    uint32_t m_rReturnWaypoint;
};
static_assert(sizeof(SFlirtingguardVars) == 864);
enum EFlirtingguardState : int { kFg_IdleState, kFg_FlirtDialogueState, kFg_ReturnFromOfficeState, kFgStates };
using FlirtingguardRecords = SM0CharacterRecords<kFgStates, 1, kGdSlots + 2, kGdPlaces + 1>;
extern FlirtingguardRecords g_Flirtingguard;
void FlirtingguardUse(SLibraryRecords& lib);

// M00_Guardinelevator.
struct SGuardinelevatorVars {
    SGuardVars m_Guard;
    uint32_t m_rCarSpot;
    int16_t m_nAnimFixCar1;
    int16_t m_nAnimFixCar2;
};
static_assert(sizeof(SGuardinelevatorVars) == 856);
enum EGuardinelevatorState : int { kGe_WalkToWaypointState, kGe_ElevatorIdleState, kGe_StandIdleState, kGeStates };
inline constexpr const char* kGeLines[4] = {"M00/Oneliners/GangBangerElevatorIdles/M00_GBEI_01GB",
                                            "M00/Oneliners/GangBangerElevatorIdles/M00_GBEI_06GB",
                                            "M00/Oneliners/GangBangerElevatorIdles/M00_GBEI_05GB",
                                            "M00/Oneliners/GangBangerElevatorIdles/M00_GBEI_04GB"};
using GuardinelevatorRecords = SM0CharacterRecords<kGeStates, 1, kGdSlots + 2, kGdPlaces + 1>;
extern GuardinelevatorRecords g_Guardinelevator;
void GuardinelevatorUse(SLibraryRecords& lib);

// M00_M00_Friskguard.
enum EFriskguardState : int { kFr_SpeechContextState, kFr_StandIdleState, kFrStates };
inline constexpr const char* kFrRunThroughLines[2] = {
    "/M00/Oneliners/Frisks/TKRunsThrough/M00_F_TKRunsThrough_03GB",
    "/M00/Oneliners/Frisks/TKRunsThrough/M00_F_TKRunsThrough_04GB"};
inline constexpr const char* kFrTrespassLine = "/M00/Oneliners/GangBangerBustTK/M00_GBBH_03GB";
using FriskguardRecords = SM0CharacterRecords<kFrStates, 3, kGdSlots + 2, kGdPlaces + 1>;
extern FriskguardRecords g_Friskguard;
void FriskguardUse(SLibraryRecords& lib);

// M00_M00_Gateguard.
struct SGateguardVars {
    SCivilianVars m_Civilian;
    uint32_t m_rDialogueSpot;
    uint32_t m_rUnused2;
    uint32_t m_rGatePostWaypoint;
    uint32_t m_rCutSequence;
    uint8_t m_bBriefingDone;
    uint8_t m_bDialogueDone;
    uint8_t m_bGateTriggered;
    uint8_t m_bBriefingSeen;
};
static_assert(sizeof(SGateguardVars) == 776);
enum EGateguardState : int { kGg_WalkToGatePostState, kGg_WaitForTeskerAtGateState, kGg_GateDialogueState, kGgStates };
inline constexpr float kGgDialogueDistance = 400.0f;
inline constexpr float kGgBackupDelay = 75.0f;
using GateguardRecords = SM0CharacterRecords<kGgStates, 1, kCvSlots + 2, kCvPlaces + 1>;
extern GateguardRecords g_Gateguard;
void GateguardUse(SLibraryRecords& lib);

// M00_Outsidepatrol.
using OutsidepatrolRecords = SM0CharacterRecords<1, 1, kGdSlots + 2, kGdPlaces>;
extern OutsidepatrolRecords g_Outsidepatrol;
void OutsidepatrolUse(SLibraryRecords& lib);

// The other level classes, in their least form, in class-list order.
enum EM00LeastForm : int {
    kM00Basebird,
    kM00Peckingbird,
    kM00Entrancebird,
    kM00Entrancebirdsgroundbox,
    kM00Gangstabase,
    kM00Talkinggangstac,
    kM00Talkinggangstab,
    kM00Torturegangster,
    kM00Lawyer,
    kM00Testergangster01,
    kM00Sittinggangster,
    kM00Playinggangster,
    kM00Tensiongangster,
    kM00Pissinggangster,
    kM00Sniper,
    kM00Chemist,
    kM00Druggirl,
    kM00Druglabgangster,
    kM00Scoop,
    kM00Scoopsvictim,
    kM00Scoopsguards,
    kM00Scoopsbiatch,
    kM00LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM00LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The saved statics of the least forms that have them (their first values from Initialize).
struct SGangstabaseStatics {
    uint8_t savedUrinationSpeechPlayed;
};
struct STestergangsterStatics {
    uint8_t savedStatic1;
    int32_t savedDrugTestingLineIndex;
};
struct SPlayinggangsterStatics {
    uint8_t savedTeskerNotYetSeen;
    int32_t savedImpatienceLineIndex;
};
SGangstabaseStatics& GangstabaseStatics();
STestergangsterStatics& TestergangsterStatics();
SPlayinggangsterStatics& PlayinggangsterStatics();

}  // namespace M00
