// The M03 characters built on the library's civilian: the opera singer and the actor who plays
// her executioner. Their members, states, function tables and records, and what the two share
// (the records' filling from the civilian's at every attach, payload reads bounded by the
// message's body, the speech line picked by a draw).
#pragma once

#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"

#include <cstddef>
#include <cstdint>

namespace M03 {

// How one state of a character sits: its parent (-1: the class's root), its own message
// dispatcher (null: its parent's), and whether it runs on the class's second function table.
struct SM3StateShape {
    int m_iParent;
    ScriptMessageHandler m_pfnHandler;
    bool m_bSecondTable;
};

// Fills a character's records from the civilian's at attach: class, root and property list
// (the civilian's, then `owns` refs), the root on `table` of `slots` entries, the states from
// their rows and shapes (parents listed before their children; a state of the second table
// takes `second` of `secondSlots` entries), and the virtual-state table `places` of `count`
// places, the civilian's first.
void M3CharacterUse(SCivilianRecords& cv, _SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SCvSubclassStateRow* rows,
                    const SM3StateShape* shapes, int count, _FUNCTIONCONTROLLER** table, uint32_t slots,
                    _FUNCTIONCONTROLLER** second, uint32_t secondSlots, _STATECONTROLLER** places,
                    uint32_t placeCount, uint16_t* props, size_t room, int owns);

// A message's word `i` or byte 0, when its body (by its id) holds it and a payload came; else 0.
uint32_t M3Word(unsigned short id, const void* payload, int i);
uint8_t M3Byte(unsigned short id, const void* payload);
// The line a draw picks: line k (from 0) for k <= r*n < k+1, the last from n-1 up.
int M3Pick(int n);
// The player's geom.
uint32_t M3Player();
// The level and the priority (its kind) of the stored current perception.
uint32_t M3StoredLevel(_ScriptState* ctx);
void M3Store(_ScriptState* ctx, uint32_t priority, uint32_t level);
// The module's copy of the library's clearing of the script-priority override.
void M03_ClearPriorityOverride(_ScriptState* ctx);
// A message from the character to a script object: none, a byte or its own geom as payload.
void M3Tell(_ScriptState* ctx, uint32_t to, unsigned short id);
void M3TellByte(_ScriptState* ctx, uint32_t to, unsigned short id, int value);
void M3TellGeom(_ScriptState* ctx, uint32_t to, unsigned short id);

inline constexpr size_t kM3PropertyRoom = 28;

// ---- M03_M03_Operasinger ----
enum : uint16_t {
    kSgBusy = 1u << 0,           // warning or angry at the player
    kSgDead = 1u << 1,           // dead for real
    kSgWasAngry = 1u << 2,       // has been angry on this stage visit
    kSgInActorPlace = 1u << 3,   // the player inside the actor's place box
    kSgInSingerSpace = 1u << 4,  // the player inside her space box
    kSgStagePistolHit = 1u << 5,
    kSgPlayerOtherActor = 1u << 6,
    kSgPlayerActor = 1u << 7,
    kSgMayShoot = 1u << 8,
    kSgOnStageWay = 1u << 9,
    kSgLookForLast = 1u << 10,
    kSgHurry = 1u << 11,
    kSgKeptAtStart = 0xF000u,
};
enum ESingerAnim : int {
    kSgAngry1,
    kSgAngry2,
    kSgBoundAmbient,
    kSgSingGetIn1,
    kSgSingGetIn2,
    kSgSingGetOut1,
    kSgSingGetOut2,
    kSgSingLoop1,
    kSgSingLoop2,
    kSgDeathGetUp,
    kSgDeathDie,
    kSgDeathLoop,
    kSgDieOnKnee,
    kSgDenyAccess,
    kSgLookLeftRight,
    kSgStandScared,
    kSgAnims
};
struct SOperasingerVars {
    SCivilianVars m_Civilian;
    uint32_t m_rSingingMark;
    uint32_t m_rChoreographer;
    uint32_t m_rSecretary;
    uint32_t m_rSingingSpeech;
    uint32_t m_rStageController;
    uint32_t m_rStageWaypoint;
    uint32_t m_rStageAreaBox;
    uint32_t m_rActorPlaceBox;
    uint32_t m_rSingerSpaceBox;
    uint32_t m_rStagePistol;
    uint32_t m_rCameraLookAt;
    uint32_t m_rBodyguard;
    uint32_t m_rLevelControl;
    uint16_t m_nSingerFlags;
    int8_t m_cWarningCount;
    uint8_t m_nPerformanceNumber;
    uint32_t m_hSpeech;
    int16_t m_anAnims[kSgAnims];
};
static_assert(offsetof(SOperasingerVars, m_rSingingMark) == 752 && offsetof(SOperasingerVars, m_nSingerFlags) == 804 &&
              offsetof(SOperasingerVars, m_cWarningCount) == 806 && offsetof(SOperasingerVars, m_hSpeech) == 808 &&
              offsetof(SOperasingerVars, m_anAnims) == 812);

enum EOperasingerState : int {
    kSg_StartFollowPathState,
    kSg_DressingRoomComplaintState,
    kSg_WarnTeskerState,
    kSg_ReportTeskerState,
    kSg_ComeToStageState,
    kSg_LeaveStagePerceptionState,
    kSg_ReturnToStageState,
    kSg_LeaveStageState,
    kSg_LookForLastActorState,
    kSg_StageControllerStandState,
    kSg_TheatricalDeathState,
    kSg_FinishDeathReturnToIdleState,
    kSg_AccidentKillNotifyState,
    kSg_state7,
    kSg_SingRehearsalState,
    kSg_AngryAtTeskerState,
    kSg_ActBoysState,
    kSgStates
};
inline constexpr uint32_t kSgPlaceComeToStage = 24, kSgPlaceReportTesker = 25, kSgPlaces = 26;
// Her first table: the civilian's with slot 11 her own and 181-183 added; the second also
// replaces slot 9 and adds the singing routine 184.
inline constexpr uint32_t kSgSlots = 184, kSgSecondSlots = 185;
struct SSgSingArgs {  // ReportTeskerState_F184, PlaySingingAnimationForDuration
    int32_t m_iCount;
    float m_fDuration;
    float m_fEnd;  // the function's own
    int32_t m_iLoop;
    float m_fSince;
};
struct SSgAmbientArgs {  // PlayAmbientAnimationForDuration
    float m_fDuration;
    float m_fEnd;  // the function's own
    float m_fSince;
};
using SgStopSpeechSlot = KvSlot<181, KvNoLocals>;
using SgSayComplaintSlot = KvSlot<182, KvNoLocals>;
using SgSayAngryLineSlot = KvSlot<183, KvNoLocals>;
using SgF184Slot = KvSlot<184, SSgSingArgs>;

struct SOperasingerRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kSgStates];
    _FUNCTIONCONTROLLER m_AdjustFinalPerceptionLevel;  // slot 11
    _FUNCTIONCONTROLLER m_StopSpeech;                  // 181
    _FUNCTIONCONTROLLER m_SayComplaint;                // 182
    _FUNCTIONCONTROLLER m_SayAngryLine;                // 183
    _FUNCTIONCONTROLLER m_ReportTeskerStateF9;         // slot 9 of the second table
    _FUNCTIONCONTROLLER m_ReportTeskerStateF184;       // 184
    // The plain ones.
    _FUNCTIONCONTROLLER m_MoveToTargetIfEnabled;
    _FUNCTIONCONTROLLER m_PlayPausableSpeech;
    _FUNCTIONCONTROLLER m_PlaySingingAnimationForDuration;
    _FUNCTIONCONTROLLER m_PlayAmbientAnimationForDuration;
    _FUNCTIONCONTROLLER* m_apFunctions[kSgSlots];
    _FUNCTIONCONTROLLER* m_apSecond[kSgSecondSlots];
    _STATECONTROLLER* m_apPlaces[kSgPlaces];
    uint16_t m_aProperties[kM3PropertyRoom];
    char m_szName[24];
};
extern SOperasingerRecords g_Operasinger;
_STATECONTROLLER* OperasingerState(EOperasingerState state);
void OperasingerUse(SLibraryRecords& lib);
SOperasingerVars* SgVars(_ScriptState* ctx);
// The stage states' dispatchers and the class handler (M03_M03_Operasinger's own).
void SgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void SgStageMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgStageAreaMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgActMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgRehearsalMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgLookOutMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgDeathMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgAccidentMessages(_ScriptState* ctx, unsigned short id, void* payload);
void SgFinishMessages(_ScriptState* ctx, unsigned short id, void* payload);
// The stage states' functions (m03operasingerstage.cpp) for the records' rows.
float SgLeaveStagePerceptionEnter(_ScriptState* ctx);
float SgLeaveStagePerceptionDestroy(_ScriptState* ctx);
float SgParkRun(_ScriptState* ctx);
float SgReturnToStageRun(_ScriptState* ctx);
float SgReturnToStageDestroy(_ScriptState* ctx);
float SgLeaveStageEnter(_ScriptState* ctx);
float SgLeaveStageRun(_ScriptState* ctx);
float SgLookForLastActorRun(_ScriptState* ctx);
float SgStageControllerStandRun(_ScriptState* ctx);
float SgTheatricalDeathEnter(_ScriptState* ctx);
float SgTheatricalDeathRun(_ScriptState* ctx);
float SgFinishDeathRun(_ScriptState* ctx);
float SgAccidentKillEnter(_ScriptState* ctx);
float SgAccidentKillRun(_ScriptState* ctx);
float SgSingRehearsalEnter(_ScriptState* ctx);
float SgSingRehearsalRun(_ScriptState* ctx);
float SgAngryEnter(_ScriptState* ctx);
float SgAngryRun(_ScriptState* ctx);
float SgAngryDestroy(_ScriptState* ctx);
float SgActBoysEnter(_ScriptState* ctx);
float SgActBoysRun(_ScriptState* ctx);
float SgReportTeskerStateF184(_ScriptState* ctx);
float SgPlaySingingAnimationForDuration(_ScriptState* ctx);
float SgPlayAmbientAnimationForDuration(_ScriptState* ctx);
float SgMoveToTargetIfEnabled(_ScriptState* ctx);
struct SSgCountLocals {
    int32_t m_iPass;
    int32_t m_iInner;
};
// One of the four lines she says when ready to rehearse, started (not waited for).
void SgSayReadyToRehearse(_ScriptState* ctx);

// ---- M03_M03_Actormauser ----
struct SActormauserVars {
    SCivilianVars m_Civilian;
    uint32_t m_rFirstPistol;
    uint32_t m_rSecondPistol;
    uint32_t m_rRehearsalMark;
    uint32_t m_rPistolTable;
    uint32_t m_rSinger;
    uint32_t m_rChoreographer;
    uint32_t m_rStageController;
    uint32_t m_rBackstagePoint;
    uint32_t m_rFirstPistolPlace;
    uint32_t m_rSecondPistolPlace;
    uint32_t m_arPracticeTargets[3];
    uint32_t m_rStageDoorGuard;
    uint32_t m_rPocketItem;
    uint32_t m_rPracticeShotSound;
    uint8_t m_bLastActorCalled;
    uint8_t m_bHurry;
    int8_t m_cDialogueLine;
    uint32_t m_rPracticeTarget;
    int16_t m_nAnimAmbient;
    int16_t m_nAnimShoot;
    int16_t m_nAnimScratchHead;
};
static_assert(offsetof(SActormauserVars, m_rFirstPistol) == 752 &&
              offsetof(SActormauserVars, m_bLastActorCalled) == 816 &&
              offsetof(SActormauserVars, m_cDialogueLine) == 818 &&
              offsetof(SActormauserVars, m_rPracticeTarget) == 820 && sizeof(SActormauserVars) == 832);

enum EActormauserState : int {
    kAm_InspectPistolsState,
    kAm_StartFollowPathState,
    kAm_PracticeShotState,
    kAm_PutBackPistolState,
    kAm_LeaveStagePerceptionState,
    kAm_RehearseState,
    kAm_ScaredSpeechState,
    kAm_ComeToStageState,
    kAm_LeaveStageState,
    kAm_IdleState,
    kAm_ShootSingerState,
    kAm_WaitForDialogState,
    kAm_FreakoutState,
    kAm_ActBoysState,
    kAm_WaitBackstageState,
    kAmStates
};
inline constexpr uint32_t kAmPlaceInspectPistols = 24, kAmPlaces = 25;
// The civilian's table, then MoveToTargetIfEnabled, the root's run and its enter.
inline constexpr uint32_t kAmSlots = 184;
using AmMoveToTargetSlot = KvSlot<181, SBfWaypointArgs>;
// A pocket pull the engine keeps refusing is given up after this many tries (one line).
inline constexpr int kAmPocketTries = 50;
inline constexpr float kAmOwnedPistolDistance = 1000.0f;
inline constexpr float kAmNearPistol = 200.0f;
struct SAmAimArgs {  // AimAtTargetIgnoringSounds
    uint32_t m_rTarget;
    float m_fValue;
    uint32_t m_lFlag;
    uint32_t m_lResult;
};

struct SActormauserRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kAmStates];
    _FUNCTIONCONTROLLER m_MoveToTargetIfEnabled;  // 181
    _FUNCTIONCONTROLLER m_AimAtTargetIgnoringSounds;
    _FUNCTIONCONTROLLER m_PlayGladNotRealGunSpeech;
    _FUNCTIONCONTROLLER m_TurnTowardsObject;
    _FUNCTIONCONTROLLER m_ChoosePistol;
    _FUNCTIONCONTROLLER* m_apFunctions[kAmSlots];
    _STATECONTROLLER* m_apPlaces[kAmPlaces];
    uint16_t m_aProperties[kM3PropertyRoom];
    char m_szName[24];
};
extern SActormauserRecords g_Actormauser;
_STATECONTROLLER* ActormauserState(EActormauserState state);
void ActormauserUse(SLibraryRecords& lib);
SActormauserVars* AmVars(_ScriptState* ctx);
// The pistol of the choice: true the second. `near` says whether both were near (the head scratch).
bool AmChooseSecond(float d1, float d2, float r, bool* both);
bool AmOwnsPistol(_ScriptState* ctx);
// The stage dispatchers (m03actormauserstage.cpp) and the class handler.
void AmProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void AmStageMessages(_ScriptState* ctx, unsigned short id, void* payload);
void AmWaitForDialogMessages(_ScriptState* ctx, unsigned short id, void* payload);
void AmActBoysMessages(_ScriptState* ctx, unsigned short id, void* payload);
void AmWaitBackstageMessages(_ScriptState* ctx, unsigned short id, void* payload);
float AmLeaveStagePerceptionEnter(_ScriptState* ctx);
float AmLeaveStagePerceptionDestroy(_ScriptState* ctx);
float AmParkRun(_ScriptState* ctx);
float AmRehearseRun(_ScriptState* ctx);
float AmScaredSpeechRun(_ScriptState* ctx);
float AmComeToStageRun(_ScriptState* ctx);
float AmLeaveStageEnter(_ScriptState* ctx);
float AmLeaveStageRun(_ScriptState* ctx);
float AmIdleRun(_ScriptState* ctx);
float AmShootSingerEnter(_ScriptState* ctx);
float AmShootSingerRun(_ScriptState* ctx);
float AmShootSingerDestroy(_ScriptState* ctx);
float AmWaitForDialogRun(_ScriptState* ctx);
float AmFreakoutEnter(_ScriptState* ctx);
float AmFreakoutRun(_ScriptState* ctx);
float AmActBoysRun(_ScriptState* ctx);
float AmWaitBackstageRun(_ScriptState* ctx);
float AmMoveToTargetIfEnabled(_ScriptState* ctx);
float AmAimAtTargetIgnoringSounds(_ScriptState* ctx);
// The put-back of the pistol he holds at its place (LeaveStageState, PutBackPistolState).
_FUNCTIONCONTROLLER* AmPutBackPistolCall();
struct SAmCountLocals {
    int32_t m_iPass;
    int32_t m_iInner;
    int32_t m_iFrame;
    uint32_t m_lWord;
    float m_fSince;
};

}  // namespace M03
