// Alllevels_Civilian, the class most mission characters derive from: on top of the human class
// it idles on a path or at its place, turns level-sorted perceptions into looks, grumbles,
// warnings and rebukes, investigates footsteps and keyholes, follows blood trails and finds,
// announces and reports bodies. This header holds the class's data: its instance and state
// variables, statics, function-table slots, states, virtual places and one module's records.
//
// The code is compiled once; each module places its own copy of the records through the
// library's KVN_LIBRARY_RECORDS, and its library entry points the code at them (CivilianUse,
// which fills the states, the table and the places from the human's records).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// civilianFlags bits.
enum : uint8_t {
    kCvIgnoresHelpRequests = 1u << 0,
    kCvBodyCounted = 1u << 1,
    kCvWarnsTrespassers = 1u << 2,
    kCvSedatedBodyCounted = 1u << 3,
    kCvWeaponPickupOption = 1u << 4,
    kCvDoorProtectSent = 1u << 5,
};
inline constexpr uint8_t kCvStartClear = 0x3Eu;  // bits 1-5; 6 and 7 are kept

// The class's instance variables, in order after the human's.
struct SCivilianVars {
    SHumanVars m_Human;
    uint8_t m_nCivilianFlags;          // civilianFlags
    int8_t m_cTrespassWarningCount;    // trespassWarningCount
    uint32_t m_lWarnedTrespasserSuit;  // warnedTrespasserSuit
    uint32_t m_rWarnedTrespasser;      // warnedTrespasser
    uint32_t m_rBodyInvestigator;      // bodyInvestigator
    uint32_t m_rLeftPocketItem;        // leftPocketItem
    uint32_t m_rRightPocketItem;       // rightPocketItem
    uint32_t m_rProtectedDoor;         // protectedDoor
    uint32_t m_lGender;                // gender: 1 female
};
#define KVN_CV_AT_(rec, field, at, width) static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_CV_AT_(SCivilianVars, m_nCivilianFlags, 720, 1);
KVN_CV_AT_(SCivilianVars, m_cTrespassWarningCount, 721, 1);
KVN_CV_AT_(SCivilianVars, m_lWarnedTrespasserSuit, 724, 4);
KVN_CV_AT_(SCivilianVars, m_rWarnedTrespasser, 728, 4);
KVN_CV_AT_(SCivilianVars, m_rBodyInvestigator, 732, 4);
KVN_CV_AT_(SCivilianVars, m_rLeftPocketItem, 736, 4);
KVN_CV_AT_(SCivilianVars, m_rRightPocketItem, 740, 4);
KVN_CV_AT_(SCivilianVars, m_rProtectedDoor, 744, 4);
KVN_CV_AT_(SCivilianVars, m_lGender, 748, 4);
static_assert(sizeof(SCivilianVars) == 752);

// The class statics of one module, in their saved order.
struct SCivilianStatics {
    uint32_t savedPuzzlingSourceWalker;
    uint32_t savedLockpickingWarner;
    uint32_t savedTrespassWarner;
    float savedStatic3;  // the last pointing gesture of any civilian
};
KVN_CV_AT_(SCivilianStatics, savedStatic3, 12, 4);
static_assert(sizeof(SCivilianStatics) == 16);

// The state variables: each state uses its own part of the block (valid while it is active).
struct SCvFootstepVars {  // InvestigateFootstepsState; WarnTeskerState's score and rebuke time
    float m_fInvestigationEndTime;
    float m_fScore;  // footstepScore, throwScore
    float m_fNextRebukeTime;
    int32_t m_iForkTries;  // the destroy's frames waiting for a free fork thread
};
struct SCvTrailVars {  // FollowBloodTrailState
    uint32_t m_lTrailFinished;  // bit 0
    uint32_t m_rTrailPoint;
    uint32_t m_lMoveSetBeforeTrail;
};
// The block of the door states: CallForHelpState's and WarnAboutLockpickingState's own.
struct SCvDoorVars {
    uint32_t m_lCallForHelpFlags;  // bit 0 set at enter
    float m_fLastMovementSeenTime;
    float m_fNextWarning;
    int32_t m_iWarningCount;
    float m_fNextRebuke;
};
union UCvStateVars {
    SBasefuncStateVars m_Base;
    SCvFootstepVars m_Footsteps;
    SCvTrailVars m_Trail;
    SCvDoorVars m_Door;
};
static_assert(sizeof(UCvStateVars) == sizeof(SBasefuncStateVars));
#undef KVN_CV_AT_

// The argument and result records of the class's functions.
struct SCvLevelArgs {  // slots 161 SpeakWarning, 165 SpeakStandDown
    uint32_t m_lLevel;
};
struct SCvSuitReasonArgs {  // slots 171, 172 (both ignored)
    uint32_t m_lSuit;
    uint32_t m_lReason;
};
struct SCvGeomArgs {  // slot 170 ReactToVisibleBody
    uint32_t m_rGeom;
};
struct SCvEventArgs {  // slot 169 ReactToPerceivedEvent
    PerceptionRecord m_Record;
    // The function's own.
    uint32_t m_rCivilian;  // the source's civilian script ref
    uint32_t m_rUseable;   // the source's usable-object script ref
    uint32_t m_lAnswer;
};
struct SCvBodyFoundArgs {  // slot 167 ReactToBodyFound, on the body's script
    uint32_t m_rFinder;  // the finder's civilian script ref
    // The function's own.
    uint32_t m_lBodyState;  // 0 neither, 1 unconscious, 2 dead
    uint32_t m_lMissingClothes;
    uint32_t m_lAnnounce;
    uint32_t m_lReportVisible;
};
struct SCvInvestigateArgs {  // InvestigateBody, in the finder's script
    uint32_t m_lAnnounce;
    uint32_t m_rBody;
    // The function's own.
    uint32_t m_lCheckPoint;
    float m_afPosition[3];
    float m_afDirection[3];
    float m_afOwn[3];
};
struct SCvPocketLocals {  // PullItemsFromPockets's own
    int32_t m_iTries;
};
struct SCvPassLocals {  // the runs whose loops wait on animations
    float m_fPassStart;
};
struct SCvRunWord {  // the threat states' runs: a script ref or a choice
    uint32_t m_lWord;
};
struct SCvRecordArgs {  // slot 177 ReactToPerceivedThreat
    PerceptionRecord m_Record;
};
struct SCvWarningArgs {  // slot 166 SpeakTrespassWarning
    uint32_t m_lWarning;
};
struct SCvPosterArgs {  // slot 179 ReactToPoster's own
    uint32_t m_rPoster;
    float m_afPosition[3];
};
struct SCvTrespassArgs {  // slot 174 WarnAboutTrespassing
    PerceptionRecord m_Record;
    // The function's own.
    float m_fInterval;
    float m_fDeadline;
    float m_fNext;
    uint32_t m_lStillTrespassing;
    float m_fDistance;
    uint32_t m_lVisible;
    float m_fPassStart;
};
struct SCvDoorArgs {  // F181
    uint32_t m_rDoor;
};
// doorprotect, doorunprotect: the protector.
struct SCvDoorProtectMsg {
    uint32_t m_rProtector;
};
// doorprotectopen: the door, then who opened it.
struct SCvDoorOpenMsg {
    uint32_t m_rDoor;
    uint32_t m_rOpener;
};

// The slots the class fills or overrides (the others are the human's).
using CvEnterIdle = KvSlot<3, KvNoLocals>;
using CvSpeakSeeCorpse = KvSlot<134, SHmBodyArgs>;
using CvF154 = KvSlot<154, SHmResultArgs>;
using CvSpeakWarning = KvSlot<161, SCvLevelArgs>;
using CvSpeakSuspiciousTeskerBehavior = KvSlot<162, SHmAnyArgs>;
using CvSpeakThreateningTeskerBehavior = KvSlot<163, SHmAnyArgs>;
using CvReactToIntrusion = KvSlot<164, KvNoLocals>;
using CvSpeakStandDown = KvSlot<165, SCvLevelArgs>;
using CvSpeakTrespassWarning = KvSlot<166, SCvWarningArgs>;
using CvReactToBodyFound = KvSlot<167, SCvBodyFoundArgs>;
using CvShouldReactToVisibleWeapon = KvSlot<168, SHmResultArgs>;
using CvReactToPerceivedEvent = KvSlot<169, SCvEventArgs>;
using CvReactToVisibleBody = KvSlot<170, SCvGeomArgs>;
using CvRespondToSuspiciousSound = KvSlot<171, SCvSuitReasonArgs>;
using CvSpeakWarningForPerceptionLevel = KvSlot<172, SCvSuitReasonArgs>;
using CvInvestigateDistractionSound = KvSlot<173, KvNoLocals>;
using CvWarnAboutTrespassing = KvSlot<174, SCvTrespassArgs>;
using CvF175 = KvSlot<175, KvNoLocals>;
using CvReactToInterestingNotoriety = KvSlot<176, KvNoLocals>;
using CvReactToPerceivedThreat = KvSlot<177, SCvRecordArgs>;
using CvPlayHandGesture = KvSlot<178, SHmResultArgs>;
using CvReactToPoster = KvSlot<179, SCvPosterArgs>;
using CvRespondToNotoriety = KvSlot<180, KvNoLocals>;
inline constexpr uint32_t kCvFirstOwnSlot = 161;
inline constexpr uint32_t kCvSlots = 181;
inline constexpr int kCvOverrides = 8;  // 3-8, 134, 154

// The states of the class, in their list's order (root first), each after its parent.
#define KVN_CIVILIAN_STATES(X)                                                                                     \
    X(TurnToFaceDisturbanceState) X(RunToDisturbanceState) X(RunToPositionThenFollowUpState)                      \
    X(FollowBloodTrailState) X(KeyholeReactionState) X(ReactToFootstepsState) X(WalkToSuitcasePlaceState)         \
    X(LookAtTargetState) X(IdleState) X(PerceptionReactionState) X(ProtectDoorState) X(ThreatReactionState)       \
    X(InvestigateFootstepsState) X(WalkToPuzzlingSourceState) X(SoundResponseState) X(WarnTeskerState)            \
    X(CallForHelpState) X(WarnAboutLockpickingState)
enum ECivilianState : int {
#define KVN_CIVILIAN_STATE_ENUM_(n) kCv_##n,
    KVN_CIVILIAN_STATES(KVN_CIVILIAN_STATE_ENUM_)
#undef KVN_CIVILIAN_STATE_ENUM_
        kCvStates
};

// The places of the virtual-state table past the human's.
enum : uint32_t {
    kCvPlaceWalkToSuitcasePlace = 18,
    kCvPlaceReactToFootsteps = 19,
    kCvPlaceKeyholeReaction = 20,
    kCvPlaceRunToDisturbance = 21,
    kCvPlacePerceptionReaction = 22,
    kCvPlaceThreatReaction = 23,
};
inline constexpr uint32_t kCvPlaces = 24;

// One module's records of the class.
struct SCivilianRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kCvStates];
    // The waiting functions that are not slots.
    _FUNCTIONCONTROLLER m_PullItemsFromPockets;
    _FUNCTIONCONTROLLER m_ReportDeadBody;
    _FUNCTIONCONTROLLER m_InvestigateBody;
    _FUNCTIONCONTROLLER m_ReactToSeeingBlood;
    _FUNCTIONCONTROLLER m_aSlots[kCvSlots - kCvFirstOwnSlot + kCvOverrides];  // 161-180, overrides
    // F181, the door check of the threat and door states: called by name (it is no slot of the
    // table, so a subclass's own slot 181 does not replace it there).
    _FUNCTIONCONTROLLER m_F181;
    _FUNCTIONCONTROLLER* m_apFunctions[kCvSlots];
    _STATECONTROLLER* m_apPlaces[kCvPlaces];
    uint16_t m_aProperties[7];  // the human's, then gender and the flag byte
    SCivilianStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    char m_szName[24];
    bool m_bTrailOutsideLogged;  // one line a level for trail numbers without an entry (not saved)
    // The follow-up of the trespass warning's walking follow (filled by CivilianUse).
    _FUNCTIONCONTROLLER m_ApproachTeskerIfFar;
};

// Points the class's code at a module's records and fills its states, table and places from the
// human's records (LibraryUse calls it after the human's).
void CivilianUse(SCivilianRecords* records, SHumanRecords* human);
SCivilianRecords* CivilianInUse();

SCivilianVars* CvVars(_ScriptState* ctx);
UCvStateVars* CvStateVars(_ScriptState* ctx);
_STATECONTROLLER* CvState(ECivilianState state);
const char* CvStateName(int state);
const char* CvSlotName(uint32_t slot);
// Whether an instance's class is the civilian class or derives from it.
bool CvIsCivilian(const _ScriptState* ctx);
// The state in a place of the instance's class's virtual-state table (the most derived one's).
_STATECONTROLLER* CvPlace(const _ScriptState* ctx, uint32_t place);

// Class entry points.
void Alllevels_Civilian_Initialize();
void Alllevels_Civilian_Imports(_ScriptState* root);
void Alllevels_Civilian_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Civilian_root_run(_ScriptState* ctx);
float Alllevels_Civilian_root_enter(_ScriptState* ctx);

// The small functions that never wait.
void Alllevels_Civilian_ChooseIdleStateFromPathFollower(_ScriptState* ctx);
// Whether a perception message is a forwarded known and unchanged body (dropped).
bool Alllevels_Civilian_IsKnownForwardedBody(_ScriptState* ctx, const PerceptionRecord& record);
// The speech types of SpeakWarning and SpeakStandDown for a level (0: none).
uint32_t CvWarningSpeech(uint32_t level);
uint32_t CvStandDownSpeech(uint32_t level);
// The rebuke test of the footstep investigation and the throwing warning: at time t, with the
// next rebuke time and the score.
bool CvRebukeDue(float t, float next, float score);
// The speech of SpeakSuspiciousTeskerBehavior and SpeakThreateningTeskerBehavior for a stored
// reason (0: none; `event` gets the audio event), and of SpeakTrespassWarning for a number.
uint32_t CvSuspiciousSpeech(uint32_t reason, uint32_t* event);
uint32_t CvThreateningSpeech(uint32_t reason, uint32_t* event);
uint32_t CvTrespassSpeech(uint32_t warning);
// Whether a poster check raises the level: draws once.
bool Alllevels_Civilian_PosterRaises(_ScriptState* ctx);
// Whether the doorprotectopen record is the player opening this civilian's protected door.
bool CvPlayerOpensProtectedDoor(_ScriptState* ctx, const void* payload);
// The lock-pick warnings, shared by every class that warns a lock-picker: one warner of the
// module (taken when free, given back only by its holder) speaks 66 at the second round and 67
// at the third; rounds are kCvLockpickRound seconds long.
inline constexpr float kCvLockpickRound = 3.5f;
bool CvIsLockpickingWarner(_ScriptState* ctx);
void CvTakeLockpickingWarner(_ScriptState* ctx);
void CvReleaseLockpickingWarner(_ScriptState* ctx);
void CvSpeakLockpickRound(_ScriptState* ctx, int32_t round);
// Tells protectedDoor that this character protects it (civilianFlags bit 5 set).
void CvSendDoorProtect(_ScriptState* ctx);
// A lock-picking perception while no door is told yet: the picked door becomes protectedDoor and
// is told.
void CvProtectDoorOnLockpickPerception(_ScriptState* ctx, const void* payload);
// A sound perception of the stored level more than 200 from the stored spot: it replaces the
// stored perception (keeping the level); true when the sound response is to start again.
bool CvTakeSoundElsewhere(_ScriptState* ctx, const void* payload);
// The blood-trail entry of a trail number; null for a number outside the five entries.
SPcBloodTrail* CvBloodTrail(int32_t trail);

// Slots and functions (civilianframe.cpp, civilianreact.cpp, civilianinvestigate.cpp).
float Alllevels_Civilian_EnterIdle(_ScriptState* ctx);
float Alllevels_Civilian_React(_ScriptState* ctx);  // slots 4-8
float Alllevels_Civilian_PullItemsFromPockets(_ScriptState* ctx);
float Alllevels_Civilian_F154(_ScriptState* ctx);
float Alllevels_Civilian_TrueSlot(_ScriptState* ctx);   // 168
float Alllevels_Civilian_EmptySlot(_ScriptState* ctx);  // 164, 170, 175
float Alllevels_Civilian_F181(_ScriptState* ctx);
float Alllevels_Civilian_SpeakWarning(_ScriptState* ctx);
float Alllevels_Civilian_SpeakStandDown(_ScriptState* ctx);
float Alllevels_Civilian_ReactToPerceivedEvent(_ScriptState* ctx);
float Alllevels_Civilian_RespondToSuspiciousSound(_ScriptState* ctx);
float Alllevels_Civilian_SpeakWarningForPerceptionLevel(_ScriptState* ctx);
float Alllevels_Civilian_InvestigateDistractionSound(_ScriptState* ctx);
float Alllevels_Civilian_ReactToInterestingNotoriety(_ScriptState* ctx);
float Alllevels_Civilian_PlayHandGesture(_ScriptState* ctx);
float Alllevels_Civilian_ReactToBodyFound(_ScriptState* ctx);
float Alllevels_Civilian_InvestigateBody(_ScriptState* ctx);
float Alllevels_Civilian_ReportDeadBody(_ScriptState* ctx);
float Alllevels_Civilian_ReactToSeeingBlood(_ScriptState* ctx);
float Alllevels_Civilian_SpeakSeeCorpse(_ScriptState* ctx);
float Alllevels_Civilian_SpeakSuspiciousTeskerBehavior(_ScriptState* ctx);
float Alllevels_Civilian_SpeakThreateningTeskerBehavior(_ScriptState* ctx);
float Alllevels_Civilian_SpeakTrespassWarning(_ScriptState* ctx);
float Alllevels_Civilian_ReactToPerceivedThreat(_ScriptState* ctx);
float Alllevels_Civilian_RespondToNotoriety(_ScriptState* ctx);
float Alllevels_Civilian_ReactToPoster(_ScriptState* ctx);
float Alllevels_Civilian_WarnAboutTrespassing(_ScriptState* ctx);
float Alllevels_Civilian_ApproachTeskerIfFar(_ScriptState* ctx);

// The states' functions and handlers (civilianstates.cpp maps them to the list).
ScriptFunction CvRunOf(int state);
ScriptFunction CvEnterOf(int state);
ScriptFunction CvDestroyOf(int state);
ScriptMessageHandler CvHandlerOf(int state);
uint16_t CvRunFrame(int state);

#define KVN_CV_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by CivilianUse). Its block
// holds no pointers past the human's: the human's pointer map describes it.
#define KVN_CIVILIAN_RECORDS_INIT(name, hm)                                                                        \
    {{name.m_szName, sizeof(SCivilianVars), sizeof(UCvStateVars), &name.m_Root, &hm.m_Class, name.m_apPlaces,       \
      &Alllevels_Civilian_ProcessMessage, &Alllevels_Civilian_Initialize, name.m_aStaticRows,                      \
      &Alllevels_Civilian_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                                 \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 4, kCvSlots, nullptr, hm.m_aPointerMap},  \
     KVN_CV_DESC_(Alllevels_Civilian_root_run, KvNoLocals),                                                        \
     KVN_CV_DESC_(Alllevels_Civilian_root_enter, KvNoLocals),                                                      \
     {},                                                                                                           \
     KVN_CV_DESC_(Alllevels_Civilian_PullItemsFromPockets, SCvPocketLocals),                                       \
     KVN_CV_DESC_(Alllevels_Civilian_ReportDeadBody, KvNoLocals),                                                  \
     KVN_CV_DESC_(Alllevels_Civilian_InvestigateBody, SCvInvestigateArgs),                                         \
     KVN_CV_DESC_(Alllevels_Civilian_ReactToSeeingBlood, KvNoLocals),                                              \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, 6},                      \
     {},                                                                                                           \
     {{static_cast<uint32_t>(sizeof(SCivilianStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},                \
     "Alllevels_Civilian",                                                                                        \
     false,                                                                                                       \
     {}}
