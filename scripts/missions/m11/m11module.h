// M11, the level module of the party on two floors ("M11.ps2"): its level control (the four
// targets, the laptop, the floors heaven and hell, the confetti, the exit, the show flags), the
// projector and karaoke controllers, the pyro controller and its rig, its other level classes (in
// their least form until their behaviour is built), its module functions and its copy of the
// library.
#pragma once

#include "scripts/library/civilian/armed.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M11 {

KVN_MISSION_MODULE(58);

// A one-frame wait's run result.
inline constexpr float kFrameWait = -7.0f;

// M11_M11_Levelcontrol: the base's word, its flag word (read and written by other scripts straight
// in the instance), then its seventeen imported refs.
inline constexpr int kLevelcontrolImports = 17;
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_lLevelFlags;
    uint32_t m_rHiddenTargetA;
    uint32_t m_rArrangerTarget;
    uint32_t m_rHiddenTargetB;
    uint32_t m_rFirstTarget;
    uint32_t m_rExitAction;
    uint32_t m_rLaptopAction;
    uint32_t m_rLaptopComputer;
    uint32_t m_rHeavenBox;
    uint32_t m_rHellBox;
    uint32_t m_rPyroController;
    uint32_t m_rInsideDoor;
    uint32_t m_rSpare;  // read, not used
    uint32_t m_rExitCutSequence;
    uint32_t m_rHeavenEffects;
    uint32_t m_rHellEffects;
    uint32_t m_rPanoramaConfetti;
    uint32_t m_rAtriumConfetti;
};
static_assert(offsetof(SLevelcontrolVars, m_lLevelFlags) == sizeof(::SLevelcontrolVars) &&
              offsetof(SLevelcontrolVars, m_rHiddenTargetA) == 8 &&
              offsetof(SLevelcontrolVars, m_rAtriumConfetti) == 72 && sizeof(SLevelcontrolVars) == 76);
// levelFlags.
enum : uint32_t {
    kLfFirstDead = 1u << 0,
    kLfHiddenADead = 1u << 1,
    kLfArrangerDead = 1u << 2,
    kLfHiddenBDead = 1u << 3,
    kLfTargetsDead = 0x0Fu,
    kLfFirstActivation = 1u << 4,
    kLfWarningVoiceClaimed = 1u << 5,
    kLfKaraokeOn = 1u << 6,
    kLfPyroShowOn = 1u << 7,
};

// SetConfettiActive (list, on) and SetHeavenAndHellEffectsActive (heaven): one send after another,
// a yield after each.
struct SConfettiArgs {
    uint32_t m_rList;
    uint8_t m_bOn;
    int32_t m_iIndex;
};
struct SFloorEffectsArgs {
    uint8_t m_bHeaven;
    int32_t m_iIndex;
};

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Active;
    _FUNCTIONCONTROLLER m_ActiveRun;
    _FUNCTIONCONTROLLER m_ActiveEnter;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER m_SetConfettiActive;
    _FUNCTIONCONTROLLER m_SetHeavenAndHellEffectsActive;
    _FUNCTIONCONTROLLER* m_apFunctions[1];  // the class's own entry 0: SetHeavenAndHellEffectsActive
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// M11_M11_Projectorcontroller: its flag word first (the VIP frisk guard clears bit 0 straight in
// the instance).
struct SProjectorVars {
    uint32_t m_lProjectorFlags;
    uint32_t m_rFilmSoundHandle;
    uint32_t m_rProjectorSwitch;
    int32_t m_iFilmSound;
    uint32_t m_rFilmEffectA;
    uint32_t m_rFilmEffectB;
    uint32_t m_rFilmEffectC;
    uint32_t m_rFilmSoundSpot;
    uint32_t m_rLightBeam;
};
static_assert(offsetof(SProjectorVars, m_lProjectorFlags) == 0 && offsetof(SProjectorVars, m_iFilmSound) == 12 &&
              sizeof(SProjectorVars) == 36);
enum : uint32_t { kPfPlayerSwitchesOff = 1u << 0, kPfBeamOn = 1u << 1 };
inline constexpr float kProjectorSwitchSeconds = 0.9f;
inline constexpr float kBeamOutSeconds = 8.0f;

struct SProjectorRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_IdleEnter;
    _STATECONTROLLER m_TurnOn;
    _FUNCTIONCONTROLLER m_TurnOnRun;
    _FUNCTIONCONTROLLER m_TurnOnEnter;
    _FUNCTIONCONTROLLER m_TurnOnDestroy;
    _STATECONTROLLER m_TurnOff;
    _FUNCTIONCONTROLLER m_TurnOffRun;
    _FUNCTIONCONTROLLER m_TurnOffEnter;
    _FUNCTIONCONTROLLER m_TurnOffDestroy;
    _STATECONTROLLER m_BeamOff;
    _FUNCTIONCONTROLLER m_BeamOffRun;
    _FUNCTIONCONTROLLER m_BeamOffDestroy;
    uint16_t m_aProperties[3];
    char m_szName[32];
};
extern SProjectorRecords g_Projector;

// M11_M11_Karokecontroller: no members, no imports.
inline constexpr float kKaraokePoll = 0.2f;
inline constexpr float kKaraokeSongSeconds = 145.0f;
inline constexpr float kKaraokeIdleSleep = 1000.0f;

struct SKaraokeRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Running;
    _FUNCTIONCONTROLLER m_RunningRun;
    _FUNCTIONCONTROLLER m_RunningDestroy;
    uint16_t m_aProperties[1];
    char m_szName[32];
};
extern SKaraokeRecords g_Karaoke;

// M11_M11_Pyrocontroller.
struct SPyroVars {
    uint32_t m_lPyroFlags;
    uint16_t m_nFirstCount;
    uint16_t m_nSecondCount;
    uint32_t m_rPartyArranger;
    uint32_t m_rValveComputer;
    uint32_t m_rValveAction;
    int32_t m_iFirstSound;
    int32_t m_iSecondSound;
    int32_t m_iLaunchSide;
    uint32_t m_rFirstLaunchers;
    uint32_t m_rSecondLaunchers;
    uint32_t m_rAimList;
    uint32_t m_rFirstEmitters;
    uint32_t m_rSecondEmitters;
};
static_assert(offsetof(SPyroVars, m_nFirstCount) == 4 && offsetof(SPyroVars, m_rPartyArranger) == 8 &&
              offsetof(SPyroVars, m_iLaunchSide) == 28 && sizeof(SPyroVars) == 52);
enum : uint32_t { kPyEffectsLive = 1u << 0, kPyNextSide = 1u << 1 };
inline constexpr int kPyroImports = 10;
inline constexpr float kPyroShotPause = 0.1f;
inline constexpr float kPyroIdleSleep = 1000.0f;
inline constexpr float kPyroAimRise = 100.0f;
inline constexpr float kRigSeconds = 3.0f;
inline constexpr float kRigDrop = 1000.0f;

// The patterns. Each gives its shots one after another (PyroPatternShot): a set, a pair position,
// the sound, and whether a pause follows.
enum EPyroPattern : uint8_t {
    kPpFirstFireworks,                 // first set, last pair to first, first sound
    kPpFirstFireworks2,                // first set, first pair to last, first sound, paused
    kPpFirstFireworksWithSecondSound,  // first set, last to first, second sound, paused
    kPpSecondFireworks,                // second set, last to first, second sound
    kPpSecondFireworks2,               // second set, first to last, second sound, paused
    kPpSecondFireworksWithFirstSound,  // second set, last to first, first sound, paused
    kPpBothFireworkSets,               // second set forward (first sound), then first set (second sound)
    kPpAlternatingSides,               // every other pair of the second set, then of the first
    kPpAlternatingSidesFlipped,        // the other pairs
    kPpFirstRow,                       // first set, middle pair toward the start, first sound
    kPpSecondRow,                      // second set, toward the start, second sound
    kPpFirstRowWithSecondSound,        // first set, toward the end, second sound
    kPpSecondRowWithFirstSound,        // second set, toward the end, first sound
    kPpSideVolley,                     // both sets from both ends inward, first sound
    kPpSideVolleyWithMiddle,           // both sets from the second set's middle outward, second sound
    kPyroPatterns
};
struct SPyroShot {
    uint8_t m_bSecondSet;    // the launchers and emitters of the second set
    int32_t m_iPosition;     // the pair's even entry index
    uint8_t m_bSecondSound;  // the second set's sound number
    uint8_t m_bFires;        // an alternating pattern passes over every other pair
    uint8_t m_bPauseAfter;   // a 0.1 s pause follows the shot
};
// The shot `n` of a pattern over sets of `first` and `second` launchers; false past its last.
bool PyroPatternShot(EPyroPattern pattern, uint32_t n, uint32_t first, uint32_t second, SPyroShot* out);
// The side of the next shot for a side mode (0, 1, 2); mode 2 takes bit 1 of the flags and turns
// it over. Another mode gives side 0.
int PyroSelectLaunchSide(int32_t mode, uint32_t* flags);

// The launch states, in the order of their cues (2805 onward), and their programs: patterns and
// sleeps in order.
inline constexpr int kPyroCues = 14;
inline constexpr unsigned short kPyroFirstCue = 2805;
enum EPyroStep : uint8_t { kPsPattern, kPsSleep, kPsEnd };
struct SPyroStep {
    EPyroStep m_eKind;
    uint8_t m_nPattern;
    float m_fSeconds;
};
inline constexpr int kPyroStepRoom = 11;
extern const SPyroStep kPyroPrograms[kPyroCues][kPyroStepRoom];
const char* PyroLaunchStateName(int cue);

// The pattern function's locals: the pattern, the shot number, what the shot's yield keeps (a
// shot with the effects off keeps its yield without a launcher).
struct SPyroPatternArgs {
    uint8_t m_nPattern;
    uint8_t m_bDone;
    uint8_t m_bPause;
    uint8_t m_bShot;
    uint32_t m_lShot;
    int32_t m_iSound;
    uint32_t m_rEmitter;
    uint32_t m_rLauncher;
};
// A launch state's run: its program's step, what the step does.
struct SPyroLaunchLocals {
    uint8_t m_nStep;
    uint8_t m_eKind;
    uint8_t m_nPattern;
    float m_fSeconds;
};

struct SPyroRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_IdleEnter;
    _FUNCTIONCONTROLLER m_IdleDestroy;
    _STATECONTROLLER m_aLaunch[kPyroCues];
    _FUNCTIONCONTROLLER m_aLaunchRun[kPyroCues];
    _FUNCTIONCONTROLLER m_Pattern;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SPyroRecords g_Pyro;

// M11_M11_Pyrorigcontroller.
struct SRigVars {
    uint32_t m_rRig;
};
struct SRigRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Activate;
    _FUNCTIONCONTROLLER m_ActivateRun;
    _FUNCTIONCONTROLLER m_ActivateEnter;
    _FUNCTIONCONTROLLER m_ActivateDestroy;
    uint16_t m_aProperties[2];
    char m_szName[32];
};
extern SRigRecords g_Rig;

// M11_M11_Agentcia, the CIA agent: the armed part, his flag word first (the party arranger reads
// bit 12 straight in the instance), his counters, the seated deadline, the suitcase he handles,
// his 23 refs and his nine animation handles.
enum : uint16_t {
    kAcArrangerReadyForShow = 1u << 1,
    kAcSeatedPosePending = 1u << 2,
    kAcPlayerInProjectorRoom = 1u << 3,
    kAcInsideWatchedZone = 1u << 4,
    kAcOtherZoneEntered = 1u << 5,
    kAcInsideRoom = 1u << 6,
    kAcProjectorAlertActive = 1u << 7,
    kAcAlertRaised = 1u << 10,
    kAcProjectorOn = 1u << 11,
    kAcSeatedForCuddle = 1u << 12,
    kAcCarriesSuitcase = 1u << 13,
    kAcTableBits = 0x3CFEu,
};
inline constexpr int kAgentciaRefs = 23;
struct SAgentciaVars {
    SArmedVars m_Armed;
    uint16_t m_nAgentFlags;
    int8_t m_cBathroomVisitsLeft;
    int8_t m_cSuitcasePickups;
    float m_fSeatedDeadline;
    uint32_t m_rCurrentSuitcase;
    uint32_t m_rSuitcase;
    uint32_t m_rExchangeItem;
    uint32_t m_rSuitcaseDummy;
    uint32_t m_rToiletSpot;
    uint32_t m_rSinkSpot;
    uint32_t m_rProjectorSpot;
    uint32_t m_rExchangeSpot;
    uint32_t m_rSeat;
    uint32_t m_rSeatMarker;
    uint32_t m_rArranger;
    uint32_t m_rGuestCameraTarget;
    uint32_t m_rElevatorCameraTarget;
    uint32_t m_rElevatorSpot;
    uint32_t m_rGuestApproachSpot;
    uint32_t m_rElevatorArrivalSpot;
    uint32_t m_rFemaleGuest;
    uint32_t m_rReturnSpot;
    uint32_t m_rLookoutSpot;
    uint32_t m_rWatchedZone;
    uint32_t m_rAlertSpot;
    uint32_t m_rWanderSpots;
    uint32_t m_rProjectorResponders;
    uint32_t m_rAllowedSuits;
    int16_t m_nAnimPickUpSuitcase;
    int16_t m_nAnimPutDownSuitcase;
    int16_t m_nAnimPissStart;
    int16_t m_nAnimPissStop;
    int16_t m_nAnimWashHands;
    int16_t m_nAnimPackSuitcase;
    int16_t m_nAnimSuitcaseUnpack;
    int16_t m_nAnimCuddleStart;
    int16_t m_nAnimCuddle;
};
static_assert(offsetof(SAgentciaVars, m_nAgentFlags) == sizeof(SArmedVars) &&
              offsetof(SAgentciaVars, m_cBathroomVisitsLeft) == 770 && offsetof(SAgentciaVars, m_fSeatedDeadline) == 772 &&
              offsetof(SAgentciaVars, m_rCurrentSuitcase) == 776 && offsetof(SAgentciaVars, m_rSuitcase) == 780 &&
              offsetof(SAgentciaVars, m_rAllowedSuits) == 868 && offsetof(SAgentciaVars, m_nAnimPickUpSuitcase) == 872 &&
              sizeof(SAgentciaVars) == 896);
inline constexpr float kAcReach = 200.0f;
inline constexpr float kAcSeatedWait = 120.0f;
inline constexpr float kAcAfterCuddle = 23.0f;
inline constexpr float kAcReadyPoll = 0.1f;
inline constexpr int8_t kAcLastPickup = 3;

// His states, in their list's order (root first, then the tree's order).
enum EAgentciaState : int {
    kAc_PickUpSuitcaseState,
    kAc_state2,
    kAc_state3,
    kAc_WalkAndLookLeftRightState,
    kAc_TalkToFemaleGuestState,
    kAc_WaitToTalkToFemaleGuestState,
    kAc_state7,
    kAc_state8,
    kAc_RetrieveBriefcaseState,
    kAc_BathroomAnimationState,
    kAc_PutDownSuitcaseAndWaitState,
    kAc_state12,
    kAc_RetrieveBriefcaseAfterSearchState,
    kAc_PutDownSuitcaseAndSearchState,
    kAc_SearchAnimationState,
    kAc_WalkAndLookLeftRightBeforeSuitcaseState,
    kAc_WalkToElevatorState,
    kAc_state18,
    kAc_SignalArrangerAtElevatorState,
    kAc_DropBriefcaseAndArmState,
    kAc_WaitForProjectorState,
    kAc_StartRelaxedStandState,
    kAc_IgnoreReservationsState,
    kAc_SitDownState,
    kAc_SeatedWaitForArrangerState,
    kAc_state26,
    kAc_FirstArrangerDialogueState,
    kAc_SecondArrangerDialogueState,
    kAc_SignalArrangerAndWaitState,
    kAc_ExchangeWeaponState,
    kAc_ProjectorAlertState,
    kAc_WalkToProjectorSpotState,
    kAcStates
};
// His places after the armed ones', and his own slots after the armed ones'.
inline constexpr uint32_t kAcPlaceWalkToProjectorSpot = 26;
inline constexpr uint32_t kAcPlaceWaitForProjector = 27;
inline constexpr uint32_t kAcPlacePickUpSuitcase = 28;
inline constexpr uint32_t kAcPlaces = 29;
enum : uint32_t {
    kAcSlotIsObjectInsideBox = 183,
    kAcSlotIsHoldingSuitcase,
    kAcSlotPickUpSuitcase,
    kAcSlotSuitcaseContainsBomb,
    kAcSlotPlayBathroomOneLiner,
    kAcSlotRetrieveBriefcase,
    kAcSlotIsTeskerSuitAccepted,
    kAcSlotSendTeskerPerceptionToListedScripts,
    kAcSlots
};
struct SAcBoxArgs {  // IsObjectInsideBox
    uint32_t m_rObject;
    uint32_t m_rBox;
    uint8_t m_bResult;
};
struct SAcResultArgs {  // the 8-bit queries without arguments
    uint8_t m_bResult;
    // IsWearingListedSuit's own: the entry, the list's length and the player's suit.
    int32_t m_iIndex;
    int32_t m_iCount;
    uint32_t m_rSuit;
};
struct SAcFlagArgs {  // PlayIdleOneLiner (first), SendTeskerPerceptionToListedScripts (alertOthers)
    uint8_t m_bFlag;
    // SendCommandToListedScripts' own: the entry and the list's length.
    int32_t m_iIndex;
    int32_t m_iCount;
};
struct SAcSuitcaseLocals {  // PutDownSuitcase, PickUpSuitcase
    float m_afPosition[3];
    float m_afDirection[3];
    int32_t m_iKey;
};
struct SAcExchangeLocals {
    int32_t m_iKey18;
    int32_t m_iKey1;
};
struct SAcWanderLocals {
    int32_t m_iIndex;
};

struct SAgentciaRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kAcStates];
    // The six replaced entries: EnterIdle, PlayTalkingAnimation, PlaySeatedAnimation, OnStandUp,
    // HolsterWeaponBeforeHiding, HolsterWeaponBeforeMovingToHide.
    _FUNCTIONCONTROLLER m_aReplaced[6];
    _FUNCTIONCONTROLLER m_aOwn[kAcSlots - kArSlots];
    _FUNCTIONCONTROLLER m_PutDownSuitcase;
    _FUNCTIONCONTROLLER m_PlayIdleOneLiner;
    _FUNCTIONCONTROLLER m_SpeakToFemaleGuest;
    _FUNCTIONCONTROLLER m_SendCommandToListedScripts;
    _FUNCTIONCONTROLLER m_IsWearingListedSuit;
    _FUNCTIONCONTROLLER* m_apFunctions[kAcSlots];
    _STATECONTROLLER* m_apPlaces[kAcPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SAgentciaRecords g_Agentcia;
void AgentciaUse(SLibraryRecords& lib);
_STATECONTROLLER* AgentciaState(EAgentciaState state);
const char* AgentciaStateName(int state);
// Where the suitcase goes down beside a man at `p` facing `d` (d.y taken as 0), and where a man
// stands to pick up a suitcase at `p` facing `d`.
void AcSuitcaseDownPose(const float* p, const float* d, float* position, float* direction);
void AcSuitcasePickUpPose(const float* p, const float* d, float* position, float* direction);
// Five times a hit-point count, truncated to an integer (held to the integer's range).
uint32_t AcFiveTimesHitPoints(float hitPoints);
// The seat marker's place beside a seat at `p` facing `d`.
void AcSeatMarkerPosition(const float* p, const float* d, float* out);

// The other level classes, in their least form (each in its own file), in class-list order.
enum EM11LeastForm : int {
    kM11Barfingguy,
    kM11Bargirl,
    kM11Bartenderassassin,
    kM11Bartenderdualcontroller,
    kM11Baseguard,
    kM11Baseguest,
    kM11Entranceguard,
    kM11Cameraguard,
    kM11Chef,
    kM11Cuddlingguest,
    kM11Dancingguest,
    kM11Drinkingguest,
    kM11Friskguard,
    kM11Friskguardvip,
    kM11Guardbartenderassasin,
    kM11Guystrikingout,
    kM11Lapdance,
    kM11Limo,
    kM11Partyarranger,
    kM11Partygirlassassin,
    kM11Receptionofficeguard,
    kM11Shark,
    kM11Sleepingcook,
    kM11Topfloorbartender,
    kM11Waiter,
    kM11Waitress,
    kM11UseHellbarguest,
    kM11UseHeavenbarguest,
    kM11LeastForms
};
extern SMissionLeastForm g_Barfingguy;
extern SMissionLeastForm g_Bargirl;
extern SMissionLeastForm g_Bartenderassassin;
extern SMissionLeastForm g_Bartenderdualcontroller;
extern SMissionLeastForm g_Baseguard;
extern SMissionLeastForm g_Baseguest;
extern SMissionLeastForm g_Entranceguard;
extern SMissionLeastForm g_Cameraguard;
extern SMissionLeastForm g_Chef;
extern SMissionLeastForm g_Cuddlingguest;
extern SMissionLeastForm g_Dancingguest;
extern SMissionLeastForm g_Drinkingguest;
extern SMissionLeastForm g_Friskguard;
extern SMissionLeastForm g_Friskguardvip;
extern SMissionLeastForm g_Guardbartenderassasin;
extern SMissionLeastForm g_Guystrikingout;
extern SMissionLeastForm g_Lapdance;
extern SMissionLeastForm g_Limo;
extern SMissionLeastForm g_Partyarranger;
extern SMissionLeastForm g_Partygirlassassin;
extern SMissionLeastForm g_Receptionofficeguard;
extern SMissionLeastForm g_Shark;
extern SMissionLeastForm g_Sleepingcook;
extern SMissionLeastForm g_Topfloorbartender;
extern SMissionLeastForm g_Waiter;
extern SMissionLeastForm g_Waitress;
extern SMissionLeastForm g_UseHellbarguest;
extern SMissionLeastForm g_UseHeavenbarguest;
extern SMissionLeastForm* const g_apLeastForms[kM11LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The module's own functions: the library's shared functions it carries under its names, and its
// own (the guests' walk to a viewing spot, in its least form until the guests are built).
struct SModuleFunction {
    const char* m_pName;
    _FUNCTIONCONTROLLER* m_pRecord;
};
inline constexpr int kModuleFunctions = 5;
// The module's functions by name ("M11_SendPerception", "M11_WalkToViewingSpotWhenLevelControlAllows",
// ...); null for a name it does not carry.
_FUNCTIONCONTROLLER* ModuleFunction(const char* name);
const SModuleFunction* ModuleFunctions();
extern _FUNCTIONCONTROLLER g_WalkToViewingSpotWhenLevelControlAllows;

}  // namespace M11
